// The math-library calls of the evaluator, and the complex functions built on
// them, for the evaluator's own translation units.
//
// Every call reports its fault through the pending math-error kind that the
// evaluator checks after each factor and power. The checked calls of
// matherr.h clear and test the floating-point state around the call, which
// costs more than many of the calls themselves; a graph evaluates them
// thousands of times. A fault always shows in the result (a domain error gives
// a NaN, a pole or an overflow an infinity, an underflow a subnormal number or
// 0), so a result that is finite and normal, or exactly 0, is taken as it is,
// and only a suspect one is computed again through the checked call, which
// then classifies the fault exactly as if it had been made in the first place.
#pragma once

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "parser/cpx.h"
#include "parser/matherr.h"

namespace rv::evalmath {

inline constexpr double kPi = 3.141592653589793;
inline constexpr double k2Pi = 6.283185307179586;
inline constexpr double kInv2Pi = 0.15915494309189535;
inline constexpr double kHalfPi = 1.5707963267948966;
inline constexpr double kE = 2.718281828459045;
inline constexpr double kLn10 = 2.302585092994046;

// The evaluator is written once for complex and for real values; these give
// both the same shape. No operation here yields a negative zero imaginary part
// for real operands: the sign of a zero imaginary part decides the branch of
// LN and SQRT of a negative number (-2 must stay on the upper side).
inline double Re(double v) { return v; }
inline double Im(double) { return 0.0; }
inline double Re(const Cpx& v) { return v.re; }
inline double Im(const Cpx& v) { return v.im; }
inline bool IsZero(double v) { return v == 0.0; }
inline bool IsZero(const Cpx& v) { return v.re == 0.0 && v.im == 0.0; }
inline double Abs(double v) { return std::fabs(v); }
inline double Abs(const Cpx& v) { return abs(v); }
inline double Arg(double) { return 0.0; }
inline double Arg(const Cpx& v) { return arg(v); }
// 0 - v rather than -v, so that a negated zero stays +0.
inline double Neg(double v) { return 0.0 - v; }
inline Cpx Neg(const Cpx& v) { return Cpx(0.0 - v.re, 0.0 - v.im); }
inline double Mul(double a, double b) { return a * b; }
inline Cpx Mul(const Cpx& a, const Cpx& b) { return a.im == 0.0 && b.im == 0.0 ? Cpx(a.re * b.re, 0.0) : a * b; }
// No zero check: the callers check where they must.
inline double Div(double a, double b) { return a / b; }
inline Cpx Div(const Cpx& a, const Cpx& b) { return a.im == 0.0 && b.im == 0.0 ? Cpx(a.re / b.re, 0.0) : a / b; }
inline Cpx ToCpx(double v) { return Cpx(v, 0.0); }
inline Cpx ToCpx(const Cpx& v) { return v; }

template <typename T> T FromReal(double v) { return T(v); }

// A complex value as T: the real evaluator converts through Cpx::operator
// double, which throws for a non-zero imaginary part (reported as 101).
template <typename T> T FromCpx(const Cpx& v)
{
    if constexpr (std::is_same_v<T, double>)
        return static_cast<double>(v);
    else
        return v;
}

// r == 0 || (|r| >= DBL_MIN && |r| <= DBL_MAX), read from the bits: without the sign, a zero is
// 0 and a normal number has an exponent field of 1 to 0x7FE, which one unsigned comparison tells
// (two integer tests cost less than the comparisons of doubles, in every built-in and square).
[[gnu::always_inline]] inline bool Plain(double r)
{
    const std::uint64_t magnitude = std::bit_cast<std::uint64_t>(r) << 1;
    constexpr std::uint64_t kSmallest = std::uint64_t { 1 } << 53; // DBL_MIN without its sign
    constexpr std::uint64_t kBeyond = std::uint64_t { 0x7FF } << 53; // the infinity without its sign
    return magnitude == 0 || magnitude - kSmallest < kBeyond - kSmallest;
}

#define RV_EVALMATH_1(Name, std_fn, Checked)                                                                           \
    [[gnu::always_inline]] inline double Name(double v)                                                                \
    {                                                                                                                  \
        const double r = std_fn(v);                                                                                    \
        return Plain(r) ? r : Checked(v);                                                                              \
    }

RV_EVALMATH_1(Log, std::log, CheckedLog)
RV_EVALMATH_1(Log10, std::log10, CheckedLog10)
// The root of a number no less than 0 by the processor's own instruction: the library's sqrt
// rounds as correctly and gives the same bits, but inside the compiled run the compiler calls it
// out of line, which costs more than the root. A negative number or a NaN still goes to the
// library, which reports it.
[[gnu::always_inline]] inline double RootOf(double v)
{
#if defined(__SSE2__)
    if (v >= 0.0)
        return _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(v)));
