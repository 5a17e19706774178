// The graph file dialogs of the diagram window: "Load graph" chooses a value-table file and how
// its text is read (separators, header, imaginary data, X column, sorting, linking), "Save graph"
// chooses the file the current graph goes to and its form (the program's own format with its
// header, engineers' notation, the column separators). Each edits the record it is given and
// writes it back only on OK; the file is checked by the command that reads it, the separators
// here, since a pair that cannot be told apart reads no file.
#pragma once

#include "dialogs/hilfedlg.h"

struct GraphFileLoadOptions;
struct IntStringRec;

namespace rv {

// The file types of the catalogue text as GTK's file chooser needs them: "*" for every file
// ("*.*" would ask for a dot), and an extension pattern in both cases.
wxString GraphFileTypes();

// The separator fields of the graph import dialogs (Load graph, the options' import defaults):
// a decimal separator that is empty or the list separator's reads no value table. True when it
// is refused: the user is told by the field's name, which is shown selected on its page.
bool RefuseUnreadableSeparators(TRVHilfeDlg& dialog);

} // namespace rv

class TRVGraphladenDlg : public TRVHilfeDlg {
public:
    explicit TRVGraphladenDlg(GraphFileLoadOptions* options);

    // Loads "dlgGraphladen" and fills it from the record; false when the layout is missing.
    bool Init(wxWindow* parent, int helpId, const wxString& title);

    void OnOK(wxCommandEvent& event) override;
    void OnBrowse(wxCommandEvent& event);
    // The X column can be chosen only while X values are included.
    void UpdateXColumn();

private:
    GraphFileLoadOptions* options_;
};

class TRVGraphspeichernDlg : public TRVHilfeDlg {
public:
    explicit TRVGraphspeichernDlg(IntStringRec* options);

    // Loads "dlgGraphspeichern" and fills it from the record; false when the layout is missing.
    bool Init(wxWindow* parent, int helpId, const wxString& title);

    void OnOK(wxCommandEvent& event) override;
    void OnBrowse(wxCommandEvent& event);

private:
    IntStringRec* options_;
};
