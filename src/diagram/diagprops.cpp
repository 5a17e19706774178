#include "diagram/diagprops.h"

#include <cmath>
#include <utility>
#include <wx/intl.h>

#include "core/sharednames.h"

namespace rv {
namespace {

// The Fourier kinds' axes: X spans three quarters of a period on each side, Y a little more than
// the pulse.
constexpr double kFourierXSpan = 0.75;
constexpr double kFourierYSpan = 1.3;

bool RangeChanged(const AxisRec& now, const AxisRec& before) { return now.Min != before.Min || now.Max != before.Max; }

// The parameter range may be swept: few enough steps for its mode. A step that points away from
// End turns the range round first, so that the step's sign alone decides.
bool CheckParameterRange(CalcRangeRec& range)
{
    if ((range.End > range.Start && range.Step < 0) || (range.End < range.Start && range.Step > 0))
        std::swap(range.Start, range.End);
    const double width = std::fabs(range.End - range.Start);
    switch (range.Mode) {
    case CalcRangeRec::kModeSingleNamed:
    case CalcRangeRec::kModeOff:
    case CalcRangeRec::kModeList:
        return true;
    case CalcRangeRec::kModeFourier:
        return width < range.Step * kMaxFourierSteps;
    case CalcRangeRec::kModeSum:
        return width < range.Step * kMaxSumSteps;
    case CalcRangeRec::kModeSweep:
        return width < range.Step * kMaxSweepSteps;
    default:
        return false;
    }
}

// A counted mode with a step of 0 never gets from Start to End; "Too many steps" for it sent the
// user looking for a range that was too wide.
bool SteppedWithoutStep(const CalcRangeRec& range)
{
    const bool stepped = range.Mode == CalcRangeRec::kModeFourier || range.Mode == CalcRangeRec::kModeSum
        || range.Mode == CalcRangeRec::kModeSweep;
    return stepped && range.Step == 0;
}

// One axis slot: a negative start on a logarithmic axis becomes 1..10 while the axis follows the
// graphs; otherwise it, or a range that cannot be drawn, is a fault.
void CheckAxis(AxisRec& axis, bool automatic, const DiagramSettings& digits, const wxString& caption, int slot,
    std::vector<PropertiesFault>& faults)
{
    if (axis.Min < 0 && axis.IsLog() && automatic) {
        axis.Min = 1.0;
        axis.Max = 10.0;
    }
    if (axis.Min < 0 && axis.IsLog())
        faults.push_back({ _("In logarithmic mode only positive values !"), caption, kPropertiesAxisPage, slot });
    else if (!digits.IsValidAxisRange(axis))
        faults.push_back({ _("Value range invalid !"), caption, kPropertiesAxisPage, slot });
}

// The same scale on both axes is kept only while the ranges lie within a factor of ten of each
// other (the diagram would otherwise become a sliver); outside it the switch would do nothing.
bool SameScaleHolds(const AxisRec& x, const AxisRec& y)
{
    if (x.IsLog() || y.IsLog())
        return true;
    const double rx = std::fabs(x.Max - x.Min);
    const double ry = std::fabs(y.Max - y.Min);
    return ry * 0.1 <= rx && rx * 0.1 <= ry;
}

} // namespace

DiagramPropertiesData DiagramPropertiesFrom(const DiagDataObj& data, int diagram, int page, int axis)
{
    const DiagramSettings& settings = data.Settings[diagram];
    DiagramPropertiesData props;
    props.Mode = settings.Mode;
    props.PostProc = data.PostProc != 0;
    props.PostProcTerm = data.PostProcTerm.GetText();
    props.Conversion = settings.Conversion;
    if (props.Conversion == DiagramSettings::kConvOff)
        props.Conversion = DiagramSettings::kConvReal;
    props.Colour = data.Colour;
    props.XAxes = settings.XAxes;
    props.XAxes.MoveFirst();
    props.YAxes = settings.YAxes;
    props.Title = settings.Title.GetText();
    props.FontAxis = data.FontAxis;
    props.FontTitle = data.FontTitle;
    props.FontAxisLabels = data.FontAxisLabels;
    props.Options = static_cast<const DiagramOptionsBase&>(data);
    props.NumDigits = settings.NumDigits;
    props.Page = page;
    props.AxisNumber = axis;
    props.SameXAndYScale = settings.SameXAndYScale;
    return props;
}

void OrderRangesAndAutoMode(
    DiagramPropertiesData& data, const AxisArr& oldX, const AxisArr& oldY, std::int32_t& autoMode)
{
    for (unsigned i = 0; i < AxisArr::kSlots; ++i)
        DiagramSettings::OrderAxisRange(data.XAxes.Slot(i));
    if (RangeChanged(data.XAxes.Slot(0), oldX.Slot(0)))
        autoMode &= ~DiagramOptions::kAutoScaleX;
    bool yChanged = false;
    for (unsigned i = 0; i < AxisArr::kSlots; ++i) {
        DiagramSettings::OrderAxisRange(data.YAxes.Slot(i));
        yChanged = yChanged || RangeChanged(data.YAxes.Slot(i), oldY.Slot(i));
    }
    if (yChanged)
        autoMode &= ~DiagramOptions::kAutoScaleY;
}

std::vector<PropertiesFault> CheckDiagramProperties(DiagramPropertiesData& data, std::int32_t autoMode)
{
    std::vector<PropertiesFault> faults;
    const wxString product = wxString::FromAscii(kProductCaption);
    DiagramOptionsBase& options = data.Options;
    if (SteppedWithoutStep(options.Range))
        faults.push_back({ _("The step of 'Hi' is 0 !"), product, kPropertiesHiPage });
    else if (!CheckParameterRange(options.Range))
        faults.push_back({ _("Too many steps for 'Hi' !"), product, kPropertiesHiPage });
    const auto points = static_cast<std::uint32_t>(options.Points);
    if (points < static_cast<std::uint32_t>(DiagramOptionsBase::kMinPoints)
        || points > static_cast<std::uint32_t>(DiagramOptionsBase::kMaxPoints))
        faults.push_back(
            { wxString::Format(_("Number of points must be between 2 and %i !"), DiagramOptionsBase::kMaxPoints),
                product, kPropertiesCalculationPage });
    if (options.CXMin > options.CXMax)
        std::swap(options.CXMin, options.CXMax);
    else if (options.CXMin == options.CXMax)
        faults.push_back({ _("Invalid X range !"), product, kPropertiesCalculationPage });

    // The range test reads the resolution the user chose in the record.
    DiagramSettings digits;
    digits.NumDigits = data.NumDigits;
    for (unsigned i = 0; i < AxisArr::kSlots; ++i) {
        AxisRec& axis = data.YAxes.Slot(i);
        // Absolute values are drawn on logarithmic axes in this conversion.
        if (data.Conversion == DiagramSettings::kConvAbs2)
            axis.SetLog(true);
        CheckAxis(axis, (autoMode & DiagramOptions::kAutoScaleY) != 0, digits,
            wxString::Format(_("Y axis %i"), static_cast<int>(i)), static_cast<int>(i), faults);
    }
    CheckAxis(data.XAxes.Slot(0), (autoMode & DiagramOptions::kAutoScaleX) != 0, digits, _("X axis"), 0, faults);
    // Ranges the graphs decide are not known here; typed ones are.
    const bool typedRanges = (autoMode & (DiagramOptions::kAutoScaleX | DiagramOptions::kAutoScaleY)) == 0;
    if (data.SameXAndYScale != 0 && typedRanges && !SameScaleHolds(data.XAxes.Slot(0), data.YAxes.Slot(0)))
        faults.push_back(
            { _("Same X and Y scaling needs X and Y ranges within a factor of ten !"), product, kPropertiesAxisPage });
    return faults;
}

void ApplyDiagramProperties(const DiagramPropertiesData& props, DiagDataObj& data, int diagram, std::int32_t autoMode)
{
    static_cast<DiagramOptionsBase&>(data) = props.Options;
    data.FontAxis = props.FontAxis;
    data.FontTitle = props.FontTitle;
    data.FontAxisLabels = props.FontAxisLabels;
    data.Colour = props.Colour;
    DiagramSettings& settings = data.Settings[diagram];
    settings.XAxes = props.XAxes;
    settings.XAxes.MoveFirst();
    settings.YAxes = props.YAxes;
    settings.YAxes.MoveFirst();
    settings.SetDisplay(props.Conversion, settings.DiagramIndex, props.Mode, props.Title.GetData(), props.NumDigits);
    settings.SameXAndYScale = props.SameXAndYScale != 0 ? 1 : 0;
    data.SetMode(props.PostProc ? 1 : 0);
    data.PostProcTerm.Set(props.PostProcTerm.GetData());
    data.SetAutoMode(autoMode);
}

FourierSettings FourierSettingsFrom(const DiagDataObj& data)
{
    FourierSettings settings;
    static_cast<CalcRangeRec&>(settings.Range) = data.Range;
    settings.Result = 0;
    return settings;
}

bool IsUsableFundamental(double frequency) { return std::isfinite(frequency) && frequency > 0; }

bool ApplyFourierSettings(const FourierSettings& settings, DiagDataObj& data)
{
    if ((settings.Result & kFourierValid) != kFourierValid || !IsUsableFundamental(settings.Range.Start))
        return false;
    CalcRangeRec range = settings.Range;
    range.Mode = CalcRangeRec::kModeFourier;
    const std::int32_t kind = settings.Result & kFourierKindMask;
    if (kind == kFourierSymmetric || kind == kFourierPositive) {
        DiagramSettings& first = data.Settings[0];
        AxisArr xAxes = first.XAxes;
        AxisArr yAxes = first.YAxes;
        AxisRec& x = xAxes.Slot(0);
        x.Min = -kFourierXSpan / range.Start;
        x.Max = kFourierXSpan / range.Start;
        x.Unit.Set(L"[s]");
        x.SetLog(false);
        AxisRec& y = yAxes.Slot(0);
        y.Min = -kFourierYSpan;
        y.Max = kFourierYSpan;
        y.Unit.Set(L"");
        y.SetLog(false);
        const bool positive = kind == kFourierPositive;
        const wxString title = positive ? _("Fourier summing-Values 0 to 1") : _("Fourier summing-Values -1 to 1");
        first.SetDisplay(DiagramSettings::kConvReal, 0,
            (first.Mode & DiagramSettings::kModeFrame) | DiagramSettings::kModeCustomTitle, title.wc_str(),
            first.NumDigits);
        xAxes.MoveFirst();
        yAxes.MoveFirst();
        first.XAxes = xAxes;
        first.YAxes = yAxes;
        data.PostProcTerm.Set(positive ? kFourierTermPositive : kFourierTermSymmetric);
        data.SetMode(1);
        data.SetAutoMode((data.AutoMode & ~(DiagramOptions::kAutoScaleX | DiagramOptions::kAutoScaleY))
            | DiagramOptions::kAutoScaleY);
    }
    data.Range = range;
    return true;
}

} // namespace rv
