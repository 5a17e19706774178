/*
 * Connects diagram layout and drawing to a wxWidgets device context. DiagramDCMeasurer answers
 * text-size queries, and DCDiagramPainter carries out drawing calls. Both turn FontRec values into
 * wxFont objects through a DiagramFontCache. The painter saves the DC's pen, brush, font, text
 * colour and background mode when built and restores them when destroyed. SetupDiagram and
 * DrawDiagram hold a scoped measurer over the DC for the call.
 */
#include "diagram/dcdiagram.h"

#include <algorithm>
#include <cmath>
#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>
#include <wx/settings.h>

#include "core/saturate.h"
#include "platform/wxconv.h"

namespace rv {

namespace {

// Texts up to this length have their extents kept by the measurer.
constexpr unsigned kKeptExtentLength = 24;

} // namespace

void SelectDiagramFont(wxDC& dc, const wxFont& font)
{
    // Comparing first skips SetFont when consecutive texts share a font.
    if (!dc.GetFont().IsSameAs(font))
        dc.SetFont(font);
}

wxColour DiagramColour(int colour)
{
    // kColourWindowBackground stands for the system window colour; any other value is read as a
    // colour reference.
    if (colour == kColourWindowBackground)
        return wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    return ColourFromRef(static_cast<std::uint32_t>(colour));
}

const wxFont& DiagramFontCache::Get(const FontRec& font)
{
    // Only face, size and the bold, italic and underline bits form the key, so FontRecs that
    // differ in colour or other style bits share one wxFont.
    const auto key = std::make_tuple(std::wstring(font.Face.GetText()), static_cast<int>(font.Size),
        static_cast<int>(font.Style & (FontRec::kBold | FontRec::kItalic | FontRec::kUnderline)));
    auto found = fonts_.find(key);
    if (found == fonts_.end())
        found = fonts_.emplace(key, MakeWxFont(font)).first;
    return found->second;
}

void SetupDiagram(wxDC& dc, DiagObj& diagram, DiagRect& area, AxisArr* xAxes, AxisArr* yAxes, const FontRec& axisFont,
    const FontRec& titleFont, const FontRec& axisTitleFont, int background, const ZahlFormatRec& numberFormat,
    std::int32_t mode, std::int32_t numDigits)
{
    ScopedDiagramMeasurer measurer(dc);
    diagram.SetupDiagram(
        area, xAxes, yAxes, axisFont, titleFont, axisTitleFont, background, numberFormat, mode, numDigits);
}

void DrawDiagram(wxDC& dc, DiagObj& diagram)
{
    // The numbers are laid out again for the drawing, in the same fonts.
    ScopedDiagramMeasurer measurer(dc);
    DCDiagramPainter painter(dc);
    diagram.DrawDiagram(painter);
}

void DrawLegend(
    wxDC& dc, const FunkMenueObj& legend, std::int32_t colour, std::int32_t background, bool forOutput, int selected)
{
    DCDiagramPainter painter(dc);
    legend.DrawLegend(painter, colour, background, forOutput, selected);
}

} // namespace rv

TextExtent DiagramDCMeasurer::Measure(const FontRec& font, const wchar_t* text, unsigned length)
{
    const wxFont& f = fonts_.Get(font);
    unsigned n = 0;
    // The text ends at a NUL before length: "ab" with length 5 is measured as two characters.
    while (n < length && text[n] != 0)
        ++n;
    // Extents are kept only for texts of at most 24 characters, keyed by the cached font's address
    // and the text; longer texts are measured every time. The key holds only while the font cache
    // keeps each font at one address.
    const bool keep = n <= rv::kKeptExtentLength;
    std::pair<const wxFont*, std::wstring> key(&f, keep ? std::wstring(text, n) : std::wstring());
    if (keep) {
        const auto found = extents_.find(key);
        if (found != extents_.end())
            return found->second;
    }
    rv::SelectDiagramFont(dc_, f);
    wxCoord width = 0, height = 0, descent = 0, leading = 0;
    dc_.GetTextExtent(wxString(text, n), &width, &height, &descent, &leading);
    TextExtent extent;
    extent.width = width;
    extent.height = height;
    extent.descent = descent;
    extent.leading = leading;
    if (keep)
        extents_.emplace(std::move(key), extent);
    return extent;
}

FontMetrics DiagramDCMeasurer::Metrics(const FontRec& font)
{
    rv::SelectDiagramFont(dc_, fonts_.Get(font));
    FontMetrics metrics;
    metrics.charHeight = dc_.GetCharHeight();
    metrics.averageWidth = dc_.GetCharWidth();
    return metrics;
}

