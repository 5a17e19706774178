#include "diagram/dcdiagram.h"

#include <algorithm>
#include <wx/brush.h>
#include <wx/pen.h>
#include <wx/settings.h>

namespace rv {

wxFont MakeDiagramFont(const FontRec& font)
{
    wxFontInfo info(std::max(1, static_cast<int>(font.Size)));
    info.Family(wxFONTFAMILY_DEFAULT);
    if (font.Face.GetLength() > 0)
        info.FaceName(wxString(font.Face.GetText()));
    info.Italic((font.Style & FontRec::kItalic) != 0);
    info.Bold((font.Style & FontRec::kBold) != 0);
    info.Underlined((font.Style & FontRec::kUnderline) != 0);
    return wxFont(info);
}

wxColour DiagramColour(int colour)
{
    if (colour == kColourWindowBackground)
        return wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    return wxColour(static_cast<unsigned char>(colour & 0xFF), static_cast<unsigned char>((colour >> 8) & 0xFF),
        static_cast<unsigned char>((colour >> 16) & 0xFF));
}

const wxFont& DiagramFontCache::Get(const FontRec& font)
{
    const auto key = std::make_tuple(std::wstring(font.Face.GetText()), static_cast<int>(font.Size),
        static_cast<int>(font.Style & (FontRec::kBold | FontRec::kItalic | FontRec::kUnderline)));
    auto found = fonts_.find(key);
    if (found == fonts_.end())
        found = fonts_.emplace(key, MakeDiagramFont(font)).first;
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
    dc_.SetFont(fonts_.Get(font));
    unsigned n = 0;
    while (n < length && text[n] != 0)
        ++n;
    wxCoord width = 0, height = 0, descent = 0, leading = 0;
    dc_.GetTextExtent(wxString(text, n), &width, &height, &descent, &leading);
    TextExtent extent;
    extent.width = width;
    extent.height = height;
    extent.descent = descent;
    extent.leading = leading;
    return extent;
}

FontMetrics DiagramDCMeasurer::Metrics(const FontRec& font)
{
    dc_.SetFont(fonts_.Get(font));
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
    dc_.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
}

DCDiagramPainter::~DCDiagramPainter()
{
    dc_.SetPen(pen_);
    dc_.SetBrush(brush_);
    if (font_.IsOk())
        dc_.SetFont(font_);
    dc_.SetTextForeground(text_);
    dc_.SetBackgroundMode(mode_);
}

void DCDiagramPainter::SetPen(const DiagPen& pen)
{
    wxPen p(rv::DiagramColour(pen.colour), std::max(1, pen.width),
        pen.style == DiagPen::kDotted ? wxPENSTYLE_DOT : wxPENSTYLE_SOLID);
    dc_.SetPen(p);
}

void DCDiagramPainter::FillRect(int left, int top, int right, int bottom, int colour)
{
    if (right <= left || bottom <= top)
        return;
    const wxColour c = rv::DiagramColour(colour);
    dc_.SetPen(*wxTRANSPARENT_PEN);
    dc_.SetBrush(wxBrush(c));
    dc_.DrawRectangle(left, top, right - left, bottom - top);
    dc_.SetBrush(brush_);
}

void DCDiagramPainter::DrawLine(int x1, int y1, int x2, int y2, const DiagPen& pen)
{
    SetPen(pen);
    dc_.DrawLine(x1, y1, x2, y2);
}

void DCDiagramPainter::DrawFrame(int left, int top, int right, int bottom, const DiagPen& pen)
{
    SetPen(pen);
    dc_.SetBrush(*wxTRANSPARENT_BRUSH);
    dc_.DrawRectangle(left, top, right - left + 1, bottom - top + 1);
    dc_.SetBrush(brush_);
}

void DCDiagramPainter::DrawText(
    const FontRec& font, int colour, int x, int y, const wchar_t* text, unsigned length, bool vertical)
{
    unsigned n = 0;
    while (n < length && text[n] != 0)
        ++n;
    if (n == 0)
        return;
    dc_.SetFont(fonts_.Get(font));
    dc_.SetTextForeground(rv::DiagramColour(colour));
    if (vertical)
        dc_.DrawRotatedText(wxString(text, n), x, y, 90.0);
    else
        dc_.DrawText(wxString(text, n), x, y);
}
