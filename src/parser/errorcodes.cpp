/*
 * Turns parser error codes into messages by a linear search of a fixed table. It also recognises a
 * number typed with the wrong decimal separator, returning the separator written and the number
 * meant, which SeparatorSlipText puts into the two placeholders of kSeparatorSlipMessage.
 */
#include "parser/errorcodes.h"

#include <cwchar>

#include "core/charclass.h"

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

bool FindSeparatorSlip(const wchar_t* text, int position, const wchar_t* decimal, const wchar_t* list,
    std::wstring& written, std::wstring& meant)
{
    if (text == nullptr || decimal == nullptr || list == nullptr || position < 0
        || static_cast<std::size_t>(position) >= std::wcslen(text))
        return false;
    const wchar_t c = text[position];
    // Only a '.' or ',' followed by a digit counts, and not the decimal separator itself when that
    // is a single character; position is below the length, so text[position + 1] reads at most the
    // terminator.
    if ((c != L'.' && c != L',') || (decimal[0] == c && decimal[1] == 0) || !IsDigit(text[position + 1]))
        return false;
    int begin = position;
    while (begin > 0 && IsDigit(text[begin - 1]))
        --begin;
    if (begin > 0) {
        const wchar_t before = text[begin - 1];
        // Digits behind a letter end a name ("A1"); behind an atom's marker they may be its index.
        if (begin < position && (IsAsciiLetter(before) || before == L'_' || before == L'#' || before == L'%'))
            return false;
        // A point or comma alone starts a number only where a number may start.
        if (begin == position && std::wcschr(L"+-*/\\^|(<>=;, ", before) == nullptr)
            return false;
        // Digits right after the decimal separator are already a fraction, as the 5 of "1.5,3"
        // when decimal is ".".
        if (before == decimal[0])
            return false;
    }
    // When c is the list separator, it separates arguments inside brackets: with list ",",
    // "f(1,5)" has depth 1 and is no slip, while "x=1,5" is one.
    if (list[0] == c && list[1] == 0) {
        int depth = 0;
        for (int i = 0; i < position; ++i)
            depth += text[i] == L'(' ? 1 : text[i] == L')' ? -1 : 0;
        if (depth > 0)
            return false;
    }
    int end = position + 1;
    while (IsDigit(text[end]))
        ++end;
    // An exponent, with an optional sign, belongs to the number, so "1,5e-3" is taken whole.
    if ((text[end] == L'e' || text[end] == L'E')
        && (IsDigit(text[end + 1]) || ((text[end + 1] == L'+' || text[end + 1] == L'-') && IsDigit(text[end + 2])))) {
        end += 2;
        while (IsDigit(text[end]))
            ++end;
    }
    // Example: decimal "." and text "x=1,5e-3" at position 3 give begin 2, written "," and meant
    // "1.5e-3".
    written.assign(1, c);
    meant.assign(text + begin, text + position);
    meant += decimal;
    meant.append(text + position + 1, text + end);
    return true;
}

std::wstring SeparatorSlipText(const std::wstring& written, const std::wstring& meant)
{
    std::wstring text(kSeparatorSlipMessage);
    const std::size_t first = text.find(L"%s");
    text.replace(first, 2, written);
    // Searches after the first replacement, so a "%s" inside written is not taken for the second
    // placeholder.
    text.replace(text.find(L"%s", first + written.size()), 2, meant);
    return text;
}

} // namespace rv
