#include <algorithm>
#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "diagram/diagobj.h"
#include "diagram_fakes.h"

namespace rv {
namespace {

// At scale 0.5 the font scale is 6.5: the axis and axis-title fonts (size 2) become 13 on the
// device (characters 6 wide, 15 high), the title font (size 4) 26 (13 wide, 31 high). The tick
// length is 50, the line width 15.
class DiagramLayout : public testing::Test {
protected:
    void SetUp() override
    {
        settings.ResetAxes();
        X(0).Min = 0;
        X(0).Max = 10;
        Y(0).Min = 0;
        Y(0).Max = 10;
        axisFont.Size = 2;
        titleFont.Size = 4;
        titleFont.Colour = 0x0000FF;
        diagram.SetScale(0.5);
    }

    AxisRec& X(unsigned i) { return settings.XAxes.Slot(i); }
    AxisRec& Y(unsigned i) { return settings.YAxes.Slot(i); }

    DiagRect LayOut(std::int32_t mode = 0, std::int32_t digits = 3, int width = 1000)
    {
        DiagRect area { 0, width, 0, 700 };
        diagram.SetNumDigits(digits);
        diagram.SetupDiagram(area, &settings.XAxes, &settings.YAxes, axisFont, titleFont, axisFont, 0xF0F0F0,
            ZahlFormatObj::GetDefaultFormat(), mode, digits);
        return area;
    }

    // The scale of X slot 0 (always the last one).
    ScaleLayout XScale() { return diagram.LayoutScales().back(); }
    ScaleLayout YScale(unsigned slot)
    {
        for (ScaleLayout& s : diagram.LayoutScales())
            if (s.isY && s.slot == slot)
                return s;
        ADD_FAILURE() << "no scale for Y slot " << slot;
        return ScaleLayout();
    }

    static std::vector<double> Values(const ScaleLayout& s, bool major)
    {
        std::vector<double> v;
        for (const ScaleTick& t : s.ticks)
            if (t.major == major)
                v.push_back(t.value);
        return v;
    }
    static std::vector<double> NumberValues(const ScaleLayout& s)
    {
        std::vector<double> v;
        for (const AxisNumber& n : s.numbers)
            v.push_back(n.value);
        return v;
    }
    static std::vector<std::wstring> Texts(const ScaleLayout& s)
    {
        std::vector<std::wstring> v;
        for (const AxisNumber& n : s.numbers)
            v.push_back(n.text.GetText().GetData());
        return v;
    }

