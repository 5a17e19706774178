// The diagram and the legend drawn on a real memory DC with the real text measurer: the layout is
// checked as state, and a few probe pixels prove that the frame, an axis line, a grid line and
// the legend's sample actually reach the bitmap where the layout put them.
#include <algorithm>
#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "diagram/dcdiagram.h"

namespace rv {
namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 700;
constexpr int kPlotBackground = 0xE0FFFF; // light yellow

class DiagramOnDC : public testing::Test {
protected:
    void SetUp() override
    {
        dc.SelectObject(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        settings.ResetAxes();
        settings.XAxes.Slot(0).Min = 0;
        settings.XAxes.Slot(0).Max = 10;
        settings.YAxes.Slot(0).Min = -1;
        settings.YAxes.Slot(0).Max = 1;
        font.Face.Set(L"Liberation Sans");
        font.Size = 2; // 13 points at scale 0.5
        diagram.SetScale(0.5);
    }

    DiagRect Layout(std::int32_t mode)
    {
        DiagRect area { 0, kWidth, 0, kHeight };
        SetupDiagram(dc, diagram, area, &settings.XAxes, &settings.YAxes, font, font, font, kPlotBackground,
            ZahlFormatObj::GetDefaultFormat(), mode, 3);
        return area;
    }

    wxImage Picture()
    {
        dc.SelectObject(wxNullBitmap);
        wxImage image = bitmap.ConvertToImage();
        dc.SelectObject(bitmap);
        return image;
    }

    // The darkest red channel within one pixel of (x, y): lines may fall on either neighbour.
    static int Darkest(const wxImage& image, int x, int y)
    {
        int darkest = 255;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                darkest = std::min(darkest, static_cast<int>(image.GetRed(x + dx, y + dy)));
        return darkest;
    }

    static bool IsColour(const wxImage& image, int x, int y, int colour)
    {
        return image.GetRed(x, y) == (colour & 0xFF) && image.GetGreen(x, y) == ((colour >> 8) & 0xFF)
            && image.GetBlue(x, y) == ((colour >> 16) & 0xFF);
    }

    wxBitmap bitmap { kWidth, kHeight, 24 };
    wxMemoryDC dc;
    DiagramSettings settings;
    FontRec font;
    DiagObj diagram;
};

TEST_F(DiagramOnDC, RealFontsGiveAPlotInsideTheArea)
{
    const DiagRect plot = Layout(0);
    const AxisRec& x = settings.XAxes.Slot(0);
    const AxisRec& y = settings.YAxes.Slot(0);
    EXPECT_GT(x.LabelHeight, diagram.TickLength);
    EXPECT_GT(y.LabelWidth, diagram.TickLength);
    EXPECT_GT(plot.left, diagram.TickLength);
    EXPECT_LT(plot.right, kWidth);
    EXPECT_LT(plot.bottom, kHeight - diagram.TickLength);
    EXPECT_EQ(0, plot.top);
    // Numbers -1.00 .. 1.00 in steps of 0.4 or 0.2, the zero among them.
    const ScaleLayout scale = diagram.LayoutScales().front();
    ASSERT_GE(scale.numbers.size(), 3u);
    bool zero = false;
    for (const AxisNumber& n : scale.numbers)
        zero = zero || n.value == 0.0;
    EXPECT_TRUE(zero);
}

TEST_F(DiagramOnDC, FrameAxisLineAndGridLineReachTheBitmap)
{
    // A second left Y axis draws its own axis line outside the plot.
    settings.YAxes.Slot(2).SetVisible(true);
    settings.YAxes.Slot(2).Min = 1;
    settings.YAxes.Slot(2).Max = 5;
    Layout(DiagramSettings::kModeFrame);
    DrawDiagram(dc, diagram);
    const wxImage image = Picture();

    // The plot background between the lines.
    const std::vector<ScaleLayout> scales = diagram.LayoutScales();
    const ScaleLayout& x = scales.back();
    const ScaleLayout* y0 = nullptr;
    const ScaleLayout* y2 = nullptr;
    for (const ScaleLayout& s : scales) {
        if (s.isY && s.slot == 0)
            y0 = &s;
        if (s.isY && s.slot == 2)
            y2 = &s;
    }
    ASSERT_TRUE(y0 != nullptr && y2 != nullptr);

    // A Y position between two grid lines of slot 0, and an X position between two of X.
    ASSERT_GE(y0->ticks.size(), 2u);
    const int yFree = (y0->ticks[0].pixel + y0->ticks[1].pixel) / 2;
    ASSERT_GE(x.ticks.size(), 2u);
    const int xFree = (x.ticks[0].pixel + x.ticks[1].pixel) / 2;
    EXPECT_TRUE(IsColour(image, xFree, yFree, kPlotBackground));

    // The frame along the top of the plot, where no grid line runs.
    EXPECT_LT(Darkest(image, xFree, diagram.top + 2), 60);
    // The axis line of the outer axis.
    ASSERT_TRUE(y2->axisLine);
    EXPECT_LT(Darkest(image, y2->axisLineX, yFree), 100);
    EXPECT_GT(Darkest(image, y2->axisLineX + 8, yFree), 200); // nothing beside it
    // A labelled major X grid line, across the plot at its computed pixel.
    const ScaleTick* major = nullptr;
    for (const ScaleTick& t : x.ticks)
        if (t.major && t.pen == ScaleTick::kThin)
            major = &t;
    ASSERT_TRUE(major != nullptr);
    EXPECT_LT(Darkest(image, major->pixel, yFree), 100);
    // The zero line of Y, drawn with the zero pen (the line width).
    for (const ScaleTick& t : y0->ticks)
        if (t.pen == ScaleTick::kZero) {
            EXPECT_LT(Darkest(image, xFree, t.pixel), 60);
            EXPECT_LT(Darkest(image, xFree, t.pixel + diagram.LineWidth / 2 - 1), 60);
        }
}

TEST_F(DiagramOnDC, PainterGivesTheDeviceContextBack)
{
    Layout(0);
    const wxPen pen(*wxRED, 3);
    const wxBrush brush(*wxGREEN);
    dc.SetPen(pen);
    dc.SetBrush(brush);
    dc.SetTextForeground(*wxBLUE);
    DrawDiagram(dc, diagram);
    EXPECT_EQ(*wxRED, dc.GetPen().GetColour());
    EXPECT_EQ(3, dc.GetPen().GetWidth());
    EXPECT_EQ(*wxGREEN, dc.GetBrush().GetColour());
    EXPECT_EQ(*wxBLUE, dc.GetTextForeground());
}

// A page preview and a copied picture draw the diagram scaled down: a line one logical unit wide
// then falls between the device pixels, and the grid lines came out with gaps where whole lines
// were missing.
TEST_F(DiagramOnDC, ThinLinesStayVisibleWhenTheDrawingIsScaledDown)
{
    constexpr double kScale = 0.3;
    dc.SetUserScale(kScale, kScale);
    {
        DCDiagramPainter painter(dc);
        for (int k = 0; k < 10; ++k) {
            const int y = 100 + 70 * k + k; // every fraction of a device pixel once
            painter.DrawLine(0, y, 3000, y, DiagPen { kColourBlack, 1, DiagPen::kSolid });
            painter.DrawLine(
                100 + 70 * k + k, 1000, 100 + 70 * k + k, 2000, DiagPen { kColourBlack, 1, DiagPen::kSolid });
        }
    }
    dc.SetUserScale(1.0, 1.0);
    const wxImage image = Picture();
    for (int k = 0; k < 10; ++k) {
        const int logical = 100 + 70 * k + k;
        const int device = static_cast<int>(logical * kScale);
        EXPECT_LT(Darkest(image, 400, device), 128) << "horizontal line " << k;
        EXPECT_LT(Darkest(image, device, 450), 128) << "vertical line " << k;
    }
}

TEST_F(DiagramOnDC, LegendRowsHitTestAndSample)
{
    FontRec legendFont = diagram.CreateFont(font);
    FunkMenueObj legend;
    {
        ScopedDiagramMeasurer measurer(dc);
        legend.Begin(kWidth - 40, true, LegendMetrics::FromScale(diagram), legendFont);
        legend.AddItem(1, L"U_out", 0x0000FF, MenueItemObj::kFlagThick, 0, false);
        legend.AddItem(2, L"I", 0xFF0000, 0, 0, false);
    }
    legend.MoveBy(600, 100);
    const auto& rows = legend.GetRows();
    ASSERT_EQ(2u, rows.size());
    EXPECT_GT(rows[1].top, rows[0].top);
    EXPECT_GT(rows[0].bottom - rows[0].top, rows[1].bottom - rows[1].top); // the subscript row is taller
    EXPECT_EQ(2, legend.LegendHitTest(600 + rows[1].right - 1, 100 + rows[1].top + 1));
    EXPECT_EQ(FunkMenueObj::kHitOutside, legend.LegendHitTest(599, 100));

    DrawLegend(dc, legend, 0, 0xFFFFFF, false);
    const wxImage image = Picture();
    // The thick red sample line left of its marker, and the black grip square.
    const int d = 5 * legend.Metrics.symbolSize / 2;
    EXPECT_TRUE(IsColour(image, 600 + rows[0].SampleX - d + 1, 100 + rows[0].SampleY, 0x0000FF));
    EXPECT_TRUE(IsColour(image, legend.right - 2, legend.top + 2, 0x000000));
    // Text in the row.
    int darkest = 255;
    for (int xx = 600 + rows[0].SampleX + 4 * legend.Metrics.symbolSize; xx < 600 + rows[0].right; ++xx)
        for (int yy = 100 + rows[0].top; yy < 100 + rows[0].bottom; ++yy)
            darkest = std::min(darkest, static_cast<int>(image.GetGreen(xx, yy)));
    EXPECT_LT(darkest, 100);
}

} // namespace
} // namespace rv
