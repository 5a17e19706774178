// The single-value panel, the value tip and the submodules panel used as a user uses them, in
// worksheets the program opened from their files: the commands chosen through the menu bar,
// enabled and ticked as the menus show them, the editor's value request made by the mouse resting
// on a line, and the panels' buttons clicked.
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "app/mainframe.h"
#include "app/myapp.h"
#include "apptest.h"
#include "diagram/graphcontrol.h"
#include "dialogs/einzelwertpanel.h"
#include "dialogs/submodulespanel.h"
#include "dialogs/wertedlg.h"
#include "dialogsteps.h"
#include "editor/edit.h"
#include "editor/toolwindow.h"
#include "support/fileselector.h"
#include "support/support.h"
#include "support/userway.h"
#include "view/trvview.h"
#include "worksheettest.h"

namespace rv::test {
namespace {

// Answers the data points dialog that shows the table, after reading the table's title.
class TableShown : public wxExpectModalBase<TRVWerteDlg, TableShown> {
protected:
    int OnInvoked(TRVWerteDlg* dialog) const override
    {
        EXPECT_EQ(dialog->GetTitle(), "Condensation table for functions");
        return wxID_CANCEL;
    }
};

class QuestionYes : public wxExpectModalBase<wxMessageDialog, QuestionYes> {
public:
    explicit QuestionYes(wxString text) : text_(std::move(text)) { }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_TRUE(dialog->GetMessage().StartsWith(text_)) << dialog->GetMessage();
        return wxID_YES;
    }

private:
    wxString text_;
};

class ValuesUserTest : public PanelRoomTest {
protected:
    void SetUp() override
    {
        numberFormat = wxGetApp().Settings().numberFormat;
        wxGetApp().Settings().numberFormat = 0;
        PanelRoomTest::SetUp();
    }
    void TearDown() override
    {
        wxGetApp().Settings().numberFormat = numberFormat;
        PanelRoomTest::TearDown();
    }

    // The top of a line, in an editor scrolled to its start: a line typeset with an exponent is
    // taller than a comment.
    static int TopOf(TRVEdit* editor, int line)
    {
        int top = 0;
        for (int above = 1; above < line; ++above)
            top += editor->LineHeight(above);
        return top;
    }

    // The mouse comes to rest on a line of the focused editor, and the rest has lasted.
    static void RestOn(TRVEdit* editor, int line)
    {
        const wxPoint point(60, TopOf(editor, line) + editor->LineHeight(line) / 2);
        // A worksheet just opened on a busy machine may not have its size yet; the mouse rests on
        // what the user sees.
        ASSERT_TRUE(WaitFor("the editor at a size that shows the line",
            [&] { return editor->IsShownOnScreen() && editor->GetClientSize().y > point.y; }));
        for (const wxPoint& at : { point + wxPoint(0, editor->LineHeight(1) * 5), point }) {
            wxMouseEvent move(wxEVT_MOTION);
            move.SetPosition(at);
            editor->ProcessWindowEvent(move);
        }
        ASSERT_EQ(editor->GetValueTip().GetLine(), line);
        editor->GetValueTip().GetTimer().Notify();
    }

    int numberFormat = 0;
};

TEST_F(ValuesUserTest, CalculateValuesTakesTheEditorsRequestsWhileShownAndTheTipOtherwise)
{
    TRVView* view = Worksheet(L"[f] = x^2+1\r\n[g] = 2*[f]\r\n");
    ASSERT_NE(view, nullptr);
    TRVEdit* editor = view->GetEditor();
    wxFrame* frame = user::MenuFrame();
    const int toggle = XRCID("ICM_SINGLEVALUE");
    EXPECT_FALSE(TickedInMenu(frame, toggle));
    ASSERT_TRUE(user::ChooseMenu(frame, toggle));
    Settle();
    auto* panel = dynamic_cast<TRVEinzelwertPanel*>(view->GetPanels().FindPanel("pnlEinzelwert"));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsShown());
    EXPECT_TRUE(TickedInMenu(frame, toggle));

