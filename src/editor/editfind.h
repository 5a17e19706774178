// Find and replace in an editor window: what was searched for, the replacement and the flags,
// kept from one search to the next, and the modeless dialog that runs the steps while it is
// open. The window holds one and hands it the menu commands.
//
// The dialog is one for the whole program, not the editor's that opened it: the worksheets are
// tabs of one window, and the dialog stays on screen while the user moves to another tab or
// closes the worksheet it was opened on. Each of its buttons therefore asks for the editor in
// front when it is pressed (the one that last had the keyboard, where it still shows, else the
// worksheet editor of the worksheet in front) and hands that editor the press; no editor is kept
// beyond its life. With no editor left to work on, the dialog goes.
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
    // The open find or replace dialog, whichever editor opened it; null when none is.
    static wxFindReplaceDialog* GetDialog();
    // The editor the dialog's buttons work on now; null when there is none.
    static TRVEdit* EditorInFront();
    // Step 2 finds, 0 replaces the next hit, 1 replaces all; with the data kept.
    void Step(int step);
    // Runs a step in the open dialog, or opens one: for step 0 a replace dialog.
    void ShowDialog(int step);
    // A button of the dialog: its fields become the data (the editor's handler then runs its step).
    void TakeDialogFields(const wxFindDialogEvent& event);
    // The dialog closed: it goes and is forgotten.
    static void CloseDialog();
    // The editor took the keyboard: it is the one in front for the dialog's next button.
    void NoteFocus();

private:
    TRVEdit& edit_;
    Data data_;
};