DCDiagramPainter::DCDiagramPainter(wxDC& dc)
    : dc_(dc),
      pen_(dc.GetPen()),
      brush_(dc.GetBrush()),
      font_(dc.GetFont()),
      text_(dc.GetTextForeground()),
      mode_(dc.GetBackgroundMode())
{
    // A transparent background mode keeps text from painting a box behind itself.
    dc_.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
}

DCDiagramPainter::~DCDiagramPainter()
{
    dc_.SetPen(pen_);
    dc_.SetBrush(brush_);
    // The font is restored only when the DC had a valid one at construction.
    if (font_.IsOk())
        dc_.SetFont(font_);
    dc_.SetTextForeground(text_);
    dc_.SetBackgroundMode(mode_);
}

namespace rv {

int VisiblePenWidth(const wxDC& dc, int width)
{
    double userX = 1.0, userY = 1.0, logicalX = 1.0, logicalY = 1.0;
    dc.GetUserScale(&userX, &userY);
    dc.GetLogicalScale(&logicalX, &logicalY);
    // The smaller combined scale decides. With user scale 0.25 and logical scale 1, a pen needs
    // ceil(4) = 4 logical units to cover one device pixel; a scale of 1 or more, or 0, asks for 1.
    const double scale = std::min(std::fabs(userX * logicalX), std::fabs(userY * logicalY));
    const int atLeast = scale > 0.0 && scale < 1.0 ? SaturateToInt(std::ceil(1.0 / scale)) : 1;
    return std::max({ 1, width, atLeast });
}

} // namespace rv

void DCDiagramPainter::SetPen(const DiagPen& pen)
{
    const wxColour colour = rv::DiagramColour(pen.colour);
    const int width = rv::VisiblePenWidth(dc_, pen.width);
    const wxPenStyle style = pen.style == DiagPen::kDotted ? wxPENSTYLE_DOT : wxPENSTYLE_SOLID;
    const wxPen& current = dc_.GetPen();
    // An identical pen is not set again.
    if (current.IsOk() && current.GetColour() == colour && current.GetWidth() == width && current.GetStyle() == style)
        return;
    dc_.SetPen(wxPen(colour, width, style));
}

void DCDiagramPainter::FillRect(int left, int top, int right, int bottom, int colour)
{
    if (right <= left || bottom <= top)
        return;
    const wxColour c = rv::DiagramColour(colour);
    // The fill has no outline. The brush is then reset to the one saved at construction, while the
    // pen stays transparent until the next SetPen.
    dc_.SetPen(*wxTRANSPARENT_PEN);
    dc_.SetBrush(wxBrush(c));
    dc_.DrawRectangle(left, top, right - left, bottom - top);
    dc_.SetBrush(brush_);
}

void DCDiagramPainter::DrawLine(int x1, int y1, int x2, int y2, const DiagPen& pen)
{
    SetPen(pen);
    // Grid lines, ticks, frames and samples run along the pixel grid: smoothing their edges only
    // blurs them, and costs most of a frame's drawing time with the dotted grid.
    wxGraphicsContext* gc = (x1 == x2 || y1 == y2) ? dc_.GetGraphicsContext() : nullptr;
    const wxAntialiasMode mode = gc != nullptr ? gc->GetAntialiasMode() : wxANTIALIAS_DEFAULT;
    if (gc != nullptr)
        gc->SetAntialiasMode(wxANTIALIAS_NONE);
    dc_.DrawLine(x1, y1, x2, y2);
    if (gc != nullptr)
        gc->SetAntialiasMode(mode);
}

void DCDiagramPainter::DrawFrame(int left, int top, int right, int bottom, const DiagPen& pen)
{
    SetPen(pen);
    dc_.SetBrush(*wxTRANSPARENT_BRUSH);
    // One is added to each size so the frame covers the right and bottom coordinates: left 10 and
    // right 20 give a width of 11.
    dc_.DrawRectangle(left, top, right - left + 1, bottom - top + 1);
    dc_.SetBrush(brush_);
}

void DCDiagramPainter::DrawText(
    const FontRec& font, int colour, int x, int y, const wchar_t* text, unsigned length, bool vertical)
{
    unsigned n = 0;
    while (n < length && text[n] != 0)
        ++n;
    // Empty text draws nothing and sets no font or colour.
    if (n == 0)
        return;
    rv::SelectDiagramFont(dc_, fonts_.Get(font));
    const wxColour c = rv::DiagramColour(colour);
    if (dc_.GetTextForeground() != c)
        dc_.SetTextForeground(c);
    // Vertical text is turned 90 degrees counterclockwise about x, y.
    if (vertical)
        dc_.DrawRotatedText(wxString(text, n), x, y, 90.0);
    else
        dc_.DrawText(wxString(text, n), x, y);
}
