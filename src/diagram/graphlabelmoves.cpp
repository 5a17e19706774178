// The labels' selection and hits, their offsets, and the legend and label moves (see
// graphlabelmoves.h).
#include "diagram/graphlabelmoves.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "controls/macrorecorder.h"
#include "diagram/diagramxml.h"
#include "diagram/graphcontrol.h"
#include "diagram/graphwindowparts.h"
#include "res/xrcnames.h"
#include "xml/xmltree.h"

// Labels are numbered from 1 in list order, so selected_ below 1 or past the last index plus one
// yields no label; a hit also moves the list's current position to it.
LabelObj* GraphLabelMoves::GetSelectedLabel()
{
    LabelArrObj& labels = window_.Data.Labels;
    if (selected_ < 1 || selected_ > labels.GetLastIndex() + 1)
        return nullptr;
    labels.SetCurrent(selected_ - 1);
    return labels.GetCurrent();
}

// Rejects numbers outside the labels without touching the selection; a macro step is recorded only
// when the selection actually changes.
bool GraphLabelMoves::SelectLabel(int n)
{
    LabelArrObj& labels = window_.Data.Labels;
    if (n < 1 || n > labels.GetLastIndex() + 1)
        return false;
    if (n != selected_ && rv::IsMacroRecording()) {
        rv::RecordMacroCommand(rv::xrc::CMD_SELECTLABEL, window_.GetId());
        if (XmlNodeObj* step = rv::GetCurrentMacroStep())
            step->AddAttribute(L"index", std::to_wstring(n).c_str());
    }
    labels.SetCurrent(n - 1);
    selected_ = n;
    return true;
}

// Returns the number of the first label in list order whose shown box contains the point, edges
// included, or 0 for none; labels of the second diagram are skipped while only one diagram is
// shown.
int GraphLabelMoves::HitLabel(int x, int y)
{
    LabelArrObj& labels = window_.Data.Labels;
    if (!labels.MoveFirst())
        return 0;
    const bool second = window_.IsSecondDiagramShown();
    do {
        const LabelObj& label = *labels.GetCurrent();
        if (!second && (label.Flags & LabelObj::kFlagDiagram2) != 0)
            continue;
        const wxPoint p = ShownLabelPosition(label);
        if (p.x <= x && x <= p.x + label.Width && p.y <= y && y <= p.y + label.Height)
            return labels.GetIndex() + 1;
    } while (labels.MoveNext());
    return 0;
}

// Clamps the stored position into the label's plot; the min comes before the max, so a label wider
// than the plot aligns left: left 10, right 100, width 120, x 50 gives min(50, -20) = -20, then
// max(-20, 10) = 10.
wxPoint GraphLabelMoves::ShownLabelPosition(const LabelObj& label)
{
    const wxPoint p = window_.GetLabelPosition(label, true);
    const RVDiagObj& d = window_.GetDiagramOfLabel(label);
    return wxPoint(std::max(std::min(p.x, d.right - label.Width), d.left),
        std::max(std::min(p.y, d.bottom - label.Height), d.top));
}

// Offsets count in thousandths of the plot's width and height, truncated toward zero: 25 px on a
// 500 px wide plot adds 25 / 500 * 1000 = 50 to XOffs; a plot of zero size leaves that offset as
// it is.
LabelObj& GraphLabelMoves::MoveLabelBy(LabelObj& label, int dx, int dy)
{
    const RVDiagObj& d = window_.GetDiagramOfLabel(label);
    const long double width = d.right - d.left;
    const long double height = d.bottom - d.top;
    if (width != 0)
        label.XOffs += static_cast<std::int32_t>(dx / width * 1000);
    if (height != 0)
        label.YOffs += static_cast<std::int32_t>(dy / height * 1000);
    return label;
}

