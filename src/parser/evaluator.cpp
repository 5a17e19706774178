// The three levels of the evaluator, the token cache and the entry points.
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cwchar>

#include "core/charclass.h"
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

// 21 expression levels may be open, the 22nd fails.
constexpr int kMaxRecursion = 21;

// The complex power of a base given as its two parts. Out of line on purpose:
// inlined, the compiler would load both parts of the base as one 16-byte
// value again (see ParsePower).
[[gnu::noinline]] Cpx ComplexPower(double baseRe, double baseIm, const Cpx& exponent)
{
    return Pow(Cpx(baseRe, baseIm), exponent);
}

} // namespace

template <typename T> void ParserBaseObj<T>::Fail(int code) const
{
    throw FehlerRec(code, position, functions->GetIndex(), false, 0.0);
}

template <typename T> void ParserBaseObj<T>::FailNumber(int code, int start, int end) const
{
    // The number as the user wrote it: up to where the reader stopped, and on over the digits,
    // letters and decimal separators that still belong to it ("1e400", "1.5e", "2E-x").
    int stop = end;
    while (rv::IsDigit(text[stop]) || rv::IsAsciiLetter(text[stop]) || AtDecimalSeparator(text + stop)
        || ((text[stop] == L'+' || text[stop] == L'-') && stop > start
            && (text[stop - 1] == L'e' || text[stop - 1] == L'E')))
        ++stop;
    // A pasted run of thousands of digits would not fit a message.
    constexpr int kShownLength = 40;
    FehlerRec record(code, end, functions->GetIndex(), false, 0.0);
    if (stop - start > kShownLength) {
        record.number.assign(text + start, text + start + kShownLength - 3);
        record.number += L"...";
    } else {
        record.number.assign(text + start, text + stop);
    }
    throw record;
}

// A NaN is no value: the first operation that yields one fails, so that no
// comparison, IF, MIN or power of 0 can turn it into a harmless-looking one.
template <typename T> void ParserBaseObj<T>::FailOnNan(const T& v) const
{
    if (std::isnan(Re(v)) || std::isnan(Im(v)))
        Fail(kErrValueInvalid);
}

// Whether the number from start to end (as the number reader consumed it, a
// unit word and blanks included) ends in a unit word that is J alone, written
// directly behind the digits.
template <typename T> bool ParserBaseObj<T>::ImaginaryUnitEnds(int start, int end) const
{
    while (end > start && text[end - 1] == L' ')
        --end;
    if (end - start < 2 || (text[end - 1] != L'J' && text[end - 1] != L'j'))
        return false;
    const wchar_t before = text[end - 2];
    return rv::IsDigit(before) || (before == decimalFirst_ && before != 0);
}

template <typename T> bool ParserBaseObj<T>::AtSeparator() const { return AtListSeparator(text + position); }

template <typename T> void ParserBaseObj<T>::StepOverSeparator()
{
    if (AtSeparator())
        position += static_cast<int>(GetSeparators().listSeparator.GetLength());
}

template <typename T> void ParserBaseObj<T>::ReadNextArgument()
{
    StepOverSeparator();
    ParseExpression();
}

// The part skipped may hold atoms written by an earlier evaluation that did
// take it; their index characters can look like brackets, quotes or the stop
// character, so the scan steps over atoms whole.
template <typename T> void ParserBaseObj<T>::SkipArgument(wchar_t stop)
{
    ScanTo(text, position, stop, ScanMode::Rewritten);
}

template <typename T> void ParserBaseObj<T>::RewriteAtom(int start, int end, wchar_t marker, wchar_t index)
{
    CpxObj& entry = CurrentEntry();
    // Written directly behind '<' or '>', the marker '=' would be read as part
    // of the operator ("X>PI" must not turn into ">=" and a stray character):
    // a blank keeps the two apart, as the typed text did.
    const bool gap = marker == kAtomFunction && start > 0 && (text[start - 1] == L'<' || text[start - 1] == L'>');
    scratch.Assign(L"");
    scratch.Append(text, static_cast<unsigned>(start));
    if (gap)
        scratch.Append(L' ');
    scratch.Append(marker);
    scratch.Append(index);
    scratch.Append(text + end);
    // The atoms this entry holds behind the rewritten part move with the text.
    const int shift = (gap ? 3 : 2) - (end - start);
    const int owner = CurrentIndex();
    if (shift != 0) {
        for (unsigned slot = 1; slot < literalCount && slot < literalSites.size(); ++slot) {
            LiteralSite& site = literalSites[slot];
            if (site.entry == owner && site.position >= end)
                site.position += shift;
        }
    }
    entry.term.Assign(scratch);
    text = entry.term.GetData();
    position = start + (gap ? 3 : 2);
}

