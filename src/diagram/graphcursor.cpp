/*
 * Moves the data and reference cursors over the graph manager's current graph and builds their
 * readout texts. Attach and Layout come first: Layout binds both marks to the plot rectangle and
 * the settings' axis sets, and the other methods read through the stored settings and manager
 * pointers. MoveCursor picks a new point index into current_, and Place turns that point's
 * displayed values into pixels and rebuilds the readout. SetReference can first store the current
 * point as the reference. MoveCursor and SetReference call SelectAxes first, so the settings'
 * current axes are the current graph's slots in this diagram.
 */
#include "diagram/graphcursor.h"

#include <cmath>

#include "parser/parser.h"

namespace rv {
namespace {

constexpr int kCursorColour = 0x000000;

} // namespace
} // namespace rv

void GraphCursorObj::Attach(DiagramSettings* settings, GraphManagerObj* manager, int diagramIndex)
{
    settings_ = settings;
    manager_ = manager;
    diagramIndex_ = diagramIndex;
}

void GraphCursorObj::SetFormat(const ZahlFormatObj* format, int formatType)
{
    format_ = format;
    formatType_ = formatType;
}

void GraphCursorObj::Layout(int left, int right, int top, int bottom)
{
    // The index goes back to point 0 even without settings, so no index from an earlier graph
    // survives a new layout.
    current_ = 0;
    if (settings_ == nullptr)
        return;
    // Both marks get the same rectangle, axis sets and fixed colour; Place later gives the data
    // cursor the graph's colour.
    data_.Attach(left, right, top, bottom, &settings_->XAxes, &settings_->YAxes, rv::kCursorColour);
    reference_.Attach(left, right, top, bottom, &settings_->XAxes, &settings_->YAxes, rv::kCursorColour);
}

void GraphCursorObj::SetHorizontalRange(int left, int right)
{
    // Each mark keeps its own top and bottom, so only the horizontal edges change.
    data_.SetPixelRect(left, right, data_.top, data_.bottom);
    reference_.SetPixelRect(left, right, reference_.top, reference_.bottom);
}

void GraphCursorObj::SetScale(double factor)
{
    data_.SetScale(factor);
    reference_.SetScale(factor);
}

void GraphCursorObj::SelectAxes()
{
    // Both slots of the graph: the X slot as well, since the last graph drawn may have left
    // another X axis current.
    const GraphDataObj& graph = manager_->GetCurrentGraph();
    settings_->XAxes.SetCurrent(graph.GetXAxis(diagramIndex_));
    settings_->YAxes.SetCurrent(graph.GetYAxis(diagramIndex_));
}

void GraphCursorObj::PointValues(int i, double& storedX, double& x, double& y) const
{
    const GraphDataObj& graph = manager_->GetCurrentGraph();
    storedX = graph.GetX(i);
    // x starts as the stored X and is passed to DisplayedYValue with the Y value, which leaves the
    // displayed X in it; storedX keeps the graph's own value.
    x = storedX;
    y = settings_->DisplayedYValue(graph.GetY(i), x);
}

// Returns the middle index of the first triple from k whose middle displayed Y is strictly above
// or strictly below both neighbours, else -1. Y values 1, 3, 2 from k 0 give 1; a flat top such as
// 1, 3, 3, 2 is never found, because both comparisons are strict.
int GraphCursorObj::PeakFrom(int k, int n) const
{
    const GraphDataObj& graph = manager_->GetCurrentGraph();
    const auto displayed = [&](int i) {
        double x = graph.GetX(i);
        return settings_->DisplayedYValue(graph.GetY(i), x);
    };
    // k + 3 <= n keeps k + 2 inside the n points.
    for (; k + 3 <= n; ++k) {
        const double a = displayed(k), b = displayed(k + 1), c = displayed(k + 2);
        if ((b > a && b > c) || (b < a && b < c))
            return k + 1;
    }
    return -1;
}

