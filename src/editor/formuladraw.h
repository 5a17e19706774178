// Drawing an editor line: the walk over a typeset line's layout text (runs at their items'
// positions, fraction bars, drawn brackets), over the plain form of a formula line (brackets
// coloured by depth, the tail after a typesetting failure in the error colour) and over a text
// line with its format codes.
//
// The walk decides what goes where and in which font and colour; a LinePainter puts it on a
// device. The window library implements the painter on a wxDC (editor/dcpainter.h); tests
// record the calls. So typeset drawing is computed, and checked, without a window.
#pragma once

#include "core/fixedwstr.h"
#include "editor/bruch.h"
#include "editor/textcalc.h"

namespace rv {

// Colours are 0x00BBGGRR; these stand for the roles the device decides.
inline constexpr int kColourText = -1; // the system's window-text colour
inline constexpr int kColourError = 0x0000FF; // red
// Colours of plain-view brackets by depth (depth 1 first, repeating after 7).
inline constexpr int kBracketColours[7] = { 0x000000, 0x0000FF, 0x009F00, 0xFF0000, 0xBF00BF, 0xAFAF00, 0x00AFAF };

// The left margin of the editor's text in pixels.
inline constexpr int kTextLeftMargin = 10;
// A fraction bar is a twelfth of a line high, a drawn bracket's stroke an eighteenth; both at
// least one pixel.
inline constexpr int kBarThicknessDivisor = 12;
inline constexpr int kBracketStrokeDivisor = 18;

// Colour of a plain-view bracket at depth (counted from 1; 0 and below are black).
int BracketColour(int depth);

} // namespace rv

// A point of a bracket stroke.
struct StrokePoint {
    int x = 0;
    int y = 0;
};

class LinePainter {
public:
    virtual ~LinePainter() = default;
    // Text with its top-left corner at (x, y).
    virtual void DrawText(const FontRec& font, int colour, int x, int y, const wchar_t* text, unsigned length) = 0;
    // A fraction bar: a solid black line `thickness` pixels wide.
    virtual void DrawBar(int x1, int y1, int x2, int y2, int thickness) = 0;
    // One stroke of a drawn bracket: a curve from `from` through `via` to `to`, `width` pixels.
    virtual void DrawStroke(StrokePoint from, StrokePoint via, StrokePoint to, int width, int colour) = 0;
    // A bracket on paper: half of an ellipse, facing the content, for the bracket box at x
    // (`width` wide, a stroke of `stroke`) from `top`, `height` high, in logical units; the
    // painter places it in device units with a pen one logical pixel wide.
    virtual void DrawBracketArc(wchar_t bracket, int x, int top, int width, int stroke, int height, int colour) = 0;
    // Fills the rectangle with the text background (only asked when FillsBackground()).
    virtual void FillBackground(int x, int y, int width, int height) = 0;
    // Text backgrounds are filled (a solid background on screen, not on paper).
    virtual bool FillsBackground() const = 0;
};

class FormulaLineDrawer;

// The three ways a run of a line is drawn: text-line text (labels and comments in their fonts
// when marking labels), a run of a typeset formula (tall brackets drawn as curves), a run of a
// formula shown as plain text (brackets coloured by depth).
enum class LineRunKind { Text, Typeset, Plain };

// What a walk does with each run of a line. Drawing alone draws every run whole; the editor cuts
// runs where the selection, the caret or the error tail changes, draws the pieces in their colours
// and, on walks that draw nothing, finds the caret or the character under the mouse.
class LineRunHook {
public:
    virtual ~LineRunHook() = default;
    // A run at (x, y) in line coordinates, free of format codes; `error` for the tail of a
    // formula whose typesetting failed. A line with nothing to show passes one empty run.
    // Returns the x after the run.
    virtual int Run(
        FormulaLineDrawer& walker, int x, int y, const wchar_t* text, unsigned length, LineRunKind kind, bool error)
        = 0;
};

