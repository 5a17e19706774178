// Solving and fitting as a user does it, in the program's first worksheet: the command chosen
// through the menu bar, enabled as the menu shows it, its dialogs answered by a hook that sets
// their controls and presses their buttons inside their real modal loops.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/docview.h>
#include <wx/listbox.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/weakref.h>
#include <wx/xrc/xmlres.h>

#include "app/myapp.h"
#include "apptest.h"
#include "diagram/graphcontrol.h"
#include "dialogs/naeherungdlg.h"
#include "dialogs/solverdlg.h"
#include "dialogs/umformendlg.h"
#include "editor/edit.h"
#include "editor/equationsctrl.h"
#include "solvedriver.h"
#include "support/buttons.h"
#include "support/dialogguard.h"
#include "support/evaltest.h"
#include "support/userway.h"
#include "view/trvview.h"
#include "worksheettest.h"

namespace rv::test {
namespace {

using DialogDriver = SolveDialogDriver;

// The options refusing their entry with a box whose text holds `about`: the box answered, then,
// once it is gone, what the "Solve for" field has selected read and the options cancelled. Any
// other box is the reminder to save, answered No.
class OptionsRefusal {
public:
    explicit OptionsRefusal(const char* about) : about_(about) { }

    std::function<int(const wxString&)> Answer()
    {
        return [this](const wxString& message) {
            TRVUmformenDlg* dialog = options;
            if (dialog == nullptr || !message.Contains(about_))
                return static_cast<int>(wxID_NO);
            refused = true;
            dialog->CallAfter([this, dialog] {
                wxComboBox* field = dialog->FindComboBox("ID_ERGEBNIS");
                long from = 0;
                long to = 0;
                field->GetSelection(&from, &to);
                selected = field->GetValue().Mid(from, to - from);
                PressButton(dialog, wxID_CANCEL);
            });
            return static_cast<int>(wxID_OK);
        };
    }
    bool Closed() const { return refused && options == nullptr; }

    wxWeakRef<TRVUmformenDlg> options;
    bool refused = false;
    wxString selected;

private:
    const char* about_;
};

class SolveUserTest : public testing::Test {
protected:
    void SetUp() override
    {
        view = ActiveWorksheet();
        ASSERT_NE(view, nullptr);
        editor = view->GetEditor();
        frame = user::MenuFrame();
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override
    {
        if (view != nullptr)
            view->GetDocument()->Modify(false);
    }

    void SetText(const wchar_t* text)
    {
        editor->SetSelectionOffsets(0, editor->GetTextLength(), false);
        editor->InsertText(text, false, false, false);
        Settle();
    }
    std::vector<std::wstring> Lines()
    {
        std::vector<std::wstring> out;
        const std::wstring all = editor->GetPlainText();
        std::size_t from = 0;
        for (std::size_t at; (at = all.find(L"\r\n", from)) != std::wstring::npos; from = at + 2)
            out.push_back(all.substr(from, at - from));
        out.push_back(all.substr(from));
        return out;
    }

    TRVView* view = nullptr;
    TRVEdit* editor = nullptr;
    wxFrame* frame = nullptr;
};

void SetOptions(TRVUmformenDlg& d, const char* solveFor, const char* name, bool append, bool comment)
{
    d.FindComboBox("ID_ERGEBNIS")->SetValue(solveFor);
    d.FindComboBox("ID_TEMPLATE")->SetValue(name);
    d.FindCheckBox("ID_GLANH")->SetValue(append);
    d.FindCheckBox("ID_GLDEBUG")->SetValue(false);
    d.FindCheckBox("ID_COMMENT")->SetValue(comment);
    d.FindCheckBox("ID_RULES")->SetValue(false);
    d.FindTextCtrl("ID_DEFINITIONS")->SetValue("[c] = 1");
}

TEST_F(SolveUserTest, SolvingTheSelectionReplacesItByTheResultsUnderACommentAndKeepsTheTemplate)
{
    SetText(L"[y] = 2*[x]+[c]\r\n[z] = 3\r\n");
    view->GetDocument()->Modify(true);
    editor->SetSelectionOffsets(0, 3, false);
    ASSERT_TRUE(user::FocusForKeys(editor));
    EXPECT_TRUE(user::IsEnabledInMenu(frame, wxXmlResource::GetXRCID("ICM_SOLVER")));

    DialogDriver driver;
    driver.options = [](TRVUmformenDlg& d) { SetOptions(d, "x", "mine", false, true); };
    EXPECT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("ICM_SOLVER")));
    ASSERT_TRUE(WaitFor("the solver's result", [&] { return driver.solverResult != 0; }));
    Settle();

    ASSERT_EQ(driver.boxes.size(), 1u); // the reminder to save, answered No
    EXPECT_EQ(driver.solverResult, TRVSolverDlg::kSolved);
    const std::vector<std::wstring> lines = Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], L" mine ([c] = 1)");
    EXPECT_TRUE(
        std::any_of(lines.begin() + 1, lines.end(), [](const std::wstring& l) { return l.rfind(L"[x] = ", 0) == 0; }));
    EXPECT_NE(std::find(lines.begin(), lines.end(), L"[z] = 3"), lines.end());
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                  [](const std::wstring& l) {
                      return l.find(L"[y]") != std::wstring::npos && l.find(L"2*") != std::wstring::npos;
                  }),
        0);

    // The template under its name; the working template keeps the settings without a name.
    TRVDocument& doc = *view->GetRVDocument();
    bool stored = false;
    for (int i = 1; i <= doc.SolveTemplates.GetLastIndex(); ++i) {
        doc.SolveTemplates.SetCurrent(i);
        stored = stored || doc.SolveTemplates.GetCurrent()->Name == L"mine";
    }
    EXPECT_TRUE(stored);
    doc.SolveTemplates.SetCurrent(0);
    EXPECT_EQ(doc.SolveTemplates.GetCurrent()->Name.GetLength(), 0u);
    EXPECT_EQ(std::wstring(doc.SolveTemplates.GetCurrent()->ErgStr.GetData()), L"x");
}

TEST_F(SolveUserTest, AppendedResultsFollowTheText)
{
    SetText(L"[y] = 2*[x]+[c]\r\n[z] = 3");
    editor->SetSelectionOffsets(0, 0, false);
    ASSERT_TRUE(user::FocusForKeys(editor));

    DialogDriver driver;
    driver.options = [](TRVUmformenDlg& d) { SetOptions(d, "x", "", true, false); };
    EXPECT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("ICM_SOLVER")));
    ASSERT_TRUE(WaitFor("the solver's result", [&] { return driver.solverResult != 0; }));
    Settle();

    EXPECT_EQ(driver.solverResult, TRVSolverDlg::kSolved);
    const std::vector<std::wstring> lines = Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], L"[y] = 2*[x]+[c]");
    EXPECT_EQ(lines[1], L"[z] = 3");
    EXPECT_EQ(lines[2].rfind(L"[x] = ", 0), 0u) << wxString(lines[2]);
}

// A chain of 20 linear equations (x + v2 + ... + v20 = 210, x - v2 = 1, v2 - v3 = 1, ...): its
// elimination folds constants far past a double's range, and it stopped with the constant
// overflow; now the appended result is the reduced value.
TEST_F(SolveUserTest, ALargeLinearSystemSolvesToItsReducedValue)
{
    std::wstring text = L"[x]";
    for (int k = 2; k <= 20; ++k)
        text += L"+[v" + std::to_wstring(k) + L"]";
    text += L" = 210\r\n[x]-[v2] = 1";
    for (int k = 3; k <= 20; ++k)
        text += L"\r\n[v" + std::to_wstring(k - 1) + L"]-[v" + std::to_wstring(k) + L"] = 1";
    SetText(text.c_str());
    // All 20 lines selected: without a selection only the caret's line is solved.
    editor->SetSelectionOffsets(0, editor->GetLineStartOffset(19) + editor->GetLineLength(19), false);
    ASSERT_TRUE(user::FocusForKeys(editor));

    DialogDriver driver;
    driver.options = [](TRVUmformenDlg& d) { SetOptions(d, "x", "", true, false); };
    EXPECT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("ICM_SOLVER")));
    ASSERT_TRUE(WaitFor("the solver's result", [&] { return driver.solverResult != 0; }));
    Settle();

    EXPECT_EQ(driver.solverResult, TRVSolverDlg::kSolved);
    const std::vector<std::wstring> lines = Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), L"[x] = 20"), lines.end());
}

