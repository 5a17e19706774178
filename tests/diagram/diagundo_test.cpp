/*
 * Checks the diagram undo history against a window's data of labels, graphs and function terms.
 * Push records a snapshot of the parts chosen by a flag word. UndoRedo swaps between snapshot and
 * data in either direction, and Push after an undo drops the redo side. The depth of the history
 * comes from the undo count setting, which a stub settings service supplies for the fixture's
 * lifetime. CopyDiagramData, the copy beneath this, is checked on its own at the end.
 */
#include <gtest/gtest.h>
#include <string>

#include "core/settings.h"
#include "diagram/diagundo.h"

namespace rv {
namespace {

// Answers only the undo count path with the field below, returns defaults for every other path,
// and drops all writes.
class UndoCountSettings : public AppSettings {
public:
    int ReadInt(const wchar_t* path, int defaultValue) const override
    {
        return std::wstring(path) == setting::kUndoCount.path ? undoCount : defaultValue;
    }
    void WriteInt(const wchar_t*, int) override { }
    SettingsSeparators GetSeparators() const override { return {}; }
    GraphFileLoadOptions GetGraphFileLoadOptions() const override { return {}; }

    int undoCount = setting::kUndoCount.defaultValue;
};

// Point i is (i, i + offset), so Y(1).re is 1 for offset 0 and 101 for offset 100.
GraphDataObj Graph(const wchar_t* name, int points, double offset)
{
    GraphDataObj g;
    g.SetName(name);
    g.SetCount(points);
    for (int i = 0; i < points; ++i) {
        g.SetX(i, i);
        g.SetY(i, Cpx(i + offset, 0));
    }
    return g;
}

// A window's data with one graph and one label, whose parts the tests change one at a time.
class DiagramUndoTest : public testing::Test {
protected:
    DiagramUndoTest()
    {
        data.Data.Graphs.AppendGraph(Graph(L"g", 5, 0), 0);
        data.Data.Labels.Append();
        data.Data.Labels.GetCurrent()->Text = L"first";
        data.Functions.GetCurrent()->term = L"x*2";
    }

    // Reads the first label, or an empty string when there are no labels. Points gives -1 when
    // there are no graphs.
    std::wstring Label() { return data.Data.Labels.MoveFirst() ? data.Data.Labels.GetCurrent()->Text.GetData() : L""; }
    int Points() { return data.Data.Graphs.HasGraphs() ? data.Data.Graphs.GetEditGraph().GetCount() : -1; }
    double Y1() { return data.Data.Graphs.GetEditGraph().GetY(1).re; }
    std::wstring Term() { return data.Functions.GetCurrent()->term.GetData(); }

    void ChangeAll(const wchar_t* label, double offset, const wchar_t* term)
    {
        data.Data.Labels.MoveFirst();
        data.Data.Labels.GetCurrent()->Text = label;
        // Replaces the edit graph with a new five-point graph, so only the Y values tell the
        // states apart.
        data.Data.Graphs.StoreGraph(Graph(L"g", 5, offset), false, true);
        data.Functions.GetCurrent()->term = term;
    }

