// Recording macros and playing their steps through the view. A played step becomes the menu
// command of its name and runs through the view's normal routing, so that the command's handler
// finds its parameters in the step instead of asking for them.
//
// Only the commands that the recorder can write (the names in the command tables) are played: a
// macro file comes from outside, and an internal message or a frame command in it could start a
// second player inside the first, open another macro over the one playing, or close the worksheet
// while its view plays the step.
//
// A macro may repeat its steps a hundred thousand times. It never shuts the user out: the next
// step is asked for only when the toolkit has nothing else to do (an idle pass with nothing of the
// display waiting), so that the windows paint and take keys and the menus open between any two
// steps; "End macro" and Escape stop the play at once, and the status bar says that a macro plays.
// Everything runs on the user-interface thread; a step is never started inside another (a step
// that shows a message lets the toolkit run), nor while a modal dialog or a menu is open.
//
// A step whose command opens a dialog or a message box hands the user the play: Cancel (or
// Escape, or the window's close button) in that box ends the play, and after a box the user
// answered the next step waits a moment, so that Escape in the worksheet and End macro in the menu
// reach the play before the next box takes the keyboard and the menus again.
#include <memory>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/timer.h>
#include <wx/xrc/xmlres.h>

#include "app/appmacrorecorder.h"
#include "app/macroobj.h"
#include "app/macroplayer.h"
#include "app/mainframe.h"
#include "app/myapp.h"
#include "editor/edit.h"
#include "platform/messagebox.h"
#include "view/trvview.h"
#include "xml/logcollect.h"

namespace rv {

namespace {

wxString MacroFileMessage() { return _("Select macro name"); }

// One box for the failure: what the reader found wrong (an XML error and its line), or why the
// file could not be written, goes below the message instead of into a box of its own.
void ShowMacroError(const wxString& message, const wxString& file, const wxString& reason, wxWindow* parent)
{
    wxString text = message + "\n\n" + file;
    if (!reason.empty())
        text += "\n\n" + reason;
    ShowMessageBox(text, wxOK | wxICON_WARNING, parent);
}

wxString PlayingText() { return _("Playing macro... (Escape or Extras > End macro recording stops it)"); }

// Through the frame: a tool's help that shows as the play ends must not bring the play's text back.
void ShowMacroStatus(const wxString& text)
{
    wxStatusBar* bar = wxGetApp().GetStatusBar();
    if (auto* frame = bar != nullptr ? dynamic_cast<MyFrame*>(bar->GetParent()) : nullptr)
        frame->ShowProgramStatus(text);
    else if (bar != nullptr)
        bar->SetStatusText(text, 0);
}

bool IsModalDialogOpen()
{
    for (const wxWindow* window : wxTopLevelWindows) {
        const auto* dialog = dynamic_cast<const wxDialog*>(window);
        if (dialog != nullptr && dialog->IsModal() && dialog->IsShown())
            return true;
    }
    return false;
}

// How long the next step waits after a step whose box the user answered: the time to reach for
// Escape or the menu once the box has gone.
constexpr int kPauseAfterBoxMs = 1500;

// Escape anywhere but in a dialog stops the play; the key goes no further. It also follows the
// menus that are open, in which no step starts.
class EscapeStopsPlay : public wxEventFilter {
public:
    bool IsMenuOpen() const { return openMenus_ > 0; }
    void Reset() { openMenus_ = 0; }

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_MENU_OPEN)
            ++openMenus_;
        else if (event.GetEventType() == wxEVT_MENU_CLOSE && openMenus_ > 0)
            --openMenus_;
        if (event.GetEventType() != wxEVT_KEY_DOWN || static_cast<wxKeyEvent&>(event).GetKeyCode() != WXK_ESCAPE
            || !MacroObj::Current().IsPlaying())
            return Event_Skip;
        // In an open menu Escape closes the menu, in a dialog the dialog.
        auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
        if (window != nullptr
            && (window->IsKindOf(wxCLASSINFO(wxMenuBar))
                || dynamic_cast<const wxDialog*>(wxGetTopLevelParent(window)) != nullptr))
            return Event_Skip;
        MacroObj::Stop();
        return Event_Processed;
    }

private:
    int openMenus_ = 0;
};

// The dialogs and message boxes that one step's command opens, and whether the user cancelled
// one of them.
class StepDialogs : public wxModalDialogHook {
public:
    StepDialogs() { Register(); }
    ~StepDialogs() override { Unregister(); }
    StepDialogs(const StepDialogs&) = delete;
    StepDialogs& operator=(const StepDialogs&) = delete;

