#include "diagram/diagramxml.h"

#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>
#include <wx/intl.h>

#include "core/bytecodec.h"
#include "diagram/xmlvalues.h"

namespace rv {

namespace {

// Element names of the diagram fragments.
namespace name {
constexpr wchar_t Points[] = L"Points";
constexpr wchar_t AkGraph[] = L"AkGraph";
constexpr wchar_t Debug[] = L"Debug";
constexpr wchar_t AutoUpdate[] = L"AutoUpdate";
constexpr wchar_t PostProc[] = L"PostProc";
constexpr wchar_t PostProcTerm[] = L"PostProcTerm";
constexpr wchar_t AutoMode[] = L"AutoMode";
constexpr wchar_t Plot[] = L"Plot";
constexpr wchar_t Hi[] = L"Hi";
constexpr wchar_t CXMin[] = L"CXMin";
constexpr wchar_t CXMax[] = L"CXMax";
constexpr wchar_t XMode[] = L"XMode";
constexpr wchar_t XLog[] = L"XLog";
constexpr wchar_t FontAxis[] = L"FontAxis";
constexpr wchar_t FontAxisLabels[] = L"FontAxisLabels";
constexpr wchar_t FontTitle[] = L"FontTitle";
constexpr wchar_t WinXPos[] = L"WinXPos";
constexpr wchar_t WinYPos[] = L"WinYPos";
constexpr wchar_t WinWidth[] = L"WinWidth";
constexpr wchar_t WinHeight[] = L"WinHeight";
constexpr wchar_t Colour[] = L"Colour";
// Plot<n>
constexpr wchar_t Mode[] = L"Mode";
constexpr wchar_t Title[] = L"Title";
constexpr wchar_t Conversion[] = L"Conversion";
constexpr wchar_t NumDigits[] = L"NumDigits";
constexpr wchar_t SameXAndYScale[] = L"SameXAndYScale";
constexpr wchar_t XAxis[] = L"XAxis";
constexpr wchar_t YAxis[] = L"YAxis";
constexpr wchar_t Unit[] = L"Unit";
constexpr wchar_t Min[] = L"Min";
constexpr wchar_t Max[] = L"Max";
constexpr wchar_t Options[] = L"Options";
// older names under Plot<n>, read only
constexpr wchar_t DisplayMode[] = L"DisplayMode";
constexpr wchar_t XUnit[] = L"XUnit";
constexpr wchar_t XMin[] = L"XMin";
constexpr wchar_t XMax[] = L"XMax";
constexpr wchar_t YUnit[] = L"YUnit";
constexpr wchar_t YMin[] = L"YMin";
constexpr wchar_t YMax[] = L"YMax";
// Hi
constexpr wchar_t Label[] = L"Label";
constexpr wchar_t Start[] = L"Start";
constexpr wchar_t End[] = L"End";
constexpr wchar_t Step[] = L"Step";
constexpr wchar_t ParList[] = L"ParList";
// legend
constexpr wchar_t FontLegend[] = L"FontLegend";
constexpr wchar_t LegendFrame[] = L"LegendFrame";
constexpr wchar_t LegX[] = L"LegX";
constexpr wchar_t LegY[] = L"LegY";
// graphs
constexpr wchar_t Graph[] = L"Graph";
constexpr wchar_t Name[] = L"Name";
constexpr wchar_t YAxisIndex[] = L"YAxisIndex";
constexpr wchar_t XAxisIndex[] = L"XAxisIndex";
constexpr wchar_t FileName[] = L"FileName";
constexpr wchar_t XValuesBase64[] = L"XValuesBase64";
constexpr wchar_t YValuesBase64[] = L"YValuesBase64";
constexpr wchar_t XValues[] = L"XValues"; // older hexadecimal forms, read only
constexpr wchar_t YValues[] = L"YValues";
constexpr wchar_t Symbol[] = L"Symbol";
constexpr wchar_t Style[] = L"Style";
constexpr wchar_t Color[] = L"Color";
// labels
constexpr wchar_t Font[] = L"Font";
constexpr wchar_t Flags[] = L"Flags";
constexpr wchar_t XPos[] = L"XPos";
constexpr wchar_t YPos[] = L"YPos";
constexpr wchar_t XOffs[] = L"XOffs";
constexpr wchar_t YOffs[] = L"YOffs";
} // namespace name

// The name of a graph whose linked value file could not be read.
const char* const kFileNotFound = wxTRANSLATE("FILE NOT FOUND");

constexpr std::size_t kXBytes = 8;
constexpr std::size_t kYBytes = 16;
constexpr std::uint8_t kDisplayModeLog = 3; // older files: absolute value on a logarithmic axis

// An element made without parent is kept only when it got children.
void AttachIfFilled(XmlNodeObj* parent, std::unique_ptr<XmlNodeObj> element)
{
    if (element->GetChildren() != nullptr)
        parent->AddChild(element.release());
}

std::uint32_t AsUnsigned(std::int32_t v) { return static_cast<std::uint32_t>(v); }

// --- writing ---

void WriteAxisXml(const AxisRec& axis, const wchar_t* base, unsigned slot, XmlNodeObj* parent, const AxisRec* ref)
{
    auto element = std::make_unique<XmlNodeObj>(XmlNodeObj::kElementNode, IndexedName(base, static_cast<int>(slot)));
    XmlNodeObj* e = element.get();
    WriteChangedText(name::Unit, axis.Unit.GetText(), e, ref != nullptr ? ref->Unit.GetText() : nullptr);
    WriteChangedDouble(name::Min, axis.Min, e, ref != nullptr ? &ref->Min : nullptr);
    WriteChangedDouble(name::Max, axis.Max, e, ref != nullptr ? &ref->Max : nullptr);
    const std::uint32_t flags = AsUnsigned(axis.Flags);
    const std::uint32_t refFlags = ref != nullptr ? AsUnsigned(ref->Flags) : 0;
    WriteChangedPoints(name::Options, flags, e, ref != nullptr ? &refFlags : nullptr);
    AttachIfFilled(parent, std::move(element));
}

void WritePlotXml(const DiagramSettings& s, int index, XmlNodeObj* parent, const DiagramSettings* ref)
{
    XmlNodeObj* plot = AddElement(parent, IndexedName(name::Plot, index).GetData());
    WriteChangedInt(name::Mode, s.Mode, plot, ref != nullptr ? &ref->Mode : nullptr);
    WriteChangedText(name::Title, s.Title.GetText(), plot, ref != nullptr ? ref->Title.GetText() : nullptr);
    WriteChangedByte(name::Conversion, s.Conversion, plot, ref != nullptr ? &ref->Conversion : nullptr);
    WriteChangedInt(name::NumDigits, s.NumDigits, plot, ref != nullptr ? &ref->NumDigits : nullptr);
    WriteChangedFlag(name::SameXAndYScale, s.SameXAndYScale, plot, ref != nullptr ? &ref->SameXAndYScale : nullptr);
    // Only the first X axis is stored; all five Y axes are.
    WriteAxisXml(s.XAxes.Slot(0), name::XAxis, 0, plot, ref != nullptr ? &ref->XAxes.Slot(0) : nullptr);
    for (unsigned slot = 0; slot < AxisArr::kSlots; ++slot)
        WriteAxisXml(s.YAxes.Slot(slot), name::YAxis, slot, plot, ref != nullptr ? &ref->YAxes.Slot(slot) : nullptr);
}

void WriteRangeXml(const CalcRangeRec& r, XmlNodeObj* parent, const CalcRangeRec* ref)
{
    XmlNodeObj* hi = AddElement(parent, name::Hi);
    WriteChangedText(name::Label, r.Label.GetText(), hi, ref != nullptr ? ref->Label.GetText() : nullptr);
    WriteChangedText(name::Unit, r.Unit.GetText(), hi, ref != nullptr ? ref->Unit.GetText() : nullptr);
    WriteChangedDouble(name::Start, r.Start, hi, ref != nullptr ? &ref->Start : nullptr);
    WriteChangedDouble(name::End, r.End, hi, ref != nullptr ? &ref->End : nullptr);
    WriteChangedDouble(name::Step, r.Step, hi, ref != nullptr ? &ref->Step : nullptr);
    WriteChangedText(name::ParList, r.GetListText(), hi, ref != nullptr ? ref->GetListText() : nullptr);
    WriteChangedInt(name::Mode, r.Mode, hi, ref != nullptr ? &ref->Mode : nullptr);
}

void WriteLabelXml(const LabelObj& label, int number, XmlNodeObj* parent, const LabelObj* ref)
{
    auto element = std::make_unique<XmlNodeObj>(XmlNodeObj::kElementNode, IndexedName(name::Label, number));
    XmlNodeObj* e = element.get();
    WriteChangedText(name::Label, label.Text.GetData(), e, ref != nullptr ? ref->Text.GetData() : nullptr);
    WriteChangedFont(name::Font, label.Font, e, ref != nullptr ? &ref->Font : nullptr);
    WriteChangedInt(name::Flags, label.Flags, e, ref != nullptr ? &ref->Flags : nullptr);
    WriteChangedDouble(name::XPos, label.XPos, e, ref != nullptr ? &ref->XPos : nullptr);
    WriteChangedDouble(name::YPos, label.YPos, e, ref != nullptr ? &ref->YPos : nullptr);
    WriteChangedInt(name::XOffs, label.XOffs, e, ref != nullptr ? &ref->XOffs : nullptr);
    WriteChangedInt(name::YOffs, label.YOffs, e, ref != nullptr ? &ref->YOffs : nullptr);
    AttachIfFilled(parent, std::move(element));
}

void WritePointData(const GraphDataObj& g, XmlNodeObj* element)
{
    const std::size_t count = static_cast<std::size_t>(g.GetCount());
    std::vector<std::uint8_t> bytes(count * kYBytes);
    for (std::size_t i = 0; i < count; ++i)
        StoreDoubleLE(bytes.data() + i * kXBytes, g.XData()[i]);
    WriteBase64Element(element, name::XValuesBase64, bytes.data(), count * kXBytes);
    for (std::size_t i = 0; i < count; ++i) {
        StoreDoubleLE(bytes.data() + i * kYBytes, g.YData()[i].re);
        StoreDoubleLE(bytes.data() + i * kYBytes + 8, g.YData()[i].im);
    }
    WriteBase64Element(element, name::YValuesBase64, bytes.data(), count * kYBytes);
}

// --- reading ---

void ReadAxisXml(AxisRec& axis, const XmlNodeObj& element)
{
    for (const XmlNodeObj* c = element.GetChildren(); c != nullptr; c = c->GetNext()) {
        if (HasName(*c, name::Unit))
            ReadTextValue(*c, axis.Unit);
        else if (HasName(*c, name::Min))
            axis.Min = ReadDoubleValue(*c);
        else if (HasName(*c, name::Max))
            axis.Max = ReadDoubleValue(*c);
        else if (HasName(*c, name::Options))
            axis.Flags = ReadIntValue(*c);
    }
}

void ReadPlotXml(DiagramSettings& s, const XmlNodeObj& element)
{
    for (const XmlNodeObj* c = element.GetChildren(); c != nullptr; c = c->GetNext()) {
        if (HasName(*c, name::Conversion)) {
            s.Conversion = static_cast<std::uint8_t>(ReadIntValue(*c));
        } else if (HasName(*c, name::Mode)) {
            s.Mode = ReadIntValue(*c);
        } else if (HasName(*c, name::NumDigits)) {
            s.NumDigits = ReadIntValue(*c);
        } else if (HasName(*c, name::Title)) {
            ReadTextValue(*c, s.Title);
        } else if (HasName(*c, name::SameXAndYScale)) {
            s.SameXAndYScale = ReadFlagValue(*c) ? 1 : 0;
        } else if (NameStartsWith(*c, name::XAxis) || NameStartsWith(*c, name::YAxis)) {
            AxisArr& axes = c->GetName().GetData()[0] == L'X' ? s.XAxes : s.YAxes;
            // A slot beyond the last leaves the cursor where it was.
            axes.SetCurrent(static_cast<unsigned>(NameSuffix(*c)));
            ReadAxisXml(*axes.GetCurrent(), *c);
        } else if (HasName(*c, name::DisplayMode)) {
            s.Conversion = static_cast<std::uint8_t>(ReadIntValue(*c));
            s.YAxes.MoveFirst();
            s.YAxes->SetLog(s.Conversion == kDisplayModeLog);
        } else if (HasName(*c, name::XMode)) {
            s.XAxes.MoveFirst();
            s.XAxes->SetLog(ReadIntValue(*c) != 0);
        } else if (HasName(*c, name::XUnit) || HasName(*c, name::YUnit)) {
            AxisArr& axes = c->GetName().GetData()[0] == L'X' ? s.XAxes : s.YAxes;
            axes.MoveFirst();
            ReadTextValue(*c, axes->Unit);
        } else if (HasName(*c, name::XMin) || HasName(*c, name::YMin)) {
            AxisArr& axes = c->GetName().GetData()[0] == L'X' ? s.XAxes : s.YAxes;
            axes.MoveFirst();
            axes->Min = ReadDoubleValue(*c);
        } else if (HasName(*c, name::XMax) || HasName(*c, name::YMax)) {
            AxisArr& axes = c->GetName().GetData()[0] == L'X' ? s.XAxes : s.YAxes;
            axes.MoveFirst();
            axes->Max = ReadDoubleValue(*c);
        }
    }
}

void ReadRangeXml(CalcRangeRec& r, const XmlNodeObj& element)
{
    for (const XmlNodeObj* c = element.GetChildren(); c != nullptr; c = c->GetNext()) {
        if (HasName(*c, name::Label))
            ReadTextValue(*c, r.Label);
        else if (HasName(*c, name::Unit))
            ReadTextValue(*c, r.Unit);
        else if (HasName(*c, name::Start))
            r.Start = ReadDoubleValue(*c);
        else if (HasName(*c, name::End))
            r.End = ReadDoubleValue(*c);
        else if (HasName(*c, name::Step))
            r.Step = ReadDoubleValue(*c);
        else if (HasName(*c, name::ParList))
            r.SetListText(ReadTextValue(*c).GetData());
        else if (HasName(*c, name::Mode))
            r.Mode = ReadIntValue(*c);
    }
}

void ReadLabelXml(LabelObj& label, const XmlNodeObj& element)
{
    for (const XmlNodeObj* c = element.GetChildren(); c != nullptr; c = c->GetNext()) {
        if (HasName(*c, name::Label))
            label.Text = ReadTextValue(*c);
        else if (HasName(*c, name::Font))
            ReadFontElement(*c, label.Font);
        else if (HasName(*c, name::Flags))
            label.Flags = ReadIntValue(*c);
        else if (HasName(*c, name::XPos))
            label.XPos = ReadDoubleValue(*c);
        else if (HasName(*c, name::YPos))
            label.YPos = ReadDoubleValue(*c);
        else if (HasName(*c, name::XOffs))
            label.XOffs = ReadIntValue(*c);
        else if (HasName(*c, name::YOffs))
            label.YOffs = ReadIntValue(*c);
    }
}

// Decoded blocks set the count from the bytes that are there, never from a
// stated count.
void StoreXValues(GraphDataObj& g, const std::string& bytes)
{
    const std::size_t count = bytes.size() / kXBytes;
    g.SetCount(static_cast<int>(count));
    const auto* in = reinterpret_cast<const std::uint8_t*>(bytes.data());
    double* x = g.XData();
    for (std::size_t i = 0; i < count; ++i)
        x[i] = LoadDoubleLE(in + i * kXBytes);
}

void StoreYValues(GraphDataObj& g, const std::string& bytes)
{
    const std::size_t count = bytes.size() / kYBytes;
    g.SetCount(static_cast<int>(count));
    const auto* in = reinterpret_cast<const std::uint8_t*>(bytes.data());
    Cpx* y = g.YData();
    for (std::size_t i = 0; i < count; ++i) {
        y[i].re = LoadDoubleLE(in + i * kYBytes);
        y[i].im = LoadDoubleLE(in + i * kYBytes + 8);
    }
}

// The Base64 blocks decode straight into the point arrays where their bytes are the arrays' own:
// little-endian doubles, a Y value its real and then its imaginary part.
constexpr bool kPointsAsStored = std::endian::native == std::endian::little && sizeof(double) == kXBytes
    && sizeof(Cpx) == kYBytes && offsetof(Cpx, im) == sizeof(double);

void DecodeXValues(GraphDataObj& g, ChunkList& chunks)
{
    const std::size_t room = Base64ChunksRoom(chunks) / kXBytes + 1;
    if (!kPointsAsStored || room > static_cast<std::size_t>(INT_MAX)) {
        StoreXValues(g, DecodeBase64Chunks(chunks));
        return;
    }
    g.SetCount(static_cast<int>(room));
    const std::size_t bytes = DecodeBase64ChunksTo(chunks, reinterpret_cast<char*>(g.XData()));
    g.SetCount(static_cast<int>(bytes / kXBytes));
}

void DecodeYValues(GraphDataObj& g, ChunkList& chunks)
{
    const std::size_t room = Base64ChunksRoom(chunks) / kYBytes + 1;
    if (!kPointsAsStored || room > static_cast<std::size_t>(INT_MAX)) {
        StoreYValues(g, DecodeBase64Chunks(chunks));
        return;
    }
    g.SetCount(static_cast<int>(room));
    const std::size_t bytes = DecodeBase64ChunksTo(chunks, reinterpret_cast<char*>(g.YData()));
    g.SetCount(static_cast<int>(bytes / kYBytes));
}

void ReadLabelsElement(LabelArrObj& labels, const XmlNodeObj& element, WorksheetReadContext* context)
{
    const int n = NameSuffix(element);
    if (LabelObj* label = GrowToNumber(labels, n, kMaxDiagramLabels))
        ReadLabelXml(*label, element);
    else
        NoteBeyondLimit(context, n, kMaxDiagramLabels, L"labels beyond the 256th of a diagram");
}

} // namespace

// --- conditional writers ---

void WriteChangedText(const wchar_t* elementName, const wchar_t* value, XmlNodeObj* parent, const wchar_t* ref)
{
    if (ref == nullptr || std::wcscmp(value, ref) != 0)
        WriteTextElement(parent, elementName, value);
}

void WriteChangedFont(const wchar_t* elementName, const FontRec& value, XmlNodeObj* parent, const FontRec* ref)
{
    if (ref == nullptr || value != *ref)
        WriteFontElement(parent, elementName, value);
}

void WriteChangedDouble(const wchar_t* elementName, double value, XmlNodeObj* parent, const double* ref)
{
    if (ref == nullptr || std::memcmp(&value, ref, sizeof value) != 0)
        WriteDoubleElement(parent, elementName, value);
}

void WriteChangedInt(const wchar_t* elementName, std::int32_t value, XmlNodeObj* parent, const std::int32_t* ref)
{
    if (ref == nullptr || value != *ref)
        WriteIntElement(parent, elementName, value);
}

void WriteChangedPoints(const wchar_t* elementName, std::uint32_t value, XmlNodeObj* parent, const std::uint32_t* ref)
{
    if (ref == nullptr || value != *ref)
        WriteUIntElement(parent, elementName, value);
}

void WriteChangedULong(const wchar_t* elementName, std::uint32_t value, XmlNodeObj* parent, const std::uint32_t* ref)
{
    if (ref == nullptr || value != *ref)
        WriteULongElement(parent, elementName, value);
}

void WriteChangedShort(const wchar_t* elementName, std::uint16_t value, XmlNodeObj* parent, const std::uint16_t* ref)
{
    if (ref == nullptr || value != *ref)
        WriteShortElement(parent, elementName, value);
}

void WriteChangedByte(const wchar_t* elementName, std::uint8_t value, XmlNodeObj* parent, const std::uint8_t* ref)
{
    if (ref == nullptr || value != *ref)
        WriteByteElement(parent, elementName, value);
}

void WriteChangedFlag(const wchar_t* elementName, std::uint8_t value, XmlNodeObj* parent, const std::uint8_t* ref)
{
    if (ref == nullptr || value != *ref)
        WriteFlagElement(parent, elementName, value);
}

// --- fragments ---

void WriteDiagramSettingsXml(const DiagDataObj& d, XmlNodeObj* parent, const DiagDataObj* ref)
{
    const std::uint32_t points = AsUnsigned(d.Points);
    const std::uint32_t refPoints = ref != nullptr ? AsUnsigned(ref->Points) : 0;
    const std::uint32_t colour = AsUnsigned(d.Colour);
    const std::uint32_t refColour = ref != nullptr ? AsUnsigned(ref->Colour) : 0;
    const bool r = ref != nullptr;

    WriteChangedPoints(name::Points, points, parent, r ? &refPoints : nullptr);
    WriteChangedInt(name::AkGraph, d.AkGraph, parent, r ? &ref->AkGraph : nullptr);
    WriteChangedInt(name::Debug, d.Debug, parent, r ? &ref->Debug : nullptr);
    WriteChangedInt(name::AutoUpdate, d.AutoUpdate, parent, r ? &ref->AutoUpdate : nullptr);
    WriteChangedInt(name::PostProc, d.PostProc, parent, r ? &ref->PostProc : nullptr);
    WriteChangedText(name::PostProcTerm, d.PostProcTerm.GetText(), parent, r ? ref->PostProcTerm.GetText() : nullptr);
    WriteChangedInt(name::AutoMode, d.AutoMode, parent, r ? &ref->AutoMode : nullptr);
    for (int i = 0; i < 2; ++i)
        WritePlotXml(d.Settings[i], i, parent, r ? &ref->Settings[i] : nullptr);
    WriteRangeXml(d.Range, parent, r ? &ref->Range : nullptr);
    WriteChangedDouble(name::CXMin, d.CXMin, parent, r ? &ref->CXMin : nullptr);
    WriteChangedDouble(name::CXMax, d.CXMax, parent, r ? &ref->CXMax : nullptr);
    WriteChangedInt(name::XMode, d.XMode, parent, r ? &ref->XMode : nullptr);
    WriteChangedInt(name::XLog, d.XLog, parent, r ? &ref->XLog : nullptr);
    WriteChangedFont(name::FontAxis, d.FontAxis, parent, r ? &ref->FontAxis : nullptr);
    WriteChangedFont(name::FontAxisLabels, d.FontAxisLabels, parent, r ? &ref->FontAxisLabels : nullptr);
    WriteChangedFont(name::FontTitle, d.FontTitle, parent, r ? &ref->FontTitle : nullptr);
    WriteChangedInt(name::WinXPos, d.WinXPos, parent, r ? &ref->WinXPos : nullptr);
    WriteChangedInt(name::WinYPos, d.WinYPos, parent, r ? &ref->WinYPos : nullptr);
    WriteChangedInt(name::WinWidth, d.WinWidth, parent, r ? &ref->WinWidth : nullptr);
    WriteChangedInt(name::WinHeight, d.WinHeight, parent, r ? &ref->WinHeight : nullptr);
    WriteChangedPoints(name::Colour, colour, parent, r ? &refColour : nullptr);
}

void WriteLegendXml(const DiagDataObj& d, XmlNodeObj* parent, const DiagDataObj* ref)
{
    const bool r = ref != nullptr;
    WriteChangedFont(name::FontLegend, d.Legend.FontLegend, parent, r ? &ref->Legend.FontLegend : nullptr);
    WriteChangedInt(name::LegendFrame, d.Legend.LegendFrame, parent, r ? &ref->Legend.LegendFrame : nullptr);
    WriteChangedInt(name::LegX, d.LegX, parent, r ? &ref->LegX : nullptr);
    WriteChangedInt(name::LegY, d.LegY, parent, r ? &ref->LegY : nullptr);
}

void WriteGraphXml(const GraphDataObj& g, XmlNodeObj* element, const GraphDataObj* ref)
{
    const bool r = ref != nullptr;
    const std::uint32_t count = AsUnsigned(g.GetCount());
    const std::uint32_t refCount = r ? AsUnsigned(ref->GetCount()) : 0;
    WriteChangedPoints(name::Points, count, element, r ? &refCount : nullptr);
    WriteChangedText(name::Name, g.GetName(), element, r ? ref->GetName() : nullptr);
    WriteChangedByte(
        IndexedName(name::YAxisIndex, 0).GetData(), g.AxisIndex[2], element, r ? &ref->AxisIndex[2] : nullptr);
    WriteChangedByte(
        IndexedName(name::YAxisIndex, 1).GetData(), g.AxisIndex[3], element, r ? &ref->AxisIndex[3] : nullptr);
    if (g.GetFileName()[0] != 0)
        WriteChangedText(name::FileName, g.GetFileName(), element, r ? ref->GetFileName() : nullptr);
    else if (!r || g != *ref)
        WritePointData(g, element);
    const auto symbol = static_cast<std::uint16_t>(g.Symbol);
    const auto refSymbol = r ? static_cast<std::uint16_t>(ref->Symbol) : std::uint16_t(0);
    const auto style = static_cast<std::uint16_t>(g.Style);
    const auto refStyle = r ? static_cast<std::uint16_t>(ref->Style) : std::uint16_t(0);
    const std::uint32_t colour = AsUnsigned(g.Colour);
    const std::uint32_t refColour = r ? AsUnsigned(ref->Colour) : 0;
    WriteChangedShort(name::Symbol, symbol, element, r ? &refSymbol : nullptr);
    WriteChangedShort(name::Options, g.Flags, element, r ? &ref->Flags : nullptr);
    WriteChangedShort(name::Style, style, element, r ? &refStyle : nullptr);
    WriteChangedPoints(name::Color, colour, element, r ? &refColour : nullptr);
}

void WriteDiagramGraphsXml(const GraphManagerObj& m, XmlNodeObj* parent)
{
    // A copy of the list only for its cursor would copy every point: walk the
    // list itself and put the cursor back.
    // (The list lives on the manager's heap, never in a const object.)
    auto& list = const_cast<DatFeldObj&>(m.GetGraphList());
    const int current = list.GetIndex();
    if (!list.MoveFirst())
        return;
    do {
        auto element
            = std::make_unique<XmlNodeObj>(XmlNodeObj::kElementNode, IndexedName(name::Graph, list.GetIndex() + 1));
        WriteGraphXml(*list.GetCurrent(), element.get(), nullptr);
        AttachIfFilled(parent, std::move(element));
    } while (list.MoveNext());
    list.SetCurrent(current);
}

void WriteDiagramLabelsXml(const LabelArrObj& labels, XmlNodeObj* parent, const LabelArrObj* ref)
{
    LabelArrObj walk = labels;
    LabelArrObj refWalk;
    const bool useRef = ref != nullptr && ref->GetLastIndex() == labels.GetLastIndex();
    if (useRef)
        refWalk = *ref;
    if (!walk.MoveFirst())
        return;
    refWalk.MoveFirst();
    do {
        WriteLabelXml(*walk.GetCurrent(), walk.GetIndex() + 1, parent, useRef ? refWalk.GetCurrent() : nullptr);
        refWalk.MoveNext();
    } while (walk.MoveNext());
}

void WriteDiagramXml(const DiagDataObj& d, XmlNodeObj* parent, const DiagDataObj* ref)
{
    WriteDiagramSettingsXml(d, parent, ref);
    WriteLegendXml(d, parent, ref);
    WriteDiagramGraphsXml(d.Graphs, parent);
    WriteDiagramLabelsXml(d.Labels, parent, nullptr);
}

void ReadDiagramSettingsXml(DiagDataObj& d, XmlNodeObj& element, WorksheetReadContext* context)
{
    static const IntElementField<DiagDataObj> kIntFields[] = {
        { name::Points, &DiagDataObj::Points },
        { name::AkGraph, &DiagDataObj::AkGraph },
        { name::Debug, &DiagDataObj::Debug },
        { name::AutoUpdate, &DiagDataObj::AutoUpdate },
        { name::AutoMode, &DiagDataObj::AutoMode },
        { name::XMode, &DiagDataObj::XMode },
        { name::XLog, &DiagDataObj::XLog },
        { name::WinXPos, &DiagDataObj::WinXPos },
        { name::WinYPos, &DiagDataObj::WinYPos },
        { name::WinWidth, &DiagDataObj::WinWidth },
        { name::WinHeight, &DiagDataObj::WinHeight },
    };
    for (XmlNodeObj* c = element.GetChildren(); c != nullptr; c = c->GetNext()) {
        if (ReadIntElementField(*c, d, kIntFields))
            continue;
        if (HasName(*c, name::PostProc))
            d.SetMode(ReadIntValue(*c)); // the graphs follow the diagram's mode
        else if (HasName(*c, name::LegendFrame))
            d.Legend.LegendFrame = ReadIntValue(*c);
        else if (HasName(*c, name::PostProcTerm))
            ReadTextValue(*c, d.PostProcTerm);
        else if (HasName(*c, name::Hi))
            ReadRangeXml(d.Range, *c);
        else if (HasName(*c, name::CXMin))
            d.CXMin = ReadDoubleValue(*c);
        else if (HasName(*c, name::CXMax))
            d.CXMax = ReadDoubleValue(*c);
        else if (HasName(*c, name::FontLegend))
            ReadFontElement(*c, d.Legend.FontLegend);
        else if (HasName(*c, name::FontAxis))
            ReadFontElement(*c, d.FontAxis);
        else if (HasName(*c, name::FontAxisLabels))
            ReadFontElement(*c, d.FontAxisLabels);
        else if (HasName(*c, name::FontTitle))
            ReadFontElement(*c, d.FontTitle);
        else if (HasName(*c, name::Colour))
            d.Colour = static_cast<std::int32_t>(ReadUIntValue(*c));
        else if (NameStartsWith(*c, name::Graph))
            ReadGraphElementXml(d.Graphs, *c, NameSuffix(*c), context);
        else if (NameStartsWith(*c, name::Label))
            ReadLabelsElement(d.Labels, *c, context);
        else if (NameStartsWith(*c, name::Plot)) {
            const int n = NameSuffix(*c);
            if (n == 0 || n == 1)
                ReadPlotXml(d.Settings[n], *c);
        }
    }
    ReadLegendXml(d, element);
}

void ReadLegendXml(DiagDataObj& d, const XmlNodeObj& element)
{
    for (const XmlNodeObj* c = element.GetChildren(); c != nullptr; c = c->GetNext()) {
        if (HasName(*c, name::FontLegend))
            ReadFontElement(*c, d.Legend.FontLegend);
        else if (HasName(*c, name::LegendFrame))
            d.Legend.LegendFrame = ReadIntValue(*c);
        else if (HasName(*c, name::LegX))
            d.LegX = ReadIntValue(*c);
        else if (HasName(*c, name::LegY))
            d.LegY = ReadIntValue(*c);
    }
}

void WorksheetReadContext::LeftOut(const std::wstring& what)
{
    for (const std::wstring& known : leftOut_)
        if (known == what)
            return;
    leftOut_.push_back(what);
}

void NoteBeyondLimit(WorksheetReadContext* context, int n, int limit, const wchar_t* what)
{
    if (context != nullptr && n > limit)
        context->LeftOut(wxGetTranslation(what).ToStdWstring());
}

bool ReadGraphElementXml(GraphManagerObj& m, XmlNodeObj& element, int n, WorksheetReadContext* context)
{
    GraphDataObj* added = GrowToNumber(m.GetGraphList(), n, kMaxDiagramGraphs);
    if (added == nullptr) {
        NoteBeyondLimit(context, n, kMaxDiagramGraphs, L"graphs beyond the 1,000th of a diagram");
        return false;
    }
    ReadGraphXml(*added, element);
    if (added->GetFileName()[0] == 0)
        return true;
    // Without a load to share them with, the file is read for this graph alone.
    LinkedTableCache alone;
    const bool read = (context != nullptr ? context->Links() : alone).Read(m);
    GraphDataObj& graph = *m.GetGraphList().GetCurrent();
    if (!read) {
        graph.SetCount(2);
        for (int i = 0; i < 2; ++i) {
            graph.SetX(i, 0.0);
            graph.SetY(i, Cpx());
        }
        graph.SetName(wxGetTranslation(kFileNotFound).wc_str());
    }
    return true;
}

bool ReadGraphXml(GraphDataObj& g, XmlNodeObj& element)
{
    for (XmlNodeObj* c = element.GetChildren(); c != nullptr; c = c->GetNext()) {
        if (HasName(*c, name::FileName)) {
            g.SetFileName(ReadTextValue(*c).GetData());
        } else if (HasName(*c, name::Points)) {
            // A stated count only ever shortens the points that are there: the
            // data blocks, read before or after, set the count from their bytes.
            const std::uint32_t points = ReadUIntValue(*c);
            if (points < static_cast<std::uint32_t>(g.GetCount()))
                g.SetCount(static_cast<int>(points));
        } else if (NameStartsWith(*c, name::YAxisIndex) || NameStartsWith(*c, name::XAxisIndex)) {
            const int n = NameSuffix(*c);
            if (n == 0 || n == 1)
                g.AxisIndex[(c->GetName().GetData()[0] == L'Y' ? 2 : 0) + n]
                    = static_cast<std::uint8_t>(ReadUIntValue(*c));
        } else if (HasName(*c, name::Name)) {
            if (g.GetFileName()[0] == 0 || g.GetName()[0] == 0)
                g.SetName(ReadTextValue(*c).GetData());
        } else if (HasName(*c, name::XValuesBase64)) {
            if (std::unique_ptr<ChunkList> chunks = TakeChunks(*c))
                DecodeXValues(g, *chunks);
        } else if (HasName(*c, name::YValuesBase64)) {
            if (std::unique_ptr<ChunkList> chunks = TakeChunks(*c))
                DecodeYValues(g, *chunks);
        } else if (HasName(*c, name::XValues)) {
            if (std::unique_ptr<ChunkList> chunks = TakeChunks(*c))
                StoreXValues(g, DecodeHexChunks(*chunks));
        } else if (HasName(*c, name::YValues)) {
            if (std::unique_ptr<ChunkList> chunks = TakeChunks(*c))
                StoreYValues(g, DecodeHexChunks(*chunks));
        } else if (HasName(*c, name::Symbol)) {
            g.Symbol = static_cast<std::int16_t>(ReadIntValue(*c));
        } else if (HasName(*c, name::Options)) {
            g.Flags = static_cast<std::uint16_t>(ReadIntValue(*c));
        } else if (HasName(*c, name::Style)) {
            g.Style = static_cast<std::int16_t>(ReadIntValue(*c));
        } else if (HasName(*c, name::Color)) {
            g.Colour = static_cast<std::int32_t>(ReadUIntValue(*c));
        }
    }
    return true;
}

} // namespace rv
