// The edit dialog, the solve options, the solve dialog and the approximation dialog, each opened
// from the program's layouts and run modally with its buttons pressed. The tests that use the
// clipboard are in solvedialogs_serial_test.cpp.
#include <string>
#include <thread>
#include <vector>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "dialogs/dialogparts.h"
#include "dialogs/editorprint.h"
#include "dialogs/naeherungdlg.h"
#include "dialogs/umformendlg.h"
#include "solvedialogs_fixture.h"
#include "solver/solverobj.h"

namespace rv {
namespace {

using test::PressButton;
using test::Protocol;
using test::RunModalDriven;
using test::Settle;

// Parent of every dialog opened here: the test application's top window.
wxWindow* Top() { return wxTheApp->GetTopWindow(); }

// --- Layouts ---

TEST(SolveDialogLayouts, EveryControlTheCodeLooksUpIsInItsLayout)
{
    // Pairs each layout with the control names the dialog code looks up in it. A name missing from
    // a layout makes FindWindow return null, and the expectation names it.
    const struct {
        const char* layout;
        std::vector<const char*> names;
    } layouts[] = {
        { "dlgEdit", { "wxID_OK", "wxID_CANCEL", "wxID_NO", "wxID_YES", "IDIGNORE", "wxID_HELP", "ID_SOLVEDIT" } },
        { "dlgUmformen",
            { "ID_TEMPLATE", "ID_DELTEMPLATE", "ID_ERGEBNIS", "ID_PARAMETER", "ID_ERGEBNIS1", "ID_DEFINITIONS",
                "ID_SW20", "ID_SW21", "ID_GLANH", "ID_GLDEBUG", "ID_SW10", "ID_SW25", "ID_COMMENT", "ID_RULES",
                "wxID_OK", "wxID_CANCEL", "wxID_HELP" } },
        { "dlgNaeherung",
            { "ID_ERGEBNIS", "ID_PARAMBK", "ID_LISTPARAMS", "ID_EXPPARAMS", "ID_SW10", "ID_SW12", "ID_SW13", "ID_SW14",
                "ID_SW15", "ID_NEWLINE", "ID_PARAMETER", "wxID_YES", "wxID_NO", "IDIGNORE", "ID_CURGRAPH",
                "ID_NUMPTSTEXT", "ID_NUMPTS", "ID_X1", "ID_X2", "ID_X3", "ID_Y1", "ID_Y2", "ID_Y3", "wxID_OK",
                "wxID_CANCEL", "wxID_HELP" } },
    };
    // The options dialog reads its template list and three histories through pointers in
    // UmformenData. They are set before Init, with one template appended, as SolveOptionsTest also
    // does.
    FunctionArrObj equations;
    ParserObj parser;
    UmformenData options;
    AuflVorlageObj templates;
    templates.Append();
    HistoryArr h1, h2, h3;
    options.templates = &templates;
    options.resultHistory = &h1;
    options.keepHistory = &h2;
    options.keepTogetherHistory = &h3;
    ApproximationData approximation;
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.layout);
        TRVHilfeDlg* dialog = nullptr;
        bool opened = false;
        // The layout name chooses the dialog class: dlgEdit is checked through the solve dialog,
        // dlgUmformen through the options dialog, and any other name through the approximation
        // dialog.
        if (std::string(l.layout) == "dlgEdit") {
            auto* d = new TRVSolverDlg(&equations, L"x", L"", L"", SolverObj::kFlagSingleStep, &parser);
            opened = d->Init(Top(), TRVSolverDlg::kHelpId, "Solve functions");
            dialog = d;
        } else if (std::string(l.layout) == "dlgUmformen") {
            auto* d = new TRVUmformenDlg(&options);
            opened = d->Init(Top(), TRVUmformenDlg::kHelpId, "Solve functions");
            dialog = d;
        } else {
            auto* d = new TRVNaeherungDlg(&approximation);
            opened = d->Init(Top(), TRVNaeherungDlg::kHelpId, "Approximation function");
            dialog = d;
        }
        EXPECT_TRUE(opened);
        // GetXRCID turns each name into the id the layout gave it, so this checks exactly the ids
        // the code will search for.
        for (const char* name : l.names)
            EXPECT_NE(dialog->FindWindow(wxXmlResource::GetXRCID(name)), nullptr) << name;
        // Destroy and Settle run before the next layout, so each round starts with no dialog left
        // over.
        dialog->Destroy();
        Settle();
    }
}

// --- Edit dialog ---

// Notes which editor the print button asked to print.
class FakeEditorPrinter : public EditorPrinter {
public:
    // Records the editor's address instead of printing, so the test can compare it with the
    // dialog's own editor.
    void PrintEditor(TRVEdit& editor) override { printed.push_back(&editor); }
    std::vector<TRVEdit*> printed;
};

