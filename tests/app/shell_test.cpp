// The application shell started as the program starts: main frame, tool bars and zoom box, the
// first worksheet's child frame, every menu and tool of the resources, the embedded resources,
// the panel layout, the update rule of commands not built yet, files from outside, and the
// settings written at exit.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <wx/docview.h>
#include <wx/filesys.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/mstream.h>
#include <wx/panel.h>
#include <wx/statusbr.h>
#include <wx/testing.h>
#include <wx/textfile.h>
#include <wx/tokenzr.h>
#include <wx/toolbar.h>
#include <wx/xml/xml.h>
#include <wx/xrc/xmlres.h>

#include "app/mainframe.h"
#include "app/myapp.h"
#include "app/resources.h"
#include "app/shelldialogs.h"
#include "apptest.h"
#include "support/dialoganswer.h"
#include "support/support.h"

namespace rv {
namespace {

using test::Settle;

// The menus of the resource as the program's menus are specified: "NAME|label|accelerator" with
// "|check" for a checkable item, "-" a separator, "NAME|label|>" ... "<" a submenu.
const std::map<std::string, std::vector<const char*>> kMenus = {
    { "menuFile",
        {
            "wxID_NEW|_New|Ctrl+N",
            "-",
            "wxID_OPEN|_Open...|Ctrl+O",
            "wxID_SAVE|_Save|Ctrl+S",
            "wxID_SAVEAS|Save _as..|",
            "wxID_CLOSE|_Close|",
            "wxID_CLOSE_ALL|C_lose all|",
            "-",
            "wxID_PRINT_SETUP|Page _setup...|",
            "wxID_PRINT|_Print...|Ctrl+P",
            "wxID_PREVIEW|Page _view|",
            "-",
            "wxID_DUPLICATE|_Send to...|",
            "-",
            "wxID_EXIT|_Exit|Alt+F4",
        } },
    { "menuHelp",
        {
            "wxID_HELP_CONTENTS|_Contents|F1",
            "ICM_FEEDBACK|_Send eMail for feedback|",
            "ICM_HOMEPAGE|Open Ravelo Vektis _homepage|",
            "wxID_ABOUT|_About...|",
        } },
    { "menuEdit",
        {
            "wxID_UNDO|_Undo|Ctrl+Z",
            "wxID_REDO|_Redo|Ctrl+Y",
            "-",
            "wxID_CUT|_Cut|Ctrl+X",
            "wxID_COPY|C_opy|Ctrl+C",
            "CMD_COPYBRACKETS|Copy with _brackets|",
            "wxID_PASTE|_Paste|Ctrl+V",
            "wxID_SELECTALL|_Select all|Ctrl+A",
            "CMD_EXTENDSEL|_Extend current selection|",
            "-",
            "CMD_SPREADCOPY|Copy for sprea_dsheet|",
            "-",
            "wxID_FIND|_Search...|Ctrl+F",
            "CMD_EDITREPLACE|_Replace...|Ctrl+R",
            "-",
            "ICM_LABELENTRY|Enter _label...|",
        } },
    { "menuView",
        {
            "ICM_EDITFONT|_Function font...|",
            "CMD_COMMENTFONT|_Comment font|>",
            "CMD_FONTBOLD|_Bold|",
            "CMD_FONTITALIC|_Italic|",
            "CMD_FONTUNDERLINE|_Underline|",
            "ICM_FONTHEIGHT|_Font height|",
            "<",
            "-",
            "CMD_FRACTIONVIEW|_Fraction view||check",
            "CMD_SHOWALLBRACKETS|_Show all brackets||check",
            "CMD_MARKLABELS|Mark _labels||check",
            "-",
            "CMD_HIDEDIAGS|_Hide diagrams||check",
        } },
    { "menuCalc",
        {
            "CMD_NEWGRAPH|_New graph|Ctrl+G",
            "CMD_UPDATEGRAPH|_Update graph|Ctrl+K",
            "CMD_UPDATEALLGRAPHS|Update _all graphs|Ctrl+L",
            "-",
            "ICM_SINGLEVALUE|Calculate _values...||check",
            "-",
            "ICM_SUBMODULES|Define submodules...||check",
            "-",
            "ICM_INTERACTIVESOLVER|Solve _interactively...||check",
            "ICM_SOLVER|_Solve functions...|",
            "ICM_APPROXIMATIONFUNCTION|Approximation _function...|",
        } },
    { "menuDiagram",
        {
            "ICM_DELDIAG|Delete _diagram window|Ctrl+Del",
            "CMD_GRAPHMENU|_Graph|>",
            "ICM_GRAPHOPTIONS|Graph _properties...|",
            "ICM_GRAPHVALUETABLE|Value _table..|",
            "ICM_GRAPHFROMVALUES|New graph from _values...|",
            "CMD_DELETEGRAPH|_Delete graph|",
            "CMD_DELETEALLGRAPHS|Delete _all graphs|",
            "CMD_GRAPHCOPY|_Copy graph|",
            "-",
            "ICM_LOADGRAPH|_Load graphs...|",
            "ICM_SAVEGRAPH|_Save graphs...|",
            "-",
            "ICM_MOVELEGEND|_Move legend with cursors||check",
            "<",
            "CMD_MARKMENU|_Mark|>",
            "CMD_MARK|Helper mar_k||check",
            "CMD_MIN|Mi_n|",
            "CMD_MAX|Ma_x|",
            "CMD_PEAK|_Peak|",
            "CMD_LEFT|_Left|",
            "CMD_RIGHT|_Right|",
            "<",
            "CMD_LABELMENU|_Label|>",
            "ICM_ADDLABEL|_Add label|",
            "CMD_SHOWLABELS|_Show labels|",
            "CMD_DELALLLABELS|_Delete all labels|",
            "ICM_SELECTLABEL|Select label|",
            "<",
            "CMD_DIAGPROPMENU|Window _properties|>",
            "CMD_AUTOX|_X automatic||check",
            "CMD_AUTOY|_Y automatic||check",
            "CMD_INCREASE|_Increase range|",
            "CMD_DECREASE|_Decrease range|",
            "-",
            "CMD_LEGENDONTOP|_Legend on top||check",
            "CMD_SECONDDIAGRAM|_Second diagram||check",
            "-",
            "ICM_FOURDIALOG|_Fourier mode...||check",
            "-",
            "CMD_POSTPROC|_Post processor||check",
            "<",
            "-",
            "ICM_DIAGRAMOPTIONS|_Diagram properties...|",
        } },
    { "menuLabel",
        {
            "ICM_LABELOPTIONS|Label options|",
            "CMD_DELLABEL|Delete label|",
            "CMD_MOVELABEL|Move label with cursors||check",
        } },
    { "menuInsert",
        {
            "CMD_NEWDIAGRAM|_New diagram window|",
            "CMD_NEWEQUATIONS|New e_quations window|",
            "-",
            "CMD_PAGEBREAK|Page _break|",
            "-",
            "ICM_SELECTFUNCTION|_Function select...||check",
        } },
    { "menuExtras",
        {
            "ICM_PLAYMACRO|_Play macro...|",
            "ICM_RECORDMACRO|_Record macro|",
            "ICM_ENDMACRO|_End macro recording...|",
            "-",
            "CMD_OPTIONEN|_Options...|",
        } },
};

// The tool bars: "NAME|tooltip" with "|toggle" for a toggle tool, "-" a separator.
const std::map<std::string, std::vector<const char*>> kToolBars = {
    { "rvToolBar",
        {
            "wxID_NEW|New",
            "wxID_OPEN|Open",
            "wxID_SAVE|Save",
            "-",
            "wxID_PRINT|Print",
            "wxID_PRINT_SETUP|Printer setup",
            "wxID_PREVIEW|Print preview",
            "-",
            "wxID_CUT|Cut",
            "wxID_COPY|Copy",
            "wxID_PASTE|Paste",
            "-",
            "wxID_UNDO|Revert",
            "wxID_REDO|Redo",
            "-",
            "wxID_FIND|Search",
            "-",
            "ICM_EDITFONT|Font",
            "CMD_FONTBOLD|Comment bold",
            "CMD_FONTITALIC|Comment italic",
            "CMD_FONTUNDERLINE|Comment underlined",
            "ICM_FONTHEIGHT|Comment font height",
            "ICM_LABELENTRY|Enter label",
            "ICM_PLAYMACRO|Play macro",
            "-",
            "wxID_HELP_CONTENTS|Online help",
        } },
    { "diagToolBar",
        {
            "ICM_SELECTFUNCTION|Function selection|toggle",
            "ICM_SINGLEVALUE|Calculate value|toggle",
            "ICM_INTERACTIVESOLVER|Solve equations interactively|toggle",
            "ICM_SUBMODULES|Define used submodules|toggle",
            "ICM_SOLVER|Solve functions or equations",
            "ICM_APPROXIMATIONFUNCTION|Approximation function",
            "-",
            "CMD_NEWGRAPH|New graph",
            "CMD_UPDATEGRAPH|Update graph",
            "CMD_UPDATEALLGRAPHS|Update all graphs",
            "-",
            "ICM_DIAGRAMOPTIONS|Diagram properties",
            "ICM_FOURDIALOG|Fourier options|toggle",
            "-",
            "CMD_SECONDDIAGRAM|Second Diagram|toggle",
            "CMD_LEGENDONTOP|Legend on top|toggle",
            "CMD_AUTOX|X range automatic|toggle",
            "CMD_AUTOY|Y range automatic|toggle",
            "CMD_INCREASE|Increase range",
            "CMD_DECREASE|Decrease range",
            "CMD_ZOOMIN|Zoom into diagram|toggle",
            "CMD_POSTPROC|Post Processor|toggle",
            "-",
            "CMD_MARK|Help marker|toggle",
            "CMD_MIN|Marker to minimum",
            "CMD_MAX|Marker to maximum",
            "CMD_PEAK|Marker to next extrema",
            "CMD_LEFT|Marker left",
            "CMD_RIGHT|Marker right",
            "-",
            "ICM_GRAPHOPTIONS|Graph properties",
        } },
};

// Names beginning with "wxID_" are looked up here rather than through the resource registry. A
// "wxID_" name missing from this table resolves to wxID_NONE, so a row naming an unlisted stock id
// fails its comparison instead of matching by accident.
const std::map<wxString, int> kStockIds = { { "wxID_NEW", wxID_NEW }, { "wxID_OPEN", wxID_OPEN },
    { "wxID_SAVE", wxID_SAVE }, { "wxID_SAVEAS", wxID_SAVEAS }, { "wxID_CLOSE", wxID_CLOSE },
    { "wxID_CLOSE_ALL", wxID_CLOSE_ALL }, { "wxID_PRINT_SETUP", wxID_PRINT_SETUP }, { "wxID_PRINT", wxID_PRINT },
    { "wxID_PREVIEW", wxID_PREVIEW }, { "wxID_DUPLICATE", wxID_DUPLICATE }, { "wxID_EXIT", wxID_EXIT },
    { "wxID_HELP_CONTENTS", wxID_HELP_CONTENTS }, { "wxID_ABOUT", wxID_ABOUT }, { "wxID_UNDO", wxID_UNDO },
    { "wxID_REDO", wxID_REDO }, { "wxID_CUT", wxID_CUT }, { "wxID_COPY", wxID_COPY }, { "wxID_PASTE", wxID_PASTE },
    { "wxID_SELECTALL", wxID_SELECTALL }, { "wxID_FIND", wxID_FIND } };

// Resolves a row's NAME field to the id the menu or tool must carry. Stock names go through
// kStockIds. Every other name goes through the resource registry, which hands out one id per name,
// so a row and the loaded resource that spell the same name compare equal.
int IdOf(const wxString& name)
{
    if (name.StartsWith("wxID_")) {
        const auto it = kStockIds.find(name);
        // An unknown stock name, for example "wxID_HELP", yields wxID_NONE, which no real item
        // carries.
        return it == kStockIds.end() ? wxID_NONE : it->second;
    }
    // Asking for a name the resources never used still returns a fresh id rather than failing.
    // Such a row then fails the id comparison rather than the lookup.
    return wxXmlResource::GetXRCID(name);
}

// Escape character 0 turns escaping off, and empty fields are kept, so a field's position always
// holds its meaning. "wxID_SAVEAS|Save _as..|" splits into three fields, the last one empty.
// "CMD_FRACTIONVIEW|_Fraction view||check" splits into four, with an empty accelerator. "-" splits
// into one field.
wxArrayString Fields(const char* row) { return wxSplit(row, '|', 0); }

// The label a menu item shows: the resource's '_' mnemonics become '&'.
wxString MenuLabel(const wxString& label)
{
    wxString shown = label;
    // Every underscore is replaced, not only the first. For example, "Copy for sprea_dsheet"
    // becomes "Copy for sprea&dsheet".
    shown.Replace("_", "&");
    return shown;
}

// The item's accelerator is the one the row names (compared as keys, not as text: the toolkit
// writes "Ctrl+Del" as "Ctrl+Delete").
void ExpectAccelerator(const wxMenuItem& item, const wxString& accel)
{
    // GetAccel hands back a newly allocated entry, or null when the item has none. The unique_ptr
    // takes ownership so each call frees it.
    std::unique_ptr<wxAcceleratorEntry> actual(item.GetAccel());
    // An empty accelerator field means the item must carry no accelerator at all.
    if (accel.empty()) {
        EXPECT_EQ(actual, nullptr);
        return;
    }
    wxAcceleratorEntry expected;
    // The ASSERTs here return only from this helper on failure. The calling test goes on to its
    // remaining rows, so one bad row does not hide the others.
    ASSERT_TRUE(expected.FromString(accel));
    ASSERT_NE(actual, nullptr);
    // Flags and key code are compared as values. "Ctrl+Del" parses to the Ctrl flag with the
    // Delete key code, the same as an item whose own text reads "Ctrl+Delete".
    EXPECT_EQ(actual->GetFlags(), expected.GetFlags());
    EXPECT_EQ(actual->GetKeyCode(), expected.GetKeyCode());
}

// Walks a menu against its rows from `row` on; returns the row after the menu's last item.
std::size_t CheckMenu(const wxMenu& menu, const std::vector<const char*>& rows, std::size_t row)
{
    // Walks the items of one menu level only; submenus recurse. The rows are one flat list in
    // which a submenu's rows follow its opener row and end with "<". The index `row` therefore
    // runs across all levels.
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        // Stops before reading past the last row when the menu has more items than rows. The
        // returned index then equals rows.size(), and the item count failure is reported here
        // instead.
        if (row >= rows.size()) {
            ADD_FAILURE() << "menu has more items than expected";
            return row;
        }
        SCOPED_TRACE(rows[row]);
        // The index is advanced as the row is read, so on every path below `row` already points at
        // the next unread row.
        const wxArrayString fields = Fields(rows[row++]);
        if (fields[0] == "-") {
            EXPECT_TRUE(item->IsSeparator());
            continue;
        }
        // The id is checked for submenu openers as well as plain items.
        EXPECT_EQ(item->GetId(), IdOf(fields[0]));
        // Opener rows "NAME|label|>" carry no accelerator or check field, so only the label and
        // the submenu kind are checked. In menuView, for example, the opener is row 1. The
        // recursion consumes rows 2 to 5 and returns 6, which must be "<". The walk then resumes
        // at row 7, the separator.
        if (fields.size() > 2 && fields[2] == ">") {
            EXPECT_EQ(item->GetItemLabel(), MenuLabel(fields[1]));
            EXPECT_TRUE(item->IsSubMenu());
            // Recursion only happens when the item really has a submenu. Otherwise the walk goes
            // straight on to expect the "<" row.
            if (item->IsSubMenu()) {
                row = CheckMenu(*item->GetSubMenu(), rows, row);
            }
            EXPECT_STREQ(rows[row++], "<");
            continue;
        }
        // The item label carries its accelerator after a tab, as in "&New\tCtrl+N". Only the text
        // before the tab is the label; the accelerator is checked separately as keys.
        EXPECT_EQ(item->GetItemLabel().BeforeFirst('\t'), MenuLabel(fields[1]));
        ExpectAccelerator(*item, fields[2]);
        // An item must be checkable exactly when the row has a fourth field reading "check". Rows
        // with three fields are plain items.
        EXPECT_EQ(item->IsCheckable(), fields.size() > 3 && fields[3] == "check");
    }
    // The caller compares this index with the row count: equality, together with the guard above,
    // means items and rows matched one for one.
    return row;
}

// Null when the top window is not a MyFrame, which the tests assert against before use.
MyFrame* MainFrame() { return dynamic_cast<MyFrame*>(wxGetApp().GetTopWindow()); }

// Calls front() on the document list, so callers rely on at least one worksheet being open.
wxDocument* FirstDocument() { return wxGetApp().GetDocManager()->GetDocumentsVector().front(); }

RVMDIChildFrame* FirstChildFrame()
{
    // Takes the first document's first view and casts its frame. The result is null if that frame
    // is not a worksheet child frame.
    return dynamic_cast<RVMDIChildFrame*>(FirstDocument()->GetFirstView()->GetFrame());
}

std::size_t DocumentCount() { return wxGetApp().GetDocManager()->GetDocumentsVector().size(); }

// Checks the state the application is in right after start-up, before other tests change it.
TEST(Shell, StartsWithTheMainFrameItsToolBarsAndAnEmptyWorksheet)
{
    MyApp& app = wxGetApp();
    MyFrame* frame = MainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetTitle(), "Ravelo Vektis");
    // Started with "main frame maximised" clear: at the remembered rectangle.
    EXPECT_FALSE(frame->IsMaximized());
    // kStartFrame is the rectangle the test setup remembered for the start, used because the
    // maximised option is clear.
    EXPECT_EQ(frame->GetRect(), test::kStartFrame);
    EXPECT_EQ(frame->GetName(), "frame");
    EXPECT_TRUE(frame->IsShown());

