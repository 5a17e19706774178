// The solving driver: which equation to work on, which label to eliminate,
// when to substitute and when to stop; and the interactive operations on all
// equations of a list. The rewriting itself is done by the rules.
//
// A step that is cancelled from another thread puts the equations, the label
// sets and the texts back as they were before it, so the owner may show or
// discard them without seeing half a step.
#include <algorithm>
#include <cmath>
#include <cwchar>
#include <cwctype>
#include <utility>
#include <vector>

#include "core/charclass.h"
#include "parser/functable.h"
#include "parser/operand.h"
#include "parser/scan.h"
#include "solver/solverobj.h"
#include "solver/solvertexts.h"

namespace rv {

namespace {

// An empty part counts as not contained, although wcsstr would find an empty string at the start
// of any text.
bool Contains(const KLPStr& text, const KLPStr& part)
{
    return part.GetLength() > 0 && std::wcsstr(text.GetData(), part.GetData()) != nullptr;
}

// Only the first character is checked, so an entry whose label starts with a control character
// still passes here, unlike the filter in PrepareEquations and LabelOccursIn.
bool IsListedEquation(const CpxObj& entry) { return entry.label.GetLength() > 0 && entry.label[0] != L' '; }

// Every character from 0x80 up counts as part of a name, so names may hold non-ASCII letters.
bool IsNameCharacter(wchar_t c) { return IsAsciiLetter(c) || IsDigit(c) || c == L'_' || c >= 0x80; }

// Whether text holds the label (written in its brackets), or name as a whole name of its own, where
// the solver reads them: outside texts and comments, which it passes over unread.
bool HoldsLabel(const KLPStr& text, const KLPStr& label, const KLPStr& name)
{
    const wchar_t* data = text.GetData();
    const unsigned length = text.GetLength();
    const unsigned labelSize = label.GetLength();
    const unsigned size = name.GetLength();
    unsigned i = 0;
    while (i < length) {
        const wchar_t c = data[i];
        // A bracketed label matches only where the '[' starts the label's full text, closing
        // bracket included, so "[x]" is not found in "[xy]".
        if (OpensQuoted(c)) {
            if (c == L'[' && labelSize > 0 && std::wcsncmp(data + i, label.GetData(), labelSize) == 0)
                return true;
            // The rest of the quoted part is passed over here, so a name written inside a text or
            // comment is never matched.
            i = QuotedEnd(data, length, i);
        } else if (IsNameCharacter(c)) {
            // The whole run of name characters is read before comparing, so a name matches only as
            // a complete word. For name "ab" in "ab2+ab", the run "ab2" (length 3) is skipped and
            // the second run "ab" matches.
            const unsigned start = i;
            while (i < length && IsNameCharacter(data[i]))
                ++i;
            if (size > 0 && i - start == size && std::wcsncmp(data + start, name.GetData(), size) == 0)
                return true;
        } else {
            ++i;
        }
    }
    return false;
}

// Drops one pair of brackets around the whole text.
KLPStr WithoutOuterBrackets(const KLPStr& text)
{
    // Texts shorter than two characters, or not starting with '(' and ending with ')', come back
    // unchanged.
    const int length = static_cast<int>(text.GetLength());
    if (length < 2 || text[0] != L'(' || text[static_cast<unsigned>(length - 1)] != L')')
        return text;
    // "(a)*(b)": the first bracket closes before the end. One that never closes is dropped too.
    const int close = MatchingBracket(text, 0);
    // For "(a)*(b)" the first ')' is at index 2, before the last index 6, so nothing is dropped.
    // For "(a+b)" it is at index 4, the last index, and "a+b" is returned.
    if (close >= 0 && close < length - 1)
        return text;
    return SubText(text, 1, length - 1);
}

} // namespace

KLPStr SearchedLabel(const KLPStr& text)
{
    // "x" becomes "[x]". Empty text, and text that already starts with '[', come back as they are.
    if (text.GetLength() > 0 && text[0] != L'[')
        return Concat({ L"[", text.GetData(), L"]" });
    return text;
}

bool IsOneLabel(const KLPStr& text)
{
    const unsigned length = text.GetLength();
    // In the bracketed form, the first '[' or ']' after the opening bracket must be the last
    // character. For "[a]" that is the ']' at index 2, so the result is true. For "[a][b]" it is
    // also index 2, but the last index is 5, so the result is false. "[]" fails the length check.
    if (length > 0 && text[0] == L'[') {
        const wchar_t* next = std::wcspbrk(text.GetData() + 1, L"[]");
        return length > 2 && next == text.GetData() + length - 1;
    }
    // Unbracketed text is one label when it holds no whitespace, comma, semicolon or bracket.
    // Empty text is not a label.
    for (unsigned i = 0; i < length; ++i) {
        const wchar_t c = text[i];
        if (std::iswspace(static_cast<wint_t>(c)) || c == L',' || c == L';' || c == L'[' || c == L']')
            return false;
    }
    return length > 0;
}

bool IsPlainName(const KLPStr& text)
{
    for (unsigned i = 0; i < text.GetLength(); ++i)
        if (!IsNameCharacter(text[i]))
            return false;
    // Empty text is not a plain name.
    return text.GetLength() > 0;
}

bool LabelOccursIn(const FunctionArrObj& equations, const KLPStr& solveFor)
{
    const KLPStr label = SearchedLabel(solveFor);
    // Empty input gives an empty label, and a lone "[" stays at length 1; neither can occur in any
    // equation.
    if (label.GetLength() < 2)
        return false;
    // The name in the label's brackets, where it is a plain name: written bare in an equation it
    // is a label typed without its brackets, which the solver names as a fault of the equation.
    KLPStr name;
    // Only a label that ends in ']' gives a name. For "[x" the name stays empty, and only the
    // bracketed prefix is searched.
    if (label[label.GetLength() - 1] == L']')
        name.Append(label.GetData() + 1, label.GetLength() - 2);
    // A bracket content such as "a b" is not a plain name, so only the bracketed form is searched
    // for it.
    if (!IsPlainName(name))
        name = L"";
    const auto holds = [&](const KLPStr& text) { return HoldsLabel(text, label, name); };
    // Index 0 is passed over, as in PrepareEquations and the solving loops.
    for (int i = 1; i <= equations.GetLastIndex(); ++i) {
        const CpxObj& entry = *equations.ElementAt(i);
        // The entries PrepareEquations drops: comments and lines without a left side.
        if (entry.label.GetLength() == 0 || entry.label[0] == L' ' || entry.label[0] < 32)
            continue;
        // The parameters are searched as well, because PrepareEquations has not necessarily joined
        // them to the label yet.
        if (holds(entry.label) || holds(entry.parameters) || holds(entry.term))
            return true;
    }
    return false;
}

} // namespace rv

