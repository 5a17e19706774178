// Built with -ffp-contract=off (see CMakeLists.txt): the closed forms of the
// regression and the elimination are evaluated exactly in the order written,
// with every product rounded before it is added, and must not be fused into
// multiply-adds.
#include "solver/naeherung.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cwchar>

#include "core/charclass.h"
#include "parser/matherr.h"

namespace {

// A coefficient is written with the format type and digit count of its place
// in the formula (level 0) as long as the formula then follows the fitted
// function at the data points within the fit's accuracy; the levels after it
// write more significant digits (in the same style with its prefix letter
// while the reader takes that), the last one the value itself
// (FormatFormulaNumber).
constexpr int kDigitLevels[] = { 0, 8, 10, 12, 14, 16, 0 };
constexpr int kLevelCount = static_cast<int>(sizeof kDigitLevels / sizeof kDigitLevels[0]);
// How closely two computations of the same fit must agree to count as the
// same, relative to the range of the Y values.
constexpr double kReproduction = 1e-9;
// The fit's accuracy, which the rounded coefficients of the formula must keep
// at every data point: half a unit in the sixth significant digit of the
// range of the Y values, the digits in which the format writes a fit's
// coefficients and the program shows its values; for a regression, at least a
// hundredth of the distance by which the fit itself misses its points.
constexpr double kFormatPrecision = 5e-6;
constexpr double kShareOfMiss = 0.01;
// The same for the exponential format, which writes four significant digits.
constexpr double kExp4Precision = 5e-4;
// Rounding of the evaluation itself, relative to the size of the terms: a
// few units in the last place of the largest term.
constexpr double kEvaluationNoise = 4e-16;
// How far the written interpolation polynomial may miss a point it was given,
// relative to the range of the Y values: the rounding that the fit's accuracy
// allows, and as much again for the arithmetic.
constexpr double kMissedPoint = 2 * kFormatPrecision;

// The text of value at a level, and what the text evaluates to. A text that
// the reader refuses (a value below its exponent range, "2.000E-301") is
// never written: such a value gets the exact form at every level.
KLPStr Number(const ZahlFormatObj& format, double value, int type, int digits, int level, double& written)
{
    KLPStr text;
    const bool last = level == kLevelCount - 1;
    if (level == 0) {
        format.FormatNumber(text, value, type, digits);
        unsigned pos = 0;
        int error = 0;
        // As the writer checks what it puts into a formula: in runs of nine digits.
        written = format.ParseNumber(text.GetData(), pos, error, ZahlFormatObj::DigitRun::kNine);
        if (error != 0 || text[pos] != 0)
            written = std::nan("");
    } else if (!last) {
        written = format.FormatSignificant(text, value, kDigitLevels[level]);
    }
    if (last || std::isnan(written))
        format.FormatFormulaNumber(text, value, ZahlFormatObj::kFormatTrimmed, &written);
    return text;
}

// The range of the values, or their largest magnitude when they are all
// equal; never 0.
double Spread(const double* values, int count)
{
    double low = HUGE_VAL;
    double high = -HUGE_VAL;
    double magnitude = 0.0;
    for (int i = 0; i < count; ++i) {
        low = std::min(low, values[i]);
        high = std::max(high, values[i]);
        magnitude = std::max(magnitude, std::fabs(values[i]));
    }
    const double range = high - low;
    if (range > 0.0 && std::isfinite(range))
        return range;
    return magnitude > 0.0 && std::isfinite(magnitude) ? magnitude : 1.0;
}

bool Agrees(double written, double fitted, double termSize, double spread)
{
    return std::fabs(written - fitted) <= kReproduction * spread + kEvaluationNoise * termSize;
}

// The fit's accuracy at its points (see kFormatPrecision), from the range of
// the Y values and the largest distance between the fit and a point.
double FitAccuracy(double spread, double largestMiss, double precision = kFormatPrecision)
{
    return std::max(precision * spread, kShareOfMiss * largestMiss);
}

// Whether the formula with its written coefficients keeps the fit's accuracy
// at a point.
bool WithinAccuracy(double written, double fitted, double termSize, double accuracy)
{
    return std::fabs(written - fitted) <= accuracy + kEvaluationNoise * termSize;
}

bool IsUsableDivisor(double d) { return d != 0.0 && std::isfinite(d); }

// Appends a term with its operator: a number that does not start with its own
// sign (a positive one, or one in the split form "(-2E-151*1E-150)") gets a
// '+', so that no term ever stands right behind the one before it.
void AppendTerm(KLPStr& text, const KLPStr& number)
{
    unsigned first = 0;
    while (number[first] == L' ')
        ++first;
    if (number[first] != L'-')
        text += L"+";
    text += number;
}

} // namespace

