#include "editor/edittext.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/textfunc.h"
#include "xml/xmltree.h"

namespace rv {

bool IsBlankLine(const FormatStrObj& text) { return text.GetVisibleLength() > 0 && *text.GetAt(0) == L' '; }

int AttributeAt(const FormatStrObj& text, unsigned column)
{
    FormatStrObj head = text;
    head.TruncateKeepCodes(column);
    KLPStr plain;
    const int word = head.GetPlainText(plain);
    // A page break is no character format.
    return word == 0 || (word & 0xFF) == FormatStrObj::kPageBreak ? kAttrPlain : word;
}

void RemoveAllCodes(FormatStrObj& text)
{
    KLPStr plain;
    text.GetPlainText(plain);
    text.Assign(plain);
}

KLPStr CleanOutsideText(const wchar_t* text)
{
    // Gathered apart and handed over at once: appended a character at a time, a text of millions
    // of characters from another program's clipboard was moved to new memory every hundred.
    std::wstring kept;
    kept.reserve(text != nullptr ? std::wcslen(text) : 0);
    for (const wchar_t* p = text; p != nullptr && *p != 0; ++p) {
        // Every other control unit may be taken for a format code or a layout marker.
        if (*p >= 0x20 || *p == L'\r' || *p == L'\n' || *p == L'\t')
            kept.push_back(*p);
    }
    KLPStr out;
    out.Append(kept.data(), static_cast<unsigned>(kept.size()));
    return out;
}

namespace {

std::size_t lineBytesBound = XmlLoadLimits().maxTextBytes;

} // namespace

std::size_t LineBytesBound() { return lineBytesBound; }

std::size_t SetLineBytesBound(std::size_t bytes) { return std::exchange(lineBytesBound, bytes); }

std::size_t StoredLineBytes(const wchar_t* text, std::size_t length)
{
    std::size_t bytes = 0;
    bool blanks = length > 0;
    for (std::size_t i = 0; i < length; ++i) {
        bytes += WorksheetCharBytes(text[i]);
        blanks = blanks && text[i] == L' ';
    }
    return bytes + (blanks ? 1 : 0);
}

void MatchBrackets(const wchar_t* t, int n, int& from, int& to)
{
    const auto at = [t, n](int i) { return i >= 0 && i < n ? t[i] : wchar_t { 0 }; };
    from = std::clamp(from, 0, n);
    to = std::clamp(to, 0, n);
    int depth = 0;
    while (to < n && !(depth == 0 && (at(to) == L']' || at(to) == L')' || at(to) == L'='))) {
        if (at(to) == L'(' || at(to) == L'[')
            ++depth;
        else if (at(to) == L')' || at(to) == L']')
            --depth;
        ++to;
    }
    if (from > 0)
        --from;
    depth = 0;
    while (from > 0) {
        const wchar_t f = at(from);
        if (depth == 0 && ((at(to) == L']' && f == L'[') || (at(to) == L')' && f == L'(') || f == L'='))
            break;
        if (f == L')' || f == L']')
            ++depth;
        else if (f == L'(' || f == L'[')
            --depth;
        --from;
    }
    if (to > 0 && at(to) == L'=') {
        while (to > 0 && at(to - 1) == L' ')
            --to;
    } else if (at(to) == L')' || at(to) == L']') {
        ++to;
    }
    if (from > 0 && at(from) == L'=') {
        ++from;
        while (from < n && at(from) == L' ')
            ++from;
    }
}

namespace {

// The program-wide record of the last extension, so that a repeated extension grows from it.
struct LastExtension {
    int line = 0;
    int startColumn = 0;
    int endColumn = 0;
};
LastExtension g_lastExtension;

bool IsWordChar(wchar_t c) { return std::iswalnum(static_cast<wint_t>(c)) != 0; }

bool MatchesAt(const KLPStr& hay, int i, const wchar_t* text, int length, bool matchCase)
{
    if (matchCase)
        return std::wcsncmp(hay.GetData() + i, text, static_cast<std::size_t>(length)) == 0;
    return CompareNoCaseN(hay.GetData() + i, text, length) == 0;
}

// From this many lines on, the lines between the first and the last of an inserted text wait in the
// list, made from their source when first reached.
constexpr std::size_t kWaitingLinesFrom = 1000;

unsigned VisibleLength(const KLPStr& text) { return FormatStrObj(text).GetVisibleLength(); }

// Whether a line of this many units stays within the bound whatever they are: a unit takes at
// most 4 bytes stored, and a line of blanks one byte more. Most lines are told so without being
// read.
bool SurelyFits(std::size_t units) { return units < LineBytesBound() / 4; }

// The stored bytes of a line put together from pieces, as StoredLineBytes counts the whole.
class MadeLine {
public:
    void Add(const wchar_t* text, std::size_t length)
    {
        for (std::size_t i = 0; i < length; ++i) {
            bytes_ += WorksheetCharBytes(text[i]);
            blanks_ = blanks_ && text[i] == L' ';
        }
        units_ += length;
    }
    std::size_t Bytes() const { return bytes_ + (units_ > 0 && blanks_ ? 1 : 0); }

private:
    std::size_t bytes_ = 0;
    std::size_t units_ = 0;
    bool blanks_ = true;
};

// The units of line k of a source, without making it where the source can tell.
std::size_t SourceUnits(const LineSource& source, std::uint32_t k)
{
    const wchar_t* start = nullptr;
    std::uint32_t length = 0;
    return source.PeekLine(k, start, length) ? length : source.GetLength(k);
}

void AddSourceLine(MadeLine& made, const LineSource& source, std::uint32_t k)
{
    const wchar_t* start = nullptr;
    std::uint32_t length = 0;
    if (source.PeekLine(k, start, length)) {
        made.Add(start, length);
        return;
    }
    const KLPStr line = source.GetLine(k);
    made.Add(line.GetData(), line.GetLength());
}

bool HasCodeAt(const FormatStrObj& text, unsigned column)
{
    const unsigned r = text.VisibleToRaw(column);
    return r < text.GetLength() && text[r] == FormatStrObj::kCodeStart;
}

// The last attribute word of a text's codes, 0 when it has none.
int LastCodeWord(const FormatStrObj& text)
{
    KLPStr plain;
    return text.GetPlainText(plain);
}

void WriteCode(FormatStrObj& text, unsigned column, int word)
{
    text.SetCode(column, static_cast<wchar_t>(word & 0xFF), static_cast<unsigned char>((word >> 8) & 0xFF));
}

// The code word that writes `attribute`: with a height given, that height; else the height of
// `inEffect` when it carries one, else the attribute without the height bit.
int CodeWord(int attribute, int height, int inEffect)
{
    if (height != 0)
        return (attribute | kAttrHeightFollows) + 256 * (height & 0xFF);
    if ((inEffect & kAttrHeightFollows) != 0 && (inEffect >> 8) != 0)
        return (attribute | kAttrHeightFollows) + (inEffect & 0xFF00);
    return attribute & ~kAttrHeightFollows;
}

// The attribute word of the code at raw j of d (`length` units), as GetPlainText reads it; a page
// break is no character format.
int CodeWordAt(const wchar_t* d, unsigned j, unsigned length)
{
    if (length < 2)
        return kAttrPlain;
    int word = d[j + 1];
    if (length == 3)
        word += 256 * static_cast<int>(d[j + 2]);
    return word == 0 || (word & 0xFF) == FormatStrObj::kPageBreak ? kAttrPlain : word;
}

// The units of the code at raw j (as FormatStrObj counts them).
unsigned CodeLengthIn(const wchar_t* d, unsigned j, unsigned total)
{
    if (j + 1 >= total)
        return total - j;
    const wchar_t attribute = d[j + 1];
    const bool height = attribute != FormatStrObj::kPageBreak && (attribute & FormatStrObj::kHeightFollows) != 0;
    return !height || j + 2 >= total ? 2 : 3;
}

// The bytes a worksheet file stores these units in.
std::size_t CharBytes(const wchar_t* text, std::size_t length)
{
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < length; ++i)
        bytes += WorksheetCharBytes(text[i]);
    return bytes;
}

// A text made in a buffer, in exactly its room.
KLPStr MadeText(const std::wstring& text)
{
    return text.empty() ? KLPStr() : KLPStr(text.data(), static_cast<unsigned>(text.size()), KLPStr::ExactSize {});
}

void AppendCodeWord(std::wstring& out, int word)
{
    const auto attribute = static_cast<wchar_t>(word & 0xFF);
    const auto height = static_cast<wchar_t>((word >> 8) & 0xFF);
    out += FormatStrObj::kCodeStart;
    // A height of 0 would end the text: the code then stands without it.
    if ((attribute & FormatStrObj::kHeightFollows) != 0 && height == 0) {
        out += static_cast<wchar_t>(attribute & ~FormatStrObj::kHeightFollows);
        return;
    }
    out += attribute;
    if ((attribute & FormatStrObj::kHeightFollows) != 0)
        out += height;
}

bool HasLineBreak(const wchar_t* text) { return std::wcspbrk(text, L"\r\n") != nullptr; }

// The first character of a text that is no part of a code; 0 where there is none.
wchar_t FirstVisible(const wchar_t* d, unsigned total)
{
    for (unsigned j = 0; j < total;) {
        if (d[j] != FormatStrObj::kCodeStart)
            return d[j];
        j += CodeLengthIn(d, j, total);
    }
    return 0;
}

// Whether a line made of these parts in turn may be given a code: a line whose first character is
// a blank, or one that holds a code anyway and so is a text line already. A code written into any
// other line would make a formula a text line (a formula typed over a bold comment became text).
bool MayHoldCodes(std::initializer_list<std::pair<const wchar_t*, std::size_t>> parts)
{
    for (const auto& [text, length] : parts)
        if (length > 0 && std::wmemchr(text, FormatStrObj::kCodeStart, length) != nullptr)
            return true;
    for (const auto& [text, length] : parts)
        if (const wchar_t first = FirstVisible(text, static_cast<unsigned>(length)); first != 0)
            return first == L' ';
    return false;
}

// The format in force behind the first `end` units of a line (kAttrPlain where no code stands).
int FormatBefore(const wchar_t* d, unsigned end)
{
    int format = kAttrPlain;
    for (unsigned j = 0; j < end;) {
        if (d[j] != FormatStrObj::kCodeStart) {
            ++j;
            continue;
        }
        const unsigned codeLength = CodeLengthIn(d, j, end);
        format = CodeWordAt(d, j, codeLength);
        j += codeLength;
    }
    return format;
}

// Writes a line anew from an old one in one pass, with parts of it replaced in turn from its
// start: each replacement takes the format in force where the part it replaces began, and the
// text behind it keeps the format it had. The codes at the ends of a replaced part go with it;
// where the format must change there, one code is written instead. A replacement's own codes
// (an undo text's) stay as they are.
class LineRewriter {
public:
    explicit LineRewriter(const FormatStrObj& old) : d_(old.GetData()), total_(old.GetLength()) { }

