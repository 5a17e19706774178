// Playing metafiles onto a memory dc and probing a few pixels: the records must land where their
// coordinates, the mapping and the picture's frame put them.
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include "platform/emf.h"
#include "platform/emffixture.h"

namespace rv {
namespace {

using test::EmfBuilder;

constexpr std::int32_t kRed = 0x0000FF; // COLORREF 0x00BBGGRR
// Blue as a COLORREF, byte order reversed from the 0xRRGGBB values the probes compare with (see
// kBluePixel).
constexpr std::int32_t kBlue = 0xFF0000;
// Selected as a stock object to drop the outline; 0x80000005 is selected the same way below as the
// null brush.
constexpr std::uint32_t kNullPen = 0x80000008;

// Plays `bits` into `rect` of a white `size` picture and returns it.
wxImage Play(const std::vector<std::uint8_t>& bits, wxSize size, wxRect rect)
{
    // IsOk is only an expectation, so Play still runs on a picture that failed to load.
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

// The frame and the target are both 100 x 100 at the origin, so metafile coordinates equal pixels.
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
    // Creates brush object 1 in kRed and selects it, then selects the null pen so that no outline
    // touches the probed pixels.
    return b.Record(test::kTestEmrCreateBrushIndirect, { 1, 0, kRed, 0 })
        .Record(test::kTestEmrSelectObject, { 1 })
        .Record(test::kTestEmrSelectObject, { std::int32_t(kNullPen) });
}

TEST(EnhMetaFilePlay, RectangleFilledWithTheSelectedBrush)
{
    EmfBuilder b(100, 100);
    // The probes sit at the centre and just past the left, right and bottom edges of 20..60 x
    // 20..50.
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
    // (110, 30) lies inside 100..125; (130, 30) is past the right edge at 125, and (50, 30) is
    // left of the target.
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
    // The box corner (2, 2) is about 25.5 from the centre (20, 20), beyond the radius of 20.
    EXPECT_EQ(At(image, 2, 2), kWhitePixel); // outside the ellipse, inside its box
    EXPECT_EQ(At(image, 65, 65), kRedPixel); // inside the triangle
    // The hypotenuse is x + y = 159; (95, 95) sums to 190 and lies outside, while (65, 65) sums to
    // 130 and lies inside.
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
        // bit_cast puts the float's bits unchanged into a record word, since the transform record
        // holds its matrix as floats.
        words.push_back(std::bit_cast<std::int32_t>(f));
    }
    // The shift of 5 logical units becomes 50 pixels after the mapping, so the second rectangle
    // covers 50..70 and (30, 30) between the two stays white.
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

// Builds a StretchDIBits payload of 72 fixed bytes followed by the bitmap. Offsets count from the
// record's start, so with an 8-byte record header the bitmap header lands at 80 and its bits right
// after it.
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
    // The bits are whatever follows the bitmap header inside dib.
    out.WriteU32(static_cast<std::uint32_t>(dib.size() - infoSize));
    out.WriteU32(0);
    out.WriteU32(0x00CC0020);
    // Destination size: the 2 x 2 source stretched to 40 x 40, so each source pixel covers a 20 x
    // 20 square starting at (10, 10).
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
    // MakeDib24 lists the top row first, so the red pixel lands at the top left, 10..30.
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
    // Reference point (10, 10) and 4 characters. The offset 76 is the 8-byte record header plus
    // the 68 payload bytes written before the text.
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
    // Counts pixels with red below 128 in a box right of and below the reference point. More than
    // 10 accepts any font, and (90, 90) must still be white.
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
    // The polygon claims 0x7FFFFFFF points but holds one, and the polyline has no count at all.
    // The restores use depths that were never saved, the window extent is 0, and the last
    // rectangle's corners sit at the integer limits.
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
    // After every damaged record, a valid red brush and rectangle must still draw, and (80, 80)
    // must stay white.
    RedBrushNoPen(b).Record(test::kTestEmrRectangle, { 20, 20, 60, 60 });
    const wxImage image = Play(b.Finish());
    EXPECT_EQ(At(image, 40, 40), kRedPixel);
    EXPECT_EQ(At(image, 80, 80), kWhitePixel);
}

// Arcs, chords, pies and clipping regions against the same shape drawn directly with the toolkit:
// a pixel counts as ink when it is clearly not white, and the two pictures may differ only along
// the shape's edges, where the metafile's integer points and the toolkit's curves round apart.
using DirectDrawing = std::function<void(wxGraphicsContext&)>;

// Draws with a graphics context into a white 100 x 100 bitmap. The context and then the dc are
// destroyed before the bitmap is converted.
wxImage DrawDirectly(const DirectDrawing& draw)
{
    wxBitmap bitmap(wxSize(100, 100), 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        draw(*gc);
    }
    return bitmap.ConvertToImage();
}

bool Ink(const wxImage& image, int x, int y)
{
    // A pixel is ink when its darkest channel is below 160, so red and blue both count while white
    // and faint edge pixels do not.
    return std::min({ image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y) }) < 160;
}

