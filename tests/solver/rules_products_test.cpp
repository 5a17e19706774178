// Rules on products: cancelling, folding numbers, joining powers, multiplying
// and dividing sides, clearing divisors, cancelling common factors.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "solver_test_util.h"

namespace rv {
namespace {

using solvertest::Enc;
using solvertest::Evaluate;
using solvertest::Show;

// Adds left and right sides on top of the SolverTest fixture; each EncodePair call overwrites
// both.
class ProductRulesTest : public solvertest::SolverTest {
protected:
    // Both sides encoded over one padded symbol list.
    void EncodePair(const wchar_t* leftInfix, const wchar_t* rightInfix)
    {
        left = Encode(leftInfix);
        right = KLPStr(rightInfix);
        solver.EncodeTerm(right, false);
    }
    std::wstring Decoded(const KLPStr& side) { return solver.DecodeTerm(side).GetData(); }

    KLPStr left;
    KLPStr right;
};

TEST_F(ProductRulesTest, CombineFactorsSimplifiesEveryProduct)
{
    struct Case {
        const wchar_t* infix;
        const wchar_t* result;
        const wchar_t* conditions;
        const wchar_t* stepLog;
    };
    // Numbers fold by value: 2*3/4 is 6/4, written 3\2. A factor that divides itself leaves 1 and
    // adds an ElimSame line, except a number, which needs none.
    const Case cases[] = {
        { L"[x]*[y]/[x]", L"[y]", L" ElimSame: [x] <> 0\r\n", L"" },
        { L"[x]/[x]", L"1", L" ElimSame: [x] <> 0\r\n", L"" },
        { L"[x]*[x]/[x]", L"[x]", L" ElimSame: [x] <> 0\r\n", L"" },
        { L"1*[x]", L"[x]", L"", L"" },
        { L"[x]*1", L"[x]", L"", L"" },
        { L"2*3", L"6", L"", L"" },
        { L"2*3/4*[a]", L"3\\2*[a]", L"", L"" },
        { L"2\\4", L"1\\2", L"", L"" },
        { L"2/2*[a]", L"[a]", L"", L"" }, // numbers cancel without a condition
        { L"[a]+0*2*[b]", L"[a]", L"", L"" },
        { L"2*[a]-[b]/[b]*[c]", L"2*[a]-[c]", L" ElimSame: [b] <> 0\r\n", L"" },
        { L"([a]+[b])/([a]+[b])*[c]", L"[c]", L" ElimSame: ([a]+[b]) <> 0\r\n", L"" },
        { L"[x]*[x]^2", L"[x]^3", L"",
            L"Combined two exponential expressions with same base (Base^Exp1*Base^Exp2 -> Base^(Exp1+Exp2))\r\n" },
        { L"[x]^2/[x]", L"[x]^1", L"",
            L"Combined two exponential expressions with same base (Base^Exp1*Base^Exp2 -> Base^(Exp1+Exp2))\r\n" },
        { L"[x]^[a]/[x]^[b]", L"[x]^([a]-[b])", L"",
            L"Combined two exponential expressions with same base (Base^Exp1*Base^Exp2 -> Base^(Exp1+Exp2))\r\n" },
        { L"[x]^2*[y]^2", L"([x]*[y])^2", L"",
            L"Combined two exponential expressions with same exponent (Base1^Exp*Base2^Exp -> (Base1*Base2)^Exp)\r\n" },
        { L"[x]^2/[y]^2", L"([x]\\[y])^2", L"",
            L"Combined two exponential expressions with same exponent (Base1^Exp*Base2^Exp -> (Base1*Base2)^Exp)\r\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.infix);
        // The fixture's solver is shared across cases, so the error code and step log are cleared
        // here. The conditions text is not cleared, and only its new tail is compared below.
        solver.GetErrorCode() = 0;
        stepLog = L"";
        KLPStr side = Encode(c.infix);
        KLPStr conditionsBefore(solver.GetConditionsText());
        solver.CombineFactors(side);
        EXPECT_EQ(solver.GetErrorCode(), 0);
        const std::wstring result = Decoded(side);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(std::wstring(solver.GetConditionsText()).substr(conditionsBefore.GetLength()), c.conditions);
        EXPECT_STREQ(stepLog.GetData(), c.stepLog);
        // Each result must also evaluate to the input's value, which catches a fold that changes
        // the number.
        EXPECT_DOUBLE_EQ(Evaluate(result.c_str()), Evaluate(c.infix));
    }
}

TEST_F(ProductRulesTest, ZeroDivisorsStopFoldingWith207)
{
    // Each input holds a division by zero: in a bare quotient, in a product, and in a term beside
    // a label.
    for (const wchar_t* infix : { L"0/0", L"3/0*[a]", L"[a]+2/0" }) {
        SCOPED_TRACE(infix);
        solver.GetErrorCode() = 0;
        KLPStr side = Encode(infix);
        solver.CombineFactors(side);
        EXPECT_EQ(solver.GetErrorCode(), 207);
    }
    // The term with the zero is gone before the error is seen: 0/0 never
    // becomes 1/1.
    solver.GetErrorCode() = 0;
    KLPStr side = Encode(L"0/0");
    const KLPStr before = side;
    solver.CombineFactors(side);
    EXPECT_EQ(side, before); // the side is left as it was, with the error set
}

TEST_F(ProductRulesTest, MultiplyTermsMultipliesEveryTerm)
{
    struct Case {
        const wchar_t* side;
        wchar_t op;
        const wchar_t* expression;
        const wchar_t* result;
    };
    // A lone "-" with '*' negates every term, and dividing by 2\[c] cancels [c] and leaves [a]\2.
    // Results keep their leading '+' because no helper strips it here.
    const Case cases[] = {
        { L"[a]-[b]", L'*', L"-", L"-[a]+[b]" },
        { L"[a]+[b]", L'/', L"-[c]", L"-[a]\\[c]-[b]\\[c]" },
        { L"[a]+[b]", L'*', L"[c]+[d]", L"+[a]*[c]+[b]*[c]+[a]*[d]+[b]*[d]" },
        { L"[a]+[b]", L'/', L"[c]+[d]", L"+[a]\\([c]+[d])+[b]\\([c]+[d])" },
        { L"[a]*[c]", L'/', L"[c]", L"+[a]" },
        { L"[a]\\[c]", L'/', L"2\\[c]", L"+[a]\\2" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        left = Encode(c.side);
        KLPStr expression(c.expression);
        // The lone "-" is passed as written; every other expression is encoded first.
        if (!(expression == L"-"))
            solver.EncodeTerm(expression, false);
        solver.MultiplyTerms(left, c.op, expression);
        EXPECT_EQ(Decoded(left), c.result);
    }
}

TEST_F(ProductRulesTest, ClearDivisorMultipliesBothSides)
{
    EncodePair(L"[a]/[c]", L"[b]");
    KLPStr divisor;
    // FindDivisor returns the first divisor together with its '/' operator, as the check on "/%43"
    // below shows.
    solver.FindDivisor(left, divisor);
    divisor = SubText(divisor, 1); // [c] without its operator
    EXPECT_TRUE(solver.ClearDivisor(left, right, divisor));
    EXPECT_EQ(Decoded(left), L"[a]");
    EXPECT_EQ(Decoded(right), L"[b]*[c]");
    EXPECT_STREQ(solver.GetConditionsText(), L" ElimDiv: [c] <> 0\r\n");

    EncodePair(L"[a]", L"[b]");
    // An empty divisor makes ClearDivisor return false and leave the side alone.
    EXPECT_FALSE(solver.ClearDivisor(left, right, KLPStr()));
    EXPECT_EQ(Decoded(left), L"[a]");

    KLPStr factor;
    // The divisor is found in the second term; here [d] is the symbol at index 43.
    solver.FindDivisor(Encode(L"[a]*[b]+[c]/[d]*[e]"), factor);
    EXPECT_EQ(Show(factor), L"/%43");
    solver.FindDivisor(Encode(L"[a]*[b]"), factor);
    EXPECT_EQ(factor.GetLength(), 0u);
}

TEST_F(ProductRulesTest, CommonFactorsOfBothSides)
{
    EncodePair(L"2*[x]*[y]-[y]*[x]*2", L"2*[y]*[z]*[x]");
    // The list starts with one leading entry, so the three factors shared by every term of both
    // sides (2, [y] and [x]) give a size of 4. Each factor entry carries one operator character
    // first.
    SolverTermList common = solver.CommonFactors(left, right);
    ASSERT_EQ(common.size(), 4u);
    EXPECT_EQ(Decoded(SubText(common[1], 1)), L"2");
    EXPECT_EQ(Decoded(SubText(common[2], 1)), L"[y]");
    EXPECT_EQ(Decoded(SubText(common[3], 1)), L"[x]");

    EncodePair(L"", L"[a]");
    // With an empty left side, the list holds only the leading entry.
    EXPECT_EQ(solver.CommonFactors(left, right).size(), 1u);
}

// Dividing both sides by the common number 2 adds no condition. [x]+1 against [y] shares nothing
// and is left as it was, without added signs.
TEST_F(ProductRulesTest, CancelCommonFactorsDividesBothSides)
{
    struct Case {
        const wchar_t* left;
        const wchar_t* right;
        const wchar_t* newLeft;
        const wchar_t* newRight;
        const wchar_t* conditions;
    };
    // MultiplyTerms writes every sign; each cancelled term leaves its line.
    const Case cases[] = {
        { L"2*[x]", L"2*[y]", L"+[x]", L"+[y]", L"" },
        { L"[a]*[x]+[a]*[b]", L"[a]*[y]", L"+[x]+[b]", L"+[y]",
            L" ElimSame: [a] <> 0\r\n ElimSame: [a] <> 0\r\n ElimSame: [a] <> 0\r\n" },
        { L"[x]\\[a]", L"[y]\\[a]", L"+[x]", L"+[y]", L" ElimSame: [a] <> 0\r\n ElimSame: [a] <> 0\r\n" },
        { L"[x]", L"[y]*[x]", L"+1", L"+[y]", L" ElimSame: [x] <> 0\r\n ElimSame: [x] <> 0\r\n" },
        { L"[x]+1", L"[y]", L"[x]+1", L"[y]", L"" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        // A fresh solver per case, so the conditions text compared below holds only this case's
        // lines.
        SolverObj local(&equations, L"", L"", L"", 0, &parser, nullptr, nullptr);
        left = KLPStr(c.left);
        right = KLPStr(c.right);
        local.EncodeEquation(left, right, true);
        local.CancelCommonFactors(left, right);
        EXPECT_STREQ(local.DecodeTerm(left).GetData(), c.newLeft);
        EXPECT_STREQ(local.DecodeTerm(right).GetData(), c.newRight);
        EXPECT_STREQ(local.GetConditionsText(), c.conditions);
    }
}

} // namespace
} // namespace rv
