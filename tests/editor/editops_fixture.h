// The worksheet editor of the operations tests in a frame of its own, with a host that counts the
// context menus asked for and an editor whose text drag drops where the test says; shared by the
// tests that run beside others and those that need the display's keyboard focus to themselves.
#pragma once

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/app.h>
#include <wx/choicdlg.h>
#include <wx/clipbrd.h>
#include <wx/menu.h>
#include <wx/testing.h>
#include <wx/xrc/xmlres.h>

#include "controls/resizectrl.h"
#include "controls/tabctrl.h"
#include "editor/edit.h"
#include "editor/edithost.h"
#include "editor/editmacro.h"
#include "editor/toolwindow.h"
#include "fakerecorder.h"
#include "support/hostframe.h"
#include "worksheeteditor.h"

namespace rv {
namespace {

class FakeHost : public EditorHost {
public:
    void SetStatusText(const wxString& text, int field) override
    {
        if (field == kCaretStatusField)
            status = text;
    }
    wxString GetListSeparator() const override { return wxT(";"); }
    wxMenu* CreateContextMenu() override
    {
        ++menusAsked;
        return nullptr; // a real menu would wait modally for the user
    }

    wxString status;
    int menusAsked = 0;
};

// An editor whose text drag drops at a point of its own, as the toolkit's drag would when the
// user releases the button there, or nowhere (a drop into another program).
class DragEdit : public TRVEdit {
public:
    using TRVEdit::TRVEdit;

    wxPoint dropAt { -1, -1 };
    wxString dragged;

protected:
    wxDragResult DragText(const wxString& text) override
    {
        dragged = text;
        if (dropAt.x < 0)
            return wxDragMove;
        auto* target = static_cast<RVTextDropTarget*>(GetDropTarget());
        target->OnEnter(dropAt.x, dropAt.y, wxDragMove);
        return target->OnDropText(dropAt.x, dropAt.y, text) ? wxDragMove : wxDragNone;
    }
};

class EditOpsWindowTest : public testing::Test {
public:
    EditOpsWindowTest() : frame("worksheet", wxSize(600, 400), wxDefaultPosition)
    {
        edit = test::MakeWorksheetEditor<DragEdit>(frame);
        frame.ShowAndSettle();
    }
    ~EditOpsWindowTest() override { frame.Destroy(); }

    void SetText(const wchar_t* text) { test::SetEditorText(edit, text); }
    std::wstring Text() { return edit->GetModel().GetText().GetData(); }
    bool Focus()
    {
        edit->SetFocus();
        wxYield();
        return edit->HasFocus();
    }
    void Mouse(wxEventType type, wxPoint at, bool left = true)
    {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetLeftDown(left);
        edit->ProcessEvent(event);
    }
    // The x at which a click on line `line` lands at `column`.
    int XOf(int column, int line)
    {
        const int y = LineY(line);
        const int target = edit->GetModel().PosToOffset(TextPos { column, line });
        // Left of the margin strip (x <= 9) a point also scrolls.
        for (int x = kHitMarginX + 1; x < 480; ++x)
            if (edit->GetOffsetAtPoint(x, y, true) == target)
                return x;
        ADD_FAILURE() << "no x for column " << column;
        return 12;
    }
    int LineY(int line) { return (line - edit->GetTopLine()) * edit->LineHeight(1) + edit->LineHeight(1) / 2; }
    void Command(const char* name, int checked = -1)
    {
        wxCommandEvent event(wxEVT_MENU, wxXmlResource::GetXRCID(name));
        if (checked >= 0)
            event.SetInt(checked);
        edit->ProcessEvent(event);
    }
    void Char(wchar_t c)
    {
        wxKeyEvent event(wxEVT_CHAR);
        event.m_keyCode = c;
        event.m_uniChar = c;
        edit->ProcessEvent(event);
    }
    // The command id a recorded step replays through.
    static int FindStepId(XmlNodeObj* step)
    {
        const wxString name(step->GetName().GetData());
        for (const MacroCommandTable& table : MacroCommandTables())
            for (const MacroCommandEntry& entry : table.entries)
                if (entry.name == name)
                    return entry.id;
        return wxXmlResource::GetXRCID(name);
    }
    wxUpdateUIEvent Update(const char* name)
    {
        wxUpdateUIEvent event(wxXmlResource::GetXRCID(name));
        edit->ProcessEvent(event);
        return event;
    }

    rv::test::HostFrame frame;
    DragEdit* edit;
};

} // namespace
} // namespace rv
