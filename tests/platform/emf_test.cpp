/*
 * Checks the enhanced metafile object against pictures built by EmfBuilder. A sound picture keeps
 * its bytes, stops at the header's byte count and takes its pixel size from the frame, or from the
 * bounds when the frame is empty. Each damaged variant, made by patching one word or cutting the
 * bytes short, must fail SetBits with a message.
 */
#include <gtest/gtest.h>

#include "platform/emf.h"
#include "platform/emffixture.h"

namespace rv {
namespace {

using test::EmfBuilder;

// A 40 x 30 header, one rectangle record of 8 + 16 = 24 bytes, then the builder's closing record.
std::vector<std::uint8_t> SmallPicture()
{
    return EmfBuilder(40, 30).Record(test::kTestEmrRectangle, { 5, 5, 20, 20 }).Finish();
}

TEST(EnhMetaFile, KeepsTheBytesAndReadsTheSizeFromTheFrame)
{
    const std::vector<std::uint8_t> bits = SmallPicture();
    EnhMetaFileObj emf(bits.data(), bits.size());
    ASSERT_TRUE(emf.IsOk());
    EXPECT_EQ(emf.GetBits(), bits);
    EXPECT_EQ(emf.GetDataSize(), bits.size());
    // The frame is 400 x 300 hundredths of a millimetre on a device of 10 pixels per millimetre,
    // which gives 40 x 30.
    EXPECT_EQ(emf.GetSize(), wxSize(40, 30));
    EXPECT_EQ(emf.GetHeader().handles, 8);
}

TEST(EnhMetaFile, BytesAfterTheCountedOnesAreNotPartOfIt)
{
    std::vector<std::uint8_t> bits = SmallPicture();
    const std::size_t size = bits.size();
    bits.resize(size + 12, 0xAB);
    EnhMetaFileObj emf(bits.data(), bits.size());
    ASSERT_TRUE(emf.IsOk());
    EXPECT_EQ(emf.GetDataSize(), size);
}

TEST(EnhMetaFile, AFrameOfNoSizeFallsBackToTheBounds)
{
    std::vector<std::uint8_t> bits = SmallPicture();
    // Offsets 24 to 36 hold the frame; zeroed, the size comes from the inclusive bounds 0..39 by
    // 0..29, still 40 x 30.
    for (std::size_t at : { 24, 28, 32, 36 }) {
        EmfBuilder::Patch(bits, at, 0);
    }
    EnhMetaFileObj emf(bits.data(), bits.size());
    EXPECT_EQ(emf.GetSize(), wxSize(40, 30));
}

TEST(EnhMetaFile, DamagedMetafilesAreRefusedWithAMessage)
{
    const std::vector<std::uint8_t> good = SmallPicture();
    // The header is 88 bytes, so the rectangle record starts here and its size word is at
    // firstRecord + 4.
    const std::size_t firstRecord = 88;
    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t value;
        std::size_t keep;
    };
    const Case cases[] = {
        { "empty", SIZE_MAX, 0, 0 },
        { "header cut", SIZE_MAX, 0, 60 },
        { "not a header record", 0, 2, SIZE_MAX },
        { "wrong signature", 40, 0x20202020, SIZE_MAX },
        { "header record too small", 4, 80, SIZE_MAX },
        { "header record size odd", 4, 90, SIZE_MAX },
        { "byte count past the end", 48, 100000, SIZE_MAX },
        { "byte count below the header", 48, 40, SIZE_MAX },
        { "record of size zero", firstRecord + 4, 0, SIZE_MAX },
        { "record of size four", firstRecord + 4, 4, SIZE_MAX },
        { "record size not a multiple of four", firstRecord + 4, 26, SIZE_MAX },
        { "record past the end", firstRecord + 4, 0x7FFFFFF0, SIZE_MAX },
        { "cut inside a record", SIZE_MAX, 0, firstRecord + 12 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bits = good;
        if (c.at != SIZE_MAX) {
            EmfBuilder::Patch(bits, c.at, c.value);
        }
        if (c.keep != SIZE_MAX) {
            bits.resize(c.keep);
            // The count at offset 48 is set to the cut length, so only the cut is tested.
            if (bits.size() >= 52) {
                EmfBuilder::Patch(bits, 48, static_cast<std::uint32_t>(bits.size()));
            }
        }
        // Starting from a good picture shows that a refused SetBits also clears what was loaded
        // before.
        EnhMetaFileObj emf(good.data(), good.size());
        wxString error;
        EXPECT_FALSE(emf.SetBits(bits.data(), bits.size(), &error));
        EXPECT_FALSE(emf.IsOk());
        EXPECT_EQ(emf.GetDataSize(), 0u);
        EXPECT_EQ(emf.GetSize(), wxSize(0, 0));
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
} // namespace rv
