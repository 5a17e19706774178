// TRVEdit's drawing: the paint routine, the pictures of its lines for others, and the hit test,
// each through the window's line walk (editor/editwalk.h).
#include <algorithm>
#include <memory>
#include <optional>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/intl.h>
#include <wx/settings.h>

#include "core/saturate.h"
#include "editor/dcmeasurer.h"
#include "editor/dcpainter.h"
#include "editor/edit.h"
#include "editor/formulalayout.h"

using namespace rv;

// Finds the line under mousePoint.y by adding line heights down from topLine, then runs the line
// walk's FindHit on that line, which leaves the hit column in selection.end. The selection and the
// mouse point are borrowed for this and put back afterwards. Returns whether the x lay left of the
// margin edge.
bool TRVEdit::HitTest(bool extend, int& line, int& column, bool toStart)
{
    LayOutShownLines();
    const bool own = !IsMeasuring();
    if (own)
        BeginMeasure();
    const wxSize client = GetClientSize();
    // A point above the window counts as its top row and a point below it as its bottom row; with
    // a zero-high client the clamp still yields 0.
    const int my = std::clamp(mousePoint.y, 0, std::max(client.y - 1, 0));
    const int last = model.GetLastLine();
    int i = std::min(topLine, last);
    int top = 0;
    while (i < last && top + LineHeight(i) <= my) {
        top += LineHeight(i);
        ++i;
    }
    const EditSelection saved = model.selection;
    const wxPoint savedMouse = mousePoint;
    const bool margin = mousePoint.x < kHitMarginX - scrollX;
    // With extend, the reference is the hit line itself, so a margin hit gives column 0 only when
    // toStart is set. Otherwise a margin hit on a line above the anchor's line also gives column
    // 0.
    const int reference = extend ? i : saved.start.line;
    line = i;
    column = 0;
    const bool atStart = margin && (i < reference || toStart);
    if (!atStart) {
        if (margin)
            mousePoint.x = kFarRight;
        model.selection.Collapse(TextPos { 0, 0 });
        model.lines.SetCurrent(i);
        walk_.FindHit(top);
        column = std::min(model.selection.end.column, model.LineLength(i));
    }
    mousePoint = savedMouse;
    model.selection.start = saved.start;
    model.selection.end = saved.end;
    // Measuring ends only when this call began it, so a caller that is already measuring keeps its
    // device.
    if (own)
        EndMeasure();
    return margin;
}

// When paintAll is false, only the lines between the previous and the current caret line are
// walked. At the end paintAll is set back to true and previousEnd is moved to end, so the next
// partial paint starts from this caret.
void TRVEdit::Paint(wxDC& dc, const wxRect& rect, bool direct)
{
    int y = printing && !direct ? MillimetresToPixels(pageSetup.marginTopLeft.y, false) : 0;
    walk_.ShowSelection(model.selection.start, model.selection.end);
    wxDC* const keepMeasure = measureDC;
    std::unique_ptr<ScopedDCMeasurer> measurer;
    // Borrows the painted device for measuring only when nothing measures yet; the device in use
    // before is restored at the end.
    if (measureDC == nullptr) {
        measureDC = &dc;
        measurer = std::make_unique<ScopedDCMeasurer>(dc);
        SelectFormat(kAttrPlain, 0, true);
    }
    if (!printing)
        dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
    DCLinePainter painter(dc);
    walk_.BeginDrawing(painter, dc);
    const int last = model.GetLastLine();
    int i = topLine;
    int from = topLine;
    int to = last;
    if (!paintAll) {
        from = std::min(model.selection.previousEnd.line, model.selection.end.line);
        to = std::max(model.selection.previousEnd.line, model.selection.end.line);
    }
    // Skips lines before the partial range and lines that end at or above the rectangle's top,
    // adding their heights to y.
    while (i <= last && (i < from || y + LineHeight(i) <= rect.y)) {
        y += LineHeight(i);
        ++i;
    }
    while (i <= last && i <= to && rect.GetBottom() >= y) {
        model.lines.SetCurrent(i);
        walk_.WalkLine(y);
        ++i;
    }
    if (!printing && IsCaretBoxShown()) {
        // The box goes onto the device painted, also when a caller measures on another.
        wxDC* const measuring = measureDC;
        measureDC = &dc;
        DrawCaretBox(caretX, caretY, false);
        measureDC = measuring;
    }
    if (!printing)
        DrawPageMarks(dc);
    walk_.EndDrawing();
    if (measurer) {
        measurer.reset();
        measureDC = keepMeasure;
    }
    paintAll = true;
    model.selection.previousEnd = model.selection.end;
}

