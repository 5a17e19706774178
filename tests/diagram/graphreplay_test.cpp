// The replay of the diagram window's own macro steps, fed steps written as the window records
// them: selections that apply only where the diagram, graph or label exists, settings and label
// and graph changes read over the window's state, one undo snapshot and one modification notice
// per change, none per selection, and hostile steps that change nothing.
#include <sstream>
#include <string>

#include "diagram/diagramxml.h"
#include "graphwindow_fixture.h"

namespace rv {
namespace {

// Fixture that replays recorded steps on a window from GraphControlTest. The tests read
// parent->modified and parent->diagramModified as counts of the notices sent.
class GraphReplayTest : public GraphControlTest {
protected:
    // Fills stored, which Make() builds the window from, with three graphs and two labels. These
    // are f (5 points), g (3 points, no post-processing) and h (3 points). Graph 1 is then made
    // current, and diagram 2 stays off.
    TRVGraphControl* MakeThree()
    {
        stored.Graphs.AppendGraph(MakeGraph(
                                      L"f", 5, 0, 10, [](double x) { return x / 2; }, kRed),
            1);
        GraphDataObj g = MakeGraph(
            L"g", 3, 0, 10, [](double x) { return x; }, kBlue);
        // g is the only graph with this bit; the graph-step test checks that a step applied to all
        // graphs leaves it in place.
        g.Flags |= GraphDataObj::kFlagNoPostProc;
        stored.Graphs.AppendGraph(g, 1);
        stored.Graphs.AppendGraph(MakeGraph(
                                      L"h", 3, 0, 10, [](double x) { return 10 - x; }, kBlue),
            1);
        stored.AkGraph = 1;
        stored.Labels.Append();
        *stored.Labels.GetCurrent() = LabelObj(L"one", LabelObj::kMenuFlags, 2, 2);
        stored.Labels.Append();
        *stored.Labels.GetCurrent() = LabelObj(L"two", LabelObj::kMenuFlags, 5, 5);
        TRVGraphControl* w = Make();
        w->Data.Graphs.RestoreCurrentGraph(1);
        return w;
    }

    // A step is an element node named after its command. The three-argument form adds one
    // attribute, such as index or allgraphs.
    static std::unique_ptr<XmlNodeObj> Step(const wchar_t* name)
    {
        return std::make_unique<XmlNodeObj>(XmlNodeObj::kElementNode, KLPStr(name));
    }

    static std::unique_ptr<XmlNodeObj> Step(const wchar_t* name, const wchar_t* attribute, const wchar_t* value)
    {
        auto step = Step(name);
        step->AddAttribute(KLPStr(attribute), KLPStr(value));
        return step;
    }

    // The step as the macro player sends it: the command of its name with the step as client data.
    static void Replay(TRVGraphControl* w, XmlNodeObj* step)
    {
        // A null step still sends a command: CMD_MODIFYDIAGRAM with no client data. The command id
        // is looked up from the name with XRCID.
        const wxString name = step != nullptr ? wxString(step->GetName().GetData()) : wxString("CMD_MODIFYDIAGRAM");
        wxCommandEvent event(wxEVT_MENU, wxXmlResource::GetXRCID(name));
        event.SetEventObject(w);
        event.SetClientData(step);
        // ProcessEvent handles the command before it returns, so the checks after Replay see its
        // effect.
        w->GetEventHandler()->ProcessEvent(event);
    }

    // Copies only the DiagramOptions part of data into a default DiagDataObj, leaving the rest at
    // its defaults. Tests use the copy both as the reference and as the changed state when they
    // write a step.
    static DiagDataObj Options(const DiagDataObj& data)
    {
        DiagDataObj copy;
        static_cast<DiagramOptions&>(copy) = data;
        return copy;
    }

    // Everything the window keeps of its diagram, as the worksheet would save it.
    static std::string Saved(TRVGraphControl* w)
    {
        // Writes the window's whole data under a Diagram root and returns the XML text. Comparing
        // two results shows whether anything the worksheet keeps has changed.
        XmlDocObj doc;
        doc.SetRoot(new XmlNodeObj(XmlNodeObj::kElementNode, KLPStr(L"Diagram")));
        WriteDiagramXml(w->Data, doc.GetRoot(), nullptr);
        std::ostringstream out;
        doc.Save(out);
        return out.str();
    }

