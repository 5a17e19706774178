// The graph properties record: filled from a graph (its information line says where the points
// come from) and applied back without touching the name, and the colour only when one was chosen.
#include <gtest/gtest.h>

#include "diagram/graphdialogdata.h"

namespace rv {
namespace {

// The information line depends only on kFlagLinked: without it the record shows the point count,
// with it the file name. Reading the same graph twice, before and after setting the bit, gives
// both forms.
TEST(GraphDialogData, InformationLineSaysWhereThePointsAre)
{
    GraphDataObj graph;
    graph.SetName(L"g");
    graph.SetCount(3);
    LegendFontRec legend;
    legend.LegendFrame = 0;
    GraphDialogData data = GraphDialogDataFrom(graph, legend);
    EXPECT_STREQ(data.Info.GetData(), L"Number points:3");
    EXPECT_STREQ(data.Name.GetData(), L"g");
    EXPECT_EQ(data.Legend.LegendFrame, 0);

    // Once the linked bit and a file name are set, the line shows the file instead, and the count
    // of 3 no longer appears.
    graph.Flags |= GraphDataObj::kFlagLinked;
    graph.SetFileName(L"/data/table.txt");
    data = GraphDialogDataFrom(graph, legend);
    EXPECT_STREQ(data.Info.GetData(), L"In File :/data/table.txt");
}

// Applying copies symbol, style, flags and both Y axes but never the name. A colour of 0 leaves
// the graph's 0x123456 in place, while a nonzero 0xFF is written.
TEST(GraphDialogData, AppliedBackKeepsNameAndUnchosenColour)
{
    GraphDataObj graph;
    graph.SetName(L"kept");
    graph.Colour = 0x123456;
    GraphDialogData data = GraphDialogDataFrom(graph, LegendFontRec());
    data.Name = L"other";
    data.Symbol = kSymbolNone | 0x40;
    data.Style = kStyleInterpolate | kStyleSplines;
    data.Flags = GraphDataObj::kFlagThick | GraphDataObj::kFlagDiagram2;
    // AxisIndex slots 2 and 3 arrive as GetYAxis(0) and GetYAxis(1), so the record's Y axes start
    // at index 2 of the array.
    data.AxisIndex[2] = 3;
    data.AxisIndex[3] = 4;
    data.Colour = 0;
    ApplyGraphDialogData(data, graph);
    EXPECT_STREQ(graph.GetName(), L"kept");
    EXPECT_EQ(graph.Colour, 0x123456);
    EXPECT_EQ(graph.Symbol, kSymbolNone | 0x40);
    EXPECT_EQ(graph.Style, kStyleInterpolate | kStyleSplines);
    EXPECT_EQ(graph.Flags, GraphDataObj::kFlagThick | GraphDataObj::kFlagDiagram2);
    EXPECT_EQ(graph.GetYAxis(0), 3u);
    EXPECT_EQ(graph.GetYAxis(1), 4u);
    data.Colour = 0xFF;
    ApplyGraphDialogData(data, graph);
    EXPECT_EQ(graph.Colour, 0xFF);
}

TEST(GraphDialogData, NewGraphIsShownInBothDiagrams)
{
    // A new record has both diagram bits set and colour 0, so applying it would keep the graph's
    // colour; its information line is empty.
    const GraphDialogData data = NewGraphDialogData(LegendFontRec());
    EXPECT_EQ(data.Flags & (GraphDataObj::kFlagDiagram1 | GraphDataObj::kFlagDiagram2),
        GraphDataObj::kFlagDiagram1 | GraphDataObj::kFlagDiagram2);
    EXPECT_EQ(data.Colour, 0);
    EXPECT_EQ(data.Info.GetLength(), 0u);
}

} // namespace
} // namespace rv
