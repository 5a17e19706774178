#include "diagram/scale.h"

#include <cmath>

#include "core/saturate.h"

namespace rv {
namespace {

// Values at or below this are drawn at a fixed place just outside a logarithmic axis.
constexpr double kLogFloor = 1e-150;
constexpr int kLogFloorGap = 10;
constexpr double kTinyOffset = 1e-30;
// A linear value this many ranges beyond an end is pinned this many plot widths beyond it.
constexpr double kClampRanges = 3.0;
constexpr int kClampWidths = 3;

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
            axis.ScaleFactor = extent / (std::log(axis.Max) - std::log(axis.Min));
            axis.LogOffset = std::log(axis.Min) * axis.ScaleFactor;
            if (std::fabs(axis.LogOffset) < kTinyOffset)
                axis.LogOffset = 0.0;
        } else {
            axis.ScaleFactor = extent / (axis.Max - axis.Min);
        }
    }
}

// Distance in pixels from the low end of the axis, saturated; an undefined distance (a NaN value,
// an infinite factor times 0) is 0.
double Offset(const AxisRec& axis, double v)
{
    const double d = axis.IsLog() ? axis.ScaleFactor * std::log(v) - axis.LogOffset : axis.ScaleFactor * (v - axis.Min);
    return static_cast<double>(SaturateToInt(d + 0.5));
}

} // namespace
} // namespace rv

void SkalObj::SetPixelRect(int l, int r, int t, int b)
{
    left = l;
    right = r;
    top = t;
    bottom = b;
    rv::ComputeFactors(XAxes, right - left);
    rv::ComputeFactors(YAxes, bottom - top);
}

void SkalObj::SetScale(double factor)
{
    GraphObj::SetScale(factor);
    for (const auto& row : rv::kScaledSizes) {
        const double scaled = factor * row.nominal;
        this->*row.member = scaled > row.minimum ? rv::SaturateToInt(scaled) : row.minimum;
    }
}

void SkalObj::AttachAxes(int l, int r, int t, int b, AxisArr* xAxes, AxisArr* yAxes)
{
    XAxes = xAxes;
    YAxes = yAxes;
    SetPixelRect(l, r, t, b);
}

int SkalObj::ValueToPixelX(double v) const
{
    const AxisRec& axis = *XAxes->GetCurrent();
    const double width = static_cast<double>(right) - left;
    if (axis.IsLog()) {
        if (v <= rv::kLogFloor)
            return rv::SaturateToInt(static_cast<double>(left) - rv::kLogFloorGap);
    } else {
        const double range = axis.Max - axis.Min;
        if (v > axis.Max + rv::kClampRanges * range)
            return rv::SaturateToInt(right + rv::kClampWidths * width);
        if (v < axis.Min - rv::kClampRanges * range)
            return rv::SaturateToInt(left - rv::kClampWidths * width);
    }
    return rv::SaturateToInt(left + rv::Offset(axis, v));
}

int SkalObj::ValueToPixelY(double v) const
{
    const AxisRec& axis = *YAxes->GetCurrent();
    const double height = static_cast<double>(bottom) - top;
    if (axis.IsLog()) {
        if (v <= rv::kLogFloor)
            return rv::SaturateToInt(static_cast<double>(bottom) + rv::kLogFloorGap);
    } else {
        const double range = axis.Max - axis.Min;
        if (v > axis.Max + rv::kClampRanges * range)
            return rv::SaturateToInt(top - rv::kClampWidths * height);
        if (v < axis.Min - rv::kClampRanges * range)
            return rv::SaturateToInt(bottom + rv::kClampWidths * height);
    }
    return rv::SaturateToInt(bottom - rv::Offset(axis, v));
}

double SkalObj::PixelToValueX(int px) const
{
    const AxisRec& axis = *XAxes->GetCurrent();
    const double d = static_cast<double>(px) - left;
    return axis.IsLog() ? std::exp((axis.LogOffset + d) / axis.ScaleFactor) : axis.Min + d / axis.ScaleFactor;
}

double SkalObj::PixelToValueY(int py) const
{
    const AxisRec& axis = *YAxes->GetCurrent();
    const double d = static_cast<double>(bottom) - py;
    return axis.IsLog() ? std::exp((axis.LogOffset + d) / axis.ScaleFactor) : axis.Min + d / axis.ScaleFactor;
}