TEST(EditDialog, TheReadySwitchDisablesOkPasteAndPrintAndKeepsCopy)
{
    FakeEditorPrinter printer;
    // With the fake installed for this scope, the print button's call reaches printer rather than
    // a real printer.
    ScopedService<EditorPrinter> scope(&printer);
    auto* dialog = new TRVEditDlg();
    ASSERT_TRUE(dialog->Init(Top(), 3001, "Edit"));
    auto* ok = dialog->FindButton("wxID_OK");
    auto* copy = dialog->FindButton("wxID_NO");
    auto* paste = dialog->FindButton("wxID_YES");
    auto* print = dialog->FindButton("IDIGNORE");
    dialog->Show();
    Settle();
    EXPECT_TRUE(dialog->IsReady());
    EXPECT_TRUE(ok->IsEnabled());
    EXPECT_TRUE(copy->IsEnabled());
    EXPECT_TRUE(print->IsEnabled());
    // The button prints the dialog's own editor.
    wxCommandEvent press(wxEVT_BUTTON, print->GetId());
    // Sending the button event straight to the button's handler runs the print command without a
    // modal loop.
    press.SetEventObject(print);
    print->GetEventHandler()->ProcessEvent(press);
    EXPECT_EQ(printer.printed, std::vector<TRVEdit*>({ dialog->GetEditor() }));

    // OK and Paste are checked both before and after Settle. They go off at once when the switch
    // changes, and they stay off once idle handling has run.
    dialog->SetReady(false);
    EXPECT_FALSE(ok->IsEnabled());
    EXPECT_FALSE(paste->IsEnabled());
    Settle();
    EXPECT_FALSE(ok->IsEnabled());
    EXPECT_FALSE(paste->IsEnabled());
    // Print is checked only after Settle. Copy and Cancel stay enabled, so the text can still be
    // copied and the dialog closed.
    EXPECT_FALSE(print->IsEnabled());
    EXPECT_TRUE(copy->IsEnabled());
    EXPECT_TRUE(dialog->FindButton("wxID_CANCEL")->IsEnabled());

    // Switching back enables OK again at once, without waiting for idle handling.
    dialog->SetReady(true);
    EXPECT_TRUE(ok->IsEnabled());
    dialog->Destroy();
    Settle();
}

TEST(EditDialog, EnlargingTheDialogEnlargesTheEditor)
{
    auto* dialog = new TRVEditDlg();
    ASSERT_TRUE(dialog->Init(Top(), 3001, "Edit"));
    dialog->Show();
    Settle();
    // Both sizes are taken after Show and Settle, so they are the laid-out sizes.
    const wxSize editor = dialog->GetEditor()->GetSize();
    const wxSize button = dialog->FindButton("wxID_OK")->GetSize();
    // The dialog grows by 200 by 150 and Layout runs. The editor must then grow in both directions
    // while the OK button keeps its size, so the extra room goes to the editor alone.
    dialog->SetSize(dialog->GetSize() + wxSize(200, 150));
    dialog->Layout();
    Settle();
    EXPECT_GT(dialog->GetEditor()->GetSize().x, editor.x);
    EXPECT_GT(dialog->GetEditor()->GetSize().y, editor.y);
    EXPECT_EQ(dialog->FindButton("wxID_OK")->GetSize(), button);
    dialog->Destroy();
    Settle();
}

// --- Solve options dialog ---

class SolveOptionsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The first template, with an empty name, is the working one the dialog opens on. The two
        // named ones fill the template combo in order. The last two arguments are stored as Mode
        // and Append.
        AddTemplate(L"", L"[x]", L"[a]", L"", { L"[a] = 2", L"[b] = 3" }, 1, 2 | 16);
        AddTemplate(L"first", L"[y]", L"", L"", {}, 0, 1);
        AddTemplate(L"second", L"[z]", L"[k]", L"[m]", { L"[c] = 1" }, 1, 4 | 8);
        data.templates = &templates;
        data.resultHistory = &results;
        data.keepHistory = &keeps;
        data.keepTogetherHistory = &together;
        // Puts one earlier result in the history at index 0, so tests can see where new text goes:
        // the typed value lands at index 1.
        results.SetItem(0, L"[q]");
    }
    void TearDown() override
    {
        if (dialog != nullptr)
            dialog->Destroy();
        Settle();
    }

    // Appends a template and fills it from the arguments; each parameter line becomes one entry of
    // its ParamList.
    void AddTemplate(const wchar_t* name, const wchar_t* erg, const wchar_t* keep, const wchar_t* together,
        std::initializer_list<const wchar_t*> params, int mode, int append)
    {
        templates.Append();
        AuflVorlageStruct& t = *templates.GetCurrent();
        t.Name = name;
        t.ErgStr = erg;
        t.KeepStr = keep;
        t.KeeptogetherStr = together;
        for (const wchar_t* p : params) {
            t.ParamList.Append();
            t.ParamList.SetCurrentText(p);
        }
        t.Mode = static_cast<std::uint16_t>(mode);
        t.Append = static_cast<std::uint16_t>(append);
    }

    // Init is checked with EXPECT, not ASSERT, so the test goes on and gets the dialog back even
    // when Init fails.
    TRVUmformenDlg* Open()
    {
        dialog = new TRVUmformenDlg(&data);
        EXPECT_TRUE(dialog->Init(Top(), TRVUmformenDlg::kHelpId, "Solve functions"));
        return dialog;
    }
    wxComboBox* Combo(const char* name) { return dialog->FindComboBox(name); }
    bool Checked(const char* name) { return dialog->FindCheckBox(name)->GetValue(); }
    // Runs the dialog modally and presses the given button on the first timer tick. The driver
    // returns false at once, so later ticks do nothing.
    int Run(int button)
    {
        bool pressed = false;
        return RunModalDriven(dialog, [&] {
            if (!pressed)
                PressButton(dialog, button);
            pressed = true;
            return false;
        });
    }

    // The records the dialog writes into. They outlive each dialog, because Open passes the
    // address of data.
    AuflVorlageObj templates;
    HistoryArr results, keeps, together;
    UmformenData data;
    TRVUmformenDlg* dialog = nullptr;
};

TEST_F(SolveOptionsTest, OpensOnTheWorkingTemplateWithDeleteDisabled)
{
    // functionSelection 1 must show as the ID_SW21 radio, whatever the template holds.
    data.functionSelection = 1;
    Open();
    EXPECT_EQ(Combo("ID_ERGEBNIS")->GetValue(), "[x]");
    EXPECT_EQ(Combo("ID_PARAMETER")->GetValue(), "[a]");
    // Only the two named templates are listed, so the working template is never offered for
    // choosing or deleting.
    EXPECT_EQ(Combo("ID_TEMPLATE")->GetCount(), 2u);
    EXPECT_EQ(Combo("ID_TEMPLATE")->GetString(0), "first");
    EXPECT_EQ(Combo("ID_ERGEBNIS")->GetString(0), "[q]");
    EXPECT_TRUE(Checked("ID_SW10"));
    EXPECT_TRUE(Checked("ID_GLDEBUG"));
    EXPECT_TRUE(Checked("ID_RULES"));
    EXPECT_FALSE(Checked("ID_GLANH"));
    // The working template's parameter list is shown one entry per line, each ended by a newline.
    EXPECT_EQ(dialog->FindTextCtrl("ID_DEFINITIONS")->GetValue(), "[a] = 2\n[b] = 3\n");
    EXPECT_FALSE(dialog->FindButton("ID_DELTEMPLATE")->IsEnabled());
    // The radio follows the record's selection, not the template.
    EXPECT_TRUE(dialog->FindRadioButton("ID_SW21")->GetValue());
}

