#include "diagram/dcgraph.h"

#include <algorithm>

namespace rv {
namespace {

wxPen MakePen(const DiagPen& pen)
{
    return wxPen(DiagramColour(pen.colour), std::max(1, pen.width),
        pen.style == DiagPen::kDotted ? wxPENSTYLE_DOT : wxPENSTYLE_SOLID);
}

} // namespace
} // namespace rv

DCGraphPainter::DCGraphPainter(wxDC& dc) : dc_(dc), base_(dc), pen_(dc.GetPen()), brush_(dc.GetBrush()) { }

DCGraphPainter::~DCGraphPainter()
{
    dc_.SetPen(pen_);
    dc_.SetBrush(brush_);
}

void DCGraphPainter::FillRect(int left, int top, int right, int bottom, int colour)
{
    linePenSet_ = false;
    base_.FillRect(left, top, right, bottom, colour);
}

void DCGraphPainter::DrawLine(int x1, int y1, int x2, int y2, const DiagPen& pen)
{
    linePenSet_ = false;
    base_.DrawLine(x1, y1, x2, y2, pen);
}

void DCGraphPainter::DrawFrame(int left, int top, int right, int bottom, const DiagPen& pen)
{
    linePenSet_ = false;
    base_.DrawFrame(left, top, right, bottom, pen);
}

void DCGraphPainter::DrawText(
    const FontRec& font, int colour, int x, int y, const wchar_t* text, unsigned length, bool vertical)
{
    linePenSet_ = false;
    base_.DrawText(font, colour, x, y, text, length, vertical);
}

void DCGraphPainter::UseLinePen(const DiagPen& pen)
{
    if (linePenSet_ && linePen_.colour == pen.colour && linePen_.width == pen.width && linePen_.style == pen.style)
        return;
    dc_.SetPen(rv::MakePen(pen));
    linePen_ = pen;
    linePenSet_ = true;
}

void DCGraphPainter::Convert(const DiagPoint* points, unsigned count)
{
    points_.resize(count);
    for (unsigned i = 0; i < count; ++i)
        points_[i] = wxPoint(points[i].x, points[i].y);
}

void DCGraphPainter::DrawLines(const DiagPoint* points, unsigned count, const DiagPen& pen)
{
    if (count < 2)
        return;
    Convert(points, count);
    UseLinePen(pen);
    dc_.DrawLines(static_cast<int>(count), points_.data());
}

void DCGraphPainter::DrawSpline(const DiagPoint* points, unsigned count, const DiagPen& pen)
{
    if (count < 3) {
        DrawLines(points, count, pen);
        return;
    }
    Convert(points, count);
    UseLinePen(pen);
    dc_.DrawSpline(static_cast<int>(count), points_.data());
}

void DCGraphPainter::DrawBox(int left, int top, int side, const DiagPen& pen)
{
    linePenSet_ = false;
    dc_.SetPen(rv::MakePen(pen));
    dc_.SetBrush(wxBrush(rv::DiagramColour(rv::kColourWindowBackground)));
    dc_.DrawRectangle(left, top, side, side);
    dc_.SetBrush(brush_);
}
