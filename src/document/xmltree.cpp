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

void AppendAsUtf8(std::string& out, const wchar_t* text, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        AppendAsUtf8(out, text[i]);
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

class XmlWriter {
public:
    XmlWriter(std::ostream& out, const KLPStr& encoding) : out_(out)
    {
        utf8Text_ = CompareNoCase(encoding.GetData(), L"utf-8") == 0 || CompareNoCase(encoding.GetData(), L"utf8") == 0;
        if (!utf8Text_)
            converter_ = std::make_unique<wxCSConv>(wxString(encoding.GetData()));
    }

    void Put(std::string_view bytes)
    {
        buffer_.append(bytes);
        if (buffer_.size() >= kReadBlock)
            Flush();
    }

    void PutUtf8(const wchar_t* text, std::size_t n)
    {
        AppendAsUtf8(buffer_, text, n);
        if (buffer_.size() >= kReadBlock)
            Flush();
    }
    void PutUtf8(const KLPStr& text) { PutUtf8(text.GetData(), text.GetLength()); }
    void PutUtf8(const std::wstring& text) { PutUtf8(text.data(), text.size()); }

    void PutText(const std::wstring& text)
    {
        if (utf8Text_) {
            PutUtf8(text);
            return;
        }
        const std::size_t n
            = converter_->IsOk() ? converter_->FromWChar(nullptr, 0, text.data(), text.size()) : wxCONV_FAILED;
        if (n != wxCONV_FAILED) {
            std::string bytes(n, '\0');
            converter_->FromWChar(bytes.data(), n, text.data(), text.size());
            Put(bytes);
            return;
        }
        // A character that the encoding lacks is written as a reference, so
        // that nothing is lost.
        for (wchar_t c : text) {
            char bytes[16];
            const std::size_t m
                = converter_->IsOk() ? converter_->FromWChar(bytes, sizeof bytes, &c, 1) : wxCONV_FAILED;
            if (m != wxCONV_FAILED && m > 0) {
                Put(std::string_view(bytes, m));
            } else {
                char ref[24];
                std::snprintf(ref, sizeof ref, "&#%lu;", static_cast<unsigned long>(static_cast<std::uint32_t>(c)));
                Put(ref);
            }
        }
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

    void WriteNode(XmlNodeObj& node, int level);

private:
    std::ostream& out_;
    std::string buffer_;
    bool utf8Text_ = true;
    std::unique_ptr<wxCSConv> converter_;
};

void XmlWriter::WriteNode(XmlNodeObj& node, int level)
{
    switch (node.GetType()) {
    case XmlNodeObj::kTextNode:
        PutText(EscapeText(node.GetContent()));
        break;
    case XmlNodeObj::kCDataNode: {
        Put("<![CDATA[");
        // Written once: the pieces are freed as they go out. Every piece is
        // written, so that a section loaded in several pieces survives.
        std::unique_ptr<ChunkList> chunks = node.TakeStringList();
        if (chunks != nullptr && chunks->MoveFirst()) {
            do {
                const CharString* piece = chunks->GetCurrent();
                Put(std::string_view(piece->GetData(), piece->GetLength()));
            } while (chunks->MoveNext());
        }
        Put("]]>");
        break;
    }
    case XmlNodeObj::kElementNode: {
        Put("<");
        PutUtf8(node.GetName());
        for (const XmlPropObj* attribute = node.GetAttributes(); attribute != nullptr;
             attribute = attribute->GetNext()) {
            Put(" ");
            PutUtf8(attribute->GetName());
            Put("=\"");
            PutUtf8(EscapeAttribute(attribute->GetValue()));
            Put("\"");
        }
        if (node.GetChildren() == nullptr) {
            Put("/>");
            break;
        }
        Put(">");
        const XmlNodeObj* last = nullptr;
        for (XmlNodeObj* child = node.GetChildren(); child != nullptr; child = child->GetNext()) {
            if (child->GetType() != XmlNodeObj::kTextNode) {
                Put("\n");
                Indent(level + 1);
            }
            WriteNode(*child, level + 1);
            last = child;
        }
        if (last->GetType() != XmlNodeObj::kTextNode) {
            Put("\n");
            Indent(level);
        }
        Put("</");
        PutUtf8(node.GetName());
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
    XmlWriter writer(out, encoding_);
    writer.Put("<?xml version=\"");
    writer.PutUtf8(version_);
    writer.Put("\" encoding=\"");
    writer.PutUtf8(encoding_);
    writer.Put("\"?>\n");
    writer.WriteNode(*root_, 0);
    writer.Put("\n");
    writer.Flush();
    out.flush();
    return !out.fail();
}