    test::ScopedFakeMeasurer fake;
    DiagramSettings settings;
    FontRec axisFont;
    FontRec titleFont;
    DiagObj diagram;
};

void ExpectNear(const std::vector<double>& expected, const std::vector<double>& actual)
{
    ASSERT_EQ(expected.size(), actual.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(expected[i], actual[i], 1e-9 * std::max(1.0, std::fabs(expected[i]))) << "at " << i;
}

TEST_F(DiagramLayout, MarginsMakeRoomForNumbersAndTitles)
{
    // Y numbers " 0.00 " .. " 10.0 ": 36 wide plus the tick, 86; X numbers "0.00": 24 wide,
    // 15 * 3 / 2 + 50 = 72 high.
    DiagRect plot = LayOut();
    EXPECT_EQ(86, Y(0).LabelWidth);
    EXPECT_EQ(15, Y(0).LabelHeight);
    EXPECT_EQ(24, X(0).LabelWidth);
    EXPECT_EQ(72, X(0).LabelHeight);
    EXPECT_EQ(103, plot.left); // 1.2 x 86
    EXPECT_EQ(981, plot.right); // 0.6 x 24 + 5 for the last X number
    EXPECT_EQ(0, plot.top); // no title
    EXPECT_EQ(614, plot.bottom); // 1.2 x 72
    EXPECT_EQ(103, diagram.left);
    EXPECT_EQ(614, diagram.bottom);
    EXPECT_EQ(103, diagram.YAxisWidths[0]);

    // A title takes 1.5 of its height above, an X title 1.2 of its height below, a Y title 1.2
    // of its height beside the numbers.
    diagram.SetTitleText(L"Title");
    X(0).Unit.Set(L"s");
    Y(0).Unit.Set(L"V");
    plot = LayOut();
    EXPECT_EQ(46, plot.top); // 1.5 x 31
    EXPECT_EQ(614 - 18, plot.bottom);
    EXPECT_EQ(103 + 18, plot.left);
    EXPECT_EQ(DiagPoint(diagram.GetTitlePosition()).x, 121 + (981 - 121) / 2);
    EXPECT_EQ(46 - 31 / 4, diagram.GetTitlePosition().y);
    EXPECT_EQ(596 + 72 + 15 * 11 / 10, diagram.GetXTitlePosition().y);

    // An empty title draws nothing but still takes the height of the last one laid out.
    diagram.SetTitleText(L"");
    EXPECT_EQ(46, LayOut().top);
}

TEST_F(DiagramLayout, LinearTicksAndNumbersOnTheirPixels)
{
    LayOut();
    const ScaleLayout y = YScale(0);
    ExpectNear({ 0, 2, 4, 6, 8, 10 }, Values(y, true));
    ExpectNear({ 1, 3, 5, 7, 9 }, Values(y, false));
    EXPECT_EQ(
        (std::vector<std::wstring> { L" 0.00 ", L" 2.00 ", L" 4.00 ", L" 6.00 ", L" 8.00 ", L" 10.0 " }), Texts(y));
    // 614 pixels for 10 units; the zero line has the zero pen, the others the thin pen.
    ASSERT_EQ(11u, y.ticks.size());
    EXPECT_EQ(ScaleTick::kZero, y.ticks[0].pen);
    EXPECT_EQ(614, y.ticks[0].pixel);
    EXPECT_EQ(ScaleTick::kDotted, y.ticks[1].pen);
    EXPECT_EQ(307, y.ticks[5].pixel);
    EXPECT_EQ(ScaleTick::kThin, y.ticks[4].pen);
    // A major line of the innermost left axis runs from the tick across the plot, a minor one
    // across the plot only.
    EXPECT_EQ(53, y.ticks[4].x1);
    EXPECT_EQ(981, y.ticks[4].x2);
    EXPECT_EQ(103, y.ticks[5].x1);
    EXPECT_FALSE(y.axisLine);
    // Numbers: right-aligned left of the tick, centred on it.
    EXPECT_EQ(53, y.numbers[2].anchor.x);
    EXPECT_EQ(y.ticks[4].pixel + 7, y.numbers[2].anchor.y);

    const ScaleLayout x = XScale();
    EXPECT_EQ((std::vector<std::wstring> { L"0.00", L"2.00", L"4.00", L"6.00", L"8.00", L"10.0" }), Texts(x));
    ASSERT_EQ(11u, x.ticks.size());
    EXPECT_EQ(103 + 439, x.ticks[5].pixel);
    const ScaleTick& major = x.ticks[4];
    EXPECT_EQ(major.pixel, major.x1);
    EXPECT_EQ(614 + 50, major.y1);
    EXPECT_EQ(0, major.y2);
    EXPECT_EQ(614 + 50 + 72 / 4, x.numbers[0].anchor.y);
}

struct RangeCase {
    double min, max;
    int digits;
    std::vector<double> labelled;
    std::vector<std::wstring> texts; // empty: not checked
};

TEST_F(DiagramLayout, LinearStepsForATableOfRanges)
{
    const RangeCase cases[] = {
        { 0, 1, 3, { 0, 0.2, 0.4, 0.6, 0.8, 1.0 }, { L"0.00", L"200m", L"400m", L"600m", L"800m", L"1.00" } },
        // Numbers with many digits make the steps larger.
        { 100, 110, 3, { 100, 102, 104, 106, 108, 110 }, { L"100", L"102", L"104", L"106", L"108", L"110" } },
        // A range that would not pass the range test is still drawn: 2 x 10 / 8 gives steps of 0.5,
        // which three digits write alike ("224", "225", "225", ...), so the step grows to 1.
        { 224, 226, 3, { 224, 225, 226 }, { L"224", L"225", L"226" } },
        { -5, 5, 3, { -4, -2, 0, 2, 4 }, { L"-4.00", L"-2.00", L"0.00", L"2.00", L"4.00" } },
        { -30, -10, 3, { -30, -28, -26, -24, -22, -20, -18, -16, -14, -12, -10 }, {} },
        { 1e-9, 2e-9, 3, { 1e-9, 1.2e-9, 1.4e-9, 1.6e-9, 1.8e-9, 2e-9 },
            { L"1.00n", L"1.20n", L"1.40n", L"1.60n", L"1.80n", L"2.00n" } },
        { 0, 1e30, 3, { 0, 2e29, 4e29, 6e29, 8e29, 1e30 },
            { L"0.00", L"2.000E+29", L"4.000E+29", L"6.000E+29", L"8.000E+29", L"1.000E+30" } },
        { 0, 10, 1, { 0, 2, 4, 6, 8, 10 }, { L"0", L"2", L"4", L"6", L"8", L"10" } },
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " digits " << c.digits);
        X(0).Min = c.min;
        X(0).Max = c.max;
        LayOut(0, c.digits);
        const ScaleLayout x = XScale();
        ExpectNear(c.labelled, NumberValues(x));
        if (!c.texts.empty()) {
            EXPECT_EQ(c.texts, Texts(x));
        }
        // Every tick lies inside the range, on its pixel.
        for (const ScaleTick& t : x.ticks) {
            EXPECT_GE(t.value, c.min - 1e-9 * std::fabs(c.min));
            EXPECT_LE(t.value, c.max + 1e-9 * std::fabs(c.max));
            EXPECT_GE(t.pixel, diagram.left);
            EXPECT_LE(t.pixel, diagram.right);
        }
    }
}

// A narrow range far from 0 needs more digits than the axis writes: the step grows until
// neighbouring numbers read differently, on either axis, in the measuring and the drawing pass.
TEST_F(DiagramLayout, NeighbouringNumbersDifferAsWritten)
{
    const struct {
        double min, max;
        int digits;
        std::vector<std::wstring> texts; // of the Y axis
    } cases[] = {
        { 1.265, 1.285, 3, { L" 1.27 ", L" 1.28 " } }, // a Fourier diagram's amplitudes
        { 1000, 1008, 3, { L" 1.00K " } }, { 0.999, 1.0025, 4, { L" 999.0m ", L" 1.000 ", L" 1.001 ", L" 1.002 " } },
        { 0, 10, 3, { L" 0.00 ", L" 2.00 ", L" 4.00 ", L" 6.00 ", L" 8.00 ", L" 10.0 " } }, // as before
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " digits " << c.digits);
        X(0).Min = Y(0).Min = c.min;
        X(0).Max = Y(0).Max = c.max;
        LayOut(0, c.digits);
        for (const ScaleLayout& scale : { YScale(0), XScale() }) {
            const std::vector<std::wstring> texts = Texts(scale);
            ASSERT_FALSE(texts.empty());
            for (std::size_t i = 1; i < texts.size(); ++i)
                EXPECT_NE(texts[i - 1], texts[i]);
        }
        EXPECT_EQ(c.texts, Texts(YScale(0)));
    }
}

// The window lays out with the digits of the settings, never set on the diagram beforehand: the
// margin is made for the numbers that are drawn, so that none runs past the area's left edge.
TEST_F(DiagramLayout, NumbersStayInsideTheAreaAfterAChangeOfDigits)
{
    Y(0).Min = -0.5;
    Y(0).Max = 0.5;
    LayOut(0, 3);
    for (const int digits : { 5, 2, 7 }) {
        SCOPED_TRACE(digits);
        DiagRect area { 0, 1000, 0, 700 };
        diagram.SetupDiagram(area, &settings.XAxes, &settings.YAxes, axisFont, titleFont, axisFont, 0xF0F0F0,
            ZahlFormatObj::GetDefaultFormat(), 0, digits);
        const ScaleLayout y = YScale(0);
        ASSERT_FALSE(y.numbers.empty());
        int widest = 0;
        for (const AxisNumber& n : y.numbers) {
            EXPECT_GE(n.text.GetOriginAt(n.anchor).x, 0) << std::wstring(n.text.GetText().GetData());
            widest = std::max(widest, n.text.GetSize().width);
        }
        EXPECT_GE(Y(0).LabelWidth, widest);
    }
}

TEST_F(DiagramLayout, NegativeRangesLabelTheZeroWithTheZeroPen)
{
    // Narrow plot: only every few ticks carries a number, counted so that 0 is one of them.
    X(0).Min = -13;
    X(0).Max = 7;
    DiagRect area { 0, 250, 0, 700 };
    diagram.SetupDiagram(area, &settings.XAxes, &settings.YAxes, axisFont, titleFont, axisFont, 0,
        ZahlFormatObj::GetDefaultFormat(), 0, 3);
    const ScaleLayout x = XScale();
    const std::vector<double> labelled = NumberValues(x);
    ASSERT_LT(labelled.size(), 10u);
    EXPECT_NE(labelled.end(), std::find(labelled.begin(), labelled.end(), 0.0));
    int zeroPens = 0;
    for (const ScaleTick& t : x.ticks)
        if (t.pen == ScaleTick::kZero) {
            ++zeroPens;
            EXPECT_EQ(0.0, t.value);
        }
    EXPECT_EQ(1, zeroPens);
}

struct LogCase {
    double min, max;
    std::int32_t mode;
    std::vector<double> gridStart; // the first grid lines
    std::vector<double> labelled;
};

TEST_F(DiagramLayout, LogarithmicGridLinesAndNumbers)
{
    const LogCase cases[] = {
        // Over more than five decades only the odd mantissas have grid lines ...
        { 1, 1e6, 0, { 1, 3, 5, 7, 9, 10, 30, 50 }, { 1, 10, 100, 1e3, 1e4, 1e5, 1e6 } },
        // ... unless the mode asks for all of them.
        { 1, 1e6, DiagramSettings::kModeXMantissaGrid, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20 },
            { 1, 10, 100, 1e3, 1e4, 1e5, 1e6 } },
        { 1, 1000, 0, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20 }, { 1, 10, 100, 1000 } },
        { 1, 200, 0, { 1, 2, 3 }, { 1, 3, 10, 30, 100 } },
        { 1, 5, 0, { 1, 2, 3, 4, 5 }, { 1, 2, 3, 4, 5 } },
        { 0.002, 0.5, 0, { 0.002, 0.003, 0.004 }, { 0.003, 0.01, 0.03, 0.1, 0.3 } },
    };
    for (const LogCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " mode " << c.mode);
        X(0).SetLog(true);
        X(0).Min = c.min;
        X(0).Max = c.max;
        LayOut(c.mode);
        const ScaleLayout x = XScale();
        std::vector<double> grid;
        for (const ScaleTick& t : x.ticks)
            grid.push_back(t.value);
        ASSERT_GE(grid.size(), c.gridStart.size());
        grid.resize(c.gridStart.size());
        ExpectNear(c.gridStart, grid);
        ExpectNear(c.labelled, NumberValues(x));
        for (const ScaleTick& t : x.ticks)
            EXPECT_EQ(t.major, std::fabs(std::log10(t.value) - std::round(std::log10(t.value))) < 1e-9);
    }
}

