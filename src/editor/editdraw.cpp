// TRVEdit's drawing: the paint routine, the walk over a line that draws it, finds the caret or
// finds the text position under the mouse, and the colours of selected and erroneous text.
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

namespace {

int ColourValue(const wxColour& colour)
{
    return static_cast<int>(colour.Red()) | (static_cast<int>(colour.Green()) << 8)
        | (static_cast<int>(colour.Blue()) << 16);
}

} // namespace

bool TRVEdit::MarkLabelsFor(const BruchType& line) const
{
    return !line.layoutFailed && (viewOptions & kViewTypeset) != 0 && (viewOptions & kViewMarkLabels) != 0;
}

bool TRVEdit::InSelection(int column) const
{
    const TextPos p { column, walkLineNo_ };
    return !(p < ordered_[0]) && p < ordered_[1];
}

int TRVEdit::MeasureWidth(const wchar_t* text, unsigned length)
{
    if (length == 0)
        return 0;
    return MeasureText(text, length, walkLine_ != nullptr && MarkLabelsFor(*walkLine_)).width;
}

void TRVEdit::SetTextColours(bool selected, bool error)
{
    if (paintDC_ == nullptr)
        return;
    paintDC_->SetTextBackground(wxSystemSettings::GetColour(selected ? wxSYS_COLOUR_HIGHLIGHT : wxSYS_COLOUR_WINDOW));
    if (error)
        paintDC_->SetTextForeground(*wxRED);
    else
        paintDC_->SetTextForeground(
            wxSystemSettings::GetColour(selected ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_WINDOWTEXT));
}

