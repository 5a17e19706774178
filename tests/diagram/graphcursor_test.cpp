#include <gtest/gtest.h>
#include <string>

#include "diagram/graphcursor.h"

namespace rv {
namespace {

// Graph 1: 25 points x = 0..24 with y = (x - 12)^2 + 1, a single minimum at point 12; graph 2 a
// short rising line. The plot is 100..600 by 50..350 over 0..24 by 0..200.
class GraphCursorTest : public testing::Test {
protected:
    GraphCursorTest()
    {
        settings.XAxes.Slot(0).Min = 0;
        settings.XAxes.Slot(0).Max = 24;
        settings.YAxes.Slot(0).Min = 0;
        settings.YAxes.Slot(0).Max = 200;
        GraphDataObj g;
        g.SetCount(25);
        for (int i = 0; i < 25; ++i) {
            g.SetX(i, i);
            g.SetY(i, Cpx((i - 12.0) * (i - 12.0) + 1, 0));
        }
        g.Colour = 0x00FF00;
        graphs.AppendGraph(g, 1);
        GraphDataObj h;
        h.SetCount(3);
        for (int i = 0; i < 3; ++i) {
            h.SetX(i, 2 * i);
            h.SetY(i, Cpx(1 + 2 * i, i));
        }
        graphs.AppendGraph(h, 0);
        graphs.SelectFirstGraph();
        cursors.Attach(&settings, &graphs, 0);
        cursors.SetFormat(&format, ZahlFormatObj::kFormatTrimmed);
        cursors.Layout(100, 600, 50, 350);
    }

    int Move(int kind, int pixel = 0)
    {
        cursors.MoveCursor(kind, pixel);
        return static_cast<int>(cursors.GetCurrentPointIndex());
    }
    int MoveFrom(int start, int kind)
    {
        cursors.MoveCursor(GraphCursorObj::kFirst, 0);
        for (int i = 0; i < start; ++i)
            cursors.MoveCursor(GraphCursorObj::kNext, 0);
        return Move(kind);
    }
    std::wstring Readout() const { return cursors.GetReadoutText().GetData(); }
    std::wstring Difference() const { return cursors.GetDifferenceText().GetData(); }

