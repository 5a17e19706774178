// The error codes of ParserObj::FehlerRec and the messages shown for them.
#pragma once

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

} // namespace rv
