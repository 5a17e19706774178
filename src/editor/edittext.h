// The text model of a formula editor, apart from any window: the lines, the selection, the undo
// list and the memory of the last character format, with the operations that change the text
// (taking and inserting text, character formats, page breaks, undo and redo).
//
// Every change records which lines it touched, so that the window lays out and repaints only
// those: a keystroke in a worksheet of ten thousand lines costs what it costs in a short one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/klpstr.h"
#include "editor/bruch.h"
#include "editor/textcalc.h"
#include "editor/textpos.h"
#include "editor/undolist.h"

namespace rv {

// The page-break code a page-break line consists of.
inline constexpr wchar_t kPageBreakCode[] = { FormatStrObj::kCodeStart, FormatStrObj::kPageBreak, 0 };

// A line whose first visible character is a blank: only such lines keep character formats.
bool IsBlankLine(const FormatStrObj& text);
// The attribute word (attribute + 256 x height) in effect at a visible column: that of the last
// code before it, codes standing at the column included; '0' when there is none.
int AttributeAt(const FormatStrObj& text, unsigned column);
// Drops every format code of the text.
void RemoveAllCodes(FormatStrObj& text);

// Text from outside (the clipboard, a drop, a macro file) with the control characters removed
// that a line uses as format and layout codes, so that it can never turn into a hidden code; line
// breaks and tabs stay.
KLPStr CleanOutsideText(const wchar_t* text);

// The longest line an editor makes, in the bytes a worksheet file stores it in (WorksheetCharBytes,
// xml/xmltree.h): the longest text the loader takes back. A change that would make a longer line
// (typing, joining lines, inserting, deleting across lines, replacing, undo and redo) is turned
// down whole, so that no worksheet holds a line it cannot be saved with.
std::size_t LineBytesBound();
// Tests lower the bound, where a line of the real one takes long to make; returns the previous.
std::size_t SetLineBytesBound(std::size_t bytes);
// The bytes a line's text (its format codes included) takes as a worksheet file stores it.
std::size_t StoredLineBytes(const wchar_t* text, std::size_t length);

// Widens from..to (indices into the formula text t of length n) to the smallest bracket group
// around it or, outside brackets, to the whole side of the equal sign it lies on.
void MatchBrackets(const wchar_t* t, int n, int& from, int& to);

// Told how far a long Replace all has come, in units of work done of all there are; answers false
// to stop it, which then changes nothing.
using ReplaceProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// What a search looks for.
struct FindOptions {
    bool matchCase = false;
    bool wholeWord = false;
    bool backwards = false;
};

// The first index i >= from at which `text` occurs in `hay` (ending within it), or -1; exactly with
// matchCase, else without regard to case. With wholeWord a hit that has a letter or digit directly
// before or after it is passed over. An empty text is never found.
int FindForward(const KLPStr& hay, int from, const wchar_t* text, const FindOptions& options);
// The last index i at which `text` occurs ending at or before `from`, or -1; a hit passed over for
// wholeWord lets the search go on with the hits that end at or before its start.
int FindBackward(const KLPStr& hay, int from, const wchar_t* text, const FindOptions& options);

} // namespace rv

class EditTextObj {
public:
    EditTextObj();

    // One empty line, the selection at its start, no undo history.
    void Clear();
    // Replaces the whole text (lines separated by CR LF, LF or CR) without undo.
    void SetText(const wchar_t* text);
    // The whole text with its codes, lines separated by CR LF.
    KLPStr GetText();

    int GetLastLine() const { return lines.GetLastIndex(); }
    // Line i (made current); null when there is none.
    BruchType* Line(int i) { return i >= 1 && lines.SetCurrent(i) ? lines.GetCurrent() : nullptr; }
    int LineLength(int i);
    // The position moved into the text.
    TextPos Clamp(TextPos p);

