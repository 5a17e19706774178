// One solving job of the symbolic solver: the equations, the labels to solve for
// and to keep, the options, the result and conditions texts, and the rules that
// rewrite encoded sides.
//
// The rules are members because they share the job's symbol list, logs,
// conditions text and label sets; they live in one source file per family:
// encoding and decoding (solvercode.cpp), sums (rules_sums.cpp), products
// (rules_products.cpp), brackets (rules_brackets.cpp), isolating a label
// (rules_isolate.cpp) and the shortening step over the factor matrix
// (solverobj.cpp, factormatrix.h); the driver that decides which equation and
// label come next lives in solverdriver.cpp. Every rule does nothing while the
// error code is set, and every rule that has a debug tag writes it first.
//
// A SolverObj is used by one thread at a time. It keeps no static state: decoded
// texts are returned by value. The one exception is the cancel flag, which the
// owner raises from its own thread; the rules see it where they write their
// debug tag and stop as on an error.
#pragma once

#include <atomic>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "core/klpstr.h"
#include "parser/cpxobj.h"
#include "solver/solvertools.h"

// A list of terms or factor texts; entry 0 holds nothing, entries 1 to n hold one
// item each. Term entries are a sign ('+' or '-') followed by factor texts.
using SolverTermList = std::vector<KLPStr, rv::RecyclingAllocator<KLPStr>>;
using SolverLabelSet = std::set<KLPStr, KLPStrLess>;

class SolverObj : public SolverTools {
public:
    // Bits of the constructor's flags word.
    enum : int {
        kFlagExtractConstants = 1,
        kFlagSingleStep = 2,
        kFlagShortening = 4,
        kFlagKeepStepLog = 8, // without it the step log passed in stays untouched
    };

    SolverObj(FunctionArrObj* equations, const wchar_t* solveFor, const wchar_t* keep, const wchar_t* keepTogether,
        int flags, const ParserObj* parser, KLPStr* debugLog, KLPStr* stepLog);
    ~SolverObj() override = default;

    const wchar_t* GetResultText() const { return resultText_.GetData(); }
    // The equations in the job's list (comments are dropped from it by PrepareEquations).
    int GetEquationCount() const { return equations_ != nullptr ? equations_->GetLastIndex() : 0; }
    const wchar_t* GetConditionsText() const { return conditionsText_.GetData(); }
    bool IsSolved() const { return solved_; }
    bool CanContinue() const { return canContinue_; }

    bool IsKeptLabel(const KLPStr& label) const { return keptLabels_.count(label) > 0; }
    bool IsKeepTogetherLabel(const KLPStr& label) const { return keepTogetherLabels_.count(label) > 0; }
    // Adds the labels of a list text (separated by the number format's list
    // separator), each in square brackets.
    void AddLabelsToSet(SolverLabelSet& set, const KLPStr& list);
    SolverLabelSet& GetKeptLabels() { return keptLabels_; }
    SolverLabelSet& GetKeepTogetherLabels() { return keepTogetherLabels_; }

    // --- Encoding and decoding ---

    void EncodeTerm(KLPStr& side, bool reset);
    void EncodeEquation(KLPStr& left, KLPStr& right, bool reset);
    KLPStr DecodeTerm(const KLPStr& encoded);
    bool ExtractExponentConstant(KLPStr& side, int& start, int& end, int& openBrackets);
    void ToSingleFraction(KLPStr& side, bool bracket);

    // --- Rules on sums ---

    void NormaliseSigns(KLPStr& side);
    void SumConstants(KLPStr& side);
    void SortFactors(const KLPStr& side, SolverTermList& terms, bool keepOnes);
    // SortFactors into an empty list, reading the side in place; false (the list as it was) where
    // the side is not read at a glance.
    bool SortFactorsInPlace(const KLPStr& side, SolverTermList& terms, bool keepOnes);
    void CombineLikeTerms(KLPStr& side);
    void FactorsToPowers(KLPStr& side);

    // --- Rules on products ---

