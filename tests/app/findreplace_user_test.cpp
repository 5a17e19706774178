// The windows that stay open while the user moves between worksheets or closes one, used the way
// the user uses them: the find and replace dialog (Ctrl+F, Ctrl+R, the Edit menu, its own fields
// and buttons) and the label dialog, with tab clicks through the X server, File › Close and Close
// all answered "No", an equations window deleted through its context menu.
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>
#include <wx/combobox.h>
#include <wx/fdrepdlg.h>
#include <wx/mdi.h>
#include <wx/msgdlg.h>
#include <wx/weakref.h>
#include <wx/xrc/xmlres.h>

#include "app/mainframe.h"
#include "app/myapp.h"
#include "apptest.h"
#include "core/sharednames.h"
#include "dialogfields.h"
#include "dialogsteps.h"
#include "editor/edit.h"
#include "editor/equationsctrl.h"
#include "support/userway.h"
#include "view/trvview.h"
#include "worksheettest.h"

namespace rv::test {
namespace {

// The find or replace dialog on screen, whichever editor opened it; null when none is.
wxFindReplaceDialog* FindDialogOnScreen()
{
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxFindReplaceDialog*>(window);
        if (dialog != nullptr && dialog->IsShown() && !dialog->IsBeingDeleted())
            return dialog;
    }
    return nullptr;
}

wxWindow* Tabs() { return dynamic_cast<wxMDIParentFrame*>(wxGetApp().GetTopWindow())->GetClientWindow(); }

// A new worksheet from File › New holding `lines`, typed into its editor.
TRVView* WorksheetWith(const std::vector<std::string>& lines)
{
    TRVView* view = NewWorksheetFromMenu();
    if (view == nullptr || !user::FocusForKeys(view->GetEditor()))
        return nullptr;
    std::wstring expected;
    for (const std::string& line : lines) {
        if (!expected.empty()) {
            user::Press(WXK_RETURN);
            expected += L"\r\n";
        }
        user::Type(line);
        expected += wxString(line).ToStdWstring();
    }
    if (!WaitFor("the typed lines", [&] { return std::wstring(view->GetEditor()->GetPlainText()) == expected; }))
        return nullptr;
    return view;
}

std::wstring TextOf(TRVView* view) { return view->GetEditor()->GetPlainText(); }

// Beside the main frame on the test display.
const wxPoint kAside(700, 500);

class FrontDialogsTest : public testing::Test {
protected:
    void TearDown() override
    {
        if (wxFindReplaceDialog* dialog = FindDialogOnScreen())
            dialog->Close();
        Settle();
        kept_.reset();
        Settle();
    }

    // The dialog a key opened, once it shows, with its text fields (search, then replacement).
    wxFindReplaceDialog* DialogFromKey(int key, std::vector<wxTextCtrl*>& fields)
    {
        user::Press(key, wxMOD_CONTROL);
        wxFindReplaceDialog* dialog = nullptr;
        if (!WaitFor("the find dialog to show", [&] { return (dialog = FindDialogOnScreen()) != nullptr; }))
            return nullptr;
        fields.clear();
        TextFields(dialog, fields);
        // Moved aside, as a user moves it, off the worksheet's windows.
        dialog->Move(kAside);
        Settle();
        return dialog;
    }

