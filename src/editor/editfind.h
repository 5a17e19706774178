// Find and replace in an editor window: what was searched for, the replacement and the flags,
// kept from one search to the next, and the modeless dialog that runs the steps while it is
// open. The window holds one and hands it the menu commands and the dialog's buttons.
#pragma once

#include <wx/fdrepdlg.h>
#include <wx/string.h>

class TRVEdit;

class EditFindReplace {
public:
    struct Data {
        wxString findText;
        wxString replaceText;
        bool down = true;
        bool wholeWord = false;
        bool matchCase = false;
    };

    explicit EditFindReplace(TRVEdit& edit) : edit_(edit) { }
    EditFindReplace(const EditFindReplace&) = delete;
    EditFindReplace& operator=(const EditFindReplace&) = delete;

    Data& GetData() { return data_; }
    // The open dialog; null when none is.
    wxFindReplaceDialog* GetDialog() const { return dialog_; }
    // Step 2 finds, 0 replaces the next hit, 1 replaces all; with the data kept.
    void Step(int step);
    // Runs a step in the open dialog, or opens one: for step 0 a replace dialog.
    void ShowDialog(int step);
    // A button of the dialog: its fields become the data (the editor's handler then runs its step).
    void TakeDialogFields(const wxFindDialogEvent& event);
    // The dialog closed: it goes and is forgotten.
    void CloseDialog();

private:
    TRVEdit& edit_;
    Data data_;
    wxFindReplaceData dialogData_ { wxFR_DOWN };
    wxFindReplaceDialog* dialog_ = nullptr;
};
