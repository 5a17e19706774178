// The diagram window as a user works it, in a worksheet the program opened: clicks, drags and keys
// through the display server, its context menus, and the diagram commands chosen through the menu
// bar while the diagram has the focus.
#include <algorithm>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <wx/docview.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/testing.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "app/mainframe.h"
#include "app/myapp.h"
#include "apptest.h"
#include "diagram/diagramhost.h"
#include "diagram/graphcontrol.h"
#include "dialogs/darstellungdlg.h"
#include "dialogs/labeldlg.h"
#include "dialogsteps.h"
#include "editor/edit.h"
#include "support/dialoganswer.h"
#include "support/fileselector.h"
#include "support/support.h"
#include "support/userway.h"
#include "view/trvview.h"
#include "worksheettest.h"

namespace rv::test {
namespace {

class DiagramUserTest : public NewWorksheetTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(NewWorksheetTest::SetUp());
        ASSERT_NE(diagram, nullptr) << "a new worksheet comes with a diagram";
        // The legend stands at the window's right edge, beyond the small virtual screen.
        diagram->Move(0, diagram->GetPosition().y);
        GraphFromLine("g = X", L"g");
    }

    // The diagram selected by a first click and holding the keyboard focus.
    void SelectDiagram()
    {
        user::Click(diagram, kBody);
        ASSERT_TRUE(WaitFor("the diagram to be selected", [&] { return diagram->IsSelected(); }));
        ASSERT_TRUE(user::FocusForKeys(diagram));
        user::WaitOutDoubleClick();
    }

    int CaretLine()
    {
        int from = 0;
        int to = 0;
        editor->GetSelectionOffsets(from, to);
        return editor->GetLineFromOffset(from);
    }

    // A point on the window outside the plot, the legend and the grip handles.
    const wxPoint kBody { 4, 100 };
};

TEST_F(DiagramUserTest, AFirstClickSelectsAndALongDragMovesTheWindow)
{
    ASSERT_FALSE(diagram->IsSelected());
    const wxPoint start = diagram->GetPosition();
    user::Click(diagram, kBody);
    ASSERT_TRUE(WaitFor("the diagram to be selected", [&] { return diagram->IsSelected(); }));
    EXPECT_EQ(diagram->GetPosition(), start) << "a first click only selects";
    EXPECT_FALSE(document->IsModified());

    // Within ten pixels nothing moves; beyond, the window follows the drag.
    user::WaitOutDoubleClick();
    user::Drag(diagram, kBody, kBody + wxPoint(8, 8));
    Settle();
    EXPECT_EQ(diagram->GetPosition(), start);
    EXPECT_FALSE(document->IsModified());
    user::WaitOutDoubleClick();
    user::Drag(diagram, kBody, kBody + wxPoint(40, 0));
    EXPECT_TRUE(
        WaitFor("the diagram to follow the drag", [&] { return diagram->GetPosition() == start + wxPoint(40, 0); }))
        << "at " << diagram->GetPosition().x << "," << diagram->GetPosition().y;
    EXPECT_TRUE(WaitFor("the worksheet to be modified", [&] { return document->IsModified(); }));
}

TEST_F(DiagramUserTest, ArrowKeysStepTheDataCursorThroughThePoints)
{
    SelectDiagram();
    ASSERT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("CMD_LEFT")));
    ASSERT_TRUE(user::FocusForKeys(diagram));
    const unsigned first = diagram->GetActiveDiag().GetCurrentPointIndex();
    EXPECT_EQ(first, 0u);
    user::Press(WXK_RIGHT);
    EXPECT_TRUE(WaitFor(
        "the cursor on the second point", [&] { return diagram->GetActiveDiag().GetCurrentPointIndex() == 1u; }));
    user::Press(WXK_RIGHT);
    user::Press(WXK_LEFT);
    EXPECT_TRUE(WaitFor("the cursor to stay on the second point",
        [&] { return diagram->GetActiveDiag().GetCurrentPointIndex() == 1u; }));
    user::Press(WXK_LEFT);
    user::Press(WXK_LEFT);
    EXPECT_TRUE(WaitFor("the cursor on the first point", [&] {
        return diagram->GetActiveDiag().GetCurrentPointIndex() == 0u;
    })) << "the cursor stops at the first point";
    EXPECT_FALSE(diagram->GetStatusText().empty()) << "the readout shows the point";
}

