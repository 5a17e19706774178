// Windows-1252, the code page of every 8-bit text the program reads or writes
// (older worksheets, value tables, streams). Independent of the process locale.
#pragma once

#include <string>
#include <string_view>

namespace rv::cp1252 {

// The byte that stands for a character that has none in the code page.
inline constexpr char kReplacement = '?';

// The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// map to the C1 control of the same number, so that every byte survives a
// round trip.
wchar_t ToWide(unsigned char byte);

// kReplacement when the character has no byte.
char FromWide(wchar_t c);

std::wstring Decode(std::string_view bytes);
std::string Encode(std::wstring_view text);

} // namespace rv::cp1252

// Code outside namespace rv names the codec as before.
namespace cp1252 = rv::cp1252;
