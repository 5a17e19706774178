// A worksheet at real size beside a small one, on the program's own application object: 10,000
// lines with 20 diagrams of two graphs each, against the same at 100 lines or without diagrams.
// Each row times both sides in one run (best of several, taken in turn) and gives their ratio as a
// counter, with "vs_aim" its ratio to the aim (at most 1 meets it):
//   BM_RealSizeUpdateAllGraphs  Update all graphs of a diagram at 10,000 lines over 1.5 times its
//                               evaluations plus 50 ms
//   BM_RealSizeMouseRest        the value tip's request for a line at 10,000 lines over 100 lines
//   BM_RealSizeRestAfterEdit    the rest of the mouse after a key typed into a comment line in
//                               the middle, as the editor's timer asks the view for the resting
//                               line's value and the view updates the diagrams that follow the
//                               worksheet; at 10,000 and at 40,000 lines over 100, without and
//                               with a submodule named ("key_ms": the key and its repaint,
//                               "lines_read": the lines the rest read again)
//   BM_RealSizeClick            a click on a line and the repaint it asks for
//   BM_RealSizePageStep         Page Down or Page Up and its repaint, with 20 diagrams over
//                               without; "paints_per_step" counts the editor's paints per key
//   BM_RealSizePageStepLoopPaints  the paints of the event loop after each page step, without
//                               (0) and with (1) diagrams, and how many of them drew the lines
//   BM_RealSizeFindLastLine     Find of the last line's text from the start, and its repaint
//   BM_RealSizeSelectAll        Select all sent to the worksheet's frame as its accelerator sends
//                               it, and what the event loop does next: every window painted (the
//                               diagrams and the status bar with the editor) and the idle update
//                               of the menus and tool bars; at 10,000 and at 40,000 lines
//   BM_RealSizeReplaceAll       Replace all of "sin(" by "cos(" at 10,000 lines beside a Find of
//                               the same text, and the one Undo that takes it back
//   BM_RealSizeCopy             Select all and Copy at 10,000 lines beside the text alone put on
//                               the clipboard, and the picture of 100 lines drawn when asked for
//   BM_RealSizeTypeLongLine     a line of 1,000 characters typed beside the diagrams as fast as
//                               the keys are handled, and the repaint after the last key
//   BM_RealSizeTypeBurst        keys typed by another client of the display at the end of a line
//                               of 1,000 characters while the event loop runs: how far the screen
//                               is behind the last key (see the row)
//   BM_RealSizeValueTable       the value table of a graph opened in its dialog (the table's lines
//                               made, the dialog made and shown) over reading the same numbers from
//                               the table's text with std::from_chars
//   BM_RealSizeValueTableOK     OK of that dialog as the program runs it (the diagram window's
//                               value-table command), from the press of OK until the command
//                               returns with the points read back, over the same from_chars
//
// It needs a display: run under xvfb-run when there is none (./bench.sh does). Without one the
// rows skip themselves.
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <dlfcn.h>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>
#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/docmdi.h>
#include <wx/evtloop.h>
#include <wx/xrc/xmlres.h>

#include "app/mainframe.h"
#include "app/myapp.h"
#include "benchsetup.h"
#include "benchtoolkit.h"
#include "controls/clipboardoffer.h"
#include "core/sharednames.h"
#include "diagram/funktioncalc.h"
#include "diagram/graphcontrol.h"
#include "diagram/graphmanager.h"
#include "dialogs/calcprogress.h"
#include "dialogs/wertedlg.h"
#include "document/trvdocument.h"
#include "editor/edit.h"
#include "parser/parser.h"
#include "res/xrcnames.h"
#include "view/trvview.h"

