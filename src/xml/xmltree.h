// The program's own XML document tree over expat.
//
// Worksheets, macro files and the diagrams' macro parameters all pass through
// it. Two things set it apart from a plain XML tree: CDATA content stays as the
// raw UTF-8 pieces the parser delivered (a ChunkList), so that large Base64
// blocks never become wide strings; and a tree loaded for a worksheet hands
// each CDATA section to the worksheet reader as soon as the section ends, so
// that picture and graph data are decoded while the file is read and never
// held twice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string_view>

#include "core/keptblocks.h"
#include "core/kett.h"
#include "core/klpstr.h"

class XmlDocObj;

// CDATA content, one element per piece exactly as the parser delivered it.
class ChunkList : public ListObj<CharString> {
public:
    ~ChunkList() override = default;
};

class XmlPropObj {
public:
    XmlPropObj(const KLPStr& name, const KLPStr& value, XmlPropObj* next = nullptr);
    XmlPropObj(std::wstring_view name, std::wstring_view value, KLPStr::ExactSize);
    XmlPropObj(const XmlPropObj&) = delete;
    XmlPropObj& operator=(const XmlPropObj&) = delete;
    virtual ~XmlPropObj() = default;

    // A load makes and frees them by the hundred thousand.
    static void* operator new(std::size_t bytes) { return KeptBlocks::Allocate(bytes); }
    static void operator delete(void* block, std::size_t bytes) { KeptBlocks::Release(block, bytes); }

    const KLPStr& GetName() const { return name_; }
    const KLPStr& GetValue() const { return value_; }
    void SetValue(const KLPStr& value);
    XmlPropObj* GetNext() const { return next_; }
    void SetNext(XmlPropObj* next) { next_ = next; }

private:
    KLPStr name_;
    KLPStr value_;
    XmlPropObj* next_; // owned by the node's attribute chain
};

// Names and texts are kept without the room for appending that a text
// otherwise keeps: a small element then costs a third of what it would.
class XmlNodeObj {
public:
    static constexpr int kElementNode = 1;
    static constexpr int kTextNode = 3;
    static constexpr int kCDataNode = 4;
    static constexpr int kCommentNode = 5;

    // With a parent the node is appended to the parent's children (and `next`
    // is not used); the attribute chain becomes the node's own.
    XmlNodeObj(XmlNodeObj* parent, int type, const KLPStr& name, const KLPStr& content = KLPStr(),
        XmlPropObj* attributes = nullptr, XmlNodeObj* next = nullptr);
    XmlNodeObj(int type, const KLPStr& name, const KLPStr& content = KLPStr());
    // Name and content as the parser delivers them.
    XmlNodeObj(int type, std::wstring_view name, std::wstring_view content, KLPStr::ExactSize);
    XmlNodeObj(const XmlNodeObj&) = delete;
    XmlNodeObj& operator=(const XmlNodeObj&) = delete;
    // Deletes the children (recursively), the attributes and the chunk list.
    virtual ~XmlNodeObj();

    // A load makes and frees two for every line of a worksheet.
    static void* operator new(std::size_t bytes) { return KeptBlocks::Allocate(bytes); }
    static void operator delete(void* block, std::size_t bytes) { KeptBlocks::Release(block, bytes); }

    // The child's parent becomes this node and its next pointer null.
    void AddChild(XmlNodeObj* child);

    void AddAttribute(const KLPStr& name, const KLPStr& value);
    void AddAttribute(XmlPropObj* attribute);
    // Names are compared exactly, case included.
    bool HasAttribute(const wchar_t* name) const;
    bool GetAttribute(const wchar_t* name, KLPStr& value) const;
    KLPStr GetAttribute(const wchar_t* name, const wchar_t* defaultValue) const;
    bool DeleteAttribute(const wchar_t* name);

    int GetType() const { return type_; }
    const KLPStr& GetName() const { return name_; }
    const KLPStr& GetContent() const { return content_; }
    void SetContent(const KLPStr& content);
    XmlPropObj* GetAttributes() const { return attributes_; }
    XmlNodeObj* GetChildren() const { return children_; }
    XmlNodeObj* GetNext() const { return next_; }
    XmlNodeObj* GetParent() const { return parent_; }

    // A value element holds one text child: its content. A node without
    // children gives its own content.
    const KLPStr& GetChildContent() const;

    // The chunk list of the first child, or of this node when it has no
    // child; the node keeps none.
    std::unique_ptr<ChunkList> TakeChildStringList();
    std::unique_ptr<ChunkList> TakeStringList();
    const ChunkList* GetStringList() const { return chunks_; }
    void SetStringList(std::unique_ptr<ChunkList> chunks);

