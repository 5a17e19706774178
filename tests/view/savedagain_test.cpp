// Worksheets the program saved, opened and saved again untouched: the second file holds what the
// first held. Each window's place in the worksheet (its stored place plus the stored scroll) and
// size, and the stored top line, for worksheets saved scrolled down to their end (in both file
// formats) and at another zoom; a worksheet an older version saved at a zoom; the diagram's current
// graph; a picture that cannot be shown; and the zoom box after the reopen.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <wx/msgdlg.h>

#include "app/mainframe.h"
#include "document/trvdocument.h"
#include "support/dialoganswer.h"
#include "support/storedgraphs.h"
#include "support/storedlayout.h"
#include "support/support.h"
#include "viewfixture.h"

namespace rv::test {
namespace {

// A 4 x 2 XPM picture, as the program stores one.
constexpr char kPictureElement[]
    = "<WinWidth>48</WinWidth><WinHeight>24</WinHeight><Type>XPM</Type><Size>102</Size><DataBase64><![CDATA["
      "LyogWFBNICovCnN0YXRpYyBjb25zdCBjaGFyICpwaWN0dXJlW10gPSB7CiI0IDIgMiAxIiwKInIgYyAjRkYwMDAwIiwKImIgYyAjMDAwMEZG"
      "IiwKInJyYmIiLAoiYmJyciIKfTsK]]></DataBase64>";

// A worksheet of `lines` lines with a diagram at each place of `diagrams` (1/96 inch from the
// worksheet's top), and a picture and an equations window at each place of `others`.
std::string Worksheet(int lines, const std::vector<int>& diagrams, const std::vector<int>& others)
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Ravelo_Vektis_Document version=\"6.07\">\n<Functions count=\""
        << lines << "\">";
    for (int i = 1; i <= lines; ++i)
        out << "<Function" << i << ">[a" << i << "] = " << i << "</Function" << i << ">\n";
    out << "</Functions>\n<Editor><Zoom>100</Zoom><ScrollLine>0</ScrollLine></Editor>\n";
    int n = 0;
    for (int y : diagrams) {
        ++n;
        out << "<Diagram" << n << "><Points>20</Points><WinXPos>" << 250 + n << "</WinXPos><WinYPos>" << y
            << "</WinYPos><WinWidth>378</WinWidth><WinHeight>267</WinHeight></Diagram" << n << ">\n";
    }
    n = 0;
    for (int y : others) {
        ++n;
        out << "<Picture" << n << "><WinXPos>20</WinXPos><WinYPos>" << y << "</WinYPos>" << kPictureElement
            << "</Picture" << n << ">\n";
    }
    n = 0;
    for (int y : others) {
        ++n;
        out << "<Equations" << n << "><WinXPos>100</WinXPos><WinYPos>" << y + 40
            << "</WinYPos><WinWidth>200</WinWidth><WinHeight>96</WinHeight><Equations>x = " << n
            << "</Equations></Equations" << n << ">\n";
    }
    out << "</Ravelo_Vektis_Document>\n";
    return out.str();
}

class SavedAgainTest : public ViewTest {
protected:
    // Opens `content`, scrolls its view to the end of its lines and saves it as the program does;
    // then opens that file and saves it again untouched. The two saved files' layouts.
    std::pair<StoredLayout, StoredLayout> SaveScrolledDownTwice(const std::string& content, const std::string& name)
    {
        const std::string made = (folder / (name + "-made.kvx")).string();
        const std::string first = (folder / (name + "-first.kvx")).string();
        const std::string second = (folder / (name + "-second.kvx")).string();
        std::ofstream(made, std::ios::binary) << content;
        TRVView* view = Open(made);
        EXPECT_NE(view, nullptr);
        if (view == nullptr)
            return {};
        TRVEdit* editor = view->GetEditor();
        // The view at the end of the lines, as Ctrl+End leaves it.
        editor->ScrollBy(editor->GetLastLineIndex() - 10 - editor->GetTopLineIndex(), 0);
        Settle();
        EXPECT_GT(editor->GetTopLineIndex(), editor->GetLastLineIndex() / 2);
        EXPECT_TRUE(view->GetRVDocument()->SaveFile(first));
        Manager().CloseDocument(view->GetRVDocument(), true);
        Settle();

        TRVView* reopened = Open(first);
        EXPECT_NE(reopened, nullptr);
        if (reopened == nullptr)
            return {};
        EXPECT_TRUE(reopened->GetRVDocument()->SaveFile(second));
        Manager().CloseDocument(reopened->GetRVDocument(), true);
        Settle();
        return { ReadLayout(first), ReadLayout(second) };
    }

