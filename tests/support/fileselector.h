// Answers a file selector opened by a command under test: chooses `path` and presses OK (or gives
// the result asked for). The toolkit's selector takes a new path only once it has read the folder,
// which happens while events run, so the answer waits for it. A non-empty message or wildcard is
// checked against the selector's own.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <utility>
#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/testing.h>
#include <wx/utils.h>

namespace rv::test {

class ChooseFile : public wxExpectModalBase<wxFileDialog, ChooseFile> {
public:
    explicit ChooseFile(const wxString& path, int result = wxID_OK, wxString message = {}, wxString wildcard = {})
        : path_(path),
          result_(result),
          message_(std::move(message)),
          wildcard_(std::move(wildcard))
    {
    }

protected:
    int OnInvoked(wxFileDialog* dialog) const override
    {
        if (!message_.empty()) {
            EXPECT_EQ(dialog->GetMessage(), message_);
        }
        if (!wildcard_.empty()) {
            EXPECT_EQ(dialog->GetWildcard(), wildcard_);
        }
        dialog->SetPath(path_);
        // Opened from a menu, the selector reads its folder while the menu's activation is still
        // running, where the toolkit's yield refuses to run again: the toolkit's own loop is
        // turned too, until the selector holds the path.
        using Pending = int (*)();
        using Iteration = int (*)(int);
        const auto pending = reinterpret_cast<Pending>(dlsym(RTLD_DEFAULT, "gtk_events_pending"));
        const auto iteration = reinterpret_cast<Iteration>(dlsym(RTLD_DEFAULT, "gtk_main_iteration_do"));
        for (int i = 0; i < 300 && dialog->GetPath() != path_; ++i) {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->Yield(true);
            while (pending != nullptr && iteration != nullptr && pending() != 0)
                iteration(0);
            if (dialog->GetPath() != path_)
                wxMilliSleep(10);
        }
        return result_;
    }

private:
    wxString path_;
    int result_;
    wxString message_;
    wxString wildcard_;
};

} // namespace rv::test