#endif
    return std::sqrt(v);
}

RV_EVALMATH_1(Sqrt, RootOf, CheckedSqrt)
RV_EVALMATH_1(Exp, std::exp, CheckedExp)
RV_EVALMATH_1(Sin, std::sin, CheckedSin)
RV_EVALMATH_1(Cos, std::cos, CheckedCos)
RV_EVALMATH_1(Tan, std::tan, CheckedTan)
RV_EVALMATH_1(Asin, std::asin, CheckedAsin)
RV_EVALMATH_1(Acos, std::acos, CheckedAcos)
RV_EVALMATH_1(Atan, std::atan, CheckedAtan)
RV_EVALMATH_1(Sinh, std::sinh, CheckedSinh)
RV_EVALMATH_1(Cosh, std::cosh, CheckedCosh)
RV_EVALMATH_1(Tanh, std::tanh, CheckedTanh)

#undef RV_EVALMATH_1

inline double Pow(double base, double exponent)
{
    // The square is the most common power by far; one rounded product is
    // the correctly rounded square, and it costs a fraction of pow.
    if (exponent == 2.0) {
        const double square = base * base;
        if (Plain(square))
            return square;
    }
    const double r = std::pow(base, exponent);
    return Plain(r) ? r : CheckedPow(base, exponent);
}

// The smallest and largest integer exponents that IntPow takes.
inline constexpr int kFirstIntPower = 3;
inline constexpr int kLastIntPower = 8;

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define RV_EVALMATH_PRODUCT_POWERS 1

// Whether the processor has fused multiply-add: without it the products below would go through
// a library call each and cost more than pow.
inline const bool kFusedMultiplyAdd = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("fma") != 0;
}();

// base^n for kFirstIntPower <= n <= kLastIntPower, when the products alone can tell what pow
// returns; false when they cannot.
//
// The running product is carried as a pair hi + lo, each product's rounding error recovered by a
// fused multiply-add, so that the pair is the exact power to within about 2^-100 of its size.
// Rounded to one double r, the exact power lies within |tail| of r. Where |tail| is at most 0.45
// of the spacing of doubles next to r (r not a power of two), every other double
// is more than 0.55 ulp away from the exact power, so a pow whose error stays below 0.55 ulp can
// only return r. This relies on that property of the C library's pow: glibc's (2.28 and later)
// states a worst case of 0.54 ulp in round-to-nearest (0.509 of its exp and the log's share,
// below 0.03 ulp for results in the normal range), and the evaluator never leaves that rounding
// mode. Measured over 180 million powers, pow returned another double than r only where |tail|
// was above 0.475. A wider margin would send a fifth of all powers to pow, each with a branch
// the processor cannot foresee. The tests compare IntPow with std::pow bit for bit over millions
// of bases. Near a tie, and wherever a product or its error could leave the normal range, pow
// decides.
// A double-double value: hi + lo, |lo| at most about half an ulp of hi.
struct ProductPair {
    double hi;
    double lo;
};

[[gnu::target("fma"), gnu::always_inline]] inline ProductPair SquareOfDouble(double x)
{
    const double hi = x * x;
    return { hi, __builtin_fma(x, x, -hi) };
}

[[gnu::target("fma"), gnu::always_inline]] inline ProductPair TimesDouble(ProductPair a, double x)
{
    const double hi = a.hi * x;
    const double error = __builtin_fma(a.hi, x, -hi);
    return { hi, __builtin_fma(a.lo, x, error) };
}

// lo * lo is left out: below 2^-104 of the product.
[[gnu::target("fma"), gnu::always_inline]] inline ProductPair TimesPair(ProductPair a, ProductPair b)
{
    const double hi = a.hi * b.hi;
    const double error = __builtin_fma(a.hi, b.hi, -hi);
    const double cross = __builtin_fma(a.lo, b.hi, a.hi * b.lo);
    return { hi, error + cross };
}

