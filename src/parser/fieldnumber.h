// The one reader of a field that takes a number (a dialog's position, frequency, count or margin,
// a spin control's text, the zoom box), and what the user is told when a text is no such number.
//
// A field's text is read whole: a number in the user's separators (sign, digits, the decimal
// separator, an exponent or one unit prefix letter, a mixed fraction), blanks around it allowed,
// nothing else. The number reader of formulas takes the number at the start of a text and passes
// over a unit word after it ("3x" is 3, "1.5" is 1 where the comma is the decimal separator); a
// field that did so would keep a number the user never wrote. So whatever the number reader does
// not take, or takes as a unit word, is named, and so are a number written with the other
// separator, a count that is no whole number and a number outside the field's range.
#pragma once

#include <cmath>
#include <string>
#include <wx/string.h>

class ZahlFormatObj;

namespace rv {

// What a field accepts beyond being a number.
struct FieldBounds {
    double low = -HUGE_VAL;
    double high = HUGE_VAL;
    bool lowIncluded = true; // false: the number must lie above low ("a frequency above 0")
    bool whole = false; // a count: a whole number
};

enum class FieldFault {
    kNone,
    kEmpty,
    kNoNumber, // the text does not begin with a number
    kOtherSeparator, // "1.5" where the comma is the decimal separator, "1,5" where the point is
    kTrailingText, // text after the number ("2x", "300 points")
    kNotWhole, // a count written with decimals
    kOutOfRange, // beyond the field's bounds, or beyond the numbers the reader takes ("1e400")
};

struct FieldNumber {
    double value = 0.0;
    FieldFault fault = FieldFault::kNone;
    std::wstring text; // the field's text without the blanks around it
    std::wstring trailing; // kTrailingText: what follows the number
    std::wstring separatorWritten; // kOtherSeparator: the separator typed and the number meant
    std::wstring numberMeant;
    bool ok() const { return fault == FieldFault::kNone; }
};

// Reads the whole text with the format's separators, within bounds.
FieldNumber ReadFieldNumber(const ZahlFormatObj& format, const wchar_t* text, const FieldBounds& bounds = {});

// The word of the program for what is wrong (translated), with what the field takes; empty for a
// number that was read.
wxString FieldNumberMessage(const FieldNumber& number, const FieldBounds& bounds, const ZahlFormatObj& format);

// What a refused field is told under: "Invalid entry !", the field's label and its text as
// typed, and the message.
wxString FieldFaultText(const wxString& label, const wxString& typed, const wxString& message);

// "<separator> is not the decimal separator here; write <number>": also the message of a formula
// that holds such a number.
wxString OtherSeparatorMessage(const wxString& written, const wxString& meant);

} // namespace rv
