// The main frame's About and Options chosen through the menu bar, as a user chooses them: the
// about box opens, the options dialog opens only when no worksheet is open (the frame asks
// first), and what it sets reaches the next new worksheet.
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <vector>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/docview.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/html/htmlwin.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/xrc/xmlres.h>

#include "app/appsettings.h"
#include "app/mainframe.h"
#include "app/myapp.h"
#include "apptest.h"
#include "core/help.h"
#include "core/settings.h"
#include "diagram/graphcontrol.h"
#include "dialogs/aboutdlg.h"
#include "dialogs/graphfiledlg.h"
#include "dialogs/labeldlg.h"
#include "dialogs/optionendlg.h"
#include "dialogsteps.h"
#include "editor/edit.h"
#include "support/dialoganswer.h"
#include "support/dialogguard.h"
#include "support/support.h"
#include "support/userway.h"
#include "view/trvview.h"
#include "worksheettest.h"

namespace rv::test {
namespace {

// Answers the two dialogs and the frame's question; the options dialog runs its real modal loop
// and is ended by its own OK, so that its OK handler writes the settings.
class ShellDialogDriver : public wxModalDialogHook {
public:
    ShellDialogDriver() { Register(); }
    ~ShellDialogDriver() override { Unregister(); }

    int question = wxID_NO;
    bool diagramForNewWorksheets = true;
    // Sets the other boxes the test changes before OK.
    std::function<void(TRVOptionenDlg&)> fill;
    int questions = 0;
    int abouts = 0;
    int options = 0;
    wxString version;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (dynamic_cast<wxMessageDialog*>(dialog) != nullptr) {
            ++questions;
            return question;
        }
        if (auto* about = dynamic_cast<TRVAboutDlg*>(dialog)) {
            ++abouts;
            version = about->FindStaticText("ID_VERSION")->GetLabel();
            return wxID_OK;
        }
        if (auto* d = dynamic_cast<TRVOptionenDlg*>(dialog)) {
            ++options;
            d->FindCheckBox("ID_DIAGAVAIL")->SetValue(diagramForNewWorksheets);
            if (fill)
                fill(*d);
            d->CallAfter([d] {
                wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
                press.SetEventObject(d->FindWindow(wxID_OK));
                d->ProcessWindowEvent(press);
            });
            return wxID_NONE;
        }
        ADD_FAILURE() << "unexpected dialog \"" << dialog->GetTitle() << "\"";
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override { }

private:
    RealModalLoop realLoops_;
};

// The options dialog's OK writes the program's settings; the tests after the one that pressed it
// find them as they were.
class SettingsKept {
public:
    ~SettingsKept() { wxGetApp().Settings() = saved_; }

private:
    const MyAppSettings saved_ = wxGetApp().Settings();
};

TEST(ShellUser, AboutOpensTheAboutBox)
{
    wxFrame* frame = user::MenuFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(user::IsEnabledInMenu(frame, wxID_ABOUT));
    ShellDialogDriver driver;
    EXPECT_TRUE(user::ChooseMenu(frame, wxID_ABOUT));
    EXPECT_TRUE(WaitFor("the About box", [&] { return driver.abouts == 1; }));
    EXPECT_EQ(driver.version, "Version 6.07");
}

// Lets the About box run its real modal loop and, once it shows, reads where it is and how large,
// then presses its OK.
class AboutMeasure : public wxModalDialogHook {
public:
    AboutMeasure() { Register(); }
    ~AboutMeasure() override { Unregister(); }

    struct Seen {
        wxRect rect;
        wxSize best;
        wxRect parent;
        wxSize ok;
    };
    std::vector<Seen> seen;

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* about = dynamic_cast<TRVAboutDlg*>(dialog);
        if (about == nullptr) {
            ADD_FAILURE() << "unexpected dialog \"" << dialog->GetTitle() << "\"";
            return wxID_CANCEL;
        }
        about->CallAfter([this, about] {
            Settle();
            const wxWindow* ok = about->FindWindow(wxID_OK);
            seen.push_back({ about->GetScreenRect(), about->GetBestSize(), about->GetParent()->GetScreenRect(),
                ok != nullptr ? ok->GetSize() : wxSize() });
            about->EndModal(wxID_OK);
        });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override { }

private:
    RealModalLoop realLoops_;
};

// Opened a second time in one run, the About box is as large as its contents and centred on the
// program's window, as the first time: not squeezed into a corner with buttons a few pixels wide.
TEST(ShellUser, TheAboutBoxKeepsItsSizeAndPlaceWhenOpenedAgain)
{
    wxFrame* frame = user::MenuFrame();
    ASSERT_NE(frame, nullptr);
    AboutMeasure measure;
    for (int time = 0; time < 2; ++time) {
        ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), wxID_ABOUT));
        ASSERT_TRUE(WaitFor("the next measurement", [&] { return measure.seen.size() == std::size_t(time + 1); }));
    }
    for (const AboutMeasure::Seen& seen : measure.seen) {
        EXPECT_GE(seen.rect.width, seen.best.x);
        EXPECT_GE(seen.rect.height, seen.best.y);
        EXPECT_GE(seen.ok.x, 40) << "the OK button has room for its label";
        const wxPoint centre(seen.rect.x + seen.rect.width / 2, seen.rect.y + seen.rect.height / 2);
        const wxPoint parentCentre(seen.parent.x + seen.parent.width / 2, seen.parent.y + seen.parent.height / 2);
        EXPECT_LE(std::abs(centre.x - parentCentre.x), 40) << "centred on the program's window";
        EXPECT_LE(std::abs(centre.y - parentCentre.y), 40) << "centred on the program's window";
    }
}

