// Printing a worksheet without a printer: the printout driven as the toolkit's printer drives it,
// onto a memory bitmap set up as a 150-dpi A4 printer and onto a PostScript file; the pages that
// print, the header, a diagram on its page, an equations window and a diagram as targets, the
// screen unchanged afterwards, and the page geometry every worksheet and equations window gets.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <wx/dcmemory.h>
#include <wx/dcps.h>
#include <wx/image.h>

#include "support/printdriver.h"
#include "support/support.h"
#include "view/rvprintout.h"
#include "viewfixture.h"

namespace rv::test {
namespace {

// A4 at 150 dpi.
const wxSize kA4At150(1240, 1754);

bool IsInk(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) < 200 || image.GetGreen(x, y) < 200 || image.GetBlue(x, y) < 200;
}

int InkIn(const wxImage& image, const wxRect& rect)
{
    int count = 0;
    const wxRect r = rect.Intersect(wxRect(0, 0, image.GetWidth(), image.GetHeight()));
    for (int y = r.y; y < r.GetBottom(); ++y)
        for (int x = r.x; x < r.GetRight(); ++x)
            count += IsInk(image, x, y) ? 1 : 0;
    return count;
}

// A memory bitmap the printout draws its pages on; each page is kept as an image.
struct MemoryPrinter {
    explicit MemoryPrinter(const wxSize& size = kA4At150) : bitmap(size) { dc.SelectObject(bitmap); }
    PrintRun Print(wxPrintout& printout)
    {
        pages.clear();
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        return DrivePrintout(printout, dc, 150, [this](int) {
            dc.SelectObject(wxNullBitmap);
            pages.push_back(bitmap.ConvertToImage());
            dc.SelectObject(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
        });
    }
    wxBitmap bitmap;
    wxMemoryDC dc;
    std::vector<wxImage> pages;
};

class PrintTest : public ViewTest {
protected:
    void SetUp() override
    {
        view = NewWorksheet(); // one of its own, which the fixture closes again
        ASSERT_NE(view, nullptr);
        editor = view->GetEditor();
        ASSERT_NE(editor, nullptr);
    }

    // Lines enough for a few pages; every tenth is very wide, so a second page column has text.
    void FillWorksheet(int lines, bool wide)
    {
        std::wstring text;
        for (int i = 1; i <= lines; ++i) {
            text += L"f" + std::to_wstring(i) + L"(x)=x+" + std::to_wstring(i);
            if (wide && i == 5)
                text += L"+" + std::wstring(300, L'7');
            text += L"\r\n";
        }
        editor->Clear();
        editor->InsertText(text.c_str(), false, false, false);
        Settle();
    }

    std::string ScreenState()
    {
        std::string out;
        BruchArrObj& lines = editor->GetLines();
        for (int i = 1; i <= editor->GetLastLineIndex() + 1; ++i) {
            lines.SetCurrent(i);
            out += std::to_string(lines.GetCurrent()->width) + "/" + std::to_string(lines.GetCurrent()->GetHeight())
                + " ";
        }
        out += std::to_string(editor->GetTopLine()) + " " + std::to_string(editor->GetScrollX()) + " "
            + std::to_string(editor->GetHalfLine()) + " " + std::to_string(editor->GetVScrollLines()) + " "
            + std::to_string(editor->GetHScrollRange()) + " " + std::to_string(editor->IsPrinting());
        for (TRVGraphControl* diagram : Children<TRVGraphControl>(view)) {
            const wxRect r = diagram->GetRect();
            out += " d" + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width);
        }
        return out;
    }