    int Opened() const { return opened_; }
    bool Cancelled() const { return cancelled_; }

protected:
    int Enter(wxDialog* dialog) override
    {
        ++opened_;
        // A dialog shown before keeps the answer it was last closed with.
        dialog->SetReturnCode(0);
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        if (dialog->GetReturnCode() == wxID_CANCEL)
            cancelled_ = true;
    }

private:
    int opened_ = 0;
    bool cancelled_ = false;
};

// The play under way: the worksheet it plays in (one macro plays at a time in the whole program),
// whether a step runs now, and whether the next one is wanted.
class MacroPlay {
public:
    static MacroPlay& Get()
    {
        static MacroPlay play;
        return play;
    }

    TRVView* View() const { return view_; }
    bool InStep() const { return inStep_; }
    void SetInStep(bool inStep) { inStep_ = inStep; }

    void Start(TRVView& view)
    {
        if (view_ == &view)
            return;
        End();
        view_ = &view;
        wxTheApp->Bind(wxEVT_IDLE, &MacroPlay::OnIdle, this);
        escape_.Reset();
        wxEvtHandler::AddFilter(&escape_);
        ShowMacroStatus(PlayingText());
    }

    // The step that runs opened a dialog or a message box, which the user answered.
    void NoteBoxAnswered() { boxAnswered_ = true; }

    // Asks for the next step once the toolkit is idle, after a box a moment later.
    void WantNextStep()
    {
        stepWanted_ = true;
        if (boxAnswered_) {
            boxAnswered_ = false;
            if (pause_ == nullptr) {
                pause_ = std::make_unique<wxTimer>();
                pause_->Bind(wxEVT_TIMER, [](wxTimerEvent&) { wxWakeUpIdle(); });
            }
            pause_->StartOnce(kPauseAfterBoxMs);
        }
        wxWakeUpIdle();
    }

    // The play has ended, or its worksheet goes.
    void End()
    {
        boxAnswered_ = false;
        pause_.reset();
        if (view_ == nullptr)
            return;
        view_ = nullptr;
        stepWanted_ = false;
        wxTheApp->Unbind(wxEVT_IDLE, &MacroPlay::OnIdle, this);
        wxEvtHandler::RemoveFilter(&escape_);
        ShowMacroStatus(wxString());
    }

private:
    void OnIdle(wxIdleEvent& event)
    {
        event.Skip();
        if (inStep_)
            return;
        if (!MacroObj::Current().IsPlaying()) {
            End();
            return;
        }
        if (!stepWanted_ || (pause_ != nullptr && pause_->IsRunning()) || escape_.IsMenuOpen() || IsModalDialogOpen())
            return;
        stepWanted_ = false;
        // A menu's help takes the field while the menu is open and leaves it empty.
        if (wxStatusBar* bar = wxGetApp().GetStatusBar(); bar != nullptr && bar->GetStatusText(0).empty())
            ShowMacroStatus(PlayingText());
        wxQueueEvent(view_, new wxCommandEvent(wxEVT_MENU, wxXmlResource::GetXRCID(rv::icm::kMacro)));
        event.RequestMore();
    }

    TRVView* view_ = nullptr;
    bool inStep_ = false;
    bool stepWanted_ = false;
    bool boxAnswered_ = false;
    std::unique_ptr<wxTimer> pause_; // while the play waits after a box; made as the play needs it
    EscapeStopsPlay escape_;
};

// The view's part of playing one step.
class ViewStepTarget : public MacroStepTarget {
public:
    explicit ViewStepTarget(TRVView& view) : view_(view) { }

    bool ConfirmNextStep() override
    {
        return ShowMessageBox(_("Press OK for next step"), wxOK, view_.GetEditor()) == wxOK;
    }

    void ProcessPendingEvents() override { wxTheApp->ProcessPendingEvents(); }

