// The parts of the evaluator that reach beyond one formula: S, AVG, DIFF and
// D, which carry a running value from one evaluation to the next while x steps
// upwards, references to other entries with user-function arguments, and VAL.
#include <algorithm>
#include <cmath>
#include <cwchar>

#include "core/saturate.h"
#include "parser/errorcodes.h"
#include "parser/evalmath.h"
#include "parser/functable.h"
#include "parser/parser.h"
#include "parser/scan.h"

using namespace rv;
using namespace rv::evalmath;

namespace {

// Sub-steps of one integration step double from 2 while the result is not
// settled; 32768 is the last pass, after which the step fails.
constexpr int kMaxSubSteps = 65535;

// Whether the first argument, which starts at argStart, opened the call's
// bracket and left it open up to end: only then does a separator at end start
// a second argument. A bracket closed before end (IF(X>1; S(1); 0)), or an
// argument without a bracket, which is one factor (IF(X>1; S 1; 0)), leaves
// the separator to an enclosing call.
bool CallStillOpen(const wchar_t* text, int argStart, int end, wchar_t separator)
{
    int pos = argStart;
    SkipBlanks(text, pos);
    if (text[pos] != L'(')
        return false;
    ++pos;
    return !(ScanTo(text, pos, separator, ScanMode::Rewritten) && pos <= end);
}

// Marks an entry as being evaluated for the life of the scope.
class ActiveEntry {
public:
    ActiveEntry(std::vector<int>& active, int index) : active_(active) { active_.push_back(index); }
    ~ActiveEntry() { active_.pop_back(); }
    ActiveEntry(const ActiveEntry&) = delete;
    ActiveEntry& operator=(const ActiveEntry&) = delete;

private:
    std::vector<int>& active_;
};

// With keep, takes the entry's argument record aside and gives it back at the
// end of the scope, in place of whatever record a nested call left there.
class ArgListKeeper {
public:
    ArgListKeeper(CpxObj& entry, bool keep) : entry_(entry), keep_(keep)
    {
        if (keep_)
            kept_ = std::move(entry_.argList);
    }
    ~ArgListKeeper()
    {
        if (keep_)
            entry_.argList = std::move(kept_);
    }
    ArgListKeeper(const ArgListKeeper&) = delete;
    ArgListKeeper& operator=(const ArgListKeeper&) = delete;

private:
    CpxObj& entry_;
    bool keep_;
    std::unique_ptr<ParserArgList> kept_;
};

} // namespace

template <typename T> bool ParserBaseObj<T>::IsActive(int index) const
{
    return std::find(active_.begin(), active_.end(), index) != active_.end();
}

template <typename T> void ParserBaseObj<T>::EvalIntegral(int argStart, bool average)
{
    CpxObj& entry = CurrentEntry();
    entry.flags |= CpxObj::kDependsOnVariables;
    if (inIntegral)
        Fail(kErrFunctionNotAllowed);
    SkipSpace();
    // With a separator, value holds the start value and the integrand follows;
    // without one, the integrand was the only argument and its call is closed.
    const bool twoArgs = AtSeparator() && CallStillOpen(text, argStart, position, SeparatorStop());
    if (twoArgs)
        StepOverSeparator();
    SkipSpace();
    inIntegral = true;

    if ((entry.flags & CpxObj::kAccumulatorStarted) == 0) {
        if (twoArgs) {
            accumulator = value;
            y = value;
        } else {
            accumulator = T {};
            y = T {};
            value = T {};
        }
        xPrevious = x;
        xStart = x;
        functions->StartAccumulator(entry);
        if (twoArgs) {
            SkipArgument(L')');
            if (text[position] == L')') {
                ++position;
                --bracketDepth;
            }
        }
    } else {
        const int start = twoArgs ? position : argStart;
        if (twoArgs)
            --bracketDepth; // each evaluation of the integrand closes the call again
        const double total = Abs(accumulator);
        const double tolerance = total > 1e-9 ? total / 1000.0 : 1e-12;
        int n = 2;
        for (;;) {
            const double h = (x - xPrevious) / n;
            const double xEnd = x;
            x = xPrevious;
            y = accumulator;
            T previous = value;
            for (int i = 0; i < n; ++i) {
                x = x + h;
                previous = value;
                position = start;
                if (twoArgs) {
                    ++bracketDepth;
                    ParseExpression();
                } else if (text[position] == L'(') {
                    ++position;
                    ++bracketDepth;
                    ParseExpression();
                } else {
                    ParseFactor();
                }
                y = y + Mul(value, FromReal<T>(h));
            }
            x = xEnd;
            n *= 2;
            const double now = Abs(value);
            const double before = Abs(previous);
            const bool unsettled = before > 1.001 * now || now > 1.001 * before;
            if (!(n <= kMaxSubSteps && now * h > tolerance && unsettled))
                break;
        }
        if (n > kMaxSubSteps)
            throw FehlerRec(kErrNoConvergence, position, CurrentIndex(), true, x);
        value = y;
        accumulator = y;
        xPrevious = x;
    }
    // AVG: the start value enters the running integral unscaled.
    if (average && x != xStart)
        value = Div(value, FromReal<T>(x - xStart));
}

