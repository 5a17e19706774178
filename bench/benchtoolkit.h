// The toolkit for the benchmarks that draw or measure text: started once for the whole program,
// or found started by another benchmark; and the program's own application object for the
// benchmarks that run the program (StartProgram, which starts the toolkit its own way).
#pragma once

#include <wx/app.h>
#include <wx/init.h>

namespace rv::bench {

// False when there is no display; the benchmark then skips itself.
inline bool StartToolkit()
{
    static const bool started = [] {
        if (wxTheApp != nullptr)
            return true;
        int argc = 1;
        static char name[] = "rv_bench";
        static char* argv[] = { name, nullptr };
        wxApp::SetInstance(new wxApp());
        return wxEntryStart(argc, argv);
    }();
    return started;
}

// The program started once as it starts for a user, on a fresh configuration folder, with its
// first worksheet; or found started by another benchmark. False without a display, or when a
// benchmark that needs the toolkit alone started it first (the program needs its own application
// object); the benchmark then skips itself.
bool StartProgram();

} // namespace rv::bench
