// One very long line in a worksheet of the running program: a paste that makes it and a Delete
// that joins it from two halves, at 1 million and at 16 million characters, beside the open of a
// worksheet file that holds the same line; and what the program does at rest afterwards.
//
//   BM_LongLinePaste  Ctrl+V of one line of digits into an empty worksheet as the edit menu sends
//                     it, until the window is painted. "per_char_ratio": the time a character at
//                     16 million over that at 1 million (aim: at most 1.5); "paste_over_open": the
//                     paste of 16 million over the open of a worksheet file holding that line and
//                     its paint (aim: at most 2).
//   BM_LongLineJoin   Delete at the end of the first of two lines of half the digits each, as the
//                     key reaches the editor, until the window is painted; "per_char_ratio" as
//                     above (aim: at most 1.5).
//   BM_LongLineKeys   a key in one line of digits, at its end (End, then a digit), in its middle (a
//                     digit where the caret stands there) and at its start (Home, then a digit), and
//                     a click into the part of it the window shows, each until the window is
//                     painted, in a worksheet that holds the line as the only one: "<act>_ratio" the
//                     time in a line of 16 million over that in one of 1,000 characters (aim: at
//                     most 3), "<act>_short_ms" and "<act>_long_ms" the times themselves.
//   BM_LongLineReplaceAll  Replace all of "1234567890" by "12345678901" in one line of 100,000
//                     and of 4,000,000 characters (10,000 and 400,000 hits), as the replace
//                     dialog's Replace all runs it, until the window is painted; "per_hit_ratio":
//                     the time a hit at 4 million over that at 100,000 (aim: at most 1.5;
//                     the run took time with the square of the hits, and at 9 million digits never
//                     answered); "long_over_floor": the run at 4 million over the floor, the same
//                     replacements made in one pass over a copy of the line's text (the run lays
//                     the line out and paints it too); "model_over_floor" and
//                     "model_per_hit_ratio": the editor's text model alone.
// The paste and the join then leave the program alone for a second with the long line on the screen (its event
// loop runs, the caret blinks, the tool bar is updated at idle time) and count what it did:
// "rest_cpu_ms" the processor time it took and "rest_frames" the frames its window's frame clock
// drew (aim: nearly no time, no frame). The times are best of two, the sides taken in turn; each
// is given on the clock and on the processor ("_cpu_"), which a busy machine inflates less. Each
// command starts with no piece of text kept by the measurer (as a new text comes), and the digits
// never repeat a piece.
//
// It needs a display: run under xvfb-run when there is none (./bench.sh does).
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <vector>
#include <wx/app.h>
#include <wx/dataobj.h>
#include <wx/docview.h>
#include <wx/evtloop.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "app/mainframe.h"
#include "app/myapp.h"
#include "benchsetup.h"
#include "benchtoolkit.h"
#include "controls/clipboardoffer.h"
#include "document/trvdocument.h"
#include "editor/dcmeasurer.h"
#include "editor/edit.h"
#include "platform/processsymbol.h"
#include "view/trvview.h"

namespace {

constexpr int kShort = 1000000;
constexpr int kLong = 16000000;

// Digits without a period: the measurer keeps the pieces of long runs by their text, and a line
// that repeats itself every few characters would be measured once a period.
std::wstring Digits(int count)
{
    std::wstring digits(static_cast<std::size_t>(count), L'0');
    std::uint64_t state = 0x9E3779B97F4A7C15ULL;
    for (wchar_t& digit : digits) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        digit = static_cast<wchar_t>(L'0' + (state >> 33) % 10);
    }
    return digits;
}

double CpuMs()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// The time of a command on the clock and on the processor (which a busy machine inflates less).
struct Span {
    double wall = 1e300;
    double cpu = 1e300;
    void KeepBest(const Span& other)
    {
        wall = std::min(wall, other.wall);
        cpu = std::min(cpu, other.cpu);
    }
};
template <typename F> Span Timed(F f)
{
    const double cpu = CpuMs();
    const auto start = std::chrono::steady_clock::now();
    f();
    const auto end = std::chrono::steady_clock::now();
    return Span { std::chrono::duration<double, std::milli>(end - start).count(), CpuMs() - cpu };
}

// What the event loop does after a command before it waits for the next input.
void Repaint(TRVEdit& editor)
{
    editor.Update();
    wxYield();
    wxTheApp->ProcessIdle();
    wxYield();
}

void Close(TRVView* view)
{
    if (view == nullptr)
        return;
    view->GetDocument()->Modify(false);
    wxGetApp().GetDocManager()->CloseDocument(view->GetDocument(), true);
    wxYield();
}