// The helper mark set from the menu, the cursor stepped with the arrow keys, the mark taken off
// again: the readout goes back to the cursor's X and Y and follows it to the maximum, and no
// difference is left for the status bar or a printout.
TEST_F(DiagramUserTest, TheHelperMarkTakesItsDifferencesAlongWhenItGoes)
{
    SelectDiagram();
    const GraphCursorObj& cursors = diagram->GetActiveDiag().GetCursors();
    const int mark = wxXmlResource::GetXRCID("CMD_MARK");
    ASSERT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("CMD_LEFT")));
    ASSERT_TRUE(user::FocusForKeys(diagram));
    ASSERT_TRUE(user::ChooseMenu(frame, mark));
    ASSERT_TRUE(WaitFor("the helper mark", [&] { return cursors.GetReferenceCursor().IsShown(); }))
        << "the mark is set";
    ASSERT_TRUE(user::FocusForKeys(diagram));
    user::Press(WXK_RIGHT);
    user::Press(WXK_RIGHT);
    ASSERT_TRUE(WaitFor("the differences in the status bar", [&] {
        return diagram->GetStatusText().StartsWith("dX:");
    })) << diagram->GetStatusText();

    ASSERT_TRUE(user::FocusForKeys(diagram));
    ASSERT_TRUE(user::ChooseMenu(frame, mark));
    ASSERT_TRUE(WaitFor("the helper mark to go", [&] { return !cursors.GetReferenceCursor().IsShown(); }))
        << "the mark is gone";
    EXPECT_TRUE(diagram->GetStatusText().StartsWith(" X:")) << diagram->GetStatusText();
    ASSERT_TRUE(user::FocusForKeys(diagram));
    ASSERT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("CMD_MAX")));
    const GraphDataObj& g = diagram->Data.Graphs.GetCurrentGraph();
    ASSERT_TRUE(WaitFor("the cursor on the last point", [&] {
        return cursors.GetCurrentPointIndex() == static_cast<unsigned>(g.GetCount() - 1);
    })) << "g = X has its maximum at the last point";
    EXPECT_EQ(diagram->GetStatusText(), wxString(cursors.GetReadoutText().GetData()));
    EXPECT_TRUE(diagram->GetStatusText().StartsWith(" X:")) << diagram->GetStatusText();
    EXPECT_EQ(cursors.GetDifferenceText().GetLength(), 0u) << "nothing for the printout's difference line";
}

TEST_F(DiagramUserTest, TheContextMenusChooseDiagramAndGraphCommands)
{
    SelectDiagram();
    RVDiagObj& d = diagram->GetDiagram(false);
    const wxPoint plot((d.left + d.right) / 2, (d.top + d.bottom) / 2);
    // An item of a submenu: the label dialog opens for the new label.
    ASSERT_EQ(diagram->Data.Labels.GetLastIndex(), -1);
    class LabelAnswer : public wxExpectModalBase<TRVLabelDlg, LabelAnswer> {
    protected:
        int OnInvoked(TRVLabelDlg* /*dialog*/) const override { return wxID_OK; }
    };
    bool chosen = false;
    wxTEST_DIALOG(
        chosen = user::ChooseFromContextMenu(diagram, plot, wxXmlResource::GetXRCID("ICM_ADDLABEL")), LabelAnswer());
    EXPECT_TRUE(chosen);
    EXPECT_EQ(diagram->Data.Labels.GetLastIndex(), 0) << "one label added";

    // A legend row offers the graph's own menu.
    const FunkMenueObj& legend = diagram->GetLegend();
    ASSERT_FALSE(legend.GetRows().empty());
    const MenueItemObj& row = legend.GetRows()[0];
    const wxPoint onRow(legend.left + (row.left + row.right) / 2, legend.top + (row.top + row.bottom) / 2);
    ASSERT_TRUE(user::FocusForKeys(diagram));
    EXPECT_TRUE(user::ChooseFromContextMenu(diagram, onRow, wxXmlResource::GetXRCID("CMD_DELETEGRAPH")));
    EXPECT_TRUE(WaitFor("the graphs to be deleted", [&] { return diagram->Data.Graphs.GetGraphCount() == 0; }));

    // The window deleted from its own menu goes once the menu has closed.
    ASSERT_TRUE(user::FocusForKeys(diagram));
    bool gone = false;
    wxTEST_DIALOG(
        {
            chosen = user::ChooseFromContextMenu(diagram, plot, wxXmlResource::GetXRCID("ICM_DELDIAG"));
            gone = WaitFor("the diagram to be deleted", [&] { return view->GetActiveDiagram() == nullptr; });
        },
        wxExpectModal<wxMessageDialog>(wxYES).Describe("Delete active window ?"));
    EXPECT_TRUE(chosen);
    EXPECT_TRUE(gone);
    diagram = nullptr;
}

