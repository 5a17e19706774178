/*
 * A worksheet editor window over the line model in model: edits go through the model, and
 * ApplyModelChanges takes the changed range, lays those lines out, moves the child controls when
 * heights changed, sets the scroll bars, repaints and scrolls to the caret. Line heights are
 * counted in half-lines; LineTops keeps their running sums, summed again only from the first
 * changed line, and GetLineY turns them into pixels for scrolling, children and the caret. The
 * view is topLine, with scrollY derived from it, and scrollX in pixels. With layout on demand,
 * lines wait unlaid until shown or asked for. Focused, a wxCaret marks the caret; unfocused with
 * an empty selection, a grey box does.
 */
#include "editor/edit.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <wx/caret.h>
#include <wx/dcbuffer.h>
#include <wx/progdlg.h>
#include <wx/settings.h>
#include <wx/xrc/xmlres.h>

#include "controls/macrorecorder.h"
#include "controls/resizectrl.h"
#include "core/saturate.h"
#include "editor/edithost.h"
#include "editor/editmacro.h"
#include "editor/formulalayout.h"
#include "editor/toolwindow.h"
#include "res/xrcnames.h"

wxIMPLEMENT_DYNAMIC_CLASS(TRVEdit, TRVTextCalc);

// Every window scroll event goes to OnScrollWin, which ScrollVertically and ScrollHorizontally
// also reach with events they make; the resizeable children's creation, moves, resizes and removal
// share one handler.
wxBEGIN_EVENT_TABLE(TRVEdit, TRVTextCalc)
    EVT_PAINT(TRVEdit::OnPaint)
    EVT_SIZE(TRVEdit::OnSize)
    EVT_SET_FOCUS(TRVEdit::OnSetFocus)
    EVT_KILL_FOCUS(TRVEdit::OnKillFocus)
    EVT_CHILD_FOCUS(TRVEdit::OnChildFocus)
    EVT_MENU(wxID_UNDO, TRVEdit::OnUndo)
    EVT_MENU(wxID_REDO, TRVEdit::OnRedo)
    EVT_UPDATE_UI(wxID_UNDO, TRVEdit::OnUpdateUndo)
    EVT_UPDATE_UI(wxID_REDO, TRVEdit::OnUpdateRedo)
    EVT_CHAR(TRVEdit::OnChar)
    EVT_MENU(XRCID(rv::icm::kSetModified), TRVEdit::OnSetModified)
    EVT_LEFT_DOWN(TRVEdit::OnLeftDown)
    EVT_LEFT_UP(TRVEdit::OnLeftUp)
    EVT_LEFT_DCLICK(TRVEdit::OnLeftDClick)
    EVT_MOTION(TRVEdit::OnMotion)
    EVT_LEAVE_WINDOW(TRVEdit::OnLeaveWindow)
    EVT_MOUSEWHEEL(TRVEdit::OnMouseWheel)
    EVT_MOUSE_CAPTURE_LOST(TRVEdit::OnCaptureLost)
    EVT_KEY_DOWN(TRVEdit::OnKeyDown)
    EVT_MENU(wxID_COPY, TRVEdit::OnCopy)
    EVT_MENU(wxID_CUT, TRVEdit::OnCut)
    EVT_MENU(wxID_SELECTALL, TRVEdit::OnSelectAll)
    EVT_MENU(XRCID(rv::xrc::CMD_COPYBRACKETS), TRVEdit::OnCopyBrackets)
    EVT_MENU(XRCID(rv::xrc::CMD_EXTENDSEL), TRVEdit::OnExtendSelection)
    EVT_MENU(XRCID(rv::xrc::CMD_EDITDELETE), TRVEdit::OnEditDelete)
    EVT_MENU(XRCID(rv::xrc::CMD_EDITBACKSPACE), TRVEdit::OnEditBackspace)
    EVT_MENU(XRCID(rv::xrc::CMD_EDITRETURN), TRVEdit::OnEditReturn)
    EVT_MENU(XRCID(rv::xrc::CMD_EDITINSERT), TRVEdit::OnEditInsert)
    EVT_MENU(XRCID(rv::xrc::CMD_SETEDITSELECTION), TRVEdit::OnSetEditSelection)
    EVT_UPDATE_UI(wxID_COPY, TRVEdit::OnUpdateEditCopy)
    EVT_MENU(wxID_FIND, TRVEdit::OnFind)
    EVT_MENU(XRCID(rv::xrc::CMD_EDITREPLACE), TRVEdit::OnReplace)
    EVT_UPDATE_UI(wxID_FIND, TRVEdit::OnUpdateFind)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_EDITREPLACE), TRVEdit::OnUpdateFind)
    EVT_FIND(wxID_ANY, TRVEdit::OnFindDialogFind)
    EVT_FIND_NEXT(wxID_ANY, TRVEdit::OnFindDialogFind)
    EVT_FIND_REPLACE(wxID_ANY, TRVEdit::OnFindDialogReplace)
    EVT_FIND_REPLACE_ALL(wxID_ANY, TRVEdit::OnFindDialogReplaceAll)
    EVT_FIND_CLOSE(wxID_ANY, TRVEdit::OnFindDialogClose)
    EVT_UPDATE_UI(wxID_CUT, TRVEdit::OnUpdateEditCopy)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_COPYBRACKETS), TRVEdit::OnUpdateEditCopy)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_SPREADCOPY), TRVEdit::OnUpdateSpreadCopy)
    EVT_MENU(XRCID(rv::xrc::CMD_SPREADCOPY), TRVEdit::OnSpreadCopy)
    EVT_RIGHT_UP(TRVEdit::OnContextMenu)
    EVT_SET_CURSOR(TRVEdit::OnSetCursor)
    EVT_SCROLLWIN(TRVEdit::OnScrollWin)
    EVT_COMMAND(wxID_ANY, wxEVT_RESIZEABLE_CREATED, TRVEdit::OnChildControlEvent)
    EVT_COMMAND(wxID_ANY, wxEVT_RESIZEABLE_MOVED, TRVEdit::OnChildControlEvent)
    EVT_COMMAND(wxID_ANY, wxEVT_RESIZEABLE_RESIZED, TRVEdit::OnChildControlEvent)
    EVT_COMMAND(wxID_ANY, wxEVT_RESIZEABLE_DESTROYED, TRVEdit::OnChildControlEvent)
    EVT_MENU(XRCID(rv::xrc::CMD_RESIZEWINDOW), TRVEdit::OnResizeWindow)
    EVT_MENU(XRCID(rv::icm::kDelEdit), TRVEdit::OnDeleteEdit)
    EVT_MENU(XRCID(rv::xrc::CMD_FRACTIONVIEW), TRVEdit::OnFractionView)
    EVT_MENU(XRCID(rv::xrc::CMD_HIDEDIAGS), TRVEdit::OnHideDiags)
    EVT_MENU(XRCID(rv::xrc::CMD_MARKLABELS), TRVEdit::OnMarkLabels)
    EVT_MENU(XRCID(rv::xrc::CMD_SHOWALLBRACKETS), TRVEdit::OnShowAllBrackets)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_FRACTIONVIEW), TRVEdit::OnUpdateViewOption)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_HIDEDIAGS), TRVEdit::OnUpdateViewOption)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_MARKLABELS), TRVEdit::OnUpdateViewOption)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_SHOWALLBRACKETS), TRVEdit::OnUpdateViewOption)
    EVT_MENU(XRCID(rv::xrc::CMD_FONTBOLD), TRVEdit::OnFontBold)
    EVT_MENU(XRCID(rv::xrc::CMD_FONTITALIC), TRVEdit::OnFontItalic)
    EVT_MENU(XRCID(rv::xrc::CMD_FONTUNDERLINE), TRVEdit::OnFontUnderline)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_COMMENTFONT), TRVEdit::OnUpdateTextFormat)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_FONTBOLD), TRVEdit::OnUpdateTextFormat)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_FONTITALIC), TRVEdit::OnUpdateTextFormat)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_FONTUNDERLINE), TRVEdit::OnUpdateTextFormat)
    EVT_UPDATE_UI(XRCID(rv::xrc::ICM_FONTHEIGHT), TRVEdit::OnUpdateTextFormat)
    EVT_MENU(XRCID(rv::xrc::ICM_FONTHEIGHT), TRVEdit::OnFontHeightDialog)
    EVT_MENU(XRCID(rv::xrc::CMD_FONTHEIGHT), TRVEdit::OnFontHeight)
