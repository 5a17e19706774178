/*
 * Implements Cpx's checked conversion to double, multiplication and division by the textbook
 * formulas, and the principal-branch elementary functions, built from real <cmath> calls on the
 * two parts; pow is exp of the exponent times log, so it inherits log's result at zero.
 */
#include "parser/cpx.h"

#include <cmath>

Cpx::operator double() const
{
    // A -0.0 imaginary part compares equal to 0.0 and still converts.
    if (im != 0.0 || std::isnan(im))
        throw kCpxConversionError;
    return re;
}

Cpx& Cpx::operator*=(const Cpx& b)
{
    // Kept in r because the imaginary part below still needs the old re.
    const double r = re * b.re - im * b.im;
    im = re * b.im + im * b.re;
    re = r;
    return *this;
}

Cpx& Cpx::operator/=(const Cpx& b)
{
    // Example: (1+2j)/(3+4j) gives d = 25, re = 11/25 = 0.44, im = 2/25 = 0.08.
    const double d = b.re * b.re + b.im * b.im;
    const double r = (re * b.re + im * b.im) / d;
    im = (im * b.re - re * b.im) / d;
    re = r;
    return *this;
}

double abs(const Cpx& a) { return std::hypot(a.re, a.im); }

double arg(const Cpx& a) { return std::atan2(a.im, a.re); }

Cpx exp(const Cpx& a)
{
    const double m = std::exp(a.re);
    return Cpx(m * std::cos(a.im), m * std::sin(a.im));
}

Cpx log(const Cpx& a) { return Cpx(std::log(abs(a)), arg(a)); }

// The algebraic form rather than the polar one, so that the root of a
// negative real number is purely imaginary (sqrt(-4) = 2j, not 1.2e-16 + 2j).
Cpx sqrt(const Cpx& a)
{
    if (a.re == 0.0 && a.im == 0.0)
        return Cpx();
    // Example: a = -4 gives t = sqrt((4+4)/2) = 2, and re being negative, 0 + 2j; an imaginary
    // part of -0.0 makes copysign give -2j instead.
    const double t = std::sqrt((abs(a) + std::fabs(a.re)) / 2.0);
    if (a.re >= 0.0)
        return Cpx(t, a.im / (2.0 * t));
    return Cpx(std::fabs(a.im) / (2.0 * t), std::copysign(t, a.im));
}

Cpx sin(const Cpx& a) { return Cpx(std::sin(a.re) * std::cosh(a.im), std::cos(a.re) * std::sinh(a.im)); }

Cpx cos(const Cpx& a) { return Cpx(std::cos(a.re) * std::cosh(a.im), -std::sin(a.re) * std::sinh(a.im)); }

Cpx sinh(const Cpx& a) { return Cpx(std::sinh(a.re) * std::cos(a.im), std::cosh(a.re) * std::sin(a.im)); }

Cpx cosh(const Cpx& a) { return Cpx(std::cosh(a.re) * std::cos(a.im), std::sinh(a.re) * std::sin(a.im)); }

Cpx pow(const Cpx& base, const Cpx& exponent) { return exp(exponent * log(base)); }