using namespace rv;

void SolverObj::LogDebug(const wchar_t* tag)
{
    // Checking for cancellation here makes each debug tag a cancellation point. Once error_ is
    // set, the solving loops stop because they test error_ == 0.
    CheckCancel();
    SolverTools::LogDebug(tag);
}

bool SolverObj::CheckCancel()
{
    if (!IsCancelRequested())
        return false;
    // This overwrites any error already recorded with the cancellation code, which EliminationStep
    // and ApplyOperation test to restore their saved state.
    error_ = kErrSolverCancelled;
    return true;
}

void SolverObj::ClearEquationMarks()
{
    if (equations_ == nullptr)
        return;
    const int current = equations_->GetIndex();
    // Index 0 is cleared too. The list's current index is put back afterwards, so callers keep
    // their position.
    for (int i = 0; i <= equations_->GetLastIndex(); ++i) {
        equations_->SetCurrent(i);
        equations_->GetCurrent()->flags &= ~CpxObj::kValueValid;
    }
    equations_->SetCurrent(current);
}

void SolverObj::AppendEquationLine(const CpxObj& entry)
{
    // An equation holding a number the reader could not read back is left out of the result text
    // rather than written partly.
    if (HoldsNumberBeyondReader(entry.label) || HoldsNumberBeyondReader(entry.term))
        return;
    resultText_.Append(Concat({ entry.label.GetData(), L"=", entry.term.GetData(), kLineEnd }));
}

void SolverObj::PrepareEquations()
{
    conditionsText_ = L"";
    ResetDebugTime();
    // Each preparation starts without an error and with the step cursor at the first equation.
    error_ = 0;
    currentEquation_ = 1;
    if (equations_ == nullptr)
        return;
    int i = 1;
    while (i <= equations_->GetLastIndex() && error_ == 0) {
        equations_->SetCurrent(i);
        CpxObj* entry = equations_->GetCurrent();
        // Entries with an empty label, or one starting with a space or a control character, are
        // removed. i is not advanced, so the entry that now sits at index i is checked next.
        if (entry->label.GetLength() == 0 || entry->label[0] == L' ' || entry->label[0] < 32) {
            equations_->DeleteCurrent();
            continue;
        }
        if (entry->parameters.GetLength() > 0) {
            // The parameters become part of the label: label "f" with parameters "(x)" turns into
            // "f(x)", and the parameters are emptied.
            entry->label.Append(entry->parameters);
            entry->parameters = L"";
        }
        ++i;
    }
    ClearEquationMarks();
    extractedConstants_ = 0;
    // In single-step mode the result text first lists the equations as they stand before any step.
    if (singleStep_) {
        for (int e = 1; e <= equations_->GetLastIndex(); ++e) {
            equations_->SetCurrent(e);
            const CpxObj* entry = equations_->GetCurrent();
            AppendEquationLine(*entry);
        }
    }
    // The searched name gets its brackets and goes into the kept set, so the elimination steps
    // never eliminate it. The keep lists are added after that.
    searched_ = rv::SearchedLabel(searched_);
    if (searched_.GetLength() > 0)
        keptLabels_.insert(searched_);
    AddLabelsToSet(keptLabels_, keepList_);
    AddLabelsToSet(keepTogetherLabels_, keepTogetherList_);
    // currentEquation_ is the step cursor, separate from the list's current index, which is left
    // at the last entry.
    currentEquation_ = 1;
    equations_->SetCurrent(equations_->GetLastIndex());
}

