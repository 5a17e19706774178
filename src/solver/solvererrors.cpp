#include "solver/solvererrors.h"

#include "solver/solvertools.h"

namespace rv {

namespace {

struct ErrorText {
    int code;
    const wchar_t* text;
};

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

KLPStr SolverLimitText(int code)
{
    // Both codes are reached by systems whose elimination outgrows a fixed bound: the
    // symbols of one step (255 index characters) or the size of a constant. The error
    // text alone reads like a fault in the equations.
    if (code == kErrSolverMemory)
        return KLPStr(L"The system of equations is too large: one step needs more symbols than the solver holds.");
    if (code == kErrSolverConstantOverflow)
        return KLPStr(L"The system of equations is too large: its constants outgrow the solver's numbers.");
    return KLPStr();
}

KLPStr SolverErrorText(int code)
{
    for (const ErrorText& entry : kErrorTexts)
        if (entry.code == code)
            return KLPStr(entry.text);
    KLPStr text(kUnknownError);
    text.Append(kIndexLabel);
    text.AppendInt(code);
    return text;
}

} // namespace rv
