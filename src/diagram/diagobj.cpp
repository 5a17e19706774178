#include "diagram/diagobj.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/saturate.h"
#include "core/textmeasurer.h"

namespace rv {
namespace {

// Margins and gaps in multiples of a measured text extent.
constexpr double kLabelMargin = 1.2; // below the X numbers, beside the Y numbers, per axis title
constexpr double kTitleMargin = 1.5; // above the plot, for the diagram title
// The title's foot stays this far above the plot at least: the window draws the frame of its
// active diagram 4 units outside the plot, which struck through a small title's letters.
constexpr int kTitleClearance = 7;
constexpr double kLastNumberShare = 0.6; // of the widest X number, right of the plot
constexpr int kLastNumberGap = 5;
constexpr double kLabelSpacing = 1.1; // numbers closer than this many label extents are skipped
// NumDigits beyond this would only overflow 10^NumDigits; the steps no longer change there.
constexpr std::int32_t kMaxStepDigits = 15;
// Below this width a linear range has no decimal exponent that brings it to two digits.
constexpr double kMinLinearRange = 1e-290;
// Step counts past this no longer fit the precision of a double.
constexpr double kMaxStepIndex = 4503599627370496.0; // 2^52
// A logarithmic scale over more decades than this steps over whole decades.
constexpr int kMaxLogDecades = 100;
constexpr int kMantissas = 9;

double PowerOfTen(int e) { return std::pow(10.0, e); }

// mantissa x 10^e with the fewest roundings: dividing by an exact power of ten is exact where it
// can be, multiplying by an inexact 10^-e is not.
double Scaled(double mantissa, int e) { return e >= 0 ? mantissa * PowerOfTen(e) : mantissa / PowerOfTen(-e); }

// The range can be walked at all; the stored ranges passed the stricter range test of the settings,
// but a record from outside or a slot nobody validated must not make the walk loop or divide by 0.
bool IsDrawableRange(const AxisRec& axis)
{
    const double lo = axis.Min;
    const double hi = axis.Max;
    if (!std::isfinite(lo) || !std::isfinite(hi) || !(lo < hi))
        return false;
    if (axis.IsLog())
        return lo > 0.0 && std::isfinite(std::log(hi) - std::log(lo)) && std::log(hi) > std::log(lo);
    const double range = hi - lo;
    return std::isfinite(range) && range > kMinLinearRange;
}

struct LinearSteps {
    double step = 1.0;
    int subdivisions = 2;
    // step = mantissa x 10^exponent
    int mantissa = 1;
    int exponent = 0;
};
// A step that writes neighbouring numbers alike grows at most this often (three times a decade).
constexpr int kMaxStepWidenings = 3 * 40;

// The major step of a linear scale: a round mantissa (2, 5, 10, 20) times a power of ten, larger
// when the numbers carry many digits (a narrow range far from 0).
LinearSteps FindLinearSteps(double lo, double hi, std::int32_t numDigits)
{
    const double range = hi - lo;
    const std::int32_t digits = std::min(numDigits, kMaxStepDigits);
    std::int64_t limit = 10;
    for (std::int32_t i = 1; i < digits; ++i)
        limit *= 10;
    double centre = std::trunc(std::fabs(hi + lo) / 2.0 / range);
    while (centre > static_cast<double>(limit))
        centre = std::trunc(centre / 10.0);
    const std::int64_t c = centre <= 0.0 ? 1 : static_cast<std::int64_t>(centre);
    const std::int64_t q = limit / c;

    int e = 0;
    while (Scaled(range, e) < 10.0)
        ++e;
    while (Scaled(range, e) >= 100.0)
        --e;
    std::int64_t m = static_cast<std::int64_t>(Scaled(range, e));
    if (q <= 9)
        m = m * 10 / q;

    LinearSteps steps;
    int mantissa = 20;
    if (m <= 20)
        mantissa = 2;
    else if (m <= 40)
        mantissa = 5;
    else if (m <= 80)
        mantissa = 10;
    steps.subdivisions = mantissa == 20 ? 4 : 2;
    steps.step = Scaled(mantissa, -e);
    steps.mantissa = mantissa;
    steps.exponent = -e;
    return steps;
}

// Whether the major values of the step are written differently from their neighbours.
template <class Write> bool NeighboursDiffer(double lo, double hi, double step, Write write)
{
    double k = std::ceil(lo / step);
    if (!(std::fabs(k) < kMaxStepIndex) || !(std::fabs(hi / step) < kMaxStepIndex))
        return true; // not drawn at all
    KLPStr previous, text;
    bool first = true;
    for (int n = 0; k * step <= hi && n <= DiagObj::kMaxScaleTicks; ++n, k += 1.0) {
        write(k * step, text);
        if (!first && text == previous)
            return false;
        previous = text;
        first = false;
    }
    return true;
}

// The steps of FindLinearSteps, made larger (2, 5, 10, 20, ...) while the axis would write two
// neighbouring numbers alike: a narrow range far from 0 needs more digits than the axis shows, and
// a column of equal numbers tells nothing.
template <class Write> LinearSteps ReadableLinearSteps(double lo, double hi, std::int32_t numDigits, Write write)
{
    LinearSteps steps = FindLinearSteps(lo, hi, numDigits);
    for (int i = 0; i < kMaxStepWidenings && !NeighboursDiffer(lo, hi, steps.step, write); ++i) {
        if (steps.mantissa >= 10) {
            steps.mantissa /= 10;
            ++steps.exponent;
        }
        if (steps.mantissa == 5) {
            steps.mantissa = 1;
            ++steps.exponent;
        } else {
            steps.mantissa = steps.mantissa == 1 ? 2 : 5;
        }
        steps.step = Scaled(steps.mantissa, steps.exponent);
        steps.subdivisions = 2;
    }
    return steps;
}

// Every stride-th major tick carries a number, so that numbers stand at least `spacing` apart.
std::int64_t LabelStride(double spacing, double pixelsPerStep)
{
    const double stride = std::trunc(spacing / pixelsPerStep + 1.0);
    if (!(stride >= 1.0))
        return 1;
    return stride > DiagObj::kMaxScaleTicks ? DiagObj::kMaxScaleTicks + 1 : static_cast<std::int64_t>(stride);
}

// The label counter runs 1..stride; a number is drawn at 1.
void Advance(std::int64_t& counter, std::int64_t stride)
{
    if (++counter > stride)
        counter = 1;
}

DiagPen GridPen(ScaleTick::Pen pen, int lineWidth)
{
    DiagPen p;
    if (pen == ScaleTick::kDotted) {
        p.colour = kColourDottedGrid;
        p.style = DiagPen::kDotted;
    } else if (pen == ScaleTick::kZero) {
        p.width = lineWidth;
    }
    return p;
}

} // namespace
} // namespace rv

