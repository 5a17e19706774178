#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <vector>

#include "parser/errorcodes.h"
#include "parser/parser.h"
#include "support/evaltest.h"

namespace rv {

using namespace rv::test;

namespace {

std::complex<double> Cube(std::complex<double> z) { return std::exp(std::log(z) / 3.0); }

std::vector<FormulaCase> OperatorCases()
{
    const std::complex<double> root = Cube({ -8.0, 0.5 });
    std::wstring nested20 = std::wstring(20, L'(') + L"1" + std::wstring(20, L')');
    std::wstring nested21 = std::wstring(21, L'(') + L"1" + std::wstring(21, L')');
    return {
        // precedence, grouping and signs
        { L"2+3*4", 0, Val(14), Val(14) },
        { L"2^3^2", 0, Val(512), Val(512) },
        { L"-2^2", 0, Val(-4), Val(-4) },
        { L"3*-2^2", 0, Val(12), Val(12) },
        { L"2^-1", 0, Val(0.5), Val(0.5) },
        { L"-2*3+4", 0, Val(-2), Val(-2) },
        { L" 1 - \"comment\" 2 ", 0, Val(-1), Val(-1) },
        { L"", 0, Val(0), Val(0) },
        // the real power of real operands, the complex power otherwise
        { L"(-8)^(1/3)", 0, Err(kErrParameterRange), Err(kErrParameterRange) },
        { L"(-8+0.5*J)^(1/3)", 0, Val(root.real(), root.imag()), Err(kErrOverflow) },
        { L"(-8+0.5J)^(1/3)", 0, Val(root.real(), root.imag()), Err(kErrOverflow) },
        // a number directly followed by J alone is imaginary; J after a blank,
        // a prefix or with more letters is a unit word
        { L"2J", 0, Val(0, 2), Err(kErrOverflow) },
        { L"2.5j^2", 0, Val(-6.25), Err(kErrOverflow) }, // the number is one factor
        { L"1/2J", 0, Val(0, -0.5), Err(kErrOverflow) },
        { L"-1.5E1J + 3J", 0, Val(0, -12), Err(kErrOverflow) },
        { L"0J+1", 0, Val(1), Val(1) },
        { L"2 J", 0, Val(2), Val(2) },
        { L"5kJ", 0, Val(5000), Val(5000) },
        { L"2Joule", 0, Val(2), Val(2) },
        { L"0^-1", 0, Err(kErrSingularity), Err(kErrSingularity) },
        { L"10^400", 0, Err(kErrOverflow), Err(kErrOverflow) },
        // division and the fraction stroke
        { L"6\\3", 0, Val(2), Val(2) },
        { L"6/0", 0, Err(kErrDivisionByZero, 3), Err(kErrDivisionByZero, 3) },
        { L"6\\0", 0, Err(kErrDivisionByZero, 3), Err(kErrDivisionByZero, 3) },
        { L"1 2/3", 0, Val(5.0 / 3.0), Val(5.0 / 3.0) },
        // parallel
        { L"2|2", 0, Val(1), Val(1) },
        { L"2||2", 0, Val(1), Val(1) },
        { L"2|3|6", 0, Val(1), Val(1) },
        { L"2|-2", 0, Err(kErrOverflow), Err(kErrOverflow) },
        { L"0|0", 0, Err(kErrValueInvalid), Err(kErrValueInvalid) }, // NaN is no result
        // nor does a NaN pass through an operation that would hide it
        { L"(0|0)^0", 0, Err(kErrValueInvalid), Err(kErrValueInvalid) },
        { L"IF(0|0;1;2)", 0, Err(kErrValueInvalid), Err(kErrValueInvalid) },
        { L"((0|0)<1)", 0, Err(kErrValueInvalid), Err(kErrValueInvalid) },
        { L"MIN(1;0|0)", 0, Err(kErrValueInvalid), Err(kErrValueInvalid) },
        { L"MAX(0|0;1)", 0, Err(kErrValueInvalid), Err(kErrValueInvalid) },
        { L"IF((X|-X)<0;1;2)", 0, Err(kErrValueInvalid), Err(kErrValueInvalid) },
        { L"(1E200*1E200*0<1)", 0, Err(kErrValueInvalid), Err(kErrValueInvalid) },
        { L"(1E200*1E200-1E200*1E200<1)", 0, Err(kErrValueInvalid), Err(kErrValueInvalid) },
        { L"CPA(0;0)+1", 0, Err(kErrValueInvalid), Err(kErrValueInvalid) },
        { L"1/(1E200*1E200)", 0, Val(0), Val(0) }, // an infinity on the way is no NaN
        // comparisons
        { L"(1<2)+1", 0, Val(2), Val(2) },
        { L"(1<2*3)", 0, Err(kErrValueInvalid, 4), Err(kErrValueInvalid, 4) },
        { L"(1<>1)", 0, Val(0), Val(0) },
        { L"(1+2<3+4)", 0, Val(4), Val(4) }, // ((1+2)<3)+4
        { L"(2<=2)+(3>=4)+(5>4)+(1=1)", 0, Val(3), Val(3) },
        { L"(J=J)", 0, Val(1), Err(kErrOverflow) },
        { L"((1+J)<(2-J))", 0, Val(1), Err(kErrOverflow) },
        // variables and constants
        { L"SIN X", 0.5, Val(std::sin(0.5)), Val(std::sin(0.5)) },
        { L"sin(x)+F+t", 0.5, Val(std::sin(0.5) + 1.0), Val(std::sin(0.5) + 1.0) },
        { L"W", 1, Val(2 * std::numbers::pi), Val(2 * std::numbers::pi) },
        { L"2*PI", 0, Val(6.283185307179586), Val(6.283185307179586) },
        { L"E", 0, Val(2.718281828459045), Val(2.718281828459045) },
        { L"J", 0, Val(0, 1), Err(kErrOverflow) },
        { L"exp(1)", 0, Val(std::exp(1.0)), Val(std::exp(1.0)) },
        // the branch of a negative real number stays the upper one
        { L"SQRT(-4)", 0, Val(0, 2), Err(kErrParameterRange) },
        { L"SQRT(1/-4)", 0, Val(0, 0.5), Err(kErrParameterRange) },
        { L"SQRT(-2*-1*-2)", 0, Val(0, 2), Err(kErrParameterRange) },
        { L"SQRT(SIN(4))", 0, Val(0, std::sqrt(-std::sin(4.0))), Err(kErrParameterRange) },
        { L"LN(-2)", 0, Val(std::log(2.0), std::numbers::pi), Err(kErrParameterRange) },
        { L"LN(0)", 0, Err(kErrSingularity), Err(kErrSingularity) },
        { L"EXP(1000)", 0, Err(kErrOverflow), Err(kErrOverflow) },
        { L"1/0", 0, Err(kErrDivisionByZero), Err(kErrDivisionByZero) },
        { L"ASIN(2)", 0, Err(kErrParameterRange), Err(kErrParameterRange) },
        // syntax errors
        { L"(1", 0, Err(kErrParenthesis, 2), Err(kErrParenthesis, 2) },
        { L"1;2", 0, Expect { 1, 0, kErrParenthesis, 1 }, Expect { 1, 0, kErrParenthesis, 1 } },
        { L"2)", 0, Expect { 2, 0, kErrParenthesis, 2 }, Expect { 2, 0, kErrParenthesis, 2 } },
        { L"pix", 0, Err(kErrUnknownFunction, 2), Err(kErrUnknownFunction, 2) },
        { L"2 3", 0, Err(kErrUnknownFunction, 2), Err(kErrUnknownFunction, 2) },
        { L"FOO(1)", 0, Err(kErrUnknownFunction, 1), Err(kErrUnknownFunction, 1) }, // F, then O
        { L"*2", 0, Err(kErrValueInvalid, 0), Err(kErrValueInvalid, 0) },
        { L"2*", 0, Err(kErrValueInvalid, 2), Err(kErrValueInvalid, 2) },
        { L"1e400", 0, Err(kErrOverflow), Err(kErrOverflow) },
        { L"1.5e", 0, Err(kErrValueInvalid, 4), Err(kErrValueInvalid, 4) },
        // a run of any length: what the solver, the value tables and the clipboard write reads
        // back (a tenth digit was refused)
        { L"1234567890", 0, Val(1234567890), Val(1234567890) },
        { L"0.3333333333333333+0*X", 1, Val(0.3333333333333333), Val(0.3333333333333333) },
        { L"1234567890123456*2", 0, Val(2469135780246912), Val(2469135780246912) },
        { L"-201461920870/793011022319", 0, Val(-201461920870.0 / 793011022319.0),
            Val(-201461920870.0 / 793011022319.0) },
        { L"986.6210821929372E-3", 0, Val(986.6210821929372E-3), Val(986.6210821929372E-3) },
        { L"1.2345678901E300", 0, Err(kErrOverflow), Err(kErrOverflow) }, // beyond the range as 1E300
        { L"#", 0, Err(kErrValueInvalid, 0), Err(kErrValueInvalid, 0) },
        { L"#A", 0, Err(kErrValueInvalid, 0), Err(kErrValueInvalid, 0) },
        { L"(1==", 0, Err(kErrValueInvalid), Err(kErrValueInvalid) },
        { L"=~", 0, Err(kErrUnknownFunction, 2), Err(kErrUnknownFunction, 2) }, // no row above 64
        { L"%", 0, Err(kErrUnknownLabel), Err(kErrUnknownLabel) },
        { L"%Z", 0, Err(kErrUnknownLabel), Err(kErrUnknownLabel) },
        { L"[none]*2", 0, Err(kErrUnknownLabel, 6), Err(kErrUnknownLabel, 6) },
        { L"\"open comment", 0, Val(0), Val(0) },
        // only a whole formula may be empty: a bracket or argument lacks its factor
        { L"(", 0, Err(kErrValueInvalid, 1), Err(kErrValueInvalid, 1) },
        { L"SIN( \"c\"", 0, Err(kErrValueInvalid, 8), Err(kErrValueInvalid, 8) },
        { L"MAX(1;", 0, Err(kErrValueInvalid, 6), Err(kErrValueInvalid, 6) },
        // 21 levels may be open, the 22nd fails
        { nested20, 0, Val(1), Val(1) },
        { nested21, 0, Err(kErrTooManyRecursions), Err(kErrTooManyRecursions) },
    };
}

TEST(Evaluator, OperatorsAndSyntaxInBothParsers)
{
    const std::vector<FormulaCase> cases = OperatorCases();
    RunCases<ParserBaseObj<Cpx>>(cases, false);
    RunCases<ParserBaseObj<double>>(cases, true);
}

// Found by fuzz/fuzz_evaluator (three evaluations with the token cache on must give what one
// without it gives): a typed '#' and a slot number were read as the cache's literal atom, so with
// the cache on they aliased a number that the same pass had just rewritten ("2^#\x01" gave 2^2 = 4
// instead of 102). Only the atom the cache wrote for a slot reads it, also after the text in front
// of it has shrunk, and never in another entry.
TEST(Evaluator, FuzzFindTypedLiteralAtomsAreNoNumbers)
{
    const std::wstring one(1, wchar_t(1));
    const std::vector<FormulaCase> cases = {
        { L"2^#" + one, 0, Err(kErrValueInvalid), Err(kErrValueInvalid) },
        { L"3+#" + one, 0, Err(kErrValueInvalid), Err(kErrValueInvalid) },
        { L"1+2+3+#" + std::wstring(1, wchar_t(2)), 0, Err(kErrValueInvalid), Err(kErrValueInvalid) },
        { L"SIN 1.5 + 2.25*3 + PI", 0, Val(std::sin(1.5) + 6.75 + std::numbers::pi),
            Val(std::sin(1.5) + 6.75 + std::numbers::pi) },
    };
    RunCases<ParserBaseObj<Cpx>>(cases, false);
    RunCases<ParserBaseObj<double>>(cases, true);

    // A referenced entry that types the atom of a slot its caller owns.
    const std::wstring g = L"#" + one;
    ParserBaseObj<double> parser(Semicolons());
    FunctionArrObj list;
    Fill(list, { { L"[f]", L"5+[g]" }, { L"[g]", g.c_str() } });
    parser.SetFunctionList(&list);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Eval(parser, list, 1, 0, 0).code, kErrValueInvalid);
    }
}

