// Editing graphs in the diagram window through its commands, with the graph dialogs answered by a
// fake: the properties of one graph and of all graphs, the data points as a value table (kept bit
// for bit by an unchanged text, untouched by Cancel, refused when unreadable), a new graph from
// typed values, the refusals with their messages, undo and redo, and the macro steps.
#include <cmath>
#include <functional>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/textdlg.h>

#include "diagram/graphdialogdata.h"
#include "graphwindow_fixture.h"

namespace rv {
namespace {

// A message box, checked for its text and answered with OK.
class ExpectMessage : public wxExpectModalBase<wxMessageDialog> {
public:
    explicit ExpectMessage(const wxString& text) : text_(text) { }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetMessage(), text_);
        EXPECT_EQ(dialog->GetTitle(), kProductCaption);
        return wxID_OK;
    }

private:
    wxString text_;
};

class GraphDialogsFake : public DiagramDialogs {
public:
    int EditGraph(wxWindow*, GraphDialogData& data, bool newGraph, int helpId, const wxString& title) override
    {
        ++graphOpened;
        lastNewGraph = newGraph;
        lastHelpId = helpId;
        lastTitle = title;
        return graph ? graph(data) : kDialogCancel;
    }
    int EditValues(
        wxWindow*, KLPStr& text, int helpId, const wxString& title, int selectLine, const wxString& note) override
    {
        ++valuesOpened;
        lastHelpId = helpId;
        lastTitle = title;
        lastNote = note;
        lastSelectLine = selectLine;
        shownText = text.GetData();
        return values ? values(text) : kDialogCancel;
    }
    std::function<int(GraphDialogData&)> graph;
    std::function<int(KLPStr&)> values;
    int graphOpened = 0;
    int valuesOpened = 0;
    bool lastNewGraph = false;
    int lastHelpId = 0;
    int lastSelectLine = 0;
    wxString lastTitle;
    wxString lastNote;
    std::wstring shownText;
};

class GraphEditingTest : public GraphControlTest {
protected:
    void Command(TRVGraphControl* w, const char* name)
    {
        wxCommandEvent event(wxEVT_MENU, wxXmlResource::GetXRCID(name));
        event.SetEventObject(w);
        w->ProcessWindowEvent(event);
    }

    // Three graphs: f (current), g with its own post-processor and linked bits, h.
    TRVGraphControl* MakeThree()
    {
        stored.Graphs.AppendGraph(MakeGraph(
                                      L"f", 5, 0, 1, [](double x) { return std::sqrt(x) / 3; }, kRed),
            1);
        GraphDataObj g = MakeGraph(
            L"g", 3, 0, 2, [](double x) { return x; }, kBlue);
        g.Flags |= GraphDataObj::kFlagNoPostProc | GraphDataObj::kFlagLinked;
        g.SetFileName(L"/tmp/g.txt");
        stored.Graphs.AppendGraph(g, 1);
        stored.Graphs.AppendGraph(MakeGraph(
                                      L"h", 3, 0, 2, [](double x) { return -x; }, kBlue),
            1);
        stored.AkGraph = 1;
        TRVGraphControl* w = Make();
        w->Data.Graphs.RestoreCurrentGraph(1);
        return w;
    }

    static const GraphDataObj& Graph(TRVGraphControl* w, const wchar_t* name) { return *w->FindGraph(name); }

    GraphDialogsFake dialogs;
    ScopedService<DiagramDialogs> dialogsScope { &dialogs };
    FakeRecorder recorder;
    ScopedService<MacroRecorder> recorderScope { &recorder };
};

// What the edited record gives: the new appearance, name, colour and second Y axis.
int Change(GraphDialogData& data, int result)
{
    EXPECT_STREQ(data.Info.GetData(), L"Number points:5");
    data.Name = L"f2";
    data.Symbol = 0x30;
    data.Style = kStyleMarkAndInterpolate;
    data.Flags = GraphDataObj::kFlagDiagram1;
    data.Colour = 0x00AA00;
    data.AxisIndex[2] = 2;
    data.Legend.LegendFrame = 0;
    return result;
}

