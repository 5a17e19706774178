// F1 in a dialog, as a user presses it: the help book opens at the dialog's section (at the section
// of the notebook page in front, for a dialog of several pages), and the dialog stays usable while
// the book shows: clicks and keys reach it, and the book stays above it.
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <vector>
#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/modalhook.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "app/myapp.h"
#include "apptest.h"
#include "diagram/graphcontrol.h"
#include "dialogs/hilfedlg.h"
#include "editor/edit.h"
#include "support/buttons.h"
#include "support/dialogguard.h"
#include "support/settle.h"
#include "support/userway.h"
#include "view/trvview.h"
#include "worksheettest.h"

namespace rv::test {
namespace {

// Runs `inside` in the modal loop of the one dialog the command opens, then ends the dialog with
// Cancel.
class InsideTheDialog : public wxModalDialogHook {
public:
    explicit InsideTheDialog(std::function<void(TRVHilfeDlg&)> inside) : inside_(std::move(inside)) { Register(); }
    ~InsideTheDialog() override { Unregister(); }
    bool done = false;

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* d = dynamic_cast<TRVHilfeDlg*>(dialog);
        if (d == nullptr) {
            ADD_FAILURE() << "unexpected dialog \"" << dialog->GetTitle() << "\"";
            return wxID_CANCEL;
        }
        d->CallAfter([this, d] {
            inside_(*d);
            EXPECT_TRUE(PressButton(d, wxID_CANCEL));
            done = true;
        });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override { }

private:
    std::function<void(TRVHilfeDlg&)> inside_;
    RealModalLoop realLoops_;
};

// The page of `book` that holds `window`.
wxWindow* PageOf(wxWindow* window, const wxWindow* book)
{
    while (window != nullptr && window->GetParent() != book)
        window = window->GetParent();
    return window;
}

TRVGraphControl* FirstDiagram(TRVView* view)
{
    for (wxWindow* child : view->GetEditor()->GetChildren())
        if (auto* diagram = dynamic_cast<TRVGraphControl*>(child))
            return diagram;
    return nullptr;
}

class HelpFromADialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        static const bool loaded = help.AddBook(wxFileName(wxString::FromUTF8(RV_HELP_BOOK)));
        ASSERT_TRUE(loaded);
        view = ActiveWorksheet();
        ASSERT_NE(view, nullptr);
        diagram = FirstDiagram(view);
        ASSERT_NE(diagram, nullptr) << "a new worksheet comes with a diagram";
    }

    void TearDown() override
    {
        if (wxFrame* book = help.GetFrame())
            book->Close(true);
        EXPECT_TRUE(WaitFor("the help book to close", [&] { return help.GetFrame() == nullptr; }));
    }

    // The page and anchor the book shows, once it shows `expected` (or what it shows after the wait).
    wxString ShownPage(const wxString& expected)
    {
        wxString page;
        WaitFor("the help book to show its page", [&] {
            wxHtmlHelpWindow* window = help.GetHelpWindow();
            if (window == nullptr || window->GetHtmlWindow() == nullptr || help.GetFrame() == nullptr
                || !help.GetFrame()->IsShownOnScreen())
                return false;
            page = window->GetHtmlWindow()->GetOpenedPage().AfterLast('/').BeforeFirst('#') + "#"
                + window->GetHtmlWindow()->GetOpenedAnchor();
            return page == expected;
        });
        return page;
    }

    // The command chosen through the menu bar while the diagram has the focus; `inside` runs in the
    // dialog's modal loop, then Cancel ends it.
    void InDiagramProperties(std::function<void(TRVHilfeDlg&)> inside)
    {
        InsideTheDialog hook(std::move(inside));
        ASSERT_TRUE(user::FocusForKeys(diagram));
        ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), XRCID("ICM_DIAGRAMOPTIONS")));
        ASSERT_TRUE(WaitFor(
            "the dialog to end", [&] { return hook.done; }, std::chrono::seconds(60)));
    }

    wxHtmlHelpController& help = wxGetApp().GetHelpController();
    TRVView* view = nullptr;
    TRVGraphControl* diagram = nullptr;
};

// The book came up at the dialog's section, and then the dialog took no click and no key until the
// book was closed (the toolkit's controller ran a loop of its own for the book inside F1).
TEST_F(HelpFromADialogTest, TheDialogStaysUsableWhileTheBookShows)
{
    wxString page;
    bool clicked = false;
    bool typed = false;
    InDiagramProperties([&](TRVHilfeDlg& d) {
        auto* notebook = dynamic_cast<wxNotebook*>(d.FindWindow(XRCID("ID_NOTEBOOK")));
        ASSERT_NE(notebook, nullptr);
        ASSERT_EQ(notebook->GetSelection(), 0) << "the dialog opens on its first page";
        user::Press(WXK_F1);
        page = ShownPage("topics.html#t30030");
        wxCheckBox* box = d.FindCheckBox("ID_POSTPROC");
        if (box == nullptr || !user::ClickTab(notebook, PageOf(box, notebook))) {
            ADD_FAILURE() << "the page of the post-processor";
            return;
        }
        const bool was = box->GetValue();
        user::Click(box, wxPoint(6, box->GetSize().y / 2));
        clicked = WaitFor("the click to tick the box", [&] { return box->GetValue() != was; });
        wxTextCtrl* points = d.FindTextCtrl("ID_PUNKTE");
        if (points == nullptr || !user::FocusForKeys(points)) {
            ADD_FAILURE() << "the field of the points";
            return;
        }
        points->SelectAll();
        user::Type("123");
        typed = WaitFor("the keys to reach the field", [&] { return points->GetValue() == "123"; });
    });
    EXPECT_EQ(page, "topics.html#t30030");
    EXPECT_TRUE(clicked) << "a click in the dialog reaches it while the book shows";
    EXPECT_TRUE(typed) << "keys typed into the dialog reach it while the book shows";
    EXPECT_TRUE(help.GetFrame() != nullptr && help.GetFrame()->IsEnabled()) << "the book stays usable too";
}

// F1 on the "Styles" page opened the top of the page of the dialogs: each page of a dialog of
// several pages has its section, and F1 opens the one of the page in front.
TEST_F(HelpFromADialogTest, FOneOpensTheSectionOfThePageInFront)
{
    std::vector<wxString> pages;
    InDiagramProperties([&](TRVHilfeDlg& d) {
        auto* notebook = dynamic_cast<wxNotebook*>(d.FindWindow(XRCID("ID_NOTEBOOK")));
        ASSERT_NE(notebook, nullptr);
        ASSERT_EQ(notebook->GetPageCount(), 4u);
        for (const std::size_t at : { 1u, 3u, 0u, 2u }) {
            if (!user::ClickTab(notebook, notebook->GetPage(at))) {
                ADD_FAILURE() << "the tab of page " << at;
                return;
            }
            if (!user::FocusForKeys(notebook)) {
                ADD_FAILURE() << "the keyboard on page " << at;
                return;
            }
            user::Press(WXK_F1);
            pages.push_back(ShownPage(wxString::Format("topics.html#t3003%zu", at)));
        }
    });
    EXPECT_EQ(pages,
        (std::vector<wxString> {
            "topics.html#t30031", "topics.html#t30033", "topics.html#t30030", "topics.html#t30032" }));
}

} // namespace
} // namespace rv::test
