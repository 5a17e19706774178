// Printing as a user does it, in a worksheet opened as the program opens it: Page view, Page
// setup and Print chosen through the menu bar, enabled as the menus show them. The page-setup
// dialog is answered by the test's hook. The toolkit's print dialog is native: printing to a file
// answers it through GTK's own calls; elsewhere the print command's print runner (its seam for the
// dialog and the print job) is replaced by one that cancels or prints onto a memory bitmap.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/docview.h>
#include <wx/generic/prntdlgg.h>
#include <wx/gtk/print.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/print.h>
#include <wx/testing.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "app/mainframe.h"
#include "app/myapp.h"
#include "apptest.h"
#include "diagram/graphcontrol.h"
#include "dialogs/solverdlg.h"
#include "dialogs/umformendlg.h"
#include "editor/edit.h"
#include "editor/equationsctrl.h"
#include "solvedriver.h"
#include "support/buttons.h"
#include "support/dialoganswer.h"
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
        wxBitmap bitmap(page);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        const PrintRun run = DrivePrintout(printout, dc, ppi, [&](int) {});
        pages = static_cast<int>(run.printed.size());
        dc.SelectObject(wxNullBitmap);
        lastPage = bitmap.ConvertToImage();
        data.SetColour(false);
        return true;
    }
    bool cancel = true;
    wxSize page { 1240, 1754 }; // A4 at 150 dpi
    int ppi = 150; // of the device, whatever its own says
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
    ASSERT_TRUE(WaitFor("the print preview", [] { return FindPreviewFrame() != nullptr; }));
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

// The page of a preview as its canvas paints it: the white sheet within the canvas's grey.
struct PreviewPage {
    wxImage image;
    wxRect sheet;
};

PreviewPage PaintPreviewPage(wxPrintPreviewBase& preview)
{
    wxPreviewCanvas* canvas = preview.GetCanvas();
    wxBitmap bitmap(canvas->GetVirtualSize());
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxGREY_BRUSH);
        dc.Clear();
        preview.PaintPage(canvas, dc);
    }
    PreviewPage page { bitmap.ConvertToImage(), wxRect() };
    const wxImage& image = page.image;
    const auto white = [&](int x, int y) {
        return image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 255 && image.GetBlue(x, y) == 255;
    };
    int left = -1, right = -1, top = -1, bottom = -1;
    for (int x = 0; x < image.GetWidth(); ++x)
        if (white(x, image.GetHeight() / 2)) {
            left = left < 0 ? x : left;
            right = x;
        }
    for (int y = 0; y < image.GetHeight(); ++y)
        if (white(image.GetWidth() / 2, y)) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    page.sheet = wxRect(wxPoint(left, top), wxPoint(right, bottom));
    return page;
}

bool InkAt(const wxImage& image, int x, int y)
{
    return x >= 0 && y >= 0 && x < image.GetWidth() && y < image.GetHeight()
        && (image.GetRed(x, y) < 160 || image.GetGreen(x, y) < 160 || image.GetBlue(x, y) < 160);
}