    // Moves all children, in order, to the end of `other`'s children.
    void MoveChildrenTo(XmlNodeObj& other);

private:
    int type_;
    KLPStr name_;
    KLPStr content_;
    ChunkList* chunks_ = nullptr;
    XmlPropObj* attributes_ = nullptr;
    XmlNodeObj* parent_ = nullptr;
    XmlNodeObj* children_ = nullptr;
    XmlNodeObj* next_ = nullptr; // owned by the parent's chain
    XmlNodeObj* lastChild_ = nullptr;
};

// The receiver of CDATA sections while a worksheet loads: it gets a tree that
// holds only the path from the root down to the section, reads what it needs
// (taking the chunk list if it wants it) and must not keep the tree.
class XmlDocumentData {
public:
    virtual ~XmlDocumentData() = default;
    virtual void ReadXmlTree(const XmlDocObj& tree) = 0;
    // True: the children of the root also go to ReadXmlTree as they end,
    // under a copy of the root, in batches of about a megabyte of the tree's
    // memory (less when the limit is lower), and leave the tree; the final tree
    // holds those that ended after the last batch. The tree thus holds one
    // batch and one open child at a time, whatever the size of the file.
    virtual bool TakesElements() const { return false; }
    // True (with TakesElements): the ended children of this child of the root
    // go to ReadXmlTree in the same batches while it is still open, under
    // copies of the root and of the child, so that a list of many short
    // elements (a worksheet's lines) is never held whole. The tree's
    // accounting for its limits counts them until the child ends, as if they
    // were held.
    virtual bool TakesChildrenOf(const XmlNodeObj& /*child*/) const { return false; }
    // True: the element (already in the tree under its parent) holds a block of data, Base64 or
    // hexadecimal. Its text and its CDATA sections alike, in the order they stand, reach
    // ReadXmlTree as one CDATA section when the element ends, bounded as one section is: a
    // file from another writer, or edited by hand, holds the same data as text or as CDATA.
    virtual bool HoldsData(const XmlNodeObj& /*element*/) const { return false; }
    // True: a CDATA section outside the elements that hold data is text of the element it stands
    // in, joining the text around it, and does not reach ReadXmlTree on its own.
    virtual bool ReadsOtherSectionsAsText() const { return false; }
};

// Bounds on what one file may ask of the loader. A file beyond them fails to
// load with a message instead of exhausting the stack or the memory.
struct XmlLoadLimits {
    int maxDepth = 256;
    std::size_t maxTextBytes = std::size_t(16) << 20; // one text node, as UTF-8
    std::size_t maxCDataBytes = std::size_t(256) << 20; // one CDATA section
    // One piece of markup read whole: a start tag with its attributes, a
    // comment, a processing instruction. The program writes none longer than
    // a few hundred bytes; its texts stand between tags, bounded above.
    std::size_t maxTokenBytes = std::size_t(16) << 20;
    // Elements, text and comment nodes of the whole file. The largest
    // worksheet within the program's limits (100,000 lines, 256 diagrams of
    // 1,000 graphs and 256 labels, 1,000 pictures and equations windows) has
    // fewer than 7.5 million.
    std::size_t maxNodes = 8000000;
    // What the tree may hold at once, by its own accounting (XmlDocObj::
    // NodeCost): nodes, names, texts, attributes and CDATA kept in the tree.
    std::size_t maxTreeBytes = std::size_t(256) << 20;
};

class XmlDocObj {
public:
    // With document data each CDATA section goes to it and not into the tree.
    explicit XmlDocObj(XmlDocumentData* documentData = nullptr);
    XmlDocObj(const XmlDocObj&) = delete;
    XmlDocObj& operator=(const XmlDocObj&) = delete;
    virtual ~XmlDocObj();

    void SetVersion(const KLPStr& version) { version_ = version; }
    void SetEncoding(const KLPStr& encoding) { encoding_ = encoding; }
    const KLPStr& GetVersion() const { return version_; }
    const KLPStr& GetEncoding() const { return encoding_; }

    XmlNodeObj* GetRoot() const { return root_; }
    // Deletes the previous root tree first.
    void SetRoot(XmlNodeObj* root);
    bool IsOk() const { return root_ != nullptr; }

    void SetLoadLimits(const XmlLoadLimits& limits) { limits_ = limits; }
    // The most the tree held at once during the last Load, and the nodes
    // that Load made, by the accounting that XmlLoadLimits bounds.
    std::size_t GetLoadPeakBytes() const { return loadPeakBytes_; }
    std::size_t GetLoadNodes() const { return loadNodes_; }
    // What a node costs the tree, its attributes and text included (not its
    // children): the objects and their heap blocks with the allocator's
    // own overhead.
    static std::size_t NodeCost(const XmlNodeObj& node);

