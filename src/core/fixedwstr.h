// Short texts of records that are copied as a whole, and the font record.
//
// Axis settings, diagram options, labels and undo snapshots are plain values:
// copying one must copy its texts too, so they keep them in a fixed buffer
// instead of a growable string.
#pragma once

#include <cstddef>
#include <cstdint>

class ByteReader;
class ByteWriter;

class FixedWStr {
public:
    static constexpr unsigned kUnits = 100;
    // The stored form: kUnits UTF-16 units, the last one always 0.
    static constexpr std::size_t kStoredBytes = 2 * kUnits;

    FixedWStr() = default;
    FixedWStr(const wchar_t* s) { Set(s); } // NOLINT: implicit, like KLPStr
    FixedWStr(const FixedWStr& other) { Set(other.text_); }
    FixedWStr& operator=(const FixedWStr& other)
    {
        Set(other.text_);
        return *this;
    }
    void Assign(const FixedWStr& other) { Set(other.text_); }

    // Keeps at most the first 99 characters; a null text is the empty text.
    void Set(const wchar_t* s);

    const wchar_t* GetText() const { return text_; }
    unsigned GetLength() const;
    // Pointer to unit i; an index outside the buffer yields the final zero
    // unit, so the result is always a valid (possibly empty) text.
    const wchar_t* GetAt(int i) const;

    // The stored form (kStoredBytes). Characters beyond U+FFFF take two units
    // there, so a text full of them is cut to what fits in 99 units. A read
    // that fails leaves the string unchanged.
    void Write(ByteWriter& out) const;
    bool Read(ByteReader& in);

private:
    wchar_t text_[kUnits] = {};
};

struct FontRec {
    static constexpr std::int32_t kBold = 1;
    static constexpr std::int32_t kItalic = 2;
    static constexpr std::int32_t kUnderline = 4;
    // The stored form: face, then size, style and colour as 32-bit integers.
    static constexpr std::size_t kStoredBytes = FixedWStr::kStoredBytes + 12;

    FontRec() { Face.Set(L"Arial"); }
    FontRec(const FontRec& other) = default;
    FontRec& operator=(const FontRec& other) = default;

    // Faces compare exactly, case included.
    bool operator!=(const FontRec& other) const;

    void Write(ByteWriter& out) const;
    // A read that fails leaves the record unchanged.
    bool Read(ByteReader& in);

    // The largest size, in points, that a window of the program draws with: a larger one (from a
    // damaged file) makes text taller than the toolkit can make a picture of.
    static constexpr std::int32_t kLargestSize = 500;
    // Brings Size within 1 to kLargestSize; true when it was there.
    bool KeepDrawable();

    FixedWStr Face;
    std::int32_t Size = 12;
    std::int32_t Style = 0;
    // 0x00BBGGRR
    std::int32_t Colour = 0;
};

namespace rv {

// Colours are 0x00BBGGRR, in font records and everywhere else; black is the one colour the
// editor and the diagrams both name.
inline constexpr std::int32_t kColourBlack = 0x000000;

// The place and size of a window inside a worksheet, in 1/96 inch, as files store them. A size is
// kept below what the toolkit can make a window of at the largest zoom and above nothing (a pasted
// picture may be smaller than a drag can make a window, and comes back the size it was saved), a
// place within what a worksheet of the largest size can scroll to. True when all were within.
inline constexpr std::int32_t kSmallestChildExtent = 1;
inline constexpr std::int32_t kLargestChildExtent = 3200;
inline constexpr std::int32_t kLargestChildPlace = 10000000;
bool KeepChildRectDrawable(std::int32_t& x, std::int32_t& y, std::int32_t& width, std::int32_t& height);

} // namespace rv