wxEND_EVENT_TABLE()

using namespace rv;

TRVEdit::TRVEdit() = default;

TRVEdit::TRVEdit(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style,
    const wxString& name, const ZahlFormatObj& format, int mode)
    : TRVTextCalc(parent, id, position, size, style, name),
      parser(format)
{
    Init(format, mode);
}

// The number format is not used here: the parser already took it in the constructor.
void TRVEdit::Init(const ZahlFormatObj&, int mode)
{
    editMode = mode;
    model.selection.SetOwner(this);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetDropTarget(new RVTextDropTarget(this));
    // The right-pointing arrow of the left margin is the toolkit's own.
    marginCursor = wxCursor(wxCURSOR_POINT_RIGHT);
    textCursor = wxCursor(wxCURSOR_IBEAM);
    // The model is emptied before SetFont, which lays out every line of it through SetZoom.
    model.Clear();
    // SetFont clears constructing after its first run; until then neither it nor SetZoom moves
    // children or scrolls to the caret.
    SetFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_ROMAN).FaceName(wxT("Times New Roman"))));
    SetScrollbar(wxVERTICAL, 0, 0, 2 * halfLine);
    SetScrollbar(wxHORIZONTAL, 0, 0, GetClientSize().x);
    model.lastFormatAttr = kAttrPlain;
    pageSetup = EditPageSetup();
}

TRVEdit::~TRVEdit()
{
    // The value tip belongs to the top window. The find dialog is the program's, not this editor's:
    // it asks for the editor in front at each press, and this one is out of its reach from now on.
    valueTip_.Cancel();
    // caretShown_ names the editor that took the focus last; it is let go so that it does not name
    // this editor after its destruction.
    if (caretShown_ == this)
        caretShown_ = nullptr;
}

std::vector<wxResizeableControl*> TRVEdit::ResizeableChildren()
{
    // Only children that are wxResizeableControl move and zoom with the text; other children are
    // left out.
    std::vector<wxResizeableControl*> children;
    for (wxWindow* child : GetChildren())
        if (auto* control = dynamic_cast<wxResizeableControl*>(child))
            children.push_back(control);
    return children;
}

int TRVEdit::LineHeight(int i)
{
    BruchType* line = LaidOutLine(i);
    // Pixels: the line's height in half-lines times halfLine, e.g. 3 half-lines of 8 pixels make
    // 24; a line that does not exist counts as two half-lines.
    return (line == nullptr ? 2 : line->GetHeight()) * halfLine;
}

int TRVEdit::LineUnderPoint(const wxPoint& point)
{
    LayOutShownLines();
    const wxSize client = GetClientSize();
    // The point is clamped into the window, so a point above it finds the top line.
    const int y = std::clamp(point.y, 0, std::max(client.y - 1, 0));
    const int last = model.GetLastLine();
    int line = std::min(topLine, last);
    int top = 0;
    // Walking down from topLine by pixel heights: with lines of 24 and 16 pixels shown, y 30 falls
    // in the second.
    while (top + LineHeight(line) <= y) {
        // The space below the last line shows no line's value.
        if (line == last)
            return 0;
        top += LineHeight(line);
        ++line;
    }
    return line;
}

void TRVEdit::OnLeaveWindow(wxMouseEvent& event)
{
    valueTip_.Cancel();
    event.Skip();
}

bool TRVEdit::SetFont(const wxFont& font)
{
    // SetZoom lays every line out again in the new font; the children then follow any change of
    // scrollX and of the top line's place, which MoveChildrenByScroll recomputes.
    const bool changed = TRVTextCalc::SetFont(font);
    const int oldScrollX = scrollX;
    SetZoom(zoom);
    if (!constructing)
        MoveChildrenByScroll(oldScrollX);
    constructing = false;
    if (HasFocus())
        if (wxCaret* caret = GetCaret()) {
            // The caret is 2 pixels wide in insert mode and marginWidth wide otherwise.
            caret->SetSize(insertMode ? 2 : marginWidth, CaretHeight(halfLine));
            caret->Move(caretX, caretY);
        }
    return changed;
}

void TRVEdit::SetZoom(float newZoom)
{
    const float oldRatio = zoomRatio;
    const int oldScrollX = scrollX;
    const int oldScrollY = scrollY;
    ApplyZoom(newZoom);
    // The horizontal scroll keeps its place in the text: scrollX 300 at ratio 1 becomes 450 at
    // 1.5. With no ratio before, scrollX is kept as it is.
    if (oldRatio > 0)
        scrollX = SaturateToInt(std::round(static_cast<double>(scrollX) * zoomRatio / oldRatio));
    // A page is the number of whole lines of two half-lines that fit in the window, at least one.
    linesPerPage = std::max(1, GetClientSize().y / (2 * halfLine));
    LayoutLines(1, model.GetLastLine(), false);
    if (zoomRatio != oldRatio) {
        // scrollY follows the top line's new place before the children are scaled about the old
        // and new origins.
        scrollY = GetLineY(topLine, halfLine);
        RescaleChildren(oldScrollX, oldScrollY, oldRatio);
    }
    // Modes 1 and 2 (the edit dialog and the equations window) lay out without a name part and
    // must survive the font set at construction; only an unknown mode becomes the worksheet's.
    if (editMode != kEditModeKept && editMode != kEditModeDialog && editMode != kEditModeEquations)
        editMode = kEditModeWorksheet;
    if (!constructing)
        ScrollCaretIntoView();
    UpdateScrollbars(true, 0, true);
    Refresh();
}

void TRVEdit::SetViewOption(bool on, int bit, bool notify)
{
    // An option already in the asked state changes nothing, and the document is not marked
    // modified.
    if (((viewOptions & bit) != 0) == on)
        return;
    if (on)
        viewOptions |= bit;
    else
        viewOptions &= ~bit;
    // Hiding children only shows or hides them; every other option changes the layout, so every
    // line is laid out again.
    if (bit == kViewHideChildren) {
        for (wxResizeableControl* child : ResizeableChildren())
            child->Show(!on);
    } else {
        const int oldScrollX = scrollX;
        LayoutLines(1, model.GetLastLine(), false);
        MoveChildrenByScroll(oldScrollX);
        ScrollCaretIntoView();
        UpdateScrollbars(true, 0, true);
        Refresh();
    }
    if (notify)
        SetModified();
}

