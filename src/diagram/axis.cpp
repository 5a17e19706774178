#include "diagram/axis.h"

#include <cmath>
#include <initializer_list>
#include <numbers>

namespace rv {
namespace {

constexpr double kLogMinLimit = 1e-50;
constexpr double kRangeLimit = 1e50;

// 10^(digits - 1) with digits bounded, so that a stored digit count can never overflow.
double Resolution(std::int32_t digits)
{
    if (digits < DiagramSettings::kMinNumDigits)
        digits = DiagramSettings::kMinNumDigits;
    if (digits > DiagramSettings::kMaxNumDigits)
        digits = DiagramSettings::kMaxNumDigits;
    std::int64_t d = 1;
    for (std::int32_t i = 1; i < digits; ++i)
        d *= 10;
    return static_cast<double>(d);
}

void ResetArray(AxisArr& axes)
{
    axes.MoveFirst();
    do {
        AxisRec* axis = axes.GetCurrent();
        axis->Unit.Set(L"");
        axis->Min = 1.0;
        axis->Max = 10.0;
        axis->SetVisible(axes.GetIndex() == 0);
    } while (axes.MoveNext());
}

} // namespace
} // namespace rv

void DiagramSettings::SetDisplay(
    std::uint8_t conversion, std::uint8_t diagramIndex, std::int32_t mode, const wchar_t* title, std::int32_t numDigits)
{
    Conversion = conversion;
    DiagramIndex = diagramIndex;
    Mode = mode;
    Title.Set(title);
    NumDigits = numDigits;
    SameXAndYScale = 0;
}

void DiagramSettings::ResetAxes()
{
    rv::ResetArray(XAxes);
    rv::ResetArray(YAxes);
}

void DiagramSettings::OrderAxisRange(AxisRec& axis)
{
    if (axis.Min > axis.Max) {
        const double t = axis.Min;
        axis.Min = axis.Max;
        axis.Max = t;
    }
}

bool DiagramSettings::IsValidAxisRange(const AxisRec& axis) const
{
    const double lo = axis.Min;
    const double hi = axis.Max;
    // Infinite or NaN ends would pass the comparisons below and make the layout loop or divide by
    // an infinite width.
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return false;
    if (axis.IsLog() && (lo <= rv::kLogMinLimit || hi < 2.0 * lo))
        return false;
    return lo < hi && std::fabs(hi) < rv::kRangeLimit && hi - lo > std::fabs(hi + lo) / rv::Resolution(NumDigits);
}

bool DiagramSettings::IsBeyondAxisReach(const AxisRec& axis)
{
    if (std::fabs(axis.Min) >= rv::kRangeLimit || std::fabs(axis.Max) >= rv::kRangeLimit)
        return true;
    return axis.IsLog() && axis.Min <= rv::kLogMinLimit;
}

int DiagramSettings::CountYAxes()
{
    int n = 1;
    YAxes.MoveFirst();
    while (YAxes.MoveNext())
        if (YAxes->IsVisible())
            ++n;
    return n;
}

double DiagramSettings::DisplayedYValue(const Cpx& y, double& x) const
{
    switch (Conversion) {
    case kConvImag:
        return y.im;
    case kConvAbs:
    case kConvAbs2:
        return std::hypot(y.re, y.im);
    case kConvDecibel:
        return 20.0 * std::log10(std::hypot(y.re, y.im));
    case kConvPhase:
        return std::atan2(y.im, y.re) * 180.0 / std::numbers::pi;
    case kConvDelay:
        return -std::atan2(y.im, y.re) / x / 2.0 / std::numbers::pi;
    case kConvLocus:
        x = y.re;
        return y.im;
    default:
        return y.re;
    }
}

bool DiagramSettings::Repair()
{
    bool unchanged = true;
    if (NumDigits < kMinNumDigits || NumDigits > kMaxNumDigits) {
        NumDigits = NumDigits < kMinNumDigits ? kMinNumDigits : kMaxNumDigits;
        unchanged = false;
    }
    // Each range that cannot be shown is replaced alone: the axes that can keep what the file or
    // the user gave them.
    for (AxisArr* axes : { &XAxes, &YAxes })
        for (unsigned i = 0; i < AxisArr::kSlots; ++i) {
            AxisRec& axis = axes->Slot(i);
            if (IsValidAxisRange(axis))
                continue;
            axis.Min = 1.0;
            axis.Max = 10.0;
            unchanged = false;
            // With a single digit of resolution no positive range passes; the default resolution
            // makes 1..10 drawable again.
            if (!IsValidAxisRange(axis))
                NumDigits = kDefaultNumDigits;
        }
    return unchanged;
}
