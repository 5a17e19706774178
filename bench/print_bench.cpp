// Pages of a large worksheet: 10,000 lines with 20 diagrams between them on A4 with 15 mm
// margins.
//   BM_PrintPaginate600dpi      the pages counted for a 600-dpi printer as a print job does it:
//                               the lines laid out on the printer, every page end found with the
//                               children on each page asked for, and the screen's layout again
//   BM_PrintPreviewFirstPage    the first page of the preview at 100 %: the page range counted on
//                               the screen, the pages counted again on the preview's bitmap and
//                               page 1 drawn into it with its header (aim: well within a second)
//
// It needs a display: run under xvfb-run when there is none (./bench.sh does).
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>

#include "benchsetup.h"
#include "benchtoolkit.h"
#include "diagram/graphcontrol.h"
#include "editor/edit.h"
#include "view/rvprintout.h"

namespace {

constexpr int kLines = 10000;
constexpr int kDiagrams = 20;

std::wstring LineText(int i)
{
    return rv::bench::PatternLine(
        { L"f#(x) = (X+#)\\(X^2+1)", L"[a_#] = SQRT(X^2+#)*(X-1)^(1\\3)", L" a text line # with [label] and words",
            L"g#(x) = SIN(X)^2+COS(X)^#", L"k#(x) = 1\\(1+1\\(1+X))" },
        i);
}

struct Sheet : rv::bench::FramedEditor {
    Sheet() : FramedEditor(rv::bench::JoinLines(kLines, LineText))
    {
        edit->ScrollToLine(1, false);
        EditPageSetup setup;
        setup.pageWidth = 210;
        setup.pageHeight = 297;
        edit->SetPageSetup(setup);
        const ZahlFormatObj format;
        for (int d = 0; d < kDiagrams; ++d) {
            DiagDataObj data;
            const int line = 1 + d * (kLines / kDiagrams);
            diagrams.push_back(new TRVGraphControl(edit, wxID_ANY, data, format,
                wxPoint(300, edit->GetLineY(line, edit->GetHalfLine())), wxSize(378, 267)));
        }
        edit->UpdateScrollbars(true, 0, true);
    }
    std::vector<TRVGraphControl*> diagrams;
};

Sheet* TheSheet()
{
    static std::unique_ptr<Sheet> sheet
        = [] { return rv::bench::StartToolkit() ? std::make_unique<Sheet>() : nullptr; }();
    return sheet.get();
}

void BM_PrintPaginate600dpi(benchmark::State& state)
{
    Sheet* sheet = TheSheet();
    if (sheet == nullptr) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    // A printer's device: 600 dpi, scaled so that one logical unit is one screen pixel.
    wxBitmap bitmap(16, 16);
    wxMemoryDC dc(bitmap);
    dc.SetUserScale(600.0 / 96, 600.0 / 96);
    sheet->edit->SetPrintResolution(wxSize(96, 96));
    int pages = 0;
    for (auto _ : state) {
        const int unit = sheet->edit->BeginPrint(dc);
        pages = 0;
        int counter = 1;
        for (int start = 1; start > 0;) {
            const int pageCounter = counter;
            bool hasText = false;
            const int next = sheet->edit->FindPageEnd(unit, counter, &hasText);
            benchmark::DoNotOptimize(hasText || sheet->edit->DrawChildrenOnPage(pageCounter, start, next, unit));
            start = next;
            ++pages;
        }
        sheet->edit->EndPrint();
    }
    sheet->edit->SetPrintResolution(wxSize());
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PrintPaginate600dpi)->Unit(benchmark::kMillisecond);

void BM_PrintPreviewFirstPage(benchmark::State& state)
{
    Sheet* sheet = TheSheet();
    if (sheet == nullptr) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    // The preview's bitmap of an A4 page at 100 % on a 96-dpi screen, for a 600-dpi printer.
    wxBitmap bitmap(794, 1123);
    wxMemoryDC dc(bitmap);
    int pages = 0;
    for (auto _ : state) {
        RVPrintOut printout(sheet->edit, wxT("bench"));
        printout.SetPPIScreen(96, 96);
        printout.SetPPIPrinter(600, 600);
        printout.SetPageSizePixels(4960, 7016);
        printout.SetPaperRectPixels(wxRect(0, 0, 4960, 7016));
        printout.SetPageSizeMM(210, 297);
        printout.OnPreparePrinting();
        int minPage = 0, maxPage = 0, from = 0, to = 0;
        printout.GetPageInfo(&minPage, &maxPage, &from, &to);
        printout.SetDC(&dc);
        printout.OnBeginPrinting();
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        printout.OnPrintPage(1);
        printout.OnEndPrinting();
        printout.SetDC(nullptr);
        pages = maxPage;
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PrintPreviewFirstPage)->Unit(benchmark::kMillisecond);

} // namespace
