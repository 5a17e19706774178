// Constants of the solver held exactly. Eliminating a long chain of linear
// equations divides by nested constant quotients whose numerators and
// denominators pass 2^53 after about a dozen steps and a double's range after
// eighteen; a fraction of doubles then rounds (a 16-equation chain ended in a
// huge unreduced fraction near 16) or overflows. Whole numerators and
// denominators are therefore kept as whole numbers of any size; only a value
// that the number format reads as a non-whole number (0.5, 1.5E-3) keeps the
// double fraction and its arithmetic.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "parser/fraction.h"

namespace rv {

// Products of two parts below 2^64 (the compiler's extension; GCC and Clang have it).
__extension__ typedef unsigned __int128 WideWhole;

// A non-negative whole number of any size, in base 2^32 limbs, least significant
// first, without leading zero limbs (0 has none).
class BigWhole {
public:
    BigWhole() = default;
    explicit BigWhole(std::uint64_t value);
    static BigWhole FromWide(WideWhole value);

    // The whole number a finite whole double holds; false for any other double.
    static bool FromDouble(double value, BigWhole& out);
    // Plain decimal digits, nothing else; false for an empty or other text.
    static bool FromDecimal(const wchar_t* digits, std::size_t length, BigWhole& out);

    // True when a double holds the number exactly (then out is that double).
    bool ToDouble(double& out) const;
    // The nearest double or an infinity, for the arithmetic of non-whole values.
    double Approximate() const;
    std::wstring ToDecimal() const;

    // The number as an integer when it is below 2^64.
    bool ToU64(std::uint64_t& out) const;
    bool IsZero() const { return limbs_.empty(); }
    bool operator==(const BigWhole& other) const { return limbs_ == other.limbs_; }
    // Equal numbers have equal hashes.
    std::uint64_t Hash() const;
    bool IsOne() const { return limbs_.size() == 1 && limbs_[0] == 1; }
    int BitLength() const;

    static int Compare(const BigWhole& a, const BigWhole& b);
    static BigWhole Add(const BigWhole& a, const BigWhole& b);
    // a - b for a >= b.
    static BigWhole Subtract(const BigWhole& a, const BigWhole& b);
    static BigWhole Multiply(const BigWhole& a, const BigWhole& b);
    // quotient and remainder of a / b for b != 0.
    static void Divide(const BigWhole& a, const BigWhole& b, BigWhole& quotient, BigWhole& remainder);
    // The quotient of a / b for b != 0, its remainder dropped: most divisions here are by a
    // divisor, often 1.
    static BigWhole Quotient(const BigWhole& a, const BigWhole& b);
    static BigWhole Gcd(BigWhole a, BigWhole b);

private:
    void Trim();
    // Divides in place by a small divisor and returns the remainder.
    std::uint32_t DivideSmall(std::uint32_t divisor);

    std::vector<std::uint32_t> limbs_;
};

// A constant of the solver: a signed quotient of two whole numbers in lowest
// terms with a positive denominator, or (for values read as non-whole numbers)
// a double fraction. Parts below 2^63 are held as plain integers: nearly every
// constant is small, and a whole number of limbs for each would cost more than
// the rest of the folding.
class SolverConstant {
public:
    SolverConstant() = default;
    explicit SolverConstant(const FractionRec& value);

    bool IsWhole() const { return whole_; }
    bool IsZero() const;
    // True when the value must be written with a stroke (a denominator other than 1).
    bool HasDenominator() const;
    bool IsNegative() const;
    void Negate();

    // Parts of an exact constant (IsWhole).
    BigWhole Numerator() const;
    BigWhole Denominator() const;
    // A part below 2^63 as an integer; false for a larger one.
    bool SmallPart(bool denominator, std::uint64_t& out) const;
    // The double fraction of a constant that is not whole.
    const FractionRec& Inexact() const { return inexact_; }
    // The value as a double fraction (approximate beyond 2^53).
    FractionRec ToFraction() const;

    static SolverConstant Exact(bool negative, BigWhole numerator, BigWhole denominator);
    // Sets the constant to a whole number of at most 32 bits, in place: the solver reads its
    // short number symbols into constants it keeps, thousands of times a solution.
    void AssignSmallWhole(std::uint32_t value);

    // The arithmetic; a division by zero gives false. The result may be one of the operands.
    static SolverConstant Sum(const SolverConstant& a, const SolverConstant& b, bool subtract);
    static bool MulDiv(const SolverConstant& a, const SolverConstant& b, bool divide, SolverConstant& result);

    // Bits of the larger part: the solver stops with a constant overflow beyond a bound.
    int BitLength() const;

private:
    // Reduces the big parts (unless they are in lowest terms already) and moves them to the
    // small ones where they fit.
    void Reduce(bool lowestTerms = false);
    // From 128-bit parts already reduced.
    static SolverConstant FromWide(bool negative, WideWhole numerator, WideWhole denominator);
    // What FromWide makes of parts below the small limit, written in place (no constant to move
    // in); false, with nothing changed, for larger parts.
    bool AssignSmall(bool negative, WideWhole numerator, WideWhole denominator);

    bool whole_ = true;
    bool negative_ = false;
    bool big_ = false;
    std::uint64_t smallNumerator_ = 0;
    std::uint64_t smallDenominator_ = 1;
    BigWhole numerator_;
    BigWhole denominator_;
    FractionRec inexact_;
};

} // namespace rv