bool PktRec::SetCount(int n)
{
    if (n < 0 || n > kMaxCount)
        return false;
    if (n > capacity_)
        Grow(n);
    count_ = n;
    return true;
}

void PktRec::Grow(int n)
{
    const std::size_t size = static_cast<std::size_t>(n) + 10;
    x_.resize(size);
    y_.resize(size);
    capacity_ = n + 9;
}

namespace rv {
namespace {

// The end of a number of a point list read from `start` to `pos`: the number reader takes a word
// after a blank as the number's unit ("5 V"), but in the list a blank parts the entries, and the
// word is the next entry ("2,5 abc" read as one point, and abc was left out without a word).
unsigned EndBeforeNextWord(const wchar_t* text, unsigned start, unsigned pos)
{
    for (unsigned i = start; i < pos; ++i) {
        if (text[i] != L' ')
            continue;
        unsigned next = i;
        while (next < pos && text[next] == L' ')
            ++next;
        if (next < pos && IsAsciiLetter(text[next]))
            return i;
    }
    return pos;
}

} // namespace

bool ReadApproxPoints(NaeherungObj& fitter, const wchar_t* text, std::size_t* stoppedAt)
{
    PktRec& points = fitter.points;
    points.SetCount(0);
    if (stoppedAt != nullptr)
        *stoppedAt = 0;
    if (text == nullptr)
        return false;
    // The number reader counts positions in unsigned ints.
    const std::size_t length = std::wcslen(text);
    if (length >= UINT_MAX)
        return false;

    unsigned pos = 0;
    while (pos < length) {
        while (text[pos] == L' ')
            ++pos;
        const unsigned pair = pos;
        const int i = points.GetCount();
        int error = 0;
        points.GetX()[i] = fitter.ParseNumber(text, pos, error);
        pos = EndBeforeNextWord(text, pair, pos);
        // The reader clears its error code on entry: a failed X must not be
        // forgotten when the Y that follows reads well.
        if (error == 0) {
            while (pos < length && (text[pos] == L' ' || fitter.AtListSeparator(text + pos)))
                ++pos;
            const unsigned y = pos;
            points.GetY()[i] = fitter.ParseNumber(text, pos, error);
            pos = EndBeforeNextWord(text, y, pos);
        }
        if (error != 0) {
            if (stoppedAt != nullptr)
                *stoppedAt = pair;
            return points.GetCount() > 1;
        }
        if (!points.SetCount(i + 1))
            return false;
    }
    if (stoppedAt != nullptr)
        *stoppedAt = length;
    return points.GetCount() > 1;
}

bool GaussEliminate(NaeherungObj& /*fitter*/, NaeherungMatrix& a, int n)
{
    if (n < 1 || a.size() < static_cast<std::size_t>(n) + 1)
        return false;
    for (int c = 0; c <= n; ++c)
        if (a[c].size() < static_cast<std::size_t>(n) + 1)
            return false;

    FpeHandlerGuard fpe;

    for (int i = 0; i + 1 < n; ++i) {
        const double pivot = a[i][i];
        if (pivot == 0.0)
            return false;
        for (int j = i + 1; j < n; ++j) {
            const double factor = a[i][j] / pivot;
            for (int k = i; k <= n; ++k)
                a[k][j] -= factor * a[k][i];
        }
    }
    // The last pivot is a divisor of the back substitution like all others.
    if (a[n - 1][n - 1] == 0.0)
        return false;

    for (int i = n - 1; i >= 0; --i) {
        if (i < n - 1) {
            const double known = a[i + 1][n];
            for (int r = i; r >= 0; --r)
                a[n][r] -= known * a[i + 1][r];
        }
        a[i][n] = a[n][i] / a[i][i];
    }

    for (int c = 0; c < n; ++c)
        if (!std::isfinite(a[c][n]))
            return false;
    return true;
}

namespace {

// c0 + c1 x + ... in the shape the formula has, with the coefficients that
// were written; terms of a zero coefficient are left out as in the text.
double EvaluatePolynomial(const std::vector<double>& c, double x, double& termSize)
{
    double sum = 0.0;
    termSize = 0.0;
    for (std::size_t k = 0; k < c.size(); ++k) {
        if (c[k] == 0.0)
            continue;
        const double term = k == 0 ? c[k] : c[k] * (k == 1 ? x : std::pow(x, static_cast<double>(k)));
        sum += term;
        termSize += std::fabs(term);
    }
    return sum;
}

bool PolynomialAgrees(
    const double* x, int n, const std::vector<double>& fitted, const std::vector<double>& written, double accuracy)
{
    for (int p = 0; p < n; ++p) {
        double size = 0.0;
        double ignored = 0.0;
        const double want = EvaluatePolynomial(fitted, x[p], size);
        if (!WithinAccuracy(EvaluatePolynomial(written, x[p], ignored), want, size, accuracy))
            return false;
    }
    return true;
}

// Every coefficient that is exactly 0 is left out; c0 and c1 are written in
// format type 3, the others in type 7 with 9 digits (at level 0), and a
// coefficient of magnitude 1 gets no number.
KLPStr WritePolynomial(
    const ZahlFormatObj& format, const std::vector<double>& c, int level, std::vector<double>& written)
{
    KLPStr text;
    const int n = static_cast<int>(c.size());
    written.assign(c.size(), 0.0);
    if (n > 0 && c[0] != 0.0)
        text += Number(format, c[0], 3, 0, level, written[0]);
    for (int k = 1; k < n; ++k) {
        const double ck = c[static_cast<std::size_t>(k)];
        double& wk = written[static_cast<std::size_t>(k)];
        if (ck == 0.0)
            continue;
        text += ck > 0.0 ? L"+" : L"-";
        if (std::fabs(ck) != 1.0) {
            text += k == 1 ? Number(format, std::fabs(ck), 3, 0, level, wk)
                           : Number(format, std::fabs(ck), 7, 9, level, wk);
            text += L"*";
        } else {
            wk = 1.0;
        }
        if (ck < 0.0)
            wk = -wk;
        text += L"x";
        if (k >= 2) {
            text += L"^";
            text.AppendInt(k);
        }
    }
    // Points that all lie on Y = 0 are fitted by the zero polynomial.
    if (text.GetLength() == 0)
        text += L"0";
    return text;
}

} // namespace

KLPStr FitInterpolationPolynomial(NaeherungObj& fitter)
{
    KLPStr text;
    const int n = fitter.points.GetCount();
    if (n < 1 || n > kMaxInterpolationPoints)
        return text;

    const double* x = fitter.points.GetX();
    const double* y = fitter.points.GetY();
    NaeherungMatrix a(static_cast<std::size_t>(n) + 1, std::vector<double>(static_cast<std::size_t>(n) + 1, 0.0));
    for (int p = 0; p < n; ++p) {
        double power = 1.0;
        for (int c = 0; c < n; ++c) {
            a[c][p] = power;
            power *= x[p];
        }
        a[n][p] = y[p];
    }
    if (!GaussEliminate(fitter, a, n))
        return text;

    std::vector<double> coefficients(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k)
        coefficients[static_cast<std::size_t>(k)] = a[k][n];
    const double spread = Spread(y, n);
    // The polynomial goes through its points: its accuracy is that of the format.
    const double accuracy = FitAccuracy(spread, 0.0);
    std::vector<double> written;
    for (int level = 0; level < kLevelCount; ++level) {
        text = WritePolynomial(fitter, coefficients, level, written);
        if (level == kLevelCount - 1 || PolynomialAgrees(x, n, coefficients, written, accuracy))
            break;
    }
    // Far from X = 0 no polynomial of this shape hits the points in doubles,
    // whatever its digits: a formula that misses a point is no interpolation.
    for (int p = 0; p < n; ++p) {
        double ignored = 0.0;
        if (!(std::fabs(EvaluatePolynomial(written, x[p], ignored) - y[p]) <= kMissedPoint * spread))
            return KLPStr();
    }
    return text;
}

double LogShift(NaeherungObj& /*fitter*/, double* values, int count)
{
    if (values == nullptr || count < 0)
        count = 0;
    double m = -1.0;
    for (int i = 0; i < count; ++i)
        m = std::max(m, -values[i]);

    double shift = 0.0;
    if (m < -1e-12)
        shift = 0.0;
    else if (m < 1e-12)
        shift = 1e-12;
    else
        shift = 1.01 * m;

    for (int i = 0; i < count; ++i)
        values[i] = CheckedLog(values[i] + shift);
    return shift;
}

namespace {

double Det3(double a11, double a12, double a13, double a21, double a22, double a23, double a31, double a32, double a33)
{
    return a11 * (a22 * a33 - a23 * a32) - a12 * (a21 * a33 - a23 * a31) + a13 * (a21 * a32 - a22 * a31);
}

// Solves the normal equations of y = a*x^2 + b*x + c by Cramer's rule:
//   Sx4*a + Sx3*b + Sxx*c = Sxxy
//   Sx3*a + Sxx*b + Sx *c = Sxy
//   Sxx*a + Sx *b + n  *c = Sy
bool SolveParabolaNormalEquations(double n, double sx, double sy, double sxx, double sxy, double sx3, double sx4,
    double sxxy, double& a, double& b, double& c)
{
    const double det = Det3(sx4, sx3, sxx, sx3, sxx, sx, sxx, sx, n);
    // Relative to the size of the matrix, so that a determinant that is zero
    // up to rounding is not taken for a solvable system.
    const double scale = std::abs(sx4) * std::abs(sxx) * std::abs(n) + std::abs(sx3) * std::abs(sx3) * std::abs(n)
        + std::abs(sxx) * std::abs(sxx) * std::abs(sxx);
    if (!IsUsableDivisor(det) || !std::isfinite(scale) || std::abs(det) <= 1e-12 * scale)
        return false;
    a = Det3(sxxy, sx3, sxx, sxy, sxx, sx, sy, sx, n) / det;
    b = Det3(sx4, sxxy, sxx, sx3, sxy, sx, sxx, sy, n) / det;
    c = Det3(sx4, sx3, sxxy, sx3, sxx, sxy, sxx, sx, sy) / det;
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c);
}

// The least-squares fit solved again with X centred on its mean and scaled
// by a power of two near its spread, and expanded back into a x^2 + b x + c.
// Away from X = 0 the sums of powers of X are huge and nearly dependent, and
// the closed forms over them cancel most of their digits; over the centred
// values the same equations are well conditioned.
bool CentredFit(const double* x, const double* y, int count, bool parabola, double& a, double& b, double& c)
{
    if (count < 1)
        return false;
    double mean = 0.0;
    for (int i = 0; i < count; ++i)
        mean += x[i];
    mean /= count;
    double spread = 0.0;
    for (int i = 0; i < count; ++i)
        spread = std::max(spread, std::fabs(x[i] - mean));
    if (!(spread > 0.0) || !std::isfinite(spread) || !std::isfinite(mean))
        return false;
    int exponent = 0;
    std::frexp(spread, &exponent);
    const double scale = std::ldexp(1.0, exponent); // a power of two: dividing by it is exact
    const double n = count;
    double su = 0.0, sy = 0.0, suu = 0.0, suy = 0.0, su3 = 0.0, su4 = 0.0, suuy = 0.0;
    for (int i = 0; i < count; ++i) {
        const double u = (x[i] - mean) / scale;
        const double uu = u * u;
        su += u;
        sy += y[i];
        suu += uu;
        suy += u * y[i];
        su3 += uu * u;
        su4 += uu * uu;
        suuy += uu * y[i];
    }
    const double mu = mean / scale;
    if (!parabola) {
        const double d = n * suu - su * su;
        if (!IsUsableDivisor(d))
            return false;
        const double slope = (n * suy - su * sy) / d;
        const double intercept = (suu * sy - su * suy) / d;
        a = 0.0;
        b = slope / scale;
        c = intercept - slope * mu;
    } else {
        double pa = 0.0, pb = 0.0, pc = 0.0;
        if (!SolveParabolaNormalEquations(n, su, sy, suu, suy, su3, su4, suuy, pa, pb, pc))
            return false;
        a = pa / (scale * scale);
        b = (pb - 2.0 * pa * mu) / scale;
        c = (pa * mu - pb) * mu + pc;
    }
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c);
}

