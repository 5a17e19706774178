/*
 * Draws or measures one editor line by walking it. A typeset line's layout text is cut at item
 * markers into runs placed at each item's stored x and level, with fraction bars between item
 * pairs; a plain formula or text line is walked as one stretch, split at its error position.
 * WalkRun applies format codes and hands code-free runs to a LineRunHook, which may call DrawRun
 * back; DrawRun routes each run to the typeset, plain or text drawer. BeginLine sets the per-line
 * state (group, open label or comment, bracket depth, applied format) and EndLine clears it. With
 * no painter every step still measures, so the returned x matches drawing.
 */
#include "editor/formuladraw.h"

#include <algorithm>
#include <cstdlib>

#include "core/saturate.h"

namespace rv {

// Depth 1 takes the first table colour and depth 8 wraps back to it ((8 - 1) % 7 = 0); depth 0 or
// less, as after an unmatched ')', is black.
int BracketColour(int depth) { return depth >= 1 ? kBracketColours[(depth - 1) % 7] : kColourBlack; }

} // namespace rv

using namespace rv;

namespace {

// The hook of a walk that draws: every run whole, the error tail in the error colour.
class DrawWhole final : public LineRunHook {
public:
    // Normal runs pass kColourText, which the run drawers replace with label, comment or depth
    // colours; the error colour is kept over all of them.
    int Run(FormulaLineDrawer& walker, int x, int y, const wchar_t* text, unsigned length, LineRunKind kind,
        bool error) override
    {
        return walker.DrawRun(x, y, text, length, kind, error ? kColourError : kColourText);
    }
};

} // namespace

FormulaLineDrawer::FormulaLineDrawer(LinePainter& painter, TextCalcObj& editor, int scrollX, bool markLabels)
    : painter_(&painter),
      editor_(editor),
      scrollX_(scrollX),
      markLabels_(markLabels)
{
}

// With a null painter DrawPiece still measures and DrawBracket returns early, so x advances
// exactly as it would when drawing.
FormulaLineDrawer::FormulaLineDrawer(TextCalcObj& editor, int scrollX, bool markLabels)
    : painter_(nullptr),
      editor_(editor),
      scrollX_(scrollX),
      markLabels_(markLabels)
{
}

int FormulaLineDrawer::DrawPiece(const FontRec& font, int colour, int x, int y, const wchar_t* text, unsigned length)
{
    // An empty piece neither measures nor switches fonts.
    if (length == 0)
        return x;
    editor_.UseFont(font);
    const TextExtent extent = editor_.MeasureRun(text, length);
    // The formula font is put back after every piece, so the next piece and the editor's own
    // measuring start from it whatever font was used here.
    editor_.UseFont(editor_.GetFormulaFont());
    // Smaller fonts sit on the bottom of the line.
    const int d = editor_.GetBracketHeight() - extent.height;
    // Without a painter the piece is only measured; x still advances by its width.
    if (painter_ != nullptr)
        painter_->DrawText(font, colour, ScreenX(x), d > 0 ? y + d : y, text, length);
    return x + extent.width;
}

int FormulaLineDrawer::DrawLabelledText(int x, int y, const wchar_t* text, unsigned length, int colour)
{
    // Without label marking the brackets and quotes stay in the text, and all of it is in the
    // formula font.
    if (!markLabels_)
        return DrawPiece(editor_.GetFormulaFont(), colour, x, y, text, length);
    // Example: "a[x]b" with nothing open draws "a" in the formula font, " x " in the label font
    // (the '[' and ']' become blanks) and then "b". A '[' whose ']' lies in a later run leaves
    // openUntil_ set, so that run starts inside the label without the leading blank.
    KLPStr piece;
    unsigned i = 0;
    while (i < length) {
        if (openUntil_ == 0 && (text[i] == L'[' || text[i] == L'"')) {
            openUntil_ = text[i] == L'[' ? L']' : L'"';
            piece.Assign(L" ");
            ++i;
        } else {
            piece.Assign(L"");
        }
        unsigned end = i;
        if (openUntil_ != 0) {
            while (end < length && text[end] != openUntil_)
                ++end;
            piece.Append(text + i, end - i);
            // closed means the closing character lies in this run: a blank takes its place and end
            // steps past it.
            const bool closed = end < length;
            if (closed) {
                piece.Append(L' ');
                ++end;
            }
            const bool label = openUntil_ == L']';
            const FontRec& font = label ? editor_.GetLabelFont() : editor_.GetCommentFont();
            const int own = label ? editor_.GetLabelColour() : editor_.GetCommentColour();
            // Label and comment colours apply only to normal text; an error colour or other
            // explicit colour is kept.
            x = DrawPiece(font, colour == kColourText ? own : colour, x, y, piece.GetData(), piece.GetLength());
            if (closed)
                openUntil_ = 0;
        } else {
            while (end < length && text[end] != L'[' && text[end] != L'"')
                ++end;
            x = DrawPiece(editor_.GetFormulaFont(), colour, x, y, text + i, end - i);
        }
        i = end;
    }
    return x;
}

