// The text model of a formula editor, apart from any window: the lines, the selection, the undo
// list and the memory of the last character format, with the operations that change the text
// (taking and inserting text, character formats, page breaks, undo and redo).
//
// Every change records which lines it touched, so that the window lays out and repaints only
// those: a keystroke in a worksheet of ten thousand lines costs what it costs in a short one.
#pragma once

#include "core/klpstr.h"
#include "editor/bruch.h"
#include "editor/textcalc.h"
#include "editor/textpos.h"
#include "editor/undolist.h"

namespace rv {

// The page-break code a page-break line consists of.
inline constexpr wchar_t kPageBreakCode[] = { FormatStrObj::kCodeStart, FormatStrObj::kPageBreak, 0 };

// A line whose first visible character is a blank: only such lines keep character formats.
bool IsBlankLine(const FormatStrObj& text);
// The attribute word (attribute + 256 x height) in effect at a visible column: that of the last
// code before it, codes standing at the column included; '0' when there is none.
int AttributeAt(const FormatStrObj& text, unsigned column);
// Drops every format code of the text.
void RemoveAllCodes(FormatStrObj& text);

} // namespace rv

class EditTextObj {
public:
    EditTextObj();

    // One empty line, the selection at its start, no undo history.
    void Clear();
    // Replaces the whole text (lines separated by CR LF, LF or CR) without undo.
    void SetText(const wchar_t* text);
    // The whole text with its codes, lines separated by CR LF.
    KLPStr GetText();

    int GetLastLine() const { return lines.GetLastIndex(); }
    // Line i (made current); null when there is none.
    BruchType* Line(int i) { return i >= 1 && lines.SetCurrent(i) ? lines.GetCurrent() : nullptr; }
    int LineLength(int i);
    // The position moved into the text.
    TextPos Clamp(TextPos p);

    // The selected text with its codes and CR LF line breaks; with `remove` it is deleted and the
    // selection collapses to its start, with `recordUndo` an undo item is added. False when the
    // selection is empty.
    bool TakeSelection(KLPStr& text, bool remove, bool recordUndo);
    // Inserts text (CR LF, LF or CR break lines) at the selection, replacing what it selects;
    // with `recordUndo` one item covers the replacement. Returns the caret after the text,
    // where the selection collapses.
    TextPos InsertText(const wchar_t* text, bool recordUndo);
    // Writes a character format into the selected blank lines (see the .cpp).
    void ApplyCharFormat(int attribute, int height);
    // A page-break line before the line of the selection end; the caret goes to the line after.
    void InsertPageBreak();
    // Applies the undo item at the cursor (or the next one for redo); false when there is none.
    // The text that was put back ends up selected.
    bool UndoRedo(bool redo);

    // The lines changed since the last TakeChanges, in the numbering after the change, and
    // whether lines were inserted or removed (so that the lines below moved).
    struct Changes {
        int first = 0; // 0: none
        int last = 0;
        bool linesMoved = false;
    };
    Changes TakeChanges();

    BruchArrObj lines;
    EditSelection selection;
    EditUndoList undoList;
    TextRange lastFormatRange;
    int lastFormatAttr = rv::kAttrPlain;

private:
    void Touch(int first, int last, bool moved);
    void InsertLine(int at, const KLPStr& text);
    void RemoveLine(int at);

    Changes changes_;
};
