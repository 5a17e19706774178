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

// The editor's selection with what drawing needs of it: where the drawer stands relative to it
// (0 before, 1 inside, 2 after) and the caret before the last move, from whose line a partial
// paint starts.
class EditSelection : public TextRange {
public:
    EditSelection() : TextRange(TextPos { 0, 1 }, TextPos { 0, 1 }) { }

    int drawState = 0;
    TextPos previousEnd { 0, 1 };
};
