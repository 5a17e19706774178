// The undo list of a formula editor.
//
// Each item describes one replacement: remove the range start..end, then insert `text` at
// insertAt. Applying an item turns it into its own inverse (SwapCurrent), so one item serves for
// undo and for redo. Consecutive typing, Backspaces and Deletes merge into one item. A new edit,
// merged or not, drops the undone items after the cursor: a merge that extended the item at the
// cursor while they stayed would let a later redo apply them at positions that no longer hold.
// An item that takes the codes at its ends takes in only typing that goes on in its line, which
// stays within those ends; a Backspace or a Delete after it is an item of its own.
#pragma once

#include "core/kett.h"
#include "core/klpstr.h"
#include "editor/textpos.h"

struct UndoItem {
    KLPStr text; // inserted by applying the item; may hold format codes and CR LF
    TextPos start; // the removed range
    TextPos end;
    TextPos insertAt; // where text goes after the removal
    // The range takes the format codes standing at both its ends with it, and `text` goes in its
    // place as it stands (insertAt is start): a change that wrote codes where it began or ended
    // (so that the text around it keeps its format) is taken back and made again exactly. Other
    // items take the codes between their ends only and put their text behind the codes at
    // insertAt.
    bool withCodes = false;

    void Set(TextPos s, TextPos e, TextPos at, const KLPStr& t, bool codes = false)
    {
        start = s;
        end = e;
        insertAt = at;
        text = t;
        withCodes = codes;
    }
    bool IsEmptyRange() const { return start == end; }
};

class UndoArr : public ListObj<UndoItem> { };

// Item 0 is a placeholder never applied; the cursor names the item the next undo applies, the
// items after it are the ones redo applies.
class EditUndoList : public UndoArr {
public:
    EditUndoList() { Clear(); }

    void Clear();
    bool CanUndo() const { return GetIndex() > 0; }
    bool CanRedo() const { return GetIndex() < GetLastIndex(); }
    UndoItem& GetCurrent() { return *UndoArr::GetCurrent(); }
    void StepBack();
    void StepForward();
    // On the current item: end := end, start and insertAt exchange, text := text.
    void SwapCurrent(TextPos end, const KLPStr& text);
    // Drops the redo items, appends the item and makes it current.
    void Add(TextPos start, TextPos end, TextPos insertAt, const KLPStr& text, bool withCodes = false);
    // A typed character or line break from p to q; `overwritten` is the character it replaced in
    // overwrite mode, 0 for none.
    void AddTyping(TextPos p, TextPos q, wchar_t overwritten);
    // A Delete passes p = q = the caret, a Backspace p = the caret after and q = before it; t is
    // the deleted character or "\r\n".
    void AddDeleted(TextPos p, TextPos q, const KLPStr& t);
    void AddDeletedChar(TextPos p, TextPos q, wchar_t c);

private:
    void DropRedo();
};
