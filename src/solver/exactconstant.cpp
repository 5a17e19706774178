/*
 * BigWhole is an unsigned whole number of any size, held as 32-bit limbs with the lowest first and
 * kept trimmed, so its top limb is non-zero and zero has no limbs. SolverConstant holds a signed
 * fraction in one of three forms: small, with both parts below 2^63 in 64-bit fields; big, with
 * BigWhole parts; or inexact, a FractionRec of doubles, used when a value or an operand cannot be
 * held exactly. Sum and MulDiv stay in the small form with 128-bit intermediate values while both
 * operands are small, and otherwise work on BigWhole parts. Reduce moves a big result back to the
 * small form whenever both parts fit. The sign of an exact value is kept apart from its parts, in
 * negative_.
 */
#include "solver/exactconstant.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace rv {

// 0 gives no limbs, and 2^32 + 5 gives the limbs {5, 1}.
BigWhole::BigWhole(std::uint64_t value)
{
    while (value != 0) {
        limbs_.push_back(static_cast<std::uint32_t>(value));
        value >>= 32;
    }
}

BigWhole BigWhole::FromWide(WideWhole value)
{
    BigWhole out;
    while (value != 0) {
        out.limbs_.push_back(static_cast<std::uint32_t>(value));
        value >>= 32;
    }
    return out;
}

// Fails above two limbs; otherwise reads the limbs from the top down, so {5, 1} gives 2^32 + 5.
bool BigWhole::ToU64(std::uint64_t& out) const
{
    out = 0;
    if (limbs_.size() > 2)
        return false;
    for (std::size_t k = limbs_.size(); k-- > 0;)
        out = (out << 32) | limbs_[k];
    return true;
}

std::uint64_t BigWhole::Hash() const
{
    // Each limb is folded in, lowest first, by xor and then a multiplication, so equal trimmed
    // values hash alike.
    std::uint64_t hash = 14695981039346656037ULL;
    for (const std::uint32_t limb : limbs_) {
        hash ^= limb;
        hash *= 1099511628211ULL;
    }
    return hash;
}

void BigWhole::Trim()
{
    // Keeps the trimmed form that Compare, BitLength, ToU64 and IsZero rely on.
    while (!limbs_.empty() && limbs_.back() == 0)
        limbs_.pop_back();
}

bool BigWhole::FromDouble(double value, BigWhole& out)
{
    out = BigWhole();
    // Infinite, NaN, negative or fractional values fail, and out is left zero.
    if (!std::isfinite(value) || value < 0.0 || std::trunc(value) != value)
        return false;
    if (value < 18446744073709551616.0) { // 2^64
        out = BigWhole(static_cast<std::uint64_t>(value));
        return true;
    }
    int exponent = 0;
    // The mantissa lies in [0.5, 1), so scaling it by 2^53 gives the 53-bit significand as an
    // exact integer, with value = bits * 2^(exponent - 53).
    const double mantissa = std::frexp(value, &exponent); // value = mantissa * 2^exponent
    const auto bits = static_cast<std::uint64_t>(std::ldexp(mantissa, 53));
    out = BigWhole(bits);
    // Here the exponent is at least 65, so the shift is at least 12. For 2^70, bits is 2^52, held
    // as {0, 2^20}, and shift is 18; the limb 2^20 shifted by 18 leaves 0 with a carry of 64,
    // giving {0, 0, 64} = 2^70.
    const int shift = exponent - 53;
    const int limbShift = shift / 32;
    const int bitShift = shift % 32;
    std::vector<std::uint32_t> shifted(static_cast<std::size_t>(limbShift), 0);
    std::uint32_t carry = 0;
    for (const std::uint32_t limb : out.limbs_) {
        // Each limb takes the bits carried out of the limb below it; the whole-limb part of the
        // shift is the zero limbs placed first.
        shifted.push_back(bitShift == 0 ? limb : (limb << bitShift) | carry);
        carry = bitShift == 0 ? 0 : limb >> (32 - bitShift);
    }
    if (carry != 0)
        shifted.push_back(carry);
    out.limbs_ = std::move(shifted);
    out.Trim();
    return true;
}

