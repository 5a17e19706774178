// The diagram window under the mouse: a data-cursor drag over a graph of 1,000,000 points (each
// motion finds the point under the pointer, writes the readout and marks the cursor's strip for
// repainting; with argument 1 that strip is also drawn into a memory DC, as the repaint does), and
// the end of a zoom box that rescales a diagram of ten graphs of 100,000 points. A motion must
// stay well inside a frame of 16 ms.
//
// Needs a display: run under xvfb-run when there is none (./bench.sh does). Without one the
// benchmarks are skipped.
#include <benchmark/benchmark.h>
#include <cmath>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "benchsetup.h"
#include "benchtoolkit.h"
#include "core/service.h"
#include "diagram/diagramhost.h"
#include "diagram/graphcontrol.h"

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 700;

class BenchHost : public DiagramHost {
public:
    void SetStatusText(const wxString& text, int /*field*/) override { status = text; }
    bool IsZoomInToolChecked() const override { return zoomIn; }
    wxString status;
    bool zoomIn = false;
};

GraphDataObj MakeGraph(int points, int shift)
{
    GraphDataObj g;
    g.SetName((L"g" + std::to_wstring(shift)).c_str());
    g.SetCount(points);
    for (int i = 0; i < points; ++i) {
        const double x = 10.0 * i / (points - 1);
        g.SetX(i, x);
        g.SetY(i, Cpx(5.0 + 4.0 * std::sin(x * 3.0 + shift), 0));
    }
    g.Flags = GraphDataObj::kFlagDiagram1 | GraphDataObj::kFlagDiagram2;
    g.Colour = 0x102030 * (shift + 1);
    return g;
}

void Mouse(TRVGraphControl* w, wxEventType type, const wxPoint& p)
{
    wxMouseEvent event(type);
    event.SetPosition(p);
    event.SetEventObject(w);
    event.SetId(w->GetId());
    w->ProcessWindowEvent(event);
}

// A shown frame with one diagram window of the graphs, selected and focused.
struct Window {
    Window(int graphs, int points)
    {
        data.Settings[0].XAxes.Slot(0).Min = 0;
        data.Settings[0].XAxes.Slot(0).Max = 10;
        data.Settings[0].YAxes.Slot(0).Min = 0;
        data.Settings[0].YAxes.Slot(0).Max = 10;
        data.AutoMode = 0;
        for (int g = 0; g < graphs; ++g)
            data.Graphs.AppendGraph(MakeGraph(points, g), 1);
        frame = new wxFrame(nullptr, wxID_ANY, "diagram", wxPoint(0, 0), wxSize(kWidth + 40, kHeight + 40));
        w = new TRVGraphControl(frame, 100, data, ZahlFormatObj(), wxPoint(0, 0), wxSize(kWidth, kHeight));
        frame->Show();
        rv::bench::Pump();
        w->SetFocus();
        Mouse(w, wxEVT_LEFT_DOWN, wxPoint(4, 100));
        Mouse(w, wxEVT_LEFT_UP, wxPoint(4, 100));
        rv::bench::Pump();
        RVDiagObj& d = w->GetDiagram(false);
        d.GetSettings()->XAxes.MoveFirst();
        d.GetSettings()->YAxes.MoveFirst();
        plot = wxRect(wxPoint(d.left, d.top), wxPoint(d.right, d.bottom));
    }
    ~Window()
    {
        frame->Destroy();
        rv::bench::Pump();
    }

    BenchHost host;
    rv::ScopedService<DiagramHost> hostScope { &host };
    DiagDataObj data;
    wxFrame* frame = nullptr;
    TRVGraphControl* w = nullptr;
    wxRect plot;
};

void BM_CursorDragMotion(benchmark::State& state)
{
    if (!rv::bench::StartToolkit(state))
        return;
    Window window(1, 1000000);
    TRVGraphControl* w = window.w;
    const wxRect& plot = window.plot;
    Mouse(w, wxEVT_LEFT_DOWN, plot.GetTopLeft() + wxSize(plot.width / 2, plot.height / 2));
    if (w->GetDrag().GetMode() != rv::kDragCursor) {
        state.SkipWithError("the press did not start a cursor drag");
        return;
    }
    wxBitmap bitmap(w->GetClientSize());
    wxMemoryDC dc(bitmap);
    const bool paint = state.range(0) == 1;
    int step = 0;
    for (auto _ : state) {
        // Across the plot in uneven steps, so that every motion moves the cursor.
        step = (step + 37) % plot.width;
        const wxPoint p(plot.x + step, plot.y + plot.height / 2);
        Mouse(w, wxEVT_MOTION, p);
        if (paint) {
            dc.DestroyClippingRegion();
            dc.SetClippingRegion(p.x - 10, 0, 20, kHeight);
            w->DrawContents(dc, false, w->GetClientSize());
        }
        benchmark::DoNotOptimize(window.host.status);
    }
    Mouse(w, wxEVT_LEFT_UP, plot.GetTopLeft());
    state.counters["readout"] = window.host.status.empty() ? 0 : 1;
}
BENCHMARK(BM_CursorDragMotion)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);

void BM_ZoomBoxFinish(benchmark::State& state)
{
    if (!rv::bench::StartToolkit(state))
        return;
    Window window(10, 100000);
    window.host.zoomIn = true;
    TRVGraphControl* w = window.w;
    RVDiagObj& d = w->GetDiagram(false);
    const wxPoint press(d.ValueToPixelX(2), d.ValueToPixelY(8));
    const wxPoint release(d.ValueToPixelX(6), d.ValueToPixelY(3));
    for (auto _ : state) {
        state.PauseTiming();
        AxisRec& x = w->Data.Settings[0].XAxes.Slot(0);
        AxisRec& y = w->Data.Settings[0].YAxes.Slot(0);
        x.Min = y.Min = 0;
        x.Max = y.Max = 10;
        Mouse(w, wxEVT_LEFT_DOWN, press);
        Mouse(w, wxEVT_MOTION, release);
        state.ResumeTiming();
        Mouse(w, wxEVT_LEFT_UP, release);
        if (std::fabs(w->Data.Settings[0].XAxes.Slot(0).Max - 6) > 0.2) {
            state.SkipWithError("the zoom box did not set the range");
            break;
        }
    }
}
BENCHMARK(BM_ZoomBoxFinish)->Unit(benchmark::kMillisecond);

} // namespace
