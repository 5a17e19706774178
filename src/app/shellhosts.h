// The application's answers to what the editor and the diagram windows ask of the program around
// them (EditorHost, DiagramHost): the main frame's status bar for the caret position and the
// diagram readout, the list separator of the active number format, the editor's pop-up menu (the
// calculation menu with the edit items in front), the state of the zoom-in tool, the diagram
// window's context menus and its two cursors (drawn images of ours, with their hot spots), and
// which worksheet is in front for the find dialog. Both forward
// to the application object, so they answer nothing useful before its frame exists and are safe
// to ask after it is gone.
#pragma once

#include "diagram/diagramhost.h"
#include "editor/edithost.h"

class ShellHosts : public EditorHost, public DiagramHost {
public:
    void SetStatusText(const wxString& text, int field) override;
    wxString GetListSeparator() const override;
    wxMenu* CreateContextMenu() override;
    bool IsInWorksheetInFront(const wxWindow& window) const override;
    TRVEdit* GetWorksheetEditorInFront() const override;
    bool IsZoomInToolChecked() const override;
    wxMenu* CreateDiagramMenu(bool withEditItems) override;
    wxMenu* CreateLabelMenu() override;
    wxCursor LoadCursor(const char* name) override;
};
