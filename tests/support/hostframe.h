// The top-level frame a window test makes its window under test in. Shown, raised and settled
// before the test reads anything, so that sizes, positions and the focus are the toolkit's and not
// the ones asked for; destroyed with a settle afterwards, so that the frame is really gone before
// the next test of the same process starts.
#pragma once

#include <wx/frame.h>
#include <wx/weakref.h>

#include "support/settle.h"

namespace rv::test {

class HostFrame {
public:
    explicit HostFrame(
        const wxString& title = "worksheet", const wxSize& size = wxSize(600, 400), const wxPoint& at = wxPoint(0, 0))
        : frame_(new wxFrame(nullptr, wxID_ANY, title, at, size))
    {
    }
    ~HostFrame() { Destroy(); }
    HostFrame(const HostFrame&) = delete;
    HostFrame& operator=(const HostFrame&) = delete;

    // Once the windows under test are made in it, as a program shows a frame once it is built.
    // Raised too for the tests that need it in front (a raised frame can take the focus on the
    // virtual display, which has no window manager to keep it where it was).
    void ShowAndSettle(bool raise = false)
    {
        frame_->Show();
        if (raise) {
            frame_->Raise();
        }
        Settle();
    }

    // For a fixture whose windows refer to state of its own that goes before the fixture's
    // members do; the destructor does it otherwise.
    void Destroy()
    {
        if (wxFrame* frame = frame_) {
            frame_ = nullptr;
            frame->Destroy();
            Settle();
        }
    }

    wxFrame* Get() const { return frame_; }
    operator wxFrame*() const { return frame_; }
    wxFrame* operator->() const { return frame_; }

private:
    wxWeakRef<wxFrame> frame_;
};

} // namespace rv::test
