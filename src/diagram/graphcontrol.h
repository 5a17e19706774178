// The diagram window: a resizeable child control of the worksheet editor that owns one diagram
// record, lays out its one or two diagrams with the legend and the labels, and paints them into any
// device context: its own window (through the control's buffered paint), a memory bitmap, a
// printer page. It keeps the active diagram, the cursors of both diagrams and its own undo history.
//
// Nothing is drawn "twice to erase": the cursors, the active-diagram frame and the highlight are
// state of the window that the paint handler draws over the finished picture; a change of that
// state refreshes the window; so are the zoom box and the bands of a legend or label move, which
// the paint pass draws while a drag lasts. The window holds its drag (GraphDrag, graphdrag.h), the
// state of a press until its release, and the moves of its labels and legend with the selected
// label (GraphLabelMoves, graphlabelmoves.h). The input handlers, the command table with its
// update rules, the graph editing, the diagram properties and the label commands are in
// graphinput.cpp, graphcommands.cpp, graphediting.cpp, graphproperties.cpp and graphlabels.cpp.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>
#include <wx/dc.h>
#include <wx/event.h>

#include "controls/tabctrl.h"
#include "core/sharednames.h"
#include "diagram/diagdata.h"
#include "diagram/diagundo.h"
#include "diagram/graphdrag.h"
#include "diagram/graphlabelmoves.h"
#include "diagram/legend.h"
#include "diagram/postprocessor.h"
#include "diagram/rvdiagobj.h"
#include "parser/parser.h"

namespace rv {

// The logical drawing size: a fixed width and the height of one diagram (two while the second
// diagram is on).
inline constexpr int kDiagramLogicalWidth = 5000;
inline constexpr int kDiagramLogicalHeight = 3535;
// The width/height ratio corner resizing keeps, with one and with two diagrams.
inline constexpr float kDiagramAspectOne = 1.414f;
inline constexpr float kDiagramAspectTwo = 0.7072136f;
// The diagrams' scale factor on a printer page or in any other DC drawn at a target size.
inline constexpr double kOffScreenScale = 0.5;
// On screen the diagrams and the legend keep this far from the window's edges, where the grip
// handles of the selected window lie: text laid there was drawn over by them.
inline constexpr int kHandleMargin = 2 * wxResizeableControl::kHandleHalf + 1;
// That margin in a window of this client size (less in a window too small for it).
inline int ScreenDrawingInset(wxSize client) { return std::clamp(std::min(client.x, client.y) / 4, 0, kHandleMargin); }
// The legend's offsets LegX and LegY are in these parts of the drawing's width and height.
inline constexpr int kLegendOffsetUnitsX = 10000;
inline constexpr int kLegendOffsetUnitsY = 7070;

} // namespace rv

class wxCustomDataObject;
class wxDataObjectComposite;
class wxDataObjectSimple;
class wxMenu;

class TRVGraphControl : public TRVTabControl, public TRVGraphControlData {
public:
    TRVGraphControl();
    TRVGraphControl(wxWindow* parent, wxWindowID id, DiagDataObj& stored, const ZahlFormatObj& format,
        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
        const wxString& name = wxASCII_STR("TRVGraphControl"));
    ~TRVGraphControl() override;

    bool Create(wxWindow* parent, wxWindowID id, DiagDataObj& stored, const ZahlFormatObj& format,
        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
        const wxString& name = wxASCII_STR("TRVGraphControl"));
    // Takes the stored record over (its graphs' points move into the window) and lays it out.
    void Init(DiagDataObj& stored);

    bool IsSecondDiagramShown() const { return Data.Settings[1].Conversion != DiagramSettings::kConvOff; }
    RVDiagObj& GetActiveDiag() { return activeDiagram_ == 1 ? diagram2_ : diagram1_; }
    RVDiagObj& GetDiagram(bool second) { return second ? diagram2_ : diagram1_; }
    int GetActiveDiagramIndex() const { return activeDiagram_; }

    // Geometry. The logical size has the fixed height of one or two diagrams and the window's
    // proportions (or the fixed width); the other one is the client size in pixels.
    wxSize GetDrawingSize(bool logical, bool fixedWidth);
    // With a target size the diagrams are drawn at the off-screen scale and the DC's user scale
    // maps the logical size onto the target; without one the diagrams follow the window's height.
    void SetupScale(wxDC& dc, int targetWidth = 0, int targetHeight = 0, bool fixedWidth = false);
    float GetAspectRatio() override;

