// The character classes of the program's own syntax: digits and letters of
// formulas, numbers, names and units. ASCII only and never the locale's, so
// that a formula reads the same under every locale (isdigit and isalpha of
// <cctype> follow it, and take no wchar_t).
#pragma once

namespace rv {

constexpr bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

constexpr bool IsAsciiLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

} // namespace rv
