// The compiled path's run: the evaluation of an entry by its program, with the references to
// other entries, and the short way of the same program at the next point of a graph.
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "parser/compiled.h"
#include "parser/compiled_steps.h"
#include "parser/matherr.h"
#include "parser/parser.h"

using namespace rv;
using namespace rv::evalmath;

namespace rv::compiled {
namespace {

// The complex run of a program by its real code, when it has one, no trap is unmasked and the Y
// register is real (+0: the operators would not make a -0 of it, and a value read from it must
// be +0). False, with no math error pending, when there is none or the run meets any sign of an
// error: the complex code runs then (where SQRT meets a negative number, say), and so it does
// for the next few hundred runs (points of a graph), which would pay for the failing one.
// registers: x, the real part of Y and hi.
[[gnu::always_inline]] inline bool RunAsReal(
    const CompiledProgram<Cpx>& program, const double (&registers)[3], double yImaginary, double& out)
{
    if (program.realPause != 0) {
        --program.realPause;
        return false;
    }
    // The imaginary part of Y is +0 when all its bits are.
    if (program.realCode.empty() || std::bit_cast<std::uint64_t>(yImaginary) != 0 || TrapsUnmasked())
        return false;
    bool done = false;
    try {
        done = RunCode<true>(
            program.realCode, registers, [](const CompiledInstruction<double>&, double&) { return false; }, out);
    } catch (...) {
        done = false;
    }
    if (done && GetMathError() == 0 && !(std::fabs(out) > DBL_MAX))
        return true;
    ResetMathError();
    program.realPause = 255;
    return false;
}

// The Y register of a program: a real parser takes the real part alone.
template <typename T> T YRegister(const Cpx& y)
{
    if constexpr (std::is_same_v<T, double>)
        return y.re;
    else
        return y;
}

} // namespace
} // namespace rv::compiled

// Steps 1 and 2 of every evaluation, the pass's and the program's: values
// that depend on the variables are computed anew.
template <typename T> void ParserBaseObj<T>::InvalidateVariableValues(int index)
{
    functions->StartValueGeneration();
    functions->SetCurrent(index);
}

template <typename T> bool ParserBaseObj<T>::HasCompiledProgram() const
{
    const CpxObj* entry = functions == nullptr ? nullptr : functions->GetCurrent();
    return compiledPath_ && entry != nullptr && CurrentProgram(*entry, functions->GetIndex()) != nullptr;
}

template <typename T>
bool ParserBaseObj<T>::RunProgram(
    const Program& program, const T (&registers)[3], CpxObj& self, int levelBase, int nestBase, T& out)
{
    const auto reference = [&](const CompiledInstruction<T>& in, T& referenced) {
        return RunReference(in, registers, self, levelBase, nestBase, referenced);
    };
    if (std::is_same_v<T, double> && !program.hasReferences)
        return compiled::RunCode<std::is_same_v<T, double>>(program.code, registers, reference, out);
    return compiled::RunCode<false>(program.code, registers, reference, out);
}

template <typename T>
bool ParserBaseObj<T>::RunReference(
    const CompiledInstruction<T>& in, const T (&registers)[3], CpxObj& self, int levelBase, int nestBase, T& out)
{
    // The pass checks for a pending math error behind every factor; the
    // program only at its end. Before another entry's value and flags change,
    // the run must not be past a point where the pass would have stopped.
    if (GetMathError() != 0)
        return false;
    if (in.variableBefore)
        self.flags |= CpxObj::kDependsOnVariables;
    const int current = functions->GetIndex();
    if (!functions->SetCurrent(in.target))
        return false;
    CpxObj& target = *functions->GetCurrent();
    bool done = true;
    if (functions->HoldsValue(target)) {
        // In the real parser a complex stored value is the pass's failed
        // conversion.
        if constexpr (std::is_same_v<T, double>) {
            if (target.value.im != 0.0)
                done = false;
            out = target.value.re;
        } else {
            out = target.value;
        }
    } else {
        const Program* program = CurrentProgram(target, in.target);
        const int levels = levelBase + in.levels;
        const int nesting = nestBase + in.nesting;
        if (program == nullptr || levels + program->peakLevels > compiled::kMaxLevels
            || nesting + program->peakNesting > kMaxEvaluationNesting) {
            done = false;
        } else {
            done = RunProgram(*program, registers, target, levels, nesting, out) && GetMathError() == 0;
            if (done) {
                if (program->readsVariables)
                    target.flags |= CpxObj::kDependsOnVariables;
                functions->MarkValueHeld(target);
                target.value = ToCpx(out);
            }
        }
    }
    functions->SetCurrent(current);
    if (done)
        self.flags |= target.flags & (CpxObj::kDependsOnVariables | CpxObj::kPropagated);
    return done;
}

