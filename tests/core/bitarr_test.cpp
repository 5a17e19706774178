/*
 * Tests BitArrObj, a growable bit array that keeps a cached top (the highest set index, 0 when
 * empty) and a cached count. CountRange stores its result in the count, and SetBit, ClearBit and
 * RemoveBit adjust it. A copy, OrWith and Increment zero the count, while ShiftUp keeps it. The
 * byte count grows by whole bytes as higher bits are set. The tests cover range queries,
 * comparisons bounded by this array's top, binary increment, shifts, removal, extraction and the
 * text form. They also check BitArrKettObj, a list of arrays with a current element, and
 * PrimZahlObj, which marks primes. Bits and SetBits build arrays from indices and list their set
 * indices.
 */
#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>

#include "core/bitarr.h"
#include "core/klpstr.h"

namespace rv {

namespace {

// Each index goes through SetBit, so the top and count of the result match those SetBit keeps.
BitArrObj Bits(std::initializer_list<std::uint32_t> set)
{
    BitArrObj a;
    for (std::uint32_t i : set)
        a.SetBit(i);
    return a;
}

// Only indices 0 to upTo are tested, so bits above 80 by default do not show in the result.
template <typename Array> std::vector<std::uint32_t> SetBits(const Array& a, std::uint32_t upTo = 80)
{
    std::vector<std::uint32_t> out;
    for (std::uint32_t i = 0; i <= upTo; ++i)
        if (a.TestBit(i))
            out.push_back(i);
    return out;
}

using V = std::vector<std::uint32_t>;

TEST(BitArrObj, NewArrayIsEmpty)
{
    const BitArrObj a;
    EXPECT_FALSE(a.TestBit(0));
    EXPECT_FALSE(a.TestBit(1000));
    EXPECT_EQ(a.GetTop(), 0u);
    EXPECT_EQ(a.GetCount(), 0);
    // Even an empty array holds one byte.
    EXPECT_EQ(a.GetByteCount(), 1u);
}

TEST(BitArrObj, SetAndClearKeepTopAndCount)
{
    BitArrObj a;
    a.SetBit(20);
    // Bit 20 lies in byte 20 / 8 = 2, so the array grows to 3 bytes.
    EXPECT_EQ(a.GetByteCount(), 3u);
    EXPECT_EQ(a.GetTop(), 20u);
    EXPECT_EQ(a.GetCount(), 1);
    a.SetBit(20);
    EXPECT_EQ(a.GetCount(), 1);
    a.ClearBit(20);
    EXPECT_EQ(a.GetTop(), 0u);
    EXPECT_EQ(a.GetCount(), 0);
    // Clearing a bit beyond the stored bytes neither grows the array nor changes the count.
    a.ClearBit(1000);
    EXPECT_EQ(a.GetByteCount(), 3u);
    EXPECT_EQ(a.GetCount(), 0);

    BitArrObj b = Bits({ 3, 9 });
    b.ClearBit(9);
    EXPECT_EQ(b.GetTop(), 3u);
    b.ClearBit(3);
    EXPECT_EQ(b.GetTop(), 0u);
    // Clearing below the top leaves it.
    BitArrObj c = Bits({ 2, 5 });
    c.ClearBit(2);
    EXPECT_EQ(c.GetTop(), 5u);
}

TEST(BitArrObj, LowerTopStopsAtTheHighestSetBit)
{
    BitArrObj a = Bits({ 4, 30 });
    // LowerTop(n) sets the top to the highest set bit at or below n. For 29 that is 4. For
    // 0xFFFFFFF0 it is 30 again. For 3 no bit qualifies, so it is 0.
    a.LowerTop(29);
    EXPECT_EQ(a.GetTop(), 4u);
    a.LowerTop(0xFFFFFFF0u);
    EXPECT_EQ(a.GetTop(), 30u);
    a.LowerTop(3);
    EXPECT_EQ(a.GetTop(), 0u);
}

TEST(BitArrObj, RangeQueries)
{
    BitArrObj a = Bits({ 1, 4, 6 });
    EXPECT_EQ(a.CountRange(0, BitArrObj::kToTop), 3);
    EXPECT_EQ(a.GetCount(), 3);
    // Ranges are inclusive: 2..5 holds only bit 4. The cached count is overwritten with this 1.
    EXPECT_EQ(a.CountRange(2, 5), 1);
    EXPECT_EQ(a.GetCount(), 1);
    // An end beyond the top is clipped, so all 3 bits still count.
    EXPECT_EQ(a.CountRange(0, 0xFFFFFFFEu), 3);

    BitArrObj b = Bits({ 2, 3, 4, 9 });
    EXPECT_TRUE(b.AllSetInRange(2, 4));
    EXPECT_FALSE(b.AllSetInRange(2, 5));
    // A range whose start lies above its end is empty, and counts as all set.
    EXPECT_TRUE(b.AllSetInRange(5, 4));
    // Bits above 9 are not set, so an open range from 9 fails.
    EXPECT_FALSE(b.AllSetInRange(9, 0xFFFFFFFFu));
}

TEST(BitArrObj, ComparisonsWalkUpToThisTop)
{
    EXPECT_EQ(Bits({ 2, 5 }).FindCommonBit(Bits({ 5, 7 }), 0), 5);
    EXPECT_EQ(Bits({ 2 }).FindCommonBit(Bits({ 3 }), 0), -1);
    EXPECT_EQ(Bits({ 2, 5 }).FindCommonBit(Bits({ 2, 5 }), 3), 5);
    EXPECT_EQ(Bits({ 1, 2, 5, 8 }).CountCommon(Bits({ 2, 5, 8, 9 }), 0), 3);
    // From index 3, only the common bits 5 and 8 remain.
    EXPECT_EQ(Bits({ 1, 2, 5, 8 }).CountCommon(Bits({ 2, 5, 8, 9 }), 3), 2);
    EXPECT_EQ(Bits({ 2, 5 }).CountIfSubset(Bits({ 1, 2, 5 }), 0), 2);
    EXPECT_EQ(Bits({ 2, 5 }).CountIfSubset(Bits({ 2, 6 }), 0), 0);
    // From 3, only this array's bit 5 is checked, and it is in {5}, so the subset holds with a
    // count of 1.
    EXPECT_EQ(Bits({ 2, 5 }).CountIfSubset(Bits({ 5 }), 3), 1);
    EXPECT_FALSE(Bits({ 1, 4 }).IsEqual(Bits({ 1, 4, 9 })));
    EXPECT_FALSE(Bits({ 1, 4, 9 }).IsEqual(Bits({ 1, 4 })));
    EXPECT_TRUE(BitArrObj().IsEqual(BitArrObj()));
    EXPECT_TRUE(Bits({ 1, 4 }).IsEqual(Bits({ 4, 1 })));
}

TEST(BitArrObj, CopiesAreExactAndAssignmentReplacesTheBits)
{
    BitArrObj source = Bits({ 0, 17 });
    BitArrObj copy(source);
    EXPECT_EQ(SetBits(copy), (V { 0, 17 }));
    EXPECT_EQ(copy.GetTop(), 17u);
    EXPECT_EQ(copy.GetCount(), 0) << "the cached count is zeroed by the copy";

    BitArrObj used = Bits({ 3, 40 });
    used = source;
    EXPECT_EQ(SetBits(used), (V { 0, 17 }));
    EXPECT_EQ(used.GetTop(), 17u);
    EXPECT_TRUE(used.IsEqual(source));
    // Self-assignment goes through a reference and must leave the bits intact.
    const BitArrObj& same = used; // through a reference, as a caller assigns an object to itself
    used = same;
    EXPECT_EQ(SetBits(used), (V { 0, 17 }));
}

TEST(BitArrObj, OrWithMergesAndClearsBytesBeyondTheOther)
{
    BitArrObj a = Bits({ 1, 12, 20 });
    a.CountRange(0, BitArrObj::kToTop);
    // The other has one byte, so a's bytes 1 and 2 are zeroed: 12 and 20 vanish, yet the top stays
    // 20 and the array keeps 3 bytes.
    a.OrWith(Bits({ 2 }), false);
    EXPECT_EQ(SetBits(a), (V { 1, 2 }));
    EXPECT_EQ(a.GetTop(), 20u) << "the top is kept when higher";
    EXPECT_EQ(a.GetCount(), 0);
    EXPECT_EQ(a.GetByteCount(), 3u);

    BitArrObj b = Bits({ 1 });
    b.OrWith(Bits({ 3, 17 }), false);
    EXPECT_EQ(SetBits(b), (V { 1, 3, 17 }));
    EXPECT_EQ(b.GetTop(), 17u);
    // The other needs 3 bytes for bit 17, so b grows to 3 + 1 = 4 bytes.
    EXPECT_EQ(b.GetByteCount(), 4u) << "grows to the other's bytes plus one";

    BitArrObj c = Bits({ 9 });
    c.OrWith(Bits({ 2 }), true);
    // With the flag true, the top becomes the other's top, 2.
    EXPECT_EQ(c.GetTop(), 2u);
}

TEST(BitArrObj, IncrementCountsInBinary)
{
    BitArrObj full = Bits({ 0, 1, 2, 3, 4, 5, 6, 7 });
    full.CountRange(0, BitArrObj::kToTop);
    // Bits 0..7 form 255; adding one carries into a new byte, which gives bit 8 alone and 2 bytes.
    full.Increment();
    EXPECT_EQ(SetBits(full), (V { 8 }));
    EXPECT_EQ(full.GetByteCount(), 2u);
    EXPECT_EQ(full.GetTop(), 8u);
    EXPECT_EQ(full.GetCount(), 0);

    // From zero the counter passes every subset in order, the top following
    // the highest set bit.
    BitArrObj counter;
    // Values up to 1199 need 11 bits, so checking 16 bits also shows that no stray higher bit is
    // set.
    for (std::uint32_t value = 1; value < 1200; ++value) {
        counter.Increment();
        std::uint32_t highest = 0;
        for (std::uint32_t bit = 0; bit < 16; ++bit) {
            ASSERT_EQ(counter.TestBit(bit), ((value >> bit) & 1) != 0) << value;
            if ((value >> bit) & 1)
                highest = bit;
        }
        ASSERT_EQ(counter.GetTop(), highest) << value;
    }
}

TEST(BitArrObj, ShiftUpDoubles)
{
    BitArrObj one = Bits({ 0 });
    one.ShiftUp();
    EXPECT_EQ(SetBits(one), (V { 1 }));
    EXPECT_EQ(one.GetTop(), 1u);

    BitArrObj empty;
    empty.ShiftUp();
    EXPECT_EQ(empty.GetTop(), 0u);
    EXPECT_TRUE(SetBits(empty).empty());

    BitArrObj a = Bits({ 3, 7, 15 });
    a.CountRange(0, BitArrObj::kToTop);
    a.ShiftUp();
    EXPECT_EQ(SetBits(a), (V { 4, 8, 16 }));
    EXPECT_EQ(a.GetTop(), 16u);
    // Bit 15 moves to 16, which needs byte 2, so the array grows from 2 to 3 bytes.
    EXPECT_EQ(a.GetByteCount(), 3u);
    EXPECT_EQ(a.GetCount(), 3) << "the cached count is kept";
}

TEST(BitArrObj, RemoveBitMovesTheHigherBitsDown)
{
    const std::vector<std::uint32_t> pattern = { 0, 2, 5, 7, 8, 9, 15, 16, 23, 24, 31 };
    for (std::uint32_t i : { 0u, 2u, 3u, 7u, 8u, 12u, 15u, 16u, 30u, 31u, 40u }) {
        BitArrObj a;
        for (std::uint32_t b : pattern)
            a.SetBit(b);
        a.RemoveBit(i);
        // The expected result keeps bits below i, drops bit i and lowers each higher bit by one.
        // For i = 40, above the pattern, nothing changes.
        V expected;
        for (std::uint32_t b : pattern)
            if (b < i)
                expected.push_back(b);
            else if (b > i)
                expected.push_back(b - 1);
        EXPECT_EQ(SetBits(a), expected) << "RemoveBit(" << i << ")";
    }
}

TEST(BitArrObj, RemoveBitAdjustsTopAndCountOnlyInsideItsByte)
{
    BitArrObj a = Bits({ 1, 2 });
    a.RemoveBit(1);
    EXPECT_EQ(SetBits(a), (V { 1 }));
    EXPECT_EQ(a.GetTop(), 1u);
    // The removed bit was set, so the count drops from 2 to 1.
    EXPECT_EQ(a.GetCount(), 1);

    BitArrObj b = Bits({ 3, 12 });
    b.RemoveBit(3);
    EXPECT_EQ(SetBits(b), (V { 11 }));
    EXPECT_EQ(b.GetTop(), 12u) << "the bytes above move without updating top";
    EXPECT_EQ(b.GetCount(), 1);
}

TEST(BitArrObj, ExtractRangeMovesBitsToIndexZero)
{
    const BitArrObj a = Bits({ 1, 4, 6, 9, 20 });
    BitArrObj target = Bits({ 0, 2, 30 });
    // Bits 4..9 of a (4, 6 and 9) land at 0, 2 and 5. The target's own bits, 30 among them, are
    // replaced.
    a.ExtractRange(target, 4, 9);
    EXPECT_EQ(SetBits(target), (V { 0, 2, 5 }));
    EXPECT_EQ(target.GetTop(), 5u);
    a.ExtractRange(target, 5, 0xFFFFFFFFu);
    EXPECT_EQ(SetBits(target), (V { 1, 4, 15 }));
    // A reversed range extracts nothing and leaves the target empty.
    a.ExtractRange(target, 9, 4);
    EXPECT_TRUE(SetBits(target).empty());

    BitArrObj self = Bits({ 2, 3, 8 });
    // Extracting into the array itself still gives the bits 2, 3 and 8 shifted down by 2.
    self.ExtractRange(self, 2, 8);
    EXPECT_EQ(SetBits(self), (V { 0, 1, 6 }));
}

TEST(BitArrObj, AppendAsTextLowestFirst)
{
    KLPStr out(L">");
    // The digits are appended after the existing ">", with bit 0 first.
    Bits({ 0, 2 }).AppendAsText(out);
    EXPECT_EQ(std::wstring(out.GetData()), L">101");
    KLPStr empty;
    BitArrObj().AppendAsText(empty);
    EXPECT_EQ(std::wstring(empty.GetData()), L"0");
}

TEST(BitArrObj, BitArrKettObjStartsWithOneEmptyArrayAndCopiesExactly)
{
    BitArrKettObj list;
    EXPECT_EQ(list.GetLastIndex(), 0);
    list.GetCurrent()->SetBit(5);
    list.Append();
    list.GetCurrent()->SetBit(9);
    BitArrKettObj copy(list);
    // The copy keeps the source's current position, index 1, which Append moved to.
    EXPECT_EQ(copy.GetIndex(), 1);
    EXPECT_EQ(SetBits(*copy.GetCurrent()), (V { 9 }));

    // Assigning a list reuses the target's elements: they must not keep bits.
    BitArrKettObj other;
    other.GetCurrent()->SetBit(1);
    other.Append();
    other.GetCurrent()->SetBit(2);
    // other had {1} and {2}. After the assignment, its reused elements hold only the copied bits.
    other = list;
    other.MoveFirst();
    EXPECT_EQ(SetBits(*other.GetCurrent()), (V { 5 }));
    other.MoveNext();
    EXPECT_EQ(SetBits(*other.GetCurrent()), (V { 9 }));
}

TEST(PrimZahlObj, SievesPrimes)
{
    const PrimZahlObj ten(10);
    // Indices 0 and 1 are marked as well as the primes up to 10.
    EXPECT_EQ(SetBits(ten, 12), (V { 0, 1, 2, 3, 5, 7 }));

    const PrimZahlObj sieve(200);
    for (std::uint32_t i = 2; i <= 200; ++i) {
        bool prime = true;
        for (std::uint32_t d = 2; d * d <= i; ++d)
            prime = prime && i % d != 0;
        EXPECT_EQ(sieve.TestBit(i), prime) << i;
    }
    // 199 is the largest prime not above 200.
    EXPECT_EQ(sieve.GetTop(), 199u);

    // A negative limit marks nothing, not even bit 0.
    const PrimZahlObj none(-5);
    EXPECT_FALSE(none.TestBit(0));
}

} // namespace

} // namespace rv