// Page view at its 70 % (and a step smaller, through its zoom-out button) drew the "+" of
// "[ResistanceOfTheWire]+1^2" onto the "1", or past it: the items of a line stand where the pages
// were laid out, but the piece after a label or a comment was placed by the widths of the
// preview's small bitmap, which rounds each character to its own pixels (55 for the 50 of
// "b = 3+1" at 70 %). The "+" is drawn in the cell the page gives it, just before the "1".
TEST_F(PrintUserTest, PageViewAtItsSmallerZoomsDrawsThePlusBeforeARaisedPowerWhereThePageLaysItOut)
{
    for (const wchar_t* text : { L"y = [ResistanceOfTheWire]+1^2\r\n", L"v = \"a note on the wire\"+1^2\r\n" }) {
        SCOPED_TRACE(wxString(text).utf8_string());
        SetText(text);
        ASSERT_TRUE(user::FocusForKeys(editor));
        ASSERT_TRUE(user::ChooseMenu(frame, wxID_PREVIEW));
        ASSERT_TRUE(WaitFor("the print preview", [] { return FindPreviewFrame() != nullptr; }));
        wxPreviewFrame* shown = FindPreviewFrame();
        wxPrintPreviewBase* preview = PreviewOf(shown);
        ASSERT_NE(preview, nullptr);
        wxPreviewControlBar* bar = shown->GetControlBar();
        ASSERT_NE(bar, nullptr);
        wxWindow* zoomOut = bar->FindWindow(wxID_PREVIEW_ZOOM_OUT);
        ASSERT_NE(zoomOut, nullptr) << "the zoom-out button of Page view";
        ASSERT_TRUE(WaitFor("Page view shown", [&] { return shown->IsShownOnScreen() && zoomOut->IsShownOnScreen(); }));
        EXPECT_EQ(bar->GetZoomControl(), 70) << "Page view opens at 70 %";
        std::vector<std::pair<int, PreviewPage>> pages;
        pages.emplace_back(preview->GetZoom(), PaintPreviewPage(*preview));
        user::Click(zoomOut, wxPoint(zoomOut->GetSize().x / 2, zoomOut->GetSize().y / 2));
        ASSERT_TRUE(WaitFor("Page view a step smaller", [&] { return preview->GetZoom() == 65; }));
        pages.emplace_back(preview->GetZoom(), PaintPreviewPage(*preview));

        // Where the page lays out the "1": its item, in the layout the pages were counted with.
        auto* printout = dynamic_cast<RVPrintOut*>(preview->GetPrintout());
        ASSERT_NE(printout, nullptr);
        printout->PaginateWorksheet(nullptr);
        const PagePixels pixels = editor->GetPagePixels();
        BruchArrObj& lines = editor->GetLines();
        ASSERT_TRUE(lines.SetCurrent(1));
        const BruchType& line = *lines.GetCurrent();
        int one = -1;
        const wchar_t* p = line.layoutText.GetData();
        for (unsigned i = 0; i + kItemMarkerUnits < line.layoutText.GetLength(); ++i)
            if (p[i] == kItemMarker && p[i + kItemMarkerUnits] == L'1')
                one = line.xPositions[static_cast<unsigned>(ReadItemMarker(p + i))];
        wxMemoryDC measuring;
        measuring.SetFont(editor->GetFont());
        const int plus = one - measuring.GetTextExtent("+").x;
        printout->OnEndPrinting();
        shown->Close(true);
        Settle();
        ASSERT_FALSE(line.layoutFailed);
        ASSERT_GT(plus, 0) << "the item of the \"1\" after the \"+\"";

        for (const auto& zoomAndPage : pages) {
            const int zoom = zoomAndPage.first;
            const auto& page = zoomAndPage.second;
            SCOPED_TRACE(wxString::Format("Page view at %d %%", zoom).utf8_string());
            ASSERT_FALSE(page.sheet.IsEmpty());
            const double scale = static_cast<double>(page.sheet.width) / pixels.width;
            const auto column = [&](double x) { return page.sheet.x + static_cast<int>((pixels.left + x) * scale); };
            const int top = page.sheet.y + static_cast<int>(pixels.top * scale);
            // The left half of the "+" cell: its bar and the left of its stem; nothing else of
            // the line reaches there.
            bool inked = false;
            for (int y = top; y < top + static_cast<int>(4 * editor->GetHalfLine() * scale) && !inked; ++y)
                for (int x = column(plus + 1); x < column((plus + one) / 2.0) && !inked; ++x)
                    inked = InkAt(page.image, x, y);
            EXPECT_TRUE(inked) << "ink of the \"+\" between page pixels " << column(plus + 1) << " and "
                               << column((plus + one) / 2.0);
        }
    }
}

