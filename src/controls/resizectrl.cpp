/*
 * Implements a window the user can select, drag and resize with the mouse or with Ctrl and the
 * arrow keys. A left press captures the mouse and records the press point and the handle under it.
 * Motion past a threshold shows a rubber band, four thin edge windows in the parent, over the
 * computed track rectangle. Release applies that rectangle with SetSize. Each size or position
 * change passes through DoSetSize and the size and move handlers. These keep a ZoomRect of logical
 * coordinates in step and post created, moved, resized and destroyed notices to the parent as
 * queued events.
 */
#include "resizectrl.h"

#include <algorithm>
#include <cmath>
#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include "core/saturate.h"
#include "parentctrl.h"

// The first four are posted by a resizeable control to its parent. The canvas answers them with
// the matching sibling events sent to the other children. The two focus events go from an inner
// text control to its parent control.
wxDEFINE_EVENT(wxEVT_RESIZEABLE_CREATED, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_RESIZEABLE_MOVED, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_RESIZEABLE_DESTROYED, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_RESIZEABLE_RESIZED, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_RESIZEABLE_SIBLING_CREATED, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_RESIZEABLE_SIBLING_MOVED, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_RESIZEABLE_SIBLING_DESTROYED, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_RESIZEABLE_SIBLING_RESIZED, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_RESIZEABLE_CHILD_SETFOCUS, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_RESIZEABLE_CHILD_KILLFOCUS, wxCommandEvent);

namespace rv {

namespace {

// Zooms of 0, below 0 or NaN would divide by zero or flip the control; they are ignored.
bool UsableZoom(float zoom) { return zoom > 0 && std::isfinite(zoom); }

// Scaled multiplies and Unscaled divides, each returning an int through SaturateToInt; per the
// comment below, Scaled truncates.
int Scaled(double value, float zoom) { return SaturateToInt(value * zoom); }
int Unscaled(int value, float zoom) { return SaturateToInt(value / static_cast<double>(zoom)); }

// The logical place that the zoom makes `pixels` of (Scaled truncates), the nearest to the exact
// quotient; at a zoom above 1 a pixel that no logical place gives takes the nearest one.
int UnscaledPlace(int pixels, float zoom)
{
    // Rounding the exact quotient first keeps neighbours of the right place among the candidates.
    // At zoom 0.75 and pixel 7, the nearest value 9 scales to 6, but 10 scales back to 7 and is
    // returned.
    const int nearest = SaturateToInt(std::round(pixels / static_cast<double>(zoom)));
    for (const int candidate : { nearest, nearest - 1, nearest + 1 }) {
        if (Scaled(candidate, zoom) == pixels)
            return candidate;
    }
    // At zooms above 1, some pixels are reached by no logical place; for example, zoom 2 and pixel
    // 31 give 16.
    return nearest;
}

// Truncates a size computed from a single-precision ratio; the ratio's rounding error (1.6f is a
// little above 1.6) must not cost the control a pixel.
int TruncateRatioSize(double value) { return SaturateToInt(value + std::abs(value) * 1e-6); }

// The cursor shown over each handle and over the body.
constexpr wxStockCursor kHandleCursors[] = { wxCURSOR_SIZENS, wxCURSOR_SIZENS, wxCURSOR_SIZEWE, wxCURSOR_SIZEWE,
    wxCURSOR_SIZENWSE, wxCURSOR_SIZENESW, wxCURSOR_SIZENESW, wxCURSOR_SIZENWSE, wxCURSOR_SIZING };

// Horizontal and vertical place of each handle: 0 left/top, 1 centre/middle, 2 right/bottom.
constexpr int kHandleX[] = { 1, 1, 0, 2, 0, 0, 2, 2 };
constexpr int kHandleY[] = { 0, 2, 1, 1, 0, 2, 0, 2 };

} // namespace

const wxWindow* CoveredChild(const wxWindow& parent, const wxRect& rect, const wxWindow* placed)
{
    // Returns the first shown, non-top-level child other than `placed` whose rectangle overlaps
    // `rect`, or null.
    for (const wxWindow* child : parent.GetChildren())
        if (child != placed && !child->IsTopLevel() && child->IsShown() && child->GetRect().Intersects(rect))
            return child;
    return nullptr;
}

int TopClearOfChildren(const wxWindow& parent, wxRect rect, const wxWindow* placed)
{
    for (const wxWindow* child = CoveredChild(parent, rect, placed); child != nullptr;
         child = CoveredChild(parent, rect, placed))
        rect.y = child->GetRect().GetBottom() + 1;
    return rect.y;
}

} // namespace rv