TEST_F(GraphEditingTest, PropertiesOfOneGraphAndOfAll)
{
    TRVGraphControl* w = MakeThree();
    dialogs.graph = [](GraphDialogData& d) { return Change(d, kDialogOk); };
    Command(w, "ICM_GRAPHOPTIONS");
    EXPECT_EQ(dialogs.lastHelpId, kHelpGraphDialog);
    EXPECT_EQ(dialogs.lastTitle, "Graph properties");
    EXPECT_FALSE(dialogs.lastNewGraph);
    ASSERT_EQ(w->FindGraph(L"f"), nullptr);
    const GraphDataObj& f = Graph(w, L"f2");
    EXPECT_EQ(f.Symbol, 0x30);
    EXPECT_EQ(f.Colour, 0x00AA00);
    EXPECT_EQ(f.GetYAxis(0), 2u);
    EXPECT_EQ(f.GetCount(), 5);
    EXPECT_EQ(w->Data.Legend.LegendFrame, 0);
    EXPECT_EQ(Graph(w, L"h").Symbol, 1) << "only the edited graph changes";
    EXPECT_EQ(parent->modified, 1);
    ASSERT_EQ(recorder.steps.size(), 1u);
    EXPECT_EQ(std::wstring(recorder.steps[0]->GetName().GetData()), L"CMD_MODIFYGRAPH");
    EXPECT_STREQ(recorder.steps[0]->GetAttribute(L"allgraphs", L"").GetData(), L"0");
    EXPECT_NE(recorder.steps[0]->GetChildren(), nullptr);

    // Undo brings the graph back, redo the change.
    w->DiagramUndoRedo(false);
    EXPECT_NE(w->FindGraph(L"f"), nullptr);
    EXPECT_EQ(w->FindGraph(L"f2"), nullptr);
    w->DiagramUndoRedo(true);
    EXPECT_NE(w->FindGraph(L"f2"), nullptr);

    // All: every graph takes symbol, style and flags but keeps its own linked and post-processor
    // bits; name, colour and axes only the edited one.
    w->Data.Graphs.RestoreCurrentGraph(1);
    dialogs.graph = [](GraphDialogData& d) {
        d.Name = L"f2";
        d.Symbol = 0x50;
        d.Style = kStyleInterpolate | kStyleSplines;
        d.Flags = GraphDataObj::kFlagDiagram2 | GraphDataObj::kFlagThick;
        d.Colour = 0x0000AA;
        d.AxisIndex[3] = 3;
        return kDialogAll;
    };
    Command(w, "ICM_GRAPHOPTIONS");
    const struct {
        const wchar_t* name;
        std::uint16_t flags;
        std::int32_t colour;
        unsigned yAxis2;
    } expected[] = {
        { L"f2", GraphDataObj::kFlagDiagram2 | GraphDataObj::kFlagThick, 0x0000AA, 3 },
        { L"g",
            GraphDataObj::kFlagDiagram2 | GraphDataObj::kFlagThick | GraphDataObj::kFlagNoPostProc
                | GraphDataObj::kFlagLinked,
            kBlue, 0 },
        { L"h", GraphDataObj::kFlagDiagram2 | GraphDataObj::kFlagThick, kBlue, 0 },
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(testing::Message() << e.name);
        const GraphDataObj& g = Graph(w, e.name);
        EXPECT_EQ(g.Symbol, 0x50);
        EXPECT_EQ(g.Style, kStyleInterpolate | kStyleSplines);
        EXPECT_EQ(g.Flags, e.flags);
        EXPECT_EQ(g.Colour, e.colour);
        EXPECT_EQ(g.GetYAxis(1), e.yAxis2);
    }
    ASSERT_EQ(recorder.steps.size(), 2u);
    EXPECT_STREQ(recorder.steps[1]->GetAttribute(L"allgraphs", L"").GetData(), L"1");

    // Cancel changes nothing and records nothing.
    const int snapshots = w->GetUndoHistory().GetCount();
    dialogs.graph = [](GraphDialogData& d) { return Change(d, kDialogCancel); };
    Command(w, "ICM_GRAPHOPTIONS");
    EXPECT_NE(w->FindGraph(L"f2"), nullptr);
    EXPECT_EQ(w->GetUndoHistory().GetCount(), snapshots);
    EXPECT_EQ(recorder.steps.size(), 2u);
}

