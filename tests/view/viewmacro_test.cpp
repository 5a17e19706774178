// Recording and playing macros through the view under Xvfb, on the program's own application
// object: the record, end and play commands with their file selectors and update-UI, a recorded
// macro played back to the same worksheet, and macro files from outside that ask for more than a
// recorded macro can.
#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include "core/settings.h"
#include "editor/equationsctrl.h"
#include "support/fileselector.h"
#include "support/support.h"
#include "viewcommandtest.h"

namespace rv::test {
namespace {

class ViewMacroTest : public ViewCommandTest {
protected:
    // Plays the macro file through the play command's file selector.
    void Play(const std::filesystem::path& path)
    {
        wxTEST_DIALOG(Command("ICM_PLAYMACRO"), ChooseFile(Name(path)));
        PlayToEnd();
    }

    // Ends the recording, saving it as `path` (Cancel for an empty path).
    void End(const std::filesystem::path& path)
    {
        if (path.empty()) {
            wxTEST_DIALOG(Command("ICM_ENDMACRO"), ChooseFile(wxString(), wxID_CANCEL));
        } else {
            wxTEST_DIALOG(Command("ICM_ENDMACRO"), ChooseFile(Name(path)));
        }
    }

    void WriteMacro(const std::filesystem::path& path, const std::string& steps, const std::string& rootAttributes = "")
    {
        WriteFile(path,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Ravelo_Vektis_Macro version=\"1.0\"" + rootAttributes + ">"
                + steps + "</Ravelo_Vektis_Macro>");
    }

    std::string Window() const { return std::to_string(editor->GetId()); }

