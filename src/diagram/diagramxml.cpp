/*
 * Writes and reads a diagram's XML fragments: the diagram's settings, its two plots with their
 * axes, the parameter range under Hi, the legend, the graphs with their points, and the labels.
 * Each fragment's fields are named once in a field list, a generic lambda. WriteFields runs it
 * with XmlFieldWriter, which writes only the fields that differ from a reference record; ReadField
 * runs it with XmlFieldReader, which stores one child element into the field whose name it has.
 * Graph points are written as Base64 blocks of little-endian doubles and, where the layout
 * matches, decoded straight into the point arrays; older hexadecimal blocks and older plot names
 * are still read. When a WorksheetReadContext is given it collects each graph's read counts and
 * the things left out, and LeaveOutUnreadableGraphs then drops the graphs whose values were
 * damaged.
 */
#include "diagram/diagramxml.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>
#include <wx/intl.h>

#include "core/bytecodec.h"
#include "diagram/xmlvalues.h"

namespace rv {

namespace {

// Element names of the diagram fragments.
namespace name {
// Some names serve more than one list (Mode, Unit, Label, Options). A list is only matched against
// the children of the element it is given, so the same name in two lists does not clash.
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

// Bytes per stored value: an X value is one double, a Y value is two (real part, then imaginary
// part).
constexpr std::size_t kXBytes = 8;
constexpr std::size_t kYBytes = 16;
constexpr std::uint8_t kDisplayModeLog = 3; // older files: absolute value on a logarithmic axis

// An element made without parent is kept only when it got children.
void AttachIfFilled(XmlNodeObj* parent, std::unique_ptr<XmlNodeObj> element)
{
    // An element without children is not attached; the unique_ptr then frees it on return, so an
    // axis or label equal to its reference leaves no empty element behind.
    if (element->GetChildren() != nullptr)
        parent->AddChild(element.release());
}

// Keeps the bit pattern, so -1 is written as 4294967295 and Colour reads it back as -1.
std::uint32_t AsUnsigned(std::int32_t v) { return static_cast<std::uint32_t>(v); }

// Lets Text fields be either string type; both overloads give the characters to compare and write.
const wchar_t* TextOf(const FixedWStr& text) { return text.GetText(); }
const wchar_t* TextOf(const KLPStr& text) { return text.GetData(); }

// The member a path of member pointers leads to: At(d, &DiagDataObj::Legend, &LegendFontRec::LegendFrame).
template <class Record, class... Path> auto& At(Record& record, Path... path) { return (record.*....*path); }

// The field lists below name each element of a fragment once, with its form, and run in both
// directions: XmlFieldWriter writes every field that differs from the reference (every field
// when there is none), XmlFieldReader reads the one child element it is given into the field of
// that name. The forms: Int, Double, Text, Font; Byte and Flag for 8-bit values; Short for 16-bit
// ones; Bits for a 32-bit set of bits written unsigned and read as an int; Colour for one written
// and read unsigned.
template <class Record> class XmlFieldWriter {
public:
    // With ref null every field of the list is written, because each WriteChanged... call writes
    // when its reference is null.
    XmlFieldWriter(const Record& value, const Record* ref, XmlNodeObj* parent)
        : value_(value),
          ref_(ref),
          parent_(parent)
    {
    }

    // Ref gives the same member of the reference record, or null, so each field is compared only
    // with its own counterpart.
    template <class... Path> void Int(const wchar_t* name, Path... path)
    {
        WriteChangedInt(name, At(value_, path...), parent_, Ref(path...));
    }
    // Read through a setter that keeps what depends on the value in step.
    template <class... Path> void Int(const wchar_t* name, void (Record::*)(std::int32_t), Path... path)
    {
        // The writer ignores the setter and writes the field at the end of the path; the setter
        // only matters to the reader.
        Int(name, path...);
    }
    template <class... Path> void Double(const wchar_t* name, Path... path)
    {
        // WriteChangedDouble compares bit patterns, so 0.0 and -0.0 count as different and are
        // both written.
        WriteChangedDouble(name, At(value_, path...), parent_, Ref(path...));
    }
    template <class... Path> void Text(const wchar_t* name, Path... path)
    {
        const auto* ref = Ref(path...);
        // When there is no reference the null pointer goes through as is, and the text is written.
        WriteChangedText(name, TextOf(At(value_, path...)), parent_, ref != nullptr ? TextOf(*ref) : nullptr);
    }
    template <class... Path> void Font(const wchar_t* name, Path... path)
    {
        WriteChangedFont(name, At(value_, path...), parent_, Ref(path...));
    }
    template <class... Path> void Byte(const wchar_t* name, Path... path)
    {
        WriteChangedByte(name, At(value_, path...), parent_, Ref(path...));
    }
    template <class... Path> void Flag(const wchar_t* name, Path... path)
    {
        WriteChangedFlag(name, At(value_, path...), parent_, Ref(path...));
    }
    template <class... Path> void Short(const wchar_t* name, Path... path)
    {
        const auto* ref = Ref(path...);
        // Value and reference are both cut to 16 bits, so only the low 16 bits are compared and
        // written.
        const auto value = static_cast<std::uint16_t>(At(value_, path...));
        const auto refValue = ref != nullptr ? static_cast<std::uint16_t>(*ref) : std::uint16_t(0);
        WriteChangedShort(name, value, parent_, ref != nullptr ? &refValue : nullptr);
    }
    // Bits and Colour write the same way, unsigned; they differ only in how XmlFieldReader reads
    // them back.
    template <class... Path> void Bits(const wchar_t* name, Path... path) { Unsigned(name, path...); }
    template <class... Path> void Colour(const wchar_t* name, Path... path) { Unsigned(name, path...); }

private:
    // The return type is a pointer to the field's own type, so each WriteChanged... overload gets
    // a reference of the matching width.
    template <class... Path>
    auto Ref(Path... path) const -> const std::remove_reference_t<decltype(At(std::declval<const Record&>(), path...))>*
    {
        return ref_ != nullptr ? &At(*ref_, path...) : nullptr;
    }
    template <class... Path> void Unsigned(const wchar_t* name, Path... path)
    {
        const auto* ref = Ref(path...);
        const std::uint32_t value = AsUnsigned(At(value_, path...));
        const std::uint32_t refValue = ref != nullptr ? AsUnsigned(*ref) : 0;
        // WriteChangedPoints writes unsigned: a bit set or colour of -1 appears as 4294967295.
        WriteChangedPoints(name, value, parent_, ref != nullptr ? &refValue : nullptr);
    }

    const Record& value_;
    const Record* ref_;
    XmlNodeObj* parent_;
};

template <class Record> class XmlFieldReader {
public:
    // One reader handles exactly one child element; a new reader is made for each child.
    XmlFieldReader(Record& record, const XmlNodeObj& element) : record_(record), element_(element) { }

    // True once a field of the list had the element's name.
    bool Matched() const { return matched_; }

    template <class... Path> void Int(const wchar_t* name, Path... path)
    {
        // Take succeeds at most once per reader, so only the first field of the list with this
        // name is filled.
        if (Take(name))
            At(record_, path...) = ReadIntValue(element_);
    }
    // The value goes through the setter so that what depends on it follows (for PostProc, the
    // graphs follow the mode). The path is there only for the writer and is not used here.
    template <class... Path> void Int(const wchar_t* name, void (Record::*set)(std::int32_t), Path...)
    {
        if (Take(name))
            (record_.*set)(ReadIntValue(element_));
    }
    template <class... Path> void Double(const wchar_t* name, Path... path)
    {
        if (Take(name))
            At(record_, path...) = ReadDoubleValue(element_);
    }
    template <class... Path> void Text(const wchar_t* name, Path... path)
    {
        if (Take(name))
            ReadText(At(record_, path...));
    }
    template <class... Path> void Font(const wchar_t* name, Path... path)
    {
        if (Take(name))
            ReadFontElement(element_, At(record_, path...));
    }
    template <class... Path> void Byte(const wchar_t* name, Path... path)
    {
        // The value is cut to 8 bits: 300 is stored as 44.
        if (Take(name))
            At(record_, path...) = static_cast<std::uint8_t>(ReadIntValue(element_));
    }
    template <class... Path> void Flag(const wchar_t* name, Path... path)
    {
        // Any true flag is stored as 1, whatever number stood in the file.
        if (Take(name))
            At(record_, path...) = ReadFlagValue(element_) ? 1 : 0;
    }
    template <class... Path> void Short(const wchar_t* name, Path... path)
    {
        // The field is looked up before Take to get its type; the int read is then cast to that
        // type, which keeps only its low bits.
        auto& field = At(record_, path...);
        if (Take(name))
            field = static_cast<std::remove_reference_t<decltype(field)>>(ReadIntValue(element_));
    }
    template <class... Path> void Bits(const wchar_t* name, Path... path)
    {
        // Read as a signed int, while the writer wrote it unsigned; both hold the same 32 bits.
        if (Take(name))
            At(record_, path...) = ReadIntValue(element_);
    }
    template <class... Path> void Colour(const wchar_t* name, Path... path)
    {
        // Read unsigned and then converted, so 4294967295 comes back as -1.
        if (Take(name))
            At(record_, path...) = static_cast<std::int32_t>(ReadUIntValue(element_));
    }

private:
    bool Take(const wchar_t* name)
    {
        // Once a field has matched, later fields are skipped even if they have the same name; a
        // name that matches none leaves matched_ false.
        if (matched_ || !HasName(element_, name))
            return false;
        matched_ = true;
        return true;
    }
    // A FixedWStr is filled in place by ReadTextValue; a KLPStr is assigned the text that is read.
    void ReadText(FixedWStr& text) { ReadTextValue(element_, text); }
    void ReadText(KLPStr& text) { text = ReadTextValue(element_); }

    Record& record_;
    const XmlNodeObj& element_;
    bool matched_ = false;
};

// Writes the fields of the list under parent.
template <class Record, class List>
void WriteFields(List list, const Record& value, XmlNodeObj* parent, const Record* ref)
{
    // The list is a generic lambda; calling it with this writer runs every field in the list's
    // order, which is the order of the written elements.
    XmlFieldWriter<Record> io(value, ref, parent);
    list(io);
}

// Reads the element into the field of the list with its name; false when none has it.
template <class Record, class List> bool ReadField(List list, Record& record, const XmlNodeObj& element)
{
    // Every field of the list is offered the element; at most one takes it.
    XmlFieldReader<Record> io(record, element);
    list(io);
    return io.Matched();
}

// The diagram's own values before its plots and range, and after them.
constexpr auto kSettingsHeadFields = [](auto& io) {
    // Written before the plots; on reading, the order of the elements does not matter.
    io.Bits(name::Points, &DiagDataObj::Points);
    io.Int(name::AkGraph, &DiagDataObj::AkGraph);
    io.Int(name::Debug, &DiagDataObj::Debug);
    io.Int(name::AutoUpdate, &DiagDataObj::AutoUpdate);
    io.Int(name::PostProc, &DiagDataObj::SetMode, &DiagDataObj::PostProc); // the graphs follow the mode
    io.Text(name::PostProcTerm, &DiagDataObj::PostProcTerm);
    io.Int(name::AutoMode, &DiagDataObj::AutoMode);
};

// Written after the plots and Hi. ReadDiagramSettingsXml tries both this list and the head list on
// every child.
constexpr auto kSettingsTailFields = [](auto& io) {
    io.Double(name::CXMin, &DiagDataObj::CXMin);
    io.Double(name::CXMax, &DiagDataObj::CXMax);
    io.Int(name::XMode, &DiagDataObj::XMode);
    io.Int(name::XLog, &DiagDataObj::XLog);
    io.Font(name::FontAxis, &DiagDataObj::FontAxis);
    io.Font(name::FontAxisLabels, &DiagDataObj::FontAxisLabels);
    io.Font(name::FontTitle, &DiagDataObj::FontTitle);
    io.Int(name::WinXPos, &DiagDataObj::WinXPos);
    io.Int(name::WinYPos, &DiagDataObj::WinYPos);
    io.Int(name::WinWidth, &DiagDataObj::WinWidth);
    io.Int(name::WinHeight, &DiagDataObj::WinHeight);
    io.Colour(name::Colour, &DiagDataObj::Colour);
};

// The legend's font and frame sit in the Legend sub-record and are reached through a two-member
// path; LegX and LegY are members of the diagram itself.
constexpr auto kLegendFields = [](auto& io) {
    io.Font(name::FontLegend, &DiagDataObj::Legend, &LegendFontRec::FontLegend);
    io.Int(name::LegendFrame, &DiagDataObj::Legend, &LegendFontRec::LegendFrame);
    io.Int(name::LegX, &DiagDataObj::LegX);
    io.Int(name::LegY, &DiagDataObj::LegY);
};

// A plot's own values; its axes follow them.
constexpr auto kPlotFields = [](auto& io) {
    // The axes are not in this list; WritePlotXml and ReadPlotXml handle them as XAxis and YAxis
    // elements.
    io.Int(name::Mode, &DiagramSettings::Mode);
    io.Text(name::Title, &DiagramSettings::Title);
    io.Byte(name::Conversion, &DiagramSettings::Conversion);
    io.Int(name::NumDigits, &DiagramSettings::NumDigits);
    io.Flag(name::SameXAndYScale, &DiagramSettings::SameXAndYScale);
};

// The axis's Flags are stored under the name Options, as a bit set.
constexpr auto kAxisFields = [](auto& io) {
    io.Text(name::Unit, &AxisRec::Unit);
    io.Double(name::Min, &AxisRec::Min);
    io.Double(name::Max, &AxisRec::Max);
    io.Bits(name::Options, &AxisRec::Flags);
};

// These are read and written as children of the Hi element, apart from the diagram's own Mode and
// Label elements.
constexpr auto kRangeFields = [](auto& io) {
    io.Text(name::Label, &CalcRangeRec::Label);
    io.Text(name::Unit, &CalcRangeRec::Unit);
    io.Double(name::Start, &CalcRangeRec::Start);
    io.Double(name::End, &CalcRangeRec::End);
    io.Double(name::Step, &CalcRangeRec::Step);
    io.Text(name::ParList, &CalcRangeRec::ParList);
    io.Int(name::Mode, &CalcRangeRec::Mode);
};

// Each label becomes one indexed Label element with these children.
constexpr auto kLabelFields = [](auto& io) {
    io.Text(name::Label, &LabelObj::Text);
    io.Font(name::Font, &LabelObj::Font);
    io.Int(name::Flags, &LabelObj::Flags);
    io.Double(name::XPos, &LabelObj::XPos);
    io.Double(name::YPos, &LabelObj::YPos);
    io.Int(name::XOffs, &LabelObj::XOffs);
    io.Int(name::YOffs, &LabelObj::YOffs);
};

// A graph's values after its points.
constexpr auto kGraphTailFields = [](auto& io) {
    // Symbol, Flags and Style are stored as 16-bit values; the colour is stored unsigned under
    // Color.
    io.Short(name::Symbol, &GraphDataObj::Symbol);
    io.Short(name::Options, &GraphDataObj::Flags);
    io.Short(name::Style, &GraphDataObj::Style);
    io.Colour(name::Color, &GraphDataObj::Colour);
};

// --- writing ---

void WriteAxisXml(const AxisRec& axis, const wchar_t* base, unsigned slot, XmlNodeObj* parent, const AxisRec* ref)
{
    // The element's name is the base with the slot number, made by IndexedName; it is attached
    // only if some field differs from the reference axis.
    auto element = std::make_unique<XmlNodeObj>(XmlNodeObj::kElementNode, IndexedName(base, static_cast<int>(slot)));
    WriteFields(kAxisFields, axis, element.get(), ref);
    AttachIfFilled(parent, std::move(element));
}

void WritePlotXml(const DiagramSettings& s, int index, XmlNodeObj* parent, const DiagramSettings* ref)
{
    // The plot element is added through AddElement instead of being built detached, so it is not
    // dropped the way an empty axis or label element is.
    XmlNodeObj* plot = AddElement(parent, IndexedName(name::Plot, index).GetData());
    WriteFields(kPlotFields, s, plot, ref);
    // Only the first X axis is stored; all five Y axes are.
    WriteAxisXml(s.XAxes.Slot(0), name::XAxis, 0, plot, ref != nullptr ? &ref->XAxes.Slot(0) : nullptr);
    // Every Y slot gets its own reference slot, so only the Y axes that changed are written.
    for (unsigned slot = 0; slot < AxisArr::kSlots; ++slot)
        WriteAxisXml(s.YAxes.Slot(slot), name::YAxis, slot, plot, ref != nullptr ? &ref->YAxes.Slot(slot) : nullptr);
}

void WriteLabelXml(const LabelObj& label, int number, XmlNodeObj* parent, const LabelObj* ref)
{
    // The caller gives a label number counted from 1.
    auto element = std::make_unique<XmlNodeObj>(XmlNodeObj::kElementNode, IndexedName(name::Label, number));
    WriteFields(kLabelFields, label, element.get(), ref);
    AttachIfFilled(parent, std::move(element));
}

void WritePointData(const GraphDataObj& g, XmlNodeObj* element)
{
    // One buffer sized for the Y block, 16 bytes per point, is also used for the X block, which
    // fills only its first count*8 bytes. For 3 points that is 48 bytes in all and an X block of
    // 24 bytes.
    const std::size_t count = static_cast<std::size_t>(g.GetCount());
    std::vector<std::uint8_t> bytes(count * kYBytes);
    for (std::size_t i = 0; i < count; ++i)
        StoreDoubleLE(bytes.data() + i * kXBytes, g.XData()[i]);
    WriteBase64Element(element, name::XValuesBase64, bytes.data(), count * kXBytes);
    for (std::size_t i = 0; i < count; ++i) {
        // Each 16-byte Y record has the real part at offset 0 and the imaginary part at offset 8,
        // the same layout the readers expect.
        StoreDoubleLE(bytes.data() + i * kYBytes, g.YData()[i].re);
        StoreDoubleLE(bytes.data() + i * kYBytes + 8, g.YData()[i].im);
    }
    WriteBase64Element(element, name::YValuesBase64, bytes.data(), count * kYBytes);
}

// --- reading ---

void ReadPlotXml(DiagramSettings& s, const XmlNodeObj& element)
{
    // Each child is tried against the plot's fields first, then as an axis element, then under the
    // older names.
    for (const XmlNodeObj* c = element.GetChildren(); c != nullptr; c = c->GetNext()) {
        if (ReadField(kPlotFields, s, *c)) {
            continue;
        } else if (NameStartsWith(*c, name::XAxis) || NameStartsWith(*c, name::YAxis)) {
            // The first letter of the name decides whether the X axes or the Y axes are meant.
            AxisArr& axes = c->GetName().GetData()[0] == L'X' ? s.XAxes : s.YAxes;
            // A slot beyond the last leaves the cursor where it was.
            axes.SetCurrent(static_cast<unsigned>(NameSuffix(*c)));
            // Child fields go into whatever slot is current, so they land in the slot SetCurrent
            // chose.
            for (const XmlNodeObj* a = c->GetChildren(); a != nullptr; a = a->GetNext())
                ReadField(kAxisFields, *axes.GetCurrent(), *a);
        } else if (HasName(*c, name::DisplayMode)) {
            // The older display mode is taken as the conversion, and Y slot 0 is made logarithmic
            // only when it equals kDisplayModeLog.
            s.Conversion = static_cast<std::uint8_t>(ReadIntValue(*c));
            s.YAxes.MoveFirst();
            s.YAxes->SetLog(s.Conversion == kDisplayModeLog);
        } else if (HasName(*c, name::XMode)) {
            // The older XMode makes the first X axis logarithmic when it is not zero.
            s.XAxes.MoveFirst();
            s.XAxes->SetLog(ReadIntValue(*c) != 0);
        } else if (HasName(*c, name::XUnit) || HasName(*c, name::YUnit)) {
            // Older unit, minimum and maximum elements each move the cursor to slot 0 first, so
            // they always fill the first axis.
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

// The children of a nested element, each into the field of the list with its name.
template <class Record, class List> void ReadFields(List list, Record& record, const XmlNodeObj& element)
{
    // Children that no field of the list claims are skipped.
    for (const XmlNodeObj* c = element.GetChildren(); c != nullptr; c = c->GetNext())
        ReadField(list, record, *c);
}

// Decoded blocks set the count from the bytes that are there, never from a
// stated count.
void StoreXValues(GraphDataObj& g, const std::string& bytes)
{
    // The count is the whole bytes divided by 8, rounded down: 20 bytes give 2 values, and the
    // last 4 bytes are dropped; PointsRead reports -1 for such a block.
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
    // The graph's count is set from this block, so when both blocks are read, the last one sets
    // the count.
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

// The values of a block whose text was whole and held whole values: their count, else -1.
std::int64_t PointsRead(bool whole, std::size_t bytes, std::size_t valueBytes)
{
    // For 24 whole bytes of 8-byte values this gives 3; for 20 bytes, or for text that was not
    // whole, it gives -1.
    return whole && bytes % valueBytes == 0 ? static_cast<std::int64_t>(bytes / valueBytes) : -1;
}

std::int64_t DecodeXValues(GraphDataObj& g, ChunkList& chunks)
{
    bool whole = false;
    // The decoded size is divided by the value size and one is added, so the array can hold every
    // decoded byte, including a trailing partial value.
    const std::size_t room = Base64ChunksRoom(chunks) / kXBytes + 1;
    // A room that would not fit the int count falls back to the string path, which sets the count
    // from the bytes actually decoded.
    if (!kPointsAsStored || room > static_cast<std::size_t>(INT_MAX)) {
        const std::string bytes = DecodeBase64Chunks(chunks, &whole);
        StoreXValues(g, bytes);
        return PointsRead(whole, bytes.size(), kXBytes);
    }
    // The graph is made large enough first so that decoding can write straight into its X array;
    // the next SetCount cuts it down to the whole values decoded.
    g.SetCount(static_cast<int>(room));
    const std::size_t bytes = DecodeBase64ChunksTo(chunks, reinterpret_cast<char*>(g.XData()), &whole);
    g.SetCount(static_cast<int>(bytes / kXBytes));
    return PointsRead(whole, bytes, kXBytes);
}

std::int64_t DecodeYValues(GraphDataObj& g, ChunkList& chunks)
{
    bool whole = false;
    // The same as for X, with 16-byte values written straight into the array of complex Y values.
    const std::size_t room = Base64ChunksRoom(chunks) / kYBytes + 1;
    if (!kPointsAsStored || room > static_cast<std::size_t>(INT_MAX)) {
        const std::string bytes = DecodeBase64Chunks(chunks, &whole);
        StoreYValues(g, bytes);
        return PointsRead(whole, bytes.size(), kYBytes);
    }
    g.SetCount(static_cast<int>(room));
    const std::size_t bytes = DecodeBase64ChunksTo(chunks, reinterpret_cast<char*>(g.YData()), &whole);
    g.SetCount(static_cast<int>(bytes / kYBytes));
    return PointsRead(whole, bytes, kYBytes);
}

// The older hexadecimal blocks always go through a decoded string.
std::int64_t StoreHexValues(GraphDataObj& g, ChunkList& chunks, bool x)
{
    bool whole = false;
    const std::string bytes = DecodeHexChunks(chunks, &whole);
    if (x)
        StoreXValues(g, bytes);
    else
        StoreYValues(g, bytes);
    return PointsRead(whole, bytes.size(), x ? kXBytes : kYBytes);
}

void ReadLabelsElement(LabelArrObj& labels, const XmlNodeObj& element, WorksheetReadContext* context)
{
    // The label number comes from the element's name. When GrowToNumber gives no label the element
    // is skipped, and it is noted only when the number is above the limit.
    const int n = NameSuffix(element);
    if (LabelObj* label = GrowToNumber(labels, n, kMaxDiagramLabels))
        ReadFields(kLabelFields, *label, element);
    else
        NoteBeyondLimit(context, n, kMaxDiagramLabels, L"labels beyond the 256th of a diagram");
}

} // namespace

// --- conditional writers ---

void WriteChangedText(const wchar_t* elementName, const wchar_t* value, XmlNodeObj* parent, const wchar_t* ref)
{
    // Compares the characters of both texts; with no reference the text is always written.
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
    // Compares bit patterns, not values: -0.0 against 0.0 is written, and a NaN with the same bits
    // as its reference is not.
    if (ref == nullptr || std::memcmp(&value, ref, sizeof value) != 0)
        WriteDoubleElement(parent, elementName, value);
}

void WriteChangedInt(const wchar_t* elementName, std::int32_t value, XmlNodeObj* parent, const std::int32_t* ref)
{
    if (ref == nullptr || value != *ref)
        WriteIntElement(parent, elementName, value);
}

// Used for the graph's point count and for the Bits and Colour fields, all written unsigned.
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
    // The elements are written in this order: the head fields, Plot 0 and Plot 1, Hi, then the
    // tail fields.
    const bool r = ref != nullptr;
    WriteFields(kSettingsHeadFields, d, parent, ref);
    for (int i = 0; i < 2; ++i)
        WritePlotXml(d.Settings[i], i, parent, r ? &ref->Settings[i] : nullptr);
    // The Hi element is added even when the range equals the reference; only its changed children
    // are written.
    XmlNodeObj* hi = AddElement(parent, name::Hi);
    WriteFields(kRangeFields, d.Range, hi, r ? &ref->Range : nullptr);
    WriteFields(kSettingsTailFields, d, parent, ref);
}

void WriteLegendXml(const DiagDataObj& d, XmlNodeObj* parent, const DiagDataObj* ref)
{
    WriteFields(kLegendFields, d, parent, ref);
}

void WriteGraphXml(const GraphDataObj& g, XmlNodeObj* element, const GraphDataObj* ref)
{
    const bool r = ref != nullptr;
    // The point count goes first, so it is written before the blocks; ReadGraphXml handles it in
    // either order.
    const std::uint32_t count = AsUnsigned(g.GetCount());
    const std::uint32_t refCount = r ? AsUnsigned(ref->GetCount()) : 0;
    WriteChangedPoints(name::Points, count, element, r ? &refCount : nullptr);
    WriteChangedText(name::Name, g.GetName(), element, r ? ref->GetName() : nullptr);
    // Only the Y axis indexes, from AxisIndex[2] and [3], are written. The reader maps YAxisIndex
    // n to 2+n and XAxisIndex n to n.
    WriteChangedByte(
        IndexedName(name::YAxisIndex, 0).GetData(), g.AxisIndex[2], element, r ? &ref->AxisIndex[2] : nullptr);
    WriteChangedByte(
        IndexedName(name::YAxisIndex, 1).GetData(), g.AxisIndex[3], element, r ? &ref->AxisIndex[3] : nullptr);
    // A graph linked to a file writes only the file name, and its values come from that file.
    // Otherwise the points are written when there is no reference or the graph differs from it.
    if (g.GetFileName()[0] != 0)
        WriteChangedText(name::FileName, g.GetFileName(), element, r ? ref->GetFileName() : nullptr);
    else if (!r || g != *ref)
        WritePointData(g, element);
    WriteFields(kGraphTailFields, g, element, ref);
}

void WriteDiagramGraphsXml(const GraphManagerObj& m, XmlNodeObj* parent)
{
    // A copy of the list only for its cursor would copy every point: walk the
    // list itself and put the cursor back.
    // (The list lives on the manager's heap, never in a const object.)
    auto& list = const_cast<DatFeldObj&>(m.GetGraphList());
    // The list's cursor is saved here and restored at the end, because the walk below moves it.
    const int current = list.GetIndex();
    if (!list.MoveFirst())
        return;
    do {
        auto element
            = std::make_unique<XmlNodeObj>(XmlNodeObj::kElementNode, IndexedName(name::Graph, list.GetIndex() + 1));
        // Passing no reference writes every field of each graph.
        WriteGraphXml(*list.GetCurrent(), element.get(), nullptr);
        AttachIfFilled(parent, std::move(element));
    } while (list.MoveNext());
    list.SetCurrent(current);
}

void WriteDiagramLabelsXml(const LabelArrObj& labels, XmlNodeObj* parent, const LabelArrObj* ref)
{
    LabelArrObj walk = labels;
    LabelArrObj refWalk;
    // The reference is used only when both lists have the same last index; otherwise every label
    // is written in full.
    const bool useRef = ref != nullptr && ref->GetLastIndex() == labels.GetLastIndex();
    if (useRef)
        refWalk = *ref;
    if (!walk.MoveFirst())
        return;
    // refWalk moves in step with walk. When useRef is false, its current label is never passed on.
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
    // The labels are written without a reference, so every field of every label is written.
    WriteDiagramLabelsXml(d.Labels, parent, nullptr);
}

void ReadDiagramSettingsXml(DiagDataObj& d, XmlNodeObj& element, WorksheetReadContext* context)
{
    // Each child is tried against the head and tail field lists first; only children they do not
    // claim are looked at by name.
    for (XmlNodeObj* c = element.GetChildren(); c != nullptr; c = c->GetNext()) {
        if (ReadField(kSettingsHeadFields, d, *c) || ReadField(kSettingsTailFields, d, *c))
            continue;
        if (HasName(*c, name::Hi))
            ReadFields(kRangeFields, d.Range, *c);
        else if (NameStartsWith(*c, name::Graph))
            ReadGraphElementXml(d.Graphs, *c, NameSuffix(*c), context);
        else if (NameStartsWith(*c, name::Label))
            ReadLabelsElement(d.Labels, *c, context);
        else if (NameStartsWith(*c, name::Plot)) {
            const int n = NameSuffix(*c);
            // Plot elements with any number other than 0 or 1 are ignored.
            if (n == 0 || n == 1)
                ReadPlotXml(d.Settings[n], *c);
        }
    }
    // The legend's values stand among the settings' own.
    ReadLegendXml(d, element);
}

void ReadLegendXml(DiagDataObj& d, const XmlNodeObj& element) { ReadFields(kLegendFields, d, element); }

void WorksheetReadContext::LeftOut(const std::wstring& what)
{
    // A linear search keeps each note once, in the order it was first noted.
    for (const std::wstring& known : leftOut_)
        if (known == what)
            return;
    leftOut_.push_back(what);
}

void NoteBeyondLimit(WorksheetReadContext* context, int n, int limit, const wchar_t* what)
{
    // Only numbers above the limit are noted; the text passes through wxGetTranslation.
    if (context != nullptr && n > limit)
        context->LeftOut(wxGetTranslation(what).ToStdWstring());
}

bool GraphValuesRead::Damaged() const
{
    if (damaged)
        return true;
    // When neither block gave a count, nothing can disagree, so the graph counts as not damaged.
    if (xPoints < 0 && yPoints < 0)
        return false;
    // The counts disagree, or the stated count asks for more points than were read. X 3, Y 3,
    // stated 5 is damaged; X 3, Y 2 is damaged; X 3, Y 3, stated 2 is not.
    return xPoints != yPoints || statedPoints > xPoints;
}

void WorksheetReadContext::LeaveOutUnreadableGraphs(DiagDataObj& d, int n)
{
    DatFeldObj& list = d.Graphs.GetGraphList();
    std::vector<int> unreadable;
    for (const auto& [key, values] : values_) {
        const int graph = key.second;
        // Entries are skipped when they belong to another diagram, are not damaged, or name a
        // graph number outside the list.
        if (key.first != n || !values.Damaged() || graph < 1 || graph > list.GetLastIndex() + 1)
            continue;
        list.SetCurrent(graph - 1);
        // A linked graph's values come from its value file, whatever the worksheet held.
        if (list.GetCurrent()->GetFileName()[0] == 0)
            unreadable.push_back(graph);
    }
    // From the last, so that the numbers of those still to go stand.
    for (auto it = unreadable.rbegin(); it != unreadable.rend(); ++it) {
        const int graph = *it;
        list.SetCurrent(graph - 1);
        // The message names the graph, and it is built before the graph is deleted.
        Unreadable(wxString::Format(wxGetTranslation("The values of graph '%s' of diagram %d could not be read"),
            wxString(list.GetCurrent()->GetName()), n)
                       .ToStdWstring());
        list.DeleteCurrent();
        // The active graph number follows the deletion. With AkGraph 5, deleting graph 3 makes it
        // 4, and deleting graph 5 makes it 0.
        if (d.AkGraph == graph)
            d.AkGraph = 0;
        else if (d.AkGraph > graph)
            --d.AkGraph;
    }
    // Told in the order the graphs stand.
    std::reverse(unreadable_.end() - static_cast<std::ptrdiff_t>(unreadable.size()), unreadable_.end());
    // When graphs remain, the cursor is put back on the first one, since the deletions moved it.
    if (list.GetLastIndex() >= 0)
        list.MoveFirst();
}

bool ReadGraphElementXml(GraphManagerObj& m, XmlNodeObj& element, int n, WorksheetReadContext* context)
{
    // The list is grown up to graph n; null comes back past kMaxDiagramGraphs, and only then is
    // the element noted as left out.
    GraphDataObj* added = GrowToNumber(m.GetGraphList(), n, kMaxDiagramGraphs);
    if (added == nullptr) {
        NoteBeyondLimit(context, n, kMaxDiagramGraphs, L"graphs beyond the 1,000th of a diagram");
        return false;
    }
    // With a context, the read counts go to its record for graph n, so that
    // LeaveOutUnreadableGraphs decides the graph's fate later.
    ReadGraphXml(*added, element, context != nullptr ? &context->ValuesOf(n) : nullptr);
    if (added->GetFileName()[0] == 0)
        return true;
    // Without a load to share them with, the file is read for this graph alone.
    LinkedTableCache alone;
    // The linked table is read through the context's shared cache when there is one, otherwise
    // through a local cache used once.
    const bool read = (context != nullptr ? context->Links() : alone).Read(m);
    // The graph is taken again from the list's cursor after the read.
    GraphDataObj& graph = *m.GetGraphList().GetCurrent();
    if (!read) {
        // Two points at zero stand in for the values. The graph keeps its name and its link, so
        // that a save writes them and the graph reads its table again once the file is back; the
        // load names the file (LinkedTableCache::Missing).
        graph.SetCount(2);
        for (int i = 0; i < 2; ++i) {
            graph.SetX(i, 0.0);
            graph.SetY(i, Cpx());
        }
    }
    return true;
}

bool ReadGraphXml(GraphDataObj& g, XmlNodeObj& element, GraphValuesRead* values)
{
    // Without a record from the caller, a local one collects the counts, and the damage check at
    // the end decides here.
    GraphValuesRead alone;
    GraphValuesRead& read = values != nullptr ? *values : alone;
    // A block that is not whole leaves no points: none of its bytes is a value of the file's.
    const auto took = [&g, &read](std::int64_t& points, std::int64_t count) {
        points = count;
        if (count < 0) {
            read.damaged = true;
            g.SetCount(0);
        }
    };
    for (XmlNodeObj* c = element.GetChildren(); c != nullptr; c = c->GetNext()) {
        if (HasName(*c, name::FileName)) {
            g.SetFileName(ReadTextValue(*c).GetData());
        } else if (HasName(*c, name::Points)) {
            // The stated count is only kept here; it is applied after all children are read.
            read.statedPoints = ReadUIntValue(*c);
        } else if (NameStartsWith(*c, name::YAxisIndex) || NameStartsWith(*c, name::XAxisIndex)) {
            const int n = NameSuffix(*c);
            // XAxisIndex0 and 1 go to AxisIndex[0] and [1], YAxisIndex0 and 1 to [2] and [3];
            // other numbers are ignored.
            if (n == 0 || n == 1)
                g.AxisIndex[(c->GetName().GetData()[0] == L'Y' ? 2 : 0) + n]
                    = static_cast<std::uint8_t>(ReadUIntValue(*c));
        } else if (HasName(*c, name::Name)) {
            // A linked graph keeps a name it already has; a graph without a file, or without a
            // name, takes the one stored.
            if (g.GetFileName()[0] == 0 || g.GetName()[0] == 0)
                g.SetName(ReadTextValue(*c).GetData());
        } else if (HasName(*c, name::XValuesBase64)) {
            if (std::unique_ptr<ChunkList> chunks = TakeChunks(*c))
                took(read.xPoints, DecodeXValues(g, *chunks));
        } else if (HasName(*c, name::YValuesBase64)) {
            if (std::unique_ptr<ChunkList> chunks = TakeChunks(*c))
                took(read.yPoints, DecodeYValues(g, *chunks));
        } else if (HasName(*c, name::XValues)) {
            if (std::unique_ptr<ChunkList> chunks = TakeChunks(*c))
                took(read.xPoints, StoreHexValues(g, *chunks, true));
        } else if (HasName(*c, name::YValues)) {
            if (std::unique_ptr<ChunkList> chunks = TakeChunks(*c))
                took(read.yPoints, StoreHexValues(g, *chunks, false));
        } else {
            // Any other child is tried against the graph's trailing fields, and an unknown one is
            // skipped.
            ReadField(kGraphTailFields, g, *c);
        }
    }
    // A stated count only ever shortens the points that are there: the data
    // blocks, read before or after it, set the count from their bytes.
    if (read.statedPoints >= 0 && read.statedPoints < g.GetCount())
        g.SetCount(static_cast<int>(read.statedPoints));
    // Only without a caller's record: a damaged unlinked graph is emptied and reported as failed.
    // With a record, the decision is left to LeaveOutUnreadableGraphs.
    if (values == nullptr && read.Damaged() && g.GetFileName()[0] == 0) {
        g.SetCount(0);
        return false;
    }
    return true;
}

bool IsGraphDataElement(const XmlNodeObj& element)
{
    // True only for the four point-block names directly under an element whose name starts with
    // Graph.
    const XmlNodeObj* parent = element.GetParent();
    return parent != nullptr && NameStartsWith(*parent, name::Graph)
        && (HasName(element, name::XValuesBase64) || HasName(element, name::YValuesBase64)
            || HasName(element, name::XValues) || HasName(element, name::YValues));
}

} // namespace rv
