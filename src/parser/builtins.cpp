// The computation behind every built-in row: variables, constants and
// functions, with the arguments each refuses.
#include <climits>
#include <cmath>

#include "parser/errorcodes.h"
#include "parser/evalmath.h"
#include "parser/functable.h"
#include "parser/matherr.h"
#include "parser/parser.h"
#include "parser/scan.h"

using namespace evalmath;

namespace {

bool IsWhole(double v) { return v == std::floor(v); }

// Polar form: absolute value and angle in radians. A zero real part gives a
// quarter turn with the sign of the imaginary part, so that the form of -J
// turns back into -J.
Cpx Polar(double re, double im)
{
    const double r = Sqrt(im * im + re * re);
    double angle;
    if (re == 0.0) {
        angle = im < 0.0 ? -kHalfPi : kHalfPi;
    } else {
        angle = Atan(im / re);
        if (im < 0.0 && re < 0.0)
            angle -= kPi;
        else if (im >= 0.0 && re < 0.0)
            angle += kPi;
    }
    return Cpx(r, angle);
}

Cpx Cartesian(double r, double angle)
{
    if (angle == 0.0)
        return Cpx(r, 0.0);
    return Cpx(r * Cos(angle), r * Sin(angle));
}

} // namespace

template <typename T> void ParserBaseObj<T>::ComputeRow(int row, int argStart)
{
    constexpr bool kReal = std::is_same_v<T, double>;

    // Rows without an argument, with memory, and with further arguments.
    switch (row) {
    case kFnX:
    case kFnF:
    case kFnT:
        value = FromReal<T>(x);
        MarkVariable();
        return;
    case kFnW:
        value = FromReal<T>(x * 2.0 * kPi);
        MarkVariable();
        return;
    case kFnJ:
        value = FromCpx<T>(Cpx(0.0, 1.0));
        return;
    case kFnY:
        value = y;
        MarkVariable();
        return;
    case kFnE:
        value = FromReal<T>(kE);
        return;
    case kFnPI:
        value = FromReal<T>(kPi);
        return;
    case kFnHI:
        value = FromReal<T>(hi);
        MarkVariable();
        return;
    case kFnS:
    case kFnDIFF:
        EvalIntegral(argStart, false);
        return;
    case kFnAVG:
        EvalIntegral(argStart, true);
        return;
    case kFnD:
        EvalDerivative();
        return;
    case kFnVAL:
        EvalValueOf();
        return;
    case kFnIF:
        ComputeIf();
        return;
    case kFnCPX:
    case kFnCDV:
    case kFnCPA:
    case kFnMAX:
    case kFnMIN:
    case kFnXCF:
    case kFnXLF:
        ComputeBinary(row);
        return;
    default:
        break;
    }

    // Functions of one argument a = re + im j.
    const double re = Re(value);
    const double im = Im(value);
    switch (row) {
    case kFnIM:
        value = FromReal<T>(im);
        return;
    case kFnRE:
        value = FromReal<T>(re);
        return;
    case kFnDB: {
        const double m = Abs(value);
        value = FromReal<T>(m > 1e-30 || std::isnan(m) ? 20.0 * Log10(m) : -600.0);
        return;
    }
    case kFnLN:
        if constexpr (kReal)
            value = Log(re);
        else
            value = CLog(value);
        return;
    case kFnLOG:
        if constexpr (kReal)
            value = Log10(re);
        else
            value = Cpx(Log10(Abs(value)), Arg(value) / kLn10);
        return;
    case kFnXC:
        MarkVariable();
        if (im != 0.0)
            Fail(kErrValueInvalid);
        if (re == 0.0 || x == 0.0)
            Fail(kErrDivisionByZero);
        value = FromCpx<T>(Cpx(0.0, -kInv2Pi / re / x));
        return;
    case kFnXL:
        MarkVariable();
        if (im != 0.0)
            Fail(kErrValueInvalid);
        value = FromCpx<T>(Cpx(0.0, re * k2Pi * x));
        return;
    case kFnCXC:
        MarkVariable();
        if (im != 0.0)
            Fail(kErrValueInvalid);
        if (re == 0.0 || x == 0.0)
            Fail(kErrDivisionByZero);
        value = FromCpx<T>(Cpx(0.0, (-kInv2Pi / x) / re));
        return;
    case kFnCXL:
        MarkVariable();
        if (im != 0.0)
            Fail(kErrValueInvalid);
        value = FromCpx<T>(Cpx(0.0, re * (x * k2Pi)));
        return;
    case kFnSIN:
        if constexpr (kReal)
            value = Sin(re);
        else
            value = CSin(value);
        return;
    case kFnCOS:
        if constexpr (kReal)
            value = Cos(re);
        else
            value = CCos(value);
        return;
    case kFnTAN:
        if constexpr (kReal)
            value = Tan(re);
        else
            value = im == 0.0 ? Cpx(Tan(re), 0.0) : Div(CSin(value), CCos(value));
        return;
    case kFnEXP:
    case kFnCEX:
        if constexpr (kReal)
            value = Exp(re);
        else
            value = CExp(value);
        return;
    case kFnSQT:
    case kFnSQRT:
        if constexpr (kReal)
            value = Sqrt(re);
        else
            value = CSqrt(value);
        return;
    case kFnSQR:
        if constexpr (kReal)
            value = re * re;
        else
            value = im == 0.0 ? Cpx(re * re, 0.0) : Cpx(re * re - im * im, 2.0 * re * im);
        return;
    case kFnABS:
    case kFnCAB:
        value = FromReal<T>(Abs(value));
        return;
    case kFnFAC: {
        if (im != 0.0 || !(re >= 0.0) || !IsWhole(re) || re > static_cast<double>(INT_MAX))
            Fail(kErrValueInvalid);
        const int n = static_cast<int>(re);
        double product = 1.0;
        // From 171 on the product is infinite; multiplying on would only
        // spend up to two billion steps on it.
        for (int i = 1; i <= n && GetMathError() == 0 && !std::isinf(product); ++i)
            product *= i;
        value = FromReal<T>(product);
        return;
    }
    case kFnSGN:
        if (im != 0.0)
            Fail(kErrValueInvalid);
        value = FromReal<T>(re == 0.0 ? 0.0 : std::fabs(re) / re);
        return;
    case kFnODD: {
        if (im != 0.0 || !IsWhole(re))
            Fail(kErrValueInvalid);
        const double half = re / 2.0;
        value = FromReal<T>(half == std::floor(half) ? 1.0 : -1.0);
        return;
    }
    case kFnINT:
        // Cut toward zero, negative whole numbers included (INT(-2) is -2).
        if constexpr (kReal)
            value = std::trunc(re);
        else
            value = Cpx(std::trunc(re) + 0.0, std::trunc(im) + 0.0);
        return;
    case kFnCTI:
        MarkVariable();
        value = FromReal<T>(0.0 - Arg(value) / x / 2.0 / kPi);
        return;
    case kFnCAN:
    case kFnANG:
        value = FromReal<T>(Arg(value) * 180.0 / kPi);
        return;
    case kFnRAD:
        value = FromReal<T>(re * kPi / 180.0);
        return;
    case kFnDEG:
        value = FromReal<T>(re * 180.0 / kPi);
        return;
    case kFnARG:
        value = FromReal<T>(Arg(value));
        return;
    case kFnSINH:
        if constexpr (kReal)
            value = Sinh(re);
        else
            value = CSinh(value);
        return;
    case kFnCOSH:
        if constexpr (kReal)
            value = Cosh(re);
        else
            value = CCosh(value);
        return;
    case kFnTANH:
        if constexpr (kReal)
            value = Tanh(re);
        else
            value = im == 0.0 ? Cpx(Tanh(re), 0.0) : Div(CSinh(value), CCosh(value));
        return;
    case kFnPOLDEG:
    case kFnPOLRAD: {
        Cpx polar = Polar(re, im);
        if (row == kFnPOLDEG)
            polar.im = polar.im * 180.0 / kPi;
        value = FromCpx<T>(polar);
        return;
    }
    case kFnKRTDEG:
        if constexpr (!kReal)
            value = Cartesian(re, im * kPi / 180.0);
        return;
    case kFnKRTRAD:
        if constexpr (!kReal)
            value = Cartesian(re, im);
        return;
    default:
        break;
    }

    // The inverse functions: a real argument (0 included) takes the real
    // branch, a purely imaginary one jy its own formula, any other is refused.
    const bool real = kReal || im == 0.0;
    const bool imaginary = !real && re == 0.0;
    if (!real && !imaginary)
        Fail(kErrValueInvalid);
    switch (row) {
    case kFnASIN: // asin(jy) = j asinh(y)
        value = real ? FromReal<T>(Asin(re)) : FromCpx<T>(Cpx(0.0, std::asinh(im)));
        return;
    case kFnACOS: // acos(jy) = pi/2 - j asinh(y)
        value = real ? FromReal<T>(Acos(re)) : FromCpx<T>(Cpx(kHalfPi, 0.0 - std::asinh(im)));
        return;
    case kFnATAN: // atan(jy) = j atanh(y), |y| < 1
        if (real) {
            value = FromReal<T>(Atan(re));
        } else {
            if (!(im > -1.0 && im < 1.0))
                Fail(kErrValueInvalid);
            value = FromCpx<T>(Cpx(0.0, std::atanh(im)));
        }
        return;
    case kFnARSINH: // arsinh(jy) = j asin(y), |y| <= 1
        if (real) {
            value = FromReal<T>(std::asinh(re));
        } else {
            if (!(im >= -1.0 && im <= 1.0))
                Fail(kErrValueInvalid);
            value = FromCpx<T>(Cpx(0.0, std::asin(im)));
        }
        return;
    case kFnARCOSH: // arcosh(jy) = asinh(|y|) + j sign(y) pi/2
        if (real) {
            if (!(re >= 1.0))
                Fail(kErrValueInvalid);
            value = FromReal<T>(std::acosh(re));
        } else {
            value = FromCpx<T>(Cpx(std::asinh(std::fabs(im)), im < 0.0 ? -kHalfPi : kHalfPi));
        }
        return;
    case kFnARTANH: // artanh(jy) = j atan(y)
        if (real) {
            if (!(re > -1.0 && re < 1.0))
                Fail(kErrValueInvalid);
            value = FromReal<T>(std::atanh(re));
        } else {
            value = FromCpx<T>(Cpx(0.0, Atan(im)));
        }
        return;
    default:
        Fail(kErrUnknownFunction);
    }
}

