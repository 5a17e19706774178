// The calculation commands, the progress of a calculation and the display of its errors.
//
// A graph is calculated for the function list's current entry: the progress dialog runs the graph
// calculator over the diagram's X range and stores the result under the function's name (mode 1,
// "Update graph") or as a new graph (mode 0, "New graph"). "Update all graphs" recalculates every
// graph of the active diagram whose name is a function's; the automatic update after a single
// value recalculates, in the diagrams that ask for it, only the graphs whose function depends on
// a line changed since the last calculation.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include "core/bitarr.h"
#include "core/formatstr.h"
#include "core/settings.h"
#include "diagram/funktioncalc.h"
#include "diagram/graphcontrol.h"
#include "dialogs/calcprogress.h"
#include "dialogs/dialogparts.h"
#include "dialogs/einzelwertpanel.h"
#include "editor/edit.h"
#include "parser/errorcodes.h"
#include "parser/parser.h"
#include "parser/scan.h"
#include "platform/messagebox.h"
#include "res/xrcnames.h"
#include "view/trvview.h"
#include "view/viewcalculation.h"

namespace rv {
namespace {

// The entries marked in a vector, as the editor's line marks take them.
BitArrObj ToBits(const std::vector<bool>& marks)
{
    BitArrObj bits;
    for (std::size_t i = 0; i < marks.size(); ++i)
        if (marks[i])
            bits.SetBit(static_cast<std::uint32_t>(i));
    return bits;
}

bool IsBlankOrControlStart(const wchar_t* text) { return text[0] >= 1 && text[0] <= 32; }

void WarnOfCalculation(const wxString& text)
{
    ShowMessageBox(text, wxOK | wxICON_EXCLAMATION | wxCENTRE, wxTheApp->GetTopWindow());
}

// A function the graph update may calculate: the entry of its last definition, which is the one
// that counts, and its name.
struct UpdateUnit {
    int last = 0;
    std::wstring name;
};

// The name of a label's function: without its square brackets.
std::wstring_view FunctionName(std::wstring_view label)
{
    if (label.size() >= 2 && label.front() == L'[' && label.back() == L']')
        return label.substr(1, label.size() - 2);
    return label;
}

// The functions of the list in the order their names first stand, each once: a later definition
// replaces an earlier one, which is then passed over. The label search is answered from one walk
// over the list, as the parser's search would answer it (a label is found under its own text and,
// in brackets, under the text inside them; the last entry found counts), since searching the list
// for every line made the update quadratic in the worksheet's length. The views look into the
// list's labels, which stay as they are meanwhile.
// `commentNames` tells whether a label other than a comment's could be found under a comment's text.
std::vector<UpdateUnit> UpdateUnits(FunctionArrObj& list, bool& commentNames)
{
    commentNames = false;
    const int cursor = list.GetIndex();
    const int last = list.GetLastIndex();
    const auto size = static_cast<std::size_t>(std::max(last, 0)) + 1;
    std::vector<std::wstring_view> labels(size);
    std::vector<std::wstring_view> names(size);
    std::unordered_map<std::wstring_view, int> lastDefinition(2 * size);
    // The entries of each name, linked from the first one on.
    std::unordered_map<std::wstring_view, std::pair<int, int>> firstAndLastOfName(size);
    std::vector<int> nextOfName(size, 0);
    for (int i = 1; i <= last && list.SetCurrent(i); ++i) {
        const KLPStr& text = list.GetCurrent()->label;
        const std::wstring_view label(text.GetData(), text.GetLength());
        labels[static_cast<std::size_t>(i)] = label;
        // An empty name is found at an empty label too.
        lastDefinition[label] = i;
        if (label.empty())
            continue;
        if (label.size() >= 2 && label.front() == L'[' && label.back() == L']')
            lastDefinition[label.substr(1, label.size() - 2)] = i;
        if (label.size() >= 2 && label.front() == L'[' && IsBlankOrControlStart(label.data() + 1))
            commentNames = true;
        const std::wstring_view name = FunctionName(label);
        names[static_cast<std::size_t>(i)] = name;
        const auto [entry, first] = firstAndLastOfName.try_emplace(name, i, i);
        if (!first) {
            nextOfName[static_cast<std::size_t>(entry->second.second)] = i;
            entry->second.second = i;
        }
    }
    std::vector<bool> done(size, false);
    std::vector<UpdateUnit> units;
    for (int i = 1; i <= last; ++i) {
        const std::wstring_view label = labels[static_cast<std::size_t>(i)];
        if (label.empty() || done[static_cast<std::size_t>(i)])
            continue;
        // What the search looks for: the label without an opening bracket, up to a closing one.
        std::wstring_view key = label.front() == L'[' ? label.substr(1) : label;
        key = key.substr(0, key.find(L']'));
        const auto found = lastDefinition.find(key);
        const int u = std::max(found != lastDefinition.end() ? found->second : 0, i);
        const std::wstring_view name = names[static_cast<std::size_t>(u)];
        done[static_cast<std::size_t>(u)] = true;
        // The same name between here and its last definition is done with it.
        if (const auto entries = firstAndLastOfName.find(name); entries != firstAndLastOfName.end()) {
            for (int k = entries->second.first; k != 0 && k < u; k = nextOfName[static_cast<std::size_t>(k)])
                if (k >= i)
                    done[static_cast<std::size_t>(k)] = true;
        }
        units.push_back(UpdateUnit { u, std::wstring(name) });
    }
    list.SetCurrent(cursor);
    return units;
}

} // namespace
} // namespace rv

