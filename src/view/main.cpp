// The program's entry point: it hands the process arguments to the toolkit, which runs the
// application object's start-up, event loop and shut-down.
#include <wx/init.h>
#include <wx/log.h>

#include "app/myapp.h"
#include "view/programdialogs.h"
#include "view/trvview.h"

int main(int argc, char** argv)
{
    rv::InstallProgramDialogs();
    MyApp::KeepRawArguments(argc, argv);
    wxApp::SetInstance(new MyApp(wxCLASSINFO(TRVView)));
    // Until the application has started, a message (the display cannot be reached) goes to the
    // standard error.
    wxLog::SetActiveTarget(new rv::StartLog);
    return wxEntry(argc, argv);
}