// A formula that cannot be typeset is drawn as typed, red from where it fails; the red tail was
// placed by the preview's own widths, a space or more right of the rest ("3+1 ²" for "3+1²").
// In Page view it follows the rest as on the screen: less than a blank between the two.
TEST_F(PrintUserTest, PageViewDrawsAFailedFormulasRedTailRightAfterItsStart)
{
    SetText(L"b = 3+1\u00b2\r\n");
    ASSERT_TRUE(user::FocusForKeys(editor));
    ASSERT_TRUE(user::ChooseMenu(frame, wxID_PREVIEW));
    ASSERT_TRUE(WaitFor("the print preview", [] { return FindPreviewFrame() != nullptr; }));
    wxPrintPreviewBase* preview = PreviewOf(FindPreviewFrame());
    ASSERT_NE(preview, nullptr);
    ASSERT_EQ(preview->GetZoom(), 70);
    const PreviewPage page = PaintPreviewPage(*preview);
    const wxImage& image = page.image;
    const auto red = [&](int x, int y) {
        return image.GetRed(x, y) > 200 && image.GetGreen(x, y) < 150 && image.GetBlue(x, y) < 150;
    };
    // The red tail's first column, and the last column of the rest's ink left of it, in its rows.
    int tail = -1, top = image.GetHeight(), bottom = -1;
    for (int y = page.sheet.y; y <= page.sheet.GetBottom(); ++y)
        for (int x = page.sheet.x; x < page.sheet.x + page.sheet.width / 3; ++x)
            if (red(x, y)) {
                tail = tail < 0 ? x : std::min(tail, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(tail, 0) << "the red tail";
    int rest = -1;
    for (int y = top - 2 * (bottom - top); y <= bottom + (bottom - top); ++y)
        for (int x = page.sheet.x; x < tail; ++x)
            if (InkAt(image, x, y) && !red(x, y))
                rest = std::max(rest, x);
    ASSERT_GE(rest, 0) << "the formula's ink before its red tail";
    wxMemoryDC measuring;
    measuring.SetFont(editor->GetFont());
    const double blank
        = measuring.GetTextExtent(" ").x * static_cast<double>(page.sheet.width) / editor->GetPagePixels().width;
    EXPECT_LT(tail - rest - 1, blank) << "columns between the formula's ink and its red tail";
}

TEST_F(PrintUserTest, PageViewOfAFocusedDiagramIsLandscapeAndTheWorksheetsOrientationReturns)
{
    TRVGraphControl* diagram = view->GetActiveDiagram();
    ASSERT_NE(diagram, nullptr);
    ASSERT_FALSE(diagram->IsSecondDiagramShown());
    ASSERT_TRUE(user::FocusForKeys(diagram));
    EXPECT_TRUE(user::IsEnabledInMenu(frame, wxID_PREVIEW));
    EXPECT_TRUE(user::ChooseMenu(frame, wxID_PREVIEW));
    ASSERT_TRUE(WaitFor("the print preview", [] { return FindPreviewFrame() != nullptr; }));
    wxPrintPreviewBase* pages = PreviewOf(FindPreviewFrame());
    ASSERT_NE(pages, nullptr);
    auto* printout = dynamic_cast<RVPrintOut*>(pages->GetPrintout());
    ASSERT_NE(printout, nullptr);
    EXPECT_EQ(printout->GetTarget(), diagram);
    EXPECT_EQ(pages->GetMaxPage(), 1);
    EXPECT_EQ(pages->GetPrintDialogData().GetPrintData().GetOrientation(), wxLANDSCAPE);
    EXPECT_EQ(view->GetPrinting().GetPrintData().GetOrientation(), wxPORTRAIT);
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

// A margin typed as a word (or below 0) is refused with a message at OK: the field gets its margin
// back and the dialog stays, so that the next OK keeps the margins as they were.
TEST_F(PrintUserTest, PageSetupRefusesAMarginThatIsNotANumberAndKeepsTheOldOne)
{
    ASSERT_TRUE(user::FocusForKeys(editor));
    const EditPageSetup before = editor->GetPageSetup();
    for (const char* typed : { "abc", "-3", "12mm", "" }) {
        SCOPED_TRACE(typed);
        std::vector<wxString> boxes;
        bool refusedStays = false;
        wxTEST_DIALOG(EXPECT_TRUE(user::ChooseMenu(frame, wxID_PRINT_SETUP)),
            rv::test::DialogAnswer<wxGenericPageSetupDialog>(
                [&](wxGenericPageSetupDialog& dialog) {
                    dialog.m_marginLeftText->SetValue(typed);
                    dialog.m_marginBottomText->SetValue("30");
                    PressButton(&dialog, wxID_OK);
                    refusedStays
                        = dialog.m_marginLeftText->GetValue() == wxString::Format("%d", before.marginTopLeft.x);
                    PressButton(&dialog, wxID_OK);
                    return wxID_OK;
                },
                "the page setup with a margin typed wrong"),
            rv::test::DialogAnswer<wxMessageDialog>(
                [&](wxMessageDialog& box) {
                    boxes.push_back(box.GetMessage());
                    return wxID_OK;
                },
                "the margin refused"));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].Contains("Left margin (mm): \"" + wxString(typed) + "\"")) << boxes[0];
        EXPECT_TRUE(refusedStays) << "the field shows the margin it had";
        const EditPageSetup after = editor->GetPageSetup();
        EXPECT_EQ(after.marginTopLeft, before.marginTopLeft);
        EXPECT_EQ(after.marginBottomRight, wxPoint(before.marginBottomRight.x, 30)) << "the good margin is taken";
        // The next round starts from the margins as the first one left them.
        wxTEST_DIALOG(EXPECT_TRUE(user::ChooseMenu(frame, wxID_PRINT_SETUP)),
            rv::test::DialogAnswer<wxGenericPageSetupDialog>(
                [&](wxGenericPageSetupDialog& dialog) {
                    dialog.m_marginBottomText->SetValue(wxString::Format("%d", before.marginBottomRight.y));
                    PressButton(&dialog, wxID_OK);
                    return wxID_OK;
                },
                "the page setup put back"));
        EXPECT_EQ(editor->GetPageSetup().marginBottomRight, before.marginBottomRight);
    }
}

// Margins that meet or cross on the paper (portrait A4, 210 by 297 mm) left page view an empty
// page: they are refused at OK as a margin that is not a number is, and the fields get back the
// margins they had; margins that leave a strip of paper are taken.
TEST_F(PrintUserTest, PageSetupRefusesMarginsThatLeaveNoRoomToPrint)
{
    ASSERT_TRUE(user::FocusForKeys(editor));
    const EditPageSetup before = editor->GetPageSetup();
    ASSERT_FALSE(before.landscape);
    const struct {
        const char* left;
        const char* right;
        const char* top;
        const char* bottom;
        const char* refusal; // null: taken
    } cases[] = {
        { "200", "200", "15", "15", "mm wide" },
        { "105", "105", "15", "15", "mm wide" },
        { "15", "15", "150", "147", "mm high" },
        { "15", "15", "2000000000", "2000000000", "mm high" },
        { "100", "100", "140", "150", nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.left) + "+" + c.right + ", " + c.top + "+" + c.bottom);
        const EditPageSetup start = editor->GetPageSetup();
        std::vector<wxString> boxes;
        wxString leftAfterRefusal;
        const auto fill = [&](wxGenericPageSetupDialog& dialog) {
            dialog.m_marginLeftText->SetValue(c.left);
            dialog.m_marginRightText->SetValue(c.right);
            dialog.m_marginTopText->SetValue(c.top);
            dialog.m_marginBottomText->SetValue(c.bottom);
            PressButton(&dialog, wxID_OK);
            if (c.refusal == nullptr)
                return wxID_OK;
            leftAfterRefusal
                = (std::string_view(c.refusal) == "mm wide" ? dialog.m_marginLeftText : dialog.m_marginTopText)
                      ->GetValue();
            PressButton(&dialog, wxID_OK);
            return wxID_OK;
        };
        if (c.refusal != nullptr) {
            wxTEST_DIALOG(EXPECT_TRUE(user::ChooseMenu(frame, wxID_PRINT_SETUP)),
                rv::test::DialogAnswer<wxGenericPageSetupDialog>(fill, "the page setup with wide margins"),
                rv::test::DialogAnswer<wxMessageDialog>(
                    [&](wxMessageDialog& box) {
                        boxes.push_back(box.GetMessage());
                        return wxID_OK;
                    },
                    "the margins refused"));
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_TRUE(boxes[0].Contains("leave no room to print")) << boxes[0];
            EXPECT_TRUE(boxes[0].Contains(c.refusal)) << boxes[0];
            const wxPoint kept = start.marginTopLeft;
            EXPECT_EQ(
                leftAfterRefusal, wxString::Format("%d", std::string_view(c.refusal) == "mm wide" ? kept.x : kept.y))
                << "the field shows the margin it had";
            EXPECT_EQ(editor->GetPageSetup(), start) << "nothing of the refused margins taken";
        } else {
            wxTEST_DIALOG(EXPECT_TRUE(user::ChooseMenu(frame, wxID_PRINT_SETUP)),
                rv::test::DialogAnswer<wxGenericPageSetupDialog>(fill, "the page setup with margins that fit"));
            EXPECT_EQ(editor->GetPageSetup().marginTopLeft, wxPoint(100, 140));
            EXPECT_EQ(editor->GetPageSetup().marginBottomRight, wxPoint(100, 150));
        }
    }
}