    wxStatusBar* status = app.GetStatusBar();
    ASSERT_NE(status, nullptr);
    // The status bar has three fields. The tests further down write into two of them, the caret
    // and readout fields.
    EXPECT_EQ(status->GetFieldsCount(), 3);
    EXPECT_EQ(status->GetName(), "status_line");
    EXPECT_EQ(frame->GetStatusBar(), status);

    ASSERT_NE(app.GetMainToolBar(), nullptr);
    ASSERT_NE(app.GetDiagramToolBar(), nullptr);
    // Both tool bars are docked as toolbar panes of the frame's AUI manager. Rows 1 and 2 put the
    // main tool bar above the diagram tool bar.
    EXPECT_TRUE(frame->GetAuiManager().GetPane("tb1").IsToolbar());
    EXPECT_TRUE(frame->GetAuiManager().GetPane("tb2").IsToolbar());
    EXPECT_EQ(frame->GetAuiManager().GetPane("tb1").dock_row, 1);
    EXPECT_EQ(frame->GetAuiManager().GetPane("tb2").dock_row, 2);

    RVZoomBox* zoom = app.GetZoomBox();
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->GetId(), XRCID("ID_ZOOM"));
    // The zoom box is not a separate window on the frame. It is the control tool at
    // kZoomBoxToolPosition in the main tool bar.
    EXPECT_EQ(app.GetMainToolBar()->GetToolByPos(kZoomBoxToolPosition)->GetControl(), zoom);
    // The seven entries run from "200%" at position 0 down to "25%" at position 6. The start zoom
    // is 100.
    EXPECT_EQ(zoom->GetCount(), 7u);
    EXPECT_EQ(zoom->GetString(0), "200%");
    EXPECT_EQ(zoom->GetString(6), "25%");
    EXPECT_EQ(app.GetZoom(), 100);

    // The identifier strings the three data formats are registered under. They are compared
    // exactly, version numbers included.
    EXPECT_EQ(app.GetGraphFormat().GetId(), "RaveloVektis Graph 1.1");
    EXPECT_EQ(app.GetDiagramFormat().GetId(), "RaveloVektis Diagramm 1.2");
    EXPECT_EQ(app.GetTextDataFormat().GetId(), "RaveloVektis Text Data 1.0");
}