TEST_F(DiagramLayout, LogarithmicPixelsFollowTheScale)
{
    Y(0).SetLog(true);
    Y(0).Min = 1;
    Y(0).Max = 1000;
    LayOut();
    const ScaleLayout y = YScale(0);
    for (const ScaleTick& t : y.ticks) {
        const double expected = diagram.bottom - (diagram.bottom - diagram.top) * std::log10(t.value) / 3.0;
        EXPECT_NEAR(expected, t.pixel, 1.0) << t.value;
    }
    EXPECT_EQ(diagram.top, y.ticks.back().pixel);
}

TEST_F(DiagramLayout, EndValuesLabelTheEndsAndKeepTicksClear)
{
    X(0).Min = 0.5;
    X(0).Max = 9.7;
    LayOut(DiagramSettings::kModeEndValues);
    const ScaleLayout x = XScale();
    ASSERT_GE(x.numbers.size(), 2u);
    EXPECT_EQ(0.5, x.numbers[0].value);
    EXPECT_EQ(diagram.left, x.numbers[0].pixel);
    EXPECT_EQ(L"500m", std::wstring(x.numbers[0].text.GetText().GetData()));
    EXPECT_EQ(9.7, x.numbers[1].value);
    EXPECT_EQ(diagram.right, x.numbers[1].pixel);
    for (std::size_t i = 2; i < x.numbers.size(); ++i) {
        EXPECT_GE(x.numbers[i].pixel - 1.1 * X(0).LabelWidth, diagram.left);
        EXPECT_GE(diagram.right, x.numbers[i].pixel + 1.1 * X(0).LabelWidth);
    }
}