// label is both input and output: it goes in as the label wanted and comes out as the label
// actually isolated, or empty. left and right are replaced only when a rewrite decodes without
// error.
void SolverObj::SolveForLabel(KLPStr& left, KLPStr& right, KLPStr& label, bool anyLabel, bool extract, bool nested)
{
    if (debugLog_ != nullptr) {
        debugLog_->Append(kLineEnd);
        debugLog_->Append(label);
    }
    LogDebug(L" FAL");
    const KLPStr wanted = label;
    // Past the nesting bound, or with an error already set, the sides stay untouched and the label
    // comes back empty.
    if (error_ != 0 || nesting_ >= kMaxRuleNesting) {
        label = L"";
        return;
    }
    ++nesting_;
    bool unchanged = true;
    KLPStr l = left;
    KLPStr r = right;
    // The work is done on encoded copies. Only a call that is not nested starts a fresh symbol
    // list, which MultiplyOutEquation's cache depends on.
    EncodeEquation(l, r, !nested);

    KLPStr atom;
    for (int i = 1; i <= GetLastSymbol() && label.GetLength() > 0; ++i) {
        // A kept label yields no atom, but it marks the equation as changed, so the sides are
        // still simplified and decoded below while the label comes back empty.
        if (GetSymbol(i) == label) {
            if (IsKeptLabel(label))
                unchanged = false;
            else
                AppendAtom(atom, kAtomLabel, i);
            break;
        }
    }
    label = L"";
    // With the extract option a compound coefficient becomes a label of its own, which only the
    // rules write.
    KLPStr linearAtom = atom;
    // The linear route is tried first on a copy of the atom, so the general route below still has
    // the original atom if this one fails. With extract set, the linear route is never taken.
    if (error_ == 0 && (atom.GetLength() > 0 || anyLabel) && !extract && IsolateLinear(l, r, linearAtom, anyLabel)) {
        unchanged = false;
        // The character after the atom's kind is the symbol index that AppendAtom wrote, which
        // GetSymbol turns back into the label text.
        label = linearAtom.GetLength() > 0 && error_ == 0 ? GetSymbol(linearAtom[1]) : KLPStr();
    } else if (error_ == 0 && (atom.GetLength() > 0 || anyLabel)) {
        MultiplyOutEquation(left, right, l, r, !nested, anyLabel);
        unchanged = false;
        int walk = 0;
        bool candidates = true;
        // In any-label mode, walk keeps its place between passes. Each bracketed symbol not
        // starting with "[@" and not kept is tried once, in symbol order. The loop ends at the
        // first success, when no candidate is left, or on an error.
        do {
            if (anyLabel) {
                candidates = false;
                while (++walk <= GetLastSymbol()) {
                    const KLPStr& text = GetSymbol(walk);
                    if (text[0] == L'[' && text[1] != L'@' && !IsKeptLabel(text)) {
                        atom = L"";
                        AppendAtom(atom, kAtomLabel, walk);
                        candidates = true;
                        break;
                    }
                }
            }
            if (atom.GetLength() > 0 && error_ == 0 && quickPaths_ && IsolateNumericLinear(l, r, atom)) {
                label = GetSymbol(atom[1]);
            } else if (atom.GetLength() > 0 && error_ == 0) {
                const KLPStr savedAtom = atom;
                const KLPStr savedLeft = l;
                const KLPStr savedRight = r;
                IsolateLabel(l, r, atom, extract);
                // When isolation fails with kErrSolverNoSquare, the sides and the atom are reset
                // and both sides are multiplied by the atom before a second try.
                if (error_ == kErrSolverNoSquare) {
                    error_ = 0;
                    atom = savedAtom;
                    l = savedLeft;
                    r = savedRight;
                    MultiplyTerms(l, L'*', atom);
                    MultiplyTerms(r, L'*', atom);
                    IsolateLabel(l, r, atom, extract);
                    // An error-free retry that still leaves no atom restores the sides as they
                    // were before the multiplication.
                    if (error_ == 0 && atom.GetLength() == 0) {
                        // Not solved this way: the next candidate sees the
                        // sides as they were.
                        l = savedLeft;
                        r = savedRight;
                    }
                }
                label = atom.GetLength() > 0 && error_ == 0 ? GetSymbol(atom[1]) : KLPStr();
            } else {
                label = L"";
            }
        } while (anyLabel && candidates && label.GetLength() == 0 && error_ == 0);
    }

    // Tidying and decoding happen only if a label was found or the sides were rewritten. An empty
    // decoded right side is written as "0".
    if (error_ == 0 && (label.GetLength() > 0 || !unchanged)) {
        FactorsToPowers(l);
        FactorsToPowers(r);
        FactorOut(l);
        FactorOut(r);
        KLPStr decodedLeft = DecodeTerm(l);
        KLPStr decodedRight = DecodeTerm(r);
        if (error_ == 0) {
            left = decodedLeft;
            right = decodedRight.GetLength() > 0 ? decodedRight : KLPStr(L"0");
        }
    }
    // Only when nothing at all was rewritten, at the top level, does the search go on into
    // compound symbols that contain the wanted label.
    if (error_ == 0 && label.GetLength() == 0 && wanted.GetLength() > 0 && unchanged && !nested)
        SolveInCompound(left, right, label, wanted, extract);
    if (error_ != 0)
        label = L"";
    // A leading '+' is dropped, and "-0" becomes "0", so results compare equal to plainly written
    // sides.
    if (left[0] == L'+')
        left = SubText(left, 1);
    if (right[0] == L'+')
        right = SubText(right, 1);
    if (right == L"-0")
        right = L"0";
    --nesting_;
}

