/*
 * Keeps the bits in a byte vector that grows on demand, and every query reads through TestBit, so
 * indices beyond the buffer read as clear. Single-bit changes (SetBit, ClearBit, and the home byte
 * in RemoveBit) keep top and count in step. Operations over the whole buffer, such as OrWith and
 * Increment, rewrite bytes directly and zero the count for a later CountRange. Copying goes
 * through OrWith with takeTop, so a copy gets exactly the other's bits and top. ExtractRange
 * builds its target bit by bit with SetBit and RemoveBit.
 */
#include "core/bitarr.h"

#include <algorithm>
#include <string>

#include "core/klpstr.h"

namespace {

// The bit's place within its byte: index 13 gives 1 << 5 = 0x20, applied to byte 13 / 8 = 1.
std::uint8_t Mask(std::uint64_t i) { return static_cast<std::uint8_t>(1u << (i % 8)); }

} // namespace

BitArrObj::BitArrObj(const BitArrObj& other)
{
    // Init gives the one-byte buffer that OrWith then grows to one byte past the other's, when the
    // other's is longer.
    Init();
    OrWith(other, true);
}

BitArrObj& BitArrObj::operator=(const BitArrObj& other)
{
    // OR-ing into a used array would keep its own bits under the other's top.
    if (this != &other) {
        // Reset drops every old byte first, so only the other's bits remain after the OR.
        Reset();
        OrWith(other, true);
    }
    return *this;
}

void BitArrObj::Init()
{
    bytes_.assign(1, 0);
    top_ = 0;
    count_ = 0;
}

void BitArrObj::Reset()
{
    // Swapping with an empty vector releases the capacity, which clear() would keep; Init then
    // puts back the single zero byte that LastBufferBit and the other members rely on.
    std::vector<std::uint8_t>().swap(bytes_);
    Init();
}

void BitArrObj::GrowTo(std::size_t byteCount)
{
    if (byteCount > bytes_.size())
        bytes_.resize(byteCount, 0);
}

bool BitArrObj::TestBit(std::uint32_t i) const
{
    // Indices past the buffer read as clear, so callers may walk beyond its end without growing
    // it.
    const std::size_t b = i / 8;
    return b < bytes_.size() && (bytes_[b] & Mask(i)) != 0;
}

void BitArrObj::SetBit(std::uint32_t i)
{
    // Count and top move only when the bit was clear, so setting a set bit again leaves count
    // unchanged.
    if (!TestBit(i)) {
        ++count_;
        if (i > top_)
            top_ = i;
    }
    // Grown before the write: setting bit 20 in a one-byte array grows it to 20 / 8 + 1 = 3 bytes.
    GrowTo(std::size_t(i / 8) + 1);
    bytes_[i / 8] |= Mask(i);
}

void BitArrObj::ClearBit(std::uint32_t i)
{
    if (!TestBit(i))
        return;
    --count_;
    // Only clearing the top bit moves top, and the search starts one below it; a top of 0 stays 0.
    if (i == top_ && top_ != 0)
        LowerTop(i - 1);
    bytes_[i / 8] &= static_cast<std::uint8_t>(~Mask(i));
}

void BitArrObj::LowerTop(std::uint32_t v)
{
    // Bits beyond the buffer are clear, so the search may start at its end.
    top_ = std::min(v, LastBufferBit());
    // Stops at 0 whether or not bit 0 is set, so an emptied array ends with top 0.
    while (top_ != 0 && !TestBit(top_))
        --top_;
}

int BitArrObj::CountRange(std::uint32_t first, std::uint32_t last)
{
    if (last == kToTop)
        last = top_;
    // Capping at the buffer's end keeps kToTop from walking four billion indices; the 64-bit k
    // lets last be 0xFFFFFFFF without the loop wrapping.
    last = std::min(last, LastBufferBit());
    count_ = 0;
    for (std::uint64_t k = first; k <= last; ++k)
        if (TestBit(static_cast<std::uint32_t>(k)))
            ++count_;
    return count_;
}

bool BitArrObj::AllSetInRange(std::uint32_t first, std::uint32_t last) const
{
    for (std::uint64_t k = first; k <= last; ++k)
        if (!TestBit(static_cast<std::uint32_t>(k)))
            return false;
    return true;
}

int BitArrObj::FindCommonBit(const BitArrObj& other, std::uint32_t start) const
{
    // Bits that other holds above this array's top are never looked at.
    for (std::uint64_t k = start; k <= top_; ++k) {
        const auto i = static_cast<std::uint32_t>(k);
        if (TestBit(i) && other.TestBit(i))
            return static_cast<int>(i);
    }
    return -1;
}

int BitArrObj::CountCommon(const BitArrObj& other, std::uint32_t start) const
{
    int n = 0;
    for (std::uint64_t k = start; k <= top_; ++k) {
        const auto i = static_cast<std::uint32_t>(k);
        if (TestBit(i) && other.TestBit(i))
            ++n;
    }
    return n;
}

int BitArrObj::CountIfSubset(const BitArrObj& other, std::uint32_t start) const
{
    int n = 0;
    for (std::uint64_t k = start; k <= top_; ++k) {
        const auto i = static_cast<std::uint32_t>(k);
        if (!TestBit(i))
            continue;
        if (!other.TestBit(i))
            return 0;
        ++n;
    }
    return n;
}

