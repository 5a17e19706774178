// Graph painting and diagram undo: ten graphs of 100,000 points in a diagram window of 1000 x 700 on
// a worksheet, repainted on screen as the user meets it (the window refreshed, the toolkit's paint,
// the window's paint handler), with a pixel probe read back from the screen that fails the
// benchmark when the graphs' lines were not drawn; and the memory that twenty undo snapshots of a
// 1,000,000-point graph hold, with and without the graphs.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <memory>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/docmdi.h>
#include <wx/docview.h>
#include <wx/image.h>
#include <wx/utils.h>

#include "benchsetup.h"
#include "benchtoolkit.h"
#include "diagram/dcdiagram.h"
#include "diagram/dcgraph.h"
#include "diagram/diagundo.h"
#include "diagram/graphcontrol.h"
#include "diagram/rvdiagobj.h"
#include "editor/edit.h"
#include "view/trvview.h"

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 700;
constexpr std::int16_t kSymbolNone = 1;

GraphDataObj Wave(int n, double phase)
{
    GraphDataObj g;
    g.SetCount(n);
    for (int i = 0; i < n; ++i) {
        const double x = 10.0 * i / (n - 1);
        g.SetX(i, x);
        g.SetY(i, Cpx(50 + 40 * std::sin(3 * x + phase) * std::cos(0.1 * i), 0));
    }
    g.Style = 1;
    g.Symbol = 0;
    return g;
}

// The ten waves in the automatic colours, as a user's graphs get them (the first and the seventh
// pure red), on axes of 0 to 10 and 0 to 100 on the slots the graphs name.
void TenWaves(DiagDataObj& data)
{
    for (int g = 0; g < 10; ++g)
        data.Graphs.AppendGraph(Wave(100000, g * 0.3), 0);
    DiagramSettings& settings = data.Settings[0];
    const GraphDataObj& first = data.Graphs.GetCurrentGraph();
    settings.XAxes.Slot(first.GetXAxis(0)).Min = 0;
    settings.XAxes.Slot(first.GetXAxis(0)).Max = 10;
    settings.YAxes.Slot(first.GetYAxis(0)).Min = 0;
    settings.YAxes.Slot(first.GetYAxis(0)).Max = 100;
}

void SetSymbols(GraphManagerObj& manager, std::int16_t symbol)
{
    DatFeldObj& graphs = manager.GetGraphList();
    if (graphs.MoveFirst()) {
        do
            graphs.GetCurrent()->Symbol = symbol;
        while (graphs.MoveNext());
    }
}

// The pixels of the red graphs' colour in the bitmap.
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

template <typename F> double BestMs(F f)
{
    double best = 1e300;
    for (int run = 0; run < 7; ++run) {
        const auto start = std::chrono::steady_clock::now();
        f();
        const auto end = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(end - start).count());
    }
    return best;
}

// The ten graphs painted with the program's painter into a memory DC of the window's size, the
// diagram and the graphs as the window's paint draws them, without the window and the toolkit's
// paint around it: the floor of the row below.
class PainterAlone {
public:
    PainterAlone() : bitmap_(kWidth, kHeight), dc_(bitmap_)
    {
        TenWaves(data_);
        dc_.SetBackground(*wxWHITE_BRUSH);
        dc_.Clear();
        diagram_.SetScale(static_cast<double>(kHeight) / rv::kDiagramLogicalHeight / 2);
        DiagRect area { 0, kWidth, 0, kHeight };
        ScopedDiagramMeasurer measurer(dc_);
        diagram_.Setup(area, &data_.Graphs, &data_.Settings[0], data_.FontAxis, data_.FontTitle, data_.FontAxisLabels,
            data_.Colour, ZahlFormatObj::GetDefaultFormat(), L"X: Linear Y: Real", 0);
    }

    void Paint()
    {
        DiagramSettings& settings = data_.Settings[0];
        DCGraphPainter painter(dc_);
        diagram_.DrawDiagram(painter);
        data_.Graphs.ForEachGraphShown(nullptr, [&](const GraphDataObj& graph) {
            settings.XAxes.SetCurrent(graph.GetXAxis(0));
            settings.YAxes.SetCurrent(graph.GetYAxis(0));
            diagram_.DrawDataGraph(graph.Colour, painter, graph);
        });
    }

private:
    DiagDataObj data_;
    wxBitmap bitmap_;
    wxMemoryDC dc_;
    RVDiagObj diagram_;
};

// The worksheet with the diagram window of the ten graphs, made once and kept. Null when the
// program made no worksheet.
struct PaintWindow {
    TRVView* view = nullptr;
    TRVGraphControl* window = nullptr;
    int paints = 0;

    // Refreshes the window and has the toolkit paint it, as it does for the next frame; false
    // when no paint reached the window.
    bool Repaint()
    {
        const int before = paints;
        window->Refresh(false);
        window->Update();
        return paints != before;
    }

