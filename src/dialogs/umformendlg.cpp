/*
 * Implements the dialog that edits a solve template: the label to solve for, the labels to keep
 * and to keep together, option check boxes, the function selection and a list of definitions. The
 * fields are filled from data->templ, or from a stored template chosen in the combo box, which
 * LoadTemplate first copies into data->templ. OK checks the label, then writes every field back
 * into data->templ and ends with wxID_OK; Cancel stores only the histories. Stored templates count
 * from 1 and combo rows from 0; loadedTemplate holds the loaded one's number, 0 for none.
 */
#include "dialogs/umformendlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "core/sharednames.h"
#include "platform/messagebox.h"
#include "res/xrcnames.h"
#include "solver/solverobj.h"

namespace rv {
namespace {

// The option check boxes by their bit of Append.
struct OptionBox {
    const char* name;
    std::uint16_t bit;
};
// Loading and OK both read this table, so a box and its bit always go together. Example: Shorten
// and Show rules checked give Append = kShorten | kShowRules.
constexpr OptionBox kOptionBoxes[] = {
    { "ID_GLANH", SolveTemplateBase::kAppendResult },
    { "ID_GLDEBUG", SolveTemplateBase::kSingleStep },
    { "ID_SW25", SolveTemplateBase::kShorten },
    { "ID_COMMENT", SolveTemplateBase::kAddComment },
    { "ID_RULES", SolveTemplateBase::kShowRules },
};

// The number of radio buttons in the group ID_SW2.
constexpr int kSelectionRadios = 2;

} // namespace
} // namespace rv

TRVUmformenDlg::TRVUmformenDlg(UmformenData* record) : data(record)
{
    BindOkCancel();
    Bind(wxEVT_BUTTON, &TRVUmformenDlg::OnDeleteTemplate, this, wxXmlResource::GetXRCID(rv::xrc::ID_DELTEMPLATE));
    Bind(wxEVT_COMBOBOX, &TRVUmformenDlg::OnTemplateSelected, this, wxXmlResource::GetXRCID(rv::xrc::ID_TEMPLATE));
}

bool TRVUmformenDlg::Init(wxWindow* parent, int helpId, const wxString& title)
{
    if (!InitDialog(parent, "dlgUmformen", helpId, title))
        return false;
    result = FindComboBox("ID_ERGEBNIS");
    keep = FindComboBox("ID_PARAMETER");
    keepTogether = FindComboBox("ID_ERGEBNIS1");
    templateBox = FindComboBox("ID_TEMPLATE");
    // The handlers use these four without checking, so the dialog is refused unless all are found.
    if (result == nullptr || keep == nullptr || keepTogether == nullptr || templateBox == nullptr)
        return false;
    FillComboHistory(result, data->resultHistory);
    FillComboHistory(keep, data->keepHistory);
    FillComboHistory(keepTogether, data->keepTogetherHistory);
    templateBox->Clear();
    // The list counts from 1, so combo row k shows template k + 1.
    for (int i = 1; data->templates != nullptr && i <= data->templates->GetLastIndex(); ++i) {
        data->templates->SetCurrent(i);
        templateBox->Append(wxString(data->templates->GetCurrent()->Name.GetData()));
    }
    // No stored template is loaded yet, which keeps the delete button disabled.
    loadedTemplate = 0;
    LoadTemplate(0);
    Fit();
    templateBox->SetFocus();
    return true;
}

void TRVUmformenDlg::LoadTemplate(int index)
{
    // A stored template is copied into data->templ, so the fields below and OK work on that copy.
    if (data->templates != nullptr && data->templates->SetCurrent(index) && data->templates->GetCurrent() != nullptr)
        data->templ = *data->templates->GetCurrent();
    const AuflVorlageStruct& t = data->templ;
    result->SetValue(wxString(t.ErgStr.GetData()));
    keep->SetValue(wxString(t.KeepStr.GetData()));
    keepTogether->SetValue(wxString(t.KeeptogetherStr.GetData()));
    templateBox->SetValue(wxString(t.Name.GetData()));
    SetRadioValue("ID_SW2", data->functionSelection);
    if (wxCheckBox* box = FindCheckBox("ID_SW10"))
        box->SetValue(t.Mode != 0);
    for (const rv::OptionBox& option : rv::kOptionBoxes)
        if (wxCheckBox* box = FindCheckBox(option.name))
            box->SetValue((t.Append & option.bit) != 0);
    if (wxTextCtrl* definitions = FindTextCtrl("ID_DEFINITIONS")) {
        definitions->Clear();
        // A copy is walked so that MoveFirst and MoveNext leave the template's own list position
        // alone.
        KLStrListObj list = t.ParamList;
        for (bool more = list.MoveFirst(); more; more = list.MoveNext())
            definitions->AppendText(wxString(list.GetCurrent()->GetData()) + wxT("\n"));
    }
    if (wxButton* remove = FindButton("ID_DELTEMPLATE"))
        remove->Enable(loadedTemplate > 0);
}

