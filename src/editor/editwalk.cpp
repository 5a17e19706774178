// The walk over an editor's line: the selection cuts that draw it, the measure that places the
// caret, the search for the text position under the mouse, and the colours of selected and
// erroneous text.
#include "editor/editwalk.h"

#include <algorithm>
#include <optional>
#include <wx/intl.h>
#include <wx/settings.h>

#include "core/saturate.h"
#include "editor/dcmeasurer.h"
#include "editor/edit.h"
#include "editor/formulalayout.h"

using namespace rv;

namespace {

int ColourValue(const wxColour& colour)
{
    return static_cast<int>(colour.Red()) | (static_cast<int>(colour.Green()) << 8)
        | (static_cast<int>(colour.Blue()) << 16);
}

// The typesetter keeps the term's characters in order but drops operators it draws by position
// (fractions, powers, label underscores, blanks), shows '*' as a middle dot and brackets it does
// not show as blanks, and adds a blank here and there.
bool Shows(wchar_t layout, wchar_t source)
{
    if (layout == source)
        return true;
    if (layout == L' ')
        return source == L'(' || source == L')' || source == L'_';
    return layout == 0x00B7 && source == L'*';
}

bool Dropped(wchar_t source)
{
    return source == L'\\' || source == L'^' || source == L' ' || source == L'_' || source == L'(' || source == L')';
}

} // namespace

// Runs cut where the selection changes and at the caret, each piece drawn in its colours (or,
// on a walk that draws nothing, only measured).
class EditLineWalk::SelectionCuts final : public LineRunHook {
public:
    SelectionCuts(EditLineWalk& walk, bool draws) : walk_(walk), draws_(draws) { }

    int Run(FormulaLineDrawer& walker, int x, int y, const wchar_t* text, unsigned length, LineRunKind kind,
        bool error) override
    {
        return walk_.CutRun(walker, x, y, text, length, kind, error, draws_);
    }

private:
    EditLineWalk& walk_;
    bool draws_;
};

// Runs measured until the one under the mouse, where the column is found.
class EditLineWalk::HitFinder final : public LineRunHook {
public:
    explicit HitFinder(EditLineWalk& walk) : walk_(walk) { }

    int Run(FormulaLineDrawer&, int x, int y, const wchar_t* text, unsigned length, LineRunKind, bool) override
    {
        return walk_.HitRun(x, y, text, length, found_);
    }
    bool Found() const { return found_; }

private:
    EditLineWalk& walk_;
    bool found_ = false;
};

void EditLineWalk::ShowSelection(TextPos a, TextPos b)
{
    ordered_[0] = a;
    ordered_[1] = b;
    if (ordered_[1] < ordered_[0])
        std::swap(ordered_[0], ordered_[1]);
}

void EditLineWalk::BeginDrawing(LinePainter& painter, wxDC& dc)
{
    painter_ = &painter;
    paintDC_ = &dc;
}

void EditLineWalk::EndDrawing()
{
    painter_ = nullptr;
    paintDC_ = nullptr;
}

bool EditLineWalk::MarkLabelsFor(const BruchType& line) const
{
    return !line.layoutFailed && (edit_.viewOptions & kViewTypeset) != 0 && (edit_.viewOptions & kViewMarkLabels) != 0;
}

bool EditLineWalk::InSelection(int column) const
{
    const TextPos p { column, lineNo_ };
    return !(p < ordered_[0]) && p < ordered_[1];
}

int EditLineWalk::MeasureWidth(const wchar_t* text, unsigned length)
{
    if (length == 0)
        return 0;
    return edit_.MeasureText(text, length, line_ != nullptr && MarkLabelsFor(*line_)).width;
}

void EditLineWalk::SetTextColours(bool selected, bool error)
{
    if (paintDC_ == nullptr)
        return;
    paintDC_->SetTextBackground(wxSystemSettings::GetColour(selected ? wxSYS_COLOUR_HIGHLIGHT : wxSYS_COLOUR_WINDOW));
    if (error)
        paintDC_->SetTextForeground(*wxRED);
    else
        paintDC_->SetTextForeground(
            wxSystemSettings::GetColour(selected ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_WINDOWTEXT));
}

