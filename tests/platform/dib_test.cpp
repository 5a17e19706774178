/*
 * Tests reading and writing packed bitmaps. ReadPackedDib turns a header, an optional colour table
 * and pixel rows into a wxImage, and can fill a DibFormat with the depth and colours it found.
 * WritePackedDib turns that image and format back into bytes. Most tests build their bytes with
 * the fixture helpers or a BufferWriter, read them, probe pixels through Pixel, and then compare
 * the bytes written back with the input. The damage cases check that a failed read sets an error
 * message and leaves the target image as it was.
 */
#include <gtest/gtest.h>

#include "core/bytecodec.h"
#include "platform/dib.h"
#include "platform/emffixture.h"

namespace rv {
namespace {

using test::MakeDib24;
using test::MakePaletteDib;

// Packs a pixel as 0xRRGGBB so it compares directly with the colour lists.
std::uint32_t Pixel(const wxImage& image, int x, int y)
{
    return std::uint32_t { image.GetRed(x, y) } << 16 | image.GetGreen(x, y) << 8 | image.GetBlue(x, y);
}

TEST(Dib, TwentyFourBitReadsTopRowFirstAndWritesBackUnchanged)
{
    // Six colours for a 3 x 2 picture, top row first. The loop takes i % 3 as the column and i / 3
    // as the row, so i = 4 is (1, 1), white.
    const std::vector<std::uint32_t> rgb = { 0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF, 0x000000 };
    const std::vector<std::uint8_t> dib = MakeDib24(3, 2, rgb);
    wxImage image;
    DibFormat format;
    wxString error;
    ASSERT_TRUE(ReadPackedDib(dib.data(), dib.size(), image, &format, &error)) << error;
    ASSERT_EQ(image.GetSize(), wxSize(3, 2));
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Pixel(image, i % 3, i / 3), rgb[i]);
    }
    EXPECT_FALSE(image.HasAlpha());
    EXPECT_EQ(format.bitCount, 24);
    // Writing with the format that was read must give identical bytes, row padding included.
    EXPECT_EQ(WritePackedDib(image, format), dib);
}

TEST(Dib, PaletteDepthsRoundTripWithTheirColourTables)
{
    const std::vector<std::uint32_t> colours = { 0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0x808080 };
    for (int bitCount : { 1, 4, 8 }) {
        SCOPED_TRACE(bitCount);
        // A 1-bit table holds only two colours, so the indices stay below 2; the 4-bit and 8-bit
        // depths use all five.
        const int used = bitCount == 1 ? 2 : 5;
        std::vector<std::uint8_t> indices(100);
        for (std::size_t i = 0; i < indices.size(); ++i) {
            // For example, i = 3 gives 21 % 5 = 1 (red) at five colours and 21 % 2 = 1 (red) at
            // two. For i = 99 it gives 693 % 5 = 3 (blue) or 693 % 2 = 1.
            indices[i] = static_cast<std::uint8_t>(i * 7 % used);
        }
        const std::vector<std::uint8_t> dib = MakePaletteDib(10, 10, bitCount, colours, indices);
        wxImage image;
        DibFormat format;
        ASSERT_TRUE(ReadPackedDib(dib.data(), dib.size(), image, &format, nullptr));
        EXPECT_EQ(Pixel(image, 3, 0), colours[indices[3]]);
        // (9, 9) is index 99, the last one, because indices run row by row from the top row.
        EXPECT_EQ(Pixel(image, 9, 9), colours[indices[99]]);
        EXPECT_EQ(format.bitCount, bitCount);
        EXPECT_EQ(WritePackedDib(image, format), dib);
    }
}

