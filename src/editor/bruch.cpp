/*
 * Keeps an editor's line list able to hold lines that are made only when first reached. Each run
 * of inserted source lines gets waiting numbers that carry on from the last run. RunOf maps a
 * number back to its run and source line, and MakeWaiting builds the line and drops all runs once
 * the last waiting line is made. The rv helpers encode item markers, tell text lines from formula
 * lines, find where a term starts, and convert between absolute offsets and line and column while
 * restoring the list cursor.
 */
#include "editor/bruch.h"

#include <algorithm>

#include "parser/scan.h"

BruchType::BruchType()
{
    // Stores a 0 at entry 1, the line's own extents; the Unlaid constructor skips this and leaves
    // both arrays empty.
    extentAbove.SetAt(1, 0);
    extentBelow.SetAt(1, 0);
}

BruchArrObj BruchArrObj::MakeEmpty()
{
    BruchArrObj lines;
    lines.Append();
    lines.Append();
    return lines;
}

void BruchArrObj::InsertWaitingLines(
    int at, std::shared_ptr<const rv::LineSource> source, std::uint32_t first, std::uint32_t count)
{
    if (count == 0 || source == nullptr)
        return;
    // Numbering on from the end of the last run keeps runs_ sorted, which RunOf's binary search
    // needs; e.g. after a run {0, 5} the next run starts at 5.
    const std::uint32_t number = runs_.empty() ? 0 : runs_.back().firstNumber + runs_.back().count;
    runs_.push_back(WaitingRun { number, count, first, std::move(source) });
    waitingLeft_ += count;
    InsertWaiting(at, number, count);
}

const BruchArrObj::WaitingRun& BruchArrObj::RunOf(std::uint32_t number) const
{
    // Runs are few (one a long insertion), and numbered in order.
    const auto after = std::upper_bound(
        runs_.begin(), runs_.end(), number, [](std::uint32_t n, const WaitingRun& run) { return n < run.firstNumber; });
    // The run before the first one starting above number holds it, e.g. number 7 with runs at 0
    // and 5 gives the second; runs_ must be non-empty.
    return *(after - 1);
}

const rv::LineSource* BruchArrObj::GetWaitingSource(int i, std::uint32_t& line) const
{
    if (!IsWaiting(i))
        return nullptr;
    const std::uint32_t number = WaitingSource(i);
    const WaitingRun& run = RunOf(number);
    line = run.firstLine + (number - run.firstNumber);
    return run.source.get();
}

const rv::LineSource* BruchArrObj::GetLineOrigin(int i, std::uint32_t& line) const
{
    const std::uint32_t number = SourceNumber(i);
    // A number at or past the end of the last kept run has no run to map to, so null.
    if (number == kNoSource || runs_.empty() || number >= runs_.back().firstNumber + runs_.back().count)
        return nullptr;
    const WaitingRun& run = RunOf(number);
    line = run.firstLine + (number - run.firstNumber);
    return run.source.get();
}

std::shared_ptr<const rv::LineSource> BruchArrObj::ShareWaitingSource(const rv::LineSource* source) const
{
    for (const WaitingRun& run : runs_)
        if (run.source.get() == source)
            return run.source;
    return nullptr;
}

void BruchArrObj::MarkWaitingChanged(int i)
{
    if (!IsWaiting(i))
        return;
    const std::uint32_t number = WaitingSource(i);
    if (changedWaiting_.size() <= number)
        changedWaiting_.resize(runs_.back().firstNumber + runs_.back().count);
    changedWaiting_[number] = true;
}

std::unique_ptr<BruchType> BruchArrObj::MakeWaiting(std::uint32_t number) const
{
    auto line = std::make_unique<BruchType>(BruchType::Unlaid {});
    if (runs_.empty())
        return line;
    const WaitingRun& run = RunOf(number);
    line->text = run.source->GetLine(run.firstLine + (number - run.firstNumber));
    line->changed = number < changedWaiting_.size() && changedWaiting_[number];
    // When the last waiting line is made, the sources and marks are released; the members are
    // mutable, so this works on a const list.
    if (waitingLeft_ > 0 && --waitingLeft_ == 0)
        DropWaitingTexts();
    return line;
}

