// TRVEdit's pages: laying the text out for the device that prints, finding where pages end,
// drawing one page with the child windows on it, the page marks on screen and the drawing of
// the visible lines into a foreign device context (the pictures of an equations window).
//
// While printing the editor measures at zoom 1 on the printing device, whose logical unit the
// printout makes one screen pixel; margins become pixels at that device's resolution in its
// logical units. Everything a page changes (top line, scroll, zoom, metrics, selection, caret) is
// put back after it, so the window shows what it showed before.
#include <algorithm>
#include <wx/dc.h>

#include "controls/resizectrl.h"
#include "core/saturate.h"
#include "editor/dcmeasurer.h"
#include "editor/edit.h"

using namespace rv;

namespace {

// The fields a page or a foreign drawing changes, kept and put back.
struct KeptLayout {
    EditFontRec fontInfo;
    float zoom;
    int topLine;
    int scrollX;
    bool paintAll;
    EditSelection selection;
    int caretX;
    int caretY;
    wxSize resolution;
};

} // namespace

void TRVEdit::TakeDeviceMetrics(wxDC& dc)
{
    SetDeviceResolution(printResolution_.x > 0 && printResolution_.y > 0 ? printResolution_ : LogicalResolution(dc));
    FontRec base;
    base.Face = fontInfo.faceName;
    base.Size = fontInfo.pointSize;
    base.Style = fontInfo.underlined ? FontRec::kUnderline : 0;
    ReadFontMetrics(fontInfo, base);
    ApplyZoom(1.0f);
    SelectFormat(kAttrPlain, 0, true);
}

int TRVEdit::BeginPrint(wxDC& dc)
{
    const EditFontRec keptFont = fontInfo;
    const float keptZoom = zoom;
    const float keptRatio = zoomRatio;
    wxDC* const keptMeasure = measureDC;
    int unit = halfLine;
    {
        ScopedDCMeasurer measurer(dc);
        measureDC = &dc;
        SetMeasureByCharacter(true);
        TakeDeviceMetrics(dc);
        unit = halfLine;
        LayoutLines(1, model.GetLastLine(), false);
        UpdateScrollRange(unit, keptRatio);
        SetMeasureByCharacter(false);
        measureDC = keptMeasure;
    }
    // The screen's metrics again, while the lines keep the printer's layout until EndPrint.
    fontInfo = keptFont;
    ApplyZoom(keptZoom);
    SetDeviceResolution(wxSize());
    SetPrinting(true);
    printUnit_ = unit;
    return unit;
}

void TRVEdit::EndPrint()
{
    printUnit_ = 0;
    SetPrinting(false);
    SetDeviceResolution(wxSize());
    LayoutLines(1, model.GetLastLine(), false);
    UpdateScrollbars(true, 0, true);
    Refresh();
}

PagePixels TRVEdit::GetPagePixels() const
{
    const wxSize ppi = GetResolutionInUse();
    const PageMillimetres mm { pageSetup.pageWidth, pageSetup.pageHeight, pageSetup.marginTopLeft.x,
        pageSetup.marginTopLeft.y, pageSetup.marginBottomRight.x, pageSetup.marginBottomRight.y };
    return PageInPixels(mm, ppi.x, ppi.y);
}

PageFlow TRVEdit::GetPageFlow(int unit) const
{
    const PagePixels page = GetPagePixels();
    PageFlow flow;
    flow.vScrollLines = vScrollLines;
    flow.hScrollRange = hScrollRange;
    flow.printableWidth = page.PrintableWidth();
    flow.printableHeight = page.PrintableHeight();
    flow.unit = unit;
    return flow;
}

int TRVEdit::FindPageEnd(int unit, int& pageCounter, bool* hasText, int* column)
{
    return rv::FindPageEnd(model.lines, GetPageFlow(unit), pageCounter, hasText, column);
}

wxRect TRVEdit::ChildOnPage(
    wxResizeableControl& child, const PageRow& row, int unit, int screenScrollX, int screenScrollY, float screenRatio)
{
    const PagePixels page = GetPagePixels();
    const double ratio = screenRatio > 0 ? static_cast<double>(screenRatio) : 1.0;
    const wxRect r = child.GetRect();
    // Zoom and scroll of the screen undone, then placed as the page's slice places the text.
    const int x = SaturateToInt((r.x + screenScrollX - kTextLeftMargin) / ratio);
    const int y = SaturateToInt((r.y + screenScrollY) / ratio);
    const int pageScrollX = -page.left + row.column * page.PrintableWidth() + kTextLeftMargin;
    return wxRect(x - pageScrollX + kTextLeftMargin, y + page.top - GetLineY(row.firstLine, unit),
        SaturateToInt(r.width / ratio), SaturateToInt(r.height / ratio));
}

