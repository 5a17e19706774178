// The replay of the diagram window's own macro steps: selections of a diagram, a graph or a label,
// and the changes of settings, legend, labels and graphs, whose recorded fragments are read back
// over the window's state without a dialog.
//
// A macro file comes from outside. A step whose index names no diagram, graph or label, or whose
// fragment would leave the diagram with a range or slot it cannot draw, changes nothing (and takes
// no undo snapshot); playing goes on with the next step. Every change that is applied is one undo
// snapshot and tells the worksheet that it was modified, as the command it repeats does.
#include <memory>
#include <utility>
#include <vector>
#include <wx/dcclient.h>
#include <wx/xrc/xmlres.h>

#include "controls/macrorecorder.h"
#include "diagram/diagramxml.h"
#include "diagram/graphcontrol.h"
#include "res/xrcnames.h"
#include "xml/xmltree.h"

namespace rv {
namespace {

XmlNodeObj* StepOf(const wxCommandEvent& event) { return static_cast<XmlNodeObj*>(event.GetClientData()); }

// An absent attribute, or one that is no number, reads as 0.
int StepInt(const XmlNodeObj& step, const wchar_t* name)
{
    int value = 0;
    GetMacroIntAttribute(step.GetAttributes(), name, value);
    return value;
}

bool IsStep(const wxCommandEvent& event, const char* name) { return event.GetId() == wxXmlResource::GetXRCID(name); }

// The fragment readers take the point data out of the step as they decode it; a macro played again
// (repeats, or a second play) must find the step as it was. Each reader gets a copy of the data and
// the step keeps its own.
class KeepStepData {
public:
    explicit KeepStepData(XmlNodeObj& step)
    {
        for (XmlNodeObj* child = step.GetChildren(); child != nullptr; child = child->GetNext()) {
            XmlNodeObj* holder = child->GetChildren() != nullptr ? child->GetChildren() : child;
            std::unique_ptr<ChunkList> own = holder->TakeStringList();
            if (own == nullptr)
                continue;
            holder->SetStringList(std::make_unique<ChunkList>(*own));
            kept_.emplace_back(holder, std::move(own));
        }
    }
    ~KeepStepData()
    {
        for (auto& [holder, own] : kept_)
            holder->SetStringList(std::move(own));
    }
    KeepStepData(const KeepStepData&) = delete;
    KeepStepData& operator=(const KeepStepData&) = delete;

private:
    std::vector<std::pair<XmlNodeObj*, std::unique_ptr<ChunkList>>> kept_;
};

// A change step without a fragment has nothing to change.
bool HasFragment(const XmlNodeObj& step)
{
    for (const XmlNodeObj* child = step.GetChildren(); child != nullptr; child = child->GetNext())
        if (child->GetType() == XmlNodeObj::kElementNode)
            return true;
    return false;
}

bool HasDrawableSlots(const GraphDataObj& graph)
{
    for (const std::uint8_t slot : graph.AxisIndex)
        if (slot >= AxisArr::kSlots)
            return false;
    return true;
}

} // namespace
} // namespace rv

void TRVGraphControl::ReplaySelectDiagram(wxCommandEvent& event)
{
    const XmlNodeObj* step = rv::StepOf(event);
    if (step == nullptr)
        return;
    const int n = rv::StepInt(*step, L"index");
    // HitDiagram takes any other number for "the diagram under the point".
    if (n != 0 && n != 1)
        return;
    HitDiagram(wxPoint(), true, n);
}

void TRVGraphControl::ReplaySelectGraph(wxCommandEvent& event)
{
    const XmlNodeObj* step = rv::StepOf(event);
    if (step == nullptr)
        return;
    const int n = rv::StepInt(*step, L"index");
    if (n < 1 || n > Data.Graphs.GetGraphCount())
        return;
    ShowCursors(false);
    GetActiveDiag().SelectGraph(n);
    ShowCursors(true);
    Data.AkGraph = Data.Graphs.GetCurrentNumber();
    UpdateStatusText();
    Refresh(false);
}

