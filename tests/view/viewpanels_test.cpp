// The label entry dialog, the side panels and the interactive solver on the view of a worksheet
// the program made: the panels' toggles and ticks, panels kept in the saved worksheet, the job
// the view prepares for the solver and the equations it writes back in place of the selection.
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "core/sharednames.h"
#include "dialogs/funktionspanel.h"
#include "dialogs/labelentry.h"
#include "dialogs/solverdlg.h"
#include "dialogs/solverpanel.h"
#include "parser/parser.h"
#include "solver/solverthread.h"
#include "solver/solvertools.h"
#include "support/buttons.h"
#include "support/support.h"
#include "viewfixture.h"

namespace rv::test {
namespace {

// Answers a message box after checking its whole text and its caption.
class ExactMessage : public wxExpectModalBase<wxMessageDialog, ExactMessage> {
public:
    explicit ExactMessage(wxString text) : text_(std::move(text)) { }

protected:
    // Both checks are EXPECTs, so a wrong text or caption fails the test but the box is still
    // answered with wxID_OK and the code under test runs on.
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetMessage(), text_);
        EXPECT_EQ(dialog->GetCaption(), "Ravelo Vektis");
        return wxID_OK;
    }

private:
    wxString text_;
};

// Each test acts on the one new worksheet the base fixture opens, reaching it through its view and
// editor.
class PanelsViewTest : public NewWorksheetViewTest {
protected:
    // An equations window holding `text`, whose editor becomes the text target as when it gets
    // the focus.
    TRVEdit* Equations(const wchar_t* text)
    {
        EquationsContent content;
        content.text = text;
        TRVEquationsControl* window = view->CreateEquationsWindow(wxPoint(10, 200), wxSize(300, 120), content);
        EXPECT_NE(window, nullptr);
        // Settle runs the events the new window queued before its editor is made the target.
        Settle();
        Target(window->GetEdit());
        return window->GetEdit();
    }

    void Target(TRVEdit* target)
    {
        // The set-focus command carries the editor as its event object, as the editor's own focus
        // would. The ASSERT after it returns only from this helper, not from the calling test.
        wxCommandEvent focus(wxEVT_MENU, XRCID(rv::icm::kEditSetFocus));
        focus.SetEventObject(target);
        view->ProcessEvent(focus);
        ASSERT_EQ(view->GetCalculation().GetTextTarget(), target);
    }

    // Giving the offsets back as a pair lets the tests compare a whole selection in one EXPECT_EQ.
    static std::pair<int, int> Selection(TRVEdit* edit)
    {
        int from = 0;
        int to = 0;
        edit->GetSelectionOffsets(from, to);
        return { from, to };
    }

    // The interactive solver panel, made by its command when the frame has none.
    TRVInteractiveSolverPanel* SolverPanel()
    {
        // The command is sent only when no panel exists, because the same command hides a panel
        // that is there, as the toggle test shows.
        if (view->GetPanels().FindPanel("pnlInteractiveSolver") == nullptr)
            Command("ICM_INTERACTIVESOLVER");
        return dynamic_cast<TRVInteractiveSolverPanel*>(view->GetPanels().FindPanel("pnlInteractiveSolver"));
    }

    static void Press(wxWindow* panel, const char* name)
    {
        // PressButton gives false for a missing or disabled button. A failed ASSERT here leaves
        // only this helper.
        ASSERT_TRUE(PressButton(panel, name)) << name << ": no such button, or disabled";
    }
};

