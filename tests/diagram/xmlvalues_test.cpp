/*
 * Tests the diagram XML value helpers: worksheet text escaping, reading and writing integers and
 * doubles, decoding base64 and hex split over chunks, font elements, and named or numbered
 * elements. Each TEST stands alone. Several build small XmlNodeObj trees in memory, write a value
 * through a Write helper and check it through the matching Read helper. The round-trip test also
 * saves an XmlDocObj to a string stream and loads it again. Table-driven cases use SCOPED_TRACE so
 * that a failure names its input text.
 */
#include <climits>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include "core/kett.h"
#include "diagram/xmlvalues.h"
#include "support/klpstrtext.h"
#include "xml/xmltree.h"

namespace rv {
namespace {

using test::W;

TEST(WorksheetEscaping, AmpersandsAndControlCharactersBecomeReferences)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* escaped;
    };
    // In these cases each reference number is the character's code plus 127: tab 9 becomes 136, LF
    // 10 becomes 137, FF 12 becomes 139, CR 13 becomes 140 and blank 32 becomes 159. Only the
    // first of the three blanks is escaped, and an existing "&amp;" is escaped again.
    const Case cases[] = {
        { L"a&b", L"a&amp;b" }, { L"a\tb", L"a&#136;b" }, { L"\r\n", L"&#140;&#137;" },
        { L"\x0C"
          L"0",
            L"&#139;0" }, // a format code
        { L"plain", L"plain" }, { L"&amp;", L"&amp;amp;" },
        { L"   ", L"&#159;  " }, // blanks alone would vanish between the elements
        { L"a\uFFFFb", L"a\uFFFDb" }, // no XML file can hold U+FFFF
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        KLPStr text(c.text);
        EscapeWorksheetText(text);
        EXPECT_EQ(W(text), c.escaped);
    }
    KLPStr shifted(L"a\x88"
                   L"b\x9F\x7F");
    // Unescaping reads the shifted characters directly, not references: 0x88 is 136 and becomes a
    // tab, and 0x9F is 159 and becomes a blank.
    UnescapeWorksheetText(shifted);
    EXPECT_EQ(W(shifted), L"a\tb \x7F"); // 159 reads as a blank, 127 stays
}

// Every text goes through the tree and the parser and comes back unchanged,
// control characters and text that looks like a reference included.
TEST(WorksheetEscaping, TextsRoundTripThroughTheTree)
{
    // The list holds texts that look like references, control characters, quotes and angle
    // brackets, and texts made only of blanks or a tab, which the escaping must carry through
    // unchanged.
    const wchar_t* texts[] = {
        L"a&b",
        L"&amp; stays &amp;",
        L"&#9; is no tab",
        L"tab\there",
        L"line\r\nbreak",
        L"\x0C"
        L"1bold\x0C"
        L"0",
        L"<tag> \"q\" 'a'",
        L"\u00B5\u20AC\U0001D400",
        L"  blanks  ",
        L" ",
        L"   ",
        L"\t",
    };
    XmlDocObj doc;
    auto* root = new XmlNodeObj(XmlNodeObj::kElementNode, L"Root");
    doc.SetRoot(root);
    int i = 0;
    // One child per text, in array order, so both reading loops can walk the siblings in step with
    // the array.
    for (const wchar_t* text : texts)
        WriteIndexedTextElement(root, L"T", i++, text);
    // Read from the tree as written (a macro step replayed where it was recorded) ...
    const XmlNodeObj* written = root->GetChildren();
    for (const wchar_t* text : texts) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(text)));
        EXPECT_EQ(W(ReadTextValue(*written)), text);
        written = written->GetNext();
    }
    // ... and from the tree the parser made of the saved file.
    std::stringstream file;
    // Loading reads the same stringstream from its start, so it parses exactly the bytes Save
    // wrote.
    ASSERT_TRUE(doc.Save(file));
    XmlDocObj loaded;
    ASSERT_TRUE(loaded.Load(file));
    const XmlNodeObj* child = loaded.GetRoot()->GetChildren();
    for (const wchar_t* text : texts) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(text)));
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(W(ReadTextValue(*child)), text);
        child = child->GetNext();
    }
}

// Only digits at the very end count, so "X2Y" and a name without digits give 0, and null gives 0.
// Values past INT_MAX clamp instead of wrapping.
TEST(GetIndexSuffix, ReadsTrailingDigitsAndSaturates)
{
    EXPECT_EQ(GetIndexSuffix(L"Function12"), 12);
    EXPECT_EQ(GetIndexSuffix(L"Item0"), 0);
    EXPECT_EQ(GetIndexSuffix(L"Functions"), 0);
    EXPECT_EQ(GetIndexSuffix(L"X2Y"), 0);
    EXPECT_EQ(GetIndexSuffix(L"Function2147483647"), INT_MAX);
    EXPECT_EQ(GetIndexSuffix(L"Function4294967297"), INT_MAX); // no wrap to 1
    EXPECT_EQ(GetIndexSuffix(L"Function99999999999999999999999"), INT_MAX);
    EXPECT_EQ(GetIndexSuffix(nullptr), 0);
}

