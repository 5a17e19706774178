// A worksheet the user typed, saved and opened again: the caret and the selection come back on the
// characters they were on, though the lines come back in their stored form; a worksheet opened
// and closed at once with Ctrl+W asks nothing; and one whose graph values are stored damaged opens
// without them, saying so, and is saved from the menu without them.
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <wx/docview.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "apptest.h"
#include "core/base64.h"
#include "diagram/graphcontrol.h"
#include "document/trvdocument.h"
#include "editor/edit.h"
#include "support/dialoganswer.h"
#include "support/fileselector.h"
#include "support/settle.h"
#include "support/storedgraphs.h"
#include "support/support.h"
#include "support/userway.h"
#include "view/trvview.h"
#include "worksheettest.h"

namespace rv::test {
namespace {

class ReopenTest : public NewWorksheetTest {
protected:
    // Saves the worksheet as the program does, closes it and opens the file again.
    TRVView* SaveAndReopen()
    {
        const std::string path = (folder / "typed.kvx").string();
        EXPECT_TRUE(view->GetRVDocument()->SaveFile(path));
        view->GetRVDocument()->Modify(false);
        wxDocManager::GetDocumentManager()->CloseDocument(document, true);
        Settle();
        document = nullptr;
        return OpenWorksheet(wxString::FromUTF8(path));
    }

    static std::wstring Selected(TRVEdit* reopened)
    {
        int from = 0;
        int to = 0;
        reopened->GetSelectionOffsets(from, to);
        return std::wstring(reopened->GetPlainText())
            .substr(std::size_t(std::min(from, to)), std::size_t(std::abs(to - from)));
    }