    // The selected text with its codes and CR LF line breaks; with `remove` it is deleted and the
    // selection collapses to its start, with `recordUndo` an undo item is added. False when the
    // selection is empty.
    bool TakeSelection(KLPStr& text, bool remove, bool recordUndo);
    // Inserts text (CR LF, LF or CR break lines) at the selection, replacing what it selects;
    // with `recordUndo` one item covers the replacement. Returns the caret after the text,
    // where the selection collapses.
    TextPos InsertText(const wchar_t* text, bool recordUndo);
    // The same for a text the caller shares: a long one is not copied, its lines wait in it until
    // they are reached (a copy would cost as much as the lines).
    TextPos InsertText(std::shared_ptr<const KLPStr> text, bool recordUndo);
    // The same for the text the source's lines stand for: long, they wait in the source until
    // they are reached (a table of a million rows is written only as far as it is read).
    TextPos InsertLines(std::shared_ptr<const rv::LineSource> source, bool recordUndo);
    // Writes a character format into the selected blank lines (see the .cpp).
    void ApplyCharFormat(int attribute, int height);
    // A page-break line before the line of the selection end; the caret goes to the line after.
    void InsertPageBreak();
    // The keyboard edits at the caret (the selection end), each with its undo item. Typing
    // replaces a selection first; it inserts nothing into a page-break line and then answers
    // false. Return, Backspace and Delete with a selection delete it.
    bool TypeChar(wchar_t c, bool insertMode);
    void SplitLine();
    void Backspace();
    void DeleteForward();
    // Deletes the selection with an undo item; false when it is empty.
    bool DeleteSelection();

    // Offsets count visible characters and 2 for each line break.
    int GetTextLength();
    int PosToOffset(TextPos p);
    // The position of an offset; `otherwise` when no line holds it.
    TextPos OffsetToPos(int offset, TextPos otherwise);
    // The text without format codes, lines joined by CR LF.
    KLPStr GetPlainText();
    // The same text as its lines, as they stand now: the lines made as their plain text, the lines
    // still waiting as the lines of the source they were handed over with (GetOrigin), neither
    // made nor written; later edits do not change them. OK of a table of a million rows, of
    // which the user saw a few pages, hands the rows back without writing them.
    std::shared_ptr<const rv::LineSource> GetPlainLines();
    // Searches the plain text from offset `from` (-1: from the selection, at its end forward and
    // at its start backwards) and selects the hit; its offset, or -1.
    int FindText(int from, const wchar_t* text, const rv::FindOptions& options);
    // Replaces the next hit after the selection's start; false when there is none or the
    // replacement was turned down (the hit stays selected).
    bool ReplaceNext(const wchar_t* text, const wchar_t* replacement, const rv::FindOptions& options);
    // Replaces every hit from the selection on in the search direction, with one undo item for
    // them all; the number replaced. `replacedAt`, when given, receives where each hit started
    // as it was replaced, in turn. The text is read once and every changed line made beside the
    // one it replaces: a line the run would make past the bound, or a stop that `progress`
    // answers, leaves everything as it was (0). Each replacement takes the format in force where
    // its hit began, and the text behind it keeps its own.
    int ReplaceAll(const wchar_t* text, const wchar_t* replacement, const rv::FindOptions& options,
        std::vector<TextPos>* replacedAt = nullptr, const rv::ReplaceProgress& progress = {});
    // Whether the last ReplaceAll was stopped through its progress.
    bool WasReplaceStopped() const { return replaceStopped_; }
    // Selects a wider part of the caret line: a text line whole, in a formula line the next
    // bracket group or side of the equal sign. `fromMouse` starts afresh unless a recent
    // extension continues.
    void ExtendSelection(bool fromMouse);
    // Counts down with each mouse press, so that only a double click soon after an extension
    // continues it.
    int extensionCounter = 0;

    // Applies the undo item at the cursor (or the next one for redo); false when there is none.
    // The text that was put back ends up selected.
    bool UndoRedo(bool redo);

    // The stored bytes of the longest line that the last change turned down would have made
    // (rv::LineBytesBound), and 0 once taken: the editor tells the user. A change turned down
    // leaves the text, the selection and the undo list as they were.
    std::size_t GetRefusedLine() const { return refusedLine_; }
    std::size_t TakeRefusedLine() { return std::exchange(refusedLine_, 0); }
    // The stored bytes of the longest line that inserting `text` at the selection would make, or
    // 0 when its length alone shows that every line stays within the bound.
    std::size_t LongestLineIfInserted(const wchar_t* text);

