// The editor's value tip, driven by moves of the mouse and by the expiry of its timer: the request
// for the line under the resting mouse, the tip beside the mouse, and what closes it. The editor
// asks only while it holds the keyboard focus, which belongs to the whole X display: these tests
// run alone.
#include <gtest/gtest.h>
#include <vector>
#include <wx/app.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "core/sharednames.h"
#include "editor/edit.h"
#include "editor/toolwindow.h"
#include "support/hostframe.h"
#include "support/settle.h"
#include "worksheeteditor.h"

namespace rv::test {
namespace {

// The worksheet's answers to the editor's requests, as the view gives them, with a text.
struct Answers {
    std::vector<int> requests;
    bool answer = true;
    bool destroyEditor = false;

    void OnRequest(wxCommandEvent& event)
    {
        requests.push_back(event.GetInt());
        auto* editor = dynamic_cast<TRVEdit*>(event.GetEventObject());
        if (editor == nullptr)
            return;
        if (destroyEditor) {
            editor->Destroy();
            return;
        }
        if (answer)
            editor->ShowValueTip(KLPStr(wxString::Format(wxT("value of line %d"), event.GetInt()).wc_str()));
    }
};

class ValueTipTest : public testing::Test {
protected:
    ValueTipTest()
    {
        frame->Bind(
            wxEVT_MENU, [this](wxCommandEvent& event) { answers.OnRequest(event); },
            wxXmlResource::GetXRCID(icm::kWertBerechnen));
        edit = MakeWorksheetEditor(frame);
        other = new wxTextCtrl(frame, wxID_ANY, wxEmptyString, wxPoint(520, 10), wxSize(60, -1));
        edit->InsertText(L"[a] = 1\r\n[b] = 2\r\n[c] = 3", false, false, false);
        frame.ShowAndSettle();
    }
    ~ValueTipTest() override { frame.Destroy(); }

    bool Focus() { return FocusAndSettle(static_cast<wxWindow*>(edit)); }
    void Move(wxPoint at)
    {
        wxMouseEvent event(wxEVT_MOTION);
        event.SetPosition(at);
        edit->ProcessWindowEvent(event);
    }
    // The middle of line `line` (from 1), a little right of the margin.
    wxPoint OnLine(int line) { return wxPoint(60, (line - 1) * edit->LineHeight(1) + edit->LineHeight(1) / 2); }
    // The expiry, as the timer notifies it.
    void Expire() { edit->GetValueTip().GetTimer().Notify(); }

    HostFrame frame;
    Answers answers;
    TRVEdit* edit;
    wxTextCtrl* other;
};

TEST_F(ValueTipTest, ARestOnALineAsksOnceAndTheTipStandsBesideTheMouse)
{
    ASSERT_TRUE(Focus()) << "the display gave this window no focus";
    const wxPoint point = OnLine(2);
    Move(point);
    EXPECT_EQ(edit->GetValueTip().GetLine(), 2);
    EXPECT_TRUE(edit->GetValueTip().GetTimer().IsRunning());
    EXPECT_EQ(edit->GetValueTip().GetTimer().GetInterval(), kHoverRestMs);
    EXPECT_TRUE(answers.requests.empty());
    // The timer's own expiry after the rest.
    ASSERT_TRUE(WaitFor(
        "the editor to ask for the value under the resting mouse", [&] { return !answers.requests.empty(); },
        std::chrono::milliseconds(3000)));
    EXPECT_EQ(answers.requests, std::vector<int> { 2 });
    ToolWindow* tip = edit->GetValueTip().GetWindow();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->GetStaticText()->GetLabel(), "value of line 2");
    EXPECT_EQ(tip->GetScreenPosition(), edit->ClientToScreen(point + wxPoint(kValueTipOffsetX, 0)));
    EXPECT_EQ(edit->GetValueTip().GetAnchor(), point);
    EXPECT_EQ(edit->GetValueTip().GetTimer().GetInterval(), kValueTipShowMs);

