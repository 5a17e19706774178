#include "dialogs/darstellungdlg.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/tokenzr.h>
#include <wx/translation.h>
#include <wx/xrc/xmlres.h>

#include "core/charclass.h"
#include "core/settings.h"
#include "core/sharednames.h"
#include "dialogs/dialogparts.h"
#include "parser/errorcodes.h"
#include "parser/parser.h"
#include "platform/messagebox.h"
#include "res/xrcnames.h"

namespace rv {
namespace {

// The style bits and the check box that shows each.
struct StyleBox {
    const char* name;
    std::int32_t bit;
};
constexpr StyleBox kStyleBoxes[] = {
    { "ID_DIAGTITEL", DiagramSettings::kModeCustomTitle },
    { "ID_DIARAHMEN", DiagramSettings::kModeFrame },
    { "ID_XALLLINES", DiagramSettings::kModeXMantissaGrid },
    { "ID_YALLLINES", DiagramSettings::kModeYMantissaGrid },
    { "ID_SW22", DiagramSettings::kModeXNumbersVertical },
    { "ID_SW23", DiagramSettings::kModeEndValues },
};

// The display conversions the choice offers; "Absolute" stands for both absolute conversions.
const char* const kConversionNames[]
    = { "Real part", "Imaginary part", "Absolute", "Absolute, dB", "Phase", "Delay", "Ortskurve" };
constexpr int kConversionItems = 7;
constexpr int kHiModes = 6;
constexpr int kPages = 4;

int ConversionToItem(int conversion)
{
    const int item = conversion <= DiagramSettings::kConvAbs ? conversion : conversion - 1;
    return std::clamp(item, 0, kConversionItems - 1);
}

std::uint8_t ItemToConversion(int item)
{
    item = std::max(item, 0);
    return static_cast<std::uint8_t>(item > DiagramSettings::kConvAbs ? item + 1 : item);
}

void Check(const TRVHilfeDlg& dialog, const char* name, bool value)
{
    if (wxCheckBox* box = dialog.FindCheckBox(name))
        box->SetValue(value);
}

bool IsSelected(const TRVHilfeDlg& dialog, const char* name)
{
    const wxRadioButton* radio = dialog.FindRadioButton(name);
    return radio != nullptr && radio->GetValue();
}

void EnableWindow(const TRVHilfeDlg& dialog, const char* name, bool on)
{
    if (wxWindow* window = dialog.FindWindow(wxXmlResource::GetXRCID(name)))
        window->Enable(on);
}

wxString FieldText(const TRVHilfeDlg& dialog, const char* name)
{
    const wxTextCtrl* text = dialog.FindTextCtrl(name);
    return text != nullptr ? text->GetValue() : wxString();
}

void SetField(const TRVHilfeDlg& dialog, const char* name, const wxString& value)
{
    if (wxTextCtrl* text = dialog.FindTextCtrl(name))
        text->SetValue(value);
}

// A number in the user's format; the format keeps a place for the sign, the field shows the
// number alone.
void SetNumberField(const TRVHilfeDlg& dialog, const char* name, double value)
{
    KLPStr number;
    ActiveFormat().FormatNumber(number, value, ReadSetting(setting::kNumberFormat), 0);
    SetField(dialog, name, wxString(number.GetData()).Trim(false).Trim(true));
}

// A field read as a term over the user's separators; a term that fails gives 0.
double TermOfField(const TRVHilfeDlg& dialog, const char* name)
{
    ParserBaseObj<double> parser(ActiveFormat());
    return parser.CalculateText(FieldText(dialog, name).wc_str(), 0.0);
}

// Whether the field's text is a term that gives a number; `fault` gets the parser's error.
bool IsNumberTerm(const TRVHilfeDlg& dialog, const char* name, ParserFehlerRec& fault)
{
    // An empty field is no number either; the evaluator gives 0 for it without a fault.
    const wxString text = FieldText(dialog, name);
    if (wxString(text).Trim(true).Trim(false).empty())
        return false;
    FunctionArrObj list;
    list.GetCurrent()->term.Assign(text.wc_str());
    ParserBaseObj<double> parser(ActiveFormat());
    parser.SetFunctionList(&list);
    Cpx result;
    // The result is a marker, not success: the error record says whether it failed. Read as typed,
    // so that the record's position is the text's.
    parser.Evaluate(result, 0.0, Cpx(), fault, 0.0, 1, nullptr);
    parser.SetFunctionList(nullptr);
    return fault.code == 0 && std::isfinite(result.re);
}

// The parser's message for a post-processor term that it cannot read, empty for one it reads. The
// term is evaluated as the diagram evaluates it, alone in its list with X and Y, at a few points:
// a term that fails at every one of them for a fault of its text (a missing operand is "Value
// invalid", "Y*(" among them) would draw every graph as 0. A fault of the values at one point
// (1/(Y-1) at Y = 1), or of the mathematics (the root of a negative number), is the user's to keep.
wxString PostProcessorFault(const wxString& term)
{
    FunctionArrObj list;
    list.GetCurrent()->term.Assign(term.wc_str());
    ParserBaseObj<double> parser(ActiveFormat());
    parser.SetFunctionList(&list);
    constexpr struct {
        double x;
        double y;
    } kPoints[] = { { 1.0, 1.0 }, { 0.5, -2.5 }, { 3.0, 0.25 } };
    ParserFehlerRec err;
    for (const auto& point : kPoints) {
        Cpx result;
        err.Reset();
        list.SetCurrent(0);
        parser.ResetAccumulators();
        parser.Evaluate(result, point.x, Cpx(point.y, 0.0), err, 0.0, 1, nullptr);
        if (err.code == 0)
            break;
    }
    parser.SetFunctionList(nullptr);
    switch (err.code) {
    case kErrValueInvalid:
    case kErrUnknownFunction:
    case kErrInvalidCharacter:
    case kErrUnknownLabel:
    case kErrParenthesis:
    case kErrFunctionNotAllowed:
    case kErrArgumentCount:
    case kErrSyntax:
        return ParserFaultMessage(err);
    default:
        return wxString();
    }
}

// The fields read as terms, by the page they are on and what they belong to, in the order OK
// checks them.
struct TermField {
    const char* name;
    int page;
    const char* group; // translated; "Y axis %i" takes the axis shown
};
constexpr TermField kTermFields[] = {
    { "ID_X1", kPropertiesAxisPage, "X axis" },
    { "ID_X2", kPropertiesAxisPage, "X axis" },
    { "ID_Y1", kPropertiesAxisPage, "Y axis %i" },
    { "ID_Y2", kPropertiesAxisPage, "Y axis %i" },
    { "ID_CALCX1", kPropertiesCalculationPage, "Calculation" },
    { "ID_CALCX2", kPropertiesCalculationPage, "Calculation" },
    { "ID_HISTARTWERT", kPropertiesHiPage, "Hi" },
    { "ID_HIENDWERT", kPropertiesHiPage, "Hi" },
    { "ID_HISCHRITTWEITE", kPropertiesHiPage, "Hi" },
};

// The display name of a conversion: "Ortskurve" is the catalogue's key, which only a catalogue
// turns into words; without one the English display shows the English term.
wxString ConversionName(const char* name)
{
    if (std::strcmp(name, "Ortskurve") == 0) {
        const wxTranslations* translations = wxTranslations::Get();
        const wxString* translated
            = translations != nullptr ? translations->GetTranslatedString(wxString::FromAscii(name)) : nullptr;
        return translated != nullptr ? *translated : wxString(wxS("Nyquist plot"));
    }
    return wxGetTranslation(name);
}

} // namespace

std::int32_t PointsFromField(double value)
{
    if (value > DiagramOptionsBase::kMaxPoints)
        return DiagramOptionsBase::kMaxPoints + 1;
    if (!(value >= DiagramOptionsBase::kMinPoints))
        return DiagramOptionsBase::kMinPoints - 1;
    return static_cast<std::int32_t>(value);
}

} // namespace rv

