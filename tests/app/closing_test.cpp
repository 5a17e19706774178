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

} // namespace
} // namespace rv