struct InkComparison {
    int ink = 0; // in the directly drawn picture
    int differing = 0;
};

// Counts the ink in the direct picture and the pixels where the two pictures disagree. With 400
// ink pixels, the arcs test allows fewer than 50 to differ (ink / 8) and the clipping test fewer
// than 20 (ink / 20).
InkComparison Compare(const wxImage& played, const wxImage& direct)
{
    InkComparison c;
    for (int y = 0; y < direct.GetHeight(); ++y) {
        for (int x = 0; x < direct.GetWidth(); ++x) {
            c.ink += Ink(direct, x, y);
            c.differing += Ink(direct, x, y) != Ink(played, x, y);
        }
    }
    return c;
}

// A red fill without an outline, or a blue outline 5 pixels wide without a fill.
void RedFill(wxGraphicsContext& gc)
{
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(wxColour(255, 0, 0)));
}
void BlueLine(wxGraphicsContext& gc)
{
    gc.SetPen(wxPen(wxColour(0, 0, 255), 5));
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
}
EmfBuilder& BlueLineNoBrush(EmfBuilder& b)
{
    return b.Record(test::kTestEmrCreatePen, { 2, 0, 5, 0, kBlue })
        .Record(test::kTestEmrSelectObject, { 2 })
        .Record(test::kTestEmrSelectObject, { std::int32_t(0x80000005) }); // null brush
}

struct ShapeCase {
    const char* name;
    std::function<void(EmfBuilder&)> records;
    DirectDrawing direct;
};

// Angles on the screen, Y pointing down: 0 at three o'clock, -pi/2 at twelve.
constexpr double kHalfPi = M_PI / 2;

TEST(EnhMetaFilePlay, ArcsChordsAndPiesMatchTheShapeDrawnDirectly)
{
    const ShapeCase cases[] = {
        { "pie from three to twelve o'clock, counterclockwise",
            [](EmfBuilder& b) {
                // Bounding box 10..90 with radials toward (90, 50) at three o'clock and (50, 10)
                // at twelve.
                RedBrushNoPen(b).Record(test::kTestEmrPie, { 10, 10, 90, 90, 90, 50, 50, 10 });
            },
            [](wxGraphicsContext& gc) {
                RedFill(gc);
                wxGraphicsPath path = gc.CreatePath();
                path.MoveToPoint(50, 50);
                path.AddArc(50, 50, 40, 0, -kHalfPi, false);
                path.CloseSubpath();
                gc.FillPath(path);
            } },
        { "chord from six to twelve o'clock over the right",
            [](EmfBuilder& b) {
                // The radials point to (50, 95) below the centre and (50, 0) above it; the chord
                // closes the half between them.
                RedBrushNoPen(b).Record(test::kTestEmrChord, { 10, 10, 90, 90, 50, 95, 50, 0 });
            },
            [](wxGraphicsContext& gc) {
                RedFill(gc);
                wxGraphicsPath path = gc.CreatePath();
                path.AddArc(50, 50, 40, kHalfPi, -kHalfPi, false);
                path.CloseSubpath();
                gc.FillPath(path);
            } },
        { "clockwise arc from nine to twelve o'clock",
            [](EmfBuilder& b) {
                BlueLineNoBrush(b)
                    .Record(test::kTestEmrSetArcDirection, { 2 })
                    .Record(test::kTestEmrArc, { 10, 10, 90, 90, 0, 50, 50, 30 });
            },
            [](wxGraphicsContext& gc) {
                BlueLine(gc);
                wxGraphicsPath path = gc.CreatePath();
                path.AddArc(50, 50, 40, M_PI, 3 * kHalfPi, true);
                gc.StrokePath(path);
            } },
        { "arc to: a line from the current position, then the arc",
            [](EmfBuilder& b) {
                BlueLineNoBrush(b)
                    .Record(test::kTestEmrMoveToEx, { 10, 95 })
                    .Record(test::kTestEmrArcTo, { 10, 10, 90, 90, 0, 50, 90, 50 });
            },
            [](wxGraphicsContext& gc) {
                BlueLine(gc);
                wxGraphicsPath path = gc.CreatePath();
                path.MoveToPoint(10, 95);
                path.AddLineToPoint(10, 50);
                path.AddArc(50, 50, 40, M_PI, 0, false);
                gc.StrokePath(path);
            } },
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EmfBuilder b(100, 100);
        c.records(b);
        const InkComparison result = Compare(Play(b.Finish()), DrawDirectly(c.direct));
        // More than 300 ink pixels proves the shape was drawn at all; the differing bound leaves
        // room only for the edges.
        EXPECT_GT(result.ink, 300);
        EXPECT_LT(result.differing, result.ink / 8);
    }
}

