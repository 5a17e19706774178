// The equations window under Xvfb: a real frame with a plain parent window in the worksheet
// editor's place, the control made as the view makes it, keys and focus events sent the way the
// toolkit sends them. The tests read the inner editor's text, geometry and state back.
#include "equations_fixture.h"

namespace rv {
namespace {

TEST_F(EquationsWindowTest, TheInnerEditorSitsTenPixelsInsideAndIsMadeAsAnEquationsEditor)
{
    for (bool tracking : { false, true }) {
        SCOPED_TRACE(tracking);
        TRVEquationsControl* control = Make(wxSize(300, 200), tracking);
        TRVEdit* edit = control->GetEdit();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit, control->GetEditWindow());
        EXPECT_NE(dynamic_cast<TRVChildEdit*>(edit), nullptr);
        EXPECT_EQ(edit->GetParent(), control);
        EXPECT_EQ(edit->GetPosition(), wxPoint(10, 10));
        EXPECT_EQ(edit->GetSize(), wxSize(280, 180));
        EXPECT_EQ(edit->GetId(), 1);
        EXPECT_EQ(edit->GetName(), "Equations");
        EXPECT_EQ(edit->GetEditMode(), kEditModeEquations);
        EXPECT_EQ((edit->GetViewOptions() & kViewLiveScroll) != 0, tracking);
        EXPECT_TRUE(edit->HasFlag(wxVSCROLL) && edit->HasFlag(wxHSCROLL) && edit->HasFlag(wxWANTS_CHARS));
        EXPECT_EQ(control->GetName(), "panel");
        EXPECT_EQ(control->GetBackgroundColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
        // Switching live scrolling at creation is no change of the worksheet.
        EXPECT_FALSE(edit->IsModified());
        EXPECT_EQ(worksheet->modifiedCount, 0);
        control->Destroy();
        Settle();
    }
}

TEST_F(EquationsWindowTest, TheOneStepConstructorAndTheClassFactoriesMakeTheSameKinds)
{
    auto* control = new TRVEquationsControl(worksheet, 0, wxPoint(0, 0), wxSize(120, 90), 0, ZahlFormatRec(), false);
    Settle();
    ASSERT_NE(control->GetEdit(), nullptr);
    EXPECT_EQ(control->GetEdit()->GetSize(), wxSize(100, 70));

    for (const char* name : { "TRVEquationsControl", "TRVChildEdit" }) {
        SCOPED_TRACE(name);
        std::unique_ptr<wxObject> made(wxCreateDynamicObject(name));
        ASSERT_NE(made, nullptr);
        EXPECT_STREQ(made->GetClassInfo()->GetClassName(), wxString(name).wc_str());
    }
    EXPECT_TRUE(wxClassInfo::FindClass("TRVEquationsControl")->IsKindOf(wxCLASSINFO(TRVTabParentControl)));
    EXPECT_TRUE(wxClassInfo::FindClass("TRVChildEdit")->IsKindOf(wxCLASSINFO(TRVEdit)));
    // An empty control has no editor to forward to.
    TRVEquationsControl empty;
    EXPECT_EQ(empty.GetEdit(), nullptr);
    EXPECT_EQ(Text(&empty), L"");
    empty.InsertText(L"x");
    empty.SetZoom(2.0);
    empty.DiscardEdits();
}

TEST_F(EquationsWindowTest, TypedLinesComeBackJoinedByCarriageReturnLineFeed)
{
    TRVEquationsControl* control = Make();
    TRVEdit* edit = control->GetEdit();
    EXPECT_EQ(Text(control), L""); // one empty line: no line break at all
    Type(edit, L"a=1");
    Key(edit, WXK_RETURN);
    Type(edit, L"b=2");
    EXPECT_EQ(Text(control), L"a=1\r\nb=2");
    KLPStr out = L"left over";
    control->GetText(out);
    EXPECT_EQ(std::wstring(out.GetData()), L"a=1\r\nb=2");
    // An empty last line still counts as a line.
    Key(edit, WXK_RETURN);
    EXPECT_EQ(Text(control), L"a=1\r\nb=2\r\n");
}

TEST_F(EquationsWindowTest, InsertedTextComesBackUnchangedCodesAndSeparatorsIncluded)
{
    // The view converts between the stored and the shown separators itself, so the window must
    // hand back exactly what it was given, for every window alike.
    const wchar_t* const cases[] = {
        L"x=1,5",
        L"f(x;y)=x+y\r\ny=2,25",
        // A format code, then the text it formats: apart, as "\x0c1" would read as one character.
        (L"\x0c"
         L"1 bold comment\r\na=1"),
        L"",
    };
    for (const wchar_t* text : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(text)));
        ZahlFormatRec comma(";", ",", ZahlFormatRec::kLeaveAsTyped);
        TRVEquationsControl* control = Make(wxSize(300, 200), false, comma);
        EXPECT_EQ(std::wstring(control->GetEdit()->GetParser().GetSeparators().decimalSeparator.GetData()), L",");
        control->InsertText(text);
        EXPECT_EQ(Text(control), text);
        // Filled by the view: no undo item, but the change is the worksheet's until discarded.
        EXPECT_FALSE(control->GetEdit()->GetUndoList().CanUndo());
        control->Destroy();
        Settle();
    }
}

