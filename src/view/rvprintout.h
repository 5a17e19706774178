// The printout of the print and preview commands: one target window, the worksheet's editor (or
// an equations window's) with its pages, or a diagram on one page, and the same header on every
// page (title, date, page number).
//
// The device is scaled so that one logical unit is one screen pixel at 100 %, on paper and in the
// preview alike; the editor then lays its text out and finds its pages on that device. Raw pages
// that hold neither text nor a child window are not printed and do not count: printed page n is
// the raw page of the n-th page that holds something. Page count and page flags always come from
// one pass over the pages, counted on a measuring device of a fixed resolution, so that the
// preview (a bitmap of the preview's size) and the printer count the same pages; the printer's
// device gives the page geometry as soon as the framework offers it.
#pragma once

#include <functional>
#include <memory>
#include <vector>
#include <wx/bitmap.h>
#include <wx/datetime.h>
#include <wx/dcmemory.h>
#include <wx/print.h>

#include "core/service.h"

class TRVEdit;
class TRVGraphControl;

class RVPrintOut : public wxPrintout {
public:
    RVPrintOut(wxWindow* target, const wxString& title);
    ~RVPrintOut() override;

    void OnPreparePrinting() override;
    void OnBeginPrinting() override;
    void OnEndPrinting() override;
    bool HasPage(int page) override;
    bool OnPrintPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;

    // The pages, for the device given or for none yet: counted on the measuring device either way
    // (the editor stays in print mode until OnEndPrinting).
    void PaginateWorksheet(wxDC* dc);
    // One logical unit becomes one screen pixel at 100 %.
    void SetScale(wxDC& dc);
    void DrawPageHeader(wxDC& dc, int width, int height, int page);
    // Called with the printing device before the pages are counted on it (the print command
    // takes the page geometry from the printer there).
    void SetDeviceHook(std::function<void(wxDC&)> hook) { deviceHook_ = std::move(hook); }

    wxWindow* GetTarget() const { return target_; }
    TRVEdit* GetEditorTarget() const;
    TRVGraphControl* GetDiagramTarget() const;
    int GetRawPageCount() const { return rawPages_; }
    // The first line of raw page `raw` (from 1) as the last count found it; 0 when there is none.
    int GetRawPageStart(int raw) const
    {
        return raw >= 1 && raw < static_cast<int>(starts_.size()) ? starts_[static_cast<std::size_t>(raw)] : 0;
    }
    int GetPrintedPageCount() const;
    // The raw page of printed page n (never beyond the last raw page); 0 when none.
    int GetRawPage(int printed) const;
    bool IsRawPagePrinted(int raw) const;

    // The header's date: day, month and four-digit year.
    static wxString FormatHeaderDate(const wxDateTime& date);

private:
    // Ends the editor's print mode when this printout started it.
    void EndEditorPrinting();
    // Pixels per inch of the scaled device's logical units.
    wxSize LogicalResolution();

    wxWindow* target_;
    int rawPages_ = 0;
    // One flag per raw page from 1 (element 0 unused): the page holds text or a child window.
    std::vector<bool> flags_;
    std::vector<int> starts_; // the first line of each raw page, indexed as the flags
    bool editorPrinting_ = false;
    // The device the pages were counted and the lines laid out on, kept while the editor prints:
    // every page measures its lines' pieces there, whatever device shows it.
    std::unique_ptr<wxBitmap> measuringBitmap_;
    std::unique_ptr<wxMemoryDC> measuring_;
    std::function<void(wxDC&)> deviceHook_;
};

namespace rv {

// How the print command shows the print dialog and prints. On GTK the dialog and the print job
// are one step (a printer device made outside a job is not valid), and the toolkit's native
// dialog cannot be answered from inside the program: tests install their own runner.
class PrintRunner {
public:
    virtual ~PrintRunner() = default;
    // Shows the print dialog for `data` and prints the printout as chosen there; true when it
    // printed, and `data` then holds the dialog's choice. A cancelled dialog leaves `data`.
    virtual bool Print(wxWindow* parent, wxPrintout& printout, wxPrintData& data) = 0;
};
using PrintRunnerService = Service<PrintRunner>;

// The toolkit's printer.
class ToolkitPrintRunner : public PrintRunner {
public:
    bool Print(wxWindow* parent, wxPrintout& printout, wxPrintData& data) override;
};

} // namespace rv
