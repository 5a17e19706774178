// The status bar's caret field as a user watches it: after every key and command that moves the
// caret it shows where the caret of the worksheet in front now is, whichever window the command
// came from (the editor's keys, the menu bar, the find dialog, a side panel, a click, a tab).
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/button.h>
#include <wx/fdrepdlg.h>
#include <wx/listbox.h>
#include <wx/mdi.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "app/myapp.h"
#include "apptest.h"
#include "editor/edit.h"
#include "editor/edithost.h"
#include "support/support.h"
#include "support/userway.h"
#include "view/trvview.h"
#include "worksheettest.h"

namespace rv::test {
namespace {

// The button of a dialog (or of a window inside it) that shows `label`.
wxButton* LabelledButton(wxWindow* dialog, const wxString& label)
{
    for (wxWindow* child : dialog->GetChildren()) {
        if (auto* button = dynamic_cast<wxButton*>(child); button != nullptr && button->GetLabelText() == label)
            return button;
        if (wxButton* inner = LabelledButton(child, label))
            return inner;
    }
    return nullptr;
}

void PressLabelled(wxWindow* dialog, const wxString& label)
{
    wxButton* button = LabelledButton(dialog, label);
    ASSERT_NE(button, nullptr) << label;
    ClickOn(button);
}

// The text fields of a dialog, in the order of its windows.
std::vector<wxTextCtrl*> TextFieldsOf(wxWindow* window)
{
    std::vector<wxTextCtrl*> fields;
    for (wxWindow* child : window->GetChildren()) {
        if (auto* field = dynamic_cast<wxTextCtrl*>(child))
            fields.push_back(field);
        for (wxTextCtrl* inner : TextFieldsOf(child))
            fields.push_back(inner);
    }
    return fields;
}

class CaretFieldTest : public PanelRoomTest {
protected:
    static wxString Field() { return wxGetApp().GetStatusBar()->GetStatusText(kCaretStatusField); }

    // The caret of `editor` as the field writes it: the line of the selection's lower end, the
    // list separator and its column, counted here from the editor's offsets.
    static wxString CaretOf(TRVEdit* editor)
    {
        int from = 0;
        int to = 0;
        editor->GetSelectionOffsets(from, to);
        const int line = editor->GetLineFromOffset(from);
        const int column = from - editor->GetLineStartOffset(line);
        return wxString::Format("%d%s%d", line + 1, wxString(wxGetApp().GetSeparators()[0].GetData()), column);
    }

    static bool FieldShowsCaretOf(TRVEdit* editor, const std::string& after)
    {
        return WaitFor(
            ("the caret field to show the caret after " + after).c_str(), [&] { return Field() == CaretOf(editor); });
    }