TEST(Evaluator, DeepNestingWithoutBracketsFailsCleanly)
{
    std::wstring chain = L"2";
    for (int i = 0; i < 20000; ++i)
        chain += L"^1";
    std::wstring functions;
    for (int i = 0; i < 20000; ++i)
        functions += L"SIN ";
    functions += L"X";
    std::wstring signs = L"1" + std::wstring(10000, L'-') + L"1";
    const std::vector<FormulaCase> cases = {
        { chain, 0, Err(kErrTooManyRecursions), Err(kErrTooManyRecursions) },
        { functions, 0, Err(kErrTooManyRecursions), Err(kErrTooManyRecursions) },
        { L"2^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^3", 0, Val(2), Val(2) },
        { signs, 0, Err(kErrValueInvalid), Err(kErrValueInvalid) },
    };
    RunCases<ParserBaseObj<Cpx>>(cases, false);
    RunCases<ParserBaseObj<double>>(cases, true);
}

// A graph evaluates one entry at many x; the cache may change nothing.
TEST(Evaluator, CacheOnAndOffAgreeOverManyX)
{
    const wchar_t* formulas[] = {
        L"X^2-3*X+2",
        L"IF(X>PI;1;0)",
        L"IF(X<PI;X;-X)+(X>=E)+(X<=1)+(X<>2)+(X=3)",
        L"(X>PI)*10+(X<PI)",
        L"IF(X>0; SQRT(X); SQR(X))",
        L"SIN X + COS(2*X) - 1.5k*X",
        L"MAX(X;2)+MIN(X;-1)+CPA(X+10;5;7)",
        L"2|X+ABS(X)",
        L"IF(X; 1; 2)",
        L"\"note\" X * 2 \"more\" + 1",
        L"ODD(INT(X))+SGN(X)",
        L"X>PI",
    };
    const double xs[] = { -2.5, -1, 0, 0.5, 1, 2, 3, 3.5, 4, -3 };
    for (const wchar_t* formula : formulas) {
        SCOPED_TRACE(Show(formula));
        ParserBaseObj<Cpx> cached(Semicolons());
        ParserBaseObj<Cpx> plain(Semicolons());
        ParserBaseObj<double> realCached(Semicolons());
        FunctionArrObj a, b, c;
        Fill(a, { { L"[f]", formula } });
        Fill(b, { { L"[f]", formula } });
        Fill(c, { { L"[f]", formula } });
        cached.SetFunctionList(&a);
        plain.SetFunctionList(&b);
        realCached.SetFunctionList(&c);
        for (double x : xs) {
            SCOPED_TRACE(x);
            const Outcome want = Eval(plain, b, 1, x, 1);
            const Outcome got = Eval(cached, a, 1, x, 0);
            const Outcome gotReal = Eval(realCached, c, 1, x, 0);
            EXPECT_EQ(got.code, want.code);
            EXPECT_EQ(gotReal.code, want.code);
            EXPECT_EQ(got.value, want.value);
            EXPECT_EQ(gotReal.value, want.value);
        }
    }
}