// ---------------------------------------------------------------------------------------------
// ZoomRect

ZoomRect::ZoomRect(const wxSize& size, const wxPoint& pos) { SetLogical(size, pos); }

void ZoomRect::SetLogical(const wxSize& size, const wxPoint& pos)
{
    // Stores the logical values as given, with no zoom applied; the pixel rectangle is left
    // unchanged.
    logicalWidth_ = size.x;
    logicalHeight_ = size.y;
    logicalX_ = pos.x;
    logicalY_ = pos.y;
}

void ZoomRect::SetPixelSize(int w, int h)
{
    // An unchanged size keeps the logical size, so sizes that truncated at the current zoom are
    // not rounded again.
    if (w == pixel_.width && h == pixel_.height) {
        return;
    }
    // With zoom 2 and width 201, the logical width becomes the int made of 100.5 by SaturateToInt.
    logicalWidth_ = rv::Unscaled(w, zoom_);
    logicalHeight_ = rv::Unscaled(h, zoom_);
    pixel_.width = w;
    pixel_.height = h;
}

void ZoomRect::SetPixelPosition(int x, int y)
{
    // Each coordinate is compared with its own: a move from (30, 80) to (30, 30) is a move, and
    // only of y.
    if (x != pixel_.x) {
        // UnscaledPlace is used instead of a plain division, so a position set in pixels maps back
        // to a logical place that ApplyZoom turns into the same pixel.
        logicalX_ = rv::UnscaledPlace(x, zoom_);
        pixel_.x = x;
    }
    if (y != pixel_.y) {
        logicalY_ = rv::UnscaledPlace(y, zoom_);
        pixel_.y = y;
    }
}

void ZoomRect::SetInitialZoom(float zoom)
{
    if (!rv::UsableZoom(zoom)) {
        return;
    }
    // Divides the stored logical values by the zoom; logical values entered as pixels at that zoom
    // become true logical values. The pixel rectangle is left as it is.
    zoom_ = zoom;
    logicalWidth_ = rv::Unscaled(logicalWidth_, zoom);
    logicalHeight_ = rv::Unscaled(logicalHeight_, zoom);
    logicalX_ = rv::Unscaled(logicalX_, zoom);
    logicalY_ = rv::Unscaled(logicalY_, zoom);
}

void ZoomRect::ApplyZoom(wxWindow* window, float zoom, int originX, int originY, int scrollX, int scrollY)
{
    if (!rv::UsableZoom(zoom)) {
        return;
    }
    // Pixel place = (logical + origin - scroll) x zoom. For example, logical x 100, origin 0,
    // scroll 20 and zoom 1.5 give 120.
    pixel_ = wxRect(rv::Scaled(double(logicalX_) + originX - scrollX, zoom),
        rv::Scaled(double(logicalY_) + originY - scrollY, zoom), rv::Scaled(logicalWidth_, zoom),
        rv::Scaled(logicalHeight_, zoom));
    // pixel_ and zoom_ are set before the window moves. When `window` records into this same
    // rectangle, as wxResizeableControl::DoSetSize does, its updates see unchanged values and keep
    // the logical ones.
    zoom_ = zoom;
    if (window) {
        // A control scrolled to exactly -1 must go there, not stay where it was.
        window->SetSize(pixel_, wxSIZE_AUTO | wxSIZE_ALLOW_MINUS_ONE);
    }
}

