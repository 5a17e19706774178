/*
 * Draws a data graph into its plot rectangle, and draws the cursor lines across the plot.
 * DrawDataGraph maps each point to pixels, draws point boxes, feeds the polyline to a CurveObj and
 * puts symbols at spaced points. A CurveObj needs Begin or BeginPixel first, then LineTo or
 * LineToPixel for each point, then End. Along the way it clips each segment to the plot with
 * ClipSegment, merges runs of points that fall in one pixel column, and hands the points it
 * gathered to the painter as lines or a spline in bounded chunks. MarkObj holds a cursor position
 * and draws its vertical and horizontal lines dashed.
 */
#include "diagram/graphpaint.h"

#include <algorithm>
#include <cmath>

#include "core/saturate.h"
#include "diagram/legend.h"

namespace rv {
namespace {

// Slopes steeper than this count as vertical; crossings further out than this many slope units
// are not taken.
constexpr double kSteepSlope = 1e10;
constexpr double kFlatSlope = 1e-10;
constexpr double kFarCrossing = 1e6;

// Point boxes are this many design units wide (plus one device unit) and sit this far inside the
// plot at least.
constexpr double kBoxHalf = 40.0;
constexpr double kBoxSide = 80.0;
constexpr int kBoxInset = 2;

// Style word: bit 2 spline; the rest says what is drawn.
constexpr int kStyleSpline = 0x4;
// After bit 2 is masked off, 0 draws boxes only, 1 lines only and 2 both; any other value draws
// neither. For example, Style 5 is lines drawn as a spline.
constexpr int kStyleBoxes = 0;
constexpr int kStyleLines = 1;
constexpr int kStyleBoth = 2;
// A graph whose Symbol equals this value gets no symbols.
constexpr int kSymbolNone = 1;
// About this many symbols spread over a graph.
constexpr int kSymbolSpread = 20;

// Points on the edges count as inside.
bool InRect(const GraphObj& r, double x, double y)
{
    return r.left <= x && x <= r.right && r.top <= y && y <= r.bottom;
}

} // namespace

// (x1, y1) is the new point and (x2, y2) the previous one; previousInside says whether the
// previous point lay in r. The result says whether the new point does. When the two agree there is
// no crossing, and cx, cy keep the default endpoint.
bool ClipSegment(
    double x1, double y1, double x2, double y2, const GraphObj& r, bool previousInside, double& cx, double& cy)
{
    cx = previousInside ? x1 : x2;
    cy = previousInside ? y1 : y2;
    const bool inside = InRect(r, x1, y1);
    if (inside == previousInside)
        return inside;

    // The line is taken as y = c·x + f. A horizontal segment gives c = 0, and a steep one has its
    // slope clamped to ±1e10 by the segment's signs; a vertical one gets +1e10.
    const double dx = x1 - x2;
    const double dy = y1 - y2;
    double c = 0.0;
    if (dy == 0.0)
        c = 0.0;
    else if (std::fabs(dy) > std::fabs(dx) * kSteepSlope)
        c = ((dx > 0 && dy < 0) || (dx < 0 && dy > 0)) ? -kSteepSlope : kSteepSlope;
    else
        c = dy / dx;
    const double f = y1 - c * x1;

    bool bottomOk = false, topOk = false;
    double xb = 0.0, xt = 0.0;
    // Near-flat lines get no top or bottom crossing, and crossings too far out are refused by the
    // size check.
    if (std::fabs(c) >= kFlatSlope) {
        xb = (r.bottom - f) / c;
        bottomOk = std::fabs(r.bottom - f) <= std::fabs(c) * kFarCrossing && r.left <= xb && xb <= r.right;
        xt = (r.top - f) / c;
        topOk = std::fabs(r.top - f) <= std::fabs(c) * kFarCrossing && r.left <= xt && xt <= r.right;
    }
    const double yl = f + c * r.left;
    const bool leftOk = r.top <= yl && yl <= r.bottom;
    const double yr = f + c * r.right;
    const bool rightOk = r.top <= yr && yr <= r.bottom;

    const bool entering = inside;
    const bool leaving = !inside;
    // The crossing is taken on the side the segment passes through, bottom first. Example: plot
    // 0..100 both ways, previous point (50, 150) below, new point (50, 50) inside. dx is 0, so c =
    // 1e10 and f = 50 − 5e11, giving xb = 50.000000005; since y1 < y2 while entering, the result
    // is (50.000000005, 100).
    if (bottomOk && ((entering && y1 < y2) || (leaving && y1 > y2))) {
        cx = xb;
        cy = r.bottom;
    } else if (topOk && ((entering && y1 > y2) || (leaving && y1 < y2))) {
        cx = xt;
        cy = r.top;
    } else if (leftOk && ((entering && x1 > x2) || (leaving && x1 < x2))) {
        cx = r.left;
        cy = yl;
    } else if (rightOk && ((entering && x1 < x2) || (leaving && x1 > x2))) {
        cx = r.right;
        cy = yr;
    }
    // When no side matches, cx, cy stay at the default endpoint.
    return inside;
}

std::vector<int> SymbolPoints(const GraphDataObj& graph, bool logarithmic)
{
    // These are the indices that get a symbol; point 0 never does, and fewer than two points give
    // none.
    std::vector<int> points;
    const int n = graph.GetCount();
    if (n < 2)
        return points;
    const double* x = graph.XData();
    double last = x[0];
    // Linear case: a point is taken once it is more than a twentieth of the span past the last
    // taken point. For 1001 points from 0 to 100 in steps of 0.1, x must pass 5, so about every
    // 51st point is taken.
    if (!logarithmic) {
        const double span = x[n - 1] - x[0];
        for (int i = 1; i < n; ++i) {
            if ((x[i] - last) * kSymbolSpread > span) {
                points.push_back(i);
                last = x[i];
            }
        }
        return points;
    }
    // Logarithmic case: q is the mean ratio between neighbouring X values, and a point is taken
    // once it lies more than n / 20 such steps past the last taken point. n / 20 is a whole-number
    // division, so 1001 points give 50. A non-positive X at either end leaves q at 0 and no
    // symbols.
    double q = 0.0;
    if (x[n - 1] > 0 && x[0] > 0)
        q = std::exp(std::log(x[n - 1] / x[0]) / (n - 1));
    const double logQ = q > 0 ? std::log(q) : 0.0;
    for (int i = 1; i < n; ++i) {
        if (q > 0 && last > 0 && x[i] > 0 && std::log(x[i] / last) / logQ > n / kSymbolSpread) {
            points.push_back(i);
            last = x[i];
        }
    }
    return points;
}

void DrawDataGraph(GraphPainter& painter, CurveObj& curve, const SkalObj& scale, const DiagramSettings& settings,
    const GraphDataObj& graph, const GraphPaintStyle& style)
{
    // Without both axis arrays nothing is drawn.
    if (scale.XAxes == nullptr || scale.YAxes == nullptr)
        return;
    DiagPen pen;
    pen.colour = style.colour;
    // Thick graphs take the scale's line width; the others take the style's point width.
    pen.width = (graph.Flags & GraphDataObj::kFlagThick) != 0 ? scale.LineWidth : style.pointWidth;

    const AxisRec& xAxis = *scale.XAxes->GetCurrent();
    // Points more than three spans beyond either end of the X axis are left out of boxes and
    // lines. An axis of 0..10 keeps X in (−30, 40).
    const double range = xAxis.Max - xAxis.Min;
    const double lowest = xAxis.Min - 3 * range;
    const double highest = xAxis.Max + 3 * range;

    const int word = static_cast<std::uint16_t>(graph.Style);
    const bool spline = (word & kStyleSpline) != 0;
    const int what = word & ~kStyleSpline;
    const bool boxes = what == kStyleBoxes || what == kStyleBoth;
    const bool lines = what == kStyleLines || what == kStyleBoth;
    const int boxOffset = SaturateToInt(kBoxHalf * scale.ScaleFactor);
    const int boxSide = SaturateToInt(kBoxSide * scale.ScaleFactor + 1);

    // The axes are taken once for all points.
    const AxisPixels pixelX = scale.PixelsX();
    const AxisPixels pixelY = scale.PixelsY();
    bool started = false;
    const int n = graph.GetCount();
    const double* xs = graph.XData();
    const Cpx* ys = graph.YData();
    for (int i = 0; i < n; ++i) {
        double x = xs[i];
        const double y = settings.DisplayedYValue(ys[i], x);
        // The negated form also drops a NaN X, since every comparison with NaN is false.
        if (!(lowest < x && x < highest))
            continue;
        // The first kept point goes to Begin and then to LineToPixel too. Begin marks the start as
        // outside, so if the point lies inside, the first call clips a zero-length segment to the
        // point itself and adds it once, opening the polyline.
        if (!started) {
            curve.Begin(scale, x, y, spline, pen);
            started = true;
        }
        const int px = pixelX(x);
        const int py = pixelY(y);
        if (boxes) {
            // A box is drawn only where its centre lies at least kBoxInset pixels inside the plot.
            if (px >= scale.left + kBoxInset && px <= scale.right - kBoxInset && py >= scale.top + kBoxInset
                && py <= scale.bottom - kBoxInset)
                painter.DrawBox(px - boxOffset, py - boxOffset, boxSide, pen);
        }
        if (lines)
            curve.LineToPixel(painter, px, py);
    }
    if (started)
        curve.End(painter);

    if (graph.Symbol == kSymbolNone)
        return;
    const int size = style.symbolSize;
    // Symbols are spaced by ratio on a logarithmic X axis or under the locus conversion.
    const bool logarithmic = xAxis.IsLog() || settings.Conversion == DiagramSettings::kConvLocus;
    for (int i : SymbolPoints(graph, logarithmic)) {
        double x = graph.GetX(i);
        const double y = settings.DisplayedYValue(graph.GetY(i), x);
        // Symbols use a narrower window, one span past each end, and their pixels are computed
        // point by point.
        if (!(xAxis.Min - range < x && x < xAxis.Max + range))
            continue;
        const int px = scale.ValueToPixelX(x);
        const int py = scale.ValueToPixelY(y);
        // A marker is drawn only where a margin of its size fits inside the plot around the point.
        if (px >= scale.left + size && px <= scale.right - size && py >= scale.top + size && py <= scale.bottom - size)
            painter.DrawMarker(px, py, style.position, size, pen);
    }
}

} // namespace rv

