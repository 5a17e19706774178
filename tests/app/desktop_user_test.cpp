// The commands that reach other programs, chosen as a user chooses them in a worksheet the
// program opened: Send to... with a stand-in mail program first on the search path, the help
// menu's links with a fake opener, the spreadsheet copy onto the real clipboard, and Save
// enabled only while the worksheet is modified.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "app/myapp.h"
#include "apptest.h"
#include "editor/edit.h"
#include "platform/links.h"
#include "support/support.h"
#include "support/userway.h"
#include "view/trvview.h"

namespace rv::test {
namespace {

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

class FakeOpener : public LinkOpener {
public:
    bool Open(const wxString& url) override
    {
        opened.push_back(url);
        return true;
    }
    std::vector<wxString> opened;
};

TRVView& Worksheet()
{
    TRVView* view = ActiveWorksheet();
    EXPECT_NE(view, nullptr);
    return *view;
}

TEST(DesktopUser, SendToHandsTheSavedWorksheetToTheMailProgramAsOneArgumentEach)
{
    TemporaryDirectory folder;
    const std::filesystem::path log = folder / "arguments.txt";
    const std::filesystem::path program = folder / "xdg-email";
    std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << log.string()
                           << ".part'\n/bin/mv '" << log.string() << ".part' '" << log.string() << "'\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    ScopedPath path(folder.Path());

    TRVView& view = Worksheet();
    const std::filesystem::path file = folder / "run 1.kvx";
    ASSERT_TRUE(view.GetDocument()->OnSaveDocument(file.string()));
    wxFrame* frame = user::MenuFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(user::IsEnabledInMenu(frame, wxID_SAVE)) << "Save with nothing changed";
    EXPECT_TRUE(user::IsEnabledInMenu(frame, wxID_DUPLICATE));
    EXPECT_TRUE(user::ChooseMenu(frame, wxID_DUPLICATE));
    ASSERT_TRUE(SettleUntil([&] { return std::filesystem::exists(log); }, std::chrono::milliseconds(20000)));
    const std::vector<std::string> expected { "--utf8", "--subject", "run 1.kvx", "--attach", file.string() };
    EXPECT_EQ(ReadLines(log), expected);
}

TEST(DesktopUser, WithoutAMailProgramSendToSaysSo)
{
    TemporaryDirectory folder;
    ScopedPath path(folder.Path());
    TRVView& view = Worksheet();
    ASSERT_TRUE(view.GetDocument()->OnSaveDocument((folder / "w.kvx").string()));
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
    std::ofstream(program) << "#!/bin/sh\necho sent > '" << log.string() << "'\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    ScopedPath path(folder.Path());

    wxFrame* frame = user::MenuFrame();
    ASSERT_NE(frame, nullptr);
    TRVView* before = ActiveWorksheet();
    ASSERT_TRUE(user::ChooseMenu(frame, wxID_NEW));
    ASSERT_TRUE(SettleUntil([&] { return ActiveWorksheet() != nullptr && ActiveWorksheet() != before; }));
    frame = user::MenuFrame();
    bool chosen = false;
    wxTEST_DIALOG(
        chosen = user::ChooseMenu(frame, wxID_DUPLICATE), wxExpectModal<wxFileDialog>(wxString(), wxID_CANCEL));
    EXPECT_TRUE(chosen);
    Settle();
    wxMilliSleep(200);
    Settle();
    EXPECT_FALSE(std::filesystem::exists(log));
}

TEST(DesktopUser, TheHelpMenuLinksReachTheOpener)
{
    FakeOpener fake;
    ScopedService<LinkOpener> scope(&fake);
    wxFrame* frame = user::MenuFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(user::ChooseMenu(frame, XRCID("ICM_HOMEPAGE")));
    EXPECT_TRUE(user::ChooseMenu(frame, XRCID("ICM_FEEDBACK")));
    ASSERT_EQ(fake.opened.size(), 2u);
    EXPECT_EQ(fake.opened[0], wxGetApp().Settings().homepageAddress);
    EXPECT_EQ(fake.opened[1],
        "mailto:" + wxGetApp().Settings().feedbackAddress + "?subject=User%20feedback%20Ravelo%20Vektis%206.07");

    // The forum has no menu item; its command still answers.
    wxCommandEvent forum(wxEVT_MENU, XRCID("ICM_FORUM"));
    Worksheet().ProcessEvent(forum);
    ASSERT_EQ(fake.opened.size(), 3u);
    EXPECT_EQ(fake.opened[2], wxGetApp().Settings().forumAddress);
}

TEST(DesktopUser, CopyForSpreadsheetPutsTheTwoRowsOnTheClipboard)
{
    TRVView& view = Worksheet();
    TRVEdit* editor = view.GetEditor();
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Type("a = X*X");
    user::Press(WXK_RETURN);
    user::Type("b = [a]+3.14159");
    ASSERT_TRUE(
        SettleUntil([&] { return std::wstring(editor->GetPlainText()).find(L"3.14159") != std::wstring::npos; }));
    wxFrame* frame = user::MenuFrame();
    EXPECT_TRUE(user::IsEnabledInMenu(frame, wxID_SAVE)) << "Save once the worksheet changed";
    ASSERT_TRUE(editor->SetSelectionOffsets(0, 1000, false));
    EXPECT_TRUE(user::ChooseMenu(frame, XRCID("CMD_SPREADCOPY")));
    wxString text;
    ASSERT_TRUE(SettleUntil([&] {
        if (!wxTheClipboard->Open())
            return false;
        wxTextDataObject data;
        const bool got = wxTheClipboard->GetData(data);
        wxTheClipboard->Close();
        text = data.GetText();
        return got && text.Contains("[a]");
    }));
    EXPECT_EQ(text.ToStdString(), "[a]\t[b]\tX\r\n=C2*C2\t=A2+3.14159\t1\r\n");
    view.GetDocument()->Modify(false);
}

} // namespace
} // namespace rv::test
