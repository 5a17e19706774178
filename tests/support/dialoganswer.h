// A dialog that the code under test opens modally, answered by the test for wxTEST_DIALOG: the
// test's function reads or fills the dialog as a user would and returns the button that ends it.
// One expectation for every kind of dialog, instead of a class for each answer.
#pragma once

#include <functional>
#include <utility>
#include <wx/string.h>
#include <wx/testing.h>

namespace rv::test {

template <class Dialog> class DialogAnswer : public wxExpectModalBase<Dialog, DialogAnswer<Dialog>> {
public:
    DialogAnswer(std::function<int(Dialog&)> answer, const wxString& what) : answer_(std::move(answer)), what_(what) { }

protected:
    int OnInvoked(Dialog* dialog) const override { return answer_(*dialog); }
    wxString GetDefaultDescription() const override { return what_; }

private:
    std::function<int(Dialog&)> answer_;
    wxString what_;
};

} // namespace rv::test
