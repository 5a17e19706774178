// The solver's ground: symbol list, scanners on symbol lists whose index
// characters look like operators and brackets, constants, logs and error texts.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "solver/solvererrors.h"
#include "solver_test_util.h"

namespace rv {
namespace {

using solvertest::Enc;
using solvertest::Show;

// Fixture whose symbol list is laid out so that atom indices 40 to 47 carry the character codes of
// '(' ')' '*' '+' ',' '-' '.' '/'. Every scanner test below uses this to check that an atom's
// index character is never taken for a real operator or bracket. The numbers "2", "3", "4" and "0"
// sit at 44, 46, 47 and 49, so the constant tests can write #44 for 2, #46/#47 for 3/4 and #49 for
// a zero divisor.
class SolverToolsTest : public solvertest::SolverTest {
protected:
    // [a]=40 '(', [b]=41 ')', [c]=42 '*', [d]=43 '+', 2=44 ',', [e]=45 '-',
    // 3=46 '.', 4=47 '/', then [f]=48 and 0=49.
    void SetUp() override { Symbols({ L"[a]", L"[b]", L"[c]", L"[d]", L"2", L"[e]", L"3", L"4", L"[f]", L"0" }); }
};

// If the symbol positions shift, these checks fail first. Without them a scanner test could pass
// by chance on atoms that no longer collide with operators.
TEST_F(SolverToolsTest, IndexCharactersLookLikeOperators)
{
    // The premise of every table below.
    EXPECT_EQ(Enc(L"%40")[1], L'(');
    EXPECT_EQ(Enc(L"%41")[1], L')');
    EXPECT_EQ(Enc(L"%42")[1], L'*');
    EXPECT_EQ(Enc(L"%43")[1], L'+');
    EXPECT_EQ(Enc(L"%45")[1], L'-');
    EXPECT_EQ(Enc(L"%47")[1], L'/');
    // Index 45 holds "[e]", not the fifth label, because the number "2" takes slot 44 between [d]
    // and [e].
    EXPECT_STREQ(solver.GetSymbol(45).GetData(), L"[e]");
}

// NextTerm reads from pos the next additive term of a side and its leading sign, with 0 when the
// term has none. It returns true for the term that holds a real bracket. Each case lists its terms
// in reading order.
TEST_F(SolverToolsTest, NextTermReadsTermsAndSigns)
{
    struct Term {
        wchar_t sign;
        const wchar_t* term;
        bool bracket;
    };
    struct Case {
        const wchar_t* side;
        std::vector<Term> terms;
    };
    // In "%40+%41-%42*%43" the index characters are '(' ')' '*' '+', yet only the real '+' and '-'
    // split the side, which gives three terms.
    const Case cases[] = {
        // a sign behind '*' belongs to the factor, not to a new term
        { L"-#44*-#46", { { L'-', L"#44*-#46", false } } },
        { L"%40+%41-%42*%43", { { 0, L"%40", false }, { L'+', L"%41", false }, { L'-', L"%42*%43", false } } },
        { L"%45/(%40+%43)-%47", { { 0, L"%45/(%40+%43)", true }, { L'-', L"%47", false } } },
        { L"%41*%40", { { 0, L"%41*%40", false } } },
        { L"+%43/+%45", { { L'+', L"%43/+%45", false } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        const KLPStr side = Enc(c.side);
        int pos = 0;
        for (const Term& expected : c.terms) {
            KLPStr term;
            // The sign starts as '?' so that a call which leaves it unwritten fails the comparison
            // against 0 for an unsigned term.
            wchar_t sign = L'?';
            EXPECT_EQ(solver.NextTerm(side, pos, term, sign), expected.bracket);
            EXPECT_EQ(Show(term), Show(Enc(expected.term)));
            EXPECT_EQ(sign, expected.sign);
        }
        // After the last term, pos must sit exactly at the end. One more call then returns false
        // and leaves the error code at 0.
        EXPECT_EQ(pos, static_cast<int>(side.GetLength()));
        KLPStr term;
        wchar_t sign = 0;
        EXPECT_FALSE(solver.NextTerm(side, pos, term, sign));
        EXPECT_EQ(solver.GetErrorCode(), 0);
    }
}

TEST_F(SolverToolsTest, UnbalancedBracketsStopTheScanners)
{
    // "(#44" opens a bracket that is never closed. The first call takes "#1", and the second
    // reaches the open bracket and sets 202, the parenthesis error.
    const KLPStr side = Enc(L"#1+(#44");
    int pos = 0;
    KLPStr term;
    wchar_t sign = 0;
    solver.NextTerm(side, pos, term, sign);
    solver.NextTerm(side, pos, term, sign);
    EXPECT_EQ(solver.GetErrorCode(), 202);
    // Nothing more happens while the error is set.
    pos = 0;
    // Because pos stays 0 and term stays empty, the test can tell that the call returned without
    // reading anything.
    solver.NextTerm(side, pos, term, sign);
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(term.GetLength(), 0u);

    // GetErrorCode returns a reference, so assigning 0 clears the error before NextFactor is
    // checked on its own.
    solver.GetErrorCode() = 0;
    const KLPStr factorText = Enc(L"%40*(%41");
    pos = 0;
    KLPStr factor;
    solver.NextFactor(factorText, factor, pos);
    solver.NextFactor(factorText, factor, pos);
    EXPECT_EQ(solver.GetErrorCode(), 202);
}

// NextFactor returns each factor with its operator in front, adding '*' to a first factor that has
// none. A sign after the operator stays part of the factor, and a bracket, nested ones included,
// stays one factor.
TEST_F(SolverToolsTest, NextFactorReadsOperatorSignAndFactor)
{
    struct Case {
        const wchar_t* term;
        std::vector<const wchar_t*> factors;
    };
    // In "(%41-%40)*((%43))/+%42" the '-' inside the first bracket and the '+' index character of
    // %43 do not split factors, and "/+%42" keeps its sign.
    const Case cases[] = {
        { L"#1*-%42/(#44+%43)", { L"*#1", L"*-%42", L"/(#44+%43)" } },
        { L"%40*%41", { L"*%40", L"*%41" } },
        { L"/%47*%45", { L"/%47", L"*%45" } },
        { L"(%41-%40)*((%43))/+%42", { L"*(%41-%40)", L"*((%43))", L"/+%42" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        const KLPStr term = Enc(c.term);
        int pos = 0;
        for (const wchar_t* expected : c.factors) {
            KLPStr factor;
            solver.NextFactor(term, factor, pos);
            EXPECT_EQ(Show(factor), Show(Enc(expected)));
        }
        EXPECT_EQ(pos, static_cast<int>(term.GetLength()));
    }
}

// NormaliseTermStart makes a term begin with a factor. A leading '*' is dropped ("*%45" gives
// "%45"). Otherwise the first multiplied factor moves to the front and the divisions keep their
// order ("-/#44*#46/#47" gives "-#46/#47/#44"). Signs multiply, so "-/#44*-#46" gives "+#46/#44".
// With no multiplied factor, #1 becomes the numerator. A lone sign or an empty term stays as it
// is.
TEST_F(SolverToolsTest, NormaliseTermStartBeginsWithAFactor)
{
    const wchar_t* const cases[][2] = {
        { L"-/#44*#46/#47", L"-#46/#47/#44" },
        { L"/#44", L"#1/#44" },
        { L"*%45", L"%45" },
        { L"-/#44*-#46", L"+#46/#44" },
        { L"/%41*%40", L"%40/%41" },
        { L"+/%43/%45", L"+#1/%43/%45" },
        { L"%40*%41", L"%40*%41" },
        { L"-", L"-" },
        { L"", L"" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        KLPStr term = Enc(c[0]);
        solver.NormaliseTermStart(term);
        EXPECT_EQ(Show(term), Show(Enc(c[1])));
    }
}

TEST_F(SolverToolsTest, SignsAndFactorShapes)
{
    // SignProduct treats 0 as no sign, so 0 and '+' give '+', and '-' and '-' give '+'.
    EXPECT_EQ(SolverTools::SignProduct(L'-', L'-'), L'+');
    EXPECT_EQ(SolverTools::SignProduct(L'-', 0), L'-');
    EXPECT_EQ(SolverTools::SignProduct(0, L'+'), L'+');

    // AppendSigned multiplies its sign with the expression's own leading sign: '-' with "-%40"
    // appends "+%40", and '+' with "-%42" appends "-%42".
    KLPStr target(L"x");
    SolverTools::AppendSigned(target, L'-', Enc(L"-%40"));
    SolverTools::AppendSigned(target, L'-', Enc(L"%41"));
    SolverTools::AppendSigned(target, L'+', Enc(L"-%42"));
    EXPECT_EQ(Show(target), Show(Enc(L"x+%40-%41-%42")));

    struct Shape {
        const wchar_t* expression;
        const wchar_t* factor; // MakeFactor
        const wchar_t* bracketed; // BracketIfCompound
        bool single;
        wchar_t sign;
    };
    // In these rows MakeFactor prefixes '*' and brackets only a leading '-' or several terms, so
    // "+%40" loses its '+'. BracketIfCompound brackets everything but a single unsigned atom.
    // IsSingleTerm is false only when a top-level '+' or '-' splits the expression, and it reports
    // the leading sign or 0.
    const Shape shapes[] = {
        { L"+%40", L"*%40", L"(+%40)", true, L'+' },
        { L"%45", L"*%45", L"%45", true, 0 },
        { L"-%40", L"*(-%40)", L"(-%40)", true, L'-' },
        { L"%40*%41", L"*%40*%41", L"(%40*%41)", true, 0 },
        { L"%40+%41", L"*(%40+%41)", L"(%40+%41)", false, 0 },
        { L"-#1", L"*(-#1)", L"(-#1)", true, L'-' },
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.expression);
        KLPStr factor = Enc(s.expression);
        solver.MakeFactor(factor);
        EXPECT_EQ(Show(factor), Show(Enc(s.factor)));
        KLPStr bracketed = Enc(s.expression);
        SolverTools::BracketIfCompound(bracketed);
        EXPECT_EQ(Show(bracketed), Show(Enc(s.bracketed)));
        wchar_t sign = L'?';
        EXPECT_EQ(solver.IsSingleTerm(Enc(s.expression), sign), s.single);
        EXPECT_EQ(sign, s.sign);
    }
}

// RemoveFactor deletes only the first factor that matches exactly, operator and sign included, so
// "/%42" misses "*%42" and "*%41" misses "-%41". Where the rest would be empty or would start with
// a division, #1 fills in: "%42" becomes "#1".
TEST_F(SolverToolsTest, RemoveFactorTakesTheFirstExactMatch)
{
    struct Case {
        const wchar_t* term;
        const wchar_t* factor;
        bool found;
        const wchar_t* result;
    };
    const Case cases[] = {
        { L"%42", L"*%42", true, L"#1" },
        { L"%41*%42", L"/%42", false, L"%41*%42" },
        { L"-%41*%40/%43", L"*%40", true, L"-%41/%43" },
        { L"%41/%43", L"*%41", true, L"#1/%43" },
        { L"+*%40*%40", L"*%40", true, L"+%40" },
        { L"%40*(%41+%43)", L"*(%41+%43)", true, L"%40" },
        { L"%40*-%41", L"*%41", false, L"%40*-%41" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        KLPStr term = Enc(c.term);
        EXPECT_EQ(solver.RemoveFactor(term, Enc(c.factor)), c.found);
        EXPECT_EQ(Show(term), Show(Enc(c.result)));
    }
}

// ReadConstantTerm accepts a signed number or one number divided by one number. A product, a label
// or a second division makes it false. The fraction comes back reduced: -4/2 gives -2/1.
TEST_F(SolverToolsTest, ConstantTermsAreReadAsFractions)
{
    struct Case {
        const wchar_t* term;
        bool constant;
        double numerator;
        double denominator;
    };
    const Case cases[] = {
        { L"-#47/#44", true, -2, 1 }, // -4/2
        { L"#46/#47", true, 3, 4 },
        { L"+#46", true, 3, 1 },
        { L"#47*#44", false, 0, 0 },
        { L"%40", false, 0, 0 },
        { L"#47/%40", false, 0, 0 },
        { L"#46/#47/#44", false, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        FractionRec value;
        EXPECT_EQ(solver.ReadConstantTerm(Enc(c.term), value), c.constant);
        if (c.constant) {
            EXPECT_EQ(value.numerator, c.numerator);
            EXPECT_EQ(value.denominator, c.denominator);
        }
    }
    // A divisor of 0 is reported, not folded.
    FractionRec value;
    // The divisor is #49, the symbol "0", so the term is refused with 207, the division-by-zero
    // code.
    EXPECT_FALSE(solver.ReadConstantTerm(Enc(L"#46/#49"), value));
    EXPECT_EQ(solver.GetErrorCode(), 207);
}

// A divisor stored as the mixed fraction "1 2/3" is read as 5/3, so 1 divided by it gives exactly
// 3/5 rather than a rounded decimal.
TEST_F(SolverToolsTest, MixedFractionDivisorStaysExact)
{
    int index = 0;
    // FindOrAddSymbol sets index to the new symbol's slot. AppendAtom then writes that slot as a
    // number atom after "#1/".
    solver.FindOrAddSymbol(L"1 2/3", index);
    KLPStr term = Enc(L"#1/");
    SolverTools::AppendAtom(term, kAtomNumber, index);
    FractionRec value;
    ASSERT_TRUE(solver.ReadConstantTerm(term, value));
    EXPECT_EQ(value.numerator, 3);
    EXPECT_EQ(value.denominator, 5);
}

TEST_F(SolverToolsTest, WriteConstantTermWritesSignNumeratorAndDenominator)
{
    KLPStr target;
    // The numerator's sign becomes a leading '-', and 3 and 4 are written as atoms of their
    // symbols. With a denominator of 1, as in the second call, no division is written.
    solver.WriteConstantTerm(FractionRec { -3, 4, true }, target);
    EXPECT_EQ(Show(target), L"-#46/#47"); // 3 and 4 of the padded list

    target = L"";
    solver.WriteConstantTerm(FractionRec { 2, 1, false }, target);
    EXPECT_EQ(Show(target), L"#44");
}

// FactorListToTerm drops the '*' that follows each sign. Where a '/' follows the sign instead, #1
// is put in front as the numerator.
TEST_F(SolverToolsTest, FactorListToTermDropsTheFirstMultiplication)
{
    const wchar_t* const cases[][2] = {
        { L"+*#1/%40-*%42", L"+#1/%40-%42" },
        { L"+/%41*%40", L"+#1/%41*%40" },
        { L"-*%43*%45+*#1", L"-%43*%45+#1" },
        { L"+*(%40+%41)*%42", L"+(%40+%41)*%42" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        KLPStr target;
        solver.FactorListToTerm(target, Enc(c[0]));
        EXPECT_EQ(Show(target), Show(Enc(c[1])));
    }
}

TEST_F(SolverToolsTest, SymbolListFindsAddsAndFillsUp)
{
    // ResetSymbols empties the list, so numbering starts again at 1.
    solver.ResetSymbols();
    int index = -1;
    EXPECT_TRUE(solver.FindOrAddSymbol(L"1", index));
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(solver.FindOrAddSymbol(L"[x]", index));
    EXPECT_EQ(index, 2);
    EXPECT_TRUE(solver.FindOrAddSymbol(L"[x]", index));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(solver.GetLastSymbol(), 2);
    EXPECT_TRUE(solver.FindOrAddSymbol(L"[X]", index)); // case-sensitive
    EXPECT_EQ(index, 3);
    // An empty text is refused rather than added, and IsSymbol is false for it.
    EXPECT_FALSE(solver.FindOrAddSymbol(L"", index));
    EXPECT_TRUE(solver.IsSymbol(L"[x]"));
    EXPECT_FALSE(solver.IsSymbol(L""));

    // Once padding reaches index 255, a new text is refused and the count stays at 255, while
    // texts already present are still found.
    PadTo(256);
    EXPECT_EQ(solver.GetLastSymbol(), 255);
    EXPECT_FALSE(solver.FindOrAddSymbol(L"[one too many]", index));
    EXPECT_EQ(solver.GetLastSymbol(), 255);
    EXPECT_TRUE(solver.FindOrAddSymbol(L"1", index)); // present texts are still found
    KLPStr target;
    // "12345" needs a new slot, so AppendNumberAtom fails and sets 200, the memory overflow code.
    EXPECT_FALSE(solver.AppendNumberAtom(target, L"12345"));
    EXPECT_EQ(solver.GetErrorCode(), 200);
}

// Computed constants keep their digits: the short text where it reads back to
// the same value, else as many digits as needed.
TEST_F(SolverToolsTest, ComputedConstantsReadBackToTheSameValue)
{
    struct Case {
        double value;
        const wchar_t* text; // null: any text that reads back
    };
    // Rows with a text pin the short form with unit letters, such as "500m" and "1.5K". Rows with
    // null require only an exact round trip, for values that a short form would round.
    const Case cases[] = {
        { 8, L"8" },
        { 0.5, L"500m" },
        { 1500, L"1.5K" },
        { 1000002, nullptr }, // type 3 would write "1M"
        { 1048576, nullptr },
        { 1.0 / 3.0, nullptr },
        { 123456789012345678.0, nullptr },
        { -2.5e-20, nullptr },
        { 6.02214076e23, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        KLPStr text;
        ASSERT_TRUE(solver.FormatConstant(c.value, text));
        if (c.text != nullptr) {
            EXPECT_STREQ(text.GetData(), c.text);
        }
        double back = 0;
        EXPECT_TRUE(solver.ReadWholeNumber(text, back)) << std::wstring(text.GetData());
        // Doubles are compared exactly, so the text must read back to the very same value, not a
        // near one.
        EXPECT_EQ(back, c.value) << std::wstring(text.GetData());
    }
    KLPStr text;
    // Infinity has no text, so FormatConstant fails with 204, the overflow code.
    EXPECT_FALSE(solver.FormatConstant(std::numeric_limits<double>::infinity(), text));
    EXPECT_EQ(solver.GetErrorCode(), 204);
}

TEST_F(SolverToolsTest, ConstantsUseTheSolversDecimalSeparator)
{
    ParserObj comma(ZahlFormatObj(ZahlFormatRec(";", ",", 2)));
    SolverObj local(&equations, L"", L"", L"", 0, &comma, nullptr, nullptr);
    KLPStr text;
    // 1000002.25 needs the long form, so this checks that the comma format's separator reaches
    // even that path and that no '.' is written.
    ASSERT_TRUE(local.FormatConstant(1000002.25, text));
    EXPECT_EQ(std::wstring(text.GetData()).find(L'.'), std::wstring::npos) << std::wstring(text.GetData());
    double back = 0;
    EXPECT_TRUE(local.ReadWholeNumber(text, back));
    EXPECT_EQ(back, 1000002.25);
}

// Small whole numbers are written as their digits without the number format's search; the text
// must be the one the format writes, in any format, up to where the prefix letters begin.
TEST_F(SolverToolsTest, SmallWholeConstantsAreTheFormatsText)
{
    ParserObj comma(ZahlFormatObj(ZahlFormatRec(";", ",", 2)));
    // Runs over the default parser and the comma one. Every whole value from -1001 to 1001 must
    // match FormatReadBack's trimmed text, so the range crosses ±1000 on both sides.
    for (const ParserObj* parser : { &solver.GetParser(), static_cast<const ParserObj*>(&comma) }) {
        SolverObj local(&equations, L"", L"", L"", 0, parser, nullptr, nullptr);
        for (int whole = -1001; whole <= 1001; ++whole) {
            const auto value = static_cast<double>(whole);
            KLPStr text;
            KLPStr expected;
            ASSERT_TRUE(local.FormatConstant(value, text));
            parser->FormatReadBack(expected, value, ZahlFormatObj::kFormatTrimmed);
            ASSERT_STREQ(text.GetData(), expected.GetData()) << whole;
        }
        KLPStr text;
        // Negative zero must come out as "0", not "-0".
        ASSERT_TRUE(local.FormatConstant(-0.0, text));
        EXPECT_STREQ(text.GetData(), L"0");
    }
}

// LogStep writes only when kFlagKeepStepLog is set. Each entry is appended with CR LF after
// whatever text the log already held.
TEST(SolverLogs, StepLogOnlyWithItsFlag)
{
    ParserObj parser;
    FunctionArrObj equations;
    KLPStr stepLog(L"kept");
    {
        // The flags are 0 here, so "kept" survives even though a log is given.
        SolverObj silent(&equations, L"", L"", L"", 0, &parser, nullptr, &stepLog);
        silent.LogStep(L"rule");
    }
    EXPECT_STREQ(stepLog.GetData(), L"kept");
    SolverObj logging(&equations, L"", L"", L"", SolverObj::kFlagKeepStepLog, &parser, nullptr, &stepLog);
    logging.LogStep(L"rule one");
    logging.LogStep(L"rule two");
    EXPECT_STREQ(stepLog.GetData(), L"keptrule one\r\nrule two\r\n");
}

// Each tag is appended followed by a space and the whole seconds since the previous tag or the
// last ResetDebugTime.
TEST(SolverLogs, DebugTagsCarryTheSecondsSinceThePreviousTag)
{
    ParserObj parser;
    FunctionArrObj equations;
    SolverObj none(&equations, L"", L"", L"", 0, &parser, nullptr, nullptr);
    none.LogDebug(L" ABS"); // nothing to write into, nothing happens

    KLPStr debugLog;
    SolverObj solver(&equations, L"", L"", L"", 0, &parser, &debugLog, nullptr);
    solver.LogDebug(L" ABS");
    EXPECT_STREQ(debugLog.GetData(), L" ABS 0");
    solver.LogDebug(L" EIN");
    // Whole seconds only; a test runs within one or two of them.
    const std::wstring log(debugLog.GetData());
    EXPECT_TRUE(log == L" ABS 0 EIN 0" || log == L" ABS 0 EIN 1") << log;
    solver.ResetDebugTime();
    debugLog = L"";
    solver.LogDebug(L" FGK");
    EXPECT_STREQ(debugLog.GetData(), L" FGK 0");

    debugLog = L"";
    solver.ResetSymbols();
    solver.ResetDebugTime();
    // With the symbols and the clock reset, decoding "#1" writes its own tag into the debug log.
    solver.DecodeTerm(Enc(L"#1"));
    EXPECT_STREQ(debugLog.GetData(), L" RAB 1 0");
}

// Lines are compared whole, leading blank and tag included. " Elim:" therefore sorts before "
// ElimSame:", and the repeated ElimSame line is kept only once.
TEST(SolverLogs, SortLogLinesSortsAndDropsDuplicates)
{
    const wchar_t* const cases[][2] = {
        { L"b\r\na\r\nb\r\n", L"a\r\nb\r\n" },
        { L"b\na\n", L"a\nb\n" },
        { L"z\r\na",
            L"a"
            L"z\r\n" }, // a last line without LF is a line too
        { L"", L"" },
        { L" ElimSame: [x] <> 0\r\n Elim: [a] <> 0\r\n ElimSame: [x] <> 0\r\n",
            L" Elim: [a] <> 0\r\n ElimSame: [x] <> 0\r\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        KLPStr text(c[0]);
        SortLogLines(text);
        EXPECT_STREQ(text.GetData(), c[1]);
    }
}

TEST(SolverErrors, TextsOfEveryCode)
{
    struct Case {
        int code;
        const wchar_t* text;
    };
    // 0 gives the empty text, and each known code from 200 to 209 gives its message. 208, 210 and
    // negative codes get the generic text with the code appended.
    const Case cases[] = {
        { 0, L"" },
        { 200, L"Memory overflow !" },
        { 201, L"Syntax error !" },
        { 202, L"Parenthesis error !" },
        { 203, L"Line too long !" },
        { 204, L"Overflow during elimination of constants !" },
        { 205, L"No square intermediate result !" },
        { 206, L"Couldn't solve for searched label !" },
        { 207, L"Division by zero during elimination of constants !" },
        { 208, L"Unknown error ! Index:208" },
        { 209, L"Cannot solve equations in function editor!\nSolve equations in equations window!" },
        { 210, L"Unknown error ! Index:210" },
        { -1, L"Unknown error ! Index:-1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_STREQ(SolverErrorText(c.code).GetData(), c.text);
    }
}

// The codes a size limit sets get a line that says that the system is too large, or for one
// equation what of it outgrows the limit; the others, a failed thread start's 200 included (the
// dialog shows its bare text there), get none.
TEST(SolverErrorTexts, LimitLinesNameTheSystemsSize)
{
    // SolverLimitText picks its wording by the equation count: 1 gives the single-equation form,
    // and 2 or 3 give the system form.
    const struct {
        int code;
        int equations;
        const wchar_t* line;
    } cases[] = {
        { 200, 2, L"The system of equations is too large: one step needs more symbols than the solver holds." },
        { 204, 3, L"The system of equations is too large: its constants outgrow the solver's numbers." },
        { 200, 1, L"The equation is too large: one step needs more symbols than the solver holds." },
        { 204, 1, L"A constant of the equation outgrows the solver's numbers." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " for " << c.equations);
        EXPECT_STREQ(SolverLimitText(c.code, c.equations).GetData(), c.line);
    }
    // Every other code, unknown 999 included, gives an empty text for one equation and for two.
    for (const int code : { 0, 201, 202, 205, 206, 207, 209, 999 }) {
        SCOPED_TRACE(code);
        EXPECT_EQ(SolverLimitText(code, 1).GetLength(), 0U);
        EXPECT_EQ(SolverLimitText(code, 2).GetLength(), 0U);
    }
}

// The fault of a term the solver refused as a syntax error, for its message: a bracket, an
// operator or a character where it is, and a bare name only where a name is the fault.
TEST(SolverErrorTexts, TheFaultOfATermIsFoundWhereItIs)
{
    const ParserObj parser;
    struct Case {
        const wchar_t* text;
        TermFault fault;
        int position;
    };
    const Case cases[] = {
        { L"2*(", TermFault::kUnclosedBracket, 2 },
        { L"(2*(", TermFault::kUnclosedBracket, 3 },
        { L"((2)", TermFault::kUnclosedBracket, 0 },
        { L"2)", TermFault::kUnmatchedBracket, 1 },
        { L"(2))+1", TermFault::kUnmatchedBracket, 3 },
        { L"2*()", TermFault::kEmptyBrackets, 2 },
        { L"( )", TermFault::kEmptyBrackets, 0 },
        { L"2*", TermFault::kOperatorAtEnd, 1 },
        { L"[a]+ ", TermFault::kOperatorAtEnd, 3 },
        { L"(2*)", TermFault::kOperatorAtEnd, 2 },
        { L"*2", TermFault::kOperatorFirst, 0 },
        { L"2*/3", TermFault::kOperatorFirst, 2 },
        { L"2 [a]", TermFault::kMissingOperator, 2 },
        { L"[a][b]", TermFault::kMissingOperator, 3 },
        { L"[a+1", TermFault::kUnclosedLabel, 0 },
        { L"2*#", TermFault::kStrayCharacter, 2 },
        { L"2=3", TermFault::kStrayCharacter, 1 },
        { L"b+1", TermFault::kBareName, 0 },
        { L"2*(q+1)", TermFault::kBareName, 3 },
        // Terms that read: labels in both forms, functions with and without brackets, signs,
        // numbers with their prefixes and exponents, comments, the fraction stroke.
        { L"", TermFault::kNone, 0 },
        { L"-[a]*(2+'b')^2", TermFault::kNone, 0 },
        { L"SIN(X)+SIN X+SIN COS X", TermFault::kNone, 0 },
        { L"100u*1.5E3-PI", TermFault::kNone, 0 },
        { L"[a] \\ 2 \"a comment\"", TermFault::kNone, 0 },
        { L"2*-3|[r]", TermFault::kNone, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
        const TermFaultAt found = FindTermFault(parser, c.text);
        EXPECT_EQ(found.fault, c.fault);
        // The position is compared only for faults; for a term that reads, any position passes.
        if (c.fault != TermFault::kNone) {
            EXPECT_EQ(found.position, c.position);
        }
    }
}

// A new solver can continue, is not solved and has empty texts. IsKeptLabel is false for "[a]"
// although the constructor got "[a],b". AddLabelsToSet then adds it and also accepts a bare "b" as
// "[b]" and a blank after a comma.
TEST(SolverObjects, ConstructorTakesTheOptions)
{
    ParserObj parser;
    FunctionArrObj equations;
    SolverObj solver(&equations, L"[x]", L"[a],b", L"[k]", 7, &parser, nullptr, nullptr);
    EXPECT_TRUE(solver.CanContinue());
    EXPECT_FALSE(solver.IsSolved());
    EXPECT_STREQ(solver.GetResultText(), L"");
    EXPECT_STREQ(solver.GetConditionsText(), L"");
    EXPECT_EQ(solver.GetErrorCode(), 0);
    EXPECT_FALSE(solver.IsKeptLabel(L"[a]"));
    solver.AddLabelsToSet(solver.GetKeptLabels(), L"[a],b, [c]");
    EXPECT_TRUE(solver.IsKeptLabel(L"[a]"));
    EXPECT_TRUE(solver.IsKeptLabel(L"[b]"));
    EXPECT_TRUE(solver.IsKeptLabel(L"[c]"));
    EXPECT_FALSE(solver.IsKeepTogetherLabel(L"[a]"));
}

// Lists of every size from empty to beyond the kept block sizes, built, copied and dropped in
// turns, so that kept blocks come back for lists of other lengths: each keeps its own texts.
TEST(RecyclingAllocatorTest, ListsOfEverySizeKeepTheirTexts)
{
    // Three rounds repeat building, copying and dropping, so that blocks freed earlier come back
    // with new contents. The texts depend on round, length and position, so a reused block holding
    // old texts fails.
    for (int round = 0; round < 3; ++round) {
        std::vector<SolverTermList> alive;
        // n runs to twice kLargest counted in KLPStr elements, so lengths pass beyond the largest
        // kept block size.
        for (std::size_t n = 0; n <= 2 * ListBlockCache::kLargest / sizeof(KLPStr); ++n) {
            SolverTermList list;
            for (std::size_t i = 0; i < n; ++i)
                list.emplace_back(std::to_wstring(i * 7 + n + round).c_str());
            // Every third list is copied into alive and held to the round's end, while the rest
            // are dropped at once.
            if (n % 3 == 0)
                alive.push_back(list);
            for (std::size_t i = 0; i < n; ++i)
                ASSERT_EQ(std::wstring(list[i].GetData()), std::to_wstring(i * 7 + n + round));
        }
        // Held lists are checked again after later lists have reused freed blocks. Here
        // list.size() stands for n in the expected text.
        for (const SolverTermList& list : alive)
            for (std::size_t i = 0; i < list.size(); ++i)
                ASSERT_EQ(std::wstring(list[i].GetData()), std::to_wstring(i * 7 + list.size() + round));
    }
}

} // namespace
} // namespace rv