void CurveObj::Begin(const SkalObj& scale, double x, double y, bool spline, const DiagPen& pen)
{
    // The scale is kept for LineTo, so it must stay alive while the curve is in use.
    scale_ = &scale;
    BeginPixel(scale, scale.ValueToPixelX(x), scale.ValueToPixelY(y), spline, pen);
}

void CurveObj::BeginPixel(const GraphObj& rect, int px, int py, bool spline, const DiagPen& pen)
{
    rect_.left = rect.left;
    rect_.right = rect.right;
    rect_.top = rect.top;
    rect_.bottom = rect.bottom;
    pen_ = pen;
    lastX_ = px;
    lastY_ = py;
    previousInside_ = false;
    spline_ = spline;
    started_ = true;
    points_.clear();
    columnOpen_ = false;
}

void CurveObj::LineTo(GraphPainter& painter, double x, double y)
{
    // Before any Begin there is no scale, and nothing is drawn; BeginPixel alone sets none.
    if (scale_ == nullptr)
        return;
    LineToPixel(painter, scale_->ValueToPixelX(x), scale_->ValueToPixelY(y));
}

void CurveObj::LineToPixel(GraphPainter& painter, int px, int py)
{
    if (!started_)
        return;
    // A repeat of the last inside pixel adds nothing.
    if (previousInside_ && px == lastX_ && py == lastY_)
        return;
    const bool inside = InRectInt(px, py);
    if (inside && previousInside_ && !spline_ && columnOpen_ && px == columnEntry_.x) {
        // Another point of the open pixel column, as Add takes it: the most common case by far.
        columnMin_ = std::min(columnMin_, py);
        columnMax_ = std::max(columnMax_, py);
        columnLast_ = { px, py };
        lastX_ = px;
        lastY_ = py;
        return;
    }
    // When both ends are inside, the point simply joins the polyline.
    if (inside && previousInside_) {
        Add(painter, { px, py });
    } else if (!inside && !previousInside_) {
        // Both ends outside: nothing is drawn, even where the segment crosses the plot.
    } else {
        double cx = 0.0, cy = 0.0;
        rv::ClipSegment(px, py, lastX_, lastY_, rect_, previousInside_, cx, cy);
        // Rounded, not cut, so that a vertical segment keeps its x although the steep-slope
        // arithmetic leaves the crossing a hair to either side.
        const DiagPoint crossing { rv::SaturateToInt(std::floor(cx + 0.5)), rv::SaturateToInt(std::floor(cy + 0.5)) };
        // Leaving the plot: the polyline ends at the crossing and is drawn. Entering it: a new
        // polyline starts at the crossing, and a spline's earlier points are flushed first.
        if (previousInside_) {
            Add(painter, crossing);
            Flush(painter);
        } else {
            if (spline_)
                Flush(painter);
            Add(painter, crossing);
            Add(painter, { px, py });
        }
    }
    lastX_ = px;
    lastY_ = py;
    previousInside_ = inside;
    // Chunking keeps the point buffer bounded: a spline is cut after more than kSplineChunk
    // points, lines after more than kLineChunk.
    if (spline_ && points_.size() > kSplineChunk) {
        const DiagPoint last = points_.back();
        Flush(painter);
        // The next chunk starts where this one ended, so that no segment is lost between them.
        points_.push_back(last);
    } else if (!spline_ && points_.size() > kLineChunk) {
        // The open pixel column is closed first, so that the chunk ends on its exit point.
        FlushColumn();
        const DiagPoint last = points_.back();
        Flush(painter);
        points_.push_back(last);
    }
}

