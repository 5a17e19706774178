// The picture, equations and diagram tables of the older worksheet format.
#include <algorithm>
#include <vector>

#include "diagram/diagdata.h"
#include "document/oldworksheetreader.h"
#include "parser/filenumber.h"

namespace rv::oldformat {

namespace {

const wchar_t* const kPictureKeys[] = {
    L"Picture_Type",
    L"Picture_Size",
    L"Picture_Data",
    L"Picture_XPos",
    L"Picture_YPos",
    L"Picture_Width",
    L"Picture_Height",
};

const wchar_t* const kEquationsKeys[] = {
    L"Equations_Lines",
    L"Equations_XPos",
    L"Equations_YPos",
    L"Equations_Width",
    L"Equations_Height",
    L"Equations_Font", // 5
    L"Equations_Fontsize",
    L"Equations_Fontstyle",
    L"Equations_Fontcolor",
    L"Equations_Viewoptions",
    L"Equations_ScrollPosX", // 10
    L"Equations_ScrollPosY",
    L"Equations_SelAnf",
    L"Equations_SelEnd",
};

const wchar_t* const kDiagramKeys[] = {
    L"Anzahl_Punkte", // 0
    L"Diagramm#",
    L"XMin_#",
    L"XMax_#",
    L"YMin_#",
    L"YMax_#", // 5
    L"hi-Anfang",
    L"hi-Ende",
    L"hi-Delta",
    L"hi-Mode",
    L"X-Modus", // 10
    L"hi-Bezeichner",
    L"hi-Einheit",
    L"XEin_#",
    L"YEin_#",
    L"Dia-Mode#", // 15
    L"Dia-Titel#",
    L"Ak_Graph",
    L"Post_Proc",
    L"X-Mode_#",
    L"Berech_XMin", // 20
    L"Berech_XMax",
    L"Berech_XMode",
    L"Berech_XLog",
    L"Auto_Mode",
    L"Legend_Font", // 25
    L"Legend_Fontsize",
    L"Legend_Fontstyle",
    L"Legend_Fontcolor",
    L"Legend_frame",
    L"Axis_Font", // 30
    L"Axis_Fontsize",
    L"Axis_Fontstyle",
    L"Axis_Fontcolor",
    L"Title_Font",
    L"Title_Fontsize", // 35
    L"Title_Fontstyle",
    L"Title_Fontcolor",
    L"Graph-Daten",
    L"hi-Parameterliste",
    L"Debug", // 40
    L"WinXPos",
    L"WinYPos",
    L"WinWidth",
    L"WinHeight",
    L"LegendeX", // 45
    L"LegendeY",
    L"AxisLabel_Font",
    L"AxisLabel_Fontsize",
    L"AxisLabel_Fontstyle",
    L"AxisLabel_Fontcolor", // 50
    L"AutoUpdate",
    L"Label_Title#",
    L"Label_Font#",
    L"Label_Fontsize#",
    L"Label_Fontstyle#", // 55
    L"Label_Fontcolor#",
    L"Label_Flags#",
    L"Label_XPos#",
    L"Label_YPos#",
    L"Label_XOffs#", // 60
    L"Label_YOffs#",
    L"Num_Digits_#",
    L"PostProc_Term",
};

// The diagram a line with a d0 index means (255, none written, is diagram 1), or -1.
int FirstKindDiagram(long long index)
{
    if (index == kNoIndex || index == 0)
        return 0;
    return index == 1 ? 1 : -1;
}

// The diagram a line with a d1 index means (1 or 2), or -1.
int SecondKindDiagram(long long index) { return index == 1 || index == 2 ? static_cast<int>(index) - 1 : -1; }

// The first axis of each kind of a diagram, left current in both arrays.
AxisRec& FirstX(DiagramSettings& settings)
{
    settings.XAxes.SetCurrent(0);
    return *settings.XAxes.GetCurrent();
}

AxisRec& FirstY(DiagramSettings& settings)
{
    settings.YAxes.SetCurrent(0);
    return *settings.YAxes.GetCurrent();
}

} // namespace

void Reader::ReadPictureData(PictureObj& picture)
{
    // The bytes are taken as they come, so a stated size never allocates more than the file holds.
    std::vector<std::uint8_t> bytes;
    std::istream& in = lines_.Stream();
    const std::size_t size = picture.Size;
    char block[65536];
    while (bytes.size() < size) {
        const std::size_t want = std::min(sizeof block, size - bytes.size());
        in.read(block, static_cast<std::streamsize>(want));
        const auto got = static_cast<std::size_t>(in.gcount());
        bytes.insert(bytes.end(), block, block + got);
        if (got < want)
            break;
    }
    // A picture cut short is damaged data, not a smaller picture.
    if (bytes.size() < size)
        throw DamagedFile { kCutShort };
    picture.SetData(std::move(bytes));
}

bool Reader::PictureRow(PictureObj& picture, const KeyLine& line)
{
    const int row = FindRow(kPictureKeys, line.key);
    switch (row) {
    case 0:
        picture.Type = line.value;
        break;
    case 1:
        picture.Size = static_cast<std::uint32_t>(std::max(0, CountValue(line.value, kOldMaxPictureBytes)));
        break;
    case 2:
        ReadPictureData(picture);
        break;
    case 3:
        picture.WinXPos = IntValue(line.value);
        break;
    case 4:
        picture.WinYPos = IntValue(line.value);
        break;
    case 5:
        picture.WinWidth = IntValue(line.value);
        break;
    case 6:
        picture.WinHeight = IntValue(line.value);
        break;
    default:
        return false;
    }
    return true;
}

bool Reader::EquationsRow(EquationsObj& equations, const KeyLine& line)
{
    const KLPStr& value = line.value;
    const int row = FindRow(kEquationsKeys, line.key);
    switch (row) {
    case 0: {
        const int n = CountValue(value, kOldMaxFunctions - 1);
        FunctionArrObj scratch;
        if (!ReadFunctionLinesFrom(scratch, n, lines_, true, nullptr))
            throw DamagedFile { kLineTooLong };
        KLPStr text;
        bool first = true;
        if (scratch.SetCurrent(1)) {
            do {
                const CpxObj& entry = *scratch.GetCurrent();
                if (!first)
                    text.Append(L"\r\n");
                first = false;
                text.Append(entry.label);
                if (entry.label.GetLength() != 0 && entry.term.GetLength() != 0)
                    text.Append(L" = ");
                text.Append(entry.term);
            } while (scratch.MoveNext());
        }
        equations.text = text;
        break;
    }
    case 1:
        equations.WinXPos = IntValue(value);
        break;
    case 2:
        equations.WinYPos = IntValue(value);
        break;
    case 3:
        equations.WinWidth = IntValue(value);
        break;
    case 4:
        equations.WinHeight = IntValue(value);
        break;
    case 5:
    case 6:
    case 7:
    case 8:
        ReadFont(equations.font, row - 5, value, false);
        break;
    case 9:
        equations.Options.Set(IntValue(value));
        break;
    case 10:
        equations.ScrollPosX = IntValue(value);
        break;
    case 11:
        equations.ScrollPosY = IntValue(value);
        break;
    case 12:
        equations.SelStart = IntValue(value);
        break;
    case 13:
        equations.SelEnd = IntValue(value);
        break;
    default:
        return false;
    }
    return true;
}

bool Reader::DiagramRow(DiagDataObj& d, const KeyLine& line)
{
    const KLPStr& value = line.value;
    const int row = FindRow(kDiagramKeys, line.key);
    if (row < 0)
        return false;
    // Rows 2 to 5, 13 and 14 leave slot 0 current in both arrays of the diagram.
    const int d0 = FirstKindDiagram(line.index);
    const int d1 = SecondKindDiagram(line.index);
    auto firstAxes = [&](bool x) -> AxisRec& {
        DiagramSettings& s = d.Settings[d0];
        AxisRec& xAxis = FirstX(s);
        AxisRec& yAxis = FirstY(s);
        return x ? xAxis : yAxis;
    };
    switch (row) {
    case 0:
        d.Points = static_cast<std::int32_t>(UnsignedValue(value));
        break;
    case 1:
        if (d1 >= 0) {
            const std::int32_t m = IntValue(value);
            if (m >= 0 && m <= 255)
                d.Settings[d1].Conversion = static_cast<std::uint8_t>(m);
            FirstY(d.Settings[d1]).SetLog(m == 3);
        }
        break;
    case 2:
    case 3:
    case 4:
    case 5:
        if (d0 >= 0) {
            AxisRec& axis = firstAxes(row <= 3);
            (row % 2 == 0 ? axis.Min : axis.Max) = Number(value);
        }
        break;
    case 6:
        d.Range.Start = Number(value);
        break;
    case 7:
        d.Range.End = Number(value);
        break;
    case 8:
        d.Range.Step = Number(value);
        break;
    case 9:
        d.Range.Mode = IntValue(value);
        break;
    case 10:
        for (int k = 0; k < 2; ++k)
            FirstX(d.Settings[k]).SetLog(BoolValue(value));
        break;
    case 11:
        d.Range.Label.Set(value.GetData());
        break;
    case 12:
        d.Range.Unit.Set(value.GetData());
        break;
    case 13:
    case 14:
        if (d0 >= 0)
            firstAxes(row == 13).Unit.Set(value.GetData());
        break;
    case 15:
        if (d1 >= 0)
            d.Settings[d1].Mode = IntValue(value);
        break;
    case 16:
        if (d1 >= 0)
            d.Settings[d1].Title.Set(value.GetData());
        break;
    case 17:
        d.AkGraph = IntValue(value);
        break;
    case 18:
        d.SetMode(IntValue(value));
        break;
    case 19:
        if (d1 >= 0)
            FirstX(d.Settings[d1]).SetLog(BoolValue(value));
        break;
    case 20:
        d.CXMin = Number(value);
        break;
    case 21:
        d.CXMax = Number(value);
        break;
    case 22:
        d.XMode = IntValue(value);
        break;
    case 23:
        d.XLog = IntValue(value);
        break;
    case 24:
        d.AutoMode = IntValue(value);
        break;
    case 25:
    case 26:
    case 27:
    case 28:
        ReadFont(d.Legend.FontLegend, row - 25, value, true);
        break;
    case 29:
        d.Legend.LegendFrame = IntValue(value);
        break;
    case 30:
    case 31:
    case 32:
    case 33:
        ReadFont(d.FontAxis, row - 30, value, true);
        break;
    case 34:
    case 35:
    case 36:
    case 37:
        ReadFont(d.FontTitle, row - 34, value, true);
        break;
    case 38:
        // A bad tag leaves the stream at the next key line; a record cut short is damage.
        if (!d.Graphs.ReadGraphs(lines_.Stream(), baseFolder_, &links_) && d.Graphs.GetLastError().GetLength() != 0)
            throw DamagedFile { kCutShort };
        if (links_.Exceeded())
            throw LinkedPointsExceeded { links_.ExceededMessage() };
        break;
    case 39:
        d.Range.SetListText(value.GetData());
        break;
    case 40:
        d.Debug = IntValue(value);
        break;
    case 41:
        d.WinXPos = IntValue(value);
        break;
    case 42:
        d.WinYPos = IntValue(value);
        break;
    case 43:
        d.WinWidth = IntValue(value);
        break;
    case 44:
        d.WinHeight = IntValue(value);
        break;
    case 45:
        d.LegX = IntValue(value);
        break;
    case 46:
        d.LegY = IntValue(value);
        break;
    case 47:
    case 48:
    case 49:
    case 50:
        ReadFont(d.FontAxisLabels, row - 47, value, true);
        break;
    case 51:
        d.AutoUpdate = IntValue(value);
        break;
    case 52: {
        const int i = LineIndex(line, kOldMaxLabels);
        if (i >= 1) {
            d.Labels.SetCurrentGrow(i - 1);
            d.Labels.GetCurrent()->Text = value;
        }
        break;
    }
    default:
        if (row >= 53 && row <= 61) {
            LabelObj* label = d.Labels.GetCurrent();
            if (label == nullptr)
                break;
            if (row <= 56)
                ReadFont(label->Font, row - 53, value, false);
            else if (row == 57)
                label->Flags = IntValue(value);
            else if (row == 58)
                label->XPos = Number(value);
            else if (row == 59)
                label->YPos = Number(value);
            else if (row == 60)
                label->XOffs = IntValue(value);
            else
                label->YOffs = IntValue(value);
        } else if (row == 62) {
            if (line.index == 0 || line.index == 1)
                d.Settings[static_cast<int>(line.index)].NumDigits = IntValue(value);
        } else if (row == 63) {
            d.PostProcTerm.Set(value.GetData());
        }
        break;
    }
    return true;
}

} // namespace rv::oldformat