TEST_F(PanelsViewTest, TheSolversEquationsReplaceTheLinesTheSelectionTouches)
{
    // Offsets are into "a = 1\r\nb = 2\r\nc = 3", whose lines start at 0, 7 and 14. For example,
    // 2..14 touches the first two lines but stops at the start of the third, so only those two are
    // replaced. The selection then spans the inserted lines with their line breaks, 0..14.
    const struct {
        const char* what;
        int from;
        int to;
        std::vector<std::wstring> lines;
        std::pair<int, int> selected;
    } cases[] = {
        { "within one line", 9, 11, { L"a = 1", L"x = 9", L"y = 8", L"c = 3" }, { 7, 21 } },
        { "to the start of a line", 2, 14, { L"x = 9", L"y = 8", L"c = 3" }, { 0, 14 } },
        { "within the last line", 15, 15, { L"a = 1", L"b = 2", L"x = 9", L"y = 8", L"" }, { 14, 28 } },
        { "all of two lines", 0, 12, { L"x = 9", L"y = 8", L"c = 3" }, { 0, 14 } },
    };
    // The result is split from "x=9" and "y=8"; the view writes each entry back spaced as "x = 9".
    FunctionArrObj result;
    for (const wchar_t* line : { L"x=9", L"y=8" }) {
        result.Append();
        view->GetCalculation().SplitFunctionLine(line, *result.GetCurrent(), nullptr);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh window for each case, so every case starts from the same three lines.
        TRVEdit* target = Equations(L"a = 1\r\nb = 2\r\nc = 3");
        ASSERT_TRUE(target->SetSelectionOffsets(c.from, c.to, false));
        view->InsertSolverResult(result, nullptr, nullptr);
        EXPECT_EQ(Lines(target), c.lines);
        EXPECT_EQ(Selection(target), c.selected);
    }
}

TEST_F(PanelsViewTest, ASolverErrorIsShownWithItsTextAndChangesNothing)
{
    TRVEdit* target = Equations(L"a = 1");
    FunctionArrObj none;
    ParserObj parser;
    for (const int code : { kErrSolverNoSquare, kErrSolverInFunctionEditor }) {
        // A solver over an empty list whose error code is set by hand, so only the error path of
        // InsertSolverResult is taken.
        SolverObj solver(&none, L"", L"", L"", 0, &parser, nullptr, nullptr);
        solver.GetErrorCode() = code;
        // The box must show exactly the solver dialog's text for that code, and the window's text
        // must stay as it was.
        wxTEST_DIALOG(view->InsertSolverResult(none, &solver, nullptr), ExactMessage(TRVSolverDlg::ErrorText(code)));
        EXPECT_EQ(Lines(target), std::vector<std::wstring> { L"a = 1" });
    }
    // The text of one code is pinned, so the check above does not compare ErrorText only with
    // itself.
    EXPECT_EQ(TRVSolverDlg::ErrorText(kErrSolverInFunctionEditor),
        "Cannot solve equations in function editor!\nSolve equations in equations window!");
}

TEST_F(PanelsViewTest, TheJobCopiesTheSelectedEquationsAndTheWorksheetIsNeverSolved)
{
    TRVEdit* target = Equations(L"[x] = 1\r\n[y] = [x]+2\r\n[z] = 3");
    // With no solver panel the view makes no job at all.
    EXPECT_EQ(view->RunInteractiveSolver(L"1", L'+'), nullptr) << "no panel, no job";
    ASSERT_NE(SolverPanel(), nullptr);
    Target(target);
    // The first line "[x] = 1\r\n" is 9 characters long, so 10..12 lies inside "[y] = [x]+2". The
    // job then holds that line alone, at index 1.
    ASSERT_TRUE(target->SetSelectionOffsets(10, 12, false));
    std::unique_ptr<InteractiveSolverJob> job = view->RunInteractiveSolver(L"(a+b)", L'*');
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->solver.GetErrorCode(), 0);
    EXPECT_EQ(std::wstring(job->operand.GetData()), L"(a+b)");
    EXPECT_EQ(job->operation, L'*');
    ASSERT_EQ(job->equations.GetLastIndex(), 1);
    job->equations.SetCurrent(1);
    EXPECT_EQ(std::wstring(job->equations.GetCurrent()->label.GetData()), L"[y]");
    EXPECT_EQ(std::wstring(job->equations.GetCurrent()->term.GetData()), L"[x]+2");

    // In the worksheet editor a job is still made, but it carries the function-editor error and
    // holds no equations.
    Target(editor);
    job = view->RunInteractiveSolver(L"(a+b)", L'*');
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->solver.GetErrorCode(), kErrSolverInFunctionEditor);
    EXPECT_EQ(job->equations.GetLastIndex(), 0);
}

