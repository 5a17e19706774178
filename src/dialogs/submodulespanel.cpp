/*
 * Implements the submodules panel, which keeps its list box and the worksheet document's submodule
 * list in step. Rows and document entries share a zero-based index, so each editing handler
 * changes the row, then through Paths the entry at that index, and marks the document modified.
 * The panel's own copy of the paths only fills the list box in Init and ShowPaths. Every handler
 * looks up the list box and the document anew and does nothing when either is missing.
 */
#include "dialogs/submodulespanel.h"

#include <wx/app.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/textdlg.h>
#include <wx/xrc/xmlres.h>

#include "core/help.h"
#include "dialogs/funktionspanel.h"
#include "dialogs/panelhost.h"
#include "document/trvdocument.h"
#include "res/xrcnames.h"

namespace {

wxListBox* List(const wxWindow* panel)
{
    // Null when the layout has no list box of that id; every caller checks it.
    return dynamic_cast<wxListBox*>(panel->FindWindow(wxXmlResource::GetXRCID(rv::xrc::ID_SUBMODULES)));
}

} // namespace

TRVSubmodulesPanel::TRVSubmodulesPanel(const SubmoduleList& list) : host_(list.host), paths_(list.paths) { }

void TRVSubmodulesPanel::Init()
{
    Bind(wxEVT_BUTTON, &TRVSubmodulesPanel::OnClose, this, wxID_CANCEL);
    Bind(wxEVT_BUTTON, &TRVSubmodulesPanel::OnHelp, this, wxID_HELP);
    Bind(wxEVT_BUTTON, &TRVSubmodulesPanel::OnOpen, this, XRCID(rv::xrc::ID_OPEN));
    Bind(wxEVT_BUTTON, &TRVSubmodulesPanel::OnAdd, this, XRCID(rv::xrc::ID_ADD));
    Bind(wxEVT_BUTTON, &TRVSubmodulesPanel::OnRemove, this, XRCID(rv::xrc::ID_REMOVE));
    Bind(wxEVT_LISTBOX, &TRVSubmodulesPanel::OnSelect, this, XRCID(rv::xrc::ID_SUBMODULES));
    Bind(wxEVT_LISTBOX_DCLICK, &TRVSubmodulesPanel::OnEditPath, this, XRCID(rv::xrc::ID_SUBMODULES));
    wxListBox* list = List(this);
    if (list == nullptr)
        return;
    // Rows are appended in list order from 0, so row i shows entry i, which OnRemove and
    // OnEditPath rely on.
    for (int i = 0; i <= paths_.GetLastIndex(); ++i) {
        paths_.SetCurrent(i);
        list->Append(wxString(paths_.GetCurrent()->GetData()));
    }
}

void TRVSubmodulesPanel::ShowPaths(const KLStrListObj& paths)
{
    wxListBox* list = List(this);
    if (list == nullptr)
        return;
    paths_ = paths;
    // Set drops the selection, so it is read before and restored afterwards if that row still
    // exists.
    const int selected = list->GetSelection();
    wxArrayString names;
    for (int i = 0; i <= paths_.GetLastIndex(); ++i) {
        paths_.SetCurrent(i);
        names.Add(wxString(paths_.GetCurrent()->GetData()));
    }
    list->Set(names);
    if (selected != wxNOT_FOUND && selected < static_cast<int>(list->GetCount())) {
        list->SetSelection(selected);
        list->SetToolTip(list->GetString(static_cast<unsigned>(selected)));
    }
}

KLStrListObj* TRVSubmodulesPanel::Paths(int index)
{
    TRVDocument* document = host_ != nullptr ? host_->GetWorksheetDocument() : nullptr;
    if (document == nullptr)
        return nullptr;
    KLStrListObj& paths = document->Submodules;
    // With -1 the list comes back without its current entry moved, as OnAdd needs for appending;
    // an index without an entry gives null.
    if (index >= 0 && !paths.SetCurrent(index))
        return nullptr;
    return &paths;
}