TRVDarstellungDlg::TRVDarstellungDlg(DiagramPropertiesData* data) : data_(data) { }

bool TRVDarstellungDlg::Init(wxWindow* parent, int helpId, const wxString& title)
{
    if (!InitDialog(parent, wxS("dlgDarstellung"), helpId, title))
        return false;
    BindOkCancel();
    Bind(wxEVT_CHOICE, &TRVDarstellungDlg::OnAxisNumber, this, XRCID(rv::xrc::ID_AXISNUMBER));
    for (const char* name : { "ID_DIAGTITEL", "ID_POSTPROC" })
        Bind(wxEVT_CHECKBOX, &TRVDarstellungDlg::OnToggle, this, XRCID(name));
    for (int mode = 0; mode < rv::kHiModes; ++mode)
        Bind(wxEVT_RADIOBUTTON, &TRVDarstellungDlg::OnToggle, this,
            wxXmlResource::GetXRCID(rv::RadioName("ID_HIMODE2", mode)));
    for (const char* name : { "ID_VALUERANGE0", "ID_VALUERANGE1" })
        Bind(wxEVT_RADIOBUTTON, &TRVDarstellungDlg::OnToggle, this, XRCID(name));
    Bind(wxEVT_BUTTON, &TRVDarstellungDlg::OnNumbersFont, this, wxID_YES);
    Bind(wxEVT_BUTTON, &TRVDarstellungDlg::OnTitleFont, this, wxID_NO);
    Bind(wxEVT_BUTTON, &TRVDarstellungDlg::OnLabelsFont, this, XRCID(rv::xrc::IDRETRY));
    Bind(wxEVT_BUTTON, &TRVDarstellungDlg::OnColour, this, XRCID(rv::xrc::ID_COLOUR));

    DiagramPropertiesData& d = *data_;
    // The value first, then the range: a stored resolution beyond the range shows at its end.
    if (wxSpinCtrl* digits = FindSpinCtrl("ID_NUMDIGITS")) {
        digits->SetValue(d.NumDigits);
        digits->SetRange(1, 10);
    }
    rv::Check(*this, "ID_POSTPROC", d.PostProc);
    rv::SetField(*this, "ID_POSTTERM", wxString(d.PostProcTerm.GetData()));
    rv::SetField(*this, "ID_DIAGTEXT", wxString(d.Title.GetData()));
    const AxisRec& x = d.XAxes.Slot(0);
    rv::SetNumberField(*this, "ID_X1", x.Min);
    rv::SetNumberField(*this, "ID_X2", x.Max);
    rv::SetField(*this, "ID_X3", wxString(x.Unit.GetText()));
    rv::Check(*this, "ID_XLOG", x.IsLog());
    rv::Check(*this, "ID_SAMEXANDYSCALING", d.SameXAndYScale != 0);
    for (const rv::StyleBox& box : rv::kStyleBoxes)
        rv::Check(*this, box.name, (d.Mode & box.bit) != 0);
    const DiagramOptionsBase& options = d.Options;
    rv::SetNumberField(*this, "ID_CALCX1", options.CXMin);
    rv::SetNumberField(*this, "ID_CALCX2", options.CXMax);
    rv::SetField(*this, "ID_PUNKTE", wxString::Format("%u", static_cast<unsigned>(options.Points)));
    const CalcRangeRec& range = options.Range;
    rv::SetField(*this, "ID_HIBEZEICHNER", wxString(range.Label.GetText()));
    rv::SetField(*this, "ID_HIEINHEIT", wxString(range.Unit.GetText()));
    rv::SetNumberField(*this, "ID_HISTARTWERT", range.Start);
    rv::SetNumberField(*this, "ID_HIENDWERT", range.End);
    rv::SetNumberField(*this, "ID_HISCHRITTWEITE", range.Step);
    KLPStr list(range.GetListText());
    rv::ActiveFormat().ToUserFormat(list);
    rv::SetField(*this, "ID_PARAMETER", wxString(list.GetData()));
    SetRadioValue("ID_HIMODE2", range.Mode);
    SetRadioValue("ID_VALUERANGE", options.XMode);
    rv::Check(*this, "ID_FEHLERPOS", options.Debug != 0);
    rv::Check(*this, "ID_AUTOUPDATE", options.AutoUpdate != 0);
    rv::Check(*this, "ID_CALCXLOG", options.XLog != 0);
    if (wxChoice* axes = FindChoice("ID_AXISNUMBER")) {
        for (unsigned i = 0; i < AxisArr::kSlots; ++i)
            axes->Append(wxString::Format("%u", i));
        axes->SetSelection(std::clamp<int>(d.AxisNumber, 0, AxisArr::kSlots - 1));
    }
    if (wxChoice* conversion = FindChoice("ID_CONVERSION")) {
        for (const char* name : rv::kConversionNames)
            conversion->Append(rv::ConversionName(name));
        conversion->SetSelection(rv::ConversionToItem(d.Conversion));
    }
    if (auto* book = dynamic_cast<wxNotebook*>(FindWindow(XRCID(rv::xrc::ID_NOTEBOOK))))
        book->SetSelection(static_cast<std::size_t>(std::clamp(d.Page, 0, rv::kPages - 1)));
    // Id 0: only show the axis, nothing was shown before to store.
    wxCommandEvent first(wxEVT_CHOICE, 0);
    OnAxisNumber(first);
    UpdateEnabling();
    Layout();
    GetSizer()->Fit(this);
    return true;
}