bool BigWhole::FromDecimal(const wchar_t* digits, std::size_t length, BigWhole& out)
{
    out = BigWhole();
    // Empty input and input with any non-digit both fail as a whole; leading zeros are accepted
    // and trimmed.
    if (length == 0)
        return false;
    for (std::size_t i = 0; i < length; ++i) {
        if (digits[i] < L'0' || digits[i] > L'9')
            return false;
    }
    // Nine digits at a time: multiply by 10^k and add.
    std::size_t i = 0;
    while (i < length) {
        // For "12345678901" the first chunk is 123456789 with scale 10^9, and the second is "01",
        // read as 1 with scale 100; so 123456789 * 100 + 1 = 12345678901.
        const std::size_t count = std::min<std::size_t>(9, length - i);
        std::uint32_t chunk = 0;
        std::uint32_t scale = 1;
        for (std::size_t k = 0; k < count; ++k) {
            chunk = chunk * 10 + static_cast<std::uint32_t>(digits[i + k] - L'0');
            scale *= 10;
        }
        std::uint64_t carry = chunk;
        for (std::uint32_t& limb : out.limbs_) {
            // A limb is below 2^32 and scale at most 10^9, so limb * scale + carry stays below
            // 2^64.
            const std::uint64_t v = static_cast<std::uint64_t>(limb) * scale + carry;
            limb = static_cast<std::uint32_t>(v);
            carry = v >> 32;
        }
        if (carry != 0)
            out.limbs_.push_back(static_cast<std::uint32_t>(carry));
        i += count;
    }
    out.Trim();
    return true;
}

int BigWhole::BitLength() const
{
    if (limbs_.empty())
        return 0;
    // Each limb below the top counts 32 bits, so {5, 1} has 33 bits.
    return static_cast<int>((limbs_.size() - 1) * 32) + (32 - std::countl_zero(limbs_.back()));
}

// Succeeds only when the value is exactly a double: at most 1024 bits, and at most 53 bits from
// the lowest set bit to the top one. Zero gives 0.0 and true.
bool BigWhole::ToDouble(double& out) const
{
    out = 0.0;
    if (limbs_.empty())
        return true;
    const int bits = BitLength();
    if (bits > 1024)
        return false;
    int lowest = 0;
    std::size_t k = 0;
    // Ends on a non-zero limb, because a non-empty trimmed value has a non-zero top limb.
    while (limbs_[k] == 0) {
        lowest += 32;
        ++k;
    }
    lowest += std::countr_zero(limbs_[k]);
    if (bits - lowest > 53)
        return false;
    out = Approximate();
    return std::isfinite(out);
}

double BigWhole::Approximate() const
{
    // Exact up to 53 significant bits; beyond, the sum of the limbs rounds more than once,
    // which only the arithmetic of non-whole values sees.
    double value = 0.0;
    // Works from the top limb down, multiplying by 2^32 at each step.
    for (std::size_t k = limbs_.size(); k-- > 0;)
        value = value * 4294967296.0 + limbs_[k];
    return value;
}

// Divides in place from the top limb down, carrying each remainder into the next limb, and returns
// the final remainder; the divisor must be non-zero. {5, 1} divided by 2 gives 2^31 + 2 with a
// remainder of 1.
std::uint32_t BigWhole::DivideSmall(std::uint32_t divisor)
{
    std::uint64_t rest = 0;
    for (std::size_t k = limbs_.size(); k-- > 0;) {
        const std::uint64_t v = (rest << 32) | limbs_[k];
        limbs_[k] = static_cast<std::uint32_t>(v / divisor);
        rest = v % divisor;
    }
    Trim();
    return static_cast<std::uint32_t>(rest);
}

std::wstring BigWhole::ToDecimal() const
{
    if (limbs_.empty())
        return L"0";
    BigWhole rest = *this;
    std::wstring reversed;
    reversed.reserve(limbs_.size() * 10);
    while (!rest.IsZero()) {
        // Each division by 10^9 yields nine decimal digits, lowest first, and the digits are
        // reversed at the end.
        std::uint32_t chunk = rest.DivideSmall(1000000000U);
        // Nine digits a chunk, the last (most significant) one without its leading zeros.
        for (int k = 0; k < 9 && (chunk != 0 || !rest.IsZero()); ++k) {
            reversed.push_back(static_cast<wchar_t>(L'0' + chunk % 10));
            chunk /= 10;
        }
    }
    return std::wstring(reversed.rbegin(), reversed.rend());
}