// Draws lines first to last from y = 0 in black, transparent and with nothing selected. The shown
// selection and the caret coordinates are kept and put back, so the window's highlight and caret
// stay as they were.
void TRVEdit::DrawLinesInto(wxDC& dc, int first, int last)
{
    const EditLineWalk::Shown keepShown = walk_.GetShownSelection();
    const int keepCaretX = caretX;
    const int keepCaretY = caretY;
    walk_.ShowNothingSelected();
    wxDC* const keepMeasure = measureDC;
    {
        ScopedDCMeasurer measurer(dc);
        measureDC = &dc;
        SelectFormat(kAttrPlain, 0, true);
        dc.SetTextForeground(*wxBLACK);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        DCLinePainter painter(dc);
        walk_.BeginDrawing(painter, dc);
        int y = 0;
        for (int i = first; i <= last && i <= model.GetLastLine(); ++i) {
            model.lines.SetCurrent(i);
            walk_.WalkLine(y);
        }
        walk_.EndDrawing();
    }
    measureDC = keepMeasure;
    walk_.ShowSelection(keepShown.from, keepShown.to);
    caretX = keepCaretX;
    caretY = keepCaretY;
}

void TRVEdit::Refresh(bool eraseBackground, const wxRect* rect)
{
    // Each refresh widens the dirty rectangle, and OnPaint repaints only that part of its
    // off-screen picture; without a rectangle the whole client is dirty.
    pictureDirty_.Union(rect != nullptr ? *rect : wxRect(GetClientSize()));
    TRVTextCalc::Refresh(eraseBackground, rect);
}

void TRVEdit::OnPaint(wxPaintEvent&)
{
    sincePaint_.Start();
    wxAutoBufferedPaintDC dc(this);
    // While pages are drawn the fields describe the page, not the window.
    if (IsPrinting())
        return;
    const wxRect client(GetClientSize());
    if (client.IsEmpty())
        return;
    // What the lines show is laid out before any is drawn (the page marks count every line above).
    LayOutShownLines();
    if (pageSetup.pageHeight > 0)
        LayOutWaitingLines(1, topLine);
    // A new or resized picture is created at the client's size and scale, and then all of it is
    // redrawn.
    if (!picture_.IsOk() || pictureSize_ != client.GetSize()) {
        picture_ = wxBitmap();
        picture_.CreateScaled(client.width, client.height, wxBITMAP_SCREEN_DEPTH, GetContentScaleFactor());
        pictureSize_ = client.GetSize();
        pictureDirty_ = client;
    }
    wxMemoryDC memory(picture_);
    const wxRect dirty = pictureDirty_.Intersect(client);
    pictureDirty_ = wxRect();
    if (!dirty.IsEmpty()) {
        ++pictureDraws_;
        memory.SetClippingRegion(dirty);
        memory.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
        memory.SetPen(*wxTRANSPARENT_PEN);
        memory.DrawRectangle(dirty);
        Paint(memory, dirty, false);
        memory.DestroyClippingRegion();
    }
    // Only the update region is copied from the picture, so a paint with nothing dirty just
    // copies.
    const wxRect rect = GetUpdateRegion().GetBox().Intersect(client);
    if (!rect.IsEmpty())
        dc.Blit(rect.GetPosition(), rect.GetSize(), &memory, rect.GetPosition());
}

int TRVEdit::WalkText(int x, int y, const wchar_t* text, unsigned length, bool hitTest, bool& hit)
{
    const bool own = !IsMeasuring();
    if (own)
        BeginMeasure();
    const int reached = walk_.WalkStretch(x, y, text, length, hitTest, hit);
    if (own)
        EndMeasure();
    return reached;
}

bool TRVEdit::CheckCurrentLineFlags()
{
    const BruchType* line = model.lines.GetCurrent();
    return line != nullptr && walk_.MarkLabelsFor(*line);
}

// True only for a formula line whose layout failed at a positive errorPos, outside dialog mode.
// For example, errorPos 5, offset 2 and base 0 mark index 7 onward.
bool TRVEdit::IsPastLayoutError(int index, int offset, int base)
{
    const BruchType* line = model.lines.GetCurrent();
    if (line == nullptr || line->isTextLine || !line->layoutFailed || line->errorPos <= 0
        || editMode == kEditModeDialog)
        return false;
    return index >= line->errorPos + offset - base;
}
