/*
 * Builds the editor's tip window: a child window filled with the theme's tool-tip background,
 * holding one static text inset 2 pixels. SetText relabels the text, sizes it to its best size,
 * grows the window to fit, then raises and shows it. OnPaint fills the client area with the
 * background colour.
 */
#include "editor/toolwindow.h"

#include <algorithm>
#include <wx/dcclient.h>
#include <wx/settings.h>

namespace {

// The room around the text, in pixels.
constexpr int kTextInset = 2;
constexpr int kFrame = 4;

} // namespace

wxBEGIN_EVENT_TABLE(ToolWindow, wxWindow)
    EVT_PAINT(ToolWindow::OnPaint)
wxEND_EVENT_TABLE()

ToolWindow::ToolWindow(wxWindow* parent) : wxWindow(parent, wxID_ANY, wxPoint(10, 10), wxSize(10, 10), 0, wxT("panel"))
{
    text_ = new wxStaticText(
        this, wxID_ANY, wxEmptyString, wxPoint(kTextInset, kTextInset), GetClientSize(), 0, wxT("staticText"));
    const wxColour background = wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK);
    SetBackgroundColour(background);
    text_->SetBackgroundColour(background);
    // The theme's tool tips may be dark: the text takes their text colour, not a label's.
    text_->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
}

void ToolWindow::SetText(const wxString& text)
{
    text_->SetLabel(text);
    const wxSize best = text_->GetBestSize();
    text_->SetSize(best);
    const wxSize textSize = text_->GetSize();
    const wxSize current = GetSize();
    // Each side only grows: a text 60 wide in a window 80 wide leaves it 80, while a text 90 wide
    // makes it 94.
    SetSize(std::max(current.x, textSize.x + kFrame), std::max(current.y, textSize.y + kFrame));
    Raise();
    Show();
}

void ToolWindow::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const wxBrush previous = dc.GetBrush();
    dc.SetBrush(wxBrush(GetBackgroundColour(), wxBRUSHSTYLE_SOLID));
    dc.SetPen(*wxTRANSPARENT_PEN);
    const wxSize size = GetClientSize();
    dc.DrawRectangle(0, 0, size.x, size.y);
    dc.SetBrush(previous);
}