// pixelX matters only for kAtPixel; unknown kinds keep the clamped index.
void GraphCursorObj::MoveCursor(int kind, int pixelX)
{
    if (settings_ == nullptr || manager_ == nullptr || !manager_->HasGraphs())
        return;
    SelectAxes();
    const GraphDataObj& graph = manager_->GetCurrentGraph();
    const int n = graph.GetCount();
    if (n <= 0)
        return;
    const auto old = current_;
    // current_ can lie beyond a graph selected later, so i starts clamped to the last point:
    // current_ 7 with n 5 gives i 4.
    int i = static_cast<int>(current_ < static_cast<unsigned>(n) ? current_ : static_cast<unsigned>(n - 1));
    const int last = n - 1;
    switch (kind) {
    case kNext:
        // kNext starts from current_ rather than from i; with current_ at or beyond n, i stays at
        // the clamped last point.
        if (static_cast<int>(current_) < n)
            i = std::min(static_cast<int>(current_) + 1, last);
        break;
    case kPrevious:
        if (i > 0)
            --i;
        break;
    case kFirst:
        i = 0;
        break;
    case kLast:
        i = last;
        break;
    case kMinimum:
    case kMaximum: {
        // Point 0 seeds best, so all-negative values work; the strict comparison keeps the
        // earliest of equal extremes.
        double best = 0.0;
        for (int k = 0; k < n; ++k) {
            double sx, x, y;
            PointValues(k, sx, x, y);
            if (k == 0 || (kind == kMinimum ? y < best : y > best)) {
                best = y;
                i = k;
            }
        }
        break;
    }
    case kNextTen:
        // i 95 with n 100 gives 99, since 105 is not below 100.
        i = i + kStep < n ? i + kStep : last;
        break;
    case kPreviousTen:
        // i 10 gives 0 and i 11 gives 1.
        i = i > kStep ? i - kStep : 0;
        break;
    case kAtPixel: {
        const AxisRec& axis = *settings_->XAxes.GetCurrent();
        double value = 0.0;
        // A pixel outside the plot takes the axis end instead of being converted.
        if (pixelX > data_.right)
            value = axis.Max;
        else if (pixelX < data_.left)
            value = axis.Min;
        else
            value = data_.PixelToValueX(pixelX);
        // In the locus conversion the first point whose displayed X is at or below the value is
        // taken, otherwise the first whose stored X reaches it; if none qualifies the cursor stays
        // on the last point.
        const bool locus = settings_->Conversion == DiagramSettings::kConvLocus;
        i = last;
        for (int k = 0; k < n; ++k) {
            double sx, x, y;
            PointValues(k, sx, x, y);
            if (locus ? x <= value : sx >= value) {
                i = k;
                break;
            }
        }
        break;
    }
    case kNextPeak: {
        int found = -1;
        if (n >= 3) {
            // The first triple starts at the current point, so a peak strictly after it is found;
            // with no triple left ahead (i >= n - 2) the search starts at 0, a miss searches again
            // from 0, and no peak at all gives point 0.
            found = PeakFrom(i >= n - 2 ? 0 : i, n);
            if (found < 0)
                found = PeakFrom(0, n);
        }
        i = found < 0 ? 0 : found;
        break;
    }
    default:
        break;
    }
    current_ = static_cast<unsigned>(i);
    // An unchanged index skips placing, except for kReplace and for a pixel move while the data
    // cursor is hidden.
    if (current_ == old && kind != kReplace && !(kind == kAtPixel && !data_.IsShown()))
        return;
    Place();
}

void GraphCursorObj::Place()
{
    const GraphDataObj& graph = manager_->GetCurrentGraph();
    const int n = graph.GetCount();
    if (n <= 0)
        return;
    // An index left from a longer graph is clamped to the last point before reading it.
    if (current_ > static_cast<unsigned>(n - 1))
        current_ = static_cast<unsigned>(n - 1);
    double sx, x, y;
    PointValues(static_cast<int>(current_), sx, x, y);
    data_.Hide();
    data_.SetColour(graph.Colour);
    data_.MoveTo(data_.ValueToPixelX(x), data_.ValueToPixelY(y));
    UpdateCursorReadout(false);
}

