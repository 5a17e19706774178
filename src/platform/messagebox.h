// The program's message boxes: every one is titled with the program's name and is wide enough
// for the window's title bar to show that name whole.
//
// The toolkit's box on GTK is the native message dialog, sized by its text alone: a short text
// ("Invalid entry !") made a box so narrow that the title bar cut the name to "Rav… tis", and
// calls that passed a title of their own left some boxes titled "Message", with an address or
// with nothing. Tests answer these boxes as the toolkit's message dialogs.
#pragma once

#include <wx/msgdlg.h>
#include <wx/string.h>

class wxWindow;

namespace rv {

// Shows `message` modally with the program's name as title and returns what wxMessageBox returns
// for the button pressed (wxOK, wxYES, wxNO, wxCANCEL, wxHELP). `style` takes the buttons and icon
// flags of wxMessageBox; without an icon flag a question gets the question icon and anything else
// the information icon.
int ShowMessageBox(const wxString& message, long style = wxOK, wxWindow* parent = nullptr);

// The least width in pixels of a message box, so that a title bar shows the program's name whole
// beside its buttons.
int MessageBoxMinimumWidth();

} // namespace rv
