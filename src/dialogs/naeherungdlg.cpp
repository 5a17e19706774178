#include "dialogs/naeherungdlg.h"

#include <cstddef>
#include <functional>
#include <vector>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "core/charclass.h"
#include "core/settings.h"
#include "dialogs/dialogparts.h"
#include "document/worksheetrecords.h"
#include "parser/zahlformat.h"
#include "platform/messagebox.h"
#include "platform/nativewidth.h"
#include "res/xrcnames.h"
#include "solver/naeherung.h"

namespace rv {
namespace {

// The type radios "ID_SW1<digit>" by the digit: there is no radio for 1, the three-point fit,
// which is the notebook's second page.
constexpr int kTypeDigits[] = { 0, 2, 3, 4, 5 };
constexpr char kTypePrefix[] = "ID_SW1";
constexpr int kExponentialPage = 1;
// The texts of the three points are kept to this length.
constexpr std::size_t kMaxPointText = 80;

const char* const kXNames[] = { "ID_X1", "ID_X2", "ID_X3" };
const char* const kYNames[] = { "ID_Y1", "ID_Y2", "ID_Y3" };

} // namespace

wxString NoPointMessage(const wxString& entry, const ZahlFormatObj& format)
{
    const wxString separator(format.GetSeparators().listSeparator.GetData());
    return _("Couldn't read points !")
        + wxString::Format(_("\n\nThe entry \"%s\" is no point: X and Y are written with \"%s\" between them, "
                             "as in 1%s2, and the points apart by blanks."),
            entry, separator, separator);
}

wxString PointEntryFault(
    const wxString& entry, const ZahlFormatObj& format, const std::function<bool(const FieldNumber&)>& counts)
{
    const wxString text = wxString(entry).Strip(wxString::both);
    const wxString list(format.GetSeparators().listSeparator.GetData());
    int split = list.empty() ? wxNOT_FOUND : text.Find(list);
    std::size_t after = split == wxNOT_FOUND ? 0 : static_cast<std::size_t>(split) + list.length();
    if (split == wxNOT_FOUND) {
        split = text.Find(wxT(' '));
        after = static_cast<std::size_t>(split) + 1;
    }
    if (split == wxNOT_FOUND)
        return wxString();
    for (const wxString& part : { text.Left(static_cast<std::size_t>(split)), text.Mid(after) }) {
        const FieldNumber number = ReadFieldNumber(format, part.wc_str());
        if (!number.ok() && (!counts || counts(number)))
            return FieldNumberMessage(number, FieldBounds(), format);
    }
    return wxString();
}

wxString PointMessage(const wxString& entry, const ZahlFormatObj& format)
{
    // The number's own fault where it is one that the form of a point does not explain: the
    // other decimal separator, or a word after a number.
    const wxString list(format.GetSeparators().listSeparator.GetData());
    const auto explained = [&](const FieldNumber& number) {
        return (number.fault == FieldFault::kOtherSeparator && wxString(number.separatorWritten) != list)
            || (number.fault == FieldFault::kTrailingText && !number.trailing.empty()
                && IsAsciiLetter(number.trailing[0]));
    };
    const wxString fault = PointEntryFault(entry, format, explained);
    if (fault.empty())
        return NoPointMessage(entry, format);
    return _("Couldn't read points !") + wxS("\n\n") + wxString::Format(_("The entry \"%s\": %s"), entry, fault);
}

} // namespace rv

TRVNaeherungDlg::TRVNaeherungDlg(ApproximationData* record) : data(record)
{
    BindOkCancel();
    const auto id = [](const char* name) { return wxXmlResource::GetXRCID(name); };
    Bind(wxEVT_TEXT_ENTER, &TRVNaeherungDlg::OnAddEntry, this, id("ID_NEWLINE"));
    Bind(wxEVT_LISTBOX, &TRVNaeherungDlg::OnListSelected, this, id("ID_PARAMETER"));
    Bind(wxEVT_CHECKBOX, &TRVNaeherungDlg::OnCurrentGraph, this, id("ID_CURGRAPH"));
    Bind(wxEVT_TEXT, &TRVNaeherungDlg::OnPointChanged, this, id("ID_X1"));
    Bind(wxEVT_TEXT, &TRVNaeherungDlg::OnPointChanged, this, id("ID_X2"));
    Bind(wxEVT_BUTTON, &TRVNaeherungDlg::OnAddEntry, this, wxID_YES);
    Bind(wxEVT_BUTTON, &TRVNaeherungDlg::OnDeleteEntry, this, wxID_NO);
    Bind(wxEVT_BUTTON, &TRVNaeherungDlg::OnDeleteAll, this, id("IDIGNORE"));
    for (const int digit : rv::kTypeDigits)
        Bind(wxEVT_RADIOBUTTON, &TRVNaeherungDlg::OnTypeChanged, this,
            id(rv::RadioName(rv::kTypePrefix, digit).utf8_str()));
}