    TRVView* view = nullptr;
    TRVEdit* editor = nullptr;
};

TEST_F(PrintTest, ANewWorksheetAndEachEquationsWindowGetMarginsAndKnownPages)
{
    const EditPageSetup setup = editor->GetPageSetup();
    EXPECT_EQ(setup.marginTopLeft, wxPoint(15, 15));
    EXPECT_EQ(setup.marginBottomRight, wxPoint(15, 15));
    EXPECT_GT(setup.pageWidth, 100);
    EXPECT_GT(setup.pageHeight, setup.pageWidth) << "portrait";
    EXPECT_FALSE(setup.landscape);
    EXPECT_FALSE(view->GetRVDocument()->IsModified());

    TRVEquationsControl* equations = view->CreateEquationsWindow(wxPoint(20, 200), wxSize(200, 100));
    ASSERT_NE(equations, nullptr);
    const EditPageSetup inner = equations->GetEdit()->GetPageSetup();
    EXPECT_EQ(inner.pageWidth, setup.pageWidth);
    EXPECT_EQ(inner.marginTopLeft, wxPoint(15, 15));
    EXPECT_EQ(inner.marginBottomRight, wxPoint(15, 15));
    EXPECT_TRUE(inner.landscape);
}

TEST_F(PrintTest, ALoadedWorksheetGetsItsOrientationAndFreshMargins)
{
    // Margins left over from another page setup do not reach a worksheet being loaded.
    TemporaryDirectory folder;
    const std::filesystem::path path = folder / "landscape.kvx";
    {
        TRVView* source = Open(DataFile("worksheet.kvx"));
        ASSERT_NE(source, nullptr);
        EditPageSetup landscape = source->GetEditor()->GetPageSetup();
        landscape.landscape = true;
        source->GetEditor()->SetPageSetup(landscape);
        ASSERT_TRUE(source->GetRVDocument()->OnSaveDocument(wxString(path.string())));
        // Closed, so that opening the file reads it again.
        ASSERT_TRUE(Manager().CloseDocument(source->GetRVDocument(), true));
        Settle();
    }
    TRVView* loaded = Open(wxString(path.string()));
    ASSERT_NE(loaded, nullptr);
    const EditPageSetup setup = loaded->GetEditor()->GetPageSetup();
    EXPECT_TRUE(setup.landscape);
    EXPECT_GT(setup.pageWidth, setup.pageHeight);
    EXPECT_EQ(setup.marginTopLeft, wxPoint(15, 15));
    EXPECT_EQ(loaded->GetPrinting().GetPageSetupData().GetMarginBottomRight(), wxPoint(15, 15));
}

TEST_F(PrintTest, TheWorksheetPrintsItsPagesWithHeadersAndTheScreenStays)
{
    FillWorksheet(120, true);
    const std::string before = ScreenState();
    RVPrintOut printout(editor, wxT("Sheet title"));
    MemoryPrinter printer;
    const PrintRun run = printer.Print(printout);

    // Pages with text in the second column print; the raw pages between them without text do not.
    EXPECT_EQ(run.minPage, 1);
    EXPECT_EQ(run.pageFrom, 0);
    EXPECT_EQ(run.maxPage, printout.GetPrintedPageCount());
    EXPECT_EQ(run.pageTo, run.maxPage);
    EXPECT_LT(printout.GetPrintedPageCount(), printout.GetRawPageCount());
    ASSERT_EQ(static_cast<int>(run.printed.size()), run.maxPage);
    int previous = 0;
    for (int m = 1; m <= run.maxPage; ++m) {
        const int raw = printout.GetRawPage(m);
        EXPECT_GT(raw, previous) << "printed page " << m;
        EXPECT_TRUE(printout.IsRawPagePrinted(raw));
        previous = raw;
    }
    EXPECT_EQ(printout.GetRawPage(run.maxPage + 3), printout.GetRawPageCount()) << "never beyond the last";
    EXPECT_FALSE(printout.HasPage(0));
    EXPECT_FALSE(printout.HasPage(run.maxPage + 1));
    EXPECT_EQ(ScreenState(), before);

    // Every page has its header line at the top (page number, title, date), and the pages have
    // text below it (the last column's page may hold no more than the end of a line's width).
    ASSERT_FALSE(printer.pages.empty());
    const int band = kA4At150.x / 40 * 2 + 40;
    int withText = 0;
    for (const wxImage& page : printer.pages) {
        EXPECT_GT(InkIn(page, wxRect(0, 0, page.GetWidth() / 4, band)), 0) << "page number";
        EXPECT_GT(InkIn(page, wxRect(page.GetWidth() * 3 / 4, 0, page.GetWidth() / 4, band)), 0) << "date";
        EXPECT_GT(InkIn(page, wxRect(page.GetWidth() / 3, 0, page.GetWidth() / 3, band)), 0) << "title";
        withText += InkIn(page, wxRect(0, band + 20, page.GetWidth(), page.GetHeight() - band - 20)) > 0 ? 1 : 0;
    }
    EXPECT_GE(withText, run.maxPage - 1);
}

TEST_F(PrintTest, TheHeaderDateCountsMonthsFromOne)
{
    EXPECT_EQ(RVPrintOut::FormatHeaderDate(wxDateTime(5, wxDateTime::Mar, 2026)), wxT("05.03.2026"));
    EXPECT_EQ(RVPrintOut::FormatHeaderDate(wxDateTime(31, wxDateTime::Dec, 1999)), wxT("31.12.1999"));
    EXPECT_EQ(RVPrintOut::FormatHeaderDate(wxDateTime(1, wxDateTime::Jan, 2000)), wxT("01.01.2000"));
}

TEST_F(PrintTest, PageFlagsAndPageCountComeFromTheDeviceThatPrints)
{
    FillWorksheet(150, true);
    RVPrintOut printout(editor, wxT("t"));
    // Measured first on the screen, as a page range asked before printing would be.
    printout.PaginateWorksheet(nullptr);
    const int screenRaw = printout.GetRawPageCount();
    int lastPrintedOnScreen = 0;
    for (int raw = 1; raw <= screenRaw; ++raw)
        if (printout.IsRawPagePrinted(raw))
            lastPrintedOnScreen = raw;
    printout.OnEndPrinting();

    // A device whose logical inch differs (a printout told of a 72-dpi screen): other pages.
    MemoryPrinter printer;
    printout.SetDC(&printer.dc);
    printout.SetPPIScreen(72, 72);
    printout.SetPPIPrinter(150, 150);
    printout.SetPageSizePixels(kA4At150.x, kA4At150.y);
    printout.SetPageSizeMM(210, 297);
    printout.OnPreparePrinting();
    const int printRaw = printout.GetRawPageCount();
    ASSERT_NE(printRaw, screenRaw) << "the test wants other metrics on the printing device";

    // The independent count on that device: flags and count from that one pass.
    printer.dc.SetUserScale(150.0 / 72, 150.0 / 72);
    editor->SetPrintResolution(wxSize(72, 72));
    const int unit = editor->BeginPrint(printer.dc);
    const std::vector<PageRow> table = BuildPageTable(editor->GetLines(), editor->GetPageFlow(unit));
    std::vector<int> expected;
    for (std::size_t n = 0; n < table.size(); ++n)
        if (table[n].hasText
            || editor->DrawChildrenOnPage(table[n].counter, table[n].firstLine, table[n].nextStart, unit))
            expected.push_back(static_cast<int>(n) + 1);
    editor->EndPrint();
    editor->SetPrintResolution(wxSize());
    printer.dc.SetUserScale(1, 1);

    EXPECT_EQ(printRaw, static_cast<int>(table.size()));
    std::vector<int> printed;
    for (int m = 1; printout.HasPage(m); ++m)
        printed.push_back(printout.GetRawPage(m));
    EXPECT_EQ(printed, expected);
    int minPage = 0, maxPage = 0, from = 0, to = 0;
    printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    EXPECT_EQ(maxPage, static_cast<int>(expected.size()));
    (void)lastPrintedOnScreen;
    printout.SetDC(nullptr);
}

TEST_F(PrintTest, AChildDiagramPrintsOnItsPage)
{
    const auto diagrams = Children<TRVGraphControl>(view);
    ASSERT_EQ(diagrams.size(), 1u);
    TRVGraphControl* diagram = diagrams.front();
    FillWorksheet(10, false);
    // The diagram somewhere on the first page, away from the header.
    diagram->Move(200, 150);
    Settle();

    auto printWithChildren = [&](bool hidden) {
        editor->SetViewOption(hidden, kViewHideChildren, false);
        RVPrintOut printout(editor, wxT("t"));
        MemoryPrinter printer;
        printer.Print(printout);
        editor->SetViewOption(false, kViewHideChildren, false);
        return printer.pages.empty() ? wxImage() : printer.pages.front();
    };
    const wxImage shown = printWithChildren(false);
    const wxImage hidden = printWithChildren(true);
    ASSERT_TRUE(shown.IsOk());
    ASSERT_TRUE(hidden.IsOk());
    // Where the diagram lies on paper (150 / 96 device pixels per screen pixel, 15 mm margin
    // and one text margin to the left), the page with children has ink the other has not.
    const double k = 150.0 / 96;
    const int left = MillimetresToPixels(15, 150);
    const wxRect area(left + static_cast<int>((200 - kTextLeftMargin) * k) + 10,
        MillimetresToPixels(15, 150) + static_cast<int>(150 * k) + 10, static_cast<int>(diagram->GetSize().x * k) - 20,
        static_cast<int>(diagram->GetSize().y * k) - 20);
    EXPECT_GT(InkIn(shown, area), 50);
    EXPECT_EQ(InkIn(hidden, area), 0);
}

TEST_F(PrintTest, ADiagramPrintsOnePageAndAnEquationsWindowItsOwnText)
{
    TRVGraphControl* diagram = view->GetActiveDiagram();
    ASSERT_NE(diagram, nullptr);
    {
        RVPrintOut printout(diagram, wxT("diagram"));
        MemoryPrinter printer(wxSize(kA4At150.y, kA4At150.x));
        const PrintRun run = printer.Print(printout);
        EXPECT_EQ(run.minPage, 1);
        EXPECT_EQ(run.maxPage, 1);
        EXPECT_EQ(run.pageFrom, 0);
        EXPECT_EQ(run.pageTo, 0);
        EXPECT_EQ(run.printed, std::vector<int>({ 1 }));
        ASSERT_EQ(printer.pages.size(), 1u);
        const wxImage& page = printer.pages.front();
        EXPECT_GT(InkIn(page,
                      wxRect(page.GetWidth() / 10, page.GetHeight() / 5, page.GetWidth() * 8 / 10,
                          page.GetHeight() * 7 / 10)),
            500);
    }
    FillWorksheet(3, false);
    TRVEquationsControl* equations = view->CreateEquationsWindow(wxPoint(20, 300), wxSize(200, 100));
    ASSERT_NE(equations, nullptr);
    equations->InsertText(L"a=1\r\nb=2\r\nc=3");
    TRVEdit* inner = equations->GetEdit();
    const std::string worksheetBefore = ScreenState();
    RVPrintOut printout(inner, wxT("equations"));
    MemoryPrinter printer;
    const PrintRun run = printer.Print(printout);
    EXPECT_EQ(run.maxPage, 1);
    ASSERT_EQ(printer.pages.size(), 1u);
    const wxImage& page = printer.pages.front();
    const int top = MillimetresToPixels(15, 150);
    EXPECT_GT(InkIn(page, wxRect(0, top, page.GetWidth(), page.GetHeight() - top)), 0);
    EXPECT_FALSE(inner->IsPrinting());
    EXPECT_EQ(ScreenState(), worksheetBefore) << "the worksheet editor was not the one printed";
}

TEST_F(PrintTest, APostScriptFileTakesThePages)
{
    FillWorksheet(80, false);
    TemporaryDirectory folder;
    const std::filesystem::path file = folder / "pages.ps";
    wxPrintData data;
    data.SetFilename(wxString(file.string()));
    data.SetPrintMode(wxPRINT_MODE_FILE);
    data.SetPaperId(wxPAPER_A4);
    wxPostScriptDC dc(data);
    ASSERT_TRUE(dc.IsOk());
    ASSERT_TRUE(dc.StartDoc(wxT("pages")));
    const std::string before = ScreenState();
    RVPrintOut printout(editor, wxT("PostScript"));
    const PrintRun run = DrivePrintout(
        printout, dc, dc.GetPPI().x, [](int) {}, true);
    dc.EndDoc();
    EXPECT_GE(run.maxPage, 2);
    EXPECT_EQ(static_cast<int>(run.printed.size()), run.maxPage);
    EXPECT_EQ(ScreenState(), before);
    ASSERT_TRUE(std::filesystem::exists(file));
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t pages = 0;
    for (std::size_t at = text.find("%%Page:"); at != std::string::npos; at = text.find("%%Page:", at + 1))
        ++pages;
    EXPECT_EQ(pages, static_cast<std::size_t>(run.maxPage));
}

} // namespace
} // namespace rv::test
