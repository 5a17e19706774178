#include <algorithm>
#include <cstdint>
#include <expat.h>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>
#include <wx/log.h>

#include "support/klpstrtext.h"
#include "support/support.h"
#include "xml/xmltree.h"

namespace rv {

namespace {

class XmlTreeTest : public ::testing::Test {
protected:
    void SetUp() override { log_ = std::make_unique<rv::test::LogCapture>(); }
    void TearDown() override { log_.reset(); }

    // What the tree sent to the framework's error log.
    std::vector<std::string> Logged() const
    {
        std::vector<std::string> messages;
        for (const wxString& m : log_->Messages())
            messages.push_back(m.ToStdString(wxConvUTF8));
        return messages;
    }

    bool Load(XmlDocObj& doc, const std::string& text)
    {
        std::istringstream in(text);
        return doc.Load(in);
    }

    static std::string Save(XmlDocObj& doc)
    {
        std::ostringstream out;
        EXPECT_TRUE(doc.Save(out));
        return out.str();
    }

    static std::string Expected(XML_Error code, int line)
    {
        return "XML parsing error: '" + std::string(XML_ErrorString(code)) + "' at line " + std::to_string(line);
    }

    std::unique_ptr<rv::test::LogCapture> log_;
};

using rv::test::W;

std::string Joined(const ChunkList& chunks)
{
    ChunkList walk = chunks;
    std::string all;
    if (walk.MoveFirst()) {
        do {
            all.append(walk->GetData(), walk->GetLength());
        } while (walk.MoveNext());
    }
    return all;
}

// The whole tree as text, CDATA content included (the chunk lists are taken).
std::wstring Dump(XmlNodeObj* node, bool withComments = true)
{
    std::wstring out;
    for (; node != nullptr; node = node->GetNext()) {
        if (!withComments && node->GetType() == XmlNodeObj::kCommentNode)
            continue;
        out += L"(" + std::to_wstring(node->GetType()) + L" " + W(node->GetName()) + L" [" + W(node->GetContent())
            + L"]";
        for (const XmlPropObj* a = node->GetAttributes(); a != nullptr; a = a->GetNext())
            out += L" " + W(a->GetName()) + L"=" + W(a->GetValue());
        if (std::unique_ptr<ChunkList> chunks = node->TakeStringList()) {
            const std::string bytes = Joined(*chunks);
            out += L" {" + std::wstring(bytes.begin(), bytes.end()) + L"}";
        }
        out += Dump(node->GetChildren(), withComments) + L")";
    }
    return out;
}

XmlNodeObj* Child(XmlNodeObj* node, int index)
{
    XmlNodeObj* child = node->GetChildren();
    while (child != nullptr && index-- > 0)
        child = child->GetNext();
    return child;
}

int CountChildren(const XmlNodeObj* node)
{
    int n = 0;
    for (const XmlNodeObj* c = node->GetChildren(); c != nullptr; c = c->GetNext())
        ++n;
    return n;
}

// ---------------------------------------------------------------------------
// Loading

TEST_F(XmlTreeTest, LoadsEveryNodeKind)
{
    XmlDocObj doc;
    ASSERT_TRUE(Load(doc,
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<!-- dropped: before the root -->\n"
        "<Root b=\"2\" a=\"x&amp;y\">\n"
        "  <Value>caf\xC3\xA9</Value>\n"
        "  <!-- kept -->\n"
        "  <Data><![CDATA[QUJD]]></Data>\n"
        "  <Empty/>\n"
        "</Root>\n"
        "<!-- dropped: after the root -->\n"));
    EXPECT_TRUE(Logged().empty());
    EXPECT_EQ(W(doc.GetVersion()), L"1.0");
    EXPECT_EQ(W(doc.GetEncoding()), L"utf-8");

    XmlNodeObj* root = doc.GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetType(), XmlNodeObj::kElementNode);
    EXPECT_EQ(W(root->GetName()), L"Root");
    EXPECT_EQ(root->GetParent(), nullptr);
    ASSERT_NE(root->GetAttributes(), nullptr);
    EXPECT_EQ(W(root->GetAttributes()->GetName()), L"b"); // order of the file
    EXPECT_EQ(W(root->GetAttribute(L"a", L"")), L"x&y");
    ASSERT_EQ(CountChildren(root), 4);

    XmlNodeObj* value = Child(root, 0);
    EXPECT_EQ(W(value->GetName()), L"Value");
    EXPECT_EQ(value->GetParent(), root);
    ASSERT_NE(value->GetChildren(), nullptr);
    EXPECT_EQ(value->GetChildren()->GetType(), XmlNodeObj::kTextNode);
    EXPECT_EQ(W(value->GetChildren()->GetName()), L"text");
    EXPECT_EQ(W(value->GetChildContent()), L"caf\u00e9");

    XmlNodeObj* comment = Child(root, 1);
    EXPECT_EQ(comment->GetType(), XmlNodeObj::kCommentNode);
    EXPECT_EQ(W(comment->GetName()), L"comment");
    EXPECT_EQ(W(comment->GetContent()), L" kept ");

    XmlNodeObj* data = Child(root, 2);
    ASSERT_NE(data->GetChildren(), nullptr);
    EXPECT_EQ(data->GetChildren()->GetType(), XmlNodeObj::kCDataNode);
    EXPECT_EQ(W(data->GetChildren()->GetName()), L"CDATA");
    EXPECT_EQ(W(data->GetChildren()->GetContent()), L"");
    std::unique_ptr<ChunkList> chunks = data->TakeChildStringList();
    ASSERT_NE(chunks, nullptr);
    EXPECT_EQ(Joined(*chunks), "QUJD");
    EXPECT_EQ(data->TakeChildStringList(), nullptr); // taken once