    void Reserve(std::size_t units) { out_.reserve(units); }
    // Replaces the visible columns from..to (from at or after the end of the last replacement)
    // by `text` of `length` units.
    void Replace(unsigned from, unsigned to, const wchar_t* text, unsigned length)
    {
        CopyTo(from);
        // The codes standing at the part's start set the format of the part, and so of its text.
        while (j_ < total_ && d_[j_] == FormatStrObj::kCodeStart)
            TakeCode();
        const int startFormat = oldFormat_;
        while (visible_ < to && j_ < total_) {
            if (d_[j_] == FormatStrObj::kCodeStart) {
                TakeCode();
            } else {
                ++j_;
                ++visible_;
            }
        }
        while (j_ < total_ && d_[j_] == FormatStrObj::kCodeStart)
            TakeCode();
        // What follows had the format in force now.
        const int endFormat = oldFormat_;
        bool visibleText = false;
        for (unsigned k = 0; k < length && !visibleText; ++k)
            visibleText = text[k] != FormatStrObj::kCodeStart;
        // A text that starts with a code of its own (an undo text) sets its format itself.
        if (visibleText && text[0] != FormatStrObj::kCodeStart && startFormat != newFormat_
            && MayHoldCodes({ { out_.data(), out_.size() }, { text, length }, { d_ + j_, total_ - j_ } })) {
            AppendCodeWord(out_, startFormat);
            newFormat_ = startFormat;
        }
        out_.append(text, length);
        if (std::wmemchr(text, FormatStrObj::kCodeStart, length) != nullptr) {
            for (unsigned k = 0; k < length;) {
                if (text[k] != FormatStrObj::kCodeStart) {
                    ++k;
                    continue;
                }
                const unsigned codeLength = CodeLengthIn(text, k, length);
                newFormat_ = CodeWordAt(text, k, codeLength);
                k += codeLength;
            }
        }
        if (endFormat != newFormat_ && MayHoldCodes({ { out_.data(), out_.size() }, { d_ + j_, total_ - j_ } })) {
            AppendCodeWord(out_, endFormat);
            newFormat_ = endFormat;
        }
    }
    // The old line's rest behind the last replacement, and the line made.
    std::wstring& Finish()
    {
        out_.append(d_ + j_, total_ - j_);
        j_ = total_;
        return out_;
    }

private:
    // Copies the old line up to behind its visible character `column` (before the codes there).
    void CopyTo(unsigned column)
    {
        const unsigned start = j_;
        while (visible_ < column && j_ < total_) {
            if (d_[j_] == FormatStrObj::kCodeStart) {
                const unsigned codeLength = CodeLengthIn(d_, j_, total_);
                oldFormat_ = CodeWordAt(d_, j_, codeLength);
                j_ += codeLength;
            } else {
                ++j_;
                ++visible_;
            }
        }
        out_.append(d_ + start, j_ - start);
        // Copied alike, the codes leave the new line in the format of the old.
        if (j_ > start)
            newFormat_ = oldFormat_;
    }
    void TakeCode()
    {
        const unsigned codeLength = CodeLengthIn(d_, j_, total_);
        oldFormat_ = CodeWordAt(d_, j_, codeLength);
        j_ += codeLength;
    }

    const wchar_t* d_;
    unsigned total_;
    unsigned j_ = 0;
    unsigned visible_ = 0;
    int oldFormat_ = kAttrPlain; // in force at j_ in the old line
    int newFormat_ = kAttrPlain; // in force at the end of out_
    std::wstring out_;
};

} // namespace

} // namespace rv

using namespace rv;

EditTextObj::EditTextObj() { Clear(); }

void EditTextObj::Clear()
{
    lines = BruchArrObj::MakeEmpty();
    selection = EditSelection();
    undoList.Clear();
    lastFormatRange.Reset();
    lastFormatAttr = kAttrPlain;
    Touch(1, 1, true);
}

void EditTextObj::SetText(const wchar_t* text)
{
    lines.Clear();
    lines.Append();
    const TextLines source(text, nullptr);
    for (std::uint32_t k = 0; k < source.GetLineCount(); ++k) {
        lines.Append();
        lines->text = source.GetLine(k);
    }
    selection = EditSelection();
    Touch(1, GetLastLine(), true);
}

KLPStr EditTextObj::GetText()
{
    KLPStr out;
    for (int i = 1; i <= GetLastLine(); ++i) {
        if (i > 1)
            out.Append(L"\r\n");
        out.Append(Line(i)->text);
    }
    return out;
}

int EditTextObj::LineLength(int i)
{
    const BruchType* line = Line(i);
    return line == nullptr ? 0 : static_cast<int>(line->text.GetVisibleLength());
}

TextPos EditTextObj::Clamp(TextPos p)
{
    p.line = std::clamp(p.line, 1, GetLastLine());
    p.column = std::clamp(p.column, 0, LineLength(p.line));
    return p;
}

void EditTextObj::Record(int first, int last)
{
    ++generation_;
    if (keptCount_ == kKeptRecords) {
        Kept& second = kept_[1];
        second.head = std::min(second.head, kept_[0].head);
        second.tail = std::min(second.tail, kept_[0].tail);
        std::copy(kept_.begin() + 1, kept_.end(), kept_.begin());
        --keptCount_;
    }
    kept_[keptCount_++] = Kept { generation_, std::max(first - 1, 0), std::max(GetLastLine() - last, 0) };
}

bool EditTextObj::KeptSince(std::uint64_t generation, int& head, int& tail) const
{
    if (generation > generation_)
        return false;
    head = std::max(lines.GetLastIndex(), 0);
    tail = head;
    for (std::size_t i = keptCount_; i > 0 && kept_[i - 1].generation > generation; --i) {
        head = std::min(head, kept_[i - 1].head);
        tail = std::min(tail, kept_[i - 1].tail);
    }
    return true;
}

void EditTextObj::Touch(int first, int last, bool moved)
{
    Record(first, last);
    if (changes_.first == 0) {
        changes_.first = first;
        changes_.last = last;
    } else {
        changes_.first = std::min(changes_.first, first);
        changes_.last = std::max(changes_.last, last);
    }
    changes_.linesMoved = changes_.linesMoved || moved;
}

EditTextObj::Changes EditTextObj::TakeChanges()
{
    Changes taken = changes_;
    changes_ = Changes();
    if (taken.first != 0) {
        taken.first = std::clamp(taken.first, 1, GetLastLine());
        taken.last = std::clamp(taken.last, taken.first, GetLastLine());
    }
    return taken;
}

void EditTextObj::InsertLine(int at, KLPStr text)
{
    if (at > GetLastLine()) {
        lines.Append();
    } else {
        lines.SetCurrent(at);
        lines.Insert();
    }
    lines->text = std::move(text);
    Record(lines.GetIndex(), lines.GetIndex());
}

void EditTextObj::RemoveLine(int at)
{
    if (lines.SetCurrent(at))
        lines.DeleteCurrent();
    // The lines from `at` on are those that followed it.
    Record(at, at - 1);
}

