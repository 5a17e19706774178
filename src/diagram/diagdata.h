// Everything stored for one diagram window, in two layers: DiagramOptions (calculation settings,
// post-processor term, labels, fonts, the settings of both diagrams, window geometry, background)
// and DiagDataObj, which adds the graphs. Code that copies a diagram's settings without its graphs
// works on the DiagramOptions layer.
//
// The worksheet document keeps one DiagDataObj per diagram, a diagram window owns one, and the same
// record is the unit of undo snapshots and of the diagram clipboard format. Also here: the range of
// the calculation parameter "Hi", the undo item and the job record of the graph calculator.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/fixedwstr.h"
#include "core/kett.h"
#include "core/klpstr.h"
#include "diagram/axis.h"
#include "diagram/graphmanager.h"
#include "diagram/label.h"
#include "parser/cpxobj.h"
#include "parser/parsertypes.h"
#include "parser/zahlformat.h"

// The values of the calculation parameter (default name "Hi") a function graph is calculated for.
class CalcRangeRec {
public:
    enum : std::int32_t {
        kModeSum = 0, // one graph whose points are sums over the parameter values
        kModeSweep = 1, // one graph per value, named with the value
        kModeSingleNamed = 2, // one value, named
        kModeFourier = 3, // Fourier synthesis from coefficients at the parameter values
        kModeOff = 4, // one value, no parameter
        kModeList = 5, // the explicit values of ParList
    };

    // The first value: the first list value in list mode (Start when the list holds none), else Start.
    double GetFirst();
    // A further value follows x.
    bool HasNext(double x) const;
    // Advances x to the next value; false at the end (x unchanged). A step that does not advance
    // (0, negative, or lost in rounding) ends the sweep, so no caller can loop on it.
    bool GetNext(double& x);
    // Appends " <name>=<value><unit>" in modes 1, 2 and 5.
    void GetParameterText(KLPStr& text, double value, const ZahlFormatObj& format) const;
    // Appends the description of a sum or Fourier range (modes 0 and 3).
    void GetRangeText(KLPStr& text, const ZahlFormatObj& format) const;
    const wchar_t* GetListText() const { return ParList.GetText(); }
    void SetListText(const wchar_t* text) { ParList.Set(text); }

    std::int32_t ParsePos = 0; // list mode: index of the next value in ParList
    FixedWStr ParList; // values separated by blanks or commas
    double Start = 0.0;
    double End = 0.0;
    double Step = 0.0;
    std::int32_t Mode = kModeOff;
    FixedWStr Label; // empty: "Hi"
    FixedWStr Unit;
};

class FourierRangeRec : public CalcRangeRec { };

namespace rv {

// The function a graph of a diagram was calculated for, read from the graph's name: a function's
// graph is named by the function and the text its diagram's range adds (GetParameterText,
// GetRangeText), and that text changes with the range, so a graph made before a change of the
// range carries a text the diagram no longer writes.
struct GraphFunctionNames {
    // The names to look the function up by, the likeliest first: the graph's name less what the
    // range writes now, the name whole (a function whose own name ends like a range, a graph of a
    // diagram whose range adds nothing), less a range or parameter text of the kind the range's
    // mode writes, then of the other kinds (the mode changed since), each the shortest text first.
    std::vector<std::wstring> lookup;
    // The name a message names as the missing function: the graph's name less the range text it
    // carries, or whole when it carries none.
    std::wstring shown;
};
GraphFunctionNames FunctionNamesOfGraph(
    const std::wstring& graphName, const CalcRangeRec& range, const ZahlFormatObj& format);

} // namespace rv

struct DiagramOptionsBase {
    static constexpr std::int32_t kDefaultPoints = 200;
    static constexpr std::int32_t kMinPoints = 2;
    static constexpr std::int32_t kMaxPoints = 2000000;

    std::int32_t Points = kDefaultPoints;
    CalcRangeRec Range;
    // Kept and saved as it was read. Once it chose whether graphs evaluate with the token cache;
    // now they always do (with the compiled path), as the values are the same either way.
    std::int32_t Debug = 1;
    std::int32_t AutoUpdate = 1;
    double CXMin = 1.0; // the calculation's X range when XMode is 1
    double CXMax = 10.0;
    std::int32_t XMode = 0; // 0 over diagram 1's X axis, 1 over CXMin..CXMax
    std::int32_t XLog = 0; // with XMode 1: logarithmic steps
};

struct LegendFontRec {
    LegendFontRec() { FontLegend.Size = 15; }

    FontRec FontLegend;
    std::int32_t LegendFrame = 1;
};

class DiagramOptions : public DiagramOptionsBase {
public:
    // Bits of AutoMode.
    enum : std::int32_t {
        kAutoLegendAbove = 0x002,
        kAutoScaleX = 0x100,
        kAutoScaleY = 0x200,
    };

