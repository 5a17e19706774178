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
// BM_EditorTypesetLongNumber lays out one line holding a number of a million digits, as a file
// opened with it does: the toolkit shapes a text in one piece, holding about a hundred bytes a
// character while it does, so the measurer hands it long runs in pieces (a number of 15 million
// digits took 1.7 GB at its peak to open, 0.45 GB measured in pieces). Its time grows with the
// digits, not faster.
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

#include "benchsetup.h"
#include "benchtoolkit.h"
#include "editor/bruch.h"
#include "editor/dcmeasurer.h"
#include "editor/edit.h"
#include "editor/formulalayout.h"
#include "parser/parser.h"

namespace {

constexpr int kView = rv::kViewTypeset | rv::kViewMarkLabels;
constexpr int kWorksheetEditor = 8;

// Fractions, powers, brackets, functions, labels, a text line and a comment, in turn.
std::wstring LineText(int i)
{
    return rv::bench::PatternLine({ L"f#(x) = (X+#)\\(X^2+1)", L"SIN(X)^2+COS(X)^#-#\\(1+EXP(-X))",
                                      L"[a_#] = SQRT(X^2+#)*(X-1)^(1\\3)", L"g#(x) = ((X\\(Y+#))^2+T)\\(2*X)",
                                      L" a text line # with [label] and words", L"h#(x) = X^2^3+LN(X+#)\\X \"comment\"",
                                      L"[v_#]*[w_2]+ABS(X-#)^2\\(X^2+X+1)", L"k#(x) = 1\\(1+1\\(1+1\\(1+X)))" },
        i);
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
    if (!rv::bench::StartToolkit(state, "no display: run under xvfb-run"))
        return;
    const int lines = static_cast<int>(state.range(0));
    Sheet sheet(lines);
    for (auto _ : state)
        benchmark::DoNotOptimize(sheet.LayoutAll());
    state.counters["lines"] = lines;
    state.counters["per_line"] = benchmark::Counter(
        static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EditorTypesetWorksheet)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_EditorTypesetLongNumber(benchmark::State& state)
{
    if (!rv::bench::StartToolkit(state, "no display: run under xvfb-run"))
        return;
    const auto digits = static_cast<std::size_t>(state.range(0));
    Sheet sheet(0);
    std::wstring text = L"x = ";
    for (std::size_t i = 0; i < digits; ++i)
        text += static_cast<wchar_t>(L'1' + (i * 7) % 9);
    sheet.sheet.Append();
    sheet.sheet->text = FormatStrObj(KLPStr(text.c_str()));
    for (auto _ : state)
        benchmark::DoNotOptimize(sheet.LayoutAll());
    state.counters["digits"] = static_cast<double>(digits);
}
BENCHMARK(BM_EditorTypesetLongNumber)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_EditorRetypesetOneLine(benchmark::State& state)
{
    if (!rv::bench::StartToolkit(state, "no display: run under xvfb-run"))
        return;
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

// The worksheet's text without a line end after the last line.
std::wstring EditorText(int lines)
{
    std::wstring text = rv::bench::JoinLines(lines, LineText);
    text.resize(text.size() - (lines > 0 ? 2 : 0));
    return text;
}

// A worksheet editor in a frame, with the caret in the middle line of the text.
struct EditorWindow : rv::bench::FramedEditor {
    explicit EditorWindow(int lines) : FramedEditor(EditorText(lines)), bitmap(780, 560)
    {
        const int middle = lines / 2;
        edit->GetSelection().Collapse(TextPos { edit->GetModel().LineLength(middle), middle });
        edit->ScrollCaretIntoView();
    }

    // What the paint handler does for the refreshed window.
    void Repaint()
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        edit->Paint(dc, wxRect(edit->GetClientSize()), false);
    }

    wxBitmap bitmap;
};

void BM_EditorTypeAndRepaint(benchmark::State& state)
{
    if (!rv::bench::StartToolkit(state, "no display: run under xvfb-run"))
        return;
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
