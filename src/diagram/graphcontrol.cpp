/*
 * Lays out and draws a window of one or two diagrams with their graphs, legend, cursors and
 * labels, and holds the state the command handlers share. Construct and then Init copy a stored
 * DiagDataObj into Data, attach the parser and function list, and lay the window out once.
 * Painting runs through DrawContents. SetupScale sets the scale, and DrawDiagrams first runs as a
 * layout pass (legend, plot rectangles, label sizes) when layoutValid_ is false or the drawing is
 * off screen. It then runs as a paint pass. InvalidateLayout makes the next paint lay out again,
 * and messages reach the parent as menu events through SendToParent.
 */
#include "diagram/graphcontrol.h"

#include <algorithm>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/xrc/xmlres.h>

#include "controls/macrorecorder.h"
#include "core/saturate.h"
#include "core/settings.h"
#include "core/textfunc.h"
#include "diagram/autoscale.h"
#include "diagram/dcgraph.h"
#include "diagram/diagramhost.h"
#include "diagram/graphdrop.h"
#include "diagram/graphwindowparts.h"
#include "platform/messagebox.h"
#include "platform/wxconv.h"
#include "res/xrcnames.h"
#include "xml/xmltree.h"

// Registers the class with the wx run-time type system under its base; the default constructor and
// Create below serve two-step creation.
wxIMPLEMENT_DYNAMIC_CLASS(TRVGraphControl, TRVTabControl);

namespace rv {
namespace {

// Margins of the legend: a fiftieth of the drawing, and 40 units of maximum width less than it.
constexpr double kLegendGap = 0.02;
// Used when the legend is above the diagrams: it may then be as wide as the drawing less this
// reserve, where a legend beside them gets a kLegendBesideParts part.
constexpr int kLegendWidthReserve = 40;
// A legend beside the diagrams takes at most this part of the width; a longer row is cut, so that
// a long name (a Fourier series written out) does not squeeze the plot.
constexpr int kLegendBesideParts = 4;
// Distance of a legend above the diagrams from the left of the drawing, in the drawing's units.
constexpr int kLegendTopLeft = 20;
// The active-diagram frame stands this far outside the plot on the left and top and is this much
// larger than the plot.
constexpr int kActiveFrameOffset = 4;
// Example: a plot from 100 to 300 across gets a frame starting at 96 with a width of 207.
constexpr int kActiveFrameGrowth = 7;
// The label's arrow head: length and half width in parts of the plot width.
constexpr int kArrowLengthParts = 60;
// Example: a plot 600 wide gives a head 10 long and 4 wide on each side of the line.
constexpr int kArrowWidthParts = 150;
// Label lines: inset and line spacing in parts of the font's height.
constexpr int kLabelInsetParts = 4;
constexpr int kLabelLineGapParts = 16;
constexpr int kLabelWidthParts = 2;
constexpr int kLabelHeightParts = 8;
// A capital and a small letter with a descender: the height of a font's line.
constexpr wchar_t kHeightSample[] = L"Ag";
// The background of a legend or label being moved (0x00BBGGRR).
constexpr int kLightGrey = 0xC0C0C0;

// The messages of the window, each through the catalogue.
wxString ErrorDuringCalculation() { return _("Error during diagram calculation !"); }

// The readout format type from the number-format setting, kept to the defined types.
int ReadoutFormatType()
{
    // A stored setting below kFormatFixed6 or above kFormatDigits becomes the nearer of the two.
    return std::clamp(ReadSetting(setting::kNumberFormat), static_cast<int>(ZahlFormatObj::kFormatFixed6),
        static_cast<int>(ZahlFormatObj::kFormatDigits));
}

} // namespace
} // namespace rv

// Two-step creation: only the parser and the diagrams are set up here, and Create then copies the
// stored data in and lays the window out.
TRVGraphControl::TRVGraphControl() { Construct(ZahlFormatObj()); }

// Adds wxWANTS_CHARS like Create, for the reason given there.
TRVGraphControl::TRVGraphControl(wxWindow* parent, wxWindowID id, DiagDataObj& stored, const ZahlFormatObj& format,
    const wxPoint& pos, const wxSize& size, long style, const wxString& name)
    : TRVTabControl(parent, id, pos, size, style | wxWANTS_CHARS, name),
      parser_(format)
{
    // Construct attaches the parser to the diagrams before Init uses it for the graph list and the
    // layout.
    Construct(format);
    Init(stored);
}

TRVGraphControl::~TRVGraphControl() = default;

// Shared by both ways of creation; both diagrams use the one parser with the same readout format
// type.
void TRVGraphControl::Construct(const ZahlFormatObj& format)
{
    // Assigns through the base reference, so only the number-format part of the parser is replaced
    // and the rest of its state is kept.
    static_cast<ZahlFormatObj&>(parser_) = format;
    parser_.SetTypedTerm(&Data.PostProcTerm);
    const int type = rv::ReadoutFormatType();
    diagram1_.SetParser(&parser_, type);
    diagram2_.SetParser(&parser_, type);
    labelMoves_.SetSelectedLabelNumber(0);
}

