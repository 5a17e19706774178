// The diagram drawing on a real device context: a text measurer and a DiagramPainter over any
// wxDC (the window's back buffer, a memory bitmap, a printer page), and the calls that lay out and
// draw a diagram or a legend on one.
//
// The measurer is the diagram's own small one (the editor keeps its own over its measuring DC);
// both turn a FontRec into a wxFont the same way and keep the fonts they made, since a layout
// measures every axis number in the same few fonts.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/font.h>

#include "core/service.h"
#include "core/textmeasurer.h"
#include "diagram/diagobj.h"
#include "diagram/diagpainter.h"
#include "diagram/legend.h"

namespace rv {

// Selects `font` on the DC unless it is selected already (fonts are shared, so that is a pointer
// comparison; selecting a font again costs a font lookup in the toolkit).
void SelectDiagramFont(wxDC& dc, const wxFont& font);

// A 0x00BBGGRR colour; kColourWindowBackground is the system's window background.
wxColour DiagramColour(int colour);

// The width in logical units of a pen `width` units wide that still covers a whole device pixel:
// a drawing scaled down (a page preview, a picture smaller than the window) would otherwise make
// thin lines narrower than a pixel, and the grid lines, drawn without smoothing, then fall between
// the pixels and vanish.
int VisiblePenWidth(const wxDC& dc, int width);

// Fonts made once per face, size and style.
class DiagramFontCache {
public:
    const wxFont& Get(const FontRec& font);

private:
    std::map<std::tuple<std::wstring, int, int>, wxFont> fonts_;
};

} // namespace rv

// Measures on the DC; the extents of short texts (single characters, axis numbers) are kept for
// the measurer's lifetime, since a layout measures the same digits over and over.
class DiagramDCMeasurer : public TextMeasurer {
public:
    explicit DiagramDCMeasurer(wxDC& dc) : dc_(dc) { }

    TextExtent Measure(const FontRec& font, const wchar_t* text, unsigned length) override;
    FontMetrics Metrics(const FontRec& font) override;

private:
    wxDC& dc_;
    rv::DiagramFontCache fonts_;
    std::map<std::pair<const wxFont*, std::wstring>, TextExtent> extents_;
};

// A DiagramDCMeasurer installed for the lifetime of a scope; the DC's font is restored at its end.
class ScopedDiagramMeasurer {
public:
    explicit ScopedDiagramMeasurer(wxDC& dc) : font_(dc.GetFont()), dc_(dc), measurer_(dc), scope_(&measurer_) { }
    ~ScopedDiagramMeasurer() { dc_.SetFont(font_); }
    ScopedDiagramMeasurer(const ScopedDiagramMeasurer&) = delete;
    ScopedDiagramMeasurer& operator=(const ScopedDiagramMeasurer&) = delete;

private:
    wxFont font_;
    wxDC& dc_;
    DiagramDCMeasurer measurer_;
    rv::ScopedService<TextMeasurer> scope_;
};

// Draws on the DC; pen, brush, font, text colour and background mode are given back at the end.
class DCDiagramPainter : public DiagramPainter {
public:
    explicit DCDiagramPainter(wxDC& dc);
    ~DCDiagramPainter() override;
    DCDiagramPainter(const DCDiagramPainter&) = delete;
    DCDiagramPainter& operator=(const DCDiagramPainter&) = delete;

    void FillRect(int left, int top, int right, int bottom, int colour) override;
    void DrawLine(int x1, int y1, int x2, int y2, const DiagPen& pen) override;
    void DrawFrame(int left, int top, int right, int bottom, const DiagPen& pen) override;
    void DrawText(
        const FontRec& font, int colour, int x, int y, const wchar_t* text, unsigned length, bool vertical) override;

private:
    void SetPen(const DiagPen& pen);

    wxDC& dc_;
    wxPen pen_;
    wxBrush brush_;
    wxFont font_;
    wxColour text_;
    int mode_;
    rv::DiagramFontCache fonts_;
};

namespace rv {

// Lays the diagram out on the DC (see DiagObj::SetupDiagram).
void SetupDiagram(wxDC& dc, DiagObj& diagram, DiagRect& area, AxisArr* xAxes, AxisArr* yAxes, const FontRec& axisFont,
    const FontRec& titleFont, const FontRec& axisTitleFont, int background, const ZahlFormatRec& numberFormat,
    std::int32_t mode, std::int32_t numDigits);
// Draws a laid-out diagram on the DC.
void DrawDiagram(wxDC& dc, DiagObj& diagram);
// Draws a laid-out legend on the DC (see FunkMenueObj::DrawLegend).
void DrawLegend(wxDC& dc, const FunkMenueObj& legend, std::int32_t colour, std::int32_t background, bool forOutput,
    int selected = 0);

} // namespace rv
