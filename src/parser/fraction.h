// Numbers held as numerator over denominator, so that the solver can fold
// constants exactly (1/3 + 1/6 = 1/2) and the number reader can return mixed
// fractions such as 1 2/3.
//
// The sign lives in the numerator; the arithmetic multiplies denominators by
// absolute values and reduces every result by the greatest common whole
// divisor.
//
// A division by a zero fraction is kept visible instead of being reduced to a
// harmless-looking value: its result has the denominator 0 (so GetValue is an
// infinity or NaN), ReduceFraction leaves such a record alone, later arithmetic
// carries the zero denominator on, and MulDivFraction reports it by false.
#pragma once

#include <cwchar>

struct FractionRec {
    double numerator = 0.0;
    double denominator = 1.0;
    bool isFraction = false; // read as a mixed fraction

    // The numerator itself when the denominator is exactly 1.
    double GetValue() const { return denominator == 1.0 ? numerator : numerator / denominator; }
    operator double() const { return GetValue(); } // NOLINT: a fraction is used as its value

    // Each result is reduced and keeps the left operand's isFraction flag.
    FractionRec operator+(FractionRec b) const;
    FractionRec operator-(FractionRec b) const;
    FractionRec operator*(FractionRec b) const;
    // A zero divisor gives a denominator of 0 (see above).
    FractionRec operator/(FractionRec b) const;
};

namespace rv {

// 0/1, not a fraction.
void InitFraction(FractionRec& f);

// True when the value must be written with a stroke: a whole numerator over a
// denominator other than 1.
bool FractionHasDenominator(const FractionRec& f);

// Divides a whole numerator and a whole denominator by their greatest common
// divisor; a numerator of 0 gets the denominator 1. Non-whole parts, a
// numerator beyond 2^53 (whose divisibility the double cannot tell) and a zero
// denominator are left as they are.
void ReduceFraction(FractionRec& f);

// result = a * b for op '*', a / b for any other op, reduced. False when the
// result is undefined (a division by zero or an operand with a zero
// denominator); result then carries the denominator 0.
bool MulDivFraction(const FractionRec& a, const FractionRec& b, FractionRec& result, wchar_t op);

} // namespace rv
