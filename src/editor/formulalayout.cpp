/*
 * Typesets one formula line. LayoutLine resets the line, copies the text before the term as it
 * stands and hands the term to FormulaLayout, which scans it operand by operand and lays out each
 * power or fraction's pieces as nested parts. Each part adds numbered items (markers in
 * layoutText) that record an x position, a level in half lines from the base line and a bracket
 * group. Parts raise the extents above and below of items and groups so that enclosing parts and
 * drawn brackets leave room; ReserveGap, ResolveOverlap and ShiftLevels move the levels of later
 * items apart. On failure the line keeps an error position, and its layout is cleared and measured
 * as plain text.
 */
#include "editor/formulalayout.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>

#include "parser/fraction.h"
#include "parser/parser.h"
#include "parser/scan.h"

namespace rv {

namespace {

constexpr wchar_t kMiddleDot = 0x00B7;

// Only ASCII letters and digits count here; other characters take the scanner's other branches.
bool IsLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

bool StartsWith(const wchar_t* text, const KLPStr& prefix)
{
    // An empty prefix never matches, so an empty separator is never taken as present.
    return prefix.GetLength() > 0 && std::wcsncmp(text, prefix.GetData(), prefix.GetLength()) == 0;
}

KLPStr Sub(const KLPStr& text, int from, int to)
{
    // The characters in [from, to); empty when to is not past from.
    KLPStr out;
    if (to > from)
        out.Append(text.GetData() + from, static_cast<unsigned>(to - from));
    return out;
}

// Markers and blanks carry no text of their own; the walkers of layoutText step over them.
unsigned SkipMarkers(const KLPStr& text, unsigned i)
{
    for (;;) {
        if (text[i] == kItemMarker)
            i += kItemMarkerUnits;
        else if (text[i] == kBarMarker)
            ++i;
        else
            return i;
    }
}

} // namespace

// Blanks the brackets of a piece that is wholly one bracketed group, scanning layoutText from
// start. "(a+b)" becomes " a+b ", while "(a)+(b)" keeps both pairs, because the first ')' brings
// the depth back to 0 with "+(b)" still after it. Brackets inside labels and comments are not
// counted. Blanks replace the brackets, so the text keeps its length.
void RemoveOuterBrackets(KLPStr& layoutText, unsigned start)
{
    const unsigned length = layoutText.GetLength();
    unsigned i = start;
    for (;;) {
        i = SkipMarkers(layoutText, i);
        if (i < length && layoutText[i] == L' ')
            ++i;
        else
            break;
    }
    if (i >= length || layoutText[i] != L'(')
        return;
    const unsigned open = i;
    int depth = 0;
    wchar_t closing = 0; // inside a label or comment: the character that ends it
    unsigned close = 0;
    for (; i < length; ++i) {
        i = SkipMarkers(layoutText, i);
        if (i >= length)
            break;
        const wchar_t c = layoutText[i];
        if (closing != 0) {
            if (c == closing)
                closing = 0;
        } else if (c == L'[') {
            closing = L']';
        } else if (c == L'"') {
            closing = L'"';
        } else if (c == L'(') {
            ++depth;
        } else if (c == L')' && --depth == 0) {
            close = i;
            break;
        }
    }
    // close stays 0 when no matching ')' was found; a real ')' can never sit at index 0, since it
    // comes after its '('.
    if (close == 0)
        return;
    // Only a pair that encloses the whole part goes: in (a+b)^2 the brackets belong to the base.
    for (unsigned j = close + 1; j < length; ++j) {
        j = SkipMarkers(layoutText, j);
        if (j < length && layoutText[j] != L' ')
            return;
    }
    layoutText.SetAt(open, L' ');
    layoutText.SetAt(close, L' ');
}

} // namespace rv

using namespace rv;

// One part being laid out: its reference item, where it starts, its width so far and its table
// of bracket groups (group 1 is the part's own).
struct FormulaLayout::Part {
    // a is the item whose level the part's later items copy; groups is the stack of open bracket
    // groups with the part's own at the bottom, and allGroups keeps every group opened, for the
    // room below a label subscript.
    int a = 0;
    int x = 0;
    int width = 0;
    std::vector<int> groups;
    std::vector<int> allGroups;
    int CurrentGroup() const { return groups.back(); }
};

// The state of the operand scan over one part's text.
struct FormulaLayout::Scan {
    int pos = 0;
    int depth = 0;
    // For each depth, where the operand that begins with the bracket at that depth started; a
    // function name counts as the start.
    std::vector<int> bracketStart; // per depth; -1 none
    int leftStart = -1;
    int leftDepth = 0;
    // The power or fraction operator this scan chose: its position, depth and character. leftStart
    // and rightEnd bound its operands.
    int opPos = -1;
    int opDepth = -1;
    wchar_t op = 0;
    int rightEnd = -1;
    bool firstToken = true;
    bool opFound = false;
    bool sign = false;
    bool prevOp = false;
    // Position of an underscore found in a label while labels are marked; -1 when there is none.
    int underscore = -1;
    // Start of an unclosed comment, where the text ends for layout; -1 when there is none.
    int commentStart = -1;

