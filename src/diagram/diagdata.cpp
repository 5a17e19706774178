#include "diagram/diagdata.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>
#include <wx/intl.h>
#include <wx/string.h>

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

namespace rv {
namespace {

// The unit prefixes a number in a graph's name ends with (or a blank for none).
bool IsNamePrefixLetter(wchar_t c)
{
    return c == L'p' || c == L'n' || c == 0x00B5 || c == L'u' || c == L'm' || c == L' ' || c == L'k' || c == L'K'
        || c == L'M' || c == L'G' || c == L'T';
}

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Where a number as a graph's name writes it (a sign or its blank, digits with a decimal
// separator, then an exponent or a unit prefix) may end when it begins at `from`: its end without
// and with the prefix, which may be a blank; none when no number begins there.
std::vector<std::size_t> NumberEnds(const std::wstring& s, std::size_t from, const ZahlFormatObj& format)
{
    std::size_t i = from;
    if (i < s.size() && (s[i] == L' ' || s[i] == L'-' || s[i] == L'+'))
        ++i;
    bool digits = false;
    while (i < s.size()) {
        if (IsDigit(s[i])) {
            digits = true;
            ++i;
        } else if (s[i] == L'.' || s[i] == L',') {
            ++i;
        } else if (format.AtDecimalSeparator(s.c_str() + i)) {
            i += format.GetSeparators().decimalSeparator.GetLength();
        } else {
            break;
        }
    }
    if (!digits)
        return {};
    if (i < s.size() && (s[i] == L'E' || s[i] == L'e')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == L'+' || s[j] == L'-'))
            ++j;
        const std::size_t exponent = j;
        while (j < s.size() && IsDigit(s[j]))
            ++j;
        if (j > exponent)
            return { j };
    }
    if (i < s.size() && IsNamePrefixLetter(s[i]))
        return { i, i + 1 };
    return { i };
}

// Whether s from `from` on is `count` numbers with the texts `between` after all but the last,
// and then the end or a unit (a blank and any text when `blankUnit`, else any text).
bool MatchNumbers(const std::wstring& s, std::size_t from, const wchar_t* const* between, int count, bool blankUnit,
    const ZahlFormatObj& format)
{
    for (const std::size_t end : NumberEnds(s, from, format)) {
        if (count == 1) {
            if (end == s.size() || !blankUnit || s[end] == L' ')
                return true;
            continue;
        }
        const std::wstring_view next(between[0]);
        if (s.compare(end, next.size(), next) == 0
            && MatchNumbers(s, end + next.size(), between + 1, count - 1, blankUnit, format))
            return true;
    }
    return false;
}

// Whether s from `from` on is a range text a sum (" S ") or Fourier (" F Hi=") range writes
// without a label: three numbers "from-to dstep", then perhaps a blank and a unit.
bool IsRangeText(const std::wstring& s, std::size_t from, bool fourier, const ZahlFormatObj& format)
{
    const std::wstring_view head = fourier ? std::wstring_view(L" F Hi=") : std::wstring_view(L" S ");
    if (s.compare(from, head.size(), head) != 0)
        return false;
    static const wchar_t* const kBetween[] = { L"-", L" d" };
    return MatchNumbers(s, from + head.size(), kBetween, 3, true, format);
}

// Whether s from `from` on is a parameter text: a blank, `name` ("Hi" or any name without blanks
// when empty), "=", a number and perhaps a unit.
bool IsParameterText(const std::wstring& s, std::size_t from, const std::wstring& name, const ZahlFormatObj& format)
{
    if (from >= s.size() || s[from] != L' ')
        return false;
    const std::size_t equal = s.find(L'=', from + 1);
    if (equal == std::wstring::npos || equal == from + 1)
        return false;
    const std::wstring_view written(s.data() + from + 1, equal - from - 1);
    if (name.empty() ? written.find(L' ') != std::wstring_view::npos : written != name)
        return false;
    return MatchNumbers(s, equal + 1, nullptr, 1, false, format);
}

} // namespace

