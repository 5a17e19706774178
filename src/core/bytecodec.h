// The one little-endian codec for every byte layout that leaves the process
// (graph and diagram images, binary graph records, bitmaps, older worksheets).
//
// Layouts are read and written field by field at stated widths, never by
// copying structs, so that neither padding nor sizeof(wchar_t) or sizeof(long)
// can leak into a file. Stored texts are UTF-16LE and measured in UTF-16 units;
// in memory they are wchar_t (32 bits), one character per unit.
//
// Reading is all-or-nothing per call and the first failure sticks: a short
// input makes that read and every later one fail with zeroed results, so a
// record reader may read all its fields and test Ok() once.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace rv {

// One binary64 value at a given place of a byte block, in the layout that
// ReadDouble and WriteDouble use: for loops over point arrays, which a virtual
// call per value would slow down several times over. The caller sees to the
// block's bounds.
inline double LoadDoubleLE(const std::uint8_t* in)
{
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | in[i];
    return std::bit_cast<double>(v);
}

inline void StoreDoubleLE(std::uint8_t* out, double value)
{
    const auto v = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i)
        out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

} // namespace rv

class ByteWriter {
public:
    virtual ~ByteWriter() = default;

    void WriteU8(std::uint8_t v);
    void WriteI8(std::int8_t v) { WriteU8(static_cast<std::uint8_t>(v)); }
    void WriteU16(std::uint16_t v);
    void WriteI16(std::int16_t v) { WriteU16(static_cast<std::uint16_t>(v)); }
    void WriteU32(std::uint32_t v);
    void WriteI32(std::int32_t v) { WriteU32(static_cast<std::uint32_t>(v)); }
    void WriteU64(std::uint64_t v);
    void WriteI64(std::int64_t v) { WriteU64(static_cast<std::uint64_t>(v)); }
    // IEEE 754 binary64, bit for bit (NaN payloads included).
    void WriteDouble(double v);
    // n doubles as WriteDouble writes each, handed on in blocks: point arrays run to millions.
    void WriteDoubles(const double* values, std::size_t n);
    void WriteBytes(const void* data, std::size_t n);
    void WriteZeros(std::size_t n);

    // Writes exactly `units` UTF-16 units: the text, cut before the first
    // character that does not fit whole (a surrogate pair is never split),
    // then zero units. Characters that are no Unicode scalar value are written
    // as U+FFFD. True when the whole text fitted.
    bool WriteUtf16(std::wstring_view text, std::size_t units);

    // False once the destination refused bytes.
    bool Ok() const { return ok_; }
    // Bytes written through this writer.
    std::size_t Position() const { return written_; }

protected:
    // Returns false when the bytes could not be written.
    virtual bool WriteRaw(const std::uint8_t* data, std::size_t n) = 0;

private:
    void Put(const std::uint8_t* data, std::size_t n);

    bool ok_ = true;
    std::size_t written_ = 0;
};

// Appends to a byte vector.
class BufferWriter : public ByteWriter {
public:
    explicit BufferWriter(std::vector<std::uint8_t>& buffer) : buffer_(buffer) { }

protected:
    bool WriteRaw(const std::uint8_t* data, std::size_t n) override;

private:
    std::vector<std::uint8_t>& buffer_;
};

class StreamWriter : public ByteWriter {
public:
    explicit StreamWriter(std::ostream& out) : out_(out) { }

protected:
    bool WriteRaw(const std::uint8_t* data, std::size_t n) override;

private:
    std::ostream& out_;
};

class ByteReader {
public:
    virtual ~ByteReader() = default;

    bool ReadU8(std::uint8_t& v);
    bool ReadI8(std::int8_t& v); // unused by the program; kept with ReadI64 for the byte-codec fuzz target
    bool ReadU16(std::uint16_t& v);
    bool ReadI16(std::int16_t& v);
    bool ReadU32(std::uint32_t& v);
    bool ReadI32(std::int32_t& v);
    bool ReadU64(std::uint64_t& v);
    bool ReadI64(std::int64_t& v); // unused by the program; kept with ReadI8 for the byte-codec fuzz target
    bool ReadDouble(double& v);
    // Exactly n bytes or nothing (out is zero-filled on failure).
    bool ReadBytes(void* out, std::size_t n);
    bool Skip(std::size_t n);

