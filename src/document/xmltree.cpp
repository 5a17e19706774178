#include "document/xmltree.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <istream>
#include <new>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "core/cp1252.h"
#include "core/textfunc.h"

// expat declares its billion-laughs settings only for a library built with DTD
// support; Debian's is (its CMake package registers the "dtd" component).
#ifndef XML_DTD
#define XML_DTD
#endif
#include <expat.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/string.h>

namespace {

// Message texts, translated when shown.
const char* const kParseErrorFormat = wxTRANSLATE("XML parsing error: '%s' at line %d");
const char* const kNestingTooDeep = wxTRANSLATE("elements nested too deeply");
const char* const kTextTooLong = wxTRANSLATE("text too long");
const char* const kCDataTooLong = wxTRANSLATE("CDATA section too long");
const char* const kUnknownEncoding = wxTRANSLATE("XML saving error: unknown encoding '%s'");
const char* const kNameNotEncodable = wxTRANSLATE("XML saving error: the name '%s' cannot be written in '%s'");
const char* const kCDataNotEncodable
    = wxTRANSLATE("XML saving error: a CDATA section holds characters that '%s' cannot hold");

constexpr std::size_t kReadBlock = 65535;

// What one CDATA piece costs besides its bytes (list node, string object and
// its slack). Counting it bounds a section that the parser delivers in
// countless tiny pieces (it splits at every line break) as well.
constexpr std::size_t kPieceOverhead = 256;

// expat's own defaults, set explicitly so that the protection does not depend
// on how the library was configured.
constexpr float kMaxAmplification = 100.0f;
constexpr unsigned long long kAmplificationThreshold = 8ull << 20;

constexpr wchar_t kReplacementChar = 0xFFFD;

void AppendUtf8(std::wstring& out, const char* text, std::size_t n)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* end = p + n;
    while (p < end) {
        std::uint32_t c = *p++;
        if (c < 0x80) {
            out.push_back(static_cast<wchar_t>(c));
            continue;
        }
        int extra;
        std::uint32_t least;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            c &= 0x1F;
            least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            c &= 0x0F;
            least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            c &= 0x07;
            least = 0x10000;
        } else {
            out.push_back(kReplacementChar);
            continue;
        }
        if (end - p < extra) {
            out.push_back(kReplacementChar);
            break;
        }
        bool valid = true;
        for (int i = 0; i < extra && valid; ++i) {
            valid = (p[i] & 0xC0) == 0x80;
            c = (c << 6) | (p[i] & 0x3F);
        }
        if (!valid) {
            out.push_back(kReplacementChar); // resynchronise at the next byte
            continue;
        }
        p += extra;
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = kReplacementChar;
        out.push_back(static_cast<wchar_t>(c));
    }
}

KLPStr ToWide(const std::wstring& text)
{
    KLPStr result;
    result.Append(text.data(), static_cast<unsigned>(text.size()));
    return result;
}

KLPStr FromUtf8(const char* text, std::size_t n)
{
    std::wstring wide;
    wide.reserve(n);
    AppendUtf8(wide, text, n);
    return ToWide(wide);
}

KLPStr FromUtf8(const char* text) { return FromUtf8(text, std::strlen(text)); }

