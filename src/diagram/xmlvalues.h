// The value forms of the worksheet XML files and the element helpers that
// write and read them.
//
// Values are always element text: an element with one text child. Numbers are
// decimal; doubles are written in the program's number form when that reads
// back to the same value and with all the digits needed otherwise; texts carry
// the worksheet escaping, which turns every control character into a character
// reference the XML parser accepts. Binary blocks are Base64 in one CDATA
// section and are decoded from the pieces the parser delivered, piece by piece.
// The diagram fragments and the macro parameters use the same helpers, and the
// readers find their elements by name through the element helpers below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/fixedwstr.h"
#include "core/klpstr.h"
#include "xml/xmltree.h"

namespace rv {

// --- Texts ---

// EscapeWorksheetText: xml/xmltree.h.
// Characters 128 to 159 become the character - 127. Only for a text whose
// references were resolved without telling a reference from the character
// itself: the tree and ReadTextValue keep a character 128..159 that stood in
// the file as itself.
void UnescapeWorksheetText(KLPStr& text);

// The number formed by the digits at the end of an element name; 0 when it
// ends in none. A number beyond the int range gives INT_MAX, never a small
// index.
int GetIndexSuffix(const wchar_t* name);

// "name" + the decimal index.
KLPStr IndexedName(const wchar_t* name, int index);

// --- Elements by name ---

// A new element without children under parent.
XmlNodeObj* AddElement(XmlNodeObj* parent, const wchar_t* name);
bool HasName(const XmlNodeObj& node, const wchar_t* name);
bool NameStartsWith(const XmlNodeObj& node, const wchar_t* prefix);
// GetIndexSuffix of the element's name.
int NameSuffix(const XmlNodeObj& node);

// Entry n - 1 of a list for an element number n that counts from 1; null when
// n is out of bounds, so that a damaged file cannot make a list grow without
// end.
template <typename List> auto* GrowToNumber(List& list, int n, int limit)
{
    if (n < 1 || n > limit)
        return static_cast<decltype(list.GetCurrent())>(nullptr);
    list.SetCurrentGrow(n - 1);
    return list.GetCurrent();
}

// --- Numbers in file form ---

// The number form of the files (six digits with a unit prefix) when it reads
// back to exactly the same value; the shortest exact decimal text otherwise.
// Infinities and NaN read back as such (a NaN without its payload).
KLPStr FormatFileDouble(double value);
// Reads what FormatFileDouble writes, and every number form that the stored
// number reader knows (unit prefixes, fractions, trailing text). 0 when the
// text holds no number.
double ParseFileDouble(const wchar_t* text);
// Leading blanks, an optional sign, the digits up to the first other
// character; 0 when there are none. Values beyond the 32-bit range saturate;
// values between INT32_MAX and UINT32_MAX keep their 32-bit pattern.
std::int32_t ParseFileInt(const wchar_t* text);
std::uint32_t ParseFileUInt(const wchar_t* text);

// --- Writing elements: each makes the element under parent with one text
// child and returns it. ---

XmlNodeObj* WriteTextElement(XmlNodeObj* parent, const wchar_t* name, const wchar_t* text);
XmlNodeObj* WriteIntElement(XmlNodeObj* parent, const wchar_t* name, std::int32_t value);
XmlNodeObj* WriteUIntElement(XmlNodeObj* parent, const wchar_t* name, std::uint32_t value);
XmlNodeObj* WriteULongElement(XmlNodeObj* parent, const wchar_t* name, std::uint32_t value);
XmlNodeObj* WriteShortElement(XmlNodeObj* parent, const wchar_t* name, std::uint16_t value);
XmlNodeObj* WriteByteElement(XmlNodeObj* parent, const wchar_t* name, std::uint8_t value);
XmlNodeObj* WriteFlagElement(XmlNodeObj* parent, const wchar_t* name, std::uint8_t value);
XmlNodeObj* WriteDoubleElement(XmlNodeObj* parent, const wchar_t* name, double value);
XmlNodeObj* WriteIndexedTextElement(XmlNodeObj* parent, const wchar_t* name, int index, const wchar_t* text);
XmlNodeObj* WriteIndexedIntElement(XmlNodeObj* parent, const wchar_t* name, int index, std::int32_t value);
// The font element: children Font (face), Size, Style, Color.
XmlNodeObj* WriteFontElement(XmlNodeObj* parent, const wchar_t* name, const FontRec& font);
// An element with one CDATA child that owns the pieces.
XmlNodeObj* WriteCDataElement(XmlNodeObj* parent, const wchar_t* name, std::unique_ptr<ChunkList> chunks);
// An element with the Base64 text of the bytes as its one CDATA piece.
XmlNodeObj* WriteBase64Element(XmlNodeObj* parent, const wchar_t* name, const void* data, std::size_t size);

// --- Reading values ---

// A number element read into a member of a record: a table of these stands for
// a chain of name comparisons.
template <typename Record> struct IntElementField {
    const wchar_t* name;
    std::int32_t Record::*member;
};

// The unescaped text of the element's first child; "" when it has none.
KLPStr ReadTextValue(const XmlNodeObj& node);
// The same into an existing string, without a copy on the way.
void ReadTextValue(const XmlNodeObj& node, KLPStr& out);
// Into a fixed buffer: at most its 99 characters are kept.
void ReadTextValue(const XmlNodeObj& node, FixedWStr& out);
std::int32_t ReadIntValue(const XmlNodeObj& node);
std::uint32_t ReadUIntValue(const XmlNodeObj& node);
double ReadDoubleValue(const XmlNodeObj& node);
// Any nonzero number sets.
bool ReadFlagValue(const XmlNodeObj& node);
// The children Font, Size, Style and Color of a font element; missing ones
// leave the font's value.
void ReadFontElement(const XmlNodeObj& node, FontRec& font);

// Reads the element into the member of the field with its name; false when no
// field has that name.
template <typename Record, std::size_t N>
bool ReadIntElementField(const XmlNodeObj& node, Record& record, const IntElementField<Record> (&fields)[N])
{
    for (const IntElementField<Record>& field : fields) {
        if (HasName(node, field.name)) {
            record.*field.member = ReadIntValue(node);
            return true;
        }
    }
    return false;
}

// The CDATA pieces of the element (or of its first child), taken out of the
// tree; null when there are none, so a second reading pass leaves data alone.
std::unique_ptr<ChunkList> TakeChunks(XmlNodeObj& node);
// Decodes Base64 piece by piece; each piece is freed once decoded. A group of
// four characters may be split between pieces, and blanks and line breaks
// between characters are passed over. `whole`, when given, tells whether the
// text was Base64: nothing but the alphabet, then at most the "=" that pad the
// last group to four (a text without them is taken too), and no last group of
// a single character. Where it was not, the bytes are no data of the file's
// and the caller drops them.
std::string DecodeBase64Chunks(ChunkList& chunks, bool* whole = nullptr);
// The same into `out`, which has room for Base64ChunksRoom(chunks) bytes;
// returns the number of bytes written.
std::size_t DecodeBase64ChunksTo(ChunkList& chunks, char* out, bool* whole = nullptr);
std::size_t Base64ChunksRoom(ChunkList& chunks);
// The older form: two hexadecimal digits ('0'-'9', 'A'-'F', and 'a'-'f' as
// the same digits) per byte, high digit first. An odd last digit is dropped.
// `whole`, when given, tells whether the characters but blanks and line
// breaks were such digits, in pairs.
std::string DecodeHexChunks(ChunkList& chunks, bool* whole = nullptr);

} // namespace rv
