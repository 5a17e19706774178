#include "parser/fraction.h"

#include <cmath>
#include <cstdint>

namespace rv {

namespace {

// Above this, consecutive doubles are more than 1 apart: the value held is no
// longer the exact result of the arithmetic, so reducing it would be guesswork.
constexpr double kExactWhole = 9007199254740992.0; // 2^53

bool IsWhole(double v) { return std::isfinite(v) && std::trunc(v) == v; }

// Euclid on whole doubles; fmod is exact, so this is the exact divisor. Where both fit the
// integers a double holds exactly, the same steps run on integers.
double GreatestCommonDivisor(double a, double b)
{
    a = std::fabs(a);
    b = std::fabs(b);
    if (a <= kExactWhole && b <= kExactWhole) {
        auto x = static_cast<std::uint64_t>(a);
        auto y = static_cast<std::uint64_t>(b);
        while (y != 0) {
            const std::uint64_t r = x % y;
            x = y;
            y = r;
        }
        return static_cast<double>(x);
    }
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

// Whole parts over positive denominators: the arithmetic can divide out the
// common divisors before it multiplies. The reduced result is the same as
// multiplying first, but the products stay small: chained operations (the
// solver's nested quotients) would otherwise pass 2^53, where a product is no
// longer exact and is never reduced again.
bool CanCancelFirst(const FractionRec& a, const FractionRec& b)
{
    return IsWhole(a.numerator) && IsWhole(b.numerator) && IsWhole(a.denominator) && IsWhole(b.denominator)
        && a.denominator > 0.0 && b.denominator > 0.0;
}

// a * n/d with d > 0, each numerator cancelled against the other denominator first (both
// divisors are at least 1, since the denominators are positive).
FractionRec CrossCancelled(const FractionRec& a, double n, double d)
{
    const double g1 = GreatestCommonDivisor(a.numerator, d);
    const double g2 = GreatestCommonDivisor(n, a.denominator);
    return Reduced((a.numerator / g1) * (n / g2), (a.denominator / g2) * (d / g1), a.isFraction);
}

} // namespace

void InitFraction(FractionRec& f) { f = FractionRec(); }

bool FractionHasDenominator(const FractionRec& f) { return IsWhole(f.numerator) && f.denominator != 1.0; }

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
    if (rv::CanCancelFirst(*this, b)) {
        const double g = rv::GreatestCommonDivisor(denominator, b.denominator);
        return rv::Reduced(numerator * (b.denominator / g) + b.numerator * (denominator / g),
            denominator / g * b.denominator, isFraction);
    }
    return rv::Reduced(
        numerator * b.denominator + b.numerator * denominator, std::fabs(denominator * b.denominator), isFraction);
}

FractionRec FractionRec::operator-(FractionRec b) const
{
    if (rv::CanCancelFirst(*this, b)) {
        const double g = rv::GreatestCommonDivisor(denominator, b.denominator);
        return rv::Reduced(numerator * (b.denominator / g) - b.numerator * (denominator / g),
            denominator / g * b.denominator, isFraction);
    }
    return rv::Reduced(
        numerator * b.denominator - b.numerator * denominator, std::fabs(denominator * b.denominator), isFraction);
}

FractionRec FractionRec::operator*(FractionRec b) const
{
    if (rv::CanCancelFirst(*this, b))
        return rv::CrossCancelled(*this, b.numerator, b.denominator);
    return rv::Reduced(numerator * b.numerator, denominator * std::fabs(b.denominator), isFraction);
}

FractionRec FractionRec::operator/(FractionRec b) const
{
    if (rv::CanCancelFirst(*this, b) && b.numerator != 0.0)
        return rv::CrossCancelled(*this, b.numerator < 0.0 ? -b.denominator : b.denominator, std::fabs(b.numerator));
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
