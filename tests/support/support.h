// What every test executable shares: a fresh configuration folder, wx asserts as test failures,
// a capture of wx log messages, and a temporary folder that cleans up after itself.
// The test main (main.cpp) sets these up before any test runs, so a test never reads or writes the
// user's own configuration and always sees LC_NUMERIC "C".
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>
#include <wx/log.h>

#include "core/sanitizer.h"

namespace rv::test {

// A folder under the system's temporary folder, removed with everything in it at destruction.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Catches every wx log message while it lives; the previous log target comes back afterwards.
class LogCapture : public wxLog {
public:
    LogCapture();
    ~LogCapture() override;
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<wxString>& Messages() const { return messages_; }
    bool Contains(const wxString& part) const;
    void Clear() { messages_.clear(); }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;

private:
    std::vector<wxString> messages_;
    wxLog* previous_ = nullptr;
};

// The bytes of a file as they stand; empty when it cannot be read.
std::string ReadAll(const std::filesystem::path& path);

// The folder XDG_CONFIG_HOME points at for this test run (fresh and empty at start).
const std::filesystem::path& ConfigHome();

// Called by the main: environment, locale, assert handler. Not for tests.
void PrepareEnvironment();
// Removes the configuration folder of PrepareEnvironment (for a test program that starts afresh).
void ReleaseEnvironment();
// For a main whose toolkit did not start: says so and runs the program again with `arguments` (its
// original argv, null-terminated), a few times before it returns and the main gives up. Under load
// the virtual display now and then closes a new connection as soon as it has accepted it; GTK does
// not connect again, and the toolkit cannot be started twice in one process.
void StartAgain(std::vector<char*>& arguments);
void InstallAssertHandler();
// For the window tests: a critical or a warning of the toolkit (GTK, GDK, GLib) fails the test that
// provoked it, as a wx assert does. Called by their main once the toolkit has started.
void InstallToolkitLogHandler();
// The toolkit's messages that do not say the program used it wrongly, each allowed for its reason.
bool IsAllowedToolkitMessage(const std::string& domain, const std::string& message);
// The toolkit's criticals and warnings and the wx asserts met while no test ran (the application
// starting or shutting down); the main fails when there were any.
int ToolkitComplaintsOutsideTests();

// The generator of the randomised tables: a xorshift from a fixed seed, so that every run checks the
// same cases and a failing one can be run again.
class XorShift {
public:
    explicit constexpr XorShift(std::uint64_t seed = 0x9E3779B97F4A7C15ull) : state_(seed) { }
    std::uint64_t operator()()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }

private:
    std::uint64_t state_;
};

// The size of a large randomised table: whole in the normal build, which CI runs too, and a
// fiftieth under AddressSanitizer, whose checks make such loops of small allocations a hundred
// times slower and would run them past the time a test is given.
constexpr int SampleSize(int whole)
{
#if defined(RV_ADDRESS_SANITIZER)
    return whole / 50;
#else
    return whole;
#endif
}

// Two presses in one spot within this time are a double click on the test display. The toolkit's
// own default (400 ms) made every test whose clicks are meant apart wait that long between them.
inline constexpr std::chrono::milliseconds kDoubleClickTime { 150 };
// Called by the main of the window tests once the toolkit has started.
void ShortenDoubleClick();

// A variable of the environment a program of its own starts with: set to `value`, or not set at
// all when `value` is null.
struct EnvironmentVariable {
    const char* name;
    const char* value;
};

// Runs the current test in a program of its own, for a test that ends the program or needs the
// program started in another environment: the test process starts itself again for this test
// alone, with the environment changed as `environment` says, and the test passes when that run
// passes (its output is shown when it fails). True in that run, which does the test; false in the
// one that started it, which has nothing more to do.
bool RunsInAProgramOfItsOwn(std::initializer_list<EnvironmentVariable> environment = {});

} // namespace rv::test