bool TRVGraphControl::Create(wxWindow* parent, wxWindowID id, DiagDataObj& stored, const ZahlFormatObj& format,
    const wxPoint& pos, const wxSize& size, long style, const wxString& name)
{
    // The worksheet view creates its children with a style that lacks it; without it the cursor
    // keys, Return, Escape and Tab would never reach the window.
    wxResizeableControl::Create(parent, id, pos, size, style | wxWANTS_CHARS, name);
    Construct(format);
    Init(stored);
    return true;
}

void TRVGraphControl::Init(DiagDataObj& stored)
{
    Data.Assign(stored, true, true);
    // A history belonging to earlier contents is dropped, so undo cannot bring back diagrams of
    // another record.
    undo_.Clear();
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    // The current function's term is set from the typed post-processor term before the list is
    // attached, the same order DiagramUndoRedo keeps.
    Functions.GetCurrent()->term = Data.PostProcTerm.GetText();
    parser_.SetFunctionList(&Functions);
    legendFont_ = FontRec();
    activeDiagram_ = 0;
    labelMoves_.SetSelectedLabelNumber(0);
    // The record's copy leaves the current graph out; a window made of a stored record takes it,
    // so that a worksheet comes back with the graph its cursors followed.
    Data.AkGraph = stored.AkGraph;
    // The plots are reset and the graphs set up with the post-processor mode and the parser. Only
    // a positive AkGraph is then selected; 0 or less leaves the selection Graphs.Init made.
    Data.ResetPlots();
    Data.Graphs.Init(Data.PostProc, parser_);
    if (Data.AkGraph > 0)
        Data.Graphs.SelectGraph(Data.AkGraph);
    // Every per-window flag starts clear. The invalid layout makes the first paint lay the window
    // out again, even after the layout below.
    layoutValid_ = false;
    menuOpen_ = false;
    deletePending_ = false;
    highlight_ = false;
    drag_.Reset();
    // From here on the window owns the drop target, as wxWindow::SetDropTarget does.
    SetDropTarget(new RVGraphDropTarget(this));
    // Needs the window to exist already, since it draws through a client DC.
    LayoutForWindow();
}

// On the screen this is the client size in pixels. In logical units the height is fixed, doubled
// when diagram 2 is shown, and the width is either fixed or follows the client's proportions.
// Example: a client of 800 by 400 with one diagram gives a width of twice the logical height. A
// client height of 0 or less falls back to the fixed width, which keeps the division away from
// zero.
wxSize TRVGraphControl::GetDrawingSize(bool logical, bool fixedWidth)
{
    const wxSize client = GetClientSize();
    if (!logical)
        return client;
    const int height = IsSecondDiagramShown() ? 2 * rv::kDiagramLogicalHeight : rv::kDiagramLogicalHeight;
    if (fixedWidth || client.y <= 0)
        return wxSize(rv::kDiagramLogicalWidth, height);
    return wxSize(static_cast<int>(static_cast<long long>(client.x) * height / client.y), height);
}

// With a target size, the diagrams take the off-screen scale and the DC's user scale is multiplied
// so the logical drawing fills the target; a logical 1000 by 500 drawn into 2000 by 1000 doubles
// both scales. Without one, the diagrams get a scale from the client height and the DC is left
// alone.
void TRVGraphControl::SetupScale(wxDC& dc, int targetWidth, int targetHeight, bool fixedWidth)
{
    if (targetWidth != 0 && targetHeight != 0) {
        diagram1_.SetScale(rv::kOffScreenScale);
        if (IsSecondDiagramShown())
            diagram2_.SetScale(rv::kOffScreenScale);
        const wxSize logical = GetDrawingSize(true, fixedWidth);
        double sx = 1.0, sy = 1.0;
        dc.GetUserScale(&sx, &sy);
        dc.SetUserScale(sx * targetWidth / logical.x, sy * targetHeight / logical.y);
        return;
    }
    const wxSize client = GetClientSize();
    const float height = static_cast<float>(client.y);
    const float logical = static_cast<float>(GetDrawingSize(true, false).y);
    // Half the ratio of client height to logical height: 0.25 for a client 600 high against a
    // logical height of 1200.
    double factor = height / logical / 2.0f;
    if (IsSecondDiagramShown()) {
        // Two diagrams share the height: scaled by it alone every text was half as high as with
        // one diagram in the same window, too small to read. They take the scale of a printout,
        // which follows the width, but no more than one diagram would have in this window.
        const double byWidth = static_cast<double>(client.x) / rv::kDiagramLogicalWidth / 2.0;
        const double byHeight = static_cast<double>(client.y) / rv::kDiagramLogicalHeight / 2.0;
        // Example: a width scale of 0.5 and a one-diagram height scale of 0.3, against a height
        // factor of 0.15, give 0.3.
        factor = std::max(factor, std::min(byWidth, byHeight));
    }
    diagram1_.SetScale(factor);
    diagram2_.SetScale(factor);
}

float TRVGraphControl::GetAspectRatio()
{
    return IsSecondDiagramShown() ? rv::kDiagramAspectTwo : rv::kDiagramAspectOne;
}