    // The layout pass (layout true) or the paint pass of both diagrams, the legend and the labels.
    void DrawDiagrams(wxDC& dc, bool layout, bool logical, bool fixedWidth);
    void LayoutDiagrams(wxDC& dc, bool logical, bool fixedWidth);
    // After every change of data, size or settings: the next paint lays out first.
    void InvalidateLayout();
    bool IsLayoutValid() const { return layoutValid_; }
    void DrawContents(wxDC& dc, bool offScreen, const wxSize& size) override;
    // The diagram on a printed page of that size in logical units (graphprint.cpp).
    void PrintTo(wxDC& dc, int width, int height);
    void DrawGraphs(GraphPainter& painter);
    void DrawFrame(wxDC& dc, bool filled, bool offScreen);
    void SetHighlight(bool on);
    bool IsHighlighted() const { return highlight_; }
    void DrawCursors(GraphPainter& painter);
    void ShowCursors(bool show);
    // Selects graph n (1-based; 0 or less: none) in the active diagram with its cursors enabled.
    void ShowGraphCursors(int n);
    // The dotted frame around the active diagram's plot (drawn while the window is selected).
    wxRect GetActiveDiagramFrame();
    void DrawActiveDiagramFrame(wxDC& dc);
    // The automatic title of a diagram without one of its own.
    static wxString GetModeText(DiagramSettings& settings);

    // The active diagram; a change is recorded as a macro step when record is set.
    void SelectDiagram(int index, bool record);
    // The diagram (1 or 2) at a point, or 0. With select it becomes the active one; without, the
    // active diagram's data cursor moves to the point's X. forced names a diagram (0 or 1) directly.
    int HitDiagram(const wxPoint& point, bool select, int forced = -1);
    // The active diagram's readout into the status bar.
    void UpdateStatusText();
    // The active diagram's readout rebuilt from the values as they are drawn; into the status bar
    // when it changed and this is the worksheet's active diagram, whose readout the bar shows.
    void ShowReadoutAsDrawn();
    const wxString& GetStatusText() const { return statusText_; }

    // Labels, in the diagram each belongs to.
    wxPoint GetLabelPosition(const LabelObj& label, bool withOffset);
    // Measures the label's box (stored in the label) and with draw writes its lines at (x, y).
    void MeasureLabel(wxDC& dc, LabelObj& label, int x, int y, bool draw);
    void DrawLabel(wxDC& dc, LabelObj& label, int x, int y) { MeasureLabel(dc, label, x, y, true); }
    void MeasureLabels(wxDC& dc);
    void DrawLabels(wxDC& dc);
    RVDiagObj& GetDiagramOfLabel(const LabelObj& label);
    static wxSize GetStoredSize(const LabelObj& label) { return wxSize(label.Width, label.Height); }
    // The selected label, the label under a point, and the moves of the labels and the legend.
    GraphLabelMoves& GetLabelMoves() { return labelMoves_; }
    // The label dialog on `label`; with a reference list the change is recorded as a new label.
    bool EditLabel(LabelObj& label, const LabelArrObj* reference);
    bool IsLegendOnTop() const { return (Data.AutoMode & DiagramOptions::kAutoLegendAbove) != 0; }

    // Messages to the parent: sent at once, but the deletion queued (or, while a context menu of
    // the window shows, kept until it has closed).
    void NotifyModified();
    void RequestFunctions();
    void NotifyActiveDiagram();
    void NotifyDiagramModified();
    void RequestDelete();
    bool IsMenuOpen() const { return menuOpen_; }
    bool IsDeletePending() const { return deletePending_; }

    // Undo: snapshots of the parts chosen by flags (see DiagUndoItem), undo and redo exchanging
    // the window's data with them, and withdrawing the snapshot of a cancelled command.
    void PushDiagramUndo(std::int32_t flags) { undo_.Push(flags, *this); }
    void DiagramUndoRedo(bool redo);
    void TrimUndo() { undo_.Trim(); }
    bool CanUndo() const { return undo_.CanUndo(); }
    bool CanRedo() const { return undo_.CanRedo(); }
    DiagUndoHistory& GetUndoHistory() { return undo_; }
    // The value ranges follow the graphs (as AutoMode asks) and the window is drawn again; false
    // (with a message when there are graphs) when a range could not be set. With `sayLeftOut`
    // (the user has just set the axes) a message also says when values at or below 0 were left out
    // of a logarithmic axis.
    bool AutoScale(bool sayLeftOut = false);