TEST_F(SolveOptionsTest, AChosenTemplateLoadsAndDeleteRemovesItAndShowsTheWorkingOne)
{
    Open();
    // Setting the selection sends no event, so the combo event is built with the same index and
    // processed by hand.
    Combo("ID_TEMPLATE")->SetSelection(1);
    wxCommandEvent chosen(wxEVT_COMBOBOX, wxXmlResource::GetXRCID("ID_TEMPLATE"));
    chosen.SetEventObject(Combo("ID_TEMPLATE"));
    chosen.SetInt(1);
    Combo("ID_TEMPLATE")->GetEventHandler()->ProcessEvent(chosen);
    // Combo entry 1 is template 2, because the combo skips the working template at index 0.
    // Template 2 is "second", with [z], [m] and Append 4 | 8.
    EXPECT_EQ(dialog->GetLoadedTemplate(), 2);
    EXPECT_EQ(Combo("ID_ERGEBNIS")->GetValue(), "[z]");
    EXPECT_EQ(Combo("ID_ERGEBNIS1")->GetValue(), "[m]");
    EXPECT_TRUE(Checked("ID_SW25"));
    EXPECT_TRUE(Checked("ID_COMMENT"));
    EXPECT_TRUE(dialog->FindButton("ID_DELTEMPLATE")->IsEnabled());

    // Deleting template 2 leaves indices 0 and 1. The combo then holds only "first", and the
    // dialog returns to the working template 0 with Delete off again.
    PressButton(dialog, wxXmlResource::GetXRCID("ID_DELTEMPLATE"));
    EXPECT_EQ(templates.GetLastIndex(), 1);
    templates.SetCurrent(1);
    EXPECT_EQ(std::wstring(templates.GetCurrent()->Name.GetData()), L"first");
    EXPECT_EQ(Combo("ID_TEMPLATE")->GetCount(), 1u);
    EXPECT_EQ(dialog->GetLoadedTemplate(), 0);
    EXPECT_EQ(Combo("ID_ERGEBNIS")->GetValue(), "[x]");
    EXPECT_FALSE(dialog->FindButton("ID_DELTEMPLATE")->IsEnabled());
}

TEST_F(SolveOptionsTest, OkStoresTheControlsAndDropsEmptyDefinitionLines)
{
    Open();
    Combo("ID_ERGEBNIS")->SetValue("[r]");
    Combo("ID_PARAMETER")->SetValue("[s]");
    Combo("ID_TEMPLATE")->SetValue("mine");
    // The blank lines between and after the definitions are dropped, so only two ParamList entries
    // remain.
    dialog->FindTextCtrl("ID_DEFINITIONS")->SetValue("[u] = 1\n\n\n[v] = 2\n\n");
    dialog->FindRadioButton("ID_SW21")->SetValue(true);
    dialog->FindCheckBox("ID_SW10")->SetValue(false);
    dialog->FindCheckBox("ID_GLANH")->SetValue(true);
    dialog->FindCheckBox("ID_GLDEBUG")->SetValue(false);
    // The working template's Append starts at 2 | 16, and the three boxes changed above leave it
    // at 1 | 16. The text typed into the template combo becomes the template's Name.
    EXPECT_EQ(Run(wxID_OK), wxID_OK);
    const AuflVorlageStruct& t = data.templ;
    EXPECT_EQ(std::wstring(t.ErgStr.GetData()), L"[r]");
    EXPECT_EQ(std::wstring(t.KeepStr.GetData()), L"[s]");
    EXPECT_EQ(std::wstring(t.Name.GetData()), L"mine");
    EXPECT_EQ(data.functionSelection, 1);
    EXPECT_EQ(t.Mode, 0);
    EXPECT_EQ(t.Append, 1 | 16);
    // Walks a copy of the stored list with MoveFirst and MoveNext to collect each line.
    KLStrListObj params = t.ParamList;
    std::vector<std::wstring> lines;
    for (bool more = params.MoveFirst(); more; more = params.MoveNext())
        lines.emplace_back(params.GetCurrent()->GetData());
    EXPECT_EQ(lines, (std::vector<std::wstring> { L"[u] = 1", L"[v] = 2" }));
    // The result text is added to the history after the fixture's "[q]".
    EXPECT_EQ(std::wstring(results.GetItem(1)), L"[r]");
}

TEST_F(SolveOptionsTest, CancelKeepsTheTypedTextInTheHistoryAndTheLoadedTemplate)
{
    Open();
    Combo("ID_ERGEBNIS")->SetValue("[w]");
    // Cancel still records "[w]" in the result history, but data.templ keeps the working
    // template's "[x]".
    EXPECT_EQ(Run(wxID_CANCEL), wxID_CANCEL);
    ASSERT_EQ(results.GetCount(), 2);
    EXPECT_EQ(std::wstring(results.GetItem(1)), L"[w]");
    EXPECT_EQ(std::wstring(data.templ.ErgStr.GetData()), L"[x]");
    // Reopening on the same data shows the kept history entry in the result combo's list.
    dialog->Destroy();
    Open();
    EXPECT_NE(Combo("ID_ERGEBNIS")->FindString("[w]"), wxNOT_FOUND);
}