// A bracket with the graph's Y axis numbers precedes the name only when a shown diagram has more
// than one Y axis or the graph is not on its axis 0. Example: with diagram 2 shown and the graph
// on axis 1 above and axis 0 below, the text is "[1", the list separator, "0] " and the name.
wxString TRVGraphControl::LegendText(const GraphDataObj& graph, int yAxes1, int yAxes2)
{
    const bool second = IsSecondDiagramShown();
    const bool bracket = yAxes1 > 1 || graph.GetYAxis(0) != 0 || (second && (yAxes2 > 1 || graph.GetYAxis(1) != 0));
    wxString text;
    if (bracket) {
        text << "[" << graph.GetYAxis(0);
        if (second)
            text << rv::ToWx(rv::ActiveSeparators().listSeparator) << graph.GetYAxis(1);
        text << "] ";
    }
    return text + graph.GetName();
}

// Builds the legend rows from the graph list and places the legend beside or above the diagrams.
// The two out-parameters tell DrawDiagrams where the plots start and how much width the legend
// takes on the right.
void TRVGraphControl::LayoutLegend(int width, int height, int inset, int& diagramTop, int& rightMargin)
{
    const int yAxes1 = Data.Settings[0].CountYAxes();
    const int yAxes2 = IsSecondDiagramShown() ? Data.Settings[1].CountYAxes() : 1;
    const bool onTop = (Data.AutoMode & DiagramOptions::kAutoLegendAbove) != 0;
    const int widest = onTop ? width - rv::kLegendWidthReserve : width / rv::kLegendBesideParts;
    legend_.Begin(widest, Data.Legend.LegendFrame != 0, diagram1_.GetMetrics(), legendFont_);
    GraphManagerObj& graphs = Data.Graphs;
    const int current = graphs.GetCurrentNumber();
    DatFeldObj& list = graphs.GetGraphList();
    if (list.MoveFirst()) {
        do {
            const GraphDataObj& graph = *list.GetCurrent();
            legend_.AddItem(list.GetIndex() + 1, LegendText(graph, yAxes1, yAxes2).wc_str(), graph.Colour, graph.Flags,
                static_cast<std::uint16_t>(graph.Symbol), onTop);
        } while (list.MoveNext());
    }
    // Walking the list moved its cursor. Graph numbers count from 1, so the current graph is put
    // back at index current - 1. With no current graph (0), the cursor stays where the walk left
    // it.
    if (current > 0)
        list.SetCurrent(current - 1);

    const int lw = legend_.right - legend_.left;
    const int lh = legend_.bottom - legend_.top;
    const int gapX = rv::SaturateToInt(rv::kLegendGap * width);
    // Beside the diagrams, LegX and LegY shift the legend, and the products use long long so large
    // offsets do not overflow int. Example: width 1000, a legend 200 wide and a gap of 20. LegX 0
    // gives a legendRight and a rightMargin of 220. An offset of -300 moves the legend out to 320
    // from the right and leaves rightMargin 0, since 200 - 300 is not positive.
    if (!onTop) {
        diagramTop = inset;
        const int offset = static_cast<int>(static_cast<long long>(Data.LegX) * width / rv::kLegendOffsetUnitsX);
        const int legendRight = std::max(lw, -offset) + gapX;
        rightMargin = lw + offset;
        rightMargin = rightMargin > 0 ? rightMargin + gapX : 0;
        const int units = IsSecondDiagramShown() ? 2 * rv::kLegendOffsetUnitsY : rv::kLegendOffsetUnitsY;
        // Centred vertically, then moved by LegY in units of the height, which count twice as many
        // when two diagrams share it.
        const int top = height / 2 - lh / 2 + static_cast<int>(static_cast<long long>(Data.LegY) * height / units);
        legend_.MoveBy(inset + width - legendRight, inset + top);
    } else {
        // Above the diagrams, the plots start one gap below the legend's bottom, and the right
        // margin is the gap alone.
        const int gapY = rv::SaturateToInt(rv::kLegendGap * height);
        legend_.MoveBy(inset + rv::kLegendTopLeft, inset + gapY);
        diagramTop = legend_.bottom + gapY;
        rightMargin = gapX;
    }
}