TEST(Shell, TheFirstWorksheetHasAChildFrameWithTheDocumentMenus)
{
    // Exactly the one worksheet opened at start-up exists; FirstChildFrame depends on it.
    ASSERT_EQ(DocumentCount(), 1u);
    RVMDIChildFrame* child = FirstChildFrame();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetMDIParent(), MainFrame());
    EXPECT_EQ(child->GetName(), "frame");
    wxMenuBar* bar = child->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    const char* titles[]
        = { "&File", "&Edit", "&View", "&Insert", "&Calculate", "Dia&gram", "E&xtras", "&Window", "&Help" };
    // The worksheet's menu bar has nine menus, with the mnemonic markers in their titles.
    ASSERT_EQ(bar->GetMenuCount(), std::size(titles));
    for (std::size_t i = 0; i < std::size(titles); ++i) {
        EXPECT_EQ(bar->GetMenuLabel(i), titles[i]);
    }
    // The calculation items live in the worksheet's bar, not the main frame's.
    EXPECT_NE(bar->FindItem(XRCID("CMD_NEWGRAPH")), nullptr);
    // The worksheets are tabs: the Window menu only moves between them.
    const wxMenu* window = bar->GetMenu(bar->FindMenu("Window"));
    // Two items only, Next and Previous. Each label carries its accelerator after a tab.
    ASSERT_EQ(window->GetMenuItemCount(), 2u);
    EXPECT_EQ(window->FindItemByPosition(0)->GetId(), kIdWindowNext);
    EXPECT_EQ(window->FindItemByPosition(0)->GetItemLabel(), "&Next\tCtrl+F6");
    EXPECT_EQ(window->FindItemByPosition(1)->GetId(), kIdWindowPrevious);
    EXPECT_EQ(window->FindItemByPosition(1)->GetItemLabel(), "&Previous\tCtrl+Shift+F6");

    // The main frame's own bar, shown while no worksheet is open. (A bar made here and deleted
    // would leave its File menu in the file history, which a later open writes into.)
    wxMenuBar* main = MainFrame()->GetMenuBar();
    // The main frame's bar holds three menus, with Extras second. The Options command is reachable
    // there even with no worksheet open.
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(main->GetMenuCount(), 3u);
    EXPECT_EQ(main->GetMenuLabel(1), "E&xtras");
    EXPECT_NE(main->FindItem(XRCID("CMD_OPTIONEN")), nullptr);
}

