/*
 * Checks the byte codec's writer and reader pairs over a byte vector and over std streams.
 * Fixed-width integers and doubles are little-endian, and doubles come back bit for bit. Position
 * counts only the bytes actually moved. A failed read zeroes its output, does not advance, and
 * leaves Ok false, so later reads fail too. UTF-16 fields have a fixed unit count: they are padded
 * with zero units, cut before a character that does not fit whole, and repaired with U+FFFD when a
 * value or surrogate is bad. Unit counts beyond the input are refused.
 */
#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "core/bytecodec.h"

namespace rv {

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ByteCodec, WritesEveryWidthLittleEndian)
{
    Bytes buffer;
    BufferWriter w(buffer);
    w.WriteU8(0xAB);
    w.WriteI8(-2);
    w.WriteU16(0x1234);
    w.WriteI16(-2);
    w.WriteU32(0x12345678u);
    w.WriteI32(-2);
    w.WriteU64(0x0102030405060708ull);
    w.WriteI64(-2);
    w.WriteDouble(1.0);
    // Each value is written low byte first: 0x1234 becomes 34 12, and -2 becomes FE followed by FF
    // bytes up to its width.
    const Bytes expected = { 0xAB, 0xFE, 0x34, 0x12, 0xFE, 0xFF, 0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x08,
        0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0xF0, 0x3F };
    EXPECT_EQ(buffer, expected);
    EXPECT_EQ(w.Position(), expected.size());
    EXPECT_TRUE(w.Ok());
}

// The block writer of point arrays writes what WriteDouble writes one by one, across its block
// boundaries, with negative zero and NaN payloads kept.
TEST(ByteCodec, DoublesInBlocksAsOneByOne)
{
    // Empty, single and long runs compare the block path with the one-by-one path.
    for (const std::size_t n : { std::size_t(0), std::size_t(1), std::size_t(512), std::size_t(1300) }) {
        std::vector<double> values(n);
        for (std::size_t i = 0; i < n; ++i)
            values[i] = i % 3 == 0 ? -0.0 : (i % 3 == 1 ? std::bit_cast<double>(0x7FF8000000000000ull + i) : 0.1 * i);
        Bytes one;
        BufferWriter a(one);
        for (const double v : values)
            a.WriteDouble(v);
        Bytes blocks;
        BufferWriter b(blocks);
        b.WriteDoubles(values.data(), n);
        EXPECT_EQ(blocks, one) << n;
        EXPECT_EQ(b.Position(), 8 * n);
    }
}

