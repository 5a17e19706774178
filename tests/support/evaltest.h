// The helpers of the tests that evaluate formulas (parser, solver, diagrams):
// function lists built from label and formula texts, one evaluation, the
// comparison of its outcome, and a formula evaluated on its own. Header only,
// for every test executable that links the parser (target
// rv_test_support_parser).
#pragma once

#include <cmath>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

#include "parser/errorcodes.h"
#include "parser/parser.h"
#include "parser/scan.h"

namespace rv::test {

// The separators of the examples: ';' between arguments, '.' in numbers.
inline ZahlFormatObj Semicolons() { return ZahlFormatObj(ZahlFormatRec(";", ".", 2)); }

struct Entry {
    const wchar_t* label; // with a parameter text, as in [f]([a];[b])
    const wchar_t* term;
};

// Appends the entries as 1, 2, ...; a label's parameter text is cut off at
// its first '(' outside square brackets, as the worksheet view does.
inline void Fill(FunctionArrObj& list, std::initializer_list<Entry> entries)
{
    for (const Entry& e : entries) {
        list.Append();
        CpxObj& entry = *list.GetCurrent();
        const int open = FindOpenBracket(e.label);
        if (open > 0) {
            entry.label.Append(e.label, static_cast<unsigned>(open));
            entry.parameters.Assign(e.label + open);
        } else {
            entry.label.Assign(e.label);
        }
        entry.term.Assign(e.term);
    }
}

struct Outcome {
    Cpx value;
    int code = 0;
    int position = 0;
    int function = 0;
    bool hasX = false;
    double x = 0.0;
    bool marker = false; // the result of Evaluate
};

inline Outcome Eval(
    ParserObj& parser, FunctionArrObj& list, int entry, double x, char cacheMode, Cpx y = Cpx(), double hi = 0.0)
{
    list.SetCurrent(entry);
    ParserObj::FehlerRec err;
    Outcome out;
    out.marker = parser.Evaluate(out.value, x, y, err, hi, cacheMode, nullptr);
    out.code = err.code;
    out.position = err.position;
    out.function = err.function;
    out.hasX = err.hasX;
    out.x = err.x;
    return out;
}

// A formula evaluated at x as the worksheet would, by the real parser: a fresh
// list with the text in entry 1, so that the token cache of one point cannot
// leak into the next. code receives the error code.
inline double EvaluateText(const wchar_t* formula, double x, int& code, const ZahlFormatObj& format = ZahlFormatObj())
{
    FunctionArrObj list;
    list.Append();
    list.GetCurrent()->term.Assign(formula);
    ParserBaseObj<double> parser(format);
    parser.SetFunctionList(&list);
    list.SetCurrent(1);
    Cpx result;
    ParserObj::FehlerRec err;
    parser.Evaluate(result, x, Cpx(), err, 0, 0, nullptr);
    code = err.code;
    return result.re;
}

inline constexpr int kAnyPosition = -1;

// What one evaluation should give: a value (code 0), an error code (with its
// position under cacheMode 1 unless kAnyPosition), or 107 with a stored value.
struct Expect {
    double re = 0.0;
    double im = 0.0;
    int code = 0;
    int position = kAnyPosition;
};

inline Expect Val(double re, double im = 0.0) { return Expect { re, im, 0, kAnyPosition }; }
inline Expect Err(int code, int position = kAnyPosition) { return Expect { 0.0, 0.0, code, position }; }

inline bool Near(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return false;
    return std::fabs(a - b) <= 1e-12 * std::fmax(1.0, std::fmax(std::fabs(a), std::fabs(b)));
}

inline void Check(const Outcome& got, const Expect& want, bool checkPosition)
{
    EXPECT_EQ(got.code, want.code);
    if (checkPosition && want.position != kAnyPosition) {
        EXPECT_EQ(got.position, want.position);
    }
    if (want.code == 0 || want.code == kErrParenthesis) {
        EXPECT_TRUE(Near(got.value.re, want.re)) << got.value.re << " instead of " << want.re;
        EXPECT_TRUE(Near(got.value.im, want.im)) << got.value.im << " instead of " << want.im;
    }
}

inline std::string Show(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text) {
        if (c < 32 || c > 126)
            out += "\\x" + std::to_string(static_cast<int>(c));
        else
            out += static_cast<char>(c);
    }
    return out;
}

// One formula at one x, with what each parser gives.
struct FormulaCase {
    std::wstring formula;
    double x;
    Expect complex;
    Expect real;
};

// Evaluates each case once with the cache off (positions are those of the
// typed text) and three times with the cache on (the text is rewritten by
// the first evaluation, so faults show from the second).
template <typename P> void RunCases(const std::vector<FormulaCase>& cases, bool real)
{
    for (const FormulaCase& c : cases) {
        SCOPED_TRACE(Show(c.formula));
        const Expect& want = real ? c.real : c.complex;
        P parser(Semicolons());
        {
            FunctionArrObj list;
            Fill(list, { { L"[f]", c.formula.c_str() } });
            parser.SetFunctionList(&list);
            Check(Eval(parser, list, 1, c.x, 1), want, true);
        }
        FunctionArrObj list;
        Fill(list, { { L"[f]", c.formula.c_str() } });
        parser.SetFunctionList(&list);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            SCOPED_TRACE(Show(list.GetCurrent()->term.GetData()));
            Check(Eval(parser, list, 1, c.x, 0), want, false);
        }
    }
}

} // namespace rv::test
