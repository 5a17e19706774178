#include <cmath>
#include <gtest/gtest.h>

#include "diagram/graphpaint.h"
#include "graphpaint_fakes.h"

namespace rv {
namespace {

using test::RecordingGraphPainter;

GraphObj Rect(int l, int r, int t, int b)
{
    GraphObj g;
    g.left = l;
    g.right = r;
    g.top = t;
    g.bottom = b;
    return g;
}

TEST(ClipSegment, Crossings)
{
    const GraphObj r = Rect(100, 600, 50, 350);
    struct Case {
        const char* what;
        double x1, y1, x2, y2;
        bool previousInside;
        bool inside;
        double cx, cy;
    };
    const Case cases[] = {
        { "leaving through the top", 300, 0, 200, 100, true, false, 250, 50 },
        { "entering through the top", 200, 100, 300, 0, false, true, 250, 50 },
        { "leaving through the bottom", 300, 400, 200, 300, true, false, 250, 350 },
        { "leaving through the left", 0, 200, 200, 200, true, false, 100, 200 },
        { "entering through the right", 500, 100, 700, 100, false, true, 600, 100 },
        { "both inside", 200, 200, 300, 300, true, true, 200, 200 },
        { "both outside", 0, 0, 700, 400, false, false, 700, 400 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double cx = 0, cy = 0;
        EXPECT_EQ(ClipSegment(c.x1, c.y1, c.x2, c.y2, r, c.previousInside, cx, cy), c.inside);
        EXPECT_NEAR(cx, c.cx, 1e-6);
        EXPECT_NEAR(cy, c.cy, 1e-6);
    }
    // A vertical segment leaving through the bottom keeps its x (to well within a pixel).
    double cx = 0, cy = 0;
    EXPECT_FALSE(ClipSegment(321, 500, 321, 200, r, true, cx, cy));
    EXPECT_NEAR(cx, 321, 1e-3);
    EXPECT_EQ(cy, 350);
}

TEST(SymbolPoints, Spacing)
{
    GraphDataObj g;
    g.SetCount(25);
    for (int i = 0; i < 25; ++i)
        g.SetX(i, i);
    std::vector<int> expected;
    for (int i = 2; i <= 24; i += 2)
        expected.push_back(i);
    EXPECT_EQ(SymbolPoints(g, false), expected);

    // Logarithmic spacing: 41 points from 1 to 1e4 by equal ratios; n / 20 = 2 ratio steps.
    g.SetCount(41);
    for (int i = 0; i < 41; ++i)
        g.SetX(i, std::pow(10.0, i / 10.0));
    const std::vector<int> log = SymbolPoints(g, true);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), 3);
    EXPECT_EQ(log[1] - log[0], 3);

    // X values at or below 0 never get a symbol on a logarithmic axis, and nothing divides by 0.
    g.SetCount(3);
    g.SetX(0, 0);
    g.SetX(1, 1);
    g.SetX(2, 2);
    EXPECT_TRUE(SymbolPoints(g, true).empty());
    g.SetCount(1);
    EXPECT_TRUE(SymbolPoints(g, false).empty());
}

// A diagram 0..10 by 0..100 (linear) on the plot 100..600 by 50..350.
class GraphPaintTest : public testing::Test {
protected:
    GraphPaintTest()
    {
        settings.XAxes.Slot(0).Min = 0;
        settings.XAxes.Slot(0).Max = 10;
        settings.YAxes.Slot(0).Min = 0;
        settings.YAxes.Slot(0).Max = 100;
        settings.XAxes.MoveFirst();
        settings.YAxes.MoveFirst();
        scale.AttachAxes(100, 600, 50, 350, &settings.XAxes, &settings.YAxes);
        style.colour = 0x0000FF;
        style.position = 3;
        style.pointWidth = 1;
        style.symbolSize = 5;
    }

    GraphDataObj Line(int n, double x0, double dx, double (*f)(double))
    {
        GraphDataObj g;
        g.SetCount(n);
        for (int i = 0; i < n; ++i) {
            g.SetX(i, x0 + i * dx);
            g.SetY(i, Cpx(f(x0 + i * dx), 0));
        }
        g.Style = 1;
        g.Symbol = 1;
        g.Flags = GraphDataObj::kFlagDiagram1; // thin
        return g;
    }

    void Paint(const GraphDataObj& g) { DrawDataGraph(painter, curve, scale, settings, g, style); }

    DiagramSettings settings;
    SkalObj scale;
    CurveObj curve;
    GraphPaintStyle style;
    RecordingGraphPainter painter;
};

TEST_F(GraphPaintTest, StraightLineAtComputedPixels)
{
    Paint(Line(11, 0, 1, [](double x) { return 10 * x; }));
    ASSERT_EQ(painter.polys.size(), 1u);
    const auto& p = painter.polys[0];
    ASSERT_EQ(p.points.size(), 11u);
    for (int i = 0; i <= 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p.points[i].x, 100 + 50 * i);
        EXPECT_EQ(p.points[i].y, 350 - 30 * i);
    }
    EXPECT_EQ(p.pen.colour, 0x0000FF);
    EXPECT_EQ(p.pen.width, 1);
    EXPECT_FALSE(p.spline);

