#include "dialogs/fourierdlg.h"

#include <cmath>
#include <string_view>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "core/settings.h"
#include "core/sharednames.h"
#include "dialogs/dialogparts.h"
#include "platform/messagebox.h"
#include "res/xrcnames.h"

namespace rv {
namespace {

// Below this a frequency, width, count or time is taken as none.
constexpr double kTiny = 1e-18;
// More harmonics than a parameter range can sweep.
constexpr double kTooManyHarmonics = 1000000.0;
// Above this many steps a stored range is not read as harmonics.
constexpr double kMaxRangeSteps = 1000001.0;

// The field's number, read whole; 0, no number, for a text that is none (OK names it).
double NumberOfField(const TRVHilfeDlg& dialog, const char* name)
{
    const wxTextCtrl* text = dialog.FindTextCtrl(name);
    if (text == nullptr)
        return 0.0;
    const FieldNumber number = ReadFieldNumber(ActiveFormat(), text->GetValue().wc_str());
    return number.ok() ? number.value : 0.0;
}

bool FieldReads(const TRVHilfeDlg& dialog, const char* name)
{
    const wxTextCtrl* text = dialog.FindTextCtrl(name);
    return text != nullptr && ReadFieldNumber(ActiveFormat(), text->GetValue().wc_str()).ok();
}

// SetValue, not ChangeValue: the frequency field's text event updates the harmonics.
void ShowNumber(const TRVHilfeDlg& dialog, const char* name, double value)
{
    KLPStr number;
    ActiveFormat().FormatNumber(number, value, ReadSetting(setting::kNumberFormat), 0);
    if (wxTextCtrl* text = dialog.FindTextCtrl(name))
        text->SetValue(wxString(number.GetData()).Trim(false).Trim(true));
}

void ShowCount(const TRVHilfeDlg& dialog, const char* name, int count)
{
    if (wxTextCtrl* text = dialog.FindTextCtrl(name))
        text->SetValue(wxString::Format("%u", static_cast<unsigned>(count)));
}

} // namespace
} // namespace rv

TRVFourierDlg::TRVFourierDlg(FourierSettings* data) : data_(data) { data_->Result = rv::kFourierUnadjusted; }

double TRVFourierDlg::ConvertFrequency(int modeTo, int modeFrom, double x)
{
    if (!(x > rv::kTiny))
        return 1.0;
    return modeTo == modeFrom ? x : 0.5 / x;
}

bool TRVFourierDlg::Init(wxWindow* parent, int helpId, const wxString& title)
{
    if (!InitDialog(parent, wxS("dlgFourier"), helpId, title))
        return false;
    BindOkCancel();
    for (const char* name : { "ID_SW10", "ID_SW11" })
        Bind(wxEVT_RADIOBUTTON, &TRVFourierDlg::OnFrequencyMode, this, XRCID(name));
    for (const char* name : { "ID_SW20", "ID_SW21" })
        Bind(wxEVT_RADIOBUTTON, &TRVFourierDlg::UpdateHarmonics, this, XRCID(name));
    Bind(wxEVT_TEXT, &TRVFourierDlg::UpdateHarmonics, this, XRCID(rv::xrc::ID_FOUTEXT));

    SetRadioValue("ID_SW1", frequencyMode_);
    SetRadioValue("ID_SW2", countMode_);
    SetRadioValue("ID_SW3", data_->Result);
    const CalcRangeRec& range = data_->Range;
    if (std::fabs(range.End - range.Start) > std::fabs(range.Step) * rv::kMaxRangeSteps || range.Step == 0
        || range.End <= range.Start)
        harmonics_ = 1;
    else
        harmonics_ = static_cast<int>(std::floor((range.End - range.Start) / range.Step));
    rv::ShowCount(*this, "ID_FOUOBW", harmonics_);
    // Showing the frequency runs UpdateHarmonics through the field's text event.
    rv::ShowNumber(*this, "ID_FOUTEXT", ConvertFrequency(0, 0, range.Start));
    if (wxTextCtrl* description = FindTextCtrl("ID_FOUDESC")) {
        description->SetValue(wxString(range.Label.GetText()));
        description->SetFocus();
    }
    Layout();
    GetSizer()->Fit(this);
    return true;
}

void TRVFourierDlg::OnFrequencyMode(wxCommandEvent&)
{
    double value = rv::NumberOfField(*this, "ID_FOUTEXT");
    const int mode = GetRadioValue("ID_SW1", 2) == 1 ? 1 : 0;
    if (mode == 1 && frequencyMode_ != 1)
        frequency_ = value;
    value = ConvertFrequency(mode, frequencyMode_, value);
    if (mode == 0 && frequencyMode_ != 0)
        frequency_ = value;
    frequencyMode_ = mode;
    rv::ShowNumber(*this, "ID_FOUTEXT", value);
}

void TRVFourierDlg::UpdateHarmonics(wxCommandEvent&) { RecountHarmonics(); }

