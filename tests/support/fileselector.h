// Answers a file selector opened by a command under test: chooses `path` and presses OK (or gives
// the result asked for). The toolkit's selector takes a new path only once it has read the folder,
// which happens while events run, so the answer waits for it. A non-empty message or wildcard is
// checked against the selector's own.
#pragma once

#include <gtest/gtest.h>
#include <utility>
#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/testing.h>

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
        for (int i = 0; i < 100 && dialog->GetPath() != path_; ++i) {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->Yield(true);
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