// ---------------------------------------------------------------------------------------------
// The rubber band: four windows of one pixel's thickness along the edges of the tracking
// rectangle, children of the control's parent and raised above the other children. Each paints
// a dotted line; moving them repaints them, so nothing has to be erased by hand.

namespace rv {
namespace {

class TrackEdge : public wxWindow {
public:
    // Each edge is a child of the control's parent, so the band can reach beyond the control's own
    // area.
    explicit TrackEdge(wxWindow* parent) : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(1, 1), wxBORDER_NONE)
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &TrackEdge::OnPaint, this);
        // The band must never take the mouse or the focus from the control being dragged.
        Disable();
    }
    // Together with Disable above, keeps the keyboard on the control being dragged.
    bool AcceptsFocus() const override { return false; }

private:
    void OnPaint(wxPaintEvent&)
    {
        // Buffered, with the whole edge cleared to white first, so the dots lie on a fixed
        // background whatever is beneath.
        wxAutoBufferedPaintDC dc(this);
        const wxSize size = GetClientSize();
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        wxResizeableControl::DrawRubberBand(dc, 0, 0, size.x, size.y);
    }
};

} // namespace
} // namespace rv

class wxResizeableTrackBand {
public:
    explicit wxResizeableTrackBand(wxWindow* parent)
    {
        // The edges are created once per band and then only moved and resized by Show.
        for (wxWindow*& edge : edges_) {
            edge = new rv::TrackEdge(parent);
        }
    }
    ~wxResizeableTrackBand()
    {
        for (wxWindow* edge : edges_) {
            // Destroy is used rather than delete, so the toolkit removes each window at a point
            // where it is safe.
            edge->Destroy();
        }
    }
    wxResizeableTrackBand(const wxResizeableTrackBand&) = delete;
    wxResizeableTrackBand& operator=(const wxResizeableTrackBand&) = delete;

    // `r` in the parent's client coordinates.
    void Show(const wxRect& r)
    {
        // The four sides: top, bottom (at GetBottom, the last row), left, and right (at GetRight,
        // the last column).
        const wxRect sides[] = { wxRect(r.x, r.y, r.width, 1), wxRect(r.x, r.GetBottom(), r.width, 1),
            wxRect(r.x, r.y, 1, r.height), wxRect(r.GetRight(), r.y, 1, r.height) };
        for (std::size_t i = 0; i < edges_.size(); ++i) {
            edges_[i]->SetSize(sides[i]);
            edges_[i]->Show();
            // Raised each time, so controls that were raised in the meantime do not hide the band.
            edges_[i]->Raise();
        }
    }

private:
    std::array<wxWindow*, 4> edges_ {};
};

// ---------------------------------------------------------------------------------------------
// wxResizeableControl

wxIMPLEMENT_DYNAMIC_CLASS(wxResizeableControl, wxWindow);

wxBEGIN_EVENT_TABLE(wxResizeableControl, wxWindow)
    EVT_MENU(wxID_CUT, wxResizeableControl::OnCut)
    EVT_SET_FOCUS(wxResizeableControl::OnSetFocus)
    EVT_KILL_FOCUS(wxResizeableControl::OnKillFocus)
    EVT_MOTION(wxResizeableControl::OnMotion)
    EVT_SET_CURSOR(wxResizeableControl::OnSetCursor)
    EVT_LEFT_UP(wxResizeableControl::OnLeftUp)
    EVT_LEFT_DOWN(wxResizeableControl::OnLeftDown)
    EVT_KEY_DOWN(wxResizeableControl::OnKeyDown)
    EVT_SIZE(wxResizeableControl::OnSize)
    EVT_MOVE(wxResizeableControl::OnMove)
    EVT_COMMAND(wxID_ANY, wxEVT_RESIZEABLE_CHILD_SETFOCUS, wxResizeableControl::OnChildSetFocus)
    EVT_COMMAND(wxID_ANY, wxEVT_RESIZEABLE_CHILD_KILLFOCUS, wxResizeableControl::OnChildKillFocus)
    EVT_PAINT(wxResizeableControl::OnPaint)
    EVT_MOUSE_CAPTURE_LOST(wxResizeableControl::OnCaptureLost)