    // Graph editing: the current graph's name (null without graphs), a graph by name, deleting the
    // current or all graphs (after the question when the options ask and undo is off), and a name
    // no other graph has (kDialogOk, or kDialogCancel when the user gives up; at once when quiet).
    const wchar_t* GetCurrentGraphName();
    GraphDataObj* FindGraph(const wchar_t* name) { return Data.Graphs.FindGraph(name); }
    // The window's diagram data, as the view and the calculation read it.
    DiagDataObj* GetDiagData() { return &Data; }
    bool DeleteGraphs(bool all);
    int AskUniqueGraphName(KLPStr& name, wxWindow* parent, bool quiet);
    // The data points of the current graph (or of a new one, appended) as a value table in the
    // data points dialog: kDialogOk when the confirmed text was read, else kDialogCancel with
    // the points as they were ("Invalid entry !" for a confirmed text that cannot be read).
    // `flags` are the graph's as the graph dialog leaves them: where the diagram's post-processor
    // applies to it, the dialog says that the table holds the values before it.
    int EditDataPoints(const KLPStr& name, bool newGraph, std::uint16_t flags);
    // The graph properties command (newGraph false), "New graph from values" (newGraph) and the
    // value-table command (valuesOnly: straight to the data points). One undo snapshot and one
    // macro step per change; returns the dialog's result, kDialogCancel when nothing changed.
    int EditGraphProperties(bool newGraph, bool valuesOnly);
    // The diagram properties dialog on the active diagram, opened at `page` with Y slot `axis`
    // shown, again after every round whose record fails the checks; kDialogOk when applied.
    int DiagramPropertiesDialog(int page, int axis);
    // The Fourier options dialog: a valid entry sets the diagram up for a Fourier sum.
    void FourierOptionsDialog();
    // The graph clipboard format holding the current working graph; the caller owns it.
    wxDataObjectSimple* CreateGraphDataObject();

    // The clipboard (graphclipboard.cpp). The diagram payload (this window's settings and place),
    // the current graph as value-table text (preferred) and as its image, and the picture of the
    // diagram (PNG and SVG) with which "Diagram with graphs" begins.
    void AddDiagramData(wxDataObjectComposite& composite);
    void AddCurrentGraphData(wxDataObjectComposite& composite);
    wxDataObjectComposite* CreateDiagramPicture();
    void CopyCurrentGraph();
    // Adds the graphs of a graph payload, each under a name no other graph has (quiet: a name in
    // use ends the walk); true when graphs were added and the last name was accepted.
    bool AddGraphsFromData(const wxCustomDataObject& data, bool quiet);
    // The view asks the diagram for the paste command's state (the rule is not in the table).
    void OnUpdatePaste(wxUpdateUIEvent& event);
    // Whether the diagram image on the clipboard would be taken by a paste; otherwise says
    // "Invalid entry !". The worksheet asks before it makes a window for a copied diagram.
    static bool CheckClipboardDiagram();
    // The graph files (graphfiles.cpp): the load and save dialogs and what they chose.
    void LoadGraph();
    void SaveGraph();

    // Graph selection in the active diagram (n 1-based, -1 the next one), recorded as
    // "CMD_SELECTGRAPH" when it changes; SelectGraphAt selects the legend row under a point.
    void SelectGraph(int n);
    void SelectGraphAt(int x, int y);
    // The drag from a press to its release: its mode, its band and the mouse cursor.
    GraphDrag& GetDrag() { return drag_; }
    const GraphDrag& GetDrag() const { return drag_; }

    ParserBaseObj<double>& GetParser() { return parser_; }
    FunkMenueObj& GetLegend() { return legend_; }
    const FontRec& GetLegendFont() const { return legendFont_; }

