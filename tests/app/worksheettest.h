// The fixture of the user-way tests that work in a worksheet of their own: a new worksheet as
// File › New makes it, the frame whose menu bar the user sees, and afterwards every worksheet the
// test made closed without a question, so that the next test starts from the program's first one.
#pragma once

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>
#include <wx/docview.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "parser/zahlformat.h"
#include "support/support.h"

class TRVEdit;
class TRVGraphControl;
class TRVView;
class wxFrame;
class wxWindow;

namespace rv::test {

// Remembers the worksheets open when it was made; CloseMade closes every other one without a
// question (and the dialogs that serve the worksheet in front), and opens a new one when none is
// left.
class MadeWorksheets {
public:
    MadeWorksheets();
    void CloseMade();

private:
    wxDocVector before_;
};

class NewWorksheetTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Types `line` into the worksheet editor, chooses New graph with its key (Ctrl+G) and waits for
    // the graph `name` in the worksheet's diagram; the worksheet then counts as unchanged.
    void GraphFromLine(const wxString& line, const wchar_t* name);

    wxDocument* document = nullptr;
    TRVView* view = nullptr;
    TRVEdit* editor = nullptr;
    TRVGraphControl* diagram = nullptr; // the active diagram a new worksheet comes with
    wxFrame* frame = nullptr;

private:
    MadeWorksheets made_;
};

// The fixture of the side-panel tests: worksheets open without the function catalogue, so that
// only its command shows it, and the main frame has room for the panels' whole height beside the
// worksheet. The options, the separators and the frame are as before afterwards, and the
// worksheets the test opened are closed with their panels.
class PanelRoomTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A worksheet file with `lines` and, when given, an equations window holding `equations`,
    // written as the program writes it into the test's folder under `name` (a new name when
    // empty); returns its path.
    std::string SaveWorksheet(const wchar_t* lines, const wchar_t* equations = nullptr, std::string name = {});

    // The same file opened as the program opens a file.
    TRVView* Worksheet(const wchar_t* lines, const wchar_t* equations = nullptr);

    TemporaryDirectory folder;

private:
    int files_ = 0;
    int options_ = 0;
    int winSeparators_ = 0;
    std::optional<ZahlFormatRec> regional_;
    wxRect frameRect_;
    MadeWorksheets made_;
};

// File › New from the menu bar, as the user chooses it; the new worksheet, or null.
TRVView* NewWorksheetFromMenu();

// The editor's text as lines, without their line ends.
std::vector<std::wstring> EditorLines(TRVEdit* editor);

// The selection's offsets, from and to.
std::pair<int, int> SelectionOf(TRVEdit* editor);

// The window of a dialog or panel by its resource name.
wxWindow* ChildNamed(wxWindow* parent, const char* name);

// Clicks the middle of a window, as a user clicks a button.
void ClickOn(wxWindow* window);

// Whether the item shows its tick, after the frame's update-UI pass has run as a menu opens; the
// item is expected enabled.
bool TickedInMenu(wxFrame* frame, int id);

} // namespace rv::test
