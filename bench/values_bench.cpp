// Single values on large worksheets, as the program computes them:
//   BM_ValueTipRequest  the value tip's request for one line of a 10,000-line worksheet that uses
//                       a submodule: every line read into a function list, the submodule read
//                       from its file, the one entry evaluated and its text made (aim: well under
//                       100 ms)
//   BM_ShowAll          "Show all" of the single-value panel over 1,000 named functions: the lines
//                       read, each function evaluated and its line of the table written
//
// It runs on the program's own application object, so it needs a display: run under xvfb-run
// when there is none (./bench.sh does). Without one, or when another benchmark started a bare
// toolkit first, it is skipped.
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <wx/app.h>
#include <wx/filename.h>

#include "app/mainframe.h"
#include "app/myapp.h"
#include "benchsetup.h"
#include "benchtoolkit.h"
#include "dialogs/einzelwertpanel.h"
#include "editor/edit.h"
#include "parser/parser.h"
#include "view/trvview.h"

namespace {

constexpr int kWorksheetLines = 10000;
constexpr int kSubmoduleLines = 200;
constexpr int kTableFunctions = 1000;

// A line of a large worksheet: functions that refer to each other and to the submodule, comments.
std::wstring Line(int i)
{
    if (i % 4 != 0)
        return rv::bench::LineAfterFunction(i);
    const std::wstring n = std::to_wstring(i);
    return L"f" + n + L" = SIN(X)*[s" + std::to_wstring(i % kSubmoduleLines) + L"]+" + n;
}

struct TipSheet {
    TRVView* view = nullptr;
    wxString folder;
};

// The 10,000 lines, saved beside a submodule of 200 constants that the worksheet names.
TipSheet* BuildTipSheet()
{
    static std::unique_ptr<TipSheet> sheet = []() -> std::unique_ptr<TipSheet> {
        if (!rv::bench::StartProgram())
            return nullptr;
        auto out = std::make_unique<TipSheet>();
        out->folder = wxFileName::CreateTempFileName(wxT("rvvalues"));
        wxRemoveFile(out->folder);
        wxMkdir(out->folder);
        TRVView* submodule = rv::bench::NewWorksheet(rv::bench::JoinLines(
            kSubmoduleLines, [](int i) { return L"s" + std::to_wstring(i) + L" = " + std::to_wstring(i) + L"/7"; }));
        if (submodule == nullptr || !submodule->GetDocument()->OnSaveDocument(out->folder + wxT("/sub.kvx")))
            return nullptr;
        submodule->GetDocument()->Modify(false);
        wxGetApp().GetDocManager()->CloseDocument(submodule->GetDocument(), true);
        out->view = rv::bench::NewWorksheet(rv::bench::JoinLines(kWorksheetLines, Line));
        if (out->view == nullptr)
            return nullptr;
        TRVDocument& document = *out->view->GetRVDocument();
        document.Submodules.Append();
        document.Submodules.SetCurrentText(L"sub.kvx");
        if (!document.OnSaveDocument(out->folder + wxT("/main.kvx")))
            return nullptr;
        document.Modify(false);
        return out;
    }();
    return sheet.get();
}

void BM_ValueTipRequest(benchmark::State& state)
{
    TipSheet* sheet = BuildTipSheet();
    if (sheet == nullptr) {
        state.SkipWithError("no display, or the program could not start");
        return;
    }
    TRVView& view = *sheet->view;
    // A function in the middle that reads the submodule through another line.
    const int entry = kWorksheetLines / 2 + 2;
    wxString text;
    if (!view.GetCalculation().ComputeValueText(view.GetEditor(), entry, text) || text.empty()) {
        state.SkipWithError("the line has no value");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(view.GetCalculation().ComputeValueText(view.GetEditor(), entry, text));
        benchmark::DoNotOptimize(text);
    }
    state.counters["lines"] = kWorksheetLines;
}
BENCHMARK(BM_ValueTipRequest)->Unit(benchmark::kMillisecond);

void BM_ShowAll(benchmark::State& state)
{
    static TRVView* view = [] {
        if (!rv::bench::StartProgram())
            return static_cast<TRVView*>(nullptr);
        return rv::bench::NewWorksheet(rv::bench::JoinLines(kTableFunctions,
            [](int i) { return L"t" + std::to_wstring(i) + L" = X^2*" + std::to_wstring(i) + L"+SIN(X)"; }));
    }();
    if (view == nullptr) {
        state.SkipWithError("no display, or the program could not start");
        return;
    }
    ParserBaseObj<Cpx> parser { ZahlFormatObj(wxGetApp().GetSeparators()) };
    FunctionArrObj list;
    std::size_t length = 0;
    for (auto _ : state) {
        view->ReadFunctions(list, true, nullptr);
        const KLPStr table = TRVEinzelwertPanel::MakeTable(parser, list, 2.0, 0, TRVEinzelwertPanel::kFormNormal);
        length = table.GetLength();
        benchmark::DoNotOptimize(length);
    }
    state.counters["functions"] = kTableFunctions;
    state.counters["table_chars"] = static_cast<double>(length);
}
BENCHMARK(BM_ShowAll)->Unit(benchmark::kMillisecond);

} // namespace