int BigWhole::Compare(const BigWhole& a, const BigWhole& b)
{
    // Comparing limb counts first holds only because both values are trimmed.
    if (a.limbs_.size() != b.limbs_.size())
        return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (std::size_t k = a.limbs_.size(); k-- > 0;) {
        if (a.limbs_[k] != b.limbs_[k])
            return a.limbs_[k] < b.limbs_[k] ? -1 : 1;
    }
    return 0;
}

BigWhole BigWhole::Add(const BigWhole& a, const BigWhole& b)
{
    const BigWhole& longer = a.limbs_.size() >= b.limbs_.size() ? a : b;
    const BigWhole& shorter = a.limbs_.size() >= b.limbs_.size() ? b : a;
    BigWhole out;
    // The extra top limb takes the final carry and is trimmed away when the carry is 0.
    out.limbs_.resize(longer.limbs_.size() + 1);
    std::uint64_t carry = 0;
    for (std::size_t k = 0; k < longer.limbs_.size(); ++k) {
        const std::uint64_t v = static_cast<std::uint64_t>(longer.limbs_[k])
            + (k < shorter.limbs_.size() ? shorter.limbs_[k] : 0U) + carry;
        out.limbs_[k] = static_cast<std::uint32_t>(v);
        carry = v >> 32;
    }
    out.limbs_.back() = static_cast<std::uint32_t>(carry);
    out.Trim();
    return out;
}

BigWhole BigWhole::Subtract(const BigWhole& a, const BigWhole& b)
{
    // Expects a >= b, as Sum ensures through Compare; the result has a's length before trimming.
    BigWhole out = a;
    std::int64_t borrow = 0;
    for (std::size_t k = 0; k < out.limbs_.size(); ++k) {
        std::int64_t v = static_cast<std::int64_t>(out.limbs_[k]) - (k < b.limbs_.size() ? b.limbs_[k] : 0U) - borrow;
        borrow = v < 0 ? 1 : 0;
        if (v < 0)
            v += 4294967296LL;
        out.limbs_[k] = static_cast<std::uint32_t>(v);
    }
    out.Trim();
    return out;
}

BigWhole BigWhole::Multiply(const BigWhole& a, const BigWhole& b)
{
    BigWhole out;
    if (a.IsZero() || b.IsZero())
        return out;
    // Limb i + size(b) is still zero when row i writes its carry there. Each step stays within 64
    // bits, since (2^32 - 1)^2 + 2(2^32 - 1) = 2^64 - 1.
    out.limbs_.assign(a.limbs_.size() + b.limbs_.size(), 0);
    for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < b.limbs_.size(); ++j) {
            const std::uint64_t v = static_cast<std::uint64_t>(a.limbs_[i]) * b.limbs_[j] + out.limbs_[i + j] + carry;
            out.limbs_[i + j] = static_cast<std::uint32_t>(v);
            carry = v >> 32;
        }
        out.limbs_[i + b.limbs_.size()] = static_cast<std::uint32_t>(carry);
    }
    out.Trim();
    return out;
}

BigWhole BigWhole::Quotient(const BigWhole& a, const BigWhole& b)
{
    // A divisor of one is the common case after a gcd of 1 and needs no division.
    if (b.IsOne())
        return a;
    BigWhole quotient;
    BigWhole remainder;
    Divide(a, b, quotient, remainder);
    return quotient;
}

