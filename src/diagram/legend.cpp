#include "diagram/legend.h"

#include <algorithm>

#include "core/saturate.h"
#include "core/textmeasurer.h"

namespace rv {
namespace {

// A row is a line sample this many symbol sizes wide, then the text.
constexpr int kSampleWidth = 8;
constexpr double kRowHeight = 1.1; // text heights per row
constexpr double kSubscriptRowHeight = 1.5; // ... when a subscript hangs below the line
constexpr double kSubscriptDrop = 0.3; // row heights a subscript is lowered
// The text height is measured on a capital and a letter with a descender.
constexpr wchar_t kHeightProbe[] = L"Ay";
// Ends the text of a row cut to the legend's width.
constexpr wchar_t kEllipsis = L'\u2026';

// Each shape is a polyline through six points in units of the symbol size, y downwards.
struct MarkerPoint {
    int x;
    int y;
};
constexpr MarkerPoint kMarkerTable[kMarkerShapes][6] = {
    { { 1, 1 }, { -1, -1 }, { 0, 0 }, { -1, 1 }, { 1, -1 }, { 0, 0 } }, // diagonal cross
    { { -1, 1 }, { 1, 1 }, { 1, -1 }, { -1, -1 }, { -1, 1 }, { 1, 1 } }, // square
    { { -1, -1 }, { 1, -1 }, { 0, 1 }, { -1, -1 }, { -1, -1 }, { -1, -1 } }, // triangle down
    { { 0, -1 }, { 1, 1 }, { -1, 1 }, { 0, -1 }, { 0, -1 }, { 0, -1 } }, // triangle up
    { { 0, -1 }, { 1, 0 }, { 0, 1 }, { -1, 0 }, { 0, -1 }, { 0, -1 } }, // diamond
    { { 0, -1 }, { 0, 0 }, { 1, 1 }, { 0, 0 }, { -1, 1 }, { 0, 0 } }, // spokes up, down right, down left
    { { -1, -1 }, { 0, 0 }, { 1, -1 }, { 0, 0 }, { 0, 1 }, { 0, 0 } }, // spokes up left, up right, down
    { { -1, -1 }, { 1, 0 }, { -1, 1 }, { -1, -1 }, { -1, -1 }, { -1, -1 } }, // triangle right
    { { -1, -1 }, { 0, 0 }, { -1, 1 }, { 0, 0 }, { 1, 0 }, { 0, 0 } }, // spokes up left, down left, right
    { { -1, 0 }, { 0, 0 }, { 1, 1 }, { 0, 0 }, { 1, -1 }, { 0, 0 } }, // spokes left, down right, up right
    { { -1, 0 }, { 1, -1 }, { 1, 1 }, { -1, 0 }, { -1, 0 }, { -1, 0 } }, // triangle left
};

int TextHeight(const FontRec& font) { return MeasureText(font, kHeightProbe, 2).height; }

int ScaledSize(int minimum, double value) { return value > minimum ? SaturateToInt(value) : minimum; }

} // namespace

void DrawMarkerSymbol(DiagramPainter& painter, int x, int y, int shape, int size, const DiagPen& pen)
{
    // Graph indices are 1-based, but a negative shape must not index outside the table either.
    shape %= kMarkerShapes;
    if (shape < 0)
        shape += kMarkerShapes;
    const MarkerPoint* points = kMarkerTable[shape];
    DiagPen clear;
    clear.colour = kColourWindowBackground;
    clear.width = size;
    // Two wide passes in the background colour clear the inside, the third draws the outline.
    for (int k = 1; k <= 3; ++k) {
        const DiagPen& use = k < 3 ? clear : pen;
        const auto at = [&](int i) {
            return DiagPoint { x + points[i].x * k * size / 3, y + points[i].y * k * size / 3 };
        };
        for (int i = 1; i < 6; ++i) {
            const DiagPoint a = at(i - 1);
            const DiagPoint b = at(i);
            painter.DrawLine(a.x, a.y, b.x, b.y, use);
        }
    }
}

} // namespace rv

