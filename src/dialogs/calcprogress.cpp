/*
 * Drives a graph calculator step by step for each job and shows its progress in a progress dialog
 * that is created only when needed. It also stores the finished graphs into the job's diagram.
 * SetFunction builds the calculator for a job and Run steps it, storing a graph each time the
 * parameter index changes; Finish stores the last graph. Before the first store of a job,
 * StoreResult copies the diagram's graphs, and RestoreGraphs puts that copy back after a cancel or
 * an error. The show delay lives in this file rather than in each object, so SetShowDelay changes
 * it for every instance.
 */
#include "dialogs/calcprogress.h"

#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include "core/settings.h"
#include "diagram/diagramdialogs.h"
#include "diagram/funktioncalc.h"
#include "diagram/graphcontrol.h"
#include "platform/messagebox.h"

namespace {

// The graph defaults of the settings: interpolation 0 single points, 1 interpolated, 2
// interpolated and marked.
int DefaultInterpolation(int display)
{
    // Bit 1 wins over bit 2: display 3 gives 1, display 2 gives 2, and display 0 gives 0.
    if ((display & 1) != 0)
        return 1;
    return (display & 2) != 0 ? 2 : 0;
}

wxString ModeMessage(const TRVFunktionCalc& calculator)
{
    switch (calculator.GetMode()) {
    case CalcRangeRec::kModeFourier:
        return _("Calculate coefficients");
    case CalcRangeRec::kModeSweep:
    case CalcRangeRec::kModeList:
        return wxString::Format(_("Value calculation - parameter %i"), calculator.GetParamIndex());
    case CalcRangeRec::kModeSum:
        return _("Value calculation with summing");
    default:
        return _("Value calculation");
    }
}

// This value is read by every Refresh call of every instance; only SetShowDelay changes it.
std::chrono::milliseconds showDelay = TRVBerechnenDlg::kShowDelay;

} // namespace

TRVBerechnenDlg::TRVBerechnenDlg(wxWindow* parent, int helpId, const wxString& title, ParserObj* parser)
    : parent_(parent),
      helpId_(helpId),
      title_(title),
      parser_(parser),
      start_(Clock::now())
{
}

TRVBerechnenDlg::~TRVBerechnenDlg()
{
    if (dialog_ != nullptr) {
        // Hide takes the box off the screen at once, and Destroy leaves its deletion to the
        // toolkit.
        dialog_->Hide();
        dialog_->Destroy();
    }
}

std::chrono::milliseconds TRVBerechnenDlg::SetShowDelay(std::chrono::milliseconds delay)
{
    const std::chrono::milliseconds previous = showDelay;
    showDelay = delay;
    return previous;
}

void TRVBerechnenDlg::SetTitle(const wxString& title)
{
    title_ = title;
    if (dialog_ != nullptr)
        dialog_->SetTitle(title);
}

void TRVBerechnenDlg::SetFunction(CalcJobRec* job)
{
    job_ = job;
    // The copy is dropped so that a cancel in this job cannot bring back graphs saved during the
    // previous job.
    savedGraphs_.reset();
    // The calculator is released before calcJob_ because it was built with a pointer to that job.
    calculator_.reset();
    calcJob_.reset();
    if (job_ == nullptr)
        return;
    calcJob_ = std::make_unique<FunktionCalcJob>(&job_->error);
    calcJob_->Formula = job_->name;
    calcJob_->SourceGraph = job_->graph;
    calcJob_->Diagram = job_->diagram != nullptr ? &job_->diagram->Data : nullptr;
    calcJob_->Marks = job_->used;
    calculator_ = std::make_unique<TRVFunktionCalc>(parser_, calcJob_.get());
    // The dialog may appear here already, once the batch has run longer than the delay.
    ShowProgress(0, ModeMessage(*calculator_));
}

bool TRVBerechnenDlg::ShowProgress(int value, const wxString& message)
{
    // The calculator counts from -1 before the first tenth; the gauge starts at 0.
    value_ = value < 0 ? 0 : value;
    // A pending message that has not been shown yet survives an update that brings no text.
    if (!message.empty())
        message_ = message;
    return Refresh();
}

bool TRVBerechnenDlg::Refresh()
{
    const Clock::time_point now = Clock::now();
    if (dialog_ == nullptr) {
        // Example: with the 300 ms delay, no dialog exists until 300 ms after construction; after
        // that, calls less than 33 ms apart do nothing.
        if (now - start_ < showDelay)
            return true;
        dialog_ = new wxProgressDialog(
            title_, message_, TRVFunktionCalc::kProgressSteps, parent_, wxPD_CAN_ABORT | wxPD_APP_MODAL);
        dialog_->SetId(helpId_);
        dialog_->Centre(wxBOTH);
    } else if (now - lastRefresh_ < kRefreshPeriod) {
        return true;
    }
    lastRefresh_ = now;
    const wxString message = message_;
    // Clearing the message means a later refresh that brings no new text passes an empty string,
    // and Update then keeps the text already shown.
    message_.clear();
    return dialog_->Update(value_, message);
}

wxWindow* TRVBerechnenDlg::QuestionParent() const
{
    // Once the dialog exists, questions take it as their parent; before that they use the view's
    // window.
    return dialog_ != nullptr ? static_cast<wxWindow*>(dialog_) : parent_;
}

