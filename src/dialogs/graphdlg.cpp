/*
 * Edits one graph's record in place. Init copies each field of the record into the dialog's
 * controls, and EndModal copies the controls back for whatever code ends the dialog, so Cancel
 * writes them too. The colour and legend-font buttons hand the record's fields straight to the
 * choosers, so what they choose is in the record at once. One flag table serves both directions,
 * and UpdateSplines keeps the splines box enabled only while interpolation is ticked.
 */
#include "dialogs/graphdlg.h"

#include <algorithm>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "dialogs/dialogparts.h"
#include "res/xrcnames.h"

namespace rv {
namespace {

// The flag bits and the check box that shows each.
struct FlagBox {
    const char* name;
    std::uint16_t bit;
};
// Init and EndModal both read this table, so a row added here is shown and written back; bits
// without a row keep their value.
constexpr FlagBox kFlagBoxes[] = {
    { "ID_GRAPHFETT", GraphDataObj::kFlagThick },
    { "ID_GRAPHPOSTPROC", GraphDataObj::kFlagNoPostProc },
    { "ID_GRAPHDIAG1", GraphDataObj::kFlagDiagram1 },
    { "ID_GRAPHDIAG2", GraphDataObj::kFlagDiagram2 },
};

void Check(const TRVHilfeDlg& dialog, const char* name, bool value)
{
    if (wxCheckBox* box = dialog.FindCheckBox(name))
        box->SetValue(value);
}

// The line cut at its front, "..." and as much of its end (the file name) as fits in width.
wxString FitInformationLine(const wxString& line, int width, wxWindow& measure, bool& cut)
{
    // Measured in the label's own font, since the width of the text depends on it.
    wxClientDC dc(&measure);
    dc.SetFont(measure.GetFont());
    cut = false;
    if (dc.GetTextExtent(line).GetWidth() <= width)
        return line;
    cut = true;
    wxString text = "..." + line;
    // Erases the character just after "...", so the line loses its front one character at a time
    // until it fits. Example: "/a/b/c.grd" becomes "...a/b/c.grd", then ".../b/c.grd", then
    // "...b/c.grd". If even "..." is too wide, "..." alone is returned.
    while (text.length() > 3 && dc.GetTextExtent(text).GetWidth() > width)
        text.erase(3, 1);
    return text;
}

} // namespace
} // namespace rv

TRVGraphDlg::TRVGraphDlg(GraphDialogData* data) : data_(data) { }

bool TRVGraphDlg::Init(wxWindow* parent, int helpId, const wxString& title)
{
    if (!InitDialog(parent, wxS("dlgGraph"), helpId, title))
        return false;
    BindOkCancel();
    // Yes and No end the dialog through the EndModal override, so they write the record back just
    // as OK does.
    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateSplines(); }, XRCID(rv::xrc::ID_GRAPHINTERPOLATE));
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_YES); }, wxID_YES);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_NO); }, wxID_NO);
    Bind(wxEVT_BUTTON, &TRVGraphDlg::OnColour, this, XRCID(rv::xrc::IDRETRY));
    Bind(wxEVT_BUTTON, &TRVGraphDlg::OnLegendFont, this, XRCID(rv::xrc::IDIGNORE));

    wxTextCtrl* name = FindTextCtrl("ID_GRAPHTEXT");
    if (name != nullptr)
        name->SetValue(wxString(data_->Name.GetData()));
    if (wxStaticText* info = FindStaticText("ID_GRAPHFILE")) {
        // The information line gets the width of the name field and its label together; a missing
        // name field counts 0.
        int width = name != nullptr ? name->GetSize().GetWidth() : 0;
        if (const wxStaticText* label = FindStaticText("ID_LABEL"))
            width += label->GetSize().GetWidth();
        bool cut = false;
        const wxString line = rv::FitInformationLine(wxString(data_->Info.GetData()), width, *info, cut);
        if (cut)
            info->SetToolTip(wxString(data_->Name.GetData()));
        info->SetLabel(line);
    }
    // The splines bit is taken off first, so the rest compares against the plain styles:
    // kStyleMarkAndInterpolate plus the splines bit ticks all three boxes.
    const int style = data_->Style & ~rv::kStyleSplines;
    rv::Check(*this, "ID_MARKPOINTS", style == rv::kStyleMarkPoints || style == rv::kStyleMarkAndInterpolate);
    rv::Check(*this, "ID_GRAPHINTERPOLATE", style == rv::kStyleInterpolate || style == rv::kStyleMarkAndInterpolate);
    rv::Check(*this, "ID_GRAPHSPLINES", (data_->Style & rv::kStyleSplines) != 0);
    rv::Check(*this, "ID_GRAPHSYMBOL", (data_->Symbol & rv::kSymbolNone) == 0);
    for (const rv::FlagBox& box : rv::kFlagBoxes)
        rv::Check(*this, box.name, (data_->Flags & box.bit) != 0);
    rv::Check(*this, "ID_RAHMEN", data_->Legend.LegendFrame != 0);
    // The two Y axis choices show slots 2 and 3 of AxisIndex with the entries 0 to 4; a stored 7
    // shows as 4.
    const std::pair<const char*, int> axes[] = { { "ID_YAXIS1", 2 }, { "ID_YAXIS2", 3 } };
    for (const auto& [choiceName, slot] : axes) {
        if (wxChoice* choice = FindChoice(choiceName)) {
            for (int i = 0; i <= 4; ++i)
                choice->Append(wxString::Format("%d", i));
            choice->SetSelection(std::min<int>(data_->AxisIndex[slot], 4));
        }
    }
    Layout();
    GetSizer()->Fit(this);
    if (name != nullptr)
        name->SetFocus();
    // Runs after the interpolate box is set, so the splines box starts enabled or disabled to
    // match it.
    UpdateSplines();
    return true;
}