std::size_t EditTextObj::LongestLineMade(TextPos from, TextPos to, const LineSource& source)
{
    // Counted as the line stands, with the codes at both ends: a few bytes more than the line may
    // take where codes stand there, never fewer. Where the whole lines around the change are
    // short enough, the columns are not looked up at all: a key in a long line costs no walk.
    const FormatStrObj& first = Line(from.line)->text;
    const FormatStrObj& last = Line(to.line)->text;
    unsigned headEnd = first.GetLength();
    unsigned tailStart = 0;
    bool placed = false;
    const std::uint32_t count = source.GetLineCount();
    std::size_t longest = 0;
    const auto made = [&](bool withHead, std::uint32_t k, bool withTail) {
        const std::size_t middle = k < count ? SourceUnits(source, k) : 0;
        if (SurelyFits((withHead ? first.GetLength() : 0) + middle + (withTail ? last.GetLength() : 0)))
            return;
        if (!placed) {
            headEnd = first.VisibleToRawAfterCodes(static_cast<unsigned>(from.column));
            tailStart = last.VisibleToRaw(static_cast<unsigned>(to.column));
            placed = true;
        }
        const std::size_t tailUnits = last.GetLength() - tailStart;
        if (SurelyFits((withHead ? headEnd : 0) + middle + (withTail ? tailUnits : 0)))
            return;
        MadeLine line;
        if (withHead)
            line.Add(first.GetData(), headEnd);
        if (k < count)
            AddSourceLine(line, source, k);
        if (withTail && tailUnits > 0)
            line.Add(last.GetData() + tailStart, tailUnits);
        longest = std::max(longest, line.Bytes());
    };
    if (count <= 1) {
        made(true, 0, true);
        return longest;
    }
    made(true, 0, false);
    for (std::uint32_t k = 1; k + 1 < count; ++k)
        made(false, k, false);
    made(false, count - 1, true);
    return longest;
}

bool EditTextObj::Admits(std::size_t bytes)
{
    if (bytes <= LineBytesBound())
        return true;
    refusedLine_ = bytes;
    return false;
}

std::size_t EditTextObj::LongestLineIfInserted(const wchar_t* text)
{
    TextRange range(Clamp(selection.start), Clamp(selection.end));
    range.Order();
    return LongestLineMade(range.start, range.end, TextLines(text, nullptr));
}

void EditTextObj::RestoreLines(const std::vector<KLPStr>& original, const EditSelection& was)
{
    lines.Clear();
    lines.Append();
    for (const KLPStr& line : original) {
        lines.Append();
        lines->text = line;
    }
    if (original.empty())
        lines.Append();
    selection = was;
    Touch(1, GetLastLine(), true);
}

bool EditTextObj::ReplaceInLine(int at, int from, int to, const wchar_t* text, bool recordUndo)
{
    FormatStrObj& line = Line(at)->text;
    const auto length = static_cast<unsigned>(std::wcslen(text));
    const unsigned outerFrom = line.VisibleToRaw(static_cast<unsigned>(from));
    const unsigned outerTo = line.VisibleToRawAfterCodes(static_cast<unsigned>(to));
    LineRewriter rewriter(line);
    rewriter.Reserve(line.GetLength() + length + 6);
    rewriter.Replace(static_cast<unsigned>(from), static_cast<unsigned>(to), text, length);
    std::wstring& made = rewriter.Finish();
    if (!SurelyFits(made.size()) && !Admits(StoredLineBytes(made.data(), made.size())))
        return false;
    KLPStr removed;
    removed.Append(line.GetData() + outerFrom, outerTo - outerFrom);
    // Where no code stands at the ends or inside, and none was written, the item is one of those
    // that keystrokes and deletions merge with.
    const bool codes = std::wmemchr(removed.GetData(), FormatStrObj::kCodeStart, removed.GetLength()) != nullptr
        || made.size() + removed.GetLength() != line.GetLength() + length;
    line.Assign(MadeText(made));
    const TextPos p { from, at };
    const TextPos q { from + static_cast<int>(VisibleLength(KLPStr(text))), at };
    if (recordUndo)
        undoList.Add(p, q, p, removed, codes);
    selection.Collapse(q);
    Touch(at, at, false);
    return true;
}

bool EditTextObj::ReplaceKeepingFormats(TextPos from, TextPos to, const wchar_t* text, bool recordUndo)
{
    if (from.line == to.line && !HasLineBreak(text))
        return ReplaceInLine(from.line, from.column, to.column, text, recordUndo);
    // The text that goes between the head of the first line and the tail of the last, with the
    // codes that give its first line the format where the replaced part began and the tail the
    // format it had; each of its later lines starts plain, as every line does.
    const FormatStrObj& first = Line(from.line)->text;
    const unsigned headEnd = first.VisibleToRaw(static_cast<unsigned>(from.column));
    int format = FormatBefore(first.GetData(), headEnd);
    const int startFormat = AttributeAt(first, static_cast<unsigned>(from.column));
    const FormatStrObj& last = Line(to.line)->text;
    const int endFormat = AttributeAt(last, static_cast<unsigned>(to.column));
    const unsigned tailStart = last.VisibleToRawAfterCodes(static_cast<unsigned>(to.column));
    const TextLines source(text, nullptr);
    const std::uint32_t lineCount = std::max<std::uint32_t>(source.GetLineCount(), 1);
    const std::pair<const wchar_t*, std::size_t> head { first.GetData(), headEnd };
    const std::pair<const wchar_t*, std::size_t> tail { last.GetData() + tailStart, last.GetLength() - tailStart };
    std::wstring made;
    std::size_t lastLineStart = 0; // in made
    for (std::uint32_t k = 0; k < lineCount; ++k) {
        const wchar_t* start = nullptr;
        std::uint32_t length = 0;
        if (k < source.GetLineCount())
            source.PeekLine(k, start, length);
        const std::pair<const wchar_t*, std::size_t> own { start != nullptr ? start : L"", length };
        if (k > 0) {
            made += L"\r\n";
            lastLineStart = made.size();
            format = kAttrPlain;
        } else if (length > 0 && *start != FormatStrObj::kCodeStart && startFormat != format
            && MayHoldCodes({ head, own, lineCount == 1 ? tail : std::pair<const wchar_t*, std::size_t> {} })) {
            AppendCodeWord(made, startFormat);
            format = startFormat;
        }
        made.append(start != nullptr ? start : L"", length);
        if (length > 0 && std::wmemchr(start, FormatStrObj::kCodeStart, length) != nullptr)
            format = FormatBefore(start, length);
    }
    if (endFormat != format
        && MayHoldCodes({ lineCount == 1 ? head : std::pair<const wchar_t*, std::size_t> {},
            { made.data() + lastLineStart, made.size() - lastLineStart }, tail }))
        AppendCodeWord(made, endFormat);
    // The first and the last line made, counted before anything changes.
    {
        const TextLines pieces(made.c_str(), nullptr);
        const std::uint32_t count = std::max<std::uint32_t>(pieces.GetLineCount(), 1);
        std::size_t longest = 0;
        for (std::uint32_t k = 0; k < count; ++k) {
            MadeLine line;
            if (k == 0)
                line.Add(first.GetData(), headEnd);
            if (k < pieces.GetLineCount())
                AddSourceLine(line, pieces, k);
            if (k + 1 == count)
                line.Add(last.GetData() + tailStart, last.GetLength() - tailStart);
            longest = std::max(longest, line.Bytes());
        }
        if (!Admits(longest))
            return false;
    }
    KLPStr removed;
    const TextPos q = ReplaceWithCodes(from, to, MadeText(made), removed);
    if (recordUndo)
        undoList.Add(from, q, from, removed, true);
    selection.Collapse(q);
    return true;
}

TextPos EditTextObj::ReplaceWithCodes(TextPos start, TextPos end, const KLPStr& text, KLPStr& removed)
{
    const FormatStrObj first = Line(start.line)->text;
    const unsigned headEnd = first.VisibleToRaw(static_cast<unsigned>(start.column));
    const FormatStrObj& lastLine = Line(end.line)->text;
    const unsigned tailStart = lastLine.VisibleToRawAfterCodes(static_cast<unsigned>(end.column));
    const KLPStr tail(lastLine.GetData() + tailStart);
    std::wstring taken;
    if (start.line == end.line) {
        taken.assign(first.GetData() + headEnd, tailStart - headEnd);
    } else {
        taken.assign(first.GetData() + headEnd, first.GetLength() - headEnd);
        for (int i = start.line + 1; i <= end.line; ++i) {
            const FormatStrObj& line = Line(i)->text;
            taken += L"\r\n";
            taken.append(line.GetData(), i == end.line ? tailStart : line.GetLength());
        }
    }
    removed.Assign(L"");
    removed.Append(taken.data(), static_cast<unsigned>(taken.size()));
    const TextLines source(text.GetData(), nullptr);
    const int count = static_cast<int>(std::max<std::uint32_t>(source.GetLineCount(), 1));
    const int had = end.line - start.line + 1;
    const auto made = [&](int k) {
        KLPStr line;
        if (k == 0)
            line.Append(first.GetData(), headEnd);
        if (static_cast<std::uint32_t>(k) < source.GetLineCount())
            line.Append(source.GetLine(static_cast<std::uint32_t>(k)));
        if (k == count - 1)
            line.Append(tail);
        return line;
    };
    for (int k = 0; k < std::min(count, had); ++k)
        Line(start.line + k)->text = made(k);
    for (int k = count; k < had; ++k)
        RemoveLine(start.line + count);
    for (int k = had; k < count; ++k)
        InsertLine(start.line + k, made(k));
    const KLPStr lastText = static_cast<std::uint32_t>(count - 1) < source.GetLineCount()
        ? source.GetLine(static_cast<std::uint32_t>(count - 1))
        : KLPStr();
    const int lastLength = static_cast<int>(VisibleLength(lastText));
    Touch(start.line, start.line + count - 1, count != had);
    return count == 1 ? TextPos { start.column + lastLength, start.line }
                      : TextPos { lastLength, start.line + count - 1 };
}