// Solves all lines of the worksheet for x through the menu, as a user does, and returns the
// dialog's result.
int SolveAllLinesForX(TRVEdit* editor, wxFrame* frame, int lineCount)
{
    editor->SetSelectionOffsets(
        0, editor->GetLineStartOffset(lineCount - 1) + editor->GetLineLength(lineCount - 1), false);
    if (!user::FocusForKeys(editor))
        return -1;
    DialogDriver driver;
    driver.options = [](TRVUmformenDlg& d) { SetOptions(d, "x", "", true, false); };
    if (!user::ChooseMenu(frame, wxXmlResource::GetXRCID("ICM_SOLVER")))
        return -1;
    if (!WaitFor("the solver's result", [&] { return driver.solverResult != 0; }))
        return -1;
    Settle();
    return driver.solverResult;
}

// A dense system of 15 equations: a rounded double entered its elimination, and the appended
// answer was a 58-digit fraction that agreed with the true value only to about 15 digits. (Each
// line begins with a label: the command takes a left side that does not for a label's name.)
TEST_F(SolveUserTest, ADenseSystemOfFifteenEquationsGetsItsExactAnswer)
{
    SetText(
        L"[x]*-3-4*[v2]+[v4]-3*[v5]+3*[v6]-4*[v8]+3*[v9]+4*[v10]-[v11]-4*[v12]+4*[v13]-3*[v14]-4*[v15] = 6\r\n"
        L"[x]-2*[v2]+2*[v3]-4*[v4]-3*[v5]-4*[v6]-3*[v7]+2*[v8]-3*[v9]-[v10]+2*[v11]+2*[v12]+2*[v13]-4*[v14]-[v15] = "
        L"6\r\n"
        L"[x]*-2-[v2]-3*[v3]+2*[v4]-2*[v5]+3*[v6]+2*[v7]-4*[v9]-4*[v10]-4*[v11]-2*[v12]+4*[v13]+3*[v14]+3*[v15] = "
        L"-17\r\n"
        L"[x]*-3-[v2]+3*[v3]-3*[v4]-[v5]+3*[v6]+3*[v7]-4*[v8]+2*[v9]+4*[v10]-3*[v11]+2*[v12]+3*[v13]-[v14]-2*[v15] = "
        L"-4\r\n"
        L"[x]+[v2]-4*[v4]-2*[v5]-2*[v6]-4*[v8]+[v9]-2*[v10]+2*[v11]+[v12]-3*[v13]-4*[v14]-4*[v15] = 7\r\n"
        L"[x]-[v2]-2*[v3]-3*[v4]+4*[v5]+[v6]-2*[v7]+[v8]-2*[v9]+[v10]-4*[v11]+[v13]-[v14] = -1\r\n"
        L"[x]*3+[v2]-[v4]-2*[v6]+[v8]+[v9]+[v10]+4*[v11]-2*[v13]-[v14]-3*[v15] = 19\r\n"
        L"[x]*-1-4*[v2]-4*[v3]+[v4]+2*[v5]+3*[v6]+2*[v7]+[v8]-[v9]-3*[v10]-4*[v11]+[v12]-[v14]+3*[v15] = -13\r\n"
        L"[v2]*-2+3*[v3]-3*[v5]+3*[v6]-2*[v7]+3*[v8]+[v9]-2*[v10]-3*[v11]+3*[v12]-4*[v13]-2*[v14] = -15\r\n"
        L"[x]*3+4*[v2]+[v3]+3*[v4]+2*[v6]-[v7]-[v8]-[v9]-[v10]-4*[v13]-4*[v14]-3*[v15] = 16\r\n"
        L"[x]*2+2*[v2]-2*[v3]-4*[v4]-[v5]+4*[v6]+[v7]-2*[v8]+2*[v9]+3*[v10]-3*[v11]+[v13]+[v14]+2*[v15] = -3\r\n"
        L"[x]*-4+3*[v2]+3*[v3]+4*[v4]-2*[v5]-4*[v6]-4*[v7]-[v8]-3*[v9]+4*[v10]+4*[v12]-4*[v13]-4*[v14]+[v15] = 0\r\n"
        L"[x]-3*[v4]-2*[v5]+[v6]+2*[v7]+2*[v8]-4*[v9]+4*[v10]-4*[v11]-[v12]+4*[v13]-[v14]-2*[v15] = -6\r\n"
        L"[x]*3+3*[v2]-2*[v3]-[v4]-3*[v5]+3*[v6]-4*[v7]+3*[v8]+2*[v9]-[v10]-2*[v11]+4*[v12]-3*[v13]+4*[v14]+2*[v15] = "
        L"7\r\n"
        L"[x]*-3+[v2]-3*[v3]+3*[v4]-3*[v5]+[v6]-[v7]+4*[v8]-3*[v9]-[v10]-[v12]+4*[v13]-3*[v14]+3*[v15] = 16");
    EXPECT_EQ(SolveAllLinesForX(editor, frame, 15), TRVSolverDlg::kSolved);
    const std::vector<std::wstring> lines = Lines();
    // -201461920870/793011022319 in the number format's notation.
    EXPECT_NE(std::find(lines.begin(), lines.end(), L"[x] = -201.46192087G\\793.011022319G"), lines.end());
}

// A dense system of 25 equations (coefficients -4..4, right sides -20..20): its constants grew
// past the solver's bound, and it stopped with the constant overflow after seconds, though its
// answer has 22 digits over 22.
TEST_F(SolveUserTest, ADenseSystemOfTwentyFiveEquationsSolves)
{
    std::wstring text;
    unsigned long long state = 25;
    const auto draw = [&state](int low, int high) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return low + static_cast<int>((state >> 33) % static_cast<unsigned long long>(high - low + 1));
    };
    for (int row = 0; row < 25; ++row) {
        std::wstring left;
        for (int k = 0; k < 25; ++k) {
            const int c = draw(-4, 4);
            const std::wstring label = k == 0 ? std::wstring(L"[x]") : L"[v" + std::to_wstring(k + 1) + L"]";
            if (c != 0 && left.empty())
                left = label + L"*" + std::to_wstring(c);
            else if (c != 0)
                left += (c < 0 ? L"-" : L"+") + std::to_wstring(std::abs(c)) + L"*" + label;
        }
        text += (row > 0 ? L"\r\n" : L"") + left + L" = " + std::to_wstring(draw(-20, 20));
    }
    SetText(text.c_str());
    EXPECT_EQ(SolveAllLinesForX(editor, frame, 25), TRVSolverDlg::kSolved);
    const std::vector<std::wstring> lines = Lines();
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), L"[x] = 9806352600137014898005\\2649342679283022432363"), lines.end());
}

// An empty "Solve for" is refused in the options, before any solving: the dialog stays for the
// label, and Cancel then solves nothing.
TEST_F(SolveUserTest, AnEmptySolveForIsRefusedBeforeSolving)
{
    SetText(L"[y] = 2*[x]");
    editor->SetSelectionOffsets(0, 0, false);
    ASSERT_TRUE(user::FocusForKeys(editor));
    DialogDriver driver;
    OptionsRefusal refusal("label to solve for");
    driver.options = [&](TRVUmformenDlg& d) {
        refusal.options = &d;
        SetOptions(d, "  ", "", true, false);
    };
    driver.answerBox = refusal.Answer();
    EXPECT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("ICM_SOLVER")));
    ASSERT_TRUE(WaitFor("the options to be refused and closed", [&] { return refusal.Closed(); }))
        << "the options refused and closed";
    Settle();
    ASSERT_FALSE(driver.boxes.empty());
    EXPECT_EQ(driver.boxes.back(), "Please enter the label to solve for (for [x] enter x).");
    EXPECT_LE(driver.boxes.size(), 2u);
    EXPECT_TRUE(driver.solverProtocols.empty()) << "nothing was solved";
    EXPECT_EQ(Lines(), std::vector<std::wstring> { L"[y] = 2*[x]" });
}

