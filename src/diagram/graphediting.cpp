// The diagram window's operations on its graphs that its commands share: the value ranges, the
// current graph's name, deleting graphs, unique names for new graphs and the current graph as
// clipboard data.
#include <vector>
#include <wx/app.h>
#include <wx/dataobj.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include "core/settings.h"
#include "diagram/autoscale.h"
#include "diagram/diagramdialogs.h"
#include "diagram/graphcontrol.h"

namespace rv {
namespace {

wxWindow* TopWindow() { return wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr; }

} // namespace
} // namespace rv

bool TRVGraphControl::AutoScale()
{
    GraphManagerObj& graphs = Data.Graphs;
    const int current = Data.AkGraph > 0 ? Data.AkGraph : 1;
    RequestFunctions();
    bool ok = rv::AutoscaleAxes(Data.Settings[0], Data.AutoMode, &parser_, graphs);
    if (IsSecondDiagramShown())
        ok = ok && rv::AutoscaleAxes(Data.Settings[1], Data.AutoMode, &parser_, graphs);
    // The scan leaves the last graph selected; the cursors and commands go on with the current one.
    if (graphs.HasGraphs()) {
        graphs.RestoreCurrentGraph(std::min(current, graphs.GetGraphCount()));
        graphs.PostProcessCurrentGraph(&parser_);
    }
    if (!ok && graphs.HasGraphs())
        wxMessageBox(_("Automatic adjustment of value range failed !"), rv::kProductCaption, wxOK | wxICON_EXCLAMATION,
            rv::TopWindow());
    InvalidateLayout();
    return ok;
}

const wchar_t* TRVGraphControl::GetCurrentGraphName()
{
    return Data.Graphs.HasGraphs() ? Data.Graphs.GetCurrentGraph().GetName() : nullptr;
}

bool TRVGraphControl::DeleteGraphs(bool all)
{
    GraphManagerObj& graphs = Data.Graphs;
    if (!graphs.HasGraphs())
        return false;
    // With undo on, a deletion can be taken back and needs no question.
    if (rv::IsOptionSet(rv::kOptWarnBeforeDelete) && rv::DiagramUndoCount() == 0) {
        const wxString question = all ? _("Delete all graphs in diagram ? \n\nThis command cannot be undone !")
                                      : _("Delete current graph ? \n\nThis command cannot be undone !");
        if (wxMessageBox(question, rv::kProductCaption, wxYES_NO | wxICON_QUESTION, rv::TopWindow()) != wxYES)
            return false;
    }
    if (all)
        graphs.DeleteAllGraphs();
    else
        GetActiveDiag().DeleteCurrentGraph();
    if (Data.AutoMode <= 0)
        InvalidateLayout();
    else
        AutoScale();
    Data.AkGraph = 0;
    NotifyModified();
    return true;
}

int TRVGraphControl::AskUniqueGraphName(KLPStr& name, wxWindow* parent, bool quiet)
{
    while (name.GetLength() == 0 || Data.Graphs.FindGraph(name.GetData()) != nullptr) {
        if (quiet)
            return rv::kDialogCancel;
        wxTextEntryDialog dialog(parent != nullptr ? parent : rv::TopWindow(), _("Function name already used !"),
            rv::kProductCaption, wxString(name.GetData()), wxOK | wxCANCEL | wxCENTRE);
        if (dialog.ShowModal() != wxID_OK)
            return rv::kDialogCancel;
        name = dialog.GetValue().wc_str();
    }
    return rv::kDialogOk;
}

wxDataObjectSimple* TRVGraphControl::CreateGraphDataObject()
{
    GraphDataObj graph;
    Data.Graphs.CopyCurrentGraph(graph);
    std::vector<std::uint8_t> buffer;
    std::size_t length = 0;
    graph.Serialize(buffer, length);
    auto* object = new wxCustomDataObject(wxDataFormat(rv::kGraphFormatName));
    object->SetData(length, buffer.data());
    return object;
}
