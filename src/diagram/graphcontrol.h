// The diagram window: a resizeable child control of the worksheet editor that owns one diagram
// record, lays out its one or two diagrams with the legend and the labels, and paints them into any
// device context: its own window (through the control's buffered paint), a memory bitmap, a
// printer page. It keeps the active diagram, the cursors of both diagrams and its own undo history.
//
// Nothing is drawn "twice to erase": the cursors, the active-diagram frame and the highlight are
// state of the window that the paint handler draws over the finished picture; a change of that
// state refreshes the window. The commands, the mouse and keyboard input, the graph editing and
// the clipboard build on this class elsewhere.
#pragma once

#include <cstdint>
#include <wx/cursor.h>
#include <wx/dc.h>

#include "controls/tabctrl.h"
#include "core/sharednames.h"
#include "diagram/diagdata.h"
#include "diagram/diagundo.h"
#include "diagram/legend.h"
#include "diagram/rvdiagobj.h"
#include "parser/parser.h"

namespace rv {

// The logical drawing size: a fixed width and the height of one diagram (two while the second
// diagram is on).
inline constexpr int kDiagramLogicalWidth = 5000;
inline constexpr int kDiagramLogicalHeight = 3535;
// The width/height ratio corner resizing keeps, with one and with two diagrams.
inline constexpr float kDiagramAspectOne = 1.414f;
inline constexpr float kDiagramAspectTwo = 0.7072f;
// The diagrams' scale factor on a printer page or in any other DC drawn at a target size.
inline constexpr double kOffScreenScale = 0.5;
// The legend's offsets LegX and LegY are in these parts of the drawing's width and height.
inline constexpr int kLegendOffsetUnitsX = 10000;
inline constexpr int kLegendOffsetUnitsY = 7070;
// Drag modes kept in the resizeable control's active handle.
inline constexpr int kHandleIdle = 8;
inline constexpr int kHandleLegendMove = 11;
inline constexpr int kHandleLabelMove = 13;

} // namespace rv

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
    const wxString& GetStatusText() const { return statusText_; }

    // Labels, in the diagram each belongs to.
    wxPoint GetLabelPosition(const LabelObj& label, bool withOffset);
    // Measures the label's box (stored in the label) and with draw writes its lines at (x, y).
    void MeasureLabel(wxDC& dc, LabelObj& label, int x, int y, bool draw);
    void DrawLabel(wxDC& dc, LabelObj& label, int x, int y) { MeasureLabel(dc, label, x, y, true); }
    void MeasureLabels(wxDC& dc);
    // The 1-based number of the first label whose box holds the point; 0 when none.
    int HitLabel(int x, int y);
    void DrawLabels(wxDC& dc);
    LabelObj* GetSelectedLabel() const { return selectedLabel_; }
    void SetSelectedLabel(LabelObj* label) { selectedLabel_ = label; }

    // Messages to the parent, sent at once.
    void NotifyModified();
    void RequestFunctions();

    // Undo: snapshots of the parts chosen by flags (see DiagUndoItem), undo and redo exchanging
    // the window's data with them, and withdrawing the snapshot of a cancelled command.
    void PushDiagramUndo(std::int32_t flags) { undo_.Push(flags, *this); }
    void DiagramUndoRedo(bool redo);
    void TrimUndo() { undo_.Trim(); }
    bool CanUndo() const { return undo_.CanUndo(); }
    bool CanRedo() const { return undo_.CanRedo(); }
    DiagUndoHistory& GetUndoHistory() { return undo_; }
    // The value ranges follow the graphs (as AutoMode asks) and the window is drawn again.
    void AutoScale();

    ParserBaseObj<double>& GetParser() { return parser_; }
    FunkMenueObj& GetLegend() { return legend_; }
    const FontRec& GetLegendFont() const { return legendFont_; }

private:
    void Construct(const ZahlFormatObj& format);
    // The layout for the window itself, on a DC of the window.
    void LayoutForWindow();
    void OnSize(wxSizeEvent& event);
    void LayoutLegend(int width, int height, int& diagramTop, int& rightMargin);
    wxString LegendText(const GraphDataObj& graph, int yAxes1, int yAxes2);
    void SendToParent(const char* name);

    FontRec legendFont_;
    ParserBaseObj<double> parser_;
    RVDiagObj diagram1_;
    RVDiagObj diagram2_;
    FunkMenueObj legend_;
    wxCursor crossCursor_;
    wxCursor handCursor_;
    bool highlight_ = false;
    DiagUndoHistory undo_;
    bool layoutValid_ = false;
    bool menuOpen_ = false;
    bool deletePending_ = false;
    LabelObj* selectedLabel_ = nullptr;
    std::uint8_t activeDiagram_ = 0;
    wxString statusText_;

    wxDECLARE_DYNAMIC_CLASS(TRVGraphControl);
};