void SolverObj::MultiplyOutEquation(
    const KLPStr& left, const KLPStr& right, KLPStr& l, KLPStr& r, bool fresh, bool anyLabel)
{
    // Only an equation encoded on a fresh symbol list is the same work whenever its texts are the
    // same; the debug log's tags carry times and are written as they come.
    const bool remember = quickPaths_ && fresh && error_ == 0 && debugLog_ == nullptr;
    // The cache is hit only at the same nesting level with the same undecoded input sides. The
    // saved symbol list and encoded sides are restored, and the conditions and step text that the
    // first pass wrote are appended again, so the logs read the same.
    if (remember && multipliedOut_.valid && multipliedOut_.nesting == nesting_ && multipliedOut_.left == left
        && multipliedOut_.right == right) {
        SetSymbols(multipliedOut_.symbols);
        l = multipliedOut_.l;
        r = multipliedOut_.r;
        conditionsText_.Append(multipliedOut_.conditions);
        if (stepLog_ != nullptr)
            stepLog_->Append(multipliedOut_.steps);
        return;
    }
    // The pass is kept for the final pass only where the step looks for any label and the
    // equation holds none left to eliminate.
    bool keep = remember && anyLabel;
    // The pass is kept only when no symbol could still be eliminated. That is the only case in
    // which a later step sees the same texts and symbol list again.
    for (int i = 1; i <= GetLastSymbol() && keep; ++i) {
        const KLPStr& text = GetSymbol(i);
        keep = !(text[0] == L'[' && text[1] != L'@' && !IsKeptLabel(text));
    }
    // The log lengths recorded before the pass let exactly this pass's additions be cut out and
    // stored.
    const unsigned conditionsFrom = conditionsText_.GetLength();
    const unsigned stepsFrom = stepLog_ != nullptr ? stepLog_->GetLength() : 0;
    CombineFactors(l);
    CombineFactors(r);
    MultiplyOut(l, r);
    if (!keep)
        return;
    // A pass that ended in an error invalidates the cache, so no later call can reuse a failed
    // result.
    multipliedOut_.valid = error_ == 0;
    if (!multipliedOut_.valid)
        return;
    multipliedOut_.nesting = nesting_;
    multipliedOut_.left = left;
    multipliedOut_.right = right;
    multipliedOut_.l = l;
    multipliedOut_.r = r;
    multipliedOut_.symbols = GetSymbols();
    multipliedOut_.conditions = SubText(conditionsText_, static_cast<int>(conditionsFrom));
    multipliedOut_.steps = stepLog_ != nullptr ? SubText(*stepLog_, static_cast<int>(stepsFrom)) : KLPStr();
}

