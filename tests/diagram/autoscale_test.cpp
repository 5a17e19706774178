/*
 * Tests axis-range fitting. ZoomAxisRange widens or narrows one axis by a factor. AutoscaleAxes
 * sets the X and Y slots from the graphs of a GraphManagerObj, optionally through a parser's
 * post-processing term. The fixture starts from three digits and every slot at 1..10, then appends
 * graphs built from point lists. When the fitted range would not be valid, the call returns false
 * and keeps the old range, and the optional AutoscaleReport says why.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

#include "diagram/autoscale.h"
#include "diagram/graphmanager.h"
#include "parser/parser.h"

namespace rv {
namespace {

AxisRec Axis(double lo, double hi, bool log = false)
{
    AxisRec a;
    a.Min = lo;
    a.Max = hi;
    a.SetLog(log);
    a.SetVisible(true);
    return a;
}

TEST(ZoomAxisRange, Cases)
{
    struct Case {
        double lo, hi;
        bool log;
        double factor;
        bool changed;
        double newLo, newHi;
    };
    // On a linear axis, zooming out widens 0..10 by 2 on each side, a span of 14. Zooming in
    // narrows it to a span of 10/1.4 around 5, which is 10/7..60/7, so the two factors undo each
    // other. A zero-width range grows by 0.2 (zoom) or 0.02 (margin) on each side, whether it sits
    // at 5 or 0. An overflowing or invalid result leaves the axis unchanged and returns false.
    const Case cases[] = {
        { 0, 10, false, kZoomOutFactor, true, -2, 12 },
        { 0, 10, false, kZoomInFactor, true, 10.0 / 7, 60.0 / 7 },
        { 1, 1000, true, kZoomOutFactor, true, 0.5, 2000 },
        { 1, 1000, true, kZoomInFactor, true, 2, 500 },
        { 1, 3, true, kZoomInFactor, false, 1, 3 }, // 2..1.5 is no range
        { 0, 1e100, false, kZoomOutFactor, false, 0, 1e100 },
        { -1e100, 0, false, kZoomOutFactor, false, -1e100, 0 },
        { 1e-101, 1, true, kZoomOutFactor, false, 1e-101, 1 },
        { 5, 5, false, kAutoscaleMargin, false, 5, 5 }, // 4.98..5.02 is too narrow for 3 digits
        { 5, 5, false, kZoomOutFactor, true, 4.8, 5.2 },
        { 0, 0, false, kZoomOutFactor, true, -0.2, 0.2 },
    };
    const DiagramSettings settings;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi << " log " << c.log << " factor " << c.factor);
        AxisRec a = Axis(c.lo, c.hi, c.log);
        EXPECT_EQ(ZoomAxisRange(settings, a, c.factor), c.changed);
        EXPECT_NEAR(a.Min, c.newLo, 1e-12 * std::fabs(c.newLo) + 1e-12);
        EXPECT_NEAR(a.Max, c.newHi, 1e-12 * std::fabs(c.newHi) + 1e-12);
    }
}

class AutoscaleTest : public testing::Test {
protected:
    // Diagram index 0, three digits, and 1..10 on every slot with only slot 0 visible: the
    // expected ranges below are measured from this start.
    AutoscaleTest()
    {
        settings.SetDisplay(0, 0, 0, L"", 3);
        settings.ResetAxes();
    }

    // A graph of the given points; Y values are real unless a second list is given.
    void AddGraph(std::initializer_list<double> xs, std::initializer_list<Cpx> ys, int ySlot = 0,
        std::uint16_t flags = GraphDataObj::kDefaultFlags)
    {
        GraphDataObj g;
        g.SetCount(static_cast<int>(xs.size()));
        int i = 0;
        for (double x : xs)
            g.SetX(i++, x);
        i = 0;
        for (const Cpx& y : ys)
            g.SetY(i++, y);
        // Element 2 of AxisIndex is the YAxes slot the graph is fitted into.
        g.AxisIndex[2] = static_cast<std::uint8_t>(ySlot);
        g.Flags = flags;
        manager.AppendGraph(g, 0);
    }

    DiagramSettings settings;
    GraphManagerObj manager;
};

TEST_F(AutoscaleTest, FitsYWithTwoPercentMargin)
{
    // Y spans -1..3, a width of 4, and 2 % of it is 0.08. X is not in the options and keeps 1..10.
    AddGraph({ 1, 2, 3 }, { -1, 3, 0.5 });
    EXPECT_TRUE(AutoscaleAxes(settings, kAutoscaleY, nullptr, manager));
    EXPECT_DOUBLE_EQ(settings.YAxes.Slot(0).Min, -1.08);
    EXPECT_DOUBLE_EQ(settings.YAxes.Slot(0).Max, 3.08);
    EXPECT_EQ(settings.XAxes.Slot(0).Min, 1);
    EXPECT_EQ(settings.XAxes.Slot(0).Max, 10);
}

TEST_F(AutoscaleTest, PointsOutsideTheXRangeCountOnlyWhenXIsFitted)
{
    // With only Y fitted, X stays 1..10, so the point at X = 50 is left out and Y fits 1..2.
    AddGraph({ 2, 5, 50 }, { 1, 2, 100 });
    EXPECT_TRUE(AutoscaleAxes(settings, kAutoscaleY, nullptr, manager));
    EXPECT_DOUBLE_EQ(settings.YAxes.Slot(0).Min, 0.98);
    EXPECT_DOUBLE_EQ(settings.YAxes.Slot(0).Max, 2.02);

    // Fitting X as well takes X to 2..50 without a margin, so Y spans 1..100 and widens by 1.98 on
    // each side.
    EXPECT_TRUE(AutoscaleAxes(settings, kAutoscaleX | kAutoscaleY, nullptr, manager));
    EXPECT_DOUBLE_EQ(settings.YAxes.Slot(0).Min, -0.98);
    EXPECT_DOUBLE_EQ(settings.YAxes.Slot(0).Max, 101.98);
    EXPECT_EQ(settings.XAxes.Slot(0).Min, 2); // X is not widened
    EXPECT_EQ(settings.XAxes.Slot(0).Max, 50);
}

TEST_F(AutoscaleTest, EachGraphWidensOnlyItsOwnYAxis)
{
    settings.YAxes.Slot(2) = Axis(-7, 7);
    settings.YAxes.Slot(3) = Axis(100, 200);
    // Slot 2 fits 10..20 to 9.8..20.2. The second graph carries only the second-diagram flag while
    // the settings show diagram index 0, so slot 0 keeps 1..10. Slot 3 has no graph and keeps
    // 100..200.
    AddGraph({ 1, 2 }, { 10, 20 }, 2);
    AddGraph({ 1, 2 }, { 0, 1 }, 0, GraphDataObj::kFlagDiagram2); // not shown in diagram 1
    EXPECT_TRUE(AutoscaleAxes(settings, kAutoscaleY, nullptr, manager));
    EXPECT_DOUBLE_EQ(settings.YAxes.Slot(2).Min, 9.8);
    EXPECT_DOUBLE_EQ(settings.YAxes.Slot(2).Max, 20.2);
    EXPECT_EQ(settings.YAxes.Slot(0).Min, 1);
    EXPECT_EQ(settings.YAxes.Slot(0).Max, 10);
    EXPECT_EQ(settings.YAxes.Slot(3).Min, 100);
}

TEST_F(AutoscaleTest, ConstantGraphs)
{
    // A flat line at 0 still gets ±0.02. A flat line at 5 needs 4.98..5.02, which three digits
    // cannot resolve, so the second call fails and keeps the first call's range.
    AddGraph({ 1, 2 }, { 0, 0 });
    EXPECT_TRUE(AutoscaleAxes(settings, kAutoscaleY, nullptr, manager));
    EXPECT_DOUBLE_EQ(settings.YAxes.Slot(0).Min, -0.02);
    EXPECT_DOUBLE_EQ(settings.YAxes.Slot(0).Max, 0.02);

    GraphManagerObj fives;
    GraphDataObj g;
    g.SetCount(2);
    g.SetX(0, 1);
    g.SetX(1, 2);
    g.SetY(0, 5);
    g.SetY(1, 5);
    fives.AppendGraph(g, 0);
    EXPECT_FALSE(AutoscaleAxes(settings, kAutoscaleY, nullptr, fives));
    EXPECT_DOUBLE_EQ(settings.YAxes.Slot(0).Min, -0.02); // the old range stays
}

// A failed range tells whether its values reach beyond what an axis shows (the message says
// so) or vary too little for the resolution (more digits help).
TEST_F(AutoscaleTest, AFailedRangeTellsWhetherItWasTooWide)
{
    const struct {
        const char* name;
        std::initializer_list<double> xs;
        std::initializer_list<Cpx> ys;
        int options;
        bool log;
        bool wide;
    } cases[] = {
        { "1e-300 to 1e300", { 1, 2, 3 }, { 1e-300, 1, 1e300 }, kAutoscaleY, false, true },
        { "to -1e60", { 1, 2 }, { -1e60, 0 }, kAutoscaleY, false, true },
        { "1e-300 to 1 on a log axis", { 1, 2 }, { 1e-300, 1 }, kAutoscaleY, true, true },
        { "X up to 1e80", { 1, 1e80 }, { 1, 2 }, kAutoscaleX | kAutoscaleY, false, true },
        { "too narrow", { 1, 2 }, { 1, 1.0001 }, kAutoscaleY, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GraphManagerObj graphs;
        GraphDataObj g;
        g.SetCount(static_cast<int>(c.xs.size()));
        int i = 0;
        for (double x : c.xs)
            g.SetX(i++, x);
        i = 0;
        for (const Cpx& y : c.ys)
            g.SetY(i++, y);
        graphs.AppendGraph(g, 0);
        DiagramSettings trial = settings;
        trial.YAxes.Slot(0).SetLog(c.log);
        AutoscaleReport report;
        // Every case fails. tooWide separates values beyond what an axis can show from a span too
        // small for three digits, as in 1..1.0001.
        EXPECT_FALSE(AutoscaleAxes(trial, c.options, nullptr, graphs, &report));
        EXPECT_EQ(report.tooWide, c.wide);
    }
}

// A logarithmic axis over graphs that reach to or below 0 failed as "too wide" and kept 1..10, so
// that every graph vanished, also the positive ones: its range is that of the values above 0, and
// the report says that others were left out; with none above 0 the axis keeps its range.
TEST_F(AutoscaleTest, ALogarithmicAxisFitsThePositiveValuesAndSaysItLeftTheOthersOut)
{
    struct Case {
        const char* what;
        std::vector<std::vector<double>> graphs; // the Y values of each graph, at X = 1, 2, 3 ...
        bool logX;
        int options;
        double yMin, yMax; // after the fit; the start range 1..10 where nothing fits
        double xMin, xMax;
        bool result;
        bool leftOut;
        bool noPositive;
    };
    // The fit keeps values above 0, halves the smallest and doubles the largest: 0.02..0.125
    // becomes 0.01..0.25, and 1..4 becomes 0.5..8. With a logarithmic X, the point at X = 0 leaves
    // both fits, so X fits 1..3 and Y fits 3..5 to 1.5..10.
    const Case cases[] = {
        { "one graph below 0, one above", { { -0.026, -0.01, 0.004 }, { 0.02, 0.07, 0.125 } }, false, kAutoscaleY,
            0.002, 0.25, 1, 10, true, true, false },
        { "all positive", { { 0.02, 0.07, 0.125 } }, false, kAutoscaleY, 0.01, 0.25, 1, 10, true, false, false },
        { "a value of 0", { { 0, 1, 4 } }, false, kAutoscaleY, 0.5, 8, 1, 10, true, true, false },
        { "all at or below 0", { { -3, -1, 0 } }, false, kAutoscaleY, 1, 10, 1, 10, true, true, true },
        { "positive values too wide", { { 1e-300, 1, -1 } }, false, kAutoscaleY, 1, 10, 1, 10, false, true, false },
        { "X logarithmic, X from 0", { { 2, 3, 4, 5 } }, true, kAutoscaleX | kAutoscaleY, 1.5, 10, 1, 3, true, true,
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GraphManagerObj graphs;
        for (const std::vector<double>& ys : c.graphs) {
            GraphDataObj g;
            g.SetCount(static_cast<int>(ys.size()));
            for (std::size_t i = 0; i < ys.size(); ++i) {
                // With a logarithmic X axis the first point lies at X = 0.
                g.SetX(static_cast<int>(i), static_cast<double>(i) + (c.logX ? 0.0 : 1.0));
                g.SetY(static_cast<int>(i), Cpx(ys[i], 0));
            }
            graphs.AppendGraph(g, 0);
        }
        DiagramSettings trial = settings;
        trial.YAxes.Slot(0) = Axis(1, 10, true);
        trial.XAxes.Slot(0) = Axis(c.logX ? 1 : 0, 10, c.logX);
        AutoscaleReport report;
        EXPECT_EQ(AutoscaleAxes(trial, c.options, nullptr, graphs, &report), c.result);
        EXPECT_EQ(report.leftOutOfLogAxis, c.leftOut);
        EXPECT_EQ(report.noPositiveValue, c.noPositive);
        EXPECT_EQ(report.tooWide, !c.result);
        EXPECT_NEAR(trial.YAxes.Slot(0).Min, c.yMin, 1e-9);
        EXPECT_NEAR(trial.YAxes.Slot(0).Max, c.yMax, 1e-9);
        if (c.logX) {
            EXPECT_NEAR(trial.XAxes.Slot(0).Min, c.xMin, 1e-9);
            EXPECT_NEAR(trial.XAxes.Slot(0).Max, c.xMax, 1e-9);
        }
    }
}

TEST_F(AutoscaleTest, LocusFitsRealAndImaginaryPartsAndMakesXLinear)
{
    settings.Conversion = DiagramSettings::kConvLocus;
    settings.XAxes.Slot(0).SetLog(true);
    // The real parts become X, fitted to -4..6 without a margin on a linear scale. The imaginary
    // parts become Y: -3..2 widened by 0.1, which is 2 % of 5.
    AddGraph({ 1, 2, 3 }, { Cpx(-4, 1), Cpx(6, 2), Cpx(0, -3) });
    EXPECT_TRUE(AutoscaleAxes(settings, kAutoscaleX | kAutoscaleY, nullptr, manager));
    EXPECT_FALSE(settings.XAxes.Slot(0).IsLog());
    EXPECT_EQ(settings.XAxes.Slot(0).Min, -4);
    EXPECT_EQ(settings.XAxes.Slot(0).Max, 6);
    EXPECT_DOUBLE_EQ(settings.YAxes.Slot(0).Min, -3.1);
    EXPECT_DOUBLE_EQ(settings.YAxes.Slot(0).Max, 2.1);
}

TEST_F(AutoscaleTest, RangesAreRoundedAndNonFiniteValuesLeftOut)
{
    const double inf = std::numeric_limits<double>::infinity();
    AddGraph({ 1, 2, 3, 4 }, { 0.123456789, inf, 9.87654321, std::numeric_limits<double>::quiet_NaN() });
    EXPECT_TRUE(AutoscaleAxes(settings, kAutoscaleY, nullptr, manager));
    // The infinite and NaN values are skipped, so only the two finite values set the range.
    const double lo = 0.123456789 - 0.02 * (9.87654321 - 0.123456789);
    EXPECT_NEAR(settings.YAxes.Slot(0).Min, lo, 1e-5);
    EXPECT_NE(settings.YAxes.Slot(0).Min, lo); // written with six digits and read back
    EXPECT_TRUE(std::isfinite(settings.YAxes.Slot(0).Max));

    // Rounding that would close a narrow range is not applied.
    settings.NumDigits = 9;
    // With no graphs the call still succeeds. This X span of 0.3 at a magnitude of a million must
    // still pass the range check afterwards.
    settings.XAxes.Slot(0) = Axis(1000000.1, 1000000.4);
    GraphManagerObj none;
    EXPECT_TRUE(AutoscaleAxes(settings, kAutoscaleY, nullptr, none));
    EXPECT_TRUE(settings.IsValidAxisRange(settings.XAxes.Slot(0)));
}

TEST_F(AutoscaleTest, PostProcessorTermShapesTheRange)
{
    FunctionArrObj functions;
    functions.Append();
    functions.GetCurrent()->term.Assign(L"Y*10");
    ParserBaseObj<Cpx> parser { ZahlFormatObj() };
    parser.SetFunctionList(&functions);
    manager.SetMode(GraphManagerObj::kModePostProcess);
    // Each Y passes through Y*10 before fitting, so 0..1 becomes 0..10, and a margin of 0.2 gives
    // -0.2..10.2.
    AddGraph({ 1, 2 }, { 0, 1 });
    EXPECT_TRUE(AutoscaleAxes(settings, kAutoscaleY, &parser, manager));
    EXPECT_DOUBLE_EQ(settings.YAxes.Slot(0).Min, -0.2);
    EXPECT_DOUBLE_EQ(settings.YAxes.Slot(0).Max, 10.2);
}

} // namespace
} // namespace rv