// The range-end numbers carry the resolution's digits as the ticks beside them do, whatever the
// range (with 5 they kept three, "1.00" and "10.0"; with 3 an end of a zoomed range kept six,
// "1.23456" beside "7.00"), in the engineering step of their digits; and no two numbers of an axis
// come closer than a blank (they stood a tenth of a number apart, and five-digit numbers touched).
TEST_F(DiagramLayout, EndsAndTicksWriteTheResolutionAndKeepApart)
{
    const struct {
        double lo, hi;
        int digits;
        const wchar_t* low;
        const wchar_t* high;
    } ranges[] = {
        { 1, 10, 5, L"1.0000", L"10.000" },
        { 0.5, 9.7, 5, L"500.00m", L"9.7000" },
        { 1.23456, 7, 3, L"1.23", L"7.00" },
        { -5.70733, 8.18306, 3, L"-5.70", L"8.18" },
        { 4.22179, 5.5, 4, L"4.221", L"5.500" },
        { 0.9999999, 2.5, 3, L"999m", L"2.50" },
        { 0.0009999998333333417, 0.5, 3, L"999\u00B5", L"500m" },
        { 0.5, 9.7, 3, L"500m", L"9.70" },
        { -2, 1234.5, 4, L"-2.000", L"1.234K" },
    };
    for (const auto& r : ranges) {
        for (const bool log : { false, true }) {
            if (log && r.lo <= 0)
                continue;
            for (const int width : { 1000, 700, 520, 400, 330, 260 }) {
                SCOPED_TRACE(testing::Message() << r.lo << ".." << r.hi << (log ? " log" : "") << ", " << r.digits
                                                << " digits, " << width << " wide");
                X(0).Min = r.lo;
                X(0).Max = r.hi;
                X(0).SetLog(log);
                LayOut(DiagramSettings::kModeEndValues, r.digits, width);
                const ScaleLayout x = XScale();
                ASSERT_GE(x.numbers.size(), 2u);
                EXPECT_EQ(std::wstring(r.low), x.numbers[0].text.GetText().GetData());
                EXPECT_EQ(std::wstring(r.high), x.numbers[1].text.GetText().GetData());
                const int blank = 6; // the fake measurer's character width
                std::vector<std::pair<int, int>> boxes; // from, to
                for (const AxisNumber& n : x.numbers) {
                    const DiagPoint origin = n.text.GetOriginAt(n.anchor);
                    boxes.emplace_back(origin.x, origin.x + n.text.GetSize().width);
                }
                std::sort(boxes.begin(), boxes.end());
                for (std::size_t i = 1; i < boxes.size(); ++i)
                    EXPECT_GE(boxes[i].first - boxes[i - 1].second, blank)
                        << "numbers at " << boxes[i - 1].first << " and " << boxes[i].first;
            }
        }
    }
}

