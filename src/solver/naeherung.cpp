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

#include "parser/matherr.h"

namespace {

KLPStr Number(const ZahlFormatObj& format, double value, int type, int digits)
{
    KLPStr text;
    format.FormatNumber(text, value, type, digits);
    return text;
}

bool StartsWith(const wchar_t* text, const KLPStr& prefix)
{
    const unsigned n = prefix.GetLength();
    return n > 0 && std::wcsncmp(text, prefix.GetData(), n) == 0;
}

bool IsUsableDivisor(double d) { return d != 0.0 && std::isfinite(d); }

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

bool ReadApproxPoints(NaeherungObj& fitter, const wchar_t* text)
{
    PktRec& points = fitter.points;
    points.SetCount(0);
    if (text == nullptr)
        return false;
    // The number reader counts positions in unsigned ints.
    const std::size_t length = std::wcslen(text);
    if (length >= UINT_MAX)
        return false;
    const KLPStr& listSeparator = fitter.GetSeparators().listSeparator;

    unsigned pos = 0;
    while (pos < length) {
        while (text[pos] == L' ')
            ++pos;
        const int i = points.GetCount();
        int error = 0;
        points.GetX()[i] = fitter.ParseNumber(text, pos, error);
        // The reader clears its error code on entry: a failed X must not be
        // forgotten when the Y that follows reads well.
        if (error != 0)
            break;
        while (pos < length && (text[pos] == L' ' || StartsWith(text + pos, listSeparator)))
            ++pos;
        points.GetY()[i] = fitter.ParseNumber(text, pos, error);
        if (error != 0)
            break;
        if (!points.SetCount(i + 1))
            return false;
    }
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

    if (const double c0 = a[0][n]; c0 != 0.0)
        text += Number(fitter, c0, 3, 0);
    for (int k = 1; k < n; ++k) {
        const double ck = a[k][n];
        if (ck == 0.0)
            continue;
        text += ck > 0.0 ? L"+" : L"-";
        if (std::fabs(ck) != 1.0) {
            text += k == 1 ? Number(fitter, std::fabs(ck), 3, 0) : Number(fitter, std::fabs(ck), 7, 9);
            text += L"*";
        }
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
    if (!std::isfinite(sx) || !std::isfinite(sy) || !std::isfinite(sxx) || !std::isfinite(sxy) || !std::isfinite(sx3)
        || !std::isfinite(sx4) || !std::isfinite(sxxy))
        return false;

    if (!parabola) {
        const double d = n * sxx - sx * sx;
        if (!IsUsableDivisor(d))
            return false;
        b = (n * sxy - sx * sy) / d;
        c = (sxx * sy - sx * sxy) / d;
    } else {
        // The closed forms divide by Sx3, which is 0 whenever the X values lie
        // symmetrically about 0 (-1, 0, 1 is the commonest case); the fit is
        // still well defined then, so those systems are solved directly.
        if (!IsUsableDivisor(sxx) || !IsUsableDivisor(sx3) || !IsUsableDivisor(sx4) || !IsUsableDivisor(sxx * sx4)
            || !IsUsableDivisor(sx4 * sx3))
            return SolveParabolaNormalEquations(n, sx, sy, sxx, sxy, sx3, sx4, sxxy, a, b, c);
        const double p = n * sxy - sx * sy;
        const double q = sxx * sy - sx * sxy;
        const double k = ((sxx * sxx / sx4 + sx * sx / sxx - n) / sx3 + (sx3 * n / sxx - 2 * sx) / sx4);
        if (!IsUsableDivisor(k))
            return SolveParabolaNormalEquations(n, sx, sy, sxx, sxy, sx3, sx4, sxxy, a, b, c);
        a = ((p + sxxy * (sx * sx) / sx3) / (sxx * sx4) + (q - sxxy * n) / (sx4 * sx3)) / k;
        b = ((sxx * sxy / sx3 + sxxy * n / sxx - sy) / sx4 + (-sxy * n / sxx + sx * (sy / sxx - sxxy / sx4)) / sx3) / k;
        c = ((sx * sxy / sxx - sy + sxx * sxxy / sx4) / sx3 + ((-sx * sxxy + sy * sx3) / sxx - sxy) / sx4) / k;
    }
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c);
}

KLPStr FitRegression(NaeherungObj& fitter, int type)
{
    KLPStr text;
    if (type < 2 || type > 5)
        return text;

    double xShift = 0.0;
    double yShift = 0.0;
    ResetMathError();
    {
        FpeHandlerGuard fpe;
        const int count = fitter.points.GetCount();
        if (type == 3) {
            yShift = LogShift(fitter, fitter.points.GetY(), count);
        } else if (type == 4) {
            yShift = LogShift(fitter, fitter.points.GetY(), count);
            xShift = LogShift(fitter, fitter.points.GetX(), count);
        }
    }
    if (GetMathError() != 0)
        return text;

    double a = 0.0, b = 0.0, c = 0.0;
    if (!RegressionSums(fitter, a, b, c, type == 5) || !std::isfinite(xShift) || !std::isfinite(yShift))
        return text;

    if (a != 0.0) {
        text += Number(fitter, a, 3, 0);
        text += L"*x^2";
    }
    if (b != 0.0) {
        if (b > 0.0)
            text += L"+";
        text += Number(fitter, b, 3, 0);
        text += L"*";
        if (type == 4)
            text += L"ln";
        if (xShift != 0.0)
            text += L"(";
        text += L"x";
        if (xShift != 0.0) {
            text += L"+";
            text += Number(fitter, xShift, 3, 0);
            text += L")";
        }
    }
    if (c != 0.0) {
        if (c > 0.0)
            text += L"+";
        text += Number(fitter, c, 3, 0);
    }
    // Data that the fit reproduces with every coefficient 0 (all Y 0, or all
    // 1 for the exponential forms) still has a formula.
    if (text.GetLength() == 0)
        text += L"0";
    if (type == 3 || type == 4) {
        text.Insert(0, L"e^(");
        text += L")";
    }
    if (yShift != 0.0) {
        text += L"-";
        text += Number(fitter, yShift, 3, 0);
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
