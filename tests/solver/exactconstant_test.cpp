// Whole numbers of any size and the exact constants the solver folds.
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <string>

#include "solver/exactconstant.h"
#include "solver_test_util.h"

namespace rv {
namespace {

// Parses plain decimal digits into a BigWhole and fails the running test, naming the text, when
// they are not read; the length comes from wcslen, so the text must end in a null.
BigWhole Whole(const wchar_t* digits)
{
    BigWhole out;
    EXPECT_TRUE(BigWhole::FromDecimal(digits, std::wcslen(digits), out)) << digits;
    return out;
}

std::wstring Text(const BigWhole& value) { return value.ToDecimal(); }

TEST(BigWhole, DecimalDoubleAndArithmetic)
{
    // 2^68 and 2^100 hold in a double; 2^53 + 1 does not.
    double d = 0.0;
    EXPECT_TRUE(Whole(L"295147905179352825856").ToDouble(d));
    EXPECT_EQ(d, std::ldexp(1.0, 68));
    EXPECT_FALSE(Whole(L"9007199254740993").ToDouble(d));
    BigWhole fromDouble;
    // 3*2^100 is whole, so FromDouble accepts it and writes all 31 digits; 0.5 is refused because
    // it is not whole.
    ASSERT_TRUE(BigWhole::FromDouble(std::ldexp(3.0, 100), fromDouble));
    EXPECT_EQ(Text(fromDouble), L"3802951800684688204490109616128");
    EXPECT_FALSE(BigWhole::FromDouble(0.5, fromDouble));
    EXPECT_FALSE(BigWhole::FromDecimal(L"12a", 3, fromDouble));
    // Leading zeros are read and dropped, so the text written back is the shortest one.
    EXPECT_EQ(Text(Whole(L"000123")), L"123");
    // 2^64 squared gives 2^128, a product that spans more limbs than either factor; subtracting 1
    // from it must borrow through every lower limb.
    EXPECT_EQ(Text(BigWhole::Multiply(Whole(L"18446744073709551616"), Whole(L"18446744073709551616"))),
        L"340282366920938463463374607431768211456");
    EXPECT_EQ(Text(BigWhole::Subtract(Whole(L"340282366920938463463374607431768211456"), BigWhole(1))),
        L"340282366920938463463374607431768211455");
    EXPECT_EQ(Text(BigWhole::Gcd(Whole(L"3802951800684688204490109616128"), Whole(L"10376293541461622784"))),
        L"3458764513820540928"); // 3*2^100 and 9*2^60: 3*2^60
}

// Long division against its definition, over divisors of two to six limbs whose top limbs
// make the quotient estimate too large now and then.
TEST(BigWhole, DivisionLeavesQuotientTimesDivisorPlusASmallerRest)
{
    // A fixed seed gives the same 2000 pairs on every run.
    std::mt19937_64 random(60);
    for (int round = 0; round < 2000; ++round) {
        std::wstring a;
        std::wstring b;
        // Dividends have 20 to 139 digits and divisors 10 to 59, so some rounds divide by a larger
        // number, where the quotient is zero and the rest is the dividend.
        const int aDigits = 20 + static_cast<int>(random() % 120);
        const int bDigits = 10 + static_cast<int>(random() % 50);
        for (int k = 0; k < aDigits; ++k)
            a += static_cast<wchar_t>(L'0' + (k == 0 ? 1 + random() % 9 : random() % 10));
        for (int k = 0; k < bDigits; ++k)
            b += static_cast<wchar_t>(L'0' + (k == 0 ? 1 + random() % 9 : (round % 3 == 0 ? 9 : random() % 10)));
        const BigWhole x = Whole(a.c_str());
        const BigWhole y = Whole(b.c_str());
        BigWhole q;
        BigWhole r;
        BigWhole::Divide(x, y, q, r);
        ASSERT_LT(BigWhole::Compare(r, y), 0) << a << L" / " << b;
        // The result is compared as text with a, which works because a's first digit is 1 to 9 and
        // so has no leading zero.
        ASSERT_EQ(Text(BigWhole::Add(BigWhole::Multiply(q, y), r)), a) << a << L" / " << b;
    }
}

TEST(SolverConstant, ExactFractionsAndValuesReadAsNonWhole)
{
    const SolverConstant third = SolverConstant(FractionRec { 1, 3, false });
    const SolverConstant sixth = SolverConstant(FractionRec { 1, 6, false });
    // 1/3 + 1/6 is 3/6, which must come out reduced to 1/2.
    const SolverConstant half = SolverConstant::Sum(third, sixth, false);
    EXPECT_EQ(Text(half.Numerator()), L"1");
    EXPECT_EQ(Text(half.Denominator()), L"2");
    // With true, Sum subtracts: 1/6 - 1/3 = -1/6.
    const SolverConstant minusSixth = SolverConstant::Sum(sixth, third, true);
    EXPECT_TRUE(minusSixth.IsNegative());
    EXPECT_EQ(Text(minusSixth.Denominator()), L"6");
    SolverConstant r;
    // (1/2) / (-1/6) = -3, a whole number, so it carries no denominator.
    ASSERT_TRUE(SolverConstant::MulDiv(half, minusSixth, true, r)); // (1/2) / (-1/6)
    EXPECT_TRUE(r.IsNegative());
    EXPECT_FALSE(r.HasDenominator());
    EXPECT_EQ(Text(r.Numerator()), L"3");
    // Division by a default constant, the zero that sums start from, is refused.
    EXPECT_FALSE(SolverConstant::MulDiv(half, SolverConstant(), true, r));
    // Parts pass 2^63 into whole numbers of limbs and come back when they shrink.
    const SolverConstant big = SolverConstant(FractionRec { std::ldexp(1.0, 52) + 1.0, 1, false });
    SolverConstant square;
    ASSERT_TRUE(SolverConstant::MulDiv(big, big, false, square));
    EXPECT_EQ(Text(square.Numerator()), L"20282409603651679431146506027009"); // (2^52+1)^2
    const SolverConstant sum = SolverConstant::Sum(square, square, false);
    // The sum of the square with itself, divided by the square, shrinks back to the whole number
    // 2.
    ASSERT_TRUE(SolverConstant::MulDiv(sum, square, true, r));
    EXPECT_EQ(Text(r.Numerator()), L"2");
    EXPECT_FALSE(r.HasDenominator());
    // 0.5 keeps the double fraction: 1 / 0.5 stays 1 over 0.5, as the number format wrote it.
    ASSERT_TRUE(SolverConstant::MulDiv(
        SolverConstant(FractionRec { 1, 1, false }), SolverConstant(FractionRec { 0.5, 1, false }), true, r));
    // The quotient stays inexact, with numerator 1 and denominator 0.5.
    EXPECT_FALSE(r.IsWhole());
    EXPECT_EQ(r.Inexact().numerator, 1.0);
    EXPECT_EQ(r.Inexact().denominator, 0.5);
}

class ExactConstantTermTest : public solvertest::SolverTest { };

// A constant that no double holds is written as its plain digits and read back exactly; one
// that a double holds keeps the number format's text where that reads back.
TEST_F(ExactConstantTermTest, ConstantsBeyondADoubleKeepEveryDigit)
{
    solver.ResetSymbols();
    for (const wchar_t* digits : { L"9007199254740993", L"295147905179352825856",
             L"23010472126237643618935106442099516590310105330461524130999050388189782503104123280986685097268164610"
             L"70337457662353834978032509040824532767908447112185268792035429035838278211536668410895950004728999461"
             L"78668807384112832873398352488286608781492258863569088653676270461747132474801254036870189256101919006"
             L"89563649" }) {
        SCOPED_TRACE(digits);
        // Each digit string, negative and over 7, is written as a term and must read back with the
        // same sign, numerator and denominator.
        const SolverConstant value = SolverConstant::Exact(true, Whole(digits), BigWhole(7));
        ASSERT_TRUE(value.HasDenominator());
        KLPStr term;
        solver.WriteConstantTerm(value, term);
        ASSERT_EQ(solver.GetErrorCode(), 0);
        SolverConstant back;
        ASSERT_TRUE(solver.ReadConstantTerm(term, back));
        EXPECT_TRUE(back.IsNegative());
        EXPECT_EQ(Text(back.Numerator()), Text(value.Numerator()));
        EXPECT_EQ(Text(back.Denominator()), Text(value.Denominator()));
    }
}

TEST_F(ExactConstantTermTest, ConstantsPastTheBoundAreAnOverflow)
{
    solver.ResetSymbols();
    BigWhole huge(1);
    // The loop multiplies by 2^32 for k = 0 up to floor(kMaxConstantBits / 32), so huge is
    // 2^(32*(floor(kMaxConstantBits/32)+1)), always more bits than the bound allows.
    for (int k = 0; k * 32 <= SolverTools::kMaxConstantBits; ++k)
        huge = BigWhole::Multiply(huge, BigWhole(4294967296ULL));
    KLPStr term;
    solver.WriteConstantTerm(SolverConstant::Exact(false, huge, BigWhole(1)), term);
    EXPECT_EQ(solver.GetErrorCode(), kErrSolverConstantOverflow);
}

} // namespace
} // namespace rv