// Loads each menu from the resources by name, independent of any frame, and checks it row by row
// against kMenus.
TEST(Shell, EveryMenuItemExistsWithItsIdLabelAndKind)
{
    for (const auto& [name, rows] : kMenus) {
        SCOPED_TRACE(name);
        // LoadMenu returns a new menu owned by the caller. The unique_ptr deletes it at the end of
        // each iteration.
        std::unique_ptr<wxMenu> menu(wxXmlResource::Get()->LoadMenu(name));
        ASSERT_NE(menu, nullptr);
        // Returning rows.size() means every row was matched. Rows left over would show up as a
        // smaller index.
        EXPECT_EQ(CheckMenu(*menu, rows, 0), rows.size());
    }
}

// Compares the two live tool bars of the running application against kToolBars, tool by tool in
// position order.
TEST(Shell, EveryToolExistsWithItsIdTooltipKindAndImage)
{
    MyApp& app = wxGetApp();
    for (const auto& [name, rows] : kToolBars) {
        SCOPED_TRACE(name);
        // kToolBars holds only these two names, so every other name here means the diagram tool
        // bar.
        wxToolBar* bar = name == "rvToolBar" ? app.GetMainToolBar() : app.GetDiagramToolBar();
        std::size_t row = 0;
        for (std::size_t pos = 0; pos < bar->GetToolsCount(); ++pos) {
            const wxToolBarToolBase* tool = bar->GetToolByPos(static_cast<int>(pos));
            // The zoom box control has no row of its own. It must sit at kZoomBoxToolPosition and
            // is skipped without consuming a row.
            if (tool->IsControl()) {
                EXPECT_EQ(pos, std::size_t(kZoomBoxToolPosition));
                continue;
            }
            // ASSERT stops this test when the bar has more tools than rows, before rows[row] would
            // read past the end.
            ASSERT_LT(row, rows.size());
            SCOPED_TRACE(rows[row]);
            const wxArrayString fields = Fields(rows[row++]);
            if (fields[0] == "-") {
                EXPECT_TRUE(tool->IsSeparator());
                continue;
            }
            EXPECT_EQ(tool->GetId(), IdOf(fields[0]));
            EXPECT_EQ(tool->GetShortHelp(), fields[1]);
            // A "toggle" row must be a check tool; every other tool must be of another kind.
            EXPECT_EQ(tool->GetKind() == wxITEM_CHECK, fields.size() > 2 && fields[2] == "toggle");
            // Each tool's image must have loaded from the embedded resources.
            EXPECT_TRUE(tool->GetNormalBitmap().IsOk());
        }
        // All rows consumed means no tool the rows name is missing from the bar.
        EXPECT_EQ(row, rows.size());
    }
}