TRVView* ActiveWorksheet()
{
    wxView* view = wxGetApp().GetDocManager()->GetCurrentView();
    return dynamic_cast<TRVView*>(view);
}

// The program left alone for a second, its event loop running as it does between inputs.
struct Rest {
    double cpuMs = 0;
    int frames = 0;
};

// The frames that the clock of the window's top window paints while it lives.
class FramePaints {
public:
    explicit FramePaints(wxWindow& window)
    {
        using ClockFn = void* (*)(void* widget);
        const auto clockOf = rv::ProcessSymbol<ClockFn>("gtk_widget_get_frame_clock");
        const auto connect = rv::ProcessSymbol<ConnectFn>("g_signal_connect_data");
        wxWindow* top = wxGetTopLevelParent(&window);
        clock_ = clockOf != nullptr && top != nullptr ? clockOf(top->GetHandle()) : nullptr;
        if (clock_ != nullptr && connect != nullptr)
            handler_ = connect(clock_, "paint", &FramePaints::Step, &paints_, nullptr, 0);
    }
    ~FramePaints()
    {
        using DisconnectFn = void (*)(void* instance, unsigned long handler);
        const auto disconnect = rv::ProcessSymbol<DisconnectFn>("g_signal_handler_disconnect");
        if (handler_ != 0 && disconnect != nullptr)
            disconnect(clock_, handler_);
    }
    FramePaints(const FramePaints&) = delete;
    FramePaints& operator=(const FramePaints&) = delete;

    // -1 when the clock could not be watched.
    int Paints() const { return handler_ != 0 ? paints_ : -1; }

private:
    using Handler = void (*)(void* clock, void* count);
    using ConnectFn = unsigned long (*)(
        void* instance, const char* signal, Handler handler, void* data, void* destroyData, int flags);
    static void Step(void* /*clock*/, void* count) { ++*static_cast<int*>(count); }

    void* clock_ = nullptr;
    unsigned long handler_ = 0;
    int paints_ = 0;
};

Rest AtRest(TRVEdit& editor)
{
    Repaint(editor);
    FramePaints frames(editor);
    const double cpu = CpuMs();
    wxGUIEventLoop loop;
    wxTimer end;
    end.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.Exit(); });
    end.StartOnce(1000);
    loop.Run();
    return Rest { CpuMs() - cpu, frames.Paints() };
}

void ReportRest(benchmark::State& state, const Rest& rest)
{
    state.counters["rest_cpu_ms"] = rest.cpuMs;
    state.counters["rest_frames"] = rest.frames;
}

// Ctrl+V of `digits` into a new empty worksheet; the time from the command to the painted window.
Span Paste(const std::wstring& digits, Rest* rest)
{
    rv::ForgetPieces();
    TRVView* view = rv::bench::NewWorksheet(L"");
    if (view == nullptr || !rv::PutOnClipboard(new wxTextDataObject(wxString(digits))))
        std::abort();
    TRVEdit& editor = *view->GetEditor();
    editor.SetFocus();
    Repaint(editor);
    const Span span = Timed([&] {
        wxCommandEvent paste(wxEVT_MENU, wxID_PASTE);
        paste.SetEventObject(&editor);
        editor.GetEventHandler()->ProcessEvent(paste);
        Repaint(editor);
    });
    if (editor.GetModel().LineLength(1) != static_cast<int>(digits.size()))
        std::abort();
    if (rest != nullptr)
        *rest = AtRest(editor);
    Close(view);
    return span;
}

// The same with another program holding the text on the clipboard (xclip, as a user copies from a
// terminal), so that it arrives through the display server as the desktop hands it over.
Span PasteFromOther(const std::wstring& digits)
{
    const wxString file = wxFileName::CreateTempFileName(wxT("rvlonglineclip"));
    {
        wxFile out(file, wxFile::write);
        const std::string bytes(digits.begin(), digits.end());
        if (!out.IsOpened() || !out.Write(bytes.data(), bytes.size()))
            std::abort();
    }
    // xclip takes the clipboard and goes on serving it in the background once it holds it.
    const char* const command[] = { "xclip", "-selection", "clipboard", "-i", nullptr, nullptr };
    const wxScopedCharBuffer path = file.utf8_str();
    const char* argv[6] = { command[0], command[1], command[2], command[3], path.data(), nullptr };
    if (wxExecute(argv, wxEXEC_SYNC) != 0)
        std::abort();
    rv::ClipboardOffer::Get().Refresh();
    rv::ForgetPieces();
    TRVView* view = rv::bench::NewWorksheet(L"");
    if (view == nullptr)
        std::abort();
    TRVEdit& editor = *view->GetEditor();
    editor.SetFocus();
    Repaint(editor);
    const Span span = Timed([&] {
        wxCommandEvent paste(wxEVT_MENU, wxID_PASTE);
        paste.SetEventObject(&editor);
        editor.GetEventHandler()->ProcessEvent(paste);
        Repaint(editor);
    });
    if (editor.GetModel().LineLength(1) != static_cast<int>(digits.size()))
        std::abort();
    Close(view);
    // The clipboard taken back, so that xclip ends.
    rv::PutOnClipboard(new wxTextDataObject(wxT("-")));
    wxRemoveFile(file);
    return span;
}

