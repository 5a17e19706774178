#include "view/trvview.h"

#include <wx/cmndata.h>
#include <wx/statusbr.h>
#include <wx/xrc/xmlres.h>

#include "app/macroobj.h"
#include "app/mainframe.h"
#include "app/myapp.h"
#include "controls/macrorecorder.h"
#include "diagram/diagramhost.h"
#include "diagram/graphcontrol.h"
#include "document/rvxmlio.h"
#include "editor/edit.h"
#include "editor/equationsctrl.h"
#include "editor/plainview.h"
#include "parser/parser.h"
#include "res/xrcnames.h"

namespace rv {
namespace {

// The first ids of the renumbered child windows: equations windows with their inner editors,
// diagrams, and every other resizeable control (the pictures).
constexpr int kFirstEquationsId = 3001;
constexpr int kFirstEquationsEditId = 1001;
constexpr int kFirstDiagramId = 2001;
constexpr int kFirstPictureId = 4001;

// Opens the view's macro command table; it runs inside the static initialisation of this file,
// before the event table below registers its recordable commands into it.
const bool kViewTableOpened = [] {
    BeginMacroCommandTable(wxASCII_STR(rv::kViewCommandTable));
    return true;
}();

int Recordable(const char* name, int id = 0) { return RegisterMacroCommand(wxString::FromAscii(name), id); }

// Sets the recorder's in-dispatch flag for a scope, so that the windows reached inside do not
// record what the view records itself.
class InDispatch {
public:
    InDispatch() : previous_(MacroObj::Current().SetInDispatch(true)) { }
    ~InDispatch() { MacroObj::Current().SetInDispatch(previous_); }
    InDispatch(const InDispatch&) = delete;
    InDispatch& operator=(const InDispatch&) = delete;

private:
    bool previous_;
};

bool IsAltKey(const wxEvent& event)
{
    const auto* key = dynamic_cast<const wxKeyEvent*>(&event);
    return key != nullptr && key->AltDown();
}

// Whether the window lies in the frame of a worksheet other than the one whose frame is `own`, out
// of sight behind it. A window of a dialog belongs to no worksheet frame.
bool InAnotherWorksheet(const wxWindow* window, const wxWindow* own)
{
    for (const wxWindow* w = window; w != nullptr; w = w->GetParent()) {
        if (dynamic_cast<const wxMDIChildFrame*>(w) != nullptr)
            return w != own;
        if (w->IsTopLevel())
            return false;
    }
    return false;
}

bool IsCommandOrUpdate(const wxEvent& event)
{
    return event.GetEventType() == wxEVT_MENU || event.GetEventType() == wxEVT_UPDATE_UI;
}

} // namespace
} // namespace rv

wxIMPLEMENT_DYNAMIC_CLASS(TRVView, wxView);

