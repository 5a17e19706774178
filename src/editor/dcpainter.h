// The line painter on a wxDC: what the formula line drawer (editor/formuladraw.h) decides,
// drawn on a real device context, on screen or on a memory bitmap.
#pragma once

#include <wx/dc.h>

#include "editor/formuladraw.h"

class DCLinePainter : public LinePainter {
public:
    explicit DCLinePainter(wxDC& dc) : dc_(dc) { }

    void DrawText(const FontRec& font, int colour, int x, int y, const wchar_t* text, unsigned length) override;
    void DrawBar(int x1, int y1, int x2, int y2, int thickness) override;
    void DrawStroke(StrokePoint from, StrokePoint via, StrokePoint to, int width, int colour) override;
    void DrawBracketArc(wchar_t bracket, int x, int top, int width, int stroke, int height, int colour) override;
    void FillBackground(int x, int y, int width, int height) override;
    bool FillsBackground() const override;

private:
    wxColour Colour(int colour) const;

    wxDC& dc_;
};