wxEND_EVENT_TABLE()

wxResizeableControl::wxResizeableControl() { Init(); }

wxResizeableControl::wxResizeableControl(
    wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style, const wxString& name)
{
    // Init runs before Create, so the background style is set before the native window exists.
    Init();
    Create(parent, id, pos, size, style, name);
}

void wxResizeableControl::Init()
{
    // The paint handler covers every pixel through a buffer; GTK need not clear first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

void wxResizeableControl::Create(
    wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style, const wxString& name)
{
    // The logical rectangle starts from the requested values. The next line replaces the pixel
    // rectangle with the window's real one, which can differ when defaults were given.
    zoomRect_.SetLogical(size, pos);
    // No stock cursor id is -2, so the first OnSetCursor builds its cursor.
    lastCursorId_ = -2;
    drag_.held = false;
    drag_.handle = kBody;
    selected_ = false;
    wxWindow::Create(parent, id, pos, size, style, name);
    zoomRect_.SetPixelRect(wxRect(GetPosition(), GetSize()));
    // Starting from the created position and size, the first move or size event that repeats them
    // posts no notice.
    noticedPosition_ = GetPosition();
    noticedSize_ = GetSize();
    // Queued to the parent, so it is processed after construction has returned.
    PostNotification(wxEVT_RESIZEABLE_CREATED);
}

wxResizeableControl::~wxResizeableControl()
{
    // A control destroyed during a drag gives the mouse back; otherwise the capture would point at
    // a dead window.
    if (HasCapture()) {
        ReleaseMouse();
    }
}

void wxResizeableControl::PostNotification(wxEventType type)
{
    if (wxWindow* parent = GetParent()) {
        wxCommandEvent event(type, GetId());
        // Queued and carrying only the id, so a destroyed notice can still be processed after the
        // window is gone.
        parent->GetEventHandler()->AddPendingEvent(event);
    }
}

void wxResizeableControl::DrawContents(wxDC&, bool, const wxSize&) { }

wxSize wxResizeableControl::GetOriginalSize() { return wxSize(-1, -1); }

float wxResizeableControl::GetAspectRatio() { return 0.0f; }

bool wxResizeableControl::Destroy()
{
    // The notice is queued before the window is destroyed.
    PostNotification(wxEVT_RESIZEABLE_DESTROYED);
    return wxWindow::Destroy();
}

wxResizeableControlCanvas* wxResizeableControl::GetCanvas()
{
    // Null when the parent is not a canvas.
    return dynamic_cast<wxResizeableControlCanvas*>(GetParent());
}

void wxResizeableControl::DoSetSize(int x, int y, int width, int height, int sizeFlags)
{
    // -1 means "keep the current value" unless the caller allows it as a coordinate; the zoom
    // record must see the value the window really gets, not -1.
    const bool minusOneIsValue = (sizeFlags & wxSIZE_ALLOW_MINUS_ONE) != 0;
    const wxRect current(GetPosition(), GetSize());
    // Example: SetSize(-1, 50, -1, -1) without wxSIZE_ALLOW_MINUS_ONE records x as the current x
    // and y as 50, and leaves the recorded size alone.
    if (x != wxDefaultCoord || y != wxDefaultCoord || minusOneIsValue) {
        zoomRect_.SetPixelPosition(x == wxDefaultCoord && !minusOneIsValue ? current.x : x,
            y == wxDefaultCoord && !minusOneIsValue ? current.y : y);
    }
    if (width != wxDefaultCoord || height != wxDefaultCoord) {
        zoomRect_.SetPixelSize(
            width == wxDefaultCoord ? current.width : width, height == wxDefaultCoord ? current.height : height);
    }
    // The zoom record is updated before the window changes. The move and size events this call
    // raises then find the same pixel values and keep the logical ones.
    wxWindow::DoSetSize(x, y, width, height, sizeFlags);
    // GTK sends no move events to child windows; the move handler (and its notification) must
    // still see every change of position.
    if (GetPosition() != current.GetTopLeft()) {
        wxMoveEvent moved(GetPosition(), GetId());
        moved.SetEventObject(this);
        HandleWindowEvent(moved);
    }
}

int wxResizeableControl::GetHandleXPos(int handle)
{
    // Out-of-range handles, including the body, give -1.
    return handle >= 0 && handle < kHandleCount ? rv::kHandleX[handle] : -1;
}

int wxResizeableControl::GetHandleYPos(int handle)
{
    return handle >= 0 && handle < kHandleCount ? rv::kHandleY[handle] : -1;
}

wxRect wxResizeableControl::HandleRect(int handle) const
{
    const wxSize size = GetClientSize();
    const int xs[] = { kHandleHalf, size.x / 2, size.x - kHandleHalf };
    const int ys[] = { kHandleHalf, size.y / 2, size.y - kHandleHalf };
    // Out-of-range handles, including the body, are clamped to a real handle, so the array index
    // stays valid.
    const int i = std::clamp(handle, 0, kHandleCount - 1);
    const int x = xs[rv::kHandleX[i]];
    const int y = ys[rv::kHandleY[i]];
    return wxRect(x - kHandleHalf, y - kHandleHalf, 2 * kHandleHalf, 2 * kHandleHalf);
}

void wxResizeableControl::DrawHandles(wxDC& dc)
{
    // Without XOR the squares are drawn as the inverse of a window background would look.
    const wxBrush previous = dc.GetBrush();
    // Squares in the window text colour with a window-coloured outline; the previous brush is
    // restored afterwards.
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT)));
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW), 1));
    for (int i = 0; i < kHandleCount; ++i) {
        dc.DrawRectangle(HandleRect(i));
    }
    dc.SetPen(wxNullPen);
    dc.SetBrush(previous);
}

