// The small pop-up window the formula editor shows over its text: the value tip at the mouse and
// the tip while scrolling. A plain child window holding one static text; the editor keeps at
// most one and destroys it when the tip is to go.
#pragma once

#include <wx/stattext.h>
#include <wx/window.h>

class ToolWindow : public wxWindow {
public:
    explicit ToolWindow(wxWindow* parent);

    // Shows the text; the window grows to the text plus 4 pixels each way and never shrinks.
    // The caller places the window.
    void SetText(const wxString& text);
    wxStaticText* GetStaticText() const { return text_; }

private:
    void OnPaint(wxPaintEvent& event);

    wxStaticText* text_ = nullptr;

    wxDECLARE_EVENT_TABLE();
};
