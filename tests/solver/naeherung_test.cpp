#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/textfunc.h"
#include "parser/matherr.h"
#include "solver/naeherung.h"
#include "support/evaltest.h"

namespace rv {

namespace {

std::string Narrow(const KLPStr& s) { return ToCharString(s.GetData()).GetData(); }

using Points = std::vector<std::pair<double, double>>;

void SetPoints(NaeherungObj& fitter, const Points& points)
{
    ASSERT_TRUE(fitter.points.SetCount(static_cast<int>(points.size())));
    for (std::size_t i = 0; i < points.size(); ++i) {
        fitter.points.GetX()[i] = points[i].first;
        fitter.points.GetY()[i] = points[i].second;
    }
}

Points GetPoints(const NaeherungObj& fitter)
{
    Points points;
    for (int i = 0; i < fitter.points.GetCount(); ++i)
        points.emplace_back(fitter.points.GetX()[i], fitter.points.GetY()[i]);
    return points;
}

// A result is either a formula or empty: never the writing of a non-finite value.
void ExpectNoNonFinite(const std::string& text)
{
    for (const char* bad : { "inf", "INF", "nan", "NAN" })
        EXPECT_EQ(text.find(bad), std::string::npos) << text;
}

// A formula the fit writes is a formula of the worksheet: the real parser reads it without error
// at every point it was fitted to.
void ExpectEvaluates(const std::string& text, const Points& points)
{
    if (text.empty())
        return;
    const std::wstring formula(text.begin(), text.end());
    for (const auto& [x, y] : points) {
        int code = -1;
        const double value = test::EvaluateText(formula.c_str(), x, code);
        EXPECT_EQ(code, 0) << text << " at x = " << x;
        EXPECT_TRUE(std::isfinite(value)) << text << " at x = " << x;
    }
}

NaeherungMatrix MakeMatrix(int n) { return NaeherungMatrix(n + 1, std::vector<double>(n + 1, 0.0)); }

} // namespace

TEST(PktRecTest, GrowsSoThatTheElementAtTheCountCanBeWritten)
{
    PktRec points;
    EXPECT_EQ(points.GetCount(), 0);
    EXPECT_EQ(points.GetCapacity(), 9);

    EXPECT_TRUE(points.SetCount(9));
    EXPECT_EQ(points.GetCapacity(), 9);
    points.GetX()[9] = 1.0;
    points.GetY()[9] = 2.0;

    EXPECT_TRUE(points.SetCount(10));
    EXPECT_EQ(points.GetCapacity(), 19);
    EXPECT_EQ(points.GetX()[9], 1.0);
    EXPECT_EQ(points.GetY()[9], 2.0);

    EXPECT_FALSE(points.SetCount(-1));
    EXPECT_FALSE(points.SetCount(PktRec::kMaxCount + 1));
    EXPECT_EQ(points.GetCount(), 10);
}

struct ReadCase {
    const char* listSeparator;
    const char* decimalSeparator;
    const wchar_t* text;
    bool ok;
    Points points;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << '"' << ToCharString(c.text).GetData() << '"'; }

class ReadApproxPointsTest : public ::testing::TestWithParam<ReadCase> { };

TEST_P(ReadApproxPointsTest, ReadsCompletePairsUpToTheFirstUnreadableNumber)
{
    const ReadCase& c = GetParam();
    NaeherungObj fitter(ZahlFormatObj(ZahlFormatRec(c.listSeparator, c.decimalSeparator, 2)));
    EXPECT_EQ(ReadApproxPoints(fitter, c.text), c.ok);
    EXPECT_EQ(GetPoints(fitter), c.points);
}

INSTANTIATE_TEST_SUITE_P(Texts, ReadApproxPointsTest,
    ::testing::Values(ReadCase { ",", ".", L"0,1 1,3 2,7", true, { { 0, 1 }, { 1, 3 }, { 2, 7 } } },
        ReadCase { ",", ".", L"0 1 1 3", true, { { 0, 1 }, { 1, 3 } } },
        ReadCase { ",", ".", L"  1 , 2   3 ,4 ", true, { { 1, 2 }, { 3, 4 } } },
        ReadCase { ",", ".", L"1k,2m -3,.5", true, { { 1000, 0.002 }, { -3, 0.5 } } },
        ReadCase { ";", ",", L"1,5;2 3;4,25", true, { { 1.5, 2 }, { 3, 4.25 } } },
        ReadCase { ",", ".", L"1,2 x,4 5,6", false, { { 1, 2 } } },
        ReadCase { ",", ".", L"1,2 3", false, { { 1, 2 } } },
        // A number of more than nine digits is read as any other (a tenth digit ended the list).
        ReadCase { ",", ".", L"1,2 1234567890,1 5,0.7000000000000001", true,
            { { 1, 2 }, { 1234567890, 1 }, { 5, 0.7000000000000001 } } },
        ReadCase { ",", ".", L"1,2 1.5e,1 5,6", false, { { 1, 2 } } },
        // An X beyond the exponent range ends the reading even though the Y
        // after it reads well.
        ReadCase { ",", ".", L"1,2 3,4 1e999,5 6,7", true, { { 1, 2 }, { 3, 4 } } },
        ReadCase { ",", ".", L"1,2 3,4 5,1e999 6,7", true, { { 1, 2 }, { 3, 4 } } },
        // A word after a blank is the next entry, not the unit of the number before it: the
        // entry "abc" was taken as the unit of 4 and left out without a word.
        ReadCase { ",", ".", L"1,2 3,4 abc", true, { { 1, 2 }, { 3, 4 } } },
        ReadCase { ",", ".", L"1,2 3 V,4 5,6", false, { { 1, 2 } } },
        ReadCase { ",", ".", L"1V,2 3,4Ohm", true, { { 1, 2 }, { 3, 4 } } },
        ReadCase { ",", ".", L"1 1/2,3 2,5", true, { { 1.5, 3 }, { 2, 5 } } },
        // A format without list separator: the pairs are split by blanks only.
        ReadCase { "", ".", L"1 2 3 4", true, { { 1, 2 }, { 3, 4 } } }, ReadCase { ",", ".", L"", false, {} }));

// Where the reading stopped names the pair that could not be read, for the message that shows it.
TEST(ReadApproxPointsStopTest, TheStopIsThePairThatCouldNotBeRead)
{
    const struct {
        const wchar_t* text;
        std::size_t stoppedAt;
    } cases[] = {
        { L"0,1 1,3 2,7", 11 },
        { L"0,1 1;2 2,5", 4 },
        { L"0,1  ;3,4", 5 },
        { L"1,2 3", 4 },
        { L" 1,2 3,4 ", 9 },
        { L"0,1 2,5 abc", 8 },
        { L"0,1 2,5 abc 3,4", 8 },
        { L"0,1 2 abc", 4 },
        { L"", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToCharString(c.text).GetData());
        NaeherungObj fitter(ZahlFormatObj(ZahlFormatRec(",", ".", 2)));
        std::size_t stopped = 99;
        ReadApproxPoints(fitter, c.text, &stopped);
        EXPECT_EQ(stopped, c.stoppedAt);
    }
}

TEST(ReadApproxPointsNullTest, NullTextReadsNothing)
{
    NaeherungObj fitter { ZahlFormatObj() };
    SetPoints(fitter, { { 1, 2 }, { 3, 4 } });
    EXPECT_FALSE(ReadApproxPoints(fitter, nullptr));
    EXPECT_EQ(fitter.points.GetCount(), 0);
}

class NaeherungTest : public ::testing::Test {
protected:
    KLPStr Read(const wchar_t* text)
    {
        EXPECT_TRUE(ReadApproxPoints(fitter, text)) << ToCharString(text).GetData();
        return text;
    }