DiagObj::DiagObj() : XTitles(AxisArr::kSlots), YTitles(AxisArr::kSlots) { }

FontRec DiagObj::CreateFont(const FontRec& font) const
{
    FontRec scaled = font;
    const float size = FontScale * static_cast<float>(font.Size);
    scaled.Size = size > 1.0f ? rv::SaturateToInt(size) : 1;
    return scaled;
}

int DiagObj::CountYAxes() const
{
    int n = 1;
    for (unsigned i = 1; i < AxisArr::kSlots; ++i)
        if (YAxes->Slot(i).IsVisible())
            ++n;
    return n;
}

void DiagObj::FormatAxisNumber(KLPStr& out, double value, int type, bool isY, bool rightSide, int digits) const
{
    FormatNumber(out, value, type, digits > 0 ? digits : NumDigits);
    if (isY) {
        const unsigned n = out.GetLength();
        if (rightSide) {
            if (n == 0 || out[0] != L' ')
                out.Insert(0, L' ');
        } else if (n == 0 || out[n - 1] != L' ') {
            out.Append(L' ');
        }
        return;
    }
    unsigned n = out.GetLength();
    while (n > 0 && out[n - 1] == L' ')
        --n;
    out.Truncate(n);
    unsigned lead = 0;
    while (lead < n && out[lead] == L' ')
        ++lead;
    out.Delete(0, lead);
}

