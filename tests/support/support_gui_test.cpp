// The gui main: the toolkit is up, and it has not taken the decimal point away from numbers.
#include <clocale>
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "support/support.h"

namespace rv::test {
namespace {

TEST(TestSupportGui, NumbersKeepThePointAfterGtkStarts)
{
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
    EXPECT_EQ(std::strtod("1.5", nullptr), 1.5);
}

TEST(TestSupportGui, AFrameCanBeShownAndDestroyed)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "test");
    frame->Show();
    EXPECT_TRUE(frame->IsShown());
    frame->Destroy();
}

// Code under test that asks the user is answered by the test itself, so no run ever waits on a
// dialog nobody sees.
TEST(TestSupportGui, ModalDialogsAreAnsweredByTheTest)
{
    int answer = 0;
    wxTEST_DIALOG(answer = wxMessageBox("Delete?", "Ravelo Vektis", wxYES_NO),
        wxExpectModal<wxMessageDialog>(wxNO).Describe("the delete question"));
    EXPECT_EQ(answer, wxNO);
}

} // namespace
} // namespace rv::test
