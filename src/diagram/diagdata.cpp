#include "diagram/diagdata.h"

#include <algorithm>
#include <cmath>

namespace rv {
namespace {

constexpr wchar_t kDefaultParameterName[] = L"Hi";
// Format type and digit count of parameter values in graph names.
constexpr int kParameterFormat = ZahlFormatObj::kFormatFixed3;

void SetFont(FontRec& font, std::int32_t size, std::int32_t style)
{
    font = FontRec();
    font.Size = size;
    font.Style = style;
}

void AppendNumber(KLPStr& text, double value, const ZahlFormatObj& format)
{
    KLPStr number;
    format.FormatNumber(number, value, kParameterFormat, 0);
    text.Append(number.GetData());
}

bool IsListSkip(wchar_t c) { return c == L' ' || c == L','; }

// The graphs' axis slots and the current graph, bounded.
bool RepairGraphs(DiagDataObj& d)
{
    bool unchanged = true;
    DatFeldObj& list = d.Graphs.GetGraphList();
    const int cursor = list.GetIndex();
    if (list.MoveFirst()) {
        do {
            for (std::uint8_t& slot : list.GetCurrent()->AxisIndex)
                if (slot >= AxisArr::kSlots) {
                    slot = 0;
                    unchanged = false;
                }
        } while (list.MoveNext());
        list.SetCurrent(cursor);
    }
    for (std::uint8_t& slot : d.Graphs.GetCurrentGraph().AxisIndex)
        if (slot >= AxisArr::kSlots)
            slot = 0;
    if (d.AkGraph < 0 || d.AkGraph > d.Graphs.GetGraphCount()) {
        d.AkGraph = 0;
        unchanged = false;
    }
    return unchanged;
}

} // namespace
} // namespace rv

double CalcRangeRec::GetFirst()
{
    if (Mode != kModeList)
        return Start;
    ParsePos = 0;
    double x = Start;
    GetNext(x);
    return x;
}

bool CalcRangeRec::HasNext(double x) const
{
    switch (Mode) {
    case kModeSingleNamed:
    case kModeOff:
        return false;
    case kModeList:
        return ParsePos >= 0 && static_cast<unsigned>(ParsePos) < ParList.GetLength();
    default: {
        const double next = x + Step;
        return next > x && End >= next;
    }
    }
}

bool CalcRangeRec::GetNext(double& x)
{
    switch (Mode) {
    case kModeSingleNamed:
    case kModeOff:
        return false;
    case kModeList: {
        const wchar_t* text = ParList.GetText();
        const unsigned length = ParList.GetLength();
        if (ParsePos < 0 || static_cast<unsigned>(ParsePos) >= length)
            return false;
        unsigned pos = static_cast<unsigned>(ParsePos);
        int error = 0;
        const ZahlFormatObj format;
        const double value = format.ParseNumber(text, pos, error);
        if (error != 0 || pos == static_cast<unsigned>(ParsePos)) {
            // Nothing more can be read: the list ends here.
            ParsePos = static_cast<std::int32_t>(length);
            return false;
        }
        while (pos < length && rv::IsListSkip(text[pos]))
            ++pos;
        ParsePos = static_cast<std::int32_t>(pos);
        x = value;
        return true;
    }
    default: {
        const double next = x + Step;
        if (!(next > x) || !(End >= next))
            return false;
        x = next;
        return true;
    }
    }
}

void CalcRangeRec::GetParameterText(KLPStr& text, double value, const ZahlFormatObj& format) const
{
    if (Mode != kModeSweep && Mode != kModeSingleNamed && Mode != kModeList)
        return;
    text.Append(L" ");
    text.Append(Label.GetLength() == 0 ? rv::kDefaultParameterName : Label.GetText());
    text.Append(L"=");
    rv::AppendNumber(text, value, format);
    text.Append(Unit.GetText());
}

void CalcRangeRec::GetRangeText(KLPStr& text, const ZahlFormatObj& format) const
{
    if (Mode != kModeSum && Mode != kModeFourier)
        return;
    if (Label.GetLength() != 0) {
        text.Append(L" ");
        text.Append(Label.GetText());
        return;
    }
    text.Append(Mode == kModeSum ? L" S " : L" F Hi=");
    rv::AppendNumber(text, Start, format);
    text.Append(L"-");
    rv::AppendNumber(text, End, format);
    text.Append(L" d");
    rv::AppendNumber(text, Step, format);
    if (Unit.GetLength() != 0) {
        text.Append(L" ");
        text.Append(Unit.GetText());
    }
}

DiagramOptions::DiagramOptions()
{
    rv::SetFont(FontAxis, 15, 0);
    rv::SetFont(FontTitle, 24, FontRec::kBold);
    rv::SetFont(FontAxisLabels, 15, 0);
}

