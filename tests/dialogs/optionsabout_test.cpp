// The options dialog and the about box on the bare test application with the program's embedded
// layouts and its settings record in the settings role, as the application installs it: the
// options read from and written into the record, the reset and the colour buttons acting at once,
// and the about box's version and links, the licence page from the help book's folder.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/colordlg.h>
#include <wx/filefn.h>
#include <wx/hyperlink.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "app/appsettings.h"
#include "core/help.h"
#include "core/settings.h"
#include "dialogs/aboutdlg.h"
#include "dialogs/optionendlg.h"
#include "dialogs/programresources.h"
#include "platform/links.h"
#include "support/buttons.h"
#include "support/dialoganswer.h"
#include "support/dialogguard.h"
#include "support/settle.h"
#include "support/support.h"

namespace rv {
namespace {

using test::DialogAnswer;
using test::PressButton;
using test::RunModalThen;
using test::Settle;

// Each test on a fresh user's settings record of its own; it leaves the working folder as it
// found it.
class OptionsTest : public testing::Test {
protected:
    static void SetUpTestSuite() { test::LoadProgramResources(); }

    void SetUp() override { folder_ = std::filesystem::current_path(); }
    void TearDown() override
    {
        if (dialog != nullptr)
            dialog->Destroy();
        Settle();
        std::filesystem::current_path(folder_);
        std::filesystem::remove(test::ConfigHome() / "Ravelo Vektis 6 defaults");
    }

    TRVOptionenDlg& Open()
    {
        dialog = new TRVOptionenDlg();
        EXPECT_TRUE(dialog->Init(wxTheApp->GetTopWindow(), TRVOptionenDlg::kHelpId, "Options"));
        return *dialog;
    }
    wxCheckBox& Box(const char* name)
    {
        wxCheckBox* box = dialog->FindCheckBox(name);
        EXPECT_NE(box, nullptr) << name;
        return *box;
    }

