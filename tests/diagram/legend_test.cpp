#include <gtest/gtest.h>
#include <set>
#include <utility>

#include "diagram/legend.h"
#include "diagram_fakes.h"

namespace rv {
namespace {

// Device font 20: characters 10 wide, texts 24 high, blank 10. Symbol size 4: the line sample
// takes 32 before the text.
class Legend : public testing::Test {
protected:
    void SetUp() override
    {
        font.Size = 20;
        metrics.symbolSize = 4;
        metrics.lineWidth = 3;
        metrics.pointWidth = 1;
        metrics.legendFrameWidth = 2;
    }

    void Build(bool onTop, int maximumWidth = 960)
    {
        legend.Begin(maximumWidth, true, metrics, font);
        legend.AddItem(1, L"a", 0x0000FF, 0, 0, onTop);
        legend.AddItem(2, L"bb", 0x00FF00, MenueItemObj::kFlagThick, 0, onTop);
        legend.AddItem(3, L"U_out", 0xFF0000, 0, MenueItemObj::kSymbolNone, onTop);
    }

    test::ScopedFakeMeasurer fake;
    FontRec font;
    LegendMetrics metrics;
    FunkMenueObj legend;
};

TEST_F(Legend, BesideTheDiagramsOneRowPerLine)
{
    Build(false);
    const auto& rows = legend.GetRows();
    ASSERT_EQ(3u, rows.size());
    struct Expected {
        int left, top, right, bottom;
    } expected[] = {
        { 0, 0, 42, 26 }, // 1.1 x 24 high
        { 0, 26, 52, 52 }, { 0, 52, 72, 88 }, // the underscore takes no width; a subscript row is 1.5 x 24 high
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].left, rows[i].left);
        EXPECT_EQ(expected[i].top, rows[i].top);
        EXPECT_EQ(expected[i].right, rows[i].right);
        EXPECT_EQ(expected[i].bottom, rows[i].bottom);
        EXPECT_EQ(i + 1, rows[i].GraphIndex);
    }
    EXPECT_EQ(16, rows[0].SampleX);
    EXPECT_EQ(13, rows[0].SampleY);
    // The box ends one blank after the widest row and at the lowest row.
    EXPECT_EQ(0, legend.left);
    EXPECT_EQ(0, legend.top);
    EXPECT_EQ(82, legend.right);
    EXPECT_EQ(88, legend.bottom);
}

TEST_F(Legend, OnTopRowsFlowAndWrapAtTheMaximumWidth)
{
    Build(true, 120);
    const auto& rows = legend.GetRows();
    ASSERT_EQ(3u, rows.size());
    // "a" and "bb" share the first line, a blank apart; "U_out" (82 with its sample) would pass 120.
    EXPECT_EQ(0, rows[0].left);
    EXPECT_EQ(52, rows[1].left);
    EXPECT_EQ(0, rows[1].top);
    EXPECT_EQ(0, rows[2].left);
    EXPECT_EQ(26, rows[2].top);
    EXPECT_EQ(114, legend.right);

    // With room for all, one line.
    Build(true, 1000);
    EXPECT_EQ(0, legend.GetRows()[2].top);
    EXPECT_EQ(114, legend.GetRows()[2].left);
}

TEST_F(Legend, SubscriptsAreLoweredUntilTheNextBlank)
{
    legend.Begin(960, false, metrics, font);
    legend.AddItem(1, L"U_out", 0, 0, 0, false);
    legend.AddItem(2, L"U_a b", 0, 0, 0, false);
    const MenueItemObj& out = legend.GetRows()[0];
    const MenueItemObj& ab = legend.GetRows()[1];
    EXPECT_EQ((std::vector<int> { 0, 10, 10, 20, 30 }), out.Offsets);
    // Row height 36: the subscript drops 10.
    EXPECT_EQ(out.top, out.CharPosition(0).y);
    EXPECT_EQ(out.top + 10, out.CharPosition(2).y);
    EXPECT_EQ(out.top + 10, out.CharPosition(4).y);
    EXPECT_EQ(42, out.CharPosition(2).x);
    EXPECT_EQ(ab.top + 10, ab.CharPosition(2).y); // a
    EXPECT_EQ(ab.top, ab.CharPosition(4).y); // b

    test::RecordingPainter p;
    legend.DrawLegend(p, 0x123456, 0xFFFFFF, true);
    // Every character but the underscores, one at a time, in the text colour.
    EXPECT_EQ(L"UoutUa b", p.AllText());
    EXPECT_EQ(out.top + 10, p.texts[1].y);
    EXPECT_EQ(0x123456, p.texts[0].colour);
}