wxBEGIN_EVENT_TABLE(TRVView, wxView)
    EVT_MENU(XRCID(rv::icm::kMacro), TRVView::OnMacroStep)
    EVT_MENU(rv::Recordable(rv::xrc::CMD_DELWINDOW), TRVView::Recorded<&TRVView::OnDeleteWindow>)
    EVT_MENU(rv::Recordable(rv::xrc::CMD_EDITFONT), TRVView::Recorded<&TRVView::OnEditFontFromMacro>)
    EVT_MENU(rv::Recordable(rv::xrc::wxID_PASTE, wxID_PASTE), TRVView::Recorded<&TRVView::OnPaste>)
    EVT_UPDATE_UI(wxID_PASTE, TRVView::OnUpdatePaste)
    EVT_MENU(rv::Recordable(rv::xrc::wxID_COPY, wxID_COPY), TRVView::Recorded<&TRVView::OnFocusedCommand>)
    EVT_UPDATE_UI(wxID_COPY, TRVView::OnUpdateFocusedCommand)
    EVT_MENU(rv::Recordable(rv::xrc::wxID_CUT, wxID_CUT), TRVView::Recorded<&TRVView::OnFocusedCommand>)
    EVT_UPDATE_UI(wxID_CUT, TRVView::OnUpdateFocusedCommand)
    EVT_MENU(rv::Recordable(rv::xrc::CMD_COPYBRACKETS), TRVView::Recorded<&TRVView::OnFocusedCommand>)
    EVT_UPDATE_UI(rv::Recordable(rv::xrc::CMD_COPYBRACKETS), TRVView::OnUpdateFocusedCommand)
    EVT_MENU(XRCID(rv::icm::kDelWindow), TRVView::OnDeleteWindow)
    EVT_MENU(XRCID(rv::icm::kSetModified), TRVView::OnSetModified)
    EVT_MENU(XRCID(rv::icm::kRenumberChildren), TRVView::OnRenumberChildren)
    EVT_MENU(XRCID(rv::icm::kEditSetFocus), TRVView::OnEditSetFocus)
    EVT_MENU(XRCID(rv::icm::kGetFunktions), TRVView::OnGetFunctions)
    EVT_MENU(XRCID(rv::icm::kSetAkDiag), TRVView::OnSetActiveDiagram)
    EVT_MENU(wxID_PREVIEW, TRVView::OnPrintPreview)
    EVT_MENU(wxID_PRINT, TRVView::OnPrint)
    EVT_MENU(wxID_PRINT_SETUP, TRVView::OnPageSetup)
    EVT_UPDATE_UI(wxID_PREVIEW, TRVView::OnUpdateAlwaysEnabled)
    EVT_UPDATE_UI(wxID_PRINT, TRVView::OnUpdateAlwaysEnabled)
    EVT_UPDATE_UI(wxID_PRINT_SETUP, TRVView::OnUpdateAlwaysEnabled)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_DELDIAG), TRVView::OnUpdateDeleteDiagram)
    EVT_MENU(rv::Recordable(rv::xrc::CMD_PAGEBREAK), TRVView::Recorded<&TRVView::OnPageBreak>)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_PAGEBREAK), TRVView::OnUpdateEditorFocused)
    EVT_MENU(rv::Recordable(rv::xrc::CMD_UPDATEALLGRAPHS), TRVView::Recorded<&TRVView::OnUpdateAllGraphs>)
    EVT_MENU(rv::Recordable(rv::xrc::CMD_NEWDIAGRAM), TRVView::Recorded<&TRVView::OnNewDiagram>)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_NEWDIAGRAM), TRVView::OnUpdateWorksheetFocused)
    EVT_MENU(rv::Recordable(rv::xrc::CMD_NEWEQUATIONS), TRVView::Recorded<&TRVView::OnNewEquations>)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_NEWEQUATIONS), TRVView::OnUpdateWorksheetFocused)
    EVT_MENU(rv::Recordable(rv::xrc::CMD_NEWGRAPH), TRVView::Recorded<&TRVView::OnNewGraph>)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_NEWGRAPH), TRVView::OnUpdateWorksheetFocused)
    EVT_MENU(rv::Recordable(rv::xrc::CMD_UPDATEGRAPH), TRVView::Recorded<&TRVView::OnUpdateGraph>)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_UPDATEGRAPH), TRVView::OnUpdateUpdateGraph)
    EVT_MENU(XRCID(rv::icm::kClearModified), TRVView::OnClearModified)
    EVT_MENU(XRCID(rv::xrc::ICM_LABELENTRY), TRVView::OnLabelEntry)
    EVT_UPDATE_UI(XRCID(rv::xrc::ICM_LABELENTRY), TRVView::OnUpdateEditorFocused)
    EVT_MENU(XRCID(rv::xrc::ICM_EDITFONT), TRVView::OnFunctionFont)
    EVT_UPDATE_UI(XRCID(rv::xrc::ICM_EDITFONT), TRVView::OnUpdateEditorFocused)
    EVT_MENU(XRCID(rv::icm::kZoom), TRVView::OnZoom)
    EVT_MENU(XRCID(rv::xrc::ICM_SELECTFUNCTION), TRVView::OnFunctionPanel)
    EVT_UPDATE_UI(XRCID(rv::xrc::ICM_SELECTFUNCTION), TRVView::OnUpdatePanelCommand)
    EVT_MENU(XRCID(rv::xrc::ICM_INTERACTIVESOLVER), TRVView::OnInteractiveSolverPanel)
    EVT_UPDATE_UI(XRCID(rv::xrc::ICM_INTERACTIVESOLVER), TRVView::OnUpdatePanelCommand)
    EVT_MENU(XRCID(rv::xrc::ICM_SUBMODULES), TRVView::OnSubmodulesPanel)
    EVT_UPDATE_UI(XRCID(rv::xrc::ICM_SUBMODULES), TRVView::OnUpdatePanelCommand)
    EVT_MENU(XRCID(rv::xrc::ICM_SOLVER), TRVView::OnSolve)
    EVT_UPDATE_UI(XRCID(rv::xrc::ICM_SOLVER), TRVView::OnUpdateSolve)
    EVT_MENU(XRCID(rv::xrc::ICM_APPROXIMATIONFUNCTION), TRVView::OnApproximation)
    EVT_UPDATE_UI(XRCID(rv::xrc::ICM_APPROXIMATIONFUNCTION), TRVView::OnUpdateApproximation)
    EVT_MENU(XRCID(rv::xrc::ICM_SINGLEVALUE), TRVView::OnSingleValuePanel)
    EVT_UPDATE_UI(XRCID(rv::xrc::ICM_SINGLEVALUE), TRVView::OnUpdatePanelCommand)
    EVT_UPDATE_UI(wxID_SAVE, TRVView::OnUpdateSave)
    EVT_MENU(wxID_DUPLICATE, TRVView::OnSendTo)
    EVT_UPDATE_UI(wxID_DUPLICATE, TRVView::OnUpdateAlwaysEnabled)
    EVT_MENU(XRCID(rv::xrc::ICM_FEEDBACK), TRVView::OnFeedback)
    EVT_UPDATE_UI(XRCID(rv::xrc::ICM_FEEDBACK), TRVView::OnUpdateAlwaysEnabled)
    EVT_MENU(XRCID(rv::xrc::ICM_HOMEPAGE), TRVView::OnHomepage)
    EVT_UPDATE_UI(XRCID(rv::xrc::ICM_HOMEPAGE), TRVView::OnUpdateAlwaysEnabled)
    EVT_MENU(XRCID(rv::xrc::ICM_FORUM), TRVView::OnForum)
    EVT_UPDATE_UI(XRCID(rv::xrc::ICM_FORUM), TRVView::OnUpdateAlwaysEnabled)
    EVT_MENU(XRCID(rv::icm::kWertBerechnen), TRVView::OnComputeValue)
    EVT_MENU(XRCID(rv::xrc::ICM_RECORDMACRO), TRVView::OnRecordMacro)
    EVT_UPDATE_UI(XRCID(rv::xrc::ICM_RECORDMACRO), TRVView::OnUpdateMacroStart)
    EVT_MENU(XRCID(rv::xrc::ICM_ENDMACRO), TRVView::OnEndMacro)
    EVT_UPDATE_UI(XRCID(rv::xrc::ICM_ENDMACRO), TRVView::OnUpdateEndMacro)
    EVT_MENU(XRCID(rv::xrc::ICM_PLAYMACRO), TRVView::OnPlayMacro)
    EVT_UPDATE_UI(XRCID(rv::xrc::ICM_PLAYMACRO), TRVView::OnUpdateMacroStart)
    EVT_MENU(rv::Recordable(rv::xrc::wxID_UNDO, wxID_UNDO), TRVView::Recorded<&TRVView::OnFocusedCommand>)
    EVT_UPDATE_UI(wxID_SELECTALL, TRVView::OnUpdateEditorCommand)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_EXTENDSEL), TRVView::OnUpdateEditorCommand)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_SPREADCOPY), TRVView::OnUpdateEditorCommand)
    EVT_UPDATE_UI(wxID_FIND, TRVView::OnUpdateEditorCommand)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_EDITREPLACE), TRVView::OnUpdateEditorCommand)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_COMMENTFONT), TRVView::OnUpdateEditorCommand)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_FONTBOLD), TRVView::OnUpdateEditorCommand)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_FONTITALIC), TRVView::OnUpdateEditorCommand)
    EVT_UPDATE_UI(XRCID(rv::xrc::CMD_FONTUNDERLINE), TRVView::OnUpdateEditorCommand)
    EVT_UPDATE_UI(XRCID(rv::xrc::ICM_FONTHEIGHT), TRVView::OnUpdateEditorCommand)
    EVT_UPDATE_UI(wxID_UNDO, TRVView::OnUpdateFocusedCommand)
    EVT_MENU(rv::Recordable(rv::xrc::wxID_REDO, wxID_REDO), TRVView::Recorded<&TRVView::OnFocusedCommand>)
    EVT_UPDATE_UI(wxID_REDO, TRVView::OnUpdateFocusedCommand)