// Runs either as a layout pass (legend, plot rectangles, label sizes) or as a paint pass
// (diagrams, graphs, legend, cursors, labels), both under one measurer on the DC.
void TRVGraphControl::DrawDiagrams(wxDC& dc, bool layout, bool logical, bool fixedWidth)
{
    ScopedDiagramMeasurer measurer(dc);
    const bool second = IsSecondDiagramShown();
    const bool sameScale = Data.Settings[0].SameXAndYScale != 0 || (second && Data.Settings[1].SameXAndYScale != 0);
    // A screen layout with equal X and Y scale in a shown diagram runs twice: the first pass may
    // resize the window through SetSize, and the second lays out at the new size.
    const int passes = layout && !logical && sameScale ? 2 : 1;
    try {
        for (int pass = 0; pass < passes; ++pass) {
            if (layout)
                legendFont_ = diagram1_.CreateFont(Data.Legend.FontLegend);
            const wxSize size = GetDrawingSize(logical, fixedWidth);
            const int inset = logical ? 0 : rv::ScreenDrawingInset(size);
            const int w = size.x - 2 * inset, h = size.y - 2 * inset;
            if (layout) {
                int top = 0, margin = 0;
                LayoutLegend(w, h, inset, top, margin);
                const int bottom = inset + h;
                // With diagram 2 shown, the space below the legend is split in half: diagram 1
                // above, diagram 2 below.
                DiagRect area { inset, inset + w - margin, top, second ? top + (bottom - top) / 2 : bottom };
                diagram1_.Setup(area, &Data.Graphs, &Data.Settings[0], Data.FontAxis, Data.FontTitle,
                    Data.FontAxisLabels, Data.Colour, parser_.GetSeparators(), GetModeText(Data.Settings[0]).wc_str(),
                    0);
                if (second) {
                    DiagRect area2 { inset, inset + w - margin, top + (bottom - top) / 2, bottom };
                    diagram2_.Setup(area2, &Data.Graphs, &Data.Settings[1], Data.FontAxis, Data.FontTitle,
                        Data.FontAxisLabels, Data.Colour, parser_.GetSeparators(),
                        GetModeText(Data.Settings[1]).wc_str(), 1);
                    // Both plots take the overlap of their horizontal ranges, so their X axes
                    // stand one above the other.
                    const int l = std::max(diagram1_.left, diagram2_.left);
                    const int r = std::min(diagram1_.right, diagram2_.right);
                    diagram1_.SetHorizontalRange(l, r);
                    diagram2_.SetHorizontalRange(l, r);
                }
                // Only diagram 1's setting, and only the first pass, trigger the resize.
                if (!logical && pass == 0 && Data.Settings[0].SameXAndYScale != 0) {
                    // The equal-scale resize: the window's width changes so that one unit covers
                    // the same length on both axes, scaled down where the parent is too narrow.
                    const int change = diagram1_.SameScaleWidthChange();
                    const wxSize window = GetSize();
                    if (change != 0 && window.x + change > 0) {
                        const int wanted = window.x + change;
                        const int room
                            = GetParent() != nullptr ? GetParent()->GetClientSize().x - GetPosition().x : wanted;
                        // Too wide for the parent: both sides shrink by room / wanted, keeping the
                        // proportions. Example: wanted 1200 and room 900 give 0.75, so the window
                        // becomes 900 wide and three quarters as high. With no parent, room equals
                        // wanted, and a room of 0 or less keeps the wanted width.
                        if (wanted > room && room > 0) {
                            const double x = static_cast<double>(room) / wanted;
                            SetSize(rv::SaturateToInt(wanted * x), rv::SaturateToInt(window.y * x));
                        } else {
                            SetSize(wanted, window.y);
                        }
                    }
                }
            } else {
                // In a paint pass the loop runs once and draws each diagram through the painter
                // before the graphs are drawn over it below.
                DCGraphPainter painter(dc);
                diagram1_.DrawDiagram(painter);
                if (second)
                    diagram2_.DrawDiagram(painter);
            }
        }
        // A layout pass ends with the label sizes, which the paint pass uses for the label boxes.
        if (layout) {
            MeasureLabels(dc);
            return;
        }
        {
            DCGraphPainter painter(dc);
            DrawGraphs(painter);
            const int background = drag_.GetMode() == rv::kHandleLegendMove ? rv::kLightGrey : Data.Colour;
            // While the window is selected the current graph's row stands out.
            const int selected = IsSelected() && !logical ? Data.Graphs.GetCurrentNumber() : 0;
            legend_.DrawLegend(painter, Data.Legend.FontLegend.Colour, background, logical, selected);
            DrawCursors(painter);
        }
        // Labels are drawn straight on the DC, not through the painter.
        DrawLabels(dc);
    } catch (...) {
        // Any exception from layout or drawing ends the pass here, leaving later parts undrawn,
        // and shows the calculation error over the application's top window.
        rv::ShowMessageBox(rv::ErrorDuringCalculation(), wxOK, wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    }
}

// layoutValid_ is set even when DrawDiagrams caught an error, since the catch is inside it.
void TRVGraphControl::LayoutDiagrams(wxDC& dc, bool logical, bool fixedWidth)
{
    DrawDiagrams(dc, true, logical, fixedWidth);
    layoutValid_ = true;
}

// Erases as well, so the next paint starts from a blank window and lays out again.
void TRVGraphControl::InvalidateLayout()
{
    layoutValid_ = false;
    Refresh(true);
}

// The screen scale and layout; this also returns the window to its own layout after an off-screen
// drawing.
void TRVGraphControl::LayoutForWindow()
{
    wxClientDC dc(this);
    SetupScale(dc);
    LayoutDiagrams(dc, false, false);
}

// Paints the frame, lays out when needed and shows the current graph's cursors on a selected
// window. It then paints the diagrams, the active-diagram frame and any drag band, and restores
// the DC's user scale. Off screen it always lays out in logical units for the given size and
// afterwards lays out for the window again, because the diagrams hold a single layout.
void TRVGraphControl::DrawContents(wxDC& dc, bool offScreen, const wxSize& size)
{
    if (!IsShown())
        return;
    double sx = 1.0, sy = 1.0;
    dc.GetUserScale(&sx, &sy);
    if (offScreen)
        SetupScale(dc, size.x, size.y);
    else
        SetupScale(dc);
    // Before a new layout, both diagrams' data and reference cursors are hidden; on the screen, a
    // selected window shows them again below.
    if (!layoutValid_) {
        for (RVDiagObj* d : { &diagram1_, &diagram2_ }) {
            d->GetCursors().GetDataCursor().Hide();
            d->GetCursors().GetReferenceCursor().Hide();
        }
    }
    DrawFrame(dc, true, offScreen);
    if (!layoutValid_ || offScreen)
        LayoutDiagrams(dc, offScreen, false);
    // The cursors are state drawn by the paint pass, so they are chosen before it.
    if (IsSelected() && !offScreen)
        ShowGraphCursors(Data.AkGraph);
    DrawDiagrams(dc, false, offScreen, false);
    if (IsSelected() && !offScreen)
        DrawActiveDiagramFrame(dc);
    if (!offScreen) {
        // The band of a drag under way: the zoom box, or the legend or label being moved.
        const wxRect band = drag_.PaintBand();
        if (!band.IsEmpty()) {
            // The band is drawn at a user scale of 1, and the scale saved at the start is restored
            // below.
            dc.SetUserScale(1.0, 1.0);
            wxResizeableControl::DrawRubberBand(dc, band);
        }
    }
    dc.SetUserScale(sx, sy);
    if (offScreen)
        LayoutForWindow();
}

// Each graph may appear in either diagram by its flags. Before each drawing, that diagram's
// current X and Y axes are set to the graph's own axes.
void TRVGraphControl::DrawGraphs(GraphPainter& painter)
{
    const bool second = IsSecondDiagramShown();
    // The cursors and the commands go on with the graph that was current.
    Data.Graphs.ForEachGraphShown(&parser_, [&](const GraphDataObj& graph) {
        if ((graph.Flags & GraphDataObj::kFlagDiagram1) != 0) {
            Data.Settings[0].XAxes.SetCurrent(graph.GetXAxis(0));
            Data.Settings[0].YAxes.SetCurrent(graph.GetYAxis(0));
            diagram1_.DrawDataGraph(graph.Colour, painter, graph);
        }
        if (second && (graph.Flags & GraphDataObj::kFlagDiagram2) != 0) {
            Data.Settings[1].XAxes.SetCurrent(graph.GetXAxis(1));
            Data.Settings[1].YAxes.SetCurrent(graph.GetYAxis(1));
            diagram2_.DrawDataGraph(graph.Colour, painter, graph);
        }
    });
}

// Outlines the whole drawing area, red while highlighted on the screen and black otherwise, and
// puts the DC's pen and brush back afterwards.
void TRVGraphControl::DrawFrame(wxDC& dc, bool filled, bool offScreen)
{
    const wxSize size = GetDrawingSize(offScreen, false);
    const wxPen pen = dc.GetPen();
    const wxBrush brush = dc.GetBrush();
    dc.SetPen(highlight_ && !offScreen ? *wxRED_PEN : *wxBLACK_PEN);
    dc.SetBrush(filled ? wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)) : *wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, size.x, size.y);
    dc.SetBrush(brush);
    dc.SetPen(pen);
}