bool TRVNaeherungDlg::Init(wxWindow* parent, int helpId, const wxString& title)
{
    if (!InitDialog(parent, "dlgNaeherung", helpId, title))
        return false;
    points = FindListBox("ID_PARAMETER");
    auto* book = dynamic_cast<wxNotebook*>(FindWindow(wxXmlResource::GetXRCID(rv::xrc::ID_PARAMBK)));
    if (points == nullptr || book == nullptr)
        return false;
    if (data->Mode != ApproximationData::kThreePointExponential)
        SetRadioValue(rv::kTypePrefix, data->Mode);
    book->SetSelection(data->Mode == ApproximationData::kThreePointExponential ? rv::kExponentialPage : 0);
    if (wxCheckBox* box = FindCheckBox("ID_CURGRAPH"))
        box->SetValue(data->CurGraph);
    if (wxTextCtrl* name = FindTextCtrl("ID_ERGEBNIS"))
        name->ChangeValue(wxString(data->ErgStr.GetData()));
    for (const wxString& entry : ListEntries(wxString(data->ParamStr.GetData())))
        points->Append(entry);
    for (int i = 0; i < 3; ++i) {
        if (wxTextCtrl* x = FindTextCtrl(rv::kXNames[i]))
            x->ChangeValue(wxString(data->XStr[i].GetData()));
        if (wxTextCtrl* y = FindTextCtrl(rv::kYNames[i]))
            y->ChangeValue(wxString(data->YStr[i].GetData()));
    }
    UpdateThirdX();
    UpdateSourceControls();
    Refresh();
    SetPointRange(data->Mode);
    if (wxSpinCtrl* count = FindSpinCtrl("ID_NUMPTS"))
        count->SetValue(data->NumPts);
    // The notebook as wide as its tab labels need: "Exponential approximation" was cut off.
    if (const int tabs = rv::NativeMinimumWidth(book); tabs > book->GetSize().x) {
        book->SetMinSize(wxSize(tabs, book->GetMinSize().y));
        GetSizer()->Fit(this);
        Centre();
    }
    // The name is selected, so that a name typed replaces the one of the last fit.
    if (wxTextCtrl* name = FindTextCtrl("ID_ERGEBNIS")) {
        name->SetFocus();
        name->SelectAll();
    }
    return true;
}

void TRVNaeherungDlg::UpdateThirdX()
{
    wxTextCtrl* x1 = FindTextCtrl("ID_X1");
    wxTextCtrl* x2 = FindTextCtrl("ID_X2");
    wxTextCtrl* x3 = FindTextCtrl("ID_X3");
    if (x1 == nullptr || x2 == nullptr || x3 == nullptr)
        return;
    const ZahlFormatObj format = rv::ActiveFormat();
    const rv::FieldNumber a = rv::ReadFieldNumber(format, x1->GetValue().wc_str());
    const rv::FieldNumber b = rv::ReadFieldNumber(format, x2->GetValue().wc_str());
    // No third X from a first or second that is no number.
    if (!a.ok() || !b.ok()) {
        x3->ChangeValue(wxString());
        return;
    }
    KLPStr text;
    format.FormatNumber(text, b.value + (b.value - a.value), rv::ReadSetting(rv::setting::kNumberFormat), 0);
    x3->ChangeValue(wxString(text.GetData()));
}

void TRVNaeherungDlg::UpdateSourceControls()
{
    const wxCheckBox* box = FindCheckBox("ID_CURGRAPH");
    data->CurGraph = box != nullptr && box->GetValue();
    if (wxTextCtrl* x3 = FindTextCtrl("ID_X3"))
        x3->Enable(false);
    const bool typed = !data->CurGraph;
    for (const char* name : { "ID_PARAMETER", "ID_NEWLINE", "wxID_YES", "wxID_NO", "IDIGNORE" })
        if (wxWindow* window = FindWindow(wxXmlResource::GetXRCID(name)))
            window->Enable(typed);
    for (const char* name : { "ID_NUMPTSTEXT", "ID_NUMPTS" })
        if (wxWindow* window = FindWindow(wxXmlResource::GetXRCID(name)))
            window->Enable(!typed);
}

int TRVNaeherungDlg::SelectedType() const
{
    for (const int digit : rv::kTypeDigits) {
        const wxRadioButton* radio = FindRadioButton(rv::RadioName(rv::kTypePrefix, digit).utf8_str());
        if (radio != nullptr && radio->GetValue())
            return digit;
    }
    return -1;
}

