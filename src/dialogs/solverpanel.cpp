/*
 * Implements the interactive solver panel and the label substitution that Insert uses. An
 * operation button builds an operand from the expression field, StartOperation has the host make a
 * job record and starts a worker on it, and OnPoll hands the job back to the host once the worker
 * has ended. Set and Insert work on the user-interface thread only. Closing, Break and DetachHost
 * all drop a running job through StopJob first.
 */
#include "dialogs/solverpanel.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "core/charclass.h"
#include "core/help.h"
#include "dialogs/funktionspanel.h"
#include "dialogs/labelentry.h"
#include "dialogs/panelhost.h"
#include "res/xrcnames.h"
#include "solver/solverthread.h"
#include "solver/solvertools.h"

namespace rv {
namespace {

// Characters that continue a name: a label's text next to one of them is part of a longer name.
bool IsNameChar(wchar_t c) { return IsAsciiLetter(c) || IsDigit(c) || c == L'_' || c >= 0x80; }

// The operation buttons, their operation and whether the operand goes into brackets.
struct OperationButton {
    // Init binds by this name and OnOperation matches by it, both through GetXRCID, so the two ids
    // agree.
    const char* name;
    wchar_t operation;
    bool bracketed;
};
// Bracketing makes the typed text one operand: subtracting a+b sends (a+b), which subtracts the
// whole sum rather than only a.
constexpr OperationButton kOperations[] = {
    { "ID_MULTIPLY", L'*', true },
    { "ID_DIVIDE", L'/', true },
    { "ID_ADD", L'+', false },
    { "ID_SUBTRACT", L'-', true },
    { "ID_SOLVE", L'=', false },
};

// The index behind the quoted or bracketed part that starts at i and ends with `close`; the end of
// the text when it is not closed.
unsigned SkipTo(const wchar_t* data, unsigned length, unsigned i, wchar_t close)
{
    // Starting at i + 1 keeps the opening quote, which equals the closing one, from ending the run
    // at once. Example: [ab]x with i = 0 stops at j = 3 and returns 4.
    unsigned j = i + 1;
    while (j < length && data[j] != close)
        ++j;
    return j < length ? j + 1 : length;
}

} // namespace

int ReplaceLabelOperands(KLPStr& text, const KLPStr& label, const KLPStr& replacement)
{
    KLPStr name = label;
    const unsigned labelLength = label.GetLength();
    // A label given as [x] is searched as x; the label [] leaves an empty name, which replaces
    // nothing.
    if (labelLength >= 2 && label[0] == L'[' && label[labelLength - 1] == L']') {
        name = L"";
        name.Append(label.GetData() + 1, labelLength - 2);
    }
    const wchar_t* data = text.GetData();
    const unsigned length = text.GetLength();
    const unsigned nameLength = name.GetLength();
    if (nameLength == 0)
        return 0;
    KLPStr result;
    int replaced = 0;
    unsigned i = 0;
    while (i < length) {
        const wchar_t c = data[i];
        // Quoted text is copied unchanged, so a name inside a string is never replaced; an
        // unclosed quote copies the rest of the text.
        if (c == L'"' || c == L'\'') {
            const unsigned end = SkipTo(data, length, i, c);
            result.Append(data + i, end - i);
            i = end;
            continue;
        }
        if (c == L'[') {
            const unsigned end = SkipTo(data, length, i, L']');
            // Example: name x, text [x]: end = 3, and 3 - 0 - 2 = 1 matches the name, so the whole
            // reference is replaced. A reference to another label is copied whole.
            const bool closed = end <= length && data[end - 1] == L']' && end > i + 1;
            if (closed && end - i - 2 == nameLength && std::wcsncmp(data + i + 1, name.GetData(), nameLength) == 0) {
                result.Append(replacement);
                ++replaced;
            } else {
                result.Append(data + i, end - i);
            }
            i = end;
            continue;
        }
        // The length check keeps wcsncmp inside the text. Example: name a, replacement (t), text
        // 2*a+ab: the a at 2 lies between * and + and is replaced, the a at 4 is followed by b and
        // stays, giving 2*(t)+ab and a count of 1.
        const bool fits = i + nameLength <= length && std::wcsncmp(data + i, name.GetData(), nameLength) == 0;
        const bool startsFree = i == 0 || !IsNameChar(data[i - 1]) || !IsNameChar(name[0]);
        const bool endsFree
            = i + nameLength >= length || !IsNameChar(data[i + nameLength]) || !IsNameChar(name[nameLength - 1]);
        if (fits && startsFree && endsFree) {
            result.Append(replacement);
            ++replaced;
            i += nameLength;
            continue;
        }
        result.Append(c);
        ++i;
    }
    if (replaced > 0)
        text = result;
    return replaced;
}

} // namespace rv