TEST(FileNumbers, IntegersReadLikeTheFilesWriteThem)
{
    struct Case {
        const wchar_t* text;
        std::int32_t asInt;
        std::uint32_t asUInt;
    };
    // Leading blanks are skipped, an optional sign is read, and trailing text is ignored. Empty or
    // non-numeric text gives 0.
    const Case cases[] = {
        { L"17", 17, 17u },
        { L"  -5x", -5, 0xFFFFFFFBu },
        { L"+8", 8, 8u },
        { L"", 0, 0u },
        { L"abc", 0, 0u },
        { L"4294967295", -1, 0xFFFFFFFFu }, // a colour keeps its 32-bit pattern
        { L"2147483648", INT32_MIN, 0x80000000u },
        { L"99999999999999999999", INT32_MAX, 0xFFFFFFFFu }, // saturates, never wraps
        { L"-99999999999999999999", INT32_MIN, 0u },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        EXPECT_EQ(ParseFileInt(c.text), c.asInt);
        EXPECT_EQ(ParseFileUInt(c.text), c.asUInt);
    }
}

// memcmp compares representations, so -0.0 and 0.0 count as different, which == would not show.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(FileNumbers, DoublesReadBackBitForBit)
{
    // The values include both zeros, the smallest subnormal, the largest value, the smallest
    // normal value, and decimals such as 0.1 that a six-digit form cannot hold exactly.
    const double values[] = { 0.0, -0.0, 1.0, 10.0, 0.1, 1.0 / 3.0, -2.5e-7, 1234.5678, 1e300, 4.9e-324,
        std::numeric_limits<double>::max(), std::numeric_limits<double>::min(), 123456789012345678.0,
        0.30000000000000004 };
    for (double value : values) {
        const KLPStr text = FormatFileDouble(value);
        SCOPED_TRACE(testing::PrintToString(W(text)));
        EXPECT_TRUE(SameBits(ParseFileDouble(text.GetData()), value));
    }
    // Infinities are compared by value. NaN is checked with isnan, because NaN never compares
    // equal to itself.
    for (double value : { std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() })
        EXPECT_EQ(ParseFileDouble(FormatFileDouble(value).GetData()), value);
    EXPECT_TRUE(std::isnan(ParseFileDouble(FormatFileDouble(std::nan("")).GetData())));
    // Where the six-digit form is exact it is kept.
    EXPECT_EQ(W(FormatFileDouble(10.0)), L" 10.0000 ");
    EXPECT_EQ(W(FormatFileDouble(0.0)), L" 0.00000 ");
}