    int BracketStart() const
    {
        return static_cast<std::size_t>(depth) < bracketStart.size() ? bracketStart[static_cast<std::size_t>(depth)]
                                                                     : -1;
    }
    void SetBracketStart(int value)
    {
        if (static_cast<std::size_t>(depth) >= bracketStart.size())
            bracketStart.resize(static_cast<std::size_t>(depth) + 1, -1);
        bracketStart[static_cast<std::size_t>(depth)] = value;
    }
    // Blanks and closed comments; an unclosed comment is remembered and ends the text.
    void SkipBlanksAt(const wchar_t* text)
    {
        const int from = pos;
        const int open = SkipBlanks(text, pos);
        // A SkipBlanks result of 0 means no open comment, so a comment opening at position 0 is
        // caught by the next test: its '"' has no partner after it.
        if (open > 0)
            commentStart = open;
        else if (text[from] == L'"' && text[pos] == 0 && std::wcschr(text + from + 1, L'"') == nullptr)
            commentStart = from; // the parser's skipper reports an unclosed comment at 0 as none
    }
    // The rest of the text can no longer change what this scan found: the right operand is
    // known, the token after it was seen, and no enclosing bracket began before the left
    // operand (so no shallower operator can take over). The next scan starts after the right
    // operand anyway; stopping here keeps a long term linear instead of quadratic.
    bool Settled() const
    {
        if (!opFound || rightEnd < 0 || pos <= rightEnd + 1)
            return false;
        for (int d = 0; d < opDepth && static_cast<std::size_t>(d) < bracketStart.size(); ++d) {
            const int start = bracketStart[static_cast<std::size_t>(d)];
            if (start >= 0 && start < leftStart)
                return false;
        }
        return true;
    }
    // After an operand at the operator's depth its right operand ends, unless a power follows
    // (a power chain is one operand: a^b^c is a^(b^c), and a\b^2 has the denominator b^2).
    void NoteRightEnd(const wchar_t* text)
    {
        if (opFound && opDepth == depth && rightEnd < 0 && text[pos] != L'^')
            rightEnd = pos - 1;
    }
};

FormulaLayout::FormulaLayout(
    TextCalcObj& editor_, BruchType& line_, const ParserObj& parser_, bool showAllBrackets_, bool markLabels_)
    : editor(editor_),
      line(line_),
      parser(parser_),
      showAllBrackets(showAllBrackets_ ? 1 : 0),
      markLabels(markLabels_ ? 1 : 0)
{
    // Slot 0 of both reference tables names item 0, and the line's item tables are emptied so that
    // items number from 1.
    outerRefs.SetAt(0, 0);
    innerRefs.SetAt(0, 0);
    line.levels.Clear();
    line.xPositions.Clear();
    line.extentAbove.Clear();
    line.extentBelow.Clear();
    line.groupItems.Clear();
}

int FormulaLayout::LayoutSubExpression(const wchar_t* term, int termOffset, int x)
{
    return LayoutSubExpression(KLPStr(term), termOffset, x);
}

int FormulaLayout::LayoutSubExpression(const KLPStr& term, int termOffset, int x)
{
    bool raised = false;
    bool lowered = false;
    // The whole term becomes one counted part at item 1; the result is 0 once the line has failed.
    const int width = LayoutFormula(term, termOffset, x, raised, lowered, 1, true);
    return failed_ || line.layoutFailed ? 0 : width;
}

bool FormulaLayout::MarkPosition(int offset, int pos)
{
    // errorPos counts from the start of the line text. The false result lets callers returning int
    // give back a width of 0 and callers returning bool report failure.
    line.errorPos = offset + pos;
    line.layoutFailed = true;
    failed_ = true;
    return false;
}

bool FormulaLayout::AppendItem(int a, int group, int x)
{
    // Past kMaxItem the line fails at the token being scanned.
    if (itemCount >= kMaxItem)
        return MarkPosition(scanPosition_, 0);
    const int n = ++itemCount;
    AppendItemMarker(line.layoutText, n);
    line.groupItems.SetAt(static_cast<unsigned>(n), static_cast<short>(group));
    line.xPositions.SetAt(static_cast<unsigned>(n), x);
    // An item copies the level of the part's first item a. The first item itself (a == n) keeps
    // the level its caller stored at that index beforehand, as exponent() and numerator() do.
    if (a < n)
        line.levels.SetAt(static_cast<unsigned>(n), static_cast<short>(Level(a)));
    return true;
}

void FormulaLayout::RaiseExtent(ShortArrObj& extent, int item, int value)
{
    // Extents only grow; a negative item is ignored.
    if (item >= 0 && extent[static_cast<unsigned>(item)] < value)
        extent.SetAt(static_cast<unsigned>(item), static_cast<short>(value));
}

int FormulaLayout::OuterExtent(int item) const
{
    const auto i = static_cast<unsigned>(item);
    // Levels are half lines, negative above the base line and positive below (exponents and
    // numerators go up, denominators down). The outer extent is the side away from the base line,
    // with level 0 counting as above.
    return Level(item) <= 0 ? line.extentAbove[i] : line.extentBelow[i];
}

int FormulaLayout::InnerExtent(int item) const
{
    const auto i = static_cast<unsigned>(item);
    return Level(item) <= 0 ? line.extentBelow[i] : line.extentAbove[i];
}

int FormulaLayout::OuterGap(int a) const
{
    // The smallest distance in half lines from the reference item to the outer edge of any item
    // from a to itemCount; -1 with no reference or no items. A reference at level -3 and an item
    // at level -1 with outer extent 1 give 2 - 1 = 1.
    const int ref = outerRefs[static_cast<unsigned>(outerRefIndex)];
    if (ref < 0 || a > itemCount)
        return -1;
    int gap = 0;
    for (int i = a; i <= itemCount; ++i) {
        const int g = std::abs(Level(ref) - Level(i)) - OuterExtent(i);
        gap = i == a ? g : std::min(gap, g);
    }
    return gap;
}

