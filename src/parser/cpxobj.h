// One function entry of a function list, and the list itself.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/kett.h"
#include "core/klpstr.h"
#include "parser/changestamp.h"
#include "parser/cpx.h"
#include "parser/parsertypes.h"

// The formula text of an entry. The evaluator compiles a text once and must know, at every run,
// whether it is still the text compiled; every change goes through this class and takes a new
// stamp (see changestamp.h), so that a run compares the stamp instead of the whole text. Readers
// see a plain KLPStr.
class TermText {
public:
    TermText() = default;
    TermText(const wchar_t* s) : text_(s) { } // NOLINT: implicit, like KLPStr
    TermText(const KLPStr& s) : text_(s) { } // NOLINT: implicit, like KLPStr
    TermText(const TermText&) = default;
    TermText& operator=(const TermText& other)
    {
        if (this != &other) {
            text_.Assign(other.text_);
            stamp_ = other.stamp_;
        }
        return *this;
    }
    TermText& operator=(const wchar_t* s)
    {
        Assign(s);
        return *this;
    }
    TermText& operator=(const KLPStr& s)
    {
        Assign(s);
        return *this;
    }
    ~TermText() = default;

    bool Assign(const wchar_t* s)
    {
        Touch();
        return text_.Assign(s);
    }
    bool Assign(const KLPStr& s)
    {
        Touch();
        return text_.Assign(s);
    }
    bool Append(const wchar_t* s)
    {
        Touch();
        return text_.Append(s);
    }
    bool Append(const KLPStr& s)
    {
        Touch();
        return text_.Append(s);
    }

    // For a writer that changes the text in place: the stamp changes now, so
    // the caller must not keep the reference beyond its edit.
    KLPStr& Edit()
    {
        Touch();
        return text_;
    }

    const KLPStr& Text() const { return text_; }
    operator const KLPStr&() const { return text_; } // NOLINT: readers take it as the text it is
    const wchar_t* GetData() const { return text_.GetData(); }
    unsigned GetLength() const { return text_.GetLength(); }
    std::uint64_t GetStamp() const { return stamp_; }

    bool operator==(const TermText& other) const { return text_ == other.text_; }
    bool operator==(const KLPStr& other) const { return text_ == other; }
    bool operator==(const wchar_t* other) const { return text_ == other; }

private:
    void Touch() { stamp_ = rv::NewChangeStamp(); }

    KLPStr text_;
    std::uint64_t stamp_ = rv::NewChangeStamp();
};

class CpxObj {
public:
    // Bits of flags.
    enum : int {
        kValueValid = 1, // value holds the result for the current variable values
        kAccumulatorStarted = 2, // S, AVG, DIFF or D of this entry has had its first step (set by StartAccumulator)
        kDependsOnVariables = 4, // the formula read a variable or a function of one
        kPropagated = 8, // copied from referenced entries; never set by the parser itself
    };

    CpxObj() = default;
    // An argument record is never copied with its entry: the target ends
    // without one.
    CpxObj(const CpxObj& other);
    CpxObj& operator=(const CpxObj& other);
    virtual ~CpxObj() = default;

    // Takes ownership of list (may be null) and deletes the former record.
    void SetArgList(ParserArgList* list) { argList.reset(list); }

    TermText term; // formula text right of '='; rewritten in place by the token cache
    KLPStr label; // name with its square brackets, or a whole comment line
    KLPStr parameters; // parameter text of a user function, from its first '(' outside brackets
    int flags = 0;
    Cpx value;
    // The list's value generation when value was stored (see FunctionArrObj).
    std::uint64_t generation = 0;
    std::unique_ptr<ParserArgList> argList; // null when never called with arguments
};

// The parser's function list. Entry 0 is an empty placeholder, the functions
// are entries 1 to n, so index 0 means "no such entry".
class FunctionArrObj : public KettObj<CpxObj> {
public:
    FunctionArrObj() : KettObj<CpxObj>(true) { }
    // A copy takes the entries' flags as they stand but not the knowledge that none has a started
    // accumulator: its first ClearAccumulators looks at every entry.
    // Nor does it know which of its entries hold a value (see ForEachHeld).
    FunctionArrObj(const FunctionArrObj& other) : KettObj<CpxObj>(other), valueGeneration_(other.valueGeneration_) { }
    FunctionArrObj& operator=(const FunctionArrObj& other)
    {
        KettObj<CpxObj>::operator=(other);
        valueGeneration_ = other.valueGeneration_;
        accumulatorsCleared_ = false;
        held_.clear();
        heldKnown_ = false;
        return *this;
    }
    ~FunctionArrObj() override = default;

