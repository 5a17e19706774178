/*
 * The common base of the program's dialogs, and the helpers they share. The constructor binds
 * Help, F1 and an idle handler. A derived Init then calls InitDialog, which loads the named
 * layout, widens notebooks to show every tab, hooks the spin controls' typed text, remembers the
 * default button and makes the help id the window id. After that, BindOkCancel routes OK and
 * Cancel to the virtual handlers. Controls are found by their layout names, and the free functions
 * choose colours and fonts, keep combo histories, and read number fields, telling the user of a
 * bad value.
 */
#include "dialogs/hilfedlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/colordlg.h>
#include <wx/combobox.h>
#include <wx/fontdlg.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "core/fixedwstr.h"
#include "core/help.h"
#include "dialogs/dialogparts.h"
#include "document/worksheetrecords.h"
#include "parser/zahlformat.h"
#include "platform/fontmatch.h"
#include "platform/messagebox.h"
#include "platform/processsymbol.h"
#include "platform/spintext.h"
#include "platform/wxconv.h"

namespace rv {

namespace {

// Index of the newest entry once a history is full.
constexpr int kLastHistoryItem = HistoryArr::kMaxItems - 1;

} // namespace

// Recurses through every descendant, so spin controls inside panels and notebook pages are covered
// too. Each gets a reader that uses the active number format and that control's own bounds. Spin
// controls created after this call get none.
void KeepTypedSpinTexts(wxWindow* window)
{
    for (wxWindow* child : window->GetChildren()) {
        if (auto* spin = dynamic_cast<wxSpinCtrl*>(child)) {
            KeepTypedSpinText(spin, [spin](const wxString& text, double& value) {
                const FieldNumber number = ReadFieldNumber(ActiveFormat(), text.wc_str(), SpinBounds(*spin));
                value = number.value;
                return number.ok();
            });
        }
        KeepTypedSpinTexts(child);
    }
}

FieldBounds SpinBounds(const wxSpinCtrl& spin)
{
    FieldBounds bounds;
    bounds.low = spin.GetMin();
    bounds.high = spin.GetMax();
    bounds.whole = true;
    return bounds;
}

// One character, '0' + value, follows the prefix, so only 0 to 9 give a digit: the prefix "ID_R"
// with 2 gives "ID_R2".
wxString RadioName(const char* prefix, int value) { return wxString(prefix) + wxUniChar('0' + value); }

void StoreComboHistory(wxComboBox* box, HistoryArr* history, const ZahlFormatRec& separators)
{
    const ZahlFormatObj format(separators);
    // Both the typed text and each entry are turned from the user's number format into the stored
    // one, so they are compared and stored in the same form.
    KLPStr text(box->GetValue().wc_str());
    format.FromUserFormat(text);
    const int count = static_cast<int>(box->GetCount());
    bool found = false;
    for (int i = 0; i < count; ++i) {
        KLPStr entry(box->GetString(i).wc_str());
        format.FromUserFormat(entry);
        found = found || entry == text;
        // Every entry of the box is written back to the history at its own index, so the history
        // keeps the box's order.
        history->SetItem(i, entry.GetData());
    }
    // A text already listed, or an empty one, adds nothing.
    if (found || text.GetLength() == 0) {
        return;
    }
    // A full history drops its oldest entry, item 0: items 1 to kLastHistoryItem move down one and
    // the new text takes the last index. Otherwise the new text goes right after the box's
    // entries.
    if (count > kLastHistoryItem) {
        for (int i = 0; i < kLastHistoryItem; ++i) {
            const KLPStr next(history->GetItem(i + 1));
            history->SetItem(i, next.GetData());
        }
        history->SetItem(kLastHistoryItem, text.GetData());
    } else {
        history->SetItem(count, text.GetData());
    }
}

void FillComboHistory(wxComboBox* box, HistoryArr* history, const ZahlFormatRec& separators)
{
    const ZahlFormatObj format(separators);
    box->Clear();
    for (int i = 0; i < history->GetCount(); ++i) {
        KLPStr item(history->GetItem(i));
        format.ToUserFormat(item);
        const wxString shown(item.GetData());
        // FindString here ignores case, so entries that differ only in case are shown once.
        if (box->FindString(shown, false) == wxNOT_FOUND) {
            box->Append(shown);
        }
    }
}

} // namespace rv

