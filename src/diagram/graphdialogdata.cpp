/*
 * Converts between a graph and the record its properties dialog edits: GraphDialogDataFrom fills
 * it from an existing graph, NewGraphDialogData from stored settings for a new graph, and
 * ApplyGraphDialogData writes the edited drawing fields back.
 */
#include "diagram/graphdialogdata.h"

#include <wx/intl.h>
#include <wx/string.h>

#include "core/settings.h"

namespace rv {

GraphDialogData GraphDialogDataFrom(const GraphDataObj& graph, const LegendFontRec& legend)
{
    GraphDialogData data;
    data.Legend = legend;
    for (int i = 0; i < 4; ++i)
        data.AxisIndex[i] = graph.AxisIndex[i];
    data.Flags = graph.Flags;
    data.Style = graph.Style;
    data.Symbol = graph.Symbol;
    data.Colour = graph.Colour;
    data.Name = graph.GetName();
    // Linked graphs show their value file; others show their point count.
    if (graph.IsLinked()) {
        data.Info = L"In File :";
        data.Info.Append(graph.GetFileName());
    } else {
        const wxString info = _("Number points") + wxString::Format(":%u", static_cast<unsigned>(graph.GetCount()));
        data.Info = info.wc_str();
    }
    return data;
}

GraphDialogData NewGraphDialogData(const LegendFontRec& legend)
{
    GraphDialogData data;
    data.Legend = legend;
    data.Symbol = ReadSetting(setting::kGraphSymb);
    // New graphs are always shown in both diagrams, whatever the stored option bits.
    data.Flags = static_cast<std::uint16_t>(
        ReadSetting(setting::kGraphOpt) | GraphDataObj::kFlagDiagram1 | GraphDataObj::kFlagDiagram2);
    data.Style = static_cast<std::int16_t>(ReadSetting(setting::kGraphDarst));
    return data;
}

void ApplyGraphDialogData(const GraphDialogData& data, GraphDataObj& graph)
{
    graph.Symbol = static_cast<std::int16_t>(data.Symbol);
    graph.Style = data.Style;
    graph.Flags = data.Flags;
    for (int i = 0; i < 4; ++i)
        graph.AxisIndex[i] = data.AxisIndex[i];
    // A zero colour leaves the graph's colour unchanged; the name and info text are not written
    // back.
    if (data.Colour != 0)
        graph.Colour = data.Colour;
}

} // namespace rv
