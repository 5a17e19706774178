// The commands that reach other programs, chosen as a user chooses them in a worksheet the
// program opened: Send to... with a stand-in mail program first on the search path, the help
// menu's links with a fake opener, the spreadsheet copy onto the real clipboard, and Save
// enabled only while the worksheet is modified.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/hyperlink.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "app/myapp.h"
#include "apptest.h"
#include "dialogs/aboutdlg.h"
#include "editor/edit.h"
#include "platform/links.h"
#include "support/buttons.h"
#include "support/dialoganswer.h"
#include "support/dialogguard.h"
#include "support/support.h"
#include "support/userway.h"
#include "view/trvview.h"

namespace rv::test {
namespace {

// Reads the file one line at a time, with the line ends dropped, to compare a helper's logged
// arguments as a list. A file that is not there gives an empty list.
std::vector<std::string> ReadLines(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// PATH set to one folder for the life of a test; the previous value comes back afterwards.
class ScopedPath {
public:
    explicit ScopedPath(const std::filesystem::path& folder)
    {
        // wxGetEnv reports whether PATH had a value and stores it in previous_. The destructor
        // writes PATH back only in that case.
        had_ = wxGetEnv("PATH", &previous_);
        wxSetEnv("PATH", folder.string());
    }
    ~ScopedPath()
    {
        if (had_)
            wxSetEnv("PATH", previous_);
    }

private:
    bool had_ = false;
    wxString previous_;
};

// Records every address handed to it, in order, and reports success, so no outside program starts.
// The tests read `opened` to see which addresses the commands passed on.
class FakeOpener : public LinkOpener {
public:
    bool Open(const wxString& url) override
    {
        opened.push_back(url);
        return true;
    }
    std::vector<wxString> opened;
};

TEST(DesktopUser, SendToHandsTheSavedWorksheetToTheMailProgramAsOneArgumentEach)
{
    TemporaryDirectory folder;
    const std::filesystem::path log = folder / "arguments.txt";
    const std::filesystem::path program = folder / "xdg-email";
    std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << log.string()
                           << ".part'\n/bin/mv '" << log.string() << ".part' '" << log.string() << "'\n";
    // owner_all makes the script executable, so the command can start it from the PATH folder.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    // With PATH holding only this folder, the script is the only xdg-email the command can find.
    ScopedPath path(folder.Path());

    TRVView* view = ActiveWorksheet();
    ASSERT_NE(view, nullptr) << "a worksheet in front";
    const std::filesystem::path file = folder / "run 1.kvx";
    // Saving gives the worksheet a name and leaves it unmodified. That is why Save must be greyed
    // below, and why Send to asks no name first.
    ASSERT_TRUE(view->GetDocument()->OnSaveDocument(file.string()));
    wxFrame* frame = user::MenuFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(user::IsEnabledInMenu(frame, wxID_SAVE)) << "Save with nothing changed";
    EXPECT_TRUE(user::IsEnabledInMenu(frame, wxID_DUPLICATE));
    EXPECT_TRUE(user::ChooseMenu(frame, wxID_DUPLICATE));
    // The helper runs as a separate process and may be slow to start, so the wait allows twenty
    // seconds.
    ASSERT_TRUE(WaitFor(
        "the opener to write its log", [&] { return std::filesystem::exists(log); }, std::chrono::milliseconds(20000)));
    // A file name with a space still arrives as one argument. The subject is the bare file name,
    // and the attachment is the full path.
    const std::vector<std::string> expected { "--utf8", "--subject", "run 1.kvx", "--attach", file.string() };
    EXPECT_EQ(ReadLines(log), expected);
}

TEST(DesktopUser, WithoutAMailProgramSendToSaysSo)
{
    TemporaryDirectory folder;
    // The folder is empty, so PATH finds no mail program and the only answer expected is the
    // message box. wxTEST_DIALOG fails the test if that box does not come.
    ScopedPath path(folder.Path());
    TRVView* view = ActiveWorksheet();
    ASSERT_NE(view, nullptr) << "a worksheet in front";
    ASSERT_TRUE(view->GetDocument()->OnSaveDocument((folder / "w.kvx").string()));
    wxFrame* frame = user::MenuFrame();
    ASSERT_NE(frame, nullptr);
    bool chosen = false;
    wxTEST_DIALOG(chosen = user::ChooseMenu(frame, wxID_DUPLICATE),
        wxExpectModal<wxMessageDialog>(wxID_OK).Describe("Couldn't send eMail!"));
    EXPECT_TRUE(chosen);
}

// An unnamed worksheet asks for a name first; cancelling the save dialog sends nothing.
TEST(DesktopUser, SendToAnUnnamedWorksheetCancelledInTheSaveDialogSendsNothing)
{
    TemporaryDirectory folder;
    const std::filesystem::path log = folder / "arguments.txt";
    const std::filesystem::path program = folder / "xdg-email";
    // This script writes the log only if it is run, so the log's absence shows nothing was sent.
    std::ofstream(program) << "#!/bin/sh\necho sent > '" << log.string() << "'\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    ScopedPath path(folder.Path());

    wxFrame* frame = user::MenuFrame();
    ASSERT_NE(frame, nullptr);
    TRVView* before = ActiveWorksheet();
    ASSERT_TRUE(user::ChooseMenu(frame, wxID_NEW));
    ASSERT_TRUE(
        WaitFor("the new worksheet", [&] { return ActiveWorksheet() != nullptr && ActiveWorksheet() != before; }));
    // The frame is fetched again, since the new worksheet may have brought its own menu frame to
    // the front.
    frame = user::MenuFrame();
    bool chosen = false;
    wxTEST_DIALOG(
        chosen = user::ChooseMenu(frame, wxID_DUPLICATE), wxExpectModal<wxFileDialog>(wxString(), wxID_CANCEL));
    EXPECT_TRUE(chosen);
    // The settles and the pause give a helper that wrongly started time to write its log before
    // the check.
    Settle();
    wxMilliSleep(200);
    Settle();
    EXPECT_FALSE(std::filesystem::exists(log));
}

TEST(DesktopUser, TheHelpMenuLinksReachTheOpener)
{
    FakeOpener fake;
    // The fake stays installed as the link opener until the scope ends.
    ScopedService<LinkOpener> scope(&fake);
    wxFrame* frame = user::MenuFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(user::ChooseMenu(frame, XRCID("ICM_HOMEPAGE")));
    EXPECT_TRUE(user::ChooseMenu(frame, XRCID("ICM_FEEDBACK")));
    ASSERT_EQ(fake.opened.size(), 2u);
    EXPECT_EQ(fake.opened[0], wxGetApp().Settings().homepageAddress);
    // The feedback link is a mailto address, with a subject in which each space is written as %20.
    EXPECT_EQ(fake.opened[1],
        "mailto:" + wxGetApp().Settings().feedbackAddress + "?subject=User%20feedback%20Ravelo%20Vektis%206.07");

    // The forum has no menu item; its command still answers.
    wxCommandEvent forum(wxEVT_MENU, XRCID("ICM_FORUM"));
    TRVView* view = ActiveWorksheet();
    ASSERT_NE(view, nullptr) << "a worksheet in front";
    // Sent straight to the view's event handler, since no menu item carries this id.
    view->ProcessEvent(forum);
    ASSERT_EQ(fake.opened.size(), 3u);
    EXPECT_EQ(fake.opened[2], wxGetApp().Settings().forumAddress);
}

// A stand-in for xdg-email or xdg-open on a desktop without a mail program or browser: it starts,
// leaves its arguments in `log` and gives up with xdg-utils' status for a missing tool.
void FailingHelper(const std::filesystem::path& folder, const char* name, const std::filesystem::path& log)
{
    const std::filesystem::path program = folder / name;
    // The arguments are written before the exit with status 3, so the log shows the helper started
    // even though it failed.
    std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << log.string()
                           << "'\nexit 3\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
}

struct Message {
    wxString text;
    wxString title;
};

// The message box of a helper's failure, which comes when the helper ends, after the command.
rv::test::DialogAnswer<wxMessageDialog> TakeMessage(std::vector<Message>& boxes)
{
    // Records the box's text and caption and ends it with OK. `boxes` is taken by reference, so it
    // must outlive the answer.
    return rv::test::DialogAnswer<wxMessageDialog>(
        [&boxes](wxMessageDialog& box) {
            boxes.push_back({ box.GetMessage(), box.GetCaption() });
            return wxID_OK;
        },
        "the helper's failure");
}

// The commands that hand something to a helper program say so when the helper gives up after it
// started, and when there is no helper at all.
TEST(DesktopUser, AHelperThatFailsIsReportedByTheCommandThatStartedIt)
{
    // When addressAsTitle is true, the expected text is the message, a blank line, then the
    // homepage address.
    struct Case {
        const char* command;
        const char* helper;
        const char* message;
        bool addressAsTitle;
    };
    const Case cases[] = {
        { "wxID_DUPLICATE", "xdg-email", "Couldn't send eMail!", false },
        { "ICM_HOMEPAGE", "xdg-open", "Could not open Website!", true },
        { "ICM_FEEDBACK", "xdg-open", "Couldn't send eMail.", false },
    };
    for (const Case& c : cases) {
        for (const bool installed : { true, false }) {
            SCOPED_TRACE(wxString::Format("%s, helper %s", c.command, installed ? "failing" : "missing").utf8_string());
            TemporaryDirectory folder;
            const std::filesystem::path log = folder / "arguments.txt";
            // In the missing case no script is written, and the check at the end expects no log.
            if (installed)
                FailingHelper(folder.Path(), c.helper, log);
            ScopedPath path(folder.Path());
            TRVView* view = ActiveWorksheet();
            ASSERT_NE(view, nullptr) << "a worksheet in front";
            // Saved first so Send to goes straight to the helper, without asking for a name.
            ASSERT_TRUE(view->GetDocument()->OnSaveDocument((folder / "w.kvx").string()));
            wxFrame* frame = user::MenuFrame();
            ASSERT_NE(frame, nullptr);
            // wxID_DUPLICATE is a stock id with no XRC name, so it is mapped by hand. The other
            // commands are looked up through XRCID.
            const int id = wxString(c.command) == "wxID_DUPLICATE" ? wxID_DUPLICATE : XRCID(c.command);
            std::vector<Message> boxes;
            // The box appears only when the helper ends, after the command has returned. The wait
            // therefore sits inside the wxTEST_DIALOG block that answers it.
            wxTEST_DIALOG(
                {
                    EXPECT_TRUE(user::ChooseMenu(frame, id));
                    ASSERT_TRUE(WaitFor(
                        "the message box", [&] { return !boxes.empty(); }, std::chrono::milliseconds(20000)))
                        << "the failure reported";
                },
                TakeMessage(boxes));
            // Exactly one box: the failure is reported once, whether the helper failed or was
            // missing.
            ASSERT_EQ(boxes.size(), 1u);
            // Titled with the program's name: the address that failed goes below the message.
            EXPECT_EQ(boxes[0].text,
                c.addressAsTitle ? c.message + ("\n\n" + wxGetApp().Settings().homepageAddress) : wxString(c.message));
            EXPECT_EQ(boxes[0].title, "Ravelo Vektis");
            EXPECT_EQ(std::filesystem::exists(log), installed) << "the helper was started";
        }
    }
}

// The About box's links, clicked as a user clicks them in the box opened from the help menu: the
// mail link closes the box and reports the mail program's failure when it comes; the homepage
// link reports the browser's failure and leaves the box open.
class AboutLinksClicked : public wxModalDialogHook {
public:
    // The hook is registered for the object's lifetime. Every modal dialog shown meanwhile goes
    // through Enter and Exit.
    explicit AboutLinksClicked(bool mail) : mail_(mail) { Register(); }
    ~AboutLinksClicked() override { Unregister(); }

    std::vector<Message> boxes;
    bool aboutShown = false;

protected:
    // A message box is recorded and ended with OK; if the About box is still open, an OK press on
    // it is queued so its loop ends too. The About box gets a queued click and wxID_NONE, so it
    // runs modally as shown. Any other dialog also gets wxID_NONE.
    int Enter(wxDialog* dialog) override
    {
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
            boxes.push_back({ box->GetMessage(), box->GetCaption() });
            if (about_ != nullptr)
                about_->CallAfter([about = about_] { PressButton(about, wxID_OK); });
            return wxID_OK;
        }
        auto* about = dynamic_cast<TRVAboutDlg*>(dialog);
        if (about == nullptr)
            return wxID_NONE;
        aboutShown = true;
        about_ = about;
        about->CallAfter([this, about] { Click(*about); });
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        // Forgetting the closed box keeps a later message box from pressing a button on it.
        if (dialog == about_)
            about_ = nullptr;
    }

private:
    // Searches the window's children depth first. In mail mode a SendControl gets a left button
    // press. Otherwise the hyperlink whose URL is the homepage gets a hyperlink event.
    void Click(wxWindow& window)
    {
        for (wxWindow* child : window.GetChildren()) {
            if (auto* link = dynamic_cast<SendControl*>(child); link != nullptr && mail_) {
                wxMouseEvent down(wxEVT_LEFT_DOWN);
                down.SetEventObject(link);
                link->ProcessWindowEvent(down);
                return;
            }
            if (auto* link = dynamic_cast<wxHyperlinkCtrl*>(child);
                link != nullptr && !mail_ && link->GetURL() == wxGetApp().Settings().homepageAddress) {
                wxHyperlinkEvent click(link, link->GetId(), link->GetURL());
                link->ProcessWindowEvent(click);
                return;
            }
            Click(*child);
        }
    }

    bool mail_;
    wxDialog* about_ = nullptr;
    RealModalLoop realLoop_;
};

TEST(DesktopUser, TheAboutBoxLinksReportAFailingHelper)
{
    for (const bool mail : { true, false }) {
        SCOPED_TRACE(mail ? "mail link" : "homepage link");
        TemporaryDirectory folder;
        const std::filesystem::path log = folder / "arguments.txt";
        // Only xdg-open is replaced: the mail link, too, goes out through it as a mailto address,
        // as the log check shows.
        FailingHelper(folder.Path(), "xdg-open", log);
        ScopedPath path(folder.Path());
        wxFrame* frame = user::MenuFrame();
        ASSERT_NE(frame, nullptr);
        AboutLinksClicked clicks(mail);
        EXPECT_TRUE(user::ChooseMenu(frame, wxID_ABOUT));
        ASSERT_TRUE(WaitFor(
            "the message box", [&] { return !clicks.boxes.empty(); }, std::chrono::milliseconds(20000)))
            << "the failure reported";
        EXPECT_TRUE(clicks.aboutShown);
        ASSERT_EQ(clicks.boxes.size(), 1u);
        if (mail) {
            EXPECT_EQ(clicks.boxes[0].text, "Couldn't send eMail!");
            EXPECT_EQ(clicks.boxes[0].title, "Ravelo Vektis");
            // The log's first line begins with mailto and the feedback address that the link
            // handed to xdg-open.
            EXPECT_TRUE(ReadAll(log).starts_with("mailto:" + wxGetApp().Settings().feedbackAddress.utf8_string()));
        } else {
            EXPECT_EQ(clicks.boxes[0].text, "Could not open Website!\n\n" + wxGetApp().Settings().homepageAddress);
            EXPECT_EQ(clicks.boxes[0].title, "Ravelo Vektis");
            EXPECT_EQ(ReadAll(log), wxGetApp().Settings().homepageAddress.utf8_string() + "\n");
        }
    }
}

TEST(DesktopUser, CopyForSpreadsheetPutsTheTwoRowsOnTheClipboard)
{
    TRVView* view = ActiveWorksheet();
    ASSERT_NE(view, nullptr) << "a worksheet in front";
    TRVEdit* editor = view->GetEditor();
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Type("a = X*X");
    user::Press(WXK_RETURN);
    user::Type("b = [a]+3.14159");
    ASSERT_TRUE(WaitFor("the pasted number in the editor",
        [&] { return std::wstring(editor->GetPlainText()).find(L"3.14159") != std::wstring::npos; }));
    wxFrame* frame = user::MenuFrame();
    EXPECT_TRUE(user::IsEnabledInMenu(frame, wxID_SAVE)) << "Save once the worksheet changed";
    // The end offset 1000 lies past the short text, so the selection takes in both lines.
    ASSERT_TRUE(editor->SetSelectionOffsets(0, 1000, false));
    EXPECT_TRUE(user::ChooseMenu(frame, XRCID("CMD_SPREADCOPY")));
    wxString text;
    // The clipboard is opened and closed on each poll, until its text holds the header "[a]".
    ASSERT_TRUE(WaitFor("the pasted text in the editor", [&] {
        if (!wxTheClipboard->Open())
            return false;
        wxTextDataObject data;
        const bool got = wxTheClipboard->GetData(data);
        wxTheClipboard->Close();
        text = data.GetText();
        return got && text.Contains("[a]");
    }));
    // A header row of the names comes first, then a row of formulas with CRLF line ends. For
    // example, a = X*X becomes =C2*C2 because X sits in column C of row 2 with value 1, and b
    // becomes =A2+3.14159.
    EXPECT_EQ(text.ToStdString(), "[a]\t[b]\tX\r\n=C2*C2\t=A2+3.14159\t1\r\n");
    // The worksheet is marked unmodified again, so closing it later asks no question about saving.
    view->GetDocument()->Modify(false);
}

} // namespace
} // namespace rv::test
