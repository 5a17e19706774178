// The compiled path's optimiser: the passes that make a program the compiler has built shorter
// without changing a bit of what it computes (constant folding, fused steps, neutral steps
// dropped).
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "parser/compiled_steps.h"
#include "parser/matherr.h"

namespace rv::compiled {

// Operations on constants alone, made once: a load of a constant followed by an operation on the
// top alone, or two loads followed by an operation on both, become a load of the value, where
// the operation (run as the program runs it) gives a plain number without a math error: the same
// call on the same operands gives the same bits at every run. A NaN, an infinity, a tiny or a
// negative zero value, a refused argument or a zero divisor stays for the run, which leaves it
// to the pass. Chains fold in turn (SQRT(2*PI) becomes one load).
template <typename T> void FoldConstants(std::vector<CompiledInstruction<T>>& code)
{
    const auto onTopAlone = [](CompiledOp op) {
        switch (op) {
        case CompiledOp::Positive:
        case CompiledOp::Negative:
        case CompiledOp::Neg:
        case CompiledOp::Call:
        case CompiledOp::Sin:
        case CompiledOp::Cos:
        case CompiledOp::Sqrt:
        case CompiledOp::Exp:
        case CompiledOp::Ln:
        case CompiledOp::AddK:
        case CompiledOp::SubK:
        case CompiledOp::MulK:
        case CompiledOp::DivK:
        case CompiledOp::PowK:
        case CompiledOp::ParallelK:
        case CompiledOp::CompareK:
        case CompiledOp::Square:
        case CompiledOp::IntPow:
        case CompiledOp::MulL:
        case CompiledOp::DivL:
        case CompiledOp::PowL:
        case CompiledOp::ParallelL:
            return true;
        default:
            return false;
        }
    };
    const auto onBoth = [](CompiledOp op) {
        switch (op) {
        case CompiledOp::Add:
        case CompiledOp::Sub:
        case CompiledOp::Mul:
        case CompiledOp::Div:
        case CompiledOp::Pow:
        case CompiledOp::Parallel:
        case CompiledOp::Compare:
        case CompiledOp::Binary:
            return true;
        default:
            return false;
        }
    };
    const auto plain = [](double v) { return Plain(v) && !(v == 0.0 && std::signbit(v)); };
    const int pending = GetMathError();
    std::vector<CompiledInstruction<T>> folded;
    folded.reserve(code.size());
    for (const CompiledInstruction<T>& in : code) {
        folded.push_back(in);
        for (;;) {
            const std::size_t n = folded.size();
            std::size_t loads = 0;
            if (n >= 2 && onTopAlone(folded[n - 1].op) && folded[n - 2].op == CompiledOp::Push)
                loads = 1;
            else if (n >= 3 && onBoth(folded[n - 1].op) && folded[n - 2].op == CompiledOp::Push
                && folded[n - 3].op == CompiledOp::Push)
                loads = 2;
            if (loads == 0)
                break;
            const std::vector<CompiledInstruction<T>> part(
                folded.end() - static_cast<std::ptrdiff_t>(loads + 1), folded.end());
            const T registers[3] {};
            T value {};
            bool done = false;
            ResetMathError();
            try {
                done = RunCode<false>(
                    part, registers, [](const CompiledInstruction<T>&, T&) { return false; }, value);
            } catch (...) {
                done = false;
            }
            done = done && GetMathError() == 0 && plain(Re(value)) && plain(Im(value));
            if (!done)
                break;
            folded.resize(n - loads - 1);
            CompiledInstruction<T> load;
            load.op = CompiledOp::Push;
            load.constant = value;
            folded.push_back(load);
        }
    }
    SetMathError(pending);
    code = std::move(folded);
}

namespace {

// The reciprocal of a real constant that is a power of two whose reciprocal is a normal number
// (then both are exact), else 0.
double ExactReciprocal(double k)
{
    int exponent = 0;
    const double mantissa = std::frexp(k, &exponent);
    if (std::fabs(mantissa) != 0.5 || !std::isfinite(k))
        return 0.0;
    const double reciprocal = 1.0 / k;
    return std::fabs(reciprocal) >= DBL_MIN && std::fabs(reciprocal) <= DBL_MAX ? reciprocal : 0.0;
}

} // namespace

// Two steps as one, where the one runs the same operation on the same operands:
// - a load of a constant followed by its division by a variable: the constant's load cannot fail;
// - a load of a variable followed by the 0 + top of a sum's first term (SIN(X), (X-1)): the
//   variable plus 0, the same sum the other way round, which gives the same bits (a variable is
//   never NaN).
// In a real program, a division by a power of two (X/2) becomes the product with its reciprocal:
// both are the one exact quotient rounded once, with the same flags, for every operand (NaNs,
// infinities, zeros and tiny numbers included), and a product takes a fraction of a division's
// time. The divisor is not 0, so the run never abandons the division.
template <typename T> void FuseSteps(std::vector<CompiledInstruction<T>>& code)
{
    std::vector<CompiledInstruction<T>> fused;
    fused.reserve(code.size());
    for (CompiledInstruction<T> in : code) {
        if constexpr (std::is_same_v<T, double>) {
            if (in.op == CompiledOp::DivK || in.op == CompiledOp::DivRK) {
                if (const double reciprocal = ExactReciprocal(in.constant); reciprocal != 0.0) {
                    in.op = in.op == CompiledOp::DivK ? CompiledOp::MulK : CompiledOp::MulRK;
                    in.constant = reciprocal;
                }
            }
        }
        if (in.op == CompiledOp::DivR && !fused.empty() && fused.back().op == CompiledOp::Push) {
            fused.back().op = CompiledOp::DivKR;
            fused.back().reg = in.reg;
            continue;
        }
        if (in.op == CompiledOp::Positive && !fused.empty()) {
            CompiledInstruction<T>& load = fused.back();
            if (load.op == CompiledOp::X || load.op == CompiledOp::Y || load.op == CompiledOp::Hi) {
                load.reg = load.op == CompiledOp::X ? 0 : load.op == CompiledOp::Y ? 1 : 2;
                load.op = CompiledOp::AddRK;
                load.constant = T {};
                continue;
            }
        }
        fused.push_back(in);
    }
    code = std::move(fused);
}

// A real program's Positive (0 + top, the first term of a sum) changes only a -0, to +0. Behind
// an operation whose value is never -0 it goes: brackets nest such terms (((X^2)/2) runs one per
// bracket), and each costs a step of the run. Whether a value can be -0 follows the rounding to
// nearest: a sum is -0 only where both terms are, a difference a - b only where a is -0 and b
// is +0, a square, a sign, a comparison, EXP, COS and LN never are, SIN and SQRT only of -0. A
// constant divided by a variable is never 0 where the constant is at least 2^-50: a program runs
// only with finite variables (RunCompiled), and 2^-50 / DBL_MAX is just above 2^-1074, the
// smallest subnormal number, while only a quotient of at most half of that rounds to 0.
void DropNeutralPositives(std::vector<CompiledInstruction<double>>& code)
{
    const auto minusZero = [](double k) { return k == 0.0 && std::signbit(k); };
    const auto plusZero = [](double k) { return k == 0.0 && !std::signbit(k); };
    std::vector<bool> below; // for the values under the top: never -0
    bool top = false; // the top is never -0
    const auto pop = [&below]() {
        const bool never = !below.empty() && below.back();
        if (!below.empty())
            below.pop_back();
        return never;
    };
    std::vector<CompiledInstruction<double>> kept;
    kept.reserve(code.size());
    for (const CompiledInstruction<double>& in : code) {
        bool never = false;
        switch (in.op) {
        case CompiledOp::Positive:
            if (top)
                continue;
            never = true;
            break;
        case CompiledOp::Push:
            below.push_back(top);
            never = !minusZero(in.constant);
            break;
        case CompiledOp::X:
        case CompiledOp::W:
        case CompiledOp::Y:
        case CompiledOp::Hi:
        case CompiledOp::Ref:
        case CompiledOp::MulRK:
        case CompiledOp::DivRK:
        case CompiledOp::PowRK:
        case CompiledOp::IntPowR:
            below.push_back(top);
            break;
        case CompiledOp::DivKR:
            below.push_back(top);
            never = std::fabs(in.constant) >= 0x1p-50;
            break;
        case CompiledOp::AddRK:
            below.push_back(top);
            never = !minusZero(in.constant);
            break;
        case CompiledOp::SubRK:
            below.push_back(top);
            never = !plusZero(in.constant);
            break;
        case CompiledOp::SquareR:
            below.push_back(top);
            never = true;
            break;
        case CompiledOp::Negative:
        case CompiledOp::Neg:
        case CompiledOp::Square:
        case CompiledOp::Exp:
        case CompiledOp::Cos:
        case CompiledOp::Ln:
        case CompiledOp::CompareK:
        case CompiledOp::CompareR:
            never = true;
            break;
        case CompiledOp::Sin:
        case CompiledOp::Sqrt:
        case CompiledOp::AddR:
        case CompiledOp::SubR:
            never = top;
            break;
        case CompiledOp::AddK:
            never = top || !minusZero(in.constant);
            break;
        case CompiledOp::SubK:
            never = top || !plusZero(in.constant);
            break;
        case CompiledOp::Add:
            never = pop() || top;
            break;
        case CompiledOp::Sub:
            never = pop();
            break;
        case CompiledOp::Compare:
            pop();
            never = true;
            break;
        case CompiledOp::Mul:
        case CompiledOp::Div:
        case CompiledOp::Pow:
        case CompiledOp::Parallel:
        case CompiledOp::Binary:
            pop();
            break;
        default: // on the top alone, a -0 possible
            break;
        }
        top = never;
        kept.push_back(in);
    }
    code = std::move(kept);
}

template void FoldConstants(std::vector<CompiledInstruction<double>>&);
template void FoldConstants(std::vector<CompiledInstruction<Cpx>>&);
template void FuseSteps(std::vector<CompiledInstruction<double>>&);
template void FuseSteps(std::vector<CompiledInstruction<Cpx>>&);

} // namespace rv::compiled