// The help book's pages of the sources, where the licence page lies; this test program is not
// beside the program's own.
class SourceHelpPages : public HelpBook {
public:
    void ShowTopic(int /*topic*/) override { }
    std::wstring PageFolder() const override
    {
        return wxFileName(wxString::FromUTF8(RV_HELP_BOOK)).GetPath().ToStdWstring();
    }
};

// Walks the About box's licence as a user does, a step at each round of a timer while the boxes
// run their real modal loops: "Show GPL licence" clicked, Page Down and the wheel in the licence,
// Escape, then the About box's OK.
class LicenceWalk {
public:
    LicenceWalk()
    {
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Step(); });
        timer_.Start(50);
    }
    bool done = false;
    bool licenceShown = false;
    bool pagedDown = false;
    bool wheeled = false;
    bool licenceClosed = false;
    bool aboutStayed = false;

private:
    static wxWindow* ShownTop(const std::function<bool(wxWindow*)>& which)
    {
        for (wxWindow* top : wxTopLevelWindows)
            if (!top->IsBeingDeleted() && top->IsShownOnScreen() && which(top))
                return top;
        return nullptr;
    }
    static wxWindow* About()
    {
        return ShownTop([](wxWindow* top) { return dynamic_cast<TRVAboutDlg*>(top) != nullptr; });
    }
    static wxWindow* Licence()
    {
        return ShownTop(
            [](wxWindow* top) { return dynamic_cast<wxDialog*>(top) != nullptr && top->GetLabel() == "Licence"; });
    }
    static wxWindow* LicenceLink(wxWindow* parent)
    {
        for (wxWindow* child : parent->GetChildren()) {
            if (dynamic_cast<ShowHTMLControl*>(child) != nullptr)
                return child;
            if (wxWindow* inner = LicenceLink(child))
                return inner;
        }
        return nullptr;
    }
    static void ClickMiddle(wxWindow* window)
    {
        user::Click(window, wxPoint(window->GetClientSize().x / 2, window->GetClientSize().y / 2));
    }

    void Step()
    {
        if (busy_ || done)
            return;
        busy_ = true;
        Walk();
        busy_ = false;
    }
    void Walk()
    {
        wxWindow* about = About();
        wxWindow* licence = Licence();
        // A walk that cannot go on ends the boxes, so that the menu command returns.
        if (std::chrono::steady_clock::now() - start_ > std::chrono::seconds(20)) {
            for (wxWindow* box : { licence, about }) {
                if (auto* dialog = dynamic_cast<wxDialog*>(box); dialog != nullptr && dialog->IsModal())
                    dialog->EndModal(wxID_CANCEL);
            }
            done = true;
            return;
        }
        if (step_ == 0 && about != nullptr && licence == nullptr) {
            if (wxWindow* link = LicenceLink(about)) {
                // The licence's own modal loop runs inside the click, and a timer does not fire
                // again inside its own round: the click is made by a timer of its own.
                step_ = 1;
                clickTimer_.Bind(wxEVT_TIMER, [link](wxTimerEvent&) { ClickMiddle(link); });
                clickTimer_.StartOnce(10);
            }
        } else if (step_ == 1 && licence != nullptr) {
            licenceShown = true;
            auto* page = dynamic_cast<wxHtmlWindow*>(licence->FindWindow("htmlWindow"));
            step_ = 2;
            if (page == nullptr || !user::FocusForKeys(page))
                return;
            const int top = page->GetViewStart().y;
            user::Press(WXK_PAGEDOWN);
            pagedDown = WaitFor("Page Down to move the licence on", [&] { return page->GetViewStart().y > top; });
            const int next = page->GetViewStart().y;
            user::Wheel(page, wxPoint(page->GetClientSize().x / 2, page->GetClientSize().y / 2), 3);
            wheeled = WaitFor("the wheel to move the licence on", [&] { return page->GetViewStart().y > next; });
            user::Press(WXK_ESCAPE);
        } else if (step_ == 2 && licence == nullptr) {
            licenceClosed = true;
            aboutStayed = about != nullptr;
            step_ = 3;
            if (about != nullptr) {
                about->Raise();
                Settle();
                if (wxWindow* ok = about->FindWindow(wxID_OK))
                    ClickMiddle(ok);
            }
        } else if (step_ == 3 && about == nullptr) {
            done = true;
        }
    }

    wxTimer timer_;
    wxTimer clickTimer_;
    bool busy_ = false;
    int step_ = 0;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// The About box's licence window could not be scrolled with the wheel or Page Down, nor closed
// with its button, while the About box was open, and Escape closed both: it is a box of its own
// above the About box, read whole with the keys and the wheel, closed alone with Escape; the
// About box's OK then closes the About box.
TEST(ShellUser, TheLicenceCanBeReadWholeAndClosedOnItsOwn)
{
    SourceHelpPages pages;
    ScopedService<HelpBook> book(&pages);
    RealModalLoop realLoops;
    LicenceWalk walk;
    ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), wxID_ABOUT));
    EXPECT_TRUE(WaitFor(
        "the licence walk to end", [&] { return walk.done; }, std::chrono::seconds(30)));
    EXPECT_TRUE(walk.licenceShown);
    EXPECT_TRUE(walk.pagedDown) << "Page Down reads on";
    EXPECT_TRUE(walk.wheeled) << "the wheel reads on";
    EXPECT_TRUE(walk.licenceClosed) << "Escape closes the licence";
    EXPECT_TRUE(walk.aboutStayed) << "and leaves the About box open";
}

TEST(ShellUser, OptionsAsksToCloseTheOpenWorksheetsFirst)
{
    ASSERT_NE(ActiveWorksheet(), nullptr);
    wxFrame* frame = user::MenuFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(user::IsEnabledInMenu(frame, XRCID("CMD_OPTIONEN")));
    ShellDialogDriver driver;
    driver.question = wxID_NO;
    EXPECT_TRUE(user::ChooseMenu(frame, XRCID("CMD_OPTIONEN")));
    EXPECT_TRUE(WaitFor("the question", [&] { return driver.questions == 1; }));
    Settle();
    EXPECT_EQ(driver.options, 0) << "answered No: the worksheets stay and no dialog opens";
    EXPECT_NE(ActiveWorksheet(), nullptr);
}

