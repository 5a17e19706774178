// Positions in the text of a formula editor and its selection.
//
// A position is a visible column (format codes do not count) and a line number from 1. The
// selection keeps its anchor and its caret in that order, so that extending it keeps the side the
// user started from; operations that need start before end order it first.
#pragma once

namespace rv {

struct TextPos {
    int column = 0;
    int line = 0;

    friend bool operator==(const TextPos&, const TextPos&) = default;
    friend bool operator<(const TextPos& a, const TextPos& b)
    {
        return a.line < b.line || (a.line == b.line && a.column < b.column);
    }
};

} // namespace rv

using rv::TextPos;

// Two positions: the anchor `start` and the caret `end`.
class TextRange {
public:
    TextRange() = default;
    TextRange(TextPos s, TextPos e) : start(s), end(e) { }

    const TextPos& GetStart() const { return start; }
    const TextPos& GetEnd() const { return end; }
    bool LinesDiffer() const { return start.line != end.line; }
    bool ColumnsDiffer() const { return start.column != end.column; }
    // Empty when neither the lines nor the columns differ.
    bool IsEmpty() const { return start == end; }
    // A range that equals no range of real positions.
    void Reset() { start = end = TextPos { -1, -1 }; }
    void Order()
    {
        if (end < start) {
            const TextPos keep = start;
            start = end;
            end = keep;
        }
    }
    void Collapse(TextPos at) { start = end = at; }
    friend bool operator==(const TextRange&, const TextRange&) = default;

    TextPos start;
    TextPos end;
};

// Who hears of a change of the selection that is to be recorded: the editor window, which writes
// it as a macro step while a macro is recorded and its recording switch is on.
class EditSelectionOwner {
public:
    virtual void RecordSelection(TextPos start, TextPos end) = 0;

protected:
    ~EditSelectionOwner() = default;
};

// The editor's selection with what drawing needs of it: where the drawer stands relative to it
// (0 before, 1 inside, 2 after) and the caret before the last move, from whose line a partial
// paint starts. The selection of an editor knows its owner; a copy has none, and a selection
// given the value of another keeps its own.
class EditSelection : public TextRange {
public:
    EditSelection() : TextRange(TextPos { 0, 1 }, TextPos { 0, 1 }) { }
    explicit EditSelection(EditSelectionOwner* owner) : EditSelection() { owner_ = owner; }
    EditSelection(const EditSelection& other)
        : TextRange(other),
          drawState(other.drawState),
          previousEnd(other.previousEnd),
          orderedStart(other.orderedStart),
          orderedEnd(other.orderedEnd)
    {
    }
    EditSelection& operator=(const EditSelection& other)
    {
        TextRange::operator=(other);
        drawState = other.drawState;
        previousEnd = other.previousEnd;
        orderedStart = other.orderedStart;
        orderedEnd = other.orderedEnd;
        return *this;
    }

    EditSelectionOwner* GetOwner() const { return owner_; }
    void SetOwner(EditSelectionOwner* owner) { owner_ = owner; }

    // The anchor and the caret become start and end; with `record` a change is told to the owner
    // first, to be recorded.
    void Set(TextPos newStart, TextPos newEnd, bool record)
    {
        if (record && owner_ != nullptr && (!(start == newStart) || !(end == newEnd)))
            owner_->RecordSelection(newStart, newEnd);
        start = newStart;
        end = newEnd;
    }
    // The drawing starts before the selection again; orderedStart and orderedEnd become the
    // earlier and the later of the two points.
    void Normalize()
    {
        drawState = 0;
        orderedStart = end < start ? end : start;
        orderedEnd = end < start ? start : end;
    }

    int drawState = 0;
    TextPos previousEnd { 0, 1 };
    // Valid after Normalize.
    TextPos orderedStart;
    TextPos orderedEnd;

private:
    EditSelectionOwner* owner_ = nullptr;
};