void ViewCalculation::GetCurrentFunctionName(KLPStr& out)
{
    const CpxObj* entry = functions_ != nullptr ? functions_->GetCurrent() : nullptr;
    if (entry == nullptr)
        return;
    const KLPStr& label = entry->label;
    const unsigned n = label.GetLength();
    if (n >= 2 && label[0] == L'[' && label[n - 1] == L']')
        out.Append(label.GetData() + 1, n - 2);
    else
        out.Append(label);
}

bool ViewCalculation::Calculate(int mode, bool batch, TRVGraphControl* diagram, bool* stored)
{
    if (stored != nullptr)
        *stored = false;
    if (diagram == nullptr)
        diagram = view_.GetActiveDiagram();
    if (diagram == nullptr || functions_ == nullptr || view_.GetRVDocument() == nullptr)
        return false;
    std::vector<bool> used(static_cast<std::size_t>(functions_->GetLastIndex()) + 2, false);
    CalcJobRec job;
    job.mode = mode;
    job.view = &view_;
    job.diagram = diagram;
    GetCurrentFunctionName(job.name);
    job.used = batch ? nullptr : &used;
    const KLPStr& parameters = functions_->GetCurrent()->parameters;
    const unsigned n = parameters.GetLength();
    if (n > 0) {
        // Only ('graph name') is a parameter text a graph can be calculated with.
        const int index = functions_->GetIndex();
        if (n <= 4 || parameters[1] != L'\'' || parameters[n - 2] != L'\'') {
            ShowCalcError(ParserFehlerRec(kErrSyntax, 0, index, false, 0.0), true, nullptr);
            return false;
        }
        KLPStr graphName;
        graphName.Append(parameters.GetData() + 2, n - 4);
        job.graph = diagram->FindGraph(graphName.GetData());
        job.graphName = graphName;
        if (job.graph == nullptr) {
            ShowCalcError(ParserFehlerRec(kErrGraphNotFound, 0, index, false, 0.0), true, nullptr);
            return false;
        }
    }
    const wxString title = wxString::Format(wxT("%s '%s'"), _("Calculate"), job.name.GetData());
    // A batch keeps one progress for all its functions; a single calculation has its own.
    const bool ownProgress = progress_ == nullptr;
    if (ownProgress) {
        progress_ = new TRVBerechnenDlg(
            wxTheApp->GetTopWindow(), TRVBerechnenDlg::kHelpId, title, view_.GetRVDocument()->GetParser());
    } else {
        progress_->SetTitle(title);
    }
    if (!batch)
        diagram->PushDiagramUndo(DiagUndoItem::kUndoDiagram);
    progress_->SetFunction(&job);
    const int result = progress_->Run();
    progress_->SetFunction(nullptr);
    if (ownProgress) {
        delete progress_;
        progress_ = nullptr;
    }
    diagram->InvalidateLayout();
    diagram->Refresh();
    if (job.error.code != 0) {
        LocateCalcError(job);
        ShowCalcError(job.error, true, nullptr);
    }
    if (stored != nullptr)
        *stored = job.stored;
    if (!batch && job.stored) {
        diagram->AutoScale();
        view_.GetRVDocument()->Modify(true);
    } else if (!batch && rv::DiagramUndoCount() > 0) {
        // Nothing changed (an evaluation failed, the run was cancelled, the graph declined): no
        // step to undo, and the worksheet stays as it was.
        diagram->TrimUndo();
    }
    // The lines count as calculated either way, so that the automatic update does not try a
    // failing function again at every value asked for.
    if (!batch && view_.GetEditor() != nullptr)
        view_.GetEditor()->ScanLines(false, rv::ToBits(used));
    return result != wxID_CANCEL && job.error.code == 0;
}