    // The lines changed since the last TakeChanges, in the numbering after the change, and
    // whether lines were inserted or removed (so that the lines below moved).
    struct Changes {
        int first = 0; // 0: none
        int last = 0;
        bool linesMoved = false;
    };
    Changes TakeChanges();
    // Counts every change of the text and of its lines, so that what is derived from the lines
    // (their positions in the window) knows when to be worked out again.
    std::uint64_t GetGeneration() const { return generation_; }
    // How many lines at the start (`head`) and at the end (`tail`, in the numbering now) every
    // change since `generation` left with their texts, so that what was read from the lines
    // then reads again only those between. The record of old changes is kept coarser, never
    // smaller: it may name more lines than changed, never fewer. False for a generation the model
    // never had.
    bool KeptSince(std::uint64_t generation, int& head, int& tail) const;

    BruchArrObj lines;
    EditSelection selection;
    EditUndoList undoList;
    TextRange lastFormatRange;
    int lastFormatAttr = rv::kAttrPlain;

private:
    // Replace all for a text or a replacement that holds a line break: hit by hit over the whole
    // text.
    int ReplaceAllAcrossLines(const wchar_t* text, const wchar_t* replacement, const rv::FindOptions& options,
        std::vector<TextPos>* replacedAt, const rv::ReplaceProgress& progress);
    // Replaces columns from..to of line `at` by a text of one line: the text takes the format in
    // force where the replaced part began, and what follows keeps its own (codes are written
    // where they must). With `recordUndo` one item, which takes the codes at its ends when codes
    // stood or were written there. False, with nothing changed, for a line past the bound.
    bool ReplaceInLine(int at, int from, int to, const wchar_t* text, bool recordUndo);
    // The same for from..to (ordered) over any lines and a text of any lines; the text's later
    // lines start plain, as every line does.
    bool ReplaceKeepingFormats(TextPos from, TextPos to, const wchar_t* text, bool recordUndo);
    // Puts `text` in place of start..end with the format codes at both ends, as it stands; the
    // raw text taken goes to `removed`. Returns the end of the text put in.
    TextPos ReplaceWithCodes(TextPos start, TextPos end, const KLPStr& text, KLPStr& removed);
    TextPos InsertText(const wchar_t* text, std::shared_ptr<const KLPStr> owned, bool recordUndo);
    // `kept` is the source when its lines may wait in it, else null.
    TextPos InsertLines(const rv::LineSource& source, std::shared_ptr<const rv::LineSource> kept, bool recordUndo);
    void Touch(int first, int last, bool moved);
    // Counts a change of lines first..last (in the numbering after it) and records what it kept.
    void Record(int first, int last);
    void InsertLine(int at, KLPStr text);
    void RemoveLine(int at);
    // The stored bytes of the longest line that replacing from..to (ordered, within the text) by
    // the lines of `source` makes, or 0 when the lengths alone show that it stays within the bound.
    std::size_t LongestLineMade(TextPos from, TextPos to, const rv::LineSource& source);
    // Whether a line of `bytes` may be made; the change is noted as turned down when not.
    bool Admits(std::size_t bytes);
    // Puts the lines back as they were, for a change of many steps that one of them turned down.
    void RestoreLines(const std::vector<KLPStr>& original, const EditSelection& was);

    Changes changes_;
    std::uint64_t generation_ = 0;
    // What each recent change kept, the newest last. When it is full, the two oldest are merged
    // into one that keeps what both kept: a reader from before them reads a little more.
    struct Kept {
        std::uint64_t generation = 0; // the model's generation after the change
        int head = 0;
        int tail = 0;
    };
    static constexpr std::size_t kKeptRecords = 32;
    std::array<Kept, kKeptRecords> kept_ {};
    std::size_t keptCount_ = 0;
    // The page-break line text the last InsertText replaced, for the inverse of an undo item.
    KLPStr droppedPageBreak_;
    std::size_t refusedLine_ = 0;
    bool replaceStopped_ = false;
};