void TRVGraphControl::SetHighlight(bool on)
{
    // An unchanged state causes no repaint.
    if (on == highlight_)
        return;
    highlight_ = on;
    Refresh(false);
}

void TRVGraphControl::DrawCursors(GraphPainter& painter)
{
    diagram1_.DrawCursors(painter);
    if (IsSecondDiagramShown())
        diagram2_.DrawCursors(painter);
}

// Diagram 2's cursors are touched only while it is shown.
void TRVGraphControl::ShowCursors(bool show)
{
    diagram1_.ShowCursors(show);
    if (IsSecondDiagramShown())
        diagram2_.ShowCursors(show);
}

// Selects the manager's first graph and hides the cursors. It then selects graph n in the active
// diagram, passing 255 for n of 0 or less, and shows the cursors again.
void TRVGraphControl::ShowGraphCursors(int n)
{
    Data.Graphs.SelectFirstGraph();
    ShowCursors(false);
    GetActiveDiag().SelectGraph(n <= 0 ? 255 : n);
    ShowCursors(true);
}

wxRect TRVGraphControl::GetActiveDiagramFrame()
{
    const RVDiagObj& d = GetActiveDiag();
    return wxRect(d.left - rv::kActiveFrameOffset, d.top - rv::kActiveFrameOffset,
        d.right - d.left + rv::kActiveFrameGrowth, d.bottom - d.top + rv::kActiveFrameGrowth);
}