void ViewCalculation::UpdateGraphs(bool activeOnly)
{
    if ((activeOnly && view_.GetActiveDiagram() == nullptr) || functions_ == nullptr || view_.GetEditor() == nullptr
        || view_.GetRVDocument() == nullptr) {
        return;
    }
    TRVGraphControl* const active = view_.GetActiveDiagram();
    const int current = functions_->GetIndex();
    // One progress for the whole batch; it appears only when the batch takes a while.
    const bool ownProgress = progress_ == nullptr;
    if (ownProgress) {
        progress_ = new TRVBerechnenDlg(
            wxTheApp->GetTopWindow(), TRVBerechnenDlg::kHelpId, wxString(), view_.GetRVDocument()->GetParser());
    }
    ReadFunctionsKept(*view_.GetEditor(), true);
    ParserObj* parser = view_.GetRVDocument()->GetParser();
    const int last = functions_->GetLastIndex();
    const auto vectorSize = static_cast<std::size_t>(last) + 2;
    std::vector<bool> allUsed(vectorSize, false);
    std::vector<TRVGraphControl*> diagrams;
    if (activeOnly) {
        diagrams.push_back(active);
    } else {
        for (wxWindow* child : view_.GetEditor()->GetChildren()) {
            auto* diagram = dynamic_cast<TRVGraphControl*>(child);
            if (diagram != nullptr && diagram->Data.AutoUpdate != 0)
                diagrams.push_back(diagram);
        }
    }
    // A function's graph is named by the function's name and what the diagram's range adds to it.
    // A name that begins with a blank could be a comment's text, whose change counts then.
    bool commentGraph = false;
    for (TRVGraphControl* diagram : diagrams) {
        DatFeldObj& graphList = diagram->Data.Graphs.GetGraphList();
        if (!diagram->Data.Graphs.HasGraphs())
            continue;
        const int cursor = graphList.GetIndex();
        graphList.MoveFirst();
        do {
            const std::wstring graph = graphList.GetCurrent()->GetName();
            commentGraph = commentGraph || (!graph.empty() && rv::IsBlankOrControlStart(graph.c_str()));
        } while (graphList.MoveNext());
        graphList.SetCurrent(cursor);
    }
    // The units are made again only when a reading changed what a name finds: an edit of a
    // comment's text or of a term keeps them.
    const std::uint64_t labelsStamp = GetFunctionLabelsStamp();
    if (units_.labelsStamp != labelsStamp || units_.commentNames || commentGraph) {
        const std::vector<rv::UpdateUnit> made = rv::UpdateUnits(*functions_, units_.commentNames);
        units_.lasts.clear();
        units_.names.clear();
        units_.byName.clear();
        for (std::size_t n = 0; n < made.size(); ++n) {
            units_.lasts.push_back(made[n].last);
            units_.names.push_back(made[n].name);
            units_.byName.emplace(made[n].name, n);
        }
        units_.labelsStamp = labelsStamp;
    }
    const std::unordered_multimap<std::wstring, std::size_t>& unitsByName = units_.byName;
    bool calculated = false;
    bool changed = false;
    for (TRVGraphControl* diagram : diagrams) {
        bool going = true;
        bool undoPushed = false;
        bool recalculated = false;
        // A function's graph is named by the function's name and what the diagram's range adds to
        // every name; only the diagram's few graphs are looked at, not every line again.
        const std::wstring ending = GraphNameEnding(*diagram);
        std::set<std::size_t> shown;
        DatFeldObj& graphList = diagram->Data.Graphs.GetGraphList();
        if (diagram->Data.Graphs.HasGraphs()) {
            const int cursor = graphList.GetIndex();
            graphList.MoveFirst();
            do {
                const std::wstring graph = graphList.GetCurrent()->GetName();
                if (graph.empty())
                    continue;
                bool found = false;
                if (graph.size() >= ending.size()
                    && graph.compare(graph.size() - ending.size(), ending.size(), ending) == 0) {
                    const auto [from, to] = unitsByName.equal_range(graph.substr(0, graph.size() - ending.size()));
                    for (auto it = from; it != to; ++it) {
                        shown.insert(it->second);
                        found = true;
                    }
                }
                // A graph made before the diagram's range changed (another mode, other Fourier
                // settings) carries another range text: the command finds its function as Update
                // graph does and calculates it in the range as it is now, which asks before it
                // makes the graph of the new name. Passed over, it was left as it was in silence.
                if (found || !activeOnly)
                    continue;
                const rv::GraphFunctionNames names
                    = rv::FunctionNamesOfGraph(graph, diagram->Data.Range, diagram->Data.Graphs);
                for (const std::wstring& name : names.lookup) {
                    const auto [from, to] = unitsByName.equal_range(name);
                    for (auto it = from; it != to; ++it)
                        shown.insert(it->second);
                    if (from != to)
                        break;
                }
            } while (graphList.MoveNext());
            graphList.SetCurrent(cursor);
        }
        for (const std::size_t n : shown) {
            if (!going)
                break;
            const int u = units_.lasts[n];
            // One evaluation tells whether the function depends on a changed line.
            ParserFehlerRec probeError;
            FunktionCalcJob probe(&probeError);
            probe.Diagram = &diagram->Data;
            probe.Formula = KLPStr(units_.names[n].c_str());
            probe.Probe = true;
            // The marks only ever add up: each probe marks straight into those of the whole pass
            // instead of a vector of every line per diagram.
            probe.Marks = &allUsed;
            functions_->SetCurrent(u);
            {
                TRVFunktionCalc calculator(parser, &probe);
                calculator.Step();
            }
            functions_->SetCurrent(u);
            if (activeOnly || probe.Probe) {
                if (!undoPushed) {
                    diagram->PushDiagramUndo(DiagUndoItem::kUndoDiagram);
                    undoPushed = true;
                }
                bool stored = false;
                going = Calculate(CalcJobRec::kModeUpdate, true, diagram, &stored);
                recalculated = recalculated || stored;
                calculated = true;
            }
        }
        if (recalculated) {
            diagram->AutoScale();
            changed = true;
        } else if (undoPushed && rv::DiagramUndoCount() > 0) {
            diagram->TrimUndo();
        }
    }
    // The lines count as calculated once tried, stored or not, so that the automatic update does
    // not try a failing function again at every value asked for; only a stored graph changes the
    // worksheet.
    if (calculated)
        view_.GetEditor()->ScanLines(false, rv::ToBits(allUsed));
    if (changed)
        view_.GetRVDocument()->Modify(true);
    if (ownProgress) {
        delete progress_;
        progress_ = nullptr;
    }
    functions_->SetCurrent(current);
    // The automatic update runs while the user types or rests the mouse on a line: the diagram
    // that was active is so again, but the keyboard focus stays where the user has it.
    view_.SetActiveDiagram(active, activeOnly);
}