// The atom written for PI right behind '>' must not turn the operator into
// ">=": the second evaluation reads the rewritten text.
TEST(Evaluator, ComparisonWithANameStaysTheSameOperator)
{
    ParserBaseObj<double> parser(Semicolons());
    FunctionArrObj list;
    Fill(list, { { L"[f]", L"IF(X>PI;1;0)" }, { L"[g]", L"(X<PI)" } });
    parser.SetFunctionList(&list);
    const double xs[] = { 0, 4, 2, 5, 3.14 };
    const double f[] = { 0, 1, 0, 1, 0 };
    for (int i = 0; i < 5; ++i) {
        const Outcome got = Eval(parser, list, 1, xs[i], 0);
        EXPECT_EQ(got.code, 0);
        EXPECT_EQ(got.value.re, f[i]);
        const Outcome g = Eval(parser, list, 2, xs[i], 0);
        EXPECT_EQ(g.code, 0);
        EXPECT_EQ(g.value.re, 1.0 - f[i]);
    }
}

TEST(Evaluator, TokenCacheRewritesNamesAndNumbersIntoAtoms)
{
    ParserBaseObj<Cpx> parser(Semicolons());
    FunctionArrObj list;
    Fill(list, { { L"[f]", L"2*x+2.5" } });
    parser.SetFunctionList(&list);
    EXPECT_EQ(Eval(parser, list, 1, 3, 0).value, Cpx(8.5));
    const KLPStr& term = list.GetCurrent()->term;
    const wchar_t expected[] = { L'#', 1, L'*', L'=', 1, L'+', L'#', 2, 0 };
    EXPECT_EQ(std::wstring(term.GetData()), std::wstring(expected));
    EXPECT_EQ(parser.GetLiteralCount(), 3);
    for (double x : { 4.0, 5.0 }) {
        EXPECT_EQ(Eval(parser, list, 1, x, 0).value, Cpx(2 * x + 2.5));
        EXPECT_EQ(parser.GetLiteralCount(), 3); // no number read again
    }
    // Attaching the list again empties the cache: the atoms are stale now.
    parser.SetFunctionList(&list);
    EXPECT_EQ(Eval(parser, list, 1, 1, 0).code, kErrValueInvalid);
}

