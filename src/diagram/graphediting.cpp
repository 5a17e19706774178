// The diagram window's operations on its graphs that its commands share: the value ranges, the
// current graph's name, deleting graphs, unique names for new graphs, the current graph as
// clipboard data, and editing a graph's properties and points through the graph dialogs.
#include <vector>
#include <wx/app.h>
#include <wx/dataobj.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>
#include <wx/utils.h>

#include "controls/macrorecorder.h"
#include "core/settings.h"
#include "diagram/autoscale.h"
#include "diagram/diagramdialogs.h"
#include "diagram/diagramxml.h"
#include "diagram/graphcontrol.h"
#include "diagram/graphdialogdata.h"
#include "diagram/graphwindowparts.h"
#include "parser/errorcodes.h"
#include "platform/messagebox.h"
#include "res/xrcnames.h"
#include "xml/xmltree.h"

namespace rv {
namespace {

// The highest number resolution the diagram properties offer.
constexpr int kMaxOfferedNumDigits = 10;

// The smallest number resolution at which the graphs' ranges can be set, tried on copies of the
// settings; 0 when none does (the fault lies elsewhere).
int ResolutionThatFits(const DiagDataObj& data, bool second, ParserObj* parser, GraphManagerObj& graphs)
{
    for (int digits = data.Settings[0].NumDigits + 1; digits <= DiagramSettings::kMaxNumDigits; ++digits) {
        bool fits = true;
        for (int i = 0; i < (second ? 2 : 1) && fits; ++i) {
            DiagramSettings trial = data.Settings[i];
            trial.NumDigits = std::max<std::int32_t>(trial.NumDigits, digits);
            fits = AutoscaleAxes(trial, data.AutoMode, parser, graphs);
        }
        if (fits)
            return digits;
    }
    return 0;
}

} // namespace

wxString UnreadableTableMessage(const GraphManagerObj& graphs, const ZahlFormatObj& format)
{
    // A pasted line can be as long as a table's line may be; the box shows its start.
    constexpr std::size_t kShownChars = 60;
    const int line = graphs.GetFirstRefusedLine();
    wxString shown(graphs.GetFirstRefusedText().GetData());
    if (shown.length() > kShownChars)
        shown = shown.Left(kShownChars) + wxS("...");
    const wxString fault = line > 0 ? wxString::Format(_("Line %d: \"%s\""), line, shown)
                                    : wxString(_("A graph needs at least two points, one a line."));
    // A line written with the other decimal separator is told so, as a formula is.
    if (line > 0 && !graphs.GetFirstRefusedSeparator().empty()) {
        return wxString::Format(wxS("%s\n\n%s\n%s"), _("Invalid entry !"), fault,
            wxString::Format(wxGetTranslation(kSeparatorSlipMessage), wxString(graphs.GetFirstRefusedSeparator()),
                wxString(graphs.GetFirstRefusedNumberMeant())));
    }
    const ZahlFormatRec& separators = format.GetSeparators();
    const wxString form = wxString::Format(_("Each line holds X and Y apart by a blank, a tab or \"%s\", and a third "
                                             "number is the imaginary part of Y; the decimal separator is \"%s\"."),
        wxString(separators.listSeparator.GetData()), wxString(separators.decimalSeparator.GetData()));
    return wxString::Format(wxS("%s\n\n%s\n%s"), _("Invalid entry !"), fault, form);
}

} // namespace rv

