// Graph painting and diagram undo: ten graphs of 100,000 points painted into a 1000 x 700 memory DC
// as the diagram window paints them (each graph on the axis slots it names), with a pixel probe
// that fails the benchmark when the graphs' lines were not drawn, and the memory that twenty undo
// snapshots of a 1,000,000-point graph hold, with and without the graphs.
#include <benchmark/benchmark.h>
#include <cmath>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/init.h>

#include "benchtoolkit.h"
#include "diagram/dcdiagram.h"
#include "diagram/dcgraph.h"
#include "diagram/diagundo.h"
#include "diagram/rvdiagobj.h"

namespace {

GraphDataObj Wave(int n, double phase, int colour)
{
    GraphDataObj g;
    g.SetCount(n);
    for (int i = 0; i < n; ++i) {
        const double x = 10.0 * i / (n - 1);
        g.SetX(i, x);
        g.SetY(i, Cpx(50 + 40 * std::sin(3 * x + phase) * std::cos(0.1 * i), 0));
    }
    g.Colour = colour;
    g.Style = 1;
    g.Symbol = 0;
    return g;
}

// The pixels of the graphs' colour (pure red) in the bitmap.
int RedPixels(const wxBitmap& bitmap)
{
    const wxImage image = bitmap.ConvertToImage();
    const unsigned char* rgb = image.GetData();
    int count = 0;
    for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i, rgb += 3)
        if (rgb[0] > 200 && rgb[1] < 60 && rgb[2] < 60)
            ++count;
    return count;
}

void BM_PaintTenGraphs(benchmark::State& state)
{
    if (!rv::bench::StartToolkit(state))
        return;
    constexpr int kRed = 0x0000FF; // the colour word holds red in its low byte
    constexpr std::int16_t kSymbolNone = 1;
    constexpr int kLinePixels = 5000;
    DiagDataObj data;
    DiagramSettings& settings = data.Settings[0];
    for (int g = 0; g < 10; ++g)
        data.Graphs.AppendGraph(Wave(100000, g * 0.3, kRed), 0);
    // The slots the graphs name, as drawing takes them.
    const GraphDataObj& first = data.Graphs.GetCurrentGraph();
    settings.XAxes.Slot(first.GetXAxis(0)).Min = 0;
    settings.XAxes.Slot(first.GetXAxis(0)).Max = 10;
    settings.YAxes.Slot(first.GetYAxis(0)).Min = 0;
    settings.YAxes.Slot(first.GetYAxis(0)).Max = 100;
    wxBitmap bitmap(1000, 700);
    wxMemoryDC dc(bitmap);
    // A new bitmap's pixels are whatever the memory held: white first, so that the probe below
    // counts only what the graphs drew.
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    RVDiagObj diagram;
    diagram.SetScale(700.0 / 3535 / 2);
    DiagRect area { 0, 1000, 0, 700 };
    {
        ScopedDiagramMeasurer measurer(dc);
        diagram.Setup(area, &data.Graphs, &settings, data.FontAxis, data.FontTitle, data.FontAxisLabels, data.Colour,
            ZahlFormatObj::GetDefaultFormat(), L"X: Linear Y: Real", 0);
    }
    const auto paint = [&] {
        DCGraphPainter painter(dc);
        diagram.DrawDiagram(painter);
        // As the diagram window walks its graphs (without a post-processing function).
        data.Graphs.ForEachGraphShown(nullptr, [&](const GraphDataObj& graph) {
            settings.XAxes.SetCurrent(graph.GetXAxis(0));
            settings.YAxes.SetCurrent(graph.GetYAxis(0));
            diagram.DrawDataGraph(graph.Colour, painter, graph);
        });
    };
    // The probe counts the lines' pixels alone: the markers each graph draws at some twenty of its
    // points would pass it with no line drawn. It paints the graphs once without their markers.
    const auto setSymbols = [&data](std::int16_t symbol) {
        DatFeldObj& graphs = data.Graphs.GetGraphList();
        if (graphs.MoveFirst()) {
            do
                graphs.GetCurrent()->Symbol = symbol;
            while (graphs.MoveNext());
        }
    };
    setSymbols(kSymbolNone);
    paint();
    dc.SelectObject(wxNullBitmap);
    const int drawn = RedPixels(bitmap);
    dc.SelectObject(bitmap);
    setSymbols(0);
    // Ten waves across a plot 1000 pixels wide cover a pixel of each column at least once each.
    if (drawn < kLinePixels) {
        state.SkipWithError("the graphs drew no lines");
        return;
    }
    for (auto _ : state)
        paint();
    state.counters["points"] = 1e6;
    state.counters["line_pixels"] = drawn;
}
BENCHMARK(BM_PaintTenGraphs)->Unit(benchmark::kMillisecond);

// The bytes of the point arrays a graph manager holds: its graphs and its working copy. Only the
// list's cursor moves.
double PointBytes(const GraphManagerObj& manager)
{
    auto& graphs = const_cast<DatFeldObj&>(manager.GetGraphList());
    double bytes
        = static_cast<double>(manager.GetCurrentGraph().GetXDataSize() + manager.GetCurrentGraph().GetYDataSize());
    if (graphs.MoveFirst()) {
        do
            bytes += static_cast<double>(graphs.GetCurrent()->GetXDataSize() + graphs.GetCurrent()->GetYDataSize());
        while (graphs.MoveNext());
    }
    return bytes;
}

// Twenty snapshots of the whole record (flags 0x2) of a 1,000,000-point graph, then twenty of the
// settings only (0x4); the counters give the point bytes the history holds.
void BM_UndoSnapshots(benchmark::State& state)
{
    const std::int32_t flags = static_cast<std::int32_t>(state.range(0));
    TRVGraphControlData data;
    data.Data.Graphs.AppendGraph(Wave(1000000, 0, 0), 0);
    double bytes = 0;
    for (auto _ : state) {
        DiagUndoHistory history;
        for (int i = 0; i < 20; ++i)
            history.Push(flags, data);
        bytes = 0;
        for (int i = 0; i < history.GetCount(); ++i)
            bytes += PointBytes(history.GetItem(i)->Snapshot.Data.Graphs);
        benchmark::DoNotOptimize(history);
    }
    state.counters["snapshot_point_bytes"] = bytes;
}
BENCHMARK(BM_UndoSnapshots)
    ->Arg(DiagUndoItem::kUndoDiagram)
    ->Arg(DiagUndoItem::kUndoOptions)
    ->Unit(benchmark::kMillisecond);

} // namespace