void SolverObj::SolveInCompound(KLPStr& left, KLPStr& right, KLPStr& label, const KLPStr& wanted, bool extract)
{
    // Each candidate symbol contains the wanted label's text without being that label. The
    // equation is first solved, nested, for that whole symbol.
    for (int i = 1; i <= GetLastSymbol() && error_ == 0 && label.GetLength() == 0; ++i) {
        const KLPStr symbol = GetSymbol(i);
        if (symbol == wanted || !Contains(symbol, wanted))
            continue;
        KLPStr l = left;
        KLPStr r = right;
        KLPStr t = symbol;
        SolveForLabel(l, r, t, false, extract, true);
        // The left side has to still hold the wanted label, or this symbol does not help, and the
        // next one is tried.
        if (error_ != 0 || !Contains(l, wanted))
            continue;

        // Operands of the left side, as long as they are names of functions
        // that take arguments.
        const int length = static_cast<int>(l.GetLength());
        int pos = 0;
        int nameEnd = 0;
        unsigned char firstRow = kNoFunction;
        wchar_t firstKind = kOperandNone;
        // Operands are read along the left side while they are functions that take arguments. The
        // first operand's kind, table row and end position are kept for the inverse-function case.
        for (bool first = true;; first = false) {
            unsigned char row = kNoFunction;
            const wchar_t kind = GetParser().ClassifyOperand(l.GetData(), pos, row);
            if (first) {
                firstKind = kind;
                firstRow = row;
                nameEnd = pos;
            }
            if (kind != kOperandFunction || row == kNoFunction || (kFunctionTable[row].flags & 0xFF) == 0
                || pos >= length)
                break;
        }
        // pos is clamped because ClassifyOperand may leave it outside the text. Everything below
        // indexes l with it.
        pos = std::clamp(pos, 0, length);

        KLPStr solvedFor;
        if (pos < length && l[static_cast<unsigned>(pos)] == L'^') {
            KLPStr base = SubText(l, 0, pos);
            const KLPStr exponent = SubText(l, pos + 1);
            // With the wanted label in the base, both sides are raised to the reciprocal of the
            // exponent. An exponent of "(2)" simplifies to "2", which gives "(1\2)". This uses the
            // same '\' as the logarithm quotient below.
            if (Contains(base, wanted)) {
                KLPStr simplified = WithoutOuterBrackets(exponent);
                if (nesting_ >= kMaxRuleNesting)
                    return;
                ++nesting_;
                EncodeTerm(simplified, false);
                CombineFactors(simplified);
                simplified = DecodeTerm(simplified);
                --nesting_;
                LogStep(kRuleRootOfPower);
                FractionRec value;
                KLPStr newExponent;
                if (ReadWholeFraction(simplified, value) && value.GetValue() != 0.0) {
                    newExponent = Concat({ L"(1\\", simplified.GetData(), L")" });
                } else {
                    newExponent = Concat({ L"1\\(", exponent.GetData(), L")" });
                    if (!Normalise(newExponent, true))
                        return;
                }
                // The root of a compound value keeps it as the base.
                if (nesting_ >= kMaxRuleNesting)
                    return;
                ++nesting_;
                EncodeTerm(r, false);
                ToSingleFraction(r, true);
                r = PowerBase(r);
                --nesting_;
                r.Append(L"^");
                r.Append(newExponent);
                l = base;
                if (error_ != 0)
                    return;
                const double v = value.GetValue();
                // A positive even whole exponent, for example 2 (fmod(2,2) is 0), has a second
                // root. An auxiliary equation base = -root is appended for it, which
                // SolveAllForLabel then solves too. An exponent of 3 adds none.
                if (ReadWholeFraction(simplified, value) && v > 0.0 && std::fmod(v, 2.0) == 0.0) {
                    KLPStr negative = r;
                    ++nesting_;
                    EncodeTerm(negative, false);
                    MultiplyTerms(negative, L'*', L"-");
                    negative = DecodeTerm(negative);
                    --nesting_;
                    if (error_ != 0 || !AppendAuxEquation(base, negative))
                        return;
                }
                solvedFor = l;
            } else {
                // With the wanted label in the exponent, the left side becomes the exponent and
                // the right side becomes ln(right)\ln(base).
                LogStep(kRuleLogarithm);
                if (!Normalise(r, false) || !Normalise(base, false))
                    return;
                r = Concat({ L"ln(", r.GetData(), L")\\ln(", base.GetData(), L")" });
                l = exponent;
                solvedFor = l;
            }
        } else if (pos >= length && firstKind == kOperandFunction && firstRow != kNoFunction
            && kFunctionTable[firstRow].inverse[0] != 0) {
            LogStep(kRuleInverseFunction);
            if (!Normalise(r, false))
                return;
            r = Concat({ kFunctionTable[firstRow].inverse, L"(", r.GetData(), L")" });
            l = SubText(l, nameEnd);
            solvedFor = l;
        }
        // The rewritten equation is solved again, at the top level, for the wanted label. The
        // caller's sides change only if that returns exactly the wanted label.
        if (solvedFor.GetLength() > 0) {
            KLPStr t2 = wanted;
            SolveForLabel(l, r, t2, false, extract, false);
            if (t2 == wanted) {
                left = l;
                right = r;
                label = t2;
            }
        }
        // Only the first candidate whose solved left side still holds the wanted label is tried,
        // whether or not it succeeds.
        return;
    }
}

