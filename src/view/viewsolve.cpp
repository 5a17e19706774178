// The solve and approximation commands: the solve options dialog and the solve dialog over the
// selected equations, the results written back into the worksheet; the fit of a function to
// typed points, to the current graph or to three points, inserted as a formula line.
#include <cmath>
#include <vector>
#include <wx/msgdlg.h>

#include "core/settings.h"
#include "core/sharednames.h"
#include "diagram/graphcontrol.h"
#include "dialogs/dialogparts.h"
#include "dialogs/naeherungdlg.h"
#include "dialogs/solverdlg.h"
#include "dialogs/umformendlg.h"
#include "editor/edit.h"
#include "editor/textcalc.h"
#include "parser/fieldnumber.h"
#include "parser/parser.h"
#include "platform/messagebox.h"
#include "solver/naeherung.h"
#include "solver/solverobj.h"
#include "view/trvview.h"

namespace rv {
namespace {

// The solve command's option to be reminded to save first.
constexpr int kOptAskSaveBeforeSolving = 0x20;
// A comment line of the solve command is written bold at the heading height.
constexpr int kCommentAttribute = kAttrHeightFollows | kAttrBold;
constexpr int kCommentHeight = 12;

// The three-point exponential fit gives up when the points lie on a line within this share, or
// when the X step or the fitted factor is below the smallest magnitude.
constexpr double kLineTolerance = 0.001;
constexpr double kTiny = 1e-30;

void Warn(const wxString& text)
{
    ShowMessageBox(text, wxOK | wxICON_EXCLAMATION | wxCENTRE, wxTheApp->GetTopWindow());
}

// The texts of a template between the file form and the form the user sees.
void ConvertTemplate(AuflVorlageStruct& t, const ZahlFormatObj& format, bool toUser)
{
    const auto convert = [&](KLPStr& text) {
        if (toUser)
            format.ToUserFormat(text);
        else
            format.FromUserFormat(text);
    };
    convert(t.ErgStr);
    convert(t.KeepStr);
    convert(t.KeeptogetherStr);
    for (bool more = t.ParamList.MoveFirst(); more; more = t.ParamList.MoveNext())
        convert(*t.ParamList.GetCurrent());
}

void ConvertTemplates(AuflVorlageObj& templates, const ZahlFormatObj& format, bool toUser)
{
    for (bool more = templates.MoveFirst(); more; more = templates.MoveNext())
        ConvertTemplate(*templates.GetCurrent(), format, toUser);
}

// What the worksheet stores of the solve command's inputs: its templates and the three histories.
struct SolveInputs {
    explicit SolveInputs(TRVDocument& doc)
        : results(doc.GetResultHistory()),
          keep(doc.GetKeepHistory()),
          keepTogether(doc.GetKeeptogetherHistory())
    {
        for (int i = 0; i <= doc.SolveTemplates.GetLastIndex(); ++i)
            templates.push_back(*doc.SolveTemplates.ElementAt(i));
    }
    bool operator==(const SolveInputs& other) const = default;

