#include "core/base64.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace rv {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> MakeReverseTable()
{
    std::array<std::int8_t, 256> table {};
    for (auto& v : table)
        v = -1;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}

constexpr std::array<std::int8_t, 256> kReverse = MakeReverseTable();

// A group's four characters looked up at their places of the 24-bit value
// and joined; a character outside the alphabet sets a bit above them.
constexpr std::uint32_t kOutside = 0x01000000;

constexpr std::array<std::uint32_t, 256> MakePlaceTable(int shift)
{
    std::array<std::uint32_t, 256> table {};
    for (int c = 0; c < 256; ++c)
        table[c] = kReverse[c] < 0 ? kOutside : static_cast<std::uint32_t>(kReverse[c]) << shift;
    return table;
}

constexpr std::array<std::uint32_t, 256> kPlace0 = MakePlaceTable(18);
constexpr std::array<std::uint32_t, 256> kPlace1 = MakePlaceTable(12);
constexpr std::array<std::uint32_t, 256> kPlace2 = MakePlaceTable(6);
constexpr std::array<std::uint32_t, 256> kPlace3 = MakePlaceTable(0);

int Value(unsigned char c) { return kReverse[c]; }

char Byte(int v) { return static_cast<char>(static_cast<unsigned char>(v & 0xFF)); }

} // namespace

// Both directions size the output once and write through a pointer: appending
// byte by byte cost more than the arithmetic itself on graph data of megabytes.
void Base64Encode(const char* data, unsigned n, std::string& out)
{
    if (data == nullptr || n == 0)
        return;
    const std::size_t start = out.size();
    out.resize(start + (std::size_t(n) + 2) / 3 * 4);
    char* p = out.data() + start;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    unsigned i = 0;
    for (; n - i >= 3; i += 3) {
        const unsigned b0 = bytes[i];
        const unsigned b1 = bytes[i + 1];
        const unsigned b2 = bytes[i + 2];
        p[0] = kAlphabet[b0 >> 2];
        p[1] = kAlphabet[((b0 << 4) & 0x30) | (b1 >> 4)];
        p[2] = kAlphabet[((b1 << 2) & 0x3C) | (b2 >> 6)];
        p[3] = kAlphabet[b2 & 0x3F];
        p += 4;
    }
    if (i < n) {
        const unsigned left = n - i;
        const unsigned b0 = bytes[i];
        const unsigned b1 = left > 1 ? bytes[i + 1] : 0;
        p[0] = kAlphabet[b0 >> 2];
        p[1] = kAlphabet[((b0 << 4) & 0x30) | (b1 >> 4)];
        p[2] = left > 1 ? kAlphabet[(b1 << 2) & 0x3C] : '=';
        p[3] = '=';
    }
}

void Base64Decode(const unsigned char* text, unsigned n, std::string& out)
{
    if (text == nullptr || n == 0)
        return;
    const std::size_t start = out.size();
    out.resize(start + std::size_t(n) / 4 * 3 + 3);
    out.resize(start + Base64DecodeTo(text, n, out.data() + start));
}

std::size_t Base64DecodeTo(const unsigned char* text, unsigned n, char* out)
{
    if (text == nullptr || n == 0)
        return 0;
    char* p = out;
    unsigned i = 0;
    // Whole groups; the first with padding, and a short final one, are taken
    // apart below.
    for (; n - i >= 4; i += 4) {
        const std::uint32_t v = kPlace0[text[i]] | kPlace1[text[i + 1]] | kPlace2[text[i + 2]] | kPlace3[text[i + 3]];
        if ((v & kOutside) == 0) {
            p[0] = static_cast<char>(v >> 16);
            p[1] = static_cast<char>(v >> 8);
            p[2] = static_cast<char>(v);
        } else {
            if (text[i + 2] == '=' || text[i + 3] == '=')
                break;
            // Outside the alphabet a character takes part as -1.
            const int v0 = Value(text[i]);
            const int v1 = Value(text[i + 1]);
            const int v2 = Value(text[i + 2]);
            const int v3 = Value(text[i + 3]);
            p[0] = Byte((v0 * 4) | ((v1 >> 4) & 3));
            p[1] = Byte((v1 * 16) | ((v2 >> 2) & 0x0F));
            p[2] = Byte((v2 * 64) | v3);
        }
        p += 3;
    }
    const unsigned left = n - i;
    // One character holds six bits, less than a byte.
    if (left >= 2) {
        const int v0 = Value(text[i]);
        const int v1 = Value(text[i + 1]);
        *p++ = Byte((v0 * 4) | ((v1 >> 4) & 3));
        if (left >= 3 && text[i + 2] != '=') {
            const int v2 = Value(text[i + 2]);
            *p++ = Byte((v1 * 16) | ((v2 >> 2) & 0x0F));
            if (left >= 4 && text[i + 3] != '=')
                *p++ = Byte((v2 * 64) | Value(text[i + 3]));
        }
    }
    return static_cast<std::size_t>(p - out);
}

std::size_t Base64AlphabetRun(const unsigned char* text, std::size_t n)
{
    std::size_t i = 0;
    // Sixteen at a time without a branch while all are of the alphabet (a character outside it
    // looks up as -1, which sets the sign): a graph's values are megabytes of text.
    constexpr std::size_t kBlock = 16;
    for (; n - i >= kBlock; i += kBlock) {
        int outside = 0;
        for (std::size_t k = 0; k < kBlock; ++k)
            outside |= kReverse[text[i + k]];
        if (outside < 0)
            break;
    }
    while (i < n && kReverse[text[i]] >= 0)
        ++i;
    return i;
}

} // namespace rv