wxEND_EVENT_TABLE()

TRVView::TRVView() = default;

TRVView::~TRVView()
{
    StopMacroPlay();
    panels_.Detach();
}

template <void (TRVView::*Handler)(wxCommandEvent&)> void TRVView::Recorded(wxCommandEvent& event)
{
    wxWindow* focus = GetFocusWindow(true);
    const int windowId = focus != nullptr ? focus->GetId() : 0;
    {
        rv::InDispatch inDispatch;
        (this->*Handler)(event);
    }
    if (!event.GetSkipped()) {
        rv::RecordMacroEvent(event, windowId);
    }
}

// The shell's own windows (the child frame it makes, its zoom box and status bar) and the zoom it
// chose are reached through the application object, not a role: the view sits above the shell and
// uses its frame classes anyway, so a role would add a layer and take no dependency away.
bool TRVView::OnCreate(wxDocument* document, long /*flags*/)
{
    MyApp& app = wxGetApp();
    auto* frame = dynamic_cast<RVMDIChildFrame*>(app.CreateChildFrame(document, this));
    if (frame == nullptr) {
        return false;
    }
    editor_ = CreateEditor(frame);
    auto* plainView
        = new TRVEditPlainView(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTE_READONLY | wxTE_NOHIDESEL);
    frame->SetEditor(editor_, plainView);
    frame->Show();
    SetFrame(frame);
    document_ = dynamic_cast<TRVDocument*>(document);
    if (document_ != nullptr) {
        calculation_.SetFunctionList(document_->FunctionList.get());
        document_->GetParser()->SetFunctionList(document_->FunctionList.get());
    }
    Activate(true);
    activeDiagram_ = nullptr;
    // The edit dialog's print button prints through the active view.
    rv::InstallViewEditorPrinter();
    return true;
}

