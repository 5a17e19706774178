// Lines longer than a worksheet file holds, made the way a user makes lines: Delete at a line's end
// and Backspace at a line's start join two lines, a key types onto a full line, Replace all in the
// replace dialog widens lines. Each is turned down with the bound named and nothing changed, its undo
// included (here with a bound of 40 bytes; in the program the 16 MB of one line). Five pastes of
// 4 million digits joined with Delete made a line of 20 million digits that no save could write.
#include <chrono>
#include <cstddef>
#include <cwchar>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <wx/button.h>
#include <wx/event.h>
#include <wx/fdrepdlg.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/xrc/xmlres.h>

#include "apptest.h"
#include "editor/edit.h"
#include "support/dialoganswer.h"
#include "support/support.h"
#include "support/userway.h"
#include "worksheettest.h"

namespace rv::test {
namespace {

constexpr std::size_t kBound = 40;

class LongLineTest : public NewWorksheetTest {
protected:
    void SetUp() override
    {
        NewWorksheetTest::SetUp();
        kept_ = SetPasteLineBytes(kBound);
    }
    void TearDown() override
    {
        SetPasteLineBytes(kept_);
        if (wxFindReplaceDialog* dialog = editor->GetFind().GetDialog())
            dialog->Destroy();
        NewWorksheetTest::TearDown();
    }

public:
    // The replace dialog closed, the keys back in the editor.
    void CloseReplaceDialog()
    {
        if (wxFindReplaceDialog* dialog = editor->GetFind().GetDialog())
            dialog->Close();
        Settle();
        ASSERT_TRUE(user::FocusForKeys(editor));
    }
    // The replace dialog opened with its key, its fields filled and its Replace all button clicked.
    void ReplaceAll(const wxString& search, const wxString& replacement)
    {
        Replace(search, replacement, "replace all");
    }
    // The same with the button labelled `button` (in lower case).
    void Replace(const wxString& search, const wxString& replacement, const wxString& button)
    {
        user::Press('R', wxMOD_CONTROL);
        wxFindReplaceDialog* dialog = nullptr;
        ASSERT_TRUE(WaitFor("the replace dialog", [&] { return (dialog = editor->GetFind().GetDialog()) != nullptr; }));
        std::vector<wxTextCtrl*> fields;
        wxButton* all = nullptr;
        const wxString label = button;
        std::function<void(wxWindow*)> walk = [&](wxWindow* window) {
            for (wxWindow* child : window->GetChildren()) {
                if (auto* field = dynamic_cast<wxTextCtrl*>(child))
                    fields.push_back(field);
                if (auto* button = dynamic_cast<wxButton*>(child);
                    button != nullptr && button->GetLabelText().Lower() == label)
                    all = button;
                walk(child);
            }
        };
        walk(dialog);
        ASSERT_EQ(fields.size(), 2u);
        ASSERT_NE(all, nullptr);
        fields[0]->SetValue(search);
        fields[1]->SetValue(replacement);
        ClickOn(all);
    }

private:
    std::size_t kept_ = 0;
};

TEST_F(LongLineTest, AChangeThatMakesALineLongerThanAWorksheetHoldsIsTurnedDownAndChangesNothing)
{
    const std::wstring a20(20, L'a');
    const std::wstring b21(21, L'b');
    const struct Case {
        const char* what;
        std::wstring text; // inserted as the user would paste it, an undo item of its own
        TextPos caret;
        std::function<void(LongLineTest&)> act;
        const char* said; // the refusal, or null: made
        const wchar_t* made;
    } cases[] = {
        { "Delete at a line's end", a20 + L"\r\n" + b21, { 20, 1 }, [](LongLineTest&) { user::Press(WXK_DELETE); },
            "a line of 41 bytes", nullptr },
        { "Backspace at a line's start", a20 + L"\r\n" + b21, { 0, 2 }, [](LongLineTest&) { user::Press(WXK_BACK); },
            "a line of 41 bytes", nullptr },
        { "Delete joining to the byte", a20 + L"\r\n" + std::wstring(20, L'b'), { 20, 1 },
            [](LongLineTest&) { user::Press(WXK_DELETE); }, nullptr, L"aaaaaaaaaaaaaaaaaaaabbbbbbbbbbbbbbbbbbbb" },
        { "a key on a full line", std::wstring(40, L'a'), { 40, 1 }, [](LongLineTest&) { user::Type("c"); },
            "a line of 41 bytes", nullptr },
        { "Replace all", L"x = 1\r\n" + a20 + L" 1", { 0, 1 },
            [](LongLineTest& t) { t.ReplaceAll("1", std::string(20, '1')); }, "a line of 41 bytes", nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(user::FocusForKeys(editor));
        editor->SetSelection(TextPos { 0, 1 }, TextPos { 0, 1 }, false);
        editor->InsertText(c.text.c_str(), false, true, false);
        editor->SetSelection(c.caret, c.caret, false);
        const std::wstring before = editor->GetPlainText();
        const int undoAt = editor->GetUndoList().GetIndex();
        const int undoItems = editor->GetUndoList().GetLastIndex();
        if (c.said == nullptr) {
            c.act(*this);
            EXPECT_TRUE(WaitFor("the change", [&] { return std::wstring(editor->GetPlainText()) != before; }));
            EXPECT_EQ(std::wstring(editor->GetPlainText()).substr(0, std::wcslen(c.made)), c.made);
        } else {
            wxString said;
            wxTEST_DIALOG(
                {
                    c.act(*this);
                    EXPECT_TRUE(WaitFor("the refusal", [&] { return !said.empty(); }));
                },
                DialogAnswer<wxMessageDialog>(
                    [&said](wxMessageDialog& box) {
                        said = box.GetMessage();
                        return static_cast<int>(wxID_OK);
                    },
                    "the change turned down"));
            EXPECT_NE(said.find(c.said), wxString::npos) << said;
            EXPECT_NE(said.find("at most 40 bytes"), wxString::npos) << said;
            EXPECT_EQ(std::wstring(editor->GetPlainText()), before) << "nothing changed";
            EXPECT_EQ(editor->GetSelection().end, c.caret);
            EXPECT_EQ(editor->GetUndoList().GetIndex(), undoAt) << "the undo untouched";
            EXPECT_EQ(editor->GetUndoList().GetLastIndex(), undoItems);
        }
        if (wxFindReplaceDialog* dialog = editor->GetFind().GetDialog())
            dialog->Close();
        Settle();
        editor->Clear();
    }
}

// Places the selection from column `from` to column `to` of the caret's line with the keys.
void SelectWithKeys(int from, int to)
{
    user::Press(WXK_HOME);
    for (int i = 0; i < from; ++i)
        user::Press(WXK_RIGHT);
    for (int i = from; i < to; ++i)
        user::Press(WXK_RIGHT, wxMOD_SHIFT);
}

std::wstring WithCodes(TRVEdit* editor) { return editor->GetModel().GetText().GetData(); }

// A comment line with a word made bold with the command of the tool bar's Bold (from the menu bar:
// View › Comment font › Bold), changed the user's way: Replace all in the replace dialog (Ctrl+R)
// of "a " on both sides of the bold word's end, keys typed over the end of the word and the blank
// behind it, the dialog's Replace of the end of a bold word. The text behind each change keeps
// its format, the new text takes the format where the replaced text began, the file saved holds
// the codes so, and Ctrl+Z gives every code back as it stood. Replace all made "gamma" bold, in
// the file too (the code that ended the bold went with the replaced blank), the typed Z made
// "amma" bold, and a replacement of the end of a bold word came out plain.
TEST_F(LongLineTest, AReplacementKeepsTheFormatOfTheTextAroundIt)
{
    SetPasteLineBytes(1000);
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Type(" alpha beta gamma");
    ASSERT_TRUE(WaitFor("the line typed", [&] { return WithCodes(editor) == L" alpha beta gamma"; }))
        << WithCodes(editor);
    SelectWithKeys(7, 11);
    ASSERT_TRUE(user::ChooseMenu(frame, "View/Comment font/Bold"));
    const std::wstring bold = L" alpha \f1beta\f0 gamma";
    ASSERT_TRUE(WaitFor("beta bold", [&] { return WithCodes(editor) == bold; })) << WithCodes(editor);

    const std::wstring replaced = L" alphX \f1betX \f0gamma";
    user::Press(WXK_HOME);
    ReplaceAll("a ", "X ");
    EXPECT_TRUE(WaitFor("the replacements", [&] { return WithCodes(editor) == replaced; })) << WithCodes(editor);
    CloseReplaceDialog();
    user::Press('Z', wxMOD_CONTROL);
    EXPECT_TRUE(WaitFor("the Replace all undone", [&] { return WithCodes(editor) == bold; })) << WithCodes(editor);

    SelectWithKeys(10, 13);
    user::Type("Z");
    EXPECT_TRUE(WaitFor("the Z typed", [&] { return WithCodes(editor) == L" alpha \f1betZ\f0amma"; }))
        << WithCodes(editor);
    user::Press('Z', wxMOD_CONTROL);
    EXPECT_TRUE(WaitFor("the typing undone", [&] { return WithCodes(editor) == bold; })) << WithCodes(editor);

    // The end of the bold word, replaced from the dialog's Replace.
    user::Press(WXK_HOME);
    Replace("ta", "t0", "replace");
    EXPECT_TRUE(WaitFor("the end replaced", [&] { return WithCodes(editor) == L" alpha \f1bet0\f0 gamma"; }))
        << WithCodes(editor);
    CloseReplaceDialog();
    user::Press('Z', wxMOD_CONTROL);
    EXPECT_TRUE(WaitFor("the Replace undone", [&] { return WithCodes(editor) == bold; })) << WithCodes(editor);

    // Saved, the file holds the code that ends the bold where it stands on the screen.
    user::Press(WXK_HOME);
    ReplaceAll("a ", "X ");
    ASSERT_TRUE(WaitFor("the replacements", [&] { return WithCodes(editor) == replaced; })) << WithCodes(editor);
    CloseReplaceDialog();
    TemporaryDirectory folder;
    const std::string path = (folder / "formats.kvx").string();
    ASSERT_TRUE(view->GetDocument()->OnSaveDocument(path));
    std::ifstream in(path, std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find("alphX &#139;1betX &#139;0gamma"), std::string::npos) << saved;
}

// Does what the user does with the progress window of a long Replace all, once it shows: the run
// goes on meanwhile, so the user's keys and clicks are sent from inside it, as the window's
// first paint passes by.
class ProgressWindowWatch : public wxEventFilter {
public:
    explicit ProgressWindowWatch(std::function<void(wxWindow&)> act) : act_(std::move(act))
    {
        wxEvtHandler::AddFilter(this);
    }
    ~ProgressWindowWatch() override { wxEvtHandler::RemoveFilter(this); }
    ProgressWindowWatch(const ProgressWindowWatch&) = delete;
    ProgressWindowWatch& operator=(const ProgressWindowWatch&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        if (acted || event.GetEventType() != wxEVT_PAINT)
            return Event_Skip;
        auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
        auto* top = dynamic_cast<wxGenericProgressDialog*>(window != nullptr ? wxGetTopLevelParent(window) : nullptr);
        if (top == nullptr)
            return Event_Skip;
        acted = true;
        title = top->GetTitle();
        act_(*top);
        return Event_Skip;
    }

    bool acted = false;
    wxString title;

private:
    std::function<void(wxWindow&)> act_;
};

// A Replace all that runs for more than a moment (here from its start) shows its progress in a
// window: Escape or its Cancel stops the run with nothing replaced and nothing added to undo;
// left alone it replaces every hit and the window goes. Replace all of a 9-million-digit line
// ran for minutes with no way to stop it but ending the program.
TEST_F(LongLineTest, ALongReplaceAllShowsItsProgressAndEscapeOrCancelStopsIt)
{
    SetPasteLineBytes(100000000);
    const std::chrono::milliseconds keptDelay = SetReplaceProgressDelay(std::chrono::milliseconds(0));
    const std::unique_ptr<void, std::function<void(void*)>> restore(
        reinterpret_cast<void*>(1), [=](void*) { SetReplaceProgressDelay(keptDelay); });
    std::wstring digits;
    for (int i = 0; i < 300000; ++i)
        digits += L"1234567890";
    const auto onCancel = [](wxWindow& window) {
        auto* cancel = dynamic_cast<wxButton*>(window.FindWindow(wxID_CANCEL));
        EXPECT_NE(cancel, nullptr);
        return cancel != nullptr ? cancel->GetScreenRect().GetPosition() + cancel->GetSize() / 2 : wxPoint();
    };
    const struct Way {
        const char* how;
        std::function<void(wxWindow&)> act;
        bool stopped;
    } ways[] = {
        { "Escape",
            [&](wxWindow& window) {
                // The window takes the keys as a window manager gives them to a window that
                // comes up; the test's display has none.
                window.Raise();
                wxUIActionSimulator().Char(WXK_ESCAPE);
            },
            true },
        { "Cancel",
            [&](wxWindow& window) {
                wxUIActionSimulator simulator;
                simulator.MouseMove(onCancel(window));
                simulator.MouseClick();
            },
            true },
        { "left alone", [](wxWindow&) {}, false },
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.how);
        ASSERT_TRUE(user::FocusForKeys(editor));
        editor->SetSelection(TextPos { 0, 1 }, TextPos { 0, 1 }, false);
        editor->InsertText(digits.c_str(), false, true, false);
        editor->SetSelection(TextPos { 0, 1 }, TextPos { 0, 1 }, false);
        const int undoAt = editor->GetUndoList().GetIndex();
        const int undoItems = editor->GetUndoList().GetLastIndex();
        ProgressWindowWatch watch(way.act);
        ReplaceAll("1234567890", "12345678901");
        const auto progressShown = [] {
            for (wxWindow* window : wxTopLevelWindows)
                if (dynamic_cast<wxGenericProgressDialog*>(window) != nullptr && window->IsShown())
                    return true;
            return false;
        };
        ASSERT_TRUE(WaitFor("the run to end", [&] {
            return watch.acted && !progressShown()
                && (way.stopped || editor->GetModel().LineLength(1) != static_cast<int>(digits.size()));
        }));
        EXPECT_EQ(watch.title, wxS("Replace Text"));
        if (way.stopped) {
            EXPECT_EQ(editor->GetModel().LineLength(1), static_cast<int>(digits.size())) << "nothing replaced";
            EXPECT_EQ(editor->GetUndoList().GetIndex(), undoAt) << "nothing to undo";
            EXPECT_EQ(editor->GetUndoList().GetLastIndex(), undoItems);
        } else {
            EXPECT_EQ(editor->GetModel().LineLength(1), static_cast<int>(digits.size() + digits.size() / 10));
        }
        CloseReplaceDialog();
        editor->Clear();
    }
}

} // namespace
} // namespace rv::test
