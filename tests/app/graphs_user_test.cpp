// Graph properties as a user reaches them, in a worksheet the program opened: the diagram's
// command chosen through the menu bar, enabled as the menu shows it, and a double click on a
// legend row; the graph dialog answered inside its real modal loop.
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/docview.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "app/mainframe.h"
#include "app/myapp.h"
#include "apptest.h"
#include "diagram/graphcontrol.h"
#include "dialogs/graphdlg.h"
#include "editor/edit.h"
#include "graphdialoganswer.h"
#include "support/dialogguard.h"
#include "support/userway.h"
#include "view/trvview.h"
#include "worksheettest.h"

namespace rv::test {
namespace {

// The graph properties as a user changes them: a new name, "Bold" ticked, OK.
GraphDialogAnswer RenameAndBold(wxString name)
{
    return GraphDialogAnswer(
        [name](TRVGraphDlg& dialog) {
            dialog.FindTextCtrl("ID_GRAPHTEXT")->SetValue(name);
            dialog.FindCheckBox("ID_GRAPHFETT")->SetValue(true);
        },
        wxID_OK);
}

class GraphsUserTest : public NewWorksheetTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(NewWorksheetTest::SetUp());
        GraphFromLine("f = 2", L"f");
    }
};

TEST_F(GraphsUserTest, GraphPropertiesFromTheMenuChangeTheGraphAndUndoInOneStep)
{
    const int id = wxXmlResource::GetXRCID("ICM_GRAPHOPTIONS");
    ASSERT_TRUE(user::FocusForKeys(diagram));
    ASSERT_TRUE(user::IsEnabledInMenu(frame, id));
    {
        GraphDialogAnswer answer = RenameAndBold("renamed");
        ASSERT_TRUE(user::ChooseMenu(frame, id));
        ASSERT_TRUE(WaitFor("the graph renamed", [&] { return diagram->FindGraph(L"renamed") != nullptr; }));
        EXPECT_EQ(answer.opened, 1);
    }
    EXPECT_EQ(diagram->FindGraph(L"f"), nullptr);
    EXPECT_NE(diagram->FindGraph(L"renamed")->Flags & GraphDataObj::kFlagThick, 0);
    EXPECT_TRUE(WaitFor("the worksheet to be modified", [&] { return document->IsModified(); }))
        << "the worksheet is modified";

    ASSERT_TRUE(user::FocusForKeys(diagram));
    ASSERT_TRUE(user::ChooseMenu(frame, wxID_UNDO));
    EXPECT_TRUE(WaitFor("one undo step to bring back the graph f", [&] { return diagram->FindGraph(L"f") != nullptr; }))
        << "one undo step";
    EXPECT_EQ(diagram->FindGraph(L"renamed"), nullptr);
}

TEST_F(GraphsUserTest, ADoubleClickOnALegendRowOpensTheGraphProperties)
{
    // The legend stands at the window's right edge, beyond the small virtual screen: the window
    // moves to the left edge of the worksheet first.
    diagram->Move(0, diagram->GetPosition().y);
    Settle();
    // A point on the legend's row, as the window lays it out.
    wxPoint row(-1, -1);
    const wxSize size = diagram->GetClientSize();
    for (int y = 0; y < size.y && row.x < 0; y += 2)
        for (int x = 0; x < size.x; x += 2)
            if (diagram->GetLegend().LegendHitTest(x, y) >= 0) {
                row = wxPoint(x + 3, y + 3);
                break;
            }
    ASSERT_GE(row.x, 0) << "the legend shows the graph";
    ASSERT_TRUE(user::FocusForKeys(diagram));
    GraphDialogAnswer answer = RenameAndBold("clicked");
    user::DoubleClick(diagram, row);
    EXPECT_TRUE(WaitFor("the graph renamed through the double-clicked legend row",
        [&] { return diagram->FindGraph(L"clicked") != nullptr; }));
    EXPECT_EQ(answer.opened, 1);
}

} // namespace
} // namespace rv::test
