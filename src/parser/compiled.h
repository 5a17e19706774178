// The evaluator's compiled path, and the operations it shares with the
// recursive-descent pass.
//
// A graph evaluates one entry at thousands of x values, and the pass reads the
// whole text at every one. Once an entry has been evaluated without error with
// the token cache on, its rewritten text (atoms only, no typed names or
// numbers) is turned into a postfix program that makes the same calls with the
// same operands in the same order, so every value is bit for bit the pass's
// own. Nothing is reordered or fused; an operation on constants alone is made
// once, when the program is built, where its value is a plain number (the
// same operation on the same operands gives the same bits), and a small
// integer power comes from products where they show exactly what pow returns
// (IntPow in evalmath.h). The program covers the common
// part of the language (literals, variables, constants, the operators, signs,
// comparisons, the built-ins whose value depends on their arguments alone, and
// references without arguments to other entries, which take the entry's
// stored value or run the entry's own program); a text with anything else is
// left to the pass. A run that meets any sign of
// an error (a NaN, a division by zero, a pending math error, a refused
// argument, a value beyond the largest double) is abandoned, and the pass
// evaluates the entry from the start, so that error codes, positions and
// flags are exactly the pass's.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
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

// Power chains and arguments without brackets nest without opening an expression level; a text
// that nests them deeper than this gets 111 instead of running out of stack. The compiled programs
// and the text evaluator count against the same bound.
inline constexpr int kMaxEvaluationNesting = 1000;

// The computation of a built-in row whose value depends on its argument alone
// (null for every other row). Both paths call these very functions. A refused
// argument throws an exception of the built-ins' own.
template <typename T> using PureFunction = T (*)(const T&);
template <typename T> PureFunction<T> PureRowFunction(int row);

// The same for the rows of two arguments whose value depends on them alone
// (CPX, CDV, MAX, MIN, XCF, XLF; for CPA one step of its chain, the running
// result and the next argument).
template <typename T> using PureBinaryFunction = T (*)(const T&, const T&);
template <typename T> PureBinaryFunction<T> PureBinaryRowFunction(int row);

// One instruction of a compiled program. The value on top is held apart from
// the stack below it: a load pushes the top and replaces it, an operator
// combines what it pops (its left operand) with the top. An operator whose
// right operand is a literal or a variable takes it from the instruction
// instead, so that the load and the operation cost one dispatch; the
// operation itself is the same.
enum class CompiledOp : unsigned char {
    // loads
    Push, // constant: a literal, or the value of a constant's row
    X, // the variable x (rows X, F and T)
    W, // x times 2 pi
    Y,
    Hi,
    Ref, // another entry: its stored value or its own program
    // on the top
    Positive, // 0 + top: the first term of a sum
    Negative, // 0 - top
    Neg, // a sign
    Call, // function applied to the top
    // the most used built-ins, called directly: the calls their rows' functions make
    Sin,
    Cos,
    Sqrt,
    Exp,
    Ln,
    // popped operand and top
    Add,
    Sub,
    Mul,
    Div, // abandoned on a zero divisor
    Pow,
    Parallel,
    Compare,
    Binary, // binary applied to popped operand and top
    // top and constant
    AddK,
    SubK,
    MulK,
    DivK,
    PowK,
    ParallelK,
    CompareK,
    // top and variable (reg: 0 x, 1 y, 2 hi)
    AddR,
    SubR,
    MulR,
    DivR,
    PowR,
    ParallelR,
    CompareR,
    // loads: variable and constant (X^2 in one)
    AddRK,
    SubRK,
    MulRK,
    DivRK,
    PowRK,
    // squares (the constant is the exponent 2): the top, a variable
    Square,
    SquareR,
    // small integer powers (the constant is the exponent, kFirstIntPower to kLastIntPower): the
    // top, a variable
    IntPow,
    IntPowR,
    // constant and top (2*SIN(X): the 2 is never pushed)
    MulL,
    DivL,
    PowL,
    ParallelL,
    // load: constant divided by a variable (2*PI/HI, once folded)
    DivKR,
};

template <typename T> struct CompiledInstruction {
    CompiledOp op = CompiledOp::Push;
    Comparison comparison = Comparison::Equal;
    unsigned char reg = 0;
    // Ref: a variable was read before it (the entry's flag is set first, as
    // the pass sets it where it reads the variable).
    bool variableBefore = false;
    // Ref: the entry, and the expression levels and unbracketed nestings
    // open where it is read.
    int target = 0;
    int levels = 0;
    int nesting = 0;
    PureFunction<T> function = nullptr;
    PureBinaryFunction<T> binary = nullptr;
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
    // The stamps of the entry's text and of the parser's number format it was
    // compiled from: while both hold, so does the program.
    std::uint64_t termStamp = 0;
    std::uint64_t formatStamp = 0;
    // Visited by the present compilation (a count of the parser's).
    unsigned visit = 0;
    bool typedNumbers = false; // numbers the literal cache had no room for
    bool readsVariables = false;
    bool hasReferences = false;
    // The most expression levels and unbracketed nestings its evaluation
    // opens: a reference to it from deep inside another entry must stay
    // within the pass's limits.
    int peakLevels = 0;
    int peakNesting = 0;
    std::vector<CompiledInstruction<T>> code;
    // Complex parser: the same text as a real program, when every operation in it gives a real
    // operand's complex value as the real value with an imaginary part of +0 (empty otherwise,
    // and for programs with references). Where that run ends without any sign of an error,
    // its value with +0 is the complex run's bit for bit, at the cost of a real run.
    std::vector<CompiledInstruction<double>> realCode;
    // Runs left out of the real code after one that failed: a graph of a root over negative
    // numbers would pay for a failing real run (and its checked call) at every point.
    mutable unsigned char realPause = 0;
};

} // namespace rv
