// The dialog base's default button, which follows the keyboard focus. The focus belongs to the
// whole X display, which every window test of a parallel run shares: this test runs alone.
#include "dialogbase_fixture.h"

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

} // namespace
} // namespace rv