int FormulaLayout::InnerGap(int a) const
{
    // The same, measured from the inner reference to the items' edges facing the base line.
    const int ref = innerRefs[static_cast<unsigned>(innerRefIndex)];
    if (ref < 0 || a > itemCount)
        return -1;
    int gap = 0;
    for (int i = a; i <= itemCount; ++i) {
        const int g = std::abs(Level(i) - Level(ref)) - InnerExtent(i);
        gap = i == a ? g : std::min(gap, g);
    }
    return gap;
}

void FormulaLayout::ShiftLevels(bool away, int from, int count)
{
    // Moves items from..itemCount by count half lines, away from the base line or toward it, on
    // the side of item from's level (0 counting as above). With from at level -1, away by 2, every
    // later item moves up two and from ends at -3.
    if (from < 1 || from > itemCount || count == 0)
        return;
    const int side = Level(from) > 0 ? 1 : -1;
    const int step = (away ? side : -side) * count;
    for (int i = from; i <= itemCount; ++i)
        line.levels.SetAt(static_cast<unsigned>(i), static_cast<short>(Level(i) + step));
}

void FormulaLayout::ReserveGap(int a, bool raised, bool r, bool lowered, bool l)
{
    // r asks for a half line above the part and l for one below; raised and lowered say the part
    // already has them. p grows the extent facing the base line, q the one facing away, and v =
    // growths + 1 - gap. For a part closer to the base line than the item before it, with q grown,
    // v = 2 moves its items away and v < 1 moves them in; otherwise a p growth moves them away.
    if (!(r || l) || Level(a) == 0)
        return;
    const bool below = std::abs(Level(a)) < std::abs(Level(a - 1));
    const int gap = below ? InnerGap(a) : OuterGap(a);
    const bool above = Level(a) <= 0;
    const bool p = (!above && !raised && r) || (above && !lowered && l);
    const bool q = (above && !raised && r) || (!above && !lowered && l);
    const auto i = static_cast<unsigned>(a);
    int increases = 0;
    if (p) {
        ShortArrObj& inner = above ? line.extentBelow : line.extentAbove;
        inner.SetAt(i, static_cast<short>(inner[i] + 1));
        ++increases;
    }
    if (q) {
        ShortArrObj& outer = above ? line.extentAbove : line.extentBelow;
        outer.SetAt(i, static_cast<short>(outer[i] + 1));
        ++increases;
    }
    const int v = increases + 1 - gap;
    if (below && q) {
        if (v == 2)
            ShiftLevels(true, a);
        else if (v < 1)
            ShiftLevels(false, a);
    } else if (p && !(below && v < 1)) {
        ShiftLevels(true, a);
    }
}

void FormulaLayout::ResolveOverlap(int a, bool belowPrevious, int outerIndex, int innerIndex)
{
    const auto i = static_cast<unsigned>(a);
    // Only a part closer to the base line than the item before it, and reaching above or below its
    // level, is adjusted.
    if (!belowPrevious || (line.extentAbove[i] == 0 && line.extentBelow[i] == 0))
        return;
    const int outerRef = outerRefs[static_cast<unsigned>(outerIndex)];
    // With both references set, the items between them move out by what the part needs beyond the
    // room left. Outer level -4 and inner -1 leave 2 half lines; extents of 1 and 1 need 3, so
    // those items move out by one.
    if (outerIndex > 0 && innerIndex > 0) {
        const int innerRef = innerRefs[static_cast<unsigned>(innerIndex)];
        const int room = std::abs(Level(outerRef)) - std::abs(Level(innerRef)) - 1;
        const int e = std::max(0, line.extentBelow[i] + line.extentAbove[i] + 1 - room);
        if (e > 0 && innerRef >= 0 && outerRef > innerRef) {
            const int from = innerRef + 1;
            const int side = Level(from) > 0 ? 1 : -1;
            for (int k = from; k <= outerRef && k <= itemCount; ++k)
                line.levels.SetAt(static_cast<unsigned>(k), static_cast<short>(Level(k) + side * e));
        }
    }
    // The part is then moved toward the base line by g half lines, enough that its outer edge
    // stays clear of the outer reference.
    const int g = OuterExtent(a) + 1 - std::abs(Level(outerRef) - Level(a));
    if (g > 0)
        ShiftLevels(false, a, g);
}

bool FormulaLayout::ScanName(const wchar_t* text, Scan& s, int offset)
{
    // Consecutive names, labels and quoted operands make one operand, each skipped by the parser;
    // a failure marks that token's start.
    while (IsLetter(text[s.pos]) || text[s.pos] == L'[' || text[s.pos] == L'\'') {
        const int start = s.pos;
        if (!parser.SkipOperand(text, s.pos))
            return MarkPosition(offset, start);
        // With labels marked, the first underscore in a token that starts with a label or quote is
        // kept, provided the token begins after the underscore already kept.
        if (markLabels && text[start] != 0 && !IsLetter(text[start]) && s.underscore < start) {
            for (int k = start; k < s.pos; ++k) {
                if (text[k] == L'_') {
                    s.underscore = k;
                    break;
                }
            }
        }
        s.SkipBlanksAt(text);
    }
    return true;
}