TEST(Shell, ContextMenusTakeTheEditItemsAboveASeparator)
{
    MyApp& app = wxGetApp();
    // With true, the calculation menu starts with five edit items (positions 0 to 4), then a
    // separator at 5. The calculation items follow from position 6 on.
    std::unique_ptr<wxMenu> calc(app.CreateCalcMenu(true));
    const int withSelectAll[] = { wxID_CUT, wxID_COPY, XRCID("CMD_COPYBRACKETS"), wxID_PASTE, wxID_SELECTALL };
    for (std::size_t i = 0; i < std::size(withSelectAll); ++i) {
        EXPECT_EQ(calc->FindItemByPosition(i)->GetId(), withSelectAll[i]);
    }
    EXPECT_TRUE(calc->FindItemByPosition(5)->IsSeparator());
    EXPECT_EQ(calc->FindItemByPosition(6)->GetId(), XRCID("CMD_NEWGRAPH"));
    // The context menu's labels go through the same underscore-to-ampersand conversion as the main
    // menus.
    EXPECT_EQ(calc->FindItemByPosition(2)->GetItemLabel(), "Copy with &brackets");

    std::unique_ptr<wxMenu> diagram(app.CreateDiagramMenu(true));
    // In the diagram menu, paste is at position 3 and the separator at 4. This menu has four edit
    // items above its separator against the calculation menu's five.
    EXPECT_EQ(diagram->FindItemByPosition(3)->GetId(), wxID_PASTE);
    EXPECT_TRUE(diagram->FindItemByPosition(4)->IsSeparator());
    EXPECT_EQ(diagram->FindItemByPosition(5)->GetId(), XRCID("ICM_DELDIAG"));

    // With false, no edit items and no separator come first; the menu opens on the calculation
    // items.
    std::unique_ptr<wxMenu> plain(app.CreateCalcMenu(false));
    EXPECT_EQ(plain->FindItemByPosition(0)->GetId(), XRCID("CMD_NEWGRAPH"));
}

// The editor and the diagram windows reach the main frame through the hosts the application
// installs: what they write lands in the status bar, a right click gets the calculation menu.
TEST(Shell, EditorsAndDiagramsReachTheStatusBarAndMenusThroughTheInstalledHosts)
{
    MyApp& app = wxGetApp();
    // Text sent through the editor's and the diagram's status functions must appear in the
    // matching field of the application's status bar.
    rv::SetEditorStatusText("3;7", rv::kCaretStatusField);
    EXPECT_EQ(app.GetStatusBar()->GetStatusText(rv::kCaretStatusField), "3;7");
    rv::SetDiagramStatusText("x=1", rv::kReadoutStatusField);
    EXPECT_EQ(app.GetStatusBar()->GetStatusText(rv::kReadoutStatusField), "x=1");
    // Field 99 does not exist in the three-field bar. The call only has to return without effect,
    // so nothing is checked after it.
    rv::SetEditorStatusText("nowhere", 99); // a field the bar does not have is ignored

    // The list separator the editor host reports is the first of the application's separators.
    EXPECT_EQ(rv::EditorHostService::Get()->GetListSeparator(), wxString(app.GetSeparators()[0].GetData()));
    std::unique_ptr<wxMenu> menu(rv::CreateEditorContextMenu());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetId(), wxID_CUT);
    // The zoom-in tool starts unchecked. The editor-side query must agree with the tool bar.
    EXPECT_FALSE(rv::IsZoomInToolChecked());
}

TEST(Shell, EveryRegisteredResourceLoads)
{
    // The count and the names at both ends and at positions 4 and 5 pin the order of the
    // registered table, not just its contents.
    const auto resources = EmbeddedResources();
    ASSERT_EQ(resources.size(), 52u);
    EXPECT_STREQ(resources.front().name, "gif_sm_help_panel.gif");
    EXPECT_STREQ(resources[4].name, ".._res_rv_wxglade.xrc");
    EXPECT_STREQ(resources[5].name, "gif_new.gif");
    EXPECT_STREQ(resources.back().name, ".._res_rv_menus.xrc");
    wxFileSystem fs;
    for (const EmbeddedResource& resource : resources) {
        SCOPED_TRACE(resource.name);
        // Each resource is opened through the memory file system, under the "XRC_resource/rvres$"
        // prefix followed by its registered name.
        std::unique_ptr<wxFSFile> file(fs.OpenFile(wxString("memory:XRC_resource/rvres$") + resource.name));
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->GetMimeType(), resource.mimeType);
        // Images must decode as GIF and be at least 12 pixels wide. Every other resource must
        // parse as XML with a "resource" root element.
        if (wxString(resource.mimeType) == "image/gif") {
            wxImage image;
            EXPECT_TRUE(image.LoadFile(*file->GetStream(), wxBITMAP_TYPE_GIF));
            EXPECT_GE(image.GetWidth(), 12);
        } else {
            wxXmlDocument xml;
            EXPECT_TRUE(xml.Load(*file->GetStream()));
            EXPECT_EQ(xml.GetRoot()->GetName(), "resource");
        }
    }
    // The dummy file of the handler probe is gone again.
    std::unique_ptr<wxFSFile> dummy(fs.OpenFile("memory:XRC_resource/dummy_file"));
    // The probe file opened at registration must have been removed from the memory file system
    // again.
    EXPECT_EQ(dummy, nullptr);
}

TEST(Shell, ZoomTextsOutsideTenToAThousandPercentAreRefused)
{
    const struct {
        const char* text;
        int zoom;
    } cases[] = { { "150%", 150 }, { "150", 150 }, { "10", 10 }, { "1000%", 1000 }, { "9", 0 }, { "5000", 0 },
        { "", 0 }, { "%", 0 }, { "abc", 0 }, { "12a", 0 }, { "1.5", 0 }, { "1a%", 0 }, { "-50", 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseZoomText(c.text), c.zoom);
    }
}

// Drives the zoom box the way a user would while counting the zoom commands that reach the current
// view. SetUp and TearDown put the application's zoom and the box's text back, because the box
// belongs to the running application shared by all tests.
class ZoomBoxTest : public testing::Test {
protected:
    void SetUp() override
    {
        box = wxGetApp().GetZoomBox();
        zoom = wxGetApp().GetZoom();
        text = box->GetValue();
        // The request goes through the frame to the active worksheet's view, which carries it out.
        view = wxGetApp().GetDocManager()->GetCurrentView();
        ASSERT_NE(view, nullptr);
        // A dynamically bound handler runs before the view's own handlers. OnZoomCommand does not
        // call Skip, so the view never carries out the zoom and only the count changes.
        view->Bind(wxEVT_MENU, &ZoomBoxTest::OnZoomCommand, this, XRCID("ICM_ZOOM"));
    }
    // The zoom requests went no further than this test: only the program's zoom and the box
    // changed.
    void TearDown() override
    {
        // SetUp may have failed its assertion with no current view. In that case nothing was bound
        // and nothing is unbound.
        if (view != nullptr) {
            view->Unbind(wxEVT_MENU, &ZoomBoxTest::OnZoomCommand, this, XRCID("ICM_ZOOM"));
        }
        wxGetApp().SetZoom(zoom);
        box->SetValue(text);
    }
    // Counts each zoom command and, by not skipping, ends its processing here.
    void OnZoomCommand(wxCommandEvent&) { ++zoomCommands; }

