// The tree itself: nodes with their attributes, children and CDATA pieces,
// and the document that owns the root. Reading is xmlread.cpp, writing
// xmlwrite.cpp.
#include "xml/xmltree.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace {

// A kept text is given exactly the room it needs.
void AssignExact(KLPStr& target, const KLPStr& source)
{
    // Emptying the target before reserving keeps the old text out of the reserved room, so after
    // the append the target holds exactly the source's length.
    target.Truncate(0);
    target.ReserveExact(source.GetLength());
    target.Append(source);
}

// Each Exact overload builds a fresh KLPStr with the ExactSize tag from the text's data and
// length, so stored names and values take only the room they need.
KLPStr Exact(const KLPStr& text) { return KLPStr(text.GetData(), text.GetLength(), KLPStr::ExactSize {}); }

KLPStr Exact(std::wstring_view text)
{
    return KLPStr(text.data(), static_cast<unsigned>(text.size()), KLPStr::ExactSize {});
}

} // namespace

// The attribute copies its name and value into exact-size strings and links to the given next
// attribute, so a chain can be built by prepending.
XmlPropObj::XmlPropObj(const KLPStr& name, const KLPStr& value, XmlPropObj* next)
    : name_(Exact(name)),
      value_(Exact(value)),
      next_(next)
{
}

XmlPropObj::XmlPropObj(std::wstring_view name, std::wstring_view value, KLPStr::ExactSize)
    : name_(Exact(name)),
      value_(Exact(value)),
      next_(nullptr)
{
}

void XmlPropObj::SetValue(const KLPStr& value) { AssignExact(value_, value); }

void XmlNodeObj::SetContent(const KLPStr& content) { AssignExact(content_, content); }

// With a parent, AddChild appends this node and clears next_, so the next argument is ignored;
// only a parentless node keeps the given next sibling.
XmlNodeObj::XmlNodeObj(
    XmlNodeObj* parent, int type, const KLPStr& name, const KLPStr& content, XmlPropObj* attributes, XmlNodeObj* next)
    : type_(type),
      name_(Exact(name)),
      content_(Exact(content)),
      attributes_(attributes)
{
    if (parent != nullptr)
        parent->AddChild(this);
    else
        next_ = next;
}

XmlNodeObj::XmlNodeObj(int type, const KLPStr& name, const KLPStr& content)
    : type_(type),
      name_(Exact(name)),
      content_(Exact(content))
{
}

XmlNodeObj::XmlNodeObj(int type, std::wstring_view name, std::wstring_view content, KLPStr::ExactSize)
    : type_(type),
      name_(Exact(name)),
      content_(Exact(content))
{
}

// Deleting a child runs this destructor on it, so depth still recurses; the node also owns its
// attribute chain and its chunk list.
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

// Appending uses lastChild_ for constant time; lastChild_ is read only when children_ is non-null.
// The child is not unlinked from any earlier parent or sibling chain.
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

// The new attribute goes at the end of the chain, which keeps document order; names are not
// checked for duplicates.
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

// Only the first attribute with a matching name counts, here and in both GetAttribute overloads.
bool XmlNodeObj::HasAttribute(const wchar_t* name) const
{
    for (const XmlPropObj* attribute = attributes_; attribute != nullptr; attribute = attribute->GetNext())
        if (attribute->GetName() == name)
            return true;
    return false;
}

// When no attribute matches, value is left as the caller passed it.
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

// A missing attribute yields defaultValue; an attribute present with an empty value still wins
// over the default.
KLPStr XmlNodeObj::GetAttribute(const wchar_t* name, const wchar_t* defaultValue) const
{
    KLPStr value;
    if (!GetAttribute(name, value))
        value = defaultValue;
    return value;
}

// Only the first attribute with this name is unlinked and freed; a later duplicate stays in the
// chain.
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

// The first child's content is returned when there is one, otherwise the node's own; later
// children are not looked at.
const KLPStr& XmlNodeObj::GetChildContent() const { return children_ != nullptr ? children_->content_ : content_; }

std::unique_ptr<ChunkList> XmlNodeObj::TakeChildStringList()
{
    return children_ != nullptr ? children_->TakeStringList() : TakeStringList();
}

