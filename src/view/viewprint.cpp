// The view's print, preview and page-setup commands: what to print (the focused editor, the
// focused diagram or the worksheet), the worksheet's orientation and margins, and the page
// geometry every editor lays its text out in.
//
// On GTK a printer device made outside a print job is not valid, so the page size comes from the
// paper of the print data (and from the printer's device once a print job gives one); the pages
// are then known with no printer installed. The native page-setup dialog has no margins: the
// generic one is shown.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <wx/app.h>
#include <wx/generic/prntdlgg.h>
#include <wx/msgdlg.h>
#include <wx/paper.h>
#include <wx/print.h>
#include <wx/printdlg.h>

#include "core/sharednames.h"
#include "diagram/graphcontrol.h"
#include "dialogs/dialogparts.h"
#include "dialogs/editorprint.h"
#include "editor/edit.h"
#include "editor/equationsctrl.h"
#include "platform/messagebox.h"
#include "view/rvprintout.h"
#include "view/trvview.h"
#include "view/viewprinting.h"

namespace rv {
namespace {

constexpr double kMillimetresPerInch = 25.4;

// The paper of the print data in millimetres, turned for landscape; A4 when it names none.
wxSize PaperMillimetres(const wxPrintData& data)
{
    wxSize size;
    if (data.GetPaperId() != wxPAPER_NONE && wxThePrintPaperDatabase != nullptr) {
        if (const wxPrintPaperType* paper = wxThePrintPaperDatabase->FindPaperType(data.GetPaperId()))
            size = paper->GetSizeMM();
    }
    if (size.x <= 0 || size.y <= 0)
        size = data.GetPaperSize();
    if (size.x <= 0 || size.y <= 0)
        size = wxSize(210, 297);
    if (data.GetOrientation() == wxLANDSCAPE)
        return wxSize(std::max(size.x, size.y), std::min(size.x, size.y));
    return wxSize(std::min(size.x, size.y), std::max(size.x, size.y));
}

// The paper of the table that the page setup's list shows for the paper in use: the print data's
// when the table knows it; else the one of the print data's size, or of the pages' size (what a
// print measured on the printer), either way round and within the few millimetres a printer's
// measure loses; wxPAPER_NONE when no paper of the table has the size. A print data that names no
// paper (a worksheet before its first page setup, a printer that gives its paper as a size alone)
// left the list showing no paper at all.
wxPaperSize PaperInUse(const wxPrintData& data, const wxSize& pages)
{
    if (wxThePrintPaperDatabase == nullptr)
        return wxPAPER_NONE;
    const wxPaperSize named = data.GetPaperId();
    if (named != wxPAPER_NONE && wxThePrintPaperDatabase->FindPaperType(named) != nullptr)
        return named;
    constexpr int kToleranceMillimetres = 2;
    for (const wxSize& size : { data.GetPaperSize(), pages }) {
        if (size.x <= 0 || size.y <= 0)
            continue;
        const int shorter = std::min(size.x, size.y);
        const int longer = std::max(size.x, size.y);
        wxPaperSize nearest = wxPAPER_NONE;
        int nearestOff = 2 * kToleranceMillimetres + 1;
        for (std::size_t i = 0; i < wxThePrintPaperDatabase->GetCount(); ++i) {
            const wxPrintPaperType* paper = wxThePrintPaperDatabase->Item(i);
            // Tenths of millimetres, rounded: 215.9 mm is Letter's 216.
            const wxSize tenths = paper->GetSize();
            const int offShorter = std::abs((std::min(tenths.x, tenths.y) + 5) / 10 - shorter);
            const int offLonger = std::abs((std::max(tenths.x, tenths.y) + 5) / 10 - longer);
            if (offShorter <= kToleranceMillimetres && offLonger <= kToleranceMillimetres
                && offShorter + offLonger < nearestOff) {
                nearest = paper->GetId();
                nearestOff = offShorter + offLonger;
            }
        }
        if (nearest != wxPAPER_NONE)
            return nearest;
    }
    return wxPAPER_NONE;
}

// The toolkit's page setup reads a margin with atoi: a mistyped margin became 0 mm and the text
// printed at the paper's edge. A margin that is not a whole number of millimetres is refused
// before anything is taken, named as every number field names it, and the field shows the margin it had.
class MarginCheckedPageSetupDialog : public wxGenericPageSetupDialog {
public:
    using wxGenericPageSetupDialog::wxGenericPageSetupDialog;