    void TypeAndReturn(const wxString& text)
    {
        // The text is set first and the list selection cleared afterwards. The Return key is then
        // sent straight to the box's own event handler, as if typed.
        box->SetValue(text);
        box->SetSelection(wxNOT_FOUND);
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = WXK_RETURN;
        key.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(key);
        // Lets queued events run, so the zoom command and any rewrite of the box's text happen
        // before the checks.
        Settle();
    }

    RVZoomBox* box = nullptr;
    wxView* view = nullptr;
    int zoomCommands = 0;
    int zoom = 0;
    wxString text;
};

TEST_F(ZoomBoxTest, ReturnSetsTheTypedZoom)
{
    TypeAndReturn("150");
    EXPECT_EQ(wxGetApp().GetZoom(), 150);
    // Exactly one zoom command reached the view for one Return.
    EXPECT_EQ(zoomCommands, 1);
}

TEST_F(ZoomBoxTest, AnOutOfRangeZoomBecomesAHundredPercent)
{
    TypeAndReturn("5000");
    // 5000 is out of range. The zoom falls back to 100 and the box's text is rewritten to "100%",
    // still with one zoom command.
    EXPECT_EQ(wxGetApp().GetZoom(), 100);
    EXPECT_EQ(box->GetValue(), "100%");
    EXPECT_EQ(zoomCommands, 1);
}

TEST_F(ZoomBoxTest, ChoosingAnEntrySetsItsZoom)
{
    // Position 4 of the seven entries must give a zoom of 75. The choice event is sent directly,
    // as the box would send it when a user picks an entry.
    box->SetSelection(4);
    wxCommandEvent choice(wxEVT_COMBOBOX, box->GetId());
    choice.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(choice);
    Settle();
    EXPECT_EQ(wxGetApp().GetZoom(), 75);
    EXPECT_EQ(zoomCommands, 1);
}

TEST(Shell, PanelsFormAColumnLeftOfTheEditorBelowTheStrip)
{
    RVMDIChildFrame* child = FirstChildFrame();
    // The child frame's size, editor and strip are saved here and restored at the end of the test.
    const wxSize size = child->GetClientSize();
    wxWindow* const ownEditor = child->GetEditor();
    wxWindow* const ownStrip = child->GetPlainView();
    // A fixed client size makes the expected rectangles below exact.
    child->SetClientSize(800, 600);
    // The catalogue a fresh user's options open with the worksheet stays out of this column.
    wxWindow* column = child->GetPanelColumn();
    std::vector<wxWindow*> ownPanels;
    // Panels the worksheet already shows are hidden and remembered, so only the three test panels
    // take part in the layout.
    for (wxWindow* window : column->GetChildren()) {
        if (dynamic_cast<wxPanel*>(window) != nullptr && window->IsShown()) {
            window->Hide();
            ownPanels.push_back(window);
        }
    }
    // The strip's height of 24 sets the top of both the panel column and the editor.
    auto* strip = new wxWindow(child, wxID_ANY, wxDefaultPosition, wxSize(100, 24));
    auto* editor = new wxWindow(child, wxID_ANY);
    auto* first = new wxPanel(column, wxID_ANY, wxDefaultPosition, wxSize(200, 100));
    auto* second = new wxPanel(column, wxID_ANY, wxDefaultPosition, wxSize(150, 80));
    auto* hidden = new wxPanel(column, wxID_ANY, wxDefaultPosition, wxSize(300, 50));
    hidden->Hide();
    // Installing the editor and strip lays out the frame. The column is as wide as the widest
    // shown panel, 200. Shown panels are stacked at that width: the second, 150 wide, is stretched
    // to 200 at y 100. The hidden 300-wide panel is left out.
    child->SetEditor(editor, strip);
    const wxSize client = child->GetClientSize();

    // The panels lie in the column, which starts below the strip.
    EXPECT_EQ(column->GetRect(), wxRect(0, 24, 200, client.y - 24));
    EXPECT_EQ(first->GetRect(), wxRect(0, 0, 200, 100));
    EXPECT_EQ(second->GetRect(), wxRect(0, 100, 200, 80));
    EXPECT_FALSE(hidden->IsShown());
    EXPECT_EQ(strip->GetRect(), wxRect(0, 0, client.x, 24));
    EXPECT_EQ(editor->GetRect(), wxRect(200, 24, client.x - 200, client.y - 24));

    // A panel about to be shown joins the column and widens it.
    child->LayoutPanels(hidden);
    EXPECT_TRUE(hidden->IsShown());
    EXPECT_EQ(hidden->GetRect(), wxRect(0, 180, 300, 50));
    EXPECT_EQ(first->GetRect(), wxRect(0, 0, 300, 100));
    EXPECT_EQ(column->GetRect(), wxRect(0, 24, 300, client.y - 24));
    EXPECT_EQ(editor->GetPosition(), wxPoint(300, 24));

    // Without panels the editor fills the width.
    first->Destroy();
    second->Destroy();
    hidden->Destroy();
    // With no panels left the column is hidden, and the editor starts at x 0 across the full
    // client width.
    child->LayoutPanels(nullptr);
    EXPECT_EQ(editor->GetRect(), wxRect(0, 24, client.x, client.y - 24));
    EXPECT_FALSE(column->IsShown());

    // The worksheet's own windows back in their places.
    child->SetEditor(ownEditor, ownStrip);
    editor->Destroy();
    strip->Destroy();
    for (wxWindow* window : ownPanels)
        window->Show();
    child->SetClientSize(size);
}