TEST_F(DiagramUserTest, AutomaticYAndIncreaseRangeFromTheMenuBar)
{
    SelectDiagram();
    const int autoY = wxXmlResource::GetXRCID("CMD_AUTOY");
    ASSERT_TRUE(user::IsEnabledInMenu(frame, autoY));
    const bool wasAuto = (diagram->Data.AutoMode & DiagramOptions::kAutoScaleY) != 0;
    ASSERT_TRUE(user::ChooseMenu(frame, autoY));
    EXPECT_TRUE(WaitFor("the automatic Y range to switch",
        [&] { return ((diagram->Data.AutoMode & DiagramOptions::kAutoScaleY) != 0) != wasAuto; }));
    EXPECT_TRUE(WaitFor("the worksheet to be modified", [&] { return document->IsModified(); }));

    const AxisRec& x = diagram->Data.Settings[0].XAxes.Slot(0);
    const double width = x.Max - x.Min;
    ASSERT_TRUE(user::FocusForKeys(diagram));
    const int increase = wxXmlResource::GetXRCID("CMD_INCREASE");
    ASSERT_TRUE(user::IsEnabledInMenu(frame, increase));
    ASSERT_TRUE(user::ChooseMenu(frame, increase));
    EXPECT_TRUE(WaitFor("the zoom in", [&] { return x.Max - x.Min < width * 0.75; }))
        << "it zooms in: 5/7 of the range stay";
    EXPECT_EQ(diagram->Data.AutoMode & (DiagramOptions::kAutoScaleX | DiagramOptions::kAutoScaleY), 0);

    // Without the focus the diagram's commands are greyed.
    ASSERT_TRUE(user::FocusForKeys(editor));
    EXPECT_FALSE(user::IsEnabledInMenu(frame, increase));
}

// Increase range and then Decrease range from the menu bar bring back the very ranges the diagram
// had, which are what its file keeps.
TEST_F(DiagramUserTest, IncreaseThenDecreaseRangeFromTheMenuBarBringBackTheRanges)
{
    SelectDiagram();
    const AxisRec& x = diagram->Data.Settings[0].XAxes.Slot(0);
    const AxisRec& y = diagram->Data.Settings[0].YAxes.Slot(0);
    const double before[] = { x.Min, x.Max, y.Min, y.Max };
    for (const char* name : { "CMD_INCREASE", "CMD_DECREASE", "CMD_DECREASE", "CMD_INCREASE" }) {
        const double width = x.Max - x.Min;
        ASSERT_TRUE(user::FocusForKeys(diagram));
        ASSERT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID(name))) << name;
        ASSERT_TRUE(WaitFor("the range to change", [&] { return x.Max - x.Min != width; }))
            << name << " changes the range";
    }
    EXPECT_EQ(x.Min, before[0]);
    EXPECT_EQ(x.Max, before[1]);
    EXPECT_EQ(y.Min, before[2]);
    EXPECT_EQ(y.Max, before[3]);
}

