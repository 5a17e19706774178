// Shared helpers of the solver tests: a readable notation for encoded sides,
// symbol lists padded so that index characters look like operators, brackets
// and blanks, and the evaluation of infix texts with fixed label values.
//
// Notation: a kind character followed by a decimal index is one atom, so
// "%40*-#44" is the label atom with index 40 ('('), '*', '-' and the number atom
// with index 44 (','). Everything else is copied.
#pragma once

#include <cmath>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

#include "parser/parser.h"
#include "solver/solverobj.h"

namespace rv::solvertest {

inline KLPStr Enc(const wchar_t* notation)
{
    KLPStr out;
    for (const wchar_t* p = notation; *p != 0;) {
        if (IsAtomKind(*p) && p[1] >= L'0' && p[1] <= L'9') {
            const wchar_t kind = *p++;
            int index = 0;
            while (*p >= L'0' && *p <= L'9')
                index = index * 10 + (*p++ - L'0');
            SolverTools::AppendAtom(out, kind, index);
        } else {
            out.Append(*p++);
        }
    }
    return out;
}

inline std::wstring Show(const KLPStr& encoded)
{
    std::wstring out;
    for (int i = 0; i < static_cast<int>(encoded.GetLength()); i = ElementEnd(encoded, i)) {
        const wchar_t c = encoded[static_cast<unsigned>(i)];
        out += c;
        if (IsAtomKind(c))
            out += std::to_wstring(AtomIndex(encoded[static_cast<unsigned>(i + 1)]));
    }
    return out;
}

// The first label of the scanner tables gets index 40 ('('), the next ones
// ')', '*', '+', ',', '-', '.', '/'.
inline constexpr int kPaddedFirst = 40;

// A solver whose step log is kept, over an empty equation list.
class SolverTest : public ::testing::Test {
protected:
    // Resets the symbol list and pads it so that the next symbol gets index
    // `next`.
    void PadTo(int next)
    {
        solver.ResetSymbols();
        int index = 0;
        while (solver.GetLastSymbol() < next - 1) {
            KLPStr pad(L"[pad");
            pad.AppendInt(solver.GetLastSymbol() + 1);
            pad.Append(L"]");
            solver.FindOrAddSymbol(pad, index);
        }
    }

    // Symbols from index `first` on, in order.
    void Symbols(std::initializer_list<const wchar_t*> texts, int first = kPaddedFirst)
    {
        PadTo(first);
        int index = 0;
        for (const wchar_t* text : texts)
            solver.FindOrAddSymbol(text, index);
    }

    // Encodes an infix side over a symbol list padded to `first`.
    KLPStr Encode(const wchar_t* infix, int first = kPaddedFirst)
    {
        PadTo(first);
        KLPStr side(infix);
        solver.EncodeTerm(side, false);
        return side;
    }

    // Encode, run a rule on the side, decode.
    template <typename Rule> std::wstring Through(const wchar_t* infix, Rule rule)
    {
        KLPStr side = Encode(infix);
        rule(side);
        const KLPStr decoded = solver.DecodeTerm(side);
        return std::wstring(decoded.GetData());
    }

    ParserObj parser;
    KLPStr stepLog;
    FunctionArrObj equations;
    SolverObj solver { &equations, L"", L"", L"", SolverObj::kFlagKeepStepLog, &parser, nullptr, &stepLog };
};

// The value of an infix text with [a] = 3, [b] = 2, [c] = 5, [d] = 0.5,
// [x] = 7, [y] = 1.5; NaN on an evaluation error.
inline double Evaluate(const wchar_t* text)
{
    FunctionArrObj list;
    const wchar_t* const values[][2] = { { L"[a]", L"3" }, { L"[b]", L"2" }, { L"[c]", L"5" }, { L"[d]", L"0.5" },
        { L"[x]", L"7" }, { L"[y]", L"1.5" }, { L"[zz]", text } };
    for (const auto& entry : values) {
        list.Append();
        list.GetCurrent()->label = entry[0];
        list.GetCurrent()->term = entry[1];
    }
    ParserBaseObj<double> parser;
    parser.SetFunctionList(&list);
    list.SetCurrent(list.GetLastIndex());
    ParserObj::FehlerRec err;
    Cpx result;
    parser.Evaluate(result, 0.0, Cpx(), err, 0.0, 0, nullptr);
    return err.code == 0 ? result.re : std::nan("");
}

} // namespace rv::solvertest
