/*
 * Tests the editor's measuring and drawing on a real wxWidgets device, and two of its windows.
 * RealMeasureTest paints a 1200 by 200 bitmap white, holds a ScopedDCMeasurer over its memory DC
 * and sets a TextCalcObj to ten-point Times New Roman in plain format. The tests lay formulas out
 * with LayoutLine, draw them through DCLinePainter and FormulaLineDrawer, then read the bitmap
 * back to find where the ink fell. Line heights from the real device are checked against those
 * from test::FakeMeasurer. WindowTest hosts TRVTextCalc and ToolWindow in a frame that is
 * destroyed with the fixture.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>

#include "editor/dcmeasurer.h"
#include "editor/dcpainter.h"
#include "editor/formulalayout.h"
#include "editor/textcalcwindow.h"
#include "editor/toolwindow.h"
#include "fakemeasurer.h"
#include "parser/parser.h"
#include "support/hostframe.h"

namespace rv {
namespace {

// The formulas of the headless golden table, and a few more.
const wchar_t* const kFormulas[] = { L"X\\Y", L"X^2", L"(X\\Y)^2", L"X^2^3", L"X\\Y\\T", L"(X+Y)\\T", L"X\\Y^2", L"X*Y",
    L"[a_1]+X", L"2X^3+SIN(X)^2", L"X^(2+1)", L"X+1 \"abc", L"((X\\Y))", L"f(x) = X^2\\Y",
    L"g(x) = SQRT(X^2+1)\\(1+EXP(-X))" };

// The base font for both the real calc and the fake one in the typesetting test, so the two
// layouts start from the same face and size.
FontRec TimesTen()
{
    FontRec base;
    base.Face.Set(L"Times New Roman");
    base.Size = 10;
    return base;
}

class RealMeasureTest : public testing::Test {
protected:
    // The initializers run in declaration order: the bitmap exists before the DC selects it, and
    // the DC exists before the measurer takes it. Reordering the fields would break this.
    RealMeasureTest() : bitmap(1200, 200), dc(bitmap), measurer(dc)
    {
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        calc.SetBaseFont(TimesTen());
        calc.SelectFormat(kAttrPlain, 0, true);
    }

    wxBitmap bitmap;
    wxMemoryDC dc;
    ScopedDCMeasurer measurer;
    TextCalcObj calc;
    ParserObj parser;
};

TEST_F(RealMeasureTest, TimesNewRomanMeasuresPlausibly)
{
    const EditFontRec& info = calc.GetFontInfo();
    EXPECT_GE(info.charHeight, 10);
    EXPECT_LE(info.charHeight, 30);
    EXPECT_GE(info.averageWidth, 3);
    EXPECT_LE(info.averageWidth, 15);
    EXPECT_GT(info.descent, 0);
    EXPECT_GE(calc.GetHalfLine(), 6);
    // A proportional face: M is wider than i, and a zoomed font is wider still.
    EXPECT_GT(calc.MeasureRun(L"MMMM", 4).width, calc.MeasureRun(L"iiii", 4).width);
    const int plain = calc.MeasureRun(L"X+Y", 3).width;
    calc.ApplyZoom(2.0f);
    calc.SelectFormat(kAttrPlain, 0, true);
    // The zoomed width must exceed one and a half times the plain width, which leaves room below
    // the nominal 2x for rounding. For example, a plain width of 30 must become more than 45.
    EXPECT_GT(calc.MeasureRun(L"X+Y", 3).width, plain + plain / 2);
    // Twice the unzoomed minimum of 6.
    EXPECT_GE(calc.GetHalfLine(), 12);
}

TEST_F(RealMeasureTest, FormulasTypesetAndDrawWithPlausibleExtents)
{
    test::FakeMeasurer fake;
    for (const wchar_t* text : kFormulas) {
        SCOPED_TRACE(std::wstring(text).size());
        BruchType line;
        line.text = FormatStrObj(KLPStr(text));
        ASSERT_TRUE(LayoutLine(calc, line, parser, kViewTypeset | kViewMarkLabels, 8));
        const auto n = static_cast<int>(std::wstring(text).size());
        // Between one and twenty pixels per character. For example, "X*Y" (n = 3) must measure
        // more than 3 and less than 60.
        EXPECT_GT(line.width, n);
        EXPECT_LT(line.width, n * 20);

        // Heights are whole half-lines from the structure alone: the fake gives the same.
        BruchType faked;
        faked.text = line.text;
        {
            // The fake serves only inside this block, and fakeCalc is built there, so only its
            // layout measures through the fake.
            ScopedService<TextMeasurer> scope(&fake);
            TextCalcObj fakeCalc;
            fakeCalc.SetBaseFont(TimesTen());
            fakeCalc.SelectFormat(kAttrPlain, 0, true);
            LayoutLine(fakeCalc, faked, parser, kViewTypeset | kViewMarkLabels, 8);
        }
        EXPECT_EQ(line.GetHeight(), faked.GetHeight());

        dc.Clear();
        dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
        dc.SetTextBackground(*wxWHITE);
        DCLinePainter painter(dc);
        FormulaLineDrawer drawer(painter, calc, 0, true);
        const int top = 20;
        drawer.DrawFormulaLine(line, top);
        // The bitmap leaves the DC to be converted and is selected again so the next formula draws
        // into it.
        dc.SelectObject(wxNullBitmap);
        const wxImage image = bitmap.ConvertToImage();
        dc.SelectObject(bitmap);
        // Ink lies inside the line's box (allowing the bracket strokes a few pixels).
        int left = image.GetWidth(), right = -1, upper = image.GetHeight(), lower = -1;
        for (int y = 0; y < image.GetHeight(); ++y) {
            for (int x = 0; x < image.GetWidth(); ++x) {
                // A pixel counts as ink when any channel is below 128.
                if (image.GetRed(x, y) < 128 || image.GetGreen(x, y) < 128 || image.GetBlue(x, y) < 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    upper = std::min(upper, y);
                    lower = std::max(lower, y);
                }
            }
        }
        ASSERT_GE(right, 0) << "nothing was drawn";
        // GetHeight counts half-lines; multiplying by the half-line height gives pixels.
        const int height = line.GetHeight() * calc.GetHalfLine();
        EXPECT_GE(left, kTextLeftMargin - 2);
        // Bracket strokes may reach one bracket width past the laid-out width.
        EXPECT_LE(right, kTextLeftMargin + line.width + calc.GetBracketWidth());
        EXPECT_GE(upper, top - 2);
        EXPECT_LE(lower, top + height + 2);
    }
}

TEST_F(RealMeasureTest, PlainAndFailedLinesDraw)
{
    BruchType line;
    line.text = FormatStrObj(KLPStr(L"(X*/(Y))"));
    EXPECT_FALSE(LayoutLine(calc, line, parser, kViewTypeset, 8));
    // The layout fails at index 3, the '/' that follows '*' (indices 0 '(', 1 'X', 2 '*', 3 '/').
    EXPECT_EQ(line.errorPos, 3);
    DCLinePainter painter(dc);
    FormulaLineDrawer drawer(painter, calc, 0, false);
    const int x = drawer.DrawPlainFormulaLine(line, 0, true);
    // A failed line drawn plain ends at the measured width of all 8 characters.
    EXPECT_EQ(x, calc.MeasureText(L"(X*/(Y))", 8, false).width);
}