void TRVSubmodulesPanel::MarkModified()
{
    // The modified flag makes the document count as changed until it is saved.
    if (TRVDocument* document = host_ != nullptr ? host_->GetWorksheetDocument() : nullptr)
        document->Modify(true);
}

void TRVSubmodulesPanel::OnAdd(wxCommandEvent& /*event*/)
{
    wxListBox* list = List(this);
    KLStrListObj* paths = Paths(-1);
    if (list == nullptr || paths == nullptr)
        return;
    // GTK matches patterns case-sensitively: files saved as ".KVX" are worksheets too.
    wxFileDialog dialog(this, _("Pick submodule file"), wxEmptyString, wxEmptyString, wxT("*.kvx;*.KVX"),
        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return;
    const wxString path = dialog.GetPath();
    if (path.empty())
        return;
    // The path is stored as the dialog returns it, in the list box and as the new last entry of
    // the document's list.
    list->Append(path);
    paths->Append();
    paths->SetCurrentText(path.wc_str());
    MarkModified();
}

void TRVSubmodulesPanel::OnRemove(wxCommandEvent& /*event*/)
{
    wxListBox* list = List(this);
    if (list == nullptr)
        return;
    const int index = list->GetSelection();
    if (index == wxNOT_FOUND)
        return;
    // The row goes whether or not the document has the entry; the removed row's tooltip is
    // cleared.
    list->Delete(static_cast<unsigned>(index));
    if (KLStrListObj* paths = Paths(index))
        paths->DeleteCurrent();
    list->SetToolTip(wxString());
    MarkModified();
}

void TRVSubmodulesPanel::OnSelect(wxCommandEvent& /*event*/)
{
    wxListBox* list = List(this);
    if (list != nullptr && list->GetSelection() != wxNOT_FOUND)
        list->SetToolTip(list->GetStringSelection());
}

bool TRVSubmodulesPanel::OpenSubmodule(const wxString& path, const wxString& worksheetPath)
{
    wxDocManager* manager = wxDocManager::GetDocumentManager();
    const wxString resolved = rv::ResolveSubmodule(path, worksheetPath);
    // An empty path, no document manager, or anything but a regular file is refused before a
    // document is created.
    if (manager == nullptr || path.empty() || !rv::IsRegularFile(resolved))
        return false;
    // wxDOC_SILENT creates the document without asking or showing messages; the result is whether
    // one was created.
    return manager->CreateDocument(resolved, wxDOC_SILENT) != nullptr;
}

void TRVSubmodulesPanel::OnOpen(wxCommandEvent& /*event*/)
{
    const wxListBox* list = List(this);
    TRVDocument* document = host_ != nullptr ? host_->GetWorksheetDocument() : nullptr;
    if (list == nullptr || document == nullptr || list->GetSelection() == wxNOT_FOUND)
        return;
    // The row's text goes through the document's SubmoduleReference to get the path that is
    // opened.
    OpenSubmodule(wxString(document->SubmoduleReference(list->GetStringSelection()).Path()), wxString());
}

void TRVSubmodulesPanel::OnEditPath(wxCommandEvent& /*event*/)
{
    wxListBox* list = List(this);
    if (list == nullptr)
        return;
    const int index = list->GetSelection();
    if (index == wxNOT_FOUND)
        return;
    wxTextEntryDialog dialog(this, _("Edit submodule path"), _("Edit path"),
        list->GetString(static_cast<unsigned>(index)), wxOK | wxCANCEL | wxCENTRE);
    if (dialog.ShowModal() != wxID_OK)
        return;
    const wxString path = dialog.GetValue();
    // The edited text replaces both the row and the entry at the same index, whatever it is.
    list->SetString(static_cast<unsigned>(index), path);
    if (KLStrListObj* paths = Paths(index))
        paths->SetCurrentText(path.wc_str());
    MarkModified();
}

void TRVSubmodulesPanel::OnClose(wxCommandEvent& /*event*/) { rv::CloseSidePanel(this); }

void TRVSubmodulesPanel::OnHelp(wxCommandEvent& /*event*/) { rv::ShowHelpTopic(kHelpId); }
