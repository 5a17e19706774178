// The label entry dialog, the side-panel toggles and the two steps of the interactive solver that
// go through the view: preparing a job from the text target's selected lines, and writing the
// transformed equations back in their place.
//
// A side panel is made on first use, loaded from its layout into the child frame's panel column,
// and afterwards only shown and hidden; its close button deletes it, and the next toggle makes a
// new one. The menu items of the panels are ticked while the child frame holds the panel, shown
// or not. Open panels are part of the worksheet, so a toggle marks it modified.
#include "view/viewpanels.h"

#include <algorithm>
#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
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
#include "editor/equationsctrl.h"
#include "platform/messagebox.h"
#include "platform/processsymbol.h"
#include "res/xrcnames.h"
#include "solver/solvererrors.h"
#include "solver/solverthread.h"
#include "solver/solvertools.h"
#include "view/trvview.h"

namespace rv {
namespace {

// Room beside a box's label: the box's frame and the label's indent.
constexpr int kBoxLabelRoom = 16;

// The toolkit sizes a static box by what it holds, not by its label: the interactive solver's box
// "Operations with expression <E>" is wider than its buttons, and the panel was cut off on the
// right of it. Each box of the layout is made at least as wide as its label.
void KeepBoxLabelsWhole(wxSizer* sizer)
{
    if (sizer == nullptr)
        return;
    if (auto* boxed = dynamic_cast<wxStaticBoxSizer*>(sizer)) {
        wxStaticBox* box = boxed->GetStaticBox();
        const int label = box->GetTextExtent(box->GetLabel()).x + kBoxLabelRoom;
        boxed->SetMinSize(wxSize(std::max(label, boxed->GetMinSize().x), boxed->GetMinSize().y));
    }
    for (wxSizerItem* item : sizer->GetChildren())
        KeepBoxLabelsWhole(item->GetSizer());
}

// GTK draws a box's frame inside the box and gives what the box holds only the room within the
// frame, while the toolkit's sizer lays the contents out over the whole box below its label: the
// right column and the bottom row lost their edge under the frame (the interactive solver's
// "/ <E>", "- <E>", "<E> =" and "Insert"). The frame's own widths, which depend on the desktop's
// theme, are read from GTK by giving the box a trial size, and the contents are kept clear of it.
struct BoxFrame {
    int right = 0; // what the frame takes on the right and the bottom beyond what the sizer allows
    int bottom = 0;
};

BoxFrame MeasureBoxFrame(wxStaticBox& box)
{
    struct Allocation {
        int x, y, width, height;
    };
    using BinChildFn = void* (*)(void*);
    using PreferredFn = void (*)(void*, int*, int*);
    using AllocateFn = void (*)(void*, Allocation*);
    using AllocationFn = void (*)(void*, Allocation*);
    const auto binChild = ProcessSymbol<BinChildFn>("gtk_bin_get_child");
    const auto preferredWidth = ProcessSymbol<PreferredFn>("gtk_widget_get_preferred_width");
    const auto preferredHeight = ProcessSymbol<PreferredFn>("gtk_widget_get_preferred_height");
    const auto allocate = ProcessSymbol<AllocateFn>("gtk_widget_size_allocate");
    const auto allocation = ProcessSymbol<AllocationFn>("gtk_widget_get_allocation");
    void* frame = box.GetHandle();
    void* inner = frame != nullptr && binChild != nullptr ? binChild(frame) : nullptr;
    if (inner == nullptr || preferredWidth == nullptr || preferredHeight == nullptr || allocate == nullptr
        || allocation == nullptr)
        return {};
    int least = 0;
    int natural = 0;
    preferredWidth(frame, &least, &natural);
    preferredHeight(frame, &least, &natural);
    // Any size larger than the frame's least shows the frame's widths; the real layout follows.
    constexpr int kTrialSize = 1000;
    Allocation trial { 0, 0, kTrialSize, kTrialSize };
    allocate(frame, &trial);
    Allocation room {};
    allocation(inner, &room);
    int top = 0;
    int other = 0;
    box.GetBordersForSizer(&top, &other);
    BoxFrame taken;
    taken.right = std::max(0, kTrialSize - room.width - 2 * other);
    taken.bottom = std::max(0, kTrialSize - room.height - top - other);
    return taken;
}

void KeepBoxContentsInsideFrames(wxSizer* sizer)
{
    if (sizer == nullptr)
        return;
    for (wxSizerItem* item : sizer->GetChildren())
        KeepBoxContentsInsideFrames(item->GetSizer());
    auto* boxed = dynamic_cast<wxStaticBoxSizer*>(sizer);
    if (boxed == nullptr)
        return;
    const BoxFrame frame = MeasureBoxFrame(*boxed->GetStaticBox());
    const int border = std::max(frame.right, frame.bottom);
    if (border == 0)
        return;
    // The contents move into a sizer of their own that keeps the border on the right and below.
    auto* contents = new wxBoxSizer(boxed->GetOrientation());
    while (!boxed->GetChildren().empty()) {
        wxSizerItem* item = boxed->GetChildren().front();
        const int proportion = item->GetProportion();
        const int flags = item->GetFlag();
        const int itemBorder = item->GetBorder();
        if (wxWindow* window = item->GetWindow()) {
            boxed->Detach(0);
            contents->Add(window, proportion, flags, itemBorder);
        } else if (wxSizer* inner = item->GetSizer()) {
            boxed->Detach(0);
            contents->Add(inner, proportion, flags, itemBorder);
        } else {
            const wxSize spacer = item->GetSpacer();
            boxed->Remove(0);
            contents->Add(spacer.x, spacer.y, proportion, flags, itemBorder);
        }
    }
    boxed->Add(contents, 1, wxEXPAND | wxRIGHT | wxBOTTOM, border);
}

// Loads the layout into a new panel of the column; null (and no panel) when the layout is missing.
template <typename Panel> Panel* LoadPanel(Panel* panel, wxWindow* column, const char* name)
{
    if (!wxXmlResource::Get()->LoadPanel(panel, column, name)) {
        delete panel;
        return nullptr;
    }
    panel->Init();
    KeepBoxLabelsWhole(panel->GetSizer());
    KeepBoxContentsInsideFrames(panel->GetSizer());
    panel->Fit();
    return panel;
}

// The line below "Syntax error !" of the interactive solver: the first fault found in the
// expression as typed, else in the equations' sides as the solver reads them; empty when none is
// found. Only a name outside brackets gets the hint on writing labels: an unclosed bracket blamed
// on labels sent the user looking for a fault that was not there.
wxString SolverSyntaxHint(const ZahlFormatObj& format, const FunctionArrObj& equations, const wchar_t* expression)
{
    const auto describe = [](const TermFaultAt& at, const wxString& where) -> wxString {
        const wxString character(at.character);
        switch (at.fault) {
        case TermFault::kNone:
            return wxString();
        case TermFault::kBareName:
            return _("\nLabels are written in [ ], as in [a] = [b]+1.");
        case TermFault::kUnclosedBracket:
            return wxString::Format(_("\nA bracket ( is not closed in %s."), where);
        case TermFault::kUnmatchedBracket:
            return wxString::Format(_("\nA bracket ) has no ( before it in %s."), where);
        case TermFault::kEmptyBrackets:
            return wxString::Format(_("\nBrackets ( ) hold nothing in %s."), where);
        case TermFault::kOperatorAtEnd:
            return wxString::Format(_("\nThe operator %s has nothing behind it in %s."), character, where);
        case TermFault::kOperatorFirst:
            return wxString::Format(_("\nThe operator %s has nothing before it in %s."), character, where);
        case TermFault::kMissingOperator:
            return wxString::Format(_("\nAn operator is missing before %s in %s."), character, where);
        case TermFault::kUnclosedLabel:
            return wxString::Format(_("\nA label's [ is not closed in %s."), where);
        case TermFault::kStrayCharacter:
            return wxString::Format(_("\nThe character %s cannot be read in %s."), character, where);
        }
        return wxString();
    };
    // A plain name in the expression is taken as a symbol of its own: the fault is more likely
    // in the equations, and the hint on labels comes only when they have none.
    TermFaultAt inExpression;
    if (expression != nullptr) {
        inExpression = FindTermFault(format, expression);
        if (inExpression.fault != TermFault::kNone && inExpression.fault != TermFault::kBareName)
            return describe(inExpression, _("the expression"));
    }
    FunctionArrObj list = equations;
    for (int i = 1; i <= list.GetLastIndex(); ++i) {
        list.SetCurrent(i);
        const CpxObj& entry = *list.GetCurrent();
        // The solver leaves lines without a label, or with one that starts with a blank, alone.
        if (entry.label.GetLength() == 0 || entry.label[0] == L' ')
            continue;
        const wxString line = wxString::Format(
            _("the line \"%s = %s\""), wxString(entry.label.GetData()), wxString(entry.term.GetData()));
        for (const KLPStr* side : { &entry.label, &entry.term.Text() }) {
            if (const TermFaultAt at = FindTermFault(format, side->GetData()); at.fault != TermFault::kNone)
                return describe(at, line);
        }
    }
    return describe(inExpression, _("the expression"));
}

// The label "<E> =" would solve for (the expression without the blanks around it) where the
// expression is one label, bare or in its brackets, that none of the equations holds; empty
// otherwise: an expression that is no label, or a label the equations hold, is the solver's to try.
KLPStr AbsentLabel(const FunctionArrObj& equations, const wchar_t* expression, wchar_t operation)
{
    if (operation != L'=' || expression == nullptr)
        return KLPStr();
    const KLPStr label(wxString(expression).Strip(wxString::both).wc_str());
    if (!IsOneLabel(label) || (label[0] != L'[' && !IsPlainName(label)) || LabelOccursIn(equations, label))
        return KLPStr();
    return label;
}

// The label entry dialog of the main frame and the host it serves, shared by the worksheets.
wxWeakRef<TRVLabelEntryDlg>& LabelEntry()
{
    static wxWeakRef<TRVLabelEntryDlg> dialog;
    return dialog;
}

FrontWorksheetHost& LabelEntryHost()
{
    static FrontWorksheetHost host;
    return host;
}

// Whether a worksheet other than `own` is open.
bool OtherWorksheetOpen(const wxDocument* own)
{
    const wxDocManager* manager = wxDocManager::GetDocumentManager();
    if (manager == nullptr)
        return false;
    for (const wxDocument* document : manager->GetDocumentsVector())
        if (document != own)
            return true;
    return false;
}

} // namespace
} // namespace rv

