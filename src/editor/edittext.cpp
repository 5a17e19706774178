#include "editor/edittext.h"

#include <algorithm>
#include <vector>

namespace rv {

bool IsBlankLine(const FormatStrObj& text) { return text.GetVisibleLength() > 0 && *text.GetAt(0) == L' '; }

int AttributeAt(const FormatStrObj& text, unsigned column)
{
    FormatStrObj head;
    head.Append(text.GetData(), text.VisibleToRawAfterCodes(column));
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

namespace {

// Splits a text at CR LF, LF or CR.
std::vector<KLPStr> SplitLines(const wchar_t* text)
{
    std::vector<KLPStr> pieces(1);
    for (const wchar_t* p = text; *p != 0; ++p) {
        if (*p == L'\r' || *p == L'\n') {
            if (*p == L'\r' && p[1] == L'\n')
                ++p;
            pieces.emplace_back();
        } else {
            pieces.back().Append(*p);
        }
    }
    return pieces;
}

unsigned VisibleLength(const KLPStr& text) { return FormatStrObj(text).GetVisibleLength(); }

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
    for (const KLPStr& piece : SplitLines(text)) {
        lines.Append();
        lines->text = piece;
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

void EditTextObj::Touch(int first, int last, bool moved)
{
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

void EditTextObj::InsertLine(int at, const KLPStr& text)
{
    if (at > GetLastLine()) {
        lines.Append();
    } else {
        lines.SetCurrent(at);
        lines.Insert();
    }
    lines->text = text;
}

void EditTextObj::RemoveLine(int at)
{
    if (lines.SetCurrent(at))
        lines.DeleteCurrent();
}

bool EditTextObj::TakeSelection(KLPStr& text, bool remove, bool recordUndo)
{
    text.Assign(L"");
    selection.Order();
    selection.start = Clamp(selection.start);
    selection.end = Clamp(selection.end);
    if (selection.IsEmpty())
        return false;
    const TextPos s = selection.start;
    const TextPos e = selection.end;
    bool moved = false;
    if (s.line == e.line) {
        FormatStrObj& line = Line(s.line)->text;
        const unsigned from = line.VisibleToRawAfterCodes(static_cast<unsigned>(s.column));
        const unsigned span = line.RawSpan(from, static_cast<unsigned>(e.column - s.column));
        text.Append(line.GetData() + from, span);
        if (remove)
            line.KLPStr::Delete(from, span);
    } else {
        FormatStrObj& first = Line(s.line)->text;
        const unsigned from = first.VisibleToRaw(static_cast<unsigned>(s.column));
        text.Append(first.GetData() + from);
        text.Append(L"\r\n");
        const bool keepFirst = s.column > 0;
        for (int i = s.line + 1; i < e.line; ++i) {
            text.Append(Line(i)->text);
            text.Append(L"\r\n");
        }
        FormatStrObj& last = Line(e.line)->text;
        unsigned head = last.VisibleToRaw(static_cast<unsigned>(e.column));
        // Joined behind a kept first line, a page-break code would stand inside that line: it
        // goes with the removed text, so that undo puts the page break back where it was.
        if (keepFirst && e.column == 0 && IsPageBreakLine(last))
            head = 2;
        text.Append(last.GetData(), head);
        if (remove) {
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

TextPos EditTextObj::InsertText(const wchar_t* text, bool recordUndo)
{
    KLPStr replaced;
    if (!selection.IsEmpty())
        TakeSelection(replaced, true, false);
    const TextPos p = Clamp(selection.end);
    const std::vector<KLPStr> pieces = SplitLines(text);
    FormatStrObj& line = Line(p.line)->text;
    TextPos q = p;
    if (pieces.size() == 1) {
        // Inserted text follows the codes at the column and so takes their format.
        line.Insert(static_cast<unsigned>(p.column), pieces[0].GetData());
        q.column += static_cast<int>(VisibleLength(pieces[0]));
        Touch(p.line, p.line, false);
    } else {
        // Codes standing at the column stay with the text they format: they go to the last line.
        const unsigned split = line.VisibleToRaw(static_cast<unsigned>(p.column));
        KLPStr tail(line.GetData() + split);
        line.KLPStr::Truncate(split);
        line.Append(pieces[0]);
        for (std::size_t i = 1; i < pieces.size(); ++i) {
            KLPStr next = pieces[i];
            if (i + 1 == pieces.size()) {
                q.column = static_cast<int>(VisibleLength(next));
                next.Append(tail);
            }
            InsertLine(p.line + static_cast<int>(i), next);
        }
        q.line = p.line + static_cast<int>(pieces.size()) - 1;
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
    if (redo)
        undoList.StepForward();
    const UndoItem item = undoList.GetCurrent();
    KLPStr removed;
    if (!item.IsEmptyRange()) {
        selection.start = item.start;
        selection.end = item.end;
        TakeSelection(removed, true, false);
    }
    selection.Collapse(item.insertAt);
    const TextPos q = InsertText(item.text.GetData(), false);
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
