// The diagram properties record and the Fourier record without a window: the checks a record must
// pass (with their quiet repairs, messages and captions), the auto switches decided on a working
// copy, and the records filled from and applied to a diagram.
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "diagram/diagprops.h"

namespace rv {
namespace {

// A record that passes every check: a diagram's defaults with drawable axes.
DiagramPropertiesData Passing()
{
    // Only X slot 0 of diagram 0 is set, to 0..10. The record is then filled for diagram 0 at page
    // 0 and axis 0, so each case below changes one thing from a state with no faults.
    DiagDataObj data;
    data.Settings[0].XAxes.Slot(0).Min = 0;
    data.Settings[0].XAxes.Slot(0).Max = 10;
    return DiagramPropertiesFrom(data, 0, 0, 0);
}

// An empty fault list gives the empty string, so a passing row can expect "" and be compared the
// same way as a failing one.
std::string FirstMessage(const std::vector<PropertiesFault>& faults)
{
    return faults.empty() ? std::string() : faults.front().message.utf8_string();
}

// One row of the table: the label for SCOPED_TRACE, the change made to a passing record, the auto
// mode handed to the check, and the expected first message and caption. The caption is only
// compared when a fault comes back.
struct CheckCase {
    const char* what;
    std::function<void(DiagramPropertiesData&)> set;
    // In these rows 0x100 acts as the auto-X switch and 0x200 as the auto-Y switch, as the row
    // names and the kAutoScaleY row show; 0x300 sets both.
    std::int32_t autoMode;
    const char* message; // "" when the record passes
    const char* caption;
};

// Each message is compared exactly with the first fault's UTF-8 text, so any change of wording in
// the checker must be repeated here.
const char* const kSteps = "Too many steps for 'Hi' !";
const char* const kNoStep = "The step of 'Hi' is 0 !";
const char* const kPoints = "Number of points must be between 2 and 2000000 !";
const char* const kLog = "In logarithmic mode only positive values !";
const char* const kRange = "Value range invalid !";
const char* const kSameScale = "Same X and Y scaling needs X and Y ranges within a factor of ten !";

// X spans 0..xSpan and Y spans -ySpan..0, so both spans are positive. Their ratio is ySpan /
// xSpan: 10 and 100 gives 10 and passes, while 10 and 110 gives 11 and fails.
void SameScale(DiagramPropertiesData& d, double xSpan, double ySpan)
{
    d.SameXAndYScale = 1;
    d.XAxes.Slot(0).Min = 0;
    d.XAxes.Slot(0).Max = xSpan;
    d.YAxes.Slot(0).Min = -ySpan;
    d.YAxes.Slot(0).Max = 0;
}

// The rows use mode 0 for sum, 1 for sweep, 2 for a single value, 3 for Fourier, 4 for off, 5 for
// a list and 7 for an unknown mode. By these rows, 1000 sum steps fail while 999.0 pass, and 100
// sweep steps fail while 99 pass.
void Sweep(DiagramPropertiesData& d, std::int32_t mode, double start, double end, double step)
{
    d.Options.Range.Mode = mode;
    d.Options.Range.Start = start;
    d.Options.Range.End = end;
    d.Options.Range.Step = step;
}

// Each row names one limit and the cases on either side of it. Step-count, points, same-scale,
// range and log checks are all reported with their caption.
TEST(DiagramPropertiesCheck, EachCheckAtItsLimits)
{
    const CheckCase cases[] = {
        { "defaults", [](DiagramPropertiesData&) {}, 0x200, "", "" },
        { "same scale, Y ten times X", [](DiagramPropertiesData& d) { SameScale(d, 10, 100); }, 0, "", "" },
        { "same scale, X ten times Y", [](DiagramPropertiesData& d) { SameScale(d, 100, 10); }, 0, "", "" },
        { "same scale, Y eleven times X", [](DiagramPropertiesData& d) { SameScale(d, 10, 110); }, 0, kSameScale,
            "Ravelo Vektis" },
        { "same scale, X eleven times Y", [](DiagramPropertiesData& d) { SameScale(d, 110, 10); }, 0, kSameScale,
            "Ravelo Vektis" },
        { "same scale, Y from the graphs", [](DiagramPropertiesData& d) { SameScale(d, 10, 110); },
            DiagramOptions::kAutoScaleY, "", "" },
        { "same scale, logarithmic Y",
            [](DiagramPropertiesData& d) {
                // Y is 1..1000 against X 0..10, about a hundred times wider, yet the row passes: a
                // logarithmic Y leaves the factor-of-ten check out.
                SameScale(d, 10, 110);
                d.YAxes.Slot(0).SetLog(true);
                d.YAxes.Slot(0).Min = 1;
                d.YAxes.Slot(0).Max = 1000;
            },
            0, "", "" },
        { "no same scale, Y eleven times X",
            [](DiagramPropertiesData& d) {
                // The spans are the same as in the failing eleven-times row. With the switch off
                // the row passes, so the switch alone brings in that check.
                SameScale(d, 10, 110);
                d.SameXAndYScale = 0;
            },
            0, "", "" },
        { "1 point", [](DiagramPropertiesData& d) { d.Options.Points = 1; }, 0, kPoints, "Ravelo Vektis" },
        { "2 points", [](DiagramPropertiesData& d) { d.Options.Points = 2; }, 0, "", "" },
        { "2000000 points", [](DiagramPropertiesData& d) { d.Options.Points = 2000000; }, 0, "", "" },
        { "2000001 points", [](DiagramPropertiesData& d) { d.Options.Points = 2000001; }, 0, kPoints, "Ravelo Vektis" },
        // Taken unsigned, a negative count is a huge one.
        { "-5 points", [](DiagramPropertiesData& d) { d.Options.Points = -5; }, 0, kPoints, "Ravelo Vektis" },
        { "sum 0..1000 step 1", [](DiagramPropertiesData& d) { Sweep(d, 0, 0, 1000, 1); }, 0, kSteps, "Ravelo Vektis" },
        { "sum 0..1000 step 1.001", [](DiagramPropertiesData& d) { Sweep(d, 0, 0, 1000, 1.001); }, 0, "", "" },
        { "sweep 0..99 step 1", [](DiagramPropertiesData& d) { Sweep(d, 1, 0, 99, 1); }, 0, "", "" },
        { "sweep 0..100 step 1", [](DiagramPropertiesData& d) { Sweep(d, 1, 0, 100, 1); }, 0, kSteps, "Ravelo Vektis" },
        { "fourier 50..1050 step 100", [](DiagramPropertiesData& d) { Sweep(d, 3, 50, 1050, 100); }, 0, "", "" },
        { "fourier a million steps", [](DiagramPropertiesData& d) { Sweep(d, 3, 0, 1e6, 1); }, 0, kSteps,
            "Ravelo Vektis" },
        { "negative step, sum", [](DiagramPropertiesData& d) { Sweep(d, 0, 0, 10, -1); }, 0, kSteps, "Ravelo Vektis" },
        { "negative step, sweep", [](DiagramPropertiesData& d) { Sweep(d, 1, 10, 0, -1); }, 0, kSteps,
            "Ravelo Vektis" },
        { "negative step, fourier", [](DiagramPropertiesData& d) { Sweep(d, 3, 0, 10, -1); }, 0, kSteps,
            "Ravelo Vektis" },
        { "backwards range, positive step", [](DiagramPropertiesData& d) { Sweep(d, 0, 10, 0, 1); }, 0, "", "" },
        // A step of 0 is named as such, not taken for too many steps.
        { "zero step, sum", [](DiagramPropertiesData& d) { Sweep(d, 0, 0, 10, 0); }, 0, kNoStep, "Ravelo Vektis" },
        { "zero step, sweep", [](DiagramPropertiesData& d) { Sweep(d, 1, 0, 10, 0); }, 0, kNoStep, "Ravelo Vektis" },
        { "fourier 0..0 step 0", [](DiagramPropertiesData& d) { Sweep(d, 3, 0, 0, 0); }, 0, kNoStep, "Ravelo Vektis" },
        { "zero step, single value", [](DiagramPropertiesData& d) { Sweep(d, 2, 0, 0, 0); }, 0, "", "" },
        { "negative step, single value", [](DiagramPropertiesData& d) { Sweep(d, 2, 0, 10, -1); }, 0, "", "" },
        { "negative step, off", [](DiagramPropertiesData& d) { Sweep(d, 4, 0, 10, -1); }, 0, "", "" },
        { "negative step, list", [](DiagramPropertiesData& d) { Sweep(d, 5, 0, 10, -1); }, 0, "", "" },
        { "unknown mode", [](DiagramPropertiesData& d) { Sweep(d, 7, 0, 10, 1); }, 0, kSteps, "Ravelo Vektis" },
        { "CXMin 3 = CXMax 3",
            [](DiagramPropertiesData& d) {
                // Equal CXMin and CXMax are refused. A reversed pair is swapped without a message
                // instead, as QuietRepairsStayInTheRecord shows.
                d.Options.CXMin = 3;
                d.Options.CXMax = 3;
            },
            0, "Invalid X range !", "Ravelo Vektis" },
        { "log Y 2 from -1, auto-Y",
            [](DiagramPropertiesData& d) {
                // With auto-Y set, a log Y slot starting at -1 passes. The next row, with auto-X
                // only, fails with a caption naming the slot.
                d.YAxes.Slot(2).SetLog(true);
                d.YAxes.Slot(2).Min = -1;
            },
            0x200, "", "" },
        { "log Y 2 from -1, no auto-Y",
            [](DiagramPropertiesData& d) {
                d.YAxes.Slot(2).SetLog(true);
                d.YAxes.Slot(2).Min = -1;
            },
            0x100, kLog, "Y axis 2" },
        { "empty Y 4 range",
            [](DiagramPropertiesData& d) {
                // An empty Y range is refused even with both auto switches set.
                d.YAxes.Slot(4).Min = 5;
                d.YAxes.Slot(4).Max = 5;
            },
            0x300, kRange, "Y axis 4" },
        // Absolute values in conversion 3 make every Y slot logarithmic: -1..10 cannot stay.
        { "conversion 3, Y 0 from -1",
            [](DiagramPropertiesData& d) {
                // The caption names Y axis 0 even though slot 0 itself was never set logarithmic.
                d.Conversion = DiagramSettings::kConvAbs2;
                d.YAxes.Slot(0).Min = -1;
            },
            0, kLog, "Y axis 0" },
        { "log X from -1, no auto-X",
            [](DiagramPropertiesData& d) {
                // With auto-Y only, the X log check still runs, and its caption is "X axis" with
                // no number. Auto-X in the next row lets the same values pass.
                d.XAxes.Slot(0).SetLog(true);
                d.XAxes.Slot(0).Min = -1;
            },
            0x200, kLog, "X axis" },
        { "log X from -1, auto-X",
            [](DiagramPropertiesData& d) {
                d.XAxes.Slot(0).SetLog(true);
                d.XAxes.Slot(0).Min = -1;
            },
            0x100, "", "" },
        // Five digits resolve 1000..1001, two do not.
        { "narrow X, 5 digits",
            [](DiagramPropertiesData& d) {
                d.XAxes.Slot(0).Min = 1000;
                d.XAxes.Slot(0).Max = 1001;
                d.NumDigits = 5;
            },
            0, "", "" },
        { "narrow X, 2 digits",
            [](DiagramPropertiesData& d) {
                // This is the same 1000..1001 span as the row above; only NumDigits drops to 2.
                d.XAxes.Slot(0).Min = 1000;
                d.XAxes.Slot(0).Max = 1001;
                d.NumDigits = 2;
            },
            0, kRange, "X axis" },
    };
    // Each row takes a fresh copy, because the check writes its quiet repairs into the record, and
    // a shared copy would carry them into later rows.
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        DiagramPropertiesData d = Passing();
        c.set(d);
        const std::vector<PropertiesFault> faults = CheckDiagramProperties(d, c.autoMode);
        EXPECT_EQ(FirstMessage(faults), c.message);
        if (!faults.empty()) {
            EXPECT_EQ(faults.front().caption.utf8_string(), c.caption);
        }
    }
}

// The check takes the record by reference. Values it can repair are set right in place and produce
// no fault.
TEST(DiagramPropertiesCheck, QuietRepairsStayInTheRecord)
{
    DiagramPropertiesData d = Passing();
    // A backwards sum range of 10..0 comes back as 0..10.
    Sweep(d, 0, 10, 0, 1);
    d.Options.CXMin = 5;
    d.Options.CXMax = 1;
    d.YAxes.Slot(2).SetLog(true);
    d.YAxes.Slot(2).Min = -1;
    d.YAxes.Slot(2).Max = 50;
    // kAutoScaleY is what lets the log slot with Min -1 through, to be repaired instead of
    // refused.
    EXPECT_TRUE(CheckDiagramProperties(d, DiagramOptions::kAutoScaleY).empty());
    EXPECT_EQ(d.Options.Range.Start, 0);
    EXPECT_EQ(d.Options.Range.End, 10);
    EXPECT_EQ(d.Options.CXMin, 1);
    EXPECT_EQ(d.Options.CXMax, 5);
    // Y slot 2, given -1..50, is left as 1..10 after the check.
    EXPECT_EQ(d.YAxes.Slot(2).Min, 1);
    EXPECT_EQ(d.YAxes.Slot(2).Max, 10);
}

// The check does not stop at the first fault: it returns one per refused value, in the order it
// checks them.
TEST(DiagramPropertiesCheck, EveryFaultIsToldInTurn)
{
    DiagramPropertiesData d = Passing();
    Sweep(d, 0, 0, 1000, 1);
    d.Options.Points = 1;
    d.YAxes.Slot(1).Min = 3;
    d.YAxes.Slot(1).Max = 3;
    // A NaN maximum on X slot 0 is refused. It is reported after the Y slots, with axis 0 and the
    // caption "X axis".
    d.XAxes.Slot(0).Max = std::nan("");
    const std::vector<PropertiesFault> faults = CheckDiagramProperties(d, 0);
    // An ASSERT here keeps the indexed loop below from reading past the end of faults.
    ASSERT_EQ(faults.size(), 4U);
    EXPECT_EQ(faults[0].message.utf8_string(), kSteps);
    EXPECT_EQ(faults[1].message.utf8_string(), kPoints);
    EXPECT_EQ(faults[2].caption.utf8_string(), "Y axis 1");
    EXPECT_EQ(faults[3].caption.utf8_string(), "X axis");
    // Where each refused value is, for the dialog to open at again.
    const std::pair<int, int> places[] = { { kPropertiesHiPage, 0 }, { kPropertiesCalculationPage, 0 },
        { kPropertiesAxisPage, 1 }, { kPropertiesAxisPage, 0 } };
    // Axis 0 appears both for faults outside the axis page and for the X axis fault, so page and
    // axis are always checked together.
    for (std::size_t i = 0; i < faults.size(); ++i) {
        EXPECT_EQ(faults[i].page, places[i].first) << i;
        EXPECT_EQ(faults[i].axis, places[i].second) << i;
    }
}

// The auto switches are decided on the working copy: only a range the user changed clears one,
// and a range merely given backwards is put in order and counts as unchanged.
TEST(DiagramPropertiesCheck, ChangedRangesClearTheAutoSwitchesOfTheWorkingCopy)
{
    // This is the state before editing. Its X and Y axes are what each changed working copy is
    // compared with.
    const DiagramPropertiesData before = Passing();
    struct Case {
        const char* what;
        std::function<void(DiagramPropertiesData&)> set;
        std::int32_t expected;
    };
    const Case cases[] = {
        { "untouched", [](DiagramPropertiesData&) {}, 0x302 },
        { "X 0 backwards",
            [](DiagramPropertiesData& d) {
                d.XAxes.Slot(0).Min = 10;
                d.XAxes.Slot(0).Max = 0;
            },
            0x302 },
        { "X 0 max", [](DiagramPropertiesData& d) { d.XAxes.Slot(0).Max = 20; }, 0x202 },
        // Only X slot 0 counts for auto-X.
        { "X 1 max", [](DiagramPropertiesData& d) { d.XAxes.Slot(1).Max = 20; }, 0x302 },
        { "Y 3 min", [](DiagramPropertiesData& d) { d.YAxes.Slot(3).Min = 2; }, 0x102 },
        { "both",
            [](DiagramPropertiesData& d) {
                d.XAxes.Slot(0).Min = -1;
                d.YAxes.Slot(0).Max = 11;
            },
            0x002 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DiagramPropertiesData d = before;
        c.set(d);
        // Every case starts from 0x302. By the expected values, a change to X slot 0 clears 0x100,
        // a change to any Y slot clears 0x200, and 0x002 is never touched.
        std::int32_t autoMode = 0x302;
        OrderRangesAndAutoMode(d, before.XAxes, before.YAxes, autoMode);
        EXPECT_EQ(autoMode, c.expected);
        // In the backwards case, 10..0 is put in order to 0..10, which equals the old range, so no
        // switch is cleared.
        EXPECT_LE(d.XAxes.Slot(0).Min, d.XAxes.Slot(0).Max);
    }
}

TEST(DiagramPropertiesRecord, FilledFromTheDiagramAndAppliedBack)
{
    DiagDataObj data;
    data.PostProc = 1;
    data.PostProcTerm.Set(L"y*2");
    data.Points = 500;
    data.Colour = 0x123456;
    data.FontTitle.Size = 30;
    data.Settings[0].Mode = DiagramSettings::kModeFrame;
    data.Settings[0].Title.Set(L"first");
    data.Settings[0].YAxes.Slot(3).Max = 99;
    data.Settings[0].SameXAndYScale = 1;

    // The record is filled for diagram 0, with page 1 and axis 3 stored in Page and AxisNumber for
    // the dialog to open at.
    DiagramPropertiesData props = DiagramPropertiesFrom(data, 0, 1, 3);
    EXPECT_EQ(props.Mode, DiagramSettings::kModeFrame);
    EXPECT_TRUE(props.PostProc);
    EXPECT_STREQ(props.PostProcTerm.GetData(), L"y*2");
    EXPECT_EQ(props.Options.Points, 500);
    EXPECT_EQ(props.Colour, 0x123456);
    EXPECT_EQ(props.FontTitle.Size, 30);
    EXPECT_STREQ(props.Title.GetData(), L"first");
    EXPECT_EQ(props.YAxes.Slot(3).Max, 99);
    EXPECT_EQ(props.Page, 1);
    EXPECT_EQ(props.AxisNumber, 3);
    EXPECT_EQ(props.SameXAndYScale, 1);
    // NumDigits is not set on data above, so 3 is the value the default settings carry.
    EXPECT_EQ(props.NumDigits, 3);

    props.PostProc = false;
    // The term is 150 characters long. After applying, the diagram holds only its first 99.
    props.PostProcTerm = std::wstring(150, L't').c_str();
    props.Options.Points = 42;
    props.Conversion = DiagramSettings::kConvPhase;
    props.Title = L"changed";
    props.NumDigits = 6;
    props.XAxes.Slot(0).Max = 77;
    // Y slot 3 is made current in the record, yet after applying the diagram's Y index is 0, so
    // the current slot is not carried across.
    props.XAxes.SetCurrent(0);
    props.YAxes.SetCurrent(3);
    // The arguments are the record, the target diagram, diagram index 0 and the auto mode. The
    // auto mode is stored into data.AutoMode as given.
    ApplyDiagramProperties(props, data, 0, 0x2);
    EXPECT_EQ(data.PostProc, 0);
    // Turning PostProc off also sets the graphs' mode to 0. The Fourier tests show both switching
    // on together.
    EXPECT_EQ(data.Graphs.GetMode(), 0);
    EXPECT_EQ(std::wstring(data.PostProcTerm.GetText()), std::wstring(99, L't'));
    EXPECT_EQ(data.Points, 42);
    EXPECT_EQ(data.AutoMode, 0x2);
    const DiagramSettings& s = data.Settings[0];
    EXPECT_EQ(s.Conversion, DiagramSettings::kConvPhase);
    EXPECT_STREQ(s.Title.GetText(), L"changed");
    EXPECT_EQ(s.NumDigits, 6);
    // SameXAndYScale was not changed in the record and comes back as 1.
    EXPECT_EQ(s.SameXAndYScale, 1);
    EXPECT_EQ(s.XAxes.Slot(0).Max, 77);
    EXPECT_EQ(s.YAxes.GetIndex(), 0U);
    // DiagramIndex takes the index passed to ApplyDiagramProperties.
    EXPECT_EQ(s.DiagramIndex, 0);
}

// Diagram 2 while off shows the real part; confirming its record switches it on.
TEST(DiagramPropertiesRecord, ConfirmingASwitchedOffSecondDiagramShowsIt)
{
    DiagDataObj data;
    ASSERT_EQ(data.Settings[1].Conversion, DiagramSettings::kConvOff);
    // Diagram 2 is switched off in a new diagram, yet its record carries kConvReal.
    const DiagramPropertiesData props = DiagramPropertiesFrom(data, 1, 0, 0);
    EXPECT_EQ(props.Conversion, DiagramSettings::kConvReal);
    // The diagram's own AutoMode is passed back unchanged, so only the conversion and the index
    // can differ afterwards.
    ApplyDiagramProperties(props, data, 1, data.AutoMode);
    EXPECT_EQ(data.Settings[1].Conversion, DiagramSettings::kConvReal);
    EXPECT_EQ(data.Settings[1].DiagramIndex, 1);
}

// Both scaled kinds are traced from one diagram set up against them: log X, a Y unit, phase
// conversion, an end-values mode and 0x102. With fundamental start 0.5, X becomes -1.5..1.5 in [s]
// and linear, and Y becomes -1.3..1.3 with no unit. The conversion becomes real, end-values is
// replaced by a custom title, and post-processing is switched on.
TEST(FourierRecord, ScaledKindsSetUpDiagramOne)
{
    struct Case {
        std::int32_t kind;
        const wchar_t* term;
        const wchar_t* title;
    };
    for (const Case& c : { Case { kFourierSymmetric, L"4\\pi*y", L"Fourier summing-Values -1 to 1" },
             Case { kFourierPositive, L"2\\pi*y+1\\2", L"Fourier summing-Values 0 to 1" } }) {
        SCOPED_TRACE(c.kind);
        DiagDataObj data;
        data.AutoMode = 0x102;
        data.Settings[0].Mode = DiagramSettings::kModeFrame | DiagramSettings::kModeEndValues;
        data.Settings[0].Conversion = DiagramSettings::kConvPhase;
        data.Settings[0].XAxes.Slot(0).SetLog(true);
        data.Settings[0].YAxes.Slot(0).Unit.Set(L"V");
        // A record filled from a diagram has Result 0, so nothing would be applied until the test
        // marks it valid.
        FourierSettings settings = FourierSettingsFrom(data);
        EXPECT_EQ(settings.Result, 0);
        settings.Range.Start = 0.5;
        settings.Range.Step = 1;
        settings.Range.End = 10.5;
        settings.Range.Label.Set(L"pulse");
        // Result joins the kFourierValid mark with the kind. The second test shows that without
        // the mark nothing is applied.
        settings.Result = kFourierValid | c.kind;
        ASSERT_TRUE(ApplyFourierSettings(settings, data));
        const DiagramSettings& s = data.Settings[0];
        EXPECT_EQ(s.XAxes.Slot(0).Min, -1.5);
        EXPECT_EQ(s.XAxes.Slot(0).Max, 1.5);
        EXPECT_STREQ(s.XAxes.Slot(0).Unit.GetText(), L"[s]");
        EXPECT_FALSE(s.XAxes.Slot(0).IsLog());
        EXPECT_EQ(s.YAxes.Slot(0).Min, -1.3);
        EXPECT_EQ(s.YAxes.Slot(0).Max, 1.3);
        EXPECT_STREQ(s.YAxes.Slot(0).Unit.GetText(), L"");
        EXPECT_EQ(s.Conversion, DiagramSettings::kConvReal);
        EXPECT_EQ(s.Mode, DiagramSettings::kModeFrame | DiagramSettings::kModeCustomTitle);
        EXPECT_STREQ(s.Title.GetText(), c.title);
        EXPECT_STREQ(data.PostProcTerm.GetText(), c.term);
        EXPECT_EQ(data.PostProc, 1);
        EXPECT_EQ(data.Graphs.GetMode(), 1);
        // 0x102 becomes 0x202: the auto-X switch is cleared and auto-Y is set.
        EXPECT_EQ(data.AutoMode, 0x202);
        EXPECT_EQ(data.Range.Mode, CalcRangeRec::kModeFourier);
        EXPECT_STREQ(data.Range.Label.GetText(), L"pulse");
        EXPECT_EQ(data.Range.End, 10.5);
    }
}

// The unadjusted kind writes only the Fourier range. Post-processing, auto mode and axes keep the
// values held before.
TEST(FourierRecord, UnadjustedKindTakesOnlyTheRangeAndInvalidRecordsNothing)
{
    DiagDataObj data;
    // This is a copy of the untouched diagram, kept to compare the fields that must not move.
    const DiagDataObj before = data;
    FourierSettings settings = FourierSettingsFrom(data);
    settings.Range.Start = 50;
    settings.Range.Step = 100;
    settings.Range.End = 1050;
    settings.Result = kFourierValid | kFourierUnadjusted;
    ASSERT_TRUE(ApplyFourierSettings(settings, data));
    EXPECT_EQ(data.Range.Mode, CalcRangeRec::kModeFourier);
    EXPECT_EQ(data.Range.Start, 50);
    EXPECT_EQ(data.PostProc, 0);
    EXPECT_EQ(data.AutoMode, before.AutoMode);
    EXPECT_EQ(data.Settings[0].XAxes.Slot(0).Max, before.Settings[0].XAxes.Slot(0).Max);

    // Without the mark, or with a fundamental no X range can be derived from, nothing changes.
    for (const auto& [result, start] : { std::pair { 0x0, 50.0 }, std::pair { 0xF0, 0.0 }, std::pair { 0xF1, -2.0 },
             std::pair { 0xF0, std::nan("") }, std::pair { 0xF0, HUGE_VAL } }) {
        SCOPED_TRACE(start);
        // A new diagram for each pair means one pair's writes cannot hide another's. Range off,
        // PostProc 0 and X maximum 10 are what a new diagram holds.
        DiagDataObj untouched;
        settings.Result = result;
        settings.Range.Start = start;
        EXPECT_FALSE(ApplyFourierSettings(settings, untouched));
        EXPECT_EQ(untouched.Range.Mode, CalcRangeRec::kModeOff);
        EXPECT_EQ(untouched.PostProc, 0);
        EXPECT_EQ(untouched.Settings[0].XAxes.Slot(0).Max, 10);
    }
}

} // namespace
} // namespace rv