void TRVView::OnUpdate(wxView* /*sender*/, wxObject* /*hint*/) { Activate(true); }

void TRVView::OnActivateView(bool activate, wxView* /*activeView*/, wxView* /*deactiveView*/)
{
    // The readout of the worksheet that was in front would be read as this one's.
    if (activate) {
        rv::SetDiagramStatusText(
            activeDiagram_ != nullptr ? activeDiagram_->GetStatusText() : wxString(), rv::kReadoutStatusField);
    }
    RVZoomBox* box = wxGetApp().GetZoomBox();
    if (!activate || box == nullptr || document_ == nullptr) {
        return;
    }
    // The box shows the zoom the worksheet is drawn at, also one typed into it that the list does
    // not offer (70 %); the shell's zoom follows, as when the box chose it.
    const wxString zoom = wxString::Format("%i%%", static_cast<int>(document_->Zoom));
    const int choice = box->FindString(zoom);
    if (choice != wxNOT_FOUND) {
        box->SetSelection(choice);
    } else if (document_->Zoom >= rv::kMinZoom && document_->Zoom <= rv::kMaxZoom) {
        box->SetValue(zoom);
    }
    if (document_->Zoom >= rv::kMinZoom && document_->Zoom <= rv::kMaxZoom) {
        wxGetApp().SetZoom(document_->Zoom);
    }
}

