/*
 * Tests the axis model and the pixel mapping. AxisRec keeps a range and flag bits, and AxisArr
 * keeps five slots behind a clamped cursor. DiagramSettings holds both slot arrays, the digit
 * count and the conversion, which decide range validity, the shown Y value and how Repair restores
 * ranges. SkalObj converts between values and pixels once AttachAxes supplies a rectangle and the
 * slot arrays.
 */
#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "core/saturate.h"
#include "diagram/axis.h"
#include "diagram/scale.h"

namespace rv {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

AxisRec MakeAxis(double lo, double hi, bool log = false)
{
    AxisRec a;
    a.Min = lo;
    a.Max = hi;
    a.SetLog(log);
    return a;
}

TEST(AxisRec, FlagSettersTouchOneBitAndKeepTheOthers)
{
    AxisRec a;
    // The extra bit 0x100 must survive. The three setters add the low bits to give 0x107, and
    // clearing visible removes only 0x2.
    a.SetFlags(0x100);
    a.SetLog(true).SetVisible(true).SetRightSide(true);
    EXPECT_EQ(a.GetFlags(), 0x107);
    a.SetVisible(false);
    EXPECT_TRUE(a.IsLog());
    EXPECT_FALSE(a.IsVisible());
    EXPECT_TRUE(a.IsRightSide());
    EXPECT_EQ(a.GetFlags(), 0x105);
}

TEST(AxisArr, CursorStaysInsideTheFiveSlots)
{
    AxisArr axes;
    // There are five slots, 0..4. MoveNext fails at 4, SetCurrent(5) leaves the cursor at 4, and
    // Slot(200) returns slot 4. A copy keeps the cursor.
    axes.SetCurrent(4);
    EXPECT_FALSE(axes.MoveNext());
    EXPECT_EQ(axes.GetIndex(), 4u);
    axes.SetCurrent(5);
    EXPECT_EQ(axes.GetIndex(), 4u);
    axes.MoveFirst();
    EXPECT_TRUE(axes.MoveNext());
    EXPECT_EQ(axes.GetIndex(), 1u);
    EXPECT_EQ(&axes.Slot(200), &axes.Slot(4));
    AxisArr copy = axes;
    EXPECT_EQ(copy.GetIndex(), 1u);
}

TEST(DiagramSettings, ResetAxesKeepsLogBitsAndShowsOnlySlotZero)
{
    DiagramSettings s;
    for (AxisArr* axes : { &s.XAxes, &s.YAxes })
        for (unsigned i = 0; i < 5; ++i) {
            axes->Slot(i) = MakeAxis(-3, 7, i == 2);
            axes->Slot(i).Unit.Set(L"V");
            axes->Slot(i).SetVisible(true);
        }
    // The cursor ends at 4, and each slot gets 1..10 with no unit. Only the log flag survives.
    s.ResetAxes();
    for (AxisArr* axes : { &s.XAxes, &s.YAxes }) {
        EXPECT_EQ(axes->GetIndex(), 4u);
        for (unsigned i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            const AxisRec& a = axes->Slot(i);
            EXPECT_EQ(a.Min, 1.0);
            EXPECT_EQ(a.Max, 10.0);
            EXPECT_EQ(a.Unit.GetLength(), 0u);
            EXPECT_EQ(a.IsVisible(), i == 0);
            EXPECT_EQ(a.IsLog(), i == 2);
        }
    }
}

TEST(DiagramSettings, SetDisplayStoresAndClearsSameScale)
{
    DiagramSettings s;
    s.SameXAndYScale = 1;
    // The arguments are conversion, diagram index, mode, title and digit count.
    s.SetDisplay(8, 1, 3, L"Title", 5);
    EXPECT_EQ(s.Conversion, 8);
    EXPECT_EQ(s.DiagramIndex, 1);
    EXPECT_EQ(s.Mode, 3);
    EXPECT_STREQ(s.Title.GetText(), L"Title");
    EXPECT_EQ(s.NumDigits, 5);
    EXPECT_EQ(s.SameXAndYScale, 0);
}

TEST(DiagramSettings, RangeTest)
{
    struct Case {
        double lo, hi;
        bool log;
        int digits;
        bool valid;
    };
    // A linear range is valid when its span exceeds |Min + Max| / 10^(digits - 1): for 1000..1100
    // with three digits, 100 exceeds 21. Spans of 1e50, infinite or NaN ends, and a Min not below
    // Max all fail. On a log scale, 1..2 passes, but 1..1.5 and 1e-60..1 fail.
    const Case cases[] = {
        { 1000, 1001, false, 3, false }, // 1 is not above 2001 / 100
        { 1000, 1100, false, 3, true },
        { 1e-60, 1, true, 3, false },
        { 1, 1.5, true, 3, false },
        { 1, 2, true, 3, true },
        { 5, 5, false, 3, false },
        { 10, 1, false, 3, false },
        { -1, 1e50, false, 3, false },
        { -1, 1e49, false, 3, true },
        { -kInf, 0, false, 3, false }, // passed the plain comparisons before
        { 0, kInf, false, 3, false },
        { kNaN, 1, false, 3, false },
        { 1, 10, false, 1, false }, // one digit: 9 is not above 11
        { -5, 5, false, 1, true },
        { 1, 1.0001, false, 1000000, true }, // a huge digit count is bounded, never overflows
        { 1, 1.0001, false, INT_MIN, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi << " log " << c.log << " digits " << c.digits);
        DiagramSettings s;
        s.NumDigits = c.digits;
        EXPECT_EQ(s.IsValidAxisRange(MakeAxis(c.lo, c.hi, c.log)), c.valid);
    }
}

TEST(DiagramSettings, OrderAndCount)
{
    AxisRec a = MakeAxis(5, 2);
    DiagramSettings::OrderAxisRange(a);
    EXPECT_EQ(a.Min, 2);
    EXPECT_EQ(a.Max, 5);
    DiagramSettings s;
    s.YAxes.Slot(0).SetVisible(false);
    s.YAxes.Slot(2).SetVisible(true);
    s.YAxes.Slot(4).SetVisible(true);
    EXPECT_EQ(s.CountYAxes(), 3);
    EXPECT_EQ(s.YAxes.GetIndex(), 4u);
}

TEST(DiagramSettings, DisplayedValueByConversion)
{
    const Cpx y(3, 4);
    struct Case {
        std::uint8_t conversion;
        double expected;
    };
    // From 3 + 4i: real 3, imaginary 4, magnitude 5 for conversions 2 and 3, decibels 20 log10 5,
    // and degrees. Conversions 8 and 200 give the real part, and none of them changes x.
    const Case cases[] = {
        { 0, 3 },
        { 1, 4 },
        { 2, 5 },
        { 3, 5 },
        { 4, 20 * std::log10(5.0) },
        { 5, std::atan2(4.0, 3.0) * 180 / M_PI },
        { 6, -std::atan2(4.0, 3.0) / 2 / 2 / M_PI },
        { 8, 3 },
        { 200, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.conversion));
        DiagramSettings s;
        s.Conversion = c.conversion;
        double x = 2;
        EXPECT_DOUBLE_EQ(s.DisplayedYValue(y, x), c.expected);
        EXPECT_EQ(x, 2);
    }
    DiagramSettings s;
    s.Conversion = DiagramSettings::kConvLocus;
    double x = 3;
    // Locus returns the imaginary part and writes the real part into x.
    EXPECT_EQ(s.DisplayedYValue(Cpx(1, 2), x), 2);
    EXPECT_EQ(x, 1);
    s.Conversion = DiagramSettings::kConvDelay;
    x = 0;
    EXPECT_FALSE(std::isfinite(s.DisplayedYValue(Cpx(1, 2), x)));
    s.Conversion = DiagramSettings::kConvDecibel;
    EXPECT_FALSE(std::isfinite(s.DisplayedYValue(Cpx(0, 0), x)));
}

