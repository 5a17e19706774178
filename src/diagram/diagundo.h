// The undo history of one diagram window: snapshots of the parts of the window's data that a
// command is about to change, the undo position, and undo and redo exchanging the window's data
// with a snapshot.
//
// A snapshot holds only the parts its flags choose (the function list, the record without its
// graphs, or the whole record with its graphs), so a label change never copies graph points. The
// history is headless; the diagram window owns one and redraws after undo and redo.
#pragma once

#include <cstdint>

#include "diagram/diagdata.h"

namespace rv {

// The depth of the history comes from the setting "/Diagram/UndoCount". A count below 0 is taken
// as 0 (undo off) and a count above this bound as the bound, so that trimming always ends and a
// mistyped setting cannot keep thousands of full graph copies.
inline constexpr int kMaxDiagramUndoCount = 1000;

// The undo count of the settings, brought into 0..kMaxDiagramUndoCount.
int DiagramUndoCount();

// Copies the parts chosen by flags from source into target; the other parts of target become
// defaults. With exchange, source receives target's former parts, so that copying back undoes the
// exchange. The whole record (0x2) includes the record without its graphs (0x4).
void CopyDiagramData(TRVGraphControlData& target, std::int32_t flags, TRVGraphControlData& source, bool exchange);

} // namespace rv

class DiagUndoHistory {
public:
    // Records the parts chosen by flags; drops the redo entries and, beyond the undo count, the
    // oldest snapshots. Nothing when the undo count is 0. The count is read at every push, so a
    // changed setting applies to the next command.
    void Push(std::int32_t flags, TRVGraphControlData& data);
    // One step back (redo false) or forward; false when there is nothing to do.
    bool UndoRedo(bool redo, TRVGraphControlData& data);
    // Withdraws the newest snapshot of a command that was cancelled.
    void Trim();
    void Clear();

    bool CanUndo() const { return position_ > 0; }
    bool CanRedo() const { return list_.GetLastIndex() + 1 > position_; }
    int GetPosition() const { return position_; }
    int GetCount() const { return list_.GetLastIndex() + 1; }
    // The snapshot at index i (oldest first), or null.
    const DiagUndoItem* GetItem(int i);

private:
    DiagUndoArr list_;
    std::int32_t position_ = 0;
};
