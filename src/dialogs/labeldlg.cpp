/*
 * Edits one diagram label in a modal dialog. Init copies the label's text, flags, positions and
 * font into the controls and into a private font copy. The font button and the check boxes change
 * only the dialog's own state. OnOK writes everything back at once, after both positions read as
 * numbers. The flag check boxes are set and read through one table, and the label, X and Y fields
 * are enabled only while their check box is set.
 */
#include "dialogs/labeldlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "core/settings.h"
#include "diagram/label.h"
#include "dialogs/dialogparts.h"
#include "parser/zahlformat.h"
#include "res/xrcnames.h"

namespace rv {
namespace {

// The check boxes and the flag bit each stands for, in the order OK writes them.
struct FlagBox {
    const char* name;
    std::int32_t bit;
};
// Init and OnOK both walk this table, so a box added here is both filled from Flags and written
// back to it.
constexpr FlagBox kFlagBoxes[] = {
    { "ID_SHOWLABEL", LabelObj::kFlagShowText },
    { "ID_SHOWX", LabelObj::kFlagShowX },
    { "ID_SHOWY", LabelObj::kFlagShowY },
    { "ID_FRAME", LabelObj::kFlagFrame },
    { "ID_TRANSPARENT", LabelObj::kFlagTransparent },
    { "ID_ARROW", LabelObj::kFlagArrow },
};

// The positions are shown and read over the application's active separators.
} // namespace
} // namespace rv

TRVLabelDlg::TRVLabelDlg(LabelObj* label) : label_(label) { }

bool TRVLabelDlg::Init(wxWindow* parent, int helpId, const wxString& title)
{
    if (!InitDialog(parent, wxS("dlgLabel"), helpId, title))
        return false;
    BindOkCancel();
    Bind(wxEVT_BUTTON, &TRVLabelDlg::OnFont, this, XRCID(rv::xrc::ID_FONT));
    // Only these three boxes govern a text field, so only they refresh the enabling.
    for (const char* name : { "ID_SHOWLABEL", "ID_SHOWX", "ID_SHOWY" })
        Bind(
            wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateEnabling(); }, XRCID(name));
    // The font button edits this copy; the label's font changes only when OK succeeds.
    font_ = label_->Font;
    for (const rv::FlagBox& box : rv::kFlagBoxes)
        if (wxCheckBox* check = FindCheckBox(box.name))
            check->SetValue((label_->Flags & box.bit) != 0);
    const ZahlFormatObj format = rv::ActiveFormat();
    const int type = rv::ReadSetting(rv::setting::kNumberFormat);
    if (wxTextCtrl* text = FindTextCtrl("ID_LABEL"))
        text->SetValue(wxString(label_->Text.GetData()));
    const std::pair<const char*, double> positions[] = { { "ID_XPOS", label_->XPos }, { "ID_YPOS", label_->YPos } };
    for (const auto& [name, value] : positions) {
        KLPStr number;
        format.FormatNumber(number, value, type, 0);
        // The number format keeps a place for the sign; the field shows the number alone.
        if (wxTextCtrl* text = FindTextCtrl(name))
            text->SetValue(wxString(number.GetData()).Trim(false).Trim(true));
    }
    UpdateEnabling();
    if (wxTextCtrl* text = FindTextCtrl("ID_LABEL"))
        text->SetFocus();
    return true;
}

void TRVLabelDlg::UpdateEnabling()
{
    const std::pair<const char*, const char*> pairs[]
        = { { "ID_SHOWLABEL", "ID_LABEL" }, { "ID_SHOWX", "ID_XPOS" }, { "ID_SHOWY", "ID_YPOS" } };
    for (const auto& [box, field] : pairs) {
        // A missing check box leaves its field disabled.
        wxCheckBox* check = FindCheckBox(box);
        if (wxTextCtrl* text = FindTextCtrl(field))
            text->Enable(check != nullptr && check->GetValue());
    }
}

void TRVLabelDlg::OnFont(wxCommandEvent&) { ChooseFont(this, &font_, _("Label font").wc_str()); }

void TRVLabelDlg::OnOK(wxCommandEvent&)
{
    // A position that is no number keeps the dialog open, the label as it was.
    double x = label_->XPos;
    double y = label_->YPos;
    // The || stops at the first field that fails, so Y is not read when X does not read, and x and
    // y are only used once both have read.
    if (!rv::ReadNumberField(*this, "ID_XPOS", _("X Position"), x)
        || !rv::ReadNumberField(*this, "ID_YPOS", _("Y Position"), y))
        return;
    for (const rv::FlagBox& box : rv::kFlagBoxes) {
        // Each bit is cleared before it is set, so a missing or unchecked box leaves the bit
        // clear: Flags holding kFlagFrame with ID_FRAME unchecked loses kFlagFrame.
        label_->Flags &= ~box.bit;
        if (const wxCheckBox* check = FindCheckBox(box.name); check != nullptr && check->GetValue())
            label_->Flags |= box.bit;
    }
    if (const wxTextCtrl* text = FindTextCtrl("ID_LABEL"))
        label_->Text = KLPStr(text->GetValue().wc_str());
    label_->XPos = x;
    label_->YPos = y;
    label_->Font = font_;
    EndModal(wxID_OK);
}