    MyAppSettings settings;
    ScopedService<AppSettings> installed { &settings };
    TRVOptionenDlg* dialog = nullptr;

private:
    std::filesystem::path folder_;
};

// The dialog only needs to be built, not shown, for every control named in the embedded layout to
// be found by its type and name. The last check makes OK the button that Enter triggers.
TEST_F(OptionsTest, EveryControlIsInTheLayout)
{
    Open();
    for (const char* name : { "ID_SW10", "ID_SW21", "ID_SW20", "ID_WARN_SOLVE", "ID_WARN_DELETE", "ID_DIAGAVAIL",
             "ID_EMFFORMAT", "ID_REALRESULTS", "ID_FUNCSELVISIBLE", "ID_LABELBOLD", "ID_LABELITALIC",
             "ID_LABELUNDERLINE", "ID_COMMENTBOLD", "ID_COMMENTITALIC", "ID_COMMENTUNDERLINE", "ID_SCROLLTRACK",
             "ID_GRAPHSYMBOL", "ID_GRAPHFETT", "ID_DIAGFRAME", "ID_DIAGENDVALUES", "ID_DIAGXVALUESVERT", "ID_GRAPHSORT",
             "ID_GRAPHTEXT", "ID_SPACE", "ID_TAB", "ID_IMG_DATA", "ID_HEADER", "ID_XVALUES" })
        EXPECT_NE(dialog->FindCheckBox(name), nullptr) << name;
    for (const char* name : { "ID_SINGLEPTS", "ID_INTERPTS", "ID_INTERPTSM" })
        EXPECT_NE(dialog->FindRadioButton(name), nullptr) << name;
    for (const char* name : { "ID_ERGEBNIS", "ID_DEC_SEPARATOR", "ID_LIST_SEPARATOR" })
        EXPECT_NE(dialog->FindTextCtrl(name), nullptr) << name;
    for (const char* name : { "ID_DIAGUNDOCOUNT", "ID_XCOLUMN" })
        EXPECT_NE(dialog->FindSpinCtrl(name), nullptr) << name;
    for (const char* name : { "wxID_OK", "ID_RESET", "wxID_CANCEL", "wxID_HELP", "ID_SELPATH", "ID_LABELCOLOUR",
             "ID_COMMENTCOLOUR", "ID_DIAGCOLOUR" })
        EXPECT_NE(dialog->FindButton(name), nullptr) << name;
    EXPECT_EQ(dialog->GetDefaultButton(), dialog->FindButton("wxID_OK"));
}

// The record is filled before Open because Init reads it into the controls. The label style word
// 0x37 shows all three label boxes ticked. With bold and underline cleared it comes back as 0x32.
// The options bit for lower-case names follows ID_SW20, and the two maximised-frame bits, which no
// box shows, survive OK. The diagram flags 0x11 come back as 0x8, rebuilt only from the boxes.
TEST_F(OptionsTest, TheControlsShowTheSettingsAndOkWritesThemBack)
{
    MyAppSettings& s = settings;
    s.labelFontStyle = 0x37;
    s.commentFontStyle = 0;
    s.options = kOptLowerCaseNames | kOptFrameMaximised | kOptChildFramesMaximised | kOptWarnBeforeSolve;
    s.graphSymb = 0x10;
    s.graphOpt = 0x6;
    s.graphDarst = 2;
    s.diagFlags = 0x11;
    s.undoCount = 7;
    s.graphLoadOptions.mode = 3;
    Open();
    EXPECT_TRUE(Box("ID_LABELBOLD").GetValue());
    EXPECT_TRUE(Box("ID_LABELITALIC").GetValue());
    EXPECT_TRUE(Box("ID_LABELUNDERLINE").GetValue());
    EXPECT_FALSE(Box("ID_COMMENTBOLD").GetValue());
    EXPECT_TRUE(Box("ID_SW20").GetValue());
    EXPECT_TRUE(Box("ID_WARN_SOLVE").GetValue());
    EXPECT_FALSE(Box("ID_WARN_DELETE").GetValue());
    EXPECT_TRUE(Box("ID_GRAPHSYMBOL").GetValue());
    EXPECT_FALSE(Box("ID_GRAPHFETT").GetValue());
    EXPECT_TRUE(dialog->FindRadioButton("ID_INTERPTSM")->GetValue());
    EXPECT_TRUE(Box("ID_DIAGAVAIL").GetValue());
    EXPECT_FALSE(Box("ID_DIAGFRAME").GetValue());
    EXPECT_EQ(dialog->FindSpinCtrl("ID_DIAGUNDOCOUNT")->GetValue(), 7);
    EXPECT_TRUE(Box("ID_GRAPHSORT").GetValue());
    EXPECT_TRUE(Box("ID_GRAPHTEXT").GetValue());

    // A folder that exists under the path's first 199 characters, which OK stores (a folder that
    // is not there is refused).
    test::TemporaryDirectory folder;
    // The path runs past 250 characters, so the stored value must be its cut-off head.
    const std::filesystem::path deep = folder / std::string(240, 'd');
    const wxString longPath = wxString(deep.string()) + "/" + wxString('e', 20);
    ASSERT_GT(longPath.length(), 250u);
    std::filesystem::create_directories(deep);
    // The cut-off head must exist as a folder too, since that is what OK checks and stores.
    std::filesystem::create_directories(longPath.Left(TRVOptionenDlg::kMaxFilePath).utf8_string());
    // Saved so the working directory is put back right after OK, before TearDown's own restore.
    const wxString workingFolder = wxGetCwd();
    dialog->FindTextCtrl("ID_ERGEBNIS")->SetValue(longPath);
    Box("ID_LABELBOLD").SetValue(false);
    Box("ID_LABELUNDERLINE").SetValue(false);
    Box("ID_SW20").SetValue(false);
    Box("ID_WARN_DELETE").SetValue(true);
    Box("ID_GRAPHSYMBOL").SetValue(false);
    Box("ID_GRAPHFETT").SetValue(true);
    dialog->FindRadioButton("ID_INTERPTS")->SetValue(true);
    Box("ID_DIAGAVAIL").SetValue(false);
    Box("ID_DIAGXVALUESVERT").SetValue(true);
    Box("ID_GRAPHSORT").SetValue(false);
    Box("ID_HEADER").SetValue(true);
    Box("ID_TAB").SetValue(false);
    dialog->FindTextCtrl("ID_DEC_SEPARATOR")->SetValue(",");
    dialog->FindTextCtrl("ID_LIST_SEPARATOR")->SetValue(";");
    dialog->FindSpinCtrl("ID_XCOLUMN")->SetValue(3);
    dialog->FindSpinCtrl("ID_DIAGUNDOCOUNT")->SetValue(0);
    {
        // The log is scoped to the OK press alone. An empty log shows that the long path was taken
        // without any message.
        test::LogCapture log;
        // The dialog runs modally and OK is pressed from inside its loop, so the return value is
        // the code the dialog ended with.
        EXPECT_EQ(RunModalThen(*dialog, [this] { PressButton(dialog, wxID_OK); }), wxID_OK);
        EXPECT_TRUE(log.Messages().empty());
    }
    wxSetWorkingDirectory(workingFolder);

    // Unticking bold and underline leaves only the italic part of the 0x37 word.
    EXPECT_EQ(s.labelFontStyle, 0x32) << "only Italic";
    EXPECT_EQ(s.commentFontStyle, 0) << "none ticked";
    EXPECT_EQ(s.options, kOptFrameMaximised | kOptChildFramesMaximised | kOptWarnBeforeSolve | kOptWarnBeforeDelete)
        << "the maximised-frame bits kept";
    EXPECT_EQ(s.graphSymb, 0x11);
    EXPECT_EQ(s.graphOpt, 0x7);
    EXPECT_EQ(s.graphDarst, 1);
    // Unlike the options word, bits that no box shows are dropped here: 0x11 becomes 0x8.
    EXPECT_EQ(s.diagFlags, 0x8) << "the flags word made from the boxes alone";
    EXPECT_EQ(s.undoCount, 0);
    // Only the first kMaxFilePath characters of the typed path reach the record.
    EXPECT_EQ(s.GetFilePath(), longPath.Left(TRVOptionenDlg::kMaxFilePath));
    EXPECT_EQ(s.graphLoadOptions.mode, GraphFileLoadOptions::kModeLinkFile);
    EXPECT_TRUE(s.graphLoadOptions.headerIncluded);
    EXPECT_FALSE(s.graphLoadOptions.tabSeparator);
    EXPECT_EQ(std::wstring(s.graphLoadOptions.decimalSeparator.GetData()), L",");
    EXPECT_EQ(std::wstring(s.graphLoadOptions.listSeparator.GetData()), L";");
    EXPECT_EQ(s.graphLoadOptions.xValuesColumn, 3);
}

// The graph import defaults took a decimal separator equal to the list separator, or none. OK
// refuses it, shows the field's page and takes nothing; the pair mended is taken.
TEST_F(OptionsTest, OkRefusesImportSeparatorsThatCannotBeToldApart)
{
    MyAppSettings& s = settings;
    s.undoCount = 7;
    Open();
    // The loop climbs from the field until it reaches the window whose parent is a notebook; that
    // window is the field's page.
    wxNotebook* book = nullptr;
    wxWindow* page = dialog->FindTextCtrl("ID_DEC_SEPARATOR");
    while (page != nullptr && (book = dynamic_cast<wxNotebook*>(page->GetParent())) == nullptr)
        page = page->GetParent();
    ASSERT_NE(book, nullptr);
    // Page 0 is shown first, and the field's page is asserted not to be 0. That way, a later
    // selection equal to the field's page proves OK switched to it.
    book->SetSelection(0);
    ASSERT_NE(book->FindPage(page), 0);
    // A changed undo count shows whether OK took any value at all.
    dialog->FindSpinCtrl("ID_DIAGUNDOCOUNT")->SetValue(9);
    dialog->FindTextCtrl("ID_DEC_SEPARATOR")->SetValue(";");
    dialog->FindTextCtrl("ID_LIST_SEPARATOR")->SetValue(";");
    // The dialog is not modal here. Pressing OK only raises the message box, which is answered OK,
    // and the options dialog stays up.
    wxTEST_DIALOG(PressButton(dialog, wxID_OK),
        DialogAnswer<wxMessageDialog>(
            [](wxMessageDialog& box) {
                EXPECT_TRUE(box.GetMessage().StartsWith("The decimal separator \";\" is the list separator too"))
                    << box.GetMessage();
                return wxID_OK;
            },
            "the separators refused"));
    EXPECT_EQ(book->GetSelection(), book->FindPage(page)) << "the field's page shown";
    EXPECT_EQ(s.undoCount, 7) << "nothing taken";
    // The list separator still holds the fresh record's value, so neither separator was written.
    EXPECT_EQ(std::wstring(s.graphLoadOptions.listSeparator.GetData()), L",");

    // Mending the decimal separator to "," makes the pair distinct. The same OK then takes every
    // control, including the undo count of 9 typed before the refusal.
    EXPECT_EQ(RunModalThen(*dialog,
                  [this] {
                      dialog->FindTextCtrl("ID_DEC_SEPARATOR")->SetValue(",");
                      PressButton(dialog, wxID_OK);
                  }),
        wxID_OK);
    EXPECT_EQ(s.undoCount, 9);
    EXPECT_EQ(std::wstring(s.graphLoadOptions.decimalSeparator.GetData()), L",");
    EXPECT_EQ(std::wstring(s.graphLoadOptions.listSeparator.GetData()), L";");
}

TEST_F(OptionsTest, TheGraphDisplayComesFromTheThreeRadios)
{
    const struct {
        const char* radio;
        int display;
    } cases[] = { { "ID_SINGLEPTS", 0 }, { "ID_INTERPTS", 1 }, { "ID_INTERPTSM", 2 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radio);
        // Setting the display before Open makes Init tick the matching radio. Resetting it to -1
        // afterwards ensures the value after OK can only come from the radios.
        settings.graphDarst = c.display;
        Open();
        EXPECT_TRUE(dialog->FindRadioButton(c.radio)->GetValue());
        settings.graphDarst = -1;
        EXPECT_EQ(RunModalThen(*dialog, [this] { PressButton(dialog, wxID_OK); }), wxID_OK);
        EXPECT_EQ(settings.graphDarst, c.display);
        // Destroyed and cleared here so the next Open starts fresh and TearDown does not destroy
        // it a second time.
        dialog->Destroy();
        dialog = nullptr;
    }
}

TEST_F(OptionsTest, ResetThenCancelLeavesTheDefaults)
{
    MyAppSettings& s = settings;
    // Without a defaults file the built-in defaults come back.
    s.undoCount = 55;
    s.diagFlags = 0;
    Open();
    EXPECT_EQ(RunModalThen(*dialog,
                  [this] {
                      PressButton(dialog, XRCID("ID_RESET"));
                      // Reset fills the controls at once: the undo spin shows the built-in 20.
                      EXPECT_EQ(dialog->FindSpinCtrl("ID_DIAGUNDOCOUNT")->GetValue(), 20);
                      PressButton(dialog, wxID_CANCEL);
                  }),
        wxID_CANCEL);
    // Cancel does not undo Reset. The record already holds the defaults: undo count 20 and diagram
    // flags 7.
    EXPECT_EQ(s.undoCount, 20);
    EXPECT_EQ(s.diagFlags, 7);
    dialog->Destroy();
    dialog = nullptr;

    // With one, its values.
    std::ofstream(test::ConfigHome() / "Ravelo Vektis 6 defaults") << "[Diagram]\nUndoCount=3\n";
    s.undoCount = 55;
    Open();
    EXPECT_EQ(RunModalThen(*dialog,
                  [this] {
                      PressButton(dialog, XRCID("ID_RESET"));
                      PressButton(dialog, wxID_CANCEL);
                  }),
        wxID_CANCEL);
    // Reset takes UndoCount=3 from the file instead of the built-in 20.
    EXPECT_EQ(s.undoCount, 3);
}

// Answers the colour chooser with OK after checking what it was given. The toolkit's chooser
// reads the colour back from its own widget on OK, so the answer is the preselected colour.
class ColourOk : public wxExpectModalBase<wxColourDialog, ColourOk> {
public:
    // wxExpectModalBase lets wxTEST_DIALOG match the next wxColourDialog and answer it through
    // OnInvoked.
    explicit ColourOk(wxColour expected) : expected_(expected) { }

protected:
    int OnInvoked(wxColourDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetTitle(), "Label color");
        // The chooser must open preselected on the colour passed in. For 0x563412 that is red
        // 0x12, green 0x34, blue 0x56, with red in the lowest byte.
        EXPECT_EQ(dialog->GetColourData().GetColour(), expected_);
        return wxID_OK;
    }

private:
    wxColour expected_;
};

// The colour buttons change the setting at once: the chooser opens on the label colour, and what
// it gives stays in the settings when the options dialog is then cancelled.
TEST_F(OptionsTest, TheLabelColourButtonActsAtOnce)
{
    MyAppSettings& s = settings;
    s.labelFontColour = 0x563412;
    Open();
    // The chooser's answer is set up inside the options dialog's loop, so that it meets only
    // the chooser.
    EXPECT_EQ(RunModalThen(*dialog,
                  [this, &s] {
                      // The expectation is armed inside the options dialog's loop, so it meets
                      // only the chooser and not the options dialog itself.
                      wxTEST_DIALOG(PressButton(dialog, XRCID("ID_LABELCOLOUR")), ColourOk(wxColour(0x12, 0x34, 0x56)));
                      s.labelFontColour = 0x010203; // as if the chooser had given another colour
                      PressButton(dialog, wxID_CANCEL);
                  }),
        wxID_CANCEL);
    // Cancel leaves the colour the button wrote. The dialog does not restore what the record held
    // when it opened.
    EXPECT_EQ(s.labelFontColour, 0x010203);
}

// --- About box ---

class FakeOpener : public LinkOpener {
public:
    explicit FakeOpener(bool works) : works_(works) { }
    // Records every URL it is asked to open and answers with the fixed result given at
    // construction.
    bool Open(const wxString& url) override
    {
        opened.push_back(url);
        return works_;
    }
    std::vector<wxString> opened;

private:
    bool works_;
};

// The link controls sit inside the layout's placeholders, a level below the dialog.
template <typename Control> void FindAll(wxWindow& parent, std::vector<Control*>& found)
{
    // Depth-first and parents before children, so the found controls keep the order in which the
    // window tree lists them.
    for (wxWindow* child : parent.GetChildren()) {
        if (auto* control = dynamic_cast<Control*>(child))
            found.push_back(control);
        FindAll(*child, found);
    }
}

template <typename Control> Control* FindChild(wxWindow& parent)
{
    std::vector<Control*> found;
    FindAll(parent, found);
    // The first control of that type in FindAll's order, or null if the tree has none.
    return found.empty() ? nullptr : found.front();
}

void ClickOn(wxWindow& control)
{
    // Only a left-button-down event is delivered, straight to the control's own handlers, with no
    // mouse-up following it.
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetEventObject(&control);
    control.ProcessWindowEvent(down);
}

std::vector<wxWindow*> LicenceFrames()
{
    std::vector<wxWindow*> frames;
    // Licence boxes are told apart from other top-level windows by both their name and their
    // title. TearDown destroys any still open.
    for (wxWindow* top : wxTopLevelWindows)
        if (top->GetName() == "frame" && top->GetLabel() == "Licence")
            frames.push_back(top);
    return frames;
}

// The help book's folder, where the licence page lies beside it.
class HelpFolder : public HelpBook {
public:
    void ShowTopic(int /*topic*/) override { }
    // A fixed folder, so the licence control's path can be checked as this folder plus
    // "/gpl.html". The folder does not exist, so no licence page file is found in it.
    std::wstring PageFolder() const override { return L"/the/help/folder"; }
};

class AboutTest : public testing::Test {
protected:
    static void SetUpTestSuite() { test::LoadProgramResources(); }