    static void ExpectSameLayout(const StoredLayout& first, const StoredLayout& second)
    {
        EXPECT_EQ(second.scrollLine, first.scrollLine);
        ASSERT_EQ(second.names, first.names);
        for (std::size_t i = 0; i < first.windows.size(); ++i) {
            SCOPED_TRACE(first.names[i]);
            for (std::size_t k = 0; k < 4; ++k)
                EXPECT_EQ(second.windows[i][k], first.windows[i][k]) << "field " << k;
        }
    }

    // Types the zoom into the main tool bar's zoom box and presses Return there.
    static void ZoomTo(int percent)
    {
        RVZoomBox* box = wxGetApp().GetZoomBox();
        ASSERT_NE(box, nullptr);
        box->SetValue(wxString::Format("%d%%", percent));
        wxCommandEvent enter(wxEVT_TEXT_ENTER, box->GetId());
        enter.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(enter);
        Settle();
    }

    // Opens `path`, zooms to `percent`, saves to `saved` and closes it.
    void ZoomAndSave(const std::string& path, int percent, const std::string& saved)
    {
        TRVView* view = Open(path);
        ASSERT_NE(view, nullptr);
        ZoomTo(percent);
        EXPECT_EQ(view->GetRVDocument()->Zoom, percent);
        ASSERT_TRUE(view->GetRVDocument()->SaveFile(saved));
        view->GetRVDocument()->Modify(false); // as the save command leaves it
        Manager().CloseDocument(view->GetRVDocument(), true);
        Settle();
    }