bool BruchArrObj::IsLineMarked(int i) { return SetCurrent(i) && GetCurrent()->changed; }

BruchType* BruchArrObj::ClearLineMark(int i)
{
    if (!SetCurrent(i))
        return nullptr;
    BruchType* line = GetCurrent();
    line->changed = false;
    return line;
}

void BruchArrObj::SetMarks(bool value, const BitArrObj& bits)
{
    // Indices beyond the bits held are skipped.
    const std::uint32_t size = 8 * bits.GetByteCount();
    if (!MoveFirst())
        return;
    do {
        const auto i = static_cast<std::uint32_t>(GetIndex());
        if (i < size && bits.TestBit(i))
            GetCurrent()->changed = value;
    } while (MoveNext());
}

namespace rv {

void AppendItemMarker(KLPStr& out, int item)
{
    out.Append(kItemMarker);
    // Item 200 becomes units 73 and 2; every unit stays in 1..128 up to kMaxItem.
    out.Append(static_cast<wchar_t>(item % 128 + 1));
    out.Append(static_cast<wchar_t>(item / 128 + 1));
}

int ReadItemMarker(const wchar_t* p)
{
    if (p[1] == 0 || p[2] == 0)
        return 0;
    // Inverts AppendItemMarker: 73 + 2 * 128 - 129 = 200.
    return static_cast<int>(p[1] & 0xFF) + static_cast<int>(p[2] & 0xFF) * 128 - 129;
}

bool IsTextLine(const FormatStrObj& text)
{
    // A length other than the visible length means the text holds format codes.
    return text.GetLength() == 0 || text[0] == L' ' || text.GetLength() != text.GetVisibleLength();
}

bool IsPageBreakLine(const FormatStrObj& text)
{
    return text[0] == FormatStrObj::kCodeStart && text[1] == FormatStrObj::kPageBreak;
}

int FindTermStart(const wchar_t* text, int editMode, bool& bracketError)
{
    bracketError = false;
    if (editMode == kEditModeDialog || editMode == kEditModeEquations || text[0] == L'[')
        return 0;
    const int equal = FindEqualSign(text, &bracketError);
    if (equal < 0)
        return 0;
    int start = equal + 1;
    // For "f(x) = x", the '=' is at 5 and the blank is skipped, so the term starts at 7.
    while (text[start] == L' ')
        ++start;
    return start;
}

int LineStartOffset(BruchArrObj& lines, int line)
{
    const int keep = lines.GetIndex();
    int offset = 0;
    for (int i = 1; i < line; ++i) {
        if (lines.SetCurrent(i))
            offset += static_cast<int>(lines->text.GetVisibleLength());
        offset += 2;
    }
    lines.SetCurrent(keep);
    return offset;
}

int TextLength(BruchArrObj& lines)
{
    const int last = lines.GetLastIndex();
    // A list holding only the placeholder has length 0.
    if (last < 1)
        return 0;
    lines.SetCurrent(last);
    const int lastLength = static_cast<int>(lines->text.GetVisibleLength());
    return LineStartOffset(lines, last) + lastLength;
}

void OffsetToPosition(BruchArrObj& lines, int offset, int& line, int& column)
{
    const int keep = lines.GetIndex();
    const int last = lines.GetLastIndex();
    line = 1;
    column = 0;
    int start = 0;
    for (int i = 1; i <= last; ++i) {
        lines.SetCurrent(i);
        const int length = static_cast<int>(lines->text.GetVisibleLength());
        line = i;
        if (offset <= start + length || i == last) {
            column = offset < start ? 0 : (offset - start < length ? offset - start : length);
            break;
        }
        start += length + 2;
        if (offset < start) {
            column = length;
            break;
        }
    }
    lines.SetCurrent(keep);
}

} // namespace rv
