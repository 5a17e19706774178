// "Update all graphs" on a worksheet of 5 diagrams with 3 functions each, at 1,000 points a graph,
// end to end as the command runs it in the program (the view reads the worksheet's lines, one
// probe evaluation per function, one progress for the batch running the calculator, storing
// the graphs, rescaling), and its parts alone to show where the time goes:
//   BM_CalcReadLines       the lines read into the function list, once per diagram
//   BM_CalcEvaluate        the calculator's steps over every graph (no window)
//   BM_CalcStore           the finished graphs stored into their diagrams' graph lists
//   BM_CalcProgressDialog  the progress dialog made and destroyed once, as a long batch does
// The counter "vs_aim" of the whole command is its time over 1.5 times its evaluations plus 50 ms
// (at most 1 is the aim), both timed outside the benchmark loop.
//
// It runs on the program's own application object with its first worksheet, so it needs a
// display: run under xvfb-run when there is none (./bench.sh does). Without one it is skipped.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <string>
#include <vector>
#include <wx/app.h>
#include <wx/progdlg.h>

#include "app/mainframe.h"
#include "app/myapp.h"
#include "benchsetup.h"
#include "benchtoolkit.h"
#include "diagram/funktioncalc.h"
#include "diagram/graphcontrol.h"
#include "dialogs/calcprogress.h"
#include "editor/edit.h"
#include "parser/parser.h"
#include "view/trvview.h"

namespace {

constexpr int kDiagrams = 5;
constexpr int kFunctionsPerDiagram = 3;
constexpr int kPoints = 1000;

struct Worksheet {
    TRVView* view = nullptr;
    TRVEdit* editor = nullptr;
    std::vector<TRVGraphControl*> diagrams;
};

// Function k of diagram d: a mix of built-ins and a reference to the worksheet's constant.
std::wstring Line(int d, int k)
{
    const std::wstring name = L"f" + std::to_wstring(d) + L"_" + std::to_wstring(k);
    switch (k) {
    case 0:
        return name + L" = SIN(X)*[a]+" + std::to_wstring(d);
    case 1:
        return name + L" = EXP(-X/10)*COS(" + std::to_wstring(d + 1) + L"*X)";
    default:
        return name + L" = SQRT(X^2+1)/(1+[a]*X^2)";
    }
}

// Starts the program once on a fresh configuration and builds the worksheet: its lines, five
// diagrams of 1,000 points, each holding the graphs of its three functions. Null without a display.
Worksheet* Build()
{
    static std::unique_ptr<Worksheet> sheet = []() -> std::unique_ptr<Worksheet> {
        if (!rv::bench::StartProgram())
            return nullptr;
        auto out = std::make_unique<Worksheet>();
        out->view = dynamic_cast<TRVView*>(wxGetApp().GetDocManager()->GetCurrentView());
        out->editor = out->view != nullptr ? out->view->GetEditor() : nullptr;
        if (out->editor == nullptr)
            return nullptr;
        std::wstring text = L"a = 0.5\r\n";
        for (int d = 0; d < kDiagrams; ++d)
            for (int k = 0; k < kFunctionsPerDiagram; ++k)
                text += Line(d, k) + L"\r\n";
        out->editor->SetSelectionOffsets(0, out->editor->GetTextLength(), false);
        out->editor->InsertText(text.c_str(), false, false, false);
        for (int d = 0; d < kDiagrams; ++d)
            out->diagrams.push_back(rv::bench::AddCalculatedDiagram(*out->view, kPoints, wxPoint(10, 400 + 300 * d),
                wxSize(378, 267), 2 + d * kFunctionsPerDiagram, kFunctionsPerDiagram));
        return out;
    }();
    return sheet.get();
}

void UpdateAll(Worksheet& sheet)
{
    for (TRVGraphControl* diagram : sheet.diagrams) {
        sheet.view->SetActiveDiagram(diagram);
        sheet.view->GetCalculation().UpdateGraphs(true);
    }
}

// Every graph's calculation alone, without a window.
void EvaluateAll(Worksheet& sheet)
{
    TRVView& view = *sheet.view;
    view.ReadFunctions(*view.GetCalculation().GetFunctionList(), true, nullptr);
    ParserObj* parser = view.GetRVDocument()->GetParser();
    for (int d = 0; d < kDiagrams; ++d) {
        for (int k = 0; k < kFunctionsPerDiagram; ++k) {
            view.GetCalculation().GetFunctionList()->SetCurrent(2 + d * kFunctionsPerDiagram + k);
            ParserFehlerRec error;
            FunktionCalcJob job(&error);
            job.Diagram = &sheet.diagrams[static_cast<std::size_t>(d)]->Data;
            job.Formula = L"f";
            TRVFunktionCalc calculator(parser, &job);
            while (calculator.Step()) { }
            benchmark::DoNotOptimize(calculator.GetPointCount());
        }
    }
}

template <typename F> double BestMs(F f)
{
    double best = 1e300;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        f();
        const auto end = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(end - start).count());
    }
    return best;
}

