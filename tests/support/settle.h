// Letting the event loop catch up, for every test that drives real windows. The toolkit delivers
// what a window does (size changes, focus, paint, queued events, idle and update-UI passes) when it
// gets round to it, later under load; a test settles before it reads the result, and waits with a
// bound for what may take longer.
#pragma once

#include <chrono>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/utils.h>

namespace rv::test {

// Lets the toolkit deliver what is under way, then runs the queued events and the idle handlers
// (where the update-UI pass of the windows happens), a few rounds so that what one round queues
// is run too.
inline void Settle()
{
    if (wxTheApp == nullptr) {
        return;
    }
    for (int i = 0; i < 5; ++i) {
        wxTheApp->Yield(true);
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

// Settles until `done()` holds or `limit` has passed; false when it never held. The bound is wide
// because a loaded machine delays the display server, not because the code is slow.
template <typename Predicate>
bool SettleUntil(Predicate done, std::chrono::milliseconds limit = std::chrono::milliseconds(5000))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        Settle();
        wxMilliSleep(2);
    }
    return true;
}

// Settles until `done()` holds, as SettleUntil does, naming what it waits for: a wait that ends
// at its bound says so in the test's failure, as "ASSERT_TRUE(WaitFor("the dialog to close", ...))"
// reads "timed out after 5000 ms waiting for the dialog to close".
template <typename Predicate>
testing::AssertionResult WaitFor(
    const char* what, Predicate done, std::chrono::milliseconds limit = std::chrono::milliseconds(5000))
{
    if (SettleUntil(done, limit)) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "timed out after " << limit.count() << " ms waiting for " << what;
}

// Gives `window` the keyboard focus and waits until the toolkit reports it.
template <typename Window> bool FocusAndSettle(Window* window)
{
    window->SetFocus();
    return SettleUntil([window] { return Window::FindFocus() == window; });
}

} // namespace rv::test