TEST_F(DiagramLayout, VerticalXNumbersTakeTheirLengthBelowThePlot)
{
    X(0).Min = 0;
    X(0).Max = 10000;
    LayOut(DiagramSettings::kModeXNumbersVertical);
    // "10.0K" is the longest: 5 x 6 + tick 50 + two blanks of 6.
    EXPECT_EQ(30 + 50 + 12, X(0).LabelHeight);
    EXPECT_EQ(15, X(0).LabelWidth);
    const ScaleLayout x = XScale();
    ASSERT_FALSE(x.numbers.empty());
    EXPECT_TRUE(x.numbers[0].text.IsVertical());
    EXPECT_EQ(diagram.bottom + 50 + 15 / 4, x.numbers[0].anchor.y);
}

TEST_F(DiagramLayout, SeveralYAxesStackOutwards)
{
    // Slots 0 and 2 on the left, slot 1 on the right.
    Y(1).SetVisible(true).SetRightSide(true);
    Y(1).Min = 0;
    Y(1).Max = 100;
    Y(2).SetVisible(true);
    Y(2).Min = 1;
    Y(2).Max = 5;
    Y(0).Unit.Set(L"V");
    LayOut();
    const int w0 = diagram.YAxisWidths[0];
    const int w1 = diagram.YAxisWidths[1];
    const int w2 = diagram.YAxisWidths[2];
    EXPECT_GT(w0, 0);
    EXPECT_EQ(w0 + w2, diagram.left);
    EXPECT_EQ(1000 - w1, diagram.right);
    EXPECT_EQ(L"[0] V", std::wstring(diagram.YTitles.TextAt(0).GetText().GetData()));
    EXPECT_EQ(L"[1] ", std::wstring(diagram.YTitles.TextAt(1).GetText().GetData()));
    EXPECT_EQ(L"[2] ", std::wstring(diagram.YTitles.TextAt(2).GetText().GetData()));

    const ScaleLayout y0 = YScale(0);
    const ScaleLayout y1 = YScale(1);
    const ScaleLayout y2 = YScale(2);
    EXPECT_EQ(0, y0.offset);
    EXPECT_EQ(0, y1.offset);
    EXPECT_EQ(w0, y2.offset);
    // The outer left axis and the right axis draw their own axis lines and ticks only.
    EXPECT_FALSE(y0.axisLine);
    EXPECT_TRUE(y1.axisLine);
    EXPECT_EQ(diagram.right, y1.axisLineX);
    EXPECT_TRUE(y2.axisLine);
    EXPECT_EQ(diagram.left - w0, y2.axisLineX);
    for (const ScaleTick& t : y2.ticks)
        if (t.major) {
            EXPECT_EQ(diagram.left - w0 - 50, t.x1);
            EXPECT_EQ(diagram.left - w0, t.x2);
        }
    for (const ScaleTick& t : y1.ticks)
        if (t.major) {
            EXPECT_EQ(diagram.right, t.x1);
            EXPECT_EQ(diagram.right + 50, t.x2);
        }
    // Right-side numbers start with a blank and stand left-aligned beyond the tick.
    ASSERT_FALSE(y1.numbers.empty());
    EXPECT_EQ(L' ', y1.numbers[0].text.GetText()[0]);
    EXPECT_EQ(diagram.right + 50, y1.numbers[0].anchor.x);

    // Hit tests on the number columns: slot 2 outermost on the left, slot 1 on the right.
    const int mid = (diagram.top + diagram.bottom) / 2;
    EXPECT_EQ(2, diagram.HitYAxis(1, mid));
    EXPECT_EQ(2, diagram.HitYAxis(w2 - 1, mid));
    EXPECT_EQ(0, diagram.HitYAxis(w2, mid)); // slot 0's column
    EXPECT_EQ(1, diagram.HitYAxis(diagram.right + 1, mid));
    EXPECT_EQ(0, diagram.HitYAxis(diagram.left + 10, mid)); // the plot
    EXPECT_EQ(0, diagram.HitYAxis(1, diagram.bottom + 1));
}

