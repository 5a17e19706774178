// A real frame under Xvfb with a panel that writes down every notification its children queue
// to it, and helpers that send mouse, key and focus events to a control the way the toolkit does.
#pragma once

#include <gtest/gtest.h>
#include <vector>
#include <wx/app.h>
#include <wx/xrc/xmlres.h>

#include "controls/resizectrl.h"
#include "controls/tabctrl.h"
#include "support/hostframe.h"
#include "support/settle.h"

namespace rv::test {

struct Notice {
    wxEventType type;
    int id;
    wxObject* object;
};

// The parent of the controls under test: records the four notifications and delete requests.
// A plain window like the worksheet's editor, which keeps the focus it is given (a panel would
// pass it on to its first child).
class RecordingPanel : public wxWindow {
public:
    explicit RecordingPanel(wxWindow* parent) : wxWindow(parent, wxID_ANY, wxPoint(0, 0), wxSize(600, 400))
    {
        for (const auto& type : { wxEVT_RESIZEABLE_CREATED, wxEVT_RESIZEABLE_MOVED, wxEVT_RESIZEABLE_DESTROYED,
                 wxEVT_RESIZEABLE_RESIZED }) {
            Bind(type, &RecordingPanel::Record, this);
        }
        Bind(wxEVT_MENU, &RecordingPanel::Record, this, wxXmlResource::GetXRCID(rv::icm::kDelWindow));
    }

    std::vector<Notice> notices;

    int Count(wxEventType type) const
    {
        int n = 0;
        for (const Notice& notice : notices) {
            n += notice.type == type;
        }
        return n;
    }

private:
    void Record(wxCommandEvent& event)
    {
        notices.push_back({ event.GetEventType(), event.GetId(), event.GetEventObject() });
    }
};

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        panel = new RecordingPanel(frame);
        frame.ShowAndSettle(true);
    }

    void TearDown() override { frame.Destroy(); }

    static void Settle() { test::Settle(); }

    // GTK delivers size changes when it gets round to them, later under load.
    template <typename Predicate> static testing::AssertionResult WaitFor(const char* what, Predicate done)
    {
        return test::WaitFor(what, done);
    }

    static bool Send(wxWindow* window, wxEvent& event)
    {
        event.SetEventObject(window);
        return window->GetEventHandler()->ProcessEvent(event);
    }

    static void Mouse(wxWindow* window, wxEventType type, int x, int y)
    {
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(x, y));
        Send(window, event);
    }

    // Press at (x, y), move to (x + dx, y + dy) in two steps, release there.
    static void Drag(wxWindow* window, int x, int y, int dx, int dy)
    {
        Mouse(window, wxEVT_LEFT_DOWN, x, y);
        Mouse(window, wxEVT_MOTION, x + dx / 2, y + dy / 2);
        Mouse(window, wxEVT_MOTION, x + dx, y + dy);
        Mouse(window, wxEVT_LEFT_UP, x + dx, y + dy);
    }

    enum Modifiers { kNone = 0, kCtrl = 1, kShift = 2, kAlt = 4 };

    // Sends a key-down; returns whether the event came back skipped.
    static bool Key(wxWindow* window, int keyCode, int modifiers = kNone)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = keyCode;
        event.SetControlDown(modifiers & kCtrl);
        event.SetShiftDown(modifiers & kShift);
        event.SetAltDown(modifiers & kAlt);
        Send(window, event);
        return event.GetSkipped();
    }

    // A tab stop of 60 by 60 pixels at (x, 20) on the panel.
    TRVTabControl* Tab(int id, int x)
    {
        auto* control = new TRVTabControl(panel, id, wxPoint(x, 20), wxSize(60, 60));
        Settle();
        return control;
    }

    static wxRect RectOf(wxWindow* window) { return wxRect(window->GetPosition(), window->GetSize()); }

    HostFrame frame { "controls", wxSize(600, 400) };
    RecordingPanel* panel = nullptr;
};

} // namespace rv::test
