// The solve options dialog, the first dialog of the solve command: what to solve for, what to
// keep and keep together, the definitions that apply, whether the current function or the
// selected text is solved, and how the solver reports. The settings form a solver template;
// named templates of the worksheet can be loaded into the dialog and deleted from it. The three
// texts keep a drop-down history each.
#pragma once

#include <functional>

#include "dialogs/hilfedlg.h"
#include "document/worksheetrecords.h"

// What the solve command hands the dialog and reads back.
struct UmformenData {
    // 0 the current function, 1 the selected text (radio group "ID_SW2<n>").
    int functionSelection = 0;
    // The edited template: loaded from the template list, written by OK.
    AuflVorlageStruct templ;
    HistoryArr* resultHistory = nullptr; // "Solve for"
    HistoryArr* keepHistory = nullptr; // "Keep"
    HistoryArr* keepTogetherHistory = nullptr; // "Keep together"
    // Element 0 is the working template (never listed by name), 1 to n the named ones.
    AuflVorlageObj* templates = nullptr;
    // What keeps the template OK would take from being solved (the label to solve for is in none
    // of the equations it would solve), or an empty text. The solve command knows the equations;
    // OK keeps the dialog open with "Solve for" selected where there is such a text.
    std::function<wxString(const AuflVorlageStruct&)> refusal;
};

class TRVUmformenDlg : public TRVHilfeDlg {
public:
    static constexpr int kHelpId = 3000;

    explicit TRVUmformenDlg(UmformenData* data);

    bool Init(wxWindow* parent, int helpId, const wxString& title);

    // Shows template list element `index` and copies it into the edited template.
    void LoadTemplate(int index);
    int GetLoadedTemplate() const { return loadedTemplate; }

    void OnOK(wxCommandEvent& event) override;
    void OnCancel(wxCommandEvent& event) override;

private:
    void OnTemplateSelected(wxCommandEvent& event);
    void OnDeleteTemplate(wxCommandEvent& event);
    void StoreHistories();

    UmformenData* data;
    wxComboBox* result = nullptr; // ID_ERGEBNIS
    wxComboBox* keep = nullptr; // ID_PARAMETER
    wxComboBox* keepTogether = nullptr; // ID_ERGEBNIS1
    wxComboBox* templateBox = nullptr; // ID_TEMPLATE
    int loadedTemplate = 0;
};