// The other equation is solved for the eliminated label, which then stands alone on its left side.
// Replacing that side with the eliminated label's expression writes the substitution. For example,
// "[a]=expr" and the other equation solved as "[a]=stuff" give "expr=stuff".
bool SolverObj::SubstituteLabel(
    const KLPStr& eliminated, const KLPStr& expression, KLPStr& left, KLPStr& right, bool extract)
{
    LogDebug(L" FGS");
    KLPStr label = eliminated;
    SolveForLabel(left, right, label, false, extract, false);
    // Even on false, left and right may have been rewritten by the solving attempt.
    if (label.GetLength() == 0)
        return false;
    left = expression;
    return true;
}

void SolverObj::SolveAllForLabel()
{
    LogDebug(L" EUF");
    bool solvedAny = false;
    // The bound is read on every pass: a second root appended on the way is
    // solved and listed too.
    for (int i = 1; equations_ != nullptr && i <= equations_->GetLastIndex() && error_ == 0; ++i) {
        // The kept set is emptied before each equation. Otherwise the searched label, kept since
        // PrepareEquations, would never be isolated here.
        keptLabels_.clear();
        equations_->SetCurrent(i);
        CpxObj* entry = equations_->GetCurrent();
        if (entry->term.GetLength() == 0)
            continue;
        KLPStr left = entry->label;
        KLPStr right = entry->term;
        KLPStr label = searched_;
        SolveForLabel(left, right, label, false, extractConstants_, false);
        // An equation is counted as solved only when the searched label stands alone on its left
        // side. A flag set on the way is not enough.
        if (label == searched_)
            entry->flags |= CpxObj::kValueValid;
        if (left == searched_)
            solvedAny = true;
        // The results go into the worksheet as they are written here: a constant that the
        // formula reader refuses there ends the job, and no result is written with it.
        if (error_ == 0 && (HoldsNumberBeyondReader(left) || HoldsNumberBeyondReader(right)))
            error_ = kErrSolverConstantOverflow;
        // Only a left side that is a bracketed label is written back. Other rewrites are
        // discarded.
        if (left[0] == L'[' && error_ == 0) {
            entry->label = left;
            entry->term = right;
        }
    }
    SortLogLines(conditionsText_);
    if (stepLog_ != nullptr)
        SortLogLines(*stepLog_);
    if (error_ == 0 && !solvedAny)
        error_ = kErrSolverNotSolved;
    // The summary is written even when the pass failed, with the failed status and every equation
    // as it now stands.
    resultText_.Append(kResultFinalHeader);
    resultText_.Append(searched_);
    resultText_.Append(error_ != 0 ? kResultFailed : kResultDone);
    for (int i = 1; equations_ != nullptr && i <= equations_->GetLastIndex(); ++i) {
        equations_->SetCurrent(i);
        const CpxObj* entry = equations_->GetCurrent();
        if (entry->label.GetLength() > 0 && entry->label[0] != L' ' && entry->label[0] >= 32)
            AppendEquationLine(*entry);
    }
}

