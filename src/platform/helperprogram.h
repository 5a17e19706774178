// Starting a desktop helper program (the mail program, the link opener) that goes on by itself.
// The helper may start and then give up: xdg-email and xdg-open end with an error when no mail
// program or browser is set up. The program does not wait for it, so that failure is only learnt
// when the helper ends; it is handed to a function the caller gives. The arguments go as a vector,
// never through a shell.
#pragma once

#include <functional>
#include <vector>
#include <wx/string.h>

namespace rv {

// Starts args[0] with the arguments after it. True when it started; `whenItFails` is then called
// later, on the main thread, if the helper ends with a status other than 0.
bool StartHelperProgram(const std::vector<wxString>& args, std::function<void()> whenItFails);

} // namespace rv