// Ownership of the chunk list moves to the caller and the node is left without one; with no list
// the result is an empty pointer.
std::unique_ptr<ChunkList> XmlNodeObj::TakeStringList()
{
    ChunkList* chunks = chunks_;
    chunks_ = nullptr;
    return std::unique_ptr<ChunkList>(chunks);
}

// The old list is freed before the new one is kept; passing an empty pointer just clears it.
void XmlNodeObj::SetStringList(std::unique_ptr<ChunkList> chunks)
{
    delete chunks_;
    chunks_ = chunks.release();
}

// Each child is re-pointed to the new parent, then the whole chain is spliced after other's last
// child, keeping order and leaving this node with no children.
void XmlNodeObj::MoveChildrenTo(XmlNodeObj& other)
{
    if (children_ == nullptr)
        return;
    for (XmlNodeObj* child = children_; child != nullptr; child = child->next_)
        child->parent_ = &other;
    if (other.children_ == nullptr)
        other.children_ = children_;
    else
        other.lastChild_->next_ = children_;
    other.lastChild_ = lastChild_;
    children_ = nullptr;
    lastChild_ = nullptr;
}

// ---------------------------------------------------------------------------
// XmlDocObj

namespace {

constexpr std::size_t kHeapBlockOverhead = 16; // the allocator's header and rounding, on average

// Capacity plus one for the terminator, in wide characters, plus block overhead: capacity 10 with
// a 2-byte wchar_t costs 22 + 16 = 38 bytes.
std::size_t StringCost(const KLPStr& text)
{
    return (std::size_t(text.GetCapacity()) + 1) * sizeof(wchar_t) + kHeapBlockOverhead;
}

} // namespace

// Counts the node, its name and content, and each attribute with its strings; children and the
// chunk list are not included.
std::size_t XmlDocObj::NodeCost(const XmlNodeObj& node)
{
    std::size_t cost
        = sizeof(XmlNodeObj) + kHeapBlockOverhead + StringCost(node.GetName()) + StringCost(node.GetContent());
    for (const XmlPropObj* a = node.GetAttributes(); a != nullptr; a = a->GetNext())
        cost += sizeof(XmlPropObj) + kHeapBlockOverhead + StringCost(a->GetName()) + StringCost(a->GetValue());
    return cost;
}

namespace {

// A length of 4 with a 2-byte wchar_t costs 5 * 2 + 16 = 26 bytes.
std::size_t ExactCost(std::size_t length) { return (length + 1) * sizeof(wchar_t) + kHeapBlockOverhead; }

// What the loader makes of an element or a comment: its cost as NodeCost counts a node of exact
// strings.
std::size_t LoadedCost(const XmlNodeObj& node, std::size_t& nodes)
{
    // Only a comment keeps its content, so any other node is charged for an empty string, which
    // still costs a terminator and overhead.
    std::size_t cost = sizeof(XmlNodeObj) + kHeapBlockOverhead + ExactCost(node.GetName().GetLength())
        + ExactCost(node.GetType() == XmlNodeObj::kCommentNode ? node.GetContent().GetLength() : 0);
    for (const XmlPropObj* a = node.GetAttributes(); a != nullptr; a = a->GetNext())
        cost += sizeof(XmlPropObj) + kHeapBlockOverhead + ExactCost(a->GetName().GetLength())
            + ExactCost(a->GetValue().GetLength());
    ++nodes;
    return cost;
}

// The cost of a subtree as loaded; stops at the first text beyond the bound.
std::size_t SubtreeCost(const XmlNodeObj& node, const XmlNodeObj* parent, const XmlLoadLimits& limits,
    std::size_t& nodes, XmlDocObj::LoadFit& fit)
{
    // A CDATA node adds nothing to the tree cost or the node count; its size, from byte and
    // line-break totals, is checked only against the CDATA bound.
    if (node.GetType() == XmlNodeObj::kCDataNode) {
        std::size_t bytes = 0;
        std::size_t lineBreaks = 0;
        if (const ChunkList* chunks = node.GetStringList()) {
            // The list is walked by its own cursor, which is put back: the pieces are not copied.
            auto& walk = const_cast<ChunkList&>(*chunks);
            // The cursor position is saved before walking and restored after, so the caller sees
            // the list as it was.
            const int keep = walk.GetIndex();
            for (bool more = walk.MoveFirst(); more; more = walk.MoveNext()) {
                const CharString& piece = *walk.GetCurrent();
                const char* text = piece.GetData();
                bytes += piece.GetLength();
                lineBreaks += static_cast<std::size_t>(std::count(text, text + piece.GetLength(), '\n'));
            }
            walk.SetCurrent(keep);
        }
        const std::size_t cost = XmlDocObj::CDataLoadCost(bytes, lineBreaks);
        if (cost > limits.maxCDataBytes)
            fit = { XmlDocObj::LoadFit::kCDataTooLong, parent != nullptr ? parent : &node, cost };
        return 0;
    }
    // The text bound is checked on bytes, while the stored string is charged by characters.
    if (node.GetType() == XmlNodeObj::kTextNode) {
        std::size_t chars = 0;
        std::size_t bytes = 0;
        rv::MeasureLoadedText(node.GetContent(), chars, bytes);
        if (bytes > limits.maxTextBytes) {
            fit = { XmlDocObj::LoadFit::kTextTooLong, parent != nullptr ? parent : &node, bytes };
            return 0;
        }
        ++nodes;
        return sizeof(XmlNodeObj) + kHeapBlockOverhead + ExactCost(4) + ExactCost(chars); // named "text"
    }
    std::size_t cost = LoadedCost(node, nodes);
    // Children are summed only while the fit still holds, so after a failure the returned cost is
    // partial and the caller must read fit first.
    for (const XmlNodeObj* c = node.GetChildren(); c != nullptr && fit.kind == XmlDocObj::LoadFit::kFits;
         c = c->GetNext())
        cost += SubtreeCost(*c, &node, limits, nodes, fit);
    return cost;
}

} // namespace