// --- Solve dialog ---

// Runs the solve dialog on the equations as a user would: OK whenever it is enabled, Cancel
// when the dialog stays not ready with no step running (an error). Returns the modal result.
struct SolveRun {
    int result = 0;
    // Editor text read on the last tick that found no step running.
    std::wstring protocol;
    // Counts OK presses. The driver stops at 50, so a dialog that keeps OK enabled cannot loop for
    // ever.
    int okPresses = 0;
};

SolveRun RunSolver(
    std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> items, const wchar_t* solveFor, int flags)
{
    FunctionArrObj equations;
    test::FillEquations(equations, items);
    ParserObj parser;
    // The two empty strings are the other text arguments. The flags choose automatic or
    // single-step solving.
    auto* dialog = new TRVSolverDlg(&equations, solveFor, L"", L"", flags, &parser);
    SolveRun run;
    EXPECT_TRUE(dialog->Init(Top(), TRVSolverDlg::kHelpId, "Solve functions"));
    // Counts ticks spent not ready with no step running. It is never reset after an OK press, so
    // the 20 ticks are shared over the whole run.
    int idleTicks = 0;
    run.result = RunModalDriven(dialog, [&] {
        // While a step runs, the driver reads nothing and waits for the next tick.
        if (dialog->IsStepRunning())
            return true;
        // Read before any press, so the protocol returned is the one the dialog showed when it
        // stopped.
        run.protocol = Protocol(*dialog);
        if (dialog->FindButton("wxID_OK")->IsEnabled()) {
            ++run.okPresses;
            PressButton(dialog, wxID_OK);
            return run.okPresses < 50;
        }
        // Not ready and no step: an error, which only Cancel ends. Give the idle handler a few
        // rounds to take a step that has just ended.
        if (++idleTicks < 20)
            return true;
        // At 5 ms a tick, about 100 ms of idle rounds pass before Cancel ends an error run.
        PressButton(dialog, wxID_CANCEL);
        return false;
    });
    // Destroyed and settled before equations and parser go out of scope.
    dialog->Destroy();
    Settle();
    return run;
}

// Substring test used to check the protocol's expected and forbidden parts.
bool Has(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

TEST(SolveDialog, WritesTheProtocolAndEndsSolvedOnlyWhenSolved)
{
    // The flag for the single-step cases; a flags value of 0 solves automatically.
    const int single = SolverObj::kFlagSingleStep;
    // Beyond the formula reader's 1E+299, yet a constant the solver reads in its digits.
    const std::wstring beyondReader = L"1" + std::wstring(399, L'3');
    // Automatic cases must not show the single-step headings. A single-step run also writes each
    // step. An equation already isolated for the searched label, as with [x] = 2*[y], has nothing
    // to eliminate.
    const struct Case {
        const char* name;
        std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> equations;
        const wchar_t* solveFor;
        int flags;
        int result;
        std::vector<std::wstring> parts;
        std::vector<std::wstring> absent;
    } cases[] = {
        { "automatic, one equation", { { L"[y]", L"2*[x]+1" } }, L"x", 0, TRVSolverDlg::kSolved,
            { L"-> [x] :", L"[x]=" }, { L"Equations to solve:", L"Elimination in progress..." } },
        { "automatic, two equations", { { L"[y]", L"2*[z]" }, { L"[z]", L"[x]+1" } }, L"x", 0, TRVSolverDlg::kSolved,
            { L"-> [x] :" }, {} },
        { "single step", { { L"[y]", L"2*[x]+1" } }, L"x", single, TRVSolverDlg::kSolved,
            { L"Equations to solve:\r\n[y]=2*[x]+1", L"Elimination in progress...", L"Solved for -> [x] :" }, {} },
        { "single step, nothing to eliminate", { { L"[x]", L"2*[y]" } }, L"x", single, TRVSolverDlg::kSolved,
            { L"No label to eliminate in this equation !" }, {} },
        { "not solvable, automatic", { { L"[y]", L"2*[x]" } }, L"z", 0, TRVSolverDlg::kNotSolved,
            { L"Couldn't solve for searched label !", L"Error during isolation of -> [z] !" }, {} },
        { "not solvable, single step", { { L"[y]", L"2*[x]" } }, L"z", single, TRVSolverDlg::kNotSolved,
            { L"Couldn't solve for searched label !", L"Error during isolation of " }, {} },
        { "unbalanced brackets", { { L"[y]", L"2*([x]+1" } }, L"x", 0, TRVSolverDlg::kNotSolved,
            { L"Parenthesis error !" }, { L"too large" } },
        // 25 factors of 10^200 (each about 2^664): past the solver's bound on a constant's size.
        { "constants beyond the numbers",
            { { L"[y]",
                L"1E200*1E200*1E200*1E200*1E200*1E200*1E200*1E200*1E200*1E200*1E200*1E200*1E200*1E200*1E200*"
                L"1E200*1E200*1E200*1E200*1E200*1E200*1E200*1E200*1E200*1E200*[x]" } },
            L"x", 0, TRVSolverDlg::kNotSolved,
            { L"Overflow during elimination of constants !",
                L"A constant of the equation outgrows the solver's numbers." },
            { L"The system of equations" } },
        { "constants of a system beyond the numbers",
            { { L"[y]",
                  L"1E200*1E200*1E200*1E200*1E200*1E200*1E200*1E200*1E200*1E200*1E200*1E200*1E200*1E200*1E200*"
                  L"1E200*1E200*1E200*1E200*1E200*1E200*1E200*1E200*1E200*1E200*[x]" },
                { L"[z]", L"[y]+1" } },
            L"x", 0, TRVSolverDlg::kNotSolved,
            { L"Overflow during elimination of constants !",
                L"The system of equations is too large: its constants outgrow the solver's numbers." },
            {} },
        // A typed constant the formula reader refuses is named, never shown in the protocol.
        { "a typed constant beyond the reader", { { L"[x]", beyondReader.c_str() } }, L"x", single,
            TRVSolverDlg::kNotSolved,
            { L"Overflow during elimination of constants !",
                L"A constant of the equation outgrows the solver's numbers." },
            { L"3333333333" } },
    };
    // Each case runs on fresh equations and a fresh parser through RunSolver, and SCOPED_TRACE
    // names the failing case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SolveRun run = RunSolver(c.equations, c.solveFor, c.flags);
        EXPECT_EQ(run.result, c.result);
        // A missing part prints the whole protocol, so the run's actual text is at hand.
        for (const std::wstring& part : c.parts)
            EXPECT_TRUE(Has(run.protocol, part)) << "missing \"" << wxString(part) << "\" in\n"
                                                 << wxString(run.protocol);
        for (const std::wstring& part : c.absent)
            EXPECT_FALSE(Has(run.protocol, part)) << wxString(part);
    }
}