bool TRVEdit::ChildrenOnPage(const PageRow& row, int unit, wxDC* drawInto, int screenScrollX, float screenRatio)
{
    if ((viewOptions & kViewHideChildren) != 0)
        return false;
    const PagePixels page = GetPagePixels();
    const int lastLine = LastLineOfPage(row, vScrollLines);
    const int pageEnd = page.top + GetLineY(lastLine + 1, unit) - GetLineY(row.firstLine, unit);
    bool any = false;
    for (wxResizeableControl* child : ResizeableChildren()) {
        const wxRect at = ChildOnPage(*child, row, unit, screenScrollX, scrollY, screenRatio);
        if (at.y > page.height - page.bottom || at.GetBottom() < page.top || at.y >= pageEnd
            || at.x > page.width - page.right || at.GetRight() < page.left)
            continue;
        any = true;
        if (drawInto == nullptr)
            return true;
        wxDC& dc = *drawInto;
        double sx = 1.0, sy = 1.0;
        dc.GetUserScale(&sx, &sy);
        const wxPoint origin = dc.GetDeviceOrigin();
        dc.SetClippingRegion(page.left, page.top, page.PrintableWidth(), page.PrintableHeight());
        dc.SetDeviceOrigin(origin.x + SaturateToInt(at.x * sx), origin.y + SaturateToInt(at.y * sy));
        dc.SetClippingRegion(0, 0, at.width + 1, at.height + 1);
        child->DrawContents(dc, true, at.GetSize());
        dc.DestroyClippingRegion();
        dc.SetDeviceOrigin(origin.x, origin.y);
        dc.SetUserScale(sx, sy);
    }
    return any;
}

bool TRVEdit::DrawChildrenOnPage(int pageCounter, int firstLine, int nextPageStart, int unit)
{
    PageRow row;
    row.counter = pageCounter;
    row.firstLine = firstLine;
    row.nextStart = nextPageStart;
    const int lines = std::max(vScrollLines, 1);
    while (pageCounter > lines) {
        pageCounter -= lines;
        ++row.column;
    }
    return ChildrenOnPage(row, unit, nullptr, scrollX, zoomRatio);
}

void TRVEdit::DrawPage(wxDC& dc, int page, wxDC* layoutDevice)
{
    const KeptLayout kept { fontInfo, zoom, topLine, scrollX, paintAll, model.selection, caretX, caretY,
        GetResolutionInUse() };
    const float screenRatio = zoomRatio;
    wxDC* const keptMeasure = measureDC;
    // The items of a line stand where the layout device measured them, but the pieces of a run
    // (a label, a comment, the text after a drawn bracket, a failed formula's tail) follow the
    // widths measured while drawing. A device that rounds each character's width to its own few
    // pixels (the page view at 70 %: 55 for the 50 of "b = 3+1") pushed the piece after a label
    // onto the next item, and "+1" of "[R]+1^2" was drawn as one glyph. Measured on the layout
    // device, the pieces end where the items begin.
    wxDC& measuring = layoutDevice != nullptr && layoutDevice->IsOk() ? *layoutDevice : dc;
    {
        ScopedDCMeasurer measurer(measuring);
        measureDC = &measuring;
        SetMeasureByCharacter(true);
        TakeDeviceMetrics(measuring);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        // A device that rounds its font metrics otherwise (the preview's small bitmap) would find
        // other page ends than the ones counted, and space the lines past the page's end.
        if (printing && printUnit_ > 0)
            halfLine = printUnit_;
        const int unit = halfLine;
        const PagePixels pixels = GetPagePixels();
        // The column comes with the page: the counter after a column's last page names the
        // column before it.
        const PageRow row = LocatePage(model.lines, GetPageFlow(unit), std::max(page, 1));
        const int lastLine = std::min(LastLineOfPage(row, vScrollLines), model.GetLastLine());
        topLine = row.firstLine;
        scrollX = -pixels.left + row.column * pixels.PrintableWidth() + kTextLeftMargin;
        // Paint only the page's lines, with nothing selected: the selection after its last line.
        paintAll = false;
        const TextPos beyond { model.LineLength(std::max(lastLine, 1)), std::max(lastLine, 1) };
        model.selection.Collapse(beyond);
        model.selection.previousEnd = TextPos { 0, row.firstLine };
        dc.SetClippingRegion(pixels.left, pixels.top, pixels.PrintableWidth(), pixels.PrintableHeight());
        if (row.firstLine <= model.GetLastLine())
            Paint(dc, wxRect(0, 0, pixels.width, pixels.height), false);
        dc.DestroyClippingRegion();
        // The children are placed from the screen's scroll and zoom.
        scrollX = kept.scrollX;
        topLine = kept.topLine;
        ChildrenOnPage(row, unit, &dc, kept.scrollX, screenRatio);
        SetMeasureByCharacter(false);
        measureDC = keptMeasure;
    }
    fontInfo = kept.fontInfo;
    ApplyZoom(kept.zoom);
    SetDeviceResolution(kept.resolution == screenPPI ? wxSize() : kept.resolution);
    topLine = kept.topLine;
    scrollX = kept.scrollX;
    paintAll = kept.paintAll;
    model.selection = kept.selection;
    SetCaretPos(kept.caretX, kept.caretY);
}

