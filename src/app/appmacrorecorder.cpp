/*
 * Decides which handled events become macro steps and passes every other recorder call straight to
 * MacroObj::Current(). A command is looked up by id or by name across the command tables in a
 * fixed order. The view, diagram-control and edit tables come first, then every other table in the
 * order MacroCommandTables() holds them. Only entries whose names begin "CMD_" or "wxID_" count.
 * MacroCommandTable::Init calls MacroObj::Current() before registering the program's own table,
 * and Exit hands over to MacroObj::Exit.
 */
#include "app/appmacrorecorder.h"

#include <algorithm>
#include <vector>
#include <wx/defs.h>
#include <wx/event.h>

#include "app/macroobj.h"
#include "core/sharednames.h"

namespace rv {

namespace {

// The classes whose tables come first, in the order they are searched.
const char* const kTableOrder[] = { kViewCommandTable, kGraphControlCommandTable, kEditCommandTable };

// The prefix is checked after the match, so an entry that matches under any other name is passed
// over and the search goes on to later entries and tables.
bool IsRecordableName(const wxString& name) { return name.StartsWith("CMD_") || name.StartsWith("wxID_"); }

template <typename Match> const MacroCommandEntry* FindIn(const MacroCommandTable& table, const Match& match)
{
    // The first matching entry in the table's stored order wins, so a later entry with the same id
    // or name is never returned.
    for (const MacroCommandEntry& entry : table.entries) {
        if (match(entry) && IsRecordableName(entry.name))
            return &entry;
    }
    return nullptr;
}

bool IsOrderedTable(const wxString& className)
{
    for (const char* name : kTableOrder) {
        if (className == name)
            return true;
    }
    return false;
}

// Every table in the order of the search.
std::vector<const MacroCommandTable*> TablesInOrder()
{
    const std::vector<MacroCommandTable>& tables = MacroCommandTables();
    std::vector<const MacroCommandTable*> order;
    order.reserve(tables.size());
    // Every table whose class name equals one of the three names is added, so tables sharing a
    // class name all come in, in stored order. The pointers lead into the vector
    // MacroCommandTables() returns.
    for (const char* className : kTableOrder) {
        for (const MacroCommandTable& table : tables) {
            if (table.className == className)
                order.push_back(&table);
        }
    }
    for (const MacroCommandTable& table : tables) {
        if (!IsOrderedTable(table.className))
            order.push_back(&table);
    }
    return order;
}

template <typename Match> const MacroCommandEntry* FindInOrder(const Match& match)
{
    // Each step rebuilds the whole order through NextMacroCommandTable, so a search over n tables
    // builds the list n + 1 times.
    for (const MacroCommandTable* table = NextMacroCommandTable(nullptr); table != nullptr;
         table = NextMacroCommandTable(table)) {
        if (const MacroCommandEntry* entry = FindIn(*table, match))
            return entry;
    }
    return nullptr;
}

} // namespace

const MacroCommandTable* NextMacroCommandTable(const MacroCommandTable* table)
{
    const std::vector<const MacroCommandTable*> order = TablesInOrder();
    if (table == nullptr)
        return order.empty() ? nullptr : order.front();
    // A table that is not in the order gets null, which ends a walk just as the last table does.
    const auto at = std::find(order.begin(), order.end(), table);
    return at == order.end() || at + 1 == order.end() ? nullptr : *(at + 1);
}

void InitMacroCommandTables()
{
    // The lookup is by id across every table, so any recordable entry with this id stops the
    // registration, and a second call adds no second table.
    if (FindRecordableCommand(wxID_REVERT) != nullptr)
        return;
    BeginMacroCommandTable(wxString());
    RegisterMacroCommand("wxID_REVERT", wxID_REVERT);
}

const MacroCommandEntry* FindRecordableCommand(int id)
{
    return FindInOrder([id](const MacroCommandEntry& entry) { return entry.id == id; });
}

const MacroCommandEntry* FindRecordableCommand(const wxString& name)
{
    return FindInOrder([&name](const MacroCommandEntry& entry) { return entry.name == name; });
}

} // namespace rv

void MacroCommandTable::Init()
{
    // The returned macro is discarded; the call only has to happen before the tables are set up.
    MacroObj::Current();
    rv::InitMacroCommandTables();
}

void MacroCommandTable::Exit() { MacroObj::Exit(); }

bool AppMacroRecorder::IsRecording() const { return MacroObj::Current().IsRecording(); }

bool AppMacroRecorder::IsPlaying() const { return MacroObj::Current().IsPlaying(); }

void AppMacroRecorder::RecordEvent(const wxEvent& event, int windowId)
{
    MacroObj& macro = MacroObj::Current();
    // Menu items and tool-bar buttons only: update-UI requests, keys, mouse and the other kinds
    // of command (buttons, list choices) are never steps.
    if (!macro.AcceptsCommands() || event.GetEventType() != wxEVT_MENU)
        return;
    // A menu event that is not a wxCommandEvent is dropped, as is an id with no recordable entry.
    const auto* command = dynamic_cast<const wxCommandEvent*>(&event);
    const MacroCommandEntry* entry = rv::FindRecordableCommand(event.GetId());
    if (command == nullptr || entry == nullptr)
        return;
    // The entry's name is recorded, not the id. For menu events wxWidgets puts the item's checked
    // state into the event's int, which becomes the flag here.
    macro.RecordFoundCommand(entry->name.wc_str(), windowId, command->GetInt() != 0);
}

void AppMacroRecorder::RecordCommand(const wxString& name, int windowId)
{
    MacroObj::Current().RecordCommand(name.wc_str(), windowId);
}

XmlNodeObj* AppMacroRecorder::GetCurrentStep() { return MacroObj::Current().GetCurrentStep(); }

void AppMacroRecorder::WriteSelection(int startx, int starty, int endx, int endy)
{
    MacroObj::Current().WriteSelection(startx, starty, endx, endy);
}