    bool TransferDataFromWindow() override
    {
        const wxPoint topLeft = m_pageData.GetMarginTopLeft();
        const wxPoint bottomRight = m_pageData.GetMarginBottomRight();
        const struct {
            wxTextCtrl* field;
            int before;
            wxString label;
        } margins[] = { { m_marginLeftText, topLeft.x, _("Left margin (mm)") },
            { m_marginTopText, topLeft.y, _("Top margin (mm)") },
            { m_marginRightText, bottomRight.x, _("Right margin (mm)") },
            { m_marginBottomText, bottomRight.y, _("Bottom margin (mm)") } };
        // Millimetres, a whole number read whole; a text that is none is named, and the field gets
        // its margin back, selected.
        rv::FieldBounds millimetres;
        millimetres.low = 0;
        millimetres.high = INT_MAX;
        millimetres.whole = true;
        const ZahlFormatObj format = rv::ActiveFormat();
        for (const auto& margin : margins) {
            if (margin.field == nullptr)
                continue;
            const rv::FieldNumber number = rv::ReadFieldNumber(format, margin.field->GetValue().wc_str(), millimetres);
            if (number.ok()) {
                // The page setup's own reader takes the number as the user's text gave it.
                margin.field->ChangeValue(wxString::Format("%d", static_cast<int>(number.value)));
                continue;
            }
            const wxString typed = margin.field->GetValue();
            margin.field->ChangeValue(wxString::Format("%d", margin.before));
            rv::TellFieldFault(
                this, margin.field, margin.label, typed, rv::FieldNumberMessage(number, millimetres, format));
            return false;
        }
        const wxPageSetupDialogData before = m_pageData;
        if (!wxGenericPageSetupDialog::TransferDataFromWindow())
            return false;
        // Margins that meet or cross on the paper left an empty page to lay the text out on.
        const wxSize paper = PaperMillimetres(m_pageData.GetPrintData());
        const wxPoint left = m_pageData.GetMarginTopLeft();
        const wxPoint right = m_pageData.GetMarginBottomRight();
        const bool noWidth = static_cast<long long>(left.x) + right.x >= paper.x;
        const bool noHeight = static_cast<long long>(left.y) + right.y >= paper.y;
        if (!noWidth && !noHeight)
            return true;
        ShowMessageBox(wxString::Format(noWidth ? _("The left and right margins (%d + %d mm) leave no room to print "
                                                    "on paper %d mm wide: please enter smaller margins.")
                                                : _("The top and bottom margins (%d + %d mm) leave no room to print "
                                                    "on paper %d mm high: please enter smaller margins."),
                           noWidth ? left.x : left.y, noWidth ? right.x : right.y, noWidth ? paper.x : paper.y),
            wxOK | wxICON_EXCLAMATION | wxCENTRE, this);
        m_pageData = before;
        wxTextCtrl* first = noWidth ? m_marginLeftText : m_marginTopText;
        wxTextCtrl* second = noWidth ? m_marginRightText : m_marginBottomText;
        const int keptFirst = noWidth ? before.GetMarginTopLeft().x : before.GetMarginTopLeft().y;
        const int keptSecond = noWidth ? before.GetMarginBottomRight().x : before.GetMarginBottomRight().y;
        if (first != nullptr && second != nullptr) {
            first->SetValue(wxString::Format("%d", keptFirst));
            second->SetValue(wxString::Format("%d", keptSecond));
            first->SetFocus();
            first->SelectAll();
        }
        return false;
    }
};

// The edit dialog's print button, answered by the active worksheet view.
class ViewEditorPrinter : public EditorPrinter {
public:
    void PrintEditor(TRVEdit& editor) override
    {
        wxDocManager* manager = wxDocManager::GetDocumentManager();
        if (auto* view = dynamic_cast<TRVView*>(manager != nullptr ? manager->GetCurrentView() : nullptr))
            view->GetPrinting().PrintTarget(&editor);
    }
};

} // namespace
} // namespace rv