bool FormulaLayout::ScanOperand(const wchar_t* text, int length, Scan& s, int offset)
{
    // Only per-operator fields are reset; pos, depth and the bracket starts carry over from the
    // previous scan of the same part.
    s.firstToken = true;
    s.opFound = false;
    s.opPos = -1;
    s.opDepth = -1;
    s.rightEnd = -1;
    s.leftStart = -1;
    s.commentStart = -1;
    s.prevOp = false;
    s.sign = false;
    const KLPStr& listSeparator = parser.GetSeparators().listSeparator;
    const KLPStr& decimalSeparator = parser.GetSeparators().decimalSeparator;
    while (s.pos < length) {
        const bool prevOp = s.prevOp;
        const bool prevSign = s.sign;
        s.prevOp = false;
        s.sign = false;
        s.SkipBlanksAt(text);
        if (s.pos >= length)
            break;
        scanPosition_ = offset + s.pos;
        const wchar_t c = text[s.pos];
        if (StartsWith(text + s.pos, listSeparator)) {
            ++s.pos;
        } else if (c == L'[' || c == L'\'' || IsLetter(c) || IsDigit(c) || StartsWith(text + s.pos, decimalSeparator)) {
            const int start = s.pos;
            // Until an operator is found, each operand becomes the new left operand, so the left
            // operand is the one just before '^' or '\': in "a+b^2" it is b.
            if (!s.opFound) {
                s.leftStart = start;
                s.leftDepth = s.depth;
            }
            if (!ScanName(text, s, offset))
                return false;
            // A number is read as a fraction literal when the parser finds one, otherwise as a
            // decimal; a decimal error fails at the number's start.
            if (IsDigit(text[s.pos]) || StartsWith(text + s.pos, decimalSeparator)) {
                unsigned p = static_cast<unsigned>(s.pos);
                int error = 0;
                FractionRec fraction;
                const bool ok = parser.ParseFraction(text, p, error, fraction);
                if (!ok || error != 0 || !fraction.isFraction) {
                    p = static_cast<unsigned>(s.pos);
                    error = 0;
                    parser.ParseDecimal(text, p, error);
                    if (error != 0)
                        return MarkPosition(offset, s.pos);
                }
                s.pos = static_cast<int>(p);
            } else if (text[s.pos] == L'(') {
                s.SetBracketStart(start);
                ++s.depth;
                ++s.pos;
            }
            s.SkipBlanksAt(text);
            s.NoteRightEnd(text);
        } else {
            switch (c) {
            case L'(':
                s.SetBracketStart(s.pos);
                ++s.depth;
                ++s.pos;
                break;
            case L')':
                // Only the start at the inner depth is cleared. The start at the outer depth
                // stays, so a '^' or '\' after ')' can take the whole bracket as its left operand.
                s.SetBracketStart(-1);
                if (s.depth < 1)
                    return MarkPosition(offset, s.pos);
                --s.depth;
                ++s.pos;
                s.SkipBlanksAt(text);
                s.NoteRightEnd(text);
                break;
            case L'+':
            case L'-':
            case L'*':
            case L'/':
            case L'<':
            case L'=':
            case L'>':
            case L'|': {
                const bool isSign = c == L'+' || c == L'-';
                const wchar_t next = text[s.pos + 1];
                const bool pair = (c == L'>' && next == L'=') || (c == L'<' && (next == L'=' || next == L'>'))
                    || (c == L'|' && next == L'|');
                // Two operators in a row fail unless the second is a sign after a non-sign: "a*-b"
                // passes, while "a+-b" and "a--b" fail.
                if (prevOp && !(isSign && !prevSign))
                    return MarkPosition(offset, s.pos);
                s.sign = isSign;
                s.prevOp = true;
                // An operator ends any bracketed operand at this depth.
                s.SetBracketStart(-1);
                s.pos += pair ? 2 : 1;
                break;
            }
            case L'\\':
            case L'^': {
                // The operator is taken when a left operand exists and either no operator was
                // found yet or this one is shallower, with a bracket at its depth that opened
                // before that left operand. In "(a^b)\c" the '^' is taken at depth 1; at '\' the
                // depth-0 bracket starts at 0, before leftStart 1, so the fraction takes over and
                // "(a^b)" becomes its numerator.
                bool taken = s.leftStart >= 0
                    && (!s.opFound || (s.depth < s.opDepth && s.BracketStart() >= 0 && s.BracketStart() < s.leftStart));
                // A fraction right after the power or fraction just found takes it as its
                // numerator (x^2\y, x\y\z), as the evaluator groups them.
                if (!taken && c == L'\\' && s.opFound && s.depth == s.opDepth && s.rightEnd == s.pos - 1)
                    taken = true;
                if (prevOp)
                    return MarkPosition(offset, s.pos);
                if (taken) {
                    // The left operand then widens to the bracket that encloses the operator found
                    // before.
                    if (!s.firstToken && s.depth < s.leftDepth && s.BracketStart() >= 0) {
                        s.leftStart = s.BracketStart();
                        s.leftDepth = s.depth;
                    }
                    s.opPos = s.pos;
                    s.opDepth = s.depth;
                    s.op = c;
                    s.opFound = true;
                    s.rightEnd = -1;
                }
                s.prevOp = true;
                ++s.pos;
                int after = s.pos;
                SkipBlanks(text, after);
                // '^' and '\' may not be followed by '*', '/' or '\'; the line fails at that
                // character.
                if (text[after] == L'*' || text[after] == L'/' || text[after] == L'\\')
                    return MarkPosition(offset, after);
                break;
            }
            default: // ']' outside a label, and every character no term may hold
                return MarkPosition(offset, s.pos);
            }
        }
        s.firstToken = false;
        s.SkipBlanksAt(text);
        if (s.Settled())
            break;
    }
    return true;
}