void wxResizeableControl::RefreshHandles()
{
    for (int i = 0; i < kHandleCount; ++i) {
        wxRect r = HandleRect(i);
        // Inflated by 1 to include the outline pen's pixels. The repaint happens later, in the
        // paint handler.
        RefreshRect(r.Inflate(1), false);
    }
}

void wxResizeableControl::ShowHandles(bool show)
{
    // Calls with the current state do nothing: no raise and no repaint.
    if (show == selected_) {
        return;
    }
    selected_ = show;
    if (show) {
        // A selected control comes to the front, so its handles are not covered by siblings.
        Raise();
    }
    RefreshHandles();
}

int wxResizeableControl::HitTestHandle(int x, int y)
{
    const wxSize size = GetClientSize();
    for (int i = 0; i < kHandleCount; ++i) {
        // Handle centres sit 6 pixels in from each edge, or halfway. For a width of 100, the x
        // centres are 6, 50 and 95, and a hit on the left takes x from 1 to 12.
        const int cx = GetHandleXPos(i) * (size.x - 11) / 2 + 6;
        const int cy = GetHandleYPos(i) * (size.y - 11) / 2 + 6;
        // The first matching handle wins, so in a very small control the edge handles take
        // precedence over the corners.
        if (cx - 5 <= x && x <= cx + 6 && cy - 5 <= y && y <= cy + 6) {
            return i;
        }
    }
    return kBody;
}