TEST_F(DiagramLayout, YTitlesStandAtTheOuterEdgeOfTheirColumn)
{
    Y(0).Unit.Set(L"U");
    Y(4).SetVisible(true);
    Y(4).Unit.Set(L"I");
    Y(1).SetVisible(true).SetRightSide(true);
    Y(1).Unit.Set(L"P");
    LayOut();
    const int h = diagram.YTitles.TextAt(4).GetHeight();
    EXPECT_EQ(h / 5, diagram.GetYTitlePosition(4).x);
    test::RecordingPainter p;
    diagram.DrawDiagram(p);
    // Titles are vertical; find where their first characters went.
    std::vector<test::RecordingPainter::Text> firsts;
    for (const auto& t : p.texts)
        if (t.vertical && t.text == L"[")
            firsts.push_back(t);
    ASSERT_EQ(3u, firsts.size());
    // Slot 4 (outermost left) at h / 5, slot 0 beside it after slot 4's column.
    EXPECT_EQ(h / 5, firsts[2].x);
    EXPECT_EQ(diagram.YAxisWidths[4] + h / 5, firsts[0].x);
    // Slot 1 on the right: its right edge h / 5 inside the outer edge of its column.
    EXPECT_EQ(diagram.right + diagram.YAxisWidths[1] - h / 5 - h, firsts[1].x);
}

