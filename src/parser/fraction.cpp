#include "parser/fraction.h"

#include <cmath>

namespace rv {

namespace {

// Above this, consecutive doubles are more than 1 apart: the value held is no
// longer the exact result of the arithmetic, so reducing it would be guesswork.
constexpr double kExactWhole = 9007199254740992.0; // 2^53

bool IsWhole(double v) { return std::isfinite(v) && std::fmod(v, 1.0) == 0.0; }

// Euclid on whole doubles; fmod is exact, so this is the exact divisor.
double GreatestCommonDivisor(double a, double b)
{
    a = std::fabs(a);
    b = std::fabs(b);
    while (b != 0.0) {
        const double r = std::fmod(a, b);
        a = b;
        b = r;
    }
    return a;
}

FractionRec Reduced(double numerator, double denominator, bool isFraction)
{
    FractionRec f;
    f.numerator = numerator;
    f.denominator = denominator;
    f.isFraction = isFraction;
    ReduceFraction(f);
    return f;
}

} // namespace

void InitFraction(FractionRec& f) { f = FractionRec(); }

bool FractionHasDenominator(const FractionRec& f) { return std::fmod(f.numerator, 1.0) == 0.0 && f.denominator != 1.0; }

void ReduceFraction(FractionRec& f)
{
    if (f.denominator == 0.0)
        return;
    // Only the numerator is bounded: a denominator of any size that the
    // divisor divides exactly (fmod is exact) is reduced with it.
    if (std::fabs(f.numerator) >= 2.0 && std::fabs(f.numerator) <= kExactWhole && IsWhole(f.numerator)
        && IsWhole(f.denominator)) {
        const double k = GreatestCommonDivisor(f.numerator, f.denominator);
        if (k >= 2.0) {
            f.numerator /= k;
            f.denominator /= k;
        }
    }
    if (f.numerator == 0.0)
        f.denominator = 1.0;
}

} // namespace rv

FractionRec FractionRec::operator+(FractionRec b) const
{
    return rv::Reduced(
        numerator * b.denominator + b.numerator * denominator, std::fabs(denominator * b.denominator), isFraction);
}

FractionRec FractionRec::operator-(FractionRec b) const
{
    return rv::Reduced(
        numerator * b.denominator - b.numerator * denominator, std::fabs(denominator * b.denominator), isFraction);
}

FractionRec FractionRec::operator*(FractionRec b) const
{
    return rv::Reduced(numerator * b.numerator, denominator * std::fabs(b.denominator), isFraction);
}

FractionRec FractionRec::operator/(FractionRec b) const
{
    const double n = numerator * b.denominator;
    return rv::Reduced(b.numerator < 0.0 ? -n : n, denominator * std::fabs(b.numerator), isFraction);
}

namespace rv {

bool MulDivFraction(const FractionRec& a, const FractionRec& b, FractionRec& result, wchar_t op)
{
    result = op == L'*' ? a * b : a / b;
    return result.denominator != 0.0;
}

} // namespace rv
