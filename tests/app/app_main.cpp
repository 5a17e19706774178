// Main of the tests of the application shell and the dialogs: the program's own application object,
// started by its own OnInit on a fresh configuration folder, so the tests see the program's main
// frame, its first worksheet, its resources and its settings. The tests of a suite may share one
// process (./test.sh), so each leaves the program as it found it; a test that shuts the
// application down to read what it wrote runs in a program of its own (apptest.h).
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

namespace {

// Set in the run that a test started for itself.
constexpr const char* kOwnProgramVariable = "RV_TEST_IN_OWN_PROGRAM";

} // namespace

bool RunsInAProgramOfItsOwn()
{
    if (std::getenv(kOwnProgramVariable) != nullptr) {
        return true;
    }
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    EXPECT_FALSE(error) << error.message();
    // The test names are letters and digits only; the program's path is quoted for the shell.
    std::string quoted = "'";
    for (const char c : program.string()) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    quoted += "'";
    const std::string command = std::string(kOwnProgramVariable) + "=1 " + quoted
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

WorksheetsKept::WorksheetsKept() : before_(wxGetApp().GetDocManager()->GetDocumentsVector()) { }

WorksheetsKept::~WorksheetsKept()
{
    RVDocManager* manager = wxGetApp().GetDocManager();
    if (manager == nullptr) {
        return;
    }
    // Frames made and closed again before an idle pass trip the toolkit, which attaches the
    // newest frame's menu bar at that pass; no user is that quick.
    Settle();
    for (wxDocument* document : manager->GetDocumentsVector()) {
        if (std::find(before_.begin(), before_.end(), document) == before_.end()) {
            if (auto* view = dynamic_cast<TRVView*>(document->GetFirstView())) {
                view->ClearModified();
            }
            document->Modify(false);
            manager->CloseDocument(document, true);
        }
    }
    if (manager->GetDocumentsVector().empty()) {
        manager->CreateDocument(wxString(), wxDOC_NEW);
    }
    Settle();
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