// "Solve for" takes one label: a list of labels was taken for one name and solving ended in "Error
// during isolation of -> a,b,c". It is refused in the options, before any solving, with a message
// that names the field and what it takes; the dialog stays with the text selected for the one
// label, and Cancel then solves nothing.
TEST_F(SolveUserTest, SeveralLabelsInSolveForAreRefusedBeforeSolving)
{
    const struct {
        const char* typed;
        const char* shown; // as the message quotes it
    } cases[] = {
        { "a,b,c", "a,b,c" },
        { "a;b", "a;b" },
        { "a b", "a b" },
        { " [x],[y] ", "[x],[y]" },
        { "[x] [y]", "[x] [y]" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        SetText(L"[y] = 2*[x]");
        editor->SetSelectionOffsets(0, 0, false);
        ASSERT_TRUE(user::FocusForKeys(editor));
        DialogDriver driver;
        OptionsRefusal refusal("Solve for");
        driver.options = [&](TRVUmformenDlg& d) {
            refusal.options = &d;
            SetOptions(d, c.typed, "", true, false);
        };
        driver.answerBox = refusal.Answer();
        EXPECT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("ICM_SOLVER")));
        ASSERT_TRUE(WaitFor("the options to be refused and closed", [&] { return refusal.Closed(); }));
        Settle();
        ASSERT_FALSE(driver.boxes.empty());
        EXPECT_EQ(driver.boxes.back(),
            wxString::Format("\"Solve for\" takes one label (for [x] enter x); \"%s\" is not one label. Solve for one "
                             "label at a time.",
                c.shown));
        EXPECT_LE(driver.boxes.size(), 2u);
        EXPECT_EQ(refusal.selected, c.typed) << "the field's text selected";
        EXPECT_TRUE(driver.solverProtocols.empty()) << "nothing was solved";
        EXPECT_EQ(Lines(), std::vector<std::wstring> { L"[y] = 2*[x]" });
    }
}

// One label is taken as the solver takes it, also with blanks around it and in its brackets.
TEST_F(SolveUserTest, OneLabelInSolveForIsTakenWithBlanksAroundItOrInItsBrackets)
{
    for (const char* typed : { "x", "  x ", "[x]", " [x] " }) {
        SCOPED_TRACE(typed);
        SetText(L"[y] = 2*[x]+[c]\r\n[z] = 3");
        editor->SetSelectionOffsets(0, 0, false);
        ASSERT_TRUE(user::FocusForKeys(editor));
        DialogDriver driver;
        driver.options = [&](TRVUmformenDlg& d) { SetOptions(d, typed, "", true, false); };
        EXPECT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("ICM_SOLVER")));
        ASSERT_TRUE(WaitFor("the solver's result", [&] { return driver.solverResult != 0; }));
        Settle();
        EXPECT_EQ(driver.solverResult, TRVSolverDlg::kSolved);
        const std::vector<std::wstring> lines = Lines();
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[2].rfind(L"[x] = ", 0), 0u) << wxString(lines[2]);
    }
}

// Solving for a label that none of the selected equations holds ran the whole elimination and
// ended in "Couldn't solve for searched label !", "Error during isolation of -> [z] !", a stray
// result of another label and its condition. OK in the options names the label, keeps the dialog
// open with "Solve for" selected, and nothing is solved. A definition counts as an equation; a line
// outside the selection does not, nor a comment.
TEST_F(SolveUserTest, ALabelThatNoSelectedEquationHoldsIsNamedBeforeSolving)
{
    // The second line names z in its comment only, which the solver never reads.
    const wchar_t* const system = L"[a]+[b]+[c] = 6\r\n[a]-[b] = 1 \"unlike [z]\"\r\n[c] = 2*[b]\r\n[z] = 3";
    const struct {
        const char* name;
        const char* typed;
        const char* definitions;
        int from; // the selection from the start of this line
        int to; // to the end of this line; -1: no selection, the caret at the start of `from`
        const char* message; // nullptr: solved
    } cases[] = {
        { "in none of the system's equations", "z", "", 0, 2, "z does not occur in the selected equations" },
        { "typed in its brackets", " [z] ", "", 0, 2, "[z] does not occur in the selected equations" },
        { "not on the caret's line", "c", "", 1, -1, "c does not occur in the selected equations" },
        { "in a definition", "z", "[z] = [a]+1", 0, 2, nullptr },
        { "on a selected line", "z", "", 0, 3, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetText(system);
        const int from = editor->GetLineStartOffset(c.from);
        const int to = c.to < 0 ? from : editor->GetLineStartOffset(c.to) + editor->GetLineLength(c.to);
        editor->SetSelectionOffsets(from, to, false);
        ASSERT_TRUE(user::FocusForKeys(editor));
        DialogDriver driver;
        OptionsRefusal refusal("does not occur");
        driver.options = [&](TRVUmformenDlg& d) {
            refusal.options = &d;
            SetOptions(d, c.typed, "", true, false);
            d.FindTextCtrl("ID_DEFINITIONS")->SetValue(c.definitions);
        };
        driver.answerBox = refusal.Answer();
        EXPECT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("ICM_SOLVER")));
        if (c.message == nullptr) {
            ASSERT_TRUE(WaitFor("the solver's result", [&] { return driver.solverResult != 0; }));
            Settle();
            EXPECT_FALSE(refusal.refused);
            EXPECT_EQ(driver.solverResult, TRVSolverDlg::kSolved);
            const std::vector<std::wstring> lines = Lines();
            EXPECT_NE(std::find(lines.begin(), lines.end(), L"[z] = 3"), lines.end());
            continue;
        }
        ASSERT_TRUE(WaitFor("the options to be refused and closed", [&] { return refusal.Closed(); }));
        Settle();
        ASSERT_FALSE(driver.boxes.empty());
        EXPECT_EQ(driver.boxes.back(), c.message);
        EXPECT_EQ(refusal.selected, c.typed) << "the field's text selected";
        EXPECT_TRUE(driver.solverProtocols.empty()) << "nothing was solved";
        EXPECT_FALSE(driver.solverClosed) << "the solve dialog never opened";
        EXPECT_EQ(editor->GetPlainText(), std::wstring(system));
    }
}

// A solved constant beyond the numbers a formula reads (1E-300 to below 1E+299) was written with all
// its digits, 400 of them, into the protocol and the worksheet, where the line then did not read.
// The solve ends with the constant overflow, and no line is written.
TEST_F(SolveUserTest, AResultWithAConstantTheFormulaReaderRefusesIsNotWritten)
{
    for (const wchar_t* line : { L"[y] = [x]/1E200/1E200", L"[y] = [x]*1E200*1E200" }) {
        SCOPED_TRACE(wxString(line));
        SetText(line);
        editor->SetSelectionOffsets(0, 0, false);
        ASSERT_TRUE(user::FocusForKeys(editor));
        DialogDriver driver;
        driver.options = [](TRVUmformenDlg& d) {
            SetOptions(d, "x", "", true, false);
            d.FindTextCtrl("ID_DEFINITIONS")->SetValue("");
        };
        EXPECT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("ICM_SOLVER")));
        ASSERT_TRUE(WaitFor("the solver's result", [&] { return driver.solverResult != 0; }));
        Settle();
        EXPECT_EQ(driver.solverResult, TRVSolverDlg::kNotSolved);
        ASSERT_FALSE(driver.solverProtocols.empty());
        EXPECT_NE(driver.solverProtocols.back().find("Overflow during elimination of constants !"), wxString::npos)
            << driver.solverProtocols.back().Left(400);
        EXPECT_EQ(driver.solverProtocols.back().find("[x]="), wxString::npos) << "no result in the protocol";
        EXPECT_EQ(Lines(), std::vector<std::wstring> { line });
    }
}

