// "Save metafiles as bitmaps" turns each metafile of a worksheet into a bitmap of the size its
// header gives, as long as the worksheet's pictures stay within the bound that opening it holds
// them to; beyond it the metafile is saved as the metafile it is. A worksheet holding a metafile
// whose header claimed 100000 x 100000 opened fine (a metafile unpacks nothing), and the next save
// with the option set made a bitmap of that size: gigabytes, an assertion or a crash, and a save
// that the bound refused to open again.
#include <climits>
#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include <wx/testing.h>

#include "app/myapp.h"
#include "apptest.h"
#include "controls/picturectrl.h"
#include "core/base64.h"
#include "core/settings.h"
#include "document/trvdocument.h"
#include "document/worksheetrecords.h"
#include "platform/emffixture.h"
#include "support/fileselector.h"
#include "support/settle.h"
#include "support/support.h"
#include "support/userway.h"
#include "view/trvview.h"
#include "worksheettest.h"

namespace rv::test {
namespace {

// The metafile of 80 x 40 pixels with its left half red, its header saying `width` x `height`:
// its frame, in 0.01 mm, on a reference device of 100 pixels a millimetre.
std::vector<std::uint8_t> MetafileOfSize(int width, int height)
{
    std::vector<std::uint8_t> bytes = HalfRedMetafile();
    EmfBuilder::Patch(bytes, 32, static_cast<std::uint32_t>(width));
    EmfBuilder::Patch(bytes, 36, static_cast<std::uint32_t>(height));
    for (const std::size_t at : { 72, 76 })
        EmfBuilder::Patch(bytes, at, 100);
    for (const std::size_t at : { 80, 84 })
        EmfBuilder::Patch(bytes, at, 1);
    return bytes;
}

std::string Base64Text(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    Base64Encode(reinterpret_cast<const char*>(bytes.data()), static_cast<unsigned>(bytes.size()), text);
    return text;
}

std::string WorksheetWith(const std::vector<std::vector<std::uint8_t>>& metafiles)
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Ravelo_Vektis_Document version=\"6.07\">\n"
           "<Functions count=\"1\"><Function1>[a] = 1</Function1></Functions>\n";
    int n = 0;
    for (const std::vector<std::uint8_t>& bytes : metafiles) {
        ++n;
        out << "<Picture" << n << "><WinXPos>20</WinXPos><WinYPos>" << 60 * n
            << "</WinYPos><WinWidth>80</WinWidth><WinHeight>40</WinHeight><Type>EnhMetaFile</Type><Size>"
            << bytes.size() << "</Size><DataBase64><![CDATA[" << Base64Text(bytes) << "]]></DataBase64></Picture" << n
            << ">\n";
    }
    out << "</Ravelo_Vektis_Document>\n";
    return out.str();
}

std::string SavedText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The type and the bytes of each picture of a saved file, in file order.
struct StoredPicture {
    std::string type;
    std::vector<std::uint8_t> bytes;
};

std::vector<StoredPicture> StoredPictures(const std::string& path)
{
    const std::string text = SavedText(path);
    std::vector<StoredPicture> pictures;
    for (std::size_t at = text.find("<Picture1>"); at != std::string::npos;) {
        const std::size_t type = text.find("<Type>", at) + 6;
        const std::size_t data = text.find("<![CDATA[", at) + 9;
        StoredPicture stored { text.substr(type, text.find('<', type) - type), {} };
        std::string bytes;
        const std::string base64 = text.substr(data, text.find("]]>", data) - data);
        Base64Decode(
            reinterpret_cast<const unsigned char*>(base64.data()), static_cast<unsigned>(base64.size()), bytes);
        stored.bytes.assign(bytes.begin(), bytes.end());
        pictures.push_back(stored);
        at = text.find("<Picture" + std::to_string(pictures.size() + 1) + ">", at);
    }
    return pictures;
}

class MetafileSaveTest : public testing::Test {
protected:
    MetafileSaveTest() { wxGetApp().Settings().options |= kOptMetafilesAsBitmaps; }
    ~MetafileSaveTest() override
    {
        wxGetApp().Settings().options = options_;
        SetWorksheetPicturePixels(bound_);
    }

    // Save as from the File menu into `path`, then the worksheet closed; whether the save was
    // taken (the worksheet then holds no changes).
    static bool SaveAsAndClose(TRVView* view, const std::string& path)
    {
        wxTEST_DIALOG(
            EXPECT_TRUE(user::ChooseMenu(user::MenuFrame(), "File/Save as..")), ChooseFile(wxString::FromUTF8(path)));
        Settle();
        const bool saved = !view->GetRVDocument()->IsModified();
        EXPECT_TRUE(user::ChooseMenu(user::MenuFrame(), wxID_CLOSE));
        Settle();
        return saved;
    }