LegendMetrics LegendMetrics::FromScale(const SkalObj& scale)
{
    LegendMetrics m;
    m.symbolSize = rv::ScaledSize(1, kSymbolSizeNominal * scale.ScaleFactor);
    m.pointWidth = rv::ScaledSize(1, kPointWidthNominal * scale.ScaleFactor);
    m.lineWidth = scale.LineWidth;
    m.legendFrameWidth = scale.LegendFrameWidth;
    return m;
}

void MenueItemObj::Layout(const wchar_t* text, int& x, int& y, std::int32_t colour, std::uint16_t flags,
    std::uint16_t symbol, std::int32_t graphIndex, const LegendMetrics& metrics, const FontRec& font)
{
    Text.Assign(text != nullptr ? text : L"");
    Colour = colour;
    Flags = flags;
    Symbol = symbol;
    GraphIndex = graphIndex;
    Metrics = metrics;
    left = x;
    top = y;
    const int s = metrics.symbolSize;
    Offsets.clear();
    bool subscript = false;
    int width = 0;
    for (unsigned i = 0; i < Text.GetLength(); ++i) {
        Offsets.push_back(width);
        if (Text[i] == L'_')
            subscript = true;
        else
            width += rv::MeasureText(font, Text.GetData() + i, 1).width;
    }
    right = left + width + rv::kSampleWidth * s;
    const int h = rv::TextHeight(font);
    bottom = top + rv::SaturateToInt(h * (subscript ? rv::kSubscriptRowHeight : rv::kRowHeight));
    SampleX = left + rv::kSampleWidth / 2 * s;
    SampleY = (top + bottom) / 2;
    x = right;
    y = bottom;
}

DiagPoint MenueItemObj::CharPosition(unsigned i) const
{
    bool subscript = false;
    for (unsigned c = 0; c <= i && c < Text.GetLength(); ++c) {
        if (Text[c] == L' ')
            subscript = false;
        else if (Text[c] == L'_')
            subscript = true;
    }
    const int offset = i < Offsets.size() ? Offsets[i] : 0;
    const int drop = subscript ? rv::SaturateToInt(rv::kSubscriptDrop * (bottom - top)) : 0;
    return DiagPoint { left + rv::kSampleWidth * Metrics.symbolSize + offset, top + drop };
}

void MenueItemObj::Draw(
    DiagramPainter& painter, bool active, int boxLeft, int boxTop, std::int32_t colour, const FontRec& font) const
{
    const int textColour = active ? colour : rv::kColourInactive;
    for (unsigned i = 0; i < Text.GetLength(); ++i) {
        if (Text[i] == L'_')
            continue;
        const DiagPoint p = CharPosition(i);
        painter.DrawText(font, textColour, boxLeft + p.x, boxTop + p.y, Text.GetData() + i, 1, false);
    }
    DrawSample(painter, boxLeft, boxTop);
}

void MenueItemObj::DrawSample(DiagramPainter& painter, int boxLeft, int boxTop) const
{
    DiagPen pen;
    pen.colour = Colour;
    pen.width = (Flags & kFlagThick) ? Metrics.lineWidth : Metrics.pointWidth;
    const int s = Metrics.symbolSize;
    const int d = 5 * s / 2;
    const int x = boxLeft + SampleX;
    const int y = boxTop + SampleY;
    painter.DrawLine(x - d, y, x + d, y, pen);
    if (!(Symbol & kSymbolNone))
        rv::DrawMarkerSymbol(painter, x, y, GraphIndex, s, pen);
}

void FunkMenueObj::Clear()
{
    Rows.clear();
    left = right = top = bottom = 0;
    CursorX = CursorY = 0;
}

void FunkMenueObj::Begin(int maximumWidth, bool frame, const LegendMetrics& metrics, const FontRec& font)
{
    Clear();
    MaximumWidth = maximumWidth;
    Frame = frame;
    Metrics = metrics;
    Font = font;
    BlankWidth = rv::MeasureText(font, L" ", 1).width;
}