// Reads the paper list of the page setup that File > Page setup shows, and cancels it.
std::string PaperShownInPageSetup(wxFrame* frame)
{
    wxString paper;
    wxTEST_DIALOG(EXPECT_TRUE(user::ChooseMenu(frame, wxID_PRINT_SETUP)),
        rv::test::DialogAnswer<wxGenericPageSetupDialog>(
            [&](wxGenericPageSetupDialog& dialog) {
                if (dialog.m_paperTypeChoice != nullptr)
                    paper = dialog.m_paperTypeChoice->GetValue();
                return wxID_CANCEL;
            },
            "the page setup, its paper read, cancelled"));
    Settle();
    return paper.utf8_string();
}

// Page setup showed "Paper size" (no entry) in its paper list whenever the print data named no
// paper of the toolkit's table: in a worksheet before its first Page setup, and after a print whose
// printer gave no paper by name, only the device of its pages (measured there: 209 x 296 mm on A4,
// 215 x 279 on Letter). The list shows the paper the pages are laid out on.
TEST_F(PrintUserTest, PageSetupShowsThePaperInUseBeforeAndAfterAPrint)
{
    const struct {
        const char* when;
        wxSize printedOn; // pixels at 96 dpi; empty: no print
        const char* paper;
    } cases[] = {
        { "a new worksheet", wxSize(), "A4 sheet, 210 x 297 mm" },
        { "after a print on A4", wxSize(793, 1122), "A4 sheet, 210 x 297 mm" },
        { "after a print on Letter", wxSize(816, 1056), "Letter, 8 1/2 x 11 in" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        wxGetApp().GetDocManager()->CreateDocument(wxString(), wxDOC_NEW);
        Settle();
        view = ActiveWorksheet();
        ASSERT_NE(view, nullptr);
        editor = view->GetEditor();
        frame = user::MenuFrame();
        SetText(L"a = 1\r\n");
        ASSERT_TRUE(user::FocusForKeys(editor));
        if (c.printedOn != wxSize()) {
            FakePrintRunner runner;
            runner.cancel = false;
            runner.page = c.printedOn;
            runner.ppi = 96;
            ScopedService<PrintRunner> scope(&runner);
            EXPECT_TRUE(user::ChooseMenu(frame, wxID_PRINT));
            Settle();
            EXPECT_EQ(runner.pages, 1);
        }
        view->GetDocument()->Modify(false);
        EXPECT_EQ(PaperShownInPageSetup(frame), c.paper);
        EXPECT_FALSE(view->GetDocument()->IsModified()) << "Cancel changes nothing";
    }
}

TEST_F(PrintUserTest, PrintReachesTheViewsPrintoutAndACancelledDialogChangesNothing)
{
    SetText(L"a = 1\r\nb = 2\r\n");
    FakePrintRunner runner;
    ScopedService<PrintRunner> scope(&runner);
    const wxPrintData before(view->GetPrinting().GetPrintData());
    const EditPageSetup setupBefore = editor->GetPageSetup();
    ASSERT_TRUE(user::FocusForKeys(editor));
    EXPECT_TRUE(user::IsEnabledInMenu(frame, wxID_PRINT));
    EXPECT_TRUE(user::ChooseMenu(frame, wxID_PRINT));
    Settle();
    ASSERT_EQ(runner.targets.size(), 1u) << "the view's print command, not the framework's printout";
    EXPECT_EQ(runner.targets.front(), editor);
    EXPECT_EQ(runner.pages, 0);
    EXPECT_EQ(view->GetPrinting().GetPrintData().GetOrientation(), before.GetOrientation());
    EXPECT_EQ(view->GetPrinting().GetPrintData().GetColour(), before.GetColour());
    EXPECT_EQ(view->GetPrinting().GetPrintData().GetPaperId(), before.GetPaperId());
    EXPECT_EQ(editor->GetPageSetup(), setupBefore);
    EXPECT_EQ(view->GetRVDocument()->PageLandscape, 0);

    // Printed: the pages of the worksheet, and the print data the dialog chose.
    runner.cancel = false;
    EXPECT_TRUE(user::ChooseMenu(frame, wxID_PRINT));
    Settle();
    EXPECT_EQ(runner.pages, 1);
    EXPECT_GT(Ink(runner.lastPage), 0);
    EXPECT_FALSE(view->GetPrinting().GetPrintData().GetColour());
    EXPECT_EQ(view->GetPrinting().GetPrintData().GetOrientation(), wxPORTRAIT);
    EXPECT_FALSE(editor->IsPrinting());
}

// The printer's paper (here 150 dpi on a memory bitmap, wider than A4 in the screen's
// millimetres) went into the worksheet's pages and marked it modified, so that closing it after a
// print asked to save.
TEST_F(PrintUserTest, PrintingLeavesAnUnchangedWorksheetUnchanged)
{
    SetText(L"a = 1\r\nb = 2\r\n");
    TemporaryDirectory folder;
    const std::filesystem::path path = folder / "printed.kvx";
    ASSERT_TRUE(view->GetRVDocument()->OnSaveDocument(wxString(path.string())));
    Settle();
    ASSERT_FALSE(view->GetDocument()->IsModified());
    FakePrintRunner runner;
    runner.cancel = false;
    ScopedService<PrintRunner> scope(&runner);
    ASSERT_TRUE(user::FocusForKeys(editor));
    EXPECT_TRUE(user::ChooseMenu(frame, wxID_PRINT));
    Settle();
    ASSERT_EQ(runner.pages, 1);
    EXPECT_FALSE(view->GetDocument()->IsModified());
    EXPECT_FALSE(editor->IsModified());
    EXPECT_TRUE(user::ChooseMenu(frame, wxID_PREVIEW));
    ASSERT_TRUE(WaitFor("the print preview", [] { return FindPreviewFrame() != nullptr; }));
    FindPreviewFrame()->Close(true);
    Settle();
    EXPECT_FALSE(view->GetDocument()->IsModified());
    // Closed with no question asked (a question would fail the test as unexpected).
    wxDocument* document = view->GetDocument();
    EXPECT_TRUE(user::ChooseMenu(frame, wxID_CLOSE));
    Settle();
    const wxDocVector open = wxGetApp().GetDocManager()->GetDocumentsVector();
    EXPECT_EQ(std::find(open.begin(), open.end(), document), open.end()) << "the worksheet closed";
}

TEST_F(PrintUserTest, TheEditDialogsPrintButtonPrintsItsOwnEditor)
{
    SetText(L"[y] = 2*[x]+1\r\n");
    editor->SetSelectionOffsets(0, 3, false);
    FakePrintRunner runner;
    runner.cancel = false;
    ScopedService<PrintRunner> scope(&runner);
    ASSERT_TRUE(user::FocusForKeys(editor));
    // The reminder to save is answered No, the options with OK; in the solve dialog (an edit
    // dialog) Print is pressed once it is ready, then Cancel.
    SolveDialogDriver driver;
    driver.options = [](TRVUmformenDlg& d) { d.FindComboBox("ID_ERGEBNIS")->SetValue("x"); };
    TRVEdit* dialogEditor = nullptr;
    int waited = 0;
    driver.solverReady = [&](TRVSolverDlg& d) {
        wxWindow* print = d.FindButton("IDIGNORE");
        if (dialogEditor == nullptr && print != nullptr && print->IsEnabled()) {
            dialogEditor = d.GetEditor();
            PressButton(&d, print->GetId());
        } else if (dialogEditor != nullptr || ++waited > 400) {
            PressButton(&d, wxID_CANCEL);
        }
    };
    EXPECT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("ICM_SOLVER")));
    ASSERT_TRUE(WaitFor(
        "the print to end", [&] { return driver.solverClosed; }, std::chrono::milliseconds(20000)));
    ASSERT_NE(dialogEditor, nullptr);
    ASSERT_EQ(runner.targets.size(), 1u);
    EXPECT_EQ(runner.targets.front(), dialogEditor);
    EXPECT_NE(runner.targets.front(), editor);
    EXPECT_EQ(runner.pages, 1);
    EXPECT_GT(Ink(runner.lastPage), 0) << "the dialog's text printed";
}