// A side panel: the command that toggles it, its layout name (also the name the child frame finds
// it by) and how it is made.
struct ViewPanels::Kind {
    const char* command;
    const char* layout;
    wxWindow* (ViewPanels::*create)(wxWindow* column);
};

const ViewPanels::Kind* ViewPanels::FindKind(int commandId)
{
    static const Kind kinds[] = {
        { rv::xrc::ICM_SELECTFUNCTION, rv::xrc::pnlFunktionen, &ViewPanels::CreateFunctionPanel },
        { rv::xrc::ICM_INTERACTIVESOLVER, rv::xrc::pnlInteractiveSolver, &ViewPanels::CreateSolverPanel },
        { rv::xrc::ICM_SUBMODULES, rv::xrc::pnlSubmodules, &ViewPanels::CreateSubmodulesPanel },
        { rv::xrc::ICM_SINGLEVALUE, rv::xrc::pnlEinzelwert, &ViewPanels::CreateSingleValuePanel },
    };
    for (const Kind& kind : kinds) {
        if (wxXmlResource::GetXRCID(kind.command) == commandId)
            return &kind;
    }
    return nullptr;
}

wxWindow* ViewPanels::FindPanel(const char* name) const
{
    wxWindow* frame = view_.GetFrame();
    return frame != nullptr ? frame->FindWindow(wxXmlResource::GetXRCID(name)) : nullptr;
}