// A Solve functions that ends without a result marked the worksheet modified, though nothing in it
// changed: Cancel in the options, or Cancel in the solve dialog after the same options as before.
// What the worksheet keeps of a cancelled solve (a label typed into "Solve for" goes into its
// history) still marks it.
TEST_F(SolveUserTest, ASolveThatChangesNothingLeavesTheWorksheetUnmodified)
{
    const auto options = [](const char* solveFor) {
        return [solveFor](TRVUmformenDlg& d) { SetOptions(d, solveFor, "", true, false); };
    };
    const auto cancelSolving = [](TRVSolverDlg& d) { PressButton(&d, wxID_CANCEL); };
    const struct {
        const char* name;
        std::function<void(TRVUmformenDlg&)> options;
        int optionsButton;
        std::function<void(TRVSolverDlg&)> solverReady;
        bool modified;
    } steps[] = {
        { "solved and appended", options("x"), wxID_OK, nullptr, true },
        { "Cancel in the options", options("x"), wxID_CANCEL, nullptr, false },
        { "the same options, Cancel in the solve dialog", options("x"), wxID_OK, cancelSolving, false },
        { "Cancel in the options after a new label", options("neverbefore"), wxID_CANCEL, nullptr, true },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        SetText(L"[y] = 2*[x]+[c]");
        editor->SetSelectionOffsets(0, 0, false);
        view->GetDocument()->Modify(false);
        ASSERT_TRUE(user::FocusForKeys(editor));
        DialogDriver driver;
        wxWeakRef<TRVUmformenDlg> shown;
        bool seen = false;
        driver.options = [&](TRVUmformenDlg& d) {
            shown = &d;
            seen = true;
            step.options(d);
        };
        driver.optionsButton = step.optionsButton;
        driver.solverReady = step.solverReady;
        EXPECT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("ICM_SOLVER")));
        if (step.optionsButton == wxID_OK)
            ASSERT_TRUE(WaitFor("the solver's result", [&] { return driver.solverResult != 0; }));
        else
            ASSERT_TRUE(WaitFor("the options to close", [&] { return seen && shown == nullptr; }));
        Settle();
        EXPECT_TRUE(driver.boxes.empty()) << driver.boxes.front();
        EXPECT_EQ(view->GetDocument()->IsModified(), step.modified);
    }
}

TEST_F(SolveUserTest, SolvingIsGreyedWhileADiagramHasTheFocus)
{
    TRVGraphControl* diagram = view->GetActiveDiagram();
    ASSERT_NE(diagram, nullptr);
    ASSERT_TRUE(user::FocusForKeys(diagram));
    EXPECT_FALSE(user::IsEnabledInMenu(frame, wxXmlResource::GetXRCID("ICM_SOLVER")));
    ASSERT_TRUE(user::FocusForKeys(editor));
    EXPECT_TRUE(user::IsEnabledInMenu(frame, wxXmlResource::GetXRCID("ICM_SOLVER")));
}

// Solving from an equations window, as a user does it: Insert › New equations window, the
// equations typed, Ctrl+A, Calculate › Solve functions…, OK in both dialogs and the answer to the
// question whether the results go into the worksheet. The results go in on lines of their own,
// wherever they go: no line the user wrote changes (the worksheet's last line took the first
// result onto its end). Where they stay in the equations window without "Append result", they take
// the place of the equations solved, as from the worksheet's own selection.
class SolveFromEquationsTest : public NewWorksheetTest {
protected:
    // Insert › New equations window in the worksheet, its two equations typed and all of them
    // selected with Ctrl+A; null where a step failed.
    static TRVEdit* TypedEquationsWindow(TRVEdit* sheet, const char* first, const char* second)
    {
        if (!user::FocusForKeys(sheet)
            || !user::ChooseMenu(user::MenuFrame(), wxXmlResource::GetXRCID("CMD_NEWEQUATIONS")))
            return nullptr;
        TRVEdit* equations = nullptr;
        if (!WaitFor("the equations window",
                [&] {
                    for (wxWindow* child : sheet->GetChildren())
                        if (auto* window = dynamic_cast<TRVEquationsControl*>(child))
                            equations = window->GetEdit();
                    return equations != nullptr;
                })
            || !user::FocusForKeys(equations))
            return nullptr;
        user::Type(first);
        user::Press(WXK_RETURN);
        user::Type(second);
        if (!WaitFor("the equations typed", [&] { return EditorLines(equations).size() == 2; }))
            return nullptr;
        user::Press('A', wxMOD_CONTROL);
        if (!WaitFor("all equations selected", [&] { return SelectionOf(equations).first == 0; }))
            return nullptr;
        return equations;
    }
};

struct EquationsSolveCase {
    const char* name;
    const wchar_t* worksheet; // the worksheet's text before
    int caretLine; // the worksheet's caret at the end of this line (-1: the last)
    bool intoWorksheet; // the answer to the question
    bool append;
    std::vector<std::wstring> worksheetAfter; // the lines after; "[x] = …" stands for the result
    std::vector<std::wstring> equationsAfter;
    const char* templateName = ""; // with "Add comment", written above the results
};

TEST_F(SolveFromEquationsTest, TheResultsGoInOnLinesOfTheirOwnAndNoLineTheUserWroteChanges)
{
    const std::wstring result = L"[x] = …";
    const EquationsSolveCase cases[] = {
        { "into the worksheet, its last line not ended", L"[a] = 1\r\n[Hc] = 1\\(J*W*[C]*[Z])", -1, true, true,
            { L"[a] = 1", L"[Hc] = 1\\(J*W*[C]*[Z])", result, L"" }, { L"[y] = 2*[x]+1", L"[y] = 5" } },
        { "into the worksheet under a comment, its last line not ended", L"[a] = 1", -1, true, true,
            { L"[a] = 1", L" mine ", result, L"" }, { L"[y] = 2*[x]+1", L"[y] = 5" }, "mine" },
        { "into the worksheet, its last line ended", L"[a] = 1\r\n[b] = 2\r\n", -1, true, true,
            { L"[a] = 1", L"[b] = 2", result, L"" }, { L"[y] = 2*[x]+1", L"[y] = 5" } },
        { "into the worksheet, the caret at the end of a line that is not last", L"[a] = 1\r\n[b] = 2\r\n[c] = 3", 0,
            true, true, { L"[a] = 1", L"[b] = 2", L"[c] = 3", result, L"" }, { L"[y] = 2*[x]+1", L"[y] = 5" } },
        { "into the worksheet without appending, below the caret's line", L"[a] = 1\r\n[b] = 2\r\n[c] = 3", 0, true,
            false, { L"[a] = 1", result, L"[b] = 2", L"[c] = 3" }, { L"[y] = 2*[x]+1", L"[y] = 5" } },
        { "into the worksheet without appending, the caret on its last line", L"[a] = 1\r\n[b] = 2", -1, true, false,
            { L"[a] = 1", L"[b] = 2", result, L"" }, { L"[y] = 2*[x]+1", L"[y] = 5" } },
        { "into the equations window, appended", L"[a] = 1", -1, false, true, { L"[a] = 1" },
            { L"[y] = 2*[x]+1", L"[y] = 5", result, L"" } },
        { "into the equations window in place of the equations", L"[a] = 1", -1, false, false, { L"[a] = 1" },
            { result, L"" } },
    };
    const auto matches = [&](std::vector<std::wstring> lines, const std::vector<std::wstring>& expected) {
        for (std::wstring& line : lines)
            if (line.rfind(L"[x] = ", 0) == 0)
                line = result;
        return lines == expected;
    };
    const auto shown = [](const std::vector<std::wstring>& lines) {
        wxString text;
        for (const std::wstring& line : lines)
            text += "\n  \"" + wxString(line) + "\"";
        return text;
    };
    for (const EquationsSolveCase& c : cases) {
        SCOPED_TRACE(c.name);
        TRVView* worksheet = NewWorksheetFromMenu();
        ASSERT_NE(worksheet, nullptr);
        TRVEdit* sheet = worksheet->GetEditor();
        sheet->InsertText(c.worksheet, false, false, false);
        const int caretLine = c.caretLine >= 0 ? c.caretLine : sheet->GetLastLineIndex() - 1;
        const int caret = sheet->GetLineStartOffset(caretLine) + sheet->GetLineLength(caretLine);
        sheet->SetSelectionOffsets(caret, caret, false);
        Settle();
        TRVEdit* equations = TypedEquationsWindow(sheet, "[y] = 2*[x]+1", "[y] = 5");
        ASSERT_NE(equations, nullptr);

        DialogDriver driver;
        driver.options = [&](TRVUmformenDlg& d) {
            d.FindComboBox("ID_ERGEBNIS")->SetValue("x");
            d.FindComboBox("ID_TEMPLATE")->SetValue(c.templateName);
            d.FindCheckBox("ID_GLANH")->SetValue(c.append);
            d.FindCheckBox("ID_GLDEBUG")->SetValue(false);
            d.FindCheckBox("ID_COMMENT")->SetValue(*c.templateName != '\0');
            d.FindCheckBox("ID_RULES")->SetValue(false);
            d.FindTextCtrl("ID_DEFINITIONS")->SetValue("");
        };
        driver.answerBox = [&](const wxString& message) {
            if (message.StartsWith("Insert results in function editor"))
                return c.intoWorksheet ? wxID_YES : wxID_NO;
            return wxID_NO; // the reminder to save
        };
        ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), wxXmlResource::GetXRCID("ICM_SOLVER")));
        ASSERT_TRUE(WaitFor("the solver's result", [&] { return driver.solverResult != 0; }));
        Settle();
        EXPECT_EQ(driver.solverResult, TRVSolverDlg::kSolved);
        EXPECT_TRUE(matches(EditorLines(sheet), c.worksheetAfter)) << "the worksheet:" << shown(EditorLines(sheet));
        EXPECT_TRUE(matches(EditorLines(equations), c.equationsAfter))
            << "the equations window:" << shown(EditorLines(equations));
        worksheet->ClearModified();
        worksheet->GetDocument()->Modify(false);
        ASSERT_TRUE(wxGetApp().GetDocManager()->CloseDocument(worksheet->GetDocument(), true));
        Settle();
    }
}