bool EditTextObj::TakeSelection(KLPStr& text, bool remove, bool recordUndo)
{
    if (remove)
        refusedLine_ = 0;
    text.Assign(L"");
    selection.Order();
    selection.start = Clamp(selection.start);
    selection.end = Clamp(selection.end);
    if (selection.IsEmpty())
        return false;
    const TextPos s = selection.start;
    const TextPos e = selection.end;
    // Taken from several lines, what stays of the first and the last becomes one line.
    if (remove && s.line != e.line && s.column > 0 && !Admits(LongestLineMade(s, e, TextLines(L"", nullptr))))
        return false;
    // A deletion of the user's keeps the format of the text behind it; the undo and redo of an
    // item take the text as the item holds it.
    if (remove && recordUndo && s.line != e.line && !IsPageBreakLine(Line(s.line)->text)
        && !IsPageBreakLine(Line(e.line)->text)) {
        TakeSelection(text, false, false);
        return ReplaceKeepingFormats(s, e, L"", true);
    }
    bool moved = false;
    if (s.line == e.line) {
        FormatStrObj& line = Line(s.line)->text;
        const unsigned from = line.VisibleToRawAfterCodes(static_cast<unsigned>(s.column));
        const unsigned span = line.RawSpan(from, static_cast<unsigned>(e.column - s.column));
        text.Append(line.GetData() + from, span);
        // A deletion of the user's keeps the format of the text behind it; the undo and redo of
        // an item take the text as the item holds it.
        if (remove && recordUndo)
            return ReplaceInLine(s.line, s.column, e.column, L"", true);
        if (remove)
            line.KLPStr::Delete(from, span);
    } else {
        FormatStrObj& first = Line(s.line)->text;
        const unsigned from = first.VisibleToRaw(static_cast<unsigned>(s.column));
        // Joined in a buffer that grows in proportion to its size and taken over at once: the string keeps
        // a fixed slack only, and a text of thousands of lines appended to it line by line was
        // copied again for nearly every line where the allocator could not grow it in place.
        std::wstring joined;
        const auto add = [&joined](const FormatStrObj& line, unsigned to, unsigned end) {
            end = std::min(end, line.GetLength());
            if (line.GetData() != nullptr && to < end)
                joined.append(line.GetData() + to, end - to);
        };
        add(first, from, first.GetLength());
        joined += L"\r\n";
        const bool keepFirst = s.column > 0;
        for (int i = s.line + 1; i < e.line; ++i) {
            add(Line(i)->text, 0, Line(i)->text.GetLength());
            joined += L"\r\n";
        }
        FormatStrObj& last = Line(e.line)->text;
        unsigned head = last.VisibleToRaw(static_cast<unsigned>(e.column));
        // Joined behind a kept first line, a page-break code would stand inside that line: it
        // goes with the removed text, so that undo puts the page break back where it was.
        if (keepFirst && e.column == 0 && IsPageBreakLine(last))
            head = 2;
        // A page-break line followed by an empty one (what Return on it makes): the range is the
        // line break behind the code, so the page break stays.
        const bool afterPageBreak
            = !keepFirst && e.line == s.line + 1 && IsPageBreakLine(first) && last.GetLength() == 0;
        if (afterPageBreak) {
            joined = L"\r\n";
            if (remove) {
                RemoveLine(e.line);
                moved = true;
            }
        }
        if (!afterPageBreak)
            add(last, 0, head);
        text.Assign(joined.c_str());
        if (remove && !afterPageBreak) {
            last.KLPStr::Delete(0, head);
            if (keepFirst) {
                FormatStrObj& kept = Line(s.line)->text;
                kept.KLPStr::Truncate(from);
                kept.Append(Line(e.line)->text);
                for (int i = e.line; i > s.line; --i)
                    RemoveLine(i);
            } else {
                for (int i = e.line - 1; i >= s.line; --i)
                    RemoveLine(i);
            }
            moved = true;
        }
    }
    if (remove) {
        selection.Collapse(s);
        if (recordUndo)
            undoList.Add(s, s, s, text);
        Touch(s.line, s.line, moved);
    }
    return true;
}

TextPos EditTextObj::InsertText(const wchar_t* text, bool recordUndo) { return InsertText(text, nullptr, recordUndo); }

TextPos EditTextObj::InsertText(std::shared_ptr<const KLPStr> text, bool recordUndo)
{
    const wchar_t* data = text->GetData();
    return InsertText(data, std::move(text), recordUndo);
}

TextPos EditTextObj::InsertText(const wchar_t* text, std::shared_ptr<const KLPStr> owned, bool recordUndo)
{
    TextLines source(text, std::move(owned));
    if (source.GetLineCount() < kWaitingLinesFrom + 2)
        return InsertLines(source, nullptr, recordUndo);
    // A long text is kept as one copy for its lines to wait in.
    auto kept = std::make_shared<TextLines>(std::move(source));
    kept->Own();
    return InsertLines(*kept, kept, recordUndo);
}

TextPos EditTextObj::InsertLines(std::shared_ptr<const LineSource> source, bool recordUndo)
{
    const LineSource& lines = *source;
    return InsertLines(lines, std::move(source), recordUndo);
}

TextPos EditTextObj::InsertLines(const LineSource& source, std::shared_ptr<const LineSource> kept, bool recordUndo)
{
    refusedLine_ = 0;
    {
        TextRange range(Clamp(selection.start), Clamp(selection.end));
        range.Order();
        if (!Admits(LongestLineMade(range.start, range.end, source)))
            return Clamp(selection.end);
    }
    {
        TextRange range(Clamp(selection.start), Clamp(selection.end));
        range.Order();
        if (!range.IsEmpty() && source.GetLineCount() < kWaitingLinesFrom
            && !IsPageBreakLine(Line(range.start.line)->text) && !IsPageBreakLine(Line(range.end.line)->text)) {
            droppedPageBreak_.Assign(L"");
            KLPStr text;
            AppendLines(source, text);
            ReplaceKeepingFormats(range.start, range.end, text.GetData(), recordUndo);
            return Clamp(selection.end);
        }
    }
    KLPStr replaced;
    if (!selection.IsEmpty())
        TakeSelection(replaced, true, false);
    const TextPos p = Clamp(selection.end);
    const std::uint32_t count = std::max<std::uint32_t>(source.GetLineCount(), 1);
    const KLPStr first = source.GetLineCount() > 0 ? source.GetLine(0) : KLPStr();
    FormatStrObj& line = Line(p.line)->text;
    TextPos q = p;
    // Text replaces a page break, except a bare line break, which goes behind it. The code goes
    // into the undo text, so that undo puts the page break back.
    droppedPageBreak_.Assign(L"");
    const bool empty = count == 1 && first.GetLength() == 0;
    const bool bareBreak = count == 2 && first.GetLength() == 0 && source.GetLine(1).GetLength() == 0;
    if (IsPageBreakLine(line) && !empty && !bareBreak) {
        droppedPageBreak_.Assign(line);
        line.Assign(L"");
        replaced.Insert(0, droppedPageBreak_);
    }
    if (count == 1) {
        // Inserted text follows the codes at the column and so takes their format.
        line.Insert(static_cast<unsigned>(p.column), first.GetData());
        q.column += static_cast<int>(VisibleLength(first));
        Touch(p.line, p.line, false);
    } else {
        // Codes standing at the column stay with the text they format: they go to the last line.
        // A page break stays in front: the text goes into the lines after it.
        const unsigned split
            = IsPageBreakLine(line) ? line.GetLength() : line.VisibleToRaw(static_cast<unsigned>(p.column));
        KLPStr tail(line.GetData() + split);
        line.KLPStr::Truncate(split);
        line.Append(first);
        const std::uint32_t middle = count - 2;
        if (middle >= kWaitingLinesFrom && kept != nullptr) {
            lines.InsertWaitingLines(p.line + 1, std::move(kept), 1, middle);
            Record(p.line + 1, p.line + static_cast<int>(middle));
        } else {
            for (std::uint32_t i = 1; i <= middle; ++i)
                InsertLine(p.line + static_cast<int>(i), source.GetLine(i));
        }
        KLPStr next = source.GetLine(count - 1);
        q.column = static_cast<int>(VisibleLength(next));
        next.Append(tail);
        q.line = p.line + static_cast<int>(count) - 1;
        InsertLine(q.line, std::move(next));
        Touch(p.line, q.line, true);
    }
    if (recordUndo)
        undoList.Add(p, q, p, replaced);
    selection.Collapse(q);
    return q;
}

bool EditTextObj::UndoRedo(bool redo)
{
    if (redo ? !undoList.CanRedo() : !undoList.CanUndo())
        return false;
    refusedLine_ = 0;
    if (redo)
        undoList.StepForward();
    const UndoItem item = undoList.GetCurrent();
    // An item puts back a text that stood so once; an item that moves text elsewhere is judged by
    // its insertion alone.
    {
        const TextPos at = Clamp(item.insertAt);
        const TextPos to = !item.IsEmptyRange() && item.start == item.insertAt ? Clamp(item.end) : at;
        if (!Admits(LongestLineMade(at, std::max(at, to), TextLines(item.text.GetData(), nullptr)))) {
            if (redo)
                undoList.StepBack();
            return false;
        }
    }
    if (item.withCodes) {
        KLPStr removed;
        const TextPos p = Clamp(item.start);
        const TextPos q = ReplaceWithCodes(p, std::max(p, Clamp(item.end)), item.text, removed);
        undoList.SwapCurrent(q, removed);
        if (!redo)
            undoList.StepBack();
        selection.start = p;
        selection.end = q;
        return true;
    }
    KLPStr removed;
    if (!item.IsEmptyRange()) {
        selection.start = item.start;
        selection.end = item.end;
        TakeSelection(removed, true, false);
    }
    selection.Collapse(item.insertAt);
    const TextPos q = InsertText(item.text.GetData(), false);
    removed.Insert(0, droppedPageBreak_);
    const TextPos p = Clamp(item.insertAt);
    undoList.SwapCurrent(q, removed);
    if (!redo)
        undoList.StepBack();
    selection.start = p;
    selection.end = q;
    return true;
}