    TemporaryDirectory folder;
};

TEST_F(SavedAgainTest, AWorksheetSavedAtTheEndOfItsLinesKeepsEveryWindowsPlace)
{
    const auto [first, second] = SaveScrolledDownTwice(Worksheet(200, { 20, 320 }, { 1500 }), "lines200");
    ASSERT_EQ(first.names.size(), 4u);
    // The program saved the worksheet scrolled down: the windows above the view lie far above it.
    EXPECT_GT(first.scrollPosY, 3200);
    EXPECT_NEAR(first.windows[0][1], 20, 1);
    EXPECT_NEAR(first.windows[1][1], 320, 1);
    ExpectSameLayout(first, second);
}

TEST_F(SavedAgainTest, ALongWorksheetWithTwentyDiagramsKeepsEveryWindowsPlaceAndItsTopLine)
{
    std::vector<int> diagrams;
    for (int i = 0; i < 20; ++i)
        diagrams.push_back(20 + i * 9000);
    const auto [first, second] = SaveScrolledDownTwice(Worksheet(10000, diagrams, { 4000, 90000 }), "lines10000");
    ASSERT_EQ(first.names.size(), 24u);
    EXPECT_GT(first.scrollLine, 9000);
    EXPECT_NEAR(first.windows[19][1], 20 + 19 * 9000, 1);
    ExpectSameLayout(first, second);
}

// A default diagram, an equations window and a picture of 24 x 16 (pasted pictures keep their size,
// below what a drag makes), saved at 70 %, reopened and saved at 100 %, three times over: every
// window where it was and as large. The file held pixels of the zoom, divided back on each load (the
// diagram shrank to 373 x 263 in three rounds), and the load made every window at least 20 high.
TEST_F(SavedAgainTest, ASaveAtAnotherZoomKeepsEveryWindowsPlaceAndSize)
{
    const std::string made = (folder / "zoom.kvx").string();
    std::string content = Worksheet(3, { 20 }, { 150 });
    const std::size_t picture = content.find("<WinWidth>48</WinWidth><WinHeight>24</WinHeight>");
    ASSERT_NE(picture, std::string::npos);
    content.replace(picture, 48, "<WinWidth>24</WinWidth><WinHeight>16</WinHeight>");
    std::ofstream(made, std::ios::binary) << content;
    const std::string start = (folder / "zoom-start.kvx").string();
    ZoomAndSave(made, 100, start);
    const StoredLayout before = ReadLayout(start);
    ASSERT_EQ(before.names, (std::vector<std::string> { "Diagram1", "Picture1", "Equations1" }));
    EXPECT_EQ(before.windows[0], (std::vector<long> { 251, 20, 378, 267 }));
    EXPECT_EQ(before.windows[1], (std::vector<long> { 20, 150, 24, 16 }));
    std::string path = start;
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        const std::string atSeventy = (folder / ("zoom70-" + std::to_string(round) + ".kvx")).string();
        const std::string atHundred = (folder / ("zoom100-" + std::to_string(round) + ".kvx")).string();
        ZoomAndSave(path, 70, atSeventy);
        ZoomAndSave(atSeventy, 100, atHundred);
        ExpectSameLayout(before, ReadLayout(atSeventy));
        ExpectSameLayout(before, ReadLayout(atHundred));
        path = atHundred;
    }
}

// A worksheet saved at a zoom the zoom box does not list, typed into it, shows that zoom in the box
// when reopened, not the zoom of the worksheet in front before.
TEST_F(SavedAgainTest, TheZoomBoxShowsTheZoomOfAReopenedWorksheet)
{
    const std::string made = (folder / "box.kvx").string();
    const std::string saved = (folder / "box70.kvx").string();
    std::ofstream(made, std::ios::binary) << Worksheet(3, {}, {});
    ZoomAndSave(made, 70, saved);
    RVZoomBox* box = wxGetApp().GetZoomBox();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->FindString("70%"), wxNOT_FOUND) << "a zoom the list does not offer";
    TRVView* view = Open(saved);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetRVDocument()->Zoom, 70);
    EXPECT_EQ(box->GetValue(), "70%");
    EXPECT_EQ(wxGetApp().GetZoom(), 70);
}

// The diagram's current graph (the second, chosen by a click on its legend row) comes back as saved,
// and is saved so again.
TEST_F(SavedAgainTest, TheCurrentGraphOfADiagramComesBackAsSaved)
{
    const std::string graphs
        = "<AkGraph>2</AkGraph><Graph1><Points>2</Points><Name>f1(x)</"
          "Name><XValuesBase64><![CDATA[AAAAAAAAAAAAAAAAAADwPw=="
          "]]></XValuesBase64><YValuesBase64><![CDATA[AAAAAAAAAAAAAAAAAAAAAAAAAAAAAPA/AAAAAAAAAAA=]]></YValuesBase64>"
          "</Graph1><Graph2><Points>2</Points><Name>f2(x)</Name><XValuesBase64><![CDATA[AAAAAAAAAAAAAAAAAADwPw==]]>"
          "</XValuesBase64><YValuesBase64><![CDATA[AAAAAAAAAAAAAAAAAAAAAAAAAAAAAOA/AAAAAAAAAAA=]]></YValuesBase64>"
          "</Graph2>";
    std::string content = Worksheet(2, { 20 }, {});
    content.insert(content.find("</Diagram1>"), graphs);
    const std::string made = (folder / "current.kvx").string();
    std::ofstream(made, std::ios::binary) << content;
    std::string path = made;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        TRVView* view = Open(path);
        ASSERT_NE(view, nullptr);
        const auto diagrams = Children<TRVGraphControl>(view);
        ASSERT_EQ(diagrams.size(), 1u);
        EXPECT_EQ(diagrams[0]->Data.AkGraph, 2);
        EXPECT_EQ(diagrams[0]->Data.Graphs.GetCurrentNumber(), 2) << "the graph the cursors follow";
        path = (folder / ("current" + std::to_string(round) + ".kvx")).string();
        ASSERT_TRUE(view->GetRVDocument()->SaveFile(path));
        view->GetRVDocument()->Modify(false);
        Manager().CloseDocument(view->GetRVDocument(), true);
        Settle();
        bool found = false;
        EXPECT_EQ(ElementAfter(ReadAll(path), 0, "AkGraph", found), 2);
        EXPECT_TRUE(found);
    }
}

