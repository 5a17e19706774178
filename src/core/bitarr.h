// A growable bit array with range operations and a binary counter, used by
// the solver's common-factor search to enumerate and compare subsets of terms.
//
// Bit i is bit (i mod 8) of byte i / 8. The buffer holds at least one byte and
// only ever grows (except through Reset). `top` is the highest set bit (0 also
// when none is set) as far as the operations below maintain it, and `count` is
// a cache that callers refresh with CountRange: SetBit and ClearBit adjust it,
// Increment and OrWith zero it, ShiftUp leaves it.
#pragma once

#include <cstdint>
#include <vector>

#include "core/kett.h"

class KLPStr;

class BitArrObj {
public:
    // As the last index of CountRange: up to top.
    static constexpr std::uint32_t kToTop = 0xFFFFFFFFu;

    BitArrObj() { Init(); }
    BitArrObj(const BitArrObj& other);
    // An exact copy of the other's bits and top, whatever this array held.
    BitArrObj& operator=(const BitArrObj& other);
    virtual ~BitArrObj() = default;

    void Reset();

    bool TestBit(std::uint32_t i) const;
    std::uint32_t GetTop() const { return top_; }
    int GetCount() const { return count_; }
    std::uint32_t GetByteCount() const { return static_cast<std::uint32_t>(bytes_.size()); }

    void SetBit(std::uint32_t i);
    void ClearBit(std::uint32_t i);
    // top = v, then down to the highest set bit at or below v (or 0).
    void LowerTop(std::uint32_t v);

    // Recounts the set bits from first to last (kToTop: to top) into the
    // cached count and returns it.
    int CountRange(std::uint32_t first, std::uint32_t last);
    // True for an empty range.
    bool AllSetInRange(std::uint32_t first, std::uint32_t last) const;

    // The walks below go from start up to this array's top.
    // First index set in both; -1 when there is none.
    int FindCommonBit(const BitArrObj& other, std::uint32_t start) const;
    int CountCommon(const BitArrObj& other, std::uint32_t start) const;
    // The number of bits set here when all of them are set in other, else 0.
    int CountIfSubset(const BitArrObj& other, std::uint32_t start) const;
    // Agreement on every index up to the larger top.
    bool IsEqual(const BitArrObj& other) const;

    // ORs the other's bytes into this array's first bytes and clears the
    // bytes beyond the other's length; top becomes the other's top when that
    // is higher or when takeTop is set.
    void OrWith(const BitArrObj& other, bool takeTop);
    // Adds 1 to the bytes read as one unsigned number, byte 0 lowest.
    void Increment();
    // Multiplies by 2.
    void ShiftUp();
    // The bits above i move down one place.
    void RemoveBit(std::uint32_t i);
    // target receives bits start..end moved down to index 0.
    void ExtractRange(BitArrObj& target, std::uint32_t start, std::uint32_t end) const;
    // "1" or "0" per index from 0 to top, lowest first.
    void AppendAsText(KLPStr& out) const;

private:
    void Init();
    void GrowTo(std::size_t byteCount);
    // Highest index with a byte behind it.
    std::uint32_t LastBufferBit() const { return static_cast<std::uint32_t>(bytes_.size() * 8 - 1); }

    std::vector<std::uint8_t> bytes_;
    std::uint32_t top_ = 0;
    std::int32_t count_ = 0;
};

// A sieve of Eratosthenes: afterwards bit i >= 2 is set exactly when i is
// prime; bits 0 and 1 stay set.
class PrimZahlObj : private BitArrObj {
public:
    explicit PrimZahlObj(int n);
    ~PrimZahlObj() override = default;

    using BitArrObj::GetTop;
    using BitArrObj::TestBit;
};

// Starts with one empty bit array.
class BitArrKettObj : public KettObj<BitArrObj> {
public:
    BitArrKettObj() : KettObj<BitArrObj>(true) { }
    BitArrKettObj(const BitArrKettObj&) = default;
    BitArrKettObj& operator=(const BitArrKettObj&) = default;
};