TEST(ShellUser, OptionsWithNoWorksheetOpenReachTheNextNewWorksheet)
{
    const WorksheetsKept worksheets; // after the settings, with a diagram again
    const SettingsKept settings;
    RVDocManager& manager = *wxGetApp().GetDocManager();
    for (wxDocument* document : manager.GetDocumentsVector())
        document->Modify(false);
    ASSERT_TRUE(manager.CloseDocuments(false));
    Settle();
    ASSERT_EQ(ActiveWorksheet(), nullptr);

    wxFrame* frame = user::MenuFrame();
    ASSERT_NE(frame, nullptr);
    {
        ShellDialogDriver driver;
        driver.diagramForNewWorksheets = false;
        EXPECT_TRUE(user::ChooseMenu(frame, XRCID("CMD_OPTIONEN")));
        EXPECT_TRUE(WaitFor("the options dialog", [&] { return driver.options == 1; }));
        EXPECT_EQ(driver.questions, 0);
    }
    EXPECT_EQ(wxGetApp().Settings().diagFlags & 1, 0);

    ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), wxID_NEW));
    ASSERT_TRUE(WaitFor("a worksheet to be active", [&] { return ActiveWorksheet() != nullptr; }));
    Settle();
    EXPECT_EQ(ActiveWorksheet()->GetActiveDiagram(), nullptr);
    // The tools that were greyed while no worksheet was open are back (a command without an
    // update rule of its own, here).
    EXPECT_TRUE(WaitFor("the diagram toolbar to enable Calculate all graphs",
        [] { return wxGetApp().GetDiagramToolBar()->GetToolEnabled(XRCID("CMD_UPDATEALLGRAPHS")); }));
}

// Closes every worksheet as the user lets them go, unchanged.
void CloseEveryWorksheet()
{
    RVDocManager& manager = *wxGetApp().GetDocManager();
    for (wxDocument* document : manager.GetDocumentsVector())
        document->Modify(false);
    ASSERT_TRUE(manager.CloseDocuments(false));
    Settle();
    ASSERT_EQ(ActiveWorksheet(), nullptr);
}

// A default folder that does not exist was taken at OK, and the toolkit then reported in its own
// words that it could not make it the working folder (and again at every start). Options refuses
// it with a message of its own and keeps the dialog open; a folder that exists is then taken.
TEST(ShellUser, OptionsRefusesADefaultFolderThatDoesNotExist)
{
    const WorksheetsKept worksheets;
    const SettingsKept settings;
    const wxString workingFolder = wxGetCwd();
    CloseEveryWorksheet();
    TemporaryDirectory folder;
    const wxString missing = wxString::FromUTF8((folder / "gone" / "documents").c_str());
    const wxString existing = wxString::FromUTF8(folder.Path().c_str());

    struct Driver : wxModalDialogHook {
        Driver() { Register(); }
        ~Driver() override { Unregister(); }
        int Enter(wxDialog* dialog) override
        {
            if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
                messages.push_back(box->GetMessage());
                // The dialog stays open: the user chooses a folder that is there and presses OK.
                if (options != nullptr) {
                    TRVOptionenDlg* d = options;
                    const wxString folder = existing;
                    d->CallAfter([d, folder] {
                        d->FindTextCtrl("ID_ERGEBNIS")->SetValue(folder);
                        Press(d);
                    });
                }
                return wxID_OK;
            }
            if (auto* d = dynamic_cast<TRVOptionenDlg*>(dialog)) {
                options = d;
                d->FindTextCtrl("ID_ERGEBNIS")->SetValue(missing);
                d->CallAfter([d] { Press(d); });
                return wxID_NONE;
            }
            ADD_FAILURE() << "unexpected dialog \"" << dialog->GetTitle() << "\"";
            return wxID_CANCEL;
        }
        void Exit(wxDialog* dialog) override
        {
            if (dialog == options)
                options = nullptr, closed = true;
        }
        static void Press(TRVOptionenDlg* d)
        {
            wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
            press.SetEventObject(d->FindWindow(wxID_OK));
            d->ProcessWindowEvent(press);
        }
        wxString missing;
        wxString existing;
        TRVOptionenDlg* options = nullptr;
        bool closed = false;
        std::vector<wxString> messages;
        RealModalLoop realLoops;
    };
    {
        LogCapture log;
        Driver driver;
        driver.missing = missing;
        driver.existing = existing;
        EXPECT_TRUE(user::ChooseMenu(user::MenuFrame(), XRCID("CMD_OPTIONEN")));
        EXPECT_TRUE(WaitFor("the options dialog to close", [&] { return driver.closed; }));
        ASSERT_EQ(driver.messages.size(), 1u);
        EXPECT_TRUE(driver.messages[0].Contains(missing)) << driver.messages[0];
        EXPECT_TRUE(driver.messages[0].Contains("is not a folder that exists")) << driver.messages[0];
        EXPECT_TRUE(log.Messages().empty()) << log.Messages().front();
    }
    EXPECT_EQ(wxGetApp().GetFilePath(), existing);
    EXPECT_TRUE(wxFileName::DirName(wxGetCwd()).SameAs(wxFileName::DirName(existing)));
    wxSetWorkingDirectory(workingFolder);
}

