// Encoding infix sides into atom strings and decoding them back, and the
// promise that a side means the same to the evaluator before and after.
#include <cmath>
#include <gtest/gtest.h>
#include <string>

#include "solver_test_util.h"

namespace rv {
namespace {

using solvertest::Enc;
using solvertest::Evaluate;
using solvertest::Show;

// Each test gets a fresh solver that keeps its step log; the helpers Encode and Symbols pad the
// symbol list so that the first new symbol gets index 40.
class SolverCodeTest : public solvertest::SolverTest { };

TEST_F(SolverCodeTest, ResetMakesOneTheFirstSymbol)
{
    KLPStr side(L"1+[x]");
    // Passing true resets the symbol list first: index 0 stays empty and index 1 holds the number
    // 1, so [x] comes next at index 2.
    solver.EncodeTerm(side, true);
    EXPECT_EQ(solver.GetErrorCode(), 0);
    EXPECT_EQ(Show(side), L"#1+%2");
    EXPECT_EQ(solver.GetLastSymbol(), 2);
    EXPECT_STREQ(solver.GetSymbol(0).GetData(), L"");
    EXPECT_STREQ(solver.GetSymbol(1).GetData(), L"1");
    EXPECT_STREQ(solver.GetSymbol(2).GetData(), L"[x]");

    KLPStr left(L"[x]*2");
    KLPStr right(L"[y]-[x]");
    // The second reset again puts the number 1 at index 1 although neither side holds it, so [x]
    // is 2 again, the number 2 gets 3 and [y] gets 4; both sides share one list.
    solver.EncodeEquation(left, right, true);
    EXPECT_EQ(Show(left), L"%2*#3");
    EXPECT_EQ(Show(right), L"%4-%2");
}

TEST_F(SolverCodeTest, EncodingTurnsOperandsIntoAtoms)
{
    struct Case {
        const wchar_t* infix;
        const wchar_t* encoded; // over a list padded to 40
        std::vector<const wchar_t*> symbols; // from index 40 on
    };
    // Each symbol list runs in order of first appearance from index 40. A function call, a label
    // with arguments and a power each become one atom holding their whole text, with blanks
    // dropped. Signs, brackets and operators stay characters, and ^(1) vanishes.
    const Case cases[] = {
        { L"[a]*-[b]", L"%40*-%41", { L"[a]", L"[b]" } },
        { L"[a] \"comment\" + [b]", L"%40+%41", { L"[a]", L"[b]" } },
        { L"[a]\\[b]-1", L"%40/%41-#1", { L"[a]", L"[b]" } },
        { L"SIN ( [x] )*SIN([x])", L"=40*=40", { L"SIN([x])" } },
        { L"[f](2)+[f]", L"%40+%41", { L"[f](2)", L"[f]" } },
        { L"-([a]+2.5)*[x]^2", L"-(%40+#41)*^42", { L"[a]", L"2.5", L"[x]^2" } },
        { L"1 2/3*[a]", L"#40*%41", { L"1 2/3", L"[a]" } },
        { L"(([a]))", L"((%40))", { L"[a]" } },
        { L"[x]^(1)", L"%40", { L"[x]" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.infix);
        const KLPStr side = Encode(c.infix);
        EXPECT_EQ(solver.GetErrorCode(), 0);
        EXPECT_EQ(Show(side), c.encoded);
        for (std::size_t i = 0; i < c.symbols.size(); ++i)
            EXPECT_STREQ(solver.GetSymbol(static_cast<int>(40 + i)).GetData(), c.symbols[i]);
        // GetErrorCode returns a writable reference; clearing it keeps one case's failure from
        // showing in the later cases.
        solver.GetErrorCode() = 0;
    }
}

TEST_F(SolverCodeTest, MalformedSidesAreRefusedWithTheirCodes)
{
    struct Case {
        const wchar_t* infix;
        int code;
    };
    // As these cases show, a surplus closing bracket gives 202, every other refused side gives
    // 201, and a trailing operator as in [a]+ gives no error.
    const Case cases[] = {
        { L"[a]*/[b]", 201 },
        { L"[a]+-[b]", 201 },
        { L"(*[a])", 201 },
        { L"[a])", 202 },
        { L"[x]^([y]^2)", 201 }, // an exponent must not hold a power
        { L"[x]^2^3", 201 }, // [x]^(2^3) after the rewrite, so the same
        { L"qq+[a]", 201 },
        { L"([a]+[b]", 201 }, // the scanner finds no bracket operand
        { L"[a][b]", 201 }, // two operands without an operator
        { L"[a]&[b]", 201 },
        { L"[a]+", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.infix);
        KLPStr debugLog;
        // Each case gets its own solver, writing a debug log and no step log, so no error code or
        // log text carries over between cases.
        SolverObj local(&equations, L"", L"", L"", 0, &parser, &debugLog, nullptr);
        KLPStr side(c.infix);
        local.EncodeTerm(side, true);
        EXPECT_EQ(local.GetErrorCode(), c.code);
        if (c.code == 201) { // the side is logged like a tag
            EXPECT_NE(std::wstring(debugLog.GetData()).find(L" ABS"), std::wstring::npos);
        }
    }
}

TEST_F(SolverCodeTest, DecodeOfEncodeGivesTheInfixBack)
{
    struct Case {
        const wchar_t* infix;
        const wchar_t* decoded;
    };
    // Decoding writes '/' as '\', a mixed number as a bracketed fraction and a parallel connection
    // in full. It folds constant powers, so 2^([x]+3) becomes 8 times 2^[x]. A sign behind '*'
    // under a power gets its own bracket.
    const Case cases[] = {
        { L"[a]+[b]*[c]", L"[a]+[b]*[c]" },
        { L"([a]+[b])\\[c]", L"([a]+[b])\\[c]" },
        { L"[a]/[b]", L"[a]\\[b]" },
        { L"[x]^2*SIN([x])", L"[x]^2*SIN([x])" },
        { L"1 2/3*[a]", L"(5\\3)*[a]" },
        { L"-[a]*(-[b]+2)\"note\"", L"-[a]*(-[b]+2)" },
        { L"([a]+[b])^2", L"([a]+[b])^2" },
        { L"[a] * - [b]", L"[a]*-[b]" },
        { L"[a]*-[b]^2", L"[a]*(-[b])^2" },
        { L"[a]/-[b]^2", L"[a]\\(-[b])^2" },
        { L"[a]*+[b]^2", L"[a]*[b]^2" },
        { L"[a]|[b]", L"([a]*[b])\\([a]+[b])" },
        { L"([a]*[b])^2", L"([a]^2*[b]^2)" },
        { L"2^([x]+3)", L"(8*2^[x])" },
        { L"2^(3)", L"8" },
        { L"(-2)^2*[a]", L"4*[a]" },
        { L"[x]^(2*[a])", L"[x]^(2*[a])" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.infix);
        const KLPStr side = Encode(c.infix);
        EXPECT_EQ(solver.GetErrorCode(), 0);
        EXPECT_STREQ(solver.DecodeTerm(side).GetData(), c.decoded);
        solver.GetErrorCode() = 0;
    }
}

TEST_F(SolverCodeTest, RewritesWhileEncodingAreLogged)
{
    const struct {
        const wchar_t* infix;
        const wchar_t* line;
    } cases[] = {
        { L"[a]||[b]", L"Resolved parallel connection (A|B -> (A*B)/(A+B))\r\n" },
        { L"([a]*[b])^2", L"Exponents multiplied (Base^Exp1^Exp2 -> Base^(Exp1*Exp2))\r\n" },
        { L"2^([x]+3)", L"Constant extracted from exponent (Base^(Exp+Const) -> Base^Const*Base^Exp)\r\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.infix);
        // The log is cleared for each case, so the expected line must be the only one that
        // encoding writes.
        stepLog = L"";
        Encode(c.infix);
        EXPECT_STREQ(stepLog.GetData(), c.line);
    }
}

TEST_F(SolverCodeTest, ExponentConstantBecomesAFactor)
{
    KLPStr side = Encode(L"2^([x]+3)");
    // A bracket holding the number 8, '*' and one power atom 2^[x].
    ASSERT_EQ(side.GetLength(), 7u);
    EXPECT_EQ(side[0], L'(');
    EXPECT_EQ(side[1], kAtomNumber);
    EXPECT_STREQ(solver.GetSymbol(side[2]).GetData(), L"8");
    EXPECT_EQ(side[3], L'*');
    EXPECT_EQ(side[4], kAtomPower);
    EXPECT_STREQ(solver.GetSymbol(side[5]).GetData(), L"2^[x]");
    EXPECT_EQ(side[6], L')');
    // The nested encodings of base and exponent leave no symbols behind.
    EXPECT_EQ(solver.GetLastSymbol(), 41);

    // Encode pads the list afresh. With a number base and a number exponent, the whole power folds
    // to the single number atom 8.
    side = Encode(L"2^3");
    ASSERT_EQ(side.GetLength(), 2u);
    EXPECT_EQ(side[0], kAtomNumber);
    EXPECT_STREQ(solver.GetSymbol(side[1]).GetData(), L"8");
}

TEST_F(SolverCodeTest, ExponentStepLeavesOtherPowersAlone)
{
    // A base that is no single number keeps its exponent whole.
    struct Case {
        const wchar_t* infix;
        const wchar_t* decoded;
    };
    const Case cases[] = {
        { L"(2+[a])^([x]+3)", L"(2+[a])^([x]+3)" },
        { L"[a]^([x]+3)", L"[a]^([x]+3)" },
        { L"1^3", L"1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.infix);
        const KLPStr side = Encode(c.infix);
        EXPECT_EQ(solver.GetErrorCode(), 0);
        const std::wstring decoded = solver.DecodeTerm(side).GetData();
        // The sides are compared by value rather than by text, so any rewrite that keeps the
        // meaning passes; 1^3 decodes to 1.
        EXPECT_EQ(Evaluate(decoded.c_str()), Evaluate(c.infix)) << decoded;
        solver.GetErrorCode() = 0;
    }
}

// A side must mean to the evaluator after encoding and decoding what it meant
// before: powers group from the right, a sign behind '*' belongs to the
// factor, computed constants keep their digits.
TEST_F(SolverCodeTest, DecodedSidesEvaluateAsTheTypedOnes)
{
    // Under the rule above, 3*-2^2 means 3*(-2)^2 = 12. The cases 2^(20) and 1000001+1 check that
    // folded constants keep every digit.
    const wchar_t* const cases[] = {
        L"[a]*-[b]^2",
        L"[a]/-[b]^2",
        L"3*-2^2",
        L"[a]*-([b]*[c])^2",
        L"[a]*-[b]|[c]",
        L"-[b]^2+[a]",
        L"2^([x]+3)",
        L"2^([x]-1)*[a]",
        L"2^-1*[a]",
        L"2^(20)+[a]",
        L"3^(0.5+[d])",
        L"([a]+[b])^2\\[c]",
        L"(([a]^2)^3)",
        L"[a]^2|[b]",
        L"(-[d])^2*[a]",
        L"1000001+1",
        L"1 2/3*[a]",
    };
    for (const wchar_t* infix : cases) {
        SCOPED_TRACE(infix);
        const KLPStr side = Encode(infix);
        ASSERT_EQ(solver.GetErrorCode(), 0);
        const KLPStr decoded = solver.DecodeTerm(side);
        const double expected = Evaluate(infix);
        // A case that the fixed label values cannot evaluate would make the comparison
        // meaningless, so it stops the test here.
        ASSERT_FALSE(std::isnan(expected));
        EXPECT_DOUBLE_EQ(Evaluate(decoded.GetData()), expected) << std::wstring(decoded.GetData());
    }
}

TEST_F(SolverCodeTest, DecodingWritesDivisionWithTheFractionStroke)
{
    // These calls give [a] index 40, [b] 41, the mixed number 1 1/2 index 42 and 2 index 43,
    // matching the Enc notation below.
    Symbols({ L"[a]", L"[b]", L"1 1/2", L"2" });
    EXPECT_STREQ(solver.DecodeTerm(Enc(L"%40/%41")).GetData(), L"[a]\\[b]");
    // The mixed number comes back as the fraction (3\2) in brackets, so the leading minus applies
    // to all of it.
    EXPECT_STREQ(solver.DecodeTerm(Enc(L"-#42*%40")).GetData(), L"-(3\\2)*[a]");
    EXPECT_STREQ(solver.DecodeTerm(Enc(L"(#43+%40)/%41")).GetData(), L"(2+[a])\\[b]");
}

} // namespace
} // namespace rv