    // The mouse rests on the second line: the panel evaluates it at its X, no tip.
    dynamic_cast<wxTextCtrl*>(ChildNamed(panel, "ID_X1"))->ChangeValue(wxT("2"));
    ASSERT_TRUE(user::FocusForKeys(editor));
    ASSERT_TRUE(editor->SetSelectionOffsets(editor->GetLineStartOffset(1), editor->GetLineStartOffset(1), false));
    RestOn(editor, 2);
    EXPECT_EQ(panel->GetOwner(), editor);
    EXPECT_FALSE(panel->IsOwnFunction());
    EXPECT_EQ(dynamic_cast<wxStaticText*>(ChildNamed(panel, "ID_ERGEBNIS"))->GetLabel(), "10");
    EXPECT_EQ(editor->GetValueTip().GetWindow(), nullptr);

    // Insert puts the result behind the function's line.
    ClickOn(panel->FindWindow(wxID_NO));
    EXPECT_EQ(
        EditorLines(editor), (std::vector<std::wstring> { L"[f] = x^2+1", L"[g] = 2*[f]\"[g](x = 2) = 10", L"" }));

    // Show all opens the table.
    wxTEST_DIALOG(ClickOn(panel->FindWindow(wxID_RETRY)), TableShown());

    // A typed expression: results of the catalogue and the label entry go into its field.
    auto* field = dynamic_cast<wxComboBox*>(ChildNamed(panel, "ID_DIESEFUNKTXT"));
    ASSERT_NE(field, nullptr);
    ClickOn(ChildNamed(panel, "ID_3"));
    EXPECT_TRUE(panel->IsOwnFunction());
    view->InsertResult(L"*[f]", 4, 4);
    EXPECT_EQ(field->GetValue(), "3*[f]");
    ClickOn(panel->FindWindow(wxID_YES));
    EXPECT_EQ(dynamic_cast<wxStaticText*>(ChildNamed(panel, "ID_ERGEBNIS"))->GetLabel(), "15");

    // Hidden through the menu again: the editor's request shows the tip beside the mouse.
    ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), toggle));
    Settle();
    EXPECT_FALSE(panel->IsShown());
    EXPECT_TRUE(TickedInMenu(user::MenuFrame(), toggle));
    ASSERT_TRUE(user::FocusForKeys(editor));
    RestOn(editor, 1);
    // The automatic update of the graphs after the request leaves the focus in the worksheet.
    EXPECT_EQ(wxWindow::FindFocus(), editor);
    ToolWindow* tip = editor->GetValueTip().GetWindow();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->GetStaticText()->GetLabel(), "Function value (x = 0) : 1");
    EXPECT_EQ(dynamic_cast<wxStaticText*>(ChildNamed(panel, "ID_ERGEBNIS"))->GetLabel(), "15");
    // Results go to the worksheet while the panel is hidden.
    const int end = editor->GetTextLength();
    ASSERT_TRUE(editor->SetSelectionOffsets(end, end, false));
    view->InsertResult(L"h = 1", 0, 0);
    EXPECT_EQ(EditorLines(editor).back(), L"h = 1");
    EXPECT_EQ(field->GetValue(), "3*[f]");
}

// Reads the single-value panel while the message of a failed calculation is shown: the user reads
// the panel beside the message.
class PanelReadDuringMessage : public wxExpectModalBase<wxMessageDialog, PanelReadDuringMessage> {
public:
    PanelReadDuringMessage(wxWindow* panel, std::vector<wxString>& seen) : panel_(panel), seen_(seen) { }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        seen_ = { dialog->GetMessage(), dynamic_cast<wxStaticText*>(ChildNamed(panel_, "ID_ERGEBNIS"))->GetLabel(),
            dynamic_cast<wxStaticText*>(ChildNamed(panel_, "ID_ERGEBNIS1"))->GetLabel(),
            panel_->FindWindow(wxID_NO)->IsEnabled() ? "Insert enabled" : "Insert disabled" };
        // Not to the error's place: the panel is what is read.
        return wxID_NO;
    }