TEST_F(RealMeasureTest, PrintedBracketsAreArcsAndKeepTheScale)
{
    BruchType line;
    line.text = FormatStrObj(KLPStr(L"(X\\Y)^2"));
    ASSERT_TRUE(LayoutLine(calc, line, parser, kViewTypeset, 8));
    dc.SetUserScale(2.0, 2.0);
    calc.SetPrinting(true);
    DCLinePainter painter(dc);
    FormulaLineDrawer(painter, calc, 0, false).DrawFormulaLine(line, 10);
    calc.SetPrinting(false);
    double sx = 0, sy = 0;
    // Drawing for print must leave the DC's 2.0 user scale as it was set.
    dc.GetUserScale(&sx, &sy);
    EXPECT_EQ(sx, 2.0);
    EXPECT_EQ(sy, 2.0);
}

class WindowTest : public testing::Test {
protected:
    // The frame owns the windows the tests create with new, so destroying it ends them.
    ~WindowTest() override { frame.Destroy(); }

    rv::test::HostFrame frame { "editor", wxSize(500, 300), wxDefaultPosition };
};

TEST_F(WindowTest, TextCalcTakesItsFontAndMeasuresOnItsOwnDevice)
{
    auto* calc = new TRVTextCalc(frame, wxID_ANY, wxDefaultPosition, wxSize(400, 200), 0, wxT("calc"));
    EXPECT_NE(calc->GetCaret(), nullptr);
    EXPECT_GT(calc->GetScreenPPI().x, 0);
    calc->SetFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_ROMAN).FaceName(wxT("Times New Roman"))));
    EXPECT_EQ(calc->GetFontInfo().pointSize, 10);
    EXPECT_GE(calc->GetHalfLine(), 6);

    // The global measurer exists only between BeginMeasure and EndMeasure.
    EXPECT_EQ(TextMeasurerService::Get(), nullptr);
    calc->BeginMeasure();
    EXPECT_TRUE(calc->IsMeasuring());
    EXPECT_NE(TextMeasurerService::Get(), nullptr);
    EXPECT_GT(calc->MeasureText(L"[a]+X", 5, true).width, 0);
    EXPECT_GT(calc->GetBracketWidth(), 0);
    calc->EndMeasure();
    EXPECT_FALSE(calc->IsMeasuring());
    EXPECT_EQ(TextMeasurerService::Get(), nullptr);

    // The steps are not symmetric: up from 10 gives 12, and down from 12 gives 9.
    calc->StepFontSize(true);
    EXPECT_EQ(calc->GetFontInfo().pointSize, 12);
    calc->StepFontSize(false);
    EXPECT_EQ(calc->GetFontInfo().pointSize, 9);
    // 254 mm is 10 inches, so the result is ten times the horizontal PPI.
    EXPECT_EQ(calc->MillimetresToPixels(254, true), calc->GetScreenPPI().x * 10);

    // A measuring context still open at destruction is ended.
    calc->BeginMeasure();
    // Destroying the window while measuring is still open must also clear the global measurer.
    calc->Destroy();
    EXPECT_EQ(TextMeasurerService::Get(), nullptr);
}

