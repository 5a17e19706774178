// The dialogs of the solve and approximation commands answered inside their real modal loops:
// message boxes by their text, the options and approximation dialogs by setting their controls
// and pressing OK, and the solve dialog, each time it is ready (no step running), by pressing OK
// whenever it is enabled (Cancel after an error) or by what a test does there instead.
#pragma once

#include <functional>
#include <gtest/gtest.h>
#include <vector>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include "dialogs/naeherungdlg.h"
#include "dialogs/solverdlg.h"
#include "dialogs/umformendlg.h"
#include "editor/edit.h"
#include "support/buttons.h"
#include "support/dialogguard.h"

namespace rv::test {

class SolveDialogDriver : public wxModalDialogHook {
public:
    SolveDialogDriver()
    {
        timer_.Bind(wxEVT_TIMER, &SolveDialogDriver::OnTimer, this);
        Register();
    }
    ~SolveDialogDriver() override { Unregister(); }
    SolveDialogDriver(const SolveDialogDriver&) = delete;
    SolveDialogDriver& operator=(const SolveDialogDriver&) = delete;

    std::function<int(const wxString&)> answerBox = [](const wxString&) { return wxID_NO; };
    std::function<void(TRVUmformenDlg&)> options;
    // The button pressed in the options dialog after `options`.
    int optionsButton = wxID_OK;
    std::function<void(TRVNaeherungDlg&)> approximation;
    // Whether Insert is pressed after `approximation`; otherwise it ends the dialog itself, once
    // the dialog's loop runs (it is called from there).
    bool approximationInserts = true;
    // Called each time the solve dialog is ready, in place of pressing OK or Cancel.
    std::function<void(TRVSolverDlg&)> solverReady;

    std::vector<wxString> boxes;
    std::vector<wxString> solverProtocols;
    int solverResult = 0;
    bool solverClosed = false;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
            boxes.push_back(box->GetMessage());
            return answerBox(box->GetMessage());
        }
        if (auto* d = dynamic_cast<TRVUmformenDlg*>(dialog); d != nullptr && options) {
            options(*d);
            d->CallAfter([d, button = optionsButton] { PressButton(d, button); });
            return wxID_NONE;
        }
        if (auto* d = dynamic_cast<TRVNaeherungDlg*>(dialog); d != nullptr && approximation) {
            if (!approximationInserts) {
                d->CallAfter([this, d] { approximation(*d); });
                return wxID_NONE;
            }
            approximation(*d);
            d->CallAfter([d] { PressButton(d, wxID_OK); });
            return wxID_NONE;
        }
        if (auto* d = dynamic_cast<TRVSolverDlg*>(dialog)) {
            solver_ = d;
            stalled_ = 0;
            timer_.Start(5);
            return wxID_NONE;
        }
        ADD_FAILURE() << "unexpected dialog \"" << dialog->GetTitle() << "\"";
        return wxID_CANCEL;
    }
    void Exit(wxDialog* dialog) override
    {
        if (dialog == solver_) {
            timer_.Stop();
            solverResult = dialog->GetReturnCode();
            solverClosed = true;
            solver_ = nullptr;
        }
    }

private:
    void OnTimer(wxTimerEvent&)
    {
        if (solver_ == nullptr || !solver_->IsModal() || solver_->IsStepRunning())
            return;
        if (solverReady) {
            solverReady(*solver_);
            return;
        }
        solverProtocols.emplace_back(solver_->GetEditor()->GetPlainText());
        if (solver_->FindButton("wxID_OK")->IsEnabled())
            PressButton(solver_, wxID_OK);
        else if (++stalled_ > 40)
            PressButton(solver_, wxID_CANCEL);
    }

    RealModalLoop realLoops_;
    wxTimer timer_;
    TRVSolverDlg* solver_ = nullptr;
    int stalled_ = 0;
};

} // namespace rv::test