// Lays out text as one part at x, with first item a; returns the part's width, or 0 once the line
// has failed. Each pass finds one power or fraction, emits the text before its left operand as
// runs, lays out the operator's pieces as nested parts and resumes after the right operand. raised
// and lowered report the room reserved above and below. Counted parts raise depth, which indexes
// the reference tables.
int FormulaLayout::LayoutFormula(
    const KLPStr& text, int offset, int x, bool& raised, bool& lowered, int a, bool counted)
{
    if (failed_)
        return 0;
    // Every recursive call counts, counted or not, and the count is undone on every return.
    struct Nesting {
        int& n;
        explicit Nesting(int& count) : n(++count) { }
        ~Nesting() { --n; }
    } nesting(nesting_);
    if (nesting_ > kMaxPartNesting)
        return MarkPosition(offset, 0);
    // This is taken before any item is added, so it compares levels as the caller left them.
    const bool belowPrevious = std::abs(Level(a)) < std::abs(Level(a - 1));
    const int outerIndex = outerRefIndex;
    const int innerIndex = innerRefIndex;
    if (counted && ++depth > kMaxPartDepth)
        return MarkPosition(offset, 0);
    scanPosition_ = offset;
    if (!AppendItem(a, a, x))
        return 0;
    Part part;
    part.a = a;
    part.x = x;
    // The part's own group is the item made right after its first one.
    part.groups = { itemCount + 1 };
    part.allGroups = part.groups;

    const wchar_t* t = text.GetData();
    const int length = static_cast<int>(text.GetLength());
    Scan s;
    int emitted = 0;
    int raise = 0;
    do {
        if (!ScanOperand(t, length, s, offset))
            return 0;
        // An unclosed comment ends the text being typeset; at the top level it is emitted
        // separately after the loop.
        if (s.commentStart >= 0)
            s.pos = s.commentStart;
        if (!s.opFound)
            break;
        // An underscore after the left operand's start lies in a piece that is laid out as its own
        // part, and that part handles it.
        if (s.underscore > s.leftStart)
            s.underscore = -1;
        ReserveGap(a, raised, true, lowered, s.op == L'\\');
        if (!AppendItem(a, part.CurrentGroup(), x + part.width))
            return 0;
        AppendRuns(part, t + emitted, s.leftStart - emitted, false);
        // An operator whose right operand never ended, as in a trailing "a^", fails at the
        // operator.
        if (s.rightEnd < 0)
            return MarkPosition(offset, s.opPos);
        // The base of a power is laid out first as a group at the part's level; its height above
        // decides how far the exponent rises.
        if (s.op == L'^')
            LayoutGroup(part, Sub(text, s.leftStart, s.opPos), offset + s.leftStart, raised, lowered, raise);
        LayoutOperator(part, s, text, offset, raise);
        if (failed_)
            return 0;
        if (s.op == L'\\')
            lowered = true;
        raised = true;
        // Scanning resumes after the right operand at the operator's depth, and emitted marks the
        // text already placed.
        s.pos = s.rightEnd + 1;
        s.depth = s.opDepth;
        emitted = s.pos;
    } while (s.pos < length);

    // A label subscript with no lowered piece yet reserves a half line below the part and below
    // every group it opened.
    if (s.underscore >= 0 && !lowered) {
        ReserveGap(a, raised, false, lowered, true);
        RaiseExtent(line.extentBelow, a, 1);
        for (int group : part.allGroups)
            RaiseExtent(line.extentBelow, group, 1);
        lowered = true;
    }
    if (!AppendItem(a, part.CurrentGroup(), x + part.width))
        return 0;
    AppendRuns(part, t + emitted, s.pos - emitted, false);
    // A trailing unclosed comment is kept only at the top level, as a run with an item of its own.
    if (Level(a) == 0 && s.commentStart >= 0)
        AppendRuns(part, t + s.commentStart, length - s.commentStart, true);
    if (failed_)
        return 0;
    if (counted)
        --depth;
    ResolveOverlap(a, belowPrevious, outerIndex, innerIndex);
    // Brackets still open fail the line without moving the error position.
    if (s.depth != 0) {
        line.layoutFailed = true;
        failed_ = true;
        return 0;
    }
    return part.width;
}

void FormulaLayout::LayoutGroup(Part& part, const KLPStr& base, int offset, bool& raised, bool& lowered, int& raise)
{
    // The base is an uncounted part at the enclosing part's level, placed after the text already
    // emitted. Its own group is item second, whose extents the enclosing group takes over. raise
    // is the base's height above, at least one half line: a base reaching two half lines above
    // lifts the exponent by two.
    line.levels.SetAt(static_cast<unsigned>(itemCount + 1), static_cast<short>(Level(itemCount)));
    raised = true;
    const int second = itemCount + 2;
    part.width += LayoutFormula(base, offset, part.x + part.width, raised, lowered, part.a, false);
    if (failed_)
        return;
    const int group = part.CurrentGroup();
    RaiseExtent(line.extentAbove, group, line.extentAbove[static_cast<unsigned>(second)]);
    RaiseExtent(line.extentBelow, group, line.extentBelow[static_cast<unsigned>(second)]);
    raise = std::max(1, static_cast<int>(line.extentAbove[static_cast<unsigned>(second)]));
    line.layoutText.Append(L' ');
}

int FormulaLayout::LayoutUpper(const KLPStr& text, int offset, int x, int b, int c, int d)
{
    // The piece becomes a new counted part at item f, whose level the caller has stored. The
    // enclosing item b and group c then reach d half lines plus the piece's own height above it:
    // an exponent raised 1 with no extents of its own needs 1.
    const int f = itemCount + 1;
    bool raised = false;
    bool lowered = false;
    const int width = LayoutFormula(text, offset, x, raised, lowered, f, true);
    const auto i = static_cast<unsigned>(f);
    const int need = d + line.extentAbove[i] + line.extentBelow[i];
    RaiseExtent(line.extentAbove, b, need);
    RaiseExtent(line.extentAbove, c, need);
    return width;
}

