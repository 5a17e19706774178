// The texts the solve dialog shows for the solver's error codes (codes in
// solvertools.h). They are the catalogue's keys: the dialog translates them.
#pragma once

#include "core/klpstr.h"

class ZahlFormatObj;

namespace rv {

// The message of a code: empty for 0, "Unknown error ! Index:" and the code for
// 208 and every code without a text of its own.
KLPStr SolverErrorText(int code);

// The line shown below the message of a code that a size limit of the solver sets (200, 204):
// it says that the system of equationCount equations is too large, or, for one equation, what of
// it is. Empty for the other codes.
KLPStr SolverLimitText(int code, int equationCount);

// What keeps a typed term (an expression, a side of an equation) from being read as the solver
// reads its operands, for the message of a syntax error: the solver itself says only that there
// is one. A name that is no function of the table is taken for a label typed without its brackets.
enum class TermFault {
    kNone,
    kUnclosedBracket, // a '(' without its ')'
    kUnmatchedBracket, // a ')' without a '(' before it
    kEmptyBrackets, // "()"
    kOperatorAtEnd, // an operator with nothing behind it: at the end or before ')'
    kOperatorFirst, // an operator with nothing before it
    kMissingOperator, // two operands side by side
    kUnclosedLabel, // a '[' without its ']'
    kBareName, // a name that is no label in brackets and no function
    kStrayCharacter, // a character that has no place in a term
};
struct TermFaultAt {
    TermFault fault = TermFault::kNone;
    int position = 0; // of the character at fault
    wchar_t character = 0; // the operator or the stray character
};
TermFaultAt FindTermFault(const ZahlFormatObj& format, const wchar_t* text);

} // namespace rv