void TRVEdit::LayoutLines(int first, int last, bool markChanged)
{
    const int lastLine = model.GetLastLine();
    // The range is clamped to the existing lines; an empty range does nothing.
    first = std::max(first, 1);
    last = std::min(last, lastLine);
    if (first > last)
        return;
    // A measuring session is opened only when none is open, so that a caller's own session is used
    // and closed by that caller.
    const bool own = !IsMeasuring();
    if (own)
        BeginMeasure();
    // The widest line is forgotten only when every line is laid out again; a partial layout can
    // only widen it.
    if (first == 1 && last == lastLine)
        maxLineWidth = 0;
    for (int i = first; i <= last; ++i) {
        BruchType* line = model.Line(i);
        // Each line starts its layout in the plain format.
        SelectFormat(kAttrPlain, 0, false);
        LayoutLine(*this, *line, parser, viewOptions, editMode);
        if (markChanged)
            line->changed = true;
        maxLineWidth = std::max(maxLineWidth, static_cast<int>(line->width));
    }
    // layoutCount_ counts the layouts, and the heights from first on are marked as changed for the
    // line tops.
    ++layoutCount_;
    LineHeightsChanged(first);
    if (own)
        EndMeasure();
}

void TRVEdit::SetLayoutOnDemand(bool on)
{
    // The waiting lines are laid out before the flag goes off: LayOutWaitingLines does nothing
    // once it is off.
    if (!on)
        LayOutWaitingLines(1, model.GetLastLine());
    layoutOnDemand_ = on;
}

void TRVEdit::LayOutWaitingLines(int first, int last)
{
    if (!layoutOnDemand_)
        return;
    first = std::max(first, 1);
    last = std::min(last, model.GetLastLine());
    // widest, heightsChanged and aboveChanged tell afterwards what the scroll bars and the
    // children must follow.
    const int widest = maxLineWidth;
    bool own = false;
    bool heightsChanged = false;
    bool aboveChanged = false;
    for (int i = first; i <= last; ++i) {
        BruchType* line = model.Line(i);
        if (line->laidOut)
            continue;
        // A measuring session is opened at the first line that needs one, so a range already laid
        // out costs no device work.
        if (!own && !IsMeasuring()) {
            BeginMeasure();
            own = true;
        }
        const int before = line->GetHeight();
        SelectFormat(kAttrPlain, 0, false);
        LayoutLine(*this, *line, parser, viewOptions, editMode);
        maxLineWidth = std::max(maxLineWidth, static_cast<int>(line->width));
        if (line->GetHeight() != before) {
            // The first line whose height changed is told once; every later one in this walk lies
            // below it.
            if (!heightsChanged)
                LineHeightsChanged(i);
            heightsChanged = true;
            aboveChanged = aboveChanged || i < topLine;
        }
    }
    if (own)
        EndMeasure();
    if (heightsChanged)
        ++layoutCount_;
    // The lines above the window moved the top line's place: the scroll follows it, as after any
    // change of heights there, so that what shows stays where it is.
    if (aboveChanged)
        MoveChildrenByScroll(scrollX);
    // The bars are set later from the event loop, once: barsWaiting_ keeps a second request from
    // being queued before the first has run.
    if ((heightsChanged || maxLineWidth != widest) && !barsWaiting_) {
        barsWaiting_ = true;
        CallAfter([this] {
            barsWaiting_ = false;
            UpdateScrollbars(true, 0, true);
        });
    }
}

BruchType* TRVEdit::LaidOutLine(int i)
{
    BruchType* line = model.Line(i);
    // A waiting line is laid out on the spot when layout is on demand; otherwise the line is given
    // as it stands.
    if (line != nullptr && !line->laidOut && layoutOnDemand_) {
        LayOutWaitingLines(i, i);
        line = model.Line(i);
    }
    return line;
}

void TRVEdit::LayOutShownLines()
{
    // No line is less than two half-lines high: at most one more line than fits whole shows.
    if (layoutOnDemand_)
        LayOutWaitingLines(topLine, topLine + linesPerPage);
}

const std::vector<std::int64_t>& TRVEdit::LineTops(int upTo)
{
    BruchArrObj& lines = model.lines;
    const int last = std::max(lines.GetLastIndex(), 0);
    const auto size = static_cast<std::size_t>(last) + 1;
    if (lineTopsModel_ != model.GetGeneration()) {
        // The lines every change since left at the start keep their heights.
        int head = 0;
        int tail = 0;
        // When the model cannot tell what it kept since the generation seen last, every line's top
        // is summed again.
        if (!model.KeptSince(lineTopsModel_, head, tail))
            head = 0;
        LineHeightsChanged(head + 1);
        lineTopsModel_ = model.GetGeneration();
    }
    // The count also catches lines added or taken away through the model's list itself.
    if (lineTops_.size() != size) {
        lineTops_.assign(size, 0);
        // Entry 0 is always 0, so one entry holds from the start.
        lineTopsValid_ = 1;
    }
    upTo = std::clamp(upTo, 0, last);
    if (lineTopsValid_ > upTo)
        return lineTops_;
    // The list's current line is saved and put back after the walk, which moves it.
    const int keep = lines.GetIndex();
    const int from = std::max(lineTopsValid_, 1);
    std::int64_t y = lineTops_[static_cast<std::size_t>(from - 1)];
    for (int i = from; i <= upTo; ++i) {
        // A line that waits to be made is not laid out: it is as high as one that never was.
        if (lines.IsWaiting(i)) {
            y += BruchType::kUnlaidHeight;
        } else {
            lines.SetCurrent(i);
            y += lines->GetHeight();
        }
        lineTops_[static_cast<std::size_t>(i)] = y;
    }
    lines.SetCurrent(keep);
    lineTopsValid_ = upTo + 1;
    return lineTops_;
}

int TRVEdit::GetLineY(int line, int unit)
{
    const int last = std::max(model.GetLastLine(), 0);
    const std::vector<std::int64_t>& tops = LineTops(std::clamp(line - 1, 0, last));
    std::int64_t y = line >= 1 ? tops[static_cast<std::size_t>(std::min(line - 1, last))] * unit : 0;
    if (line > last + 1)
        y += 2 * static_cast<std::int64_t>(unit) * (line - last - 1);
    return SaturateToInt(static_cast<double>(y));
}

// dx and dy move the picture: positive values move it right or down, as when scrolling back. The
// caret moves with the text and is hidden meanwhile; each resizeable child is told its new place
// and the change of the unzoomed origin.
void TRVEdit::ScrollWindowBy(int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return;
    TRVTextCalc::HideCaret();
    caretX += dx;
    caretY += dy;
    // The picture is painted again from the lines; the children move by hand, so that their
    // zoom records follow.
    // The scroll has been made: it was (dx, dy) pixels before.
    const wxPoint shift
        = UnzoomedOrigin(scrollX + dx, scrollY + dy, zoomRatio) - UnzoomedOrigin(scrollX, scrollY, zoomRatio);
    for (wxResizeableControl* child : ResizeableChildren()) {
        const wxPoint at = child->GetPosition();
        child->MoveWithParentScroll(wxPoint(at.x + dx, at.y + dy), shift);
    }
    Refresh();
    if (wxCaret* caret = GetCaret())
        caret->Move(caretX, caretY);
    TRVTextCalc::ShowCaret();
}

