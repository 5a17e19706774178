/*
 * Compares and converts the case of wide text the same way in every locale, counts lines, searches
 * a bounded text, and converts between wide text and cp1252 bytes, where the first kMicro
 * character, or the byte kMicroByte, becomes 'u'. Case mapping uses towupper_l and towlower_l with
 * one locale made on first use; the wchar_t stream operator writes wide text as those encoded
 * bytes.
 */
#include "core/textfunc.h"

#include <algorithm>
#include <clocale>
#include <cwctype>
#include <locale.h>
#include <ostream>
#include <string>
#include <wctype.h>

#include "core/cp1252.h"
#include "core/fixedwstr.h"

namespace rv {

namespace {

constexpr unsigned char kMicroByte = 0xB5;

// Case mapping must not depend on the user's locale (a worksheet compares
// labels the same way everywhere), so it uses a fixed Unicode locale.
locale_t CaseLocale()
{
    // Falls back to the "C" locale where "C.UTF-8" cannot be made.
    static const locale_t loc = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        return l != static_cast<locale_t>(nullptr) ? l : newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
    }();
    return loc;
}

wint_t Upper(wchar_t c) { return towupper_l(static_cast<wint_t>(c), CaseLocale()); }
wint_t Lower(wchar_t c) { return towlower_l(static_cast<wint_t>(c), CaseLocale()); }
constexpr wchar_t kMicro = 0x00B5;

std::string EncodeWithMicro(const wchar_t* text)
{
    if (text == nullptr)
        return {};
    std::wstring copy(text);
    if (auto pos = copy.find(kMicro); pos != std::wstring::npos)
        copy[pos] = L'u';
    return cp1252::Encode(copy);
}

} // namespace

int CountLines(const wchar_t* text)
{
    // Starting at 1 gives null or empty text one line; a CR LF pair counts once, so "a\r\nb\n"
    // gives 3.
    int lines = 1;
    if (text == nullptr)
        return lines;
    for (const wchar_t* p = text; *p != 0; ++p) {
        if (*p == L'\r') {
            ++lines;
            if (p[1] == L'\n')
                ++p;
        } else if (*p == L'\n') {
            ++lines;
        }
    }
    return lines;
}

int CompareNoCaseN(const wchar_t* a, const wchar_t* b, int n)
{
    // Only 0 or 1, no order: 0 after n units or at a terminator both share, so n of 0 or less
    // gives 0.
    for (int i = 0; i < n; ++i) {
        if (Upper(a[i]) != Upper(b[i]))
            return 1;
        if (a[i] == 0)
            return 0;
    }
    return 0;
}

int CompareNoCase(const wchar_t* a, const wchar_t* b)
{
    for (std::size_t i = 0;; ++i) {
        if (Upper(a[i]) != Upper(b[i]))
            return 1;
        if (a[i] == 0)
            return 0;
    }
}

void ToLower(wchar_t* text)
{
    for (; *text != 0; ++text)
        *text = static_cast<wchar_t>(Lower(*text));
}

void ToUpper(wchar_t* text)
{
    for (; *text != 0; ++text)
        *text = static_cast<wchar_t>(Upper(*text));
}

const wchar_t* FindChar(const wchar_t* text, int n, wchar_t c)
{
    // The loop stops at the terminator before comparing, so searching for 0 always gives nullptr.
    for (int i = 0; i < n && text[i] != 0; ++i)
        if (text[i] == c)
            return text + i;
    return nullptr;
}

KLPStr ToKLPStr(const char* text)
{
    KLPStr out;
    if (text == nullptr)
        return out;
    std::string copy(text);
    if (auto pos = copy.find(static_cast<char>(kMicroByte)); pos != std::string::npos)
        copy[pos] = 'u';
    out.Assign(cp1252::Decode(copy).c_str());
    return out;
}

std::size_t ToMultiByte(const wchar_t* text, char* buffer, std::size_t bufferSize)
{
    if (buffer == nullptr || bufferSize == 0)
        return 0;
    const std::string bytes = EncodeWithMicro(text);
    // Cut to bufferSize - 1 bytes so the terminator always fits; the count returned excludes it.
    const std::size_t n = std::min(bytes.size(), bufferSize - 1);
    bytes.copy(buffer, n);
    buffer[n] = 0;
    return n;
}

CharString ToCharString(const wchar_t* text)
{
    CharString out;
    const std::string bytes = EncodeWithMicro(text);
    out.Append(bytes.c_str(), static_cast<unsigned>(bytes.size()));
    return out;
}

} // namespace rv

std::ostream& operator<<(std::ostream& os, const KLPStr& s) { return os << s.GetData(); }

std::ostream& operator<<(std::ostream& os, const FixedWStr& s) { return os << s.GetText(); }

std::ostream& operator<<(std::ostream& os, const wchar_t* s) { return os << rv::EncodeWithMicro(s); }
