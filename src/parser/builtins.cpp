// The computation behind every built-in row: variables, constants and
// functions, with the arguments each refuses.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include "parser/compiled.h"
#include "parser/errorcodes.h"
#include "parser/evalmath.h"
#include "parser/functable.h"
#include "parser/matherr.h"
#include "parser/parser.h"
#include "parser/scan.h"

using namespace rv;
using namespace rv::evalmath;

namespace {

// A built-in refusing its argument. Thrown by the functions of the table
// below, which know nothing of positions; ComputeRow turns it into the error
// record.
struct Refusal {
    int code;
};

[[noreturn]] void Refuse(int code) { throw Refusal { code }; }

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

// The inverse functions take a real argument (0 included) on the real branch
// and a purely imaginary one jy on a formula of its own; any other argument
// is refused. True for jy.
template <typename T> bool OnImaginaryBranch(const T& a)
{
    if (Im(a) == 0.0)
        return false;
    if (Re(a) != 0.0)
        Refuse(kErrValueInvalid);
    return true;
}

double Factorial(double n)
{
    if (!(n >= 0.0) || !IsWhole(n) || n > static_cast<double>(INT_MAX))
        Refuse(kErrValueInvalid);
    const int last = static_cast<int>(n);
    double product = 1.0;
    // From 171 on the product is infinite; multiplying on would only spend up
    // to two billion steps on it.
    for (int i = 1; i <= last && GetMathError() == 0 && !std::isinf(product); ++i)
        product *= i;
    return product;
}

// A real argument, for the functions that refuse an imaginary part.
template <typename T> double RealArgument(const T& a)
{
    if (Im(a) != 0.0)
        Refuse(kErrValueInvalid);
    return Re(a);
}

// The rows whose value depends on their argument alone, each written once
// for both number types through the overloads of evalmath.h. The rows with
// effects beyond their value (variables, memory, further arguments, other
// entries) are ComputeRow's own.
template <typename T> constexpr std::array<PureFunction<T>, kFunctionRowCount> MakePureFunctions()
{
    std::array<PureFunction<T>, kFunctionRowCount> f {};
    f[kFnJ] = [](const T&) { return FromCpx<T>(Cpx(0.0, 1.0)); };
    f[kFnE] = [](const T&) { return FromReal<T>(kE); };
    f[kFnPI] = [](const T&) { return FromReal<T>(kPi); };
    f[kFnIM] = [](const T& a) { return FromReal<T>(Im(a)); };
    f[kFnRE] = [](const T& a) { return FromReal<T>(Re(a)); };
    f[kFnDB] = [](const T& a) {
        const double m = Abs(a);
        return FromReal<T>(m > 1e-30 || std::isnan(m) ? 20.0 * Log10(m) : -600.0);
    };
    f[kFnLN] = [](const T& a) -> T { return Log(a); };
    f[kFnLOG] = [](const T& a) -> T { return Log10(a); };
    f[kFnSIN] = [](const T& a) -> T { return Sin(a); };
    f[kFnCOS] = [](const T& a) -> T { return Cos(a); };
    f[kFnTAN] = [](const T& a) -> T { return Tan(a); };
    f[kFnEXP] = f[kFnCEX] = [](const T& a) -> T { return Exp(a); };
    f[kFnSQT] = f[kFnSQRT] = [](const T& a) -> T { return Sqrt(a); };
    f[kFnSQR] = [](const T& a) -> T { return Sqr(a); };
    f[kFnABS] = f[kFnCAB] = [](const T& a) { return FromReal<T>(Abs(a)); };
    f[kFnFAC] = [](const T& a) { return FromReal<T>(Factorial(RealArgument(a))); };
    f[kFnSGN] = [](const T& a) {
        const double re = RealArgument(a);
        return FromReal<T>(re == 0.0 ? 0.0 : std::fabs(re) / re);
    };
    f[kFnODD] = [](const T& a) {
        const double re = RealArgument(a);
        if (!IsWhole(re))
            Refuse(kErrValueInvalid);
        const double half = re / 2.0;
        return FromReal<T>(half == std::floor(half) ? 1.0 : -1.0);
    };
    // Cut toward zero, negative whole numbers included (INT(-2) is -2).
    f[kFnINT] = [](const T& a) -> T { return Trunc(a); };
    f[kFnCAN] = f[kFnANG] = [](const T& a) { return FromReal<T>(Arg(a) * 180.0 / kPi); };
    f[kFnRAD] = [](const T& a) { return FromReal<T>(Re(a) * kPi / 180.0); };
    f[kFnDEG] = [](const T& a) { return FromReal<T>(Re(a) * 180.0 / kPi); };
    f[kFnARG] = [](const T& a) { return FromReal<T>(Arg(a)); };
    f[kFnSINH] = [](const T& a) -> T { return Sinh(a); };
    f[kFnCOSH] = [](const T& a) -> T { return Cosh(a); };
    f[kFnTANH] = [](const T& a) -> T { return Tanh(a); };
    f[kFnPOLRAD] = [](const T& a) { return FromCpx<T>(Polar(Re(a), Im(a))); };
    f[kFnPOLDEG] = [](const T& a) {
        Cpx polar = Polar(Re(a), Im(a));
        polar.im = polar.im * 180.0 / kPi;
        return FromCpx<T>(polar);
    };
    // A real number is its own cartesian form.
    f[kFnKRTDEG] = [](const T& a) { return Im(a) == 0.0 ? a : FromCpx<T>(Cartesian(Re(a), Im(a) * kPi / 180.0)); };
    f[kFnKRTRAD] = [](const T& a) { return Im(a) == 0.0 ? a : FromCpx<T>(Cartesian(Re(a), Im(a))); };
    // asin(jy) = j asinh(y)
    f[kFnASIN] = [](const T& a) {
        return OnImaginaryBranch(a) ? FromCpx<T>(Cpx(0.0, std::asinh(Im(a)))) : FromReal<T>(Asin(Re(a)));
    };
    // acos(jy) = pi/2 - j asinh(y)
    f[kFnACOS] = [](const T& a) {
        return OnImaginaryBranch(a) ? FromCpx<T>(Cpx(kHalfPi, 0.0 - std::asinh(Im(a)))) : FromReal<T>(Acos(Re(a)));
    };
    // atan(jy) = j atanh(y), |y| < 1
    f[kFnATAN] = [](const T& a) {
        if (!OnImaginaryBranch(a))
            return FromReal<T>(Atan(Re(a)));
        if (!(Im(a) > -1.0 && Im(a) < 1.0))
            Refuse(kErrValueInvalid);
        return FromCpx<T>(Cpx(0.0, std::atanh(Im(a))));
    };
    // arsinh(jy) = j asin(y), |y| <= 1
    f[kFnARSINH] = [](const T& a) {
        if (!OnImaginaryBranch(a))
            return FromReal<T>(std::asinh(Re(a)));
        if (!(Im(a) >= -1.0 && Im(a) <= 1.0))
            Refuse(kErrValueInvalid);
        return FromCpx<T>(Cpx(0.0, std::asin(Im(a))));
    };
    // arcosh(jy) = asinh(|y|) + j sign(y) pi/2
    f[kFnARCOSH] = [](const T& a) {
        if (OnImaginaryBranch(a))
            return FromCpx<T>(Cpx(std::asinh(std::fabs(Im(a))), Im(a) < 0.0 ? -kHalfPi : kHalfPi));
        if (!(Re(a) >= 1.0))
            Refuse(kErrValueInvalid);
        return FromReal<T>(std::acosh(Re(a)));
    };
    // artanh(jy) = j atan(y)
    f[kFnARTANH] = [](const T& a) {
        if (OnImaginaryBranch(a))
            return FromCpx<T>(Cpx(0.0, Atan(Im(a))));
        if (!(Re(a) > -1.0 && Re(a) < 1.0))
            Refuse(kErrValueInvalid);
        return FromReal<T>(std::atanh(Re(a)));
    };
    return f;
}

template <typename T> constexpr std::array<PureFunction<T>, kFunctionRowCount> kPureFunctions = MakePureFunctions<T>();

// The rows of two arguments (a is the first, b the second), as both paths
// compute them once the arguments are read.
template <typename T> constexpr std::array<PureBinaryFunction<T>, kFunctionRowCount> MakePureBinaryFunctions()
{
    std::array<PureBinaryFunction<T>, kFunctionRowCount> f {};
    f[kFnCPX] = [](const T& a, const T& b) { return FromCpx<T>(Cpx(Re(a), Re(b))); };
    f[kFnCDV] = [](const T& a, const T& b) {
        const T sum = a + b;
        if (IsZero(sum))
            Refuse(kErrDivisionByZero);
        return Div(a, sum);
    };
    // One step of the chain, combined from the left; no zero check.
    f[kFnCPA] = [](const T& a, const T& b) { return Div(Mul(a, b), a + b); };
    f[kFnMAX] = [](const T& a, const T& b) { return FromCpx<T>(Cpx(std::max(Re(a), Re(b)), std::max(Im(a), Im(b)))); };
    f[kFnMIN] = [](const T& a, const T& b) { return FromCpx<T>(Cpx(std::min(Re(a), Re(b)), std::min(Im(a), Im(b)))); };
    f[kFnXCF] = [](const T& a, const T& b) {
        if (Im(a) != 0.0)
            Refuse(kErrValueInvalid);
        const double frequency = Re(b);
        if (Re(a) == 0.0 || frequency == 0.0)
            Refuse(kErrDivisionByZero);
        return FromCpx<T>(Cpx(0.0, (-kInv2Pi / frequency) / Re(a)));
    };
    f[kFnXLF] = [](const T& a, const T& b) {
        if (Im(a) != 0.0)
            Refuse(kErrValueInvalid);
        return FromCpx<T>(Cpx(0.0, Re(a) * (Re(b) * k2Pi)));
    };
    return f;
}

template <typename T>
constexpr std::array<PureBinaryFunction<T>, kFunctionRowCount> kPureBinaryFunctions = MakePureBinaryFunctions<T>();

} // namespace

