#include <cmath>
#include <gtest/gtest.h>

#include "parser/fraction.h"

namespace rv {

namespace {

FractionRec F(double n, double d, bool isFraction = false)
{
    FractionRec f;
    f.numerator = n;
    f.denominator = d;
    f.isFraction = isFraction;
    return f;
}

void ExpectFraction(const FractionRec& f, double n, double d)
{
    EXPECT_EQ(f.numerator, n);
    EXPECT_EQ(f.denominator, d);
}

TEST(FractionTest, InitAndValue)
{
    FractionRec f = F(3, 4, true);
    InitFraction(f);
    ExpectFraction(f, 0, 1);
    EXPECT_FALSE(f.isFraction);
    EXPECT_EQ(F(6, 1).GetValue(), 6.0);
    EXPECT_EQ(F(1, 3).GetValue(), 1.0 / 3.0);
    const double asDouble = F(1, 4);
    EXPECT_EQ(asDouble, 0.25);
}

TEST(FractionTest, HasDenominator)
{
    EXPECT_FALSE(FractionHasDenominator(F(5, 1)));
    EXPECT_FALSE(FractionHasDenominator(F(2.5, 3)));
    EXPECT_TRUE(FractionHasDenominator(F(5, 3)));
    EXPECT_TRUE(FractionHasDenominator(F(-5, 3)));
}

TEST(FractionTest, Reduce)
{
    struct Case {
        double n, d, wantN, wantD;
    };
    const Case cases[] = {
        { 4, 6, 2, 3 }, { -4, 6, -2, 3 }, { 4, -6, 2, -3 }, // signs stay where they are
        { 0, 5, 0, 1 }, { 2.5, 5, 2.5, 5 }, // a non-whole numerator is never reduced
        { 6, 2.5, 6, 2.5 }, // nor a non-whole denominator
        { 1000000, 1000, 1000, 1 }, { 7, 13, 7, 13 }, { 1, 1, 1, 1 },
        { 9007199254740992.0, 2, 4503599627370496.0, 1 }, // 2^53 is still exact
        { 4, 1e20, 1, 2.5e19 }, // a huge whole denominator is reduced with a small numerator
        { 1e300, 1e290, 1e300, 1e290 }, // beyond 2^53: left alone
    };
    for (const Case& c : cases) {
        FractionRec f = F(c.n, c.d);
        ReduceFraction(f);
        EXPECT_EQ(f.numerator, c.wantN) << c.n << "/" << c.d;
        EXPECT_EQ(f.denominator, c.wantD) << c.n << "/" << c.d;
    }
}

TEST(FractionTest, Arithmetic)
{
    ExpectFraction(F(1, 3) + F(1, 6), 1, 2);
    ExpectFraction(F(1, 2) - F(3, 4), -1, 4);
    ExpectFraction(F(2, 3) * F(3, 4), 1, 2);
    ExpectFraction(F(1, 2) / F(-1, 3), -3, 2);
    ExpectFraction(F(-1, 2) * F(-2, 3), 1, 3);
    ExpectFraction(F(1, 2) - F(1, 2), 0, 1);
    // The result keeps the left operand's flag.
    EXPECT_TRUE((F(1, 2, true) + F(1, 3)).isFraction);
    EXPECT_FALSE((F(1, 2) * F(1, 3, true)).isFraction);

    FractionRec r;
    EXPECT_TRUE(MulDivFraction(F(2, 3), F(3, 4), r, L'*'));
    ExpectFraction(r, 1, 2);
    EXPECT_TRUE(MulDivFraction(F(2, 3), F(3, 4), r, L'/'));
    ExpectFraction(r, 8, 9);
    EXPECT_TRUE(MulDivFraction(F(2, 3), F(3, 4), r, L':')); // any op but '*' divides
    ExpectFraction(r, 8, 9);
}

// Chained operations grow numerators and denominators that cancel: the result is the reduced
// fraction even where multiplying first would pass 2^53, beyond which a numerator is never
// reduced (3*2^60 / (9*2^60) would stay as it is).
TEST(FractionTest, ArithmeticCancelsBeforeItPassesTwoToThe53)
{
    const double big = std::ldexp(1.0, 60);
    ExpectFraction(F(3, big) * F(big, 9), 1, 3);
    ExpectFraction(F(-3, big) * F(big, 9), -1, 3);
    ExpectFraction(F(big, 3) / F(big, 9), 3, 1);
    ExpectFraction(F(big, 3) / F(-big, 9), -3, 1);
    ExpectFraction(F(1, big) + F(1, big), 1, std::ldexp(1.0, 59));
    ExpectFraction(F(3, big) - F(1, big), 1, std::ldexp(1.0, 59));
    ExpectFraction(F(0, big) * F(5, 7), 0, 1);
    // A non-whole part is multiplied as it stands.
    ExpectFraction(F(2.5, 3) * F(1, 7), 2.5, 21);
}

// A division by zero must not come out as an ordinary number (6/0 is not 1/1):
// the quotient keeps the denominator 0 and the caller is told.
TEST(FractionTest, DivisionByZeroIsReported)
{
    const FractionRec q = F(6, 1) / F(0, 1);
    EXPECT_EQ(q.denominator, 0.0);
    EXPECT_TRUE(std::isinf(q.GetValue()) && q.GetValue() > 0);
    EXPECT_TRUE(std::isinf((F(-6, 1) / F(0, 1)).GetValue()));
    EXPECT_TRUE(std::isnan((F(0, 1) / F(0, 1)).GetValue()));

    FractionRec r;
    EXPECT_FALSE(MulDivFraction(F(6, 1), F(0, 1), r, L'/'));
    EXPECT_EQ(r.denominator, 0.0);
    EXPECT_TRUE(MulDivFraction(F(6, 1), F(0, 1), r, L'*'));
    ExpectFraction(r, 0, 1);

    FractionRec z = F(6, 0);
    ReduceFraction(z);
    ExpectFraction(z, 6, 0);
    z = F(0.5, 0);
    ReduceFraction(z);
    ExpectFraction(z, 0.5, 0);

    // Later arithmetic carries the undefined value on instead of hiding it.
    EXPECT_EQ((q + F(1, 2)).denominator, 0.0);
    EXPECT_FALSE(MulDivFraction(q, F(1, 2), r, L'*'));
}

} // namespace

} // namespace rv
