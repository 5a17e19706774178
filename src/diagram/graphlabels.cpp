// The diagram window's labels and legend: selecting, adding, editing, deleting and showing labels,
// the geometry they share (offsets in thousandths of the plot, keeping a label inside its plot),
// moving a label or the legend with the keys, and the legend above the diagrams. Each change is
// an undo snapshot of the options and, while a macro is recorded, a step with the labels written
// against the list before the change.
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
#include "xml/xmltree.h"

namespace rv {
namespace {

// A label belongs to the active diagram when its diagram-2 bit matches the active diagram.
bool BelongsTo(const LabelObj& label, int activeDiagram)
{
    return ((label.Flags & LabelObj::kFlagDiagram2) != 0) == (activeDiagram == 1);
}

} // namespace
} // namespace rv

LabelObj* TRVGraphControl::GetSelectedLabel()
{
    if (selectedLabel_ < 1 || selectedLabel_ > Data.Labels.GetLastIndex() + 1)
        return nullptr;
    Data.Labels.SetCurrent(selectedLabel_ - 1);
    return Data.Labels.GetCurrent();
}

bool TRVGraphControl::SelectLabel(int n)
{
    if (n < 1 || n > Data.Labels.GetLastIndex() + 1)
        return false;
    if (n != selectedLabel_ && rv::IsMacroRecording()) {
        rv::RecordMacroCommand("CMD_SELECTLABEL", GetId());
        if (XmlNodeObj* step = rv::GetCurrentMacroStep())
            step->AddAttribute(L"index", std::to_wstring(n).c_str());
    }
    Data.Labels.SetCurrent(n - 1);
    selectedLabel_ = n;
    return true;
}

RVDiagObj& TRVGraphControl::GetDiagramOfLabel(const LabelObj& label)
{
    return GetDiagram((label.Flags & LabelObj::kFlagDiagram2) != 0);
}

LabelObj& TRVGraphControl::MoveLabelBy(LabelObj& label, int dx, int dy)
{
    const RVDiagObj& d = GetDiagramOfLabel(label);
    const long double width = d.right - d.left;
    const long double height = d.bottom - d.top;
    if (width != 0)
        label.XOffs += static_cast<std::int32_t>(dx / width * 1000);
    if (height != 0)
        label.YOffs += static_cast<std::int32_t>(dy / height * 1000);
    return label;
}

bool TRVGraphControl::KeepLabelInside(LabelObj& label)
{
    const wxPoint p = GetLabelPosition(label, true);
    const RVDiagObj& d = GetDiagramOfLabel(label);
    int cx = p.x < d.left ? d.left - p.x : 0;
    int cy = p.y < d.top ? d.top - p.y : 0;
    // The right and bottom edges win: a label larger than its plot ends aligned with them.
    if (d.right < p.x + label.Width)
        cx = d.right - p.x - label.Width;
    if (d.bottom < p.y + label.Height)
        cy = d.bottom - p.y - label.Height;
    if (cx == 0 && cy == 0)
        return false;
    MoveLabelBy(label, cx, cy);
    return true;
}

bool TRVGraphControl::EditLabel(LabelObj& label, const LabelArrObj* reference)
{
    const bool snapshot = rv::DiagramUndoCount() > 0;
    PushDiagramUndo(DiagUndoItem::kUndoOptions);
    const LabelArrObj own = reference == nullptr ? Data.Labels : LabelArrObj();
    const LabelArrObj* before = reference != nullptr ? reference : &own;
    if (rv::ShowLabelDialog(rv::TopWindow(), label, _("Label options")) != rv::kDialogOk) {
        // Withdrawn only when this command pushed it: an older snapshot is not ours to drop.
        if (snapshot)
            TrimUndo();
        return false;
    }
    {
        wxClientDC dc(this);
        SetupScale(dc);
        MeasureLabel(dc, label, 0, 0, false);
    }
    if (rv::IsMacroRecording()) {
        rv::RecordMacroCommand(reference != nullptr ? "CMD_ADDLABEL" : "CMD_MODIFYLABEL", GetId());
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
    const int index = labels.GetIndex();
    const LabelArrObj reference = labels;
    labels.SetCurrent(index);
    LabelObj& label = *labels.GetCurrent();
    label.Text = KLPStr(L"");
    label.Flags = activeDiagram_ == 1 ? LabelObj::kMenuFlagsDiagram2 : LabelObj::kMenuFlags;
    label.XPos = x;
    label.YPos = y;
    if (!EditLabel(label, &reference)) {
        labels.SetCurrent(index);
        labels.DeleteCurrent();
        // A selection beyond the shortened list is no selection.
        GetSelectedLabel();
    } else {
        wxClientDC dc(this);
        SetupScale(dc);
        MeasureLabel(dc, label, 0, 0, false);
        KeepLabelInside(label);
    }
    NotifyModified();
    Refresh(true);
}

void TRVGraphControl::OnLabelOptions(wxCommandEvent&)
{
    if (LabelObj* label = GetSelectedLabel())
        EditLabel(*label, nullptr);
}

void TRVGraphControl::OnChooseLabel(wxCommandEvent&)
{
    wxArrayString texts;
    LabelArrObj& labels = Data.Labels;
    if (labels.MoveFirst()) {
        do {
            texts.Add(wxString(labels.GetCurrent()->Text.GetData()));
        } while (labels.MoveNext());
    }
    const int chosen = rv::ChooseFromList(_("Chose label:"), texts);
    if (chosen < 0)
        return;
    SelectLabel(chosen + 1);
    ShowContextMenu(rv::CreateLabelContextMenu(), ScreenToClient(wxGetMousePosition()));
}

void TRVGraphControl::OnDeleteLabel(wxCommandEvent&)
{
    if (GetSelectedLabel() == nullptr)
        return;
    PushDiagramUndo(DiagUndoItem::kUndoOptions);
    if (Data.Labels.SetCurrent(selectedLabel_ - 1)) {
        Data.Labels.DeleteCurrent();
        NotifyModified();
    }
    Refresh(true);
    selectedLabel_ = 0;
}

void TRVGraphControl::OnDeleteAllLabels(wxCommandEvent&)
{
    PushDiagramUndo(DiagUndoItem::kUndoOptions);
    LabelArrObj& labels = Data.Labels;
    int i = 0;
    while (labels.SetCurrent(i)) {
        if (rv::BelongsTo(*labels.GetCurrent(), activeDiagram_))
            labels.DeleteCurrent();
        else
            ++i;
    }
    NotifyModified();
    Refresh(true);
    selectedLabel_ = 0;
}

void TRVGraphControl::OnShowLabels(wxCommandEvent&)
{
    PushDiagramUndo(DiagUndoItem::kUndoOptions);
    bool moved = false;
    LabelArrObj& labels = Data.Labels;
    for (int i = 0; labels.SetCurrent(i); ++i)
        moved = KeepLabelInside(*labels.GetCurrent()) || moved;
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
    Data.LegX = 0;
    Data.LegY = 0;
    InvalidateLayout();
    NotifyModified();
}
