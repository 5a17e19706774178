#include "support.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>
#include <wx/debug.h>

namespace rv::test {

namespace {

std::filesystem::path MakeTemporaryFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "rvtest-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    }
    return pattern;
}

// An assert inside wx must fail the test that triggered it, not pop up a dialog or abort the run.
int assertsOutsideTests = 0;

void AssertToFailure(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    if (testing::UnitTest::GetInstance()->current_test_info() == nullptr) {
        // While the application starts or shuts down: the main says so and fails.
        ++assertsOutsideTests;
        std::fprintf(stderr, "wx assert outside a test at %s:%d in %s: %s %s\n", file.utf8_str().data(), line,
            func.utf8_str().data(), cond.utf8_str().data(), msg.utf8_str().data());
        return;
    }
    ADD_FAILURE_AT(file.utf8_str(), line)
        << "wx assert in " << func.utf8_str() << ": " << cond.utf8_str() << " " << msg.utf8_str();
}

std::unique_ptr<TemporaryDirectory> configHome;

// What the toolkit said outside any test (while the application starts or shuts down).
int toolkitComplaintsOutsideTests = 0;

// The toolkit's own diagnostics come through GLib's log: a critical or a warning there is the
// toolkit saying that the program used it wrongly (a widget given less than its minimum size, a
// page asked of a notebook that does not hold it). GTK writes some through GLib's structured log
// and some through its older calls, which GLib hands on to the same writer; GLib takes one writer
// per process. Its types and levels, without GLib's headers, which the test machines do not have.
struct GLibLogField {
    const char* key;
    const void* value;
    long length;
};
using GLibLogWriter = int (*)(unsigned level, const GLibLogField* fields, std::size_t count, void* data);
constexpr unsigned kGLibCritical = 1u << 3;
constexpr unsigned kGLibWarning = 1u << 4;
GLibLogWriter glibDefaultWriter = nullptr;

std::string FieldText(const GLibLogField& field)
{
    const auto* text = static_cast<const char*>(field.value);
    if (text == nullptr)
        return {};
    return field.length < 0 ? std::string(text) : std::string(text, static_cast<std::size_t>(field.length));
}

int ToolkitLogToFailure(unsigned level, const GLibLogField* fields, std::size_t count, void* data)
{
    if ((level & (kGLibCritical | kGLibWarning)) != 0) {
        std::string domain;
        std::string message;
        for (std::size_t i = 0; i < count; ++i) {
            const std::string key = fields[i].key != nullptr ? fields[i].key : "";
            if (key == "GLIB_DOMAIN")
                domain = FieldText(fields[i]);
            else if (key == "MESSAGE")
                message = FieldText(fields[i]);
        }
        const char* kind = (level & kGLibCritical) != 0 ? "CRITICAL" : "WARNING";
        if (!IsAllowedToolkitMessage(domain, message)) {
            if (testing::UnitTest::GetInstance()->current_test_info() != nullptr)
                ADD_FAILURE() << domain << "-" << kind << ": " << message;
            else
                ++toolkitComplaintsOutsideTests;
        }
    }
    return glibDefaultWriter != nullptr ? glibDefaultWriter(level, fields, count, data) : 0;
}

// How often a test program tries to start the toolkit, counted across its fresh starts.
constexpr int kStartTries = 5;
constexpr char kStartTryVariable[] = "RV_TEST_START_TRY";

// Set in the run that a test started for itself.
constexpr char kOwnProgramVariable[] = "RV_TEST_IN_OWN_PROGRAM";

} // namespace

TemporaryDirectory::TemporaryDirectory() : path_(MakeTemporaryFolder()) { }

TemporaryDirectory::~TemporaryDirectory()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

LogCapture::LogCapture() { previous_ = wxLog::SetActiveTarget(this); }

LogCapture::~LogCapture() { wxLog::SetActiveTarget(previous_); }

bool LogCapture::Contains(const wxString& part) const
{
    for (const wxString& m : messages_) {
        if (m.Contains(part)) {
            return true;
        }
    }
    return false;
}

void LogCapture::DoLogRecord(wxLogLevel, const wxString& msg, const wxLogRecordInfo&) { messages_.push_back(msg); }

const std::filesystem::path& ConfigHome() { return configHome->Path(); }

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void PrepareEnvironment()
{
    configHome = std::make_unique<TemporaryDirectory>();
    setenv("XDG_CONFIG_HOME", configHome->Path().c_str(), 1);
    // The program keeps '.' as the C library's decimal point whatever the user's locale says.
    std::setlocale(LC_NUMERIC, "C");
}

void ReleaseEnvironment() { configHome.reset(); }

