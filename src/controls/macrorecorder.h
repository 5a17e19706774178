// The macro recorder as the window libraries see it. The recorder itself belongs to the
// application (it owns the macro's XML tree and replays it through the worksheet view); the
// controls, the diagram windows and the formula editor sit below it and only hand it what they
// have just handled. So this header declares the role, the application installs its recorder at
// start-up, and with nothing installed every call does nothing and answers "not recording".
//
// The command tables are different: a window class registers its recordable commands from its
// static initialisation, before any recorder exists, so the tables live here, process-wide, and
// the recorder reads them when it looks a command id up.
#pragma once

#include <vector>
#include <wx/string.h>

#include "controls/macrostep.h"
#include "core/service.h"

class wxEvent;
class XmlNodeObj;

// One recordable command: its name ("CMD_…", "wxID_…") and its command id.
struct MacroCommandEntry {
    wxString name;
    int id = 0;
};

// The recordable commands of one window class ("TRVGraphControl", the view, the editor).
struct MacroCommandTable {
    // The macro module at the program's start and end: Init makes the program's macro and the
    // global table, Exit lets the macro (and a calling one) go; the tables themselves are filled
    // once with the event tables and go with the program. Both belong to the application's macro
    // core, which owns the macro, and are defined there (app/appmacrorecorder.cpp).
    static void Init();
    static void Exit();

    wxString className;
    std::vector<MacroCommandEntry> entries;
};

class MacroRecorder {
public:
    virtual ~MacroRecorder() = default;

    virtual bool IsRecording() const = 0;
    virtual bool IsPlaying() const = 0;
    // Offered every event a window has just handled, with the window's id (0 = none). The
    // recorder decides what becomes a step (menu commands found in the command tables).
    virtual void RecordEvent(const wxEvent& event, int windowId) = 0;
    // Appends a step named `name` with the attribute "window" and makes it the current step.
    virtual void RecordCommand(const wxString& name, int windowId) = 0;
    // The step just appended while recording, for the caller's parameters; null when none.
    virtual XmlNodeObj* GetCurrentStep() = 0;
    // The four positions of a selection (startx, starty, endx, endy) on the step just appended.
    virtual void WriteSelection(int startx, int starty, int endx, int endy)
    {
        if (XmlNodeObj* step = GetCurrentStep())
            rv::WriteMacroSelection(*step, startx, starty, endx, endy);
    }
};

namespace rv {

using MacroRecorderService = Service<MacroRecorder>;

// The installed recorder, or null.
inline MacroRecorder* GetMacro() { return MacroRecorderService::Get(); }

bool IsMacroRecording();
bool IsMacroPlaying();
void RecordMacroEvent(const wxEvent& event, int windowId);
void RecordMacroCommand(const wxString& name, int windowId);
XmlNodeObj* GetCurrentMacroStep();

// Recording typed text and selections in the step layout (controls/macrostep.h), through the
// installed recorder; nothing unless it records and does not play.
// A step `name` of the window with the four positions of a selection.
void RecordMacroSelection(const wxString& name, int windowId, int startx, int starty, int endx, int endy);
// One typed character, (x, y) being the caret after it: the last insert step continues or a new
// one starts (RecordTypedCharacter).
void RecordMacroInsert(wchar_t ch, int windowId, int x, int y);
// Text inserted at (x, y) in one operation: an insert step per line, a Return between lines.
void RecordMacroText(const wchar_t* text, int windowId, int x, int y);

// Creates the command table of `className` and makes it the one RegisterMacroCommand fills.
void BeginMacroCommandTable(const wxString& className);
// Appends (name, id) to the current table and returns the id; id 0 takes the XRC id of the name.
// Without a current table the pair goes into a table with an empty class name.
int RegisterMacroCommand(const wxString& name, int id = 0);
// Every table in the order of creation.
const std::vector<MacroCommandTable>& MacroCommandTables();
// The command of `id` among the tables, searched in order; null when no table holds it.
// Test support: the tests' recorder names the commands it sees with it.
const MacroCommandEntry* FindMacroCommand(int id);

} // namespace rv