TRVHilfeDlg::TRVHilfeDlg()
{
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent& event) { OnHelp(event); }, wxID_HELP);
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) { OnIdle(event); });
    // F1 is the help key of a desktop program: it presses the dialog's Help button wherever the
    // keyboard is in the dialog (the toolkit gives the key to no button of its own).
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        wxWindow* help = FindWindow(wxID_HELP);
        // Only a bare F1 with an enabled Help button is taken; any other key is skipped on, so the
        // controls still get it.
        if (event.GetKeyCode() != WXK_F1 || event.HasAnyModifiers() || help == nullptr || !help->IsEnabled()) {
            event.Skip();
            return;
        }
        // A button event that comes from the Help button itself, sent to its handler, reaches the
        // wxID_HELP binding as a click would.
        wxCommandEvent press(wxEVT_BUTTON, wxID_HELP);
        press.SetEventObject(help);
        help->GetEventHandler()->ProcessEvent(press);
    });
}

void TRVHilfeDlg::BindOkCancel()
{
    // The lambdas call the virtual OnOK and OnCancel, so a derived dialog's override, such as one
    // that checks its fields first, is the one that runs.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent& event) { OnOK(event); }, wxID_OK);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent& event) { OnCancel(event); }, wxID_CANCEL);
}

namespace {

// Has each notebook of `window` ask for the width its tabs take side by side. The toolkit's notebook
// scrolls the tabs that do not fit behind arrows, and asks for no more than its pages need: a
// dialog sized by its pages showed one tab of two, and a user did not see that it had another
// page. True when a notebook was changed.
bool ShowEveryTab(wxWindow* window)
{
    bool changed = false;
    for (wxWindow* child : window->GetChildren()) {
        if (auto* book = dynamic_cast<wxNotebook*>(child)) {
            using SetScrollableFn = void (*)(void* notebook, int scrollable);
            // The notebook call is looked up by name in the running process; where it is not
            // found, nothing changes and the dialog keeps its size.
            if (const auto setScrollable = rv::ProcessSymbol<SetScrollableFn>("gtk_notebook_set_scrollable")) {
                setScrollable(book->GetHandle(), 0);
                book->InvalidateBestSize();
                changed = true;
            }
        }
        changed = ShowEveryTab(child) || changed;
    }
    return changed;
}

} // namespace

bool TRVHilfeDlg::InitDialog(wxWindow* parent, const wxString& layout, int helpId, const wxString& title, bool centre)
{
    if (!wxXmlResource::Get()->LoadDialog(this, parent, layout)) {
        return false;
    }
    // Size hints are recomputed only when a notebook changed, so the dialog grows to the width of
    // the tabs.
    if (ShowEveryTab(this) && GetSizer() != nullptr) {
        GetSizer()->SetSizeHints(this);
    }
    rv::KeepTypedSpinTexts(this);
    // The temporary default wins over the default; OnIdle gives this button the default back.
    defaultButton = GetTmpDefaultItem() != nullptr ? GetTmpDefaultItem() : GetDefaultItem();
    // The window id becomes the help id, which OnHelp passes on as the topic.
    SetId(helpId);
    SetTitle(title);
    if (centre) {
        Centre(wxBOTH);
    }
    return true;
}

namespace {

// The first notebook among the window's children and theirs.
const wxNotebook* FindNotebook(const wxWindow& window)
{
    // Depth first: a notebook is found before any inside it, and an earlier child's before a later
    // one's.
    for (const wxWindow* child : window.GetChildren()) {
        if (const auto* book = dynamic_cast<const wxNotebook*>(child))
            return book;
        if (const wxNotebook* inner = FindNotebook(*child))
            return inner;
    }
    return nullptr;
}

} // namespace

void TRVHilfeDlg::OnHelp(wxCommandEvent& /*event*/)
{
    // A dialog of several pages has a section for each: the one of the page in front.
    if (const wxNotebook* book = FindNotebook(*this); book != nullptr && book->GetSelection() != wxNOT_FOUND)
        rv::ShowHelpPageSection(GetId(), book->GetSelection());
    else
        rv::ShowHelpTopic(GetId());
}