void TRVEdit::DrawPageMarks(wxDC& dc)
{
    if (printing || (pageSetup.pageWidth <= 0 && pageSetup.pageHeight <= 0))
        return;
    const PagePixels page = GetPagePixels();
    const wxSize client = GetClientSize();
    const wxPen keptPen = dc.GetPen();
    dc.SetPen(wxPen(wxColour(kPageBreakGrey, kPageBreakGrey, kPageBreakGrey), 1, wxPENSTYLE_DOT));
    if (pageSetup.pageWidth > 0 && page.PrintableWidth() > 0) {
        // The first mark on screen is found by division, not by walking from the first page: the
        // walk cost as many steps as pages lie left of the view, and a mark position that
        // saturated at the largest int never reached the window's right edge.
        const double step = page.PrintableWidth() * static_cast<double>(zoomRatio);
        if (step >= 1.0) {
            const double left = static_cast<double>(scrollX) - kTextLeftMargin; // text x at screen 0
            const double first = std::max(1.0, std::ceil(left / step));
            for (double k = first; k <= first + client.x / step + 1.0; k += 1.0) {
                const double at = k * step - left;
                if (at >= client.x)
                    break;
                if (at >= 0)
                    dc.DrawLine(SaturateToInt(at), 0, SaturateToInt(at), client.y);
            }
        }
    }
    if (pageSetup.pageHeight > 0) {
        // Line heights at zoom 1, as the printer lays them out.
        const int unit = std::max(1,
            static_cast<int>(
                (static_cast<double>(fontInfo.charHeight) * static_cast<double>(lineSpacing) + 1.0) / 2.0));
        const std::vector<int>& marks = PageMarkLines(unit, page.PrintableHeight());
        const long long topY = GetLineY(topLine, halfLine);
        for (auto mark = std::lower_bound(marks.begin(), marks.end(), topLine); mark != marks.end(); ++mark) {
            const std::vector<std::int64_t>& tops = LineTops(*mark - 1);
            const long long at = tops[static_cast<std::size_t>(*mark - 1)] * halfLine - topY - 1; // above the line
            if (at > client.y)
                break;
            dc.DrawLine(0, static_cast<int>(at), client.x, static_cast<int>(at));
        }
    }
    dc.SetPen(keptPen);
}

const std::vector<int>& TRVEdit::PageMarkLines(int unit, int limit)
{
    const int last = model.GetLastLine();
    if (pageMarksModel_ == model.GetGeneration() && pageMarksLayout_ == layoutCount_ && pageMarksLast_ == last
        && pageMarksUnit_ == unit && pageMarksLimit_ == limit)
        return pageMarkLines_;
    pageMarkLines_.clear();
    BruchArrObj& lines = model.lines;
    const int keep = lines.GetIndex();
    long long sum = 0; // of the page so far, at zoom 1
    for (int i = 1; i <= last && lines.SetCurrent(i); ++i) {
        const BruchType& line = *lines.GetCurrent();
        const long long height = static_cast<long long>(line.GetHeight()) * unit;
        if (sum > 0 && sum + height > limit) {
            pageMarkLines_.push_back(i);
            sum = 0;
        }
        sum += height;
        if (IsPageBreakLine(line.text))
            sum = 0;
    }
    lines.SetCurrent(keep);
    pageMarksModel_ = model.GetGeneration();
    pageMarksLayout_ = layoutCount_;
    pageMarksLast_ = last;
    pageMarksUnit_ = unit;
    pageMarksLimit_ = limit;
    return pageMarkLines_;
}

void TRVEdit::DrawToDC(wxDC& dc, bool offScreen, const wxSize& size)
{
    if (printing || !offScreen)
        return;
    const KeptLayout kept { fontInfo, zoom, topLine, scrollX, paintAll, model.selection, caretX, caretY,
        GetResolutionInUse() };
    BeginPrint(dc);
    wxDC* const keptMeasure = measureDC;
    {
        ScopedDCMeasurer measurer(dc);
        measureDC = &dc;
        SetMeasureByCharacter(true);
        TakeDeviceMetrics(dc);
        paintAll = true;
        // What the window holds, from its first line and each line's start: a picture or a
        // printed page does not depend on where the window was scrolled on screen.
        topLine = 1;
        scrollX = 0;
        model.selection.Collapse(model.selection.end);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        Paint(dc, wxRect(0, 0, size.x, size.y), true);
        SetMeasureByCharacter(false);
        measureDC = keptMeasure;
    }
    fontInfo = kept.fontInfo;
    ApplyZoom(kept.zoom);
    topLine = kept.topLine;
    scrollX = kept.scrollX;
    paintAll = kept.paintAll;
    model.selection = kept.selection;
    SetCaretPos(kept.caretX, kept.caretY);
    EndPrint();
}
