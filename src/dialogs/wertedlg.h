// The data points dialog: a text (a graph's value table, or a table only to be read) in the edit
// dialog's editor. OK hands the edited text back as plain lines; Cancel leaves the caller's text
// or lines.
#pragma once

#include <memory>

#include "core/klpstr.h"
#include "core/linesource.h"
#include "dialogs/editdlg.h"

class TRVWerteDlg : public TRVEditDlg {
public:
    // text is the caller's, read by Init and written by OK.
    explicit TRVWerteDlg(KLPStr* text);
    // The text given as its lines, which the editor makes as it reaches them (a graph's table of
    // a million rows writes the rows it shows). OK replaces the caller's lines by the lines as
    // edited, in which the rows never reached stand as the lines they were (GetOrigin), neither
    // made nor written.
    explicit TRVWerteDlg(std::shared_ptr<const rv::LineSource>* lines);

    // The edit dialog with the text in its editor and the caret at its start.
    bool Init(wxWindow* parent, int helpId, const wxString& title);
    // After Init: line n (from 1) selected whole and scrolled into view, as the line a failed read
    // names; nothing for a line the text does not have.
    void SelectLine(int line);
    // After Init: a line of text above the table that says what its values are (the graph's own,
    // where the diagram shows them otherwise); nothing for an empty note.
    void SetNote(const wxString& note);

    void OnOK(wxCommandEvent& event) override;
    void EndModal(int code) override;
    ~TRVWerteDlg() override;

private:
    // The editor empties, and the caller's text comes back from the table it shared with it.
    void GiveTextBack();

    KLPStr* text_ = nullptr;
    std::shared_ptr<const rv::LineSource>* edited_ = nullptr;
    // The caller's text while the dialog shows it: the editor's rows are spans of it until they
    // are reached, so that a table of a million rows is neither copied nor made into a million
    // lines before it shows.
    std::shared_ptr<KLPStr> table_;
    std::shared_ptr<const rv::LineSource> lines_;
};
