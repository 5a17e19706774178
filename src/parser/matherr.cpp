/*
 * Math-library calls run in three steps: errno and the floating-point flags are cleared, the call
 * runs through volatile objects, and its errno and flags are classified into a fault kind. A fault
 * goes to MathErrHook, which turns an underflow into 0 and stores any other kind as the thread's
 * pending kind. ThrowMathError later turns that pending kind into an error code and throws.
 * InstallFpeHandler and RestoreFpeHandler save the floating-point environment, mask it into
 * non-stop mode and put it back.
 */
#include "parser/matherr.h"

#include <cerrno>
#include <cfloat>
#include <cmath>

#include "parser/errorcodes.h"

namespace rv {

namespace {

// Inexact is not watched, so a merely rounded result is no fault.
constexpr int kWatchedFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW;

void BeginCall()
{
    // Every flag is cleared, so a flag left over from an earlier operation is not charged to this
    // call.
    std::feclearexcept(FE_ALL_EXCEPT);
    errno = 0;
}

// Classifies the fault of the one call since BeginCall.
int FaultKind(double result)
{
    const int err = errno;
    const int flags = std::fetestexcept(kWatchedFlags);
    // The order decides the kind. log(0) returns -inf and raises divide-by-zero, so it is a
    // singularity, never an overflow, even when errno is ERANGE.
    if (err == EDOM || (flags & FE_INVALID) != 0)
        return kMathErrDomain;
    if ((flags & FE_DIVBYZERO) != 0)
        return kMathErrSingularity;
    const bool range = err == ERANGE;
    // ERANGE alone is not enough: the result must also be infinite, or below DBL_MIN for an
    // underflow. A range fault with any other result counts as no fault.
    if ((range || (flags & FE_OVERFLOW) != 0) && std::isinf(result))
        return kMathErrOverflow;
    // DBL_MIN is the smallest normal double, so a subnormal result also counts as an underflow.
    if ((range || (flags & FE_UNDERFLOW) != 0) && std::fabs(result) < DBL_MIN)
        return kMathErrUnderflow;
    return kMathErrNone;
}

double EndCall(const char* name, double result, double x, double y)
{
    const int kind = FaultKind(result);
    if (kind == kMathErrNone)
        return result;
    MathErrRec rec;
    rec.type = kind;
    rec.name = name;
    rec.arg1 = x;
    rec.arg2 = y;
    rec.retval = result;
    MathErrHook(rec);
    // The hook may have replaced the result, for example an underflow becomes 0.0.
    return rec.retval;
}

} // namespace

int MathErrHook(MathErrRec& rec)
{
    // An underflow never becomes pending, so evaluation goes on with 0.
    if (rec.type == kMathErrUnderflow)
        rec.retval = 0.0;
    else
        SetMathError(rec.type);
    return 1;
}

// The arguments pass through volatile objects so that no call is folded at
// compile time (a folded call raises no flag) or moved before the clearing.
double CheckedMath(const char* name, double (*fn)(double), double x)
{
    volatile double vx = x;
    BeginCall();
    // The volatile result makes sure the call runs after BeginCall and is stored before EndCall
    // reads the flags.
    const volatile double result = fn(vx);
    return EndCall(name, result, x, 0.0);
}

double CheckedMath(const char* name, double (*fn)(double, double), double x, double y)
{
    volatile double vx = x;
    volatile double vy = y;
    BeginCall();
    const volatile double result = fn(vx, vy);
    return EndCall(name, result, x, y);
}

double CheckedLog(double x)
{
    return CheckedMath(
        "log", [](double v) { return std::log(v); }, x);
}

double CheckedLog10(double x)
{
    return CheckedMath(
        "log10", [](double v) { return std::log10(v); }, x);
}

double CheckedSqrt(double x)
{
    return CheckedMath(
        "sqrt", [](double v) { return std::sqrt(v); }, x);
}

double CheckedPow(double base, double exponent)
{
    return CheckedMath(
        "pow", [](double b, double e) { return std::pow(b, e); }, base, exponent);
}

double CheckedExp(double x)
{
    return CheckedMath(
        "exp", [](double v) { return std::exp(v); }, x);
}

double CheckedSin(double x)
{
    return CheckedMath(
        "sin", [](double v) { return std::sin(v); }, x);
}

double CheckedCos(double x)
{
    return CheckedMath(
        "cos", [](double v) { return std::cos(v); }, x);
}

double CheckedTan(double x)
{
    return CheckedMath(
        "tan", [](double v) { return std::tan(v); }, x);
}

double CheckedAsin(double x)
{
    return CheckedMath(
        "asin", [](double v) { return std::asin(v); }, x);
}

double CheckedAcos(double x)
{
    return CheckedMath(
        "acos", [](double v) { return std::acos(v); }, x);
}

double CheckedAtan(double x)
{
    return CheckedMath(
        "atan", [](double v) { return std::atan(v); }, x);
}

double CheckedSinh(double x)
{
    return CheckedMath(
        "sinh", [](double v) { return std::sinh(v); }, x);
}

double CheckedCosh(double x)
{
    return CheckedMath(
        "cosh", [](double v) { return std::cosh(v); }, x);
}

double CheckedTanh(double x)
{
    return CheckedMath(
        "tanh", [](double v) { return std::tanh(v); }, x);
}

int MathErrorCode(int kind)
{
    switch (kind) {
    case kMathErrDomain:
        return kErrParameterRange;
    case kMathErrSingularity:
        return kErrSingularity;
    case kMathErrOverflow:
        return kErrOverflow;
    case kMathErrTotalLoss:
        return kErrValueInvalid;
    default:
        return kErrMathUnknown;
    }
}

void ThrowMathError(int position, int function)
{
    const int code = MathErrorCode(GetMathError());
    // The pending kind is reset before the throw, so it does not carry into the next evaluation.
    ResetMathError();
    throw ParserFehlerRec(code, position, function, false, 0.0);
}

FpeHandlerRec InstallFpeHandler()
{
    FpeHandlerRec previous;
    // Saves the environment, clears the flags and masks every trap.
    previous.saved = std::feholdexcept(&previous.env) == 0;
    return previous;
}

void RestoreFpeHandler(const FpeHandlerRec& previous)
{
    // fesetenv also puts back the saved flags, so flags raised between install and restore are
    // dropped.
    if (previous.saved)
        std::fesetenv(&previous.env);
}

} // namespace rv
