// The picture, equations and diagram tables of the older worksheet format.
#include <algorithm>
#include <vector>

#include "diagram/diagdata.h"
#include "document/oldworksheetreader.h"
#include "parser/filenumber.h"

namespace rv::oldformat {

namespace {

// The diagram a line with a d0 index means (255, none written, is diagram 1), or -1.
int FirstKindDiagram(long long index)
{
    // A key line whose ':' comes before any digit carries kNoIndex (255), so "XMin_:2" and
    // "XMin_0:2" both select slot 0, while "XMin_1:2" selects slot 1.
    if (index == kNoIndex || index == 0)
        return 0;
    // Every other index, such as 2 or a negative one, gives -1, and the callers then drop the line
    // without touching any axis.
    return index == 1 ? 1 : -1;
}

// The diagram a line with a d1 index means (1 or 2), or -1.
int SecondKindDiagram(long long index) { return index == 1 || index == 2 ? static_cast<int>(index) - 1 : -1; }

// The first axis of each kind of a diagram, left current in both arrays.
AxisRec& FirstX(DiagramSettings& settings)
{
    // Slot 0 is selected before GetCurrent, so the axis returned does not depend on which X axis
    // an earlier line left current.
    settings.XAxes.SetCurrent(0);
    return *settings.XAxes.GetCurrent();
}

// This mirrors FirstX for the Y array; Diagramm# uses it to switch the Y axis to logarithmic, and
// firstAxis uses it for the Y keys.
AxisRec& FirstY(DiagramSettings& settings)
{
    settings.YAxes.SetCurrent(0);
    return *settings.YAxes.GetCurrent();
}

} // namespace

// The Picture_Data line has just been read, and the raw bytes of the picture follow it directly.
// Their count is whatever the last Picture_Size line stored in picture.Size, so that line has to
// come first.
void Reader::ReadPictureData(PictureObj& picture)
{
    // The bytes are taken as they come, so a stated size never allocates more than the file holds.
    std::vector<std::uint8_t> bytes;
    // This is the stream the LineReader reads from. Next stops right after the line feed and reads
    // nothing beyond it, so the first byte read here is the first byte of the picture.
    std::istream& in = lines_.Stream();
    const std::size_t size = picture.Size;
    // The 64 KiB block lets the vector grow only by the bytes actually delivered, so a large
    // stated size in a short file never reserves the full amount.
    char block[65536];
    while (bytes.size() < size) {
        // For example, Size 100000 reads 65536 bytes and then the remaining 34464, never asking
        // for more than is still missing.
        const std::size_t want = std::min(sizeof block, size - bytes.size());
        in.read(block, static_cast<std::streamsize>(want));
        const auto got = static_cast<std::size_t>(in.gcount());
        bytes.insert(bytes.end(), block, block + got);
        // A short read means end of file or a stream error, so the loop stops and the size check
        // below decides.
        if (got < want)
            break;
    }
    // A picture cut short is damaged data, not a smaller picture.
    if (bytes.size() < size)
        throw DamagedFile { kCutShort };
    // SetData is reached only when exactly Size bytes were read, because the loop never asks for
    // more than the remainder.
    picture.SetData(std::move(bytes));
    // Any bytes that run on past the stated size now fail the key-line test instead of being taken
    // as keys.
    pictureEnded_ = true;
}

// The key of the line is looked up in the picture table. False means "not mine", so the caller can
// offer the line to the other tables.
bool Reader::PictureRow(PictureObj& picture, const KeyLine& line)
{
    using Row = KeyRow<PictureObj>;
    // The lambdas capture nothing, so they convert to the plain function pointers of KeyRow. The
    // table is built once as constant data.
    static constexpr Row kRows[] = {
        { L"Picture_Type", [](Reader&, PictureObj& p, const KeyLine& l) { p.Type = l.value; } },
        { L"Picture_Size",
            [](Reader&, PictureObj& p, const KeyLine& l) {
                // A size that is no count (-5, x12) read as 0 bytes, and the picture's bytes as lines.
                if (!IsCount(l.value))
                    throw DamagedFile { kSizeNoCount };
                // IsCount has already ruled out signs, so CountValue cannot return -1 here. For
                // example, " 1234 " gives 1234, and a value above kOldMaxPictureBytes throws
                // kOutOfRange.
                p.Size = static_cast<std::uint32_t>(std::max(0, CountValue(l.value, kOldMaxPictureBytes)));
            } },
        { L"Picture_Data", [](Reader& r, PictureObj& p, const KeyLine&) { r.ReadPictureData(p); } },
        { L"Picture_XPos", [](Reader&, PictureObj& p, const KeyLine& l) { p.WinXPos = IntValue(l.value); } },
        { L"Picture_YPos", [](Reader&, PictureObj& p, const KeyLine& l) { p.WinYPos = IntValue(l.value); } },
        { L"Picture_Width", [](Reader&, PictureObj& p, const KeyLine& l) { p.WinWidth = IntValue(l.value); } },
        { L"Picture_Height", [](Reader&, PictureObj& p, const KeyLine& l) { p.WinHeight = IntValue(l.value); } },
    };
    // FindRow matches the key exactly or with its placeholder, so "Picture_Sizes" would find no
    // row.
    const Row* row = FindRow(kRows, line.key);
    if (row == nullptr)
        return false;
    // The Picture_Data row reads binary bytes from the stream, so after this call the stream may
    // sit well past the key line.
    row->read(*this, picture, line);
    return true;
}

// This follows the same table pattern as PictureRow. Its one row that reads ahead is
// Equations_Lines, which consumes the lines it counts.
bool Reader::EquationsRow(EquationsObj& equations, const KeyLine& line)
{
    using Row = KeyRow<EquationsObj>;
    static constexpr Row kRows[] = {
        { L"Equations_Lines",
            [](Reader& r, EquationsObj& e, const KeyLine& l) {
                // The value is the number of lines that follow as equation text. A negative count
                // gives -1 and reads no line, and one above kOldMaxFunctions - 1 fails the load.
                const int n = CountValue(l.value, kOldMaxFunctions - 1);
                // The lines are parsed in equations mode, which keeps names unbracketed and
                // parameter lists in place, and are then joined back into one text.
                FunctionArrObj scratch;
                // False comes only from a line beyond the length limit. A file that ends before n
                // lines simply yields fewer entries.
                if (!ReadFunctionLinesFrom(scratch, n, r.lines_, true, nullptr))
                    throw DamagedFile { kLineTooLong };
                KLPStr text;
                bool first = true;
                // When SetCurrent(1) fails, the list has no entry to start from and the text stays
                // empty.
                if (scratch.SetCurrent(1)) {
                    do {
                        const CpxObj& entry = *scratch.GetCurrent();
                        // Entries are joined with CRLF, and none is put before the first.
                        if (!first)
                            text.Append(L"\r\n");
                        first = false;
                        text.Append(entry.label);
                        // " = " goes in only when both sides exist, so "a=b+1" becomes "a = b+1".
                        // A text line, which has a label and no term, and a bare term are written
                        // alone.
                        if (entry.label.GetLength() != 0 && entry.term.GetLength() != 0)
                            text.Append(L" = ");
                        text.Append(entry.term);
                    } while (scratch.MoveNext());
                }
                // The whole equations text is replaced, not appended to.
                e.text = text;
            } },
        { L"Equations_XPos", [](Reader&, EquationsObj& e, const KeyLine& l) { e.WinXPos = IntValue(l.value); } },
        { L"Equations_YPos", [](Reader&, EquationsObj& e, const KeyLine& l) { e.WinYPos = IntValue(l.value); } },
        { L"Equations_Width", [](Reader&, EquationsObj& e, const KeyLine& l) { e.WinWidth = IntValue(l.value); } },
        { L"Equations_Height", [](Reader&, EquationsObj& e, const KeyLine& l) { e.WinHeight = IntValue(l.value); } },
        { L"Equations_Font",
            [](Reader& r, EquationsObj& e, const KeyLine& l) { r.ReadFont(e.font, FontPart::Face, l.value, false); } },
        { L"Equations_Fontsize",
            [](Reader& r, EquationsObj& e, const KeyLine& l) { r.ReadFont(e.font, FontPart::Size, l.value, false); } },
        { L"Equations_Fontstyle",
            [](Reader& r, EquationsObj& e, const KeyLine& l) { r.ReadFont(e.font, FontPart::Style, l.value, false); } },
        { L"Equations_Fontcolor",
            [](Reader& r, EquationsObj& e, const KeyLine& l) {
                // Equations fonts are read with scaled false, while the diagram's legend, axis and
                // title fonts pass true.
                r.ReadFont(e.font, FontPart::Colour, l.value, false);
            } },
        { L"Equations_Viewoptions",
            [](Reader&, EquationsObj& e, const KeyLine& l) { e.Options.Set(IntValue(l.value)); } },
        { L"Equations_ScrollPosX",
            [](Reader&, EquationsObj& e, const KeyLine& l) { e.ScrollPosX = IntValue(l.value); } },
        { L"Equations_ScrollPosY",
            [](Reader&, EquationsObj& e, const KeyLine& l) { e.ScrollPosY = IntValue(l.value); } },
        { L"Equations_SelAnf", [](Reader&, EquationsObj& e, const KeyLine& l) { e.SelStart = IntValue(l.value); } },
        { L"Equations_SelEnd", [](Reader&, EquationsObj& e, const KeyLine& l) { e.SelEnd = IntValue(l.value); } },
    };
    const Row* row = FindRow(kRows, line.key);
    if (row == nullptr)
        return false;
    row->read(*this, equations, line);
    return true;
}

// Diagram keys are resolved through the d0 and d1 helpers above. Lines whose index selects no
// diagram are still claimed (true) but change nothing.
bool Reader::DiagramRow(DiagDataObj& diagram, const KeyLine& line)
{
    using Row = KeyRow<DiagDataObj>;
    // The first axis of the kind of the diagram a d0 index means; slot 0 is left current in both
    // arrays of that diagram. Null when the index means none.
    static constexpr auto firstAxis = [](DiagDataObj& d, const KeyLine& l, bool x) -> AxisRec* {
        // Both X and Y keys use the d0 reading of the index: none, or 0, is diagram slot 0, and 1
        // is slot 1.
        const int d0 = FirstKindDiagram(l.index);
        if (d0 < 0)
            return nullptr;
        // d0 is 0 or 1 here, so the index into Settings stays in the two slots the helpers allow.
        DiagramSettings& s = d.Settings[d0];
        // Both FirstX and FirstY are called even though only one axis is returned, so slot 0 is
        // current in both arrays afterwards.
        AxisRec& xAxis = FirstX(s);
        AxisRec& yAxis = FirstY(s);
        return x ? &xAxis : &yAxis;
    };
    // The settings of the diagram a d1 index means, or null.
    static constexpr auto secondKind = [](DiagDataObj& d, const KeyLine& l) -> DiagramSettings* {
        // The d1 reading is 1-based: "Dia-Mode1" is slot 0 and "Dia-Mode2" is slot 1. A line
        // without an index (255) selects nothing.
        const int d1 = SecondKindDiagram(l.index);
        return d1 >= 0 ? &d.Settings[d1] : nullptr;
    };
    static constexpr Row kRows[] = {
        { L"Anzahl_Punkte",
            [](Reader&, DiagDataObj& d, const KeyLine& l) {
                // The unsigned reading is cast to a 32-bit int, so 4294967295 stores -1 and
                // 3000000000 stores -1294967296.
                d.Points = static_cast<std::int32_t>(UnsignedValue(l.value));
            } },
        { L"Diagramm#",
            [](Reader&, DiagDataObj& d, const KeyLine& l) {
                if (DiagramSettings* s = secondKind(d, l)) {
                    // The conversion is stored only when it fits a byte. The log switch below is
                    // set for any value: 3 makes the first Y axis logarithmic, and every other
                    // value makes it linear.
                    const std::int32_t m = IntValue(l.value);
                    if (m >= 0 && m <= 255)
                        s->Conversion = static_cast<std::uint8_t>(m);
                    FirstY(*s).SetLog(m == 3);
                }
            } },
        { L"XMin_#",
            [](Reader& r, DiagDataObj& d, const KeyLine& l) {
                // Number reads the value with the file's blankBeforeSuffix_ setting, which the
                // reader keeps for all floating values.
                if (AxisRec* axis = firstAxis(d, l, true))
                    axis->Min = r.Number(l.value);
            } },
        { L"XMax_#",
            [](Reader& r, DiagDataObj& d, const KeyLine& l) {
                if (AxisRec* axis = firstAxis(d, l, true))
                    axis->Max = r.Number(l.value);
            } },
        { L"YMin_#",
            [](Reader& r, DiagDataObj& d, const KeyLine& l) {
                if (AxisRec* axis = firstAxis(d, l, false))
                    axis->Min = r.Number(l.value);
            } },
        { L"YMax_#",
            [](Reader& r, DiagDataObj& d, const KeyLine& l) {
                if (AxisRec* axis = firstAxis(d, l, false))
                    axis->Max = r.Number(l.value);
            } },
        { L"hi-Anfang", [](Reader& r, DiagDataObj& d, const KeyLine& l) { d.Range.Start = r.Number(l.value); } },
        { L"hi-Ende", [](Reader& r, DiagDataObj& d, const KeyLine& l) { d.Range.End = r.Number(l.value); } },
        { L"hi-Delta", [](Reader& r, DiagDataObj& d, const KeyLine& l) { d.Range.Step = r.Number(l.value); } },
        { L"hi-Mode", [](Reader&, DiagDataObj& d, const KeyLine& l) { d.Range.Mode = IntValue(l.value); } },
        { L"X-Modus",
            [](Reader&, DiagDataObj& d, const KeyLine& l) {
                // X-Modus has no index and sets the first X axis of both diagrams. Any nonzero
                // value means logarithmic.
                for (int k = 0; k < 2; ++k)
                    FirstX(d.Settings[k]).SetLog(BoolValue(l.value));
            } },
        { L"hi-Bezeichner", [](Reader&, DiagDataObj& d, const KeyLine& l) { d.Range.Label.Set(l.value.GetData()); } },
        { L"hi-Einheit", [](Reader&, DiagDataObj& d, const KeyLine& l) { d.Range.Unit.Set(l.value.GetData()); } },
        { L"XEin_#",
            [](Reader&, DiagDataObj& d, const KeyLine& l) {
                if (AxisRec* axis = firstAxis(d, l, true))
                    axis->Unit.Set(l.value.GetData());
            } },
        { L"YEin_#",
            [](Reader&, DiagDataObj& d, const KeyLine& l) {
                if (AxisRec* axis = firstAxis(d, l, false))
                    axis->Unit.Set(l.value.GetData());
            } },
        { L"Dia-Mode#",
            [](Reader&, DiagDataObj& d, const KeyLine& l) {
                if (DiagramSettings* s = secondKind(d, l))
                    s->Mode = IntValue(l.value);
            } },
        { L"Dia-Titel#",
            [](Reader&, DiagDataObj& d, const KeyLine& l) {
                if (DiagramSettings* s = secondKind(d, l))
                    s->Title.Set(l.value.GetData());
            } },
        { L"Ak_Graph", [](Reader&, DiagDataObj& d, const KeyLine& l) { d.AkGraph = IntValue(l.value); } },
        { L"Post_Proc", [](Reader&, DiagDataObj& d, const KeyLine& l) { d.SetMode(IntValue(l.value)); } },
        { L"X-Mode_#",
            [](Reader&, DiagDataObj& d, const KeyLine& l) {
                if (DiagramSettings* s = secondKind(d, l))
                    FirstX(*s).SetLog(BoolValue(l.value));
            } },
        { L"Berech_XMin", [](Reader& r, DiagDataObj& d, const KeyLine& l) { d.CXMin = r.Number(l.value); } },
        { L"Berech_XMax", [](Reader& r, DiagDataObj& d, const KeyLine& l) { d.CXMax = r.Number(l.value); } },
        { L"Berech_XMode", [](Reader&, DiagDataObj& d, const KeyLine& l) { d.XMode = IntValue(l.value); } },
        { L"Berech_XLog", [](Reader&, DiagDataObj& d, const KeyLine& l) { d.XLog = IntValue(l.value); } },
        { L"Auto_Mode", [](Reader&, DiagDataObj& d, const KeyLine& l) { d.AutoMode = IntValue(l.value); } },
        { L"Legend_Font",
            [](Reader& r, DiagDataObj& d, const KeyLine& l) {
                r.ReadFont(d.Legend.FontLegend, FontPart::Face, l.value, true);
            } },
        { L"Legend_Fontsize",
            [](Reader& r, DiagDataObj& d, const KeyLine& l) {
                r.ReadFont(d.Legend.FontLegend, FontPart::Size, l.value, true);
            } },
        { L"Legend_Fontstyle",
            [](Reader& r, DiagDataObj& d, const KeyLine& l) {
                r.ReadFont(d.Legend.FontLegend, FontPart::Style, l.value, true);
            } },
        { L"Legend_Fontcolor",
            [](Reader& r, DiagDataObj& d, const KeyLine& l) {
                r.ReadFont(d.Legend.FontLegend, FontPart::Colour, l.value, true);
            } },
        { L"Legend_frame",
            [](Reader&, DiagDataObj& d, const KeyLine& l) { d.Legend.LegendFrame = IntValue(l.value); } },
        { L"Axis_Font",
            [](Reader& r, DiagDataObj& d, const KeyLine& l) {
                r.ReadFont(d.FontAxis, FontPart::Face, l.value, true);
            } },
        { L"Axis_Fontsize",
            [](Reader& r, DiagDataObj& d, const KeyLine& l) {
                r.ReadFont(d.FontAxis, FontPart::Size, l.value, true);
            } },
        { L"Axis_Fontstyle",
            [](Reader& r, DiagDataObj& d, const KeyLine& l) {
                r.ReadFont(d.FontAxis, FontPart::Style, l.value, true);
            } },
        { L"Axis_Fontcolor",
            [](Reader& r, DiagDataObj& d, const KeyLine& l) {
                r.ReadFont(d.FontAxis, FontPart::Colour, l.value, true);
            } },
        { L"Title_Font",
            [](Reader& r, DiagDataObj& d, const KeyLine& l) {
                r.ReadFont(d.FontTitle, FontPart::Face, l.value, true);
            } },
        { L"Title_Fontsize",
            [](Reader& r, DiagDataObj& d, const KeyLine& l) {
                r.ReadFont(d.FontTitle, FontPart::Size, l.value, true);
            } },
        { L"Title_Fontstyle",
            [](Reader& r, DiagDataObj& d, const KeyLine& l) {
                r.ReadFont(d.FontTitle, FontPart::Style, l.value, true);
            } },
        { L"Title_Fontcolor",
            [](Reader& r, DiagDataObj& d, const KeyLine& l) {
                r.ReadFont(d.FontTitle, FontPart::Colour, l.value, true);
            } },
        { L"Graph-Daten",
            [](Reader& r, DiagDataObj& d, const KeyLine&) {
                // A bad tag leaves the stream at the next key line; a record cut short is damage.
                if (!d.Graphs.ReadGraphs(r.lines_.Stream(), r.baseFolder_, &r.links_)
                    && d.Graphs.GetLastError().GetLength() != 0)
                    throw DamagedFile { kCutShort };
                // links_ lives for the whole load, so the points of all graphs' linked files add
                // up across diagrams, and the load stops with its message once it reports the
                // limit exceeded.
                if (r.links_.Exceeded())
                    throw LinkedPointsExceeded { r.links_.ExceededMessage() };
            } },
        { L"hi-Parameterliste",
            [](Reader&, DiagDataObj& d, const KeyLine& l) { d.Range.SetListText(l.value.GetData()); } },
        { L"Debug", [](Reader&, DiagDataObj& d, const KeyLine& l) { d.Debug = IntValue(l.value); } },
        { L"WinXPos", [](Reader&, DiagDataObj& d, const KeyLine& l) { d.WinXPos = IntValue(l.value); } },
        { L"WinYPos", [](Reader&, DiagDataObj& d, const KeyLine& l) { d.WinYPos = IntValue(l.value); } },
        { L"WinWidth", [](Reader&, DiagDataObj& d, const KeyLine& l) { d.WinWidth = IntValue(l.value); } },
        { L"WinHeight", [](Reader&, DiagDataObj& d, const KeyLine& l) { d.WinHeight = IntValue(l.value); } },
        { L"LegendeX", [](Reader&, DiagDataObj& d, const KeyLine& l) { d.LegX = IntValue(l.value); } },
        { L"LegendeY", [](Reader&, DiagDataObj& d, const KeyLine& l) { d.LegY = IntValue(l.value); } },
        { L"AxisLabel_Font",
            [](Reader& r, DiagDataObj& d, const KeyLine& l) {
                r.ReadFont(d.FontAxisLabels, FontPart::Face, l.value, true);
            } },
        { L"AxisLabel_Fontsize",
            [](Reader& r, DiagDataObj& d, const KeyLine& l) {
                r.ReadFont(d.FontAxisLabels, FontPart::Size, l.value, true);
            } },
        { L"AxisLabel_Fontstyle",
            [](Reader& r, DiagDataObj& d, const KeyLine& l) {
                r.ReadFont(d.FontAxisLabels, FontPart::Style, l.value, true);
            } },
        { L"AxisLabel_Fontcolor",
            [](Reader& r, DiagDataObj& d, const KeyLine& l) {
                r.ReadFont(d.FontAxisLabels, FontPart::Colour, l.value, true);
            } },
        { L"AutoUpdate", [](Reader&, DiagDataObj& d, const KeyLine& l) { d.AutoUpdate = IntValue(l.value); } },
        { L"Label_Title#",
            [](Reader& r, DiagDataObj& d, const KeyLine& l) {
                // Label indices are 1-based: "Label_Title3:Peak" grows the list to slot 2 and
                // stores "Peak" there. Index 0 or a negative index is skipped, and one above
                // kOldMaxLabels fails the load.
                const int i = r.LineIndex(l, kOldMaxLabels);
                if (i >= 1) {
                    // SetCurrentGrow also leaves this label current, and that is the label the
                    // Label_* rows below write into.
                    d.Labels.SetCurrentGrow(i - 1);
                    d.Labels.GetCurrent()->Text = l.value;
                }
            } },
        // The label lines below go to the label the last title line made.
        { L"Label_Font#",
            [](Reader& r, DiagDataObj& d, const KeyLine& l) {
                // Before any title line there is no current label, and the font line is dropped.
                if (LabelObj* label = d.Labels.GetCurrent())
                    r.ReadFont(label->Font, FontPart::Face, l.value, false);
            } },
        { L"Label_Fontsize#",
            [](Reader& r, DiagDataObj& d, const KeyLine& l) {
                if (LabelObj* label = d.Labels.GetCurrent())
                    r.ReadFont(label->Font, FontPart::Size, l.value, false);
            } },
        { L"Label_Fontstyle#",
            [](Reader& r, DiagDataObj& d, const KeyLine& l) {
                if (LabelObj* label = d.Labels.GetCurrent())
                    r.ReadFont(label->Font, FontPart::Style, l.value, false);
            } },
        { L"Label_Fontcolor#",
            [](Reader& r, DiagDataObj& d, const KeyLine& l) {
                if (LabelObj* label = d.Labels.GetCurrent())
                    r.ReadFont(label->Font, FontPart::Colour, l.value, false);
            } },
        { L"Label_Flags#",
            [](Reader&, DiagDataObj& d, const KeyLine& l) {
                if (LabelObj* label = d.Labels.GetCurrent())
                    label->Flags = IntValue(l.value);
            } },
        { L"Label_XPos#",
            [](Reader& r, DiagDataObj& d, const KeyLine& l) {
                // The positions are floating values read with Number, while the offsets below are
                // read as ints.
                if (LabelObj* label = d.Labels.GetCurrent())
                    label->XPos = r.Number(l.value);
            } },
        { L"Label_YPos#",
            [](Reader& r, DiagDataObj& d, const KeyLine& l) {
                if (LabelObj* label = d.Labels.GetCurrent())
                    label->YPos = r.Number(l.value);
            } },
        { L"Label_XOffs#",
            [](Reader&, DiagDataObj& d, const KeyLine& l) {
                if (LabelObj* label = d.Labels.GetCurrent())
                    label->XOffs = IntValue(l.value);
            } },
        { L"Label_YOffs#",
            [](Reader&, DiagDataObj& d, const KeyLine& l) {
                if (LabelObj* label = d.Labels.GetCurrent())
                    label->YOffs = IntValue(l.value);
            } },
        { L"Num_Digits_#",
            [](Reader&, DiagDataObj& d, const KeyLine& l) {
                // Unlike the other keys, the index here is the slot itself: 0 or 1. A line without
                // an index (255), or any other index, is ignored.
                if (l.index == 0 || l.index == 1)
                    d.Settings[static_cast<int>(l.index)].NumDigits = IntValue(l.value);
            } },
        { L"PostProc_Term", [](Reader&, DiagDataObj& d, const KeyLine& l) { d.PostProcTerm.Set(l.value.GetData()); } },
    };
    // An unknown key returns false, so the caller may try the remaining tables before treating it
    // as foreign.
    const Row* row = FindRow(kRows, line.key);
    if (row == nullptr)
        return false;
    // A row may throw DamagedFile or LinkedPointsExceeded, which ends the whole load rather than
    // just this line.
    row->read(*this, diagram, line);
    return true;
}

} // namespace rv::oldformat