    void CombineFactors(KLPStr& side);
    void MultiplyTerms(KLPStr& side, wchar_t op, const KLPStr& expression);
    bool ClearDivisor(KLPStr& left, KLPStr& right, const KLPStr& divisor);
    void FindDivisor(const KLPStr& side, KLPStr& factor);
    SolverTermList CommonFactors(const KLPStr& left, const KLPStr& right);
    // CommonFactors read from the sides in place into result; false (result as it was) where a
    // side is not read at a glance.
    bool CommonFactorsInPlace(const KLPStr& left, const KLPStr& right, SolverTermList& result);
    void CancelCommonFactors(KLPStr& left, KLPStr& right);

    // --- Multiplying out and factoring out ---

    void MultiplyOut(KLPStr& left, KLPStr& right);
    void FactorOut(KLPStr& side);
    int FindSubSum(const KLPStr& expression, SolverTermList& terms, bool exact);
    int FindTermWithBracket(const KLPStr& expression, SolverTermList& terms, KLPStr& coefficient);
    int FindBracketMultiple(KLPStr& expression, SolverTermList& terms, KLPStr& others, KLPStr& coefficient);
    void ScanBracketFactor(const KLPStr& term, KLPStr& before, KLPStr& bracket, int& pos);
    void ScanTermRest(const KLPStr& term, KLPStr& rest, int& pos);

    // --- Shortening ---

    void EliminateCommonFactor(KLPStr& left, KLPStr& right);

    // --- Isolating a label ---

    // Rewrites left = right as label = value. On failure the label atom is
    // emptied and both sides stay; 205 when the label is a divisor in one term
    // and a multiplier in another.
    void IsolateLabel(KLPStr& left, KLPStr& right, KLPStr& label, bool extract);
    // IsolateLabel of an equation in that one label whose terms are products of exact numbers;
    // false, with nothing changed, for any other.
    bool IsolateNumericLinear(KLPStr& left, KLPStr& right, const KLPStr& label);
    bool IsKnownExpression(const KLPStr& expression);
    void BuildQuotient(KLPStr& coefficient, KLPStr& numerator, bool extract);
    bool SolvePower(KLPStr& value, const KLPStr& label, KLPStr& coefficient, int power);
    void SolveSquare(KLPStr& linear, KLPStr& constant, const KLPStr& label, KLPStr& square);

    // --- Solving driver ---

    void PrepareEquations();
    // One elimination step; false once the final pass has run.
    bool EliminationStep();
    // Infix sides in and out. label: in the label wanted (or empty), out the
    // label solved for (or empty).
    void SolveForLabel(KLPStr& left, KLPStr& right, KLPStr& label, bool anyLabel, bool extract, bool nested);
    bool SubstituteLabel(const KLPStr& eliminated, const KLPStr& expression, KLPStr& left, KLPStr& right, bool extract);
    void SolveAllForLabel();
    // Solves every equation for the operand ('=') or applies the operation to
    // both sides ('+', '-', '*', '/'); true when no error is set.
    bool ApplyOperation(const wchar_t* operand, int operation);
    void ClearEquationMarks();
    // Writes an equation into the result text as "left=right"; one that holds a number the
    // formula reader refuses is left out, as no text of it could be read back.
    void AppendEquationLine(const CpxObj& entry);
    // Orders the equations by the length of their encoded right sides, shortest first (a stable
    // bubble sort; the symbol list is reset for each side). True when no error is set.
    bool SortEquationsByLength();
    // Drops the outer square brackets of every label written "[...]"; true when no error is set.
    bool StripLabelBrackets();

    // --- Cancelling from another thread ---

    // Asks a running step to stop; the step leaves the equations as they were
    // before it. Safe to call from any thread.
    void RequestCancel() { cancel_.store(true, std::memory_order_relaxed); }
    bool IsCancelRequested() const { return cancel_.load(std::memory_order_relaxed); }
    // Every rule writes its debug tag first, so this is where a cancel is seen.
    void LogDebug(const wchar_t* tag) override;

protected:
    // Appends an equation marked as used; the list's cursor stays where it was.
    bool AppendAuxEquation(const KLPStr& label, const KLPStr& term);
    // The nested search over compound symbols holding the label.
    void SolveInCompound(KLPStr& left, KLPStr& right, KLPStr& label, const KLPStr& wanted, bool extract);
    // The rules' first pass over an encoded equation before a label is isolated: its factors
    // combined, its brackets multiplied out, its divisors cleared. left and right are the infix
    // texts l and r were encoded from (on a fresh symbol list where fresh is set): the step that
    // finds no label left to eliminate and the final pass that follows take the same equation,
    // and the second gets the first one's sides, symbols, conditions and step lines.
    void MultiplyOutEquation(const KLPStr& left, const KLPStr& right, KLPStr& l, KLPStr& r, bool fresh, bool anyLabel);
    // Sets the error code when a cancel was requested; true then.
    bool CheckCancel();

