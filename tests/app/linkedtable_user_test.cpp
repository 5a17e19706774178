// A worksheet's references to other files after Save as into another folder. A graph whose values
// come from a value table named relative to the worksheet, opened from there: the graph still
// reads its table. A worksheet whose submodule is named relative to it: the saved file, the
// Submodules panel and the next Update graph name the same submodule from the new folder.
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
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/xrc/xmlres.h>

#include "app/mainframe.h"
#include "app/myapp.h"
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

// The worksheet of the report: [g] = [k]*X, where [k] comes from the submodule subs/sub.kvx beside
// it; the diagram shows the graph of g.
constexpr char kModuleWorksheet[]
    = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<Ravelo_Vektis_Document version=\"6.07\">\n"
      "<Functions count=\"1\"><Function1>[g] = [k]*X</Function1></Functions>\n"
      "<Diagram1><Points>20</Points><WinXPos>20</WinXPos><WinYPos>60</WinYPos>"
      "<WinWidth>300</WinWidth><WinHeight>200</WinHeight></Diagram1>\n"
      "<Submodules><Module1>subs/sub.kvx</Module1></Submodules>\n</Ravelo_Vektis_Document>\n";

std::string ModuleK(int k)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Ravelo_Vektis_Document version=\"6.07\">"
           "<Functions count=\"1\"><Function1>[k] = "
        + std::to_string(k) + "</Function1></Functions></Ravelo_Vektis_Document>\n";
}

class SubmoduleUserTest : public LinkedTableUserTest {
protected:
    SubmoduleUserTest()
    {
        std::filesystem::create_directories(folder / "work" / "subs");
        std::ofstream(folder / "work" / "module_relative.kvx", std::ios::binary) << kModuleWorksheet;
        std::ofstream(folder / "work" / "subs" / "sub.kvx", std::ios::binary) << ModuleK(42);
    }

    static TRVGraphControl* Diagram(TRVView* view)
    {
        for (wxWindow* child : view->GetEditor()->GetChildren())
            if (auto* diagram = dynamic_cast<TRVGraphControl*>(child))
                return diagram;
        return nullptr;
    }

    // Whether graph g of the worksheet's diagram is factor*X.
    static bool GraphIs(TRVView* view, double factor)
    {
        TRVGraphControl* diagram = Diagram(view);
        const GraphDataObj* g = diagram != nullptr ? diagram->FindGraph(L"g") : nullptr;
        return g != nullptr && g->GetCount() > 1 && g->GetX(1) != 0 && g->GetY(1).re == factor * g->GetX(1);
    }

    // The names the Submodules panel shows.
    static std::vector<std::string> PanelNames(TRVView* view)
    {
        std::vector<std::string> names;
        auto* list = dynamic_cast<wxListBox*>(view->GetFrame()->FindWindow(wxXmlResource::GetXRCID("ID_SUBMODULES")));
        if (list == nullptr)
            return { "(no panel)" };
        for (unsigned i = 0; i < list->GetCount(); ++i)
            names.push_back(list->GetString(i).utf8_string());
        return names;
    }

    // A calculation key with the keyboard in the worksheet, the caret on the line of g; true when
    // graph g comes out as factor*X. A message it shows is kept in `told`.
    static bool Calculate(TRVView* view, int key, double factor, wxString& told)
    {
        TRVEdit* editor = view->GetEditor();
        editor->SetSelectionOffsets(0, 0, true);
        if (!user::FocusForKeys(editor))
            return false;
        bool done = false;
        const auto calculate = [&] {
            user::Press(key, wxMOD_CONTROL);
            done = WaitFor("graph g calculated", [&] { return GraphIs(view, factor); });
        };
        wxTEST_DIALOG(calculate(), NoteMessage(told).Optional());
        return done;
    }
};