    // Consumes exactly `units` UTF-16 units. The text ends at the first zero
    // unit (the rest of the field is padding); a surrogate pair becomes one
    // character, a lone surrogate U+FFFD. out is empty on failure.
    bool ReadUtf16(std::size_t units, std::wstring& out);

    bool Ok() const { return ok_; }
    // Bytes consumed by successful reads.
    std::size_t Position() const { return consumed_; }

protected:
    // Delivers exactly n bytes or reports failure; a buffer source consumes
    // nothing when it cannot deliver all of them.
    virtual bool ReadRaw(std::uint8_t* out, std::size_t n) = 0;
    virtual bool SkipRaw(std::size_t n) = 0;
    // False when the source certainly holds fewer than n more bytes.
    virtual bool MayHold(std::size_t) const { return true; }

private:
    bool Get(std::uint8_t* out, std::size_t n);

    bool ok_ = true;
    std::size_t consumed_ = 0;
};

// Reads a block of bytes that the caller keeps alive; never reads past it.
class BufferReader : public ByteReader {
public:
    BufferReader(const void* data, std::size_t size) : data_(static_cast<const std::uint8_t*>(data)), size_(size) { }

    std::size_t Remaining() const { return size_ - pos_; }

protected:
    bool ReadRaw(std::uint8_t* out, std::size_t n) override;
    bool SkipRaw(std::size_t n) override;
    bool MayHold(std::size_t n) const override { return n <= Remaining(); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

class StreamReader : public ByteReader {
public:
    explicit StreamReader(std::istream& in) : in_(in) { }

protected:
    bool ReadRaw(std::uint8_t* out, std::size_t n) override;
    bool SkipRaw(std::size_t n) override;

private:
    std::istream& in_;
};

namespace rv {

// A stored record's layout is written down once, as a field list over the direction:
//
//     template <class Io, class Record> void Fields(Io& io, Record& r)
//     { io.Value(r.Count); io.Gap(4); io.Part(r.Title); ... }
//
// run with a FieldWriter (Record const) to write the record and with a FieldReader to read it,
// so that a field cannot be added, moved or widened on one side only. Each value is written at
// the width of its type, which must be one the codec names.
class FieldWriter {
public:
    static constexpr bool kReading = false;
    explicit FieldWriter(ByteWriter& out) : out_(out) { }

    void Value(std::uint8_t v) { out_.WriteU8(v); }
    void Value(std::uint16_t v) { out_.WriteU16(v); }
    void Value(std::int16_t v) { out_.WriteI16(v); }
    void Value(std::uint32_t v) { out_.WriteU32(v); }
    void Value(std::int32_t v) { out_.WriteI32(v); }
    void Value(double v) { out_.WriteDouble(v); }
    void Bytes(const void* data, std::size_t n) { out_.WriteBytes(data, n); }
    // A field with a layout of its own (a fixed text, a font): its Write.
    template <class P> void Part(const P& part) { part.Write(out_); }
    // A value the record keeps for itself and a reader passes over (a measured size).
    template <class T> void WrittenOnly(const T& v) { Value(v); }
    // Bytes that carry nothing: zeros.
    void Gap(std::size_t n) { out_.WriteZeros(n); }
    bool Ok() const { return out_.Ok(); }

private:
    ByteWriter& out_;
};

class FieldReader {
public:
    static constexpr bool kReading = true;
    explicit FieldReader(ByteReader& in) : in_(in) { }

    void Value(std::uint8_t& v) { in_.ReadU8(v); }
    void Value(std::uint16_t& v) { in_.ReadU16(v); }
    void Value(std::int16_t& v) { in_.ReadI16(v); }
    void Value(std::uint32_t& v) { in_.ReadU32(v); }
    void Value(std::int32_t& v) { in_.ReadI32(v); }
    void Value(double& v) { in_.ReadDouble(v); }
    void Bytes(void* data, std::size_t n) { in_.ReadBytes(data, n); }
    template <class P> void Part(P& part) { part.Read(in_); }
    template <class T> void WrittenOnly(const T&)
    {
        static_assert(std::is_arithmetic_v<T>);
        in_.Skip(sizeof(T));
    }
    void Gap(std::size_t n) { in_.Skip(n); }
    bool Ok() const { return in_.Ok(); }

private:
    ByteReader& in_;
};

} // namespace rv