    TemporaryDirectory folder;
};

TEST_F(ViewMacroTest, TheMacroCommandsAreEnabledByTheRecordersState)
{
    struct State {
        bool record, end, play;
    };
    auto state = [this] {
        return State { IsEnabled("ICM_RECORDMACRO"), IsEnabled("ICM_ENDMACRO"), IsEnabled("ICM_PLAYMACRO") };
    };
    State idle = state();
    EXPECT_TRUE(idle.record && !idle.end && idle.play);
    Command("ICM_RECORDMACRO");
    State recording = state();
    EXPECT_TRUE(!recording.record && recording.end && !recording.play);
    End({});
    EXPECT_FALSE(MacroObj::Current().IsRecording());

    WriteMacro(folder / "m.xml", "<CMD_PAGEBREAK/>");
    ASSERT_TRUE(MacroObj::Current().Load(Name(folder / "m.xml")));
    State playing = state();
    EXPECT_TRUE(!playing.record && playing.end && !playing.play);
    // Ending while a macro plays stops it before its step runs.
    Command("ICM_ENDMACRO");
    PlayToEnd();
    EXPECT_EQ(PageBreaks(), 0);
}

TEST_F(ViewMacroTest, ARecordedMacroPlaysBackToTheSameWorksheet)
{
    Command("ICM_RECORDMACRO");
    editor->InsertText(L"a = 1\r\nb = 2", false, true, true);
    Command("CMD_PAGEBREAK");
    editor->InsertText(L"c = 3", false, true, true);
    Command("CMD_NEWDIAGRAM");
    Settle();
    const std::wstring recordedText = Text();
    const int recordedDiagrams = view->CountDiagrams();
    const auto path = folder / "macro.xml";
    End(path);
    EXPECT_FALSE(MacroObj::Current().IsRecording());
    const std::string file = ReadFile(path);
    EXPECT_NE(file.find("<Ravelo_Vektis_Macro"), std::string::npos);
    EXPECT_NE(file.find("<CMD_PAGEBREAK"), std::string::npos);

    // A fresh worksheet: the macro makes it the same.
    TearDown();
    SetUp();
    const int diagramsBefore = view->CountDiagrams();
    ASSERT_EQ(Text(), L"");
    Play(path);
    EXPECT_EQ(Text(), recordedText);
    EXPECT_EQ(PageBreaks(), 1);
    EXPECT_EQ(view->CountDiagrams(), recordedDiagrams);
    EXPECT_EQ(diagramsBefore + 1, recordedDiagrams);
}

// The file's reader drops text of blanks alone, so a typing step of nothing but blanks must be
// written so that its blanks come back and are typed again.
TEST_F(ViewMacroTest, TypedBlanksAloneArePlayedBack)
{
    Command("ICM_RECORDMACRO");
    editor->InsertText(L"   ", false, true, true);
    const auto path = folder / "blanks.xml";
    End(path);
    ASSERT_FALSE(MacroObj::Current().IsRecording());

    TearDown();
    SetUp();
    ASSERT_EQ(Text(), L"");
    Play(path);
    EXPECT_EQ(Text(), L"   ") << ReadFile(path);
}

TEST_F(ViewMacroTest, CancelInTheSaveSelectorDiscardsTheRecording)
{
    Command("ICM_RECORDMACRO");
    Command("CMD_PAGEBREAK");
    End({});
    EXPECT_FALSE(MacroObj::Current().IsRecording());
    EXPECT_EQ(MacroObj::Current().GetDocument().GetRoot(), nullptr);
}

TEST_F(ViewMacroTest, AMacroThatCannotBeWrittenKeepsRecording)
{
    Command("ICM_RECORDMACRO");
    Command("CMD_PAGEBREAK");
    // No file can be made in the folder of the kernel's process information.
    const std::filesystem::path path = "/proc/macro.xml";
    wxTEST_DIALOG(Command("ICM_ENDMACRO"), ChooseFile(Name(path)), wxExpectModal<wxMessageDialog>(wxOK));
    EXPECT_TRUE(MacroObj::Current().IsRecording());
    EXPECT_EQ(StepNames(), std::vector<std::wstring> { L"CMD_PAGEBREAK" });
    End(folder / "macro.xml");
    EXPECT_FALSE(MacroObj::Current().IsRecording());
    EXPECT_TRUE(std::filesystem::exists(folder / "macro.xml"));
}

TEST_F(ViewMacroTest, AnUnreadableMacroIsReportedAndNothingPlays)
{
    WriteFile(folder / "empty.xml", "");
    WriteFile(folder / "broken.xml", "<Ravelo_Vektis_Macro><CMD_PAGEBREAK>");
    WriteMacro(folder / "nosteps.xml", "");
    for (const char* name : { "empty.xml", "broken.xml", "nosteps.xml" }) {
        SCOPED_TRACE(name);
        LogCapture log;
        wxTEST_DIALOG(Command("ICM_PLAYMACRO"), ChooseFile(Name(folder / name)), wxExpectModal<wxMessageDialog>(wxOK));
        Settle();
        EXPECT_FALSE(MacroObj::Current().IsPlaying());
    }
    EXPECT_EQ(PageBreaks(), 0);
}

TEST_F(ViewMacroTest, RepeatsAndSteppingComeFromTheFile)
{
    WriteMacro(folder / "twice.xml", "<CMD_PAGEBREAK window=\"" + Window() + "\"/>", " repeatcount=\"2\"");
    Play(folder / "twice.xml");
    EXPECT_EQ(PageBreaks(), 3);

    // Stepping asks before each step.
    WriteMacro(folder / "steps.xml", "<CMD_PAGEBREAK/><CMD_PAGEBREAK/>", " stepping=\"1\"");
    wxTEST_DIALOG(
        Play(folder / "steps.xml"), wxExpectModal<wxMessageDialog>(wxOK), wxExpectModal<wxMessageDialog>(wxOK));
    EXPECT_EQ(PageBreaks(), 5);
}

TEST_F(ViewMacroTest, DeletingAWindowFromAMacroAsksNothing)
{
    wxGetApp().SetOption(kOptWarnBeforeDelete, true);
    Command("CMD_NEWEQUATIONS");
    Settle();
    std::vector<TRVEquationsControl*> equations = Children<TRVEquationsControl>();
    ASSERT_EQ(equations.size(), 1u);
    WriteMacro(folder / "delete.xml", "<CMD_DELWINDOW window=\"" + std::to_string(equations[0]->GetId()) + "\"/>");
    Play(folder / "delete.xml"); // an unexpected question would fail here
    EXPECT_TRUE(Children<TRVEquationsControl>().empty());
}

TEST_F(ViewMacroTest, OnlyCommandsARecordingCanHoldArePlayed)
{
    // Internal messages would start a second player inside the first or open another macro over
    // this one; closing the worksheet would take the playing view away; unknown names and
    // unusable windows are passed over. Only the page breaks run.
    const std::string steps
        = "<ICM_ENDMACRO/><ICM_MACRO/><ICM_PLAYMACRO/><ICM_RECORDMACRO/><ICM_ZOOM/><wxID_CLOSE/><wxID_EXIT/>"
          "<CMD_NOSUCHCOMMAND/><CMD_PAGEBREAK window=\"abc\"/><CMD_PAGEBREAK window=\"-5\"/>"
          "<CMD_PAGEBREAK window=\"99999999999\" checked=\"x\"/>";
    std::string many;
    for (int i = 0; i < 200; ++i)
        many += "<ICM_MACRO/>";
    WriteMacro(folder / "hostile.xml", many + steps);
    wxGetApp().SetZoom(300);
    Play(folder / "hostile.xml");
    wxGetApp().SetZoom(100);
    EXPECT_EQ(PageBreaks(), 3);
    EXPECT_FALSE(MacroObj::Current().IsRecording());
    EXPECT_FLOAT_EQ(editor->GetZoomAsked(), 1.0f);
    EXPECT_EQ(wxGetApp().GetDocManager()->GetCurrentView(), view) << "the worksheet stays open";
}

TEST_F(ViewMacroTest, AStepNamesItsWindowWhichGetsTheFocus)
{
    Command("CMD_NEWEQUATIONS");
    Settle();
    std::vector<TRVEquationsControl*> equations = Children<TRVEquationsControl>();
    ASSERT_EQ(equations.size(), 1u);
    TRVEdit* inner = equations[0]->GetEdit();
    ASSERT_TRUE(Focus(editor));
    WriteMacro(folder / "insert.xml",
        "<CMD_EDITINSERT window=\"" + std::to_string(inner->GetId())
            + "\" startx=\"0\" starty=\"1\" endx=\"3\" endy=\"1\">x+y</CMD_EDITINSERT>");
    Play(folder / "insert.xml");
    EXPECT_EQ(wxWindow::FindFocus(), inner);
    EXPECT_EQ(std::wstring(equations[0]->GetText().GetData()), L"x+y");
    EXPECT_EQ(Text(), L"");
}

} // namespace
} // namespace rv::test