// The same values back through both kinds of source.
template <typename Reader> void ExpectValuesBack(Reader& r)
{
    std::uint8_t u8 = 0;
    std::int8_t i8 = 0;
    std::uint16_t u16 = 0;
    std::int16_t i16 = 0;
    std::uint32_t u32 = 0;
    std::int32_t i32 = 0;
    std::uint64_t u64 = 0;
    std::int64_t i64 = 0;
    double d = 0;
    double nan = 0;
    // The && chain stops at the first failed read.
    EXPECT_TRUE(r.ReadU8(u8) && r.ReadI8(i8) && r.ReadU16(u16) && r.ReadI16(i16) && r.ReadU32(u32) && r.ReadI32(i32)
        && r.ReadU64(u64) && r.ReadI64(i64) && r.ReadDouble(d) && r.ReadDouble(nan));
    EXPECT_EQ(u8, 0xFF);
    EXPECT_EQ(i8, -128);
    EXPECT_EQ(u16, 0xFFFF);
    EXPECT_EQ(i16, -32768);
    EXPECT_EQ(u32, 0xFFFFFFFFu);
    EXPECT_EQ(i32, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(u64, 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(i64, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(d, -0.125);
    EXPECT_TRUE(std::isnan(nan));
    // NaN never equals itself, so the payload is checked through its bits.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(nan), 0x7FF8000000000123ull);
    // The widths add up to 46 bytes.
    EXPECT_EQ(r.Position(), 1u + 1 + 2 + 2 + 4 + 4 + 8 + 8 + 8 + 8);
    std::uint8_t extra = 0;
    EXPECT_FALSE(r.ReadU8(extra));
}

void WriteValues(ByteWriter& w)
{
    w.WriteU8(0xFF);
    w.WriteI8(-128);
    w.WriteU16(0xFFFF);
    w.WriteI16(-32768);
    w.WriteU32(0xFFFFFFFFu);
    w.WriteI32(std::numeric_limits<std::int32_t>::min());
    w.WriteU64(0xFFFFFFFFFFFFFFFFull);
    w.WriteI64(std::numeric_limits<std::int64_t>::min());
    w.WriteDouble(-0.125);
    w.WriteDouble(std::bit_cast<double>(0x7FF8000000000123ull));
}

TEST(ByteCodec, RoundTripThroughBufferAndStream)
{
    Bytes buffer;
    BufferWriter bw(buffer);
    WriteValues(bw);
    BufferReader br(buffer.data(), buffer.size());
    ExpectValuesBack(br);

    std::stringstream stream;
    StreamWriter sw(stream);
    WriteValues(sw);
    EXPECT_TRUE(sw.Ok());
    // The stream writer produces exactly the bytes of the buffer writer.
    EXPECT_EQ(stream.str(), std::string(buffer.begin(), buffer.end()));
    StreamReader sr(stream);
    ExpectValuesBack(sr);
}

TEST(ByteCodec, ShortBufferFailsWithoutConsumingAndTheFailureSticks)
{
    const Bytes three = { 1, 2, 3 };
    BufferReader r(three.data(), three.size());
    std::uint32_t v = 99;
    EXPECT_FALSE(r.ReadU32(v));
    // A failed read sets the output to 0 rather than leaving 99, and the position stays at 0.
    EXPECT_EQ(v, 0u);
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(r.Position(), 0u);
    EXPECT_EQ(r.Remaining(), 3u);
    // The bytes that are there are not handed out after a failure.
    std::uint8_t b = 99;
    EXPECT_FALSE(r.ReadU8(b));
    // The failure sticks: even one byte cannot be read although three remain.
    EXPECT_EQ(b, 0);
}

TEST(ByteCodec, ShortStreamFails)
{
    std::istringstream in(std::string("\x01\x02\x03", 3));
    StreamReader r(in);
    std::uint16_t a = 0;
    double d = 7;
    EXPECT_TRUE(r.ReadU16(a));
    // The bytes 01 02 read as 0x0201. The double then needs 8 bytes, but only 1 is left.
    EXPECT_EQ(a, 0x0201);
    EXPECT_FALSE(r.ReadDouble(d));
    EXPECT_EQ(d, 0.0);
    EXPECT_FALSE(r.Ok());
}

TEST(ByteCodec, SkipAndReadBytesCheckTheLength)
{
    const Bytes data = { 1, 2, 3, 4, 5 };
    BufferReader r(data.data(), data.size());
    EXPECT_TRUE(r.Skip(2));
    std::uint8_t out[3] = {};
    EXPECT_TRUE(r.ReadBytes(out, 3));
    EXPECT_EQ(out[2], 5);
    // Skip 2 plus read 3 reached the end, so no byte is left to skip.
    EXPECT_FALSE(r.Skip(1));

    BufferReader r2(data.data(), data.size());
    EXPECT_FALSE(r2.Skip(6));
    std::uint8_t big[6] = { 9, 9, 9, 9, 9, 9 };
    BufferReader r3(data.data(), data.size());
    EXPECT_FALSE(r3.ReadBytes(big, 6));
    // The failed ReadBytes clears the destination's first byte.
    EXPECT_EQ(big[0], 0);

    std::istringstream in("abc");
    StreamReader s(in);
    EXPECT_FALSE(s.Skip(4));
}

TEST(ByteCodec, Utf16FieldRoundTripWithSurrogatePairs)
{
    const std::wstring text = L"A\u00e9\u20ac\U0001F600z";
    Bytes buffer;
    BufferWriter w(buffer);
    // The text takes 6 units, the last character as a surrogate pair, so 2 zero units pad the
    // 8-unit field to 16 bytes. All characters fit, so the write returns true.
    EXPECT_TRUE(w.WriteUtf16(text, 8));
    const Bytes expected = { 0x41, 0, 0xE9, 0, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE, 0x7A, 0, 0, 0, 0, 0 };
    EXPECT_EQ(buffer, expected);

    BufferReader r(buffer.data(), buffer.size());
    std::wstring back;
    EXPECT_TRUE(r.ReadUtf16(8, back));
    EXPECT_EQ(back, text);
    EXPECT_EQ(r.Remaining(), 0u);
}

TEST(ByteCodec, Utf16WriterCutsBeforeACharacterThatDoesNotFitWhole)
{
    Bytes buffer;
    BufferWriter w(buffer);
    // 'a' and 'b' use 2 of the 3 units, and the pair would need 2 more. The field is cut there,
    // zero-filled and reported false, and 'c' is dropped too.
    EXPECT_FALSE(w.WriteUtf16(L"ab\U0001F600c", 3));
    EXPECT_EQ(buffer, (Bytes { 'a', 0, 'b', 0, 0, 0 }));
    buffer.clear();
    // Values with no UTF-16 form: a lone surrogate, beyond U+10FFFF, negative.
    const wchar_t bad[] = { static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000), static_cast<wchar_t>(-1), 0 };
    EXPECT_TRUE(w.WriteUtf16(bad, 3));
    // Each of the three bad values becomes one U+FFFD unit, written low byte first.
    EXPECT_EQ(buffer, (Bytes { 0xFD, 0xFF, 0xFD, 0xFF, 0xFD, 0xFF }));
}

TEST(ByteCodec, Utf16ReaderStopsAtZeroAndRepairsLoneSurrogates)
{
    struct Case {
        Bytes bytes;
        std::wstring text;
    };
    const Case cases[] = {
        { { 'a', 0, 0, 0, 'b', 0 }, L"a" },
        { { 0x3D, 0xD8, 'a', 0 }, L"\uFFFDa" }, // high surrogate without its pair
        { { 0x00, 0xDE, 'a', 0 }, L"\uFFFDa" }, // low surrogate alone
        { { 'a', 0, 0x3D, 0xD8 }, L"a\uFFFD" }, // high surrogate at the end of the field
        { { 0x3D, 0xD8, 0x3D, 0xD8, 0x00, 0xDE }, L"\uFFFD\U0001F600" },
    };
    for (const Case& c : cases) {
        BufferReader r(c.bytes.data(), c.bytes.size());
        std::wstring text;
        // The field length in units is half its byte size, and every case consumes the whole
        // field, even past a zero unit.
        EXPECT_TRUE(r.ReadUtf16(c.bytes.size() / 2, text));
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(r.Remaining(), 0u) << "the whole field is consumed";
    }
}

TEST(ByteCodec, Utf16ReaderRefusesCountsBeyondTheInput)
{
    const Bytes data = { 'a', 0, 'b', 0, 'c' };
    // A count of 3 needs 6 bytes where 5 exist. The two huge counts would need more bytes than
    // size_t holds; (max / 2 + 1) * 2 wraps to 0.
    for (std::size_t units :
        { std::size_t(3), std::numeric_limits<std::size_t>::max() / 2 + 1, std::numeric_limits<std::size_t>::max() }) {
        BufferReader r(data.data(), data.size());
        std::wstring text = L"old";
        EXPECT_FALSE(r.ReadUtf16(units, text));
        // A refused field clears the output text, and the position stays at 0.
        EXPECT_TRUE(text.empty());
        EXPECT_EQ(r.Position(), 0u);
    }

    // A stream cannot be measured; a damaged count fails at its end without
    // reserving memory for the count.
    std::istringstream in(std::string("a\0b\0", 4));
    StreamReader s(in);
    std::wstring text;
    EXPECT_FALSE(s.ReadUtf16(std::size_t(1) << 40, text));
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(s.Ok());

    // Found by fuzz_bytecodec: a field longer than one piece of the stream
    // reader, cut short after the first piece, counted that piece in Position().
    std::istringstream longer(std::string(600, 'a'));
    StreamReader t(longer);
    std::uint8_t first = 0;
    EXPECT_TRUE(t.ReadU8(first));
    // 400 units need 800 bytes, but 599 remain. The read fails, no text is kept, and Position
    // stays at the 1 byte read before.
    EXPECT_FALSE(t.ReadUtf16(400, text));
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(t.Position(), 1u);
}

TEST(ByteCodec, StreamWriterReportsARefusingStream)
{
    std::ostringstream out;
    // The stream is failed before any write, so nothing is counted and Ok is false.
    out.setstate(std::ios::badbit);
    StreamWriter w(out);
    w.WriteU32(1);
    EXPECT_FALSE(w.Ok());
    EXPECT_EQ(w.Position(), 0u);
}

} // namespace

} // namespace rv