int FormulaLayout::LayoutLower(const KLPStr& text, int offset, int x, int b, int c)
{
    // The same for a piece one level down: b and c reach the piece's height plus one half line
    // below.
    const int f = itemCount + 1;
    bool raised = false;
    bool lowered = false;
    const int width = LayoutFormula(text, offset, x, raised, lowered, f, true);
    const auto i = static_cast<unsigned>(f);
    const int need = line.extentAbove[i] + line.extentBelow[i] + 1;
    RaiseExtent(line.extentBelow, b, need);
    RaiseExtent(line.extentBelow, c, need);
    return width;
}

void FormulaLayout::LayoutOperator(Part& part, const Scan& s, const KLPStr& text, int offset, int raise)
{
    // Each lambda stores the next item's level (exponent up by raise, numerator up one,
    // denominator down one) before laying out its piece, and blanks the piece's enclosing brackets
    // unless all brackets are shown. d indexes the reference tables: the first piece is laid out
    // with the inner reference at the last item, the second with the inner (on the base line) or
    // outer reference there.
    const int d = depth;
    const int a = part.a;
    const int g = part.CurrentGroup();
    const int x = part.x + part.width;
    const bool fraction = s.op == L'\\';
    // Which half each piece goes to is decided once: the pieces' own layout may shift a.
    const int aLevel = Level(a);
    const KLPStr right = Sub(text, s.opPos + 1, s.rightEnd + 1);
    const int rightOffset = offset + s.opPos + 1;
    const KLPStr left = Sub(text, s.leftStart, s.opPos);
    const int leftOffset = offset + s.leftStart;

    int numWidth = 0, numFirst = 0, numLast = 0;
    int denWidth = 0, denFirst = 0, denLast = 0;
    auto exponent = [&] {
        line.levels.SetAt(static_cast<unsigned>(itemCount + 1), static_cast<short>(Level(itemCount) - raise));
        const unsigned start = line.layoutText.GetLength();
        part.width += LayoutUpper(right, rightOffset, x, a, g, raise);
        if (!showAllBrackets)
            RemoveOuterBrackets(line.layoutText, start);
    };
    auto numerator = [&] {
        line.levels.SetAt(static_cast<unsigned>(itemCount + 1), static_cast<short>(Level(itemCount) - 1));
        const unsigned start = line.layoutText.GetLength();
        numFirst = itemCount + 1;
        numWidth = LayoutUpper(left, leftOffset, x, a, g, 1);
        numLast = itemCount;
        if (!showAllBrackets)
            RemoveOuterBrackets(line.layoutText, start);
    };
    auto denominator = [&] {
        line.levels.SetAt(static_cast<unsigned>(itemCount + 1), static_cast<short>(Level(itemCount) + 1));
        const unsigned start = line.layoutText.GetLength();
        denFirst = itemCount + 1;
        denWidth = LayoutLower(right, rightOffset, x, a, g);
        denLast = itemCount;
        if (!showAllBrackets)
            RemoveOuterBrackets(line.layoutText, start);
    };

    int savedIndex = innerRefIndex;
    innerRefIndex = d;
    outerRefs.SetAt(static_cast<unsigned>(d), -1);
    innerRefs.SetAt(static_cast<unsigned>(d), static_cast<short>(itemCount));
    unsigned denText = 0, barText = 0, numText = 0;
    // At or above the base line the upper piece comes first; below it the denominator comes first,
    // and the text is reordered afterwards.
    if (aLevel <= 0) {
        if (fraction)
            numerator();
        else
            exponent();
    } else if (fraction) {
        denText = line.layoutText.GetLength();
        denominator();
        barText = line.layoutText.GetLength();
    }
    if (failed_)
        return;
    innerRefIndex = savedIndex;
    innerRefs.SetAt(static_cast<unsigned>(d), -1);
    int barEnd = 0;
    // The bar is two items joined by a bar marker, both at x for now. The second moves to the
    // part's end below, so the walk draws the bar across the wider piece.
    if (fraction) {
        if (!AppendItem(a, g, x))
            return;
        line.layoutText.Append(kBarMarker);
        if (!AppendItem(a, g, x))
            return;
        barEnd = itemCount;
    }
    const bool inner = aLevel == 0;
    int& index = inner ? innerRefIndex : outerRefIndex;
    ShortArrObj& refs = inner ? innerRefs : outerRefs;
    savedIndex = index;
    index = d;
    refs.SetAt(static_cast<unsigned>(d), static_cast<short>(itemCount));
    if (aLevel <= 0 && fraction) {
        denominator();
    } else if (aLevel > 0) {
        if (!fraction) {
            exponent();
        } else {
            numText = line.layoutText.GetLength();
            numerator();
            if (!failed_) {
                // Items were made denominator first; the text reads numerator, bar, denominator.
                // Only this fraction's own tail is rebuilt.
                KLPStr& lt = line.layoutText;
                KLPStr tail = Sub(lt, static_cast<int>(numText), static_cast<int>(lt.GetLength()));
                tail.Append(Sub(lt, static_cast<int>(barText), static_cast<int>(numText)));
                tail.Append(Sub(lt, static_cast<int>(denText), static_cast<int>(barText)));
                lt.Truncate(denText);
                lt.Append(tail);
            }
        }
    }
    index = savedIndex;
    if (failed_ || !fraction)
        return;
    // A first item of 0 (a piece that was not laid out) moves nothing.
    auto move = [&](int first, int last, int dx) {
        for (int k = first; k <= last && k > 0; ++k)
            line.xPositions.SetAt(static_cast<unsigned>(k), line.xPositions[static_cast<unsigned>(k)] + dx);
    };
    // The narrower piece is centred: with a numerator 40 wide and a denominator 20 wide, the part
    // grows by 40 and the denominator's items move right by 10.
    if (denWidth < numWidth) {
        part.width += numWidth;
        move(denFirst, denLast, (numWidth - denWidth) / 2);
    } else {
        part.width += denWidth;
        move(numFirst, numLast, (denWidth - numWidth) / 2);
    }
    line.xPositions.SetAt(static_cast<unsigned>(barEnd), part.x + part.width);
}