// A document without a root returns the default LoadFit untouched.
XmlDocObj::LoadFit XmlDocObj::CheckLoadable(const XmlLoadLimits& limits, bool handOff) const
{
    LoadFit fit;
    if (root_ == nullptr)
        return fit;
    std::size_t nodes = 0;
    const std::size_t rootCost = LoadedCost(*root_, nodes);
    // The batch size is capped at half the tree bound, so a batch always fits beside the root.
    const std::size_t batch = std::min(kHandOffBatchBytes, limits.maxTreeBytes / 2);
    // As the loader goes: the ended children stay in the tree until they reach a batch.
    std::size_t kept = 0;
    for (const XmlNodeObj* c = root_->GetChildren(); c != nullptr; c = c->GetNext()) {
        const std::size_t part = SubtreeCost(*c, root_, limits, nodes, fit);
        if (fit.kind != LoadFit::kFits)
            return fit;
        // With maxTreeBytes 1000, rootCost 100, kept 600 and part 400, the total is 1100 and the
        // load fails. With hand-off the blame falls on the child and its own part, otherwise on
        // the root and the kept total.
        if (rootCost + kept + part > limits.maxTreeBytes)
            return { LoadFit::kPartTooLarge, handOff ? c : root_, handOff ? part : kept + part };
        kept += part;
        // With hand-off, reaching the batch drops the kept total to zero, as ended children are
        // passed on; batch 500 and kept 600 resets to 0.
        if (handOff && kept >= batch)
            kept = 0;
    }
    // The node count is checked only once every child has fit, and includes the root.
    if (nodes > limits.maxNodes)
        return { LoadFit::kTooManyNodes, root_, nodes };
    return fit;
}

// A new document starts as version 1.0 in utf-8 and stores the data pointer it is given.
XmlDocObj::XmlDocObj(XmlDocumentData* documentData) : version_(L"1.0"), encoding_(L"utf-8"), documentData_(documentData)
{
}

// Deleting the root frees the whole tree, since each node owns its children.
XmlDocObj::~XmlDocObj() { delete root_; }

void XmlDocObj::SetRoot(XmlNodeObj* root)
{
    // Setting the current root again must not delete it, or root_ would point at freed memory; any
    // other root replaces and frees the old one, and the document takes ownership.
    if (root == root_)
        return;
    delete root_;
    root_ = root;
}
