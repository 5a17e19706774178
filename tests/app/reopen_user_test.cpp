// A worksheet the user typed, saved and opened again: the caret and the selection come back on the
// characters they were on, though the lines come back in their stored form.
#include <gtest/gtest.h>
#include <string>
#include <wx/docview.h>

#include "apptest.h"
#include "document/trvdocument.h"
#include "editor/edit.h"
#include "support/settle.h"
#include "support/support.h"
#include "support/userway.h"
#include "view/trvview.h"
#include "worksheettest.h"

namespace rv::test {
namespace {

class ReopenTest : public NewWorksheetTest {
protected:
    // Saves the worksheet as the program does, closes it and opens the file again.
    TRVView* SaveAndReopen()
    {
        const std::string path = (folder / "typed.kvx").string();
        EXPECT_TRUE(view->GetRVDocument()->SaveFile(path));
        view->GetRVDocument()->Modify(false);
        wxDocManager::GetDocumentManager()->CloseDocument(document, true);
        Settle();
        document = nullptr;
        return OpenWorksheet(wxString::FromUTF8(path));
    }

    static std::wstring Selected(TRVEdit* reopened)
    {
        int from = 0;
        int to = 0;
        reopened->GetSelectionOffsets(from, to);
        return std::wstring(reopened->GetPlainText())
            .substr(std::size_t(std::min(from, to)), std::size_t(std::abs(to - from)));
    }

    TemporaryDirectory folder;
};

TEST_F(ReopenTest, TheSelectionComesBackOnTheCharactersItWasOn)
{
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Type("a=1");
    user::Press(WXK_RETURN);
    user::Type("b=22");
    user::Press(WXK_HOME, wxMOD_SHIFT);
    ASSERT_TRUE(WaitFor("line 2 selected", [&] { return Selected(editor) == L"b=22"; })) << wxString(Selected(editor));
    TRVView* reopened = SaveAndReopen();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(EditorLines(reopened->GetEditor()).at(1), L"[b] = 22");
    EXPECT_EQ(Selected(reopened->GetEditor()), L"[b] = 22");
}

TEST_F(ReopenTest, TheCaretComesBackBetweenTheCharactersItWasBetween)
{
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Type("a=1");
    user::Press(WXK_RETURN);
    user::Type("b  =  22");
    user::Press(WXK_LEFT);
    ASSERT_TRUE(WaitFor("the caret between the digits", [&] {
        int from = 0;
        int to = 0;
        editor->GetSelectionOffsets(from, to);
        return from == to && from == editor->GetLineStartOffset(1) + 7;
    }));
    TRVView* reopened = SaveAndReopen();
    ASSERT_NE(reopened, nullptr);
    TRVEdit* again = reopened->GetEditor();
    EXPECT_EQ(EditorLines(again).at(1), L"[b] = 22");
    int from = 0;
    int to = 0;
    again->GetSelectionOffsets(from, to);
    EXPECT_EQ(from, to);
    // Between the two digits of the second line.
    EXPECT_EQ(std::wstring(again->GetPlainText()).substr(0, std::size_t(from)), L"[a] = 1\r\n[b] = 2");
}

} // namespace
} // namespace rv::test