// b must be non-zero. When a < b, the quotient is 0 and the remainder is a; a one-limb divisor
// goes through DivideSmall.
void BigWhole::Divide(const BigWhole& a, const BigWhole& b, BigWhole& quotient, BigWhole& remainder)
{
    quotient = BigWhole();
    remainder = BigWhole();
    if (Compare(a, b) < 0) {
        remainder = a;
        return;
    }
    if (b.limbs_.size() == 1) {
        quotient = a;
        remainder = BigWhole(quotient.DivideSmall(b.limbs_[0]));
        return;
    }
    // Long division with normalised divisor (Knuth, algorithm D).
    const int shift = std::countl_zero(b.limbs_.back());
    // The shift gives the divisor's top limb its high bit, which keeps each estimated quotient
    // digit at most two above the true digit.
    const std::size_t n = b.limbs_.size();
    const std::size_t m = a.limbs_.size() - n;
    std::vector<std::uint32_t> v(n);
    std::vector<std::uint32_t> u(a.limbs_.size() + 1);
    for (std::size_t k = n; k-- > 0;)
        v[k] = shift == 0 ? b.limbs_[k] : (b.limbs_[k] << shift) | (k > 0 ? b.limbs_[k - 1] >> (32 - shift) : 0U);
    // u has one limb more than a, to hold the bits shifted out of a's top limb.
    u[a.limbs_.size()] = shift == 0 ? 0U : a.limbs_.back() >> (32 - shift);
    for (std::size_t k = a.limbs_.size(); k-- > 0;)
        u[k] = shift == 0 ? a.limbs_[k] : (a.limbs_[k] << shift) | (k > 0 ? a.limbs_[k - 1] >> (32 - shift) : 0U);
    quotient.limbs_.assign(m + 1, 0);
    constexpr std::uint64_t kBase = 4294967296ULL;
    for (std::size_t j = m + 1; j-- > 0;) {
        // Each quotient digit is estimated from the top two limbs of the current remainder divided
        // by the divisor's top limb.
        const std::uint64_t top = (static_cast<std::uint64_t>(u[j + n]) << 32) | u[j + n - 1];
        std::uint64_t qhat = top / v[n - 1];
        std::uint64_t rhat = top % v[n - 1];
        // Lowers the estimate while it is too large against the next limbs. The test stops once
        // rhat reaches 2^32, where rhat << 32 would overflow and the estimate can be at most one
        // too large.
        while (qhat >= kBase || qhat * v[n - 2] > ((rhat << 32) | u[j + n - 2])) {
            --qhat;
            rhat += v[n - 1];
            if (rhat >= kBase)
                break;
        }
        std::int64_t borrow = 0;
        std::uint64_t carry = 0;
        // Subtracts qhat * v from u[j .. j + n], with the product's carry and the subtraction's
        // borrow kept apart.
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint64_t p = qhat * v[i] + carry;
            carry = p >> 32;
            const std::int64_t t
                = static_cast<std::int64_t>(u[i + j]) - borrow - static_cast<std::int64_t>(p & 0xFFFFFFFFULL);
            u[i + j] = static_cast<std::uint32_t>(t);
            borrow = t < 0 ? 1 : 0;
        }
        const std::int64_t t = static_cast<std::int64_t>(u[j + n]) - borrow - static_cast<std::int64_t>(carry);
        u[j + n] = static_cast<std::uint32_t>(t);
        if (t < 0) {
            // qhat was one too large: add the divisor back.
            --qhat;
            std::uint64_t c = 0;
            for (std::size_t i = 0; i < n; ++i) {
                const std::uint64_t s = static_cast<std::uint64_t>(u[i + j]) + v[i] + c;
                u[i + j] = static_cast<std::uint32_t>(s);
                c = s >> 32;
            }
            u[j + n] = static_cast<std::uint32_t>(static_cast<std::uint64_t>(u[j + n]) + c);
        }
        quotient.limbs_[j] = static_cast<std::uint32_t>(qhat);
    }
    quotient.Trim();
    // The remainder is the low n limbs of u, shifted back right by the normalising shift.
    remainder.limbs_.resize(n);
    for (std::size_t k = 0; k < n; ++k)
        remainder.limbs_[k] = shift == 0 ? u[k] : (u[k] >> shift) | (u[k + 1] << (32 - shift));
    remainder.Trim();
}

BigWhole BigWhole::Gcd(BigWhole a, BigWhole b)
{
    // A gcd with one is one; a gcd with zero is the other operand, from the loop.
    if (a.IsOne() || b.IsOne())
        return BigWhole(1);
    while (!b.IsZero()) {
        // Once both values fit in 64 bits, Euclid's steps continue with machine remainders instead
        // of Divide.
        if (a.limbs_.size() <= 2 && b.limbs_.size() <= 2) {
            std::uint64_t x = 0;
            std::uint64_t y = 0;
            for (std::size_t k = a.limbs_.size(); k-- > 0;)
                x = (x << 32) | a.limbs_[k];
            for (std::size_t k = b.limbs_.size(); k-- > 0;)
                y = (y << 32) | b.limbs_[k];
            while (y != 0) {
                const std::uint64_t r = x % y;
                x = y;
                y = r;
            }
            return BigWhole(x);
        }
        BigWhole q;
        BigWhole r;
        Divide(a, b, q, r);
        a = std::move(b);
        b = std::move(r);
    }
    return a;
}