DiagDataObj::DiagDataObj() { SetDefaults(); }

DiagDataObj::DiagDataObj(const ZahlFormatRec& format)
{
    SetDefaults();
    Graphs.SetFormat(format);
}

void DiagDataObj::SetDefaults()
{
    WinXPos = 250;
    WinYPos = 20;
    WinWidth = 378;
    WinHeight = 267;
    LegX = 0;
    LegY = 0;
    rv::SetFont(Legend.FontLegend, 15, 0);
    Legend.LegendFrame = 1;
    rv::SetFont(FontAxis, 15, 0);
    rv::SetFont(FontTitle, 24, FontRec::kBold);
    rv::SetFont(FontAxisLabels, 15, 0);
    AutoMode = kAutoScaleY;
    PostProc = 0;
    XLog = 0;
    XMode = 0;
    CXMin = 1.0;
    CXMax = 10.0;
    Debug = 1;
    AutoUpdate = 1;
    AkGraph = 0;
    Points = kDefaultPoints;
    Colour = 0xFFFFFF;
    Settings[0].SetDisplay(DiagramSettings::kConvReal, 0, 0, L"", DiagramSettings::kDefaultNumDigits);
    Settings[1].SetDisplay(DiagramSettings::kConvOff, 1, 0, L"", DiagramSettings::kDefaultNumDigits);
    Settings[0].ResetAxes();
    Settings[1].ResetAxes();
}

bool DiagDataObj::ResetPlots()
{
    bool unchanged = true;
    for (int i = 0; i < 2; ++i) {
        DiagramSettings& s = Settings[i];
        s.XAxes.MoveFirst();
        s.YAxes.MoveFirst();
        s.DiagramIndex = static_cast<std::uint8_t>(i);
        unchanged = s.Repair() && unchanged;
    }
    if (Points < kMinPoints || Points > kMaxPoints) {
        Points = kDefaultPoints;
        unchanged = false;
    }
    if (Range.ParsePos < 0 || static_cast<unsigned>(Range.ParsePos) > Range.ParList.GetLength()) {
        Range.ParsePos = 0;
        unchanged = false;
    }
    unchanged = KeepDrawable() && unchanged;
    return rv::RepairGraphs(*this) && unchanged;
}

bool DiagDataObj::KeepDrawable()
{
    // The place counts from the view the record was stored under (a worksheet's windows lie as far
    // above the view as the worksheet reaches): here it is only kept within that reach, and whoever
    // knows the view brings the place in the worksheet into range.
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool unchanged = rv::KeepChildRectDrawable(x, y, WinWidth, WinHeight);
    for (std::int32_t* place : { &WinXPos, &WinYPos }) {
        const std::int32_t kept = std::clamp(*place, -rv::kLargestChildPlace, rv::kLargestChildPlace);
        unchanged = unchanged && kept == *place;
        *place = kept;
    }
    for (FontRec* font : { &Legend.FontLegend, &FontAxis, &FontTitle, &FontAxisLabels })
        unchanged = font->KeepDrawable() && unchanged;
    const int current = Labels.GetIndex(); // the list's cursor stays where it is
    if (Labels.MoveFirst()) {
        do
            unchanged = Labels.GetCurrent()->Font.KeepDrawable() && unchanged;
        while (Labels.MoveNext());
        Labels.SetCurrent(current);
    }
    return unchanged;
}

void DiagDataObj::Assign(DiagDataObj& source, bool geometry, bool labelsAndGraphs)
{
    if (this == &source)
        return;
    PostProc = source.PostProc;
    PostProcTerm = source.PostProcTerm;
    if (labelsAndGraphs)
        Labels = source.Labels;
    Legend = source.Legend;
    FontAxis = source.FontAxis;
    FontTitle = source.FontTitle;
    FontAxisLabels = source.FontAxisLabels;
    if (labelsAndGraphs)
        Graphs.MoveGraphsFrom(source.Graphs);
    Settings[0].Assign(source.Settings[0]);
    Settings[1].Assign(source.Settings[1]);
    AutoMode = source.AutoMode;
    if (geometry) {
        WinXPos = source.WinXPos;
        WinYPos = source.WinYPos;
        WinHeight = source.WinHeight;
        WinWidth = source.WinWidth;
    }
    LegX = source.LegX;
    LegY = source.LegY;
    XLog = source.XLog;
    XMode = source.XMode;
    CXMin = source.CXMin;
    CXMax = source.CXMax;
    Debug = source.Debug;
    Points = source.Points;
    AutoUpdate = source.AutoUpdate;
    Range = source.Range;
    Colour = source.Colour;
}
