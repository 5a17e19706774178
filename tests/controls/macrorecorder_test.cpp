/*
 * Checks the free functions that pass macro recording on to whichever MacroRecorder is installed
 * as a service. With none installed they answer false or null, and the record calls do nothing. A
 * ScopedService makes them forward to the installed object until its scope ends. A stub recorder
 * keeps the last command name and window id so the forwarding can be seen. The last test checks
 * that registering commands fills the newest command table in call order, and that a lookup by id
 * finds only registered entries.
 */
#include <gtest/gtest.h>
#include <wx/xrc/xmlres.h>

#include "controls/macrorecorder.h"

namespace rv {
namespace {

// Answers recording and playing from two public flags that both start true, and keeps the last
// command name and window id it was given.
class StubRecorder : public MacroRecorder {
public:
    bool IsRecording() const override { return recording; }
    bool IsPlaying() const override { return playing; }
    void RecordEvent(const wxEvent&, int windowId) override { lastWindow = windowId; }
    void RecordCommand(const wxString& name, int windowId) override
    {
        lastCommand = name;
        lastWindow = windowId;
    }
    // Returns its own address cast to a step pointer, so a test can tell that the step came from
    // this stub; the tests below only compare it.
    XmlNodeObj* GetCurrentStep() override { return reinterpret_cast<XmlNodeObj*>(this); }

    bool recording = true;
    bool playing = true;
    wxString lastCommand;
    int lastWindow = 0;
};

TEST(MacroRecorderRole, DoesNothingWithoutARecorder)
{
    // Holds only if no other test in the process has left a recorder installed; the scope in the
    // next test removes its stub again, as its last check shows.
    ASSERT_EQ(GetMacro(), nullptr);
    EXPECT_FALSE(IsMacroRecording());
    EXPECT_FALSE(IsMacroPlaying());
    EXPECT_EQ(GetCurrentMacroStep(), nullptr);
    wxCommandEvent event(wxEVT_MENU, wxID_COPY);
    RecordMacroEvent(event, 3);
    RecordMacroCommand("CMD_X", 3);
}

TEST(MacroRecorderRole, ForwardsToTheInstalledRecorderForItsScope)
{
    StubRecorder stub;
    {
        ScopedService<MacroRecorder> installed(&stub);
        EXPECT_TRUE(IsMacroRecording());
        EXPECT_TRUE(IsMacroPlaying());
        RecordMacroCommand("CMD_ADDGRAPH", 5);
        EXPECT_EQ(stub.lastCommand, "CMD_ADDGRAPH");
        EXPECT_EQ(stub.lastWindow, 5);
        wxCommandEvent event(wxEVT_MENU, wxID_COPY);
        RecordMacroEvent(event, 6);
        EXPECT_EQ(stub.lastWindow, 6);
        EXPECT_EQ(GetCurrentMacroStep(), reinterpret_cast<XmlNodeObj*>(&stub));
    }
    EXPECT_EQ(GetMacro(), nullptr);
}

TEST(MacroRecorderRole, CommandTablesKeepTheirEntriesInOrder)
{
    BeginMacroCommandTable("TestControl");
    const int first = RegisterMacroCommand("CMD_TESTFIRST");
    EXPECT_EQ(first, wxXmlResource::GetXRCID("CMD_TESTFIRST"));
    // A registration given an explicit id returns that id rather than an XRC id made from the
    // name.
    EXPECT_EQ(RegisterMacroCommand("wxID_COPY", wxID_COPY), wxID_COPY);
    const MacroCommandTable& table = MacroCommandTables().back();
    EXPECT_EQ(table.className, "TestControl");
    ASSERT_EQ(table.entries.size(), 2u);
    EXPECT_EQ(table.entries[0].name, "CMD_TESTFIRST");
    EXPECT_EQ(table.entries[1].id, wxID_COPY);
    ASSERT_NE(FindMacroCommand(first), nullptr);
    EXPECT_EQ(FindMacroCommand(first)->name, "CMD_TESTFIRST");
    EXPECT_EQ(FindMacroCommand(wxXmlResource::GetXRCID("CMD_NEVERREGISTERED")), nullptr);
}

} // namespace
} // namespace rv
