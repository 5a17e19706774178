/*
 * Maps the solver's error codes to message texts, adds an explaining line for the two size-limit
 * codes, and finds the first syntax fault in a typed term. FindTermFault reads the text once, left
 * to right. The expectOperand flag switches between the place of an operand and the place of an
 * operator. A stack holds the places of the open brackets. The last operator is remembered so that
 * a dangling one is reported at its own place. Operands other than brackets and labels are read by
 * ClassifyOperand with the number format. After a function name, the next operand may follow
 * without an operator.
 */
#include "solver/solvererrors.h"

#include <vector>

#include "core/charclass.h"
#include "parser/operand.h"
#include "parser/zahlformat.h"
#include "solver/solvertools.h"

namespace rv {

namespace {

// Pairs a solver error code with its message. A code that is not in kErrorTexts gets the
// unknown-error text.
struct ErrorText {
    int code;
    const wchar_t* text;
};

// SolverErrorText searches this table from the top, and the first entry with a matching code wins.
constexpr ErrorText kErrorTexts[] = {
    { kErrSolverNone, L"" },
    { kErrSolverMemory, L"Memory overflow !" },
    { kErrSolverSyntax, L"Syntax error !" },
    { kErrSolverParenthesis, L"Parenthesis error !" },
    { kErrSolverLineTooLong, L"Line too long !" },
    { kErrSolverConstantOverflow, L"Overflow during elimination of constants !" },
    { kErrSolverNoSquare, L"No square intermediate result !" },
    { kErrSolverNotSolved, L"Couldn't solve for searched label !" },
    { kErrSolverDivisionByZero, L"Division by zero during elimination of constants !" },
    { kErrSolverInFunctionEditor, L"Cannot solve equations in function editor!\nSolve equations in equations window!" },
};

constexpr const wchar_t* kUnknownError = L"Unknown error !";
constexpr const wchar_t* kIndexLabel = L" Index:";

} // namespace

KLPStr SolverLimitText(int code, int equationCount)
{
    // Both codes are reached by systems whose elimination outgrows a fixed bound: the
    // symbols of one step (255 index characters) or the size of a constant. The error
    // text alone reads like a fault in the equations. One equation is no system: what
    // outgrows the bound there is its own term or constant.
    const bool one = equationCount <= 1;
    if (code == kErrSolverMemory)
        return KLPStr(one
                ? L"The equation is too large: one step needs more symbols than the solver holds."
                : L"The system of equations is too large: one step needs more symbols than the solver holds.");
    if (code == kErrSolverConstantOverflow)
        return KLPStr(one ? L"A constant of the equation outgrows the solver's numbers."
                          : L"The system of equations is too large: its constants outgrow the solver's numbers.");
    // Any other code gets an empty text, so an empty result means there is no extra line.
    return KLPStr();
}

KLPStr SolverErrorText(int code)
{
    for (const ErrorText& entry : kErrorTexts)
        if (entry.code == code)
            return KLPStr(entry.text);
    // For a code that is not in the table, the message is the unknown-error text, then the index
    // label, then the code as AppendInt writes it.
    KLPStr text(kUnknownError);
    text.Append(kIndexLabel);
    text.AppendInt(code);
    return text;
}

namespace {

// These separate operands. Where an operand is due, '+' and '-' are read as its sign instead.
bool IsOperator(wchar_t c)
{
    return c == L'+' || c == L'-' || c == L'*' || c == L'/' || c == L'\\' || c == L'^' || c == L'|';
}

// Tells a bare name (kBareName) from a stray character when ClassifyOperand reads no operand.
bool StartsName(wchar_t c) { return IsAsciiLetter(c) || c == L'_'; }

} // namespace

TermFaultAt FindTermFault(const ZahlFormatObj& format, const wchar_t* text)
{
    if (text == nullptr)
        return {};
    const auto length = static_cast<int>(std::wcslen(text));
    std::vector<int> open; // the places of the '(' not closed yet
    // Starts true, so an operator at the very start is reported as kOperatorFirst.
    bool expectOperand = true;
    // Allows one sign per operand: in "--X" the second '-' is reported as kOperatorFirst.
    bool afterSign = false;
    bool afterFunction = false; // a name of the table, which may take its arguments in brackets
    // This is the operator or sign that last made an operand due. '(' and a list separator clear
    // it, so a ')' or the end reached after them is not blamed on an operator.
    wchar_t lastOperator = 0;
    int lastOperatorAt = 0;
    int pos = 0;
    while (pos < length) {
        const wchar_t c = text[pos];
        if (c == L' ') {
            ++pos;
            continue;
        }
        if (c == L'"') {
            // A comment, to its closing quote or the end.
            ++pos;
            while (pos < length && text[pos] != L'"')
                ++pos;
            // Steps over the closing quote only if one was found. An unclosed comment runs to the
            // end of the text.
            pos += pos < length ? 1 : 0;
            continue;
        }
        const bool listSeparator = format.AtListSeparator(text + pos) || c == L';' || c == L',';
        if (!expectOperand && afterFunction && !IsOperator(c) && c != L')' && !listSeparator) {
            // A name of the table takes the operand behind it: SIN X, SIN(X), SIN COS X.
            expectOperand = true;
            afterFunction = false;
        }
        if (!expectOperand) {
            if (IsOperator(c)) {
                lastOperator = c;
                lastOperatorAt = pos++;
                expectOperand = true;
                afterSign = false;
            } else if (c == L')') {
                if (open.empty())
                    return { TermFault::kUnmatchedBracket, pos, c };
                open.pop_back();
                ++pos;
            } else if (!open.empty() && listSeparator) {
                // Between the arguments of a function.
                ++pos;
                expectOperand = true;
                lastOperator = 0;
            } else if (StartsName(c) || IsDigit(c) || c == L'[' || c == L'\'' || c == L'(') {
                return { TermFault::kMissingOperator, pos, c };
            } else {
                return { TermFault::kStrayCharacter, pos, c };
            }
            afterFunction = false;
            continue;
        }
        // An operand is due.
        if ((c == L'+' || c == L'-') && !afterSign) {
            afterSign = true;
            lastOperator = c;
            lastOperatorAt = pos++;
            continue;
        }
        afterSign = false;
        if (c == L'(') {
            int next = pos + 1;
            // Looks past blanks for an immediate ')'. The terminating null of the text stops the
            // scan.
            while (text[next] == L' ')
                ++next;
            if (text[next] == L')')
                return { TermFault::kEmptyBrackets, pos, c };
            open.push_back(pos++);
            lastOperator = 0;
            continue;
        }
        // A ')' where an operand is due. "(X+)" is reported as kOperatorAtEnd at the '+'. "F(X,)"
        // has no operator to blame, so its bracket is reported as empty at the '('.
        if (c == L')') {
            if (open.empty())
                return { TermFault::kUnmatchedBracket, pos, c };
            if (lastOperator != 0)
                return { TermFault::kOperatorAtEnd, lastOperatorAt, lastOperator };
            return { TermFault::kEmptyBrackets, open.back(), L'(' };
        }
        if (IsOperator(c))
            return { TermFault::kOperatorFirst, pos, c };
        // A label is taken whole up to its closing ']' or quote. Its content is not checked.
        if (c == L'[' || c == L'\'') {
            const wchar_t close = c == L'[' ? L']' : L'\'';
            int end = pos + 1;
            while (end < length && text[end] != close)
                ++end;
            if (end >= length)
                return { TermFault::kUnclosedLabel, pos, c };
            pos = end + 1;
            expectOperand = false;
            continue;
        }
        const int start = pos;
        unsigned char row = 0;
        // ClassifyOperand moves pos past the operand it reads. A kind of kOperandNone, or no
        // progress, means nothing was read.
        const wchar_t kind = ClassifyOperand(format, text, pos, row);
        if (kind == kOperandNone || pos <= start) {
            if (StartsName(c))
                return { TermFault::kBareName, start, c };
            return { TermFault::kStrayCharacter, start, c };
        }
        // Only a function name lets the next character begin its operand without an operator.
        afterFunction = kind == kOperandFunction;
        expectOperand = false;
    }
    // Reports the innermost bracket still open, which is the last one pushed.
    if (!open.empty())
        return { TermFault::kUnclosedBracket, open.back(), L'(' };
    // "X+" ends with an operand due after the '+', so the fault is reported at the '+'. An empty
    // or all-blank text gives kNone, because lastOperator is still 0.
    if (expectOperand && lastOperator != 0)
        return { TermFault::kOperatorAtEnd, lastOperatorAt, lastOperator };
    return {};
}

} // namespace rv