void TRVDarstellungDlg::OnAxisNumber(wxCommandEvent& event)
{
    const wxChoice* axes = FindChoice("ID_AXISNUMBER");
    const int index = axes != nullptr ? std::max(axes->GetSelection(), 0) : 0;
    if (event.GetId() != 0)
        StoreYAxis(shownAxis_);
    shownAxis_ = index;
    data_->YAxes.SetCurrent(static_cast<unsigned>(index));
    const AxisRec& axis = *data_->YAxes.GetCurrent();
    rv::SetNumberField(*this, "ID_Y1", axis.Min);
    rv::SetNumberField(*this, "ID_Y2", axis.Max);
    rv::SetField(*this, "ID_Y3", wxString(axis.Unit.GetText()));
    rv::Check(*this, "ID_YLOG", axis.IsLog());
    rv::Check(*this, "ID_RIGHT", axis.IsRightSide());
    // The first Y axis is always shown, on the left, and carries the diagram's conversion.
    const bool further = index > 0;
    rv::Check(*this, "ID_VISIBLEAXIS", further ? axis.IsVisible() : true);
    rv::EnableWindow(*this, "ID_VISIBLEAXIS", further);
    rv::EnableWindow(*this, "ID_RIGHT", further);
    rv::EnableWindow(*this, "ID_CONVERSION", !further);
}

