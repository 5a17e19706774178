// The working records of the diagram properties and Fourier commands, and what the commands do
// with them apart from any window: a record filled from a diagram, the checks a confirmed (or
// cancelled) record must pass before it may reach the diagram, and the record applied back.
//
// The dialogs edit these records and reject nothing themselves; the commands keep the dialog
// coming back until the checks pass, so every check lives here, in the order the user sees the
// messages, and the tests run it without a window.
#pragma once

#include <cstdint>
#include <vector>
#include <wx/string.h>

#include "core/fixedwstr.h"
#include "core/klpstr.h"
#include "diagram/axis.h"
#include "diagram/diagdata.h"

// What the diagram properties dialog shows and edits of the active diagram.
struct DiagramPropertiesData {
    std::int32_t Mode = 0; // the diagram's style bits (DiagramSettings::kMode...)
    bool PostProc = false;
    KLPStr PostProcTerm;
    // Display conversion 0..7; a diagram that is off is shown as 0 (real part).
    std::uint8_t Conversion = DiagramSettings::kConvReal;
    std::int32_t Colour = 0xFFFFFF;
    AxisArr XAxes;
    AxisArr YAxes;
    KLPStr Title;
    FontRec FontAxis;
    FontRec FontTitle;
    FontRec FontAxisLabels;
    DiagramOptionsBase Options;
    std::int32_t NumDigits = DiagramSettings::kDefaultNumDigits;
    std::int32_t Page = 0; // the notebook page the dialog opens at
    std::int32_t AxisNumber = 0; // the Y axis slot the dialog shows first
    std::int32_t SameXAndYScale = 0;
};

// What the Fourier options dialog edits: the parameter range and the result word, the chosen
// kind in the low four bits with kFourierValid added when the entries were valid.
struct FourierSettings {
    FourierRangeRec Range;
    std::int32_t Result = 0;
};

namespace rv {

inline constexpr std::int32_t kFourierValid = 0xF0;
inline constexpr std::int32_t kFourierKindMask = 0x0F;
// The kinds: sum scaled to -1..1, sum scaled to 0..1, the output left as it comes.
inline constexpr std::int32_t kFourierSymmetric = 0;
inline constexpr std::int32_t kFourierPositive = 1;
inline constexpr std::int32_t kFourierUnadjusted = 2;
// The post-processor terms of the two scaled kinds, as the user would type them.
inline constexpr const wchar_t* kFourierTermSymmetric = L"4\\pi*y";
inline constexpr const wchar_t* kFourierTermPositive = L"2\\pi*y+1\\2";
// Sweeps may take at most Step times these many values per mode (sum, sweep, Fourier).
inline constexpr double kMaxSumSteps = 1000.0;
inline constexpr double kMaxSweepSteps = 100.0;
inline constexpr double kMaxFourierSteps = 1000000.0;

// The record of diagram `diagram` (0 or 1) of `data`, opening at `page` with Y slot `axis`.
DiagramPropertiesData DiagramPropertiesFrom(const DiagDataObj& data, int diagram, int page, int axis);

// After OK: every axis slot of the record is put in order, and the auto switches of the working
// copy `autoMode` are cleared for the ranges the user changed against the axes as they were
// (auto-X for X slot 0, auto-Y for any Y slot).
void OrderRangesAndAutoMode(
    DiagramPropertiesData& data, const AxisArr& oldX, const AxisArr& oldY, std::int32_t& autoMode);

// The pages of the diagram properties dialog.
inline constexpr int kPropertiesAxisPage = 0;
inline constexpr int kPropertiesStylesPage = 1;
inline constexpr int kPropertiesCalculationPage = 2;
inline constexpr int kPropertiesHiPage = 3;

// One failed check: its message, the caption of its message box, and where the refused value is
// (the page, and the Y axis slot on the axis page), which the dialog opens at again.
struct PropertiesFault {
    wxString message;
    wxString caption;
    int page = kPropertiesAxisPage;
    int axis = 0;
};

// Every check in order on the record, with the auto switches of `autoMode`. A check may repair
// the record quietly (a parameter range given backwards, CXMin above CXMax, a negative log range
// with automatic scaling); what it cannot repair is a fault. Empty when the record may be applied.
std::vector<PropertiesFault> CheckDiagramProperties(DiagramPropertiesData& data, std::int32_t autoMode);

// The record into diagram `diagram` of `data`, with `autoMode` as its auto switches. The window
// passes the post-processor term on to its function list and rescales.
void ApplyDiagramProperties(const DiagramPropertiesData& props, DiagDataObj& data, int diagram, std::int32_t autoMode);

// The Fourier record of a diagram: its parameter range, result word 0.
FourierSettings FourierSettingsFrom(const DiagDataObj& data);

// A fundamental the Fourier kinds can derive an X range from: finite and above 0.
bool IsUsableFundamental(double frequency);

// The confirmed record into `data`: the parameter range in Fourier mode and, for the two scaled
// kinds, diagram 1's first axes, title and mode with the post-processor term switched on and
// automatic Y scaling. False, with `data` unchanged, for a record without kFourierValid or with a
// fundamental that is not usable.
bool ApplyFourierSettings(const FourierSettings& settings, DiagDataObj& data);

} // namespace rv