TEST(Evaluator, LiteralSlotsRunOutAfter254Numbers)
{
    std::wstring formula = L"1";
    for (int i = 0; i < 299; ++i)
        formula += L"+1";
    ParserBaseObj<Cpx> parser(Semicolons());
    FunctionArrObj list;
    Fill(list, { { L"[f]", formula.c_str() } });
    parser.SetFunctionList(&list);
    for (int i = 0; i < 3; ++i) {
        const Outcome got = Eval(parser, list, 1, 0, 0);
        EXPECT_EQ(got.code, 0);
        EXPECT_EQ(got.value, Cpx(300));
        EXPECT_EQ(parser.GetLiteralCount(), 255);
    }
    // 254 atoms of two characters, 46 numbers still typed, 299 operators
    EXPECT_EQ(list.GetCurrent()->term.GetLength(), 254u * 2 + 46 + 299);
}

// Arguments that IF and S step over unevaluated may hold atoms whose index
// characters look like '"', '(', ')' or ';' (literal slots 34, 40, 41, 59).
TEST(Evaluator, SkippedArgumentsKeepAtomsWhole)
{
    std::wstring sum = L"0";
    for (int i = 1; i <= 40; ++i)
        sum += L"+" + std::to_wstring(i);
    const std::wstring formula = L"IF(X>0;" + sum + L";" + sum + L"*2)+IF(X<0;(" + sum + L");" + sum + L")";
    ParserBaseObj<Cpx> cached(Semicolons());
    ParserBaseObj<Cpx> plain(Semicolons());
    FunctionArrObj a, b;
    Fill(a, { { L"[f]", formula.c_str() } });
    Fill(b, { { L"[f]", formula.c_str() } });
    cached.SetFunctionList(&a);
    plain.SetFunctionList(&b);
    for (double x : { 1.0, -1.0, 2.0, -2.0, 3.0 }) {
        SCOPED_TRACE(x);
        const Outcome want = Eval(plain, b, 1, x, 1);
        const Outcome got = Eval(cached, a, 1, x, 0);
        EXPECT_EQ(want.code, 0);
        EXPECT_EQ(got.code, 0);
        EXPECT_EQ(got.value, want.value);
        EXPECT_EQ(want.value, Cpx(x > 0 ? 820.0 + 820.0 : 860.0 + 820.0)); // the *2 takes the last term only
    }
}