namespace rv {

template <typename T> PureFunction<T> PureRowFunction(int row)
{
    return row >= 0 && row < kFunctionRowCount ? kPureFunctions<T>[static_cast<std::size_t>(row)] : nullptr;
}

template <typename T> PureBinaryFunction<T> PureBinaryRowFunction(int row)
{
    return row >= 0 && row < kFunctionRowCount ? kPureBinaryFunctions<T>[static_cast<std::size_t>(row)] : nullptr;
}

template PureFunction<Cpx> PureRowFunction<Cpx>(int);
template PureFunction<double> PureRowFunction<double>(int);
template PureBinaryFunction<Cpx> PureBinaryRowFunction<Cpx>(int);
template PureBinaryFunction<double> PureBinaryRowFunction<double>(int);

} // namespace rv
template <typename T> void ParserBaseObj<T>::ComputeRow(int row, int argStart)
{
    if (row >= 0 && row < kFunctionRowCount) {
        if (const PureFunction<T> pure = kPureFunctions<T>[static_cast<std::size_t>(row)]; pure != nullptr) {
            try {
                value = pure(value);
            } catch (const Refusal& refusal) {
                Fail(refusal.code);
            }
            return;
        }
    }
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
    case kFnY:
        value = y;
        MarkVariable();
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
    case kFnXC:
    case kFnXL:
    case kFnCXC:
    case kFnCXL:
        ComputeImpedance(row);
        return;
    case kFnCTI:
        MarkVariable();
        value = FromReal<T>(0.0 - Arg(value) / x / 2.0 / kPi);
        return;
    default:
        Fail(kErrUnknownFunction);
    }
}

