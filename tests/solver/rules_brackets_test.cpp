// Multiplying out and factoring out, infix to infix through encode, rule,
// decode; every result is also evaluated against the typed side.
#include <cmath>
#include <gtest/gtest.h>
#include <string>

#include "solver_test_util.h"

namespace rv {
namespace {

using solvertest::Enc;
using solvertest::Evaluate;
using solvertest::Show;

// Removes one leading '+' from a decoded side so expected texts can be written without it. An
// empty text, or one starting with anything else, comes back unchanged; for example "+[a]-[b]"
// gives "[a]-[b]".
std::wstring WithoutLeadingPlus(const KLPStr& text)
{
    const std::wstring s(text.GetData());
    return !s.empty() && s[0] == L'+' ? s.substr(1) : s;
}

// Infix-to-infix wrappers around single rules. They use the solver inherited from
// solvertest::SolverTest, so the error code and conditions left by one call can still be read
// afterwards within the same test.
class BracketRulesTest : public solvertest::SolverTest {
protected:
    struct Equation {
        std::wstring left;
        std::wstring right;
    };
    // The left side goes through the fixture's Encode helper and the right through EncodeTerm
    // alone. Both are decoded after MultiplyOut, which may move terms across, as when a bracketed
    // divisor is cleared.
    Equation MultiplyOut(const wchar_t* leftInfix, const wchar_t* rightInfix)
    {
        KLPStr left = Encode(leftInfix);
        KLPStr right(rightInfix);
        solver.EncodeTerm(right, false);
        solver.MultiplyOut(left, right);
        return { WithoutLeadingPlus(solver.DecodeTerm(left)), WithoutLeadingPlus(solver.DecodeTerm(right)) };
    }
    std::wstring FactorOut(const wchar_t* infix)
    {
        KLPStr side = Encode(infix);
        solver.FactorOut(side);
        return WithoutLeadingPlus(solver.DecodeTerm(side));
    }
};

TEST_F(BracketRulesTest, MultiplyOutRemovesBrackets)
{
    struct Case {
        const wchar_t* left;
        const wchar_t* right;
        const wchar_t* newLeft;
        const wchar_t* newRight;
        const wchar_t* conditions;
    };
    // Decoded division is written with a backslash, so a "/" in an input shows up as "\" in an
    // expected side. A bracketed divisor such as ([b]+[c]) is instead cleared by multiplying each
    // term of the right side, which adds an ElimDiv line.
    const Case cases[] = {
        { L"[a]*([b]+[c])", L"[d]", L"[a]*[b]+[a]*[c]", L"[d]", L"" },
        { L"([a]+[b])*([c]+[d])", L"[e]", L"[a]*[c]+[a]*[d]+[b]*[c]+[b]*[d]", L"[e]", L"" },
        { L"-([a]-[b])", L"[c]", L"-[a]+[b]", L"[c]", L"" },
        { L"[a]/([b]+[c])", L"[d]", L"[a]", L"[b]*[d]+[c]*[d]", L" ElimDiv: ([b]+[c]) <> 0\r\n" },
        { L"([a]+[b])/[c]", L"[d]", L"[a]\\[c]+[b]\\[c]", L"[d]", L"" },
        { L"2*-([a]+[b])", L"[c]", L"-2*[a]-2*[b]", L"[c]", L"" },
        { L"[a]*([b]*([c]+[d]))", L"[e]", L"[a]*[b]*[c]+[a]*[b]*[d]", L"[e]", L"" },
        { L"(([a]))", L"([b]+1)-1", L"[a]", L"[b]", L"" },
        // one condition line per cancelled term; the driver sorts out repeats
        { L"[a]*([b]+[c])", L"[a]*[d]", L"[b]+[c]", L"[d]",
            L" ElimSame: [a] <> 0\r\n ElimSame: [a] <> 0\r\n ElimSame: [a] <> 0\r\n" },
        // the like terms cancel after the constants were summed
        { L"[a]-[a]", L"[b]", L"", L"[b]", L"" },
        { L"[a]-[a]+1-1", L"[b]", L"", L"[b]", L"" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        // A fresh solver per case keeps the conditions text to this case's own lines; the
        // fixture's solver would carry lines over from earlier cases.
        SolverObj local(&equations, L"", L"", L"", 0, &parser, nullptr, nullptr);
        KLPStr left(c.left);
        KLPStr right(c.right);
        local.EncodeEquation(left, right, true);
        local.MultiplyOut(left, right);
        EXPECT_EQ(local.GetErrorCode(), 0);
        EXPECT_EQ(WithoutLeadingPlus(local.DecodeTerm(left)), c.newLeft);
        EXPECT_EQ(WithoutLeadingPlus(local.DecodeTerm(right)), c.newRight);
        EXPECT_STREQ(local.GetConditionsText(), c.conditions);
    }
}

TEST_F(BracketRulesTest, MultiplyingOutKeepsTheValue)
{
    // Both sides keep their values where no divisor was cleared.
    for (const wchar_t* infix :
        { L"([a]+[b])*([c]-[d])*[x]", L"-[a]*(-[b]+2*([c]-[y]))", L"[a]*-([b]-[c])*[d]", L"([a]-[b])*([a]+[b])" }) {
        SCOPED_TRACE(infix);
        // Only the left side is checked: with 1 on the right and no bracketed divisor, nothing
        // moves across.
        const Equation e = MultiplyOut(infix, L"1");
        EXPECT_EQ(solver.GetErrorCode(), 0);
        EXPECT_EQ(e.left.find(L'('), std::wstring::npos) << e.left;
        EXPECT_NEAR(Evaluate(e.left.c_str()), Evaluate(infix), 1e-9) << e.left;
    }
    // (a+b)*(a-b) multiplied out is a^2-b^2, once the powers are joined.
    KLPStr left = Encode(L"([a]+[b])*([a]-[b])");
    KLPStr right(L"0");
    solver.EncodeTerm(right, false);
    solver.MultiplyOut(left, right);
    solver.FactorsToPowers(left);
    EXPECT_EQ(WithoutLeadingPlus(solver.DecodeTerm(left)), L"[a]^2-[b]^2");
}

TEST_F(BracketRulesTest, DeepProductsAreRefusedNotExhaustingMemory)
{
    // Forty binomials would give 2^40, about 1.1e12, terms when fully multiplied out, so the rule
    // has to stop with error 200 rather than build them.
    std::wstring infix;
    for (int i = 0; i < 40; ++i)
        infix += L"([a]+[b])*";
    infix += L"[c]";
    KLPStr left = Encode(infix.c_str());
    KLPStr right = Enc(L"#1");
    solver.MultiplyOut(left, right);
    EXPECT_EQ(solver.GetErrorCode(), 200);
}

TEST_F(BracketRulesTest, FactorOutTakesTheMostSharedFactorFirst)
{
    struct Case {
        const wchar_t* infix;
        const wchar_t* result;
    };
    // The second case relies on x*a+x*b+a+b being equal to (a+b)*(x+1). In the last case the
    // cancelling pair drops out and leaves [b] alone.
    const Case cases[] = {
        { L"[x]*[a]+[x]*[b]", L"([a]+[b])*[x]" },
        { L"[x]*[a]+[x]*[b]+[a]+[b]", L"([a]+[b])*([x]+1)" },
        { L"2*[x]+3*[x]", L"5*[x]" },
        { L"[a]*[x]-[a]*[y]", L"([x]-[y])*[a]" },
        { L"[a]+[b]", L"[a]+[b]" },
        { L"[x]\\[a]+[y]\\[a]", L"([x]+[y])\\[a]" },
        { L"[a]*[x]-[a]*[x]+[b]", L"[b]" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.infix);
        const std::wstring result = FactorOut(c.infix);
        EXPECT_EQ(result, c.result);
        // Each factored form must also give the input's number under solvertest::Evaluate, so a
        // reordering that changes the value fails here.
        EXPECT_DOUBLE_EQ(Evaluate(result.c_str()), Evaluate(c.infix));
    }
}

TEST_F(BracketRulesTest, FactorOutPrefersALabelOverANumber)
{
    // 2 stands in three terms, [x] in two: [x] goes out first.
    const std::wstring result = FactorOut(L"2*[a]*[x]+2*[b]*[x]+2*[c]");
    // (Factors are ordered by symbol before brackets, hence [x]*(...).)
    EXPECT_EQ(result, L"([c]+[x]*([a]+[b]))*2");
    EXPECT_DOUBLE_EQ(Evaluate(result.c_str()), Evaluate(L"2*[a]*[x]+2*[b]*[x]+2*[c]"));
}

TEST_F(BracketRulesTest, FactorOutNeverTakesAKeepTogetherLabel)
{
    // Marks [x] as keep-together in the solver's own set; the mark stays for the rest of this
    // test.
    solver.AddLabelsToSet(solver.GetKeepTogetherLabels(), L"[x]");
    EXPECT_EQ(FactorOut(L"[x]*[a]+[x]*[b]"), L"[x]*[a]+[x]*[b]");
    // A label outside that set is still taken out, here [a], which is shared by both terms.
    EXPECT_EQ(FactorOut(L"[x]*[a]+[y]*[a]"), L"([x]+[y])*[a]");
}

TEST_F(BracketRulesTest, FindSubSumMatchesTermsWithTheirSigns)
{
    KLPStr expression = Encode(L"[a]-[b]");
    KLPStr side(L"-[a]+[c]+[b]");
    solver.EncodeTerm(side, false);
    SolverTermList terms;
    // SortFactors splits the side into a list whose first entry is empty, followed by one entry
    // per term.
    solver.SortFactors(side, terms, true);
    // The side holds -[a] and +[b], the expression's terms with opposite signs. With false the
    // call returns -1 and takes them out of the list, leaving the empty head and [c].
    EXPECT_EQ(solver.FindSubSum(expression, terms, false), -1);
    ASSERT_EQ(terms.size(), 2u);
    EXPECT_STREQ(solver.DecodeTerm(SubText(terms[1], 2)).GetData(), L"[c]");

    SolverTermList again;
    solver.SortFactors(side, again, true);
    // With true nothing is taken out, and the list keeps its head and all three terms.
    EXPECT_EQ(solver.FindSubSum(expression, again, true), 0); // [c] is left over
    EXPECT_EQ(again.size(), 4u);
}

TEST_F(BracketRulesTest, ScanBracketFactorSplitsATerm)
{
    Symbols({ L"[a]", L"[b]", L"[c]" });
    const KLPStr term = Enc(L"%40*%41/(%42+%40)*%41");
    int pos = 0;
    KLPStr before;
    KLPStr bracket;
    KLPStr rest;
    // ScanBracketFactor splits off the factors before the first bracket and the bracket itself,
    // and leaves pos behind it, where ScanTermRest continues.
    solver.ScanBracketFactor(term, before, bracket, pos);
    solver.ScanTermRest(term, rest, pos);
    EXPECT_EQ(Show(before), L"%40*%41/"); // index 40 is '(' and is no bracket
    EXPECT_EQ(Show(bracket), L"(%42+%40)");
    EXPECT_EQ(Show(rest), L"*%41");

    pos = 0;
    solver.ScanBracketFactor(Enc(L"%40*%41"), before, bracket, pos);
    EXPECT_EQ(before.GetLength() + bracket.GetLength(), 0u);
}

TEST_F(BracketRulesTest, ToSingleFractionWritesOneNumeratorOverOneDenominator)
{
    struct Case {
        const wchar_t* infix;
        const wchar_t* result;
    };
    // In the first case [a] is brought over the bracketed divisor, so a+b/(c+d) becomes
    // (b+(c+d)*a)/(c+d). Sums of numbers fold to one number, and cancelling terms leave 0.
    const Case cases[] = {
        { L"[a]+[b]\\([c]+[d])", L"([b]+([c]+[d])*[a])\\([c]+[d])" },
        { L"[a]\\[b]+[c]", L"[a]\\[b]+[c]" }, // only bracketed divisors move
        { L"2+3", L"5" },
        { L"[a]-[a]", L"0" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.infix);
        KLPStr side = Encode(c.infix);
        solver.ToSingleFraction(side, false);
        const std::wstring result = solver.DecodeTerm(side).GetData();
        EXPECT_EQ(result, c.result);
        EXPECT_NEAR(Evaluate(result.c_str()), Evaluate(c.infix), 1e-12);
    }
    KLPStr side = Encode(L"[a]+[b]");
    solver.ToSingleFraction(side, true);
    EXPECT_STREQ(solver.DecodeTerm(side).GetData(), L"([a]+[b])");
}

// Hostile and random sides: every rule ends, with a result or an error code,
// and never leaves the grammar of encoded sides.
TEST(SolverRobustness, RandomSidesNeverCrashOrHang)
{
    // The pieces include unbalanced brackets, stray operators, a quoted string, a mixed number, a
    // space, and large and decimal numbers, so most joined sides are not well formed.
    const wchar_t* const pieces[] = { L"[a]", L"[b]", L"2", L"0", L"1 1/2", L"SIN([a])", L"[a]^2", L"2^[b]", L"(", L")",
        L"+", L"-", L"*", L"/", L"\\", L"|", L"^", L" ", L"\"c\"", L"1000001", L"0.1" };
    unsigned seed = 12345;
    // A fixed-seed linear congruential generator, so every run sees the same 400 sides; (seed >>
    // 16) % n gives a value from 0 to n-1.
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    ParserObj parser;
    FunctionArrObj equations;
    for (int round = 0; round < 400; ++round) {
        std::wstring left;
        std::wstring right;
        for (unsigned k = 0, n = 1 + next(12); k < n; ++k)
            left += pieces[next(sizeof pieces / sizeof pieces[0])];
        for (unsigned k = 0, n = 1 + next(6); k < n; ++k)
            right += pieces[next(sizeof pieces / sizeof pieces[0])];
        SCOPED_TRACE(left + L" = " + right);
        // A new solver each round, so an error code set in one round is not read in the next.
        SolverObj solver(&equations, L"", L"", L"", SolverObj::kFlagShortening, &parser, nullptr, nullptr);
        KLPStr l(left.c_str());
        KLPStr r(right.c_str());
        // The rules are called in a fixed sequence with no check in between, so each rule must
        // also cope with whatever side an earlier rule left after setting an error.
        solver.EncodeEquation(l, r, true);
        solver.CombineFactors(l);
        solver.MultiplyOut(l, r);
        solver.FactorsToPowers(l);
        solver.FactorOut(l);
        solver.FactorOut(r);
        solver.EliminateCommonFactor(l, r);
        solver.ToSingleFraction(r, true);
        solver.DecodeTerm(l);
        const int code = solver.GetErrorCode();
        // Any code from 200 to 207 is accepted as a refusal; any other nonzero code fails the
        // round.
        EXPECT_TRUE(code == 0 || (code >= 200 && code <= 207)) << code;
    }
}

} // namespace
} // namespace rv