// An equations window scrolled sideways on screen printed only the part in view ("u+v = 5" as
// "+v = 5"): the printed page is the same whatever the window's scroll, and shows the lines from
// their start.
TEST_F(PrintUserTest, AnEquationsWindowPrintsFromItsLinesStartsWhereverItIsScrolled)
{
    ASSERT_TRUE(user::FocusForKeys(editor));
    ASSERT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("CMD_NEWEQUATIONS")));
    TRVEquationsControl* window = nullptr;
    ASSERT_TRUE(WaitFor("the equations window", [&] {
        for (wxWindow* child : editor->GetChildren())
            if ((window = dynamic_cast<TRVEquationsControl*>(child)) != nullptr)
                return true;
        return false;
    }));
    TRVEdit* equations = window->GetEdit();
    ASSERT_NE(equations, nullptr);
    // Lines wider than the window, so that its end lies beyond the right edge.
    std::wstring wide = L"u+v = 5";
    while (wide.size() < 120)
        wide += L"+[w" + std::to_wstring(wide.size()) + L"]";
    equations->InsertText((wide + L"\r\nmax(Arg1,Arg2) = 1").c_str(), false, false, false);
    equations->SetSelectionOffsets(0, 0, true);
    Settle();
    ASSERT_EQ(equations->GetScrollX(), 0);

    FakePrintRunner runner;
    runner.cancel = false;
    ScopedService<PrintRunner> scope(&runner);
    const auto print = [&] {
        EXPECT_TRUE(user::FocusForKeys(editor));
        EXPECT_TRUE(user::ChooseMenu(frame, wxID_PRINT));
        Settle();
        EXPECT_EQ(runner.pages, 1);
        return runner.lastPage;
    };
    const wxImage atStart = print();
    ASSERT_GT(Ink(atStart), 0);

    // The caret to the first line's end, as the user moves it there: the window scrolls sideways.
    user::Click(equations, wxPoint(20, 8));
    ASSERT_TRUE(user::FocusForKeys(equations));
    user::Press(WXK_HOME, wxMOD_CONTROL);
    user::Press(WXK_END);
    ASSERT_TRUE(WaitFor("the window scrolled sideways", [&] { return equations->GetScrollX() > 0; }));
    const int scrolled = equations->GetScrollX();
    const wxImage whileScrolled = print();
    EXPECT_EQ(equations->GetScrollX(), scrolled) << "the window stays where the user scrolled it";
    ASSERT_EQ(whileScrolled.GetSize(), atStart.GetSize());
    EXPECT_EQ(0,
        std::memcmp(whileScrolled.GetData(), atStart.GetData(),
            static_cast<std::size_t>(atStart.GetWidth()) * atStart.GetHeight() * 3))
        << "the page printed while the window is scrolled differs from the page at its start";
}