void TRVHilfeDlg::OnCancel(wxCommandEvent& /*event*/) { EndModal(wxID_CANCEL); }

void TRVHilfeDlg::OnOK(wxCommandEvent& /*event*/) { EndModal(wxID_OK); }

void TRVHilfeDlg::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    const wxWindow* focus = FindFocus();
    auto* button = dynamic_cast<wxButton*>(defaultButton);
    // While a button has the focus it is left to be the default; the remembered default comes back
    // only when a control that is not a button is focused.
    if (focus == nullptr || !IsShown() || dynamic_cast<const wxButton*>(focus) != nullptr || button == nullptr) {
        return;
    }
    const wxWindow* current = GetTmpDefaultItem() != nullptr ? GetTmpDefaultItem() : GetDefaultItem();
    if (current != button) {
        button->SetDefault();
    }
}

// Finds the window by the id its layout name maps to. The typed finders below give nullptr when
// the window is absent or of another type, and their callers then skip it.
wxWindow* TRVHilfeDlg::FindByName(const char* name) const { return FindWindow(wxXmlResource::GetXRCID(name)); }

wxButton* TRVHilfeDlg::FindButton(const char* name) const { return dynamic_cast<wxButton*>(FindByName(name)); }
wxChoice* TRVHilfeDlg::FindChoice(const char* name) const { return dynamic_cast<wxChoice*>(FindByName(name)); }
wxListBox* TRVHilfeDlg::FindListBox(const char* name) const { return dynamic_cast<wxListBox*>(FindByName(name)); }

wxRadioButton* TRVHilfeDlg::FindRadioButton(const char* name) const
{
    return dynamic_cast<wxRadioButton*>(FindByName(name));
}

wxSpinCtrl* TRVHilfeDlg::FindSpinCtrl(const char* name) const { return dynamic_cast<wxSpinCtrl*>(FindByName(name)); }

wxStaticText* TRVHilfeDlg::FindStaticText(const char* name) const
{
    return dynamic_cast<wxStaticText*>(FindByName(name));
}

wxTextCtrl* TRVHilfeDlg::FindTextCtrl(const char* name) const { return dynamic_cast<wxTextCtrl*>(FindByName(name)); }
wxCheckBox* TRVHilfeDlg::FindCheckBox(const char* name) const { return dynamic_cast<wxCheckBox*>(FindByName(name)); }
wxComboBox* TRVHilfeDlg::FindComboBox(const char* name) const { return dynamic_cast<wxComboBox*>(FindByName(name)); }

void TRVHilfeDlg::SetRadioValue(const char* prefix, int value)
{
    if (wxRadioButton* radio = FindRadioButton(rv::RadioName(prefix, value).utf8_str())) {
        radio->SetValue(true);
    }
}

// The first ticked button among prefix0 to prefix(count-1) wins; -1 when none is ticked or found.
int TRVHilfeDlg::GetRadioValue(const char* prefix, int count) const
{
    for (int value = 0; value < count; ++value) {
        const wxRadioButton* radio = FindRadioButton(rv::RadioName(prefix, value).utf8_str());
        if (radio != nullptr && radio->GetValue()) {
            return value;
        }
    }
    return -1;
}

void ChooseColour(wxWindow* parent, unsigned* colour, const wchar_t* title)
{
    wxColourData data;
    data.SetChooseFull(false);
    data.SetColour(rv::ColourFromRef(*colour));
    wxColourDialog dialog(parent, &data);
    dialog.SetTitle(title);
    // Cancel leaves the colour as it was.
    if (dialog.ShowModal() == wxID_OK) {
        *colour = rv::ColourToRef(dialog.GetColourData().GetColour());
    }
}