void TRVDarstellungDlg::StoreYAxis(int axis)
{
    data_->YAxes.SetCurrent(static_cast<unsigned>(axis));
    AxisRec& y = *data_->YAxes.GetCurrent();
    y.Min = rv::TermOfField(*this, "ID_Y1");
    y.Max = rv::TermOfField(*this, "ID_Y2");
    y.Unit.Set(rv::FieldText(*this, "ID_Y3").wc_str());
    y.SetLog(rv::IsChecked(*this, "ID_YLOG"));
    y.SetVisible(rv::IsChecked(*this, "ID_VISIBLEAXIS"));
    y.SetRightSide(rv::IsChecked(*this, "ID_RIGHT"));
}

void TRVDarstellungDlg::OnToggle(wxCommandEvent&) { UpdateEnabling(); }

void TRVDarstellungDlg::UpdateEnabling()
{
    const bool list = rv::IsSelected(*this, "ID_HIMODE25");
    const bool noRange = list || rv::IsSelected(*this, "ID_HIMODE24");
    const bool ownRange = rv::IsSelected(*this, "ID_VALUERANGE1");
    rv::EnableWindow(*this, "ID_DIAGTEXT", rv::IsChecked(*this, "ID_DIAGTITEL"));
    rv::EnableWindow(*this, "ID_POSTTERM", rv::IsChecked(*this, "ID_POSTPROC"));
    rv::EnableWindow(*this, "ID_PARAMETER", list);
    for (const char* name : { "ID_HISTARTWERT", "ID_HIENDWERT", "ID_HISCHRITTWEITE" })
        rv::EnableWindow(*this, name, !noRange);
    for (const char* name : { "ID_CALCX1", "ID_CALCX2", "ID_CALCXLOG" })
        rv::EnableWindow(*this, name, ownRange);
}

void TRVDarstellungDlg::RefuseField(int page, wxWindow* field, const wxString& label, const wxString& message)
{
    if (auto* book = dynamic_cast<wxNotebook*>(FindWindow(XRCID(rv::xrc::ID_NOTEBOOK))))
        book->SetSelection(static_cast<std::size_t>(page));
    wxString typed;
    if (const auto* text = dynamic_cast<wxTextCtrl*>(field))
        typed = text->GetValue();
    else if (const auto* spin = dynamic_cast<wxSpinCtrl*>(field))
        typed = spin->GetTextValue();
    rv::TellFieldFault(this, field, label, typed, message);
}