TEST_F(PanelsViewTest, ThePanelsToggleTheirItemsTickAndTheWorksheetKeepsThem)
{
    // A fresh user's options open the catalogue with every new worksheet.
    ASSERT_TRUE(wxGetApp().IsOption(kOptShowFunctionCatalogue));
    wxWindow* catalogue = view->GetPanels().FindPanel("pnlFunktionen");
    ASSERT_NE(dynamic_cast<TRVFunktionsPanel*>(catalogue), nullptr);
    EXPECT_TRUE(catalogue->IsShown());
    EXPECT_TRUE(Ticked("ICM_SELECTFUNCTION"));
    EXPECT_FALSE(Ticked("ICM_INTERACTIVESOLVER"));
    EXPECT_FALSE(view->GetRVDocument()->IsModified());

    // Hiding keeps the panel, so its item stays ticked. The worksheet counts as changed because it
    // stores its panels.
    Command("ICM_SELECTFUNCTION");
    EXPECT_FALSE(catalogue->IsShown());
    EXPECT_TRUE(Ticked("ICM_SELECTFUNCTION")) << "a hidden panel is still there";
    EXPECT_TRUE(view->GetRVDocument()->IsModified());
    Command("ICM_SELECTFUNCTION");
    // Showing it again brings back the same window, not a new one.
    EXPECT_EQ(view->GetPanels().FindPanel("pnlFunktionen"), catalogue);
    EXPECT_TRUE(catalogue->IsShown());

    TRVInteractiveSolverPanel* solver = SolverPanel();
    ASSERT_NE(solver, nullptr);
    EXPECT_TRUE(solver->IsShown());
    EXPECT_TRUE(Ticked("ICM_INTERACTIVESOLVER"));
    // Both panels stand in a column left of the editor.
    EXPECT_GE(editor->GetPosition().x, std::max(catalogue->GetSize().x, solver->GetSize().x));
    Command("ICM_INTERACTIVESOLVER");
    EXPECT_FALSE(solver->IsShown());

    TemporaryDirectory folder;
    const wxString path = (folder / "panels.kvx").string();
    ASSERT_TRUE(document->OnSaveDocument(path));
    // The mark is cleared so that closing does not ask to save.
    document->Modify(false);
    Manager().CloseDocument(document, true);
    Settle();
    document = Manager().CreateDocument(path, wxDOC_SILENT);
    Settle();
    // From here the fixture's view is the one of the reopened worksheet.
    view = ViewOf(document);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetPanels().FindPanel("pnlFunktionen"), nullptr);
    EXPECT_TRUE(view->GetPanels().FindPanel("pnlFunktionen")->IsShown());
    ASSERT_NE(view->GetPanels().FindPanel("pnlInteractiveSolver"), nullptr);
    EXPECT_FALSE(view->GetPanels().FindPanel("pnlInteractiveSolver")->IsShown());
    // Panels restored from the file do not mark the reopened worksheet as changed.
    EXPECT_FALSE(view->GetRVDocument()->IsModified());
}

TEST_F(PanelsViewTest, SetAndInsertSubstituteOneEquationIntoTheOthers)
{
    TRVInteractiveSolverPanel* panel = SolverPanel();
    ASSERT_NE(panel, nullptr);
    TRVEdit* target = Equations(L"a = b+1\r\nc = a*a\r\ny = exp(a)+ab\r\nx = 2");
    // With the caret at 0, Set takes the first line, "a = b+1", as the current equation.
    ASSERT_TRUE(target->SetSelectionOffsets(0, 0, false));
    Press(panel, "ID_SETCURRENT");
    EXPECT_EQ(dynamic_cast<wxTextCtrl*>(panel->FindWindow(XRCID("ID_CUREQUATION")))->GetValue(), "a = b+1");
    const int second = target->GetLineStartOffset(1);
    ASSERT_TRUE(target->SetSelectionOffsets(second, target->GetLineStartOffset(3), false));
    Press(panel, "ID_INSERT");
    EXPECT_EQ(
        Lines(target), (std::vector<std::wstring> { L"a = b+1", L"c = (b+1)*(b+1)", L"y = exp((b+1))+ab", L"x = 2" }));
    EXPECT_EQ(Selection(target), std::make_pair(second, target->GetLineStartOffset(3)));
}