// Delete at the end of the first of two lines of `half` digits each.
Span Join(const std::wstring& half, Rest* rest)
{
    // The two lines were measured as they came into the worksheet, the joined one never.
    rv::ForgetPieces();
    TRVView* view = rv::bench::NewWorksheet(half + L"\r\n" + half);
    if (view == nullptr)
        std::abort();
    TRVEdit& editor = *view->GetEditor();
    editor.SetFocus();
    editor.SetSelection(
        TextPos { static_cast<int>(half.size()), 1 }, TextPos { static_cast<int>(half.size()), 1 }, true);
    editor.ScrollCaretIntoView();
    Repaint(editor);
    const Span span = Timed([&] {
        rv::bench::PressKey(editor, WXK_DELETE);
        Repaint(editor);
    });
    if (editor.GetModel().LineLength(1) != static_cast<int>(2 * half.size()))
        std::abort();
    if (rest != nullptr)
        *rest = AtRest(editor);
    Close(view);
    return span;
}

// A worksheet file holding one line of `digits`, opened as File Open opens it, until it is painted.
Span Open(const wxString& path)
{
    rv::ForgetPieces();
    TRVView* view = nullptr;
    const Span span = Timed([&] {
        if (!wxGetApp().OpenDocumentFile(path))
            std::abort();
        view = ActiveWorksheet();
        if (view == nullptr)
            std::abort();
        Repaint(*view->GetEditor());
    });
    Close(view);
    return span;
}

wxString SavedWorksheet(const std::wstring& digits)
{
    const wxString path = wxFileName::CreateTempFileName(wxT("rvlongline")) + wxT(".kvx");
    TRVView* view = rv::bench::NewWorksheet(digits);
    if (view == nullptr || !view->GetDocument()->OnSaveDocument(path))
        std::abort();
    Close(view);
    return path;
}

void PerCharRatio(benchmark::State& state, const Span& shortSpan, const Span& longSpan)
{
    const double ratio = (longSpan.wall / kLong) / (shortSpan.wall / kShort);
    state.counters["short_ms"] = shortSpan.wall;
    state.counters["long_ms"] = longSpan.wall;
    state.counters["per_char_ratio"] = ratio;
    state.counters["per_char_vs_aim"] = ratio / 1.5;
    state.counters["short_cpu_ms"] = shortSpan.cpu;
    state.counters["long_cpu_ms"] = longSpan.cpu;
    state.counters["per_char_cpu_ratio"] = (longSpan.cpu / kLong) / (shortSpan.cpu / kShort);
}