TEST_F(GraphEditingTest, ANameAlreadyUsedIsAskedAgainUntilFree)
{
    TRVGraphControl* w = MakeThree();
    dialogs.graph = [](GraphDialogData& d) {
        d.Name = L"h";
        return kDialogOk;
    };
    wxTEST_DIALOG(Command(w, "ICM_GRAPHOPTIONS"), NameAnswer("g"), NameAnswer("k"));
    EXPECT_NE(w->FindGraph(L"k"), nullptr);
    EXPECT_EQ(w->FindGraph(L"f"), nullptr);
    EXPECT_EQ(w->Data.Graphs.GetGraphCount(), 3);
}

TEST_F(GraphEditingTest, DataPointsKeptBitForBitByAnUnchangedTextAndByCancel)
{
    TRVGraphControl* w = MakeThree();
    const GraphDataObj before = Graph(w, L"f");

    // Cancel, after editing the text, keeps the points (and their order) exactly.
    dialogs.values = [](KLPStr& text) {
        text = L"9 9\r\n1 1\r\n";
        return kDialogCancel;
    };
    Command(w, "ICM_GRAPHVALUETABLE");
    EXPECT_EQ(dialogs.valuesOpened, 1);
    EXPECT_EQ(dialogs.graphOpened, 0) << "the value table goes straight to the points";
    EXPECT_EQ(dialogs.lastHelpId, kHelpValuesDialog);
    EXPECT_EQ(dialogs.lastTitle, "Modify data points - f");
    EXPECT_FALSE(Graph(w, L"f") != before);
    EXPECT_TRUE(recorder.steps.empty());

    // OK on the text as shown: every point stays, though sqrt(x)/3 has more digits than the
    // table's short numbers.
    dialogs.values = [](KLPStr&) { return kDialogOk; };
    Command(w, "ICM_GRAPHVALUETABLE");
    const GraphDataObj& after = Graph(w, L"f");
    ASSERT_EQ(after.GetCount(), before.GetCount());
    for (int i = 0; i < after.GetCount(); ++i) {
        EXPECT_EQ(after.GetX(i), before.GetX(i)) << i;
        EXPECT_EQ(after.GetY(i).re, before.GetY(i).re) << i;
    }
    ASSERT_EQ(recorder.steps.size(), 1u);
    EXPECT_EQ(std::wstring(recorder.steps[0]->GetName().GetData()), L"CMD_MODIFYGRAPH");

    // Edited points replace the old ones sorted by X, in one undo step.
    const int snapshots = w->GetUndoHistory().GetCount();
    dialogs.values = [](KLPStr& text) {
        text = L"3 1\r\n1 2\r\n2 3,5\r\n";
        return kDialogOk;
    };
    Command(w, "ICM_GRAPHVALUETABLE");
    const GraphDataObj& edited = Graph(w, L"f");
    ASSERT_EQ(edited.GetCount(), 3);
    EXPECT_EQ(edited.GetX(0), 1);
    EXPECT_EQ(edited.GetY(2).re, 1);
    EXPECT_EQ(w->GetUndoHistory().GetCount(), snapshots + 1);
    w->DiagramUndoRedo(false);
    EXPECT_EQ(Graph(w, L"f").GetCount(), 5);
}

TEST_F(GraphEditingTest, UnreadableOrTooShortTextsChangeNothing)
{
    TRVGraphControl* w = MakeThree();
    const GraphDataObj before = Graph(w, L"f");
    const struct {
        const wchar_t* typed;
        const char* fault;
        int line;
    } cases[] = {
        // A typed line that is no number is named, the first one too: only the program's own
        // column titles are no line at fault.
        { L"not a table", "Line 1: \"not a table\"", 1 },
        { L"1 2\r\nnot a table", "Line 2: \"not a table\"", 2 },
        { L"1 2\r\n", "A graph needs at least two points, one a line.", 0 },
        { L"", "A graph needs at least two points, one a line.", 0 },
        { L"X-Werte Y-Real\r\n1 2\r\n\r\n3 4;5", "Line 4: \"3 4;5\"", 4 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed);
        // Confirmed once; the text comes back as confirmed with the named line selected, and the
        // user gives up.
        std::vector<std::wstring> shown;
        std::vector<int> selected;
        dialogs.values = [&, typed = c.typed](KLPStr& text) {
            shown.emplace_back(text.GetData());
            selected.push_back(dialogs.lastSelectLine);
            if (shown.size() > 1)
                return kDialogCancel;
            text = typed;
            return kDialogOk;
        };
        wxTEST_DIALOG(Command(w, "ICM_GRAPHVALUETABLE"),
            ExpectMessage(wxString("Invalid entry !\n\n") + c.fault
                + "\nEach line holds X and Y apart by a blank, a tab or \",\", and a third number is the imaginary "
                  "part of Y; the decimal separator is \".\"."));
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[1], c.typed);
        EXPECT_EQ(selected, (std::vector<int> { 0, c.line }));
        EXPECT_FALSE(Graph(w, L"f") != before);
    }
    EXPECT_TRUE(recorder.steps.empty());
}

