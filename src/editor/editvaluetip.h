// The value tip of the formula editor: the editor's mouse moves time the rest on a line, the
// expiry asks the editor's parent for that line's value, and the answer shows beside the mouse
// until the next expiry, a key, a move away, a click, the mouse leaving or the focus going. It
// evaluates nothing itself; the editor holds one and hands it its moves and those events.
//
// The point asked about is the last one a move reported, not the pointer's position read from the
// display server, which some servers do not tell. The request is processed inside the timer's
// notification and may run a graph update with its modal progress dialog: the one-shot timer is
// not running meanwhile, and an editor that went or lost the focus meanwhile shows no tip.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>
#include <wx/timer.h>
#include <wx/weakref.h>

class TRVEdit;
class ToolWindow;
class wxWindowBase;

// The one-shot timer of an editor's value tip: its expiry is the editor's CheckHoverValue.
class EditTimer : public wxTimer {
public:
    // Without an owner (an editor made by class name) an expiry does nothing.
    EditTimer() = default;
    explicit EditTimer(TRVEdit* owner) : owner_(owner) { }
    void Notify() override;

private:
    TRVEdit* owner_ = nullptr;
};

class EditValueTip {
public:
    explicit EditValueTip(TRVEdit& edit) : edit_(edit), timer_(&edit) { }
    EditValueTip(const EditValueTip&) = delete;
    EditValueTip& operator=(const EditValueTip&) = delete;

    // A move without a button: the tip closes when the mouse left its square, and the rest on a
    // new line is timed.
    void Track(const wxPoint& point);
    // The rest is timed anew on the line under the point (a release of the button).
    void Restart(const wxPoint& point);
    // The timer's expiry: a shown tip closes; else the resting line's value is asked for.
    void Expire();
    // The parent's answer to the request; nothing when a tip already shows.
    void Show(const wxString& text);
    void Close();
    // Stops the timing and closes the tip: a key, the focus or the mouse gone, the editor going.
    void Cancel();
    // The window is going away under the editor's children.
    void Forget(const wxWindowBase* child);

    // The shown tip; null when none is.
    ToolWindow* GetWindow() const { return window_; }
    EditTimer& GetTimer() { return timer_; }
    // The line the rest is timed on, from 1; 0 below the last line.
    int GetLine() const { return hoverLine_; }
    // Where the mouse was when the value was asked for, in the editor's client pixels.
    wxPoint GetAnchor() const { return anchor_; }

private:
    TRVEdit& edit_;
    EditTimer timer_;
    wxWeakRef<ToolWindow> window_;
    wxPoint anchor_;
    wxPoint motionPoint_; // where the last move without a button was, in client pixels
    int hoverLine_ = 0;
    int mouseLine_ = 0;
};