void TRVGraphControl::ReplaySelectLabel(wxCommandEvent& event)
{
    const XmlNodeObj* step = rv::StepOf(event);
    if (step != nullptr && labelMoves_.SelectLabel(rv::StepInt(*step, L"index")))
        Refresh(false);
}

void TRVGraphControl::ReplayDiagramSettings(wxCommandEvent& event)
{
    XmlNodeObj* step = rv::StepOf(event);
    if (step == nullptr || !rv::HasFragment(*step))
        return;
    // The step is read into a copy of the options, checked there, and only then taken: a damaged
    // fragment leaves the window as it was. Graphs in a settings step are no part of it; they are
    // read into the copy's own empty list and dropped with it.
    DiagDataObj changed;
    static_cast<DiagramOptions&>(changed) = Data;
    {
        const rv::KeepStepData keep(*step);
        rv::ReadDiagramSettingsXml(changed, *step);
    }
    // The current graph is chosen by the selection steps, never by a settings step.
    changed.AkGraph = 0;
    if (!changed.ResetPlots())
        return;
    changed.AkGraph = Data.AkGraph;

    // The post-processor term also goes into the function list: the snapshot holds both, as the
    // dialogs' own snapshots do, so that undo takes back the term the graphs are drawn with.
    PushDiagramUndo(DiagUndoItem::kUndoOptions | DiagUndoItem::kUndoFunctions);
    static_cast<DiagramOptions&>(Data) = changed;
    if (CpxObj* function = Functions.GetCurrent())
        function->term = Data.PostProcTerm.GetText();
    Data.SetMode(Data.PostProc);
    // The label numbers stay valid only within the list read.
    if (labelMoves_.GetSelectedLabelNumber() > Data.Labels.GetLastIndex() + 1)
        labelMoves_.SetSelectedLabelNumber(0);
    if (rv::IsStep(event, rv::xrc::CMD_ADDLABEL) && Data.Labels.GetLastIndex() >= 0) {
        Data.Labels.SetCurrent(Data.Labels.GetLastIndex());
        LabelObj& last = *Data.Labels.GetCurrent();
        {
            wxClientDC dc(this);
            SetupScale(dc);
            MeasureLabel(dc, last, 0, 0, false);
        }
        labelMoves_.KeepLabelInside(last);
    }
    AutoScale();
    NotifyModified();
    if (rv::IsStep(event, rv::xrc::CMD_MODIFYDIAGRAM))
        NotifyDiagramModified();
    Refresh(false);
}

void TRVGraphControl::ReplayGraph(wxCommandEvent& event)
{
    XmlNodeObj* step = rv::StepOf(event);
    if (step == nullptr || !rv::HasFragment(*step))
        return;
    GraphManagerObj& graphs = Data.Graphs;
    const bool add = rv::IsStep(event, rv::xrc::CMD_ADDGRAPH);
    // A graph is changed only where there is one.
    if (!add && !graphs.HasGraphs())
        return;
    GraphDataObj graph;
    graphs.GetEditGraph().CopyTo(graph, true);
    {
        const rv::KeepStepData keep(*step);
        rv::ReadGraphXml(graph, *step);
    }
    if (!rv::HasDrawableSlots(graph) || graph.GetCount() < 1)
        return;
    const bool all = rv::StepInt(*step, L"allgraphs") != 0;

    PushDiagramUndo(DiagUndoItem::kUndoDiagram);
    if (add)
        graphs.AppendGraph(std::move(graph), 0);
    else
        graphs.StoreGraph(graph, all, true);
    graphs.FetchCurrentGraph();
    // As the command made it: the new graph is the current one.
    if (add)
        Data.AkGraph = graphs.GetCurrentNumber();
    rv::ReadLegendXml(Data, *step);
    AutoScale();
    NotifyModified();
    Refresh(false);
}
