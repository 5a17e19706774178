// The equations window's keys that hand the keyboard focus to its inner editor. The focus belongs
// to the whole X display, which every window test of a parallel run shares: this test runs alone.
#include "equations_fixture.h"

namespace rv {
namespace {

TEST_F(EquationsWindowTest, ReturnOrAnArrowOnTheFrameMovesTheFocusIntoTheEditor)
{
    for (int code : { WXK_RETURN, WXK_LEFT, WXK_UP, WXK_RIGHT, WXK_DOWN }) {
        SCOPED_TRACE(code);
        TRVEquationsControl* control = Make();
        const wxPoint before = control->GetPosition();
        EXPECT_TRUE(Key(control, code)); // taken, not passed on to the moves of the frame
        EXPECT_EQ(control->GetPosition(), before);
        // A try in which this frame lost the activation (to a window the toolkit opened or closed
        // late) says nothing and is repeated; one in which the focus stayed on the frame of the
        // active window shows the fault.
        wxWindow* focus = nullptr;
        for (int attempt = 0; attempt < 20 && focus != control->GetEdit(); ++attempt) {
            if (Focus(control)) {
                Key(control, code);
                Settle();
                focus = wxWindow::FindFocus();
                if (focus == control && frame->IsActive()) {
                    break;
                }
            }
        }
        ASSERT_NE(focus, nullptr) << "the display's focus was never this test's";
        EXPECT_EQ(focus, control->GetEdit());
        control->Destroy();
        Settle();
    }
}

} // namespace
} // namespace rv