    TemporaryDirectory folder;
};

TEST_F(ReopenTest, TheSelectionComesBackOnTheCharactersItWasOn)
{
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Type("a=1");
    user::Press(WXK_RETURN);
    user::Type("b=22");
    user::Press(WXK_HOME, wxMOD_SHIFT);
    ASSERT_TRUE(WaitFor("line 2 selected", [&] { return Selected(editor) == L"b=22"; })) << wxString(Selected(editor));
    TRVView* reopened = SaveAndReopen();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(EditorLines(reopened->GetEditor()).at(1), L"[b] = 22");
    EXPECT_EQ(Selected(reopened->GetEditor()), L"[b] = 22");
}

TEST_F(ReopenTest, TheCaretComesBackBetweenTheCharactersItWasBetween)
{
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Type("a=1");
    user::Press(WXK_RETURN);
    user::Type("b  =  22");
    user::Press(WXK_LEFT);
    ASSERT_TRUE(WaitFor("the caret between the digits", [&] {
        int from = 0;
        int to = 0;
        editor->GetSelectionOffsets(from, to);
        return from == to && from == editor->GetLineStartOffset(1) + 7;
    }));
    TRVView* reopened = SaveAndReopen();
    ASSERT_NE(reopened, nullptr);
    TRVEdit* again = reopened->GetEditor();
    EXPECT_EQ(EditorLines(again).at(1), L"[b] = 22");
    int from = 0;
    int to = 0;
    again->GetSelectionOffsets(from, to);
    EXPECT_EQ(from, to);
    // Between the two digits of the second line.
    EXPECT_EQ(std::wstring(again->GetPlainText()).substr(0, std::size_t(from)), L"[a] = 1\r\n[b] = 2");
}

// A worksheet file without an editor record, with two diagrams each holding a graph of 10,000 points
// of the worksheet's function, opened and closed at once with Ctrl+W: nothing changed it, so closing
// asks nothing (the test's guard fails on any box) and its tab shows no mark.
TEST(ReopenCloseTest, AnOpenedWorksheetThatNothingChangedClosesWithoutAQuestion)
{
    constexpr int kPoints = 10000;
    std::string xs;
    std::string ys;
    for (int i = 0; i < kPoints; ++i) {
        const double x = i * 0.001;
        const double im = 0.0;
        xs.append(reinterpret_cast<const char*>(&x), sizeof x);
        ys.append(reinterpret_cast<const char*>(&x), sizeof x);
        ys.append(reinterpret_cast<const char*>(&im), sizeof im);
    }
    std::string x64;
    Base64Encode(xs.data(), unsigned(xs.size()), x64);
    std::string y64;
    Base64Encode(ys.data(), unsigned(ys.size()), y64);
    std::string content = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Ravelo_Vektis_Document version=\"6.07\">\n"
                          "<Functions count=\"200\"><Function1>f1(x) = x</Function1>";
    for (int i = 2; i <= 200; ++i)
        content += "<Function" + std::to_string(i) + ">[a" + std::to_string(i) + "] = " + std::to_string(i)
            + "</Function" + std::to_string(i) + ">";
    content += "</Functions>\n";
    for (int n = 1; n <= 2; ++n)
        content += "<Diagram" + std::to_string(n) + "><Points>" + std::to_string(kPoints) + "</Points><WinYPos>"
            + std::to_string(n * 1500) + "</WinYPos><Graph1><Points>" + std::to_string(kPoints)
            + "</Points><Name>f1</Name><XValuesBase64><![CDATA[" + x64 + "]]></XValuesBase64><YValuesBase64><![CDATA["
            + y64 + "]]></YValuesBase64></Graph1></Diagram" + std::to_string(n) + ">\n";
    content += "</Ravelo_Vektis_Document>\n";
    TemporaryDirectory folder;
    MadeWorksheets made;
    const std::string path = (folder / "mid200.kvx").string();
    std::ofstream(path, std::ios::binary) << content;
    TRVView* view = OpenWorksheet(wxString::FromUTF8(path));
    ASSERT_NE(view, nullptr);
    wxDocument* document = view->GetDocument();
    EXPECT_FALSE(document->wxDocument::IsModified()) << "the tab's mark";
    ASSERT_TRUE(user::FocusForKeys(view->GetEditor()));
    user::Press('W', wxMOD_CONTROL);
    EXPECT_TRUE(WaitFor("the worksheet closed", [&] {
        const wxDocVector open = wxDocManager::GetDocumentManager()->GetDocumentsVector();
        return std::find(open.begin(), open.end(), document) == open.end();
    }));
    made.CloseMade();
}

// A graph whose values are stored with a stray "!" in their Base64, opened as the program opens a
// file: one box names it, the diagram holds the other graph with the values the file stored, and
// File > Save as.. writes the worksheet without it, so that it opens again without a word. The
// values opened as other numbers (X = 6.38E-304 and -2.375 for 0 and 1), and the save kept them.
TEST(ReopenDamagedTest, DamagedGraphValuesAreNamedLeftOutAndNotSaved)
{
    const std::string x = test::kStoredZeroOne;
    const auto graph = test::StoredGraph;
    TemporaryDirectory folder;
    MadeWorksheets made;
    const std::string path = (folder / "damaged.kvx").string();
    const std::string saved = (folder / "damaged-saved.kvx").string();
    std::ofstream(path, std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Ravelo_Vektis_Document version=\"6.07\">\n"
           "<Functions count=\"1\"><Function1>[a] = 1</Function1></Functions>\n<Diagram1><WinYPos>40</WinYPos>"
        << graph(1, "y(x)", x.substr(0, 5) + "!" + x.substr(5)) << graph(2, "kept", x)
        << "</Diagram1>\n</Ravelo_Vektis_Document>\n";
    const auto graphs = [](TRVView* view) {
        std::vector<std::wstring> names;
        for (wxWindow* child : view->GetEditor()->GetChildren()) {
            if (auto* diagram = dynamic_cast<TRVGraphControl*>(child)) {
                DatFeldObj list = diagram->Data.Graphs.GetGraphList();
                for (bool more = list.MoveFirst(); more; more = list.MoveNext()) {
                    const GraphDataObj& g = *list.GetCurrent();
                    EXPECT_EQ(g.GetCount(), 2);
                    if (g.GetCount() == 2) {
                        EXPECT_EQ(g.GetX(0), 0.0);
                        EXPECT_EQ(g.GetX(1), 1.0);
                        EXPECT_EQ(g.GetY(1), Cpx(3.0));
                    }
                    names.push_back(g.GetName());
                }
            }
        }
        return names;
    };
    wxString said;
    TRVView* view = nullptr;
    wxTEST_DIALOG(view = OpenWorksheet(wxString::FromUTF8(path)),
        DialogAnswer<wxMessageDialog>(
            [&said](wxMessageDialog& box) {
                said = box.GetMessage();
                return static_cast<int>(wxID_OK);
            },
            "the damaged graph named"));
    ASSERT_NE(view, nullptr);
    EXPECT_NE(said.find("The values of graph 'y(x)' of diagram 1 could not be read"), wxString::npos) << said;
    EXPECT_EQ(graphs(view), std::vector<std::wstring> { L"kept" });
    wxTEST_DIALOG(
        EXPECT_TRUE(user::ChooseMenu(user::MenuFrame(), "File/Save as..")), ChooseFile(wxString::FromUTF8(saved)));
    Settle();
    EXPECT_FALSE(view->GetRVDocument()->IsModified()) << "the save was taken";
    EXPECT_TRUE(user::ChooseMenu(user::MenuFrame(), wxID_CLOSE));
    Settle();
    TRVView* reopened = OpenWorksheet(wxString::FromUTF8(saved));
    ASSERT_NE(reopened, nullptr) << "the saved worksheet opens without a word";
    EXPECT_EQ(graphs(reopened), std::vector<std::wstring> { L"kept" });
    made.CloseMade();
}

// The first diagram window of the view.
TRVGraphControl* FirstDiagram(TRVView* view)
{
    for (wxWindow* child : view->GetEditor()->GetChildren()) {
        if (auto* diagram = dynamic_cast<TRVGraphControl*>(child))
            return diagram;
    }
    return nullptr;
}

// File > Open... of `path`, the box it puts up answered with OK and its text kept in `said`.
TRVView* OpenFromTheMenu(const std::string& path, wxString& said)
{
    wxTEST_DIALOG(EXPECT_TRUE(user::ChooseMenu(user::MenuFrame(), "File/Open...")),
        ChooseFile(wxString::FromUTF8(path)),
        DialogAnswer<wxMessageDialog>(
            [&said](wxMessageDialog& box) {
                said = box.GetMessage();
                return static_cast<int>(wxID_OK);
            },
            "the open's box"));
    Settle();
    TRVView* view = ActiveWorksheet();
    return view != nullptr
            && wxFileName(view->GetDocument()->GetFilename()).SameAs(wxFileName(wxString::FromUTF8(path)))
        ? view
        : nullptr;
}

// A diagram whose logarithmic X axis runs from 2E-306 to 3E-305, which no diagram can show, and
// whose Y axis runs from -1.5 to 1.5, opened from the File menu in both formats: the box names the X
// axis, the X axis alone is 1 to 10 and the Y axis keeps the file's range, and File > Save as..
// writes a worksheet that opens again without a word. Both axes opened at 1 to 10 without a word.
TEST(ReopenDamagedTest, AnAxisRangeThatCannotBeShownIsNamedAndTheOtherAxesKeptAsStored)
{
    const struct {
        const char* format;
        std::string content;
        const char* told;
    } cases[] = {
        { "XML",
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Ravelo_Vektis_Document version=\"6.07\">\n"
            "<Functions count=\"1\"><Function1>[a] = 1</Function1></Functions>\n<Diagram1><WinYPos>40</WinYPos>"
            "<Plot0><XAxis0><Options>3</Options><Min>2E-306</Min><Max>3E-305</Max></XAxis0>"
            "<YAxis0><Options>2</Options><Min>-1.5</Min><Max>1.5</Max></YAxis0></Plot0></Diagram1>\n"
            "</Ravelo_Vektis_Document>\n",
            "The range of the X axis of diagram 1 (logarithmic from 2e-306 to 3e-305) cannot be shown" },
        // The older format reads no number that small; a logarithmic range of less than a factor of
        // two cannot be shown either.
        { "older format",
            "Ravelo Vektis V 6.07\r\nFunktions_Anz  :1\r\n[a] = 1\r\n[Diagramm #]  :0\r\nWinYPos  :40\r\n"
            "X-Modus  :1\r\nXMin_  :5\r\nXMax_  :8\r\nYMin_  :-1.5\r\nYMax_  :1.5\r\n",
            "The range of the X axis of diagram 1 (logarithmic from 5 to 8) cannot be shown" },
    };
    TemporaryDirectory folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        MadeWorksheets made;
        const std::string path = (folder / "axes.kvx").string();
        const std::string saved = (folder / "axes-saved.kvx").string();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.content;
        wxString said;
        TRVView* view = OpenFromTheMenu(path, said);
        ASSERT_NE(view, nullptr);
        EXPECT_NE(said.find(c.told), wxString::npos) << said;
        TRVGraphControl* diagram = FirstDiagram(view);
        ASSERT_NE(diagram, nullptr);
        const DiagramSettings& axes = diagram->Data.Settings[0];
        EXPECT_EQ(axes.XAxes.Slot(0).Min, 1.0);
        EXPECT_EQ(axes.XAxes.Slot(0).Max, 10.0);
        EXPECT_TRUE(axes.XAxes.Slot(0).IsLog());
        EXPECT_EQ(axes.YAxes.Slot(0).Min, -1.5) << "the axis that can be shown keeps the file's range";
        EXPECT_EQ(axes.YAxes.Slot(0).Max, 1.5);

        wxTEST_DIALOG(
            EXPECT_TRUE(user::ChooseMenu(user::MenuFrame(), "File/Save as..")), ChooseFile(wxString::FromUTF8(saved)));
        Settle();
        EXPECT_TRUE(user::ChooseMenu(user::MenuFrame(), wxID_CLOSE));
        Settle();
        TRVView* reopened = OpenWorksheet(wxString::FromUTF8(saved));
        ASSERT_NE(reopened, nullptr) << "the saved worksheet opens without a word";
        ASSERT_NE(FirstDiagram(reopened), nullptr);
        EXPECT_EQ(FirstDiagram(reopened)->Data.Settings[0].YAxes.Slot(0).Min, -1.5);
        made.CloseMade();
    }
}

// An older worksheet whose picture states half the size of its bytes, or a size that is no count,
// opened from the File menu: the box names the file as damaged and no worksheet opens. The picture
// opened cut to the size stated, the rest of its bytes skipped as unknown lines.
TEST(ReopenDamagedTest, AnOlderPictureLongerThanItsStatedSizeIsRefused)
{
    // A bitmap of one pixel: 14 bytes of file header, 12 of core header, one padded row of 4.
    static const char kBitmap[] = "BM\x1e\0\0\0\0\0\0\0\x1a\0\0\0\x0c\0\0\0\x01\0\x01\0\x01\0\x18\0\0\0\xff\0";
    const std::string bytes(kBitmap, sizeof kBitmap - 1);
    const struct {
        const char* size;
        const char* told;
    } cases[] = { { "16", "run on beyond its stated size" }, { "-5", "no count" }, { "x12", "no count" } };
    TemporaryDirectory folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        MadeWorksheets made;
        const std::string path = (folder / "picture.kvx").string();
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            << "Ravelo Vektis V 6.07\r\nFunktions_Anz  :1\r\n[a] = 1\r\n[Picture #]  :0\r\nPicture_Type  :Dib\r\n"
               "Picture_Size  :"
            << c.size << "\r\nPicture_Data  :\r\n"
            << bytes << "\r\nPicture_XPos  :20\r\nPicture_YPos  :40\r\n";
        wxString said;
        EXPECT_EQ(OpenFromTheMenu(path, said), nullptr);
        EXPECT_NE(said.find("Error reading file"), wxString::npos) << said;
        EXPECT_NE(said.find("damaged"), wxString::npos) << said;
        EXPECT_NE(said.find(c.told), wxString::npos) << said;
        made.CloseMade();
    }
}

} // namespace
} // namespace rv::test