namespace {

// Whether no worksheet but `closing` is still open.
bool IsLastWorksheet(const wxDocument* closing)
{
    const wxDocManager* manager = wxDocManager::GetDocumentManager();
    if (manager == nullptr)
        return true;
    for (const wxDocument* open : manager->GetDocumentsVector())
        if (open != closing)
            return false;
    return true;
}

// The frame without worksheets shows no caret position or readout of one that is gone.
void ClearStatusFields()
{
    wxStatusBar* bar = wxGetApp().GetStatusBar();
    if (bar == nullptr)
        return;
    for (int field = 0; field < bar->GetFieldsCount(); ++field)
        bar->SetStatusText(wxEmptyString, field);
}

// Without worksheets the zoom box shows the zoom the program starts with, not that of the
// worksheet that is gone.
void ShowStartZoom()
{
    MyApp& app = wxGetApp();
    app.SetZoom(rv::kDefaultZoom);
    if (RVZoomBox* box = app.GetZoomBox())
        box->SetValue(wxString::Format("%i%%", rv::kDefaultZoom));
}

// The worksheet now in front becomes the active one with the keyboard in its editor, as after
// Window > Next. The tabs bring the next worksheet forward when the one in front closes, but the
// keyboard went with the closed editor, so typed keys and commands reached no worksheet; and a
// worksheet closed before its tab was shown (a new one before the idle pass) leaves no tab change
// that would activate another.
void ActivateTheWorksheetInFront()
{
    auto* parent = wxTheApp != nullptr ? dynamic_cast<wxMDIParentFrame*>(wxTheApp->GetTopWindow()) : nullptr;
    auto* child = parent != nullptr ? dynamic_cast<RVMDIChildFrame*>(parent->GetActiveChild()) : nullptr;
    if (child == nullptr)
        return;
    wxView* view = child->GetView();
    const wxDocManager* manager = wxDocManager::GetDocumentManager();
    if (view != nullptr && manager != nullptr && manager->GetCurrentView() != view)
        view->Activate(true);
    if (wxWindow* editor = child->GetEditor())
        editor->SetFocus();
}

} // namespace

bool TRVView::OnClose(bool deleteWindow)
{
    if (document_ != nullptr && !document_->Close()) {
        return false;
    }
    const bool lastWorksheet = IsLastWorksheet(GetDocument());
    const wxDocManager* manager = GetDocumentManager();
    const bool inFront = manager != nullptr && manager->GetCurrentView() == this;
    StopMacroPlay();
    document_ = nullptr;
    panels_.Detach();
    if (deleteWindow) {
        editor_ = nullptr;
        activeDiagram_ = nullptr;
        calculation_.SetTextTarget(nullptr);
        Activate(false);
        // The frame forgets the view first: until it is gone it must not hand events to a view
        // and a document that are being deleted.
        if (wxDocChildFrameAnyBase* child = GetDocChildFrame()) {
            child->SetView(nullptr);
            child->SetDocument(nullptr);
            SetDocChildFrame(nullptr);
            child->GetWindow()->Destroy();
        }
    }
    SetFrame(nullptr);
    if (lastWorksheet) {
        ClearStatusFields();
        ShowStartZoom();
    } else if (inFront && deleteWindow) {
        ActivateTheWorksheetInFront();
    }
    return true;
}

wxWindow* TRVView::GetFocusWindow(bool filtered) const
{
    wxWindow* focus = wxWindow::FindFocus();
    // An editor of another worksheet that kept the keyboard is out of sight: the commands of this
    // worksheet's menu act on this worksheet, never on that one unseen.
    if (focus != nullptr && rv::InAnotherWorksheet(focus, GetFrame()))
        return nullptr;
    if (filtered && editor_ != nullptr && focus != nullptr && focus != editor_ && focus->GetParent() != editor_) {
        return nullptr;
    }
    return focus;
}

bool TRVView::OfferTo(wxWindow* window, wxEvent& event)
{
    rv::InDispatch inDispatch;
    return window->GetEventHandler()->ProcessEventLocally(event);
}