TEST_F(Legend, HitTest)
{
    Build(false);
    legend.MoveBy(500, 100);
    EXPECT_EQ(2, legend.LegendHitTest(500 + 40, 100 + 30)); // row 2's text
    EXPECT_EQ(1, legend.LegendHitTest(500, 100)); // bounds included
    EXPECT_EQ(3, legend.LegendHitTest(500 + 72, 100 + 88));
    EXPECT_EQ(FunkMenueObj::kHitBox, legend.LegendHitTest(500 + 70, 100 + 30)); // right of row 2
    EXPECT_EQ(FunkMenueObj::kHitBox, legend.LegendHitTest(500 + 80, 100 + 2)); // the grip square
    EXPECT_EQ(FunkMenueObj::kHitOutside, legend.LegendHitTest(500 + 83, 100 + 30));
    EXPECT_EQ(FunkMenueObj::kHitOutside, legend.LegendHitTest(499, 100));

    // Without rows there is no box to hit, nor anything to draw.
    legend.Begin(960, true, metrics, font);
    EXPECT_EQ(FunkMenueObj::kHitOutside, legend.LegendHitTest(0, 0));
    test::RecordingPainter p;
    legend.DrawLegend(p, 0, 0xFFFFFF, false);
    EXPECT_TRUE(p.fills.empty());
    EXPECT_TRUE(p.lines.empty());
    EXPECT_TRUE(p.texts.empty());
    EXPECT_TRUE(p.frames.empty());
}

TEST_F(Legend, DrawingFillsSamplesFrameAndGrip)
{
    Build(false);
    legend.MoveBy(10, 20);
    test::RecordingPainter p;
    legend.DrawLegend(p, 0, 0xEEEEEE, false);
    ASSERT_EQ(2u, p.fills.size());
    EXPECT_EQ(10, p.fills[0].left);
    EXPECT_EQ(20, p.fills[0].top);
    EXPECT_EQ(92, p.fills[0].right);
    EXPECT_EQ(108, p.fills[0].bottom);
    EXPECT_EQ(0xEEEEEE, p.fills[0].colour);
    // The grip square: a blank wide, at the top-right corner.
    EXPECT_EQ(82, p.fills[1].left);
    EXPECT_EQ(20, p.fills[1].top);
    EXPECT_EQ(30, p.fills[1].bottom);
    EXPECT_EQ(kColourBlack, p.fills[1].colour);
    ASSERT_EQ(1u, p.frames.size());
    EXPECT_EQ(2, p.frames[0].pen.width);

    // Each sample starts with a horizontal line of 5 symbol sizes around its centre, in the graph's
    // colour, thick for graph 2; graph 3 has no marker, so a single line.
    std::vector<test::RecordingPainter::Line> samples;
    for (const auto& l : p.lines)
        if (l.y1 == l.y2 && l.x2 - l.x1 == 20 && l.pen.colour != kColourWindowBackground)
            samples.push_back(l);
    ASSERT_GE(samples.size(), 3u);
    EXPECT_EQ(10 + 16 - 10, samples[0].x1);
    EXPECT_EQ(20 + 13, samples[0].y1);
    EXPECT_EQ(0x0000FF, samples[0].pen.colour);
    EXPECT_EQ(1, samples[0].pen.width);
    int thick = 0, blue = 0;
    for (const auto& l : p.lines) {
        if (l.pen.colour == 0x00FF00)
            thick += l.pen.width == 3;
        if (l.pen.colour == 0xFF0000)
            ++blue;
    }
    EXPECT_GT(thick, 1);
    EXPECT_EQ(1, blue);

    // For output the grip square is left out; a selected row is drawn active, the others grey.
    test::RecordingPainter out;
    legend.DrawLegend(out, 0x0000AA, 0xFFFFFF, true, 2);
    for (const auto& t : out.texts)
        EXPECT_EQ(t.text == L"b" ? 0x0000AA : kColourInactive, t.colour) << std::string(t.text.begin(), t.text.end());
    test::RecordingPainter printed;
    legend.DrawLegend(printed, 0, 0xFFFFFF, true);
    EXPECT_EQ(1u, printed.fills.size());
}

