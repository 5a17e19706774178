/*
 * Two modal dialogs edit the records for reading a value-table file and for writing a graph to
 * one. Each is filled in Init and written back in its OnOK, but each Browse button puts the chosen
 * path into the record's file name at once. Check-box tables serve both the filling and the
 * writing. The load dialog refuses OK while its separators cannot be told apart or the X column is
 * out of range, and the save dialog asks before a typed name replaces an existing file. The
 * separator check and the file-type filter are free functions that other dialogs can use.
 */
#include "dialogs/graphfiledlg.h"

#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/tokenzr.h>
#include <wx/xrc/xmlres.h>

#include "core/settings.h"
#include "core/sharednames.h"
#include "diagram/graphfiles.h"
#include "dialogs/dialogparts.h"
#include "platform/messagebox.h"
#include "res/xrcnames.h"

namespace rv {
namespace {

// The save dialog's check boxes and the option bit each stands for.
struct OptionBox {
    const char* name;
    std::uint16_t bit;
};
// OnOK rebuilds the option bits from this table alone, starting from zero, so any bit without a
// row here is cleared on OK.
constexpr OptionBox kSaveBoxes[] = {
    { "ID_GRAPHING", IntStringRec::kEngineering },
    { "ID_GRAPHGRD", IntStringRec::kHeader },
    { "ID_GRAPHTAB", IntStringRec::kTab },
    { "ID_GRAPHKOMMA", IntStringRec::kListSeparator },
};

// The load dialog's check boxes and the flags of the record.
struct FlagBox {
    const char* name;
    bool GraphFileLoadOptions::*flag;
};
// Pointers to the record's bool members, so Init and OnOK read and write each flag through the
// same row.
constexpr FlagBox kLoadBoxes[] = {
    { "ID_TAB", &GraphFileLoadOptions::tabSeparator },
    { "ID_SPACE", &GraphFileLoadOptions::spaceSeparator },
    { "ID_IMG_DATA", &GraphFileLoadOptions::imaginaryDataIncluded },
    { "ID_HEADER", &GraphFileLoadOptions::headerIncluded },
    { "ID_XVALUES", &GraphFileLoadOptions::xValuesIncluded },
};

// Each setter leaves alone any control the layout lacks.
void SetCheck(const TRVHilfeDlg& dialog, const char* name, bool on)
{
    if (wxCheckBox* box = dialog.FindCheckBox(name))
        box->SetValue(on);
}

void SetText(const TRVHilfeDlg& dialog, const char* name, const KLPStr& text)
{
    if (wxTextCtrl* field = dialog.FindTextCtrl(name))
        field->SetValue(wxString(text.GetData()));
}

// A missing field reads as an empty text.
KLPStr GetText(const TRVHilfeDlg& dialog, const char* name)
{
    const wxTextCtrl* field = dialog.FindTextCtrl(name);
    return field != nullptr ? KLPStr(field->GetValue().wc_str()) : KLPStr();
}

void FocusFileName(const TRVHilfeDlg& dialog)
{
    if (wxTextCtrl* field = dialog.FindTextCtrl("ID_GRAPHFILE"))
        field->SetFocus();
}

} // namespace

bool RefuseUnreadableSeparators(TRVHilfeDlg& dialog)
{
    // Only the four separator settings are copied into a scratch record for FindSeparatorFault to
    // judge; kNone returns false and shows nothing.
    GraphFileLoadOptions separators;
    separators.decimalSeparator = GetText(dialog, "ID_DEC_SEPARATOR");
    separators.listSeparator = GetText(dialog, "ID_LIST_SEPARATOR");
    separators.spaceSeparator = IsChecked(dialog, "ID_SPACE");
    separators.tabSeparator = IsChecked(dialog, "ID_TAB");
    wxString message;
    switch (separators.FindSeparatorFault()) {
    case GraphFileLoadOptions::SeparatorFault::kNone:
        return false;
    case GraphFileLoadOptions::SeparatorFault::kEmptyDecimal:
        message = _("The decimal separator is empty: the numbers of a value table cannot be read without one.");
        break;
    case GraphFileLoadOptions::SeparatorFault::kDecimalIsList:
        message = wxString::Format(_("The decimal separator \"%s\" is the list separator too: the numbers of a "
                                     "value table could not be told from its columns."),
            wxString(separators.decimalSeparator.GetData()));
        break;
    case GraphFileLoadOptions::SeparatorFault::kDecimalIsBlank:
        message = wxString::Format(_("The decimal separator \"%s\" holds a blank, and \"Space\" separates the columns "
                                     "too: the numbers of a value table could not be told from its columns."),
            wxString(separators.decimalSeparator.GetData()));
        break;
    case GraphFileLoadOptions::SeparatorFault::kDecimalIsTab:
        message = wxString::Format(_("The decimal separator \"%s\" holds a tab, and \"Tab\" separates the columns "
                                     "too: the numbers of a value table could not be told from its columns."),
            wxString(separators.decimalSeparator.GetData()));
        break;
    }
    wxTextCtrl* field = dialog.FindTextCtrl("ID_DEC_SEPARATOR");
    // The options dialog holds the field on a page of its own, which may not be the one shown.
    for (wxWindow* page = field; page != nullptr && page != &dialog; page = page->GetParent()) {
        // Walks from the field up to the dialog. Each notebook met on the way selects the page
        // holding the window below it, so pages within pages are all brought forward. With no
        // field nothing changes.
        if (auto* book = dynamic_cast<wxNotebook*>(page->GetParent())) {
            if (const int index = book->FindPage(page); index != wxNOT_FOUND)
                book->SetSelection(static_cast<std::size_t>(index));
        }
    }
    // The message comes before the focus, so the field is focused and selected once the box is
    // closed.
    ShowMessageBox(message, wxOK | wxICON_EXCLAMATION | wxCENTRE, &dialog);
    if (field != nullptr) {
        field->SetFocus();
        field->SelectAll();
    }
    return true;
}

wxString GraphFileTypes()
{
    // The catalogue text alternates descriptions and patterns. Traced: the four fields "GRD Files
    // (*.grd)", "*.grd", "All Files (*.*)" and "*.*" give "GRD Files (*.grd)|*.grd;*.GRD|All Files
    // (*.*)|*".
    const wxArrayString fields = wxStringTokenize(_("GRD Files (*.grd)|*.grd|All Files (*.*)|*.*"), wxS("|"));
    wxString types;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        wxString field = fields[i];
        // Odd fields are patterns: each gains its upper-case form after a ";" unless it is upper
        // case already, and "*.*" becomes "*".
        if (i % 2 == 1) {
            if (field == wxS("*.*"))
                field = wxS("*");
            else if (const wxString upper = field.Upper(); field.StartsWith(wxS("*.")) && upper != field)
                field << wxS(";") << upper;
        }
        if (i > 0)
            types << wxS("|");
        types << field;
    }
    return types;
}

} // namespace rv

