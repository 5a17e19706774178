// The evaluator's compiled path, and the operations it shares with the
// recursive-descent pass.
//
// A graph evaluates one entry at thousands of x values, and the pass reads the
// whole text at every one. Once an entry has been evaluated without error with
// the token cache on, its rewritten text (atoms only, no typed names or
// numbers) is turned into a postfix program that makes the same calls with the
// same operands in the same order: nothing is folded, reordered or fused, so
// every value is bit for bit the pass's own. The program covers the common
// part of the language (literals, variables, constants, the operators, signs,
// comparisons and the built-ins whose value depends on their argument alone);
// a text with anything else is left to the pass. A run that meets any sign of
// an error (a NaN, a division by zero, a pending math error, a refused
// argument, a value beyond the largest double) is abandoned, and the pass
// evaluates the entry from the start, so that error codes, positions and
// flags are exactly the pass's.
#pragma once

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "parser/cpx.h"
#include "parser/evalmath.h"

namespace rv {

enum class Comparison : unsigned char { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

template <typename T> bool Compare(Comparison op, const T& a, const T& b)
{
    using evalmath::Im;
    using evalmath::Re;
    switch (op) {
    case Comparison::Equal:
        return Re(a) == Re(b) && Im(a) == Im(b);
    case Comparison::NotEqual:
        return Re(a) != Re(b) || Im(a) != Im(b);
    case Comparison::Less:
        return Re(a) < Re(b);
    case Comparison::LessEqual:
        return Re(a) <= Re(b);
    case Comparison::Greater:
        return Re(a) > Re(b);
    case Comparison::GreaterEqual:
        return Re(a) >= Re(b);
    }
    return false;
}

inline bool Beyond(double v) { return v > DBL_MAX || v < -DBL_MAX; }

// The computation of a built-in row whose value depends on its argument alone
// (null for every other row). Both paths call these very functions. A refused
// argument throws an exception of the built-ins' own.
template <typename T> using PureFunction = T (*)(const T&);
template <typename T> PureFunction<T> PureRowFunction(int row);

// One instruction of a compiled program; the operands are on a stack.
enum class CompiledOp : unsigned char {
    Push, // constant: a literal
    Zero, // the 0 that every sum starts from
    X, // the variable x (rows X, F and T)
    W, // x times 2 pi
    Y,
    Hi,
    Add, // sum + value
    Sub, // sum - value
    Mul,
    Div, // abandoned on a zero divisor
    Pow,
    Parallel,
    Neg,
    Compare, // comparison
    Call, // function applied to the top
    Call0, // function of a constant row pushed
};

template <typename T> struct CompiledInstruction {
    CompiledOp op = CompiledOp::Zero;
    Comparison comparison = Comparison::Equal;
    PureFunction<T> function = nullptr;
    T constant {};
};

// The program of one entry, with what it was compiled from.
template <typename T> struct CompiledProgram {
    // Programs deeper than this are not built; the pass evaluates them.
    static constexpr int kMaxStack = 64;

    enum class State : unsigned char { None, Built, Refused };
    State state = State::None;
    unsigned attachment = 0; // the parser's attachment count when compiled
    std::wstring source; // the rewritten text compiled
    // The separators it was compiled under (of the decimal separator only
    // the first character counts where no typed number is left).
    std::wstring listSeparator;
    wchar_t decimalFirst = 0;
    bool readsVariables = false;
    std::vector<CompiledInstruction<T>> code;
};

} // namespace rv