TEST_F(DiagramLayout, HitTestsOnTitleAndArea)
{
    diagram.SetTitleText(L"Title");
    LayOut();
    const DiagPoint p = diagram.GetTitlePosition();
    // 5 characters of 13: centred on p, its bottom on p.
    EXPECT_TRUE(diagram.HitTitle(p.x, p.y - 1));
    EXPECT_TRUE(diagram.HitTitle(p.x - 32, p.y - 31));
    EXPECT_FALSE(diagram.HitTitle(p.x - 33, p.y - 1));
    EXPECT_FALSE(diagram.HitTitle(p.x, p.y));
    EXPECT_TRUE(diagram.IsInside(0, 0));
    EXPECT_TRUE(diagram.IsInside(1000, 700));
    EXPECT_FALSE(diagram.IsInside(1001, 10));
}

TEST_F(DiagramLayout, SameScaleWidthChange)
{
    LayOut();
    // 10 units take 614 pixels on Y: X must shrink from 878 to 614.
    EXPECT_EQ(614 - 878, diagram.SameScaleWidthChange());
    X(0).Max = 200; // more than ten times the Y range
    LayOut();
    EXPECT_EQ(0, diagram.SameScaleWidthChange());
    X(0).Max = 10;
    Y(0).SetLog(true);
    Y(0).Min = 1;
    LayOut();
    EXPECT_EQ(0, diagram.SameScaleWidthChange());
}

TEST_F(DiagramLayout, DrawingPutsEverythingOnThePainter)
{
    diagram.SetTitleText(L"T");
    X(0).Unit.Set(L"s");
    LayOut(DiagramSettings::kModeFrame);
    test::RecordingPainter p;
    diagram.DrawDiagram(p);
    ASSERT_EQ(1u, p.fills.size());
    EXPECT_EQ(0xF0F0F0, p.fills[0].colour);
    EXPECT_EQ(diagram.left, p.fills[0].left);
    EXPECT_EQ(diagram.bottom, p.fills[0].bottom);
    // The frame: four lines of the frame width along the plot.
    int frameLines = 0;
    for (const auto& l : p.lines)
        if (l.pen.width == diagram.FrameWidth && l.pen.style == DiagPen::kSolid
            && ((l.y1 == l.y2 && (l.y1 == diagram.top || l.y1 == diagram.bottom) && l.x1 != l.x2)
                || (l.x1 == l.x2 && (l.x1 == diagram.left || l.x1 == diagram.right) && l.y1 == diagram.top
                    && l.y2 == diagram.bottom)
                || (l.x1 == l.x2 && l.x1 == diagram.left && l.y1 == diagram.bottom && l.y2 == diagram.top)))
            ++frameLines;
    EXPECT_GE(frameLines, 4);
    // Title in the title font and colour, the X title below the numbers.
    bool title = false, xTitle = false;
    for (const auto& t : p.texts) {
        if (t.text == L"T" && t.size == 26 && t.colour == 0x0000FF)
            title = true;
        if (t.text == L"s" && t.y > diagram.bottom + X(0).LabelHeight)
            xTitle = true;
    }
    EXPECT_TRUE(title);
    EXPECT_TRUE(xTitle);
    EXPECT_NE(std::wstring::npos, p.AllText().find(L"10.0"));
}