// From an equations window too, a label that none of its selected equations holds is named in the
// options before anything is solved, though a line of the worksheet holds it.
TEST_F(SolveFromEquationsTest, ALabelThatNoSelectedEquationHoldsIsNamedBeforeSolving)
{
    TRVView* worksheet = NewWorksheetFromMenu();
    ASSERT_NE(worksheet, nullptr);
    TRVEdit* sheet = worksheet->GetEditor();
    sheet->InsertText(L"[z] = 1", false, false, false);
    sheet->SetSelectionOffsets(sheet->GetTextLength(), sheet->GetTextLength(), false);
    Settle();
    TRVEdit* equations = TypedEquationsWindow(sheet, "[a]+[b] = 3", "[a]-[b] = 1");
    ASSERT_NE(equations, nullptr);

    SolveDialogDriver driver;
    OptionsRefusal refusal("does not occur");
    driver.options = [&](TRVUmformenDlg& d) {
        refusal.options = &d;
        d.FindComboBox("ID_ERGEBNIS")->SetValue("z");
        d.FindTextCtrl("ID_DEFINITIONS")->SetValue("");
    };
    driver.answerBox = refusal.Answer();
    ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), wxXmlResource::GetXRCID("ICM_SOLVER")));
    ASSERT_TRUE(WaitFor("the options to be refused and closed", [&] { return refusal.Closed(); }));
    Settle();
    ASSERT_FALSE(driver.boxes.empty());
    EXPECT_EQ(driver.boxes.back(), "z does not occur in the selected equations");
    EXPECT_TRUE(driver.solverProtocols.empty()) << "nothing was solved";
    EXPECT_FALSE(driver.solverClosed) << "the solve dialog never opened";
    EXPECT_EQ(EditorLines(equations), (std::vector<std::wstring> { L"[a]+[b] = 3", L"[a]-[b] = 1" }));
    EXPECT_EQ(EditorLines(sheet).front(), L"[z] = 1");
    worksheet->ClearModified();
    worksheet->GetDocument()->Modify(false);
    ASSERT_TRUE(wxGetApp().GetDocManager()->CloseDocument(worksheet->GetDocument(), true));
    Settle();
}

// --- Approximation ---

struct FitCase {
    const char* name;
    int mode; // the radio's digit, or 1 for the three points
    std::vector<std::pair<double, double>> points;
    const wchar_t* formula = nullptr; // as inserted, where the case pins it
    // How far the inserted formula may miss a point, relative to the range of the Y values: half
    // a unit in the sixth digit where the fit goes through its points.
    double miss = 5e-6;
};

// The points as the clipboard and the value tables write them, with every digit they need.
wxString Number(double v) { return wxString::Format("%.17g", v); }

TEST_F(SolveUserTest, TheInsertedApproximationPassesThroughItsPoints)
{
    const FitCase cases[] = {
        { "linear", ApproximationData::kLinear, { { 0, 1 }, { 1, 3 }, { 2, 5 }, { 4, 9 } } },
        { "exponential", ApproximationData::kExponential, { { 0, 3 }, { 1, 6 }, { 2, 12 }, { 3, 24 }, { 4, 48 } } },
        { "three points at 0", ApproximationData::kThreePointExponential, { { 0, 0 }, { 1, 1 }, { 2, 3 } },
            L"-1+1*exp(693.147m*(x+0))" },
        { "linear, not exact", ApproximationData::kLinear, { { 0, 0 }, { 1, 1 }, { 2, 3 } }, L"+1.5*x-166.666m", 0.2 },
        { "three points far from 0", ApproximationData::kThreePointExponential,
            { { 1234567, 1 }, { 1234568, 2 }, { 1234569, 4 } } },
        { "three points, small steps", ApproximationData::kThreePointExponential,
            { { 1234567.125, 10 }, { 1234567.25, 12.5 }, { 1234567.375, 13.75 } } },
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetText(L"");
        ASSERT_TRUE(user::FocusForKeys(editor));
        EXPECT_TRUE(user::IsEnabledInMenu(frame, wxXmlResource::GetXRCID("ICM_APPROXIMATIONFUNCTION")));
        DialogDriver driver;
        bool shown = false;
        driver.approximation = [&](TRVNaeherungDlg& d) {
            shown = true;
            d.FindTextCtrl("ID_ERGEBNIS")->SetValue("g");
            d.FindCheckBox("ID_CURGRAPH")->SetValue(false);
            auto* book = dynamic_cast<wxNotebook*>(d.FindWindow(wxXmlResource::GetXRCID("ID_PARAMBK")));
            if (c.mode == ApproximationData::kThreePointExponential) {
                book->SetSelection(1);
                const char* xs[] = { "ID_X1", "ID_X2" };
                const char* ys[] = { "ID_Y1", "ID_Y2", "ID_Y3" };
                for (int i = 0; i < 2; ++i)
                    d.FindTextCtrl(xs[i])->SetValue(Number(c.points[static_cast<std::size_t>(i)].first));
                for (int i = 0; i < 3; ++i)
                    d.FindTextCtrl(ys[i])->SetValue(Number(c.points[static_cast<std::size_t>(i)].second));
            } else {
                book->SetSelection(0);
                d.FindRadioButton(RadioName("ID_SW1", c.mode).utf8_str())->SetValue(true);
                PressButton(&d, "IDIGNORE");
                for (const auto& [x, y] : c.points) {
                    d.FindTextCtrl("ID_NEWLINE")->SetValue(Number(x) + "," + Number(y));
                    PressButton(&d, wxID_YES);
                }
            }
        };
        EXPECT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("ICM_APPROXIMATIONFUNCTION")));
        ASSERT_TRUE(WaitFor(
            "the solved equations in the editor", [&] { return shown && editor->GetPlainText() != std::wstring(); }))
            << "shown " << shown << ", " << (driver.boxes.empty() ? wxString("no box") : driver.boxes[0]);
        Settle();
        EXPECT_TRUE(driver.boxes.empty()) << (driver.boxes.empty() ? wxString() : driver.boxes[0]);

        const std::wstring text = editor->GetPlainText();
        const std::size_t at = text.find(L"[g] = ");
        ASSERT_NE(at, std::wstring::npos) << wxString(text);
        std::wstring formula = text.substr(at + 6);
        formula = formula.substr(0, formula.find(L"\r\n"));
        if (c.formula != nullptr) {
            EXPECT_EQ(formula, c.formula);
        }
        double low = c.points[0].second;
        double high = low;
        for (const auto& [x, y] : c.points) {
            low = std::min(low, y);
            high = std::max(high, y);
        }
        for (const auto& [x, y] : c.points) {
            int code = 0;
            const double value = EvaluateText(formula.c_str(), x, code, ZahlFormatObj(wxGetApp().GetSeparators()));
            EXPECT_EQ(code, 0);
            EXPECT_NEAR(value, y, c.miss * (high - low)) << "at x = " << x << " in " << wxString(formula);
        }
    }
}