void FormulaLineDrawer::DrawBracket(const BruchType& line, wchar_t bracket, int x, int y)
{
    if (painter_ == nullptr)
        return;
    // The box reaches the current group's extents: extentAbove half lines up from y, and one
    // zoomed character height plus extentBelow half lines down. A currentGroup_ of -1 (no item
    // reached yet) reads group 0.
    const int h = editor_.GetHalfLine();
    const int w = editor_.GetBracketWidth();
    const float zoom = editor_.GetZoomAsked();
    const auto group = static_cast<unsigned>(std::max(currentGroup_, 0));
    int above = line.extentAbove[group] * h;
    int below = SaturateToInt(static_cast<double>(editor_.GetFontInfo().charHeight) * static_cast<double>(zoom))
        + line.extentBelow[group] * h;
    // The background under the box is cleared on screen only, before the stroke width is taken
    // off.
    if (painter_->FillsBackground() && !editor_.IsPrinting())
        painter_->FillBackground(std::max(ScreenX(x), 0), y - above, w, above + below);
    // m is the stroke width. The box shrinks by it, and below also by the zoomed external leading
    // plus one, so the stroke stays inside the filled area.
    const int m = std::max(1, editor_.GetLineHeight() / kBracketStrokeDivisor);
    above -= m;
    below -= SaturateToInt(
        static_cast<double>(m) + static_cast<double>(zoom) * editor_.GetFontInfo().externalLeading + 1.0);
    const int top = y - above;
    const int bottom = y + below;
    const int left = ScreenX(x);
    // On paper the painter draws a half ellipse; the three strokes below are for the screen.
    if (editor_.IsPrinting()) {
        painter_->DrawBracketArc(bracket, left, top, w, m, above + below, kColourText);
        return;
    }
    int u = 0;
    int v = 0;
    // u is the x of the bracket's spine (near the left edge for '(', the right edge for ')'), v
    // the x of its tips; for '(' v stays at least one pixel right of u.
    if (bracket == L'(') {
        u = left + m;
        v = std::max(left + w - m / 2 - 1, u + 1);
    } else {
        v = left + m / 2;
        u = left + w - m - 1;
        if (v >= u)
            v = u - 1;
    }
    const int dx = v - u;
    // a bends the curved ends by a third of the spine-to-tip distance, and c is the height of each
    // curve: a fifth of the box, but at least |a|. For a 30-pixel box with dx = 6: a = 2 and c =
    // 6, so each curve takes 12 pixels and the straight spine fills the middle.
    const int a = std::abs(dx) > 2 ? dx / 3 : 0;
    const int c = std::max((above + below) / 5, std::abs(a));
    painter_->DrawStroke({ v, top }, { u + a, top + c }, { u, top + 2 * c }, m, kColourText);
    painter_->DrawStroke({ u, top + 2 * c }, { u, (top + bottom) / 2 }, { u, bottom - 2 * c }, m, kColourText);
    painter_->DrawStroke({ v, bottom }, { u + a, bottom - c }, { u, bottom - 2 * c }, m, kColourText);
}

int FormulaLineDrawer::DrawTypesetRun(
    const BruchType& line, int x, int y, const wchar_t* text, unsigned length, int colour)
{
    // A group that reaches less than one half line both above and below has no tall brackets; its
    // brackets stay characters.
    const auto group = static_cast<unsigned>(std::max(currentGroup_, 0));
    if (line.extentAbove[group] < 1 && line.extentBelow[group] < 1)
        return DrawLabelledText(x, y, text, length, colour);
    unsigned start = 0;
    // open starts from openUntil_, so a label or comment carried over from an earlier run still
    // hides its brackets. Brackets inside labels and comments never become curves.
    wchar_t open = openUntil_;
    for (unsigned i = 0; i < length; ++i) {
        const wchar_t c = text[i];
        if (open != 0) {
            if (c == open)
                open = 0;
            continue;
        }
        if (c == L'[' || c == L'"') {
            open = c == L'[' ? L']' : L'"';
            continue;
        }
        if (c != L'(' && c != L')')
            continue;
        // The bracket character is not drawn as text: the curve takes its place and x steps by the
        // bracket width.
        x = DrawLabelledText(x, y, text + start, i - start, colour);
        DrawBracket(line, c, x, y);
        x += editor_.GetBracketWidth();
        start = i + 1;
    }
    return DrawLabelledText(x, y, text + start, length - start, colour);
}

