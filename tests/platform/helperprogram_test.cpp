// A desktop helper program started and watched until it ends: a helper that gives up after it
// started (xdg-open or xdg-email without a browser or mail program) is reported, one that ends
// well is not, and the arguments reach it one each, never through a shell.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/helperprogram.h"
#include "platform/links.h"
#include "support/settle.h"
#include "support/support.h"

namespace {

using rv::test::ReadAll;
using rv::test::WaitFor;

// A helper that writes its process id to `log`.pid, its arguments, one a line, to `log`, and ends
// with `status`.
std::filesystem::path Helper(
    const std::filesystem::path& folder, const char* name, const std::filesystem::path& log, int status)
{
    const std::filesystem::path program = folder / name;
    std::ofstream(program) << "#!/bin/sh\necho $$ > '" << log.string()
                           << ".pid'\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << log.string() << "'\nexit "
                           << status << "\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    return program;
}

TEST(HelperProgramTest, OnlyAHelperThatEndsWithAnErrorIsReported)
{
    struct Case {
        int status;
        bool reported;
    };
    for (const Case c : { Case { 0, false }, Case { 3, true }, Case { 4, true } }) {
        SCOPED_TRACE(c.status);
        rv::test::TemporaryDirectory folder;
        const std::filesystem::path log = folder / "arguments.txt";
        const std::filesystem::path program = Helper(folder.Path(), "helper", log, c.status);
        bool reported = false;
        ASSERT_TRUE(
            rv::StartHelperProgram({ wxString(program.string()), "a b", "'; touch x'" }, [&] { reported = true; }));
        // A failing second helper that ends only once the first is gone, which is when the toolkit
        // has told the watch of the first: its report says that the first's end was delivered.
        // A process that has ended but is not yet collected still answers kill -0.
        const std::string pid = log.string() + ".pid";
        const std::string watch = "for i in $(seq 3000); do [ -s '" + pid + "' ] && ! kill -0 $(cat '" + pid
            + "') 2>/dev/null && exit 1; sleep 0.01; done; exit 1";
        bool firstGone = false;
        ASSERT_TRUE(rv::StartHelperProgram({ "/bin/sh", "-c", wxString(watch) }, [&] { firstGone = true; }));
        ASSERT_TRUE(WaitFor(
            "the first helper's end", [&] { return firstGone; }, std::chrono::milliseconds(30000)))
            << "the first helper's end";
        EXPECT_EQ(reported, c.reported);
        EXPECT_EQ(ReadAll(log), "a b\n'; touch x'\n");
        EXPECT_FALSE(std::filesystem::exists(folder / "x"));
    }
}

TEST(HelperProgramTest, AProgramThatIsNotThereIsRefusedAtOnce)
{
    bool reported = false;
    EXPECT_FALSE(rv::StartHelperProgram({}, [&] { reported = true; }));
    EXPECT_FALSE(rv::StartHelperProgram({ wxString() }, [&] { reported = true; }));
    EXPECT_FALSE(reported);
}

// Without an opener installed, a link goes to xdg-open on the search path as its one argument;
// without xdg-open there it is refused at once.
TEST(HelperProgramTest, ALinkGoesToXdgOpenAsItsOneArgument)
{
    rv::test::TemporaryDirectory folder;
    const std::filesystem::path log = folder / "arguments.txt";
    wxString previous;
    const bool hadPath = wxGetEnv("PATH", &previous);
    wxSetEnv("PATH", wxString(folder.Path().string()));
    EXPECT_FALSE(rv::OpenLink("https://example.org/"));
    Helper(folder.Path(), "xdg-open", log, 4);
    bool reported = false;
    EXPECT_TRUE(rv::OpenLink("mailto:a@example.org?subject=A%20b", [&] { reported = true; }));
    EXPECT_TRUE(WaitFor(
        "xdg-open's failure to be reported", [&] { return reported; }, std::chrono::milliseconds(20000)))
        << "xdg-open's failure";
    EXPECT_EQ(ReadAll(log), "mailto:a@example.org?subject=A%20b\n");
    if (hadPath)
        wxSetEnv("PATH", previous);
}

} // namespace
