/*
 * Draws what the formula line drawer decides on a wxDC. Text longer than one piece is cut by
 * rv::PieceLength and placed by the widths rv::PieceExtent gives, the same pieces and widths the
 * measurer used, so drawn and measured positions agree. The shape methods put back the pen, brush
 * and user scale they change; DrawText leaves its font and text colour set on the device.
 */
#include "editor/dcpainter.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <wx/settings.h>

#include "core/saturate.h"
#include "editor/dcmeasurer.h"
#include "platform/wxconv.h"

wxColour DCLinePainter::Colour(int colour) const
{
    // rv::kColourText stands for the system's window text colour; any other value is read as a
    // colour reference.
    if (colour == rv::kColourText)
        return wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    return rv::ColourFromRef(static_cast<std::uint32_t>(colour));
}

void DCLinePainter::DrawText(const FontRec& font, int colour, int x, int y, const wchar_t* text, unsigned length)
{
    dc_.SetFont(rv::MakeWxFont(font));
    dc_.SetTextForeground(Colour(colour));
    if (rv::PieceLength(text, length) == length) {
        dc_.DrawText(wxString(text, length), x, y);
        return;
    }
    // Piece by piece as the measurer measured it; the pieces beyond the clipping box are neither
    // shaped nor drawn, and those before it only measured (most of them were, by the layout).
    wxRect box;
    dc_.GetClippingBox(box);
    // An empty clipping box means the device is not clipped, and every piece is drawn.
    const bool clipped = box.width > 0 && box.height > 0;
    // A 64-bit sum: thousands of piece widths may pass the range of int before the saturating
    // conversion at each draw.
    long long at = x;
    // The context leaves out the colour, so the extents the measurer kept for this device and font
    // are found here.
    const std::string context = rv::PieceContext(dc_, font);
    unsigned pieceLength = 0;
    for (unsigned start = 0; start < length; start += pieceLength) {
        if (clipped && at > box.GetRight())
            break;
        pieceLength = rv::PieceLength(text + start, length - start);
        const int width = rv::PieceExtent(dc_, context, text + start, pieceLength).width;
        // A piece wholly left of the box only moves the pen on: one at 100 with width 40 ends at
        // 140, short of a box that starts at 150.
        if (!clipped || at + width > box.x)
            dc_.DrawText(wxString(text + start, pieceLength), rv::SaturateToInt(static_cast<double>(at)), y);
        at += width;
    }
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

void DCLinePainter::DrawBracketArc(wchar_t bracket, int x, int top, int width, int stroke, int height, int colour)
{
    // Printer contexts scale logical units: the arc is placed in device units by hand, so that
    // its pen is one logical pixel wide and the box of ')' is that of '(' moved left by a width.
    double sx = 1.0, sy = 1.0;
    dc_.GetUserScale(&sx, &sy);
    const wxPen previousPen = dc_.GetPen();
    const wxBrush previousBrush = dc_.GetBrush();
    dc_.SetUserScale(1.0, 1.0);
    dc_.SetPen(wxPen(Colour(colour), std::max(1, rv::SaturateToInt(sx)), wxPENSTYLE_SOLID));
    dc_.SetBrush(*wxTRANSPARENT_BRUSH);
    // With a scale of 2, x 10, stroke 1 and width 5: '(' gets a box at 20 + 2 + 1 = 23 and ')' one
    // at 23 − 10 = 13, both round(2·(10 − 1) − 2) = 16 wide; '(' is drawn as the left half of the
    // ellipse (90° to 270°), ')' as the right half.
    double boxX = x * sx + stroke * sx + 1;
    if (bracket != L'(')
        boxX -= width * sx;
    const int bx = rv::SaturateToInt(std::round(boxX));
    const int by = rv::SaturateToInt(std::round(top * sy));
    const int bw = rv::SaturateToInt(std::round(2 * (width * sx - 1) - stroke * sx));
    const int bh = rv::SaturateToInt(std::round(height * sy));
    if (bracket == L'(')
        dc_.DrawEllipticArc(bx, by, bw, bh, 90.0, 270.0);
    else
        dc_.DrawEllipticArc(bx, by, bw, bh, -90.0, 90.0);
    dc_.SetUserScale(sx, sy);
    dc_.SetPen(previousPen);
    dc_.SetBrush(previousBrush);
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
