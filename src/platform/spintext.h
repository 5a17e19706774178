// A spin control keeps what the user types as typed, for the dialog to read it whole.
//
// GTK's spin button, as the toolkit sets it up, drops every key that is no digit as it is typed
// ("1.5" becomes 15, "2x" 2) and, when it loses the focus (a click on OK) or Enter is pressed,
// replaces the text by the number it makes of it, held within its range (1.5 becomes 2, 500 the
// maximum): a dialog reading the control then sees a number the user never wrote. Here every key
// stays, and a text that `read` does not take (no number, not whole, out of range) stays as
// typed, the control's value unchanged, so that OK can name it.
#pragma once

#include <functional>
#include <wx/string.h>

class wxSpinCtrl;

namespace rv {

// `read` gives true, with the number, for a text the control takes. Lives as long as the control;
// nothing happens where the toolkit is no GTK.
void KeepTypedSpinText(wxSpinCtrl* spin, std::function<bool(const wxString& text, double& value)> read);

// Puts text into the control as if typed (tests).
void TypeSpinText(wxSpinCtrl* spin, const wxString& text);

} // namespace rv