    // The number of entries in the window's undo history.
    int Undos(TRVGraphControl* w) { return w->GetUndoHistory().GetCount(); }
};

TEST_F(GraphReplayTest, AZoomStepGivesItsRangesAndLeavesWhatItDoesNotHold)
{
    TRVGraphControl* w = MakeThree();
    const DiagDataObj before = Options(w->Data);
    DiagDataObj zoomed = Options(w->Data);
    zoomed.Settings[0].XAxes.Slot(0).Min = 2;
    zoomed.Settings[0].XAxes.Slot(0).Max = 4;
    zoomed.Settings[0].YAxes.Slot(0).Min = -1;
    zoomed.Settings[0].YAxes.Slot(0).Max = 1;
    auto step = Step(L"CMD_MODIFYDIAGRAM");
    // The step holds only what differs from before: the four range ends of diagram 1's first X and
    // Y slots.
    WriteDiagramSettingsXml(zoomed, step.get(), &before);

    // Changed after the recording: the step does not hold these, so they stay.
    w->Data.Settings[0].Title = L"kept";
    w->Data.Legend.LegendFrame = 0;
    const int undos = Undos(w);
    Replay(w, step.get());
    Settle();
    EXPECT_EQ(w->Data.Settings[0].XAxes.Slot(0).Min, 2);
    EXPECT_EQ(w->Data.Settings[0].XAxes.Slot(0).Max, 4);
    EXPECT_EQ(w->Data.Settings[0].YAxes.Slot(0).Min, -1);
    EXPECT_EQ(w->Data.Settings[0].YAxes.Slot(0).Max, 1);
    EXPECT_STREQ(w->Data.Settings[0].Title.GetText(), L"kept");
    EXPECT_EQ(w->Data.Legend.LegendFrame, 0);
    EXPECT_EQ(w->Data.Graphs.GetGraphCount(), 3);
    // One undo snapshot and one notice of each kind for the one change.
    EXPECT_EQ(Undos(w), undos + 1);
    EXPECT_EQ(parent->modified, 1);
    EXPECT_EQ(parent->diagramModified, 1);

    // Played again (a repeated macro) it gives the same; undo takes one replay back.
    Replay(w, step.get());
    EXPECT_EQ(w->Data.Settings[0].XAxes.Slot(0).Max, 4);
    // Two undos for the two replays bring the X maximum back to its value before the first, 10.
    w->DiagramUndoRedo(false);
    w->DiagramUndoRedo(false);
    EXPECT_EQ(w->Data.Settings[0].XAxes.Slot(0).Max, 10);
    // The title was changed before the first snapshot, so undoing keeps it.
    EXPECT_STREQ(w->Data.Settings[0].Title.GetText(), L"kept");
}

TEST_F(GraphReplayTest, SelectionsApplyOnlyWhereTheirTargetExists)
{
    TRVGraphControl* w = MakeThree();
    const int undos = Undos(w);
    const int akGraph = w->Data.AkGraph;
    struct Case {
        const wchar_t* step;
        const wchar_t* index;
    };
    // Diagram 2 is off; three graphs, two labels.
    const Case refused[] = {
        { L"CMD_SELECTDIAGRAM", L"1" },
        { L"CMD_SELECTDIAGRAM", L"2" },
        { L"CMD_SELECTDIAGRAM", L"-1" },
        { L"CMD_SELECTGRAPH", L"0" },
        { L"CMD_SELECTGRAPH", L"4" },
        { L"CMD_SELECTGRAPH", L"-2147483648" },
        { L"CMD_SELECTGRAPH", L"99999999999" },
        { L"CMD_SELECTGRAPH", L"x" },
        { L"CMD_SELECTLABEL", L"0" },
        { L"CMD_SELECTLABEL", L"3" },
        { L"CMD_SELECTLABEL", L"2147483647" },
    };
    // Each refused index leaves diagram 0 active, graph 1 current and no label selected (0). That
    // includes values outside the int range and text that is no number.
    for (const Case& c : refused) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.step) + L" " + c.index));
        auto step = Step(c.step, L"index", c.index);
        Replay(w, step.get());
        // Diagrams count from 0 and only diagrams that are on can be selected, so 1 is refused
        // while diagram 2 is off. Graphs and labels count from 1.
        EXPECT_EQ(w->GetActiveDiagramIndex(), 0);
        EXPECT_EQ(w->Data.AkGraph, akGraph);
        EXPECT_EQ(w->Data.Graphs.GetCurrentNumber(), 1);
        EXPECT_EQ(w->GetLabelMoves().GetSelectedLabelNumber(), 0);
    }
    for (const wchar_t* name : { L"CMD_SELECTDIAGRAM", L"CMD_SELECTGRAPH", L"CMD_SELECTLABEL" }) {
        auto step = Step(name);
        Replay(w, step.get()); // no index: 0
        // A null step reaches the window as CMD_MODIFYDIAGRAM without a node, and must change
        // nothing either.
        Replay(w, nullptr);
    }
    EXPECT_EQ(w->Data.AkGraph, akGraph);
    EXPECT_EQ(w->GetLabelMoves().GetSelectedLabelNumber(), 0);

    auto graph = Step(L"CMD_SELECTGRAPH", L"index", L"3");
    Replay(w, graph.get());
    // AkGraph follows the selected graph number.
    EXPECT_EQ(w->Data.AkGraph, 3);
    EXPECT_STREQ(w->Data.Graphs.GetCurrentGraph().GetName(), L"h");
    auto label = Step(L"CMD_SELECTLABEL", L"index", L"2");
    Replay(w, label.get());
    EXPECT_EQ(w->GetLabelMoves().GetSelectedLabelNumber(), 2);

    // Setting a conversion on the second diagram makes index 1 one that can be selected, once the
    // layout has been redone.
    w->Data.Settings[1].Conversion = DiagramSettings::kConvReal;
    w->InvalidateLayout();
    Settle();
    auto diagram = Step(L"CMD_SELECTDIAGRAM", L"index", L"1");
    Replay(w, diagram.get());
    EXPECT_EQ(w->GetActiveDiagramIndex(), 1);

    // Selections are no changes: nothing to undo, nothing to save.
    EXPECT_EQ(Undos(w), undos);
    EXPECT_EQ(parent->modified, 0);
    EXPECT_EQ(parent->diagramModified, 0);
}