    NaeherungObj fitter { ZahlFormatObj() };
};

struct TextCase {
    const wchar_t* points;
    const char* formula;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << '"' << ToCharString(c.points).GetData() << '"'; }

class InterpolationTextTest : public NaeherungTest, public ::testing::WithParamInterface<TextCase> { };

TEST_P(InterpolationTextTest, WritesThePolynomial)
{
    Read(GetParam().points);
    const Points points = GetPoints(fitter);
    const std::string text = Narrow(FitInterpolationPolynomial(fitter));
    EXPECT_EQ(text, GetParam().formula);
    ExpectNoNonFinite(text);
    ExpectEvaluates(text, points);
}

INSTANTIATE_TEST_SUITE_P(Points, InterpolationTextTest,
    ::testing::Values(
        // Coefficients of exactly 1 go without number and "*".
        TextCase { L"0,1 1,3 2,7", "1+x+x^2" }, TextCase { L"0,2 1,0 2,0", "2-3*x+x^2" },
        TextCase { L"0,-1 1,0", "-1+x" }, TextCase { L"0,0 1,-1", "-x" }, TextCase { L"0,0 1,2.5", "+2.5*x" },
        // Zero coefficients are skipped; from x^2 on the numbers are written
        // with nine digits and their blanks.
        TextCase { L"0,0 1,2 2,8", "+ 2.000000 *x^2" }, TextCase { L"0,0 1,-0.5 2,-2", "- 500.000000m*x^2" },
        TextCase { L"0,0 1,1 2,8 3,27", "+x^3" }, TextCase { L"0,0 1,1.5 2,3 3,4.5", "+1.5*x" },
        // Every coefficient 0 is the zero polynomial.
        TextCase { L"0,0 1,0 2,0", "0" },
        // Failures: equal X values give a zero pivot, the last one included;
        // X^2 beyond the double range.
        TextCase { L"1,1 1,2 2,3", "" }, TextCase { L"1,1 1,2", "" }, TextCase { L"2,1 3,5 2,7", "" },
        TextCase { L"1e200,1 2e200,2 3e200,3", "" }));

TEST_F(NaeherungTest, InterpolationOfOnePointIsItsValueAndOfNoneFails)
{
    SetPoints(fitter, { { 3, 5 } });
    EXPECT_EQ(Narrow(FitInterpolationPolynomial(fitter)), "5");
    SetPoints(fitter, {});
    EXPECT_EQ(Narrow(FitInterpolationPolynomial(fitter)), "");
}

TEST_F(NaeherungTest, InterpolationRefusesMorePointsThanItsLimit)
{
    Points points;
    for (int i = 0; i <= kMaxInterpolationPoints; ++i)
        points.emplace_back(i, 1.0);
    SetPoints(fitter, points);
    EXPECT_EQ(Narrow(FitInterpolationPolynomial(fitter)), "");
}

TEST_F(NaeherungTest, InterpolationRunsPastTwoHundredFiftySixPoints)
{
    // Any polynomial through 300 points of a constant is that constant; the
    // system is hopelessly conditioned, so only termination and a clean result
    // are checked.
    Points points;
    for (int i = 0; i < 300; ++i)
        points.emplace_back(1.0 + i / 1000.0, 2.0);
    SetPoints(fitter, points);
    ExpectNoNonFinite(Narrow(FitInterpolationPolynomial(fitter)));
}

TEST_F(NaeherungTest, GaussEliminateSolvesWithoutPivoting)
{
    // 2a + b - c = 8, -3a - b + 2c = -11, -2a + b + 2c = -3: a = 2, b = 3, c = -1.
    NaeherungMatrix m = MakeMatrix(3);
    const double rows[3][4] = { { 2, 1, -1, 8 }, { -3, -1, 2, -11 }, { -2, 1, 2, -3 } };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c <= 3; ++c)
            m[c][r] = rows[r][c];
    ASSERT_TRUE(GaussEliminate(fitter, m, 3));
    EXPECT_NEAR(m[0][3], 2.0, 1e-12);
    EXPECT_NEAR(m[1][3], 3.0, 1e-12);
    EXPECT_NEAR(m[2][3], -1.0, 1e-12);
}