    std::vector<AuflVorlageStruct> templates;
    HistoryArr results;
    HistoryArr keep;
    HistoryArr keepTogether;
};

// Inserts text at the caret and returns the offsets of the inserted range.
std::pair<int, int> InsertAtCaret(TRVEdit& editor, const wchar_t* text)
{
    int from = 0;
    int to = 0;
    editor.GetSelectionOffsets(from, to);
    editor.InsertText(text, true, true, false);
    int end = 0;
    editor.GetSelectionOffsets(to, end);
    return { from, end };
}

// The exponential a + b*exp(c*(x - X1)) through three points of equidistant X (X3 is not read):
// empty when the points lie on a line or the X step is too small, or when the fit has no
// positive growth factor.
wxString ThreePointExponential(const ApproximationData& data, const ZahlFormatObj& format, int type)
{
    // Each text whole, as the dialog read it: a stored text that is no number gives no fit.
    const rv::FieldNumber points[] = { rv::ReadFieldNumber(format, data.XStr[0].GetData()),
        rv::ReadFieldNumber(format, data.XStr[1].GetData()), rv::ReadFieldNumber(format, data.YStr[0].GetData()),
        rv::ReadFieldNumber(format, data.YStr[1].GetData()), rv::ReadFieldNumber(format, data.YStr[2].GetData()) };
    for (const rv::FieldNumber& point : points)
        if (!point.ok())
            return {};
    const double x1 = points[0].value;
    const double x2 = points[1].value;
    const double y1 = points[2].value;
    const double y2 = points[3].value;
    const double y3 = points[4].value;
    const double d1 = y2 - y1;
    const double d2 = y3 - y1;
    const double twice = 2 * std::fabs(d1);
    if ((twice * (1 - kLineTolerance) <= std::fabs(d2) && std::fabs(d2) <= twice * (1 + kLineTolerance))
        || std::fabs(x2 - x1) < kTiny)
        return {};
    const double b = d1 * d1 / (d2 - 2 * d1);
    if (!(std::fabs(b) > kTiny))
        return {};
    const double q = (d1 + b) / b;
    if (!(q > kTiny))
        return {};
    const double a = y1 - b;
    const double c = std::log(q) / (x2 - x1);
    return wxString(rv::WriteThreePointExponential(format, type, a, b, c, x1, x2 - x1).GetData());
}

// The entry of a point list in which reading stopped, whole and as typed: reading may stop inside
// it ("30k,88,6" at ",6").
wxString EntryAt(const wxString& typed, std::size_t stopped)
{
    const std::size_t blank = typed.rfind(wxT(' '), stopped);
    const std::size_t from = blank == wxString::npos ? 0 : blank + 1;
    return typed.Mid(from).BeforeFirst(wxT(' '));
}

} // namespace
} // namespace rv

void TRVView::OnUpdateSolve(wxUpdateUIEvent& event)
{
    event.Enable(dynamic_cast<TRVEdit*>(wxWindow::FindFocus()) != nullptr);
}

void TRVView::OnUpdateApproximation(wxUpdateUIEvent& event) { event.Enable(true); }

void TRVView::OnSolve(wxCommandEvent& /*event*/)
{
    if (document_ == nullptr || editor_ == nullptr)
        return;
    TRVDocument& doc = *document_;
    TRVEdit* target = dynamic_cast<TRVEdit*>(wxWindow::FindFocus());
    if (target == nullptr)
        target = editor_;
    wxWindow* top = wxTheApp->GetTopWindow();
    if (doc.IsModified() && rv::IsOptionSet(rv::kOptAskSaveBeforeSolving)
        && rv::ShowMessageBox(_("Before solving functions the document should be saved. Save file now ?"),
               wxYES_NO | wxICON_QUESTION | wxCENTRE, top)
            == wxYES) {
        wxCommandEvent save(wxEVT_MENU, wxID_SAVE);
        if (wxDocManager* manager = GetDocumentManager())
            manager->ProcessEvent(save);
    }
    // A solve that ends without a result leaves the worksheet as it was, unless its inputs were
    // kept (a typed label in the history, a template stored or deleted).
    const rv::SolveInputs before(doc);
    const ZahlFormatObj format(*doc.GetParser());
    rv::ConvertTemplates(doc.SolveTemplates, format, true);

    int selStart = 0;
    int selEnd = 0;
    target->GetSelectionOffsets(selStart, selEnd);
    UmformenData data;
    data.functionSelection = selStart != selEnd ? 1 : 0;
    data.resultHistory = &doc.GetResultHistory();
    data.keepHistory = &doc.GetKeepHistory();
    data.keepTogetherHistory = &doc.GetKeeptogetherHistory();
    data.templates = &doc.SolveTemplates;
    // Solving for a label that none of the equations holds could only fail, after every other
    // label has been eliminated in vain: it is named before anything is solved.
    data.refusal = [this, target](const AuflVorlageStruct& t) {
        FunctionArrObj equations;
        ReadEquationsToSolve(*target, t, equations);
        if (rv::LabelOccursIn(equations, t.ErgStr))
            return wxString();
        return wxString::Format(_("%s does not occur in the selected equations"), wxString(t.ErgStr.GetData()));
    };
    int answer = wxID_CANCEL;
    {
        auto* dialog = new TRVUmformenDlg(&data);
        if (dialog->Init(top, TRVUmformenDlg::kHelpId, _("Solve functions")))
            answer = dialog->ShowModal();
        dialog->Destroy();
    }
    if (doc.SolveTemplates.GetLastIndex() < 0)
        doc.SolveTemplates.Append();
    doc.SolveTemplates.SetCurrent(0);
    *doc.SolveTemplates.GetCurrent() = data.templ;
    rv::ConvertTemplates(doc.SolveTemplates, format, false);

    const bool written = answer == wxID_OK && SolveSelection(*target, data);

    target->SetFocus();
    doc.SolveTemplates.SetCurrent(0);
    doc.SolveTemplates.GetCurrent()->Name = L"";
    if (written || !(rv::SolveInputs(doc) == before))
        doc.Modify(true);
}

