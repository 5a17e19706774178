// The program's dialogs in the roles the libraries below declare: the diagram window's dialogs
// (diagram/diagramdialogs.h) now, and the main frame's about and options dialogs (app/shelldialogs.h).
// They live in the view library, the one above both the dialogs and the shell.
// The program's main and the application tests call InstallProgramDialogs once, so every road
// that opens a dialog finds the same ones; it returns nothing to undo, as the dialogs live as
// long as the process.
#pragma once

namespace rv {

void InstallProgramDialogs();

} // namespace rv