void ViewPrinting::ApplyPageSetup(TRVEdit* editor, bool fromDocument, wxDC* printer)
{
    if (editor == nullptr)
        return;
    TRVDocument* document = view_.GetRVDocument();
    TRVEdit* worksheet = view_.GetEditor();
    if (fromDocument && document != nullptr)
        printData_.SetOrientation(document->PageLandscape != 0 ? wxLANDSCAPE : wxPORTRAIT);
    wxSize millimetres;
    if (printer != nullptr && printer->IsOk()) {
        const wxSize pixels = printer->GetSize();
        const wxSize ppi = printer->GetPPI();
        if (ppi.x > 0 && ppi.y > 0)
            millimetres = wxSize(static_cast<int>(pixels.x * rv::kMillimetresPerInch / ppi.x),
                static_cast<int>(pixels.y * rv::kMillimetresPerInch / ppi.y));
    } else {
        millimetres = rv::PaperMillimetres(printData_);
    }
    const bool landscape = printData_.GetOrientation() == wxLANDSCAPE;
    if (!fromDocument && editor == worksheet && document != nullptr)
        document->PageLandscape = landscape ? 1 : 0;
    if (fromDocument) {
        pageSetupData_.SetMarginTopLeft(wxPoint(rv::kDefaultPageMargin, rv::kDefaultPageMargin));
        pageSetupData_.SetMarginBottomRight(wxPoint(rv::kDefaultPageMargin, rv::kDefaultPageMargin));
    }
    EditPageSetup setup;
    setup.pageWidth = millimetres.x;
    setup.pageHeight = millimetres.y;
    if (editor == worksheet) {
        setup.marginTopLeft = pageSetupData_.GetMarginTopLeft();
        setup.marginBottomRight = pageSetupData_.GetMarginBottomRight();
        setup.landscape = landscape;
    } else {
        setup.landscape = true;
    }
    setup.colourPrinting = printData_.GetColour();
    // The paper and colour of a print job are the printer's, not the worksheet's: printing an
    // unchanged worksheet left it modified, and closing it asked to save. A turned page is stored.
    const bool printJob = printer != nullptr;
    editor->SetPageSetup(setup, !printJob || setup.landscape != editor->GetPageSetup().landscape);
}

wxWindow* ViewPrinting::GetPrintTarget() const
{
    wxWindow* focus = wxWindow::FindFocus();
    if (auto* equations = dynamic_cast<TRVEquationsControl*>(focus))
        focus = equations->GetEdit();
    if (focus != nullptr && (dynamic_cast<TRVEdit*>(focus) != nullptr || focus == view_.GetActiveDiagram()))
        return focus;
    return view_.GetEditor();
}

RVPrintOut* ViewPrinting::CreatePrintout(wxWindow* target)
{
    if (target == nullptr)
        target = GetPrintTarget();
    TRVDocument* document = view_.GetRVDocument();
    if (target == nullptr || document == nullptr)
        return nullptr;
    return new RVPrintOut(target, document->GetUserReadableName());
}

void ViewPrinting::OrientForTarget(wxWindow* target)
{
    TRVGraphControl* diagram = view_.GetActiveDiagram();
    if (target != nullptr && target == diagram)
        printData_.SetOrientation(diagram->IsSecondDiagramShown() ? wxPORTRAIT : wxLANDSCAPE);
}

void ViewPrinting::RestoreOrientation()
{
    if (const TRVDocument* document = view_.GetRVDocument())
        printData_.SetOrientation(document->PageLandscape != 0 ? wxLANDSCAPE : wxPORTRAIT);
}

