// The program's entry point: it hands the process arguments to the toolkit, which runs the
// application object's start-up, event loop and shut-down.
#include <wx/init.h>

#include "app/myapp.h"
#include "view/programdialogs.h"
#include "view/trvview.h"

int main(int argc, char** argv)
{
    rv::InstallProgramDialogs();
    wxApp::SetInstance(new MyApp(wxCLASSINFO(TRVView)));
    return wxEntry(argc, argv);
}
