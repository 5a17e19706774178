/*
 * Runs a calculator panel: a combo box takes a term, a keypad writes into it at a remembered
 * caret, and Calculate evaluates either that term or the worksheet function at the caret, for the
 * X typed in a field of its own. Calculate reads the worksheet's functions through the host into
 * the panel's function list, appends the typed term as a temporary last entry, and evaluates it
 * with the panel's parser. It shows the result on two lines and keeps an insertion text, which
 * OnInsert writes into the target editor. MakeTable evaluates each plainly labelled function for
 * the same X into a table shown by the values dialog. OnIdle keeps caret_ while the field has the
 * focus, so keypad buttons, which take the focus, still insert where the user left the caret.
 */
#include "dialogs/einzelwertpanel.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "core/charclass.h"
#include "core/help.h"
#include "core/settings.h"
#include "core/sharednames.h"
#include "dialogs/dialogparts.h"
#include "dialogs/funktionspanel.h"
#include "dialogs/hilfedlg.h"
#include "dialogs/panelhost.h"
#include "dialogs/wertedlg.h"
#include "document/worksheetrecords.h"
#include "editor/edit.h"
#include "parser/matherr.h"
#include "parser/parser.h"
#include "platform/messagebox.h"
#include "res/xrcnames.h"

namespace rv {
namespace {

// The keypad: each key inserts its text. "ID_W" is bound like a key but no control carries it.
struct Key {
    // The control's resource name, matched against event ids by OnKey.
    const char* name;
    // The text the key inserts; an empty text inserts nothing.
    const wchar_t* text;
};
// OnKey handles ID_CE by emptying the field rather than inserting, and replaces ID_SEPARATOR's
// text with the panel's decimal separator.
constexpr Key kKeys[] = {
    { "ID_7", L"7" },
    { "ID_8", L"8" },
    { "ID_9", L"9" },
    { "ID_DIFF", L"/" },
    { "ID_BRUCH", L" \\ " },
    { "ID_GROESSER", L">" },
    { "ID_KLEINER", L"<" },
    { "ID_4", L"4" },
    { "ID_5", L"5" },
    { "ID_6", L"6" },
    { "ID_MAL", L"*" },
    { "ID_KOMMENT", L"\"" },
    { "ID_LABELANF", L"[" },
    { "ID_LABELEND", L"]" },
    { "ID_1", L"1" },
    { "ID_2", L"2" },
    { "ID_3", L"3" },
    { "ID_MINUS", L"-" },
    { "ID_PARALLEL", L"|" },
    { "ID_KLAUF", L"(" },
    { "ID_KLZU", L")" },
    { "ID_0", L"0" },
    { "ID_SEPARATOR", L"." },
    { "ID_E", L"E" },
    { "ID_PLUS", L"+" },
    { "ID_GLEICH", L"=" },
    { "ID_POT", L"^" },
    { "ID_PI", L"PI" },
    { "ID_LN", L"LN" },
    { "ID_SIN", L"SIN" },
    { "ID_COS", L"COS" },
    { "ID_TAN", L"TAN" },
    { "ID_J", L"J" },
    { "ID_X", L"X" },
    { "ID_CE", L"" },
    { "ID_W", L"" },
};

// Looks a child up by its resource name. The result is null when no window has that id, or when
// the window is not of the type asked for; every caller checks for that.
template <typename Control> Control* Find(const wxWindow* panel, const char* name)
{
    return dynamic_cast<Control*>(panel->FindWindow(wxXmlResource::GetXRCID(name)));
}

void Append(KLPStr& out, const wxString& text) { out.Append(text.wc_str()); }

wxString CurrentFunctionLabel() { return _("Current &function"); }

// A number as the format writes it, without the blanks it keeps for a sign and a prefix letter,
// which would stand inside the result's text.
void WriteNumber(const ZahlFormatObj& format, KLPStr& out, double value, int type)
{
    KLPStr padded;
    format.FormatNumber(padded, value, type, 0);
    const wchar_t* text = padded.GetData();
    unsigned begin = 0;
    unsigned end = padded.GetLength();
    // Trims blanks at both ends: "  1.5 " becomes "1.5", and an all-blank text leaves begin equal
    // to end and an empty result. out is emptied first, so callers can reuse one KLPStr.
    while (begin < end && text[begin] == L' ')
        ++begin;
    while (end > begin && text[end - 1] == L' ')
        --end;
    out = L"";
    out.Append(text + begin, end - begin);
}

} // namespace
} // namespace rv

