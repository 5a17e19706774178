// The view's edit commands: paste with a choice of format, deleting child windows, zoom, page
// breaks and the function font.
//
// The event table records a recordable command of the view once its handler has run, unless the
// handler skipped it: a command that found nothing to do skips and leaves no step behind. One that
// asked the user does not skip, since a skipped command travels on and may reach the view again.
#include <wx/choicdlg.h>
#include <wx/image.h>
#include <wx/msgdlg.h>

#include "app/macroobj.h"
#include "app/mainframe.h"
#include "app/myapp.h"
#include "controls/clipboardoffer.h"
#include "core/settings.h"
#include "diagram/graphcontrol.h"
#include "dialogs/hilfedlg.h"
#include "document/rvxmlio.h"
#include "editor/edit.h"
#include "editor/editmacro.h"
#include "editor/equationsctrl.h"
#include "platform/messagebox.h"
#include "res/xrcnames.h"
#include "view/trvview.h"

namespace rv {

namespace {

bool IsWithin(const wxWindow* window, const wxWindow* ancestor)
{
    for (; window != nullptr; window = window->GetParent()) {
        if (window == ancestor)
            return true;
    }
    return false;
}

} // namespace

} // namespace rv

TRVGraphControl* TRVView::AnyDiagram() const
{
    if (editor_ != nullptr) {
        for (wxWindow* child : editor_->GetChildren()) {
            if (auto* diagram = dynamic_cast<TRVGraphControl*>(child))
                return diagram;
        }
    }
    return nullptr;
}

int TRVView::CountDiagrams() const
{
    if (editor_ == nullptr)
        return 0;
    int count = 0;
    for (const wxWindow* child : editor_->GetChildren()) {
        if (dynamic_cast<const TRVGraphControl*>(child) != nullptr)
            ++count;
    }
    return count;
}

bool TRVView::ReadMacroFont(const XmlNodeObj& step, FontRec& font)
{
    FontRec read;
    rv::ReadFontXml(step, read);
    if (read.Size < rv::kMinReplayPoints || read.Size > rv::kMaxReplayPoints)
        return false;
    font = read;
    return true;
}

bool TRVView::IsActiveDiagramFocused() const
{
    return activeDiagram_ != nullptr && wxWindow::FindFocus() == activeDiagram_;
}

void TRVView::OnPaste(wxCommandEvent& event)
{
    if (editor_ == nullptr || document_ == nullptr) {
        event.Skip();
        return;
    }
    if (IsActiveDiagramFocused()) {
        TRVGraphControl* diagram = activeDiagram_;
        if (!OfferTo(diagram, event))
            event.Skip();
        // A pasted diagram takes the copied place, below the windows it would cover: it is shown.
        else if (diagram == activeDiagram_)
            ScrollIntoView(*diagram);
        return;
    }
    // The editor that had the focus when the command came: the question below takes the focus
    // away while it is open, and it need not come back before the text is pasted.
    auto* focused = dynamic_cast<TRVEdit*>(wxWindow::FindFocus());
    // A paste acts on what is offered now, whatever the cache last heard; the paths below share
    // its one question to the clipboard's owner.
    rv::ClipboardPaste clipboard;
    rv::ClipboardOffer& offer = rv::ClipboardOffer::Get();
    offer.Refresh();
    if (clipboard.IsOwnerSilent())
        return;
    wxArrayString choices;
    if (offer.HasPicture())
        choices.Add(_("Graphics"));
    if (offer.HasText())
        choices.Add(wxS("Text"));
    bool pictureChosen = false;
    if (choices.size() == 2 && !offer.HasTextData()) {
        const int chosen
            = wxGetSingleChoiceIndex(_("Select clipboard format to insert"), _("Insert data"), choices, editor_);
        // Cancel pastes nothing, rather than the text as if no question had been asked.
        if (chosen < 0)
            return;
        pictureChosen = chosen == 0;
    }
    wxUpdateUIEvent canPaste(wxID_PASTE);
    editor_->OnUpdatePaste(canPaste);
    if (canPaste.GetEnabled() && !pictureChosen) {
        wxCommandEvent paste(event);
        paste.Skip(false);
        if (focused != nullptr)
            focused->OnPaste(paste);
        if (focused == nullptr || paste.GetSkipped())
            event.Skip();
        return;
    }
    if (offer.HasDiagram()) {
        // An image the diagram would refuse makes no window.
        if (!TRVGraphControl::CheckClipboardDiagram())
            return;
        document_->Diagrams->Append();
        if (TRVGraphControl* diagram = CreateDiagramWindow(*document_->Diagrams, false)) {
            wxCommandEvent paste(wxEVT_MENU, wxID_PASTE);
            paste.SetEventObject(diagram);
            OfferTo(diagram, paste);
            // The diagram took the copied place, a little off the original; a second paste would
            // take the same one and hide the first.
            PlacePastedWindow(*diagram);
            // The paste went into the text: the text keeps the keyboard, so that a second paste
            // makes another diagram instead of going into this one.
            if (focused != nullptr)
                focused->SetFocus();
        }
        document_->Modify(true);
    } else if (offer.HasPicture()) {
        // GTK carries bitmaps as PNG, which only a registered handler reads.
        if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
            wxImage::AddHandler(new wxPNGHandler);
        PastePicture();
    } else {
        event.Skip();
    }
}

