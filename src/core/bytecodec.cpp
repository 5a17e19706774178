/*
 * Implements the little-endian codec. StoreLE splits each fixed-width value into bytes, lowest
 * first, and LoadLE joins them back. All writing passes through Put, and all reading through Get
 * and Skip; these keep the sticky ok flag and the count of bytes moved. Get zero-fills its output
 * on every failure. The buffer and stream back ends only move bytes, and the stream ones move them
 * in pieces that fit a streamsize. UTF-16 fields are converted from and to wchar_t text, with
 * surrogate pairs split or joined and U+FFFD for units that cannot be paired.
 */
#include "core/bytecodec.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <istream>
#include <limits>
#include <ostream>

#include "core/utf8.h"

namespace {

constexpr std::uint32_t kReplacementChar = rv::kReplacementCharacter;

bool IsHighSurrogate(std::uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(std::uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Byte i holds bits 8i to 8i+7, so the uint16 value 0x1234 is stored as 34 12.
template <typename U> void StoreLE(std::uint8_t* out, U v)
{
    for (std::size_t i = 0; i < sizeof(U); ++i)
        out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

template <typename U> U LoadLE(const std::uint8_t* in)
{
    U v = 0;
    for (std::size_t i = 0; i < sizeof(U); ++i)
        v = static_cast<U>(v | (static_cast<U>(in[i]) << (8 * i)));
    return v;
}

// istream counts in streamsize; larger requests go in pieces.
constexpr std::size_t kStreamChunk = std::size_t(1) << 30;

} // namespace

// ---- writing ----

void ByteWriter::Put(const std::uint8_t* data, std::size_t n)
{
    // After one failed write nothing more is written, and written_ counts only bytes that went
    // out.
    if (!ok_)
        return;
    if (!WriteRaw(data, n)) {
        ok_ = false;
        return;
    }
    written_ += n;
}

void ByteWriter::WriteU8(std::uint8_t v) { Put(&v, 1); }

void ByteWriter::WriteU16(std::uint16_t v)
{
    std::uint8_t b[2];
    StoreLE(b, v);
    Put(b, sizeof b);
}

void ByteWriter::WriteU32(std::uint32_t v)
{
    std::uint8_t b[4];
    StoreLE(b, v);
    Put(b, sizeof b);
}

void ByteWriter::WriteU64(std::uint64_t v)
{
    std::uint8_t b[8];
    StoreLE(b, v);
    Put(b, sizeof b);
}

void ByteWriter::WriteDouble(double v) { WriteU64(std::bit_cast<std::uint64_t>(v)); }

void ByteWriter::WriteDoubles(const double* values, std::size_t n)
{
    // A 4 KiB stack block: 1300 doubles go out as three Puts, of 512, 512 and 276 values.
    constexpr std::size_t kBlock = 512;
    std::uint8_t block[8 * kBlock];
    while (n > 0) {
        const std::size_t piece = std::min(n, kBlock);
        for (std::size_t i = 0; i < piece; ++i)
            StoreLE(block + 8 * i, std::bit_cast<std::uint64_t>(values[i]));
        Put(block, 8 * piece);
        values += piece;
        n -= piece;
    }
}

void ByteWriter::WriteBytes(const void* data, std::size_t n)
{
    // A zero-length write makes no Put at all.
    if (n > 0)
        Put(static_cast<const std::uint8_t*>(data), n);
}

void ByteWriter::WriteZeros(std::size_t n)
{
    // Zeros come from a static 256-byte block, so 600 zeros go out as 256, 256 and 88.
    static const std::uint8_t zeros[256] = {};
    while (n > 0) {
        const std::size_t piece = std::min(n, sizeof zeros);
        Put(zeros, piece);
        n -= piece;
    }
}

bool ByteWriter::WriteUtf16(std::wstring_view text, std::size_t units)
{
    // Built in memory first so that the field goes out as one write of text and one of padding.
    std::vector<std::uint8_t> bytes;
    bytes.reserve(std::min(units, text.size() * 2) * 2);
    std::size_t used = 0;
    bool whole = true;
    for (wchar_t c : text) {
        const std::uint32_t v = rv::ScalarValueOf(c);
        const std::size_t need = v > 0xFFFF ? 2 : 1;
        // Checked before anything of the character is written: with units = 3 and "a", U+1F600,
        // "b", the first two fit (1 + 2 units) and "b" is dropped whole.
        if (units - used < need) {
            whole = false;
            break;
        }
        auto put = [&bytes](std::uint32_t u) {
            bytes.push_back(static_cast<std::uint8_t>(u));
            bytes.push_back(static_cast<std::uint8_t>(u >> 8));
        };
        if (need == 2) {
            // U+1F600 minus 0x10000 is 0xF600; the high ten bits give D83D and the low ten give
            // DE00.
            put(0xD800 + ((v - 0x10000) >> 10));
            put(0xDC00 + ((v - 0x10000) & 0x3FF));
        } else {
            put(v);
        }
        used += need;
    }
    WriteBytes(bytes.data(), bytes.size());
    // used never exceeds units, so the padding brings the field to exactly units * 2 bytes.
    WriteZeros((units - used) * 2);
    return whole;
}

bool BufferWriter::WriteRaw(const std::uint8_t* data, std::size_t n)
{
    // Appending to a vector is never reported as a failure.
    buffer_.insert(buffer_.end(), data, data + n);
    return true;
}

bool StreamWriter::WriteRaw(const std::uint8_t* data, std::size_t n)
{
    while (n > 0) {
        const std::size_t piece = std::min(n, kStreamChunk);
        out_.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(piece));
        if (!out_)
            return false;
        data += piece;
        n -= piece;
    }
    return true;
}

// ---- reading ----

bool ByteReader::Get(std::uint8_t* out, std::size_t n)
{
    // A failed read adds nothing to the position and leaves zeros rather than stale bytes in out.
    if (ok_ && ReadRaw(out, n)) {
        consumed_ += n;
        return true;
    }
    ok_ = false;
    std::memset(out, 0, n);
    return false;
}

bool ByteReader::ReadU8(std::uint8_t& v) { return Get(&v, 1); }

bool ByteReader::ReadI8(std::int8_t& v)
{
    std::uint8_t u = 0;
    const bool ok = ReadU8(u);
    v = static_cast<std::int8_t>(u);
    return ok;
}

bool ByteReader::ReadU16(std::uint16_t& v)
{
    std::uint8_t b[2];
    const bool ok = Get(b, sizeof b);
    v = LoadLE<std::uint16_t>(b);
    return ok;
}

bool ByteReader::ReadI16(std::int16_t& v)
{
    std::uint16_t u = 0;
    // The bit pattern is kept, so bytes FF FF read as -1.
    const bool ok = ReadU16(u);
    v = static_cast<std::int16_t>(u);
    return ok;
}

bool ByteReader::ReadU32(std::uint32_t& v)
{
    std::uint8_t b[4];
    const bool ok = Get(b, sizeof b);
    v = LoadLE<std::uint32_t>(b);
    return ok;
}

bool ByteReader::ReadI32(std::int32_t& v)
{
    std::uint32_t u = 0;
    const bool ok = ReadU32(u);
    v = static_cast<std::int32_t>(u);
    return ok;
}

bool ByteReader::ReadU64(std::uint64_t& v)
{
    std::uint8_t b[8];
    const bool ok = Get(b, sizeof b);
    v = LoadLE<std::uint64_t>(b);
    return ok;
}

bool ByteReader::ReadI64(std::int64_t& v)
{
    std::uint64_t u = 0;
    const bool ok = ReadU64(u);
    v = static_cast<std::int64_t>(u);
    return ok;
}

bool ByteReader::ReadDouble(double& v)
{
    std::uint64_t u = 0;
    const bool ok = ReadU64(u);
    // bit_cast keeps every bit, NaN payloads included.
    v = std::bit_cast<double>(u);
    return ok;
}

bool ByteReader::ReadBytes(void* out, std::size_t n)
{
    // Reads nothing but still reports an earlier failure.
    if (n == 0)
        return ok_;
    return Get(static_cast<std::uint8_t*>(out), n);
}

bool ByteReader::Skip(std::size_t n)
{
    // Unlike Get, there is no output to clear here.
    if (ok_ && SkipRaw(n)) {
        consumed_ += n;
        return true;
    }
    ok_ = false;
    return false;
}

bool ByteReader::ReadUtf16(std::size_t units, std::wstring& out)
{
    out.clear();
    if (!ok_)
        return false;
    // Keeps units * 2 below from wrapping around size_t.
    if (units > std::numeric_limits<std::size_t>::max() / 2) {
        ok_ = false;
        return false;
    }
    // A buffer knows its size, so the whole field is checked before anything
    // is consumed; a stream is read in pieces, so that a damaged count costs
    // no more memory than the bytes actually there.
    if (!MayHold(units * 2)) {
        ok_ = false;
        return false;
    }
    std::wstring text;
    std::uint32_t pendingHigh = 0;
    bool ended = false;
    std::uint8_t chunk[512];
    std::size_t left = units;
    const std::size_t start = consumed_;
    while (left > 0) {
        // 256 units, that is 512 bytes, per piece.
        const std::size_t n = std::min(left, sizeof chunk / 2);
        if (!Get(chunk, n * 2)) {
            // The pieces read before the end belong to no successful read.
            consumed_ = start;
            return false;
        }
        left -= n;
        // After a zero unit the rest of the field is still consumed but ignored.
        for (std::size_t i = 0; i < n && !ended; ++i) {
            const std::uint32_t u = LoadLE<std::uint16_t>(chunk + 2 * i);
            // pendingHigh survives across pieces, so a pair split between two pieces still joins:
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            if (pendingHigh != 0) {
                if (IsLowSurrogate(u)) {
                    text.push_back(static_cast<wchar_t>(0x10000 + ((pendingHigh - 0xD800) << 10) + (u - 0xDC00)));
                    pendingHigh = 0;
                    continue;
                }
                // The unpaired high surrogate becomes U+FFFD, and the current unit is then handled
                // on its own below.
                text.push_back(static_cast<wchar_t>(kReplacementChar));
                pendingHigh = 0;
            }
            if (u == 0)
                ended = true;
            else if (IsHighSurrogate(u))
                pendingHigh = u;
            else if (IsLowSurrogate(u))
                text.push_back(static_cast<wchar_t>(kReplacementChar));
            else
                text.push_back(static_cast<wchar_t>(u));
        }
    }
    // A high surrogate in the field's last unit has no partner.
    if (pendingHigh != 0)
        text.push_back(static_cast<wchar_t>(kReplacementChar));
    // out is set only on success; it was cleared at the start.
    out = std::move(text);
    return true;
}

bool BufferReader::ReadRaw(std::uint8_t* out, std::size_t n)
{
    // Refused before copying, so pos_ stays where it was.
    if (n > Remaining())
        return false;
    std::memcpy(out, data_ + pos_, n);
    pos_ += n;
    return true;
}

bool BufferReader::SkipRaw(std::size_t n)
{
    if (n > Remaining())
        return false;
    pos_ += n;
    return true;
}

bool StreamReader::ReadRaw(std::uint8_t* out, std::size_t n)
{
    while (n > 0) {
        const std::size_t piece = std::min(n, kStreamChunk);
        in_.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(piece));
        // On a short read the bytes that did arrive are already gone from the stream.
        if (static_cast<std::size_t>(in_.gcount()) != piece)
            return false;
        out += piece;
        n -= piece;
    }
    return true;
}

bool StreamReader::SkipRaw(std::size_t n)
{
    while (n > 0) {
        const std::size_t piece = std::min(n, kStreamChunk);
        // ignore stops early at end of file, which gcount shows as a short count.
        in_.ignore(static_cast<std::streamsize>(piece));
        if (static_cast<std::size_t>(in_.gcount()) != piece)
            return false;
        n -= piece;
    }
    return true;
}