TEST_F(NaeherungTest, GaussEliminateFailsOnAnyZeroPivot)
{
    // First pivot 0.
    NaeherungMatrix first = MakeMatrix(2);
    first[1][0] = 1;
    first[0][1] = 1;
    first[2][0] = 1;
    first[2][1] = 1;
    EXPECT_FALSE(GaussEliminate(fitter, first, 2));

    // The second row is twice the first: the last pivot becomes 0, with a
    // consistent (0/0) and an inconsistent (x/0) right-hand side.
    for (double rhs : { 4.0, 5.0 }) {
        NaeherungMatrix last = MakeMatrix(2);
        last[0][0] = 1;
        last[1][0] = 2;
        last[2][0] = 2;
        last[0][1] = 2;
        last[1][1] = 4;
        last[2][1] = rhs;
        EXPECT_FALSE(GaussEliminate(fitter, last, 2)) << rhs;
    }
}

TEST_F(NaeherungTest, GaussEliminateRefusesAMatrixTooSmall)
{
    NaeherungMatrix m = MakeMatrix(2);
    EXPECT_FALSE(GaussEliminate(fitter, m, 3));
    m[2].resize(2);
    EXPECT_FALSE(GaussEliminate(fitter, m, 2));
    EXPECT_FALSE(GaussEliminate(fitter, m, 0));
}

