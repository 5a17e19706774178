/*
 * The function catalogue side panel. Picking a category refills the function list from the
 * built-in function table; for the all and labels categories it also adds the bracketed labels
 * found in the host's current functions. Picking an entry writes it into the selection field, with
 * numbered argument placeholders, and shows its description. Insert hands that text to the host
 * with the placeholders selected. Init looks up its controls by resource name and skips any it
 * does not find. The label collectors and the side-panel closer are free helpers used here.
 */
#include "dialogs/funktionspanel.h"

#include <string>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "controls/sidepanels.h"
#include "core/help.h"
#include "core/settings.h"
#include "core/textfunc.h"
#include "dialogs/panelhost.h"
#include "parser/cpxobj.h"
#include "parser/functable.h"
#include "res/xrcnames.h"

// Collects every non-empty bracketed name that lies outside double-quoted stretches. Each quote
// toggles the quoted state. For the text a[x]"[y]"[] only x is collected ("[x]" when withBrackets
// is non-zero), and a name already in the set is not added again.
void CollectLabels(const KLPStr& text, LabelSet& labels, int withBrackets)
{
    const wchar_t* data = text.GetData();
    const unsigned length = text.GetLength();
    bool comment = false;
    unsigned i = 0;
    while (i < length) {
        const wchar_t c = data[i];
        if (c == L'"') {
            comment = !comment;
            ++i;
            continue;
        }
        // Quoted text and every character other than "[" are skipped one at a time.
        if (comment || c != L'[') {
            ++i;
            continue;
        }
        unsigned close = i + 1;
        while (close < length && data[close] != L']')
            ++close;
        if (close >= length)
            return; // no "]" follows: nothing more to find
        // An empty "[]" yields no label, but the scan still continues after it.
        if (close > i + 1) {
            // Most references name a label found before: only a new one is copied.
            const std::wstring_view reference = withBrackets != 0 ? std::wstring_view(data + i, close - i + 1)
                                                                  : std::wstring_view(data + i + 1, close - i - 1);
            if (labels.find(reference) == labels.end()) {
                KLPStr copy;
                copy.Append(reference.data(), static_cast<unsigned>(reference.size()));
                labels.insert(std::move(copy));
            }
        }
        i = close + 1;
    }
}

namespace rv {

// Walks entries 1 to the last index, so entry 0 is never read. It moves the list's current entry
// as it goes, leaving it on the last one.
void CollectListLabels(FunctionArrObj& list, LabelSet& labels, int withBrackets)
{
    for (int i = 1; i <= list.GetLastIndex(); ++i) {
        list.SetCurrent(i);
        const CpxObj& entry = *list.GetCurrent();
        CollectLabels(entry.label, labels, withBrackets);
        CollectLabels(entry.term, labels, withBrackets);
    }
}

// Hides the panel and relayouts its nearest SidePanelFrame ancestor below the top-level window.
// Destruction is scheduled rather than done at once.
void CloseSidePanel(wxWindow* panel)
{
    panel->Hide();
    // The panel lies in a column of its frame.
    for (wxWindow* parent = panel->GetParent(); parent != nullptr && !parent->IsTopLevel();
         parent = parent->GetParent()) {
        if (auto* frame = dynamic_cast<SidePanelFrame*>(parent)) {
            frame->LayoutPanels(nullptr);
            break;
        }
    }
    // The button whose handler asked for this is a child of the panel: it goes afterwards.
    wxTheApp->ScheduleForDestruction(panel);
}

namespace {

// Row 0 of the table is never listed; every other row, up to the last, can be.
constexpr int kFirstListedRow = 1;
constexpr int kLastListedRow = kFunctionRowCount - 1;

// The low byte of the flags is the argument count: flags 0x0102 give 2.
int ArgumentCount(const FunctionRow& row) { return row.flags & 0xff; }

wxListBox* ListBox(const wxWindow* panel, const char* name)
{
    return dynamic_cast<wxListBox*>(panel->FindWindow(wxXmlResource::GetXRCID(name)));
}

wxTextCtrl* TextCtrl(const wxWindow* panel, const char* name)
{
    return dynamic_cast<wxTextCtrl*>(panel->FindWindow(wxXmlResource::GetXRCID(name)));
}

void ShowDescription(const wxWindow* panel, const wxString& text)
{
    if (auto* description = dynamic_cast<wxStaticText*>(panel->FindWindow(XRCID(rv::xrc::ID_FUDESC)))) {
        // Without this style the static text would resize itself to each new description.
        description->SetWindowStyleFlag(description->GetWindowStyleFlag() | wxST_NO_AUTORESIZE);
        description->SetLabel(text);
    }
}

} // namespace
} // namespace rv

