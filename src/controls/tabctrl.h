// The worksheet's four kinds of child window share their worksheet behaviour here, over the
// resizeable controls: Tab moves the keyboard focus to the next child window (and back to the
// worksheet's editor after the last), Delete asks the worksheet view to delete the window, and
// every event a control handles is offered to the macro recorder, which keeps the recordable
// menu commands. TRVTabControl is the base of the diagram window, TRVTabParentControl that of the
// equations window; TRVBitmapControl and TRVMetafileControl are the worksheet's pictures.
#pragma once

#include <wx/event.h>

#include "core/sharednames.h"
#include "macrorecorder.h"
#include "parentctrl.h"
#include "picturectrl.h"

namespace rv {

// The key-down routine of every worksheet control: Tab to the next shown child of the parent,
// Delete as a queued ICM_DELWINDOW request to the parent with `window` as event object; Alt and
// other keys are skipped so that the base control sees them.
void HandleTabKey(wxWindow* window, wxKeyEvent& event);

} // namespace rv

template <typename Base> class TRVTabControlT : public Base {
public:
    TRVTabControlT() = default;
    using Base::Base;

    // The ordinary event-handler search; an event it reports handled then goes to the macro
    // recorder with this window's id, once.
    bool ProcessEvent(wxEvent& event) override
    {
        // Taken first: a handler may have destroyed the window (cut) by the time the search returns.
        const int id = this->GetId();
        const bool handled = Base::ProcessEvent(event);
        if (handled) {
            rv::RecordMacroEvent(event, id);
        }
        return handled;
    }

protected:
    void OnTabKey(wxKeyEvent& event) { rv::HandleTabKey(this, event); }
};

class TRVTabControl : public TRVTabControlT<wxResizeableControl> {
public:
    TRVTabControl() = default;
    using TRVTabControlT<wxResizeableControl>::TRVTabControlT;

private:
    wxDECLARE_DYNAMIC_CLASS(TRVTabControl);
    wxDECLARE_EVENT_TABLE();
};

class TRVTabParentControl : public TRVTabControlT<wxResizeableParentControl> {
public:
    TRVTabParentControl() = default;
    using TRVTabControlT<wxResizeableParentControl>::TRVTabControlT;

private:
    wxDECLARE_DYNAMIC_CLASS(TRVTabParentControl);
    wxDECLARE_EVENT_TABLE();
};

// Made empty by the worksheet view and then created with one of wxBitmapControl's Create forms.
class TRVBitmapControl : public TRVTabControlT<wxBitmapControl> {
public:
    TRVBitmapControl() = default;

private:
    wxDECLARE_DYNAMIC_CLASS(TRVBitmapControl);
    wxDECLARE_EVENT_TABLE();
};

// Made empty by the worksheet view and then created with one of wxMetafileControl's Create forms.
class TRVMetafileControl : public TRVTabControlT<wxMetafileControl> {
public:
    TRVMetafileControl() = default;

private:
    wxDECLARE_DYNAMIC_CLASS(TRVMetafileControl);
    wxDECLARE_EVENT_TABLE();
};
