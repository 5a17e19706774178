#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "diagram/funktioncalc.h"
#include "parser/errorcodes.h"
#include "parser/parser.h"

namespace rv {
namespace {

// A worksheet's function list with the function to plot as its current entry, a diagram, and the
// driver loop of the calculation progress dialog.
class CalcTest : public testing::Test {
protected:
    CalcTest() : parser(ZahlFormatObj()) { }

    void Functions(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> entries)
    {
        for (const auto& [label, term] : entries) {
            list.Append();
            list.GetCurrent()->label.Assign(label);
            list.GetCurrent()->term.Assign(term);
        }
        parser.SetFunctionList(&list);
        list.SetCurrent(list.GetLastIndex());
    }

    void XRange(double lo, double hi, bool log = false, int points = 200)
    {
        diagram.XMode = 1;
        diagram.CXMin = lo;
        diagram.CXMax = hi;
        diagram.XLog = log ? 1 : 0;
        diagram.Points = points;
    }

    FunktionCalcJob Job(GraphDataObj* source = nullptr)
    {
        FunktionCalcJob job(&error);
        job.Diagram = &diagram;
        job.Formula = L"[f]";
        job.SourceGraph = source;
        return job;
    }

    // Steps until done, storing each finished graph as a new graph named by its point label, as
    // the progress dialog does. Returns the progress values seen.
    std::vector<int> Drive(TRVFunktionCalc& calc)
    {
        std::vector<int> progress { calc.GetProgress() };
        int index = calc.GetParamIndex();
        for (int guard = 0; guard < 10000000 && !calc.IsDone(); ++guard) {
            calc.Step();
            progress.push_back(calc.GetProgress());
            if (calc.GetParamIndex() != index) {
                Store(calc);
                index = calc.GetParamIndex();
            }
        }
        Store(calc);
        return progress;
    }

    void Store(TRVFunktionCalc& calc)
    {
        if (calc.GetPointCount() < 2)
            return;
        KLPStr label;
        calc.GetPointLabel(label, nullptr);
        labels.emplace_back(label.GetData());
        calc.SetGraphProperties(label.GetData(), 0, 1, 1);
        calc.AppendAsNewGraph(label.GetData());
    }

    const GraphDataObj& Graph(int n)
    {
        diagram.Graphs.SelectGraph(n);
        return diagram.Graphs.GetCurrentGraph();
    }