void FormulaLayout::AppendRuns(Part& part, const wchar_t* text, int length, bool withItem)
{
    // Text goes to layoutText in measured pieces: a comment whole, anything else cut before '('
    // and '"' and after ')', never inside a label. Each '(' starts an item that opens a group of
    // its own; each ')' closes the innermost group and hands its extents to the enclosing one.
    // withItem puts an item first.
    if (withItem && !AppendItem(part.a, part.CurrentGroup(), part.x + part.width))
        return;
    int i = 0;
    KLPStr piece;
    while (i < length && !failed_) {
        if (text[i] == L'(') {
            // The bracket opens a group whose item is the one made here.
            if (!AppendItem(part.a, itemCount + 1, part.x + part.width))
                return;
            part.groups.push_back(itemCount);
            part.allGroups.push_back(itemCount);
        }
        int end = i + 1;
        bool closes = false;
        if (text[i] == L'"') {
            while (end < length && text[end] != L'"')
                ++end;
            if (end < length)
                ++end;
        } else {
            // Cut before '(' and a comment, after ')'; never inside a label.
            end = i;
            bool inLabel = false;
            while (end < length) {
                const wchar_t c = text[end];
                if (end > i && !inLabel && (c == L'(' || c == L'"'))
                    break;
                ++end;
                if (inLabel) {
                    inLabel = c != L']';
                } else if (c == L'[') {
                    inLabel = true;
                } else if (c == L')') {
                    closes = true;
                    break;
                }
            }
        }
        piece.Assign(L"");
        piece.Append(text + i, static_cast<unsigned>(end - i));
        AppendPiece(part, piece);
        i = end;
        // The part's own group at the bottom of the stack is never popped, so an extra ')' closes
        // nothing.
        if (closes && part.groups.size() > 1) {
            const int closing = part.groups.back();
            part.groups.pop_back();
            const int enclosing = part.groups.back();
            RaiseExtent(line.extentAbove, enclosing, line.extentAbove[static_cast<unsigned>(closing)]);
            RaiseExtent(line.extentBelow, enclosing, line.extentBelow[static_cast<unsigned>(closing)]);
            if (i < length && !AppendItem(part.a, enclosing, part.x + part.width))
                return;
        }
    }
}

void rv::ReplaceMultiplySigns(KLPStr& piece)
{
    // '*' outside labels is shown as a middle dot, so in "a*[b*c]" only the first one changes.
    bool inLabel = false;
    for (unsigned k = 0; k < piece.GetLength(); ++k) {
        const wchar_t c = piece[k];
        if (c == L'[')
            inLabel = true;
        else if (c == L']')
            inLabel = false;
        else if (c == L'*' && !inLabel)
            piece.SetAt(k, kMiddleDot);
    }
}

void FormulaLayout::AppendPiece(Part& part, KLPStr& piece)
{
    // The piece is rewritten before measuring, so widths are those of the text as shown.
    ReplaceMultiplySigns(piece);
    if (markLabels) {
        AppendLabelRuns(part, piece);
        return;
    }
    part.width += editor.MeasureText(piece.GetData(), piece.GetLength(), false).width;
    line.layoutText.Append(piece);
}

void FormulaLayout::AppendLabelRuns(Part& part, const KLPStr& piece)
{
    // A label "[name_sub]" outside a comment is split at its first underscore: "[name" at the
    // part's level, a blank, an item one half line lower holding "sub]", then an item back at the
    // part's level. A label without an underscore or a ']' stays in the plain run. The lowered run
    // counts as the whole label's width less that of "[name_".
    const wchar_t* p = piece.GetData();
    const unsigned length = piece.GetLength();
    auto run = [&](unsigned from, unsigned to) {
        if (to <= from)
            return;
        part.width += editor.MeasureText(p + from, to - from, true).width;
        line.layoutText.Append(p + from, to - from);
    };
    unsigned plain = 0;
    bool inComment = false;
    for (unsigned i = 0; i < length; ++i) {
        if (p[i] == L'"')
            inComment = !inComment;
        if (inComment || p[i] != L'[')
            continue;
        unsigned close = i + 1;
        while (close < length && p[close] != L']')
            ++close;
        unsigned underscore = i + 1;
        while (underscore < close && p[underscore] != L'_')
            ++underscore;
        if (close >= length || underscore >= close) {
            i = close;
            continue;
        }
        run(plain, i);
        const unsigned head = underscore - i; // "[name" without the underscore
        part.width += editor.MeasureText(p + i, head, true).width;
        line.layoutText.Append(p + i, head);
        // The blank adds width only when the label style is italic; it always goes into the text.
        if ((editor.GetLabelStyle() & kAttrItalic) == kAttrItalic)
            part.width += editor.MeasureText(L" ", 1, false).width;
        line.layoutText.Append(L' ');
        if (!AppendItem(part.a, part.CurrentGroup(), part.x + part.width))
            return;
        // The subscript item sits half a line below the part's level; the next item copies
        // Level(part.a) again.
        line.levels.SetAt(static_cast<unsigned>(itemCount), static_cast<short>(Level(itemCount) + 1));
        const int whole = editor.MeasureText(p + i, close + 1 - i, true).width;
        const int upTo = editor.MeasureText(p + i, underscore + 1 - i, true).width;
        part.width += whole - upTo;
        line.layoutText.Append(p + underscore + 1, close - underscore);
        if (!AppendItem(part.a, part.CurrentGroup(), part.x + part.width))
            return;
        // The part and its current group keep a half line below for the subscript.
        RaiseExtent(line.extentBelow, part.a, 1);
        RaiseExtent(line.extentBelow, part.CurrentGroup(), 1);
        plain = close + 1;
        i = close;
    }
    run(plain, length);
}