bool TRVView::TryBefore(wxEvent& event)
{
    wxWindow* filteredFocus = GetFocusWindow(true);
    const int focusId = filteredFocus != nullptr ? filteredFocus->GetId() : 0;

    bool handled = false;
    if (document_ != nullptr) {
        {
            rv::InDispatch inDispatch;
            handled = document_->ProcessEventLocally(event);
        }
        if (handled) {
            rv::RecordMacroEvent(event, focusId);
            return true;
        }
    }
    // Alt keys go on to the frames, whose menus have their accelerators.
    if (rv::IsAltKey(event)) {
        return false;
    }
    // The worksheet editor announces its changes to the view; handed back to
    // the editor, the notice would end there and the document would not learn of the change.
    const bool noticeFromEditor
        = event.GetEventObject() == editor_ && event.GetId() == wxXmlResource::GetXRCID(rv::icm::kSetModified);
    if (rv::IsCommandOrUpdate(event) && document_ != nullptr && editor_ != nullptr && !noticeFromEditor) {
        wxWindow* focus = GetFocusWindow(false);
        auto* focusedEditor = dynamic_cast<TRVEdit*>(focus);
        wxWindow* target = editor_;
        if (focusedEditor != nullptr && focusedEditor != editor_) {
            target = focusedEditor;
        } else if (focus != nullptr && focus->GetParent() == editor_) {
            target = focus;
        }
        handled = OfferTo(target, event);
    }
    // A diagram's commands are greyed by its rules while no diagram has the keyboard, also when
    // none is active (after the active one was deleted); left to the frame, a command that any
    // window handles would be offered.
    if (!handled && event.GetEventType() == wxEVT_UPDATE_UI) {
        if (wxWindow* diagram = activeDiagram_ != nullptr ? activeDiagram_ : AnyDiagram()) {
            handled = OfferTo(diagram, event);
        }
    }
    if (handled) {
        rv::RecordMacroEvent(event, focusId);
    }
    return handled;
}

void TRVView::SetActiveDiagram(TRVGraphControl* diagram, bool focus)
{
    activeDiagram_ = diagram;
    if (editor_ == nullptr) {
        return;
    }
    const wxWindow* focused = wxWindow::FindFocus();
    for (wxWindow* child : editor_->GetChildren()) {
        if (auto* graph = dynamic_cast<TRVGraphControl*>(child)) {
            graph->SetHighlight(graph == diagram);
            if (graph == diagram && focus && focused != graph) {
                graph->SetFocus();
            }
        }
    }
    ShowDiagramReadout();
}

void TRVView::ShowDiagramReadout() const
{
    const wxDocManager* manager = GetDocumentManager();
    if (manager == nullptr || manager->GetCurrentView() != this) {
        return;
    }
    rv::SetDiagramStatusText(
        activeDiagram_ != nullptr ? activeDiagram_->GetStatusText() : wxString(), rv::kReadoutStatusField);
}

void TRVView::RenumberChildren()
{
    if (editor_ == nullptr) {
        return;
    }
    editor_->DiscardEdits();
    int equations = 0;
    int diagrams = 0;
    int others = 0;
    bool activeFound = false;
    for (wxWindow* child : editor_->GetChildren()) {
        if (auto* window = dynamic_cast<TRVEquationsControl*>(child)) {
            window->SetId(rv::kFirstEquationsId + equations);
            if (TRVEdit* inner = window->GetEdit()) {
                inner->SetId(rv::kFirstEquationsEditId + equations);
            }
            ++equations;
        } else if (auto* graph = dynamic_cast<TRVGraphControl*>(child)) {
            graph->SetId(rv::kFirstDiagramId + diagrams);
            ++diagrams;
            activeFound = activeFound || graph == activeDiagram_;
        } else if (dynamic_cast<wxResizeableControl*>(child) != nullptr) {
            child->SetId(rv::kFirstPictureId + others);
            ++others;
        }
    }
    // A diagram window that was destroyed must not stay the target of diagram commands.
    if (!activeFound) {
        activeDiagram_ = nullptr;
        ShowDiagramReadout();
    }
}

// --- Internal commands ---

void TRVView::OnSetModified(wxCommandEvent& /*event*/)
{
    // The windows just built report their creation before the request that ends the settling:
    // no change of the worksheet, as the editor's flag does not count then either.
    if (document_ != nullptr && !settling_) {
        document_->Modify(true);
    }
}

