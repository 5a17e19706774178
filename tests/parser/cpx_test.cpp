/*
 * Checks the complex value type and the parser's small record types. It covers Cpx construction,
 * arithmetic, math functions and conversion to double, then the CpxObj entry and its argument
 * record. It then covers the current-entry flags and value generations of FunctionArrObj, the
 * error record's fields and Reset, and how MarkerObj appends atom markers to a KLPStr.
 */
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

#include "parser/cpx.h"
#include "parser/cpxobj.h"
#include "parser/parsertypes.h"

namespace rv {

namespace {

// Compares both parts within a few ULPs, so results that differ only by rounding in the last bits
// still pass.
void ExpectCpx(const Cpx& got, double re, double im)
{
    EXPECT_DOUBLE_EQ(got.re, re);
    EXPECT_DOUBLE_EQ(got.im, im);
}

TEST(CpxTest, ConstructorsAndEquality)
{
    ExpectCpx(Cpx(), 0, 0);
    ExpectCpx(Cpx(2.5), 2.5, 0);
    ExpectCpx(Cpx(1, -2), 1, -2);
    EXPECT_TRUE(Cpx(1, 2) == Cpx(1, 2));
    EXPECT_TRUE(Cpx(1, 2) != Cpx(1, 3));
    EXPECT_TRUE(Cpx(1, 2) != Cpx(0, 2));
}

TEST(CpxTest, ArithmeticIsThePlainFormula)
{
    const Cpx a(1, 2);
    const Cpx b(3, -4);
    ExpectCpx(a + b, 4, -2);
    ExpectCpx(a - b, -2, 6);
    // (1+2j)(3-4j) = 3 - 4j + 6j - 8j² = 11 + 2j.
    ExpectCpx(a * b, 11, 2);
    // The quotient is a·conj(b)/|b|²: (1+2j)(3+4j)/25 = (-5+10j)/25 = -0.2+0.4j.
    ExpectCpx(a / b, -0.2, 0.4);
    ExpectCpx(a * 2.0, 2, 4);
    ExpectCpx(2.0 * a, 2, 4);
    ExpectCpx(a / 2.0, 0.5, 1);
    ExpectCpx(-a, -1, -2);
    // No guard against a zero divisor: the plain formula gives NaN parts.
    const Cpx q = a / Cpx();
    EXPECT_TRUE(std::isnan(q.re) && std::isnan(q.im));
    // The plain formula, not a scaled one: a huge divisor overflows its
    // squared magnitude to infinity and the quotient to zero (not 1e-200).
    ExpectCpx(Cpx(1, 1) / Cpx(1e200, 1e200), 0, 0);
}

TEST(CpxTest, Functions)
{
    EXPECT_DOUBLE_EQ(abs(Cpx(3, 4)), 5);
    EXPECT_DOUBLE_EQ(arg(Cpx(0, 1)), M_PI / 2);
    EXPECT_DOUBLE_EQ(arg(Cpx(-1)), M_PI);
    ExpectCpx(exp(Cpx(0, M_PI)), -1, std::sin(M_PI));
    ExpectCpx(log(Cpx(-1)), 0, M_PI);
    ExpectCpx(sqrt(Cpx(-4)), 0, 2);
    // The sign of a zero imaginary part picks the branch: -0.0 gives the lower root -2j, +0 gives
    // the upper root 2j.
    ExpectCpx(sqrt(Cpx(-4, -0.0)), 0, -2);
    // (1+j)² = 1 + 2j - 1 = 2j.
    ExpectCpx(sqrt(Cpx(0, 2)), 1, 1);
    ExpectCpx(sqrt(Cpx()), 0, 0);
    ExpectCpx(sin(Cpx(0, 1)), 0, std::sinh(1.0));
    // cos(j) = cosh 1 - j·sin 0·sinh 1, so the imaginary part is a negative zero.
    ExpectCpx(cos(Cpx(0, 1)), std::cosh(1.0), -0.0);
    ExpectCpx(sinh(Cpx(1)), std::sinh(1.0), 0);
    ExpectCpx(cosh(Cpx(0, M_PI)), -1, 0);
    const Cpx p = pow(Cpx(0, 1), Cpx(2));
    EXPECT_NEAR(p.re, -1, 1e-15);
    EXPECT_NEAR(p.im, 0, 1e-15);
    // exp(2 * log 0) = exp(-inf + NaN j): the power itself makes no exception for 0.
    EXPECT_TRUE(std::isnan(pow(Cpx(), Cpx(2)).re));
}

TEST(CpxTest, ConversionToDouble)
{
    EXPECT_EQ(static_cast<double>(Cpx(2, 0)), 2);
    EXPECT_EQ(static_cast<double>(Cpx(2, -0.0)), 2);
    // Any nonzero imaginary part refuses the conversion, from one as tiny as 1e-300 to NaN. A -0.0
    // passes because it compares equal to zero.
    for (double im : { 1e-300, -1.0, std::numeric_limits<double>::quiet_NaN() }) {
        try {
            (void)static_cast<double>(Cpx(2, im));
            ADD_FAILURE() << "no exception for im " << im;
        } catch (const char* what) {
            EXPECT_STREQ(what, "Conversion not possible!");
        }
    }
}

TEST(CpxObjTest, DefaultEntry)
{
    CpxObj e;
    EXPECT_EQ(e.term.GetLength(), 0u);
    EXPECT_EQ(e.label.GetLength(), 0u);
    EXPECT_EQ(e.parameters.GetLength(), 0u);
    EXPECT_EQ(e.flags, 0);
    EXPECT_EQ(e.value, Cpx());
    EXPECT_EQ(e.argList, nullptr);
}

// A copy or assignment takes every field but the argument record. The target ends with none, even
// when it held one before, and the source keeps its own.
TEST(CpxObjTest, CopyDropsTheArgumentRecord)
{
    CpxObj src;
    src.term = L"[a]*2";
    src.label = L"[f]";
    src.parameters = L"([a])";
    src.flags = 5;
    src.value = Cpx(1, 2);
    auto* list = new ParserArgList;
    list->labels.emplace_back(L"[a]");
    list->args.emplace_back(3.0);
    src.SetArgList(list);

    CpxObj copy(src);
    EXPECT_TRUE(copy.term == L"[a]*2");
    EXPECT_TRUE(copy.label == L"[f]");
    EXPECT_TRUE(copy.parameters == L"([a])");
    EXPECT_EQ(copy.flags, 5);
    EXPECT_EQ(copy.value, Cpx(1, 2));
    EXPECT_EQ(copy.argList, nullptr);
    EXPECT_EQ(src.argList.get(), list);

    CpxObj target;
    target.SetArgList(new ParserArgList);
    target = src;
    EXPECT_EQ(target.argList, nullptr);
    EXPECT_TRUE(target.label == L"[f]");
    EXPECT_EQ(src.argList.get(), list);

    // SetArgList replaces the held record, and nullptr clears it.
    src.SetArgList(new ParserArgList);
    EXPECT_TRUE(src.argList->labels.empty());
    src.SetArgList(nullptr);
    EXPECT_EQ(src.argList, nullptr);
}

TEST(FunctionArrObjTest, StartsWithOnePlaceholderAndReadsFlags)
{
    FunctionArrObj list;
    // Index 0 is the placeholder the list starts on. Its flags carry no valid value, so both
    // queries read false before Append.
    EXPECT_EQ(list.GetLastIndex(), 0);
    EXPECT_FALSE(list.IsValueValid());
    EXPECT_FALSE(list.IsAccumulatorStarted());
    list.Append();
    list->flags = CpxObj::kValueValid;
    EXPECT_TRUE(list.IsValueValid());
    EXPECT_FALSE(list.IsAccumulatorStarted());
    // Only the kValueValid bit counts as valid. Replacing the flags with other bits drops validity
    // even though kAccumulatorStarted is set.
    list->flags = CpxObj::kAccumulatorStarted | CpxObj::kDependsOnVariables;
    EXPECT_FALSE(list.IsValueValid());
    EXPECT_TRUE(list.IsAccumulatorStarted());

    // The copy keeps the current index and the flags of that entry.
    FunctionArrObj copy(list);
    EXPECT_EQ(copy.GetIndex(), 1);
    EXPECT_TRUE(copy.IsAccumulatorStarted());

    // Clear(false) leaves no entry whose flags report a value or a started accumulator.
    list.Clear(false);
    EXPECT_FALSE(list.IsValueValid());
    EXPECT_FALSE(list.IsAccumulatorStarted());
}

// A value that depends on the variables holds only in the generation it was stored in; one that
// depends on nothing holds on. Copies carry the generations along.
TEST(FunctionArrObjTest, ValuesOfTheVariablesGoStaleWithTheNextGeneration)
{
    FunctionArrObj list;
    list.Append();
    CpxObj& constant = *list.GetCurrent();
    list.MarkValueHeld(constant);
    list.Append();
    CpxObj& variable = *list.GetCurrent();
    variable.flags = CpxObj::kDependsOnVariables;
    list.MarkValueHeld(variable);
    EXPECT_TRUE(list.HoldsValue(constant));
    EXPECT_TRUE(list.HoldsValue(variable));
    // CurrentFlags adds kValueValid only while the entry's value is held in the current
    // generation.
    EXPECT_EQ(list.CurrentFlags(variable), CpxObj::kDependsOnVariables | CpxObj::kValueValid);

    FunctionArrObj copy(list);
    list.StartValueGeneration();
    EXPECT_TRUE(list.HoldsValue(constant));
    EXPECT_FALSE(list.HoldsValue(variable));
    EXPECT_FALSE(list.IsValueValid());
    EXPECT_EQ(list.CurrentFlags(variable), CpxObj::kDependsOnVariables);
    // The copy was made before the new generation, so entry 2 still counts as held there.
    copy.SetCurrent(2);
    EXPECT_TRUE(copy.IsValueValid());
    list.MarkValueHeld(variable);
    EXPECT_TRUE(list.IsValueValid());
}

TEST(FehlerRecTest, ConstructAndReset)
{
    ParserFehlerRec fresh;
    EXPECT_EQ(fresh.code, 0);
    EXPECT_EQ(fresh.position, 0);
    EXPECT_EQ(fresh.function, 0);
    EXPECT_FALSE(fresh.hasX);
    EXPECT_EQ(fresh.x, 0.0);

    // The arguments are, in order, code, position, function, hasX and x.
    ParserFehlerRec err(116, 7, 3, true, 2.5);
    EXPECT_EQ(err.code, 116);
    EXPECT_EQ(err.position, 7);
    EXPECT_EQ(err.function, 3);
    EXPECT_TRUE(err.hasX);
    EXPECT_EQ(err.x, 2.5);
    err.Reset();
    EXPECT_EQ(err.code, 0);
    EXPECT_EQ(err.position, 0);
    EXPECT_EQ(err.function, 0);
    EXPECT_FALSE(err.hasX);
    EXPECT_EQ(err.x, 0.0);
}

TEST(MarkerObjTest, AppendMarker)
{
    KLPStr text(L"1+");
    // The marker is '#' followed by the index as one character. An index of 0x28 is the same code
    // unit as '('.
    EXPECT_TRUE(MarkerObj::AppendMarker(text, kAtomLiteral, 0x28)); // index looks like '('
    const wchar_t expected[] = { L'1', L'+', L'#', 0x28, 0 };
    EXPECT_TRUE(text == expected);
    // An index of 0 adds a zero character, so the counted length grows by one, from 4 to 5, ending
    // at the '#'.
    MarkerObj::AppendMarker(text, kAtomLiteral, 0);
    EXPECT_EQ(text.GetLength(), 5u);
    EXPECT_EQ(text[4], L'#');
    // A reference atom with index 255 adds two characters, 5 to 7, and the last one holds 255.
    MarkerObj::AppendMarker(text, kAtomReference, 255);
    EXPECT_EQ(text.GetLength(), 7u);
    EXPECT_EQ(text[6], 255);
}

} // namespace

} // namespace rv
