// Tab travel needs the real keyboard focus, which belongs to the whole X display: these tests
// run alone (see CMakeLists.txt), so that no other test's window takes the focus from them.
#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include "controls/tabctrl.h"
#include "fixture.h"

namespace rv {
namespace {

using test::ControlsTest;

class TabControlTest : public ControlsTest {
protected:
    // Gives `window` the focus and waits until the toolkit reports it.
    static bool Focus(wxWindow* window) { return test::FocusAndSettle(window); }

    static wxWindow* FocusAfterSettling()
    {
        Settle();
        return wxWindow::FindFocus();
    }
};

TEST_F(TabControlTest, TabMovesTheFocusToTheNextShownChildAndFinallyToTheParent)
{
    TRVTabControl* a = Tab(1, 10);
    TRVTabControl* hidden = Tab(2, 100);
    TRVTabControl* c = Tab(3, 200);
    hidden->Hide();
    ASSERT_TRUE(Focus(a));
    EXPECT_FALSE(Key(a, WXK_TAB));
    EXPECT_EQ(FocusAfterSettling(), c); // the hidden one is passed over
    Key(c, WXK_TAB, kShift);
    EXPECT_EQ(FocusAfterSettling(), panel); // after the last: the parent takes the keyboard back
}

TEST_F(TabControlTest, TabBeforeOnlyHiddenChildrenGoesToTheParent)
{
    TRVTabControl* a = Tab(1, 10);
    Tab(2, 100)->Hide();
    ASSERT_TRUE(Focus(a));
    Key(a, WXK_TAB);
    EXPECT_EQ(FocusAfterSettling(), panel);
}

TEST_F(TabControlTest, TabIntoAnEquationsFrameFocusesItsInnerWindow)
{
    TRVTabControl* a = Tab(1, 10);
    auto* frameControl = new TRVTabParentControl(panel, 2, wxPoint(100, 20), wxSize(120, 80));
    auto* inner = new wxTextCtrl(frameControl, wxID_ANY, "", wxPoint(10, 10), wxSize(100, 60));
    frameControl->SetChild(inner);
    Settle();
    ASSERT_TRUE(Focus(a));
    Key(a, WXK_TAB);
    EXPECT_EQ(FocusAfterSettling(), inner);
}

TEST_F(TabControlTest, TabWhileTheFocusIsElsewhereDoesNothing)
{
    TRVTabControl* a = Tab(1, 10);
    Tab(2, 100);
    auto* other = new wxTextCtrl(frame, wxID_ANY, "", wxPoint(10, 300), wxSize(100, 30));
    ASSERT_TRUE(Focus(other));
    EXPECT_FALSE(Key(a, WXK_TAB));
    EXPECT_EQ(FocusAfterSettling(), other);
}

TEST_F(TabControlTest, AltKeysAndOtherKeysArePassedOn)
{
    TRVTabControl* a = Tab(1, 10);
    Tab(2, 100);
    ASSERT_TRUE(Focus(a));
    panel->notices.clear();
    EXPECT_TRUE(Key(a, WXK_TAB, kAlt));
    EXPECT_TRUE(Key(a, WXK_DELETE, kAlt));
    EXPECT_TRUE(Key(a, 'X'));
    Settle();
    EXPECT_TRUE(panel->notices.empty());
    EXPECT_EQ(wxWindow::FindFocus(), a);
    // Ctrl+arrow passes through the key routine to the base control's moves.
    Key(a, WXK_RIGHT, kCtrl);
    Settle();
    EXPECT_EQ(a->GetPosition(), wxPoint(11, 20));
}

} // namespace
} // namespace rv
