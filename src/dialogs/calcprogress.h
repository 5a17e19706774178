// The calculation progress: it drives the graph calculator of one function step by step on the
// user-interface thread and stores the finished graphs into the diagram. One progress object serves
// a whole batch of functions ("Update all graphs"); the worksheet view builds one job per function
// (CalcJobRec), hands it over with SetFunction and runs it with Run; the job's error record tells it
// afterwards why a run stopped.
//
// The progress dialog appears only when the batch runs longer than a short delay: a calculation
// that ends sooner shows nothing. Once shown, it is refreshed (which lets the toolkit run its
// pending events, so that the Cancel button stays alive) at most about 30 times a second.
//
// A run stores only whole graphs: when it is cancelled or an evaluation fails, the graphs it
// stored for earlier parameter values are taken back too, so the diagram keeps exactly the graphs
// it had before the run.
#pragma once

#include <chrono>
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
    KLPStr graphName; // that graph's name
    std::vector<bool>* used = nullptr; // receives the entries the first evaluation used; null: none
    ParserFehlerRec error; // code 0: none
    // Whether the run left a graph stored in the diagram (not all taken back, not declined).
    bool stored = false;
};

class TRVBerechnenDlg {
public:
    static constexpr int kHelpId = 3007;
    // The batch's time before the dialog appears, and the least time between two refreshes.
    static constexpr std::chrono::milliseconds kShowDelay { 300 };
    static constexpr std::chrono::milliseconds kRefreshPeriod { 33 };

    // The batch's clock starts here; the parser is not owned. The dialog, application-modal with a
    // Cancel button, has the parent, the help id and the title.
    TRVBerechnenDlg(wxWindow* parent, int helpId, const wxString& title, ParserObj* parser);
    ~TRVBerechnenDlg();
    TRVBerechnenDlg(const TRVBerechnenDlg&) = delete;
    TRVBerechnenDlg& operator=(const TRVBerechnenDlg&) = delete;

    // The title of the function calculated next (the dialog's when it is shown).
    void SetTitle(const wxString& title);
    // Prepares the calculation of the job (not owned; it must outlive the run).
    void SetFunction(CalcJobRec* job);
    // Runs the calculation: wxID_OK when it ran to its end, wxID_CANCEL when it was cancelled,
    // failed, or there was no job.
    int Run();
    // Stores the graph computed so far under the name (null: the calculator's own name for it).
    void StoreResult(const wchar_t* name);
    // Stores the last graph and ends the run.
    int Finish();
    // The dialog; null until the batch has run for the delay.
    wxProgressDialog* GetDialog() const { return dialog_; }

    // Test hook: tests that need the dialog at once set the delay to 0; the previous delay is returned.
    static std::chrono::milliseconds SetShowDelay(std::chrono::milliseconds delay);

private:
    using Clock = std::chrono::steady_clock;

    // One progress update (an empty message keeps the one shown); false when the user pressed
    // Cancel.
    bool ShowProgress(int value, const wxString& message);
    // Shows or refreshes the dialog when it is due; false when the user pressed Cancel.
    bool Refresh();
    // Takes back what this run stored, after a cancel or an error.
    void RestoreGraphs();
    // The parent of questions asked during a run.
    wxWindow* QuestionParent() const;

    wxWindow* parent_;
    int helpId_;
    wxString title_;
    ParserObj* parser_;
    wxProgressDialog* dialog_ = nullptr;
    Clock::time_point start_;
    Clock::time_point lastRefresh_;
    int value_ = 0;
    wxString message_; // the message to show at the next refresh; empty: none new
    CalcJobRec* job_ = nullptr;
    std::unique_ptr<TRVFunktionCalc> calculator_;
    std::unique_ptr<FunktionCalcJob> calcJob_;
    // The diagram's graphs before the run stored anything; empty while it stored nothing.
    std::unique_ptr<GraphManagerObj> savedGraphs_;
    int savedCurrent_ = 0;
};