std::wstring ViewCalculation::GraphNameEnding(TRVGraphControl& diagram)
{
    CalcRangeRec range = diagram.Data.Range;
    KLPStr suffix;
    range.GetParameterText(suffix, range.GetFirst(), diagram.Data.Graphs);
    range.GetRangeText(suffix, diagram.Data.Graphs);
    return std::wstring(suffix.GetData(), suffix.GetLength());
}

void ViewCalculation::LocateCalcError(CalcJobRec& job)
{
    if (job.error.function <= 0 || job.diagram == nullptr || functions_ == nullptr || view_.GetEditor() == nullptr)
        return;
    const int current = functions_->GetIndex();
    ReadFunctionsWithSubmodules(*functions_, true, view_.GetEditor());
    functions_->SetCurrent(current);
    ParserFehlerRec again;
    FunktionCalcJob locate(&again);
    locate.Diagram = &job.diagram->Data;
    locate.Formula = job.name;
    // The run may have put the diagram's graphs back as they were: the graph is looked up again.
    if (job.graph != nullptr) {
        locate.SourceGraph = job.diagram->FindGraph(job.graphName.GetData());
        if (locate.SourceGraph == nullptr)
            return;
    }
    locate.TypedPositions = true;
    {
        TRVFunktionCalc calculator(view_.GetRVDocument()->GetParser(), &locate);
        while (calculator.Step() && again.code == 0) { }
    }
    // The same fault, now with its place in the typed text; anything else keeps the first record.
    if (again.code == job.error.code && again.function == job.error.function)
        job.error = again;
    functions_->SetCurrent(current);
}

