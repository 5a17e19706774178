// The diagram window's label and legend commands: adding, editing, choosing, deleting and showing
// labels, starting a label or legend move, and the legend above the diagrams. The selected label
// and the moves themselves are the window's GraphLabelMoves. Each change is an undo snapshot of
// the options and, while a macro is recorded, a step with the labels written against the list
// before the change.
#include <wx/app.h>
#include <wx/choicdlg.h>
#include <wx/dcclient.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include "controls/macrorecorder.h"
#include "diagram/diagramdialogs.h"
#include "diagram/diagramhost.h"
#include "diagram/diagramxml.h"
#include "diagram/diagundo.h"
#include "diagram/graphcontrol.h"
#include "diagram/graphwindowparts.h"
#include "res/xrcnames.h"
#include "xml/xmltree.h"

namespace rv {
namespace {

// A label belongs to the active diagram when its diagram-2 bit matches the active diagram.
bool BelongsTo(const LabelObj& label, int activeDiagram)
{
    // Active diagram 1 takes the labels with the diagram-2 bit set; any other active number takes
    // the labels without it.
    return ((label.Flags & LabelObj::kFlagDiagram2) != 0) == (activeDiagram == 1);
}

} // namespace
} // namespace rv

// The diagram is picked by the label's own bit, which can differ from the active diagram.
RVDiagObj& TRVGraphControl::GetDiagramOfLabel(const LabelObj& label)
{
    return GetDiagram((label.Flags & LabelObj::kFlagDiagram2) != 0);
}

bool TRVGraphControl::EditLabel(LabelObj& label, const LabelArrObj* reference)
{
    const bool snapshot = rv::DiagramUndoCount() > 0;
    PushDiagramUndo(DiagUndoItem::kUndoOptions);
    // This is the list before the dialog changes the label: a fresh copy of the labels when
    // editing, or the caller's copy when adding. The macro step is written against it.
    const LabelArrObj own = reference == nullptr ? Data.Labels : LabelArrObj();
    const LabelArrObj* before = reference != nullptr ? reference : &own;
    if (rv::ShowLabelDialog(rv::TopWindow(), label, _("Label options")) != rv::kDialogOk) {
        // Withdrawn only when this command pushed it: an older snapshot is not ours to drop.
        if (snapshot)
            TrimUndo();
        return false;
    }
    {
        // The edited label is measured on a device context set to the window's scale, before the
        // macro step and the repaint use it.
        wxClientDC dc(this);
        SetupScale(dc);
        MeasureLabel(dc, label, 0, 0, false);
    }
    if (rv::IsMacroRecording()) {
        // A call with a reference comes from adding a label, so the step is recorded as an add;
        // any other call is recorded as a modification.
        rv::RecordMacroCommand(reference != nullptr ? rv::xrc::CMD_ADDLABEL : rv::xrc::CMD_MODIFYLABEL, GetId());
        if (XmlNodeObj* step = rv::GetCurrentMacroStep())
            rv::WriteDiagramLabelsXml(Data.Labels, step, before);
    }
    NotifyModified();
    Refresh(true);
    return true;
}

void TRVGraphControl::OnAddLabel(wxCommandEvent&)
{
    PushDiagramUndo(DiagUndoItem::kUndoOptions);
    // The new label is anchored at the current point of the current graph, with its Y as the
    // active diagram shows it. Without graphs, or with the point index past the graph's end, the
    // anchor stays at 0, 0.
    double x = 0.0, y = 0.0;
    GraphManagerObj& graphs = Data.Graphs;
    if (graphs.HasGraphs()) {
        const GraphDataObj& graph = graphs.GetCurrentGraph();
        const unsigned point = GetActiveDiag().GetCurrentPointIndex();
        if (point < static_cast<unsigned>(graph.GetCount())) {
            x = graph.GetX(static_cast<int>(point));
            y = Data.Settings[activeDiagram_].DisplayedYValue(graph.GetY(static_cast<int>(point)), x);
        }
    }
    LabelArrObj& labels = Data.Labels;
    labels.Append();
    // The appended label is the list's current one, so its index is read here. The reference copy
    // includes the new label, and the cursor is set back to that label afterwards.
    const int index = labels.GetIndex();
    const LabelArrObj reference = labels;
    labels.SetCurrent(index);
    LabelObj& label = *labels.GetCurrent();
    label.Text = KLPStr(L"");
    label.Flags = activeDiagram_ == 1 ? LabelObj::kMenuFlagsDiagram2 : LabelObj::kMenuFlags;
    label.XPos = x;
    label.YPos = y;
    // When the dialog is cancelled, the appended label is removed again by its index.
    if (!EditLabel(label, &reference)) {
        labels.SetCurrent(index);
        labels.DeleteCurrent();
        // A selection beyond the shortened list is no selection.
        labelMoves_.GetSelectedLabel();
    } else {
        // The label is measured so that KeepLabelInside knows its box and can pull it into the
        // plot.
        wxClientDC dc(this);
        SetupScale(dc);
        MeasureLabel(dc, label, 0, 0, false);
        labelMoves_.KeepLabelInside(label);
    }
    NotifyModified();
    Refresh(true);
}