void TRVEdit::ScrollToLine(int line, bool beyondEnd)
{
    // The range is brought up to date first when it falls short of the last line, so a line just
    // added can be scrolled to.
    if (vScrollLines < model.GetLastLine())
        UpdateScrollRange(halfLine, 1.0f);
    // beyondEnd lets the top go past vScrollLines; a line below 1 goes to 1.
    if (line < 1)
        topLine = 1;
    else if (line > vScrollLines && !beyondEnd)
        topLine = vScrollLines;
    else
        topLine = line;
    const int y = GetLineY(topLine, halfLine);
    if (y != scrollY) {
        // Scrolling down makes dy negative: the picture moves up.
        const int dy = scrollY - y;
        scrollY = y;
        ScrollWindowBy(0, dy);
    }
}

void TRVEdit::UpdateScrollRange(int unit, float ratio)
{
    int bottom = 0;
    int right = 0;
    // Children count only while shown: each rectangle is moved from window to document pixels by
    // the scroll, its bottom by the top line's y and its right by scrollX less the left margin.
    if ((viewOptions & kViewHideChildren) == 0) {
        const int dx = scrollX - kTextLeftMargin;
        const int dy = GetLineY(topLine, unit);
        for (wxResizeableControl* child : ResizeableChildren()) {
            const wxRect r = child->GetRect();
            bottom = std::max(bottom, r.GetBottom() + 1 + dy);
            right = std::max(right, r.GetRight() + 1 + dx);
        }
    }
    const int last = model.GetLastLine();
    vScrollLines = last;
    // ratio divides the children's extents; every call here passes 1.
    const double childBottom = bottom / static_cast<double>(ratio);
    // The lines below the text that reach a child's bottom, counted at once: a child far below
    // the text cost one step per line.
    const double height = GetLineY(last + 1, unit);
    // Text ending at 200 pixels with a child's bottom at 260 and unit 8 adds ceil(60 / 16) = 4
    // lines to the last line.
    if (height < childBottom && unit > 0)
        vScrollLines = SaturateToInt(last + std::ceil((childBottom - height) / (2.0 * unit)));
    // The horizontal range is the widest line plus marginWidth, or the children's right edge where
    // that is further.
    hScrollRange = std::max(maxLineWidth + marginWidth, SaturateToInt(right / static_cast<double>(ratio)));
}

void TRVEdit::SetScrollbar(int orientation, int position, int thumb, int range, bool refresh)
{
    // A call made while a bar is being set only asks for a repaint.
    if (settingBars_) {
        Refresh();
        return;
    }
    // A window made without scroll bars (the equations window's editor) has none to set.
    if (!HasFlag(orientation == wxVERTICAL ? wxVSCROLL : wxHSCROLL))
        return;
    settingBars_ = true;
    // The arguments are clamped into a consistent bar: range 10 with position 12 gives position 10
    // and thumb 0.
    range = std::max(range, 0);
    position = std::clamp(position, 0, range);
    thumb = std::clamp(thumb, 0, range - position);
    TRVTextCalc::SetScrollbar(orientation, position, thumb, range, refresh);
    settingBars_ = false;
}

void TRVEdit::UpdateScrollbars(bool updateRange, int first, bool setBars)
{
    if (updateRange)
        UpdateScrollRange(halfLine, 1.0f);
    if (!setBars)
        return;
    if (first == 0)
        first = topLine;
    // The vertical bar counts lines from 0 (topLine 1 is position 0) with the lines shown as its
    // thumb; the horizontal bar counts pixels, its thumb the width of the text area.
    SetScrollbar(wxVERTICAL, first - 1, LastVisibleLine(first) - first + 1, vScrollLines);
    SetScrollbar(wxHORIZONTAL, scrollX, GetClientSize().x - kTextLeftMargin, hScrollRange);
}

int TRVEdit::HorizontalScrollEnd() const
{
    // The largest scrollX that still shows the right end: a range of 1500 with a text area 760
    // wide gives 740, and 0 when all fits.
    return std::max(0, std::max(hScrollRange, maxLineWidth) - (GetClientSize().x - kTextLeftMargin));
}

void TRVEdit::ScrollHorizontallyTo(int x)
{
    const int h = scrollX;
    // Never before the start, and never back from beyond the end to it: a scroll already past the
    // end stays where it is until the user goes left.
    scrollX = std::clamp(x, 0, std::max(HorizontalScrollEnd(), std::min(h, x)));
    ScrollWindowBy(h - scrollX, 0);
    UpdateScrollbars(false, 0, true);
}

void TRVEdit::UpdateView(bool erase)
{
    UpdateScrollbars(true, 0, true);
    Refresh(erase);
}

// Heights are summed in half-lines against a page of 2 · linesPerPage: with linesPerPage 3 and
// lines of 2, 3 and 2, the first two fit and the third would make 7. Lines past the end count 2,
// so the walk ends; the result is first even when that line alone is taller than the page.
int TRVEdit::LastVisibleLine(int first)
{
    LayOutWaitingLines(first, first + linesPerPage);
    const int limit = 2 * linesPerPage;
    const int last = model.GetLastLine();
    int sum = 0;
    int line = first - 1;
    for (int i = first;; ++i) {
        int h = 2;
        if (i <= last) {
            model.lines.SetCurrent(i);
            h = model.lines->GetHeight();
        }
        if (sum + h > limit)
            break;
        sum += h;
        line = i;
    }
    return std::max(line, first);
}

// Counts the lines above line that fit in one page, upward; 0 when the line just above is taller
// than a page, and then Page up leaves the top line where it is.
int TRVEdit::LinesForPageUp(int line)
{
    LayOutWaitingLines(line - linesPerPage - 1, line - 1);
    const int limit = 2 * linesPerPage;
    int sum = 0;
    int count = 0;
    for (int i = line - 1; i >= 1; --i) {
        model.lines.SetCurrent(i);
        const int h = model.lines->GetHeight();
        if (sum + h > limit)
            break;
        sum += h;
        ++count;
    }
    return count;
}

int TRVEdit::VisibleLinesFrom(int line) { return LastVisibleLine(topLine) - line + 1; }

// The highest top line from which the end, the last line or the last scroll line that reaches a
// child, still shows, found a line at a time upward.
int TRVEdit::FirstLineShowingEnd()
{
    UpdateScrollRange(halfLine, 1.0f);
    const int end = std::max(vScrollLines, model.GetLastLine());
    int top = end;
    while (top > 1 && LastVisibleLine(top - 1) >= end)
        --top;
    return top;
}

// Scrolling down stops at the larger of the last line and that top.
int TRVEdit::ScrollEnd() { return std::max(model.GetLastLine(), FirstLineShowingEnd()); }

// scrollY is recomputed from topLine, as heights above it may have changed, and the children move
// by the pixels both scrolls changed; the caret's visibility is checked again, as a child may now
// cover it.
void TRVEdit::MoveChildrenByScroll(int oldScrollX)
{
    const int oldScrollY = scrollY;
    scrollY = GetLineY(topLine, halfLine);
    const int dx = oldScrollX - scrollX;
    const int dy = oldScrollY - scrollY;
    if (dx == 0 && dy == 0)
        return;
    const wxPoint shift
        = UnzoomedOrigin(oldScrollX, oldScrollY, zoomRatio) - UnzoomedOrigin(scrollX, scrollY, zoomRatio);
    for (wxResizeableControl* child : ResizeableChildren()) {
        const wxPoint at = child->GetPosition();
        child->MoveWithParentScroll(wxPoint(at.x + dx, at.y + dy), shift);
    }
    UpdateCaretVisibility();
}