TEST_F(GraphReplayTest, GraphStepsForOneGraphAndForAll)
{
    TRVGraphControl* w = MakeThree();
    const int undos = Undos(w);
    GraphDataObj before;
    // before is a full copy of the current graph f. changed differs from it only in symbol, style
    // and colour, so the graph part of the step holds those three.
    w->Data.Graphs.GetEditGraph().CopyTo(before, true);
    GraphDataObj changed;
    before.CopyTo(changed, true);
    changed.Symbol = 0x30;
    changed.Style = 3;
    changed.Colour = 0x00AA00;
    DiagDataObj legend = Options(w->Data);
    legend.LegX = -200;

    // The step is played once for the current graph only (0) and once for all graphs (1).
    for (const wchar_t* all : { L"0", L"1" }) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(L"allgraphs ") + all));
        auto step = Step(L"CMD_MODIFYGRAPH", L"allgraphs", all);
        // The reference is taken anew on each pass. On the second pass LegX is already -200, so
        // the step holds no legend change and LegX simply stays.
        const DiagDataObj reference = Options(w->Data);
        WriteGraphXml(changed, step.get(), &before);
        WriteLegendXml(legend, step.get(), &reference);
        Replay(w, step.get());
        const GraphDataObj& f = *w->FindGraph(L"f");
        EXPECT_EQ(f.Symbol, 0x30);
        EXPECT_EQ(f.Style, 3);
        EXPECT_EQ(f.Colour, 0x00AA00);
        EXPECT_EQ(f.GetCount(), 5);
        EXPECT_EQ(w->Data.LegX, -200);
        for (const wchar_t* other : { L"g", L"h" }) {
            const GraphDataObj& g = *w->FindGraph(other);
            // g and h start with symbol and style 1 and take the new ones only on the all-graphs
            // pass. Their colour stays blue on both passes, so the colour goes only to the current
            // graph.
            EXPECT_EQ(g.Symbol, all[0] == L'1' ? 0x30 : 1) << other;
            EXPECT_EQ(g.Style, all[0] == L'1' ? 3 : 1) << other;
            EXPECT_EQ(g.Colour, kBlue) << other;
        }
    }
    // Each graph keeps its own bit of post-processing.
    EXPECT_NE(w->FindGraph(L"g")->Flags & GraphDataObj::kFlagNoPostProc, 0);
    // One snapshot and one notice for each played step, two in all.
    EXPECT_EQ(Undos(w), undos + 2);
    EXPECT_EQ(parent->modified, 2);
    // One undo takes back only the all-graphs pass: g loses the new symbol, while f keeps the one
    // it got on the first pass.
    w->DiagramUndoRedo(false);
    EXPECT_EQ(w->FindGraph(L"g")->Symbol, 1);
    EXPECT_EQ(w->FindGraph(L"f")->Symbol, 0x30);
}

