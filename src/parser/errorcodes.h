// The error codes of ParserObj::FehlerRec and the messages shown for them.
#pragma once

#include <string>

enum ParserErrorCode : int {
    kErrNone = 0,
    kErrOverflow = 101, // also any failure that is no parser error record
    kErrValueInvalid = 102,
    kErrDivisionByZero = 103,
    kErrUnknownFunction = 104,
    kErrInvalidCharacter = 105, // not raised by the parser
    kErrUnknownLabel = 106,
    kErrParenthesis = 107,
    kErrParameterRange = 108, // math-library domain error
    kErrSingularity = 109, // math-library pole
    kErrMathUnknown = 110, // any other math-library error; no message of its own
    kErrTooManyRecursions = 111,
    kErrFunctionNotAllowed = 112,
    kErrArgumentCount = 113,
    kErrSyntax = 114, // raised by the worksheet view
    kErrGraphNotFound = 115, // raised by the worksheet view
    kErrNoConvergence = 116, // the record carries the x value
    kErrNotReal = 117, // not raised by the parser
};

namespace rv {

// The message for a code; "Unknown error !" for 110 and for every code
// without a message of its own. Never null.
const wchar_t* ParserErrorMessage(int code);

// Whether the error at `position` of the typed `text` is a number written with a separator that
// is not `decimal`: a '.' or ',' between digits (or before them, as in ".5"), where a ',' that is
// the `list` separator counts only outside every bracket, where it separates no arguments. Then
// `written` is the separator and `meant` the number with `decimal` in its place. Only what no
// reading takes is asked about, so that every formula reads as it did.
bool FindSeparatorSlip(const wchar_t* text, int position, const wchar_t* decimal, const wchar_t* list,
    std::wstring& written, std::wstring& meant);

// What is said of such a number, with the separator written and the number meant for its two
// "%s": a formula, a number field and a value table say it alike.
inline constexpr const wchar_t* kSeparatorSlipMessage = L"\"%s\" is not the decimal separator here; write %s";

// The message filled in, untranslated, for texts that are not shown through a translation (a
// value table's notice in the log).
std::wstring SeparatorSlipText(const std::wstring& written, const std::wstring& meant);

} // namespace rv