    const int options_ = wxGetApp().Settings().options;
    const long long bound_ = WorksheetPicturePixels();
    WorksheetsKept kept_;
    TemporaryDirectory folder;
};

// Under a bound of one and a half pictures of 80 x 40: a metafile within it is saved as a bitmap
// of its size, one whose header claims more, or whose bitmap would take the worksheet beyond the
// bound beside another, is saved as its own bytes; the save is taken and the worksheet opens again
// with each picture as it was saved.
TEST_F(MetafileSaveTest, AMetafileBeyondThePictureBoundIsSavedAsItIs)
{
    SetWorksheetPicturePixels(80 * 60);
    // The metafile as the program takes it from the clipboard and saves it without the option.
    const std::vector<std::uint8_t> legit = HalfRedMetafile();
    struct Picture {
        std::vector<std::uint8_t> bytes;
        const char* type;
        wxSize size; // of the bitmap
    };
    const struct {
        const char* what;
        std::vector<Picture> pictures;
    } cases[] = {
        { "80 x 40", { { legit, "XPM", wxSize(80, 40) } } },
        { "80 x 60, at the bound", { { MetafileOfSize(80, 60), "XPM", wxSize(80, 60) } } },
        { "80 x 61, a row beyond it", { { MetafileOfSize(80, 61), "EnhMetaFile", {} } } },
        { "100000 x 100000", { { MetafileOfSize(100000, 100000), "EnhMetaFile", {} } } },
        { "the largest int each way", { { MetafileOfSize(INT_MAX, INT_MAX), "EnhMetaFile", {} } } },
        { "1 x 100000000", { { MetafileOfSize(1, 100000000), "EnhMetaFile", {} } } },
        { "two of 80 x 40: the second beyond the bound beside the first",
            { { legit, "XPM", wxSize(80, 40) }, { legit, "EnhMetaFile", {} } } },
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ++round;
        const std::string made = (folder / ("made" + std::to_string(round) + ".kvx")).string();
        const std::string saved = (folder / ("saved" + std::to_string(round) + ".kvx")).string();
        std::vector<std::vector<std::uint8_t>> metafiles;
        for (const Picture& p : c.pictures)
            metafiles.push_back(p.bytes);
        std::ofstream(made, std::ios::binary) << WorksheetWith(metafiles);
        TRVView* view = OpenWorksheet(wxString::FromUTF8(made));
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(SaveAsAndClose(view, saved)) << "the save was taken";

        const std::vector<StoredPicture> stored = StoredPictures(saved);
        ASSERT_EQ(stored.size(), c.pictures.size());
        for (std::size_t i = 0; i < stored.size(); ++i) {
            EXPECT_EQ(stored[i].type, c.pictures[i].type) << "picture " << i + 1;
            if (stored[i].type == "EnhMetaFile") {
                EXPECT_EQ(stored[i].bytes, c.pictures[i].bytes) << "picture " << i + 1;
            }
        }

        TRVView* again = OpenWorksheet(wxString::FromUTF8(saved));
        ASSERT_NE(again, nullptr) << "the saved worksheet opens";
        std::vector<wxPictureControl*> shown;
        for (wxWindow* child : again->GetEditor()->GetChildren())
            if (auto* picture = dynamic_cast<wxPictureControl*>(child))
                shown.push_back(picture);
        ASSERT_EQ(shown.size(), c.pictures.size());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            SCOPED_TRACE("picture " + std::to_string(i + 1));
            if (std::string(c.pictures[i].type) == "EnhMetaFile") {
                auto* metafile = dynamic_cast<wxMetafileControl*>(shown[i]);
                ASSERT_NE(metafile, nullptr);
                EXPECT_EQ(metafile->GetMetafile()->GetBits(), c.pictures[i].bytes);
            } else {
                auto* bitmap = dynamic_cast<wxBitmapControl*>(shown[i]);
                ASSERT_NE(bitmap, nullptr);
                EXPECT_EQ(bitmap->GetOriginalSize(), c.pictures[i].size);
            }
        }
        again->GetRVDocument()->Modify(false);
        EXPECT_TRUE(user::ChooseMenu(user::MenuFrame(), wxID_CLOSE));
        Settle();
    }
}

} // namespace
} // namespace rv::test