    struct SignedTerm {
        wchar_t sign = 0; // 0 when the term had none
        KLPStr text;
        int start = 0; // where the term (with its sign) begins in the side
        int end = 0;
    };
    using SignedTermVector = std::vector<SignedTerm, rv::RecyclingAllocator<SignedTerm>>;
    // The terms of a side, in a list lent by the job for as long as the caller holds it. Every
    // rule splits its sides into terms, thousands of times a solution; a lent list keeps its
    // strings with their buffers for the next split, so that reading a side copies its terms but
    // allocates nothing.
    class SignedTerms {
    public:
        SignedTerms(SolverObj& owner, SignedTermVector* list) : owner_(&owner), list_(list) { }
        SignedTerms(SignedTerms&& other) noexcept
            : owner_(other.owner_),
              list_(std::exchange(other.list_, nullptr)),
              count_(other.count_)
        {
        }
        SignedTerms(const SignedTerms&) = delete;
        SignedTerms& operator=(const SignedTerms&) = delete;
        SignedTerms& operator=(SignedTerms&&) = delete;
        ~SignedTerms()
        {
            if (list_ != nullptr)
                owner_->GiveBackTerms(list_);
        }
        const SignedTerm* begin() const { return list_->data(); }
        const SignedTerm* end() const { return list_->data() + count_; }
        std::size_t size() const { return count_; }
        bool empty() const { return count_ == 0; }
        const SignedTerm& operator[](std::size_t i) const { return (*list_)[i]; }
        // The next entry to fill, made when the list has none spare.
        SignedTerm& Next()
        {
            if (count_ == list_->size())
                list_->emplace_back();
            return (*list_)[count_++];
        }

    private:
        SolverObj* owner_;
        SignedTermVector* list_;
        std::size_t count_ = 0;
    };
    // The terms of a side and the factor texts of a term, read with the scanners.
    SignedTerms TermsOf(const KLPStr& side);
    void GiveBackTerms(SignedTermVector* list);
    SolverTermList FactorsOf(const KLPStr& term);
    // The same into a list kept over the terms of a side (its strings keep their buffers), for the
    // term that starts at from.
    void FactorsInto(const KLPStr& term, SolverTermList& factors, int from = 0);
    // Where the factor text starts behind its operator (and the sign behind that).
    static unsigned BodyStart(const KLPStr& factor);
    // A factor text whose body is a bracket.
    static bool IsBracketFactor(const KLPStr& factor);
    // The decoded text of an encoded operand, bracketed unless it is a single
    // number, label or function call, so that "^" behind it keeps its meaning.
    KLPStr PowerBase(const KLPStr& encoded);
    // Encodes an infix text without reset, brings it to one fraction and
    // decodes it; false when that failed or nested too deeply.
    bool Normalise(KLPStr& text, bool bracket);
    void AppendCondition(const wchar_t* kind, const KLPStr& encodedFactor);
    // Joins two power factors of one term (same base or same exponent) into
    // first; false when they have neither in common.
    bool JoinPowers(KLPStr& first, const KLPStr& second);
    // Divides the label-free part and the coefficient of a label by the content of their
    // number factors together, where that makes the numbers smaller; false (both unchanged)
    // when a term holds anything but atoms.
    bool ReduceCommonContent(KLPStr& constants, KLPStr& linear);
    // False where no term of the two sides can have a coefficient as long as ReduceCommonContent
    // reduces, or where a term holds a bracket: the sides are read atom by atom only.
    bool MayHoldLongCoefficient(const KLPStr& constants, const KLPStr& linear);
    // Solves an encoded equation of many labels that is linear with exact whole-number
    // coefficients (sums, products with numbers, divisions by numbers) for the label atom, or
    // with anyLabel for the first label atom that can be isolated (atom set to it); the value
    // is written as whole coprime numbers over one denominator. False, with everything
    // unchanged, when the equation is no such one; true with the atom emptied when no label
    // could be isolated.
    bool IsolateLinear(KLPStr& left, KLPStr& right, KLPStr& atom, bool anyLabel);
    void FactorOutAt(KLPStr& side, int depth);
    // Whether NormaliseSigns, FactorsToPowers (on side[from, to)) and CombineFactors would write
    // the side as it stands; false where that is not plain at a glance.
    static bool IsSignNormal(const KLPStr& side);
    bool HoldsNoRepeatedFactor(const wchar_t* side, int from, int to);
    static bool HoldsNothingToCombine(const KLPStr& side);
    // The same for SumConstants and FactorOut.
    static bool HoldsNoConstantTerm(const KLPStr& side);
    // Whether no factor of the side is a bracket: MultiplyOutSide then only signs its first term.
    static bool HoldsNoBracket(const KLPStr& side);
    // The same for CombineLikeTerms.
    bool HoldsNoLikeTerms(const KLPStr& side);
    bool HoldsNoCommonFactor(const KLPStr& side);
    // Whether no two of FactorOut's entries (1 on; each a sign and its factors) hold the same
    // factor; false also where an entry is not read at a glance.
    static bool ShareNoFactor(const SolverTermList& entries);
    // Multiplies out the brackets of one side of left = right; false when it
    // cleared a divisor (both sides changed and the rule makes another pass).
    bool MultiplyOutSide(KLPStr& side, KLPStr& left, KLPStr& right, bool& cleared);