template <typename T> void ParserBaseObj<T>::ParseExpression()
{
    if (recursionDepth++ >= kMaxRecursion)
        Fail(kErrTooManyRecursions);
    T sum {};
    value = T {};
    // An empty formula, or one of comments only, is 0; an empty bracket or
    // argument at the end of a formula ("SIN(", "MAX(1;") still lacks its
    // factor.
    const bool wholeText = position == 0;
    for (bool first = true;; first = false) {
        SkipSpace();
        if (first && wholeText && text[position] == 0)
            break;
        bool negative = false;
        if (text[position] == L'+') {
            ++position;
        } else if (text[position] == L'-') {
            ++position;
            negative = true;
        }
        ParsePower();
        for (;;) {
            const wchar_t op = text[position];
            if (op == L'*') {
                ++position;
                const T left = value;
                ParsePower();
                value = Mul(left, value);
                FailOnNan(value);
            } else if (op == L'/' || op == L'\\') {
                ++position;
                const T left = value;
                ParsePower();
                if (IsZero(value))
                    Fail(kErrDivisionByZero);
                value = Div(left, value);
                FailOnNan(value);
            } else {
                break;
            }
        }
        // A leading sign belongs to the whole product of its term.
        if (negative)
            sum = sum - value;
        else
            sum = sum + value;
        FailOnNan(sum);

        const wchar_t c = text[position];
        if (c == L'<' || c == L'=' || c == L'>') {
            // The left operand is the sum so far, the right one a single power
            // term; the terms that follow are added to the comparison's result.
            ++position;
            Comparison op = Comparison::Equal;
            if (c == L'<') {
                op = Comparison::Less;
                if (text[position] == L'>') {
                    op = Comparison::NotEqual;
                    ++position;
                } else if (text[position] == L'=') {
                    op = Comparison::LessEqual;
                    ++position;
                }
            } else if (c == L'>') {
                op = Comparison::Greater;
                if (text[position] == L'=') {
                    op = Comparison::GreaterEqual;
                    ++position;
                }
            }
            const T left = sum;
            ParsePower();
            sum = FromReal<T>(Compare(op, left, value) ? 1.0 : 0.0);
        } else if (c != 0 && c != L')' && c != L'+' && c != L'-' && !AtSeparator()) {
            Fail(kErrUnknownFunction);
        }
        value = T {};
        const wchar_t next = text[position];
        if (next == 0 || next == L')' || AtSeparator())
            break;
    }
    value = sum;
    if (text[position] == L')') {
        ++position;
        --bracketDepth;
    }
    --recursionDepth;
}

template <typename T> void ParserBaseObj<T>::ParsePower()
{
    if (++nestDepth_ > kMaxEvaluationNesting)
        Fail(kErrTooManyRecursions);
    ParseFactor();
    for (;;) {
        const wchar_t c = text[position];
        if (c == L'^') {
            ++position;
            // The base is kept as two doubles, not copied as one Cpx: the
            // factor has just stored its parts one by one, and a 16-byte load
            // of them cannot be forwarded from those stores and stalls.
            const double baseRe = Re(value);
            const double baseIm = Im(value);
            ParsePower(); // the exponent: chains group from the right
            if constexpr (std::is_same_v<T, Cpx>) {
                if (baseIm != 0.0 || value.im != 0.0)
                    value = ComplexPower(baseRe, baseIm, value);
                else
                    value = Cpx(Pow(baseRe, value.re), 0.0);
            } else {
                value = Pow(baseRe, value);
            }
            if (GetMathError() > 0)
                CheckMathError();
            FailOnNan(value);
        } else if (c == L'|') {
            while (text[position] == L'|')
                ++position;
            const T left = value;
            ParsePower();
            value = Div(Mul(left, value), left + value); // 0|0 is 0/0
            FailOnNan(value);
        } else {
            break;
        }
        SkipSpace();
    }
    --nestDepth_;
}

