// A modal dialog that no test expects waits for a click that never comes: the test would hang
// until CTest's timeout and say nothing about why. The window-test mains register this hook before
// any test runs; the hooks of wxTEST_DIALOG, registered later, are asked first, so only a dialog
// that no expectation takes reaches it. It answers Cancel at once, names the dialog and fails the
// test, or, outside a test (while the application shuts down), makes the main return non-zero.
// A test that runs a real modal loop and ends it itself (a queued button press) says so with a
// RealModalLoop on its stack.
#pragma once

#include <cstdio>
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

namespace rv::test {

class UnexpectedDialogGuard : public wxModalDialogHook {
    friend class RealModalLoop;

public:
    UnexpectedDialogGuard() { Register(); }
    ~UnexpectedDialogGuard() override { Unregister(); }

    int Count() const { return count_; }

protected:
    int Enter(wxDialog* dialog) override
    {
        if (realLoops_ > 0) {
            return wxID_NONE;
        }
        ++count_;
        wxString what = dialog->GetTitle();
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
            what = box->GetMessage();
        }
        const std::string text = what.utf8_string();
        std::fprintf(stderr, "An unexpected modal dialog was answered with Cancel: \"%s\"\n", text.c_str());
        if (testing::UnitTest::GetInstance()->current_test_info() != nullptr) {
            ADD_FAILURE() << "an unexpected modal dialog was shown: \"" << text << "\"";
        }
        return wxID_CANCEL;
    }
    void Exit(wxDialog* /*dialog*/) override { }

private:
    int count_ = 0;
    static inline int realLoops_ = 0;
};

class RealModalLoop {
public:
    RealModalLoop() { ++UnexpectedDialogGuard::realLoops_; }
    ~RealModalLoop() { --UnexpectedDialogGuard::realLoops_; }
    RealModalLoop(const RealModalLoop&) = delete;
    RealModalLoop& operator=(const RealModalLoop&) = delete;
};

} // namespace rv::test
