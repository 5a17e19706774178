// The diagram window's graph files: loading value tables through the load dialog and saving the
// current graph through the save dialog.
#include <wx/app.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "core/settings.h"
#include "diagram/diagramdialogs.h"
#include "diagram/diagundo.h"
#include "diagram/graphcontrol.h"
#include "diagram/graphfiles.h"
#include "diagram/graphwindowparts.h"
#include "platform/messagebox.h"

namespace rv {
namespace {

void Warn(const wxString& message) { ShowMessageBox(message, wxOK | wxICON_EXCLAMATION, TopWindow()); }

} // namespace

// Update graph and f('name') find a graph by its name, so a second graph of the same name, or one
// without a name (a table without a header, pasted text), could never be reached.
void NameLoadedGraphs(TRVGraphControl& window, int kept)
{
    GraphManagerObj& graphs = window.Data.Graphs;
    DatFeldObj& list = graphs.GetGraphList();
    for (int i = kept; i < graphs.GetGraphCount(); ++i) {
        list.SetCurrent(i);
        GraphDataObj& loaded = *list.GetCurrent();
        KLPStr name(loaded.GetName());
        // Out of the search while its own name is looked for among the others.
        loaded.SetName(L"");
        if (window.AskUniqueGraphName(name, TopWindow(), false) != kDialogOk) {
            while (graphs.GetGraphCount() > i) {
                list.SetCurrent(graphs.GetGraphCount() - 1);
                graphs.DeleteCurrentGraph();
            }
            break;
        }
        loaded.SetName(name.GetData());
    }
    if (graphs.HasGraphs())
        graphs.RestoreCurrentGraph(graphs.GetGraphCount());
    graphs.FetchCurrentGraph();
}

} // namespace rv

void TRVGraphControl::OnLoadGraph(wxCommandEvent&) { LoadGraph(); }

void TRVGraphControl::OnSaveGraph(wxCommandEvent&) { SaveGraph(); }

void TRVGraphControl::LoadGraph()
{
    GraphFileLoadOptions options = rv::CurrentGraphFileLoadOptions();
    const int result = rv::ShowLoadGraphDialog(rv::TopWindow(), options, _("Load graph"));
    // The options chosen stay for the next load, as Save graph keeps its own; the file is chosen
    // anew each time.
    if (result == rv::kDialogOk) {
        GraphFileLoadOptions kept = options;
        kept.fileName = rv::CurrentGraphFileLoadOptions().fileName;
        rv::WriteGraphFileLoadOptions(kept);
    }
    bool failed = false;
    int kept = -1;
    if (result == rv::kDialogOk && options.fileName.GetLength() > 0) {
        const wxBusyCursor busy;
        PushDiagramUndo(DiagUndoItem::kUndoDiagram);
        ZahlFormatObj format(static_cast<const ZahlFormatObj&>(Data.Graphs));
        ZahlFormatRec separators = format.GetSeparators();
        separators.decimalSeparator = options.decimalSeparator;
        separators.listSeparator = options.listSeparator;
        format.SetFormat(separators);
        const int mode = options.mode;
        kept = Data.Graphs.GetGraphCount();
        failed = !Data.Graphs.ReadValueTable(options.fileName.GetData(), nullptr,
            ValueTableReadOptions { .sort = (mode & GraphFileLoadOptions::kModeSort) != 0,
                .add = true,
                .link = (mode & GraphFileLoadOptions::kModeLinkFile) != 0,
                .resetStyle = true,
                .imaginary = options.imaginaryDataIncluded,
                .header = options.headerIncluded,
                .format = &format,
                .xIncluded = options.xValuesIncluded,
                .xColumn = options.xValuesColumn,
                .tab = options.tabSeparator,
                .blank = options.spaceSeparator });
        // The graphs are as they were: no step to undo.
        if (failed && rv::DiagramUndoCount() > 0)
            undo_.Trim();
    }
    if (failed) {
        wxString message = wxString::Format(_("Error during graph %s load !"), wxString(options.fileName.GetData()));
        if (Data.Graphs.GetLastError().GetLength() > 0)
            message << wxS("\n\n") << wxString(Data.Graphs.GetLastError().GetData());
        rv::Warn(message);
        // Nothing was read: the diagram stays as it was, ranges too, and the worksheet unchanged.
        return;
    }
    if (kept >= 0) {
        rv::NameLoadedGraphs(*this, kept);
        if (Data.Graphs.GetGraphCount() == kept && rv::DiagramUndoCount() > 0)
            undo_.Trim();
    }
    AutoScale();
    NotifyModified();
}

void TRVGraphControl::SaveGraph()
{
    if (!Data.Graphs.HasGraphs())
        return;
    IntStringRec record;
    record.options
        = static_cast<std::uint16_t>(rv::ReadSetting(rv::setting::kGraphFileWriteFormat) & IntStringRec::kAllBits);
    if (rv::ShowSaveGraphDialog(rv::TopWindow(), record, _("Save graph")) != rv::kDialogOk
        || record.fileName.GetLength() == 0)
        return;
    rv::WriteSetting(rv::setting::kGraphFileWriteFormat, record.options);
    const KLPStr name = rv::GraphFileName(record.fileName.GetData());
    const unsigned bits = record.options;
    bool written = false;
    {
        const wxBusyCursor busy;
        written = Data.Graphs.WriteValueTable(name.GetData(), nullptr, (bits & IntStringRec::kHeader) != 0,
            (bits & IntStringRec::kTab) != 0, (bits & IntStringRec::kListSeparator) != 0,
            (bits & IntStringRec::kEngineering) != 0);
    }
    if (!written)
        rv::Warn(wxString::Format(_("Error during graph %s save !"), wxString(name.GetData())));
}
