// The plain line view's idle handler inside real MDI frames, which follows the editor holding the
// keyboard focus. The focus belongs to the whole X display, which every window test of a parallel
// run shares: this test runs alone.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/mdi.h>

#include "editor/edit.h"
#include "editor/plainview.h"
#include "support/settle.h"

namespace rv {
namespace {

using test::Settle;

// The idle handler in real frames: the view follows the focused editor of its own worksheet
// only while that worksheet is the active child frame.
TEST(PlainViewFramesTest, TheIdleStepFollowsTheFocusedEditorOfTheActiveWorksheet)
{
    auto* main = new wxMDIParentFrame(nullptr, wxID_ANY, "main", wxPoint(0, 0), wxSize(700, 500));
    wxWindow* previousTop = wxTheApp->GetTopWindow();
    wxTheApp->SetTopWindow(main);
    auto* child = new wxMDIChildFrame(main, wxID_ANY, "sheet");
    auto* view = new TRVEditPlainView(child, wxID_ANY, wxPoint(0, 0), wxSize(400, -1), wxTE_READONLY);
    auto* edit = new TRVEdit(child, wxID_ANY, wxPoint(0, 40), wxSize(400, 200), wxVSCROLL | wxHSCROLL, "edit",
        ZahlFormatObj(), kEditModeWorksheet);
    main->Show();
    child->Show();
    child->Activate();
    Settle();
    edit->InsertText(L"y=2*x", false, false, false);
    edit->SetSelection(TextPos { 0, 1 }, TextPos { 0, 1 }, false);
    ASSERT_EQ(main->GetActiveChild(), child);
    // The idle step runs at once after the editor was seen holding the focus.
    bool focused = false;
    for (int attempt = 0; attempt < 20 && !focused; ++attempt) {
        edit->SetFocus();
        for (int i = 0; i < 20 && wxWindow::FindFocus() != edit; ++i) {
            Settle();
        }
        focused = wxWindow::FindFocus() == edit;
        if (focused) {
            wxIdleEvent idle;
            view->ProcessWindowEvent(idle);
        }
    }
    if (focused) {
        EXPECT_EQ(view->GetValue(), "y=2*x");
    }

    // Another worksheet becomes the active one: the view goes blank.
    auto* other = new wxMDIChildFrame(main, wxID_ANY, "other");
    other->Show();
    other->Activate();
    Settle();
    EXPECT_EQ(main->GetActiveChild(), other);
    wxIdleEvent again;
    view->ProcessWindowEvent(again);
    EXPECT_EQ(view->GetValue(), "");
    wxTheApp->SetTopWindow(previousTop);
    main->Destroy();
    Settle();
    EXPECT_TRUE(focused) << "the display's focus was never this test's";
}

} // namespace
} // namespace rv