// A thrown error record leaves the caller's result alone; an exception of
// another kind and the overflow test set it to 0.
TEST(Evaluator, FailedEvaluationAndTheCallersResult)
{
    struct Case {
        const wchar_t* formula;
        bool real;
        Cpx y;
        int code;
        Cpx result;
    };
    const Case cases[] = {
        { L"1/0", false, Cpx(), kErrDivisionByZero, Cpx(7, 7) }, // thrown records
        { L"LN(0)", true, Cpx(), kErrSingularity, Cpx(7, 7) },
        { L"Y", true, Cpx(1, 1), kErrOverflow, Cpx(7, 7) }, // refused before anything is evaluated
        { L"J", true, Cpx(), kErrOverflow, Cpx() }, // "Conversion not possible!"
        { L"2|-2", false, Cpx(), kErrOverflow, Cpx() }, // the overflow test
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.formula));
        ParserBaseObj<Cpx> complexParser(Semicolons());
        ParserBaseObj<double> realParser(Semicolons());
        ParserObj& parser = c.real ? static_cast<ParserObj&>(realParser) : complexParser;
        FunctionArrObj list;
        Fill(list, { { L"[f]", c.formula } });
        parser.SetFunctionList(&list);
        list.SetCurrent(1);
        Cpx result(7, 7);
        ParserObj::FehlerRec err;
        EXPECT_FALSE(parser.Evaluate(result, 0, c.y, err, 0, 1, nullptr));
        EXPECT_EQ(err.code, c.code);
        EXPECT_EQ(result, c.result);
    }
}

