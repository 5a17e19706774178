// The text of a formula-editor line: a KLPStr with inline formatting codes.
//
// A code is U+000C, an attribute unit and, for a font height, one argument
// unit. The attribute is "P" (a page break) or 0x30 plus the style bits
// (1 bold, 2 italic, 4 underline), plus 0x40 when a font height in points
// follows. A code switches the style from its place onwards.
//
// The editor counts visible positions (characters the user sees); the string
// stores raw positions (units, codes included). Visible position n is the
// place before the (n+1)-th visible character; several codes may stand there.
// The visible-position editing operations below hide the raw ones of the
// same names, which stay reachable through KLPStr.
#pragma once

#include <cstdint>
#include <utility>

#include "core/klpstr.h"

class FormatStrObj : public KLPStr {
public:
    static constexpr wchar_t kCodeStart = 0x0C;
    static constexpr wchar_t kPageBreak = L'P';
    static constexpr wchar_t kPlain = 0x30;
    static constexpr wchar_t kBold = 0x01;
    static constexpr wchar_t kItalic = 0x02;
    static constexpr wchar_t kUnderline = 0x04;
    static constexpr wchar_t kHeightFollows = 0x40;

    FormatStrObj() = default;
    FormatStrObj(const KLPStr& text) : KLPStr(text) { } // NOLINT: implicit, lines are built from strings
    FormatStrObj(const FormatStrObj&) = default;
    FormatStrObj& operator=(const FormatStrObj&) = default;
    FormatStrObj& operator=(const KLPStr& text)
    {
        KLPStr::Assign(text);
        return *this;
    }
    // Takes the text's buffer over.
    FormatStrObj& operator=(KLPStr&& text) noexcept
    {
        KLPStr::operator=(std::move(text));
        return *this;
    }
    ~FormatStrObj() override = default;

    // Position mapping.
    unsigned GetVisibleLength() const;
    // Before the codes standing at n; beyond the visible text, the raw length.
    unsigned VisibleToRaw(unsigned n) const;
    unsigned VisibleToRawAfterCodes(unsigned n) const;
    // Units from raw position start covering count visible characters, codes
    // before and between them included, codes after the last one excluded.
    unsigned RawSpan(unsigned start, unsigned count) const;
    const wchar_t* GetTailWithCodes(unsigned n) const { return GetData() + VisibleToRaw(n); }
    const wchar_t* GetAt(unsigned n) const { return GetData() + VisibleToRawAfterCodes(n); }

    // Leaves exactly one code at n. The attribute 0, and a font height of 0
    // (a zero unit would end the text), make no code and change nothing.
    void SetCode(unsigned n, wchar_t attribute, unsigned char argument);
    // Removes every code at n; returns VisibleToRaw(n) afterwards.
    unsigned RemoveCodes(unsigned n);
    // out receives the visible characters. Result: the attribute word of the
    // last code (attribute + 256 x height), 0 when there is none.
    std::uint16_t GetPlainText(KLPStr& out) const;

    // Editing by visible position.
    bool Truncate(unsigned n);
    bool TruncateKeepCodes(unsigned n);
    // Inserted text follows the codes at n and so takes their style.
    bool Insert(unsigned n, const wchar_t* s);
    bool Insert(unsigned n, wchar_t c);
    bool ReplaceTail(unsigned n, const wchar_t* s);
    // The codes at n and between the deleted characters go with them.
    bool Delete(unsigned n, unsigned count);
    bool SetAt(unsigned n, wchar_t c);

private:
    // Units of the code at raw position j (which holds U+000C): 2 or 3, or
    // fewer when the terminator cuts the code short.
    unsigned CodeLengthAt(unsigned j) const;
    // Walks from raw position start until `target` visible characters have
    // been passed or the terminator is reached. Returns the raw position and
    // the visible characters passed.
    unsigned Walk(unsigned start, unsigned target, unsigned* visible) const;
    unsigned SkipCodes(unsigned j) const;
};
