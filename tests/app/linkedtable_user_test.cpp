// A worksheet whose graph takes its values from a value table named relative to the worksheet,
// saved with Save as into another folder and opened from there: the graph still reads its table.
// The stored name was written as it stood, so from the new folder it named nothing; the graph
// opened as two zero points named "FILE NOT FOUND", and the next save wrote that stand-in in place
// of the user's graph name for good. A table missing at open now leaves the graph its name and its
// link, the user is told which file was not found, and the graph reads its values again once the
// table is back.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "apptest.h"
#include "diagram/graphcontrol.h"
#include "document/trvdocument.h"
#include "support/fileselector.h"
#include "support/settle.h"
#include "support/support.h"
#include "support/userway.h"
#include "view/trvview.h"

namespace rv::test {
namespace {

// The worksheet of the report: graph "lg" of its diagram takes its values from "linked_table.grd"
// beside it.
constexpr char kWorksheet[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                              "<Ravelo_Vektis_Document version=\"6.07\">\n"
                              "<Functions count=\"1\"><Function1>[a] = 1</Function1></Functions>\n"
                              "<Diagram1><Points>20</Points><WinXPos>20</WinXPos><WinYPos>60</WinYPos>"
                              "<WinWidth>300</WinWidth><WinHeight>200</WinHeight>"
                              "<Graph1><Points>3</Points><Name>lg</Name><FileName>linked_table.grd</FileName>"
                              "<Symbol>0</Symbol><Options>8205</Options><Style>1</Style><Color>255</Color></Graph1>"
                              "</Diagram1>\n</Ravelo_Vektis_Document>\n";
constexpr char kTable[] = "1 10\n2 20\n3 30\n";

// The text of the first element `name` of a saved worksheet ("" when there is none).
std::string StoredElement(const std::filesystem::path& path, const std::string& name)
{
    const std::string text = ReadAll(path);
    const std::size_t at = text.find("<" + name + ">");
    if (at == std::string::npos)
        return {};
    const std::size_t from = at + name.size() + 2;
    return text.substr(from, text.find("</" + name + ">", from) - from);
}

// Answers the one message a command shows, keeping its text.
class NoteMessage : public wxExpectModalBase<wxMessageDialog, NoteMessage> {
public:
    explicit NoteMessage(wxString& text) : text_(&text) { }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        *text_ = dialog->GetMessage();
        return wxID_OK;
    }

private:
    wxString* text_;
};

class LinkedTableUserTest : public testing::Test {
protected:
    LinkedTableUserTest()
    {
        std::filesystem::create_directories(folder / "work" / "below");
        std::filesystem::create_directories(folder / "beside");
        std::ofstream(folder / "work" / "linked_relative.kvx", std::ios::binary) << kWorksheet;
        std::ofstream(folder / "work" / "linked_table.grd", std::ios::binary) << kTable;
    }

    // The graph of the worksheet's diagram.
    static const GraphDataObj* Graph(TRVView* view)
    {
        for (wxWindow* child : view->GetEditor()->GetChildren())
            if (auto* diagram = dynamic_cast<TRVGraphControl*>(child))
                return diagram->Data.Graphs.GetGraphList().ElementAt(0);
        return nullptr;
    }

    static void ExpectTheTable(TRVView* view)
    {
        const GraphDataObj* graph = Graph(view);
        ASSERT_NE(graph, nullptr);
        EXPECT_STREQ(graph->GetName(), L"lg");
        ASSERT_EQ(graph->GetCount(), 3);
        EXPECT_EQ(graph->GetX(2), 3.0);
        EXPECT_EQ(graph->GetY(2).re, 30.0);
    }

    static void SaveAs(const std::filesystem::path& path)
    {
        wxTEST_DIALOG(EXPECT_TRUE(user::ChooseMenu(user::MenuFrame(), "File/Save as..")),
            ChooseFile(wxString::FromUTF8(path.string())));
        Settle();
    }

    static void Save()
    {
        EXPECT_TRUE(user::ChooseMenu(user::MenuFrame(), "File/Save"));
        Settle();
    }

    static void Close()
    {
        EXPECT_TRUE(user::ChooseMenu(user::MenuFrame(), wxID_CLOSE));
        Settle();
    }

    WorksheetsKept kept_;
    TemporaryDirectory folder;
};

// Save as into a folder above, below and beside the worksheet's own, then a plain Save there: the
// stored name reaches the table from the new folder, and the worksheet opened from there shows
// the table's values. Saved back into its own folder, the name is the one the user had.
TEST_F(LinkedTableUserTest, SaveAsIntoAnotherFolderKeepsTheTableReachable)
{
    const struct {
        const char* what;
        std::filesystem::path folder;
        const char* stored;
    } cases[] = {
        { "above", folder.Path(), "work/linked_table.grd" },
        { "below", folder / "work" / "below", "../linked_table.grd" },
        { "beside", folder / "beside", "../work/linked_table.grd" },
        { "its own", folder / "work", "linked_table.grd" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TRVView* view = OpenWorksheet(wxString::FromUTF8((folder / "work" / "linked_relative.kvx").string()));
        ASSERT_NE(view, nullptr);
        ExpectTheTable(view);
        const std::filesystem::path saved = c.folder / "saved.kvx";
        SaveAs(saved);
        EXPECT_EQ(StoredElement(saved, "FileName"), c.stored);
        // A plain Save after the Save as stores the same name.
        std::filesystem::remove(saved);
        view->GetRVDocument()->Modify(true);
        Save();
        EXPECT_EQ(StoredElement(saved, "FileName"), c.stored);
        Close();

        TRVView* again = OpenWorksheet(wxString::FromUTF8(saved.string()));
        ASSERT_NE(again, nullptr);
        ExpectTheTable(again);
        EXPECT_TRUE(Graph(again)->IsLinked());
        Close();
    }
}

// The table missing at open: the user is told which file was not found; the graph keeps its name
// and its link, and a save writes them. With the table put back the worksheet opened again shows
// its values.
TEST_F(LinkedTableUserTest, AGraphWhoseTableIsMissingKeepsItsLink)
{
    const std::filesystem::path table = folder / "work" / "linked_table.grd";
    const std::filesystem::path aside = folder / "linked_table.aside";
    std::filesystem::rename(table, aside);
    const std::filesystem::path sheet = folder / "work" / "linked_relative.kvx";

    wxString told;
    TRVView* view = nullptr;
    wxTEST_DIALOG(view = OpenWorksheet(wxString::FromUTF8(sheet.string())), NoteMessage(told));
    ASSERT_NE(view, nullptr);
    EXPECT_NE(told.find(wxString::FromUTF8(table.string())), wxString::npos) << told;
    const GraphDataObj* graph = Graph(view);
    ASSERT_NE(graph, nullptr);
    EXPECT_STREQ(graph->GetName(), L"lg");
    EXPECT_STREQ(graph->GetFileName(), L"linked_table.grd");
    EXPECT_TRUE(graph->IsLinked());

    view->GetRVDocument()->Modify(true);
    Save();
    EXPECT_EQ(StoredElement(sheet, "Name"), "lg");
    EXPECT_EQ(StoredElement(sheet, "FileName"), "linked_table.grd");
    EXPECT_EQ(StoredElement(sheet, "XValuesBase64"), "");
    Close();

    std::filesystem::rename(aside, table);
    TRVView* again = OpenWorksheet(wxString::FromUTF8(sheet.string()));
    ASSERT_NE(again, nullptr);
    ExpectTheTable(again);
    Close();
}

} // namespace
} // namespace rv::test