// The points typed in the fitting dialog, each added with Add.
void TypePoints(TRVNaeherungDlg& d, std::initializer_list<const char*> points)
{
    d.FindTextCtrl("ID_ERGEBNIS")->SetValue("g");
    d.FindCheckBox("ID_CURGRAPH")->SetValue(false);
    dynamic_cast<wxNotebook*>(d.FindWindow(wxXmlResource::GetXRCID("ID_PARAMBK")))->SetSelection(0);
    d.FindRadioButton("ID_SW12")->SetValue(true);
    PressButton(&d, "IDIGNORE");
    for (const char* point : points) {
        d.FindTextCtrl("ID_NEWLINE")->SetValue(point);
        PressButton(&d, wxID_YES);
    }
}

// A point typed with a semicolon went into the list without a word, and Insert said only
// "Couldn't read points !": Add names the entry and the separator it lacks and leaves it out of the
// list. A point the list holds already, left in the field at Insert, is refused there as Add
// refuses it (it was stored twice). The dialog shows its second tab whole.
TEST_F(SolveUserTest, TheFittingDialogNamesThePointItCannotReadAndRefusesADuplicateAtInsert)
{
    SetText(L"");
    ASSERT_TRUE(user::FocusForKeys(editor));
    {
        DialogDriver driver;
        driver.answerBox = [](const wxString&) { return wxID_OK; };
        unsigned listed = 0;
        driver.approximation = [&listed](TRVNaeherungDlg& d) {
            TypePoints(d, { "0,1", "1;2", "2,5" });
            listed = d.FindListBox("ID_PARAMETER")->GetCount();
        };
        EXPECT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("ICM_APPROXIMATIONFUNCTION")));
        ASSERT_TRUE(WaitFor("the fitted function", [&] { return editor->GetPlainText() != std::wstring(); }));
        Settle();
        ASSERT_EQ(driver.boxes.size(), 1u);
        EXPECT_EQ(driver.boxes[0],
            "Couldn't read points !\n\nThe entry \"1;2\" is no point: X and Y are written with \",\" between them, as "
            "in 1,2, and the points apart by blanks.");
        EXPECT_EQ(listed, 2u);
        EXPECT_STREQ(view->GetRVDocument()->ApproximationData.ParamStr.GetData(), L"0,1 2,5");
    }
    {
        DialogDriver driver;
        driver.approximation = [](TRVNaeherungDlg& d) {
            TypePoints(d, { "0,1", "1,3", "2,5" });
            // The notebook as wide as GTK asks for its tabs, so that "Exponential approximation" is
            // not cut off at the dialog's right edge.
            using PreferredWidthFn = void (*)(void* widget, int* minimum, int* natural);
            const auto preferred
                = reinterpret_cast<PreferredWidthFn>(dlsym(RTLD_DEFAULT, "gtk_widget_get_preferred_width"));
            ASSERT_NE(preferred, nullptr);
            auto* book = dynamic_cast<wxNotebook*>(d.FindWindow(wxXmlResource::GetXRCID("ID_PARAMBK")));
            int minimum = 0;
            int natural = 0;
            preferred(book->GetHandle(), &minimum, &natural);
            EXPECT_GE(book->GetSize().x, minimum);
            EXPECT_LE(book->GetRect().GetRight(), d.GetClientSize().x);
            // Refused by Add with a beep, and left in the field.
            d.FindTextCtrl("ID_NEWLINE")->SetValue("1,3");
            PressButton(&d, wxID_YES);
            EXPECT_EQ(d.FindListBox("ID_PARAMETER")->GetCount(), 3u);
            EXPECT_EQ(d.FindTextCtrl("ID_NEWLINE")->GetValue(), "1,3");
        };
        EXPECT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("ICM_APPROXIMATIONFUNCTION")));
        ASSERT_TRUE(WaitFor("the fitted function", [&] { return editor->GetPlainText() != std::wstring(); }));
        Settle();
        EXPECT_TRUE(driver.boxes.empty()) << (driver.boxes.empty() ? wxString() : driver.boxes[0]);
        EXPECT_STREQ(view->GetRVDocument()->ApproximationData.ParamStr.GetData(), L"0,1 1,3 2,5");
    }
}

// A desktop whose text fields keep their caret when they take the keyboard (GTK's setting
// "gtk-entry-select-on-focus" off), for the scope: a dialog that means its field to be typed over
// selects the text itself.
class FocusSelectsNothing {
public:
    FocusSelectsNothing()
    {
        if (settings_ != nullptr && get_ != nullptr && set_ != nullptr) {
            get_(settings_, kName, &was_, nullptr);
            set_(settings_, kName, 0, nullptr);
        }
    }
    ~FocusSelectsNothing()
    {
        if (settings_ != nullptr && set_ != nullptr)
            set_(settings_, kName, was_, nullptr);
    }
    FocusSelectsNothing(const FocusSelectsNothing&) = delete;
    FocusSelectsNothing& operator=(const FocusSelectsNothing&) = delete;
    bool Taken() const { return settings_ != nullptr && get_ != nullptr && set_ != nullptr; }

private:
    using SettingsFn = void* (*)();
    using PropertyFn = void (*)(void* object, const char* name, ...);
    static constexpr const char* kName = "gtk-entry-select-on-focus";
    void* settings_ = [] {
        const auto get = reinterpret_cast<SettingsFn>(dlsym(RTLD_DEFAULT, "gtk_settings_get_default"));
        return get != nullptr ? get() : nullptr;
    }();
    PropertyFn get_ = reinterpret_cast<PropertyFn>(dlsym(RTLD_DEFAULT, "g_object_get"));
    PropertyFn set_ = reinterpret_cast<PropertyFn>(dlsym(RTLD_DEFAULT, "g_object_set"));
    int was_ = 1;
};