TEST_F(GraphEditingTest, RefusalsSaySo)
{
    TRVGraphControl* w = MakeThree();
    // The linked graph's properties can change, its points cannot.
    w->Data.Graphs.RestoreCurrentGraph(2);
    dialogs.graph = [](GraphDialogData& d) {
        EXPECT_STREQ(d.Info.GetData(), L"In File :/tmp/g.txt");
        return kDialogValues;
    };
    wxTEST_DIALOG(Command(w, "ICM_GRAPHOPTIONS"),
        ExpectMessage("Data points of graph in external text file cannot be modified here !"));
    EXPECT_EQ(dialogs.valuesOpened, 0);

    // A new graph whose dialog is left with OK before any values were given; Cancel gives it up
    // without a word.
    dialogs.graph = [](GraphDialogData&) { return kDialogOk; };
    wxTEST_DIALOG(Command(w, "ICM_GRAPHFROMVALUES"), ExpectMessage("No or not enough values for graph !"));
    EXPECT_TRUE(dialogs.lastNewGraph);
    EXPECT_EQ(dialogs.lastTitle, "New graph from values");
    dialogs.graph = [](GraphDialogData&) { return kDialogCancel; };
    Command(w, "ICM_GRAPHFROMVALUES");
    EXPECT_EQ(w->Data.Graphs.GetGraphCount(), 3);
    EXPECT_TRUE(recorder.steps.empty());
}

// The value table holds the graph's own values, which the diagram draws and reads through its
// post-processor: the dialog says so and names the term (a table of -2 beside a diagram of -6 said
// nothing). Nothing is said for a graph the post-processor leaves alone or once it is off.
TEST_F(GraphEditingTest, TheTableSaysItsValuesAreBeforeThePostProcessor)
{
    stored.PostProc = 1;
    stored.PostProcTerm.Set(L"Y*3");
    GraphDataObj alone = MakeGraph(
        L"e", 3, 0, 2, [](double x) { return x; }, kBlue);
    alone.Flags |= GraphDataObj::kFlagNoPostProc;
    stored.Graphs.AppendGraph(alone, 1); // graph 1; f, g and h follow
    TRVGraphControl* w = MakeThree();
    const wxString said = "The Y values are the graph's own, before the post-processor \"Y*3\" of the diagram; "
                          "the diagram and its readout show them after it.";
    dialogs.values = [](KLPStr&) { return kDialogCancel; };
    bool offInDialog = false; // "_PostProc off" ticked in the graph dialog before "_Values..."
    dialogs.graph = [&offInDialog](GraphDialogData& d) {
        d.Name = L"typed";
        if (offInDialog)
            d.Flags |= GraphDataObj::kFlagNoPostProc;
        return kDialogValues;
    };
    const struct {
        const char* what;
        std::function<void()> act;
        wxString note;
    } steps[] = {
        { "h, post-processed",
            [&] {
                w->Data.Graphs.RestoreCurrentGraph(4);
                Command(w, "ICM_GRAPHVALUETABLE");
                // The table holds h's own values (-2 at X = 2), not the diagram's (-6).
                EXPECT_NE(dialogs.shownText.find(L"-2"), std::wstring::npos) << dialogs.shownText;
                EXPECT_EQ(dialogs.shownText.find(L"-6"), std::wstring::npos) << dialogs.shownText;
            },
            said },
        { "e, which the post-processor leaves alone",
            [&] {
                w->Data.Graphs.RestoreCurrentGraph(1);
                Command(w, "ICM_GRAPHOPTIONS");
            },
            wxString() },
        { "a new graph", [&] { Command(w, "ICM_GRAPHFROMVALUES"); }, said },
        { "h, its post-processor turned off in the graph dialog",
            [&] {
                offInDialog = true;
                w->Data.Graphs.RestoreCurrentGraph(4);
                Command(w, "ICM_GRAPHOPTIONS");
            },
            wxString() },
        { "a new graph, its post-processor turned off", [&] { Command(w, "ICM_GRAPHFROMVALUES"); }, wxString() },
        { "h with the post-processor off",
            [&] {
                Command(w, "CMD_POSTPROC");
                ASSERT_EQ(w->Data.PostProc, 0);
                w->Data.Graphs.RestoreCurrentGraph(4);
                Command(w, "ICM_GRAPHVALUETABLE");
            },
            wxString() },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const int opened = dialogs.valuesOpened;
        dialogs.lastNote = "not asked";
        step.act();
        ASSERT_EQ(dialogs.valuesOpened, opened + 1);
        EXPECT_EQ(dialogs.lastNote, step.note);
    }
}

