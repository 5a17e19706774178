/*
 * Runs the solver in steps on a worker thread and writes its progress into the dialog's editor.
 * The constructor makes the SolverObj; Init prepares the equations and either shows them and waits
 * for OK (single step) or starts the worker at once. OnIdle polls the worker and, when it has
 * ended, StepEnded writes the result, the step log and the conditions. In continuous mode it then
 * starts the next step, until the solver cannot go on; OK starts the next single step or ends the
 * dialog with kSolved or kNotSolved. Cancel, close and the destructor stop a running worker.
 */
#include "dialogs/solverdlg.h"

#include <cwchar>
#include <wx/button.h>
#include <wx/dataobj.h>
#include <wx/intl.h>
#include <wx/utils.h>

#include "controls/clipboardoffer.h"
#include "core/settings.h"
#include "editor/edit.h"
#include "editor/textcalc.h"
#include "solver/solvererrors.h"
#include "solver/solverobj.h"
#include "solver/solverthread.h"

namespace rv {
namespace {

// Headings are bold at this font height.
constexpr int kHeadingAttribute = kAttrHeightFollows | kAttrBold;
// Used with kAttrHeightFollows, which kHeadingAttribute includes.
constexpr int kHeadingHeight = 12;

// Matched as a prefix of the solver's text in ErrorText.
constexpr wchar_t kUnknownError[] = L"Unknown error !";
constexpr wchar_t kIndexLabel[] = L" Index:";

} // namespace
} // namespace rv

TRVSolverDlg::TRVSolverDlg(FunctionArrObj* equations, const wchar_t* solveFor, const wchar_t* keep,
    const wchar_t* keepTogether, int solverFlags, ParserObj* parserObj)
    : flags(solverFlags),
      debugOutput(rv::ReadSetting(rv::setting::kSolverDbgOut) != 0),
      parser(parserObj)
{
    // The debug log is handed over only when the debug output setting is on; the step log always
    // is.
    solver = std::make_unique<SolverObj>(
        equations, solveFor, keep, keepTogether, flags, parser, debugOutput ? &debugLog : nullptr, &stepLog);
    Bind(wxEVT_BUTTON, &TRVSolverDlg::OnOkButton, this, wxID_OK);
    Bind(wxEVT_CLOSE_WINDOW, &TRVSolverDlg::OnClose, this);
}

TRVSolverDlg::~TRVSolverDlg() { StopThread(); }

bool TRVSolverDlg::Init(wxWindow* parent, int helpId, const wxString& title)
{
    if (!TRVEditDlg::Init(parent, helpId, title))
        return false;
    solver->PrepareEquations();
    // The equations the job started with: the steps delete those they have substituted.
    equationCount = solver->GetEquationCount();
    // In single step mode nothing runs yet: the equations are shown and the first step waits for
    // OK.
    if ((flags & SolverObj::kFlagSingleStep) != 0) {
        InsertPlain(wxT(" "));
        InsertHeading(_("Equations to solve:") + wxT("\r\n") + wxString(solver->GetResultText()));
        InsertConditions();
    } else {
        SetReady(false);
        StartThread();
    }
    return true;
}

bool TRVSolverDlg::StartThread()
{
    // Only one worker at a time: false while one is still set.
    if (thread != nullptr)
        return false;
    MoveCaretToEnd();
    if ((flags & SolverObj::kFlagSingleStep) != 0) {
        InsertPlain(wxT(" "));
        InsertHeading(_("Elimination in progress...") + wxT("\r\n"));
    }
    SetReady(false);
    thread = std::make_unique<RVSolverThread>(solver.get());
    if (!rv::StartSolverThread(thread)) {
        // No worker means no step: it is reported, never taken for a step that ended.
        MoveCaretToEnd();
        InsertPlain(wxT(" "));
        // Not the system's size: the bare message, without the line on limits.
        InsertHeading(wxGetTranslation(wxString(rv::SolverErrorText(kErrSolverMemory).GetData())));
        wxBell();
        InsertPlain(wxT("\r\n "));
        return false;
    }
    return true;
}

wxString TRVSolverDlg::ErrorText(int code)
{
    constexpr int kSystem = 2;
    return ErrorText(code, kSystem);
}

wxString TRVSolverDlg::ErrorText(int code, int equationCount)
{
    const KLPStr text = rv::SolverErrorText(code);
    const std::size_t unknown = std::wcslen(rv::kUnknownError);
    // Code 0 is exempt; a text starting with the unknown marker becomes the translated marker plus
    // " Index:" and the code, e.g. code 57 gives the marker followed by " Index:57".
    if (code != 0 && std::wcsncmp(text.GetData(), rv::kUnknownError, unknown) == 0)
        return wxGetTranslation(rv::kUnknownError) + wxGetTranslation(rv::kIndexLabel) + wxString::Format("%d", code);
    if (text.GetLength() == 0)
        return wxString();
    wxString message = wxGetTranslation(wxString(text.GetData()));
    // A limit line is appended only when the solver has one for this code and equation count.
    if (const KLPStr limit = rv::SolverLimitText(code, equationCount); limit.GetLength() > 0)
        message += wxT("\n") + wxGetTranslation(wxString(limit.GetData()));
    return message;
}

void TRVSolverDlg::CopyDebugLog()
{
    // Through the program's own copy, so that Paste is offered for the log at once.
    if (debugOutput)
        rv::PutOnClipboard(new wxTextDataObject(wxString(debugLog.GetData())));
}