private:
    wxWindow* panel_;
    std::vector<wxString>& seen_;
};

// A current function that fails shows no number of another function: beside its message the result
// lines stood with the value of the function calculated before, which read as the answer.
TEST_F(ValuesUserTest, AFailedCalculationShowsNoResultOfAnotherFunctionBesideItsMessage)
{
    TRVView* view = Worksheet(L"[f] = 2-5.5*j\r\n[g] = [nix]+1\r\n[h] = [g]*2\r\n");
    ASSERT_NE(view, nullptr);
    TRVEdit* editor = view->GetEditor();
    ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), XRCID("ICM_SINGLEVALUE")));
    Settle();
    auto* panel = dynamic_cast<TRVEinzelwertPanel*>(view->GetPanels().FindPanel("pnlEinzelwert"));
    ASSERT_NE(panel, nullptr);
    ClickOn(ChildNamed(panel, "ID_AKFUNK"));
    ASSERT_FALSE(panel->IsOwnFunction());
    const auto result
        = [&](const char* line) { return dynamic_cast<wxStaticText*>(ChildNamed(panel, line))->GetLabel(); };
    // The failing function itself ([g]) and one that fails through it ([h]).
    for (const int failing : { 2, 3 }) {
        SCOPED_TRACE(failing);
        ASSERT_TRUE(editor->SetSelectionOffsets(0, 0, false));
        ClickOn(panel->FindWindow(wxID_YES));
        ASSERT_EQ(result("ID_ERGEBNIS"), "Real: 2");
        ASSERT_EQ(result("ID_ERGEBNIS1"), "Imag: -5.5");
        const int at = editor->GetLineStartOffset(failing);
        ASSERT_TRUE(editor->SetSelectionOffsets(at, at, false));
        std::vector<wxString> seen;
        wxTEST_DIALOG(ClickOn(panel->FindWindow(wxID_YES)), PanelReadDuringMessage(panel, seen));
        ASSERT_EQ(seen.size(), 4u);
        EXPECT_TRUE(seen[0].StartsWith("Unknown label !")) << seen[0];
        EXPECT_EQ(
            std::vector<wxString>(seen.begin() + 1, seen.end()), (std::vector<wxString> { "", "", "Insert disabled" }));
        EXPECT_EQ(result("ID_ERGEBNIS"), "");
        EXPECT_EQ(result("ID_ERGEBNIS1"), "");
        EXPECT_EQ(panel->GetInsertionText().GetLength(), 0u);
    }
}

// Only a line with a term has a value: a comment, an empty line and the space below the last line
// show no tip.
TEST_F(ValuesUserTest, TheTipShowsOnlyOverALineWithATerm)
{
    TRVView* view = Worksheet(L"[f] = x^2+1\r\n A comment\r\n\r\n[g] = 2*[f]");
    ASSERT_NE(view, nullptr);
    TRVEdit* editor = view->GetEditor();
    ASSERT_TRUE(user::FocusForKeys(editor));
    const struct {
        int line;
        const char* tip; // none when null
    } cases[] = {
        { 1, "Function value (x = 0) : 1" },
        { 2, nullptr },
        { 3, nullptr },
        { 4, "Function value (x = 0) : 2" },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.line);
        RestOn(editor, test.line);
        if (test.tip == nullptr) {
            EXPECT_EQ(editor->GetValueTip().GetWindow(), nullptr);
        } else {
            ASSERT_NE(editor->GetValueTip().GetWindow(), nullptr);
            EXPECT_EQ(editor->GetValueTip().GetWindow()->GetStaticText()->GetLabel(), test.tip);
        }
        editor->GetValueTip().Close();
    }
    // Whether the file ends on [g]'s line or on the empty one its line end makes.
    const int last = editor->GetLastLineIndex();
    ASSERT_GE(last, 4);
    const wxPoint below(60, TopOf(editor, last + 2));
    ASSERT_LT(below.y, editor->GetClientSize().y);
    for (const wxPoint& at : { wxPoint(60, editor->LineHeight(1) / 2), below }) {
        wxMouseEvent move(wxEVT_MOTION);
        move.SetPosition(at);
        editor->ProcessWindowEvent(move);
    }
    editor->GetValueTip().GetTimer().Notify();
    EXPECT_EQ(editor->GetValueTip().GetWindow(), nullptr);
}