TEST(SolveDialog, ErrorTextsComeFromTheSolversTable)
{
    // Code 0 gives an empty text. Codes 208 and 999 both give the unknown-error text with the code
    // appended.
    EXPECT_EQ(TRVSolverDlg::ErrorText(0), "");
    EXPECT_EQ(TRVSolverDlg::ErrorText(206), "Couldn't solve for searched label !");
    EXPECT_EQ(TRVSolverDlg::ErrorText(208), "Unknown error ! Index:208");
    EXPECT_EQ(TRVSolverDlg::ErrorText(204),
        "Overflow during elimination of constants !\n"
        "The system of equations is too large: its constants outgrow the solver's numbers.");
    // A second argument of 1 picks the single-equation wording of 204, and without it the system
    // wording is used. These match the two overflow cases of the protocol test.
    EXPECT_EQ(TRVSolverDlg::ErrorText(204, 1),
        "Overflow during elimination of constants !\n"
        "A constant of the equation outgrows the solver's numbers.");
    EXPECT_EQ(TRVSolverDlg::ErrorText(999), "Unknown error ! Index:999");
}

TEST(SolveDialog, HeadingsAreBoldTextLines)
{
    FunctionArrObj equations;
    test::FillEquations(equations, { { L"[y]", L"2*[x]+1" } });
    ParserObj parser;
    auto* dialog = new TRVSolverDlg(&equations, L"x", L"", L"", SolverObj::kFlagSingleStep, &parser);
    ASSERT_TRUE(dialog->Init(Top(), TRVSolverDlg::kHelpId, "Solve functions"));
    // Checked right after Init, without a modal run: the single-step protocol already holds its
    // first heading.
    TRVEdit& editor = *dialog->GetEditor();
    // " Equations to solve:" and the listing: text lines, since they start with a blank.
    const FormatStrObj& first = editor.GetLineText(0);
    // GetPlainText strips the format codes, so comparing it with the raw data shows that the line
    // is formatted.
    KLPStr plain;
    first.GetPlainText(plain);
    EXPECT_EQ(std::wstring(plain.GetData()), L" Equations to solve:");
    EXPECT_NE(std::wstring(first.GetData()), std::wstring(plain.GetData())); // it carries format codes
    // In single-step mode, OK is enabled before any step has run.
    EXPECT_EQ(dialog->FindButton("wxID_OK")->IsEnabled(), true);
    dialog->Destroy();
    Settle();
}

TEST(SolveDialog, OkDuringAStepOnlyBeepsAndCancelEndsTheStep)
{
    // A sum of many products makes a step long enough to press buttons during it.
    wxString term = wxT("([a]+[b])");
    // ([a]+[b]) times 11 factors ([ci]+[di]) expands to 2 × 2^11 = 4096 products, enough to keep a
    // step running across timer ticks.
    for (int i = 0; i < 11; ++i)
        term += wxString::Format(wxT("*([c%d]+[d%d])"), i, i);
    FunctionArrObj equations;
    test::FillEquations(equations, { { L"[y]", term.wc_str() } });
    ParserObj parser;
    auto* dialog = new TRVSolverDlg(&equations, L"a", L"", L"", 0, &parser);
    ASSERT_TRUE(dialog->Init(Top(), TRVSolverDlg::kHelpId, "Solve functions"));
    bool sawRunning = false;
    // On the first tick, if a step runs, OK is pressed and must leave it running. Cancel is
    // pressed in any case, then the driver ends.
    const int result = RunModalDriven(dialog, [&] {
        sawRunning = dialog->IsStepRunning();
        if (sawRunning)
            PressButton(dialog, wxID_OK); // beeps, nothing else
        // This always holds when no step was seen; otherwise the step must still be running after
        // OK.
        EXPECT_TRUE(dialog->IsStepRunning() || !sawRunning);
        PressButton(dialog, wxID_CANCEL); // returns when the step has ended
        return false;
    });
    // Cancel ends the modal loop with kNotSolved.
    EXPECT_EQ(result, TRVSolverDlg::kNotSolved);
    EXPECT_FALSE(dialog->IsStepRunning());
    EXPECT_TRUE(sawRunning) << "the step ended before the test could cancel it";
    // The step met the cancel request on its way and put back what it had changed, rather than
    // running to its end, which leaves a step to continue with (however long a loaded machine
    // takes for either).
    const SolverObj& solver = *dialog->GetSolver();
    EXPECT_FALSE(solver.CanContinue());
    EXPECT_FALSE(solver.IsSolved());
    EXPECT_EQ(solver.GetErrorCode(), 0);
    EXPECT_EQ(std::wstring(solver.GetResultText()), L"");
    dialog->Destroy();
    Settle();
}

// --- Approximation dialog ---

