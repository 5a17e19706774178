// Printing as a user does it, in a worksheet opened as the program opens it: Page view, Page
// setup and Print chosen through the menu bar, enabled as the menus show them. The page-setup
// dialog is answered by the test's hook; the toolkit's print dialog is native and cannot be, so
// the print command's print runner (its seam for the dialog and the print job) is replaced by one
// that cancels or prints onto a memory bitmap.
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <vector>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/docview.h>
#include <wx/generic/prntdlgg.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/print.h>
#include <wx/testing.h>
#include <wx/timer.h>
#include <wx/xrc/xmlres.h>

#include "app/mainframe.h"
#include "app/myapp.h"
#include "apptest.h"
#include "diagram/graphcontrol.h"
#include "dialogs/solverdlg.h"
#include "dialogs/umformendlg.h"
#include "editor/edit.h"
#include "support/dialogguard.h"
#include "support/printdriver.h"
#include "support/support.h"
#include "support/userway.h"
#include "view/rvprintout.h"
#include "view/trvview.h"

namespace rv::test {
namespace {

// The print dialog and job of the print command: the dialog is cancelled, or the pages go onto
// a memory bitmap set up as a 150-dpi A4 printer.
class FakePrintRunner : public PrintRunner {
public:
    bool Print(wxWindow*, wxPrintout& printout, wxPrintData& data) override
    {
        auto* ours = dynamic_cast<RVPrintOut*>(&printout);
        targets.push_back(ours != nullptr ? ours->GetTarget() : nullptr);
        orientations.push_back(data.GetOrientation());
        if (cancel)
            return false;
        wxBitmap bitmap(1240, 1754);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        const PrintRun run = DrivePrintout(printout, dc, 150, [&](int) {});
        pages = static_cast<int>(run.printed.size());
        dc.SelectObject(wxNullBitmap);
        lastPage = bitmap.ConvertToImage();
        data.SetColour(false);
        return true;
    }
    bool cancel = true;
    std::vector<wxWindow*> targets;
    std::vector<wxPrintOrientation> orientations;
    int pages = 0;
    wxImage lastPage;
};

int Ink(const wxImage& image)
{
    int count = 0;
    for (int y = image.GetHeight() / 20; y < image.GetHeight(); y += 2)
        for (int x = 0; x < image.GetWidth(); x += 2)
            count += image.GetRed(x, y) < 200 ? 1 : 0;
    return count;
}

// The preview shown in a preview frame, as its control bar holds it.
wxPrintPreviewBase* PreviewOf(wxPreviewFrame* frame)
{
    for (wxWindow* child : frame->GetChildren())
        if (auto* bar = dynamic_cast<wxPreviewControlBar*>(child))
            return bar->GetPrintPreview();
    return nullptr;
}

// Answers the page-setup dialog: landscape and other margins, then OK.
class PageSetupAnswer : public wxExpectModalBase<wxGenericPageSetupDialog, PageSetupAnswer> {
protected:
    int OnInvoked(wxGenericPageSetupDialog* dialog) const override
    {
        dialog->GetPageSetupDialogData().GetPrintData().SetOrientation(wxLANDSCAPE);
        dialog->GetPageSetupDialogData().SetMarginTopLeft(wxPoint(20, 25));
        return wxID_OK;
    }
};

wxPreviewFrame* FindPreviewFrame()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* frame = dynamic_cast<wxPreviewFrame*>(window); frame != nullptr && !frame->IsBeingDeleted())
            return frame;
    return nullptr;
}

