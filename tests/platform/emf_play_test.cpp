// Playing metafiles onto a memory dc and probing a few pixels: the records must land where their
// coordinates, the mapping and the picture's frame put them.
#include <gtest/gtest.h>
#include <wx/dcmemory.h>

#include "platform/emf.h"
#include "platform/emffixture.h"

namespace rv {
namespace {

using test::EmfBuilder;

constexpr std::int32_t kRed = 0x0000FF; // COLORREF 0x00BBGGRR
constexpr std::int32_t kBlue = 0xFF0000;
constexpr std::uint32_t kNullPen = 0x80000008;

// Plays `bits` into `rect` of a white `size` picture and returns it.
wxImage Play(const std::vector<std::uint8_t>& bits, wxSize size, wxRect rect)
{
    EnhMetaFileObj emf(bits.data(), bits.size());
    EXPECT_TRUE(emf.IsOk());
    wxBitmap bitmap(size, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        emf.Play(dc, rect);
    }
    return bitmap.ConvertToImage();
}

wxImage Play(const std::vector<std::uint8_t>& bits) { return Play(bits, wxSize(100, 100), wxRect(0, 0, 100, 100)); }

std::uint32_t At(const wxImage& image, int x, int y)
{
    return std::uint32_t { image.GetRed(x, y) } << 16 | image.GetGreen(x, y) << 8 | image.GetBlue(x, y);
}

constexpr std::uint32_t kWhitePixel = 0xFFFFFF;
constexpr std::uint32_t kRedPixel = 0xFF0000;
constexpr std::uint32_t kBluePixel = 0x0000FF;

EmfBuilder& RedBrushNoPen(EmfBuilder& b)
{
    return b.Record(test::kTestEmrCreateBrushIndirect, { 1, 0, kRed, 0 })
        .Record(test::kTestEmrSelectObject, { 1 })
        .Record(test::kTestEmrSelectObject, { std::int32_t(kNullPen) });
}

TEST(EnhMetaFilePlay, RectangleFilledWithTheSelectedBrush)
{
    EmfBuilder b(100, 100);
    RedBrushNoPen(b).Record(test::kTestEmrRectangle, { 20, 20, 60, 50 });
    const wxImage image = Play(b.Finish());
    EXPECT_EQ(At(image, 40, 35), kRedPixel);
    EXPECT_EQ(At(image, 10, 10), kWhitePixel);
    EXPECT_EQ(At(image, 70, 35), kWhitePixel);
    EXPECT_EQ(At(image, 40, 55), kWhitePixel);
}

TEST(EnhMetaFilePlay, TheFrameIsFittedToTheTargetRectangle)
{
    EmfBuilder b(100, 100);
    RedBrushNoPen(b).Record(test::kTestEmrRectangle, { 0, 0, 50, 50 });
    // Half the size, moved by (100, 20): the rectangle covers (100..125, 20..45).
    const wxImage image = Play(b.Finish(), wxSize(200, 100), wxRect(100, 20, 50, 50));
    EXPECT_EQ(At(image, 110, 30), kRedPixel);
    EXPECT_EQ(At(image, 130, 30), kWhitePixel);
    EXPECT_EQ(At(image, 50, 30), kWhitePixel);
}

TEST(EnhMetaFilePlay, EllipsePolygonAndPenLines)
{
    EmfBuilder b(100, 100);
    RedBrushNoPen(b)
        .Record(test::kTestEmrEllipse, { 0, 0, 40, 40 })
        .Record(test::kTestEmrPolygon, { 0, 0, 0, 0, 3, 60, 60, 99, 60, 60, 99 })
        .Record(test::kTestEmrCreatePen, { 2, 0, 5, 0, kBlue })
        .Record(test::kTestEmrSelectObject, { 2 })
        .Record(test::kTestEmrPolyline, { 0, 0, 0, 0, 2, 0, 80, 50, 80 });
    const wxImage image = Play(b.Finish());
    EXPECT_EQ(At(image, 20, 20), kRedPixel); // ellipse centre
    EXPECT_EQ(At(image, 2, 2), kWhitePixel); // outside the ellipse, inside its box
    EXPECT_EQ(At(image, 65, 65), kRedPixel); // inside the triangle
    EXPECT_EQ(At(image, 95, 95), kWhitePixel); // beyond its hypotenuse
    EXPECT_EQ(At(image, 25, 80), kBluePixel); // the 5-pixel line
}

TEST(EnhMetaFilePlay, AnisotropicMappingAndWorldTransform)
{
    EmfBuilder b(100, 100);
    RedBrushNoPen(b)
        .Record(test::kTestEmrSetMapMode, { 8 })
        .Record(test::kTestEmrSetWindowExtEx, { 10, 10 })
        .Record(test::kTestEmrSetViewportExtEx, { 100, 100 })
        .Record(test::kTestEmrRectangle, { 0, 0, 2, 2 }); // 0..20 pixels
    // A translation by (5, 5) logical units through ModifyWorldTransform (floats 1, 0, 0, 1, 5, 5).
    const float m[] = { 1, 0, 0, 1, 5, 5 };
    std::vector<std::int32_t> words;
    for (float f : m) {
        words.push_back(std::bit_cast<std::int32_t>(f));
    }
    b.Record(test::kTestEmrModifyWorldTransform, { words[0], words[1], words[2], words[3], words[4], words[5], 4 })
        .Record(test::kTestEmrRectangle, { 0, 0, 2, 2 }); // 50..70 pixels
    const wxImage image = Play(b.Finish());
    EXPECT_EQ(At(image, 10, 10), kRedPixel);
    EXPECT_EQ(At(image, 30, 30), kWhitePixel);
    EXPECT_EQ(At(image, 60, 60), kRedPixel);
}

TEST(EnhMetaFilePlay, SaveAndRestoreBringBackTheBrush)
{
    EmfBuilder b(100, 100);
    RedBrushNoPen(b)
        .Record(test::kTestEmrSaveDc, {})
        .Record(test::kTestEmrSelectObject, { std::int32_t(0x80000005) }) // null brush
        .Record(test::kTestEmrRestoreDc, { -1 })
        .Record(test::kTestEmrRectangle, { 10, 10, 30, 30 });
    EXPECT_EQ(At(Play(b.Finish()), 20, 20), kRedPixel);
}

std::vector<std::uint8_t> StretchDiBits(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
    const std::vector<std::uint8_t>& dib, std::uint32_t infoSize)
{
    std::vector<std::uint8_t> payload;
    BufferWriter out(payload);
    out.WriteZeros(16); // bounds
    out.WriteI32(x);
    out.WriteI32(y);
    out.WriteZeros(16); // source rectangle
    const std::uint32_t offInfo = 80;
    out.WriteU32(offInfo);
    out.WriteU32(infoSize);
    out.WriteU32(offInfo + infoSize);
    out.WriteU32(static_cast<std::uint32_t>(dib.size() - infoSize));
    out.WriteU32(0);
    out.WriteU32(0x00CC0020);
    out.WriteI32(w);
    out.WriteI32(h);
    out.WriteBytes(dib.data(), dib.size());
    return payload;
}

TEST(EnhMetaFilePlay, StretchedBitmapCoversItsDestination)
{
    // 2 x 2: red, blue on top; blue, red below.
    const std::vector<std::uint8_t> dib = test::MakeDib24(2, 2, { 0xFF0000, 0x0000FF, 0x0000FF, 0xFF0000 });
    EmfBuilder b(100, 100);
    b.Raw(test::kTestEmrStretchDiBits, StretchDiBits(10, 10, 40, 40, dib, 40));
    const wxImage image = Play(b.Finish());
    EXPECT_EQ(At(image, 15, 15), kRedPixel);
    EXPECT_EQ(At(image, 45, 15), kBluePixel);
    EXPECT_EQ(At(image, 15, 45), kBluePixel);
    EXPECT_EQ(At(image, 45, 45), kRedPixel);
    EXPECT_EQ(At(image, 60, 60), kWhitePixel);
}

TEST(EnhMetaFilePlay, TextIsDrawnNearItsReferencePoint)
{
    std::vector<std::uint8_t> payload;
    BufferWriter out(payload);
    out.WriteZeros(16 + 12);
    out.WriteI32(10); // reference point
    out.WriteI32(10);
    out.WriteU32(4); // characters
    out.WriteU32(76); // offset of the text from the record's start
    out.WriteU32(0);
    out.WriteZeros(16 + 4);
    out.WriteUtf16(L"WWWW", 4);
    EmfBuilder b(100, 100);
    b.Raw(test::kTestEmrExtTextOutW, payload);
    const wxImage image = Play(b.Finish());
    int dark = 0;
    for (int y = 10; y < 30; ++y) {
        for (int x = 10; x < 60; ++x) {
            dark += image.GetRed(x, y) < 128;
        }
    }
    EXPECT_GT(dark, 10);
    EXPECT_EQ(At(image, 90, 90), kWhitePixel);
}

// Records whose counts or offsets point beyond them are passed over; the rest still draws.
TEST(EnhMetaFilePlay, DamagedRecordsAreSkipped)
{
    const std::vector<std::uint8_t> dib = test::MakeDib24(2, 2, { 0, 0, 0, 0 });
    std::vector<std::uint8_t> badBlit = StretchDiBits(0, 0, 100, 100, dib, 40);
    EmfBuilder::Patch(badBlit, 40, 0x7FFFFFF0); // offset of the header far outside
    std::vector<std::uint8_t> hugeBlit = StretchDiBits(0, 0, 0x7FFFFFFF, 0x7FFFFFFF, dib, 40);
    std::vector<std::uint8_t> text(60, 0);
    EmfBuilder::Patch(text, 36, 0x7FFFFFFF); // character count
    EmfBuilder b(100, 100, 4);
    b.Record(test::kTestEmrPolygon, { 0, 0, 0, 0, 0x7FFFFFFF, 1, 1 })
        .Record(test::kTestEmrPolyline, { 0, 0, 0, 0 })
        .Record(test::kTestEmrCreateBrushIndirect, { 900, 0, 0, 0 }) // object index past the table
        .Record(test::kTestEmrSelectObject, { 900 })
        .Record(test::kTestEmrSelectObject, { 3 }) // never created
        .Record(test::kTestEmrRestoreDc, { -5 })
        .Record(test::kTestEmrRestoreDc, { std::int32_t(0x80000000) })
        .Record(test::kTestEmrSetWindowExtEx, { 0, 0 })
        .Raw(test::kTestEmrStretchDiBits, badBlit)
        .Raw(test::kTestEmrStretchDiBits, hugeBlit)
        .Raw(test::kTestEmrExtTextOutW, text)
        .Record(test::kTestEmrRectangle, { 0x7FFFFFFF, std::int32_t(0x80000000), 0x7FFFFFFF, 5 });
    RedBrushNoPen(b).Record(test::kTestEmrRectangle, { 20, 20, 60, 60 });
    const wxImage image = Play(b.Finish());
    EXPECT_EQ(At(image, 40, 40), kRedPixel);
    EXPECT_EQ(At(image, 80, 80), kWhitePixel);
}

TEST(EnhMetaFilePlay, TheCallersDcIsLeftAsItWas)
{
    EmfBuilder b(10, 10);
    RedBrushNoPen(b).Record(test::kTestEmrRectangle, { 0, 0, 5, 5 });
    const std::vector<std::uint8_t> bits = b.Finish();
    EnhMetaFileObj emf(bits.data(), bits.size());
    wxBitmap bitmap(10, 10, 24);
    wxMemoryDC dc(bitmap);
    dc.SetPen(*wxGREEN_PEN);
    dc.SetBrush(*wxCYAN_BRUSH);
    dc.SetTextForeground(*wxGREEN);
    emf.Play(dc, wxRect(0, 0, 10, 10));
    EXPECT_EQ(dc.GetPen().GetColour(), *wxGREEN);
    EXPECT_EQ(dc.GetBrush().GetColour(), *wxCYAN);
    EXPECT_EQ(dc.GetTextForeground(), *wxGREEN);
}

} // namespace
} // namespace rv