TEST(Dib, EightBitTenByTenIsHeaderFullTableAndPaddedRows)
{
    wxImage image(10, 10);
    DibFormat format;
    format.bitCount = 8;
    format.colours = { 0x000000 };
    const std::vector<std::uint8_t> dib = WritePackedDib(image, format);
    // The writer emits a 40-byte header and a full 256-entry table of 4 bytes, though
    // format.colours has one entry. It then emits 10 rows of 10 index bytes, each padded to 12
    // bytes, which makes 120.
    EXPECT_EQ(dib.size(), 40u + 1024u + 120u);
    BufferReader in(dib.data(), dib.size());
    std::uint32_t imageSize = 0;
    // The image-size field follows size, width, height, planes, bit count and compression: 4 + 4 +
    // 4 + 2 + 2 + 4 = 20 bytes.
    in.Skip(20);
    in.ReadU32(imageSize);
    EXPECT_EQ(imageSize, 120u);
}

TEST(Dib, WriterFallsBackToTrueColourWhenAPixelIsNotInTheTable)
{
    wxImage image(2, 1);
    // Pixel (0, 0) stays black, which is in the table. Pixel (1, 0) is 10, 20, 30, which is not,
    // so the writer must switch to 24 bits, and 0x0A141E reads back.
    image.SetRGB(1, 0, 10, 20, 30);
    DibFormat format;
    format.bitCount = 8;
    format.colours = { 0x000000 };
    const std::vector<std::uint8_t> dib = WritePackedDib(image, format);
    wxImage back;
    DibFormat read;
    ASSERT_TRUE(ReadPackedDib(dib.data(), dib.size(), back, &read, nullptr));
    EXPECT_EQ(read.bitCount, 24);
    EXPECT_EQ(Pixel(back, 1, 0), 0x0A141Eu);
}

// Builds a 2 x 1, 32-bit, uncompressed bitmap with a 40-byte header and an image size of 8 (two
// 4-byte pixels). The given bytes follow in blue, green, red, fourth-byte order.
std::vector<std::uint8_t> Dib32(const std::vector<std::uint8_t>& bgra)
{
    std::vector<std::uint8_t> bytes;
    BufferWriter out(bytes);
    out.WriteU32(40);
    out.WriteI32(2);
    out.WriteI32(1);
    out.WriteU16(1);
    out.WriteU16(32);
    out.WriteU32(0);
    out.WriteU32(8);
    out.WriteZeros(16);
    out.WriteBytes(bgra.data(), bgra.size());
    return bytes;
}

TEST(Dib, ThirtyTwoBitUsesTheFourthByteAsAlphaOnlyWhenSomePixelSetsIt)
{
    wxImage image;
    DibFormat format;
    // Both fourth bytes are 0, so the read is opaque without alpha. Bytes B=1, G=2, R=3 give
    // 0x030201.
    const std::vector<std::uint8_t> opaque = Dib32({ 1, 2, 3, 0, 4, 5, 6, 0 });
    ASSERT_TRUE(ReadPackedDib(opaque.data(), opaque.size(), image, &format, nullptr));
    EXPECT_FALSE(image.HasAlpha());
    EXPECT_EQ(Pixel(image, 0, 0), 0x030201u);
    EXPECT_EQ(WritePackedDib(image, format), opaque);

    // One nonzero fourth byte makes every fourth byte alpha, and writing back must keep 128 and
    // 255 as they were.
    const std::vector<std::uint8_t> translucent = Dib32({ 1, 2, 3, 128, 4, 5, 6, 255 });
    ASSERT_TRUE(ReadPackedDib(translucent.data(), translucent.size(), image, &format, nullptr));
    ASSERT_TRUE(image.HasAlpha());
    EXPECT_EQ(image.GetAlpha(0, 0), 128);
    EXPECT_EQ(WritePackedDib(image, format), translucent);
}