void ViewPanels::Toggle(int commandId)
{
    const Kind* kind = FindKind(commandId);
    auto* frame = dynamic_cast<RVMDIChildFrame*>(view_.GetFrame());
    if (kind == nullptr || frame == nullptr)
        return;
    wxWindow* focus = wxWindow::FindFocus();
    wxWindow* panel = FindPanel(kind->layout);
    wxWindow* shown = nullptr;
    if (panel == nullptr) {
        shown = (this->*kind->create)(frame->GetPanelColumn());
    } else if (panel->IsShown()) {
        panel->Hide();
    } else {
        shown = panel;
    }
    frame->LayoutPanels(shown);
    if (TRVDocument* document = view_.GetRVDocument())
        document->Modify(true);
    // A window of the panel just hidden cannot keep the focus.
    if (focus != nullptr && (panel == nullptr || !panel->IsDescendant(focus)))
        focus->SetFocus();
    else if (TRVEdit* worksheet = view_.GetEditor())
        worksheet->SetFocus();
}

void ViewPanels::Tick(wxUpdateUIEvent& event)
{
    const Kind* kind = FindKind(event.GetId());
    if (kind == nullptr || view_.GetFrame() == nullptr)
        return;
    event.Enable(true);
    event.Check(FindPanel(kind->layout) != nullptr);
}