TEST_F(DiagramLayout, RangesThatCannotBeDrawnGiveNoTicksAndNoHang)
{
    // Every visible slot is checked, not only slot 0: a reversed, an infinite and a logarithmic
    // range through 0 each leave their scale empty.
    struct Case {
        double min, max;
        bool log;
    } cases[] = {
        { 10, 1, false },
        { 5, 5, false },
        { 0, INFINITY, false },
        { NAN, 1, false },
        { -DBL_MAX, DBL_MAX, false },
        { 0, 100, true },
        { -1, 100, true },
        { 1e-300, 1e-300, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << (c.log ? " log" : ""));
        Y(1).SetVisible(true).SetLog(c.log);
        Y(1).Min = c.min;
        Y(1).Max = c.max;
        LayOut();
        const ScaleLayout y = YScale(1);
        EXPECT_FALSE(y.drawable);
        EXPECT_TRUE(y.ticks.empty());
        EXPECT_TRUE(y.numbers.empty());
        // The other scales are drawn as ever.
        EXPECT_EQ(6u, YScale(0).numbers.size());
        test::RecordingPainter p;
        diagram.DrawDiagram(p);
    }
}

TEST_F(DiagramLayout, AnAreaSmallerThanItsMarginsStillLaysOut)
{
    // The margins exceed the area: the plot rectangle turns inside out (negative scale factors),
    // and the scales must still come out bounded.
    for (const DiagRect given : { DiagRect { 0, 40, 0, 30 }, DiagRect { 0, 0, 0, 0 } }) {
        DiagRect area = given;
        diagram.SetupDiagram(area, &settings.XAxes, &settings.YAxes, axisFont, titleFont, axisFont, 0,
            ZahlFormatObj::GetDefaultFormat(), DiagramSettings::kModeEndValues, 3);
        for (const ScaleLayout& s : diagram.LayoutScales()) {
            EXPECT_LE(s.ticks.size(), 20u);
            EXPECT_LE(s.numbers.size(), 8u);
        }
        test::RecordingPainter p;
        diagram.DrawDiagram(p);
    }
}

TEST_F(DiagramLayout, TickCountsAreBounded)
{
    struct Case {
        double min, max;
        bool log;
    } cases[] = {
        { 0, 1e300, false },
        { -1e300, 1e300, false },
        { 1e17, 1e17 + 64, false }, // the multiples of the step are no longer distinct
        { 1e-300, 1e300, true },
        { 1e-150, 1e150, true },
        { 1, 1e99, true },
        { 4.9e-324, 1, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << (c.log ? " log" : ""));
        for (const bool isY : { false, true }) {
            AxisRec& axis = isY ? Y(0) : X(0);
            axis.SetLog(c.log);
            axis.Min = c.min;
            axis.Max = c.max;
            LayOut();
            const ScaleLayout s = isY ? YScale(0) : XScale();
            EXPECT_LE(s.ticks.size(), static_cast<std::size_t>(DiagObj::kMaxScaleTicks));
            EXPECT_LE(s.numbers.size(), static_cast<std::size_t>(DiagObj::kMaxScaleTicks));
            for (const ScaleTick& t : s.ticks)
                EXPECT_TRUE(std::isfinite(t.value));
            axis.SetLog(false);
            axis.Min = 0;
            axis.Max = 10;
        }
    }
}

TEST_F(DiagramLayout, CreateFontScalesThePointSize)
{
    FontRec f;
    f.Size = 12;
    f.Style = FontRec::kBold;
    EXPECT_EQ(78, diagram.CreateFont(f).Size); // 6.5 x 12
    EXPECT_EQ(FontRec::kBold, diagram.CreateFont(f).Style);
    diagram.SetScale(0.001);
    EXPECT_EQ(1, diagram.CreateFont(f).Size);
    f.Size = -40;
    EXPECT_EQ(1, diagram.CreateFont(f).Size);
}

} // namespace
} // namespace rv
