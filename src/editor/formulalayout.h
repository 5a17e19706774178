// Formula typesetting: turning the term of a formula line into layout items.
//
// A term is set in one font and size; fractions (the backslash operator) stack numerator over
// denominator with a bar, exponents are raised, bracket groups around raised or lowered content
// get drawn brackets, and label subscripts after an underscore are lowered. Everything moves by
// whole half-line units. The typesetter reads only the term's structure; it evaluates nothing.
// Its result lives in the line (levels, x positions, extents, group items and the layout text
// with its item markers, editor/bruch.h); the line drawer (editor/formuladraw.h) walks it.
//
// A layout is a pure function of the line's text, the editor's fonts and zoom, the parser's
// number format and the installed text measurer: laying a line out again after any change of
// zoom or view gives exactly what a fresh layout gives.
#pragma once

#include <vector>

#include "core/numarr.h"
#include "editor/bruch.h"
#include "editor/textcalc.h"

class ParserObj;

namespace rv {

// Bits of the editor's view-option word that layout reads.
inline constexpr int kViewTypeset = 1;
inline constexpr int kViewHideChildren = 2;
inline constexpr int kViewMarkLabels = 4;
inline constexpr int kViewAllBrackets = 8;

// Counted parts (the term, exponents, numerators, denominators) nest at most this deep.
inline constexpr int kMaxPartDepth = 50;
// Parts of any kind (bases of powers are not counted) nest at most this deep, so that a hostile
// line cannot exhaust the stack.
inline constexpr int kMaxPartNesting = 200;

// Lays out `line` as a line of an editor with these fonts, view options and edit mode: decides
// its kind, splits a formula line, typesets its term and stores its width and extents. Returns
// whether the line stands typeset (a formula line whose layout succeeded).
bool LayoutLine(TextCalcObj& editor, BruchType& line, const ParserObj& parser, int viewOptions, int editMode);

// With the brackets not all shown: the part of layoutText from `start` on is one operand; when
// it is enclosed in one bracket pair, both brackets become blanks.
void RemoveOuterBrackets(KLPStr& layoutText, unsigned start);

// A piece of the term as it is shown: every '*' outside square brackets becomes a middle dot
// (U+00B7); a star inside a label is part of its name.
void ReplaceMultiplySigns(KLPStr& piece);

} // namespace rv

class FormulaLayout {
public:
    FormulaLayout(TextCalcObj& editor, BruchType& line, const ParserObj& parser, bool showAllBrackets, bool markLabels);

    // Lays out the whole term as part 1 from x. `termOffset` is where the term starts in the
    // line's source text (for the error position). Returns the term's width; 0 with the line
    // marked layoutFailed on failure.
    int LayoutSubExpression(const wchar_t* term, int termOffset, int x);
    // The same for a term that is a whole text: laid out where it stands, not copied first (a
    // formula of millions of characters was copied at each key typed into it).
    int LayoutSubExpression(const KLPStr& term, int termOffset, int x);

    TextCalcObj& editor;
    BruchType& line;
    const ParserObj& parser;
    unsigned char showAllBrackets;
    unsigned char markLabels;
    int outerRefIndex = 0;
    int innerRefIndex = 0;
    int itemCount = 0;
    ShortArrObj outerRefs;
    ShortArrObj innerRefs;
    int depth = 0;

private:
    struct Part;
    struct Scan;

    int LayoutFormula(const KLPStr& text, int offset, int x, bool& raised, bool& lowered, int a, bool counted);
    int LayoutUpper(const KLPStr& text, int offset, int x, int b, int c, int d);
    int LayoutLower(const KLPStr& text, int offset, int x, int b, int c);
    void LayoutGroup(Part& part, const KLPStr& base, int offset, bool& raised, bool& lowered, int& raise);
    void LayoutOperator(Part& part, const Scan& scan, const KLPStr& text, int offset, int raise);
    bool ScanOperand(const wchar_t* text, int length, Scan& scan, int offset);
    bool ScanName(const wchar_t* text, Scan& scan, int offset);
    void AppendRuns(Part& part, const wchar_t* text, int length, bool withItem);
    void AppendPiece(Part& part, KLPStr& piece);
    void AppendLabelRuns(Part& part, const KLPStr& piece);
    void ReserveGap(int a, bool raised, bool r, bool lowered, bool l);
    void ShiftLevels(bool away, int from, int count = 1);
    void ResolveOverlap(int a, bool belowPrevious, int outerIndex, int innerIndex);
    bool AppendItem(int a, int group, int x);
    bool MarkPosition(int offset, int pos);

    int Level(int item) const { return item < 0 ? 0 : line.levels[static_cast<unsigned>(item)]; }
    int OuterExtent(int item) const;
    int InnerExtent(int item) const;
    int OuterGap(int a) const;
    int InnerGap(int a) const;
    void RaiseExtent(ShortArrObj& extent, int item, int value);

    bool failed_ = false;
    int nesting_ = 0;
    int scanPosition_ = 0; // where the scan stands in the line's text, for item overflow
};
