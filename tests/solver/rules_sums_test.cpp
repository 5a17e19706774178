// Rules that tidy a side term by term: signs, constants, factor order, like
// terms and repeated factors.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "solver_test_util.h"

namespace rv {
namespace {

using solvertest::Enc;
using solvertest::Evaluate;
using solvertest::Show;

class SumRulesTest : public solvertest::SolverTest {
protected:
    // [a]=40 '(', [b]=41 ')', [c]=42 '*', [d]=43 '+', 2=44 ',', [e]=45 '-',
    // 3=46 '.', 4=47 '/'.
    void Padded() { Symbols({ L"[a]", L"[b]", L"[c]", L"[d]", L"2", L"[e]", L"3", L"4" }); }

    // Runs one rule on a side given in encoded notation and returns it shown, so results compare
    // as encoded text.
    template <typename Rule> std::wstring Encoded(const wchar_t* notation, Rule rule)
    {
        KLPStr side = Enc(notation);
        rule(side);
        return Show(side);
    }
};

TEST_F(SumRulesTest, NormaliseSignsMovesFactorSignsIntoTheTerm)
{
    Padded();
    // A factor's sign moves into its term's sign. In the first case the two minuses cancel to +,
    // and a minus in front of a bracket moves out in front of the term.
    const wchar_t* const cases[][2] = {
        { L"-#44*-%40/+%41", L"+#44*%40/%41" },
        { L"%40*-%41+%42", L"-%40*%41+%42" },
        { L"%40*-(%41-%42)", L"-%40*(%41-%42)" },
        { L"%45-%43/-%47*-%41", L"%45-%43/%47*%41" },
        { L"%40", L"%40" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(Encoded(c[0], [&](KLPStr& s) { solver.NormaliseSigns(s); }), Show(Enc(c[1])));
    }
}

TEST_F(SumRulesTest, SumConstantsAddsTheConstantTermsAtTheEnd)
{
    struct Case {
        const wchar_t* infix;
        const wchar_t* result;
    };
    // Constants are summed into one term written last. A sum of zero leaves nothing, and fractions
    // add exactly, as in 1/2+1/3 = 5/6.
    const Case cases[] = {
        { L"2+[x]-5", L"+[x]-3" },
        { L"2-2", L"" },
        { L"1\\2+1\\3", L"+5\\6" },
        { L"[a]-1\\2-1\\2", L"[a]-1" },
        { L"1000001+1", L"+1000002" }, // no digits lost (type 3 alone writes 1M)
        { L"[x]*2+3", L"[x]*2+3" },
        { L"-3\\4", L"-3\\4" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.infix);
        EXPECT_EQ(Through(c.infix, [&](KLPStr& s) { solver.SumConstants(s); }), c.result);
        EXPECT_EQ(solver.GetErrorCode(), 0);
    }
    // A division by zero among the constants ends with error 207.
    Through(L"[x]+1\\0", [&](KLPStr& s) { solver.SumConstants(s); });
    EXPECT_EQ(solver.GetErrorCode(), 207);
}

TEST_F(SumRulesTest, SortFactorsOrdersBySymbolWithBracketsLast)
{
    Padded();
    struct Case {
        const wchar_t* side;
        bool keepOnes;
        std::vector<const wchar_t*> entries;
    };
    // Each entry is the term's sign followed by its factors, each with its operator, sorted by
    // symbol index with brackets last. Without keepOnes a factor #1 is dropped, and a lone #1
    // leaves only "+".
    const Case cases[] = {
        { L"%42*(%40+%41)*%40/%41", false, { L"+*%40/%41*%42*(%40+%41)" } },
        { L"-#1*%43+%47*%40", false, { L"-*%43", L"+*%40*%47" } },
        { L"-#1*%43+#47*%40", true, { L"-*#1*%43", L"+*%40*#47" } },
        { L"#1", false, { L"+" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        SolverTermList terms;
        solver.SortFactors(Enc(c.side), terms, c.keepOnes);
        ASSERT_EQ(terms.size(), c.entries.size() + 1);
        EXPECT_EQ(terms[0].GetLength(), 0u);
        for (std::size_t i = 0; i < c.entries.size(); ++i)
            EXPECT_EQ(Show(terms[i + 1]), Show(Enc(c.entries[i])));
    }
}

TEST_F(SumRulesTest, CombineLikeTermsCancelsAndCounts)
{
    Padded();
    // Like terms add their counts: three %40 give %40*#46, where index 46 already holds "3", while
    // five need a new symbol.
    const wchar_t* const cases[][2] = {
        { L"%40*%41+%41*%40-%41*%40", L"+%40*%41" }, { L"%40+%40+%40", L"+%40*#46" }, // the count is looked up as "3"
        { L"%40-%40", L"" }, { L"#1*%40-%40", L"" }, { L"%41-%40*-%42+%40*%42", L"+%41+%40*%42*#44" },
        { L"#1+#1", L"+#44" }, { L"%40+%40+%40+%40+%40", L"+%40*#48" }, // "5" is new
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        Padded();
        EXPECT_EQ(Encoded(c[0], [&](KLPStr& s) { solver.CombineLikeTerms(s); }), Show(Enc(c[1])));
    }
    // The new "5" lands at index 48, right after the eight padded symbols at indices 40 to 47.
    EXPECT_STREQ(solver.GetSymbol(48).GetData(), L"5");
}

TEST_F(SumRulesTest, FactorsToPowersJoinsRepeatedFactors)
{
    struct Case {
        const wchar_t* infix;
        const wchar_t* result;
    };
    // Cancelling [x]/[x] is left to CombineFactors, which the product rule tests cover.
    const Case cases[] = {
        { L"[x]*[x]*[x]/[y]/[y]", L"[x]^3\\[y]^2" },
        { L"[x]/[x]", L"[x]\\[x]" }, // different operators stay apart
        { L"-[a]*([b]*[b]+[c])*[a]", L"-[a]^2*([b]^2+[c])" },
        { L"2*[x]*2", L"2^2*[x]" },
        // a power of a power keeps its base in brackets: [a]^3^2 would be [a]^9
        { L"[a]^3*[b]*[a]^3", L"([a]^3)^2*[b]" },
        { L"([a]+[b])*([a]+[b])", L"([a]+[b])^2" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.infix);
        const std::wstring result = Through(c.infix, [&](KLPStr& s) { solver.FactorsToPowers(s); });
        EXPECT_EQ(result, c.result);
        // The value check also guards the bracketing of a power of a power.
        EXPECT_DOUBLE_EQ(Evaluate(result.c_str()), Evaluate(c.infix));
    }
}

} // namespace
} // namespace rv