// Works on the stored position and returns whether the label was moved: with left 0, right 100,
// width 30 and x 80, cx becomes 100 - 80 - 30 = -10.
bool GraphLabelMoves::KeepLabelInside(LabelObj& label)
{
    const wxPoint p = window_.GetLabelPosition(label, true);
    const RVDiagObj& d = window_.GetDiagramOfLabel(label);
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

// During the drag only the band is drawn; on the finish the undo step is pushed and the band
// hidden even when the move is not applied.
bool GraphLabelMoves::FinishesApplying(const wxPoint& point, bool finish, bool apply)
{
    GraphDrag& drag = window_.GetDrag();
    if (!finish) {
        drag.ShowBandBeyondStart(point);
        return false;
    }
    window_.PushDiagramUndo(DiagUndoItem::kUndoOptions);
    drag.HideBand();
    return apply;
}

void GraphLabelMoves::TrackLegendMove(const wxPoint& point, bool finish, bool apply)
{
    if (!FinishesApplying(point, finish, apply))
        return;
    const GraphDrag& drag = window_.GetDrag();
    DiagDataObj& data = window_.Data;
    // The offsets count in parts of the drawing, which on screen stands inside the handles' margin.
    const int inset = rv::ScreenDrawingInset(window_.GetClientSize());
    const wxSize client = window_.GetClientSize() - wxSize(2 * inset, 2 * inset);
    if (client.x <= 0 || client.y <= 0)
        return;
    const DiagDataObj reference = rv::OptionsCopy(data);
    const int dx = drag.GetOffset().x;
    const int dy = drag.GetOffset().y;
    const int unitsY = window_.IsSecondDiagramShown() ? 2 * rv::kLegendOffsetUnitsY : rv::kLegendOffsetUnitsY;
    // A drag across the whole drawing width changes LegX by kLegendOffsetUnitsX.
    data.LegX += static_cast<std::int32_t>(static_cast<long long>(dx) * rv::kLegendOffsetUnitsX / client.x);
    // The legend never leaves its automatic place to the right.
    if (data.LegX > 0)
        data.LegX = 0;
    const long long movedY = data.LegY + static_cast<long long>(dy) * unitsY / client.y;
    // A drop below or above the window would leave the legend out of reach: it stops where its
    // whole box still stands inside the drawing's height.
    const int legendHeight = window_.GetLegend().bottom - window_.GetLegend().top;
    // Half of the free height in offset units: with a drawing 400 px high and a legend 100 px
    // high, reach is 300 * unitsY / 800.
    const long long reachY = std::max(0LL, static_cast<long long>(client.y - legendHeight) * unitsY / (2LL * client.y));
    data.LegY = static_cast<std::int32_t>(std::clamp(movedY, -reachY, reachY));
    if (rv::IsMacroRecording()) {
        rv::RecordMacroCommand(rv::xrc::CMD_MODIFYLEGEND, window_.GetId());
        if (XmlNodeObj* step = rv::GetCurrentMacroStep())
            rv::WriteLegendXml(data, step, &reference);
    }
    window_.InvalidateLayout();
    window_.NotifyModified();
}

void GraphLabelMoves::TrackLabelMove(const wxPoint& point, bool finish, bool apply)
{
    if (GetSelectedLabel() == nullptr || !FinishesApplying(point, finish, apply))
        return;
    const GraphDrag& drag = window_.GetDrag();
    // Copied before the move so the macro step can be written against the labels as they were.
    const LabelArrObj reference = window_.Data.Labels;
    LabelObj* label = GetSelectedLabel();
    if (label == nullptr)
        return;
    // The move starts where the box is shown, which may be inside the plot from an anchor far off.
    const wxPoint stored = window_.GetLabelPosition(*label, true);
    const wxPoint shown = ShownLabelPosition(*label);
    // From an anchor at x -50 shown at 10, a 20 px drag moves the offset by 80 px, so the box
    // lands 20 px right of where it was seen.
    MoveLabelBy(*label, shown.x - stored.x + drag.GetOffset().x, shown.y - stored.y + drag.GetOffset().y);
    if (rv::IsMacroRecording()) {
        rv::RecordMacroCommand(rv::xrc::CMD_MODIFYLABEL, window_.GetId());
        if (XmlNodeObj* step = rv::GetCurrentMacroStep())
            rv::WriteDiagramLabelsXml(window_.Data.Labels, step, &reference);
    }
    window_.InvalidateLayout();
    window_.NotifyModified();
}