TEST(Shell, CommandsWithoutHandlersAreDisabledAndTheOthersLeftAlone)
{
    RVMDIChildFrame* child = FirstChildFrame();
    const struct {
        int id;
        bool disabled;
    } cases[] = { { wxID_DUPLICATE, false }, { XRCID("CMD_ZOOMIN"), true }, { XRCID("ICM_FEEDBACK"), false },
        { XRCID("CMD_OPTIONEN"), false }, { wxID_ABOUT, false }, { wxID_EXIT, false }, { wxID_HELP_CONTENTS, false },
        { wxID_NEW, false }, { wxID_FILE1, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        wxUpdateUIEvent update(c.id);
        update.SetEventObject(child);
        child->ProcessWindowEvent(update);
        // The update event counts as disabled only when a handler set its enabled state and set it
        // to false. An event no handler touched passes as "left alone".
        EXPECT_EQ(update.GetSetEnabled() && !update.GetEnabled(), c.disabled);
    }
}

// Records the help topic id each dialog is opened with instead of showing a dialog.
class FakeShellDialogs : public ShellDialogs {
public:
    void ShowAbout(wxWindow*, int helpId) override { shown.push_back(helpId); }
    void ShowOptions(wxWindow*, int helpId) override { shown.push_back(helpId); }
    std::vector<int> shown;
};

TEST(Shell, AboutAndOptionsOpenTheInstalledDialogsWithTheirHelpTopics)
{
    test::WorksheetsKept kept;
    FakeShellDialogs dialogs;
    // The fake is installed for this scope only, so the frame's About and Options commands reach
    // it instead of real dialogs.
    ScopedService<ShellDialogs> installed(&dialogs);
    MyFrame* frame = MainFrame();
    wxUpdateUIEvent update(wxID_ABOUT);
    frame->ProcessWindowEvent(update);
    EXPECT_TRUE(update.GetEnabled());

    wxCommandEvent about(wxEVT_MENU, wxID_ABOUT);
    frame->ProcessWindowEvent(about);
    // About opens with no question asked and passes help id 3016.
    EXPECT_EQ(dialogs.shown, std::vector<int> { 3016 });

    // With a worksheet open the options ask first; No keeps everything as it was.
    wxCommandEvent options(wxEVT_MENU, XRCID("CMD_OPTIONEN"));
    // wxTEST_DIALOG answers the modal message box with No. The worksheet stays open and the
    // options dialog is not opened.
    wxTEST_DIALOG(frame->ProcessWindowEvent(options), wxExpectModal<wxMessageDialog>(wxNO));
    EXPECT_EQ(DocumentCount(), 1u);
    EXPECT_EQ(dialogs.shown.size(), 1u);

    // Yes closes the (unmodified) worksheet, then the dialog opens.
    wxTEST_DIALOG(frame->ProcessWindowEvent(options), wxExpectModal<wxMessageDialog>(wxYES));
    // Closing the worksheet may finish through queued events, so the count is checked after they
    // have run.
    Settle();
    EXPECT_EQ(DocumentCount(), 0u);
    // After Yes, the options dialog opens with help id 3012, recorded after the earlier About.
    EXPECT_EQ(dialogs.shown, (std::vector<int> { 3016, 3012 }));

    // Without worksheets nothing is asked.
    frame->ProcessWindowEvent(options);
    // With no worksheet left, the options dialog opens directly: a third entry and no message box
    // expected.
    EXPECT_EQ(dialogs.shown.size(), 3u);
}

TEST(Shell, CommandLineNamesAWorksheetOrASwitch)
{
    const struct {
        std::vector<const char*> args;
        const char* document;
        RegistrationSwitch registration;
    } cases[] = {
        { { "rv" }, "", RegistrationSwitch::None },
        { { "rv", "data" }, "data.kvx", RegistrationSwitch::None },
        { { "rv", "data.txt" }, "data.txt", RegistrationSwitch::None },
        { { "rv", "/t" }, "", RegistrationSwitch::None },
        { { "rv", "/reg" }, "/reg.kvx", RegistrationSwitch::Register }, // start-up never gets to the name
        { { "rv", "a.kvx", "/regd" }, "a.kvx", RegistrationSwitch::RegisterDebug },
        { { "rv", "a.kvx", "/unreg" }, "a.kvx", RegistrationSwitch::Unregister },
        { { "rv", "/unreg", "a.kvx" }, "/unreg.kvx", RegistrationSwitch::None },
    };
    for (const auto& c : cases) {
        wxArrayString args;
        for (const char* arg : c.args) {
            args.push_back(arg);
        }
        SCOPED_TRACE(wxJoin(args, ' '));
        EXPECT_EQ(CommandLineDocument(args), c.document);
        EXPECT_EQ(FindRegistrationSwitch(args), c.registration);
    }
}

TEST(Shell, AWorksheetNamedWithoutExtensionOpensItsKvxFile)
{
    test::TemporaryDirectory folder;
    test::WorksheetsKept kept;
    // The empty file is enough here because an empty file opens as an empty worksheet.
    std::ofstream(folder / "data.kvx").close(); // an empty file opens as an empty worksheet
    wxArrayString args;
    args.push_back("rv");
    args.push_back(wxString::FromUTF8((folder / "data").string()));
    wxGetApp().OpenFirstDocument(args);
    // The start-up worksheet plus the one just opened. The new one is last in the list and named
    // with ".kvx" added.
    ASSERT_EQ(DocumentCount(), 2u);
    EXPECT_EQ(wxGetApp().GetDocManager()->GetDocumentsVector().back()->GetFilename(),
        wxString::FromUTF8((folder / "data.kvx").string()));

    args[1] = "/t";
    // "/t" gives no document name, yet this call still adds one more worksheet, bringing the count
    // to three.
    wxGetApp().OpenFirstDocument(args);
    EXPECT_EQ(DocumentCount(), 3u);

    // Without a ".kvx" file of the name, the file of the name itself is opened by its content
    // (the missing ".kvx" file was reported).
    std::ofstream(folder / "plain").close();
    args[1] = wxString::FromUTF8((folder / "plain").string());
    wxGetApp().OpenFirstDocument(args);
    ASSERT_EQ(DocumentCount(), 4u);
    // With no "plain.kvx" present, the file named exactly is opened, and its name is kept without
    // an added extension.
    EXPECT_EQ(wxGetApp().GetDocManager()->GetDocumentsVector().back()->GetFilename(), args[1]);
}

TEST(Shell, DroppedFilesOpenOnlyWhenTheyAreRegularWorksheetFiles)
{
    test::TemporaryDirectory folder;
    test::WorksheetsKept kept;
    const std::filesystem::path directory = folder / "folder.kvx";
    std::filesystem::create_directory(directory);
    const std::filesystem::path fifo = folder / "pipe.kvx";
    // A named pipe ending in ".kvx". Opening it for reading would block with no writer, so it has
    // to be refused on its kind alone.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(folder / "notes.txt") << "not a worksheet";
    std::ofstream(folder / "good.kvx").close();

    RVFileDropTarget target;
    wxArrayString refused;
    refused.push_back(wxString::FromUTF8(directory.string()));
    refused.push_back(wxString::FromUTF8(fifo.string()));
    refused.push_back(wxString::FromUTF8((folder / "missing.kvx").string()));
    // Each refusal is said in a message; nothing hangs on the pipe.
    wxTEST_DIALOG(EXPECT_TRUE(target.OnDropFiles(0, 0, refused)), wxExpectModal<wxMessageDialog>(wxID_OK),
        wxExpectModal<wxMessageDialog>(wxID_OK), wxExpectModal<wxMessageDialog>(wxID_OK));
    EXPECT_EQ(DocumentCount(), 1u);

    // A file of another ending is known by its content: this one is no worksheet, and a message
    // says so (it was ignored without a word).
    wxArrayString others;
    others.push_back(wxString::FromUTF8((folder / "notes.txt").string()));
    wxString said;
    // The message's text is captured so that both the file name and the reason it was refused can
    // be checked.
    wxTEST_DIALOG(EXPECT_TRUE(target.OnDropFiles(0, 0, others)),
        test::DialogAnswer<wxMessageDialog>(
            [&](wxMessageDialog& box) {
                said = box.GetMessage();
                return wxID_OK;
            },
            "the dropped file refused"));
    EXPECT_TRUE(said.Contains("notes.txt")) << said;
    EXPECT_TRUE(said.Contains("neither a worksheet")) << said;
    EXPECT_EQ(DocumentCount(), 1u);

    wxArrayString good;
    good.push_back(wxString::FromUTF8((folder / "good.kvx").string()));
    // A regular ".kvx" file opens without any message box, adding one worksheet.
    EXPECT_TRUE(target.OnDropFiles(0, 0, good));
    EXPECT_EQ(DocumentCount(), 2u);
    // The main frame accepts dropped files through this same target type.
    EXPECT_NE(dynamic_cast<RVFileDropTarget*>(MainFrame()->GetDropTarget()), nullptr);
}

TEST(Shell, TheZoomToolStateIsReadFromTheDiagramToolBar)
{
    MyApp& app = wxGetApp();
    EXPECT_FALSE(app.IsZoomInToolChecked());
    // The checked state is read from the diagram tool bar's toggle. The tool is switched back off
    // at the end, because the tool bar belongs to the running application shared by all tests.
    app.GetDiagramToolBar()->ToggleTool(XRCID("CMD_ZOOMIN"), true);
    EXPECT_TRUE(app.IsZoomInToolChecked());
    app.GetDiagramToolBar()->ToggleTool(XRCID("CMD_ZOOMIN"), false);
}

wxString ReadConfigText()
{
    // Reads the settings file "Ravelo Vektis 6" from the test's config home. It returns an empty
    // string when the file cannot be opened, so the Contains checks then fail and show the empty
    // text.
    wxTextFile file(wxString::FromUTF8((test::ConfigHome() / "Ravelo Vektis 6").string()));
    wxString text;
    if (file.Open()) {
        for (std::size_t i = 0; i < file.GetLineCount(); ++i) {
            text += file[i] + "\n";
        }
    }
    return text;
}

TEST(Shell, TheZoomBoxShowsTheStartZoom)
{
    // Runs only in a program of its own, where no earlier test has changed the zoom from its start
    // value.
    if (!test::RunsInAProgramOfItsOwn()) {
        return;
    }
    // Lets pending start-up events run first, so the box shows its final text.
    Settle();
    const RVZoomBox* box = wxGetApp().GetZoomBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetValue(), "100%");
    EXPECT_EQ(wxGetApp().GetZoom(), 100);
}

