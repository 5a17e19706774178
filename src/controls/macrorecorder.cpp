#include "macrorecorder.h"

#include <wx/xrc/xmlres.h>

#include "xml/xmltree.h"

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

namespace {

// The recorder when it records (and does not play), else null: the current step of a playing
// macro is no place for recorded positions.
MacroRecorder* Recording()
{
    MacroRecorder* macro = GetMacro();
    return macro != nullptr && macro->IsRecording() && !macro->IsPlaying() ? macro : nullptr;
}

MacroStepAppender AppenderFor(MacroRecorder& macro, int windowId)
{
    return [&macro, windowId](const char* name) {
        macro.RecordCommand(wxString::FromAscii(name), windowId);
        return macro.GetCurrentStep();
    };
}

// Whether `step` is a selection step `name` of the window with exactly these positions.
bool IsSameSelection(const XmlNodeObj* step, const wxString& name, int windowId, const int (&positions)[4])
{
    if (step == nullptr || !IsMacroStep(*step, name.utf8_str()))
        return false;
    int window = 0;
    if (!GetMacroIntAttribute(step->GetAttributes(), macro::kWindowAttribute, window) || window != windowId)
        return false;
    const wchar_t* names[4]
        = { macro::kStartXAttribute, macro::kStartYAttribute, macro::kEndXAttribute, macro::kEndYAttribute };
    for (int i = 0; i < 4; ++i) {
        int value = 0;
        if (!GetMacroIntAttribute(step->GetAttributes(), names[i], value) || value != positions[i])
            return false;
    }
    return true;
}

} // namespace

void RecordMacroSelection(const wxString& name, int windowId, int startx, int starty, int endx, int endy)
{
    MacroRecorder* macro = Recording();
    if (macro == nullptr)
        return;
    // A selection the step before already set (a click where a key left the caret, a second click
    // in the same place) would only repeat it.
    if (IsSameSelection(macro->GetCurrentStep(), name, windowId, { startx, starty, endx, endy }))
        return;
    macro->RecordCommand(name, windowId);
    macro->WriteSelection(startx, starty, endx, endy);
}

void RecordMacroInsert(wchar_t ch, int windowId, int x, int y)
{
    if (MacroRecorder* macro = Recording())
        RecordTypedCharacter(macro->GetCurrentStep(), ch, windowId, x, y, AppenderFor(*macro, windowId));
}

void RecordMacroText(const wchar_t* text, int windowId, int x, int y)
{
    if (MacroRecorder* macro = Recording())
        RecordInsertedText(text, x, y, AppenderFor(*macro, windowId));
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