void ViewCalculation::ShowCalcError(const ParserFehlerRec& err, bool offerPosition, TRVEdit* editor)
{
    if (editor == nullptr)
        editor = view_.GetEditor();
    wxString message = rv::ParserFaultMessage(err);
    // A number written with the other separator is at fault as written, wherever X stood.
    const bool slip = !err.separatorWritten.empty();
    if (!slip && !err.number.empty()) {
        // The number is at fault wherever X stood.
        message += wxString::Format(_("\nThe number %s cannot be read."), wxString(err.number));
    } else if (!slip && err.hasX) {
        KLPStr x;
        if (view_.GetRVDocument() != nullptr && view_.GetRVDocument()->GetParser() != nullptr)
            view_.GetRVDocument()->GetParser()->FormatNumber(x, err.x, rv::ReadSetting(rv::setting::kNumberFormat), 0);
        // The fixed formats pad the number with a blank for the sign and one for the missing
        // prefix letter; inside the sentence they would stand as stray blanks.
        message += wxString::Format(_("\nLast X value was %s."), wxString(x.GetData()).Strip(wxString::both));
    }
    // An entry beyond the editor's lines (a submodule's function) has no place to show.
    const bool inEditor = editor != nullptr && err.function <= editor->GetLastLineIndex();
    if (err.function > 0 && offerPosition && inEditor) {
        message += _("\n\nShow error position ?");
        const int answer
            = rv::ShowMessageBox(message, wxYES_NO | wxICON_EXCLAMATION | wxCENTRE, wxTheApp->GetTopWindow());
        if (answer != wxYES)
            return;
        if (functions_ != nullptr)
            functions_->SetCurrent(err.function);
        const int offset = GetErrorOffset(editor, err.function, err.position);
        editor->SetSelectionOffsets(offset, offset, true);
        editor->SetFocus();
        return;
    }
    rv::WarnOfCalculation(message);
}

