/*
 * Keeps a diagram window's snapshots in a list with a position: Push drops the entries past the
 * position and the oldest beyond the setting's count, then stores the flagged parts of the data.
 * UndoRedo exchanges the window's data with the snapshot at position - 1, so that snapshot then
 * holds the state for the opposite step.
 */
#include "diagram/diagundo.h"

#include <algorithm>

#include "core/settings.h"

namespace rv {

int DiagramUndoCount() { return std::clamp(ReadSetting(setting::kUndoCount), 0, kMaxDiagramUndoCount); }

void CopyDiagramData(TRVGraphControlData& target, std::int32_t flags, TRVGraphControlData& source, bool exchange)
{
    // Target is written only at the end, so with exchange its former parts can still go to source
    // first.
    TRVGraphControlData temporary;
    if ((flags & DiagUndoItem::kUndoFunctions) != 0) {
        temporary.Functions = source.Functions;
        if (exchange)
            source.Functions = target.Functions;
    }
    if ((flags & DiagUndoItem::kUndoDiagram) != 0) {
        // The whole record already holds the options; copying them first as well would hand the
        // source the target's options twice over.
        temporary.Data = source.Data;
        if (exchange)
            source.Data = target.Data;
    } else if ((flags & DiagUndoItem::kUndoOptions) != 0) {
        static_cast<DiagramOptions&>(temporary.Data) = static_cast<const DiagramOptions&>(source.Data);
        if (exchange)
            static_cast<DiagramOptions&>(source.Data) = static_cast<const DiagramOptions&>(target.Data);
    }
    target = temporary;
}

} // namespace rv

void DiagUndoHistory::Push(std::int32_t flags, TRVGraphControlData& data)
{
    const int count = rv::DiagramUndoCount();
    if (count == 0)
        return;
    // Entries at or past the position are redo steps; a new command drops them, newest first.
    while (GetCount() > position_) {
        list_.SetCurrent(list_.GetLastIndex());
        list_.DeleteCurrent();
    }
    // With count 3 and 3 entries this leaves 2, so the list holds 3 after Append.
    while (GetCount() >= count) {
        list_.MoveFirst();
        list_.DeleteCurrent();
    }
    list_.Append();
    DiagUndoItem* item = list_.GetCurrent();
    item->Flags = flags;
    rv::CopyDiagramData(item->Snapshot, flags, data, false);
    // The position moves to the end, so nothing is left to redo.
    position_ = GetCount();
}

bool DiagUndoHistory::UndoRedo(bool redo, TRVGraphControlData& data)
{
    if (redo ? !CanRedo() : !CanUndo())
        return false;
    // Undo from position 2 exchanges item 1 and leaves position 1; a redo then returns to 2 and
    // exchanges item 1 again.
    if (redo)
        ++position_;
    list_.SetCurrent(position_ - 1);
    DiagUndoItem* item = list_.GetCurrent();
    // The window takes the snapshot's parts and the snapshot keeps the window's former ones, for
    // the opposite step.
    rv::CopyDiagramData(item->Snapshot, item->Flags, data, true);
    if (!redo)
        --position_;
    return true;
}

void DiagUndoHistory::Trim()
{
    if (GetCount() == 0)
        return;
    list_.SetCurrent(list_.GetLastIndex());
    list_.DeleteCurrent();
    // This keeps the position within the shortened list.
    position_ = std::min(position_, GetCount());
}

void DiagUndoHistory::Clear()
{
    list_.Clear();
    position_ = 0;
}

const DiagUndoItem* DiagUndoHistory::GetItem(int i)
{
    if (i < 0 || !list_.SetCurrent(i))
        return nullptr;
    return list_.GetCurrent();
}
