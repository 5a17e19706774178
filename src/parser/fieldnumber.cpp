#include "parser/fieldnumber.h"

#include <wx/intl.h>

#include "core/charclass.h"
#include "parser/errorcodes.h"
#include "parser/zahlformat.h"

namespace rv {
namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

// Where, in the part of the text the number reader took, a letter stands that is no part of a
// number: the reader passes over a unit word after a number, which a field does not take. A
// number holds letters only as its exponent's "E" and as one unit prefix letter right after its
// digits with no exponent before it; a blank or a stroke starts the next number of a mixed
// fraction. npos when every letter belongs to a number.
std::size_t UnitWordAt(const std::wstring& text, std::size_t taken, const ZahlFormatObj& format)
{
    const KLPStr& decimal = format.GetSeparators().decimalSeparator;
    const wchar_t separatorEnd = decimal.GetLength() > 0 ? decimal.GetData()[decimal.GetLength() - 1] : 0;
    bool exponent = false;
    for (std::size_t i = 0; i < taken; ++i) {
        const wchar_t c = text[i];
        if (c == L' ' || c == L'/') {
            exponent = false;
            continue;
        }
        if (!IsAsciiLetter(c))
            continue;
        const bool afterDigits = i > 0 && (IsDigit(text[i - 1]) || (separatorEnd != 0 && text[i - 1] == separatorEnd));
        if (!afterDigits || exponent)
            return i;
        if (c == L'e' || c == L'E') {
            std::size_t next = i + 1;
            if (next < taken && (text[next] == L'+' || text[next] == L'-' || text[next] == L' '))
                ++next;
            if (next < taken && IsDigit(text[next])) {
                exponent = true;
                i = next;
                continue;
            }
            return i;
        }
        if (ZahlFormatObj::UnitPrefixFactor(c) == 0.0 || (i + 1 < taken && IsAsciiLetter(text[i + 1])))
            return i;
    }
    return std::wstring::npos;
}

wxString BoundText(double value, const ZahlFormatObj& format)
{
    // A whole bound as its digits: the trimmed form writes 999999 as "999.999K".
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return wxString::Format(wxS("%.0f"), value);
    KLPStr text;
    format.FormatReadBack(text, value);
    return wxString(text.GetData()).Strip(wxString::both);
}

// What the field takes, as a sentence; empty for a field that takes every number.
wxString TakesText(const FieldBounds& bounds, const ZahlFormatObj& format)
{
    const bool low = std::isfinite(bounds.low);
    const bool high = std::isfinite(bounds.high);
    const wxString from = BoundText(bounds.low, format);
    const wxString to = BoundText(bounds.high, format);
    if (bounds.whole) {
        if (low && high)
            return wxString::Format(_("A whole number from %s to %s."), from, to);
        if (low)
            return bounds.lowIncluded ? wxString::Format(_("A whole number from %s on."), from)
                                      : wxString::Format(_("A whole number above %s."), from);
        return _("A whole number.");
    }
    if (low && high)
        return wxString::Format(_("A number from %s to %s."), from, to);
    if (low)
        return bounds.lowIncluded ? wxString::Format(_("A number from %s on."), from)
                                  : wxString::Format(_("A number above %s."), from);
    if (high)
        return wxString::Format(_("A number up to %s."), to);
    return wxString();
}

} // namespace

FieldNumber ReadFieldNumber(const ZahlFormatObj& format, const wchar_t* text, const FieldBounds& bounds)
{
    FieldNumber result;
    std::wstring typed = text != nullptr ? text : L"";
    std::size_t begin = 0;
    std::size_t end = typed.size();
    while (begin < end && IsBlank(typed[begin]))
        ++begin;
    while (end > begin && IsBlank(typed[end - 1]))
        --end;
    result.text = typed.substr(begin, end - begin);
    const std::wstring& t = result.text;
    if (t.empty()) {
        result.fault = FieldFault::kEmpty;
        return result;
    }

    unsigned pos = 0;
    int error = 0;
    const double value = format.ParseNumber(t.c_str(), pos, error);
    const ZahlFormatRec& separators = format.GetSeparators();
    // The reader stops at a separator it does not take, with or without an error: the message
    // names the separator and the number meant, as for a formula.
    const auto otherSeparator = [&](std::size_t at) {
        if (!FindSeparatorSlip(t.c_str(), static_cast<int>(at), separators.decimalSeparator.GetData(),
                separators.listSeparator.GetData(), result.separatorWritten, result.numberMeant))
            return false;
        result.fault = FieldFault::kOtherSeparator;
        return true;
    };
    if (error == kErrOverflow) {
        result.fault = FieldFault::kOutOfRange;
        return result;
    }
    if (error != 0) {
        if (!otherSeparator(pos) && !otherSeparator(0))
            result.fault = FieldFault::kNoNumber;
        return result;
    }
    if (const std::size_t word = UnitWordAt(t, pos, format); word != std::wstring::npos) {
        result.fault = FieldFault::kTrailingText;
        result.trailing = t.substr(word);
        return result;
    }
    if (pos < t.size()) {
        if (!otherSeparator(pos)) {
            result.fault = FieldFault::kTrailingText;
            result.trailing = t.substr(pos);
            std::size_t lead = 0;
            while (lead < result.trailing.size() && IsBlank(result.trailing[lead]))
                ++lead;
            result.trailing.erase(0, lead);
        }
        return result;
    }
    result.value = value;
    // A count written with decimals is named as such before its range.
    if (!std::isfinite(value))
        result.fault = FieldFault::kOutOfRange;
    else if (bounds.whole && value != std::floor(value))
        result.fault = FieldFault::kNotWhole;
    else if (value > bounds.high || value < bounds.low || (value == bounds.low && !bounds.lowIncluded))
        result.fault = FieldFault::kOutOfRange;
    return result;
}

wxString FieldFaultText(const wxString& label, const wxString& typed, const wxString& message)
{
    return wxString::Format(wxS("%s\n\n%s: \"%s\"\n%s"), _("Invalid entry !"), label, typed, message);
}

wxString OtherSeparatorMessage(const wxString& written, const wxString& meant)
{
    return wxString::Format(wxGetTranslation(kSeparatorSlipMessage), written, meant);
}

wxString FieldNumberMessage(const FieldNumber& number, const FieldBounds& bounds, const ZahlFormatObj& format)
{
    const wxString takes = TakesText(bounds, format);
    const auto with = [&takes](const wxString& fault) { return takes.empty() ? fault : fault + wxS(" ") + takes; };
    switch (number.fault) {
    case FieldFault::kNone:
        return wxString();
    case FieldFault::kEmpty:
        return with(_("The field is empty."));
    case FieldFault::kNoNumber:
        return with(wxString::Format(_("\"%s\" is no number."), wxString(number.text)));
    case FieldFault::kOtherSeparator:
        return OtherSeparatorMessage(wxString(number.separatorWritten), wxString(number.numberMeant));
    case FieldFault::kTrailingText:
        return wxString::Format(
            _("\"%s\" after the number is no part of it; write the number alone."), wxString(number.trailing));
    case FieldFault::kNotWhole:
        return with(wxString::Format(_("%s is no whole number."), wxString(number.text)));
    case FieldFault::kOutOfRange:
        return takes.empty()
            ? wxString::Format(_("%s lies beyond the numbers the program reads."), wxString(number.text))
            : with(wxString::Format(_("%s lies outside the range."), wxString(number.text)));
    }
    return wxString();
}

} // namespace rv
