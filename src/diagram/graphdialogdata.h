// The record the graph properties dialog edits: one graph's appearance, its name, a line of
// information about its points and the diagram's legend font, filled from a graph (or from the
// user's defaults for a new one) and applied back to a graph after the dialog.
#pragma once

#include <cstdint>

#include "core/klpstr.h"
#include "diagram/diagdata.h"
#include "diagram/graphdata.h"

struct GraphDialogData {
    // X axis in diagram 1 and 2, then Y axis in diagram 1 and 2, as in the graph.
    std::uint8_t AxisIndex[4] = { 0, 0, 0, 0 };
    std::uint16_t Flags = GraphDataObj::kDefaultFlags;
    std::int16_t Style = GraphDataObj::kDefaultStyle;
    std::int32_t Symbol = 0;
    KLPStr Name;
    // "In File :" and the value file of a linked graph, else the number of points.
    KLPStr Info;
    // 0: the graph keeps its colour.
    std::int32_t Colour = 0;
    LegendFontRec Legend;
};

namespace rv {

// Style values of a graph and the bit that asks for approximation splines.
inline constexpr std::int16_t kStyleMarkPoints = 0;
inline constexpr std::int16_t kStyleInterpolate = 1;
inline constexpr std::int16_t kStyleMarkAndInterpolate = 2;
inline constexpr std::int16_t kStyleSplines = 4;
// Bit 0 of the symbol word: no symbol.
inline constexpr std::int32_t kSymbolNone = 0x0001;

// The record of an existing graph.
GraphDialogData GraphDialogDataFrom(const GraphDataObj& graph, const LegendFontRec& legend);
// The record of a new graph: symbol, flags (shown in both diagrams) and style from the user's
// settings, automatic colour, every axis slot 0, no information line.
GraphDialogData NewGraphDialogData(const LegendFontRec& legend);
// Symbol, style, flags and axis slots, and the colour unless the record's is 0; not the name.
void ApplyGraphDialogData(const GraphDialogData& data, GraphDataObj& graph);

} // namespace rv