int EditLineWalk::DrawPiece(FormulaLineDrawer& walker, int x, int y, const wchar_t* text, unsigned length,
    LineRunKind kind, bool selected, bool error, bool draws)
{
    if (!draws || length == 0)
        return x + MeasureWidth(text, length);
    SetTextColours(selected, error);
    int colour = kColourText;
    if (error)
        colour = kColourError;
    else if (selected)
        colour = ColourValue(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
    return walker.DrawRun(x, y, text, length, kind, colour);
}

int EditLineWalk::SourceColumn(int k) const
{
    if (typesetMap_.empty())
        return k;
    return typesetMap_[static_cast<std::size_t>(std::clamp(k, 0, static_cast<int>(typesetMap_.size()) - 1))];
}

void EditLineWalk::BuildTypesetMap(const BruchType& line)
{
    typesetMap_.clear();
    const wchar_t* src = line.text.GetData();
    const int n = static_cast<int>(line.text.GetLength());
    const KLPStr& lt = line.layoutText;
    const wchar_t* p = lt.GetData();
    const unsigned length = lt.GetLength();
    int j = 0;
    for (unsigned i = 0; i < length; ++i) {
        if (p[i] == kItemMarker) {
            i += kItemMarkerUnits - 1;
            continue;
        }
        if (p[i] == kBarMarker)
            continue;
        int k = j;
        if (p[i] == L' ') {
            if (k < n && !Shows(p[i], src[k]))
                k = -1; // a blank of the layout's own
        } else {
            while (k < n && !Shows(p[i], src[k]) && Dropped(src[k]))
                ++k;
            if (k >= n || !Shows(p[i], src[k]))
                k = -1;
        }
        if (k < 0) {
            typesetMap_.push_back(j);
        } else {
            typesetMap_.push_back(k);
            j = k + 1;
        }
    }
    typesetMap_.push_back(n);
}

int EditLineWalk::CutRun(FormulaLineDrawer& walker, int x, int y, const wchar_t* text, unsigned length,
    LineRunKind kind, bool error, bool draws)
{
    EditSelection& selection = edit_.model.selection;
    if (length == 0) {
        // A line with nothing to show: the caret, and a blank that shows the selection.
        if (selection.end == TextPos { SourceColumn(column_), lineNo_ }) {
            edit_.SetCaretPos(edit_.ScreenX(x) - 1, y);
            caretPlaced_ = true;
        }
        return DrawPiece(walker, x, y, L" ", 1, kind, InSelection(SourceColumn(column_)), false, draws);
    }
    const int c0 = column_;
    const int c1 = c0 + static_cast<int>(length);
    // The source columns rise with the run's characters: where the selection begins and ends and
    // where the caret stands are each found by halving, not by a look at every character (a line
    // of millions of characters was walked character by character for each paint and key).
    const auto firstWhere = [c0, c1](auto holds) {
        int lo = c0;
        int hi = c1;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (holds(mid))
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    };
    int caretAt = -1;
    if (!caretPlaced_ && selection.end.line == lineNo_) {
        const int at = firstWhere([&](int k) { return SourceColumn(k) >= selection.end.column; });
        caretAt = at < c1 ? at : -1;
    }
    const auto reached = [this](int k, TextPos p) { return !(TextPos { SourceColumn(k), lineNo_ } < p); };
    const int selectionFrom = firstWhere([&](int k) { return reached(k, ordered_[0]); });
    const int selectionTo = firstWhere([&](int k) { return reached(k, ordered_[1]); });
    const auto selectedAt = [&](int k) { return k >= selectionFrom && k < selectionTo; };
    // A long run is measured in pieces from its start, and the measurer keeps each piece it shaped.
    // A piece that starts at the caret or a selection's end ends where the run's next piece starts,
    // so that what follows it is measured in the pieces kept: a click or a key in a line of millions
    // of characters shaped all of it after the caret again, for the caret and for the paint.
    const bool longRun = PieceLength(text, length) < length;
    // The run's last piece start at or before the walk's place, found on from the last one.
    int pieceFrom = c0;
    const auto nextCut = [&](int a) {
        int k = c1;
        for (const int cut : { caretAt, selectionFrom, selectionTo })
            if (cut > a && cut < k)
                k = cut;
        if (longRun) {
            int next = c1;
            for (;;) {
                next = pieceFrom
                    + static_cast<int>(PieceLength(text + (pieceFrom - c0), static_cast<unsigned>(c1 - pieceFrom)));
                if (next > a)
                    break;
                pieceFrom = next;
            }
            if (pieceFrom != a)
                k = std::min(k, next);
        }
        return k;
    };
    for (int a = c0; a < c1;) {
        const int k = nextCut(a);
        if (a == caretAt) {
            edit_.SetCaretPos(edit_.ScreenX(x) - 1, y);
            caretPlaced_ = true;
        }
        x = DrawPiece(walker, x, y, text + (a - c0), static_cast<unsigned>(k - a), kind, selectedAt(a), error, draws);
        a = k;
    }
    column_ = c1;
    return x;
}

int EditLineWalk::HitRun(int x, int y, const wchar_t* text, unsigned length, bool& found)
{
    if (length == 0)
        return x;
    const int c0 = column_;
    const wxPoint mouse = edit_.mousePoint;
    const int width = MeasureWidth(text, length);
    if (!found) {
        int column = -1;
        int at = x;
        if (mouse.x < edit_.ScreenX(x) && mouse.y <= y + 2 * edit_.halfLine) {
            column = SourceColumn(c0);
        } else if (mouse.x <= edit_.ScreenX(x + width)) {
            // The piece of a long run that the mouse is over, as the measurer measures the run; a
            // run's start is measured in those pieces too, so the halving below measured the whole
            // run again for each step.
            unsigned start = 0;
            int before = x;
            unsigned piece = PieceLength(text, length);
            while (piece < length - start) {
                const int pieceEnd = before + MeasureWidth(text + start, piece);
                if (edit_.ScreenX(pieceEnd) >= mouse.x)
                    break;
                before = pieceEnd;
                start += piece;
                piece = PieceLength(text + start, length - start);
            }
            // The fewest characters (at least one) whose drawn end reaches the mouse.
            unsigned lo = 1;
            unsigned hi = piece;
            while (lo < hi) {
                const unsigned mid = (lo + hi) / 2;
                if (edit_.ScreenX(before + MeasureWidth(text + start, mid)) >= mouse.x)
                    hi = mid;
                else
                    lo = mid + 1;
            }
            column = SourceColumn(c0 + static_cast<int>(start + lo) - 1) + 1;
            at = before + MeasureWidth(text + start, lo);
        }
        if (column >= 0) {
            found = true;
            edit_.model.selection.end = TextPos { column, lineNo_ };
            edit_.SetCaretPos(edit_.ScreenX(at) - 1, y);
        }
    }
    column_ = c0 + static_cast<int>(length);
    return x + width;
}

void EditLineWalk::DrawPageBreakMark(int top)
{
    if (paintDC_ == nullptr || edit_.printing)
        return;
    const wxColour grey(kPageBreakGrey, kPageBreakGrey, kPageBreakGrey);
    const wxPen previous = paintDC_->GetPen();
    paintDC_->SetPen(wxPen(grey, 1, wxPENSTYLE_DOT));
    const int y = top + edit_.halfLine - 1;
    paintDC_->DrawLine(kTextLeftMargin - edit_.scrollX, y, edit_.GetClientSize().x, y);
    paintDC_->SetPen(previous);
    paintDC_->SetFont(MakeWxFont(edit_.GetFormulaFont()));
    paintDC_->SetTextForeground(grey);
    const int mode = paintDC_->GetBackgroundMode();
    paintDC_->SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    paintDC_->DrawText(_("Page break"), kTextLeftMargin - edit_.scrollX + SaturateToInt(100.0 * edit_.zoomRatio), top);
    paintDC_->SetBackgroundMode(mode);
}

int EditLineWalk::Walk(FormulaLineDrawer& walker, int top, LineRunHook& hook)
{
    const BruchType& line = *line_;
    const bool typesetView = (edit_.viewOptions & kViewTypeset) != 0;
    typesetMap_.clear();
    if (!line.isTextLine && !line.layoutFailed && typesetView)
        BuildTypesetMap(line);
    else if (IsPageBreakLine(line.text))
        DrawPageBreakMark(top);
    return walker.WalkLine(line, top, typesetView, edit_.editMode != kEditModeDialog, hook);
}

void EditLineWalk::EndLine(int& top)
{
    edit_.SelectFormat(kAttrPlain, 0, false);
    SetTextColours(false, false);
    edit_.model.selection.drawState = ordered_[1].line > lineNo_ ? (ordered_[0].line <= lineNo_ ? 1 : 0) : 2;
    typesetMap_.clear();
    top += line_->GetHeight() * edit_.halfLine;
}

int EditLineWalk::WalkLine(int& top)
{
    lineNo_ = edit_.model.lines.GetIndex();
    BruchType* line = edit_.model.lines.GetCurrent();
    if (lineNo_ >= 1 && !line->laidOut && edit_.IsLayoutOnDemand())
        line = edit_.LaidOutLine(lineNo_);
    line_ = line;
    column_ = 0;
    caretPlaced_ = false;
    const bool draws = painter_ != nullptr;
    std::optional<FormulaLineDrawer> walker;
    if (draws)
        walker.emplace(*painter_, edit_, edit_.scrollX, MarkLabelsFor(*line));
    else
        walker.emplace(edit_, edit_.scrollX, MarkLabelsFor(*line));
    SelectionCuts cuts(*this, draws);
    const int x = Walk(*walker, top, cuts);
    if (!caretPlaced_ && edit_.model.selection.end.line == lineNo_) {
        // The caret at the end of the line (or beyond what a typeset line shows of its text).
        edit_.SetCaretPos(edit_.ScreenX(x) - 1, walker->LastRunY());
        caretPlaced_ = true;
    }
    EndLine(top);
    return x;
}

int EditLineWalk::MeasureCaretLine(int top)
{
    EditTextObj& model = edit_.model;
    const TextPos end = model.Clamp(model.selection.end);
    if (!model.lines.SetCurrent(end.line))
        return 0;
    const bool own = !edit_.IsMeasuring();
    if (own)
        edit_.BeginMeasure();
    ShowSelection(model.selection.start, model.selection.end);
    edit_.RefreshCaretBox();
    EndDrawing();
    const int width = WalkLine(top);
    edit_.RefreshCaretBox();
    if (own)
        edit_.EndMeasure();
    return width;
}

void EditLineWalk::FindHit(int top)
{
    lineNo_ = edit_.model.lines.GetIndex();
    BruchType* line = edit_.model.lines.GetCurrent();
    if (lineNo_ >= 1 && !line->laidOut && edit_.IsLayoutOnDemand())
        line = edit_.LaidOutLine(lineNo_);
    line_ = line;
    column_ = 0;
    EndDrawing();
    ShowNothingSelected();
    FormulaLineDrawer walker(edit_, edit_.scrollX, MarkLabelsFor(*line));
    HitFinder finder(*this);
    const int x = Walk(walker, top, finder);
    if (!finder.Found()) {
        edit_.model.selection.end = TextPos { static_cast<int>(line->text.GetVisibleLength()), lineNo_ };
        edit_.SetCaretPos(edit_.ScreenX(x) - 1, walker.LastRunY());
    }
    EndLine(top);
}

int EditLineWalk::WalkStretch(int x, int y, const wchar_t* text, unsigned length, bool hitTest, bool& hit)
{
    hit = false;
    lineNo_ = edit_.model.lines.GetIndex();
    const BruchType* line = edit_.model.lines.GetCurrent();
    if (line == nullptr || text == nullptr)
        return x;
    if (lineNo_ >= 1 && !line->laidOut && edit_.IsLayoutOnDemand())
        line = edit_.LaidOutLine(lineNo_);
    line_ = line;
    typesetMap_.clear();
    caretPlaced_ = false;
    // Where the stretch begins in the line: its raw units there, and the visible columns before.
    const wchar_t* source = line->text.GetData();
    const unsigned sourceLength = line->text.GetLength();
    const bool inLine = text >= source && text < source + sourceLength;
    const auto rawStart = inLine ? static_cast<unsigned>(text - source) : 0u;
    unsigned visible = 0;
    while (inLine && visible < line->text.GetVisibleLength() && line->text.VisibleToRawAfterCodes(visible) < rawStart)
        ++visible;
    column_ = static_cast<int>(visible);
    const bool typeset = !line->isTextLine && !line->layoutFailed && (edit_.viewOptions & kViewTypeset) != 0;
    const LineRunKind kind = line->isTextLine ? LineRunKind::Text : typeset ? LineRunKind::Typeset : LineRunKind::Plain;
    // A formula shown plain is drawn red from its error position on.
    unsigned split = length;
    if (kind == LineRunKind::Plain)
        for (unsigned k = 0; k < length; ++k)
            if (edit_.IsPastLayoutError(static_cast<int>(k), 0, static_cast<int>(rawStart))) {
                split = k;
                break;
            }
    const bool draws = painter_ != nullptr && !hitTest;
    if (!draws)
        ShowSelection(edit_.model.selection.start, edit_.model.selection.end);
    std::optional<FormulaLineDrawer> walker;
    if (draws)
        walker.emplace(*painter_, edit_, edit_.scrollX, MarkLabelsFor(*line));
    else
        walker.emplace(edit_, edit_.scrollX, MarkLabelsFor(*line));
    walker->BeginLine(*line);
    if (hitTest) {
        HitFinder finder(*this);
        x = walker->WalkRun(x, y, text, length, kind, false, finder);
        hit = finder.Found();
    } else {
        SelectionCuts cuts(*this, draws);
        if (split > 0 || length == 0)
            x = walker->WalkRun(x, y, text, split, kind, false, cuts);
        if (split < length)
            x = walker->WalkRun(x, y, text + split, length - split, kind, true, cuts);
    }
    walker->EndLine();
    return x;
}