    DiagramSettings settings;
    GraphManagerObj graphs;
    ZahlFormatObj format;
    GraphCursorObj cursors;
};

TEST_F(GraphCursorTest, MovesByKind)
{
    struct Case {
        int start;
        int kind;
        int expected;
    };
    const Case cases[] = {
        { 0, GraphCursorObj::kNext, 1 },
        { 24, GraphCursorObj::kNext, 24 },
        { 0, GraphCursorObj::kPrevious, 0 },
        { 5, GraphCursorObj::kPrevious, 4 },
        { 7, GraphCursorObj::kFirst, 0 },
        { 7, GraphCursorObj::kLast, 24 },
        { 0, GraphCursorObj::kMinimum, 12 },
        { 12, GraphCursorObj::kMaximum, 0 }, // 0 and 24 tie; the first wins
        { 10, GraphCursorObj::kNextTen, 20 },
        { 15, GraphCursorObj::kNextTen, 24 },
        { 10, GraphCursorObj::kPreviousTen, 0 },
        { 11, GraphCursorObj::kPreviousTen, 1 },
        { 3, GraphCursorObj::kNextPeak, 12 },
        { 12, GraphCursorObj::kNextPeak, 12 }, // the search wraps round to the only peak
        { 23, GraphCursorObj::kNextPeak, 12 },
        { 5, GraphCursorObj::kReplace, 5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << " kind " << c.kind);
        EXPECT_EQ(MoveFrom(c.start, c.kind), c.expected);
    }
}

TEST_F(GraphCursorTest, PeakOnAMonotonicGraphIsPointZero)
{
    ASSERT_TRUE(cursors.SelectGraph(2, nullptr));
    EXPECT_EQ(MoveFrom(1, GraphCursorObj::kNextPeak), 0);
}

TEST_F(GraphCursorTest, ClickPlacesOnTheFirstPointAtOrBeyondThePixel)
{
    struct Case {
        int pixel;
        int expected;
    };
    // 500 pixels for 24 units: pixel 100 + 500 x / 24.
    const Case cases[] = { { 100, 0 }, { 50, 0 }, { 700, 24 }, { 100 + 500 * 5 / 24 + 1, 6 }, { 350, 12 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixel);
        EXPECT_EQ(Move(GraphCursorObj::kAtPixel, c.pixel), c.expected);
        EXPECT_TRUE(cursors.GetDataCursor().IsShown());
    }
}

TEST_F(GraphCursorTest, CursorSitsOnThePlottedPoint)
{
    Move(GraphCursorObj::kMinimum);
    const MarkObj& data = cursors.GetDataCursor();
    EXPECT_EQ(data.X, 350);
    EXPECT_EQ(data.Y, 350 - 300 * 1 / 200 - 1); // y = 1 of 0..200 on 300 pixels: 1.5 rounds to 2
    EXPECT_EQ(data.Colour, 0x00FF00);
    EXPECT_TRUE(data.VerticalShown && data.HorizontalShown);
}

TEST_F(GraphCursorTest, ReadoutTexts)
{
    Move(GraphCursorObj::kMinimum);
    EXPECT_EQ(Readout(), L" X:12, Y:1");
    Move(GraphCursorObj::kNext);
    EXPECT_EQ(Readout(), L" X:13, Y:2");
    cursors.UpdateCursorReadout(true);
    EXPECT_EQ(Readout(), L"");
}

TEST_F(GraphCursorTest, DifferenceTexts)
{
    // Reference at x = 2 (y = 101), cursor at x = 4 (y = 65).
    MoveFrom(2, GraphCursorObj::kReplace);
    cursors.SetReference(true);
    EXPECT_TRUE(cursors.GetReferenceCursor().IsShown());
    EXPECT_EQ(cursors.GetReferenceX(), 2);
    EXPECT_EQ(cursors.GetReferenceY(), 101);
    EXPECT_EQ(Difference(), L"dX:0, dY:0");
    const std::wstring readout = Readout();
    Move(GraphCursorObj::kNext);
    Move(GraphCursorObj::kNext);
    EXPECT_EQ(Difference(), L"dX:2, dY:-36, dY/dX:-18");
    // The position readout keeps what it had while the reference shows.
    EXPECT_EQ(Readout(), readout);
    // Without store the reference goes and the position readout returns; the differences go with
    // the reference, so that neither the status bar nor a printout shows them for a cursor that
    // has moved on.
    cursors.SetReference(false);
    EXPECT_FALSE(cursors.GetReferenceCursor().IsShown());
    EXPECT_EQ(Readout(), L" X:4, Y:65");
    EXPECT_EQ(Difference(), L"");
    Move(GraphCursorObj::kMaximum);
    EXPECT_EQ(Difference(), L"");
    EXPECT_NE(Readout(), L" X:4, Y:65");
}

TEST_F(GraphCursorTest, SelectingGraphs)
{
    Move(GraphCursorObj::kLast);
    ASSERT_TRUE(cursors.SelectGraph(2, nullptr));
    EXPECT_EQ(graphs.GetCurrentNumber(), 2);
    // The shown cursor was placed again, limited to the new graph's last point.
    EXPECT_EQ(cursors.GetCurrentPointIndex(), 2u);
    EXPECT_EQ(Readout(), L" X:4, Y:5");
    // Stepping past the last graph starts again at the first.
    ASSERT_TRUE(cursors.SelectGraph(-1, nullptr));
    EXPECT_EQ(graphs.GetCurrentNumber(), 1);
    EXPECT_TRUE(cursors.SelectGraph(0, nullptr));
    EXPECT_EQ(graphs.GetCurrentNumber(), 1);
    EXPECT_FALSE(cursors.SelectGraph(255, nullptr));
    EXPECT_EQ(graphs.GetCurrentNumber(), 1);
}

TEST_F(GraphCursorTest, LocusAndOtherAxes)
{
    ASSERT_TRUE(cursors.SelectGraph(2, nullptr));
    settings.Conversion = DiagramSettings::kConvLocus;
    settings.XAxes.Slot(0).Max = 10;
    settings.XAxes.Slot(0).Min = 0;
    cursors.Layout(100, 600, 50, 350);
    // The readout shows the stored X; the cursor stands at the real part.
    Move(GraphCursorObj::kLast);
    EXPECT_EQ(Readout(), L" X:4, Y:2");
    EXPECT_EQ(cursors.GetDataCursor().X, 100 + 5 * 50);
    // A click picks the first point whose real part is at or below the value.
    EXPECT_EQ(Move(GraphCursorObj::kAtPixel, 100 + 50 * 4), 0);

    // A graph on Y axis slot 1 of this diagram is read on that axis.
    settings.Conversion = DiagramSettings::kConvReal;
    settings.YAxes.Slot(1).Min = 0;
    settings.YAxes.Slot(1).Max = 10;
    graphs.GetGraphList().GetCurrent()->AxisIndex[2] = 1;
    ASSERT_TRUE(cursors.SelectGraph(2, nullptr));
    cursors.Layout(100, 600, 50, 350);
    Move(GraphCursorObj::kLast);
    EXPECT_EQ(cursors.GetDataCursor().Y, 350 - 150);
}

TEST(GraphCursorEmpty, NothingWithoutGraphs)
{
    DiagramSettings settings;
    GraphManagerObj graphs;
    ZahlFormatObj format;
    GraphCursorObj cursors;
    cursors.Attach(&settings, &graphs, 0);
    cursors.SetFormat(&format, ZahlFormatObj::kFormatTrimmed);
    cursors.Layout(0, 100, 0, 100);
    for (int kind = 0; kind <= 10; ++kind)
        cursors.MoveCursor(kind, 50);
    cursors.SetReference(true);
    EXPECT_FALSE(cursors.SelectGraph(1, nullptr));
    EXPECT_FALSE(cursors.GetDataCursor().IsShown());
    EXPECT_EQ(cursors.GetReadoutText().GetLength(), 0u);
}

} // namespace
} // namespace rv