// Extras > Options took a decimal separator equal to the list separator, or none, for the graph
// import defaults without a word, and Load graph offered them though they read no value table.
// OK refuses them by the field's name, with the field shown on its page and the dialog open; the
// pair mended is taken.
TEST(ShellUser, OptionsRefusesImportSeparatorsThatCannotBeToldApart)
{
    const WorksheetsKept worksheets;
    const SettingsKept settings;
    CloseEveryWorksheet();

    struct Driver : wxModalDialogHook {
        Driver() { Register(); }
        ~Driver() override { Unregister(); }
        int Enter(wxDialog* dialog) override
        {
            if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
                messages.push_back(box->GetMessage());
                if (options != nullptr) {
                    TRVOptionenDlg* d = options;
                    wxTextCtrl* field = d->FindTextCtrl("ID_DEC_SEPARATOR");
                    for (wxWindow* page = field; page != nullptr && page != d; page = page->GetParent()) {
                        if (auto* book = dynamic_cast<wxNotebook*>(page->GetParent()))
                            shownOnItsPage = book->GetSelection() == book->FindPage(page);
                    }
                    // The user mends the field and presses OK again.
                    d->CallAfter([d, field, this] {
                        long from = 0;
                        long to = 0;
                        field->GetSelection(&from, &to);
                        selectedAfterward = to - from == static_cast<long>(field->GetValue().length());
                        field->SetValue(",");
                        d->FindTextCtrl("ID_LIST_SEPARATOR")->SetValue(";");
                        Press(d);
                    });
                }
                return wxID_OK;
            }
            if (auto* d = dynamic_cast<TRVOptionenDlg*>(dialog)) {
                options = d;
                d->FindTextCtrl("ID_DEC_SEPARATOR")->SetValue(decimal);
                d->FindTextCtrl("ID_LIST_SEPARATOR")->SetValue(list);
                d->FindCheckBox("ID_SPACE")->SetValue(space);
                d->FindCheckBox("ID_TAB")->SetValue(tab);
                d->FindCheckBox("ID_HEADER")->SetValue(true);
                d->CallAfter([d] { Press(d); });
                return wxID_NONE;
            }
            ADD_FAILURE() << "unexpected dialog \"" << dialog->GetTitle() << "\"";
            return wxID_CANCEL;
        }
        void Exit(wxDialog* dialog) override
        {
            if (dialog == options)
                options = nullptr, closed = true;
        }
        static void Press(TRVOptionenDlg* d)
        {
            wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
            press.SetEventObject(d->FindWindow(wxID_OK));
            d->ProcessWindowEvent(press);
        }
        wxString decimal;
        wxString list;
        bool space = true;
        bool tab = true;
        TRVOptionenDlg* options = nullptr;
        bool closed = false;
        bool shownOnItsPage = false;
        bool selectedAfterward = false;
        std::vector<wxString> messages;
        RealModalLoop realLoops;
    };
    // A blank (or a tab) as the decimal separator while blanks (tabs) separate the columns read a
    // good file of three points as "fewer than 2 readable points".
    const struct {
        const char* decimal;
        const char* list;
        bool space;
        bool tab;
        const char* said;
    } cases[] = {
        { ",", ",", true, true, "The decimal separator \",\" is the list separator too" },
        { "", ";", true, true, "The decimal separator is empty" },
        { " ", ";", true, false, "The decimal separator \" \" holds a blank, and \"Space\" separates the columns" },
        { "\t", ";", false, true, "The decimal separator \"\t\" holds a tab, and \"Tab\" separates the columns" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.decimal + "\" with \"" + c.list + "\"");
        wxGetApp().Settings().graphLoadOptions.headerIncluded = false;
        Driver driver;
        driver.decimal = c.decimal;
        driver.list = c.list;
        driver.space = c.space;
        driver.tab = c.tab;
        ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), XRCID("CMD_OPTIONEN")));
        ASSERT_TRUE(WaitFor("the options dialog to close", [&] { return driver.closed; }));
        ASSERT_EQ(driver.messages.size(), 1u);
        EXPECT_TRUE(driver.messages[0].Contains(c.said)) << driver.messages[0];
        EXPECT_TRUE(driver.shownOnItsPage) << "the field is on the page shown";
        EXPECT_TRUE(driver.selectedAfterward) << "the field selected, to be typed over";
        // Load graph offers the pair mended, with the rest of what OK took.
        EXPECT_TRUE(CurrentGraphFileLoadOptions().decimalSeparator == L",");
        EXPECT_TRUE(CurrentGraphFileLoadOptions().listSeparator == L";");
        EXPECT_TRUE(CurrentGraphFileLoadOptions().headerIncluded);
    }
}

// At start a default folder that has gone since (the settings name it) is passed over: the
// working folder stays, the toolkit reports nothing, and one sentence of the program's own says so.
TEST(ShellUser, AtStartADefaultFolderThatIsGoneIsPassedOverWithOneSentence)
{
    const SettingsKept settings;
    const wxString workingFolder = wxGetCwd();
    TemporaryDirectory folder;
    const wxString missing = wxString::FromUTF8((folder / "gone").c_str());
    {
        LogCapture log;
        wxGetApp().SetFilePath(missing);
        EXPECT_TRUE(log.Messages().empty()) << log.Messages().front();
    }
    EXPECT_EQ(wxGetCwd(), workingFolder);
    std::vector<wxString> messages;
    wxTEST_DIALOG(wxGetApp().ReportMissingFilePath(),
        rv::test::DialogAnswer<wxMessageDialog>(
            [&](wxMessageDialog& box) {
                messages.push_back(box.GetMessage());
                return wxID_OK;
            },
            "the folder passed over"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].Contains(missing)) << messages[0];
    // A folder that is there says nothing.
    wxGetApp().SetFilePath(workingFolder);
    wxGetApp().ReportMissingFilePath();
    wxSetWorkingDirectory(workingFolder);
}

