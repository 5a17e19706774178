/*
 * Tests of the text calculator, run against the fake measurer. The checks cover font-size steps,
 * extra rows from height codes, half-line and zoom arithmetic, the fonts built for character
 * formats, and label and comment measuring. The free functions are tested on their own.
 * TextCalcTest installs the fake for each test, and the last test shows what happens when no
 * measurer is installed.
 */
#include <gtest/gtest.h>
#include <string>

#include "editor/textcalc.h"
#include "fakemeasurer.h"

namespace rv {
namespace {

// Builds a font of the given face and size only; its style stays at the FontRec default.
FontRec Font(const wchar_t* face, int size)
{
    FontRec f;
    f.Face.Set(face);
    f.Size = size;
    return f;
}

TEST(StepFontSize, StepsAndLimits)
{
    struct Case {
        int size;
        bool larger;
        int result;
    };
    // Sizes step on a fixed ladder, clamped to 6..36: 35 going up lands on 36, not 38, and 8 going
    // down lands on 6.
    const Case cases[] = {
        { 10, true, 12 },
        { 12, true, 15 },
        { 34, true, 36 },
        { 35, true, 36 },
        { 36, true, 36 },
        { 12, false, 9 },
        { 7, false, 6 },
        { 6, false, 6 },
        { 8, false, 6 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << (c.larger ? " up" : " down"));
        EXPECT_EQ(StepFontSize(c.size, c.larger), c.result);
    }
}

TEST(ExtraTextRows, LargestFontHeightCodeCounts)
{
    // Makes a height code: the format code start, attribute 0x70, then the point size as one
    // character.
    auto height = [](int points) {
        std::wstring s = L"\x0C";
        s += static_cast<wchar_t>(0x70);
        s += static_cast<wchar_t>(points);
        return s;
    };
    struct Case {
        std::wstring text;
        int rows;
    };
    // With a base size of 10, a height of 10 adds no row. When a line holds two height codes, the
    // result is 4, the same as for a code of 20 alone. A code start followed by another attribute
    // adds nothing.
    const Case cases[] = {
        { L"plain", 0 },
        { L"a" + height(20) + L"b", 2 }, // j = 4
        { L"a" + height(12), 1 }, // j = 3
        { L"a" + height(10), 0 },
        { L"a" + height(16), 3 }, // r = 6 > 5: j = 2 + 2 + 1
        { L"a" + height(12) + L"b" + height(30), 4 },
        { std::wstring(L"\x0C") + L"P", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        EXPECT_EQ(ExtraTextRows(FormatStrObj(KLPStr(c.text.c_str())), 10), c.rows);
    }
}

class TextCalcTest : public testing::Test {
protected:
    test::FakeMeasurer fake;
    // The fake stays the measurer while the fixture lives; members are destroyed in reverse order,
    // so calc goes before the scope and the fake.
    ScopedService<TextMeasurer> scope { &fake };
    TextCalcObj calc;
};

TEST_F(TextCalcTest, HalfLineFollowsCharacterHeightAndZoom)
{
    // The fake gives Arial 14 a character height of 16. The half line is 9, and the line height is
    // two half lines, 18.
    calc.SetBaseFont(Font(L"Arial", 14)); // character height 16
    EXPECT_EQ(calc.GetFontInfo().charHeight, 16);
    EXPECT_EQ(calc.GetHalfLine(), 9);
    EXPECT_EQ(calc.GetLineHeight(), 18);
    EXPECT_FLOAT_EQ(calc.GetZoom(), 1.0f);
    EXPECT_EQ(calc.GetMarginWidth(), 7);

    calc.ApplyZoom(2.0f);
    EXPECT_EQ(calc.GetHalfLine(), 18); // (16 x 1.15 x 2 + 1) / 2 = 18.9
    EXPECT_FLOAT_EQ(calc.GetZoom(), 2.0f);
    EXPECT_EQ(calc.GetMarginWidth(), 14);

    // A zoom of 1.5 rounds the half line to 14. The zoom then reported is 14/9, the half line over
    // the unzoomed 9, not the 1.5 asked for.
    calc.ApplyZoom(1.5f);
    EXPECT_EQ(calc.GetHalfLine(), 14);
    EXPECT_FLOAT_EQ(calc.GetZoom(), 14.0f / 9.0f);
}

TEST_F(TextCalcTest, FontsOfCharacterFormats)
{
    calc.SetBaseFont(Font(L"Times New Roman", 10));
    calc.ApplyZoom(1.5f);
    struct Case {
        int attribute;
        int argument;
        int size;
        int style;
    };
    // Base 10 at zoom 1.5 gives 15, and a height of 20 gives 30. For 0x114 only the low byte
    // counts: 0x14 is 20.
    const Case cases[] = {
        { '0', 0, 15, 0 }, { '1', 0, 15, FontRec::kBold }, { '2', 0, 15, FontRec::kItalic },
        { '4', 0, 15, FontRec::kUnderline }, { '7', 0, 15, FontRec::kBold | FontRec::kItalic | FontRec::kUnderline },
        { 0x70, 0, 15, 0 }, // a height code of 0 is the base size
        { 0x70, 20, 30, 0 }, { 0x72, 0x114, 30, FontRec::kItalic }, // only the argument's low byte counts
        { '0', 20, 15, 0 }, // no height without bit 0x40
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.attribute << "/" << c.argument);
        const FontRec f = calc.CreateFont(c.attribute, c.argument);
        EXPECT_EQ(f.Size, c.size);
        EXPECT_EQ(f.Style, c.style);
        EXPECT_STREQ(f.Face.GetText(), L"Times New Roman");
    }
    calc.ApplyZoom(0.01f);
    EXPECT_EQ(calc.CreateFont('0', 0).Size, 1); // never below 1 point
}

TEST_F(TextCalcTest, SelectFormatBuildsTheThreeFonts)
{
    calc.SetBaseFont(Font(L"Times New Roman", 10));
    // Comment style '1' makes the comment font bold, while the label font is italic without being
    // asked.
    calc.SetCommentFontStyle('1');
    calc.SelectFormat('0', 0, true);
    EXPECT_EQ(calc.GetFormulaFont().Style, 0);
    EXPECT_EQ(calc.GetLabelFont().Style, FontRec::kItalic);
    EXPECT_EQ(calc.GetCommentFont().Style, FontRec::kBold);
    EXPECT_EQ(calc.GetBracketWidth(), 5);
    EXPECT_EQ(calc.GetBracketHeight(), 12);
    calc.SelectFormat('1', 0, false);
    EXPECT_EQ(calc.GetFormulaFont().Style, FontRec::kBold);
    // Unzoomed, a height of 20 gives size 20, and the bracket width doubles from 5 to 10.
    calc.SelectFormat(0x70, 20, false);
    EXPECT_EQ(calc.GetFormulaFont().Size, 20);
    EXPECT_EQ(calc.GetBracketWidth(), 10);
}

TEST_F(TextCalcTest, LabelMarkingMeasuresLabelsAndCommentsInTheirFonts)
{
    calc.SetBaseFont(Font(L"Times New Roman", 10));
    calc.SelectFormat('0', 0, true);
    struct Case {
        const wchar_t* text;
        int plain;
        int marked;
    };
    // The fake measures 5 per plain character and 6 per italic one. So "x+[ab]" is 6 × 5 = 30
    // plain, and 2 × 5 + 4 × 6 = 34 marked.
    const Case cases[] = {
        { L"[a]", 15, 18 }, // blank, a, blank in the italic label font
        { L"x+[ab]", 30, 10 + 24 },
        { L"[ab", 15, 18 }, // an open label runs to the end
        { L"2 \"c\" ", 30, 10 + 15 + 5 }, // comments in the (plain) comment font
        { L"", 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::wstring(c.text).size());
        const auto n = static_cast<unsigned>(std::wstring(c.text).size());
        EXPECT_EQ(calc.MeasureText(c.text, n, false).width, c.plain);
        EXPECT_EQ(calc.MeasureText(c.text, n, true).width, c.marked);
    }
    // The formula font measures again afterwards.
    EXPECT_EQ(calc.MeasureRun(L"ab", 2).width, 10);
}

TEST_F(TextCalcTest, MeasuringForAPrinterAddsCharacterWidths)
{
    calc.SetBaseFont(Font(L"Arial", 10));
    calc.SelectFormat('0', 0, true);
    calc.SetMeasureByCharacter(true);
    // Only the first 3 characters are measured, each 5 wide and added up: 15.
    EXPECT_EQ(calc.MeasureRun(L"abcd", 3).width, 15);
    EXPECT_EQ(calc.MeasureRun(L"abcd", 3).height, 12);
}

TEST(TextCalcWithoutMeasurer, EverythingIsZeroButNothingBreaks)
{
    // No measurer is installed here, so every width is 0 and the half line falls to 1.
    TextCalcObj calc;
    calc.SetBaseFont(FontRec());
    calc.SelectFormat('0', 0, true);
    EXPECT_EQ(calc.GetHalfLine(), 1);
    EXPECT_EQ(calc.MeasureText(L"[a] x", 5, true).width, 0);
}

} // namespace
} // namespace rv