// With masks as with plain 32 bits: an alpha channel that is 0 everywhere means "no alpha", so
// that the picture reads back the same after it was written without masks.
TEST(Dib, BitFieldAlphaThatIsZeroEverywhereIsNoAlpha)
{
    std::vector<std::uint8_t> bytes;
    BufferWriter out(bytes);
    // 56 bytes is the 40-byte header plus four 4-byte masks. Compression 3 marks bit fields, and
    // the image size 4 covers the single pixel.
    out.WriteU32(56);
    out.WriteI32(1);
    out.WriteI32(1);
    out.WriteU16(1);
    out.WriteU16(32);
    out.WriteU32(3);
    out.WriteU32(4);
    out.WriteZeros(16);
    // Masks for red, green, blue and then alpha.
    for (std::uint32_t mask : { 0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFF000000u }) {
        out.WriteU32(mask);
    }
    // The pixel's alpha bits are all 0.
    out.WriteU32(0x00123456);
    wxImage image;
    DibFormat format;
    ASSERT_TRUE(ReadPackedDib(bytes.data(), bytes.size(), image, &format, nullptr));
    EXPECT_FALSE(image.HasAlpha());
    EXPECT_EQ(Pixel(image, 0, 0), 0x123456u);
    // Only a second read must agree with the first; the written bytes may lack the masks.
    const std::vector<std::uint8_t> written = WritePackedDib(image, format);
    wxImage again;
    ASSERT_TRUE(ReadPackedDib(written.data(), written.size(), again, nullptr, nullptr));
    EXPECT_FALSE(again.HasAlpha());
    EXPECT_EQ(Pixel(again, 0, 0), 0x123456u);
}

TEST(Dib, TopDownRowsAndSixteenBitMasks)
{
    std::vector<std::uint8_t> bytes;
    BufferWriter out(bytes);
    out.WriteU32(40);
    out.WriteI32(1);
    out.WriteI32(-2); // top-down
    out.WriteU16(1);
    out.WriteU16(16);
    out.WriteU32(3); // bit fields
    // Image size 8 is two rows, each a 2-byte pixel padded to 4 bytes.
    out.WriteU32(8);
    out.WriteZeros(16);
    for (std::uint32_t mask : { 0xF800u, 0x07E0u, 0x001Fu }) {
        out.WriteU32(mask);
    }
    // Only the 5 red bits are set, and the reader must scale them to a full 0xFF red.
    out.WriteU16(0xF800); // red, first row
    out.WriteZeros(2);
    out.WriteU16(0x001F); // blue, second row
    out.WriteZeros(2);
    wxImage image;
    ASSERT_TRUE(ReadPackedDib(bytes.data(), bytes.size(), image, nullptr, nullptr));
    EXPECT_EQ(Pixel(image, 0, 0), 0xFF0000u);
    EXPECT_EQ(Pixel(image, 0, 1), 0x0000FFu);
}

// Clipboard bitmaps often come with a version-5 header of 124 bytes: the rows start after the
// header's own size, not after 40 bytes.
TEST(Dib, PixelRowsFollowALongerHeader)
{
    std::vector<std::uint8_t> dib = MakeDib24(1, 1, { 0x112233 });
    // The copy keeps the 40 header bytes, changes its size field to 124 and pads it with zeros to
    // that length, then appends the original pixels.
    std::vector<std::uint8_t> v5(dib.begin(), dib.begin() + 40);
    test::EmfBuilder::Patch(v5, 0, 124);
    v5.resize(124, 0);
    v5.insert(v5.end(), dib.begin() + 40, dib.end());
    wxImage image;
    ASSERT_TRUE(ReadPackedDib(v5.data(), v5.size(), image, nullptr, nullptr));
    EXPECT_EQ(Pixel(image, 0, 0), 0x112233u);
}

TEST(Dib, AnIndexPastAShortColourTableShowsBlack)
{
    std::vector<std::uint8_t> dib = MakePaletteDib(2, 1, 8, { 0xFFFFFF, 0xFF0000 }, { 1, 7 });
    // Colours used: 2, and the table cut to two entries.
    test::EmfBuilder::Patch(dib, 32, 2);
    dib.erase(dib.begin() + 40 + 8, dib.begin() + 40 + 1024);
    wxImage image;
    ASSERT_TRUE(ReadPackedDib(dib.data(), dib.size(), image, nullptr, nullptr));
    EXPECT_EQ(Pixel(image, 0, 0), 0xFF0000u);
    // Index 7 lies past the two entries, so the pixel reads as black instead of failing the read.
    EXPECT_EQ(Pixel(image, 1, 0), 0x000000u);
}

