#include "parser/errorcodes.h"

namespace rv {

namespace {

struct ErrorText {
    int code;
    const wchar_t* message;
};

// 110 has no message of its own: it falls through to the unknown error.
constexpr ErrorText kErrorTexts[] = {
    { kErrOverflow, L"Overflow !" },
    { kErrValueInvalid, L"Value invalid !" },
    { kErrDivisionByZero, L"Division by zero !" },
    { kErrUnknownFunction, L"Unknown function !" },
    { kErrInvalidCharacter, L"Invalid character !" },
    { kErrUnknownLabel, L"Unknown label !" },
    { kErrParenthesis, L"Parenthesis error !" },
    { kErrParameterRange, L"Parameter out of valid range !" },
    { kErrSingularity, L"Singularity error !" },
    { kErrTooManyRecursions, L"Too many recursions !" },
    { kErrFunctionNotAllowed, L"Function not allowed here !" },
    { kErrArgumentCount, L"Invalid number of arguments !" },
    { kErrSyntax, L"Syntax error occured !" },
    { kErrGraphNotFound, L"Graph specified as function parameter not found in current diagram !" },
    { kErrNoConvergence, L"No convergence for integration !" },
    { kErrNotReal, L"Result is not defined for real numbers !" },
};

constexpr const wchar_t* kUnknownError = L"Unknown error !";

} // namespace

const wchar_t* ParserErrorMessage(int code)
{
    for (const ErrorText& e : kErrorTexts)
        if (e.code == code)
            return e.message;
    return kUnknownError;
}

} // namespace rv