// A number the reader refuses is named in the record, as the user wrote it; no other error
// names one. Its x value tells nothing: a graph's message blamed "Last X value was 1.00000".
TEST(Evaluator, ANumberThatCannotBeReadIsNamed)
{
    const std::wstring longRun = L"1" + std::wstring(400, L'0') + L"e0";
    const struct {
        std::wstring formula;
        int code;
        std::wstring number;
    } cases[] = {
        { L"2*1e400+X", kErrOverflow, L"1e400" },
        { L"X+1.5e", kErrValueInvalid, L"1.5e" },
        { L"1E-x", kErrValueInvalid, L"1E-x" },
        { L"SIN(3.25E999;2)", kErrOverflow, L"3.25E999" },
        { L"X*" + longRun, kErrOverflow, longRun.substr(0, 37) + L"..." },
        { L"1/0", kErrDivisionByZero, L"" },
        { L"[none]+1", kErrUnknownLabel, L"" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Show(c.formula));
        for (const char cacheMode : { 0, 1 }) {
            ParserBaseObj<Cpx> parser(Semicolons());
            FunctionArrObj list;
            Fill(list, { { L"[f]", c.formula.c_str() } });
            parser.SetFunctionList(&list);
            list.SetCurrent(1);
            Cpx result;
            ParserObj::FehlerRec err;
            EXPECT_FALSE(parser.Evaluate(result, 1.0, Cpx(), err, 0, cacheMode, nullptr));
            EXPECT_EQ(err.code, c.code);
            EXPECT_EQ(err.number, c.number);
        }
    }
}

// On a German desktop "1.5" was "Unknown function !", and with the point "1,5" a bracket error:
// a number written with a separator that is not the decimal separator in use is named with the
// one in use, wherever the text cannot be read otherwise (a comma that separates arguments is
// read so). Every formula that reads reads as it did; the typed text is read (cache mode 1).
TEST(Evaluator, ANumberWithTheOtherSeparatorIsNamedWithTheOneInUse)
{
    const ZahlFormatRec german(";", ",", ZahlFormatRec::kLeaveAsTyped);
    const ZahlFormatRec english(",", ".", ZahlFormatRec::kLeaveAsTyped);
    const struct {
        const ZahlFormatRec& format;
        const wchar_t* g; // the entry [g], which [f] refers to
        const wchar_t* f;
        double value; // where it reads
        const wchar_t* written; // the separator named, empty when none is
        const wchar_t* meant;
    } cases[] = {
        { german, L"0", L"1.5", 0, L".", L"1,5" },
        { german, L"0", L"2*1.5+1", 0, L".", L"1,5" },
        { german, L"0", L"MAX(1.5;2)", 0, L".", L"1,5" },
        { german, L"0", L".5", 0, L".", L",5" },
        { german, L"0", L"-1.5e3", 0, L".", L"1,5e3" },
        { german, L"2.25", L"[g]*2", 0, L".", L"2,25" }, // in the entry referred to
        { german, L"0", L"1,5*2", 3, L"", L"" },
        { german, L"0", L"MAX(1;4,25)", 4.25, L"", L"" },
        { german, L"0", L"X.5", 0, L"", L"" },
        { english, L"0", L"1,5", 0, L",", L"1.5" },
        { english, L"0", L"2*1,5", 0, L",", L"1.5" },
        { english, L"0", L"1.5*2", 3, L"", L"" },
        { english, L"0", L"MAX(1,5)", 5, L"", L"" },
        { english, L"0", L"MAX(1,5", 0, L"", L"" }, // inside the bracket the comma separates
        { english, L"0", L"SIN(1,5)", 0, L"", L"" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Show(c.f) + " with " + Show(c.g));
        ParserBaseObj<Cpx> parser((ZahlFormatObj(c.format)));
        FunctionArrObj list;
        Fill(list, { { L"[g]", c.g }, { L"[f]", c.f } });
        parser.SetFunctionList(&list);
        list.SetCurrent(2);
        Cpx result;
        ParserObj::FehlerRec err;
        parser.Evaluate(result, 0.0, Cpx(), err, 0, 1, nullptr);
        EXPECT_EQ(err.separatorWritten, c.written);
        EXPECT_EQ(err.numberMeant, c.meant);
        if (c.value != 0) {
            EXPECT_EQ(err.code, 0);
            EXPECT_EQ(result.re, c.value);
        } else {
            EXPECT_NE(err.code, 0) << "the text does not read";
        }
    }
}

TEST(Evaluator, DefaultSeparatorsReadCommas)
{
    ParserBaseObj<Cpx> parser((ZahlFormatObj()));
    EXPECT_EQ(parser.CalculateText(L"MAX(1,2)+IF(0,1,3)", 0), 5.0);
    EXPECT_EQ(parser.CalculateText(L"MAX(1;2)", 0), 0.0); // ';' is no separator here
}

} // namespace

} // namespace rv
