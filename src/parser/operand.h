// Recognising one operand of a typed formula text, and rewriting the parallel
// operator '|' and the power '^' into plain products, quotients and powers
// before the symbolic solver encodes an equation side.
//
// These work on typed text only, never on text rewritten by the token cache.
// They read numbers with the number format passed in (its reader and decimal
// separator); ParserObj, which is a ZahlFormatObj, offers ClassifyOperand,
// SkipOperand and ScanTerm as members of the same names that pass itself.
#pragma once

#include "core/klpstr.h"

class ZahlFormatObj;

// Kinds of operands.
inline constexpr wchar_t kOperandNone = 0;
inline constexpr wchar_t kOperandNumber = L'#';
inline constexpr wchar_t kOperandLabel = L'%'; // [name] or 'name'
inline constexpr wchar_t kOperandBracket = L'K'; // ( ... ) with its matching ')'
inline constexpr wchar_t kOperandFunction = L'='; // a name of the function table
// Results of ScanTerm only:
inline constexpr wchar_t kOperandPower = L'^'; // a power chain left as it was
inline constexpr wchar_t kOperandPowerDistributed = L'P'; // (a*b)^n became (a^n*b^n)
inline constexpr wchar_t kOperandParallel = L'L'; // A|B became (A*B)\(A+B)

namespace rv {

// Reads one operand at pos (after one '+' or '-') and returns its kind; row
// receives the function table row of a name, else 255. pos ends behind the
// operand. Returns kOperandNone when there is none; pos is then unspecified
// but inside the text.
wchar_t ClassifyOperand(const ZahlFormatObj& format, const wchar_t* text, int& pos, unsigned char& row);

// ClassifyOperand reduced to found or not found.
bool SkipOperand(const ZahlFormatObj& format, const wchar_t* text, int& pos);

// Steps over an operand with its arguments (SIN COS X and [f](2) are one
// operand) and the blanks and comments behind it; with removeBlanks those are
// deleted from the text. With expand, also steps over the operand's chain of
// '^' and '|' operands and rewrites the chain: a parallel becomes
// (A*B)\(A+B), a power of a bracketed product or quotient is distributed over
// its factors, and a chain of powers gets one exponent that keeps the
// evaluator's grouping from the right (a^2^3 -> a^(2^3), (a^2)^3 -> a^(2*3)).
// Returns the operand's kind, or kOperandPower, kOperandPowerDistributed or
// kOperandParallel for a chain; pos ends behind what was read (or rewritten).
// A chain nested too deeply, or whose rewrite would grow the text beyond about
// a million characters, is refused: kOperandNone, with pos back at its start.
wchar_t ScanTerm(const ZahlFormatObj& format, KLPStr& text, int& pos, bool removeBlanks, bool expand);

// Steps over the '^' and '|' operands that follow an operand (each read with
// ScanTerm and expand, so nested chains are rewritten from the inside out).
// True when at least one operator was stepped over. ScanTerm walks a chain through the same walk,
// with the depth of its nesting counted. A chain refused as too deep leaves text and pos as they
// were, and false.
bool ScanPowerChain(const ZahlFormatObj& format, KLPStr& text, int& pos, bool removeBlanks);

// A|B -> (A*B)\(A+B), with A from start to op, op on the '|' and B from behind
// the '|' (or '||') to pos. pos ends behind the rewritten text. True.
bool ExpandParallel(KLPStr& text, int start, int op, int& pos);

// The base runs from start to end, the first '^' of the chain is at end and pos
// is behind the chain. The exponents of the chain are joined by '*'; a base
// that is a bracketed product or quotient is distributed over its factors.
// pos ends behind the rewritten text. True when the power was distributed.
// ScanTerm goes to the rewrite itself; this entry stays for the rewrite fuzz target.
bool ExpandPower(const ZahlFormatObj& format, KLPStr& text, int start, int end, int& pos, bool removeBlanks);

} // namespace rv
