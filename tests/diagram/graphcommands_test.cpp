// The diagram window's commands, posted as the menus and the view post them: the macro command
// table, zoom, automatic ranges, deleting graphs, the value range's failure, unique graph names,
// the graph clipboard data, the label geometry and commands with their dialog, and the selected
// label across lists that undo and replacement swap out, the post-processor across undo. Nothing here needs the
// keyboard focus; the update rules and the mouse and keys are in graphinput_test.cpp.
#include <algorithm>
#include <vector>
#include <wx/dataobj.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textdlg.h>

#include "graphwindow_fixture.h"

namespace rv {
namespace {

class GraphCommandsTest : public GraphControlTest { };

void Command(TRVGraphControl* w, const char* name, bool checked = false)
{
    wxCommandEvent event(wxEVT_MENU, wxXmlResource::GetXRCID(name));
    event.SetInt(checked ? 1 : 0);
    event.SetEventObject(w);
    w->ProcessWindowEvent(event);
}

TEST_F(GraphCommandsTest, RegistersItsRecordableCommandsInOrder)
{
    const auto& tables = MacroCommandTables();
    const auto table = std::find_if(
        tables.begin(), tables.end(), [](const MacroCommandTable& t) { return t.className == "TRVGraphControl"; });
    ASSERT_NE(table, tables.end());
    const char* expected[] = { "CMD_SELECTDIAGRAM", "CMD_ADDGRAPH", "CMD_MODIFYGRAPH", "CMD_SELECTGRAPH",
        "CMD_MODIFYDIAGRAM", "CMD_MODIFYFOURIERSETTINGS", "CMD_MODIFYLEGEND", "CMD_ADDLABEL", "CMD_MODIFYLABEL",
        "CMD_SELECTLABEL", "CMD_SECONDDIAGRAM", "CMD_POSTPROC", "CMD_AUTOX", "CMD_AUTOY", "CMD_DELLABEL",
        "CMD_DELALLLABELS", "CMD_SHOWLABELS", "CMD_MOVELABEL", "CMD_MARK", "CMD_PEAK", "CMD_MIN", "CMD_MAX", "CMD_LEFT",
        "CMD_RIGHT", "CMD_LEGENDONTOP", "CMD_DELETEALLGRAPHS", "CMD_DELETEGRAPH", "CMD_GRAPHCOPY" };
    ASSERT_EQ(table->entries.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(table->entries[i].name, expected[i]);
        EXPECT_EQ(table->entries[i].id, wxXmlResource::GetXRCID(expected[i]));
    }
    // The zoom steps are never recorded.
    EXPECT_EQ(FindMacroCommand(wxXmlResource::GetXRCID("CMD_INCREASE")), nullptr);
}

TEST_F(GraphCommandsTest, ZoomCommandsOnLinearAndLogarithmicAxes)
{
    stored.AutoMode = DiagramOptions::kAutoScaleY | DiagramOptions::kAutoScaleX;
    const struct {
        const char* command;
        bool log;
        double min, max, wantMin, wantMax;
    } cases[] = {
        { "CMD_INCREASE", false, 0, 10, 10.0 / 7, 60.0 / 7 },
        { "CMD_DECREASE", false, 0, 10, -2, 12 },
        { "CMD_INCREASE", true, 1, 1000, 2, 500 },
        { "CMD_DECREASE", true, 1, 1000, 0.5, 2000 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.command << (c.log ? " log" : " linear"));
        for (AxisArr* axes : { &stored.Settings[0].XAxes, &stored.Settings[0].YAxes }) {
            axes->Slot(0).SetLog(c.log);
            axes->Slot(0).Min = c.min;
            axes->Slot(0).Max = c.max;
        }
        TRVGraphControl* w = Make();
        const int modified = parent->modified;
        Command(w, c.command);
        for (const AxisArr* axes : { &w->Data.Settings[0].XAxes, &w->Data.Settings[0].YAxes }) {
            EXPECT_NEAR(axes->Slot(0).Min, c.wantMin, 1e-5);
            EXPECT_NEAR(axes->Slot(0).Max, c.wantMax, 1e-5);
        }
        // A zoom takes the range out of automatic hands, and can be undone.
        EXPECT_EQ(w->Data.AutoMode & (DiagramOptions::kAutoScaleX | DiagramOptions::kAutoScaleY), 0);
        EXPECT_EQ(parent->modified, modified + 1);
        EXPECT_TRUE(w->CanUndo());
        w->Destroy();
    }
}

// Increase and Decrease range undo each other exactly, in any order and over several steps, on
// linear and logarithmic axes; a range changed in between is zoomed from where it stands.
TEST_F(GraphCommandsTest, IncreaseAndDecreaseRangeBringBackTheRangeExactly)
{
    const struct {
        bool log;
        double min, max;
        std::vector<const char*> steps;
    } cases[] = {
        { false, 1, 10, { "CMD_INCREASE", "CMD_DECREASE" } },
        { false, 1, 10, { "CMD_DECREASE", "CMD_INCREASE" } },
        { false, 0, 10,
            { "CMD_INCREASE", "CMD_INCREASE", "CMD_INCREASE", "CMD_DECREASE", "CMD_DECREASE", "CMD_DECREASE" } },
        { false, -3.7, 12.25, { "CMD_DECREASE", "CMD_DECREASE", "CMD_INCREASE", "CMD_INCREASE" } },
        { false, 0.001, 0.0023, { "CMD_INCREASE", "CMD_DECREASE", "CMD_DECREASE", "CMD_INCREASE" } },
        { true, 1, 1000, { "CMD_INCREASE", "CMD_DECREASE" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.log ? "log " : "linear ") << c.min << ".." << c.max << " "
                                        << c.steps.size() << " steps from " << c.steps[0]);
        for (AxisArr* axes : { &stored.Settings[0].XAxes, &stored.Settings[0].YAxes }) {
            axes->Slot(0).SetLog(c.log);
            axes->Slot(0).Min = c.min;
            axes->Slot(0).Max = c.max;
        }
        TRVGraphControl* w = Make();
        const AxisRec& x = w->Data.Settings[0].XAxes.Slot(0);
        const AxisRec& y = w->Data.Settings[0].YAxes.Slot(0);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const double width = x.Max - x.Min;
            Command(w, c.steps[i]);
            EXPECT_NE(x.Max - x.Min, width) << "step " << i << " zooms";
        }
        EXPECT_EQ(x.Min, c.min);
        EXPECT_EQ(x.Max, c.max);
        EXPECT_EQ(y.Min, c.min);
        EXPECT_EQ(y.Max, c.max);
        w->Destroy();
    }

