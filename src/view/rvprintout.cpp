#include "view/rvprintout.h"

#include <algorithm>
#include <memory>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/intl.h>

#include "core/saturate.h"
#include "diagram/graphcontrol.h"
#include "editor/edit.h"

namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr int kHeaderPointSize = 12;
// The header's margin is this part of the page's width.
constexpr int kHeaderMarginDivisor = 40;
// The resolution the pages are counted at, whatever device shows or prints them.
constexpr int kMeasuringPPI = 600;

} // namespace

RVPrintOut::RVPrintOut(wxWindow* target, const wxString& title) : wxPrintout(title), target_(target) { }

RVPrintOut::~RVPrintOut() { EndEditorPrinting(); }

TRVEdit* RVPrintOut::GetEditorTarget() const { return dynamic_cast<TRVEdit*>(target_); }

TRVGraphControl* RVPrintOut::GetDiagramTarget() const { return dynamic_cast<TRVGraphControl*>(target_); }

void RVPrintOut::EndEditorPrinting()
{
    if (!editorPrinting_)
        return;
    editorPrinting_ = false;
    measuring_.reset();
    measuringBitmap_.reset();
    if (TRVEdit* editor = GetEditorTarget()) {
        editor->EndPrint();
        editor->SetPrintResolution(wxSize());
    }
}

wxSize RVPrintOut::LogicalResolution()
{
    // SetScale makes one logical unit one screen pixel.
    int x = 0, y = 0;
    GetPPIScreen(&x, &y);
    if (x <= 0 || y <= 0)
        return wxGetDisplayPPI();
    return wxSize(x, y);
}

void RVPrintOut::PaginateWorksheet(wxDC* /*device*/)
{
    TRVEdit* editor = GetEditorTarget();
    if (editor == nullptr) {
        rawPages_ = 1;
        flags_.assign(2, true);
        flags_[0] = false;
        starts_.assign(2, 0);
        return;
    }
    // The pages are counted on a device of their own, one logical unit a screen pixel measured at
    // a fixed fine resolution: the preview's device (a bitmap the size of the preview, whose font
    // metrics round to its few pixels) found 30 lines a page where the printer found 33, and
    // counted other pages than the ones printed. Page view and print now count alike.
    EndEditorPrinting();
    measuring_.reset();
    measuringBitmap_ = std::make_unique<wxBitmap>(1, 1);
    measuring_ = std::make_unique<wxMemoryDC>(*measuringBitmap_);
    const wxSize screen = LogicalResolution();
    measuring_->SetUserScale(
        static_cast<double>(kMeasuringPPI) / screen.x, static_cast<double>(kMeasuringPPI) / screen.y);
    editor->SetPrintResolution(screen);
    const int unit = editor->BeginPrint(*measuring_);
    editorPrinting_ = true;
    // Count and flags from this one pass, whatever device measured before.
    rawPages_ = 0;
    flags_.assign(1, false);
    starts_.assign(1, 0);
    int counter = 1;
    int start = 1;
    while (start > 0) {
        ++rawPages_;
        const int pageCounter = counter;
        bool hasText = false;
        const int next = editor->FindPageEnd(unit, counter, &hasText);
        flags_.push_back(hasText || editor->DrawChildrenOnPage(pageCounter, start, next, unit));
        starts_.push_back(start);
        start = next;
    }
}

void RVPrintOut::SetScale(wxDC& dc)
{
    int screenX = 0, screenY = 0, printerX = 0, printerY = 0, pageX = 0, pageY = 0;
    GetPPIScreen(&screenX, &screenY);
    GetPPIPrinter(&printerX, &printerY);
    GetPageSizePixels(&pageX, &pageY);
    int width = 0, height = 0;
    dc.GetSize(&width, &height);
    if (screenX <= 0 || screenY <= 0 || printerX <= 0 || printerY <= 0 || pageX <= 0 || pageY <= 0)
        return;
    dc.SetUserScale(static_cast<double>(printerX) / screenX * width / pageX,
        static_cast<double>(printerY) / screenY * height / pageY);
}

void RVPrintOut::OnPreparePrinting()
{
    // The printer's device is there before the framework asks for the page range: the pages it
    // reports are then the ones printed.
    wxDC* dc = GetDC();
    if (dc == nullptr || !dc->IsOk())
        return;
    if (deviceHook_)
        deviceHook_(*dc);
    double sx = 1.0, sy = 1.0;
    dc->GetUserScale(&sx, &sy);
    SetScale(*dc);
    PaginateWorksheet(dc);
    dc->SetUserScale(sx, sy);
    EndEditorPrinting();
}