class ApproximationDialogTest : public testing::Test {
protected:
    // Destroys the last dialog Open created. Tests that open several dialogs destroy the earlier
    // ones themselves.
    void TearDown() override
    {
        if (dialog != nullptr)
            dialog->Destroy();
        Settle();
    }
    TRVNaeherungDlg* Open()
    {
        // Each call makes a new dialog on the same data, so what one dialog stored is what the
        // next one opens with.
        dialog = new TRVNaeherungDlg(&data);
        EXPECT_TRUE(dialog->Init(Top(), TRVNaeherungDlg::kHelpId, "Approximation function"));
        return dialog;
    }
    wxTextCtrl* Text(const char* name) { return dialog->FindTextCtrl(name); }
    wxSpinCtrl* Count() { return dialog->FindSpinCtrl("ID_NUMPTS"); }
    // Sets the radio and then sends the radio event by hand, since SetValue alone sends none, so
    // the dialog's handler runs as after a click.
    void Choose(const char* radio)
    {
        wxRadioButton* button = dialog->FindRadioButton(radio);
        button->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, button->GetId());
        event.SetEventObject(button);
        event.SetInt(1);
        button->GetEventHandler()->ProcessEvent(event);
    }
    // The same one-press driver as in the options fixture.
    int Run(int button)
    {
        bool pressed = false;
        return RunModalDriven(dialog, [&] {
            if (!pressed)
                PressButton(dialog, button);
            pressed = true;
            return false;
        });
    }

    ApproximationData data;
    TRVNaeherungDlg* dialog = nullptr;
};

TEST_F(ApproximationDialogTest, TheThirdXFollowsTheFirstTwoAndCannotBeEdited)
{
    Open();
    // Numbers are read with the program's active format, so the check matches what the dialog
    // writes, whatever that format is.
    const ZahlFormatObj format = ActiveFormat();
    const auto x3 = [&] { return format.ToDouble(Text("ID_X3")->GetValue().wc_str()); };
    Text("ID_X1")->SetValue("1");
    Text("ID_X2")->SetValue("3");
    // An X1 of 1 and an X2 of 3 give an X3 of 5, the step of 2 taken once more. X3 is only
    // computed, never typed.
    EXPECT_EQ(x3(), 5.0) << Text("ID_X3")->GetValue();
    EXPECT_FALSE(Text("ID_X3")->IsEnabled());
    // A first X that is no number gives no third one (it was taken as 0).
    Text("ID_X1")->SetValue("abc");
    EXPECT_EQ(Text("ID_X3")->GetValue(), "");
    // "2x" starts with a number yet still gives no X3, so the whole text must read as a number.
    Text("ID_X1")->SetValue("2x");
    EXPECT_EQ(Text("ID_X3")->GetValue(), "");
}

TEST_F(ApproximationDialogTest, ThePointCountRangeFollowsTheType)
{
    // A NumPts of 500 with CurGraph lies within the 1000 maximum of the type the dialog opens
    // with.
    data.NumPts = 500;
    data.CurGraph = true;
    Open();
    EXPECT_EQ(Count()->GetMax(), 1000);
    EXPECT_EQ(Count()->GetValue(), 500);
    // ID_SW12's maximum of 20 pulls the value of 500 down to 20. ID_SW10 restores the maximum of
    // 1000 but not the value, so 700 is set by hand.
    Choose("ID_SW12");
    EXPECT_EQ(Count()->GetMax(), 20);
    EXPECT_EQ(Count()->GetValue(), 20);
    Choose("ID_SW10");
    EXPECT_EQ(Count()->GetMax(), 1000);
    Count()->SetValue(700);
    EXPECT_EQ(Run(wxID_OK), wxID_OK);
    EXPECT_EQ(data.NumPts, 700);
    // ID_SW10 is stored as kPolynomial.
    EXPECT_EQ(data.Mode, ApproximationData::kPolynomial);
}

TEST_F(ApproximationDialogTest, ThePointListTakesEachEntryOnceWhateverItsCase)
{
    // The leading blank and the double blank give no empty entries, only two points.
    data.ParamStr = L" 1,2  3,4";
    Open();
    wxListBox* list = dialog->FindListBox("ID_PARAMETER");
    ASSERT_EQ(list->GetCount(), 2u);
    EXPECT_EQ(list->GetString(0), "1,2");
    EXPECT_EQ(list->GetString(1), "3,4");
    Text("ID_NEWLINE")->SetValue("5e1,6");
    // wxID_YES adds the field's text to the list and empties the field.
    PressButton(dialog, wxID_YES);
    EXPECT_EQ(list->GetCount(), 3u);
    EXPECT_EQ(Text("ID_NEWLINE")->GetValue(), "");
    Text("ID_NEWLINE")->SetValue("5E1,6");
    PressButton(dialog, wxID_YES); // listed in another case: a beep
    PressButton(dialog, wxID_YES); // empty: a beep
    EXPECT_EQ(list->GetCount(), 3u);
    // wxID_NO deletes the selected entry.
    list->SetSelection(0);
    PressButton(dialog, wxID_NO);
    EXPECT_EQ(list->GetCount(), 2u);
    Text("ID_NEWLINE")->SetValue("7,8");
    // OK also takes the "7,8" still in the field and appends it after the remaining entries.
    EXPECT_EQ(Run(wxID_OK), wxID_OK);
    EXPECT_EQ(std::wstring(data.ParamStr.GetData()), L"3,4 5e1,6 7,8");
}

// The message box of a refused entry, which must name the entry as typed.
class NamesTheEntry : public wxExpectModalBase<wxMessageDialog, NamesTheEntry> {
public:
    // Keeps the entry as typed, for the message check.
    explicit NamesTheEntry(wxString entry) : entry_(std::move(entry)) { }

protected:
    // Checks the box's heading and that it quotes the refused entry, then closes it with OK as the
    // user would.
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_TRUE(dialog->GetMessage().StartsWith("Couldn't read points !")) << dialog->GetMessage();
        EXPECT_TRUE(dialog->GetMessage().Contains("The entry \"" + entry_ + "\" is no point")) << dialog->GetMessage();
        return wxID_OK;
    }