TEST_F(GraphEditingTest, NewGraphFromValues)
{
    TRVGraphControl* w = MakeThree();
    dialogs.graph = [](GraphDialogData& d) {
        EXPECT_EQ(d.Flags & (GraphDataObj::kFlagDiagram1 | GraphDataObj::kFlagDiagram2),
            GraphDataObj::kFlagDiagram1 | GraphDataObj::kFlagDiagram2);
        d.Name = L"f";
        return kDialogValues;
    };
    dialogs.values = [](KLPStr& text) {
        EXPECT_EQ(text.GetLength(), 0u);
        text = L"2 4\r\n1 1\r\n3 9\r\n";
        return kDialogOk;
    };
    // "f" is taken: asked for another name.
    wxTEST_DIALOG(Command(w, "ICM_GRAPHFROMVALUES"), NameAnswer("squares"));
    EXPECT_EQ(dialogs.lastTitle, "Modify data points - f");
    ASSERT_EQ(w->Data.Graphs.GetGraphCount(), 4);
    const GraphDataObj& added = Graph(w, L"squares");
    ASSERT_EQ(added.GetCount(), 3);
    EXPECT_EQ(added.GetX(0), 1);
    EXPECT_EQ(added.GetY(2).re, 9);
    ASSERT_EQ(recorder.steps.size(), 1u);
    EXPECT_EQ(std::wstring(recorder.steps[0]->GetName().GetData()), L"CMD_ADDGRAPH");
    GraphDataObj recorded;
    added.CopyTo(recorded, true);
    w->DiagramUndoRedo(false);
    EXPECT_EQ(w->Data.Graphs.GetGraphCount(), 3);
    w->DiagramUndoRedo(true);
    EXPECT_NE(w->FindGraph(L"squares"), nullptr);

    // The step holds the whole graph: replayed while another graph is current, the graph added
    // is the one recorded, not a copy of the current graph with the recorded points.
    w->DiagramUndoRedo(false);
    w->Data.Graphs.RestoreCurrentGraph(3);
    wxCommandEvent replay(wxEVT_MENU, wxXmlResource::GetXRCID("CMD_ADDGRAPH"));
    replay.SetClientData(recorder.steps[0].get());
    w->ProcessWindowEvent(replay);
    ASSERT_EQ(w->Data.Graphs.GetGraphCount(), 4);
    w->Data.Graphs.GetGraphList().SetCurrent(3);
    const GraphDataObj& replayed = *w->Data.Graphs.GetGraphList().GetCurrent();
    EXPECT_STREQ(replayed.GetName(), L"squares");
    EXPECT_EQ(replayed.Symbol, recorded.Symbol);
    EXPECT_EQ(replayed.Style, recorded.Style);
    EXPECT_EQ(replayed.Flags, recorded.Flags);
    EXPECT_FALSE(replayed != recorded) << "the same points";
}

} // namespace
} // namespace rv
