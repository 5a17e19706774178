// Isolating a label: linear coefficients, divisors, powers of two, quadratics
// with their second root as an equation of its own, extracted constants.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "solver_test_util.h"

namespace rv {
namespace {

// Each test gets its own solver. It searches [x], keeps its step log in stepLog, and appends extra
// equations, such as second roots and auxiliary labels, to equations.
class IsolateTest : public ::testing::Test {
protected:
    struct Outcome {
        std::wstring left;
        std::wstring right;
        // Set from the atom after the call: the helper reads an emptied atom as a label that could
        // not be isolated.
        bool isolated = false;
        int error = 0;
    };

    // Encodes left = right, isolates label and decodes.
    Outcome Isolate(
        const wchar_t* leftInfix, const wchar_t* rightInfix, const wchar_t* label = L"[x]", bool extract = false)
    {
        KLPStr left(leftInfix);
        KLPStr right(rightInfix);
        solver.EncodeEquation(left, right, true);
        // A label that occurs only inside a power is no symbol of its own.
        int index = 0;
        // FindOrAddSymbol yields the label's index, adding the label when encoding did not. The
        // atom built from that index is what IsolateLabel looks for.
        solver.FindOrAddSymbol(label, index);
        KLPStr atom;
        SolverTools::AppendAtom(atom, kAtomLabel, index);
        // Copies of the encoded sides, so a failed call can be checked to leave both untouched.
        const KLPStr encodedLeft = left;
        const KLPStr encodedRight = right;
        solver.IsolateLabel(left, right, atom, extract);
        Outcome out;
        out.error = solver.GetErrorCode();
        out.isolated = atom.GetLength() > 0;
        if (out.error != 0 || !out.isolated) {
            // A failure leaves both sides as they were.
            EXPECT_TRUE(left == encodedLeft);
            EXPECT_TRUE(right == encodedRight);
            return out;
        }
        out.left = solver.DecodeTerm(left).GetData();
        out.right = solver.DecodeTerm(right).GetData();
        return out;
    }

    // Lists the equations from index 1 through the last index as label=term, with " (used)" where
    // kValueValid is set.
    std::vector<std::wstring> Appended()
    {
        std::vector<std::wstring> lines;
        for (int i = 1; i <= equations.GetLastIndex(); ++i) {
            equations.SetCurrent(i);
            const CpxObj* entry = equations.GetCurrent();
            lines.push_back(std::wstring(entry->label.GetData()) + L"=" + entry->term.GetData()
                + ((entry->flags & CpxObj::kValueValid) != 0 ? L" (used)" : L""));
        }
        return lines;
    }

    ParserObj parser;
    KLPStr stepLog;
    FunctionArrObj equations;
    SolverObj solver { &equations, L"[x]", L"", L"", SolverObj::kFlagKeepStepLog, &parser, nullptr, &stepLog };
};

TEST_F(IsolateTest, LinearAndDivisorCases)
{
    struct Case {
        const wchar_t* left;
        const wchar_t* right;
        const wchar_t* value;
    };
    // The fifth case gathers [x]: x*a+b = x+c gives x*(a-1) = c-b, which is written as
    // ([b]-[c])\(-[a]+1). In the sixth case [x] stands alone on the right and the sides swap.
    const Case cases[] = {
        { L"[x]*[a]", L"[b]", L"[b]\\[a]" },
        { L"2*[x]", L"6", L"3" },
        { L"-[x]", L"[b]", L"-[b]" },
        { L"[a]\\[x]", L"[b]", L"[a]\\[b]" },
        { L"[x]*[a]+[b]", L"[x]+[c]", L"([b]-[c])\\(-[a]+1)" },
        { L"[b]", L"[x]", L"[b]" },
        { L"3*[x]", L"0", L"0" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.left, c.left + std::wcslen(c.left)));
        const Outcome out = Isolate(c.left, c.right);
        EXPECT_EQ(out.error, 0);
        ASSERT_TRUE(out.isolated);
        EXPECT_EQ(out.left, L"[x]");
        EXPECT_EQ(out.right, c.value);
        // Linear cases append no equation.
        EXPECT_TRUE(Appended().empty());
    }
}

TEST_F(IsolateTest, LabelAsDivisorAndMultiplierIsError205)
{
    // Here [x] both divides and multiplies, which IsolateLabel refuses with kErrSolverNoSquare.
    const Outcome out = Isolate(L"[a]\\[x]+[x]", L"[b]");
    EXPECT_EQ(out.error, kErrSolverNoSquare);
}

TEST_F(IsolateTest, NotIsolable)
{
    const wchar_t* const cases[][2] = {
        { L"[x]*[a]", L"[x]*[a]+1" }, // the label cancels out
        { L"[x]^3*[a]", L"[b]" }, // [x]^3 is an opaque factor
        { L"[x]^2*[x]^2+[x]^2", L"[b]" }, // two different powers
        { L"[a]\\[x]^2", L"[b]" }, // a power as a divisor
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c[0], c[0] + std::wcslen(c[0])));
        const Outcome out = Isolate(c[0], c[1]);
        EXPECT_EQ(out.error, 0);
        EXPECT_FALSE(out.isolated);
    }
}

TEST_F(IsolateTest, PowerOfAnotherLabelThanTheSearchedOneIsNotIsolated)
{
    // The solver searches [x]; isolating [y] from its square is refused without an error code.
    const Outcome out = Isolate(L"[y]^2", L"[a]", L"[y]");
    EXPECT_EQ(out.error, 0);
    EXPECT_FALSE(out.isolated);
}

