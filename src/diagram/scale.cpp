/*
 * Turns axis ranges and a pixel rectangle into per-axis scale factors, and maps values to pixels
 * and back. SetPixelRect recomputes every slot of both attached axis arrays, so it must run again
 * after axis limits change. AxisPixels copies the current axis's factor and offset and pins
 * far-off values to fixed pixels. SetScale sizes pens, ticks and frames from a table of nominal
 * sizes, each with a minimum.
 */
#include "diagram/scale.h"

#include <cmath>

#include "core/saturate.h"

namespace rv {
namespace {

constexpr double kTinyOffset = 1e-30;
// A linear value this many ranges beyond an end is pinned this many plot widths beyond it.
constexpr double kClampRanges = 3.0;
constexpr int kClampWidths = 3;

// Each row names a SkalObj member, its size at scale 1 and the least value it may take.
struct ScaledSizeRow {
    std::int32_t SkalObj::*member;
    double nominal;
    int minimum;
};

constexpr ScaledSizeRow kScaledSizes[] = {
    { &SkalObj::LineWidth, 30, 2 },
    { &SkalObj::FrameWidth, 30, 2 },
    { &SkalObj::TickLength, 100, 2 },
    { &SkalObj::CursorDashLength, 150, 2 },
    { &SkalObj::CursorDashPeriod, 250, 6 },
    { &SkalObj::CursorPenWidth, 38, 2 },
    { &SkalObj::LegendFrameWidth, 15, 1 },
};

void ComputeFactors(AxisArr* axes, int extent)
{
    if (axes == nullptr)
        return;
    for (unsigned i = 0; i < AxisArr::kSlots; ++i) {
        AxisRec& axis = axes->Slot(i);
        if (axis.IsLog()) {
            // With Min 1 and Max 1000 over 300 pixels, the factor is 300/ln(1000), about 43.4.
            // LogOffset is the pixel distance of ln(Min), and it is zeroed when tiny.
            axis.ScaleFactor = extent / (std::log(axis.Max) - std::log(axis.Min));
            axis.LogOffset = std::log(axis.Min) * axis.ScaleFactor;
            if (std::fabs(axis.LogOffset) < kTinyOffset)
                axis.LogOffset = 0.0;
        } else {
            axis.ScaleFactor = extent / (axis.Max - axis.Min);
        }
    }
}

} // namespace
} // namespace rv

void SkalObj::SetPixelRect(int l, int r, int t, int b)
{
    left = l;
    right = r;
    top = t;
    bottom = b;
    // Y axes use bottom minus top because device Y grows downwards.
    rv::ComputeFactors(XAxes, right - left);
    rv::ComputeFactors(YAxes, bottom - top);
}

void SkalObj::SetScale(double factor)
{
    GraphObj::SetScale(factor);
    for (const auto& row : rv::kScaledSizes) {
        const double scaled = factor * row.nominal;
        // With factor 0.05, LineWidth would be 1.5, which is not above 2, so it gets 2; with
        // factor 1 it gets 30.
        this->*row.member = scaled > row.minimum ? rv::SaturateToInt(scaled) : row.minimum;
    }
}

void SkalObj::AttachAxes(int l, int r, int t, int b, AxisArr* xAxes, AxisArr* yAxes)
{
    XAxes = xAxes;
    YAxes = yAxes;
    SetPixelRect(l, r, t, b);
}

AxisPixels::AxisPixels(const AxisRec& axis, int start, int end, double extent, double direction)
    : log_(axis.IsLog()),
      min_(axis.Min),
      factor_(axis.ScaleFactor),
      logOffset_(axis.LogOffset),
      start_(start),
      direction_(direction)
{
    const double range = axis.Max - axis.Min;
    // With Min 0 and Max 10, values above 40 or below -30 go straight to the pinned pixels.
    high_ = axis.Max + rv::kClampRanges * range;
    low_ = axis.Min - rv::kClampRanges * range;
    // A value far beyond an end is pinned a few plot extents beyond it.
    highPixel_ = rv::SaturateToInt(end + direction_ * (rv::kClampWidths * extent));
    lowPixel_ = rv::SaturateToInt(start - direction_ * (rv::kClampWidths * extent));
    floorPixel_ = rv::SaturateToInt(static_cast<double>(start) - direction_ * kLogFloorGap);
}

AxisPixels SkalObj::PixelsX() const
{
    return AxisPixels(*XAxes->GetCurrent(), left, right, static_cast<double>(right) - left, 1.0);
}

AxisPixels SkalObj::PixelsY() const
{
    return AxisPixels(*YAxes->GetCurrent(), bottom, top, static_cast<double>(bottom) - top, -1.0);
}

double SkalObj::PixelToValueX(int px) const
{
    const AxisRec& axis = *XAxes->GetCurrent();
    const double d = static_cast<double>(px) - left;
    // Undoes the forward mapping: for log axes, exp((offset+d)/factor) inverts
    // factor*ln(v)-offset.
    return axis.IsLog() ? std::exp((axis.LogOffset + d) / axis.ScaleFactor) : axis.Min + d / axis.ScaleFactor;
}

double SkalObj::PixelToValueY(int py) const
{
    const AxisRec& axis = *YAxes->GetCurrent();
    const double d = static_cast<double>(bottom) - py;
    return axis.IsLog() ? std::exp((axis.LogOffset + d) / axis.ScaleFactor) : axis.Min + d / axis.ScaleFactor;
}