bool BitArrObj::IsEqual(const BitArrObj& other) const
{
    // The larger top, so that a bit set only above the smaller array's top still counts as a
    // difference.
    const std::uint32_t last = std::max(top_, other.top_);
    for (std::uint64_t k = 0; k <= last; ++k) {
        const auto i = static_cast<std::uint32_t>(k);
        if (TestBit(i) != other.TestBit(i))
            return false;
    }
    return true;
}

void BitArrObj::OrWith(const BitArrObj& other, bool takeTop)
{
    if (top_ < other.top_ || takeTop)
        top_ = other.top_;
    const std::size_t otherBytes = other.bytes_.size();
    // Every byte past other's length, the extra one included, is zeroed below: with 4 bytes here
    // and 2 in other, bytes 2 and 3 end up 0.
    if (bytes_.size() < otherBytes)
        GrowTo(otherBytes + 1);
    for (std::size_t b = 0; b < bytes_.size(); ++b) {
        if (b < otherBytes)
            bytes_[b] |= other.bytes_[b];
        else
            bytes_[b] = 0;
    }
    count_ = 0;
}

void BitArrObj::Increment()
{
    // Ripple carry: a byte wrapping from 255 to 0 passes 1 on, and past the last byte a new byte
    // holding 1 is added, so {0xFF} becomes {0x00, 0x01}.
    for (std::size_t b = 0;; ++b) {
        if (b == bytes_.size()) {
            GrowTo(b + 1);
            bytes_[b] = 1;
            break;
        }
        if (++bytes_[b] != 0)
            break;
    }
    // Top follows only when the bit just above it became set: 3 (top 1) + 1 = 4 sets bit 2, so top
    // becomes 2; 0 + 1 leaves top 0.
    if (top_ != kToTop && TestBit(top_ + 1))
        ++top_;
    count_ = 0;
}

void BitArrObj::ShiftUp()
{
    // An empty array (top 0, bit 0 clear) stays at top 0 when doubled.
    if (top_ != 0 || TestBit(0))
        ++top_;
    std::uint8_t carry = 0;
    // Each byte's high bit becomes bit 0 of the next byte.
    for (auto& byte : bytes_) {
        const auto out = static_cast<std::uint8_t>(byte >> 7);
        byte = static_cast<std::uint8_t>((byte << 1) | carry);
        carry = out;
    }
    if (carry != 0) {
        GrowTo(bytes_.size() + 1);
        bytes_.back() = 1;
    }
}

void BitArrObj::RemoveBit(std::uint32_t i)
{
    const std::size_t home = i / 8;
    const std::size_t n = bytes_.size();
    // From i up every bit is clear already: nothing moves.
    if (home >= n)
        return;
    // Read before the shift below, because this bit of the next byte becomes the home byte's bit
    // 7.
    const bool nextLowest = home + 1 < n && (bytes_[home + 1] & 1) != 0;

    // Going upwards, each byte still sees the unshifted byte above it.
    for (std::size_t b = home + 1; b < n; ++b) {
        const std::uint8_t above = b + 1 < n ? static_cast<std::uint8_t>(bytes_[b + 1] & 1) : 0;
        bytes_[b] = static_cast<std::uint8_t>((bytes_[b] >> 1) | (above << 7));
    }

    // Inside the home byte through SetBit and ClearBit, so that top and count
    // follow these bits (and only these).
    const auto seventh = static_cast<std::uint32_t>(home * 8 + 7);
    // For i = 10, bits 10 to 14 take bits 11 to 15, and bit 15 takes the saved bit 16.
    for (std::uint32_t p = i; p < seventh; ++p) {
        if (TestBit(p + 1))
            SetBit(p);
        else
            ClearBit(p);
    }
    if (nextLowest)
        SetBit(seventh);
    else
        ClearBit(seventh);
}

void BitArrObj::ExtractRange(BitArrObj& target, std::uint32_t start, std::uint32_t end) const
{
    // Extracting into itself works on a copy, since resetting target would otherwise erase the
    // source before it is read.
    if (&target == this) {
        const BitArrObj source(*this);
        source.ExtractRange(target, start, end);
        return;
    }
    target.Reset();
    // Beyond the buffer every bit is clear and target is still empty there,
    // so the rest of the range would change nothing.
    end = std::min(end, LastBufferBit());
    // With start 3 and end 5 and bits 3 and 5 set, target gets bits 0 and 2; RemoveBit leaves
    // target unchanged because every target bit from d up is still clear.
    for (std::uint64_t k = start; k <= end; ++k) {
        const auto d = static_cast<std::uint32_t>(k - start);
        if (TestBit(static_cast<std::uint32_t>(k)))
            target.SetBit(d);
        else
            target.RemoveBit(d);
    }
}

void BitArrObj::AppendAsText(KLPStr& out) const
{
    std::wstring text;
    // The array {0, 2} appends "101", and an empty one appends "0".
    text.reserve(std::size_t(top_) + 1);
    for (std::uint64_t k = 0; k <= top_; ++k)
        text.push_back(TestBit(static_cast<std::uint32_t>(k)) ? L'1' : L'0');
    out.Append(text.c_str(), static_cast<unsigned>(text.size()));
}

// For negative n nothing is set; 64-bit counters keep m += j from overflowing near INT_MAX. With n
// = 10, bits 0, 1, 2, 3, 5 and 7 stay set.
PrimZahlObj::PrimZahlObj(int n)
{
    for (std::int64_t i = 0; i <= n; ++i)
        SetBit(static_cast<std::uint32_t>(i));
    for (std::int64_t j = 2; j <= n; ++j)
        for (std::int64_t m = 2 * j; m <= n; m += j)
            ClearBit(static_cast<std::uint32_t>(m));
}
