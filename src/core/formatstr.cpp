#include "core/formatstr.h"

#include <algorithm>
#include <climits>
#include <cwchar>
#include <utility>

namespace {

bool HasHeight(wchar_t attribute)
{
    return attribute != FormatStrObj::kPageBreak && (attribute & FormatStrObj::kHeightFollows) != 0;
}

} // namespace

unsigned FormatStrObj::CodeLengthAt(unsigned j) const
{
    // A code cut short by the terminator ends there: no walk passes the end.
    const unsigned len = GetLength();
    const wchar_t* d = GetData();
    if (j + 1 >= len)
        return len - j;
    if (!HasHeight(d[j + 1]) || j + 2 >= len)
        return 2;
    return 3;
}

unsigned FormatStrObj::SkipCodes(unsigned j) const
{
    const unsigned len = GetLength();
    const wchar_t* d = GetData();
    while (j < len && d[j] == kCodeStart)
        j += CodeLengthAt(j);
    return j;
}

unsigned FormatStrObj::Walk(unsigned start, unsigned target, unsigned* visible) const
{
    const unsigned len = GetLength();
    const wchar_t* d = GetData();
    unsigned j = start < len ? start : len;
    unsigned i = 0;
    while (j < len && i < target) {
        if (d[j] == kCodeStart) {
            j += CodeLengthAt(j);
            continue;
        }
        // Up to the next code every unit is a visible character, found with the library's scan:
        // a column near the end of a line of millions of characters was a walk of them all.
        const unsigned reach = std::min(len - j, target - i);
        const wchar_t* code = std::wmemchr(d + j, kCodeStart, reach);
        const unsigned step = code == nullptr ? reach : static_cast<unsigned>(code - (d + j));
        i += step;
        j += step;
    }
    if (visible != nullptr)
        *visible = i;
    return j;
}

unsigned FormatStrObj::GetVisibleLength() const
{
    // Most lines hold no code: offsets into a long worksheet add up every line's length, and a
    // search for the code character is quicker than the walk.
    if (std::wmemchr(GetData(), kCodeStart, GetLength()) == nullptr)
        return GetLength();
    unsigned visible = 0;
    Walk(0, UINT_MAX, &visible);
    return visible;
}

unsigned FormatStrObj::VisibleToRaw(unsigned n) const { return Walk(0, n, nullptr); }

unsigned FormatStrObj::VisibleToRawAfterCodes(unsigned n) const { return SkipCodes(VisibleToRaw(n)); }

unsigned FormatStrObj::RawSpan(unsigned start, unsigned count) const
{
    if (start >= GetLength())
        return 0;
    return Walk(start, count, nullptr) - start;
}

void FormatStrObj::SetCode(unsigned n, wchar_t attribute, unsigned char argument)
{
    const bool height = HasHeight(attribute);
    if (attribute == 0 || (height && argument == 0))
        return;
    const unsigned r = RemoveCodes(n);
    const wchar_t code[4] = { kCodeStart, attribute, height ? static_cast<wchar_t>(argument) : L'\0', L'\0' };
    KLPStr::Insert(r, code);
}

unsigned FormatStrObj::RemoveCodes(unsigned n)
{
    for (;;) {
        const unsigned r = VisibleToRaw(n);
        if (r >= GetLength() || GetData()[r] != kCodeStart)
            return r;
        KLPStr::Delete(r, CodeLengthAt(r));
    }
}

std::uint16_t FormatStrObj::GetPlainText(KLPStr& out) const
{
    const unsigned len = GetLength();
    const wchar_t* d = GetData();
    KLPStr plain;
    std::uint16_t word = 0;
    unsigned j = 0;
    while (j < len) {
        // The run up to the next code found with the library's scan, and the text moved out, not
        // copied: the plain view takes a line of millions of characters at each change of it.
        const wchar_t* code = std::wmemchr(d + j, kCodeStart, len - j);
        const unsigned run = code == nullptr ? len : static_cast<unsigned>(code - d);
        plain.Append(d + j, run - j);
        j = run;
        if (j >= len)
            break;
        const unsigned codeLength = CodeLengthAt(j);
        if (codeLength >= 2) {
            word = static_cast<std::uint16_t>(d[j + 1]);
            if (codeLength == 3)
                word = static_cast<std::uint16_t>(word + 256u * static_cast<unsigned>(d[j + 2]));
        }
        j += codeLength;
    }
    out = std::move(plain);
    return word;
}

bool FormatStrObj::Truncate(unsigned n) { return KLPStr::Truncate(VisibleToRaw(n)); }

bool FormatStrObj::TruncateKeepCodes(unsigned n) { return KLPStr::Truncate(VisibleToRawAfterCodes(n)); }

bool FormatStrObj::Insert(unsigned n, const wchar_t* s) { return KLPStr::Insert(VisibleToRawAfterCodes(n), s); }

bool FormatStrObj::Insert(unsigned n, wchar_t c) { return KLPStr::Insert(VisibleToRawAfterCodes(n), c); }

bool FormatStrObj::ReplaceTail(unsigned n, const wchar_t* s)
{
    return KLPStr::ReplaceTail(VisibleToRawAfterCodes(n), s);
}

bool FormatStrObj::Delete(unsigned n, unsigned count)
{
    const unsigned r = VisibleToRaw(n);
    return KLPStr::Delete(r, RawSpan(r, count));
}

bool FormatStrObj::SetAt(unsigned n, wchar_t c) { return KLPStr::SetAt(VisibleToRawAfterCodes(n), c); }