TEST(Shell, ExitWritesTheSettingsWithTheFrameRectangle)
{
    // Shuts the application down, so it runs only in a program of its own; later tests would find
    // no application.
    if (!test::RunsInAProgramOfItsOwn()) {
        return;
    }
    MyApp& app = wxGetApp();
    app.Settings().undoCount = 7;
    MyFrame* frame = MainFrame();
    // The rectangle is read back after settling rather than taken from these numbers, in case the
    // window system adjusts it. Unadjusted, it gives XMin=30, XMax=30+700=730 and YMax=40+500=540.
    frame->SetSize(30, 40, 700, 500);
    Settle();
    const wxRect rect = frame->GetRect();
    // Exit writes the settings file, which is then read back as text.
    ASSERT_TRUE(test::ShutDownApplication());

    const wxString config = ReadConfigText();
    EXPECT_TRUE(config.Contains("UndoCount=7")) << config;
    // The options are written as a decimal number. The always-set bit must be on and the maximised
    // bit off, since the frame was not maximised.
    EXPECT_TRUE(config.Contains(wxString::Format("Options=%d", app.Settings().options))) << config;
    EXPECT_NE(app.Settings().options & kOptAlwaysSet, 0);
    EXPECT_EQ(app.Settings().options & kOptFrameMaximised, 0);
    EXPECT_TRUE(config.Contains(wxString::Format("XMin=%d", rect.x))) << config;
    EXPECT_TRUE(config.Contains(wxString::Format("XMax=%d", rect.x + rect.width))) << config;
    EXPECT_TRUE(config.Contains(wxString::Format("YMax=%d", rect.y + rect.height))) << config;
    // After shutdown the application no longer has a document manager.
    EXPECT_EQ(app.GetDocManager(), nullptr);
}

// The help book's window beside the program's window, on the side of the screen with room, as
// high as the program's window and at least as large as it was left; against the screen's right
// edge when neither side has room.
TEST(Shell, TheHelpWindowGoesBesideTheProgramsWindow)
{
    // A 1600 by 1000 screen at the origin, shared by all the cases below.
    const wxRect screen(0, 0, 1600, 1000);
    struct Case {
        const char* what;
        wxRect main;
        wxSize left;
        wxRect expected;
    };
    const Case cases[] = {
        { "room on the right", { 0, 0, 640, 480 }, { 700, 480 }, { 640, 0, 720, 600 } },
        { "room on the left only", { 800, 100, 700, 800 }, { 700, 480 }, { 80, 100, 720, 800 } },
        { "no room either side", { 300, 0, 1000, 1000 }, { 700, 480 }, { 880, 0, 720, 1000 } },
        { "left larger by the user", { 0, 0, 640, 480 }, { 900, 700 }, { 640, 0, 900, 700 } },
        { "taller than the screen", { 0, 500, 640, 900 }, { 700, 480 }, { 640, 100, 720, 900 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HelpWindowPlace(c.main, screen, c.left), c.expected);
    }
}

} // namespace
} // namespace rv
