// Page tables of the editor's text with the fake measurer: the page geometry in pixels, where
// pages end (page breaks, a line taller than a page, the end of the lines) and the page columns
// of content wider than the paper.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "editor/formulalayout.h"
#include "editor/pages.h"
#include "fakemeasurer.h"
#include "parser/parser.h"

namespace rv {
namespace {

TEST(PageGeometry, MillimetresBecomePixelsAtTheDevicesResolution)
{
    struct Case {
        int mm;
        int ppi;
        int pixels;
    };
    for (const Case& c : { Case { 180, 600, 4251 }, Case { 15, 96, 56 }, Case { 297, 150, 1753 }, Case { 0, 600, 0 },
             Case { 210, 96, 793 } })
        EXPECT_EQ(MillimetresToPixels(c.mm, c.ppi), c.pixels) << c.mm << " mm at " << c.ppi;

    const PagePixels a4 = PageInPixels(PageMillimetres { 210, 297, 15, 15, 15, 15 }, 600, 600);
    EXPECT_EQ(a4.PrintableWidth(), 4251 + 1); // each margin rounds down on its own
    EXPECT_EQ(MillimetresToPixels(210 - 15 - 15, 600), 4251);
    EXPECT_EQ(a4.width, 4960);
    EXPECT_EQ(a4.PrintableHeight(), a4.height - 2 * MillimetresToPixels(15, 600));
}

class PageTableTest : public testing::Test {
protected:
    PageTableTest()
    {
        FontRec base;
        base.Face.Set(L"Times New Roman");
        base.Size = 10;
        calc.SetBaseFont(base);
        calc.SelectFormat(kAttrPlain, 0, true);
    }

    // The lines laid out as the worksheet editor lays them out; "PB" is a page-break line.
    void SetLines(const std::vector<std::wstring>& texts)
    {
        lines = BruchArrObj();
        lines.Append(); // the placeholder
        for (const std::wstring& t : texts) {
            lines.Append();
            BruchType* line = lines.GetCurrent();
            if (t == L"PB") {
                const wchar_t code[] = { FormatStrObj::kCodeStart, FormatStrObj::kPageBreak, 0 };
                line->text = FormatStrObj(KLPStr(code));
            } else {
                line->text = FormatStrObj(KLPStr(t.c_str()));
            }
            calc.SelectFormat(kAttrPlain, 0, false);
            LayoutLine(calc, *line, parser, kViewTypeset | kViewMarkLabels, 8);
        }
        flow.vScrollLines = static_cast<int>(texts.size());
        lineHeight = Line(1).GetHeight() * flow.unit;
    }

    BruchType& Line(int i)
    {
        lines.SetCurrent(i);
        return *lines.GetCurrent();
    }

    // "first-next@column" per raw page, with '*' for a page holding text.
    std::string Table()
    {
        std::string out;
        for (const PageRow& row : BuildPageTable(lines, flow))
            out += std::to_string(row.firstLine) + "-" + std::to_string(row.nextStart) + "@"
                + std::to_string(row.column) + (row.hasText ? "*" : "") + " ";
        return out;
    }

    test::FakeMeasurer fake;
    ScopedService<TextMeasurer> scope { &fake };
    TextCalcObj calc;
    ParserObj parser;
    BruchArrObj lines;
    PageFlow flow { 1, 0, 1000, 0, 1 };
    int lineHeight = 0;
};

TEST_F(PageTableTest, PageBreakLinesEndTheirPages)
{
    SetLines({ L"a=1", L"b=2", L"PB", L"c=3", L"d=4", L"e=5", L"f=6", L"PB" });
    flow.printableHeight = 3 * lineHeight;
    flow.hScrollRange = 500;
    // The page-break line is the last line of its page; one at the very end closes the sequence
    // instead of naming a page of the next column.
    EXPECT_EQ(Table(), "1-4@0* 4-7@0* 7-0@0* ");
    flow.printableHeight = 10 * lineHeight;
    EXPECT_EQ(Table(), "1-4@0* 4-0@0* ");
}

TEST_F(PageTableTest, ALineTallerThanAPageEndsTheSequence)
{
    SetLines({ L"a=1", L"b=2", L"c=3", L"d=4", L"e=5" });
    flow.printableHeight = 2 * lineHeight + lineHeight / 2;
    Line(3).extentAbove.SetAt(1, static_cast<short>(4 * Line(3).GetHeight()));
    // Line 3 overflows the first page, which ends before it; the page it starts cannot hold it.
    EXPECT_EQ(Table(), "1-3@0* 3-0@0* ");
    PageRow last = LocatePage(lines, flow, 2);
    EXPECT_EQ(last.firstLine, 3);
    EXPECT_EQ(LastLineOfPage(last, flow.vScrollLines), 5);
    // Children below the text add lines the pages run over (two half-lines each).
    Line(3).extentAbove.SetAt(1, Line(1).extentAbove[1]);
    flow.vScrollLines = 7;
    EXPECT_EQ(Table(), "1-3@0* 3-5@0* 5-7@0* 7-0@0 ");
}

TEST_F(PageTableTest, ContentWiderThanThePaperGoesOnInPageColumns)
{
    SetLines({ L"a=1", L"b=2", L"c=3", L"d=4" });
    flow.printableHeight = 2 * lineHeight;
    flow.printableWidth = 100;
    flow.hScrollRange = 3 * flow.printableWidth;
    Line(3).width = 2 * flow.printableWidth + 40;
    ASSERT_LT(Line(1).width, flow.printableWidth);
    // Each column runs over all lines; only line 3 reaches into columns 1 and 2.
    EXPECT_EQ(Table(), "1-3@0* 3-1@0* 1-3@1 3-1@1* 1-3@2 3-0@2* ");

    // The last page of column 2 ended the sequence (0): it is still a page of column 2, and it
    // runs to the last line.
    const PageRow last = LocatePage(lines, flow, 6);
    EXPECT_EQ(last.column, 2);
    EXPECT_EQ(last.firstLine, 3);
    EXPECT_EQ(last.nextStart, 0);
    EXPECT_EQ(LastLineOfPage(last, flow.vScrollLines), 4);
    int counter = last.counter;
    FindPageEnd(lines, flow, counter, nullptr, nullptr);
    EXPECT_EQ(counter, 2 * flow.vScrollLines) << "the counter alone names column 1 for this page";
    // A page asked for beyond the sequence is its last page.
    EXPECT_EQ(LocatePage(lines, flow, 60).column, 2);
}

TEST_F(PageTableTest, AnEmptyTextIsOnePageWithoutText)
{
    SetLines({ L"" });
    flow.printableHeight = 3 * lineHeight;
    EXPECT_EQ(Table(), "1-0@0 ");
    // No printable height at all: every page would overflow at its first line.
    flow.printableHeight = 0;
    EXPECT_EQ(Table(), "1-0@0 ");
}

} // namespace
} // namespace rv