TRVFunktionsPanel::TRVFunktionsPanel(int options, PanelHostRole* host) : options_(options), host_(host) { }

void TRVFunktionsPanel::Init()
{
    Bind(wxEVT_LISTBOX, &TRVFunktionsPanel::OnCategory, this, XRCID(rv::xrc::ID_FUKAT));
    Bind(wxEVT_LISTBOX, &TRVFunktionsPanel::OnFunction, this, XRCID(rv::xrc::ID_FUNKTIONEN));
    Bind(wxEVT_LISTBOX_DCLICK, &TRVFunktionsPanel::OnInsert, this, XRCID(rv::xrc::ID_FUNKTIONEN));
    Bind(wxEVT_BUTTON, &TRVFunktionsPanel::OnInsert, this, wxID_YES);
    Bind(wxEVT_BUTTON, &TRVFunktionsPanel::OnClose, this, wxID_CANCEL);
    Bind(wxEVT_BUTTON, &TRVFunktionsPanel::OnHelp, this, wxID_HELP);
    Bind(wxEVT_TEXT, &TRVFunktionsPanel::OnSelectionText, this, XRCID(rv::xrc::ID_SELECTION));
    wxListBox* categories = rv::ListBox(this, "ID_FUKAT");
    if (categories != nullptr) {
        for (const FunctionCategory& category : kFunctionCategories)
            categories->Append(wxGetTranslation(category.name));
        categories->SetSelection(kCategoryAll);
        // The toolkit brings a selected row into sight only once the new list is laid out, and
        // measures it there against a list not yet of its height: the row scrolled out of sight.
        // The latest request wins, and this one puts the row at the top whatever the height.
        categories->SetFirstItem(kCategoryAll);
    }
    FillFunctions(kCategoryAll);
    // Insert stays disabled until the selection field holds text (see OnSelectionText).
    if (wxWindow* insert = FindWindow(wxID_YES))
        insert->Disable();
    if (categories != nullptr)
        categories->SetFocus();
}

// Rebuilds the function list for one category. It clears the selection field, and that field's
// text event disables Insert again. Labels are added without their brackets; OnInsert puts the
// brackets back.
void TRVFunktionsPanel::FillFunctions(int category)
{
    wxListBox* functions = rv::ListBox(this, "ID_FUNKTIONEN");
    if (functions == nullptr)
        return;
    functions->Clear();
    wxArrayString names;
    for (int i = rv::kFirstListedRow; i <= rv::kLastListedRow; ++i) {
        const FunctionRow& row = kFunctionTable[i];
        if (category != kCategoryAll && rv::FunctionCategoryOf(i) != category)
            continue;
        std::wstring name(row.name);
        if ((options_ & rv::kOptLowerCaseNames) != 0)
            rv::ToLower(name.data());
        names.Add(wxString(name));
    }
    // Labels need a host to read the functions from; without one only table names are listed.
    if ((category == kCategoryAll || category == kCategoryLabels) && host_ != nullptr) {
        FunctionArrObj list;
        host_->ReadCurrentFunctions(list, true);
        LabelSet labels;
        rv::CollectListLabels(list, labels, 0);
        for (const KLPStr& label : labels)
            names.Add(wxString(label.GetData()));
    }
    // An empty category leaves the list empty.
    if (!names.empty())
        functions->Append(names);
    if (wxTextCtrl* selection = rv::TextCtrl(this, "ID_SELECTION"))
        selection->SetValue(wxString());
    // A category index outside the table keeps the previous description.
    if (category >= 0 && category < kFunctionCategoryCount)
        rv::ShowDescription(this, wxGetTranslation(kFunctionCategories[category].description));
}