Cpx TRVEinzelwertPanel::Convert(Cpx value, int form)
{
    // Only the absolute and decibel forms convert; any other form returns the value unchanged. The
    // result holds the magnitude in re, or 20·log10 of it for decibels, and the angle in degrees
    // in im. For example, 3+4j gives 5 and about 53.13 degrees, and in decibels re is about 13.98.
    if (form != kFormAbsolute && form != kFormDecibel)
        return value;
    // The checked calls classify a fault of their own; the pending kind is not wanted here.
    const int pending = rv::GetMathError();
    const double magnitude = std::hypot(value.re, value.im);
    const double angle = std::atan2(value.im, value.re) * 180.0 / std::numbers::pi;
    Cpx converted(magnitude, angle);
    if (form == kFormDecibel)
        converted.re = 20.0 * rv::CheckedLog10(magnitude);
    // The error kind read before the conversion is put back, so whatever the checked log sets does
    // not stay pending after it.
    rv::SetMathError(pending);
    return converted;
}

TRVEinzelwertPanel::ResultText TRVEinzelwertPanel::FormatResult(const ZahlFormatObj& format, int numberFormat,
    Cpx value, double x, bool tableMode, const KLPStr& name, const KLPStr& term, int form)
{
    // In table mode the caller's format is used as it is. Otherwise a nonzero setting picks the
    // 15-digit exponent form and zero picks the 15-digit fixed form.
    const int type
        = tableMode ? numberFormat : (numberFormat != 0 ? ZahlFormatObj::kFormatExp15 : ZahlFormatObj::kFormatFixed15);
    const Cpx c = Convert(value, form);
    // A nonzero imaginary part adds the second line and the angle or j part. In the absolute forms
    // a negative real value has an angle of 180 degrees, so it shows both lines.
    const bool complex = c.im != 0.0;
    ResultText result;
    KLPStr number;
    const wxString magnitude = form == kFormDecibel ? _("Absolute, dB") : _("Absolute");
    if (complex) {
        if (form == kFormAbsolute || form == kFormDecibel)
            rv::Append(result.first, magnitude + wxT(": "));
        else
            result.first.Append(L"Real: ");
    }
    // The insertion names the function by its name, or by its term when the name is empty, then
    // gives X and the value, for example f(x = 2) = 4.
    result.insertion.Append(name.GetLength() > 0 ? name : term);
    result.insertion.Append(L"(x = ");
    rv::WriteNumber(format, number, x, type);
    result.insertion.Append(number);
    result.insertion.Append(L") = ");
    // In the absolute forms the quoted word Absolute, or Absolute, dB, stands before the magnitude
    // in the insertion.
    if (form == kFormAbsolute || form == kFormDecibel)
        rv::Append(result.insertion, wxT("\"") + magnitude + wxT(":\""));
    rv::WriteNumber(format, number, c.re, type);
    result.insertion.Append(number);
    result.first.Append(number);
    if (!complex)
        return result;
    rv::WriteNumber(format, number, c.im, type);
    if (form == kFormAbsolute || form == kFormDecibel) {
        rv::Append(result.second, _("Angle") + wxT(": "));
        rv::Append(result.insertion, wxT(",\"") + _("Angle") + wxT(":\""));
        result.insertion.Append(number);
    } else {
        result.second.Append(L"Imag: ");
        // A negative imaginary part carries its own minus sign, so only a positive one needs the
        // plus: 3+4*j, 3-4*j.
        if (c.im > 0.0)
            result.insertion.Append(L'+');
        result.insertion.Append(number);
        result.insertion.Append(L"*j");
    }
    result.second.Append(number);
    return result;
}

