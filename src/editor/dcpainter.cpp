#include "editor/dcpainter.h"

#include <wx/settings.h>

#include "editor/dcmeasurer.h"

wxColour DCLinePainter::Colour(int colour) const
{
    if (colour == rv::kColourText)
        return wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    return wxColour(static_cast<unsigned char>(colour & 0xFF), static_cast<unsigned char>((colour >> 8) & 0xFF),
        static_cast<unsigned char>((colour >> 16) & 0xFF));
}

void DCLinePainter::DrawText(const FontRec& font, int colour, int x, int y, const wchar_t* text, unsigned length)
{
    dc_.SetFont(rv::MakeWxFont(font));
    dc_.SetTextForeground(Colour(colour));
    dc_.DrawText(wxString(text, length), x, y);
}

void DCLinePainter::DrawBar(int x1, int y1, int x2, int y2, int thickness)
{
    const wxPen previous = dc_.GetPen();
    dc_.SetPen(wxPen(*wxBLACK, thickness, wxPENSTYLE_SOLID));
    dc_.DrawLine(x1, y1, x2, y2);
    dc_.SetPen(previous);
}

void DCLinePainter::DrawStroke(StrokePoint from, StrokePoint via, StrokePoint to, int width, int colour)
{
    const wxPen previous = dc_.GetPen();
    dc_.SetPen(wxPen(Colour(colour), width, wxPENSTYLE_SOLID));
    wxPoint points[3] = { wxPoint(from.x, from.y), wxPoint(via.x, via.y), wxPoint(to.x, to.y) };
    dc_.DrawSpline(3, points);
    dc_.SetPen(previous);
}

void DCLinePainter::FillBackground(int x, int y, int width, int height)
{
    const wxBrush previousBrush = dc_.GetBrush();
    const wxPen previousPen = dc_.GetPen();
    dc_.SetBrush(wxBrush(dc_.GetTextBackground()));
    dc_.SetPen(*wxTRANSPARENT_PEN);
    dc_.DrawRectangle(x, y, width, height);
    dc_.SetBrush(previousBrush);
    dc_.SetPen(previousPen);
}

bool DCLinePainter::FillsBackground() const { return dc_.GetBackgroundMode() == wxBRUSHSTYLE_SOLID; }