bool SolverObj::EliminationStep()
{
    // Until a step completes, the caller is told not to continue, and the previous result text is
    // cleared.
    canContinue_ = false;
    resultText_ = L"";
    if (equations_ == nullptr || IsCancelRequested())
        return false;
    // What a cancelled step puts back.
    const FunctionArrObj savedEquations = *equations_;
    const SolverLabelSet savedKept = keptLabels_;
    const KLPStr savedConditions = conditionsText_;
    const KLPStr savedStepLog = stepLog_ != nullptr ? *stepLog_ : KLPStr();
    const int savedCurrent = currentEquation_;
    const int savedError = error_;
    const int savedExtracted = extractedConstants_;
    auto cancelled = [&]() {
        if (error_ != kErrSolverCancelled)
            return false;
        *equations_ = savedEquations;
        keptLabels_ = savedKept;
        conditionsText_ = savedConditions;
        if (stepLog_ != nullptr)
            *stepLog_ = savedStepLog;
        currentEquation_ = savedCurrent;
        error_ = savedError;
        extractedConstants_ = savedExtracted;
        resultText_ = L"";
        canContinue_ = false;
        return true;
    };

    // Once the cursor has passed the last equation, or an error is set, the next call runs the
    // final pass once. After that, finished_ makes every further call return false.
    if (currentEquation_ > equations_->GetLastIndex() || finished_ || error_ != 0) {
        if (finished_)
            return false;
        if (error_ == 0)
            SolveAllForLabel();
        if (cancelled()) {
            return false;
        }
        solved_ = error_ == 0;
        finished_ = true;
        canContinue_ = true;
        return true;
    }
    if (debugLog_ != nullptr)
        *debugLog_ = L"";

    KLPStr left;
    KLPStr right;
    KLPStr label;
    int tried = currentEquation_;
    // Equations are tried from the cursor on, looking for any label to eliminate. The loop stops
    // at the first success, when the searched label stands alone, at the end of the list, or on an
    // error. The brackets of the whole list are checked on each try.
    do {
        label = searched_;
        tried = currentEquation_;
        equations_->SetCurrent(tried);
        if (!CheckBrackets(*equations_))
            error_ = kErrSolverParenthesis;
        CpxObj* entry = equations_->GetCurrent();
        if (error_ == 0 && entry->term.GetLength() > 0 && IsListedEquation(*entry)) {
            left = entry->label;
            right = entry->term;
            SolveForLabel(left, right, label, true, extractConstants_, false);
        } else {
            label = L"";
        }
        if (label.GetLength() > 0)
            entry->flags |= CpxObj::kValueValid;
        ++currentEquation_;
    } while (currentEquation_ <= equations_->GetLastIndex() && label.GetLength() == 0 && !(left == searched_)
        && error_ == 0);
    if (cancelled())
        return false;

    bool substituted = false;
    // The label isolated in the tried equation is substituted into every other listed equation.
    // Their sides are written back even where no substitution happened, since solving may have
    // rewritten them.
    if (label.GetLength() > 0 && !(left == searched_)) {
        for (int i = 1; i <= equations_->GetLastIndex() && error_ == 0; ++i) {
            if (i == tried)
                continue;
            equations_->SetCurrent(i);
            CpxObj* entry = equations_->GetCurrent();
            if (!IsListedEquation(*entry))
                continue;
            KLPStr otherLeft = entry->label;
            KLPStr otherRight = entry->term;
            if (SubstituteLabel(left, right, otherLeft, otherRight, extractConstants_))
                substituted = true;
            if (error_ == 0) {
                entry->label = otherLeft;
                entry->term = otherRight;
            }
        }
        // The eliminated label joins the kept set, so no later step picks it again.
        keptLabels_.insert(left);
    } else if (left == searched_ && error_ == 0) {
        equations_->SetCurrent(tried);
        equations_->GetCurrent()->label = left;
        equations_->GetCurrent()->term = right;
        // With the searched label isolated, the cursor is moved past the end, so the next call
        // runs the final pass.
        currentEquation_ = equations_->GetLastIndex() + 1;
    }
    if (cancelled())
        return false;

    equations_->SetCurrent(tried);
    if (substituted && !(left == searched_)) {
        // The tried equation has been used up by substitution and is removed. The cursor had
        // already moved past it, so it moves back by one: with tried 2 and the cursor at 3, it
        // becomes 2, which is where the former third equation now sits.
        equations_->DeleteCurrent();
        currentEquation_ = std::max(0, currentEquation_ - 1);
    } else if (label.GetLength() > 0 && error_ == 0) {
        equations_->GetCurrent()->term = right;
        equations_->GetCurrent()->label = left;
    }
    SortLogLines(conditionsText_);
    if (stepLog_ != nullptr)
        SortLogLines(*stepLog_);

    if (singleStep_) {
        // In single-step mode, results are written only after a substitution or a failure,
        // followed by the whole list. Otherwise only the isolated label is written.
        if ((substituted && label.GetLength() > 0) || error_ != 0) {
            resultText_.Append(label);
            resultText_.Append(error_ != 0 ? kResultFailed : kResultDone);
            for (int i = 1; i <= equations_->GetLastIndex(); ++i) {
                equations_->SetCurrent(i);
                const CpxObj* entry = equations_->GetCurrent();
                if (IsListedEquation(*entry))
                    AppendEquationLine(*entry);
            }
        }
    } else if (label.GetLength() > 0) {
        resultText_.Append(left);
        resultText_.Append(kLineEnd);
    }
    canContinue_ = true;
    return true;
}

