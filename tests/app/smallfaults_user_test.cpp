// Smaller faults a user met in the worksheet window, each driven the way the user met it: the
// toolkit's complaints when a worksheet opens and closes.
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/docview.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/xrc/xmlres.h>

#include "app/mainframe.h"
#include "app/myapp.h"
#include "apptest.h"
#include "editor/edit.h"
#include "support/dialoganswer.h"
#include "support/userway.h"
#include "view/trvview.h"
#include "worksheettest.h"

namespace rv::test {
namespace {

class SmallFaultsTest : public testing::Test {
protected:
    void TearDown() override
    {
        made.CloseMade();
        Settle();
    }

    static RVDocManager& Manager() { return *wxGetApp().GetDocManager(); }

    MadeWorksheets made;
};

// A worksheet opened from the menu bar (and closed again) gives none of its windows a size the
// toolkit refuses, and has the toolkit draw nothing before it is given a size: no critical line or
// warning on the terminal for each new worksheet (the test main fails a test on any).
TEST_F(SmallFaultsTest, ANewWorksheetOpensWithoutToolkitComplaints)
{
    ASSERT_NE(NewWorksheetFromMenu(), nullptr);
    made.CloseMade();
    Settle();
}

// File > Close all asks about each changed worksheet in turn and closes every one the user lets go:
// it stopped after the first and left a changed one open without a question.
TEST_F(SmallFaultsTest, CloseAllAsksForEachChangedWorksheetAndClosesThemAll)
{
    WorksheetsKept kept;
    const char* texts[] = { "a = 1", "b = 2", "c = 3" };
    for (const char* text : texts) {
        TRVView* view = NewWorksheetFromMenu();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(user::FocusForKeys(view->GetEditor()));
        user::Type(text);
        ASSERT_TRUE(WaitFor("the worksheet to be modified", [&] { return view->GetDocument()->IsModified(); })) << text;
    }
    // The unchanged one in between closes without a question.
    ASSERT_NE(NewWorksheetFromMenu(), nullptr);
    std::vector<wxString> questions;
    const auto no = [&](wxMessageDialog& box) {
        questions.push_back(box.GetMessage());
        return wxID_NO;
    };
    wxTEST_DIALOG(EXPECT_TRUE(user::ChooseMenu(user::MenuFrame(), wxID_CLOSE_ALL)),
        rv::test::DialogAnswer<wxMessageDialog>(no, "the first question"),
        rv::test::DialogAnswer<wxMessageDialog>(no, "the second question"),
        rv::test::DialogAnswer<wxMessageDialog>(no, "the third question"));
    Settle();
    EXPECT_EQ(questions.size(), 3u);
    for (const wxDocument* document : Manager().GetDocumentsVector())
        EXPECT_FALSE(document->IsModified()) << document->GetUserReadableName() << " left open";
    EXPECT_TRUE(Manager().GetDocumentsVector().empty());
}

// Cancel in one of the questions ends Close all: the ones after it stay unasked (it went on asking
// about every other one, nine Cancels to stop), and every worksheet stays open as it was, the one
// answered No still changed (it was closed at once, its changes lost to the Cancel that followed).
// Each worksheet asked about is in front while its question shows, so that the user sees which one
// it is.
TEST_F(SmallFaultsTest, CancelInCloseAllEndsItWithTheWorksheetAskedAboutInFront)
{
    WorksheetsKept kept;
    std::vector<TRVView*> changed;
    for (const char* text : { "a = 1", "b = 2", "c = 3" }) {
        TRVView* view = NewWorksheetFromMenu();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(user::FocusForKeys(view->GetEditor()));
        user::Type(text);
        ASSERT_TRUE(WaitFor("the worksheet to be modified", [&] { return view->GetDocument()->IsModified(); })) << text;
        changed.push_back(view);
    }
    // The worksheets open before the test (the program's first one) close without a question.
    for (wxDocument* document : Manager().GetDocumentsVector()) {
        auto* view = dynamic_cast<TRVView*>(document->GetFirstView());
        if (view != nullptr && std::find(changed.begin(), changed.end(), view) == changed.end()) {
            view->ClearModified();
            document->Modify(false);
        }
    }
    const wxDocVector before = Manager().GetDocumentsVector();
    std::vector<int> answers { wxID_NO, wxID_CANCEL };
    std::vector<TRVView*> inFront;
    std::size_t asked = 0;
    const auto answer = [&](wxMessageDialog&) {
        inFront.push_back(ActiveWorksheet());
        return asked < answers.size() ? answers[asked++] : wxID_CANCEL;
    };
    wxTEST_DIALOG(EXPECT_TRUE(user::ChooseMenu(user::MenuFrame(), wxID_CLOSE_ALL)),
        rv::test::DialogAnswer<wxMessageDialog>(answer, "the first question, No"),
        rv::test::DialogAnswer<wxMessageDialog>(answer, "the second question, Cancel"));
    Settle();
    EXPECT_EQ(asked, 2u);
    EXPECT_EQ(inFront, (std::vector<TRVView*> { changed[0], changed[1] }));
    const wxDocVector open = Manager().GetDocumentsVector();
    ASSERT_EQ(open, before);
    for (TRVView* view : changed)
        EXPECT_TRUE(view->GetDocument()->IsModified());
    EXPECT_EQ(ActiveWorksheet(), changed[1]);
    for (wxDocument* document : open)
        document->Modify(false);
}

// The other commands that close every worksheet ask as Close all does: Extras > Options after its
// "Close Documents now ?" answered Yes, and File > Exit. The worksheet asked about is in front while
// its question shows (the question named a worksheet while another stayed in front), and Cancel
// ends the command: every worksheet stays, the options dialog does not open and the program does
// not end.
TEST_F(SmallFaultsTest, OptionsAndExitAskAboutEachWorksheetInFrontAndEndAtCancel)
{
    struct Case {
        const char* what;
        int command;
        bool asksFirst; // the options' own question comes before the worksheets'
    };
    const Case cases[] = {
        { "Extras > Options", XRCID("CMD_OPTIONEN"), true },
        { "File > Exit", wxID_EXIT, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorksheetsKept kept;
        std::vector<TRVView*> changed;
        for (const char* text : { "a = 1", "b = 2" }) {
            TRVView* view = NewWorksheetFromMenu();
            ASSERT_NE(view, nullptr);
            ASSERT_TRUE(user::FocusForKeys(view->GetEditor()));
            user::Type(text);
            ASSERT_TRUE(WaitFor("the worksheet to be modified", [&] { return view->GetDocument()->IsModified(); }));
            changed.push_back(view);
        }
        // An unchanged worksheet in front; the ones open before the test close without a question.
        TRVView* front = NewWorksheetFromMenu();
        ASSERT_NE(front, nullptr);
        for (wxDocument* document : Manager().GetDocumentsVector()) {
            auto* view = dynamic_cast<TRVView*>(document->GetFirstView());
            if (view != nullptr && std::find(changed.begin(), changed.end(), view) == changed.end()) {
                view->ClearModified();
                document->Modify(false);
            }
        }
        ASSERT_EQ(ActiveWorksheet(), front);
        const wxDocVector before = Manager().GetDocumentsVector();
        wxFrame* top = dynamic_cast<wxFrame*>(wxGetApp().GetTopWindow());
        ASSERT_NE(top, nullptr);

        std::vector<TRVView*> inFront;
        const auto cancel = [&](wxMessageDialog&) {
            inFront.push_back(ActiveWorksheet());
            return wxID_CANCEL;
        };
        const auto yes = [](wxMessageDialog&) { return wxID_YES; };
        if (c.asksFirst) {
            wxTEST_DIALOG(EXPECT_TRUE(user::ChooseMenu(user::MenuFrame(), c.command)),
                rv::test::DialogAnswer<wxMessageDialog>(yes, "Close Documents now, Yes"),
                rv::test::DialogAnswer<wxMessageDialog>(cancel, "the question about the first, Cancel"));
        } else {
            wxTEST_DIALOG(EXPECT_TRUE(user::ChooseMenu(user::MenuFrame(), c.command)),
                rv::test::DialogAnswer<wxMessageDialog>(cancel, "the question about the first, Cancel"));
        }
        Settle();
        EXPECT_EQ(inFront, (std::vector<TRVView*> { changed[0] }));
        EXPECT_EQ(wxGetApp().GetTopWindow(), top) << "the program goes on";
        EXPECT_FALSE(top->IsBeingDeleted());
        ASSERT_EQ(Manager().GetDocumentsVector(), before);
        EXPECT_EQ(ActiveWorksheet(), changed[0]);
        for (TRVView* view : changed) {
            view->ClearModified();
            view->GetDocument()->Modify(false);
        }
    }
}

} // namespace
} // namespace rv::test
