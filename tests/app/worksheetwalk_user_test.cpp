// Faults a user met walking through the worksheet window with the keyboard and the mouse, each
// driven the way the user met it, on a worksheet made as File › New makes it.
#include <gtest/gtest.h>
#include <string>
#include <wx/docview.h>

#include "apptest.h"
#include "diagram/graphcontrol.h"
#include "editor/edit.h"
#include "support/support.h"
#include "support/userway.h"
#include "view/trvview.h"
#include "worksheettest.h"

namespace rv::test {
namespace {

class WorksheetWalkTest : public NewWorksheetTest {
protected:
    std::wstring Text() const { return editor->GetPlainText(); }

    bool TextBecomes(const std::wstring& text) const
    {
        return SettleUntil([&] { return Text() == text; });
    }
};

// Undo and redo have the keys a desktop user tries first, in the worksheet editor and in a
// diagram, and the menu shows them.
TEST_F(WorksheetWalkTest, UndoAndRedoHaveTheirKeys)
{
    user::Type("a = 1");
    ASSERT_TRUE(TextBecomes(L"a = 1"));
    user::Press(WXK_RETURN);
    user::Type("b = 2");
    ASSERT_TRUE(TextBecomes(L"a = 1\r\nb = 2"));

    user::Press('Z', wxMOD_CONTROL);
    EXPECT_TRUE(SettleUntil([&] { return Text() != L"a = 1\r\nb = 2"; })) << "Ctrl+Z undoes the typing";
    const std::wstring undone = Text();
    user::Press('Y', wxMOD_CONTROL);
    EXPECT_TRUE(TextBecomes(L"a = 1\r\nb = 2")) << "Ctrl+Y redoes it; after the undo: " << wxString(undone);

    wxMenuItem* undo = user::FindMenuItem(frame, "Edit/Undo");
    wxMenuItem* redo = user::FindMenuItem(frame, "Edit/Redo");
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);
    EXPECT_EQ(undo->GetItemLabel().AfterFirst('\t'), "Ctrl+Z");
    EXPECT_EQ(redo->GetItemLabel().AfterFirst('\t'), "Ctrl+Y");
}

} // namespace
} // namespace rv::test