// Builds an ExtSelectClipRgn payload. It holds the byte size of the region data and the mode, then
// a 32-byte region header: header size, type 1, rectangle count, rectangle bytes and a bounding
// box left zero. Four ints per rectangle follow, so two rectangles give 32 + 32 = 64 data bytes.
std::vector<std::uint8_t> RegionRecord(std::uint32_t mode, std::initializer_list<std::int32_t> rects)
{
    std::vector<std::uint8_t> payload;
    BufferWriter out(payload);
    const std::uint32_t count = static_cast<std::uint32_t>(rects.size() / 4);
    out.WriteU32(32 + 16 * count);
    out.WriteU32(mode);
    out.WriteU32(32);
    out.WriteU32(1);
    out.WriteU32(count);
    out.WriteU32(16 * count);
    out.WriteZeros(16);
    for (std::int32_t v : rects) {
        out.WriteI32(v);
    }
    return payload;
}

TEST(EnhMetaFilePlay, ClippingRegionsMatchTheClippedShapeDrawnDirectly)
{
    // Fills the whole frame, so clipping alone decides what stays white.
    auto fillWhole = [](EmfBuilder& b) { b.Record(test::kTestEmrRectangle, { 0, 0, 100, 100 }); };
    const ShapeCase cases[] = {
        { "intersected with a rectangle",
            [&](EmfBuilder& b) {
                // Clip 20..60 x 20..70, drawn directly as 40 x 50 at (20, 20).
                RedBrushNoPen(b).Record(test::kTestEmrIntersectClipRect, { 20, 20, 60, 70 });
                fillWhole(b);
            },
            [](wxGraphicsContext& gc) {
                RedFill(gc);
                gc.DrawRectangle(20, 20, 40, 50);
            } },
        { "a rectangle excluded",
            [&](EmfBuilder& b) {
                RedBrushNoPen(b).Record(test::kTestEmrExcludeClipRect, { 20, 20, 60, 70 });
                fillWhole(b);
            },
            [](wxGraphicsContext& gc) {
                RedFill(gc);
                wxGraphicsPath path = gc.CreatePath();
                path.AddRectangle(0, 0, 100, 100);
                // Under the odd-even rule the two rectangles fill the frame minus the inner one,
                // which is what the exclusion leaves.
                path.AddRectangle(20, 20, 40, 50);
                gc.FillPath(path, wxODDEVEN_RULE);
            } },
        { "a region of two rectangles",
            [&](EmfBuilder& b) {
                RedBrushNoPen(b).Raw(
                    test::kTestEmrExtSelectClipRgn, RegionRecord(5, { 10, 10, 40, 30, 50, 60, 90, 95 }));
                fillWhole(b);
            },
            [](wxGraphicsContext& gc) {
                RedFill(gc);
                gc.DrawRectangle(10, 10, 30, 20);
                gc.DrawRectangle(50, 60, 40, 35);
            } },
        { "the region of a path",
            [&](EmfBuilder& b) {
                RedBrushNoPen(b)
                    .Record(test::kTestEmrBeginPath, {})
                    .Record(test::kTestEmrEllipse, { 10, 20, 90, 80 })
                    .Record(test::kTestEmrEndPath, {})
                    .Record(test::kTestEmrSelectClipPath, { 5 });
                fillWhole(b);
            },
            [](wxGraphicsContext& gc) {
                RedFill(gc);
                gc.DrawEllipse(10, 20, 80, 60);
            } },
        { "the region of a path far larger than the picture",
            [&](EmfBuilder& b) {
                RedBrushNoPen(b)
                    .Record(test::kTestEmrBeginPath, {})
                    .Record(test::kTestEmrPolygon,
                        { 0, 0, 0, 0, 3, 50, -1000000000, 1000000000, 1000000000, -1000000000, 1000000000 })
                    .Record(test::kTestEmrEndPath, {})
                    .Record(test::kTestEmrSelectClipPath, { 5 });
                fillWhole(b);
            },
            [](wxGraphicsContext& gc) {
                RedFill(gc);
                gc.DrawRectangle(0, 0, 100, 100);
            } },
        { "a region record counting more rectangles than it holds is passed over",
            [&](EmfBuilder& b) {
                std::vector<std::uint8_t> damaged = RegionRecord(1, { 10, 10, 40, 30 });
                // Offset 16 is the count field in the region header, after data size, mode, header
                // size and type. A record claiming 5000 rectangles while holding one is ignored,
                // and the fill covers the frame.
                EmfBuilder::Patch(damaged, 16, 5000); // rectangle count
                RedBrushNoPen(b).Raw(test::kTestEmrExtSelectClipRgn, damaged);
                fillWhole(b);
            },
            [](wxGraphicsContext& gc) {
                RedFill(gc);
                gc.DrawRectangle(0, 0, 100, 100);
            } },
        { "a region given back by RestoreDC, then dropped by an empty region",
            [&](EmfBuilder& b) {
                RedBrushNoPen(b)
                    .Record(test::kTestEmrIntersectClipRect, { 0, 0, 50, 100 })
                    .Record(test::kTestEmrSaveDc, {})
                    .Record(test::kTestEmrIntersectClipRect, { 0, 0, 50, 10 })
                    .Record(test::kTestEmrRestoreDc, { -1 })
                    .Record(test::kTestEmrRectangle, { 0, 0, 100, 50 })
                    .Record(test::kTestEmrExtSelectClipRgn, { 0, 5 })
                    .Record(test::kTestEmrRectangle, { 0, 80, 100, 100 });
            },
            [](wxGraphicsContext& gc) {
                RedFill(gc);
                gc.DrawRectangle(0, 0, 50, 50);
                gc.DrawRectangle(0, 80, 100, 20);
            } },
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EmfBuilder b(100, 100);
        c.records(b);
        const InkComparison result = Compare(Play(b.Finish()), DrawDirectly(c.direct));
        EXPECT_GT(result.ink, 300);
        EXPECT_LT(result.differing, result.ink / 20);
    }
}