void FunkMenueObj::AddItem(std::int32_t graphIndex, const wchar_t* text, std::int32_t colour, std::uint16_t flags,
    std::uint16_t symbol, bool onTop)
{
    if (text == nullptr)
        text = L"";
    const int s = Metrics.symbolSize;
    // A row never passes the maximum width: its text is cut and ends in an ellipsis.
    KLPStr cut;
    const int room = MaximumWidth - rv::kSampleWidth * s;
    if (const unsigned length = KLPStr::StrLen(text); room > 0 && rv::MeasureText(Font, text, length).width > room) {
        const int ellipsis = rv::MeasureText(Font, &rv::kEllipsis, 1).width;
        // The longest start that fits beside the ellipsis, at least one character.
        unsigned kept = 1;
        unsigned over = length;
        while (over - kept > 1) {
            const unsigned middle = kept + (over - kept) / 2;
            if (rv::MeasureText(Font, text, middle).width + ellipsis > room)
                over = middle;
            else
                kept = middle;
        }
        cut.Append(text, kept);
        cut.Append(rv::kEllipsis);
        text = cut.GetData();
    }
    const TextExtent whole = rv::MeasureText(Font, text, KLPStr::StrLen(text));
    const int w = whole.width + rv::kSampleWidth * s;
    const int h = rv::TextHeight(Font);
    const bool wrap = onTop ? MaximumWidth < w + BlankWidth + CursorX + 2 * left : !Rows.empty();
    if (wrap) {
        CursorX = left;
        CursorY += rv::SaturateToInt(rv::kRowHeight * h);
    }
    MenueItemObj row;
    int x = CursorX - left;
    int y = CursorY - top;
    row.Layout(text, x, y, colour, flags, symbol, graphIndex, Metrics, Font);
    const int next = x + BlankWidth;
    if (!onTop) {
        // A row with a subscript is taller: the next line starts below it.
        const int blankHeight = rv::MeasureText(Font, L" ", 1).height;
        CursorY = std::max(CursorY, top + y - rv::SaturateToInt(rv::kRowHeight * blankHeight));
    }
    right = std::max(right, left + next);
    bottom = std::max(bottom, top + y);
    CursorX = left + next;
    Rows.push_back(row);
}

void FunkMenueObj::MoveBy(int dx, int dy)
{
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
    CursorX += dx;
    CursorY += dy;
}

void FunkMenueObj::DrawLegend(
    DiagramPainter& painter, std::int32_t colour, std::int32_t background, bool forOutput, int selected) const
{
    if (Rows.empty())
        return;
    painter.FillRect(left, top, right, bottom, background);
    if (selected > 0) {
        DrawLegendRows(painter, selected, colour);
    } else {
        for (const MenueItemObj& row : Rows)
            row.Draw(painter, true, left, top, colour, Font);
        if (Frame)
            DrawFrame(painter);
    }
    if (!forOutput)
        painter.FillRect(right - BlankWidth, top, right, top + BlankWidth, rv::kColourBlack);
}

void FunkMenueObj::DrawLegendRows(DiagramPainter& painter, int selected, std::int32_t colour) const
{
    for (std::size_t i = 0; i < Rows.size(); ++i)
        Rows[i].Draw(painter, static_cast<int>(i) + 1 == selected, left, top, colour, Font);
    if (Frame && !Rows.empty())
        DrawFrame(painter);
}

void FunkMenueObj::DrawFrame(DiagramPainter& painter) const
{
    DiagPen pen;
    pen.width = Metrics.legendFrameWidth;
    painter.DrawFrame(left, top, right, bottom, pen);
}

int FunkMenueObj::LegendHitTest(int x, int y) const
{
    if (Rows.empty())
        return kHitOutside;
    for (const MenueItemObj& row : Rows)
        if (row.Contains(x - left, y - top))
            return row.GraphIndex;
    return Contains(x, y) ? kHitBox : kHitOutside;
}