// Whether a x^2 + b x + c follows the reference fit at every data point.
bool SameFit(const double* x, const double* y, int count, double a, double b, double c, double ra, double rb, double rc)
{
    const double spread = Spread(y, count);
    for (int i = 0; i < count; ++i) {
        const double xi = x[i];
        const double size = std::fabs(ra) * xi * xi + std::fabs(rb * xi) + std::fabs(rc);
        if (!Agrees(a * xi * xi + b * xi + c, ra * xi * xi + rb * xi + rc, size, spread))
            return false;
    }
    return true;
}

} // namespace

bool RegressionSums(NaeherungObj& fitter, double& a, double& b, double& c, bool parabola)
{
    FpeHandlerGuard fpe;

    const int count = fitter.points.GetCount();
    const double* x = fitter.points.GetX();
    const double* y = fitter.points.GetY();
    const double n = count;
    double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0, sx3 = 0.0, sx4 = 0.0, sxxy = 0.0;
    for (int i = 0; i < count; ++i) {
        const double xx = x[i] * x[i];
        sx += x[i];
        sy += y[i];
        sxx += xx;
        sxy += x[i] * y[i];
        if (parabola) {
            sx3 += xx * x[i];
            sx4 += xx * xx;
            sxxy += xx * y[i];
        }
    }
    a = b = c = 0.0;
    bool closedForm = std::isfinite(sx) && std::isfinite(sy) && std::isfinite(sxx) && std::isfinite(sxy)
        && std::isfinite(sx3) && std::isfinite(sx4) && std::isfinite(sxxy);

    if (closedForm && !parabola) {
        const double d = n * sxx - sx * sx;
        closedForm = IsUsableDivisor(d);
        if (closedForm) {
            b = (n * sxy - sx * sy) / d;
            c = (sxx * sy - sx * sxy) / d;
        }
    } else if (closedForm) {
        // The closed forms divide by Sx3, which is 0 whenever the X values lie
        // symmetrically about 0 (-1, 0, 1 is the commonest case); the fit is
        // still well defined then and comes from the centred solve below.
        closedForm = IsUsableDivisor(sxx) && IsUsableDivisor(sx3) && IsUsableDivisor(sx4) && IsUsableDivisor(sxx * sx4)
            && IsUsableDivisor(sx4 * sx3);
        const double k
            = closedForm ? ((sxx * sxx / sx4 + sx * sx / sxx - n) / sx3 + (sx3 * n / sxx - 2 * sx) / sx4) : 0.0;
        closedForm = closedForm && IsUsableDivisor(k);
        if (closedForm) {
            const double p = n * sxy - sx * sy;
            const double q = sxx * sy - sx * sxy;
            a = ((p + sxxy * (sx * sx) / sx3) / (sxx * sx4) + (q - sxxy * n) / (sx4 * sx3)) / k;
            b = ((sxx * sxy / sx3 + sxxy * n / sxx - sy) / sx4 + (-sxy * n / sxx + sx * (sy / sxx - sxxy / sx4)) / sx3)
                / k;
            c = ((sx * sxy / sxx - sy + sxx * sxxy / sx4) / sx3 + ((-sx * sxxy + sy * sx3) / sxx - sxy) / sx4) / k;
        }
    }
    closedForm = closedForm && std::isfinite(a) && std::isfinite(b) && std::isfinite(c);

    // The closed forms stand where they are accurate, that is where they give
    // the same function on the data as the centred solve; the centred solve
    // cannot lose their digits and decides.
    double ra = 0.0, rb = 0.0, rc = 0.0;
    if (!CentredFit(x, y, count, parabola, ra, rb, rc))
        return closedForm;
    if (!closedForm || !SameFit(x, y, count, a, b, c, ra, rb, rc)) {
        a = ra;
        b = rb;
        c = rc;
    }
    return true;
}