void ViewPanels::Detach()
{
    if (auto* catalogue = dynamic_cast<TRVFunktionsPanel*>(FindPanel(rv::xrc::pnlFunktionen)))
        catalogue->DetachHost();
    if (auto* solver = dynamic_cast<TRVInteractiveSolverPanel*>(FindPanel(rv::xrc::pnlInteractiveSolver)))
        solver->DetachHost();
    if (auto* values = dynamic_cast<TRVEinzelwertPanel*>(FindPanel(rv::xrc::pnlEinzelwert)))
        values->DetachHost();
    if (auto* submodules = dynamic_cast<TRVSubmodulesPanel*>(FindPanel(rv::xrc::pnlSubmodules)))
        submodules->DetachHost();
    // The dialog serves whichever worksheet is in front: it goes only when none is left.
    if (wxWeakRef<TRVLabelEntryDlg>& labelEntry = rv::LabelEntry();
        labelEntry != nullptr && !rv::OtherWorksheetOpen(view_.GetDocument())) {
        labelEntry->DetachHost();
        labelEntry->Destroy();
        labelEntry = nullptr;
    }
}

void ViewPanels::ShowSubmodules()
{
    auto* submodules = dynamic_cast<TRVSubmodulesPanel*>(FindPanel(rv::xrc::pnlSubmodules));
    if (TRVDocument* document = view_.GetRVDocument(); submodules != nullptr && document != nullptr)
        submodules->ShowPaths(document->Submodules);
}

wxWindow* ViewPanels::CreateFunctionPanel(wxWindow* column)
{
    return rv::LoadPanel(
        new TRVFunktionsPanel(rv::ReadSetting(rv::setting::kOptions), &view_), column, rv::xrc::pnlFunktionen);
}

wxWindow* ViewPanels::CreateSolverPanel(wxWindow* column)
{
    return rv::LoadPanel(new TRVInteractiveSolverPanel(&view_), column, rv::xrc::pnlInteractiveSolver);
}

wxWindow* ViewPanels::CreateSingleValuePanel(wxWindow* column)
{
    TRVDocument* document = view_.GetRVDocument();
    EinzelwertContext context;
    context.target = view_.GetEditor();
    context.history = document != nullptr ? &document->GetSinglevalueHistory() : nullptr;
    context.host = &view_;
    context.separators = rv::ActiveSeparatorsRecord();
    return rv::LoadPanel(new TRVEinzelwertPanel(context), column, rv::xrc::pnlEinzelwert);
}

wxWindow* ViewPanels::CreateSubmodulesPanel(wxWindow* column)
{
    SubmoduleList list;
    list.host = &view_;
    if (TRVDocument* document = view_.GetRVDocument())
        list.paths = document->Submodules;
    return rv::LoadPanel(new TRVSubmodulesPanel(list), column, rv::xrc::pnlSubmodules);
}

TRVView* FrontWorksheetHost::Front()
{
    auto* front = dynamic_cast<TRVView*>(rv::ViewInFront());
    return front != nullptr && front->GetRVDocument() != nullptr ? front : nullptr;
}

void FrontWorksheetHost::ReadCurrentFunctions(FunctionArrObj& list, bool allLines)
{
    if (TRVView* front = Front())
        front->ReadCurrentFunctions(list, allLines);
}

void FrontWorksheetHost::InsertResult(const wchar_t* text, int selFrom, int selTo)
{
    if (TRVView* front = Front())
        front->InsertResult(text, selFrom, selTo);
}

std::unique_ptr<InteractiveSolverJob> FrontWorksheetHost::RunInteractiveSolver(
    const wchar_t* operand, wchar_t operation)
{
    TRVView* front = Front();
    return front != nullptr ? front->RunInteractiveSolver(operand, operation) : nullptr;
}

void FrontWorksheetHost::InsertSolverResult(
    const FunctionArrObj& equations, SolverObj* solver, const wchar_t* expression)
{
    if (TRVView* front = Front())
        front->InsertSolverResult(equations, solver, expression);
}

TRVLabelEntryDlg* ViewPanels::GetLabelEntryDialog() { return rv::LabelEntry().get(); }

void ViewPanels::ShowLabelEntry()
{
    wxWeakRef<TRVLabelEntryDlg>& labelEntry = rv::LabelEntry();
    if (labelEntry == nullptr) {
        auto* dialog = new TRVLabelEntryDlg(&rv::LabelEntryHost());
        if (!dialog->Init(wxTheApp->GetTopWindow(), TRVLabelEntryDlg::kHelpId, _("Enter labels"))) {
            delete dialog;
            return;
        }
        labelEntry = dialog;
    }
    labelEntry->Show();
    labelEntry->Raise();
    labelEntry->FillLabels();
}

void TRVView::OnSingleValuePanel(wxCommandEvent&) { panels_.Toggle(XRCID(rv::xrc::ICM_SINGLEVALUE)); }

