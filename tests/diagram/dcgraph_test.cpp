// Graph polylines on a real memory DC: the painter strokes the vertical runs of a dense graph's
// pixel columns apart from the rest, and the picture must be the one the whole polyline gives
// through the DC (no gap, nothing beside the curve), at thin and thick widths and under a zoom.
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <vector>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "diagram/dcgraph.h"

namespace rv {
namespace {

constexpr int kSize = 200;
constexpr int kRed = 0x0000FF;

// How much of each pixel the red stroke covers, 0 to 1, read from the green channel over white.
std::vector<double> Coverage(const wxImage& image)
{
    std::vector<double> cover(static_cast<std::size_t>(kSize * kSize));
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            cover[static_cast<std::size_t>(y * kSize + x)] = 1.0 - image.GetGreen(x, y) / 255.0;
    return cover;
}

template <typename Draw> std::vector<double> Paint(double zoom, Draw draw)
{
    wxBitmap bitmap(kSize, kSize, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetUserScale(zoom, zoom);
        draw(dc);
    }
    return Coverage(bitmap.ConvertToImage());
}

// A graph as the curve hands it over: per pixel column its entry, lowest, highest and exit points.
std::vector<DiagPoint> DenseColumns(unsigned seed, int columns, int from)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> row(20, 180);
    std::vector<DiagPoint> points;
    for (int c = 0; c < columns; ++c) {
        const int x = from + c;
        int a = row(random), b = row(random), entry = row(random), exit = row(random);
        if (c % 5 == 4)
            a = b = entry = exit; // a column of one point among them
        for (int y : { entry, std::min({ a, b, entry, exit }), std::max({ a, b, entry, exit }), exit })
            if (points.empty() || points.back().x != x || points.back().y != y)
                points.push_back({ x, y });
    }
    return points;
}

struct Case {
    const char* name;
    std::vector<DiagPoint> points;
    int width;
    double zoom;
};

TEST(GraphPolylineOnDC, ColumnRunsLookLikeTheWholePolyline)
{
    std::vector<DiagPoint> smooth;
    for (int x = 10; x < 190; ++x)
        smooth.push_back({ x, static_cast<int>(100 + 60 * std::sin(x * 0.05)) });
    const std::vector<DiagPoint> dense = DenseColumns(7, 40, 20);
    // Neighbouring columns whose spans hold each other's ends, so that the step between them
    // lies inside them, then a wide step out of them.
    const std::vector<DiagPoint> nested { { 50, 60 }, { 50, 140 }, { 50, 100 }, { 51, 90 }, { 51, 150 }, { 51, 70 },
        { 52, 120 }, { 52, 30 }, { 53, 170 } };
    const std::vector<Case> cases {
        { "dense thin", dense, 1, 1.0 },
        { "dense two pixels", dense, 2, 1.0 },
        { "dense thick", dense, 5, 1.0 },
        { "dense zoomed", DenseColumns(11, 30, 10), 1, 1.5 },
        { "nested thin", nested, 1, 1.0 },
        { "nested two pixels", nested, 2, 1.0 },
        { "smooth", smooth, 2, 1.0 },
        { "one column", { { 100, 40 }, { 100, 160 }, { 100, 90 } }, 2, 1.0 },
        { "vertical then level", { { 60, 40 }, { 60, 160 }, { 140, 160 } }, 1, 1.0 },
        { "one point", { { 100, 100 }, { 100, 100 } }, 4, 1.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiagPen pen;
        pen.colour = kRed;
        pen.width = c.width;
        const auto count = static_cast<unsigned>(c.points.size());
        const std::vector<double> ours = Paint(c.zoom, [&](wxDC& dc) {
            DCGraphPainter painter(dc);
            painter.DrawLines(c.points.data(), count, pen);
        });
        const std::vector<double> whole = Paint(c.zoom, [&](wxDC& dc) {
            dc.SetPen(wxPen(*wxRED, c.width));
            std::vector<wxPoint> points;
            for (const DiagPoint& p : c.points)
                points.emplace_back(p.x, p.y);
            dc.DrawLines(static_cast<int>(points.size()), points.data());
        });
        int drawn = 0, gaps = 0, beside = 0;
        for (int y = 1; y + 1 < kSize; ++y) {
            for (int x = 1; x + 1 < kSize; ++x) {
                const auto at = [](const std::vector<double>& v, int px, int py) {
                    return v[static_cast<std::size_t>(py * kSize + px)];
                };
                drawn += at(ours, x, y) > 0.5 ? 1 : 0;
                // Only the antialiased edge of a pixel may differ, never a pixel of the line itself.
                if (at(whole, x, y) > 0.6 && at(ours, x, y) < 0.4)
                    ++gaps;
                double near = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        near = std::max(near, at(whole, x + dx, y + dy));
                if (at(ours, x, y) > 0.6 && near < 0.1)
                    ++beside;
            }
        }
        EXPECT_GT(drawn, 0);
        EXPECT_EQ(gaps, 0);
        EXPECT_EQ(beside, 0);
    }
}

TEST(GraphPolylineOnDC, DottedLinesKeepTheirPatternAndTheDCKeepsItsPen)
{
    wxBitmap bitmap(kSize, kSize, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(*wxBLUE_PEN);
    const std::vector<DiagPoint> points { { 20, 100 }, { 20, 40 }, { 20, 180 }, { 21, 60 }, { 180, 60 } };
    {
        DCGraphPainter painter(dc);
        DiagPen pen;
        pen.colour = kRed;
        pen.style = DiagPen::kDotted;
        painter.DrawLines(points.data(), static_cast<unsigned>(points.size()), pen);
    }
    EXPECT_EQ(dc.GetPen().GetColour(), *wxBLUE);
    dc.DrawLine(30, 150, 180, 150);
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    int red = 0, white = 0;
    for (int x = 30; x < 170; ++x) {
        red += image.GetGreen(x, 60) < 60 ? 1 : 0;
        white += image.GetGreen(x, 60) > 200 ? 1 : 0;
    }
    EXPECT_GT(red, 20);
    EXPECT_GT(white, 20);
    // Drawn afterwards through the DC, a line is in the DC's own pen.
    EXPECT_GT(image.GetBlue(100, 150), 200);
    EXPECT_LT(image.GetRed(100, 150), 60);
}

} // namespace
} // namespace rv
