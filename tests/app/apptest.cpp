// The program's own application object for the tests of the shell, the view and the dialogs
// (support/main.cpp starts it by its own OnInit on a fresh configuration folder), so the tests see
// the program's main frame, its first worksheet, its resources and its settings. The tests of a
// suite may share one process (./test.sh), so each leaves the program as it found it; a test that
// shuts the application down to read what it wrote runs in a program of its own
// (RunsInAProgramOfItsOwn).
#include "apptest.h"

#include <algorithm>
#include <fstream>
#include <wx/filename.h>

#include "app/mainframe.h"
#include "app/myapp.h"
#include "dialogs/labelentry.h"
#include "editor/editfind.h"
#include "support/application.h"
#include "support/support.h"
#include "view/programdialogs.h"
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

void CloseFrontWorksheetDialogs()
{
    EditFindReplace::CloseDialog();
    if (TRVLabelEntryDlg* labels = ViewPanels::GetLabelEntryDialog())
        labels->Destroy();
}

WorksheetsKept::WorksheetsKept() : before_(wxGetApp().GetDocManager()->GetDocumentsVector()) { }

WorksheetsKept::~WorksheetsKept()
{
    RVDocManager* manager = wxGetApp().GetDocManager();
    if (manager == nullptr) {
        return;
    }
    CloseFrontWorksheetDialogs();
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

namespace {

// What the program finds at start: a main frame that was not maximised at its last exit, at the
// rectangle kStartFrame (the virtual display has no window manager that could restore a
// maximised frame for the tests that size it).
void SeedConfiguration()
{
    std::ofstream(ConfigHome() / "Ravelo Vektis 6")
        << "[Formats]\nOptions=" << kStartOptions << "\n[Window]\nXMin=10\nYMin=20\nXMax=650\nYMax=500\n";
}

} // namespace

wxApp* NewProgramApplication()
{
    SeedConfiguration();
    InstallProgramDialogs();
    return new MyApp(wxCLASSINFO(TRVView));
}

} // namespace rv::test
