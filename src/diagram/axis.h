// The stored coordinate system of a diagram: one axis record, the fixed array of five axes that each
// diagram keeps for X and for Y, and the settings of one diagram (axes, display conversion of complex
// values, title, option bits) with the range test that every stored axis range must pass.
//
// These are plain values: a diagram record, an undo snapshot and a clipboard image copy them as a
// whole, so texts sit in fixed buffers. The scale factors inside an axis are derived state that the
// layout rewrites (see scale.h).
#pragma once

#include <cstdint>

#include "core/fixedwstr.h"
#include "parser/cpx.h"

class AxisRec {
public:
    enum : std::int32_t {
        kFlagLog = 0x1,
        kFlagVisible = 0x2,
        kFlagRightSide = 0x4, // Y axes: drawn on the right of the plot
    };

    std::int32_t& GetFlags() { return Flags; }
    std::int32_t GetFlags() const { return Flags; }
    void SetFlags(std::int32_t flags) { Flags = flags; }
    bool IsLog() const { return (Flags & kFlagLog) != 0; }
    AxisRec& SetLog(bool on) { return SetBit(kFlagLog, on); }
    bool IsVisible() const { return (Flags & kFlagVisible) != 0; }
    AxisRec& SetVisible(bool on) { return SetBit(kFlagVisible, on); }
    bool IsRightSide() const { return (Flags & kFlagRightSide) != 0; }
    AxisRec& SetRightSide(bool on) { return SetBit(kFlagRightSide, on); }

    // Bits other than the three above are carried unchanged.
    std::int32_t Flags = 0;
    FixedWStr Unit; // the axis title
    // The owner sets the range before use; 1..10 is the range every reset gives.
    double Min = 1.0;
    double Max = 10.0;
    // Measured by the last layout, in device units; not stored.
    std::int32_t LabelWidth = 0;
    std::int32_t LabelHeight = 0;
    // Pixels per value unit (linear) or per unit of ln (logarithmic), and ln(Min) times that factor;
    // computed by SkalObj::SetPixelRect.
    double ScaleFactor = 1.0;
    double LogOffset = 0.0;

private:
    AxisRec& SetBit(std::int32_t bit, bool on)
    {
        Flags = on ? (Flags | bit) : (Flags & ~bit);
        return *this;
    }
};

// Five axis slots with a cursor; slot 0 is the primary axis. Walked like the lists.
class AxisArr {
public:
    static constexpr unsigned kSlots = 5;

    void Prepare() { }
    unsigned GetIndex() const { return index_; }
    unsigned GetLastIndex() const { return kSlots - 1; }
    void MoveFirst() { index_ = 0; }
    bool MoveNext()
    {
        if (index_ >= kSlots - 1)
            return false;
        ++index_;
        return true;
    }
    // Indices beyond the last slot are ignored.
    void SetCurrent(unsigned i)
    {
        if (i < kSlots)
            index_ = i;
    }
    AxisRec* GetCurrent() { return &slots_[index_]; }
    const AxisRec* GetCurrent() const { return &slots_[index_]; }
    AxisRec* operator->() { return GetCurrent(); }
    const AxisRec* operator->() const { return GetCurrent(); }

    // Direct access to a slot without moving the cursor; an index beyond the last slot gives the
    // last slot, so an index read from outside can never reach past the array.
    AxisRec& Slot(unsigned i) { return slots_[i < kSlots ? i : kSlots - 1]; }
    const AxisRec& Slot(unsigned i) const { return slots_[i < kSlots ? i : kSlots - 1]; }

private:
    AxisRec slots_[kSlots];
    std::uint32_t index_ = 0;
};

class DiagramSettings {
public:
    // Display conversion of complex Y values.
    enum : std::uint8_t {
        kConvReal = 0,
        kConvImag = 1,
        kConvAbs = 2,
        kConvAbs2 = 3, // the same as kConvAbs
        kConvDecibel = 4,
        kConvPhase = 5, // degrees
        kConvDelay = 6,
        kConvLocus = 7, // X becomes the real part, Y the imaginary part
        kConvOff = 8, // the diagram is not shown
    };
    // Bits of Mode.
    enum : std::int32_t {
        kModeCustomTitle = 0x01,
        kModeFrame = 0x02,
        kModeXMantissaGrid = 0x04,
        kModeYMantissaGrid = 0x08,
        kModeXNumbersVertical = 0x10,
        kModeEndValues = 0x20,
    };
    static constexpr std::int32_t kDefaultNumDigits = 3;
    // NumDigits feeds 10^(NumDigits - 1); values outside this range are brought into it.
    static constexpr std::int32_t kMinNumDigits = 1;
    static constexpr std::int32_t kMaxNumDigits = 15;

    DiagramSettings() = default;

    void Assign(const DiagramSettings& other) { *this = other; }
    // The title is cut to what the fixed buffer holds; SameXAndYScale is cleared.
    void SetDisplay(std::uint8_t conversion, std::uint8_t diagramIndex, std::int32_t mode, const wchar_t* title,
        std::int32_t numDigits);
    // Every slot of both arrays: empty unit text, range 1..10, visible only in slot 0; other flag
    // bits are kept. Both cursors end at the last slot.
    void ResetAxes();

    static void OrderAxisRange(AxisRec& axis);
    // The range can be laid out and drawn: finite, Min < Max, |Max| < 1e50, wider than the
    // resolution of NumDigits digits, and on a logarithmic axis Min > 1e-50 and Max >= 2 Min.
    bool IsValidAxisRange(const AxisRec& axis) const;
    // The range reaches beyond what any resolution lets an axis show: an end of 1e50 or more in
    // size, or on a logarithmic axis Min at or below 1e-50.
    static bool IsBeyondAxisReach(const AxisRec& axis);
    // 1 plus the visible Y axes among slots 1 to 4; leaves the Y cursor at slot 4.
    int CountYAxes();

    // The plotted value of a complex Y by Conversion; in locus mode x receives the real part.
    // Faults (log of 0, division by a zero x) give infinities or NaN, never a stop.
    double DisplayedYValue(const Cpx& y, double& x) const;

    // Brings settings that came from outside into a usable state: NumDigits bounded, and every axis
    // slot whose range fails IsValidAxisRange given 1..10, its title, visibility and flags kept; the
    // other slots keep their ranges. True when nothing had to change.
    bool Repair();

    AxisArr XAxes;
    AxisArr YAxes;
    std::uint8_t Conversion = kConvReal;
    // 0 for diagram 1, 1 for diagram 2: which of a graph's axis-index bytes apply. Not stored.
    std::uint8_t DiagramIndex = 0;
    std::int32_t Mode = 0;
    FixedWStr Title;
    std::int32_t NumDigits = kDefaultNumDigits;
    std::uint8_t SameXAndYScale = 0;
};

// The settings of diagram 1 (index 0) and diagram 2 (index 1).
class DiagramSettingsPair {
public:
    // Any index other than 1 gives diagram 1.
    DiagramSettings& operator[](int i) { return settings_[i == 1 ? 1 : 0]; }
    const DiagramSettings& operator[](int i) const { return settings_[i == 1 ? 1 : 0]; }

private:
    DiagramSettings settings_[2];
};