TRVInteractiveSolverPanel::TRVInteractiveSolverPanel(PanelHostRole* host) : host_(host), poll_(this) { }

// StopJob runs before the members go, so a running worker is cancelled while the job it works on
// still exists.
TRVInteractiveSolverPanel::~TRVInteractiveSolverPanel() { StopJob(); }

void TRVInteractiveSolverPanel::Init()
{
    auto* expression = new TRVLabelComboBox(this, XRCID(rv::xrc::ID_EXPRESSION), host_);
    wxXmlResource::Get()->AttachUnknownControl(wxT("ID_EXPRESSION"), expression, this);
    for (const rv::OperationButton& button : rv::kOperations)
        Bind(wxEVT_BUTTON, &TRVInteractiveSolverPanel::OnOperation, this, wxXmlResource::GetXRCID(button.name));
    Bind(wxEVT_BUTTON, &TRVInteractiveSolverPanel::OnOptimize, this, XRCID(rv::xrc::ID_OPTIMIZE));
    Bind(wxEVT_BUTTON, &TRVInteractiveSolverPanel::OnSetCurrent, this, XRCID(rv::xrc::ID_SETCURRENT));
    Bind(wxEVT_BUTTON, &TRVInteractiveSolverPanel::OnInsert, this, XRCID(rv::xrc::ID_INSERT));
    Bind(wxEVT_BUTTON, &TRVInteractiveSolverPanel::OnBreak, this, XRCID(rv::xrc::ID_BREAK));
    Bind(wxEVT_BUTTON, &TRVInteractiveSolverPanel::OnCloseButton, this, wxID_CANCEL);
    Bind(wxEVT_BUTTON, &TRVInteractiveSolverPanel::OnHelp, this, wxID_HELP);
    Bind(wxEVT_CLOSE_WINDOW, &TRVInteractiveSolverPanel::OnClose, this);
    Bind(wxEVT_TIMER, &TRVInteractiveSolverPanel::OnPoll, this, poll_.GetId());
    Fit();
    UpdateControls();
}

bool TRVInteractiveSolverPanel::StartOperation(wchar_t operation, const wchar_t* operand, const wchar_t* typed)
{
    if (thread_ != nullptr || host_ == nullptr)
        return false;
    // Kept for the result's messages, which show the text as typed, not the bracketed operand.
    typed_ = typed != nullptr ? typed : L"";
    job_ = host_->RunInteractiveSolver(operand, operation);
    if (job_ == nullptr)
        return false;
    if (job_->solver.GetErrorCode() == 0) {
        thread_ = std::make_unique<InteractiveSolverThread>(job_.get());
        if (rv::StartSolverThread(thread_)) {
            poll_.Start(kPollMs);
            UpdateControls();
            return true;
        }
        // A worker that could not be started is reported as a memory error, the same way as a
        // refused job.
        job_->solver.GetErrorCode() = kErrSolverMemory;
    }
    // Refused before it ran: the error is shown and nothing changes.
    const std::unique_ptr<InteractiveSolverJob> refused = std::move(job_);
    host_->InsertSolverResult(refused->equations, &refused->solver, typed_.GetData());
    return false;
}

void TRVInteractiveSolverPanel::OnOperation(wxCommandEvent& event)
{
    const wxComboBox* expression = dynamic_cast<wxComboBox*>(FindWindow(XRCID(rv::xrc::ID_EXPRESSION)));
    const wxString text = expression != nullptr ? expression->GetValue() : wxString();
    for (const rv::OperationButton& button : rv::kOperations) {
        if (event.GetId() != wxXmlResource::GetXRCID(button.name))
            continue;
        const wxString operand = button.bracketed ? wxT("(") + text + wxT(")") : text;
        StartOperation(button.operation, operand.wc_str(), text.wc_str());
        return;
    }
}

// Optimize reads no expression: a fault is looked for in the equations only.
void TRVInteractiveSolverPanel::OnOptimize(wxCommandEvent& /*event*/) { StartOperation(L'+', L"0", L""); }

