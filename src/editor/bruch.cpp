#include "editor/bruch.h"

#include "parser/scan.h"

BruchType::BruchType()
{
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

void BruchArrObj::InsertWaitingLines(int at, std::shared_ptr<const KLPStr> block, const std::vector<TextSpan>& spans,
    std::size_t first, std::size_t count)
{
    if (count == 0)
        return;
    const auto source = static_cast<std::uint32_t>(waitingTexts_.size());
    waitingTexts_.reserve(waitingTexts_.size() + count);
    for (std::size_t k = first; k < first + count; ++k)
        waitingTexts_.push_back(WaitingText { block->GetData() + spans[k].start, spans[k].length, false });
    blocks_.push_back(std::move(block));
    waitingLeft_ += count;
    InsertWaiting(at, source, static_cast<std::uint32_t>(count));
}

std::unique_ptr<BruchType> BruchArrObj::MakeWaiting(std::uint32_t source) const
{
    auto line = std::make_unique<BruchType>(BruchType::Unlaid {});
    if (source < waitingTexts_.size()) {
        const WaitingText& w = waitingTexts_[source];
        if (w.length > 0)
            line->text = KLPStr(w.start, w.length, KLPStr::ExactSize {});
        line->changed = w.changed;
        if (waitingLeft_ > 0 && --waitingLeft_ == 0)
            DropWaitingTexts();
    }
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
    out.Append(static_cast<wchar_t>(item % 128 + 1));
    out.Append(static_cast<wchar_t>(item / 128 + 1));
}

int ReadItemMarker(const wchar_t* p)
{
    if (p[1] == 0 || p[2] == 0)
        return 0;
    return static_cast<int>(p[1] & 0xFF) + static_cast<int>(p[2] & 0xFF) * 128 - 129;
}

bool IsTextLine(const FormatStrObj& text)
{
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