    EXPECT_EQ(Child(root, 3)->GetChildren(), nullptr);
}

TEST_F(XmlTreeTest, DeclarationGivesVersionAndEncoding)
{
    XmlDocObj plain;
    ASSERT_TRUE(Load(plain, "<a/>"));
    EXPECT_EQ(W(plain.GetVersion()), L""); // no declaration: no version
    EXPECT_EQ(W(plain.GetEncoding()), L"utf-8");

    XmlDocObj latin;
    ASSERT_TRUE(Load(latin, "<?xml version='1.0' encoding='ISO-8859-1'?><a>\xE9</a>"));
    EXPECT_EQ(W(latin.GetVersion()), L"1.0");
    EXPECT_EQ(W(latin.GetEncoding()), L"ISO-8859-1");
    EXPECT_EQ(W(latin.GetRoot()->GetChildContent()), L"\u00e9");

    // Blanks around the '=' are XML's own: the declaration reads as the parser reads the file.
    XmlDocObj spaced;
    ASSERT_TRUE(Load(spaced, "<?xml version = '1.0' encoding  =\t\"ISO-8859-1\" ?><a>\xE9</a>"));
    EXPECT_EQ(W(spaced.GetVersion()), L"1.0");
    EXPECT_EQ(W(spaced.GetEncoding()), L"ISO-8859-1");
    EXPECT_EQ(W(spaced.GetRoot()->GetChildContent()), L"\u00e9");
}

TEST_F(XmlTreeTest, EncodingUnknownToExpatGoesThroughTheFrameworkConverter)
{
    XmlDocObj doc;
    ASSERT_TRUE(Load(doc, "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\x80 \xB5</a>"));
    EXPECT_EQ(W(doc.GetRoot()->GetChildContent()), L"\u20ac \u00b5");
    EXPECT_EQ(W(doc.GetEncoding()), L"windows-1252");

    XmlDocObj bogus;
    EXPECT_FALSE(Load(bogus, "<?xml version=\"1.0\" encoding=\"no-such-charset\"?><a/>"));
    ASSERT_EQ(Logged().size(), 1u);
    EXPECT_EQ(Logged()[0], Expected(XML_ERROR_UNKNOWN_ENCODING, 1));
}

TEST_F(XmlTreeTest, WhitespaceHandling)
{
    struct Case {
        const char* body;
        int textNodes;
        const wchar_t* first; // content of the first text node
    };
    const Case cases[] = {
        { "<a>  \n\t  \r\n </a>", 0, nullptr }, // blanks between markup make no node
        { "<a>&#32;&#10;</a>", 0, nullptr },
        { "<a>  x  </a>", 1, L"  x  " },
        { "<a>  &lt;x</a>", 1, L"  <x" }, // blanks before an entity reference are kept
        { "<a>\t&amp;</a>", 1, L"\t&" },
        { "<a>x&amp;y &#65;</a>", 1, L"x&y A" },
        { "<a> <b/> y</a>", 1, L" y" }, // the first blank is followed by markup
        // A line break is a piece of its own: it and the blanks before it are
        // dropped, so that an indented value still reads as a number.
        { "<a>\n  1.5\n</a>", 1, L"  1.5\n" },
        { "<a>  \r\n  &lt;x</a>", 1, L"  <x" },
        { "<a>p<!--c-->q</a>", 2, L"p" }, // a comment ends the text node
        { "<a>p<b/>q</a>", 2, L"p" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        XmlDocObj doc;
        ASSERT_TRUE(Load(doc, c.body));
        int texts = 0;
        const XmlNodeObj* first = nullptr;
        for (const XmlNodeObj* n = doc.GetRoot()->GetChildren(); n != nullptr; n = n->GetNext()) {
            if (n->GetType() == XmlNodeObj::kTextNode) {
                if (texts++ == 0)
                    first = n;
            }
        }
        EXPECT_EQ(texts, c.textNodes);
        if (c.first != nullptr) {
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(W(first->GetContent()), c.first);
        }
    }
}

// Blanks at the end of one read block and the text in the next arrive as two
// pieces as well.
TEST_F(XmlTreeTest, LeadingBlanksAcrossReadBlocksAreKept)
{
    for (std::size_t blanksBefore : { 1u, 2u, 4u }) {
        // The text of <w> starts `blanksBefore` bytes before the end of the first block.
        const std::string filler(65535 - blanksBefore - std::string("<a><v></v><w>").size(), 'x');
        XmlDocObj doc;
        ASSERT_TRUE(Load(doc, "<a><v>" + filler + "</v><w>    z</w></a>"));
        EXPECT_EQ(W(Child(doc.GetRoot(), 1)->GetChildContent()), L"    z");
    }
}

TEST_F(XmlTreeTest, LargeCDataArrivesInPiecesAndIsKeptWhole)
{
    std::string payload;
    for (int i = 0; i < 200000; ++i)
        payload.push_back("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[i % 64]);
    XmlDocObj doc;
    ASSERT_TRUE(Load(doc, "<a><d><![CDATA[" + payload + "]]></d></a>"));
    std::unique_ptr<ChunkList> chunks = Child(doc.GetRoot(), 0)->TakeChildStringList();
    ASSERT_NE(chunks, nullptr);
    EXPECT_GT(chunks->GetLastIndex(), 0); // more than one piece
    EXPECT_EQ(Joined(*chunks), payload);
}

// ---------------------------------------------------------------------------
// Incremental hand-off of CDATA sections

class RecordingReader : public XmlDocumentData {
public:
    struct Seen {
        std::wstring path; // element names from the root, '/'-separated
        std::string data;
        bool pathIsBare = true; // no attributes, one child per level
    };
    std::vector<Seen> seen;
    bool throwOnRead = false;

    void ReadXmlTree(const XmlDocObj& tree) override
    {
        if (throwOnRead)
            throw std::runtime_error("reader failed");
        Seen s;
        XmlNodeObj* node = tree.GetRoot();
        while (node != nullptr) {
            if (node->GetAttributes() != nullptr || node->GetNext() != nullptr)
                s.pathIsBare = false;
            if (!s.path.empty())
                s.path += L"/";
            s.path += W(node->GetName());
            XmlNodeObj* child = node->GetChildren();
            if (child != nullptr && child->GetType() == XmlNodeObj::kCDataNode) {
                if (child->GetNext() != nullptr)
                    s.pathIsBare = false;
                s.path += L"/" + W(child->GetName());
                if (std::unique_ptr<ChunkList> chunks = node->TakeChildStringList())
                    s.data = Joined(*chunks);
                break;
            }
            node = child;
        }
        seen.push_back(s);
    }
};

const char* const kWorksheet = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                               "<Ravelo_Vektis_Document version=\"6.07\">\n"
                               "  <Functions count=\"0\"/>\n"
                               "  <Diagram1>\n"
                               "    <Points>3</Points>\n"
                               "    <Graph1>\n"
                               "      <Name>g</Name>\n"
                               "      <XValuesBase64><![CDATA[AAAA]]></XValuesBase64>\n"
                               "    </Graph1>\n"
                               "  </Diagram1>\n"
                               "  <Picture1>\n"
                               "    <Size>3</Size>\n"
                               "    <DataBase64><![CDATA[QUJD]]></DataBase64>\n"
                               "  </Picture1>\n"
                               "</Ravelo_Vektis_Document>\n";

TEST_F(XmlTreeTest, CDataIsHandedOffWithItsPathAndLeftOutOfTheTree)
{
    RecordingReader reader;
    XmlDocObj doc(&reader);
    ASSERT_TRUE(Load(doc, kWorksheet));

    ASSERT_EQ(reader.seen.size(), 2u);
    EXPECT_EQ(reader.seen[0].path, L"Ravelo_Vektis_Document/Diagram1/Graph1/XValuesBase64/CDATA");
    EXPECT_EQ(reader.seen[0].data, "AAAA");
    EXPECT_TRUE(reader.seen[0].pathIsBare);
    EXPECT_EQ(reader.seen[1].path, L"Ravelo_Vektis_Document/Picture1/DataBase64/CDATA");
    EXPECT_EQ(reader.seen[1].data, "QUJD");
    EXPECT_TRUE(reader.seen[1].pathIsBare);

    // The final tree keeps the elements, their values and attributes, but no CDATA.
    XmlNodeObj* root = doc.GetRoot();
    EXPECT_EQ(W(root->GetAttribute(L"version", L"")), L"6.07");
    XmlNodeObj* picture = Child(root, 2);
    EXPECT_EQ(W(picture->GetName()), L"Picture1");
    EXPECT_EQ(W(Child(picture, 0)->GetChildContent()), L"3");
    EXPECT_EQ(Child(picture, 1)->GetChildren(), nullptr);
    XmlNodeObj* xValues = Child(Child(Child(root, 1), 1), 1);
    EXPECT_EQ(W(xValues->GetName()), L"XValuesBase64");
    EXPECT_EQ(xValues->GetChildren(), nullptr);
}

TEST_F(XmlTreeTest, ReaderExceptionReachesTheCallerAndLeavesTheTree)
{
    RecordingReader reader;
    reader.throwOnRead = true;
    XmlDocObj doc(&reader);
    EXPECT_THROW(Load(doc, kWorksheet), std::runtime_error);
    EXPECT_FALSE(doc.IsOk());
    EXPECT_TRUE(Logged().empty());
}

// ---------------------------------------------------------------------------
// Saving

TEST_F(XmlTreeTest, SaveLayout)
{
    XmlDocObj doc;
    auto* root = new XmlNodeObj(XmlNodeObj::kElementNode, L"Root");
    root->AddAttribute(L"version", L"6.07");
    root->AddAttribute(L"date", L"01.02.2024 03:04:05");
    doc.SetRoot(root);
    new XmlNodeObj(new XmlNodeObj(root, XmlNodeObj::kElementNode, L"A"), XmlNodeObj::kTextNode, L"", L"1.5");
    auto* group = new XmlNodeObj(root, XmlNodeObj::kElementNode, L"B");
    new XmlNodeObj(new XmlNodeObj(group, XmlNodeObj::kElementNode, L"C"), XmlNodeObj::kTextNode, L"", L"t");
    new XmlNodeObj(group, XmlNodeObj::kElementNode, L"E");
    new XmlNodeObj(root, XmlNodeObj::kCommentNode, L"comment", L"not written");
    auto* data = new XmlNodeObj(root, XmlNodeObj::kElementNode, L"D");
    auto* cdata = new XmlNodeObj(data, XmlNodeObj::kCDataNode, L"");
    auto chunks = std::make_unique<ChunkList>();
    chunks->Append();
    chunks->GetCurrent()->Append("QUJD");
    cdata->SetStringList(std::move(chunks));

    const std::string expected = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                 "<Root version=\"6.07\" date=\"01.02.2024 03:04:05\">\n"
                                 "  <A>1.5</A>\n"
                                 "  <B>\n"
                                 "    <C>t</C>\n"
                                 "    <E/>\n"
                                 "  </B>\n"
                                 "  \n"
                                 "  <D>\n"
                                 "    <![CDATA[QUJD]]>\n"
                                 "  </D>\n"
                                 "</Root>\n";
    EXPECT_EQ(Save(doc), expected);

    // The CDATA content is freed as it is written: a second save has none.
    std::string second = expected;
    second.replace(second.find("QUJD"), 4, "");
    EXPECT_EQ(Save(doc), second);
}

TEST_F(XmlTreeTest, SaveFailsWithoutRootOrWhenTheStreamFails)
{
    XmlDocObj empty;
    std::ostringstream out;
    EXPECT_FALSE(empty.Save(out));
    EXPECT_TRUE(out.str().empty());

    XmlDocObj doc;
    doc.SetRoot(new XmlNodeObj(XmlNodeObj::kElementNode, L"a"));
    std::ostream broken(nullptr); // every write fails
    EXPECT_FALSE(doc.Save(broken));
}

TEST_F(XmlTreeTest, TextEscaping)
{
    struct Case {
        const wchar_t* content;
        const char* written;
        const wchar_t* readBack;
    };
    const Case cases[] = {
        { L"a<b>c", "a&lt;b&gt;c", L"a<b>c" },
        { L"x & y", "x &amp; y", L"x & y" },
        // Texts escaped by the worksheet writer pass unchanged.
        { L"a&amp;b", "a&amp;b", L"a&b" },
        { L"tab&#136;end", "tab&#136;end", L"tab\tend" }, // a shifted code reads as the code
        // A character 128..159 stays itself; control characters that XML
        // cannot hold are written as the shifted codes, U+FFFE and U+FFFF
        // (which have no form) as U+FFFD.
        { L"c\u0088\u009F", "c\xC2\x88\xC2\x9F", L"c\u0088\u009F" },
        { L"\x01\x1F\t\n", "&#128;&#158;\t\n", L"\x01\x1F\t\n" },
        { L"\uFFFE\uFFFF", "\xEF\xBF\xBD\xEF\xBF\xBD", L"\uFFFD\uFFFD" },
        // What would not read back as a character is escaped.
        { L"&#0;", "&amp;#0;", L"&#0;" },
        { L"&#;&#x41;&am", "&amp;#;&amp;#x41;&amp;am", L"&#;&#x41;&am" },
        { L"&#99999999999;", "&amp;#99999999999;", L"&#99999999999;" },
        { L"\u00e9\u20ac\U0001F600", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", L"\u00e9\u20ac\U0001F600" },
        // A raw CR would read back as a line feed.
        { L"x\r", "x&#13;", L"x\r" },
        { L"a\r\nb", "a&#13;\nb", L"a\r\nb" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        XmlDocObj doc;
        auto* root = new XmlNodeObj(XmlNodeObj::kElementNode, L"v");
        new XmlNodeObj(root, XmlNodeObj::kTextNode, L"", c.content);
        doc.SetRoot(root);
        const std::string saved = Save(doc);
        EXPECT_EQ(saved, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<v>" + std::string(c.written) + "</v>\n");
        XmlDocObj back;
        ASSERT_TRUE(Load(back, saved));
        EXPECT_EQ(W(back.GetRoot()->GetChildContent()), c.readBack);
    }
}

// Macro steps keep typed text in attributes; it must read back as typed.
TEST_F(XmlTreeTest, AttributeValuesAreEscapedAndReadBack)
{
    const wchar_t* values[] = {
        L"say \"hi\"",
        L"a<b>c",
        L"x & y &amp; &#65;",
        L"tab\there\nnew\r\nline",
        L"'single'",
        L"\u00e9\u20ac",
    };
    for (const wchar_t* value : values) {
        XmlDocObj doc;
        auto* root = new XmlNodeObj(XmlNodeObj::kElementNode, L"CMD_EDITINSERT");
        root->AddAttribute(L"text", value);
        doc.SetRoot(root);
        const std::string saved = Save(doc);
        XmlDocObj back;
        ASSERT_TRUE(Load(back, saved)) << saved;
        EXPECT_EQ(W(back.GetRoot()->GetAttribute(L"text", L"?")), value) << saved;
    }
    XmlDocObj doc;
    auto* root = new XmlNodeObj(XmlNodeObj::kElementNode, L"a");
    root->AddAttribute(L"v", L"<\"&\t>");
    doc.SetRoot(root);
    EXPECT_EQ(Save(doc), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<a v=\"&lt;&quot;&amp;&#9;&gt;\"/>\n");
}

TEST_F(XmlTreeTest, TheDeclarationWritesTheVersionSet)
{
    XmlDocObj doc;
    EXPECT_EQ(W(doc.GetVersion()), L"1.0");
    doc.SetVersion(L"1.1");
    EXPECT_EQ(W(doc.GetVersion()), L"1.1");
    doc.SetRoot(new XmlNodeObj(XmlNodeObj::kElementNode, L"a"));
    EXPECT_EQ(Save(doc), "<?xml version=\"1.1\" encoding=\"utf-8\"?>\n<a/>\n");
    doc.SetVersion(L""); // none of its own, as a document read without a declaration
    EXPECT_EQ(Save(doc), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<a/>\n");
}

TEST_F(XmlTreeTest, TextInAnotherEncodingLosesNothing)
{
    XmlDocObj doc;
    doc.SetEncoding(L"ISO-8859-1");
    auto* root = new XmlNodeObj(XmlNodeObj::kElementNode, L"v");
    new XmlNodeObj(root, XmlNodeObj::kTextNode, L"", L"\u00e9\u20ac");
    doc.SetRoot(root);
    const std::string saved = Save(doc);
    EXPECT_EQ(saved, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<v>\xE9&#8364;</v>\n");
    XmlDocObj back;
    ASSERT_TRUE(Load(back, saved));
    EXPECT_EQ(W(back.GetRoot()->GetChildContent()), L"\u00e9\u20ac");
}

// A saved file is in its declared encoding throughout: names, attribute
// values, text and CDATA. What the encoding lacks becomes a character
// reference where XML has one.
TEST_F(XmlTreeTest, EveryPartIsSavedInTheDeclaredEncoding)
{
    struct Case {
        const wchar_t* encoding;
        const char* expected; // empty: only the round trip is checked
    };
    const Case cases[] = {
        { L"ISO-8859-1",
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<\xE9l "
            "\xE9=\"\xE9&#8364;\"><![CDATA[\xE9]]>\xE9&#8364;</\xE9l>\n" },
        { L"windows-1252",
            "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<\xE9l "
            "\xE9=\"\xE9\x80\"><![CDATA[\xE9]]>\xE9\x80</\xE9l>\n" },
        { L"UTF-16", "" },
        { L"utf-16le", "" },
        { L"UTF-16BE", "" },
        { L"ISO-8859-15", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.encoding).ToStdString());
        XmlDocObj doc;
        doc.SetEncoding(c.encoding);
        auto* root = new XmlNodeObj(XmlNodeObj::kElementNode, L"\u00e9l");
        root->AddAttribute(L"\u00e9", L"\u00e9\u20ac");
        auto* cdata = new XmlNodeObj(root, XmlNodeObj::kCDataNode, L"CDATA");
        auto chunks = std::make_unique<ChunkList>();
        chunks->Append();
        chunks->GetCurrent()->Append("\xC3\xA9", 2);
        cdata->SetStringList(std::move(chunks));
        new XmlNodeObj(root, XmlNodeObj::kTextNode, L"", L"\u00e9\u20ac");
        doc.SetRoot(root);
        const std::string saved = Save(doc);
        if (c.expected[0] != 0) {
            EXPECT_EQ(saved, c.expected);
        }
        XmlDocObj back;
        ASSERT_TRUE(Load(back, saved)) << saved;
        EXPECT_EQ(W(back.GetEncoding()), c.encoding);
        const std::string cdataBytes = "\xC3\xA9"; // as Dump widens them
        EXPECT_EQ(Dump(back.GetRoot()),
            L"(1 \u00e9l [] \u00e9=\u00e9\u20ac(4 CDATA [] {" + std::wstring(cdataBytes.begin(), cdataBytes.end())
                + L"})(3 text [\u00e9\u20ac]))");
    }
}

TEST_F(XmlTreeTest, AsciiDocumentGetsReferencesForEverythingElse)
{
    XmlDocObj doc;
    ASSERT_TRUE(Load(doc, "<?xml version=\"1.0\" encoding=\"US-ASCII\"?><a v=\"&#233;\">&#233;</a>"));
    EXPECT_EQ(Save(doc), "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n<a v=\"&#233;\">&#233;</a>\n");

    // 128..159 come back as themselves, the shifted codes as the codes.
    XmlDocObj controls;
    ASSERT_TRUE(Load(controls, "<?xml version=\"1.0\" encoding=\"US-ASCII\"?><a>&#x85;&#133;</a>"));
    EXPECT_EQ(W(controls.GetRoot()->GetChildContent()), L"\u0085\x06");
    const std::string saved = Save(controls);
    EXPECT_EQ(saved, "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n<a>&#x85;&#133;</a>\n");
    XmlDocObj back;
    ASSERT_TRUE(Load(back, saved));
    EXPECT_EQ(W(back.GetRoot()->GetChildContent()), L"\u0085\x06");
}

// A name or a CDATA section that the encoding cannot hold has no escape: the
// save fails with a message, before anything is written or freed.
TEST_F(XmlTreeTest, UnwritableNameOrCDataFailsTheSave)
{
    XmlDocObj doc;
    doc.SetEncoding(L"ISO-8859-1");
    auto* root = new XmlNodeObj(XmlNodeObj::kElementNode, L"a");
    new XmlNodeObj(root, XmlNodeObj::kElementNode, L"\u20ac");
    doc.SetRoot(root);
    std::ostringstream out;
    EXPECT_FALSE(doc.Save(out));
    EXPECT_EQ(out.str(), "");
    ASSERT_EQ(Logged().size(), 1u);
    EXPECT_NE(Logged()[0].find("cannot be written"), std::string::npos);

    auto* cdata = new XmlNodeObj(XmlNodeObj::kCDataNode, L"CDATA");
    auto chunks = std::make_unique<ChunkList>();
    chunks->Append();
    chunks->GetCurrent()->Append("\xE2\x82\xAC", 3);
    cdata->SetStringList(std::move(chunks));
    auto* second = new XmlNodeObj(XmlNodeObj::kElementNode, L"b");
    second->AddChild(cdata);
    doc.SetRoot(second);
    log_->Clear();
    std::ostringstream out2;
    EXPECT_FALSE(doc.Save(out2));
    EXPECT_EQ(out2.str(), "");
    EXPECT_EQ(Logged().size(), 1u);
    std::unique_ptr<ChunkList> kept = cdata->TakeStringList(); // still there
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(Joined(*kept), "\xE2\x82\xAC");

    XmlDocObj unknown;
    unknown.SetEncoding(L"no-such-charset");
    unknown.SetRoot(new XmlNodeObj(XmlNodeObj::kElementNode, L"a"));
    std::ostringstream out3;
    EXPECT_FALSE(unknown.Save(out3));
}

TEST_F(XmlTreeTest, LoadSaveLoadGivesTheSameTree)
{
    std::string big;
    for (int i = 0; i < 150000; ++i)
        big.push_back(static_cast<char>('A' + i % 26));
    const std::string original = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                 "<Ravelo_Vektis_Macro version=\"1.0\">\n"
                                 "  <CMD_EDITINSERT window=\"5\" startx=\"1\" text=\"a &quot;b&quot; &lt;c&gt;\">"
                                 "  &lt;x y&amp;z &#228;</CMD_EDITINSERT>\n"
                                 "  <!-- a comment -->\n"
                                 "  <CMD_MODIFYGRAPH allgraphs=\"1\">\n"
                                 "    <Graph1>\n"
                                 "      <Name>n</Name>\n"
                                 "      <XValuesBase64><![CDATA["
        + big
        + "]]></XValuesBase64>\n"
          "    </Graph1>\n"
          "  </CMD_MODIFYGRAPH>\n"
          "</Ravelo_Vektis_Macro>\n";
    XmlDocObj first;
    ASSERT_TRUE(Load(first, original));
    XmlDocObj reference;
    ASSERT_TRUE(Load(reference, original));

    XmlDocObj second;
    ASSERT_TRUE(Load(second, Save(first)));
    ASSERT_EQ(Child(reference.GetRoot(), 1)->GetType(), XmlNodeObj::kCommentNode);
    // Comments are not saved; everything else comes back.
    const std::wstring expected = Dump(reference.GetRoot(), false);
    const std::wstring actual = Dump(second.GetRoot());
    EXPECT_TRUE(actual == expected)
        << "differs from position "
        << std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end()).first - actual.begin();
}

// Found by fuzz/fuzz_xml (load, save, load must give the same tree).
TEST_F(XmlTreeTest, FuzzFindsLoadSaveLoad)
{
    struct Case {
        const char* text;
        const char* fault;
    };
    const Case cases[] = {
        // The writer puts <b/> on a line of its own, and the line break and indentation join "p".
        { "<a>p<b/>q</a>", "mixed content gains blanks" },
        // Attribute values, names and CDATA are written as UTF-8 under a declaration of another
        // encoding: the value reads back as "\u00c3\u00a9", the name makes the file unreadable.
        { "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a v=\"\xE9\"/>", "attribute in Latin-1" },
        { "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><\xE9/>", "name in Latin-1" },
        // CDATA pieces are UTF-8 and are written as they are: the bytes C3 A9 come back as C3 83 C2 A9.
        { "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a><![CDATA[\xE9]]></a>", "CDATA in Latin-1" },
        // The code page leaves five bytes undefined; their C1 controls were written as those bytes,
        // which the reader of windows-1252 refuses.
        { "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>&#x90;</a>", "undefined byte of windows-1252" },
        { "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a v=\"&#x81;&#x8D;&#x8F;&#x9D;\x80\"/>",
            "undefined bytes of windows-1252 in an attribute" },
        // An encoding read through the converter one byte at a time: a character that takes two
        // bytes in it was written as those two, which the byte-wise reader refuses.
        { "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><a>&#x3042;</a>", "a character of two bytes" },
        // A text of blanks alone, or one whose blanks before its first other character hold a
        // line break, was written as it is and then dropped like the layout between elements.
        { "<a>&#137;</a>", "a text that is a line feed" },
        { "<a>&#136;</a>", "a text that is a tab" },
        { "<a>&#140;</a>", "a text that is a carriage return" },
        { "<a>&#159;</a>", "a text that is a blank" },
        { "<a>&#159;&#137;&#136;</a>", "a text of blanks of every kind" },
        { "<a>&#137;x</a>", "a text that begins with a line break" },
        { "<a>&#159;&#140;x<b/>&#137;</a>", "mixed content with such texts" },
        // Blanks before the '=' of the encoding: expat read the file as Latin-1, the program's own
        // look at the declaration as UTF-8.
        { "<?xml version=\"1.0\" encoding  =\"ISO-8859-1\"?><a\xAA/>", "blanks before the = of the encoding" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        XmlDocObj first;
        ASSERT_TRUE(Load(first, c.text));
        XmlDocObj reference;
        ASSERT_TRUE(Load(reference, c.text));
        XmlDocObj second;
        if (!Load(second, Save(first))) {
            ADD_FAILURE() << "the saved document does not load";
            continue;
        }
        EXPECT_EQ(W(second.GetEncoding()), W(reference.GetEncoding()));
        const std::wstring expected = Dump(reference.GetRoot());
        const std::wstring actual = Dump(second.GetRoot());
        EXPECT_TRUE(actual == expected)
            << "differs from position "
            << std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end()).first - actual.begin();
    }
}

// Found by fuzz/fuzz_xml: a document read without a version (no declaration, or blanks around
// the '=' of "version = \"1.0\"", which the declaration reader misses) is saved with
// version="", which is no well-formed XML declaration: it is saved with version "1.0".
TEST_F(XmlTreeTest, FuzzFindSavedDeclarationHasAVersion)
{
    for (const char* text : { "<a/>", "<?xml version = \"1.0\"?><a/>" }) {
        SCOPED_TRACE(text);
        XmlDocObj doc;
        ASSERT_TRUE(Load(doc, text));
        EXPECT_EQ(Save(doc).find("version=\"\""), std::string::npos);
    }
}

// ---------------------------------------------------------------------------
// Errors and hostile input

TEST_F(XmlTreeTest, MalformedInputFailsWithExpatsMessageAndLine)
{
    struct Case {
        const char* text;
        XML_Error code;
        int line;
    };
    const Case cases[] = {
        { "", XML_ERROR_NO_ELEMENTS, 1 },
        { "<a>\n<b>x</b>\n", XML_ERROR_NO_ELEMENTS, 3 }, // truncated
        { "<a>\n<b>\n</a>", XML_ERROR_TAG_MISMATCH, 3 }, // wrong nesting
        { "<a>\n<b x=\"1\"", XML_ERROR_UNCLOSED_TOKEN, 2 },
        { "<a>\n<b x=\"1<\"/></a>", XML_ERROR_INVALID_TOKEN, 2 },
        { "<a/>\n<b/>", XML_ERROR_JUNK_AFTER_DOC_ELEMENT, 2 },
        { "<a>&#0;</a>", XML_ERROR_BAD_CHAR_REF, 1 },
        { "<a>&undefined;</a>", XML_ERROR_UNDEFINED_ENTITY, 1 },
        { "<a>\xFF</a>", XML_ERROR_INVALID_TOKEN, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        log_->Clear();
        XmlDocObj doc;
        EXPECT_FALSE(Load(doc, c.text));
        EXPECT_FALSE(doc.IsOk());
        ASSERT_EQ(Logged().size(), 1u);
        EXPECT_EQ(Logged()[0], Expected(c.code, c.line));
    }
}

TEST_F(XmlTreeTest, FailedLoadLeavesTheDocumentAsItWas)
{
    XmlDocObj doc;
    ASSERT_TRUE(Load(doc, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><old/>"));
    XmlNodeObj* before = doc.GetRoot();
    EXPECT_FALSE(Load(doc, "<?xml version=\"1.1\" encoding=\"utf-8\"?><new><x></new>"));
    EXPECT_EQ(doc.GetRoot(), before);
    EXPECT_EQ(W(doc.GetRoot()->GetName()), L"old");
    EXPECT_EQ(W(doc.GetVersion()), L"1.0");
    EXPECT_EQ(W(doc.GetEncoding()), L"ISO-8859-1");

    // Sections handed off before the error stay handed off; the tree gets nothing.
    RecordingReader reader;
    XmlDocObj withData(&reader);
    EXPECT_FALSE(Load(withData, "<r><p><d><![CDATA[QUJD]]></d></p><broken></r>"));
    EXPECT_EQ(reader.seen.size(), 1u);
    EXPECT_FALSE(withData.IsOk());
}

std::string Laughs(const std::string& use)
{
    std::string dtd = "<?xml version=\"1.0\"?>\n<!DOCTYPE r [\n<!ENTITY l0 \"lollollollollollollollollollol\">\n";
    for (int i = 1; i <= 9; ++i) {
        dtd += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k)
            dtd += "&l" + std::to_string(i - 1) + ";";
        dtd += "\">\n";
    }
    return dtd + "]>\n" + use;
}

TEST_F(XmlTreeTest, DocumentTypeDeclarationsAndEntitiesAreRefused)
{
    // Entities can only be declared in a document type declaration, which no file of the program
    // has: every such file is refused, before any entity is expanded, dropped or fetched.
    const std::string refusedAtLine2 = "XML parsing error: 'document type declarations are not accepted' at line 2";
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        { Laughs("<r a=\"&l9;\"/>"), refusedAtLine2 },
        { Laughs("<r>&l9;</r>"), refusedAtLine2 },
        { "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY pi \"3.14\">]><r><f>[f] = &pi;*x</f></r>", refusedAtLine2 },
        { "\n<!DOCTYPE r [<!ENTITY x SYSTEM \"/etc/hostname\">]><r>&x;</r>", refusedAtLine2 },
        { "\n<!DOCTYPE r SYSTEM \"/etc/hostname\"><r/>", refusedAtLine2 },
        { "<r>\n[f] = &pi;*x</r>", Expected(XML_ERROR_UNDEFINED_ENTITY, 2) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        log_->Clear();
        XmlDocObj doc;
        EXPECT_FALSE(Load(doc, c.text));
        EXPECT_FALSE(doc.IsOk());
        ASSERT_EQ(Logged().size(), 1u);
        EXPECT_EQ(Logged()[0], c.message);
    }
    // XML's own five stay.
    XmlDocObj own;
    ASSERT_TRUE(Load(own, "<r>&lt;&gt;&amp;&quot;&apos;</r>"));
    EXPECT_EQ(W(own.GetRoot()->GetChildContent()), L"<>&\"'");
}

TEST_F(XmlTreeTest, NestingDepthIsCapped)
{
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    XmlDocObj doc;
    EXPECT_FALSE(Load(doc, deep));
    EXPECT_FALSE(doc.IsOk());
    ASSERT_EQ(Logged().size(), 1u);
    EXPECT_EQ(Logged()[0], "XML parsing error: 'elements nested too deeply' at line 1");

    XmlLoadLimits limits;
    limits.maxDepth = 3;
    XmlDocObj atLimit;
    atLimit.SetLoadLimits(limits);
    EXPECT_TRUE(Load(atLimit, "<a><b><c/></b><b/></a>"));
    XmlDocObj beyond;
    beyond.SetLoadLimits(limits);
    EXPECT_FALSE(Load(beyond, "<a>\n<b>\n<c>\n<d/></c></b></a>"));
    EXPECT_EQ(Logged().back(), "XML parsing error: 'elements nested too deeply' at line 4");
}

TEST_F(XmlTreeTest, TextAndCDataSizesAreCapped)
{
    XmlLoadLimits limits;
    limits.maxTextBytes = 10;
    limits.maxCDataBytes = 256 + 10; // one piece of 10 bytes
    struct Case {
        const char* text;
        bool ok;
        const char* reason;
    };
    const Case cases[] = {
        { "<a>0123456789</a>", true, nullptr }, { "<a>0123456789x</a>", false, "text too long" },
        { "<a>&lt;&lt;&lt;&lt;&lt;&lt;&lt;&lt;&lt;&lt;&lt;</a>", false, "text too long" },
        { "<a>      &lt;   x</a>", false, "text too long" }, // leading blanks count
        { "<a>      \n    x</a>", true, nullptr }, // those before a line break do not
        { "<a>          <b/>          </a>", true, nullptr }, // blanks alone make no text
        { "<a><![CDATA[0123456789]]></a>", true, nullptr },
        { "<a><![CDATA[01234567890]]></a>", false, "CDATA section too long" },
        { "<a><![CDATA[\n\n\n]]></a>", false, "CDATA section too long" }, // many tiny pieces
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        log_->Clear();
        XmlDocObj doc;
        doc.SetLoadLimits(limits);
        EXPECT_EQ(Load(doc, c.text), c.ok);
        if (!c.ok) {
            ASSERT_EQ(Logged().size(), 1u);
            EXPECT_EQ(Logged()[0],
                "XML parsing error: '" + std::string(c.reason) + "' at line "
                    + (std::string(c.text).find('\n') != std::string::npos ? "2" : "1"));
        }
    }
}

// One piece of markup (a start tag with its attributes, a comment, a processing instruction) is
// bounded: at the bound it loads, one byte beyond it is refused with the line it starts on, whether
// it arrives within one block of the reader or across many.
TEST_F(XmlTreeTest, MarkupIsBoundedInLength)
{
    // Markup of exactly n bytes.
    const auto comment = [](std::size_t n) { return "<!--" + std::string(n - 7, 'c') + "-->"; };
    const auto attribute = [](std::size_t n) { return "<b v=\"" + std::string(n - 9, 'v') + "\"/>"; };
    const auto attributes = [](std::size_t n) {
        std::string tag = "<b";
        for (int i = 0; tag.size() + 11 <= n - 2; ++i) {
            char one[16];
            std::snprintf(one, sizeof one, " a%06d=\"\"", i);
            tag += one;
        }
        return tag + std::string(n - 2 - tag.size(), ' ') + "/>";
    };
    const auto instruction = [](std::size_t n) { return "<?pi " + std::string(n - 7, 'p') + "?>"; };
    struct Kind {
        const char* name;
        std::string (*make)(std::size_t);
    };
    const Kind kinds[] = { { "comment", +comment }, { "one attribute", +attribute }, { "many attributes", +attributes },
        { "instruction", +instruction } };
    for (const std::size_t bound : { std::size_t(60), std::size_t(300000) }) {
        XmlLoadLimits limits;
        limits.maxTokenBytes = bound;
        for (const Kind& kind : kinds) {
            for (const std::size_t n : { bound, bound + 1 }) {
                SCOPED_TRACE(
                    std::string(kind.name) + " of " + std::to_string(n) + " bytes, bound " + std::to_string(bound));
                const std::string markup = kind.make(n);
                ASSERT_EQ(markup.size(), n);
                log_->Clear();
                XmlDocObj doc;
                doc.SetLoadLimits(limits);
                const bool loaded = Load(doc, "<a>\n" + std::string(70000, ' ') + markup + "</a>");
                EXPECT_EQ(loaded, n <= bound);
                if (!loaded) {
                    ASSERT_EQ(Logged().size(), 1u);
                    EXPECT_EQ(Logged()[0], "XML parsing error: 'tag, comment or instruction too long' at line 2");
                }
            }
        }
    }
}

// A file of empty elements costs the tree far more than its size: the number of
// nodes and what the tree holds are bounded, by the tree's own accounting,
// before the memory runs out.
TEST_F(XmlTreeTest, ElementFloodIsBoundedByCountAndTreeMemory)
{
    const auto flood = [](std::size_t n) {
        std::string text = "<r>";
        for (std::size_t i = 0; i < n; ++i)
            text += "<a/>";
        return text + "</r>";
    };
    // What one empty element costs the tree, by its accounting.
    XmlDocObj probe;
    ASSERT_TRUE(Load(probe, flood(1000)));
    EXPECT_EQ(probe.GetLoadNodes(), 1001u);
    const std::size_t perElement = (probe.GetLoadPeakBytes() - XmlDocObj::NodeCost(*probe.GetRoot())) / 1000;
    EXPECT_GE(perElement, sizeof(XmlNodeObj));
    EXPECT_LE(perElement, 1024u);

    XmlLoadLimits byCount;
    byCount.maxNodes = 1001;
    XmlDocObj inside;
    inside.SetLoadLimits(byCount);
    EXPECT_TRUE(Load(inside, flood(1000)));
    XmlDocObj outside;
    outside.SetLoadLimits(byCount);
    EXPECT_FALSE(Load(outside, flood(1001)));
    EXPECT_FALSE(outside.IsOk());
    EXPECT_EQ(Logged().back(), "XML parsing error: 'too many elements' at line 1");

    XmlLoadLimits byMemory;
    byMemory.maxTreeBytes = probe.GetLoadPeakBytes();
    XmlDocObj fits;
    fits.SetLoadLimits(byMemory);
    EXPECT_TRUE(Load(fits, flood(1000)));
    XmlDocObj tooLarge;
    tooLarge.SetLoadLimits(byMemory);
    EXPECT_FALSE(Load(tooLarge, flood(1001)));
    EXPECT_EQ(Logged().back(), "XML parsing error: 'too much content held at once' at line 1");
    EXPECT_LE(tooLarge.GetLoadPeakBytes(), byMemory.maxTreeBytes + perElement);

    // Text, comments and attributes count too.
    XmlDocObj mixed;
    ASSERT_TRUE(Load(mixed, "<r><a x=\"1\">text</a><!-- c --></r>"));
    EXPECT_EQ(mixed.GetLoadNodes(), 4u);
    XmlDocObj plain;
    ASSERT_TRUE(Load(plain, "<r><a/><b/></r>"));
    EXPECT_GT(mixed.GetLoadPeakBytes(), plain.GetLoadPeakBytes());

    // The defaults hold the largest worksheet's nodes and refuse a flood long
    // before the memory runs out.
    const XmlLoadLimits defaults;
    EXPECT_GE(defaults.maxNodes, 7500000u);
    EXPECT_LE(defaults.maxTreeBytes, std::size_t(256) << 20);
}

// A reader that takes whole elements gets the children of the root in batches
// as they end; the tree never holds more than a batch.
class ElementReader : public XmlDocumentData {
public:
    std::vector<std::wstring> seen;
    std::size_t parts = 0;
    void ReadXmlTree(const XmlDocObj& tree) override
    {
        std::wstring names;
        for (const XmlNodeObj* c = tree.GetRoot()->GetChildren(); c != nullptr; c = c->GetNext()) {
            names += (names.empty() ? L"" : L",") + std::wstring(c->GetName().GetData());
            ++parts;
        }
        seen.push_back(std::wstring(tree.GetRoot()->GetName().GetData()) + L":" + names);
    }
    bool TakesElements() const override { return true; }
};

TEST_F(XmlTreeTest, ElementsAreHandedOffInBatches)
{
    // A small file is one batch: the tree keeps its parts, only the CDATA
    // path went to the reader.
    ElementReader reader;
    XmlDocObj doc(&reader);
    ASSERT_TRUE(Load(doc, "<r><a/><!--c--><b>t<![CDATA[QUJD]]></b></r>"));
    EXPECT_EQ(reader.seen, (std::vector<std::wstring> { L"r:b" }));
    ASSERT_TRUE(doc.IsOk());
    EXPECT_EQ(W(Child(doc.GetRoot(), 2)->GetName()), L"b");

    // A flood of parts costs the tree one batch at a time; what ended after
    // the last batch stays in the tree.
    std::string flood = "<r>";
    for (int i = 0; i < 10000; ++i)
        flood += "<a><b/></a>";
    flood += "</r>";
    XmlLoadLimits limits;
    limits.maxTreeBytes = 8192;
    ElementReader many;
    XmlDocObj streamed(&many);
    streamed.SetLoadLimits(limits);
    EXPECT_TRUE(Load(streamed, flood));
    std::size_t left = 0;
    for (const XmlNodeObj* c = streamed.GetRoot()->GetChildren(); c != nullptr; c = c->GetNext())
        ++left;
    EXPECT_EQ(many.parts + left, 10000u);
    EXPECT_GT(many.seen.size(), 100u);
    EXPECT_LE(streamed.GetLoadPeakBytes(), 8192u);
}

// A reader that also takes the children of the root's "list" while it is open, and records every
// element of the list it was given, in order, with the memory the load held when it got them.
class ListReader : public XmlDocumentData {
public:
    std::vector<std::wstring> items;
    int batches = 0;
    void ReadXmlTree(const XmlDocObj& tree) override
    {
        for (const XmlNodeObj* part = tree.GetRoot()->GetChildren(); part != nullptr; part = part->GetNext()) {
            if (part->GetName() != L"list")
                continue;
            ++batches;
            for (const XmlNodeObj* c = part->GetChildren(); c != nullptr; c = c->GetNext())
                items.push_back(std::wstring(c->GetName().GetData()) + L"=" + W(c->GetChildContent()));
        }
    }
    bool TakesElements() const override { return true; }
    bool TakesChildrenOf(const XmlNodeObj& child) const override { return child.GetName() == L"list"; }
};

TEST_F(XmlTreeTest, LongListIsHandedOffWhileOpen)
{
    std::string file = "<r><head>h</head><list>";
    std::vector<std::wstring> expected;
    for (int i = 1; i <= 12000; ++i) {
        const std::string n = std::to_string(i);
        file += "<item" + n + ">line " + n + "</item" + n + ">";
        expected.push_back(L"item" + std::to_wstring(i) + L"=line " + std::to_wstring(i));
    }
    file += "</list><tail>t</tail></r>";

    // Every item reaches the reader once, in order, in several batches while the list was open.
    ListReader reader;
    XmlDocObj doc(&reader);
    ASSERT_TRUE(Load(doc, file));
    EXPECT_EQ(reader.items, expected);
    EXPECT_GT(reader.batches, 2);
    ASSERT_TRUE(doc.IsOk());
    EXPECT_EQ(W(Child(doc.GetRoot(), 0)->GetName()), L"tail");

    // The limits count the list as held whole, as without the early hand-off: a list beyond the
    // tree's bound still fails to load.
    ElementReader whole;
    XmlDocObj reference(&whole);
    ASSERT_TRUE(Load(reference, file));
    EXPECT_EQ(doc.GetLoadPeakBytes(), reference.GetLoadPeakBytes());
    XmlLoadLimits limits;
    limits.maxTreeBytes = reference.GetLoadPeakBytes() / 2;
    ListReader bounded;
    XmlDocObj tooLarge(&bounded);
    tooLarge.SetLoadLimits(limits);
    EXPECT_FALSE(Load(tooLarge, file));
}

// ---------------------------------------------------------------------------
// The node and document API

TEST(XmlNodeObj, Attributes)
{
    XmlNodeObj node(XmlNodeObj::kElementNode, L"n");
    node.AddAttribute(L"a", L"1");
    node.AddAttribute(L"b", L"2");
    node.AddAttribute(new XmlPropObj(L"c", L"3"));
    node.AddAttribute(L"A", L"4");
    EXPECT_TRUE(node.HasAttribute(L"A"));
    EXPECT_FALSE(node.HasAttribute(L"d"));
    KLPStr value(L"unchanged");
    EXPECT_FALSE(node.GetAttribute(L"d", value));
    EXPECT_EQ(W(value), L"unchanged");
    EXPECT_TRUE(node.GetAttribute(L"a", value));
    EXPECT_EQ(W(value), L"1");
    EXPECT_EQ(W(node.GetAttribute(L"d", L"def")), L"def");

    auto names = [&] {
        std::wstring s;
        for (const XmlPropObj* p = node.GetAttributes(); p != nullptr; p = p->GetNext())
            s += W(p->GetName());
        return s;
    };
    EXPECT_EQ(names(), L"abcA");
    EXPECT_TRUE(node.DeleteAttribute(L"b")); // middle
    EXPECT_TRUE(node.DeleteAttribute(L"a")); // first
    EXPECT_TRUE(node.DeleteAttribute(L"A")); // last
    EXPECT_FALSE(node.DeleteAttribute(L"a"));
    EXPECT_EQ(names(), L"c");
    node.AddAttribute(L"e", L"5");
    EXPECT_EQ(names(), L"ce");
}

TEST(XmlNodeObj, ChildrenContentAndChunks)
{
    XmlNodeObj parent(XmlNodeObj::kElementNode, L"p", L"own");
    EXPECT_EQ(W(parent.GetChildContent()), L"own");
    auto* first = new XmlNodeObj(&parent, XmlNodeObj::kTextNode, L"text", L"value");
    auto* loose = new XmlNodeObj(XmlNodeObj::kElementNode, L"loose");
    auto* second = new XmlNodeObj(nullptr, XmlNodeObj::kElementNode, L"second", L"", nullptr, loose);
    EXPECT_EQ(second->GetNext(), loose); // without a parent `next` is kept
    parent.AddChild(second);
    EXPECT_EQ(second->GetNext(), nullptr);
    delete loose;
    EXPECT_EQ(parent.GetChildren(), first);
    EXPECT_EQ(first->GetNext(), second);
    EXPECT_EQ(second->GetParent(), &parent);
    EXPECT_EQ(W(parent.GetChildContent()), L"value");

    auto chunks = std::make_unique<ChunkList>();
    chunks->Append();
    chunks->GetCurrent()->Append("xy");
    first->SetStringList(std::move(chunks));
    std::unique_ptr<ChunkList> taken = parent.TakeChildStringList();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(Joined(*taken), "xy");
    EXPECT_EQ(first->TakeStringList(), nullptr);

    second->SetStringList(std::make_unique<ChunkList>());
    EXPECT_NE(second->TakeChildStringList(), nullptr); // no child: its own list
}

TEST(XmlDocObj, RootOwnership)
{
    static int deleted = 0;
    struct Counted : XmlNodeObj {
        Counted() : XmlNodeObj(XmlNodeObj::kElementNode, L"c") { }
        ~Counted() override { ++deleted; }
    };
    deleted = 0;
    {
        XmlDocObj doc;
        EXPECT_FALSE(doc.IsOk());
        EXPECT_EQ(W(doc.GetVersion()), L"1.0");
        EXPECT_EQ(W(doc.GetEncoding()), L"utf-8");
        auto* first = new Counted;
        doc.SetRoot(first);
        EXPECT_TRUE(doc.IsOk());
        doc.SetRoot(first); // the same root again is kept
        EXPECT_EQ(deleted, 0);
        auto* child = new Counted;
        first->AddChild(child);
        doc.SetRoot(new Counted);
        EXPECT_EQ(deleted, 2); // the old root with its child
    }
    EXPECT_EQ(deleted, 3);
}

} // namespace

} // namespace rv