bool TRVDarstellungDlg::RefuseUnreadableNumbers()
{
    const ZahlFormatObj format = rv::ActiveFormat();
    if (wxSpinCtrl* digits = FindSpinCtrl("ID_NUMDIGITS")) {
        const rv::FieldBounds bounds = rv::SpinBounds(*digits);
        const rv::FieldNumber number = rv::ReadFieldNumber(format, digits->GetTextValue().wc_str(), bounds);
        if (!number.ok()) {
            RefuseField(rv::kPropertiesStylesPage, digits, _("Number resolution"),
                rv::FieldNumberMessage(number, bounds, format));
            return true;
        }
        digits->SetValue(static_cast<int>(number.value));
    }
    // A count out of its range is said after the dialog, as for every diagram.
    if (wxTextCtrl* points = FindTextCtrl("ID_PUNKTE")) {
        rv::FieldBounds bounds;
        bounds.whole = true;
        const rv::FieldNumber number = rv::ReadFieldNumber(format, points->GetValue().wc_str(), bounds);
        if (!number.ok() && number.fault != rv::FieldFault::kOutOfRange) {
            RefuseField(rv::kPropertiesCalculationPage, points, _("Number points"),
                rv::FieldNumberMessage(number, bounds, format));
            return true;
        }
    }
    // The list is read a number at a time, apart by blanks or the list separator: each whole.
    if (wxTextCtrl* list = FindTextCtrl("ID_PARAMETER"); list != nullptr && list->IsEnabled()) {
        const wxString separator(format.GetSeparators().listSeparator.GetData());
        wxString words = list->GetValue();
        if (!separator.empty())
            words.Replace(separator, wxT(" "));
        wxStringTokenizer tokens(words, wxT(" "), wxTOKEN_STRTOK);
        while (tokens.HasMoreTokens()) {
            const rv::FieldNumber number = rv::ReadFieldNumber(format, tokens.GetNextToken().wc_str());
            if (number.ok())
                continue;
            RefuseField(rv::kPropertiesHiPage, list, _("Parameter list"),
                wxString::Format(_("The entry \"%s\": %s"), wxString(number.text),
                    rv::FieldNumberMessage(number, rv::FieldBounds(), format)));
            return true;
        }
    }
    return false;
}

bool TRVDarstellungDlg::RefuseNonNumbers()
{
    const ZahlFormatObj format = rv::ActiveFormat();
    for (const rv::TermField& field : rv::kTermFields) {
        wxTextCtrl* text = FindTextCtrl(field.name);
        if (text == nullptr || !text->IsEnabled())
            continue;
        // A term may follow a number ("2*PI"), a word may not: the formula's reader passes over a
        // word after a number as its unit, and "2x" would be 2.
        const rv::FieldNumber number = rv::ReadFieldNumber(format, text->GetValue().wc_str());
        if (number.fault == rv::FieldFault::kTrailingText && !number.trailing.empty()
            && rv::IsAsciiLetter(number.trailing[0])) {
            RefuseField(field.page, text, wxString::Format(wxGetTranslation(field.group), shownAxis_),
                rv::FieldNumberMessage(number, rv::FieldBounds(), format));
            return true;
        }
        ParserFehlerRec fault;
        if (rv::IsNumberTerm(*this, field.name, fault))
            continue;
        // A text that gives no number would be stored as 0: the user sees which field it is in,
        // on its page, and corrects it.
        if (auto* book = dynamic_cast<wxNotebook*>(FindWindow(XRCID(rv::xrc::ID_NOTEBOOK))))
            book->SetSelection(static_cast<std::size_t>(field.page));
        const wxString group = wxString::Format(wxGetTranslation(field.group), shownAxis_);
        // A number written with the other separator is said to be so.
        const wxString what = fault.separatorWritten.empty() ? _("Invalid entry !") : rv::ParserFaultMessage(fault);
        rv::ShowMessageBox(
            wxString::Format(wxS("%s\n\n%s: \"%s\""), what, group, text->GetValue()), wxOK | wxICON_EXCLAMATION, this);
        text->SetFocus();
        text->SelectAll();
        return true;
    }
    return false;
}

bool TRVDarstellungDlg::RefuseUnreadablePostProcessor()
{
    wxTextCtrl* text = FindTextCtrl("ID_POSTTERM");
    if (text == nullptr || !rv::IsChecked(*this, "ID_POSTPROC"))
        return false;
    const wxString fault = rv::PostProcessorFault(text->GetValue());
    if (fault.empty())
        return false;
    // Every graph would be drawn as 0: the user sees the parser's message and corrects the term.
    if (auto* book = dynamic_cast<wxNotebook*>(FindWindow(XRCID(rv::xrc::ID_NOTEBOOK))))
        book->SetSelection(static_cast<std::size_t>(rv::kPropertiesCalculationPage));
    rv::ShowMessageBox(wxString::Format(wxS("%s\n\n%s: \"%s\""), fault, _("Post processor"), text->GetValue()),
        wxOK | wxICON_EXCLAMATION, this);
    text->SetFocus();
    text->SelectAll();
    return true;
}