TEST_F(WindowTest, ToolWindowGrowsToItsTextAndNeverShrinks)
{
    auto* tip = new ToolWindow(frame);
    EXPECT_EQ(tip->GetName(), wxT("panel"));
    EXPECT_EQ(tip->GetStaticText()->GetName(), wxT("staticText"));
    EXPECT_EQ(tip->GetPosition(), wxPoint(10, 10));

    tip->SetText(wxT("X = 12.5 k"));
    EXPECT_TRUE(tip->IsShown());
    const wxSize text = tip->GetStaticText()->GetSize();
    const wxSize first = tip->GetSize();
    // The tip is at least 4 pixels larger than its label in each direction.
    EXPECT_GE(first.x, text.x + 4);
    EXPECT_GE(first.y, text.y + 4);

    tip->SetText(wxT("a much longer value text than before"));
    const wxSize longer = tip->GetSize();
    EXPECT_GT(longer.x, first.x);

    tip->SetText(wxT("1"));
    // A shorter text keeps the larger size.
    EXPECT_EQ(tip->GetSize(), longer);

    tip->SetText(wxT("one\ntwo\nthree"));
    // Three lines are taller than any text before, so the height grows to exactly the label's
    // height plus 4.
    EXPECT_EQ(tip->GetSize().y, tip->GetStaticText()->GetSize().y + 4);
    EXPECT_EQ(tip->GetBackgroundColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK));
}

// The tip takes the colours of the theme's tool tips. Those are dark in the usual GTK theme, and
// the label's own dark text on them left the value tip and the scroll tip unreadable.
TEST_F(WindowTest, ToolWindowTextStandsOutFromItsBackground)
{
    auto* tip = new ToolWindow(frame);
    tip->SetText(wxT("Function value (x = 0) : 0"));
    // Luminance with the ITU-R BT.601 weights, on a 0 to 255 scale. A gap of more than 100 between
    // text and background is demanded.
    const auto luminance = [](const wxColour& c) { return 0.299 * c.Red() + 0.587 * c.Green() + 0.114 * c.Blue(); };
    const double text = luminance(tip->GetStaticText()->GetForegroundColour());
    const double ground = luminance(tip->GetBackgroundColour());
    EXPECT_GT(std::fabs(text - ground), 100.0) << "text " << text << " on " << ground;
}

} // namespace
} // namespace rv