    // The tree's memory at which a load hands the ended children of the root
    // to document data that takes them (XmlDocumentData::TakesElements).
    static constexpr std::size_t kHandOffBatchBytes = std::size_t(1) << 20;
    // The blocks the loader hands the parser, and what one CDATA piece costs it
    // besides its bytes (list node, string object and slack): counting that
    // bounds a section delivered in countless tiny pieces (the parser splits
    // at every line break) as well.
    static constexpr std::size_t kLoadBlockBytes = 65535;
    static constexpr std::size_t kCDataPieceOverhead = 256;
    // The most a CDATA section of `bytes` with `lineBreaks` costs the loader:
    // the parser delivers it in pieces split at line breaks and at the ends of
    // the blocks it is handed.
    static std::size_t CDataLoadCost(std::size_t bytes, std::size_t lineBreaks)
    {
        const std::size_t pieces = lineBreaks + 2 * (bytes / kLoadBlockBytes + 2);
        return bytes + pieces * kCDataPieceOverhead;
    }

    // Whether a Load within these limits reads back what Save writes of this
    // tree: every text within maxTextBytes as the loader counts it, the nodes
    // within maxNodes, and the tree it holds at once (the whole tree; with
    // handOff the root, the ended children short of a batch and the child
    // being read, as the others go to the document data) within
    // maxTreeBytes; each CDATA section within maxCDataBytes as the loader
    // counts it (CDataLoadCost), though with handOff it never enters the tree.
    struct LoadFit {
        enum Kind { kFits, kTextTooLong, kPartTooLarge, kTooManyNodes, kCDataTooLong };
        Kind kind = kFits;
        const XmlNodeObj* node = nullptr; // the element whose text or part it is
        std::size_t amount = 0; // bytes of the text or the part; the nodes
    };
    LoadFit CheckLoadable(const XmlLoadLimits& limits, bool handOff) const;

    // Parses the whole stream. A decimal character reference to 128..159 in
    // text is read as the control character 127 lower, the form in which the
    // program's files carry their control codes; the character itself, or a
    // hexadecimal reference to it, stays what it is. A document type
    // declaration is refused (and with it every entity but XML's five).
    // On failure the error goes to the log, and the
    // document (root, version and encoding) is left as it was. An exception
    // thrown by the document data passes to the caller, the tree likewise
    // untouched.
    bool Load(std::istream& in);

    // False when there is no root or the stream failed. CDATA content is
    // freed as it is written, so a tree is saved once.
    bool Save(std::ostream& out);

private:
    KLPStr version_;
    KLPStr encoding_;
    XmlNodeObj* root_ = nullptr;
    XmlDocumentData* documentData_;
    XmlLoadLimits limits_;
    std::size_t loadPeakBytes_ = 0;
    std::size_t loadNodes_ = 0;
};

namespace rv {

// What a load makes of the content of a text node that Save writes: the
// characters of the text node it reads, and the bytes of UTF-8 it counts
// against maxTextBytes (a reference as the character it stands for).
void MeasureLoadedText(const KLPStr& content, std::size_t& chars, std::size_t& bytes);

// The escaping of the program's texts (worksheet lines, labels, typed macro
// text) before they enter a tree that is saved: every '&' gets "amp;" after
// it, every character below 32 becomes "&#", the character + 127, ";" (which
// the tree reads back as the character). A text of blanks alone has its first
// blank written so (as 159), since the parser drops blank-only text; U+FFFE
// and U+FFFF, which no XML file can hold, become U+FFFD. In place.
void EscapeWorksheetText(KLPStr& text);

// The bytes of UTF-8 that the loader counts for one character of a text
// that EscapeWorksheetText escapes, without escaping it: a control character
// (a tab too) as the character it is shifted to, U+FFFE and U+FFFF as U+FFFD. A text of
// blanks alone counts one byte more (its first blank is stored shifted).
// Whoever makes a text that a worksheet stores counts it so, so that the
// loader takes back whatever was made.
constexpr std::size_t WorksheetCharBytes(wchar_t c)
{
    auto unit = static_cast<std::uint32_t>(c);
    if (unit < 0x20)
        unit += 127;
    else if (unit == 0xFFFE || unit == 0xFFFF)
        unit = 0xFFFD;
    return unit < 0x80 ? 1 : unit < 0x800 ? 2 : unit < 0x10000 ? 3 : 4;
}

} // namespace rv