// The tip after keys changed a line the resting one reads: the new value, not the one the tip
// showed before the keys, with only the typed line read again.
TEST_F(ValuesUserTest, TheTipAfterTypingShowsTheValueOfTheChangedText)
{
    TRVView* view = Worksheet(L"[f] = 2\r\n[g] = [f]*10\r\n");
    ASSERT_NE(view, nullptr);
    TRVEdit* editor = view->GetEditor();
    ASSERT_TRUE(user::FocusForKeys(editor));
    const auto tipOn = [&](int line) -> wxString {
        RestOn(editor, line);
        ToolWindow* tip = editor->GetValueTip().GetWindow();
        const wxString text = tip != nullptr ? tip->GetStaticText()->GetLabel() : wxString();
        editor->GetValueTip().Close();
        return text;
    };
    EXPECT_EQ(tipOn(2), "Function value (x = 0) : 20");
    const long read = view->GetCalculation().GetTipLinesRead();
    // The caret to the end of [f]'s line, and a digit typed there.
    const int end = editor->GetLineStartOffset(0) + editor->GetLineLength(0);
    ASSERT_TRUE(editor->SetSelectionOffsets(end, end, false));
    user::Type("5");
    ASSERT_TRUE(WaitFor("the key in the line", [&] { return EditorLines(editor).front() == L"[f] = 25"; }));
    EXPECT_EQ(tipOn(2), "Function value (x = 0) : 250");
    EXPECT_EQ(view->GetCalculation().GetTipLinesRead() - read, 1);
}

// The submodules panel chosen through the menu bar, and the file added with its Add button.
void AddSubmoduleInThePanel(TRVView* view, const std::string& submodule)
{
    wxFrame* frame = user::MenuFrame();
    const int toggle = XRCID("ICM_SUBMODULES");
    EXPECT_FALSE(TickedInMenu(frame, toggle));
    ASSERT_TRUE(user::ChooseMenu(frame, toggle));
    Settle();
    auto* panel = dynamic_cast<TRVSubmodulesPanel*>(view->GetPanels().FindPanel("pnlSubmodules"));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsShown());
    EXPECT_TRUE(TickedInMenu(frame, toggle));
    view->GetDocument()->Modify(false);
    // The button pressed as its click delivers it: the file selector reads its folder only while
    // events run, which a click sent through the display would hold up until the test went on.
    wxWindow* add = ChildNamed(panel, "ID_ADD");
    ASSERT_NE(add, nullptr);
    wxCommandEvent press(wxEVT_BUTTON, add->GetId());
    press.SetEventObject(add);
    wxTEST_DIALOG(add->GetEventHandler()->ProcessEvent(press), ChooseFile(wxString(submodule)));
    auto* list = dynamic_cast<wxListBox*>(ChildNamed(panel, "ID_SUBMODULES"));
    ASSERT_EQ(list->GetCount(), 1u);
    EXPECT_EQ(list->GetString(0), wxString(submodule));
    EXPECT_TRUE(view->GetDocument()->IsModified());
}