    // Every worksheet the test made is closed afterwards without a question.
    std::optional<WorksheetsKept> kept_ { std::in_place };
};

// Worksheet B opens the replace dialog; the user clicks A's tab, and the dialog's buttons work on
// A, which is on screen: Replace all changed B out of sight and Find said "Cannot find string"
// while A showed the text. The dialog keeps its texts as the user moves back to B.
TEST_F(FrontDialogsTest, TheDialogWorksOnTheWorksheetInFrontAfterATabClick)
{
    TRVView* a = WorksheetWith({ " x = SQRT(4)", " one two" });
    ASSERT_NE(a, nullptr);
    TRVView* b = WorksheetWith({ " second line", " hello world" });
    ASSERT_NE(b, nullptr);
    std::vector<wxTextCtrl*> fields;
    wxFindReplaceDialog* dialog = DialogFromKey('R', fields);
    ASSERT_NE(dialog, nullptr) << "Ctrl+R";
    ASSERT_EQ(fields.size(), 2u);

    ASSERT_TRUE(user::ClickTab(Tabs(), a->GetFrame()));
    ASSERT_TRUE(WaitFor("A's tab in front", [&] { return ActiveWorksheet() == a; }));
    ASSERT_EQ(FindDialogOnScreen(), dialog) << "the dialog stays for the worksheet in front";
    FillIn(fields[0], "o");
    FillIn(fields[1], "0");
    // Replace all runs on from the caret.
    a->GetEditor()->SetSelectionOffsets(0, 0, false);
    b->GetEditor()->SetSelectionOffsets(0, 0, false);
    ClickButton(ButtonLabelled(dialog, "Replace all"));
    EXPECT_TRUE(WaitFor("A's text replaced", [&] { return TextOf(a) == L" x = SQRT(4)\r\n 0ne tw0"; }))
        << wxString(TextOf(a));
    EXPECT_EQ(TextOf(b), L" second line\r\n hello world") << "nothing changes out of sight";

    a->GetEditor()->SetSelectionOffsets(0, 0, false);
    b->GetEditor()->SetSelectionOffsets(0, 0, false);
    FillIn(fields[0], "SQRT");
    {
        BoxesSeen boxes;
        ClickButton(ButtonLabelled(dialog, "Find..."));
        EXPECT_TRUE(WaitFor("SQRT selected in A", [&] { return SelectionOf(a->GetEditor()) == std::pair(5, 9); }));
        Settle();
        EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    }
    EXPECT_EQ(SelectionOf(b->GetEditor()), std::pair(0, 0));

    user::WaitOutDoubleClick();
    ASSERT_TRUE(user::ClickTab(Tabs(), b->GetFrame()));
    ASSERT_TRUE(WaitFor("B's tab in front", [&] { return ActiveWorksheet() == b; }));
    ASSERT_EQ(FindDialogOnScreen(), dialog);
    EXPECT_EQ(fields[0]->GetValue(), "SQRT") << "the dialog keeps its texts across tabs";
    EXPECT_EQ(fields[1]->GetValue(), "0");
    FillIn(fields[0], "hello");
    ClickButton(ButtonLabelled(dialog, "Find..."));
    EXPECT_TRUE(WaitFor("hello selected in B", [&] { return SelectionOf(b->GetEditor()) == std::pair(15, 20); }));
    EXPECT_EQ(SelectionOf(a->GetEditor()), std::pair(5, 9));
}

// The replace dialog of a worksheet closed with File › Close (its changes dropped with "No")
// stays for the worksheet in front, and its buttons work there: they wrote into the find data
// of the editor that was gone, and the program died or the dialog could no longer be closed.
TEST_F(FrontDialogsTest, TheDialogOfAClosedWorksheetWorksOnTheOneInFront)
{
    TRVView* a = WorksheetWith({ " one two" });
    ASSERT_NE(a, nullptr);
    TRVView* b = WorksheetWith({ " hello world" });
    ASSERT_NE(b, nullptr);
    std::vector<wxTextCtrl*> fields;
    wxFindReplaceDialog* dialog = DialogFromKey('R', fields);
    ASSERT_NE(dialog, nullptr) << "Ctrl+R";
    ASSERT_EQ(fields.size(), 2u);
    FillIn(fields[0], "o");
    FillIn(fields[1], "0");

    ASSERT_TRUE(user::FocusForKeys(b->GetEditor()));
    {
        BoxesSeen boxes; // "No" to saving the changes
        ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), "File/Close"));
        ASSERT_TRUE(WaitFor("A in front", [&] { return ActiveWorksheet() == a; }));
        EXPECT_EQ(boxes.texts.size(), 1u);
    }
    Settle();
    ASSERT_EQ(FindDialogOnScreen(), dialog);
    EXPECT_EQ(fields[0]->GetValue(), "o");
    a->GetEditor()->SetSelectionOffsets(0, 0, false);
    ClickButton(ButtonLabelled(dialog, "Replace all"));
    EXPECT_TRUE(WaitFor("A's text replaced", [&] { return TextOf(a) == L" 0ne tw0"; })) << wxString(TextOf(a));
    a->GetEditor()->SetSelectionOffsets(0, 0, false);
    FillIn(fields[0], "n");
    ClickButton(ButtonLabelled(dialog, "Find..."));
    EXPECT_TRUE(WaitFor("the hit selected in A", [&] { return SelectionOf(a->GetEditor()) == std::pair(2, 3); }));
    ClickButton(ButtonLabelled(dialog, "Cancel"));
    EXPECT_TRUE(WaitFor("the dialog to close", [] { return FindDialogOnScreen() == nullptr; }));
    ASSERT_TRUE(user::FocusForKeys(a->GetEditor()));
    EXPECT_TRUE(user::IsEnabledInMenu(user::MenuFrame(), "Edit/Search..."));
}

// After File › Close all no worksheet is left to search: the find dialog goes with them, instead
// of sitting over the next new worksheet with buttons that reach nothing.
TEST_F(FrontDialogsTest, TheFindDialogGoesWithTheLastWorksheet)
{
    TRVView* a = WorksheetWith({ " one" });
    ASSERT_NE(a, nullptr);
    std::vector<wxTextCtrl*> fields;
    ASSERT_NE(DialogFromKey('F', fields), nullptr) << "Ctrl+F";
    {
        BoxesSeen boxes;
        ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), "File/Close all"));
        ASSERT_TRUE(
            WaitFor("every worksheet closed", [] { return wxGetApp().GetDocManager()->GetDocumentsVector().empty(); }));
    }
    EXPECT_TRUE(WaitFor("the find dialog to go", [] { return FindDialogOnScreen() == nullptr; }));
    TRVView* fresh = NewWorksheetFromMenu();
    ASSERT_NE(fresh, nullptr);
    Settle();
    EXPECT_EQ(FindDialogOnScreen(), nullptr);
    ASSERT_TRUE(user::FocusForKeys(fresh->GetEditor()));
    EXPECT_TRUE(user::IsEnabledInMenu(user::MenuFrame(), "Edit/Search..."));
}