// XC, XL, CXC and CXL at the frequency x.
template <typename T> void ParserBaseObj<T>::ComputeImpedance(int row)
{
    MarkVariable();
    if (Im(value) != 0.0)
        Fail(kErrValueInvalid);
    const double re = Re(value);
    if ((row == kFnXC || row == kFnCXC) && (re == 0.0 || x == 0.0))
        Fail(kErrDivisionByZero);
    switch (row) {
    case kFnXC:
        value = FromCpx<T>(Cpx(0.0, -kInv2Pi / re / x));
        return;
    case kFnXL:
        value = FromCpx<T>(Cpx(0.0, re * k2Pi * x));
        return;
    case kFnCXC:
        value = FromCpx<T>(Cpx(0.0, (-kInv2Pi / x) / re));
        return;
    default:
        value = FromCpx<T>(Cpx(0.0, re * (x * k2Pi)));
        return;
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
        SkipArgument(SeparatorStop());
        if (!AtSeparator() && text[callEnd] == L')' && position > callEnd) {
            position = callEnd;
            Fail(kErrValueInvalid);
        }
        ReadNextArgument();
    }
}

template <typename T> void ParserBaseObj<T>::ComputeBinary(int row)
{
    const PureBinaryFunction<T> binary = kPureBinaryFunctions<T>[static_cast<std::size_t>(row)];
    if (binary == nullptr)
        Fail(kErrUnknownFunction);
    // XCF and XLF refuse a complex first argument, or a missing second one,
    // before the second is read.
    if ((row == kFnXCF || row == kFnXLF) && (Im(value) != 0.0 || !AtSeparator()))
        Fail(kErrValueInvalid);
    const int depth = bracketDepth;
    T result = value;
    try {
        do {
            ReadNextArgument();
            result = binary(result, value);
            // CPA takes two or more arguments.
        } while (row == kFnCPA && bracketDepth == depth && AtSeparator());
    } catch (const Refusal& refusal) {
        Fail(refusal.code);
    }
    value = result;
}

template void ParserBaseObj<Cpx>::ComputeRow(int, int);
template void ParserBaseObj<double>::ComputeRow(int, int);
template void ParserBaseObj<Cpx>::ComputeImpedance(int);
template void ParserBaseObj<double>::ComputeImpedance(int);
template void ParserBaseObj<Cpx>::ComputeIf();
template void ParserBaseObj<double>::ComputeIf();
template void ParserBaseObj<Cpx>::ComputeBinary(int);
template void ParserBaseObj<double>::ComputeBinary(int);