bool TRVGraphControl::AutoScale(bool sayLeftOut)
{
    GraphManagerObj& graphs = Data.Graphs;
    const int current = Data.AkGraph > 0 ? Data.AkGraph : 1;
    RequestFunctions();
    rv::AutoscaleReport report;
    bool ok = rv::AutoscaleAxes(Data.Settings[0], Data.AutoMode, &parser_, graphs, &report);
    if (IsSecondDiagramShown() && ok) {
        rv::AutoscaleReport second;
        ok = rv::AutoscaleAxes(Data.Settings[1], Data.AutoMode, &parser_, graphs, &second);
        report.tooWide = report.tooWide || second.tooWide;
        report.leftOutOfLogAxis = report.leftOutOfLogAxis || second.leftOutOfLogAxis;
        report.noPositiveValue = report.noPositiveValue || second.noPositiveValue;
    }
    const bool tooWide = report.tooWide;
    // A nearly flat graph (1+X/1000) fails because its range is narrower than the axis numbers can
    // tell apart: the message says so and what helps, or the user is left guessing.
    const int fitting = !ok && !tooWide && graphs.HasGraphs()
        ? rv::ResolutionThatFits(Data, IsSecondDiagramShown(), &parser_, graphs)
        : 0;
    // The scan leaves the last graph selected; the cursors and commands go on with the current one.
    if (graphs.HasGraphs()) {
        graphs.RestoreCurrentGraph(std::min(current, graphs.GetGraphCount()));
        graphs.PostProcessCurrentGraph(&parser_);
    }
    // Values a logarithmic axis cannot show are left out of its range: said where the user has
    // just set the axes, and with a failure, so that no graph is missed without a word.
    wxString leftOut;
    if (report.leftOutOfLogAxis) {
        leftOut << _("In logarithmic mode only positive values !") << wxS("\n\n")
                << (report.noPositiveValue
                           ? _("No value on the logarithmic axis is above 0: the axis keeps its range, and the graphs "
                               "on it are not drawn.")
                           : _("The values at or below 0 are left out of the range of the logarithmic axis and are "
                               "not drawn."));
    }
    if (!ok && graphs.HasGraphs()) {
        wxString message = _("Automatic adjustment of value range failed !");
        if (fitting > 0) {
            message << wxS("\n\n")
                    << wxString::Format(_("The values vary too little for the number resolution of %d digits: the "
                                          "axis numbers could not tell the ends of the range apart."),
                           static_cast<int>(Data.Settings[0].NumDigits))
                    << wxS("\n\n");
            if (fitting <= rv::kMaxOfferedNumDigits)
                message << wxString::Format(
                    _("A number resolution of %d digits (Diagram properties) shows the values."), fitting);
            else
                message << _("Plot the difference from a constant value instead, for example f - 1.");
        } else if (tooWide) {
            // Values from 1e-300 to 1e300 brought the bare line back at every edit.
            message << wxS("\n\n")
                    << _("The range of the values is too wide for the axis: its ends must lie between -1E50 and "
                         "1E50, on a logarithmic axis above 1E-50.")
                    << wxS("\n\n") << _("Plot the logarithm of the values instead, for example LOG(f).");
        }
        if (!leftOut.empty())
            message << wxS("\n\n") << leftOut;
        rv::ShowMessageBox(message, wxOK | wxICON_EXCLAMATION, rv::TopWindow());
    } else if (sayLeftOut && !leftOut.empty()) {
        rv::ShowMessageBox(leftOut, wxOK | wxICON_EXCLAMATION, rv::TopWindow());
    }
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
        if (rv::ShowMessageBox(question, wxYES_NO | wxICON_QUESTION, rv::TopWindow()) != wxYES)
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
        // The question says which of the two is wrong: a graph without a name is not one whose
        // name is taken.
        const wxString question
            = name.GetLength() == 0 ? _("The graph needs a name:") : _("Function name already used !");
        wxTextEntryDialog dialog(parent != nullptr ? parent : rv::TopWindow(), question, rv::kProductCaption,
            wxString(name.GetData()), wxOK | wxCANCEL | wxCENTRE);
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

int TRVGraphControl::EditDataPoints(const KLPStr& name, bool newGraph, std::uint16_t flags)
{
    GraphManagerObj& graphs = Data.Graphs;
    if (!graphs.HasGraphs() && !newGraph)
        return rv::kDialogCancel;
    const int current = graphs.GetCurrentNumber();
    graphs.FetchCurrentGraph();
    wxString title = _("Modify data points");
    if (name.GetLength() > 0)
        title += wxS(" - ") + wxString(name.GetData());
    // The table holds the graph's own values; where the diagram draws and reads them through its
    // post-processor, the dialog says so, or its numbers look wrong beside the diagram's.
    wxString note;
    GraphDataObj shown;
    shown.Flags = flags;
    if (graphs.PostProcesses(&parser_, shown))
        note = wxString::Format(_("The Y values are the graph's own, before the post-processor \"%s\" of the "
                                  "diagram; the diagram and its readout show them after it."),
            wxString(Data.PostProcTerm.GetText()));
    KLPStr text;
    // The table's lines, which the dialog writes as it shows them (a graph of a million points
    // opens on its first rows at once), and after OK the lines as edited, in which the rows never
    // reached are read from the points they were written from.
    std::shared_ptr<const rv::LineSource> lines;
    if (!newGraph) {
        const wxBusyCursor busy;
        const bool engineering = rv::ReadSetting(rv::setting::kNumberFormat) == 0;
        lines = graphs.GetValueTableLines(false, false, engineering);
    }
    // A text that does not read comes back in the dialog as it was confirmed, with the line at
    // fault selected: the points typed are the user's, only Cancel gives them up.
    int selectLine = 0;
    for (;;) {
        const int result = newGraph ? rv::ShowValuesDialog(rv::TopWindow(), text, title, selectLine, note)
                                    : rv::ShowValuesDialog(rv::TopWindow(), lines, title, selectLine, note);
        graphs.RestoreCurrentGraph(current);
        // Only a confirmed text is read: after Cancel the points stay exactly as they were.
        if (result != rv::kDialogOk)
            return rv::kDialogCancel;
        bool read = false;
        {
            const wxBusyCursor busy;
            const ValueTableReadOptions options { .sort = true, .add = newGraph, .refuseUnreadLines = true };
            read = newGraph || lines == nullptr ? graphs.ReadValueTable(nullptr, text.GetData(), options)
                                                : graphs.ReadValueTable(*lines, options);
        }
        if (read)
            return rv::kDialogOk;
        selectLine = graphs.GetFirstRefusedLine();
        rv::ShowMessageBox(rv::UnreadableTableMessage(graphs, graphs), wxOK | wxICON_EXCLAMATION, rv::TopWindow());
    }
}

int TRVGraphControl::EditGraphProperties(bool newGraph, bool valuesOnly)
{
    GraphManagerObj& graphs = Data.Graphs;
    if (!graphs.HasGraphs() && !newGraph)
        return rv::kDialogCancel;
    const int current = graphs.GetCurrentNumber();
    GraphDialogData data = newGraph ? rv::NewGraphDialogData(Data.Legend)
                                    : rv::GraphDialogDataFrom(graphs.GetCurrentGraph(), Data.Legend);
    const KLPStr oldName = data.Name;
    int result = rv::kDialogValues;
    if (!valuesOnly) {
        result = rv::ShowGraphDialog(
            rv::TopWindow(), data, newGraph, newGraph ? _("New graph from values") : _("Graph properties"));
        graphs.RestoreCurrentGraph(current);
    }
    // The graph as it was, to put back when the user gives up after its points were replaced.
    GraphDataObj before;
    bool pointsEdited = false;
    if (result == rv::kDialogValues) {
        if (!newGraph && graphs.GetCurrentGraph().IsLinked()) {
            rv::ShowMessageBox(_("Data points of graph in external text file cannot be modified here !"),
                wxOK | wxICON_EXCLAMATION, rv::TopWindow());
            return rv::kDialogCancel;
        }
        PushDiagramUndo(DiagUndoItem::kUndoDiagram);
        if (!newGraph)
            graphs.GetEditGraph().CopyTo(before, true);
        pointsEdited = EditDataPoints(data.Name, newGraph, data.Flags) == rv::kDialogOk;
        // A values dialog cancelled or an unreadable table stores nothing.
        if (!pointsEdited)
            return rv::kDialogCancel;
    } else if (newGraph) {
        // Cancel gives the new graph up, which needs no message; OK without values is refused.
        if (result != rv::kDialogCancel)
            rv::ShowMessageBox(_("No or not enough values for graph !"), wxOK | wxICON_EXCLAMATION, rv::TopWindow());
        return rv::kDialogCancel;
    }
    if (result != rv::kDialogOk && result != rv::kDialogAll && result != rv::kDialogValues)
        return rv::kDialogCancel;
    if (result != rv::kDialogValues)
        PushDiagramUndo(DiagUndoItem::kUndoDiagram);
    if (!newGraph && !pointsEdited)
        graphs.FetchCurrentGraph();

    GraphDataObj graph;
    graphs.GetEditGraph().CopyTo(graph, true);
    rv::ApplyGraphDialogData(data, graph);
    if (!valuesOnly && (newGraph || !(data.Name == oldName))
        && AskUniqueGraphName(data.Name, rv::TopWindow(), false) != rv::kDialogOk) {
        // Nothing of the command stays: a new graph goes, replaced points come back.
        if (newGraph && graphs.DeleteCurrentGraph())
            graphs.RestoreCurrentGraph(current);
        else if (pointsEdited)
            graphs.StoreGraph(before, false, true);
        graphs.FetchCurrentGraph();
        InvalidateLayout();
        return rv::kDialogCancel;
    }
    const bool recording = rv::IsMacroRecording();
    DiagDataObj referenceOptions;
    GraphDataObj referenceGraph;
    if (recording) {
        static_cast<DiagramOptions&>(referenceOptions) = Data;
        graphs.GetEditGraph().CopyTo(referenceGraph, !pointsEdited);
    }
    Data.Legend = data.Legend;
    if (!valuesOnly)
        graph.SetName(data.Name.GetData());
    graphs.StoreGraph(graph, result == rv::kDialogAll, true);
    graphs.FetchCurrentGraph();
    // The new graph is the current one: the graph commands and the cursors go on with it.
    if (newGraph)
        Data.AkGraph = graphs.GetCurrentNumber();
    if (recording) {
        rv::RecordMacroCommand(newGraph ? rv::xrc::CMD_ADDGRAPH : rv::xrc::CMD_MODIFYGRAPH, GetId());
        if (XmlNodeObj* step = rv::GetCurrentMacroStep()) {
            step->AddAttribute(KLPStr(L"allgraphs"), KLPStr(result == rv::kDialogAll ? L"1" : L"0"));
            // A new graph is written whole: its replay starts from whatever graph is current
            // then, and a value equal to the defaults it was made with would otherwise be taken
            // from that graph (its name, symbol, style).
            rv::WriteGraphXml(graph, step, newGraph ? nullptr : &referenceGraph);
            rv::WriteLegendXml(Data, step, &referenceOptions);
        }
    }
    AutoScale();
    NotifyModified();
    Refresh(true);
    return result;
}

void TRVGraphControl::OnGraphOptions(wxCommandEvent&) { EditGraphProperties(false, false); }

void TRVGraphControl::OnGraphValueTable(wxCommandEvent&) { EditGraphProperties(false, true); }

void TRVGraphControl::OnGraphFromValues(wxCommandEvent&) { EditGraphProperties(true, false); }
