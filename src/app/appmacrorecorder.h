// The program's macro recorder as the window libraries reach it: it answers the recorder role
// that the controls declare, deciding which handled events become steps (menu commands that stand
// in the command tables under a recordable name) and handing everything else to the program's
// macro (macroobj.h). It holds no state of its own, so one instance installed at start-up serves
// every macro, sub-macros included.
#pragma once

#include "controls/macrorecorder.h"

class AppMacroRecorder : public MacroRecorder {
public:
    bool IsRecording() const override;
    bool IsPlaying() const override;
    void RecordEvent(const wxEvent& event, int windowId) override;
    void RecordCommand(const wxString& name, int windowId) override;
    XmlNodeObj* GetCurrentStep() override;
    void WriteSelection(int startx, int starty, int endx, int endy) override;
};

namespace rv {

// The command table of the whole program (stock commands that no window class registers):
// "wxID_REVERT". Called once at start-up, after the window classes have filled their tables.
void InitMacroCommandTables();

// The command tables in the order a command is looked up: null gives the view's table, the next
// ones are the diagram window's and the editor's, then every other table in the order of creation;
// after the last (and for a table that is none of them) null.
const MacroCommandTable* NextMacroCommandTable(const MacroCommandTable* table);

// The recordable command of `id`: the tables of the view, the diagram window and the editor are
// searched first, in that order, then every other table; only names beginning "CMD_" or "wxID_"
// count. Null when there is none.
const MacroCommandEntry* FindRecordableCommand(int id);
// The recordable command of that name, searched in the same order; null when there is none.
const MacroCommandEntry* FindRecordableCommand(const wxString& name);

} // namespace rv