void TRVUmformenDlg::OnTemplateSelected(wxCommandEvent& /*event*/)
{
    const int k = templateBox->GetSelection();
    if (k == wxNOT_FOUND)
        return;
    // Example: the first row, k = 0, loads template 1.
    loadedTemplate = k + 1;
    LoadTemplate(k + 1);
}

void TRVUmformenDlg::OnDeleteTemplate(wxCommandEvent& /*event*/)
{
    if (loadedTemplate <= 0)
        return;
    // Combo row loadedTemplate - 1 and list entry loadedTemplate are the same template, so both
    // go.
    templateBox->Delete(static_cast<unsigned>(loadedTemplate - 1));
    if (data->templates != nullptr && data->templates->SetCurrent(loadedTemplate))
        data->templates->DeleteCurrent();
    loadedTemplate = 0;
    LoadTemplate(0);
}

void TRVUmformenDlg::StoreHistories()
{
    // Called by both OK and Cancel, so the texts entered reach the histories even on Cancel.
    StoreComboHistory(result, data->resultHistory);
    StoreComboHistory(keep, data->keepHistory);
    StoreComboHistory(keepTogether, data->keepTogetherHistory);
}

void TRVUmformenDlg::OnOK(wxCommandEvent& /*event*/)
{
    // Without a label the solver has nothing to isolate and would only end in an error naming no
    // label; the dialog stays open so that the user can enter it.
    const wxString label = result->GetValue().Strip(wxString::both);
    if (label.empty()) {
        rv::ShowMessageBox(
            _("Please enter the label to solve for (for [x] enter x)."), wxOK | wxICON_EXCLAMATION | wxCENTRE, this);
        result->SetFocus();
        return;
    }
    // Several labels are refused here, before anything is solved, with the text selected for the
    // one label to take its place.
    const auto refuse = [this](const wxString& message) {
        rv::ShowMessageBox(message, wxOK | wxICON_EXCLAMATION | wxCENTRE, this);
        result->SetFocus();
        result->SelectAll();
    };
    if (!rv::IsOneLabel(KLPStr(label.wc_str()))) {
        refuse(wxString::Format(_("\"Solve for\" takes one label (for [x] enter x); \"%s\" is not one label. Solve "
                                  "for one label at a time."),
            label));
        return;
    }
    KLStrListObj definitions;
    if (const wxTextCtrl* field = FindTextCtrl("ID_DEFINITIONS")) {
        // Each non-empty line becomes one definition; empty lines are dropped.
        for (int i = 0; i < field->GetNumberOfLines(); ++i) {
            const wxString line = field->GetLineText(i);
            if (line.empty())
                continue;
            definitions.Append();
            definitions.SetCurrentText(line.wc_str());
        }
    }
    // A label that no equation holds is named before anything is solved; the template stays as
    // it was loaded, for Cancel.
    if (data->refusal) {
        // The check gets a copy with the new label and definitions; a non-empty message refuses,
        // and data->templ is left untouched.
        AuflVorlageStruct candidate = data->templ;
        candidate.ErgStr.Assign(label.wc_str());
        candidate.ParamList = definitions;
        if (const wxString message = data->refusal(candidate); !message.empty()) {
            refuse(message);
            return;
        }
    }
    // Blanks around the label are no part of it.
    if (label != result->GetValue())
        result->ChangeValue(label);
    AuflVorlageStruct& t = data->templ;
    t.ErgStr.Assign(label.wc_str());
    t.KeepStr.Assign(keep->GetValue().wc_str());
    t.KeeptogetherStr.Assign(keepTogether->GetValue().wc_str());
    t.Name.Assign(templateBox->GetValue().wc_str());
    StoreHistories();
    const int selection = GetRadioValue("ID_SW2", rv::kSelectionRadios);
    // A negative result keeps the former selection.
    if (selection >= 0)
        data->functionSelection = selection;
    const wxCheckBox* extract = FindCheckBox("ID_SW10");
    t.Mode = extract != nullptr && extract->GetValue() ? 1 : 0;
    // Rebuilt from zero: a bit left unchecked, or one not in the table, ends up cleared.
    std::uint16_t append = 0;
    for (const rv::OptionBox& option : rv::kOptionBoxes)
        if (const wxCheckBox* box = FindCheckBox(option.name); box != nullptr && box->GetValue())
            append |= option.bit;
    t.Append = append;
    t.ParamList = definitions;
    EndModal(wxID_OK);
}

void TRVUmformenDlg::OnCancel(wxCommandEvent& /*event*/)
{
    StoreHistories();
    // The fields are not written into data->templ here.
    EndModal(wxID_CANCEL);
}
