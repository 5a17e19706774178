/*
 * KLPStr's line access hands its text to rv helpers that treat CR, LF and CR LF each as one line
 * end.
 */
#include "core/klpstr.h"

#include "core/textfunc.h"

namespace {

bool IsLineEnd(wchar_t c) { return c == L'\r' || c == L'\n'; }

// Steps over one line end at p (CR, LF or CR LF) and returns what follows.
const wchar_t* SkipLineEnd(const wchar_t* p)
{
    if (p[0] == L'\r' && p[1] == L'\n')
        return p + 2;
    return p + 1;
}

} // namespace

int KLPStr::GetLineCount() const { return rv::CountLines(GetData()); }

bool KLPStr::GetLine(KLPStr& out, int n) const { return rv::GetTextLine(GetData(), out, n); }

namespace rv {

bool GetTextLine(const wchar_t* text, KLPStr& out, int n)
{
    out.Assign(L"");
    if (text == nullptr || n < 0)
        return false;
    const wchar_t* p = text;
    // Each pass skips one line and its end: "a\r\nb" with n 1 yields "b", while "a\n" with n 1
    // lands on the terminator and fails.
    for (int line = 0; line < n; ++line) {
        while (*p != 0 && !IsLineEnd(*p))
            ++p;
        if (*p == 0)
            return false;
        p = SkipLineEnd(p);
        if (*p == 0)
            return false;
    }
    // A found line ends at the next CR, LF or terminator, and that line end itself is not copied.
    const wchar_t* end = p;
    while (*end != 0 && !IsLineEnd(*end))
        ++end;
    out.Append(p, static_cast<unsigned>(end - p));
    return true;
}

void AssignFromMultiByte(KLPStr& target, const char* text) { target.Assign(ToKLPStr(text)); }

} // namespace rv
