/*
 * Drives the function calculator step by step the way the progress dialog does, and checks the
 * graphs it leaves in a diagram. The fixture builds a function list whose last entry is current
 * and hands it to a parser. It sets the diagram's X range and wraps both in a job whose formula is
 * [f]. Each test constructs the calculator from parser and job, then either runs Drive, which
 * stores a graph whenever the parameter index changes and once more at the end, or steps by hand.
 * The cases cover linear and logarithmic X, a source graph's X and Y, the sum, sweep, list and
 * Fourier parameter modes, probes, refused ranges and evaluation errors.
 */
#include <cmath>
#include <complex>
#include <functional>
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
    // The parser starts from a default number format and has no function list until Functions
    // attaches one, so every test calls Functions before constructing the calculator.
    CalcTest() : parser(ZahlFormatObj()) { }

    // Appends each (label, term) pair in order, then points the parser at the list and makes the
    // last entry current. The last pair is the function the job plots; earlier pairs, like [a] in
    // the probe test, are only referred to by it.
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

    // Sets the diagram's own X range (XMode 1) rather than an axis. The logarithmic test leaves
    // XMode alone and takes its range from the first X axis slot instead. points defaults to 200,
    // which is why the linear test expects 200 points.
    void XRange(double lo, double hi, bool log = false, int points = 200)
    {
        diagram.XMode = 1;
        diagram.CXMin = lo;
        diagram.CXMax = hi;
        diagram.XLog = log ? 1 : 0;
        diagram.Points = points;
    }

    // The job's error record points at the fixture's error, so codes set while constructing or
    // stepping show up there. With a null source the calculator steps over the X range; with a
    // graph it takes that graph's X values.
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
        // The first entry is the progress before any step; the linear test expects it to be -1.
        std::vector<int> progress { calc.GetProgress() };
        int index = calc.GetParamIndex();
        // The guard caps the loop at ten million steps, so a calculator that never reports done
        // ends the test instead of hanging it.
        for (int guard = 0; guard < 10000000 && !calc.IsDone(); ++guard) {
            calc.Step();
            progress.push_back(calc.GetProgress());
            // A changed parameter index ends one parameter value's graph, so it is stored here. In
            // the sweep test with values 1, 2 and 3, this and the final Store give three graphs.
            if (calc.GetParamIndex() != index) {
                Store(calc);
                index = calc.GetParamIndex();
            }
        }
        // The last graph never changes the index, so it is stored after the loop.
        Store(calc);
        return progress;
    }

    void Store(TRVFunktionCalc& calc)
    {
        // Fewer than two points are not stored as a graph.
        if (calc.GetPointCount() < 2)
            return;
        KLPStr label;
        // The label names the graph: f for a plain function, f S in sum mode, f Hi= per sweep
        // value and f F Hi= for a Fourier synthesis. It is kept in labels for the tests to check.
        calc.GetPointLabel(label, nullptr);
        labels.emplace_back(label.GetData());
        calc.SetGraphProperties(label.GetData(), 0, 1, 1);
        calc.AppendAsNewGraph(label.GetData());
    }

    const GraphDataObj& Graph(int n)
    {
        // Graph numbers start at 1, so Graph(1) is the first graph stored.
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
        // Each X is lo + (hi - lo) i / (points - 1). With 0..10 and 200 points, point 199 lands
        // exactly on 10 rather than one step short.
        EXPECT_NEAR(g.GetX(i), 10.0 * i / 199, 1e-12);
        EXPECT_DOUBLE_EQ(g.GetY(i).re, 2 * g.GetX(i));
    }
    EXPECT_EQ(labels[0], L"f");
    EXPECT_STREQ(g.GetName(), L"f");
    EXPECT_EQ(g.Flags, 1 | 0xC);
    EXPECT_EQ(diagram.AkGraph, 1);
    // Progress starts at -1 before the first step, ends at 9, and never goes back in between.
    EXPECT_EQ(progress.front(), -1);
    EXPECT_EQ(progress.back(), 9);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(error.code, 0);
}

