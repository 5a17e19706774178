// The cache of what the clipboard offers, against the real clipboard of the X display: our own
// copies, copies that bypass the cache, another program's copy, and questions that must not reach
// the clipboard while nothing changed. Runs alone with the other clipboard tests.
#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/image.h>
#include <wx/process.h>
#include <wx/utils.h>

#include "controls/clipboardoffer.h"
#include "core/sharednames.h"
#include "fixture.h"

namespace rv {
namespace {

using test::ControlsTest;

struct Flags {
    bool text, picture, graph, diagram, textData;
    bool operator==(const Flags&) const = default;
};

Flags Read(ClipboardOffer& offer)
{
    return { offer.HasText(), offer.HasPicture(), offer.HasGraph(), offer.HasDiagram(), offer.HasTextData() };
}

std::ostream& operator<<(std::ostream& out, const Flags& f)
{
    return out << "text " << f.text << " picture " << f.picture << " graph " << f.graph << " diagram " << f.diagram
               << " textData " << f.textData;
}

wxCustomDataObject* Private(const char* name)
{
    auto* data = new wxCustomDataObject(wxDataFormat(wxASCII_STR(name)));
    data->SetData(4, "RVD1");
    return data;
}

// The offers of the program's copies and what the cache must answer for each.
struct Case {
    const char* what;
    wxDataObject* (*make)();
    Flags expected;
};

const Case kCases[] = {
    { "plain text", []() -> wxDataObject* { return new wxTextDataObject("x+1"); },
        { true, false, false, false, false } },
    { "editor text",
        []() -> wxDataObject* {
            auto* data = new wxDataObjectComposite;
            data->Add(new wxTextDataObject("x+1"), true);
            data->Add(Private(kTextDataFormatName));
            return data;
        },
        { true, false, false, false, true } },
    { "bitmap", []() -> wxDataObject* { return new wxBitmapDataObject(wxBitmap(8, 8, 24)); },
        { false, true, false, false, false } },
    { "diagram", []() -> wxDataObject* { return Private(kDiagramFormatName); }, { false, false, false, true, false } },
    { "graph", []() -> wxDataObject* { return Private(kGraphFormatName); }, { false, false, true, false, false } },
};

class ClipboardOfferTest : public ControlsTest {
protected:
    void SetUp() override
    {
        // GTK carries bitmaps as PNG.
        if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
            wxImage::AddHandler(new wxPNGHandler);
        ControlsTest::SetUp();
    }

    void TearDown() override
    {
        if (wxTheClipboard->Open()) {
            wxTheClipboard->Clear();
            wxTheClipboard->Close();
        }
        ControlsTest::TearDown();
    }

    // Settles until the cache has taken a refresh after `before`, has no question out, and answers
    // `expected`.
    static bool SeenAfter(unsigned long before, const Flags& expected)
    {
        ClipboardOffer& offer = ClipboardOffer::Get();
        return WaitFor("the offer to refresh",
            [&] { return offer.RefreshCount() > before && !offer.IsAsking() && Read(offer) == expected; });
    }
};

TEST_F(ClipboardOfferTest, TheToolkitTellsOfChanges) { EXPECT_TRUE(ClipboardOffer::Get().IsWatching()); }

TEST_F(ClipboardOfferTest, OurOwnCopiesAreKnownAtOnceAndConfirmedByTheClipboard)
{
    ClipboardOffer& offer = ClipboardOffer::Get();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const unsigned long before = offer.RefreshCount();
        ASSERT_TRUE(PutOnClipboard(c.make()));
        EXPECT_EQ(Read(offer), c.expected);
        EXPECT_EQ(offer.RefreshCount(), before + 1);
        // The change of owner comes back through the toolkit; the answer read then is the same.
        Settle();
        EXPECT_EQ(Read(offer), c.expected);
        offer.Refresh();
        EXPECT_EQ(Read(offer), c.expected) << "as the clipboard itself answers";
    }
}

TEST_F(ClipboardOfferTest, ACopyPastTheCacheIsSeenWhenTheClipboardChangesHands)
{
    ClipboardOffer& offer = ClipboardOffer::Get();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const unsigned long before = offer.RefreshCount();
        ASSERT_TRUE(wxTheClipboard->Open());
        wxTheClipboard->SetData(c.make());
        wxTheClipboard->Close();
        EXPECT_TRUE(SeenAfter(before, c.expected)) << Read(offer);
    }
    const unsigned long before = offer.RefreshCount();
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->Clear();
    wxTheClipboard->Close();
    EXPECT_TRUE(SeenAfter(before, Flags {})) << "emptied: " << Read(offer);
}

TEST_F(ClipboardOfferTest, QuestionsWhileNothingChangesLeaveTheClipboardAlone)
{
    ClipboardOffer& offer = ClipboardOffer::Get();
    const unsigned long put = offer.RefreshCount();
    ASSERT_TRUE(PutOnClipboard(kCases[1].make()));
    // Our copy is known at once (one refresh); the change of hands brings the second.
    ASSERT_TRUE(SeenAfter(put + 1, kCases[1].expected));
    Settle();
    const unsigned long before = offer.RefreshCount();
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(Read(offer), kCases[1].expected);
        wxTheApp->ProcessPendingEvents();
    }
    Settle();
    EXPECT_EQ(offer.RefreshCount(), before);
}

TEST_F(ClipboardOfferTest, AnotherProgramsCopyIsSeen)
{
    ClipboardOffer& offer = ClipboardOffer::Get();
    const unsigned long put = offer.RefreshCount();
    ASSERT_TRUE(PutOnClipboard(kCases[2].make())); // a bitmap of ours first
    ASSERT_TRUE(SeenAfter(put + 1, kCases[2].expected));
    const unsigned long before = offer.RefreshCount();
    const long pid = wxExecute(wxString::Format("%s %s", RV_CLIPBOARD_OWNER, "1+2"), wxEXEC_ASYNC);
    ASSERT_GT(pid, 0);
    const bool seen = SeenAfter(before, kCases[0].expected);
    wxProcess::Kill(static_cast<int>(pid), wxSIGKILL);
    EXPECT_TRUE(seen) << Read(offer);
}

} // namespace
} // namespace rv