// The toolkit's own print dialog (GTK's: no wxWidgets window stands behind its controls),
// answered as a user answers it: the printer "Print to File" with the file's name and format chosen
// (in the settings the dialog opens with), then its Print button pressed once the dialog shows that
// printer selected. The press is
// queued, so that a question the dialog might ask on top (a file already there) is seen by the next
// round of the timer, answered with Cancel and reported, instead of waiting for an answer forever.
// The toolkit's library is loaded already; its functions are looked up by name.
class GtkPrintToFile {
public:
    GtkPrintToFile(std::string uri, std::string format) : uri_(std::move(uri)), format_(std::move(format))
    {
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Answer(); });
        timer_.Start(20);
    }
    bool pressed = false;

private:
    struct List {
        void* data;
        List* next;
        List* prev;
    };
    template <typename Function> static Function Call(const char* name)
    {
        auto function = reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
        if (function == nullptr)
            ADD_FAILURE() << "the toolkit has no " << name;
        return function;
    }
    static constexpr int kResponseOk = -5;
    static constexpr int kResponseCancel = -6;

    void Answer()
    {
        List* windows = Call<List* (*)()>("gtk_window_list_toplevels")();
        const auto isA = Call<int (*)(void*, unsigned long)>("g_type_check_instance_is_a");
        const auto visible = Call<int (*)(void*)>("gtk_widget_get_visible");
        const unsigned long printType = Call<unsigned long (*)()>("gtk_print_unix_dialog_get_type")();
        const unsigned long questionType = Call<unsigned long (*)()>("gtk_message_dialog_get_type")();
        void* print = nullptr;
        void* question = nullptr;
        for (List* w = windows; w != nullptr; w = w->next) {
            if (visible(w->data) != 0 && isA(w->data, printType) != 0)
                print = w->data;
            if (visible(w->data) != 0 && isA(w->data, questionType) != 0)
                question = w->data;
        }
        Call<void (*)(List*)>("g_list_free")(windows);
        const auto respond = Call<void (*)(void*, int)>("gtk_dialog_response");
        if (question != nullptr) {
            const char* title = Call<const char* (*)(void*)>("gtk_window_get_title")(question);
            ADD_FAILURE() << "the print dialog asked a question: " << (title != nullptr ? title : "");
            respond(question, kResponseCancel);
            if (print != nullptr)
                respond(print, kResponseCancel);
        } else if (print != nullptr && !pressed) {
            Answer(print);
        }
    }
    void Answer(void* dialog)
    {
        void* printer = Call<void* (*)(void*)>("gtk_print_unix_dialog_get_selected_printer")(dialog);
        if (printer == nullptr
            || std::string(Call<const char* (*)(void*)>("gtk_printer_get_name")(printer)) != kPrinter)
            return;
        void* button = Call<void* (*)(void*, int)>("gtk_dialog_get_widget_for_response")(dialog, kResponseOk);
        if (button == nullptr || Call<int (*)(void*)>("gtk_widget_is_sensitive")(button) == 0)
            return;
        pressed = true;
        wxTheApp->CallAfter([button] { Call<void (*)(void*)>("gtk_button_clicked")(button); });
    }

public:
    // The printer, file and format as a user leaves them chosen in the dialog: in the print
    // settings the dialog opens with. Set on the dialog while it shows, they made GTK read a
    // printer option it had freed already (AddressSanitizer reports it inside the toolkit).
    void Choose(wxPrintData& data) const
    {
        data.SetPrinterName(kPrinter);
        data.ConvertToNative();
        auto* native = dynamic_cast<wxGtkPrintNativeData*>(data.GetNativeData());
        if (native == nullptr) {
            ADD_FAILURE() << "the print data of the toolkit's printer";
            return;
        }
        void* settings = native->GetPrintConfig();
        const auto set = Call<void (*)(void*, const char*, const char*)>("gtk_print_settings_set");
        set(settings, "printer", kPrinter);
        set(settings, "output-uri", uri_.c_str());
        set(settings, "output-file-format", format_.c_str());
    }

