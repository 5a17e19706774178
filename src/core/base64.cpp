#include "core/base64.h"

#include <array>
#include <cstdint>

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

int Value(unsigned char c) { return kReverse[c]; }

char Byte(int v) { return static_cast<char>(static_cast<unsigned char>(v & 0xFF)); }

} // namespace

void Base64Encode(const char* data, unsigned n, std::string& out)
{
    if (data == nullptr || n == 0)
        return;
    out.reserve(out.size() + (std::size_t(n) + 2) / 3 * 4);
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    for (unsigned i = 0; i < n; i += 3) {
        const unsigned left = n - i;
        const unsigned b0 = bytes[i];
        const unsigned b1 = left > 1 ? bytes[i + 1] : 0;
        const unsigned b2 = left > 2 ? bytes[i + 2] : 0;
        out.push_back(kAlphabet[b0 >> 2]);
        out.push_back(kAlphabet[((b0 << 4) & 0x30) | (b1 >> 4)]);
        out.push_back(left > 1 ? kAlphabet[((b1 << 2) & 0x3C) | (b2 >> 6)] : '=');
        out.push_back(left > 2 ? kAlphabet[b2 & 0x3F] : '=');
    }
}

void Base64Decode(const unsigned char* text, unsigned n, std::string& out)
{
    if (text == nullptr || n == 0)
        return;
    out.reserve(out.size() + std::size_t(n) / 4 * 3 + 3);
    for (unsigned i = 0; i < n; i += 4) {
        const unsigned left = n - i;
        // One character holds six bits, less than a byte.
        if (left < 2)
            return;
        const int v0 = Value(text[i]);
        const int v1 = Value(text[i + 1]);
        out.push_back(Byte((v0 * 4) | ((v1 >> 4) & 3)));
        if (left < 3)
            return;
        if (text[i + 2] == '=')
            return;
        const int v2 = Value(text[i + 2]);
        out.push_back(Byte((v1 * 16) | ((v2 >> 2) & 0x0F)));
        if (left < 4)
            return;
        if (text[i + 3] == '=')
            return;
        const int v3 = Value(text[i + 3]);
        out.push_back(Byte((v2 * 64) | v3));
    }
}

} // namespace rv