void DiagObj::FormatEndNumber(KLPStr& out, double value, bool isY, bool rightSide) const
{
    // The resolution's digits, as the ticks beside the ends have them, whatever the range: the
    // digits an end seemed to need stood beside the ticks ("8.18306" beside "6.00").
    FormatAxisNumber(out, value, kTickFormat, isY, rightSide, std::max(NumDigits, 1));
}

void DiagObj::MeasureAxisNumber(AxisRec& axis, bool isY, const KLPStr& text) const
{
    const FontRec font = CreateFont(AxisFont);
    TextExtent e = rv::MeasureText(font, text.GetData(), text.GetLength());
    // The number is drawn character by character: the sum of their widths is what it takes.
    TextAlignObj drawn;
    drawn.SetText(text.GetData());
    e.width = std::max(e.width, drawn.Layout(font).width);
    if (isY) {
        axis.LabelWidth = std::max(axis.LabelWidth, e.width + TickLength);
        axis.LabelHeight = std::max(axis.LabelHeight, e.height);
    } else if (Mode & DiagramSettings::kModeXNumbersVertical) {
        const int blank = rv::MeasureText(font, L" ", 1).width;
        axis.LabelWidth = std::max(axis.LabelWidth, e.height);
        axis.LabelHeight = std::max(axis.LabelHeight, e.width + TickLength + 2 * blank);
    } else {
        axis.LabelWidth = std::max(axis.LabelWidth, e.width);
        axis.LabelHeight = std::max(axis.LabelHeight, e.height * 3 / 2 + TickLength);
    }
}

int DiagObj::AxisPixel(const ScaleLayout& out, double value) const
{
    return out.isY ? ValueToPixelY(value) : ValueToPixelX(value);
}

void DiagObj::AddAxisNumber(ScaleLayout& out, const AxisRec& axis, double value, int pixel, const KLPStr& text)
{
    AxisNumber number;
    number.value = value;
    number.pixel = pixel;
    number.text.SetText(text.GetData());
    number.text.Layout(CreateFont(AxisFont));
    if (out.isY) {
        number.anchor.x = out.rightSide ? right + TickLength + out.offset : left - TickLength - out.offset;
        number.anchor.y = pixel + axis.LabelHeight / 2;
        number.text.SetAlignment(out.rightSide ? TextAlignObj::kLeft : TextAlignObj::kRight, TextAlignObj::kBottom);
    } else {
        const bool vertical = (Mode & DiagramSettings::kModeXNumbersVertical) != 0;
        number.anchor.x = pixel;
        number.anchor.y = bottom + TickLength + (vertical ? axis.LabelWidth : axis.LabelHeight) / 4;
        number.text.SetAlignment(TextAlignObj::kCentre, TextAlignObj::kTop);
        number.text.SetVertical(vertical);
    }
    out.numbers.push_back(number);
}

void DiagObj::AddGridLine(ScaleLayout& out, double value, int pixel, bool major, ScaleTick::Pen pen) const
{
    ScaleTick tick;
    tick.value = value;
    tick.pixel = pixel;
    tick.major = major;
    tick.pen = pen;
    const int length = major ? TickLength : 0;
    if (!out.isY) {
        tick.x1 = tick.x2 = pixel;
        tick.y1 = bottom + length;
        tick.y2 = top;
    } else if (out.rightSide) {
        // A right-side axis draws ticks only; its minor lines have no length.
        tick.y1 = tick.y2 = pixel;
        tick.x1 = right + out.offset;
        tick.x2 = right + out.offset + length;
    } else {
        // The innermost left axis draws its lines across the plot, an outer one ticks only.
        tick.y1 = tick.y2 = pixel;
        tick.x1 = left - out.offset - length;
        tick.x2 = out.offset == 0 ? right : left - out.offset;
    }
    out.ticks.push_back(tick);
}

