#include "macrorecorder.h"

#include <wx/xrc/xmlres.h>

namespace rv {

namespace {

// Function-local so that registrations from other translation units' static initialisation
// find the tables constructed whatever the order of initialisation.
std::vector<MacroCommandTable>& Tables()
{
    static std::vector<MacroCommandTable> tables;
    return tables;
}

} // namespace

bool IsMacroRecording()
{
    MacroRecorder* macro = GetMacro();
    return macro && macro->IsRecording();
}

bool IsMacroPlaying()
{
    MacroRecorder* macro = GetMacro();
    return macro && macro->IsPlaying();
}

void RecordMacroEvent(const wxEvent& event, int windowId)
{
    if (MacroRecorder* macro = GetMacro()) {
        macro->RecordEvent(event, windowId);
    }
}

void RecordMacroCommand(const wxString& name, int windowId)
{
    if (MacroRecorder* macro = GetMacro()) {
        macro->RecordCommand(name, windowId);
    }
}

XmlNodeObj* GetCurrentMacroStep()
{
    MacroRecorder* macro = GetMacro();
    return macro ? macro->GetCurrentStep() : nullptr;
}

void BeginMacroCommandTable(const wxString& className) { Tables().push_back(MacroCommandTable { className, {} }); }

int RegisterMacroCommand(const wxString& name, int id)
{
    if (id == 0) {
        id = wxXmlResource::GetXRCID(name);
    }
    if (Tables().empty()) {
        BeginMacroCommandTable(wxString());
    }
    Tables().back().entries.push_back(MacroCommandEntry { name, id });
    return id;
}

const std::vector<MacroCommandTable>& MacroCommandTables() { return Tables(); }

const MacroCommandEntry* FindMacroCommand(int id)
{
    for (const MacroCommandTable& table : Tables()) {
        for (const MacroCommandEntry& entry : table.entries) {
            if (entry.id == id) {
                return &entry;
            }
        }
    }
    return nullptr;
}

} // namespace rv