TEST(DiagramSettings, RepairGivesEverySlotADrawableRange)
{
    DiagramSettings s;
    s.ResetAxes();
    s.YAxes.Slot(2) = MakeAxis(7, 3); // Min > Max made the scale layout loop for ever
    s.YAxes.Slot(2).SetVisible(true);
    s.XAxes.Slot(4) = MakeAxis(-1, 5, true);
    s.YAxes.Slot(3) = MakeAxis(kNaN, 5);
    s.XAxes.Slot(0) = MakeAxis(2, 4);
    s.NumDigits = 99;
    // Repair returns false after changing something. It clamps digits to kMaxNumDigits and gives
    // reversed, non-positive log or NaN slots valid ranges, keeping their visibility. A second
    // call finds nothing to change.
    EXPECT_FALSE(s.Repair());
    EXPECT_EQ(s.NumDigits, DiagramSettings::kMaxNumDigits);
    EXPECT_EQ(s.XAxes.Slot(0).Min, 2); // a valid slot 0 is kept
    for (AxisArr* axes : { &s.XAxes, &s.YAxes })
        for (unsigned i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(s.IsValidAxisRange(axes->Slot(i)));
        }
    EXPECT_TRUE(s.YAxes.Slot(2).IsVisible());
    EXPECT_TRUE(s.Repair());

    DiagramSettings bad0;
    bad0.ResetAxes();
    bad0.XAxes.Slot(1) = MakeAxis(-4, 4);
    bad0.YAxes.Slot(0) = MakeAxis(3, 3);
    bad0.YAxes.Slot(0).Unit.Set(L"U");
    EXPECT_FALSE(bad0.Repair());
    // A failing slot 0 is given 1..10 alone, with its title; the other slots keep their ranges.
    EXPECT_EQ(bad0.XAxes.Slot(1).Min, -4.0);
    EXPECT_EQ(bad0.YAxes.Slot(0).Min, 1.0);
    EXPECT_EQ(bad0.YAxes.Slot(0).Max, 10.0);
    EXPECT_STREQ(bad0.YAxes.Slot(0).Unit.GetText(), L"U");

    DiagramSettings oneDigit;
    oneDigit.ResetAxes();
    oneDigit.NumDigits = 1;
    // The reversed 9..1 must be repaired into a range that passes the stricter one-digit check.
    oneDigit.YAxes.Slot(1) = MakeAxis(9, 1);
    EXPECT_FALSE(oneDigit.Repair());
    EXPECT_TRUE(oneDigit.IsValidAxisRange(oneDigit.YAxes.Slot(0)));
    EXPECT_TRUE(oneDigit.IsValidAxisRange(oneDigit.YAxes.Slot(1)));
}

