// Changing axis ranges to fit: AutoscaleAxes fits the Y axes (and on request the X axes) of one
// diagram to the graphs shown in it; ZoomAxisRange widens or narrows one axis by a factor. Both keep
// the previous range of an axis whenever the new one would not pass the range test.
#pragma once

#include "diagram/axis.h"

class GraphManagerObj;
class ParserObj;

namespace rv {

// Bits of the options of AutoscaleAxes (the diagram's AutoMode).
inline constexpr int kAutoscaleX = 0x100;
inline constexpr int kAutoscaleY = 0x200;
// Factors of the zoom commands and of autoscale's margin.
inline constexpr double kZoomInFactor = 8.0 / 7.0;
inline constexpr double kZoomOutFactor = 0.8;
inline constexpr double kAutoscaleMargin = 0.98;

// A factor above 1 narrows the range, below 1 widens it. True when the axis was changed.
bool ZoomAxisRange(const DiagramSettings& settings, AxisRec& axis, double factor);

// What AutoscaleAxes met besides the ranges it set.
struct AutoscaleReport {
    // A range failed for reaching beyond what an axis shows (DiagramSettings::IsBeyondAxisReach).
    bool tooWide = false;
    // Values at or below 0 were left out of a logarithmic axis that was fitted: they are not drawn.
    bool leftOutOfLogAxis = false;
    // A fitted logarithmic axis had values but none above 0: it kept its range.
    bool noPositiveValue = false;
};

// Fits the ranges to the graphs of `manager` shown in this diagram, each passed through the
// post-processor of `parser` (may be null). Values that are not finite are left out, and so are
// the points a logarithmic axis cannot show (a value at or below 0 on it): a graph that reaches
// below 0 does not take the others' range. The manager is left with its last graph selected. True
// when every requested range could be set; `report`, when given, is told what else was met.
bool AutoscaleAxes(DiagramSettings& settings, int options, ParserObj* parser, GraphManagerObj& manager,
    AutoscaleReport* report = nullptr);

} // namespace rv