wxRect wxResizeableControl::CalcTrackRect(const wxPoint& press, int x, int y, int handle, float aspectRatio)
{
    // Works in screen coordinates, so the result can be placed in the parent directly. Only the
    // deltas from the press are used, which makes the control's own coordinates suffice for the
    // mouse points.
    const wxRect start(ClientToScreen(wxPoint(0, 0)), GetClientSize());
    wxRect r = start;
    const int dx = x - press.x;
    const int dy = y - press.y;
    // The handle numbers follow the tables above: 0 top, 1 bottom, 2 left, 3 right, 4 top-left, 5
    // bottom-left, 6 top-right, 7 bottom-right. Any other value moves the whole rectangle.
    switch (handle) {
    case 0:
        r.y += dy;
        r.height -= dy;
        break;
    case 1:
        r.height += dy;
        break;
    case 2:
        r.x += dx;
        r.width -= dx;
        break;
    case 3:
        r.width += dx;
        break;
    case 4:
        r.x += dx;
        r.y += dy;
        r.width -= dx;
        r.height -= dy;
        break;
    case 5:
        r.x += dx;
        r.width -= dx;
        r.height += dy;
        break;
    case 6:
        r.width += dx;
        r.y += dy;
        r.height -= dy;
        break;
    case 7:
        r.width += dx;
        r.height += dy;
        break;
    default:
        r.x += dx;
        r.y += dy;
        break;
    }
    // Only corner handles keep a non-zero aspect ratio. The rectangle grows on the side that falls
    // short and never shrinks.
    if (handle >= 4 && handle <= 7 && aspectRatio != 0.0f) {
        const int right = r.GetRight();
        const int bottom = r.GetBottom();
        if (static_cast<double>(aspectRatio) * r.height > r.width) {
            // For example, ratio 1.6 and 100 x 100 give a width of 160. Handles 4 and 5 drag the
            // left edge, so the right edge is kept.
            r.width = rv::TruncateRatioSize(static_cast<double>(aspectRatio) * r.height);
            if (handle == 4 || handle == 5) {
                r.x = right - r.width + 1;
            }
        } else {
            // For example, width 160 at ratio 1.6f is about 99.9999976 before the correction,
            // which then gives 100 instead of 99. Handles 4 and 6 drag the top edge, so the bottom
            // edge is kept.
            r.height = rv::TruncateRatioSize(r.width / static_cast<double>(aspectRatio));
            if (handle == 4 || handle == 6) {
                r.y = bottom - r.height + 1;
            }
        }
    }
    wxWindow* parent = GetParent();
    if (!parent) {
        return start;
    }
    wxRect inner(parent->ClientToScreen(wxPoint(0, 0)), parent->GetClientSize());
    // The rectangle must overlap the parent's client area shrunk by kParentMargin on every side.
    inner.Inflate(-kParentMargin, -kParentMargin);
    const bool overlaps
        = r.x <= inner.GetRight() && inner.x <= r.GetRight() && r.y <= inner.GetBottom() && inner.y <= r.GetBottom();
    // A rectangle that falls outside that area or is smaller than kMinTrackSize either way is
    // refused as a whole. The unchanged start rectangle is returned, and OnLeftUp then sets the
    // size the control already has.
    if (overlaps && r.width >= kMinTrackSize && r.height >= kMinTrackSize) {
        return r;
    }
    return start;
}

void wxResizeableControl::ShowTrackBand(const wxRect& screenRect)
{
    // Recorded even without a parent, though nothing is drawn then.
    trackRect_ = screenRect;
    wxWindow* parent = GetParent();
    if (!parent) {
        return;
    }
    if (!trackBand_) {
        // Created on first use during a drag and destroyed by HideTrackBand.
        trackBand_ = std::make_unique<wxResizeableTrackBand>(parent);
    }
    trackBand_->Show(wxRect(parent->ScreenToClient(screenRect.GetTopLeft()), screenRect.GetSize()));
}

void wxResizeableControl::HideTrackBand() { trackBand_.reset(); }

void wxResizeableControl::DrawTrackRect(const wxPoint& press, int x, int y, int handle, float aspectRatio)
{
    ShowTrackBand(CalcTrackRect(press, x, y, handle, aspectRatio));
}