void TRVEdit::RescaleChildren(int oldScrollX, int oldScrollY, float oldRatio)
{
    // Nothing is rescaled while either ratio is zero, negative or NaN.
    if (!(oldRatio > 0) || !(zoomRatio > 0))
        return;
    const wxPoint oldOrigin = UnzoomedOrigin(oldScrollX, oldScrollY, oldRatio);
    const wxPoint newOrigin = UnzoomedOrigin(scrollX, scrollY, zoomRatio);
    const int oldX = oldOrigin.x;
    const int oldY = oldOrigin.y;
    const int newX = newOrigin.x;
    const int newY = newOrigin.y;
    for (wxResizeableControl* child : ResizeableChildren()) {
        ZoomRect& record = child->GetZoomRect();
        record.ApplyZoom(child, zoomRatio, oldX, oldY, newX, newY);
        // The record's logical position is relative to the window, as a move stores it: after the
        // origin changed it must be so again, or the next zoom adds the shift a second time.
        const wxPoint at = record.GetLogicalPosition();
        record.SetLogical(record.GetLogicalSize(), wxPoint(at.x + oldX - newX, at.y + oldY - newY));
    }
}

// The scroll position as it would be at zoom 1: the part right of the left margin and scrollY are
// divided by ratio, e.g. 300 pixels past the margin at ratio 1.5 become 200. A ratio that is not
// positive or not finite gives the position unchanged.
wxPoint TRVEdit::UnzoomedOrigin(int scrollX, int scrollY, float ratio)
{
    if (!(ratio > 0) || !std::isfinite(ratio))
        return wxPoint(scrollX, scrollY);
    return wxPoint(
        SaturateToInt(std::round((scrollX - kTextLeftMargin) / static_cast<double>(ratio))) + kTextLeftMargin,
        SaturateToInt(std::round(scrollY / static_cast<double>(ratio))));
}

void TRVEdit::ScrollCaretIntoView()
{
    // The caret is at the selection's end, clamped into the text.
    const TextPos end = model.Clamp(model.selection.end);
    const int lastVisible = LastVisibleLine(topLine);
    if (end.line < topLine) {
        // A caret above the window makes its line the top line.
        ScrollToLine(end.line, true);
    } else if (end.line > lastVisible) {
        // As many lines leave at the top as the lines up to the caret's take below the window,
        // found on the line positions: a caret far below (Select all, Ctrl+End) walked every line
        // between. The lines that will show are those of the page up to the caret: laid out
        // first, the lines passed over count as they stand.
        LayOutWaitingLines(end.line - linesPerPage - 1, end.line);
        const std::vector<std::int64_t>& tops = LineTops(std::max(end.line, lastVisible));
        const std::int64_t need
            = tops[static_cast<std::size_t>(end.line)] - tops[static_cast<std::size_t>(lastVisible)];
        const auto from = tops.begin() + (topLine - 1);
        const auto reached = std::lower_bound(from, tops.begin() + (end.line - 1), *from + need);
        ScrollToLine(static_cast<int>(reached - tops.begin()) + 1, true);
    }
    if (!model.Line(end.line))
        return;
    // PlaceCaret sets caretX and gives the caret line's width; a positive shift moves the picture
    // right and lowers scrollX. A line that fits shows from its start; a caret at x 8 or less is
    // brought to 9; one past the right edge to just inside it; a line whose end is left of the
    // window's right is scrolled back until it ends there.
    const int w = PlaceCaret();
    const int clientWidth = GetClientSize().x;
    int shift = 0;
    if (w < clientWidth - marginWidth - kTextLeftMargin) {
        shift = scrollX;
    } else if (caretX <= 8) {
        shift = 9 - caretX;
    } else if (caretX + marginWidth + 1 > clientWidth) {
        shift = clientWidth - caretX - marginWidth - 1;
    } else if (w + marginWidth - clientWidth + kTextLeftMargin < scrollX) {
        shift = scrollX + clientWidth - w - marginWidth - kTextLeftMargin;
    }
    if (shift != 0) {
        scrollX -= shift;
        ScrollWindowBy(shift, 0);
    }
}

int TRVEdit::PlaceCaret()
{
    // The caret's line walked without drawing gives its width and the caret's place.
    const TextPos end = model.Clamp(model.selection.end);
    if (!model.Line(end.line))
        return 0;
    // The caret line's top in the window is its document y less scrollY.
    return walk_.MeasureCaretLine(GetLineY(end.line, halfLine) - scrollY);
}

bool TRVEdit::TakeSelection(KLPStr& text, bool remove, bool recordUndo)
{
    // A refused change still goes through ApplyModelChanges, which tells the user; only a removal
    // changes lines to lay out.
    if (!model.TakeSelection(text, remove, recordUndo)) {
        if (model.GetRefusedLine() != 0)
            ApplyModelChanges(false);
        return false;
    }
    if (remove)
        ApplyModelChanges(false);
    return true;
}

TRVEdit::InsertionPlace TRVEdit::PlaceOfInsertion()
{
    // Taken before the model inserts, as insertion moves the selection: the start of the ordered
    // selection and whether the text replaces it.
    TextRange ordered(model.Clamp(model.selection.start), model.Clamp(model.selection.end));
    ordered.Order();
    return InsertionPlace { !model.selection.IsEmpty(), ordered.start };
}

void TRVEdit::RecordInsertion(const wchar_t* text, bool undo, bool record, const InsertionPlace& place)
{
    // An insertion turned down for the length of its line is not recorded: played, it would only
    // be turned down again.
    if (undo && record && IsRecordingEdits() && model.GetRefusedLine() == 0) {
        // A replaced selection is recorded as a delete command before the typed text.
        if (place.replacesSelection)
            RecordMacroCommand(rv::xrc::CMD_EDITDELETE, GetId());
        RecordMacroText(text, GetId(), place.at.column, place.at.line);
    }
}

TextPos TRVEdit::InsertText(const wchar_t* text, bool scroll, bool undo, bool record)
{
    const InsertionPlace before = PlaceOfInsertion();
    const TextPos q = model.InsertText(text, undo);
    RecordInsertion(text, undo, record, before);
    ApplyModelChanges(scroll);
    return q;
}

TextPos TRVEdit::InsertText(std::shared_ptr<const KLPStr> text, bool scroll, bool undo, bool record)
{
    const InsertionPlace before = PlaceOfInsertion();
    // A second owner keeps the text for the recording once the argument is moved into the model.
    const std::shared_ptr<const KLPStr> kept = text;
    const TextPos q = model.InsertText(std::move(text), undo);
    RecordInsertion(kept->GetData(), undo, record, before);
    ApplyModelChanges(scroll);
    return q;
}

TextPos TRVEdit::InsertLines(std::shared_ptr<const rv::LineSource> source, bool scroll, bool undo, bool record)
{
    const InsertionPlace before = PlaceOfInsertion();
    const std::shared_ptr<const rv::LineSource> kept = source;
    const TextPos q = model.InsertLines(std::move(source), undo);
    // The lines are joined into one text only when a recording will take it.
    if (undo && record && IsRecordingEdits() && model.GetRefusedLine() == 0) {
        // A recorded insertion holds its text.
        KLPStr text;
        rv::AppendLines(*kept, text);
        RecordInsertion(text.GetData(), undo, record, before);
    }
    ApplyModelChanges(scroll);
    return q;
}

