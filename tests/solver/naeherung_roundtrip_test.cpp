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

namespace {

// The formula evaluated at x as the worksheet would: a fresh list with the
// text in entry 1, so the token cache of one point cannot leak into the next.
double EvaluateAt(const KLPStr& formula, double x, int& code)
{
    FunctionArrObj list;
    list.Append();
    list.GetCurrent()->term = formula;
    ParserBaseObj<double> parser { ZahlFormatObj() };
    parser.SetFunctionList(&list);
    list.SetCurrent(1);
    Cpx result;
    ParserObj::FehlerRec err;
    parser.Evaluate(result, x, Cpx(), err, 0, 0, nullptr);
    code = err.code;
    return result.re;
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

// Every case is an exact fit: the curve passes through its points. The
// numbers are written with about six significant digits, which bounds the
// agreement.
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
// they spell out: the shifts in brackets and after the bracket, with prefixes.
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
            EXPECT_NEAR(value, c.curve(x), 1e-12 * std::max(1.0, std::fabs(value)))
                << ToCharString(formula.GetData()).GetData() << " x = " << x;
        }
    }
}

} // namespace
