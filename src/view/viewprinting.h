// The printing of one worksheet view: the print data (paper, orientation, colour) and the page
// setup (margins) that its print, preview and page-setup commands share, kept from one command to
// the next while the worksheet is open, and the page geometry they push into every editor of it.
// A print or preview of a diagram turns the paper for the diagram and puts the worksheet's
// orientation back afterwards. The view holds one and hands it those commands; nothing else of the
// view changes with this state, nor does this state change with anything else but the document's
// orientation.
#pragma once

#include <wx/cmndata.h>

class RVPrintOut;
class TRVEdit;
class TRVView;
class wxDC;
class wxWindow;

class ViewPrinting {
public:
    explicit ViewPrinting(TRVView& view) : view_(view) { }
    ViewPrinting(const ViewPrinting&) = delete;
    ViewPrinting& operator=(const ViewPrinting&) = delete;

    // Pushes the page geometry into one editor: the paper of the print data (or the printer's
    // device when given) and the margins; fromDocument takes the orientation from the document
    // and puts the margins back to their defaults.
    void ApplyPageSetup(TRVEdit* editor, bool fromDocument, wxDC* printer = nullptr);
    // The focused editor (an equations window's inner one), the focused active diagram, else the
    // worksheet editor.
    wxWindow* GetPrintTarget() const;
    RVPrintOut* CreatePrintout(wxWindow* target = nullptr);
    // The print command for one target (null: the worksheet editor): the print dialog, then the
    // pages.
    void PrintTarget(wxWindow* target);
    // The preview of the print target in a frame of its own.
    void ShowPreview();
    // The page-setup dialog; what it takes goes into the worksheet editor's pages.
    void ShowPageSetup();

    const wxPrintData& GetPrintData() const { return printData_; }
    const wxPageSetupDialogData& GetPageSetupData() const { return pageSetupData_; }

private:
    // The orientation of a diagram's page, and the worksheet's back after a print or preview.
    void OrientForTarget(wxWindow* target);
    void RestoreOrientation();

    TRVView& view_;
    wxPrintData printData_;
    wxPageSetupDialogData pageSetupData_;
};
