#include "diagram/xmlvalues.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <limits>
#include <string_view>
#include <utility>

#include "core/base64.h"
#include "core/utf8.h"
#include "parser/filenumber.h"
#include "parser/zahlformat.h"

namespace rv {

namespace {

constexpr wchar_t kAmpTail[] = L"amp;";
constexpr int kControlShift = 127; // a control character c travels as c + 127
constexpr wchar_t kFirstShifted = 128;
constexpr wchar_t kLastShifted = 159;

// Element names of the font element.
constexpr wchar_t kFontFace[] = L"Font";
constexpr wchar_t kFontSize[] = L"Size";
constexpr wchar_t kFontStyle[] = L"Style";
constexpr wchar_t kFontColor[] = L"Color";

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

// The digits of a decimal text, saturated to the 64-bit range: nothing a file
// states can wrap to a small value.
bool ParseDecimal(const wchar_t* text, std::int64_t& value)
{
    value = 0;
    if (text == nullptr)
        return false;
    while (*text == L' ' || *text == L'\t')
        ++text;
    bool negative = false;
    if (*text == L'-' || *text == L'+')
        negative = *text++ == L'-';
    if (*text < L'0' || *text > L'9')
        return false;
    constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / 10 - 9;
    std::int64_t magnitude = 0;
    for (; *text >= L'0' && *text <= L'9'; ++text)
        magnitude = magnitude > kLimit ? kLimit * 10 : magnitude * 10 + (*text - L'0');
    value = negative ? -magnitude : magnitude;
    return true;
}

XmlNodeObj* WriteRawTextElement(XmlNodeObj* parent, const wchar_t* name, const KLPStr& text)
{
    XmlNodeObj* element = AddElement(parent, name);
    new XmlNodeObj(element, XmlNodeObj::kTextNode, KLPStr(), text);
    return element;
}

XmlNodeObj* WriteNumberElement(XmlNodeObj* parent, const wchar_t* name, long long value)
{
    KLPStr text;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%lld", value);
    for (const char* p = buffer; *p != 0; ++p)
        text.Append(static_cast<wchar_t>(*p));
    return WriteRawTextElement(parent, name, text);
}

// The bytes of a double's exact text, for from_chars.
bool ToAscii(const wchar_t* begin, const wchar_t* end, std::string& out)
{
    out.clear();
    for (const wchar_t* p = begin; p < end; ++p) {
        if (*p <= 0 || *p > 0x7F)
            return false;
        out.push_back(static_cast<char>(*p));
    }
    return true;
}

// A whole text that is a plain decimal number (blanks around it allowed),
// an infinity or a NaN, read exactly. The program's own number reader reads digit runs of at most
// nine digits, too few for a double's exact text.
bool ParseExactDecimal(const wchar_t* text, double& value)
{
    const wchar_t* begin = text;
    while (IsBlank(*begin))
        ++begin;
    if (*begin == L'+')
        ++begin;
    const wchar_t* end = begin + std::wcslen(begin);
    while (end > begin && IsBlank(end[-1]))
        --end;
    // Digits, or the infinity and NaN that the number form writes for them.
    const wchar_t first = begin < end && *begin == L'-' ? begin[1] : *begin;
    const bool startsLikeNumber = begin < end
        && ((first >= L'0' && first <= L'9') || first == L'.' || first == L'I' || first == L'i' || first == L'N'
            || first == L'n');
    std::string ascii;
    if (!startsLikeNumber || !ToAscii(begin, end, ascii))
        return false;
    double parsed = 0.0;
    const auto [ptr, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), parsed);
    if (ec != std::errc() || ptr != ascii.data() + ascii.size())
        return false;
    value = parsed;
    return true;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// -1 for a character that is no digit.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The inverse of the escaping for a text that never went through the parser:
// "&amp;" and the character references the escaping makes.
KLPStr ResolveWrittenText(const KLPStr& escaped)
{
    const wchar_t* data = escaped.GetData();
    if (std::wcschr(data, L'&') == nullptr)
        return escaped;
    KLPStr out;
    for (const wchar_t* p = data; *p != 0; ++p) {
        if (*p == L'&' && std::wcsncmp(p + 1, kAmpTail, 4) == 0) {
            out.Append(L'&');
            p += 4;
            continue;
        }
        if (*p == L'&' && p[1] == L'#') {
            const wchar_t* q = p + 2;
            int value = 0;
            while (*q >= L'0' && *q <= L'9' && value < 0x110000)
                value = value * 10 + (*q++ - L'0');
            if (q > p + 2 && *q == L';' && value > 0 && value < 0x110000) {
                // As the parser reads them: a decimal reference in the shifted range is a code.
                if (value >= kFirstShifted && value <= kLastShifted)
                    value -= kControlShift;
                out.Append(static_cast<wchar_t>(value));
                p = q;
                continue;
            }
        }
        out.Append(*p);
    }
    return out;
}

} // namespace

XmlNodeObj* AddElement(XmlNodeObj* parent, const wchar_t* name)
{
    return new XmlNodeObj(parent, XmlNodeObj::kElementNode, name);
}

bool HasName(const XmlNodeObj& node, const wchar_t* name) { return node.GetName() == name; }

bool NameStartsWith(const XmlNodeObj& node, const wchar_t* prefix)
{
    return std::wcsncmp(node.GetName().GetData(), prefix, std::wcslen(prefix)) == 0;
}

int NameSuffix(const XmlNodeObj& node) { return GetIndexSuffix(node.GetName().GetData()); }

void UnescapeWorksheetText(KLPStr& text)
{
    const unsigned length = text.GetLength();
    for (unsigned i = 0; i < length; ++i) {
        const wchar_t c = text.GetData()[i];
        if (c >= kFirstShifted && c <= kLastShifted)
            text.SetAt(i, static_cast<wchar_t>(c - kControlShift));
    }
}

int GetIndexSuffix(const wchar_t* name)
{
    if (name == nullptr)
        return 0;
    const std::size_t length = std::wcslen(name);
    std::size_t start = length;
    while (start > 0 && name[start - 1] >= L'0' && name[start - 1] <= L'9')
        --start;
    long long value = 0;
    for (std::size_t i = start; i < length; ++i) {
        value = value * 10 + (name[i] - L'0');
        if (value > INT_MAX)
            return INT_MAX;
    }
    return static_cast<int>(value);
}

KLPStr IndexedName(const wchar_t* name, int index)
{
    KLPStr result(name);
    result.AppendInt(index);
    return result;
}

KLPStr FormatFileDouble(double value)
{
    static const ZahlFormatObj format; // file form: the default separators
    KLPStr text;
    format.FormatNumber(text, value, ZahlFormatObj::kFormatFixed6, 0);
    if (SameBits(ParseFileDouble(text.GetData()), value))
        return text;
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    text = L"";
    if (ec == std::errc())
        for (const char* p = buffer; p < end; ++p)
            text.Append(static_cast<wchar_t>(*p));
    return text;
}

double ParseFileDouble(const wchar_t* text)
{
    if (text == nullptr)
        return 0.0;
    double value = 0.0;
    if (ParseExactDecimal(text, value))
        return value;
    return ReadFileNumber(text, false);
}

std::int32_t ParseFileInt(const wchar_t* text)
{
    std::int64_t value = 0;
    ParseDecimal(text, value);
    if (value < INT32_MIN)
        return INT32_MIN;
    if (value > static_cast<std::int64_t>(UINT32_MAX))
        return INT32_MAX;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

std::uint32_t ParseFileUInt(const wchar_t* text)
{
    std::int64_t value = 0;
    ParseDecimal(text, value);
    if (value < INT32_MIN)
        return 0;
    if (value > static_cast<std::int64_t>(UINT32_MAX))
        return UINT32_MAX;
    return static_cast<std::uint32_t>(value);
}

XmlNodeObj* WriteTextElement(XmlNodeObj* parent, const wchar_t* name, const wchar_t* text)
{
    KLPStr escaped(text != nullptr ? text : L"");
    EscapeWorksheetText(escaped);
    return WriteRawTextElement(parent, name, escaped);
}

XmlNodeObj* WriteIntElement(XmlNodeObj* parent, const wchar_t* name, std::int32_t value)
{
    return WriteNumberElement(parent, name, value);
}

XmlNodeObj* WriteUIntElement(XmlNodeObj* parent, const wchar_t* name, std::uint32_t value)
{
    return WriteNumberElement(parent, name, value);
}

XmlNodeObj* WriteULongElement(XmlNodeObj* parent, const wchar_t* name, std::uint32_t value)
{
    return WriteNumberElement(parent, name, value);
}

XmlNodeObj* WriteShortElement(XmlNodeObj* parent, const wchar_t* name, std::uint16_t value)
{
    return WriteNumberElement(parent, name, value);
}

XmlNodeObj* WriteByteElement(XmlNodeObj* parent, const wchar_t* name, std::uint8_t value)
{
    return WriteNumberElement(parent, name, value);
}

XmlNodeObj* WriteFlagElement(XmlNodeObj* parent, const wchar_t* name, std::uint8_t value)
{
    return WriteNumberElement(parent, name, value);
}

XmlNodeObj* WriteDoubleElement(XmlNodeObj* parent, const wchar_t* name, double value)
{
    return WriteRawTextElement(parent, name, FormatFileDouble(value));
}

XmlNodeObj* WriteIndexedTextElement(XmlNodeObj* parent, const wchar_t* name, int index, const wchar_t* text)
{
    return WriteTextElement(parent, IndexedName(name, index).GetData(), text);
}

XmlNodeObj* WriteIndexedIntElement(XmlNodeObj* parent, const wchar_t* name, int index, std::int32_t value)
{
    return WriteIntElement(parent, IndexedName(name, index).GetData(), value);
}

XmlNodeObj* WriteFontElement(XmlNodeObj* parent, const wchar_t* name, const FontRec& font)
{
    XmlNodeObj* element = AddElement(parent, name);
    WriteTextElement(element, kFontFace, font.Face.GetText());
    WriteIntElement(element, kFontSize, font.Size);
    WriteIntElement(element, kFontStyle, font.Style);
    WriteUIntElement(element, kFontColor, static_cast<std::uint32_t>(font.Colour));
    return element;
}

XmlNodeObj* WriteCDataElement(XmlNodeObj* parent, const wchar_t* name, std::unique_ptr<ChunkList> chunks)
{
    XmlNodeObj* element = AddElement(parent, name);
    auto* cdata = new XmlNodeObj(element, XmlNodeObj::kCDataNode, KLPStr());
    cdata->SetStringList(std::move(chunks));
    return element;
}

XmlNodeObj* WriteBase64Element(XmlNodeObj* parent, const wchar_t* name, const void* data, std::size_t size)
{
    std::string text;
    Base64Encode(static_cast<const char*>(data), static_cast<unsigned>(size), text);
    auto chunks = std::make_unique<ChunkList>();
    chunks->Append();
    chunks->GetCurrent()->Append(text.data(), static_cast<unsigned>(text.size()));
    return WriteCDataElement(parent, name, std::move(chunks));
}

KLPStr ReadTextValue(const XmlNodeObj& node)
{
    const XmlNodeObj* child = node.GetChildren();
    if (child == nullptr)
        return KLPStr();
    // A text node that the parser made has its references resolved, the
    // shifted control codes included (the tree reads a decimal reference to
    // 128..159 as the code, a character 128..159 as itself); one that a writer
    // made (no name) still holds the escaped form, as when a macro step is
    // replayed from the tree it was recorded into.
    return child->GetName().GetLength() == 0 ? ResolveWrittenText(child->GetContent()) : child->GetContent();
}

void ReadTextValue(const XmlNodeObj& node, KLPStr& out)
{
    const XmlNodeObj* child = node.GetChildren();
    if (child == nullptr || child->GetName().GetLength() == 0) {
        out = ReadTextValue(node);
        return;
    }
    // Made with the room it needs: a worksheet's lines are read by the ten thousand, and the
    // slack of a growing string would be most of what they take.
    const KLPStr& content = child->GetContent();
    out = KLPStr(content.GetData(), content.GetLength(), KLPStr::ExactSize {});
}

void ReadTextValue(const XmlNodeObj& node, FixedWStr& out) { out.Set(ReadTextValue(node).GetData()); }

std::int32_t ReadIntValue(const XmlNodeObj& node) { return ParseFileInt(node.GetChildContent().GetData()); }

std::uint32_t ReadUIntValue(const XmlNodeObj& node) { return ParseFileUInt(node.GetChildContent().GetData()); }

double ReadDoubleValue(const XmlNodeObj& node) { return ParseFileDouble(node.GetChildContent().GetData()); }

bool ReadFlagValue(const XmlNodeObj& node) { return ReadIntValue(node) != 0; }

void ReadFontElement(const XmlNodeObj& node, FontRec& font)
{
    for (const XmlNodeObj* child = node.GetChildren(); child != nullptr; child = child->GetNext()) {
        const KLPStr& name = child->GetName();
        if (name == kFontFace)
            ReadTextValue(*child, font.Face);
        else if (name == kFontSize)
            font.Size = ReadIntValue(*child);
        else if (name == kFontStyle)
            font.Style = ReadIntValue(*child);
        else if (name == kFontColor)
            font.Colour = static_cast<std::int32_t>(ReadUIntValue(*child));
    }
}

std::unique_ptr<ChunkList> TakeChunks(XmlNodeObj& node)
{
    if (node.GetChildren() == nullptr)
        return node.TakeStringList();
    // The element's text and CDATA sections, in the order they stand: a file from another writer,
    // or edited by hand, holds the same data as text. Each is taken, so that a second pass finds
    // none.
    std::unique_ptr<ChunkList> all;
    for (XmlNodeObj* child = node.GetChildren(); child != nullptr; child = child->GetNext()) {
        if (child->GetType() == XmlNodeObj::kCDataNode) {
            std::unique_ptr<ChunkList> section = child->TakeStringList();
            if (section == nullptr)
                continue;
            if (all == nullptr) {
                all = std::move(section);
                continue;
            }
            for (bool more = section->MoveFirst(); more; more = section->MoveNext()) {
                all->Append();
                all->GetCurrent()->Append(section->GetCurrent()->GetData(), section->GetCurrent()->GetLength());
            }
        } else if (child->GetType() == XmlNodeObj::kTextNode && child->GetContent().GetLength() != 0) {
            if (all == nullptr)
                all = std::make_unique<ChunkList>();
            std::string text;
            EncodeUtf8(text, std::wstring_view(child->GetContent().GetData(), child->GetContent().GetLength()));
            all->Append();
            all->GetCurrent()->Append(text.data(), static_cast<unsigned>(text.size()));
            child->SetContent(KLPStr());
        }
    }
    return all;
}

namespace {

bool IsXmlBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The piece without the blanks and line breaks that a writer may have put between its groups;
// the piece itself when it has none.
std::string_view WithoutBlanks(const CharString& piece, std::string& scratch)
{
    const std::string_view text(piece.GetData(), piece.GetLength());
    if (std::none_of(text.begin(), text.end(), [](char c) { return IsXmlBlank(static_cast<unsigned char>(c)); }))
        return text;
    scratch.clear();
    for (const char c : text)
        if (!IsXmlBlank(static_cast<unsigned char>(c)))
            scratch.push_back(c);
    return scratch;
}

} // namespace

std::size_t Base64ChunksRoom(ChunkList& chunks)
{
    std::size_t total = 0;
    if (chunks.MoveFirst()) {
        do
            total += chunks.GetCurrent()->GetLength();
        while (chunks.MoveNext());
    }
    return total / 4 * 3 + 3;
}

std::string DecodeBase64Chunks(ChunkList& chunks, bool* whole)
{
    std::string out(Base64ChunksRoom(chunks), '\0');
    out.resize(DecodeBase64ChunksTo(chunks, out.data(), whole));
    return out;
}

namespace {

// Whether the pieces of a text, one after the other, are Base64 (see DecodeBase64Chunks): the
// alphabet, then no more than two "=" and nothing after them.
class Base64Check {
public:
    void Take(std::string_view piece)
    {
        std::size_t i = 0;
        if (padding_ == 0) {
            i = Base64AlphabetRun(reinterpret_cast<const unsigned char*>(piece.data()), piece.size());
            characters_ += i;
        }
        for (; i < piece.size(); ++i) {
            if (piece[i] != '=' || padding_ == 2) {
                damaged_ = true;
                return;
            }
            ++padding_;
        }
    }
    // The "=" fill the last group exactly; without them its characters carry at least one byte.
    bool Whole() const
    {
        const std::size_t last = characters_ % 4;
        return !damaged_ && (padding_ == 0 ? last != 1 : last + padding_ == 4);
    }

private:
    std::size_t characters_ = 0;
    unsigned padding_ = 0;
    bool damaged_ = false;
};

} // namespace

std::size_t DecodeBase64ChunksTo(ChunkList& chunks, char* out, bool* whole)
{
    char* p = out;
    // A group of four split between pieces is completed from the next one.
    unsigned char carry[4];
    unsigned carried = 0;
    std::string scratch;
    Base64Check check;
    while (chunks.MoveFirst()) {
        const std::string_view piece = WithoutBlanks(*chunks.GetCurrent(), scratch);
        if (whole != nullptr)
            check.Take(piece);
        const auto* rest = reinterpret_cast<const unsigned char*>(piece.data());
        std::size_t left = piece.size();
        if (carried != 0) {
            while (carried < 4 && left != 0) {
                carry[carried++] = *rest++;
                --left;
            }
            if (carried == 4) {
                p += Base64DecodeTo(carry, 4, p);
                carried = 0;
            }
        }
        const std::size_t whole = left / 4 * 4;
        p += Base64DecodeTo(rest, static_cast<unsigned>(whole), p);
        for (std::size_t i = whole; i < left; ++i)
            carry[carried++] = rest[i];
        chunks.DeleteCurrent();
    }
    if (carried != 0)
        p += Base64DecodeTo(carry, carried, p);
    if (whole != nullptr)
        *whole = check.Whole();
    return static_cast<std::size_t>(p - out);
}

std::string DecodeHexChunks(ChunkList& chunks, bool* whole)
{
    std::string text;
    std::string scratch;
    while (chunks.MoveFirst()) {
        text.append(WithoutBlanks(*chunks.GetCurrent(), scratch));
        chunks.DeleteCurrent();
    }
    bool digits = true;
    std::string out(text.size() / 2, '\0');
    for (std::size_t i = 0; i < out.size(); ++i) {
        const int high = HexDigit(text[2 * i]);
        const int low = HexDigit(text[2 * i + 1]);
        digits = digits && high >= 0 && low >= 0;
        out[i] = static_cast<char>(std::max(high, 0) * 16 + std::max(low, 0));
    }
    digits = digits && text.size() % 2 == 0;
    if (whole != nullptr)
        *whole = digits;
    return out;
}

} // namespace rv