// Update graph with the diagram focused calculates the diagram's current graph, wherever the
// caret is, and puts the caret on that graph's line.
TEST_F(DiagramUserTest, UpdateGraphWithTheDiagramFocusedCalculatesItsCurrentGraph)
{
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Press(WXK_END, wxMOD_CONTROL);
    user::Press(WXK_RETURN);
    user::Type("h = 2");
    ASSERT_TRUE(WaitFor("the line h = 2 in the editor",
        [&] { return std::wstring(editor->GetPlainText()).find(L"h = 2") != std::wstring::npos; }));
    // The graph's function changes in the text; the graph keeps the old points until updated.
    const int offset = editor->GetLineStartOffset(0) + 4;
    editor->SetSelectionOffsets(offset, offset + 1, true);
    user::Type("3*X");
    ASSERT_TRUE(WaitFor("the line g = 3*X in the editor",
        [&] { return std::wstring(editor->GetPlainText()).rfind(L"g = 3*X", 0) == 0; }));
    editor->SetSelectionOffsets(editor->GetLineStartOffset(1), editor->GetLineStartOffset(1), true);
    ASSERT_EQ(CaretLine(), 1);

    SelectDiagram();
    const int update = wxXmlResource::GetXRCID("CMD_UPDATEGRAPH");
    ASSERT_TRUE(user::IsEnabledInMenu(frame, update));
    ASSERT_TRUE(user::ChooseMenu(frame, update));
    const GraphDataObj* g = nullptr;
    EXPECT_TRUE(WaitFor("the graph written into the editor", [&] {
        g = diagram->FindGraph(L"g");
        return g != nullptr && g->GetCount() > 1 && g->GetX(1) != 0 && g->GetY(1).re == 3 * g->GetX(1);
    })) << "the graph is calculated again";
    EXPECT_EQ(CaretLine(), 0) << "the caret goes to the graph's line";

    // A current graph that no line names: a message, and the graphs stay.
    editor->SetSelectionOffsets(editor->GetLineStartOffset(0), editor->GetLineStartOffset(0) + 1, true);
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Type("k");
    ASSERT_TRUE(WaitFor("the line k = 3*X in the editor",
        [&] { return std::wstring(editor->GetPlainText()).rfind(L"k = 3*X", 0) == 0; }));
    SelectDiagram();
    bool chosen = false;
    wxString message;
    wxTEST_DIALOG(chosen = user::ChooseMenu(frame, update),
        DialogAnswer<wxMessageDialog>(
            [&](wxMessageDialog& box) {
                message = box.GetMessage();
                return wxID_OK;
            },
            "the message that the graph's function is missing"));
    EXPECT_TRUE(chosen);
    // The message names what is missing.
    EXPECT_EQ(message,
        "Graph specified as function parameter not found in current diagram !\n\nThe worksheet has no function "
        "\"g\" for the graph \"g\".");
    EXPECT_EQ(diagram->Data.Graphs.GetGraphCount(), 1);
    EXPECT_NE(diagram->FindGraph(L"g"), nullptr);
}

