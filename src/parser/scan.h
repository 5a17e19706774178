// Scanning of formula texts shared by the evaluator and its users: blanks and
// quoted comments, brackets, the '=' that splits a function line, and labels.
//
// Texts are zero-terminated and positions are indices into them; no scanner
// ever steps past the terminator. Except where a comment below says otherwise,
// the scanners work on typed text. A text rewritten by the token cache holds
// atoms (a marker and an index character of any value, see parsertypes.h);
// only ScanTo with ScanMode::Rewritten steps over those as units.
//
// ParserObj offers SkipBlanks, FindLabelAt and FindLabel as members of the
// same names that forward here with its own text, position and list.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "parser/cpxobj.h"

namespace rv {

// Steps over blanks (' ' only) and quoted comments "...". Returns the index of
// an opening quote that has no closing one (pos then rests on the end of the
// text), else 0.
int SkipBlanks(const wchar_t* text, int& pos);

// Steps over one character, one quoted text with its closing quote, or one
// label [..] with its ']'. Never passes the end of the text.
void SkipElement(const wchar_t* text, int& pos);

} // namespace rv

enum class ScanMode {
    Typed, // the text as typed: every character counts by itself
    Rewritten, // may hold atoms: each is stepped over as one unit
};

namespace rv {

// Moves pos to the next stop character at bracket depth 0, stepping over quoted
// texts and labels whole. Returns true on a bracket error: a ')' that closes
// more than was opened (pos then rests just behind it), or brackets still open
// at the end of the text. Otherwise pos rests on the stop character or on the
// end of the text.
//
// With ScanMode::Rewritten an atom ('=', '#' or '%' where an operand begins)
// is stepped over with its index character, so an index that looks like a
// bracket, a quote or the stop character never counts; on a text without atoms
// both modes stop at the same place. Use it to skip a part of a term that the
// token cache may have rewritten (the arguments IF or S do not evaluate).
bool ScanTo(const wchar_t* text, int& pos, wchar_t stop, ScanMode mode = ScanMode::Typed);

// Index of the '=' that separates label and term of a function line: the last
// '=' at bracket depth 0, so that a comparison belongs inside brackets. -1 when
// none. bracketError, when given, receives whether a scan met a bracket error.
int FindEqualSign(const wchar_t* text, bool* bracketError = nullptr);

// True when the round and square brackets of the current entry's term are
// balanced and labels do not nest; brackets inside quoted texts do not count.
bool CheckBrackets(FunctionArrObj& list);

// Index of the first '(' outside square brackets, 0 when none.
int FindOpenBracket(const wchar_t* text);

// With pos on a '[' of text: the name runs to the next ']' (or the end of the
// text) and pos ends behind the ']'. Returns the index of the last entry
// (from 1 on) whose label is the name itself or the name in square brackets,
// compared case-sensitively; 0 when none. The list's cursor is put back.
int FindLabelAt(FunctionArrObj& list, const wchar_t* text, int& pos);

// The entry of a name given with or without its square brackets; 0 when none.
int FindLabel(FunctionArrObj& list, const wchar_t* name);

// FindLabelAt's answers for a list as it stands, from one walk over it, for a caller that knows
// when the labels or the places of its list change (the worksheet view, whose graph update and
// value tip look labels up again at every rest): a look-up is then a hash instead of a walk over
// every entry. Names that begin with a blank or a control character are not answered (the view
// reads comments, whose labels begin so, without telling): Find returns -1 for them.
class LabelIndex {
public:
    void Build(const FunctionArrObj& list);
    // The entry FindLabelAt finds under the name (without its brackets); -1: ask the list.
    int Find(std::wstring_view name) const;

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::wstring_view text) const { return std::hash<std::wstring_view>()(text); }
    };
    std::unordered_map<std::wstring, int, Hash, std::equal_to<>> last_;
};

} // namespace rv