namespace {

// 400 ms unless rv::SetReplaceProgressDelay swaps in another delay, giving the old one back.
std::chrono::milliseconds replaceProgressDelay(400);

// The window of a long Replace all: it comes up once the run has taken the delay, shows how far
// the run has come and answers a stop when the user pressed its Cancel (or Escape). Meanwhile
// the other windows take no input.
class ReplaceAllProgress {
public:
    explicit ReplaceAllProgress(wxWindow* parent) : parent_(parent) { }

    // Returns false once Cancel was pressed, which stops the replacing; until the delay has passed
    // it shows nothing and returns true.
    bool Tell(std::uint64_t done, std::uint64_t total)
    {
        if (dialog_ == nullptr) {
            if (watch_.Time() < replaceProgressDelay.count())
                return true;
            dialog_ = std::make_unique<wxProgressDialog>(_("Replace Text"), _("Replacing..."), kRange,
                wxGetTopLevelParent(parent_), wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_ELAPSED_TIME);
        }
        // The end of the range would turn Cancel into a button that waits to be pressed.
        const auto value
            = static_cast<int>(total == 0 ? 0 : std::min<std::uint64_t>(done * kRange / total, kRange - 1));
        // With 500 of 2000 done the bar stands at 250; the highest value shown is 999, and a total
        // of 0 shows 0.
        return dialog_->Update(value);
    }

private:
    static constexpr int kRange = 1000;
    wxWindow* parent_;
    // The watch runs from the object's construction, the start of the run.
    wxStopWatch watch_;
    std::unique_ptr<wxProgressDialog> dialog_;
};

} // namespace

std::chrono::milliseconds rv::SetReplaceProgressDelay(std::chrono::milliseconds delay)
{
    return std::exchange(replaceProgressDelay, delay);
}

int TRVEdit::ReplaceAll(const wchar_t* text, const wchar_t* replacement, const rv::FindOptions& options)
{
    // replacedAt is filled only while edits are recorded.
    std::vector<TextPos> replacedAt;
    const bool record = IsRecordingEdits();
    int count = 0;
    {
        // The progress window lives for the replacing only and is gone before the recording and
        // the relayout.
        ReplaceAllProgress progress(this);
        count = model.ReplaceAll(text, replacement, options, record ? &replacedAt : nullptr,
            [&progress](std::uint64_t done, std::uint64_t total) { return progress.Tell(done, total); });
    }
    // A recording gets each replacement as the replace step records it: the hit deleted, the
    // replacement typed at its place.
    for (const TextPos& at : replacedAt) {
        RecordMacroCommand(rv::xrc::CMD_EDITDELETE, GetId());
        RecordMacroText(replacement, GetId(), at.column, at.line);
    }
    // A run that replaced nothing but was turned down for a line's length still goes through
    // ApplyModelChanges to be told.
    if (count > 0 || model.GetRefusedLine() != 0)
        ApplyModelChanges(true);
    return count;
}

void TRVEdit::Clear()
{
    model.Clear();
    // The changes Clear leaves in the model are dropped: every line is laid out below anyway.
    model.TakeChanges();
    caretX = kTextLeftMargin - 1;
    caretY = 0;
    modified = false;
    scratch.Assign(L"");
    mousePoint = wxPoint(0, 0);
    topLine = 1;
    scrollX = 0;
    scrollY = 0;
    maxLineWidth = 0;
    paintAll = true;
    vScrollLines = 1;
    hScrollRange = 0;
    model.extensionCounter = 0;
    selectionRecording = true;
    // The zoom and the page of a new editor, so that a cleared editor filled again is one.
    if (GetZoomAsked() != 1.0f)
        ApplyZoom(1.0f);
    linesPerPage = std::max(1, GetClientSize().y / (2 * halfLine));
    LayoutLines(1, model.GetLastLine(), false);
    UpdateView(true);
}

// Repaints from first's top to the bottom of last, or to the window's bottom when the lines below
// moved. A part above the window is cut off: a top of −10 and a height of 50 repaint from 0, 40
// high.
void TRVEdit::RefreshLines(int first, int last, bool toBottom)
{
    const int top = GetLineY(first, halfLine) - scrollY;
    const wxSize client = GetClientSize();
    int height = client.y - top;
    if (!toBottom)
        height = std::min(height, GetLineY(last + 1, halfLine) - GetLineY(first, halfLine));
    if (top + height <= 0 || top >= client.y)
        return;
    RefreshRect(wxRect(0, std::max(top, 0), client.x, height + std::min(top, 0)));
}

void TRVEdit::ApplyModelChanges(bool scroll)
{
    // Keys typed ahead scroll to the caret they left.
    scroll = scroll || keysAhead_;
    keysAhead_ = false;
    // first is 0 when the model changed no line.
    const EditTextObj::Changes changes = model.TakeChanges();
    if (changes.first != 0) {
        // Laid out on demand, the changed lines below what the window shows wait.
        const int layoutLast
            = layoutOnDemand_ ? std::clamp(topLine + linesPerPage, changes.first, changes.last) : changes.last;
        int oldHeights = 0;
        for (int i = changes.first; i <= layoutLast; ++i)
            oldHeights += model.Line(i)->GetHeight();
        const int oldWidest = maxLineWidth;
        LayoutLines(changes.first, layoutLast, true);
        for (int i = layoutLast + 1; i <= changes.last; ++i) {
            // A line that waits to be made is made unlaid; it is not made for its mark.
            if (model.lines.IsWaiting(i)) {
                model.lines.MarkWaitingChanged(i);
                continue;
            }
            BruchType* line = model.Line(i);
            // Laid-out lines past the window are marked unlaid and changed, to be laid out when
            // they show.
            line->laidOut = false;
            line->changed = true;
        }
        int newHeights = 0;
        for (int i = changes.first; i <= layoutLast; ++i)
            newHeights += model.Line(i)->GetHeight();
        const bool moved = changes.linesMoved || newHeights != oldHeights;
        const int oldScrollX = scrollX;
        if (moved)
            MoveChildrenByScroll(oldScrollX);
        if (moved || maxLineWidth != oldWidest)
            UpdateScrollbars(true, 0, true);
        RefreshLines(changes.first, changes.last, moved);
        SetModified();
    }
    // The caret box is repainted at its old place and again at its new one, as scrolling may move
    // it.
    RefreshCaretBox();
    if (scroll)
        ScrollCaretIntoView();
    RefreshCaretBox();
    FollowCaretPosition();
    // Every change of the text comes here: one turned down for the length of its line is told.
    if (const std::size_t refused = model.TakeRefusedLine())
        rv::TellLineTooLong(this, rv::LineRoad::kChange, refused);
}

void TRVEdit::SetModified()
{
    modified = true;
    NotifyModified();
}

