// The XML loader on arbitrary bytes. A document that loads is saved and loaded again, and the
// second tree must be the first: the same elements, attributes, texts and CDATA bytes, in the
// same order, and the same encoding. What the writer changes by design is left out:
// - comments are not written, so texts that only a comment kept apart are compared joined;
// - a text that holds '&' is written unescaped when it looks escaped already (so that "&amp;"
//   typed as text reads back as "&", and "&#32;" as a blank that makes no text at all): beside
//   such a text, only the other children are compared.
// A document whose encoding lacks a character of a name may fail to save (with a message, before
// anything is written); a document in UTF-8 must always save.
#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <memory>
#include <sstream>
#include <string>
#include <variant>
#include <vector>
#include <wx/log.h>

#include "fuzz_util.h"
#include "xml/xmltree.h"

namespace rv {
namespace {

std::wstring Wide(const KLPStr& s) { return std::wstring(s.GetData(), s.GetLength()); }

// The children of one element as the comparison sees them: texts joined across comments, and the
// other nodes.
using Item = std::variant<std::wstring, XmlNodeObj*>;

std::vector<Item> Items(XmlNodeObj* first)
{
    std::vector<Item> items;
    for (XmlNodeObj* node = first; node != nullptr; node = node->GetNext()) {
        if (node->GetType() == XmlNodeObj::kCommentNode)
            continue;
        if (node->GetType() != XmlNodeObj::kTextNode) {
            items.emplace_back(node);
            continue;
        }
        const std::wstring text = Wide(node->GetContent());
        if (!items.empty() && std::holds_alternative<std::wstring>(items.back()))
            std::get<std::wstring>(items.back()) += text;
        else
            items.emplace_back(text);
    }
    std::erase_if(
        items, [](const Item& i) { return std::holds_alternative<std::wstring>(i) && std::get<0>(i).empty(); });
    return items;
}

std::wstring Attributes(const XmlNodeObj& node)
{
    std::wstring out;
    for (const XmlPropObj* a = node.GetAttributes(); a != nullptr; a = a->GetNext())
        out += L" " + Wide(a->GetName()) + L"=\"" + Wide(a->GetValue()) + L"\"";
    return out;
}

// The CDATA bytes, read without taking them.
std::string Chunks(XmlNodeObj& node)
{
    std::string all;
    std::unique_ptr<ChunkList> chunks = node.TakeStringList();
    if (chunks == nullptr)
        return all;
    if (chunks->MoveFirst()) {
        do {
            all.append(chunks->GetCurrent()->GetData(), chunks->GetCurrent()->GetLength());
        } while (chunks->MoveNext());
    }
    node.SetStringList(std::move(chunks));
    return all;
}

bool IsUtf8(const KLPStr& encoding)
{
    std::wstring e = Wide(encoding);
    for (wchar_t& c : e)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return e == L"utf-8" || e == L"utf8";
}

std::string Show(const std::wstring& s) { return fuzz::Printable(s); }

// The CDATA bytes of the first tree, kept before it is saved (saving frees them).
using ChunkMemo = std::vector<std::pair<XmlNodeObj*, std::string>>;

void Remember(XmlNodeObj* first, ChunkMemo& memo)
{
    for (XmlNodeObj* node = first; node != nullptr; node = node->GetNext()) {
        memo.emplace_back(node, Chunks(*node));
        Remember(node->GetChildren(), memo);
    }
}

const std::string& Remembered(const ChunkMemo& memo, XmlNodeObj* node)
{
    for (const auto& [n, bytes] : memo) {
        if (n == node)
            return bytes;
    }
    static const std::string none;
    return none;
}

// Empty when the children of a (first tree) and b (second tree) agree, else the first difference.
std::string Compare(XmlNodeObj* a, XmlNodeObj* b, const ChunkMemo& memo, const std::string& path)
{
    std::vector<Item> x = Items(a);
    std::vector<Item> y = Items(b);
    const auto isText = [](const Item& i) { return std::holds_alternative<std::wstring>(i); };
    const bool escaped = std::any_of(x.begin(), x.end(),
        [&](const Item& i) { return isText(i) && std::get<0>(i).find(L'&') != std::wstring::npos; });
    if (escaped) {
        std::erase_if(x, isText);
        std::erase_if(y, isText);
    }
    if (x.size() != y.size())
        return path + ": " + std::to_string(x.size()) + " children became " + std::to_string(y.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        const std::string here = path + "/" + std::to_string(i);
        if (x[i].index() != y[i].index())
            return here + ": a text and a node changed places";
        if (x[i].index() == 0) {
            const std::wstring& s = std::get<0>(x[i]);
            const std::wstring& t = std::get<0>(y[i]);
            if (s != t)
                return here + ": text [" + Show(s) + "] became [" + Show(t) + "]";
            continue;
        }
        XmlNodeObj& n = *std::get<1>(x[i]);
        XmlNodeObj& m = *std::get<1>(y[i]);
        if (n.GetType() != m.GetType() || Wide(n.GetName()) != Wide(m.GetName())
            || Wide(n.GetContent()) != Wide(m.GetContent()) || Attributes(n) != Attributes(m))
            return here + ": node <" + Show(Wide(n.GetName()) + Attributes(n)) + "> became <"
                + Show(Wide(m.GetName()) + Attributes(m)) + ">";
        if (Remembered(memo, &n) != Chunks(m))
            return here + ": the CDATA bytes changed";
        const std::string inner = Compare(n.GetChildren(), m.GetChildren(), memo, here);
        if (!inner.empty())
            return inner;
    }
    return std::string();
}

} // namespace
} // namespace rv

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    wxLog::EnableLogging(false); // load errors are expected by the thousand
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    XmlDocObj first;
    std::istringstream in(input);
    if (!first.Load(in))
        return 0;
    rv::ChunkMemo memo;
    rv::Remember(first.GetRoot(), memo);
    std::ostringstream saved;
    if (!first.Save(saved)) {
        if (rv::IsUtf8(first.GetEncoding()))
            rv::fuzz::Fail("a loaded UTF-8 document does not save");
        return 0;
    }
    XmlDocObj second;
    std::istringstream again(saved.str());
    if (!second.Load(again))
        rv::fuzz::Fail("a saved document does not load", saved.str());
    std::string difference = rv::Compare(first.GetRoot(), second.GetRoot(), memo, "");
    if (difference.empty() && !(second.GetEncoding() == first.GetEncoding()))
        difference = "the encoding changed";
    if (!difference.empty())
        rv::fuzz::Fail("load, save, load changed the tree", difference + "\nsaved:\n" + saved.str());
    return 0;
}