void TRVView::OnSubmodulesPanel(wxCommandEvent&) { panels_.Toggle(XRCID(rv::xrc::ICM_SUBMODULES)); }

void TRVView::SubmodulesRenamed() { panels_.ShowSubmodules(); }

void TRVView::OnFunctionPanel(wxCommandEvent&) { panels_.Toggle(XRCID(rv::xrc::ICM_SELECTFUNCTION)); }

void TRVView::OnInteractiveSolverPanel(wxCommandEvent&) { panels_.Toggle(XRCID(rv::xrc::ICM_INTERACTIVESOLVER)); }

void TRVView::OnUpdatePanelCommand(wxUpdateUIEvent& event) { panels_.Tick(event); }

void TRVView::OnLabelEntry(wxCommandEvent& /*event*/) { panels_.ShowLabelEntry(); }

std::unique_ptr<InteractiveSolverJob> TRVView::RunInteractiveSolver(const wchar_t* operand, wchar_t operation)
{
    TRVEdit* const textTarget = calculation_.GetTextTarget();
    if (panels_.FindPanel(rv::xrc::pnlInteractiveSolver) == nullptr || textTarget == nullptr || document_ == nullptr)
        return nullptr;
    // The worker gets a copy of the lines: the editor may change while it runs.
    FunctionArrObj lines;
    const bool worksheet = textTarget == editor_;
    if (!worksheet)
        calculation_.ReadFunctions(lines, false, textTarget);
    auto job = std::make_unique<InteractiveSolverJob>(lines, operand, operation, L"", L"", document_->GetParser());
    if (worksheet) {
        job->solver.GetErrorCode() = kErrSolverInFunctionEditor;
    } else if (const KLPStr label = rv::AbsentLabel(lines, operand, operation); label.GetLength() > 0) {
        // Solving for a label that none of the selected equations holds is refused before it
        // runs; InsertSolverResult names the label.
        job->solver.GetErrorCode() = kErrSolverNotSolved;
    } else if (operation != L'=' && document_->GetParser() != nullptr) {
        // The solver reads an empty bracket as 0 and steps over an operator with nothing behind or
        // before it: "* <E>" with 2*() made every equation 0 = 0, "/ <E>" with 2* divided by 2 and
        // "+ <E>" with *2 added 2. Such an expression is refused before it changes anything.
        const rv::TermFault fault = rv::FindTermFault(*document_->GetParser(), operand).fault;
        if (fault == rv::TermFault::kEmptyBrackets || fault == rv::TermFault::kOperatorAtEnd
            || fault == rv::TermFault::kOperatorFirst || fault == rv::TermFault::kUnclosedBracket)
            job->solver.GetErrorCode() = kErrSolverSyntax;
    }
    return job;
}

void TRVView::InsertSolverResult(const FunctionArrObj& equations, SolverObj* solver, const wchar_t* expression)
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
        // An equations window as narrow as it was made cut the transformed lines off at its edge,
        // inside a character ("-v*2+1" for "-v*2+10"): it grows to show them whole, as far as the
        // worksheet leaves it room, and scrolls sideways beyond that.
        if (auto* window = dynamic_cast<TRVEquationsControl*>(target.GetParent());
            window != nullptr && editor_ != nullptr) {
            const int missing = target.HorizontalScrollEnd();
            const int room = editor_->GetClientSize().x - window->GetRect().GetRight() - 1;
            if (const int grow = std::min(missing, room); grow > 0) {
                window->SetSize(window->GetSize() + wxSize(grow, 0));
                target.SetSelectionOffsets(start, target.GetLineStartOffset(-1), true);
            }
        }
        return;
    }
    if (solver != nullptr) {
        wxString message = TRVSolverDlg::ErrorText(code, equations.GetLastIndex());
        if (code == kErrSolverSyntax && document_ != nullptr && document_->GetParser() != nullptr)
            message += rv::SolverSyntaxHint(*document_->GetParser(), equations, expression);
        // "<E> =" takes a label of the selected equations; anything else solved nothing.
        if (const KLPStr label = rv::AbsentLabel(equations, expression, L'=');
            code == kErrSolverNotSolved && label.GetLength() > 0)
            message = wxString::Format(_("%s does not occur in the selected equations"), wxString(label.GetData()));
        else if (code == kErrSolverNotSolved)
            message += _("\n\"<E> =\" solves the selected equations for a label of theirs, written as u or [u].");
        rv::ShowMessageBox(message, wxOK | wxICON_EXCLAMATION, wxTheApp->GetTopWindow());
    }
}
