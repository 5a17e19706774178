// Graph painting on a real device context: the GraphPainter over any wxDC, beside the diagram's
// own painter of dcdiagram.h, which it uses for the frame, scale and text operations.
#pragma once

#include <vector>
#include <wx/dc.h>
#include <wx/graphics.h>

#include "diagram/dcdiagram.h"
#include "diagram/graphpaint.h"

// Draws on the DC; what the DC had selected is given back at the end.
class DCGraphPainter : public GraphPainter {
public:
    explicit DCGraphPainter(wxDC& dc);
    ~DCGraphPainter() override;
    DCGraphPainter(const DCGraphPainter&) = delete;
    DCGraphPainter& operator=(const DCGraphPainter&) = delete;

    void FillRect(int left, int top, int right, int bottom, int colour) override;
    void DrawLine(int x1, int y1, int x2, int y2, const DiagPen& pen) override;
    void DrawFrame(int left, int top, int right, int bottom, const DiagPen& pen) override;
    void DrawText(
        const FontRec& font, int colour, int x, int y, const wchar_t* text, unsigned length, bool vertical) override;
    void DrawLines(const DiagPoint* points, unsigned count, const DiagPen& pen) override;
    void DrawSpline(const DiagPoint* points, unsigned count, const DiagPen& pen) override;
    void DrawBox(int left, int top, int side, const DiagPen& pen) override;

private:
    void Convert(const DiagPoint* points, unsigned count);
    // Strokes a solid polyline through the DC's graphics context with its vertical runs (a dense
    // graph's pixel columns) taken apart from the steps between columns: stroked whole, a column
    // costs up to three times its height in antialiased edges. On thin lines a run is one segment
    // with square ends, which the graphics library fills as a plain box, and a step between
    // neighbouring columns whose boxes hold both its ends is left out; on thicker lines the runs
    // join the steps in the round pen. The pixels are the polyline's, up to the antialiased tips.
    // False where the DC has no graphics context or draws with another logical function.
    bool StrokeColumns(const DiagPoint* points, unsigned count);
    // Sets the pen of polylines unless the last one set still holds: a graph comes in many short
    // polylines of one pen.
    void UseLinePen(const DiagPen& pen);

    wxDC& dc_;
    DCDiagramPainter base_;
    wxPen pen_;
    wxBrush brush_;
    std::vector<wxPoint> points_;
    bool linePenSet_ = false;
    DiagPen linePen_;
    // The line pen as the graphics context takes it, and the same with flat ends for the runs;
    // made when first needed after the line pen changed.
    wxGraphicsPen roundPen_;
    wxGraphicsPen flatPen_;
    // Lines up to this width draw their column runs as boxes: their square tips cover the pixels a
    // round tip covers mostly; on thicker lines the corners would show.
    static constexpr int kFlatRunWidth = 2;
    struct ColumnRun {
        int x;
        int low;
        int high;
        unsigned first;
        unsigned last;
    };
    std::vector<ColumnRun> runs_;
};