// Without a worksheet the tool bar's Printer setup (and the File menu's) opened the toolkit's own
// page setup, whose settings reached no worksheet: it is greyed until a worksheet opens.
TEST(ShellUser, PrinterSetupIsGreyedWhileNoWorksheetIsOpen)
{
    const WorksheetsKept worksheets;
    wxToolBar* tools = wxGetApp().GetMainToolBar();
    ASSERT_NE(tools, nullptr);
    ASSERT_TRUE(WaitFor(
        "Printer setup enabled with a worksheet open", [&] { return tools->GetToolEnabled(wxID_PRINT_SETUP); }));
    CloseEveryWorksheet();
    EXPECT_TRUE(WaitFor("Printer setup greyed in the tool bar", [&] {
        wxGetApp().GetTopWindow()->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        return !tools->GetToolEnabled(wxID_PRINT_SETUP);
    }));
    wxFrame* frame = user::MenuFrame();
    ASSERT_NE(frame, nullptr);
    if (frame->GetMenuBar() != nullptr && frame->GetMenuBar()->FindItem(wxID_PRINT_SETUP) != nullptr) {
        EXPECT_FALSE(user::IsEnabledInMenu(frame, wxID_PRINT_SETUP));
    }
    ASSERT_TRUE(user::ChooseMenu(frame, wxID_NEW));
    ASSERT_TRUE(WaitFor("a worksheet to be active", [&] { return ActiveWorksheet() != nullptr; }));
    EXPECT_TRUE(WaitFor("Printer setup enabled again", [&] {
        wxGetApp().GetTopWindow()->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        return tools->GetToolEnabled(wxID_PRINT_SETUP);
    }));
}

// A diagram command chosen through the menu bar while the diagram has the keyboard, its dialogs
// answered by `answers` in turn.
void ChooseForDiagram(TRVGraphControl* diagram, const char* command, std::vector<DialogSteps::Step> answers)
{
    DialogSteps steps(std::move(answers));
    ASSERT_TRUE(user::FocusForKeys(diagram));
    ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), XRCID(command))) << command;
    ASSERT_TRUE(WaitFor("the dialogs to be answered", [&] { return steps.AllGiven(); }));
    Settle();
}

// The current graph of `diagram` saved through Save graphs... in the program's own format as
// `path` (without its extension).
void SaveGraphInTheProgramsFormat(TRVGraphControl* diagram, const std::filesystem::path& path)
{
    ChooseForDiagram(
        diagram, "ICM_SAVEGRAPH", { FillAndPress<TRVGraphspeichernDlg>(wxID_OK, [&](TRVGraphspeichernDlg& d) {
            d.FindTextCtrl("ID_GRAPHFILE")->SetValue(path.string());
            d.FindCheckBox("ID_GRAPHGRD")->SetValue(true);
        }) });
}

// A new diagram window in `view` from the menu bar; null when none came.
TRVGraphControl* NewDiagram(TRVView* view)
{
    TRVGraphControl* before = view->GetActiveDiagram();
    if (!user::FocusForKeys(view->GetEditor()) || !user::ChooseMenu(user::MenuFrame(), XRCID("CMD_NEWDIAGRAM")))
        return nullptr;
    if (!WaitFor("the new diagram", [&] { return view->GetActiveDiagram() != before; }))
        return nullptr;
    return view->GetActiveDiagram();
}

// Load graphs... of `path` into `diagram` with the import defaults the dialog shows.
void LoadGraphs(TRVGraphControl* diagram, const std::filesystem::path& path)
{
    ChooseForDiagram(diagram, "ICM_LOADGRAPH", { FillAndPress<TRVGraphladenDlg>(wxID_OK, [&](TRVGraphladenDlg& d) {
        d.FindTextCtrl("ID_GRAPHFILE")->SetValue(path.string());
    }) });
}

// Whether the two graphs have the same points.
::testing::AssertionResult SamePoints(const GraphDataObj& a, const GraphDataObj& b)
{
    if (a.GetCount() != b.GetCount())
        return ::testing::AssertionFailure() << a.GetCount() << " points against " << b.GetCount();
    for (int i = 0; i < a.GetCount(); ++i) {
        if (a.GetX(i) != b.GetX(i) || a.GetY(i).re != b.GetY(i).re || a.GetY(i).im != b.GetY(i).im)
            return ::testing::AssertionFailure() << "point " << i << " differs";
    }
    return ::testing::AssertionSuccess();
}

// The panel "Calculate value" of the worksheet in front, shown through its menu command.
wxWindow* ShowSingleValue(TRVView* view)
{
    wxWindow* panel = view->GetPanels().FindPanel("pnlEinzelwert");
    if (panel == nullptr || !panel->IsShownOnScreen()) {
        if (!user::ChooseMenu(user::MenuFrame(), XRCID("ICM_SINGLEVALUE")))
            return nullptr;
        if (!WaitFor("Calculate value", [&] {
                return (panel = view->GetPanels().FindPanel("pnlEinzelwert")) != nullptr && panel->IsShownOnScreen();
            }))
            return nullptr;
    }
    return panel;
}

// What the panel shows as the value of `expression`, typed into its field and calculated with
// the Enter key.
wxString CalculatedValue(wxWindow* panel, const wxString& expression)
{
    auto* field = dynamic_cast<wxComboBox*>(ChildNamed(panel, "ID_DIESEFUNKTXT"));
    wxWindow* result = ChildNamed(panel, "ID_ERGEBNIS");
    if (field == nullptr || result == nullptr || !user::FocusForKeys(field))
        return "(no field)";
    field->SelectAll();
    user::Type(expression);
    if (!WaitFor("the typed expression", [&] { return field->GetValue() == expression; }))
        return "(not typed)";
    result->SetLabel(wxString());
    user::Press(WXK_RETURN);
    if (!WaitFor("the value calculated", [&] { return !result->GetLabel().empty(); }))
        return "(nothing calculated)";
    return result->GetLabel();
}

class UsersLocaleTest : public NewWorksheetTest { };