    // A thick line takes the scale's line width.
    GraphDataObj thick = Line(3, 0, 1, [](double x) { return x; });
    thick.Flags |= GraphDataObj::kFlagThick;
    painter.polys.clear();
    Paint(thick);
    ASSERT_EQ(painter.polys.size(), 1u);
    EXPECT_EQ(painter.polys[0].pen.width, scale.LineWidth);
}

TEST_F(GraphPaintTest, LineLeavingTheRangeEndsOnTheEdge)
{
    // From (5, 50) up to (6, 250): leaves the top (100) at x = 5.25, pixel 362.5.
    GraphDataObj g = Line(2, 5, 1, [](double x) { return x < 5.5 ? 50.0 : 250.0; });
    Paint(g);
    ASSERT_EQ(painter.polys.size(), 1u);
    const auto& p = painter.polys[0].points;
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].x, 350);
    EXPECT_EQ(p[0].y, 200);
    EXPECT_EQ(p[1].y, 50);
    EXPECT_NEAR(p[1].x, 362, 1);

    // Both ends outside: nothing, although the segment crosses the plot.
    painter.polys.clear();
    Paint(Line(2, 5, 1, [](double x) { return x < 5.5 ? -100.0 : 300.0; }));
    EXPECT_TRUE(painter.polys.empty());
}

TEST_F(GraphPaintTest, OnePointAndBoxes)
{
    GraphDataObj g = Line(1, 5, 1, [](double) { return 50.0; });
    Paint(g);
    EXPECT_TRUE(painter.polys.empty());
    EXPECT_TRUE(painter.boxes.empty());

    g.Style = 0; // point boxes only
    Paint(g);
    ASSERT_EQ(painter.boxes.size(), 1u);
    EXPECT_EQ(painter.boxes[0].left, 350 - 40);
    EXPECT_EQ(painter.boxes[0].top, 200 - 40);
    EXPECT_EQ(painter.boxes[0].side, 81);
    EXPECT_TRUE(painter.polys.empty());

    // A point on the plot's edge gets no box; style 2 draws lines and boxes, 3 neither.
    painter.boxes.clear();
    GraphDataObj edge = Line(3, 0, 5, [](double x) { return x; });
    edge.Style = 2;
    Paint(edge);
    EXPECT_EQ(painter.boxes.size(), 1u);
    EXPECT_EQ(painter.polys.size(), 1u);
    painter.boxes.clear();
    painter.polys.clear();
    edge.Style = 3;
    Paint(edge);
    EXPECT_TRUE(painter.boxes.empty());
    EXPECT_TRUE(painter.polys.empty());
}

TEST_F(GraphPaintTest, SymbolsAtSpacedPointsInsideThePlot)
{
    GraphDataObj g = Line(25, 0, 10.0 / 24, [](double) { return 50.0; });
    g.Symbol = 0;
    Paint(g);
    // Points 2, 4, ..., 24; point 24 lies on the right edge, less than a symbol inside.
    ASSERT_EQ(painter.markers.size(), 11u);
    EXPECT_EQ(painter.markers[0].shape, 3);
    EXPECT_EQ(painter.markers[0].size, 5);
    EXPECT_EQ(painter.markers[0].y, 200);
    EXPECT_EQ(painter.markers[0].x, scale.ValueToPixelX(2 * 10.0 / 24));
}

TEST_F(GraphPaintTest, LogarithmicAxis)
{
    settings.YAxes.Slot(0).SetLog(true);
    settings.YAxes.Slot(0).Min = 1;
    settings.YAxes.Slot(0).Max = 1000;
    scale.SetPixelRect(100, 600, 50, 350);
    GraphDataObj g = Line(3, 2, 2, [](double x) { return x == 2 ? 10.0 : x == 4 ? 100.0 : 0.0; });
    Paint(g);
    ASSERT_EQ(painter.polys.size(), 1u);
    const auto& p = painter.polys[0].points;
    EXPECT_EQ(p[0].y, 250);
    EXPECT_EQ(p[1].y, 150);
    // 0 cannot be taken the logarithm of: it goes just below the plot and the line is clipped there.
    EXPECT_EQ(p.back().y, 350);
}

TEST_F(GraphPaintTest, ComplexConversions)
{
    GraphDataObj g;
    g.SetCount(2);
    g.SetX(0, 1);
    g.SetY(0, Cpx(3, 4));
    g.SetX(1, 2);
    g.SetY(1, Cpx(6, 8));
    g.Style = 1;
    g.Symbol = 1;
    struct Case {
        std::uint8_t conversion;
        double y0;
    };
    const Case cases[] = { { 0, 3 }, { 1, 4 }, { 2, 5 }, { 3, 5 }, { 4, 20 * std::log10(5.0) },
        { 5, std::atan2(4.0, 3.0) * 180 / M_PI } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.conversion);
        settings.Conversion = c.conversion;
        painter.polys.clear();
        Paint(g);
        ASSERT_EQ(painter.polys.size(), 1u);
        EXPECT_EQ(painter.polys[0].points[0].y, scale.ValueToPixelY(c.y0));
    }
    // Locus: X is the real part.
    settings.Conversion = DiagramSettings::kConvLocus;
    painter.polys.clear();
    Paint(g);
    ASSERT_EQ(painter.polys.size(), 1u);
    EXPECT_EQ(painter.polys[0].points[0].x, scale.ValueToPixelX(3));
    EXPECT_EQ(painter.polys[0].points[0].y, scale.ValueToPixelY(4));
    // Delay at x = 0 is undefined: no stop, and the point is placed somewhere or skipped.
    g.SetX(0, 0);
    settings.Conversion = DiagramSettings::kConvDelay;
    Paint(g);
}

