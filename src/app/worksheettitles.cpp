/*
 * Derives the main window's title and, under GTK, each worksheet tab's tooltip from the file of a
 * document. Only a document that has been saved contributes its file name. An unsaved document, or
 * none, gives the bare product caption and no tooltip. The tooltip is set through GTK functions
 * looked up in the running process. On other platforms ShowPathOnTab does nothing.
 */
#include "app/worksheettitles.h"

#include <wx/docmdi.h>
#include <wx/docview.h>
#include <wx/filename.h>

#include "core/sharednames.h"
#include "platform/processsymbol.h"

namespace rv {

namespace {

wxString FileOf(const wxDocument* document)
{
    // A new worksheet that was never saved has a default name but no saved file, so it reads as
    // empty here.
    return document != nullptr && document->GetDocumentSaved() ? document->GetFilename() : wxString();
}

wxDocument* DocumentOf(const wxMDIChildFrame* child)
{
    const auto* frame = dynamic_cast<const wxDocMDIChildFrame*>(child);
    // Null for a child frame that is not a document/view frame.
    return frame != nullptr ? frame->GetDocument() : nullptr;
}

} // namespace

wxString MainWindowTitle(const wxDocument* front)
{
    const wxString file = FileOf(front);
    if (file.empty())
        return kProductCaption;
    const wxFileName name(file);
    // "/data/a.kvx" becomes "a.kvx (/data) - " followed by the product caption.
    return wxString::Format("%s (%s) - %s", name.GetFullName(), name.GetPath(), kProductCaption);
}

void ShowFrontInTitle(wxFrame& main, const wxDocument* front)
{
    if (main.IsBeingDeleted())
        return;
    const wxString title = MainWindowTitle(front);
    // Compared first, so repeated calls for the same front document leave the title untouched.
    if (main.GetTitle() != title)
        main.SetTitle(title);
}

void ShowPathOnTab(wxMDIChildFrame& child)
{
#if defined(__WXGTK__)
    // The tabs are the pages of the parent's GTK notebook; wxWidgets offers no tooltip for them.
    using PageNumFn = int (*)(void* notebook, void* child);
    using TabLabelFn = void* (*)(void* notebook, void* child);
    using SetTooltipFn = void (*)(void* widget, const char* text);
    // Looked up once per process. If any of the three is missing, every call returns early.
    static const auto pageNum = ProcessSymbol<PageNumFn>("gtk_notebook_page_num");
    static const auto tabLabel = ProcessSymbol<TabLabelFn>("gtk_notebook_get_tab_label");
    static const auto setTooltip = ProcessSymbol<SetTooltipFn>("gtk_widget_set_tooltip_text");
    wxMDIParentFrame* parent = child.GetMDIParent();
    wxWindow* client = parent != nullptr ? parent->GetClientWindow() : nullptr;
    if (pageNum == nullptr || tabLabel == nullptr || setTooltip == nullptr || client == nullptr
        || child.GetHandle() == nullptr)
        return;
    // A frame on its way out (or not yet in) has no tab to speak of.
    if (pageNum(client->GetHandle(), child.GetHandle()) < 0)
        return;
    void* label = tabLabel(client->GetHandle(), child.GetHandle());
    if (label == nullptr)
        return;
    const wxString file = FileOf(DocumentOf(&child));
    // An empty file name passes null, which removes the tooltip. The UTF-8 buffer lasts until the
    // call returns.
    setTooltip(label, file.empty() ? nullptr : static_cast<const char*>(file.utf8_str()));
#else
    (void)child;
#endif
}

} // namespace rv
