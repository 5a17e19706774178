/*
 * Tests for graph storage, the graph list manager and its text-scanning helpers. A graph keeps an
 * X array and a complex Y array bounded by a count, and copies share those arrays until either
 * side writes. Serialize appends an image to a byte vector: a 1084-byte header, then the X block
 * and the Y block. Deserialize returns the bytes it used, or 0 for a damaged image, leaving the
 * target as it was. The manager keeps a list, a 1-based current number and a working graph;
 * post-processing changes only the working graph and never the stored points.
 */
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

#include "core/bytecodec.h"
#include "diagram/graphdata.h"
#include "diagram/graphmanager.h"
#include "diagram/postprocessor.h"
#include "parser/parser.h"

namespace rv {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Each point gets Y = 2x - x·i, so x = 3 gives Cpx(6, -3) and x = 1 gives Cpx(2, -1). Later tests
// check for these values.
GraphDataObj MakeGraph(const wchar_t* name, std::initializer_list<double> xs)
{
    GraphDataObj g;
    g.SetName(name);
    g.SetCount(static_cast<int>(xs.size()));
    int i = 0;
    for (double x : xs) {
        g.SetX(i, x);
        g.SetY(i, Cpx(2 * x, -x));
        ++i;
    }
    return g;
}

// Compares the stored bits rather than using ==. NaN never equals itself under ==, and -0.0 equals
// 0.0, so == could not show that a round trip kept a NaN payload or a sign bit.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(GraphDataObj, NewGraphDefaults)
{
    const GraphDataObj g;
    EXPECT_EQ(g.GetCount(), 0);
    // The sizes are in bytes. A new graph has a count of 0 but arrays with room for two points: 2
    // × 8 bytes for X and 2 × 16 bytes for the complex Y.
    EXPECT_EQ(g.GetXDataSize(), 16u);
    EXPECT_EQ(g.GetYDataSize(), 32u);
    EXPECT_EQ(g.Flags, 13);
    EXPECT_EQ(g.Style, 1);
    EXPECT_EQ(g.Colour, 0);
    EXPECT_EQ(g.Symbol, 0);
    EXPECT_STREQ(g.GetName(), L"");
    EXPECT_STREQ(g.GetFileName(), L"");
    EXPECT_STREQ(g.GetTag(), "");
}

TEST(GraphDataObj, PointsBeyondTheCountAreNeitherWrittenNorRead)
{
    // Writes outside 0..count-1 are dropped. Reads outside that range fall back to point 0, so
    // GetX(5) and GetX(-7) both give 1 and GetY(5) gives Cpx(2, -1).
    GraphDataObj g = MakeGraph(L"g", { 1, 2, 3 });
    g.SetX(5, 99);
    g.SetY(-1, Cpx(99));
    EXPECT_EQ(g.GetX(5), 1);
    EXPECT_EQ(g.GetY(5), Cpx(2, -1));
    EXPECT_EQ(g.GetX(-7), 1);
    --g;
    EXPECT_EQ(g.GetCount(), 2);
    // 24 bytes is three doubles, so the arrays still hold three points after the count drops to 2.
    // That is why raising the count again brings back X = 3 at point 2.
    EXPECT_EQ(g.GetXDataSize(), 24u); // lowering the count keeps the arrays
    ++g;
    ++g;
    EXPECT_EQ(g.GetCount(), 4);
    EXPECT_EQ(g.GetX(2), 3);
    GraphDataObj moved;
    // MoveFrom leaves the source with count 0 and no array bytes, while its name goes with the
    // points to the target.
    moved.MoveFrom(g);
    EXPECT_EQ(g.GetCount(), 0);
    EXPECT_EQ(g.GetXDataSize(), 0u);
    EXPECT_EQ(g.GetX(0), 0.0); // an emptied graph still reads safely
    EXPECT_EQ(moved.GetCount(), 4);
    EXPECT_STREQ(moved.GetName(), L"g");
}

TEST(GraphDataObj, CopyToWithAndWithoutPoints)
{
    GraphDataObj src = MakeGraph(L"src", { 1, 2, 3 });
    src.Flags = 0x2005;
    src.Colour = 0xFF;
    src.AxisIndex[3] = 4;
    src.SetFileName(L"/tmp/a.grd");
    GraphDataObj with;
    // With true, every field and every point is copied, so != finds no difference.
    src.CopyTo(with, true);
    EXPECT_FALSE(with != src);
    GraphDataObj without = MakeGraph(L"old", { 7, 8, 9, 10 });
    // With false, the count, flags, axis indices and file name are taken, but not the points. The
    // target drops from four points to three and keeps X = 7 at point 0.
    src.CopyTo(without, false);
    EXPECT_EQ(without.GetCount(), 3);
    EXPECT_EQ(without.GetX(0), 7); // points untouched
    EXPECT_EQ(without.Flags, 0x2005);
    // The 4 written to AxisIndex[3] of the source is read back here through GetYAxis(1).
    EXPECT_EQ(without.GetYAxis(1), 4u);
    EXPECT_STREQ(without.GetFileName(), L"/tmp/a.grd");
}

// Copies share their points until one side writes: whichever side changes its points, through
// whichever door, the other keeps what it had.
TEST(GraphDataObj, CopiesKeepTheirPointsWhicheverSideWrites)
{
    struct Change {
        const char* what;
        void (*apply)(GraphDataObj&);
    };
    // Each entry is a different way of writing to a graph's points. Each one is applied once to
    // the copy and once to the original, to check that the side not written keeps its points.
    const Change changes[] = {
        { "SetX", [](GraphDataObj& g) { g.SetX(1, 50); } },
        { "SetY", [](GraphDataObj& g) { g.SetY(2, Cpx(50, 50)); } },
        { "XData", [](GraphDataObj& g) { g.XData()[0] = 50; } },
        { "YData", [](GraphDataObj& g) { g.YData()[0] = Cpx(50); } },
        { "SetCount lower", [](GraphDataObj& g) { g.SetCount(1); } },
        { "SetCount higher", [](GraphDataObj& g) { g.SetCount(5); } },
        { "++ and a new point",
            [](GraphDataObj& g) {
                ++g;
                g.SetX(3, 50);
            } },
        { "AdoptPoints",
            [](GraphDataObj& g) {
                g.AdoptPoints({ 50, 51 }, { Cpx(1), Cpx(2) });
            } },
        { "MoveFrom",
            [](GraphDataObj& g) {
                GraphDataObj other = MakeGraph(L"other", { 50, 51 });
                g.MoveFrom(other);
            } },
        { "Deserialize",
            [](GraphDataObj& g) {
                Bytes image;
                std::size_t length = 0;
                MakeGraph(L"other", { 50, 51 }).Serialize(image, length);
                ASSERT_EQ(g.Deserialize(image.data(), image.size()), length);
            } },
        { "CopyTo without points", [](GraphDataObj& g) { MakeGraph(L"other", { 50 }).CopyTo(g, false); } },
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        for (const bool changeTheCopy : { true, false }) {
            // The pristine graph is built on its own, so it shares no arrays with the graphs under
            // test and stays a fixed reference.
            const GraphDataObj pristine = MakeGraph(L"g", { 1, 2, 3 });
            GraphDataObj original = MakeGraph(L"g", { 1, 2, 3 });
            GraphDataObj copy(original);
            GraphDataObj assigned;
            assigned = original;
            // Before any write, both the copy constructor and assignment share the original's
            // point arrays.
            EXPECT_TRUE(copy.SharesPointsWith(original));
            EXPECT_TRUE(assigned.SharesPointsWith(original));
            change.apply(changeTheCopy ? copy : original);
            const GraphDataObj& kept = changeTheCopy ? original : copy;
            // The untouched side and the assigned copy must both still equal the pristine graph,
            // whichever of the two sides was changed.
            EXPECT_FALSE(kept != pristine);
            EXPECT_FALSE(assigned != pristine);
            EXPECT_EQ(kept.GetX(2), 3);
            EXPECT_EQ(kept.GetY(2), Cpx(6, -3));
        }
    }
}
TEST(GraphDataObj, NamesAreCutToTheirField)
{
    GraphDataObj g;
    // A 400-character name is cut to kMaxNameLength characters. A null name becomes an empty one.
    g.SetName(std::wstring(400, L'n').c_str());
    EXPECT_EQ(std::wcslen(g.GetName()), GraphDataObj::kMaxNameLength);
    g.SetName(nullptr);
    EXPECT_STREQ(g.GetName(), L"");
}

TEST(GraphImage, RoundTripIsBitForBit)
{
    // The name and file name include characters outside Latin-1 and one outside the Basic
    // Multilingual Plane. The points include NaN, infinity and -0.0, so the round trip must keep
    // them exactly.
    GraphDataObj g = MakeGraph(L"Spannung \u00B5V \u00E4\u00F6 \U0001D538", { 0, 1, 2, 3 });
    g.SetX(1, std::numeric_limits<double>::quiet_NaN());
    g.SetY(2, Cpx(std::numeric_limits<double>::infinity(), -0.0));
    double payload = 0;
    const std::uint64_t bits = 0x7FF0000000000123ull; // a signalling NaN with a payload
    std::memcpy(&payload, &bits, sizeof payload);
    g.SetX(3, payload);
    g.SetFileName(L"C:\\Daten\\\u00DCbung.grd");
    g.SetTag("\x06RVV1.3", 7);
    g.Symbol = -3;
    g.Flags = 0xA00D;
    g.Style = 2;
    g.Colour = 0x00123456;
    const std::uint8_t axes[4] = { 1, 2, 3, 4 };
    std::memcpy(g.AxisIndex, axes, 4);

    Bytes image;
    std::size_t length = 0;
    g.Serialize(image, length);
    EXPECT_EQ(length, image.size());
    // 1084 header bytes, plus 4 points × 8 bytes of X, plus 4 × 16 bytes of Y, gives 1180 bytes.
    EXPECT_EQ(image.size(), 1084u + 4 * 8 + 4 * 16);

    GraphDataObj back;
    ASSERT_EQ(back.Deserialize(image.data(), image.size()), image.size());
    EXPECT_STREQ(back.GetName(), g.GetName());
    EXPECT_STREQ(back.GetFileName(), g.GetFileName());
    EXPECT_STREQ(back.GetTag(), g.GetTag());
    EXPECT_EQ(back.Symbol, -3);
    EXPECT_EQ(back.Flags, 0xA00D);
    EXPECT_EQ(back.Style, 2);
    EXPECT_EQ(back.Colour, 0x00123456);
    EXPECT_EQ(std::memcmp(back.AxisIndex, axes, 4), 0);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(SameBits(back.GetX(i), g.GetX(i)));
        EXPECT_TRUE(SameBits(back.GetY(i).re, g.GetY(i).re));
        EXPECT_TRUE(SameBits(back.GetY(i).im, g.GetY(i).im));
    }
    Bytes again;
    back.Serialize(again, length);
    // Serializing the restored graph must give the same bytes again, so Deserialize changes
    // nothing that Serialize writes.
    EXPECT_EQ(again, image);
}

