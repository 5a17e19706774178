// A fresh worksheet for each test of the view's edit and macro commands, on the program's own
// application object, with commands sent the way the menus send them: to the worksheet's frame,
// which hands them through the document manager to the active view.
#pragma once

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/clipbrd.h>
#include <wx/testing.h>
#include <wx/xrc/xmlres.h>

#include "app/apptest.h"
#include "app/macroobj.h"
#include "app/mainframe.h"
#include "app/myapp.h"
#include "editor/bruch.h"
#include "editor/edit.h"
#include "view/trvview.h"

namespace rv::test {

class ViewCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MacroObj::Stop();
        wxDocManager* manager = wxGetApp().GetDocManager();
        ASSERT_NE(manager, nullptr);
        document = dynamic_cast<TRVDocument*>(manager->CreateDocument(wxEmptyString, wxDOC_NEW));
        ASSERT_NE(document, nullptr);
        view = dynamic_cast<TRVView*>(document->GetFirstView());
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(manager->GetCurrentView(), view);
        editor = view->GetEditor();
        ASSERT_NE(editor, nullptr);
        Settle();
        ASSERT_TRUE(Focus(editor));
    }

    void TearDown() override
    {
        MacroObj::Stop();
        if (document != nullptr) {
            view->ClearModified();
            document->Modify(false);
            wxTEST_DIALOG(wxGetApp().GetDocManager()->CloseDocument(document, true),
                wxExpectModal<wxMessageDialog>(wxNO).Optional());
        }
        Settle();
    }

    // A menu command or update-UI request of the worksheet's frame.
    bool Command(int id, wxObject* object = nullptr)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(object);
        return view->GetFrame()->GetEventHandler()->ProcessEvent(event);
    }
    bool Command(const char* name, wxObject* object = nullptr)
    {
        return Command(wxXmlResource::GetXRCID(name), object);
    }
    bool IsEnabled(int id)
    {
        wxUpdateUIEvent event(id);
        view->GetFrame()->GetEventHandler()->ProcessEvent(event);
        return event.GetSetEnabled() && event.GetEnabled();
    }
    bool IsEnabled(const char* name) { return IsEnabled(wxXmlResource::GetXRCID(name)); }

    // Gives `window` the focus and waits until the toolkit reports it.
    static bool Focus(wxWindow* window) { return test::FocusAndSettle(window); }

    // Runs queued events until a playing macro has ended (bounded).
    static void PlayToEnd()
    {
        for (int i = 0; i < 500 && MacroObj::Current().IsPlaying(); ++i)
            Settle();
        Settle();
        EXPECT_FALSE(MacroObj::Current().IsPlaying());
    }

    // The names of the recorded steps in order.
    static std::vector<std::wstring> StepNames()
    {
        std::vector<std::wstring> names;
        const XmlNodeObj* root = MacroObj::Current().GetDocument().GetRoot();
        for (const XmlNodeObj* step = root ? root->GetChildren() : nullptr; step; step = step->GetNext())
            names.emplace_back(step->GetName().GetData());
        return names;
    }

    // The worksheet's lines, format codes included, joined by "|".
    std::wstring Text()
    {
        std::wstring text;
        for (int i = 0; i < editor->GetLastLineIndex(); ++i) {
            if (i > 0)
                text += L"|";
            text += editor->GetLineText(i).GetData();
        }
        return text;
    }

    int PageBreaks()
    {
        int count = 0;
        for (int i = 0; i < editor->GetLastLineIndex(); ++i)
            count += IsPageBreakLine(editor->GetLineText(i)) ? 1 : 0;
        return count;
    }

    template <typename Window> std::vector<Window*> Children()
    {
        std::vector<Window*> found;
        for (wxWindow* child : editor->GetChildren()) {
            if (auto* window = dynamic_cast<Window*>(child))
                found.push_back(window);
        }
        return found;
    }

    static void WriteFile(const std::filesystem::path& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string ReadFile(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static wxString Name(const std::filesystem::path& path) { return wxString::FromUTF8(path.c_str()); }

    TRVDocument* document = nullptr;
    TRVView* view = nullptr;
    TRVEdit* editor = nullptr;
};

} // namespace rv::test
