/*
 * Checks how a diagram's state is written to and read back from XML element trees. The writers
 * compare against an optional reference record: with one they emit only the changed values (plus
 * the Plot0, Plot1 and Hi elements, which always appear), and without one they emit everything.
 * The readers apply only the elements present over whatever record they are given, ignore
 * out-of-range indices, and refuse damaged or short point blocks. Most tests build a tree with
 * Element, write or hand-build children, and then compare its layout as a string from Shape or
 * read it back into a fresh record.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/base64.h"
#include "core/bytecodec.h"
#include "diagram/diagdata.h"
#include "diagram/diagramxml.h"
#include "diagram/xmlvalues.h"
#include "diagram_test_util.h"
#include "xml/xmltree.h"

namespace rv {
namespace {

using test::ExpectSameDiagram;
using test::W;

// Makes a detached element that serves as the parent or graph node for a test. It is named
// Diagram1 unless a name is given.
std::unique_ptr<XmlNodeObj> Element(const wchar_t* elementName = L"Diagram1")
{
    return std::make_unique<XmlNodeObj>(XmlNodeObj::kElementNode, elementName);
}

// Names of the children, each followed by its own children in brackets.
std::wstring Shape(const XmlNodeObj& node)
{
    std::wstring out;
    for (const XmlNodeObj* c = node.GetChildren(); c != nullptr; c = c->GetNext()) {
        if (c->GetType() != XmlNodeObj::kElementNode)
            continue;
        if (!out.empty())
            out += L' ';
        out += W(c->GetName());
        const std::wstring inner = Shape(*c);
        if (!inner.empty())
            out += L"[" + inner + L"]";
    }
    return out;
}

// Returns the first child with the given name, whatever its node type, or nullptr when there is
// none.
const XmlNodeObj* Child(const XmlNodeObj& node, const wchar_t* elementName)
{
    for (const XmlNodeObj* c = node.GetChildren(); c != nullptr; c = c->GetNext())
        if (c->GetName() == elementName)
            return c;
    return nullptr;
}

TEST(DiagramXml, AgainstAnEqualReferenceOnlyTheFixedElementsAreWritten)
{
    const DiagDataObj d = test::MakeDiagram(0);
    const DiagDataObj ref = d;
    auto parent = Element();
    WriteDiagramSettingsXml(d, parent.get(), &ref);
    WriteLegendXml(d, parent.get(), &ref);
    // The three names still appear even though every value equals the reference. The legend writer
    // adds nothing because the legend is unchanged too.
    EXPECT_EQ(Shape(*parent), L"Plot0 Plot1 Hi");
}

TEST(DiagramXml, OnlyTheChangedTitleOfDiagramTwoIsWritten)
{
    const DiagDataObj ref;
    DiagDataObj d = ref;
    d.Settings[1].Title.Set(L"New title");
    auto parent = Element();
    WriteDiagramSettingsXml(d, parent.get(), &ref);
    // Settings[1] is written as Plot1, so the change appears only under that element.
    EXPECT_EQ(Shape(*parent), L"Plot0 Plot1[Title] Hi");
    EXPECT_EQ(W(ReadTextValue(*Child(*Child(*parent, L"Plot1"), L"Title"))), L"New title");
}

TEST(DiagramXml, ChangedAxisValuesWriteOnlyTheirAxisElement)
{
    const DiagDataObj ref;
    DiagDataObj d = ref;
    d.Settings[0].YAxes.Slot(3).Max = 50.0;
    d.Settings[0].XAxes.Slot(2).Max = 50.0; // X slots beyond 0 are not stored
    d.Legend.LegendFrame = 0;
    auto parent = Element();
    WriteDiagramSettingsXml(d, parent.get(), &ref);
    WriteLegendXml(d, parent.get(), &ref);
    // LegendFrame is written because setting it to 0 differs from the reference. The X slot 2
    // change leaves no trace.
    EXPECT_EQ(Shape(*parent), L"Plot0[YAxis3[Max]] Plot1 Hi LegendFrame");
}

TEST(DiagramXml, WithoutReferenceEveryValueIsWritten)
{
    const DiagDataObj d;
    auto parent = Element();
    WriteDiagramXml(d, parent.get(), nullptr);
    const std::wstring axis = L"[Unit Min Max Options]";
    // Each plot writes its single X axis slot and five Y axis slots, 0 through 4. Every axis
    // carries the same four children.
    const std::wstring plot = L"[Mode Title Conversion NumDigits SameXAndYScale XAxis0" + axis + L" YAxis0" + axis
        + L" YAxis1" + axis + L" YAxis2" + axis + L" YAxis3" + axis + L" YAxis4" + axis + L"]";
    const std::wstring font = L"[Font Size Style Color]";
    EXPECT_EQ(Shape(*parent),
        L"Points AkGraph Debug AutoUpdate PostProc PostProcTerm AutoMode Plot0" + plot + L" Plot1" + plot
            + L" Hi[Label Unit Start End Step ParList Mode] CXMin CXMax XMode XLog FontAxis" + font + L" FontAxisLabels"
            + font + L" FontTitle" + font + L" WinXPos WinYPos WinWidth WinHeight Colour FontLegend" + font
            + L" LegendFrame LegX LegY");
}

TEST(DiagramXml, AGraphOfThreePointsWritesTwentyFourAndFortyEightBytes)
{
    GraphDataObj g;
    g.SetName(L"f");
    g.SetCount(3);
    auto element = Element(L"Graph1");
    WriteGraphXml(g, element.get(), nullptr);
    // Without a reference, the points go out as two Base64 blocks after the count and name.
    EXPECT_EQ(
        Shape(*element), L"Points Name YAxisIndex0 YAxisIndex1 XValuesBase64 YValuesBase64 Symbol Options Style Color");
    // TakeChunks needs a non-const node, while Child hands back a const pointer into the element
    // this test owns. The value measured is the length of the Base64 text in the first chunk.
    auto length = [&](const wchar_t* elementName) {
        std::unique_ptr<ChunkList> chunks = TakeChunks(*const_cast<XmlNodeObj*>(Child(*element, elementName)));
        chunks->MoveFirst();
        return chunks->GetCurrent()->GetLength();
    };
    // Three X values of 8 bytes each make 24 bytes, which encode as 24 / 3 * 4 = 32 characters.
    // Three complex Y values of 16 bytes each make 48 bytes, and 48 / 3 * 4 = 64.
    EXPECT_EQ(length(L"XValuesBase64"), 32u);
    EXPECT_EQ(length(L"YValuesBase64"), 64u);
}

TEST(DiagramXml, GraphDataIsWrittenAgainstAReferenceOnlyWhenThePointsDiffer)
{
    GraphDataObj ref;
    ref.SetCount(2);
    GraphDataObj g = ref;
    g.Colour = 5;
    auto element = Element(L"Graph1");
    WriteGraphXml(g, element.get(), &ref);
    // The points match the reference, so only the changed colour is written.
    EXPECT_EQ(Shape(*element), L"Color");

    g.SetY(1, Cpx(0.0, 1.0));
    auto changed = Element(L"Graph1");
    WriteGraphXml(g, changed.get(), &ref);
    // One changed Y value brings both blocks back. X is written even though it equals the
    // reference.
    EXPECT_EQ(Shape(*changed), L"XValuesBase64 YValuesBase64 Color");

    g.SetFileName(L"values.grd");
    auto linked = Element(L"Graph1");
    WriteGraphXml(g, linked.get(), nullptr);
    // A graph with a file name writes a FileName element instead of the two value blocks.
    EXPECT_EQ(Shape(*linked), L"Points Name YAxisIndex0 YAxisIndex1 FileName Symbol Options Style Color");
}

TEST(DiagramXml, LabelsUseAReferenceOnlyOfTheSameLength)
{
    LabelArrObj labels;
    labels.Append();
    labels.GetCurrent()->Text = L"a";
    labels.Append();
    labels.GetCurrent()->Text = L"b";
    LabelArrObj same = labels;
    // GetCurrent is the last label appended, so only label 2 differs. Label element names count
    // from 1.
    same.GetCurrent()->XOffs = 3; // label 2 differs in XOffs only

    auto parent = Element();
    WriteDiagramLabelsXml(labels, parent.get(), &same);
    EXPECT_EQ(Shape(*parent), L"Label2[XOffs]");

    LabelArrObj shorter;
    shorter.Append();
    auto all = Element();
    // The reference has a different number of labels, so it is not used, and each label is written
    // in full.
    WriteDiagramLabelsXml(labels, all.get(), &shorter);
    const std::wstring label = L"[Label Font[Font Size Style Color] Flags XPos YPos XOffs YOffs]";
    EXPECT_EQ(Shape(*all), L"Label1" + label + L" Label2" + label);
}

// The fragments as written and as the parser gives them back both read into
// the same record.
TEST(DiagramXml, AWholeDiagramReadsBackIntoTheSameRecord)
{
    // The record is checked twice: once straight from the written tree, and once after the tree
    // has been saved to a stream and parsed back by the XML document.
    const DiagDataObj original = test::MakeDiagram(3);
    {
        auto element = Element();
        WriteDiagramXml(original, element.get(), nullptr);
        DiagDataObj read;
        ReadDiagramSettingsXml(read, *element);
        ExpectSameDiagram(original, read);
    }
    XmlDocObj doc;
    auto* root = new XmlNodeObj(XmlNodeObj::kElementNode, L"Diagram1");
    doc.SetRoot(root);
    WriteDiagramXml(original, root, nullptr);
    std::stringstream file;
    ASSERT_TRUE(doc.Save(file));
    XmlDocObj loaded;
    ASSERT_TRUE(loaded.Load(file));
    DiagDataObj read;
    ReadDiagramSettingsXml(read, *loaded.GetRoot());
    ExpectSameDiagram(original, read);
}

// Replay: the parameters of a step change only what they name.
TEST(DiagramXml, ChangesReadOverAnotherStateApplyOnlyThemselves)
{
    const DiagDataObj before;
    DiagDataObj after = before;
    after.Settings[1].Title.Set(L"T");
    after.Settings[0].YAxes.Slot(2).Unit.Set(L"A");
    after.Legend.FontLegend.Size = 30;
    auto parent = Element();
    // Only the three changed values are written, under their Plot, axis and legend elements.
    WriteDiagramSettingsXml(after, parent.get(), &before);
    WriteLegendXml(after, parent.get(), &before);

    // The changes are read over a different state to show that reading touches nothing else.
    DiagDataObj current = test::MakeDiagram(4);
    const DiagDataObj untouched = current;
    ReadDiagramSettingsXml(current, *parent);
    EXPECT_STREQ(current.Settings[1].Title.GetText(), L"T");
    EXPECT_STREQ(current.Settings[0].YAxes.Slot(2).Unit.GetText(), L"A");
    EXPECT_EQ(current.Legend.FontLegend.Size, 30);
    // Putting back the three read values must give the untouched record. Any other field the
    // reader changed would make ExpectSameDiagram fail.
    current.Settings[1].Title = untouched.Settings[1].Title;
    current.Settings[0].YAxes.Slot(2).Unit = untouched.Settings[0].YAxes.Slot(2).Unit;
    current.Legend.FontLegend = untouched.Legend.FontLegend;
    ExpectSameDiagram(untouched, current);
}

TEST(DiagramXml, OlderPlotNamesAreRead)
{
    // Builds a plot in the element names that only the reader still accepts: DisplayMode, XMode
    // and separate X/Y unit and range values.
    auto plot = Element(L"Plot0");
    WriteIntElement(plot.get(), L"DisplayMode", 3);
    WriteIntElement(plot.get(), L"XMode", 1);
    WriteTextElement(plot.get(), L"XUnit", L"s");
    WriteDoubleElement(plot.get(), L"XMin", 2.0);
    WriteDoubleElement(plot.get(), L"XMax", 20.0);
    WriteTextElement(plot.get(), L"YUnit", L"V");
    WriteDoubleElement(plot.get(), L"YMin", -1.0);
    WriteDoubleElement(plot.get(), L"YMax", 1.0);
    auto diagram = Element();
    diagram->AddChild(plot.release());
    DiagDataObj d;
    ReadDiagramSettingsXml(d, *diagram);
    const DiagramSettings& s = d.Settings[0];
    // DisplayMode lands in Conversion, and the older axis values land in slot 0 of each axis list.
    // As asserted, both slot-0 axes read as logarithmic.
    EXPECT_EQ(s.Conversion, 3);
    EXPECT_TRUE(s.YAxes.Slot(0).IsLog());
    EXPECT_TRUE(s.XAxes.Slot(0).IsLog());
    EXPECT_STREQ(s.XAxes.Slot(0).Unit.GetText(), L"s");
    EXPECT_EQ(s.XAxes.Slot(0).Min, 2.0);
    EXPECT_EQ(s.XAxes.Slot(0).Max, 20.0);
    EXPECT_STREQ(s.YAxes.Slot(0).Unit.GetText(), L"V");
    EXPECT_EQ(s.YAxes.Slot(0).Min, -1.0);
    EXPECT_EQ(s.YAxes.Slot(0).Max, 1.0);
}

TEST(DiagramXml, OutOfRangeNumbersGoNowhereOrToTheCurrentSlot)
{
    auto diagram = Element();
    // Each element below is handed its parent at construction and so becomes that parent's child.
    // The test keeps only raw pointers to them.
    XmlNodeObj* plot = new XmlNodeObj(diagram.get(), XmlNodeObj::kElementNode, L"Plot0");
    XmlNodeObj* axis = new XmlNodeObj(plot, XmlNodeObj::kElementNode, L"XAxis7");
    WriteDoubleElement(axis, L"Max", 99.0);
    // Only Plot0 and Plot1 exist, so Plot2 must be dropped. Graph0, Graph2147483647 and Label99999
    // test a zero, a maximal and a far-too-large index.
    WriteTextElement(new XmlNodeObj(diagram.get(), XmlNodeObj::kElementNode, L"Plot2"), L"Title", L"no");
    WriteIntElement(new XmlNodeObj(diagram.get(), XmlNodeObj::kElementNode, L"Graph0"), L"Symbol", 1);
    WriteIntElement(new XmlNodeObj(diagram.get(), XmlNodeObj::kElementNode, L"Graph2147483647"), L"Symbol", 1);
    WriteIntElement(new XmlNodeObj(diagram.get(), XmlNodeObj::kElementNode, L"Label99999"), L"Flags", 1);
    XmlNodeObj* graph = new XmlNodeObj(diagram.get(), XmlNodeObj::kElementNode, L"Graph1");
    WriteIntElement(graph, L"YAxisIndex5", 3);
    WriteIntElement(graph, L"XAxisIndex1", 2);

    DiagDataObj d;
    // XAxis7 is beyond the stored X slots, so its value goes to the current slot, which is set to
    // 2 here.
    d.Settings[0].XAxes.SetCurrent(2);
    ReadDiagramSettingsXml(d, *diagram);
    EXPECT_EQ(d.Settings[0].XAxes.Slot(2).Max, 99.0);
    // Slot 0 keeps its default maximum of 10, which shows the value went to slot 2 only.
    EXPECT_EQ(d.Settings[0].XAxes.Slot(0).Max, 10.0);
    EXPECT_STREQ(d.Settings[1].Title.GetText(), L"");
    EXPECT_EQ(d.Labels.GetLastIndex(), -1);
    // Graph1 is the only graph element the reader takes, so exactly one graph results. The
    // out-of-range YAxisIndex5 leaves axis indices 2 and 3 at zero.
    ASSERT_EQ(d.Graphs.GetGraphCount(), 1);
    const GraphDataObj& g = *d.Graphs.GetGraphList().GetCurrent();
    EXPECT_EQ(g.AxisIndex[1], 2);
    EXPECT_EQ(g.AxisIndex[2] + g.AxisIndex[3], 0);
}

// Serializes the doubles with BufferWriter and stores the bytes as a Base64 element, returning
// that element.
XmlNodeObj* Base64Child(XmlNodeObj* parent, const wchar_t* elementName, const std::vector<double>& values)
{
    std::vector<std::uint8_t> bytes;
    BufferWriter out(bytes);
    for (double v : values)
        out.WriteDouble(v);
    return WriteBase64Element(parent, elementName, bytes.data(), bytes.size());
}

// Point counts come from the bytes that are there: a stated count never sizes
// the arrays. Blocks that hold fewer points than stated, or than each other,
// are no values of the file's and leave the graph without points (a billion
// stated and one there read as that one point, a short Y block as the points
// it held).
TEST(DiagramXml, StatedPointCountsNeverSizeTheArrays)
{
    {
        SCOPED_TRACE("a billion points stated, one there");
        auto graph = Element(L"Graph1");
        // The stated count is a billion, while the X block holds one value and the Y block two
        // doubles, which is one complex point.
        WriteUIntElement(graph.get(), L"Points", 1000000000u);
        Base64Child(graph.get(), L"XValuesBase64", { 1.0 });
        Base64Child(graph.get(), L"YValuesBase64", { 2.0, 3.0 });
        GraphDataObj g;
        EXPECT_FALSE(ReadGraphXml(g, *graph));
        EXPECT_EQ(g.GetCount(), 0);
        // A data size below 100 proves no array was allocated for the stated billion.
        EXPECT_LT(g.GetXDataSize(), 100u);
    }
    {
        SCOPED_TRACE("a Y block shorter than the X block");
        auto graph = Element(L"Graph1");
        Base64Child(graph.get(), L"XValuesBase64", { 1.0, 2.0, 3.0, 4.0 });
        Base64Child(graph.get(), L"YValuesBase64", { 5.0, 6.0 });
        GraphDataObj g;
        EXPECT_FALSE(ReadGraphXml(g, *graph));
        EXPECT_EQ(g.GetCount(), 0);
    }
    {
        SCOPED_TRACE("a stated count below the data shortens it");
        auto graph = Element(L"Graph1");
        Base64Child(graph.get(), L"XValuesBase64", { 1.0, 2.0, 3.0 });
        WriteUIntElement(graph.get(), L"Points", 2u);
        // Six doubles are three complex points, (4,0), (5,0) and (6,0). Cut down to the stated 2,
        // point 1 is (5,0).
        Base64Child(graph.get(), L"YValuesBase64", { 4.0, 0.0, 5.0, 0.0, 6.0, 0.0 });
        GraphDataObj g;
        EXPECT_TRUE(ReadGraphXml(g, *graph));
        ASSERT_EQ(g.GetCount(), 2);
        EXPECT_EQ(g.GetX(1), 2.0);
        EXPECT_EQ(g.GetY(1).re, 5.0);
    }
    {
        SCOPED_TRACE("damaged Base64 and odd byte counts");
        auto graph = Element(L"Graph1");
        auto chunks = std::make_unique<ChunkList>();
        chunks->Append();
        // Ten characters, mostly outside the Base64 alphabet, give no whole value.
        chunks->GetCurrent()->Append("!!!!@@@@ A", 10);
        WriteCDataElement(graph.get(), L"XValuesBase64", std::move(chunks));
        GraphDataObj g;
        EXPECT_FALSE(ReadGraphXml(g, *graph));
        EXPECT_EQ(g.GetCount(), 0);
    }
}

// A block's text as it stands in the file.
XmlNodeObj* TextChild(XmlNodeObj* parent, const wchar_t* elementName, const std::string& text)
{
    auto chunks = std::make_unique<ChunkList>();
    chunks->Append();
    chunks->GetCurrent()->Append(text.data(), static_cast<unsigned>(text.size()));
    return WriteCDataElement(parent, elementName, std::move(chunks));
}

// Text that is no Base64 (blanks and line breaks aside) is never read as other numbers: a stray
// "!" read the X values 0 and 1 as 6.38E-304 and -2.375, and "=" in the middle, a letter beyond
// ASCII, a "*" and 8 bytes for 2 points were read the same way. The graph is left without points,
// and a whole text in every form a writer puts reads as before.
TEST(DiagramXml, DamagedValuesAreNeverReadAsOtherNumbers)
{
    const std::string x = "AAAAAAAAAAAAAAAAAADwPw=="; // 0 and 1
    const std::string y = "AAAAAAAAAEAAAAAAAAAAAAAAAAAAAAhAAAAAAAAAAAA="; // 2 and 3
    // The first 22 characters, which drop the two trailing "=".
    const std::string bare = x.substr(0, 22);
    // Each hexadecimal text holds the same values as the Base64 text above it: 32 digits are 16
    // bytes, or two doubles, and 64 digits are two complex points.
    const std::string hexX = "0000000000000000000000000000F03F";
    const std::string hexY = "0000000000000040000000000000000000000000000008400000000000000000";
    const struct {
        const char* what;
        std::string x;
        std::string y;
        bool read;
        // When hex is true, the case goes to the XValues and YValues elements instead of the
        // Base64 ones.
        bool hex = false;
    } cases[] = {
        { "as the program writes it", x, y, true },
        { "without its padding", bare, y, true },
        { "wrapped and indented", "\r\n  " + x.substr(0, 7) + "\r\n\t" + x.substr(7) + " \n", y, true },
        { "hexadecimal", hexX, hexY, true, true },
        { "hexadecimal in small letters", "0000000000000000000000000000f03f", hexY, true, true },
        { "a stray '!'", x.substr(0, 5) + "!" + x.substr(5), y, false },
        { "an '=' in the middle", x.substr(0, 8) + "=" + x.substr(8), y, false },
        { "a group padded in the middle", "AA==" + x, y, false },
        { "a letter beyond ASCII", x.substr(0, 5) + "\xC3\xA9" + x.substr(5), y, false },
        { "a '*' in the Y values", x, y.substr(0, 30) + "*" + y.substr(30), false },
        { "three '='", bare + "===", y, false },
        { "a last group of one character", bare + "AAA=" + "A", y, false },
        { "8 bytes for 2 points", "AAAAAAAAAAA=", y, false },
        { "12 bytes: part of a value", x.substr(0, 16), y, false },
        { "a Y block of one point", x, y.substr(0, 22) + "==", false },
        { "no Y block", x, "", false },
        { "a hexadecimal digit that is none", hexX.substr(0, 30) + "G3", hexY, false, true },
        { "an odd hexadecimal digit", hexX + "0", hexY, false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto graph = Element(L"Graph1");
        // The same count of 2 is stated in every case, so the outcome depends on the blocks alone.
        WriteUIntElement(graph.get(), L"Points", 2u);
        TextChild(graph.get(), c.hex ? L"XValues" : L"XValuesBase64", c.x);
        if (!c.y.empty())
            TextChild(graph.get(), c.hex ? L"YValues" : L"YValuesBase64", c.y);
        GraphDataObj g;
        EXPECT_EQ(ReadGraphXml(g, *graph), c.read);
        if (!c.read) {
            EXPECT_EQ(g.GetCount(), 0);
            continue;
        }
        ASSERT_EQ(g.GetCount(), 2);
        EXPECT_EQ(g.GetX(0), 0.0);
        EXPECT_EQ(g.GetX(1), 1.0);
        EXPECT_EQ(g.GetY(0), Cpx(2.0));
        EXPECT_EQ(g.GetY(1), Cpx(3.0));
    }
}

// The point blocks decode straight into the arrays, whatever pieces the parser cut them into.
TEST(DiagramXml, PointsSplitBetweenPiecesReadIntoTheArrays)
{
    // The extreme magnitudes and -0.0 check that values come through bit for bit.
    const std::vector<double> xs { 0.5, -1.25, 1e300, 3.0, -0.0 };
    const std::vector<double> ys { 1.0, 2.0, -3.5, 4.25, 5e-300, 6.0, 7.0, -8.0, 9.5, 10.0 };
    const auto encoded = [](const std::vector<double>& values) {
        std::vector<std::uint8_t> bytes;
        BufferWriter out(bytes);
        for (double v : values)
            out.WriteDouble(v);
        std::string text;
        Base64Encode(reinterpret_cast<const char*>(bytes.data()), static_cast<unsigned>(bytes.size()), text);
        return text;
    };
    const auto pieces = [](const std::string& text, std::size_t cut) {
        auto chunks = std::make_unique<ChunkList>();
        for (std::size_t at = 0; at < text.size(); at += cut) {
            chunks->Append();
            const std::string piece = text.substr(at, cut);
            chunks->GetCurrent()->Append(piece.data(), static_cast<unsigned>(piece.size()));
        }
        return chunks;
    };
    // Cuts of 3, 5 and 7 split four-character Base64 groups across pieces. A cut of 1000 keeps
    // each text whole: 40 bytes encode to 56 characters and 80 bytes to 108.
    for (std::size_t cut : { 1u, 3u, 5u, 7u, 1000u }) {
        SCOPED_TRACE(cut);
        auto graph = Element(L"Graph1");
        WriteCDataElement(graph.get(), L"XValuesBase64", pieces(encoded(xs), cut));
        WriteCDataElement(graph.get(), L"YValuesBase64", pieces(encoded(ys), cut));
        GraphDataObj g;
        ReadGraphXml(g, *graph);
        ASSERT_EQ(g.GetCount(), 5);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(g.GetX(i), xs[static_cast<std::size_t>(i)]);
            // Y doubles are stored as real/imaginary pairs, so point i takes ys[2i] and ys[2i+1].
            EXPECT_EQ(g.GetY(i).re, ys[static_cast<std::size_t>(2 * i)]);
            EXPECT_EQ(g.GetY(i).im, ys[static_cast<std::size_t>(2 * i + 1)]);
        }
        // EXPECT_EQ treats -0.0 as equal to 0.0, so the sign bit is checked separately.
        EXPECT_TRUE(std::signbit(g.GetX(4)));
    }
}

TEST(DiagramXml, OlderHexadecimalPointsAreRead)
{
    auto graph = Element(L"Graph1");
    auto hex = [](const std::string& text) {
        auto chunks = std::make_unique<ChunkList>();
        chunks->Append();
        chunks->GetCurrent()->Append(text.data(), static_cast<unsigned>(text.size()));
        return chunks;
    };
    // 1.0 little-endian, then 2.0 + 0.5i.
    WriteCDataElement(graph.get(), L"XValues", hex("000000000000F03F"));
    WriteCDataElement(graph.get(), L"YValues", hex("0000000000000040000000000000E03F"));
    GraphDataObj g;
    ReadGraphXml(g, *graph);
    ASSERT_EQ(g.GetCount(), 1);
    EXPECT_EQ(g.GetX(0), 1.0);
    EXPECT_EQ(g.GetY(0).re, 2.0);
    EXPECT_EQ(g.GetY(0).im, 0.5);
}

TEST(DiagramXml, ANameIsNotTakenOverThatOfALinkedGraph)
{
    auto graph = Element(L"Graph1");
    WriteTextElement(graph.get(), L"Name", L"second");
    GraphDataObj g;
    g.SetFileName(L"x.grd");
    g.SetName(L"first");
    // A graph with a file name keeps the name it has. Once its name is empty, the name from the
    // file is taken.
    ReadGraphXml(g, *graph);
    EXPECT_STREQ(g.GetName(), L"first");
    g.SetName(L"");
    ReadGraphXml(g, *graph);
    EXPECT_STREQ(g.GetName(), L"second");
}

TEST(DiagramXml, PostProcSetsTheGraphModeToo)
{
    auto diagram = Element();
    WriteIntElement(diagram.get(), L"PostProc", 1);
    DiagDataObj d;
    ReadDiagramSettingsXml(d, *diagram);
    // Reading PostProc sets both the record's field and the mode of its graph list.
    EXPECT_EQ(d.PostProc, 1);
    EXPECT_EQ(d.Graphs.GetMode(), 1);
}

} // namespace
} // namespace rv