TEST_F(Legend, RowsAreRedrawnWithTheSelectedOneInItsColourThenTheFrame)
{
    Build(false);
    legend.MoveBy(10, 20);
    const auto colours = [](const test::RecordingPainter& p) {
        std::wstring seen;
        for (const auto& t : p.texts)
            seen += t.colour == 0x0000AA ? L'A' : (t.colour == kColourInactive ? L'-' : L'?');
        return seen;
    };
    test::RecordingPainter rows;
    legend.DrawLegendRows(rows, 2, 0x0000AA);
    EXPECT_EQ(L"-AA----", colours(rows)); // "a", "bb", "Uout" (the underscore is not drawn)
    EXPECT_EQ(1u, rows.frames.size()); // the frame last, with its width
    EXPECT_EQ(2, rows.frames[0].pen.width);
    EXPECT_TRUE(rows.fills.empty()); // neither the background nor the grip square

    // No row selected: every row grey; without the frame option no frame.
    legend.Begin(960, false, metrics, font);
    legend.AddItem(1, L"a", 0x0000FF, 0, 0, false);
    test::RecordingPainter grey;
    legend.DrawLegendRows(grey, 0, 0x0000AA);
    EXPECT_EQ(L"-", colours(grey));
    EXPECT_TRUE(grey.frames.empty());

    // The whole legend with a selected row draws its rows the same way, over its background.
    test::RecordingPainter whole;
    legend.DrawLegend(whole, 0x0000AA, 0xFFFFFF, false, 1);
    EXPECT_EQ(L"A", colours(whole));
    EXPECT_EQ(2u, whole.fills.size()); // background and grip square
}

// The outline points of the last pass of a marker.
std::vector<std::pair<int, int>> Outline(int shape, int size)
{
    test::RecordingPainter p;
    DiagPen pen;
    pen.colour = 0x0000FF;
    DrawMarkerSymbol(p, 100, 100, shape, size, pen);
    std::vector<std::pair<int, int>> points;
    EXPECT_EQ(15u, p.lines.size());
    for (const auto& l : p.lines)
        if (l.pen.colour == 0x0000FF) {
            if (points.empty())
                points.emplace_back(l.x1 - 100, l.y1 - 100);
            points.emplace_back(l.x2 - 100, l.y2 - 100);
        }
    return points;
}

TEST(MarkerSymbol, ShapesRepeatAfterElevenGraphs)
{
    using P = std::vector<std::pair<int, int>>;
    // Graph 11 is the diagonal cross, graph 12 the square.
    EXPECT_EQ((P { { 3, 3 }, { -3, -3 }, { 0, 0 }, { -3, 3 }, { 3, -3 }, { 0, 0 } }), Outline(11, 3));
    EXPECT_EQ(Outline(0, 3), Outline(11, 3));
    EXPECT_EQ((P { { -3, 3 }, { 3, 3 }, { 3, -3 }, { -3, -3 }, { -3, 3 }, { 3, 3 } }), Outline(12, 3));
    EXPECT_EQ(Outline(1, 3), Outline(12, 3));
    // A negative shape stays inside the table.
    EXPECT_EQ(Outline(10, 3), Outline(-1, 3));

    // The inner passes clear the inside in the window background with a pen as wide as the symbol,
    // at a third and two thirds of the size (truncated toward 0).
    test::RecordingPainter p;
    DrawMarkerSymbol(p, 0, 0, 3, 4, DiagPen());
    ASSERT_EQ(15u, p.lines.size());
    EXPECT_EQ(kColourWindowBackground, p.lines[0].pen.colour);
    EXPECT_EQ(4, p.lines[0].pen.width);
    EXPECT_EQ(0, p.lines[0].x1);
    EXPECT_EQ(-1, p.lines[0].y1); // (0, -1) x 1 x 4 / 3
    EXPECT_EQ(-2, p.lines[5].y1); // (0, -1) x 2 x 4 / 3
    EXPECT_EQ(kColourBlack, p.lines[10].pen.colour);
    EXPECT_EQ(-4, p.lines[10].y1);
    // All eleven shapes differ.
    std::set<P> shapes;
    for (int s = 0; s < kMarkerShapes; ++s)
        shapes.insert(Outline(s, 3));
    EXPECT_EQ(11u, shapes.size());
}

TEST(LegendMetrics, FollowTheDiagramScale)
{
    SkalObj scale;
    scale.SetScale(0.5);
    const LegendMetrics m = LegendMetrics::FromScale(scale);
    EXPECT_EQ(35, m.symbolSize);
    EXPECT_EQ(10, m.pointWidth);
    EXPECT_EQ(15, m.lineWidth);
    EXPECT_EQ(7, m.legendFrameWidth);
    scale.SetScale(0.001);
    EXPECT_EQ(1, LegendMetrics::FromScale(scale).symbolSize);
}

} // namespace
} // namespace rv
