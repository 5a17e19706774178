#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "editor/formuladraw.h"
#include "editor/formulalayout.h"
#include "fakemeasurer.h"
#include "parser/parser.h"

namespace rv {
namespace {

// Records what the drawer asks for.
class RecordingPainter : public LinePainter {
public:
    struct Text {
        std::wstring text;
        int x, y, colour, style;
    };
    struct Line {
        int x1, y1, x2, y2, width;
    };
    void DrawText(const FontRec& font, int colour, int x, int y, const wchar_t* text, unsigned length) override
    {
        texts.push_back({ std::wstring(text, length), x, y, colour, font.Style });
    }
    void DrawBar(int x1, int y1, int x2, int y2, int thickness) override
    {
        bars.push_back({ x1, y1, x2, y2, thickness });
    }
    void DrawStroke(StrokePoint from, StrokePoint via, StrokePoint to, int width, int) override
    {
        strokes.push_back({ from.x, from.y, to.x, to.y, width });
        vias.push_back(via);
    }
    void DrawBracketArc(wchar_t bracket, int x, int top, int width, int stroke, int height, int) override
    {
        arcs.push_back({ x, top, width, height, stroke });
        arcBrackets += bracket;
    }
    void FillBackground(int x, int y, int width, int height) override { fills.push_back({ x, y, width, height, 0 }); }
    bool FillsBackground() const override { return solid; }

    std::wstring AllText() const
    {
        std::wstring all;
        for (const Text& t : texts)
            all += t.text;
        return all;
    }

    bool solid = true;
    std::vector<Text> texts;
    std::vector<Line> bars;
    std::vector<Line> strokes;
    std::vector<StrokePoint> vias;
    std::vector<Line> fills;
    std::vector<Line> arcs;
    std::wstring arcBrackets;
};

class DrawTest : public testing::Test {
protected:
    DrawTest()
    {
        FontRec base;
        base.Face.Set(L"Times New Roman");
        base.Size = 10;
        calc.SetBaseFont(base); // half-line 7, line 14
        calc.SelectFormat(kAttrPlain, 0, true);
    }

    BruchType Lay(const wchar_t* text, int view = kViewTypeset | kViewMarkLabels)
    {
        BruchType line;
        line.text = FormatStrObj(KLPStr(text));
        LayoutLine(calc, line, parser, view, 8);
        return line;
    }

