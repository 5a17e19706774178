/*
 * Checks the fixed-size wide text holder and the font record built on it, in memory and in their
 * stored byte form. The text holder keeps at most 99 characters, so texts that are too long, null,
 * self-referencing or read from 8-bit input are cut or emptied rather than overrunning. The font
 * record compares field by field and copies deeply. It writes a fixed 212-byte record: a 200-byte
 * face field of 16-bit units, then size, style and colour. Reading that record back is
 * all-or-nothing.
 */
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/bytecodec.h"
#include "core/fixedwstr.h"
#include "core/klpstr.h"

namespace rv {

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(FixedWStr, SetKeepsAtMostNinetyNineCharacters)
{
    struct Case {
        std::size_t length;
        std::size_t kept;
    };
    // The lengths straddle the 99-character limit: 98 and 99 are kept whole, while 100 and 150 are
    // both cut to 99.
    for (const Case c : { Case { 0, 0 }, Case { 98, 98 }, Case { 99, 99 }, Case { 100, 99 }, Case { 150, 99 } }) {
        std::wstring text;
        for (std::size_t i = 0; i < c.length; ++i)
            text.push_back(static_cast<wchar_t>(L'a' + i % 26));
        const FixedWStr s(text.c_str());
        EXPECT_EQ(s.GetLength(), c.kept);
        EXPECT_EQ(std::wstring(s.GetText()), text.substr(0, c.kept));
    }
}

TEST(FixedWStr, NullTextAndIndexesOutsideTheBufferGiveEmptyTexts)
{
    FixedWStr s(L"abc");
    s.Set(nullptr);
    EXPECT_EQ(s.GetLength(), 0u);
    s.Set(L"abc");
    EXPECT_STREQ(s.GetAt(1), L"bc");
    // A negative index or one past the buffer yields an empty text instead of a pointer outside
    // the storage.
    EXPECT_STREQ(s.GetAt(-1), L"");
    EXPECT_STREQ(s.GetAt(100), L"");
}

TEST(FixedWStr, SetFromItsOwnTail)
{
    FixedWStr s(L"abcdef");
    // The source points into the holder's own buffer, so the copy must cope with overlapping
    // source and destination.
    s.Set(s.GetAt(2));
    EXPECT_STREQ(s.GetText(), L"cdef");
    const FixedWStr& same = s; // through a reference, as a caller assigns a string to itself
    s = same;
    EXPECT_STREQ(s.GetText(), L"cdef");
}

TEST(FixedWStr, AssignFromMultiByteReadsWindows1252)
{
    FixedWStr s;
    AssignFromMultiByte(s, "Gr\xFC\xDF \x80");
    EXPECT_STREQ(s.GetText(), L"Gr\u00fc\u00df \u20ac");
    // The first micro sign is the unit prefix "u".
    AssignFromMultiByte(s, "5\xB5s\xB5");
    EXPECT_STREQ(s.GetText(), L"5us\u00b5");
    AssignFromMultiByte(s, std::string(150, 'x').c_str());
    EXPECT_EQ(s.GetLength(), 99u);
    AssignFromMultiByte(s, nullptr);
    EXPECT_EQ(s.GetLength(), 0u);
}

TEST(FontRec, DefaultIsArialTwelve)
{
    const FontRec f;
    EXPECT_STREQ(f.Face.GetText(), L"Arial");
    EXPECT_EQ(f.Size, 12);
    EXPECT_EQ(f.Style, 0);
    EXPECT_EQ(f.Colour, 0);
}

// Comparison is exact: a face differing only in case or by a trailing space counts as a different
// font.
TEST(FontRec, DiffersInAnyFieldAndInTheCaseOfTheFace)
{
    const FontRec base;
    EXPECT_FALSE(base != FontRec());
    const auto changes = {
        +[](FontRec& f) { f.Face.Set(L"arial"); },
        +[](FontRec& f) { f.Face.Set(L"Arial "); },
        +[](FontRec& f) { f.Size = 13; },
        +[](FontRec& f) { f.Style = FontRec::kItalic; },
        +[](FontRec& f) { f.Colour = 0x000000FF; },
    };
    for (auto change : changes) {
        FontRec f;
        change(f);
        EXPECT_TRUE(base != f);
        EXPECT_TRUE(f != base);
    }
}

TEST(FontRec, CopiesAreIndependent)
{
    FontRec source;
    source.Face.Set(L"Times New Roman");
    source.Size = 24;
    source.Style = FontRec::kBold | FontRec::kUnderline;
    source.Colour = 0x00102030;
    FontRec copy;
    copy = source;
    const FontRec constructed(source);
    source.Face.Set(L"Courier");
    source.Size = 8;
    // Both copy assignment and copy construction must carry their own face text, untouched by the
    // later edits to the source.
    for (const FontRec* f : { static_cast<const FontRec*>(&copy), &constructed }) {
        EXPECT_STREQ(f->Face.GetText(), L"Times New Roman");
        EXPECT_EQ(f->Size, 24);
        // 5 is kBold | kUnderline as set above.
        EXPECT_EQ(f->Style, 5);
        EXPECT_EQ(f->Colour, 0x00102030);
    }
}

TEST(FontRec, StoredFormLayout)
{
    FontRec f;
    f.Size = 15;
    f.Style = FontRec::kBold;
    f.Colour = 0x00332211; // blue 0x33, green 0x22, red 0x11
    Bytes bytes;
    BufferWriter w(bytes);
    f.Write(w);
    ASSERT_EQ(bytes.size(), FontRec::kStoredBytes);
    ASSERT_EQ(bytes.size(), 212u);
    // The face is written as little-endian 16-bit units, two bytes per character, with the rest of
    // its 200 bytes zero.
    const Bytes face = { 'A', 0, 'r', 0, 'i', 0, 'a', 0, 'l', 0 };
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 10), face);
    for (std::size_t i = 10; i < 200; ++i)
        ASSERT_EQ(bytes[i], 0) << i;
    // Bytes 200 to 211 hold size, style and colour as little-endian 32-bit values, so colour
    // 0x00332211 appears as 11 22 33 00.
    EXPECT_EQ(Bytes(bytes.begin() + 200, bytes.end()), (Bytes { 15, 0, 0, 0, 1, 0, 0, 0, 0x11, 0x22, 0x33, 0 }));
}