double DiagObj::NumberSpacing(const AxisRec& axis, bool isY) const
{
    if (isY)
        return rv::kLabelSpacing * axis.LabelHeight;
    const double spacing = rv::kLabelSpacing * axis.LabelWidth;
    if (Mode & DiagramSettings::kModeXNumbersVertical)
        return spacing;
    // A tenth of the widest number left a gap of a few pixels that the digits' own edges filled:
    // neighbouring numbers of five digits touched.
    const int blank = rv::MeasureText(CreateFont(AxisFont), L" ", 1).width;
    return std::max(spacing, static_cast<double>(axis.LabelWidth) + blank);
}

bool DiagObj::ClearOfEndNumbers(const AxisRec& axis, bool isY, int pixel) const
{
    if (!(Mode & DiagramSettings::kModeEndValues))
        return true;
    const double gap = NumberSpacing(axis, isY);
    if (isY)
        return bottom >= pixel + gap && pixel - gap >= top;
    return pixel - gap >= left && right >= pixel + gap;
}

void DiagObj::AddEndNumbers(AxisRec& axis, bool isY, ScaleLayout* out)
{
    if (!(Mode & DiagramSettings::kModeEndValues))
        return;
    const bool rightSide = isY && axis.IsRightSide();
    KLPStr text;
    for (const bool high : { false, true }) {
        const double value = high ? axis.Max : axis.Min;
        FormatEndNumber(text, value, isY, rightSide);
        if (out == nullptr) {
            MeasureAxisNumber(axis, isY, text);
            continue;
        }
        const int pixel = isY ? (high ? top : bottom) : (high ? right : left);
        AddAxisNumber(*out, axis, value, pixel, text);
    }
}

void DiagObj::DrawLinearScale(AxisRec& axis, bool isY, ScaleLayout* out)
{
    const bool draw = out != nullptr;
    const bool rightSide = isY && axis.IsRightSide();
    const double lo = axis.Min;
    const double hi = axis.Max;
    const rv::LinearSteps steps = rv::ReadableLinearSteps(
        lo, hi, NumDigits, [&](double v, KLPStr& out) { FormatAxisNumber(out, v, kTickFormat, isY, rightSide); });
    const double s = steps.step;
    const int sub = steps.subdivisions;
    const double first = std::trunc(lo / s);
    // Past 2^52 steps from 0 the multiples of the step are no longer distinct doubles.
    if (!(std::fabs(first) < rv::kMaxStepIndex) || !(std::fabs(hi / s) < rv::kMaxStepIndex)) {
        if (draw)
            out->drawable = false;
        return;
    }
    std::int64_t k = static_cast<std::int64_t>(first);
    if (static_cast<double>(k) * s >= lo)
        --k;

    std::int64_t stride = 1;
    std::int64_t counter = 1;
    if (draw) {
        stride = rv::LabelStride(NumberSpacing(axis, isY), axis.ScaleFactor * s);
        counter = stride;
        // Counted so that the tick at 0 gets a number.
        if (k < 0)
            counter = stride - ((k + 1 < 0 ? -(k + 1) : k + 1) % stride);
    }
    AddEndNumbers(axis, isY, out);

    int j = 1;
    while (j < sub && static_cast<double>(k) * s + s * j / sub < lo)
        ++j;
    if (j >= sub)
        j = 0;

    KLPStr text;
    int emitted = 0;
    while (hi > static_cast<double>(k) * s && emitted < DiagObj::kMaxScaleTicks) {
        const double base = static_cast<double>(k) * s;
        for (; j > 0 && j < sub; ++j) {
            const double minor = base + s * j / sub;
            if (!(hi >= minor))
                break;
            ++emitted;
            if (draw)
                AddGridLine(*out, minor, AxisPixel(*out, minor), false, ScaleTick::kDotted);
        }
        ++k;
        const double v = static_cast<double>(k) * s;
        if (hi >= v) {
            ++emitted;
            FormatAxisNumber(text, v, kTickFormat, isY, rightSide);
            if (!draw) {
                MeasureAxisNumber(axis, isY, text);
            } else {
                rv::Advance(counter, stride);
                const int pixel = AxisPixel(*out, v);
                if (counter == 1) {
                    if (ClearOfEndNumbers(axis, isY, pixel))
                        AddAxisNumber(*out, axis, v, pixel, text);
                    AddGridLine(*out, v, pixel, true, k == 0 ? ScaleTick::kZero : ScaleTick::kThin);
                } else {
                    AddGridLine(*out, v, pixel, false, ScaleTick::kDotted);
                }
            }
        }
        j = 1;
    }
}

