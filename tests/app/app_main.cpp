// Main of the tests of the application shell and the dialogs: the program's own application object,
// started by its own OnInit on a fresh configuration folder, so the tests see the program's main
// frame, its first worksheet, its resources and its settings. The tests of a suite may share one
// process (./test.sh); a test that shuts the application down (apptest.h) to read what it wrote
// is in a suite of RV_SEPARATE_SUITES, which keeps a process per test.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include "app/mainframe.h"
#include "app/myapp.h"
#include "apptest.h"
#include "dialogs/programdialogs.h"
#include "support/dialogguard.h"
#include "support/support.h"
#include "view/trvview.h"

namespace rv::test {

bool ShutDownApplication()
{
    MyApp& app = wxGetApp();
    if (app.GetDocManager() == nullptr) {
        return false;
    }
    if (wxWindow* top = app.GetTopWindow()) {
        top->Close(true);
    }
    app.ProcessIdle();
    app.OnExit();
    return true;
}

TRVView* ActiveWorksheet()
{
    RVDocManager* manager = wxGetApp().GetDocManager();
    return manager != nullptr ? dynamic_cast<TRVView*>(manager->GetCurrentView()) : nullptr;
}

TRVView* OpenWorksheet(const wxString& path)
{
    if (!wxGetApp().OpenDocumentFile(path)) {
        return nullptr;
    }
    Settle();
    TRVView* view = ActiveWorksheet();
    return view != nullptr && wxFileName(view->GetDocument()->GetFilename()).SameAs(wxFileName(path)) ? view : nullptr;
}

// What the program finds at start: a main frame that was not maximised at its last exit, at the
// rectangle kStartFrame (the virtual display has no window manager that could restore a
// maximised frame for the tests that size it).
void SeedConfiguration()
{
    std::ofstream(ConfigHome() / "Ravelo Vektis 6")
        << "[Formats]\nOptions=" << kStartOptions << "\n[Window]\nXMin=10\nYMin=20\nXMax=650\nYMax=500\n";
}

} // namespace rv::test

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
    rv::test::SeedConfiguration();
    rv::InstallProgramDialogs();
    wxApp::SetInstance(new MyApp(wxCLASSINFO(TRVView)));
    if (!wxEntryStart(argc, argv)) {
        // The toolkit says nothing when it cannot start; a test that fails here must say why.
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr, "The toolkit did not start on the display '%s'.\n", display != nullptr ? display : "");
        rv::test::StartAgain(arguments);
        return 2;
    }
    std::setlocale(LC_NUMERIC, "C");
    rv::test::InstallAssertHandler();
    // The program's log would show its messages in boxes that nobody answers here.
    delete wxLog::SetActiveTarget(new wxLogStderr);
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
    rv::test::ShutDownApplication(); // unless a test did
    if (guard.Count() > inTests) {
        result = 1;
    }
    wxEntryCleanup();
    return result;
}
