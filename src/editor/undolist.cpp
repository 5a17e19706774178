/*
 * Keeps the undo items and merges consecutive edits into the item at the cursor. Each entry point
 * that adds drops the items after the cursor first, then either extends the current item or
 * appends one through Add. Typing moves an item's end; deletions keep its range empty at the caret
 * and grow its text at the back (Delete) or the front (Backspace).
 */
#include "editor/undolist.h"

void EditUndoList::Clear()
{
    UndoArr::Clear();
    // Re-adds placeholder item 0, so the cursor stands at index 0 and CanUndo is false.
    Append();
}

void EditUndoList::StepBack()
{
    if (GetIndex() > 0)
        SetCurrent(GetIndex() - 1);
}

void EditUndoList::StepForward()
{
    if (GetIndex() < GetLastIndex())
        SetCurrent(GetIndex() + 1);
}

void EditUndoList::SwapCurrent(TextPos end, const KLPStr& text)
{
    UndoItem& item = GetCurrent();
    item.end = end;
    const TextPos start = item.start;
    item.start = item.insertAt;
    item.insertAt = start;
    item.text = text;
}

void EditUndoList::DropRedo()
{
    const int keep = GetIndex();
    // Deletes from the last item back to just after the cursor, then puts the cursor back on the
    // kept item.
    while (GetLastIndex() > keep) {
        SetCurrent(GetLastIndex());
        DeleteCurrent();
    }
    SetCurrent(keep);
}

void EditUndoList::Add(TextPos start, TextPos end, TextPos insertAt, const KLPStr& text, bool withCodes)
{
    DropRedo();
    Append();
    UndoArr::GetCurrent()->Set(start, end, insertAt, text, withCodes);
}

void EditUndoList::AddTyping(TextPos p, TextPos q, wchar_t overwritten)
{
    DropRedo();
    // An item that takes the codes at its ends takes in a character typed at its end, which
    // stands behind the codes there, inside its range; a character overwritten or a line break
    // would reach past it.
    const bool mergeable = GetIndex() > 0 && (!GetCurrent().withCodes || (overwritten == 0 && q.line == p.line));
    if (mergeable) {
        UndoItem& c = GetCurrent();
        // After a deletion at p, typing there widens the empty range over the new character, so
        // one undo removes it and restores the deleted text.
        if (c.IsEmptyRange() && c.start == p && overwritten == 0) {
            c.end = q;
            return;
        }
        if (!c.IsEmptyRange() && c.end == p) {
            c.end = q;
            c.text.Append(overwritten);
            return;
        }
    }
    KLPStr text;
    text.Append(overwritten);
    Add(p, q, p, text);
}

void EditUndoList::AddDeleted(TextPos p, TextPos q, const KLPStr& t)
{
    DropRedo();
    if (GetIndex() > 0 && !GetCurrent().withCodes) {
        UndoItem& c = GetCurrent();
        if (c.IsEmptyRange() && c.start == p && p == q) {
            c.start = c.end = c.insertAt = p;
            c.text.Append(t);
            return;
        }
        if (c.IsEmptyRange() && c.start == q) {
            c.start = c.end = c.insertAt = p;
            c.text.Insert(0, t);
            return;
        }
    }
    Add(p, p, p, t);
}

void EditUndoList::AddDeletedChar(TextPos p, TextPos q, wchar_t c)
{
    KLPStr t;
    t.Append(c);
    AddDeleted(p, q, t);
}
