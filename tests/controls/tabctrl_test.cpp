/*
 * Exercises the tab-style picture controls inside the ControlsTest fixture's panel. The Delete key
 * posts a delete-window menu command to the parent instead of destroying the control. Each handled
 * event is offered once to an installed MacroRecorder, with the control's window id, even when the
 * handler destroys the control. Every control class is registered in the wxWidgets class info
 * under its name and base, and has a working factory. FakeRecorder stands in for the recorder
 * service and only stores what it receives.
 */
#include <gtest/gtest.h>

#include "controls/tabctrl.h"
#include "core/service.h"
#include "fixture.h"

namespace rv {
namespace {

using test::ControlsTest;

// A recorder that writes down what it is offered.
class FakeRecorder : public MacroRecorder {
public:
    // One received event: its type and id, plus the window id passed beside it. Count matches on
    // type and event id only.
    struct Offer {
        wxEventType type;
        int eventId;
        int windowId;
    };
    // This fake always reports recording and never playing.
    bool IsRecording() const override { return true; }
    bool IsPlaying() const override { return false; }
    void RecordEvent(const wxEvent& event, int windowId) override
    {
        offers.push_back({ event.GetEventType(), event.GetId(), windowId });
    }
    void RecordCommand(const wxString& name, int windowId) override { commands.push_back({ name, windowId }); }
    XmlNodeObj* GetCurrentStep() override { return nullptr; }

    int Count(wxEventType type, int eventId) const
    {
        int n = 0;
        for (const Offer& o : offers) {
            // The bool adds as 0 or 1, so n counts the offers whose type and id both match.
            n += o.type == type && o.eventId == eventId;
        }
        return n;
    }

    std::vector<Offer> offers;
    std::vector<std::pair<wxString, int>> commands;
};

class TabControlTest : public ControlsTest { };

TEST_F(TabControlTest, DeleteAsksTheParentAndDeletesNothing)
{
    auto* picture = new TRVBitmapControl;
    picture->Create(panel, 9, wxBitmap(20, 20, 24), wxPoint(10, 10), wxSize(20, 20));
    Settle();
    // Whatever creation produced is dropped, so the checks below see only what the Delete key
    // causes.
    panel->notices.clear();
    EXPECT_FALSE(Key(picture, WXK_DELETE));
    EXPECT_TRUE(panel->notices.empty()); // queued, not sent
    // The notice arrives only once pending events are processed. It is a single wxEVT_MENU with
    // the delete-window XRC id and the control as its object, and the control is still found under
    // id 9.
    Settle();
    ASSERT_EQ(panel->notices.size(), 1u);
    EXPECT_EQ(panel->notices[0].type, wxEVT_MENU);
    EXPECT_EQ(panel->notices[0].id, wxXmlResource::GetXRCID(rv::icm::kDelWindow));
    EXPECT_EQ(panel->notices[0].object, picture);
    EXPECT_EQ(panel->FindWindow(9), picture);
}

TEST_F(TabControlTest, HandledEventsAreOfferedToTheRecorderOnce)
{
    FakeRecorder recorder;
    ScopedService<MacroRecorder> installed(&recorder);
    auto* picture = new TRVMetafileControl;
    picture->Create(panel, 12, EnhMetaFileObj(), wxPoint(10, 10), wxSize(40, 40));
    Settle();
    // Offers made while the control was created are discarded, so each Count below starts from
    // zero.
    recorder.offers.clear();

    wxCommandEvent copy(wxEVT_MENU, wxID_COPY);
    Send(picture, copy);
    EXPECT_EQ(recorder.Count(wxEVT_MENU, wxID_COPY), 1);
    ASSERT_FALSE(recorder.offers.empty());
    EXPECT_EQ(recorder.offers.back().windowId, 12);

    wxCommandEvent unknown(wxEVT_MENU, 31000);
    Send(picture, unknown);
    // The control does not handle id 31000, and it is not offered either: only handled events
    // reach the recorder.
    EXPECT_EQ(recorder.Count(wxEVT_MENU, 31000), 0);

    // Cut destroys the control inside the handler; the offer still carries its id.
    wxCommandEvent cut(wxEVT_MENU, wxID_CUT);
    Send(picture, cut);
    EXPECT_EQ(recorder.Count(wxEVT_MENU, wxID_CUT), 1);
    EXPECT_EQ(recorder.offers.back().windowId, 12);
    EXPECT_EQ(panel->FindWindow(12), nullptr);
}

TEST_F(TabControlTest, WithoutARecorderNothingIsOffered)
{
    TRVTabControl* a = Tab(1, 10);
    wxCommandEvent cut(wxEVT_MENU, wxID_CUT);
    // No ScopedService is installed here, so Send still reports the cut as handled and the control
    // is gone.
    EXPECT_TRUE(Send(a, cut)); // handled, and no recorder to tell
    EXPECT_EQ(panel->FindWindow(1), nullptr);
}

TEST(ControlClasses, RegisteredWithTheirNamesBasesAndFactories)
{
    struct Case {
        const char* name;
        const char* base;
    };
    const Case cases[] = {
        { "wxResizeableControl", "wxWindow" },
        { "wxResizeableParentControl", "wxResizeableControl" },
        { "wxResizeableControlCanvas", "wxScrolledWindow" },
        { "wxPictureControl", "wxResizeableControl" },
        { "wxMetafileControl", "wxPictureControl" },
        { "wxBitmapControl", "wxPictureControl" },
        { "TRVTabControl", "wxResizeableControl" },
        { "TRVTabParentControl", "wxResizeableParentControl" },
        { "TRVBitmapControl", "wxBitmapControl" },
        { "TRVMetafileControl", "wxMetafileControl" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const wxClassInfo* info = wxClassInfo::FindClass(c.name);
        ASSERT_NE(info, nullptr);
        // GetBaseClassName1 returns a wide string, so the expected base is converted with wc_str
        // for the comparison.
        EXPECT_STREQ(info->GetBaseClassName1(), wxString(c.base).wc_str());
        // CreateObject goes through the registered factory, so a null result would mean the class
        // has no default constructor registered.
        wxObject* made = info->CreateObject();
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(made->IsKindOf(info));
        delete made;
    }
}

} // namespace
} // namespace rv