    UndoCountSettings settings;
    // Members are built in declaration order, so settings exists before it is installed and
    // outlives the installation. The history reads the count through this service.
    ScopedService<AppSettings> installed { &settings };
    TRVGraphControlData data;
    DiagUndoHistory history;
};

// For each flag word: what undo brings back and what it leaves as it is, and what redo restores.
TEST_F(DiagramUndoTest, UndoAndRedoByFlags)
{
    struct Case {
        std::int32_t flags;
        bool label, graph, term;
    };
    const Case cases[] = {
        { DiagUndoItem::kUndoOptions, true, false, false },
        { DiagUndoItem::kUndoDiagram, true, true, false },
        { DiagUndoItem::kUndoFunctions | DiagUndoItem::kUndoOptions, true, false, true },
        { DiagUndoItem::kUndoFunctions, false, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        ChangeAll(L"first", 0, L"x*2");
        history.Clear();
        history.Push(c.flags, data);
        ChangeAll(L"second", 100, L"x*3");

        // UndoRedo(false, ...) undoes and UndoRedo(true, ...) redoes. Each part the flags do not
        // name keeps its second value.
        ASSERT_TRUE(history.UndoRedo(false, data));
        EXPECT_EQ(Label(), c.label ? L"first" : L"second");
        EXPECT_EQ(Y1(), c.graph ? 1.0 : 101.0);
        EXPECT_EQ(Points(), 5);
        EXPECT_EQ(Term(), c.term ? L"x*2" : L"x*3");
        EXPECT_FALSE(history.CanUndo());
        EXPECT_TRUE(history.CanRedo());

        ASSERT_TRUE(history.UndoRedo(true, data));
        EXPECT_EQ(Label(), L"second");
        EXPECT_EQ(Y1(), 101.0);
        EXPECT_EQ(Term(), L"x*3");
        EXPECT_TRUE(history.CanUndo());
        EXPECT_FALSE(history.CanRedo());
        // After the one redo there is nothing left to redo, so the call reports false.
        EXPECT_FALSE(history.UndoRedo(true, data));
    }
}

TEST_F(DiagramUndoTest, OptionsSnapshotCopiesNoPoints)
{
    data.Data.Graphs.DeleteAllGraphs();
    data.Data.Graphs.AppendGraph(Graph(L"big", 100000, 0), 0);
    history.Push(DiagUndoItem::kUndoOptions, data);
    const DiagUndoItem* item = history.GetItem(0);
    ASSERT_NE(item, nullptr);
    // An options-only snapshot holds no graphs at all, not even the 100000 points.
    EXPECT_FALSE(item->Snapshot.Data.Graphs.HasGraphs());
    EXPECT_EQ(item->Snapshot.Data.Graphs.GetCurrentGraph().GetCount(), 0);
    // Undo leaves the window's graphs as they are.
    ASSERT_TRUE(history.UndoRedo(false, data));
    EXPECT_EQ(data.Data.Graphs.GetEditGraph().GetCount(), 100000);
}

TEST_F(DiagramUndoTest, DeletedGraphsComeBackWithTheirPoints)
{
    data.Data.Graphs.AppendGraph(Graph(L"h", 7, 3), 0);
    history.Push(DiagUndoItem::kUndoDiagram, data);
    data.Data.Graphs.DeleteAllGraphs();
    ASSERT_TRUE(history.UndoRedo(false, data));
    ASSERT_EQ(data.Data.Graphs.GetGraphCount(), 2);
    ASSERT_TRUE(data.Data.Graphs.SelectGraph(2));
    EXPECT_EQ(data.Data.Graphs.GetCurrentGraph().GetCount(), 7);
    // Graph "h" is built with offset 3, so point 6 has Y = 6 + 3 = 9.
    EXPECT_EQ(data.Data.Graphs.GetCurrentGraph().GetY(6).re, 9.0);
    ASSERT_TRUE(history.UndoRedo(true, data));
    EXPECT_FALSE(data.Data.Graphs.HasGraphs());
}

TEST_F(DiagramUndoTest, PushAfterUndoDropsRedo)
{
    history.Push(DiagUndoItem::kUndoOptions, data);
    ChangeAll(L"second", 0, L"x");
    history.Push(DiagUndoItem::kUndoOptions, data);
    ChangeAll(L"third", 0, L"x");
    ASSERT_TRUE(history.UndoRedo(false, data));
    EXPECT_EQ(Label(), L"second");
    EXPECT_TRUE(history.CanRedo());
    // Pushing at position 1 drops the "third" state that was waiting for redo. The new "second"
    // snapshot becomes item 2.
    history.Push(DiagUndoItem::kUndoOptions, data);
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.GetCount(), 2);
    EXPECT_EQ(history.GetPosition(), 2);
    ASSERT_TRUE(history.UndoRedo(false, data));
    ASSERT_TRUE(history.UndoRedo(false, data));
    EXPECT_EQ(Label(), L"first");
    EXPECT_FALSE(history.UndoRedo(false, data));
}

TEST_F(DiagramUndoTest, DepthLimit)
{
    struct Case {
        int setting;
        int pushes;
        int kept;
    };
    // A negative count used to make trimming loop for ever; it now switches undo off like 0. A
    // huge count is bounded.
    const Case cases[] = {
        { 3, 4, 3 },
        { 20, 25, 20 },
        { 0, 2, 0 },
        { -1, 3, 0 },
        { -1000000, 3, 0 },
        { 1, 3, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        // With 3 pushes kept out of 4, the oldest label left is "1", which is 4 - 3.
        settings.undoCount = c.setting;
        history.Clear();
        for (int i = 0; i < c.pushes; ++i) {
            ChangeAll(std::to_wstring(i).c_str(), 0, L"x");
            history.Push(DiagUndoItem::kUndoOptions, data);
        }
        EXPECT_EQ(history.GetCount(), c.kept);
        EXPECT_EQ(history.GetPosition(), c.kept);
        EXPECT_EQ(history.CanUndo(), c.kept > 0);
        if (c.kept > 0) {
            // The oldest kept snapshot is the one pushed `kept` pushes before the end.
            EXPECT_EQ(std::wstring(history.GetItem(0)->Snapshot.Data.Labels.GetCurrent()->Text.GetData()),
                std::to_wstring(c.pushes - c.kept));
        }
    }
    // A huge count is clamped to kMaxDiagramUndoCount, and a negative one becomes 0.
    settings.undoCount = 2000000000;
    EXPECT_EQ(DiagramUndoCount(), kMaxDiagramUndoCount);
    settings.undoCount = -5;
    EXPECT_EQ(DiagramUndoCount(), 0);
}

TEST_F(DiagramUndoTest, TrimWithdrawsTheNewestSnapshot)
{
    history.Push(DiagUndoItem::kUndoOptions, data);
    history.Push(DiagUndoItem::kUndoOptions, data);
    // Each Trim removes the newest snapshot and lowers the count and the position together. A Trim
    // on an empty history leaves nothing to undo.
    history.Trim();
    EXPECT_EQ(history.GetCount(), 1);
    EXPECT_EQ(history.GetPosition(), 1);
    ASSERT_TRUE(history.UndoRedo(false, data));
    history.Trim();
    EXPECT_EQ(history.GetCount(), 0);
    EXPECT_EQ(history.GetPosition(), 0);
    history.Trim();
    EXPECT_FALSE(history.CanUndo());
}

TEST(CopyDiagramData, WithoutExchangeTheSourceStays)
{
    TRVGraphControlData source;
    source.Data.Labels.Append();
    source.Data.Graphs.AppendGraph(Graph(L"g", 3, 0), 0);
    source.Functions.GetCurrent()->term = L"y";
    TRVGraphControlData target;
    target.Functions.GetCurrent()->term = L"old";
    // With exchange false, the target receives the parts the flags choose, here the one label. The
    // source keeps its graphs and term.
    CopyDiagramData(target, DiagUndoItem::kUndoOptions, source, false);
    // Parts the flags do not choose become defaults in the target.
    EXPECT_EQ(std::wstring(target.Functions.GetCurrent()->term.GetData()), L"");
    EXPECT_EQ(target.Data.Labels.GetLastIndex(), 0);
    EXPECT_FALSE(target.Data.Graphs.HasGraphs());
    EXPECT_EQ(std::wstring(source.Functions.GetCurrent()->term.GetData()), L"y");
    EXPECT_TRUE(source.Data.Graphs.HasGraphs());
}

} // namespace
} // namespace rv
