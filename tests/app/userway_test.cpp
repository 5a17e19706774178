// The user-way helpers on the program itself: keys typed into the worksheet arrive as typed, a
// menu item is chosen by clicking through the menu bar, and a greyed item does nothing.
#include <gtest/gtest.h>
#include <wx/docview.h>
#include <wx/xrc/xmlres.h>

#include "app/mainframe.h"
#include "app/myapp.h"
#include "apptest.h"
#include "editor/edit.h"
#include "support/userway.h"
#include "view/trvview.h"
#include "worksheettest.h"

namespace rv::test {
namespace {

// In a worksheet of its own: the program's first one holds what earlier tests of a shuffled run
// wrote into it.
TEST(UserWay, TypedKeysReachTheFocusedWorksheet)
{
    const WorksheetsKept kept;
    TRVView* view = NewWorksheetFromMenu();
    ASSERT_NE(view, nullptr);
    TRVEdit* editor = view->GetEditor();
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Type("f = SIN(X)*(1+2)");
    EXPECT_TRUE(WaitFor("the typed formula in the editor", [&] {
        return std::wstring(editor->GetPlainText()) == L"f = SIN(X)*(1+2)";
    })) << std::wstring(editor->GetPlainText());
    view->GetDocument()->Modify(false);
}

TEST(UserWay, AMenuItemIsChosenThroughTheMenuBar)
{
    const WorksheetsKept kept;
    RVDocManager& manager = *wxGetApp().GetDocManager();
    const size_t before = manager.GetDocumentsVector().size();
    wxFrame* frame = user::MenuFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(user::MenuPathOf(frame, wxID_NEW), "File/New");
    EXPECT_TRUE(user::IsEnabledInMenu(frame, "File/New"));
    EXPECT_TRUE(user::ChooseMenu(frame, "File/New"));
    EXPECT_TRUE(WaitFor("the new worksheet", [&] { return manager.GetDocumentsVector().size() == before + 1; }));
}

// The automatic X range of the diagram's properties is not built yet: the menu shows it greyed, and
// clicking it does nothing.
TEST(UserWay, AGreyedItemIsNotChosen)
{
    wxFrame* frame = user::MenuFrame();
    ASSERT_NE(frame, nullptr);
    const int options = XRCID("CMD_AUTOX");
    const wxString path = user::MenuPathOf(frame, options);
    ASSERT_FALSE(path.empty());
    ASSERT_NE(user::FindMenuItem(frame, path), nullptr);
    EXPECT_FALSE(user::IsEnabledInMenu(frame, path));
    EXPECT_FALSE(user::ChooseMenu(frame, options));
    EXPECT_EQ(user::FindMenuItem(frame, "File/No such item"), nullptr);
}

} // namespace
} // namespace rv::test