void ViewPrinting::ShowPreview()
{
    wxWindow* target = GetPrintTarget();
    OrientForTarget(target);
    if (RVPrintOut* printout = CreatePrintout(target)) {
        wxPrintDialogData dialogData(printData_);
        auto* preview = new wxPrintPreview(printout, CreatePrintout(target), &dialogData);
        if (!preview->IsOk()) {
            delete preview;
        } else {
            wxWindow* top = wxTheApp->GetTopWindow();
            auto* frame = new wxPreviewFrame(preview, top, _("Print preview"),
                top != nullptr ? top->GetPosition() : wxDefaultPosition,
                top != nullptr ? top->GetSize() : wxDefaultSize, wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT,
                wxT("frame"));
            frame->Initialize();
            frame->Show();
        }
    }
    RestoreOrientation();
}

void ViewPrinting::PrintTarget(wxWindow* target)
{
    if (target == nullptr)
        target = view_.GetEditor();
    OrientForTarget(target);
    std::unique_ptr<RVPrintOut> printout(CreatePrintout(target));
    if (printout != nullptr) {
        if (auto* editor = dynamic_cast<TRVEdit*>(target)) {
            // The printer's device comes with the print job: the page geometry is taken from it
            // before the pages are counted. The orientation chosen shows in its shape.
            printout->SetDeviceHook([this, editor](wxDC& dc) {
                const wxSize size = dc.GetSize();
                printData_.SetOrientation(size.x > size.y ? wxLANDSCAPE : wxPORTRAIT);
                ApplyPageSetup(editor, false, &dc);
            });
        }
        wxPrintData chosen(printData_);
        static rv::ToolkitPrintRunner toolkit;
        rv::PrintRunner* runner = rv::PrintRunnerService::Get();
        if (runner == nullptr)
            runner = &toolkit;
        if (runner->Print(wxTheApp->GetTopWindow(), *printout, chosen))
            printData_ = chosen;
    }
    RestoreOrientation();
}

void ViewPrinting::ShowPageSetup()
{
    TRVEdit* worksheet = view_.GetEditor();
    if (worksheet == nullptr)
        return;
    pageSetupData_.SetPrintData(printData_);
    const EditPageSetup setup = worksheet->GetPageSetup();
    // The list shows the paper in use; with none of the table's, no paper rather than the one the
    // dialog showed last.
    const wxSize pages(setup.pageWidth, setup.pageHeight);
    const wxPaperSize paper = rv::PaperInUse(printData_, pages);
    if (paper != wxPAPER_NONE)
        pageSetupData_.SetPaperSize(paper);
    else
        pageSetupData_.SetPaperSize(printData_.GetPaperSize().x > 0 ? printData_.GetPaperSize() : pages);
    pageSetupData_.GetPrintData().SetOrientation(setup.landscape ? wxLANDSCAPE : wxPORTRAIT);
    pageSetupData_.SetMarginTopLeft(setup.marginTopLeft);
    pageSetupData_.SetMarginBottomRight(setup.marginBottomRight);
    {
        rv::MarginCheckedPageSetupDialog dialog(wxTheApp->GetTopWindow(), &pageSetupData_);
        // Cancel changes nothing: the pages a print measured on the printer (209 mm where the
        // paper's table says 210) were replaced by the table's, and the worksheet marked modified.
        if (dialog.ShowModal() != wxID_OK)
            return;
        pageSetupData_ = dialog.GetPageSetupDialogData();
        printData_ = pageSetupData_.GetPrintData();
    }
    ApplyPageSetup(worksheet, false, nullptr);
}

void TRVView::OnPrintPreview(wxCommandEvent& /*event*/) { printing_.ShowPreview(); }

void TRVView::OnPrint(wxCommandEvent& /*event*/) { printing_.PrintTarget(printing_.GetPrintTarget()); }

void TRVView::OnPageSetup(wxCommandEvent& /*event*/) { printing_.ShowPageSetup(); }

void TRVView::OnDraw(wxDC* dc)
{
    if (editor_ == nullptr || dc == nullptr)
        return;
    editor_->BeginPrint(*dc);
    editor_->DrawPage(*dc, 1);
    editor_->EndPrint();
}

namespace rv {

void InstallViewEditorPrinter()
{
    static ViewEditorPrinter printer;
    if (EditorPrinterService::Get() == nullptr)
        EditorPrinterService::Install(&printer);
}

} // namespace rv
