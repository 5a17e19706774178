// Where the user reads which file a worksheet is: its tab shows the file's name alone, so that two
// files of one name from different folders read alike there. The tab's tooltip names the whole
// path, and the main window's title the name and folder of the worksheet in front.
#pragma once

#include <wx/string.h>

class wxDocument;
class wxFrame;
class wxMDIChildFrame;

namespace rv {

// The main window's title with `front` in front: "name (folder) - Ravelo Vektis" for a worksheet
// with a file, the program's name alone for one without (a new one) or none.
wxString MainWindowTitle(const wxDocument* front);
// Gives the main window the title of `front`, the worksheet it shows in front.
void ShowFrontInTitle(wxFrame& main, const wxDocument* front);
// Gives the tab of `child` its worksheet's whole path as tooltip (none without a file). The
// toolkit makes the tab's label anew whenever the title changes, so this follows each change.
void ShowPathOnTab(wxMDIChildFrame& child);

} // namespace rv