TEST_F(NaeherungTest, GaussEliminateHandlesMoreThan256Unknowns)
{
    // Tridiagonal 4, -1: diagonally dominant, so elimination without pivoting
    // is stable. The right-hand side is made from a known solution.
    const int n = 300;
    NaeherungMatrix m = MakeMatrix(n);
    std::vector<double> solution(n);
    for (int i = 0; i < n; ++i)
        solution[i] = i % 7 - 3;
    for (int r = 0; r < n; ++r) {
        m[r][r] = 4;
        if (r > 0)
            m[r - 1][r] = -1;
        if (r + 1 < n)
            m[r + 1][r] = -1;
        for (int c = 0; c < n; ++c)
            m[n][r] += m[c][r] * solution[c];
    }
    ASSERT_TRUE(GaussEliminate(fitter, m, n));
    for (int c = 0; c < n; ++c)
        EXPECT_NEAR(m[c][n], solution[c], 1e-9) << c;
}

struct RegressionCase {
    int type;
    const wchar_t* points;
    const char* formula;
};

void PrintTo(const RegressionCase& c, std::ostream* os)
{
    *os << "type " << c.type << " \"" << ToCharString(c.points).GetData() << '"';
}

class RegressionTextTest : public NaeherungTest, public ::testing::WithParamInterface<RegressionCase> { };

TEST_P(RegressionTextTest, WritesTheFit)
{
    Read(GetParam().points);
    const Points points = GetPoints(fitter); // the exponential and power fits take logarithms in place
    const std::string text = Narrow(FitRegression(fitter, GetParam().type));
    EXPECT_EQ(text, GetParam().formula);
    ExpectNoNonFinite(text);
    ExpectEvaluates(text, points);
}

INSTANTIATE_TEST_SUITE_P(Line, RegressionTextTest,
    ::testing::Values(RegressionCase { 2, L"0,1 1,3 2,5", "+2*x+1" }, RegressionCase { 2, L"0,1 1,0", "-1*x+1" },
        RegressionCase { 2, L"0,-2 1,-1", "+1*x-2" }, RegressionCase { 2, L"1,2 2,4", "+2*x" },
        RegressionCase { 2, L"0,5 1,5", "+5" }, RegressionCase { 2, L"1,2 2,3 3,6 4,11", "+3*x-2" },
        RegressionCase { 2, L"0,0 1,1 2,3", "+1.5*x-166.666m" }));

INSTANTIATE_TEST_SUITE_P(Exponential, RegressionTextTest,
    ::testing::Values(RegressionCase { 3, L"1,1 2,4 3,9", "e^(+1.09861*x-1.00272)" },
        RegressionCase { 3, L"0.5,2 1,1 2,0.5", "e^(-891.189m*x+1.03972)" },
        // Smallest Y 0 or within 1e-12 of it: shift 1e-12.
        RegressionCase { 3, L"0,0 1,1 2,4 3,9", "e^(+9.0871*x-19.6425)-1p" },
        RegressionCase { 3, L"0,0.1p 1,1", "e^(+27.5357*x-27.5357)-1p" },
        // Negative Y: 1.01 times the magnitude of the smallest.
        RegressionCase { 3, L"0,-1 1,2 2,5", "e^(+3.1993*x-3.76923)-1.01" }));