// Started by a German desktop (LANG=de_DE.UTF-8), the program read "1,5*2" as a bracket error
// and "MAX(1;4,25)" as wrong: it took its separators from the locale it had set for its menus.
// They come from the user's number locale: the decimal comma and ";" between arguments, in the
// worksheet's lines and in Calculate value, while the program's own numbers keep the point; with
// "Use windows separators" unticked the next worksheet has the program's own separators.
TEST_F(UsersLocaleTest, AGermanDesktopGivesTheDecimalComma)
{
    if (!RunsInAProgramOfItsOwn({ { "LC_ALL", nullptr }, { "LC_NUMERIC", nullptr }, { "LANG", "de_DE.UTF-8" } }))
        return;
    ASSERT_FALSE(LocaleDecimalPoint("de_DE.UTF-8").empty()) << "the locale de_DE.UTF-8 is missing (scripts/setup.sh)";
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C") << "the program's own numbers keep the point";
    EXPECT_TRUE(wxGetApp().GetSeparators().decimalSeparator == L",");
    EXPECT_TRUE(wxGetApp().GetSeparators().listSeparator == L";");

    GraphFromLine("g = MAX(1;X*0,5)", L"g");
    const GraphDataObj* graph = diagram->FindGraph(L"g");
    ASSERT_NE(graph, nullptr);
    ASSERT_GT(graph->GetCount(), 2);
    for (int i = 0; i < graph->GetCount(); ++i)
        EXPECT_DOUBLE_EQ(graph->GetY(i).re, std::max(1.0, graph->GetX(i) * 0.5)) << "X = " << graph->GetX(i);
    // The graph file written with the decimal comma, loaded with a German user's import defaults.
    TemporaryDirectory folder;
    ASSERT_NO_FATAL_FAILURE(SaveGraphInTheProgramsFormat(diagram, folder / "comma"));
    EXPECT_NE(ReadAll(folder / "comma.grd").find("\nTrennzeichen ;,"), std::string::npos);
    TRVGraphControl* other = NewDiagram(view);
    ASSERT_NE(other, nullptr);
    ASSERT_NO_FATAL_FAILURE(LoadGraphs(other, folder / "comma.grd"));
    ASSERT_NE(other->FindGraph(L"g"), nullptr);
    EXPECT_TRUE(SamePoints(*other->FindGraph(L"g"), *graph));

    wxWindow* panel = ShowSingleValue(view);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(CalculatedValue(panel, "1,5*2"), "3");
    EXPECT_EQ(CalculatedValue(panel, "MAX(1;4,25)"), "4,25");
    // The graph import defaults of a German user.
    EXPECT_TRUE(CurrentGraphFileLoadOptions().decimalSeparator == L",");
    EXPECT_TRUE(CurrentGraphFileLoadOptions().listSeparator == L";");

    // The file keeps its own separators, and the worksheet opened again shows the user's.
    const wxString path = wxString::FromUTF8((folder / "comma.kvx").string());
    ASSERT_TRUE(view->GetDocument()->OnSaveDocument(path));
    EXPECT_NE(ReadAll(folder / "comma.kvx").find("MAX(1,X*0.5)"), std::string::npos);
    wxGetApp().GetDocManager()->CloseDocument(view->GetDocument(), true);
    Settle();
    TRVView* reopened = OpenWorksheet(path);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(wxString(reopened->GetEditor()->GetPlainText()), "[g] = MAX(1;X*0,5)\r\n");

    // "Use windows separators" unticked: the program's own separators in the next worksheet.
    const WorksheetsKept worksheets;
    const SettingsKept settings;
    CloseEveryWorksheet();
    {
        ShellDialogDriver driver;
        driver.fill = [](TRVOptionenDlg& d) { d.FindCheckBox("ID_SW21")->SetValue(false); };
        ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), XRCID("CMD_OPTIONEN")));
        ASSERT_TRUE(WaitFor("the options dialog", [&] { return driver.options == 1; }));
    }
    EXPECT_EQ(wxGetApp().Settings().winSeparators, 0);
    ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), wxID_NEW));
    ASSERT_TRUE(WaitFor("a worksheet to be active", [&] { return ActiveWorksheet() != nullptr; }));
    Settle();
    panel = ShowSingleValue(ActiveWorksheet());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(CalculatedValue(panel, "MAX(1,4.25)"), "4.25");
    ActiveWorksheet()->GetDocument()->Modify(false);
}