TEST_F(GraphReplayTest, AnAddedGraphStepAddsItsGraphEachTimeItPlays)
{
    TRVGraphControl* w = MakeThree();
    GraphDataObj added = MakeGraph(
        L"new", 4, 1, 4, [](double x) { return x * x; }, kRed);
    added.Symbol = 0;
    // With no reference the step holds the whole graph, points included, so nothing depends on the
    // window's current graph.
    auto step = Step(L"CMD_ADDGRAPH", L"allgraphs", L"0");
    WriteGraphXml(added, step.get(), nullptr);
    Replay(w, step.get());
    Replay(w, step.get()); // the step keeps its points for a second play
    ASSERT_EQ(w->Data.Graphs.GetGraphCount(), 5);
    // The list counts from 0: the two added graphs sit at 3 and 4, after f, g and h.
    DatFeldObj& list = w->Data.Graphs.GetGraphList();
    for (int i : { 3, 4 }) {
        list.SetCurrent(i);
        const GraphDataObj& g = *list.GetCurrent();
        EXPECT_STREQ(g.GetName(), L"new");
        EXPECT_EQ(g.Symbol, 0);
        ASSERT_EQ(g.GetCount(), 4);
        // Four points from 1 to 4 with y = x², so the last is (4, 16).
        EXPECT_EQ(g.GetX(3), 4);
        EXPECT_EQ(g.GetY(3).re, 16);
    }
    // One notice for each added graph.
    EXPECT_EQ(parent->modified, 2);
}

TEST_F(GraphReplayTest, AnAddedLabelIsKeptInsideItsPlot)
{
    TRVGraphControl* w = MakeThree();
    // Label 2 is selected first, to show that adding a label keeps the selection.
    w->GetLabelMoves().SetSelectedLabelNumber(2);
    const LabelArrObj before = w->Data.Labels;
    LabelArrObj after = before;
    after.Append();
    // Far to the right of the X range 0..10.
    *after.GetCurrent() = LabelObj(L"outside", LabelObj::kMenuFlags, 1000, 5);
    auto step = Step(L"CMD_ADDLABEL");
    // The step holds only the difference from before: the added third label.
    WriteDiagramLabelsXml(after, step.get(), &before);
    const int undos = Undos(w);
    Replay(w, step.get());
    // Label indices count from 0, so a last index of 2 means three labels.
    ASSERT_EQ(w->Data.Labels.GetLastIndex(), 2);
    w->Data.Labels.SetCurrent(2);
    LabelObj& label = *w->Data.Labels.GetCurrent();
    EXPECT_STREQ(label.Text.GetData(), L"outside");
    EXPECT_LT(label.XOffs, 0) << "moved back inside";
    // Offsets are whole thousandths of the plot, cut toward zero: inside within one of them.
    const wxPoint p = w->GetLabelPosition(label, true);
    const RVDiagObj& plot = w->GetDiagramOfLabel(label);
    EXPECT_LE(p.x + label.Width, plot.right + (plot.right - plot.left) / 1000 + 1);
    EXPECT_EQ(w->GetLabelMoves().GetSelectedLabelNumber(), 2);
    EXPECT_EQ(Undos(w), undos + 1);
    EXPECT_EQ(parent->modified, 1);
    // A label change sends a modification notice but no diagram notice.
    EXPECT_EQ(parent->diagramModified, 0);
}