template <typename T>
bool ParserBaseObj<T>::RunCompiled(const Program& program, CpxObj& entry, int index, Cpx& result, double xValue,
    const Cpx& yValue, double hiValue, FehlerRec& err, std::vector<bool>* evaluated, bool& marker)
{
    // A NaN variable is left to the pass: the operators that take a variable in place of the top
    // would not see it. So is an infinite one: a program takes its variables as finite (a
    // constant divided by one is never 0, see DropNeutralPositives).
    if (!std::isfinite(xValue) || !std::isfinite(hiValue) || !std::isfinite(yValue.re) || !std::isfinite(yValue.im))
        return false;
    const T registers[3] = { FromReal<T>(xValue), compiled::YRegister<T>(yValue), FromReal<T>(hiValue) };
    ResetMathError();
    // Step 1 and 2 of the pass: a referenced entry must find its flag as the
    // pass leaves it.
    if (program.hasReferences)
        InvalidateVariableValues(index);
    T computed {};
    bool done = false;
    if constexpr (std::is_same_v<T, Cpx>) {
        double real = 0.0;
        const double realRegisters[3] = { xValue, yValue.re, hiValue };
        if (compiled::RunAsReal(program, realRegisters, yValue.im, real)) {
            computed = Cpx(real, 0.0);
            done = true;
        }
    }
    // As in the pass, the floating-point state is held only when some code
    // has unmasked a trap; the test is made here once, so that the usual case
    // neither builds nor restores a saved state. A refused argument (an
    // exception of the built-ins) abandons the run.
    try {
        if (!done && compiled::TrapsUnmasked()) {
            const FpeHandlerGuard fpe(FpeHandlerGuard::kAlways);
            done = RunProgram(program, registers, entry, 0, 0, computed);
        } else if (!done) {
            done = RunProgram(program, registers, entry, 0, 0, computed);
        }
    } catch (...) {
        done = false;
    }
    if (!done || GetMathError() != 0 || Beyond(Re(computed)) || Beyond(Im(computed))) {
        ResetMathError();
        if (program.hasReferences)
            functions->SetCurrent(index);
        return false;
    }
    // The state the pass leaves behind after the same evaluation (without references
    // nothing moved the cursor from the entry).
    if (!program.hasReferences) {
        functions->StartValueGeneration();
        hot_.list = functions;
        hot_.entry = &entry;
        hot_.program = &program;
        hot_.termStamp = program.termStamp;
        hot_.formatStamp = program.formatStamp;
        hot_.attachment = program.attachment;
        hot_.index = index;
    }
    marker = StoreCompiled(program, entry, computed, result, err, evaluated);
    return true;
}

template <typename T>
bool ParserBaseObj<T>::Evaluate(
    Cpx& result, double xValue, Cpx yValue, FehlerRec& err, double hiValue, char mode, std::vector<bool>* evaluated)
{
    // The entry of the last run by program, its text, the number format and the attachment
    // unchanged, and every variable finite (a sum of the variables is infinite or NaN when one
    // is; one that overflows takes the longer way): the run of RunCompiled without the look-ups
    // (the program has no references).
    // (A real parser's Y has an imaginary part of 0 when its bits but the sign are 0.)
    if (hot_.list != nullptr && functions == hot_.list && functions->GetIndex() == hot_.index && mode != 1
        && attachments == hot_.attachment && GetStamp() == hot_.formatStamp
        && !(std::is_same_v<T, double> && (std::bit_cast<std::uint64_t>(yValue.im) << 1) != 0)) {
        const CpxObj* current = functions->GetCurrent();
        if (current == hot_.entry && current->term.GetStamp() == hot_.termStamp
            && std::isfinite(xValue + hiValue + yValue.re + yValue.im)) {
            // Behind the run, the program, the entry and the variables are read again from where
            // they are kept rather than held in registers across it: its dispatch needs those.
            ResetMathError();
            // The caller's records are needed behind the run only: kept in memory across it, they
            // leave the registers that survive a call to the run's own position in the program.
            struct Records {
                Cpx* result;
                FehlerRec* err;
                std::vector<bool>* evaluated;
            } records { &result, &err, evaluated };
            __asm__ volatile("" : "+m"(records));
            // Stored as doubles one by one, and read as such: a complex register read whole from
            // two separate stores would wait for both to reach the cache.
            const double variables[3] = { xValue, yValue.re, hiValue };
            if constexpr (std::is_same_v<T, Cpx>) {
                double real = 0.0;
                if (compiled::RunAsReal(*hot_.program, variables, yValue.im, real)) {
                    functions->StartValueGeneration();
                    return StoreCompiled(
                        *hot_.program, *hot_.entry, Cpx(real, 0.0), *records.result, *records.err, records.evaluated);
                }
            }
            T registers[3] {};
            if constexpr (std::is_same_v<T, Cpx>) {
                registers[0] = Cpx(variables[0], 0.0);
                registers[1] = Cpx(variables[1], yValue.im);
                registers[2] = Cpx(variables[2], 0.0);
            } else {
                registers[0] = variables[0];
                registers[1] = variables[1];
                registers[2] = variables[2];
            }
            T computed {};
            bool done = false;
            try {
                if (compiled::TrapsUnmasked()) {
                    // Its own result, so that computed needs no address and stays in a register.
                    T guarded {};
                    const FpeHandlerGuard fpe(FpeHandlerGuard::kAlways);
                    done = RunProgram(*hot_.program, registers, *hot_.entry, 0, 0, guarded);
                    computed = guarded;
                } else {
                    // A program kept here has no references.
                    done = compiled::RunCode<std::is_same_v<T, double>>(
                        hot_.program->code, registers, [](const CompiledInstruction<T>&, T&) { return false; },
                        computed);
                }
            } catch (...) {
                done = false;
            }
            if (done && GetMathError() == 0 && !(std::fabs(Re(computed)) > DBL_MAX)
                && !(std::fabs(Im(computed)) > DBL_MAX)) {
                functions->StartValueGeneration();
                return StoreCompiled(
                    *hot_.program, *hot_.entry, computed, *records.result, *records.err, records.evaluated);
            }
            ResetMathError();
            // The real parser's Y register is the real part of a Y whose imaginary part is 0.
            return EvaluateByPass(*records.result, Re(registers[0]), Cpx(Re(registers[1]), Im(registers[1])),
                *records.err, Re(registers[2]), mode, records.evaluated);
        }
    }
    return EvaluateByLookUp(result, xValue, yValue, err, hiValue, mode, evaluated);
}

