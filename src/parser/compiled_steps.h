// What the stages of the compiled path share: the pass's limits, and the run of a program's
// code, which the optimiser also uses to make an operation on constants once, exactly as a run
// would make it.
#pragma once

#include <cfenv>
#include <cmath>
#include <type_traits>
#include <vector>

#include "parser/compiled.h"
#include "parser/evalmath.h"

namespace rv::compiled {

using namespace rv::evalmath;

// The pass's limits: 21 expression levels, 1000 unbracketed nestings.
constexpr int kMaxLevels = 21;

// The power as the pass computes it: in the complex parser the real power of
// the real parts unless base or exponent has an imaginary part.
template <typename T> T PowerOf(const T& base, const T& exponent)
{
    if constexpr (std::is_same_v<T, Cpx>) {
        if (base.im != 0.0 || exponent.im != 0.0)
            return Pow(Cpx(base.re, base.im), exponent);
        return Cpx(Pow(base.re, exponent.re), 0.0);
    } else {
        return Pow(base, exponent);
    }
}

// PowerOf with the exponent 2 (a real two): Pow's first step, the product, taken inline.
[[gnu::always_inline]] inline double SquareOf(double base)
{
    const double square = base * base;
    return Plain(square) ? square : Pow(base, 2.0);
}

template <typename T> [[gnu::always_inline]] inline T SquareOf(const T& base, const T& two)
{
    if constexpr (std::is_same_v<T, Cpx>) {
        if (base.im != 0.0)
            return Pow(Cpx(base.re, base.im), two);
        return Cpx(SquareOf(base.re), 0.0);
    } else {
        return SquareOf(base);
    }
}

// PowerOf with a small integer exponent (a real one, kFirstIntPower to kLastIntPower).
template <typename T> T IntPowerOf(const T& base, const T& exponent)
{
    const int n = static_cast<int>(Re(exponent));
    if constexpr (std::is_same_v<T, Cpx>) {
        if (base.im != 0.0)
            return Pow(Cpx(base.re, base.im), exponent);
        return Cpx(IntPow(base.re, n), 0.0);
    } else {
        return IntPow(base, n);
    }
}

// A zero divisor, thrown out of a program's run (which the run's caller
// catches with everything else that abandons it).
struct Abandoned { };

// The value on top of a program's stack.
template <typename T> struct Top;
template <> struct Top<double> {
    double v = 0.0;
    double Get() const { return v; }
    void Set(double value) { v = value; }
    bool IsNan() const { return std::isnan(v); }
};
template <> struct Top<Cpx> {
    double re = 0.0;
    double im = 0.0;
    Cpx Get() const { return Cpx(re, im); }
    void Set(const Cpx& value)
    {
        re = value.re;
        im = value.im;
    }
    bool IsNan() const { return std::isnan(re) || std::isnan(im); }
};

// Whether some code has unmasked a floating-point trap: fegetexcept's test,
// without the library call.
inline bool TrapsUnmasked()
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned short control = 0;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    return (~control & FE_ALL_EXCEPT) != 0;
#else
    return fegetexcept() != 0;
#endif
}

inline bool IsNanOf(double v) { return std::isnan(v); }
inline bool IsNanOf(const Cpx& v) { return std::isnan(v.re) || std::isnan(v.im); }