KLPStr TRVEinzelwertPanel::MakeTable(
    ParserObj& parser, FunctionArrObj& list, double x, int numberFormat, int form, int lastEntry)
{
    KLPStr table;
    parser.SetFunctionList(&list);
    // A nonnegative lastEntry caps the entries evaluated, and a negative one takes the whole list.
    // Entry 0 is never evaluated.
    const int last = lastEntry >= 0 ? std::min(lastEntry, list.GetLastIndex()) : list.GetLastIndex();
    for (int i = 1; i <= last; ++i) {
        list.SetCurrent(i);
        const CpxObj& entry = *list.GetCurrent();
        // Skipped entries: those with parameters, those without a label, and those whose label
        // starts with a blank or a control character.
        if (entry.parameters.GetLength() != 0 || entry.label.GetLength() == 0 || entry.label[0] <= L' ')
            continue;
        ParserFehlerRec error;
        Cpx value;
        parser.ResetAccumulators();
        // The entry is made current again right before Evaluate, which works on the list's current
        // entry, as ReadX's one-entry list shows.
        list.SetCurrent(i);
        parser.Evaluate(value, x, Cpx(), error, 0.0, 1, nullptr);
        // A failed entry still gets a line: its label = 0, followed by the quoted word Error.
        if (error.code != 0) {
            table.Append(entry.label);
            table.Append(L" = 0 \"");
            rv::Append(table, _("Error"));
            table.Append(L" !\r\n");
            continue;
        }
        // The parser also serves as the number format here.
        table.Append(FormatResult(parser, numberFormat, value, x, true, entry.label, entry.term, form).insertion);
        table.Append(L"\r\n");
    }
    return table;
}

TRVEinzelwertPanel::TRVEinzelwertPanel(const EinzelwertContext& context)
{
    context_.functions = context.functions;
    context_.target = context.target;
    context_.history = context.history;
    context_.host = context.host;
    context_.separators = context.separators;
    const ZahlFormatObj format(context_.separators);
    // With the real-results-only option the parser works on doubles, otherwise on complex values.
    // Both get the context's separators.
    if (rv::IsOptionSet(rv::kOptRealResultsOnly))
        parser_ = std::make_unique<ParserBaseObj<double>>(format);
    else
        parser_ = std::make_unique<ParserBaseObj<Cpx>>(format);
    // The parser points at the panel's own function list, which Calculate and MakeTable refill
    // before each evaluation.
    parser_->SetFunctionList(&context_.functions);
}

TRVEinzelwertPanel::~TRVEinzelwertPanel() = default;

void TRVEinzelwertPanel::Init()
{
    // Init looks the controls up by name, so it must run once they exist. When the combo box is
    // missing, field_ stays null and the methods that use it do nothing.
    field_ = rv::Find<wxComboBox>(this, "ID_DIESEFUNKTXT");
    Bind(wxEVT_IDLE, &TRVEinzelwertPanel::OnIdle, this);
    Bind(wxEVT_MENU, &TRVEinzelwertPanel::OnValueRequest, this, wxXmlResource::GetXRCID(rv::icm::kWertBerechnen));
    // Each key is bound, ID_W included, to the one OnKey handler, which tells the keys apart by
    // event id.
    for (const rv::Key& key : rv::kKeys)
        Bind(wxEVT_BUTTON, &TRVEinzelwertPanel::OnKey, this, wxXmlResource::GetXRCID(key.name));
    // The Calculate button, a change of the form choice and Enter in the field all calculate and
    // report any fault.
    Bind(wxEVT_BUTTON, &TRVEinzelwertPanel::OnCalculate, this, wxID_YES);
    Bind(wxEVT_CHOICE, &TRVEinzelwertPanel::OnCalculate, this, XRCID(rv::xrc::ID_CONV));
    Bind(wxEVT_TEXT_ENTER, &TRVEinzelwertPanel::OnCalculate, this, XRCID(rv::xrc::ID_DIESEFUNKTXT));
    Bind(wxEVT_BUTTON, &TRVEinzelwertPanel::OnInsert, this, wxID_NO);
    Bind(wxEVT_BUTTON, &TRVEinzelwertPanel::OnShowAll, this, wxID_RETRY);
    Bind(wxEVT_BUTTON, &TRVEinzelwertPanel::OnClose, this, wxID_CANCEL);
    Bind(wxEVT_BUTTON, &TRVEinzelwertPanel::OnHelp, this, wxID_HELP);
    Bind(wxEVT_TEXT, &TRVEinzelwertPanel::OnExpressionChanged, this, XRCID(rv::xrc::ID_DIESEFUNKTXT));
    if (auto* own = rv::Find<wxRadioButton>(this, "ID_DIESEFUNK"))
        own->SetValue(true);
    // The X field starts at 0, written in the form the number format setting picks.
    if (auto* x = rv::Find<wxTextCtrl>(this, "ID_X1")) {
        KLPStr zero;
        rv::WriteNumber(*parser_, zero, 0.0,
            NumberFormatSetting() != 0 ? ZahlFormatObj::kFormatExp15 : ZahlFormatObj::kFormatFixed15);
        x->ChangeValue(wxString(zero.GetData()));
    }
    // Insert stays disabled until a calculation succeeds.
    EnableInsert(false);
    // The separator key shows the decimal separator it types.
    if (auto* separator = rv::Find<wxButton>(this, "ID_SEPARATOR"))
        separator->SetLabel(DecimalSeparator());
    if (field_ != nullptr && context_.history != nullptr)
        FillComboHistory(field_, context_.history);
    // A fixed label size keeps a long result from resizing its line.
    for (const char* name : { "ID_ERGEBNIS", "ID_ERGEBNIS1" })
        if (auto* line = rv::Find<wxStaticText>(this, name))
            line->SetWindowStyleFlag(line->GetWindowStyleFlag() | wxST_NO_AUTORESIZE);
    if (field_ != nullptr)
        field_->SetFocus();
}

