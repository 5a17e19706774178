#include <gtest/gtest.h>
#include <string>

#include "diagram/diagdata.h"
#include "diagram/rvdiagobj.h"
#include "diagram_fakes.h"
#include "graphpaint_fakes.h"
#include "parser/parser.h"

namespace rv {
namespace {

// A whole diagram laid out with the fake measurer: graphs painted inside the plot rectangle that
// the layout left, cursors attached to it, readouts in the parser's number format.
TEST(RVDiagObj, LayoutPaintAndCursors)
{
    test::ScopedFakeMeasurer measurer;
    DiagDataObj data;
    DiagramSettings& settings = data.Settings[0];
    settings.XAxes.Slot(0).Min = 0;
    settings.XAxes.Slot(0).Max = 10;
    settings.YAxes.Slot(0).Min = 0;
    settings.YAxes.Slot(0).Max = 10;
    GraphDataObj g;
    g.SetCount(11);
    for (int i = 0; i <= 10; ++i) {
        g.SetX(i, i);
        g.SetY(i, Cpx(i, 0));
    }
    g.Symbol = 1;
    data.Graphs.AppendGraph(g, 0);
    data.Graphs.SelectFirstGraph();

    ParserBaseObj<double> parser { ZahlFormatObj() };
    RVDiagObj diagram(&parser, ZahlFormatObj::kFormatTrimmed);
    diagram.SetScale(0.1);
    DiagRect area { 0, 1000, 0, 700 };
    diagram.Setup(area, &data.Graphs, &settings, data.FontAxis, data.FontTitle, data.FontAxisLabels, data.Colour,
        ZahlFormatObj::GetDefaultFormat(), L"X: Linear Y: Real", 0);
    const DiagRect plot = diagram.GetPixelRect();
    EXPECT_EQ(plot.left, area.left);
    EXPECT_EQ(plot.bottom, area.bottom);
    EXPECT_GT(plot.left, 0);
    EXPECT_LT(plot.right, 1000);
    EXPECT_GT(plot.top, 0);
    EXPECT_LT(plot.bottom, 700);

    test::RecordingGraphPainter painter;
    diagram.DrawDataGraph(0xFF, painter);
    ASSERT_EQ(painter.polys.size(), 1u);
    EXPECT_EQ(painter.polys[0].points.front().x, plot.left);
    EXPECT_EQ(painter.polys[0].points.front().y, plot.bottom);
    EXPECT_EQ(painter.polys[0].points.back().x, plot.right);
    EXPECT_EQ(painter.polys[0].points.back().y, plot.top);

    diagram.MoveCursor(GraphCursorObj::kLast, 0);
    EXPECT_EQ(std::wstring(diagram.GetReadoutText().GetData()), L" X:10, Y:10");
    diagram.DrawCursors(painter);
    EXPECT_FALSE(painter.base.lines.empty());

    // Aligning with a second diagram moves the cursors' rectangle too (and hides them).
    diagram.SetHorizontalRange(plot.left + 20, plot.right - 20);
    EXPECT_EQ(diagram.GetPixelRect().left, plot.left + 20);
    EXPECT_EQ(diagram.GetCursors().GetDataCursor().left, plot.left + 20);
    EXPECT_FALSE(diagram.GetCursors().GetDataCursor().IsShown());

    // A new layout puts the current point back to 0.
    diagram.Setup(area, &data.Graphs, &settings, data.FontAxis, data.FontTitle, data.FontAxisLabels, data.Colour,
        ZahlFormatObj::GetDefaultFormat(), nullptr, 0);
    EXPECT_EQ(diagram.GetCurrentPointIndex(), 0u);
    EXPECT_TRUE(diagram.DeleteCurrentGraph());
    EXPECT_FALSE(data.Graphs.HasGraphs());
}

// The curves of the label arrows and the diagram commands' font setters, on a laid-out diagram.
TEST(RVDiagObj, CurvesInAxisValuesAndFonts)
{
    test::ScopedFakeMeasurer measurer;
    DiagDataObj data;
    DiagramSettings& settings = data.Settings[0];
    settings.XAxes.Slot(0).Min = 0;
    settings.XAxes.Slot(0).Max = 10;
    settings.YAxes.Slot(0).Min = 0;
    settings.YAxes.Slot(0).Max = 10;
    data.FontAxis.Size = 9;
    data.FontTitle.Size = 17;
    RVDiagObj diagram;
    diagram.SetScale(0.1);
    DiagRect area { 0, 1000, 0, 700 };
    diagram.Setup(area, &data.Graphs, &settings, data.FontAxis, data.FontTitle, data.FontAxisLabels, data.Colour,
        ZahlFormatObj::GetDefaultFormat(), L"", 0);
    EXPECT_EQ(diagram.AxisFont.Size, 9);
    EXPECT_EQ(diagram.TitleFont.Size, 17);
    FontRec bigger;
    bigger.Size = 30;
    bigger.Face.Set(L"Serif");
    diagram.SetAxisFont(bigger);
    diagram.SetTitleFont(bigger);
    EXPECT_FALSE(diagram.AxisFont != bigger);
    EXPECT_FALSE(diagram.TitleFont != bigger);
    EXPECT_EQ(diagram.AxisTitleFont.Size, data.FontAxisLabels.Size); // only the two named fonts

    const DiagRect plot = diagram.GetPixelRect();
    DiagPen pen;
    pen.colour = 0x00AA00;
    test::RecordingGraphPainter painter;
    diagram.BeginCurve(0, 0, false, pen);
    diagram.CurveLineTo(painter, 5, 5);
    diagram.CurveLineTo(painter, 10, 10);
    diagram.EndCurve(painter);
    ASSERT_EQ(painter.polys.size(), 1u);
    const auto& line = painter.polys[0];
    EXPECT_FALSE(line.spline);
    EXPECT_EQ(line.pen.colour, 0x00AA00);
    EXPECT_EQ(line.points.front().x, plot.left);
    EXPECT_EQ(line.points.front().y, plot.bottom);
    EXPECT_EQ(line.points.back().x, plot.right);
    EXPECT_EQ(line.points.back().y, plot.top);

    // A curve leaving the plot is cut at its edge; a first step that leaves at once draws nothing,
    // as the start counts as outside. A spline collects its points until the end.
    test::RecordingGraphPainter clipped;
    diagram.BeginCurve(5, 5, false, pen);
    diagram.CurveLineTo(clipped, 5, 20);
    diagram.EndCurve(clipped);
    EXPECT_TRUE(clipped.polys.empty());
    diagram.BeginCurve(5, 5, false, pen);
    diagram.CurveLineTo(clipped, 5, 5);
    diagram.CurveLineTo(clipped, 5, 20);
    diagram.EndCurve(clipped);
    ASSERT_EQ(clipped.polys.size(), 1u);
    EXPECT_EQ(clipped.polys[0].points.back().y, plot.top);
    test::RecordingGraphPainter spline;
    diagram.BeginCurve(0, 0, true, pen);
    diagram.CurveLineTo(spline, 2, 4);
    diagram.CurveLineTo(spline, 4, 5);
    EXPECT_TRUE(spline.polys.empty());
    diagram.EndCurve(spline);
    ASSERT_EQ(spline.polys.size(), 1u);
    EXPECT_TRUE(spline.polys[0].spline);
}

} // namespace
} // namespace rv