    bool DispatchStep(XmlNodeObj& step) override
    {
        const MacroCommandEntry* command = FindRecordableCommand(wxString(step.GetName().GetData()));
        if (command == nullptr)
            return true;
        wxCommandEvent event(wxEVT_MENU, command->id);
        event.SetClientData(&step);
        const XmlPropObj* attributes = step.GetAttributes();
        int windowId = 0;
        TRVEdit* editor = view_.GetEditor();
        if (editor != nullptr && GetMacroIntAttribute(attributes, macro::kWindowAttribute, windowId) && windowId > 0) {
            if (wxWindow* window = editor->FindWindow(windowId)) {
                window->SetFocus();
                event.SetEventObject(window);
            }
        }
        int checked = 0;
        if (GetMacroIntAttribute(attributes, macro::kCheckedAttribute, checked))
            event.SetInt(checked);
        // The frame's road reaches the document manager and the frames, which the view's own
        // search does not; it is taken only for what the view left unhandled.
        wxWindow* frame = view_.GetFrame();
        const StepDialogs dialogs;
        if (!view_.ProcessEvent(event) && frame != nullptr)
            frame->GetEventHandler()->ProcessEvent(event);
        if (dialogs.Cancelled())
            return false;
        if (dialogs.Opened() > 0)
            MacroPlay::Get().NoteBoxAnswered();
        return true;
    }

    void ReportMacroError(const wxString& fileName, const wxString& reason) override
    {
        ShowMacroError(_("Error reading macro!"), fileName, reason, view_.GetEditor());
    }

    void PostNextStep() override { MacroPlay::Get().WantNextStep(); }

    static void PostMacroStep(TRVView& view)
    {
        wxQueueEvent(&view, new wxCommandEvent(wxEVT_MENU, wxXmlResource::GetXRCID(rv::icm::kMacro)));
    }

private:
    TRVView& view_;
};

} // namespace

} // namespace rv

void TRVView::OnMacroStep(wxCommandEvent& /*event*/)
{
    // A stray message while nothing plays must not end a recording; one for another worksheet's
    // play, or one that arrives while a step runs, plays nothing.
    rv::MacroPlay& play = rv::MacroPlay::Get();
    if (!MacroObj::Current().IsPlaying() || play.InStep() || (play.View() != nullptr && play.View() != this))
        return;
    play.Start(*this);
    play.SetInStep(true);
    rv::ViewStepTarget target(*this);
    const bool goesOn = rv::PlayMacroStep(target);
    play.SetInStep(false);
    if (!goesOn || !MacroObj::Current().IsPlaying())
        play.End();
}

void TRVView::StopMacroPlay()
{
    if (rv::MacroPlay::Get().View() != this)
        return;
    MacroObj::Stop();
    rv::MacroPlay::Get().End();
}

void TRVView::OnRecordMacro(wxCommandEvent& /*event*/)
{
    MacroObj& macro = MacroObj::Current();
    if (!macro.IsPlaying() && !macro.IsRecording())
        macro.StartRecording();
}

void TRVView::OnUpdateMacroStart(wxUpdateUIEvent& event)
{
    const MacroObj& macro = MacroObj::Current();
    event.Enable(!macro.IsPlaying() && !macro.IsRecording());
}

void TRVView::OnEndMacro(wxCommandEvent& /*event*/)
{
    MacroObj& macro = MacroObj::Current();
    if (macro.IsPlaying()) {
        MacroObj::Stop();
        rv::MacroPlay::Get().End();
        return;
    }
    if (!macro.IsRecording())
        return;
    const wxString path = wxFileSelector(rv::MacroFileMessage(), wxEmptyString, rv::macro::kDefaultFileName, "xml",
        "*.xml", wxFD_SAVE | wxFD_OVERWRITE_PROMPT, editor_);
    // Cancel gives no name: the recording is discarded. A file that cannot be written keeps the
    // recording, so that another name can be chosen.
    wxString reason;
    if (!macro.Finish(path, reason))
        rv::ShowMacroError(_("Error writing macro!"), path, reason, editor_);
}

void TRVView::OnUpdateEndMacro(wxUpdateUIEvent& event)
{
    const MacroObj& macro = MacroObj::Current();
    event.Enable(macro.IsPlaying() || macro.IsRecording());
}

void TRVView::OnPlayMacro(wxCommandEvent& /*event*/)
{
    MacroObj& macro = MacroObj::Current();
    if (macro.IsPlaying() || macro.IsRecording())
        return;
    const wxString path = wxFileSelector(rv::MacroFileMessage(), wxEmptyString, rv::macro::kDefaultFileName, "xml",
        "*.xml", wxFD_OPEN | wxFD_FILE_MUST_EXIST, editor_);
    if (path.empty())
        return;
    bool loaded = false;
    wxString reason;
    {
        const rv::CollectedLog readerSays;
        loaded = macro.Load(path, reason);
        if (reason.empty())
            reason = readerSays.Text();
    }
    if (loaded) {
        rv::MacroPlay::Get().Start(*this);
        rv::ViewStepTarget::PostMacroStep(*this);
    } else
        rv::ShowMacroError(_("Error reading macro!"), path, reason, editor_);
}