template <typename T> void ParserBaseObj<T>::ParseFactor()
{
    if (++nestDepth_ > kMaxEvaluationNesting)
        Fail(kErrTooManyRecursions);
    SkipSpace();
    bool negative = false;
    if (text[position] == L'-') {
        ++position;
        negative = true;
    } else if (text[position] == L'+') {
        ++position;
    }
    SkipSpace();

    const int start = position;
    const wchar_t c = text[position];
    int row = -1; // not a function
    if (c == kAtomFunction) {
        row = static_cast<int>(text[position + 1]);
        if (row == 0) // a lone '=' at the end of the text
            Fail(kErrValueInvalid);
        position += 2;
    } else if (rv::IsAsciiLetter(c)) {
        row = LookupFunction(position, text);
        if (row != kNoFunction && cacheMode != 1)
            RewriteAtom(start, position, kAtomFunction, static_cast<wchar_t>(row));
    }

    if (row < 0) {
        if (rv::IsDigit(c) || c == L'-' || (c == decimalFirst_ && c != 0)) {
            unsigned end = static_cast<unsigned>(position);
            int error = 0;
            const double number = ParseNumber(text, end, error);
            if (error != 0) {
                position = static_cast<int>(end);
                FailNumber(error, start, position);
            }
            // "2J" is 2 times J. The literal array holds real numbers only, so
            // such a number stays text and is read at every evaluation.
            const bool imaginary = ImaginaryUnitEnds(start, static_cast<int>(end));
            value = imaginary ? FromCpx<T>(Cpx(0.0, number)) : FromReal<T>(number);
            if (!imaginary && cacheMode != 1 && literalCount < kLiteralsFull) {
                const unsigned char slot = literalCount++;
                if (literals.size() <= slot) {
                    literals.resize(kLiteralsFull);
                    literalSites.resize(kLiteralsFull);
                }
                literals[slot] = number;
                RewriteAtom(start, static_cast<int>(end), kAtomLiteral, static_cast<wchar_t>(slot));
                literalSites[slot] = LiteralSite { CurrentIndex(), start };
            } else {
                position = static_cast<int>(end);
            }
        } else {
            switch (c) {
            case kAtomLiteral: {
                const wchar_t slot = text[position + 1];
                if (slot == 0 || static_cast<unsigned>(slot) >= literalCount)
                    Fail(kErrValueInvalid);
                const LiteralSite& site = literalSites[static_cast<unsigned>(slot)];
                if (site.entry != CurrentIndex() || site.position != position)
                    Fail(kErrValueInvalid);
                value = FromReal<T>(literals[slot]);
                position += 2;
                break;
            }
            case kAtomReference:
            case L'[':
                EvalReference();
                break;
            case L'(': {
                ++position;
                const int saved = bracketDepth++;
                ParseExpression();
                if (bracketDepth != saved && !AtSeparator())
                    Fail(kErrParenthesis);
                break;
            }
            default:
                Fail(kErrValueInvalid);
            }
        }
    } else {
        if (row == kNoFunction)
            Fail(kErrUnknownFunction);
        const int argStart = position;
        if (row <= kLastNamedRow && (kFunctionTable[row].flags & 0xFF) != 0) {
            if (text[position] == L'(') {
                ++position;
                ++bracketDepth;
                ParseExpression(); // stops at a separator or closes a one-argument call
            } else {
                ParseFactor(); // SIN X is SIN(X)
            }
        }
        if (row > kLastNamedRow)
            Fail(kErrUnknownFunction);
        ComputeRow(row, argStart);
    }

    // A sign binds before a power that follows: 3*-2^2 is 3*((-2)^2).
    if (negative)
        value = Neg(value);
    SkipSpace();
    if (GetMathError() > 0)
        CheckMathError();
    FailOnNan(value);
    --nestDepth_;
}

template <typename T>
__attribute__((noinline)) bool ParserBaseObj<T>::EvaluateByPass(
    Cpx& result, double xValue, Cpx yValue, FehlerRec& err, double hiValue, char mode, std::vector<bool>* evaluated)
{
    if (!BeginEvaluation(result, xValue, yValue, hiValue, mode, err))
        return false;
    const int index = functions->GetIndex();
    bool parsed = false;
    {
        // Traps stay masked throughout the program, and then holding and
        // restoring the floating-point environment changes nothing but costs
        // more than evaluating a short formula.
        const FpeHandlerGuard fpe(FpeHandlerGuard::kWhenTrapsUnmasked);
        parsed = ParseGuarded(err, result);
    }
    // The position is in the text the error was met in, a referenced entry's among them.
    if (!parsed)
        NoteSeparatorSlip(err);
    // An error inside a referenced entry leaves the cursor there.
    const int errorFunction = functions->GetIndex();
    functions->SetCurrent(index);
    CpxObj& entry = CurrentEntry();
    text = entry.term.GetData();
    // A thrown error record leaves the caller's result as it was.
    if (!parsed)
        return false;
    // An infinite value is an overflow and a NaN no value at all; a thrown
    // record kept its own code (LN(0) is a singularity, 109, though the value
    // it left is infinite).
    const bool beyond = Beyond(Re(value)) || Beyond(Im(value));
    if (beyond || std::isnan(Re(value)) || std::isnan(Im(value))) {
        err = FehlerRec(beyond ? kErrOverflow : kErrValueInvalid, position, errorFunction, err.hasX, err.x);
        value = T {};
        result = Cpx();
        return false;
    }
    const bool marker = StoreResult(entry, result, err, evaluated);
    if (err.code != 0)
        NoteSeparatorSlip(err);
    if (compiledPath_ && mode != 1 && err.code == 0)
        CompileCurrent(entry, index);
    return marker;
}