// A worksheet that an older version saved at 70 % holds its windows as they were drawn at 70 %: it
// opens as it did, each window drawn that size at 70 %.
TEST_F(SavedAgainTest, AWorksheetThatAnOlderVersionSavedAtAZoomOpensAsItDid)
{
    std::string content = Worksheet(3, { 20 }, {});
    const std::size_t zoom = content.find("<Zoom>100</Zoom>");
    ASSERT_NE(zoom, std::string::npos);
    content.replace(zoom, 16, "<Zoom>70</Zoom>");
    const std::size_t size = content.find("<WinWidth>378</WinWidth><WinHeight>267</WinHeight>");
    ASSERT_NE(size, std::string::npos);
    content.replace(size, 50, "<WinWidth>274</WinWidth><WinHeight>194</WinHeight>");
    const std::string made = (folder / "older70.kvx").string();
    std::ofstream(made, std::ios::binary) << content;
    TRVView* view = Open(made);
    ASSERT_NE(view, nullptr);
    const wxSize ppi = view->GetEditorPPI();
    const auto diagrams = Children<TRVGraphControl>(view);
    ASSERT_EQ(diagrams.size(), 1u);
    EXPECT_EQ(diagrams[0]->GetSize(), wxSize(274 * ppi.x / 96, 194 * ppi.y / 96));
    // Saved again, it holds the worksheet's own size: what it is drawn at 70 %, divided by the zoom.
    const std::string saved = (folder / "older70-saved.kvx").string();
    ASSERT_TRUE(view->GetRVDocument()->SaveFile(saved));
    const StoredLayout layout = ReadLayout(saved);
    ASSERT_EQ(layout.windows.size(), 1u);
    const float ratio = view->GetEditor()->GetZoom();
    EXPECT_NEAR(layout.windows[0][2], 274 / ratio, 1.5);
    EXPECT_NEAR(layout.windows[0][3], 194 / ratio, 1.5);
}