private:
    static constexpr const char* kPrinter = "Print to File";
    std::string uri_;
    std::string format_;
    wxTimer timer_;
};

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// What a program of poppler-utils prints for `file`, its lines joined by line ends.
std::string PopplerOutput(const char* program, const std::filesystem::path& file)
{
    wxArrayString output;
    wxArrayString errors;
    const wxString command
        = wxString::Format("%s \"%s\" %s", program, file.string(), std::string_view(program) == "pdftotext" ? "-" : "");
    EXPECT_EQ(wxExecute(command, output, errors, wxEXEC_SYNC | wxEXEC_NOEVENTS), 0)
        << program << " (poppler-utils, installed by scripts/setup.sh) read " << file;
    std::string text;
    for (const wxString& line : output)
        text += line.utf8_string() + "\n";
    return text;
}

// The fonts a PDF file embeds, by their PostScript names without the subset's tag.
std::vector<std::string> PdfFonts(const std::filesystem::path& file)
{
    std::vector<std::string> fonts;
    std::istringstream lines(PopplerOutput("pdffonts", file));
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t tag = line.find('+');
        if (tag == 6 && line.find(' ') > tag)
            fonts.push_back(line.substr(tag + 1, line.find(' ') - tag - 1));
    }
    return fonts;
}

// A worksheet with a text line, a formula and a fraction beside its diagram, printed to a file
// through File > Print and the toolkit's dialog, as PDF and as PostScript. The page view drew
// them while the printed file held the header and the diagram alone.
class PrintToFileTest : public PrintUserTest {
protected:
    std::filesystem::path PrintTo(
        const char* format, const std::wstring& text = L" Some words of text\r\na = 2*3\r\nf(x) = (x+1)\\(x-1)\r\n")
    {
        // A worksheet of its own each time: the print dialog opens with what the last print chose.
        wxGetApp().GetDocManager()->CreateDocument(wxString(), wxDOC_NEW);
        Settle();
        view = ActiveWorksheet();
        editor = view != nullptr ? view->GetEditor() : nullptr;
        frame = user::MenuFrame();
        if (editor == nullptr || view->GetActiveDiagram() == nullptr) {
            ADD_FAILURE() << "a new worksheet with its diagram";
            return {};
        }
        SetText(text);
        if (prepare)
            prepare();
        const std::filesystem::path file = folder / (std::string("printed.") + format);
        GtkPrintToFile answer("file://" + file.string(), format);
        // The view keeps its print data to itself; the choice is what the dialog would leave in it.
        answer.Choose(const_cast<wxPrintData&>(view->GetPrinting().GetPrintData()));
        RealModalLoop dialog;
        EXPECT_TRUE(user::FocusForKeys(editor));
        EXPECT_TRUE(user::ChooseMenu(frame, wxID_PRINT));
        EXPECT_TRUE(WaitFor(
            "the print dialog to be answered", [&] { return answer.pressed; }, std::chrono::milliseconds(20000)))
            << "the print dialog offered " << format << " output to a file";
        // The toolkit writes the file from its event loop after the print command has returned.
        EXPECT_TRUE(WaitFor(
            "the printed file", [&] { return ReadFile(file).find("%%EOF") != std::string::npos; },
            std::chrono::milliseconds(20000)))
            << "the printed file was finished";
        EXPECT_FALSE(editor->IsPrinting());
        return file;
    }

    TemporaryDirectory folder;
    std::function<void()> prepare; // more of the worksheet, after its text
};

TEST_F(PrintToFileTest, ThePrintedFileHoldsTheWorksheetsTextAndFormulas)
{
    const std::filesystem::path pdf = PrintTo("pdf");
    const std::string text = PopplerOutput("pdftotext", pdf);
    // The fraction's parts stand on lines of their own, above and below its name.
    for (const char* piece : { "Page 1", "Some words of text", "a = 2\u00b73", "x+1", "f(x) =", "x-1" })
        EXPECT_NE(text.find(piece), std::string::npos) << "\"" << piece << "\" in:\n" << text;

    // PostScript has no text layer to read back: it carries at least every font of the PDF.
    const std::vector<std::string> fonts = PdfFonts(pdf);
    EXPECT_FALSE(fonts.empty());
    const std::string ps = ReadFile(PrintTo("ps"));
    for (const std::string& font : fonts)
        EXPECT_NE(ps.find("%%BeginResource: font " + font + "\n"), std::string::npos) << font;
}