private:
    wxString entry_;
};

// Add takes an entry that reads as one point; any other is refused by name and stays in the field
// to be mended (every non-empty entry was taken without a word).
TEST_F(ApproximationDialogTest, AddTakesOnlyAnEntryThatReadsAsOnePoint)
{
    Open();
    wxListBox* list = dialog->FindListBox("ID_PARAMETER");
    const struct {
        const char* entry;
        bool taken;
    } cases[] = {
        { "1,2", true },
        { "-1.5e3,2k", true },
        { "3 4", true },
        { "1;2", false },
        { "abc", false },
        { "30k,88,6", false },
        { "5", false },
        { "5,", false },
        { "6,7 8,9", false },
    };
    // A taken entry grows the list by one and clears the field. A refused entry brings up the
    // message box, which wxTEST_DIALOG answers, and stays in the field unchanged.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        const unsigned before = list->GetCount();
        Text("ID_NEWLINE")->SetValue(c.entry);
        if (c.taken) {
            PressButton(dialog, wxID_YES);
            EXPECT_EQ(list->GetCount(), before + 1);
            EXPECT_EQ(Text("ID_NEWLINE")->GetValue(), "");
        } else {
            // wxTEST_DIALOG fails the test if the expected message box does not appear while the
            // press runs.
            wxTEST_DIALOG(PressButton(dialog, wxID_YES), NamesTheEntry(c.entry));
            EXPECT_EQ(list->GetCount(), before);
            EXPECT_EQ(Text("ID_NEWLINE")->GetValue(), c.entry);
        }
    }
}

// Insert with a list that does not read names its first entry at fault, selects it and stays
// open; the record keeps what it held. A refused text left in the field is named there. A list
// from the current graph or the three points of the second page are not read here.
TEST_F(ApproximationDialogTest, InsertKeepsAListThatDoesNotReadWithTheFirstEntryAtFaultSelected)
{
    // The stored entries are "0,1", "1 3", "abc", "2,5" and "30k,88,6". The result text is changed
    // from "old" to show whether OK stored anything.
    data.ParamStr = L"0,1 1 3 abc 2,5 30k,88,6";
    data.ErgStr = L"old";
    Open();
    wxListBox* list = dialog->FindListBox("ID_PARAMETER");
    Text("ID_ERGEBNIS")->SetValue("new");
    // A point of an older record written as two entries ("1" "3") opens as the one entry it is.
    ASSERT_EQ(list->GetString(1), "1 3");
    wxTEST_DIALOG(PressButton(dialog, wxID_OK), NamesTheEntry("abc"));
    // "abc" is entry 2. After wxID_NO deletes it, the list is "0,1", "1 3", "2,5", "30k,88,6", so
    // the next refused entry is at 3.
    EXPECT_EQ(list->GetSelection(), 2);
    EXPECT_STREQ(data.ErgStr.GetData(), L"old") << "nothing was stored";
    PressButton(dialog, wxID_NO);
    wxTEST_DIALOG(PressButton(dialog, wxID_OK), NamesTheEntry("30k,88,6"));
    EXPECT_EQ(list->GetSelection(), 3);
    PressButton(dialog, wxID_NO);
    // With the list mended, OK reads the field's own text too and refuses it as well.
    Text("ID_NEWLINE")->SetValue("7;8");
    wxTEST_DIALOG(PressButton(dialog, wxID_OK), NamesTheEntry("7;8"));
    long from = 0;
    long to = 0;
    Text("ID_NEWLINE")->GetSelection(&from, &to);
    // "7;8" is three characters long, so the whole refused text is selected.
    EXPECT_EQ(to - from, 3) << "the refused text selected, to be typed over";
    Text("ID_NEWLINE")->SetValue("7,8");
    EXPECT_EQ(Run(wxID_OK), wxID_OK);
    // The mended list plus the field's "7,8"; the result text is stored now as well.
    EXPECT_EQ(std::wstring(data.ParamStr.GetData()), L"0,1 1 3 2,5 7,8");
    EXPECT_STREQ(data.ErgStr.GetData(), L"new");

    // Not read when the points come from elsewhere.
    for (const bool fromGraph : { true, false }) {
        SCOPED_TRACE(fromGraph ? "current graph" : "three points");
        dialog->Destroy();
        data.ParamStr = L"abc";
        data.CurGraph = fromGraph;
        data.Mode = fromGraph ? ApproximationData::kLinear : ApproximationData::kThreePointExponential;
        // The three points are read instead, and must be numbers.
        for (int i = 0; i < 3; ++i) {
            data.XStr[i].Assign(std::to_wstring(i + 1).c_str());
            // X is 1, 2, 3 and Y is 2 << i, that is 2, 4, 8.
            data.YStr[i].Assign(std::to_wstring(2 << i).c_str());
        }
        Open();
        EXPECT_EQ(Run(wxID_OK), wxID_OK);
    }
}

// The record keeps its entries apart by blanks, and a point may hold a blank ("3 4"): opened
// again, the list showed such a point as two entries, neither of them a point. Each point comes
// back whole; what is no point stays an entry of its own.
TEST_F(ApproximationDialogTest, TheListOpensWithEachPointWhole)
{
    // Each stored string with the list entries it must open as.
    const struct {
        const wchar_t* stored;
        std::vector<wxString> entries;
    } cases[] = {
        { L"3 4 5,6", { "3 4", "5,6" } },
        { L"3 4  5 6", { "3 4", "5 6" } },
        { L"1 ,2 7,8", { "1 ,2", "7,8" } },
        { L"abc 1,2", { "abc", "1,2" } },
        { L"1 abc 2", { "1", "abc", "2" } },
        { L"1 3,4", { "1", "3,4" } },
        { L" 1,2  3,4 ", { "1,2", "3,4" } },
        { L"", {} },
    };
    // Each case opens a fresh dialog and sets the pointer to null after destroying it, so TearDown
    // does not destroy it again.
    for (const auto& c : cases) {
        SCOPED_TRACE(wxString(c.stored));
        data.ParamStr = c.stored;
        Open();
        wxListBox* list = dialog->FindListBox("ID_PARAMETER");
        std::vector<wxString> entries;
        for (unsigned i = 0; i < list->GetCount(); ++i)
            entries.push_back(list->GetString(i));
        EXPECT_EQ(entries, c.entries);
        dialog->Destroy();
        dialog = nullptr;
    }
}