void wxResizeableControl::DrawRubberBand(wxDC& dc, int x, int y, int w, int h)
{
    const wxBrush previous = dc.GetBrush();
    // A black dotted outline with no fill. The edge windows use it at their own 1-pixel size, so
    // each one shows a dotted line.
    dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_DOT));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(x, y, w, h);
    dc.SetBrush(previous);
    dc.SetPen(wxNullPen);
}

// Cut here only destroys the control; the picture controls copy first and then skip on to this
// handler.
void wxResizeableControl::OnCut(wxCommandEvent&) { Destroy(); }

void wxResizeableControl::OnSetFocus(wxFocusEvent&) { ShowHandles(true); }

void wxResizeableControl::OnKillFocus(wxFocusEvent&) { ShowHandles(false); }

// The inner text control's focus shows or hides this control's handles, as its own focus does.
void wxResizeableControl::OnChildSetFocus(wxCommandEvent&) { ShowHandles(true); }

void wxResizeableControl::OnChildKillFocus(wxCommandEvent&) { ShowHandles(false); }

void wxResizeableControl::OnMotion(wxMouseEvent& event)
{
    const wxPoint pos = event.GetPosition();
    // Repeated events at the same point are ignored, which avoids redrawing the band.
    if (pos == drag_.lastPoint) {
        return;
    }
    if (drag_.held) {
        const wxPoint& press = drag_.pressPoint;
        if (!drag_.bandShown
            && (std::abs(pos.x - press.x) > kDragThreshold || std::abs(pos.y - press.y) > kDragThreshold)) {
            drag_.bandShown = true;
        }
        if (drag_.bandShown) {
            DrawTrackRect(press, pos.x, pos.y, drag_.handle, GetAspectRatio());
        }
    }
    drag_.lastPoint = pos;
}

void wxResizeableControl::OnSetCursor(wxSetCursorEvent& event)
{
    // Handles get their resize cursors only while the control is selected; otherwise every point
    // counts as the body.
    const int handle = selected_ ? HitTestHandle(event.GetX(), event.GetY()) : kBody;
    const int id = rv::kHandleCursors[handle];
    // The cursor object is rebuilt only when the wanted stock id changes.
    if (id != lastCursorId_) {
        cursor_ = wxCursor(static_cast<wxStockCursor>(id));
        lastCursorId_ = id;
    }
    // Only where this control itself lies under the point. Over an inner child, such as the parent
    // control's text window, that child's cursor stays.
    if (wxFindWindowAtPoint(ClientToScreen(wxPoint(event.GetX(), event.GetY()))) == this) {
        event.SetCursor(cursor_);
    }
}

void wxResizeableControl::OnLeftDown(wxMouseEvent& event)
{
    drag_.pressPoint = drag_.lastPoint = event.GetPosition();
    if (selected_) {
        // A control that is already selected can be resized from a handle or moved from the body.
        drag_.handle = HitTestHandle(drag_.pressPoint.x, drag_.pressPoint.y);
    } else {
        // The first click selects and may move, but never resizes.
        SetFocus();
        ShowHandles(true);
        drag_.handle = kBody;
    }
    if (!HasCapture()) {
        // Capture keeps motion and release arriving here even when the mouse leaves the control.
        CaptureMouse();
    }
    drag_.held = true;
    // The band stays hidden until the threshold in OnMotion is passed.
    drag_.bandShown = false;
}

void wxResizeableControl::OnLeftUp(wxMouseEvent& event)
{
    if (drag_.held) {
        if (HasCapture()) {
            ReleaseMouse();
        }
        drag_.held = false;
        if (drag_.bandShown) {
            HideTrackBand();
            drag_.bandShown = false;
            const wxPoint pos = event.GetPosition();
            // The final rectangle is computed again from the release point, not taken from the
            // last motion event.
            const wxRect r = CalcTrackRect(drag_.pressPoint, pos.x, pos.y, drag_.handle, GetAspectRatio());
            const wxPoint topLeft = GetParent() ? GetParent()->ScreenToClient(r.GetTopLeft()) : r.GetTopLeft();
            // wxSIZE_ALLOW_MINUS_ONE lets a control dropped at -1 go there instead of keeping its
            // old coordinate.
            SetSize(topLeft.x, topLeft.y, r.width, r.height, wxSIZE_AUTO | wxSIZE_ALLOW_MINUS_ONE);
            Refresh(true);
        }
    }
    drag_.handle = kBody;
}