// An older-format worksheet whose picture cannot be decoded (its bytes are no picture of its type)
// opens without a toolkit assertion or message, and the next save keeps the picture as it was
// stored: its type and its bytes. The save wrote no picture, and the bytes were lost unsaid.
TEST_F(SavedAgainTest, AnUndecodablePictureIsSavedBackAsItWasStored)
{
    const std::string bytes = "not a picture";
    for (const char* type : { "XPM", "Dib", "EnhMetaFile" }) {
        SCOPED_TRACE(type);
        const std::string content = std::string("Ravelo Vektis V 6.07\r\nFunktions_Anz  :1\r\n[a] = 1\r\n")
            + "[Picture #]  :0\r\nPicture_Type  :" + type + "\r\nPicture_Size  :" + std::to_string(bytes.size())
            + "\r\nPicture_Data  :\r\n" + bytes
            + "\r\nPicture_XPos  :20\r\nPicture_YPos  :40\r\nPicture_Width  :30\r\nPicture_Height  :30\r\n";
        const std::string made = (folder / (std::string("undecodable-") + type + ".kvx")).string();
        const std::string saved = (folder / (std::string("undecodable-") + type + "-saved.kvx")).string();
        std::ofstream(made, std::ios::binary) << content;
        LogCapture log;
        TRVView* view = Open(made);
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(Children<wxPictureControl>(view).size(), 1u) << "the picture keeps its place";
        for (wxWindow* child : view->GetEditor()->GetChildren()) {
            child->Refresh();
            child->Update();
        }
        ASSERT_TRUE(view->GetRVDocument()->SaveFile(saved));
        EXPECT_TRUE(log.Messages().empty()) << log.Messages().front();
        const std::string text = ReadAll(saved);
        bool found = false;
        EXPECT_EQ(ElementAfter(text, text.find("<Picture1>"), "Size", found), long(bytes.size()));
        EXPECT_NE(text.find(std::string("<Type>") + type + "</Type>"), std::string::npos) << text;
        // Base64 of the bytes.
        EXPECT_NE(text.find("bm90IGEgcGljdHVyZQ=="), std::string::npos);
        view->GetRVDocument()->Modify(false);
        Manager().CloseDocument(view->GetRVDocument(), true);
        Settle();
    }
}

