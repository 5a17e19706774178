// Main of the window tests: a bare wxApp on the display (Xvfb in the test scripts). Modal dialogs
// opened by the code under test are answered with wxTEST_DIALOG (wx/testing.h) in the test itself.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include "dialogguard.h"
#include "support.h"

int main(int argc, char** argv)
{
    std::vector<char*> arguments(argv, argv + argc);
    arguments.push_back(nullptr);
    testing::InitGoogleTest(&argc, argv);
    // Test discovery runs at build time, where there may be no display.
    if (testing::GTEST_FLAG(list_tests)) {
        return RUN_ALL_TESTS();
    }
    rv::test::PrepareEnvironment();
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv)) {
        // The toolkit says nothing when it cannot start; a test that fails here must say why.
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr, "The toolkit did not start on the display '%s'.\n", display != nullptr ? display : "");
        rv::test::StartAgain(arguments);
        return 2;
    }
    // GTK sets the user's locale when it starts; numbers must stay with '.'.
    std::setlocale(LC_NUMERIC, "C");
    rv::test::InstallAssertHandler();
    rv::test::UnexpectedDialogGuard guard;
    wxTheApp->CallOnInit();
    // The program runs everything inside its main loop; the tests run inside an active loop too,
    // or a window that needs one (a progress dialog) makes its own and deletes it while a test's
    // settling yields in it.
    int result = 0;
    {
        wxGUIEventLoop loop;
        wxEventLoopActivator active(&loop);
        result = RUN_ALL_TESTS();
    }
    const int inTests = guard.Count();
    wxTheApp->OnExit();
    if (guard.Count() > inTests) {
        result = 1;
    }
    wxEntryCleanup();
    return result;
}