TRVGraphladenDlg::TRVGraphladenDlg(GraphFileLoadOptions* options) : options_(options) { }

bool TRVGraphladenDlg::Init(wxWindow* parent, int helpId, const wxString& title)
{
    if (!InitDialog(parent, wxS("dlgGraphladen"), helpId, title))
        return false;
    BindOkCancel();
    // The button with the wxID_YES id is Browse.
    Bind(wxEVT_BUTTON, &TRVGraphladenDlg::OnBrowse, this, wxID_YES);
    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateXColumn(); }, XRCID(rv::xrc::ID_XVALUES));
    rv::SetText(*this, "ID_GRAPHFILE", options_->fileName);
    // The sort box and the link box each show one bit of mode.
    rv::SetCheck(*this, "ID_GRAPHSORT", (options_->mode & GraphFileLoadOptions::kModeSort) != 0);
    rv::SetCheck(*this, "ID_GRAPHTEXT", (options_->mode & GraphFileLoadOptions::kModeLinkFile) != 0);
    rv::SetText(*this, "ID_DEC_SEPARATOR", options_->decimalSeparator);
    rv::SetText(*this, "ID_LIST_SEPARATOR", options_->listSeparator);
    for (const rv::FlagBox& box : rv::kLoadBoxes)
        rv::SetCheck(*this, box.name, options_->*box.flag);
    if (wxSpinCtrl* column = FindSpinCtrl("ID_XCOLUMN"))
        column->SetValue(options_->xValuesColumn);
    rv::FocusFileName(*this);
    // Runs after the X values box is filled, so the column field starts enabled or disabled to
    // match it.
    UpdateXColumn();
    return true;
}

void TRVGraphladenDlg::UpdateXColumn()
{
    if (wxSpinCtrl* column = FindSpinCtrl("ID_XCOLUMN"))
        column->Enable(rv::IsChecked(*this, "ID_XVALUES"));
}