    KLPStr searched_;
    KLPStr keepList_;
    KLPStr keepTogetherList_;
    SolverLabelSet keptLabels_;
    SolverLabelSet keepTogetherLabels_;
    int extractedConstants_ = 0;
    FunctionArrObj* equations_ = nullptr;
    int currentEquation_ = 0;
    bool extractConstants_ = false;
    bool singleStep_ = false;
    bool solved_ = false;
    bool finished_ = false;
    bool canContinue_ = true;
    bool shortening_ = false;
    KLPStr resultText_;
    KLPStr conditionsText_;
    // Rules call each other through nested encodings (a power's exponent, a
    // joined exponent); this bounds how deep.
    int nesting_ = 0;
    static constexpr int kMaxRuleNesting = 16;
    std::atomic<bool> cancel_ { false };
    // The last first pass of MultiplyOutEquation on a fresh symbol list.
    struct MultipliedOut {
        bool valid = false;
        int nesting = 0;
        KLPStr left;
        KLPStr right;
        KLPStr l;
        KLPStr r;
        std::vector<KLPStr> symbols;
        KLPStr conditions;
        KLPStr steps;
    };
    MultipliedOut multipliedOut_;
    // The last left side EncodeEquation encoded on a fresh symbol list.
    struct EncodedSide {
        bool valid = false;
        KLPStr text;
        KLPStr encoded;
        std::vector<KLPStr> symbols;
    };
    EncodedSide encodedLeft_;
    // The term lists made for TermsOf, and those not lent at the moment.
    std::vector<std::unique_ptr<SignedTermVector>> termLists_;
    std::vector<SignedTermVector*> spareTermLists_;
};

namespace rv {

// Sorts the lines of a text (each keeps its line end) and drops duplicates.
void SortLogLines(KLPStr& text);

// The label a text to solve for names: a plain name u is the label [u]; a text that begins with
// its bracket stands as it is.
KLPStr SearchedLabel(const KLPStr& text);

// Whether a text to solve for (without blanks around it) is one label: a name with no blank, list
// separator or bracket in it, or one label in the brackets the worksheet writes it in. The solver
// isolates one label; a list would be taken for one name and fail at the isolation.
bool IsOneLabel(const KLPStr& text);

// Whether a text is a name as labels are written without their brackets: letters, digits, '_'
// and characters beyond ASCII, nothing else.
bool IsPlainName(const KLPStr& text);

// Whether the label a text to solve for names (SearchedLabel) occurs in an equation of the list,
// in the entries from 1 on that PrepareEquations keeps: in a left side, its parameters or a right
// side; its name written bare there counts too (a label typed without its brackets, which the
// solver then names as a fault). Where it occurs in none, solving for it can only fail, after
// every other label has been eliminated in vain.
bool LabelOccursIn(const FunctionArrObj& equations, const KLPStr& solveFor);

} // namespace rv
