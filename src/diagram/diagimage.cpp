#include "diagram/diagimage.h"

#include <algorithm>
#include <cmath>

#include "core/bytecodec.h"
#include "diagram/diagdata.h"

namespace rv {
namespace {

// Gaps of the layout that carry nothing, written as zeros.
constexpr std::size_t kGapAfterPoints = 4;
constexpr std::size_t kGapAfterList = 4;
constexpr std::size_t kGapAfterUnit = 4;
constexpr std::size_t kLabelsField = 20;
constexpr std::size_t kGapAfterFonts = 4;
constexpr std::size_t kGapAfterColour = 4;
constexpr std::size_t kGraphsField = 1136;
constexpr std::size_t kGapAfterAxisUnit = 4;
constexpr std::size_t kGapAfterArrayIndex = 4;
constexpr std::size_t kGapAfterDiagramIndex = 2;
constexpr std::size_t kGapAfterSameScale = 3;

// The measured sizes and scale factors are written as the axis holds them; they are the layout's
// to compute, so a reader passes over them.
template <class Io, class Axis> void AxisFields(Io& io, Axis& axis)
{
    io.Value(axis.Flags);
    io.Part(axis.Unit);
    io.Gap(kGapAfterAxisUnit);
    io.Value(axis.Min);
    io.Value(axis.Max);
    io.WrittenOnly(axis.LabelWidth);
    io.WrittenOnly(axis.LabelHeight);
    io.WrittenOnly(axis.ScaleFactor);
    io.WrittenOnly(axis.LogOffset);
}

// False when the read current slot is beyond the last one.
template <class Io, class Axes> bool AxesFields(Io& io, Axes& axes)
{
    for (unsigned i = 0; i < AxisArr::kSlots; ++i)
        AxisFields(io, axes.Slot(i));
    std::uint32_t index = axes.GetIndex();
    io.Value(index);
    io.Gap(kGapAfterArrayIndex);
    if constexpr (Io::kReading) {
        if (index >= AxisArr::kSlots)
            return false;
        axes.SetCurrent(index);
    }
    return true;
}

template <class Io, class Settings> bool SettingsFields(Io& io, Settings& s)
{
    // Both arrays are read, whatever the first gave, so that the fields after them stand where
    // they are.
    const bool xOk = AxesFields(io, s.XAxes);
    const bool yOk = AxesFields(io, s.YAxes);
    io.Value(s.Conversion);
    io.WrittenOnly(s.DiagramIndex);
    io.Gap(kGapAfterDiagramIndex);
    io.Value(s.Mode);
    io.Part(s.Title);
    io.Value(s.NumDigits);
    io.Value(s.SameXAndYScale);
    io.Gap(kGapAfterSameScale);
    return xOk && yOk;
}

// The current graph is written as it stands and passed over when read: a pasted diagram keeps
// its own graphs. False when a settings block's current slot is beyond the last.
template <class Io, class Diagram> bool ImageFields(Io& io, Diagram& d)
{
    io.Value(d.Points);
    io.Gap(kGapAfterPoints);
    io.Value(d.Range.ParsePos);
    io.Part(d.Range.ParList);
    io.Gap(kGapAfterList);
    io.Value(d.Range.Start);
    io.Value(d.Range.End);
    io.Value(d.Range.Step);
    io.Value(d.Range.Mode);
    io.Part(d.Range.Label);
    io.Part(d.Range.Unit);
    io.Gap(kGapAfterUnit);
    io.Value(d.Debug);
    io.Value(d.AutoUpdate);
    io.Value(d.CXMin);
    io.Value(d.CXMax);
    io.Value(d.XMode);
    io.Value(d.XLog);
    io.Value(d.PostProc);
    io.Part(d.PostProcTerm);
    io.Gap(kLabelsField);
    io.Part(d.Legend.FontLegend);
    io.Value(d.Legend.LegendFrame);
    io.Part(d.FontAxis);
    io.Part(d.FontTitle);
    io.Part(d.FontAxisLabels);
    io.Gap(kGapAfterFonts);
    const bool first = SettingsFields(io, d.Settings[0]);
    const bool second = SettingsFields(io, d.Settings[1]);
    io.Value(d.AutoMode);
    io.WrittenOnly(d.AkGraph);
    io.Value(d.WinXPos);
    io.Value(d.WinYPos);
    io.Value(d.WinHeight);
    io.Value(d.WinWidth);
    io.Value(d.LegX);
    io.Value(d.LegY);
    io.Value(d.Colour);
    io.Gap(kGapAfterColour);
    io.Gap(kGraphsField);
    return first && second;
}

// What the layout cannot say: a known conversion, and ranges the right way round. A range the
// other way round is no diagram anyone drew; the repairs would reset it quietly, so the image is
// refused instead.
bool IsDrawable(const DiagramSettings& s)
{
    bool ok = s.Conversion <= DiagramSettings::kConvOff;
    for (const AxisArr* axes : { &s.XAxes, &s.YAxes })
        for (unsigned i = 0; i < AxisArr::kSlots; ++i) {
            const AxisRec& axis = axes->Slot(i);
            ok = ok && std::isfinite(axis.Min) && std::isfinite(axis.Max) && axis.Min <= axis.Max;
        }
    return ok;
}

} // namespace

void WriteDiagramImage(const DiagDataObj& d, ByteWriter& out)
{
    FieldWriter io(out);
    ImageFields(io, d);
}

std::vector<std::uint8_t> MakeDiagramImage(const DiagDataObj& data)
{
    std::vector<std::uint8_t> image;
    image.reserve(kDiagramImageBytes);
    BufferWriter out(image);
    WriteDiagramImage(data, out);
    return image;
}

bool ReadDiagramImage(const std::uint8_t* bytes, std::size_t size, DiagDataObj& data)
{
    if (bytes == nullptr || size < kDiagramImageBytes)
        return false;
    BufferReader in(bytes, kDiagramImageBytes);
    DiagDataObj read;
    FieldReader io(in);
    const bool ok = ImageFields(io, read) && IsDrawable(read.Settings[0]) && IsDrawable(read.Settings[1]);
    if (!ok || !in.Ok())
        return false;
    // Digit and point counts, slots and the list position come into their bounds; the ranges
    // passed the test above.
    // The repairs walk the axes from their first slots; the image's current slots stay.
    unsigned slots[4];
    for (int i = 0; i < 2; ++i) {
        slots[2 * i] = read.Settings[i].XAxes.GetIndex();
        slots[2 * i + 1] = read.Settings[i].YAxes.GetIndex();
    }
    read.ResetPlots();
    for (int i = 0; i < 2; ++i) {
        read.Settings[i].XAxes.SetCurrent(slots[2 * i]);
        read.Settings[i].YAxes.SetCurrent(slots[2 * i + 1]);
    }
    read.WinXPos = std::clamp(read.WinXPos, 0, kMaxImagePlace);
    read.WinYPos = std::clamp(read.WinYPos, 0, kMaxImagePlace);
    read.WinHeight = std::clamp(read.WinHeight, kMinImageSide, kMaxImageSide);
    read.WinWidth = std::clamp(read.WinWidth, kMinImageSide, kMaxImageSide);
    data.Assign(read, true, false);
    return true;
}

} // namespace rv