int TRVEdit::DrawPiece(FormulaLineDrawer& walker, int x, int y, const wchar_t* text, unsigned length, LineRunKind kind,
    bool selected, bool error)
{
    if (painter_ == nullptr || length == 0)
        return x + MeasureWidth(text, length);
    SetTextColours(selected, error);
    int colour = kColourText;
    if (error)
        colour = kColourError;
    else if (selected)
        colour = ColourValue(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
    return walker.DrawRun(x, y, text, length, kind, colour);
}

int TRVEdit::SourceColumn(int k) const
{
    if (typesetMap_.empty())
        return k;
    return typesetMap_[static_cast<std::size_t>(std::clamp(k, 0, static_cast<int>(typesetMap_.size()) - 1))];
}

namespace {

// The typesetter keeps the term's characters in order but drops operators it draws by position
// (fractions, powers, label underscores, blanks), shows '*' as a middle dot and brackets it does
// not show as blanks, and adds a blank here and there.
bool Shows(wchar_t layout, wchar_t source)
{
    if (layout == source)
        return true;
    if (layout == L' ')
        return source == L'(' || source == L')' || source == L'_';
    return layout == 0x00B7 && source == L'*';
}

bool Dropped(wchar_t source)
{
    return source == L'\\' || source == L'^' || source == L' ' || source == L'_' || source == L'(' || source == L')';
}

} // namespace

void TRVEdit::BuildTypesetMap(const BruchType& line)
{
    typesetMap_.clear();
    const wchar_t* src = line.text.GetData();
    const int n = static_cast<int>(line.text.GetLength());
    const KLPStr& lt = line.layoutText;
    const wchar_t* p = lt.GetData();
    const unsigned length = lt.GetLength();
    int j = 0;
    for (unsigned i = 0; i < length; ++i) {
        if (p[i] == kItemMarker) {
            i += kItemMarkerUnits - 1;
            continue;
        }
        if (p[i] == kBarMarker)
            continue;
        int k = j;
        if (p[i] == L' ') {
            if (k < n && !Shows(p[i], src[k]))
                k = -1; // a blank of the layout's own
        } else {
            while (k < n && !Shows(p[i], src[k]) && Dropped(src[k]))
                ++k;
            if (k >= n || !Shows(p[i], src[k]))
                k = -1;
        }
        if (k < 0) {
            typesetMap_.push_back(j);
        } else {
            typesetMap_.push_back(k);
            j = k + 1;
        }
    }
    typesetMap_.push_back(n);
}

// The editor's hook of the line walk.
class TRVEdit::SelectionCuts final : public LineRunHook {
public:
    explicit SelectionCuts(TRVEdit& edit) : edit_(edit) { }

    int Run(FormulaLineDrawer& walker, int x, int y, const wchar_t* text, unsigned length, LineRunKind kind,
        bool error) override
    {
        return edit_.WalkRun(walker, x, y, text, length, kind, error);
    }

private:
    TRVEdit& edit_;
};

int TRVEdit::WalkRun(
    FormulaLineDrawer& walker, int x, int y, const wchar_t* text, unsigned length, LineRunKind kind, bool error)
{
    if (length == 0) {
        // A line with nothing to show: the caret, and a blank that shows the selection.
        if (!hitTest) {
            if (model.selection.end == TextPos { SourceColumn(walkColumn_), walkLineNo_ }) {
                SetCaretPos(ScreenX(x) - 1, y);
                caretPlaced_ = true;
            }
            x = DrawPiece(walker, x, y, L" ", 1, kind, InSelection(SourceColumn(walkColumn_)), false);
        }
        return x;
    }
    const int c0 = walkColumn_;
    const int c1 = c0 + static_cast<int>(length);
    if (hitTest) {
        const int width = MeasureWidth(text, length);
        if (!hitFound_) {
            int column = -1;
            int at = x;
            if (mousePoint.x < ScreenX(x) && mousePoint.y <= y + 2 * halfLine) {
                column = SourceColumn(c0);
            } else if (mousePoint.x <= ScreenX(x + width)) {
                // The fewest characters (at least one) whose drawn end reaches the mouse.
                unsigned lo = 1;
                unsigned hi = length;
                while (lo < hi) {
                    const unsigned mid = (lo + hi) / 2;
                    if (ScreenX(x + MeasureWidth(text, mid)) >= mousePoint.x)
                        hi = mid;
                    else
                        lo = mid + 1;
                }
                column = SourceColumn(c0 + static_cast<int>(lo) - 1) + 1;
                at = x + MeasureWidth(text, lo);
            }
            if (column >= 0) {
                hitFound_ = true;
                model.selection.end = TextPos { column, walkLineNo_ };
                SetCaretPos(ScreenX(at) - 1, y);
            }
        }
        walkColumn_ = c1;
        return x + width;
    }
    // Pieces where the selection state changes, and at the caret.
    int caretAt = -1;
    if (!caretPlaced_ && model.selection.end.line == walkLineNo_)
        for (int k = c0; k < c1; ++k)
            if (SourceColumn(k) >= model.selection.end.column) {
                caretAt = k;
                break;
            }
    const auto selectedAt = [this](int k) { return InSelection(SourceColumn(k)); };
    int a = c0;
    for (int k = c0 + 1; k <= c1; ++k) {
        if (k < c1 && k != caretAt && selectedAt(k) == selectedAt(a))
            continue;
        if (a == caretAt) {
            SetCaretPos(ScreenX(x) - 1, y);
            caretPlaced_ = true;
        }
        x = DrawPiece(walker, x, y, text + (a - c0), static_cast<unsigned>(k - a), kind, selectedAt(a), error);
        a = k;
    }
    walkColumn_ = c1;
    return x;
}

void TRVEdit::DrawPageBreakMark(int top)
{
    if (paintDC_ == nullptr || printing)
        return;
    const wxColour grey(kPageBreakGrey, kPageBreakGrey, kPageBreakGrey);
    const wxPen previous = paintDC_->GetPen();
    paintDC_->SetPen(wxPen(grey, 1, wxPENSTYLE_DOT));
    const int y = top + halfLine - 1;
    paintDC_->DrawLine(kTextLeftMargin - scrollX, y, GetClientSize().x, y);
    paintDC_->SetPen(previous);
    paintDC_->SetFont(MakeWxFont(GetFormulaFont()));
    paintDC_->SetTextForeground(grey);
    const int mode = paintDC_->GetBackgroundMode();
    paintDC_->SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    paintDC_->DrawText(_("Page break"), kTextLeftMargin - scrollX + SaturateToInt(100.0 * zoomRatio), top);
    paintDC_->SetBackgroundMode(mode);
}

int TRVEdit::DrawLine(int& top)
{
    BruchType* line = model.lines.GetCurrent();
    walkLine_ = line;
    walkLineNo_ = model.lines.GetIndex();
    walkColumn_ = 0;
    hitFound_ = false;
    caretPlaced_ = false;
    std::optional<FormulaLineDrawer> walker;
    if (painter_ != nullptr)
        walker.emplace(*painter_, *this, scrollX, MarkLabelsFor(*line));
    else
        walker.emplace(*this, scrollX, MarkLabelsFor(*line));
    const bool typesetView = (viewOptions & kViewTypeset) != 0;
    typesetMap_.clear();
    if (!line->isTextLine && !line->layoutFailed && typesetView)
        BuildTypesetMap(*line);
    else if (IsPageBreakLine(line->text))
        DrawPageBreakMark(top);
    SelectionCuts cuts(*this);
    const int x = walker->WalkLine(*line, top, typesetView, editMode != kEditModeDialog, cuts);
    const int y = walker->LastRunY();
    const int lineLength = static_cast<int>(line->text.GetVisibleLength());
    if (hitTest && !hitFound_) {
        hitFound_ = true;
        model.selection.end = TextPos { lineLength, walkLineNo_ };
        SetCaretPos(ScreenX(x) - 1, y);
    } else if (!hitTest && !caretPlaced_ && model.selection.end.line == walkLineNo_) {
        // The caret at the end of the line (or beyond what a typeset line shows of its text).
        SetCaretPos(ScreenX(x) - 1, y);
        caretPlaced_ = true;
    }
    SelectFormat(kAttrPlain, 0, false);
    SetTextColours(false, false);
    model.selection.drawState = ordered_[1].line > walkLineNo_ ? (ordered_[0].line <= walkLineNo_ ? 1 : 0) : 2;
    typesetMap_.clear();
    top += line->GetHeight() * halfLine;
    return x;
}

int TRVEdit::WalkLine(int top)
{
    const TextPos end = model.Clamp(model.selection.end);
    if (!model.lines.SetCurrent(end.line))
        return 0;
    const bool own = !IsMeasuring();
    if (own)
        BeginMeasure();
    ordered_[0] = model.selection.start;
    ordered_[1] = model.selection.end;
    if (ordered_[1] < ordered_[0])
        std::swap(ordered_[0], ordered_[1]);
    RefreshCaretBox();
    painter_ = nullptr;
    const std::uint8_t keepHit = hitTest;
    hitTest = 0;
    const int width = DrawLine(top);
    hitTest = keepHit;
    RefreshCaretBox();
    if (own)
        EndMeasure();
    return width;
}

bool TRVEdit::HitTest(bool extend, int& line, int& column, bool toStart)
{
    const bool own = !IsMeasuring();
    if (own)
        BeginMeasure();
    const wxSize client = GetClientSize();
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
    const int reference = extend ? i : saved.start.line;
    line = i;
    column = 0;
    const bool atStart = margin && (i < reference || toStart);
    if (!atStart) {
        if (margin)
            mousePoint.x = kFarRight;
        model.selection.Collapse(TextPos { 0, 0 });
        ordered_[0] = ordered_[1] = TextPos { 0, 0 };
        hitTest = 1;
        model.lines.SetCurrent(i);
        painter_ = nullptr;
        DrawLine(top);
        hitTest = 0;
        column = std::min(model.selection.end.column, model.LineLength(i));
    }
    mousePoint = savedMouse;
    model.selection.start = saved.start;
    model.selection.end = saved.end;
    if (own)
        EndMeasure();
    return margin;
}

void TRVEdit::Paint(wxDC& dc, const wxRect& rect, bool direct)
{
    int y = printing && !direct ? MillimetresToPixels(pageSetup.marginTopLeft.y, false) : 0;
    const std::uint8_t keepHit = hitTest;
    hitTest = 0;
    ordered_[0] = model.selection.start;
    ordered_[1] = model.selection.end;
    if (ordered_[1] < ordered_[0])
        std::swap(ordered_[0], ordered_[1]);
    wxDC* const keepMeasure = measureDC;
    std::unique_ptr<ScopedDCMeasurer> measurer;
    if (measureDC == nullptr) {
        measureDC = &dc;
        measurer = std::make_unique<ScopedDCMeasurer>(dc);
        SelectFormat(kAttrPlain, 0, true);
    }
    if (!printing)
        dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
    DCLinePainter painter(dc);
    painter_ = &painter;
    paintDC_ = &dc;
    const int last = model.GetLastLine();
    int i = topLine;
    int from = topLine;
    int to = last;
    if (!paintAll) {
        from = std::min(model.selection.previousEnd.line, model.selection.end.line);
        to = std::max(model.selection.previousEnd.line, model.selection.end.line);
    }
    while (i <= last && (i < from || y + LineHeight(i) <= rect.y)) {
        y += LineHeight(i);
        ++i;
    }
    while (i <= last && i <= to && rect.GetBottom() >= y) {
        model.lines.SetCurrent(i);
        DrawLine(y);
        ++i;
    }
    if (!printing && IsCaretBoxShown()) {
        const wxPen previousPen = dc.GetPen();
        const wxBrush previousBrush = dc.GetBrush();
        dc.SetPen(wxPen(wxColour(kCaretBoxGrey, kCaretBoxGrey, kCaretBoxGrey), 1));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(GetCaretBoxRect());
        dc.SetPen(previousPen);
        dc.SetBrush(previousBrush);
    }
    if (!printing)
        DrawPageMarks(dc);
    painter_ = nullptr;
    paintDC_ = nullptr;
    if (measurer) {
        measurer.reset();
        measureDC = keepMeasure;
    }
    paintAll = 1;
    hitTest = keepHit;
    model.selection.previousEnd = model.selection.end;
}

void TRVEdit::DrawLinesInto(wxDC& dc, int first, int last)
{
    const TextPos keepOrdered[2] = { ordered_[0], ordered_[1] };
    const int keepCaretX = caretX;
    const int keepCaretY = caretY;
    // Nothing shows as selected.
    ordered_[0] = ordered_[1] = TextPos { 0, 0 };
    wxDC* const keepMeasure = measureDC;
    {
        ScopedDCMeasurer measurer(dc);
        measureDC = &dc;
        SelectFormat(kAttrPlain, 0, true);
        dc.SetTextForeground(*wxBLACK);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        DCLinePainter painter(dc);
        painter_ = &painter;
        paintDC_ = &dc;
        int y = 0;
        for (int i = first; i <= last && i <= model.GetLastLine(); ++i) {
            model.lines.SetCurrent(i);
            DrawLine(y);
        }
        painter_ = nullptr;
        paintDC_ = nullptr;
    }
    measureDC = keepMeasure;
    ordered_[0] = keepOrdered[0];
    ordered_[1] = keepOrdered[1];
    caretX = keepCaretX;
    caretY = keepCaretY;
}

void TRVEdit::Refresh(bool eraseBackground, const wxRect* rect)
{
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
    const wxRect rect = GetUpdateRegion().GetBox().Intersect(client);
    if (!rect.IsEmpty())
        dc.Blit(rect.GetPosition(), rect.GetSize(), &memory, rect.GetPosition());
}
