// The walk of an editor window's lines: one line at a time it draws the line with the selection
// and the caret, measures it to place the caret, or finds the text position under the mouse.
// The window holds one walk; what a walk keeps from line to line (the selection it shows, the
// painter of a paint) is its own, so the window's other state never has to be put back after a
// walk.
#pragma once

#include <vector>
#include <wx/dc.h>

#include "editor/formuladraw.h"
#include "editor/textpos.h"

class TRVEdit;

class EditLineWalk {
public:
    explicit EditLineWalk(TRVEdit& edit) : edit_(edit) { }
    EditLineWalk(const EditLineWalk&) = delete;
    EditLineWalk& operator=(const EditLineWalk&) = delete;

    // The selection the walks show, given in either order.
    void ShowSelection(TextPos a, TextPos b);
    // A picture for others shows nothing as selected.
    void ShowNothingSelected() { ShowSelection(TextPos { 0, 0 }, TextPos { 0, 0 }); }
    struct Shown {
        TextPos from;
        TextPos to;
    };
    Shown GetShownSelection() const { return { ordered_[0], ordered_[1] }; }

    // Until EndDrawing the lines walked are drawn through painter onto dc; otherwise a walk only
    // measures.
    void BeginDrawing(LinePainter& painter, wxDC& dc);
    void EndDrawing();

    // Walks the editor's current line at top (window pixels), drawing it when drawing, placing
    // the caret on it when the selection ends there; top advances by the line's height. Returns
    // the x reached.
    int WalkLine(int& top);
    // Walks the caret's line without drawing, for its width and the caret's place.
    int MeasureCaretLine(int top);
    // Walks the current line at top to find the column under the editor's mouse point: the
    // selection's end and the caret go there.
    void FindHit(int top);
    // One stretch of the current line's text at (x, y), cut at its format codes and through the
    // hooks of the line walks: drawn with the selection while drawing, else measured; with hitTest
    // searched for the column under the mouse point (`hit`: found in it). A stretch that lies in
    // the line's text counts its columns from where it lies there, else from the line's start.
    int WalkStretch(int x, int y, const wchar_t* text, unsigned length, bool hitTest, bool& hit);
    // Labels are marked on this line.
    bool MarkLabelsFor(const BruchType& line) const;

private:
    class SelectionCuts;
    class HitFinder;

    // The common walk: the typeset map, the page-break mark, the runs through hook.
    int Walk(FormulaLineDrawer& walker, int top, LineRunHook& hook);
    int CutRun(FormulaLineDrawer& walker, int x, int y, const wchar_t* text, unsigned length, LineRunKind kind,
        bool error, bool draws);
    int HitRun(int x, int y, const wchar_t* text, unsigned length, bool& found);
    int DrawPiece(FormulaLineDrawer& walker, int x, int y, const wchar_t* text, unsigned length, LineRunKind kind,
        bool selected, bool error, bool draws);
    void SetTextColours(bool selected, bool error);
    int MeasureWidth(const wchar_t* text, unsigned length);
    void DrawPageBreakMark(int top);
    bool InSelection(int column) const;
    // The source column of the k-th character the walk passes (for typeset lines through the
    // map from layout characters to the source text).
    int SourceColumn(int k) const;
    void BuildTypesetMap(const BruchType& line);
    // The end of every line's walk: the plain format and colours back, the line's place against
    // the selection noted.
    void EndLine(int& top);

    TRVEdit& edit_;
    LinePainter* painter_ = nullptr;
    wxDC* paintDC_ = nullptr;
    const BruchType* line_ = nullptr;
    int lineNo_ = 0;
    int column_ = 0;
    std::vector<int> typesetMap_; // empty: the walk passes the source text itself
    bool caretPlaced_ = false;
    TextPos ordered_[2];
};