namespace {

// The coefficients of a regression formula and its shifts.
struct RegressionTerms {
    double a = 0.0, b = 0.0, c = 0.0, xShift = 0.0, yShift = 0.0;
};

// The fitted function at a data point, in the shape the formula has. X and Y
// are the points as the regression saw them: logarithms for the exponential
// and power fits.
double EvaluateRegression(int type, const RegressionTerms& t, double px, double& termSize)
{
    switch (type) {
    case 3: {
        const double v = std::exp(t.b * px + t.c);
        termSize = v + std::fabs(t.yShift);
        return v - t.yShift;
    }
    case 4: {
        const double v = std::exp(t.b * std::log(px + t.xShift) + t.c);
        termSize = v + std::fabs(t.yShift);
        return v - t.yShift;
    }
    default:
        termSize = std::fabs(t.a) * px * px + std::fabs(t.b * px) + std::fabs(t.c);
        return t.a * px * px + t.b * px + t.c;
    }
}

bool RegressionAgrees(
    const NaeherungObj& fitter, int type, const RegressionTerms& fitted, const RegressionTerms& written)
{
    const int count = fitter.points.GetCount();
    const double* x = fitter.points.GetX();
    const double* y = fitter.points.GetY();
    // Back from the logarithms to the points as given.
    std::vector<double> original(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        original[static_cast<std::size_t>(i)] = type == 3 || type == 4 ? std::exp(y[i]) - fitted.yShift : y[i];
    const double spread = Spread(original.data(), count);
    std::vector<double> px(static_cast<std::size_t>(count));
    std::vector<double> want(static_cast<std::size_t>(count));
    std::vector<double> size(static_cast<std::size_t>(count));
    double largestMiss = 0.0;
    for (int i = 0; i < count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        px[k] = type == 4 ? std::exp(x[i]) - fitted.xShift : x[i];
        want[k] = EvaluateRegression(type, fitted, px[k], size[k]);
        const double miss = std::fabs(want[k] - original[k]);
        if (std::isfinite(miss))
            largestMiss = std::max(largestMiss, miss);
    }
    const double accuracy = FitAccuracy(spread, largestMiss);
    for (std::size_t k = 0; k < px.size(); ++k) {
        double ignored = 0.0;
        if (!WithinAccuracy(EvaluateRegression(type, written, px[k], ignored), want[k], size[k], accuracy))
            return false;
    }
    return true;
}

KLPStr WriteRegression(const ZahlFormatObj& format, int type, const RegressionTerms& t, int level, RegressionTerms& w)
{
    KLPStr text;
    w = RegressionTerms();
    if (t.a != 0.0) {
        text += Number(format, t.a, 3, 0, level, w.a);
        text += L"*x^2";
    }
    if (t.b != 0.0) {
        AppendTerm(text, Number(format, t.b, 3, 0, level, w.b));
        text += L"*";
        if (type == 4)
            text += L"ln";
        if (t.xShift != 0.0)
            text += L"(";
        text += L"x";
        if (t.xShift != 0.0) {
            text += L"+";
            text += Number(format, t.xShift, 3, 0, level, w.xShift);
            text += L")";
        }
    }
    if (t.c != 0.0)
        AppendTerm(text, Number(format, t.c, 3, 0, level, w.c));
    // Data that the fit reproduces with every coefficient 0 (all Y 0, or all
    // 1 for the exponential forms) still has a formula.
    if (text.GetLength() == 0)
        text += L"0";
    if (type == 3 || type == 4) {
        text.Insert(0, L"e^(");
        text += L")";
    }
    if (t.yShift != 0.0) {
        text += L"-";
        text += Number(format, t.yShift, 3, 0, level, w.yShift);
    }
    return text;
}

} // namespace

KLPStr FitRegression(NaeherungObj& fitter, int type)
{
    KLPStr text;
    if (type < 2 || type > 5)
        return text;

    RegressionTerms terms;
    ResetMathError();
    {
        FpeHandlerGuard fpe;
        const int count = fitter.points.GetCount();
        if (type == 3) {
            terms.yShift = LogShift(fitter, fitter.points.GetY(), count);
        } else if (type == 4) {
            terms.yShift = LogShift(fitter, fitter.points.GetY(), count);
            terms.xShift = LogShift(fitter, fitter.points.GetX(), count);
        }
    }
    if (GetMathError() != 0)
        return text;

    if (!RegressionSums(fitter, terms.a, terms.b, terms.c, type == 5) || !std::isfinite(terms.xShift)
        || !std::isfinite(terms.yShift))
        return text;

    for (int level = 0; level < kLevelCount; ++level) {
        RegressionTerms written;
        text = WriteRegression(fitter, type, terms, level, written);
        if (level == kLevelCount - 1 || RegressionAgrees(fitter, type, terms, written))
            break;
    }
    return text;
}

KLPStr WriteThreePointExponential(
    const ZahlFormatObj& format, int type, double a, double b, double c, double x1, double step)
{
    // The shift is the first point's X as the user typed it: it is written to read back as it is.
    KLPStr shift;
    format.FormatFormulaNumber(shift, 0.0 - x1, type);
    // The fit goes through its three points: its accuracy is that of the format.
    const double at[] = { 0.0, step, 2 * step };
    double fitted[3] = {};
    double size[3] = {};
    for (int i = 0; i < 3; ++i) {
        const double grown = b * std::exp(c * at[i]);
        fitted[i] = a + grown;
        size[i] = std::fabs(a) + std::fabs(grown);
    }
    const double precision = type == ZahlFormatObj::kFormatExp4 ? kExp4Precision : kFormatPrecision;
    const double accuracy = FitAccuracy(Spread(fitted, 3), 0.0, precision);
    KLPStr text;
    for (int level = 0; level < kLevelCount; ++level) {
        double wa = 0.0;
        double wb = 0.0;
        double wc = 0.0;
        text = Number(format, a, type, 0, level, wa);
        const KLPStr factor = Number(format, b, type, 0, level, wb);
        if (b >= 0)
            text += L"+";
        text += factor;
        text += L"*exp(";
        text += Number(format, c, type, 0, level, wc);
        text += L"*(x";
        if (x1 <= 0)
            text += L"+";
        text += shift;
        text += L"))";
        bool within = true;
        for (int i = 0; i < 3 && within; ++i)
            within = WithinAccuracy(wa + wb * std::exp(wc * at[i]), fitted[i], size[i], accuracy);
        if (within)
            break;
    }
    return text;
}

void DumpMatrix(const NaeherungMatrix& matrix, unsigned char size, std::FILE* out)
{
    const std::size_t n = std::min<std::size_t>(size, matrix.size());
    for (std::size_t row = 0; row < n; ++row) {
        for (std::size_t column = 0; column < n; ++column)
            if (row < matrix[column].size())
                std::fprintf(out, "%f ", matrix[column][row]);
        std::fprintf(out, "\n");
    }
}

} // namespace rv
