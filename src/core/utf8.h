// UTF-8 and the Unicode scalar values, beside the program's other codecs
// (UTF-16LE in bytecodec.h, Windows-1252 in cp1252.h).
//
// wchar_t is 32 bits and signed on Linux, so a wide character may hold what
// is no character at all: a negative value, a surrogate, a value beyond
// U+10FFFF. Every encoder writes such a value as U+FFFD, and every decoder
// reads a malformed sequence as U+FFFD, so that neither direction can produce
// bytes or characters that another reader refuses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rv {

inline constexpr std::uint32_t kReplacementCharacter = 0xFFFD;

// Up to U+10FFFF and no surrogate.
constexpr bool IsScalarValue(std::int64_t v) { return v >= 0 && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF); }

// The scalar value of a wide character; U+FFFD for what is none.
constexpr std::uint32_t ScalarValueOf(wchar_t c)
{
    return IsScalarValue(static_cast<std::int64_t>(c)) ? static_cast<std::uint32_t>(c) : kReplacementCharacter;
}

// Appends the UTF-8 bytes of one character, of a text.
void EncodeUtf8(std::string& out, wchar_t c);
void EncodeUtf8(std::string& out, std::wstring_view text);

// Appends the characters of n UTF-8 bytes. A malformed or overlong sequence,
// a surrogate or a value beyond U+10FFFF becomes U+FFFD, and reading goes on
// at the next byte; a sequence cut off by the end becomes one U+FFFD.
void DecodeUtf8(std::wstring& out, const char* bytes, std::size_t n);
std::wstring DecodeUtf8(std::string_view bytes);

} // namespace rv
