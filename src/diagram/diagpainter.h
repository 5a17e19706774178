// What the diagram drawing puts on a device: filled rectangles, lines with a pen, outlined
// rectangles and single pieces of text, horizontal or rotated to read upwards.
//
// The frame, the scales and the legend decide what goes where (headless, against the text-measurer
// role); a DiagramPainter puts it on a device. The window library implements it on any wxDC
// (window back buffer, printer page, metafile: diagram/dcdiagram.h); tests record the calls, so
// every line and every number of a diagram is computed, and checked, without a window.
#pragma once

#include "core/fixedwstr.h"

namespace rv {

// Colours are 0x00BBGGRR; this one stands for the system's window background, which the device
// decides (the marker symbols clear their inside with it).
inline constexpr int kColourWindowBackground = -1;
inline constexpr int kColourWhite = 0xFFFFFF;
// The inactive legend rows.
inline constexpr int kColourInactive = 0x808080;
// The dotted grid lines.
inline constexpr int kColourDottedGrid = 0x646464;

} // namespace rv

struct DiagPoint {
    int x = 0;
    int y = 0;
};

struct DiagSize {
    int width = 0;
    int height = 0;
};

struct DiagPen {
    enum Style : int { kSolid, kDotted };

    int colour = rv::kColourBlack;
    int width = 1; // in device units; 0 and 1 both give the thinnest line
    Style style = kSolid;
};

class DiagramPainter {
public:
    virtual ~DiagramPainter() = default;
    // A solid rectangle covering left <= x < right, top <= y < bottom; nothing when it is empty.
    virtual void FillRect(int left, int top, int right, int bottom, int colour) = 0;
    virtual void DrawLine(int x1, int y1, int x2, int y2, const DiagPen& pen) = 0;
    // The outline of the rectangle from (left, top) to (right, bottom) with a transparent inside.
    virtual void DrawFrame(int left, int top, int right, int bottom, const DiagPen& pen) = 0;
    // Text with a transparent background. Horizontal text has its top-left corner at (x, y);
    // vertical text reads upwards from (x, y), its glyphs' tops to the left.
    virtual void DrawText(
        const FontRec& font, int colour, int x, int y, const wchar_t* text, unsigned length, bool vertical)
        = 0;
};
