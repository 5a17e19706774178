/*
 * Builds the edit dialog from the "dlgEdit" layout and keeps its buttons in step with the ready
 * switch. The constructor binds the menu commands and buttons before Init loads the layout,
 * creates the editor, puts it in the layout's placeholder and looks the buttons up. Each handler
 * checks for a null editor or button, so an event that arrives before Init, or in a layout that
 * lacks a control, does nothing. SetReady turns OK, Paste and Print off at once when readiness
 * drops. OnIdle turns Paste back on only while ready and the clipboard offers text, and Print only
 * while ready and a printer service exists.
 */
#include "dialogs/editdlg.h"

#include <wx/button.h>
#include <wx/settings.h>
#include <wx/xrc/xmlres.h>

#include "controls/clipboardoffer.h"
#include "core/settings.h"
#include "dialogs/dialogparts.h"
#include "dialogs/editorprint.h"
#include "editor/edit.h"
#include "res/xrcnames.h"

namespace rv {
namespace {

// Height in pixels the editor is made with; its width is left to the layout through
// wxDefaultCoord.
constexpr int kEditorHeight = 300;

// The Print button works while somebody prints editors (the worksheet view does).
bool PrintAvailable() { return EditorPrinterService::Get() != nullptr; }

// Whether the clipboard offers text, without opening it on every idle event.
bool ClipboardOffersText() { return ClipboardOffer::Get().HasText(); }

} // namespace
} // namespace rv

TRVEditDlg::TRVEditDlg()
{
    Bind(wxEVT_MENU, &TRVEditDlg::OnCopy, this, wxID_COPY);
    Bind(wxEVT_MENU, &TRVEditDlg::OnPaste, this, wxID_PASTE);
    Bind(wxEVT_MENU, &TRVEditDlg::OnCut, this, wxID_CUT);
    Bind(wxEVT_MENU, &TRVEditDlg::OnSelectAll, this, wxXmlResource::GetXRCID(rv::xrc::CMD_MARKALL));
    Bind(wxEVT_SIZE, &TRVEditDlg::OnSize, this);
    // The layout's Copy and Paste buttons carry the stock ids wxID_NO and wxID_YES, and Print the
    // IDIGNORE id. Init looks the buttons up by the same names, so these bindings and those
    // lookups must stay paired.
    Bind(wxEVT_BUTTON, &TRVEditDlg::OnCopyButton, this, wxID_NO);
    Bind(wxEVT_BUTTON, &TRVEditDlg::OnPasteButton, this, wxID_YES);
    Bind(wxEVT_BUTTON, &TRVEditDlg::OnPrintButton, this, wxXmlResource::GetXRCID(rv::xrc::IDIGNORE));
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent& event) { OnCancel(event); }, wxID_CANCEL);
}

bool TRVEditDlg::Init(wxWindow* parent, int helpId, const wxString& title)
{
    if (!InitDialog(parent, "dlgEdit", helpId, title, false))
        return false;
    // The editor is made before it replaces the placeholder, with the active separators and the
    // dialog edit mode, and with its fonts and colours read from the settings below.
    editor = new TRVEdit(this, wxXmlResource::GetXRCID(rv::xrc::ID_SOLVEDIT), wxPoint(0, 0),
        wxSize(wxDefaultCoord, rv::kEditorHeight),
        wxVSCROLL | wxHSCROLL | wxSUNKEN_BORDER | wxCLIP_CHILDREN | wxWANTS_CHARS, wxT("RV-Edit"), rv::ActiveFormat(),
        rv::kEditModeDialog);
    // Bit 0 of the edit flags setting decides the live scroll view option.
    editor->SetViewOption((rv::ReadSetting(rv::setting::kEditFlags) & 1) != 0, rv::kViewLiveScroll, false);
    editor->SetLabelFontStyle(rv::ReadSetting(rv::setting::kLabelFontStyle));
    editor->SetCommentFontStyle(rv::ReadSetting(rv::setting::kCommentFontStyle));
    editor->SetLabelFontColour(rv::ReadSetting(rv::setting::kLabelFontColour));
    editor->SetCommentFontColour(rv::ReadSetting(rv::setting::kCommentFontColour));
    editor->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    editor->Clear();
    wxXmlResource::Get()->AttachUnknownControl(wxT("ID_EDITWINDOW"), editor, this);
    // The placeholder gives the editor its own id; it keeps the one it was made with.
    editor->SetId(wxXmlResource::GetXRCID(rv::xrc::ID_SOLVEDIT));
    okButton = FindButton("wxID_OK");
    cancelButton = FindButton("wxID_CANCEL");
    copyButton = FindButton("wxID_NO");
    pasteButton = FindButton("wxID_YES");
    printButton = FindButton("IDIGNORE");
    // Print starts disabled; OnIdle enables it once the dialog is ready and a printer service is
    // registered.
    if (printButton != nullptr)
        printButton->Enable(false);
    Layout();
    Centre(wxBOTH);
    // ready starts false, so this call passes SetReady's early return and enables OK.
    SetReady(true);
    return true;
}