TEST(Dib, DamagedBitmapsFailWithAMessageAndLeaveTheImage)
{
    // A good 4 x 4, 8-bit bitmap: a 40-byte header, a 1024-byte table and 16 pixel bytes (4-byte
    // rows need no padding).
    const std::vector<std::uint8_t> good = MakePaletteDib(4, 4, 8, { 0xFFFFFF }, std::vector<std::uint8_t>(16));
    struct Case {
        const char* what;
        std::size_t at; // 32-bit field to patch, or SIZE_MAX
        std::uint32_t value;
        std::size_t keep; // bytes kept, or SIZE_MAX for all
    };
    // Each case patches one 32-bit field or cuts the bytes. For example, "pixels cut" keeps one
    // byte fewer than the 16 pixel bytes, and "seven bits" writes planes 1 and bit count 7 as a
    // single word.
    const Case cases[] = {
        { "empty", SIZE_MAX, 0, 0 },
        { "header cut", SIZE_MAX, 0, 20 },
        { "core header", 0, 12, SIZE_MAX },
        { "header size past the end", 0, 5000, SIZE_MAX },
        { "header size zero", 0, 0, SIZE_MAX },
        { "width zero", 4, 0, SIZE_MAX },
        { "width negative", 4, 0xFFFFFFFF, SIZE_MAX },
        { "height zero", 8, 0, SIZE_MAX },
        { "height most negative", 8, 0x80000000, SIZE_MAX },
        { "seven bits", 12, 0x00070001, SIZE_MAX },
        { "run-length compressed", 16, 1, SIZE_MAX },
        { "jpeg inside", 16, 4, SIZE_MAX },
        { "300 colours at 8 bits", 32, 300, SIZE_MAX },
        { "four billion colours", 32, 0xFFFFFFFF, SIZE_MAX },
        { "colour table cut", SIZE_MAX, 0, 40 + 500 },
        { "pixels cut", SIZE_MAX, 0, 40 + 1024 + 15 },
        { "huge picture", 4, 100000, SIZE_MAX },
        { "huge and short", 8, 0x7FFFFFFF, SIZE_MAX },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> dib = good;
        if (c.at != SIZE_MAX) {
            test::EmfBuilder::Patch(dib, c.at, c.value);
        }
        if (c.keep != SIZE_MAX) {
            dib.resize(c.keep);
        }
        // Starting at 3 x 3 lets the test see that a failed read neither resized nor replaced the
        // image.
        wxImage image(3, 3);
        wxString error;
        EXPECT_FALSE(ReadPackedDib(dib.data(), dib.size(), image, nullptr, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(image.GetSize(), wxSize(3, 3));
    }
}

TEST(Dib, SeparateHeaderAndPixelBlocksAreEachBounded)
{
    const std::vector<std::uint8_t> dib = MakeDib24(2, 2, { 1, 2, 3, 4 });
    wxImage image;
    // ReadDib takes the header and the pixels as separate blocks and bounds each length on its
    // own: one byte short in either block fails.
    EXPECT_TRUE(ReadDib(dib.data(), 40, dib.data() + 40, dib.size() - 40, image, nullptr, nullptr));
    EXPECT_FALSE(ReadDib(dib.data(), 40, dib.data() + 40, dib.size() - 41, image, nullptr, nullptr));
    EXPECT_FALSE(ReadDib(dib.data(), 39, dib.data() + 40, dib.size() - 40, image, nullptr, nullptr));
}

} // namespace
} // namespace rv
