// Laying out and drawing a diagram window's fixed parts: two diagrams (one with a logarithmic X axis
// and two Y axes) with frames, grids, numbers and titles, and a legend of ten graphs, into a
// 1000x700 memory DC with the real text measurer. A frame of the window must draw well inside
// 16 ms. The argument says what is timed: 1 the layouts alone, 2 the drawing alone (of the last
// layout), 3 both, as at every repaint.
//
// The real measurer needs a display: run under xvfb-run when there is none
// (xvfb-run -a ./bench.sh --benchmark_filter=DiagramFrame). Without one the benchmark is skipped.
#include <benchmark/benchmark.h>
#include <string>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/init.h>

#include "benchtoolkit.h"
#include "diagram/dcdiagram.h"

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 700;
constexpr int kGraphs = 10;

struct Picture {
    Picture()
    {
        for (int d = 0; d < 2; ++d) {
            settings[d].ResetAxes();
            settings[d].XAxes.Slot(0).Min = d == 0 ? 0.0 : 10.0;
            settings[d].XAxes.Slot(0).Max = d == 0 ? 25.0 : 1e6;
            settings[d].XAxes.Slot(0).SetLog(d == 1);
            settings[d].XAxes.Slot(0).Unit.Set(L"f / Hz");
            settings[d].YAxes.Slot(0).Min = -1.5;
            settings[d].YAxes.Slot(0).Max = 2.5;
            settings[d].YAxes.Slot(0).Unit.Set(L"U / V");
            diagrams[d].SetScale(0.5);
            diagrams[d].SetTitleText(d == 0 ? L"Response" : L"Spectrum");
        }
        settings[1].YAxes.Slot(1).SetVisible(true).SetRightSide(true);
        settings[1].YAxes.Slot(1).Min = -180;
        settings[1].YAxes.Slot(1).Max = 180;
        axisFont.Size = 2;
        titleFont.Size = 3;
        titleFont.Style = FontRec::kBold;
    }

    void Draw(wxDC& dc, bool layout = true, bool draw = true)
    {
        const int mode = DiagramSettings::kModeFrame | DiagramSettings::kModeEndValues;
        if (layout) {
            for (int d = 0; d < 2; ++d) {
                DiagRect area { 0, kWidth - 150, d == 0 ? 0 : kHeight / 2, d == 0 ? kHeight / 2 : kHeight };
                rv::SetupDiagram(dc, diagrams[d], area, &settings[d].XAxes, &settings[d].YAxes, axisFont, titleFont,
                    axisFont, 0xF8F8F8, ZahlFormatObj::GetDefaultFormat(), mode, 3);
            }
            ScopedDiagramMeasurer measurer(dc);
            legend.Begin(kWidth - 40, true, LegendMetrics::FromScale(diagrams[0]), diagrams[0].CreateFont(axisFont));
            for (int g = 1; g <= kGraphs; ++g) {
                const std::wstring name = L"U_out" + std::to_wstring(g) + L" graph";
                legend.AddItem(g, name.c_str(), 0x102030 * g, g % 2, 0, false);
            }
            legend.MoveBy(kWidth - 140, 10);
        }
        if (draw) {
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            for (DiagObj& diagram : diagrams)
                rv::DrawDiagram(dc, diagram);
            rv::DrawLegend(dc, legend, 0, 0xFFFFFF, false);
        }
    }

    DiagramSettings settings[2];
    DiagObj diagrams[2];
    FunkMenueObj legend;
    FontRec axisFont;
    FontRec titleFont;
};

void BM_DiagramFrameLayoutAndDraw(benchmark::State& state)
{
    if (!rv::bench::StartToolkit(state))
        return;
    wxBitmap bitmap(kWidth, kHeight, 24);
    wxMemoryDC dc(bitmap);
    Picture picture;
    picture.Draw(dc);
    for (auto _ : state) {
        picture.Draw(dc, state.range(0) & 1, state.range(0) & 2);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DiagramFrameLayoutAndDraw)->Unit(benchmark::kMillisecond)->Arg(1)->Arg(2)->Arg(3);

} // namespace
