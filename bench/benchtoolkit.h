// The toolkit for the benchmarks that draw or measure text: started once for the whole program,
// or found started by another benchmark (the one that runs the program's own application object
// starts it its own way).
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

} // namespace rv::bench
