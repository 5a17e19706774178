// Recording macros and playing their steps through the view. A played step becomes the menu
// command of its name and runs through the view's normal routing, so that the command's handler
// finds its parameters in the step instead of asking for them.
//
// Only the commands that the recorder can write (the names in the command tables) are played: a
// macro file comes from outside, and an internal message or a frame command in it could start a
// second player inside the first, open another macro over the one playing, or close the worksheet
// while its view plays the step.
#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/xrc/xmlres.h>

#include "app/appmacrorecorder.h"
#include "app/macroobj.h"
#include "app/macroplayer.h"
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

// The view's part of playing one step.
class ViewStepTarget : public MacroStepTarget {
public:
    explicit ViewStepTarget(TRVView& view) : view_(view) { }

    void ConfirmNextStep() override { ShowMessageBox(_("Press OK for next step"), wxOK, view_.GetEditor()); }

    void ProcessPendingEvents() override { wxTheApp->ProcessPendingEvents(); }

    void DispatchStep(XmlNodeObj& step) override
    {
        const MacroCommandEntry* command = FindRecordableCommand(wxString(step.GetName().GetData()));
        if (command == nullptr)
            return;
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
        if (!view_.ProcessEvent(event) && frame != nullptr)
            frame->GetEventHandler()->ProcessEvent(event);
    }

    void ReportMacroError(const wxString& fileName, const wxString& reason) override
    {
        ShowMacroError(_("Error reading macro!"), fileName, reason, view_.GetEditor());
    }

    void PostNextStep() override { PostMacroStep(view_); }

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
    // A stray message while nothing plays must not end a recording.
    if (!MacroObj::Current().IsPlaying())
        return;
    rv::ViewStepTarget target(*this);
    rv::PlayMacroStep(target);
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
    if (loaded)
        rv::ViewStepTarget::PostMacroStep(*this);
    else
        rv::ShowMacroError(_("Error reading macro!"), path, reason, editor_);
}
