// Loading the XML tree: expat's callbacks build the nodes, within the bounds
// of XmlLoadLimits and expat's amplification limits, and hand each CDATA
// section to the worksheet reader as soon as it ends.
#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/utf8.h"
#include "xml/xmltree.h"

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
const char* const kTooManyNodes = wxTRANSLATE("too many elements");
const char* const kTreeTooLarge = wxTRANSLATE("too much content held at once");
const char* const kDoctypeRefused = wxTRANSLATE("document type declarations are not accepted");
const char* const kMarkupTooLong = wxTRANSLATE("tag, comment or instruction too long");

constexpr std::size_t kReadBlock = XmlDocObj::kLoadBlockBytes;

constexpr std::size_t kHandOffBatch = XmlDocObj::kHandOffBatchBytes;

constexpr std::size_t kPieceOverhead = XmlDocObj::kCDataPieceOverhead;

// expat's own defaults, set explicitly so that the protection does not depend
// on how the library was configured.
constexpr float kMaxAmplification = 100.0f;
constexpr unsigned long long kAmplificationThreshold = 8ull << 20;

KLPStr ToWide(const std::wstring& text)
{
    KLPStr result;
    result.ReserveExact(static_cast<unsigned>(text.size()));
    result.Append(text.data(), static_cast<unsigned>(text.size()));
    return result;
}

KLPStr FromUtf8(const char* text, std::size_t n)
{
    std::wstring wide;
    wide.reserve(n);
    rv::DecodeUtf8(wide, text, n);
    return ToWide(wide);
}

