// The program's own application object for the benchmarks that run the program, and the toolkit
// for those that only draw or measure text: both are the program started once for the whole run,
// so that whichever kind runs first, no benchmark of a whole run skips itself for the other.
#pragma once

#include <benchmark/benchmark.h>

namespace rv::bench {

// The program started once as it starts for a user, on a fresh configuration folder, with its
// first worksheet; or found started by another benchmark. False without a display (or when
// something else started another application object); the benchmark then skips itself.
bool StartProgram();

// The toolkit for drawing and measuring: the program's start serves.
inline bool StartToolkit() { return StartProgram(); }

// The same for a benchmark row: false, with the row skipped for `why`, when it did not start.
inline bool StartToolkit(benchmark::State& state, const char* why = "no display")
{
    if (StartToolkit())
        return true;
    state.SkipWithError(why);
    return false;
}

} // namespace rv::bench