void DiagObj::DrawLogScale(AxisRec& axis, bool isY, ScaleLayout* out)
{
    const bool draw = out != nullptr;
    const bool rightSide = isY && axis.IsRightSide();
    const double lo = axis.Min;
    const double hi = axis.Max;
    const double spacing = NumberSpacing(axis, isY);
    std::int64_t stride = 1;
    if (draw)
        stride = rv::LabelStride(spacing, axis.ScaleFactor * std::log(10.0));
    AddEndNumbers(axis, isY, out);

    int e = static_cast<int>(std::floor(std::log10(lo)));
    while (rv::Scaled(1.0, e) > lo)
        --e;
    while (rv::Scaled(1.0, e + 1) <= lo)
        ++e;
    // Over very many decades only the decades are walked, and as many of them as the bound allows.
    const int decades = static_cast<int>(std::ceil(std::log10(hi))) - e;
    const bool decadesOnly = decades > rv::kMaxLogDecades;
    const int decadeStep = decadesOnly ? (decades + rv::kMaxLogDecades - 1) / rv::kMaxLogDecades : 1;
    const bool everyMantissa = lo * 1e5 >= hi
        || (Mode & (isY ? DiagramSettings::kModeYMantissaGrid : DiagramSettings::kModeXMantissaGrid)) != 0;

    std::int64_t counter = stride;
    int lastPixel = 0;
    KLPStr text;
    int mantissa = 1;
    int emitted = 0;
    for (double v = rv::Scaled(mantissa, e); v <= hi && emitted < DiagObj::kMaxScaleTicks;
         v = rv::Scaled(mantissa, e)) {
        if (v >= lo) {
            ++emitted;
            FormatAxisNumber(text, v, kTickFormat, isY, rightSide);
            if (!draw) {
                MeasureAxisNumber(axis, isY, text);
            } else if (mantissa % 2 == 1 || everyMantissa) {
                const int pixel = AxisPixel(*out, v);
                AddGridLine(*out, v, pixel, mantissa == 1, mantissa == 1 ? ScaleTick::kThin : ScaleTick::kDotted);
                const bool candidate = mantissa == 1 || (mantissa == 3 && lo * 300 > hi) || hi < lo * 10;
                if (candidate) {
                    rv::Advance(counter, stride);
                    const bool spaced = std::fabs(static_cast<double>(pixel) - lastPixel) >= spacing;
                    if (counter == 1 && spaced && ClearOfEndNumbers(axis, isY, pixel)) {
                        AddAxisNumber(*out, axis, v, pixel, text);
                        lastPixel = pixel;
                    }
                }
            }
        }
        if (decadesOnly) {
            e += decadeStep;
        } else if (++mantissa > rv::kMantissas) {
            mantissa = 1;
            ++e;
        }
    }
}