TEST_F(GraphPaintTest, DenseGraphDrawsNoMoreThanItsPixelColumnsNeed)
{
    const int n = 100000;
    GraphDataObj g = Line(n, 0, 10.0 / (n - 1), [](double x) { return 50 + 40 * std::sin(x * 20); });
    Paint(g);
    std::size_t points = 0;
    for (const auto& p : painter.polys)
        points += p.points.size();
    // At most entry, lowest, highest and exit per pixel column of the 500-pixel plot.
    EXPECT_LE(points, 4u * 501);
    EXPECT_GE(points, 501u);
    // The columns keep their extremes: the curve reaches both 10 and 90.
    int lowest = 1000, highest = -1000;
    for (const auto& p : painter.polys)
        for (const DiagPoint& q : p.points) {
            lowest = std::min(lowest, q.y);
            highest = std::max(highest, q.y);
        }
    EXPECT_EQ(lowest, scale.ValueToPixelY(90));
    EXPECT_EQ(highest, scale.ValueToPixelY(10));
}

TEST_F(GraphPaintTest, SplinesComeInChunks)
{
    GraphDataObj g = Line(20000, 0, 10.0 / 19999, [](double x) { return 50 + 45 * std::sin(x * 30); });
    g.Style = 1 | 4;
    Paint(g);
    ASSERT_GE(painter.polys.size(), 2u);
    for (std::size_t i = 0; i < painter.polys.size(); ++i) {
        EXPECT_TRUE(painter.polys[i].spline);
        EXPECT_LE(painter.polys[i].points.size(), CurveObj::kSplineChunk + 1);
        // Each chunk starts where the one before ended.
        if (i > 0) {
            EXPECT_EQ(painter.polys[i].points.front().x, painter.polys[i - 1].points.back().x);
            EXPECT_EQ(painter.polys[i].points.front().y, painter.polys[i - 1].points.back().y);
        }
    }
}

// A dense line comes in short polylines, each starting where the one before ended.
TEST_F(GraphPaintTest, LinesComeInShortChunks)
{
    Paint(Line(20000, 0, 10.0 / 19999, [](double x) { return 50 + 45 * std::sin(x * 30); }));
    ASSERT_GE(painter.polys.size(), 2u);
    for (std::size_t i = 0; i < painter.polys.size(); ++i) {
        EXPECT_FALSE(painter.polys[i].spline);
        // A chunk may end with the entry, lowest, highest and exit points of its last pixel column.
        EXPECT_LE(painter.polys[i].points.size(), CurveObj::kLineChunk + 4);
        if (i > 0) {
            EXPECT_EQ(painter.polys[i].points.front().x, painter.polys[i - 1].points.back().x);
            EXPECT_EQ(painter.polys[i].points.front().y, painter.polys[i - 1].points.back().y);
        }
    }
}

TEST(MarkObj, LinesShowWithinThePlot)
{
    DiagramSettings settings;
    MarkObj mark;
    mark.SetScale(1.0);
    mark.Attach(100, 600, 50, 350, &settings.XAxes, &settings.YAxes, 0x123456);
    EXPECT_FALSE(mark.IsShown());
    mark.MoveTo(200, 400);
    EXPECT_TRUE(mark.VerticalShown);
    EXPECT_FALSE(mark.HorizontalShown);
    RecordingGraphPainter painter;
    mark.Draw(painter, false);
    ASSERT_FALSE(painter.base.lines.empty());
    for (const auto& line : painter.base.lines) {
        EXPECT_EQ(line.x1, 200);
        EXPECT_EQ(line.x2, 200);
        EXPECT_GE(line.y2, 50);
        EXPECT_LE(line.y1 - line.y2, mark.CursorDashLength);
        EXPECT_EQ(line.pen.colour, 0x123456);
        EXPECT_EQ(line.pen.width, mark.CursorPenWidth);
    }
    EXPECT_EQ(painter.base.lines.front().y1, 350 + 2 * mark.TickLength);
    mark.SetEnabled(false);
    painter.base.lines.clear();
    mark.Draw(painter, false);
    EXPECT_TRUE(painter.base.lines.empty());
    mark.Draw(painter, true);
    EXPECT_FALSE(painter.base.lines.empty());
    // A new rectangle hides it.
    mark.SetPixelRect(0, 10, 0, 10);
    EXPECT_FALSE(mark.IsShown());
}

} // namespace
} // namespace rv
