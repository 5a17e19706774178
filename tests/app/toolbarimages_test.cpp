// The tool bars' pictures as the program loads them: each tool a pictogram of its own at the bars'
// size, and a greyed form that reads as greyed on a light and on a dark tool bar.
#include <gtest/gtest.h>
#include <set>
#include <vector>
#include <wx/image.h>
#include <wx/toolbar.h>

#include "app/mainframe.h"
#include "app/myapp.h"
#include "apptest.h"

namespace rv::test {
namespace {

// The picture's colour and alpha bytes, to tell pictures apart.
std::vector<unsigned char> Pixels(const wxImage& image)
{
    // Works on a copy because InitAlpha changes the image, so every picture yields the same layout
    // of bytes whether or not it came with an alpha channel.
    wxImage copy = image.Copy();
    if (!copy.HasAlpha()) {
        copy.InitAlpha();
    }
    const int count = copy.GetWidth() * copy.GetHeight();
    // The bytes are all RGB triples first and then one alpha byte per pixel; a 16×16 picture gives
    // 768 + 256 = 1024 bytes.
    std::vector<unsigned char> bytes(copy.GetData(), copy.GetData() + 3 * count);
    bytes.insert(bytes.end(), copy.GetAlpha(), copy.GetAlpha() + count);
    return bytes;
}

// A lettered tile (the stand-in the tool bars had before their pictograms): a square whose outer
// ring is one colour all round, its four corners left out.
bool IsTile(const wxImage& image)
{
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    // The reference colour is read at (1, 0), the first ring pixel after the skipped top-left
    // corner.
    const wxImage::RGBValue first(image.GetRed(1, 0), image.GetGreen(1, 0), image.GetBlue(1, 0));
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            const bool corner = (x == 0 || x == w - 1) && (y == 0 || y == h - 1);
            const bool ring = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            if (!ring || corner) {
                continue;
            }
            // Any ring pixel that is see-through or differs from the reference colour means the
            // picture is not a tile.
            if (image.IsTransparent(x, y) || image.GetRed(x, y) != first.red || image.GetGreen(x, y) != first.green
                || image.GetBlue(x, y) != first.blue) {
                return false;
            }
        }
    }
    return true;
}

// Holds what one picture looks like, measured over its visible pixels only.
struct Look {
    int opacity = 0; // the highest alpha
    int contrast = 0; // the spread of luminance over the pixels that show
    // Stays true only while every visible pixel has equal red, green and blue; a fully see-through
    // picture keeps opacity 0, contrast 0 and colourless true.
    bool colourless = true;
};

Look LookOf(const wxImage& image)
{
    wxImage copy = image.Copy();
    if (!copy.HasAlpha()) {
        copy.InitAlpha();
    }
    Look look;
    int darkest = 255;
    int lightest = 0;
    for (int y = 0; y < copy.GetHeight(); ++y) {
        for (int x = 0; x < copy.GetWidth(); ++x) {
            const int alpha = copy.GetAlpha(x, y);
            if (alpha == 0) {
                continue;
            }
            const int r = copy.GetRed(x, y);
            const int g = copy.GetGreen(x, y);
            const int b = copy.GetBlue(x, y);
            look.opacity = std::max(look.opacity, alpha);
            look.colourless = look.colourless && r == g && g == b;
            // Weighted luminance on a 0–255 scale; for (200, 40, 40) it is (59800 + 23480 + 4560)
            // / 1000 = 87.
            const int luminance = (299 * r + 587 * g + 114 * b) / 1000;
            darkest = std::min(darkest, luminance);
            lightest = std::max(lightest, luminance);
        }
    }
    // With no visible pixel, darkest stays 255 and lightest stays 0, so the clamp turns −255 into
    // a contrast of 0.
    look.contrast = std::max(0, lightest - darkest);
    return look;
}

TEST(ToolBarImages, EveryToolHasAPictogramOfItsOwnAndAGreyedForm)
{
    MyApp& app = wxGetApp();
    std::set<std::vector<unsigned char>> seen;
    int tools = 0;
    for (wxToolBar* bar : { app.GetMainToolBar(), app.GetDiagramToolBar() }) {
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->GetToolBitmapSize(), wxSize(16, 16));
        for (size_t i = 0; i < bar->GetToolsCount(); ++i) {
            const wxToolBarToolBase* tool = bar->GetToolByPos(static_cast<int>(i));
            // Separators and controls carry no pictogram, so only buttons are checked and counted.
            if (!tool->IsButton()) {
                continue;
            }
            ++tools;
            // Failures name the tool by its short help text.
            SCOPED_TRACE(tool->GetShortHelp().utf8_string());
            const wxBitmap normal = tool->GetNormalBitmap();
            ASSERT_TRUE(normal.IsOk());
            EXPECT_EQ(normal.GetSize(), bar->GetToolBitmapSize());
            const wxImage image = normal.ConvertToImage();
            EXPECT_FALSE(IsTile(image)) << "a lettered tile, not a pictogram";
            // The set spans both bars, so insert fails for a picture byte-identical to any earlier
            // tool's.
            EXPECT_TRUE(seen.insert(Pixels(image)).second) << "the same picture as another tool";

            const wxBitmap disabled = tool->GetDisabledBitmap();
            ASSERT_TRUE(disabled.IsOk()) << "no greyed form: the toolkit would make a lighter copy, which "
                                            "stands out on a dark tool bar instead of fading";
            EXPECT_EQ(disabled.GetSize(), normal.GetSize());
            const Look shown = LookOf(image);
            const Look greyed = LookOf(disabled.ConvertToImage());
            EXPECT_TRUE(greyed.colourless);
            EXPECT_GT(greyed.opacity, 0) << "the greyed tool vanishes";
            // With a fully opaque shown picture (255), the greyed form may reach at most 127.
            EXPECT_LE(greyed.opacity, shown.opacity / 2) << "the background must show through";
            // Integer halving plus one lets a shown contrast of 1 still allow a greyed contrast of
            // 1.
            EXPECT_LE(greyed.contrast, shown.contrast / 2 + 1);
        }
    }
    // Counts buttons over both bars together.
    EXPECT_GE(tools, 40);
}

TEST(ToolBarImages, TheGreyedFormKeepsTheShapeAndFades)
{
    // One opaque reddish pixel and one fully see-through black pixel, to check both cases at once.
    wxImage image(2, 1);
    image.SetRGB(0, 0, 200, 40, 40);
    image.SetRGB(1, 0, 0, 0, 0);
    image.SetAlpha();
    image.SetAlpha(0, 0, 255);
    image.SetAlpha(1, 0, 0);
    const wxImage greyed = GreyedToolImage(image);
    ASSERT_EQ(greyed.GetSize(), image.GetSize());
    EXPECT_EQ(greyed.GetAlpha(1, 0), 0) << "what was see-through stays so";
    EXPECT_GT(greyed.GetAlpha(0, 0), 0);
    // Less than 128 means the opaque pixel keeps under half of its full alpha.
    EXPECT_LT(greyed.GetAlpha(0, 0), 128);
    EXPECT_EQ(greyed.GetRed(0, 0), greyed.GetGreen(0, 0));
    EXPECT_EQ(greyed.GetGreen(0, 0), greyed.GetBlue(0, 0));
}

} // namespace
} // namespace rv::test