void TRVEditDlg::SetReady(bool value)
{
    // An unchanged state returns at once. A drop to not ready disables OK, Paste and Print. A rise
    // only re-enables OK and leaves Paste and Print to the next idle event, which also checks the
    // clipboard and the printer.
    if (value == ready)
        return;
    ready = value;
    if (!ready) {
        for (wxButton* button : { okButton, pasteButton, printButton })
            if (button != nullptr)
                button->Enable(false);
    }
    if (okButton != nullptr)
        okButton->Enable(ready);
}

void TRVEditDlg::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    // A hidden dialog leaves its buttons as they are.
    if (!IsShown())
        return;
    // The clipboard-offer cache answers without opening the clipboard on every idle event.
    if (pasteButton != nullptr)
        pasteButton->Enable(ready && rv::ClipboardOffersText());
    if (copyButton != nullptr)
        copyButton->Enable(true);
    if (okButton != nullptr)
        okButton->Enable(ready);
    if (printButton != nullptr)
        printButton->Enable(ready && rv::PrintAvailable());
}

void TRVEditDlg::OnCopyButton(wxCommandEvent& /*event*/)
{
    if (editor == nullptr)
        return;
    int from = 0;
    int to = 0;
    editor->GetSelectionOffsets(from, to);
    // With an empty selection (from equals to) Copy takes the whole text: 0 to the text length is
    // selected first and stays selected afterwards.
    if (from == to)
        editor->SetSelectionOffsets(0, editor->GetTextLength(), true);
    editor->Copy(false);
}

void TRVEditDlg::OnPasteButton(wxCommandEvent& /*event*/)
{
    if (editor != nullptr)
        editor->Paste();
}

void TRVEditDlg::OnPrintButton(wxCommandEvent& /*event*/)
{
    if (editor == nullptr)
        return;
    // The focus is moved to the editor first, and the printer is still handed the editor itself.
    editor->SetFocus();
    if (rv::EditorPrinter* printer = rv::EditorPrinterService::Get())
        printer->PrintEditor(*editor);
}

void TRVEditDlg::OnSize(wxSizeEvent& event)
{
    event.Skip();
    // Each button, Help included, is repainted on every resize; Skip above leaves the sizing
    // itself to the default handling.
    for (wxButton* button : { okButton, copyButton, pasteButton, printButton, cancelButton, FindButton("wxID_HELP") })
        if (button != nullptr)
            button->Refresh(true);
}

// The menu's Copy, Paste and Cut go to the editor's own handlers, with the same event.
void TRVEditDlg::OnCopy(wxCommandEvent& event)
{
    if (editor != nullptr)
        editor->OnCopy(event);
}

void TRVEditDlg::OnPaste(wxCommandEvent& event)
{
    if (editor != nullptr)
        editor->OnPaste(event);
}

void TRVEditDlg::OnCut(wxCommandEvent& event)
{
    if (editor != nullptr)
        editor->OnCut(event);
}

void TRVEditDlg::OnSelectAll(wxCommandEvent& /*event*/)
{
    if (editor == nullptr)
        return;
    editor->SetSelectionOffsets(0, editor->GetTextLength(), true);
    // Select all also scrolls the caret into view, at the end of the text.
    editor->ScrollCaretIntoView();
}