    void SetUp() override
    {
        dialog = new TRVAboutDlg();
        // The dialog is built once per test from the embedded layout. The settings and the help
        // book must already be installed, since the members are declared before SetUp runs.
        ASSERT_TRUE(dialog->Init(wxTheApp->GetTopWindow(), TRVAboutDlg::kHelpId, "About"));
    }
    void TearDown() override
    {
        // Licence boxes go first, then the about box, then Settle runs the pending destruction
        // before the next test.
        for (wxWindow* frame : LicenceFrames())
            frame->Destroy();
        dialog->Destroy();
        Settle();
    }
    MyAppSettings settings;
    ScopedService<AppSettings> installedSettings { &settings };
    HelpFolder help;
    ScopedService<HelpBook> installedHelp { &help };
    TRVAboutDlg* dialog = nullptr;
};

TEST_F(AboutTest, ShowsTheVersionAndItsFourLinks)
{
    // The version and the mail link come from the installed settings record. The mail link is blue
    // and underlined.
    EXPECT_EQ(dialog->FindStaticText("ID_VERSION")->GetLabel(), "Version 6.07");
    EXPECT_FALSE(dialog->FindStaticText("ID_COPYRIGHT")->GetLabel().empty());
    SendControl* mail = FindChild<SendControl>(*dialog);
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->GetLabel(), "mailto:" + settings.feedbackAddress);
    EXPECT_EQ(mail->GetForegroundColour(), wxColour(0, 0, 255));
    EXPECT_TRUE(mail->GetFont().GetUnderlined());
    ShowHTMLControl* licence = FindChild<ShowHTMLControl>(*dialog);
    ASSERT_NE(licence, nullptr);
    EXPECT_EQ(licence->GetLabel(), "Show GPL licence");
    EXPECT_EQ(licence->GetFilePath(), "/the/help/folder/gpl.html");
    std::vector<wxHyperlinkCtrl*> controls;
    FindAll(*dialog, controls);
    std::vector<wxString> links;
    for (const wxHyperlinkCtrl* link : controls)
        links.push_back(link->GetURL());
    // Only these two controls are wxHyperlinkCtrl, listed in window-tree order. The mail and
    // licence controls were found by their own types above.
    EXPECT_EQ(links, (std::vector<wxString> { settings.homepageAddress, "https://www.wxwidgets.org" }));
}