// A worksheet whose graph values or picture are stored damaged opens as the program opens it with
// the damaged part left out and named in one box, the rest as it stands; a save and a reopen keep
// the rest and say nothing more. The values opened as other numbers without a word ("!" read X = 0
// and 1 as 6.38E-304 and -2.375), and the next save kept them.
TEST_F(SavedAgainTest, DamagedValuesAreLeftOutAndNamedWhenTheWorksheetOpens)
{
    const std::string x = test::kStoredZeroOne;
    const auto graph = test::StoredGraph;
    const std::string picture = kPictureElement;
    const std::size_t data = picture.find("<![CDATA[") + 9;
    const struct {
        const char* what;
        std::string x;
        std::string picture;
        const char* named; // empty: nothing is damaged
    } cases[] = {
        { "a stray '!'", x.substr(0, 5) + "!" + x.substr(5), picture,
            "The values of graph 'y(x)' of diagram 1 could not be read" },
        { "an '=' in the middle", x.substr(0, 8) + "=" + x.substr(8), picture,
            "The values of graph 'y(x)' of diagram 1 could not be read" },
        { "a letter beyond ASCII", x.substr(0, 5) + "\xC3\xA9" + x.substr(5), picture,
            "The values of graph 'y(x)' of diagram 1 could not be read" },
        { "8 bytes for 2 points", "AAAAAAAAAAA=", picture,
            "The values of graph 'y(x)' of diagram 1 could not be read" },
        { "a '*' in the picture", x, picture.substr(0, data + 10) + "*" + picture.substr(data + 10),
            "Picture 1 of the worksheet could not be read" },
        { "nothing damaged, wrapped as another writer wraps", x.substr(0, 12) + "\r\n" + x.substr(12), picture, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string content = Worksheet(2, { 20 }, {});
        content.insert(content.find("</Diagram1>"), graph(1, "y(x)", c.x) + graph(2, "kept", x));
        content.insert(content.find("</Ravelo_Vektis_Document>"),
            "<Picture1><WinXPos>20</WinXPos><WinYPos>300</WinYPos>" + c.picture + "</Picture1>\n");
        const std::string made = (folder / "damaged.kvx").string();
        const std::string saved = (folder / "damaged-saved.kvx").string();
        std::ofstream(made, std::ios::binary | std::ios::trunc) << content;
        const bool damaged = c.named[0] != 0;
        wxString said;
        TRVView* view = nullptr;
        if (damaged) {
            wxTEST_DIALOG(view = Open(made),
                DialogAnswer<wxMessageDialog>(
                    [&said](wxMessageDialog& box) {
                        said = box.GetMessage();
                        return static_cast<int>(wxID_OK);
                    },
                    "the damaged part named"));
        } else {
            view = Open(made);
        }
        ASSERT_NE(view, nullptr);
        if (damaged) {
            EXPECT_NE(said.find(c.named), wxString::npos) << said;
            EXPECT_NE(said.find("could not be read and were not loaded"), wxString::npos) << said;
        }
        const auto graphs = [](TRVView* in) {
            std::vector<std::wstring> names;
            const auto diagrams = Children<TRVGraphControl>(in);
            if (diagrams.size() != 1)
                return names;
            DatFeldObj list = diagrams[0]->Data.Graphs.GetGraphList();
            for (bool more = list.MoveFirst(); more; more = list.MoveNext()) {
                // Every value read is one the file stored.
                const GraphDataObj& g = *list.GetCurrent();
                if (g.GetCount() == 2 && g.GetX(0) == 0.0 && g.GetX(1) == 1.0 && g.GetY(1) == Cpx(3.0))
                    names.push_back(g.GetName());
            }
            return names;
        };
        const std::vector<std::wstring> expected = std::string(c.named).find("graph") != std::string::npos
            ? std::vector<std::wstring> { L"kept" }
            : std::vector<std::wstring> { L"y(x)", L"kept" };
        EXPECT_EQ(graphs(view), expected);
        EXPECT_EQ(Children<wxPictureControl>(view).size(), std::string(c.named).find("Picture") == 0 ? 0u : 1u);
        ASSERT_TRUE(view->GetRVDocument()->SaveFile(saved));
        view->GetRVDocument()->Modify(false);
        Manager().CloseDocument(view->GetRVDocument(), true);
        Settle();
        TRVView* reopened = Open(saved);
        ASSERT_NE(reopened, nullptr) << "the saved worksheet opens without a word";
        EXPECT_EQ(graphs(reopened), expected);
        Manager().CloseDocument(reopened->GetRVDocument(), true);
        Settle();
    }
}

// An older-format worksheet saved scrolled down holds its windows' places relative to its view, with
// the view's scroll beside them: a diagram and an equations window 20 and 60 from the worksheet's top
// under a view scrolled 5841 down come back there, and are saved there.
TEST_F(SavedAgainTest, AnOlderFormatWorksheetSavedScrolledDownKeepsItsWindowsPlaces)
{
    std::string content = "Ravelo Vektis V 6.07\r\nFunktions_Anz  :200\r\n";
    for (int i = 1; i <= 200; ++i)
        content += "[a" + std::to_string(i) + "] = " + std::to_string(i) + "\r\n";
    content += "Editor_ScrollposY  :5841\r\n[Diagramm #]  :0\r\nWinXPos  :250\r\nWinYPos  :-5821\r\nWinWidth  :378\r\n"
               "WinHeight  :267\r\n[Equations #]  :1\r\nEquations_Lines  :1\r\nx = 1\r\nEquations_XPos  :20\r\n"
               "Equations_YPos  :-5781\r\nEquations_Width  :150\r\nEquations_Height  :100\r\n";
    const std::string made = (folder / "older.kvx").string();
    const std::string saved = (folder / "older-saved.kvx").string();
    std::ofstream(made, std::ios::binary) << content;
    TRVView* view = Open(made);
    ASSERT_NE(view, nullptr);
    const wxPoint origin = view->GetEditor()->GetScrollOrigin();
    const wxSize ppi = view->GetEditorPPI();
    const auto diagrams = Children<TRVGraphControl>(view);
    const auto equations = Children<TRVEquationsControl>(view);
    ASSERT_EQ(diagrams.size(), 1u);
    ASSERT_EQ(equations.size(), 1u);
    EXPECT_NEAR(diagrams[0]->GetPosition().y + origin.y, 20 * ppi.y / 96, 1);
    EXPECT_NEAR(equations[0]->GetPosition().y + origin.y, 60 * ppi.y / 96, 1);
    ASSERT_TRUE(view->GetRVDocument()->SaveFile(saved));
    const StoredLayout layout = ReadLayout(saved);
    ASSERT_EQ(layout.windows.size(), 2u);
    EXPECT_NEAR(layout.windows[0][1], 20, 1);
    EXPECT_NEAR(layout.windows[1][1], 60, 1);
}

} // namespace
} // namespace rv::test