void FormulaLineDrawer::BeginLine(const BruchType& line)
{
    // This must come before any run of a line; otherwise the open label, group or plain depth left
    // by the previous line would carry into this one.
    line_ = &line;
    formatted_ = false;
    currentGroup_ = -1;
    openUntil_ = 0;
    plainDepth_ = 0;
}

void FormulaLineDrawer::EndLine()
{
    // The next line starts in the plain format, as every line without codes expects.
    if (formatted_)
        editor_.SelectFormat(kAttrPlain, 0, false);
    formatted_ = false;
    line_ = nullptr;
}

int FormulaLineDrawer::WalkRun(
    int x, int y, const wchar_t* text, unsigned length, LineRunKind kind, bool error, LineRunHook& hook)
{
    // A text line's leading page-break code is left out of the walk.
    unsigned pos = 0;
    if (kind == LineRunKind::Text && length >= 2 && text[0] == FormatStrObj::kCodeStart
        && text[1] == FormatStrObj::kPageBreak)
        pos = 2;
    // With nothing to show (empty text, or only the page-break code), one empty run still reaches
    // the hook, so a caret hook sees the line.
    if (pos >= length)
        return hook.Run(*this, x, y, text + pos, 0, kind, error);
    while (pos < length) {
        if (text[pos] == FormatStrObj::kCodeStart) {
            // A code start at the very end has no attribute (0) and applies nothing.
            const wchar_t attribute = pos + 1 < length ? text[pos + 1] : 0;
            const bool height = attribute != FormatStrObj::kPageBreak && (attribute & kAttrHeightFollows) != 0;
            if (attribute != 0 && attribute != FormatStrObj::kPageBreak) {
                // A height byte follows only an attribute with kAttrHeightFollows; its low eight
                // bits are passed on.
                editor_.SelectFormat(attribute, height && pos + 2 < length ? text[pos + 2] & 0xFF : 0, false);
                formatted_ = true;
            }
            // A code is two characters, or three with a height byte. The step is capped at what
            // remains, so a code cut short at the end cannot step past length.
            pos += std::min(length - pos, height ? 3u : 2u);
            continue;
        }
        unsigned end = pos;
        while (end < length && text[end] != FormatStrObj::kCodeStart)
            ++end;
        x = hook.Run(*this, x, y, text + pos, end - pos, kind, error);
        pos = end;
    }
    return x;
}

int FormulaLineDrawer::WalkTypeset(const BruchType& line, int top, LineRunHook& hook)
{
    const int h = editor_.GetHalfLine();
    // The line's base line lies extentAbove[1] half lines below top, and each item's level counts
    // half lines from it.
    const int above = line.extentAbove[1];
    const int t = std::max(1, editor_.GetLineHeight() / kBarThicknessDivisor);
    const KLPStr& lt = line.layoutText;
    const wchar_t* p = lt.GetData();
    const unsigned length = lt.GetLength();
    int x = 0;
    lastY_ = top + above * h;
    if (length == 0)
        return WalkRun(x, lastY_, L"", 0, LineRunKind::Typeset, false, hook);
    unsigned i = 0;
    while (i < length) {
        if (p[i] == kItemMarker) {
            // A marker that reads as item 0 or less ends the walk, returning the x reached so far.
            const int n = ReadItemMarker(p + i);
            if (n <= 0)
                break;
            i += kItemMarkerUnits;
            // Every item resets x and y to its stored position, so runs are placed by the layout
            // and not by adding up widths.
            x = line.xPositions[static_cast<unsigned>(n)];
            lastY_ = top + h * (above + line.levels[static_cast<unsigned>(n)]);
            currentGroup_ = line.groupItems[static_cast<unsigned>(n)];
            // An item, a bar marker and another item make a fraction bar. It runs between the two
            // items' x positions, inset by the bar thickness at each end, half a line below the
            // first item's y; the walk goes on from the second item's x at the first item's y.
            if (i + 1 < length && p[i] == kBarMarker && p[i + 1] == kItemMarker) {
                const int n2 = ReadItemMarker(p + i + 1);
                if (n2 <= 0)
                    break;
                const int x2 = line.xPositions[static_cast<unsigned>(n2)];
                const int y2 = top + h * (above + line.levels[static_cast<unsigned>(n2)]);
                if (painter_ != nullptr)
                    painter_->DrawBar(ScreenX(x + t), lastY_ + h - t / 2 - 1, ScreenX(x2 - t), y2 + h - t / 2 - 1, t);
                i += 1 + kItemMarkerUnits;
                x = x2;
            }
            continue;
        }
        if (p[i] == kBarMarker) {
            ++i;
            continue;
        }
        unsigned end = i;
        while (end < length && p[end] != kItemMarker && p[end] != kBarMarker)
            ++end;
        x = WalkRun(x, lastY_, p + i, end - i, LineRunKind::Typeset, false, hook);
        i = end;
    }
    return x;
}