void TRVNaeherungDlg::SetPointRange(int type)
{
    wxSpinCtrl* count = FindSpinCtrl("ID_NUMPTS");
    if (count == nullptr)
        return;
    const int maximum = type != ApproximationData::kPolynomial ? kMaxRegressionPoints : kMaxPolynomialPoints;
    const int value = count->GetValue();
    count->SetRange(kMinPoints, maximum);
    if (value > maximum)
        count->SetValue(maximum);
}

void TRVNaeherungDlg::OnTypeChanged(wxCommandEvent& /*event*/)
{
    const int type = SelectedType();
    SetPointRange(type < 0 ? 0 : type);
}

void TRVNaeherungDlg::OnCurrentGraph(wxCommandEvent& /*event*/) { UpdateSourceControls(); }

void TRVNaeherungDlg::OnPointChanged(wxCommandEvent& /*event*/) { UpdateThirdX(); }

void TRVNaeherungDlg::OnListSelected(wxCommandEvent& /*event*/)
{
    wxTextCtrl* line = FindTextCtrl("ID_NEWLINE");
    const int selection = points->GetSelection();
    if (line != nullptr && selection != wxNOT_FOUND)
        line->ChangeValue(points->GetString(static_cast<unsigned>(selection)));
}

bool TRVNaeherungDlg::IsListed(const wxString& text) const
{
    for (unsigned i = 0; i < points->GetCount(); ++i)
        if (points->GetString(i).CmpNoCase(text) == 0)
            return true;
    return false;
}

std::vector<wxString> TRVNaeherungDlg::ListEntries(const wxString& stored)
{
    // The record keeps the entries apart by blanks, and a point may hold one ("1,5 2" with the
    // decimal comma, "3 4"): a word that is no point alone makes one entry with the next where
    // the two read as one point, as the approximation command reads them.
    std::vector<wxString> entries;
    wxStringTokenizer words(stored, wxT(" "), wxTOKEN_STRTOK);
    wxString pending;
    while (words.HasMoreTokens()) {
        const wxString word = words.GetNextToken();
        if (!pending.empty()) {
            const wxString joined = pending + wxT(" ") + word;
            if (ReadsAsOnePoint(joined)) {
                entries.push_back(joined);
                pending.clear();
                continue;
            }
            entries.push_back(pending);
            pending.clear();
        }
        if (ReadsAsOnePoint(word))
            entries.push_back(word);
        else
            pending = word;
    }
    if (!pending.empty())
        entries.push_back(pending);
    return entries;
}

bool TRVNaeherungDlg::ReadsAsOnePoint(const wxString& text)
{
    const ZahlFormatObj format = rv::ActiveFormat();
    NaeherungObj fitter(format);
    std::size_t stopped = 0;
    rv::ReadApproxPoints(fitter, text.wc_str(), &stopped);
    // The fit's reader passes over a word after a number ("4x;8"): each number is read whole.
    return fitter.points.GetCount() == 1 && stopped >= text.length() && rv::PointEntryFault(text, format).empty();
}

void TRVNaeherungDlg::OnAddEntry(wxCommandEvent& /*event*/)
{
    wxTextCtrl* line = FindTextCtrl("ID_NEWLINE");
    const wxString text = line != nullptr ? line->GetValue() : wxString();
    if (text.empty() || IsListed(text)) {
        wxBell();
        return;
    }
    // An entry the fit cannot read stays in the field to be mended, and the user is told why.
    if (!ReadsAsOnePoint(text)) {
        rv::ShowMessageBox(rv::PointMessage(text, rv::ActiveFormat()), wxOK | wxICON_WARNING, this);
        line->SetFocus();
        line->SelectAll();
        return;
    }
    points->Append(text);
    line->ChangeValue(wxString());
}

bool TRVNaeherungDlg::PointListReads()
{
    // Only the typed list is read: the current graph's points and the three points of the second
    // page are not.
    const wxCheckBox* box = FindCheckBox("ID_CURGRAPH");
    const auto* book = dynamic_cast<wxNotebook*>(FindWindow(wxXmlResource::GetXRCID(rv::xrc::ID_PARAMBK)));
    if ((box != nullptr && box->GetValue()) || (book != nullptr && book->GetSelection() == rv::kExponentialPage))
        return true;
    // Each entry is a point of its own (the list is opened with the words of a point joined): the
    // one named is the one at fault, not a good one after it whose X a lone number took as its Y.
    wxTextCtrl* line = FindTextCtrl("ID_NEWLINE");
    for (unsigned i = 0; i < points->GetCount(); ++i) {
        if (ReadsAsOnePoint(points->GetString(i)))
            continue;
        rv::ShowMessageBox(rv::PointMessage(points->GetString(i), rv::ActiveFormat()), wxOK | wxICON_WARNING, this);
        points->SetSelection(static_cast<int>(i));
        points->EnsureVisible(static_cast<int>(i));
        points->SetFocus();
        return false;
    }
    const bool fieldCounts = line != nullptr && !line->GetValue().empty() && !IsListed(line->GetValue());
    if (!fieldCounts || ReadsAsOnePoint(line->GetValue()))
        return true;
    rv::ShowMessageBox(rv::PointMessage(line->GetValue(), rv::ActiveFormat()), wxOK | wxICON_WARNING, this);
    line->SetFocus();
    line->SelectAll();
    return false;
}