void EditTextObj::ApplyCharFormat(int attribute, int height)
{
    if (selection.IsEmpty())
        return;
    // The base '0' bits stay in every attribute, so that a height alone (0x40) still writes an
    // attribute of the format's range.
    attribute |= kAttrPlain;
    const int attributeWas = lastFormatAttr;
    const TextRange rangeWas = lastFormatRange;
    const TextRange current(selection.start, selection.end);
    if (current == lastFormatRange) {
        const int style = attribute & 0x07;
        if ((attribute & kAttrHeightFollows) == 0 && style != 0 && (lastFormatAttr & style) == style)
            attribute = (lastFormatAttr & ~style) | kAttrPlain;
        else
            attribute |= lastFormatAttr & 0xFF;
    }
    lastFormatAttr = attribute;
    lastFormatRange = current;
    selection.Order();
    selection.start = Clamp(selection.start);
    selection.end = Clamp(selection.end);
    const TextPos s = selection.start;
    const TextPos e = selection.end;
    const bool plainNew = (attribute & 0xBF) == kAttrPlain && height == 0;
    // A line gains at most two codes: only one near the bound may grow past it, and is kept as it
    // was to be put back.
    refusedLine_ = 0;
    std::vector<std::pair<int, KLPStr>> nearBound;
    for (int i = s.line; i <= e.line; ++i) {
        const FormatStrObj& line = Line(i)->text;
        if (!SurelyFits(line.GetLength() + 8))
            nearBound.emplace_back(i, line);
    }

    // First line.
    {
        FormatStrObj& line = Line(s.line)->text;
        const auto length = static_cast<int>(line.GetVisibleLength());
        const int q = AttributeAt(line, static_cast<unsigned>(e.column));
        if (!IsBlankLine(line)) {
            RemoveAllCodes(line);
        } else {
            int word = kAttrPlain;
            if (s.column < length) {
                const int p = s.column == 0 ? kAttrPlain : AttributeAt(line, static_cast<unsigned>(s.column));
                word = CodeWord(attribute, height, p);
                if (word == p)
                    line.RemoveCodes(static_cast<unsigned>(s.column));
                else
                    WriteCode(line, static_cast<unsigned>(s.column), word);
            }
            const int until = s.line == e.line ? e.column - 1 : length;
            for (int c = s.column + 1; c <= until; ++c)
                line.RemoveCodes(static_cast<unsigned>(c));
            if (s.line == e.line && s.column < length && e.column < length && q != word
                && !HasCodeAt(line, static_cast<unsigned>(e.column)))
                WriteCode(line, static_cast<unsigned>(e.column), q);
        }
    }
    if (s.line != e.line) {
        for (int i = s.line + 1; i < e.line; ++i) {
            FormatStrObj& line = Line(i)->text;
            const int had = LastCodeWord(line);
            RemoveAllCodes(line);
            if (!plainNew && IsBlankLine(line))
                WriteCode(line, 0, CodeWord(attribute, height, had));
        }
        FormatStrObj& line = Line(e.line)->text;
        if (!IsBlankLine(line)) {
            RemoveAllCodes(line);
        } else if (e.column > 0) {
            const auto length = static_cast<int>(line.GetVisibleLength());
            const int q = AttributeAt(line, static_cast<unsigned>(e.column));
            for (int c = 0; c <= e.column; ++c)
                line.RemoveCodes(static_cast<unsigned>(c));
            const int word = CodeWord(attribute, height, q);
            if (e.column < length && q != word)
                WriteCode(line, static_cast<unsigned>(e.column), q);
            if (!plainNew)
                WriteCode(line, 0, word);
        }
    }
    std::size_t longest = 0;
    for (const auto& [i, was] : nearBound) {
        const FormatStrObj& line = Line(i)->text;
        longest = std::max(longest, StoredLineBytes(line.GetData(), line.GetLength()));
    }
    if (!Admits(longest)) {
        for (auto& [i, was] : nearBound)
            Line(i)->text.Assign(was);
        lastFormatAttr = attributeWas;
        lastFormatRange = rangeWas;
        return;
    }
    Touch(s.line, e.line, false);
}

void EditTextObj::InsertPageBreak()
{
    const int at = Clamp(selection.end).line;
    InsertLine(at, KLPStr(kPageBreakCode));
    undoList.Add(TextPos { 0, at }, TextPos { 0, at + 1 }, TextPos { 0, at }, KLPStr());
    selection.Collapse(TextPos { 0, at + 1 });
    Touch(at, at + 1, true);
}

bool EditTextObj::DeleteSelection()
{
    KLPStr dropped;
    return TakeSelection(dropped, true, true);
}

bool EditTextObj::TypeChar(wchar_t c, bool insertMode)
{
    refusedLine_ = 0;
    {
        // In overwrite mode without a selection the character takes the place of the next.
        TextRange range(Clamp(selection.start), Clamp(selection.end));
        range.Order();
        if (!insertMode && range.IsEmpty() && range.end.column < LineLength(range.end.line))
            ++range.end.column;
        const wchar_t typed[] = { c, 0 };
        if (!Admits(LongestLineMade(range.start, range.end, TextLines(typed, nullptr))))
            return false;
    }
    {
        TextRange range(Clamp(selection.start), Clamp(selection.end));
        range.Order();
        if (insertMode && !range.IsEmpty() && !IsPageBreakLine(Line(range.start.line)->text)
            && !IsPageBreakLine(Line(range.end.line)->text)) {
            const wchar_t typed[] = { c, 0 };
            return ReplaceKeepingFormats(range.start, range.end, typed, true);
        }
    }
    DeleteSelection();
    const TextPos p = Clamp(selection.end);
    FormatStrObj& line = Line(p.line)->text;
    if (IsPageBreakLine(line)) {
        selection.Collapse(p);
        return false;
    }
    const auto column = static_cast<unsigned>(p.column);
    wchar_t overwritten = 0;
    if (!insertMode && column < line.GetVisibleLength()) {
        overwritten = *line.GetAt(column);
        line.SetAt(column, c);
    } else {
        line.Insert(column, c);
    }
    const TextPos q { p.column + 1, p.line };
    undoList.AddTyping(p, q, overwritten);
    selection.Collapse(q);
    Touch(p.line, p.line, false);
    return true;
}

void EditTextObj::SplitLine()
{
    DeleteSelection();
    const TextPos p = Clamp(selection.end);
    const TextPos q { 0, p.line + 1 };
    undoList.AddTyping(p, q, 0);
    FormatStrObj& line = Line(p.line)->text;
    KLPStr rest;
    if (static_cast<unsigned>(p.column) < line.GetVisibleLength()) {
        // Codes standing at the column are dropped: the new line starts with the character.
        const unsigned at = line.VisibleToRawAfterCodes(static_cast<unsigned>(p.column));
        rest.Assign(line.GetData() + at);
        line.KLPStr::Truncate(line.VisibleToRaw(static_cast<unsigned>(p.column)));
    }
    InsertLine(p.line + 1, rest);
    selection.Collapse(q);
    Touch(p.line, p.line + 1, true);
}

void EditTextObj::Backspace()
{
    if (DeleteSelection() || refusedLine_ != 0)
        return;
    const TextPos p = Clamp(selection.end);
    if (p.column > 0) {
        FormatStrObj& line = Line(p.line)->text;
        // Only the character goes: the codes in front of it keep formatting what follows.
        const unsigned raw = line.VisibleToRawAfterCodes(static_cast<unsigned>(p.column - 1));
        const wchar_t gone = line[raw];
        line.KLPStr::Delete(raw, 1);
        const TextPos q { p.column - 1, p.line };
        undoList.AddDeletedChar(q, p, gone);
        selection.Collapse(q);
        Touch(p.line, p.line, false);
        return;
    }
    if (p.line <= 1) {
        selection.Collapse(p);
        return;
    }
    if (!Admits(LongestLineMade(TextPos { LineLength(p.line - 1), p.line - 1 }, p, TextLines(L"", nullptr))))
        return;
    const KLPStr moved = Line(p.line)->text;
    FormatStrObj& previous = Line(p.line - 1)->text;
    KLPStr deleted(L"\r\n");
    if (IsPageBreakLine(previous)) {
        // The page break goes with the line break, so that undo puts both back.
        deleted.Insert(0, previous);
        previous.Assign(L"");
    }
    const TextPos q { static_cast<int>(previous.GetVisibleLength()), p.line - 1 };
    undoList.AddDeleted(q, p, deleted);
    previous.Append(moved);
    RemoveLine(p.line);
    selection.Collapse(q);
    Touch(q.line, q.line, true);
}

