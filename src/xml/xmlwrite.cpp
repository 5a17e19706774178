// Saving the XML tree: the escaping of text and attribute values, the encoder
// of the declared encoding (the whole file is written in it), and the writer
// with its layout of one element per line.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/string.h>

#include "core/cp1252.h"
#include "core/textfunc.h"
#include "core/utf8.h"
#include "xml/xmltree.h"

namespace {

// Message texts, translated when shown.
const char* const kUnknownEncoding = wxTRANSLATE("XML saving error: unknown encoding '%s'");
const char* const kNameNotEncodable = wxTRANSLATE("XML saving error: the name '%s' cannot be written in '%s'");
const char* const kCDataNotEncodable
    = wxTRANSLATE("XML saving error: a CDATA section holds characters that '%s' cannot hold");

// The writer hands its buffer to the stream in blocks of this size.
constexpr std::size_t kWriteBlock = 65535;

// Numeric character references of characters that XML allows; anything else
// would make the file unreadable.
bool IsValidCharRef(const wchar_t* text, std::size_t length, std::size_t amp)
{
    std::size_t i = amp + 1;
    if (i >= length || text[i] != L'#')
        return false;
    ++i;
    const std::size_t firstDigit = i;
    std::uint32_t value = 0;
    while (i < length && text[i] >= L'0' && text[i] <= L'9') {
        if (value <= 0x10FFFF)
            value = value * 10 + static_cast<std::uint32_t>(text[i] - L'0');
        ++i;
    }
    if (i == firstDigit || i >= length || text[i] != L';')
        return false;
    return value == 0x9 || value == 0xA || value == 0xD || (value >= 0x20 && value <= 0xD7FF)
        || (value >= 0xE000 && value <= 0xFFFD) || (value >= 0x10000 && value <= 0x10FFFF);
}

bool IsXmlBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r'; }

// Whether the reader would drop the blanks a text begins with as the layout between elements: a
// text of blanks alone, or one whose blanks before its first other character hold a line break.
bool LeadingBlanksVanish(const wchar_t* text, std::size_t length)
{
    if (length == 0 || !IsXmlBlank(text[0]))
        return false;
    for (std::size_t i = 0; i < length && IsXmlBlank(text[i]); ++i) {
        if (text[i] == L'\n' || text[i] == L'\r')
            return true;
    }
    return std::all_of(text, text + length, IsXmlBlank);
}

// Text content: texts that the worksheet writer has escaped already ("&amp;",
// character references) pass unchanged, every other '&' is escaped, and
// characters that no XML file can hold get the form that reads back as them,
// where there is one.
std::wstring EscapeText(const KLPStr& content)
{
    const wchar_t* text = content.GetData();
    const std::size_t length = content.GetLength();
    std::wstring out;
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        const wchar_t c = text[i];
        if (i == 0 && LeadingBlanksVanish(text, length)) {
            // The shifted reference of the first blank opens the text, and the blanks after it
            // belong to it (xmltree.h).
            out += L"&#" + std::to_wstring(static_cast<int>(c) + 127) + L";";
        } else if (c == L'<') {
            out += L"&lt;";
        } else if (c == L'>') {
            out += L"&gt;";
        } else if (c == L'\r') {
            out += L"&#13;"; // a raw CR would come back as a line feed
        } else if (c < 0x20 && c != L'\t' && c != L'\n') {
            // No XML file can hold these; the shifted reference reads back as
            // the character (xmltree.h).
            out += L"&#" + std::to_wstring(static_cast<int>(c) + 127) + L";";
        } else if (c == 0xFFFE || c == 0xFFFF) {
            out.push_back(0xFFFD); // no form at all
        } else if (c == L'&') {
            const bool escaped
                = (length - i > 4 && std::wcsncmp(text + i + 1, L"amp;", 4) == 0) || IsValidCharRef(text, length, i);
            out += escaped ? L"&" : L"&amp;";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Attribute values hold text typed by the user (macro steps), never escaped
// before: everything that the parser would change is escaped, the blanks that
// attribute normalisation would turn into spaces included.
std::wstring EscapeAttribute(const KLPStr& value)
{
    const wchar_t* text = value.GetData();
    const std::size_t length = value.GetLength();
    std::wstring out;
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        switch (text[i]) {
        case L'&':
            out += L"&amp;";
            break;
        case L'<':
            out += L"&lt;";
            break;
        case L'>':
            out += L"&gt;";
            break;
        case L'"':
            out += L"&quot;";
            break;
        case L'\t':
            out += L"&#9;";
            break;
        case L'\n':
            out += L"&#10;";
            break;
        case L'\r':
            out += L"&#13;";
            break;
        default:
            out.push_back(text[i]);
        }
    }
    return out;
}

// How the characters of a saved document become bytes: the one encoding the
// declaration names, for the markup as for the content.
class XmlEncoder {
public:
    virtual ~XmlEncoder() = default;
    // Appends the bytes of the scalar value c; false when the encoding has
    // none for it.
    virtual bool Append(std::string& out, std::uint32_t c) = 0;
    // The bytes that open the file.
    virtual std::string_view Start() const { return {}; }
    // Every character has bytes.
    virtual bool HoldsAll() const { return false; }
    // ASCII characters are their own bytes, so markup is copied as it is.
    bool AsciiTransparent() const { return asciiTransparent_; }

protected:
    bool asciiTransparent_ = true;
};

class Utf8Encoder : public XmlEncoder {
public:
    bool Append(std::string& out, std::uint32_t c) override
    {
        rv::EncodeUtf8(out, static_cast<wchar_t>(c));
        return true;
    }
    bool HoldsAll() const override { return true; }
};

class Utf16Encoder : public XmlEncoder {
public:
    Utf16Encoder(bool bigEndian, bool byteOrderMark) : bigEndian_(bigEndian), byteOrderMark_(byteOrderMark)
    {
        asciiTransparent_ = false;
    }
    bool Append(std::string& out, std::uint32_t c) override
    {
        if (c >= 0x10000) {
            PutUnit(out, 0xD800 + ((c - 0x10000) >> 10));
            PutUnit(out, 0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            PutUnit(out, c);
        }
        return true;
    }
    std::string_view Start() const override
    {
        if (!byteOrderMark_)
            return {};
        return bigEndian_ ? std::string_view("\xFE\xFF", 2) : std::string_view("\xFF\xFE", 2);
    }
    bool HoldsAll() const override { return true; }

private:
    void PutUnit(std::string& out, std::uint32_t unit) const
    {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        out.push_back(bigEndian_ ? high : low);
        out.push_back(bigEndian_ ? low : high);
    }

    bool bigEndian_;
    bool byteOrderMark_;
};

// One byte per character up to a limit: US-ASCII and ISO-8859-1.
class ByteEncoder : public XmlEncoder {
public:
    explicit ByteEncoder(std::uint32_t limit) : limit_(limit) { }
    bool Append(std::string& out, std::uint32_t c) override
    {
        if (c > limit_)
            return false;
        out.push_back(static_cast<char>(c));
        return true;
    }

private:
    std::uint32_t limit_;
};

class Cp1252Encoder : public XmlEncoder {
public:
    bool Append(std::string& out, std::uint32_t c) override
    {
        if (c > 0xFFFF)
            return false;
        const char byte = cp1252::FromWide(static_cast<wchar_t>(c));
        if (byte == cp1252::kReplacement && c != static_cast<unsigned char>(cp1252::kReplacement))
            return false;
        // The five bytes the code page leaves undefined stand for their C1 controls in memory only:
        // a reader of the declared encoding refuses them, so those controls go as references.
        const auto value = static_cast<unsigned char>(byte);
        if (value >= 0x80 && value < 0xA0 && static_cast<std::uint32_t>(cp1252::ToWide(value)) == value)
            return false;
        out.push_back(byte);
        return true;
    }
};

// Any other encoding through the framework's converter of that name, one
// character at a time (remembered, as the same few characters recur).
class ConverterEncoder : public XmlEncoder {
public:
    explicit ConverterEncoder(const KLPStr& name) : converter_(wxString(name.GetData())) { }
    bool Ok()
    {
        if (!converter_.IsOk())
            return false;
        std::string bytes;
        for (std::uint32_t c = 0x09; c < 0x7F; ++c) {
            bytes.clear();
            if ((c >= 0x20 || c == 0x09 || c == 0x0A || c == 0x0D)
                && (!Append(bytes, c) || bytes.size() != 1 || bytes[0] != static_cast<char>(c)))
                asciiTransparent_ = false;
        }
        bytes.clear();
        return Append(bytes, '<');
    }
    bool Append(std::string& out, std::uint32_t c) override
    {
        auto known = bytes_.find(c);
        if (known == bytes_.end()) {
            const wchar_t in[2] = { static_cast<wchar_t>(c), 0 };
            char buffer[16];
            const std::size_t n = converter_.FromWChar(buffer, sizeof buffer, in, 1);
            std::string bytes;
            // The reader takes such an encoding one byte at a time through the same converter: a
            // character is written as bytes only when its one byte reads back as that character.
            wchar_t back[4] = {};
            if (n == 1 && converter_.ToWChar(back, 4, buffer, 1) == 1 && static_cast<std::uint32_t>(back[0]) == c)
                bytes.assign(1, buffer[0]);
            known = bytes_.emplace(c, bytes).first;
        }
        if (known->second.empty())
            return false;
        out += known->second;
        return true;
    }

private:
    wxCSConv converter_;
    std::unordered_map<std::uint32_t, std::string> bytes_;
};

// The encoder of a declared encoding name; null when none is known.
std::unique_ptr<XmlEncoder> MakeEncoder(const KLPStr& name)
{
    const auto is = [&](std::initializer_list<const wchar_t*> names) {
        for (const wchar_t* n : names)
            if (rv::CompareNoCase(name.GetData(), n) == 0)
                return true;
        return false;
    };
    if (name.GetLength() == 0 || is({ L"utf-8", L"utf8" }))
        return std::make_unique<Utf8Encoder>();
    if (is({ L"utf-16", L"utf16", L"ucs-2" }))
        return std::make_unique<Utf16Encoder>(false, true);
    if (is({ L"utf-16le" }))
        return std::make_unique<Utf16Encoder>(false, false);
    if (is({ L"utf-16be" }))
        return std::make_unique<Utf16Encoder>(true, false);
    if (is({ L"us-ascii", L"ascii" }))
        return std::make_unique<ByteEncoder>(0x7F);
    if (is({ L"iso-8859-1", L"iso8859-1", L"iso_8859-1", L"latin1", L"latin-1" }))
        return std::make_unique<ByteEncoder>(0xFF);
    if (is({ L"windows-1252", L"cp1252" }))
        return std::make_unique<Cp1252Encoder>();
    auto converter = std::make_unique<ConverterEncoder>(name);
    if (!converter->Ok())
        return nullptr;
    return converter;
}

// Where a character stands decides what happens when the encoding lacks it:
// in text and attribute values it becomes a character reference; a name or a
// CDATA section has no such escape, and the save fails.
enum class Place { Content, Name, CData };

class XmlWriter {
public:
    XmlWriter(std::ostream& out, XmlEncoder& encoder, const KLPStr& encodingName)
        : out_(out),
          encoder_(encoder),
          encodingName_(encodingName)
    {
    }

    // Whether every name and CDATA section of the tree can be written, before
    // anything is: CDATA is freed as it is written, and a save that failed
    // half way must not have lost it. Logs the first that cannot.
    bool CanWrite(const XmlNodeObj& node)
    {
        if (encoder_.HoldsAll())
            return true;
        std::string scratch;
        const auto holds = [&](const KLPStr& text) {
            for (unsigned i = 0; i < text.GetLength(); ++i) {
                scratch.clear();
                if (!encoder_.Append(scratch, rv::ScalarValueOf(text[i])))
                    return false;
            }
            return true;
        };
        if (node.GetType() == XmlNodeObj::kElementNode) {
            if (!holds(node.GetName()))
                return FailName(node.GetName());
            for (const XmlPropObj* a = node.GetAttributes(); a != nullptr; a = a->GetNext())
                if (!holds(a->GetName()))
                    return FailName(a->GetName());
        } else if (node.GetType() == XmlNodeObj::kCDataNode) {
            std::unique_ptr<ChunkList> chunks = const_cast<XmlNodeObj&>(node).TakeStringList();
            bool ok = true;
            if (chunks != nullptr && chunks->MoveFirst()) {
                std::wstring wide;
                do {
                    const CharString* piece = chunks->GetCurrent();
                    wide.clear();
                    rv::DecodeUtf8(wide, piece->GetData(), piece->GetLength());
                    for (wchar_t c : wide) {
                        scratch.clear();
                        ok = ok && encoder_.Append(scratch, rv::ScalarValueOf(c));
                    }
                } while (ok && chunks->MoveNext());
            }
            const_cast<XmlNodeObj&>(node).SetStringList(std::move(chunks));
            if (!ok) {
                wxLogError(wxGetTranslation(kCDataNotEncodable), wxString(encodingName_.GetData()));
                return false;
            }
        }
        for (const XmlNodeObj* child = node.GetChildren(); child != nullptr; child = child->GetNext())
            if (!CanWrite(*child))
                return false;
        return true;
    }

    void Start() { buffer_.append(encoder_.Start()); }

    // Markup: ASCII only.
    void Put(std::string_view ascii)
    {
        if (encoder_.AsciiTransparent()) {
            buffer_.append(ascii);
        } else {
            for (char c : ascii)
                encoder_.Append(buffer_, static_cast<unsigned char>(c));
        }
        FlushWhenFull();
    }

    void PutChars(const wchar_t* text, std::size_t n, Place place)
    {
        const bool ascii = encoder_.AsciiTransparent();
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t c = rv::ScalarValueOf(text[i]);
            if (c < 0x80 && ascii) {
                buffer_.push_back(static_cast<char>(c));
            } else if (!encoder_.Append(buffer_, c)) {
                if (place != Place::Content) {
                    failed_ = true; // CanWrite has logged it
                    return;
                }
                // 128..159 in hexadecimal: a decimal reference to them reads
                // back as a control code (xmltree.h).
                char reference[24];
                std::snprintf(reference, sizeof reference, c >= 0x80 && c <= 0x9F ? "&#x%lX;" : "&#%lu;",
                    static_cast<unsigned long>(c));
                Put(reference);
            }
        }
        FlushWhenFull();
    }
    void PutChars(const KLPStr& text, Place place) { PutChars(text.GetData(), text.GetLength(), place); }
    void PutChars(const std::wstring& text, Place place) { PutChars(text.data(), text.size(), place); }

    void PutCData(const CharString& piece)
    {
        if (encoder_.HoldsAll() && encoder_.AsciiTransparent()) { // UTF-8: the pieces as they are
            // A piece of a block or more (graph data) goes to the stream
            // without passing through the buffer.
            if (piece.GetLength() >= kWriteBlock) {
                Flush();
                out_.write(piece.GetData(), static_cast<std::streamsize>(piece.GetLength()));
                return;
            }
            buffer_.append(piece.GetData(), piece.GetLength());
            FlushWhenFull();
            return;
        }
        std::wstring wide;
        rv::DecodeUtf8(wide, piece.GetData(), piece.GetLength());
        PutChars(wide, Place::CData);
    }

    void Indent(int level)
    {
        for (int i = 0; i < level; ++i)
            Put("  ");
    }

    void Flush()
    {
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
    }

    bool Failed() const { return failed_; }

    void WriteNode(XmlNodeObj& node, int level);

private:
    bool FailName(const KLPStr& name)
    {
        wxLogError(wxGetTranslation(kNameNotEncodable), wxString(name.GetData()), wxString(encodingName_.GetData()));
        return false;
    }

    void FlushWhenFull()
    {
        if (buffer_.size() >= kWriteBlock)
            Flush();
    }

    std::ostream& out_;
    XmlEncoder& encoder_;
    const KLPStr& encodingName_;
    std::string buffer_;
    bool failed_ = false;
};

void XmlWriter::WriteNode(XmlNodeObj& node, int level)
{
    switch (node.GetType()) {
    case XmlNodeObj::kTextNode:
        PutChars(EscapeText(node.GetContent()), Place::Content);
        break;
    case XmlNodeObj::kCDataNode: {
        Put("<![CDATA[");
        // Written once: the pieces are freed as they go out. Every piece is
        // written, so that a section loaded in several pieces survives.
        std::unique_ptr<ChunkList> chunks = node.TakeStringList();
        if (chunks != nullptr && chunks->MoveFirst()) {
            do {
                PutCData(*chunks->GetCurrent());
            } while (chunks->MoveNext());
        }
        Put("]]>");
        break;
    }
    case XmlNodeObj::kElementNode: {
        Put("<");
        PutChars(node.GetName(), Place::Name);
        for (const XmlPropObj* attribute = node.GetAttributes(); attribute != nullptr;
             attribute = attribute->GetNext()) {
            Put(" ");
            PutChars(attribute->GetName(), Place::Name);
            Put("=\"");
            PutChars(EscapeAttribute(attribute->GetValue()), Place::Content);
            Put("\"");
        }
        if (node.GetChildren() == nullptr) {
            Put("/>");
            break;
        }
        Put(">");
        // Line breaks and indentation between the children would join the
        // text of mixed content: an element with text is written as it is.
        bool mixed = false;
        for (const XmlNodeObj* child = node.GetChildren(); child != nullptr; child = child->GetNext())
            mixed = mixed || child->GetType() == XmlNodeObj::kTextNode;
        for (XmlNodeObj* child = node.GetChildren(); child != nullptr; child = child->GetNext()) {
            if (!mixed) {
                Put("\n");
                Indent(level + 1);
            }
            WriteNode(*child, level + 1);
        }
        if (!mixed) {
            Put("\n");
            Indent(level);
        }
        Put("</");
        PutChars(node.GetName(), Place::Name);
        Put(">");
        break;
    }
    default:
        break; // comments are not written
    }
}

} // namespace

bool XmlDocObj::Save(std::ostream& out)
{
    if (root_ == nullptr)
        return false;
    std::unique_ptr<XmlEncoder> encoder = MakeEncoder(encoding_);
    if (encoder == nullptr) {
        wxLogError(wxGetTranslation(kUnknownEncoding), wxString(encoding_.GetData()));
        return false;
    }
    XmlWriter writer(out, *encoder, encoding_);
    if (!writer.CanWrite(*root_))
        return false;
    writer.Start();
    writer.Put("<?xml version=\"");
    // A document read without a declaration has no version of its own.
    writer.PutChars(version_.GetLength() > 0 ? version_ : KLPStr(L"1.0"), Place::Name);
    writer.Put("\" encoding=\"");
    writer.PutChars(encoding_, Place::Name);
    writer.Put("\"?>\n");
    writer.WriteNode(*root_, 0);
    writer.Put("\n");
    writer.Flush();
    out.flush();
    return !writer.Failed() && !out.fail();
}

namespace rv {

void MeasureLoadedText(const KLPStr& content, std::size_t& chars, std::size_t& bytes)
{
    const wchar_t* text = content.GetData();
    const std::size_t length = content.GetLength();
    chars = 0;
    bytes = 0;
    for (std::size_t i = 0; i < length; ++i) {
        auto c = static_cast<std::uint32_t>(text[i]);
        if (c == L'&' && length - i > 4 && std::wcsncmp(text + i + 1, L"amp;", 4) == 0) {
            i += 4;
        } else if (c == L'&' && IsValidCharRef(text, length, i)) {
            c = 0;
            for (i += 2; text[i] != L';'; ++i)
                c = c * 10 + static_cast<std::uint32_t>(text[i] - L'0');
        } else if (c < 0x20 && c != L'\t' && c != L'\n' && c != L'\r') {
            c += 127; // as EscapeText writes it
        } else if (c == 0xFFFE || c == 0xFFFF) {
            c = 0xFFFD;
        }
        ++chars;
        bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    }
}

namespace {

constexpr wchar_t kAmpTail[] = L"amp;";
constexpr int kControlShift = 127; // a control character c travels as c + 127

// Characters that XML cannot carry as they are.
constexpr wchar_t kNonCharFFFE = 0xFFFE;
constexpr wchar_t kNonCharFFFF = 0xFFFF;
constexpr wchar_t kReplacementChar = 0xFFFD;

bool NeedsEscape(wchar_t c) { return c == L'&' || c < 32 || c == kNonCharFFFE || c == kNonCharFFFF; }

bool IsBlankOnly(const wchar_t* text, unsigned length)
{
    for (unsigned i = 0; i < length; ++i)
        if (text[i] != L' ')
            return false;
    return length > 0;
}

} // namespace

void EscapeWorksheetText(KLPStr& text)
{
    const wchar_t* data = text.GetData();
    const unsigned length = text.GetLength();
    unsigned i = 0;
    while (i < length && !NeedsEscape(data[i]))
        ++i;
    if (i == length && !IsBlankOnly(data, length))
        return; // nothing to escape: the common case costs no copy
    KLPStr out;
    // A text of blanks alone would vanish between the elements: its first
    // blank travels as the shifted blank, which reads back as one.
    if (IsBlankOnly(data, length)) {
        out.Append(L"&#");
        out.AppendInt(L' ' + kControlShift);
        out.Append(L';');
        out.Append(data + 1, length - 1);
        text = out;
        return;
    }
    out.Append(data, i);
    for (; i < length; ++i) {
        const wchar_t c = data[i];
        if (c == L'&') {
            out.Append(L'&');
            out.Append(kAmpTail);
        } else if (c < 32) {
            out.Append(L"&#");
            out.AppendInt(c + kControlShift);
            out.Append(L';');
        } else if (c == kNonCharFFFE || c == kNonCharFFFF) {
            out.Append(kReplacementChar); // XML has no form for them at all
        } else {
            out.Append(c);
        }
    }
    text = out;
}

} // namespace rv
