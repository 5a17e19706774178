// The gui main: the toolkit is up, and it has not taken the decimal point away from numbers.
#include <clocale>
#include <gtest/gtest.h>
#include <wx/frame.h>

#include "support/support.h"

namespace rv::test {
namespace {

TEST(TestSupportGui, NumbersKeepThePointAfterGtkStarts)
{
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
    EXPECT_EQ(std::strtod("1.5", nullptr), 1.5);
}

TEST(TestSupportGui, AFrameCanBeShownAndDestroyed)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "test");
    frame->Show();
    EXPECT_TRUE(frame->IsShown());
    frame->Destroy();
}

} // namespace
} // namespace rv::test