// A submodule that is no worksheet (a macro file the program recorded, named by mistake) was read as
// an empty worksheet: the calculation went on without a word, and the Submodules panel's Open made a
// tab of an empty worksheet for it. The message names the file as what it is, the panel opens no tab,
// and the worksheet that names it still opens and calculates its own lines.
TEST_F(SubmoduleUserTest, ASubmoduleThatIsNoWorksheetIsNamedAsSuch)
{
    const std::filesystem::path sheet = folder / "work" / "module_macro.kvx";
    std::ofstream(sheet, std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Ravelo_Vektis_Document version=\"6.07\">\n"
           "<Functions count=\"1\"><Function1>[g] = 2*X</Function1></Functions>\n"
           "<Diagram1><Points>20</Points><WinXPos>20</WinXPos><WinYPos>60</WinYPos>"
           "<WinWidth>300</WinWidth><WinHeight>200</WinHeight></Diagram1>\n"
           "<Submodules><Module1>subs/update.xml</Module1></Submodules>\n</Ravelo_Vektis_Document>\n";
    std::ofstream(folder / "work" / "subs" / "update.xml", std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Ravelo_Vektis_Macro version=\"1.0\">\n"
           "  <CMD_UPDATEGRAPH/>\n</Ravelo_Vektis_Macro>\n";
    TRVView* view = OpenWorksheet(wxString::FromUTF8(sheet.string()));
    ASSERT_NE(view, nullptr);
    wxString told;
    EXPECT_TRUE(Calculate(view, 'G', 2, told)) << told; // New graph
    EXPECT_TRUE(told.Contains((folder / "work" / "subs" / "update.xml").string())) << told;
    EXPECT_TRUE(told.Contains("a macro file of Ravelo Vektis, not a worksheet")) << told;

    ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), wxXmlResource::GetXRCID("ICM_SUBMODULES")));
    auto* list = dynamic_cast<wxListBox*>(view->GetFrame()->FindWindow(wxXmlResource::GetXRCID("ID_SUBMODULES")));
    wxWindow* open = view->GetFrame()->FindWindow(wxXmlResource::GetXRCID("ID_OPEN"));
    ASSERT_TRUE(list != nullptr && open != nullptr);
    list->SetSelection(0);
    const std::size_t tabs = wxGetApp().GetDocManager()->GetDocumentsVector().size();
    told.clear();
    // The panel's Open button, as its click sends it (the column of panels may leave it out of sight).
    wxCommandEvent click(wxEVT_BUTTON, open->GetId());
    click.SetEventObject(open);
    wxTEST_DIALOG(open->ProcessWindowEvent(click), NoteMessage(told));
    Settle();
    EXPECT_TRUE(told.Contains("a macro file of Ravelo Vektis, not a worksheet")) << told;
    EXPECT_EQ(wxGetApp().GetDocManager()->GetDocumentsVector().size(), tabs) << "no tab for the macro file";
    EXPECT_EQ(ActiveWorksheet(), view);
    view->GetRVDocument()->Modify(false);
    Close();
}

// Save as into a folder above, below and beside the worksheet's own, each holding a submodule of
// the same name that gives [k] = 1: the stored name reaches the worksheet's own submodule from
// there, the open Submodules panel shows that name, Update graph reads [k] = 42 from it before and
// after a plain Save, and so does Update all graphs in the worksheet opened from the new folder,
// without a message. Before, the name was stored as read: from the new folder it named the other
// submodule, whose [k] = 1 drew the graph as X without a word, or none ("Error opening file").
TEST_F(SubmoduleUserTest, SaveAsIntoAnotherFolderKeepsTheSubmoduleReachable)
{
    const struct {
        const char* what;
        std::filesystem::path folder;
        const char* stored;
    } cases[] = {
        { "above", folder.Path(), "work/subs/sub.kvx" },
        { "below", folder / "work" / "below", "../subs/sub.kvx" },
        { "beside", folder / "beside", "../work/subs/sub.kvx" },
        { "its own", folder / "work", "subs/sub.kvx" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.folder != folder / "work") {
            std::filesystem::create_directories(c.folder / "subs");
            std::ofstream(c.folder / "subs" / "sub.kvx", std::ios::binary) << ModuleK(1);
        }
        const std::filesystem::path saved = c.folder / "saved.kvx";
        std::filesystem::remove(saved);
        std::ofstream(folder / "work" / "module_relative.kvx", std::ios::binary) << kModuleWorksheet;
        TRVView* view = OpenWorksheet(wxString::FromUTF8((folder / "work" / "module_relative.kvx").string()));
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), wxXmlResource::GetXRCID("ICM_SUBMODULES")));
        EXPECT_EQ(PanelNames(view), std::vector<std::string> { "subs/sub.kvx" });
        wxString told;
        ASSERT_TRUE(Calculate(view, 'G', 42, told)) << told; // New graph
        EXPECT_EQ(told, "");

        SaveAs(saved);
        EXPECT_EQ(StoredElement(saved, "Module1"), c.stored);
        EXPECT_EQ(PanelNames(view), std::vector<std::string> { c.stored });
        // The worksheet's own line changed, so that Update graph must calculate again.
        TRVEdit* editor = view->GetEditor();
        editor->SetSelectionOffsets(0, 0, true);
        ASSERT_TRUE(user::FocusForKeys(editor));
        user::Press(WXK_END);
        user::Type("*2");
        ASSERT_TRUE(WaitFor("the line g = k*X*2 in the editor",
            [&] { return std::wstring(editor->GetPlainText()).find(L"X*2") != std::wstring::npos; }));
        EXPECT_TRUE(Calculate(view, 'K', 84, told)) << told; // Update graph
        EXPECT_EQ(told, "");
        Save();
        EXPECT_EQ(StoredElement(saved, "Module1"), c.stored);
        EXPECT_EQ(PanelNames(view), std::vector<std::string> { c.stored });
        Close();

        TRVView* again = OpenWorksheet(wxString::FromUTF8(saved.string()));
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(Calculate(again, 'L', 84, told)) << told; // Update all graphs
        EXPECT_EQ(told, "");
        again->GetRVDocument()->Modify(false);
        Close();
    }
}

} // namespace
} // namespace rv::test