    test::FakeMeasurer fake;
    ScopedService<TextMeasurer> scope { &fake };
    TextCalcObj calc;
    ParserObj parser;
    RecordingPainter painter;
};

TEST_F(DrawTest, FractionDrawsBothPartsAndTheBar)
{
    const BruchType line = Lay(L"X\\Y");
    FormulaLineDrawer drawer(painter, calc, 0, true);
    EXPECT_EQ(drawer.DrawFormulaLine(line, 0), 5);
    ASSERT_EQ(painter.texts.size(), 2u);
    EXPECT_EQ(painter.texts[0].text, L"X");
    EXPECT_EQ(painter.texts[0].x, 10); // the left margin
    EXPECT_EQ(painter.texts[0].y, 0); // one half-line above the baseline row at 7
    EXPECT_EQ(painter.texts[1].text, L"Y");
    EXPECT_EQ(painter.texts[1].y, 14);
    ASSERT_EQ(painter.bars.size(), 1u);
    const RecordingPainter::Line bar = painter.bars[0];
    EXPECT_EQ(bar.width, 1); // line height / 12, at least 1
    EXPECT_EQ(bar.x1, 11);
    EXPECT_EQ(bar.x2, 14);
    EXPECT_EQ(bar.y1, 13);
    EXPECT_EQ(bar.y2, 13);
    EXPECT_TRUE(painter.strokes.empty());
}

TEST_F(DrawTest, ScrollingMovesEverythingLeft)
{
    const BruchType line = Lay(L"f(x) = X\\Y");
    FormulaLineDrawer drawer(painter, calc, 20, true);
    drawer.DrawFormulaLine(line, 100);
    ASSERT_GE(painter.texts.size(), 3u);
    EXPECT_EQ(painter.texts[0].text, L"f(x) = ");
    EXPECT_EQ(painter.texts[0].x, -10);
    EXPECT_EQ(painter.texts[0].y, 107); // the name part on the baseline row
    EXPECT_EQ(painter.texts[1].x, 35 - 20 + 10);
}

TEST_F(DrawTest, BracketsAroundRaisedContentAreDrawnAsCurves)
{
    const BruchType line = Lay(L"(X\\Y)^2");
    FormulaLineDrawer drawer(painter, calc, 0, true);
    drawer.DrawFormulaLine(line, 0);
    EXPECT_EQ(painter.AllText().find(L'('), std::wstring::npos);
    EXPECT_EQ(painter.AllText().find(L')'), std::wstring::npos);
    ASSERT_EQ(painter.strokes.size(), 6u); // three strokes per bracket
    ASSERT_EQ(painter.fills.size(), 2u);
    // '(' of the group reaching 1 half-line up and down: top 7 - 7 + 1, bottom 7 + 12 + 7 - 2.
    const RecordingPainter::Line upper = painter.strokes[0];
    EXPECT_EQ(upper.x1, 14); // the tip
    EXPECT_EQ(upper.y1, 1);
    EXPECT_EQ(upper.x2, 11); // the stem
    EXPECT_EQ(upper.y2, 9);
    const RecordingPainter::Line stem = painter.strokes[1];
    EXPECT_EQ(stem.x1, 11);
    EXPECT_EQ(stem.y2, 24 - 8);
    EXPECT_EQ(painter.strokes[2].y1, 24); // the lower tip
    EXPECT_EQ(painter.fills[0].y1, 0);
    EXPECT_EQ(painter.fills[0].x2, 5);
    EXPECT_EQ(painter.fills[0].y2, 7 + 19);
    // On paper nothing is filled.
    RecordingPainter paper;
    paper.solid = false;
    FormulaLineDrawer(paper, calc, 0, true).DrawFormulaLine(line, 0);
    EXPECT_TRUE(paper.fills.empty());
    EXPECT_EQ(paper.strokes.size(), 6u);
    // A printing editor draws arcs over the same box and fills nothing.
    RecordingPainter printer;
    calc.SetPrinting(true);
    FormulaLineDrawer(printer, calc, 0, true).DrawFormulaLine(line, 0);
    calc.SetPrinting(false);
    EXPECT_TRUE(printer.strokes.empty());
    EXPECT_TRUE(printer.fills.empty());
    EXPECT_EQ(printer.arcBrackets, L"()");
    ASSERT_EQ(printer.arcs.size(), 2u);
    EXPECT_EQ(printer.arcs[0].y1, 1); // top
    EXPECT_EQ(printer.arcs[0].y2, 23); // from 1 to 24
    EXPECT_EQ(printer.arcs[0].x2, 5); // the bracket box's width
    EXPECT_EQ(printer.arcs[1].x1, printer.arcs[0].x1 + 10); // ')' after the fraction
}

TEST_F(DrawTest, FlatBracketsStayText)
{
    const BruchType line = Lay(L"(X+1)*2");
    FormulaLineDrawer drawer(painter, calc, 0, true);
    drawer.DrawFormulaLine(line, 0);
    EXPECT_EQ(painter.AllText(), L"(X+1)\u00B72");
    EXPECT_TRUE(painter.strokes.empty());
}

TEST_F(DrawTest, LabelsInTheirFontAndColourWithSubscripts)
{
    const BruchType line = Lay(L"[a_1]+X");
    FormulaLineDrawer drawer(painter, calc, 0, true);
    drawer.DrawFormulaLine(line, 0);
    ASSERT_EQ(painter.texts.size(), 3u);
    EXPECT_EQ(painter.texts[0].text, L" a "); // '[' as a blank, then the blank before the subscript
    EXPECT_EQ(painter.texts[0].style, FontRec::kItalic);
    EXPECT_EQ(painter.texts[0].colour, kDefaultLabelColour);
    EXPECT_EQ(painter.texts[1].text, L"1 "); // the subscript, ']' as a blank
    EXPECT_EQ(painter.texts[1].y, 7); // one half-line down
    EXPECT_EQ(painter.texts[1].x, 10 + 17);
    EXPECT_EQ(painter.texts[2].text, L"+X");
    EXPECT_EQ(painter.texts[2].colour, kColourText);
}

TEST_F(DrawTest, PlainBracketsColouredByDepth)
{
    const BruchType line = Lay(L"((X))", kViewMarkLabels);
    FormulaLineDrawer drawer(painter, calc, 0, false);
    drawer.DrawPlainFormulaLine(line, 0, true);
    std::vector<int> colours;
    for (const auto& t : painter.texts)
        if (t.text == L"(" || t.text == L")")
            colours.push_back(t.colour);
    EXPECT_EQ(colours, (std::vector<int> { kColourBlack, 0x0000FF, 0x0000FF, kColourBlack }));
    EXPECT_EQ(BracketColour(0), kColourBlack);
    EXPECT_EQ(BracketColour(8), kColourBlack); // the table repeats after seven
    EXPECT_EQ(BracketColour(3), 0x009F00);
}

TEST_F(DrawTest, FailedLineShowsItsTailInTheErrorColour)
{
    const BruchType line = Lay(L"X*/Y");
    ASSERT_EQ(line.errorPos, 2);
    FormulaLineDrawer drawer(painter, calc, 0, false);
    drawer.DrawPlainFormulaLine(line, 0, true);
    ASSERT_EQ(painter.texts.size(), 2u);
    EXPECT_EQ(painter.texts[0].text, L"X*");
    EXPECT_EQ(painter.texts[0].colour, kColourText);
    EXPECT_EQ(painter.texts[1].text, L"/Y");
    EXPECT_EQ(painter.texts[1].colour, kColourError);
    EXPECT_EQ(painter.texts[1].x, 20);
    // Without the tail (the edit dialog) the whole line is in the text colour.
    RecordingPainter dialog;
    FormulaLineDrawer(dialog, calc, 0, false).DrawPlainFormulaLine(line, 0, false);
    EXPECT_EQ(dialog.texts.size(), 1u);
}

// What a walk passes to its hook; each run is drawn whole, as the editor's pieces would be.
class RecordingHook : public LineRunHook {
public:
    struct Passed {
        std::wstring text;
        int x, y;
        LineRunKind kind;
        bool error;
    };
    int Run(FormulaLineDrawer& walker, int x, int y, const wchar_t* text, unsigned length, LineRunKind kind,
        bool error) override
    {
        runs.push_back({ std::wstring(text, length), x, y, kind, error });
        return walker.DrawRun(x, y, text, length, kind, error ? kColourError : kColourText);
    }
    std::vector<Passed> runs;
};

TEST_F(DrawTest, OneWalkPassesEveryKindOfLineThroughItsHook)
{
    // A typeset fraction: the runs at their items' places, the bar drawn by the walk itself.
    RecordingHook hook;
    FormulaLineDrawer walker(painter, calc, 0, true);
    EXPECT_EQ(walker.WalkLine(Lay(L"X\\Y"), 0, true, true, hook), 5);
    ASSERT_EQ(hook.runs.size(), 2u);
    EXPECT_EQ(hook.runs[0].text, L"X");
    EXPECT_EQ(hook.runs[0].kind, LineRunKind::Typeset);
    EXPECT_EQ(hook.runs[1].text, L"Y");
    EXPECT_EQ(hook.runs[1].y, 14);
    EXPECT_EQ(painter.bars.size(), 1u);

    // Out of the typeset view the same line is one plain run; a failed one ends in an error run.
    hook.runs.clear();
    walker.WalkLine(Lay(L"X\\Y"), 0, false, true, hook);
    ASSERT_EQ(hook.runs.size(), 1u);
    EXPECT_EQ(hook.runs[0].text, L"X\\Y");
    EXPECT_EQ(hook.runs[0].kind, LineRunKind::Plain);
    hook.runs.clear();
    walker.WalkLine(Lay(L"X*/Y"), 0, true, true, hook);
    ASSERT_EQ(hook.runs.size(), 2u);
    EXPECT_EQ(hook.runs[0].text, L"X*");
    EXPECT_FALSE(hook.runs[0].error);
    EXPECT_EQ(hook.runs[1].text, L"/Y");
    EXPECT_TRUE(hook.runs[1].error);
    EXPECT_EQ(hook.runs[1].x, 10); // line coordinates: the margin is the painter's

    // A text line: its format codes are applied, not passed; the plain format is back afterwards.
    hook.runs.clear();
    painter.texts.clear();
    const BruchType text = Lay(L" a\x0C"
                               L"1bc");
    ASSERT_TRUE(text.isTextLine);
    walker.WalkLine(text, 0, true, true, hook);
    ASSERT_EQ(hook.runs.size(), 2u);
    EXPECT_EQ(hook.runs[0].text, L" a");
    EXPECT_EQ(hook.runs[1].text, L"bc");
    EXPECT_EQ(hook.runs[1].kind, LineRunKind::Text);
    ASSERT_EQ(painter.texts.size(), 2u);
    EXPECT_EQ(painter.texts[1].style, FontRec::kBold);
    EXPECT_EQ(calc.GetFormulaFont().Style, 0);

    // An empty line passes one empty run (where the editor shows its caret).
    hook.runs.clear();
    walker.WalkLine(Lay(L""), 0, true, true, hook);
    ASSERT_EQ(hook.runs.size(), 1u);
    EXPECT_TRUE(hook.runs[0].text.empty());

    // A walk without a painter (the editor's caret and mouse) reaches the same places.
    const BruchType brackets = Lay(L"(X\\Y)^2");
    const int drawn = walker.WalkLine(brackets, 0, true, true, hook);
    RecordingHook quiet;
    EXPECT_EQ(FormulaLineDrawer(calc, 0, true).WalkLine(brackets, 0, true, true, quiet), drawn);
}

TEST_F(DrawTest, DrawnTextIsTheTermInOrder)
{
    for (const wchar_t* text : { L"X^2^3", L"X\\Y\\T", L"2X^3+SIN(X)^2", L"f(x) = X^2\\Y", L"X+1 \"abc" }) {
        SCOPED_TRACE(std::wstring(text).size());
        RecordingPainter p;
        const BruchType line = Lay(text, kViewTypeset);
        FormulaLineDrawer(p, calc, 0, false).DrawFormulaLine(line, 0);
        std::wstring expected;
        for (const wchar_t* c = text; *c != 0; ++c)
            if (*c != L'^' && *c != L'\\' && *c != L' ')
                expected += *c;
        std::wstring drawn;
        for (wchar_t c : p.AllText())
            if (c != L' ')
                drawn += c;
        EXPECT_EQ(drawn, expected);
    }
}

} // namespace
} // namespace rv
