// One drawable diagram of a diagram window: the frame, scales and titles of DiagObj, plus the
// window's graphs painted on its axes and the data and reference cursors with their readouts.
//
// The diagram does not own what it shows: the settings, the graph manager and the parser belong to
// the window, which lays the diagram out and paints it at every repaint and routes the cursor
// commands to the active one. Headless like DiagObj: it paints on a GraphPainter.
#pragma once

#include <cstdint>

#include "diagram/diagobj.h"
#include "diagram/graphcursor.h"
#include "diagram/graphpaint.h"
#include "diagram/legend.h"

class ParserObj;

class RVDiagObj : public DiagObj {
public:
    RVDiagObj(ParserObj* parser = nullptr, int readoutFormatType = ZahlFormatObj::kFormatTrimmed);

    // The readouts are written in the parser's number format with this format type.
    void SetParser(ParserObj* parser, int readoutFormatType);
    // The scale of the drawing, with the point width and symbol size and both cursors.
    void SetScale(double factor);

    // Lays the diagram out in area (which receives the plot rectangle) for these settings and
    // graphs; the current point returns to 0 and both cursors are attached but hidden. A null
    // title keeps the title text.
    void Setup(DiagRect& area, GraphManagerObj* graphs, DiagramSettings* settings, const FontRec& axisFont,
        const FontRec& titleFont, const FontRec& axisTitleFont, int background, const ZahlFormatRec& numberFormat,
        const wchar_t* title, int diagramIndex);
    // New left and right plot edges for the diagram and both cursors (aligning two diagrams).
    void SetHorizontalRange(int left, int right);

    // Paints the manager's current graph (the working copy) in colour on the current axes.
    void DrawDataGraph(int colour, GraphPainter& painter);
    // The same for graph, shown in the place of the manager's current graph (its marker shape).
    void DrawDataGraph(int colour, GraphPainter& painter, const GraphDataObj& graph);
    // Draws both cursors as they stand (when enabled or forced).
    void DrawCursors(GraphPainter& painter, bool force = false) const;
    void ShowCursors(bool show);

    void MoveCursor(int kind, int pixelX) { cursors_.MoveCursor(kind, pixelX); }
    void SetReference(bool store) { cursors_.SetReference(store); }
    bool SelectGraph(int index) { return cursors_.SelectGraph(index, parser_); }
    bool DeleteCurrentGraph();
    void UpdateCursorReadout(bool clear) { cursors_.UpdateCursorReadout(clear); }

    // Curves in the values of the current axes, clipped at the plot, on the curve the graphs are
    // painted with (DrawDataGraph goes on at the pixels it maps once for its point boxes too).
    void BeginCurve(double x, double y, bool spline, const DiagPen& pen) { curve_.Begin(*this, x, y, spline, pen); }
    void CurveLineTo(GraphPainter& painter, double x, double y) { curve_.LineTo(painter, x, y); }
    void EndCurve(GraphPainter& painter) { curve_.End(painter); }

    DiagRect GetPixelRect() const { return DiagRect { left, right, top, bottom }; }
    DiagramSettings* GetSettings() const { return settings_; }
    GraphManagerObj* GetGraphs() const { return graphs_; }
    unsigned GetCurrentPointIndex() const { return cursors_.GetCurrentPointIndex(); }
    const KLPStr& GetReadoutText() const { return cursors_.GetReadoutText(); }
    const KLPStr& GetDifferenceText() const { return cursors_.GetDifferenceText(); }
    std::int32_t GetMode() const { return settings_ != nullptr ? settings_->Mode : Mode; }
    void SetMode(std::int32_t mode);
    GraphCursorObj& GetCursors() { return cursors_; }
    const GraphCursorObj& GetCursors() const { return cursors_; }
    const LegendMetrics& GetMetrics() const { return metrics_; }
    int GetDiagramIndex() const { return diagramIndex_; }

private:
    DiagramSettings* settings_ = nullptr;
    GraphManagerObj* graphs_ = nullptr;
    ParserObj* parser_ = nullptr;
    int readoutFormatType_ = ZahlFormatObj::kFormatTrimmed;
    int diagramIndex_ = 0;
    LegendMetrics metrics_;
    GraphCursorObj cursors_;
    CurveObj curve_;
};
