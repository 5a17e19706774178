#include "solver/exactconstant.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace rv {

BigWhole::BigWhole(std::uint64_t value)
{
    while (value != 0) {
        limbs_.push_back(static_cast<std::uint32_t>(value));
        value >>= 32;
    }
}

void BigWhole::Trim()
{
    while (!limbs_.empty() && limbs_.back() == 0)
        limbs_.pop_back();
}

bool BigWhole::FromDouble(double value, BigWhole& out)
{
    out = BigWhole();
    if (!std::isfinite(value) || value < 0.0 || std::trunc(value) != value)
        return false;
    if (value < 18446744073709551616.0) { // 2^64
        out = BigWhole(static_cast<std::uint64_t>(value));
        return true;
    }
    int exponent = 0;
    const double mantissa = std::frexp(value, &exponent); // value = mantissa * 2^exponent
    const auto bits = static_cast<std::uint64_t>(std::ldexp(mantissa, 53));
    out = BigWhole(bits);
    const int shift = exponent - 53;
    const int limbShift = shift / 32;
    const int bitShift = shift % 32;
    std::vector<std::uint32_t> shifted(static_cast<std::size_t>(limbShift), 0);
    std::uint32_t carry = 0;
    for (const std::uint32_t limb : out.limbs_) {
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
    if (length == 0)
        return false;
    for (std::size_t i = 0; i < length; ++i) {
        if (digits[i] < L'0' || digits[i] > L'9')
            return false;
    }
    // Nine digits at a time: multiply by 10^k and add.
    std::size_t i = 0;
    while (i < length) {
        const std::size_t count = std::min<std::size_t>(9, length - i);
        std::uint32_t chunk = 0;
        std::uint32_t scale = 1;
        for (std::size_t k = 0; k < count; ++k) {
            chunk = chunk * 10 + static_cast<std::uint32_t>(digits[i + k] - L'0');
            scale *= 10;
        }
        std::uint64_t carry = chunk;
        for (std::uint32_t& limb : out.limbs_) {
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
    return static_cast<int>((limbs_.size() - 1) * 32) + (32 - std::countl_zero(limbs_.back()));
}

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
    for (std::size_t k = limbs_.size(); k-- > 0;)
        value = value * 4294967296.0 + limbs_[k];
    return value;
}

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
    std::vector<std::uint32_t> chunks;
    while (!rest.IsZero())
        chunks.push_back(rest.DivideSmall(1000000000U));
    std::wstring out = std::to_wstring(chunks.back());
    for (std::size_t k = chunks.size() - 1; k-- > 0;) {
        const std::wstring part = std::to_wstring(chunks[k]);
        out.append(9 - part.size(), L'0');
        out += part;
    }
    return out;
}

int BigWhole::Compare(const BigWhole& a, const BigWhole& b)
{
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
    const std::size_t n = b.limbs_.size();
    const std::size_t m = a.limbs_.size() - n;
    std::vector<std::uint32_t> v(n);
    std::vector<std::uint32_t> u(a.limbs_.size() + 1);
    for (std::size_t k = n; k-- > 0;)
        v[k] = shift == 0 ? b.limbs_[k] : (b.limbs_[k] << shift) | (k > 0 ? b.limbs_[k - 1] >> (32 - shift) : 0U);
    u[a.limbs_.size()] = shift == 0 ? 0U : a.limbs_.back() >> (32 - shift);
    for (std::size_t k = a.limbs_.size(); k-- > 0;)
        u[k] = shift == 0 ? a.limbs_[k] : (a.limbs_[k] << shift) | (k > 0 ? a.limbs_[k - 1] >> (32 - shift) : 0U);
    quotient.limbs_.assign(m + 1, 0);
    constexpr std::uint64_t kBase = 4294967296ULL;
    for (std::size_t j = m + 1; j-- > 0;) {
        const std::uint64_t top = (static_cast<std::uint64_t>(u[j + n]) << 32) | u[j + n - 1];
        std::uint64_t qhat = top / v[n - 1];
        std::uint64_t rhat = top % v[n - 1];
        while (qhat >= kBase || qhat * v[n - 2] > ((rhat << 32) | u[j + n - 2])) {
            --qhat;
            rhat += v[n - 1];
            if (rhat >= kBase)
                break;
        }
        std::int64_t borrow = 0;
        std::uint64_t carry = 0;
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
    remainder.limbs_.resize(n);
    for (std::size_t k = 0; k < n; ++k)
        remainder.limbs_[k] = shift == 0 ? u[k] : (u[k] >> shift) | (u[k + 1] << (32 - shift));
    remainder.Trim();
}

BigWhole BigWhole::Gcd(BigWhole a, BigWhole b)
{
    while (!b.IsZero()) {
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

SolverConstant::SolverConstant(const FractionRec& value)
{
    BigWhole n;
    BigWhole d;
    if (BigWhole::FromDouble(std::fabs(value.numerator), n) && value.denominator > 0.0
        && BigWhole::FromDouble(value.denominator, d)) {
        *this = Exact(value.numerator < 0.0, std::move(n), std::move(d));
        return;
    }
    whole_ = false;
    inexact_ = value;
}

SolverConstant SolverConstant::Exact(bool negative, BigWhole numerator, BigWhole denominator)
{
    SolverConstant c;
    c.whole_ = true;
    c.negative_ = negative;
    c.numerator_ = std::move(numerator);
    c.denominator_ = std::move(denominator);
    c.Reduce();
    return c;
}

void SolverConstant::Reduce()
{
    if (numerator_.IsZero()) {
        denominator_ = BigWhole(1);
        negative_ = false;
        return;
    }
    if (denominator_.IsOne())
        return;
    const BigWhole g = BigWhole::Gcd(numerator_, denominator_);
    if (g.IsOne())
        return;
    BigWhole q;
    BigWhole r;
    BigWhole::Divide(numerator_, g, q, r);
    numerator_ = std::move(q);
    BigWhole::Divide(denominator_, g, q, r);
    denominator_ = std::move(q);
}

bool SolverConstant::IsZero() const { return whole_ ? numerator_.IsZero() : inexact_.numerator == 0.0; }

bool SolverConstant::HasDenominator() const
{
    return whole_ ? !denominator_.IsOne() : FractionHasDenominator(inexact_);
}

bool SolverConstant::IsNegative() const { return whole_ ? negative_ : inexact_.GetValue() < 0.0; }

void SolverConstant::Negate()
{
    if (!whole_)
        inexact_.numerator = -inexact_.numerator;
    else if (!numerator_.IsZero())
        negative_ = !negative_;
}

FractionRec SolverConstant::ToFraction() const
{
    if (!whole_)
        return inexact_;
    FractionRec f;
    f.numerator = numerator_.Approximate() * (negative_ ? -1.0 : 1.0);
    f.denominator = denominator_.Approximate();
    return f;
}

int SolverConstant::BitLength() const
{
    return whole_ ? std::max(numerator_.BitLength(), denominator_.BitLength()) : 0;
}

SolverConstant SolverConstant::Sum(const SolverConstant& a, const SolverConstant& b, bool subtract)
{
    if (!a.whole_ || !b.whole_) {
        const FractionRec x = a.ToFraction();
        const FractionRec y = b.ToFraction();
        SolverConstant c;
        c.whole_ = false;
        c.inexact_ = subtract ? x - y : x + y;
        return c;
    }
    const bool bNegative = subtract ? !b.negative_ : b.negative_;
    // Over the common denominator: d1/g * d2.
    const BigWhole g = BigWhole::Gcd(a.denominator_, b.denominator_);
    BigWhole da;
    BigWhole db;
    BigWhole rest;
    BigWhole::Divide(a.denominator_, g, da, rest);
    BigWhole::Divide(b.denominator_, g, db, rest);
    const BigWhole x = BigWhole::Multiply(a.numerator_, db);
    const BigWhole y = BigWhole::Multiply(b.numerator_, da);
    const BigWhole denominator = BigWhole::Multiply(da, b.denominator_);
    if (a.negative_ == bNegative)
        return Exact(a.negative_, BigWhole::Add(x, y), denominator);
    if (BigWhole::Compare(x, y) >= 0)
        return Exact(a.negative_, BigWhole::Subtract(x, y), denominator);
    return Exact(bNegative, BigWhole::Subtract(y, x), denominator);
}

bool SolverConstant::MulDiv(const SolverConstant& a, const SolverConstant& b, bool divide, SolverConstant& result)
{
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
    const BigWhole& n2 = divide ? b.denominator_ : b.numerator_;
    const BigWhole& d2 = divide ? b.numerator_ : b.denominator_;
    // Each numerator cancelled against the other denominator first keeps the products small.
    const BigWhole g1 = BigWhole::Gcd(a.numerator_, d2);
    const BigWhole g2 = BigWhole::Gcd(n2, a.denominator_);
    BigWhole n1r;
    BigWhole d2r;
    BigWhole n2r;
    BigWhole d1r;
    BigWhole rest;
    BigWhole::Divide(a.numerator_, g1, n1r, rest);
    BigWhole::Divide(d2, g1, d2r, rest);
    BigWhole::Divide(n2, g2, n2r, rest);
    BigWhole::Divide(a.denominator_, g2, d1r, rest);
    const bool negative = a.negative_ != b.negative_;
    result = Exact(negative, BigWhole::Multiply(n1r, n2r), BigWhole::Multiply(d1r, d2r));
    return true;
}

} // namespace rv
