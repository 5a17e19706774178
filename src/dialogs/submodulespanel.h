// The submodules panel: a side panel of the worksheet's child frame listing the worksheet files
// whose functions this worksheet uses. Add, Remove and editing a path (double click) change the
// list box and the document's list together, at the same index, and mark the worksheet modified;
// Open opens the selected submodule in a window of its own.
//
// A submodule path comes from a worksheet file: Open resolves it against the worksheet's folder
// and opens it only when it names a regular file, silently; a pipe or a device is never read.
// A Save as into another folder names the submodules anew from there, and the panel shows the
// new names.
#pragma once

#include <wx/panel.h>

#include "core/klpstr.h"

class PanelHostRole;

struct SubmoduleList {
    PanelHostRole* host = nullptr;
    KLStrListObj paths; // a copy of the document's list, read only by Init
};

class TRVSubmodulesPanel : public wxPanel {
public:
    static constexpr int kHelpId = 3002;

    explicit TRVSubmodulesPanel(const SubmoduleList& list);

    // After the layout "pnlSubmodules" was loaded into the panel: the paths into the list box.
    void Init();
    // The worksheet goes before the panel: from now on the panel changes and opens nothing.
    void DetachHost() { host_ = nullptr; }
    // The document's names anew, after a save named them from the folder it saved into; the
    // selection stays at its index.
    void ShowPaths(const KLStrListObj& paths);

    // Opens the submodule at the path as the program opens a worksheet, without messages; false
    // (and nothing opened) unless the path, resolved against the worksheet's folder, names a
    // regular file that loads.
    static bool OpenSubmodule(const wxString& path, const wxString& worksheetPath);

private:
    void OnClose(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnAdd(wxCommandEvent& event);
    void OnRemove(wxCommandEvent& event);
    void OnSelect(wxCommandEvent& event);
    void OnEditPath(wxCommandEvent& event);
    // The document's list with the entry at index current; null without a worksheet.
    KLStrListObj* Paths(int index);
    void MarkModified();

    PanelHostRole* host_;
    KLStrListObj paths_;
};