void AppendAsUtf8(std::string& out, wchar_t ch)
{
    auto c = static_cast<std::uint32_t>(ch);
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = kReplacementChar;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool IsBlankOnly(const char* text, int n)
{
    for (int i = 0; i < n; ++i) {
        const char c = text[i];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return false;
    }
    return true;
}

bool HasLineBreak(const char* text, int n)
{
    return std::memchr(text, '\n', static_cast<std::size_t>(n)) != nullptr
        || std::memchr(text, '\r', static_cast<std::size_t>(n)) != nullptr;
}

int SaturatedLine(XML_Size line) { return line > static_cast<XML_Size>(INT_MAX) ? INT_MAX : static_cast<int>(line); }

// ---------------------------------------------------------------------------
// Loading

struct LoadState {
    LoadState(XML_Parser p, const XmlLoadLimits& l, XmlDocumentData* data)
        : parser(p),
          limits(l),
          documentData(data) { }

    XML_Parser parser;
    const XmlLoadLimits& limits;
    XmlDocumentData* documentData;

    std::unique_ptr<XmlNodeObj> root;
    XmlNodeObj* current = nullptr;
    int depth = 0;

    // The open text node gathers its pieces here and receives them when it
    // ends: appending piece by piece to the node would copy the text again
    // for every entity reference and line in it.
    XmlNodeObj* lastText = nullptr;
    std::wstring text;
    std::size_t textBytes = 0;
    // Blank pieces that came before any text node was open. They belong to
    // the text when one follows (blanks before an entity reference arrive as
    // a piece of their own), and are dropped when markup or a line break
    // follows.
    std::string blanks;
    std::size_t blankBytes = 0;

    std::unique_ptr<ChunkList> cdata;
    std::size_t cdataCost = 0;

    KLPStr encoding = L"utf-8";
    KLPStr version;

    bool stopped = false;
    const char* failure = nullptr; // our own reason, untranslated
    XML_Size failureLine = 0;
    std::exception_ptr exception;

    void Stop()
    {
        stopped = true;
        XML_StopParser(parser, XML_FALSE);
    }

    void Fail(const char* reason)
    {
        failure = reason;
        failureLine = XML_GetCurrentLineNumber(parser);
        Stop();
    }

    void ForgetText()
    {
        if (lastText != nullptr) {
            lastText->SetContent(ToWide(text));
            lastText = nullptr;
        }
        text.clear();
        if (text.capacity() > (std::size_t(1) << 20))
            text.shrink_to_fit();
        textBytes = 0;
        blanks.clear();
        blankBytes = 0;
    }
};

// expat is C: nothing may unwind through it. An exception (from the document
// data, or the memory running out) stops the parse and is thrown again once
// the parser is gone.
template <typename Body> void Guarded(void* userData, Body&& body)
{
    auto& state = *static_cast<LoadState*>(userData);
    if (state.stopped)
        return;
    try {
        body(state);
    } catch (...) {
        state.exception = std::current_exception();
        state.Stop();
    }
}

void XMLCALL OnStartElement(void* userData, const XML_Char* name, const XML_Char** attributes)
{
    Guarded(userData, [&](LoadState& state) {
        state.ForgetText();
        if (state.depth >= state.limits.maxDepth) {
            state.Fail(kNestingTooDeep);
            return;
        }
        // The chain is built here with its own tail: appending one by one
        // would walk it for every attribute.
        std::unique_ptr<XmlNodeObj> node = std::make_unique<XmlNodeObj>(XmlNodeObj::kElementNode, FromUtf8(name));
        XmlPropObj* tail = nullptr;
        for (int i = 0; attributes[i] != nullptr && attributes[i + 1] != nullptr; i += 2) {
            auto* attribute = new XmlPropObj(FromUtf8(attributes[i]), FromUtf8(attributes[i + 1]));
            if (tail == nullptr)
                node->AddAttribute(attribute);
            else
                tail->SetNext(attribute);
            tail = attribute;
        }
        if (state.root == nullptr) {
            state.root = std::move(node);
            state.current = state.root.get();
        } else if (state.current != nullptr) {
            state.current->AddChild(node.get());
            state.current = node.release();
        } else {
            return; // a second root element; expat reports it
        }
        ++state.depth;
    });
}

void XMLCALL OnEndElement(void* userData, const XML_Char*)
{
    Guarded(userData, [&](LoadState& state) {
        state.ForgetText();
        if (state.current != nullptr) {
            state.current = state.current->GetParent();
            --state.depth;
        }
    });
}

void XMLCALL OnCharacterData(void* userData, const XML_Char* s, int len)
{
    Guarded(userData, [&](LoadState& state) {
        const auto n = static_cast<std::size_t>(len);
        if (state.cdata != nullptr) {
            const std::size_t cost = n + kPieceOverhead;
            if (cost > state.limits.maxCDataBytes - std::min(state.cdataCost, state.limits.maxCDataBytes)) {
                state.Fail(kCDataTooLong);
                return;
            }
            state.cdata->Append();
            state.cdata->GetCurrent()->Append(s, static_cast<unsigned>(n));
            state.cdataCost += cost;
            return;
        }
        const std::size_t maxText = state.limits.maxTextBytes;
        if (state.lastText != nullptr) {
            if (n > maxText - state.textBytes) {
                state.Fail(kTextTooLong);
                return;
            }
            AppendUtf8(state.text, s, n);
            state.textBytes += n;
            return;
        }
        if (IsBlankOnly(s, len)) {
            // A line break arrives as a piece of its own and is dropped, with
            // the blanks before it: only blanks directly in front of the text
            // belong to it.
            if (HasLineBreak(s, len)) {
                state.blanks.clear();
                state.blankBytes = 0;
                return;
            }
            // Counted always, kept only while they could still fit a text.
            state.blankBytes += n;
            if (state.blankBytes <= maxText)
                state.blanks.append(s, n);
            return;
        }
        if (state.blankBytes > maxText || n > maxText - state.blankBytes) {
            state.Fail(kTextTooLong);
            return;
        }
        if (state.current == nullptr)
            return; // text outside the root element is not reported here
        state.lastText = new XmlNodeObj(state.current, XmlNodeObj::kTextNode, L"text");
        state.text.clear();
        AppendUtf8(state.text, state.blanks.data(), state.blanks.size());
        AppendUtf8(state.text, s, n);
        state.textBytes = state.blankBytes + n;
        state.blanks.clear();
        state.blankBytes = 0;
    });
}

void XMLCALL OnStartCData(void* userData)
{
    Guarded(userData, [&](LoadState& state) {
        state.ForgetText();
        state.cdata = std::make_unique<ChunkList>();
        state.cdataCost = 0;
    });
}

void XMLCALL OnEndCData(void* userData)
{
    Guarded(userData, [&](LoadState& state) {
        auto node = std::make_unique<XmlNodeObj>(XmlNodeObj::kCDataNode, L"CDATA");
        node->SetStringList(std::move(state.cdata));
        state.cdataCost = 0;
        state.ForgetText();
        if (state.documentData == nullptr) {
            if (state.current != nullptr)
                state.current->AddChild(node.release());
            return;
        }
        // The reader sees the section with the path of elements above it,
        // copied without their attributes and other children.
        std::unique_ptr<XmlNodeObj> path = std::move(node);
        for (XmlNodeObj* element = state.current; element != nullptr; element = element->GetParent()) {
            auto copy = std::make_unique<XmlNodeObj>(element->GetType(), element->GetName(), element->GetContent());
            copy->AddChild(path.release());
            path = std::move(copy);
        }
        XmlDocObj handOff(nullptr);
        handOff.SetRoot(path.release());
        state.documentData->ReadXmlTree(handOff);
    });
}

void XMLCALL OnComment(void* userData, const XML_Char* data)
{
    Guarded(userData, [&](LoadState& state) {
        state.ForgetText();
        if (state.current != nullptr)
            new XmlNodeObj(state.current, XmlNodeObj::kCommentNode, L"comment", FromUtf8(data));
    });
}

// The value after `key` between the quote that follows it and the next one
// of the same kind.
bool FindDeclarationValue(std::string_view declaration, std::string_view key, KLPStr& value)
{
    std::size_t pos = declaration.find(key);
    if (pos == std::string_view::npos)
        return false;
    pos += key.size();
    if (pos >= declaration.size())
        return false;
    const char quote = declaration[pos];
    if (quote != '"' && quote != '\'')
        return false;
    const std::size_t end = declaration.find(quote, pos + 1);
    if (end == std::string_view::npos)
        return false;
    value = FromUtf8(declaration.data() + pos + 1, end - pos - 1);
    return true;
}

void XMLCALL OnDefault(void* userData, const XML_Char* s, int len)
{
    Guarded(userData, [&](LoadState& state) {
        if (len <= 6 || std::memcmp(s, "<?xml ", 6) != 0)
            return;
        const std::string_view declaration(s, static_cast<std::size_t>(len));
        FindDeclarationValue(declaration, "encoding=", state.encoding);
        FindDeclarationValue(declaration, "version=", state.version);
    });
}

// An encoding that expat does not know is read byte by byte through the
// framework's converter of that name.
int XMLCALL OnUnknownEncoding(void*, const XML_Char* name, XML_Encoding* info)
{
    try {
        wxCSConv converter(wxString::FromUTF8(name));
        if (!converter.IsOk())
            return XML_STATUS_ERROR;
        info->map[0] = 0;
        for (int byte = 1; byte < 256; ++byte) {
            const char in[1] = { static_cast<char>(byte) };
            wchar_t out[4] = {};
            const std::size_t n = converter.ToWChar(out, 4, in, 1);
            info->map[byte] = n == 1 ? static_cast<int>(out[0]) : -1;
        }
        info->data = nullptr;
        info->convert = nullptr;
        info->release = nullptr;
        return XML_STATUS_OK;
    } catch (...) {
        return XML_STATUS_ERROR;
    }
}

struct ParserFree {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};
using ParserPtr = std::unique_ptr<std::remove_pointer_t<XML_Parser>, ParserFree>;

void LogParseError(const wxString& reason, XML_Size line)
{
    wxLogError(wxGetTranslation(kParseErrorFormat), reason, SaturatedLine(line));
}

// ---------------------------------------------------------------------------
// Saving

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

// Text content: texts that the worksheet writer has escaped already ("&amp;",
// character references) pass unchanged, every other '&' is escaped.
std::wstring EscapeText(const KLPStr& content)
{
    const wchar_t* text = content.GetData();
    const std::size_t length = content.GetLength();
    std::wstring out;
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        const wchar_t c = text[i];
        if (c == L'<') {
            out += L"&lt;";
        } else if (c == L'>') {
            out += L"&gt;";
        } else if (c == L'\r') {
            out += L"&#13;"; // a raw CR would come back as a line feed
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
        AppendAsUtf8(out, static_cast<wchar_t>(c));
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
            if (n != wxCONV_FAILED && n > 0 && n <= sizeof buffer)
                bytes.assign(buffer, n);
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
            if (CompareNoCase(name.GetData(), n) == 0)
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
                if (!encoder_.Append(scratch, ScalarOf(text[i])))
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
                    AppendUtf8(wide, piece->GetData(), piece->GetLength());
                    for (wchar_t c : wide) {
                        scratch.clear();
                        ok = ok && encoder_.Append(scratch, ScalarOf(c));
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
            const std::uint32_t c = ScalarOf(text[i]);
            if (c < 0x80 && ascii) {
                buffer_.push_back(static_cast<char>(c));
            } else if (!encoder_.Append(buffer_, c)) {
                if (place != Place::Content) {
                    failed_ = true; // CanWrite has logged it
                    return;
                }
                char reference[24];
                std::snprintf(reference, sizeof reference, "&#%lu;", static_cast<unsigned long>(c));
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
            buffer_.append(piece.GetData(), piece.GetLength());
            FlushWhenFull();
            return;
        }
        std::wstring wide;
        AppendUtf8(wide, piece.GetData(), piece.GetLength());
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
    // wchar_t is signed on Linux; what is no Unicode scalar value is written
    // as U+FFFD.
    static std::uint32_t ScalarOf(wchar_t ch)
    {
        const auto c = static_cast<std::uint32_t>(ch);
        return c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? kReplacementChar : c;
    }

    bool FailName(const KLPStr& name)
    {
        wxLogError(wxGetTranslation(kNameNotEncodable), wxString(name.GetData()), wxString(encodingName_.GetData()));
        return false;
    }

    void FlushWhenFull()
    {
        if (buffer_.size() >= kReadBlock)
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

// ---------------------------------------------------------------------------
// XmlNodeObj

XmlNodeObj::XmlNodeObj(
    XmlNodeObj* parent, int type, const KLPStr& name, const KLPStr& content, XmlPropObj* attributes, XmlNodeObj* next)
    : type_(type),
      name_(name),
      content_(content),
      attributes_(attributes)
{
    if (parent != nullptr)
        parent->AddChild(this);
    else
        next_ = next;
}

XmlNodeObj::XmlNodeObj(int type, const KLPStr& name, const KLPStr& content)
    : type_(type),
      name_(name),
      content_(content)
{
}

XmlNodeObj::~XmlNodeObj()
{
    // Siblings are walked, not recursed into: a long chain of them costs no
    // stack.
    XmlNodeObj* child = children_;
    while (child != nullptr) {
        XmlNodeObj* next = child->next_;
        delete child;
        child = next;
    }
    XmlPropObj* attribute = attributes_;
    while (attribute != nullptr) {
        XmlPropObj* next = attribute->GetNext();
        delete attribute;
        attribute = next;
    }
    delete chunks_;
}

void XmlNodeObj::AddChild(XmlNodeObj* child)
{
    child->parent_ = this;
    child->next_ = nullptr;
    if (children_ == nullptr)
        children_ = child;
    else
        lastChild_->next_ = child;
    lastChild_ = child;
}

void XmlNodeObj::AddAttribute(const KLPStr& name, const KLPStr& value) { AddAttribute(new XmlPropObj(name, value)); }

void XmlNodeObj::AddAttribute(XmlPropObj* attribute)
{
    if (attributes_ == nullptr) {
        attributes_ = attribute;
        return;
    }
    XmlPropObj* last = attributes_;
    while (last->GetNext() != nullptr)
        last = last->GetNext();
    last->SetNext(attribute);
}

bool XmlNodeObj::HasAttribute(const wchar_t* name) const
{
    for (const XmlPropObj* attribute = attributes_; attribute != nullptr; attribute = attribute->GetNext())
        if (attribute->GetName() == name)
            return true;
    return false;
}

bool XmlNodeObj::GetAttribute(const wchar_t* name, KLPStr& value) const
{
    for (const XmlPropObj* attribute = attributes_; attribute != nullptr; attribute = attribute->GetNext()) {
        if (attribute->GetName() == name) {
            value = attribute->GetValue();
            return true;
        }
    }
    return false;
}

KLPStr XmlNodeObj::GetAttribute(const wchar_t* name, const wchar_t* defaultValue) const
{
    KLPStr value;
    if (!GetAttribute(name, value))
        value = defaultValue;
    return value;
}

bool XmlNodeObj::DeleteAttribute(const wchar_t* name)
{
    XmlPropObj* previous = nullptr;
    for (XmlPropObj* attribute = attributes_; attribute != nullptr; attribute = attribute->GetNext()) {
        if (attribute->GetName() == name) {
            if (previous == nullptr)
                attributes_ = attribute->GetNext();
            else
                previous->SetNext(attribute->GetNext());
            delete attribute;
            return true;
        }
        previous = attribute;
    }
    return false;
}

const KLPStr& XmlNodeObj::GetChildContent() const { return children_ != nullptr ? children_->content_ : content_; }

std::unique_ptr<ChunkList> XmlNodeObj::TakeChildStringList()
{
    return children_ != nullptr ? children_->TakeStringList() : TakeStringList();
}

std::unique_ptr<ChunkList> XmlNodeObj::TakeStringList()
{
    ChunkList* chunks = chunks_;
    chunks_ = nullptr;
    return std::unique_ptr<ChunkList>(chunks);
}

void XmlNodeObj::SetStringList(std::unique_ptr<ChunkList> chunks)
{
    delete chunks_;
    chunks_ = chunks.release();
}

// ---------------------------------------------------------------------------
// XmlDocObj

XmlDocObj::XmlDocObj(XmlDocumentData* documentData) : version_(L"1.0"), encoding_(L"utf-8"), documentData_(documentData)
{
}

XmlDocObj::~XmlDocObj() { delete root_; }

void XmlDocObj::SetRoot(XmlNodeObj* root)
{
    if (root == root_)
        return;
    delete root_;
    root_ = root;
}

bool XmlDocObj::Load(std::istream& in)
{
    std::unique_ptr<char[]> buffer(new char[kReadBlock]);
    ParserPtr parser(XML_ParserCreate(nullptr));
    if (parser == nullptr) {
        LogParseError(wxString::FromUTF8(XML_ErrorString(XML_ERROR_NO_MEMORY)), 0);
        return false;
    }
    XML_Parser p = parser.get();
    XML_SetBillionLaughsAttackProtectionMaximumAmplification(p, kMaxAmplification);
    XML_SetBillionLaughsAttackProtectionActivationThreshold(p, kAmplificationThreshold);

    LoadState state(p, limits_, documentData_);
    XML_SetUserData(p, &state);
    XML_SetElementHandler(p, OnStartElement, OnEndElement);
    XML_SetCharacterDataHandler(p, OnCharacterData);
    XML_SetCdataSectionHandler(p, OnStartCData, OnEndCData);
    XML_SetCommentHandler(p, OnComment);
    XML_SetDefaultHandler(p, OnDefault);
    XML_SetUnknownEncodingHandler(p, OnUnknownEncoding, nullptr);

    for (;;) {
        in.read(buffer.get(), static_cast<std::streamsize>(kReadBlock));
        const std::streamsize got = in.gcount();
        const bool final = got < static_cast<std::streamsize>(kReadBlock);
        if (XML_Parse(p, buffer.get(), static_cast<int>(got), final ? XML_TRUE : XML_FALSE) != XML_STATUS_OK) {
            if (state.exception)
                std::rethrow_exception(state.exception);
            if (state.failure != nullptr)
                LogParseError(wxGetTranslation(state.failure), state.failureLine);
            else
                LogParseError(wxString::FromUTF8(XML_ErrorString(XML_GetErrorCode(p))), XML_GetCurrentLineNumber(p));
            return false;
        }
        if (final)
            break;
    }

    state.ForgetText();
    version_ = state.version;
    encoding_ = state.encoding;
    SetRoot(state.root.release());
    return true;
}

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