void TRVInteractiveSolverPanel::OnSetCurrent(wxCommandEvent& /*event*/)
{
    if (host_ == nullptr || thread_ != nullptr)
        return;
    host_->ReadCurrentFunctions(equations_, false);
    // Index 1 is the first entry. An empty list, or an entry without label or term, leaves the
    // stored equation as it was.
    if (!equations_.SetCurrent(1))
        return;
    const CpxObj& first = *equations_.GetCurrent();
    if (first.label.GetLength() == 0 || first.term.GetLength() == 0)
        return;
    insertLabel_ = first.label;
    // Example: y with term 2*x is stored as y and (2*x), so inserting it into y+1 gives (2*x)+1
    // with the sum kept whole.
    insertTerm_ = L"(";
    insertTerm_.Append(first.term);
    insertTerm_.Append(L')');
    if (auto* shown = dynamic_cast<wxTextCtrl*>(FindWindow(XRCID(rv::xrc::ID_CUREQUATION))))
        shown->ChangeValue(wxString(first.label.GetData()) + wxT(" = ") + wxString(first.term.GetData()));
}

void TRVInteractiveSolverPanel::OnInsert(wxCommandEvent& /*event*/)
{
    if (host_ == nullptr || thread_ != nullptr)
        return;
    host_->ReadCurrentFunctions(equations_, false);
    // Without a stored equation the entries are written back as read.
    if (insertLabel_.GetLength() > 0 && insertTerm_.GetLength() > 0) {
        for (int i = 1; i <= equations_.GetLastIndex(); ++i) {
            equations_.SetCurrent(i);
            CpxObj& entry = *equations_.GetCurrent();
            if (entry.label.GetLength() == 0 || entry.term.GetLength() == 0)
                continue;
            rv::ReplaceLabelOperands(entry.label, insertLabel_, insertTerm_);
            rv::ReplaceLabelOperands(entry.term.Edit(), insertLabel_, insertTerm_);
        }
    }
    host_->InsertSolverResult(equations_, nullptr, nullptr);
}

void TRVInteractiveSolverPanel::OnBreak(wxCommandEvent& /*event*/)
{
    StopJob();
    UpdateControls();
}

void TRVInteractiveSolverPanel::OnCloseButton(wxCommandEvent& /*event*/)
{
    StopJob();
    rv::CloseSidePanel(this);
}

void TRVInteractiveSolverPanel::OnHelp(wxCommandEvent& /*event*/) { rv::ShowHelpTopic(kHelpId); }

void TRVInteractiveSolverPanel::OnClose(wxCloseEvent& event)
{
    StopJob();
    event.Skip();
}

void TRVInteractiveSolverPanel::OnPoll(wxTimerEvent& /*event*/)
{
    if (thread_ == nullptr) {
        poll_.Stop();
        return;
    }
    // Nothing of the job is read until the worker has ended; until then the timer keeps polling.
    if (!rv::SolverThreadEnded(*thread_))
        return;
    poll_.Stop();
    rv::FinishSolverThread(thread_);
    // Moved out so that job_ and GetSolverRec no longer show it; it is freed after the host has
    // written the result back, and it is dropped without a host.
    const std::unique_ptr<InteractiveSolverJob> ended = std::move(job_);
    UpdateControls();
    if (host_ != nullptr)
        host_->InsertSolverResult(ended->equations, &ended->solver, typed_.GetData());
}

void TRVInteractiveSolverPanel::DetachHost()
{
    // The job is stopped while host_ is still set; afterwards every handler finds host_ null and
    // returns.
    StopJob();
    UpdateControls();
    host_ = nullptr;
    if (auto* expression = dynamic_cast<TRVLabelComboBox*>(FindWindow(XRCID(rv::xrc::ID_EXPRESSION))))
        expression->DetachHost();
}

void TRVInteractiveSolverPanel::StopJob()
{
    poll_.Stop();
    if (thread_ != nullptr && job_ != nullptr)
        rv::CancelSolverThread(thread_, job_->solver);
    // The worker goes before the record it works on.
    thread_.reset();
    job_.reset();
}

void TRVInteractiveSolverPanel::UpdateControls()
{
    const bool running = thread_ != nullptr;
    const int breakId = XRCID(rv::xrc::ID_BREAK);
    for (wxWindow* child : GetChildren()) {
        if (child->GetId() == wxID_CANCEL)
            continue;
        // Break is enabled exactly while a worker exists, every other child except the close
        // button exactly while none does.
        child->Enable(child->GetId() == breakId ? running : !running);
    }
}
