// A recording painter for graph painting: polylines, splines, point boxes and marker symbols beside
// the lines and texts of the diagram's recording painter.
#pragma once

#include <vector>

#include "diagram/graphpaint.h"
#include "diagram_fakes.h"

namespace rv::test {

// Keeps the graph-specific calls as plain records for tests to inspect, while fills, lines, frames
// and texts pass on to the embedded base painter, so tests read those from base.
class RecordingGraphPainter : public GraphPainter {
public:
    struct Poly {
        std::vector<DiagPoint> points;
        DiagPen pen;
        // True when recorded through DrawSpline and false through DrawLines; both kinds go into
        // the one polys list in call order.
        bool spline;
    };
    struct Box {
        int left, top, side;
        DiagPen pen;
    };
    struct Marker {
        int x, y, shape, size;
    };

    void FillRect(int left, int top, int right, int bottom, int colour) override
    {
        base.FillRect(left, top, right, bottom, colour);
    }
    void DrawLine(int x1, int y1, int x2, int y2, const DiagPen& pen) override { base.DrawLine(x1, y1, x2, y2, pen); }
    void DrawFrame(int left, int top, int right, int bottom, const DiagPen& pen) override
    {
        base.DrawFrame(left, top, right, bottom, pen);
    }
    void DrawText(
        const FontRec& font, int colour, int x, int y, const wchar_t* text, unsigned length, bool vertical) override
    {
        base.DrawText(font, colour, x, y, text, length, vertical);
    }
    void DrawLines(const DiagPoint* points, unsigned count, const DiagPen& pen) override
    {
        // Copies the count points out of the caller's array, so the record does not depend on that
        // buffer after the call.
        polys.push_back(Poly { std::vector<DiagPoint>(points, points + count), pen, false });
    }
    void DrawSpline(const DiagPoint* points, unsigned count, const DiagPen& pen) override
    {
        polys.push_back(Poly { std::vector<DiagPoint>(points, points + count), pen, true });
    }
    void DrawBox(int left, int top, int side, const DiagPen& pen) override
    {
        boxes.push_back(Box { left, top, side, pen });
    }
    // The pen is dropped, so tests can check a marker's place, shape and size but not its colour.
    void DrawMarker(int x, int y, int shape, int size, const DiagPen&) override
    {
        markers.push_back(Marker { x, y, shape, size });
    }

    RecordingPainter base;
    // These lists only grow; tests clear them between paints.
    std::vector<Poly> polys;
    std::vector<Box> boxes;
    std::vector<Marker> markers;
};

} // namespace rv::test