// Only a non-empty selection is formatted, and a refusal goes through ApplyModelChanges to be
// told. When one line changed and its extents above and below (index 1) stay, only that line is
// repainted; otherwise the scroll bars are set again and the whole window is repainted.
void TRVEdit::ApplyCharFormat(int attribute, int height)
{
    if (model.selection.IsEmpty())
        return;
    model.ApplyCharFormat(attribute, height);
    if (model.GetRefusedLine() != 0) {
        ApplyModelChanges(false);
        return;
    }
    const EditTextObj::Changes changes = model.TakeChanges();
    const int first = changes.first;
    const int last = changes.last;
    const int above = model.Line(first)->extentAbove[1];
    const int below = model.Line(first)->extentBelow[1];
    LayoutLines(first, last, true);
    if (first == last && model.Line(first)->extentAbove[1] == above && model.Line(first)->extentBelow[1] == below)
        RepaintCurrentLine();
    else
        UpdateView(true);
    SetModified();
}

void TRVEdit::InsertPageBreak()
{
    const int oldScrollX = scrollX;
    model.InsertPageBreak();
    const EditTextObj::Changes changes = model.TakeChanges();
    LayoutLines(changes.first, changes.last, true);
    SetModified();
    MoveChildrenByScroll(oldScrollX);
    // The caret is scrolled to only while the window is shown.
    if (IsShown())
        ScrollCaretIntoView();
    UpdateView(true);
    FollowCaretPosition();
}

void TRVEdit::UndoRedo(bool redo)
{
    // The caret box is repainted at its place before undo moves it; with nothing to undo, only a
    // refused line is applied, to be told.
    RefreshCaretBox();
    if (!model.UndoRedo(redo)) {
        if (model.GetRefusedLine() != 0)
            ApplyModelChanges(false);
        return;
    }
    ApplyModelChanges(true);
    Refresh(true);
}

// The window rectangle of the caret's line, found by adding line heights from topLine: false when
// that line is above the window or starts at or below its bottom; its height is cut at the
// window's bottom.
bool TRVEdit::GetCurrentLineRect(wxRect& rect)
{
    LayOutShownLines();
    const int line = model.Clamp(model.selection.end).line;
    if (line < topLine)
        return false;
    const wxSize client = GetClientSize();
    int top = 0;
    for (int i = topLine; i < line && top < client.y; ++i)
        top += LineHeight(i);
    if (top >= client.y)
        return false;
    const int height = std::min(LineHeight(line), client.y - top);
    if (height <= 0)
        return false;
    rect = wxRect(0, top, client.x, height);
    return true;
}

void TRVEdit::RepaintCurrentLine()
{
    wxRect rect;
    if (GetCurrentLineRect(rect))
        RefreshRect(rect);
}

void TRVEdit::SetPageSetup(const EditPageSetup& setup, bool marksModified)
{
    if (setup == pageSetup)
        return;
    pageSetup = setup;
    if (marksModified)
        SetModified();
    UpdateView(true);
}

bool TRVEdit::IsCaretBoxShown() const
{
    // While a window inside the worksheet (a diagram, an equations window) has the keyboard, the
    // keys go there: a caret mark in the text would show a second place where typing goes.
    wxWindow* focus = wxWindow::FindFocus();
    const bool childFocused = focus != nullptr && focus != this && IsDescendant(focus);
    return !HasFocus() && !childFocused && model.selection.IsEmpty();
}

wxRect TRVEdit::GetCaretBoxRect() const { return wxRect(caretX, caretY, 2, CaretHeight(halfLine)); }

void TRVEdit::RefreshCaretBox()
{
    if (!HasFocus())
        RefreshRect(GetCaretBoxRect().Inflate(1));
}

// The box is drawn only while measureDC is set and the selection is empty; erase draws it in the
// window colour instead of grey.
void TRVEdit::DrawCaretBox(int x, int y, bool erase)
{
    if (measureDC == nullptr || !model.selection.IsEmpty())
        return;
    wxDC& dc = *measureDC;
    const wxPen previousPen = dc.GetPen();
    const wxBrush previousBrush = dc.GetBrush();
    const wxColour colour = erase ? wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)
                                  : wxColour(kCaretBoxGrey, kCaretBoxGrey, kCaretBoxGrey);
    dc.SetPen(wxPen(colour, 1));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(wxRect(x, y, 2, CaretHeight(halfLine)));
    dc.SetPen(previousPen);
    dc.SetBrush(previousBrush);
}

// An unchanged place does nothing; the wxCaret is moved only while focused, but the place is kept
// either way.
void TRVEdit::SetCaretPos(int x, int y)
{
    if (x == caretX && y == caretY)
        return;
    caretX = x;
    caretY = y;
    if (HasFocus()) {
        if (wxCaret* caret = GetCaret())
            caret->Move(x, y);
    }
    UpdateCaretVisibility();
}

// The caret is hidden while it is resized and moved, then shown again.
void TRVEdit::UpdateCaret()
{
    if (wxCaret* caret = GetCaret()) {
        caret->Hide();
        caret->SetSize(insertMode ? 2 : marginWidth, CaretHeight(halfLine));
        caret->Move(caretX, caretY);
        caret->Show();
    }
    UpdateCaretVisibility();
}

void TRVEdit::UpdateCaretVisibility() { UpdateCaretVisibility(HasFocus()); }

void TRVEdit::UpdateCaretVisibility(bool focused)
{
    wxCaret* caret = GetCaret();
    if (caret == nullptr)
        return;
    // The caret hides while printing and while any shown child window covers its box.
    bool show = focused && !IsPrinting();
    if (show) {
        const wxRect box(wxPoint(caretX, caretY), caret->GetSize());
        for (const wxWindow* child : GetChildren()) {
            if (!child->IsTopLevel() && child->IsShown() && child->GetRect().Intersects(box)) {
                show = false;
                break;
            }
        }
    }
    // Show and Hide are called only when the state changes, which caretSuppressed_ keeps.
    if (show == !caretSuppressed_)
        return;
    caretSuppressed_ = !show;
    if (show)
        caret->Show();
    else
        caret->Hide();
}

void TRVEdit::OnUndo(wxCommandEvent&) { UndoRedo(false); }

void TRVEdit::OnRedo(wxCommandEvent&) { UndoRedo(true); }

void TRVEdit::OnUpdateUndo(wxUpdateUIEvent& event) { event.Enable(HasFocus() && model.undoList.CanUndo()); }

void TRVEdit::OnUpdateRedo(wxUpdateUIEvent& event) { event.Enable(HasFocus() && model.undoList.CanRedo()); }

void TRVEdit::OnSize(wxSizeEvent& event)
{
    // A resize changes the page's line count and the scroll bars; a caret waiting to be shown gets
    // another try once the size has been handled.
    linesPerPage = std::max(1, GetClientSize().y / (2 * halfLine));
    UpdateScrollbars(true, 0, true);
    Refresh();
    if (caretToShow_)
        CallAfter([this] { ShowCaretIfWaiting(); });
    event.Skip();
}

void TRVEdit::ShowCaretOnceSized()
{
    caretToShow_ = true;
    CallAfter([this] { ShowCaretIfWaiting(); });
}

// Runs from the event loop; it scrolls to the caret only when the caret's line does not show, and
// keeps waiting while the window is lower than that line.
void TRVEdit::ShowCaretIfWaiting()
{
    // A window not yet given its size shows no line: it waits for its size.
    const int line = model.Clamp(model.selection.end).line;
    if (!caretToShow_ || GetClientSize().y < LineHeight(line))
        return;
    caretToShow_ = false;
    wxRect shown;
    if (!GetCurrentLineRect(shown))
        ScrollCaretIntoView();
}