void EditTextObj::DeleteForward()
{
    if (DeleteSelection() || refusedLine_ != 0)
        return;
    const TextPos p = Clamp(selection.end);
    selection.Collapse(p);
    FormatStrObj& line = Line(p.line)->text;
    if (static_cast<unsigned>(p.column) < line.GetVisibleLength()) {
        const unsigned raw = line.VisibleToRawAfterCodes(static_cast<unsigned>(p.column));
        const wchar_t gone = line[raw];
        line.KLPStr::Delete(raw, 1);
        undoList.AddDeletedChar(p, p, gone);
        Touch(p.line, p.line, false);
        return;
    }
    if (p.line >= GetLastLine())
        return;
    if (!Admits(LongestLineMade(p, TextPos { 0, p.line + 1 }, TextLines(L"", nullptr))))
        return;
    KLPStr deleted;
    if (IsPageBreakLine(line)) {
        deleted.Append(line);
        line.Assign(L"");
    }
    deleted.Append(L"\r\n");
    FormatStrObj& next = Line(p.line + 1)->text;
    KLPStr joined;
    if (IsPageBreakLine(next))
        deleted.Append(next); // removed whole; undo brings it back
    else
        joined.Assign(next);
    Line(p.line)->text.Append(joined);
    RemoveLine(p.line + 1);
    undoList.AddDeleted(p, p, deleted);
    Touch(p.line, p.line, true);
}

int EditTextObj::GetTextLength()
{
    int length = 0;
    for (int i = 1; i <= GetLastLine(); ++i)
        length += LineLength(i) + (i > 1 ? 2 : 0);
    return length;
}

int EditTextObj::PosToOffset(TextPos p)
{
    p = Clamp(p);
    int offset = p.column;
    for (int i = 1; i < p.line; ++i)
        offset += LineLength(i) + 2;
    return offset;
}

TextPos EditTextObj::OffsetToPos(int offset, TextPos otherwise)
{
    int d = 0;
    for (int i = 1; i <= GetLastLine(); ++i) {
        const int length = LineLength(i);
        if (offset >= d && offset < d + length + 2) {
            // An offset on the line break stands at the line's end.
            return TextPos { std::min(offset - d, length), i };
        }
        d += length + 2;
    }
    return otherwise;
}

KLPStr EditTextObj::GetPlainText()
{
    // The length first, so that the text takes its room in one step (grown line by line, a table
    // of a million rows was moved again and again), and the lines that still wait are read from
    // their source as they stand, not made: OK of the data points dialog reads them all.
    const int last = GetLastLine();
    // A waiting line's plain text straight from its source: where the source holds it without
    // codes, or writes it.
    enum class Waiting { kNo, kHeld, kWritten };
    const auto waiting
        = [this](int i, const LineSource*& source, std::uint32_t& k, const wchar_t*& start, std::uint32_t& length) {
              source = lines.GetWaitingSource(i, k);
              if (source == nullptr)
                  return Waiting::kNo;
              if (!source->PeekLine(k, start, length))
                  return Waiting::kWritten;
              return std::wmemchr(start, FormatStrObj::kCodeStart, length) == nullptr ? Waiting::kHeld : Waiting::kNo;
          };
    std::size_t total = last > 1 ? 2 * static_cast<std::size_t>(last - 1) : 0;
    for (int i = 1; i <= last; ++i) {
        const LineSource* source = nullptr;
        std::uint32_t k = 0;
        const wchar_t* start = nullptr;
        std::uint32_t length = 0;
        switch (waiting(i, source, k, start, length)) {
        case Waiting::kHeld:
            total += length;
            break;
        case Waiting::kWritten:
            total += source->GetLength(k);
            break;
        case Waiting::kNo:
            total += Line(i)->text.GetVisibleLength();
            break;
        }
    }
    KLPStr out;
    wchar_t* o = total < std::numeric_limits<std::uint32_t>::max() - 256 ? out.AppendRoom(static_cast<unsigned>(total))
                                                                         : nullptr;
    if (o != nullptr) {
        wchar_t* const end = o + total;
        KLPStr plain;
        for (int i = 1; i <= last && o != nullptr; ++i) {
            if (i > 1) {
                *o++ = L'\r';
                *o++ = L'\n';
            }
            const LineSource* source = nullptr;
            std::uint32_t k = 0;
            const wchar_t* start = nullptr;
            std::uint32_t length = 0;
            const Waiting kind = waiting(i, source, k, start, length);
            if (kind == Waiting::kWritten) {
                o = source->GetLength(k) <= static_cast<std::size_t>(end - o) ? source->WriteLine(k, o) : nullptr;
                continue;
            }
            if (kind == Waiting::kNo) {
                Line(i)->text.GetPlainText(plain);
                start = plain.GetData();
                length = plain.GetLength();
            }
            // The visible length and the plain text count alike; where they would not, the text
            // is put together as it always was.
            o = length <= static_cast<std::size_t>(end - o) ? std::copy(start, start + length, o) : nullptr;
        }
        if (o == end)
            return out;
    }
    out = KLPStr();
    for (int i = 1; i <= last; ++i) {
        if (i > 1)
            out.Append(L"\r\n");
        KLPStr plain;
        Line(i)->text.GetPlainText(plain);
        out.Append(plain);
    }
    return out;
}

namespace {

// One search for a text in a text, with the tests of a place that both directions share.
class TextSearch {
public:
    TextSearch(const KLPStr& hay, const wchar_t* text, const FindOptions& options)
        : hay_(hay),
          data_(hay.GetData()),
          total_(static_cast<int>(hay.GetLength())),
          text_(text),
          length_(text == nullptr ? 0 : static_cast<int>(std::wcslen(text))),
          options_(options)
    {
        if (length_ == 0)
            return;
        head_ = text[0];
        asciiHead_ = head_ < 128;
        headUpper_ = asciiHead_ && head_ >= L'a' && head_ <= L'z' ? head_ - L'a' + L'A' : head_;
    }

    int Total() const { return total_; }
    int Length() const { return length_; }
    bool Matches(int i) const { return MayStartAt(i) && MatchesAt(hay_, i, text_, length_, options_.matchCase); }
    bool WholeWordAt(int i) const
    {
        return !options_.wholeWord
            || ((i == 0 || !IsWordChar(data_[i - 1])) && (i + length_ >= total_ || !IsWordChar(data_[i + length_])));
    }

private:
    // Most places fail at their first character: an ASCII one is told apart without the case
    // mapping of the whole comparison.
    bool MayStartAt(int i) const
    {
        const wchar_t c = data_[i];
        if (options_.matchCase)
            return c == head_;
        if (c >= 128 || !asciiHead_)
            return true;
        return (c >= L'a' && c <= L'z' ? c - L'a' + L'A' : c) == headUpper_;
    }

    const KLPStr& hay_;
    const wchar_t* data_;
    int total_;
    const wchar_t* text_;
    int length_;
    const FindOptions& options_;
    wchar_t head_ = 0;
    bool asciiHead_ = false;
    wchar_t headUpper_ = 0;
};

// The lines of an editor as GetPlainLines hands them over: runs of lines of one source in the
// order of the editor's lines, a made line's plain text a run of its own.
class EditedLines final : public LineSource {
public:
    // Appends line `line` of a source the lines keep, as the next line.
    void AppendOrigin(const std::shared_ptr<const LineSource>& source, std::uint32_t line)
    {
        if (!runs_.empty() && runs_.back().source == source.get() && runs_.back().first + runs_.back().count == line) {
            ++runs_.back().count;
        } else {
            if (kept_.empty() || kept_.back() != source)
                kept_.push_back(source);
            runs_.push_back(Run { source.get(), line, 1, count_ });
        }
        ++count_;
    }
    void AppendText(KLPStr text)
    {
        runs_.push_back(Run { nullptr, static_cast<std::uint32_t>(texts_.size()), 1, count_ });
        texts_.push_back(std::move(text));
        ++count_;
    }

    std::uint32_t GetLineCount() const override { return count_; }
    KLPStr GetLine(std::uint32_t k) const override
    {
        const auto [run, at] = Find(k);
        if (run.source == nullptr)
            return texts_[at];
        // A source line may hold format codes; these lines are plain.
        KLPStr line = run.source->GetLine(at);
        if (std::wmemchr(line.GetData(), FormatStrObj::kCodeStart, line.GetLength()) != nullptr) {
            KLPStr plain;
            FormatStrObj(line).GetPlainText(plain);
            return plain;
        }
        return line;
    }
    bool GetOrigin(std::uint32_t k, const LineSource*& source, std::uint32_t& line) const override
    {
        const auto [run, at] = Find(k);
        source = run.source;
        line = at;
        return source != nullptr;
    }

private:
    struct Run {
        const LineSource* source; // null: texts_
        std::uint32_t first; // the source's line, or the text's index
        std::uint32_t count;
        std::uint32_t start; // the first line's number here
    };
    // The run of line k and the line of its source (or its text's index).
    std::pair<const Run&, std::uint32_t> Find(std::uint32_t k) const
    {
        const auto after = std::upper_bound(
            runs_.begin(), runs_.end(), k, [](std::uint32_t n, const Run& run) { return n < run.start; });
        const Run& run = *(after - 1);
        return { run, run.first + (k - run.start) };
    }

    std::vector<Run> runs_;
    std::vector<KLPStr> texts_;
    std::vector<std::shared_ptr<const LineSource>> kept_;
    std::uint32_t count_ = 0;
};

} // namespace