// Names and attribute values are decoded into a buffer kept for the whole
// load, so that a node's texts are its only allocations.
std::wstring_view Decode(std::wstring& scratch, const char* text)
{
    scratch.clear();
    const std::size_t n = std::strlen(text);
    scratch.reserve(n);
    rv::DecodeUtf8(scratch, text, n);
    return scratch;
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

    // The open text gathers its pieces here and becomes a node of the element
    // it stands in when it ends (nothing else can join that element before):
    // the node is then made once with its whole text.
    XmlNodeObj* textParent = nullptr;
    std::wstring text;
    std::size_t textBytes = 0;
    // Blank pieces that came before any text node was open. They belong to
    // the text when one follows (blanks before an entity reference arrive as
    // a piece of their own), and are dropped when markup or a line break
    // follows.
    std::string blanks;
    std::size_t blankBytes = 0;

    std::wstring nameScratch;
    std::wstring valueScratch;

    std::unique_ptr<ChunkList> cdata;
    std::size_t cdataCost = 0;
    // The open element whose content is data (XmlDocumentData::HoldsData): its text and CDATA
    // gather here, as one section, until it ends.
    const XmlNodeObj* dataElement = nullptr;
    std::unique_ptr<ChunkList> data;
    std::size_t dataCost = 0;
    bool dataHadSection = false;
    // A CDATA section outside a data element, in a worksheet: its content is text of the element
    // it stands in, as if escaped, and joins the text around it.
    bool cdataAsText = false;

    bool InDataElement() const { return dataElement != nullptr && current == dataElement; }

    // The tree's accounting (XmlDocObj::NodeCost), checked against the limits
    // before memory runs out.
    std::size_t nodes = 0;
    std::size_t treeBytes = 0;
    std::size_t peakBytes = 0;
    std::size_t rootBytes = 0;
    // The open child of the root whose ended children go to the document data
    // before it ends: the tree's bytes once it was made, and the bytes of its
    // children handed on since (still counted in treeBytes).
    const XmlNodeObj* listChild = nullptr;
    std::size_t listStartBytes = 0;
    std::size_t listHandedBytes = 0;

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

    // False (and the load stopped) when the markup of the current event is
    // longer than the bound; the reading loop refuses it sooner, while it is
    // still arriving, and this catches one that arrived within one block.
    bool TokenWithinBound()
    {
        if (static_cast<std::size_t>(XML_GetCurrentByteCount(parser)) <= limits.maxTokenBytes)
            return true;
        Fail(kMarkupTooLong);
        return false;
    }

    // False (and the load stopped) when one more node is one too many.
    bool CountNode()
    {
        if (++nodes > limits.maxNodes) {
            Fail(kTooManyNodes);
            return false;
        }
        return true;
    }

    bool Account(std::size_t cost)
    {
        treeBytes += cost;
        peakBytes = std::max(peakBytes, treeBytes);
        if (treeBytes > limits.maxTreeBytes) {
            Fail(kTreeTooLarge);
            return false;
        }
        return true;
    }

    void ForgetText()
    {
        if (textParent != nullptr) {
            auto* node = new XmlNodeObj(XmlNodeObj::kTextNode, L"text", text, KLPStr::ExactSize {});
            textParent->AddChild(node);
            textParent = nullptr;
            Account(XmlDocObj::NodeCost(*node));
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

// The gathered section becomes a CDATA node: in the tree, or handed to the document data with the
// path of elements above it.
void HandOffCData(LoadState& state, std::unique_ptr<ChunkList> chunks, std::size_t cost)
{
    auto node = std::make_unique<XmlNodeObj>(XmlNodeObj::kCDataNode, L"CDATA");
    node->SetStringList(std::move(chunks));
    state.ForgetText();
    if (state.documentData == nullptr) {
        if (state.current != nullptr && state.Account(XmlDocObj::NodeCost(*node) + cost))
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
}

void XMLCALL OnStartElement(void* userData, const XML_Char* name, const XML_Char** attributes)
{
    Guarded(userData, [&](LoadState& state) {
        state.ForgetText();
        if (!state.TokenWithinBound())
            return;
        if (state.depth >= state.limits.maxDepth) {
            state.Fail(kNestingTooDeep);
            return;
        }
        if (!state.CountNode())
            return;
        // The chain is built here with its own tail: appending one by one
        // would walk it for every attribute.
        auto node = std::make_unique<XmlNodeObj>(
            XmlNodeObj::kElementNode, Decode(state.nameScratch, name), std::wstring_view(), KLPStr::ExactSize {});
        XmlPropObj* tail = nullptr;
        for (int i = 0; attributes[i] != nullptr && attributes[i + 1] != nullptr; i += 2) {
            auto* attribute = new XmlPropObj(Decode(state.nameScratch, attributes[i]),
                Decode(state.valueScratch, attributes[i + 1]), KLPStr::ExactSize {});
            if (tail == nullptr)
                node->AddAttribute(attribute);
            else
                tail->SetNext(attribute);
            tail = attribute;
        }
        const std::size_t cost = XmlDocObj::NodeCost(*node);
        if (!state.Account(cost))
            return;
        if (state.root == nullptr) {
            state.rootBytes = cost;
            state.root = std::move(node);
            state.current = state.root.get();
        } else if (state.current != nullptr) {
            state.current->AddChild(node.get());
            state.current = node.release();
            if (state.dataElement == nullptr && state.documentData != nullptr
                && state.documentData->HoldsData(*state.current)) {
                state.dataElement = state.current;
                state.data = std::make_unique<ChunkList>();
                state.dataCost = 0;
                state.dataHadSection = false;
            }
            if (state.current->GetParent() == state.root.get() && state.documentData != nullptr
                && state.documentData->TakesElements() && state.documentData->TakesChildrenOf(*state.current)) {
                state.listChild = state.current;
                state.listStartBytes = state.treeBytes;
                state.listHandedBytes = 0;
            }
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
        if (state.current == nullptr)
            return;
        if (state.InDataElement()) {
            state.dataElement = nullptr;
            const std::size_t cost = state.dataCost;
            state.dataCost = 0;
            // An element without content leaves the data as it was, as one without a section did.
            if (state.dataHadSection || state.data->MoveFirst())
                HandOffCData(state, std::move(state.data), cost);
            state.data.reset();
            if (state.stopped)
                return;
        }
        if (state.current == state.listChild)
            state.listChild = nullptr;
        state.current = state.current->GetParent();
        --state.depth;
        if (state.current != nullptr && state.current == state.listChild) {
            // A child of the list ended: the list's ended children go on once they make a batch.
            const std::size_t held = state.treeBytes - state.listStartBytes - state.listHandedBytes;
            if (held < std::min(kHandOffBatch, state.limits.maxTreeBytes / 2))
                return;
            XmlNodeObj& root = *state.root;
            auto copy = std::make_unique<XmlNodeObj>(root.GetType(), root.GetName(), root.GetContent());
            auto* list
                = new XmlNodeObj(state.current->GetType(), state.current->GetName(), state.current->GetContent());
            copy->AddChild(list);
            state.current->MoveChildrenTo(*list);
            state.listHandedBytes += held;
            XmlDocObj handOff(nullptr);
            handOff.SetRoot(copy.release());
            state.documentData->ReadXmlTree(handOff);
            return;
        }
        if (state.current == nullptr || state.current != state.root.get() || state.documentData == nullptr
            || !state.documentData->TakesElements()
            || state.treeBytes - state.rootBytes < std::min(kHandOffBatch, state.limits.maxTreeBytes / 2))
            return;
        // The children of the root that have ended go to the reader and leave the tree.
        XmlNodeObj& root = *state.root;
        auto copy = std::make_unique<XmlNodeObj>(root.GetType(), root.GetName(), root.GetContent());
        root.MoveChildrenTo(*copy);
        state.treeBytes = state.rootBytes;
        XmlDocObj handOff(nullptr);
        handOff.SetRoot(copy.release());
        state.documentData->ReadXmlTree(handOff);
    });
}

// The worksheet formats carry a control code c as the decimal reference to
// c + 127; a character from 128 to 159 that stood in the file as itself (or as
// a hexadecimal reference) is that character. expat resolves both alike, so
// the raw bytes of the event tell them apart. 0 when the piece is no code.
wchar_t ShiftedCode(XML_Parser parser, const XML_Char* s, int len)
{
    if (len != 2 || static_cast<unsigned char>(s[0]) != 0xC2)
        return 0;
    const auto second = static_cast<unsigned char>(s[1]);
    if (second < 0x80 || second > 0x9F)
        return 0;
    const int count = XML_GetCurrentByteCount(parser);
    if (count < 6) // "&#128;" at the shortest; the character itself is at most 2 bytes
        return 0;
    int offset = 0;
    int size = 0;
    const char* context = XML_GetInputContext(parser, &offset, &size);
    if (context != nullptr && offset >= 0 && offset + count <= size) {
        const char* raw = context + offset;
        if (std::memchr(raw, 'x', static_cast<std::size_t>(count)) != nullptr
            || std::memchr(raw, 'X', static_cast<std::size_t>(count)) != nullptr)
            return 0;
    }
    return static_cast<wchar_t>(second - 127);
}

void XMLCALL OnCharacterData(void* userData, const XML_Char* s, int len)
{
    Guarded(userData, [&](LoadState& state) {
        const auto n = static_cast<std::size_t>(len);
        const bool data = state.InDataElement();
        // Blanks and line breaks between the groups of a data block are no data: the writer's own
        // layout around a section costs nothing, and the readers skip them within a piece.
        if (data && IsBlankOnly(s, len))
            return;
        if (state.cdata != nullptr || data) {
            ChunkList& chunks = data ? *state.data : *state.cdata;
            std::size_t& held = data ? state.dataCost : state.cdataCost;
            const std::size_t cost = n + kPieceOverhead;
            if (cost > state.limits.maxCDataBytes - std::min(held, state.limits.maxCDataBytes)) {
                state.Fail(kCDataTooLong);
                return;
            }
            chunks.Append();
            chunks.GetCurrent()->Append(s, static_cast<unsigned>(n));
            held += cost;
            return;
        }
        const std::size_t maxText = state.limits.maxTextBytes;
        if (state.cdataAsText) {
            if (state.current == nullptr)
                return;
            if (state.textParent == nullptr) {
                if (state.blankBytes > maxText) {
                    state.Fail(kTextTooLong);
                    return;
                }
                if (!state.CountNode())
                    return;
                state.textParent = state.current;
                state.text.clear();
                rv::DecodeUtf8(state.text, state.blanks.data(), state.blanks.size());
                state.textBytes = state.blankBytes;
                state.blanks.clear();
                state.blankBytes = 0;
            }
            if (n > maxText - state.textBytes) {
                state.Fail(kTextTooLong);
                return;
            }
            rv::DecodeUtf8(state.text, s, n); // no references in a section: every character is itself
            state.textBytes += n;
            return;
        }
        const wchar_t code = ShiftedCode(state.parser, s, len);
        const auto append = [&] {
            if (code != 0)
                state.text.push_back(code);
            else
                rv::DecodeUtf8(state.text, s, n);
        };
        if (state.textParent != nullptr) {
            if (n > maxText - state.textBytes) {
                state.Fail(kTextTooLong);
                return;
            }
            append();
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
        if (!state.CountNode())
            return;
        state.textParent = state.current;
        state.text.clear();
        rv::DecodeUtf8(state.text, state.blanks.data(), state.blanks.size());
        append();
        state.textBytes = state.blankBytes + n;
        state.blanks.clear();
        state.blankBytes = 0;
    });
}

void XMLCALL OnStartCData(void* userData)
{
    Guarded(userData, [&](LoadState& state) {
        if (state.InDataElement()) {
            state.dataHadSection = true; // one section with the element's text
            return;
        }
        if (state.documentData != nullptr && state.documentData->ReadsOtherSectionsAsText()) {
            state.cdataAsText = true;
            return;
        }
        state.ForgetText();
        state.cdata = std::make_unique<ChunkList>();
        state.cdataCost = 0;
    });
}

void XMLCALL OnEndCData(void* userData)
{
    Guarded(userData, [&](LoadState& state) {
        if (state.cdataAsText) {
            state.cdataAsText = false;
            return;
        }
        if (!state.InDataElement()) {
            const std::size_t cost = state.cdataCost;
            state.cdataCost = 0;
            HandOffCData(state, std::move(state.cdata), cost);
        }
    });
}

void XMLCALL OnComment(void* userData, const XML_Char* data)
{
    Guarded(userData, [&](LoadState& state) {
        state.ForgetText();
        if (!state.TokenWithinBound() || state.current == nullptr || !state.CountNode())
            return;
        // Decoded once into the buffer kept for the load and copied once into the node: a long
        // comment costs no more passes than its bytes need.
        auto node = std::make_unique<XmlNodeObj>(
            XmlNodeObj::kCommentNode, L"comment", Decode(state.valueScratch, data), KLPStr::ExactSize {});
        if (state.valueScratch.capacity() > (std::size_t(1) << 20)) {
            state.valueScratch.clear();
            state.valueScratch.shrink_to_fit();
        }
        if (state.Account(XmlDocObj::NodeCost(*node)))
            state.current->AddChild(node.release());
    });
}

// No file of the program has a document type declaration; one can only declare entities, which
// the tree would drop from the text, or name outside files. It is refused, and with it every
// entity besides XML's five (expat reports those as undefined).
void XMLCALL OnStartDoctype(void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
    Guarded(userData, [&](LoadState& state) { state.Fail(kDoctypeRefused); });
}

// The version and encoding as expat read them: a look of our own at the declaration's text would
// have to follow XML's rules for blanks and quotes exactly, or a file that expat read as Latin-1
// is saved under the name of UTF-8.
void XMLCALL OnXmlDeclaration(void* userData, const XML_Char* version, const XML_Char* encoding, int)
{
    Guarded(userData, [&](LoadState& state) {
        if (version != nullptr)
            state.version = FromUtf8(version, std::strlen(version));
        if (encoding != nullptr)
            state.encoding = FromUtf8(encoding, std::strlen(encoding));
    });
}

void XMLCALL OnDefault(void* userData, const XML_Char* s, int len)
{
    Guarded(userData, [&](LoadState& state) {
        if (static_cast<std::size_t>(len) > state.limits.maxTokenBytes && s[0] == '<')
            state.Fail(kMarkupTooLong);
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

} // namespace

bool XmlDocObj::Load(std::istream& in)
{
    loadPeakBytes_ = 0;
    loadNodes_ = 0;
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
    XML_SetXmlDeclHandler(p, OnXmlDeclaration);
    XML_SetStartDoctypeDeclHandler(p, OnStartDoctype);
    XML_SetUnknownEncodingHandler(p, OnUnknownEncoding, nullptr);

    // expat scans a piece of markup that has not ended again from its start
    // with every block it is given: blocks of a fixed size made one long
    // comment or tag cost time in the square of its length. The next block is
    // therefore at least as large as what waits unparsed, so that every byte
    // is scanned a bounded number of times; and what waits is bounded, so the
    // buffer is too.
    std::size_t fed = 0;
    for (;;) {
        const XML_Index index = XML_GetCurrentByteIndex(p);
        const std::size_t pending
            = index >= 0 && static_cast<std::size_t>(index) <= fed ? fed - static_cast<std::size_t>(index) : 0;
        if (pending > limits_.maxTokenBytes) {
            LogParseError(wxGetTranslation(kMarkupTooLong), XML_GetCurrentLineNumber(p));
            return false;
        }
        const std::size_t room = limits_.maxTokenBytes + 1 - pending;
        const std::size_t block
            = std::min<std::size_t>(std::max(kReadBlock, std::min(pending, room)), static_cast<std::size_t>(INT_MAX));
        void* target = XML_GetBuffer(p, static_cast<int>(block));
        if (target == nullptr) {
            LogParseError(wxString::FromUTF8(XML_ErrorString(XML_GetErrorCode(p))), XML_GetCurrentLineNumber(p));
            return false;
        }
        in.read(static_cast<char*>(target), static_cast<std::streamsize>(block));
        const std::streamsize got = in.gcount();
        const bool final = got < static_cast<std::streamsize>(block);
        fed += static_cast<std::size_t>(got);
        const XML_Status status = XML_ParseBuffer(p, static_cast<int>(got), final ? XML_TRUE : XML_FALSE);
        loadPeakBytes_ = state.peakBytes;
        loadNodes_ = state.nodes;
        if (status != XML_STATUS_OK) {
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
    loadPeakBytes_ = state.peakBytes;
    version_ = state.version;
    encoding_ = state.encoding;
    SetRoot(state.root.release());
    return true;
}
