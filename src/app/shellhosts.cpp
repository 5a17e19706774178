#include "app/shellhosts.h"

#include <cstring>
#include <wx/image.h>
#include <wx/statusbr.h>
#include <wx/xrc/xmlres.h>

#include "app/myapp.h"
#include "parser/zahlformat.h"
#include "res/cursor_fadenkreuz.xpm"
#include "res/cursor_rvhand.xpm"

void ShellHosts::SetStatusText(const wxString& text, int field)
{
    wxStatusBar* bar = wxGetApp().GetStatusBar();
    if (bar != nullptr && field >= 0 && field < bar->GetFieldsCount()) {
        bar->SetStatusText(text, field);
    }
}

wxString ShellHosts::GetListSeparator() const { return wxString(wxGetApp().GetSeparators()[0].GetData()); }

wxMenu* ShellHosts::CreateContextMenu() { return wxGetApp().CreateCalcMenu(true); }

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
        if (std::strcmp(cursor.name, name) != 0)
            continue;
        wxImage image(cursor.xpm);
        image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, cursor.hotX);
        image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, cursor.hotY);
        return wxCursor(image);
    }
    return wxCursor();
}