wxString TRVEinzelwertPanel::DecimalSeparator() const
{
    const wxString separator(context_.separators.decimalSeparator.GetData());
    // An empty decimal separator in the context falls back to a point.
    return separator.empty() ? wxString(wxS(".")) : separator;
}

int TRVEinzelwertPanel::NumberFormatSetting() const { return rv::ReadSetting(rv::setting::kNumberFormat); }

double TRVEinzelwertPanel::ReadX(ParserFehlerRec& fault) const
{
    // The X is evaluated as a term, so 2*PI is accepted, using a one-entry list and a real parser
    // with the active separators. On a fault it returns 0 and leaves the reason in fault. A
    // missing field gives 0 with no fault.
    fault.Reset();
    const auto* x = rv::Find<wxTextCtrl>(this, "ID_X1");
    if (x == nullptr)
        return 0.0;
    FunctionArrObj list;
    list.GetCurrent()->term.Assign(x->GetValue().wc_str());
    ParserBaseObj<double> reader { rv::ActiveFormat() };
    reader.SetFunctionList(&list);
    Cpx value;
    reader.Evaluate(value, 0.0, Cpx(), fault, 0.0, 1, nullptr);
    reader.SetFunctionList(nullptr);
    return fault.code == 0 ? value.re : 0.0;
}

bool TRVEinzelwertPanel::RefuseUnreadableX(bool tell)
{
    auto* field = rv::Find<wxTextCtrl>(this, "ID_X1");
    if (field == nullptr)
        return false;
    // The X is a term; an empty field or a word after a number ("2x", which the formula's reader
    // passes over as a unit) is no X, and is named as a number field names it.
    const ZahlFormatObj format(context_.separators);
    const rv::FieldNumber number = rv::ReadFieldNumber(format, field->GetValue().wc_str());
    if (number.fault == rv::FieldFault::kEmpty
        || (number.fault == rv::FieldFault::kTrailingText && !number.trailing.empty()
            && rv::IsAsciiLetter(number.trailing[0]))) {
        // With tell false nothing is shown, but the refusal still stops the calculation.
        if (tell)
            rv::TellFieldFault(this, field, _("X value"), field->GetValue(),
                rv::FieldNumberMessage(number, rv::FieldBounds(), format));
        return true;
    }
    ParserFehlerRec fault;
    ReadX(fault);
    // Only a number written with another separator is refused from the term reader's result. In
    // that case the field is focused and selected even when tell is false.
    if (fault.separatorWritten.empty())
        return false;
    if (tell && context_.host != nullptr)
        context_.host->ShowCalcError(fault, false, context_.target);
    field->SetFocus();
    field->SelectAll();
    return true;
}

int TRVEinzelwertPanel::ReadForm() const
{
    const auto* choice = rv::Find<wxChoice>(this, "ID_CONV");
    // No selection, which is -1, counts as the first form, 0.
    return choice != nullptr ? std::max(choice->GetSelection(), 0) : 0;
}

bool TRVEinzelwertPanel::IsOwnFunction() const
{
    const auto* own = rv::Find<wxRadioButton>(this, "ID_DIESEFUNK");
    return own != nullptr && own->GetValue();
}