template <typename T> void ParserBaseObj<T>::ComputeIf()
{
    if (Im(value) != 0.0)
        Fail(kErrValueInvalid);
    if (Re(value) > 0.0) {
        ReadNextArgument();
        // Without a third argument the call ended with the second one.
        if (AtSeparator()) {
            StepOverSeparator();
            SkipArgument(L')');
            if (text[position] == L')') {
                ++position;
                --bracketDepth;
            }
        }
    } else {
        StepOverSeparator();
        // Where the call ends: without a third argument the skip below would
        // run on past the call's ')' and take whatever follows the call for
        // the third argument, which the token cache then reads differently.
        int callEnd = position;
        ScanTo(text, callEnd, L')', ScanMode::Rewritten);
        SkipArgument(separatorLength_ > 0 ? separator_[0] : L')');
        if (!AtSeparator() && text[callEnd] == L')' && position > callEnd) {
            position = callEnd;
            Fail(kErrValueInvalid);
        }
        ReadNextArgument();
    }
}

template <typename T> void ParserBaseObj<T>::ComputeBinary(int row)
{
    const T a = value;
    switch (row) {
    case kFnCPX:
        ReadNextArgument();
        value = FromCpx<T>(Cpx(Re(a), Re(value)));
        return;
    case kFnCDV: {
        ReadNextArgument();
        const T sum = a + value;
        if (IsZero(sum))
            Fail(kErrDivisionByZero);
        value = Div(a, sum);
        return;
    }
    case kFnCPA: {
        // Two or more arguments, combined from the left; no zero check.
        const int depth = bracketDepth;
        T result = a;
        do {
            ReadNextArgument();
            result = Div(Mul(result, value), result + value);
        } while (bracketDepth == depth && AtSeparator());
        value = result;
        return;
    }
    case kFnMAX:
    case kFnMIN: {
        ReadNextArgument();
        const bool max = row == kFnMAX;
        const double re = max ? std::max(Re(a), Re(value)) : std::min(Re(a), Re(value));
        const double im = max ? std::max(Im(a), Im(value)) : std::min(Im(a), Im(value));
        value = FromCpx<T>(Cpx(re, im));
        return;
    }
    case kFnXCF: {
        if (Im(a) != 0.0 || !AtSeparator())
            Fail(kErrValueInvalid);
        ReadNextArgument();
        const double f = Re(value);
        if (Re(a) == 0.0 || f == 0.0)
            Fail(kErrDivisionByZero);
        value = FromCpx<T>(Cpx(0.0, (-kInv2Pi / f) / Re(a)));
        return;
    }
    case kFnXLF:
        if (Im(a) != 0.0 || !AtSeparator())
            Fail(kErrValueInvalid);
        ReadNextArgument();
        value = FromCpx<T>(Cpx(0.0, Re(a) * (Re(value) * k2Pi)));
        return;
    default:
        Fail(kErrUnknownFunction);
    }
}

template void ParserBaseObj<Cpx>::ComputeRow(int, int);
template void ParserBaseObj<double>::ComputeRow(int, int);
template void ParserBaseObj<Cpx>::ComputeIf();
template void ParserBaseObj<double>::ComputeIf();
template void ParserBaseObj<Cpx>::ComputeBinary(int);
template void ParserBaseObj<double>::ComputeBinary(int);