// The frame is drawn at a user scale of 1, and the caller's scale is restored afterwards.
void TRVGraphControl::DrawActiveDiagramFrame(wxDC& dc)
{
    double sx = 1.0, sy = 1.0;
    dc.GetUserScale(&sx, &sy);
    dc.SetUserScale(1.0, 1.0);
    wxResizeableControl::DrawRubberBand(dc, GetActiveDiagramFrame());
    dc.SetUserScale(sx, sy);
}

// With the custom-title bit, the title text is used as it is. Otherwise the text names the
// conversions of the primary axes: a logarithmic X axis with decibels gives "X: Logarithmic Y:
// Absolute, dB", and a locus gives "X: Real Y: Imaginary" whatever the X axis. Both axis lists are
// left at their first entry.
wxString TRVGraphControl::GetModeText(DiagramSettings& settings)
{
    if ((settings.Mode & DiagramSettings::kModeCustomTitle) != 0)
        return wxString(settings.Title.GetText());
    settings.XAxes.MoveFirst();
    settings.YAxes.MoveFirst();
    wxString text;
    if (settings.Conversion == DiagramSettings::kConvLocus)
        text = _("X: Real ");
    else if (settings.XAxes->IsLog())
        text = _("X: Logarithmic ");
    else
        text = _("X: Linear ");
    switch (settings.Conversion) {
    case DiagramSettings::kConvImag:
    case DiagramSettings::kConvLocus:
        text += _("Y: Imaginary");
        break;
    case DiagramSettings::kConvAbs:
    case DiagramSettings::kConvAbs2:
        text += _("Y: Absolute");
        break;
    case DiagramSettings::kConvDecibel:
        text += _("Y: Absolute, dB");
        break;
    case DiagramSettings::kConvPhase:
        text += _("Y: Phase");
        break;
    case DiagramSettings::kConvDelay:
        text += _("Y: Delay");
        break;
    default:
        text += _("Y: Real");
        break;
    }
    if (settings.YAxes->IsLog())
        text += _(", log.");
    return text;
}

// Records only a real change, only when asked and only while a macro is being recorded; the step
// carries the index as "1" or "0". Any index other than 1 makes index 0 active.
void TRVGraphControl::SelectDiagram(int index, bool record)
{
    if (index != activeDiagram_ && record && rv::IsMacroRecording()) {
        rv::RecordMacroCommand(rv::xrc::CMD_SELECTDIAGRAM, GetId());
        if (XmlNodeObj* step = rv::GetCurrentMacroStep())
            step->AddAttribute(L"index", index == 1 ? L"1" : L"0");
    }
    activeDiagram_ = index == 1 ? 1 : 0;
}

// Checks diagram index 0 before 1 and takes the first one named by the forced index, by containing
// the point (when nothing is forced) or, when not selecting, by being active. Returns 0 for none
// and otherwise the index plus 1. Selecting makes it active and repaints the old and new frames.
// Not selecting moves the active diagram's data cursor to the point's x when there are graphs and
// the zoom-in tool is off.
int TRVGraphControl::HitDiagram(const wxPoint& point, bool select, int forced)
{
    int match = -1;
    const int last = IsSecondDiagramShown() ? 1 : 0;
    for (int i = 0; i <= last && match < 0; ++i) {
        RVDiagObj& d = GetDiagram(i == 1);
        if ((!select && i == activeDiagram_) || forced == i || (forced < 0 && d.IsInside(point.x, point.y)))
            match = i;
    }
    if (match < 0)
        return 0;
    if (select) {
        const bool changed = match != activeDiagram_;
        if (IsSelected())
            RefreshRect(GetActiveDiagramFrame().Inflate(2), false);
        SelectDiagram(match, true);
        if (changed)
            UpdateStatusText();
        if (IsSelected())
            RefreshRect(GetActiveDiagramFrame().Inflate(2), false);
    } else if (Data.Graphs.HasGraphs() && !rv::IsZoomInToolChecked()) {
        GetActiveDiag().MoveCursor(GraphCursorObj::kAtPixel, point.x);
        UpdateStatusText();
        Refresh(false);
    }
    return match + 1;
}

// The difference text wins while it is not empty and the data cursor is shown; otherwise the plain
// readout is used.
wxString TRVGraphControl::ReadoutText()
{
    RVDiagObj& d = GetActiveDiag();
    const KLPStr& difference = d.GetDifferenceText();
    if (difference.GetLength() > 0 && d.GetCursors().GetDataCursor().IsShown())
        return rv::ToWx(difference);
    return rv::ToWx(d.GetReadoutText());
}

// The text is kept in statusText_ as well as placed in the readout status field.
void TRVGraphControl::UpdateStatusText()
{
    statusText_ = ReadoutText();
    rv::SetDiagramStatusText(statusText_, rv::kReadoutStatusField);
}