void ChooseFont(wxWindow* parent, FontRec* font, const wchar_t* title)
{
    wxFontData data;
    wxFont initial = rv::MakeWxFont(*font);
    // The chooser selects nothing for a family that is not installed, and offers no Select then:
    // it opens on the family the text is drawn with instead.
    initial.SetFaceName(rv::InstalledFontFamily(initial.GetFaceName()));
    data.SetInitialFont(initial);
    data.SetColour(rv::ColourFromRef(unsigned(font->Colour)));
    wxFontDialog dialog(parent, data);
    dialog.SetTitle(title);
    if (dialog.ShowModal() != wxID_OK) {
        return;
    }
    const wxFontData& chosen = dialog.GetFontData();
    const wxFont result = chosen.GetChosenFont();
    font->Size = result.GetPointSize();
    font->Face.Set(result.GetFaceName().wc_str());
    // The style is built afresh: bold for any weight of at least wxFONTWEIGHT_BOLD, and italic
    // only for wxFONTSTYLE_ITALIC, so slanted fonts count as upright. Any other bits of Style are
    // cleared.
    font->Style = (result.GetWeight() >= wxFONTWEIGHT_BOLD ? FontRec::kBold : 0)
        | (result.GetStyle() == wxFONTSTYLE_ITALIC ? FontRec::kItalic : 0)
        | (result.GetUnderlined() ? FontRec::kUnderline : 0);
    font->Colour = std::int32_t(rv::ColourToRef(chosen.GetColour()));
}

void StoreComboHistory(wxComboBox* box, HistoryArr* history)
{
    rv::StoreComboHistory(box, history, rv::ActiveSeparatorsRecord());
}

void FillComboHistory(wxComboBox* box, HistoryArr* history)
{
    rv::FillComboHistory(box, history, rv::ActiveSeparatorsRecord());
}

namespace rv {

void TellFieldFault(
    wxWindow* parent, wxWindow* field, const wxString& label, const wxString& typed, const wxString& message)
{
    ShowMessageBox(FieldFaultText(label, typed, message), wxOK | wxICON_EXCLAMATION, parent);
    // The message comes first. Then each book control on the way up to the top window selects the
    // page holding the field, and the field gets the focus with its text selected, so the next
    // keystroke replaces it.
    if (field == nullptr)
        return;
    // A field on a page of a notebook is shown with its page.
    for (wxWindow* page = field; page->GetParent() != nullptr; page = page->GetParent())
        if (auto* book = dynamic_cast<wxBookCtrlBase*>(page->GetParent());
            book != nullptr && book->FindPage(page) != wxNOT_FOUND)
            book->SetSelection(static_cast<std::size_t>(book->FindPage(page)));
    field->SetFocus();
    if (auto* text = dynamic_cast<wxTextCtrl*>(field))
        text->SelectAll();
    else if (auto* spin = dynamic_cast<wxSpinCtrl*>(field))
        spin->SetSelection(-1, -1);
}

bool ReadNumberField(
    const TRVHilfeDlg& dialog, const char* name, const wxString& label, double& value, const FieldBounds& bounds)
{
    wxTextCtrl* text = dialog.FindTextCtrl(name);
    // A field the layout lacks counts as read and leaves value unchanged.
    if (text == nullptr)
        return true;
    const ZahlFormatObj format = ActiveFormat();
    const wxString typed = text->GetValue();
    const FieldNumber number = ReadFieldNumber(format, typed.wc_str(), bounds);
    // On a fault, value is left untouched and the user is told by the field's label, with what was
    // typed and why it fails.
    if (!number.ok()) {
        TellFieldFault(
            const_cast<TRVHilfeDlg*>(&dialog), text, label, typed, FieldNumberMessage(number, bounds, format));
        return false;
    }
    value = number.value;
    return true;
}

bool ReadSpinField(const TRVHilfeDlg& dialog, const char* name, const wxString& label, int& value)
{
    wxSpinCtrl* spin = dialog.FindSpinCtrl(name);
    if (spin == nullptr)
        return true;
    const FieldBounds bounds = SpinBounds(*spin);
    const ZahlFormatObj format = ActiveFormat();
    // The text as typed is checked rather than the control's number, and the number read is set
    // back into the control, so GetValue afterwards gives it.
    const wxString typed = spin->GetTextValue();
    const FieldNumber number = ReadFieldNumber(format, typed.wc_str(), bounds);
    if (!number.ok()) {
        TellFieldFault(
            const_cast<TRVHilfeDlg*>(&dialog), spin, label, typed, FieldNumberMessage(number, bounds, format));
        return false;
    }
    value = static_cast<int>(number.value);
    spin->SetValue(value);
    return true;
}

} // namespace rv