void TRVView::ReadEquationsToSolve(TRVEdit& source, const AuflVorlageStruct& t, FunctionArrObj& equations)
{
    calculation_.ReadFunctions(equations, false, &source);
    if (&source == editor_)
        ViewCalculation::BracketLabels(&equations, 0, 0);
    KLStrListObj definitions = t.ParamList;
    int added = 0;
    for (bool more = definitions.MoveFirst(); more; more = definitions.MoveNext()) {
        if (equations.GetLastIndex() >= 1) {
            equations.SetCurrent(1);
            equations.Insert();
        } else {
            equations.Append();
        }
        ViewCalculation::SplitFunctionLine(definitions.GetCurrent()->GetData(), *equations.GetCurrent(), &source);
        ++added;
    }
    if (added > 0)
        ViewCalculation::BracketLabels(&equations, 1, added);
}

bool TRVView::SolveSelection(TRVEdit& source, const UmformenData& data)
{
    TRVDocument& doc = *document_;
    TRVEdit* target = &source;
    wxWindow* top = wxTheApp->GetTopWindow();
    // The edited template under its name (it is in file form again here).
    doc.SolveTemplates.SetCurrent(0);
    const AuflVorlageStruct stored = *doc.SolveTemplates.GetCurrent();
    bool replaced = false;
    for (int i = 1; i <= doc.SolveTemplates.GetLastIndex(); ++i) {
        doc.SolveTemplates.SetCurrent(i);
        if (doc.SolveTemplates.GetCurrent()->Name == stored.Name) {
            *doc.SolveTemplates.GetCurrent() = stored;
            replaced = true;
        }
    }
    if (!replaced && stored.Name.GetLength() > 0) {
        doc.SolveTemplates.Append();
        *doc.SolveTemplates.GetCurrent() = stored;
    }

    // The equations: the selected lines, the definitions of the template in front.
    const AuflVorlageStruct& t = data.templ;
    FunctionArrObj equations;
    ReadEquationsToSolve(*target, t, equations);
    KLStrListObj definitions = t.ParamList;

    const int flags = t.Mode + (t.Append & SolveTemplateBase::kSingleStep) + (t.Append & SolveTemplateBase::kShorten)
        + ((t.Append & SolveTemplateBase::kShowRules) != 0 ? SolverObj::kFlagKeepStepLog : 0);
    int result = TRVSolverDlg::kNotSolved;
    {
        auto* dialog = new TRVSolverDlg(
            &equations, t.ErgStr.GetData(), t.KeepStr.GetData(), t.KeeptogetherStr.GetData(), flags, doc.GetParser());
        if (dialog->Init(top, TRVSolverDlg::kHelpId, _("Solve functions")))
            result = dialog->ShowModal();
        dialog->Destroy();
    }
    if (result != TRVSolverDlg::kSolved)
        return false;
    if (target != editor_
        && rv::ShowMessageBox(_("Insert results in function editor\ninstead of current equations editor ?\nGraphs "
                                "can only be computed in function editor !"),
               wxYES_NO | wxICON_QUESTION, top)
            == wxYES)
        target = editor_;

    calculation_.ReadFunctions(*calculation_.GetFunctionList(), true, target);
    const bool append = (t.Append & SolveTemplateBase::kAppendResult) != 0;
    if (append) {
        const int end = target->GetTextLength();
        target->SetSelectionOffsets(end, end, true);
    } else if (target != &source) {
        // The equations solved are in the equations window, not here: no line of the worksheet
        // is replaced. The results go below the line where the worksheet's selection ends (the
        // caret's), or in front of it when the selection ends at its start.
        int from = 0;
        int to = 0;
        target->GetSelectionOffsets(from, to);
        const int line = target->GetLineFromOffset(to);
        int at = target->GetLineStartOffset(line);
        if (to != at)
            at = line + 1 < target->GetLastLineIndex() ? target->GetLineStartOffset(line + 1) : target->GetTextLength();
        target->SetSelectionOffsets(at, at, true);
    } else {
        // The source lines give way to the results.
        int from = 0;
        int to = 0;
        target->GetSelectionOffsets(from, to);
        int firstLine = target->GetLineFromOffset(from);
        int lastLine = firstLine;
        if (data.functionSelection != 0) {
            lastLine = target->GetLineFromOffset(to);
            if (to == target->GetLineStartOffset(lastLine) && lastLine > firstLine)
                --lastLine;
        } else {
            firstLine = lastLine = target->GetLineFromOffset(to);
        }
        const int start = target->GetLineStartOffset(firstLine);
        const int stop = lastLine + 1 < target->GetLastLineIndex() ? target->GetLineStartOffset(lastLine + 1)
                                                                   : target->GetTextLength();
        target->SetSelectionOffsets(start, stop, false);
        target->Cut();
    }
    // The results go in on lines of their own: behind a last line with text (the end of the
    // text), a line break first. The editor they went into is the one whose last line is ended,
    // not the one the equations came from.
    int insertStart = 0;
    int unused = 0;
    target->GetSelectionOffsets(insertStart, unused);
    if (insertStart != target->GetLineStartOffset(target->GetLineFromOffset(insertStart))) {
        target->InsertText(L"\r\n", true, true, false);
        target->GetSelectionOffsets(insertStart, unused);
    }
    const int firstInsertLine = target->GetLineFromOffset(insertStart);

    if ((t.Append & SolveTemplateBase::kAddComment) != 0) {
        wxString comment = wxT(" ") + wxString(t.Name.GetData()) + wxT(" ");
        if (definitions.GetLastIndex() >= 0) {
            const wxString separator(rv::ActiveSeparators().listSeparator.GetData());
            wxString list;
            for (bool more = definitions.MoveFirst(); more; more = definitions.MoveNext())
                list += (list.empty() ? wxString() : separator) + wxString(definitions.GetCurrent()->GetData());
            comment += wxT("(") + list + wxT(")");
        }
        comment += wxT("\r\n");
        if (comment.length() > 4) {
            const auto [start, end] = rv::InsertAtCaret(*target, comment.wc_str());
            target->SetSelectionOffsets(start, end, false);
            target->ApplyCharFormat(rv::kCommentAttribute, rv::kCommentHeight);
            target->SetSelectionOffsets(end, end, true);
        }
    }
    wxString results;
    for (int i = 1; i <= equations.GetLastIndex(); ++i) {
        equations.SetCurrent(i);
        const CpxObj& entry = *equations.GetCurrent();
        if (append && (entry.flags & CpxObj::kValueValid) == 0)
            continue;
        results += wxString(entry.label.GetData()) + wxT(" = ") + wxString(entry.term.GetData()) + wxT("\r\n");
    }
    if (!results.empty())
        rv::InsertAtCaret(*target, results.wc_str());
    int caret = 0;
    target->GetSelectionOffsets(unused, caret);
    const int caretLineStart = target->GetLineStartOffset(target->GetLineFromOffset(caret));
    target->SetSelectionOffsets(target->GetLineStartOffset(firstInsertLine), caretLineStart, true);
    return true;
}

