// The expression parser: the parser object that every user holds, and its two
// evaluators over complex and over real numbers.
//
// ParserObj carries the number format, the attached function list and the
// token cache, and offers the scanners to its users. ParserBaseObj<T> adds the
// evaluator: one recursive-descent pass over the current entry's formula text
// that builds no syntax tree (every level leaves its result in `value`), with
// the token cache rewriting names, numbers and labels into two-character atoms
// while it reads them, so that the next evaluation of the same entry (the next
// point of a graph) needs neither a name lookup nor a number reader.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "core/klpstr.h"
#include "parser/compiled.h"
#include "parser/cpx.h"
#include "parser/cpxobj.h"
#include "parser/parsertypes.h"
#include "parser/zahlformat.h"

namespace rv {
class LabelIndex;
} // namespace rv

class ParserObj : public ZahlFormatObj, public MarkerObj {
public:
    using ArgList = ParserArgList;
    using FehlerRec = ParserFehlerRec;

    ParserObj() = default;
    explicit ParserObj(const ZahlFormatObj& format) : ZahlFormatObj(format) { }
    virtual ~ParserObj() = default;

    // Evaluates the list's current entry at x. The result is the entry's
    // propagated marker (flag 8), not success: callers test err.code, which
    // they pass in as 0. Here, without an evaluator, nothing happens.
    virtual bool Evaluate(
        Cpx& result, double x, Cpx y, FehlerRec& err, double hi, char cacheMode, std::vector<bool>* evaluated);
    // Evaluate with hi 0, the token cache on and no evaluated-flags vector;
    // true when there was no error.
    virtual bool Calculate(double x, Cpx y, Cpx& result);
    // Evaluates a text that belongs to no list; 0 on any error. The parser is
    // left without a list.
    virtual double CalculateText(const wchar_t* text, double x);

    // Attaches a list (not owned): empties the literal cache and clears flags
    // 1, 2 and 4 of every entry. Texts that hold atoms of an earlier run must
    // be read again from their typed form before they are attached.
    void SetFunctionList(FunctionArrObj* list);
    FunctionArrObj* GetFunctionList() const { return functions; }
    // Labels are looked up in `index` (not owned), made from the attached list as it stands, until
    // the next SetFunctionList; null: in the list. The caller drops it or calls SetFunctionList
    // before it changes a label or the places of the entries. A copy of the parser has none.
    void SetLabelIndex(const rv::LabelIndex* index) { labelIndex_.index = index; }
    const rv::LabelIndex* GetLabelIndex() const { return labelIndex_.index; }
    // Clears flag 2 of every entry, so that S, AVG, DIFF and D start anew.
    void ResetAccumulators();
    // A list is attached and its current entry has a formula.
    bool HasCurrentFunction() const;

    // Splits a parameter text such as ([a];[b]) into label references
    // ([a], 'name', or a plain name a stored as [a]). The first form works on
    // the current entry's parameters and argument record. False when the text
    // is malformed; an unusable item empties the labels and, when the record
    // is the current entry's own, deletes it.
    bool CollectLabelRefs();
    bool CollectLabelRefs(const wchar_t* parameterText, ArgList* list);

    // The scanners, on the parser's own text, position, list and format.
    int SkipBlanks();
    int FindLabelAt(int& pos);
    int FindLabel(const wchar_t* name);
    [[noreturn]] void CheckMathError();
    wchar_t ClassifyOperand(const wchar_t* text, int& pos, unsigned char& row) const;
    bool SkipOperand(const wchar_t* text, int& pos) const;
    wchar_t ScanTerm(KLPStr& text, int& pos, bool removeBlanks, bool expand) const;

    // The next free slot of the literal cache: 1 after SetFunctionList, 255
    // when the 254 slots are used up.
    int GetLiteralCount() const { return literalCount; }

protected:
    // Slots 1 to 254 hold numbers; 255 would be the marker of a full cache.
    static constexpr unsigned char kLiteralsFull = 255;

    FunctionArrObj* functions = nullptr;
    const wchar_t* text = nullptr; // inside the current entry's term
    std::vector<double> literals; // indexed by the index character of '#' atoms; slot 0 unused
    // Where the cache wrote each slot's atom: the entry and the position in
    // its term. A '#' typed by the user looks exactly like an atom; only the
    // one atom the cache wrote for a slot may read that slot's number.
    struct LiteralSite {
        int entry = -1;
        int position = -1;
    };
    std::vector<LiteralSite> literalSites;
    // Raised by every SetFunctionList: programs compiled before are stale.
    unsigned attachments = 0;
    struct KeptLabelIndex {
        KeptLabelIndex() = default;
        KeptLabelIndex(const KeptLabelIndex&) { }
        KeptLabelIndex& operator=(const KeptLabelIndex&)
        {
            index = nullptr;
            return *this;
        }
        ~KeptLabelIndex() = default;
        const rv::LabelIndex* index = nullptr;
    };
    KeptLabelIndex labelIndex_;
    unsigned char literalCount = 1;
    int position = 0;
};