void GraphCursorObj::SetReference(bool store)
{
    // Without store the reference stays hidden, so the following Place rebuilds the position
    // readout, not the differences.
    data_.Hide();
    reference_.Hide();
    if (settings_ == nullptr || manager_ == nullptr || !manager_->HasGraphs()
        || manager_->GetCurrentGraph().GetCount() <= 0)
        return;
    SelectAxes();
    if (store) {
        const int n = manager_->GetCurrentGraph().GetCount();
        if (current_ > static_cast<unsigned>(n - 1))
            current_ = static_cast<unsigned>(n - 1);
        double sx, x, y;
        PointValues(static_cast<int>(current_), sx, x, y);
        // The reference keeps the stored X, the value the difference readout subtracts it from.
        referenceX_ = sx;
        referenceY_ = y;
        reference_.MoveTo(reference_.ValueToPixelX(x), reference_.ValueToPixelY(y));
    }
    Place();
}

bool GraphCursorObj::SelectGraph(int index, ParserObj* parser)
{
    if (manager_ == nullptr || !manager_->HasGraphs())
        return false;
    bool selected = false;
    if (index == -1) {
        selected = manager_->SelectGraph(-1);
        if (!selected) {
            // Past the last graph the walk starts again at the first.
            manager_->SelectFirstGraph();
            selected = true;
        }
    } else {
        // Indices below 1 select graph 1.
        selected = manager_->SelectGraph(index < 1 ? 1 : index);
    }
    if (!selected)
        return false;
    // Post-processing runs on every successful selection; kReplace then places the cursor on the
    // new graph even when its index is unchanged.
    manager_->PostProcessCurrentGraph(parser);
    if (data_.IsShown())
        MoveCursor(kReplace, 0);
    return true;
}

void GraphCursorObj::UpdateCursorReadout(bool clear)
{
    // The differences belong to the reference: once it has gone, they would stand in the status
    // bar and on the printout for a cursor that has moved on.
    if (!reference_.IsShown())
        difference_.Assign(L"");
    // Only one text is rebuilt: the difference text while the reference shows, else the position
    // text, which then keeps its last content.
    KLPStr& text = reference_.IsShown() ? difference_ : readout_;
    text.Assign(L"");
    // With clear, or with nothing to read, the chosen text stays empty.
    if (clear || manager_ == nullptr || settings_ == nullptr || format_ == nullptr || !manager_->HasGraphs()
        || manager_->GetCurrentGraph().GetCount() <= 0)
        return;
    double sx, x, y;
    PointValues(static_cast<int>(current_), sx, x, y);
    const KLPStr& separator = format_->GetSeparators().listSeparator;
    KLPStr number;
    const auto append = [&](const wchar_t* label, double value) {
        text.Append(label);
        format_->FormatNumber(number, value, formatType_, 0);
        text.Append(number.GetData());
    };
    if (!reference_.IsShown()) {
        append(L" X:", sx);
        text.Append(separator.GetData());
        append(L" Y:", y);
        return;
    }
    // A point (3, 5) against a reference (1, 1) gives dX 2, dY 4 and dY/dX 2.
    const double dx = sx - referenceX_;
    const double dy = y - referenceY_;
    append(L"dX:", dx);
    text.Append(separator.GetData());
    append(L" dY:", dy);
    // Equal stored X values would make dX zero, so the slope is not computed for them.
    if (sx != referenceX_) {
        // A slope that cannot be written (an infinite or undefined quotient) is left out.
        const double slope = dy / dx;
        if (std::isfinite(slope)) {
            text.Append(separator.GetData());
            append(L" dY/dX:", slope);
        }
    }
}
