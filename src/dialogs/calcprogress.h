// The calculation progress dialog: it drives the graph calculator of one function step by step on
// the user-interface thread, shows the progress between steps (each update lets the toolkit run
// its pending events, so the Cancel button stays alive) and stores the finished graphs into the
// diagram. The worksheet view builds one job per function (CalcJobRec), hands it over with
// SetFunction and runs ShowModal; the job's error record tells it afterwards why a run stopped.
//
// A run stores only whole graphs: when it is cancelled or an evaluation fails, the graphs it
// stored for earlier parameter values are taken back too, so the diagram keeps exactly the graphs
// it had before the run.
#pragma once

#include <memory>
#include <vector>
#include <wx/progdlg.h>

#include "core/klpstr.h"
#include "parser/parsertypes.h"

class FunktionCalcJob;
class GraphDataObj;
class GraphManagerObj;
class ParserObj;
class TRVFunktionCalc;
class TRVGraphControl;
class wxView;

// One call of the view's calculation: what the progress dialog reads of it.
struct CalcJobRec {
    static constexpr int kModeNew = 0; // add the result as a new graph
    static constexpr int kModeUpdate = 1; // replace the graph of the function's name

    int mode = kModeUpdate;
    wxView* view = nullptr;
    TRVGraphControl* diagram = nullptr;
    KLPStr name; // the function's label without its square brackets
    GraphDataObj* graph = nullptr; // named by the parameter text; its X values are used
    std::vector<bool>* used = nullptr; // receives the entries the first evaluation used; null: none
    ParserFehlerRec error; // code 0: none
};

class TRVBerechnenDlg : public wxProgressDialog {
public:
    static constexpr int kHelpId = 3007;

    // Shown at once, application-modal, with a Cancel button; the parser is not owned.
    TRVBerechnenDlg(wxWindow* parent, int helpId, const wxString& title, ParserObj* parser);
    ~TRVBerechnenDlg() override;

    // Prepares the calculation of the job (not owned; it must outlive the run).
    void SetFunction(CalcJobRec* job);
    // Runs the calculation: wxID_OK when it ran to its end, wxID_CANCEL when it was cancelled,
    // failed, or there was no job.
    int ShowModal() override;
    // Stores the graph computed so far under the name (null: the calculator's own name for it).
    void StoreResult(const wchar_t* name);
    // Stores the last graph and ends the run.
    int Finish();

    // The question for a new name while the name is empty or taken by a graph of the diagram:
    // wxID_OK with a free name, wxID_CANCEL when the user gives up (at once when quiet).
    static int AskUniqueGraphName(TRVGraphControl* diagram, KLPStr& name, wxWindow* parent, bool quiet);

private:
    // One progress update; false when the user pressed Cancel.
    bool ShowProgress(int value, const wxString& message);
    // Takes back what this run stored, after a cancel or an error.
    void RestoreGraphs();

    ParserObj* parser_;
    CalcJobRec* job_ = nullptr;
    std::unique_ptr<TRVFunktionCalc> calculator_;
    std::unique_ptr<FunktionCalcJob> calcJob_;
    // The diagram's graphs before the run stored anything; empty while it stored nothing.
    std::unique_ptr<GraphManagerObj> savedGraphs_;
    int savedCurrent_ = 0;
};
