/*
 * Tests for the formula editor's line records and their helpers. They cover a BruchType's state
 * before layout and its copies, and which texts are text, formula or page-break lines. They check
 * where the name part of a line ends and its term begins, and how item markers encode into three
 * units and read back. Over a BruchArrObj they check the conversion between character offsets and
 * (line, column) positions, the current line, and line marks. TextPos is written as {column,
 * line}, and line lists count their lines from 1.
 */
#include <gtest/gtest.h>
#include <string>

#include "editor/bruch.h"
#include "editor/textpos.h"

namespace rv {
namespace {

// Builds a formatted line from a plain literal through KLPStr, so each case below can be written
// as a wide string.
FormatStrObj Text(const std::wstring& s) { return FormatStrObj(KLPStr(s.c_str())); }

// A line that was never laid out counts as failed and reads two units high from its two zero
// extents; indexing levels past its end gives 0 instead of failing.
TEST(BruchType, NewLineHasTwoZeroExtentsAndIsFailedUntilLaidOut)
{
    const BruchType line;
    EXPECT_EQ(line.extentAbove.GetSize(), 2u);
    EXPECT_EQ(line.extentBelow.GetSize(), 2u);
    EXPECT_EQ(line.levels.GetSize(), 0u);
    EXPECT_TRUE(line.layoutFailed);
    EXPECT_FALSE(line.isTextLine);
    EXPECT_FALSE(line.changed);
    EXPECT_EQ(line.errorPos, 0);
    EXPECT_EQ(line.GetHeight(), 2);
    EXPECT_EQ(line.levels[500], 0); // beyond the end reads 0
}

TEST(BruchType, CopiesEveryField)
{
    BruchType line;
    line.text = Text(L"x+1");
    line.levels.SetAt(3, -2);
    line.xPositions.SetAt(2, 40);
    line.layoutText = L"abc";
    line.errorPos = 7;
    line.width = 99;
    line.changed = true;
    const BruchType copy = line;
    EXPECT_TRUE(copy.text == L"x+1");
    EXPECT_EQ(copy.levels[3], -2);
    EXPECT_EQ(copy.xPositions[2], 40);
    EXPECT_TRUE(copy.layoutText == L"abc");
    EXPECT_EQ(copy.errorPos, 7);
    EXPECT_EQ(copy.width, 99);
    EXPECT_TRUE(copy.changed);
}

TEST(LineKinds, TextAndFormulaLines)
{
    struct Case {
        std::wstring text;
        bool textLine;
        bool pageBreak;
    };
    // A leading blank or a 0x0C format code makes a text line. Only 0x0C followed by 'P' is a page
    // break; a bare "P" stays a formula.
    const Case cases[] = {
        { L"", true, false },
        { L" a = 2", true, false }, // a leading blank makes a text line despite its '='
        { L"f(x) = 2x", false, false },
        { L"x+1", false, false },
        { std::wstring(L"ab\x0C") + L"1cd", true, false }, // a format code
        { std::wstring(L"\x0C") + L"P", true, true },
        { L"P", false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text.size() << " units");
        EXPECT_EQ(IsTextLine(Text(c.text)), c.textLine);
        EXPECT_EQ(IsPageBreakLine(Text(c.text)), c.pageBreak);
    }
}

TEST(LineKinds, NamePartAndTerm)
{
    struct Case {
        const wchar_t* text;
        int editMode;
        int termStart;
        bool bracketError;
    };
    // The term starts after the '=' and every blank behind it. In "f(x) = 2x" the '=' is at 5 and
    // the term at 7; in "a =   " the '=' is at 2 and the blanks run the term out to 6, the end.
    // Modes 1 and 2 never split, and an unclosed bracket sets the error flag instead.
    const Case cases[] = {
        { L"f(x) = 2x", 8, 7, false }, // name part "f(x) = ", term "2x"
        { L"f(x)=2x", 8, 5, false },
        { L"[a] = 3", 8, 0, false }, // begins with '['
        { L"x+1", 8, 0, false }, // no '='
        { L"f(x) = 2x", 1, 0, false }, // the edit dialog has no name parts
        { L"f(x) = 2x", 2, 0, false }, // nor has an equations window
        { L"g = (x=1)", 8, 4, false }, // an '=' inside brackets is not the split
        { L"f(x = 2", 8, 0, true },
        { L"a =   ", 8, 6, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.editMode << " text " << std::wstring(c.text).size());
        bool error = false;
        EXPECT_EQ(FindTermStart(c.text, c.editMode, error), c.termStart);
        EXPECT_EQ(error, c.bracketError);
    }
}

TEST(ItemMarkers, RoundTripAndNeverHoldZero)
{
    // Both payload units stay within 1..128, so a marker never holds a zero unit that would end
    // the text; 16383 puts both units at 128, the top of that range.
    for (int item : { 1, 2, 127, 128, 129, 255, 256, 1000, kMaxItem }) {
        SCOPED_TRACE(item);
        KLPStr s;
        AppendItemMarker(s, item);
        ASSERT_EQ(s.GetLength(), 3u);
        EXPECT_EQ(s[0], kItemMarker);
        EXPECT_GE(s[1], 1);
        EXPECT_LE(s[1], 128);
        EXPECT_GE(s[2], 1);
        EXPECT_LE(s[2], 128);
        EXPECT_EQ(ReadItemMarker(s.GetData()), item);
    }
    KLPStr last;
    AppendItemMarker(last, 16383);
    EXPECT_EQ(last[1], 128);
    EXPECT_EQ(last[2], 128);
    // A marker cut short by the end of the text names no item.
    const wchar_t cut[] = { kItemMarker, 5, 0 };
    EXPECT_EQ(ReadItemMarker(cut), 0);
}

// The placeholder takes index 0, so the given texts land at 1..n like line numbers; each Append
// makes the new entry current, which lines-> then fills.
BruchArrObj Lines(std::initializer_list<std::wstring> texts)
{
    BruchArrObj lines;
    lines.Append(); // the placeholder
    for (const std::wstring& t : texts) {
        lines.Append();
        lines->text = Text(t);
    }
    return lines;
}

TEST(Positions, OffsetsCountVisibleCharactersAndTwoPerBreak)
{
    BruchArrObj lines = Lines({ std::wstring(L"ab\x0C") + L"1cde", L"", L"xyz" });
    EXPECT_EQ(LineStartOffset(lines, 1), 0);
    EXPECT_EQ(LineStartOffset(lines, 2), 7);
    EXPECT_EQ(LineStartOffset(lines, 3), 5 + 2 + 0 + 2);
    EXPECT_EQ(TextLength(lines), 9 + 3);

    struct Case {
        int offset;
        int line;
        int column;
    };
    const Case cases[] = {
        { 0, 1, 0 },
        { 4, 1, 4 },
        { 5, 1, 5 },
        { 6, 1, 5 }, // inside the break: end of line 1
        { 7, 2, 0 },
        { 8, 2, 0 },
        { 9, 3, 0 },
        { 12, 3, 3 },
        { 40, 3, 3 },
        { -3, 1, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        int line = 0, column = 0;
        OffsetToPosition(lines, c.offset, line, column);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(column, c.column);
    }
}

TEST(Positions, EmptyEditorHasLengthZero)
{
    // An empty editor still holds the placeholder and one empty line, so its last index is 1.
    BruchArrObj lines = BruchArrObj::MakeEmpty();
    EXPECT_EQ(lines.GetLastIndex(), 1);
    EXPECT_EQ(TextLength(lines), 0);
}

TEST(LineList, TheCurrentLineAndTheRangesOfPositions)
{
    BruchArrObj lines = Lines({ L"a", L"b" });
    ASSERT_TRUE(lines.SetCurrent(2));
    ASSERT_NE(lines.GetCurrentLine(), nullptr);
    EXPECT_TRUE(lines.GetCurrentLine()->text == L"b");

    const TextRange sameLine(TextPos { 1, 3 }, TextPos { 4, 3 });
    EXPECT_FALSE(sameLine.LinesDiffer());
    EXPECT_TRUE(sameLine.ColumnsDiffer());
    EXPECT_EQ(sameLine.GetStart(), (TextPos { 1, 3 }));
    EXPECT_EQ(sameLine.GetEnd(), (TextPos { 4, 3 }));
    const TextRange sameColumn(TextPos { 2, 1 }, TextPos { 2, 5 });
    EXPECT_TRUE(sameColumn.LinesDiffer());
    EXPECT_FALSE(sameColumn.ColumnsDiffer());
    EXPECT_FALSE(sameColumn.IsEmpty());
    const TextRange empty(TextPos { 2, 5 }, TextPos { 2, 5 });
    EXPECT_FALSE(empty.LinesDiffer() || empty.ColumnsDiffer());
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(LineList, MarksFollowTheBitVector)
{
    BruchArrObj lines = Lines({ L"a", L"b", L"c" });
    BitArrObj bits;
    bits.SetBit(1);
    bits.SetBit(3);
    lines.SetMarks(true, bits);
    EXPECT_TRUE(lines.IsLineMarked(1));
    EXPECT_FALSE(lines.IsLineMarked(2));
    EXPECT_TRUE(lines.IsLineMarked(3));
    EXPECT_EQ(lines.GetIndex(), 3);
    BruchType* cleared = lines.ClearLineMark(3);
    ASSERT_NE(cleared, nullptr);
    EXPECT_TRUE(cleared->text == L"c");
    EXPECT_FALSE(lines.IsLineMarked(3));
    EXPECT_EQ(lines.ClearLineMark(9), nullptr);
    EXPECT_FALSE(lines.IsLineMarked(9));
}

} // namespace
} // namespace rv