TEST_F(GraphReplayTest, HostileStepsChangeNothing)
{
    TRVGraphControl* w = MakeThree();
    // The saved XML and the undo count are taken before any step; every step below must leave both
    // as they are.
    const std::string saved = Saved(w);
    const int undos = Undos(w);

    std::vector<std::unique_ptr<XmlNodeObj>> steps;
    // Change steps without a fragment.
    for (const wchar_t* name : { L"CMD_MODIFYDIAGRAM", L"CMD_MODIFYFOURIERSETTINGS", L"CMD_MODIFYLEGEND",
             L"CMD_ADDLABEL", L"CMD_MODIFYLABEL", L"CMD_ADDGRAPH", L"CMD_MODIFYGRAPH" })
        steps.push_back(Step(name, L"allgraphs", L"1"));
    // Ranges no diagram can draw.
    const DiagDataObj good = Options(w->Data);
    // Writes the difference between a broken copy of the options and good. The check on
    // GetChildren makes sure the step really holds the broken value, so a refusal is not just an
    // empty step passing.
    const auto badSettings = [&](const char* what, auto change) {
        DiagDataObj bad = Options(w->Data);
        change(bad);
        auto step = Step(L"CMD_MODIFYDIAGRAM");
        WriteDiagramSettingsXml(bad, step.get(), &good);
        EXPECT_NE(step->GetChildren(), nullptr) << what;
        steps.push_back(std::move(step));
    };
    badSettings("empty X range", [](DiagDataObj& d) {
        d.Settings[0].XAxes.Slot(0).Min = 5;
        d.Settings[0].XAxes.Slot(0).Max = 5;
    });
    badSettings("reversed Y range of a second slot", [](DiagDataObj& d) {
        d.Settings[0].YAxes.Slot(2).Min = 5;
        d.Settings[0].YAxes.Slot(2).Max = -5;
    });
    badSettings("infinite end", [](DiagDataObj& d) { d.Settings[1].XAxes.Slot(0).Max = HUGE_VAL; });
    badSettings("too many digits", [](DiagDataObj& d) { d.Settings[0].NumDigits = 200; });
    badSettings("no points", [](DiagDataObj& d) { d.Points = 0; });
    // A graph on an axis slot that does not exist, a graph without points.
    GraphDataObj current;
    w->Data.Graphs.GetEditGraph().CopyTo(current, true);
    // Axis slots 9 and 255 that do not exist, and a count of 0, each as a change and as an added
    // graph: six steps in all.
    for (const auto& change : std::vector<std::function<void(GraphDataObj&)>> {
             [](GraphDataObj& g) { g.AxisIndex[2] = 9; },
             [](GraphDataObj& g) { g.AxisIndex[3] = 255; },
             [](GraphDataObj& g) { g.SetCount(0); },
         })
        for (const wchar_t* name : { L"CMD_MODIFYGRAPH", L"CMD_ADDGRAPH" }) {
            GraphDataObj bad;
            current.CopyTo(bad, true);
            change(bad);
            // With allgraphs 1, a change that got through would reach every graph.
            auto step = Step(name, L"allgraphs", L"1");
            WriteGraphXml(bad, step.get(), &current);
            steps.push_back(std::move(step));
        }

    for (const auto& step : steps) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(step->GetName().GetData())));
        Replay(w, step.get());
        Settle();
        // The state is compared after every step, so a step that gets through fails under its own
        // trace.
        EXPECT_EQ(Saved(w), saved);
        EXPECT_EQ(Undos(w), undos);
        EXPECT_EQ(parent->modified, 0);
    }
}

TEST_F(GraphReplayTest, AGraphStepNeedsAGraphToChange)
{
    // No graphs are stored before Make() here, so the window has none. A modify step has nothing
    // to change and must not add its graph instead.
    TRVGraphControl* w = Make();
    GraphDataObj graph = MakeGraph(
        L"f", 3, 0, 1, [](double x) { return x; }, kRed);
    auto step = Step(L"CMD_MODIFYGRAPH", L"allgraphs", L"1");
    WriteGraphXml(graph, step.get(), nullptr);
    Replay(w, step.get());
    EXPECT_FALSE(w->Data.Graphs.HasGraphs());
    EXPECT_EQ(parent->modified, 0);
}

} // namespace
} // namespace rv