void TRVGraphControl::OnLabelOptions(wxCommandEvent&)
{
    if (LabelObj* label = labelMoves_.GetSelectedLabel())
        EditLabel(*label, nullptr);
}

void TRVGraphControl::OnChooseLabel(wxCommandEvent&)
{
    // Texts are collected in list order, so the chosen 0-based position plus one is the label's
    // 1-based number.
    wxArrayString texts;
    LabelArrObj& labels = Data.Labels;
    if (labels.MoveFirst()) {
        do {
            texts.Add(wxString(labels.GetCurrent()->Text.GetData()));
        } while (labels.MoveNext());
    }
    const int chosen = rv::ChooseFromList(_("Chose label:"), texts);
    // A negative choice means the dialog was cancelled.
    if (chosen < 0)
        return;
    labelMoves_.SelectLabel(chosen + 1);
    // The label's context menu opens where the mouse is now, converted to window coordinates.
    ShowContextMenu(rv::CreateLabelContextMenu(), ScreenToClient(wxGetMousePosition()));
}

void TRVGraphControl::OnDeleteLabel(wxCommandEvent&)
{
    // GetSelectedLabel gives null when nothing is selected or the number lies beyond the list.
    if (labelMoves_.GetSelectedLabel() == nullptr)
        return;
    PushDiagramUndo(DiagUndoItem::kUndoOptions);
    // The 1-based selection is turned into the list's 0-based index.
    if (Data.Labels.SetCurrent(labelMoves_.GetSelectedLabelNumber() - 1)) {
        Data.Labels.DeleteCurrent();
        NotifyModified();
    }
    Refresh(true);
    // The selection is cleared in every case, since the number no longer names a label.
    labelMoves_.SetSelectedLabelNumber(0);
}

void TRVGraphControl::OnDeleteAllLabels(wxCommandEvent&)
{
    PushDiagramUndo(DiagUndoItem::kUndoOptions);
    LabelArrObj& labels = Data.Labels;
    int i = 0;
    // Deleting moves the following labels down one index, so i advances only past a kept label.
    // Example: with [A0, B1, C0] and diagram 0 active, A goes, B stays at 0, C goes from index 1,
    // and SetCurrent(1) then ends the loop.
    while (labels.SetCurrent(i)) {
        if (rv::BelongsTo(*labels.GetCurrent(), activeDiagram_))
            labels.DeleteCurrent();
        else
            ++i;
    }
    NotifyModified();
    Refresh(true);
    labelMoves_.SetSelectedLabelNumber(0);
}

void TRVGraphControl::OnShowLabels(wxCommandEvent&)
{
    PushDiagramUndo(DiagUndoItem::kUndoOptions);
    bool moved = false;
    LabelArrObj& labels = Data.Labels;
    for (int i = 0; labels.SetCurrent(i); ++i)
        moved = labelMoves_.KeepLabelInside(*labels.GetCurrent()) || moved;
    if (moved) {
        NotifyModified();
        Refresh(true);
    }
}

void TRVGraphControl::OnMoveLabel(wxCommandEvent&) { drag_.Toggle(rv::kHandleLabelMove); }

void TRVGraphControl::OnMoveLegend(wxCommandEvent&) { drag_.Toggle(rv::kHandleLegendMove); }

void TRVGraphControl::OnLegendOnTop(wxCommandEvent& event)
{
    PushDiagramUndo(DiagUndoItem::kUndoOptions);
    if (event.IsChecked()) {
        Data.AutoMode |= DiagramOptions::kAutoLegendAbove;
        AutoScale();
    } else {
        Data.AutoMode &= ~DiagramOptions::kAutoLegendAbove;
    }
    // The legend offset goes back to 0 either way, so an offset dragged for one placement is not
    // carried into the other.
    Data.LegX = 0;
    Data.LegY = 0;
    InvalidateLayout();
    NotifyModified();
}
