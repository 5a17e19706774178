// The label entry dialog, the side-panel toggles and the two steps of the interactive solver that
// go through the view: preparing a job from the text target's selected lines, and writing the
// transformed equations back in their place.
//
// A side panel is made on first use, loaded from its layout into the child frame, and afterwards
// only shown and hidden; its close button deletes it, and the next toggle makes a new one. The
// menu items of the panels are ticked while the child frame holds the panel, shown or not. Open
// panels are part of the worksheet, so a toggle marks it modified.
#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/xrc/xmlres.h>

#include "app/mainframe.h"
#include "core/settings.h"
#include "core/sharednames.h"
#include "dialogs/dialogparts.h"
#include "dialogs/einzelwertpanel.h"
#include "dialogs/funktionspanel.h"
#include "dialogs/labelentry.h"
#include "dialogs/solverdlg.h"
#include "dialogs/solverpanel.h"
#include "dialogs/submodulespanel.h"
#include "editor/edit.h"
#include "solver/solverthread.h"
#include "solver/solvertools.h"
#include "view/trvview.h"

namespace rv {
namespace {

constexpr char kFunctionPanel[] = "pnlFunktionen";
constexpr char kSolverPanel[] = "pnlInteractiveSolver";

// Loads the layout into a new panel of the frame; null (and no panel) when the layout is missing.
template <typename Panel> Panel* LoadPanel(Panel* panel, wxWindow* frame, const char* name)
{
    if (!wxXmlResource::Get()->LoadPanel(panel, frame, name)) {
        delete panel;
        return nullptr;
    }
    panel->Init();
    panel->Fit();
    return panel;
}

} // namespace
} // namespace rv

wxWindow* TRVView::FindPanel(const char* name) const
{
    wxWindow* frame = GetFrame();
    return frame != nullptr ? frame->FindWindow(wxXmlResource::GetXRCID(name)) : nullptr;
}

template <typename Create> void TRVView::TogglePanel(const char* name, Create create)
{
    auto* frame = dynamic_cast<RVMDIChildFrame*>(GetFrame());
    if (frame == nullptr)
        return;
    wxWindow* focus = wxWindow::FindFocus();
    wxWindow* panel = FindPanel(name);
    wxWindow* shown = nullptr;
    if (panel == nullptr) {
        shown = create(frame);
    } else if (panel->IsShown()) {
        panel->Hide();
    } else {
        shown = panel;
    }
    frame->LayoutPanels(shown);
    if (document_ != nullptr)
        document_->Modify(true);
    // A window of the panel just hidden cannot keep the focus.
    if (focus != nullptr && (panel == nullptr || !panel->IsDescendant(focus)))
        focus->SetFocus();
    else if (editor_ != nullptr)
        editor_->SetFocus();
}

void TRVView::DetachPanels()
{
    if (auto* catalogue = dynamic_cast<TRVFunktionsPanel*>(FindPanel(rv::kFunctionPanel)))
        catalogue->DetachHost();
    if (auto* solver = dynamic_cast<TRVInteractiveSolverPanel*>(FindPanel(rv::kSolverPanel)))
        solver->DetachHost();
    if (auto* values = dynamic_cast<TRVEinzelwertPanel*>(FindPanel(rv::kSingleValuePanel)))
        values->DetachHost();
    if (auto* submodules = dynamic_cast<TRVSubmodulesPanel*>(FindPanel(rv::kSubmodulesPanel)))
        submodules->DetachHost();
    if (labelEntry_ != nullptr) {
        labelEntry_->DetachHost();
        labelEntry_->Destroy();
        labelEntry_ = nullptr;
    }
}

void TRVView::TickPanel(wxUpdateUIEvent& event, const char* name)
{
    if (GetFrame() == nullptr)
        return;
    event.Enable(true);
    event.Check(FindPanel(name) != nullptr);
}

void TRVView::OnFunctionPanel(wxCommandEvent& /*event*/)
{
    TogglePanel(rv::kFunctionPanel, [this](wxWindow* frame) -> wxWindow* {
        return rv::LoadPanel(
            new TRVFunktionsPanel(rv::ReadSetting(rv::setting::kOptions), this), frame, rv::kFunctionPanel);
    });
}

void TRVView::OnUpdateFunctionPanel(wxUpdateUIEvent& event) { TickPanel(event, rv::kFunctionPanel); }

void TRVView::OnInteractiveSolverPanel(wxCommandEvent& /*event*/)
{
    TogglePanel(rv::kSolverPanel, [this](wxWindow* frame) -> wxWindow* {
        return rv::LoadPanel(new TRVInteractiveSolverPanel(this), frame, rv::kSolverPanel);
    });
}

void TRVView::OnUpdateInteractiveSolverPanel(wxUpdateUIEvent& event) { TickPanel(event, rv::kSolverPanel); }

