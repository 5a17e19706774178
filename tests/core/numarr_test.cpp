/*
 * Tests the growable numeric arrays. Reading past the end gives 0, and writing past it grows the
 * array with zeros. Copies own their data, 16-bit counters wrap, and index searches pick the first
 * of equal values. The row list starts with one empty row, and its copy must not share that row.
 */
#include <gtest/gtest.h>
#include <initializer_list>
#include <type_traits>

#include "core/numarr.h"

namespace rv {

namespace {

// Writes each value at the next index, so the size equals the list length, and an empty list gives
// an empty array.
ShortArrObj Shorts(std::initializer_list<short> values)
{
    ShortArrObj a;
    unsigned i = 0;
    for (short v : values)
        a.SetAt(i++, v);
    return a;
}

TEST(NumArrObj, ReadsZeroBeyondTheEndAndGrowsWithZeros)
{
    ShortArrObj a;
    EXPECT_EQ(a[7], 0);
    EXPECT_EQ(a.GetSize(), 0u);
    EXPECT_EQ(a.SetAt(7, 5), 5);
    EXPECT_EQ(a.GetSize(), 8u);
    for (unsigned i = 0; i < 7; ++i)
        EXPECT_EQ(a[i], 0);
    EXPECT_EQ(a[7], 5);
    a.Clear();
    EXPECT_EQ(a.GetSize(), 0u);

    IntArrObj b;
    static_assert(std::is_same_v<decltype(b.SetAt(0, 0)), int&>);
    // The short array's SetAt returns the stored value, while the int array's returns a reference,
    // which lets the next line add 2 in place.
    static_assert(std::is_same_v<decltype(a.SetAt(0, 0)), short>);
    b.SetAt(2, 40) += 2;
    EXPECT_EQ(b[2], 42);
    EXPECT_EQ(b.GetSize(), 3u);
}

TEST(NumArrObj, CopiesAreIndependent)
{
    IntArrObj a;
    a.SetAt(1, 7);
    IntArrObj b(a);
    IntArrObj c;
    c.SetAt(5, 1);
    c = a;
    a.SetAt(1, 8);
    EXPECT_EQ(b[1], 7);
    EXPECT_EQ(c[1], 7);
    EXPECT_EQ(c.GetSize(), 2u);
}

TEST(NumArrObj, IncrementAndDecrementGrowAndWrapAtSixteenBits)
{
    ShortArrObj a;
    a.Increment(3);
    EXPECT_EQ(a.GetSize(), 4u);
    EXPECT_EQ(a[0], 0);
    EXPECT_EQ(a[3], 1);
    a.Decrement(5);
    EXPECT_EQ(a[5], -1);
    a.SetAt(0, 32767);
    // 32767 is the largest short, so adding one wraps to -32768, and subtracting one brings it
    // back.
    a.Increment(0);
    EXPECT_EQ(a[0], -32768);
    a.Decrement(0);
    EXPECT_EQ(a[0], 32767);
}

TEST(NumArrObj, ExtremeIndexTakesTheFirstOnTies)
{
    EXPECT_EQ(Shorts({ 3, 7, 7, 1 }).GetExtremeIndex(true), 1u);
    EXPECT_EQ(Shorts({ 3, 1, 1 }).GetExtremeIndex(false), 1u);
    EXPECT_EQ(Shorts({ 3, 1, 1 }).GetMinIndex(), 1u);
    EXPECT_EQ(Shorts({ -2, 5, -9 }).GetMinIndex(), 2u);
    EXPECT_EQ(ShortArrObj().GetExtremeIndex(true), 0u);
    EXPECT_EQ(ShortArrObj().GetExtremeIndex(false), 0u);
}

TEST(NumArrObj, LastNonZeroNeverLooksAtIndexZero)
{
    // A nonzero value only at index 0 gives the same 0 as an empty array, so a result of 0 cannot
    // tell the two apart.
    EXPECT_EQ(Shorts({ 5, 0, 0 }).GetLastNonZero(), 0u);
    EXPECT_EQ(Shorts({ 0, 4, 0 }).GetLastNonZero(), 1u);
    EXPECT_EQ(Shorts({ 0, 4, 0, -1 }).GetLastNonZero(), 3u);
    EXPECT_EQ(ShortArrObj().GetLastNonZero(), 0u);
    EXPECT_EQ(Shorts({ 5, 0, -3, 0 }).CountNonZero(), 2u);
}

TEST(ShortArrKettObj, StartsWithOneEmptyRow)
{
    ShortArrKettObj rows;
    EXPECT_EQ(rows.GetLastIndex(), 0);
    ASSERT_NE(rows.GetCurrent(), nullptr);
    EXPECT_EQ(rows.GetCurrent()->GetSize(), 0u);
    rows.GetCurrent()->SetAt(2, 4);
    ShortArrKettObj copy(rows);
    rows.GetCurrent()->SetAt(2, 1);
    EXPECT_EQ((*copy.GetCurrent())[2], 4);
}

} // namespace

} // namespace rv
