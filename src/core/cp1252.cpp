/*
 * Converts between Windows-1252 bytes and wide characters one unit at a time: only 0x80 to 0x9F go
 * through the table. Decode and Encode apply the single-unit functions to every unit, so the
 * output has as many units as the input.
 */
#include "core/cp1252.h"

namespace rv::cp1252 {
namespace {

// 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr wchar_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, //
};

} // namespace

wchar_t ToWide(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return kHigh[byte - 0x80];
    return static_cast<wchar_t>(byte);
}

char FromWide(wchar_t c)
{
    // These two ranges map to the same number; the c >= 0 test matters where wchar_t is signed.
    if ((c >= 0 && c < 0x80) || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(static_cast<unsigned char>(c));
    // A search of the table undoes ToWide for 0x80 to 0x9F.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return static_cast<char>(0x80 + i);
    return kReplacement;
}

std::wstring Decode(std::string_view bytes)
{
    std::wstring out;
    out.reserve(bytes.size());
    for (char b : bytes)
        out.push_back(ToWide(static_cast<unsigned char>(b)));
    return out;
}

std::string Encode(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text)
        out.push_back(FromWide(c));
    return out;
}

} // namespace rv::cp1252
