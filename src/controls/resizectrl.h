// The resizeable control: the base of every child window a worksheet embeds between its lines
// (diagram windows, equations windows, pictures). The user selects it with a click, moves and
// resizes it with the mouse (eight grip handles and a rubber band) or with Ctrl+arrow keys, and
// the control tells its parent through queued notification events when it was created, moved,
// resized or destroyed.
//
// Besides its pixel rectangle each control keeps the same values at zoom 1 in a ZoomRect, so that
// the parent can lay all its children out again when its zoom or its scroll position changes.
//
// On GTK 3 nothing can be drawn "twice to erase" (no XOR, no drawing outside a paint event), so the
// grip handles and the rubber band are state of the control: the paint handler draws the handles
// over the buffered picture, and the rubber band is shown by four thin frame windows in the parent
// while a drag lasts. Every change of that state refreshes what it touched.
//
// The control's own move and resize keep their state in one record that only its mouse handlers
// change. A control that replaces those handlers (the diagram window, whose drags do more) keeps
// a drag of its own and uses the control's geometry (CalcTrackRect) and rubber band with it.
#pragma once

#include <array>
#include <memory>
#include <wx/cursor.h>
#include <wx/event.h>
#include <wx/window.h>

class wxResizeableControlCanvas;

// The notifications, in the order the library allocates them. The first four are queued to the
// parent by every control (command id = the control's window id, no event object); the canvas
// passes each on to the other controls as its sibling form; the last two are sent by an inner
// window to its parent control when it gains or loses the keyboard focus.
wxDECLARE_EVENT(wxEVT_RESIZEABLE_CREATED, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_RESIZEABLE_MOVED, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_RESIZEABLE_DESTROYED, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_RESIZEABLE_RESIZED, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_RESIZEABLE_SIBLING_CREATED, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_RESIZEABLE_SIBLING_MOVED, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_RESIZEABLE_SIBLING_DESTROYED, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_RESIZEABLE_SIBLING_RESIZED, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_RESIZEABLE_CHILD_SETFOCUS, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_RESIZEABLE_CHILD_KILLFOCUS, wxCommandEvent);

namespace rv {

// The first shown child window of `parent` but `placed` that `rect` would cover; null when none.
const wxWindow* CoveredChild(const wxWindow& parent, const wxRect& rect, const wxWindow* placed);
// The top at which `rect`, moved down from its own, covers no shown child window of `parent` but
// `placed`: below each window it would still cover, in turn. A window placed there hides none.
int TopClearOfChildren(const wxWindow& parent, wxRect rect, const wxWindow* placed);

} // namespace rv

// A control's rectangle at zoom 1 (the logical values) and the last pixel rectangle it knew.
// Pixel value = zoom x logical value, truncated toward zero.
class ZoomRect {
public:
    ZoomRect() = default;
    ZoomRect(const wxSize& size, const wxPoint& pos);

    void SetLogical(const wxSize& size, const wxPoint& pos);
    // A pixel change that equals the stored one leaves the logical values alone, so that repeated
    // zooming never drifts by truncation; each coordinate is compared with its own, so that a move
    // along one axis leaves the other's logical value as it was. A place becomes the logical one
    // that the zoom makes that pixel of, where there is one.
    void SetPixelSize(int w, int h);
    void SetPixelPosition(int x, int y);
    // The control was made with pixel values at `zoom`: the logical values are divided by it.
    void SetInitialZoom(float zoom);
    // The pixels the window has, without a change of the logical values: a window made with its
    // logical values, so that a later move compares with what it had.
    void SetPixelRect(const wxRect& rect) { pixel_ = rect; }
    // Moves `window` to zoom x (logical position + origin - scroll) with zoom x logical size; the
    // offsets are in zoom-1 units.
    void ApplyZoom(wxWindow* window, float zoom, int originX, int originY, int scrollX, int scrollY);

    wxSize GetLogicalSize() const { return wxSize(logicalWidth_, logicalHeight_); }
    wxPoint GetLogicalPosition() const { return wxPoint(logicalX_, logicalY_); }
    const wxRect& GetPixelRect() const { return pixel_; }
    float GetZoom() const { return zoom_; }

private:
    int logicalWidth_ = 0;
    int logicalHeight_ = 0;
    int logicalX_ = 0;
    int logicalY_ = 0;
    wxRect pixel_;
    float zoom_ = 1.0f;
};

// The thin frame windows that show the rubber band in the parent during a drag.
class wxResizeableTrackBand;

class wxResizeableControl : public wxWindow {
public:
    // Grip handles 0..7 and the body.
    static constexpr int kHandleCount = 8;
    static constexpr int kBody = 8;
    // Half the side of a drawn handle square.
    static constexpr int kHandleHalf = 5;
    // A drag shorter than this (in x and in y) only selects.
    static constexpr int kDragThreshold = 10;
    // A drag may not make the control smaller than this, nor move it into this margin of the parent.
    static constexpr int kMinTrackSize = 20;
    static constexpr int kParentMargin = 30;