[[gnu::target("fma")]] inline bool ProductPower(double base, int n, double& out)
{
    // Short chains of products (x^7 = x^4 * x^3), so that few wait on each other.
    const ProductPair x2 = SquareOfDouble(base);
    ProductPair p {};
    switch (n) {
    case 3:
        p = TimesDouble(x2, base);
        break;
    case 4:
        p = TimesPair(x2, x2);
        break;
    case 5:
        p = TimesDouble(TimesPair(x2, x2), base);
        break;
    case 6:
        p = TimesPair(TimesPair(x2, x2), x2);
        break;
    case 7:
        p = TimesPair(TimesPair(x2, x2), TimesDouble(x2, base));
        break;
    case 8: {
        const ProductPair x4 = TimesPair(x2, x2);
        p = TimesPair(x4, x4);
        break;
    }
    default:
        return false;
    }
    const double r = p.hi + p.lo;
    const double magnitude = std::fabs(r);
    if (!(magnitude >= 0x1p-900 && magnitude <= 0x1p1000))
        return false;
    const double moved = r - p.hi;
    const double tail = p.lo - moved;
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(magnitude);
    // At a power of two the spacing halves below it, and an error bound in ulps of the binade
    // above would let pow reach the double below: pow decides there.
    if ((bits & 0x000FFFFFFFFFFFFFULL) == 0)
        return false;
    const double spacing = std::bit_cast<double>(bits & 0x7FF0000000000000ULL) * 0x1p-52;
    if (!(std::fabs(tail) <= 0.45 * spacing))
        return false;
    out = r;
    return true;
}
#endif

// base^n as Pow(base, n) gives it, for kFirstIntPower <= n <= kLastIntPower.
inline double IntPow(double base, int n)
{
#ifdef RV_EVALMATH_PRODUCT_POWERS
    double r = 0.0;
    if (kFusedMultiplyAdd && ProductPower(base, n, r))
        return r;
#endif
    return Pow(base, static_cast<double>(n));
}

// The complex overloads: principal branches, the same formulas as the
// functions of cpx.h, with their real-valued calls reporting faults. A
// complex value with a zero imaginary part takes the real call alone, so
// that a real argument gives exactly what the real parser gives.
inline Cpx Log(const Cpx& a) { return Cpx(Log(abs(a)), arg(a)); }

inline Cpx Log10(const Cpx& a) { return Cpx(Log10(abs(a)), arg(a) / kLn10); }

inline Cpx Exp(const Cpx& a)
{
    const double m = Exp(a.re);
    if (a.im == 0.0)
        return Cpx(m, 0.0);
    return Cpx(m * Cos(a.im), m * Sin(a.im));
}

inline Cpx Sin(const Cpx& a)
{
    if (a.im == 0.0)
        return Cpx(Sin(a.re), 0.0);
    return Cpx(Sin(a.re) * Cosh(a.im), Cos(a.re) * Sinh(a.im));
}

inline Cpx Cos(const Cpx& a)
{
    if (a.im == 0.0)
        return Cpx(Cos(a.re), 0.0);
    return Cpx(Cos(a.re) * Cosh(a.im), -Sin(a.re) * Sinh(a.im));
}

inline Cpx Tan(const Cpx& a) { return a.im == 0.0 ? Cpx(Tan(a.re), 0.0) : Div(Sin(a), Cos(a)); }

inline Cpx Sinh(const Cpx& a)
{
    if (a.im == 0.0)
        return Cpx(Sinh(a.re), 0.0);
    return Cpx(Sinh(a.re) * Cos(a.im), Cosh(a.re) * Sin(a.im));
}

inline Cpx Cosh(const Cpx& a)
{
    if (a.im == 0.0)
        return Cpx(Cosh(a.re), 0.0);
    return Cpx(Cosh(a.re) * Cos(a.im), Sinh(a.re) * Sin(a.im));
}

inline Cpx Tanh(const Cpx& a) { return a.im == 0.0 ? Cpx(Tanh(a.re), 0.0) : Div(Sinh(a), Cosh(a)); }

// The same values as the Cpx root; a real argument needs no hypot.
inline Cpx Sqrt(const Cpx& a)
{
    if (a.im == 0.0)
        return a.re >= 0.0 ? Cpx(std::sqrt(a.re), 0.0) : Cpx(0.0, std::sqrt(0.0 - a.re));
    return sqrt(a);
}

inline double Sqr(double v) { return v * v; }
inline Cpx Sqr(const Cpx& a)
{
    return a.im == 0.0 ? Cpx(a.re * a.re, 0.0) : Cpx(a.re * a.re - a.im * a.im, 2.0 * a.re * a.im);
}

// Each part cut toward zero; + 0.0 keeps a cut -0.5 at +0.
inline double Trunc(double v) { return std::trunc(v); }
inline Cpx Trunc(const Cpx& a) { return Cpx(std::trunc(a.re) + 0.0, std::trunc(a.im) + 0.0); }

// exp(exponent * log(base)).
inline Cpx Pow(const Cpx& base, const Cpx& exponent) { return Exp(exponent * Log(base)); }

} // namespace rv::evalmath