template <typename T> class ParserBaseObj : public ParserObj {
    static_assert(std::is_same_v<T, Cpx> || std::is_same_v<T, double>);

public:
    explicit ParserBaseObj(const ZahlFormatObj& format) : ParserObj(format) { }
    ParserBaseObj() requires std::is_same_v<T, double>
    = default;
    ~ParserBaseObj() override = default;

    bool Evaluate(
        Cpx& result, double x, Cpx y, FehlerRec& err, double hi, char cacheMode, std::vector<bool>* evaluated) override;
    bool Calculate(double x, Cpx y, Cpx& result) override;
    double CalculateText(const wchar_t* text, double x) override;

    // Marks every entry that holds a valid value (flag 1) in flags, which
    // grows to the list's last index + 1; earlier marks are kept.
    void MarkEvaluated(std::vector<bool>& flags);

    // The compiled path (see compiled.h), on from the start. It changes no
    // outcome, only the time; tests and benchmarks switch it off to compare.
    void SetCompiledPath(bool on)
    {
        compiledPath_ = on;
        hot_ = HotRun();
    }
    // Whether the current entry's next evaluation starts with its program.
    bool HasCompiledProgram() const;

protected:
    // The three levels; each leaves its result in value.
    void ParseExpression();
    void ParsePower();
    void ParseFactor();

    // S, AVG and DIFF (argStart: the position right after the name), D, a
    // reference to another entry or a parameter, VAL.
    void EvalIntegral(int argStart, bool average);
    void EvalDerivative();
    void EvalReference();
    int FindParameter();
    std::unique_ptr<ArgList> ParseCallArgs();
    void EvalValueOf();

    // The computation of a built-in row; its first argument is in value.
    void ComputeRow(int row, int argStart);

    // The entries whose evaluation is under way, outermost first.
    std::vector<int> active_;
    bool IsActive(int index) const;

    double x = 0.0;
    double hi = 0.0;
    int bracketDepth = 0;
    T y {};
    T value {};
    T accumulator {};
    char cacheMode = 0;
    bool inIntegral = false;
    KLPStr scratch;
    int recursionDepth = 0;
    double xPrevious = 0.0;
    double xStart = 0.0;

private:
    [[noreturn]] void Fail(int code) const;
    // A number from start that the reader refused at end: the record carries its text.
    [[noreturn]] void FailNumber(int code, int start, int end) const;
    // The parts of Evaluate.
    bool BeginEvaluation(Cpx& result, double xValue, const Cpx& yValue, double hiValue, char mode, FehlerRec& err);
    bool ParseGuarded(FehlerRec& err, Cpx& result);
    bool StoreResult(CpxObj& entry, Cpx& result, FehlerRec& err, std::vector<bool>* evaluated);
    // A failed typed text whose error stands at a number written with a separator that is not the
    // decimal separator: the record says so (ParserFehlerRec::separatorWritten).
    void NoteSeparatorSlip(FehlerRec& err) const;
    // Evaluate without a program that fits: the recursive-descent pass. Kept out of line, so
    // that an evaluation by program does not pay for the pass's frame.
    bool EvaluateByPass(Cpx& result, double xValue, Cpx yValue, FehlerRec& err, double hiValue, char mode,
        std::vector<bool>* evaluated);
    // Evaluate without the entry of the last run: the entry's program when it has one, else the pass.
    bool EvaluateByLookUp(Cpx& result, double xValue, Cpx yValue, FehlerRec& err, double hiValue, char mode,
        std::vector<bool>* evaluated);
    void FailOnNan(const T& v) const;
    bool ImaginaryUnitEnds(int start, int end) const;
    int CurrentIndex() const { return functions->GetIndex(); }
    CpxObj& CurrentEntry() { return *functions->GetCurrent(); }
    void MarkVariable() { CurrentEntry().flags |= CpxObj::kDependsOnVariables; }

    void SkipSpace()
    {
        if (text[position] == L' ' || text[position] == L'"')
            ParserObj::SkipBlanks();
    }
    // The text at position begins with the list separator.
    bool AtSeparator() const;
    // Where a scan over an argument stops: the first character of the list
    // separator, ')' without one.
    wchar_t SeparatorStop() const
    {
        const KLPStr& separator = GetSeparators().listSeparator;
        return separator.GetLength() > 0 ? separator.GetData()[0] : L')';
    }
    void StepOverSeparator();
    // Reads the next argument of a built-in with more than one.
    void ReadNextArgument();
    // Steps over an argument that is not evaluated, up to stop at depth 0.
    void SkipArgument(wchar_t stop);

    // Token cache: the text from start to end becomes the atom.
    void RewriteAtom(int start, int end, wchar_t marker, wchar_t index);

    void ComputeIf();
    void ComputeImpedance(int row);
    void ComputeBinary(int row);

    // The first character of the decimal separator, fixed for one evaluation.
    wchar_t decimalFirst_ = 0;
    // Unbracketed nesting (power chains, function arguments without brackets)
    // that the expression levels do not count.
    int nestDepth_ = 0;

    // The compiled path: programs by entry index.
    using Program = rv::CompiledProgram<T>;
    bool compiledPath_ = true;
    std::vector<Program> programs_;
    unsigned compileVisit_ = 0; // the number of the present compilation
    // The current entry's program when it is built and still matches its
    // text, the attachment and the separators; else null.
    const Program* CurrentProgram(const CpxObj& entry, int index) const
    {
        if (index < 0 || static_cast<std::size_t>(index) >= programs_.size())
            return nullptr;
        const Program& program = programs_[static_cast<std::size_t>(index)];
        if (program.state != Program::State::Built || program.termStamp != entry.term.GetStamp()
            || program.formatStamp != GetStamp() || program.attachment != attachments)
            return nullptr;
        return &program;
    }
    // Evaluates the current entry (at index) by its program. False (with nothing
    // changed that the pass would not set anew) when the run was abandoned.
    bool RunCompiled(const Program& program, CpxObj& entry, int index, Cpx& result, double xValue, const Cpx& yValue,
        double hiValue, FehlerRec& err, std::vector<bool>* evaluated, bool& marker);
    // Compiles the current entry's text after an evaluation without error,
    // and the texts of the entries it refers to.
    void CompileCurrent(const CpxObj& entry, int index);
    void CompileTree(const CpxObj& entry, int index);
    // The run of a program for the entry self, with the expression levels and
    // unbracketed nestings the evaluation has open around it; false as soon
    // as anything hints at an error.
    // registers: x, y and hi.
    bool RunProgram(const Program& program, const T (&registers)[3], CpxObj& self, int levelBase, int nestBase, T& out);

    // A reference of a program: the entry's stored value, or its own program.
    bool RunReference(const rv::CompiledInstruction<T>& in, const T (&registers)[3], CpxObj& self, int levelBase,
        int nestBase, T& out);
    // Steps 1 and 2 of every evaluation: values that depend on the variables
    // are computed anew.
    void InvalidateVariableValues(int index);
    // What the pass leaves behind after an evaluation that the program computed, where anyone can
    // see it: the result, the entry's value and flags, the error record. The pass's own state (the
    // variables, the levels, the position in the text, the value of the levels) is not written:
    // nothing reads it between evaluations, and every pass sets it in BeginEvaluation before it
    // reads any of it.
    [[gnu::always_inline]] bool StoreCompiled(const Program& program, CpxObj& entry, const T& computed, Cpx& result,
        FehlerRec& err, std::vector<bool>* evaluated)
    {
        // Written only when it changes: at the points of a graph the flags are set already, and a
        // write would make the next evaluation wait for this one's store before it reads them.
        if (program.readsVariables && (entry.flags & CpxObj::kDependsOnVariables) == 0)
            entry.flags |= CpxObj::kDependsOnVariables;
        // What the pass stores; a compiled text has no bracket left open or
        // anything left over, and its positions are those of a rewritten text.
        const Cpx stored = rv::evalmath::ToCpx(computed);
        result = stored;
        entry.value = stored;
        err.position = 0;
        functions->MarkValueHeld(entry);
        if (evaluated != nullptr)
            MarkEvaluated(*evaluated);
        return (entry.flags & CpxObj::kPropagated) != 0;
    }

    // The entry whose program ran last, while everything it was found by stays as it was: a graph
    // evaluates one entry at thousands of points, and then each point compares a few numbers
    // instead of looking the entry and its program up again. Only programs without references
    // are kept (those touch other entries and take the longer way). Every compilation forgets it,
    // as programs may move; a copy of the parser starts without one.
    struct HotRun {
        HotRun() = default;
        HotRun(const HotRun&) { }
        HotRun& operator=(const HotRun&)
        {
            list = nullptr;
            entry = nullptr;
            program = nullptr;
            return *this;
        }
        ~HotRun() = default;

        const FunctionArrObj* list = nullptr; // null: none kept
        CpxObj* entry = nullptr;
        const Program* program = nullptr;
        std::uint64_t termStamp = 0;
        std::uint64_t formatStamp = 0;
        unsigned attachment = 0;
        int index = -1;
    };
    HotRun hot_;
};

extern template class ParserBaseObj<Cpx>;
extern template class ParserBaseObj<double>;