// Choosing an entry puts it in the field; deleting it left it there, and Insert took it again.
// Delete and Delete all empty the field of what they deleted, and leave a text typed there. A
// lone number ahead of a good entry is the entry Insert names (it named the good one, whose X the
// number had taken as its Y).
TEST_F(ApproximationDialogTest, DeleteLeavesNothingForInsertAndInsertNamesTheEntryAtFault)
{
    data.ParamStr = L"1,2 3,4 5,6";
    Open();
    // Selects an entry and sends the list-box event by hand, as a click would, so the dialog's
    // handler copies the entry into the field.
    const auto choose = [&](int entry) {
        wxListBox* list = dialog->FindListBox("ID_PARAMETER");
        list->SetSelection(entry);
        wxCommandEvent chosen(wxEVT_LISTBOX, list->GetId());
        chosen.SetEventObject(list);
        chosen.SetInt(entry);
        list->GetEventHandler()->ProcessEvent(chosen);
    };
    // Entry 1 is "3,4".
    choose(1);
    EXPECT_EQ(Text("ID_NEWLINE")->GetValue(), "3,4");
    PressButton(dialog, wxID_NO);
    EXPECT_EQ(Text("ID_NEWLINE")->GetValue(), "");
    choose(0);
    Text("ID_NEWLINE")->SetValue("7,8"); // typed over: the user's own entry
    // Deleting entry 0, "1,2", leaves the typed "7,8" in the field.
    PressButton(dialog, wxID_NO);
    EXPECT_EQ(Text("ID_NEWLINE")->GetValue(), "7,8");
    // "1,2" and "3,4" are gone, and OK adds the field's "7,8".
    EXPECT_EQ(Run(wxID_OK), wxID_OK);
    EXPECT_EQ(std::wstring(data.ParamStr.GetData()), L"5,6 7,8");

    dialog->Destroy();
    Open();
    choose(1);
    // IDIGNORE empties the list of "5,6" and "7,8" and clears the field, which held the chosen
    // "7,8".
    PressButton(dialog, "IDIGNORE");
    EXPECT_EQ(Text("ID_NEWLINE")->GetValue(), "");
    EXPECT_EQ(dialog->FindListBox("ID_PARAMETER")->GetCount(), 0u);

    dialog->Destroy();
    // "1 3,4" opens as the entries "1" and "3,4", so OK names the lone "1" at entry 0.
    data.ParamStr = L"1 3,4 5,6";
    Open();
    wxTEST_DIALOG(PressButton(dialog, wxID_OK), NamesTheEntry("1"));
    EXPECT_EQ(dialog->FindListBox("ID_PARAMETER")->GetSelection(), 0);
}

TEST_F(ApproximationDialogTest, PageTwoStoresTheThreePointFitWhateverTheRadio)
{
    // kPower opens with ID_SW14 on. The fit stored is decided by the page shown, not by the radio.
    data.Mode = ApproximationData::kPower;
    Open();
    EXPECT_TRUE(dialog->FindRadioButton("ID_SW14")->GetValue());
    auto* book = dynamic_cast<wxNotebook*>(dialog->FindWindow(wxXmlResource::GetXRCID("ID_PARAMBK")));
    book->SetSelection(1);
    // Every X and Y that counts is a number.
    Text("ID_X1")->SetValue("1");
    Text("ID_X2")->SetValue("2");
    Text("ID_Y2")->SetValue("4");
    Text("ID_Y3")->SetValue("8");
    // X3 follows from X1 and X2. ID_Y1 gets 100 nines, and the stored Y holds 80 characters.
    Text("ID_Y1")->SetValue(wxString('9', 100));
    EXPECT_EQ(Run(wxID_OK), wxID_OK);
    EXPECT_EQ(data.Mode, ApproximationData::kThreePointExponential);
    EXPECT_EQ(data.YStr[0].GetLength(), 80u);

    // Opened again, the dialog shows the second page.
    dialog->Destroy();
    Open();
    book = dynamic_cast<wxNotebook*>(dialog->FindWindow(wxXmlResource::GetXRCID("ID_PARAMBK")));
    EXPECT_EQ(book->GetSelection(), 1);
}

TEST_F(ApproximationDialogTest, TheCurrentGraphBoxIsStoredAtOnceEvenAfterCancel)
{
    // With the box off, the point list is enabled and the count is not.
    Open();
    EXPECT_TRUE(dialog->FindListBox("ID_PARAMETER")->IsEnabled());
    EXPECT_FALSE(Count()->IsEnabled());
    wxCheckBox* box = dialog->FindCheckBox("ID_CURGRAPH");
    box->SetValue(true);
    // The checkbox event is sent by hand, so the dialog's handler switches the controls as after a
    // click.
    wxCommandEvent ticked(wxEVT_CHECKBOX, box->GetId());
    ticked.SetEventObject(box);
    ticked.SetInt(1);
    box->GetEventHandler()->ProcessEvent(ticked);
    EXPECT_FALSE(dialog->FindListBox("ID_PARAMETER")->IsEnabled());
    EXPECT_TRUE(Count()->IsEnabled());
    // Cancel does not undo the box: CurGraph was written when the box changed.
    EXPECT_EQ(Run(wxID_CANCEL), wxID_CANCEL);
    EXPECT_TRUE(data.CurGraph);
}

} // namespace
} // namespace rv