namespace {

// Small parts stay below 2^63, so a product of two parts is below 2^126 and the sum of two
// products is below 2^127, all within 128 bits.
constexpr std::uint64_t kSmallLimit = 1ULL << 63;

std::uint64_t Gcd64(std::uint64_t x, std::uint64_t y)
{
    while (y != 0) {
        const std::uint64_t r = x % y;
        x = y;
        y = r;
    }
    return x;
}

WideWhole Gcd128(WideWhole x, WideWhole y)
{
    // Switches to Gcd64 as soon as both values fit in 64 bits.
    while (y != 0) {
        if (x <= UINT64_MAX && y <= UINT64_MAX)
            return Gcd64(static_cast<std::uint64_t>(x), static_cast<std::uint64_t>(y));
        const WideWhole r = x % y;
        x = y;
        y = r;
    }
    return x;
}

} // namespace

SolverConstant::SolverConstant(const FractionRec& value)
{
    // An exact form is used only when both parts are finite whole numbers and the denominator is
    // positive; anything else stays inexact.
    const double n = std::fabs(value.numerator);
    const double d = value.denominator;
    if (std::isfinite(n) && std::trunc(n) == n && std::isfinite(d) && std::trunc(d) == d && d > 0.0) {
        if (n < 9223372036854775808.0 && d < 9223372036854775808.0) {
            const auto wn = static_cast<std::uint64_t>(n);
            const auto wd = static_cast<std::uint64_t>(d);
            // A zero numerator divides by the denominator, giving 0/1. Otherwise -6/4 gives g = 2
            // and a negative 3/2.
            const std::uint64_t g = wn == 0 ? wd : Gcd64(wn, wd);
            AssignSmall(value.numerator < 0.0, wn / g, wd / g);
            return;
        }
        BigWhole bn;
        BigWhole bd;
        // Parts of 2^63 or more become BigWhole values, and Exact reduces them.
        if (BigWhole::FromDouble(n, bn) && BigWhole::FromDouble(d, bd)) {
            *this = Exact(value.numerator < 0.0, std::move(bn), std::move(bd));
            return;
        }
    }
    whole_ = false;
    inexact_ = value;
}

void SolverConstant::AssignSmallWhole(std::uint32_t value) { AssignSmall(false, value, 1); }

bool SolverConstant::AssignSmall(bool negative, WideWhole numerator, WideWhole denominator)
{
    // Leaves the constant unchanged and returns false when a part reaches 2^63; callers then take
    // FromWide.
    if (numerator >= kSmallLimit || denominator >= kSmallLimit)
        return false;
    whole_ = true;
    big_ = false;
    smallNumerator_ = static_cast<std::uint64_t>(numerator);
    // A zero numerator is stored as 0/1 and never negative.
    smallDenominator_ = numerator == 0 ? 1 : static_cast<std::uint64_t>(denominator);
    negative_ = negative && numerator != 0;
    if (!numerator_.IsZero() || !denominator_.IsZero()) {
        numerator_ = BigWhole();
        denominator_ = BigWhole();
    }
    inexact_ = FractionRec();
    return true;
}

SolverConstant SolverConstant::FromWide(bool negative, WideWhole numerator, WideWhole denominator)
{
    SolverConstant c;
    // Does not reduce, so callers pass reduced parts. Larger parts go through Exact, which reduces
    // again and may return the value to the small form.
    if (numerator < kSmallLimit && denominator < kSmallLimit) {
        c.smallNumerator_ = static_cast<std::uint64_t>(numerator);
        c.smallDenominator_ = static_cast<std::uint64_t>(denominator);
        c.negative_ = negative && numerator != 0;
        if (numerator == 0)
            c.smallDenominator_ = 1;
        return c;
    }
    return Exact(negative, BigWhole::FromWide(numerator), BigWhole::FromWide(denominator));
}

SolverConstant SolverConstant::Exact(bool negative, BigWhole numerator, BigWhole denominator)
{
    SolverConstant c;
    c.whole_ = true;
    c.big_ = true;
    c.negative_ = negative;
    c.numerator_ = std::move(numerator);
    c.denominator_ = std::move(denominator);
    // Reduce puts the result into the small form when both parts fit.
    c.Reduce();
    return c;
}

