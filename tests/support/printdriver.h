// Drives a printout through a device context as the toolkit's printer does (device, resolutions,
// page size; prepare, page range, begin, each page after asking for the range once more, end), so
// that printing is tested without a printer: on a memory bitmap set up as a printer of some
// resolution, or on a PostScript file.
#pragma once

#include <vector>
#include <wx/dc.h>
#include <wx/print.h>

namespace rv::test {

struct PrintRun {
    int minPage = 0;
    int maxPage = 0;
    int pageFrom = 0;
    int pageTo = 0;
    std::vector<int> printed; // the pages OnPrintPage was called for
};

// `ppi` is the printer's resolution; the page is `dc`'s whole size. With `onPage` each page is
// drawn into the same device after the hook saw the previous one (null: nothing between pages).
template <typename OnPage>
PrintRun DrivePrintout(wxPrintout& printout, wxDC& dc, int ppi, OnPage onPage, bool startDocument = false)
{
    PrintRun run;
    const wxSize size = dc.GetSize();
    printout.SetDC(&dc);
    printout.SetPPIScreen(wxGetDisplayPPI().x, wxGetDisplayPPI().y);
    printout.SetPPIPrinter(ppi, ppi);
    printout.SetPageSizePixels(size.x, size.y);
    printout.SetPaperRectPixels(wxRect(0, 0, size.x, size.y));
    printout.SetPageSizeMM(size.x * 254 / (ppi * 10), size.y * 254 / (ppi * 10));
    printout.OnPreparePrinting();
    printout.GetPageInfo(&run.minPage, &run.maxPage, &run.pageFrom, &run.pageTo);
    printout.OnBeginPrinting();
    if (startDocument)
        printout.OnBeginDocument(run.minPage, run.maxPage);
    const int from = run.pageFrom > 0 ? run.pageFrom : run.minPage;
    const int to = run.pageTo > 0 ? run.pageTo : run.maxPage;
    for (int page = from; page <= to && printout.HasPage(page); ++page) {
        // GTK's printer asks for the page range again before each page.
        PrintRun again;
        printout.GetPageInfo(&again.minPage, &again.maxPage, &again.pageFrom, &again.pageTo);
        if (startDocument)
            dc.StartPage();
        printout.OnPrintPage(page);
        if (startDocument)
            dc.EndPage();
        run.printed.push_back(page);
        onPage(page);
    }
    if (startDocument)
        printout.OnEndDocument();
    printout.OnEndPrinting();
    printout.SetDC(nullptr);
    return run;
}

inline PrintRun DrivePrintout(wxPrintout& printout, wxDC& dc, int ppi)
{
    return DrivePrintout(printout, dc, ppi, [](int) {});
}

} // namespace rv::test