void TRVView::OnUpdatePaste(wxUpdateUIEvent& event)
{
    event.Enable(false);
    if (editor_ == nullptr)
        return;
    // The diagram's rule is not in its event table: the view asks it.
    if (IsActiveDiagramFocused()) {
        activeDiagram_->OnUpdatePaste(event);
        return;
    }
    editor_->OnUpdatePaste(event);
    if (!event.GetEnabled()) {
        rv::ClipboardOffer& offer = rv::ClipboardOffer::Get();
        event.Enable(offer.HasPicture() || offer.HasDiagram());
    }
}

void TRVView::OnUpdateDeleteDiagram(wxUpdateUIEvent& event) { event.Enable(CountDiagrams() > 0); }

void TRVView::OnDeleteWindow(wxCommandEvent& event)
{
    auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
    if (editor_ == nullptr || window == nullptr || window->GetParent() != editor_) {
        event.Skip();
        return;
    }
    if (rv::IsOptionSet(rv::kOptWarnBeforeDelete) && !MacroObj::Current().IsPlaying()) {
        const int answer = rv::ShowMessageBox(_("Delete active window ?\n\nThis command cannot be undone !"),
            wxYES_NO | wxICON_QUESTION | wxCENTRE, wxTheApp->GetTopWindow());
        if (answer != wxYES)
            return;
    }
    // Every member that points into the window goes with it: the text target may be the editor
    // inside a deleted equations window. The worksheet editor records the deletion with the
    // window's id when it hears of it.
    if (activeDiagram_ == window) {
        activeDiagram_ = nullptr;
        ShowDiagramReadout();
    }
    calculation_.ForgetWindow(window);
    // The window may have had the keyboard: left to the toolkit, nothing would have it.
    const bool hadFocus = wxWindow::FindFocus() == nullptr || rv::IsWithin(wxWindow::FindFocus(), window);
    window->Destroy();
    if (hadFocus)
        editor_->SetFocus();
    if (document_ != nullptr)
        document_->Modify(true);
}

void TRVView::OnZoom(wxCommandEvent& /*event*/)
{
    if (editor_ == nullptr || document_ == nullptr)
        return;
    // The zoom the shell's zoom box chose (see TRVView::OnCreate on the application object).
    const int zoom = wxGetApp().GetZoom();
    if (zoom < rv::kMinZoom || zoom > rv::kMaxZoom)
        return;
    document_->Zoom = zoom;
    const float factor = static_cast<float>(zoom) * 0.01f;
    editor_->SetZoom(factor);
    for (wxWindow* child : editor_->GetChildren()) {
        if (auto* equations = dynamic_cast<TRVEquationsControl*>(child))
            equations->SetZoom(factor);
    }
    editor_->SetFocus();
    document_->Modify(true);
}

void TRVView::OnPageBreak(wxCommandEvent& event)
{
    if (editor_ == nullptr) {
        event.Skip();
        return;
    }
    editor_->InsertPageBreak();
}

void TRVView::OnFunctionFont(wxCommandEvent& /*event*/)
{
    auto* edit = dynamic_cast<TRVEdit*>(wxWindow::FindFocus());
    if (edit == nullptr || editor_ == nullptr)
        return;
    FontRec font;
    GetFontFromWindow(edit, font);
    ChooseFont(editor_, &font, _("Function editor").wc_str());
    ApplyFont(edit, font);
    if (edit == editor_) {
        functionFont_ = font;
        if (document_ != nullptr)
            document_->EditorFont = font;
    }
    if (document_ != nullptr)
        document_->Modify(true);
    MacroObj& macro = MacroObj::Current();
    if (macro.IsRecording() && !macro.IsPlaying()) {
        macro.RecordCommand(wxString(rv::xrc::CMD_EDITFONT).wc_str(), edit->GetId());
        if (XmlNodeObj* step = macro.GetCurrentStep())
            rv::WriteFontXml(step, font);
    }
}
