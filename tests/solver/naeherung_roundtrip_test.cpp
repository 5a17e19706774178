// The fitted texts are formulas of the worksheet: evaluated with the real
// parser they must reproduce the curve that was fitted.
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "core/textfunc.h"
#include "parser/parser.h"
#include "solver/naeherung.h"
#include "support/evaltest.h"

namespace rv {

namespace {

double EvaluateAt(const KLPStr& formula, double x, int& code)
{
    return rv::test::EvaluateText(formula.GetData(), x, code);
}

struct RoundTripCase {
    int type; // 0 interpolation polynomial, 2 to 5 regression
    const wchar_t* points;
    const char* formula;
};

void PrintTo(const RoundTripCase& c, std::ostream* os)
{
    *os << "type " << c.type << " \"" << ToCharString(c.points).GetData() << '"';
}

class RoundTripTest : public ::testing::TestWithParam<RoundTripCase> { };

// Every case is an exact fit: the curve passes through its points.
TEST_P(RoundTripTest, FittedTextReproducesThePoints)
{
    const RoundTripCase& c = GetParam();
    NaeherungObj fitter { ZahlFormatObj() };
    ASSERT_TRUE(ReadApproxPoints(fitter, c.points));
    // The exponential and power fits take logarithms of the points in place.
    const std::vector<double> xs(fitter.points.GetX(), fitter.points.GetX() + fitter.points.GetCount());
    const std::vector<double> ys(fitter.points.GetY(), fitter.points.GetY() + fitter.points.GetCount());

    const KLPStr formula = c.type == 0 ? FitInterpolationPolynomial(fitter) : FitRegression(fitter, c.type);
    EXPECT_EQ(std::string(ToCharString(formula.GetData()).GetData()), c.formula);

    for (std::size_t i = 0; i < xs.size(); ++i) {
        int code = -1;
        const double value = EvaluateAt(formula, xs[i], code);
        EXPECT_EQ(code, 0) << "x = " << xs[i];
        EXPECT_NEAR(value, ys[i], 1e-5 * std::max(1.0, std::fabs(ys[i]))) << "x = " << xs[i];
    }
}

INSTANTIATE_TEST_SUITE_P(ExactFits, RoundTripTest,
    ::testing::Values(RoundTripCase { 0, L"0,1 1,3 2,7", "1+x+x^2" }, RoundTripCase { 0, L"0,2 1,0 2,0", "2-3*x+x^2" },
        RoundTripCase { 0, L"0,0 1,-0.5 2,-2", "- 500.000000m*x^2" },
        RoundTripCase { 0, L"0,1e15 1,2e15 2,5e15", "1.000E+15+1.000E+15*x^2" },
        RoundTripCase { 0, L"0,0 1,1 2,8 3,27", "+x^3" }, RoundTripCase { 2, L"0,1 1,3 2,5", "+2*x+1" },
        RoundTripCase { 2, L"0,1 1,0", "-1*x+1" }, RoundTripCase { 5, L"1,2 2,3 3,6 4,11", "1*x^2-2*x+3" },
        RoundTripCase { 5, L"1,1 2,4 3,9", "1*x^2+3.427E-13*x-6.855E-13" },
        RoundTripCase { 5, L"0.5,2 1,1 2,0.5", "1*x^2-3.5*x+3.5" },
        RoundTripCase { 3, L"1,2 2,4 3,8", "e^(+693.147m*x-1.184E-15)" },
        RoundTripCase { 4, L"1,1 2,4 3,9", "e^(+2*lnx)" }, RoundTripCase { 4, L"0.5,2 1,1 2,0.5", "e^(-1*lnx)" },
        RoundTripCase { 5, L"-2,11 -1,5 0,1 1,-1 2,-1", "1*x^2-3*x+1" }, RoundTripCase { 2, L"0,0 1,0", "0" },
        RoundTripCase { 3, L"0,1 1,1 2,1", "e^(0)" }));

// Shifted fits are not exact, so their texts are checked against the curve
// they spell out, to its six digits: the shifts in brackets and after the
// bracket, with prefixes.
TEST(RoundTripShiftTest, ShiftedTextsEvaluateToTheirCurve)
{
    struct Case {
        int type;
        const wchar_t* points;
        double (*curve)(double);
    };
    const Case cases[] = {
        { 3, L"0,-1 1,2 2,5", [](double x) { return std::exp(3.1993 * x - 3.76923) - 1.01; } },
        { 4, L"0,0 1,1 2,4 3,9", [](double x) { return std::exp(1.02217 * std::log(x + 1e-12) + 0.59114) - 1e-12; } },
        { 4, L"-2,1 0,2 2,3", [](double x) { return std::exp(0.186465 * std::log(x + 2.02) + 0.710229); } },
    };
    for (const Case& c : cases) {
        NaeherungObj fitter { ZahlFormatObj() };
        ASSERT_TRUE(ReadApproxPoints(fitter, c.points));
        const KLPStr formula = FitRegression(fitter, c.type);
        for (double x : { 0.5, 1.0, 2.5 }) {
            int code = -1;
            const double value = EvaluateAt(formula, x, code);
            EXPECT_EQ(code, 0) << ToCharString(formula.GetData()).GetData() << " x = " << x;
            EXPECT_NEAR(value, c.curve(x), 1e-5 * std::max(1.0, std::fabs(value)))
                << ToCharString(formula.GetData()).GetData() << " x = " << x;
        }
    }
}

// Data far from X = 0: the sums of the closed forms cancel most of their
// digits there, and six digits of a coefficient are often not enough for the
// formula to follow the data. Each formula must follow the least-squares fit
// (computed here in long double, centred) within the fit's accuracy: half a
// unit in the sixth digit of the Y range, or a hundredth of the fit's largest
// distance from a point where that is more.
TEST(RoundTripFarFromZero, FittedTextsFollowTheFit)
{
    struct Case {
        int type;
        double x0;
        int count;
        double (*curve)(double); // of u = x - x0
    };
    const Case cases[] = {
        { 5, 1990, 30, [](double u) { return 0.5 * (u - 10) * (u - 10) + 3 * (u - 10) + 7; } },
        { 5, 1000, 12, [](double u) { return 2e-3 * u * u - u + 4 + (static_cast<int>(u) % 3) * 0.25; } },
        { 5, 1e4, 10, [](double u) { return u * u - 2 * u + 1; } },
        { 5, 1e5, 10, [](double u) { return -3 * u * u + u; } },
        { 5, 1e6, 10, [](double u) { return 0.25 * u * u + 5 + (static_cast<int>(u) % 2) * 0.5; } },
        { 2, 1e6, 10, [](double u) { return 3 * u + 2 + (static_cast<int>(u) % 3) * 0.1; } },
        { 2, -2.5e7, 8, [](double u) { return -u / 7 + 1e3; } },
        { 3, 1e6, 10, [](double u) { return 2 * std::exp(0.1 * u); } },
        { 4, 1e6, 10, [](double u) { return 5 * std::pow(1e6 + u, 1.5); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " at " << c.x0);
        std::wstring points;
        std::vector<double> xs;
        std::vector<double> ys;
        NaeherungObj fitter { ZahlFormatObj() };
        ASSERT_TRUE(fitter.points.SetCount(c.count));
        for (int i = 0; i < c.count; ++i) {
            xs.push_back(c.x0 + i);
            ys.push_back(c.curve(i));
            fitter.points.GetX()[i] = xs.back();
            fitter.points.GetY()[i] = ys.back();
        }
        const KLPStr formula = FitRegression(fitter, c.type);
        ASSERT_GT(formula.GetLength(), 0u);
        SCOPED_TRACE(ToCharString(formula.GetData()).GetData());

        // The reference: least squares in long double over centred values of
        // the (transformed) data.
        const bool logY = c.type == 3 || c.type == 4;
        const bool logX = c.type == 4;
        const int terms = c.type == 5 ? 3 : 2;
        long double mean = 0;
        for (double x : xs)
            mean += logX ? std::log(static_cast<long double>(x)) : x;
        mean /= c.count;
        long double m[3][4] = {};
        for (int i = 0; i < c.count; ++i) {
            const long double u = (logX ? std::log(static_cast<long double>(xs[i])) : xs[i]) - mean;
            const long double v = logY ? std::log(static_cast<long double>(ys[i])) : ys[i];
            const long double basis[3] = { 1, u, u * u };
            for (int r = 0; r < terms; ++r) {
                for (int k = 0; k < terms; ++k)
                    m[r][k] += basis[r] * basis[k];
                m[r][3] += basis[r] * v;
            }
        }
        for (int p = 0; p < terms; ++p)
            for (int r = p + 1; r < terms; ++r) {
                const long double f = m[r][p] / m[p][p];
                for (int k = p; k < 4; ++k)
                    m[r][k] -= f * m[p][k];
            }
        long double coefficient[3] = {};
        for (int p = terms - 1; p >= 0; --p) {
            long double sum = m[p][3];
            for (int k = p + 1; k < terms; ++k)
                sum -= m[p][k] * coefficient[k];
            coefficient[p] = sum / m[p][p];
        }
        const double range = *std::max_element(ys.begin(), ys.end()) - *std::min_element(ys.begin(), ys.end());
        const auto fittedAt = [&](int i) {
            const long double u = (logX ? std::log(static_cast<long double>(xs[i])) : xs[i]) - mean;
            const long double v = coefficient[0] + coefficient[1] * u + coefficient[2] * u * u;
            return logY ? std::exp(v) : v;
        };
        double largestMiss = 0;
        for (int i = 0; i < c.count; ++i)
            largestMiss = std::max(largestMiss, static_cast<double>(std::fabs(fittedAt(i) - ys[i])));
        const double accuracy = std::max(5e-6 * range, 0.01 * largestMiss);
        for (int i = 0; i < c.count; ++i) {
            const long double u = (logX ? std::log(static_cast<long double>(xs[i])) : xs[i]) - mean;
            long double fitted = coefficient[0] + coefficient[1] * u + coefficient[2] * u * u;
            if (logY)
                fitted = std::exp(fitted);
            // The formula's own terms are rounded when it is evaluated: a
            // x^2 + b x + c at x = 1e6 adds terms of about 1e11.
            const long double x = xs[i];
            const long double a = coefficient[2];
            const long double b = coefficient[1] - 2 * a * mean;
            const long double terms = logY ? 0 : std::fabs(a * x * x) + std::fabs(b * x) + std::fabs(fitted) * 2;
            int code = -1;
            const double value = EvaluateAt(formula, xs[i], code);
            EXPECT_EQ(code, 0);
            EXPECT_NEAR(
                value, static_cast<double>(fitted), accuracy + 1e-8 * range + 2e-15 * static_cast<double>(terms))
                << "x = " << xs[i];
        }
    }
}

// The interpolation polynomial through irregular points passes through them
// as the text writes it, not only as it was computed: within half a unit in
// the sixth digit of the Y range.
TEST(RoundTripFarFromZero, InterpolationTextHitsItsPoints)
{
    NaeherungObj fitter { ZahlFormatObj() };
    const int n = 12;
    ASSERT_TRUE(fitter.points.SetCount(n));
    std::vector<double> ys;
    for (int i = 0; i < n; ++i) {
        fitter.points.GetX()[i] = i * 0.5;
        ys.push_back(std::sin(1.7 * i) * 10 + i);
        fitter.points.GetY()[i] = ys.back();
    }
    const KLPStr formula = FitInterpolationPolynomial(fitter);
    ASSERT_GT(formula.GetLength(), 0u);
    const double range = *std::max_element(ys.begin(), ys.end()) - *std::min_element(ys.begin(), ys.end());
    for (int i = 0; i < n; ++i) {
        int code = -1;
        EXPECT_NEAR(EvaluateAt(formula, i * 0.5, code), ys[static_cast<std::size_t>(i)], 5e-6 * range + 1e-12)
            << ToCharString(formula.GetData()).GetData();
        EXPECT_EQ(code, 0);
    }
}

// A coefficient below the reader's range is still written so that the formula
// reads: as a product of two numbers it takes, with the operator in front of
// it whatever its sign.
TEST(RoundTripFarFromZero, TinyCoefficientsReadBack)
{
    for (const double slope : { 2e-301, -2e-301 }) {
        for (const double offset : { 2e-301, -2e-301 }) {
            SCOPED_TRACE(testing::Message() << "slope " << slope << ", offset " << offset);
            NaeherungObj fitter { ZahlFormatObj() };
            ASSERT_TRUE(ReadApproxPoints(fitter, L"0,2e-150 1,4e-150"));
            fitter.points.GetY()[0] = offset;
            fitter.points.GetY()[1] = slope + offset;
            const KLPStr formula = FitRegression(fitter, 2);
            SCOPED_TRACE(ToCharString(formula.GetData()).GetData());
            for (double x : { 0.0, 1.0, 3.0 }) {
                int code = -1;
                const double value = EvaluateAt(formula, x, code);
                EXPECT_EQ(code, 0);
                EXPECT_NEAR(value, slope * x + offset, 1e-12 * 8e-301);
            }
        }
    }
}

// Far from X = 0 the terms of an interpolation polynomial are so large that no
// formula of its shape hits the points in doubles: the fit fails then rather
// than write a formula that misses them. Where it writes one, the formula hits
// every point through the worksheet's parser.
TEST(RoundTripFarFromZero, InterpolationFailsRatherThanMissItsPoints)
{
    const double ys[] = { 1, 0, 5, 22 };
    for (const double x0 : { 0.0, 10.0, 1e3, 1e6 }) {
        SCOPED_TRACE(x0);
        NaeherungObj fitter { ZahlFormatObj() };
        ASSERT_TRUE(fitter.points.SetCount(4));
        for (int i = 0; i < 4; ++i) {
            fitter.points.GetX()[i] = x0 + i;
            fitter.points.GetY()[i] = ys[i];
        }
        const KLPStr formula = FitInterpolationPolynomial(fitter);
        SCOPED_TRACE(ToCharString(formula.GetData()).GetData());
        if (x0 == 1e6) {
            EXPECT_EQ(formula.GetLength(), 0u);
        }
        if (x0 == 0.0) {
            EXPECT_GT(formula.GetLength(), 0u);
        }
        if (formula.GetLength() == 0)
            continue;
        for (int i = 0; i < 4; ++i) {
            int code = -1;
            EXPECT_NEAR(EvaluateAt(formula, x0 + i, code), ys[i], 1e-5 * 22) << "x = " << x0 + i;
            EXPECT_EQ(code, 0);
        }
    }
}

} // namespace

} // namespace rv
