// The factor matrix and the search for a factor common to a whole equation.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "solver/factormatrix.h"
#include "solver_test_util.h"

namespace rv {
namespace {

using solvertest::Enc;
using solvertest::Show;

class FactorMatrixTest : public solvertest::SolverTest {
protected:
    struct Result {
        std::wstring left;
        std::wstring right;
        std::wstring conditions;
    };
    Result Eliminate(const wchar_t* leftInfix, const wchar_t* rightInfix)
    {
        SolverObj local(&equations, L"", L"", L"", SolverObj::kFlagShortening, &parser, nullptr, nullptr);
        KLPStr left(leftInfix);
        KLPStr right(rightInfix);
        local.EncodeEquation(left, right, true);
        local.EliminateCommonFactor(left, right);
        EXPECT_EQ(local.GetErrorCode(), 0);
        return { local.DecodeTerm(left).GetData(), local.DecodeTerm(right).GetData(), local.GetConditionsText() };
    }
};

TEST_F(FactorMatrixTest, FillCountsFactorsPerTerm)
{
    Symbols({ L"[a]", L"[b]", L"[c]", L"[d]" });
    SumFakMatrixObj matrix(&parser, nullptr);
    matrix.Fill(Enc(L"%40*%41*%40-#1*%42"), Enc(L"%41/%43+(%40+%41)*%40+(%40+%42)"));
    ASSERT_TRUE(matrix.IsComplete());
    EXPECT_EQ(matrix.GetLeftTermCount(), 2);
    EXPECT_EQ(matrix.GetRightTermCount(), 3);
    EXPECT_EQ(matrix.GetTermSign(2), L'-');
    EXPECT_EQ(matrix.GetTermSign(3), L'+');
    // *[a], *[b], *[c], /[d], *([a]+[b]), *([a]+[c]): the constant 1 is no
    // row, and brackets are told apart by their whole text.
    ASSERT_EQ(matrix.GetRowCount(), 6);
    EXPECT_EQ(Show(matrix.GetFactorText(1)), L"*%40");
    EXPECT_EQ(matrix.GetRow(1)[1], 2);
    EXPECT_EQ(matrix.GetRow(1)[4], 1);
    EXPECT_EQ(Show(matrix.GetFactorText(5)), L"*(%40+%41)");
    EXPECT_EQ(Show(matrix.GetFactorText(6)), L"*(%40+%42)");
    EXPECT_EQ(matrix.GetRow(6)[5], 1);
}

TEST_F(FactorMatrixTest, CommonFactorOfEveryTermIsEliminated)
{
    const Result r = Eliminate(L"[a]*[x]+[a]*[y]", L"[a]*[z]");
    EXPECT_EQ(r.left, L"+[x]+[y]");
    EXPECT_EQ(r.right, L"+[z]");
    EXPECT_EQ(r.conditions, L" Elim: [a] <> 0\r\n");
}

TEST_F(FactorMatrixTest, SumFactorWithTheRestGroup)
{
    const Result r = Eliminate(L"[x]*[y]+[y]", L"[x]*[z]+[z]");
    EXPECT_EQ(r.left, L"+[y]");
    EXPECT_EQ(r.right, L"+[z]");
    EXPECT_EQ(r.conditions, L" Elim: [x]+1 <> 0\r\n");
}

TEST_F(FactorMatrixTest, RepeatedFactorIsSplitIntoUnits)
{
    const Result r = Eliminate(L"[a]*[a]*[x]", L"[a]*[a]*[y]-[a]*[a]");
    EXPECT_EQ(r.left, L"+[x]");
    EXPECT_EQ(r.right, L"+[y]-1");
    EXPECT_EQ(r.conditions, L" Elim: [a]*[a] <> 0\r\n");

    const Result partly = Eliminate(L"[a]*[a]*[x]", L"[a]*[y]");
    EXPECT_EQ(partly.left, L"+[a]*[x]");
    EXPECT_EQ(partly.right, L"+[y]");
    EXPECT_EQ(partly.conditions, L" Elim: [a] <> 0\r\n");
}

TEST_F(FactorMatrixTest, NothingHappensWithoutACommonFactor)
{
    const wchar_t* const cases[][2] = {
        { L"[a]*[x]+[b]", L"[a]*[z]" },
        { L"[a]", L"" }, // one side empty: no search
        // Under a comparison of operator and first character only, these two
        // brackets were one row and the equation lost them both.
        { L"([a]+[b])*[x]", L"([a]+[c])*[y]" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        SolverObj local(&equations, L"", L"", L"", 0, &parser, nullptr, nullptr);
        KLPStr left(c[0]);
        KLPStr right(c[1]);
        local.EncodeEquation(left, right, true);
        const KLPStr leftBefore = left;
        const KLPStr rightBefore = right;
        local.EliminateCommonFactor(left, right);
        EXPECT_EQ(Show(left), Show(leftBefore));
        EXPECT_EQ(Show(right), Show(rightBefore));
        EXPECT_STREQ(local.GetConditionsText(), L"");
    }
}

TEST_F(FactorMatrixTest, EqualBracketsAreOneFactor)
{
    const Result r = Eliminate(L"([a]+[b])*[x]", L"([a]+[b])*[y]");
    EXPECT_EQ(r.left, L"+[x]");
    EXPECT_EQ(r.right, L"+[y]");
    EXPECT_EQ(r.conditions, L" Elim: ([a]+[b]) <> 0\r\n");
}

TEST_F(FactorMatrixTest, MoreThan255TermsAreNotSearched)
{
    // A partial matrix would rebuild the sides without the terms it dropped.
    std::wstring left;
    for (int i = 0; i < 200; ++i)
        left += L"+[a]*[x]";
    std::wstring right;
    for (int i = 0; i < 100; ++i)
        right += L"+[a]*[y]";
    SolverObj local(&equations, L"", L"", L"", 0, &parser, nullptr, nullptr);
    KLPStr l(left.c_str());
    KLPStr r(right.c_str());
    local.EncodeEquation(l, r, true);
    const KLPStr lBefore = l;
    const KLPStr rBefore = r;
    SumFakMatrixObj matrix(&parser, nullptr);
    matrix.Fill(l, r);
    EXPECT_FALSE(matrix.IsComplete());
    local.EliminateCommonFactor(l, r);
    EXPECT_EQ(l, lBefore);
    EXPECT_EQ(r, rBefore);
    EXPECT_STREQ(local.GetConditionsText(), L"");
}

TEST_F(FactorMatrixTest, SearchRunsOnlyStrictlyBelowTheCombinationLimit)
{
    // Ten terms, [a] in all of them: 4 more factors give 10^5 combinations.
    const wchar_t* over = L"[a]*[p]+[a]*[q]+[a]*[r]+[a]*[s]+[a]+[a]";
    const wchar_t* overRight = L"[a]+[a]+[a]+[a]";
    SolverObj local(&equations, L"", L"", L"", 0, &parser, nullptr, nullptr);
    KLPStr l(over);
    KLPStr r(overRight);
    local.EncodeEquation(l, r, true);
    SumFakMatrixObj matrix(&parser, nullptr);
    matrix.Fill(l, r);
    FactorSearchRec search(&matrix);
    EXPECT_EQ(search.CountCombinations(), 100000.0);
    const KLPStr lBefore = l;
    local.EliminateCommonFactor(l, r);
    EXPECT_EQ(l, lBefore);

    const Result under = Eliminate(L"[a]*[p]+[a]*[q]+[a]*[r]+[a]+[a]+[a]", L"[a]+[a]+[a]+[a]");
    EXPECT_EQ(under.conditions, L" Elim: [a] <> 0\r\n");
    EXPECT_EQ(under.left, L"+[p]+[q]+[r]+1+1+1");
}

TEST_F(FactorMatrixTest, OdometerWalksEveryDistributionAndWrapsAround)
{
    // [a]^2 in term 1, [a] in term 2: two units, each term's subsets with the
    // right exponent sum, then the exponents (2,1), then back to the start.
    SolverObj local(&equations, L"", L"", L"", 0, &parser, nullptr, nullptr);
    KLPStr l(L"[a]*[a]");
    KLPStr r(L"[a]");
    local.EncodeEquation(l, r, true);
    SumFakMatrixObj matrix(&parser, nullptr);
    matrix.Fill(l, r);
    FactorSearchRec search(&matrix);
    EXPECT_EQ(search.CountCombinations(), 4.0);
    KLPStr start;
    search.DumpUnitTerms(start);
    EXPECT_STREQ(start.GetData(), L"2 1 | 1\r\n2 1 | 0\r\n");
    int steps = 0;
    while (search.NextCombination() && steps < 100)
        ++steps;
    EXPECT_LT(steps, 100);
    KLPStr end;
    search.DumpUnitTerms(end);
    EXPECT_EQ(end, start);
}

TEST(FactorSearchDumps, ExponentsAndRowsAreWrittenInTheirLayouts)
{
    // A factor twice in term 1 and once in term 2: two units, each of exponent 1 to begin with,
    // placed after a unit another factor already holds.
    ShortArrObj row;
    row.SetAt(1, 2);
    row.SetAt(2, 1);
    std::vector<SolverTermSet> unitTerms(1);
    std::vector<KLPStr> unitTexts(1);
    ShortArrObj unitExponents;
    unitExponents.SetAt(0, 7);
    FaktorVar factor;
    factor.Init(row, KLPStr(L"*%40"), unitTerms, unitTexts, unitExponents, 2);
    ASSERT_EQ(factor.GetUnitCount(), 2);
    unitExponents.SetAt(2, -3);
    KLPStr exponents(L">");
    factor.DumpExponents(unitExponents, exponents);
    EXPECT_STREQ(exponents.GetData(), L">1 -3 "); // only this factor's units, the first one's 7 left out

    ShortArrObj first;
    first.SetAt(0, 4);
    first.SetAt(1, -12);
    const std::vector<ShortArrObj> rows = { first, ShortArrObj() };
    KLPStr dump;
    FactorSearchRec::DumpShortArrRows(rows, dump);
    EXPECT_STREQ(dump.GetData(), L"  4  -12\r\n\r\n"); // an empty row is an empty line
}

// The factors' list stands for the matrix rows from 1: it starts with the default element of row
// 0, and an appended factor becomes current with the next row's index.
TEST(FaktorVarKettObjTest, StartsWithTheElementOfRowZero)
{
    FaktorVarKettObj factors;
    EXPECT_EQ(factors.GetLastIndex(), 0);
    ASSERT_NE(factors.GetCurrent(), nullptr);
    EXPECT_EQ(factors->GetUnitCount(), 0);

    ShortArrObj row;
    row.SetAt(1, 2);
    std::vector<SolverTermSet> unitTerms(1);
    std::vector<KLPStr> unitTexts(1);
    ShortArrObj unitExponents;
    EXPECT_FALSE(factors.Append()); // false: appended
    EXPECT_EQ(factors.GetIndex(), 1);
    factors->Init(row, KLPStr(L"*%40"), unitTerms, unitTexts, unitExponents, 1);
    EXPECT_EQ(factors.ElementAt(1)->GetUnitCount(), 2);
    EXPECT_EQ(factors.ElementAt(0)->GetUnitCount(), 0);
}

} // namespace
} // namespace rv
