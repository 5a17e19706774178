/*
 * Checks the formatted line, which stores style codes inline in its raw wide text and maps visible
 * character positions onto raw ones. A code is the unit 0x0c followed by a code unit. A code unit
 * with bit 0x40 takes a third unit, a font height, except the page break 'P'. Editing by visible
 * position has to decide which codes a cut, insert or delete takes with it. Walks over codes cut
 * short by the terminator must stay within the raw text.
 */
#include <gtest/gtest.h>
#include <string>

#include "core/formatstr.h"
#include "support/klpstrtext.h"

namespace rv {

namespace {

using test::W;

// Builds a formatted line from a copy of the raw text, codes included.
FormatStrObj Line(const std::wstring& raw) { return FormatStrObj(KLPStr(raw.c_str())); }

// "a" plain, "b" bold.
class BoldB : public ::testing::Test {
protected:
    // Raw layout: 'a' at 0, the code at 1 and 2, 'b' at 3; raw length 4, visible length 2.
    FormatStrObj line = Line(L"a\x0c\x31"
                             L"b");
};

TEST_F(BoldB, MapsVisibleToRawPositions)
{
    EXPECT_EQ(line.GetVisibleLength(), 2u);
    // VisibleToRaw(1) lands on the code before 'b', VisibleToRawAfterCodes(1) lands on 'b' itself,
    // and positions past the end clamp to the raw length 4.
    EXPECT_EQ(line.VisibleToRaw(0), 0u);
    EXPECT_EQ(line.VisibleToRaw(1), 1u);
    EXPECT_EQ(line.VisibleToRawAfterCodes(1), 3u);
    EXPECT_EQ(line.VisibleToRaw(2), 4u);
    EXPECT_EQ(line.VisibleToRaw(9), 4u);
    EXPECT_STREQ(line.GetTailWithCodes(9), L"");
    EXPECT_STREQ(line.GetAt(1), L"b");
    // RawSpan(start, count) counts the raw units the visible range covers, with the codes ahead of
    // each character; a start beyond the text covers nothing.
    EXPECT_EQ(line.RawSpan(0, 2), 4u);
    EXPECT_EQ(line.RawSpan(1, 1), 3u);
    EXPECT_EQ(line.RawSpan(0, 1), 1u) << "codes after the last character are not covered";
    EXPECT_EQ(line.RawSpan(7, 1), 0u);
}

TEST_F(BoldB, PlainTextAndStyleInEffect)
{
    KLPStr plain(L"old");
    // GetPlainText replaces the old contents with the text stripped of codes and returns the last
    // code word in effect; Truncate drops the trailing code, so 0 comes back.
    EXPECT_EQ(line.GetPlainText(plain), 0x31);
    EXPECT_EQ(W(plain), L"ab");

    FormatStrObj head = line;
    head.TruncateKeepCodes(1);
    EXPECT_EQ(head.GetPlainText(plain), 0x31);
    head = line;
    head.Truncate(1);
    EXPECT_EQ(head.GetPlainText(plain), 0);
}

TEST_F(BoldB, InsertFollowsTheCodesAndTakesTheirStyle)
{
    // Inserting at visible 1 goes after the codes, so 'x' becomes bold; 3 is then the visible
    // length, so "yz" is appended.
    line.Insert(1, L'x');
    EXPECT_EQ(W(line), L"a\x0c\x31xb");
    line.Insert(3, L"yz");
    EXPECT_EQ(W(line), L"a\x0c\x31xbyz");
}

TEST_F(BoldB, TruncateDropsOrKeepsTheCodesAtTheCut)
{
    FormatStrObj copy = line;
    copy.Truncate(1);
    EXPECT_EQ(W(copy), L"a");
    line.TruncateKeepCodes(1);
    EXPECT_EQ(W(line), L"a\x0c\x31");
}

TEST_F(BoldB, DeleteTakesTheCodesBeforeAndBetweenButNotAfter)
{
    FormatStrObj copy = line;
    // Deleting 'a' keeps the code that follows it, while deleting 'b' also removes the code
    // standing before it.
    copy.Delete(0, 1);
    EXPECT_EQ(W(copy),
        L"\x0c\x31"
        L"b");
    line.Delete(1, 1);
    EXPECT_EQ(W(line), L"a");
}

TEST_F(BoldB, SetAtAndReplaceTailWorkAfterTheCodes)
{
    FormatStrObj copy = line;
    copy.SetAt(1, L'X');
    EXPECT_EQ(W(copy), L"a\x0c\x31X");
    line.ReplaceTail(1, L"cd");
    EXPECT_EQ(W(line),
        L"a\x0c\x31"
        L"cd");
}

TEST(FormatStrObj, SetCodeWithFontHeightHasThreeUnits)
{
    FormatStrObj line = Line(L"ab");
    // 0x71 has the height bit, so 12 is stored as a third unit and the returned word is 0x71 + 12
    // * 256 = 3185.
    line.SetCode(1, 0x71, 12);
    EXPECT_EQ(W(line), (std::wstring { L'a', 0x0c, 0x71, 12, L'b' }));
    EXPECT_EQ(line.GetVisibleLength(), 2u);
    KLPStr plain;
    EXPECT_EQ(line.GetPlainText(plain), 0x71 + 12 * 256);
    EXPECT_EQ(W(plain), L"ab");
}

TEST(FormatStrObj, SetCodeLeavesASingleCode)
{
    FormatStrObj line = Line(std::wstring { L'a', 0x0c, 0x31, 0x0c, 0x72, 20, L'b' });
    // Both codes ahead of 'b', including the three-unit one with height 20, give way to the one
    // new code.
    line.SetCode(1, 0x34, 0);
    EXPECT_EQ(W(line),
        L"a\x0c\x34"
        L"b");
    line.SetCode(2, 0x30, 0);
    EXPECT_EQ(W(line),
        L"a\x0c\x34"
        L"b\x0c\x30");
    // Codes after the last character stand at the visible length.
    line.SetCode(2, 0x32, 0);
    EXPECT_EQ(W(line),
        L"a\x0c\x34"
        L"b\x0c\x32");
    // The returned 4 is where the removed end code stood, which here is also the new raw length.
    EXPECT_EQ(line.RemoveCodes(2), 4u);
    EXPECT_EQ(W(line),
        L"a\x0c\x34"
        L"b");
}

TEST(FormatStrObj, SetCodeRefusesWhatCannotBeStored)
{
    FormatStrObj line = Line(L"a\x0c\x31"
                             L"b");
    line.SetCode(1, 0x70, 0); // a font height of 0 would end the text
    // A code unit of 0 is refused too, as it would also read as the terminator.
    line.SetCode(1, 0, 0);
    EXPECT_EQ(W(line),
        L"a\x0c\x31"
        L"b");
}

// "P" is 0x50 and has the font-height bit 0x40, but a page break never has an
// argument: reading one as a height code would swallow the next character.
TEST(FormatStrObj, PageBreakCodeIsTwoUnits)
{
    FormatStrObj empty = Line(L"\x0cP");
    EXPECT_EQ(empty.GetVisibleLength(), 0u);
    EXPECT_EQ(empty.VisibleToRawAfterCodes(0), 2u);

    FormatStrObj line = Line(L"\x0cPxy");
    EXPECT_EQ(line.GetVisibleLength(), 2u);
    EXPECT_EQ(line.VisibleToRawAfterCodes(0), 2u);
    EXPECT_STREQ(line.GetAt(0), L"xy");
    KLPStr plain;
    EXPECT_EQ(line.GetPlainText(plain), 0x50);
    EXPECT_EQ(W(plain), L"xy");

    FormatStrObj set = Line(L"xy");
    // The height 12 is ignored for 'P', so only two units are written.
    set.SetCode(0, L'P', 12);
    EXPECT_EQ(W(set), L"\x0cPxy");
    set.Delete(0, 1);
    EXPECT_EQ(W(set), L"y");
}

// Codes that the terminator cuts short end at the terminator.
TEST(FormatStrObj, CutShortCodesNeverCarryAWalkPastTheEnd)
{
    struct Case {
        std::wstring raw;
        unsigned visible;
        std::uint16_t word;
    };
    // The cases cover a trailing 0x0c, a lone 0x0c, a height code missing its argument, and a
    // complete code followed by a dangling 0x0c.
    const Case cases[] = {
        { L"ab\x0c", 2, 0 },
        { L"\x0c", 0, 0 },
        { L"a\x0cq", 1, 0x71 },
        { L"a\x0c\x31\x0c", 1, 0x31 },
    };
    for (const Case& c : cases) {
        FormatStrObj line = Line(c.raw);
        const auto len = static_cast<unsigned>(c.raw.size());
        EXPECT_EQ(line.GetVisibleLength(), c.visible);
        for (unsigned n = 0; n < 4; ++n) {
            EXPECT_LE(line.VisibleToRaw(n), len);
            EXPECT_LE(line.VisibleToRawAfterCodes(n), len);
        }
        EXPECT_EQ(line.VisibleToRawAfterCodes(c.visible), len);
        EXPECT_LE(line.RawSpan(0, 9), len);
        KLPStr plain;
        EXPECT_EQ(line.GetPlainText(plain), c.word);
        line.RemoveCodes(c.visible);
        EXPECT_EQ(line.GetVisibleLength(), c.visible);
        EXPECT_EQ(line.VisibleToRaw(c.visible), line.GetLength());
    }
}

TEST(FormatStrObj, RawOperationsStayReachable)
{
    FormatStrObj line = Line(L"a\x0c\x31"
                             L"b");
    // Calls qualified with KLPStr work on raw units, so Truncate(2) cuts the code off together
    // with 'b'.
    line.KLPStr::Insert(0, L'z');
    EXPECT_EQ(W(line),
        L"za\x0c\x31"
        L"b");
    line.KLPStr::Truncate(2);
    EXPECT_EQ(W(line), L"za");
}

} // namespace

} // namespace rv
