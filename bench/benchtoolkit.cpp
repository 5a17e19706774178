/*
 * Starts the program's application once per process, and every later call returns the same answer.
 * The start points the configuration at a new empty folder and installs the program's dialogs. It
 * then enters the toolkit, sends logs and assertions to stderr, and runs the application's own
 * initialization.
 */
#include "benchtoolkit.h"

#include <cstdio>
#include <cstdlib>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "app/myapp.h"
#include "view/programdialogs.h"
#include "view/trvview.h"

namespace rv::bench {

bool StartProgram()
{
    static const bool started = [] {
        // An application that already exists counts as started only when it is the program's own.
        if (wxTheApp != nullptr)
            return dynamic_cast<MyApp*>(wxTheApp) != nullptr;
        const wxString config = wxFileName::CreateTempFileName(wxT("rvbench"));
        // The temporary file's name is reused for a folder, so the file is removed first.
        wxRemoveFile(config);
        wxMkdir(config);
        setenv("XDG_CONFIG_HOME", config.utf8_str(), 1);
        int argc = 1;
        static char name[] = "rv_bench";
        static char* argv[] = { name, nullptr };
        // As the program's main: the diagrams' commands reach the program's dialogs.
        rv::InstallProgramDialogs();
        wxApp::SetInstance(new MyApp(wxCLASSINFO(TRVView)));
        if (!wxEntryStart(argc, argv))
            return false;
        delete wxLog::SetActiveTarget(new wxLogStderr);
        // An assertion says so on stderr instead of opening a box nobody answers.
        wxSetAssertHandler(
            [](const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
                std::fprintf(stderr, "assert %s at %s:%d in %s: %s\n", static_cast<const char*>(cond.utf8_str()),
                    static_cast<const char*>(file.utf8_str()), line, static_cast<const char*>(func.utf8_str()),
                    static_cast<const char*>(msg.utf8_str()));
            });
        return wxTheApp->CallOnInit();
    }();
    return started;
}

} // namespace rv::bench
