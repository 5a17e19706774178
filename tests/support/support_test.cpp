// The test support itself: the environment both mains set up, and the helpers of support.h.
#include <clocale>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <wx/log.h>

#include "support/support.h"

namespace rv::test {
namespace {

// PrepareEnvironment points XDG_CONFIG_HOME at a temporary folder that it keeps alive until
// ReleaseEnvironment, so the folder must still exist while tests run.
TEST(TestSupport, ConfigurationGoesToAFreshFolder)
{
    const char* home = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(std::filesystem::path(home), ConfigHome());
    EXPECT_TRUE(std::filesystem::is_directory(ConfigHome()));
}

TEST(TestSupport, NumbersKeepThePointAfterTheToolkitStarts)
{
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
    // Under a locale with a comma as its decimal point, strtod would stop at the '.' and return 1.
    EXPECT_EQ(std::strtod("1.5", nullptr), 1.5);
}

// A test is running, so AssertToFailure reports the assert as a non-fatal failure, which
// EXPECT_NONFATAL_FAILURE absorbs and matches by its message.
TEST(TestSupport, WxAssertBecomesATestFailure) { EXPECT_NONFATAL_FAILURE(wxFAIL_MSG("deliberate"), "deliberate"); }

TEST(TestSupport, LogCaptureCatchesAndRestores)
{
    wxLog* before = wxLog::GetActiveTarget();
    {
        LogCapture log;
        wxLogWarning("disk %s", "full");
        EXPECT_TRUE(log.Contains("disk full"));
        EXPECT_EQ(log.Messages().size(), 1u);
    }
    // LogCapture's destructor puts back the target it replaced.
    EXPECT_EQ(wxLog::GetActiveTarget(), before);
}

TEST(TestSupport, TemporaryDirectoryIsRemovedWithItsContents)
{
    std::filesystem::path kept;
    {
        TemporaryDirectory dir;
        kept = dir.Path();
        std::ofstream(dir / "a.txt") << "x";
        EXPECT_TRUE(std::filesystem::exists(dir / "a.txt"));
    }
    // The destructor's remove_all takes the folder along with the file written into it.
    EXPECT_FALSE(std::filesystem::exists(kept));
}

} // namespace
} // namespace rv::test
