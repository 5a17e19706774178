/*
 * Answers the editor's and the diagram windows' requests by forwarding them to the application
 * object (wxGetApp) or to the main MDI frame found as the toolkit's top window. The worksheet
 * queries start from that frame's active tab child and check that it, its view and its editor are
 * still alive. Cursors are built from XPM images compiled into the program, with the hot spot set
 * on the image before conversion.
 */
#include "app/shellhosts.h"

#include <cstring>
#include <wx/image.h>
#include <wx/statusbr.h>
#include <wx/xrc/xmlres.h>

#include "app/mainframe.h"
#include "app/myapp.h"
#include "editor/edit.h"
#include "parser/zahlformat.h"
#include "res/cursor_fadenkreuz.xpm"
#include "res/cursor_rvhand.xpm"

void ShellHosts::SetStatusText(const wxString& text, int field)
{
    wxStatusBar* bar = wxGetApp().GetStatusBar();
    // With no status bar yet, or a field outside the bar, the text is dropped silently: field 3 on
    // a bar of 2 fields does nothing.
    if (bar != nullptr && field >= 0 && field < bar->GetFieldsCount()) {
        bar->SetStatusText(text, field);
    }
}

wxString ShellHosts::GetListSeparator() const { return wxString(wxGetApp().GetSeparators()[0].GetData()); }

wxMenu* ShellHosts::CreateContextMenu() { return wxGetApp().CreateCalcMenu(true); }

namespace {

const wxMDIParentFrame* MainFrame()
{
    // Null both when no application exists and when the top window is not an MDI parent frame.
    return wxTheApp != nullptr ? dynamic_cast<const wxMDIParentFrame*>(wxTheApp->GetTopWindow()) : nullptr;
}

// The worksheet whose tab is in front, unless it is closing: its view has gone before its frame,
// which the toolkit deletes later.
const RVMDIChildFrame* WorksheetInFront()
{
    const wxMDIParentFrame* main = MainFrame();
    const auto* front = main != nullptr ? dynamic_cast<const RVMDIChildFrame*>(main->GetActiveChild()) : nullptr;
    return front != nullptr && !front->IsBeingDeleted() && front->GetView() != nullptr ? front : nullptr;
}

} // namespace

bool ShellHosts::IsInWorksheetInFront(const wxWindow& window) const
{
    // The worksheet a window lies in is the frame of the main frame's tabs that holds it.
    const wxWindow* worksheet = &window;
    // Walks up the parent chain until it reaches a worksheet frame or runs out of parents.
    while (worksheet != nullptr && dynamic_cast<const RVMDIChildFrame*>(worksheet) == nullptr)
        worksheet = worksheet->GetParent();
    // A window in no worksheet counts as in front. One inside a worksheet counts only when that
    // frame is the front one, so with no usable worksheet in front it is false.
    return worksheet == nullptr || worksheet == WorksheetInFront();
}

TRVEdit* ShellHosts::GetWorksheetEditorInFront() const
{
    const RVMDIChildFrame* front = WorksheetInFront();
    if (front == nullptr)
        return nullptr;
    auto* editor = dynamic_cast<TRVEdit*>(front->GetEditor());
    // An editor already scheduled for deletion is reported as none, as its frame is above.
    return editor != nullptr && !editor->IsBeingDeleted() ? editor : nullptr;
}

bool ShellHosts::IsZoomInToolChecked() const { return wxGetApp().IsZoomInToolChecked(); }

wxMenu* ShellHosts::CreateDiagramMenu(bool withEditItems) { return wxGetApp().CreateDiagramMenu(withEditItems); }

wxMenu* ShellHosts::CreateLabelMenu() { return wxXmlResource::Get()->LoadMenu("menuLabel"); }

wxCursor ShellHosts::LoadCursor(const char* name)
{
    // The crosshair's hot spot is its centre, the hand's the tip of its finger.
    struct CursorImage {
        const char* name;
        const char* const* xpm;
        int hotX;
        int hotY;
    };
    static const CursorImage kCursors[] = {
        { rv::kCrosshairCursorName, cursor_fadenkreuz_xpm, 15, 15 },
        { rv::kHandCursorName, cursor_rvhand_xpm, 8, 1 },
    };
    for (const CursorImage& cursor : kCursors) {
        // Names are compared by content, so a caller's own copy of the name string also matches.
        if (std::strcmp(cursor.name, name) != 0)
            continue;
        wxImage image(cursor.xpm);
        image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, cursor.hotX);
        image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, cursor.hotY);
        return wxCursor(image);
    }
    // An unknown name yields a default-constructed cursor, which the toolkit treats as not valid.
    return wxCursor();
}
