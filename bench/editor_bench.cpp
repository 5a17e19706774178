// Typesetting speed of the formula editor with the real text measurer (pango on a memory DC).
//
// A worksheet of mixed formula lines (fractions, powers, brackets, functions, labels) and a few
// text lines is laid out whole, as at loading or a zoom change; then one line is changed and laid
// out again, as at a keystroke. A keystroke re-typesets only its own line, so its cost must not
// grow with the worksheet: compare the two sizes of BM_EditorRetypesetOneLine.
//
// BM_EditorTypeAndRepaint does what a keystroke does in the editor window: one character typed
// (or taken back by a Backspace) in the middle of the worksheet, the changed line laid out, the
// caret followed, and the window painted. Compare its two sizes: the ratio should stay near 1.
//
// The real measurer needs a display: run under xvfb-run when there is none
// (xvfb-run -a ./bench.sh --benchmark_filter=Editor). Without one the benchmarks are skipped.
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>

#include "benchtoolkit.h"
#include "editor/bruch.h"
#include "editor/dcmeasurer.h"
#include "editor/edit.h"
#include "editor/formulalayout.h"
#include "parser/parser.h"

namespace {

constexpr int kView = rv::kViewTypeset | rv::kViewMarkLabels;
constexpr int kWorksheetEditor = 8;

std::wstring LineText(int i)
{
    const std::wstring n = std::to_wstring(i % 97 + 1);
    switch (i % 8) {
    case 0:
        return L"f" + n + L"(x) = (X+" + n + L")\\(X^2+1)";
    case 1:
        return L"SIN(X)^2+COS(X)^" + n + L"-" + n + L"\\(1+EXP(-X))";
    case 2:
        return L"[a_" + n + L"] = SQRT(X^2+" + n + L")*(X-1)^(1\\3)";
    case 3:
        return L"g" + n + L"(x) = ((X\\(Y+" + n + L"))^2+T)\\(2*X)";
    case 4:
        return L" a text line " + n + L" with [label] and words";
    case 5:
        return L"h" + n + L"(x) = X^2^3+LN(X+" + n + L")\\X \"comment\"";
    case 6:
        return L"[v_" + n + L"]*[w_2]+ABS(X-" + n + L")^2\\(X^2+X+1)";
    default:
        return L"k" + n + L"(x) = 1\\(1+1\\(1+1\\(1+X)))";
    }
}

struct Sheet {
    Sheet(int lines) : bitmap(16, 16), dc(bitmap), measurer(dc)
    {
        FontRec base;
        base.Face.Set(L"Times New Roman");
        base.Size = 10;
        calc.SetBaseFont(base);
        calc.SelectFormat(rv::kAttrPlain, 0, true);
        sheet.Append(); // the placeholder line
        for (int i = 0; i < lines; ++i) {
            sheet.Append();
            sheet->text = FormatStrObj(KLPStr(LineText(i).c_str()));
        }
    }

    int LayoutAll()
    {
        int typeset = 0;
        for (bool more = sheet.SetCurrent(1); more; more = sheet.MoveNext())
            typeset += rv::LayoutLine(calc, *sheet.GetCurrent(), parser, kView, kWorksheetEditor) ? 1 : 0;
        return typeset;
    }

    wxBitmap bitmap;
    wxMemoryDC dc;
    ScopedDCMeasurer measurer;
    TextCalcObj calc;
    ParserObj parser;
    BruchArrObj sheet;
};

void BM_EditorTypesetWorksheet(benchmark::State& state)
{
    if (!rv::bench::StartToolkit()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const int lines = static_cast<int>(state.range(0));
    Sheet sheet(lines);
    for (auto _ : state)
        benchmark::DoNotOptimize(sheet.LayoutAll());
    state.counters["lines"] = lines;
    state.counters["per_line"] = benchmark::Counter(
        static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EditorTypesetWorksheet)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_EditorRetypesetOneLine(benchmark::State& state)
{
    if (!rv::bench::StartToolkit()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const int lines = static_cast<int>(state.range(0));
    Sheet sheet(lines);
    sheet.LayoutAll();
    const int middle = lines / 2;
    const FormatStrObj before = FormatStrObj(KLPStr(LineText(middle).c_str()));
    FormatStrObj after = before;
    after.Append(L"+1");
    sheet.sheet.SetCurrent(middle);
    bool flip = false;
    for (auto _ : state) {
        // The editor's cursor stands on the line being typed in.
        sheet.sheet.SetCurrent(middle);
        BruchType& line = *sheet.sheet.GetCurrent();
        line.text = flip ? before : after;
        flip = !flip;
        benchmark::DoNotOptimize(rv::LayoutLine(sheet.calc, line, sheet.parser, kView, kWorksheetEditor));
    }
    state.counters["lines"] = lines;
}
BENCHMARK(BM_EditorRetypesetOneLine)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A worksheet editor in a frame, with the caret in the middle line of the text.
struct EditorWindow {
    explicit EditorWindow(int lines)
        : frame(new wxFrame(nullptr, wxID_ANY, wxT("bench"), wxDefaultPosition, wxSize(800, 600))),
          edit(new TRVEdit(frame, wxID_ANY, wxPoint(0, 0), wxSize(780, 560), wxVSCROLL | wxHSCROLL, wxT("edit"),
              ZahlFormatObj(), kWorksheetEditor)),
          bitmap(780, 560)
    {
        std::wstring text;
        for (int i = 0; i < lines; ++i) {
            text += LineText(i);
            if (i + 1 < lines)
                text += L"\r\n";
        }
        edit->InsertText(text.c_str(), false, false, false);
        const int middle = lines / 2;
        edit->GetSelection().Collapse(TextPos { edit->GetModel().LineLength(middle), middle });
        edit->ScrollCaretIntoView();
    }
    ~EditorWindow() { frame->Destroy(); }

    // What the paint handler does for the refreshed window.
    void Repaint()
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        edit->Paint(dc, wxRect(edit->GetClientSize()), false);
    }

    wxFrame* frame;
    TRVEdit* edit;
    wxBitmap bitmap;
};

void BM_EditorTypeAndRepaint(benchmark::State& state)
{
    if (!rv::bench::StartToolkit()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const int lines = static_cast<int>(state.range(0));
    EditorWindow window(lines);
    bool typed = false;
    for (auto _ : state) {
        EditSelection& selection = window.edit->GetSelection();
        if (typed) {
            // Backspace over the character typed before, so the line keeps its length.
            selection.start = TextPos { selection.end.column - 1, selection.end.line };
            KLPStr taken;
            window.edit->TakeSelection(taken, true, true);
            window.edit->ScrollCaretIntoView();
        } else {
            window.edit->InsertText(L"1", true, true, false);
        }
        typed = !typed;
        window.Repaint();
    }
    state.counters["lines"] = lines;
}
BENCHMARK(BM_EditorTypeAndRepaint)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