// Entries that are no point, typed and confirmed with Enter, are refused by name (they went into
// the list without a word); Insert with a list that does not read (as a worksheet saved before
// holds it) keeps the dialog open with the first entry at fault selected, so that nothing is left
// out without a word (a last "abc" was left out of the fit, and "30k,88,6" closed the dialog with
// "The entry \",6\" is no point"). The name opens selected: typed, it replaces the old one (it
// was appended to it, "XLfitXLfit").
TEST_F(SolveUserTest, TheFittingDialogRefusesEntriesThatAreNoPointAndKeepsAListThatDoesNotRead)
{
    SetText(L"");
    ApproximationData& record = view->GetRVDocument()->ApproximationData;
    const ApproximationData kept = record;
    record.ErgStr = L"XLfit";
    record.ParamStr = L"0,1 1,3 30k,88,6 2,5 abc";
    record.Mode = ApproximationData::kLinear;
    record.CurGraph = false;
    const FocusSelectsNothing desktop;
    ASSERT_TRUE(desktop.Taken());
    ASSERT_TRUE(user::FocusForKeys(editor));
    const auto entryNamed = [](const char* entry) {
        return wxString::Format("Couldn't read points !\n\nThe entry \"%s\" is no point: X and Y are written with "
                                "\",\" between them, as in 1,2, and the points apart by blanks.",
            entry);
    };
    struct Seen {
        bool nameSelected = false;
        wxString name;
        unsigned listedAfterAdds = 0;
        wxString fieldAfterAdds;
        std::vector<int> selectedAfterInsert;
        std::vector<bool> stillOpen;
    } seen;
    {
        DialogDriver driver;
        driver.answerBox = [](const wxString&) { return wxID_OK; };
        driver.approximationInserts = false;
        driver.approximation = [&](TRVNaeherungDlg& d) {
            [&, dialog = &d] {
                wxTextCtrl* name = dialog->FindTextCtrl("ID_ERGEBNIS");
                wxTextCtrl* field = dialog->FindTextCtrl("ID_NEWLINE");
                wxListBox* list = dialog->FindListBox("ID_PARAMETER");
                dialog->Raise();
                ASSERT_TRUE(SettleUntil([&] { return wxWindow::FindFocus() == name; })) << "the name has the keys";
                long from = 0;
                long to = 0;
                name->GetSelection(&from, &to);
                seen.nameSelected = from == 0 && to == name->GetLastPosition();
                user::Type("XLfit");
                seen.name = name->GetValue();

                ASSERT_TRUE(user::FocusForKeys(field));
                user::Type("def");
                user::Press(WXK_RETURN);
                field->SelectAll();
                user::Type("12k,4,5");
                user::Press(WXK_RETURN);
                seen.listedAfterAdds = list->GetCount();
                seen.fieldAfterAdds = field->GetValue();
                field->ChangeValue("");

                // Insert, the entry named deleted, Insert again: each time the dialog stays.
                for (int round = 0; round < 2; ++round) {
                    PressButton(dialog, wxID_OK);
                    seen.stillOpen.push_back(dialog->IsModal());
                    seen.selectedAfterInsert.push_back(list->GetSelection());
                    PressButton(dialog, wxID_NO);
                }
            }();
            PressButton(&d, wxID_OK);
            // A list still refused would hold the dialog open for good.
            if (d.IsModal())
                PressButton(&d, wxID_CANCEL);
        };
        EXPECT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("ICM_APPROXIMATIONFUNCTION")));
        ASSERT_TRUE(WaitFor("the fitted function", [&] { return editor->GetPlainText() != std::wstring(); }))
            << driver.boxes.size() << " boxes";
        Settle();
        const std::vector<wxString> expected { entryNamed("def"), entryNamed("12k,4,5"), entryNamed("30k,88,6"),
            entryNamed("abc") };
        wxString all;
        for (const wxString& box : driver.boxes)
            all += box + "\n--\n";
        EXPECT_EQ(driver.boxes, expected) << all;
    }
    EXPECT_TRUE(seen.nameSelected) << "the old name opens selected";
    EXPECT_EQ(seen.name, "XLfit");
    EXPECT_EQ(seen.listedAfterAdds, 5u) << "Add took nothing";
    EXPECT_EQ(seen.fieldAfterAdds, "12k,4,5") << "the refused entry stays to be mended";
    EXPECT_EQ(seen.stillOpen, (std::vector<bool> { true, true }));
    EXPECT_EQ(seen.selectedAfterInsert, (std::vector<int> { 2, 3 }));
    EXPECT_STREQ(record.ParamStr.GetData(), L"0,1 1,3 2,5");
    EXPECT_STREQ(record.ErgStr.GetData(), L"XLfit");
    EXPECT_NE(std::wstring(editor->GetPlainText()).find(L"[XLfit] = "), std::wstring::npos)
        << wxString(editor->GetPlainText());
    record = kept;
}

// On a German desktop a point typed with a blank between X and Y ("1,5 2") was added and fitted as
// one point, but the dialog opened again showed it as two entries, "1,5" and "2"; choosing "2"
// and deleting it left it in the field, where Insert took it again, and Insert then named the
// good entry after a lone "1,5". Each entry comes back whole, Delete leaves nothing behind, and
// Insert names the entry at fault.
TEST_F(SolveUserTest, OnAGermanDesktopAPointWithABlankStaysOneEntry)
{
    if (!RunsInAProgramOfItsOwn({ { "LC_ALL", nullptr }, { "LC_NUMERIC", nullptr }, { "LANG", "de_DE.UTF-8" } }))
        return;
    ASSERT_TRUE(wxGetApp().GetSeparators().decimalSeparator == L",") << "the locale de_DE.UTF-8 is missing";
    SetText(L"");
    ApproximationData& record = view->GetRVDocument()->ApproximationData;
    const auto listed = [](TRVNaeherungDlg& d) {
        std::vector<wxString> entries;
        wxListBox* list = d.FindListBox("ID_PARAMETER");
        for (unsigned i = 0; i < list->GetCount(); ++i)
            entries.push_back(list->GetString(i));
        return entries;
    };
    const auto choose = [](TRVNaeherungDlg& d, int entry) {
        wxListBox* list = d.FindListBox("ID_PARAMETER");
        list->SetSelection(entry);
        wxCommandEvent chosen(wxEVT_LISTBOX, list->GetId());
        chosen.SetEventObject(list);
        chosen.SetInt(entry);
        list->GetEventHandler()->ProcessEvent(chosen);
    };
    ASSERT_TRUE(user::FocusForKeys(editor));
    {
        DialogDriver driver;
        driver.approximation = [](TRVNaeherungDlg& d) {
            TypePoints(d, { "1,5 2", "3,5;4", "5;7,5" });
            d.FindRadioButton("ID_SW13")->SetValue(true);
        };
        EXPECT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("ICM_APPROXIMATIONFUNCTION")));
        ASSERT_TRUE(WaitFor("the fitted function", [&] { return editor->GetPlainText() != std::wstring(); }));
        Settle();
        EXPECT_TRUE(driver.boxes.empty()) << (driver.boxes.empty() ? wxString() : driver.boxes[0]);
    }
    std::vector<wxString> reopened;
    std::vector<wxString> afterDelete;
    wxString fieldAfterDelete;
    {
        DialogDriver driver;
        driver.answerBox = [](const wxString&) { return wxID_OK; };
        driver.approximationInserts = false;
        driver.approximation = [&](TRVNaeherungDlg& d) {
            reopened = listed(d);
            choose(d, 1);
            PressButton(&d, wxID_NO);
            afterDelete = listed(d);
            fieldAfterDelete = d.FindTextCtrl("ID_NEWLINE")->GetValue();
            PressButton(&d, wxID_OK);
            // A list refused would hold the dialog open for good.
            if (d.IsModal())
                PressButton(&d, wxID_CANCEL);
        };
        EXPECT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("ICM_APPROXIMATIONFUNCTION")));
        ASSERT_TRUE(WaitFor("the second function", [&] { return Lines().size() == 3; }))
            << wxString(editor->GetPlainText());
        Settle();
        EXPECT_TRUE(driver.boxes.empty()) << (driver.boxes.empty() ? wxString() : driver.boxes[0]);
    }
    EXPECT_EQ(reopened, (std::vector<wxString> { "1,5 2", "3,5;4", "5;7,5" }));
    EXPECT_EQ(afterDelete, (std::vector<wxString> { "1,5 2", "5;7,5" }));
    EXPECT_EQ(fieldAfterDelete, "") << "nothing left for Insert to take";
    EXPECT_STREQ(record.ParamStr.GetData(), L"1,5 2 5;7,5");
    // Each Insert put its formula on the line after the last one: no empty line between them.
    const std::vector<std::wstring> lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind(L"[g] = ", 0), 0u) << wxString(lines[0]);
    EXPECT_EQ(lines[1].rfind(L"[g] = ", 0), 0u) << wxString(lines[1]);
    EXPECT_EQ(lines[2], L"");

    // A list stored with a lone number: Insert names it, not the good entry after it.
    record.ParamStr = L"1,5 3,5;4 5;7,5";
    {
        DialogDriver driver;
        driver.answerBox = [](const wxString&) { return wxID_OK; };
        driver.approximationInserts = false;
        std::vector<wxString> entries;
        int selected = -1;
        driver.approximation = [&](TRVNaeherungDlg& d) {
            entries = listed(d);
            PressButton(&d, wxID_OK);
            selected = d.FindListBox("ID_PARAMETER")->GetSelection();
            PressButton(&d, wxID_CANCEL);
        };
        EXPECT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("ICM_APPROXIMATIONFUNCTION")));
        ASSERT_TRUE(WaitFor("the message", [&] { return !driver.boxes.empty() && selected >= 0; }));
        Settle();
        EXPECT_EQ(entries, (std::vector<wxString> { "1,5", "3,5;4", "5;7,5" }));
        ASSERT_EQ(driver.boxes.size(), 1u);
        EXPECT_TRUE(driver.boxes[0].Contains("The entry \"1,5\" is no point")) << driver.boxes[0];
        EXPECT_EQ(selected, 0);
    }
}