// On a German desktop "1.5" typed in Calculate values (the keypad's decimal key gives the point on
// many layouts) was "Unknown function !", and an X of "2.5" was taken as 0 without a word. The
// message says that the point is not the decimal separator here and how the number is written,
// in the panel's fields and in the worksheet's lines; what reads with the comma reads as before.
TEST_F(UsersLocaleTest, OnAGermanDesktopANumberWithThePointIsNamedWithTheComma)
{
    if (!RunsInAProgramOfItsOwn({ { "LC_ALL", nullptr }, { "LC_NUMERIC", nullptr }, { "LANG", "de_DE.UTF-8" } }))
        return;
    ASSERT_TRUE(wxGetApp().GetSeparators().decimalSeparator == L",") << "the locale de_DE.UTF-8 is missing";
    wxWindow* panel = ShowSingleValue(view);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(CalculatedValue(panel, "1,5*2"), "3");
    auto* field = dynamic_cast<wxComboBox*>(ChildNamed(panel, "ID_DIESEFUNKTXT"));
    auto* x = dynamic_cast<wxTextCtrl*>(ChildNamed(panel, "ID_X1"));
    ASSERT_NE(field, nullptr);
    ASSERT_NE(x, nullptr);
    const struct {
        wxTextCtrl* xField; // typed into first, when given
        const char* xTyped;
        const char* typed;
        const char* said;
    } cases[] = {
        { nullptr, "", "1.5", "\".\" is not the decimal separator here; write 1,5" },
        { nullptr, "", "MAX(2;3.25)*2", "\".\" is not the decimal separator here; write 3,25" },
        { x, "2.5", "X*2", "\".\" is not the decimal separator here; write 2,5" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        if (c.xField != nullptr) {
            ASSERT_TRUE(user::FocusForKeys(c.xField));
            c.xField->SelectAll();
            user::Type(c.xTyped);
            ASSERT_TRUE(WaitFor("the typed X", [&] { return c.xField->GetValue() == c.xTyped; }));
        }
        ASSERT_TRUE(user::FocusForKeys(field));
        field->SelectAll();
        user::Type(c.typed);
        ASSERT_TRUE(WaitFor("the typed expression", [&] { return field->GetValue() == c.typed; }));
        BoxesSeen boxes;
        user::Press(WXK_RETURN);
        ASSERT_TRUE(WaitFor("the message", [&] { return !boxes.texts.empty(); }));
        Settle();
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], c.said);
    }
    x->ChangeValue("0");

    // A line of the worksheet: New graph says the same, and offers the place.
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Type("h = 1.5*X");
    ASSERT_TRUE(WaitFor("the typed line", [&] { return wxString(editor->GetPlainText()) == "h = 1.5*X"; }));
    BoxesSeen boxes;
    user::Press('G', wxMOD_CONTROL);
    ASSERT_TRUE(WaitFor("the message", [&] { return !boxes.texts.empty(); }));
    Settle();
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "\".\" is not the decimal separator here; write 1,5\n\nShow error position ?");
    document->Modify(false);
}

// On a German desktop a label's X Position "5.5" stood the label at 5 without a word, and the
// Calculate value panel's "." key typed what the panel then refused. The field names the point and
// stays for the user to mend; the key shows and types the comma.
TEST_F(UsersLocaleTest, OnAGermanDesktopANumberFieldNamesThePointAndTheKeyTypesTheComma)
{
    if (!RunsInAProgramOfItsOwn({ { "LC_ALL", nullptr }, { "LC_NUMERIC", nullptr }, { "LANG", "de_DE.UTF-8" } }))
        return;
    ASSERT_TRUE(wxGetApp().GetSeparators().decimalSeparator == L",") << "the locale de_DE.UTF-8 is missing";
    GraphFromLine("g = X", L"g");
    ASSERT_NE(diagram, nullptr);
    bool stayed = false;
    wxString shownAfter;
    DialogSteps::Step label = [&](wxDialog& dialog) {
        auto* d = dynamic_cast<TRVLabelDlg*>(&dialog);
        EXPECT_NE(d, nullptr);
        if (d == nullptr)
            return static_cast<int>(wxID_CANCEL);
        d->FindTextCtrl("ID_XPOS")->SetValue("5.5");
        d->FindTextCtrl("ID_YPOS")->SetValue("0,75");
        d->CallAfter([&, d] {
            EXPECT_TRUE(PressButton(d, wxID_OK));
            stayed = d->IsModal();
            shownAfter = d->FindTextCtrl("ID_XPOS")->GetStringSelection();
            d->FindTextCtrl("ID_XPOS")->SetValue("5,5");
            EXPECT_TRUE(PressButton(d, wxID_OK));
        });
        return static_cast<int>(wxID_NONE);
    };
    DialogSteps steps({ label, Acknowledge() });
    ASSERT_TRUE(user::FocusForKeys(diagram));
    ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), XRCID("ICM_ADDLABEL")));
    ASSERT_TRUE(WaitFor("the label dialog and its message", [&] { return steps.AllGiven(); }));
    Settle();
    ASSERT_EQ(steps.seen.size(), 2u);
    EXPECT_TRUE(steps.seen[1].Contains("X Position: \"5.5\"")) << steps.seen[1];
    EXPECT_TRUE(steps.seen[1].Contains("\".\" is not the decimal separator here; write 5,5")) << steps.seen[1];
    EXPECT_TRUE(stayed) << "the dialog stays open";
    EXPECT_EQ(shownAfter, "5.5") << "the field is selected";
    ASSERT_TRUE(WaitFor("the label", [&] { return diagram->Data.Labels.GetLastIndex() == 0; }));
    diagram->Data.Labels.SetCurrent(0);
    EXPECT_EQ(diagram->Data.Labels.GetCurrent()->XPos, 5.5);
    EXPECT_EQ(diagram->Data.Labels.GetCurrent()->YPos, 0.75);

    // The panel's separator key, pressed as the button sends it.
    wxWindow* panel = ShowSingleValue(view);
    ASSERT_NE(panel, nullptr);
    auto* field = dynamic_cast<wxComboBox*>(ChildNamed(panel, "ID_DIESEFUNKTXT"));
    auto* key = dynamic_cast<wxButton*>(ChildNamed(panel, "ID_SEPARATOR"));
    ASSERT_NE(field, nullptr);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetLabel(), ",");
    field->ChangeValue(wxString());
    for (const char* name : { "ID_1", "ID_SEPARATOR", "ID_5" }) {
        ASSERT_NE(ChildNamed(panel, name), nullptr) << name;
        EXPECT_TRUE(PressButton(panel, XRCID(name))) << name;
    }
    EXPECT_EQ(field->GetValue(), "1,5");
    wxWindow* result = ChildNamed(panel, "ID_ERGEBNIS");
    ASSERT_NE(result, nullptr);
    result->SetLabel(wxString());
    BoxesSeen boxes;
    ASSERT_TRUE(user::FocusForKeys(field));
    user::Press(WXK_RETURN);
    ASSERT_TRUE(WaitFor("the value calculated", [&] { return !result->GetLabel().empty() || !boxes.texts.empty(); }));
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    EXPECT_TRUE(result->GetLabel().Contains("1,5")) << result->GetLabel();
    document->Modify(false);
}