// Ctrl+F inside an equations window, then the window deleted through its context menu: the
// dialog's next Find searches the worksheet editor, which has the keyboard; it wrote into the
// deleted editor's find data.
TEST_F(FrontDialogsTest, TheFindDialogOfADeletedEquationsWindowSearchesTheWorksheet)
{
    TRVView* a = WorksheetWith({ " alpha beta" });
    ASSERT_NE(a, nullptr);
    TRVEdit* worksheet = a->GetEditor();
    ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), wxXmlResource::GetXRCID("CMD_NEWEQUATIONS")));
    TRVEdit* equations = nullptr;
    ASSERT_TRUE(WaitFor("the equations window", [&] {
        for (wxWindow* child : worksheet->GetChildren())
            if (auto* window = dynamic_cast<TRVEquationsControl*>(child))
                equations = window->GetEdit();
        return equations != nullptr;
    }));
    ASSERT_TRUE(user::FocusForKeys(equations));
    user::Type("beta = 1");
    ASSERT_TRUE(WaitFor("the typed line", [&] { return std::wstring(equations->GetPlainText()) == L"beta = 1"; }));
    std::vector<wxTextCtrl*> fields;
    wxFindReplaceDialog* dialog = DialogFromKey('F', fields);
    ASSERT_NE(dialog, nullptr) << "Ctrl+F";
    ASSERT_FALSE(fields.empty());
    FillIn(fields[0], "beta");

    {
        DialogSteps answers({ [](wxDialog&) { return static_cast<int>(wxID_YES); } });
        const wxPoint inside(equations->GetClientSize().x / 2, equations->GetClientSize().y / 2);
        ASSERT_TRUE(user::ChooseFromContextMenu(equations, inside, wxXmlResource::GetXRCID(rv::icm::kDelEdit)));
        ASSERT_TRUE(WaitFor("the equations window deleted", [&] {
            for (wxWindow* child : worksheet->GetChildren())
                if (dynamic_cast<TRVEquationsControl*>(child) != nullptr)
                    return false;
            return true;
        }));
    }
    Settle();
    worksheet->SetSelectionOffsets(0, 0, false);
    if (wxFindReplaceDialog* stays = FindDialogOnScreen()) {
        ClickButton(ButtonLabelled(stays, "Find..."));
        EXPECT_TRUE(
            WaitFor("beta selected in the worksheet", [&] { return SelectionOf(worksheet) == std::pair(7, 11); }));
    }
}

// The label dialog serves the worksheet in front: it stays, with the text typed into it, when the
// worksheet whose command opened it is closed, and inserts into the one in front then; it went
// with the first worksheet, and the text with it. With the last worksheet it goes.
TEST_F(FrontDialogsTest, TheLabelDialogOutlivesTheWorksheetThatOpenedIt)
{
    TRVView* first = NewWorksheetFromMenu();
    ASSERT_NE(first, nullptr);
    TRVView* second = NewWorksheetFromMenu();
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), "Window/Previous"));
    ASSERT_TRUE(WaitFor("the first worksheet in front", [&] { return ActiveWorksheet() == first; }));
    ASSERT_TRUE(user::FocusForKeys(first->GetEditor()));
    ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), "Edit/Enter label..."));
    const wxWeakRef<wxDialog> labels(first->GetPanels().GetLabelEntryDialog());
    ASSERT_NE(labels.get(), nullptr);
    ASSERT_TRUE(WaitFor("the label dialog on the screen", [&] { return labels->IsShownOnScreen(); }));
    auto* field = dynamic_cast<wxComboBox*>(ChildNamed(labels, "ID_LABEL"));
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(user::FocusForKeys(field));
    user::Type("g");
    ASSERT_TRUE(WaitFor("the typed name", [&] { return field->GetValue() == "g"; }));

    ASSERT_TRUE(user::FocusForKeys(first->GetEditor()));
    ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), "File/Close"));
    ASSERT_TRUE(WaitFor("the second worksheet in front", [&] { return ActiveWorksheet() == second; }));
    Settle();
    ASSERT_NE(labels.get(), nullptr) << "the label dialog stays while a worksheet is open";
    EXPECT_TRUE(labels->IsShown());
    EXPECT_EQ(field->GetValue(), "g");
    labels->Raise();
    Settle();
    ClickOn(ChildNamed(labels, "ID_INSERT"));
    EXPECT_TRUE(WaitFor("the label in the worksheet in front", [&] {
        return std::wstring(second->GetEditor()->GetPlainText()) == L"[g]";
    })) << std::wstring(second->GetEditor()->GetPlainText());

    {
        BoxesSeen boxes;
        ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), "File/Close all"));
        ASSERT_TRUE(
            WaitFor("every worksheet closed", [] { return wxGetApp().GetDocManager()->GetDocumentsVector().empty(); }));
    }
    EXPECT_TRUE(WaitFor("the label dialog to go with the last worksheet", [&] { return labels.get() == nullptr; }));
}

} // namespace
} // namespace rv::test