    // A move of 3 pixels on the same line keeps it; the next expiry closes it without asking.
    Move(point + wxPoint(3, -3));
    EXPECT_NE(edit->GetValueTip().GetWindow(), nullptr);
    Expire();
    EXPECT_EQ(edit->GetValueTip().GetWindow(), nullptr);
    EXPECT_EQ(answers.requests.size(), 1u);
}

TEST_F(ValueTipTest, TheSpaceBelowTheLastLineAsksNothing)
{
    ASSERT_TRUE(Focus()) << "the display gave this window no focus";
    Move(OnLine(3));
    const wxPoint below = OnLine(5);
    ASSERT_LT(below.y, edit->GetClientSize().y);
    Move(below);
    EXPECT_EQ(edit->GetValueTip().GetLine(), 0);
    Expire();
    EXPECT_TRUE(answers.requests.empty());
    EXPECT_EQ(edit->GetValueTip().GetWindow(), nullptr);
    // Back on the last line, it is asked for.
    Move(OnLine(3));
    Expire();
    EXPECT_EQ(answers.requests, std::vector<int> { 3 });
    EXPECT_NE(edit->GetValueTip().GetWindow(), nullptr);
}

TEST_F(ValueTipTest, AMoveAKeyAClickLeavingAndTheFocusGoingCloseTheTip)
{
    ASSERT_TRUE(Focus()) << "the display gave this window no focus";
    const wxPoint point = OnLine(1);
    auto open = [&] {
        Move(point + wxPoint(0, 1));
        Move(point);
        answers.requests.clear();
        Expire();
        ASSERT_EQ(answers.requests, std::vector<int> { 1 });
        ASSERT_NE(edit->GetValueTip().GetWindow(), nullptr);
    };
    open();
    Move(point + wxPoint(6, 0));
    EXPECT_EQ(edit->GetValueTip().GetWindow(), nullptr);
    EXPECT_FALSE(edit->GetValueTip().GetTimer().IsRunning());

    open();
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_SHIFT;
    edit->ProcessWindowEvent(key);
    EXPECT_EQ(edit->GetValueTip().GetWindow(), nullptr);
    EXPECT_FALSE(edit->GetValueTip().GetTimer().IsRunning());

    open();
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetPosition(point);
    edit->ProcessWindowEvent(up);
    EXPECT_EQ(edit->GetValueTip().GetWindow(), nullptr);

    open();
    wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
    edit->ProcessWindowEvent(leave);
    EXPECT_EQ(edit->GetValueTip().GetWindow(), nullptr);
    EXPECT_FALSE(edit->GetValueTip().GetTimer().IsRunning());

    // The focus goes elsewhere, as the toolkit tells the editor.
    open();
    wxFocusEvent lost(wxEVT_KILL_FOCUS, edit->GetId());
    lost.SetEventObject(edit);
    lost.SetWindow(other);
    edit->ProcessWindowEvent(lost);
    EXPECT_EQ(edit->GetValueTip().GetWindow(), nullptr);
    EXPECT_FALSE(edit->GetValueTip().GetTimer().IsRunning());
}

TEST_F(ValueTipTest, NothingIsAskedWithoutTheFocusOverAChildWindowOrOffTheLine)
{
    ASSERT_TRUE(FocusAndSettle(static_cast<wxWindow*>(other))) << "the display gave this window no focus";
    Move(OnLine(2));
    Expire();
    EXPECT_TRUE(answers.requests.empty());

    ASSERT_TRUE(Focus());
    auto* child = new wxWindow(edit, wxID_ANY, wxPoint(100, 0), wxSize(100, 100));
    Move(OnLine(1) + wxPoint(80, 0));
    Expire();
    EXPECT_TRUE(answers.requests.empty());
    child->Destroy();

    // Below the window's bottom.
    Move(OnLine(3));
    Move(wxPoint(60, edit->GetClientSize().y + 5));
    Expire();
    EXPECT_TRUE(answers.requests.empty());

    // Without a reply the request comes again after the show phase.
    answers.answer = false;
    Move(OnLine(1));
    Expire();
    Expire();
    EXPECT_EQ(answers.requests, (std::vector<int> { 1, 1 }));
}

TEST_F(ValueTipTest, AnEditorThatGoesDuringItsRequestShowsNothing)
{
    ASSERT_TRUE(Focus()) << "the display gave this window no focus";
    answers.destroyEditor = true;
    Move(OnLine(2));
    Expire();
    EXPECT_EQ(answers.requests, std::vector<int> { 2 });
    EXPECT_EQ(frame->FindWindow(wxT("edit")), nullptr);
}

} // namespace
} // namespace rv::test