// Asking for more idle events while the worker runs keeps the polling going without any user
// input.
void TRVSolverDlg::OnIdle(wxIdleEvent& event)
{
    TRVEditDlg::OnIdle(event);
    event.Skip();
    if (thread == nullptr)
        return;
    if (!rv::SolverThreadEnded(*thread)) {
        event.RequestMore();
        return;
    }
    // StepEnded may start the next worker through StartThread, which refuses while `thread` is
    // set, so the ended worker is handed to FinishSolverThread first.
    rv::FinishSolverThread(thread);
    CopyDebugLog();
    StepEnded();
    event.RequestMore();
}

void TRVSolverDlg::StepEnded()
{
    const bool singleStep = (flags & SolverObj::kFlagSingleStep) != 0;
    const wxString result(solver->GetResultText());
    // On an error SetReady(true) is never called: the message, the step that failed and the
    // conditions are shown.
    if (const int code = solver->GetErrorCode(); code != 0) {
        MoveCaretToEnd();
        InsertPlain(wxT(" "));
        InsertHeading(ErrorText(code, equationCount));
        wxBell();
        InsertPlain(wxT("\r\n "));
        // A result that starts with "\r" names no label, so no isolation line is written.
        if (!result.StartsWith(wxT("\r")))
            InsertHeading(_("Error during isolation of ") + result);
        InsertConditions();
        // Only Cancel ends the dialog now.
        return;
    }
    // With neither solved nor able to continue, the result is shown with no prefix.
    if (singleStep) {
        SetReady(true);
        MoveCaretToEnd();
        InsertPlain(wxT(" "));
        if (result.empty()) {
            InsertHeading(_("No label to eliminate in this equation !") + wxT("\r\n"));
        } else {
            wxString prefix;
            if (solver->IsSolved())
                prefix = _("Solved for ");
            else if (solver->CanContinue())
                prefix = _("Eliminated label ");
            InsertHeading(prefix + result);
        }
        InsertStepLog();
        InsertConditions();
        return;
    }
    // Continuous mode appends each step's result and log and starts the next step, without
    // becoming ready in between.
    if (solver->CanContinue()) {
        InsertPlain(result);
        InsertStepLog();
        StartThread();
        return;
    }
    InsertConditions();
    SetReady(true);
    wxBell();
}

void TRVSolverDlg::OnOkButton(wxCommandEvent& /*event*/)
{
    // While a worker runs, OK only beeps.
    if (thread != nullptr) {
        wxBell();
        return;
    }
    SetReady(false);
    // Another single step runs only when the solver can continue, is not yet solved and has no
    // error; in every other case OK ends the dialog.
    if ((flags & SolverObj::kFlagSingleStep) != 0 && solver->CanContinue() && !solver->IsSolved()
        && solver->GetErrorCode() == 0) {
        StartThread();
        return;
    }
    EndModal(solver->IsSolved() ? kSolved : kNotSolved);
}

void TRVSolverDlg::OnCancel(wxCommandEvent& /*event*/)
{
    StopThread();
    CopyDebugLog();
    EndModal(kNotSolved);
}

void TRVSolverDlg::OnClose(wxCloseEvent& event)
{
    StopThread();
    event.Skip();
}

void TRVSolverDlg::StopThread()
{
    if (thread != nullptr)
        rv::CancelSolverThread(thread, *solver);
}

void TRVSolverDlg::MoveCaretToEnd()
{
    const int end = editor->GetTextLength();
    editor->SetSelectionOffsets(end, end, true);
}

void TRVSolverDlg::InsertPlain(const wxString& text)
{
    if (!text.empty())
        editor->InsertText(text.wc_str(), true, false, false);
}

// The start of the selection is taken before the insert, so only the inserted text is formatted;
// the caret then ends up after it, so later plain text does not take the heading format.
void TRVSolverDlg::InsertHeading(const wxString& text)
{
    int from = 0;
    int to = 0;
    editor->GetSelectionOffsets(from, to);
    editor->InsertText(text.wc_str(), true, false, false);
    int end = 0;
    int unused = 0;
    editor->GetSelectionOffsets(unused, end);
    editor->SetSelectionOffsets(from, end, false);
    editor->ApplyCharFormat(rv::kHeadingAttribute, rv::kHeadingHeight);
    editor->SetSelectionOffsets(end, end, true);
}

// The log is emptied before the lines are inserted, so each step shows only its own lines. The
// piece after the last "\n" is dropped: "a\r\nb\r\n" gives " a" and " b", each line translated on
// its own.
void TRVSolverDlg::InsertStepLog()
{
    const wxString log(stepLog.GetData());
    stepLog = L"";
    wxArrayString lines = wxSplit(log, '\n', 0);
    if (!lines.empty())
        lines.pop_back();
    for (wxString line : lines) {
        line.Replace(wxT("\r"), wxEmptyString);
        if (!line.empty())
            InsertPlain(wxT(" ") + wxGetTranslation(line) + wxT("\r\n"));
    }
}

void TRVSolverDlg::InsertConditions()
{
    // The conditions are shown only when kFlagKeepStepLog is set.
    if ((flags & SolverObj::kFlagKeepStepLog) != 0)
        InsertPlain(wxString(solver->GetConditionsText()));
}
