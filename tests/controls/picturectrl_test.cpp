/*
 * Tests the picture controls: bitmap controls built from DIB bytes or from a wxBitmap, metafile
 * controls built from enhanced-metafile bytes or from an EnhMetaFileObj, and the plain picture
 * control that has no picture. Bytes handed in come back unchanged through GetDataSize and
 * GetData. The original size and the aspect ratio come from the picture, and DrawContents scales
 * the picture to the size asked for. Contents draws into a white 24-bit bitmap and At reads one
 * pixel, so colours can be compared as numbers. Damaged bytes must leave an empty picture and log
 * a warning, and the context menu, the original-size command and the ratio-keeping corner drag are
 * checked in a real panel.
 */
#include <gtest/gtest.h>
#include <wx/dcmemory.h>

#include "controls/picturectrl.h"
#include "fixture.h"
#include "platform/emffixture.h"
#include "support/support.h"

namespace rv {
namespace {

using test::ControlsTest;
using test::HalfRedMetafile;

// Packs red into bits 16 to 23, green into bits 8 to 15 and blue into bits 0 to 7, so a pure red
// pixel reads 0xFF0000.
std::uint32_t At(const wxImage& image, int x, int y)
{
    return std::uint32_t { image.GetRed(x, y) } << 16 | image.GetGreen(x, y) << 8 | image.GetBlue(x, y);
}

// Draws a control's contents into a white picture of `size`.
wxImage Contents(wxResizeableControl* control, wxSize size)
{
    wxBitmap bitmap(size, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    control->DrawContents(dc, true, size);
    // Selecting the null bitmap releases the bitmap from the DC before it is converted, so the
    // image is read from the finished drawing.
    dc.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

class PictureControlTest : public ControlsTest { };

TEST_F(PictureControlTest, EightBitBitmapBytesComeBackUnchanged)
{
    // 100 palette indices cycling 0, 1, 2 fill a 10 by 10 image at 8 bits, one byte per pixel.
    std::vector<std::uint8_t> indices(100);
    for (std::size_t i = 0; i < indices.size(); ++i) {
        indices[i] = static_cast<std::uint8_t>(i % 3);
    }
    const std::vector<std::uint8_t> dib = test::MakePaletteDib(10, 10, 8, { 0x000000, 0xFF0000, 0x00FF00 }, indices);
    auto* control = new TRVBitmapControl;
    control->Create(panel, 4, dib.data(), static_cast<int>(dib.size()), wxPoint(10, 10), wxSize(100, 60));
    EXPECT_STREQ(control->GetPictureType(), L"Dib");
    // 40 bytes of header, 1024 bytes of palette (256 entries of 4 bytes each) and 120 bytes of
    // pixels: ten rows of 10 bytes, each row padded to 12.
    ASSERT_EQ(control->GetDataSize(), 40 + 1024 + 120);
    std::vector<std::uint8_t> back(dib.size());
    EXPECT_EQ(control->GetData(back.data(), static_cast<int>(back.size())), control->GetDataSize());
    EXPECT_EQ(back, dib);
    // A buffer too small for the bitmap gets nothing written into it.
    std::vector<std::uint8_t> small(100, 0xEE);
    EXPECT_EQ(control->GetData(small.data(), static_cast<int>(small.size())), 0);
    EXPECT_EQ(small, std::vector<std::uint8_t>(100, 0xEE));
    // The original size is the picture's own pixels, whatever size the window was given.
    EXPECT_EQ(control->GetOriginalSize(), wxSize(10, 10));
    EXPECT_EQ(control->GetSize(), wxSize(100, 60)); // the given size is kept
}

TEST_F(PictureControlTest, BitmapIsDrawnScaledToTheControl)
{
    // 2 x 1: red, blue.
    const std::vector<std::uint8_t> dib = test::MakeDib24(2, 1, { 0xFF0000, 0x0000FF });
    // Stretched from 2 by 1 to 40 by 20, each source pixel covers 20 columns, so x 5 falls in the
    // red half and x 35 in the blue half.
    wxBitmapControl control(panel, 4, dib.data(), static_cast<int>(dib.size()), wxPoint(10, 10), wxSize(40, 20));
    const wxImage image = Contents(&control, wxSize(40, 20));
    EXPECT_EQ(At(image, 5, 10), 0xFF0000u);
    EXPECT_EQ(At(image, 35, 10), 0x0000FFu);
    // The ratio is the picture's width over its height, 2 / 1.
    EXPECT_FLOAT_EQ(control.GetAspectRatio(), 2.0f);
}

TEST_F(PictureControlTest, MetafileBytesComeBackUnchangedAndDraw)
{
    // The fixture's metafile, whose original size is 80 by 40 as checked below.
    const std::vector<std::uint8_t> bits = HalfRedMetafile();
    auto* control = new TRVMetafileControl;
    control->Create(panel, 5, bits.data(), static_cast<int>(bits.size()), wxPoint(10, 10), wxSize(160, 80));
    EXPECT_STREQ(control->GetPictureType(), L"EnhMetaFile");
    ASSERT_EQ(control->GetDataSize(), static_cast<int>(bits.size()));
    std::vector<std::uint8_t> back(bits.size());
    EXPECT_EQ(control->GetData(back.data(), static_cast<int>(back.size())), control->GetDataSize());
    EXPECT_EQ(back, bits);
    // At most the caller's size is copied.
    std::vector<std::uint8_t> part(16);
    // Returns the count it copied, here all 16 bytes the caller allowed, taken from the start of
    // the bytes.
    EXPECT_EQ(control->GetData(part.data(), 16), 16);
    EXPECT_TRUE(std::equal(part.begin(), part.end(), bits.begin()));
    Settle();
    EXPECT_EQ(control->GetSize(), wxSize(160, 80)); // from bytes: the given size
    // 80 by 40 gives the ratio 2; drawn at 160 by 80, x 40 must read red and x 120 white.
    EXPECT_EQ(control->GetOriginalSize(), wxSize(80, 40));
    EXPECT_FLOAT_EQ(control->GetAspectRatio(), 2.0f);
    const wxImage image = Contents(control, wxSize(160, 80));
    EXPECT_EQ(At(image, 40, 40), 0xFF0000u);
    EXPECT_EQ(At(image, 120, 40), 0xFFFFFFu);
}

TEST_F(PictureControlTest, AMetafileTakenWholeSizesTheControl)
{
    const std::vector<std::uint8_t> bits = HalfRedMetafile();
    // Built from a metafile object rather than from bytes, the control keeps the given position
    // but takes the picture's 80 by 40 in place of the 10 by 10 passed in.
    auto* control
        = new wxMetafileControl(panel, 5, EnhMetaFileObj(bits.data(), bits.size()), wxPoint(30, 20), wxSize(10, 10));
    Settle();
    EXPECT_EQ(RectOf(control), wxRect(30, 20, 80, 40));
    EXPECT_EQ(control->GetMetafile()->GetBits(), bits);
}

TEST_F(PictureControlTest, AForgedHugePictureSizeStillGivesAWindowOfSaneSize)
{
    std::vector<std::uint8_t> bits = HalfRedMetafile();
    test::EmfBuilder::Patch(bits, 32, 0x7FFFFFFF); // frame right edge
    auto* control
        = new wxMetafileControl(panel, 5, EnhMetaFileObj(bits.data(), bits.size()), wxPoint(30, 20), wxSize(10, 10));
    Settle();
    // The width must grow past the normal 80 but stay at or below 16384; the height still comes
    // from the unchanged top and bottom, so it stays 40.
    EXPECT_GT(control->GetSize().x, 80);
    EXPECT_LE(control->GetSize().x, 16384);
    EXPECT_EQ(control->GetSize().y, 40);
}

TEST_F(PictureControlTest, DamagedPictureBytesGiveAnEmptyPictureAndAWarning)
{
    std::vector<std::uint8_t> dib = test::MakePaletteDib(4, 4, 8, { 0xFFFFFF }, std::vector<std::uint8_t>(16));
    test::EmfBuilder::Patch(dib, 32, 0xFFFFFFFF); // colour count
    // A 50 by 50 24-bit bitmap cut down to 200 bytes, far fewer than its own header calls for.
    std::vector<std::uint8_t> shortDib = test::MakeDib24(50, 50, std::vector<std::uint32_t>(2500));
    shortDib.resize(200);
    std::vector<std::uint8_t> emf = HalfRedMetafile();
    test::EmfBuilder::Patch(emf, 88 + 4, 0x7FFFFFF0); // a record running far past the end

    // Both damaged bitmaps go through the same checks: a logged message, no data, an original size
    // of -1 by -1, a ratio of 0 and a draw that does nothing.
    const std::vector<std::uint8_t>* bitmaps[] = { &dib, &shortDib };
    for (const std::vector<std::uint8_t>* bytes : bitmaps) {
        test::LogCapture log;
        auto* control = new TRVBitmapControl;
        control->Create(panel, 4, bytes->data(), static_cast<int>(bytes->size()), wxPoint(10, 10), wxSize(50, 50));
        EXPECT_FALSE(log.Messages().empty());
        EXPECT_EQ(control->GetDataSize(), 0);
        EXPECT_EQ(control->GetOriginalSize(), wxSize(-1, -1));
        EXPECT_FLOAT_EQ(control->GetAspectRatio(), 0.0f);
        Contents(control, wxSize(50, 50)); // draws nothing, and does not crash
        control->Destroy();
    }
    {
        test::LogCapture log;
        auto* control = new TRVMetafileControl;
        control->Create(panel, 5, emf.data(), static_cast<int>(emf.size()), wxPoint(10, 10), wxSize(50, 50));
        EXPECT_FALSE(log.Messages().empty());
        EXPECT_EQ(control->GetDataSize(), 0);
        EXPECT_EQ(control->GetOriginalSize(), wxSize(-1, -1));
    }
    {
        test::LogCapture log;
        auto* control = new TRVMetafileControl;
        // Null bytes with length 0 still create the control, but its metafile is not valid and a
        // message is logged.
        control->Create(panel, 6, nullptr, 0, wxPoint(10, 10), wxSize(50, 50));
        EXPECT_FALSE(log.Messages().empty());
        EXPECT_FALSE(control->GetMetafile()->IsOk());
    }
}

TEST_F(PictureControlTest, SetToOriginalSize)
{
    // A 320 by 200 bitmap shown at 100 by 60, next to a plain control with no picture.
    wxBitmapControl* bitmap = new wxBitmapControl(panel, 4, wxBitmap(320, 200, 24), wxPoint(10, 10), wxSize(100, 60));
    wxPictureControl* plain = new wxPictureControl(panel, 5, wxPoint(10, 200), wxSize(100, 60));
    Settle();
    // Each control gets the original-size command as a menu event, as a choice from its context
    // menu would send it.
    for (wxPictureControl* control : { static_cast<wxPictureControl*>(bitmap), plain }) {
        wxCommandEvent command(wxEVT_MENU, wxPictureControl::kIdOriginalSize);
        Send(control, command);
    }
    Settle();
    // The bitmap control takes the bitmap's 320 by 200.
    EXPECT_EQ(bitmap->GetClientSize(), wxSize(320, 200));
    // The plain control has no picture to measure, so it keeps 100 by 60.
    EXPECT_EQ(plain->GetClientSize(), wxSize(100, 60));
    EXPECT_STREQ(plain->GetPictureType(), L"NOTYPE");
    EXPECT_EQ(plain->GetDataSize(), 0);
}

TEST_F(PictureControlTest, CornerDragKeepsThePicturesRatio)
{
    // The ratio is 320 / 200 = 1.6, and the control starts at 160 by 100, which already keeps it.
    wxBitmapControl* control
        = new wxBitmapControl(panel, 4, wxBitmap(320, 200, 24), wxPoint(100, 100), wxSize(160, 100));
    Settle();
    control->ShowHandles(true);
    Drag(control, 155, 95, 40, 0); // bottom-right: 200 x 100 becomes 200 x trunc(200 / 1.6) = 125
    Settle();
    EXPECT_EQ(control->GetSize(), wxSize(200, 125));
    Drag(control, 100, 120, 0, 30); // bottom edge: the ratio is not kept
    Settle();
    EXPECT_EQ(control->GetSize(), wxSize(200, 155));
}

TEST_F(PictureControlTest, ContextMenuOffersCopyCutAndOriginalSize)
{
    // The menu is handed to the caller, and the unique_ptr frees it.
    const std::unique_ptr<wxMenu> menu = wxPictureControl::CreateContextMenu();
    ASSERT_EQ(menu->GetMenuItemCount(), 3u);
    const int ids[] = { wxID_COPY, wxID_CUT, wxPictureControl::kIdOriginalSize };
    const char* labels[] = { "Copy", "Cut", "Set to original size" };
    for (int i = 0; i < 3; ++i) {
        const wxMenuItem* item = menu->FindItemByPosition(i);
        EXPECT_EQ(item->GetId(), ids[i]);
        EXPECT_EQ(item->GetItemLabelText(), labels[i]);
    }
    wxPictureControl control(panel, 5, wxPoint(10, 10), wxSize(50, 50));
    // The control must enable Copy and Cut even when the update event arrives disabled and the
    // control holds no picture.
    for (int id : { wxID_COPY, wxID_CUT }) {
        wxUpdateUIEvent update(id);
        update.Enable(false);
        Send(&control, update);
        EXPECT_TRUE(update.GetEnabled());
    }
}

} // namespace
} // namespace rv