void StartAgain(std::vector<char*>& arguments)
{
    const char* previous = std::getenv(kStartTryVariable);
    const int tries = (previous != nullptr ? std::atoi(previous) : 0) + 1;
    if (tries >= kStartTries) {
        std::fprintf(stderr, "The toolkit did not start on the display in %d tries.\n", tries);
        return;
    }
    std::fprintf(stderr, "The toolkit did not start on the display; trying again.\n");
    std::fflush(stderr);
    ReleaseEnvironment();
    setenv(kStartTryVariable, std::to_string(tries).c_str(), 1);
    usleep(static_cast<useconds_t>(100000 * tries));
    execv("/proc/self/exe", arguments.data());
    std::perror("execv");
}

void InstallAssertHandler() { wxSetAssertHandler(AssertToFailure); }

void InstallToolkitLogHandler()
{
    // Through the library as the GUI libraries loaded it, as ShortenDoubleClick does. The toolkit
    // installs no writer of its own unless the program asks it to (it does not).
    using SetWriter = void (*)(GLibLogWriter, void*, void (*)(void*));
    const auto set = reinterpret_cast<SetWriter>(dlsym(RTLD_DEFAULT, "g_log_set_writer_func"));
    glibDefaultWriter = reinterpret_cast<GLibLogWriter>(dlsym(RTLD_DEFAULT, "g_log_writer_default"));
    if (set == nullptr || glibDefaultWriter == nullptr) {
        ADD_FAILURE() << "the toolkit's log cannot be reached";
        return;
    }
    set(ToolkitLogToFailure, nullptr, nullptr);
}

bool IsAllowedToolkitMessage(const std::string& domain, const std::string& message)
{
    // Not the toolkit's judgement of the program: the test machines have no system bus, which the
    // print dialog's printer discovery asks for.
    if (domain.empty() && message.rfind("Couldn't connect to D-Bus system bus", 0) == 0)
        return true;
    // The toolkit's own: a window given a valid font of the largest size a worksheet may hold (500
    // points) has wx write a style for it that GTK's style parser cannot read.
    if (domain == "Gtk" && message == "Theme parsing error: <data>:1:38: not a number")
        return true;
    // The toolkit's own: GTK's file chooser, cancelled before its folder has loaded, still runs
    // the work it queued on its list, which is gone by then (seen only in the slower sanitizer
    // build, when a test cancels a Save dialog at once).
    if (domain == "Gtk"
        && (message == "gtk_tree_view_get_selection: assertion 'GTK_IS_TREE_VIEW (tree_view)' failed"
            || message == "gtk_tree_selection_unselect_all: assertion 'GTK_IS_TREE_SELECTION (selection)' failed"))
        return true;
    return false;
}

int ToolkitComplaintsOutsideTests() { return toolkitComplaintsOutsideTests + assertsOutsideTests; }

void ShortenDoubleClick()
{
    // Through the toolkit's library as the GUI libraries loaded it: the test machines have no GTK
    // development headers, and the headless programs never call this.
    using GetSettings = void* (*)();
    using SetProperties = void (*)(void*, const char*, ...);
    const auto settings = reinterpret_cast<GetSettings>(dlsym(RTLD_DEFAULT, "gtk_settings_get_default"));
    const auto set = reinterpret_cast<SetProperties>(dlsym(RTLD_DEFAULT, "g_object_set"));
    void* object = settings != nullptr ? settings() : nullptr;
    if (object == nullptr || set == nullptr) {
        ADD_FAILURE() << "the toolkit's settings cannot be reached";
        return;
    }
    set(object, "gtk-double-click-time", static_cast<int>(kDoubleClickTime.count()), nullptr);
}

bool RunsInAProgramOfItsOwn(std::initializer_list<EnvironmentVariable> environment)
{
    if (std::getenv(kOwnProgramVariable) != nullptr) {
        return true;
    }
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    EXPECT_FALSE(error) << error.message();
    // The test names are letters and digits only; the program's path and the values are quoted
    // for the shell.
    const auto quoted = [](const std::string& text) {
        std::string out = "'";
        for (const char c : text) {
            out += c == '\'' ? std::string("'\\''") : std::string(1, c);
        }
        return out + "'";
    };
    // env takes the variables to leave out before those to set.
    std::string unset;
    std::string set;
    for (const EnvironmentVariable& variable : environment) {
        if (variable.value == nullptr)
            unset += "-u " + std::string(variable.name) + " ";
        else
            set += std::string(variable.name) + "=" + quoted(variable.value) + " ";
    }
    const std::string command = "env " + unset + set + kOwnProgramVariable + "=1 " + quoted(program.string())
        + " --gtest_filter=" + test->test_suite_name() + "." + test->name() + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr) << command;
    if (pipe == nullptr) {
        return false;
    }
    std::string output;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output.append(buffer, n);
    }
    const int status = pclose(pipe);
    // A filter that matched nothing would pass too: the run must say that it passed one test.
    EXPECT_TRUE(status == 0 && output.find("[  PASSED  ] 1 test.") != std::string::npos) << output;
    return false;
}

} // namespace rv::test