    // Flags of the current entry; false on an empty list.
    bool IsAccumulatorStarted() const { return HasFlag(CpxObj::kAccumulatorStarted); }
    bool IsValueValid() const
    {
        const CpxObj* cur = GetCurrent();
        return cur != nullptr && HoldsValue(*cur);
    }

    // Every evaluation makes the values that depend on the variables stale. On a worksheet of
    // thousands of lines, walking the list to clear their flags would cost more than the
    // evaluation itself, so the list counts generations instead: an evaluation starts a new one,
    // and a value that depends on the variables holds only in the generation it was stored in.
    void StartValueGeneration() { ++valueGeneration_; }
    bool HoldsValue(const CpxObj& e) const
    {
        return (e.flags & CpxObj::kValueValid) != 0
            && ((e.flags & CpxObj::kDependsOnVariables) == 0 || e.generation == valueGeneration_);
    }
    void MarkValueHeld(CpxObj& e) const
    {
        if ((e.flags & CpxObj::kValueValid) == 0) { // mostly set already: a test costs less than a write
            e.flags |= CpxObj::kValueValid;
            NoteHeld(e);
        }
        e.generation = valueGeneration_;
    }
    // Calls f(index) for every entry from 1 on that holds a value, in no particular order and
    // perhaps more than once. The marks of what an evaluation read are taken after each graph's
    // first point, and on a worksheet of thousands of lines a walk over every entry for them cost
    // more than the evaluations: the list remembers the entries whose value became valid since the
    // last ClearFlags of kValueValid, and walks every entry only when it cannot tell (an entry
    // marked other than through MarkValueHeld, away from the cursor, or moved since). A value made
    // valid by hand (a flag set or copied into an entry) would not be found while the list
    // remembers.
    template <typename F> void ForEachHeld(F f) const
    {
        bool known = heldKnown_;
        for (std::size_t k = 0; known && k < held_.size(); ++k)
            known = ElementAt(held_[k].index) == held_[k].entry;
        if (!known) {
            ForEachElement([&](const CpxObj& e, int i) {
                if (i > 0 && HoldsValue(e))
                    f(i);
            });
            return;
        }
        for (const Held& held : held_) {
            if (held.index > 0 && HoldsValue(*held.entry))
                f(held.index);
        }
    }
    // The entry's flags as they stand now: kValueValid is off for a stale value.
    int CurrentFlags(const CpxObj& e) const { return HoldsValue(e) ? e.flags : e.flags & ~CpxObj::kValueValid; }

    // A graph clears the accumulators of every entry before each of its calculations, and on a
    // worksheet of thousands of lines that walk would cost more than the few points a graph
    // checks. The list remembers that it has cleared them and that no S, AVG, DIFF or D has
    // started since. The evaluator starts them through StartAccumulator only (a flag set on an
    // entry by hand would not be cleared); a new list, and one copied or assigned from another,
    // start without that knowledge.
    void StartAccumulator(CpxObj& e)
    {
        e.flags |= CpxObj::kAccumulatorStarted;
        accumulatorsCleared_ = false;
    }
    void ClearAccumulators()
    {
        if (accumulatorsCleared_)
            return;
        ClearFlags(CpxObj::kAccumulatorStarted);
    }
    // Clears the given flags of every entry, entry 0 included.
    void ClearFlags(int mask)
    {
        ForEachElement([mask](CpxObj& e, int) { e.flags &= ~mask; });
        if ((mask & CpxObj::kAccumulatorStarted) != 0)
            accumulatorsCleared_ = true;
        if ((mask & CpxObj::kValueValid) != 0) {
            held_.clear();
            heldKnown_ = true;
        }
    }

private:
    bool HasFlag(int flag) const
    {
        const CpxObj* cur = GetCurrent();
        return cur != nullptr && (cur->flags & flag) != 0;
    }

    // An entry whose value became valid, where it stood then.
    struct Held {
        const CpxObj* entry;
        int index;
    };
    // Made valid at the cursor, as every evaluation does: remembered with its index. Otherwise,
    // or once the list has been remembered longer than it is (a function called with arguments
    // again and again), the list no longer tells until the next clear.
    void NoteHeld(const CpxObj& e) const
    {
        if (!heldKnown_)
            return;
        if (GetCurrent() != &e || held_.size() > 2 * static_cast<std::size_t>(GetLastIndex() + 1) + 64) {
            held_.clear();
            heldKnown_ = false;
            return;
        }
        held_.push_back(Held { &e, GetIndex() });
    }

    std::uint64_t valueGeneration_ = 1;
    bool accumulatorsCleared_ = false;
    mutable std::vector<Held> held_;
    mutable bool heldKnown_ = false;
};