void CurveObj::End(GraphPainter& painter)
{
    if (!started_)
        return;
    Flush(painter);
    started_ = false;
}

bool CurveObj::InRectInt(int x, int y) const
{
    return rect_.left <= x && x <= rect_.right && rect_.top <= y && y <= rect_.bottom;
}

void CurveObj::Add(GraphPainter&, DiagPoint p)
{
    if (spline_) {
        // A spline takes every point except an exact repeat of the last one, with no column
        // merging.
        if (points_.empty() || points_.back().x != p.x || points_.back().y != p.y)
            points_.push_back(p);
        return;
    }
    if (columnOpen_ && p.x == columnEntry_.x) {
        columnMin_ = std::min(columnMin_, p.y);
        columnMax_ = std::max(columnMax_, p.y);
        columnLast_ = p;
        return;
    }
    // A new column: the open one is closed first, and the point is stored as the entry of the next
    // column.
    FlushColumn();
    if (points_.empty() || points_.back().x != p.x || points_.back().y != p.y)
        points_.push_back(p);
    columnOpen_ = true;
    columnEntry_ = columnLast_ = p;
    columnMin_ = columnMax_ = p.y;
}

void CurveObj::FlushColumn()
{
    if (!columnOpen_)
        return;
    columnOpen_ = false;
    // Each push skips a repeat of the last point. points_ is never empty here, since the column's
    // entry was stored or matched when the column opened.
    const auto push = [this](DiagPoint p) {
        if (points_.back().x != p.x || points_.back().y != p.y)
            points_.push_back(p);
    };
    // Entry, lowest, highest, exit: the same pixels as every point of the column in turn.
    push({ columnEntry_.x, columnMin_ });
    push({ columnEntry_.x, columnMax_ });
    push(columnLast_);
}