void TRVGraphladenDlg::OnBrowse(wxCommandEvent&)
{
    // Only existing files can be chosen; Cancel leaves the record and the field as they were.
    wxFileDialog chooser(
        this, _("Load graph"), wxEmptyString, wxEmptyString, rv::GraphFileTypes(), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (chooser.ShowModal() != wxID_OK)
        return;
    // The chosen path is stored in the record at once, before OK, and copied into the field.
    options_->fileName = KLPStr(chooser.GetPath().wc_str());
    rv::SetText(*this, "ID_GRAPHFILE", options_->fileName);
}

void TRVGraphladenDlg::OnOK(wxCommandEvent&)
{
    int column = 0;
    // The separators are checked first, then the typed X column against the spin's bounds. Either
    // failure has already told the user and focused the field, so the dialog stays open and
    // nothing more is written.
    if (rv::RefuseUnreadableSeparators(*this) || !rv::ReadSpinField(*this, "ID_XCOLUMN", _("X column"), column))
        return;
    options_->fileName = rv::GetText(*this, "ID_GRAPHFILE");
    // mode is rebuilt from these two boxes alone, so its other bits are dropped.
    options_->mode = (rv::IsChecked(*this, "ID_GRAPHTEXT") ? GraphFileLoadOptions::kModeLinkFile : 0)
        + (rv::IsChecked(*this, "ID_GRAPHSORT") ? GraphFileLoadOptions::kModeSort : 0);
    for (const rv::FlagBox& box : rv::kLoadBoxes)
        options_->*box.flag = rv::IsChecked(*this, box.name);
    options_->decimalSeparator = rv::GetText(*this, "ID_DEC_SEPARATOR");
    options_->listSeparator = rv::GetText(*this, "ID_LIST_SEPARATOR");
    // ReadSpinField has already set the checked number into the spin, so GetValue gives the typed
    // value.
    if (const wxSpinCtrl* column = FindSpinCtrl("ID_XCOLUMN"))
        options_->xValuesColumn = column->GetValue();
    EndModal(wxID_OK);
}

TRVGraphspeichernDlg::TRVGraphspeichernDlg(IntStringRec* options) : options_(options) { }

bool TRVGraphspeichernDlg::Init(wxWindow* parent, int helpId, const wxString& title)
{
    if (!InitDialog(parent, wxS("dlgGraphspeichern"), helpId, title))
        return false;
    BindOkCancel();
    Bind(wxEVT_BUTTON, &TRVGraphspeichernDlg::OnBrowse, this, wxID_YES);
    rv::SetText(*this, "ID_GRAPHFILE", options_->fileName);
    for (const rv::OptionBox& box : rv::kSaveBoxes)
        rv::SetCheck(*this, box.name, (options_->options & box.bit) != 0);
    rv::FocusFileName(*this);
    return true;
}

void TRVGraphspeichernDlg::OnBrowse(wxCommandEvent&)
{
    // OK asks before a file is replaced, also one chosen here: the chooser's own question would
    // come a second time.
    wxFileDialog chooser(this, _("Save graph"), wxEmptyString, wxEmptyString, rv::GraphFileTypes(), wxFD_SAVE);
    if (chooser.ShowModal() != wxID_OK)
        return;
    // As in the load dialog, the path reaches the record before OK.
    options_->fileName = KLPStr(chooser.GetPath().wc_str());
    rv::SetText(*this, "ID_GRAPHFILE", options_->fileName);
}

void TRVGraphspeichernDlg::OnOK(wxCommandEvent&)
{
    // An empty name asks nothing and ends with OK and an empty file name.
    const KLPStr typed = rv::GetText(*this, "ID_GRAPHFILE");
    // The name is typed, so no file chooser asked: a file of that name (with the extension the
    // save appends) is replaced only when the user says so; No leaves the dialog open for another.
    if (typed.GetLength() > 0) {
        const wxFileName target(wxString(rv::GraphFileName(typed.GetData()).GetData()));
        if (target.FileExists()
            && rv::ShowMessageBox(
                   wxString::Format(_("A file named %s already exists. Replace it ?"), target.GetFullName()),
                   wxYES_NO | wxICON_QUESTION, this)
                != wxYES) {
            rv::FocusFileName(*this);
            return;
        }
    }
    options_->fileName = typed;
    std::uint16_t bits = 0;
    for (const rv::OptionBox& box : rv::kSaveBoxes)
        if (rv::IsChecked(*this, box.name))
            bits |= box.bit;
    options_->options = bits;
    EndModal(wxID_OK);
}