TEST_F(EquationsWindowTest, ATypedChangeMarksTheWorksheetAndDiscardEditsClearsTheWindow)
{
    TRVEquationsControl* control = Make();
    TRVEdit* edit = control->GetEdit();
    Type(edit, L"x");
    EXPECT_TRUE(edit->IsModified());
    EXPECT_GT(worksheet->modifiedCount, 0); // passed on through the frame, which does not take it
    EXPECT_TRUE(edit->GetUndoList().CanUndo());
    control->DiscardEdits();
    EXPECT_FALSE(edit->IsModified());
    EXPECT_FALSE(edit->GetUndoList().CanUndo());
    EXPECT_EQ(Text(control), L"x");
}

TEST_F(EquationsWindowTest, ZoomIsForwardedToTheEditor)
{
    TRVEquationsControl* control = Make();
    control->SetZoom(1.5);
    EXPECT_FLOAT_EQ(control->GetEdit()->GetZoomAsked(), 1.5f);
}

TEST_F(EquationsWindowTest, ResizingLaysTheEditorOutAgainAndCornersKeepTheProportions)
{
    TRVEquationsControl* control = Make(wxSize(300, 200));
    EXPECT_FLOAT_EQ(control->GetAspectRatio(), 1.5f);
    control->SetSize(400, 300);
    Settle();
    EXPECT_EQ(control->GetEdit()->GetPosition(), wxPoint(10, 10));
    EXPECT_EQ(control->GetEdit()->GetSize(), wxSize(380, 280));
    EXPECT_FLOAT_EQ(control->GetAspectRatio(), 4.0f / 3.0f);
    // Ctrl+Shift+arrow on the frame resizes it; the editor follows.
    Key(control, WXK_DOWN, true, false, true);
    Settle();
    EXPECT_EQ(control->GetSize(), wxSize(400, 301));
    EXPECT_EQ(control->GetEdit()->GetSize(), wxSize(380, 281));
}

TEST_F(EquationsWindowTest, AWindowWithoutHeightAllowsAnyRatio)
{
    TRVEquationsControl* control = Make(wxSize(300, 200));
    control->SetSize(300, 0);
    Settle();
    if (control->GetClientSize().y != 0) {
        GTEST_SKIP() << "the toolkit keeps a minimum height";
    }
    EXPECT_EQ(control->GetAspectRatio(), 0.0f);
}

TEST_F(EquationsWindowTest, CtrlArrowMovesTheFrameAndAltKeysAreLeftToOthers)
{
    TRVEquationsControl* control = Make();
    Key(control, WXK_RIGHT, true);
    Settle();
    EXPECT_EQ(control->GetPosition(), wxPoint(41, 30));
    // Nobody takes Alt+Return or a letter on the frame: the events go on unhandled.
    EXPECT_FALSE(Key(control, WXK_RETURN, false, true));
    EXPECT_FALSE(Key(control, 'A'));
    Settle();
    EXPECT_NE(wxWindow::FindFocus(), control->GetEdit());
    EXPECT_EQ(control->GetPosition(), wxPoint(41, 30));
}

TEST_F(EquationsWindowTest, TabAndDeleteOnTheFrameKeepTheirWorksheetMeaning)
{
    TRVEquationsControl* control = Make();
    int deleteRequests = 0;
    worksheet->Bind(
        wxEVT_MENU, [&](wxCommandEvent& event) { deleteRequests += event.GetEventObject() == control; },
        wxXmlResource::GetXRCID(rv::icm::kDelWindow));
    EXPECT_TRUE(Key(control, WXK_DELETE));
    Settle();
    EXPECT_EQ(deleteRequests, 1);
}

TEST_F(EquationsWindowTest, TheEditorsFocusChangesShowAndHideTheFramesHandles)
{
    TRVEquationsControl* control = Make();
    TRVEdit* edit = control->GetEdit();
    ASSERT_FALSE(control->IsSelected());
    wxFocusEvent gained(wxEVT_SET_FOCUS, edit->GetId());
    gained.SetEventObject(edit);
    edit->ProcessWindowEvent(gained);
    EXPECT_TRUE(control->IsSelected()); // told at once, not queued
    wxFocusEvent lost(wxEVT_KILL_FOCUS, edit->GetId());
    lost.SetEventObject(edit);
    edit->ProcessWindowEvent(lost);
    EXPECT_FALSE(control->IsSelected());
}

class FakeHost : public EditorHost {
public:
    void SetStatusText(const wxString&, int) override { }
    wxString GetListSeparator() const override { return ";"; }
    wxMenu* CreateContextMenu() override
    {
        auto* menu = new wxMenu;
        menu->Append(wxID_COPY, "&Copy");
        menu->Append(wxID_ANY, "&Calculate");
        return menu;
    }
};

