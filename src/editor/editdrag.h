// The left button's press in an editor window, from the press to its release: whether the mouse
// is captured, the selection as it was before the press (a double click puts it back), whether
// the press lay inside the selection and so may become a drag of the selected text, and the pace
// of scrolling while the mouse is beyond the window's edges.
#pragma once

#include <wx/gdicmn.h>
#include <wx/stopwatch.h>

#include "editor/textpos.h"

class TRVEdit;

class EditTextDrag {
public:
    explicit EditTextDrag(TRVEdit& edit) : edit_(edit) { }
    EditTextDrag(const EditTextDrag&) = delete;
    EditTextDrag& operator=(const EditTextDrag&) = delete;

    // The left button is held and the mouse captured.
    bool IsHeld() const { return held_; }
    // A press at point: the selection before it is kept and the mouse captured. True when the
    // press lies inside the selection, where a move drags the text and a release collapses it.
    bool Press(const wxPoint& point);
    // The release: the mouse is free again.
    void Release();
    void CaptureLost() { held_ = false; }
    // GTK sends a press right before a double click (Windows does not): the double click puts
    // back the selection that press changed.
    void UndoPressBeforeDoubleClick();
    bool IsDraggingText() const { return dragging_; }
    // A move with the button held after a press inside the selection: the text is dragged once
    // the mouse went farther than kTextDragDistance from the press.
    void MoveInsideSelection(const wxPoint& point);

    // One step towards a point beyond the text's edges; true when it scrolled.
    bool AutoScroll(int x, int y);
    // Holds the steps of scrolling beyond the edges to one per kAutoScrollPauseMs.
    void PauseAfterAutoScroll();

private:
    bool PressInsideSelection(const wxPoint& point);
    void DragSelectedText();

    TRVEdit& edit_;
    bool held_ = false;
    bool dragging_ = false;
    wxPoint downPoint_;
    // The selection as it was before the last press, until the button is released.
    struct PressSnapshot {
        TextPos start;
        TextPos end;
        int extensionCounter = 0;
        bool valid = false;
    };
    PressSnapshot before_;
    wxStopWatch autoScrollWatch_;
};