void DiagObj::MeasureDiagram()
{
    Title.SetText(TitleText.GetData());
    Title.SetAlignment(TextAlignObj::kCentre, TextAlignObj::kBottom);
    Title.Layout(CreateFont(TitleFont));

    const FontRec titleFont = CreateFont(AxisTitleFont);
    XTitles.Fill(AxisArr::kSlots);
    YTitles.Fill(AxisArr::kSlots);
    const bool numbered = CountYAxes() > 1;
    for (unsigned i = 0; i < AxisArr::kSlots; ++i) {
        XTitles.SetCurrent(static_cast<int>(i));
        XTitles->SetText(XAxes->Slot(i).Unit.GetText());
        XTitles->SetAlignment(TextAlignObj::kCentre, TextAlignObj::kBottom);
        XTitles->Layout(titleFont);
        KLPStr text;
        if (numbered)
            text << L"[" << static_cast<int>(i) << L"] ";
        text << YAxes->Slot(i).Unit.GetText();
        YTitles.SetCurrent(static_cast<int>(i));
        YTitles->SetText(text.GetData());
        YTitles->SetAlignment(TextAlignObj::kLeft, TextAlignObj::kCentre);
        YTitles->SetVertical(true);
        YTitles->Layout(titleFont);
    }

    for (unsigned i = 0; i < AxisArr::kSlots; ++i) {
        AxisRec& axis = YAxes->Slot(i);
        if (!axis.IsVisible() || !rv::IsDrawableRange(axis))
            continue;
        axis.IsLog() ? DrawLogScale(axis, true, nullptr) : DrawLinearScale(axis, true, nullptr);
    }
    AxisRec& x = XAxes->Slot(0);
    if (rv::IsDrawableRange(x))
        x.IsLog() ? DrawLogScale(x, false, nullptr) : DrawLinearScale(x, false, nullptr);
}

void DiagObj::SetupDiagram(DiagRect& area, AxisArr* xAxes, AxisArr* yAxes, const FontRec& axisFont,
    const FontRec& titleFont, const FontRec& axisTitleFont, int background, const ZahlFormatRec& numberFormat,
    std::int32_t mode, std::int32_t numDigits)
{
    SetFormat(numberFormat);
    SetAxisFont(axisFont);
    SetTitleFont(titleFont);
    AxisTitleFont = axisTitleFont;
    Background = background;
    XAxes = xAxes;
    YAxes = yAxes;
    Mode = mode;
    Area = area;
    // The numbers are measured as they will be drawn: with digits measured before a change of the
    // resolution, the wider numbers ran out of their margin past the window's edge.
    NumDigits = numDigits;
    if (XAxes == nullptr || YAxes == nullptr) {
        SetPixelRect(area.left, area.right, area.top, area.bottom);
        return;
    }
    bool anyRight = false;
    for (unsigned i = 0; i < AxisArr::kSlots; ++i) {
        for (AxisArr* axes : { XAxes, YAxes }) {
            axes->Slot(i).LabelWidth = 0;
            axes->Slot(i).LabelHeight = 0;
        }
        anyRight = anyRight || (YAxes->Slot(i).IsVisible() && YAxes->Slot(i).IsRightSide());
    }

    MeasureDiagram();

    const AxisRec& x = XAxes->Slot(0);
    int b = area.bottom - rv::SaturateToInt(rv::kLabelMargin * x.LabelHeight);
    if (XTitles.TextAt(0).GetText().GetLength() > 0)
        b -= rv::SaturateToInt(rv::kLabelMargin * XTitles.TextAt(0).GetHeight());
    const int titleHeight = Title.GetHeight();
    int t = area.top;
    if (titleHeight > 0)
        t += std::max(rv::SaturateToInt(rv::kTitleMargin * titleHeight), titleHeight + rv::kTitleClearance);
    int r = area.right;
    if (!anyRight)
        r -= rv::SaturateToInt(rv::kLastNumberShare * x.LabelWidth) + rv::kLastNumberGap;
    // The Y axes stand at the area's left edge: 0 on a printout, the handles' margin on screen.
    int l = area.left;
    for (unsigned i = 0; i < AxisArr::kSlots; ++i) {
        const int w = YAxisWidth(i);
        YAxisWidths[i] = w;
        if (!YAxes->Slot(i).IsVisible())
            continue;
        if (YAxes->Slot(i).IsRightSide())
            r -= w;
        else
            l += w;
    }
    SetPixelRect(l, r, t, b);
    area = DiagRect { l, r, t, b };
}

