// The data cursor and the reference cursor of one diagram and the readout texts built from them.
//
// The data cursor sits on a point of the graph manager's current graph and moves by commands, keys
// and mouse clicks; the reference cursor marks a stored reference point, and while it shows, the
// readout gives the differences to it. Positions, moves and texts are computed here without a
// window; the diagram window draws the cursors over its picture and shows the texts.
#pragma once

#include <cstdint>

#include "core/klpstr.h"
#include "diagram/axis.h"
#include "diagram/graphmanager.h"
#include "diagram/graphpaint.h"
#include "parser/zahlformat.h"

class ParserObj;

class GraphCursorObj {
public:
    // How the data cursor moves (MoveCursor).
    enum Move : int {
        kNext = 0,
        kPrevious = 1,
        kFirst = 2,
        kLast = 3,
        kMinimum = 4,
        kMaximum = 5,
        kNextTen = 6,
        kPreviousTen = 7,
        kAtPixel = 8, // the first point at or beyond the X value of a pixel
        kReplace = 9, // no move; the cursor is placed again
        kNextPeak = 10,
    };
    static constexpr int kStep = 10;

    // The diagram's settings and graphs (not owned); diagramIndex 0 or 1 selects the graphs' axis
    // slots.
    void Attach(DiagramSettings* settings, GraphManagerObj* manager, int diagramIndex);
    // The readout numbers are written in this format (not owned) and format type.
    void SetFormat(const ZahlFormatObj* format, int formatType);
    // A new plot rectangle on the settings' axes: both cursors attached, hidden, current point 0.
    void Layout(int left, int right, int top, int bottom);
    // The same rectangle with other left and right edges (aligning two diagrams).
    void SetHorizontalRange(int left, int right);
    void SetScale(double factor);

    void MoveCursor(int kind, int pixelX);
    // Hides the cursors; with store the current point becomes the reference. Then the data cursor
    // is placed again and the readout rebuilt.
    void SetReference(bool store);
    // Selects graph `index` (1-based; -1 the next one, wrapping after the last), post-processes it
    // with the parser and places the data cursor again when it shows. False without graphs or when
    // the graph does not exist.
    bool SelectGraph(int index, ParserObj* parser);
    // Rebuilds the position readout, or the difference readout while the reference shows; with
    // clear that text becomes empty. Without the reference the difference readout is empty.
    void UpdateCursorReadout(bool clear);

    unsigned GetCurrentPointIndex() const { return current_; }
    const KLPStr& GetReadoutText() const { return readout_; }
    const KLPStr& GetDifferenceText() const { return difference_; }
    MarkObj& GetDataCursor() { return data_; }
    MarkObj& GetReferenceCursor() { return reference_; }
    const MarkObj& GetDataCursor() const { return data_; }
    const MarkObj& GetReferenceCursor() const { return reference_; }
    double GetReferenceX() const { return referenceX_; }
    double GetReferenceY() const { return referenceY_; }

private:
    // The displayed X and Y of point i of the current graph, and its stored X.
    void PointValues(int i, double& storedX, double& x, double& y) const;
    void Place();
    void SelectAxes();
    int PeakFrom(int k, int n) const;

    DiagramSettings* settings_ = nullptr;
    GraphManagerObj* manager_ = nullptr;
    const ZahlFormatObj* format_ = nullptr;
    int formatType_ = ZahlFormatObj::kFormatTrimmed;
    int diagramIndex_ = 0;
    unsigned current_ = 0;
    double referenceX_ = 0.0;
    double referenceY_ = 0.0;
    KLPStr readout_;
    KLPStr difference_;
    MarkObj data_;
    MarkObj reference_;
};