    // Increase, the range set anew, Decrease: the new range zooms out as it stands.
    for (AxisArr* axes : { &stored.Settings[0].XAxes, &stored.Settings[0].YAxes }) {
        axes->Slot(0).SetLog(false);
        axes->Slot(0).Min = 0;
        axes->Slot(0).Max = 10;
    }
    TRVGraphControl* w = Make();
    Command(w, "CMD_INCREASE");
    AxisRec& x = w->Data.Settings[0].XAxes.Slot(0);
    x.Min = 0;
    x.Max = 5;
    Command(w, "CMD_DECREASE");
    EXPECT_DOUBLE_EQ(x.Min, -1);
    EXPECT_DOUBLE_EQ(x.Max, 6);
}

TEST_F(GraphCommandsTest, AutomaticRangesAndPostProcessorSwitches)
{
    stored.Graphs.AppendGraph(MakeGraph(
                                  L"g", 11, 0, 10, [](double x) { return 3 * x; }, kRed),
        1);
    TRVGraphControl* w = Make();
    // Unchecked: the bit goes, the range stays.
    Command(w, "CMD_AUTOY", false);
    EXPECT_EQ(w->Data.AutoMode & DiagramOptions::kAutoScaleY, 0);
    EXPECT_DOUBLE_EQ(w->Data.Settings[0].YAxes.Slot(0).Max, 10);
    // Checked: the range follows the graph at once.
    Command(w, "CMD_AUTOY", true);
    EXPECT_NE(w->Data.AutoMode & DiagramOptions::kAutoScaleY, 0);
    EXPECT_NEAR(w->Data.Settings[0].YAxes.Slot(0).Max, 30.6, 1e-9);
    Command(w, "CMD_AUTOX", true);
    EXPECT_NE(w->Data.AutoMode & DiagramOptions::kAutoScaleX, 0);
    Command(w, "CMD_POSTPROC", true);
    EXPECT_EQ(w->Data.PostProc, 1);
    EXPECT_EQ(w->Data.Graphs.GetMode(), 1);
    Command(w, "CMD_POSTPROC", false);
    EXPECT_EQ(w->Data.PostProc, 0);
    EXPECT_EQ(w->GetUndoHistory().GetCount(), 5);
}

TEST_F(GraphCommandsTest, UncheckingTheSecondDiagramHidesItAndActivatesTheFirst)
{
    stored.Settings[1].Conversion = DiagramSettings::kConvReal;
    TRVGraphControl* w = Make();
    ASSERT_TRUE(w->IsSecondDiagramShown());
    EXPECT_FLOAT_EQ(w->GetAspectRatio(), 0.7072136f);
    Command(w, "CMD_SECONDDIAGRAM", true);
    EXPECT_EQ(w->GetActiveDiagramIndex(), 1);
    Command(w, "CMD_SECONDDIAGRAM", false);
    EXPECT_EQ(w->GetActiveDiagramIndex(), 0);
    EXPECT_FALSE(w->IsSecondDiagramShown());
    EXPECT_EQ(w->Data.Settings[1].DiagramIndex, 1);
    EXPECT_FLOAT_EQ(w->GetAspectRatio(), 1.414f);
}

TEST_F(GraphCommandsTest, DeletingGraphsAsksOnlyWithoutUndo)
{
    for (const wchar_t* name : { L"a", L"b", L"c" })
        stored.Graphs.AppendGraph(MakeGraph(
                                      name, 5, 0, 4, [](double x) { return x; }, kRed),
            1);
    settings.options = setting::kOptions.defaultValue | kOptWarnBeforeDelete;
    TRVGraphControl* w = Make();
    // Undo on: no question.
    EXPECT_TRUE(w->DeleteGraphs(false));
    EXPECT_EQ(w->Data.Graphs.GetGraphCount(), 2);
    EXPECT_EQ(w->Data.AkGraph, 0);
    // Undo off: the question, and No keeps the graphs.
    settings.undoCount = 0;
    bool deleted = true;
    wxTEST_DIALOG(deleted = w->DeleteGraphs(true), wxExpectModal<wxMessageDialog>(wxNO));
    EXPECT_FALSE(deleted);
    EXPECT_EQ(w->Data.Graphs.GetGraphCount(), 2);
    wxTEST_DIALOG(deleted = w->DeleteGraphs(true), wxExpectModal<wxMessageDialog>(wxYES));
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(w->Data.Graphs.HasGraphs());
    EXPECT_EQ(w->GetCurrentGraphName(), nullptr);
    // Nothing left to delete.
    EXPECT_FALSE(w->DeleteGraphs(false));
}

TEST_F(GraphCommandsTest, AFailingValueRangeSaysSo)
{
    // All values 5: the widened range is too narrow for three digits.
    stored.Graphs.AppendGraph(MakeGraph(
                                  L"flat", 5, 0, 4, [](double) { return 5.0; }, kRed),
        1);
    TRVGraphControl* w = Make();
    w->Data.AutoMode = DiagramOptions::kAutoScaleY;
    bool ok = true;
    wxTEST_DIALOG(ok = w->AutoScale(), wxExpectModal<wxMessageDialog>(wxID_OK));
    EXPECT_FALSE(ok);
    EXPECT_DOUBLE_EQ(w->Data.Settings[0].YAxes.Slot(0).Max, 10);
    // Without graphs there is nothing to say.
    w->Data.Graphs.DeleteAllGraphs();
    EXPECT_TRUE(w->AutoScale());
}

TEST_F(GraphCommandsTest, UniqueGraphNamesAndTheGraphOnTheClipboard)
{
    stored.Graphs.AppendGraph(MakeGraph(
                                  L"f", 3, 0, 2, [](double x) { return x * x; }, kRed),
        1);
    TRVGraphControl* w = Make();
    EXPECT_EQ(std::wstring(w->GetCurrentGraphName()), L"f");
    EXPECT_EQ(w->GetDiagData(), &w->Data);
    EXPECT_NE(w->FindGraph(L"f"), nullptr);
    EXPECT_EQ(w->FindGraph(L"g"), nullptr);
    KLPStr name(L"f");
    EXPECT_EQ(w->AskUniqueGraphName(name, nullptr, true), kDialogCancel);
    KLPStr free(L"g");
    EXPECT_EQ(w->AskUniqueGraphName(free, nullptr, true), kDialogOk);
    // Asked: a taken name is asked for again, a free one ends the question.
    int result = 0;
    wxTEST_DIALOG(result = w->AskUniqueGraphName(name, frame, false), NameAnswer("f"), NameAnswer("h"));
    EXPECT_EQ(result, kDialogOk);
    EXPECT_EQ(std::wstring(name.GetData()), L"h");
    KLPStr empty;
    wxTEST_DIALOG(result = w->AskUniqueGraphName(empty, frame, false), NameAnswer("", wxID_CANCEL));
    EXPECT_EQ(result, kDialogCancel);

    // The question says what is wrong with the name.
    const struct {
        const wchar_t* name;
        const char* question;
    } questions[] = {
        { L"", "The graph needs a name:" },
        { L"f", "Function name already used !" },
    };
    for (const auto& q : questions) {
        KLPStr asked(q.name);
        wxString shown;
        wxTEST_DIALOG(w->AskUniqueGraphName(asked, frame, false),
            test::DialogAnswer<wxTextEntryDialog>(
                [&shown](wxTextEntryDialog& dialog) {
                    for (wxWindow* child : dialog.GetChildren())
                        if (auto* text = dynamic_cast<wxStaticText*>(child))
                            shown += text->GetLabel();
                    return static_cast<int>(wxID_CANCEL);
                },
                "the question for a graph name"));
        EXPECT_EQ(shown, q.question);
    }

    std::unique_ptr<wxDataObjectSimple> data(w->CreateGraphDataObject());
    EXPECT_EQ(data->GetFormat().GetId(), "RaveloVektis Graph 1.1");
    std::vector<std::uint8_t> bytes(data->GetDataSize());
    ASSERT_FALSE(bytes.empty());
    data->GetDataHere(bytes.data());
    GraphDataObj copy;
    ASSERT_EQ(copy.Deserialize(bytes.data(), bytes.size()), bytes.size());
    EXPECT_EQ(std::wstring(copy.GetName()), L"f");
    EXPECT_EQ(copy.GetCount(), 3);
    EXPECT_DOUBLE_EQ(copy.GetY(2).re, 4);
}

TEST_F(GraphCommandsTest, LabelGeometry)
{
    TRVGraphControl* w = Make();
    RVDiagObj& d = w->GetDiagram(false);
    const DiagRect saved = d.GetPixelRect();
    d.left = 100;
    d.right = 500;
    d.top = 50;
    d.bottom = 250;
    LabelObj label;
    EXPECT_EQ(w->GetLabelMoves().MoveLabelBy(label, 15, 0).XOffs, 37);
    EXPECT_EQ(w->GetLabelMoves().MoveLabelBy(label, -15, 0).XOffs, 0);
    EXPECT_EQ(w->GetLabelMoves().MoveLabelBy(label, -15, -10).XOffs, -37);
    EXPECT_EQ(label.YOffs, -50);
    d.left = saved.left;
    d.right = saved.right;
    d.top = saved.top;
    d.bottom = saved.bottom;

    // Anchored at the plot's corners, with boxes that stick out.
    w->Data.Settings[0].XAxes.MoveFirst();
    w->Data.Settings[0].YAxes.MoveFirst();
    const int plotWidth = d.right - d.left;
    const struct {
        const char* what;
        double x, y;
        int width, height;
        int wantLeft, wantTop; // -1: not checked
        bool moves;
    } cases[] = {
        { "left of and above the plot", -1, 11, 40, 20, d.left, d.top, true },
        { "inside", 5, 5, 20, 10, -1, -1, false },
        { "wider than the plot", 0, 10, plotWidth + 40, 10, d.right - plotWidth - 40, -1, true },
        { "below the bottom right", 10, 0, 30, 30, d.right - 30, d.bottom - 30, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LabelObj l(L"", LabelObj::kMenuFlags, c.x, c.y);
        l.Width = c.width;
        l.Height = c.height;
        const wxPoint before = w->GetLabelPosition(l, true);
        EXPECT_EQ(w->GetLabelMoves().KeepLabelInside(l), c.moves);
        const wxPoint after = w->GetLabelPosition(l, true);
        if (c.wantLeft != -1) {
            EXPECT_NEAR(after.x, c.wantLeft, 1);
        }
        if (c.wantTop != -1) {
            EXPECT_NEAR(after.y, c.wantTop, 1);
        }
        if (!c.moves) {
            EXPECT_EQ(after, before);
        }
    }
}

TEST_F(GraphCommandsTest, LabelDialogAddsEditsAndCancels)
{
    FakeDialogs dialogs;
    ScopedService<DiagramDialogs> dialogsScope { &dialogs };
    FakeRecorder recorder;
    ScopedService<MacroRecorder> recorderScope { &recorder };
    TRVGraphControl* w = Make();

    // Cancel of a new label takes it away again; the snapshot stays and the worksheet hears of it.
    Command(w, "ICM_ADDLABEL");
    EXPECT_EQ(dialogs.opened, 1);
    EXPECT_EQ(dialogs.lastHelpId, kHelpLabelDialog);
    EXPECT_EQ(dialogs.lastTitle, "Label options");
    EXPECT_EQ(w->Data.Labels.GetLastIndex(), -1);
    EXPECT_EQ(w->GetUndoHistory().GetCount(), 1);
    EXPECT_TRUE(recorder.steps.empty());

    // OK: the label stays, measured, inside its plot, recorded as an added label.
    dialogs.answer = [](LabelObj& label) {
        EXPECT_EQ(label.Flags, LabelObj::kMenuFlags);
        label.Text = KLPStr(L"peak");
        return kDialogOk;
    };
    Command(w, "ICM_ADDLABEL");
    ASSERT_EQ(w->Data.Labels.GetLastIndex(), 0);
    w->Data.Labels.MoveFirst();
    EXPECT_EQ(std::wstring(w->Data.Labels.GetCurrent()->Text.GetData()), L"peak");
    EXPECT_GT(w->Data.Labels.GetCurrent()->Width, 0);
    ASSERT_EQ(recorder.steps.size(), 1u);
    EXPECT_EQ(std::wstring(recorder.steps[0]->GetName().GetData()), L"CMD_ADDLABEL");
    EXPECT_NE(recorder.steps[0]->GetChildren(), nullptr);
    // The new label is not the selected one.
    EXPECT_EQ(w->GetLabelMoves().GetSelectedLabel(), nullptr);

    // Options without a selected label: nothing, not even a snapshot.
    const int snapshots = w->GetUndoHistory().GetCount();
    Command(w, "ICM_LABELOPTIONS");
    EXPECT_EQ(dialogs.opened, 2);
    EXPECT_EQ(w->GetUndoHistory().GetCount(), snapshots);

    // Cancelled options leave labels, history and the modified state as they were.
    ASSERT_TRUE(w->GetLabelMoves().SelectLabel(1));
    dialogs.answer = [](LabelObj& label) {
        label.Text = KLPStr(L"changed by a dialog that was cancelled");
        return kDialogCancel;
    };
    const int modified = parent->modified;
    LabelObj* label = w->GetLabelMoves().GetSelectedLabel();
    ASSERT_NE(label, nullptr);
    label->Text = KLPStr(L"peak");
    dialogs.answer = [](LabelObj&) { return kDialogCancel; };
    Command(w, "ICM_LABELOPTIONS");
    EXPECT_EQ(w->GetUndoHistory().GetCount(), snapshots);
    EXPECT_EQ(parent->modified, modified);
    // With undo off the cancel leaves an older snapshot alone.
    settings.undoCount = 0;
    Command(w, "ICM_LABELOPTIONS");
    EXPECT_EQ(w->GetUndoHistory().GetCount(), snapshots);
    settings.undoCount = 20;

    // OK on options records the change as a modified label.
    dialogs.answer = [](LabelObj& label) {
        label.Text = KLPStr(L"top");
        return kDialogOk;
    };
    Command(w, "ICM_LABELOPTIONS");
    EXPECT_EQ(std::wstring(recorder.steps.back()->GetName().GetData()), L"CMD_MODIFYLABEL");
    EXPECT_EQ(parent->modified, modified + 1);
}

TEST_F(GraphCommandsTest, LabelCommandsOnTheActiveDiagram)
{
    stored.Settings[1].Conversion = DiagramSettings::kConvReal;
    for (int flags :
        { LabelObj::kMenuFlags, LabelObj::kMenuFlagsDiagram2, LabelObj::kMenuFlags, LabelObj::kMenuFlagsDiagram2 }) {
        stored.Labels.Append();
        *stored.Labels.GetCurrent() = LabelObj(L"x", flags, 50, 50);
    }
    // Far outside the plot.
    stored.Labels.MoveFirst();
    stored.Labels.GetCurrent()->XOffs = 5000;
    TRVGraphControl* w = Make();
    Command(w, "CMD_SHOWLABELS");
    w->Data.Labels.MoveFirst();
    EXPECT_LT(w->Data.Labels.GetCurrent()->XOffs, 1000);

    w->SelectDiagram(1, false);
    Command(w, "CMD_DELALLLABELS");
    ASSERT_EQ(w->Data.Labels.GetLastIndex(), 1);
    for (int i = 0; w->Data.Labels.SetCurrent(i); ++i)
        EXPECT_EQ(w->Data.Labels.GetCurrent()->Flags & LabelObj::kFlagDiagram2, 0);

    ASSERT_TRUE(w->GetLabelMoves().SelectLabel(2));
    Command(w, "CMD_DELLABEL");
    EXPECT_EQ(w->Data.Labels.GetLastIndex(), 0);
    EXPECT_EQ(w->GetLabelMoves().GetSelectedLabelNumber(), 0);

    w->Data.LegX = -300;
    w->Data.LegY = 40;
    for (bool on : { true, false }) {
        Command(w, "CMD_LEGENDONTOP", on);
        EXPECT_EQ(w->IsLegendOnTop(), on);
        EXPECT_EQ(w->Data.LegX, 0);
        EXPECT_EQ(w->Data.LegY, 0);
        w->Data.LegX = -300;
    }
}

TEST_F(GraphCommandsTest, TheSelectedLabelSurvivesNoReplacedList)
{
    for (int i = 0; i < 3; ++i) {
        stored.Labels.Append();
        *stored.Labels.GetCurrent() = LabelObj(L"l", LabelObj::kMenuFlags, 5, 5);
    }
    TRVGraphControl* w = Make();
    FakeRecorder recorder;
    ScopedService<MacroRecorder> recorderScope { &recorder };
    ASSERT_TRUE(w->GetLabelMoves().SelectLabel(3));
    EXPECT_FALSE(w->GetLabelMoves().SelectLabel(0));
    EXPECT_FALSE(w->GetLabelMoves().SelectLabel(4));
    ASSERT_EQ(recorder.steps.size(), 1u);
    EXPECT_EQ(std::wstring(recorder.steps[0]->GetName().GetData()), L"CMD_SELECTLABEL");
    // Selecting it again records nothing.
    w->GetLabelMoves().SelectLabel(3);
    EXPECT_EQ(recorder.steps.size(), 1u);

    // A shorter list in its place (a paste, a replay): label 3 is no more, and the label commands
    // find nothing to act on.
    LabelArrObj shorter;
    shorter.Append();
    w->Data.Labels = shorter;
    EXPECT_EQ(w->GetLabelMoves().GetSelectedLabel(), nullptr);
    const int snapshots = w->GetUndoHistory().GetCount();
    Command(w, "CMD_DELLABEL");
    EXPECT_EQ(w->Data.Labels.GetLastIndex(), 0);
    EXPECT_EQ(w->GetUndoHistory().GetCount(), snapshots);

    // Undo exchanges the list: no label stays selected.
    ASSERT_TRUE(w->GetLabelMoves().SelectLabel(1));
    w->PushDiagramUndo(DiagUndoItem::kUndoOptions);
    w->Data.Labels = LabelArrObj();
    w->DiagramUndoRedo(false);
    EXPECT_EQ(w->GetLabelMoves().GetSelectedLabel(), nullptr);
    EXPECT_EQ(w->Data.Labels.GetLastIndex(), 0);
}

// Undo and redo bring the post-processor back with the diagram: every graph still passes through
// its term, whichever part of the window the snapshot held, also after several steps.
TEST_F(GraphCommandsTest, UndoAndRedoKeepThePostProcessor)
{
    stored.PostProc = 1;
    stored.PostProcTerm.Set(L"2*y");
    const struct {
        const char* command;
        std::int32_t flags; // 0: the command pushes its own snapshot
    } cases[] = {
        { "CMD_INCREASE", 0 },
        { "CMD_DECREASE", 0 },
        { nullptr, DiagUndoItem::kUndoOptions },
        { nullptr, DiagUndoItem::kUndoDiagram },
        { nullptr, DiagUndoItem::kUndoFunctions | DiagUndoItem::kUndoOptions },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.command != nullptr ? c.command : "snapshot") << " " << c.flags);
        // The window takes the points of the stored graph.
        stored.Graphs.DeleteAllGraphs();
        stored.Graphs.AppendGraph(MakeGraph(
                                      L"g", 10, 1, 10, [](double x) { return x; }, kRed),
            1);
        TRVGraphControl* w = Make();
        // The working graph is what the diagram draws and what Copy graph and Save graphs write.
        const auto expectDoubled = [w](const char* when) {
            SCOPED_TRACE(when);
            const GraphDataObj& shown = w->Data.Graphs.GetCurrentGraph();
            ASSERT_EQ(shown.GetCount(), 10);
            for (int i = 0; i < 10; ++i)
                EXPECT_DOUBLE_EQ(shown.GetY(i).re, 2 * (i + 1)) << i;
        };
        Draw(w); // as the window is shown
        expectDoubled("before");
        for (int round = 0; round < 2; ++round) {
            if (c.command != nullptr)
                Command(w, c.command);
            else
                w->PushDiagramUndo(c.flags);
            w->DiagramUndoRedo(false);
            expectDoubled("after undo");
            w->DiagramUndoRedo(true);
            expectDoubled("after redo");
        }
        w->Destroy();
    }
}

} // namespace
} // namespace rv