    // A worksheet of twenty lines "p1 = 1" to "p20 = 20".
    TRVView* TwentyLines()
    {
        std::wstring lines;
        for (int i = 1; i <= 20; ++i)
            lines += L"p" + std::to_wstring(i) + L" = " + std::to_wstring(i) + (i < 20 ? L"\r\n" : L"");
        return Worksheet(lines.c_str());
    }
};

// Typed characters left the field where it was: at the end of line 19, "abc" typed, it still
// showed the column before them, and only Left brought it up to date. Every key and command that
// moves the caret, one after the other, leaves the field showing the caret.
TEST_F(CaretFieldTest, TheFieldFollowsTheCaretAfterEveryKeyAndCommand)
{
    TRVView* view = TwentyLines();
    ASSERT_NE(view, nullptr);
    TRVEdit* editor = view->GetEditor();
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Press(WXK_HOME, wxMOD_CONTROL);
    for (int i = 1; i < 19; ++i)
        user::Press(WXK_DOWN);
    user::Press(WXK_END);
    ASSERT_TRUE(FieldShowsCaretOf(editor, "End on line 19"));
    const wxString atEnd = Field();
    ASSERT_TRUE(atEnd.StartsWith("19")) << atEnd;

    // The user's own case: three characters typed move the field three columns on.
    user::Type("abc");
    EXPECT_TRUE(FieldShowsCaretOf(editor, "typing")) << Field() << " for " << CaretOf(editor);
    const long column = [&] {
        long value = 0;
        atEnd.AfterLast(wxGetApp().GetSeparators()[0].GetData()[0]).ToLong(&value);
        return value;
    }();
    EXPECT_EQ(Field(), wxString::Format("19%s%ld", wxString(wxGetApp().GetSeparators()[0].GetData()), column + 3));

    wxFrame* frame = user::MenuFrame();
    const auto choose = [&](const char* path) { EXPECT_TRUE(user::ChooseMenu(frame, path)) << path; };
    const struct {
        const char* what;
        bool moves; // whether the step moves the selection's lower end
        std::function<void()> act;
    } steps[] = {
        { "Left", true, [] { user::Press(WXK_LEFT); } },
        { "Backspace", true, [] { user::Press(WXK_BACK); } },
        { "Delete", false, [] { user::Press(WXK_DELETE); } },
        { "more typing", true, [] { user::Type("xyz"); } },
        { "Enter", true, [] { user::Press(WXK_RETURN); } },
        { "typing on the new line", true, [] { user::Type("q = 5"); } },
        { "Edit > Undo", true, [&] { choose("Edit/Undo"); } },
        { "Ctrl+Z", false, [] { user::Press('Z', wxMOD_CONTROL); } },
        { "Edit > Redo", false, [&] { choose("Edit/Redo"); } },
        { "Shift+Home", true, [] { user::Press(WXK_HOME, wxMOD_SHIFT); } },
        { "Edit > Cut", false, [&] { choose("Edit/Cut"); } },
        { "Up", true, [] { user::Press(WXK_UP); } },
        { "Edit > Paste", true, [&] { choose("Edit/Paste"); } },
        { "Ctrl+V", true, [] { user::Press('V', wxMOD_CONTROL); } },
        { "Home", true, [] { user::Press(WXK_HOME); } },
        { "End", true, [] { user::Press(WXK_END); } },
        { "Ctrl+Home", true, [] { user::Press(WXK_HOME, wxMOD_CONTROL); } },
        { "Ctrl+End", true, [] { user::Press(WXK_END, wxMOD_CONTROL); } },
        { "Edit > Select all", true, [&] { choose("Edit/Select all"); } },
        { "a click on the third line", true,
            [&] {
                // The line's place, found with the caret on it; the caret goes back to the end.
                wxRect line;
                const int end = editor->GetTextLength();
                editor->SetSelectionOffsets(editor->GetLineStartOffset(2), editor->GetLineStartOffset(2), false);
                ASSERT_TRUE(editor->GetCurrentLineRect(line));
                editor->SetSelectionOffsets(end, end, false);
                user::WaitOutDoubleClick();
                user::Click(editor, wxPoint(line.x + 30, line.y + line.height / 2));
                EXPECT_TRUE(WaitFor("the caret on the third line",
                    [&] { return editor->GetLineFromOffset(SelectionOf(editor).first) == 2; }));
            } },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const wxString before = CaretOf(editor);
        step.act();
        if (step.moves) {
            EXPECT_TRUE(WaitFor("the step to move the caret", [&] { return CaretOf(editor) != before; }));
        }
        EXPECT_TRUE(FieldShowsCaretOf(editor, step.what)) << Field() << " for " << CaretOf(editor);
    }
    view->GetDocument()->Modify(false);
}

// The find dialog, Replace and the side panels move the caret of the worksheet from windows of
// their own, and the field shows where it went; back in the worksheet it still does.
TEST_F(CaretFieldTest, TheFieldFollowsTheCaretMovedFromDialogsAndPanels)
{
    TRVView* view = TwentyLines();
    ASSERT_NE(view, nullptr);
    TRVEdit* editor = view->GetEditor();
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Press(WXK_HOME, wxMOD_CONTROL);
    ASSERT_TRUE(FieldShowsCaretOf(editor, "Ctrl+Home"));
    wxFrame* frame = user::MenuFrame();

    // Find: the hit on line 17 is selected.
    ASSERT_TRUE(user::ChooseMenu(frame, "Edit/Search..."));
    wxFindReplaceDialog* dialog = nullptr;
    ASSERT_TRUE(WaitFor("the find dialog to show",
        [&] { return (dialog = editor->GetFind().GetDialog()) != nullptr && dialog->IsShown(); }));
    std::vector<wxTextCtrl*> fields = TextFieldsOf(dialog);
    ASSERT_FALSE(fields.empty());
    ASSERT_TRUE(user::FocusForKeys(fields[0]));
    fields[0]->SelectAll();
    user::Type("p17");
    ASSERT_TRUE(WaitFor("the search text", [&] { return fields[0]->GetValue() == "p17"; }));
    PressLabelled(dialog, "Find...");
    ASSERT_TRUE(
        WaitFor("the hit selected", [&] { return editor->GetLineFromOffset(SelectionOf(editor).first) == 16; }));
    EXPECT_TRUE(FieldShowsCaretOf(editor, "Find")) << Field() << " for " << CaretOf(editor);
    PressLabelled(dialog, "Cancel");
    ASSERT_TRUE(WaitFor("the find dialog to close", [&] { return editor->GetFind().GetDialog() == nullptr; }));
    ASSERT_TRUE(user::FocusForKeys(editor));
    EXPECT_TRUE(FieldShowsCaretOf(editor, "the find dialog closed")) << Field() << " for " << CaretOf(editor);

    // Replace: the caret behind the replacement on line 5.
    user::Press(WXK_HOME, wxMOD_CONTROL);
    ASSERT_TRUE(user::ChooseMenu(frame, "Edit/Replace..."));
    ASSERT_TRUE(WaitFor("the replace dialog to show",
        [&] { return (dialog = editor->GetFind().GetDialog()) != nullptr && dialog->IsShown(); }));
    fields = TextFieldsOf(dialog);
    ASSERT_EQ(fields.size(), 2u);
    ASSERT_TRUE(user::FocusForKeys(fields[0]));
    fields[0]->SelectAll();
    user::Type("= 5");
    ASSERT_TRUE(user::FocusForKeys(fields[1]));
    fields[1]->SelectAll();
    user::Type("= 555");
    ASSERT_TRUE(WaitFor("the replacement", [&] { return fields[1]->GetValue() == "= 555"; }));
    PressLabelled(dialog, "Replace");
    ASSERT_TRUE(
        WaitFor("the replaced text", [&] { return EditorLines(editor)[4].find(L"= 555") != std::wstring::npos; }));
    EXPECT_TRUE(FieldShowsCaretOf(editor, "Replace")) << Field() << " for " << CaretOf(editor);
    PressLabelled(dialog, "Cancel");
    ASSERT_TRUE(WaitFor("the replace dialog to close", [&] { return editor->GetFind().GetDialog() == nullptr; }));

    // Function selection: its Insert types the chosen function at the caret.
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Press(WXK_END, wxMOD_CONTROL);
    ASSERT_TRUE(user::ChooseMenu(frame, XRCID("ICM_SELECTFUNCTION")));
    wxWindow* catalogue = nullptr;
    ASSERT_TRUE(WaitFor("the catalogue", [&] {
        return (catalogue = view->GetPanels().FindPanel("pnlFunktionen")) != nullptr && catalogue->IsShownOnScreen();
    }));
    auto* functions = dynamic_cast<wxListBox*>(ChildNamed(catalogue, "ID_FUNKTIONEN"));
    ASSERT_NE(functions, nullptr);
    user::Click(functions, wxPoint(20, 8));
    ASSERT_TRUE(WaitFor("a function chosen", [&] { return functions->GetSelection() != wxNOT_FOUND; }));
    const std::wstring before = editor->GetPlainText();
    ClickOn(catalogue->FindWindow(wxID_YES));
    ASSERT_TRUE(WaitFor("the function inserted", [&] { return std::wstring(editor->GetPlainText()) != before; }));
    EXPECT_TRUE(FieldShowsCaretOf(editor, "the catalogue's Insert")) << Field() << " for " << CaretOf(editor);

    // Calculate value: its Insert puts the result behind the caret's line. The catalogue goes
    // first, so that the whole panel is in sight.
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Press(WXK_RETURN);
    ASSERT_TRUE(user::ChooseMenu(frame, XRCID("ICM_SELECTFUNCTION")));
    ASSERT_TRUE(user::ChooseMenu(frame, XRCID("ICM_SINGLEVALUE")));
    wxWindow* values = nullptr;
    ASSERT_TRUE(WaitFor("Calculate value", [&] {
        return (values = view->GetPanels().FindPanel("pnlEinzelwert")) != nullptr && values->IsShownOnScreen();
    }));
    wxWindow* expression = ChildNamed(values, "ID_DIESEFUNKTXT");
    ASSERT_NE(expression, nullptr);
    ASSERT_TRUE(user::FocusForKeys(expression));
    user::Type("2+3");
    ClickOn(values->FindWindow(wxID_YES));
    ASSERT_TRUE(WaitFor("the value calculated", [&] { return ChildNamed(values, "ID_ERGEBNIS")->GetLabel() == "5"; }))
        << ChildNamed(values, "ID_ERGEBNIS")->GetLabel();
    const std::wstring calculated = editor->GetPlainText();
    ClickOn(values->FindWindow(wxID_NO));
    ASSERT_TRUE(WaitFor("the value inserted", [&] { return std::wstring(editor->GetPlainText()) != calculated; }));
    EXPECT_TRUE(FieldShowsCaretOf(editor, "Calculate value's Insert")) << Field() << " for " << CaretOf(editor);
    view->GetDocument()->Modify(false);
}

// The field shows the caret of the worksheet in front: after a change of tab it is the caret of
// the worksheet brought to the front, and what is typed there moves it.
TEST_F(CaretFieldTest, TheFieldShowsTheCaretOfTheWorksheetInFront)
{
    TRVView* first = TwentyLines();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(user::FocusForKeys(first->GetEditor()));
    user::Press(WXK_END, wxMOD_CONTROL);
    ASSERT_TRUE(FieldShowsCaretOf(first->GetEditor(), "Ctrl+End in the first worksheet"));
    TRVView* second = Worksheet(L"s = 1");
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(user::FocusForKeys(second->GetEditor()));
    user::Press(WXK_HOME, wxMOD_CONTROL);
    EXPECT_TRUE(FieldShowsCaretOf(second->GetEditor(), "the second worksheet opened"));
    auto* parent = dynamic_cast<wxMDIParentFrame*>(wxGetApp().GetTopWindow());
    ASSERT_NE(parent, nullptr);

    for (TRVView* view : { first, second, first }) {
        const std::string which = view == first ? "the first worksheet" : "the second worksheet";
        SCOPED_TRACE(which);
        user::WaitOutDoubleClick();
        ASSERT_TRUE(user::ClickTab(parent->GetClientWindow(), view->GetFrame()));
        ASSERT_TRUE(WaitFor("the clicked tab in front", [&] { return wxWindow::FindFocus() == view->GetEditor(); }));
        EXPECT_TRUE(FieldShowsCaretOf(view->GetEditor(), "a click on the tab of " + which))
            << Field() << " for " << CaretOf(view->GetEditor());
        user::Type("k");
        EXPECT_TRUE(FieldShowsCaretOf(view->GetEditor(), "typing in " + which))
            << Field() << " for " << CaretOf(view->GetEditor());
    }
    for (TRVView* view : { first, second })
        view->GetDocument()->Modify(false);
}

} // namespace
} // namespace rv::test
