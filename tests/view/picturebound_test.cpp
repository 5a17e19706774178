// The bound on what the pictures of one worksheet take once shown holds for a file opened as the
// program opens it, whatever a picture's header says: a size beyond every count, or a header the
// toolkit reads otherwise than the count did, refuses the worksheet with the bound named.
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <wx/msgdlg.h>

#include "core/base64.h"
#include "document/worksheetrecords.h"
#include "support/dialoganswer.h"
#include "support/support.h"
#include "viewfixture.h"

namespace rv::test {
namespace {

// A packed bitmap of 40 x 30 pixels at one bit a pixel, all of them black.
std::string Bitmap40x30()
{
    std::string bytes;
    const auto put = [&bytes](std::uint32_t v, int size) {
        for (int i = 0; i < size; ++i)
            bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put(40, 4);
    put(40, 4);
    put(30, 4);
    put(1, 2);
    put(1, 2);
    put(0, 4);
    put(8 * 30, 4);
    bytes += std::string(16, '\0');
    put(0x000000, 4);
    put(0xFFFFFF, 4);
    return bytes + std::string(8 * 30, '\0');
}

// An XPM image of `width` x `height` in one colour, whose header follows `before`.
std::string Xpm(const std::string& before, int width, int height)
{
    std::string text = "/* XPM */" + before + "\"a c #000000\",\n";
    for (int y = 0; y < height; ++y)
        text += "\"" + std::string(static_cast<std::size_t>(width), 'a') + "\",\n";
    return text + "};\n";
}

std::string PictureElement(int n, const char* type, const std::string& bytes)
{
    std::string base64;
    Base64Encode(bytes.data(), static_cast<unsigned>(bytes.size()), base64);
    const std::string name = "Picture" + std::to_string(n);
    return "<" + name + "><WinXPos>20</WinXPos><WinYPos>" + std::to_string(40 * n) + "</WinYPos><WinWidth>40</WinWidth>"
        + "<WinHeight>30</WinHeight><Type>" + type + "</Type><DataBase64><![CDATA[" + base64 + "]]></DataBase64></"
        + name + ">\n";
}

class PictureBoundTest : public ViewTest {
protected:
    TemporaryDirectory folder;
};

// Three bitmaps of 40 x 30 under a bound of two: behind an XPM picture whose header wrapped the
// count below 0, or that the count read as 1 x 1 where the toolkit reads 60 x 60, they opened
// without a word (in the program thirty bitmaps of 8192 x 4096 took 3.2 GB and 38 s to open).
TEST_F(PictureBoundTest, AnXpmHeaderBeyondTheCountOrReadOtherwiseRefusesTheWorksheet)
{
    const long long kept = SetWorksheetPicturePixels(2 * 40 * 30);
    const std::unique_ptr<void, std::function<void(void*)>> restore(
        reinterpret_cast<void*>(1), [kept](void*) { SetWorksheetPicturePixels(kept); });
    const struct {
        const char* what;
        std::string xpm;
    } cases[] = {
        { "-1 x -1", Xpm("\n\"-1 -1 1 1\",\n", 1, 1) },
        { "3037000500 x 3037000500", Xpm("\n\"3037000500 3037000500 1 1\",\n", 1, 1) },
        { "a comment opening in single quotes", Xpm(" '/*' \"60 60 1 1\",\n", 60, 60) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string content = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Ravelo_Vektis_Document version=\"6.07\">\n"
                              "<Functions count=\"1\"><Function1>[a] = 1</Function1></Functions>\n";
        content += PictureElement(1, "XPM", c.xpm);
        for (int n = 2; n <= 4; ++n)
            content += PictureElement(n, "Dib", Bitmap40x30());
        content += "</Ravelo_Vektis_Document>\n";
        const std::string file = (folder / "pictures.kvx").string();
        std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
        const std::size_t documents = Manager().GetDocumentsVector().size();
        wxString said;
        TRVView* opened = nullptr;
        wxTEST_DIALOG(opened = Open(file),
            DialogAnswer<wxMessageDialog>(
                [&said](wxMessageDialog& box) {
                    said = box.GetMessage();
                    return static_cast<int>(wxID_OK);
                },
                "the worksheet refused"));
        EXPECT_EQ(opened, nullptr);
        EXPECT_NE(said.find("at most 2400 pixels in all"), wxString::npos) << said;
        EXPECT_EQ(Manager().GetDocumentsVector().size(), documents);
    }
}

} // namespace
} // namespace rv::test