namespace {

constexpr int kLarge = 10000;
constexpr int kSmall = 100;
constexpr int kDiagrams = 20;
constexpr int kPoints = 200;

// Line i: functions that name each other, comments, user functions.
std::wstring Line(int i)
{
    if (i % 4 != 0)
        return rv::bench::LineAfterFunction(i);
    return L"f" + std::to_wstring(i) + L" = SIN(X)*" + std::to_wstring(i % 7 + 1) + L"+X/" + std::to_wstring(i + 1);
}

struct Sheet {
    TRVView* view = nullptr;
    TRVEdit* editor = nullptr;
    std::vector<TRVGraphControl*> diagrams;
    int lines = 0;
};

// Diagram d shows the graphs of lines 4d and 4d + 1, all within the first 100 lines, so that both
// sizes calculate the same graphs. The diagrams stand beside the text of the first pages, one
// every dozen lines, as a user places them next to the functions they show.
std::unique_ptr<Sheet> Build(int lines, int diagrams)
{
    auto out = std::make_unique<Sheet>();
    out->lines = lines;
    out->view = rv::bench::NewWorksheet(rv::bench::JoinLines(lines, Line));
    if (out->view == nullptr)
        return nullptr;
    out->editor = out->view->GetEditor();
    // Making the worksheet is no row's: no progress window shows for it (one would take the
    // keyboard focus from the frame).
    const auto delay = TRVBerechnenDlg::SetShowDelay(std::chrono::hours(1));
    for (int d = 0; d < diagrams; ++d)
        out->diagrams.push_back(rv::bench::AddCalculatedDiagram(
            *out->view, kPoints, wxPoint(420, 20 + 260 * d), wxSize(300, 220), 4 * d + 1, 2));
    TRVBerechnenDlg::SetShowDelay(delay);
    out->editor->SetSelectionOffsets(0, 0, true);
    out->editor->SetModifiedFlag(false);
    return out;
}

// The worksheet of that size, made once and kept; its window in front. Null without a display.
Sheet* Get(int lines, int diagrams)
{
    static std::map<std::pair<int, int>, std::unique_ptr<Sheet>> sheets;
    if (!rv::bench::StartProgram())
        return nullptr;
    std::unique_ptr<Sheet>& sheet = sheets[{ lines, diagrams }];
    if (!sheet)
        sheet = Build(lines, diagrams);
    if (!sheet)
        return nullptr;
    if (auto* frame = dynamic_cast<wxDocMDIChildFrame*>(sheet->view->GetFrame()))
        frame->Activate();
    sheet->editor->SetFocus();
    wxYield();
    return sheet.get();
}

template <typename F> double Ms(F f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// What bringing a window to the front and preparing a run asked the toolkit for (a layout, a
// paint) is done before the run is timed: the toolkit is given several frames' time.
void Settle()
{
    for (int turn = 0; turn < 10; ++turn) {
        wxYield();
        wxMilliSleep(4);
    }
}

// The best of several runs of each side, taken in turn so that a busy moment of the machine falls
// on both; each side runs in front of the other's window.
struct Pair {
    double small = 1e300;
    double large = 1e300;
};
// `prepare` runs before each timed run, untimed.
template <typename F, typename P> Pair BestPair(Sheet* small, Sheet* large, F f, P prepare)
{
    Pair best;
    for (int run = 0; run < 5; ++run) {
        for (Sheet* sheet : { small, large }) {
            Get(sheet->lines, static_cast<int>(sheet->diagrams.size()));
            prepare(*sheet);
            Settle();
            double& side = sheet == small ? best.small : best.large;
            side = std::min(side, Ms([&] { f(*sheet); }));
        }
    }
    return best;
}
template <typename F> Pair BestPair(Sheet* small, Sheet* large, F f)
{
    return BestPair(small, large, f, [](Sheet&) {});
}

void Report(benchmark::State& state, const Pair& pair, double aim)
{
    state.counters["small_ms"] = pair.small;
    state.counters["large_ms"] = pair.large;
    state.counters["ratio"] = pair.large / pair.small;
    state.counters["vs_aim"] = pair.large / pair.small / aim;
}

// The two worksheets a row compares: by default the small one against the large one, both with
// their diagrams. False, with the row skipped, without a display.
bool GetPair(benchmark::State& state, Sheet*& small, Sheet*& large, int smallLines = kSmall,
    int smallDiagrams = kDiagrams, int largeLines = kLarge)
{
    small = Get(smallLines, smallDiagrams);
    large = Get(largeLines, kDiagrams);
    if (small != nullptr && large != nullptr)
        return true;
    state.SkipWithError("no display");
    return false;
}

// A row that times f on the small and the large worksheet (BestPair), reports the ratio against
// an aim of 2, and runs f on the large one in the benchmark's loop.
template <typename F> void CompareSizes(benchmark::State& state, F f)
{
    Sheet* small = nullptr;
    Sheet* large = nullptr;
    if (!GetPair(state, small, large))
        return;
    Report(state, BestPair(small, large, f), 2.0);
    for (auto _ : state)
        f(*large);
}

// The same with `prepare` run before each run of f, untimed in the loop too, and the large
// worksheet of `largeLines`.
template <typename F, typename P> void CompareSizes(benchmark::State& state, F f, P prepare, int largeLines = kLarge)
{
    Sheet* small = nullptr;
    Sheet* large = nullptr;
    if (!GetPair(state, small, large, kSmall, kDiagrams, largeLines))
        return;
    Report(state, BestPair(small, large, f, prepare), 2.0);
    for (auto _ : state) {
        state.PauseTiming();
        prepare(*large);
        state.ResumeTiming();
        f(*large);
    }
}

// Paints whatever the last step asked for, as the event loop does before the next key.
void Repaint(Sheet& sheet)
{
    sheet.editor->Update();
    wxYield();
}

void BM_RealSizeUpdateAllGraphs(benchmark::State& state)
{
    Sheet* sheet = Get(kLarge, kDiagrams);
    if (sheet == nullptr) {
        state.SkipWithError("no display");
        return;
    }
    TRVView& view = *sheet->view;
    TRVGraphControl* diagram = sheet->diagrams[kDiagrams / 2];
    const auto update = [&] {
        view.SetActiveDiagram(diagram, false);
        view.GetCalculation().UpdateGraphs(true);
    };
    // The two graphs' calculators alone, on the lines as the update reads them.
    view.ReadFunctions(*view.GetCalculation().GetFunctionList(), true, nullptr);
    const auto evaluate = [&] {
        ParserObj* parser = view.GetRVDocument()->GetParser();
        for (int k = 0; k < 2; ++k) {
            view.GetCalculation().GetFunctionList()->SetCurrent(4 * (kDiagrams / 2) + k + 1);
            ParserFehlerRec error;
            FunktionCalcJob job(&error);
            job.Diagram = &diagram->Data;
            KLPStr name;
            view.GetCalculation().GetCurrentFunctionName(name);
            job.Formula = name;
            TRVFunktionCalc calculator(parser, &job);
            while (calculator.Step()) { }
            benchmark::DoNotOptimize(calculator.GetPointCount());
        }
    };
    double whole = 1e300;
    double evaluations = 1e300;
    for (int run = 0; run < 5; ++run) {
        whole = std::min(whole, Ms(update));
        evaluations = std::min(evaluations, Ms(evaluate));
    }
    state.counters["evaluate_ms"] = evaluations;
    state.counters["update_ms"] = whole;
    state.counters["vs_aim"] = whole / (1.5 * evaluations + 50.0);
    for (auto _ : state)
        update();
}
BENCHMARK(BM_RealSizeUpdateAllGraphs)->Unit(benchmark::kMillisecond)->Iterations(3);

// The request the resting mouse sends the view, as the editor's timer sends it.
void Rest(Sheet& sheet, int line)
{
    wxCommandEvent request(wxEVT_MENU, wxXmlResource::GetXRCID(rv::icm::kWertBerechnen));
    request.SetEventObject(sheet.editor);
    request.SetInt(line);
    sheet.editor->GetParent()->GetEventHandler()->ProcessEvent(request);
    sheet.editor->GetValueTip().Close();
}

void BM_RealSizeMouseRest(benchmark::State& state)
{
    // A line that reads another: g5 = SQRT([f4]^2+1).
    CompareSizes(state, [](Sheet& sheet) {
        sheet.editor->SetModifiedFlag(false);
        Rest(sheet, 6);
    });
}
BENCHMARK(BM_RealSizeMouseRest)->Unit(benchmark::kMillisecond);

// The comment line nearest the middle of the worksheet (from 0).
int MiddleComment(const Sheet& sheet) { return sheet.lines / 2 - sheet.lines / 2 % 4 + 2; }

// A point left of the diagrams on a shown line that reads another (g = SQRT([f]^2+1)), whose value
// the tip shows; (-1, -1) when no such line is shown.
wxPoint PointOnShownFunction(TRVEdit& editor)
{
    const int height = editor.GetClientSize().y;
    for (int y = 2; y < height; y += 2) {
        const int line = editor.LineUnderPoint(wxPoint(60, y)); // from 1
        if (line > 0 && (line - 1) % 4 == 1 && editor.LineUnderPoint(wxPoint(60, y + 4)) == line)
            return wxPoint(60, y + 2);
    }
    return wxPoint(-1, -1);
}

// The mouse come to rest: a move to the point as the toolkit reports it, and the expiry of the
// editor's rest timer, which asks the view for the line's value (and with it updates the diagrams
// of a changed worksheet). True when the tip showed a value.
bool RestOn(Sheet& sheet, const wxPoint& at)
{
    TRVEdit& editor = *sheet.editor;
    wxMouseEvent move(wxEVT_MOTION);
    move.SetPosition(at);
    move.SetEventObject(&editor);
    editor.GetEventHandler()->ProcessEvent(move);
    EditValueTip& tip = editor.GetValueTip();
    tip.GetTimer().Stop();
    tip.GetTimer().Notify();
    const bool shown = tip.GetWindow() != nullptr;
    tip.Close();
    return shown;
}

// While it stands, the worksheets name a submodule of two functions, a worksheet file of the
// program's in a folder of its own.
class Submodule {
public:
    Submodule(std::initializer_list<Sheet*> sheets) : sheets_(sheets)
    {
        char pattern[] = "/tmp/rv_bench_submodule_XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            std::abort();
        folder_ = pattern;
        path_ = folder_ + "/module.kvx";
        TRVDocument module;
        for (const wchar_t* line : { L"[sub1]|X^2+1", L"[sub2]|SQRT(X+4)" }) {
            const std::wstring text(line);
            module.FunctionList->Append();
            (*module.FunctionList)->label = text.substr(0, text.find(L'|')).c_str();
            (*module.FunctionList)->term = text.substr(text.find(L'|') + 1).c_str();
        }
        if (!module.SaveFile(wxString(path_)))
            std::abort();
        for (Sheet* sheet : sheets_) {
            KLStrListObj& names = sheet->view->GetRVDocument()->Submodules;
            names.Append();
            names.SetCurrentText(wxString(path_).wc_str());
        }
    }
    ~Submodule()
    {
        for (Sheet* sheet : sheets_)
            sheet->view->GetRVDocument()->Submodules.Clear();
        std::remove(path_.c_str());
        rmdir(folder_.c_str());
    }
    Submodule(const Submodule&) = delete;
    Submodule& operator=(const Submodule&) = delete;

private:
    std::vector<Sheet*> sheets_;
    std::string folder_;
    std::string path_;
};

// Arguments: the lines of the large worksheet; 1 when both worksheets name a submodule.
void BM_RealSizeRestAfterEdit(benchmark::State& state)
{
    Sheet* small = nullptr;
    Sheet* large = nullptr;
    if (!GetPair(state, small, large, kSmall, kDiagrams, static_cast<int>(state.range(0))))
        return;
    std::unique_ptr<Submodule> submodule;
    if (state.range(1) != 0)
        submodule = std::make_unique<Submodule>(std::initializer_list<Sheet*> { small, large });
    // The caret at the end of the comment line in the middle, as a click leaves it; the key typed
    // there and taken back by the next run (Backspace), each as the toolkit hands it to the
    // editor, and painted.
    const auto key = [](Sheet& sheet, int keys) {
        TRVEdit& editor = *sheet.editor;
        const int line = MiddleComment(sheet);
        const bool typed = editor.GetLineText(line).GetVisibleLength() > Line(line).size();
        const int end = editor.GetLineStartOffset(line) + editor.GetLineLength(line);
        editor.SetSelectionOffsets(end, end, true);
        for (int k = 0; k < keys; ++k) {
            if (typed)
                rv::bench::PressKey(editor, WXK_BACK);
            else
                rv::bench::TypeChar(editor, L'x');
        }
        Repaint(sheet);
    };
    struct Side {
        double key = 1e300;
        double rest = 1e300;
        long linesRead = 0;
        int withoutValue = 0;
    };
    const auto once = [&key](Sheet& sheet, Side& side, int keys) {
        Get(sheet.lines, kDiagrams);
        Settle();
        side.key = std::min(side.key, Ms([&] { key(sheet, keys); }));
        Settle();
        // The tip asks only of a focused editor: a loaded machine may hand the focus over late.
        for (int turn = 0; turn < 100 && wxWindow::FindFocus() != sheet.editor; ++turn) {
            wxGetTopLevelParent(sheet.editor)->Raise();
            sheet.editor->SetFocus();
            Settle();
        }
        const wxPoint at = PointOnShownFunction(*sheet.editor);
        ViewCalculation& calculation = sheet.view->GetCalculation();
        const long read = calculation.GetGraphLinesRead() + calculation.GetTipLinesRead();
        bool shown = false;
        side.rest = std::min(side.rest, Ms([&] { shown = RestOn(sheet, at); }));
        side.linesRead = calculation.GetGraphLinesRead() + calculation.GetTipLinesRead() - read;
        // A rest of a worksheet whose diagrams it does not update measured something else. One
        // that showed no value is counted: on a slow machine the calculation's progress window
        // may take the keyboard focus, and the tip then closes at once.
        if (!sheet.view->IsEditorModified())
            std::abort();
        if (!shown)
            ++side.withoutValue;
    };
    // The first rest on a worksheet reads all its lines, once: it is no rest after an edit (and
    // no progress window of it may take the keyboard focus from the frame).
    {
        const auto delay = TRVBerechnenDlg::SetShowDelay(std::chrono::hours(1));
        Side first;
        once(*small, first, 1);
        once(*large, first, 1);
        TRVBerechnenDlg::SetShowDelay(delay);
    }
    Side smallSide;
    Side largeSide;
    for (int run = 0; run < 6; ++run) {
        once(*small, smallSide, 1);
        once(*large, largeSide, 1);
    }
    Report(state, Pair { smallSide.rest, largeSide.rest }, 2.0);
    state.counters["small_key_ms"] = smallSide.key;
    state.counters["large_key_ms"] = largeSide.key;
    state.counters["lines_read"] = static_cast<double>(largeSide.linesRead);
    state.counters["rests_without_value"] = smallSide.withoutValue + largeSide.withoutValue;
    // The first rest after 20 keys typed (and after the 20 that take them back).
    Side burst;
    for (int run = 0; run < 2; ++run)
        once(*large, burst, 20);
    state.counters["large_rest_after_20_keys_ms"] = burst.rest;
    Side one;
    for (auto _ : state)
        once(*large, one, 1);
}
BENCHMARK(BM_RealSizeRestAfterEdit)
    ->Args({ kLarge, 0 })
    ->Args({ 40000, 0 })
    ->Args({ kLarge, 1 })
    ->Args({ 40000, 1 })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

void Press(TRVEdit& editor, wxEventType type, const wxPoint& at)
{
    wxMouseEvent event(type);
    event.SetPosition(at);
    event.m_leftDown = type == wxEVT_LEFT_DOWN;
    event.SetEventObject(&editor);
    editor.GetEventHandler()->ProcessEvent(event);
}

void BM_RealSizeClick(benchmark::State& state)
{
    // Two places on the visible lines in turn, left of the diagrams.
    int place = 0;
    CompareSizes(state, [&place](Sheet& sheet) {
        const wxPoint at(60 + 20 * (place % 2), 30 + 40 * (place % 2));
        ++place;
        Press(*sheet.editor, wxEVT_LEFT_DOWN, at);
        Press(*sheet.editor, wxEVT_LEFT_UP, at);
        Repaint(sheet);
    });
}
BENCHMARK(BM_RealSizeClick)->Unit(benchmark::kMillisecond);

// The editor's paint events, counted as they pass on to the editor's own handler.
struct PaintCounter {
    explicit PaintCounter(TRVEdit& editor) : editor_(editor)
    {
        editor_.Bind(wxEVT_PAINT, &PaintCounter::OnPaint, this);
    }
    ~PaintCounter() { editor_.Unbind(wxEVT_PAINT, &PaintCounter::OnPaint, this); }
    void OnPaint(wxPaintEvent& event)
    {
        ++count;
        event.Skip();
    }
    TRVEdit& editor_;
    int count = 0;
};

void BM_RealSizePageStep(benchmark::State& state)
{
    Sheet* without = nullptr;
    Sheet* with = nullptr;
    if (!GetPair(state, without, with, kLarge, 0))
        return;
    // Ten pages down from the top through the diagrams and back, each key painted.
    constexpr int kSteps = 20;
    const auto page = [](Sheet& sheet) {
        for (int step = 0; step < kSteps; ++step) {
            rv::bench::PressKey(*sheet.editor, step < kSteps / 2 ? WXK_PAGEDOWN : WXK_PAGEUP);
            Repaint(sheet);
        }
    };
    const Pair pair = BestPair(without, with, page);
    Report(state, pair, 2.0);
    state.counters["step_ms"] = pair.large / kSteps;
    Get(kLarge, kDiagrams);
    int paints = 0;
    int steps = 0;
    for (auto _ : state) {
        PaintCounter counter(*with->editor);
        page(*with);
        paints += counter.count;
        steps += kSteps;
    }
    state.counters["paints_per_step"] = steps > 0 ? static_cast<double>(paints) / steps : 0.0;
}
BENCHMARK(BM_RealSizePageStep)->Unit(benchmark::kMillisecond);

// The lines drawn into the window: where the editor keeps a picture of them, only the paints that
// drew it; where it does not, every paint draws the lines.
template <typename Editor> unsigned LineDraws(const Editor& editor, unsigned paints)
{
    if constexpr (requires { editor.GetPictureDrawCount(); })
        return editor.GetPictureDrawCount();
    else
        return paints;
}

// The editor's paints in the event loop itself after each key, and how many of them drew the
// lines: the loop runs until the toolkit has had several frames' time to paint all that the key
// and the overlay scroll bar's fading asked for. Counts only; the time is mostly the waiting.
void BM_RealSizePageStepLoopPaints(benchmark::State& state)
{
    const bool diagrams = state.range(0) != 0;
    Sheet* sheet = Get(kLarge, diagrams ? kDiagrams : 0);
    if (sheet == nullptr) {
        state.SkipWithError("no display");
        return;
    }
    constexpr int kSteps = 10;
    const auto settle = [] {
        for (int turn = 0; turn < 3; ++turn)
            Settle();
    };
    // What bringing the window to the front asked for is painted first.
    settle();
    settle();
    unsigned paints = 0;
    unsigned draws = 0;
    int steps = 0;
    for (auto _ : state) {
        for (int step = 0; step < kSteps; ++step) {
            PaintCounter counter(*sheet->editor);
            const unsigned before = LineDraws(*sheet->editor, 0);
            rv::bench::PressKey(*sheet->editor, step < kSteps / 2 ? WXK_PAGEDOWN : WXK_PAGEUP);
            settle();
            paints += static_cast<unsigned>(counter.count);
            draws += LineDraws(*sheet->editor, static_cast<unsigned>(counter.count)) - before;
            ++steps;
        }
    }
    state.counters["paints_per_step"] = steps > 0 ? static_cast<double>(paints) / steps : 0.0;
    state.counters["draws_per_step"] = steps > 0 ? static_cast<double>(draws) / steps : 0.0;
}
BENCHMARK(BM_RealSizePageStepLoopPaints)->Arg(0)->Arg(1)->Iterations(1);

// Another client of the display that types (through the XTest extension, as a fast typist or key
// repeat reaches the program): its keys arrive while earlier ones are still being handled. Xlib
// and XTest are loaded as the toolkit loads them; the machines have no XTest headers.
class Typist {
public:
    Typist()
    {
        void* x11 = dlopen("libX11.so.6", RTLD_NOW);
        void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
        if (x11 == nullptr || xtst == nullptr)
            return;
        open_ = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
        close_ = reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay"));
        keycode_ = reinterpret_cast<KeysymToKeycode>(dlsym(x11, "XKeysymToKeycode"));
        flush_ = reinterpret_cast<Flush>(dlsym(x11, "XFlush"));
        fake_ = reinterpret_cast<FakeKeyEvent>(dlsym(xtst, "XTestFakeKeyEvent"));
        if (open_ != nullptr && close_ != nullptr && keycode_ != nullptr && flush_ != nullptr && fake_ != nullptr)
            display_ = open_(nullptr);
    }
    ~Typist()
    {
        if (display_ != nullptr)
            close_(display_);
    }
    Typist(const Typist&) = delete;
    Typist& operator=(const Typist&) = delete;
    bool IsOpen() const { return display_ != nullptr; }

    // `count` presses of a lower-case letter's key, `gap` apart, on a thread of its own; `sent`
    // is set with the time the last one left.
    std::thread Type(char letter, int count, std::chrono::microseconds gap, std::atomic<bool>& sent,
        std::chrono::steady_clock::time_point& last)
    {
        const unsigned key = keycode_(display_, static_cast<unsigned long>(letter));
        return std::thread([=, this, &sent, &last] {
            for (int i = 0; i < count; ++i) {
                fake_(display_, key, 1, 0);
                fake_(display_, key, 0, 0);
                flush_(display_);
                if (i + 1 < count)
                    std::this_thread::sleep_for(gap);
            }
            last = std::chrono::steady_clock::now();
            sent = true;
        });
    }

private:
    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*)(void*);
    using KeysymToKeycode = unsigned char (*)(void*, unsigned long);
    using Flush = int (*)(void*);
    using FakeKeyEvent = int (*)(void*, unsigned, int, unsigned long);
    OpenDisplay open_ = nullptr;
    CloseDisplay close_ = nullptr;
    KeysymToKeycode keycode_ = nullptr;
    Flush flush_ = nullptr;
    FakeKeyEvent fake_ = nullptr;
    void* display_ = nullptr;
};

// The caret to the top, painted: where the next run starts.
void Top(Sheet& sheet)
{
    sheet.editor->SetSelectionOffsets(0, 0, true);
    Repaint(sheet);
}

void BM_RealSizeFindLastLine(benchmark::State& state)
{
    const auto find = [](Sheet& sheet) {
        const std::wstring last = Line(sheet.lines - 1);
        if (sheet.editor->FindText(0, last.c_str(), false, false, false) < 0)
            std::abort();
        Repaint(sheet);
    };
    CompareSizes(state, find, Top);
}
BENCHMARK(BM_RealSizeFindLastLine)->Unit(benchmark::kMillisecond);

// What the event loop does after a command before it waits for the next input: every window of
// the worksheet painted (the diagrams and the status bar with the editor), and the idle time's
// update of the menus and tool bars.
void RepaintAsTheProgram(Sheet& sheet)
{
    wxWindow* top = wxGetTopLevelParent(sheet.editor);
    (top != nullptr ? top : sheet.editor)->Update();
    wxYield();
    wxTheApp->ProcessIdle();
    wxYield();
}

// Replace all of "sin(" by "cos(" on 10,000 lines (2,500 and more hits) through the find dialog's
// step, with its repaint, beside a Find of the same text from the start (the floor: one pass over
// the text) and the one Undo that takes the whole run back.
void BM_RealSizeReplaceAll(benchmark::State& state)
{
    Sheet* large = Get(kLarge, kDiagrams);
    if (large == nullptr) {
        state.SkipWithError("no display");
        return;
    }
    TRVEdit& editor = *large->editor;
    EditFindReplace::Data& data = editor.GetFind().GetData();
    data.findText = "sin(";
    data.replaceText = "cos(";
    data.down = true;
    const std::wstring before = editor.GetPlainText();
    double replace = 1e300;
    double find = 1e300;
    double undo = 1e300;
    for (int run = 0; run < 3; ++run) {
        Top(*large);
        Settle();
        find = std::min(find, Ms([&] {
            if (editor.FindText(0, L"sin(", false, false, false) < 0)
                std::abort();
            Repaint(*large);
        }));
        Top(*large);
        Settle();
        replace = std::min(replace, Ms([&] {
            editor.GetFind().Step(1);
            Repaint(*large);
        }));
        if (std::wstring(editor.GetPlainText()).find(L"SIN(") != std::wstring::npos)
            std::abort();
        Settle();
        undo = std::min(undo, Ms([&] {
            editor.UndoRedo(false);
            Repaint(*large);
        }));
        if (editor.GetPlainText() != before)
            std::abort();
    }
    state.counters["replace_ms"] = replace;
    state.counters["find_ms"] = find;
    state.counters["undo_ms"] = undo;
    state.counters["replace_over_find"] = replace / find;
    for (auto _ : state) {
        state.PauseTiming();
        Top(*large);
        state.ResumeTiming();
        editor.GetFind().Step(1);
        Repaint(*large);
        state.PauseTiming();
        editor.UndoRedo(false);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RealSizeReplaceAll)->Unit(benchmark::kMillisecond)->Iterations(1);

// Select all and Copy on 10,000 lines (the command, as Ctrl+C gives it) beside putting the same
// text alone on the clipboard (the floor); and, at 100 lines, the picture drawn when a program asks
// for it, read back through the clipboard.
void BM_RealSizeCopy(benchmark::State& state)
{
    Sheet* small = nullptr;
    Sheet* large = nullptr;
    if (!GetPair(state, small, large))
        return;
    const auto selectAll = [](Sheet& sheet) {
        sheet.editor->SetSelectionOffsets(0, sheet.editor->GetTextLength(), false);
        Repaint(sheet);
    };
    const auto copy = [](Sheet& sheet) {
        wxCommandEvent command(wxEVT_MENU, wxID_COPY);
        command.SetEventObject(sheet.editor);
        sheet.editor->GetEventHandler()->ProcessEvent(command);
    };
    double copyMs = 1e300;
    double textMs = 1e300;
    double pictureMs = 1e300;
    for (int run = 0; run < 3; ++run) {
        Get(kLarge, kDiagrams);
        selectAll(*large);
        Settle();
        copyMs = std::min(copyMs, Ms([&] { copy(*large); }));
        const wxString text = large->editor->GetPlainText();
        textMs = std::min(textMs, Ms([&] { rv::PutOnClipboard(new wxTextDataObject(text)); }));
        Get(kSmall, kDiagrams);
        selectAll(*small);
        copy(*small);
        Settle();
        pictureMs = std::min(pictureMs, Ms([&] {
            wxBitmapDataObject picture;
            if (!wxTheClipboard->Open())
                std::abort();
            const bool read = wxTheClipboard->GetData(picture);
            wxTheClipboard->Close();
            if (!read || !picture.GetBitmap().IsOk())
                std::abort();
        }));
    }
    state.counters["copy_ms"] = copyMs;
    state.counters["text_only_ms"] = textMs;
    state.counters["copy_over_text"] = copyMs / textMs;
    state.counters["picture_100_lines_ms"] = pictureMs;
    for (auto _ : state) {
        state.PauseTiming();
        Get(kLarge, kDiagrams);
        selectAll(*large);
        state.ResumeTiming();
        copy(*large);
    }
}
BENCHMARK(BM_RealSizeCopy)->Unit(benchmark::kMillisecond)->Iterations(1);

// Argument: the lines of the large worksheet.
void BM_RealSizeSelectAll(benchmark::State& state)
{
    // Ctrl+A as the menu's accelerator sends it, to the worksheet's frame.
    const auto selectAll = [](Sheet& sheet) {
        wxCommandEvent command(wxEVT_MENU, wxID_SELECTALL);
        wxWindow* frame = sheet.view->GetFrame();
        command.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(command);
        RepaintAsTheProgram(sheet);
    };
    CompareSizes(
        state, selectAll,
        [](Sheet& sheet) {
            Top(sheet);
            RepaintAsTheProgram(sheet);
        },
        static_cast<int>(state.range(0)));
}
BENCHMARK(BM_RealSizeSelectAll)->Arg(kLarge)->Arg(40000)->Unit(benchmark::kMillisecond);

// A line of 1,000 characters typed as fast as the keys are handled, beside the diagrams, and the
// repaint after the last key: "last_key_ms" is what the last keys cost each, "ratio" the whole
// line at 10,000 lines over 100.
void BM_RealSizeTypeLongLine(benchmark::State& state)
{
    Sheet* small = nullptr;
    Sheet* large = nullptr;
    if (!GetPair(state, small, large))
        return;
    constexpr int kKeys = 1000;
    double lastKeys = 0;
    const auto prepare = [](Sheet& sheet) {
        // A new line in the tenth line's place, where the diagrams stand beside the text.
        TRVEdit& editor = *sheet.editor;
        const int at = editor.GetLineStartOffset(9);
        editor.SetSelectionOffsets(at, at, true);
        editor.InsertText(L"\r\n", true, true, false);
        editor.SetSelectionOffsets(at, at, true);
        Repaint(sheet);
    };
    const auto type = [&lastKeys](Sheet& sheet) {
        auto start = std::chrono::steady_clock::now();
        for (int key = 0; key < kKeys; ++key) {
            if (key == kKeys - 100)
                start = std::chrono::steady_clock::now();
            rv::bench::TypeChar(*sheet.editor, static_cast<wchar_t>(L'a' + key % 26));
        }
        Repaint(sheet);
        lastKeys = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / 100;
    };
    const auto undo = [](Sheet& sheet) {
        // The typed line goes again.
        TRVEdit& editor = *sheet.editor;
        const int at = editor.GetLineStartOffset(9);
        editor.SetSelectionOffsets(at, editor.GetLineStartOffset(10), false);
        editor.InsertText(L"", false, true, false);
    };
    Pair best;
    for (int run = 0; run < 3; ++run) {
        for (Sheet* sheet : { small, large }) {
            Get(sheet->lines, kDiagrams);
            prepare(*sheet);
            Settle();
            const double ms = Ms([&] { type(*sheet); });
            (sheet == small ? best.small : best.large) = std::min(sheet == small ? best.small : best.large, ms);
            undo(*sheet);
        }
    }
    Report(state, best, 2.0);
    state.counters["last_key_ms"] = lastKeys;
    for (auto _ : state) {
        state.PauseTiming();
        prepare(*large);
        state.ResumeTiming();
        type(*large);
        state.PauseTiming();
        undo(*large);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RealSizeTypeLongLine)->Unit(benchmark::kMillisecond)->Iterations(1);

// A burst of keys typed at the end of a line of 1,000 characters beside the diagrams by another
// client of the display, one every `gap`, while the program's event loop runs and paints as it
// does: how far the screen is behind the keys. Per size (small: 100 lines, large: 10,000):
//   lag_ms         from the last key sent to the end of the editor's paint that showed it
//   behind_100ms   keys not yet on the screen 100 ms after the last key was sent
//   paints_after   the editor's paints after the last key was sent, up to the one that showed it
//                  (1: the first repaint after the last key showed it)
//   repaint_ms     one repaint of the editor's window, for scale
// Arguments: the keys of the burst; the line: 0 a formula, 16 a comment at 16 points.
void BM_RealSizeTypeBurst(benchmark::State& state)
{
    Sheet* small = nullptr;
    Sheet* large = nullptr;
    if (!GetPair(state, small, large))
        return;
    Typist typist;
    if (!typist.IsOpen()) {
        state.SkipWithError("no XTest");
        return;
    }
    const int keys = static_cast<int>(state.range(0));
    const int points = static_cast<int>(state.range(1));
    std::wstring line = points == 0 ? L"x = 1" : L" a comment";
    while (line.size() < 1000)
        line += points == 0 ? L"+a*b-c/2" : L" in words";
    constexpr auto kGap = std::chrono::microseconds(1000);
    struct Burst {
        double lag = 0;
        int behind = 0;
        int paintsAfter = 0;
        double repaint = 0;
    };
    const auto burst = [&](Sheet& sheet) {
        using Clock = std::chrono::steady_clock;
        TRVEdit& editor = *sheet.editor;
        Get(sheet.lines, kDiagrams);
        wxGetTopLevelParent(&editor)->Raise();
        editor.SetFocus();
        const int at = editor.GetLineStartOffset(9);
        editor.SetSelectionOffsets(at, at, true);
        editor.InsertText((line + L"\r\n").c_str(), true, true, false);
        if (points != 0) {
            editor.SetSelectionOffsets(at, at + static_cast<int>(line.size()), false);
            editor.ApplyCharFormat(rv::kAttrHeightFollows, points);
        }
        const int end = at + static_cast<int>(line.size());
        editor.SetSelectionOffsets(end, end, true);
        Settle();
        Burst out;
        if (wxWindow::FindFocus() != &editor) {
            state.SkipWithError("the editor has no keyboard focus");
            return out;
        }
        int handled = 0;
        std::vector<std::pair<Clock::time_point, int>> paints; // start of each paint, keys shown
        const auto onChar = [&](wxKeyEvent& event) {
            ++handled;
            event.Skip();
        };
        const auto onPaint = [&](wxPaintEvent& event) {
            paints.emplace_back(Clock::now(), handled);
            event.Skip();
        };
        editor.Bind(wxEVT_CHAR, onChar);
        editor.Bind(wxEVT_PAINT, onPaint);
        std::atomic<bool> sent { false };
        Clock::time_point last;
        std::thread thread = typist.Type('a', keys, kGap, sent, last);
        const Clock::time_point bound = Clock::now() + std::chrono::seconds(60);
        // The program's event loop, which waits for what comes next and handles it.
        {
            wxGUIEventLoop loop;
            wxEventLoopActivator active(&loop);
            while (Clock::now() < bound) {
                if (sent && handled >= keys && !paints.empty() && paints.back().second >= keys
                    && paints.back().first > last)
                    break;
                loop.DispatchTimeout(5);
            }
        }
        thread.join();
        // The end of the paint that showed the last key: the next moment the loop ran.
        const Clock::time_point shown = Clock::now();
        editor.Unbind(wxEVT_CHAR, onChar);
        editor.Unbind(wxEVT_PAINT, onPaint);
        out.lag = std::chrono::duration<double, std::milli>(shown - last).count();
        int shownAt100 = 0;
        for (const auto& [when, count] : paints) {
            if (when <= last + std::chrono::milliseconds(100))
                shownAt100 = count;
            if (when > last)
                ++out.paintsAfter;
        }
        out.behind = keys - shownAt100;
        out.repaint = Ms([&] {
            editor.Refresh();
            editor.Update();
        });
        // The typed line goes again.
        editor.SetSelectionOffsets(at, editor.GetLineStartOffset(10), false);
        editor.InsertText(L"", false, true, false);
        Settle();
        return out;
    };
    Burst smallBurst;
    Burst largeBurst;
    for (auto _ : state) {
        smallBurst = burst(*small);
        largeBurst = burst(*large);
    }
    state.counters["small_lag_ms"] = smallBurst.lag;
    state.counters["large_lag_ms"] = largeBurst.lag;
    state.counters["small_behind_100ms"] = smallBurst.behind;
    state.counters["large_behind_100ms"] = largeBurst.behind;
    state.counters["small_paints_after"] = smallBurst.paintsAfter;
    state.counters["large_paints_after"] = largeBurst.paintsAfter;
    state.counters["small_repaint_ms"] = smallBurst.repaint;
    state.counters["large_repaint_ms"] = largeBurst.repaint;
}
BENCHMARK(BM_RealSizeTypeBurst)->Unit(benchmark::kMillisecond)->Iterations(1)->Args({ 300, 0 })->Args({ 700, 16 });

// The numbers of a table's text read with from_chars, each token up to where it stops being a
// number (a unit prefix after it is passed over).
double ReadWithFromChars(const std::string& text)
{
    double sum = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == ';'))
            ++p;
        double value = 0;
        const auto [stop, error] = std::from_chars(p, end, value);
        if (error == std::errc())
            sum += value;
        p = stop;
        while (p < end && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n' && *p != ';')
            ++p;
    }
    return sum;
}

void BM_RealSizeValueTable(benchmark::State& state)
{
    if (!rv::bench::StartToolkit(state))
        return;
    const int points = static_cast<int>(state.range(0));
    GraphManagerObj graphs;
    GraphDataObj wave;
    wave.SetCount(points);
    for (int i = 0; i < points; ++i) {
        const double x = 10.0 * i / (points - 1);
        wave.SetX(i, x);
        wave.SetY(i, Cpx(50 + 40 * std::sin(3 * x) * std::cos(0.1 * i), 0));
    }
    graphs.AppendGraph(std::move(wave), 0);
    const auto write = [&graphs] {
        KLPStr text;
        graphs.FetchCurrentGraph();
        graphs.WriteValueTable(nullptr, &text, false, false, false, true);
        return text;
    };
    // As the graph window opens it: the table's lines made (its columns' width found), the dialog
    // made with them and shown.
    const auto open = [&] {
        graphs.FetchCurrentGraph();
        std::shared_ptr<const rv::LineSource> lines = graphs.GetValueTableLines(false, false, true);
        TRVWerteDlg dialog(&lines);
        if (!dialog.Init(wxTheApp->GetTopWindow(), 0, wxT("Modify data points")))
            std::abort();
        dialog.Show();
        dialog.Update();
        dialog.GetEditor()->Update();
        wxYield();
        dialog.Hide();
    };
    std::string narrow;
    {
        const KLPStr text = write();
        for (unsigned i = 0; i < text.GetLength(); ++i)
            narrow.push_back(static_cast<char>(text[i]));
    }
    double ours = 1e300;
    double reference = 1e300;
    for (int run = 0; run < 2; ++run) {
        ours = std::min(ours, Ms(open));
        reference = std::min(reference, Ms([&] { benchmark::DoNotOptimize(ReadWithFromChars(narrow)); }));
    }
    state.counters["open_ms"] = ours;
    state.counters["from_chars_ms"] = reference;
    state.counters["ratio"] = ours / reference;
    state.counters["vs_aim"] = ours / reference / 2.0;
    for (auto _ : state)
        open();
}
// Two points: what making and showing the dialog costs whatever the table.
BENCHMARK(BM_RealSizeValueTable)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(2)->Arg(100000)->Arg(1000000);

// The values dialog of the modal loop the value-table command runs, once it shows.
TRVWerteDlg* ShownValuesDialog()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<TRVWerteDlg*>(window); dialog != nullptr && dialog->IsModal())
            return dialog;
    return nullptr;
}

