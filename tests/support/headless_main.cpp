// Main of the tests that need no display: wxBase only, so they run without an X server.
#include <clocale>
#include <gtest/gtest.h>
#include <wx/init.h>

#include "support.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    rv::test::PrepareEnvironment();
    wxInitializer wx;
    if (!wx.IsOk()) {
        return 2;
    }
    std::setlocale(LC_NUMERIC, "C");
    rv::test::InstallAssertHandler();
    return RUN_ALL_TESTS();
}
