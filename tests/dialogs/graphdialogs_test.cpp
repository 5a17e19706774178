// The diagram window's graph dialogs on the program's own application object and resources: the
// data points dialog (a text in the edit dialog's editor) and the graph properties dialog, each
// created on its record, its controls set, a button pressed and the record read back.
#include <gtest/gtest.h>
#include <string>

#include "dialogs/solvedialogs_fixture.h"
#include "dialogs/wertedlg.h"
#include "editor/edit.h"

namespace rv {
namespace {

using test::PressButton;
using test::RunModalDriven;

constexpr const wchar_t* kTable = L"1 2\r\n3 4\r\n";

class WerteDialogTest : public testing::Test {
protected:
    int Run(int button, const wchar_t* typed)
    {
        TRVWerteDlg dialog(&text);
        EXPECT_TRUE(dialog.Init(wxGetApp().GetTopWindow(), 3015, "Modify data points - g"));
        EXPECT_EQ(dialog.GetTitle(), "Modify data points - g");
        TRVEdit* editor = dialog.GetEditor();
        // The table is in the editor, with the caret at its start.
        shown = editor->GetPlainText();
        editor->ClearTextBuffer();
        if (typed != nullptr) {
            editor->SetSelectionOffsets(0, 0, false);
            editor->InsertText(typed, false, true, false);
        }
        return RunModalDriven(&dialog, [&] {
            PressButton(&dialog, button);
            return false;
        });
    }

    KLPStr text { kTable };
    std::wstring shown;
};

TEST_F(WerteDialogTest, OkHandsTheEditedTextBackAsPlainLines)
{
    EXPECT_EQ(Run(wxID_OK, L"0 9\r\n"), wxID_OK);
    EXPECT_EQ(shown, L"1 2\r\n3 4\r\n");
    EXPECT_STREQ(text.GetData(), L"0 9\r\n1 2\r\n3 4\r\n");
}

TEST_F(WerteDialogTest, CancelLeavesTheCallersText)
{
    EXPECT_EQ(Run(wxID_CANCEL, L"garbage"), wxID_CANCEL);
    EXPECT_STREQ(text.GetData(), kTable);
}

} // namespace
} // namespace rv