TEST_F(EquationsWindowTest, TheContextMenuEndsWithTheDeleteItem)
{
    const int deleteId = wxXmlResource::GetXRCID(rv::icm::kDelEdit);
    {
        FakeHost host;
        ScopedService<EditorHost> installed(&host);
        std::unique_ptr<wxMenu> menu = TRVChildEdit::CreateContextMenu();
        ASSERT_EQ(menu->GetMenuItemCount(), 4u);
        EXPECT_EQ(menu->FindItemByPosition(0)->GetId(), wxID_COPY);
        EXPECT_TRUE(menu->FindItemByPosition(2)->IsSeparator());
        const wxMenuItem* last = menu->FindItemByPosition(3);
        EXPECT_EQ(last->GetId(), deleteId);
        EXPECT_EQ(last->GetItemLabel(), "&Delete Window");
        EXPECT_EQ(last->GetHelp(), "Delete this window");
    }
    // Without the application's menu there is still the delete item, and no lone separator.
    std::unique_ptr<wxMenu> alone = TRVChildEdit::CreateContextMenu();
    ASSERT_EQ(alone->GetMenuItemCount(), 1u);
    EXPECT_EQ(alone->FindItemByPosition(0)->GetId(), deleteId);
}

// Pixels of a white picture drawn into at a user scale, by the control or by its editor alone.
class DrawnPicture {
public:
    DrawnPicture(TRVEquationsControl* control, double scale, const wxSize& size, bool editorAlone = false)
        : bitmap_(700, 500)
    {
        wxMemoryDC dc(bitmap_);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetUserScale(scale, scale);
        dc.SetBrush(*wxRED_BRUSH);
        if (editorAlone) {
            dynamic_cast<TRVChildEdit*>(control->GetEdit())->DrawToDC(dc, true, size);
        } else {
            control->DrawContents(dc, true, size);
        }
        double sx = 0, sy = 0;
        dc.GetUserScale(&sx, &sy);
        scaleAfter = sx;
        originAfter = dc.GetDeviceOrigin();
        brushAfter = dc.GetBrush().GetColour();
        dc.SelectObject(wxNullBitmap);
        image_ = bitmap_.ConvertToImage();
    }
    bool Dark(int x, int y) const
    {
        return image_.GetRed(x, y) < 128 && image_.GetGreen(x, y) < 128 && image_.GetBlue(x, y) < 128;
    }
    // The first dark pixel inside (x0, y0, x1, y1): the smallest x and the smallest y of any.
    wxPoint FirstDark(int x0, int y0, int x1, int y1) const
    {
        wxPoint first(-1, -1);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                if (Dark(x, y)) {
                    first.x = first.x < 0 ? x : std::min(first.x, x);
                    first.y = first.y < 0 ? y : std::min(first.y, y);
                }
            }
        }
        return first;
    }
    double scaleAfter = 0;
    wxPoint originAfter;
    wxColour brushAfter;

private:
    wxBitmap bitmap_;
    wxImage image_;
};

TEST_F(EquationsWindowTest, DrawnIntoAPictureTheTextIsOffsetByTheScaledInsetAndTheFrameIsOnePixel)
{
    TRVEquationsControl* control = Make(wxSize(200, 100));
    control->InsertText(L"WWWW");
    const DrawnPicture picture(control, 2.0, wxSize(200, 100));
    // The frame: one device pixel around 2 x the size.
    EXPECT_TRUE(picture.Dark(0, 50));
    EXPECT_TRUE(picture.Dark(100, 0));
    EXPECT_TRUE(picture.Dark(399, 50));
    EXPECT_TRUE(picture.Dark(100, 199));
    EXPECT_FALSE(picture.Dark(1, 50));
    EXPECT_FALSE(picture.Dark(100, 1));
    EXPECT_FALSE(picture.Dark(400, 50));
    // The text lies 20 device pixels right of and below where the editor alone puts it.
    const DrawnPicture alone(control, 2.0, wxSize(180, 80), true);
    const wxPoint text = alone.FirstDark(0, 0, 360, 160);
    ASSERT_GE(text.x, 0);
    EXPECT_EQ(picture.FirstDark(1, 1, 399, 199), text + wxPoint(20, 20));
    // The context is handed back as it came.
    EXPECT_EQ(picture.scaleAfter, 2.0);
    EXPECT_EQ(picture.originAfter, wxPoint(0, 0));
    EXPECT_EQ(picture.brushAfter, *wxRED);
}

TEST_F(EquationsWindowTest, DrawingIntoAPictureLeavesTheEditorAsItWas)
{
    TRVEquationsControl* control = Make(wxSize(200, 100));
    TRVEdit* edit = control->GetEdit();
    control->InsertText(L"abc\r\ndef");
    edit->SetSelection(TextPos { 1, 1 }, TextPos { 2, 2 }, false);
    const EditSelection before = edit->GetSelection();
    const DrawnPicture picture(control, 1.0, wxSize(200, 100));
    EXPECT_GE(picture.FirstDark(1, 1, 199, 99).x, 0);
    EXPECT_EQ(edit->GetSelection().start, before.start);
    EXPECT_EQ(edit->GetSelection().end, before.end);
    EXPECT_FALSE(edit->IsPrinting());
}

} // namespace
} // namespace rv
