// The editor's pages on a real device: the layout for the printer and back, a page drawn with
// its column's slice of the text and the child windows on it, and everything the page changed
// put back.
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "controls/resizectrl.h"
#include "editor/edit.h"
#include "support/hostframe.h"
#include "worksheeteditor.h"

namespace rv {
namespace {

// A child window that fills itself with one colour when drawn off screen.
class SwatchControl : public wxResizeableControl {
public:
    SwatchControl(wxWindow* parent, const wxPoint& at, const wxSize& size)
        : wxResizeableControl(parent, wxID_ANY, at, size)
    {
    }
    void DrawContents(wxDC& dc, bool offScreen, const wxSize& size) override
    {
        if (!offScreen)
            return;
        ++drawn;
        dc.SetBrush(*wxBLUE_BRUSH);
        dc.SetPen(*wxBLUE_PEN);
        dc.DrawRectangle(0, 0, size.x, size.y);
    }
    int drawn = 0;
};

// A page of the memory DC: white, then drawn.
struct PageImage {
    explicit PageImage(const wxSize& size) : bitmap(size)
    {
        dc.SelectObject(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
    }
    wxImage Image()
    {
        dc.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    }
    wxBitmap bitmap;
    wxMemoryDC dc;
};

// Ink: the box of the pixels that are not white, and whether any is blue.
struct Ink {
    wxRect box;
    bool blue = false;
};

Ink FindInk(const wxImage& image)
{
    Ink ink;
    int left = image.GetWidth(), top = image.GetHeight(), right = -1, bottom = -1;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
            if (r > 200 && g > 200 && b > 200)
                continue;
            if (b > 200 && r < 60 && g < 60)
                ink.blue = true;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    if (right >= 0)
        ink.box = wxRect(wxPoint(left, top), wxPoint(right, bottom));
    return ink;
}

class EditPrintTest : public testing::Test {
protected:
    EditPrintTest() : frame("worksheet", wxSize(600, 400), wxDefaultPosition)
    {
        edit = test::MakeWorksheetEditor(frame);
        frame.ShowAndSettle();
    }
    ~EditPrintTest() override { frame.Destroy(); }

    void SetText(const std::wstring& text) { test::SetEditorText(edit, text.c_str()); }

    // A small page, so that few lines fill it: width and height in millimetres, 10 mm margins.
    void SetPage(int width, int height)
    {
        EditPageSetup setup;
        setup.pageWidth = width;
        setup.pageHeight = height;
        setup.marginTopLeft = wxPoint(10, 10);
        setup.marginBottomRight = wxPoint(10, 10);
        edit->SetPageSetup(setup);
    }

    // What the screen shows and may not change through printing.
    std::string ScreenState()
    {
        std::string out;
        BruchArrObj& lines = edit->GetLines();
        for (int i = 1; i <= edit->GetLastLineIndex() + 1; ++i) {
            lines.SetCurrent(i);
            out += std::to_string(lines.GetCurrent()->width) + "x" + std::to_string(lines.GetCurrent()->GetHeight())
                + " ";
        }
        const EditSelection& s = edit->GetSelection();
        out += "top " + std::to_string(edit->GetTopLine()) + " sx " + std::to_string(edit->GetScrollX()) + " half "
            + std::to_string(edit->GetHalfLine()) + " zoom " + std::to_string(edit->GetZoom()) + " margin "
            + std::to_string(edit->GetMarginWidth()) + " sel " + std::to_string(s.start.line) + ":"
            + std::to_string(s.start.column) + "-" + std::to_string(s.end.line) + ":" + std::to_string(s.end.column)
            + " range " + std::to_string(edit->GetVScrollLines()) + "/" + std::to_string(edit->GetHScrollRange())
            + " printing " + std::to_string(edit->IsPrinting());
        return out;
    }