void BM_CalcUpdateAllGraphs(benchmark::State& state)
{
    Worksheet* sheet = Build();
    if (sheet == nullptr) {
        state.SkipWithError("no display");
        return;
    }
    const double whole = BestMs([&] { UpdateAll(*sheet); });
    const double evaluations = BestMs([&] { EvaluateAll(*sheet); });
    state.counters["evaluate_ms"] = evaluations;
    state.counters["vs_aim"] = whole / (1.5 * evaluations + 50.0);
    for (auto _ : state)
        UpdateAll(*sheet);
    state.counters["graphs"] = kDiagrams * kFunctionsPerDiagram;
}
BENCHMARK(BM_CalcUpdateAllGraphs)->Unit(benchmark::kMillisecond);

void BM_CalcReadLines(benchmark::State& state)
{
    Worksheet* sheet = Build();
    if (sheet == nullptr) {
        state.SkipWithError("no display");
        return;
    }
    for (auto _ : state)
        for (int d = 0; d < kDiagrams; ++d)
            sheet->view->GetCalculation().ReadFunctionsWithSubmodules(
                *sheet->view->GetCalculation().GetFunctionList(), true, nullptr);
}
BENCHMARK(BM_CalcReadLines)->Unit(benchmark::kMillisecond);

void BM_CalcEvaluate(benchmark::State& state)
{
    Worksheet* sheet = Build();
    if (sheet == nullptr) {
        state.SkipWithError("no display");
        return;
    }
    for (auto _ : state)
        EvaluateAll(*sheet);
}
BENCHMARK(BM_CalcEvaluate)->Unit(benchmark::kMillisecond);

void BM_CalcStore(benchmark::State& state)
{
    Worksheet* sheet = Build();
    if (sheet == nullptr) {
        state.SkipWithError("no display");
        return;
    }
    TRVView& view = *sheet->view;
    view.ReadFunctions(*view.GetCalculation().GetFunctionList(), true, nullptr);
    ParserObj* parser = view.GetRVDocument()->GetParser();
    // The finished calculators, one per graph, whose results are stored again and again.
    std::vector<std::unique_ptr<FunktionCalcJob>> jobs;
    std::vector<std::unique_ptr<ParserFehlerRec>> errors;
    std::vector<std::unique_ptr<TRVFunktionCalc>> calculators;
    for (int d = 0; d < kDiagrams; ++d) {
        for (int k = 0; k < kFunctionsPerDiagram; ++k) {
            view.GetCalculation().GetFunctionList()->SetCurrent(2 + d * kFunctionsPerDiagram + k);
            errors.push_back(std::make_unique<ParserFehlerRec>());
            jobs.push_back(std::make_unique<FunktionCalcJob>(errors.back().get()));
            jobs.back()->Diagram = &sheet->diagrams[static_cast<std::size_t>(d)]->Data;
            jobs.back()->Formula = L"f";
            calculators.push_back(std::make_unique<TRVFunktionCalc>(parser, jobs.back().get()));
            while (calculators.back()->Step()) { }
        }
    }
    for (auto _ : state) {
        for (int d = 0; d < kDiagrams; ++d) {
            TRVGraphControl& diagram = *sheet->diagrams[static_cast<std::size_t>(d)];
            for (int k = 0; k < kFunctionsPerDiagram; ++k) {
                diagram.Data.Graphs.SelectGraph(k + 1);
                calculators[static_cast<std::size_t>(d * kFunctionsPerDiagram + k)]->StoreIntoCurrentGraph();
            }
            diagram.AutoScale();
        }
    }
}
BENCHMARK(BM_CalcStore)->Unit(benchmark::kMillisecond);

void BM_CalcProgressDialog(benchmark::State& state)
{
    Worksheet* sheet = Build();
    if (sheet == nullptr) {
        state.SkipWithError("no display");
        return;
    }
    for (auto _ : state) {
        auto* dialog = new wxProgressDialog(wxT("Calculate 'f'"), wxT("Value calculation"),
            TRVFunktionCalc::kProgressSteps, wxTheApp->GetTopWindow(), wxPD_CAN_ABORT | wxPD_APP_MODAL);
        dialog->Hide();
        dialog->Destroy();
        wxTheApp->ProcessIdle();
    }
}
BENCHMARK(BM_CalcProgressDialog)->Unit(benchmark::kMillisecond);

} // namespace
