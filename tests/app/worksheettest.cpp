/*
 * Test fixtures and helpers that drive the running application through its document manager, menus
 * and simulated user input. MadeWorksheets records the documents open when it is built, so
 * CloseMade can later close only those a test created; both fixtures call it in TearDown.
 * NewWorksheetTest opens a fresh worksheet and keeps its view, editor, diagram and frame.
 * PanelRoomTest saves settings and frame geometry, writes worksheets to files and reopens them,
 * then restores everything. The free functions read editor text and selection, click windows and
 * inspect menu items.
 */
#include "worksheettest.h"

#include <algorithm>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/xrc/xmlres.h>

#include "app/mainframe.h"
#include "app/myapp.h"
#include "apptest.h"
#include "core/settings.h"
#include "diagram/graphcontrol.h"
#include "editor/edit.h"
#include "editor/equationsctrl.h"
#include "support/userway.h"
#include "view/trvview.h"

namespace rv::test {

// The snapshot is taken at construction, so any document that exists by then counts as
// pre-existing and is left open by CloseMade.
MadeWorksheets::MadeWorksheets() : before_(wxGetApp().GetDocManager()->GetDocumentsVector()) { }

void MadeWorksheets::CloseMade()
{
    RVDocManager& manager = *wxGetApp().GetDocManager();
    CloseFrontWorksheetDialogs();
    for (wxDocument* made : manager.GetDocumentsVector()) {
        if (std::find(before_.begin(), before_.end(), made) != before_.end())
            continue;
        // Clearing both the view's and the document's modified flags lets the forced close discard
        // the test's edits.
        if (auto* madeView = dynamic_cast<TRVView*>(made->GetFirstView()))
            madeView->ClearModified();
        made->Modify(false);
        manager.CloseDocument(made, true);
    }
    // A test that closed the worksheets found open too (Close all) leaves the next test a new one,
    // as the program starts with: the tests that work in the worksheet in front found none.
    if (manager.GetDocumentsVector().empty())
        manager.CreateDocument(wxString(), wxDOC_NEW);
    Settle();
}

void NewWorksheetTest::SetUp()
{
    document = wxGetApp().GetDocManager()->CreateDocument(wxEmptyString, wxDOC_NEW);
    ASSERT_NE(document, nullptr);
    Settle();
    // Checking that the active worksheet belongs to the new document confirms that the new
    // worksheet came to the front after Settle.
    view = ActiveWorksheet();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetDocument(), document);
    editor = view->GetEditor();
    diagram = view->GetActiveDiagram();
    frame = user::MenuFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(user::FocusForKeys(editor));
}

void NewWorksheetTest::TearDown() { made_.CloseMade(); }

void NewWorksheetTest::GraphFromLine(const wxString& line, const wchar_t* name)
{
    ASSERT_NE(diagram, nullptr) << "a new worksheet comes with a diagram";
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Type(line);
    // Keys are delivered through the event loop, so the text is polled until it matches before the
    // graph shortcut is sent.
    ASSERT_TRUE(WaitFor("the typed line in the editor", [&] { return wxString(editor->GetPlainText()) == line; }));
    user::Press('G', wxMOD_CONTROL); // New graph
    ASSERT_TRUE(WaitFor("the new graph in the diagram", [&] { return diagram->FindGraph(name) != nullptr; }));
    // The graph and text count as edits, so both flags are reset for a clean start and a quiet
    // close.
    document->Modify(false);
    view->ClearModified();
}

TRVView* NewWorksheetFromMenu()
{
    RVDocManager& manager = *wxGetApp().GetDocManager();
    // The wait succeeds only when exactly one more document exists than before the menu command; a
    // missing menu item or a timeout yields nullptr.
    const size_t documents = manager.GetDocumentsVector().size();
    if (!user::ChooseMenu(user::MenuFrame(), "File/New"))
        return nullptr;
    if (!WaitFor("the new worksheet", [&] { return manager.GetDocumentsVector().size() == documents + 1; }))
        return nullptr;
    Settle();
    return ActiveWorksheet();
}