TEST_F(IsolateTest, SquareGivesBothRoots)
{
    const Outcome out = Isolate(L"[x]^2", L"[a]");
    ASSERT_TRUE(out.isolated);
    EXPECT_EQ(out.right, L"[a]^(1\\2)");
    // The positive root stays on the right side. The negative one is appended as an equation of
    // its own, marked with kValueValid.
    EXPECT_EQ(Appended(), (std::vector<std::wstring> { L"[x]=-[a]^(1\\2) (used)" }));
    EXPECT_STREQ(stepLog.GetData(), L"Removed exponent by applying its inversion (Base^Exp^(1/Exp) -> Base)\r\n");
}

TEST_F(IsolateTest, RootOfAPowerKeepsItsBaseInBrackets)
{
    const Outcome out = Isolate(L"[x]^2", L"[a]^3");
    ASSERT_TRUE(out.isolated);
    // Evaluate takes [a] as 3 here, so the root is sqrt(27), about 5.196.
    EXPECT_EQ(out.right, L"([a]^3)^(1\\2)");
    EXPECT_EQ(Appended(), (std::vector<std::wstring> { L"[x]=-([a]^3)^(1\\2) (used)" }));
    EXPECT_DOUBLE_EQ(solvertest::Evaluate(out.right.c_str()), std::sqrt(27.0));
}

TEST_F(IsolateTest, QuadraticGivesFirstRootAndSecondAsEquation)
{
    const Outcome out = Isolate(L"[x]^2+[x]", L"2");
    ASSERT_TRUE(out.isolated);
    const std::vector<std::wstring> appended = Appended();
    ASSERT_EQ(appended.size(), 1u);
    // Cuts the 4 characters of "[x]=" and the 7 of " (used)" from the appended line, leaving only
    // the second root's term.
    const std::wstring second = appended[0].substr(4, appended[0].size() - 4 - 7);
    // The roots of x^2+x-2 are 1 and -2, in either order.
    const double first = solvertest::Evaluate(out.right.c_str());
    const double other = solvertest::Evaluate(second.c_str());
    EXPECT_DOUBLE_EQ(std::min(first, other), -2.0);
    EXPECT_DOUBLE_EQ(std::max(first, other), 1.0);
    EXPECT_STREQ(
        stepLog.GetData(), L"Solved square expression (A*x^2+B*x+C = 0 -> x1/2 = (-B+-sqrt(B^2-4*A*C)/(2*A))\r\n");
}

TEST_F(IsolateTest, QuadraticWithAPowerAsLinearCoefficient)
{
    // [a]^3 is the linear coefficient, and squaring it must not yield [a]^3^2.
    const Outcome out = Isolate(L"[x]^2+[x]*[a]^3", L"[b]");
    ASSERT_TRUE(out.isolated);
    EXPECT_EQ(out.right.find(L"[a]^3^2"), std::wstring::npos) << out.right;
    const std::vector<std::wstring> appended = Appended();
    ASSERT_EQ(appended.size(), 1u);
    const std::wstring second = appended[0].substr(4, appended[0].size() - 4 - 7);
    // With [a] = 3 and [b] = 2: x^2 + 27x - 2 = 0.
    for (const std::wstring& root : { out.right, second }) {
        const double x = solvertest::Evaluate(root.c_str());
        EXPECT_NEAR(x * x + 27.0 * x - 2.0, 0.0, 1e-9) << root;
    }
}

TEST_F(IsolateTest, ExtractedConstantGetsAnAuxiliaryLabel)
{
    // With [a] and [b] kept, the coefficient ([a]+[b]) counts as a known expression. Extracting
    // therefore replaces it with the auxiliary label [@x-0] and appends that label's definition.
    solver.GetKeptLabels().insert(L"[a]");
    solver.GetKeptLabels().insert(L"[b]");
    Outcome out = Isolate(L"[x]*([a]+[b])", L"[c]", L"[x]", true);
    ASSERT_TRUE(out.isolated);
    EXPECT_EQ(out.right, L"[c]\\[@x-0]");
    EXPECT_EQ(Appended(), (std::vector<std::wstring> { L"[@x-0]=([a]+[b]) (used)" }));
    // The counter goes on; without the option the coefficient stays.
    out = Isolate(L"[x]*([a]-[b])", L"[c]", L"[x]", true);
    EXPECT_EQ(out.right, L"[c]\\[@x-1]");
    out = Isolate(L"[x]*([a]+[b])", L"[c]", L"[x]", false);
    EXPECT_EQ(out.right, L"[c]\\([a]+[b])");
    // Only the two extracting calls appended equations; the third call kept its coefficient in
    // place.
    EXPECT_EQ(Appended().size(), 2u);
}

TEST_F(IsolateTest, KnownExpressions)
{
    solver.GetKeptLabels().insert(L"[a]");
    solver.GetKeptLabels().insert(L"[b]");
    // [x] is kept as well, so the "[a]+[x]" case is rejected for holding the searched label, not
    // for holding an unkept one.
    solver.GetKeptLabels().insert(L"[x]");
    struct Case {
        const wchar_t* infix;
        bool known;
    };
    const Case cases[] = {
        { L"[a]+[b]", true }, { L"2*[a]+SIN([b])", true }, { L"[a]+[c]", false }, // [c] is not kept
        { L"[a]+[x]", false }, // the searched label
        { L"[a]+[@x-0]", false }, // an auxiliary label
        { L"[a]", false }, // too short
        { L"[a]*([b])", false }, // a bracket of three characters or fewer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.infix, c.infix + std::wcslen(c.infix)));
        KLPStr side(c.infix);
        solver.EncodeTerm(side, true);
        EXPECT_EQ(solver.IsKnownExpression(side), c.known);
    }
}

} // namespace
} // namespace rv