int rv::FindForward(const KLPStr& hay, int from, const wchar_t* text, const FindOptions& options)
{
    const TextSearch search(hay, text, options);
    if (search.Length() == 0)
        return -1;
    for (int i = std::max(from, 0); i + search.Length() <= search.Total(); ++i)
        if (search.Matches(i) && search.WholeWordAt(i))
            return i;
    return -1;
}

int rv::FindBackward(const KLPStr& hay, int from, const wchar_t* text, const FindOptions& options)
{
    const TextSearch search(hay, text, options);
    if (search.Length() == 0)
        return -1;
    // A rejected hit continues the search before its start.
    for (int i = std::min(from, search.Total()) - search.Length(); i >= 0; --i) {
        if (search.Matches(i)) {
            if (search.WholeWordAt(i))
                return i;
            i = i - search.Length() + 1;
        }
    }
    return -1;
}

std::shared_ptr<const LineSource> EditTextObj::GetPlainLines()
{
    auto out = std::make_shared<EditedLines>();
    const int last = GetLastLine();
    const LineSource* shared = nullptr;
    std::shared_ptr<const LineSource> source;
    KLPStr plain;
    for (int i = 1; i <= last; ++i) {
        std::uint32_t k = 0;
        if (const LineSource* waiting = lines.GetWaitingSource(i, k)) {
            if (waiting != shared) {
                shared = waiting;
                source = lines.ShareWaitingSource(waiting);
            }
            out->AppendOrigin(source, k);
            continue;
        }
        Line(i)->text.GetPlainText(plain);
        // A line made from a source and left as it was (the rows of a table a user looked at)
        // stands as its source line too.
        if (const LineSource* origin = lines.GetLineOrigin(i, k)) {
            KLPStr was = origin->GetLine(k);
            if (std::wmemchr(was.GetData(), FormatStrObj::kCodeStart, was.GetLength()) != nullptr) {
                KLPStr wasPlain;
                FormatStrObj(was).GetPlainText(wasPlain);
                was = wasPlain;
            }
            if (was.GetLength() == plain.GetLength()
                && std::wmemcmp(was.GetData(), plain.GetData(), plain.GetLength()) == 0) {
                if (origin != shared) {
                    shared = origin;
                    source = lines.ShareWaitingSource(origin);
                }
                out->AppendOrigin(source, k);
                continue;
            }
        }
        out->AppendText(
            plain.GetLength() == 0 ? KLPStr() : KLPStr(plain.GetData(), plain.GetLength(), KLPStr::ExactSize {}));
    }
    return out;
}

int EditTextObj::FindText(int from, const wchar_t* text, const FindOptions& options)
{
    const int length = text == nullptr ? 0 : static_cast<int>(std::wcslen(text));
    if (length == 0)
        return -1;
    // The plain text with the offset where each line starts, so that the hit's place is looked up
    // instead of counted out from the first line again.
    KLPStr hay;
    std::vector<int> starts;
    std::vector<int> lengths;
    const int last = GetLastLine();
    starts.reserve(static_cast<std::size_t>(last));
    lengths.reserve(static_cast<std::size_t>(last));
    {
        KLPStr plain;
        int offset = 0;
        for (int i = 1; i <= last; ++i) {
            if (i > 1)
                hay.Append(L"\r\n");
            const FormatStrObj& line = Line(i)->text;
            plain.Assign(L"");
            line.GetPlainText(plain);
            hay.Append(plain);
            starts.push_back(offset);
            lengths.push_back(static_cast<int>(line.GetVisibleLength()));
            offset += lengths.back() + 2;
        }
    }
    const auto positionOf = [&](int offset, TextPos otherwise) {
        const auto after = std::upper_bound(starts.begin(), starts.end(), offset);
        if (after == starts.begin())
            return otherwise;
        const auto line = static_cast<std::size_t>(after - starts.begin() - 1);
        if (offset >= starts[line] + lengths[line] + 2)
            return otherwise;
        // An offset on the line break stands at the line's end.
        return TextPos { std::min(offset - starts[line], lengths[line]), static_cast<int>(line) + 1 };
    };
    if (from == -1) {
        TextRange ordered(selection.start, selection.end);
        ordered.Order();
        const TextPos p = Clamp(options.backwards ? ordered.start : ordered.end);
        from = starts[static_cast<std::size_t>(p.line - 1)] + p.column;
    }
    const int hit = options.backwards ? FindBackward(hay, from, text, options) : FindForward(hay, from, text, options);
    if (hit >= 0) {
        selection.start = positionOf(hit, selection.start);
        selection.end = positionOf(hit + length, selection.end);
    }
    return hit;
}

bool EditTextObj::ReplaceNext(const wchar_t* text, const wchar_t* replacement, const FindOptions& options)
{
    TextRange ordered(selection.start, selection.end);
    ordered.Order();
    selection.Collapse(ordered.start);
    if (FindText(-1, text, options) < 0)
        return false;
    TextRange hit(selection.start, selection.end);
    hit.Order();
    InsertText(replacement, true);
    if (refusedLine_ != 0)
        return false;
    // Backwards, the next search starts before the replacement, so that a replacement holding the
    // search text is not found again.
    if (options.backwards)
        selection.Collapse(hit.start);
    return true;
}

namespace {

// How many units of work a long Replace all does between two reports of its progress.
constexpr std::uint64_t kProgressEvery = 1u << 16;

// A long run's work counted, and told to its progress now and then.
class RunProgress {
public:
    RunProgress(const ReplaceProgress& progress, std::uint64_t total) : progress_(progress), total_(total) { }

    // False once the progress answered to stop.
    bool Add(std::uint64_t units)
    {
        done_ += units;
        if (!progress_ || stopped_ || done_ < next_)
            return !stopped_;
        next_ = done_ + kProgressEvery;
        stopped_ = !progress_(std::min(done_, total_), total_);
        return !stopped_;
    }
    bool Stopped() const { return stopped_; }

private:
    const ReplaceProgress& progress_;
    std::uint64_t total_;
    std::uint64_t done_ = 0;
    std::uint64_t next_ = 0;
    bool stopped_ = false;
};

// What a Replace all replaces with.
struct Replacement {
    const wchar_t* text;
    int length;
};

// The hits of one line in the order a Replace all replaces them, found in one pass over the line
// as the replacements one after the other find them: forward from `column`, each search going on
// behind the replacement before it, backwards ending at or before `column`, each going on before
// the hit before it. A hit right beside one replaced is judged whole word beside the
// replacement, as that search sees it. Empty once the progress answered to stop.
std::vector<int> HitsInLine(const KLPStr& plain, int column, const wchar_t* text, const Replacement& replacement,
    const FindOptions& options, RunProgress& progress)
{
    std::vector<int> hits;
    const TextSearch search(plain, text, options);
    const int length = search.Length();
    const int n = search.Total();
    const wchar_t* data = plain.GetData();
    const auto word = [](bool has, wchar_t c) { return has && IsWordChar(c); };
    // The character beside the last replacement, on the side the search goes on, in the text as
    // replaced so far: the replacement's own, or, for an empty one, what stood beside its hit.
    bool hasBeside = false;
    wchar_t beside = 0;
    int lastEdge = -1; // forward: where the last hit ended; backwards: where it began
    int sinceReport = 0;
    const auto report = [&] {
        if (++sinceReport < static_cast<int>(kProgressEvery))
            return true;
        sinceReport = 0;
        return progress.Add(kProgressEvery);
    };
    if (!options.backwards) {
        for (int i = std::max(column, 0); i + length <= n; ++i) {
            if (!report())
                return {};
            if (!search.Matches(i))
                continue;
            const bool nextToLast = !hits.empty() && i == lastEdge;
            if (options.wholeWord) {
                const bool before = nextToLast ? !word(hasBeside, beside) : !word(i > 0, i > 0 ? data[i - 1] : 0);
                if (!before || word(i + length < n, i + length < n ? data[i + length] : 0))
                    continue;
            }
            if (replacement.length > 0) {
                hasBeside = true;
                beside = replacement.text[replacement.length - 1];
            } else if (!nextToLast) {
                hasBeside = i > 0;
                beside = i > 0 ? data[i - 1] : 0;
            }
            hits.push_back(i);
            lastEdge = i + length;
            i = lastEdge - 1;
        }
        progress.Add(static_cast<std::uint64_t>(sinceReport));
        return hits;
    }
    for (int i = std::min(column, n) - length; i >= 0; --i) {
        if (!report())
            return {};
        if (!search.Matches(i))
            continue;
        const bool nextToLast = !hits.empty() && i + length == lastEdge;
        if (options.wholeWord) {
            const bool after
                = nextToLast ? !word(hasBeside, beside) : !word(i + length < n, i + length < n ? data[i + length] : 0);
            if (!after || word(i > 0, i > 0 ? data[i - 1] : 0)) {
                // A hit passed over lets the search go on with the hits that end at or before it.
                i = i - length + 1;
                continue;
            }
        }
        if (replacement.length > 0) {
            hasBeside = true;
            beside = replacement.text[0];
        } else if (!nextToLast) {
            hasBeside = i + length < n;
            beside = hasBeside ? data[i + length] : 0;
        }
        hits.push_back(i);
        lastEdge = i;
        i = i - length + 1;
    }
    progress.Add(static_cast<std::uint64_t>(sinceReport));
    return hits;
}

} // namespace