void TRVEinzelwertPanel::ShowResult(const wxString& first, const wxString& second)
{
    if (auto* line = rv::Find<wxStaticText>(this, "ID_ERGEBNIS"))
        line->SetLabel(first);
    if (auto* line = rv::Find<wxStaticText>(this, "ID_ERGEBNIS1"))
        line->SetLabel(second);
}

void TRVEinzelwertPanel::EnableInsert(bool on)
{
    // The Insert button is the one with id wxID_NO.
    if (wxWindow* insert = FindWindow(wxID_NO))
        insert->Enable(on);
}

bool TRVEinzelwertPanel::Calculate(bool showErrors)
{
    // Returns true only when the chosen function evaluated without an error. OnValueRequest passes
    // false, so it reports nothing to the user.
    if (field_ == nullptr)
        return false;
    const wxString text = field_->GetValue();
    // The history is what the worksheet keeps of a calculation; a value asked for by resting the
    // mouse over a line leaves it as it was and must not make the worksheet ask to be saved.
    bool historyChanged = true;
    // A copy taken before storing the combo text tells whether the history changed. With no
    // history at all the parent is always sent the modified command.
    if (context_.history != nullptr) {
        const HistoryArr before = *context_.history;
        StoreComboHistory(field_, context_.history);
        historyChanged = !(before == *context_.history);
    }
    if (wxWindow* parent = GetParent(); parent != nullptr && historyChanged) {
        wxCommandEvent modified(wxEVT_MENU, wxXmlResource::GetXRCID(rv::icm::kSetModified));
        modified.SetEventObject(this);
        parent->GetEventHandler()->ProcessEvent(modified);
    }
    // FindString with false ignores case, so "sin(x)" and "SIN(X)" count as one list entry.
    if (!text.empty() && field_->FindString(text, false) == wxNOT_FOUND) {
        // Appending to the list keeps the text the user typed, and where the caret stands.
        const long at = field_->GetInsertionPoint();
        field_->Append(text);
        field_->ChangeValue(text);
        field_->SetInsertionPoint(at);
    }
    if (RefuseUnreadableX(showErrors)) {
        ShowResult(wxString(), wxString());
        EnableInsert(false);
        return false;
    }
    ParserFehlerRec xFault;
    const double x = ReadX(xFault);
    auto* current = rv::Find<wxRadioButton>(this, "ID_AKFUNK");
    // The typed term is used as well when the current-function radio button is missing.
    const bool own = current == nullptr || !current->GetValue();
    const int form = ReadForm();
    FunctionArrObj& list = context_.functions;
    if (context_.host != nullptr)
        context_.host->ReadFunctionsWithSubmodules(list, true, context_.target);
    else
        list.Clear(true);
    // Taken before the typed term's entry is appended, which moves the current entry to the end.
    const int caretEntry = list.GetIndex();
    // The typed term becomes a last entry without a label, so it can call the worksheet's
    // functions. It is deleted again at the end of this method.
    if (own) {
        list.Append();
        list.GetCurrent()->label = L"";
        list.GetCurrent()->term = text.wc_str();
    } else {
        list.SetCurrent(caretEntry);
        // A comment, an empty line or a label without a term: nothing to calculate. Its empty term
        // evaluated to 0 and the radio showed a comment with its format codes as the function.
        if (list.GetCurrent()->term.GetLength() == 0) {
            insertion_ = L"";
            ShowResult(wxString(), wxString());
            EnableInsert(false);
            if (current != nullptr)
                current->SetLabel(rv::CurrentFunctionLabel());
            if (showErrors)
                rv::ShowMessageBox(_("The line at the caret holds no function to calculate."),
                    wxOK | wxICON_INFORMATION, wxGetTopLevelParent(this));
            return false;
        }
    }
    const int index = list.GetIndex();
    ParserFehlerRec error;
    Cpx value;
    parser_->SetFunctionList(&list);
    parser_->ResetAccumulators();
    list.SetCurrent(index);
    parser_->Evaluate(value, x, Cpx(), error, 0.0, 1, nullptr);
    insertion_ = L"";
    if (current != nullptr)
        current->SetLabel(rv::CurrentFunctionLabel());
    bool ok = error.code == 0;
    if (!ok) {
        // Emptied before the message shows: the user reads the panel beside it, and the number
        // of the function calculated before read as this one's answer.
        ShowResult(wxString(), wxString());
        EnableInsert(false);
        // The fault lies in the typed term when its function index is the appended entry. The
        // caret then goes to the fault's position, clamped to the text: position 12 in a
        // 9-character text lands at 9.
        const bool inTyped = own && error.function == list.GetLastIndex();
        if (showErrors && context_.host != nullptr)
            context_.host->ShowCalcError(error, !inTyped, context_.target);
        if (inTyped) {
            field_->SetFocus();
            const long position = std::clamp<long>(error.position, 0, static_cast<long>(text.length()));
            field_->SetSelection(position, position);
            field_->SetInsertionPoint(position);
            caret_ = static_cast<int>(position);
        }
    } else {
        list.SetCurrent(index);
        const CpxObj& entry = *list.GetCurrent();
        KLPStr name(entry.label);
        name.Append(entry.parameters);
        const ResultText result
            = FormatResult(*parser_, NumberFormatSetting(), value, x, false, name, entry.term, form);
        // The leading quote makes OnInsert move to the end of the caret's line first. A term
        // without a label, such as the typed one, gets a line break after it.
        insertion_ = L"\"";
        insertion_.Append(result.insertion);
        if (entry.label.GetLength() == 0)
            insertion_.Append(L"\r\n");
        ShowResult(wxString(result.first.GetData()),
            Convert(value, form).im != 0.0 ? wxString(result.second.GetData()) : wxString());
        if (own) {
            field_->SetFocus();
            field_->SetInsertionPoint(caret_);
        } else if (entry.label.GetLength() > 0 && current != nullptr) {
            wxString label = rv::CurrentFunctionLabel();
            // A label already in brackets is shown as it is; any other is bracketed, so f gives
            // "Current &function [f]".
            if (entry.label[0] == L'[')
                label += wxT(" ") + wxString(entry.label.GetData());
            else
                label += wxT(" [") + wxString(entry.label.GetData()) + wxT("]");
            current->SetLabel(label);
            current->InvalidateBestSize();
            current->SetSize(current->GetBestSize());
            Layout();
        }
        EnableInsert(true);
    }
    if (own) {
        // Deleting the temporary entry here, after success or fault, leaves the list holding only
        // what the host read.
        list.SetCurrent(list.GetLastIndex());
        list.DeleteCurrent();
    }
    return ok;
}