namespace rv {

namespace {

bool HoldsMarker(const FormatStrObj& text, int& at)
{
    // Reports the first marker's position in the source text.
    for (unsigned i = 0; i < text.GetLength(); ++i) {
        if (text[i] == kItemMarker || text[i] == kBarMarker) {
            at = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

// The width of the whole text as drawn without typesetting: its pieces between format codes,
// each in the format in force there.
int PlainWidth(TextCalcObj& editor, const FormatStrObj& text, bool markLabels)
{
    const wchar_t* d = text.GetData();
    const unsigned length = text.GetLength();
    int width = 0;
    unsigned start = 0;
    bool switched = false;
    for (unsigned i = 0; i <= length; ++i) {
        if (i < length && d[i] != FormatStrObj::kCodeStart)
            continue;
        width += editor.MeasureText(d + start, i - start, markLabels).width;
        if (i == length)
            break;
        const wchar_t attribute = d[i + 1];
        const bool height = attribute != FormatStrObj::kPageBreak && (attribute & kAttrHeightFollows) != 0;
        if (attribute != FormatStrObj::kPageBreak && attribute != 0) {
            editor.SelectFormat(attribute, height ? d[i + 2] : 0, false);
            switched = true;
        }
        // Steps past the attribute and, when there is one and it is not zero, the height byte;
        // start then points just after the code.
        i += attribute == 0 ? 0 : (height && d[i + 2] != 0 ? 2 : 1);
        start = i + 1;
    }
    // The format goes back to plain only when a code changed it.
    if (switched)
        editor.SelectFormat(kAttrPlain, 0, false);
    return width;
}

} // namespace

bool LayoutLine(TextCalcObj& editor, BruchType& line, const ParserObj& parser, int viewOptions, int editMode)
{
    // Returns true only for a formula that typeset. Text lines and failed formulas end with empty
    // layout tables and the plain width. With the typeset view off, a formula is still laid out
    // but its width is the plain one.
    const bool typesetView = (viewOptions & kViewTypeset) != 0;
    const bool markLabels = (viewOptions & kViewMarkLabels) != 0;
    line.layoutText.Assign(L"");
    line.errorPos = 0;
    line.layoutFailed = false;
    line.laidOut = true;
    line.isTextLine = IsTextLine(line.text);
    line.levels.Clear();
    line.xPositions.Clear();
    line.groupItems.Clear();
    line.extentAbove.Clear();
    line.extentBelow.Clear();
    // Group 1 is the line's own; the walkers read its extents to place the base line.
    line.extentAbove.SetAt(1, 0);
    line.extentBelow.SetAt(1, 0);
    int width = 0;
    bool bracketError = false;
    if (!line.isTextLine) {
        int termStart = 0;
        int marker = 0;
        if (HoldsMarker(line.text, marker)) {
            // Markers belong to layoutText alone; a source text holding one cannot be typeset.
            line.layoutFailed = true;
            line.errorPos = marker;
        } else {
            // FindTermStart gives where the term to typeset begins, and it flags unbalanced
            // brackets; the text before termStart is copied and measured as it stands.
            termStart = FindTermStart(line.text.GetData(), editMode, bracketError);
        }
        if (!line.layoutFailed) {
            line.layoutText.Append(line.text.GetData(), static_cast<unsigned>(termStart));
            const int nameWidth = termStart > 0
                ? editor.MeasureText(line.text.GetData(), static_cast<unsigned>(termStart), markLabels).width
                : 0;
            FormulaLayout layout(editor, line, parser, (viewOptions & kViewAllBrackets) != 0, markLabels);
            width = nameWidth
                + (termStart == 0 ? layout.LayoutSubExpression(line.text, 0, nameWidth)
                                  : layout.LayoutSubExpression(line.text.GetData() + termStart, termStart, nameWidth));
            // Unbalanced brackets fail the line; typesetting it anyway finds where they fail.
            if (bracketError)
                line.layoutFailed = true;
        }
    }
    // Label fonts count in the plain width only in the typeset view with labels marked and the
    // layout intact.
    if (!typesetView || line.layoutFailed || line.isTextLine)
        width = PlainWidth(editor, line.text, !line.layoutFailed && typesetView && markLabels);
    line.width = width;
    if (!line.layoutFailed && !line.isTextLine)
        return true;
    line.layoutText.Assign(L"");
    line.levels.Clear();
    line.xPositions.Clear();
    line.groupItems.Clear();
    line.extentAbove.Clear();
    line.extentBelow.Clear();
    // A text line's extra rows go above its base line; a failed formula gets none.
    line.extentAbove.SetAt(1, static_cast<short>(line.isTextLine ? editor.GetExtraTextRows(line.text) : 0));
    line.extentBelow.SetAt(1, 0);
    return false;
}

} // namespace rv