TEST(EnhMetaFilePlay, TheCallersClippingComesBackAndStillHolds)
{
    EmfBuilder b(100, 100);
    RedBrushNoPen(b)
        .Raw(test::kTestEmrExtSelectClipRgn, RegionRecord(5, { 0, 0, 100, 100 }))
        .Record(test::kTestEmrRectangle, { 0, 0, 100, 100 });
    const std::vector<std::uint8_t> bits = b.Finish();
    EnhMetaFileObj emf(bits.data(), bits.size());
    wxBitmap bitmap(100, 100, 24);
    wxRect box;
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetClippingRegion(wxRect(30, 30, 20, 20));
        emf.Play(dc, wxRect(0, 0, 100, 100));
        ASSERT_TRUE(dc.GetClippingBox(box));
    }
    EXPECT_EQ(box, wxRect(30, 30, 20, 20));
    const wxImage image = bitmap.ConvertToImage();
    EXPECT_EQ(At(image, 40, 40), kRedPixel);
    EXPECT_EQ(At(image, 20, 20), kWhitePixel); // the picture's region does not widen the caller's
}

TEST(EnhMetaFilePlay, TheCallersDcIsLeftAsItWas)
{
    EmfBuilder b(10, 10);
    RedBrushNoPen(b).Record(test::kTestEmrRectangle, { 0, 0, 5, 5 });
    const std::vector<std::uint8_t> bits = b.Finish();
    EnhMetaFileObj emf(bits.data(), bits.size());
    wxBitmap bitmap(10, 10, 24);
    wxMemoryDC dc(bitmap);
    // The caller's green pen, cyan brush and green text colour must survive a picture that
    // selected its own brush and the null pen.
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
