// What the diagram window needs of the application around it: the main frame's status bar, where
// the active diagram's readout is shown, the state of the diagram tool bar's zoom-in tool, which
// turns a click into the start of a zoom box instead of a cursor move, the window's context menus
// (the diagram menu and the label menu of the application's resources) and its two mouse cursors.
// The application installs its host at start-up; with nothing installed the texts go nowhere, the
// tool counts as not checked, there are no context menus and the cursors are the stock cross and
// hand, so the window runs alone in tests.
#pragma once

#include <wx/cursor.h>
#include <wx/string.h>

#include "core/service.h"

class wxMenu;

class DiagramHost {
public:
    virtual ~DiagramHost() = default;
    virtual void SetStatusText(const wxString& text, int field) = 0;
    virtual bool IsZoomInToolChecked() const = 0;
    // A new diagram menu ("menuDiagram"), with the clipboard items in front when asked; a new
    // label menu ("menuLabel"). The caller owns the menu; null when there is none.
    virtual wxMenu* CreateDiagramMenu(bool withEditItems);
    virtual wxMenu* CreateLabelMenu();
    // The cursor of a resource name ("IDC_FADENKREUZ", "IDC_RVHAND"); an invalid cursor when the
    // host has none of that name.
    virtual wxCursor LoadCursor(const char* name);
};

inline wxMenu* DiagramHost::CreateDiagramMenu(bool) { return nullptr; }
inline wxMenu* DiagramHost::CreateLabelMenu() { return nullptr; }
inline wxCursor DiagramHost::LoadCursor(const char*) { return wxCursor(); }

namespace rv {

using DiagramHostService = Service<DiagramHost>;

// The field of the status bar that shows the readout, and the one of the coordinates under the
// pointer.
inline constexpr int kReadoutStatusField = 2;
inline constexpr int kCoordinateStatusField = 1;
// The cursor resources of the diagram window.
inline constexpr char kCrosshairCursorName[] = "IDC_FADENKREUZ";
inline constexpr char kHandCursorName[] = "IDC_RVHAND";

inline void SetDiagramStatusText(const wxString& text, int field)
{
    if (DiagramHost* host = DiagramHostService::Get())
        host->SetStatusText(text, field);
}

inline bool IsZoomInToolChecked()
{
    const DiagramHost* host = DiagramHostService::Get();
    return host != nullptr && host->IsZoomInToolChecked();
}

inline wxMenu* CreateDiagramContextMenu(bool withEditItems)
{
    DiagramHost* host = DiagramHostService::Get();
    return host != nullptr ? host->CreateDiagramMenu(withEditItems) : nullptr;
}

inline wxMenu* CreateLabelContextMenu()
{
    DiagramHost* host = DiagramHostService::Get();
    return host != nullptr ? host->CreateLabelMenu() : nullptr;
}

// The host's cursor of that name, else the stock cursor.
inline wxCursor LoadDiagramCursor(const char* name, wxStockCursor fallback)
{
    DiagramHost* host = DiagramHostService::Get();
    wxCursor cursor = host != nullptr ? host->LoadCursor(name) : wxCursor();
    return cursor.IsOk() ? cursor : wxCursor(fallback);
}

} // namespace rv
