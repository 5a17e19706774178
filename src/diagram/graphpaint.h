// Painting the data graphs of a diagram and the two crosshair cursors: point boxes, straight line
// segments or splines clipped at the plot rectangle, marker symbols at thinned-out points, and the
// dashed cursor lines.
//
// All of it is headless: what goes where is computed here and handed to a GraphPainter, which the
// window library implements on any wxDC (window back buffer, printer page, metafile) and tests
// implement by recording the calls. The cursors are state (where they are, whether they show); the
// window's paint handler draws them over the finished picture, so moving one never draws twice to
// erase.
#pragma once

#include <cstdint>
#include <vector>

#include "diagram/axis.h"
#include "diagram/diagpainter.h"
#include "diagram/graphdata.h"
#include "diagram/scale.h"
#include "diagram/textalign.h"

// The device operations of graph painting beyond those of the diagram's frame and scales.
class GraphPainter : public DiagramPainter {
public:
    // Straight segments through consecutive points.
    virtual void DrawLines(const DiagPoint* points, unsigned count, const DiagPen& pen) = 0;
    // A smooth curve through the points (at least three).
    virtual void DrawSpline(const DiagPoint* points, unsigned count, const DiagPen& pen) = 0;
    // A point box: the outline in the pen, the inside in the window's background.
    virtual void DrawBox(int left, int top, int side, const DiagPen& pen) = 0;
    // Marker symbol `shape` (the graph's 1-based position; shapes repeat after eleven) of `size`
    // centred at (x, y), outlined with the pen: the legend's symbols, line by line.
    virtual void DrawMarker(int x, int y, int shape, int size, const DiagPen& pen);
};

namespace rv {

// Where the segment from the previous point (x2, y2) to the new point (x1, y1) crosses the
// rectangle of `rect` when exactly one end lies inside it (bounds included). Returns whether the new point
// lies inside; cx, cy receive the crossing point, or the outside end when there is no crossing or
// when both ends are on the same side.
bool ClipSegment(
    double x1, double y1, double x2, double y2, const GraphObj& rect, bool previousInside, double& cx, double& cy);

// The indices of the points of a graph that get a marker symbol: thinned out so that about twenty
// symbols spread over the X range (by ratio on a logarithmic X axis or in locus mode). The first
// point never gets one.
std::vector<int> SymbolPoints(const GraphDataObj& graph, bool logarithmic);

} // namespace rv

// A curve in the values of a scale's current axes, drawn segment by segment and clipped at the
// plot rectangle. Runs of straight segments inside the plot are collected and drawn as one
// polyline; consecutive points on the same pixel draw nothing, and a run of points in one pixel
// column is reduced to its entry, lowest, highest and exit points, which cover the same pixels.
// Spline points are drawn every kSplineChunk points, so a long curve never makes one huge spline,
// and straight lines every kLineChunk points: the time to stroke one polyline grows with how
// often it crosses itself, which a long dense curve does everywhere.
class CurveObj {
public:
    static constexpr unsigned kSplineChunk = 1000;
    static constexpr unsigned kLineChunk = 32;

    void Begin(const SkalObj& scale, double x, double y, bool spline, const DiagPen& pen);
    void LineTo(GraphPainter& painter, double x, double y);
    // The same in device units, for curves the caller has already mapped.
    void BeginPixel(const GraphObj& rect, int px, int py, bool spline, const DiagPen& pen);
    void LineToPixel(GraphPainter& painter, int px, int py);
    void End(GraphPainter& painter);

private:
    bool InRectInt(int x, int y) const;
    void Add(GraphPainter& painter, DiagPoint p);
    void Flush(GraphPainter& painter);
    void FlushColumn();

    const SkalObj* scale_ = nullptr;
    GraphObj rect_; // the plot rectangle
    DiagPen pen_;
    double lastX_ = 0.0;
    double lastY_ = 0.0;
    bool previousInside_ = false;
    bool spline_ = false;
    bool started_ = false;
    std::vector<DiagPoint> points_; // the run being collected
    // The pixel column being collected for a polyline: its entry, extremes and exit.
    bool columnOpen_ = false;
    DiagPoint columnEntry_, columnLast_;
    int columnMin_ = 0, columnMax_ = 0;
};

// What painting a graph needs beyond the graph and its scale.
struct GraphPaintStyle {
    int colour = 0;
    int position = 1; // 1-based position in the manager: the marker shape
    int pointWidth = 1; // pen of thin lines
    int symbolSize = 1;
};

namespace rv {

// Paints one graph on the scale's current X and Y axes with the display conversion of settings.
void DrawDataGraph(GraphPainter& painter, CurveObj& curve, const SkalObj& scale, const DiagramSettings& settings,
    const GraphDataObj& graph, const GraphPaintStyle& style);

} // namespace rv

// One crosshair cursor: a dashed vertical and a dashed horizontal line through a pixel, each shown
// only while the position lies within the plot's extent in its direction.
class MarkObj : public SkalObj {
public:
    MarkObj() = default;
    // Any new rectangle hides both lines: the old position means nothing there.
    void SetPixelRect(int l, int r, int t, int b) override;

    void Attach(int l, int r, int t, int b, AxisArr* xAxes, AxisArr* yAxes, int colour);
    void SetColour(int colour) { Colour = colour; }
    void MoveTo(int x, int y);
    void Hide() { VerticalShown = HorizontalShown = false; }
    // Draws the lines that show, when enabled or forced.
    void Draw(GraphPainter& painter, bool force) const;
    void SetEnabled(bool enabled) { Enabled = enabled; }
    bool IsShown() const { return VerticalShown || HorizontalShown; }

    int Colour = 0;
    bool VerticalShown = false;
    bool HorizontalShown = false;
    bool Enabled = false;
    int X = 0;
    int Y = 0;
};