int TRVFunktionsPanel::SelectedCategory() const
{
    const wxListBox* categories = rv::ListBox(this, "ID_FUKAT");
    return categories != nullptr ? categories->GetSelection() : wxNOT_FOUND;
}

void TRVFunktionsPanel::OnCategory(wxCommandEvent& /*event*/)
{
    const int category = SelectedCategory();
    if (category != wxNOT_FOUND)
        FillFunctions(category);
}

void TRVFunktionsPanel::OnFunction(wxCommandEvent& /*event*/)
{
    const wxListBox* functions = rv::ListBox(this, "ID_FUNKTIONEN");
    if (functions == nullptr || functions->GetSelection() == wxNOT_FOUND)
        return;
    const wxString entry = functions->GetStringSelection();
    const FunctionRow* found = nullptr;
    // In the labels category every entry is a label, so no table lookup is made. Elsewhere a name
    // shown in lower case is converted with ToUpper before it is compared with the table's names.
    if (SelectedCategory() != kCategoryLabels) {
        std::wstring name(entry.ToStdWstring());
        if ((options_ & rv::kOptLowerCaseNames) != 0)
            rv::ToUpper(name.data());
        for (int i = rv::kFirstListedRow; i <= rv::kLastListedRow && found == nullptr; ++i)
            if (name == kFunctionTable[i].name)
                found = &kFunctionTable[i];
    }
    wxString text = entry;
    wxString description;
    if (found != nullptr) {
        // A row taking two arguments gives name(Arg1, separator, Arg2), using the active list
        // separator.
        if (const int count = rv::ArgumentCount(*found); count > 0) {
            const wxString separator(rv::ActiveSeparators().listSeparator.GetData());
            text += wxT("(");
            for (int argument = 1; argument <= count; ++argument) {
                if (argument > 1)
                    text += separator;
                text += wxString::Format(wxT("Arg%d"), argument);
            }
            text += wxT(")");
        }
        description = wxGetTranslation(found->description);
    } else {
        description = wxGetTranslation(kLabelDescription);
    }
    if (wxTextCtrl* selection = rv::TextCtrl(this, "ID_SELECTION"))
        selection->SetValue(text);
    rv::ShowDescription(this, description);
}

// The host gets the text with from..to selected, between the first "(" and the last ")". For
// F(Arg1;Arg2), length 12, from is 2 and to is 11, which selects Arg1;Arg2. Without parentheses
// both are the text's length, so the caret lands at the end.
void TRVFunktionsPanel::OnInsert(wxCommandEvent& /*event*/)
{
    const wxTextCtrl* selection = rv::TextCtrl(this, "ID_SELECTION");
    if (selection == nullptr || host_ == nullptr)
        return;
    wxString text = selection->GetValue();
    const int length = static_cast<int>(text.length());
    int from = length;
    int to = length;
    if (const int open = text.Find(wxT('(')); open != wxNOT_FOUND)
        from = open + 1;
    if (const int close = text.Find(wxT(')'), true); close != wxNOT_FOUND)
        to = close;
    // Keeps the selection empty, not reversed, when a ")" comes before the "(".
    if (to < from)
        to = from;
    if (SelectedCategory() == kCategoryLabels) {
        // The opening bracket moves what lies inside the text by one; the caret at its end also
        // passes the closing one.
        text = wxT("[") + text + wxT("]");
        // For the label x, length 1, from and to both start at 1 and become 3, the end of "[x]".
        from += from == length ? 2 : 1;
        to += to == length ? 2 : 1;
    }
    host_->InsertResult(text.wc_str(), from, to);
}

void TRVFunktionsPanel::OnClose(wxCommandEvent& /*event*/) { rv::CloseSidePanel(this); }

void TRVFunktionsPanel::OnHelp(wxCommandEvent& /*event*/) { rv::ShowHelpTopic(kHelpId); }

void TRVFunktionsPanel::OnSelectionText(wxCommandEvent& event)
{
    // Skip lets other handlers of the text event still run.
    event.Skip();
    const wxTextCtrl* selection = rv::TextCtrl(this, "ID_SELECTION");
    if (wxWindow* insert = FindWindow(wxID_YES))
        insert->Enable(selection != nullptr && !selection->IsEmpty());
}