TEST(GraphImage, OnePointImageAndPayloadOfTwo)
{
    const GraphDataObj one = MakeGraph(L"a", { 5 });
    Bytes payload;
    std::size_t length = 0;
    one.Serialize(payload, length);
    // One point still gives 1132 bytes, which is 1084 + 48. The image holds the arrays at their
    // full two-point size (16 + 32 bytes), not just the one counted point.
    EXPECT_EQ(payload.size(), 1132u);
    // Serialize appends to the vector, and length follows the total of both images.
    MakeGraph(L"b", { 6, 7 }).Serialize(payload, length);
    EXPECT_EQ(length, payload.size());

    std::vector<GraphDataObj> graphs;
    std::size_t pos = 0;
    // The payload is read one image at a time. Each Deserialize returns its size, which moves the
    // offset to the next image, until fewer than a header's bytes remain.
    while (payload.size() - pos >= GraphDataObj::kImageHeaderBytes) {
        GraphDataObj g;
        const std::size_t used = g.Deserialize(payload.data() + pos, payload.size() - pos);
        ASSERT_GT(used, 0u);
        pos += used;
        graphs.push_back(g);
    }
    ASSERT_EQ(graphs.size(), 2u);
    EXPECT_EQ(graphs[0].GetCount(), 1);
    // After reading, the X array holds exactly the counted points: 8 bytes for one point, not the
    // 16 that were written.
    EXPECT_EQ(graphs[0].GetXDataSize(), 8u); // exactly count entries
    EXPECT_EQ(graphs[1].GetX(1), 7);
    EXPECT_STREQ(graphs[1].GetName(), L"b");
}