// Converts the label's anchor values to pixels in its own diagram, with both axis lists at their
// first entries. Offsets are thousandths of the plot: XOffs 50 on a plot 400 wide moves the point
// 20 to the right. Without axes the result is (0, 0).
wxPoint TRVGraphControl::GetLabelPosition(const LabelObj& label, bool withOffset)
{
    RVDiagObj& d = GetDiagram((label.Flags & LabelObj::kFlagDiagram2) != 0);
    DiagramSettings* settings = d.GetSettings();
    // Labels stand in the values of the primary axes.
    if (settings != nullptr) {
        settings->XAxes.MoveFirst();
        settings->YAxes.MoveFirst();
    }
    if (d.XAxes == nullptr || d.YAxes == nullptr)
        return wxPoint(0, 0);
    wxPoint p(d.ValueToPixelX(label.XPos), d.ValueToPixelY(label.YPos));
    if (withOffset) {
        p.x += static_cast<int>(static_cast<long long>(label.XOffs) * (d.right - d.left) / 1000);
        p.y += static_cast<int>(static_cast<long long>(label.YOffs) * (d.bottom - d.top) / 1000);
    }
    return p;
}

void TRVGraphControl::MeasureLabel(wxDC& dc, LabelObj& label, int x, int y, bool draw)
{
    const wxFont previous = dc.GetFont();
    dc.SetFont(rv::MakeWxFont(GetActiveDiag().CreateFont(label.Font)));
    wxCoord sampleWidth = 0, h = 0;
    dc.GetTextExtent(rv::kHeightSample, &sampleWidth, &h);
    int w = 0, v = 0;
    const auto line = [&](const wxString& text) {
        wxCoord lw = 0, lh = 0;
        dc.GetTextExtent(text, &lw, &lh);
        if (draw)
            dc.DrawText(text, x + h / rv::kLabelInsetParts, y + v + h / rv::kLabelLineGapParts);
        w = std::max(w, static_cast<int>(lw));
        v += lh;
    };
    if ((label.Flags & LabelObj::kFlagShowText) != 0) {
        const int lines = rv::CountLines(label.Text.GetData());
        for (int i = 0; i < lines; ++i) {
            KLPStr text;
            rv::GetTextLine(label.Text.GetData(), text, i);
            // An empty line is measured as a space, so it still takes a line's height.
            line(text.GetLength() > 0 ? rv::ToWx(text) : wxString(" "));
        }
    }
    // Any nonzero number-format setting shows the values in kFormatExp4, and 0 shows them in
    // kFormatTrimmed.
    const int type
        = rv::ReadSetting(rv::setting::kNumberFormat) != 0 ? ZahlFormatObj::kFormatExp4 : ZahlFormatObj::kFormatTrimmed;
    KLPStr number;
    if ((label.Flags & LabelObj::kFlagShowX) != 0) {
        parser_.FormatNumber(number, label.XPos, type, 0);
        line(wxString("X = ") + rv::ToWx(number));
    }
    if ((label.Flags & LabelObj::kFlagShowY) != 0) {
        parser_.FormatNumber(number, label.YPos, type, 0);
        line(wxString("Y = ") + rv::ToWx(number));
    }
    label.Width = w + h / rv::kLabelWidthParts;
    label.Height = v + h / rv::kLabelHeightParts;
    dc.SetFont(previous);
}

// Layout only: the sizes are measured at the labels' positions with offsets, and nothing is drawn.
void TRVGraphControl::MeasureLabels(wxDC& dc)
{
    LabelArrObj& labels = Data.Labels;
    if (!labels.MoveFirst())
        return;
    do {
        LabelObj& label = *labels.GetCurrent();
        const wxPoint p = GetLabelPosition(label, true);
        MeasureLabel(dc, label, p.x, p.y, false);
    } while (labels.MoveNext());
}

