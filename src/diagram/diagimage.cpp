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

void WriteAxis(const AxisRec& axis, ByteWriter& out)
{
    out.WriteI32(axis.Flags);
    axis.Unit.Write(out);
    out.WriteZeros(kGapAfterAxisUnit);
    out.WriteDouble(axis.Min);
    out.WriteDouble(axis.Max);
    out.WriteI32(axis.LabelWidth);
    out.WriteI32(axis.LabelHeight);
    out.WriteDouble(axis.ScaleFactor);
    out.WriteDouble(axis.LogOffset);
}

void WriteAxes(const AxisArr& axes, ByteWriter& out)
{
    for (unsigned i = 0; i < AxisArr::kSlots; ++i)
        WriteAxis(axes.Slot(i), out);
    out.WriteU32(axes.GetIndex());
    out.WriteZeros(kGapAfterArrayIndex);
}

void WriteSettings(const DiagramSettings& s, ByteWriter& out)
{
    WriteAxes(s.XAxes, out);
    WriteAxes(s.YAxes, out);
    out.WriteU8(s.Conversion);
    out.WriteU8(s.DiagramIndex);
    out.WriteZeros(kGapAfterDiagramIndex);
    out.WriteI32(s.Mode);
    s.Title.Write(out);
    out.WriteI32(s.NumDigits);
    out.WriteU8(s.SameXAndYScale);
    out.WriteZeros(kGapAfterSameScale);
}

// The axis's named fields; the measured sizes and scale factors are the layout's to compute.
void ReadAxis(ByteReader& in, AxisRec& axis)
{
    in.ReadI32(axis.Flags);
    axis.Unit.Read(in);
    in.Skip(kGapAfterAxisUnit);
    in.ReadDouble(axis.Min);
    in.ReadDouble(axis.Max);
    in.Skip(kImageAxisBytes - (kAxisMax + 8));
}

// False for a current slot beyond the last one.
bool ReadAxes(ByteReader& in, AxisArr& axes)
{
    for (unsigned i = 0; i < AxisArr::kSlots; ++i)
        ReadAxis(in, axes.Slot(i));
    std::uint32_t index = 0;
    in.ReadU32(index);
    in.Skip(kGapAfterArrayIndex);
    if (index >= AxisArr::kSlots)
        return false;
    axes.SetCurrent(index);
    return true;
}

bool ReadSettings(ByteReader& in, DiagramSettings& s)
{
    bool ok = ReadAxes(in, s.XAxes) && ReadAxes(in, s.YAxes);
    in.ReadU8(s.Conversion);
    in.Skip(1 + kGapAfterDiagramIndex);
    in.ReadI32(s.Mode);
    s.Title.Read(in);
    in.ReadI32(s.NumDigits);
    in.ReadU8(s.SameXAndYScale);
    in.Skip(kGapAfterSameScale);
    ok = ok && s.Conversion <= DiagramSettings::kConvOff;
    // A range the other way round is no diagram anyone drew; the repairs below would reset it
    // quietly, so the image is refused instead.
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
    out.WriteI32(d.Points);
    out.WriteZeros(kGapAfterPoints);
    out.WriteI32(d.Range.ParsePos);
    d.Range.ParList.Write(out);
    out.WriteZeros(kGapAfterList);
    out.WriteDouble(d.Range.Start);
    out.WriteDouble(d.Range.End);
    out.WriteDouble(d.Range.Step);
    out.WriteI32(d.Range.Mode);
    d.Range.Label.Write(out);
    d.Range.Unit.Write(out);
    out.WriteZeros(kGapAfterUnit);
    out.WriteI32(d.Debug);
    out.WriteI32(d.AutoUpdate);
    out.WriteDouble(d.CXMin);
    out.WriteDouble(d.CXMax);
    out.WriteI32(d.XMode);
    out.WriteI32(d.XLog);
    out.WriteI32(d.PostProc);
    d.PostProcTerm.Write(out);
    out.WriteZeros(kLabelsField);
    d.Legend.FontLegend.Write(out);
    out.WriteI32(d.Legend.LegendFrame);
    d.FontAxis.Write(out);
    d.FontTitle.Write(out);
    d.FontAxisLabels.Write(out);
    out.WriteZeros(kGapAfterFonts);
    WriteSettings(d.Settings[0], out);
    WriteSettings(d.Settings[1], out);
    out.WriteI32(d.AutoMode);
    out.WriteI32(d.AkGraph);
    out.WriteI32(d.WinXPos);
    out.WriteI32(d.WinYPos);
    out.WriteI32(d.WinHeight);
    out.WriteI32(d.WinWidth);
    out.WriteI32(d.LegX);
    out.WriteI32(d.LegY);
    out.WriteI32(d.Colour);
    out.WriteZeros(kGapAfterColour);
    out.WriteZeros(kGraphsField);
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
    in.ReadI32(read.Points);
    in.Skip(kGapAfterPoints);
    in.ReadI32(read.Range.ParsePos);
    read.Range.ParList.Read(in);
    in.Skip(kGapAfterList);
    in.ReadDouble(read.Range.Start);
    in.ReadDouble(read.Range.End);
    in.ReadDouble(read.Range.Step);
    in.ReadI32(read.Range.Mode);
    read.Range.Label.Read(in);
    read.Range.Unit.Read(in);
    in.Skip(kGapAfterUnit);
    in.ReadI32(read.Debug);
    in.ReadI32(read.AutoUpdate);
    in.ReadDouble(read.CXMin);
    in.ReadDouble(read.CXMax);
    in.ReadI32(read.XMode);
    in.ReadI32(read.XLog);
    in.ReadI32(read.PostProc);
    read.PostProcTerm.Read(in);
    in.Skip(kLabelsField);
    read.Legend.FontLegend.Read(in);
    in.ReadI32(read.Legend.LegendFrame);
    read.FontAxis.Read(in);
    read.FontTitle.Read(in);
    read.FontAxisLabels.Read(in);
    in.Skip(kGapAfterFonts);
    bool ok = ReadSettings(in, read.Settings[0]);
    ok = ReadSettings(in, read.Settings[1]) && ok;
    std::int32_t currentGraph = 0;
    in.ReadI32(read.AutoMode);
    in.ReadI32(currentGraph);
    in.ReadI32(read.WinXPos);
    in.ReadI32(read.WinYPos);
    in.ReadI32(read.WinHeight);
    in.ReadI32(read.WinWidth);
    in.ReadI32(read.LegX);
    in.ReadI32(read.LegY);
    in.ReadI32(read.Colour);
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
