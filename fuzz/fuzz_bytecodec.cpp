// The byte codec's readers on arbitrary bytes, driven by a program taken from the input: the
// first byte gives the length of the program, each program byte one read (its low four bits the
// kind, its high four bits the size of a block, a skip or a UTF-16 field), and the rest of the
// input is the data. The same program runs over a buffer and over a stream; both must agree with
// each other and with the codec's promises: a read succeeds exactly when every earlier one did
// and enough bytes remain, consumes exactly its width, gives the little-endian value (written
// back, the same bytes), and a failed read gives zeros and makes every later read fail.
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "core/bytecodec.h"
#include "fuzz_util.h"

namespace rv {
namespace {

enum Kind : unsigned { kU8, kI8, kU16, kI16, kU32, kI32, kU64, kI64, kDouble, kBytes, kSkip, kUtf16, kKinds };

// One read's outcome: what it returned and the bytes of what it delivered.
struct Step {
    bool ok = false;
    std::vector<std::uint8_t> value;
    std::wstring text;
    std::size_t position = 0;
    bool readerOk = false;
};

// Sizes for blocks, skips and fields: small ones mostly, and two that no input can hold.
std::size_t SizeOf(unsigned param)
{
    if (param == 15)
        return std::numeric_limits<std::size_t>::max() / 2 + 1;
    if (param == 14)
        return std::numeric_limits<std::size_t>::max();
    return std::size_t(param) * param * 3;
}

std::size_t Width(Kind kind)
{
    static const std::size_t widths[] = { 1, 1, 2, 2, 4, 4, 8, 8, 8 };
    return widths[kind];
}

template <typename T> Step Number(ByteReader& r, bool (ByteReader::*read)(T&))
{
    T v {};
    std::memset(&v, 0xA5, sizeof v); // a failed read must overwrite this with zeros
    Step s;
    s.ok = (r.*read)(v);
    std::vector<std::uint8_t> bytes;
    BufferWriter w(bytes);
    if constexpr (std::is_same_v<T, double>)
        w.WriteDouble(v);
    else if constexpr (sizeof(T) == 1)
        w.WriteU8(static_cast<std::uint8_t>(v));
    else if constexpr (sizeof(T) == 2)
        w.WriteU16(static_cast<std::uint16_t>(v));
    else if constexpr (sizeof(T) == 4)
        w.WriteU32(static_cast<std::uint32_t>(v));
    else
        w.WriteU64(static_cast<std::uint64_t>(v));
    s.value = bytes;
    return s;
}

Step Run(ByteReader& r, Kind kind, std::size_t size)
{
    Step s;
    switch (kind) {
    case kU8:
        s = Number(r, &ByteReader::ReadU8);
        break;
    case kI8:
        s = Number(r, &ByteReader::ReadI8);
        break;
    case kU16:
        s = Number(r, &ByteReader::ReadU16);
        break;
    case kI16:
        s = Number(r, &ByteReader::ReadI16);
        break;
    case kU32:
        s = Number(r, &ByteReader::ReadU32);
        break;
    case kI32:
        s = Number(r, &ByteReader::ReadI32);
        break;
    case kU64:
        s = Number(r, &ByteReader::ReadU64);
        break;
    case kI64:
        s = Number(r, &ByteReader::ReadI64);
        break;
    case kDouble:
        s = Number(r, &ByteReader::ReadDouble);
        break;
    case kBytes: {
        // Blocks beyond any input are asked for through Skip only: a buffer of that size cannot exist.
        const std::size_t n = size > 4096 ? 4096 : size;
        s.value.assign(n, 0xA5);
        s.ok = r.ReadBytes(s.value.data(), n);
        break;
    }
    case kSkip:
        s.ok = r.Skip(size);
        break;
    default:
        s.text = L"old";
        s.ok = r.ReadUtf16(size, s.text);
        break;
    }
    s.position = r.Position();
    s.readerOk = r.Ok();
    return s;
}

[[noreturn]] void Broken(const char* what, std::size_t step, unsigned op)
{
    fuzz::Fail(what, "step " + std::to_string(step) + ", program byte " + std::to_string(op));
}

void Check(const std::uint8_t* program, std::size_t steps, const std::uint8_t* data, std::size_t size)
{
    BufferReader buffer(data, size);
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    StreamReader stream(in);
    bool healthy = true;
    std::size_t consumed = 0;
    for (std::size_t i = 0; i < steps; ++i) {
        const unsigned op = program[i];
        const Kind kind = static_cast<Kind>((op & 0x0F) % kKinds);
        const std::size_t param = SizeOf(op >> 4);
        const Step a = Run(buffer, kind, param);
        const Step b = Run(stream, kind, param);
        if (a.ok != b.ok || a.value != b.value || a.text != b.text || a.position != b.position
            || a.readerOk != b.readerOk) {
            fuzz::Fail("buffer and stream readers disagree",
                "step " + std::to_string(i) + ", program byte " + std::to_string(op) + ": returned "
                    + std::to_string(a.ok) + "/" + std::to_string(b.ok) + ", text " + fuzz::Printable(a.text) + " / "
                    + fuzz::Printable(b.text) + ", position " + std::to_string(a.position) + "/"
                    + std::to_string(b.position) + ", Ok() " + std::to_string(a.readerOk) + "/"
                    + std::to_string(b.readerOk));
        }

        const std::size_t n = kind == kBytes ? a.value.size() : param;
        std::size_t width = kind < kBytes ? Width(kind) : kind == kUtf16 ? (n <= size ? 2 * n : size + 1) : n;
        if (kind == kBytes && n == 0)
            width = 0;
        const bool fits = width <= size - consumed;
        const bool expected = healthy && fits;
        if (a.ok != expected)
            Broken(a.ok ? "a read beyond the data succeeded" : "a read within the data failed", i, op);
        if (!(kind == kBytes && n == 0))
            healthy = healthy && a.ok;
        if (a.readerOk != healthy)
            Broken("Ok() does not tell whether every read succeeded", i, op);
        if (a.ok) {
            if (kind < kBytes && std::memcmp(a.value.data(), data + consumed, width) != 0)
                Broken("a value does not write back to the bytes it was read from", i, op);
            if (kind == kBytes && width > 0 && std::memcmp(a.value.data(), data + consumed, width) != 0)
                Broken("a block differs from the data", i, op);
            if (kind == kUtf16 && a.text.size() > n)
                Broken("a UTF-16 field gave more characters than units", i, op);
            consumed += width;
        } else {
            if (kind < kUtf16 && kind != kSkip) {
                for (std::uint8_t byte : a.value) {
                    if (byte != 0)
                        Broken("a failed read left a value that is not zero", i, op);
                }
            }
            if (kind == kUtf16 && !a.text.empty())
                Broken("a failed UTF-16 read left text", i, op);
        }
        if (a.position != consumed)
            Broken("Position() differs from the bytes consumed", i, op);
    }
}

} // namespace
} // namespace rv

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t steps = std::min<std::size_t>(data[0] % 64, size - 1);
    rv::Check(data + 1, steps, data + 1 + steps, size - 1 - steps);
    return 0;
}
