#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/edittext.h"
#include "edittext_helpers.h"
#include "xml/xmltree.h"

namespace rv {
namespace {

void Select(EditTextObj& model, TextPos a, TextPos b)
{
    model.selection.start = a;
    model.selection.end = b;
}

// What the keyboard does for one key, through the model's own operations: typing over a
// selection deletes it with an undo item first; overwrite mode takes the character under the
// caret along.
void Type(EditTextObj& model, wchar_t c, bool overwrite = false)
{
    KLPStr taken;
    if (!model.selection.IsEmpty())
        model.TakeSelection(taken, true, true);
    const TextPos p = model.selection.end;
    wchar_t overwritten = 0;
    if (overwrite && c != L'\r' && p.column < model.LineLength(p.line)) {
        Select(model, p, { p.column + 1, p.line });
        model.TakeSelection(taken, true, false);
        overwritten = taken[0];
    }
    const wchar_t text[3] = { c, c == L'\r' ? L'\n' : L'\0', 0 };
    const TextPos q = model.InsertText(text, false);
    model.undoList.AddTyping(p, q, overwritten);
}

void Type(EditTextObj& model, const wchar_t* text)
{
    for (const wchar_t* c = text; *c != 0; ++c)
        Type(model, *c);
}

void Backspace(EditTextObj& model)
{
    const TextPos q = model.selection.end;
    const TextPos p
        = q.column > 0 ? TextPos { q.column - 1, q.line } : TextPos { model.LineLength(q.line - 1), q.line - 1 };
    Select(model, p, q);
    KLPStr taken;
    model.TakeSelection(taken, true, false);
    model.undoList.AddDeleted(p, q, taken);
}

void Delete(EditTextObj& model)
{
    const TextPos p = model.selection.end;
    const TextPos next
        = p.column < model.LineLength(p.line) ? TextPos { p.column + 1, p.line } : TextPos { 0, p.line + 1 };
    Select(model, p, next);
    KLPStr taken;
    model.TakeSelection(taken, true, false);
    model.undoList.AddDeleted(p, p, taken);
}

int UndoCount(EditTextObj& model)
{
    int n = 0;
    while (model.UndoRedo(false))
        ++n;
    return n;
}

// A table of rows as the data points dialog is handed one: enough rows that the rows between its
// first and last line wait to be made until they are reached.
std::wstring LongTable(int rows)
{
    std::wstring text = L"X-Werte    Y-Real     ";
    for (int i = 0; i < rows; ++i)
        text += L"\r\n " + std::to_wstring(i) + L".50000     -" + std::to_wstring(3 * i) + L".0000m ";
    return text + L"\r\n";
}

// The lines of a text written one by one when they are asked for, as a graph's value table is.
class WrittenLines final : public rv::LineSource {
public:
    explicit WrittenLines(const std::wstring& text)
    {
        std::size_t start = 0;
        for (std::size_t end; (end = text.find(L"\r\n", start)) != std::wstring::npos; start = end + 2)
            lines_.push_back(text.substr(start, end - start));
        lines_.push_back(text.substr(start));
    }
    std::uint32_t GetLineCount() const override { return static_cast<std::uint32_t>(lines_.size()); }
    KLPStr GetLine(std::uint32_t k) const override
    {
        const std::wstring& line = lines_[k];
        return line.empty() ? KLPStr() : KLPStr(line.data(), static_cast<unsigned>(line.size()), KLPStr::ExactSize {});
    }

private:
    std::vector<std::wstring> lines_;
};

// A long text inserted whole (copied, handed over, or as lines written when asked for) into an
// empty text and into the middle of a line reads back whole; its rows wait until reached, and an
// edit, a search, a deletion across rows that were never reached and their undo and redo give the
// text they give in a short one.
TEST(EditTextTest, ALongInsertedTextWaitsAndEditsAsAnyOther)
{
    constexpr int kRows = 3000;
    const std::wstring table = LongTable(kRows);
    enum class Way { kCopied, kHandedOver, kWritten };
    for (const Way way : { Way::kCopied, Way::kHandedOver, Way::kWritten }) {
        for (const bool intoLine : { false, true }) {
            SCOPED_TRACE(testing::Message() << "way " << static_cast<int>(way) << " into a line " << intoLine);
            EditTextObj model;
            std::wstring expected = table;
            if (intoLine) {
                model.InsertText(L"first\r\nsecond", false);
                Caret(model, 3, 1);
                expected = L"fir" + table + L"st\r\nsecond";
            }
            const auto shared = std::make_shared<const KLPStr>(table.c_str());
            const auto written = std::make_shared<const WrittenLines>(table);
            const std::uint64_t before = model.GetGeneration();
            const TextPos end = way == Way::kHandedOver ? model.InsertText(shared, true)
                : way == Way::kWritten                  ? model.InsertLines(written, true)
                                                        : model.InsertText(table.c_str(), true);
            EXPECT_EQ(end.line, kRows + 2);
            EXPECT_EQ(end.column, 0);
            // A reader of the lines before the insert reads them all again but the line behind it.
            int head = -1;
            int tail = -1;
            ASSERT_TRUE(model.KeptSince(before, head, tail));
            EXPECT_EQ(head, 0);
            EXPECT_EQ(tail, intoLine ? 1 : 0);
            const int middle = kRows / 2;
            EXPECT_TRUE(model.lines.IsWaiting(middle));
            // Looked at without the cursor, a waiting line is made as the cursor would make it.
            ASSERT_TRUE(model.lines.IsWaiting(middle + 1));
            const BruchType* looked = model.lines.ElementAt(middle + 1);
            ASSERT_NE(looked, nullptr);
            EXPECT_EQ(std::wstring(looked->text.GetData()),
                L" " + std::to_wstring(middle - 1) + L".50000     -" + std::to_wstring(3 * (middle - 1)) + L".0000m ");
            EXPECT_FALSE(model.lines.IsWaiting(middle + 1));
            EXPECT_EQ(std::wstring(model.GetPlainText().GetData()), expected);
            EXPECT_TRUE(model.lines.IsWaiting(middle)) << "read, not made";
            EXPECT_EQ(shared.use_count(), way == Way::kHandedOver ? 2 : 1) << "the lines wait in the shared text";
            EXPECT_EQ(written.use_count(), way == Way::kWritten ? 2 : 1) << "the lines wait in their source";
            EXPECT_EQ(Text(model), expected);
            EXPECT_FALSE(model.lines.IsWaiting(middle));
            EXPECT_EQ(shared.use_count(), 1) << "the text is let go once every line is made";
            EXPECT_EQ(written.use_count(), 1) << "the source is let go once every line is made";
            EXPECT_EQ(model.GetTextLength(), static_cast<int>(expected.size())); // a line break counts 2
            const std::wstring original = Text(model);

            // An edit at the end of a middle row, as the user types it, and its undo.
            Caret(model, model.LineLength(middle), middle);
            Type(model, L"1");
            std::wstring edited = original;
            const std::wstring row
                = L" " + std::to_wstring(middle - 2) + L".50000     -" + std::to_wstring(3 * (middle - 2)) + L".0000m ";
            const std::size_t at = edited.find(L"\r\n" + row + L"\r\n");
            ASSERT_NE(at, std::wstring::npos);
            edited.insert(at + 2 + row.size(), L"1");
            EXPECT_EQ(Text(model), edited);
            EXPECT_TRUE(model.UndoRedo(false));
            EXPECT_EQ(Text(model), original);
            EXPECT_TRUE(model.UndoRedo(true));
            EXPECT_EQ(Text(model), edited);
            EXPECT_TRUE(model.UndoRedo(false));

            // Found in a row never reached before.
            const std::wstring sought = L" " + std::to_wstring(kRows - 10) + L".50000";
            model.selection.Collapse(TextPos { 0, 1 });
            const int found = model.FindText(0, sought.c_str(), FindOptions {});
            EXPECT_EQ(model.selection.start.line, kRows - 10 + 2);
            EXPECT_GT(found, 0);

            // Rows deleted across lines that were never reached, and put back.
            Select(model, TextPos { 2, 200 }, TextPos { 1, kRows - 100 });
            KLPStr taken;
            EXPECT_TRUE(model.TakeSelection(taken, true, true));
            EXPECT_EQ(model.GetLastLine(), kRows + 2 + (intoLine ? 1 : 0) - (kRows - 300));
            EXPECT_TRUE(model.UndoRedo(false));
            EXPECT_EQ(Text(model), original);

            // A copy of the lines holds them all.
            BruchArrObj copy(model.lines);
            EditTextObj other;
            other.lines = copy;
            EXPECT_EQ(Text(other), original);
        }
    }
}

// The plain text of a long inserted text whose rows hold format codes here and there: the codes
// are left out whether the row was made or still waits.
TEST(EditTextTest, ThePlainTextOfWaitingRowsLeavesTheirCodesOut)
{
    std::wstring text;
    std::wstring plain;
    for (int i = 0; i < 2500; ++i) {
        const std::wstring row = L" row " + std::to_wstring(i);
        text += (i > 0 ? L"\r\n" : L"") + (i % 500 == 7 ? std::wstring { FormatStrObj::kCodeStart, L'1' } : L"") + row;
        plain += (i > 0 ? L"\r\n" : L"") + row;
    }
    EditTextObj model;
    model.InsertText(text.c_str(), false);
    model.Line(1000); // one row made
    EXPECT_TRUE(model.lines.IsWaiting(1500));
    EXPECT_EQ(std::wstring(model.GetPlainText().GetData()), plain);
    EXPECT_EQ(Text(model), text);
}

// The lines handed back as they stand: a row still waiting, and one made and left as it was, stand
// as the line of their source; a row typed into, lines typed before the table and a row made after
// every row of its source was made are their own text; the lines join to the plain text (codes
// left out) and stay as they were when the model changes afterwards.
TEST(EditTextTest, ThePlainLinesNameTheSourceLinesOfRowsLeftAsTheyWere)
{
    const std::wstring table = LongTable(1500);
    const auto source = std::make_shared<const WrittenLines>(table);
    EditTextObj model;
    model.InsertText(L"typed\r\n", false);
    model.InsertLines(source, false);
    model.Line(5); // made, as the rows of the first page are
    model.Line(800);
    Caret(model, 3, 800);
    Type(model, L"7"); // a row made and typed into
    const auto lines = model.GetPlainLines();
    ASSERT_EQ(static_cast<int>(lines->GetLineCount()), model.GetLastLine());
    const auto originOf = [&](int line) {
        const rv::LineSource* from = nullptr;
        std::uint32_t at = 0;
        return lines->GetOrigin(static_cast<std::uint32_t>(line - 1), from, at) && from == source.get()
            ? static_cast<int>(at)
            : -1;
    };
    EXPECT_EQ(originOf(1), -1) << "typed before the table";
    EXPECT_EQ(originOf(3), 1) << "waiting";
    EXPECT_EQ(originOf(5), 3) << "made and left as it was";
    EXPECT_EQ(originOf(800), -1) << "typed into";
    EXPECT_EQ(originOf(801), 799) << "waiting";
    const std::wstring plain = model.GetPlainText().GetData();
    KLPStr joined;
    ASSERT_TRUE(rv::AppendLines(*lines, joined));
    EXPECT_EQ(std::wstring(joined.GetData()), plain);
    // Edits after the hand-over change nothing in it.
    Caret(model, 0, 900);
    Type(model, L"x");
    joined = KLPStr();
    ASSERT_TRUE(rv::AppendLines(*lines, joined));
    EXPECT_EQ(std::wstring(joined.GetData()), plain);

    // Every row made: the source is let go, and the rows are their own text.
    for (int line = 1; line <= model.GetLastLine(); ++line)
        model.Line(line);
    const auto made = model.GetPlainLines();
    const rv::LineSource* from = nullptr;
    std::uint32_t at = 0;
    EXPECT_FALSE(made->GetOrigin(4, from, at));
    joined = KLPStr();
    ASSERT_TRUE(rv::AppendLines(*made, joined));
    EXPECT_EQ(std::wstring(joined.GetData()), std::wstring(model.GetPlainText().GetData()));

    // A text handed over with format codes in its rows: waiting rows stand as its lines, their
    // text without the codes.
    std::wstring coded;
    for (int i = 0; i < 2500; ++i)
        coded += (i > 0 ? L"\r\n" : L"") + (i % 500 == 7 ? std::wstring { FormatStrObj::kCodeStart, L'1' } : L"")
            + L" row " + std::to_wstring(i);
    EditTextObj withCodes;
    withCodes.InsertText(coded.c_str(), false);
    const auto codedLines = withCodes.GetPlainLines();
    EXPECT_TRUE(codedLines->GetOrigin(1007, from, at));
    joined = KLPStr();
    ASSERT_TRUE(rv::AppendLines(*codedLines, joined));
    EXPECT_EQ(std::wstring(joined.GetData()), std::wstring(withCodes.GetPlainText().GetData()));
}

// Long texts inserted into the rows of another that still wait: each row is made from its own
// source, a mark of a changed row that waits holds once it is made, and the whole reads back.
TEST(EditTextTest, RowsOfSeveralLongInsertionsWaitInTheirOwnSources)
{
    const std::wstring outer = LongTable(2000);
    const std::wstring inner = L"a\r\n" + LongTable(1500) + L"b";
    EditTextObj model;
    model.InsertLines(std::make_shared<const WrittenLines>(outer), false);
    ASSERT_TRUE(model.lines.IsWaiting(800));
    model.lines.MarkWaitingChanged(1700);
    Caret(model, 0, 1000);
    model.InsertText(std::make_shared<const KLPStr>(inner.c_str()), false);
    Caret(model, 0, 1);
    model.InsertLines(std::make_shared<const WrittenLines>(L"x\r\n" + LongTable(1200) + L"y"), false);
    const int moved = 1700 + 1502 + 1202; // the marked row, below both insertions
    ASSERT_TRUE(model.lines.IsWaiting(moved));
    EXPECT_TRUE(model.lines.IsLineMarked(moved));
    EXPECT_FALSE(model.lines.IsLineMarked(moved - 1));

    std::wstring expected = outer;
    std::size_t at = 0;
    for (int line = 1; line < 1000; ++line)
        at = expected.find(L"\r\n", at) + 2;
    expected.insert(at, inner);
    expected.insert(0, L"x\r\n" + LongTable(1200) + L"y");
    EXPECT_EQ(std::wstring(model.GetPlainText().GetData()), expected);
    EXPECT_EQ(Text(model), expected);
}

// Setting the selection tells its owner of a change to be recorded, and only then; copies have no
// owner, and a selection given another's value keeps its own.
TEST(EditSelectionTest, SetTellsTheOwnerOfRecordedChangesAndNormalizeOrders)
{
    struct Owner : EditSelectionOwner {
        void RecordSelection(TextPos start, TextPos end) override { told.push_back({ start, end }); }
        std::vector<TextRange> told;
    } owner;
    EditSelection selection(&owner);
    selection.Set(TextPos { 2, 1 }, TextPos { 5, 1 }, true);
    selection.Set(TextPos { 2, 1 }, TextPos { 5, 1 }, true); // unchanged: nothing to record
    selection.Set(TextPos { 0, 3 }, TextPos { 1, 2 }, false); // not to be recorded
    ASSERT_EQ(owner.told.size(), 1u);
    EXPECT_EQ(owner.told[0], (TextRange(TextPos { 2, 1 }, TextPos { 5, 1 })));
    EXPECT_EQ(selection.start, (TextPos { 0, 3 }));
    EXPECT_EQ(selection.end, (TextPos { 1, 2 }));

    selection.drawState = 2;
    selection.Normalize();
    EXPECT_EQ(selection.drawState, 0);
    EXPECT_EQ(selection.orderedStart, (TextPos { 1, 2 }));
    EXPECT_EQ(selection.orderedEnd, (TextPos { 0, 3 }));
    EXPECT_EQ(selection.start, (TextPos { 0, 3 })); // the anchor stays where it was
    selection.Set(TextPos { 4, 2 }, TextPos { 4, 2 }, false);
    selection.Normalize();
    EXPECT_EQ(selection.orderedStart, (TextPos { 4, 2 }));
    EXPECT_EQ(selection.orderedEnd, (TextPos { 4, 2 }));

    EditSelection copy = selection;
    EXPECT_EQ(copy.GetOwner(), nullptr);
    copy.Set(TextPos { 0, 1 }, TextPos { 9, 9 }, true); // no owner to tell
    selection = copy;
    EXPECT_EQ(selection.GetOwner(), &owner);
    EXPECT_EQ(selection.end, (TextPos { 9, 9 }));
    selection.Set(TextPos { 0, 1 }, TextPos { 0, 1 }, true);
    EXPECT_EQ(owner.told.size(), 2u);
}

// The two directions of a search over the plain text, by themselves.
TEST(EditTextTest, FindForwardAndFindBackward)
{
    const KLPStr hay(L"x1 = x\r\nAbc abc");
    const FindOptions plain;
    FindOptions whole;
    whole.wholeWord = true;
    FindOptions exact;
    exact.matchCase = true;
    const struct {
        bool backwards;
        int from;
        const wchar_t* text;
        FindOptions options;
        int hit;
    } cases[] = {
        { false, 0, L"x", plain, 0 },
        { false, 0, L"x", whole, 5 }, // not the x of x1
        { false, 1, L"x", plain, 5 },
        { false, 6, L"x", plain, -1 },
        { false, 0, L"abc", plain, 8 }, // without regard to case
        { false, 0, L"abc", exact, 12 },
        { false, 13, L"abc", plain, -1 }, // a hit must end within the text
        { false, 0, L"", plain, -1 },
        { false, -5, L"x1", plain, 0 },
        { true, 15, L"abc", plain, 12 },
        { true, 14, L"abc", plain, 8 }, // the hit at 12 ends after 14
        { true, 15, L"ABC", exact, -1 },
        { true, 6, L"x", whole, 5 },
        { true, 5, L"x", whole, -1 }, // the x of x1 is passed over, nothing before it
        { true, 100, L"abc", plain, 12 },
        { true, 3, L"", plain, -1 },
    };
    for (const auto& c : cases) {
        const int hit
            = c.backwards ? FindBackward(hay, c.from, c.text, c.options) : FindForward(hay, c.from, c.text, c.options);
        EXPECT_EQ(hit, c.hit) << "case " << (&c - cases);
    }
}

TEST(EditTextTest, NewModelHoldsOneEmptyLine)
{
    EditTextObj model;
    EXPECT_EQ(model.GetLastLine(), 1);
    EXPECT_EQ(Text(model), L"");
    EXPECT_EQ(model.selection.start, (TextPos { 0, 1 }));
    EXPECT_FALSE(model.undoList.CanUndo());
    EXPECT_FALSE(model.undoList.CanRedo());
}

TEST(EditTextTest, TakeAndInsertKeepCodesAndLineBreaks)
{
    EditTextObj model;
    model.SetText(L" a\f1bc\r\nxyz\r\n \f2uv");
    Select(model, { 2, 1 }, { 2, 3 });
    KLPStr taken;
    ASSERT_TRUE(model.TakeSelection(taken, false, false));
    EXPECT_EQ(std::wstring(taken.GetData()), L"\f1bc\r\nxyz\r\n \f2u");
    ASSERT_TRUE(model.TakeSelection(taken, true, true));
    // The v behind the deletion keeps its format.
    EXPECT_EQ(Text(model), L" a\f2v");
    EXPECT_EQ(model.selection.end, (TextPos { 2, 1 }));
    EXPECT_TRUE(model.UndoRedo(false));
    EXPECT_EQ(Text(model), L" a\f1bc\r\nxyz\r\n \f2uv");
    EXPECT_EQ(model.selection.start, (TextPos { 2, 1 }));
    EXPECT_EQ(model.selection.end, (TextPos { 2, 3 }));

    // One line: the codes inside go with the text; those at the start column stay.
    Select(model, { 1, 1 }, { 3, 1 });
    ASSERT_TRUE(model.TakeSelection(taken, true, true));
    EXPECT_EQ(std::wstring(taken.GetData()), L"a\f1b");
    model.UndoRedo(false);
    EXPECT_EQ(Text(model), L" a\f1bc\r\nxyz\r\n \f2uv");

    Caret(model, 1, 2);
    EXPECT_FALSE(model.TakeSelection(taken, true, true));
    EXPECT_EQ(model.InsertText(L"12\r\n34\r\n5", true), (TextPos { 1, 4 }));
    EXPECT_EQ(Text(model), L" a\f1bc\r\nx12\r\n34\r\n5yz\r\n \f2uv");
    model.UndoRedo(false);
    EXPECT_EQ(Text(model), L" a\f1bc\r\nxyz\r\n \f2uv");
}

// The merging cases of the undo list, each from a fresh text.
TEST(EditTextTest, UndoMergesTypingAndDeletions)
{
    struct Case {
        const char* name;
        const wchar_t* text;
        void (*edit)(EditTextObj&);
        int items; // undo items the edit leaves
        const wchar_t* afterOneUndo;
    };
    const Case cases[] = {
        { "typing", L"", [](EditTextObj& m) { Type(m, L"abc"); }, 1, L"" },
        { "typing with a line break", L"", [](EditTextObj& m) { Type(m, L"ab\rc"); }, 1, L"" },
        { "backspaces", L"abcd",
            [](EditTextObj& m) {
                Caret(m, 4, 1);
                Backspace(m);
                Backspace(m);
                Backspace(m);
            },
            1, L"abcd" },
        { "backspace over a line break", L"ab\r\ncd",
            [](EditTextObj& m) {
                Caret(m, 1, 2);
                Backspace(m);
                Backspace(m);
                Backspace(m);
            },
            1, L"ab\r\ncd" },
        { "deletes", L"abcd",
            [](EditTextObj& m) {
                Caret(m, 0, 1);
                Delete(m);
                Delete(m);
                Delete(m);
            },
            1, L"abcd" },
        { "typing over a selection", L"xyz",
            [](EditTextObj& m) {
                Select(m, { 0, 1 }, { 3, 1 });
                Type(m, L'q');
            },
            1, L"xyz" },
        { "typing after a deletion at the same place", L"abc",
            [](EditTextObj& m) {
                Caret(m, 1, 1);
                Delete(m);
                Type(m, L"xy");
            },
            1, L"abc" },
        { "typing, then a delete before it", L"",
            [](EditTextObj& m) {
                Type(m, L"abc");
                Caret(m, 0, 1);
                Delete(m);
            },
            2, L"abc" },
        { "overwriting", L"abc",
            [](EditTextObj& m) {
                Caret(m, 0, 1);
                Type(m, L'x', true);
                Type(m, L'y', true);
            },
            1, L"abc" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditTextObj model;
        model.SetText(c.text);
        c.edit(model);
        const std::wstring edited = Text(model);
        EXPECT_EQ(model.undoList.GetLastIndex(), c.items);
        ASSERT_TRUE(model.UndoRedo(false));
        EXPECT_EQ(Text(model), c.afterOneUndo);
        while (model.UndoRedo(false)) { }
        EXPECT_EQ(Text(model), c.text);
        while (model.UndoRedo(true)) { }
        EXPECT_EQ(Text(model), edited);
    }
}

TEST(EditTextTest, UndoSelectsWhatItPutBackAndRedoSelectsItAgain)
{
    EditTextObj model;
    Type(model, L"abc");
    model.UndoRedo(false);
    EXPECT_EQ(Text(model), L"");
    EXPECT_TRUE(model.selection.IsEmpty());
    EXPECT_EQ(model.selection.end, (TextPos { 0, 1 }));
    EXPECT_TRUE(model.undoList.CanRedo());
    EXPECT_FALSE(model.undoList.CanUndo());
    model.UndoRedo(true);
    EXPECT_EQ(Text(model), L"abc");
    EXPECT_EQ(model.selection.start, (TextPos { 0, 1 }));
    EXPECT_EQ(model.selection.end, (TextPos { 3, 1 }));

    EditTextObj replaced;
    replaced.SetText(L"xyz");
    Select(replaced, { 0, 1 }, { 3, 1 });
    Type(replaced, L'q');
    replaced.UndoRedo(false);
    EXPECT_EQ(Text(replaced), L"xyz");
    EXPECT_EQ(replaced.selection.start, (TextPos { 0, 1 }));
    EXPECT_EQ(replaced.selection.end, (TextPos { 3, 1 }));
}

TEST(EditTextTest, UndoAndRedoStopAtTheEndsOfTheList)
{
    EditTextObj model;
    EXPECT_FALSE(model.UndoRedo(false));
    EXPECT_FALSE(model.UndoRedo(true));
    // A long history, one item per line: every step applies once and the ends hold.
    for (int i = 0; i < 300; ++i) {
        Caret(model, 0, model.GetLastLine());
        model.InsertText(L"x\r\n", true);
    }
    EXPECT_EQ(model.undoList.GetLastIndex(), 300);
    EXPECT_EQ(UndoCount(model), 300);
    EXPECT_EQ(Text(model), L"");
    EXPECT_FALSE(model.UndoRedo(false));
    int redone = 0;
    while (model.UndoRedo(true))
        ++redone;
    EXPECT_EQ(redone, 300);
    EXPECT_EQ(model.GetLastLine(), 301);
    model.Clear();
    EXPECT_FALSE(model.undoList.CanUndo());
    EXPECT_EQ(model.undoList.GetLastIndex(), 0);
}

// Merging used to extend the item at the cursor after an undo while the undone items stayed;
// a later redo then applied them at shifted positions and garbled the text.
TEST(EditTextTest, TypingAfterAnUndoDropsTheRedoItems)
{
    EditTextObj model;
    model.SetText(L"0123456789");
    Caret(model, 0, 1);
    Type(model, L"ab"); // item 1: ab at the start
    Caret(model, 8, 1);
    Type(model, L"XY"); // item 2: XY further on
    ASSERT_EQ(Text(model), L"ab012345XY6789");
    model.UndoRedo(false);
    ASSERT_EQ(Text(model), L"ab0123456789");
    // Continues item 1 (its end is where the caret is put).
    Caret(model, 2, 1);
    Type(model, L'c');
    EXPECT_EQ(Text(model), L"abc0123456789");
    EXPECT_FALSE(model.undoList.CanRedo());
    EXPECT_FALSE(model.UndoRedo(true));
    EXPECT_EQ(Text(model), L"abc0123456789");
    model.UndoRedo(false);
    EXPECT_EQ(Text(model), L"0123456789");

    // The same after a redo, with deletions.
    EditTextObj second;
    second.SetText(L"abcdef");
    Caret(second, 6, 1);
    Backspace(second); // item 1
    Caret(second, 0, 1);
    Delete(second); // item 2
    second.UndoRedo(false);
    second.UndoRedo(false);
    second.UndoRedo(true);
    ASSERT_EQ(Text(second), L"abcde");
    Caret(second, 5, 1);
    Backspace(second); // merges into item 1
    EXPECT_FALSE(second.undoList.CanRedo());
    EXPECT_EQ(Text(second), L"abcd");
    second.UndoRedo(false);
    EXPECT_EQ(Text(second), L"abcdef");
}

TEST(EditTextTest, CharacterFormatsOnBlankLines)
{
    struct Case {
        const char* name;
        const wchar_t* text;
        TextPos from, to;
        int attribute, height;
        const wchar_t* expected;
    };
    const Case cases[] = {
        { "bold inside a line", L" abcdefg", { 2, 1 }, { 5, 1 }, '1', 0, L" a\f1bcd\f0efg" },
        { "bold to the line end", L" abc", { 1, 1 }, { 4, 1 }, '1', 0, L" \f1abc" },
        { "a line without a leading blank loses its codes", L"a\f1bc", { 0, 1 }, { 2, 1 }, '1', 0, L"abc" },
        { "restores the format in effect at the end", L" \f2abcd", { 2, 1 }, { 3, 1 }, '1', 0, L" \f2a\f1b\f2cd" },
        { "a height over several lines", L" ab\r\n cd\r\n ef", { 1, 1 }, { 2, 3 }, 0x40, 20,
            L" \fp\x14"
            L"ab\r\n\fp\x14 cd\r\n\fp\x14 e\f0f" },
        { "several lines, a middle line without a blank", L" ab\r\nc\f1d\r\n ef", { 0, 1 }, { 3, 3 }, '2', 0,
            L"\f2 ab\r\ncd\r\n\f2 ef" },
        { "a start beyond the text writes nothing", L" ab\r\n cd", { 3, 1 }, { 1, 2 }, '1', 0, L" ab\r\n\f1 \f0cd" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditTextObj model;
        model.SetText(c.text);
        Select(model, c.from, c.to);
        model.ApplyCharFormat(c.attribute, c.height);
        EXPECT_EQ(Text(model), c.expected);
        EXPECT_FALSE(model.undoList.CanUndo()) << "formats are not recorded";
    }
}

TEST(EditTextTest, RepeatedFormatsOnTheSameSelectionCombineOrToggle)
{
    EditTextObj model;
    model.SetText(L" abcdefg");
    Select(model, { 2, 1 }, { 5, 1 });
    model.ApplyCharFormat('1', 0);
    model.ApplyCharFormat('2', 0);
    EXPECT_EQ(Text(model), L" a\f3bcd\f0efg");
    EXPECT_EQ(model.lastFormatAttr, '3');
    model.ApplyCharFormat('1', 0);
    EXPECT_EQ(model.lastFormatAttr, '2');
    EXPECT_EQ(Text(model), L" a\f2bcd\f0efg");
    model.ApplyCharFormat('2', 0);
    EXPECT_EQ(model.lastFormatAttr, '0');
    // A different selection takes the attribute as it comes.
    Select(model, { 1, 1 }, { 2, 1 });
    model.ApplyCharFormat('4', 0);
    EXPECT_EQ(model.lastFormatAttr, '4');
    // An empty selection writes nothing.
    const std::wstring before = Text(model);
    Caret(model, 3, 1);
    model.ApplyCharFormat('1', 0);
    EXPECT_EQ(Text(model), before);
}

TEST(EditTextTest, BoldThenUndoKeepsTheBoldAndUndoesTheTyping)
{
    EditTextObj model;
    model.SetText(L" ab");
    Caret(model, 3, 1);
    Type(model, L"cd");
    Select(model, { 1, 1 }, { 5, 1 });
    model.ApplyCharFormat('1', 0);
    ASSERT_EQ(Text(model), L" \f1abcd");
    model.UndoRedo(false);
    EXPECT_EQ(Text(model), L" \f1ab");
}

TEST(EditTextTest, PageBreakInsertedAndUndone)
{
    EditTextObj model;
    model.SetText(L"a\r\nb\r\nc\r\nd");
    Caret(model, 1, 3);
    model.InsertPageBreak();
    EXPECT_EQ(Text(model), L"a\r\nb\r\n\fP\r\nc\r\nd");
    EXPECT_EQ(model.selection.end, (TextPos { 0, 4 }));
    EXPECT_TRUE(model.selection.IsEmpty());
    const UndoItem& item = model.undoList.GetCurrent();
    EXPECT_EQ(item.start, (TextPos { 0, 3 }));
    EXPECT_EQ(item.end, (TextPos { 0, 4 }));
    model.UndoRedo(false);
    EXPECT_EQ(Text(model), L"a\r\nb\r\nc\r\nd");
    model.UndoRedo(true);
    EXPECT_EQ(Text(model), L"a\r\nb\r\n\fP\r\nc\r\nd");
}

// Deleting or replacing a page-break line used to be undone with only the line break back.
TEST(EditTextTest, DeletedPageBreakLinesComeBackWithTheirPageBreak)
{
    const std::wstring original = L"ab\r\n\fP\r\ncd";
    struct Case {
        const char* name;
        TextPos from, to;
        const wchar_t* typed; // nullptr: delete
        const wchar_t* expected;
    };
    const Case cases[] = {
        { "the line and its break", { 0, 2 }, { 0, 3 }, nullptr, L"ab\r\ncd" },
        { "the break before it", { 2, 1 }, { 0, 2 }, nullptr, L"ab\r\ncd" },
        { "both breaks", { 2, 1 }, { 0, 3 }, nullptr, L"abcd" },
        { "across it", { 1, 1 }, { 1, 3 }, nullptr, L"ad" },
        { "replaced by typing", { 0, 2 }, { 0, 3 }, L"x", L"ab\r\nxcd" },
        { "replaced from the line before", { 2, 1 }, { 0, 2 }, L"x", L"abx\r\ncd" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditTextObj model;
        model.SetText(original.c_str());
        Select(model, c.from, c.to);
        if (c.typed != nullptr) {
            Type(model, c.typed);
        } else {
            KLPStr taken;
            model.TakeSelection(taken, true, true);
        }
        EXPECT_EQ(Text(model), c.expected);
        for (int i = 1; i <= model.GetLastLine(); ++i) {
            const FormatStrObj& line = model.Line(i)->text;
            for (unsigned j = 1; j < line.GetLength(); ++j)
                EXPECT_FALSE(line[j - 1] == FormatStrObj::kCodeStart && line[j] == FormatStrObj::kPageBreak && j > 1)
                    << "a page break inside line " << i;
        }
        while (model.UndoRedo(false)) { }
        EXPECT_EQ(Text(model), original);
        while (model.UndoRedo(true)) { }
        EXPECT_EQ(Text(model), c.expected);
    }
}

TEST(EditTextTest, UndoAllThenRedoAllGivesTheSameTextAndFormats)
{
    EditTextObj model;
    model.SetText(L" title\r\nf(x) = X^2");
    Caret(model, 6, 1);
    Type(model, L" one\rtwo");
    Select(model, { 1, 1 }, { 5, 1 });
    model.ApplyCharFormat('1', 0);
    Caret(model, 0, 2);
    model.InsertPageBreak();
    Select(model, { 2, 1 }, { 1, 2 });
    Type(model, L'Z');
    Caret(model, 3, 1);
    Backspace(model);
    Backspace(model);
    Select(model, { 0, 2 }, { 2, 3 });
    model.InsertText(L" pasted\r\n\f2 it", true);
    const std::wstring edited = Text(model);
    const int items = UndoCount(model);
    EXPECT_GE(items, 5);
    // The bold code was not recorded, so it stays; the typed text is gone.
    const std::wstring undone = Text(model);
    EXPECT_EQ(undone, L" \f1titl\f0e\r\nf(x) = X^2");
    int redone = 0;
    while (model.UndoRedo(true))
        ++redone;
    EXPECT_EQ(redone, items);
    EXPECT_EQ(Text(model), edited);
    EXPECT_EQ(UndoCount(model), items);
    EXPECT_EQ(Text(model), undone);
}

TEST(EditTextTest, ChangesNameTheTouchedLines)
{
    EditTextObj model;
    model.SetText(L"a\r\nb\r\nc\r\nd\r\ne");
    model.TakeChanges();
    Caret(model, 1, 3);
    model.InsertText(L"x", true);
    EditTextObj::Changes changes = model.TakeChanges();
    EXPECT_EQ(changes.first, 3);
    EXPECT_EQ(changes.last, 3);
    EXPECT_FALSE(changes.linesMoved);
    model.InsertText(L"\r\n", true);
    changes = model.TakeChanges();
    EXPECT_EQ(changes.first, 3);
    EXPECT_EQ(changes.last, 4);
    EXPECT_TRUE(changes.linesMoved);
    EXPECT_EQ(model.TakeChanges().first, 0);
}

// What a reader of the lines skips after a change: the lines the model says every change since
// the reader's generation kept. After every kind of change, and after more changes than the record
// holds one by one, they are the lines the reader saw; a key typed names its one line alone.
TEST(EditTextTest, TheLinesAChangeKeptAreThoseItLeftAsTheyWere)
{
    EditTextObj model;
    model.SetText(L"a = 1\r\n b\r\nc = 2\r\nd\r\n e\r\nf = 3\r\ng");
    const auto lines = [&] {
        std::vector<std::wstring> out;
        for (int i = 1; i <= model.GetLastLine(); ++i)
            out.emplace_back(model.Line(i)->text.GetData());
        return out;
    };
    int head = 0;
    int tail = 0;
    const std::uint64_t start = model.GetGeneration();
    Caret(model, 2, 3);
    model.TypeChar(L'x', true);
    ASSERT_TRUE(model.KeptSince(start, head, tail));
    EXPECT_EQ(head, 2);
    EXPECT_EQ(tail, 4);
    ASSERT_TRUE(model.KeptSince(model.GetGeneration(), head, tail));
    EXPECT_EQ(head, 7);
    EXPECT_EQ(tail, 7);
    EXPECT_FALSE(model.KeptSince(model.GetGeneration() + 1, head, tail));

    const std::vector<std::function<void()>> edits {
        [&] { model.TypeChar(L'y', true); },
        [&] { model.SplitLine(); },
        [&] { model.Backspace(); },
        [&] { model.DeleteForward(); },
        [&] { model.InsertText(L"p = 4\r\nq\r\n", true); },
        [&] {
            Select(model, TextPos { 1, 2 }, TextPos { 0, 4 });
            model.InsertText(L"r", true);
        },
        [&] { model.UndoRedo(false); },
        [&] { model.UndoRedo(true); },
        [&] { model.ReplaceAll(L"=", L"==", FindOptions()); },
        [&] { model.ReplaceAll(L"\r\n", L" ", FindOptions()); },
        [&] {
            Select(model, TextPos { 0, 1 }, TextPos { 2, model.GetLastLine() });
            model.ApplyCharFormat(kAttrBold, 0);
        },
        [&] { model.InsertPageBreak(); },
        [&] {
            KLPStr taken;
            Select(model, TextPos { 0, 1 }, TextPos { 1, 2 });
            model.TakeSelection(taken, true, true);
        },
    };
    struct Reader {
        std::uint64_t generation;
        std::vector<std::wstring> lines;
    };
    std::vector<Reader> readers { Reader { start, {} } };
    readers.back().lines = { L"a = 1", L" b", L"c = 2", L"d", L" e", L"f = 3", L"g" };
    for (int step = 0; step < 120; ++step) {
        SCOPED_TRACE(step);
        // The caret somewhere, the text never running out of lines.
        if (model.GetLastLine() < 4)
            model.InsertText(L"\r\ns = 5\r\n t\r\nu\r\n", true);
        const int line = 1 + (step * 5) % model.GetLastLine();
        Caret(model, std::min((step * 3) % 4, model.LineLength(line)), line);
        edits[static_cast<std::size_t>(step * 7) % edits.size()]();
        const std::vector<std::wstring> now = lines();
        for (const Reader& reader : readers) {
            ASSERT_TRUE(model.KeptSince(reader.generation, head, tail));
            const int common = static_cast<int>(std::min(now.size(), reader.lines.size()));
            ASSERT_LE(head, common);
            ASSERT_LE(tail, common);
            for (int i = 0; i < head; ++i)
                EXPECT_EQ(now[static_cast<std::size_t>(i)], reader.lines[static_cast<std::size_t>(i)]) << i;
            for (int i = 1; i <= tail; ++i)
                EXPECT_EQ(now[now.size() - static_cast<std::size_t>(i)],
                    reader.lines[reader.lines.size() - static_cast<std::size_t>(i)])
                    << -i;
        }
        if (step % 9 == 0)
            readers.push_back(Reader { model.GetGeneration(), now });
    }
    // A change at one end, then more changes at the other than the record holds one by one: the
    // first is still counted.
    for (const bool startFirst : { true, false }) {
        SCOPED_TRACE(startFirst);
        const std::uint64_t before = model.GetGeneration();
        const int last = model.GetLastLine();
        for (int i = 0; i < 41; ++i) {
            Caret(model, 0, (i == 0) == startFirst ? 1 : last);
            model.TypeChar(L'w', true);
        }
        ASSERT_TRUE(model.KeptSince(before, head, tail));
        EXPECT_EQ(head, 0);
        EXPECT_EQ(tail, 0);
    }
}

// A line counts the bytes the loader counts for it as a worksheet file stores it, so that a line
// within the bound is one the file takes back.
TEST(EditTextTest, ALineCountsWhatTheLoaderCountsForItAsSaved)
{
    const wchar_t* lines[] = {
        L"",
        L"f(x) = x^2",
        L"a&b &amp;",
        L"\f1bold\f0 plain",
        L"tab\there",
        L"\u00B5\u20AC\U0001D400",
        L" ",
        L"    ",
        L" a ",
        L"a\uFFFEb\uFFFF",
        L"\x01\x1F",
    };
    for (const wchar_t* line : lines) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(line)));
        KLPStr stored(line);
        EscapeWorksheetText(stored);
        std::size_t chars = 0;
        std::size_t bytes = 0;
        MeasureLoadedText(stored, chars, bytes);
        EXPECT_EQ(StoredLineBytes(line, std::wcslen(line)), bytes);
    }
}

// Every change that makes a line holds to the bound of a line a worksheet file holds (here 12
// bytes; in the program the 16 MB of one line), counted as the file stores the line: a change
// that would make a longer line is turned down whole, with the text, the selection and the undo
// list as they were and the line it would have made told; one that makes a line of just the bound
// is made. Joins with Delete made lines that no save could write.
TEST(EditTextTest, EveryChangeThatMakesALineHoldsToTheBound)
{
    constexpr std::size_t kBound = 12;
    const std::size_t kept = SetLineBytesBound(kBound);
    struct Restore {
        std::size_t bound;
        ~Restore() { SetLineBytesBound(bound); }
    } restore { kept };
    const struct Case {
        const char* name;
        const wchar_t* text;
        TextPos start;
        TextPos end;
        std::function<void(EditTextObj&)> edit;
        const wchar_t* made; // the text after the change, or null: turned down
        std::size_t refused; // the line told when turned down; 0: any beyond the bound
    } cases[] = {
        { "typing onto a full line", L"aaaaaaaaaaaa", { 12, 1 }, { 12, 1 },
            [](EditTextObj& m) { m.TypeChar(L'b', true); }, nullptr, 13 },
        { "typing the last byte", L"aaaaaaaaaaa", { 11, 1 }, { 11, 1 }, [](EditTextObj& m) { m.TypeChar(L'b', true); },
            L"aaaaaaaaaaab", 0 },
        { "overwriting with a wider character", L"aaaaaaaaaaa", { 0, 1 }, { 0, 1 },
            [](EditTextObj& m) { m.TypeChar(L'\u20AC', false); }, nullptr, 13 },
        { "overwriting within the bound", L"aaaaaaaaaaaa", { 0, 1 }, { 0, 1 },
            [](EditTextObj& m) { m.TypeChar(L'b', false); }, L"baaaaaaaaaaa", 0 },
        { "Delete at a line's end", L"aaaaaaa\r\nbbbbbb", { 7, 1 }, { 7, 1 }, [](EditTextObj& m) { m.DeleteForward(); },
            nullptr, 13 },
        { "Delete joining to the byte", L"aaaaaa\r\nbbbbbb", { 6, 1 }, { 6, 1 },
            [](EditTextObj& m) { m.DeleteForward(); }, L"aaaaaabbbbbb", 0 },
        { "Backspace at a line's start", L"aaaaaaa\r\nbbbbbb", { 0, 2 }, { 0, 2 },
            [](EditTextObj& m) { m.Backspace(); }, nullptr, 13 },
        { "Backspace joining non-ASCII", L"\u00E4\u00E4\u00E4\r\n\u20AC\u20AC", { 0, 2 }, { 0, 2 },
            [](EditTextObj& m) { m.Backspace(); }, L"\u00E4\u00E4\u00E4\u20AC\u20AC", 0 },
        { "Backspace joining non-ASCII beyond", L"\u00E4\u00E4\u00E4\u00E4\r\n\u20AC\u20AC", { 0, 2 }, { 0, 2 },
            [](EditTextObj& m) { m.Backspace(); }, nullptr, 14 },
        { "deleting a selection across lines", L"aaaaaaa\r\nxx\r\nbbbbbb", { 7, 1 }, { 0, 3 },
            [](EditTextObj& m) { m.DeleteSelection(); }, nullptr, 13 },
        { "Delete on a selection across lines", L"aaaaaaa\r\nxx\r\nbbbbbb", { 7, 1 }, { 0, 3 },
            [](EditTextObj& m) { m.DeleteForward(); }, nullptr, 13 },
        { "typing over a selection across lines", L"aaaaaaa\r\nxx\r\nbbbbbb", { 0, 3 }, { 7, 1 },
            [](EditTextObj& m) { m.TypeChar(L'c', true); }, nullptr, 14 },
        { "an inserted line", L"aaaaaaaa", { 8, 1 }, { 8, 1 },
            [](EditTextObj& m) { m.InsertText(L"bbbbb\r\nc", true); }, nullptr, 13 },
        { "an inserted middle line", L"a", { 1, 1 }, { 1, 1 },
            [](EditTextObj& m) { m.InsertText(L"x\r\n1234567890123\r\ny", true); }, nullptr, 13 },
        { "an inserted text just within", L"aaaaaaaa", { 8, 1 }, { 8, 1 },
            [](EditTextObj& m) { m.InsertText(L"bbbb\r\nc", true); }, L"aaaaaaaabbbb\r\nc", 0 },
        { "a format code counts as the file stores it", L" aaaaaaaa", { 9, 1 }, { 9, 1 },
            [](EditTextObj& m) { m.InsertText(L"\f1b", true); }, nullptr, 13 },
        { "a line of blanks counts one more", L"      ", { 6, 1 }, { 6, 1 },
            [](EditTextObj& m) { m.InsertText(L"      ", true); }, nullptr, 13 },
        { "a character format", L" aaaaaaaaaa", { 2, 1 }, { 4, 1 },
            [](EditTextObj& m) { m.ApplyCharFormat(kAttrBold, 0); }, nullptr, 0 },
        { "Replace all, one line too long, the other not", L"ab ab\r\nab", { 0, 1 }, { 0, 1 },
            [](EditTextObj& m) { m.ReplaceAll(L"ab", L"abcdefg", FindOptions()); }, nullptr, 15 },
        { "Replace all within", L"ab ab\r\nab", { 0, 1 }, { 0, 1 },
            [](EditTextObj& m) { m.ReplaceAll(L"ab", L"abcde", FindOptions()); }, L"abcde abcde\r\nabcde", 0 },
        { "Replace all of line breaks, the second join too long", L"aa\r\nbb\r\ncccccccccc", { 0, 1 }, { 0, 1 },
            [](EditTextObj& m) { m.ReplaceAll(L"\r\n", L"", FindOptions()); }, nullptr, 14 },
        { "Replace next, the hit selected", L"aaaaaaab", { 7, 1 }, { 8, 1 },
            [](EditTextObj& m) { m.ReplaceNext(L"b", L"bbbbbb", FindOptions()); }, nullptr, 13 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditTextObj model;
        model.SetText(c.text);
        model.InsertText(L"", true); // an undo item of its own, which a change turned down keeps
        Select(model, c.start, c.end);
        const int undoAt = model.undoList.GetIndex();
        const int undoItems = model.undoList.GetLastIndex();
        model.TakeChanges();
        c.edit(model);
        if (c.made != nullptr) {
            EXPECT_EQ(Text(model), c.made);
            EXPECT_EQ(model.TakeRefusedLine(), 0u);
            continue;
        }
        EXPECT_EQ(Text(model), c.text);
        EXPECT_EQ(model.selection.start, c.start);
        EXPECT_EQ(model.selection.end, c.end);
        EXPECT_EQ(model.undoList.GetIndex(), undoAt);
        EXPECT_EQ(model.undoList.GetLastIndex(), undoItems);
        const std::size_t refused = model.TakeRefusedLine();
        if (c.refused != 0)
            EXPECT_EQ(refused, c.refused);
        else
            EXPECT_GT(refused, kBound);
        EXPECT_EQ(model.TakeRefusedLine(), 0u) << "told once";
    }
}

// A change keeps the format of the text around it, and its text takes the format in force where
// the text it replaces began: the codes inside a replaced part went with it and none was written
// back, so that a bold word's end carried the bold on to the rest of the line (and into the saved
// file), and a replacement at the end of a bold word came out plain. Undo puts every code back as
// it stood, and redo makes the change again exactly.
TEST(EditTextTest, AChangeKeepsTheFormatAroundItAndUndoPutsBackEveryCode)
{
    const wchar_t* const words = L" alpha \f1beta\f0 gamma";
    const wchar_t* const hello = L" \f1hello\f0 world";
    const auto replaceAll = [](const wchar_t* text, const wchar_t* by, bool backwards) {
        return [=](EditTextObj& m) {
            FindOptions options;
            options.backwards = backwards;
            EXPECT_GT(m.ReplaceAll(text, by, options), 0);
        };
    };
    const auto typed = [](const wchar_t* keys) {
        return [=](EditTextObj& m) {
            for (const wchar_t* k = keys; *k != 0; ++k)
                EXPECT_TRUE(m.TypeChar(*k, true));
        };
    };
    const struct Case {
        const char* name;
        const wchar_t* text;
        TextPos start;
        TextPos end;
        std::function<void(EditTextObj&)> edit;
        const wchar_t* made;
    } cases[] = {
        { "Replace all of 'a ', one before a bold word, one at its end", words, { 0, 1 }, { 0, 1 },
            replaceAll(L"a ", L"X ", false), L" alphX \f1betX \f0gamma" },
        { "the same backwards", words, { 17, 1 }, { 17, 1 }, replaceAll(L"a ", L"X ", true),
            L" alphX \f1betX \f0gamma" },
        { "typing over a bold word's end and what follows", words, { 10, 1 }, { 13, 1 }, typed(L"Z"),
            L" alpha \f1betZ\f0amma" },
        { "typing on behind it: one undo takes both", words, { 10, 1 }, { 13, 1 }, typed(L"Zq"),
            L" alpha \f1betZ\f0qamma" },
        { "the o of a bold word replaced", hello, { 0, 1 }, { 0, 1 },
            [](EditTextObj& m) { EXPECT_TRUE(m.ReplaceNext(L"o", L"0", FindOptions())); }, L" \f1hell0\f0 world" },
        { "a text pasted over a whole bold word", hello, { 1, 1 }, { 6, 1 },
            [](EditTextObj& m) { m.InsertText(L"ab", true); }, L" \f1ab\f0 world" },
        { "a deletion across a format's end", words, { 10, 1 }, { 13, 1 },
            [](EditTextObj& m) { EXPECT_TRUE(m.DeleteSelection()); }, L" alpha \f1bet\f0amma" },
        { "a deletion from inside a bold word", hello, { 3, 1 }, { 8, 1 },
            [](EditTextObj& m) { EXPECT_TRUE(m.DeleteSelection()); }, L" \f1he\f0orld" },
        { "a Delete after it, an undo step of its own", words, { 10, 1 }, { 13, 1 },
            [](EditTextObj& m) {
                EXPECT_TRUE(m.DeleteSelection());
                m.DeleteForward();
            },
            L" alpha \f1bet\f0mma" },
        { "a font height",
            L" a\fp\x14"
            L"bc\f0d",
            { 2, 1 }, { 4, 1 }, typed(L"Z"),
            L" a\fp\x14"
            L"Z\f0d" },
        { "a line without codes", L"abc def", { 1, 1 }, { 5, 1 }, typed(L"Zq"), L"aZqef" },
        { "typing over a selection across lines", L" a\f1bc\r\n x\f2yz", { 2, 1 }, { 3, 2 }, typed(L"Z"),
            L" a\f1Z\f2z" },
        { "a deletion across lines", L" a\f1bc\r\n x\f2yz", { 2, 1 }, { 3, 2 },
            [](EditTextObj& m) { EXPECT_TRUE(m.DeleteSelection()); }, L" a\f2z" },
        { "lines pasted into a bold word: the rest of the word stays bold", hello, { 2, 1 }, { 4, 1 },
            [](EditTextObj& m) { m.InsertText(L"X\r\nY", true); }, L" \f1hX\r\nY\f1lo\f0 world" },
        { "Replace all of a text across a line break", L" a\f1b\r\n c\f0d", { 0, 1 }, { 0, 1 },
            replaceAll(L"b\r\n c", L"X", false), L" a\f1X\f0d" },
        // Only a text line holds formats: a code would make a formula typed over a bold comment a
        // text line of its own.
        { "a formula typed over a whole bold comment", L"\f1 bold", { 0, 1 }, { 5, 1 }, typed(L"x=1"), L"x=1" },
        { "formulas pasted over bold comments", L" \f1one\r\n \f2two", { 0, 1 }, { 4, 2 },
            [](EditTextObj& m) { m.InsertText(L"[y] = 2\r\n[z] = 3", true); }, L"[y] = 2\r\n[z] = 3" },
        { "a formula replacing a bold comment", L"\f1 bold", { 0, 1 }, { 0, 1 }, replaceAll(L" bold", L"b=2", false),
            L"b=2" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditTextObj model;
        model.SetText(c.text);
        Select(model, c.start, c.end);
        c.edit(model);
        EXPECT_EQ(Text(model), c.made);
        while (model.UndoRedo(false)) { }
        EXPECT_EQ(Text(model), c.text) << "every code back as it stood";
        while (model.UndoRedo(true)) { }
        EXPECT_EQ(Text(model), c.made);
    }
}

// A long Replace all tells its progress now and then, the whole at its end; answered with a stop
// it changes nothing, the undo list included.
TEST(EditTextTest, ReplaceAllTellsItsProgressAndAStopChangesNothing)
{
    std::wstring digits;
    for (int i = 0; i < 20000; ++i)
        digits += L"1234567890";
    const std::wstring text = L"x\r\n" + digits;
    for (const bool stop : { false, true }) {
        SCOPED_TRACE(stop ? "stopped" : "run to its end");
        EditTextObj model;
        model.SetText(text.c_str());
        Caret(model, 0, 1);
        std::vector<std::pair<std::uint64_t, std::uint64_t>> told;
        const ReplaceProgress progress = [&](std::uint64_t done, std::uint64_t total) {
            told.emplace_back(done, total);
            return !stop || told.size() < 3;
        };
        const int count = model.ReplaceAll(L"1234567890", L"12345678901", FindOptions(), nullptr, progress);
        ASSERT_GE(told.size(), 3u);
        for (std::size_t i = 1; i < told.size(); ++i) {
            EXPECT_GE(told[i].first, told[i - 1].first);
            EXPECT_EQ(told[i].second, told[0].second);
        }
        EXPECT_EQ(model.WasReplaceStopped(), stop);
        if (stop) {
            EXPECT_EQ(count, 0);
            EXPECT_EQ(told.size(), 3u) << "the run ends at the stop";
            EXPECT_EQ(Text(model), text);
            EXPECT_FALSE(model.undoList.CanUndo());
            EXPECT_EQ(model.selection.end, (TextPos { 0, 1 }));
        } else {
            EXPECT_EQ(count, 20000);
            EXPECT_EQ(model.LineLength(2), 220000);
            EXPECT_TRUE(model.undoList.CanUndo());
        }
    }
}

// A Replace all whose line would be far past the bound is turned down with the bytes of that line,
// the visible ones counted before it is made (a line of 9 million digits never answered).
TEST(EditTextTest, AReplaceAllPastTheBoundIsTurnedDownBeforeTheLineIsMade)
{
    const std::size_t kept = SetLineBytesBound(1000);
    struct Restore {
        std::size_t bound;
        ~Restore() { SetLineBytesBound(bound); }
    } restore { kept };
    std::wstring digits;
    for (int i = 0; i < 200; ++i)
        digits += L"1234567890";
    EditTextObj model;
    model.SetText(digits.c_str());
    Caret(model, 0, 1);
    EXPECT_EQ(model.ReplaceAll(L"1234567890", L"1234567890123456789", FindOptions()), 0);
    EXPECT_EQ(model.TakeRefusedLine(), 200u * 19u);
    EXPECT_EQ(Text(model), digits);
    EXPECT_FALSE(model.undoList.CanUndo());
}

// Undo and redo put back texts that stood so once: with the bound lowered since, one that would
// make a longer line is turned down and stays where it was in the list.
TEST(EditTextTest, UndoAndRedoHoldToTheBoundAndStayInTheList)
{
    const std::size_t kept = SetLineBytesBound(100);
    struct Restore {
        std::size_t bound;
        ~Restore() { SetLineBytesBound(bound); }
    } restore { kept };
    EditTextObj model;
    Caret(model, 0, 1);
    model.InsertText(L"aaaaaaaaaaaaaaaa", true);
    SetLineBytesBound(12);
    ASSERT_TRUE(model.UndoRedo(false)) << "taking the long line away";
    EXPECT_EQ(Text(model), L"");
    EXPECT_FALSE(model.UndoRedo(true));
    EXPECT_EQ(model.TakeRefusedLine(), 16u);
    EXPECT_EQ(Text(model), L"");
    EXPECT_TRUE(model.undoList.CanRedo());
    SetLineBytesBound(100);
    ASSERT_TRUE(model.UndoRedo(true));
    EXPECT_EQ(Text(model), L"aaaaaaaaaaaaaaaa");

    // The undo of a deletion that would put the long line back.
    Select(model, { 0, 1 }, { 16, 1 });
    ASSERT_TRUE(model.DeleteSelection());
    SetLineBytesBound(12);
    EXPECT_FALSE(model.UndoRedo(false));
    EXPECT_EQ(model.TakeRefusedLine(), 16u);
    EXPECT_EQ(Text(model), L"");
    SetLineBytesBound(100);
    ASSERT_TRUE(model.UndoRedo(false));
    EXPECT_EQ(Text(model), L"aaaaaaaaaaaaaaaa");
}

} // namespace
} // namespace rv