int FormulaLineDrawer::WalkPlain(const BruchType& line, int top, bool errorTail, LineRunHook& hook)
{
    // Text lines start at top; formulas start at their base line, extentAbove[1] half lines lower.
    lastY_ = top + (line.isTextLine ? 0 : line.extentAbove[1] * editor_.GetHalfLine());
    const wchar_t* p = line.text.GetData();
    const auto length = static_cast<unsigned>(line.text.GetLength());
    const LineRunKind kind = line.isTextLine ? LineRunKind::Text : LineRunKind::Plain;
    // Formula lines carry no format codes, so the error position counts the characters as stored.
    unsigned split = length;
    // Only a failed formula with a positive error position is split. For "a+*b" failing at 2, "a+"
    // goes as a normal run and "*b" as an error run.
    if (errorTail && line.layoutFailed && line.errorPos > 0 && !line.isTextLine)
        split = std::min(length, static_cast<unsigned>(line.errorPos));
    int x = 0;
    // An empty line still passes one empty run; a split at 0 passes only the error run.
    if (split > 0 || length == 0)
        x = WalkRun(x, lastY_, p, split, kind, false, hook);
    if (split < length)
        x = WalkRun(x, lastY_, p + split, length - split, kind, true, hook);
    return x;
}

int FormulaLineDrawer::WalkLine(const BruchType& line, int top, bool typesetView, bool errorTail, LineRunHook& hook)
{
    BeginLine(line);
    // Text lines and failed formulas are always walked plain, whatever the view.
    const bool typeset = typesetView && !line.isTextLine && !line.layoutFailed;
    const int x = typeset ? WalkTypeset(line, top, hook) : WalkPlain(line, top, errorTail, hook);
    EndLine();
    return x;
}

int FormulaLineDrawer::DrawLine(const BruchType& line, int top, bool typesetView, bool errorTail)
{
    DrawWhole hook;
    return WalkLine(line, top, typesetView, errorTail, hook);
}

int FormulaLineDrawer::DrawFormulaLine(const BruchType& line, int top)
{
    DrawWhole hook;
    // The line's kind and failure flag are not checked here; the typeset walk runs regardless.
    BeginLine(line);
    const int x = WalkTypeset(line, top, hook);
    EndLine();
    return x;
}

int FormulaLineDrawer::DrawPlainFormulaLine(const BruchType& line, int top, bool errorTail)
{
    DrawWhole hook;
    BeginLine(line);
    const int x = WalkPlain(line, top, errorTail, hook);
    EndLine();
    return x;
}

int FormulaLineDrawer::DrawRun(int x, int y, const wchar_t* text, unsigned length, LineRunKind kind, int colour)
{
    // Typeset runs go to the typeset drawer only while a line is begun; without one they fall
    // through to text drawing, as Text runs do.
    if (length == 0)
        return x;
    switch (kind) {
    case LineRunKind::Typeset:
        if (line_ != nullptr)
            return DrawTypesetRun(*line_, x, y, text, length, colour);
        break;
    case LineRunKind::Plain:
        return DrawPlainFormulaRun(x, y, text, length, colour);
    case LineRunKind::Text:
        break;
    }
    return DrawTextRun(x, y, text, length, colour);
}

int FormulaLineDrawer::DrawPlainFormulaRun(int x, int y, const wchar_t* text, unsigned length, int colour)
{
    unsigned start = 0;
    for (unsigned i = 0; i < length; ++i) {
        if (text[i] != L'(' && text[i] != L')')
            continue;
        x = DrawLabelledText(x, y, text + start, i - start, colour);
        // The depth rises before an opening bracket is coloured and falls after a closing one, so
        // both brackets of a pair share a colour. In "(a(b))" the outer pair is at depth 1 (black)
        // and the inner pair at depth 2 (the second table colour).
        if (text[i] == L'(')
            ++plainDepth_;
        const int bracketColour = colour == kColourText ? BracketColour(plainDepth_) : colour;
        x = DrawPiece(editor_.GetFormulaFont(), bracketColour, x, y, text + i, 1);
        if (text[i] == L')')
            --plainDepth_;
        start = i + 1;
    }
    return DrawLabelledText(x, y, text + start, length - start, colour);
}
