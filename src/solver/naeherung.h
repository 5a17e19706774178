// Approximation functions: fits an interpolation polynomial or a least-squares
// line, parabola, exponential or power function to measured points and returns
// the formula as text that the parser can evaluate.
//
// A fitter is built on the stack for one fit: read the points, call one fit,
// destroy it. The exponential and power fits replace the points by their
// logarithms in place.
#pragma once

#include <cstddef>
#include <cstdio>
#include <vector>

#include "core/klpstr.h"
#include "parser/zahlformat.h"

// The point arrays. The element at index GetCount() can always be written,
// so a reader can store a point before it knows whether it is complete.
class PktRec {
public:
    PktRec() { Grow(0); }
    PktRec(const PktRec&) = default;
    PktRec& operator=(const PktRec&) = default;
    virtual ~PktRec() = default;

    // More points than this are refused: the count stays an int with room for
    // the spare elements.
    static constexpr int kMaxCount = 10'000'000;

    // Sets the count and grows when n exceeds the capacity. False (nothing
    // changed) when n is negative or above kMaxCount.
    bool SetCount(int n);
    int GetCount() const { return count_; }
    // Highest usable index of both arrays.
    int GetCapacity() const { return capacity_; }

    double* GetX() { return x_.data(); }
    double* GetY() { return y_.data(); }
    const double* GetX() const { return x_.data(); }
    const double* GetY() const { return y_.data(); }

private:
    // Room for n + 10 values; the capacity becomes n + 9.
    void Grow(int n);

    int capacity_ = -1;
    int count_ = 0;
    std::vector<double> x_;
    std::vector<double> y_;
};

class NaeherungObj : public ZahlFormatObj {
public:
    explicit NaeherungObj(const ZahlFormatObj& format) : ZahlFormatObj(format) { }
    ~NaeherungObj() = default;

    PktRec points;
};

// Column c holds the coefficients of unknown c, column n the right-hand side;
// row n of column c receives the value of unknown c.
using NaeherungMatrix = std::vector<std::vector<double>>;

// The interpolation polynomial solves an (n + 1) x (n + 1) system in O(n^3):
// more points than this are refused rather than exhausting memory and time.
inline constexpr int kMaxInterpolationPoints = 1000;

namespace rv {

// Reads pairs "x y" or "x<list separator>y", the pairs separated by blanks.
// Reading stops at the first number that cannot be read; the complete pairs
// before it are kept. True when more than one point was read. With stoppedAt,
// the position of the pair that could not be read is written there (the
// text's length when every pair was read).
bool ReadApproxPoints(NaeherungObj& fitter, const wchar_t* text, std::size_t* stoppedAt = nullptr);

// The polynomial through all points; empty when the system cannot be solved
// (a zero pivot, a non-finite coefficient, no points or too many points).
KLPStr FitInterpolationPolynomial(NaeherungObj& fitter);

// The least-squares fit of the given type: 2 line, 3 exponential, 4 power,
// 5 parabola. Empty for another type, after a math-library error in the
// logarithms, or when the closed forms divide by zero or leave the finite range.
KLPStr FitRegression(NaeherungObj& fitter, int type);

// The three-point exponential a + b*exp(c*(x - x1)) through points at x1,
// x1 + step and x1 + 2*step, its coefficients written in format `type` where
// that keeps the fit's accuracy at the three points, with more digits where it
// does not; x1 is written to read back as it is.
KLPStr WriteThreePointExponential(
    const ZahlFormatObj& format, int type, double a, double b, double c, double x1, double step);

// Gaussian elimination without pivoting or row exchange on n unknowns. False
// when any pivot is 0, a solution is not finite or the matrix is smaller than
// (n + 1) x (n + 1).
bool GaussEliminate(NaeherungObj& fitter, NaeherungMatrix& matrix, int n);

// Least-squares coefficients of a x^2 + b x + c (a = 0 without the parabola
// flag). False when a closed form would divide by zero or a result is not
// finite; a, b and c are then unspecified.
bool RegressionSums(NaeherungObj& fitter, double& a, double& b, double& c, bool parabola);

// Replaces every value v by ln(v + shift) and returns the shift: 0 when every
// value is above 1e-12, 1e-12 when the smallest lies within +-1e-12, else 1.01
// times the magnitude of the smallest value. Math-library errors of the
// logarithm are left pending in the floating-point error layer.
double LogShift(NaeherungObj& fitter, double* values, int count);

// Debug output: the size x size part of the matrix, row by row.
void DumpMatrix(const NaeherungMatrix& matrix, unsigned char size, std::FILE* out = stdout);

} // namespace rv