template <typename T> void ParserBaseObj<T>::NoteSeparatorSlip(FehlerRec& err) const
{
    err.separatorWritten.clear();
    err.numberMeant.clear();
    // Only the typed text has positions that mean something, and a number the reader refused is
    // named as such.
    if (cacheMode != 1 || !err.number.empty() || text == nullptr)
        return;
    const ZahlFormatRec& format = GetSeparators();
    rv::FindSeparatorSlip(text, err.position, format.decimalSeparator.GetData(), format.listSeparator.GetData(),
        err.separatorWritten, err.numberMeant);
}

// Steps 9 to 14: the value goes to the caller and into the entry, text left
// over or brackets left open are reported, the evaluated entries are marked.
template <typename T>
bool ParserBaseObj<T>::StoreResult(CpxObj& entry, Cpx& result, FehlerRec& err, std::vector<bool>* evaluated)
{
    // Both stores are made from the one computed value: copying the caller's
    // result into the entry would read back, as one 16-byte load, the two
    // 8-byte stores just made, which the processor cannot forward and which
    // then costs as much as evaluating a short formula.
    const Cpx computed = ToCpx(value);
    result = computed;
    entry.value = computed;
    if ((bracketDepth != 0 || text[position] != 0) && err.code == 0) {
        err.code = kErrParenthesis;
        err.position = position;
        err.function = functions->GetIndex();
    }
    // Positions in a rewritten text mean nothing in the typed one.
    if (cacheMode != 1)
        err.position = 0;
    functions->MarkValueHeld(entry);
    if (evaluated != nullptr)
        MarkEvaluated(*evaluated);
    return (entry.flags & CpxObj::kPropagated) != 0;
}

// Steps 1 to 3 of an evaluation: variables, cache mode, the state of the
// levels, stale values; false (with 101) when there is nothing to evaluate.
template <typename T>
bool ParserBaseObj<T>::BeginEvaluation(
    Cpx& result, double xValue, const Cpx& yValue, double hiValue, char mode, FehlerRec& err)
{
    const bool listed = functions != nullptr && functions->GetCurrent() != nullptr;
    // The real parser refuses a complex Y before anything is evaluated.
    if (!listed || (std::is_same_v<T, double> && yValue.im != 0.0)) {
        err.code = kErrOverflow;
        err.number.clear();
        err.position = 0;
        err.function = listed ? functions->GetIndex() : 0;
        if (!listed)
            result = Cpx();
        return false;
    }
    const int index = functions->GetIndex();
    x = xValue;
    hi = hiValue;
    if constexpr (std::is_same_v<T, double>)
        y = yValue.re;
    else
        y = yValue;
    cacheMode = mode;
    ResetMathError();
    bracketDepth = 0;
    recursionDepth = 0;
    nestDepth_ = 0;
    active_.assign(1, index);

    InvalidateVariableValues(index);

    text = CurrentEntry().term.GetData();
    position = 0;
    inIntegral = false;
    const ZahlFormatRec& format = GetSeparators();
    decimalFirst_ = format.decimalSeparator.GetData()[0];
    return true;
}

// The expression with every error caught: a thrown record into err, anything
// else (the real parser's "Conversion not possible!") as 101. False on error.
template <typename T> bool ParserBaseObj<T>::ParseGuarded(FehlerRec& err, Cpx& result)
{
    try {
        ParseExpression();
        return true;
    } catch (const FehlerRec& e) {
        err = e;
    } catch (...) {
        err.code = kErrOverflow;
        err.number.clear();
        err.position = position;
        err.function = functions->GetIndex();
        value = T {};
        result = Cpx();
    }
    return false;
}

template <typename T> bool ParserBaseObj<T>::Calculate(double xValue, Cpx yValue, Cpx& result)
{
    FehlerRec err;
    Evaluate(result, xValue, yValue, err, 0.0, 0, nullptr);
    return err.code == 0;
}

template <typename T> double ParserBaseObj<T>::CalculateText(const wchar_t* formula, double xValue)
{
    FunctionArrObj list;
    if (formula != nullptr)
        list.GetCurrent()->term.Assign(formula);
    SetFunctionList(&list);
    Cpx result;
    FehlerRec err;
    Evaluate(result, xValue, Cpx(), err, 0.0, 0, nullptr);
    functions = nullptr;
    text = nullptr;
    return err.code == 0 ? result.re : 0.0;
}

template <typename T> void ParserBaseObj<T>::MarkEvaluated(std::vector<bool>& flags)
{
    if (functions == nullptr)
        return;
    const int last = functions->GetLastIndex();
    flags.resize(static_cast<std::size_t>(last + 1), false);
    functions->ForEachHeld([&](int i) { flags[static_cast<std::size_t>(i)] = true; });
}

template class ParserBaseObj<Cpx>;
template class ParserBaseObj<double>;
