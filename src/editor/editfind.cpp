// Find and replace of an editor window, through the window's own find and insert operations.
#include "editor/editfind.h"

#include <string>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/weakref.h>

#include "core/sharednames.h"
#include "editor/edit.h"
#include "editor/edithost.h"
#include "platform/messagebox.h"

using namespace rv;

namespace {

// The one find or replace dialog of the program; the data its fields are kept in, which the
// toolkit's dialog writes at each press and so must live as long as the dialog may; the editor
// that had the keyboard last; and how many presses are being handled (one may show a message,
// whose loop runs the idle passes).
struct FindDialogState {
    wxWeakRef<wxFindReplaceDialog> dialog;
    wxFindReplaceData data { wxFR_DOWN };
    wxWeakRef<TRVEdit> lastEditor;
    int pressing = 0;
};

FindDialogState& State()
{
    static FindDialogState state;
    return state;
}

// A button of the dialog, handed to the editor in front by its handler for that button.
template <void (TRVEdit::*Handler)(wxFindDialogEvent&)> void PassOn(wxFindDialogEvent& event)
{
    TRVEdit* editor = EditFindReplace::EditorInFront();
    if (editor == nullptr) {
        EditFindReplace::CloseDialog();
        return;
    }
    FindDialogState& state = State();
    ++state.pressing;
    (editor->*Handler)(event);
    --state.pressing;
}

// No editor is left to work on (the last worksheet closed): the dialog goes rather than offer
// buttons that reach nothing.
void GoWithoutEditor(wxIdleEvent& event)
{
    event.Skip();
    if (State().pressing == 0 && EditFindReplace::EditorInFront() == nullptr)
        EditFindReplace::CloseDialog();
}

} // namespace

void EditFindReplace::Step(int step)
{
    FindOptions options;
    options.matchCase = data_.matchCase;
    options.wholeWord = data_.wholeWord;
    options.backwards = !data_.down;
    const std::wstring search = data_.findText.ToStdWstring();
    const KLPStr replacement = CleanOutsideText(data_.replaceText.wc_str());
    EditSelection& selection = edit_.GetSelection();
    const auto findNext = [&] {
        return edit_.FindText(-1, search.c_str(), options.matchCase, options.wholeWord, options.backwards) >= 0;
    };
    bool found = false;
    if (step == 1) {
        edit_.ReplaceAll(search.c_str(), replacement.GetData(), options);
        return;
    }
    if (step == 0) {
        TextRange ordered(selection.start, selection.end);
        ordered.Order();
        edit_.SetSelection(ordered.start, ordered.start, true);
        found = findNext();
        if (found)
            edit_.InsertText(replacement.GetData(), true, true, true);
    } else {
        found = findNext();
    }
    if (!found && !search.empty())
        rv::ShowMessageBox(wxString::Format(_("Cannot find string '%s' !"), data_.findText), wxOK | wxICON_WARNING,
            GetDialog() != nullptr ? static_cast<wxWindow*>(GetDialog()) : &edit_);
}

void EditFindReplace::ShowDialog(int step)
{
    FindDialogState& state = State();
    state.lastEditor = &edit_;
    if (state.dialog) {
        Step(step);
        return;
    }
    state.data.SetFindString(data_.findText);
    state.data.SetReplaceString(data_.replaceText);
    state.data.SetFlags(
        (data_.down ? wxFR_DOWN : 0) | (data_.wholeWord ? wxFR_WHOLEWORD : 0) | (data_.matchCase ? wxFR_MATCHCASE : 0));
    // The toolkit makes the editor's top window the dialog's parent (the main frame for the
    // worksheets and their equations windows), and the buttons' events would go there, past the
    // editors: the dialog hands each to the editor in front itself.
    auto* dialog = new wxFindReplaceDialog(
        &edit_, &state.data, step == 0 ? _("Replace Text") : _("Search Text"), step == 0 ? wxFR_REPLACEDIALOG : 0);
    dialog->Bind(wxEVT_FIND, &PassOn<&TRVEdit::OnFindDialogFind>);
    dialog->Bind(wxEVT_FIND_NEXT, &PassOn<&TRVEdit::OnFindDialogFind>);
    dialog->Bind(wxEVT_FIND_REPLACE, &PassOn<&TRVEdit::OnFindDialogReplace>);
    dialog->Bind(wxEVT_FIND_REPLACE_ALL, &PassOn<&TRVEdit::OnFindDialogReplaceAll>);
    dialog->Bind(wxEVT_FIND_CLOSE, [](wxFindDialogEvent&) { CloseDialog(); });
    dialog->Bind(wxEVT_IDLE, &GoWithoutEditor);
    state.dialog = dialog;
    dialog->Show();
}

wxFindReplaceDialog* EditFindReplace::GetDialog() { return State().dialog.get(); }

TRVEdit* EditFindReplace::EditorInFront()
{
    // An editor in a worksheet behind, a hidden one, or one whose window goes (an equations window
    // deleted, a worksheet closed) is out of sight: the worksheet in front is the user's.
    TRVEdit* last = State().lastEditor.get();
    if (last != nullptr && !last->IsBeingDeleted() && last->IsShownOnScreen() && rv::IsInWorksheetInFront(*last))
        return last;
    return rv::WorksheetEditorInFront();
}

void EditFindReplace::NoteFocus() { State().lastEditor = &edit_; }

void EditFindReplace::CloseDialog()
{
    FindDialogState& state = State();
    if (state.dialog)
        state.dialog->Destroy();
    state.dialog = nullptr;
}

void EditFindReplace::TakeDialogFields(const wxFindDialogEvent& event)
{
    const int flags = event.GetFlags();
    data_.findText = event.GetFindString();
    data_.replaceText = event.GetReplaceString();
    data_.down = (flags & wxFR_DOWN) != 0;
    data_.wholeWord = (flags & wxFR_WHOLEWORD) != 0;
    data_.matchCase = (flags & wxFR_MATCHCASE) != 0;
}
