/*
 * Tests the recorder that turns handled menu commands into steps of the current macro's XML
 * document. It also covers the process-wide command tables that the recorder searches by id and by
 * name. The tables are filled once per process and kept by every test. Each test calls
 * MacroObj::Exit before and after it, so a recording left by one test never reaches the next. The
 * last test goes through the free functions that lower libraries call, which reach the recorder
 * only while a ScopedService has it installed.
 */
#include <gtest/gtest.h>
#include <wx/event.h>

#include "app/appmacrorecorder.h"
#include "app/macroobj.h"

namespace rv {
namespace {

// Distinct test ids with no meaning beyond these tests; kUnlisted is registered in no table, so a
// lookup of it shows how a miss comes out.
constexpr int kCopyBrackets = 7001;
constexpr int kInternal = 7002;
constexpr int kMark = 7003;
constexpr int kUnlisted = 7004;

// The tables are process-wide and filled once, as at start-up: the editor's table first here, to
// show that the search order, not the order of creation, decides.
void FillTablesOnce()
{
    // A function-local static runs the lambda once per process, so SetUp can call this before
    // every test without registering anything twice.
    static const bool filled = [] {
        BeginMacroCommandTable("TRVEdit");
        RegisterMacroCommand("CMD_COPYBRACKETS", kCopyBrackets);
        BeginMacroCommandTable("TRVView");
        // The same name and id go into the editor's table and the view's table;
        // TablesAreSearchedViewDiagramEditorThenGlobal expects the view's entry to be the one
        // found.
        RegisterMacroCommand("CMD_COPYBRACKETS", kCopyBrackets);
        // Registered like any command, yet the tests expect every lookup of it, by id or by name,
        // to give null.
        RegisterMacroCommand("ICM_INTERNAL", kInternal);
        BeginMacroCommandTable("TRVGraphControl");
        RegisterMacroCommand("CMD_MARK", kMark);
        InitMacroCommandTables();
        InitMacroCommandTables(); // a second call adds nothing
        return true;
    }();
    (void)filled;
}

class AppMacroRecorderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FillTablesOnce();
        // Drops any macro a previous test left recording, so each test starts with a macro that
        // records nothing.
        MacroObj::Exit();
    }
    void TearDown() override { MacroObj::Exit(); }

    static int StepCount()
    {
        // Counts the root's children; a document without a root counts as zero steps rather than
        // failing.
        const XmlNodeObj* root = MacroObj::Current().GetDocument().GetRoot();
        int n = 0;
        for (const XmlNodeObj* step = root ? root->GetChildren() : nullptr; step; step = step->GetNext())
            ++n;
        return n;
    }

    AppMacroRecorder recorder_;
};

// The macro module's start makes the program's macro and the global table's entry, once however
// often it runs; its end lets a recording macro go.
TEST_F(AppMacroRecorderTest, MacroCommandTableInitAndExit)
{
    MacroCommandTable::Init();
    const std::size_t tables = MacroCommandTables().size();
    // A second Init must not add another table; the size taken just before is the reference.
    MacroCommandTable::Init();
    EXPECT_EQ(MacroCommandTables().size(), tables);
    const MacroCommandEntry* revert = FindRecordableCommand(wxID_REVERT);
    ASSERT_NE(revert, nullptr);
    EXPECT_EQ(revert->name, "wxID_REVERT");
    MacroObj::Current().StartRecording();
    EXPECT_TRUE(recorder_.IsRecording());
    // Exit replaces the recording macro but leaves the tables in place, as the two checks after it
    // show.
    MacroCommandTable::Exit();
    EXPECT_FALSE(recorder_.IsRecording()); // a new macro, recording nothing
    EXPECT_NE(FindRecordableCommand(wxID_REVERT), nullptr); // the tables stay
}

TEST_F(AppMacroRecorderTest, TablesAreSearchedViewDiagramEditorThenGlobal)
{
    const MacroCommandEntry* copy = FindRecordableCommand(kCopyBrackets);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "CMD_COPYBRACKETS");
    const std::vector<MacroCommandTable>& tables = MacroCommandTables();
    // Entries are compared by address, so only the element stored in the view's table passes, not
    // the equal entry in the editor's table.
    bool inViewTable = false;
    for (const MacroCommandTable& table : tables) {
        for (const MacroCommandEntry& entry : table.entries)
            inViewTable |= &entry == copy && table.className == "TRVView";
    }
    EXPECT_TRUE(inViewTable);
    EXPECT_EQ(FindRecordableCommand(kInternal), nullptr) << "internal messages are never recorded";
    EXPECT_EQ(FindRecordableCommand(kUnlisted), nullptr);
    ASSERT_NE(FindRecordableCommand(wxID_REVERT), nullptr);
    EXPECT_EQ(FindRecordableCommand(wxID_REVERT)->name, "wxID_REVERT");

    // The walk over the tables: the view's, the diagram window's, the editor's, then the others.
    std::vector<wxString> walked;
    // A null argument starts the walk, and a null result ends it.
    for (const MacroCommandTable* table = NextMacroCommandTable(nullptr); table != nullptr;
         table = NextMacroCommandTable(table))
        walked.push_back(table->className);
    ASSERT_GE(walked.size(), 4u);
    EXPECT_EQ(walked[0], "TRVView");
    EXPECT_EQ(walked[1], "TRVGraphControl");
    EXPECT_EQ(walked[2], "TRVEdit");
    EXPECT_EQ(walked.size(), tables.size());
    // A default-constructed table is in no list, so asking for the table after it gives null
    // instead of restarting the walk.
    const MacroCommandTable stranger;
    EXPECT_EQ(NextMacroCommandTable(&stranger), nullptr);
}