void BM_LongLinePaste(benchmark::State& state)
{
    if (!rv::bench::StartToolkit(state))
        return;
    const std::wstring shortLine = Digits(kShort);
    const std::wstring longLine = Digits(kLong);
    const wxString file = SavedWorksheet(longLine);
    Span shortSpan;
    Span longSpan;
    Span openSpan;
    Rest rest;
    for (auto _ : state) {
        for (int run = 0; run < 2; ++run) {
            shortSpan.KeepBest(Paste(shortLine, nullptr));
            openSpan.KeepBest(Open(file));
            longSpan.KeepBest(Paste(longLine, run == 0 ? &rest : nullptr));
        }
    }
    wxRemoveFile(file);
    PerCharRatio(state, shortSpan, longSpan);
    state.counters["open_long_ms"] = openSpan.wall;
    state.counters["open_long_cpu_ms"] = openSpan.cpu;
    state.counters["paste_over_open"] = longSpan.wall / openSpan.wall;
    state.counters["paste_over_open_vs_aim"] = longSpan.wall / openSpan.wall / 2.0;
    ReportRest(state, rest);
}
BENCHMARK(BM_LongLinePaste)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LongLinePasteFromOther(benchmark::State& state)
{
    if (!rv::bench::StartToolkit(state))
        return;
    if (wxExecute(wxT("xclip -version"), wxEXEC_SYNC) != 0) {
        state.SkipWithError("no xclip");
        return;
    }
    const std::wstring shortLine = Digits(kShort);
    const std::wstring longLine = Digits(kLong);
    const wxString file = SavedWorksheet(longLine);
    Span shortSpan;
    Span longSpan;
    Span openSpan;
    for (auto _ : state) {
        for (int run = 0; run < 2; ++run) {
            shortSpan.KeepBest(PasteFromOther(shortLine));
            openSpan.KeepBest(Open(file));
            longSpan.KeepBest(PasteFromOther(longLine));
        }
    }
    wxRemoveFile(file);
    PerCharRatio(state, shortSpan, longSpan);
    state.counters["open_long_ms"] = openSpan.wall;
    state.counters["open_long_cpu_ms"] = openSpan.cpu;
    state.counters["paste_over_open"] = longSpan.wall / openSpan.wall;
    state.counters["paste_over_open_cpu"] = longSpan.cpu / openSpan.cpu;
}
BENCHMARK(BM_LongLinePasteFromOther)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LongLineJoin(benchmark::State& state)
{
    if (!rv::bench::StartToolkit(state))
        return;
    const std::wstring shortHalf = Digits(kShort / 2);
    const std::wstring longHalf = Digits(kLong / 2);
    Span shortSpan;
    Span longSpan;
    Rest rest;
    for (auto _ : state) {
        for (int run = 0; run < 2; ++run) {
            shortSpan.KeepBest(Join(shortHalf, nullptr));
            longSpan.KeepBest(Join(longHalf, run == 0 ? &rest : nullptr));
        }
    }
    PerCharRatio(state, shortSpan, longSpan);
    ReportRest(state, rest);
}
BENCHMARK(BM_LongLineJoin)->Unit(benchmark::kMillisecond)->Iterations(1);

// What BM_LongLineKeys does in the line, each as the toolkit hands it to the editor.
enum class LineAct { kEnd, kMiddle, kHome, kClick };

void Mouse(TRVEdit& editor, wxEventType type, const wxPoint& at)
{
    wxMouseEvent event(type);
    event.SetPosition(at);
    event.m_x = at.x;
    event.m_y = at.y;
    event.m_leftDown = type == wxEVT_LEFT_DOWN;
    event.SetEventObject(&editor);
    editor.GetEventHandler()->ProcessEvent(event);
}

// The act in a worksheet holding the line, from the key or the press to the painted window; the
// caret stands elsewhere in the line before (where the last act left it, or in the middle for
// the middle), so that each act moves it.
Span Act(TRVEdit& editor, LineAct act)
{
    const int length = editor.GetModel().LineLength(1);
    const TextPos middle { length / 2, 1 };
    if (act == LineAct::kMiddle) {
        editor.SetSelection(middle, middle, true);
        editor.ScrollCaretIntoView();
    }
    Repaint(editor);
    return Timed([&] {
        switch (act) {
        case LineAct::kEnd:
            rv::bench::PressKey(editor, WXK_END);
            rv::bench::TypeChar(editor, L'7');
            break;
        case LineAct::kMiddle:
            rv::bench::TypeChar(editor, L'7');
            break;
        case LineAct::kHome:
            rv::bench::PressKey(editor, WXK_HOME);
            rv::bench::TypeChar(editor, L'7');
            break;
        case LineAct::kClick: {
            const wxPoint at(editor.GetClientSize().x / 2, 8);
            Mouse(editor, wxEVT_LEFT_DOWN, at);
            Mouse(editor, wxEVT_LEFT_UP, at);
            break;
        }
        }
        Repaint(editor);
    });
}

// Every act on a line of `length` digits, each the best of three.
std::vector<Span> Acts(int length)
{
    rv::ForgetPieces();
    TRVView* view = rv::bench::NewWorksheet(Digits(length));
    if (view == nullptr)
        std::abort();
    TRVEdit& editor = *view->GetEditor();
    editor.SetFocus();
    Repaint(editor);
    std::vector<Span> spans(4);
    for (int run = 0; run < 3; ++run)
        for (const LineAct act : { LineAct::kEnd, LineAct::kMiddle, LineAct::kHome, LineAct::kClick })
            spans[static_cast<std::size_t>(act)].KeepBest(Act(editor, act));
    if (editor.GetModel().LineLength(1) != length + 9)
        std::abort();
    Close(view);
    return spans;
}