GraphFunctionNames FunctionNamesOfGraph(
    const std::wstring& graphName, const CalcRangeRec& range, const ZahlFormatObj& format)
{
    GraphFunctionNames names;
    const auto add = [&names](std::wstring name) {
        if (!name.empty() && std::find(names.lookup.begin(), names.lookup.end(), name) == names.lookup.end())
            names.lookup.push_back(std::move(name));
    };
    CalcRangeRec current = range;
    KLPStr written;
    current.GetParameterText(written, current.GetFirst(), format);
    current.GetRangeText(written, format);
    const std::wstring ending(written.GetData(), written.GetLength());
    if (!ending.empty() && graphName.size() > ending.size()
        && graphName.compare(graphName.size() - ending.size(), ending.size(), ending) == 0)
        names.shown = graphName.substr(0, graphName.size() - ending.size());
    add(names.shown);
    add(graphName);

    // The kinds of text a range adds, those of the range's own mode first.
    const std::wstring label(range.Label.GetText());
    const std::wstring parameter = label.empty() ? std::wstring(kDefaultParameterName) : label;
    const auto sum = [&](std::size_t at) { return IsRangeText(graphName, at, false, format); };
    const auto fourier = [&](std::size_t at) { return IsRangeText(graphName, at, true, format); };
    const auto labelled = [&](std::size_t at) {
        return !label.empty() && graphName.compare(at, std::wstring::npos, L" " + label) == 0;
    };
    const auto valued = [&](std::size_t at) { return IsParameterText(graphName, at, parameter, format); };
    const auto anyValued = [&](std::size_t at) { return IsParameterText(graphName, at, std::wstring(), format); };
    std::vector<std::function<bool(std::size_t)>> kinds;
    switch (range.Mode) {
    case CalcRangeRec::kModeSum:
        kinds = { labelled, sum, fourier, valued, anyValued };
        break;
    case CalcRangeRec::kModeFourier:
        kinds = { labelled, fourier, sum, valued, anyValued };
        break;
    // A sum or Fourier range with a label writes the label alone; a range switched from one to
    // another mode keeps the label, so a graph made before the switch carries it too.
    case CalcRangeRec::kModeSweep:
    case CalcRangeRec::kModeSingleNamed:
    case CalcRangeRec::kModeList:
        kinds = { valued, anyValued, fourier, sum, labelled };
        break;
    default:
        kinds = { fourier, sum, labelled, valued, anyValued };
        break;
    }
    std::vector<std::wstring> stripped;
    for (const auto& kind : kinds) {
        // The shortest text first: a function's own name may end like a range.
        for (std::size_t at = graphName.size(); at-- > 1;) {
            if (graphName[at] == L' ' && kind(at))
                stripped.push_back(graphName.substr(0, at));
        }
    }
    if (names.shown.empty())
        names.shown = stripped.empty() ? graphName : stripped.front();
    for (std::wstring& name : stripped)
        add(std::move(name));
    return names;
}

} // namespace rv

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

namespace rv {

std::vector<std::wstring> UnshownAxisRanges(const DiagDataObj& d, int n)
{
    std::vector<std::wstring> unshown;
    for (int i = 0; i < 2; ++i) {
        DiagramSettings bounded = d.Settings[i];
        bounded.NumDigits
            = std::clamp(bounded.NumDigits, DiagramSettings::kMinNumDigits, DiagramSettings::kMaxNumDigits);
        for (const bool x : { true, false }) {
            const AxisArr& axes = x ? bounded.XAxes : bounded.YAxes;
            for (unsigned slot = 0; slot < AxisArr::kSlots; ++slot) {
                const AxisRec& axis = axes.Slot(slot);
                if (bounded.IsValidAxisRange(axis))
                    continue;
                // Named as the diagram properties dialog names them: "X axis", "Y axis 0" to "Y axis 4".
                wxString name = x ? _("X axis") : wxString::Format(_("Y axis %i"), static_cast<int>(slot));
                if (x && slot > 0)
                    name << ' ' << slot;
                const wxString range = wxString::Format(
                    axis.IsLog() ? _("logarithmic from %g to %g") : _("from %g to %g"), axis.Min, axis.Max);
                const wxString text = i == 0
                    ? wxString::Format(
                        _("The range of the %s of diagram %d (%s) cannot be shown; the axis was set to 1 "
                          "to 10"),
                        name, n, range)
                    : wxString::Format(_("The range of the %s of the second diagram in diagram %d (%s) cannot be "
                                         "shown; the axis was set to 1 to 10"),
                        name, n, range);
                unshown.push_back(text.ToStdWstring());
            }
        }
    }
    return unshown;
}

} // namespace rv
