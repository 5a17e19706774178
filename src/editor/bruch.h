// The lines of a formula editor: each line's source text and what the editor derives from it
// for display (typeset layout, height, width), the list that holds them, the rule that tells
// formula lines from text lines, the split of a formula line into name part and term, and the
// way positions are counted across lines.
//
// Only the source text of a line is ever stored, copied or exchanged; everything else is laid
// out again from it. Positions are counted in characters of the line (wchar_t is 32 bits here);
// nothing in this file counts UTF-16 units.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/bitarr.h"
#include "core/formatstr.h"
#include "core/kett.h"
#include "core/linesource.h"
#include "core/numarr.h"

// One editor line. The per-item arrays are indexed by item number (from 1); entry 0 is not an
// item, except that entry 1 of the two extent arrays holds the line's own extents.
class BruchType {
public:
    BruchType();
    // A line of an editor's list: its two extent arrays stay empty (they read 0 all the same)
    // until it is laid out, so that a text of a million lines handed over costs no two arrays a
    // line that its layout would make anew.
    struct Unlaid { };
    explicit BruchType(Unlaid) { }
    BruchType(const BruchType&) = default;
    BruchType& operator=(const BruchType&) = default;
    virtual ~BruchType() = default;

    // Height in half-line units; the baseline lies extentAbove[1] units below the top.
    int GetHeight() const { return extentAbove[1] + extentBelow[1] + kUnlaidHeight; }
    // The height of a line never laid out, whose extents read 0.
    static constexpr int kUnlaidHeight = 2;

    ShortArrObj levels; // baseline offset of each item in half-lines, negative above
    IntArrObj xPositions; // x of each item in pixels from the line's left edge
    ShortArrObj extentAbove; // half-lines the content of an item reaches above its level
    ShortArrObj extentBelow;
    ShortArrObj groupItems; // the item that opened the innermost bracket group of each item
    KLPStr layoutText; // name part, then the runs of the term, each after its item marker
    FormatStrObj text; // the source text, with format codes
    std::int32_t errorPos = 0; // raw index in text where typesetting failed; 0 for none
    bool layoutFailed = true;
    bool isTextLine = false;
    bool changed = false;
    // The layout fields describe the text as it stands (LayoutLine sets it). An editor that lays
    // out on demand clears it for the lines it has not laid out yet; their fields are then only
    // an estimate of their height.
    bool laidOut = false;
    std::int32_t width = 0;
};

// The lines of an editor: element 0 is a placeholder never shown or stored; the visible lines
// are 1 to GetLastIndex(). The cursor marks the current line.
class BruchArrObj : public ListObj<BruchType> {
public:
    BruchArrObj() = default;
    // A copy makes the lines that wait in the other list and keeps no text of its own.
    BruchArrObj(const BruchArrObj& other) : ListObj<BruchType>(other) { }
    BruchArrObj& operator=(const BruchArrObj& other)
    {
        if (this != &other) {
            ListObj<BruchType>::operator=(other);
            DropWaitingTexts();
        }
        return *this;
    }
    ~BruchArrObj() override = default;

    // An editor's lines: the placeholder and one empty line.
    static BruchArrObj MakeEmpty();

    BruchType* GetCurrentLine() { return GetCurrent(); }
    std::unique_ptr<BruchType> NewElement() const override { return std::make_unique<BruchType>(BruchType::Unlaid {}); }

    void Clear()
    {
        ListObj<BruchType>::Clear();
        DropWaitingTexts();
    }