TEST_F(ValuesUserTest, ASubmoduleAddedInThePanelIsReadByUpdateGraph)
{
    const std::string submodule = SaveWorksheet(L"s = 5\r\n", nullptr, "sub.kvx");
    TRVView* view = Worksheet(L"g = [s]*X\r\n");
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetActiveDiagram(), nullptr);
    AddSubmoduleInThePanel(view, submodule);
    if (HasFatalFailure())
        return;

    TRVEdit* editor = view->GetEditor();
    ASSERT_TRUE(user::FocusForKeys(editor));
    ASSERT_TRUE(editor->SetSelectionOffsets(0, 0, false));
    const int update = XRCID("CMD_UPDATEGRAPH");
    ASSERT_TRUE(user::IsEnabledInMenu(user::MenuFrame(), update));
    ASSERT_TRUE(user::FocusForKeys(editor));
    wxTEST_DIALOG(
        EXPECT_TRUE(user::ChooseMenu(user::MenuFrame(), update)), QuestionYes("Graph with name 'g' not found"));
    Settle();
    GraphDataObj* graph = view->GetActiveDiagram()->Data.Graphs.FindGraph(L"g");
    ASSERT_NE(graph, nullptr);
    ASSERT_GT(graph->GetCount(), 0);
    EXPECT_DOUBLE_EQ(graph->GetY(1).re, 5 * graph->GetX(1));
}

// A submodule whose file is gone: one update says once which file it could not read, and then
// that the function which needed it failed; no recursion is claimed (it was said five times, the
// file twice and "Recursive call of submodules !" twice, before "Unknown label !"). A rest after
// it does not say it again; the next update, with either command, does, once.
TEST_F(ValuesUserTest, AMissingSubmoduleIsNamedOnceByAnUpdate)
{
    const std::string submodule = SaveWorksheet(L"s = 5\r\n", nullptr, "sub.kvx");
    TRVView* view = Worksheet(L"g = [s]*X\r\n");
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetActiveDiagram(), nullptr);
    AddSubmoduleInThePanel(view, submodule);
    if (HasFatalFailure())
        return;
    TRVEdit* editor = view->GetEditor();
    ASSERT_TRUE(user::FocusForKeys(editor));
    ASSERT_TRUE(editor->SetSelectionOffsets(0, 0, false));
    user::Press('G', wxMOD_CONTROL); // New graph
    ASSERT_TRUE(WaitFor("the graph g", [&] { return view->GetActiveDiagram()->FindGraph(L"g") != nullptr; }));

    std::filesystem::rename(submodule, submodule + ".gone");
    const auto expectNamedOnce = [&](const std::vector<wxString>& texts) {
        ASSERT_EQ(texts.size(), 2u) << (texts.empty() ? wxString() : texts.back());
        EXPECT_TRUE(texts[0].StartsWith("Error opening file ")) << texts[0];
        EXPECT_TRUE(texts[0].Contains(wxString(submodule))) << texts[0];
        EXPECT_TRUE(texts[1].StartsWith("Unknown label !")) << texts[1];
    };
    {
        BoxesSeen boxes;
        ASSERT_TRUE(user::FocusForKeys(editor));
        user::Press('L', wxMOD_CONTROL); // Update all graphs
        ASSERT_TRUE(WaitFor("the update's messages", [&] { return boxes.texts.size() >= 2; }));
        Settle();
        expectNamedOnce(boxes.texts);
    }
    {
        BoxesSeen boxes;
        ASSERT_TRUE(user::FocusForKeys(editor));
        RestOn(editor, 1);
        Settle();
        EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    }
    for (const int key : { 'L', 'K' }) { // Update all graphs, Update graph
        SCOPED_TRACE(static_cast<char>(key));
        BoxesSeen boxes;
        ASSERT_TRUE(user::FocusForKeys(editor));
        user::Press(key, wxMOD_CONTROL);
        ASSERT_TRUE(WaitFor("the update's messages", [&] { return boxes.texts.size() >= 2; }));
        Settle();
        expectNamedOnce(boxes.texts);
    }
    view->GetDocument()->Modify(false);
}