TEST(DiagramSettingsPair, IndexAndCopy)
{
    DiagramSettingsPair p;
    p[1].Conversion = 8;
    p[1].YAxes.SetCurrent(3);
    DiagramSettingsPair q = p;
    EXPECT_EQ(q[1].Conversion, 8);
    EXPECT_EQ(q[1].YAxes.GetIndex(), 3u);
    EXPECT_EQ(&p[7], &p[0]);
}

TEST(SaturateToInt, TruncatesSaturatesAndMapsNaNToZero)
{
    EXPECT_EQ(SaturateToInt(2.9), 2);
    EXPECT_EQ(SaturateToInt(-2.9), -2);
    EXPECT_EQ(SaturateToInt(1e300), INT_MAX);
    EXPECT_EQ(SaturateToInt(-kInf), INT_MIN);
    EXPECT_EQ(SaturateToInt(kNaN), 0);
}

class SkalTest : public testing::Test {
protected:
    void Attach(int l, int r, int t, int b) { skal.AttachAxes(l, r, t, b, &x, &y); }
    AxisArr x;
    AxisArr y;
    SkalObj skal;
};

TEST_F(SkalTest, LinearXMapsAndClamps)
{
    x.Slot(0) = MakeAxis(0, 10);
    Attach(100, 600, 50, 350);
    struct Case {
        double v;
        int px;
    };
    // 0..10 maps onto 100..600 at 50 pixels per unit. Results stay within three plot widths (1500)
    // of each edge: 1000 and infinity stop at 2100, -1000 at -1400, and 35 lands at 1850. NaN goes
    // to the left edge.
    for (const Case c : { Case { 5, 350 }, Case { 1000, 2100 }, Case { -1000, -1400 }, Case { 35, 1850 },
             Case { 0, 100 }, Case { 10, 600 }, Case { kInf, 2100 }, Case { kNaN, 100 } }) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(skal.ValueToPixelX(c.v), c.px);
    }
}

TEST_F(SkalTest, LogYMapsAndPinsNonPositiveValues)
{
    y.Slot(0) = MakeAxis(1, 1000, true);
    Attach(100, 600, 50, 350);
    // Three decades span 300 pixels upward from 350, so 10 lands at 250. Values at or below 0 pin
    // 10 pixels below the bottom.
    EXPECT_EQ(skal.ValueToPixelY(10), 250);
    EXPECT_EQ(skal.ValueToPixelY(1), 350);
    EXPECT_EQ(skal.ValueToPixelY(1000), 50);
    EXPECT_EQ(skal.ValueToPixelY(0), 360);
    EXPECT_EQ(skal.ValueToPixelY(-3), 360);
}