void TRVEinzelwertPanel::InsertText(const wchar_t* text, int from, int to)
{
    if (field_ == nullptr || text == nullptr)
        return;
    const wxString old = field_->GetValue();
    const wxString added(text);
    // Text that would pass kMaxExpressionLength is dropped whole.
    if (old.length() + added.length() > kMaxExpressionLength)
        return;
    const long length = static_cast<long>(old.length());
    // The text goes to the field's end, not to the caret, and from and to count from the old end.
    // For example, "()" added to "SIN" with from and to both 1 leaves the caret at 4, between the
    // parentheses.
    field_->ChangeValue(old + added);
    field_->SetFocus();
    field_->SetSelection(length + from, length + to);
    caret_ = static_cast<int>(length + from);
}

void TRVEinzelwertPanel::SetOwner(TRVEdit* editor) { context_.target = editor; }

void TRVEinzelwertPanel::DetachHost()
{
    // Afterwards, Calculate and MakeTable clear the list instead of reading it, and OnInsert does
    // nothing.
    context_.host = nullptr;
    context_.history = nullptr;
    context_.target = nullptr;
}

KLPStr TRVEinzelwertPanel::MakeTable()
{
    FunctionArrObj& list = context_.functions;
    // The table lists the worksheet's own lines; a submodule's functions serve their evaluation.
    int lines = 0;
    // The worksheet's own functions are read first only to count them; the second read adds the
    // submodules so that they can be evaluated. The table stops at that count.
    if (context_.host != nullptr) {
        context_.host->ReadFunctions(list, true, context_.target);
        lines = list.GetLastIndex();
        context_.host->ReadFunctionsWithSubmodules(list, true, context_.target);
    } else {
        // Without a host, lines stays 0 and the table comes out empty.
        list.Clear(true);
    }
    ParserFehlerRec xFault;
    const double x = ReadX(xFault);
    KLPStr table = MakeTable(*parser_, list, x, NumberFormatSetting(), ReadForm(), lines);
    return table;
}