void TRVFourierDlg::RecountHarmonics()
{
    double n = rv::NumberOfField(*this, "ID_FOUOBW");
    const int count = GetRadioValue("ID_SW2", 2) == 1 ? 1 : 0;
    // The field still holds a settling time: the harmonics it gives at the current frequency.
    if (countMode_ == 1)
        n = n > rv::kTiny && frequency_ > rv::kTiny ? 1.0 / (frequency_ * n) : 0.0;
    // No harmonics (0, a negative count or text that is no number) is no count to set to the
    // maximum: it stays 0, which OK refuses as an invalid entry.
    if (!(n > 0)) {
        harmonics_ = 0;
    } else if (!(n < rv::kTooManyHarmonics)) {
        rv::ShowMessageBox(_("Too many harmonics, set to maximum"), wxOK | wxICON_EXCLAMATION, this);
        harmonics_ = rv::kMaxHarmonics;
    } else {
        harmonics_ = static_cast<int>(std::floor(n));
    }
    frequency_ = rv::NumberOfField(*this, "ID_FOUTEXT");
    if (frequencyMode_ == 1)
        frequency_ = ConvertFrequency(0, 1, frequency_);
    // A count or time that does not read stays as typed, for OK to name, unless the mode changed.
    const bool keepTyped = count == countMode_ && !rv::FieldReads(*this, "ID_FOUOBW");
    countMode_ = count;
    if (keepTyped)
        return;
    if (count == 1) {
        const double settle = harmonics_ > rv::kTiny && frequency_ > rv::kTiny ? 1.0 / (frequency_ * harmonics_) : 1.0;
        rv::ShowNumber(*this, "ID_FOUOBW", settle);
    } else {
        rv::ShowCount(*this, "ID_FOUOBW", harmonics_);
    }
}

bool TRVFourierDlg::RefuseUnusableEntry(const wxString& typedCount)
{
    const char* field = "ID_FOUTEXT";
    wxString label = frequencyMode_ == 1 ? _("Pulse width") : _("Fundamental f");
    wxString takes;
    const double typed = rv::NumberOfField(*this, field);
    // The sum reaches the last odd harmonic.
    const double last = (2.0 * harmonics_ + 1.0) * frequency_;
    if (!(typed > 0) || !std::isfinite(typed)) {
        takes = _("A number above 0.");
    } else if (harmonics_ == 0 && countMode_ == 1) {
        field = "ID_FOUOBW";
        label = _("t(settle) for 5%");
        KLPStr period;
        rv::ActiveFormat().FormatNumber(period, 1.0 / frequency_, rv::ReadSetting(rv::setting::kNumberFormat), 0);
        takes = wxString::Format(_("A time above 0 and at most one period of the fundamental, %s."),
            wxString(period.GetData()).Trim(false).Trim(true));
    } else if (harmonics_ == 0) {
        field = "ID_FOUOBW";
        label = _("Number harmonics");
        takes = wxString::Format(_("A whole number from 1 to %d."), rv::kMaxHarmonics);
    } else if (!rv::IsUsableFundamental(frequency_) || !std::isfinite(last)) {
        takes = wxString::Format(_("A sum of %d harmonics of it lies beyond the numbers."), harmonics_);
    } else {
        return false;
    }
    wxTextCtrl* text = FindTextCtrl(field);
    // The recount wrote its count over the entry: the user sees what was typed, to mend it.
    if (text != nullptr && std::string_view(field) == "ID_FOUOBW")
        text->ChangeValue(typedCount);
    rv::ShowMessageBox(wxString::Format(wxS("%s\n\n%s: \"%s\"\n%s"), _("Invalid entry !"), label,
                           text != nullptr ? text->GetValue() : wxString(), takes),
        wxOK | wxICON_EXCLAMATION, this);
    if (text != nullptr) {
        text->SetFocus();
        text->SelectAll();
    }
    return true;
}

bool TRVFourierDlg::RefuseUnreadableFields()
{
    // Only what cannot be read is refused here, named with what the field takes; a number out of
    // its range is the unusable entry's to name.
    const ZahlFormatObj format = rv::ActiveFormat();
    const auto refused
        = [&](const char* name, const wxString& label, const rv::FieldBounds& read, const rv::FieldBounds& takes) {
              wxTextCtrl* text = FindTextCtrl(name);
              if (text == nullptr)
                  return false;
              const rv::FieldNumber number = rv::ReadFieldNumber(format, text->GetValue().wc_str(), read);
              if (number.ok() || number.fault == rv::FieldFault::kOutOfRange)
                  return false;
              rv::TellFieldFault(this, text, label, text->GetValue(), rv::FieldNumberMessage(number, takes, format));
              return true;
          };
    rv::FieldBounds above0;
    above0.low = 0.0;
    above0.lowIncluded = false;
    if (refused("ID_FOUTEXT", frequencyMode_ == 1 ? _("Pulse width") : _("Fundamental f"), rv::FieldBounds(), above0))
        return true;
    if (countMode_ == 1)
        return refused("ID_FOUOBW", _("t(settle) for 5%"), rv::FieldBounds(), above0);
    rv::FieldBounds whole;
    whole.whole = true;
    rv::FieldBounds count = whole;
    count.low = 1.0;
    count.high = rv::kMaxHarmonics;
    return refused("ID_FOUOBW", _("Number harmonics"), whole, count);
}

void TRVFourierDlg::OnOK(wxCommandEvent&)
{
    if (RefuseUnreadableFields())
        return;
    const wxTextCtrl* count = FindTextCtrl("ID_FOUOBW");
    const wxString typedCount = count != nullptr ? count->GetValue() : wxString();
    RecountHarmonics();
    if (RefuseUnusableEntry(typedCount))
        return;
    const int kind = GetRadioValue("ID_SW3", 3);
    data_->Result = (kind >= 0 ? kind : rv::kFourierUnadjusted) | rv::kFourierValid;
    CalcRangeRec& range = data_->Range;
    range.Start = frequency_;
    // A fundamental of 0 or below would give the scaled kinds an infinite X range: refused like
    // any other invalid entry.
    if (harmonics_ != 0 && harmonics_ <= rv::kMaxHarmonics && rv::IsUsableFundamental(frequency_)) {
        range.Step = 2.0 * range.Start;
        range.End = harmonics_ * range.Step + range.Start;
    } else {
        data_->Result = 0;
    }
    if (const wxTextCtrl* description = FindTextCtrl("ID_FOUDESC"))
        range.Label.Set(description->GetValue().wc_str());
    EndModal(wxID_OK);
}