bool SolverObj::ApplyOperation(const wchar_t* operand, int operation)
{
    if (equations_ == nullptr)
        return false;
    // The copy is restored only on cancellation. Other errors leave the entries that were written
    // before the failure.
    const FunctionArrObj saved = *equations_;
    // PrepareEquations resets error_ and the step cursor and removes comment lines, as before a
    // solving run.
    PrepareEquations();
    if (!CheckBrackets(*equations_))
        error_ = kErrSolverParenthesis;
    const KLPStr p(operand != nullptr ? operand : L"");
    const wchar_t op = static_cast<wchar_t>(operation);
    if (op != L'=' && op != L'+' && op != L'-' && op != L'*' && op != L'/' && error_ == 0)
        error_ = kErrSolverSyntax; // the sides would get a stray character
    bool solvedAny = false;
    for (int i = 1; i <= equations_->GetLastIndex(); ++i) {
        equations_->SetCurrent(i);
        CpxObj* entry = equations_->GetCurrent();
        if (!IsListedEquation(*entry))
            continue;
        KLPStr left = entry->label;
        KLPStr right = entry->term;
        // With '=', each equation is solved for the operand as a label. Any label, extraction and
        // compound search are off, and the operand is bracketed first.
        if (op == L'=') {
            KLPStr label = rv::SearchedLabel(p);
            SolveForLabel(left, right, label, false, false, false);
            solvedAny = solvedAny || label.GetLength() > 0;
        } else if (error_ == 0 && right.GetLength() > 0) {
            // Both sides are multiplied out first, then the operand is applied to each side. The
            // result is brought to a single fraction and decoded.
            EncodeEquation(left, right, true);
            KLPStr encoded = p;
            EncodeTerm(encoded, false);
            CombineFactors(left);
            CombineFactors(right);
            MultiplyOut(left, right);
            // A failure while multiplying out ends the loop, so later equations stay as they were.
            if (error_ != 0)
                break;
            for (KLPStr* side : { &left, &right }) {
                if (op == L'*' || op == L'/') {
                    MultiplyTerms(*side, op, encoded);
                } else {
                    KLPStr sum = *side;
                    AppendSigned(sum, op, encoded);
                    *side = sum;
                }
                ToSingleFraction(*side, true);
                *side = DecodeTerm(*side);
            }
        } else {
            continue;
        }
        // The equations are written back into the window as they stand here (see SolveAllForLabel).
        if (error_ == 0 && (HoldsNumberBeyondReader(left) || HoldsNumberBeyondReader(right)))
            error_ = kErrSolverConstantOverflow;
        if (error_ == 0) {
            entry->label = left;
            entry->term = right;
        }
    }
    // Solving for something that no equation could be solved for changed nothing: said, not
    // passed over in silence.
    if (op == L'=' && !solvedAny && error_ == 0)
        error_ = kErrSolverNotSolved;
    if (error_ == kErrSolverCancelled)
        *equations_ = saved;
    return error_ == 0;
}

bool SolverObj::SortEquationsByLength()
{
    LogDebug(L" SFK");
    if (equations_ == nullptr || error_ != 0)
        return error_ == 0;
    const int current = equations_->GetIndex();
    const int last = equations_->GetLastIndex();
    // Slot 0 of lengths is unused. Entries are compared by the encoded length of their right side
    // only.
    std::vector<int> lengths(static_cast<std::size_t>(last + 1), 0);
    for (int i = 1; i <= last && error_ == 0; ++i) {
        equations_->SetCurrent(i);
        KLPStr side = equations_->GetCurrent()->term;
        EncodeTerm(side, true);
        lengths[static_cast<std::size_t>(i)] = static_cast<int>(side.GetLength());
    }
    if (error_ == 0) {
        // This is a bubble sort that swaps only when the left length is strictly greater. Equal
        // lengths keep their order, and a pass without swaps ends the sort. For lengths 5,3,3 the
        // first pass gives 3,3,5, and the second finds nothing to swap.
        for (int pass = last; pass > 1; --pass) {
            bool swapped = false;
            for (int i = 1; i < pass; ++i) {
                auto& a = lengths[static_cast<std::size_t>(i)];
                auto& b = lengths[static_cast<std::size_t>(i + 1)];
                if (a <= b)
                    continue;
                equations_->SetCurrent(i);
                // The first entry's pointer is taken before moving to the second entry, so the
                // swap exchanges the two entries' contents in place.
                CpxObj* first = equations_->GetCurrent();
                equations_->SetCurrent(i + 1);
                std::swap(*first, *equations_->GetCurrent());
                std::swap(a, b);
                swapped = true;
            }
            if (!swapped)
                break;
        }
    }
    equations_->SetCurrent(current);
    return error_ == 0;
}

bool SolverObj::StripLabelBrackets()
{
    if (equations_ == nullptr)
        return error_ == 0;
    const int current = equations_->GetIndex();
    for (int i = 1; i <= equations_->GetLastIndex(); ++i) {
        equations_->SetCurrent(i);
        KLPStr& label = equations_->GetCurrent()->label;
        const int length = static_cast<int>(label.GetLength());
        // Only a label that both starts with '[' and ends with ']' loses its brackets: "[x]"
        // becomes "x". A label such as "[f](x)", whose parameters PrepareEquations joined on,
        // stays as it is.
        if (length >= 2 && label[0] == L'[' && label[static_cast<unsigned>(length - 1)] == L']')
            label = SubText(label, 1, length - 1);
    }
    equations_->SetCurrent(current);
    return error_ == 0;
}