    wxResizeableControl();
    wxResizeableControl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = wxASCII_STR(wxPanelNameStr));
    ~wxResizeableControl() override;

    void Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = wxASCII_STR(wxPanelNameStr));

    // Draws the contents into dc with the top-left corner at (0, 0) in `size`; offScreen is true
    // when the parent draws the child into another dc (a printed page). The base draws nothing.
    virtual void DrawContents(wxDC& dc, bool offScreen, const wxSize& size);
    // The natural size of the contents; (-1, -1) when they have none.
    virtual wxSize GetOriginalSize();
    // The width/height ratio corner handles keep; 0 allows any ratio.
    virtual float GetAspectRatio();

    ZoomRect& GetZoomRect() { return zoomRect_; }
    void SetInitialZoom(float zoom) { zoomRect_.SetInitialZoom(zoom); }
    // Moves the control with its parent's scroll: its place in the parent's content stays, so the
    // move is no change the parent is told of (a scroll marked the worksheet changed). The zoom
    // record's place moves by `shift`, the scroll in zoom-1 units, not by its pixels divided back:
    // that lost a unit to the zoom's rounding at every scroll.
    void MoveWithParentScroll(const wxPoint& at, const wxPoint& shift);

    bool IsSelected() const { return selected_; }
    // The move or resize of the control's own mouse handlers. A control that replaces those
    // handlers (the diagram window) keeps its drag itself, and these go on saying idle for it.
    bool IsDragging() const { return drag_.held; }
    int GetActiveHandle() const { return drag_.handle; }
    bool IsRubberBandShown() const { return drag_.bandShown; }
    // The rubber band's rectangle in screen coordinates while it is shown.
    const wxRect& GetTrackRect() const { return trackRect_; }
    // The stock cursor chosen by the last set-cursor event of the control's own handler; -2
    // before the first.
    int GetLastCursorId() const { return lastCursorId_; }

    void ShowHandles(bool show);
    void DrawHandles(wxDC& dc);
    int HitTestHandle(int x, int y);
    // The rectangle (in screen coordinates) a drag from `press` to (x, y) with `handle` would give
    // the control; its own rectangle when the result would be too small or outside the parent.
    wxRect CalcTrackRect(const wxPoint& press, int x, int y, int handle, float aspectRatio);
    // Shows the rubber band at CalcTrackRect(press, x, y, handle, aspectRatio), or hides it.
    void DrawTrackRect(const wxPoint& press, int x, int y, int handle, float aspectRatio);
    void HideTrackBand();
    bool IsTrackBandShown() const { return trackBand_ != nullptr; }
    static int GetHandleXPos(int handle);
    static int GetHandleYPos(int handle);
    // A dotted black frame with a transparent inside; the diagram window draws its zoom box with it.
    static void DrawRubberBand(wxDC& dc, int x, int y, int w, int h);
    static void DrawRubberBand(wxDC& dc, const wxRect& r) { DrawRubberBand(dc, r.x, r.y, r.width, r.height); }

    // Queues wxEVT_RESIZEABLE_DESTROYED to the parent, then destroys the window.
    bool Destroy() override;

    wxResizeableControlCanvas* GetCanvas();

protected:
    void DoSetSize(int x, int y, int width, int height, int sizeFlags = wxSIZE_AUTO) override;

    void OnCut(wxCommandEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnSetCursor(wxSetCursorEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMove(wxMoveEvent& event);
    void OnChildSetFocus(wxCommandEvent& event);
    void OnChildKillFocus(wxCommandEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    // Queues a notification of `type` to the parent; nothing without a parent.
    void PostNotification(wxEventType type);

    // Selected: the grip handles are drawn and take the mouse. A control with focus handlers of
    // its own sets it there.
    bool selected_ = false;

private:
    void Init();
    void RefreshHandles();
    wxRect HandleRect(int handle) const;
    void ShowTrackBand(const wxRect& screenRect);

    // The control's own move or resize with the mouse, from the press on its body or a grip handle
    // to the release: all of it is changed by the mouse handlers above and nothing else.
    struct OwnDrag {
        // The left button went down on the control, which holds the mouse.
        bool held = false;
        wxPoint pressPoint;
        wxPoint lastPoint;
        // The grip handle dragged, or kBody for a move.
        int handle = kBody;
        // The drag went beyond kDragThreshold, and the rubber band shows where it would go.
        bool bandShown = false;
    };
    OwnDrag drag_;
    // The cursor the set-cursor handler chose last and its stock id.
    wxCursor cursor_;
    int lastCursorId_ = -2;
    ZoomRect zoomRect_;
    // The position and size the parent last heard of: the toolkit repeats size and move events
    // when it lays out, and only a real change is news (each notice marks the worksheet modified).
    wxPoint noticedPosition_;
    wxSize noticedSize_;
    wxRect trackRect_;
    std::unique_ptr<wxResizeableTrackBand> trackBand_;

    wxDECLARE_DYNAMIC_CLASS(wxResizeableControl);
    wxDECLARE_EVENT_TABLE();
};