void TRVDarstellungDlg::OnOK(wxCommandEvent&)
{
    if (RefuseNonNumbers() || RefuseUnreadableNumbers() || RefuseUnreadablePostProcessor())
        return;
    DiagramPropertiesData& d = *data_;
    d.Title = rv::FieldText(*this, "ID_DIAGTEXT").wc_str();
    d.PostProc = rv::IsChecked(*this, "ID_POSTPROC");
    d.PostProcTerm = rv::FieldText(*this, "ID_POSTTERM").wc_str();
    if (const wxSpinCtrl* digits = FindSpinCtrl("ID_NUMDIGITS"))
        d.NumDigits = digits->GetValue();
    AxisRec& x = d.XAxes.Slot(0);
    x.Min = rv::TermOfField(*this, "ID_X1");
    x.Max = rv::TermOfField(*this, "ID_X2");
    x.Unit.Set(rv::FieldText(*this, "ID_X3").wc_str());
    if (const wxChoice* conversion = FindChoice("ID_CONVERSION"))
        d.Conversion = rv::ItemToConversion(conversion->GetSelection());
    x.SetLog(rv::IsChecked(*this, "ID_XLOG"));
    d.SameXAndYScale = rv::IsChecked(*this, "ID_SAMEXANDYSCALING") ? 1 : 0;
    d.Mode = 0;
    for (const rv::StyleBox& box : rv::kStyleBoxes)
        if (rv::IsChecked(*this, box.name))
            d.Mode |= box.bit;
    DiagramOptionsBase& options = d.Options;
    options.CXMin = rv::TermOfField(*this, "ID_CALCX1");
    options.CXMax = rv::TermOfField(*this, "ID_CALCX2");
    // A number, read whole (RefuseUnreadableNumbers); a term is not evaluated here.
    options.Points = rv::PointsFromField(
        rv::ReadFieldNumber(rv::ActiveFormat(), rv::FieldText(*this, "ID_PUNKTE").wc_str()).value);
    CalcRangeRec& range = options.Range;
    range.Start = rv::TermOfField(*this, "ID_HISTARTWERT");
    range.End = rv::TermOfField(*this, "ID_HIENDWERT");
    range.Step = rv::TermOfField(*this, "ID_HISCHRITTWEITE");
    range.Label.Set(rv::FieldText(*this, "ID_HIBEZEICHNER").wc_str());
    range.Unit.Set(rv::FieldText(*this, "ID_HIEINHEIT").wc_str());
    KLPStr list(rv::FieldText(*this, "ID_PARAMETER").wc_str());
    rv::ActiveFormat().FromUserFormat(list);
    range.SetListText(list.GetData());
    if (const int mode = GetRadioValue("ID_HIMODE2", rv::kHiModes); mode >= 0)
        range.Mode = mode;
    if (const int xMode = GetRadioValue("ID_VALUERANGE", 2); xMode >= 0)
        options.XMode = xMode;
    options.Debug = rv::IsChecked(*this, "ID_FEHLERPOS") ? 1 : 0;
    options.AutoUpdate = rv::IsChecked(*this, "ID_AUTOUPDATE") ? 1 : 0;
    options.XLog = rv::IsChecked(*this, "ID_CALCXLOG") ? 1 : 0;
    const wxChoice* axes = FindChoice("ID_AXISNUMBER");
    StoreYAxis(axes != nullptr ? std::max(axes->GetSelection(), 0) : 0);
    EndModal(wxID_OK);
}

void TRVDarstellungDlg::OnNumbersFont(wxCommandEvent&)
{
    ChooseFont(this, &data_->FontAxis, _("Axis numbers").wc_str());
}

void TRVDarstellungDlg::OnTitleFont(wxCommandEvent&)
{
    ChooseFont(this, &data_->FontTitle, _("Diagram titel").wc_str());
}

void TRVDarstellungDlg::OnLabelsFont(wxCommandEvent&)
{
    ChooseFont(this, &data_->FontAxisLabels, _("Axis labels").wc_str());
}

void TRVDarstellungDlg::OnColour(wxCommandEvent&)
{
    unsigned colour = static_cast<unsigned>(data_->Colour);
    ChooseColour(this, &colour, _("Diagram color").wc_str());
    data_->Colour = static_cast<std::int32_t>(colour);
}
