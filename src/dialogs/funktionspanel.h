// The function catalogue: a side panel of the worksheet's child frame that lists the parser's
// built-in functions, constants, variables and operators by category, with the labels of the
// worksheet's functions, shows a call template and a description of the chosen entry, and
// inserts the template with its argument part selected, so that the user types over it.
//
// The label collectors below serve the catalogue, the label entry dialog and the label combo box:
// each fills its list from the labels the worksheet refers to at the moment it is asked.
#pragma once

#include <set>
#include <string_view>
#include <wx/panel.h>

#include "core/klpstr.h"

class FunctionArrObj;
class PanelHostRole;

// Orders texts by code units; a text found by a view of it needs no copy.
struct LabelLess {
    using is_transparent = void;
    static std::wstring_view View(const KLPStr& text) { return { text.GetData(), text.GetLength() }; }
    bool operator()(const KLPStr& a, const KLPStr& b) const { return View(a) < View(b); }
    bool operator()(const KLPStr& a, std::wstring_view b) const { return View(a) < b; }
    bool operator()(std::wstring_view a, const KLPStr& b) const { return a < View(b); }
};

using LabelSet = std::set<KLPStr, LabelLess>;

// Every label reference "[name]" of the text into the set, with its brackets or only the name.
// A double quote switches between formula text and comment text, whose brackets do not count; a
// reference needs at least one character between its brackets, and a "[" without a later "]"
// adds nothing. The set orders by code units and keeps each text once.
void CollectLabels(const KLPStr& text, LabelSet& labels, int withBrackets);

namespace rv {

// CollectLabels over the label and the term of every entry of the list from entry 1 on.
void CollectListLabels(FunctionArrObj& list, LabelSet& labels, int withBrackets);

} // namespace rv

class TRVFunktionsPanel : public wxPanel {
public:
    static constexpr int kHelpId = 3006;
    // The category that lists only the worksheet's labels; 0 lists everything.
    static constexpr int kCategoryAll = 0;
    static constexpr int kCategoryLabels = 2;

    // options: the application's option bits (bit 0: names in lower case).
    TRVFunktionsPanel(int options, PanelHostRole* host);

    // After the layout "pnlFunktionen" was loaded into the panel: the categories, the list of
    // category 0, Insert disabled and the focus on the categories.
    void Init();
    void FillFunctions(int category);
    // The worksheet goes before the panel: from now on the panel reads and inserts nothing.
    void DetachHost() { host_ = nullptr; }

private:
    void OnCategory(wxCommandEvent& event);
    void OnFunction(wxCommandEvent& event);
    void OnInsert(wxCommandEvent& event);
    void OnClose(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnSelectionText(wxCommandEvent& event);
    int SelectedCategory() const;

    int options_;
    PanelHostRole* host_;
};

namespace rv {

// Hides a side panel, lays the child frame out without it and deletes it once the event that
// asked for it has been handled.
void CloseSidePanel(wxWindow* panel);

} // namespace rv