    // The handlers of the window's own event table.
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    void OnSetCursor(wxSetCursorEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    void OnUndo(wxCommandEvent& event);
    void OnRedo(wxCommandEvent& event);
    void OnDeleteGraph(wxCommandEvent& event);
    void OnDeleteAllGraphs(wxCommandEvent& event);
    void OnMark(wxCommandEvent& event);
    void OnMarkPeak(wxCommandEvent& event);
    void OnMarkMin(wxCommandEvent& event);
    void OnMarkMax(wxCommandEvent& event);
    void OnMarkLeft(wxCommandEvent& event);
    void OnMarkRight(wxCommandEvent& event);
    void OnAutoX(wxCommandEvent& event);
    void OnAutoY(wxCommandEvent& event);
    void OnIncrease(wxCommandEvent& event);
    void OnDecrease(wxCommandEvent& event);
    void OnPostProcessor(wxCommandEvent& event);
    void OnSecondDiagram(wxCommandEvent& event);
    void OnDeleteDiagram(wxCommandEvent& event);
    void OnAddLabel(wxCommandEvent& event);
    void OnLabelOptions(wxCommandEvent& event);
    void OnChooseLabel(wxCommandEvent& event);
    void OnDeleteLabel(wxCommandEvent& event);
    void OnDeleteAllLabels(wxCommandEvent& event);
    void OnShowLabels(wxCommandEvent& event);
    void OnMoveLabel(wxCommandEvent& event);
    void OnMoveLegend(wxCommandEvent& event);
    void OnLegendOnTop(wxCommandEvent& event);
    void OnGraphOptions(wxCommandEvent& event);
    void OnGraphValueTable(wxCommandEvent& event);
    void OnGraphFromValues(wxCommandEvent& event);
    void OnDiagramOptions(wxCommandEvent& event);
    void OnFourierOptions(wxCommandEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnCopyCurrentGraph(wxCommandEvent& event);
    void Paste(wxCommandEvent& event);
    void OnLoadGraph(wxCommandEvent& event);
    void OnSaveGraph(wxCommandEvent& event);
    // The replay of the window's own macro steps; the step comes as the event's client data.
    void ReplaySelectDiagram(wxCommandEvent& event);
    void ReplaySelectGraph(wxCommandEvent& event);
    void ReplaySelectLabel(wxCommandEvent& event);
    void ReplayDiagramSettings(wxCommandEvent& event);
    void ReplayGraph(wxCommandEvent& event);

    void OnUpdateCopy(wxUpdateUIEvent& event);
    void OnUpdateCut(wxUpdateUIEvent& event);
    void OnUpdateIfFocused(wxUpdateUIEvent& event);
    void OnUpdateIfGraphs(wxUpdateUIEvent& event);
    void OnUpdateMark(wxUpdateUIEvent& event);
    void OnUpdateIfLabels(wxUpdateUIEvent& event);
    void OnUpdateMoveLabel(wxUpdateUIEvent& event);
    void OnUpdateMoveLegend(wxUpdateUIEvent& event);
    void OnUpdateSecondDiagram(wxUpdateUIEvent& event);
    void OnUpdatePostProcessor(wxUpdateUIEvent& event);
    void OnUpdateAutoX(wxUpdateUIEvent& event);
    void OnUpdateAutoY(wxUpdateUIEvent& event);
    void OnUpdateFourier(wxUpdateUIEvent& event);
    void OnUpdateLegendOnTop(wxUpdateUIEvent& event);
    void OnUpdateUndo(wxUpdateUIEvent& event);
    void OnUpdateRedo(wxUpdateUIEvent& event);

private:
    void Construct(const ZahlFormatObj& format);
    bool IsFocused() const;
    // The active diagram's difference readout while its data cursor shows one, else its position
    // readout.
    wxString ReadoutText();
    // Zoom of the active diagram's visible Y axes and X slot 0 by a factor.
    void ZoomActiveDiagram(double factor);
    // A cursor move of the active diagram and the readout.
    void MoveActiveCursor(int kind);
    // The coordinate readout under a point into the status bar's first field.
    void ShowCoordinates(const wxPoint& point);
    // The pop-up menus: the graph menu over a legend row, the label menu, the diagram menu.
    void PopupGraphMenu(const wxPoint& point);
    void ShowContextMenu(wxMenu* menu, const wxPoint& point);
    // The layout for the window itself, on a DC of the window.
    void LayoutForWindow();
    // The legend in a drawing of width x height whose top-left corner is (inset, inset).
    void LayoutLegend(int width, int height, int inset, int& diagramTop, int& rightMargin);
    wxString LegendText(const GraphDataObj& graph, int yAxes1, int yAxes2);
    void SendToParent(const char* name);
    // The images of all graphs, each post-processed.
    std::vector<std::uint8_t> SerializeGraphs();
    // Walks a graph payload; `added` counts the graphs appended, `whole` says whether every byte
    // was read as a graph (false for a payload damaged after its first graphs). False when a name
    // was refused.
    bool AddGraphImages(const std::uint8_t* bytes, std::size_t size, bool quiet, int& added, bool& whole);

    FontRec legendFont_;
    PostProcessorParser parser_;
    RVDiagObj diagram1_;
    RVDiagObj diagram2_;
    FunkMenueObj legend_;
    bool highlight_ = false;
    DiagUndoHistory undo_;
    bool layoutValid_ = false;
    bool menuOpen_ = false;
    bool deletePending_ = false;
    int activeDiagram_ = 0; // 0 for diagram 1, 1 for diagram 2
    wxString statusText_;
    GraphDrag drag_ { *this };
    GraphLabelMoves labelMoves_ { *this };
    // Increase and Decrease range, newest last, with the ranges each began from and left (the Y
    // slots' and X slot 0's ends), so that the opposite command right after brings back exactly
    // the ranges the step began from: the arithmetic and the rounding of the ranges would leave
    // them a little off.
    struct ZoomStep {
        int diagram = 0;
        bool zoomIn = false;
        std::vector<double> before;
        std::vector<double> after;
    };
    std::vector<ZoomStep> zoomSteps_;

    wxDECLARE_DYNAMIC_CLASS(TRVGraphControl);
    wxDECLARE_EVENT_TABLE();
};
