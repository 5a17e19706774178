// Floating-point faults of numeric evaluation.
//
// Traps stay masked: a faulting operation yields an infinity or a NaN and the
// program goes on. The math-library calls of the evaluator go through the
// checked calls below, which classify a fault of that one call into a pending
// math-error kind; the evaluator looks at the pending kind after every factor
// and power and turns it into an error record (ThrowMathError). The pending
// kind belongs to the thread that evaluates, as do errno and the floating-point
// flags it is classified from: a solver worker's fault never shows up in an
// evaluation on the window thread. The floating-point state that the "signal
// handler" API saves and restores is that of the calling thread too.
#pragma once

#include <cfenv>

#include "parser/parsertypes.h"

// Kinds of math-library errors; the values are those of the classic hook.
enum MathErrorKind : int {
    kMathErrNone = 0,
    kMathErrDomain = 1, // argument outside the domain (EDOM, invalid)
    kMathErrSingularity = 2, // pole (division by zero)
    kMathErrOverflow = 3, // result too large (ERANGE or overflow, infinite result)
    kMathErrUnderflow = 4, // result too small: becomes 0, never pending
    kMathErrTotalLoss = 5, // total loss of significance
    kMathErrPartialLoss = 6, // partial loss of significance
};

namespace rv {

// One per thread, like errno: the solver's workers evaluate beside the window
// thread, each with its own parser. Read and reset around every evaluation, so
// the accessors are inline.
inline thread_local int g_pendingMathError = kMathErrNone;

// The pending kind: 0 when none.
inline int GetMathError() { return g_pendingMathError; }
inline void SetMathError(int kind) { g_pendingMathError = kind; }
inline void ResetMathError() { SetMathError(kMathErrNone); }

} // namespace rv

// What the hook receives about a failed call.
struct MathErrRec {
    int type = kMathErrNone; // a MathErrorKind
    const char* name = ""; // name of the library function
    double arg1 = 0.0;
    double arg2 = 0.0;
    double retval = 0.0; // the result the library proposes; the hook may change it
};

namespace rv {

// The math-error hook. An underflow sets rec.retval to 0 and records nothing;
// every other kind becomes the pending kind. Returns non-zero (handled).
int MathErrHook(MathErrRec& rec);

// Runs one math-library call with a clean error state (errno and the
// floating-point flags cleared), then classifies its fault: EDOM or invalid
// gives the domain kind, a division by zero (pole) the singularity kind, ERANGE
// or overflow with an infinite result the overflow kind, ERANGE or underflow
// with a tiny result the underflow kind. A fault goes to MathErrHook; the
// result is the hook's retval. Without a fault the result is unchanged.
double CheckedMath(const char* name, double (*fn)(double), double x);
double CheckedMath(const char* name, double (*fn)(double, double), double x, double y);

// The real-valued functions that the evaluator routes through the hook.
double CheckedLog(double x);
double CheckedLog10(double x);
double CheckedSqrt(double x);
double CheckedPow(double base, double exponent);
double CheckedExp(double x);
double CheckedSin(double x);
double CheckedCos(double x);
double CheckedTan(double x);
double CheckedAsin(double x);
double CheckedAcos(double x);
double CheckedAtan(double x);
double CheckedSinh(double x);
double CheckedCosh(double x);
double CheckedTanh(double x);

// The error code of a kind: domain 108, singularity 109, overflow 101, total
// loss of significance 102, any other kind 110.
int MathErrorCode(int kind);

// ParserObj::CheckMathError: maps the pending kind to its code, resets the
// pending kind and throws ParserFehlerRec(code, position, function, no x).
// Only called with a pending kind.
[[noreturn]] void ThrowMathError(int position, int function);

} // namespace rv

// The saved state of the floating-point "signal handler". Installing puts the
// floating-point unit into non-stop mode (every fault masked, flags cleared)
// and returns the state before; restoring puts that state back. No SIGFPE
// handler is ever installed: with traps masked there is no signal, and a
// handler that returned would re-run the faulting instruction for ever.
struct FpeHandlerRec {
    std::fenv_t env {};
    bool saved = false;
};

namespace rv {

FpeHandlerRec InstallFpeHandler();
void RestoreFpeHandler(const FpeHandlerRec& previous);

} // namespace rv

// Installs on construction and restores on every way out of a scope. With
// kWhenTrapsUnmasked it does both only when some code has unmasked a trap:
// with every trap masked, as the program keeps them, there is nothing to hold.
class FpeHandlerGuard {
public:
    enum Mode { kAlways, kWhenTrapsUnmasked };

    explicit FpeHandlerGuard(Mode mode = kAlways)
        : previous_(mode == kAlways || fegetexcept() != 0 ? rv::InstallFpeHandler() : FpeHandlerRec())
    {
    }
    ~FpeHandlerGuard() { rv::RestoreFpeHandler(previous_); }
    FpeHandlerGuard(const FpeHandlerGuard&) = delete;
    FpeHandlerGuard& operator=(const FpeHandlerGuard&) = delete;

private:
    FpeHandlerRec previous_;
};