TEST_F(AppMacroRecorderTest, StepNamesAreFoundInTheSameOrder)
{
    // The lookup by step name must give the same entry pointer as the lookup by id.
    const MacroCommandEntry* copy = FindRecordableCommand(wxString("CMD_COPYBRACKETS"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy, FindRecordableCommand(kCopyBrackets)) << "the view's entry, as by id";
    ASSERT_NE(FindRecordableCommand(wxString("CMD_MARK")), nullptr);
    EXPECT_EQ(FindRecordableCommand(wxString("CMD_MARK"))->id, kMark);
    EXPECT_EQ(FindRecordableCommand(wxString("wxID_REVERT"))->id, wxID_REVERT);
    // Internal messages and unknown names are no commands a macro may replay.
    EXPECT_EQ(FindRecordableCommand(wxString("ICM_INTERNAL")), nullptr);
    EXPECT_EQ(FindRecordableCommand(wxString("CMD_UNKNOWN")), nullptr);
    // An empty name matches no entry.
    EXPECT_EQ(FindRecordableCommand(wxString()), nullptr);
}

TEST_F(AppMacroRecorderTest, HandledMenuCommandsBecomeSteps)
{
    MacroObj::Current().StartRecording();
    wxCommandEvent mark(wxEVT_MENU, kMark);
    // The int becomes the step's checked attribute "1", and the window number 4 passed below
    // becomes the attribute "4".
    mark.SetInt(1);
    recorder_.RecordEvent(mark, 4);
    wxCommandEvent revert(wxEVT_MENU, wxID_REVERT);
    recorder_.RecordEvent(revert, 0);
    ASSERT_EQ(StepCount(), 2);
    const XmlNodeObj* first = MacroObj::Current().GetDocument().GetRoot()->GetChildren();
    EXPECT_TRUE(first->GetName() == L"CMD_MARK");
    KLPStr value;
    EXPECT_TRUE(first->GetAttribute(L"window", value) && value == L"4");
    EXPECT_TRUE(first->GetAttribute(L"checked", value) && value == L"1");
    const XmlNodeObj* second = first->GetNext();
    EXPECT_TRUE(second->GetName() == L"wxID_REVERT");
    EXPECT_EQ(second->GetAttributes(), nullptr) << "no window for id 0, no checked state";
}

TEST_F(AppMacroRecorderTest, OtherEventsAreNeverSteps)
{
    MacroObj::Current().StartRecording();
    wxUpdateUIEvent update(kMark);
    wxCommandEvent button(wxEVT_BUTTON, kMark);
    wxMouseEvent mouse(wxEVT_LEFT_DOWN);
    mouse.SetId(kMark);
    wxKeyEvent key(wxEVT_CHAR);
    key.SetId(kMark);
    wxCommandEvent internal(wxEVT_MENU, kInternal);
    wxCommandEvent unlisted(wxEVT_MENU, kUnlisted);
    for (const wxEvent* event :
        std::initializer_list<const wxEvent*> { &update, &button, &mouse, &key, &internal, &unlisted })
        recorder_.RecordEvent(*event, 1);
    EXPECT_EQ(StepCount(), 0);

    // Nor a command that the view dispatches itself, nor anything while not recording.
    wxCommandEvent mark(wxEVT_MENU, kMark);
    // While the macro is marked as dispatching, the recorder skips the event, so a replayed
    // command is not recorded a second time.
    MacroObj::Current().SetInDispatch(true);
    recorder_.RecordEvent(mark, 1);
    MacroObj::Current().SetInDispatch(false);
    EXPECT_EQ(StepCount(), 0);
    // After Finish the document has no root, and a further event does not create one.
    MacroObj::Current().Finish();
    recorder_.RecordEvent(mark, 1);
    EXPECT_EQ(MacroObj::Current().GetDocument().GetRoot(), nullptr);
}

TEST_F(AppMacroRecorderTest, LowerLibrariesRecordThroughTheInstalledRecorder)
{
    EXPECT_FALSE(IsMacroRecording());
    // The recorder is installed only for this scope; before this line IsMacroRecording is false
    // even when a macro could be recording.
    ScopedService<MacroRecorder> installed(&recorder_);
    MacroObj::Current().StartRecording();
    EXPECT_TRUE(IsMacroRecording());
    EXPECT_FALSE(IsMacroPlaying());
    // The step is added by name with window 9, and GetCurrentMacroStep then returns it.
    RecordMacroCommand("CMD_SELECTDIAGRAM", 9);
    XmlNodeObj* step = GetCurrentMacroStep();
    ASSERT_NE(step, nullptr);
    EXPECT_TRUE(step->GetName() == L"CMD_SELECTDIAGRAM");
    wxCommandEvent mark(wxEVT_MENU, kMark);
    RecordMacroEvent(mark, 2);
    EXPECT_EQ(StepCount(), 2);

    // A selection: the step, then its four positions through the macro's own writer.
    RecordMacroSelection("CMD_SETEDITSELECTION", 4, 1, 2, 3, 5);
    EXPECT_EQ(StepCount(), 3);
    step = GetCurrentMacroStep();
    ASSERT_NE(step, nullptr);
    int startx = 0, starty = 0, endx = 0, endy = 0;
    // Reads the four positions back from the step and returns false when the step lacks them.
    ASSERT_TRUE(ReadMacroSelection(*step, startx, starty, endx, endy));
    EXPECT_EQ(startx, 1);
    EXPECT_EQ(starty, 2);
    EXPECT_EQ(endx, 3);
    EXPECT_EQ(endy, 5);
}

} // namespace
} // namespace rv