void PanelRoomTest::SetUp()
{
    // These values are restored in TearDown; regional separators are restored only if a value was
    // read here.
    options_ = wxGetApp().Settings().options;
    winSeparators_ = wxGetApp().Settings().winSeparators;
    regional_ = wxGetApp().Settings().GetRegionalSeparators();
    wxGetApp().Settings().options &= ~kOptShowFunctionCatalogue;
    wxWindow* top = wxTheApp->GetTopWindow();
    frameRect_ = top->GetRect();
    // A fixed frame rectangle gives every test the same panel room regardless of the previous
    // size.
    top->SetSize(10, 20, 1000, 900);
    Settle();
}

void PanelRoomTest::TearDown()
{
    made_.CloseMade();
    wxGetApp().Settings().options = options_;
    wxGetApp().Settings().winSeparators = winSeparators_;
    if (regional_)
        wxGetApp().Settings().SetRegionalSeparators(*regional_);
    wxTheApp->GetTopWindow()->SetSize(frameRect_);
    // Every open document is marked unmodified, including ones that existed before the test.
    for (wxDocument* document : wxGetApp().GetDocManager()->GetDocumentsVector())
        document->Modify(false);
    Settle();
}

std::string PanelRoomTest::SaveWorksheet(const wchar_t* lines, const wchar_t* equations, std::string name)
{
    RVDocManager& manager = *wxGetApp().GetDocManager();
    wxDocument* document = manager.CreateDocument(wxEmptyString, wxDOC_NEW);
    EXPECT_NE(document, nullptr);
    if (document == nullptr)
        return {};
    Settle();
    auto* view = dynamic_cast<TRVView*>(document->GetFirstView());
    view->GetEditor()->InsertText(lines, false, false, false);
    if (equations != nullptr) {
        EquationsContent content;
        content.text = equations;
        view->CreateEquationsWindow(wxPoint(20, 120), wxSize(320, 140), content);
    }
    // Without a name, files are numbered per fixture, so the first call writes "w1.kvx", the
    // second "w2.kvx", inside folder.
    if (name.empty())
        name = "w" + std::to_string(++files_) + ".kvx";
    const std::string path = (folder / name).string();
    EXPECT_TRUE(document->OnSaveDocument(path));
    document->Modify(false);
    // The document is closed after saving, so Worksheet gets a view loaded back from the file.
    manager.CloseDocument(document, true);
    Settle();
    return path;
}

TRVView* PanelRoomTest::Worksheet(const wchar_t* lines, const wchar_t* equations)
{
    TRVView* opened = OpenWorksheet(SaveWorksheet(lines, equations));
    EXPECT_NE(opened, nullptr);
    return opened;
}

// Splits on CRLF: "a\r\nb" gives {"a","b"}, a trailing CRLF adds an empty last line, and empty
// text gives one empty line.
std::vector<std::wstring> EditorLines(TRVEdit* editor)
{
    std::vector<std::wstring> lines;
    const std::wstring text = editor->GetPlainText();
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(L"\r\n", start);
        lines.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        if (end == std::wstring::npos)
            return lines;
        start = end + 2;
    }
}

std::pair<int, int> SelectionOf(TRVEdit* editor)
{
    int from = 0;
    int to = 0;
    editor->GetSelectionOffsets(from, to);
    return { from, to };
}

// Resolves the XRC name to its id; FindWindow returns nullptr when no child has it.
wxWindow* ChildNamed(wxWindow* parent, const char* name) { return parent->FindWindow(wxXmlResource::GetXRCID(name)); }

void ClickOn(wxWindow* window)
{
    ASSERT_NE(window, nullptr);
    const wxSize size = window->GetClientSize();
    // Clicks the centre of the client area, e.g. (50,20) for a 100x40 window.
    user::Click(window, wxPoint(size.x / 2, size.y / 2));
    Settle();
}

bool TickedInMenu(wxFrame* frame, int id)
{
    // A disabled item only fails the expectation; the result still reports the tick, and a missing
    // item returns false.
    EXPECT_TRUE(user::IsEnabledInMenu(frame, id));
    wxMenuItem* item = frame->GetMenuBar()->FindItem(id);
    return item != nullptr && item->IsChecked();
}

} // namespace rv::test