    static PaintWindow* Get(TRVView* view)
    {
        static const std::unique_ptr<PaintWindow> made = [view] {
            auto out = std::make_unique<PaintWindow>();
            out->view = view;
            if (out->view == nullptr)
                return std::unique_ptr<PaintWindow>();
            DiagDataObj data;
            TenWaves(data);
            data.AutoMode = 0;
            out->window = new TRVGraphControl(
                out->view->GetEditor(), wxID_ANY, data, ZahlFormatObj(), wxPoint(10, 10), wxSize(kWidth, kHeight));
            out->window->Bind(wxEVT_PAINT, [paints = &out->paints](wxPaintEvent& event) {
                ++*paints;
                event.Skip();
            });
            out->view->GetEditor()->SetModifiedFlag(false);
            // A new window is painted once the toolkit has shown it, a few frames later.
            const auto start = std::chrono::steady_clock::now();
            while (out->paints == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
                wxYield();
                wxMilliSleep(4);
            }
            return out;
        }();
        return made.get();
    }

    // The red pixels of the window as the screen shows it.
    int ScreenRedPixels()
    {
        const wxSize size = window->GetClientSize();
        wxBitmap bitmap(size);
        {
            wxMemoryDC to(bitmap);
            wxClientDC from(window);
            to.Blit(0, 0, size.x, size.y, &from, 0, 0);
        }
        return RedPixels(bitmap);
    }
};

// For the row's run, the worksheet of `view` in front and the program's frame over the whole screen
// (on the screen of xvfb-run, 1280 x 1024, the diagram window shows whole beside the function
// list; a window partly hidden would paint less); the worksheet that was current and the frame's
// place are given back at the end, as later benchmarks take the current worksheet for their own.
class InFront {
public:
    explicit InFront(TRVView*& view)
        : previous_(wxDocManager::GetDocumentManager()->GetCurrentView()),
          top_(wxTheApp->GetTopWindow()),
          place_(top_ != nullptr ? top_->GetRect() : wxRect())
    {
        if (view == nullptr)
            view = rv::bench::NewWorksheet(L"");
        if (view == nullptr)
            return;
        Activate(view);
        if (top_ != nullptr)
            top_->SetSize(wxRect(wxGetDisplaySize()));
        // Until the toolkit has laid out the larger frame.
        const wxSize room(kWidth + 20, kHeight + 20);
        const auto start = std::chrono::steady_clock::now();
        while ((view->GetEditor()->GetClientSize().x < room.x || view->GetEditor()->GetClientSize().y < room.y)
            && std::chrono::steady_clock::now() - start < std::chrono::seconds(2)) {
            wxYield();
            wxMilliSleep(4);
        }
    }
    ~InFront()
    {
        if (top_ != nullptr)
            top_->SetSize(place_);
        if (previous_ != nullptr)
            Activate(previous_);
    }
    InFront(const InFront&) = delete;
    InFront& operator=(const InFront&) = delete;

private:
    static void Activate(wxView* view)
    {
        if (auto* frame = dynamic_cast<wxDocMDIChildFrame*>(view->GetFrame()))
            frame->Activate();
        rv::bench::Pump();
    }

    wxView* previous_;
    wxWindow* top_;
    wxRect place_;
};

// The repaint a user waits for: the window refreshed and painted by the toolkit through its paint
// handler, with the window's frame, legend and handles around the graphs. Counters: "painter_ms",
// the best of seven paints of the graphs with the program's painter into a memory DC
// (PainterAlone), beside "window_ms", the best of seven repaints of the window; their ratio
// "vs_painter"; "vs_aim", window_ms against the aim of 60 ms. The best of seven leaves out most of
// the time the machine gave other processes, which the row's own mean does not.
void BM_PaintTenGraphs(benchmark::State& state)
{
    if (!rv::bench::StartToolkit(state))
        return;
    static TRVView* view = nullptr;
    const InFront inFront(view);
    PaintWindow* paint = PaintWindow::Get(view);
    if (paint == nullptr) {
        state.SkipWithError("no worksheet");
        return;
    }
    constexpr int kLinePixels = 5000;
    // The probe counts the lines' pixels alone: the markers each graph draws at some twenty of its
    // points would pass it with no line drawn. The window paints the graphs once without their
    // markers, and the screen is read back.
    SetSymbols(paint->window->Data.Graphs, kSymbolNone);
    const bool painted = paint->Repaint();
    const int drawn = painted ? paint->ScreenRedPixels() : 0;
    SetSymbols(paint->window->Data.Graphs, 0);
    if (!painted) {
        state.SkipWithError("the window was not painted");
        return;
    }
    // Ten waves across a plot 1000 pixels wide cover a pixel of each column at least once each.
    if (drawn < kLinePixels) {
        state.SkipWithError("the graphs drew no lines");
        return;
    }
    PainterAlone alone;
    const double painterMs = BestMs([&] { alone.Paint(); });
    const double windowMs = BestMs([&] { paint->Repaint(); });
    int missed = 0;
    for (auto _ : state)
        if (!paint->Repaint())
            ++missed;
    if (missed > 0)
        state.SkipWithError("a refresh was not painted");
    state.counters["points"] = 1e6;
    state.counters["line_pixels"] = drawn;
    state.counters["painter_ms"] = painterMs;
    state.counters["window_ms"] = windowMs;
    state.counters["vs_painter"] = windowMs / painterMs;
    state.counters["vs_aim"] = windowMs / 60.0;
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
    data.Data.Graphs.AppendGraph(Wave(1000000, 0), 0);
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
