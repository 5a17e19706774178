// The fixed part of one diagram: the plot area's background, a scale for every visible Y axis and
// for X axis slot 0 (grid lines, ticks, numbers, axis lines), the optional frame, the diagram title
// and the axis titles.
//
// Layout and drawing are two steps. SetupDiagram measures every text through the text-measurer
// role (the measuring pass) and takes the margins the texts need from the area it is given, which
// leaves the plot rectangle. LayoutScales then decides every grid line, tick and number of the
// scales for that rectangle, and DrawDiagram puts the whole diagram on a DiagramPainter. All of it
// is headless; the window library supplies the measurer and the painter over a wxDC
// (diagram/dcdiagram.h). The graph painting and the cursors build on this class.
#pragma once

#include <cstdint>
#include <vector>

#include "core/fixedwstr.h"
#include "core/klpstr.h"
#include "diagram/axis.h"
#include "diagram/diagpainter.h"
#include "diagram/scale.h"
#include "diagram/textalign.h"
#include "parser/zahlformat.h"

// A rectangle as the diagram code passes it: left, right, top, bottom in device units.
struct DiagRect {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// One line of a scale: a grid line across the plot, a tick outside it, or a minor grid line.
struct ScaleTick {
    enum Pen : int {
        kThin, // black, thinnest: labelled major lines and axis lines
        kDotted, // grey, dotted: minor lines and unlabelled major lines
        kZero, // black, of the line width: the zero of a linear scale
    };

    double value = 0.0;
    int pixel = 0; // position along the axis: device Y for Y axes, device X for X axes
    bool major = false; // major lines reach out by the tick length
    Pen pen = kDotted;
    // The segment drawn; empty (both ends equal) where only a tick of no length would be.
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// A number written beside its tick (or at an end of the axis).
struct AxisNumber {
    double value = 0.0;
    int pixel = 0;
    TextAlignObj text; // laid out, with its alignment
    DiagPoint anchor;
};

// Everything one scale draws.
struct ScaleLayout {
    unsigned slot = 0;
    bool isY = false;
    bool rightSide = false;
    int offset = 0; // distance of a Y scale from the plot edge
    // False when the axis range cannot be drawn (not finite, empty, reversed, or a logarithmic axis
    // that does not start above 0): the scale then has no ticks and no numbers.
    bool drawable = false;
    std::vector<ScaleTick> ticks;
    std::vector<AxisNumber> numbers;
    bool axisLine = false; // outer and right-side Y axes draw their own axis line at axisLineX
    int axisLineX = 0;
};

class DiagObj : public SkalObj, public ZahlFormatObj {
public:
    // Format type of the axis numbers, the range ends' among them.
    static constexpr int kTickFormat = ZahlFormatObj::kFormatDigits;
    // No scale draws more than this many lines and numbers, whatever its range.
    static constexpr int kMaxScaleTicks = 1000;

    DiagObj();
    DiagObj(const DiagObj&) = default;
    DiagObj& operator=(const DiagObj&) = default;
    ~DiagObj() override = default;

    // Lays the diagram out in `area`, which receives the plot rectangle (also set with
    // SetPixelRect). numDigits is stored first, so that the measuring pass measures the numbers
    // that will be drawn. The axis arrays must outlive the drawing; their label extents and scale
    // factors are rewritten here.
    void SetupDiagram(DiagRect& area, AxisArr* xAxes, AxisArr* yAxes, const FontRec& axisFont, const FontRec& titleFont,
        const FontRec& axisTitleFont, int background, const ZahlFormatRec& numberFormat, std::int32_t mode,
        std::int32_t numDigits);

    // The scales of the laid-out diagram in drawing order: the visible Y axes by slot, then X slot 0.
    std::vector<ScaleLayout> LayoutScales();
    // Background, scales, frame and titles.
    void DrawDiagram(DiagramPainter& painter);

    // The width a Y axis slot takes beside the plot: 0 when hidden.
    int YAxisWidth(unsigned slot) const;
    // The device font of a stored font record at this diagram's scale (at least 1 point).
    FontRec CreateFont(const FontRec& font) const;

    DiagPoint GetTitlePosition() const;
    bool HitTitle(int x, int y) const;
    // The slot of the visible Y axis whose number column holds the point, else 0.
    int HitYAxis(int x, int y) const;
    // The point lies in the whole area of the last layout, margins included.
    bool IsInside(int x, int y) const;
    DiagPoint GetXTitlePosition() const;
    DiagPoint GetYTitlePosition(unsigned slot) const;
    // The change of plot width that gives X slot 0 and Y slot 0 the same scale; 0 when that is not
    // sensible (a logarithmic axis, ranges more than ten times apart).
    int SameScaleWidthChange() const;

    void SetAxisFont(const FontRec& font) { AxisFont = font; }
    void SetTitleFont(const FontRec& font) { TitleFont = font; }
    void SetMode(std::int32_t mode) { Mode = mode; }
    void SetNumDigits(std::int32_t digits) { NumDigits = digits; }
    void SetTitleText(const wchar_t* text) { TitleText.Assign(text != nullptr ? text : L""); }
    const DiagRect& GetArea() const { return Area; }

    // The text of an axis number: Y numbers keep one blank towards the plot-facing side, X numbers
    // none. digits 0 takes the resolution (NumDigits).
    void FormatAxisNumber(KLPStr& out, double value, int type, bool isY, bool rightSide, int digits = 0) const;
    // The text of a range-end number: the resolution's digits, as the ticks have them.
    void FormatEndNumber(KLPStr& out, double value, bool isY, bool rightSide) const;

    DiagRect Area; // the whole rectangle of the last layout
    TextAlignObj Title;
    TextAlignArr XTitles; // one per X slot: its unit text
    TextAlignArr YTitles;
    FontRec AxisFont;
    FontRec TitleFont;
    FontRec AxisTitleFont;
    std::int32_t Mode = 0;
    std::int32_t NumDigits = DiagramSettings::kDefaultNumDigits;
    std::int32_t YAxisWidths[AxisArr::kSlots] = {};
    std::int32_t Background = rv::kColourWhite;
    KLPStr TitleText;

private:
    // The measuring pass: titles laid out, every axis number measured into the label extents.
    void MeasureDiagram();
    // One scale. Without `out` it measures (label extents grow); with it, it lays out for drawing.
    void DrawLinearScale(AxisRec& axis, bool isY, ScaleLayout* out);
    void DrawLogScale(AxisRec& axis, bool isY, ScaleLayout* out);
    void MeasureAxisNumber(AxisRec& axis, bool isY, const KLPStr& text) const;
    void AddAxisNumber(ScaleLayout& out, const AxisRec& axis, double value, int pixel, const KLPStr& text);
    void AddGridLine(ScaleLayout& out, double value, int pixel, bool major, ScaleTick::Pen pen) const;
    // Range-end numbers (Mode bit 5): measured, or placed at the ends of the axis.
    void AddEndNumbers(AxisRec& axis, bool isY, ScaleLayout* out);
    // Whether a labelled tick may carry its number: not too close to a range-end number.
    bool ClearOfEndNumbers(const AxisRec& axis, bool isY, int pixel) const;
    // The least distance between the anchors of two numbers along the axis: 1.1 label extents, and
    // for numbers side by side on an X axis at least the widest number and a blank between.
    double NumberSpacing(const AxisRec& axis, bool isY) const;
    int AxisPixel(const ScaleLayout& out, double value) const;
    int CountYAxes() const;
};
