/*
 * Checks the diagram data records: how a calculation range steps through its parameter values and
 * prints its texts, how a graph's name is mapped back to the worksheet function it was calculated
 * for, and how a diagram record starts out, is copied, has outside values repaired and is kept for
 * undo. Values and GraphName turn a CalcRangeRec into the sequence or the graph name the record
 * itself produces, so the expectations compare against the record's own output rather than
 * hand-written names. WithGraphs gives each graph a distinct X value, so copied and moved graphs
 * can be told apart. Every test builds its own records; none shares state with another.
 */
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

#include "diagram/diagdata.h"

namespace rv {
namespace {

// Collects what a range yields: GetFirst, then GetNext until it reports false. The limit keeps a
// range that never ends from looping for ever. Because r is taken by value, any state GetNext
// changes stays out of the caller's record.
std::vector<double> Values(CalcRangeRec r, int limit = 100)
{
    std::vector<double> values;
    double x = r.GetFirst();
    values.push_back(x);
    // GetNext runs before the size test, so once 100 values are held a 101st is fetched but not
    // kept; the result never has more than limit entries.
    while (r.GetNext(x) && static_cast<int>(values.size()) < limit)
        values.push_back(x);
    return values;
}

TEST(CalcRangeRec, ValuesByMode)
{
    CalcRangeRec r;
    // In off mode only Start is yielded, so Start 2 gives the single value 2 and there is nothing
    // after it.
    EXPECT_EQ(r.Mode, CalcRangeRec::kModeOff);
    r.Start = 2;
    EXPECT_EQ(Values(r), std::vector<double>({ 2 }));
    EXPECT_FALSE(r.HasNext(2));

    r.Mode = CalcRangeRec::kModeSweep;
    r.Start = 0;
    r.End = 1;
    r.Step = 0.25;
    // Both ends of the sweep are included: 0 to 1 in steps of 0.25 gives five values.
    // HasNext(0.75) holds because 1 is still to come, and HasNext(1) fails at the end.
    EXPECT_EQ(Values(r), std::vector<double>({ 0, 0.25, 0.5, 0.75, 1 }));
    EXPECT_TRUE(r.HasNext(0.75));
    EXPECT_FALSE(r.HasNext(1));

    // A step that does not advance ends the sweep instead of repeating the value for ever.
    for (double step : { 0.0, -1.0, 1e-300, std::numeric_limits<double>::quiet_NaN() }) {
        SCOPED_TRACE(step);
        // At 1e20 a step of 1e-300 is lost in rounding (1e20 + 1e-300 == 1e20), so that tiny step
        // is as stuck as zero, a negative step or NaN.
        r.Start = 1e20;
        r.End = 2e20;
        r.Step = step;
        // A single value means the sweep stopped right after Start.
        EXPECT_EQ(Values(r).size(), 1u);
        EXPECT_FALSE(r.HasNext(1e20));
    }

    r.Mode = CalcRangeRec::kModeList;
    // Blanks around the entries are ignored. The second text shows that parsing stops at the first
    // entry that is not a number, which keeps only the 1 before it.
    r.SetListText(L"1, 2  ,3");
    EXPECT_EQ(Values(r), std::vector<double>({ 1, 2, 3 }));
    r.SetListText(L"1,zwei,3");
    EXPECT_EQ(Values(r), std::vector<double>({ 1 }));
    r.Start = 7;
    // With an empty list, GetFirst falls back to Start (7) and no value follows it.
    r.SetListText(L"");
    EXPECT_EQ(r.GetFirst(), 7);
    EXPECT_FALSE(r.HasNext(7));
    // 150 characters go in and only 99 are stored.
    r.SetListText(std::wstring(150, L'1').c_str());
    EXPECT_EQ(std::wcslen(r.GetListText()), 99u);
}

TEST(CalcRangeRec, Texts)
{
    const ZahlFormatObj format;
    CalcRangeRec r;
    r.Start = 1;
    r.End = 3;
    r.Step = 1;
    struct Case {
        int mode;
        const wchar_t* label;
        bool parameterText;
        bool rangeText;
    };
    // Each row gives a mode number with whether GetParameterText and GetRangeText append anything,
    // for Start 1, End 3, Step 1 and parameter value 2. Modes 0 and 3 give only range text, modes
    // 1, 2 and 5 give only parameter text, and mode 4 gives neither. Mode 2 is the only row tried
    // with a label.
    for (const Case c : { Case { 0, L"", false, true }, Case { 1, L"", true, false }, Case { 2, L"a", true, false },
             Case { 3, L"", false, true }, Case { 4, L"", false, false }, Case { 5, L"", true, false } }) {
        SCOPED_TRACE(c.mode);
        r.Mode = c.mode;
        r.Label.Set(c.label);
        KLPStr p;
        r.GetParameterText(p, 2, format);
        EXPECT_EQ(p.GetLength() != 0, c.parameterText);
        KLPStr t;
        r.GetRangeText(t, format);
        EXPECT_EQ(t.GetLength() != 0, c.rangeText);
    }
    r.Mode = CalcRangeRec::kModeSweep;
    r.Label.Set(L"");
    r.Unit.Set(L"V");
    // p starts as "f" to show that GetParameterText appends to what the string already holds
    // instead of replacing it.
    KLPStr p(L"f");
    r.GetParameterText(p, 2, format);
    // The sweep's parameter text follows the existing "f" and ends in the unit.
    EXPECT_EQ(std::wstring(p.GetData()).rfind(L"f Hi=", 0), 0u);
    EXPECT_EQ(p.GetData()[p.GetLength() - 1], L'V');

    r.Mode = CalcRangeRec::kModeSum;
    KLPStr t;
    r.GetRangeText(t, format);
    // Sum mode's range text starts with " S ", holds " d", and ends with the unit set apart by a
    // blank.
    EXPECT_EQ(std::wstring(t.GetData()).rfind(L" S ", 0), 0u);
    EXPECT_NE(std::wstring(t.GetData()).find(L" d"), std::wstring::npos);
    EXPECT_EQ(std::wstring(t.GetData()).substr(t.GetLength() - 2), L" V");
    r.Mode = CalcRangeRec::kModeFourier;
    // t is emptied first because GetRangeText appends, as p did above.
    t = L"";
    r.GetRangeText(t, format);
    EXPECT_EQ(std::wstring(t.GetData()).rfind(L" F Hi=", 0), 0u);
    r.Label.Set(L"Rechteck");
    t = L"";
    // Once the Fourier range has a label, its range text is only the label after a blank, with no
    // numbers.
    r.GetRangeText(t, format);
    EXPECT_TRUE(t == L" Rechteck");
}

// A range of the calculation parameter: mode, from, to, step, label, unit.
CalcRangeRec Range(
    int mode, double start, double end, double step, const wchar_t* label = L"", const wchar_t* unit = L"")
{
    CalcRangeRec r;
    // Label and unit default to empty strings, so the unlabelled ranges in the tables below carry
    // neither.
    r.Mode = mode;
    r.Start = start;
    r.End = end;
    r.Step = step;
    r.Label.Set(label);
    r.Unit.Set(unit);
    return r;
}

// The name the program gives the graph of `function` in a diagram with the range, for the
// parameter's value `value` (the first when NaN).
std::wstring GraphName(
    const wchar_t* function, CalcRangeRec range, const ZahlFormatObj& format, double value = std::nan(""))
{
    KLPStr name(function);
    // NaN stands for "no value given". std::isnan is used because NaN compares unequal even to
    // itself. The parameter text is appended first and the range text after it, so a sweep graph
    // reads function, parameter, then range.
    range.GetParameterText(name, std::isnan(value) ? range.GetFirst() : value, format);
    range.GetRangeText(name, format);
    return std::wstring(name.GetData(), name.GetLength());
}

// The function a graph was calculated for is found by its name, whatever range text the name
// carries: that of the range as it is, of the range before a change of its numbers, its label or
// its unit, or of a range of another mode; first by the name less the range's own text, then
// whole, and last less the shortest text a range could have added, so that a function whose own
// name ends like a range is found under that name. The message names the name less its range text.
TEST(FunctionNamesOfGraph, FindTheFunctionWhateverRangeTextItsGraphCarries)
{
    const ZahlFormatObj format;
    // A format with a decimal comma and semicolon lists, so that names printed with it must still
    // be recognised.
    ZahlFormatRec commaRecord = ZahlFormatObj::GetDefaultFormat();
    commaRecord.decimalSeparator = L",";
    commaRecord.listSeparator = L";";
    const ZahlFormatObj comma(commaRecord);
    // fourier5 and fourier2 differ only in End. They serve as the range at the time the graph was
    // named and the range now.
    const CalcRangeRec fourier5 = Range(CalcRangeRec::kModeFourier, 0.5, 5.5, 1);
    const CalcRangeRec fourier2 = Range(CalcRangeRec::kModeFourier, 0.5, 2.5, 1);
    const CalcRangeRec off = Range(CalcRangeRec::kModeOff, 0, 0, 0);
    // A function name made of "q" followed by exactly the range text a Fourier range adds.
    // Stripping that text would leave "q", which is also a worksheet function in those cases, so
    // the cases check that the whole name still wins.
    const std::wstring rangeLike = L"q" + GraphName(L"", Range(CalcRangeRec::kModeFourier, 1, 2, 1), format);
    const struct {
        const char* what;
        std::wstring graph;
        CalcRangeRec now;
        std::vector<std::wstring> functions; // the worksheet's
        // found is the worksheet function the lookup must reach, or null when none may match.
        // shown is the expected name for messages. A null format means the default one.
        const wchar_t* found; // null: none
        const wchar_t* shown;
        const ZahlFormatObj* format = nullptr;
    } cases[] = {
        { "Fourier range as it is", GraphName(L"p", fourier5, format), fourier5, { L"p" }, L"p", L"p" },
        { "Fourier harmonics changed", GraphName(L"p", fourier5, format), fourier2, { L"p" }, L"p", L"p" },
        { "Fourier function gone", GraphName(L"p", fourier5, format), fourier2, { L"q" }, nullptr, L"p" },
        { "Fourier range with a unit changed",
            GraphName(L"p", Range(CalcRangeRec::kModeFourier, 0.25, 1e3, 250e-3, L"", L"Hz"), format), fourier2,
            { L"p" }, L"p", L"p" },
        { "Fourier range labelled since", GraphName(L"p", fourier5, format),
            Range(CalcRangeRec::kModeFourier, 0.5, 2.5, 1, L"Rechteck"), { L"p" }, L"p", L"p" },
        { "labelled Fourier range changed",
            GraphName(L"p", Range(CalcRangeRec::kModeFourier, 0.5, 5.5, 1, L"Rechteck"), format),
            Range(CalcRangeRec::kModeFourier, 0.5, 2.5, 1, L"Rechteck"), { L"p" }, L"p", L"p" },
        { "sum range with negative numbers changed",
            GraphName(L"p", Range(CalcRangeRec::kModeSum, -2, 3, 0.5, L"", L"V"), format),
            Range(CalcRangeRec::kModeSum, 1, 10, 2), { L"p" }, L"p", L"p" },
        { "big numbers", GraphName(L"p", Range(CalcRangeRec::kModeSum, 1e-20, 1e20, 1e19), format),
            Range(CalcRangeRec::kModeSum, 1, 10, 2), { L"p" }, L"p", L"p" },
        { "decimal comma", GraphName(L"p", fourier5, comma), fourier2, { L"p" }, L"p", L"p", &comma },
        { "the second of several sweep graphs", GraphName(L"p", Range(CalcRangeRec::kModeSweep, 1, 3, 1), format, 2),
            Range(CalcRangeRec::kModeSweep, 1, 3, 1), { L"p" }, L"p", L"p" },
        { "a sweep graph with another parameter name and unit",
            GraphName(L"p", Range(CalcRangeRec::kModeSweep, 1, 3, 1, L"t", L"s"), format, 3),
            Range(CalcRangeRec::kModeList, 1, 3, 1), { L"p" }, L"p", L"p" },
        { "Fourier switched off", GraphName(L"p", fourier5, format), off, { L"p" }, L"p", L"p" },
        { "Fourier switched on", L"p", fourier2, { L"p" }, L"p", L"p" },
        // The label is the range's whatever its mode: a graph of the labelled Fourier range ends in it.
        { "labelled Fourier range switched off",
            GraphName(L"env", Range(CalcRangeRec::kModeFourier, 0.5, 5.5, 1, L"tw"), format),
            Range(CalcRangeRec::kModeOff, 0, 0, 0, L"tw"), { L"env" }, L"env", L"env" },
        { "labelled Fourier range switched to a sweep",
            GraphName(L"env", Range(CalcRangeRec::kModeFourier, 0.5, 5.5, 1, L"tw"), format),
            Range(CalcRangeRec::kModeSweep, 1, 3, 1, L"tw"), { L"env" }, L"env", L"env" },
        { "a function name with blanks", GraphName(L"my f", fourier5, format), fourier2, { L"f", L"my f" }, L"my f",
            L"my f" },
        { "a function name like a range", rangeLike, off, { L"q", rangeLike }, rangeLike.c_str(), L"q" },
        { "a function name like a range, range changed", GraphName(rangeLike.c_str(), fourier5, format), fourier2,
            { L"q", rangeLike }, rangeLike.c_str(), rangeLike.c_str() },
        { "a graph from values", L"Messwerte", fourier2, { L"p" }, nullptr, L"Messwerte" },
        { "a name with words where the numbers stand", L"a S b-c dx", Range(CalcRangeRec::kModeSum, 1, 2, 1), { L"a" },
            nullptr, L"a S b-c dx" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // FunctionNamesOfGraph is given the range as it is now, not as it was when the graph was
        // named, together with the format the name was printed in.
        const GraphFunctionNames names = FunctionNamesOfGraph(c.graph, c.now, c.format != nullptr ? *c.format : format);
        const wchar_t* found = nullptr;
        // The first candidate in lookup that is among the worksheet's functions is taken, so the
        // order of candidates decides between two matches. For example, "my f" with both f and my
        // f present must give my f.
        for (const std::wstring& name : names.lookup) {
            const auto it = std::find(c.functions.begin(), c.functions.end(), name);
            if (it != c.functions.end()) {
                found = it->c_str();
                break;
            }
        }
        // A null expectation demands that no candidate matched at all. The streamed message is
        // only built on failure, when found is not null.
        if (c.found == nullptr)
            EXPECT_EQ(found, nullptr) << std::wstring(found);
        else
            EXPECT_STREQ(found, c.found) << c.graph;
        // shown is checked apart from lookup, so it holds even for graphs whose function is not
        // found, such as the one from values.
        EXPECT_EQ(names.shown, c.shown) << c.graph;
    }
}

TEST(DiagDataObj, Defaults)
{
    const DiagDataObj d;
    EXPECT_EQ(d.Points, 200);
    EXPECT_EQ(d.Range.Mode, 4);
    EXPECT_EQ(d.Range.Start, 0);
    EXPECT_EQ(d.WinXPos, 250);
    EXPECT_EQ(d.WinYPos, 20);
    EXPECT_EQ(d.WinWidth, 378);
    EXPECT_EQ(d.WinHeight, 267);
    EXPECT_EQ(d.Legend.LegendFrame, 1);
    EXPECT_STREQ(d.Legend.FontLegend.Face.GetText(), L"Arial");
    EXPECT_EQ(d.Legend.FontLegend.Size, 15);
    EXPECT_EQ(d.FontTitle.Size, 24);
    EXPECT_EQ(d.FontTitle.Style, FontRec::kBold);
    EXPECT_EQ(d.FontAxis.Size, 15);
    EXPECT_EQ(d.FontAxisLabels.Size, 15);
    EXPECT_EQ(d.Colour, 0xFFFFFF);
    EXPECT_EQ(d.AutoMode, 0x200);
    EXPECT_EQ(d.Debug, 1);
    EXPECT_EQ(d.AutoUpdate, 1);
    EXPECT_EQ(d.CXMin, 1.0);
    EXPECT_EQ(d.CXMax, 10.0);
    EXPECT_EQ(d.Settings[0].Conversion, 0);
    EXPECT_EQ(d.Settings[1].Conversion, 8);
    EXPECT_EQ(d.Settings[1].DiagramIndex, 1);
    EXPECT_EQ(d.Settings[0].NumDigits, 3);
    EXPECT_TRUE(d.Settings[0].YAxes.Slot(0).IsVisible());
    EXPECT_FALSE(d.Settings[0].YAxes.Slot(1).IsVisible());
    EXPECT_FALSE(d.Graphs.HasGraphs());

    // The separators given to the record reach its graph list. A record appended to a
    // DiagDataArrObj gets the list's separators as well.
    const DiagDataObj german(ZahlFormatRec(";", ",", 1));
    EXPECT_TRUE(german.Graphs.GetSeparators().listSeparator == L";");
    DiagDataArrObj list(ZahlFormatRec(";", ",", 1));
    list.Append();
    EXPECT_TRUE(list.GetCurrent()->Graphs.GetSeparators().decimalSeparator == L",");
}

DiagDataObj WithGraphs(int n)
{
    // Each graph gets three points, with X at index 2 set to its own index i, so after a copy or
    // move the second graph shows X(2) == 1.
    DiagDataObj d;
    for (int i = 0; i < n; ++i) {
        GraphDataObj g;
        g.SetCount(3);
        g.SetX(2, i);
        d.Graphs.AppendGraph(g, 0);
    }
    return d;
}

TEST(DiagDataObj, AssignCopiesSettingsAndMovesGraphsOnRequest)
{
    DiagDataObj src = WithGraphs(2);
    src.Labels.Append();
    src.Labels.GetCurrent()->Text = L"L";
    src.WinXPos = 5;
    src.Points = 77;
    src.AkGraph = 2;
    src.PostProcTerm.Set(L"Y*2");
    src.Settings[1].Conversion = 4;
    src.Range.Mode = 1;

    DiagDataObj target = WithGraphs(1);
    target.AkGraph = 1;
    // Without the two flags, Assign takes Points, the post-processing term, the settings and the
    // range. The target keeps its window position, labels, graphs and AkGraph.
    target.Assign(src, false, false);
    EXPECT_EQ(target.Points, 77);
    EXPECT_EQ(target.WinXPos, 250);
    EXPECT_EQ(target.AkGraph, 1);
    EXPECT_EQ(target.Graphs.GetGraphCount(), 1);
    EXPECT_EQ(target.Labels.GetLastIndex(), -1);
    EXPECT_STREQ(target.PostProcTerm.GetText(), L"Y*2");
    EXPECT_EQ(target.Settings[1].Conversion, 4);
    EXPECT_EQ(target.Range.Mode, 1);

    // With both flags, the window position, labels and graphs come over as well, while AkGraph
    // still stays the target's.
    target.Assign(src, true, true);
    EXPECT_EQ(target.WinXPos, 5);
    EXPECT_EQ(target.Labels.GetLastIndex(), 0);
    EXPECT_EQ(target.Graphs.GetGraphCount(), 2);
    EXPECT_EQ(src.Graphs.GetGraphCount(), 2);
    src.Graphs.SelectGraph(2);
    // src still reports two graphs, but its second is now empty, so the graphs were moved rather
    // than copied. Selection counts from 1: SelectGraph(2) picks the graph built with i = 1.
    EXPECT_EQ(src.Graphs.GetCurrentGraph().GetCount(), 0);
    target.Graphs.SelectGraph(2);
    EXPECT_EQ(target.Graphs.GetCurrentGraph().GetX(2), 1);
    EXPECT_EQ(target.AkGraph, 1);

    // Copy construction, unlike Assign, copies the graphs and labels along with AkGraph.
    const DiagDataObj copy = target;
    EXPECT_EQ(copy.Graphs.GetGraphCount(), 2);
    EXPECT_EQ(copy.AkGraph, 1);
    EXPECT_TRUE(copy.Labels.GetCurrent()->Text == L"L");

    // SetMode is passed on to the graph list, so both report the same mode.
    target.SetMode(1);
    EXPECT_EQ(target.GetMode(), 1);
    EXPECT_EQ(target.Graphs.GetMode(), 1);
}

TEST(DiagDataObj, ResetPlotsIsTheOneCheckOfOutsideData)
{
    DiagDataObj d = WithGraphs(2);
    // ResetPlots returns true when it found nothing to repair and false when it changed something.
    EXPECT_TRUE(d.ResetPlots());

    d.Settings[0].YAxes.Slot(3).Min = 9; // Min > Max on a visible Y slot
    d.Settings[0].YAxes.Slot(3).Max = 2;
    d.Settings[0].YAxes.Slot(3).SetVisible(true);
    // Each line below puts one field outside its range: an infinite Max, a lone Min of 5 on X slot
    // 2, a huge digit count, zero points, an AkGraph past the two graphs, a parse position of 500,
    // and a graph axis index of 200.
    d.Settings[1].XAxes.Slot(0).Max = std::numeric_limits<double>::infinity();
    d.Settings[1].XAxes.Slot(2).Min = 5;
    d.Settings[0].NumDigits = 2000000000;
    d.Points = 0;
    d.AkGraph = 3;
    d.Range.ParsePos = 500;
    d.Graphs.GetGraphList().GetCurrent()->AxisIndex[2] = 200;
    EXPECT_FALSE(d.ResetPlots());

    // All five X and Y slots of both diagrams must be valid afterwards, hidden slots included.
    for (int i = 0; i < 2; ++i)
        for (AxisArr* axes : { &d.Settings[i].XAxes, &d.Settings[i].YAxes })
            for (unsigned s = 0; s < 5; ++s) {
                SCOPED_TRACE(testing::Message() << "diagram " << i << " slot " << s);
                EXPECT_TRUE(d.Settings[i].IsValidAxisRange(axes->Slot(s)));
            }
    // Repair is field by field. The digit count is clamped to its maximum, while points, AkGraph,
    // parse position and axis index go back to their defaults.
    EXPECT_EQ(d.Settings[0].NumDigits, DiagramSettings::kMaxNumDigits);
    EXPECT_EQ(d.Points, 200);
    EXPECT_EQ(d.AkGraph, 0);
    EXPECT_EQ(d.Range.ParsePos, 0);
    EXPECT_EQ(d.Graphs.GetGraphList().GetCurrent()->GetYAxis(0), 0u);
    EXPECT_EQ(d.Graphs.GetGraphList().GetCurrent()->AxisIndex[2], 0);
    // A second call finds everything in range.
    EXPECT_TRUE(d.ResetPlots());
}

TEST(DiagUndoItem, SnapshotCopiesFunctionsAndRecord)
{
    DiagUndoArr undo;
    undo.Append();
    DiagUndoItem& item = *undo.GetCurrent();
    item.Flags = DiagUndoItem::kUndoDiagram;
    item.Snapshot.Data = WithGraphs(3);
    item.Snapshot.Functions.GetCurrent()->term.Assign(L"X*2");
    // Copying an undo item copies its flags, the snapshot's record with all three graphs, and its
    // function list.
    const DiagUndoItem copy = item;
    EXPECT_EQ(copy.Flags, 2);
    EXPECT_EQ(copy.Snapshot.Data.Graphs.GetGraphCount(), 3);
    EXPECT_TRUE(copy.Snapshot.Functions.GetCurrent()->term == L"X*2");

    ParserFehlerRec err;
    // The job keeps the error record it was given and starts with no diagram, no source graph and
    // Probe off.
    FunktionCalcJob job(&err);
    EXPECT_EQ(job.Error, &err);
    EXPECT_EQ(job.Diagram, nullptr);
    EXPECT_EQ(job.SourceGraph, nullptr);
    EXPECT_FALSE(job.Probe);
}

} // namespace
} // namespace rv