void TRVView::OnRenumberChildren(wxCommandEvent& /*event*/) { RenumberChildren(); }

void TRVView::OnEditSetFocus(wxCommandEvent& event)
{
    calculation_.SetTextTarget(dynamic_cast<TRVEdit*>(event.GetEventObject()));
}

void TRVView::OnSetActiveDiagram(wxCommandEvent& event)
{
    SetActiveDiagram(dynamic_cast<TRVGraphControl*>(event.GetEventObject()));
}

void TRVView::OnClearModified(wxCommandEvent& /*event*/)
{
    settling_ = false;
    if (editor_ != nullptr) {
        editor_->DiscardEdits();
    }
    if (document_ != nullptr) {
        document_->Modify(false);
    }
}

void TRVView::OnEditFontFromMacro(wxCommandEvent& event)
{
    auto* editor = dynamic_cast<TRVEdit*>(GetFocusWindow(false));
    const auto* step = static_cast<const XmlNodeObj*>(event.GetClientData());
    if (editor == nullptr || step == nullptr) {
        return;
    }
    FontRec font;
    // A step from a macro file is outside input: a size no font dialog gives changes nothing.
    if (!ReadMacroFont(*step, font)) {
        return;
    }
    ApplyFont(editor, font);
    if (document_ == nullptr) {
        return;
    }
    if (editor == editor_) {
        document_->EditorFont = font;
        functionFont_ = font;
    }
    document_->Modify(true);
}

// --- Focused-window commands and update rules ---

void TRVView::OnFocusedCommand(wxCommandEvent& event)
{
    wxWindow* focus = GetFocusWindow(false);
    if (focus == nullptr) {
        event.Skip();
        return;
    }
    const bool target = focus == editor_ || (editor_ != nullptr && focus->GetParent() == editor_)
        || dynamic_cast<TRVEdit*>(focus) != nullptr;
    // Nothing done is nothing to record; the search goes on as if the view had no entry.
    if (!target || !OfferTo(focus, event)) {
        event.Skip();
    }
}

void TRVView::OnUpdateFocusedCommand(wxUpdateUIEvent& event)
{
    wxWindow* focus = GetFocusWindow(false);
    if (focus != nullptr
        && (focus == editor_ || (editor_ != nullptr && focus->GetParent() == editor_)
            || dynamic_cast<TRVEdit*>(focus) != nullptr)) {
        // A window of the worksheet without a rule for the command (a diagram for Copy with
        // brackets) does nothing with it.
        if (!OfferTo(focus, event) && dynamic_cast<TRVEdit*>(focus) == nullptr) {
            event.Enable(false);
        }
    } else {
        event.Enable(false);
    }
}

void TRVView::OnUpdateEditorCommand(wxUpdateUIEvent& event)
{
    // The editor answers while it gets the command; a diagram or another window of the worksheet
    // with the keyboard gets it instead and has nothing to select, search or format.
    const wxWindow* focus = GetFocusWindow(false);
    const bool toOtherWindow = editor_ != nullptr && focus != nullptr && focus != editor_
        && focus->GetParent() == editor_ && dynamic_cast<const TRVEdit*>(focus) == nullptr;
    event.Enable(!toOtherWindow);
}

void TRVView::OnUpdateEditorFocused(wxUpdateUIEvent& event)
{
    event.Enable(dynamic_cast<TRVEdit*>(GetFocusWindow(false)) != nullptr);
}

void TRVView::OnUpdateWorksheetFocused(wxUpdateUIEvent& event)
{
    event.Enable(editor_ != nullptr && GetFocusWindow(false) == editor_);
}

// Update graph also runs with the active diagram focused: it then calculates the diagram's
// current graph (the road OnUpdateGraph takes), which the editor's rule alone would leave greyed.
void TRVView::OnUpdateUpdateGraph(wxUpdateUIEvent& event)
{
    wxWindow* focus = GetFocusWindow(false);
    const bool diagramFocused = activeDiagram_ != nullptr && focus != nullptr
        && (focus == activeDiagram_ || activeDiagram_->IsDescendant(focus));
    event.Enable(editor_ != nullptr && (focus == editor_ || diagramFocused));
}