void TRVEdit::OnSetFocus(wxFocusEvent& event)
{
    if (!IsPrinting()) {
        RefreshRect(GetCaretBoxRect().Inflate(1));
        if (wxCaret* caret = GetCaret()) {
            caret->SetSize(insertMode ? 2 : marginWidth, CaretHeight(halfLine));
            caret->Move(caretX, caretY);
        }
        UpdateCaretVisibility(true);
        // caretShown_ now names this editor as the one that took the focus last.
        caretShown_ = this;
        find_.NoteFocus();
        if (wxWindow* parent = GetParent()) {
            // The parent is told of the focus by a menu command, kEditSetFocus, sent with this
            // editor as its object.
            wxCommandEvent focused(wxEVT_MENU, wxXmlResource::GetXRCID(rv::icm::kEditSetFocus));
            focused.SetEventObject(this);
            parent->GetEventHandler()->ProcessEvent(focused);
        }
    }
    ShowCaretPosition();
    event.Skip();
}

void TRVEdit::OnKillFocus(wxFocusEvent& event)
{
    if (!IsPrinting())
        RefreshRect(GetCaretBoxRect().Inflate(1));
    UpdateCaretVisibility(false);
    valueTip_.Cancel();
    // The caret's field of the status bar is emptied.
    SetEditorStatusText(wxEmptyString, kCaretStatusField);
    event.Skip();
}

void TRVEdit::OnChildFocus(wxChildFocusEvent& event)
{
    // A window inside the worksheet took the keyboard: the caret box goes, and comes back once the
    // keyboard leaves the worksheet's windows, which no event of this window tells.
    if (event.GetWindow() != this && !IsPrinting()) {
        RefreshRect(GetCaretBoxRect().Inflate(1));
        if (!watchingChildFocus_) {
            watchingChildFocus_ = true;
            Bind(wxEVT_IDLE, &TRVEdit::OnIdleWhileChildFocused, this);
        }
    }
    event.Skip();
}

// Bound only while a child has the keyboard; once the focus is nowhere, on this window or outside
// it, the handler unbinds itself and the box is repainted.
void TRVEdit::OnIdleWhileChildFocused(wxIdleEvent& event)
{
    wxWindow* focus = wxWindow::FindFocus();
    if (focus == nullptr || focus == this || !IsDescendant(focus)) {
        Unbind(wxEVT_IDLE, &TRVEdit::OnIdleWhileChildFocused, this);
        watchingChildFocus_ = false;
        RefreshRect(GetCaretBoxRect().Inflate(1));
    }
    event.Skip();
}

void TRVEdit::ScrollVertically(wxEventType type, int position)
{
    wxScrollWinEvent event(type, position, wxVERTICAL);
    event.SetEventObject(this);
    OnScrollWin(event);
}

void TRVEdit::ScrollHorizontally(wxEventType type, int position)
{
    wxScrollWinEvent event(type, position, wxHORIZONTAL);
    event.SetEventObject(this);
    OnScrollWin(event);
}

void TRVEdit::OnScrollWin(wxScrollWinEvent& event)
{
    const wxEventType type = event.GetEventType();
    const int position = event.GetPosition();
    const bool live = HasViewOption(kViewLiveScroll);
    const bool tracking = type == wxEVT_SCROLLWIN_THUMBTRACK;
    if (event.GetOrientation() == wxVERTICAL) {
        const int first = topLine;
        int target = first;
        if (type == wxEVT_SCROLLWIN_TOP)
            target = 1;
        else if (type == wxEVT_SCROLLWIN_BOTTOM)
            target = model.GetLastLine();
        else if (type == wxEVT_SCROLLWIN_LINEUP)
            target = first - 1;
        else if (type == wxEVT_SCROLLWIN_LINEDOWN)
            target = first + 1;
        else if (type == wxEVT_SCROLLWIN_PAGEUP)
            target = first - LinesForPageUp(first);
        else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
            target = std::min(first + VisibleLinesFrom(first), std::max(ScrollEnd(), first));
        else if (tracking && live)
            target = position + 1;
        else if (tracking)
            ShowScrollTip(position);
        else if (type == wxEVT_SCROLLWIN_THUMBRELEASE)
            target = position + 1;
        if (type == wxEVT_SCROLLWIN_THUMBRELEASE)
            DestroyScrollTip();
        // ScrollToLine keeps the top within vScrollLines, so Bottom and Page down stop where the
        // end shows.
        if (target != first)
            ScrollToLine(target, false);
    } else {
        if (tracking && !live)
            return;
        const int h = scrollX;
        // A line step is marginWidth pixels and a page the window's width, both held between 0 and
        // the scroll end.
        const int step = marginWidth;
        const int width = GetClientSize().x;
        // The range takes in the child windows: the end is where the widest line or the right
        // edge of the widest diagram shows, not the end of the text, so that a diagram wider than
        // the window can be reached to its edge and a step at the end does not jump back.
        const int end = HorizontalScrollEnd();
        int target = h;
        if (type == wxEVT_SCROLLWIN_TOP)
            target = 0;
        else if (type == wxEVT_SCROLLWIN_BOTTOM)
            target = end;
        else if (type == wxEVT_SCROLLWIN_LINEDOWN)
            target = std::min(h + step, end);
        else if (type == wxEVT_SCROLLWIN_LINEUP)
            target = h < step ? 0 : h - step;
        else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
            target = std::min(h + width, end);
        else if (type == wxEVT_SCROLLWIN_PAGEUP)
            target = std::max(h - width, 0);
        else if (tracking || type == wxEVT_SCROLLWIN_THUMBRELEASE)
            target = position;
        scrollX = std::max(target, 0);
        ScrollWindowBy(h - scrollX, 0);
    }
    // While the thumb is dragged the bars are not set again.
    UpdateScrollbars(false, 0, !tracking);
}

// Shows the line number and, for a laid-out calculation line with " = ", the text before it, at
// most kScrollTipNameLength characters; a waiting line is laid out first. The tip stands 20 pixels
// from the right edge at half the window's height.
void TRVEdit::ShowScrollTip(int position)
{
    if (scrollTip_ == nullptr) {
        if (editMode != kEditModeKept)
            editMode = kEditModeWorksheet;
        scrollTip_ = new ToolWindow(this);
    }
    wxString text = wxString::Format(_("Line %u"), static_cast<unsigned>(position + 1));
    if (const BruchType* line = LaidOutLine(position + 1)) {
        const std::wstring source(line->text.GetData());
        const std::size_t equals = source.find(L" = ");
        if (!IsTextLine(line->text) && !line->layoutFailed && equals != std::wstring::npos)
            text << wxT(" : '") << wxString(source.substr(0, std::min<std::size_t>(equals, kScrollTipNameLength)))
                 << wxT("'");
    }
    scrollTip_->SetText(text);
    const wxSize client = GetClientSize();
    scrollTip_->Move(client.x - scrollTip_->GetSize().x - 20, client.y / 2);
    scrollTip_->Show();
}

void TRVEdit::DestroyScrollTip()
{
    if (scrollTip_ == nullptr)
        return;
    // The pointer is cleared before Destroy, so a second call finds no tip.
    ToolWindow* tip = scrollTip_;
    scrollTip_ = nullptr;
    tip->Destroy();
}
