#include "dialogs/wertedlg.h"

#include <algorithm>
#include <utility>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "editor/edit.h"

TRVWerteDlg::TRVWerteDlg(KLPStr* text) : text_(text)
{
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent& event) { OnOK(event); }, wxID_OK);
}

TRVWerteDlg::TRVWerteDlg(std::shared_ptr<const rv::LineSource>* lines) : edited_(lines), lines_(*lines)
{
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent& event) { OnOK(event); }, wxID_OK);
}

bool TRVWerteDlg::Init(wxWindow* parent, int helpId, const wxString& title)
{
    if (!TRVEditDlg::Init(parent, helpId, title))
        return false;
    // A table of a million points shows a few pages of them: the editor lays out the lines it
    // shows, the others as they are scrolled to or asked for.
    editor->SetLayoutOnDemand(true);
    // X and Y stand apart by a blank or a tab: Tab types one here.
    editor->SetTabTypesTab(true);
    if (edited_ != nullptr) {
        if (lines_ != nullptr)
            editor->InsertLines(lines_, false, true, true);
    } else {
        table_ = std::make_shared<KLPStr>(std::move(*text_));
        editor->InsertText(std::shared_ptr<const KLPStr>(table_), false, true, true);
    }
    editor->SetSelectionOffsets(0, 0, true);
    // The table is typed: left on OK, the first blank of a row would press it and throw the
    // table away.
    editor->SetFocus();
    return true;
}

void TRVWerteDlg::SelectLine(int line)
{
    // By line and column, not by offset: an offset far down a long table lays out every line above.
    if (line < 1 || line > editor->GetModel().GetLastLine())
        return;
    editor->SetSelection(TextPos { 0, line }, TextPos { editor->GetModel().LineLength(line), line }, true);
    // The dialog is not shown yet: the line comes into view once the editor has its size.
    editor->ShowCaretOnceSized();
    editor->Refresh();
    editor->ShowCaretPosition();
}

void TRVWerteDlg::SetNote(const wxString& note)
{
    auto* rows = dynamic_cast<wxFlexGridSizer*>(GetSizer());
    if (note.empty() || rows == nullptr || editor == nullptr)
        return;
    auto* text = new wxStaticText(this, wxID_ANY, note, wxDefaultPosition, wxDefaultSize, 0, wxS("ID_VALUESNOTE"));
    text->Wrap(std::max(editor->GetSize().GetWidth(), 200));
    // A row above the table, which stays the row that grows.
    rows->SetRows(0);
    rows->Insert(0, text, wxSizerFlags().Border(wxLEFT | wxRIGHT | wxTOP, 10));
    rows->RemoveGrowableRow(0);
    rows->AddGrowableRow(1);
    const wxSize size = GetSize();
    const wxSize needed = rows->ComputeFittingWindowSize(this);
    SetSize(wxSize(std::max(size.GetWidth(), needed.GetWidth()), std::max(size.GetHeight(), needed.GetHeight())));
    Layout();
}

TRVWerteDlg::~TRVWerteDlg()
{
    // Shown without a modal loop (or left without EndModal): the caller's text as it was. Only the
    // model is emptied: the window is about to go.
    if (table_ != nullptr) {
        editor->GetModel().Clear();
        GiveTextBack();
    }
}

void TRVWerteDlg::OnOK(wxCommandEvent&)
{
    if (edited_ != nullptr) {
        // The rows never reached are handed back as the table's own: writing them all and reading
        // them back cost a million rows seconds.
        *edited_ = editor->GetModel().GetPlainLines();
    } else {
        // Straight from the lines: through the editor's hand-over string the whole table was
        // copied once more.
        *text_ = editor->GetModel().GetPlainText();
    }
    table_.reset();
    EndModal(wxID_OK);
}

void TRVWerteDlg::EndModal(int code)
{
    TRVEditDlg::EndModal(code);
    if (table_ != nullptr) {
        editor->Clear();
        GiveTextBack();
    }
}

void TRVWerteDlg::GiveTextBack()
{
    // The editor let go of the table when it was emptied; should anything still hold it, a copy.
    if (table_.use_count() == 1)
        *text_ = std::move(*table_);
    else
        *text_ = *table_;
    table_.reset();
}