void TRVView::OnApproximation(wxCommandEvent& /*event*/)
{
    if (document_ == nullptr || editor_ == nullptr)
        return;
    TRVDocument& doc = *document_;
    ApproximationData& data = doc.ApproximationData;
    int answer = wxID_CANCEL;
    {
        auto* dialog = new TRVNaeherungDlg(&data);
        if (dialog->Init(wxTheApp->GetTopWindow(), TRVNaeherungDlg::kHelpId, _("Approximation function")))
            answer = dialog->ShowModal();
        dialog->Destroy();
    }
    if (answer != wxID_OK)
        return;
    const ZahlFormatObj format(*doc.GetParser());
    wxString result;
    if (data.Mode == ApproximationData::kThreePointExponential) {
        const int type = rv::ReadSetting(rv::setting::kNumberFormat) != 0 ? ZahlFormatObj::kFormatExp4
                                                                          : ZahlFormatObj::kFormatTrimmed;
        result = rv::ThreePointExponential(data, format, type);
    } else {
        NaeherungObj fitter(format);
        if (data.CurGraph && activeDiagram_ != nullptr && activeDiagram_->Data.Graphs.HasGraphs()) {
            // The graph's own numbers go to the fit, not their six-digit text; the points typed in
            // the list stay the record's, for the next fit from them.
            const GraphDataObj& graph = activeDiagram_->Data.Graphs.GetCurrentGraph();
            const int n = graph.GetCount();
            if (data.NumPts > n)
                data.NumPts = n;
            const int count = data.NumPts;
            PktRec& points = fitter.points;
            int p = 0;
            for (int i = 0; i < count && n > 0; ++i) {
                if (i == count - 1)
                    p = n - 1;
                // The element after the last point can always be written.
                const int at = points.GetCount();
                points.GetX()[at] = graph.GetX(p);
                points.GetY()[at] = graph.GetY(p).re;
                if (!points.SetCount(at + 1))
                    break;
                if (count > 1) {
                    const int next = static_cast<int>(std::floor((n - 1) * double(i + 1) / (count - 1) + 0.5));
                    p = next == p ? next + 1 : next;
                }
            }
            if (points.GetCount() < 2) {
                rv::Warn(_("Couldn't read points !"));
                return;
            }
        } else {
            std::size_t stopped = 0;
            const bool read = rv::ReadApproxPoints(fitter, data.ParamStr.GetData(), &stopped);
            const wxString typed(data.ParamStr.GetData());
            if (!read || stopped < typed.length()) {
                // Every entry read, there are too few points; else the entry that did not read.
                rv::Warn(stopped >= typed.length() ? _("Couldn't read points !")
                                                   : rv::NoPointMessage(rv::EntryAt(typed, stopped), format));
                return;
            }
        }
        const KLPStr fit = data.Mode == ApproximationData::kPolynomial ? rv::FitInterpolationPolynomial(fitter)
                                                                       : rv::FitRegression(fitter, data.Mode);
        result = wxString(fit.GetData());
    }
    if (result.empty()) {
        rv::Warn(_("Function couldn't be generated !"));
        return;
    }
    calculation_.ReadFunctions(*calculation_.GetFunctionList(), true, editor_);
    const int end = editor_->GetTextLength();
    editor_->SetSelectionOffsets(end, end, true);
    // The formula goes on a line of its own: into the last line when that is empty (the one the
    // last insertion ended with, or an empty worksheet's), where a line break would leave an empty
    // line, which the worksheet keeps as an empty function.
    KLPStr last;
    editor_->GetLineText(editor_->GetLastLineIndex()).GetPlainText(last);
    wxString line = last.GetLength() > 0 ? wxT("\r\n") : wxT("");
    if (data.ErgStr.GetLength() > 0)
        line += wxT("[") + wxString(data.ErgStr.GetData()) + wxT("] = ");
    line += result.Strip(wxString::leading) + wxT("\r\n");
    const auto [start, stop] = rv::InsertAtCaret(*editor_, line.wc_str());
    editor_->SetSelectionOffsets(start, stop, true);
    doc.Modify(true);
}