// The run of a program's code; reference gives the value of a Ref instruction (false when the
// run must be abandoned).
//
// A NaN abandons the run. Strictly, the top is tested behind every operation that can make one.
// kLazy (real programs without references) tests less: an operation that gives a NaN whenever
// an operand is one (the arithmetic, squares and integer powers) passes a NaN on, and the
// operations that could lose one (powers, comparisons, the built-ins) test their operands
// first, so that a NaN reaches the end, where it is tested, or abandons the run before any
// built-in sees it. Nothing but the result leaves a run without references.
template <bool kLazy, typename T, typename Reference>
[[gnu::always_inline]] inline bool RunCode(
    const std::vector<CompiledInstruction<T>>& code, const T (&registers)[3], const Reference& reference, T& out)
{
    // Left uninitialised: every slot is written before it is read, and
    // clearing a kilobyte at every run of a complex program costs more than
    // a short formula.
    alignas(T) unsigned char storage[sizeof(T) * (CompiledProgram<T>::kMaxStack + 1)];
    T* sp = reinterpret_cast<T*>(storage); // one past the value below the top
    // The top as its parts, never a whole value whose address is taken: so
    // it stays in registers from one instruction to the next.
    Top<T> top;

// keeps: the operation gives a NaN whenever an operand is one.
#define RV_COMPILED_STEP(operation, keeps)                                                                             \
    if constexpr (kLazy && !(keeps)) {                                                                                 \
        if (IsNanOf(left) || IsNanOf(right))                                                                           \
            return false;                                                                                              \
    }                                                                                                                  \
    top.Set(operation);                                                                                                \
    if constexpr (kLazy && (keeps))                                                                                    \
        continue;                                                                                                      \
    break;

#define RV_COMPILED_LOADS(Name, operation, keeps)                                                                      \
    case CompiledOp::Name##RK: {                                                                                       \
        *sp++ = top.Get();                                                                                             \
        const T left = registers[in.reg];                                                                              \
        const T right = in.constant;                                                                                   \
        RV_COMPILED_STEP(operation, keeps)                                                                             \
    }

#define RV_COMPILED_OPERATOR(Name, operation, keeps)                                                                   \
    case CompiledOp::Name: {                                                                                           \
        const T left = *--sp;                                                                                          \
        const T right = top.Get();                                                                                     \
        RV_COMPILED_STEP(operation, keeps)                                                                             \
    }                                                                                                                  \
    case CompiledOp::Name##K: {                                                                                        \
        const T left = top.Get();                                                                                      \
        const T right = in.constant;                                                                                   \
        RV_COMPILED_STEP(operation, keeps)                                                                             \
    }                                                                                                                  \
    case CompiledOp::Name##R: {                                                                                        \
        const T left = top.Get();                                                                                      \
        const T right = registers[in.reg];                                                                             \
        RV_COMPILED_STEP(operation, keeps)                                                                             \
    }

#define RV_COMPILED_LEFT(Name, operation, keeps)                                                                       \
    case CompiledOp::Name##L: {                                                                                        \
        const T left = in.constant;                                                                                    \
        const T right = top.Get();                                                                                     \
        RV_COMPILED_STEP(operation, keeps)                                                                             \
    }

