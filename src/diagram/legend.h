// The legend of a diagram window: a box of rows, one per graph, each a short line sample in the
// graph's colour and line width, the graph's marker symbol and the graph's name, in which an
// underscore starts a lowered subscript. The box sits beside the diagrams (one row per line) or on
// top of them (rows flowing left to right and wrapping). Also the marker symbols that the graph
// painting draws at data points.
//
// The layout (Begin, AddItem) measures through the text-measurer role; the drawing goes to a
// DiagramPainter (diagram/diagpainter.h). The window rebuilds the legend at every full repaint,
// moves the box to its place and asks it which graph lies under the mouse.
#pragma once

#include <cstdint>
#include <vector>

#include "core/fixedwstr.h"
#include "core/klpstr.h"
#include "diagram/diagpainter.h"
#include "diagram/scale.h"

// The sizes the legend takes from its diagram, in device units.
struct LegendMetrics {
    // Nominal sizes (design units) of the diagram's marker symbols and thin graph lines.
    static constexpr double kSymbolSizeNominal = 70;
    static constexpr double kPointWidthNominal = 20;

    // The sizes of a diagram at the scale of `scale`.
    static LegendMetrics FromScale(const SkalObj& scale);

    int symbolSize = 1; // marker symbols and the legend's geometry
    int lineWidth = 2; // thick graph lines
    int pointWidth = 1; // thin graph lines
    int legendFrameWidth = 1;
};

class MenueItemObj : public GraphObj {
public:
    // Bit 0 of the graph's flags word: a thick line; bit 0 of its symbol value: no marker symbol.
    static constexpr std::uint16_t kFlagThick = 0x1;
    static constexpr std::uint16_t kSymbolNone = 0x1;

    // Lays the row out with its top-left at (x, y), relative to the box; returns its right and
    // bottom through x and y.
    void Layout(const wchar_t* text, int& x, int& y, std::int32_t colour, std::uint16_t flags, std::uint16_t symbol,
        std::int32_t graphIndex, const LegendMetrics& metrics, const FontRec& font);
    void Draw(
        DiagramPainter& painter, bool active, int boxLeft, int boxTop, std::int32_t colour, const FontRec& font) const;
    void DrawSample(DiagramPainter& painter, int boxLeft, int boxTop) const;
    // Where character i of the text is drawn, relative to the box (the subscript lowered).
    DiagPoint CharPosition(unsigned i) const;

    LegendMetrics Metrics;
    std::int32_t Colour = 0;
    std::uint16_t Flags = 0;
    std::uint16_t Symbol = 0;
    KLPStr Text;
    std::vector<int> Offsets; // x of each character from the start of the text
    std::int32_t SampleX = 0; // centre of the line sample, relative to the box
    std::int32_t SampleY = 0;
    std::int32_t GraphIndex = 0; // 1-based; the hit test's answer and the marker shape
};

class FunkMenueObj : public GraphObj {
public:
    // Answers of LegendHitTest besides a graph index.
    static constexpr int kHitBox = -2; // in the box, on no row
    static constexpr int kHitOutside = -1;

    // Forgets all rows, puts the box at (0, 0) with no size and measures the blank width in
    // `font` (a device font).
    void Begin(int maximumWidth, bool frame, const LegendMetrics& metrics, const FontRec& font);
    void Clear();
    // Lays out and appends the row of graph `graphIndex` (1-based); a text that would make the row
    // wider than the maximum width is cut and ends in an ellipsis.
    void AddItem(std::int32_t graphIndex, const wchar_t* text, std::int32_t colour, std::uint16_t flags,
        std::uint16_t symbol, bool onTop);
    // Moves the box (and with it every row) by (dx, dy).
    void MoveBy(int dx, int dy);

    // The whole box; nothing without rows. With `selected` (1-based) only that row is drawn
    // active, the others grey. The grip square is left out when drawing for output (print, copy).
    void DrawLegend(
        DiagramPainter& painter, std::int32_t colour, std::int32_t background, bool forOutput, int selected = 0) const;
    // Every row again, row `selected` in `colour` and the others grey, then the frame.
    void DrawLegendRows(DiagramPainter& painter, int selected, std::int32_t colour) const;
    void DrawFrame(DiagramPainter& painter) const;
    // The graph index of the row under the point, kHitBox in the box between rows or on the grip
    // square, kHitOutside elsewhere and always when the legend has no rows.
    int LegendHitTest(int x, int y) const;

    const std::vector<MenueItemObj>& GetRows() const { return Rows; }
    const FontRec& GetFont() const { return Font; }

    LegendMetrics Metrics;
    FontRec Font;
    std::int32_t CursorX = 0;
    std::int32_t CursorY = 0;
    std::int32_t MaximumWidth = 0;
    bool Frame = false;
    std::vector<MenueItemObj> Rows;
    std::int32_t BlankWidth = 0;
};

namespace rv {

// Marker shapes repeat after this many graphs.
inline constexpr int kMarkerShapes = 11;

// The marker of `shape` (taken modulo kMarkerShapes) centred at (x, y), `size` units from the
// centre to its corners: its inside cleared in the window background, its outline in `pen`.
void DrawMarkerSymbol(DiagramPainter& painter, int x, int y, int shape, int size, const DiagPen& pen);

} // namespace rv