// An update that fails because the submodule it needs is gone changes nothing: the worksheet was
// marked modified all the same (its tab's mark, the question at Close), and the diagram got an
// undo step that took back nothing. Both update commands, from the worksheet and from the diagram.
TEST_F(ValuesUserTest, AnUpdateThatFailsOnAMissingSubmoduleLeavesTheWorksheetUnchanged)
{
    const std::string submodule = SaveWorksheet(L"s = 5\r\n", nullptr, "sub.kvx");
    TRVView* view = Worksheet(L"g = [s]*X\r\n");
    ASSERT_NE(view, nullptr);
    TRVGraphControl* diagram = view->GetActiveDiagram();
    ASSERT_NE(diagram, nullptr);
    AddSubmoduleInThePanel(view, submodule);
    if (HasFatalFailure())
        return;
    TRVEdit* editor = view->GetEditor();
    ASSERT_TRUE(user::FocusForKeys(editor));
    ASSERT_TRUE(editor->SetSelectionOffsets(0, 0, false));
    user::Press('G', wxMOD_CONTROL); // New graph
    ASSERT_TRUE(WaitFor("the graph g", [&] { return diagram->FindGraph(L"g") != nullptr; }));
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Press('S', wxMOD_CONTROL);
    ASSERT_TRUE(WaitFor("the save", [&] { return !view->GetDocument()->IsModified(); }));
    std::filesystem::rename(submodule, submodule + ".gone");

    const struct {
        const char* what;
        wxWindow* focused;
        int key;
    } cases[] = {
        { "Update all graphs", editor, 'L' },
        { "Update graph", editor, 'K' },
        { "Update graph with the diagram focused", diagram, 'K' },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int steps = diagram->GetUndoHistory().GetCount();
        BoxesSeen boxes;
        ASSERT_TRUE(user::FocusForKeys(c.focused));
        user::Press(c.key, wxMOD_CONTROL);
        ASSERT_TRUE(WaitFor("the update's messages", [&] { return boxes.texts.size() >= 2; }));
        Settle();
        EXPECT_TRUE(boxes.texts.back().StartsWith("Unknown label !")) << boxes.texts.back();
        EXPECT_FALSE(view->GetDocument()->IsModified()) << "nothing changed";
        EXPECT_FALSE(view->GetFrame()->GetLabel().EndsWith("*")) << view->GetFrame()->GetLabel();
        EXPECT_EQ(diagram->GetUndoHistory().GetCount(), steps) << "no step that takes back nothing";
        EXPECT_NE(diagram->FindGraph(L"g"), nullptr);
    }
}

// Calculate value reads the submodules' functions as Update graph does: a typed expression and a
// worksheet line that use a label only the submodule defines are evaluated (they stopped at
// "Unknown label !"), and Show all lists the worksheet's own lines, not the submodule's.
TEST_F(ValuesUserTest, CalculateValueSeesTheFunctionsOfASubmodule)
{
    const std::string submodule = SaveWorksheet(L"g = 7\r\n", nullptr, "sub.kvx");
    TRVView* view = Worksheet(L"h = [g]+1\r\n");
    ASSERT_NE(view, nullptr);
    AddSubmoduleInThePanel(view, submodule);
    if (HasFatalFailure())
        return;
    TRVEdit* editor = view->GetEditor();
    ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), XRCID("ICM_SINGLEVALUE")));
    Settle();
    auto* panel = dynamic_cast<TRVEinzelwertPanel*>(view->GetPanels().FindPanel("pnlEinzelwert"));
    ASSERT_NE(panel, nullptr);
    const auto result = [&] { return dynamic_cast<wxStaticText*>(ChildNamed(panel, "ID_ERGEBNIS"))->GetLabel(); };

    // A typed expression, calculated with the panel's button.
    auto* field = dynamic_cast<wxComboBox*>(ChildNamed(panel, "ID_DIESEFUNKTXT"));
    ASSERT_NE(field, nullptr);
    field->ChangeValue(wxT("[g]*2"));
    ClickOn(panel->FindWindow(wxID_YES));
    EXPECT_EQ(result(), "14");

    // The worksheet's line, asked for by the mouse resting on it.
    ASSERT_TRUE(user::FocusForKeys(editor));
    ASSERT_TRUE(editor->SetSelectionOffsets(0, 0, false));
    RestOn(editor, 1);
    EXPECT_FALSE(panel->IsOwnFunction());
    EXPECT_EQ(result(), "8");

    EXPECT_EQ(std::wstring(panel->MakeTable().GetData()), L"[h](x = 0.00000) = 8.00000\r\n");
}

