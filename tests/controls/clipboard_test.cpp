// Copy and cut through the real clipboard, which belongs to the whole X display: these tests run
// alone (see CMakeLists.txt), so that no other test replaces the clipboard's contents meanwhile.
#include <gtest/gtest.h>
#include <wx/clipbrd.h>

#include "controls/tabctrl.h"
#include "fixture.h"
#include "platform/emffixture.h"
#include "platform/picturedata.h"

namespace rv {
namespace {

using test::ControlsTest;
using test::HalfRedMetafile;

class PictureControlTest : public ControlsTest { };

// Cut must remove the control itself and announce that with exactly one notice, which this test
// counts.
TEST_F(PictureControlTest, CutPutsTheBitmapOnTheClipboardAndDestroysTheControl)
{
    // Made with new and never deleted here: the cut destroys it, and the panel then finds no
    // window with id 4.
    auto* control = new TRVBitmapControl;
    control->Create(panel, 4, wxBitmap(30, 20, 24), wxPoint(10, 10), wxSize(30, 20));
    Settle();
    // Clearing after settling keeps the notices from creation out, so only the cut's own notices
    // are counted.
    panel->notices.clear();
    wxCommandEvent cut(wxEVT_MENU, wxID_CUT);
    Send(control, cut);
    EXPECT_EQ(panel->FindWindow(4), nullptr);
    Settle();
    EXPECT_EQ(panel->Count(wxEVT_RESIZEABLE_DESTROYED), 1);
    // Reads back through the real clipboard; the bitmap must still be 30 by 20.
    ASSERT_TRUE(wxTheClipboard->Open());
    wxBitmapDataObject data;
    EXPECT_TRUE(wxTheClipboard->GetData(data));
    wxTheClipboard->Close();
    EXPECT_EQ(data.GetBitmap().GetSize(), wxSize(30, 20));
}

TEST_F(PictureControlTest, CopyOffersTheMetafileBytesAsWellAsPngAndSvg)
{
    const std::vector<std::uint8_t> bits = HalfRedMetafile();
    // Lives on the stack, unlike the cut test's control, because copy leaves it in place and it
    // goes with the scope.
    wxMetafileControl control(panel, 5, bits.data(), static_cast<int>(bits.size()), wxPoint(10, 10), wxSize(80, 40));
    wxCommandEvent copy(wxEVT_MENU, wxID_COPY);
    Send(&control, copy);
    ASSERT_TRUE(wxTheClipboard->Open());
    wxCustomDataObject emf { wxDataFormat(kEmfMimeType) };
    EXPECT_TRUE(wxTheClipboard->GetData(emf));
    wxCustomDataObject svg { wxDataFormat(kSvgMimeType) };
    EXPECT_TRUE(wxTheClipboard->GetData(svg));
    // The bitmap form is only checked as offered, not fetched.
    EXPECT_TRUE(wxTheClipboard->IsSupported(wxDF_BITMAP));
    wxTheClipboard->Close();
    // Sizes are compared first so that std::equal never reads past the clipboard's data.
    ASSERT_EQ(emf.GetSize(), bits.size());
    EXPECT_TRUE(std::equal(bits.begin(), bits.end(), static_cast<const std::uint8_t*>(emf.GetData())));
    const std::string svgText(static_cast<const char*>(svg.GetData()), svg.GetSize());
    EXPECT_NE(svgText.find("<svg"), std::string::npos);
    EXPECT_NE(panel->FindWindow(5), nullptr); // copy keeps the control
}

} // namespace
} // namespace rv