int EditTextObj::ReplaceAll(const wchar_t* text, const wchar_t* replacement, const FindOptions& options,
    std::vector<TextPos>* replacedAt, const ReplaceProgress& progress)
{
    refusedLine_ = 0;
    replaceStopped_ = false;
    const int length = text == nullptr ? 0 : static_cast<int>(std::wcslen(text));
    if (length == 0)
        return 0;
    if (replacement == nullptr)
        replacement = L"";
    if (HasLineBreak(text) || HasLineBreak(replacement))
        return ReplaceAllAcrossLines(text, replacement, options, replacedAt, progress);
    // Neither text holds a line break, so every hit lies within one line and a replacement moves
    // no line: each line is read once from the caret on, its hits found as the search of the whole
    // text would find them one after the other, and the line made anew in one pass beside the one
    // it replaces. Only once every changed line is known to stay within the bound, and the run was
    // not stopped, are they put in, with one undo item that takes the whole run back.
    const Replacement with { replacement, static_cast<int>(std::wcslen(replacement)) };
    const std::size_t replacementBytes = CharBytes(replacement, static_cast<std::size_t>(with.length));
    TextRange ordered(selection.start, selection.end);
    ordered.Order();
    const TextPos from = Clamp(options.backwards ? ordered.start : ordered.end);
    const int step = options.backwards ? -1 : 1;
    const int stop = options.backwards ? 0 : GetLastLine() + 1;
    // Each line is read for its plain text, searched and made again: three units of work a unit.
    std::uint64_t total = 0;
    for (int i = from.line; i != stop; i += step)
        total += 3u * static_cast<std::uint64_t>(Line(i)->text.GetLength());
    RunProgress run(progress, total);
    std::vector<std::pair<int, FormatStrObj>> made;
    const std::size_t reported = replacedAt != nullptr ? replacedAt->size() : 0;
    const auto giveUp = [&] {
        if (replacedAt != nullptr)
            replacedAt->resize(reported);
        replaceStopped_ = run.Stopped();
        return 0;
    };
    TextPos caret = from;
    int count = 0;
    KLPStr plain;
    for (int i = from.line; i != stop; i += step) {
        const FormatStrObj& current = Line(i)->text;
        plain.Assign(L"");
        current.GetPlainText(plain);
        if (!run.Add(current.GetLength()))
            return giveUp();
        const int column = i == from.line ? from.column : (options.backwards ? static_cast<int>(plain.GetLength()) : 0);
        std::vector<int> hits = HitsInLine(plain, column, text, with, options, run);
        if (run.Stopped())
            return giveUp();
        if (hits.empty()) {
            run.Add(current.GetLength());
            continue;
        }
        const auto hitCount = static_cast<std::int64_t>(hits.size());
        // The bytes of the visible characters alone of the line made, counted before it is made: a
        // line far past the bound is turned down without being made at all.
        {
            std::int64_t bytes = static_cast<std::int64_t>(CharBytes(plain.GetData(), plain.GetLength()))
                + hitCount * static_cast<std::int64_t>(replacementBytes);
            for (const int hit : hits)
                bytes -= static_cast<std::int64_t>(CharBytes(plain.GetData() + hit, static_cast<std::size_t>(length)));
            if (bytes > static_cast<std::int64_t>(LineBytesBound())) {
                Admits(static_cast<std::size_t>(bytes));
                return giveUp();
            }
        }
        for (std::size_t k = 0; k < hits.size(); ++k) {
            const int at = options.backwards ? hits[k] : hits[k] + static_cast<int>(k) * (with.length - length);
            if (replacedAt != nullptr)
                replacedAt->push_back(TextPos { at, i });
            caret = TextPos { options.backwards ? at : at + with.length, i };
        }
        if (options.backwards)
            std::reverse(hits.begin(), hits.end());
        LineRewriter rewriter(current);
        rewriter.Reserve(static_cast<std::size_t>(static_cast<std::int64_t>(current.GetLength())
            + std::max<std::int64_t>(hitCount * (with.length - length), 0) + 8));
        for (const int hit : hits) {
            rewriter.Replace(static_cast<unsigned>(hit), static_cast<unsigned>(hit + length), with.text,
                static_cast<unsigned>(with.length));
        }
        const std::wstring& line = rewriter.Finish();
        if (!SurelyFits(line.size()) && !Admits(StoredLineBytes(line.data(), line.size())))
            return giveUp();
        // Moved, not copied: a line may hold millions of characters.
        made.emplace_back(i, FormatStrObj());
        made.back().second = MadeText(line);
        count += static_cast<int>(hits.size());
        if (!run.Add(current.GetLength()))
            return giveUp();
    }
    if (count == 0)
        return 0;
    for (auto& [i, line] : made) {
        FormatStrObj& text = Line(i)->text;
        KLPStr was(std::move(static_cast<KLPStr&>(text)));
        text = std::move(static_cast<KLPStr&>(line));
        line = std::move(was);
    }
    std::sort(made.begin(), made.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const int first = made.front().first;
    const int last = made.back().first;
    // The item takes the lines from the first changed to the last whole, with their codes, and
    // puts them back as they were.
    const TextPos start { 0, first };
    const TextPos end { LineLength(last), last };
    if (first == last) {
        undoList.Add(start, end, start, made.front().second, true);
    } else {
        std::size_t undoUnits = 0;
        auto changedLine = made.begin();
        for (int i = first; i <= last; ++i) {
            const bool changed = changedLine != made.end() && changedLine->first == i;
            undoUnits += (changed ? (changedLine++)->second.GetLength() : Line(i)->text.GetLength()) + 2;
        }
        std::wstring undoText;
        undoText.reserve(undoUnits);
        changedLine = made.begin();
        for (int i = first; i <= last; ++i) {
            if (i > first)
                undoText += L"\r\n";
            const bool changed = changedLine != made.end() && changedLine->first == i;
            const FormatStrObj& was = changed ? (changedLine++)->second : Line(i)->text;
            undoText.append(was.GetData(), was.GetLength());
        }
        undoList.Add(start, end, start, MadeText(undoText), true);
    }
    Touch(first, last, false);
    selection.Collapse(caret);
    return count;
}

int EditTextObj::ReplaceAllAcrossLines(const wchar_t* text, const wchar_t* replacement, const FindOptions& options,
    std::vector<TextPos>* replacedAt, const ReplaceProgress& progress)
{
    std::vector<KLPStr> original;
    original.reserve(static_cast<std::size_t>(GetLastLine()));
    std::uint64_t total = 0;
    for (int i = 1; i <= GetLastLine(); ++i) {
        original.emplace_back(Line(i)->text);
        total += original.back().GetLength() + 2;
    }
    const EditSelection was = selection;
    const std::size_t reported = replacedAt != nullptr ? replacedAt->size() : 0;
    // One replacement turned down, or a stop, turns down the whole run.
    const auto giveUp = [&](int count) {
        const std::size_t refused = refusedLine_;
        if (count > 0)
            RestoreLines(original, was);
        else
            selection = was;
        refusedLine_ = refused;
        if (replacedAt != nullptr)
            replacedAt->resize(reported);
        return 0;
    };
    int count = 0;
    while (FindText(-1, text, options) >= 0) {
        TextRange hit(selection.start, selection.end);
        hit.Order();
        if (progress) {
            // How far the search has gone through the text, in its direction.
            const auto at = static_cast<std::uint64_t>(PosToOffset(hit.start));
            const std::uint64_t length = static_cast<std::uint64_t>(GetTextLength());
            const std::uint64_t done = options.backwards ? length - std::min(at, length) : at;
            if (!progress(std::min(done * total / std::max<std::uint64_t>(length, 1), total), total)) {
                replaceStopped_ = true;
                return giveUp(count);
            }
        }
        if (replacedAt != nullptr)
            replacedAt->push_back(hit.start);
        InsertText(replacement, false);
        if (refusedLine_ != 0)
            return giveUp(count);
        if (options.backwards)
            selection.Collapse(hit.start);
        ++count;
    }
    if (count > 0) {
        // One item takes the whole run back: the text as it was, with its codes, in place of the
        // whole text now.
        std::wstring undoText;
        for (std::size_t i = 0; i < original.size(); ++i) {
            if (i > 0)
                undoText += L"\r\n";
            undoText.append(original[i].GetData(), original[i].GetLength());
        }
        const int last = GetLastLine();
        undoList.Add(TextPos { 0, 1 }, TextPos { LineLength(last), last }, TextPos { 0, 1 }, MadeText(undoText), true);
    }
    return count;
}

void EditTextObj::ExtendSelection(bool fromMouse)
{
    const TextPos caret = Clamp(selection.end);
    BruchType* line = Line(caret.line);
    int startColumn = 0;
    int endColumn = LineLength(caret.line);
    if (!IsTextLine(line->text)) {
        LastExtension& last = g_lastExtension;
        if ((extensionCounter == 0 && fromMouse) || caret.line != last.line || caret.column < last.startColumn
            || caret.column > last.endColumn || last.startColumn == 0 || endColumn < last.endColumn) {
            last.startColumn = last.endColumn = caret.column;
        }
        MatchBrackets(line->text.GetData(), static_cast<int>(line->text.GetLength()), last.startColumn, last.endColumn);
        startColumn = last.startColumn;
        endColumn = last.endColumn;
    }
    extensionCounter = 2;
    g_lastExtension = LastExtension { caret.line, startColumn, endColumn };
    selection.start = TextPos { startColumn, caret.line };
    selection.end = TextPos { endColumn, caret.line };
}