INSTANTIATE_TEST_SUITE_P(Power, RegressionTextTest,
    ::testing::Values(RegressionCase { 4, L"1,1 2,4 3,9", "e^(+2*lnx)" },
        RegressionCase { 4, L"0.5,2 1,1 2,0.5", "e^(-1*lnx)" }, RegressionCase { 4, L"1,1 2,2", "e^(+1*lnx)" },
        RegressionCase { 4, L"1,3 2,6 3,11 4,18", "e^(+1.27759*lnx+1.02959)" },
        RegressionCase { 4, L"0,0 1,1 2,4 3,9", "e^(+1.02217*ln(x+1p)+591.14m)-1p" },
        RegressionCase { 4, L"-2,1 0,2 2,3", "e^(+186.465m*ln(x+2.02)+710.229m)" },
        RegressionCase { 4, L"0,-1 1,2 2,5", "e^(+216.705m*ln(x+1p)+1.37593)-1.01" }));

INSTANTIATE_TEST_SUITE_P(Parabola, RegressionTextTest,
    ::testing::Values(RegressionCase { 5, L"1,2 2,3 3,6 4,11", "1*x^2-2*x+3" },
        RegressionCase { 5, L"1,3 2,6 3,11 4,18", "1*x^2+2" }, RegressionCase { 5, L"1,1 2,4 4,16", "1*x^2" },
        RegressionCase { 5, L"1,-1 2,-4 4,-16", "-1*x^2" }, RegressionCase { 5, L"0,0 1,1 2,3", "500m*x^2+500m*x" },
        RegressionCase { 5, L"0.5,2 1,1 2,0.5", "1*x^2-3.5*x+3.5" },
        // a = 0: the first written coefficient keeps its "+".
        RegressionCase { 5, L"0,-1 1,2 2,5", "+3*x-1" },
        // X symmetric about 0 (Sx3 = 0) still has its fit.
        RegressionCase { 5, L"-1,1 0,0 1,1", "1*x^2" },
        RegressionCase { 5, L"-2,11 -1,5 0,1 1,-1 2,-1", "1*x^2-3*x+1" }));

// Every coefficient 0 is a fit too, not a failure.
INSTANTIATE_TEST_SUITE_P(ZeroCoefficients, RegressionTextTest,
    ::testing::Values(RegressionCase { 2, L"0,0 1,0 2,0", "0" }, RegressionCase { 5, L"-1,0 0,0 1,0", "0" },
        RegressionCase { 3, L"0,1 1,1 2,1", "e^(0)" }, RegressionCase { 4, L"1,1 2,1", "e^(0)" }));

// Divisions by zero in the closed forms report failure.
INSTANTIATE_TEST_SUITE_P(Failures, RegressionTextTest,
    ::testing::Values(RegressionCase { 2, L"1,1 1,2", "" }, // all X equal: D = 0
        RegressionCase { 3, L"2,1 2,5 2,7", "" }, RegressionCase { 4, L"2,1 2,5", "" },
        RegressionCase { 5, L"0,1 0,2", "" }, // Sxx = 0
        RegressionCase { 5, L"-1,1 1,2", "" }, // two points symmetric about 0: singular
        RegressionCase { 5, L"1,1 2,2", "" })); // two points: K = 0

// Where the sums of the closed forms overflow, the centred solve still finds
// the fit.
INSTANTIATE_TEST_SUITE_P(HugeX, RegressionTextTest,
    ::testing::Values(RegressionCase { 2, L"1e200,1 2e200,2", "+1.000E-200*x" },
        RegressionCase { 5, L"1e100,1 2e100,2 3e100,5", "1.000E-200*x^2-2.000E-100*x+2" }));