class PrintUserTest : public testing::Test {
protected:
    // A worksheet of each test's own, as File > New makes it: page setup and printing leave their
    // orientation and print data in the worksheet, which goes when the test ends.
    void SetUp() override
    {
        kept.emplace();
        wxGetApp().GetDocManager()->CreateDocument(wxString(), wxDOC_NEW);
        Settle();
        view = ActiveWorksheet();
        ASSERT_NE(view, nullptr);
        editor = view->GetEditor();
        frame = user::MenuFrame();
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override
    {
        if (wxPreviewFrame* preview = FindPreviewFrame()) {
            preview->Close(true);
            Settle();
        }
        kept.reset();
    }

    void SetText(const std::wstring& text)
    {
        editor->SetSelectionOffsets(0, editor->GetTextLength(), false);
        editor->InsertText(text.c_str(), false, false, false);
        Settle();
    }

    std::optional<WorksheetsKept> kept;
    TRVView* view = nullptr;
    TRVEdit* editor = nullptr;
    wxFrame* frame = nullptr;
};

TEST_F(PrintUserTest, PageViewShowsTheWorksheetsPagesWhereTheMainFrameIs)
{
    std::wstring text;
    for (int i = 1; i <= 90; ++i)
        text += L"g" + std::to_wstring(i) + L" = " + std::to_wstring(i) + L"\r\n";
    SetText(text);
    ASSERT_TRUE(user::FocusForKeys(editor));
    EXPECT_TRUE(user::IsEnabledInMenu(frame, wxID_PREVIEW));
    EXPECT_TRUE(user::ChooseMenu(frame, wxID_PREVIEW));
    ASSERT_TRUE(SettleUntil([] { return FindPreviewFrame() != nullptr; }));
    wxPreviewFrame* preview = FindPreviewFrame();
    wxWindow* top = wxTheApp->GetTopWindow();
    EXPECT_EQ(preview->GetName(), wxT("frame"));
    EXPECT_EQ(preview->GetTitle(), wxT("Print preview"));
    // The main frame's place and size (the toolkit widens a frame too narrow for the preview's bar).
    EXPECT_EQ(preview->GetPosition(), top->GetPosition());
    EXPECT_EQ(preview->GetSize().y, top->GetSize().y);
    EXPECT_GE(preview->GetSize().x, top->GetSize().x);
    EXPECT_EQ(preview->GetParent(), top);
    wxPrintPreviewBase* pages = PreviewOf(preview);
    ASSERT_NE(pages, nullptr);
    auto* printout = dynamic_cast<RVPrintOut*>(pages->GetPrintout());
    ASSERT_NE(printout, nullptr) << "the view's printout, not the framework's";
    EXPECT_EQ(printout->GetTarget(), editor);
    EXPECT_NE(dynamic_cast<RVPrintOut*>(pages->GetPrintoutForPrinting()), nullptr);
    EXPECT_GE(pages->GetMaxPage(), 2);
    EXPECT_EQ(pages->GetMinPage(), 1);
    EXPECT_EQ(pages->GetCurrentPage(), 1);
    EXPECT_FALSE(editor->IsPrinting()) << "the screen is the screen's while the preview shows";
}

TEST_F(PrintUserTest, PageViewOfAFocusedDiagramIsLandscapeAndTheWorksheetsOrientationReturns)
{
    TRVGraphControl* diagram = view->GetActiveDiagram();
    ASSERT_NE(diagram, nullptr);
    ASSERT_FALSE(diagram->IsSecondDiagramShown());
    ASSERT_TRUE(user::FocusForKeys(diagram));
    EXPECT_TRUE(user::IsEnabledInMenu(frame, wxID_PREVIEW));
    EXPECT_TRUE(user::ChooseMenu(frame, wxID_PREVIEW));
    ASSERT_TRUE(SettleUntil([] { return FindPreviewFrame() != nullptr; }));
    wxPrintPreviewBase* pages = PreviewOf(FindPreviewFrame());
    ASSERT_NE(pages, nullptr);
    auto* printout = dynamic_cast<RVPrintOut*>(pages->GetPrintout());
    ASSERT_NE(printout, nullptr);
    EXPECT_EQ(printout->GetTarget(), diagram);
    EXPECT_EQ(pages->GetMaxPage(), 1);
    EXPECT_EQ(pages->GetPrintDialogData().GetPrintData().GetOrientation(), wxLANDSCAPE);
    EXPECT_EQ(view->GetPrintData()->GetOrientation(), wxPORTRAIT);
    EXPECT_EQ(view->GetRVDocument()->PageLandscape, 0);
}

TEST_F(PrintUserTest, LandscapeChosenInPageSetupIsStoredBySaving)
{
    ASSERT_TRUE(user::FocusForKeys(editor));
    EXPECT_TRUE(user::IsEnabledInMenu(frame, wxID_PRINT_SETUP));
    const int portraitWidth = editor->GetPageSetup().pageWidth;
    wxTEST_DIALOG(EXPECT_TRUE(user::ChooseMenu(frame, wxID_PRINT_SETUP)), PageSetupAnswer());
    EXPECT_EQ(view->GetRVDocument()->PageLandscape, 1);
    const EditPageSetup setup = editor->GetPageSetup();
    EXPECT_TRUE(setup.landscape);
    EXPECT_EQ(setup.pageHeight, portraitWidth);
    EXPECT_EQ(setup.marginTopLeft, wxPoint(20, 25));

    TemporaryDirectory folder;
    const std::filesystem::path path = folder / "landscape.kvx";
    ASSERT_TRUE(view->GetRVDocument()->OnSaveDocument(wxString(path.string())));
    std::ifstream in(path);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find("<PageLandscape>1</PageLandscape>"), std::string::npos);
}

