// The equations window's fixture: a real frame with a plain parent window in the worksheet
// editor's place, the control made as the view makes it, keys sent the way the toolkit sends them;
// shared by the tests that run beside others and the one that needs the display's focus.
#pragma once

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/xrc/xmlres.h>

#include "editor/edithost.h"
#include "editor/equationsctrl.h"
#include "support/hostframe.h"
#include "support/settle.h"

namespace rv {
namespace {

// The worksheet editor's place: counts the change notices its children send up.
class WorksheetStandIn : public wxWindow {
public:
    explicit WorksheetStandIn(wxWindow* parent) : wxWindow(parent, wxID_ANY, wxPoint(0, 0), wxSize(700, 500))
    {
        Bind(
            wxEVT_MENU, [this](wxCommandEvent&) { ++modifiedCount; }, wxXmlResource::GetXRCID(rv::icm::kSetModified));
    }
    int modifiedCount = 0;
};

class EquationsWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        worksheet = new WorksheetStandIn(frame);
        frame.ShowAndSettle(true);
    }
    void TearDown() override { frame.Destroy(); }

    static void Settle() { test::Settle(); }

    // Made in two steps, as the worksheet view makes it.
    TRVEquationsControl* Make(
        const wxSize& size = wxSize(300, 200), bool scrollTracking = false, const ZahlFormatRec& separators = {})
    {
        auto* control = new TRVEquationsControl();
        control->Create(worksheet, 0, wxPoint(40, 30), size, 0, separators, scrollTracking);
        Settle();
        return control;
    }

    static bool Focus(wxWindow* window) { return test::FocusAndSettle(window); }

    // True when a handler took the key (it was not skipped all the way through).
    static bool Key(wxWindow* window, int code, bool ctrl = false, bool alt = false, bool shift = false)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetControlDown(ctrl);
        event.SetAltDown(alt);
        event.SetShiftDown(shift);
        event.SetEventObject(window);
        return window->ProcessWindowEvent(event);
    }

    static void Type(wxWindow* window, const wchar_t* text)
    {
        for (const wchar_t* c = text; *c != 0; ++c) {
            wxKeyEvent event(wxEVT_CHAR);
            event.m_keyCode = *c;
            event.m_uniChar = *c;
            event.SetEventObject(window);
            window->ProcessWindowEvent(event);
        }
    }

    static std::wstring Text(const TRVEquationsControl* control) { return control->GetText().GetData(); }

    test::HostFrame frame { "worksheet", wxSize(700, 500) };
    WorksheetStandIn* worksheet = nullptr;
};

} // namespace
} // namespace rv
