// Find and replace of an editor window, through the window's own find and insert operations.
#include "editor/editfind.h"

#include <string>
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "core/sharednames.h"
#include "editor/edit.h"
#include "platform/messagebox.h"

using namespace rv;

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
            dialog_ != nullptr ? static_cast<wxWindow*>(dialog_) : &edit_);
}

void EditFindReplace::ShowDialog(int step)
{
    if (dialog_ != nullptr) {
        Step(step);
        return;
    }
    dialogData_.SetFindString(data_.findText);
    dialogData_.SetReplaceString(data_.replaceText);
    dialogData_.SetFlags(
        (data_.down ? wxFR_DOWN : 0) | (data_.wholeWord ? wxFR_WHOLEWORD : 0) | (data_.matchCase ? wxFR_MATCHCASE : 0));
    dialog_ = new wxFindReplaceDialog(
        &edit_, &dialogData_, step == 0 ? _("Replace Text") : _("Search Text"), step == 0 ? wxFR_REPLACEDIALOG : 0);
    // The toolkit makes the editor's frame the dialog's parent, and the dialog's buttons send their
    // events there, past the editor: the dialog hands them to the editor itself, which the
    // toolkit unbinds should the editor go first.
    dialog_->Bind(wxEVT_FIND, &TRVEdit::OnFindDialogFind, &edit_);
    dialog_->Bind(wxEVT_FIND_NEXT, &TRVEdit::OnFindDialogFind, &edit_);
    dialog_->Bind(wxEVT_FIND_REPLACE, &TRVEdit::OnFindDialogReplace, &edit_);
    dialog_->Bind(wxEVT_FIND_REPLACE_ALL, &TRVEdit::OnFindDialogReplaceAll, &edit_);
    dialog_->Bind(wxEVT_FIND_CLOSE, &TRVEdit::OnFindDialogClose, &edit_);
    dialog_->Show();
}

void EditFindReplace::CloseDialog()
{
    if (dialog_ != nullptr)
        dialog_->Destroy();
    dialog_ = nullptr;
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