void TRVView::OnSingleValuePanel(wxCommandEvent& /*event*/)
{
    TogglePanel(rv::kSingleValuePanel, [this](wxWindow* frame) -> wxWindow* {
        EinzelwertContext context;
        context.target = editor_;
        context.history = document_ != nullptr ? &document_->GetSinglevalueHistory() : nullptr;
        context.host = this;
        context.separators = rv::ActiveSeparatorsRecord();
        return rv::LoadPanel(new TRVEinzelwertPanel(context), frame, rv::kSingleValuePanel);
    });
}

void TRVView::OnUpdateSingleValuePanel(wxUpdateUIEvent& event) { TickPanel(event, rv::kSingleValuePanel); }

void TRVView::OnSubmodulesPanel(wxCommandEvent& /*event*/)
{
    TogglePanel(rv::kSubmodulesPanel, [this](wxWindow* frame) -> wxWindow* {
        SubmoduleList list;
        list.host = this;
        if (document_ != nullptr)
            list.paths = document_->Submodules;
        return rv::LoadPanel(new TRVSubmodulesPanel(list), frame, rv::kSubmodulesPanel);
    });
}

void TRVView::OnUpdateSubmodulesPanel(wxUpdateUIEvent& event) { TickPanel(event, rv::kSubmodulesPanel); }

void TRVView::OnLabelEntry(wxCommandEvent& /*event*/)
{
    if (labelEntry_ == nullptr) {
        auto* dialog = new TRVLabelEntryDlg(this);
        if (!dialog->Init(wxTheApp->GetTopWindow(), TRVLabelEntryDlg::kHelpId, _("Enter labels"))) {
            delete dialog;
            return;
        }
        labelEntry_ = dialog;
    }
    labelEntry_->Show();
    labelEntry_->Raise();
    labelEntry_->FillLabels();
}

void TRVView::OnUpdateLabelEntry(wxUpdateUIEvent& event)
{
    event.Enable(dynamic_cast<TRVEdit*>(GetFocusWindow(false)) != nullptr);
}

std::unique_ptr<InteractiveSolverJob> TRVView::RunInteractiveSolver(const wchar_t* operand, wchar_t operation)
{
    TRVEdit* const textTarget = calculation_.GetTextTarget();
    if (FindPanel(rv::kSolverPanel) == nullptr || textTarget == nullptr || document_ == nullptr)
        return nullptr;
    // The worker gets a copy of the lines: the editor may change while it runs.
    FunctionArrObj lines;
    const bool worksheet = textTarget == editor_;
    if (!worksheet)
        calculation_.ReadFunctions(lines, false, textTarget);
    auto job = std::make_unique<InteractiveSolverJob>(lines, operand, operation, L"", L"", document_->GetParser());
    if (worksheet)
        job->solver.GetErrorCode() = kErrSolverInFunctionEditor;
    return job;
}

void TRVView::InsertSolverResult(const FunctionArrObj& equations, SolverObj* solver)
{
    const int code = solver != nullptr ? solver->GetErrorCode() : 0;
    if (TRVEdit* const textTarget = calculation_.GetTextTarget(); textTarget != nullptr && code == 0) {
        TRVEdit& target = *textTarget;
        int from = 0;
        int to = 0;
        target.GetSelectionOffsets(from, to);
        const int firstLine = target.GetLineFromOffset(from);
        const int lastLine = target.GetLineFromOffset(to);
        const int start = target.GetLineStartOffset(firstLine);
        const int lastStart = target.GetLineStartOffset(lastLine);
        int end = lastStart;
        if (to > lastStart || firstLine == lastLine) {
            end = lastLine + 1 >= target.GetLastLineIndex() ? target.GetTextLength()
                                                            : target.GetLineStartOffset(lastLine + 1);
        }
        target.SetSelectionOffsets(start, end, true);
        KLPStr text;
        FunctionArrObj list = equations;
        for (int i = 1; i <= list.GetLastIndex(); ++i) {
            list.SetCurrent(i);
            const CpxObj& entry = *list.GetCurrent();
            text.Append(entry.label);
            if (entry.label.GetLength() > 0 && entry.term.GetLength() > 0)
                text.Append(L" = ");
            text.Append(entry.term);
            text.Append(L"\r\n");
        }
        target.InsertText(text.GetData(), true, true, true);
        target.SetSelectionOffsets(start, target.GetLineStartOffset(-1), true);
        return;
    }
    if (solver != nullptr) {
        wxString message = TRVSolverDlg::ErrorText(code);
        // The usual slip behind it is a label typed as in the worksheet's display, without its
        // brackets.
        if (code == kErrSolverSyntax)
            message += _("\nLabels are written in [ ], as in [a] = [b]+1.");
        wxMessageBox(message, wxASCII_STR(rv::kProductCaption), wxOK | wxICON_EXCLAMATION, wxTheApp->GetTopWindow());
    }
}