// The number locale alone (LC_NUMERIC) decides, whatever LANG says.
TEST(ShellUser, TheNumberLocaleDecidesWhateverTheLanguage)
{
    if (!RunsInAProgramOfItsOwn({ { "LC_ALL", nullptr }, { "LC_NUMERIC", "de_DE.UTF-8" }, { "LANG", "C.UTF-8" } }))
        return;
    EXPECT_TRUE(wxGetApp().GetSeparators().decimalSeparator == L",");
    EXPECT_TRUE(wxGetApp().GetSeparators().listSeparator == L";");
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
}

// A locale the system does not have leaves the program's own separators, and the program starts
// and calculates as always.
TEST(ShellUser, ALocaleTheSystemLacksGivesTheProgramsOwnSeparators)
{
    if (!RunsInAProgramOfItsOwn({ { "LC_ALL", nullptr }, { "LC_NUMERIC", nullptr }, { "LANG", "xx_XX.UTF-8" } }))
        return;
    EXPECT_TRUE(wxGetApp().GetSeparators().decimalSeparator == L".");
    EXPECT_TRUE(wxGetApp().GetSeparators().listSeparator == L",");
    ASSERT_NE(ActiveWorksheet(), nullptr);
    wxWindow* panel = ShowSingleValue(ActiveWorksheet());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(CalculatedValue(panel, "MAX(1,4.25)"), "4.25");
    ActiveWorksheet()->GetDocument()->Modify(false);
}

// With "Header included" among the graph import defaults the program loaded its own graph file
// with a graph named "Vektis" (a word of the file's title line), and with a German user's
// separators as well it refused the file and marked the worksheet modified. Its own file loads as
// it was saved whatever the import defaults; a load that fails leaves the worksheet unmodified.
TEST(ShellUser, TheProgramsOwnGraphFileLoadsWhateverTheImportDefaults)
{
    const WorksheetsKept worksheets;
    const SettingsKept settings;
    TemporaryDirectory folder;
    CloseEveryWorksheet();
    {
        ShellDialogDriver driver;
        driver.fill = [](TRVOptionenDlg& d) {
            d.FindCheckBox("ID_HEADER")->SetValue(true);
            d.FindTextCtrl("ID_DEC_SEPARATOR")->SetValue(",");
            d.FindTextCtrl("ID_LIST_SEPARATOR")->SetValue(";");
        };
        ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), XRCID("CMD_OPTIONEN")));
        ASSERT_TRUE(WaitFor("the options dialog", [&] { return driver.options == 1; }));
    }
    ASSERT_TRUE(CurrentGraphFileLoadOptions().headerIncluded);
    ASSERT_TRUE(CurrentGraphFileLoadOptions().decimalSeparator == L",");

    ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), wxID_NEW));
    ASSERT_TRUE(WaitFor("a worksheet to be active", [&] { return ActiveWorksheet() != nullptr; }));
    Settle();
    TRVView* view = ActiveWorksheet();
    TRVGraphControl* first = view->GetActiveDiagram();
    ASSERT_NE(first, nullptr);

    ASSERT_TRUE(user::FocusForKeys(view->GetEditor()));
    user::Type("h = X^2");
    ASSERT_TRUE(WaitFor("the typed line", [&] { return wxString(view->GetEditor()->GetPlainText()) == "h = X^2"; }));
    user::Press('G', wxMOD_CONTROL); // New graph
    ASSERT_TRUE(WaitFor("the graph h", [&] { return first->FindGraph(L"h") != nullptr; }));
    ASSERT_NO_FATAL_FAILURE(SaveGraphInTheProgramsFormat(first, folder / "g"));
    ASSERT_TRUE(std::filesystem::exists(folder / "g.grd"));

    TRVGraphControl* second = NewDiagram(view);
    ASSERT_NE(second, nullptr);
    view->GetDocument()->Modify(false);
    view->ClearModified();
    ASSERT_NO_FATAL_FAILURE(LoadGraphs(second, folder / "g.grd"));
    ASSERT_EQ(second->Data.Graphs.GetGraphCount(), 1);
    const GraphDataObj* loaded = second->FindGraph(L"h");
    ASSERT_NE(loaded, nullptr) << "the graph keeps its name";
    EXPECT_TRUE(SamePoints(*loaded, *first->FindGraph(L"h")));
    EXPECT_TRUE(view->GetDocument()->IsModified()) << "a graph was added";

    // A file that holds no table: the message, and the worksheet and the diagram as they were.
    std::ofstream(folder / "one.grd") << "1 2\n";
    view->GetDocument()->Modify(false);
    view->ClearModified();
    const AxisRec yRange = second->Data.Settings[0].YAxes.Slot(0);
    second->Data.Settings[0].YAxes.Slot(0).Min = -5; // a range the graphs would not give
    std::vector<wxString> messages;
    ChooseForDiagram(second, "ICM_LOADGRAPH",
        { FillAndPress<TRVGraphladenDlg>(wxID_OK,
              [&](TRVGraphladenDlg& d) { d.FindTextCtrl("ID_GRAPHFILE")->SetValue((folder / "one.grd").string()); }),
            [&](wxDialog& box) {
                messages.push_back(dynamic_cast<wxMessageDialog&>(box).GetMessage());
                return static_cast<int>(wxID_OK);
            } });
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].StartsWith("Error during graph")) << messages[0];
    EXPECT_FALSE(view->GetDocument()->IsModified());
    EXPECT_EQ(second->Data.Graphs.GetGraphCount(), 1);
    EXPECT_EQ(second->Data.Settings[0].YAxes.Slot(0).Min, -5) << "the ranges stay";
    second->Data.Settings[0].YAxes.Slot(0) = yRange;
}

} // namespace
} // namespace rv::test