// OK of the values dialog as the program runs it: the diagram window's value-table command
// (as its menu item sends it) opens the dialog on the graph's table; once it shows, OK is pressed
// and timed until the command returns (the dialog closed and gone, the table read back into the
// graph, the undo step and the graph stored). Beside reading the table's numbers with from_chars.
void BM_RealSizeValueTableOK(benchmark::State& state)
{
    if (!rv::bench::StartToolkit(state))
        return;
    const int points = static_cast<int>(state.range(0));
    const bool edited = state.range(1) != 0;
    static TRVView* view = rv::bench::NewWorksheet(L"f = 2\r\n");
    if (view == nullptr) {
        state.SkipWithError("no worksheet");
        return;
    }
    TRVGraphControl* diagram = rv::bench::AddCalculatedDiagram(*view, 200, wxPoint(20, 20), wxSize(300, 220), 1, 1);
    GraphManagerObj& graphs = diagram->Data.Graphs;
    {
        GraphDataObj& wave = graphs.GetEditGraph();
        wave.SetCount(points);
        for (int i = 0; i < points; ++i) {
            const double x = 10.0 * i / (points - 1);
            wave.SetX(i, x);
            wave.SetY(i, Cpx(50 + 40 * std::sin(3 * x) * std::cos(0.1 * i), 0));
        }
        graphs.FetchCurrentGraph();
    }
    GraphDataObj original;
    graphs.GetEditGraph().CopyTo(original, true);
    std::string narrow;
    {
        KLPStr text;
        graphs.WriteValueTable(nullptr, &text, false, false, false, rv::ReadSetting(rv::setting::kNumberFormat) == 0);
        for (unsigned i = 0; i < text.GetLength(); ++i)
            narrow.push_back(static_cast<char>(text[i]));
    }
    double pressed = 0;
    // Presses OK once the dialog shows and has handled what showing it asked for.
    std::function<void(int)> pressOk = [&](int turns) {
        TRVWerteDlg* dialog = ShownValuesDialog();
        if (dialog == nullptr || turns > 0) {
            wxTheApp->CallAfter([&, turns] { pressOk(dialog == nullptr ? turns : turns - 1); });
            return;
        }
        if (edited) {
            // A third number typed at the end of a row in the middle, as the user would.
            TRVEdit* table = dialog->GetEditor();
            const int row = table->GetModel().GetLastLine() / 2;
            const TextPos end { table->GetModel().LineLength(row), row };
            table->SetSelection(end, end, false);
            table->InsertText(L"1", false, true, false);
        }
        dialog->Update();
        wxWindow* ok = dialog->FindWindow(wxID_OK);
        wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
        click.SetEventObject(ok);
        pressed
            = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
        ok->GetEventHandler()->ProcessEvent(click);
    };
    // The OK's milliseconds, and the whole command's.
    const auto command = [&](double& whole) {
        // Each run starts from the same points.
        original.CopyTo(graphs.GetEditGraph(), true);
        graphs.FetchCurrentGraph();
        wxTheApp->CallAfter([&] { pressOk(3); });
        wxCommandEvent menu(wxEVT_MENU, XRCID(rv::xrc::ICM_GRAPHVALUETABLE));
        menu.SetEventObject(diagram);
        double ok = 0;
        whole = Ms([&] {
            diagram->GetEventHandler()->ProcessEvent(menu);
            ok = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count()
                - pressed;
        });
        return ok;
    };
    double ours = 1e300;
    double whole = 1e300;
    double reference = 1e300;
    for (int run = 0; run < 2; ++run) {
        double all = 0;
        ours = std::min(ours, command(all));
        whole = std::min(whole, all);
        reference = std::min(reference, Ms([&] { benchmark::DoNotOptimize(ReadWithFromChars(narrow)); }));
    }
    if (graphs.GetCurrentGraph().GetCount() != points
        || (edited && graphs.GetCurrentGraph().GetY((points + 2) / 2 - 2).im != 1.0)) {
        state.SkipWithError("the points did not come back");
        return;
    }
    state.counters["ok_ms"] = ours;
    state.counters["command_ms"] = whole;
    state.counters["from_chars_ms"] = reference;
    state.counters["ratio"] = ours / reference;
    state.counters["vs_aim"] = ours / reference / 3.0;
    for (auto _ : state) {
        double all = 0;
        command(all);
    }
    diagram->Destroy();
}
// Second argument 1: a row in the middle typed into before OK, so that new point arrays are made.
BENCHMARK(BM_RealSizeValueTableOK)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Args({ 100000, 0 })
    ->Args({ 1000000, 0 })
    ->Args({ 1000000, 1 });

} // namespace