TEST_F(AboutTest, TheMailLinkOpensTheFeedbackMailAndClosesTheBox)
{
    FakeOpener fake(true);
    ScopedService<LinkOpener> scope(&fake);
    SendControl* mail = FindChild<SendControl>(*dialog);
    ASSERT_NE(mail, nullptr);
    // A working opener closes the box with wxID_OK.
    EXPECT_EQ(RunModalThen(*dialog, [mail] { ClickOn(*mail); }), wxID_OK);
    ASSERT_EQ(fake.opened.size(), 1u);
    EXPECT_EQ(
        fake.opened[0], "mailto:" + settings.feedbackAddress + "?subject=User%20feedback%20Ravelo%20Vektis%206.07");
}

TEST_F(AboutTest, AFailedMailLinkSaysSoAndClosesTheBoxAllTheSame)
{
    FakeOpener fake(false);
    ScopedService<LinkOpener> scope(&fake);
    SendControl* mail = FindChild<SendControl>(*dialog);
    ASSERT_NE(mail, nullptr);
    // The click queues the command; the message box comes while it is handled.
    TRVAboutDlg* box = dialog;
    EXPECT_EQ(RunModalThen(*dialog,
                  [mail, box] {
                      // The comma operator clicks and then handles the queued command, both within
                      // the expectation, so the failure message box appears while it is armed. The
                      // box still closes with wxID_OK after it.
                      wxTEST_DIALOG((ClickOn(*mail), box->GetEventHandler()->ProcessPendingEvents()),
                          wxExpectModal<wxMessageDialog>(wxID_OK).Describe("Couldn't send eMail!"));
                  }),
        wxID_OK);
    // The failure does not lead to a second attempt: exactly one URL was asked for.
    EXPECT_EQ(fake.opened.size(), 1u);
}