// The one walk over a line, for the screen, the pictures of the editors and the printed page: it
// places the runs of a typeset line at their items' positions and draws the fraction bars between
// them, applies a text line's format codes, and keeps what carries over from run to run within a
// line (the current bracket group, an open label or comment, the plain view's bracket depth). The
// runs themselves go through a hook.
class FormulaLineDrawer {
public:
    FormulaLineDrawer(LinePainter& painter, TextCalcObj& editor, int scrollX, bool markLabels);
    // A walk that draws nothing: its hook measures (the caret, the mouse).
    FormulaLineDrawer(TextCalcObj& editor, int scrollX, bool markLabels);

    // Walks a line with its top at `top`: typeset in the typeset view when it is a formula that
    // typeset, else as plain text; with errorTail the characters of a failed formula from its
    // error position on are passed as error runs. Returns the x reached (line coordinates).
    int WalkLine(const BruchType& line, int top, bool typesetView, bool errorTail, LineRunHook& hook);
    // The same, every run drawn whole.
    int DrawLine(const BruchType& line, int top, bool typesetView, bool errorTail);

    // A typeset line with its top at `top`; returns the x reached (line coordinates).
    int DrawFormulaLine(const BruchType& line, int top);
    // A formula line as plain text (typeset view off, or typesetting failed); the characters
    // from errorPos on are drawn in the error colour unless errorTail is off.
    int DrawPlainFormulaLine(const BruchType& line, int top, bool errorTail);

    // The y of the run walked last (where a caret at the end of the line stands).
    int LastRunY() const { return lastY_; }

    // A walk of single stretches begins the line they belong to and ends it after them (the
    // format back to plain).
    void BeginLine(const BruchType& line);
    void EndLine();
    // One stretch of a line's text up to its next item marker: cut at its format codes (applying
    // them), the pieces handed to the hook. Returns the x reached.
    int WalkRun(int x, int y, const wchar_t* text, unsigned length, LineRunKind kind, bool error, LineRunHook& hook);

    // For a hook: draws (a piece of) a run of the line being walked in `colour`. Returns the x
    // after it.
    int DrawRun(int x, int y, const wchar_t* text, unsigned length, LineRunKind kind, int colour);

    // One run of a typeset line at (x, y): brackets of a group that reaches above or below
    // its level are drawn as curves. Returns the x after the run.
    int DrawTypesetRun(
        const BruchType& line, int x, int y, const wchar_t* text, unsigned length, int colour = rv::kColourText);
    // One run of a text line (labels and comments in their fonts when marking labels).
    int DrawTextRun(int x, int y, const wchar_t* text, unsigned length, int colour)
    {
        return DrawLabelledText(x, y, text, length, colour);
    }
    // One run of a plain formula line, brackets coloured by depth. Returns the x after it.
    int DrawPlainFormulaRun(int x, int y, const wchar_t* text, unsigned length, int colour);

private:
    int WalkTypeset(const BruchType& line, int top, LineRunHook& hook);
    int WalkPlain(const BruchType& line, int top, bool errorTail, LineRunHook& hook);
    int DrawLabelledText(int x, int y, const wchar_t* text, unsigned length, int colour);
    int DrawPiece(const FontRec& font, int colour, int x, int y, const wchar_t* text, unsigned length);
    void DrawBracket(const BruchType& line, wchar_t bracket, int x, int y);
    int ScreenX(int x) const { return x - scrollX_ + rv::kTextLeftMargin; }

    LinePainter* painter_;
    TextCalcObj& editor_;
    int scrollX_;
    bool markLabels_;
    const BruchType* line_ = nullptr; // the line being walked
    bool formatted_ = false; // a format code of the line was applied
    int currentGroup_ = -1;
    wchar_t openUntil_ = 0; // ']' or '"' while a label or comment runs on into the next run
    int plainDepth_ = 0;
    int lastY_ = 0;
};
