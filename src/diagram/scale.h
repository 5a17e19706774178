// The scale of a diagram at drawing time: the pixel rectangle of the plot area and the conversion
// between values and device coordinates on linear and logarithmic axes.
//
// A SkalObj does not own its axes; the diagram attaches the axis arrays of its settings at every
// layout. Every conversion uses the current slot of the attached array, so callers select the axis
// first. Device Y grows downwards. Pixel results saturate instead of overflowing, whatever the value.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/saturate.h"
#include "diagram/axis.h"

class GraphBaseObj { };

// Anything drawn into a device context with a size that follows the window.
class GraphObj : public GraphBaseObj {
public:
    // Font point sizes are multiplied by this ratio to the scale factor.
    static constexpr float kFontScaleRatio = 13.0f;

    void SetScale(double factor)
    {
        ScaleFactor = factor;
        FontScale = static_cast<float>(kFontScaleRatio * factor);
    }
    bool Contains(int x, int y) const { return left <= x && x <= right && top <= y && y <= bottom; }

    double ScaleFactor = 1.0; // device units per design unit
    float FontScale = kFontScaleRatio;
    std::int32_t left = 0;
    std::int32_t right = 0;
    std::int32_t top = 0;
    std::int32_t bottom = 0;
};

// The pixel of a value on one axis, running from `start` (the pixel of its minimum) towards `end`
// over a plot of `extent` pixels. ValueToPixelX and ValueToPixelY go through it; a graph takes it
// once for all its points.
class AxisPixels {
public:
    // direction: 1 where pixels grow with the value (X), -1 where they shrink (Y).
    AxisPixels(const AxisRec& axis, int start, int end, double extent, double direction);

    int operator()(double v) const
    {
        if (log_) {
            if (v <= kLogFloor)
                return floorPixel_;
        } else {
            if (v > high_)
                return highPixel_;
            if (v < low_)
                return lowPixel_;
        }
        // The distance from the low end, saturated; an undefined one (a NaN value, an infinite
        // factor times 0) is 0.
        const double d = log_ ? factor_ * std::log(v) - logOffset_ : factor_ * (v - min_);
        const double offset = static_cast<double>(rv::SaturateToInt(d + 0.5));
        return rv::SaturateToInt(start_ + direction_ * offset);
    }

    // Values at or below this are drawn at a fixed place just outside a logarithmic axis.
    static constexpr double kLogFloor = 1e-150;
    static constexpr int kLogFloorGap = 10;

private:
    bool log_ = false;
    double min_ = 0.0;
    double factor_ = 0.0;
    double logOffset_ = 0.0;
    double high_ = 0.0;
    double low_ = 0.0;
    double start_ = 0.0;
    double direction_ = 1.0;
    int highPixel_ = 0;
    int lowPixel_ = 0;
    int floorPixel_ = 0;
};

class SkalObj : public GraphObj {
public:
    SkalObj() { SetScale(1.0); }
    SkalObj(const SkalObj&) = default;
    SkalObj& operator=(const SkalObj&) = default;
    virtual ~SkalObj() = default;

    // Stores the rectangle and recomputes the scale factor and log offset of all ten axes.
    virtual void SetPixelRect(int l, int r, int t, int b);

    // GraphObj::SetScale, then the scaled sizes of lines, ticks, cursors and the legend frame.
    void SetScale(double factor);
    void AttachAxes(int l, int r, int t, int b, AxisArr* xAxes, AxisArr* yAxes);

    int ValueToPixelX(double v) const { return PixelsX()(v); }
    int ValueToPixelY(double v) const { return PixelsY()(v); }
    // The mappings of the current axes.
    AxisPixels PixelsX() const;
    AxisPixels PixelsY() const;
    double PixelToValueX(int px) const;
    double PixelToValueY(int py) const;

    AxisArr* XAxes = nullptr; // not owned
    AxisArr* YAxes = nullptr;
    std::int32_t LineWidth = 0;
    std::int32_t FrameWidth = 0;
    std::int32_t TickLength = 0;
    std::int32_t CursorDashLength = 0;
    std::int32_t CursorDashPeriod = 0;
    std::int32_t CursorPenWidth = 0;
    std::int32_t LegendFrameWidth = 0;
};