int DiagObj::YAxisWidth(unsigned slot) const
{
    if (YAxes == nullptr || slot >= AxisArr::kSlots || !YAxes->Slot(slot).IsVisible())
        return 0;
    int width = rv::SaturateToInt(rv::kLabelMargin * YAxes->Slot(slot).LabelWidth);
    const TextAlignObj& title = YTitles.TextAt(static_cast<int>(slot));
    if (title.GetText().GetLength() > 0)
        width += rv::SaturateToInt(rv::kLabelMargin * title.GetHeight());
    return width;
}

std::vector<ScaleLayout> DiagObj::LayoutScales()
{
    std::vector<ScaleLayout> scales;
    if (XAxes == nullptr || YAxes == nullptr)
        return scales;
    const unsigned xCurrent = XAxes->GetIndex();
    const unsigned yCurrent = YAxes->GetIndex();
    int offsets[2] = { 0, 0 }; // left, right
    for (unsigned i = 0; i < AxisArr::kSlots; ++i) {
        AxisRec& axis = YAxes->Slot(i);
        const bool rightSide = axis.IsRightSide();
        if (axis.IsVisible()) {
            ScaleLayout scale;
            scale.slot = i;
            scale.isY = true;
            scale.rightSide = rightSide;
            scale.offset = offsets[rightSide ? 1 : 0];
            scale.drawable = rv::IsDrawableRange(axis);
            YAxes->SetCurrent(i);
            if (scale.drawable)
                axis.IsLog() ? DrawLogScale(axis, true, &scale) : DrawLinearScale(axis, true, &scale);
            if (scale.offset != 0 || rightSide) {
                scale.axisLine = true;
                scale.axisLineX = rightSide ? right + scale.offset : left - scale.offset;
            }
            scales.push_back(std::move(scale));
        }
        offsets[rightSide ? 1 : 0] += YAxisWidth(i);
    }
    ScaleLayout scale;
    AxisRec& x = XAxes->Slot(0);
    scale.drawable = rv::IsDrawableRange(x);
    XAxes->SetCurrent(0);
    if (scale.drawable)
        x.IsLog() ? DrawLogScale(x, false, &scale) : DrawLinearScale(x, false, &scale);
    scales.push_back(std::move(scale));
    XAxes->SetCurrent(xCurrent);
    YAxes->SetCurrent(yCurrent);
    return scales;
}

void DiagObj::DrawDiagram(DiagramPainter& painter)
{
    painter.FillRect(left, top, right, bottom, Background);
    const FontRec axisFont = CreateFont(AxisFont);
    for (const ScaleLayout& scale : LayoutScales()) {
        for (const ScaleTick& tick : scale.ticks)
            if (tick.x1 != tick.x2 || tick.y1 != tick.y2)
                painter.DrawLine(tick.x1, tick.y1, tick.x2, tick.y2, rv::GridPen(tick.pen, LineWidth));
        for (const AxisNumber& number : scale.numbers)
            number.text.DrawAt(painter, axisFont, AxisFont.Colour, number.anchor);
        if (scale.axisLine)
            painter.DrawLine(scale.axisLineX, top, scale.axisLineX, bottom, DiagPen());
    }
    if (Mode & DiagramSettings::kModeFrame) {
        DiagPen pen;
        pen.width = FrameWidth;
        painter.DrawLine(left, top, right, top, pen);
        painter.DrawLine(right, top, right, bottom, pen);
        painter.DrawLine(right, bottom, left, bottom, pen);
        painter.DrawLine(left, bottom, left, top, pen);
    }
    Title.DrawAt(painter, CreateFont(TitleFont), TitleFont.Colour, GetTitlePosition());
    const int slots = static_cast<int>(AxisArr::kSlots);
    if (YAxes == nullptr || XTitles.GetLastIndex() + 1 < slots || YTitles.GetLastIndex() + 1 < slots)
        return;
    const FontRec titleFont = CreateFont(AxisTitleFont);
    if (XTitles.TextAt(0).GetText().GetLength() > 0)
        XTitles.TextAt(0).DrawAt(painter, titleFont, AxisTitleFont.Colour, GetXTitlePosition());
    for (unsigned i = 0; i < AxisArr::kSlots; ++i) {
        const AxisRec& axis = YAxes->Slot(i);
        if (!axis.IsVisible() || YTitles.TextAt(static_cast<int>(i)).GetText().GetLength() == 0)
            continue;
        DiagPoint anchor = GetYTitlePosition(i);
        TextAlignObj title = YTitles.TextAt(static_cast<int>(i));
        int outer = 0;
        for (unsigned j = 0; j < AxisArr::kSlots; ++j) {
            const AxisRec& other = YAxes->Slot(j);
            if (other.IsVisible() && other.IsRightSide() == axis.IsRightSide() && (axis.IsRightSide() ? j <= i : j > i))
                outer += YAxisWidths[j];
        }
        if (axis.IsRightSide()) {
            anchor.x = right + outer - anchor.x;
            title.SetAlignment(TextAlignObj::kRight, TextAlignObj::kCentre);
        } else {
            anchor.x = Area.left + anchor.x + outer;
            title.SetAlignment(TextAlignObj::kLeft, TextAlignObj::kCentre);
        }
        title.DrawAt(painter, titleFont, AxisTitleFont.Colour, anchor);
    }
}

