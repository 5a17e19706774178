/*
 * Fills label combo boxes from the text target's current functions and inserts a chosen label into
 * the worksheet. FillLabelList does the filling for both classes. The entry dialog lists bare
 * names and refills when it is shown or activated. The label combo box lists bracketed references
 * and refills when it gets focus. The dialog's Insert wraps the field's text in brackets and
 * passes it to the host.
 */
#include "dialogs/labelentry.h"

#include <wx/button.h>
#include <wx/xrc/xmlres.h>

#include "dialogs/funktionspanel.h"
#include "dialogs/panelhost.h"
#include "parser/cpxobj.h"
#include "res/xrcnames.h"

namespace rv {

void FillLabelList(wxComboBox* box, PanelHostRole* host, int withBrackets)
{
    // Either pointer being null makes the call do nothing, which is how a detached dialog or box
    // stops touching the view.
    if (box == nullptr || host == nullptr)
        return;
    // Clear below also empties the field, so the typed text is saved here and put back at the end.
    const wxString text = box->GetValue();
    FunctionArrObj list;
    host->ReadCurrentFunctions(list, true);
    LabelSet labels;
    CollectListLabels(list, labels, withBrackets);
    wxArrayString names;
    for (const KLPStr& label : labels)
        names.Add(wxString(label.GetData()));
    box->Clear();
    if (!names.empty())
        box->Append(names);
    box->ChangeValue(text);
}

} // namespace rv

TRVLabelEntryDlg::TRVLabelEntryDlg(PanelHostRole* host) : host_(host) { }

bool TRVLabelEntryDlg::Init(wxWindow* parent, int helpId, const wxString& title)
{
    if (!InitDialog(parent, wxT("dlgLabelEntry"), helpId, title))
        return false;
    Bind(wxEVT_ACTIVATE, &TRVLabelEntryDlg::OnActivate, this);
    Bind(wxEVT_SHOW, &TRVLabelEntryDlg::OnShow, this);
    Bind(wxEVT_BUTTON, &TRVLabelEntryDlg::OnInsert, this, XRCID(rv::xrc::ID_INSERT));
    Bind(wxEVT_TEXT_ENTER, &TRVLabelEntryDlg::OnInsert, this, XRCID(rv::xrc::ID_LABEL));
    // Cancel goes to this class's OnCancel, which hides the dialog instead of ending it.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent& event) { OnCancel(event); }, wxID_CANCEL);
    return true;
}

void TRVLabelEntryDlg::FillLabels() { rv::FillLabelList(FindComboBox("ID_LABEL"), host_, 0); }

void TRVLabelEntryDlg::OnCancel(wxCommandEvent& /*event*/) { Hide(); }

void TRVLabelEntryDlg::OnActivate(wxActivateEvent& event)
{
    event.Skip();
    if (event.GetActive())
        FillLabels();
}

void TRVLabelEntryDlg::OnShow(wxShowEvent& event)
{
    event.Skip();
    if (event.IsShown())
        FillLabels();
}

void TRVLabelEntryDlg::OnInsert(wxCommandEvent& /*event*/)
{
    const wxComboBox* box = FindComboBox("ID_LABEL");
    if (box == nullptr || host_ == nullptr)
        return;
    // An empty field still inserts "[]"; with "Peak" the text is "[Peak]", and 6 is passed for
    // both numeric arguments.
    const wxString text = wxT("[") + box->GetValue() + wxT("]");
    const int length = static_cast<int>(text.length());
    host_->InsertResult(text.wc_str(), length, length);
}

TRVLabelComboBox::TRVLabelComboBox(wxWindow* parent, int id, PanelHostRole* host)
    : wxComboBox(
        parent, id, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator, wxT("comboBox")),
      host_(host)
{
    Bind(wxEVT_SET_FOCUS, &TRVLabelComboBox::OnSetFocus, this);
}

void TRVLabelComboBox::FillLabels() { rv::FillLabelList(this, host_, 1); }

void TRVLabelComboBox::OnSetFocus(wxFocusEvent& event)
{
    // The list is refilled before the focus event goes on to default handling.
    FillLabels();
    event.Skip();
}
