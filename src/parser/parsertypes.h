// The records that the parser hands to and receives from its callers, and the
// atoms of its token cache.
//
// ParserObj (the parser class) offers the argument record and the error record
// as its nested names ParserObj::ArgList and ParserObj::FehlerRec. They are
// defined here as namespace-level types, so that the function entries below and
// every caller can use them without the whole parser, and ParserObj makes them
// its own with
//     using ArgList = ParserArgList;
//     using FehlerRec = ParserFehlerRec;
#pragma once

#include <string>
#include <vector>

#include "core/klpstr.h"
#include "parser/cpx.h"

// Parameter names and arguments of one call of a user function.
struct ParserArgList {
    // Parameter names as label references, each as written inside the
    // parameter text: [a] or 'name'; a plain name a is stored as [a].
    std::vector<KLPStr> labels;
    // The evaluated arguments of the current call, in call order.
    std::vector<Cpx> args;
};

// The evaluation error, thrown by value and reported to every caller.
struct ParserFehlerRec {
    int code = 0; // 0 no error
    int position = 0; // index into the evaluated text
    int function = 0; // index of the function entry being evaluated
    bool hasX = false; // x holds the x value of the error
    double x = 0.0;
    // The text of a number the reader refused (its error is the record's), empty for any other
    // error: the message names the number, which no x value explains.
    std::wstring number;
    // A number written with '.' or ',' where that is not the decimal separator ("1.5" where the
    // comma is, "1,5" outside every bracket where the point is): the separator as written and the
    // number as it is written here ("1,5"); empty for any other error. The message says so rather
    // than the code's, which names what the parser took the separator for.
    std::wstring separatorWritten;
    std::wstring numberMeant;

    ParserFehlerRec() = default;
    ParserFehlerRec(int code_, int position_, int function_, bool hasX_, double x_)
        : code(code_),
          position(position_),
          function(function_),
          hasX(hasX_),
          x(x_)
    {
    }

    void Reset() { *this = ParserFehlerRec(); }
};

// An atom is a marker character followed by an index character whose code is
// the index itself (1 to 255; references go further, see below). The index character can be any character, a
// bracket, a quote or a blank included: an atom is always read as one unit.
inline constexpr wchar_t kAtomFunction = L'='; // row of the function table, 1 to 64
inline constexpr wchar_t kAtomLiteral = L'#'; // slot of the literal array, 1 to 254
inline constexpr wchar_t kAtomReference = L'%'; // function list entry, see below

// A reference atom's index character names entries 1 to 255 by its low 8 bits,
// as typed text may hold one. Entries beyond 255 are written above the last
// code point, where no text read from outside can reach, so that a reference
// anywhere in a long worksheet is rewritten once and then found at once.
inline constexpr wchar_t kWideReferenceBase = 0x110000;
inline constexpr int kMaxWideReference = 0x7FFFFFFF - kWideReferenceBase;
inline int ReferenceAtomTarget(wchar_t index)
{
    return index >= kWideReferenceBase ? static_cast<int>(index - kWideReferenceBase) : static_cast<int>(index & 0xFF);
}
inline wchar_t ReferenceAtomIndex(int target)
{
    return target < 256 ? static_cast<wchar_t>(target) : static_cast<wchar_t>(kWideReferenceBase + target);
}

// Mixin of the classes that write atoms into formula texts.
class MarkerObj {
public:
    // Appends marker and index as a zero-terminated text, so an index 0 (which
    // would end the text) appends the marker alone. Returns the append's result.
    static bool AppendMarker(KLPStr& text, wchar_t marker, wchar_t index)
    {
        const wchar_t atom[3] = { marker, index, 0 };
        return text.Append(atom);
    }
};