TEST_F(SkalTest, PixelToValueInvertsWithinOnePixel)
{
    struct Case {
        double lo, hi;
        bool log;
    };
    for (const Case c : { Case { 0, 10, false }, Case { -3e5, 7e5, false }, Case { 1, 1000, true },
             Case { 1e-3, 1e6, true }, Case { 2, 4, true } }) {
        SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi << " log " << c.log);
        x.Slot(0) = MakeAxis(c.lo, c.hi, c.log);
        y.Slot(0) = MakeAxis(c.lo, c.hi, c.log);
        Attach(37, 837, 11, 611);
        // Pixel to value and back must land within one pixel, including on the narrow log axis
        // 2..4.
        for (int px = 37; px <= 837; px += 13) {
            EXPECT_LE(std::abs(skal.ValueToPixelX(skal.PixelToValueX(px)) - px), 1);
            const int py = px - 26;
            EXPECT_LE(std::abs(skal.ValueToPixelY(skal.PixelToValueY(py)) - py), 1);
        }
    }
}

TEST_F(SkalTest, HugeAndDegenerateRangesSaturateInsteadOfOverflowing)
{
    // The X factor is huge and the Y span is zero. Y = 6 pins three heights above the top. X =
    // 1e300 gives INT_MAX, since three widths of 2000000000 exceed an int.
    x.Slot(0) = MakeAxis(0, 1e-300);
    y.Slot(0) = MakeAxis(5, 5);
    Attach(0, 2000000000, 0, 100);
    const int px = skal.ValueToPixelX(1e-301);
    EXPECT_GE(px, 0);
    EXPECT_EQ(skal.ValueToPixelY(6), -300); // beyond Max + 3 x 0: pinned above the plot
    EXPECT_EQ(skal.ValueToPixelY(5), 100); // NaN offset from an infinite factor times 0
    EXPECT_EQ(skal.ValueToPixelX(1e300), INT_MAX);
}

TEST_F(SkalTest, ScaledSizes)
{
    // At 0.01 the sizes stop at lower bounds: 2 for most, 1 for the legend frame, 6 for the dash
    // period.
    skal.SetScale(0.5);
    EXPECT_EQ(skal.LineWidth, 15);
    EXPECT_EQ(skal.FrameWidth, 15);
    EXPECT_EQ(skal.TickLength, 50);
    EXPECT_EQ(skal.CursorDashLength, 75);
    EXPECT_EQ(skal.CursorDashPeriod, 125);
    EXPECT_EQ(skal.CursorPenWidth, 19);
    EXPECT_EQ(skal.LegendFrameWidth, 7);
    EXPECT_FLOAT_EQ(skal.FontScale, 6.5f);
    skal.SetScale(0.01);
    EXPECT_EQ(skal.LineWidth, 2);
    EXPECT_EQ(skal.TickLength, 2);
    EXPECT_EQ(skal.CursorDashLength, 2);
    EXPECT_EQ(skal.CursorDashPeriod, 6);
    EXPECT_EQ(skal.CursorPenWidth, 2);
    EXPECT_EQ(skal.LegendFrameWidth, 1);
    Attach(10, 20, 30, 40);
    // The edges count as inside: (10, 40) is the left-bottom corner, and 21 is just past the right
    // edge.
    EXPECT_TRUE(skal.Contains(10, 40));
    EXPECT_FALSE(skal.Contains(21, 35));
}

TEST_F(SkalTest, LogOffsetIsExactlyZeroNearOne)
{
    x.Slot(0) = MakeAxis(1.0, 100.0, true);
    x.Slot(1) = MakeAxis(10.0, 100.0, true);
    Attach(0, 100, 0, 100);
    // Min 1 gives exactly 0. Min 10, one decade over 100 pixels, gives 100.
    EXPECT_EQ(x.Slot(0).LogOffset, 0.0);
    EXPECT_NEAR(x.Slot(1).LogOffset, 100.0, 1e-9);
}

} // namespace
} // namespace rv