// The three-point exponential a + b*exp(c*(x - x1)) is written in the number format it asks for
// (0.693147 as 693.147m), with more digits of the same style only where the format's digits would
// move the curve off its points by more than half a unit in the sixth digit of their range; the
// first point's X reads back as typed.
TEST(ThreePointExponentialTest, WritesTheFormatAskedForWhereItKeepsThePoints)
{
    struct Case {
        double x1, step;
        double y[3];
        int type;
        const char* formula;
    };
    const Case cases[] = {
        { 0, 1, { 0, 1, 3 }, ZahlFormatObj::kFormatTrimmed, "-1+1*exp(693.147m*(x+0))" },
        { 1234567, 1, { 1, 2, 4 }, ZahlFormatObj::kFormatTrimmed, "0+1*exp(693.147m*(x-1234567))" },
        { 1234567.125, 0.125, { 10, 12.5, 13.75 }, ZahlFormatObj::kFormatTrimmed,
            "15-5*exp(-5.54518*(x-1234567.125))" },
        // Growth by 1000 a step: six digits of c would miss the third point.
        { 0, 1, { 0, 1, 1001 }, ZahlFormatObj::kFormatTrimmed, "-1.001001m+1.001001m*exp(6.9077553*(x+0))" },
        // The exponential format writes four digits, and its curve keeps the points to four.
        { -2, 1, { 0, 1, 3 }, ZahlFormatObj::kFormatExp4, "-1+1*exp(693.1E-3*(x+2))" },
        { 0, 1, { 0, 1, 1001 }, ZahlFormatObj::kFormatExp4, "-1.001E-3+1.001E-3*exp(6.908*(x+ 0.0))" },
    };
    const ZahlFormatObj format;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        const double precision = c.type == ZahlFormatObj::kFormatExp4 ? 5e-4 : 5e-6;
        const double d1 = c.y[1] - c.y[0];
        const double d2 = c.y[2] - c.y[0];
        const double b = d1 * d1 / (d2 - 2 * d1);
        const double a = c.y[0] - b;
        const double growth = std::log((d1 + b) / b) / c.step;
        const std::string text = Narrow(WriteThreePointExponential(format, c.type, a, b, growth, c.x1, c.step));
        EXPECT_EQ(text, c.formula);
        double range = 0;
        for (const double y : c.y)
            range = std::max(range, std::fabs(y - c.y[0]));
        for (int i = 0; i < 3; ++i) {
            int code = -1;
            const double x = c.x1 + i * c.step;
            const double value = test::EvaluateText(std::wstring(text.begin(), text.end()).c_str(), x, code);
            EXPECT_EQ(code, 0);
            EXPECT_NEAR(value, c.y[i], precision * range + 1e-12 * std::fabs(c.y[i])) << "x = " << x;
        }
    }
}

TEST_F(NaeherungTest, RegressionRefusesOtherFitTypes)
{
    for (int type : { -1, 0, 1, 6 }) {
        Read(L"0,1 1,3 2,5");
        EXPECT_EQ(Narrow(FitRegression(fitter, type)), "") << type;
    }
}

TEST_F(NaeherungTest, RegressionClearsAStaleMathError)
{
    Read(L"1,1 2,4 3,9");
    SetMathError(kMathErrDomain);
    EXPECT_EQ(Narrow(FitRegression(fitter, 3)), "e^(+1.09861*x-1.00272)");
}

TEST_F(NaeherungTest, RegressionOfNonFinitePointsFails)
{
    for (int type = 2; type <= 5; ++type) {
        SetPoints(fitter, { { 0, 1 }, { 1, -INFINITY }, { 2, 3 } });
        const std::string text = Narrow(FitRegression(fitter, type));
        EXPECT_EQ(text, "") << type;
    }
}

struct ShiftCase {
    std::vector<double> values;
    double shift;
};

class LogShiftTest : public NaeherungTest, public ::testing::WithParamInterface<ShiftCase> { };

TEST_P(LogShiftTest, ShiftsAndTakesLogarithms)
{
    std::vector<double> values = GetParam().values;
    EXPECT_EQ(LogShift(fitter, values.data(), static_cast<int>(values.size())), GetParam().shift);
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_DOUBLE_EQ(values[i], std::log(GetParam().values[i] + GetParam().shift)) << i;
}

INSTANTIATE_TEST_SUITE_P(Values, LogShiftTest,
    ::testing::Values(ShiftCase { { 2, 3 }, 0.0 }, ShiftCase { { 2e-12, 1 }, 0.0 }, ShiftCase { { 0, 5 }, 1e-12 },
        ShiftCase { { 1e-13, 5 }, 1e-12 }, ShiftCase { { -1e-13, 5 }, 1e-12 }, ShiftCase { { -2, 1 }, 1.01 * 2 },
        ShiftCase { { 3, -0.5 }, 1.01 * 0.5 }));

TEST(DumpMatrixTest, PrintsRowByRowWithinTheMatrix)
{
    NaeherungMatrix m = { { 1, 3 }, { 2, 4 } };
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    DumpMatrix(m, 200, out);
    std::rewind(out);
    char buffer[256] = {};
    const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, out);
    std::fclose(out);
    EXPECT_EQ(std::string(buffer, n), "1.000000 2.000000 \n3.000000 4.000000 \n");
}

} // namespace rv
