// What several benchmarks set up alike: a worksheet's text from a line maker, a new worksheet of
// the running program with diagrams calculated in it, a worksheet editor in a frame of its own,
// and the keys and event passes the editor sees from the toolkit. Each benchmark keeps its own
// lines, sizes and places, so that it goes on measuring what it always has.
#pragma once

#include <initializer_list>
#include <string>
#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/window.h>

class TRVEdit;
class TRVGraphControl;
class TRVView;
class wxFrame;

namespace rv::bench {

// `count` lines made by line(i) for i = 0, 1, ..., each ended by CR LF: a worksheet's text.
template <typename F> std::wstring JoinLines(int count, F line)
{
    std::wstring text;
    for (int i = 0; i < count; ++i)
        text += line(i) + L"\r\n";
    return text;
}

// Line i, not a multiple of 4, of a worksheet of functions that name each other, whose line 4k
// defines f4k: g reading the f before it, a comment, a user function h(y), each numbered i.
std::wstring LineAfterFunction(int i);

// Line i of a worksheet that takes `patterns` in turn, each '#' in it replaced by i % 97 + 1.
std::wstring PatternLine(std::initializer_list<const wchar_t*> patterns, int i);

// A new worksheet of the running program, as File New makes it, with `text` in its editor; null
// when the program made none.
TRVView* NewWorksheet(const std::wstring& text);

// A diagram window of `points` points on the worksheet's editor with the graphs of the `count`
// function list entries from `firstEntry` on, each calculated as the graph command does.
TRVGraphControl* AddCalculatedDiagram(
    TRVView& view, int points, const wxPoint& at, const wxSize& size, int firstEntry, int count);

// A worksheet editor of 780x560 in a frame of its own, 800x600, holding `text`; the frame goes
// with it.
struct FramedEditor {
    explicit FramedEditor(const std::wstring& text);
    ~FramedEditor();
    FramedEditor(const FramedEditor&) = delete;
    FramedEditor& operator=(const FramedEditor&) = delete;

    wxFrame* frame;
    TRVEdit* edit;
};

// A key pressed (wxEVT_KEY_DOWN) or a character typed (wxEVT_CHAR) as the toolkit hands it to
// the window.
inline void PressKey(wxWindow& window, int code)
{
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = code;
    event.SetEventObject(&window);
    window.GetEventHandler()->ProcessEvent(event);
}

inline void TypeChar(wxWindow& window, wchar_t c)
{
    wxKeyEvent event(wxEVT_CHAR);
    event.m_keyCode = c;
    event.m_uniChar = c;
    event.SetEventObject(&window);
    window.GetEventHandler()->ProcessEvent(event);
}

// Handles every event waiting, as the event loop does between two inputs.
void Pump();

} // namespace rv::bench
