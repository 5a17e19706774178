// The main of every test program. It starts the application the program was built for
// (RV_TEST_APPLICATION, set by CMake): none, on wxBase alone, for the tests that need no display;
// a bare wxApp on the display for the window tests; the program's own application object, started
// by its own OnInit, for the tests of the shell, the view and the dialogs. Whatever it starts, a
// test never reads or writes the user's configuration, always sees LC_NUMERIC "C", and a wx
// assert fails the test that triggered it; in the window tests a critical or warning of the toolkit
// does too, and either met while the application starts or ends fails the program.
#include <clocale>
#include <gtest/gtest.h>
#include <wx/init.h>

#include "application.h"
#include "support.h"

#if RV_TEST_APPLICATION != RV_TEST_NO_APPLICATION
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/log.h>

#include "dialogguard.h"
#endif

namespace {

#if RV_TEST_APPLICATION == RV_TEST_NO_APPLICATION

int RunTests(int argc, char** argv)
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

#else

wxApp* NewApplication()
{
#if RV_TEST_APPLICATION == RV_TEST_PROGRAM_APPLICATION
    return rv::test::NewProgramApplication();
#else
    return new wxApp();
#endif
}

#if RV_TEST_APPLICATION != RV_TEST_PROGRAM_APPLICATION
// The image handlers the program registers at start-up. The toolkit reads and writes pictures on
// the clipboard as PNG and asserts without the handler; whether a test met that depended on what
// another program had left on the display's clipboard before it ran.
void AddImageHandlers()
{
    if (wxImage::FindHandler(wxBITMAP_TYPE_GIF) == nullptr)
        wxImage::AddHandler(new wxGIFHandler);
    if (wxImage::FindHandler(wxBITMAP_TYPE_XPM) == nullptr)
        wxImage::AddHandler(new wxXPMHandler);
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
}
#endif

void ShutDown()
{
#if RV_TEST_APPLICATION == RV_TEST_PROGRAM_APPLICATION
    rv::test::ShutDownApplication(); // unless a test did
#else
    wxTheApp->OnExit();
#endif
}

int RunTests(int argc, char** argv)
{
    std::vector<char*> arguments(argv, argv + argc);
    arguments.push_back(nullptr);
    testing::InitGoogleTest(&argc, argv);
    // Test discovery runs at build time, where there may be no display.
    if (testing::GTEST_FLAG(list_tests)) {
        return RUN_ALL_TESTS();
    }
    rv::test::PrepareEnvironment();
    wxApp::SetInstance(NewApplication());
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
    rv::test::InstallToolkitLogHandler();
    rv::test::ShortenDoubleClick();
#if RV_TEST_APPLICATION != RV_TEST_PROGRAM_APPLICATION
    // The program's application object registers them itself.
    AddImageHandlers();
#endif
#if RV_TEST_APPLICATION == RV_TEST_PROGRAM_APPLICATION
    // The program's log would show its messages in boxes that nobody answers here.
    delete wxLog::SetActiveTarget(new wxLogStderr);
#endif
    rv::test::UnexpectedDialogGuard guard;
    if (!wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "The application object did not start.\n");
        return 3;
    }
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
    ShutDown();
    if (guard.Count() > inTests) {
        result = 1;
    }
    wxEntryCleanup();
    if (const int complaints = rv::test::ToolkitComplaintsOutsideTests(); complaints > 0) {
        std::fprintf(stderr, "The toolkit complained %d times outside the tests (see above).\n", complaints);
        result = 1;
    }
    return result;
}

#endif

} // namespace

int main(int argc, char** argv) { return RunTests(argc, argv); }