TEST_F(CalcTest, LogarithmicSteppingOverTheDiagramAxis)
{
    Functions({ { L"[f]", L"X" } });
    // Without XRange the X values come from the first X axis slot. On a log scale with 4 points, X
    // goes 1, 10, 100, 1000, each a factor (1000 / 1)^(1/3) = 10 apart.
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
        // The source's X values i*i replace the stepping, and each point's Y, 100 + 1j, is offered
        // to the term as Y. So Y+X gives 100 + i*i with imaginary part 1.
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
    // Sum mode adds the function over all parameter values into one graph. With HI = 1, 2, 3 the
    // term X*HI sums to 6X.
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
    // Sweep mode makes one graph per parameter value. Graph n gets Y = X + n, the n-th entry of
    // kGraphColours and a label starting with f Hi=.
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
    // List mode takes its values from the text, ignoring spaces around the commas, so HI is 2, 5
    // and 7 for the three graphs.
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
    // [c] gives each harmonic's coefficient. With Start 1 and Step 2 the orders are 1 + 2i; K = (9
    // - 1) / 2 = 4 gives five terms, so the orders are 1, 3, 5, 7 and 9, each adding (4/pi) sin(k
    // 2 pi X) / k. That is the partial square wave SquareWavePartialSum computes.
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
    // The calculator starts in the phase that evaluates coefficients and has left it once the
    // synthesis is done.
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

// The finite Fourier sum at x, worked out apart in long double: the harmonic orders and the number
// of terms follow from the range as the calculator takes them (M = ceil(Step / Start), 1 when Start
// is 0; K = (End - Start) / Step truncated), the coefficients from the function at each parameter
// value, and each term adds (Re c sin(k theta) + Im c cos(k theta)) / k, theta = 2 pi Start x.
long double ExactFourierSum(
    double x, const CalcRangeRec& range, const std::function<std::complex<long double>(long double)>& c)
{
    const long double pi = std::numbers::pi_v<long double>;
    // m is the spacing of the orders. Start 1, Step 2 gives m = 2 and orders 1, 3, 5; Start 0.3,
    // Step 0.7 gives ceil(7/3) = 3 and orders 1, 4, 7.
    const long double m = range.Start == 0 ? 1.0L : std::ceil(static_cast<long double>(range.Step) / range.Start);
    // terms counts the steps past the first term. (10.5 - 0.5) / 1 = 10 gives the 11 terms i =
    // 0..10.
    const int terms = static_cast<int>((range.End - range.Start) / range.Step);
    const long double theta = 2.0L * pi * static_cast<long double>(range.Start) * static_cast<long double>(x);
    long double sum = 0;
    for (int i = 0; i <= terms; ++i) {
        const long double k = 1.0L + m * i;
        const std::complex<long double> ci
            = c(static_cast<long double>(range.Start) + static_cast<long double>(range.Step) * i);
        sum += (ci.real() * std::sin(k * theta) + ci.imag() * std::cos(k * theta)) / k;
    }
    return sum;
}

// Each point of a Fourier synthesis is the exact finite sum of its harmonics at its own X, whatever
// X is: the sine by a short series, the cosine as the root of 1 - s^2 and X moved to a grid put a
// 50-harmonic square wave up to 0.014 off, and made the sum of real coefficients not even odd. The
// points come from a graph's X values, so that each X is one the user asked for (the X of the
// readings, the halves and quarters of a period, points a period apart and mirrored about 0).
TEST_F(CalcTest, FourierSynthesisIsTheExactSumAtEveryX)
{
    using Coefficient = std::function<std::complex<long double>(long double)>;
    const long double pi = std::numbers::pi_v<long double>;
    const struct {
        const char* what;
        const wchar_t* term;
        Coefficient c;
        double start, step, end;
        bool real; // real coefficients: the sum is odd in X
    } cases[] = {
        { "a 50-harmonic square wave at 500 Hz", L"4/PI",
            [pi](long double) { return std::complex<long double>(4 / pi); }, 500, 1000, 500 + 50 * 1000, true },
        { "the sum of 1 with Start 0.5, Step 1, End 10.5", L"1",
            [](long double) { return std::complex<long double>(1); }, 0.5, 1, 10.5, true },
        { "every harmonic, falling as 1/HI", L"1/HI", [](long double hi) { return std::complex<long double>(1 / hi); },
            1, 1, 40, true },
        { "a harmonic step rounded up (Step/Start = 7/3)", L"HI",
            [](long double hi) { return std::complex<long double>(hi); }, 0.3, 0.7, 20, true },
        { "complex coefficients", L"1/HI+J*2/HI^2",
            [](long double hi) { return std::complex<long double>(1 / hi, 2 / (hi * hi)); }, 2, 2, 60, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh diagram, list and labels, so Functions appends to an empty
        // list and graph 1 is this case's graph.
        DiagDataObj fresh;
        diagram = fresh;
        list = FunctionArrObj();
        labels.clear();
        Functions({ { L"[c]", c.term } });
        diagram.Range.Mode = CalcRangeRec::kModeFourier;
        diagram.Range.Start = c.start;
        diagram.Range.Step = c.step;
        diagram.Range.End = c.end;
        // One period of the base harmonic, 1 / Start: 2 ms at 500, and 2 at 0.5.
        const double period = 1 / c.start;
        // The fixed X values include the readings of the report and the half and quarter periods.
        // The loop below adds 150 points from -2.5 to about 2.5 periods, offset by a small sine so
        // they miss any even grid.
        std::vector<double> xs = { -0.957e-3, -1.5e-3, 0.3, -0.7, 0.5 * period, 0.25 * period, -0.25 * period, 0 };
        for (int i = 0; i < 150; ++i)
            xs.push_back(period * (-2.5 + i / 30.0 + 0.001 * std::sin(i)));
        // Each X again a period later and mirrored about 0.
        const std::size_t own = xs.size();
        // own bounds the loop because the loop grows xs. Afterwards the copy of point i a period
        // later sits at own + 2i and its mirror at own + 2i + 1.
        for (std::size_t i = 0; i < own; ++i) {
            xs.push_back(xs[i] + period);
            xs.push_back(-xs[i]);
        }
        GraphDataObj source;
        source.SetCount(static_cast<int>(xs.size()));
        for (std::size_t i = 0; i < xs.size(); ++i)
            source.SetX(static_cast<int>(i), xs[i]);
        FunktionCalcJob job = Job(&source);
        TRVFunktionCalc calc(&parser, &job);
        Drive(calc);
        ASSERT_EQ(error.code, 0);
        const GraphDataObj& g = Graph(1);
        ASSERT_EQ(g.GetCount(), static_cast<int>(xs.size()));
        const auto y = [&g](std::size_t i) { return g.GetY(static_cast<int>(i)).re; };
        for (std::size_t i = 0; i < xs.size(); ++i) {
            SCOPED_TRACE(xs[i]);
            EXPECT_EQ(g.GetX(static_cast<int>(i)), xs[i]);
            // The angles grow with X: what the rounding of theta leaves grows with them.
            const double tolerance = 1e-12 * (1 + std::abs(c.start * xs[i]));
            EXPECT_NEAR(y(i), static_cast<double>(ExactFourierSum(xs[i], diagram.Range, c.c)), tolerance);
            // The synthesis yields a real value even for complex coefficients.
            EXPECT_EQ(g.GetY(static_cast<int>(i)).im, 0.0);
        }
        for (std::size_t i = 0; i < own; ++i) {
            SCOPED_TRACE(xs[i]);
            EXPECT_NEAR(y(own + 2 * i), y(i), 1e-12 * (2 + std::abs(c.start * xs[i]))) << "a period later";
            if (c.real) {
                // Exact equality: with real coefficients the sum is odd in X, so the mirrored
                // point must give the negated value bit for bit.
                EXPECT_EQ(y(own + 2 * i + 1), -y(i)) << "mirrored about 0";
            }
        }
    }
}

// The readings of the report, with the sum of 1 at Start 0.5, Step 1, End 10.5: opposite values
// half a period apart, where the synthesis gave 0.79325 at 0.3 and -0.79268 at -0.7.
TEST_F(CalcTest, FourierSynthesisHalfAPeriodApartIsOpposite)
{
    Functions({ { L"[c]", L"1" } });
    diagram.Range.Mode = CalcRangeRec::kModeFourier;
    diagram.Range.Start = 0.5;
    diagram.Range.Step = 1;
    diagram.Range.End = 10.5;
    GraphDataObj source;
    source.SetCount(2);
    source.SetX(0, 0.3);
    source.SetX(1, -0.7);
    FunktionCalcJob job = Job(&source);
    TRVFunktionCalc calc(&parser, &job);
    Drive(calc);
    const GraphDataObj& g = Graph(1);
    ASSERT_EQ(g.GetCount(), 2);
    // The two expected values differ only in their last digits. Values half a period apart must
    // therefore be opposite within 1e-14.
    EXPECT_NEAR(g.GetY(0).re, 0.79317515709247002, 1e-14);
    EXPECT_NEAR(g.GetY(1).re, -0.79317515709247012, 1e-14);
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
    // Progress is -1 before any step, even with K = 0.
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
    // A probe job evaluates once and ends. The first Step returns false, the marks pointer is set
    // back to null, and the point count is left past the 200 points.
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
    // Each case is refused while the calculator is constructed. The error code is set before any
    // Step, the calculator reports done, and Step returns false.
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
        // A fresh diagram keeps one case's range and mode from carrying over to the next.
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
    // 11 points from 0 to 10 put X = 5 on the grid. Points 0..4 are kept and the error records X =
    // 5; the last kept Y is 1/(4 - 5) = -1.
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
    // 1/X fails at X = 0, the first point, so the first Step already ends the job with no points.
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
    // Two graphs, the first named f with its own colour, symbol, flags and axis. Selecting graph 1
    // makes it the target of StoreInCurrentGraph.
    diagram.Graphs.AppendGraph(existing, 1);
    diagram.Graphs.AppendGraph(GraphDataObj(), 0);
    diagram.Graphs.SelectGraph(1);
    FunktionCalcJob job = Job();
    TRVFunktionCalc calc(&parser, &job);
    // Steps without Drive, so nothing is appended as a new graph.
    while (calc.Step()) { }
    calc.SetGraphProperties(L"f", 0, 1, 1);
    // Replaces the current graph's points but keeps its colour, symbol, flags and axis, as checked
    // below.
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