void TRVNaeherungDlg::OnDeleteEntry(wxCommandEvent& /*event*/)
{
    const int selection = points->GetSelection();
    if (selection == wxNOT_FOUND) {
        wxBell();
        return;
    }
    // Choosing the entry put it in the field, where Insert would take it again.
    if (wxTextCtrl* line = FindTextCtrl("ID_NEWLINE");
        line != nullptr && line->GetValue() == points->GetString(static_cast<unsigned>(selection)))
        line->ChangeValue(wxString());
    points->Delete(static_cast<unsigned>(selection));
}

void TRVNaeherungDlg::OnDeleteAll(wxCommandEvent& /*event*/)
{
    if (wxTextCtrl* line = FindTextCtrl("ID_NEWLINE"); line != nullptr && IsListed(line->GetValue()))
        line->ChangeValue(wxString());
    points->Clear();
}

bool TRVNaeherungDlg::ThreePointsRead()
{
    const auto* book = dynamic_cast<wxNotebook*>(FindWindow(wxXmlResource::GetXRCID(rv::xrc::ID_PARAMBK)));
    if (book == nullptr || book->GetSelection() != rv::kExponentialPage)
        return true;
    // The third X follows from the first two.
    for (int i = 0; i < 3; ++i) {
        const wxString point = wxString::Format(_("Point %d"), i + 1);
        double value = 0.0;
        if ((i < 2 && !rv::ReadNumberField(*this, rv::kXNames[i], point + wxS(", X"), value))
            || !rv::ReadNumberField(*this, rv::kYNames[i], point + wxS(", Y"), value))
            return false;
    }
    return true;
}

void TRVNaeherungDlg::OnOK(wxCommandEvent& /*event*/)
{
    // A list or a point that does not read stays in the dialog to be mended: the record keeps
    // what it held.
    int count = 0;
    if (!PointListReads() || !ThreePointsRead()
        || (FindSpinCtrl("ID_NUMPTS") != nullptr && FindSpinCtrl("ID_NUMPTS")->IsEnabled()
            && !rv::ReadSpinField(*this, "ID_NUMPTS", _("Number points"), count)))
        return;
    if (const wxTextCtrl* name = FindTextCtrl("ID_ERGEBNIS"))
        data->ErgStr.Assign(name->GetValue().wc_str());
    wxString list;
    for (unsigned i = 0; i < points->GetCount(); ++i) {
        if (i > 0)
            list += wxT(" ");
        list += points->GetString(i);
    }
    // The entry left in the field counts as added, and is refused as Add refuses it when the list
    // holds it already.
    if (const wxTextCtrl* line = FindTextCtrl("ID_NEWLINE");
        line != nullptr && !line->GetValue().empty() && !IsListed(line->GetValue()))
        list += wxT(" ") + line->GetValue();
    data->ParamStr.Assign(list.wc_str());
    for (int i = 0; i < 3; ++i) {
        if (const wxTextCtrl* x = FindTextCtrl(rv::kXNames[i]))
            data->XStr[i].Assign(x->GetValue().Left(rv::kMaxPointText).wc_str());
        if (const wxTextCtrl* y = FindTextCtrl(rv::kYNames[i]))
            data->YStr[i].Assign(y->GetValue().Left(rv::kMaxPointText).wc_str());
    }
    if (const int type = SelectedType(); type >= 0)
        data->Mode = static_cast<std::uint16_t>(type);
    const auto* book = dynamic_cast<wxNotebook*>(FindWindow(wxXmlResource::GetXRCID(rv::xrc::ID_PARAMBK)));
    if (book != nullptr && book->GetSelection() == rv::kExponentialPage)
        data->Mode = ApproximationData::kThreePointExponential;
    if (const wxCheckBox* box = FindCheckBox("ID_CURGRAPH"))
        data->CurGraph = box->GetValue();
    if (const wxSpinCtrl* count = FindSpinCtrl("ID_NUMPTS"))
        data->NumPts = count->GetValue();
    EndModal(wxID_OK);
}

void TRVNaeherungDlg::OnCancel(wxCommandEvent& /*event*/) { EndModal(wxID_CANCEL); }