TEST(FileNumbers, DoublesOfTheNumberFormStillRead)
{
    struct Case {
        const wchar_t* text;
        double value;
    };
    // Older number texts still parse: suffix m scales by one thousandth (5 to 0.005), K by one
    // thousand, "1 1/2" reads as a mixed fraction, and an out-of-range exponent yields 0.
    const Case cases[] = {
        { L" 5.00000m", 0.005 },
        { L" 1.50000K", 1500.0 },
        { L"1 1/2", 1.5 },
        { L"2.5xyz", 2.5 },
        { L"", 0.0 },
        { L"none", 0.0 },
        { L"1e999", 0.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        EXPECT_DOUBLE_EQ(ParseFileDouble(c.text), c.value);
    }
}

// Builds a ChunkList with one chunk per string, appending even empty strings as empty chunks, so
// tests control exactly where the splits fall.
std::unique_ptr<ChunkList> Pieces(std::initializer_list<std::string> pieces)
{
    auto chunks = std::make_unique<ChunkList>();
    for (const std::string& piece : pieces) {
        chunks->Append();
        chunks->GetCurrent()->Append(piece.data(), static_cast<unsigned>(piece.size()));
    }
    return chunks;
}

TEST(ChunkDecoding, Base64GroupsSplitBetweenPiecesDecodeAsOne)
{
    // "Hello, world!" is SGVsbG8sIHdvcmxkIQ==
    const std::string expected = "Hello, world!";
    // The splits cut through four-character groups and through the padding, and add empty pieces
    // at both ends. All of them must decode to the same bytes and report the input as whole.
    const std::initializer_list<std::string> splits[] = {
        { "SGVsbG8sIHdvcmxkIQ==" },
        { "SGVsbG8sIHdvcmxkIQ", "==" },
        { "S", "GVsbG8sIHdvcmxkIQ==" },
        { "SGV", "s", "bG8sIHdv", "cmxkIQ==" },
        { "", "SGVsbG8sIHdvcmxkIQ==", "" },
        { "SGVsbG8sIHdvcmxkIQ=", "=" },
    };
    for (const auto& split : splits) {
        auto chunks = Pieces(split);
        bool whole = false;
        EXPECT_EQ(DecodeBase64Chunks(*chunks, &whole), expected);
        EXPECT_TRUE(whole);
        // Decoding consumes the list, leaving its last index at -1.
        EXPECT_EQ(chunks->GetLastIndex(), -1); // every piece freed
    }
}

TEST(ChunkDecoding, HexDigitsPairIntoBytes)
{
    // The digit pairs cross piece boundaries: the "1" ending the first piece pairs with the "0"
    // that starts the second to make 0x10, and "A" pairs with "B" to make 0xAB.
    auto chunks = Pieces({ "00FF1", "0A", "B" }); // an odd last digit is dropped
    EXPECT_EQ(DecodeHexChunks(*chunks), std::string("\x00\xFF\x10\xAB", 4));
}

TEST(FontElement, WritesFaceSizeStyleColourAndReadsThemBack)
{
    FontRec font;
    // The ampersand in the face name checks that text escaping is applied inside font elements.
    font.Face.Set(L"Times & Co");
    font.Size = 15;
    font.Style = FontRec::kBold | FontRec::kItalic;
    font.Colour = 0x00FF8040;
    XmlNodeObj parent(XmlNodeObj::kElementNode, L"P");
    XmlNodeObj* element = WriteFontElement(&parent, L"FontAxis", font);
    const wchar_t* names[] = { L"Font", L"Size", L"Style", L"Color" };
    const XmlNodeObj* child = element->GetChildren();
    for (const wchar_t* name : names) {
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(W(child->GetName()), name);
        child = child->GetNext();
    }
    FontRec read;
    ReadFontElement(*element, read);
    // Comparing with != checks face, size, style and colour together after the round trip.
    EXPECT_FALSE(read != font);

    // With only Size present, reading changes that field alone and keeps the face and other values
    // already in kept.
    XmlNodeObj partial(XmlNodeObj::kElementNode, L"Font");
    WriteIntElement(&partial, L"Size", 30);
    FontRec kept = font;
    ReadFontElement(partial, kept);
    EXPECT_EQ(kept.Size, 30);
    EXPECT_STREQ(kept.Face.GetText(), L"Times & Co");
}

TEST(ElementsByName, NumberedElementsGrowListsOnlyWithinBounds)
{
    XmlNodeObj parent(XmlNodeObj::kElementNode, L"P");
    // HasName needs the whole name to match, NameStartsWith needs only a prefix, and NameSuffix
    // reads the trailing digits.
    const XmlNodeObj* graph = AddElement(&parent, L"Graph12");
    EXPECT_EQ(parent.GetChildren(), graph);
    EXPECT_TRUE(HasName(*graph, L"Graph12"));
    EXPECT_FALSE(HasName(*graph, L"Graph"));
    EXPECT_TRUE(NameStartsWith(*graph, L"Graph"));
    EXPECT_FALSE(NameStartsWith(*graph, L"Graph2"));
    EXPECT_EQ(NameSuffix(*graph), 12);

    KettObj<int> list { false };
    // With a bound of 4, the numbers 0, -1, 5 and INT_MAX are each rejected and return null
    // without adding items.
    for (const int n : { 0, -1, 5, INT_MAX }) {
        SCOPED_TRACE(n);
        EXPECT_EQ(GrowToNumber(list, n, 4), nullptr);
        EXPECT_EQ(list.GetLastIndex(), -1) << "nothing grows for a number out of bounds";
    }
    // Number 3 grows the empty list to three items and makes the last one current, so the last
    // index and the current index are both 2.
    int* third = GrowToNumber(list, 3, 4);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(list.GetLastIndex(), 2);
    EXPECT_EQ(list.GetIndex(), 2);
}

// Both fields start at 7 so that a field left unread stays visibly unchanged.
struct Window {
    std::int32_t x = 7;
    std::int32_t y = 7;
};

TEST(ElementsByName, IntFieldTablesReadTheNamedMemberOnly)
{
    // Each table entry pairs an element name with a member pointer. Reading matches the element's
    // name and writes only that member.
    static const IntElementField<Window> kFields[] = { { L"X", &Window::x }, { L"Y", &Window::y } };
    XmlNodeObj parent(XmlNodeObj::kElementNode, L"P");
    Window w;
    EXPECT_TRUE(ReadIntElementField(*WriteIntElement(&parent, L"Y", -3), w, kFields));
    EXPECT_EQ(w.x, 7);
    EXPECT_EQ(w.y, -3);
    // An element whose name is not in the table returns false and leaves both members as they
    // were.
    EXPECT_FALSE(ReadIntElementField(*WriteIntElement(&parent, L"Z", 1), w, kFields));
    EXPECT_EQ(w.x, 7);
    EXPECT_EQ(w.y, -3);
}

} // namespace
} // namespace rv