// lowestTerms means the caller knows the parts share no factor, so the gcd is skipped. A big zero
// becomes a default constant.
void SolverConstant::Reduce(bool lowestTerms)
{
    if (!big_)
        return;
    if (numerator_.IsZero()) {
        *this = SolverConstant();
        return;
    }
    if (!lowestTerms && !denominator_.IsOne()) {
        const BigWhole g = BigWhole::Gcd(numerator_, denominator_);
        if (!g.IsOne()) {
            numerator_ = BigWhole::Quotient(numerator_, g);
            denominator_ = BigWhole::Quotient(denominator_, g);
        }
    }
    std::uint64_t n = 0;
    std::uint64_t d = 0;
    if (numerator_.ToU64(n) && denominator_.ToU64(d)) {
        if (n < kSmallLimit && d < kSmallLimit) {
            big_ = false;
            smallNumerator_ = n;
            smallDenominator_ = d;
            numerator_ = BigWhole();
            denominator_ = BigWhole();
        }
    }
}

BigWhole SolverConstant::Numerator() const { return big_ ? numerator_ : BigWhole(smallNumerator_); }

BigWhole SolverConstant::Denominator() const { return big_ ? denominator_ : BigWhole(smallDenominator_); }

// out is always written, but it means something only when true, that is for the small exact form.
bool SolverConstant::SmallPart(bool denominator, std::uint64_t& out) const
{
    out = denominator ? smallDenominator_ : smallNumerator_;
    return whole_ && !big_;
}

bool SolverConstant::IsZero() const
{
    if (!whole_)
        return inexact_.numerator == 0.0;
    return big_ ? numerator_.IsZero() : smallNumerator_ == 0;
}

bool SolverConstant::HasDenominator() const
{
    if (!whole_)
        return FractionHasDenominator(inexact_);
    return big_ ? !denominator_.IsOne() : smallDenominator_ != 1;
}

bool SolverConstant::IsNegative() const { return whole_ ? negative_ : inexact_.GetValue() < 0.0; }

void SolverConstant::Negate()
{
    // An exact zero keeps its sign as it is.
    if (!whole_)
        inexact_.numerator = -inexact_.numerator;
    else if (!IsZero())
        negative_ = !negative_;
}

FractionRec SolverConstant::ToFraction() const
{
    if (!whole_)
        return inexact_;
    FractionRec f;
    // Parts above 53 significant bits are rounded by Approximate.
    const double n = big_ ? numerator_.Approximate() : static_cast<double>(smallNumerator_);
    f.numerator = negative_ ? -n : n;
    f.denominator = big_ ? denominator_.Approximate() : static_cast<double>(smallDenominator_);
    return f;
}

int SolverConstant::BitLength() const
{
    if (!whole_)
        return 0;
    if (big_)
        return std::max(numerator_.BitLength(), denominator_.BitLength());
    // The bitwise or of both parts has the bit length of the larger part: 5/12 gives 0b1101, so 4.
    return 64 - std::countl_zero(smallNumerator_ | smallDenominator_);
}

