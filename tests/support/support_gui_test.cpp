// The gui main: the toolkit is up, and it has not taken the decimal point away from numbers.
#include <clocale>
#include <dlfcn.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <wx/dataobj.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/settings.h>
#include <wx/testing.h>

#include "support/settle.h"
#include "support/support.h"

namespace rv::test {
namespace {

TEST(TestSupportGui, NumbersKeepThePointAfterGtkStarts)
{
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
    EXPECT_EQ(std::strtod("1.5", nullptr), 1.5);
}

// Clicks meant apart need wait only a short double-click time between them.
TEST(TestSupportGui, TheDisplaysDoubleClickTimeIsShort)
{
    EXPECT_EQ(wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC), kDoubleClickTime.count());
}

// A picture on the clipboard goes through the toolkit's PNG handler both ways, which the program
// registers at start-up: without it a test that reads or fills the clipboard met the toolkit's
// assertion or not, as what another program had left on the display's clipboard decided.
TEST(TestSupportGui, PicturesGoThroughTheClipboardAsInTheProgram)
{
    EXPECT_NE(wxImage::FindHandler(wxBITMAP_TYPE_PNG), nullptr);
    EXPECT_NE(wxImage::FindHandler(wxBITMAP_TYPE_GIF), nullptr);
    const wxBitmapDataObject picture(wxBitmap(4, 4));
    EXPECT_GT(picture.GetDataSize(), 0u) << "the picture as the clipboard hands it on";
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

// The toolkit's own complaint about a call that used it wrongly fails the test that made it: a
// notebook asked for the tab of a page it does not hold.
TEST(SupportGui, ACriticalOfTheToolkitFailsTheTest)
{
    using GetTabLabel = void* (*)(void*, void*);
    const auto getTabLabel = reinterpret_cast<GetTabLabel>(dlsym(RTLD_DEFAULT, "gtk_notebook_get_tab_label"));
    ASSERT_NE(getTabLabel, nullptr);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "notebook");
    auto* book = new wxNotebook(frame, wxID_ANY);
    auto* stray = new wxWindow(frame, wxID_ANY);
    EXPECT_NONFATAL_FAILURE(getTabLabel(book->GetHandle(), stray->GetHandle()), "Gtk-CRITICAL");
    frame->Destroy();
    rv::test::Settle();
}

// A dialog that no wxTEST_DIALOG expects is answered at once and fails the test, rather than
// waiting for a click until CTest's timeout.
TEST(SupportGui, AnUnexpectedModalDialogIsAnsweredWithCancelAndFailsTheTest)
{
    static int answer = 0;
    EXPECT_NONFATAL_FAILURE(
        answer = wxMessageBox("Nobody expects this", "Ravelo Vektis", wxYES_NO | wxCANCEL), "Nobody expects this");
    EXPECT_EQ(answer, wxCANCEL);
}

// What a window queues for later has run once the test settles; a wait for something that never
// happens ends at its bound.
TEST(SupportGui, SettlingRunsWhatIsQueuedAndWaitsWithABound)
{
    bool ran = false;
    wxTheApp->CallAfter([&ran] { ran = true; });
    rv::test::Settle();
    EXPECT_TRUE(ran);
    int rounds = 0;
    EXPECT_TRUE(rv::test::SettleUntil([&rounds] { return ++rounds == 3; }));
    EXPECT_FALSE(rv::test::SettleUntil([] { return false; }, std::chrono::milliseconds(20)));
}

// A wait that ends at its bound says what it waited for, so a failing window test reads as the
// step that did not happen.
TEST(SupportGui, AWaitThatEndsAtItsBoundNamesWhatItWaitedFor)
{
    int rounds = 0;
    EXPECT_TRUE(rv::test::WaitFor("three rounds", [&rounds] { return ++rounds == 3; }));
    const testing::AssertionResult never = rv::test::WaitFor(
        "the dialog to close", [] { return false; }, std::chrono::milliseconds(20));
    EXPECT_FALSE(never);
    EXPECT_STREQ(never.message(), "timed out after 20 ms waiting for the dialog to close");
}