void TRVEinzelwertPanel::OnIdle(wxIdleEvent& event)
{
    // The caret is kept only while the field has the focus, which a keypad button takes away.
    if (field_ != nullptr && wxWindow::FindFocus() == field_)
        caret_ = static_cast<int>(field_->GetInsertionPoint());
    event.Skip();
}

void TRVEinzelwertPanel::OnValueRequest(wxCommandEvent& /*event*/)
{
    // Switches to the function at the caret and calculates without reporting faults.
    if (auto* current = rv::Find<wxRadioButton>(this, "ID_AKFUNK"))
        current->SetValue(true);
    Calculate(false);
}

void TRVEinzelwertPanel::OnKey(wxCommandEvent& event)
{
    if (field_ == nullptr)
        return;
    // Any key switches to the typed term: ChangeValue sends no text event, so OnExpressionChanged
    // would not do it.
    if (auto* own = rv::Find<wxRadioButton>(this, "ID_DIESEFUNK"))
        own->SetValue(true);
    field_->SetFocus();
    if (event.GetId() == XRCID(rv::xrc::ID_CE)) {
        field_->ChangeValue(wxString());
        caret_ = 0;
        return;
    }
    const wchar_t* label = L"";
    // An id matching no key inserts nothing.
    for (const rv::Key& key : rv::kKeys)
        if (wxXmlResource::GetXRCID(key.name) == event.GetId())
            label = key.text;
    const wxString text = field_->GetValue();
    // The field may have changed since the caret was kept; a caret of 5 in "SIN(" clamps to 4.
    caret_ = std::clamp(caret_, 0, static_cast<int>(text.length()));
    // The separator key types the decimal separator the panel reads with.
    const wxString inserted = event.GetId() == XRCID(rv::xrc::ID_SEPARATOR) ? DecimalSeparator() : wxString(label);
    field_->ChangeValue(text.Left(static_cast<size_t>(caret_)) + inserted + text.Mid(static_cast<size_t>(caret_)));
    // The caret moves past the insertion: "PI" typed at 2 leaves it at 4.
    caret_ += static_cast<int>(inserted.length());
    field_->SetInsertionPoint(caret_);
}

void TRVEinzelwertPanel::OnCalculate(wxCommandEvent& /*event*/) { Calculate(true); }

void TRVEinzelwertPanel::OnInsert(wxCommandEvent& /*event*/)
{
    TRVEdit* target = context_.target;
    if (target == nullptr || insertion_.GetLength() == 0)
        return;
    // An insertion that starts with a quote goes two characters before the start of the line after
    // the selection. When line + 1 reaches the last line index, it goes to the text's end instead.
    if (insertion_[0] == L'"') {
        int from = 0;
        int to = 0;
        target->GetSelectionOffsets(from, to);
        const int line = target->GetLineFromOffset(from);
        const int end = line + 1 < target->GetLastLineIndex() ? target->GetLineStartOffset(line + 1) - 2
                                                              : target->GetTextLength();
        target->SetSelectionOffsets(end, end, true);
    }
    target->InsertText(insertion_.GetData(), true, true, true);
}

void TRVEinzelwertPanel::OnShowAll(wxCommandEvent& /*event*/)
{
    // A refused X stops the table before any function is read.
    if (RefuseUnreadableX(true))
        return;
    KLPStr table = MakeTable();
    // The table is shown in a modal values dialog under the application's top window.
    TRVWerteDlg dialog(&table);
    if (dialog.Init(wxTheApp->GetTopWindow(), kShowAllHelpId, _("Condensation table for functions")))
        dialog.ShowModal();
}

void TRVEinzelwertPanel::OnClose(wxCommandEvent& /*event*/) { rv::CloseSidePanel(this); }

void TRVEinzelwertPanel::OnHelp(wxCommandEvent& /*event*/) { rv::ShowHelpTopic(kHelpId); }

void TRVEinzelwertPanel::OnExpressionChanged(wxCommandEvent& event)
{
    // Skip keeps the combo box's own text handling. Typing then switches the radio buttons to the
    // typed term.
    event.Skip();
    if (auto* current = rv::Find<wxRadioButton>(this, "ID_AKFUNK"))
        current->SetValue(false);
    if (auto* own = rv::Find<wxRadioButton>(this, "ID_DIESEFUNK"))
        own->SetValue(true);
}