// Point arrays are written in blocks: a graph longer than a block has every X, real and imaginary
// value at its own offset, little-endian.
TEST(GraphImage, LongGraphHasEveryValueAtItsOffset)
{
    constexpr int n = 700;
    GraphDataObj g;
    g.SetCount(n);
    for (int i = 0; i < n; ++i) {
        g.SetX(i, 0.5 * i);
        g.SetY(i, Cpx(i + 0.25, -i - 0.75));
    }
    Bytes image;
    std::size_t length = 0;
    g.Serialize(image, length);
    // 700 points give 1084 + 24 × 700 = 17884 bytes. The X block starts at 1084 and the Y block at
    // 1084 + 5600.
    ASSERT_EQ(image.size(), 1084u + 24u * n);
    EXPECT_EQ(g.ImageSize(), image.size());
    BufferReader xs(image.data() + 1084, 8 * n);
    BufferReader ys(image.data() + 1084 + 8 * n, 16 * n);
    for (int i = 0; i < n; ++i) {
        double x = 0;
        double re = 0;
        double im = 0;
        // Values are read back little-endian, one after another. This checks that no block
        // boundary moves or repeats a value.
        ASSERT_TRUE(xs.ReadDouble(x) && ys.ReadDouble(re) && ys.ReadDouble(im));
        EXPECT_EQ(x, 0.5 * i);
        EXPECT_EQ(re, i + 0.25);
        EXPECT_EQ(im, -i - 0.75);
    }
}