DiagPoint DiagObj::GetTitlePosition() const
{
    return DiagPoint { left + (right - left) / 2, top - std::max(Title.GetHeight() / 4, rv::kTitleClearance) };
}

bool DiagObj::HitTitle(int x, int y) const
{
    const DiagPoint origin = Title.GetOriginAt(GetTitlePosition());
    const DiagSize size = Title.GetSize();
    return origin.x <= x && x <= origin.x + size.width - 1 && origin.y <= y && y <= origin.y + size.height - 1;
}

int DiagObj::HitYAxis(int x, int y) const
{
    if (YAxes == nullptr || y < top || y > bottom)
        return 0;
    int before[2] = { 0, 0 }; // left, right
    for (unsigned i = 0; i < AxisArr::kSlots; ++i) {
        const AxisRec& axis = YAxes->Slot(i);
        if (!axis.IsVisible())
            continue;
        const int side = axis.IsRightSide() ? 1 : 0;
        const int width = YAxisWidths[i];
        const int start = side == 1 ? right + before[1] : left - before[0] - width;
        if (start <= x && x <= start + width - 1)
            return static_cast<int>(i);
        before[side] += width;
    }
    return 0;
}

bool DiagObj::IsInside(int x, int y) const
{
    return Area.left <= x && x <= Area.right && Area.top <= y && y <= Area.bottom;
}

DiagPoint DiagObj::GetXTitlePosition() const
{
    const int labelHeight = XAxes != nullptr ? XAxes->Slot(0).LabelHeight : 0;
    const int titleHeight = XTitles.TextAt(0).GetHeight();
    return DiagPoint { left + (right - left) / 2, bottom + labelHeight + titleHeight * 11 / 10 };
}

DiagPoint DiagObj::GetYTitlePosition(unsigned slot) const
{
    const int height = YTitles.TextAt(static_cast<int>(slot)).GetHeight();
    return DiagPoint { height / 5, top + (bottom - top) / 2 };
}

int DiagObj::SameScaleWidthChange() const
{
    if (XAxes == nullptr || YAxes == nullptr)
        return 0;
    const AxisRec& x = XAxes->Slot(0);
    const AxisRec& y = YAxes->Slot(0);
    if (x.IsLog() || y.IsLog())
        return 0;
    const double rx = x.Max - x.Min;
    const double ry = y.Max - y.Min;
    if (!(ry * 0.1 <= rx) || !(ry >= rx * 0.1))
        return 0;
    const double change = std::trunc(rx / ry * (bottom - top)) + left - right;
    return rv::SaturateToInt(change);
}
