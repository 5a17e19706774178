// Small text functions used across the program: line counting, comparison
// without case, and the conversion between wide text and 8-bit file text.
#pragma once

#include <cstddef>
#include <iosfwd>

#include "core/klpstr.h"

class FixedWStr;

namespace rv {

// 1 plus the number of line breaks (CR, LF, or CR LF counted once).
int CountLines(const wchar_t* text);

// 0 when equal after upper-casing, 1 otherwise (also for a mere prefix).
int CompareNoCase(const wchar_t* a, const wchar_t* b);
// The same over at most n characters.
int CompareNoCaseN(const wchar_t* a, const wchar_t* b, int n);

void ToLower(wchar_t* text);
void ToUpper(wchar_t* text);

// The first c among the first n characters of text; null when there is none.
const wchar_t* FindChar(const wchar_t* text, int n, wchar_t c);

// The first micro sign becomes "u" so that unit prefixes survive code pages
// without it; the rest is converted as Windows-1252.
KLPStr ToKLPStr(const char* text);

// Writes at most bufferSize bytes including the terminator, which is always
// written (a text too long for the buffer is cut). Returns the bytes written
// before the terminator.
std::size_t ToMultiByte(const wchar_t* text, char* buffer, std::size_t bufferSize);
// The same conversion as an 8-bit string: the form operator<< writes.
CharString ToCharString(const wchar_t* text);

} // namespace rv

std::ostream& operator<<(std::ostream& os, const KLPStr& s);
std::ostream& operator<<(std::ostream& os, const FixedWStr& s);
std::ostream& operator<<(std::ostream& os, const wchar_t* s);