void CurveObj::Flush(GraphPainter& painter)
{
    FlushColumn();
    const auto count = static_cast<unsigned>(points_.size());
    // A spline needs three points: two are drawn as a straight line, and one or none draws
    // nothing. The buffer is emptied either way.
    if (count >= 3 && spline_)
        painter.DrawSpline(points_.data(), count, pen_);
    else if (count >= 2)
        painter.DrawLines(points_.data(), count, pen_);
    points_.clear();
}

void GraphPainter::DrawMarker(int x, int y, int shape, int size, const DiagPen& pen)
{
    rv::DrawMarkerSymbol(*this, x, y, shape, size, pen);
}

void MarkObj::SetPixelRect(int l, int r, int t, int b)
{
    SkalObj::SetPixelRect(l, r, t, b);
    // A new rectangle hides the mark.
    Hide();
}

void MarkObj::Attach(int l, int r, int t, int b, AxisArr* xAxes, AxisArr* yAxes, int colour)
{
    AttachAxes(l, r, t, b, xAxes, yAxes);
    Colour = colour;
    // Attaching enables the mark, so Draw no longer needs force.
    Enabled = true;
}

void MarkObj::MoveTo(int x, int y)
{
    X = x;
    Y = y;
    // Each line shows only while its coordinate lies within the plot's edges, inclusive.
    VerticalShown = left <= x && x <= right;
    HorizontalShown = top <= y && y <= bottom;
}

void MarkObj::Draw(GraphPainter& painter, bool force) const
{
    if (!Enabled && !force)
        return;
    DiagPen pen;
    pen.colour = Colour;
    pen.width = CursorPenWidth;
    // The period is at least 1, so a period of zero cannot stall the loops.
    const int period = std::max(CursorDashPeriod, 1);
    if (VerticalShown) {
        // The vertical dashes start two tick lengths below the bottom and stop at the top. With
        // bottom 200, top 0, ticks 5, period 10 and dash 6, the dashes run 210–204, 200–194, …
        // down to 10–4.
        for (int y = bottom + 2 * TickLength; y > top; y -= period)
            painter.DrawLine(X, y, X, std::max(y - CursorDashLength, top), pen);
    }
    if (HorizontalShown) {
        // The horizontal dashes start two tick lengths left of the plot and are cut at the right
        // edge.
        for (int x = left - 2 * TickLength; x < right; x += period)
            painter.DrawLine(x, Y, std::min(x + CursorDashLength, right), Y, pen);
    }
}