int TRVBerechnenDlg::Run()
{
    // No modal dialog hook: the run is no modal loop of its own, and dialogs it asks (a name, a
    // new graph) go to the hooks themselves.
    if (job_ == nullptr || calculator_ == nullptr)
        return wxID_CANCEL;
    // This job finished without stepping at all.
    if (calculator_->IsDone()) {
        // A range that cannot be stepped fails before the first point.
        const int result = job_->error.code != 0 ? wxID_CANCEL : wxID_OK;
        job_ = nullptr;
        return result;
    }
    // Between the calculator's tenths the clock is read now and then, so that a long tenth
    // still shows the dialog in time and keeps its Cancel button alive.
    constexpr unsigned kStepsBetweenLooks = 256;
    unsigned steps = 0;
    for (;;) {
        // These values are read before Step so that any change Step makes picks which update
        // follows.
        const int paramIndex = calculator_->GetParamIndex();
        const bool state = calculator_->GetStateFlag();
        const int progress = calculator_->GetProgress();
        const bool more = calculator_->Step();
        bool going = true;
        // A new parameter index means the graph for the previous value is complete, so it is
        // stored under its point label before the message is shown.
        if (calculator_->GetParamIndex() != paramIndex) {
            KLPStr name;
            const double value = calculator_->GetValue();
            calculator_->GetPointLabel(name, &value);
            StoreResult(name.GetData());
            going = ShowProgress(calculator_->GetProgress(),
                wxString::Format(_("Value calculation - parameter %i"), calculator_->GetParamIndex()));
        } else if (calculator_->GetStateFlag() != state) {
            going = ShowProgress(calculator_->GetProgress(), _("Value calculation"));
        } else if (calculator_->GetProgress() != progress) {
            going = ShowProgress(calculator_->GetProgress(), wxString());
        } else if (++steps % kStepsBetweenLooks == 0) {
            going = Refresh();
        }
        if (!going) {
            // A cancelled run leaves the diagram as it was: no partial graph replaces a whole one.
            RestoreGraphs();
            job_ = nullptr;
            return wxID_CANCEL;
        }
        if (calculator_->IsDone())
            return Finish();
        // Step reported no more work but the calculator is not done: job_ stays set, so the next
        // Run goes on from here.
        if (!more)
            return wxID_OK;
    }
}

int TRVBerechnenDlg::Finish()
{
    int result = wxID_OK;
    if (job_->error.code != 0) {
        // An evaluation error leaves no graph cut short at the fault in the diagram.
        RestoreGraphs();
        result = wxID_CANCEL;
    } else {
        StoreResult(nullptr);
    }
    job_ = nullptr;
    return result;
}

void TRVBerechnenDlg::StoreResult(const wchar_t* name)
{
    if (job_ == nullptr || calculator_ == nullptr || job_->diagram == nullptr)
        return;
    KLPStr graphName;
    if (name != nullptr)
        graphName = name;
    else
        calculator_->GetPointLabel(graphName, nullptr);
    // A single point, or none, makes no graph.
    if (calculator_->GetPointCount() <= 1)
        return;
    calculator_->SetGraphProperties(graphName.GetData(), rv::ReadSetting(rv::setting::kGraphSymb),
        rv::ReadSetting(rv::setting::kGraphOpt), DefaultInterpolation(rv::ReadSetting(rv::setting::kGraphDarst)));
    TRVGraphControl* diagram = job_->diagram;
    GraphManagerObj& graphs = diagram->Data.Graphs;
    // The copy is made only before the first store of a job, so that later stores in the same job
    // keep the state from before it.
    if (savedGraphs_ == nullptr) {
        savedGraphs_ = std::make_unique<GraphManagerObj>(graphs);
        savedCurrent_ = diagram->Data.AkGraph;
    }
    if (job_->mode == CalcJobRec::kModeUpdate) {
        // Update mode starts at the first graph and steps with SelectGraph(-1) until the current
        // graph's name matches or stepping fails. Without a match nothing is stored.
        if (graphs.HasGraphs() && graphs.FindGraph(graphName.GetData()) != nullptr) {
            graphs.SelectFirstGraph();
            while (!(graphName == graphs.GetCurrentGraph().GetName()) && graphs.SelectGraph(-1)) { }
            if (graphName == graphs.GetCurrentGraph().GetName()) {
                calculator_->StoreIntoCurrentGraph();
                job_->stored = true;
            }
            return;
        }
        // When the named graph is missing, the user decides whether a new graph is made.
        const int answer = rv::ShowMessageBox(
            wxString::Format(_("Graph with name '%s' not found, create new graph ?"), graphName.GetData()),
            wxYES_NO | wxICON_QUESTION, QuestionParent());
        if (answer != wxYES)
            return;
    }
    // The dialog may change the name, or the user may decline it; a declined name leaves stored
    // unchanged.
    if (diagram->AskUniqueGraphName(graphName, QuestionParent(), false) == rv::kDialogOk) {
        calculator_->StoreAsNewGraph(graphName.GetData());
        job_->stored = true;
    }
}

void TRVBerechnenDlg::RestoreGraphs()
{
    if (savedGraphs_ == nullptr || job_ == nullptr || job_->diagram == nullptr)
        return;
    DiagDataObj& data = job_->diagram->Data;
    data.Graphs = *savedGraphs_;
    data.AkGraph = savedCurrent_;
    // AkGraph is restored as it was, but it is selected only when it is positive.
    if (savedCurrent_ > 0)
        data.Graphs.SelectGraph(savedCurrent_);
    // Dropping the copy makes a second call do nothing until the next store takes a new copy.
    savedGraphs_.reset();
    job_->stored = false;
}
