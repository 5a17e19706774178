#include "support.h"

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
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
void AssertToFailure(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str(), line)
        << "wx assert in " << func.utf8_str() << ": " << cond.utf8_str() << " " << msg.utf8_str();
}

std::unique_ptr<TemporaryDirectory> configHome;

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

void InstallAssertHandler() { wxSetAssertHandler(AssertToFailure); }

} // namespace rv::test
