/*
 * Checks the binary graph record format. Records are built by hand and read with
 * GraphManagerObj::ReadGraphs, and graphs are written with WriteGraphs and read back.
 * RecordBuilder writes each field of a record in order, through a BufferWriter over its own byte
 * vector. The tests chain its calls to form one or more records and pass Bytes() to an input
 * string stream. Graphs are picked with SelectGraph, counted from 1, and checked through
 * GetCurrentGraph. The cases cover the RVV1.2 and RVV1.3 tags, the end of the records, truncation,
 * linked value files and a point count too large to write.
 */
#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "core/bytecodec.h"
#include "diagram/graphmanager.h"
#include "support/support.h"

namespace rv {
namespace {

// Builds records byte by byte, as an older worksheet holds them.
class RecordBuilder {
public:
    // Writes an 11-byte tag: a length byte of 6, six version characters and four zero bytes. The
    // version must have at least six characters, because exactly six bytes are copied from it.
    RecordBuilder& Tag(const char* version = "RVV1.3")
    {
        out_.WriteU8(6);
        out_.WriteBytes(version, 6);
        out_.WriteZeros(4);
        return *this;
    }
    // Writes a 16-bit count, then all X values, then each Y as the pair (10x, -x), so the block
    // takes 2 + 24n bytes. For { 1, 2 } that is 50 bytes, and the second point reads back as X 2,
    // Y (20, -2).
    RecordBuilder& Points(std::initializer_list<double> xs)
    {
        out_.WriteU16(static_cast<std::uint16_t>(xs.size()));
        for (double x : xs)
            out_.WriteDouble(x);
        for (double x : xs) {
            out_.WriteDouble(10 * x);
            out_.WriteDouble(-x);
        }
        return *this;
    }
    // Writes a fixed 256-byte field: a length byte, the bytes of the text, and zeros up to byte
    // 255. The text must be at most 255 bytes for the padding to come out right.
    RecordBuilder& Text(const std::string& text)
    {
        out_.WriteU8(static_cast<std::uint8_t>(text.size()));
        out_.WriteBytes(text.data(), text.size());
        out_.WriteZeros(255 - text.size());
        return *this;
    }
    // A point count of 0 followed by a 256-byte text field with the path marks a graph whose
    // values come from a file.
    RecordBuilder& Linked(const std::string& path)
    {
        out_.WriteU16(0);
        return Text(path);
    }
    // Writes six bytes: symbol, flags and style, in this order. RVV1.2 records end here; an RVV1.3
    // record adds the colour after them.
    RecordBuilder& Tail(std::int16_t symbol, std::uint16_t flags, std::int16_t style)
    {
        out_.WriteI16(symbol);
        out_.WriteU16(flags);
        out_.WriteI16(style);
        return *this;
    }
    RecordBuilder& Colour(std::int32_t colour)
    {
        out_.WriteI32(colour);
        return *this;
    }
    RecordBuilder& Raw(const std::string& bytes)
    {
        out_.WriteBytes(bytes.data(), bytes.size());
        return *this;
    }
    // Copies the bytes written so far, so the builder can keep adding records after a call.
    std::string Bytes() const { return std::string(buffer_.begin(), buffer_.end()); }

private:
    // buffer_ is declared before out_, so it exists when out_ is built around it in the member
    // initializer.
    std::vector<std::uint8_t> buffer_;
    BufferWriter out_ { buffer_ };
};

TEST(GraphRecord, ReadsVersions12And13)
{
    RecordBuilder b;
    // The byte 0xB5 in the name comes back as U+00B5: each byte stands for the code point of the
    // same value.
    b.Tag("RVV1.3").Points({ 1, 2 }).Text("erste \xB5").Tail(3, 0x0005, 2).Colour(0x00ABCDEF);
    // These two RVV1.2 records carry no colour field, so each next tag follows the style directly.
    b.Tag("RVV1.2").Points({ 4, 5, 6 }).Text("zweite").Tail(0, 0x0001, 1);
    b.Tag("RVV1.2").Points({ 7, 8 }).Text("dritte").Tail(0, 0x0008, 1);
    std::istringstream in(b.Bytes());
    GraphManagerObj m;
    ASSERT_TRUE(m.ReadGraphs(in));
    ASSERT_EQ(m.GetGraphCount(), 3);
    // SelectGraph counts from 1.
    m.SelectGraph(1);
    const GraphDataObj& g1 = m.GetCurrentGraph();
    EXPECT_STREQ(g1.GetName(), L"erste \u00B5");
    EXPECT_EQ(g1.GetCount(), 2);
    EXPECT_EQ(g1.GetX(1), 2);
    EXPECT_EQ(g1.GetY(1), Cpx(20, -2));
    EXPECT_EQ(g1.Symbol, 3);
    EXPECT_EQ(g1.Flags, 0x0005);
    EXPECT_EQ(g1.Style, 2);
    EXPECT_EQ(g1.Colour, 0x00ABCDEF);
    EXPECT_TRUE(m.HasValidRecordTag());
    m.SelectGraph(2);
    // The stored flags 0x0001 carry neither 0x0004 nor 0x0008, so they are read as 0x0001 | 0x000C
    // = 0x000D. The 0x0008 of graph 3 stays as it is.
    EXPECT_EQ(m.GetCurrentGraph().Flags, 0x000D); // no diagram bit: shown in both
    // Without a stored colour, an RVV1.2 graph takes the kGraphColours entry at its position, here
    // index 1 for the second graph.
    EXPECT_EQ(m.GetCurrentGraph().Colour, kGraphColours[1]);
    m.SelectGraph(3);
    EXPECT_EQ(m.GetCurrentGraph().Colour, kGraphColours[2]); // third graph of RVV1.2: blue
    EXPECT_EQ(m.GetCurrentGraph().Flags, 0x0008);
}

TEST(GraphRecord, NonTagDataEndsTheRecordsAndStaysUnread)
{
    RecordBuilder b;
    // The bytes after the first record do not start with a tag, so reading stops there and still
    // returns true, with one graph.
    b.Tag().Points({ 1, 2 }).Text("a").Tail(0, 4, 1).Colour(0).Raw("Key line\nmore");
    std::istringstream in(b.Bytes());
    GraphManagerObj m;
    EXPECT_TRUE(m.ReadGraphs(in));
    EXPECT_EQ(m.GetGraphCount(), 1);
    // The stream is left at the first unread byte, so the text after the records can still be
    // read.
    std::string rest;
    std::getline(in, rest);
    EXPECT_EQ(rest, "Key line");

    // Four bytes are too short for a tag. This also ends the records rather than failing, and the
    // graph from the earlier read into m is gone afterwards.
    std::istringstream shortTag(std::string("\x06RVV", 4));
    EXPECT_TRUE(m.ReadGraphs(shortTag));
    EXPECT_FALSE(m.HasGraphs());
}

TEST(GraphRecord, TruncatedRecordsFailWithAMessage)
{
    RecordBuilder b;
    b.Tag().Points({ 1, 2 }).Text("a").Tail(0, 4, 1).Colour(0);
    const std::string whole = b.Bytes();
    // firstLength is the first record alone: 11 + 50 + 256 + 6 + 4 = 327 bytes.
    const std::size_t firstLength = whole.size();
    b.Tag().Points({ 3, 4, 5 }).Text("b").Tail(0, 4, 1).Colour(0);
    const std::string two = b.Bytes();
    // The second record takes 11 + 74 + 256 + 6 + 4 = 351 bytes, so each cut, from 1 to 300 bytes
    // off the end, falls inside it.
    for (std::size_t cut : { std::size_t(1), std::size_t(4), std::size_t(30), std::size_t(300) }) {
        SCOPED_TRACE(cut);
        std::istringstream in(two.substr(0, two.size() - cut));
        GraphManagerObj m;
        EXPECT_FALSE(m.ReadGraphs(in));
        EXPECT_EQ(m.GetGraphCount(), 1); // the complete first record stays
        EXPECT_NE(std::wstring(m.GetLastError().GetData()).find(L"Graph record 2"), std::wstring::npos);
    }
    // A record that stops right after its count fails too, instead of counting as the end of the
    // records.
    std::istringstream in(two.substr(0, firstLength + 13)); // tag and count, no points
    GraphManagerObj m;
    EXPECT_FALSE(m.ReadGraphs(in));
    EXPECT_EQ(m.GetGraphCount(), 1);
}

TEST(GraphRecord, LinkedValueFiles)
{
    test::TemporaryDirectory dir;
    {
        // On each line the first number is X and the next two are the real and imaginary parts of
        // Y, as GetY(1) == (4, 5) shows for the line "3 4 5".
        std::ofstream f(dir / "werte.grd");
        f << "1 2\n3 4 5\n6 7\n";
    }
    // A named pipe in place of a regular file; the reader treats it like the missing file.
    mkfifo((dir / "pipe.grd").c_str(), 0600);
    RecordBuilder b;
    // The relative path resolves against the folder passed to ReadGraphs. Flags 0x2000 carry no
    // diagram bit and are read as 0x200C.
    b.Tag().Linked("werte.grd").Text("relativ").Tail(1, 0x2000, 2).Colour(0xFF);
    b.Tag().Linked((dir / "werte.grd").string()).Text("absolut").Tail(1, 0x2004, 2).Colour(0xFF);
    b.Tag().Linked("fehlt.grd").Text("fehlt").Tail(0, 0x2004, 1).Colour(0xFF);
    b.Tag().Linked("pipe.grd").Text("pipe").Tail(0, 0x2004, 1).Colour(0xFF);
    std::istringstream in(b.Bytes());
    GraphManagerObj m;
    const std::wstring base = dir.Path().wstring();
    // The second argument is the folder that relative links resolve against.
    ASSERT_TRUE(m.ReadGraphs(in, base.c_str()));
    ASSERT_EQ(m.GetGraphCount(), 4);

    m.SelectGraph(1);
    const GraphDataObj& g = m.GetCurrentGraph();
    EXPECT_STREQ(g.GetName(), L"relativ");
    EXPECT_EQ(g.Flags, 0x200C);
    EXPECT_STREQ(g.GetFileName(), L"werte.grd"); // as stored, not as resolved
    ASSERT_EQ(g.GetCount(), 3);
    EXPECT_EQ(g.GetX(2), 6);
    EXPECT_EQ(g.GetY(1), Cpx(4, 5));
    m.SelectGraph(2);
    EXPECT_EQ(m.GetCurrentGraph().GetCount(), 3);
    // A file that cannot be read leaves two points at zero; the graph keeps its name and its link.
    const struct {
        int n;
        const wchar_t* name;
        const wchar_t* file;
    } missing[] = { { 3, L"fehlt", L"fehlt.grd" }, { 4, L"pipe", L"pipe.grd" } };
    for (const auto& c : missing) {
        SCOPED_TRACE(c.n);
        m.SelectGraph(c.n);
        EXPECT_STREQ(m.GetCurrentGraph().GetName(), c.name);
        EXPECT_STREQ(m.GetCurrentGraph().GetFileName(), c.file);
        EXPECT_EQ(m.GetCurrentGraph().Flags, 0x2004);
        EXPECT_EQ(m.GetCurrentGraph().GetCount(), 2);
        EXPECT_EQ(m.GetCurrentGraph().GetX(1), 0);
    }
}

TEST(GraphRecord, WriteAndReadBack)
{
    GraphManagerObj m;
    GraphDataObj g;
    g.SetName(L"Kurve \u00E4");
    g.SetCount(3);
    for (int i = 0; i < 3; ++i) {
        g.SetX(i, i * 0.5);
        g.SetY(i, Cpx(i, -i));
    }
    g.Symbol = 2;
    g.Flags = 0x0009;
    g.Style = 0;
    g.Colour = 0x00102030;
    m.AppendGraph(g, 1);
    GraphDataObj linked;
    linked.SetName(L"linked");
    linked.SetFileName(L"/nonexistent/file.grd");
    linked.Flags = 0x2004;
    m.AppendGraph(linked, 1);
    std::ostringstream out;
    ASSERT_TRUE(m.WriteGraphs(out));
    // A 3-point graph takes 11 + 2 + 72 + 256 + 6 + 4 bytes. The linked graph is written with
    // count 0 and its path in a second 256-byte field instead of points.
    EXPECT_EQ(out.str().size(), (11 + 2 + 24 + 48 + 256 + 6 + 4) + (11 + 2 + 256 + 256 + 6 + 4));

    std::istringstream in(out.str());
    GraphManagerObj back;
    ASSERT_TRUE(back.ReadGraphs(in));
    ASSERT_EQ(back.GetGraphCount(), 2);
    back.SelectGraph(1);
    const GraphDataObj& r = back.GetCurrentGraph();
    // The class offers operator!=, so equality of the read graph with the written one is checked
    // as its negation.
    EXPECT_FALSE(r != g);
    EXPECT_STREQ(r.GetName(), L"Kurve \u00E4");
    EXPECT_EQ(r.Symbol, 2);
    EXPECT_EQ(r.Flags, 0x0009);
    EXPECT_EQ(r.Colour, 0x00102030);
    back.SelectGraph(2);
    EXPECT_STREQ(back.GetCurrentGraph().GetName(), L"linked");
    EXPECT_STREQ(back.GetCurrentGraph().GetFileName(), L"/nonexistent/file.grd");
    // The link names no existing file, so reading gives the graph two zero points, as in the
    // linked-file test.
    EXPECT_EQ(back.GetCurrentGraph().GetCount(), 2);

    GraphManagerObj big;
    GraphDataObj huge;
    // 70000 points do not fit the 16-bit count of a record, so WriteGraphs fails and leaves the
    // stream empty.
    huge.SetCount(70000);
    big.AppendGraph(huge, 1);
    std::ostringstream refused;
    EXPECT_FALSE(big.WriteGraphs(refused));
    EXPECT_TRUE(refused.str().empty());
    GraphManagerObj none;
    // A manager with no graphs also fails to write.
    EXPECT_FALSE(none.WriteGraphs(refused));
}

} // namespace
} // namespace rv
