#include "app/shellhosts.h"

#include <wx/statusbr.h>

#include "app/myapp.h"
#include "parser/zahlformat.h"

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