TEST(FontRec, StoredFormRoundTrip)
{
    FontRec f;
    // A character outside the basic plane must survive the 16-bit stored form as a pair of units;
    // the negative size must survive as a signed value.
    f.Face.Set(L"\u00c9l\u00e9gante \U0001F600");
    f.Size = -7;
    f.Style = 7;
    f.Colour = 0x00FFFFFF;
    Bytes bytes;
    BufferWriter w(bytes);
    f.Write(w);
    f.Write(w);
    BufferReader r(bytes.data(), bytes.size());
    for (int i = 0; i < 2; ++i) {
        FontRec back;
        // Presetting a field shows that Read overwrites every field rather than relying on
        // defaults.
        back.Size = 99;
        EXPECT_TRUE(back.Read(r));
        EXPECT_FALSE(back != f);
    }
    EXPECT_EQ(r.Remaining(), 0u);
}

TEST(FontRec, ShortInputLeavesTheRecordUnchanged)
{
    FontRec f;
    f.Face.Set(L"Courier");
    Bytes bytes;
    BufferWriter w(bytes);
    f.Write(w);
    // 200 bytes holds a complete face but no numbers, and 211 is one byte short; Read must fail in
    // each case and leave the record at its defaults.
    for (std::size_t size : { std::size_t(0), std::size_t(150), std::size_t(200), std::size_t(211) }) {
        FontRec target;
        BufferReader r(bytes.data(), size);
        EXPECT_FALSE(target.Read(r)) << size;
        EXPECT_FALSE(target != FontRec()) << size;
    }
}

TEST(FixedWStr, StoredFormKeepsItsTerminatorAndFitsPairsIntoNinetyNineUnits)
{
    // 98 characters and a pair do not fit in 99 units: the pair goes.
    std::wstring text(98, L'x');
    text += L"\U0001F600";
    FixedWStr s(text.c_str());
    // The stored form cannot fit 98 units plus a pair, so the whole pair is dropped rather than
    // half of it being written.
    EXPECT_EQ(s.GetLength(), 99u);
    Bytes bytes;
    BufferWriter w(bytes);
    s.Write(w);
    ASSERT_EQ(bytes.size(), FixedWStr::kStoredBytes);
    FixedWStr back;
    BufferReader r(bytes.data(), bytes.size());
    EXPECT_TRUE(back.Read(r));
    EXPECT_EQ(std::wstring(back.GetText()), std::wstring(98, L'x'));

    // A field whose last unit is not 0 reads as its first 99 units.
    Bytes full;
    // 100 units of 'a' fill the field with no terminator; Read still succeeds and keeps the first
    // 99.
    for (int i = 0; i < 100; ++i) {
        full.push_back('a');
        full.push_back(0);
    }
    BufferReader r2(full.data(), full.size());
    EXPECT_TRUE(back.Read(r2));
    EXPECT_EQ(back.GetLength(), 99u);

    // 199 bytes is one short of the field, so Read fails and the holder keeps the 99 characters it
    // already had.
    BufferReader r3(full.data(), 199);
    EXPECT_FALSE(back.Read(r3));
    EXPECT_EQ(back.GetLength(), 99u);
}

} // namespace

} // namespace rv