// A diagram's undo history outlives a save, the editor's does not: a diagram command taken back
// (Ctrl+Z) or done again (Ctrl+Y) after File > Save as changes the saved worksheet like the command
// itself. It left the worksheet unmarked, so File > Close closed it without a question and the
// restored graph was lost. Now the tab shows its mark, Close asks, and Ctrl+S writes the step.
TEST_F(DiagramUserTest, UndoAndRedoAfterASaveMarkTheWorksheetModified)
{
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Press(WXK_END, wxMOD_CONTROL);
    user::Press(WXK_RETURN);
    user::Type("z = 2*X");
    ASSERT_TRUE(WaitFor("the line z = 2*X in the editor",
        [&] { return std::wstring(editor->GetPlainText()).find(L"z = 2*X") != std::wstring::npos; }));
    user::Press('G', wxMOD_CONTROL); // New graph
    ASSERT_TRUE(WaitFor("the graph z", [&] { return diagram->FindGraph(L"z") != nullptr; }));
    TemporaryDirectory folder;
    const struct {
        const char* what;
        std::function<void()> command; // chosen through the menu bar with the diagram focused
        std::function<std::string()> state; // what the command changes, as a text
    } commands[] = {
        { "Delete graph", [&] { EXPECT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("CMD_DELETEGRAPH"))); },
            [&] { return std::to_string(diagram->Data.Graphs.GetGraphCount()) + " graphs"; } },
        { "Legend on top", [&] { EXPECT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("CMD_LEGENDONTOP"))); },
            [&] { return std::string(diagram->IsLegendOnTop() ? "legend on top" : "legend beside"); } },
        { "Diagram properties",
            [&] {
                DialogSteps steps({ FillAndPress<TRVDarstellungDlg>(wxID_OK, [](TRVDarstellungDlg& d) {
                    d.FindTextCtrl("ID_PUNKTE")
                        ->SetValue(d.FindTextCtrl("ID_PUNKTE")->GetValue() == "321" ? "123" : "321");
                }) });
                EXPECT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("ICM_DIAGRAMOPTIONS")));
                EXPECT_TRUE(WaitFor("the properties answered", [&] { return steps.AllGiven(); }));
                Settle();
            },
            [&] { return std::to_string(diagram->Data.Points) + " points"; } },
    };
    int saves = 0;
    for (const auto& c : commands) {
        for (const bool redo : { false, true }) {
            SCOPED_TRACE(testing::Message() << c.what << (redo ? ", redo" : ", undo"));
            SelectDiagram();
            const std::string before = c.state();
            c.command();
            ASSERT_TRUE(WaitFor("the command's change", [&] { return c.state() != before; }));
            if (redo) {
                ASSERT_TRUE(user::FocusForKeys(diagram));
                user::Press('Z', wxMOD_CONTROL);
                ASSERT_TRUE(WaitFor("the command taken back", [&] { return c.state() == before; }));
            }
            const std::string saved = c.state();
            const std::string path = (folder / ("saved" + std::to_string(++saves) + ".kvx")).string();
            wxTEST_DIALOG(EXPECT_TRUE(user::ChooseMenu(frame, "File/Save as..")), ChooseFile(wxString::FromUTF8(path)));
            Settle();
            ASSERT_FALSE(document->IsModified()) << "the save was taken";

            SelectDiagram();
            user::Press(redo ? 'Y' : 'Z', wxMOD_CONTROL);
            ASSERT_TRUE(WaitFor("the step after the save", [&] { return c.state() != saved; }));
            EXPECT_TRUE(WaitFor("the tab's mark", [&] { return document->wxDocument::IsModified(); }));

            // Close asks; Cancel keeps the worksheet, and Ctrl+S writes the diagram as it is now.
            bool asked = false;
            wxTEST_DIALOG(EXPECT_TRUE(user::ChooseMenu(frame, wxID_CLOSE)),
                DialogAnswer<wxMessageDialog>(
                    [&asked](wxMessageDialog&) {
                        asked = true;
                        return static_cast<int>(wxID_CANCEL);
                    },
                    "the question whether to save the changed worksheet"));
            Settle();
            EXPECT_TRUE(asked);
            ASSERT_EQ(ActiveWorksheet(), view) << "the worksheet stays open";
            const std::string changed = c.state();
            ASSERT_TRUE(user::FocusForKeys(editor));
            user::Press('S', wxMOD_CONTROL);
            EXPECT_TRUE(WaitFor("the save", [&] { return !document->IsModified(); }));
            std::ifstream file(path, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            EXPECT_EQ(text.find("<Name>z</Name>") != std::string::npos, diagram->FindGraph(L"z") != nullptr)
                << "the file holds the graphs the diagram shows";
            EXPECT_EQ(c.state(), changed);
        }
    }
}

// Closing every worksheet leaves the frame without documents; the fixture's worksheet is gone, so
// a new one stands in for the program's first afterwards.
class LastWorksheetClosedTest : public DiagramUserTest {
protected:
    void TearDown() override
    {
        DiagramUserTest::TearDown();
        RVDocManager* manager = wxGetApp().GetDocManager();
        if (manager->GetDocumentsVector().empty())
            manager->CreateDocument(wxString(), wxDOC_NEW);
        Settle();
    }
};

TEST_F(LastWorksheetClosedTest, ClosingTheLastWorksheetClearsTheStatusBar)
{
    SelectDiagram();
    ASSERT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("CMD_LEFT")));
    ASSERT_TRUE(user::FocusForKeys(diagram));
    user::Press(WXK_RIGHT);
    wxStatusBar* bar = wxGetApp().GetStatusBar();
    ASSERT_TRUE(WaitFor("the readout in the status bar", [&] {
        return !bar->GetStatusText(kReadoutStatusField).empty();
    })) << "the readout shows the point";

    RVDocManager* manager = wxGetApp().GetDocManager();
    for (int left = 10; left > 0 && !manager->GetDocumentsVector().empty(); --left) {
        wxDocument* open = manager->GetDocumentsVector().front();
        if (auto* openView = dynamic_cast<TRVView*>(open->GetFirstView()))
            openView->ClearModified();
        open->Modify(false);
        open->GetFirstView()->Activate(true);
        Settle();
        ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), wxID_CLOSE));
        Settle();
    }
    ASSERT_TRUE(manager->GetDocumentsVector().empty());
    Settle();
    for (int field = 0; field < bar->GetFieldsCount(); ++field)
        EXPECT_EQ(bar->GetStatusText(field), wxString()) << "field " << field;
}

} // namespace
} // namespace rv::test
