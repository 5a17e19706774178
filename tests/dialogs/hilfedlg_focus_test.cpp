// The dialog base's default button, which follows the keyboard focus. The focus belongs to the
// whole X display, which every window test of a parallel run shares: this test runs alone.
#include "dialogbase_fixture.h"
#include "support/userway.h"

namespace rv {
namespace {

TEST_F(DialogBaseTest, IdleMakesTheLoadedDefaultButtonTheDefaultAgainOnceFocusLeavesTheButtons)
{
    Open();
    dialog->Show();
    Settle();
    wxButton* ok = dialog->FindButton("wxID_OK");
    wxButton* other = dialog->FindButton("ID_OTHER");
    other->SetDefault();
    other->SetFocus();
    Settle();
    ASSERT_EQ(wxWindow::FindFocus(), other) << "the display gave this dialog no keyboard focus";
    EXPECT_EQ(dialog->GetDefaultItem(), other); // a focused button keeps the role

    dialog->FindTextCtrl("ID_TEXT")->SetFocus();
    Settle();
    EXPECT_EQ(dialog->GetDefaultItem(), ok);
}

// A dialog whose Help button only counts its presses: the help book is not beside the tests.
class HelpCountingDialog : public TestDialog {
public:
    using TestDialog::TestDialog;
    void OnHelp(wxCommandEvent&) override { ++helpPresses; }
    int helpPresses = 0;
};

TEST_F(DialogBaseTest, F1PressesTheHelpButtonWhereverTheKeyboardIs)
{
    int value = 0;
    auto* counting = new HelpCountingDialog(&value);
    dialog = counting;
    ASSERT_TRUE(counting->Init(wxTheApp->GetTopWindow(), kTestHelpId, "Test title"));
    counting->Show();
    Settle();
    ASSERT_TRUE(test::user::FocusForKeys(counting->FindTextCtrl("ID_TEXT")));
    test::user::Press(WXK_F1);
    EXPECT_EQ(counting->helpPresses, 1);

    // A greyed Help button has nothing to open.
    counting->FindButton("wxID_HELP")->Disable();
    ASSERT_TRUE(test::user::FocusForKeys(counting->FindTextCtrl("ID_TEXT")));
    test::user::Press(WXK_F1);
    EXPECT_EQ(counting->helpPresses, 1);
}

} // namespace
} // namespace rv