// A built-in called directly: no built-in is given a NaN in a lazy run.
#define RV_COMPILED_DIRECT(function)                                                                                   \
    {                                                                                                                  \
        const T argument = top.Get();                                                                                  \
        if constexpr (kLazy) {                                                                                         \
            if (IsNanOf(argument))                                                                                     \
                return false;                                                                                          \
        }                                                                                                              \
        top.Set(function(argument));                                                                                   \
        break;                                                                                                         \
    }

    // Loads and signs cannot make a NaN of what is none (variables and
    // literals are never NaN): they go on without the test.
    for (const CompiledInstruction<T>& in : code) {
        switch (in.op) {
        case CompiledOp::Push:
            *sp++ = top.Get();
            top.Set(in.constant);
            continue;
        case CompiledOp::X:
            *sp++ = top.Get();
            top.Set(registers[0]);
            continue;
        case CompiledOp::W:
            *sp++ = top.Get();
            top.Set(FromReal<T>(Re(registers[0]) * 2.0 * kPi));
            continue;
        case CompiledOp::Y:
            *sp++ = top.Get();
            top.Set(registers[1]);
            continue;
        case CompiledOp::Hi:
            *sp++ = top.Get();
            top.Set(registers[2]);
            continue;
        case CompiledOp::Ref: {
            *sp++ = top.Get();
            T referenced {};
            if (!reference(in, referenced))
                return false;
            top.Set(referenced);
            break;
        }
        case CompiledOp::Positive:
            top.Set(T {} + top.Get());
            continue;
        case CompiledOp::Negative:
            top.Set(T {} - top.Get());
            continue;
        case CompiledOp::Neg:
            top.Set(Neg(top.Get()));
            continue;
        case CompiledOp::Call: {
            const T argument = top.Get();
            if constexpr (kLazy) {
                if (IsNanOf(argument))
                    return false;
            }
            top.Set(in.function(argument));
            break;
        }
        case CompiledOp::Sin:
            RV_COMPILED_DIRECT(Sin)
        case CompiledOp::Cos:
            RV_COMPILED_DIRECT(Cos)
        case CompiledOp::Sqrt:
            RV_COMPILED_DIRECT(Sqrt)
        case CompiledOp::Exp:
            RV_COMPILED_DIRECT(Exp)
        case CompiledOp::Ln:
            RV_COMPILED_DIRECT(Log)
            RV_COMPILED_OPERATOR(Add, left + right, true)
            RV_COMPILED_OPERATOR(Sub, left - right, true)
            RV_COMPILED_OPERATOR(Mul, Mul(left, right), true)
            RV_COMPILED_OPERATOR(Div, IsZero(right) ? throw Abandoned() : Div(left, right), true)
            RV_COMPILED_OPERATOR(Pow, PowerOf(left, right), false)
            RV_COMPILED_OPERATOR(Parallel, Div(Mul(left, right), left + right), true)
        case CompiledOp::Compare: {
            const T left = *--sp;
            const T right = top.Get();
            RV_COMPILED_STEP(FromReal<T>(Compare(in.comparison, left, right) ? 1.0 : 0.0), false)
        }
        case CompiledOp::CompareK: {
            const T left = top.Get();
            const T right = in.constant;
            RV_COMPILED_STEP(FromReal<T>(Compare(in.comparison, left, right) ? 1.0 : 0.0), false)
        }
        case CompiledOp::CompareR: {
            const T left = top.Get();
            const T right = registers[in.reg];
            RV_COMPILED_STEP(FromReal<T>(Compare(in.comparison, left, right) ? 1.0 : 0.0), false)
        }
            RV_COMPILED_LEFT(Mul, Mul(left, right), true)
            RV_COMPILED_LEFT(Div, IsZero(right) ? throw Abandoned() : Div(left, right), true)
            RV_COMPILED_LEFT(Pow, PowerOf(left, right), false)
            RV_COMPILED_LEFT(Parallel, Div(Mul(left, right), left + right), true)
            RV_COMPILED_LOADS(Add, left + right, true)
            RV_COMPILED_LOADS(Sub, left - right, true)
            RV_COMPILED_LOADS(Mul, Mul(left, right), true)
            RV_COMPILED_LOADS(Div, IsZero(right) ? throw Abandoned() : Div(left, right), true)
            RV_COMPILED_LOADS(Pow, PowerOf(left, right), false)
        case CompiledOp::Square: {
            const T left = top.Get();
            const T right = in.constant;
            RV_COMPILED_STEP(SquareOf(left, right), true)
        }
        case CompiledOp::SquareR: {
            *sp++ = top.Get();
            const T left = registers[in.reg];
            const T right = in.constant;
            RV_COMPILED_STEP(SquareOf(left, right), true)
        }
        case CompiledOp::IntPow: {
            const T left = top.Get();
            const T right = in.constant;
            RV_COMPILED_STEP(IntPowerOf(left, right), true)
        }
        case CompiledOp::IntPowR: {
            *sp++ = top.Get();
            const T left = registers[in.reg];
            const T right = in.constant;
            RV_COMPILED_STEP(IntPowerOf(left, right), true)
        }
        case CompiledOp::DivKR: {
            *sp++ = top.Get();
            const T left = in.constant;
            const T right = registers[in.reg];
            RV_COMPILED_STEP(IsZero(right) ? throw Abandoned() : Div(left, right), true)
        }
        case CompiledOp::Binary: {
            const T left = *--sp;
            const T right = top.Get();
            RV_COMPILED_STEP(in.binary(left, right), false)
        }
        default:
            __builtin_unreachable(); // every instruction has its case above
        }
        if (top.IsNan())
            return false;
    }
    if constexpr (kLazy) {
        if (top.IsNan())
            return false;
    }
#undef RV_COMPILED_OPERATOR
#undef RV_COMPILED_STEP
#undef RV_COMPILED_LEFT
#undef RV_COMPILED_DIRECT
#undef RV_COMPILED_LOADS
    out = top.Get();
    return true;
}

// The optimiser's passes over a program the compiler has just built (compiled_optimise.cpp).
template <typename T> void FoldConstants(std::vector<CompiledInstruction<T>>& code);
template <typename T> void FuseSteps(std::vector<CompiledInstruction<T>>& code);
void DropNeutralPositives(std::vector<CompiledInstruction<double>>& code);

} // namespace rv::compiled
