/*
 * Exercises the worksheet text model on its own: typing in insert and overwrite mode, splitting
 * and joining lines, page-break lines, the codes that sit inside a line without taking a column,
 * offsets, find, replace and growing the selection. Each test builds a fresh EditTextObj with
 * SetText, places the caret with the shared helpers, makes one or a few editing calls, then checks
 * the text, the selection and what UndoRedo(false) and UndoRedo(true) bring back. Table-driven
 * tests run each case under SCOPED_TRACE so a failure names its case. Replace all is checked
 * against ReplaceHitByHit, which repeats FindText and InsertText, so the two must agree on text,
 * caret and count.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "editor/edittext.h"
#include "edittext_helpers.h"

namespace rv {
namespace {

// Types each character through TypeChar, as separate key presses would; the tests then show
// whether those presses merge into one undo item.
void TypeAll(EditTextObj& model, const wchar_t* text, bool insertMode = true)
{
    for (const wchar_t* c = text; *c != 0; ++c)
        model.TypeChar(*c, insertMode);
}

// UndoRedo(false) returns false once nothing is left to undo, so the loop ends at the text as
// SetText left it.
void UndoAll(EditTextObj& model)
{
    while (model.UndoRedo(false)) { }
}

TEST(EditKeysTest, OverwriteReplacesAndAppendsAtTheEndAndOneUndoRestores)
{
    EditTextObj model;
    model.SetText(L"abc");
    Caret(model, 0, 1);
    // Overwrite mode: x and y replace a and b, and the caret ends after them at column 2.
    TypeAll(model, L"xy", false);
    EXPECT_EQ(Text(model), L"xyc");
    EXPECT_EQ(model.selection.end, (TextPos { 2, 1 }));
    // z replaces the last character c; w finds nothing left to overwrite and is appended, so the
    // line grows to four characters.
    TypeAll(model, L"zw", false);
    EXPECT_EQ(Text(model), L"xyzw");
    // A single undo returning "abc" shows that all four overwriting presses form one undo item.
    ASSERT_TRUE(model.UndoRedo(false));
    EXPECT_EQ(Text(model), L"abc");
}

TEST(EditKeysTest, TypingReplacesTheSelectionAndNotIntoAPageBreakLine)
{
    EditTextObj model;
    model.SetText(L"hello\r\n\x0CP\r\nz");
    model.selection.start = TextPos { 1, 1 };
    model.selection.end = TextPos { 4, 1 };
    EXPECT_TRUE(model.TypeChar(L'a', true));
    EXPECT_EQ(Text(model), L"hao\r\n\x0CP\r\nz");
    Caret(model, 0, 2);
    EXPECT_FALSE(model.TypeChar(L'q', true));
    EXPECT_EQ(Text(model), L"hao\r\n\x0CP\r\nz");
    UndoAll(model);
    EXPECT_EQ(Text(model), L"hello\r\n\x0CP\r\nz");
}

TEST(EditKeysTest, ReturnSplitsAndBackspaceJoinsAgain)
{
    EditTextObj model;
    model.SetText(L"f(x)=x^2");
    Caret(model, 4, 1);
    // The caret is at column 4, so "=x^2" moves to a new line and the caret goes to its start.
    model.SplitLine();
    EXPECT_EQ(Text(model), L"f(x)\r\n=x^2");
    EXPECT_EQ(model.selection.end, (TextPos { 0, 2 }));
    model.Backspace();
    EXPECT_EQ(Text(model), L"f(x)=x^2");
    EXPECT_EQ(model.selection.end, (TextPos { 4, 1 }));
    // Split and join are separate undo items: the first undo restores the split, the second the
    // single line.
    model.UndoRedo(false);
    EXPECT_EQ(Text(model), L"f(x)\r\n=x^2");
    model.UndoRedo(false);
    EXPECT_EQ(Text(model), L"f(x)=x^2");
}

TEST(EditKeysTest, ReturnDropsCodesAtTheColumnAndTypingMergesWithIt)
{
    EditTextObj model;
    model.SetText(L" ab\x0C\x31"
                  L"cd");
    Caret(model, 3, 1);
    // Column 3 lies after b, where the codes sit; splitting there drops those codes, so the new
    // line starts with cd.
    model.SplitLine();
    EXPECT_EQ(Text(model), L" ab\r\ncd");
    EditTextObj typed;
    // Typing, a split and more typing all merge: one undo takes the model back to empty text.
    TypeAll(typed, L"ab");
    typed.SplitLine();
    TypeAll(typed, L"c");
    EXPECT_EQ(Text(typed), L"ab\r\nc");
    ASSERT_TRUE(typed.UndoRedo(false));
    EXPECT_EQ(Text(typed), L"");
}

TEST(EditKeysTest, BackspaceAndDeleteKeepTheCodesAroundTheCharacter)
{
    EditTextObj model;
    model.SetText(L" a\x0C\x31"
                  L"bc");
    // The codes take no column, so column 3 is after b and Backspace removes b but leaves the
    // codes before it.
    Caret(model, 3, 1);
    model.Backspace(); // the b
    EXPECT_EQ(Text(model),
        L" a\x0C\x31"
        L"c");
    Caret(model, 2, 1);
    // Column 2 is after a and before the codes; deleting forward skips past them and removes c.
    model.DeleteForward(); // the c, behind the code
    EXPECT_EQ(Text(model), L" a\x0C\x31");
    UndoAll(model);
    EXPECT_EQ(Text(model),
        L" a\x0C\x31"
        L"bc");
}

TEST(EditKeysTest, KeysAtTheEdgesChangeNothing)
{
    EditTextObj model;
    model.SetText(L"ab\r\ncd");
    Caret(model, 0, 1);
    model.Backspace();
    Caret(model, 2, 2);
    model.DeleteForward();
    EXPECT_EQ(Text(model), L"ab\r\ncd");
    EXPECT_FALSE(model.undoList.CanUndo());
}

// Joining across a page-break line: the page break leaves with the line break, and undo puts
// both back.
TEST(EditKeysTest, JoinsAtPageBreakLinesAreUndoneWithThePageBreak)
{
    struct Case {
        const wchar_t* name;
        TextPos caret;
        bool backspace;
        const wchar_t* after;
    };
    // Text lines are a, the page break, b, c; each key removes the page-break line together with
    // one line break, and undo and redo are checked both ways.
    const std::vector<Case> cases = {
        { L"backspace after a page break", { 0, 3 }, true, L"a\r\nb\r\nc" },
        { L"delete on a page break", { 0, 2 }, false, L"a\r\nb\r\nc" },
        { L"delete before a page break", { 1, 1 }, false, L"a\r\nb\r\nc" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditTextObj model;
        model.SetText(L"a\r\n\x0CP\r\nb\r\nc");
        model.selection.Collapse(c.caret);
        if (c.backspace)
            model.Backspace();
        else
            model.DeleteForward();
        EXPECT_EQ(Text(model), c.after);
        ASSERT_TRUE(model.UndoRedo(false));
        EXPECT_EQ(Text(model), L"a\r\n\x0CP\r\nb\r\nc");
        ASSERT_TRUE(model.UndoRedo(true));
        EXPECT_EQ(Text(model), c.after);
    }
}

TEST(EditKeysTest, LineBreaksOnAPageBreakLineGoBehindItAndUndoKeepsIt)
{
    // last chooses whether the page-break line is the final line of the text or has line b after
    // it.
    for (const bool last : { true, false }) {
        SCOPED_TRACE(last);
        const wchar_t* start = last ? L"a\r\n\x0CP" : L"a\r\n\x0CP\r\nb";
        const wchar_t* after = last ? L"a\r\n\x0CP\r\n" : L"a\r\n\x0CP\r\n\r\nb";
        EditTextObj keyed;
        keyed.SetText(start);
        Caret(keyed, 0, 2);
        keyed.SplitLine();
        EXPECT_EQ(Text(keyed), after);
        EXPECT_EQ(keyed.selection.end, (TextPos { 0, 3 }));
        ASSERT_TRUE(keyed.UndoRedo(false));
        EXPECT_EQ(Text(keyed), start);
        ASSERT_TRUE(keyed.UndoRedo(true));
        EXPECT_EQ(Text(keyed), after);

        EditTextObj inserted;
        inserted.SetText(start);
        Caret(inserted, 0, 2);
        // Inserting a line break as text must give the same result and undo as the key does.
        inserted.InsertText(L"\r\n", true);
        EXPECT_EQ(Text(inserted), after);
        ASSERT_TRUE(inserted.UndoRedo(false));
        EXPECT_EQ(Text(inserted), start);
    }
}

TEST(EditKeysTest, InsertedTextReplacesAPageBreakAndUndoPutsItBack)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* after;
    };
    const std::vector<Case> cases = {
        { L"xy", L"a\r\nxy\r\nb" },
        { L"x\r\ny", L"a\r\nx\r\ny\r\nb" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::wstring(c.after).size());
        EditTextObj model;
        model.SetText(L"a\r\n\x0CP\r\nb");
        Caret(model, 0, 2);
        model.InsertText(c.text, true);
        EXPECT_EQ(Text(model), c.after);
        // Two rounds check that undo and redo can be repeated and each gives back the same text.
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(model.UndoRedo(false));
            EXPECT_EQ(Text(model), L"a\r\n\x0CP\r\nb");
            ASSERT_TRUE(model.UndoRedo(true));
            EXPECT_EQ(Text(model), c.after);
        }
    }
}

TEST(EditKeysTest, OffsetsCountLineBreaksAsTwo)
{
    EditTextObj model;
    EXPECT_EQ(model.GetTextLength(), 0);
    EXPECT_EQ(std::wstring(model.GetPlainText().GetData()), L"");
    model.SetText(L" a\x0C\x31"
                  L"b\r\nc");
    // Only visible characters count: " ab", two for the line break, and c make 6, the codes none.
    EXPECT_EQ(model.GetTextLength(), 6);
    EXPECT_EQ(std::wstring(model.GetPlainText().GetData()), L" ab\r\nc");
    EXPECT_EQ(model.OffsetToPos(5, {}), (TextPos { 0, 2 }));
    EXPECT_EQ(model.OffsetToPos(4, {}), (TextPos { 3, 1 })); // on the line break: clamped
    // Offset 8 is past the end of the text, so the second argument {9,9} is returned unchanged.
    EXPECT_EQ(model.OffsetToPos(8, { 9, 9 }), (TextPos { 9, 9 }));
    EXPECT_EQ(model.PosToOffset({ 1, 2 }), 6);
}

TEST(EditKeysTest, FindHonoursCaseWholeWordAndDirection)
{
    EditTextObj model;
    model.SetText(L"x1 = x\r\nX = ax");
    FindOptions whole;
    whole.wholeWord = true;
    // The x at offset 0 is followed by 1, so it is not a whole word; the x at offset 5 is the
    // first hit.
    EXPECT_EQ(model.FindText(0, L"x", whole), 5);
    EXPECT_EQ(model.selection.start, (TextPos { 5, 1 }));
    EXPECT_EQ(model.selection.end, (TextPos { 6, 1 }));
    // A from of -1 continues after the current selection; past \r\n at 6 and 7, the capital X at 8
    // matches because case is ignored.
    EXPECT_EQ(model.FindText(-1, L"x", whole), 8); // X, without matching case
    FindOptions exact = whole;
    exact.matchCase = true;
    Caret(model, 6, 1);
    // With case matched, X at 8 fails, and the x at 13 follows a, so it is not a whole word: no
    // hit.
    EXPECT_EQ(model.FindText(-1, L"x", exact), -1);
    // An empty search text never matches and gives -1.
    EXPECT_EQ(model.FindText(0, L"", {}), -1);

    // Backwards from a selection: only hits that end at or before its start.
    FindOptions back;
    back.backwards = true;
    model.selection.start = TextPos { 5, 1 };
    model.selection.end = TextPos { 6, 1 };
    // The x at 5 ends at 6, after the selection start 5, so the earlier x at 0 is the hit.
    EXPECT_EQ(model.FindText(-1, L"x", back), 0);
    back.wholeWord = true;
    model.selection.start = model.selection.end = TextPos { 5, 2 };
    EXPECT_EQ(model.FindText(-1, L"x", back), 8);
    model.selection.start = model.selection.end = TextPos { 0, 2 };
    EXPECT_EQ(model.FindText(-1, L"x", back), 5);
}

// Where a hit lands: after formatted lines (whose codes take no offsets), across a line break, at
// the end of the text, and without matching case for letters beyond ASCII, whose case the first
// character's quick test cannot tell.
TEST(EditKeysTest, FindPlacesTheHitByVisibleColumnsOnEveryLine)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* needle;
        bool matchCase;
        bool backwards;
        int from;
        int hit;
        TextPos start;
        TextPos end;
    };
    const Case cases[] = {
        { L" a\x0C\x31"
          L"b\r\ncd",
            L"cd", false, false, 0, 5, { 0, 2 }, { 2, 2 } },
        { L"ab\r\ncd", L"b\r\nc", false, false, 0, 1, { 1, 1 }, { 1, 2 } },
        { L"ab\r\ncd\r\nlast", L"LAST", false, false, 0, 8, { 0, 3 }, { 4, 3 } },
        { L"ab\r\ncd\r\nlast", L"LAST", true, false, 0, -1, {}, {} },
        { L"x \u00E4b", L"\u00C4B", false, false, 0, 2, { 2, 1 }, { 4, 1 } },
        { L"x \u00E4b", L"\u00C4B", true, false, 0, -1, {}, {} },
        { L"ab ab\r\nab", L"AB", false, true, 10, 7, { 0, 2 }, { 2, 2 } },
        { L"ab ab\r\nab", L"b", false, false, 2, 4, { 4, 1 }, { 5, 1 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text) + L" / " + c.needle));
        EditTextObj model;
        model.SetText(c.text);
        FindOptions options;
        options.matchCase = c.matchCase;
        options.backwards = c.backwards;
        EXPECT_EQ(model.FindText(c.from, c.needle, options), c.hit);
        if (c.hit >= 0) {
            EXPECT_EQ(model.selection.start, c.start);
            EXPECT_EQ(model.selection.end, c.end);
        }
    }
}

TEST(EditKeysTest, ReplaceAllEndsInBothDirectionsWhenTheReplacementHoldsTheText)
{
    for (const bool backwards : { false, true }) {
        SCOPED_TRACE(backwards);
        EditTextObj model;
        model.SetText(L"a b\r\na");
        model.selection.Collapse(backwards ? TextPos { 1, 2 } : TextPos { 0, 1 });
        FindOptions options;
        options.backwards = backwards;
        // The replacement "aa" holds the search text, yet each pass counts 2, so the search never
        // meets its own replacement in either direction.
        EXPECT_EQ(model.ReplaceAll(L"a", L"aa", options), 2);
        EXPECT_EQ(Text(model), L"aa b\r\naa");
        UndoAll(model);
        EXPECT_EQ(Text(model), L"a b\r\na");
    }
    EditTextObj model;
    model.SetText(L"sin(x)+sin(y)");
    Caret(model, 0, 1);
    // With case ignored, SIN finds the first sin; after it the search goes on from the
    // replacement, and the third call finds nothing left.
    EXPECT_TRUE(model.ReplaceNext(L"SIN", L"cos", {}));
    EXPECT_TRUE(model.ReplaceNext(L"sin", L"cos", {}));
    EXPECT_FALSE(model.ReplaceNext(L"sin", L"cos", {}));
    EXPECT_EQ(Text(model), L"cos(x)+cos(y)");
}

// Replace all hit by hit, each found in the whole text and replaced with an item of its own: the
// replacements one Replace all must make.
int ReplaceHitByHit(EditTextObj& model, const wchar_t* text, const wchar_t* replacement, const FindOptions& options)
{
    int count = 0;
    // FindText from -1 starts at the current selection, which each pass has moved past the last
    // replacement.
    while (model.FindText(-1, text, options) >= 0) {
        TextRange hit(model.selection.start, model.selection.end);
        hit.Order();
        // InsertText replaces the selected hit; forwards, the caret is left after the replacement,
        // where the next search starts.
        model.InsertText(replacement, true);
        // Backwards, the caret goes to where the hit began so the next search looks only before
        // it.
        if (options.backwards)
            model.selection.Collapse(hit.start);
        ++count;
    }
    return count;
}

// Replace all makes the replacements of the search hit by hit, with the caret where that leaves
// it, and is one change: one Undo gives back the text as it was, codes and page breaks included,
// and Redo replaces again. Each hit was an undo item of its own, 10,000 presses for a worksheet.
TEST(EditKeysTest, ReplaceAllIsOneChangeThatOneUndoTakesBack)
{
    struct Case {
        const wchar_t* text;
        TextPos caret;
        const wchar_t* search;
        const wchar_t* replacement;
        bool backwards;
        bool wholeWord;
        int count;
    };
    // Case "-x--x-" forwards with y: the hit 0 to 3 becomes "y-x-"; the next "-x-" now follows y,
    // a word character, so it is not whole word and the count is 1, while with "." it is 2.
    const Case cases[] = {
        { L"sin(x)\r\ny = sin(SIN(a))\r\nz", { 0, 1 }, L"sin(", L"cos(", false, false, 3 },
        { L"sin(x)\r\ny = sin(SIN(a))\r\nz", { 1, 3 }, L"sin(", L"cos(", true, false, 3 },
        { L"a sin(b)\r\nsin(c)", { 4, 1 }, L"sin(", L"cos(", false, false, 1 },
        { L"a sin(b)\r\nsin(c)", { 4, 2 }, L"sin(", L"cos(", true, false, 2 },
        { L" a\x0C\x31"
          L"b a\x0C\x32\r\nab\x0C\x33",
            { 0, 1 }, L"a", L"xy", false, false, 3 },
        { L" a\x0C\x31"
          L"b a\x0C\x32\r\nab\x0C\x33",
            { 3, 2 }, L"a", L"", true, false, 3 },
        { L"x1 = x\r\nx\r\n\x0CP\r\nx", { 0, 1 }, L"x", L"yy", false, true, 3 },
        { L"x1 = x\r\nx\r\n\x0CP", { 0, 1 }, L"X", L"x x", false, true, 2 },
        { L"a b\r\na", { 0, 1 }, L"a", L"aa", false, false, 2 },
        { L"a b\r\na", { 1, 2 }, L"a", L"aa", true, false, 2 },
        { L"ab\r\ncd\r\nab\r\ncd", { 0, 1 }, L"b\r\nc", L"-", false, false, 2 },
        { L"abc", { 0, 1 }, L"q", L"r", false, false, 0 },
        // A hit right beside one replaced is judged whole word beside the replacement.
        { L"-x--x-", { 0, 1 }, L"-x-", L"y", false, true, 1 },
        { L"-x--x-", { 6, 1 }, L"-x-", L"y", true, true, 1 },
        { L"-x--x-", { 0, 1 }, L"-x-", L".", false, true, 2 },
        { L"a-x--x--x-", { 0, 1 }, L"-x-", L"", false, true, 2 },
        { L".-x--x--x-", { 0, 1 }, L"-x-", L"", false, true, 3 },
        { L"-x--x--x-a", { 10, 1 }, L"-x-", L"", true, true, 2 },
        { L"aaaa", { 0, 1 }, L"aa", L"a", false, false, 2 },
        { L"aaaa", { 4, 1 }, L"aa", L"a", true, false, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text) + L" / " + c.search));
        FindOptions options;
        options.backwards = c.backwards;
        options.wholeWord = c.wholeWord;
        EditTextObj expected;
        expected.SetText(c.text);
        Caret(expected, c.caret.column, c.caret.line);
        // The hit-by-hit run gives the expected text, caret and count that the single ReplaceAll
        // call must match.
        ASSERT_EQ(ReplaceHitByHit(expected, c.search, c.replacement, options), c.count);

        EditTextObj model;
        model.SetText(c.text);
        Caret(model, c.caret.column, c.caret.line);
        EXPECT_EQ(model.ReplaceAll(c.search, c.replacement, options), c.count);
        EXPECT_EQ(Text(model), Text(expected));
        EXPECT_EQ(model.selection.start, expected.selection.start);
        EXPECT_EQ(model.selection.end, expected.selection.end);
        // With no hit, Replace all must not leave an empty undo item behind.
        if (c.count == 0) {
            EXPECT_FALSE(model.undoList.CanUndo());
            continue;
        }
        const std::wstring replaced = Text(model);
        ASSERT_TRUE(model.UndoRedo(false));
        EXPECT_EQ(Text(model), c.text);
        EXPECT_FALSE(model.undoList.CanUndo()) << "one Undo takes the whole Replace all back";
        ASSERT_TRUE(model.UndoRedo(true));
        EXPECT_EQ(Text(model), replaced);
    }
}

TEST(EditKeysTest, ExtendingGrowsByBracketGroupsUpToTheSide)
{
    struct Case {
        const wchar_t* line;
        int caret;
        std::vector<std::wstring> steps;
    };
    // Each list is the selection after each step; in the first case the last two steps are equal,
    // so widening stops once the line's side is reached.
    const std::vector<Case> cases = {
        { L"f(x) = sin((x+1)*2)", 13, { L"(x+1)", L"((x+1)*2)", L"sin((x+1)*2)", L"sin((x+1)*2)" } },
        { L"abc = 5", 1, { L"abc" } },
        { L"f(x) = 1", 2, { L"(x)", L"f(x)" } },
        { L" a text line", 4, { L" a text line" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::wstring(c.line).size());
        EditTextObj model;
        model.SetText(c.line);
        Caret(model, c.caret, 1);
        // The first call starts the selection from the caret and later calls widen it step by
        // step; each step is read back through TakeSelection.
        model.ExtendSelection(true);
        for (const std::wstring& step : c.steps) {
            KLPStr taken;
            model.TakeSelection(taken, false, false);
            EXPECT_EQ(std::wstring(taken.GetData()), step);
            model.ExtendSelection(false);
        }
    }
}

TEST(EditKeysTest, OutsideTextLosesItsControlCodes)
{
    const KLPStr clean = CleanOutsideText(L"a\x01\x02z\x0C"
                                          L"P\tb\r\nc\x1F");
    // Control codes such as 0x01, 0x02, 0x0C and 0x1F are removed; tab and the line break stay.
    EXPECT_EQ(std::wstring(clean.GetData()), L"azP\tb\r\nc");
    // A null pointer gives an empty string rather than failing.
    EXPECT_EQ(std::wstring(CleanOutsideText(nullptr).GetData()), L"");
}

} // namespace
} // namespace rv