    rv::test::HostFrame frame;
    TRVEdit* edit;
};

TEST_F(EditPrintTest, PagesFollowThePrinterLayoutAndTheScreenComesBack)
{
    std::wstring text;
    for (int i = 1; i <= 40; ++i)
        text += L"f" + std::to_wstring(i) + L"(x)=x^" + std::to_wstring(i) + L"\r\n";
    SetText(text);
    SetPage(80, 60);
    edit->SetZoom(1.5f);
    edit->GetSelection().start = TextPos { 2, 3 };
    edit->GetSelection().end = TextPos { 4, 3 };
    const std::string before = ScreenState();

    PageImage page(wxSize(400, 300));
    const int unit = edit->BeginPrint(page.dc);
    EXPECT_TRUE(edit->IsPrinting());
    EXPECT_GT(unit, 0);
    const std::vector<PageRow> table = BuildPageTable(edit->GetLines(), edit->GetPageFlow(unit));
    ASSERT_GT(table.size(), 3u);
    int counter = 1;
    int pages = 0;
    for (int start = 1; start > 0; ++pages)
        start = edit->FindPageEnd(unit, counter);
    EXPECT_EQ(pages, static_cast<int>(table.size()));

    edit->DrawPage(page.dc, 2);
    edit->EndPrint();
    EXPECT_EQ(ScreenState(), before);

    // The page holds text inside its margins (10 mm at the memory DC's resolution).
    const Ink ink = FindInk(page.Image());
    const int margin = MillimetresToPixels(10, page.dc.GetPPI().x);
    ASSERT_FALSE(ink.box.IsEmpty());
    EXPECT_GE(ink.box.x, margin - 1);
    EXPECT_GE(ink.box.y, margin - 1);
    EXPECT_LE(ink.box.GetBottom(), MillimetresToPixels(60 - 10, page.dc.GetPPI().y));
}

TEST_F(EditPrintTest, TheLastPageOfAColumnPrintsThatColumn)
{
    // A page 60 mm wide prints 40 mm of each line; the last line runs into the third column.
    SetPage(60, 40);
    PageImage page(wxSize(300, 200));
    // As many digits as take the line a little beyond two printable widths.
    const int printable = MillimetresToPixels(40, edit->GetScreenPPI().x);
    for (int digits = 10; digits < 400; digits += 2) {
        SetText(L"a=1\r\nb=2\r\nc=3\r\nk=" + std::wstring(static_cast<std::size_t>(digits), L'1'));
        edit->GetLines().SetCurrent(4);
        if (edit->GetLines().GetCurrent()->width > 2 * printable + printable / 8)
            break;
    }
    const int unit = edit->BeginPrint(page.dc);
    const std::vector<PageRow> table = BuildPageTable(edit->GetLines(), edit->GetPageFlow(unit));
    const PageFlow flow = edit->GetPageFlow(unit);
    edit->GetLines().SetCurrent(4);
    const int width = edit->GetLines().GetCurrent()->width;
    ASSERT_GT(width, 2 * flow.printableWidth);
    ASSERT_LT(width, 5 * flow.printableWidth / 2) << "the test wants the third column half empty";
    ASSERT_EQ(table.back().column, 2);
    ASSERT_EQ(table.back().nextStart, 0);
    ASSERT_TRUE(table.back().hasText);

    edit->DrawPage(page.dc, static_cast<int>(table.size()));
    edit->EndPrint();
    // Only the tail of the long line: the ink stops in the first half of the printable width,
    // where the slice of the second column would run across all of it.
    const Ink ink = FindInk(page.Image());
    const int left = MillimetresToPixels(10, page.dc.GetPPI().x);
    ASSERT_FALSE(ink.box.IsEmpty());
    EXPECT_LT(ink.box.GetRight(), left + flow.printableWidth / 2 + 5);
}

TEST_F(EditPrintTest, ChildWindowsPrintOnTheirPage)
{
    std::wstring text;
    for (int i = 1; i <= 30; ++i)
        text += L"y" + std::to_wstring(i) + L"=" + std::to_wstring(i) + L"\r\n";
    SetText(text);
    SetPage(80, 60);
    // The child sits between lines 12 and 16 or so: on the second or third page, never the first.
    const int y = edit->GetLineY(13, edit->GetHalfLine());
    auto* swatch = new SwatchControl(edit, wxPoint(40, y), wxSize(60, 30));
    PageImage page(wxSize(400, 300));
    const int unit = edit->BeginPrint(page.dc);
    const std::vector<PageRow> table = BuildPageTable(edit->GetLines(), edit->GetPageFlow(unit));
    int onPage = 0;
    for (std::size_t n = 0; n < table.size(); ++n)
        if (edit->DrawChildrenOnPage(table[n].counter, table[n].firstLine, table[n].nextStart, unit)) {
            EXPECT_EQ(onPage, 0) << "one page only for a child this small";
            onPage = static_cast<int>(n) + 1;
        }
    ASSERT_GT(onPage, 1);
    EXPECT_EQ(swatch->drawn, 0) << "asking draws nothing";

    edit->DrawPage(page.dc, onPage);
    EXPECT_EQ(swatch->drawn, 1);
    const Ink ink = FindInk(page.Image());
    EXPECT_TRUE(ink.blue);

    // Hidden children print on no page.
    edit->SetViewOption(true, kViewHideChildren, false);
    EXPECT_FALSE(edit->DrawChildrenOnPage(
        table[onPage - 1].counter, table[onPage - 1].firstLine, table[onPage - 1].nextStart, unit));
    edit->EndPrint();
}

// The marks' light grey, as the device gives it (a dotted pen is drawn a shade lighter).
bool IsMarkGrey(const wxImage& image, int x, int y)
{
    const int r = image.GetRed(x, y);
    return r == image.GetGreen(x, y) && r == image.GetBlue(x, y) && r >= kPageBreakGrey && r < 240;
}

// The lines in front of which the page marks on screen stand: rows of the marks' grey across a
// good part of the window, taken back to the line whose top they stand above.
std::vector<int> MarkedLines(TRVEdit& edit)
{
    PageImage screen(edit.GetClientSize());
    edit.DrawPageMarks(screen.dc);
    const wxImage image = screen.Image();
    const int topY = edit.GetLineY(edit.GetTopLine(), edit.GetHalfLine());
    std::vector<int> lines;
    for (int y = 0; y < image.GetHeight(); ++y) {
        int grey = 0;
        for (int x = 0; x < image.GetWidth(); ++x)
            grey += IsMarkGrey(image, x, y) ? 1 : 0;
        if (grey < image.GetWidth() / 4)
            continue;
        int line = 1;
        while (line <= edit.GetLastLineIndex() + 1 && edit.GetLineY(line, edit.GetHalfLine()) < topY + y + 1)
            ++line;
        EXPECT_EQ(edit.GetLineY(line, edit.GetHalfLine()), topY + y + 1) << "a mark between line tops";
        lines.push_back(line);
    }
    return lines;
}

// Where the view stands and whatever changed before, the marks on screen are those of pages laid
// from the first line on (equal lines: every `perPage` lines), and those an editor shows that
// never drew any before.
TEST_F(EditPrintTest, PageMarksOnScreenFollowThePagesWhereverTheViewStands)
{
    std::wstring text;
    for (int i = 1; i <= 150; ++i)
        text += L"y" + std::to_wstring(i) + L"=" + std::to_wstring(i) + L"\r\n";
    SetText(text);
    SetPage(80, 60);
    const std::vector<int> first = MarkedLines(*edit);
    ASSERT_GE(first.size(), 2u);
    const int perPage = first[0] - 1;
    ASSERT_GT(perPage, 1);
    for (std::size_t k = 0; k < first.size(); ++k)
        EXPECT_EQ(first[k], 1 + static_cast<int>(k + 1) * perPage);
    edit->ScrollToLine(100, false);
    const std::vector<int> farDown = MarkedLines(*edit);
    ASSERT_FALSE(farDown.empty());
    for (const int line : farDown)
        EXPECT_EQ((line - 1) % perPage, 0) << "line " << line;

    // The view stands far down while the text, the layout or the page changes.
    const auto expectAsNew = [&](const char* after) {
        SCOPED_TRACE(after);
        edit->ScrollToLine(100, false);
        const std::vector<int> marked = MarkedLines(*edit);
        auto* fresh = test::MakeWorksheetEditor(frame, "fresh");
        fresh->SetSize(edit->GetSize());
        fresh->SetPageSetup(edit->GetPageSetup());
        test::SetEditorText(fresh, edit->GetModel().GetText().GetData());
        fresh->ScrollToLine(100, false);
        EXPECT_EQ(marked, MarkedLines(*fresh));
        EXPECT_FALSE(marked.empty());
        fresh->Destroy();
    };
    edit->GetSelection().Collapse(TextPos { 0, 101 });
    edit->InsertPageBreak();
    ASSERT_TRUE(edit->GetLines().SetCurrent(101));
    ASSERT_TRUE(IsPageBreakLine(edit->GetLines().GetCurrent()->text));
    expectAsNew("a page break in view");

    // A fraction typed over a line far down: as many lines as before, one of them taller.
    const int lines = edit->GetLastLineIndex();
    edit->GetSelection().start = TextPos { 0, 104 };
    edit->GetSelection().end = TextPos { edit->GetModel().LineLength(104), 104 };
    edit->InsertText(L"X\\Y", false, true, false);
    ASSERT_EQ(edit->GetLastLineIndex(), lines);
    ASSERT_GT(edit->GetModel().Line(104)->GetHeight(), 2);
    expectAsNew("a fraction typed");

    // A line written in place by its owner and laid out: a page break where a formula stood.
    edit->GetLineText(105) = FormatStrObj(KLPStr(kPageBreakCode));
    edit->LayoutLines(106, 106, true);
    expectAsNew("a page break written in place");

    SetPage(80, 80);
    expectAsNew("a taller page");
}

TEST_F(EditPrintTest, PageSizeInMillimetresBecomesPixelsAtTheResolutionInUse)
{
    SetPage(210, 297);
    EXPECT_EQ(edit->GetPagePixels().width, MillimetresToPixels(210, edit->GetScreenPPI().x));
    edit->SetDeviceResolution(wxSize(600, 600));
    EXPECT_EQ(edit->MillimetresToPixels(180, true), 4251);
    EXPECT_EQ(edit->GetPagePixels().width, 4960);
    edit->SetDeviceResolution(wxSize());
    EXPECT_EQ(edit->MillimetresToPixels(180, true), MillimetresToPixels(180, edit->GetScreenPPI().x));
}

} // namespace
} // namespace rv
