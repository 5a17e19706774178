// The complex number of the parser: the value type of complex evaluation, of
// graph points and of call arguments.
//
// The arithmetic is the plain textbook formula on the two doubles, on purpose
// not std::complex: its operators treat infinities, NaNs and signed zeros in
// ways of their own, and every value the program shows must come out of the
// same formulas on every platform.
#pragma once

// Thrown by the conversion to double when the imaginary part is not 0.
inline constexpr const char* kCpxConversionError = "Conversion not possible!";

struct Cpx {
    double re = 0.0;
    double im = 0.0;

    constexpr Cpx() = default;
    constexpr Cpx(double real) : re(real) { } // NOLINT: implicit, a real value is a complex one everywhere
    constexpr Cpx(double real, double imag) : re(real), im(imag) { }

    // The real part when the imaginary part is exactly 0, otherwise throws
    // kCpxConversionError (a NaN imaginary part included). Explicit, so that
    // mixed arithmetic with doubles never silently takes the real path.
    explicit operator double() const;

    Cpx& operator+=(const Cpx& b)
    {
        re += b.re;
        im += b.im;
        return *this;
    }
    Cpx& operator-=(const Cpx& b)
    {
        re -= b.re;
        im -= b.im;
        return *this;
    }
    Cpx& operator*=(const Cpx& b);
    Cpx& operator/=(const Cpx& b);
    Cpx& operator*=(double d)
    {
        re *= d;
        im *= d;
        return *this;
    }
    Cpx& operator/=(double d)
    {
        re /= d;
        im /= d;
        return *this;
    }
};

inline Cpx operator+(Cpx a, const Cpx& b) { return a += b; }
inline Cpx operator-(Cpx a, const Cpx& b) { return a -= b; }
// No check for a zero divisor: the evaluator does that where it must.
inline Cpx operator*(Cpx a, const Cpx& b) { return a *= b; }
inline Cpx operator/(Cpx a, const Cpx& b) { return a /= b; }
inline Cpx operator*(Cpx a, double d) { return a *= d; }
inline Cpx operator*(double d, Cpx a) { return a *= d; }
inline Cpx operator/(Cpx a, double d) { return a /= d; }
inline Cpx operator-(const Cpx& a) { return Cpx(-a.re, -a.im); }
inline bool operator==(const Cpx& a, const Cpx& b) { return a.re == b.re && a.im == b.im; }
inline bool operator!=(const Cpx& a, const Cpx& b) { return !(a == b); }

// Principal branches. The names take a Cpx, so they never hide the real
// functions of <cmath> for a double argument.
double abs(const Cpx& a);
double arg(const Cpx& a); // atan2(im, re)
Cpx exp(const Cpx& a);
Cpx log(const Cpx& a);
Cpx sqrt(const Cpx& a);
Cpx sin(const Cpx& a);
Cpx cos(const Cpx& a);
Cpx sinh(const Cpx& a);
Cpx cosh(const Cpx& a);
// exp(exponent * log(base)); a zero base gives NaN parts, the caller decides
// what 0 to a power is.
Cpx pow(const Cpx& base, const Cpx& exponent);