    DiagramOptions();

    std::int32_t PostProc = 0; // 1: graphs pass through PostProcTerm before drawing
    FixedWStr PostProcTerm;
    LabelArrObj Labels;
    LegendFontRec Legend;
    FontRec FontAxis;
    FontRec FontTitle;
    FontRec FontAxisLabels;
    DiagramSettingsPair Settings;
    std::int32_t AutoMode = kAutoScaleY;
    std::int32_t AkGraph = 0; // 1-based current graph; 0 none
    // Window place and size in 1/96 inch; the height comes before the width.
    std::int32_t WinXPos = 250;
    std::int32_t WinYPos = 20;
    std::int32_t WinHeight = 267;
    std::int32_t WinWidth = 378;
    std::int32_t LegX = 0; // offset of the legend from its automatic place
    std::int32_t LegY = 0;
    std::int32_t Colour = 0xFFFFFF; // background, 0x00BBGGRR
    std::int32_t Reserved = 0;
};

class DiagDataObj : public DiagramOptions {
public:
    DiagDataObj();
    // The graph manager takes the separators and mode of the format.
    explicit DiagDataObj(const ZahlFormatRec& format);
    DiagDataObj(const DiagDataObj&) = default;
    DiagDataObj& operator=(const DiagDataObj&) = default;
    virtual ~DiagDataObj() = default;

    void SetDefaults();
    // The one check of a record that came from outside (worksheet, clipboard, macro replay): every
    // axis slot of both diagrams gets a drawable range (DiagramSettings::Repair, slot by slot),
    // the window and the fonts a drawable size (KeepDrawable),
    // digit counts, point counts, the current graph, the graphs' axis slots and the
    // list position of the parameter range are brought into their bounds. True when nothing changed.
    bool ResetPlots();
    // The part of that check that the window needs before it is made: its size, and the sizes of
    // its fonts and its labels' fonts, within what the toolkit can draw, its place within what a
    // worksheet reaches. True when nothing changed.
    bool KeepDrawable();
    // Copies the settings of source; geometry: window place and size; labelsAndGraphs: the labels,
    // and the graphs, whose points move out of source. AkGraph is not copied.
    void Assign(DiagDataObj& source, bool geometry, bool labelsAndGraphs);
    std::int32_t GetMode() const { return PostProc; }
    void SetMode(std::int32_t mode)
    {
        PostProc = mode;
        Graphs.SetMode(mode);
    }
    void SetAutoMode(std::int32_t mode) { AutoMode = mode; }

    GraphManagerObj Graphs;
};

// The worksheet's diagrams; each new element takes the list's number format.
class DiagDataArrObj : public ListObj<DiagDataObj> {
public:
    explicit DiagDataArrObj(const ZahlFormatRec& format) : format_(format) { }
    std::unique_ptr<DiagDataObj> NewElement() const override { return std::make_unique<DiagDataObj>(format_); }

private:
    ZahlFormatRec format_;
};

// Diagrams that belong to someone else.
class DiagDataPtArrObj : public ListObj<DiagDataObj*> { };

// The data part of a diagram window: its own function list (whose current entry carries the
// post-processor term) and its diagram record.
class TRVGraphControlData {
public:
    FunctionArrObj Functions;
    DiagDataObj Data;
};

class DiagUndoItem {
public:
    // What the snapshot restores.
    enum : std::int32_t {
        kUndoFunctions = 0x1,
        kUndoDiagram = 0x2, // the whole record with its graphs
        kUndoOptions = 0x4, // the record without its graphs
    };

    std::int32_t Flags = 0;
    TRVGraphControlData Snapshot;
};

class DiagUndoArr : public ListObj<DiagUndoItem> { };

// One graph calculation, handed to TRVFunktionCalc.
class FunktionCalcJob {
public:
    explicit FunktionCalcJob(ParserFehlerRec* error = nullptr) : Error(error) { }

    DiagDataObj* Diagram = nullptr;
    KLPStr Formula; // the function's label; it becomes the graph name
    GraphDataObj* SourceGraph = nullptr; // whose X values replace the X steps
    bool Probe = false; // evaluate one point only; receives the evaluation's result
    std::vector<bool>* Marks = nullptr; // for the first evaluation only
    // Evaluate without the token cache, so that an error's position is one in the typed text.
    bool TypedPositions = false;
    ParserFehlerRec* Error = nullptr; // the caller's
};

namespace rv {

// The axes of a diagram record read from a file whose ranges cannot be shown
// (DiagramSettings::IsValidAxisRange, with the digit count DiagramSettings::Repair bounds), each as
// the user is told of it; ResetPlots gives those axes 1..10 and leaves the others as they are. `n`
// is the diagram's number in the worksheet, from 1.
std::vector<std::wstring> UnshownAxisRanges(const DiagDataObj& d, int n);

} // namespace rv