TEST_F(PanelsViewTest, AnOperationRunsOnTheSelectedEquationsAndTheWorksheetIsRefused)
{
    TRVInteractiveSolverPanel* panel = SolverPanel();
    ASSERT_NE(panel, nullptr);
    TRVEdit* target = Equations(L"[z] = 5\r\n[x]+[a] = [b]\r\n[q] = 1");
    const int second = target->GetLineStartOffset(1);
    // A bare caret inside the second line is enough to select that line as the equation.
    ASSERT_TRUE(target->SetSelectionOffsets(second + 1, second + 1, false));
    auto* expression = dynamic_cast<wxComboBox*>(panel->FindWindow(XRCID("ID_EXPRESSION")));
    ASSERT_NE(expression, nullptr);
    // The expression box holds the label that the solve is made for.
    expression->ChangeValue(wxT("[x]"));
    Press(panel, "ID_SOLVE");
    // The solve runs as a job in the background, so the test polls until the panel reports it
    // ended.
    ASSERT_TRUE(WaitFor("the solver job to end", [&] { return !panel->IsJobRunning(); }));
    EXPECT_EQ(Lines(target), (std::vector<std::wstring> { L"[z] = 5", L"[x] = -[a]+[b]", L"[q] = 1" }));
    // Afterwards the selection spans the rewritten line up to the start of the next.
    EXPECT_EQ(Selection(target), std::make_pair(second, target->GetLineStartOffset(2)));

    // In the worksheet editor nothing runs: the message says where to solve.
    Target(editor);
    // In the worksheet editor the optimise button shows only the message, and no job is started.
    wxTEST_DIALOG(Press(panel, "ID_OPTIMIZE"),
        ExactMessage("Cannot solve equations in function editor!\nSolve equations in equations window!"));
    EXPECT_FALSE(panel->IsJobRunning());
}

TEST_F(PanelsViewTest, TheLabelEntryDialogIsKeptAndInsertsAtTheCaret)
{
    // The dialog is made by its first command, not with the view.
    EXPECT_EQ(view->GetPanels().GetLabelEntryDialog(), nullptr);
    editor->InsertText(L"[a] = 1\r\nb = [a]+[c]\r\n", false, false, false);
    Target(editor);
    Command("ICM_LABELENTRY");
    TRVLabelEntryDlg* dialog = view->GetPanels().GetLabelEntryDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetTitle(), "Enter labels");
    auto* box = dynamic_cast<wxComboBox*>(dialog->FindWindow(XRCID("ID_LABEL")));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetCount(), 3u);
    EXPECT_EQ(box->GetString(0), "a");
    box->ChangeValue(wxT("c"));
    // The caret is put at the end, so "[c]" goes onto a line of its own and the caret lands after
    // its 3 characters.
    const int end = editor->GetTextLength();
    editor->SetSelectionOffsets(end, end, false);
    Press(dialog, "ID_INSERT");
    EXPECT_EQ(Lines(editor), (std::vector<std::wstring> { L"[a] = 1", L"b = [a]+[c]", L"[c]" }));
    EXPECT_EQ(Selection(editor), std::make_pair(end + 3, end + 3));

    // Cancel only hides the dialog. The next command shows the same one again, with the label it
    // held.
    Press(dialog, "wxID_CANCEL");
    EXPECT_FALSE(dialog->IsShown());
    Command("ICM_LABELENTRY");
    EXPECT_EQ(view->GetPanels().GetLabelEntryDialog(), dialog);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(box->GetValue(), "c");
    // The dialog serves the worksheet in front, not the one that opened it: it stays with its text
    // while another worksheet is open.
    ASSERT_GT(Manager().GetDocumentsVector().size(), 1u);
    // The weak reference turns null if the dialog is destroyed, so comparing it afterwards shows
    // that closing the worksheet left the dialog alive.
    wxWeakRef<wxWindow> alive(dialog);
    document->Modify(false);
    Manager().CloseDocument(document, true);
    document = nullptr;
    Settle();
    EXPECT_EQ(alive.get(), dialog);
    EXPECT_EQ(box->GetValue(), "c");
    // The toolkit destroys top-level windows at idle time, so Settle is needed before the dialog
    // is really gone.
    dialog->Destroy();
    Settle();
    // The view went with its worksheet: the dialog is asked for where it belongs, the main window.
    EXPECT_EQ(ViewPanels::GetLabelEntryDialog(), nullptr);
}

} // namespace
} // namespace rv::test