template <typename T> void ParserBaseObj<T>::EvalDerivative()
{
    if (inIntegral)
        Fail(kErrFunctionNotAllowed);
    inIntegral = true;
    CpxObj& entry = CurrentEntry();
    if ((entry.flags & CpxObj::kAccumulatorStarted) == 0) {
        accumulator = value;
        xPrevious = x;
        functions->StartAccumulator(entry);
        value = T {};
    } else {
        const T argument = value;
        value = Div(argument - accumulator, FromReal<T>(x - xPrevious));
        accumulator = argument;
        xPrevious = x;
    }
}

template <typename T> int ParserBaseObj<T>::FindParameter()
{
    const ArgList* list = CurrentEntry().argList.get();
    if (list == nullptr || list->labels.empty() || text[position] != L'[')
        return -1;
    int end = position + 1;
    while (text[end] != 0 && text[end] != L']')
        ++end;
    if (text[end] != L']')
        return -1;
    const unsigned length = static_cast<unsigned>(end + 1 - position);
    for (std::size_t i = 0; i < list->labels.size(); ++i) {
        const KLPStr& label = list->labels[i];
        if (label.GetLength() == length && std::wcsncmp(label.GetData(), text + position, length) == 0) {
            position = end + 1;
            return static_cast<int>(i);
        }
    }
    return -1;
}

template <typename T> std::unique_ptr<ParserObj::ArgList> ParserBaseObj<T>::ParseCallArgs()
{
    SkipSpace();
    if (text[position] != L'(')
        return nullptr;
    auto list = std::make_unique<ArgList>();
    const int saved = bracketDepth++;
    ++position;
    for (;;) {
        ParseExpression();
        list->args.push_back(ToCpx(value));
        SkipSpace();
        if (text[position] == 0 || bracketDepth <= saved || !AtSeparator())
            break;
        StepOverSeparator();
    }
    // A list that did not close is no list; the open bracket is reported.
    if (bracketDepth != saved)
        return nullptr;
    return list;
}

