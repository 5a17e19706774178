// Three companions of the resizeable control. The parent control carries one inner window laid
// out 10 pixels inside its border, so that the frame can be grabbed, moved and resized while the
// inner window takes the keyboard (the equations window is one). The child text control is such an
// inner window that tells its parent control when it gains or loses the focus, so that the frame
// shows or hides its grip handles. The canvas is a scrolled window for resizeable controls: it
// passes each control's notifications on to the others and keeps its scroll area large enough for
// all of them.
#pragma once

#include <wx/list.h>
#include <wx/scrolwin.h>
#include <wx/textctrl.h>

#include "resizectrl.h"

// A list of resizeable controls in the toolkit's list style (node type
// wxwxResizeableControlListNode); deleting a node's data deletes the control.
WX_DECLARE_LIST(wxResizeableControl, wxResizeableControlList);

class wxResizeableParentControl : public wxResizeableControl {
public:
    // The inner window's distance from every edge of the control.
    static constexpr int kChildInset = 10;

    wxResizeableParentControl() = default;
    wxResizeableParentControl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = wxASCII_STR(wxPanelNameStr))
        : wxResizeableControl(parent, id, pos, size, style, name)
    {
    }

    // Makes `child` the inner window and queues a size event to this control, whose handler lays
    // the child out once the event is processed.
    void SetChild(wxWindow* child);
    wxWindow* GetChild() const { return child_; }

protected:
    void OnSize(wxSizeEvent& event);

private:
    wxWindow* child_ = nullptr; // a native child: destroyed with the control

    wxDECLARE_DYNAMIC_CLASS(wxResizeableParentControl);
    wxDECLARE_EVENT_TABLE();
};

class wxResizeableChildTextCtrl : public wxTextCtrl {
public:
    using wxTextCtrl::wxTextCtrl;

protected:
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);

private:
    void TellParent(wxEventType type);

    wxDECLARE_EVENT_TABLE();
};

class wxResizeableControlCanvas : public wxScrolledWindow {
public:
    wxResizeableControlCanvas() = default;
    wxResizeableControlCanvas(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, long style = wxScrolledWindowStyle,
        const wxString& name = wxASCII_STR(wxPanelNameStr))
        : wxScrolledWindow(parent, id, pos, size, style, name)
    {
    }

    // Sets the virtual size to the extent of the resizeable children, keeping the view start.
    void UpdateScrollArea();
    bool IsScrollAreaDirty() const { return scrollAreaDirty_; }

protected:
    void OnIdle(wxIdleEvent& event);
    void OnChildNotify(wxCommandEvent& event);

private:
    bool scrollAreaDirty_ = false;

    wxDECLARE_DYNAMIC_CLASS(wxResizeableControlCanvas);
    wxDECLARE_EVENT_TABLE();
};
