// What the formula editor needs of the application around it: the main frame's status bar, where
// the caret position is shown, the list separator of the application's number format, which that
// position is written with, and the menu that pops up on a right click (the calculation menu with
// the edit items in front), which the application builds from its resources. The application
// installs its host at start-up; with nothing installed the texts go nowhere, the separator is
// the editor's own and a right click shows no menu, so the editor runs alone in tests. The find
// dialog, one for the whole program, asks the host which worksheet is in front.
#pragma once

#include <wx/string.h>

#include "core/service.h"

class TRVEdit;
class wxMenu;
class wxWindow;

class EditorHost {
public:
    virtual ~EditorHost() = default;
    virtual void SetStatusText(const wxString& text, int field) = 0;
    virtual wxString GetListSeparator() const = 0;
    // A new menu that the caller pops up and deletes; null when there is none.
    virtual wxMenu* CreateContextMenu() = 0;
    // Whether `window` is in sight as far as the worksheets go: it lies in the worksheet that the
    // main frame shows in front, or in none (a dialog of its own). Without worksheets, it is.
    virtual bool IsInWorksheetInFront(const wxWindow& /*window*/) const { return true; }
    // The worksheet editor of the worksheet in front; null when no worksheet is open.
    virtual TRVEdit* GetWorksheetEditorInFront() const { return nullptr; }
};

namespace rv {

using EditorHostService = Service<EditorHost>;

// The field of the status bar that shows the caret position.
inline constexpr int kCaretStatusField = 1;

inline void SetEditorStatusText(const wxString& text, int field)
{
    if (EditorHost* host = EditorHostService::Get())
        host->SetStatusText(text, field);
}

inline bool IsInWorksheetInFront(const wxWindow& window)
{
    const EditorHost* host = EditorHostService::Get();
    return host == nullptr || host->IsInWorksheetInFront(window);
}

inline TRVEdit* WorksheetEditorInFront()
{
    const EditorHost* host = EditorHostService::Get();
    return host != nullptr ? host->GetWorksheetEditorInFront() : nullptr;
}

inline wxMenu* CreateEditorContextMenu()
{
    EditorHost* host = EditorHostService::Get();
    return host != nullptr ? host->CreateContextMenu() : nullptr;
}

} // namespace rv
