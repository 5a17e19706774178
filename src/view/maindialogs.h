// The main frame's dialogs (the about box and the options dialog) in the role the application
// shell declares for them; the program installs this instance at start-up.
#pragma once

#include "app/shelldialogs.h"

namespace rv {

ShellDialogs& MainFrameDialogs();

} // namespace rv