// Page view counted other pages than the printer (334 against 304 on a long worksheet, lines
// 1-30 on the first page against 1-33): the preview's small bitmap rounded the font's height up.
// A worksheet of several pages with two diagrams, printed to a PDF file and shown in Page view:
// both have the same pages, each starting with the same line.
TEST_F(PrintToFileTest, PageViewShowsThePagesThatPrint)
{
    std::wstring text;
    for (int i = 1; i <= 160; ++i)
        text += L"g" + std::to_wstring(i) + L" = " + std::to_wstring(i) + L"\r\n";
    prepare = [this] {
        ASSERT_TRUE(user::ChooseMenu(frame, XRCID("CMD_NEWDIAGRAM")));
        Settle();
    };
    const std::filesystem::path pdf = PrintTo("pdf", text);
    // The first line of each printed page: the smallest line number on it.
    std::vector<int> printed;
    std::istringstream pages(PopplerOutput("pdftotext", pdf));
    std::string page;
    while (std::getline(pages, page, '\f')) {
        int first = 0;
        for (std::size_t at = page.find('g'); at != std::string::npos; at = page.find('g', at + 1)) {
            std::size_t end = at + 1;
            while (end < page.size() && std::isdigit(static_cast<unsigned char>(page[end])) != 0)
                ++end;
            if (end == at + 1)
                continue;
            const int line = std::stoi(page.substr(at + 1, end - at - 1));
            first = first == 0 ? line : std::min(first, line);
        }
        if (first > 0 || page.find("Page") != std::string::npos)
            printed.push_back(first);
    }
    ASSERT_GE(printed.size(), 3u) << "several pages printed";

    ASSERT_TRUE(user::FocusForKeys(editor));
    ASSERT_TRUE(user::ChooseMenu(frame, wxID_PREVIEW));
    ASSERT_TRUE(WaitFor("the print preview", [] { return FindPreviewFrame() != nullptr; }));
    wxPrintPreviewBase* preview = PreviewOf(FindPreviewFrame());
    ASSERT_NE(preview, nullptr);
    auto* printout = dynamic_cast<RVPrintOut*>(preview->GetPrintout());
    ASSERT_NE(printout, nullptr);
    ASSERT_EQ(preview->GetMaxPage(), static_cast<int>(printed.size())) << "as many pages in Page view as printed";
    for (int n = 1; n <= preview->GetMaxPage(); ++n) {
        SCOPED_TRACE(n);
        const int start = printout->GetRawPageStart(printout->GetRawPage(n));
        if (printed[static_cast<std::size_t>(n - 1)] > 0) {
            EXPECT_EQ(start, printed[static_cast<std::size_t>(n - 1)]) << "the page starts with the same line";
        }
    }
}

// After a print, Page setup showed "Paper size" (no paper) in its paper list although the pages
// were A4, and its Cancel marked the worksheet modified: the dialog shows the paper in use, and
// Cancel changes nothing.
TEST_F(PrintToFileTest, PageSetupAfterAPrintShowsThePaperAndItsCancelChangesNothing)
{
    const std::filesystem::path pdf = PrintTo("pdf");
    ASSERT_FALSE(pdf.empty());
    view->ClearModified();
    view->GetDocument()->Modify(false);
    const EditPageSetup before = editor->GetPageSetup();
    ASSERT_TRUE(user::FocusForKeys(editor));
    EXPECT_EQ(PaperShownInPageSetup(frame), "A4 sheet, 210 x 297 mm");
    EXPECT_FALSE(view->GetDocument()->IsModified()) << "Cancel changes nothing";
    const EditPageSetup after = editor->GetPageSetup();
    EXPECT_EQ(after.pageWidth, before.pageWidth);
    EXPECT_EQ(after.pageHeight, before.pageHeight);
    EXPECT_EQ(after.marginTopLeft, before.marginTopLeft);
    EXPECT_EQ(after.marginBottomRight, before.marginBottomRight);
}

// Page view's own Print button prints through a print dialog of its own, whose choice stays with
// Page view: the worksheet's print data still named no paper afterwards, and Page setup showed
// "Paper size" (no entry) although the PDF was A4.
TEST_F(PrintToFileTest, PageSetupAfterAPrintFromPageViewShowsThePaper)
{
    SetText(L"a = 1\r\n");
    const std::filesystem::path file = folder / "fromview.pdf";
    GtkPrintToFile answer("file://" + file.string(), "pdf");
    answer.Choose(const_cast<wxPrintData&>(view->GetPrinting().GetPrintData()));
    ASSERT_TRUE(user::FocusForKeys(editor));
    ASSERT_TRUE(user::ChooseMenu(frame, wxID_PREVIEW));
    ASSERT_TRUE(WaitFor("the print preview", [] { return FindPreviewFrame() != nullptr; }));
    wxPreviewFrame* shown = FindPreviewFrame();
    wxWindow* print
        = shown->GetControlBar() != nullptr ? shown->GetControlBar()->FindWindow(wxID_PREVIEW_PRINT) : nullptr;
    ASSERT_NE(print, nullptr) << "the Print button of Page view";
    ASSERT_TRUE(WaitFor("Page view shown", [&] { return print->IsShownOnScreen(); }));
    {
        RealModalLoop dialog;
        user::Click(print, wxPoint(print->GetSize().x / 2, print->GetSize().y / 2));
        EXPECT_TRUE(WaitFor(
            "the print dialog to be answered", [&] { return answer.pressed; }, std::chrono::milliseconds(20000)));
        EXPECT_TRUE(WaitFor(
            "the printed file", [&] { return ReadFile(file).find("%%EOF") != std::string::npos; },
            std::chrono::milliseconds(20000)));
    }
    if (wxPreviewFrame* preview = FindPreviewFrame())
        preview->Close(true);
    Settle();
    EXPECT_NE(PopplerOutput("pdfinfo", file).find("(A4)"), std::string::npos) << "the PDF is A4";
    ASSERT_TRUE(user::FocusForKeys(editor));
    EXPECT_EQ(PaperShownInPageSetup(frame), "A4 sheet, 210 x 297 mm");
}

} // namespace
} // namespace rv::test