int ViewCalculation::GetErrorOffset(TRVEdit* editor, int index, int position)
{
    // The term begins behind the line's equals sign and the blanks after it, however the head is
    // written: "[f]" for f, with or without a parameter text, with any spacing.
    KLPStr text;
    editor->GetLineText(index - 1).GetPlainText(text);
    int column = 0;
    if (!rv::IsBlankOrControlStart(text.GetData())) {
        const int equal = rv::FindEqualSign(text.GetData());
        if (equal >= 0) {
            column = equal + 1;
            while (text[static_cast<unsigned>(column)] == L' ')
                ++column;
        }
    }
    const int length = static_cast<int>(text.GetLength());
    return editor->GetLineStartOffset(index - 1) + std::clamp(column + std::max(position, 0), 0, length);
}

void ViewCalculation::BracketLabels(FunctionArrObj* list, int from, int to)
{
    if (list == nullptr)
        return;
    const int current = list->GetIndex();
    if (to == 0)
        to = list->GetLastIndex();
    for (int i = std::max(from, 0); i <= to && list->SetCurrent(i); ++i) {
        KLPStr& label = list->GetCurrent()->label;
        if (label.GetLength() == 0 || label[0] == L'[' || label[0] <= L' ')
            continue;
        KLPStr bracketed(L"[");
        bracketed.Append(label);
        bracketed.Append(L']');
        label = bracketed;
    }
    list->SetCurrent(current);
}

void ViewCalculation::ForgetWindow(const wxWindow* window)
{
    for (const wxWindow* w = textTarget_; w != nullptr; w = w->GetParent()) {
        if (w == window) {
            textTarget_ = nullptr;
            return;
        }
    }
}

void ViewCalculation::EndProgress()
{
    delete progress_;
    progress_ = nullptr;
}

void ViewCalculation::InsertResult(const wchar_t* text, int selFrom, int selTo)
{
    // The single-value panel takes a result for the expression it evaluates itself.
    if (auto* panel = dynamic_cast<TRVEinzelwertPanel*>(view_.GetPanels().FindPanel(rv::xrc::pnlEinzelwert));
        panel != nullptr && panel->IsShown() && panel->IsOwnFunction()) {
        panel->InsertText(text, selFrom, selTo);
        return;
    }
    if (textTarget_ == nullptr)
        textTarget_ = view_.GetEditor();
    if (textTarget_ == nullptr)
        return;
    int start = 0;
    int end = 0;
    textTarget_->GetSelectionOffsets(start, end);
    const std::uint64_t generation = textTarget_->GetModel().GetGeneration();
    textTarget_->InsertText(text, true, true, true);
    // Turned down for the length of its line, the result leaves the selection where it was.
    if (textTarget_->GetModel().GetGeneration() == generation)
        return;
    textTarget_->SetSelectionOffsets(start + selFrom, start + selTo, true);
    textTarget_->SetFocus();
}