// Out of line, and with the values passed as values, so that the short way of Evaluate keeps them
// in registers: a reference to one would make it store them all at every call.
template <typename T>
[[gnu::noinline]] bool ParserBaseObj<T>::EvaluateByLookUp(
    Cpx& result, double xValue, Cpx yValue, FehlerRec& err, double hiValue, char mode, std::vector<bool>* evaluated)
{
    if (compiledPath_ && mode != 1 && functions != nullptr && !(std::is_same_v<T, double> && yValue.im != 0.0)) {
        if (CpxObj* current = functions->GetCurrent(); current != nullptr) {
            const int index = functions->GetIndex();
            if (const Program* program = CurrentProgram(*current, index)) {
                bool marker = false;
                if (RunCompiled(*program, *current, index, result, xValue, yValue, hiValue, err, evaluated, marker))
                    return marker;
            }
        }
    }
    return EvaluateByPass(result, xValue, yValue, err, hiValue, mode, evaluated);
}

template bool ParserBaseObj<Cpx>::Evaluate(Cpx&, double, Cpx, FehlerRec&, double, char, std::vector<bool>*);
template bool ParserBaseObj<double>::Evaluate(Cpx&, double, Cpx, FehlerRec&, double, char, std::vector<bool>*);
template bool ParserBaseObj<Cpx>::EvaluateByLookUp(Cpx&, double, Cpx, FehlerRec&, double, char, std::vector<bool>*);
template bool ParserBaseObj<double>::EvaluateByLookUp(Cpx&, double, Cpx, FehlerRec&, double, char, std::vector<bool>*);
template bool ParserBaseObj<Cpx>::HasCompiledProgram() const;
template bool ParserBaseObj<double>::HasCompiledProgram() const;
template bool ParserBaseObj<Cpx>::RunCompiled(
    const Program&, CpxObj&, int, Cpx&, double, const Cpx&, double, FehlerRec&, std::vector<bool>*, bool&);
template bool ParserBaseObj<double>::RunCompiled(
    const Program&, CpxObj&, int, Cpx&, double, const Cpx&, double, FehlerRec&, std::vector<bool>*, bool&);
template bool ParserBaseObj<Cpx>::RunProgram(const Program&, const Cpx (&)[3], CpxObj&, int, int, Cpx&);
template bool ParserBaseObj<double>::RunProgram(const Program&, const double (&)[3], CpxObj&, int, int, double&);
template bool ParserBaseObj<Cpx>::RunReference(
    const rv::CompiledInstruction<Cpx>&, const Cpx (&)[3], CpxObj&, int, int, Cpx&);
template bool ParserBaseObj<double>::RunReference(
    const rv::CompiledInstruction<double>&, const double (&)[3], CpxObj&, int, int, double&);
template void ParserBaseObj<Cpx>::InvalidateVariableValues(int);
template void ParserBaseObj<double>::InvalidateVariableValues(int);
