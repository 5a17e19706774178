// A macro recorder for the editor's window tests.
#pragma once

#include <string>
#include <vector>
#include <wx/event.h>

#include "controls/macrorecorder.h"
#include "xml/xmltree.h"

namespace rv {

// A recorder that keeps its steps as the application's does: children of one root, the last
// appended being the current one. Playing, the current step is the one the test names.
class FakeRecorder : public MacroRecorder {
public:
    bool IsRecording() const override { return recording; }
    bool IsPlaying() const override { return playing != nullptr; }
    void RecordEvent(const wxEvent& event, int windowId) override
    {
        if (event.GetEventType() == wxEVT_MENU)
            if (const MacroCommandEntry* entry = FindMacroCommand(event.GetId()))
                RecordCommand(entry->name, windowId);
    }
    void RecordCommand(const wxString& name, int windowId) override
    {
        if (!recording)
            return;
        current = new XmlNodeObj(&root, XmlNodeObj::kElementNode, KLPStr(name.wc_str()));
        current->AddAttribute(KLPStr(L"window"), KLPStr(std::to_wstring(windowId).c_str()));
    }
    XmlNodeObj* GetCurrentStep() override { return playing != nullptr ? playing : current; }

    std::vector<XmlNodeObj*> Steps()
    {
        std::vector<XmlNodeObj*> steps;
        for (XmlNodeObj* s = root.GetChildren(); s != nullptr; s = s->GetNext())
            steps.push_back(s);
        return steps;
    }

    bool recording = true;
    XmlNodeObj root { XmlNodeObj::kElementNode, KLPStr(L"macro") };
    XmlNodeObj* current = nullptr;
    XmlNodeObj* playing = nullptr;
};

} // namespace rv
