// The diagram window's drag, from the press of the left button (or the command that starts a
// legend or label move) to the release (or the key that ends it): which mode runs, the press point
// and the pointer's last point, whether the drag went far enough to show its band, the band drawn
// last, and the mouse cursor the window shows. The window replaces the resizeable control's mouse
// handlers, and with them their drag: its own move and resize (the modes up to kHandleIdle) are
// kept here too and use the control's geometry and rubber band with this press point, so that no
// drag field is written by both.
//
// The zoom box and the bands of a legend or label move are window state: the paint pass draws
// GetBand(), and a change refreshes the rectangles it touched. A drag that loses the mouse ends
// without applying.
#pragma once

#include <wx/cursor.h>
#include <wx/gdicmn.h>

#include "controls/resizectrl.h"

namespace rv {

// The drag modes: 0..7 resize the window with a grip handle, then these.
inline constexpr int kHandleIdle = wxResizeableControl::kBody; // also: move the whole window
inline constexpr int kDragCursor = 9; // the active diagram's data cursor follows the pointer
inline constexpr int kDragGraph = 10; // a graph dragged out of the legend
inline constexpr int kHandleLegendMove = 11;
inline constexpr int kDragZoomBox = 12;
inline constexpr int kHandleLabelMove = 13;
// A drag shorter than this in x and in y changes nothing.
inline constexpr int kDragStartDistance = 10;
// The cursor keys move a legend or label band by this many pixels.
inline constexpr int kKeyMoveStep = 5;

} // namespace rv

class TRVGraphControl;

class GraphDrag {
public:
    explicit GraphDrag(TRVGraphControl& window) : window_(window) { }
    GraphDrag(const GraphDrag&) = delete;
    GraphDrag& operator=(const GraphDrag&) = delete;

    // A record taken over by the window: no drag, and the diagram cursors loaded.
    void Reset();

    int GetMode() const { return mode_; }
    // The left button went down (or a move was started by a command) and the window holds the
    // mouse. A mode may outlast it: another button lets the mouse go, and the keys still move.
    bool IsHeld() const { return held_; }
    // The drag went beyond kDragStartDistance and shows where it would go.
    bool IsBandShown() const { return bandShown_; }
    // The pointer's last point (the keys step on from it) and its distance from the press.
    const wxPoint& GetLastPoint() const { return lastPoint_; }
    wxPoint GetOffset() const { return lastPoint_ - pressPoint_; }

    // The band a drag shows in the window (zoom box, legend, label), empty when none.
    wxRect GetBand();
    // The band the paint pass draws, from then on the one shown.
    wxRect PaintBand();
    // Refreshes the band shown and the band now due, when they differ.
    void RefreshBand();
    // A legend or label move shows its band once the pointer went beyond the start; the finish
    // takes the band away.
    void ShowBandBeyondStart(const wxPoint& point);
    void HideBand();

    // The left button's press at point, in the mode the window's hits chose.
    void Press(const wxPoint& point, int mode);
    // The pointer at point, which a held drag follows. False when the point is the last one, or
    // when the drag became a drag and drop of a graph, which ends it.
    bool MoveTo(const wxPoint& point);
    // The left button's release at point: the drag applies what it showed.
    void Release(const wxPoint& point);
    // Another button's click lets the mouse go; the mode stays until the next release or key.
    void LetGo();
    // Ends a drag without applying it.
    void End();
    // The label or legend move of the menus and keys: started with the mouse captured, or, when a
    // drag runs, ended without applying it. The move follows the pointer from where it first comes
    // over the window's client area (the pointer may still stand on the menu item chosen); until
    // then only the keys move it.
    void Toggle(int mode);
    // Return (apply) or Escape: a legend or label move ends; false when none ran. Any mode ends.
    bool FinishByKey(bool apply);
    // A cursor key's step from the last point: a legend or label move follows it. False when none
    // runs (the key is the window's); the last point takes the step either way.
    bool StepByKey(const wxPoint& step);

    // The mouse cursor for a point of the window.
    const wxCursor& ChooseCursor(int x, int y);
    const wxCursor& GetCrosshairCursor() const { return crossCursor_; }
    const wxCursor& GetHandCursor() const { return handCursor_; }

private:
    bool BeyondStart(const wxPoint& point) const;
    // The zoom box from the press point to `release` becomes the active diagram's ranges.
    void FinishZoomBox(const wxPoint& release);
    void ReleaseMouse();

    TRVGraphControl& window_;
    int mode_ = rv::kHandleIdle;
    bool held_ = false;
    // The pointer has come over the client area since the move began; a press starts there.
    bool anchored_ = true;
    wxPoint pressPoint_;
    wxPoint lastPoint_;
    bool bandShown_ = false;
    // The band drawn last, refreshed away when the drag moves on.
    wxRect shownBand_;
    // The cursor shown and the stock cursor it was made from (-1 for one of the diagram's own, -2
    // before the first).
    wxCursor cursor_;
    int lastCursorId_ = -2;
    wxCursor crossCursor_;
    wxCursor handCursor_;
};