void RVPrintOut::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo)
{
    if (GetEditorTarget() != nullptr) {
        // GTK's printer asks again before every page, while the pages are being printed: the
        // print mode OnBeginPrinting started must last until OnEndPrinting.
        if (rawPages_ == 0) {
            PaginateWorksheet(nullptr);
            EndEditorPrinting();
        }
        *minPage = 1;
        *maxPage = GetPrintedPageCount();
        *pageFrom = 0;
        *pageTo = *maxPage;
        return;
    }
    *minPage = 1;
    *maxPage = 1;
    *pageFrom = 0;
    *pageTo = 0;
}

void RVPrintOut::OnBeginPrinting()
{
    wxPrintout::OnBeginPrinting();
    wxDC* dc = GetDC();
    if (dc == nullptr)
        return;
    SetScale(*dc);
    PaginateWorksheet(dc);
}

void RVPrintOut::OnEndPrinting()
{
    EndEditorPrinting();
    wxPrintout::OnEndPrinting();
}

int RVPrintOut::GetPrintedPageCount() const { return static_cast<int>(std::count(flags_.begin(), flags_.end(), true)); }

int RVPrintOut::GetRawPage(int printed) const
{
    int seen = 0;
    for (int raw = 1; raw <= rawPages_ && raw < static_cast<int>(flags_.size()); ++raw)
        if (flags_[static_cast<std::size_t>(raw)] && ++seen == printed)
            return raw;
    return seen > 0 ? rawPages_ : 0;
}

bool RVPrintOut::IsRawPagePrinted(int raw) const
{
    return raw >= 1 && raw < static_cast<int>(flags_.size()) && flags_[static_cast<std::size_t>(raw)];
}

bool RVPrintOut::HasPage(int page) { return page >= 1 && page <= GetPrintedPageCount(); }

bool RVPrintOut::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    if (dc == nullptr)
        return true;
    double sx = 1.0, sy = 1.0;
    dc->GetUserScale(&sx, &sy);
    SetScale(*dc);
    int screenX = 0, screenY = 0, mmX = 0, mmY = 0;
    GetPPIScreen(&screenX, &screenY);
    GetPageSizeMM(&mmX, &mmY);
    const int width = rv::SaturateToInt(mmX * screenX / kMillimetresPerInch);
    const int height = rv::SaturateToInt(mmY * screenY / kMillimetresPerInch);
    if (TRVEdit* editor = GetEditorTarget()) {
        // A page asked for before the framework began printing (or after it ended) is drawn from
        // the pages as counted, not from the lines laid out for the screen.
        if (!editorPrinting_)
            PaginateWorksheet(dc);
        const int raw = GetRawPage(page);
        editor->SetPrintResolution(LogicalResolution());
        if (raw > 0)
            editor->DrawPage(*dc, raw, measuring_.get());
    } else if (TRVGraphControl* diagram = GetDiagramTarget()) {
        diagram->PrintTo(*dc, width, height);
    }
    DrawPageHeader(*dc, width, height, page);
    dc->SetUserScale(sx, sy);
    return true;
}

wxString RVPrintOut::FormatHeaderDate(const wxDateTime& date)
{
    // The month of wxDateTime counts from 0.
    return wxString::Format("%02hi.%02hi.%4i", static_cast<short>(date.GetDay()),
        static_cast<short>(static_cast<int>(date.GetMonth()) + 1), date.GetYear());
}

void RVPrintOut::DrawPageHeader(wxDC& dc, int width, int /*height*/, int page)
{
    const wxFont font(
        wxFontInfo(kHeaderPointSize).Family(wxFONTFAMILY_SWISS).FaceName(wxT("Arial")).Style(wxFONTSTYLE_NORMAL));
    dc.SetFont(font);
    dc.SetTextForeground(*wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const int m = width / kHeaderMarginDivisor;
    wxCoord w = 0, h = 0;
    const wxString title = GetTitle();
    dc.GetTextExtent(title, &w, &h);
    dc.DrawText(title, width / 2 - w / 2, m);
    const wxString date = FormatHeaderDate(wxDateTime::Today());
    dc.GetTextExtent(date, &w, &h);
    dc.DrawText(date, width - m - w, m);
    dc.DrawText(wxString::Format(_("Page %i"), page), m, m);
    dc.SetFont(wxNullFont);
}

namespace rv {

bool ToolkitPrintRunner::Print(wxWindow* parent, wxPrintout& printout, wxPrintData& data)
{
    wxPrintDialogData dialogData(data);
    wxPrinter printer(&dialogData);
    if (!printer.Print(parent, &printout, true))
        return false;
    data = printer.GetPrintDialogData().GetPrintData();
    return true;
}

} // namespace rv
