// The bitmap of a copied picture: drawn at full size where the toolkit can make it, scaled down
// where a side or the pixel count would be too large (a long worksheet selected whole).
#include <gtest/gtest.h>
#include <string>
#include <wx/image.h>

#include "platform/picturedata.h"

namespace rv {
namespace {

// Whether the pixel at (x, y) of `bitmap` is drawn dark.
bool DarkAt(const wxBitmap& bitmap, int x, int y)
{
    const wxImage pixel = bitmap.GetSubBitmap(wxRect(x, y, 1, 1)).ConvertToImage();
    return pixel.GetRed(0, 0) < 128;
}

TEST(PictureDataTest, ABitmapTooLargeForTheToolkitIsScaledDownWithItsShape)
{
    struct Case {
        wxSize size;
        bool scaled;
    };
    const Case cases[] = {
        { wxSize(300, 200), false }, { wxSize(kMaxBitmapSide, 10), false },
        { wxSize(339, 79200), true }, // 3,000 worksheet lines
        { wxSize(40000, 12), true }, { wxSize(12000, 12000), true }, // within the sides, beyond the pixels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.x << " x " << c.size.y);
        const double scale = BitmapScale(c.size);
        EXPECT_EQ(scale < 1.0, c.scaled);
        const int width = static_cast<int>(c.size.x * scale);
        const int height = static_cast<int>(c.size.y * scale);
        EXPECT_LE(width, kMaxBitmapSide);
        EXPECT_LE(height, kMaxBitmapSide);
        EXPECT_LE(static_cast<long long>(width) * height, kMaxBitmapPixels);
        // Scaled no further than a limit asks.
        EXPECT_TRUE(!c.scaled || width + 1 > kMaxBitmapSide || height + 1 > kMaxBitmapSide
            || static_cast<long long>(width + 1) * (height + 1) > kMaxBitmapPixels);
    }
    EXPECT_EQ(BitmapScale(wxSize(0, 0)), 1.0);
}

TEST(PictureDataTest, TheDrawingIsScaledWithTheBitmap)
{
    for (const wxSize size : { wxSize(300, 200), wxSize(339, 79200) }) {
        SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
        // The right half of the picture filled: at any scale the bitmap's right edge is drawn
        // and its left edge is not.
        const wxBitmap bitmap = RenderBitmap(size, [&](wxDC& dc) {
            dc.SetBrush(*wxBLACK_BRUSH);
            dc.SetPen(*wxBLACK_PEN);
            dc.DrawRectangle(size.x / 2, 0, size.x - size.x / 2, size.y);
        });
        ASSERT_TRUE(bitmap.IsOk());
        const double scale = BitmapScale(size);
        EXPECT_EQ(bitmap.GetWidth(), static_cast<int>(size.x * scale));
        EXPECT_EQ(bitmap.GetHeight(), static_cast<int>(size.y * scale));
        const int w = bitmap.GetWidth();
        const int h = bitmap.GetHeight();
        EXPECT_TRUE(DarkAt(bitmap, w - 2, h - 2));
        EXPECT_TRUE(DarkAt(bitmap, w - 2, 1));
        EXPECT_FALSE(DarkAt(bitmap, 1, h - 2));
        EXPECT_FALSE(DarkAt(bitmap, w / 2 - 3, h / 2));
    }
}

// The SVG carries the drawing's scale whole (the toolkit wrote two decimals: 0.0756 as 0.08) and
// its clipping rectangle where the picture applies it, in the picture's units (the toolkit wrote
// the logical ones).
TEST(PictureDataTest, TheSvgKeepsTheExactScaleAndClipsInThePicturesUnits)
{
    const std::string svg = RenderSvg(wxSize(378, 250), [](wxDC& dc) {
        dc.SetUserScale(0.0756, 0.0756);
        dc.SetPen(*wxBLACK_PEN);
        dc.DrawLine(0, 0, 5000, 3300);
        dc.SetClippingRegion(1000, 500, 2000, 1500);
        dc.DrawLine(0, 0, 5000, 3300);
    });
    EXPECT_EQ(svg.find("scale(0.08 0.08)"), std::string::npos) << svg;
    EXPECT_NE(svg.find("scale(0.0756 0.0756)"), std::string::npos) << svg;
    EXPECT_NE(svg.find("x=\"75.6\" y=\"37.8\" width=\"151.2\" height=\"113.4\""), std::string::npos) << svg;
}

} // namespace
} // namespace rv
