// The worksheet editor of the key tests in a frame of its own, with helpers that send typed
// characters, keys and menu commands to it the way the toolkit does; shared by the tests that run
// beside others and those that need the display's keyboard focus or clipboard to themselves.
#pragma once

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/xrc/xmlres.h>

#include "controls/macrorecorder.h"
#include "editor/edit.h"
#include "editor/editmacro.h"
#include "fakerecorder.h"
#include "support/hostframe.h"
#include "worksheeteditor.h"
#include "xml/xmltree.h"

namespace rv {
namespace {

class EditKeysWindowTest : public testing::Test {
protected:
    EditKeysWindowTest() : frame("worksheet", wxSize(600, 400), wxDefaultPosition)
    {
        edit = MakeEditor();
        frame.ShowAndSettle();
    }
    ~EditKeysWindowTest() override { frame.Destroy(); }

    TRVEdit* MakeEditor() { return test::MakeWorksheetEditor(frame); }
    void SetText(const wchar_t* text) { test::SetEditorText(edit, text); }
    std::wstring Text(TRVEdit* e = nullptr) { return (e ? e : edit)->GetModel().GetText().GetData(); }
    void Char(wchar_t c)
    {
        wxKeyEvent event(wxEVT_CHAR);
        event.m_keyCode = c;
        event.m_uniChar = c;
        edit->ProcessEvent(event);
    }
    void Chars(const wchar_t* text)
    {
        for (const wchar_t* c = text; *c != 0; ++c)
            Char(*c);
    }
    void Key(int code, bool shift = false, bool ctrl = false)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetShiftDown(shift);
        event.SetControlDown(ctrl);
        edit->ProcessEvent(event);
    }
    void Command(TRVEdit* e, const char* name)
    {
        wxCommandEvent event(wxEVT_MENU, wxXmlResource::GetXRCID(name));
        e->ProcessEvent(event);
    }

    rv::test::HostFrame frame;
    TRVEdit* edit;
};

} // namespace
} // namespace rv