TEST_F(AboutTest, EachClickOnTheLicenceOpensItsBoxEvenWithoutTheFile)
{
    test::LogCapture log; // the page's own message for each missing file
    ShowHTMLControl* licence = FindChild<ShowHTMLControl>(*dialog);
    ASSERT_NE(licence, nullptr);
    std::vector<wxSize> pages;
    // Checks each licence box's title, records the size of its page window if present, and closes
    // the box.
    const auto read = [&](wxDialog& box) {
        EXPECT_EQ(box.GetTitle(), "Licence");
        if (wxWindow* page = box.FindWindow("htmlWindow"))
            pages.push_back(page->GetSize());
        return wxID_CLOSE;
    };
    // Two clicks open two boxes, one after the other. Settle runs inside the expectation so that
    // both boxes come up while it is armed.
    wxTEST_DIALOG(
        {
            ClickOn(*licence);
            ClickOn(*licence);
            Settle();
        },
        DialogAnswer<wxDialog>(read, "the first licence box"), DialogAnswer<wxDialog>(read, "the second licence box"));
    ASSERT_EQ(pages.size(), 2u);
    // The page is at least 640 by 480, even though the file in the help folder is missing.
    EXPECT_GE(pages[0].x, 640);
    EXPECT_GE(pages[0].y, 480);

    // A control pointing at a file that does not exist still opens a box with its page window.
    // This is the third recorded size.
    ShowHTMLControl missing(dialog, wxID_ANY, "x", "/no/such/folder/gpl.html");
    wxTEST_DIALOG(
        {
            ClickOn(missing);
            Settle();
        },
        DialogAnswer<wxDialog>(read, "the licence box of a missing file"));
    EXPECT_EQ(pages.size(), 3u);
}

} // namespace
} // namespace rv