    FunctionArrObj list;
    ParserBaseObj<Cpx> parser;
    DiagDataObj diagram;
    ParserFehlerRec error;
    std::vector<std::wstring> labels;
};

TEST_F(CalcTest, LinearSteppingEndsExactlyOnTheRange)
{
    Functions({ { L"[f]", L"X*2" } });
    XRange(0, 10);
    FunktionCalcJob job = Job();
    TRVFunktionCalc calc(&parser, &job);
    const std::vector<int> progress = Drive(calc);
    ASSERT_EQ(diagram.Graphs.GetGraphCount(), 1);
    const GraphDataObj& g = Graph(1);
    ASSERT_EQ(g.GetCount(), 200);
    EXPECT_EQ(g.GetX(0), 0.0);
    EXPECT_EQ(g.GetX(199), 10.0);
    for (int i = 0; i < 200; ++i) {
        EXPECT_NEAR(g.GetX(i), 10.0 * i / 199, 1e-12);
        EXPECT_DOUBLE_EQ(g.GetY(i).re, 2 * g.GetX(i));
    }
    EXPECT_EQ(labels[0], L"f");
    EXPECT_STREQ(g.GetName(), L"f");
    EXPECT_EQ(g.Flags, 1 | 0xC);
    EXPECT_EQ(diagram.AkGraph, 1);
    EXPECT_EQ(progress.front(), -1);
    EXPECT_EQ(progress.back(), 9);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(error.code, 0);
}

TEST_F(CalcTest, LogarithmicSteppingOverTheDiagramAxis)
{
    Functions({ { L"[f]", L"X" } });
    diagram.Points = 4;
    AxisRec& axis = diagram.Settings[0].XAxes.Slot(0);
    axis.Min = 1;
    axis.Max = 1000;
    axis.SetLog(true);
    FunktionCalcJob job = Job();
    TRVFunktionCalc calc(&parser, &job);
    Drive(calc);
    const GraphDataObj& g = Graph(1);
    ASSERT_EQ(g.GetCount(), 4);
    EXPECT_EQ(g.GetX(0), 1.0);
    EXPECT_NEAR(g.GetX(1), 10.0, 1e-12);
    EXPECT_NEAR(g.GetX(2), 100.0, 1e-10);
    EXPECT_EQ(g.GetX(3), 1000.0);
}

TEST_F(CalcTest, SourceGraphGivesXAndYInput)
{
    Functions({ { L"[f]", L"Y+X" } });
    GraphDataObj source;
    source.SetCount(7);
    for (int i = 0; i < 7; ++i) {
        source.SetX(i, i * i);
        source.SetY(i, Cpx(100, 1));
    }
    FunktionCalcJob job = Job(&source);
    TRVFunktionCalc calc(&parser, &job);
    Drive(calc);
    const GraphDataObj& g = Graph(1);
    ASSERT_EQ(g.GetCount(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(g.GetX(i), i * i);
        EXPECT_EQ(g.GetY(i), Cpx(100.0 + i * i, 1));
    }
}

TEST_F(CalcTest, SumMode)
{
    Functions({ { L"[f]", L"X*HI" } });
    XRange(0, 1, false, 11);
    diagram.Range.Mode = CalcRangeRec::kModeSum;
    diagram.Range.Start = 1;
    diagram.Range.End = 3;
    diagram.Range.Step = 1;
    FunktionCalcJob job = Job();
    TRVFunktionCalc calc(&parser, &job);
    EXPECT_EQ(calc.GetMode(), 0);
    const std::vector<int> progress = Drive(calc);
    ASSERT_EQ(diagram.Graphs.GetGraphCount(), 1);
    const GraphDataObj& g = Graph(1);
    for (int i = 0; i < 11; ++i)
        EXPECT_DOUBLE_EQ(g.GetY(i).re, 6 * g.GetX(i));
    EXPECT_EQ(labels[0].rfind(L"f S ", 0), 0u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

TEST_F(CalcTest, OneGraphPerParameterValue)
{
    Functions({ { L"[f]", L"X+HI" } });
    XRange(0, 1, false, 5);
    diagram.Range.Mode = CalcRangeRec::kModeSweep;
    diagram.Range.Start = 1;
    diagram.Range.End = 3;
    diagram.Range.Step = 1;
    FunktionCalcJob job = Job();
    TRVFunktionCalc calc(&parser, &job);
    Drive(calc);
    ASSERT_EQ(diagram.Graphs.GetGraphCount(), 3);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const GraphDataObj& g = Graph(n);
        ASSERT_EQ(g.GetCount(), 5);
        EXPECT_EQ(g.GetX(4), 1.0);
        for (int i = 0; i < 5; ++i)
            EXPECT_DOUBLE_EQ(g.GetY(i).re, g.GetX(i) + n);
        EXPECT_EQ(labels[n - 1].rfind(L"f Hi=", 0), 0u);
        EXPECT_STREQ(g.GetName(), labels[n - 1].c_str());
        EXPECT_EQ(g.Colour, kGraphColours[n - 1]);
    }
    EXPECT_NE(labels[0], labels[1]);
}

TEST_F(CalcTest, ParameterList)
{
    Functions({ { L"[f]", L"HI" } });
    XRange(0, 1, false, 3);
    diagram.Range.Mode = CalcRangeRec::kModeList;
    diagram.Range.SetListText(L"2, 5 ,7");
    FunktionCalcJob job = Job();
    TRVFunktionCalc calc(&parser, &job);
    Drive(calc);
    ASSERT_EQ(diagram.Graphs.GetGraphCount(), 3);
    EXPECT_EQ(Graph(2).GetY(0).re, 5);
    EXPECT_EQ(Graph(3).GetY(2).re, 7);
}

// 4/pi times the sum of sin(2 pi n x) / n over the odd harmonics up to `last`.
double SquareWavePartialSum(double x, int last)
{
    double sum = 0;
    for (int n = 1; n <= last; n += 2)
        sum += std::sin(2 * std::numbers::pi * n * x) / n;
    return 4 / std::numbers::pi * sum;
}

TEST_F(CalcTest, FourierSynthesisOfASquareWave)
{
    Functions({ { L"[c]", L"4/PI" } });
    XRange(-1, 1, false, 81);
    // The Fourier dialog's settings for base frequency 1 and 4 harmonics: Step = 2 Start,
    // End = 4 Step + Start, so the odd harmonics 1 to 9.
    diagram.Range.Mode = CalcRangeRec::kModeFourier;
    diagram.Range.Start = 1;
    diagram.Range.Step = 2;
    diagram.Range.End = 9;
    FunktionCalcJob job = Job();
    TRVFunktionCalc calc(&parser, &job);
    EXPECT_TRUE(calc.IsCoefficientPhase());
    const std::vector<int> progress = Drive(calc);
    EXPECT_FALSE(calc.IsCoefficientPhase());
    ASSERT_EQ(error.code, 0);
    const GraphDataObj& g = Graph(1);
    ASSERT_EQ(g.GetCount(), 81);
    for (int i = 0; i < 81; ++i) {
        SCOPED_TRACE(g.GetX(i));
        EXPECT_NEAR(g.GetY(i).re, SquareWavePartialSum(g.GetX(i), 9), 0.02);
    }
    EXPECT_NEAR(g.GetY(50).re, SquareWavePartialSum(0.25, 9), 0.002); // X = 0.25: a whole quarter
    EXPECT_EQ(labels[0].rfind(L"f F Hi=", 0), 0u);
    EXPECT_EQ(progress.back(), 9);
}

TEST_F(CalcTest, FourierWithOneCoefficientHasProgress)
{
    Functions({ { L"[c]", L"1" } });
    XRange(0, 1, false, 11);
    diagram.Range.Mode = CalcRangeRec::kModeFourier;
    diagram.Range.Start = 1;
    diagram.Range.Step = 2;
    diagram.Range.End = 1; // K = 0: GetProgress divided by it
    FunktionCalcJob job = Job();
    TRVFunktionCalc calc(&parser, &job);
    EXPECT_EQ(calc.GetProgress(), -1);
    const std::vector<int> progress = Drive(calc);
    for (int p : progress)
        EXPECT_TRUE(p >= -1 && p <= 9);
    EXPECT_EQ(error.code, 0);
    EXPECT_EQ(diagram.Graphs.GetGraphCount(), 1);
}

TEST_F(CalcTest, ProbeEvaluatesOnePoint)
{
    Functions({ { L"[a]", L"3" }, { L"[f]", L"[a]*X" } });
    XRange(0, 10);
    FunktionCalcJob job = Job();
    job.Probe = true;
    std::vector<bool> marks;
    job.Marks = &marks;
    TRVFunktionCalc calc(&parser, &job);
    EXPECT_FALSE(calc.Step());
    EXPECT_TRUE(calc.IsDone());
    EXPECT_EQ(job.Marks, nullptr);
    EXPECT_EQ(calc.GetPointCount(), 201); // past the point count: nothing is stored

    // The probe flag holds what the evaluation itself returns.
    Cpx r;
    ParserFehlerRec e;
    const bool marker = parser.Evaluate(r, 0, Cpx(), e, 0, 0, nullptr);
    EXPECT_EQ(job.Probe, marker);
}

TEST_F(CalcTest, UnsteppableRangesEndTheJobWithAnError)
{
    struct Case {
        const char* what;
        int mode;
        double start, end, step;
        double xMin, xMax;
        bool log;
        int points;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        { "step 0", CalcRangeRec::kModeSweep, 0, 1, 0, 0, 1, false, 10 },
        { "negative step", CalcRangeRec::kModeSum, 0, 1, -1, 0, 1, false, 10 },
        { "end before start", CalcRangeRec::kModeSweep, 5, 1, 1, 0, 1, false, 10 },
        { "Fourier end before start", CalcRangeRec::kModeFourier, 5, 1, 1, 0, 1, false, 10 },
        { "Fourier negative base", CalcRangeRec::kModeFourier, -1, 1, 1, 0, 1, false, 10 },
        { "too many parameter values", CalcRangeRec::kModeFourier, 0, 1e12, 1, 0, 1, false, 10 },
        { "infinite parameter end", CalcRangeRec::kModeSum, 0, inf, 1, 0, 1, false, 10 },
        { "infinite X end", CalcRangeRec::kModeOff, 0, 0, 0, 0, inf, false, 10 },
        { "NaN X end", CalcRangeRec::kModeOff, 0, 0, 0, 0, std::nan(""), false, 10 },
        { "log range through 0", CalcRangeRec::kModeOff, 0, 0, 0, -1, 10, true, 10 },
        { "log range from 0", CalcRangeRec::kModeOff, 0, 0, 0, 0, 10, true, 10 },
        { "one point", CalcRangeRec::kModeOff, 0, 0, 0, 0, 1, false, 1 },
        { "no points", CalcRangeRec::kModeOff, 0, 0, 0, 0, 1, false, 0 },
    };
    Functions({ { L"[f]", L"X" } });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DiagDataObj d;
        diagram = d;
        XRange(c.xMin, c.xMax, c.log, c.points);
        diagram.Range.Mode = c.mode;
        diagram.Range.Start = c.start;
        diagram.Range.End = c.end;
        diagram.Range.Step = c.step;
        FunktionCalcJob job = Job();
        TRVFunktionCalc calc(&parser, &job);
        EXPECT_EQ(error.code, kErrParameterRange);
        EXPECT_TRUE(calc.IsDone());
        EXPECT_FALSE(calc.Step());
    }
}

TEST_F(CalcTest, EvaluationErrorKeepsThePointsAndReportsItsX)
{
    Functions({ { L"[f]", L"1/(X-5)" } });
    XRange(0, 10, false, 11);
    FunktionCalcJob job = Job();
    TRVFunktionCalc calc(&parser, &job);
    Drive(calc);
    EXPECT_NE(error.code, 0);
    EXPECT_TRUE(error.hasX);
    EXPECT_EQ(error.x, 5.0);
    EXPECT_EQ(calc.GetPointCount(), 5);
    ASSERT_EQ(diagram.Graphs.GetGraphCount(), 1);
    const GraphDataObj& g = Graph(1);
    ASSERT_EQ(g.GetCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(std::isfinite(g.GetY(i).re));
    EXPECT_DOUBLE_EQ(g.GetY(4).re, -1.0);
}

TEST_F(CalcTest, ErrorAtTheFirstPointEndsTheJobAtOnce)
{
    Functions({ { L"[f]", L"1/X" } });
    XRange(0, 10, false, 11);
    FunktionCalcJob job = Job();
    TRVFunktionCalc calc(&parser, &job);
    EXPECT_FALSE(calc.Step());
    EXPECT_TRUE(calc.IsDone());
    EXPECT_NE(error.code, 0);
    EXPECT_TRUE(error.hasX);
    EXPECT_EQ(error.x, 0.0);
    EXPECT_EQ(calc.GetPointCount(), 0);
}

TEST_F(CalcTest, StoreInCurrentGraphKeepsItsLook)
{
    Functions({ { L"[f]", L"X" } });
    XRange(0, 1, false, 3);
    GraphDataObj existing;
    existing.SetName(L"f");
    existing.Colour = 0x123456;
    existing.Symbol = 7;
    existing.Flags = 0x0009;
    existing.AxisIndex[2] = 3;
    diagram.Graphs.AppendGraph(existing, 1);
    diagram.Graphs.AppendGraph(GraphDataObj(), 0);
    diagram.Graphs.SelectGraph(1);
    FunktionCalcJob job = Job();
    TRVFunktionCalc calc(&parser, &job);
    while (calc.Step()) { }
    calc.SetGraphProperties(L"f", 0, 1, 1);
    calc.StoreInCurrentGraph();
    EXPECT_EQ(diagram.AkGraph, 1);
    EXPECT_EQ(diagram.Graphs.GetGraphCount(), 2);
    const GraphDataObj& g = *diagram.Graphs.GetGraphList().GetCurrent();
    EXPECT_EQ(g.GetCount(), 3);
    EXPECT_EQ(g.GetX(2), 1.0);
    EXPECT_EQ(g.Colour, 0x123456);
    EXPECT_EQ(g.Symbol, 7);
    EXPECT_EQ(g.Flags, 0x0009);
    EXPECT_EQ(g.AxisIndex[2], 3);
}

} // namespace
} // namespace rv