void TRVGraphDlg::UpdateSplines()
{
    if (wxCheckBox* splines = FindCheckBox("ID_GRAPHSPLINES"))
        splines->Enable(rv::IsChecked(*this, "ID_GRAPHINTERPOLATE"));
}

// Writes every control into the record before the base class ends the dialog, for any code, Cancel
// included.
void TRVGraphDlg::EndModal(int code)
{
    if (const wxTextCtrl* name = FindTextCtrl("ID_GRAPHTEXT"))
        data_->Name = name->GetValue().Left(rv::kMaxGraphNameLength).wc_str();
    const bool mark = rv::IsChecked(*this, "ID_MARKPOINTS");
    const bool interpolate = rv::IsChecked(*this, "ID_GRAPHINTERPOLATE");
    // With neither mark nor interpolate ticked the style is still kStyleMarkPoints, the same as
    // mark alone.
    std::int16_t style = rv::kStyleMarkPoints;
    if (mark && interpolate)
        style = rv::kStyleMarkAndInterpolate;
    else if (interpolate)
        style = rv::kStyleInterpolate;
    // A ticked splines box counts also while it is disabled.
    if (rv::IsChecked(*this, "ID_GRAPHSPLINES"))
        style = static_cast<std::int16_t>(style | rv::kStyleSplines);
    data_->Style = style;
    // Only the kSymbolNone bit changes; the other bits of Symbol are kept.
    if (rv::IsChecked(*this, "ID_GRAPHSYMBOL"))
        data_->Symbol &= ~rv::kSymbolNone;
    else
        data_->Symbol |= rv::kSymbolNone;
    for (const rv::FlagBox& box : rv::kFlagBoxes) {
        if (rv::IsChecked(*this, box.name))
            data_->Flags = static_cast<std::uint16_t>(data_->Flags | box.bit);
        else
            data_->Flags = static_cast<std::uint16_t>(data_->Flags & ~box.bit);
    }
    data_->Legend.LegendFrame = rv::IsChecked(*this, "ID_RAHMEN") ? 1 : 0;
    // GetSelection gives -1 when nothing is chosen; that is stored as 0.
    if (const wxChoice* choice = FindChoice("ID_YAXIS1"))
        data_->AxisIndex[2] = static_cast<std::uint8_t>(std::max(choice->GetSelection(), 0));
    if (const wxChoice* choice = FindChoice("ID_YAXIS2"))
        data_->AxisIndex[3] = static_cast<std::uint8_t>(std::max(choice->GetSelection(), 0));
    TRVHilfeDlg::EndModal(code);
}

void TRVGraphDlg::OnColour(wxCommandEvent&)
{
    // The record's colour passes through an unsigned and back; it is unchanged if the chooser is
    // cancelled.
    unsigned colour = static_cast<unsigned>(data_->Colour);
    ChooseColour(this, &colour, _("Graph color").wc_str());
    data_->Colour = static_cast<std::int32_t>(colour);
}

void TRVGraphDlg::OnLegendFont(wxCommandEvent&) { ChooseFont(this, &data_->Legend.FontLegend, _("Legend").wc_str()); }
