// The font family the desktop draws for a family name that may not be installed. A worksheet or a
// setting written on another machine can name a family this one lacks ("Arial" without its metric
// twin, a font of the user's own); the text is then drawn in the desktop's nearest family, and the
// toolkit's font chooser, given the missing name, selects nothing and offers no Select.
#pragma once

#include <wx/string.h>

namespace rv {

// The family fontconfig matches for `family` (what the desktop draws it with); `family` itself when
// it is installed or when fontconfig is not in the process.
wxString InstalledFontFamily(const wxString& family);

} // namespace rv