namespace rv::test {
namespace {

// The 4 x 2 XPM picture of kPictureElement as its Base64 text.
std::string PictureBase64()
{
    const std::string element = kPictureElement;
    const std::size_t from = element.find("<![CDATA[") + 9;
    return element.substr(from, element.find("]]>") - from);
}

// A picture's bytes stored as plain Base64 text, as another writer or a hand edit leaves them, open
// as they do from CDATA, whatever the mix and the line breaks: the picture is shown, and a save and
// a reopen keep it. The text was dropped without a word, and the next save lost the picture.
TEST_F(SavedAgainTest, APictureStoredAsPlainTextOpensAndIsSavedAgain)
{
    const std::string base64 = PictureBase64();
    std::string wrapped;
    for (std::size_t at = 0; at < base64.size(); at += 76)
        wrapped += "\n    " + base64.substr(at, 76);
    const std::size_t half = base64.size() / 2 + 1; // a group of four split between the two
    const struct {
        const char* what;
        std::string data;
    } cases[] = {
        { "plain text", base64 },
        { "text wrapped at 76 with indented lines", wrapped + "\n  " },
        { "text, then CDATA", base64.substr(0, half) + "<![CDATA[" + base64.substr(half) + "]]>" },
        { "CDATA, then text", "<![CDATA[" + base64.substr(0, half) + "]]>" + base64.substr(half) },
        { "CDATA with line breaks", "<![CDATA[" + wrapped + "\n]]>" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string content = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                    "<Ravelo_Vektis_Document version=\"6.07\">\n"
                                    "<Functions count=\"1\"><Function1>[a] = 1</Function1></Functions>\n"
                                    "<Picture1><WinXPos>20</WinXPos><WinYPos>40</WinYPos><WinWidth>48</WinWidth>"
                                    "<WinHeight>24</WinHeight><Type>XPM</Type><DataBase64>"
            + c.data + "</DataBase64></Picture1>\n</Ravelo_Vektis_Document>\n";
        const std::string made = (folder / "plain-picture.kvx").string();
        const std::string saved = (folder / "plain-picture-saved.kvx").string();
        std::ofstream(made, std::ios::binary | std::ios::trunc) << content;
        LogCapture log;
        TRVView* view = Open(made);
        ASSERT_NE(view, nullptr);
        const auto shown = [](TRVView* in) {
            const auto pictures = Children<wxBitmapControl>(in);
            return pictures.size() == 1 && pictures[0]->GetBitmap() != nullptr && pictures[0]->GetBitmap()->IsOk()
                && pictures[0]->GetBitmap()->GetSize() == wxSize(4, 2);
        };
        EXPECT_TRUE(shown(view)) << "the picture is shown";
        ASSERT_TRUE(view->GetRVDocument()->SaveFile(saved));
        Manager().CloseDocument(view->GetRVDocument(), true);
        Settle();
        EXPECT_NE(ReadAll(saved).find("<Picture1>"), std::string::npos) << "the save keeps the picture";
        TRVView* reopened = Open(saved);
        ASSERT_NE(reopened, nullptr);
        EXPECT_TRUE(shown(reopened)) << "the picture comes back";
        EXPECT_TRUE(log.Messages().empty()) << log.Messages().front();
        Manager().CloseDocument(reopened->GetRVDocument(), true);
        Settle();
    }
}

} // namespace
} // namespace rv::test