void ViewCalculation::UpdateGraphCommand()
{
    submodulesReported_.clear();
    if (view_.GetActiveDiagram() != nullptr && functions_ != nullptr && view_.GetEditor() != nullptr) {
        ReadFunctionsWithSubmodules(*functions_, true, view_.GetEditor());
        wxWindow* focus = wxWindow::FindFocus();
        const bool focused
            = focus != nullptr && (focus == view_.GetActiveDiagram() || view_.GetActiveDiagram()->IsDescendant(focus));
        const GraphManagerObj& graphs = view_.GetActiveDiagram()->Data.Graphs;
        bool going = true;
        if (focused && graphs.HasGraphs()) {
            // The diagram's current graph names the function to calculate, with what the diagram's
            // range added to its name when it was calculated (a Fourier graph's range) taken off:
            // the range may have changed since.
            TRVGraphControl& diagram = *view_.GetActiveDiagram();
            const std::wstring graph(diagram.GetCurrentGraphName());
            const rv::GraphFunctionNames names
                = rv::FunctionNamesOfGraph(graph, diagram.Data.Range, diagram.Data.Graphs);
            int u = 0;
            for (auto name = names.lookup.begin(); u == 0 && name != names.lookup.end(); ++name)
                u = view_.GetRVDocument()->GetParser()->FindLabel(name->c_str());
            if (u == 0) {
                rv::WarnOfCalculation(_("Graph specified as function parameter not found in current diagram !")
                    + wxString::Format(_("\n\nThe worksheet has no function \"%s\" for the graph \"%s\"."),
                        wxString(names.shown), wxString(graph)));
                going = false;
            } else {
                const int offset = view_.GetEditor()->GetLineStartOffset(u - 1);
                view_.GetEditor()->SetSelectionOffsets(offset, offset, true);
                functions_->SetCurrent(u);
            }
        }
        if (going)
            Calculate(CalcJobRec::kModeUpdate, false, nullptr);
    }
    EndProgress();
}

void ViewCalculation::UpdateAllGraphsCommand()
{
    submodulesReported_.clear();
    UpdateGraphs(true);
    EndProgress();
    if (view_.GetEditor() != nullptr)
        view_.GetEditor()->SetFocus();
}

void ViewCalculation::NewGraphCommand()
{
    if (view_.GetEditor() == nullptr || functions_ == nullptr)
        return;
    if (wxWindow::FindFocus() != view_.GetEditor()) {
        rv::WarnOfCalculation(_("Can only calculate graphs in function window !"));
        return;
    }
    submodulesReported_.clear();
    ReadFunctionsWithSubmodules(*functions_, true, view_.GetEditor());
    if (functions_->GetCurrent()->label.GetLength() == 0) {
        wxTextEntryDialog dialog(view_.GetEditor(), _("Enter name of function"), _("Function without name"), wxString(),
            wxOK | wxCANCEL | wxCENTRE);
        // Cancel ends the command: the graph would otherwise be calculated and its name asked
        // for a second time.
        if (dialog.ShowModal() != wxID_OK)
            return;
        if (!dialog.GetValue().empty()) {
            const int offset = view_.GetEditor()->GetLineStartOffset(functions_->GetIndex() - 1);
            view_.GetEditor()->SetSelectionOffsets(offset, offset, true);
            wxString head = dialog.GetValue();
            if (!head.StartsWith(wxT("[")))
                head = wxT("[") + head + wxT("]");
            head += wxT(" = ");
            view_.GetEditor()->InsertText(head.wc_str(), true, true, false);
            ReadFunctionsWithSubmodules(*functions_, true, view_.GetEditor());
        }
    }
    Calculate(CalcJobRec::kModeNew, false, nullptr);
    EndProgress();
    // The graph went into the active diagram, which may lie far off in a long worksheet: the user
    // sees where it went.
    if (TRVGraphControl* diagram = view_.GetActiveDiagram())
        view_.ScrollIntoView(*diagram);
}

void TRVView::ShowCalcError(const ParserFehlerRec& err, bool offerPosition, TRVEdit* editor)
{
    calculation_.ShowCalcError(err, offerPosition, editor);
}

void TRVView::InsertResult(const wchar_t* text, int selFrom, int selTo)
{
    calculation_.InsertResult(text, selFrom, selTo);
}

void TRVView::OnUpdateGraph(wxCommandEvent& /*event*/) { calculation_.UpdateGraphCommand(); }

void TRVView::OnUpdateAllGraphs(wxCommandEvent& /*event*/) { calculation_.UpdateAllGraphsCommand(); }

void TRVView::OnNewGraph(wxCommandEvent& /*event*/) { calculation_.NewGraphCommand(); }