// A comment line, formatted or plain, an empty line and a label without a term hold no function:
// Calculate with the caret on one says so and shows no value, where it showed 0.0 and named the
// comment, format codes and all, as the current function. A function line after them still
// calculates and names its label.
TEST_F(ValuesUserTest, CalculateOnALineThatHoldsNoFunctionSaysSoAndShowsNoValue)
{
    TRVView* view = Worksheet(L"[f] = 2+3\r\n Bold text here\r\n A plain comment\r\n\r\n[e] =\r\n");
    ASSERT_NE(view, nullptr);
    TRVEdit* editor = view->GetEditor();
    // The first word of the comment made bold from the tool bar's command.
    ASSERT_TRUE(user::FocusForKeys(editor));
    const int comment = editor->GetLineStartOffset(2);
    ASSERT_TRUE(editor->SetSelectionOffsets(comment + 1, comment + 5, false));
    ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), XRCID("CMD_FONTBOLD")));
    Settle();
    ASSERT_NE(std::wstring(editor->GetLineText(2).GetData()).find(L'\x0C'), std::wstring::npos)
        << "the comment carries a format";

    ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), XRCID("ICM_SINGLEVALUE")));
    Settle();
    auto* panel = dynamic_cast<TRVEinzelwertPanel*>(view->GetPanels().FindPanel("pnlEinzelwert"));
    ASSERT_NE(panel, nullptr);
    const auto text
        = [&](const char* name) { return dynamic_cast<wxStaticText*>(ChildNamed(panel, name))->GetLabel(); };
    const auto radio = [&] { return dynamic_cast<wxRadioButton*>(ChildNamed(panel, "ID_AKFUNK"))->GetLabelText(); };
    for (const int line : { 2, 3, 4, 5 }) {
        SCOPED_TRACE(line);
        // A value of the function line first, so that a stale one would show.
        ASSERT_TRUE(editor->SetSelectionOffsets(0, 0, false));
        ClickOn(ChildNamed(panel, "ID_AKFUNK"));
        ClickOn(panel->FindWindow(wxID_YES));
        ASSERT_EQ(text("ID_ERGEBNIS"), "5");
        ASSERT_EQ(radio(), "Current function [f]");
        const int at = editor->GetLineStartOffset(line) + 1;
        ASSERT_TRUE(editor->SetSelectionOffsets(at, at, false));
        BoxesSeen boxes;
        ClickOn(panel->FindWindow(wxID_YES));
        ASSERT_TRUE(WaitFor("the message", [&] { return !boxes.texts.empty(); }));
        EXPECT_EQ(boxes.texts, std::vector<wxString> { "The line at the caret holds no function to calculate." });
        EXPECT_EQ(text("ID_ERGEBNIS"), "");
        EXPECT_EQ(text("ID_ERGEBNIS1"), "");
        EXPECT_EQ(radio(), "Current function");
        EXPECT_FALSE(panel->FindWindow(wxID_NO)->IsEnabled()) << "Insert";
        EXPECT_EQ(panel->GetInsertionText().GetLength(), 0u);
    }
}

} // namespace
} // namespace rv::test
