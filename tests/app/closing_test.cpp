// A worksheet nobody changed closes without asking to save: the new one, and one just opened with
// diagrams, an equations window and a picture between its lines, after the toolkit has laid them
// out. Each is closed through its frame's File menu; the dialog guard of the test main fails the
// test on a "save changes?" question.
#include <gtest/gtest.h>
#include <wx/docview.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include "app/mainframe.h"
#include "app/myapp.h"
#include "apptest.h"
#include "view/trvview.h"

namespace rv {
namespace {

wxDocVector Documents() { return wxGetApp().GetDocManager()->GetDocumentsVector(); }

// Lets the toolkit lay the windows out (their size and move events come when it gets round to
// them) and the queued requests run.
void SettleLayout()
{
    for (int i = 0; i < 20; ++i) {
        wxTheApp->Yield(true);
        test::Settle();
        wxMilliSleep(5);
    }
}

// File > Close in the worksheet's own frame; false when the menu has no such item enabled.
bool CloseThroughTheMenu(wxDocument* document)
{
    auto* frame = dynamic_cast<wxFrame*>(document->GetFirstView()->GetFrame());
    return frame != nullptr && frame->ProcessCommand(wxID_CLOSE);
}

TEST(Closing, AFreshWorksheetClosesWithoutAQuestion)
{
    test::WorksheetsKept kept;
    SettleLayout();
    ASSERT_EQ(Documents().size(), 1u);
    wxDocument* first = Documents().front();
    EXPECT_FALSE(first->IsModified());
    ASSERT_TRUE(CloseThroughTheMenu(first));
    SettleLayout();
    EXPECT_TRUE(Documents().empty());
}

TEST(Closing, AWorksheetJustOpenedClosesWithoutAQuestion)
{
    test::WorksheetsKept kept;
    SettleLayout();
    wxArrayString args;
    args.push_back("rv");
    args.push_back(wxString::FromUTF8(RV_WORKSHEET_WITH_WINDOWS));
    wxGetApp().OpenFirstDocument(args);
    SettleLayout();
    ASSERT_EQ(Documents().size(), 2u);
    wxDocument* opened = Documents().back();
    ASSERT_EQ(opened->GetFilename(), args[1]);
    auto* view = dynamic_cast<TRVView*>(opened->GetFirstView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->CountDiagrams(), 2);
    EXPECT_FALSE(opened->IsModified());
    ASSERT_TRUE(CloseThroughTheMenu(opened));
    SettleLayout();
    EXPECT_EQ(Documents().size(), 1u);
}

// A worksheet opened and closed again before the toolkit's next idle pass (as a macro does, or the
// program itself when a file cannot be read): with the last tab in front, the pass attached its menu
// bar a second time (the toolkit's assertion "menubar already attached", a failure here); with
// another in front, the last tab came forward instead of the one the user had chosen.
TEST(Closing, AWorksheetClosedAtOnceLeavesTheTabInFrontAsItWas)
{
    test::WorksheetsKept kept;
    RVDocManager& manager = *wxGetApp().GetDocManager();
    ASSERT_NE(manager.CreateDocument(wxString(), wxDOC_NEW), nullptr);
    SettleLayout();
    ASSERT_EQ(Documents().size(), 2u);
    for (wxDocument* front : Documents()) {
        auto* frame = dynamic_cast<wxMDIChildFrame*>(front->GetFirstView()->GetFrame());
        ASSERT_NE(frame, nullptr);
        SCOPED_TRACE(front == Documents().front() ? "the first tab in front" : "the last tab in front");
        frame->Activate();
        SettleLayout();
        wxDocument* brief = manager.CreateDocument(wxString(), wxDOC_NEW);
        ASSERT_NE(brief, nullptr);
        ASSERT_TRUE(manager.CloseDocument(brief, true));
        SettleLayout();
        EXPECT_EQ(Documents().size(), 2u);
        EXPECT_EQ(frame->GetMDIParent()->GetActiveChild(), frame) << "the tab in front stays in front";
        EXPECT_EQ(frame->GetMenuBar()->GetFrame(), frame) << "its menu bar is the one shown";
    }
}

} // namespace
} // namespace rv
