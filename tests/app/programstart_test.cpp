// The program started where the toolkit cannot reach the display (a display server that is gone or
// not yet up): it says why on its standard error and ends with a failure, as the user's shell or a
// script can read it, instead of ending with a trap of the toolkit while it tried to show the
// message in a box without a display.
#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace {

// What the program wrote on its standard output and error, and how it ended (a wait status: the
// time limit passes on an end by a signal as its own).
struct ProgramRun {
    std::string output;
    int status = -1;
};

ProgramRun RunProgram(const std::string& environment)
{
    const std::string command
        = "exec env " + environment + " /usr/bin/timeout 60 '" + std::string(RV_PROGRAM_PATH) + "' 2>&1";
    ProgramRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    std::array<char, 4096> buffer {};
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr)
        run.output += buffer.data();
    run.status = ::pclose(pipe);
    return run;
}

TEST(ProgramStart, WithoutADisplayTheProgramSaysSoAndEndsWithAFailure)
{
    // A display number no server has; the toolkit's warnings made fatal, as a tester runs it.
    for (const char* debug : { "", "G_DEBUG=fatal-criticals" }) {
        SCOPED_TRACE(debug);
        const ProgramRun run = RunProgram(std::string("GDK_BACKEND=x11 WAYLAND_DISPLAY= DISPLAY=:65000 ") + debug);
        ASSERT_TRUE(WIFEXITED(run.status)) << "ended by signal " << WTERMSIG(run.status) << "\n" << run.output;
        EXPECT_NE(WEXITSTATUS(run.status), 0) << run.output;
        EXPECT_NE(WEXITSTATUS(run.status), 124) << "the time limit ended it\n" << run.output;
        EXPECT_NE(run.output.find("DISPLAY"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("CRITICAL"), std::string::npos) << run.output;
    }
}

} // namespace