SolverConstant SolverConstant::Sum(const SolverConstant& a, const SolverConstant& b, bool subtract)
{
    // When either operand is inexact, so is the result, computed with FractionRec arithmetic.
    if (!a.whole_ || !b.whole_) {
        const FractionRec x = a.ToFraction();
        const FractionRec y = b.ToFraction();
        SolverConstant c;
        c.whole_ = false;
        c.inexact_ = subtract ? x - y : x + y;
        return c;
    }
    // Subtraction flips b's sign. Equal signs add the magnitudes; otherwise the smaller is taken
    // from the larger, and the result takes the larger's sign.
    const bool bNegative = subtract ? !b.negative_ : b.negative_;
    if (!a.big_ && !b.big_) {
        // Over the common denominator d1/g * d2, in 128 bits: every part is below 2^63.
        const std::uint64_t g = Gcd64(a.smallDenominator_, b.smallDenominator_);
        const std::uint64_t da = a.smallDenominator_ / g;
        const std::uint64_t db = b.smallDenominator_ / g;
        // For 1/6 + 1/4: g = 2, da = 3, db = 2, x = 2, y = 3 and the denominator is 12, giving
        // 5/12.
        const WideWhole x = static_cast<WideWhole>(a.smallNumerator_) * db;
        const WideWhole y = static_cast<WideWhole>(b.smallNumerator_) * da;
        const WideWhole denominator = static_cast<WideWhole>(da) * b.smallDenominator_;
        bool negative = a.negative_;
        WideWhole numerator = 0;
        if (a.negative_ == bNegative) {
            numerator = x + y;
        } else if (x >= y) {
            numerator = x - y;
        } else {
            numerator = y - x;
            negative = bNegative;
        }
        // A zero numerator divides by the denominator itself, giving 0/1.
        const WideWhole common = numerator == 0 ? denominator : Gcd128(numerator, denominator);
        return FromWide(negative, numerator / common, denominator / common);
    }
    const BigWhole an = a.Numerator();
    const BigWhole ad = a.Denominator();
    const BigWhole bn = b.Numerator();
    const BigWhole bd = b.Denominator();
    // The same steps on BigWhole values; Exact reduces the result.
    const BigWhole g = BigWhole::Gcd(ad, bd);
    const BigWhole da = BigWhole::Quotient(ad, g);
    const BigWhole db = BigWhole::Quotient(bd, g);
    const BigWhole x = BigWhole::Multiply(an, db);
    const BigWhole y = BigWhole::Multiply(bn, da);
    const BigWhole denominator = BigWhole::Multiply(da, bd);
    if (a.negative_ == bNegative)
        return Exact(a.negative_, BigWhole::Add(x, y), denominator);
    if (BigWhole::Compare(x, y) >= 0)
        return Exact(a.negative_, BigWhole::Subtract(x, y), denominator);
    return Exact(bNegative, BigWhole::Subtract(y, x), denominator);
}

bool SolverConstant::MulDiv(const SolverConstant& a, const SolverConstant& b, bool divide, SolverConstant& result)
{
    // Division by zero returns false and leaves result untouched. In the inexact branch the return
    // value is MulDivFraction's.
    if (divide && b.IsZero())
        return false;
    if (!a.whole_ || !b.whole_) {
        FractionRec product;
        const bool defined = MulDivFraction(a.ToFraction(), b.ToFraction(), product, divide ? L'/' : L'*');
        result = SolverConstant();
        result.whole_ = false;
        result.inexact_ = product;
        return defined;
    }
    const bool negative = a.negative_ != b.negative_;
    if (!a.big_ && !b.big_) {
        // Each numerator cancelled against the other denominator first: the products are reduced.
        const std::uint64_t n2 = divide ? b.smallDenominator_ : b.smallNumerator_;
        const std::uint64_t d2 = divide ? b.smallNumerator_ : b.smallDenominator_;
        const std::uint64_t g1 = Gcd64(a.smallNumerator_, d2);
        const std::uint64_t g2 = Gcd64(n2, a.smallDenominator_);
        const WideWhole numerator = static_cast<WideWhole>(a.smallNumerator_ / g1) * (n2 / g2);
        const WideWhole denominator = static_cast<WideWhole>(a.smallDenominator_ / g2) * (d2 / g1);
        // Falls back to FromWide when a part reaches 2^63.
        if (!result.AssignSmall(negative, numerator, denominator))
            result = FromWide(negative, numerator, denominator);
        return true;
    }
    const BigWhole an = a.Numerator();
    const BigWhole ad = a.Denominator();
    const BigWhole n2 = divide ? b.Denominator() : b.Numerator();
    const BigWhole d2 = divide ? b.Numerator() : b.Denominator();
    // Each numerator cancelled against the other denominator: the products are then in lowest
    // terms already.
    const BigWhole g1 = BigWhole::Gcd(an, d2);
    const BigWhole g2 = BigWhole::Gcd(n2, ad);
    result = SolverConstant();
    result.big_ = true;
    result.negative_ = negative;
    result.numerator_ = BigWhole::Multiply(BigWhole::Quotient(an, g1), BigWhole::Quotient(n2, g2));
    result.denominator_ = BigWhole::Multiply(BigWhole::Quotient(ad, g2), BigWhole::Quotient(d2, g1));
    // Skipping the gcd relies on both operands already being in lowest terms.
    result.Reduce(true);
    return true;
}

} // namespace rv