class FitFromGraphTest : public NewWorksheetTest { };

// On a German desktop, an exponential fit "From current graph" of the exact curve 2*e^(-0,1*x):
// the graph's points were written into the typed list as six-digit text ("1;1,80967") and read
// back, so the fit came out as -99,9998m*x+693,145m, and the typed points were gone from the list
// and, after a save, from the file. The fit takes the graph's own numbers, and the typed list
// stays in the dialog and in the file.
TEST_F(FitFromGraphTest, OnAGermanDesktopAFitFromTheGraphTakesItsOwnNumbersAndKeepsTheTypedList)
{
    if (!RunsInAProgramOfItsOwn({ { "LC_ALL", nullptr }, { "LC_NUMERIC", nullptr }, { "LANG", "de_DE.UTF-8" } }))
        return;
    ASSERT_TRUE(wxGetApp().GetSeparators().decimalSeparator == L",") << "the locale de_DE.UTF-8 is missing";
    GraphFromLine("f = 2*exp(-0,1*X)", L"f");
    ASSERT_TRUE(user::FocusForKeys(editor));
    {
        DialogDriver driver;
        driver.approximation = [](TRVNaeherungDlg& d) {
            TypePoints(d, { "1;2", "2;4", "3;8" });
            d.FindRadioButton("ID_SW13")->SetValue(true); // exponential
            d.FindCheckBox("ID_CURGRAPH")->SetValue(true);
            d.FindSpinCtrl("ID_NUMPTS")->SetValue(20);
        };
        EXPECT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("ICM_APPROXIMATIONFUNCTION")));
        ASSERT_TRUE(
            WaitFor("the fitted function", [&] { return wxString(editor->GetPlainText()).Contains("[g] = "); }));
        Settle();
        EXPECT_TRUE(driver.boxes.empty()) << (driver.boxes.empty() ? wxString() : driver.boxes[0]);
    }
    const std::vector<std::wstring> lines = EditorLines(editor);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], L"[g] = e^(-100m*x+693,147m)");
    const ApproximationData& record = view->GetRVDocument()->ApproximationData;
    EXPECT_STREQ(record.ParamStr.GetData(), L"1;2 2;4 3;8") << "the typed list stays";

    // Saved and opened again, the dialog shows the typed list.
    TemporaryDirectory folder;
    const wxString path = wxString::FromUTF8((folder / "fit.kvx").string());
    ASSERT_TRUE(document->OnSaveDocument(path));
    EXPECT_NE(ReadAll(folder / "fit.kvx").find("<ParamStr>1,2 2,4 3,8</ParamStr>"), std::string::npos);
    ASSERT_TRUE(wxGetApp().GetDocManager()->CloseDocument(document, true));
    Settle();
    view = OpenWorksheet(path);
    ASSERT_NE(view, nullptr);
    document = view->GetDocument();
    editor = view->GetEditor();
    frame = user::MenuFrame();
    ASSERT_TRUE(user::FocusForKeys(editor));
    std::vector<wxString> listed;
    bool fromGraph = false;
    {
        DialogDriver driver;
        driver.approximationInserts = false;
        driver.approximation = [&](TRVNaeherungDlg& d) {
            wxListBox* list = d.FindListBox("ID_PARAMETER");
            for (unsigned i = 0; i < list->GetCount(); ++i)
                listed.push_back(list->GetString(i));
            fromGraph = d.FindCheckBox("ID_CURGRAPH")->GetValue();
            PressButton(&d, wxID_CANCEL);
        };
        EXPECT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("ICM_APPROXIMATIONFUNCTION")));
        ASSERT_TRUE(WaitFor("the dialog", [&] { return !listed.empty(); }));
        Settle();
    }
    EXPECT_EQ(listed, (std::vector<wxString> { "1;2", "2;4", "3;8" }));
    EXPECT_TRUE(fromGraph);
    document->Modify(false);
}

// Each Insert of a fitted function left an empty line before it (kept as an empty function in the
// saved worksheet): the formula goes into the last line when that is empty, else on a new one.
TEST_F(SolveUserTest, EachFittedFunctionGoesOnTheLineAfterTheLastWithoutAnEmptyOne)
{
    const struct {
        const wchar_t* text;
        std::vector<std::wstring> before; // the lines kept ahead of the two inserted
    } cases[] = {
        { L"", {} },
        { L"[a] = 1", { L"[a] = 1" } },
        { L"[a] = 1\r\n", { L"[a] = 1" } },
        { L"[a] = 1\r\n\r\n", { L"[a] = 1", L"" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(wxString(c.text));
        SetText(c.text);
        ASSERT_TRUE(user::FocusForKeys(editor));
        for (const char* name : { "f", "h" }) {
            DialogDriver driver;
            driver.approximation = [name](TRVNaeherungDlg& d) {
                TypePoints(d, { "0,1", "1,3", "2,5" });
                d.FindTextCtrl("ID_ERGEBNIS")->SetValue(name);
            };
            const std::size_t count = Lines().size();
            EXPECT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("ICM_APPROXIMATIONFUNCTION")));
            ASSERT_TRUE(WaitFor("the fitted function", [&] {
                return std::wstring(editor->GetPlainText()).find(L"[" + std::wstring(wxString(name).wc_str()) + L"] = ")
                    != std::wstring::npos;
            }));
            Settle();
            EXPECT_TRUE(driver.boxes.empty()) << (driver.boxes.empty() ? wxString() : driver.boxes[0]);
            EXPECT_GE(Lines().size(), count);
        }
        std::vector<std::wstring> lines = Lines();
        ASSERT_EQ(lines.size(), c.before.size() + 3) << wxString(editor->GetPlainText());
        EXPECT_EQ(
            std::vector<std::wstring>(lines.begin(), lines.begin() + static_cast<long>(c.before.size())), c.before);
        EXPECT_EQ(lines[c.before.size()].rfind(L"[f] = ", 0), 0u) << wxString(lines[c.before.size()]);
        EXPECT_EQ(lines[c.before.size() + 1].rfind(L"[h] = ", 0), 0u) << wxString(lines[c.before.size() + 1]);
        EXPECT_EQ(lines.back(), L"");
    }
}

// With "From current graph" ticked and no graph to take points from, the command reads the stored
// list: an entry at fault is named whole, as typed (reading stops inside "30k,88,6", and the
// message named ",6").
TEST_F(SolveUserTest, TheCommandNamesAStoredEntryThatDoesNotReadAsTyped)
{
    SetText(L"");
    TRVGraphControl* diagram = view->GetActiveDiagram();
    ASSERT_TRUE(diagram == nullptr || !diagram->Data.Graphs.HasGraphs()) << "no graph gives the points";
    ApproximationData& record = view->GetRVDocument()->ApproximationData;
    const ApproximationData kept = record;
    record.ParamStr = L"0,1 1,3 30k,88,6 2,5";
    record.Mode = ApproximationData::kLinear;
    record.CurGraph = true;
    ASSERT_TRUE(user::FocusForKeys(editor));
    {
        DialogDriver driver;
        driver.answerBox = [](const wxString&) { return wxID_OK; };
        driver.approximation = [](TRVNaeherungDlg&) {};
        EXPECT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("ICM_APPROXIMATIONFUNCTION")));
        ASSERT_TRUE(WaitFor("the message", [&] { return !driver.boxes.empty(); }));
        Settle();
        ASSERT_EQ(driver.boxes.size(), 1u);
        EXPECT_EQ(driver.boxes[0],
            "Couldn't read points !\n\nThe entry \"30k,88,6\" is no point: X and Y are written with \",\" between "
            "them, as in 1,2, and the points apart by blanks.");
    }
    EXPECT_EQ(editor->GetPlainText(), std::wstring()) << "nothing was inserted";
    record = kept;
}

} // namespace
} // namespace rv::test
