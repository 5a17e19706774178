/*
 * Fits axis ranges to the graphs shown in one diagram, and zooms single ranges. AutoscaleAxes
 * copies the stored X and Y arrays into a ScanState, and ScanGraph widens the copied ranges graph
 * by graph. Each fitted Y range is then padded by ZoomAxisRange, and ranges are written back only
 * when they pass the range test. RoundRanges runs last over both stored arrays.
 */
#include "diagram/autoscale.h"

#include <algorithm>
#include <cmath>

#include "diagram/graphmanager.h"
#include "parser/matherr.h"
#include "parser/parser.h"

namespace rv {
namespace {

constexpr double kZoomLimit = 1e100;
constexpr double kLogZoomFloor = 1e-100;
constexpr double kTinyRange = 1e-12;

// One axis slot's values seen so far.
void Take(AxisRec& axis, bool& seen, double v)
{
    // The first value opens the range at a single point; the flag, not the record's ends, tells
    // whether values arrived, since each copy starts with the stored range.
    if (!seen) {
        axis.Min = v;
        axis.Max = v;
        seen = true;
        return;
    }
    axis.Min = std::min(axis.Min, v);
    axis.Max = std::max(axis.Max, v);
}

// The ranges rounded to what the axis numbers show; kept unrounded when the rounded range would no
// longer pass the range test (ends that differ only beyond the sixth digit).
void RoundRanges(const DiagramSettings& settings, AxisArr& axes)
{
    const ZahlFormatObj format;
    for (unsigned i = 0; i < AxisArr::kSlots; ++i) {
        AxisRec& axis = axes.Slot(i);
        AxisRec rounded = axis;
        // Each end is printed in the kFormatFixed6 format and read back; a parse error leaves that
        // end unrounded.
        for (double* end : { &rounded.Min, &rounded.Max }) {
            KLPStr text;
            format.FormatNumber(text, *end, ZahlFormatObj::kFormatFixed6, 0);
            unsigned pos = 0;
            int error = 0;
            const double value = format.ParseNumber(text.GetData(), pos, error);
            if (error == 0)
                *end = value;
        }
        if (settings.IsValidAxisRange(rounded) || !settings.IsValidAxisRange(axis)) {
            axis.Min = rounded.Min;
            axis.Max = rounded.Max;
        }
    }
}

struct ScanState {
    AxisArr xCopy;
    AxisArr yCopy;
    bool ySeen[AxisArr::kSlots] = {};
    bool xSeen = false;
    // Points left out of a fitted logarithmic axis for a value at or below 0.
    bool yLeftOut[AxisArr::kSlots] = {};
    bool xLeftOut = false;
};

// Takes the manager's working graph into the working copies when it is shown in the diagram;
// false when post-processing threw.
bool ScanGraph(DiagramSettings& settings, int options, ParserObj* parser, GraphManagerObj& manager, ScanState& scan)
{
    // Any DiagramIndex other than 1 reads the graph's diagram-1 axis bytes. Both the stored
    // cursors and the copies' cursors move to the graph's slots; the reads through settings.XAxes
    // below depend on that.
    const int d = settings.DiagramIndex == 1 ? 1 : 0;
    const bool fitX = (options & kAutoscaleX) != 0;
    const bool locus = settings.Conversion == DiagramSettings::kConvLocus;
    GraphDataObj& g = manager.GetCurrentGraph();
    const unsigned xSlot = g.GetXAxis(d);
    const unsigned ySlot = g.GetYAxis(d);
    settings.XAxes.SetCurrent(xSlot);
    scan.xCopy.SetCurrent(xSlot);
    settings.YAxes.SetCurrent(ySlot);
    scan.yCopy.SetCurrent(ySlot);
    // A locus diagram never keeps a logarithmic X axis. The flag is cleared in the settings and in
    // the copy alike, before the shown test, so hidden graphs clear it too.
    if (locus && settings.XAxes->IsLog()) {
        settings.XAxes->SetLog(false);
        scan.xCopy->SetLog(false);
    }
    if (!g.IsShownIn(d))
        return true;
    try {
        manager.PostProcessCurrentGraph(parser);
    } catch (const ParserFehlerRec&) {
        return false;
    }
    const AxisRec& range = *settings.XAxes.GetCurrent();
    const bool logX = settings.XAxes->IsLog();
    const bool logY = settings.YAxes->IsLog();
    for (int i = 0; i < g.GetCount(); ++i) {
        double x = g.GetX(i);
        // Without X fitting, only points inside the stored X range shape Y. In locus mode x is
        // replaced by the real part, so no range test applies.
        if (!(fitX || locus || (range.Min <= x && x <= range.Max)))
            continue;
        const double y = settings.DisplayedYValue(g.GetY(i), x);
        if (!std::isfinite(y) || !std::isfinite(x))
            continue;
        // A point a logarithmic axis cannot show is not drawn, so it shapes no range.
        const bool yShown = !logY || y > 0;
        const bool xShown = !fitX || !logX || x > 0;
        if (!yShown || !xShown) {
            scan.yLeftOut[ySlot] = scan.yLeftOut[ySlot] || !yShown;
            scan.xLeftOut = scan.xLeftOut || !xShown;
            continue;
        }
        Take(*scan.yCopy.GetCurrent(), scan.ySeen[ySlot], y);
        if (fitX)
            Take(*scan.xCopy.GetCurrent(), scan.xSeen, x);
    }
    return true;
}

} // namespace

bool ZoomAxisRange(const DiagramSettings& settings, AxisRec& axis, double factor)
{
    const FpeHandlerGuard fpe;
    // Ends of 1e100 or more in size are refused before any arithmetic on them.
    if (std::fabs(axis.Max) >= kZoomLimit || std::fabs(axis.Min) >= kZoomLimit)
        return false;
    AxisRec zoomed = axis;
    double d = zoomed.Max - zoomed.Min;
    if (d < kTinyRange)
        d = 1.0;
    if (!zoomed.IsLog()) {
        zoomed.Min -= (1.0 - factor) * d;
        zoomed.Max += (1.0 - factor) * d;
    } else {
        // On a logarithmic axis the factor only picks the direction. The ends are scaled by 2:
        // 10..1000 zoomed in becomes 20..500. Ends at or below 1e-100 in size are refused.
        if (!(std::fabs(zoomed.Min) > kLogZoomFloor && std::fabs(zoomed.Max) > kLogZoomFloor))
            return false;
        const double m = factor > 1.0 ? 2.0 : 0.5;
        zoomed.Min *= m;
        zoomed.Max /= m;
    }
    if (!settings.IsValidAxisRange(zoomed))
        return false;
    axis = zoomed;
    return true;
}

bool AutoscaleAxes(
    DiagramSettings& settings, int options, ParserObj* parser, GraphManagerObj& manager, AutoscaleReport* report)
{
    AutoscaleReport met;
    const auto noteReach = [&met](const AxisRec& axis) {
        if (DiagramSettings::IsBeyondAxisReach(axis))
            met.tooWide = true;
    };
    // An axis whose every value was left out keeps its range, as one without values does.
    const auto noteLeftOut = [&met](bool leftOut, bool seen) {
        met.leftOutOfLogAxis = met.leftOutOfLogAxis || leftOut;
        met.noPositiveValue = met.noPositiveValue || (leftOut && !seen);
    };
    const FpeHandlerGuard fpe;
    ScanState scan { settings.XAxes, settings.YAxes };
    AxisArr& xCopy = scan.xCopy;
    AxisArr& yCopy = scan.yCopy;
    const bool(&ySeen)[AxisArr::kSlots] = scan.ySeen;
    bool result = true;
    // The walk starts at the first graph. A graph whose post-processing throws stops it and fails
    // the result, and the ranges gathered so far are still applied.
    manager.SelectFirstGraph();
    for (bool more = manager.HasGraphs(); more; more = manager.SelectGraph(-1))
        if (!ScanGraph(settings, options, parser, manager, scan)) {
            result = false;
            break;
        }

    for (unsigned i = 0; i < AxisArr::kSlots; ++i) {
        AxisRec& fitted = yCopy.Slot(i);
        // The margin is added before the Y option is checked. With 0.98, linear 0..10 becomes
        // -0.2..10.2. A single value 5 has a width below 1e-12, so width 1 is used and it becomes
        // 4.98..5.02. A logarithmic 1..100 becomes 0.5..200.
        const bool ok = !ySeen[i] || ZoomAxisRange(settings, fitted, kAutoscaleMargin);
        if ((options & kAutoscaleY) == 0)
            continue;
        noteLeftOut(scan.yLeftOut[i], ySeen[i]);
        // A slot without values keeps its stored range, and so does one whose zoom failed, which
        // also fails the result.
        if (ok && ySeen[i]) {
            settings.YAxes.Slot(i).Min = fitted.Min;
            settings.YAxes.Slot(i).Max = fitted.Max;
        } else if (!ok) {
            result = false;
            noteReach(fitted);
        }
    }
    settings.YAxes.SetCurrent(AxisArr::kSlots - 1);
    if ((options & kAutoscaleX) != 0) {
        noteLeftOut(scan.xLeftOut, scan.xSeen);
        for (unsigned i = 0; i < AxisArr::kSlots; ++i) {
            // Every X slot is tested, including slots no point reached; those still hold their
            // stored ranges.
            if (settings.IsValidAxisRange(xCopy.Slot(i))) {
                settings.XAxes.Slot(i).Min = xCopy.Slot(i).Min;
                settings.XAxes.Slot(i).Max = xCopy.Slot(i).Max;
            } else {
                result = false;
                noteReach(xCopy.Slot(i));
            }
        }
        settings.XAxes.SetCurrent(AxisArr::kSlots - 1);
    }
    RoundRanges(settings, settings.YAxes);
    RoundRanges(settings, settings.XAxes);
    if (report != nullptr)
        *report = met;
    return result;
}

} // namespace rv