// Rewrites one 32-bit word of an image.
void Patch(Bytes& image, std::size_t offset, std::uint32_t value)
{
    // Writes the low byte first, matching the little-endian layout of the image.
    for (int i = 0; i < 4; ++i)
        image[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

TEST(GraphImage, DamagedImagesAreRefusedAndLeaveTheGraph)
{
    Bytes good;
    std::size_t length = 0;
    // The image for three points is 1084 + 24 + 48 = 1156 bytes. In "count beyond the X block", a
    // count of 4 needs 32 bytes of X but the block holds 24. In "Y block beyond the data", 49 is
    // one byte more than the 48 that follow.
    MakeGraph(L"g", { 1, 2, 3 }).Serialize(good, length); // Lx 24, Ly 48
    struct Case {
        const char* what;
        std::size_t offset;
        std::uint32_t value;
        std::size_t cut;
    };
    // A case with cut 0 patches one header word. Any other case cuts that many bytes from the end:
    // 20 bytes falls inside the last (Y) block, and good.size() - 1000 leaves 1000 bytes, shorter
    // than the header.
    const Case cases[] = {
        { "negative count", 4, 0xFFFFFFFFu, 0 },
        { "count beyond the X block", 4, 4, 0 },
        { "X end before X start", 8, 100, 0 },
        { "X block beyond the data", 12, 1000, 0 },
        // 1084 + Lx + Ly wraps to a small number in 32 bits.
        { "sizes that wrap in 32 bits", 12, 0xFFFFFF00u, 0 },
        { "Y block beyond the data", 24, 49, 0 },
        { "cut inside the Y block", 0, 0, 20 },
        { "cut inside the header", 0, 0, good.size() - 1000 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes image = good;
        if (c.cut == 0)
            Patch(image, c.offset, c.value);
        else
            image.resize(image.size() - c.cut);
        GraphDataObj target = MakeGraph(L"keep", { 9 });
        // A refused image returns 0 and leaves the target's name and count as they were.
        EXPECT_EQ(target.Deserialize(image.data(), image.size()), 0u);
        EXPECT_STREQ(target.GetName(), L"keep");
        EXPECT_EQ(target.GetCount(), 1);
    }
    GraphDataObj g;
    EXPECT_EQ(g.Deserialize(nullptr, 5000), 0u);
}

class ManagerTest : public testing::Test {
protected:
    // Appends one graph per colour, passing 1 so that each graph keeps the colour it was given.
    void AddColoured(std::initializer_list<std::int32_t> colours)
    {
        for (std::int32_t c : colours) {
            GraphDataObj g;
            g.Colour = c;
            manager.AppendGraph(g, 1);
        }
    }
    GraphManagerObj manager;
};

TEST_F(ManagerTest, AutomaticColours)
{
    struct Case {
        std::vector<int> used; // indices into the colour table; -1 a colour outside it
        int expected;
    };
    // The expected index is the first table entry that no graph uses, so {0, 2} gives 1 and {4}
    // gives 0. Duplicates count once, and colours outside the table count not at all. With entries
    // 0 through 5 all used, 0 is picked again.
    const Case cases[] = {
        { {}, 0 },
        { { 0, 1 }, 2 },
        { { 0, 2 }, 1 },
        { { 0, 1, 2, 3, 4, 5 }, 0 },
        { { 0, 1, 2 }, 3 },
        { { 0, 0, 1 }, 2 },
        { { -1, -1 }, 0 },
        { { 4 }, 0 },
        { { 0, 1, 2, 3, 4 }, 5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.used));
        GraphManagerObj m;
        for (int i : c.used) {
            GraphDataObj g;
            g.Colour = i < 0 ? 0x123456 : kGraphColours[i];
            m.AppendGraph(g, 1);
        }
        GraphDataObj added;
        added.Colour = 0x777777;
        // Passing 0 replaces the graph's own colour 0x777777 with one from the table. The block
        // after the loop shows that 1 keeps it.
        m.AppendGraph(added, 0);
        EXPECT_EQ(m.GetGraphList().GetCurrent()->Colour, kGraphColours[c.expected]);
        // The appended graph becomes the current one, numbered from 1.
        EXPECT_EQ(m.GetCurrentNumber(), static_cast<int>(c.used.size()) + 1);
    }
    GraphManagerObj m;
    GraphDataObj kept;
    kept.Colour = 0x777777;
    m.AppendGraph(kept, 1);
    EXPECT_EQ(m.GetGraphList().GetCurrent()->Colour, 0x777777);
}

TEST_F(ManagerTest, SelectionFindAndDelete)
{
    manager.AppendGraph(MakeGraph(L"a", { 1, 2 }), 0);
    manager.AppendGraph(MakeGraph(L"b", { 3, 4 }), 0);
    manager.AppendGraph(MakeGraph(L"a", { 5, 6 }), 0);
    EXPECT_EQ(manager.GetGraphCount(), 3);
    manager.SelectFirstGraph();
    EXPECT_EQ(manager.GetCurrentGraph().GetX(0), 1);
    // -1 steps to the next graph. Numbers outside 1..count and 0 are refused, and the current
    // number stays as it was.
    EXPECT_TRUE(manager.SelectGraph(-1));
    EXPECT_EQ(manager.GetCurrentGraph().GetX(0), 3);
    EXPECT_FALSE(manager.SelectGraph(4));
    EXPECT_FALSE(manager.SelectGraph(0));
    EXPECT_EQ(manager.GetCurrentNumber(), 2);
    EXPECT_TRUE(manager.SelectGraph(3));
    // At the last graph, stepping on is refused: the manager does not wrap round.
    EXPECT_FALSE(manager.SelectGraph(-1));

    manager.SelectGraph(2);
    GraphDataObj* found = manager.FindGraph(L"a");
    ASSERT_NE(found, nullptr);
    // FindGraph matches names exactly, including case. It returns the last graph of that name and
    // leaves the current number as it was.
    EXPECT_EQ(found->GetX(0), 5); // the last one of that name
    EXPECT_EQ(manager.FindGraph(L"A"), nullptr);
    EXPECT_EQ(manager.GetCurrentNumber(), 2);

    manager.RestoreCurrentGraph(9); // too large: cursor stays, working graph refreshed
    EXPECT_EQ(manager.GetCurrentNumber(), 2);
    EXPECT_TRUE(manager.DeleteCurrentGraph());
    // Deleting graph 2 of 3 makes graph 1 current.
    EXPECT_EQ(manager.GetCurrentNumber(), 1);
    EXPECT_EQ(manager.GetGraphCount(), 2);
    manager.DeleteAllGraphs();
    EXPECT_FALSE(manager.HasGraphs());
    EXPECT_EQ(manager.GetCurrentNumber(), 0);
    // With no graphs left, the edit graph and the current graph are the same object.
    EXPECT_EQ(&manager.GetEditGraph(), &manager.GetCurrentGraph());
    EXPECT_FALSE(manager.SelectGraph(1));
}

TEST_F(ManagerTest, StoreToAllKeepsEachGraphsOwnBits)
{
    manager.AppendGraph(MakeGraph(L"a", { 1, 2 }), 0);
    GraphDataObj linked = MakeGraph(L"b", { 3, 4 });
    linked.Flags = 0x2000 | 0x0002;
    manager.AppendGraph(linked, 0);
    manager.AppendGraph(MakeGraph(L"c", { 5, 6 }), 0);
    manager.SelectGraph(3);
    GraphDataObj stored = MakeGraph(L"c2", { 7, 8, 9 });
    stored.Symbol = 5;
    stored.Style = 2;
    stored.Flags = 0x0009;
    // Storing to all graphs gives every graph the stored symbol and style and adds the stored flag
    // bits to its own. Only the current graph takes the name and count, and no graph takes the
    // points.
    manager.StoreGraph(stored, true, false);
    EXPECT_EQ(manager.GetCurrentNumber(), 3);
    manager.SelectGraph(2);
    const GraphDataObj& b = manager.GetCurrentGraph();
    EXPECT_EQ(b.Flags, 0x2000 | 0x0002 | 0x0009);
    EXPECT_EQ(b.Symbol, 5);
    EXPECT_EQ(b.Style, 2);
    EXPECT_STREQ(b.GetName(), L"b");
    manager.SelectGraph(3);
    EXPECT_STREQ(manager.GetCurrentGraph().GetName(), L"c2");
    EXPECT_EQ(manager.GetCurrentGraph().GetCount(), 3);
    // The count becomes 3 but the points stay the old ones, as with CopyTo without points.
    EXPECT_EQ(manager.GetCurrentGraph().GetX(0), 5); // stored without points
}

TEST_F(ManagerTest, MoveGraphsFromAndCopies)
{
    GraphManagerObj source;
    source.SetFormat(ZahlFormatRec(";", ",", 1));
    source.SetMode(1);
    source.AppendGraph(MakeGraph(L"s1", { 1, 2, 3 }), 0);
    source.AppendGraph(MakeGraph(L"s2", { 4, 5 }), 0);
    manager.AppendGraph(MakeGraph(L"t1", { 9, 9 }), 0);
    // The target's own graph is replaced, not kept alongside the moved ones. The mode and
    // separators come from the source.
    manager.MoveGraphsFrom(source);
    EXPECT_EQ(manager.GetGraphCount(), 2);
    EXPECT_EQ(manager.GetMode(), 1);
    EXPECT_TRUE(manager.GetSeparators().listSeparator == L";");
    EXPECT_EQ(source.GetGraphCount(), 2);
    source.SelectFirstGraph();
    // The source keeps its two entries, but they have lost their points.
    EXPECT_EQ(source.GetCurrentGraph().GetCount(), 0);
    manager.SelectGraph(2);
    EXPECT_EQ(manager.GetCurrentGraph().GetX(1), 5);

    GraphManagerObj copy(manager);
    copy.SelectGraph(1);
    EXPECT_STREQ(copy.GetCurrentGraph().GetName(), L"s1");
    EXPECT_EQ(copy.GetCurrentNumber(), 1);
    // The copy constructor and assignment both carry the current number and the separators.
    manager = copy;
    EXPECT_EQ(manager.GetCurrentNumber(), 1);
    EXPECT_TRUE(manager.GetSeparators().decimalSeparator == L",");
}

TEST_F(ManagerTest, PostProcessingChangesOnlyTheWorkingGraph)
{
    FunctionArrObj functions;
    functions.Append();
    functions.GetCurrent()->label.Assign(L"[pp]");
    functions.GetCurrent()->term.Assign(L"Y*10+X");
    ParserBaseObj<Cpx> parser { ZahlFormatObj() };
    parser.SetFunctionList(&functions);

    GraphDataObj g = MakeGraph(L"g", { 1, 2 });
    manager.AppendGraph(g, 0);
    GraphDataObj excluded = MakeGraph(L"e", { 3 });
    excluded.Flags |= GraphDataObj::kFlagNoPostProc;
    manager.AppendGraph(excluded, 0);

    manager.SelectFirstGraph();
    // Mode 0 leaves the working graph unchanged.
    manager.PostProcessCurrentGraph(&parser); // mode 0: nothing
    EXPECT_EQ(manager.GetCurrentGraph().GetY(0), Cpx(2, -1));
    manager.SetMode(GraphManagerObj::kModePostProcess);
    manager.PostProcessCurrentGraph(&parser);
    // Y*10+X on point (1, 2 - i) gives 20 - 10i + 1 = 21 - 10i. The point (2, 4 - 2i) gives 42 -
    // 20i.
    EXPECT_EQ(manager.GetCurrentGraph().GetY(0), Cpx(21, -10));
    EXPECT_EQ(manager.GetCurrentGraph().GetY(1), Cpx(42, -20));
    EXPECT_EQ(manager.GetEditGraph().GetY(0), Cpx(2, -1)); // the list keeps the raw values

    manager.SelectFirstGraph();
    std::size_t length = 0;
    // Each graph is written post-processed unless it carries kFlagNoPostProc. Afterwards the
    // working graph holds raw values again and graph 1 is current.
    const Bytes all = manager.SerializeAllGraphs(&parser, length);
    EXPECT_EQ(length, all.size());
    GraphDataObj first;
    const std::size_t used = first.Deserialize(all.data(), all.size());
    GraphDataObj second;
    second.Deserialize(all.data() + used, all.size() - used);
    EXPECT_EQ(first.GetY(1), Cpx(42, -20));
    EXPECT_EQ(second.GetY(0), Cpx(6, -3)); // excluded
    EXPECT_EQ(manager.GetCurrentGraph().GetY(0), Cpx(2, -1)); // working graph restored
    EXPECT_EQ(manager.GetCurrentNumber(), 1);
    manager.PostProcessCurrentGraph(nullptr);
    GraphManagerObj empty;
    // An empty manager gives no bytes and sets length to 0.
    EXPECT_TRUE(empty.SerializeAllGraphs(&parser, length).empty());
    EXPECT_EQ(length, 0u);
}

// The post-processor of a diagram window takes a point with a complex Y as any other: the real
// parser of the term refused the complex value, and the point became 0. Real points still go
// through the real parser (where a term fails for them, they are 0 as before); the complex ones
// follow the term as typed when it changes, and a term written with a decimal comma.
TEST_F(ManagerTest, ThePostProcessorTakesAComplexPointAsAnyOther)
{
    FixedWStr typed(L"Y*3");
    FunctionArrObj functions; // the window's list: the term in its current entry
    PostProcessorParser parser;
    // The parser reads the typed term. setTerm changes both the typed text and the current list
    // entry, then hands the list to the parser again.
    parser.SetTypedTerm(&typed);
    const auto setTerm = [&](const wchar_t* term) {
        typed.Set(term);
        functions.GetCurrent()->term = typed.GetText();
        parser.SetFunctionList(&functions);
    };
    GraphDataObj g;
    g.SetName(L"c");
    g.SetCount(4);
    const double xs[] = { 1, 1, 3, 4 };
    const Cpx ys[] = { Cpx(5, 2), Cpx(2, 0), Cpx(4, 0), Cpx(-4, 0) };
    for (int i = 0; i < 4; ++i) {
        g.SetX(i, xs[i]);
        g.SetY(i, ys[i]);
    }
    manager.AppendGraph(g, 0);
    manager.SetMode(GraphManagerObj::kModePostProcess);
    const auto processed = [&] {
        manager.SelectFirstGraph();
        manager.PostProcessCurrentGraph(&parser);
        std::vector<Cpx> out;
        for (int i = 0; i < manager.GetCurrentGraph().GetCount(); ++i)
            out.push_back(manager.GetCurrentGraph().GetY(i));
        return out;
    };
    // Each case sets the number format before the term, so "Y*1,5" is read with a decimal comma as
    // 1.5: 5 + 2i becomes 7.5 + 3i, and -4 becomes -6.
    const struct {
        const wchar_t* term;
        ZahlFormatRec format;
        std::vector<Cpx> expected;
    } cases[] = {
        { L"Y*3", ZahlFormatRec(",", ".", 2), { Cpx(15, 6), Cpx(6, 0), Cpx(12, 0), Cpx(-12, 0) } },
        { L"Y+X", ZahlFormatRec(",", ".", 2), { Cpx(6, 2), Cpx(3, 0), Cpx(7, 0), Cpx(0, 0) } },
        { L"Y*1,5", ZahlFormatRec(";", ",", 2), { Cpx(7.5, 3), Cpx(3, 0), Cpx(6, 0), Cpx(-6, 0) } },
        // The real parser has no root of -4; the complex point's root is its own.
        { L"SQRT(Y)", ZahlFormatRec(",", ".", 2),
            { Cpx(std::sqrt(std::complex<double>(5, 2)).real(), std::sqrt(std::complex<double>(5, 2)).imag()),
                Cpx(std::sqrt(2.0), 0), Cpx(2, 0), Cpx(0, 0) } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::wstring(c.term));
        parser.SetFormat(c.format);
        setTerm(c.term);
        // Y+X on the point (4, -4) gives 0. On the complex point (1, 5 + 2i) it gives 6 + 2i.
        const std::vector<Cpx> shown = processed();
        ASSERT_EQ(shown.size(), c.expected.size());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_NEAR(shown[i].re, c.expected[i].re, 1e-14) << i;
            EXPECT_NEAR(shown[i].im, c.expected[i].im, 1e-14) << i;
        }
        // Again, with the term rewritten by the first run: the same values.
        EXPECT_EQ(processed(), shown);
    }
    EXPECT_EQ(manager.GetEditGraph().GetY(0), Cpx(5, 2)); // the list keeps the raw values
}

// A repaint shows each graph with the cursor on it: the stored graph itself where nothing
// post-processes it (no copy of its points), else the working copy post-processed; afterwards the
// cursor and the working graph are the current graph's again, post-processed, as after a walk with
// SelectGraph.
TEST_F(ManagerTest, GraphsShownAsTheDiagramShowsThem)
{
    FunctionArrObj functions;
    functions.Append();
    functions.GetCurrent()->label.Assign(L"[pp]");
    functions.GetCurrent()->term.Assign(L"Y*10+X");
    ParserBaseObj<Cpx> parser { ZahlFormatObj() };
    parser.SetFunctionList(&functions);
    manager.AppendGraph(MakeGraph(L"a", { 1, 2 }), 0);
    GraphDataObj excluded = MakeGraph(L"e", { 3 });
    excluded.Flags |= GraphDataObj::kFlagNoPostProc;
    manager.AppendGraph(excluded, 0);
    // The walk starts with graph 2 current, so the tests can check that the walk puts it back.
    manager.SelectGraph(2);

    struct Shown {
        const GraphDataObj* graph;
        int number;
        Cpx first;
    };
    for (const std::int32_t mode : { GraphManagerObj::kModePlain, GraphManagerObj::kModePostProcess }) {
        manager.SetMode(mode);
        std::vector<Shown> shown;
        // During each callback the current number is that of the graph being shown.
        manager.ForEachGraphShown(&parser, [&](const GraphDataObj& g) {
            shown.push_back({ &g, manager.GetCurrentNumber(), g.GetY(0) });
        });
        ASSERT_EQ(shown.size(), 2u);
        const bool post = mode == GraphManagerObj::kModePostProcess;
        EXPECT_EQ(shown[0].number, 1);
        // In plain mode the callback gets the stored graph, not the working copy. In post-process
        // mode it gets the working copy, with Y already changed to 21 - 10i.
        EXPECT_EQ(shown[0].graph == &manager.GetCurrentGraph(), post) << mode;
        EXPECT_EQ(shown[0].first, post ? Cpx(21, -10) : Cpx(2, -1));
        EXPECT_EQ(shown[1].number, 2);
        EXPECT_NE(shown[1].graph, &manager.GetCurrentGraph()); // excluded: the stored graph
        EXPECT_EQ(shown[1].first, Cpx(6, -3));
        // After the walk, graph 2 is current again and the working graph holds its points.
        EXPECT_EQ(manager.GetCurrentNumber(), 2);
        EXPECT_EQ(manager.GetCurrentGraph().GetY(0), Cpx(6, -3));
    }
    manager.SelectFirstGraph();
    manager.ForEachGraphShown(&parser, [](const GraphDataObj&) {});
    // Starting from graph 1 under post-processing, the walk ends with graph 1's working copy
    // post-processed.
    EXPECT_EQ(manager.GetCurrentGraph().GetY(0), Cpx(21, -10)); // current again, post-processed
    GraphManagerObj empty;
    int calls = 0;
    empty.ForEachGraphShown(&parser, [&](const GraphDataObj&) { ++calls; });
    // With no graphs, the callback is never called.
    EXPECT_EQ(calls, 0);
}

TEST(GraphManagerScan, SkipSeparatorsAndToSeparator)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* separator;
        bool tabs, blanks;
        unsigned after; // SkipSeparators from 0
        bool stepped;
    };
    // SkipSeparators steps over blanks and tabs (when allowed) and over whole copies of the
    // separator, and reports whether it moved. " \t;; 5" stops at 5, on the digit. A single ';' is
    // not the ";;" separator, and an empty separator steps over nothing.
    const Case cases[] = {
        { L" \t;; 5", L";;", true, true, 5, true },
        { L";x", L";;", true, true, 0, false }, // the first character alone is no separator
        { L"\t5", L",", false, true, 0, false },
        { L"  5", L",", true, false, 0, false },
        { L",,5", L",", false, false, 2, true },
        { L"", L",", true, true, 0, false },
        { L"5", L"", true, true, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << testing::PrintToString(std::wstring(c.text)) << "'");
        unsigned pos = 0;
        EXPECT_EQ(GraphManagerObj::SkipSeparators(c.text, pos, c.separator, c.tabs, c.blanks), c.stepped);
        EXPECT_EQ(pos, c.after);
    }
    unsigned pos = 0;
    // With tabs allowed, the scan stops at the tab at position 6. With blanks not allowed, "12 7"
    // is read to its end at 4.
    GraphManagerObj::SkipToSeparator(L"12.5e3\t7", pos, L";", true, false);
    EXPECT_EQ(pos, 6u);
    pos = 0;
    GraphManagerObj::SkipToSeparator(L"12 7", pos, L";", true, false);
    EXPECT_EQ(pos, 4u);
    pos = 0;
    // The scan stops where the two-character separator begins.
    GraphManagerObj::SkipToSeparator(L"ab;;c", pos, L";;", false, false);
    EXPECT_EQ(pos, 2u);

    KLPStr s(L"X-Werte");
    GraphManagerObj::PadRight(s, 11);
    EXPECT_TRUE(s == L"X-Werte    ");
    // PadRight only lengthens a string and never cuts one that is already longer.
    GraphManagerObj::PadRight(s, 3);
    EXPECT_EQ(s.GetLength(), 11u);
}

} // namespace
} // namespace rv