void BM_LongLineKeys(benchmark::State& state)
{
    if (!rv::bench::StartToolkit(state))
        return;
    std::vector<Span> shortSpans;
    std::vector<Span> longSpans;
    for (auto _ : state) {
        shortSpans = Acts(1000);
        longSpans = Acts(kLong);
    }
    const char* const names[] = { "end_key", "middle_key", "home_key", "click" };
    for (std::size_t i = 0; i < shortSpans.size(); ++i) {
        const std::string name = names[i];
        state.counters[name + "_short_ms"] = shortSpans[i].wall;
        state.counters[name + "_long_ms"] = longSpans[i].wall;
        state.counters[name + "_ratio"] = longSpans[i].wall / shortSpans[i].wall;
        state.counters[name + "_ratio_vs_aim"] = longSpans[i].wall / shortSpans[i].wall / 3.0;
        state.counters[name + "_cpu_ratio"] = longSpans[i].cpu / shortSpans[i].cpu;
    }
}
BENCHMARK(BM_LongLineKeys)->Unit(benchmark::kMillisecond)->Iterations(1);

constexpr int kShortReplace = 100000;
constexpr int kLongReplace = 4000000;

// Replace all in a new worksheet holding one line of `count` characters, the caret at its start;
// `floor` receives the time of the same replacements in one pass over a copy of the line's text,
// `model` that of the editor's text model alone (without laying the line out and painting it).
Span ReplaceAllIn(int count, Span& floor, Span& model)
{
    std::wstring line;
    line.reserve(static_cast<std::size_t>(count));
    while (line.size() < static_cast<std::size_t>(count))
        line += L"1234567890";
    rv::ForgetPieces();
    TRVView* view = rv::bench::NewWorksheet(line);
    if (view == nullptr)
        std::abort();
    TRVEdit& editor = *view->GetEditor();
    editor.SetFocus();
    editor.SetSelection(TextPos { 0, 1 }, TextPos { 0, 1 }, true);
    Repaint(editor);
    const Span span = Timed([&] {
        if (editor.ReplaceAll(L"1234567890", L"12345678901", rv::FindOptions()) != count / 10)
            std::abort();
        Repaint(editor);
    });
    if (editor.GetModel().LineLength(1) != count + count / 10)
        std::abort();
    floor = Timed([&] {
        std::wstring out;
        out.reserve(line.size() + line.size() / 10);
        for (std::size_t i = 0; i < line.size();) {
            if (line.compare(i, 10, L"1234567890") == 0) {
                out += L"12345678901";
                i += 10;
            } else {
                out += line[i++];
            }
        }
        benchmark::DoNotOptimize(out.data());
    });
    EditTextObj text;
    text.SetText(line.c_str());
    model = Timed([&] {
        if (text.ReplaceAll(L"1234567890", L"12345678901", rv::FindOptions()) != count / 10)
            std::abort();
    });
    Close(view);
    return span;
}

void BM_LongLineReplaceAll(benchmark::State& state)
{
    if (!rv::bench::StartToolkit(state))
        return;
    Span shortSpan;
    Span longSpan;
    Span shortFloor;
    Span longFloor;
    Span shortModel;
    Span longModel;
    for (auto _ : state) {
        for (int run = 0; run < 2; ++run) {
            Span floor;
            Span model;
            shortSpan.KeepBest(ReplaceAllIn(kShortReplace, floor, model));
            shortFloor.KeepBest(floor);
            shortModel.KeepBest(model);
            longSpan.KeepBest(ReplaceAllIn(kLongReplace, floor, model));
            longFloor.KeepBest(floor);
            longModel.KeepBest(model);
        }
    }
    const double ratio = (longSpan.wall / (kLongReplace / 10)) / (shortSpan.wall / (kShortReplace / 10));
    state.counters["short_ms"] = shortSpan.wall;
    state.counters["long_ms"] = longSpan.wall;
    state.counters["per_hit_ratio"] = ratio;
    state.counters["per_hit_vs_aim"] = ratio / 1.5;
    state.counters["short_cpu_ms"] = shortSpan.cpu;
    state.counters["long_cpu_ms"] = longSpan.cpu;
    state.counters["per_hit_cpu_ratio"] = (longSpan.cpu / (kLongReplace / 10)) / (shortSpan.cpu / (kShortReplace / 10));
    state.counters["long_floor_ms"] = longFloor.wall;
    state.counters["long_over_floor"] = longSpan.wall / longFloor.wall;
    state.counters["long_model_ms"] = longModel.wall;
    state.counters["model_over_floor"] = longModel.wall / longFloor.wall;
    state.counters["model_per_hit_ratio"]
        = (longModel.wall / (kLongReplace / 10)) / (shortModel.wall / (kShortReplace / 10));
}
BENCHMARK(BM_LongLineReplaceAll)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