template <typename T> void ParserBaseObj<T>::EvalReference()
{
    const int current = CurrentIndex();
    const int start = position;
    int target = 0;
    if (text[position] == kAtomReference) {
        if (text[position + 1] == 0)
            Fail(kErrUnknownLabel);
        target = ReferenceAtomTarget(text[position + 1]);
        position += 2;
    } else {
        const int parameter = FindParameter();
        if (parameter >= 0) {
            // Parameters are never rewritten into atoms.
            const ArgList& list = *CurrentEntry().argList;
            if (static_cast<std::size_t>(parameter) >= list.args.size())
                Fail(kErrArgumentCount);
            value = FromCpx<T>(list.args[static_cast<std::size_t>(parameter)]);
            return;
        }
        target = FindLabelAt(position);
        if (target == 0)
            Fail(kErrUnknownLabel);
        // In a user function a label may name a parameter in one call and
        // another entry when the function is evaluated on its own; an atom
        // would fix the first meaning it met. So may the empty label [] in
        // any entry: called with arguments, an entry without parameters has
        // the one parameter [].
        const bool emptyName = text[start + 1] == L']' || text[start + 1] == 0;
        if (cacheMode != 1 && target <= kMaxWideReference && CurrentEntry().parameters.GetLength() == 0 && !emptyName)
            RewriteAtom(start, position, kAtomReference, ReferenceAtomIndex(target));
    }
    if (target == current) {
        position = 0;
        Fail(kErrTooManyRecursions);
    }

    std::unique_ptr<ArgList> args = ParseCallArgs();
    if (!functions->SetCurrent(target)) // an atom of an entry that is gone
        Fail(kErrUnknownLabel);
    CpxObj& targetEntry = CurrentEntry();
    // A call of a function that is still being evaluated further up (f calls
    // g, which calls f again) must not take the arguments away from that
    // evaluation: they come back when this call is done.
    ArgListKeeper outerArgs(targetEntry, args != nullptr && IsActive(target));
    ActiveEntry active(active_, target);
    if (args) {
        targetEntry.flags &= ~CpxObj::kValueValid;
        const std::size_t count = args->args.size();
        targetEntry.SetArgList(args.release());
        if (CollectLabelRefs() && targetEntry.argList && targetEntry.argList->labels.size() != count) {
            functions->SetCurrent(current);
            position = start;
            Fail(kErrArgumentCount);
        }
    }
    if (inIntegral || !functions->HoldsValue(targetEntry)) {
        const int savedPosition = position;
        const int savedDepth = bracketDepth;
        position = 0;
        bracketDepth = 0;
        text = targetEntry.term.GetData();
        ParseExpression();
        if (bracketDepth != 0 || text[position] != 0)
            Fail(kErrParenthesis);
        bracketDepth = savedDepth;
        position = savedPosition;
        functions->MarkValueHeld(targetEntry);
        targetEntry.value = ToCpx(value);
    } else {
        value = FromCpx<T>(targetEntry.value);
    }
    functions->SetCurrent(current);
    CpxObj& self = CurrentEntry();
    self.flags |= targetEntry.flags & (CpxObj::kDependsOnVariables | CpxObj::kPropagated);
    text = self.term.GetData();
}

template <typename T> void ParserBaseObj<T>::EvalValueOf()
{
    const int current = CurrentIndex();
    // The low 8 bits of the whole part plus 1: VAL(0) is entry 1.
    const int whole = SaturateToInt(std::trunc(Re(value)));
    const int target = static_cast<int>((static_cast<unsigned>(whole) + 1u) & 0xFFu);
    if (target != current && functions->SetCurrent(target)) {
        CpxObj& entry = CurrentEntry();
        ActiveEntry active(active_, target);
        if (inIntegral || !functions->HoldsValue(entry)) {
            const int savedPosition = position;
            const int savedDepth = bracketDepth;
            position = 0;
            text = entry.term.GetData();
            ParseExpression();
            // A text that is not read whole leaves its fault to the evaluation around it (a
            // bracket too many ends in 107); a value stored from it would hide that fault from
            // every later evaluation, which would take the value instead.
            const bool whole = bracketDepth == savedDepth && text[position] == 0;
            position = savedPosition;
            if (whole) {
                functions->MarkValueHeld(entry);
                entry.value = ToCpx(value);
            }
        } else {
            value = FromCpx<T>(entry.value);
        }
        const int passed = entry.flags & (CpxObj::kDependsOnVariables | CpxObj::kPropagated);
        functions->SetCurrent(current);
        CurrentEntry().flags |= passed;
    }
    text = CurrentEntry().term.GetData();
}

template void ParserBaseObj<Cpx>::EvalIntegral(int, bool);
template void ParserBaseObj<double>::EvalIntegral(int, bool);
template void ParserBaseObj<Cpx>::EvalDerivative();
template void ParserBaseObj<double>::EvalDerivative();
template int ParserBaseObj<Cpx>::FindParameter();
template int ParserBaseObj<double>::FindParameter();
template std::unique_ptr<ParserObj::ArgList> ParserBaseObj<Cpx>::ParseCallArgs();
template std::unique_ptr<ParserObj::ArgList> ParserBaseObj<double>::ParseCallArgs();
template void ParserBaseObj<Cpx>::EvalReference();
template void ParserBaseObj<double>::EvalReference();
template bool ParserBaseObj<Cpx>::IsActive(int) const;
template bool ParserBaseObj<double>::IsActive(int) const;
template void ParserBaseObj<Cpx>::EvalValueOf();
template void ParserBaseObj<double>::EvalValueOf();