void wxResizeableControl::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // Another window took the mouse: the drag ends where it is, changing nothing.
    drag_.held = false;
    drag_.bandShown = false;
    HideTrackBand();
    drag_.handle = kBody;
}

void wxResizeableControl::OnKeyDown(wxKeyEvent& event)
{
    // Alt combinations are left to menus and accelerators.
    if (event.AltDown()) {
        event.Skip();
        return;
    }
    int dx = 0, dy = 0;
    switch (event.GetKeyCode()) {
    case WXK_LEFT:
        dx = -1;
        break;
    case WXK_RIGHT:
        dx = 1;
        break;
    case WXK_UP:
        dy = -1;
        break;
    case WXK_DOWN:
        dy = 1;
        break;
    default:
        event.Skip();
        return;
    }
    // An arrow without Ctrl is neither acted on nor skipped, so it goes no further.
    if (!event.ControlDown()) {
        return;
    }
    const wxPoint pos = GetPosition();
    if (event.ShiftDown()) {
        const wxSize size = GetSize();
        // Ctrl+Shift changes the size by one pixel at a fixed position; plain Ctrl moves the
        // control by one pixel.
        SetSize(pos.x, pos.y, size.x + dx, size.y + dy, wxSIZE_AUTO | wxSIZE_ALLOW_MINUS_ONE);
    } else {
        Move(pos.x + dx, pos.y + dy, wxSIZE_USE_EXISTING | wxSIZE_ALLOW_MINUS_ONE);
    }
}

void wxResizeableControl::OnSize(wxSizeEvent& event)
{
    // A notice is posted only for a real change; the size record is updated in any case, and does
    // nothing when unchanged.
    if (event.GetSize() != noticedSize_) {
        noticedSize_ = event.GetSize();
        PostNotification(wxEVT_RESIZEABLE_RESIZED);
    }
    zoomRect_.SetPixelSize(event.GetSize().x, event.GetSize().y);
}

void wxResizeableControl::MoveWithParentScroll(const wxPoint& at, const wxPoint& shift)
{
    // The logical position is read before the move, because Move passes through DoSetSize and
    // would derive it afresh from pixels.
    const wxPoint logical = zoomRect_.GetLogicalPosition();
    // Setting the noticed position first means the move event raised by Move posts no moved
    // notice.
    noticedPosition_ = at;
    Move(at.x, at.y, wxSIZE_ALLOW_MINUS_ONE);
    // The logical position is shifted by `shift` instead of recomputed from the new pixel place,
    // so rounding at the zoom does not move it.
    zoomRect_.SetLogical(zoomRect_.GetLogicalSize(), logical + shift);
}

void wxResizeableControl::OnMove(wxMoveEvent& event)
{
    if (event.GetPosition() != noticedPosition_) {
        noticedPosition_ = event.GetPosition();
        PostNotification(wxEVT_RESIZEABLE_MOVED);
    }
    // Updates the record on every move event, including ones raised by DoSetSize; there the values
    // match and nothing changes.
    zoomRect_.SetPixelPosition(event.GetPosition().x, event.GetPosition().y);
}

void wxResizeableControl::OnPaint(wxPaintEvent&)
{
    // The background is cleared, the contents drawn and the handles drawn over them, all in one
    // buffer, which matches the wxBG_STYLE_PAINT set in Init.
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    // DrawContents is told the client size, so subclasses scale their picture to it.
    DrawContents(dc, false, GetClientSize());
    if (selected_) {
        DrawHandles(dc);
    }
}
