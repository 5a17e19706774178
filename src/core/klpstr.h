// The program's wide string, its 8-bit sibling and the lists of strings.
#pragma once

#include <utility>

#include "core/faststring.h"
#include "core/kett.h"

class FixedWStr;

class KLPStr : public FastString<wchar_t> {
public:
    KLPStr() = default;
    KLPStr(const wchar_t* s) { Append(s); } // NOLINT: implicit, texts are passed as literals everywhere
    KLPStr(const wchar_t* s, unsigned n, ExactSize exact) : FastString<wchar_t>(s, n, exact) { }
    KLPStr(const KLPStr&) = default;
    KLPStr(KLPStr&&) noexcept = default;
    KLPStr& operator=(const KLPStr& other)
    {
        Assign(other);
        return *this;
    }
    KLPStr& operator=(KLPStr&& other) noexcept
    {
        FastString<wchar_t>::operator=(std::move(other));
        return *this;
    }
    KLPStr& operator=(const wchar_t* s)
    {
        Assign(s);
        return *this;
    }
    ~KLPStr() override = default;

    using FastString<wchar_t>::Assign;

    // Lines end at CR, LF or the pair CR LF; the empty text has one line.
    int GetLineCount() const;
    bool GetLine(KLPStr& out, int n) const;

    // Texts hold no zero unit, so equal texts have equal lengths.
    bool operator==(const KLPStr& other) const
    {
        const unsigned n = GetLength();
        return n == other.GetLength() && std::wmemcmp(GetData(), other.GetData(), n) == 0;
    }
    bool operator==(const wchar_t* other) const { return std::wcscmp(GetData(), other) == 0; }
};

class CharString : public FastString<char> {
public:
    CharString() = default;
    CharString(const CharString&) = default;
    CharString(CharString&&) noexcept = default;
    CharString& operator=(const CharString&) = default;
    CharString& operator=(CharString&&) noexcept = default;
    ~CharString() override = default;
};

namespace rv {

// Copies line n of text into out (emptied first); false when there is no such
// line. A line that would start at the terminator after a final line end is
// not found.
bool GetTextLine(const wchar_t* text, KLPStr& out, int n);

// 8-bit text from files is Windows-1252.
void AssignFromMultiByte(KLPStr& target, const char* text);
void AssignFromMultiByte(FixedWStr& target, const char* text);

} // namespace rv

struct KLPStrLess {
    bool operator()(const KLPStr& a, const KLPStr& b) const { return std::wcscmp(a.GetData(), b.GetData()) < 0; }
};

// A list of strings that starts with one empty string.
class KLStrObj : public KettObj<KLPStr> {
public:
    KLStrObj() : KettObj<KLPStr>(true) { }
    using KettObj<KLPStr>::SetCurrent;
    void SetCurrentText(const wchar_t* s)
    {
        if (KLPStr* cur = GetCurrent())
            cur->Assign(s);
    }
};

// A list of strings that starts empty.
class KLStrListObj : public ListObj<KLPStr> {
public:
    using ListObj<KLPStr>::SetCurrent;
    void SetCurrentText(const wchar_t* s)
    {
        if (KLPStr* cur = GetCurrent())
            cur->Assign(s);
    }
};