    // Lines of a text handed over whole, inserted before line `at`: lines first to first + count - 1
    // of the source, each made into a line (not laid out, not marked changed) only when it is first
    // reached. A table of a million rows handed to an editor that lays out on demand then makes the
    // few rows it shows, not a million line objects and as many copies of their texts.
    void InsertWaitingLines(
        int at, std::shared_ptr<const rv::LineSource> source, std::uint32_t first, std::uint32_t count);
    // The source a waiting line i will be made from and its line there; null for a line that does
    // not wait.
    const rv::LineSource* GetWaitingSource(int i, std::uint32_t& line) const;
    // The text a waiting line i will be made with, where it stands in a text its source holds;
    // false for a line that does not wait or whose source writes it when asked.
    bool GetWaitingText(int i, const wchar_t*& start, std::uint32_t& length) const
    {
        std::uint32_t line = 0;
        const rv::LineSource* source = GetWaitingSource(i, line);
        return source != nullptr && source->PeekLine(line, start, length);
    }
    // The source line i was made from, waiting or made since, while the list keeps that source;
    // null otherwise. A made line may have been changed since: its text tells.
    const rv::LineSource* GetLineOrigin(int i, std::uint32_t& line) const;
    // The source GetWaitingSource gave, shared; null for none of this list's.
    std::shared_ptr<const rv::LineSource> ShareWaitingSource(const rv::LineSource* source) const;
    // Marks waiting line i changed, as its `changed` will read once it is made.
    void MarkWaitingChanged(int i);

    bool IsLineMarked(int i);
    // Null when there is no line i.
    BruchType* ClearLineMark(int i);
    // Sets `changed` to value on every line whose bit is set in `bits`.
    void SetMarks(bool value, const BitArrObj& bits);

protected:
    std::unique_ptr<BruchType> MakeWaiting(std::uint32_t source) const override;

private:
    // Waiting lines are numbered in the order they were inserted; a run of numbers is a run of
    // lines of one source.
    struct WaitingRun {
        std::uint32_t firstNumber;
        std::uint32_t count;
        std::uint32_t firstLine;
        std::shared_ptr<const rv::LineSource> source;
    };
    const WaitingRun& RunOf(std::uint32_t number) const;
    void DropWaitingTexts() const
    {
        runs_.clear();
        changedWaiting_.clear();
        waitingLeft_ = 0;
    }
    // The sources the waiting lines are made from, kept until the last of them is made or the list
    // is cleared (a worksheet lays out, and so makes, all of a long text pasted into it at once).
    // Making a line is no change of the list's value, so a const list lets go of them too.
    mutable std::vector<WaitingRun> runs_;
    // By number: the waiting lines marked changed (none until the first is).
    mutable std::vector<bool> changedWaiting_;
    mutable std::size_t waitingLeft_ = 0;
};

namespace rv {

// Markers in layoutText: U+0001 and two units naming the item, each in 1..128 so that a marker
// never holds a terminating zero; U+0002 before an item marker asks for a fraction bar.
inline constexpr wchar_t kItemMarker = 0x01;
inline constexpr wchar_t kBarMarker = 0x02;
inline constexpr int kItemMarkerUnits = 3;
inline constexpr int kMaxItem = 16383;

void AppendItemMarker(KLPStr& out, int item);
// The item of the marker at p (which holds U+0001); 0 when the marker is cut short.
int ReadItemMarker(const wchar_t* p);

// A text line begins with a blank, holds a format code, or is empty.
bool IsTextLine(const FormatStrObj& text);
bool IsPageBreakLine(const FormatStrObj& text);

// Edit modes in which formula lines have no name part.
inline constexpr int kEditModeDialog = 1;
inline constexpr int kEditModeEquations = 2;

// Where a formula line's term begins: after the name part (up to the last '=' at bracket
// depth 0, as the parser splits a function line, and the blanks behind it), 0 when the line
// has no name part. bracketError receives whether the '=' search met unbalanced brackets.
int FindTermStart(const wchar_t* text, int editMode, bool& bracketError);

// The absolute offset of the start of a line: the visible characters of the lines before it
// and 2 for each line break. Lines beyond the last count as empty.
int LineStartOffset(BruchArrObj& lines, int line);
// The length of the whole text in the same count.
int TextLength(BruchArrObj& lines);
// The line and visible column of an absolute offset; an offset inside a line break belongs to
// the end of the line before it, one beyond the text to the end of the last line.
void OffsetToPosition(BruchArrObj& lines, int offset, int& line, int& column);

} // namespace rv
