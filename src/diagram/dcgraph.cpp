/*
 * Draws graph polylines, splines and boxes on a wxDC, and passes frame, scale and text drawing on
 * to an inner DCDiagramPainter. Only the polyline pen is cached: linePenSet_ records that the DC
 * still holds linePen_, and every call that selects another pen on the DC clears it. Solid
 * polylines go through StrokeColumns when the DC has a graphics context. That method groups
 * consecutive points of one x into column runs, strokes thin runs as square-capped boxes and the
 * other runs and steps as one path, and then widens the DC's bounding box by hand.
 */
#include "diagram/dcgraph.h"

#include <algorithm>
#include <cstdlib>

namespace rv {
namespace {

wxPen MakePen(const DiagPen& pen)
{
    // Width is raised to at least 1. Any style other than kDotted draws solid.
    return wxPen(DiagramColour(pen.colour), std::max(1, pen.width),
        pen.style == DiagPen::kDotted ? wxPENSTYLE_DOT : wxPENSTYLE_SOLID);
}

} // namespace
} // namespace rv

// Saves the pen and brush the DC holds now so that the destructor and DrawBox can put them back.
// base_ saves and restores its own state separately.
DCGraphPainter::DCGraphPainter(wxDC& dc) : dc_(dc), base_(dc), pen_(dc.GetPen()), brush_(dc.GetBrush()) { }

DCGraphPainter::~DCGraphPainter()
{
    dc_.SetPen(pen_);
    dc_.SetBrush(brush_);
}

void DCGraphPainter::FillRect(int left, int top, int right, int bottom, int colour)
{
    // The inner painter selects its own pen on the DC, so the cached line pen must be selected
    // again before the next polyline.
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
    // Returns early when the same colour, width and style are already on the DC. A changed pen
    // clears both graphics pens so that StrokeColumns builds them again from linePen_.
    if (linePenSet_ && linePen_.colour == pen.colour && linePen_.width == pen.width && linePen_.style == pen.style)
        return;
    dc_.SetPen(rv::MakePen(pen));
    linePen_ = pen;
    linePenSet_ = true;
    roundPen_ = wxNullGraphicsPen;
    flatPen_ = wxNullGraphicsPen;
}

void DCGraphPainter::Convert(const DiagPoint* points, unsigned count)
{
    // points_ is reused between calls and only grows, which saves an allocation for each polyline.
    points_.resize(count);
    for (unsigned i = 0; i < count; ++i)
        points_[i] = wxPoint(points[i].x, points[i].y);
}

void DCGraphPainter::DrawLines(const DiagPoint* points, unsigned count, const DiagPen& pen)
{
    // A single point or an empty list draws nothing.
    if (count < 2)
        return;
    UseLinePen(pen);
    // A dotted pattern would start again in every piece.
    if (pen.style == DiagPen::kSolid && StrokeColumns(points, count))
        return;
    Convert(points, count);
    dc_.DrawLines(static_cast<int>(count), points_.data());
}

bool DCGraphPainter::StrokeColumns(const DiagPoint* points, unsigned count)
{
    wxGraphicsContext* gc = dc_.GetGraphicsContext();
    // The logical function is checked because strokes on the graphics context would not apply a DC
    // logical function such as XOR.
    if (gc == nullptr || dc_.GetLogicalFunction() != wxCOPY)
        return false;
    const bool flat = linePen_.width <= kFlatRunWidth;
    if (roundPen_.IsNull()) {
        wxPen pen = rv::MakePen(linePen_);
        roundPen_ = gc->CreatePen(pen);
        // Square ends and mitred joins let a path of vertical segments be filled as boxes.
        pen.SetCap(wxCAP_PROJECTING);
        pen.SetJoin(wxJOIN_MITER);
        flatPen_ = gc->CreatePen(pen);
    }

    // The runs of points in one column; each one's segments cover its lowest to its highest pixel.
    runs_.clear();
    for (unsigned i = 0; i < count;) {
        // Example: (5,10),(5,14),(5,12),(6,13) gives the run x=5 with low 10, high 14, first 0 and
        // last 2, then the run x=6 with low = high = 13. That second run has no vertical segment.
        ColumnRun run { points[i].x, points[i].y, points[i].y, i, i };
        while (run.last + 1 < count && points[run.last + 1].x == run.x) {
            ++run.last;
            run.low = std::min(run.low, points[run.last].y);
            run.high = std::max(run.high, points[run.last].y);
        }
        runs_.push_back(run);
        i = run.last + 1;
    }

    wxGraphicsPath boxes = gc->CreatePath();
    wxGraphicsPath rest = gc->CreatePath();
    bool anyBox = false;
    bool anyRest = false;
    bool restOpen = false;
    int minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (std::size_t k = 0; k < runs_.size(); ++k) {
        const ColumnRun& run = runs_[k];
        minX = std::min(minX, run.x);
        maxX = std::max(maxX, run.x);
        minY = std::min(minY, run.low);
        maxY = std::max(maxY, run.high);
        if (run.low < run.high) {
            wxGraphicsPath& path = flat ? boxes : rest;
            path.MoveToPoint(run.x, run.low);
            path.AddLineToPoint(run.x, run.high);
            anyBox = anyBox || flat;
            anyRest = anyRest || !flat;
            // For thick lines the run was added to rest with its own MoveToPoint, so the next step
            // must start again from points[run.last].
            restOpen = false;
        }
        if (k + 1 == runs_.size())
            break;
        // The segment to the next column. Between neighbouring columns drawn as boxes that both
        // span its ends' rows it lies inside the boxes: a dense graph's usual case.
        const ColumnRun& next = runs_[k + 1];
        const DiagPoint from = points[run.last];
        const DiagPoint to = points[next.first];
        // Both ends must lie inside the other column's span: a step from row 10 in one box to row
        // 13 in the next is covered only if 13 is within the first box and 10 within the second.
        if (flat && std::abs(next.x - run.x) == 1 && run.low < run.high && next.low < next.high && run.low <= to.y
            && to.y <= run.high && next.low <= from.y && from.y <= next.high) {
            restOpen = false;
            continue;
        }
        if (!restOpen)
            rest.MoveToPoint(from.x, from.y);
        rest.AddLineToPoint(to.x, to.y);
        restOpen = true;
        anyRest = true;
    }
    if (!anyBox && !anyRest) {
        // All points on one pixel: the dot the polyline draws there.
        rest.MoveToPoint(points[0].x, points[0].y);
        rest.AddLineToPoint(points[0].x, points[0].y);
        anyRest = true;
    }
    if (anyBox) {
        gc->SetPen(flatPen_);
        gc->StrokePath(boxes);
        // The round pen is set back so that the steps in rest are not drawn with square ends.
        gc->SetPen(roundPen_);
    }
    if (anyRest)
        gc->StrokePath(rest);
    // Strokes on the graphics context bypass the DC's own bounding box tracking, so the corners of
    // the points are added here.
    dc_.CalcBoundingBox(minX, minY);
    dc_.CalcBoundingBox(maxX, maxY);
    return true;
}

void DCGraphPainter::DrawSpline(const DiagPoint* points, unsigned count, const DiagPen& pen)
{
    // Two points draw as a straight segment, and fewer draw nothing.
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
    // The box is filled with the window background and outlined in `pen`. Afterwards the brush
    // goes back to the one saved at construction.
    dc_.SetBrush(wxBrush(rv::DiagramColour(rv::kColourWindowBackground)));
    dc_.DrawRectangle(left, top, side, side);
    dc_.SetBrush(brush_);
}
