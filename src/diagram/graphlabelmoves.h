// Where the labels and the legend of a diagram window stand, as the user moves them: the selected
// label, the label under a point, a label's offsets moved by pixels and kept inside its plot, and
// a legend or label move with the mouse or the keys from its first step to its finish. A finish
// that applies is one undo snapshot of the options and, while a macro is recorded, one step
// ("CMD_MODIFYLEGEND" with the legend, "CMD_MODIFYLABEL" with the labels, each written against
// the record before the move). The band of a move and its offset from the press are the window's
// drag (GraphDrag); the offsets themselves are in the diagram record.
//
// The selected label is kept by its 1-based number, so that a list replaced by undo, replay or
// paste can never leave it pointing into freed labels: a number beyond the list is none.
#pragma once

#include <wx/gdicmn.h>

#include "diagram/label.h"

class TRVGraphControl;

class GraphLabelMoves {
public:
    explicit GraphLabelMoves(TRVGraphControl& window) : window_(window) { }
    GraphLabelMoves(const GraphLabelMoves&) = delete;
    GraphLabelMoves& operator=(const GraphLabelMoves&) = delete;

    // The selected label, made the list's current; null when none.
    LabelObj* GetSelectedLabel();
    int GetSelectedLabelNumber() const { return selected_; }
    void SetSelectedLabelNumber(int n) { selected_ = n; }
    // Label n (1-based, 0 = none) becomes the list's current and the selected label; recorded as
    // "CMD_SELECTLABEL" while a macro is recorded and it changes. False for 0.
    bool SelectLabel(int n);
    // The 1-based number of the first label whose box holds the point; 0 when none.
    int HitLabel(int x, int y);

    // Where the label's box is shown: at its anchor and offsets, but never outside its plot (after
    // a zoom the anchor may lie far off; the box would then cover the title or leave the window).
    // A box larger than the plot starts at the plot's left and top edges.
    wxPoint ShownLabelPosition(const LabelObj& label);

    // Adds the pixel offset to the label's offsets, in thousandths of its plot (toward zero).
    LabelObj& MoveLabelBy(LabelObj& label, int dx, int dy);
    // Moves the label back inside its plot (right and bottom edges win); true when it moved.
    bool KeepLabelInside(LabelObj& label);

    // A legend or label move: one step to a point, or the finish with or without applying the
    // drag's offset from the press point.
    void TrackLegendMove(const wxPoint& point, bool finish, bool apply);
    void TrackLabelMove(const wxPoint& point, bool finish, bool apply);

private:
    // Before the finish the band follows the pointer; the finish is one undo step and takes the
    // band away. True when it applies the move.
    bool FinishesApplying(const wxPoint& point, bool finish, bool apply);

    TRVGraphControl& window_;
    int selected_ = 0;
};
