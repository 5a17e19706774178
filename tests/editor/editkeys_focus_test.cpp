// The editor's clicks, which place the caret only while it holds the keyboard focus, and its copy,
// cut and paste through the clipboard. Both belong to the whole X display: these tests run alone,
// so that a window of another test cannot take either half-way.
#include "editkeys_fixture.h"
#include "res/xrcnames.h"

namespace rv {
namespace {

TEST_F(EditKeysWindowTest, ClipboardCopyCutAndPasteCleanText)
{
    if (!wxTheClipboard->Open())
        GTEST_SKIP() << "no clipboard";
    wxTheClipboard->Close();
    SetText(L"a+b = 1");
    edit->GetSelection().end = TextPos { 3, 1 };
    wxCommandEvent brackets(wxEVT_MENU, wxXmlResource::GetXRCID(rv::xrc::CMD_COPYBRACKETS));
    edit->ProcessEvent(brackets);
    edit->GetSelection().Collapse(TextPos { 7, 1 });
    ASSERT_TRUE(edit->Paste());
    EXPECT_EQ(Text(), L"a+b = 1(a+b)");

    edit->GetSelection().start = TextPos { 0, 1 };
    edit->GetSelection().end = TextPos { 4, 1 };
    edit->Cut();
    EXPECT_EQ(Text(), L"= 1(a+b)");

    // Hostile text from another program: no code unit reaches the line.
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject(wxString(L"x\x0C"
                                                          L"P\x01y\r\nz")));
    wxTheClipboard->Close();
    edit->GetSelection().Collapse(TextPos { 0, 1 });
    ASSERT_TRUE(edit->Paste());
    EXPECT_EQ(Text(), L"xPy\r\nz= 1(a+b)");
    EXPECT_EQ(edit->GetSelection().end, (TextPos { 1, 2 }));
    edit->UndoRedo(false);
    EXPECT_EQ(Text(), L"= 1(a+b)");
}

TEST_F(EditKeysWindowTest, ClicksPlaceTheCaretAndTheMarginSelectsLines)
{
    SetText(L"abc\r\ndef\r\nghi");
    edit->SetFocus();
    wxYield();
    ASSERT_TRUE(edit->HasFocus()) << "the display gave this window no focus";
    const int lineHeight = edit->LineHeight(1);
    const auto click = [&](int x, int y, bool shift, wxEventType type) {
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(x, y));
        event.SetShiftDown(shift);
        event.SetLeftDown(type != wxEVT_LEFT_UP);
        edit->ProcessEvent(event);
    };
    click(200, lineHeight + lineHeight / 2, false, wxEVT_LEFT_DOWN);
    click(200, lineHeight + lineHeight / 2, false, wxEVT_LEFT_UP);
    EXPECT_EQ(edit->GetSelection().end, (TextPos { 3, 2 }));
    EXPECT_TRUE(edit->GetSelection().IsEmpty());
    click(1, lineHeight / 2, false, wxEVT_LEFT_DOWN); // the margin: the whole line
    click(1, lineHeight / 2, false, wxEVT_LEFT_UP);
    EXPECT_EQ(edit->GetSelection().start, (TextPos { 0, 1 }));
    EXPECT_EQ(edit->GetSelection().end, (TextPos { 3, 1 }));
    click(200, 2 * lineHeight + lineHeight / 2, true, wxEVT_LEFT_DOWN); // shift extends
    click(200, 2 * lineHeight + lineHeight / 2, true, wxEVT_LEFT_UP);
    EXPECT_EQ(edit->GetSelection().start, (TextPos { 0, 1 }));
    EXPECT_EQ(edit->GetSelection().end, (TextPos { 3, 3 }));
}

} // namespace
} // namespace rv