TEST_F(PrintUserTest, PrintReachesTheViewsPrintoutAndACancelledDialogChangesNothing)
{
    SetText(L"a = 1\r\nb = 2\r\n");
    FakePrintRunner runner;
    ScopedService<PrintRunner> scope(&runner);
    const wxPrintData before(*view->GetPrintData());
    const EditPageSetup setupBefore = editor->GetPageSetup();
    ASSERT_TRUE(user::FocusForKeys(editor));
    EXPECT_TRUE(user::IsEnabledInMenu(frame, wxID_PRINT));
    EXPECT_TRUE(user::ChooseMenu(frame, wxID_PRINT));
    Settle();
    ASSERT_EQ(runner.targets.size(), 1u) << "the view's print command, not the framework's printout";
    EXPECT_EQ(runner.targets.front(), editor);
    EXPECT_EQ(runner.pages, 0);
    EXPECT_EQ(view->GetPrintData()->GetOrientation(), before.GetOrientation());
    EXPECT_EQ(view->GetPrintData()->GetColour(), before.GetColour());
    EXPECT_EQ(view->GetPrintData()->GetPaperId(), before.GetPaperId());
    EXPECT_EQ(editor->GetPageSetup(), setupBefore);
    EXPECT_EQ(view->GetRVDocument()->PageLandscape, 0);

    // Printed: the pages of the worksheet, and the print data the dialog chose.
    runner.cancel = false;
    EXPECT_TRUE(user::ChooseMenu(frame, wxID_PRINT));
    Settle();
    EXPECT_EQ(runner.pages, 1);
    EXPECT_GT(Ink(runner.lastPage), 0);
    EXPECT_FALSE(view->GetPrintData()->GetColour());
    EXPECT_EQ(view->GetPrintData()->GetOrientation(), wxPORTRAIT);
    EXPECT_FALSE(editor->IsPrinting());
}

// Answers the solve command's dialogs: the reminder to save with No, the options with OK, and in
// the solve dialog (an edit dialog) presses Print once it is ready, then Cancel.
class SolveAndPrint : public wxModalDialogHook {
public:
    SolveAndPrint()
    {
        timer_.Bind(wxEVT_TIMER, &SolveAndPrint::OnTimer, this);
        Register();
    }
    ~SolveAndPrint() override { Unregister(); }
    TRVEdit* dialogEditor = nullptr;
    bool done = false;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (dynamic_cast<wxMessageDialog*>(dialog) != nullptr)
            return wxID_NO;
        if (auto* d = dynamic_cast<TRVUmformenDlg*>(dialog)) {
            d->FindComboBox("ID_ERGEBNIS")->SetValue("x");
            d->CallAfter([d] { Click(d, wxID_OK); });
            return wxID_NONE;
        }
        if (auto* d = dynamic_cast<TRVSolverDlg*>(dialog)) {
            solver_ = d;
            timer_.Start(5);
            return wxID_NONE;
        }
        ADD_FAILURE() << "unexpected dialog \"" << dialog->GetTitle() << "\"";
        return wxID_CANCEL;
    }
    void Exit(wxDialog* dialog) override
    {
        if (dialog == solver_) {
            timer_.Stop();
            solver_ = nullptr;
            done = true;
        }
    }

private:
    static void Click(wxDialog* dialog, int id)
    {
        wxWindow* button = dialog->FindWindow(id);
        wxCommandEvent press(wxEVT_BUTTON, id);
        press.SetEventObject(button);
        if (button != nullptr)
            button->GetEventHandler()->ProcessEvent(press);
    }
    void OnTimer(wxTimerEvent&)
    {
        if (solver_ == nullptr || !solver_->IsModal() || solver_->IsStepRunning())
            return;
        wxWindow* print = solver_->FindButton("IDIGNORE");
        if (dialogEditor == nullptr && print != nullptr && print->IsEnabled()) {
            dialogEditor = solver_->GetEditor();
            Click(solver_, print->GetId());
            return;
        }
        if (dialogEditor != nullptr || ++waited_ > 400)
            Click(solver_, wxID_CANCEL);
    }

    RealModalLoop realLoops_;
    wxTimer timer_;
    TRVSolverDlg* solver_ = nullptr;
    int waited_ = 0;
};

TEST_F(PrintUserTest, TheEditDialogsPrintButtonPrintsItsOwnEditor)
{
    SetText(L"[y] = 2*[x]+1\r\n");
    editor->SetSelectionOffsets(0, 3, false);
    FakePrintRunner runner;
    runner.cancel = false;
    ScopedService<PrintRunner> scope(&runner);
    ASSERT_TRUE(user::FocusForKeys(editor));
    SolveAndPrint driver;
    EXPECT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("ICM_SOLVER")));
    ASSERT_TRUE(SettleUntil([&] { return driver.done; }, std::chrono::milliseconds(20000)));
    ASSERT_NE(driver.dialogEditor, nullptr);
    ASSERT_EQ(runner.targets.size(), 1u);
    EXPECT_EQ(runner.targets.front(), driver.dialogEditor);
    EXPECT_NE(runner.targets.front(), editor);
    EXPECT_EQ(runner.pages, 1);
    EXPECT_GT(Ink(runner.lastPage), 0) << "the dialog's text printed";
}

} // namespace
} // namespace rv::test