void TRVGraphControl::DrawLabels(wxDC& dc)
{
    LabelArrObj& labels = Data.Labels;
    if (!labels.MoveFirst())
        return;
    const bool second = IsSecondDiagramShown();
    const wxPen pen = dc.GetPen();
    const wxBrush brush = dc.GetBrush();
    const wxColour text = dc.GetTextForeground();
    const wxColour background = rv::DiagramColour(Data.Colour);
    do {
        LabelObj& label = *labels.GetCurrent();
        // In a do-while, continue jumps to the MoveNext condition, so a skipped label of a hidden
        // diagram still advances the walk.
        if (!second && (label.Flags & LabelObj::kFlagDiagram2) != 0)
            continue;
        // The position comes from labelMoves_, not from GetLabelPosition.
        const wxPoint p = labelMoves_.ShownLabelPosition(label);
        const int w = label.Width, v = label.Height;
        dc.SetTextForeground(rv::DiagramColour(label.Font.Colour));
        const bool transparent = (label.Flags & LabelObj::kFlagTransparent) != 0;
        const bool framed = (label.Flags & LabelObj::kFlagFrame) != 0;
        // A transparent label without a frame gets no box, and a transparent framed one gets a
        // black outline with no fill. An opaque label is filled with the diagram colour, or grey
        // while it is the selected label being moved, and is outlined black only when framed.
        if (!transparent || framed) {
            dc.SetPen(framed ? *wxBLACK_PEN : wxPen(background, 1));
            if (transparent)
                dc.SetBrush(*wxTRANSPARENT_BRUSH);
            else if (labels.GetIndex() + 1 == labelMoves_.GetSelectedLabelNumber()
                && drag_.GetMode() == rv::kHandleLabelMove)
                dc.SetBrush(wxBrush(rv::DiagramColour(rv::kLightGrey)));
            else
                dc.SetBrush(wxBrush(background));
            dc.DrawRectangle(p.x, p.y, w, v);
            dc.SetPen(pen);
            dc.SetBrush(brush);
        }
        DrawLabel(dc, label, p.x, p.y);
        if ((label.Flags & LabelObj::kFlagArrow) != 0) {
            // Like the graphs, the arrow stays inside its diagram's plot: to an anchor outside it
            // ran over titles, numbers and the legend to the edge of the window or the page.
            const RVDiagObj& own = GetDiagramOfLabel(label);
            wxDCClipper clip(dc, wxRect(wxPoint(own.left, own.top), wxPoint(own.right, own.bottom)));
            const wxPoint a = GetLabelPosition(label, false);
            GraphObj box;
            box.left = p.x;
            box.right = p.x + w - 1;
            box.top = p.y;
            box.bottom = p.y + v - 1;
            double bx = a.x, by = a.y;
            // ClipSegment gets the segment from the anchor to the label's centre and the label's
            // box, and leaves the end of the arrow's line in bx, by.
            rv::ClipSegment(a.x, a.y, p.x + w / 2.0, p.y + v / 2.0, box, true, bx, by);
            dc.SetPen(*wxBLACK_PEN);
            dc.DrawLine(a.x, a.y, rv::SaturateToInt(bx), rv::SaturateToInt(by));
            const double dx = bx - a.x, dy = by - a.y;
            double d = std::sqrt(dx * dx + dy * dy);
            // d is kept at 1 or more, so the division never goes by zero. When the line has no
            // length, the direction is 0 and the head shrinks to the anchor point.
            if (d < 1)
                d = 1;
            const double ux = (d == 1 && dx == 0 && dy == 0) ? 0 : dx / d;
            const double uy = (d == 1 && dx == 0 && dy == 0) ? 0 : dy / d;
            // The head's size follows the active diagram's plot width, whichever diagram the label
            // belongs to.
            const double plot = GetActiveDiag().right - GetActiveDiag().left;
            const double len = plot / rv::kArrowLengthParts, half = plot / rv::kArrowWidthParts;
            // A triangle with its point at the anchor and its base len along the line, half on
            // each side; the anchor is repeated to close the four-point polygon.
            const wxPoint head[] = {
                a,
                wxPoint(rv::SaturateToInt(a.x + ux * len - uy * half), rv::SaturateToInt(a.y + uy * len + ux * half)),
                wxPoint(rv::SaturateToInt(a.x + ux * len + uy * half), rv::SaturateToInt(a.y + uy * len - ux * half)),
                a,
            };
            dc.SetBrush(*wxBLACK_BRUSH);
            dc.DrawPolygon(4, head);
            dc.SetPen(pen);
            dc.SetBrush(brush);
        }
    } while (labels.MoveNext());
    // Pen and brush were restored after each use, while the text colour is restored once for all
    // labels.
    dc.SetTextForeground(text);
}

// Sends synchronously through ProcessEvent, unlike RequestDelete, which posts. The id comes from
// the XRC name, and this window is the event object.
void TRVGraphControl::SendToParent(const char* name)
{
    wxWindow* parent = GetParent();
    if (parent == nullptr)
        return;
    wxCommandEvent event(wxEVT_MENU, wxXmlResource::GetXRCID(name));
    event.SetEventObject(this);
    parent->GetEventHandler()->ProcessEvent(event);
}

void TRVGraphControl::NotifyModified() { SendToParent(rv::icm::kSetModified); }

// Asks the parent through the kGetFunktions message.
void TRVGraphControl::RequestFunctions() { SendToParent(rv::icm::kGetFunktions); }

// Exchanges the state with undo_'s history; a failed exchange changes nothing here. After a
// successful one, the parser is re-attached, the post-processor mode applied and the label
// selection reset to 0. Diagram index 0 is then made active, the diagrams scaled again and the
// parent told of the change.
void TRVGraphControl::DiagramUndoRedo(bool redo)
{
    if (!undo_.UndoRedo(redo, *this))
        return;
    // The exchanged parts may hold another function list and another post-processor mode.
    // Attaching the list empties the parser's cache of numbers, which the term, rewritten by
    // earlier evaluations, still points into: the term is read again from its typed form, or
    // every point would fail and become 0.
    if (CpxObj* function = Functions.GetCurrent())
        function->term = Data.PostProcTerm.GetText();
    parser_.SetFunctionList(&Functions);
    // Applies the post-processor mode the exchange brought back.
    Data.SetMode(Data.PostProc);
    labelMoves_.SetSelectedLabelNumber(0);
    // With recording on, this adds a select step to a macro being recorded when diagram 2 was
    // active.
    SelectDiagram(0, true);
    AutoScale();
    // The history outlives a save: a step taken back or again after it changes the saved diagram
    // as much as the command did, and the worksheet must not be closed without a question.
    NotifyModified();
}
