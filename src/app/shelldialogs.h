// The dialogs the main frame opens (about box, options) live in the dialogs library above this
// one. That library implements this role and the program installs it at start-up; while nothing
// is installed the frame's update rule keeps the two commands disabled.
#pragma once

#include "core/service.h"

class wxWindow;

class ShellDialogs {
public:
    virtual ~ShellDialogs() = default;
    // Each opens its dialog modally over parent with the given help topic and destroys it.
    virtual void ShowAbout(wxWindow* parent, int helpId) = 0;
    virtual void ShowOptions(wxWindow* parent, int helpId) = 0;
};

namespace rv {

using ShellDialogsService = Service<ShellDialogs>;

} // namespace rv
