// The view's edit commands under Xvfb, on the program's own application object: paste with its
// choice of format, deleting child windows, zoom, page breaks and the function font, each sent as
// the menus send it and, while a macro records, recorded once.
#include <gtest/gtest.h>
#include <wx/choicdlg.h>
#include <wx/clipbrd.h>
#include <wx/fontdlg.h>
#include <wx/image.h>
#include <wx/msgdlg.h>

#include "controls/clipboardoffer.h"
#include "controls/picturectrl.h"
#include "core/settings.h"
#include "diagram/diagimage.h"
#include "diagram/graphcontrol.h"
#include "document/rvxmlio.h"
#include "editor/equationsctrl.h"
#include "viewcommandtest.h"

namespace rv::test {
namespace {

// Answers the format question with the choice at `index` (Cancel for -1) and notes what it asked.
class ChooseFormat : public wxExpectModalBase<wxSingleChoiceDialog, ChooseFormat> {
public:
    // `title` points at the caller's string and is written only when the dialog shows, so it must
    // outlive the `wxTEST_DIALOG` call; an `index` of -1 answers Cancel, any other value selects
    // that entry.
    ChooseFormat(int index, wxString* title) : index_(index), title_(title) { }

protected:
    // The title is recorded before the answer is chosen, so a Cancel still reports that the
    // question was asked; `Paste` relies on an empty title to prove that no dialog appeared.
    int OnInvoked(wxSingleChoiceDialog* dialog) const override
    {
        *title_ = dialog->GetTitle();
        if (index_ < 0)
            return wxID_CANCEL;
        // The selection is set on the dialog before OK so the code under test reads the choice
        // from it; in these tests index 0 is Graphics and 1 is Text.
        dialog->SetSelection(index_);
        return wxID_OK;
    }

private:
    int index_;
    wxString* title_;
};

// Chooses `font` in the font dialog.
class ChooseFontAnswer : public wxExpectModalBase<wxFontDialog, ChooseFontAnswer> {
public:
    // The font is held by value, so the expectation keeps its own copy after the caller's `wxFont`
    // goes away.
    explicit ChooseFontAnswer(const wxFont& font) : font_(font) { }

protected:
    int OnInvoked(wxFontDialog* dialog) const override
    {
        // The chosen font goes into the dialog's own font data, which is where the font command
        // reads it after the dialog returns OK.
        dialog->GetFontData().SetChosenFont(font_);
        return wxID_OK;
    }

private:
    wxFont font_;
};

class ViewEditTest : public ViewCommandTest {
protected:
    // The clipboard is cleared first so that one test's offer cannot enable paste in the next; if
    // it cannot be opened, clearing is skipped and the base teardown still closes the worksheet.
    void TearDown() override
    {
        if (wxTheClipboard->Open()) {
            wxTheClipboard->Clear();
            wxTheClipboard->Close();
        }
        ViewCommandTest::TearDown();
    }

    // Each flag adds one format to the offer; a null `text` adds no text format, and
    // `damagedDiagram` takes precedence over `diagram`.
    struct Offer {
        bool bitmap = false;
        const char* text = nullptr;
        bool textData = false;
        bool diagram = false;
        bool damagedDiagram = false;
    };

    // As another program would: its bitmaps travel as PNG.
    static void SetClipboard(const Offer& offer)
    {
        // The PNG handler is added only when missing, so repeated calls do not register it twice.
        if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
            wxImage::AddHandler(new wxPNGHandler);
        auto* data = new wxDataObjectComposite;
        if (offer.bitmap)
            data->Add(new wxBitmapDataObject(wxBitmap(30, 20, 24)));
        if (offer.text != nullptr)
            data->Add(new wxTextDataObject(offer.text));
        if (offer.textData) {
            // The marker's single zero byte carries nothing; its presence alone makes the paste
            // skip the question, as the formula-editor test shows.
            auto* marker = new wxCustomDataObject(wxGetApp().GetTextDataFormat());
            const char zero = 0;
            marker->SetData(1, &zero);
            data->Add(marker);
        }
        if (offer.diagram || offer.damagedDiagram) {
            auto* diagram = new wxCustomDataObject(wxGetApp().GetDiagramFormat());
            // The image is built even in the damaged case, where it is not used.
            const std::vector<std::uint8_t> image = MakeDiagramImage(DiagDataObj());
            // Four bytes instead of a whole image; pasting them must end in the "Invalid entry !"
            // message and create no window.
            if (offer.damagedDiagram)
                diagram->SetData(4, "RVD1");
            else
                diagram->SetData(image.size(), image.data());
            data->Add(diagram);
        }
        // The count is taken before the change so that `AwaitClipboardCache` can tell when the
        // cache has seen this particular change.
        const unsigned long before = ClipboardOffer::Get().RefreshCount();
        ASSERT_TRUE(wxTheClipboard->Open());
        wxTheClipboard->SetData(data);
        wxTheClipboard->Close();
        AwaitClipboardCache(before);
    }

    static void EmptyClipboard()
    {
        // Same pattern as `SetClipboard`, but the wait that follows does not require the count to
        // move.
        const unsigned long before = ClipboardOffer::Get().RefreshCount();
        ASSERT_TRUE(wxTheClipboard->Open());
        wxTheClipboard->Clear();
        wxTheClipboard->Close();
        // Emptying an empty clipboard changes nothing, and nothing is heard.
        AwaitClipboardCache(before, false);
    }

    // A change reaches the paste commands as another program's would: when the clipboard has
    // changed hands and the offered formats have come back.
    static void AwaitClipboardCache(unsigned long before, bool changed = true)
    {
        ClipboardOffer& cache = ClipboardOffer::Get();
        // A few rounds at least: the toolkit's signal of the change comes while the loop turns.
        int rounds = 0;
        // The condition is false for the first three evaluations regardless of state; after that,
        // it waits until the count has moved past `before` (when a change is expected) and no
        // query of the offered formats is still running.
        WaitFor("the clipboard's offered formats to come back",
            [&] { return ++rounds > 3 && !(changed && cache.RefreshCount() == before) && !cache.IsAsking(); });
        if (changed) {
            // After the wait, this checks that a real change was seen and not merely the end of
            // the wait.
            ASSERT_GT(cache.RefreshCount(), before);
        }
    }

    // Pastes through the view, answering the format question when one is expected.
    void Paste(int answer, bool asked = true)
    {
        wxString title;
        if (asked) {
            // With `asked`, the expectation is mandatory, so a paste that shows no question fails
            // the test; the title then proves which question it was.
            wxTEST_DIALOG(Command(wxID_PASTE), ChooseFormat(answer, &title));
            EXPECT_EQ(title, "Insert data");
        } else {
            // Without `asked`, the expectation is optional; if a dialog shows anyway, it is
            // cancelled and the filled-in title fails the check below.
            wxTEST_DIALOG(Command(wxID_PASTE), ChooseFormat(-1, &title).Optional());
            EXPECT_TRUE(title.empty()) << "no question";
        }
        // Lets queued events from the paste run before the caller inspects the worksheet.
        Settle();
    }

    // A new equations window through the menu command.
    TRVEquationsControl* NewEquations()
    {
        // The new window is taken to be the last child; if the count did not rise by exactly one,
        // the result is null and callers stop on their `ASSERT_NE`.
        const std::size_t before = Children<TRVEquationsControl>().size();
        Command("CMD_NEWEQUATIONS");
        Settle();
        const std::vector<TRVEquationsControl*> now = Children<TRVEquationsControl>();
        return now.size() == before + 1 ? now.back() : nullptr;
    }

    // The Delete key on a child window, which asks the view to delete it, and the request handled.
    void PressDelete(wxWindow* window)
    {
        // The key event is built by hand with its source set to `window` and sent to that window's
        // own handler; `Settle` then runs the delete request it queues.
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = WXK_DELETE;
        key.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(key);
        Settle();
    }

    void SetWarnBeforeDelete(bool on) { wxGetApp().SetOption(kOptWarnBeforeDelete, on); }
};

// The first paste offers only a bitmap, so no question is asked and it creates the picture that
// then holds the focus for every case.
TEST_F(ViewEditTest, PictureAndTextFromAnotherProgramAskWhichFormatToInsert)
{
    // The focus on a picture: the window that pastes text is no editor, so only Graphics inserts.
    SetClipboard({ .bitmap = true });
    Paste(0, false);
    ASSERT_EQ(Children<wxPictureControl>().size(), 1u);
    wxPictureControl* focused = Children<wxPictureControl>()[0];
    struct Case {
        int answer;
        std::size_t pictures;
    };
    // Graphics, Text, Cancel.
    for (const Case c : { Case { 0, 2 }, Case { 1, 1 }, Case { -1, 1 } }) {
        SCOPED_TRACE(c.answer);
        // Pictures from an earlier case are removed, so each case starts with one: Graphics adds
        // one (2), while Text and Cancel leave it at 1.
        for (wxPictureControl* picture : Children<wxPictureControl>()) {
            if (picture != focused)
                picture->Destroy();
        }
        SetClipboard({ .bitmap = true, .text = "abc" });
        // The focus is set again each round, because the paste must come from the picture and not
        // from the worksheet editor.
        ASSERT_TRUE(Focus(focused));
        Paste(c.answer);
        EXPECT_EQ(Children<wxPictureControl>().size(), c.pictures);
        EXPECT_EQ(Text(), L"");
    }
}

TEST_F(ViewEditTest, InTheWorksheetEditorTheAnswerDecidesBetweenPictureAndText)
{
    // The editor leaves paste to the view, so that the view can ask.
    SetClipboard({ .text = "q" });
    // A paste handled only by the editor's own handler reports not handled, and the text stays
    // empty, so the command must travel on to the view.
    wxCommandEvent probe(wxEVT_MENU, wxID_PASTE);
    EXPECT_FALSE(editor->GetEventHandler()->ProcessEventLocally(probe));
    EXPECT_EQ(Text(), L"");
    struct Case {
        int answer;
        std::size_t pictures;
        bool textPasted;
    };
    // Graphics, Text, Cancel (which pastes nothing, not the text as if nobody had asked).
    for (const Case c : { Case { 0, 1, false }, Case { 1, 0, true }, Case { -1, 0, false } }) {
        SCOPED_TRACE(c.answer);
        for (wxPictureControl* picture : Children<wxPictureControl>())
            picture->Destroy();
        // Each round replaces all the text with one `x`, so the caret sits behind it and the
        // expected text is either "x" or "xabc".
        editor->SetSelectionOffsets(0, editor->GetTextLength(), false);
        editor->InsertText(L"x", false, false, false);
        SetClipboard({ .bitmap = true, .text = "abc" });
        ASSERT_TRUE(Focus(editor));
        Paste(c.answer);
        EXPECT_EQ(Children<wxPictureControl>().size(), c.pictures);
        EXPECT_EQ(Text(), c.textPasted ? L"xabc" : L"x"); // pasted at the caret, behind the x
    }
}

TEST_F(ViewEditTest, TextCopiedFromAFormulaEditorIsPastedWithoutAQuestion)
{
    // The CRLF splits the text into two worksheet lines, which `Text` joins as "f(x) = 2*x|g = 3";
    // the bitmap on offer is ignored.
    SetClipboard({ .bitmap = true, .text = "f(x) = 2*x\r\ng = 3", .textData = true });
    Paste(0, false);
    EXPECT_EQ(Text(), L"f(x) = 2*x|g = 3");
    EXPECT_TRUE(Children<wxPictureControl>().empty());
}

TEST_F(ViewEditTest, APictureAloneIsInsertedAsAPictureControl)
{
    SetClipboard({ .bitmap = true });
    // The update-UI request must enable paste for a bitmap-only offer before the paste itself is
    // tried.
    EXPECT_TRUE(IsEnabled(wxID_PASTE));
    Paste(0, false);
    ASSERT_EQ(Children<wxPictureControl>().size(), 1u);
    EXPECT_EQ(Text(), L"");
}

TEST_F(ViewEditTest, PasteIsDisabledAndDoesNothingWithAnEmptyClipboard)
{
    EmptyClipboard();
    EXPECT_FALSE(IsEnabled(wxID_PASTE));
    // Counting diagrams before and after shows that the paste added none, in addition to adding no
    // picture.
    const int diagrams = view->CountDiagrams();
    Paste(0, false);
    EXPECT_EQ(view->CountDiagrams(), diagrams);
    EXPECT_TRUE(Children<wxPictureControl>().empty());
}

TEST_F(ViewEditTest, TheUpdateOfPasteLeavesTheClipboardAloneWhileNothingChanges)
{
    SetClipboard({ .bitmap = true, .text = "x+1" });
    Settle();
    // The count is read after `Settle` so that only refreshes caused by the 20 update rounds below
    // would move it.
    const unsigned long before = ClipboardOffer::Get().RefreshCount();
    for (int i = 0; i < 20; ++i) {
        view->GetFrame()->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        EXPECT_TRUE(IsEnabled(wxID_PASTE));
    }
    EXPECT_EQ(ClipboardOffer::Get().RefreshCount(), before);
    EmptyClipboard();
    // Emptying the clipboard does refresh the cache, so the next update disables paste.
    EXPECT_FALSE(IsEnabled(wxID_PASTE)) << "a change is seen";
}

TEST_F(ViewEditTest, ACopiedDiagramPastedIntoTheWorksheetGetsAWindowOfItsOwn)
{
    SetClipboard({ .diagram = true });
    EXPECT_TRUE(IsEnabled(wxID_PASTE));
    const int diagrams = view->CountDiagrams();
    // The worksheet is marked unmodified first, so the check below sees only the paste's change.
    document->Modify(false);
    Paste(0, false);
    EXPECT_EQ(view->CountDiagrams(), diagrams + 1);
    // The pasted diagram becomes the active one, and it is the newest graph window among the
    // editor's children.
    EXPECT_EQ(view->GetActiveDiagram(), Children<TRVGraphControl>().back());
    EXPECT_TRUE(document->IsModified());
}

TEST_F(ViewEditTest, ADamagedDiagramImageMakesNoWindow)
{
    SetClipboard({ .damagedDiagram = true });
    const int diagrams = view->CountDiagrams();
    document->Modify(false);
    // A damaged image must end in this message, answered OK, with no diagram added and the
    // worksheet left unmodified.
    wxTEST_DIALOG(Command(wxID_PASTE), wxExpectModal<wxMessageDialog>(wxID_OK).Describe("Invalid entry !"));
    EXPECT_EQ(view->CountDiagrams(), diagrams);
    EXPECT_FALSE(document->IsModified());
}

TEST_F(ViewEditTest, DeletingAChildWindowAsksFirstUnlessAMacroPlays)
{
    SetWarnBeforeDelete(true);
    TRVEquationsControl* equations = NewEquations();
    ASSERT_NE(equations, nullptr);
    // The text target is the editor inside the window; it must not outlive it.
    Command("ICM_EDITSETFOCUS", equations->GetEdit());
    const TRVEdit* inner = equations->GetEdit();
    ASSERT_EQ(view->GetCalculation().GetTextTarget(), inner);

    // Answering No to the warning must keep the window.
    wxTEST_DIALOG(PressDelete(equations), wxExpectModal<wxMessageDialog>(wxNO));
    ASSERT_EQ(Children<TRVEquationsControl>().size(), 1u) << "No keeps the window";

    document->Modify(false);
    wxTEST_DIALOG(PressDelete(equations), wxExpectModal<wxMessageDialog>(wxYES));
    EXPECT_TRUE(Children<TRVEquationsControl>().empty());
    // Gone with the window, or the worksheet editor's once it takes the keyboard back.
    EXPECT_NE(view->GetCalculation().GetTextTarget(), inner);
    EXPECT_TRUE(view->GetCalculation().GetTextTarget() == nullptr
        || view->GetCalculation().GetTextTarget() == view->GetEditor());
    EXPECT_TRUE(document->IsModified());
}

TEST_F(ViewEditTest, OnlyAChildOfTheWorksheetEditorIsDeleted)
{
    SetWarnBeforeDelete(false);
    TRVEquationsControl* equations = NewEquations();
    ASSERT_NE(equations, nullptr);
    // The inner editor is a grandchild, the frame no child at all.
    Command("CMD_DELWINDOW", equations->GetEdit());
    Command("CMD_DELWINDOW", view->GetFrame());
    Command("CMD_DELWINDOW");
    Settle();
    EXPECT_EQ(Children<TRVEquationsControl>().size(), 1u);
    Command("CMD_DELWINDOW", equations);
    Settle();
    EXPECT_TRUE(Children<TRVEquationsControl>().empty());
}

TEST_F(ViewEditTest, DeletingTheActiveDiagramClearsItAndTheDeleteDiagramItemFollowsTheCount)
{
    SetWarnBeforeDelete(false);
    // Any diagrams the new worksheet starts with are removed first, so the counts below start from
    // 0.
    for (TRVGraphControl* diagram : Children<TRVGraphControl>())
        Command("CMD_DELWINDOW", diagram);
    Settle();
    EXPECT_EQ(view->CountDiagrams(), 0);
    EXPECT_FALSE(IsEnabled("CMD_DELDIAG"));
    view->CreateDefaultDiagram();
    Settle();
    ASSERT_EQ(view->CountDiagrams(), 1);
    EXPECT_TRUE(IsEnabled("CMD_DELDIAG"));
    TRVGraphControl* diagram = view->GetActiveDiagram();
    ASSERT_NE(diagram, nullptr);
    Command("CMD_DELWINDOW", diagram);
    Settle();
    // Deleting the active diagram must also clear the view's pointer to it.
    EXPECT_EQ(view->GetActiveDiagram(), nullptr);
    EXPECT_EQ(view->CountDiagrams(), 0);
}

TEST_F(ViewEditTest, ZoomGoesToTheEditorAndEveryEquationsWindow)
{
    TRVEquationsControl* first = NewEquations();
    TRVEquationsControl* second = NewEquations();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    document->Modify(false);
    // A zoom of 120 percent reaches each editor as the factor 1.2 and is stored in the document as
    // 120.
    wxGetApp().SetZoom(120);
    Command("ICM_ZOOM");
    EXPECT_FLOAT_EQ(editor->GetZoomAsked(), 1.2f);
    EXPECT_FLOAT_EQ(first->GetEdit()->GetZoomAsked(), 1.2f);
    EXPECT_FLOAT_EQ(second->GetEdit()->GetZoomAsked(), 1.2f);
    EXPECT_EQ(document->Zoom, 120);
    EXPECT_TRUE(document->IsModified());

    // A zoom outside what the zoom box allows changes nothing.
    for (const int zoom : { 0, 9, 1001, -120 }) {
        wxGetApp().SetZoom(zoom);
        Command("ICM_ZOOM");
        EXPECT_FLOAT_EQ(editor->GetZoomAsked(), 1.2f) << zoom;
        EXPECT_EQ(document->Zoom, 120) << zoom;
    }
    // The zoom lives on the shared application object, so it is reset for the tests that follow.
    wxGetApp().SetZoom(100);
}

TEST_F(ViewEditTest, PageBreakGoesIntoTheWorksheetEditor)
{
    editor->InsertText(L"a = 1", false, false, false);
    EXPECT_EQ(PageBreaks(), 0);
    // Exactly one line becomes a page break, counted by `PageBreaks` over all the editor's lines.
    Command("CMD_PAGEBREAK");
    EXPECT_EQ(PageBreaks(), 1);
}

TEST_F(ViewEditTest, FunctionFontOfTheWorksheetEditorBecomesTheDocumentsEditorFont)
{
    // A bold 16 point font; the checks cover the view's function font, the bold bit in its style,
    // the document's editor font and the editor's own font.
    const wxFont chosen(wxFontInfo(16).FaceName("Liberation Serif").Bold());
    document->Modify(false);
    wxTEST_DIALOG(Command("ICM_EDITFONT"), ChooseFontAnswer(chosen));
    EXPECT_EQ(view->GetFunctionFont().Size, 16);
    EXPECT_EQ(view->GetFunctionFont().Style & FontRec::kBold, FontRec::kBold);
    EXPECT_EQ(document->EditorFont.Size, 16);
    EXPECT_EQ(editor->GetFont().GetPointSize(), 16);
    EXPECT_TRUE(document->IsModified());
}

TEST_F(ViewEditTest, FunctionFontOfAnEquationsWindowStaysInThatWindow)
{
    TRVEquationsControl* equations = NewEquations();
    ASSERT_NE(equations, nullptr);
    ASSERT_TRUE(Focus(equations->GetEdit()));
    const int before = view->GetFunctionFont().Size;
    // Six points larger than the view's font, so a change in the wrong place would show as a
    // different size.
    const wxFont chosen(wxFontInfo(before + 6).FaceName("Liberation Sans"));
    wxTEST_DIALOG(Command("ICM_EDITFONT"), ChooseFontAnswer(chosen));
    EXPECT_EQ(equations->GetEdit()->GetFont().GetPointSize(), before + 6);
    EXPECT_EQ(view->GetFunctionFont().Size, before);
    EXPECT_EQ(document->EditorFont.Size, before);
}

TEST_F(ViewEditTest, EachEditCommandIsRecordedOnceAndZoomNever)
{
    SetWarnBeforeDelete(true);
    TRVEquationsControl* equations = NewEquations();
    ASSERT_NE(equations, nullptr);
    // The id is read now because the window is destroyed by the delete further down.
    const int equationsId = equations->GetId();
    ASSERT_TRUE(Focus(editor));
    Command("ICM_RECORDMACRO");
    ASSERT_TRUE(MacroObj::Current().IsRecording());

    Command("CMD_PAGEBREAK");
    SetClipboard({ .text = "b = 2" });
    ASSERT_TRUE(Focus(editor));
    Paste(0, false);
    Command("CMD_NEWDIAGRAM");
    Settle();
    // The zoom is set back right after the command, so only the command, not the app's setting,
    // could appear in the macro.
    wxGetApp().SetZoom(150);
    Command("ICM_ZOOM");
    wxGetApp().SetZoom(100);
    // The menu's ICM_EDITFONT is expected in the recording as CMD_EDITFONT.
    wxTEST_DIALOG(Command("ICM_EDITFONT"), ChooseFontAnswer(wxFont(wxFontInfo(14).FaceName("Liberation Sans"))));
    wxTEST_DIALOG(PressDelete(equations), wxExpectModal<wxMessageDialog>(wxYES));

    std::vector<std::wstring> expected { L"CMD_PAGEBREAK", L"wxID_PASTE", L"CMD_NEWDIAGRAM", L"CMD_EDITFONT",
        L"CMD_DELWINDOW" };
    std::vector<std::wstring> recorded;
    for (const std::wstring& name : StepNames()) {
        // Selections and sizes that the windows record on their own are not the view's concern.
        if (name != L"CMD_SETEDITSELECTION" && name != L"CMD_RESIZEWINDOW")
            recorded.push_back(name);
    }
    // Zoom is absent from the expected steps, and each other command appears exactly once and in
    // order.
    EXPECT_EQ(recorded, expected);
    const XmlNodeObj* root = MacroObj::Current().GetDocument().GetRoot();
    ASSERT_NE(root, nullptr);
    for (const XmlNodeObj* step = root->GetChildren(); step != nullptr; step = step->GetNext()) {
        int window = 0;
        GetMacroIntAttribute(step->GetAttributes(), L"window", window);
        // The delete step names the equations window by its id, and the page break and paste steps
        // name the worksheet editor.
        if (step->GetName() == L"CMD_DELWINDOW") {
            EXPECT_EQ(window, equationsId);
        }
        if (step->GetName() == L"CMD_PAGEBREAK" || step->GetName() == L"wxID_PASTE") {
            EXPECT_EQ(window, editor->GetId());
        }
        if (step->GetName() == L"CMD_EDITFONT") {
            FontRec font;
            // The recorded font step reads back as the 14 point font chosen in the dialog.
            EXPECT_TRUE(TRVView::ReadMacroFont(*step, font));
            EXPECT_EQ(font.Size, 14);
        }
    }
}

// A font step from a macro file is outside input: one with a size no font dialog gives is passed
// over, and the worksheet keeps its font and its unmodified state.
TEST_F(ViewEditTest, AReplayedFontOfImpossibleSizeChangesNothing)
{
    const FontRec before = document->EditorFont;
    document->Modify(false);
    // A step is built by hand with a size of 100000 and handed over as client data, the way a
    // playing macro supplies its steps.
    XmlNodeObj step(XmlNodeObj::kElementNode, L"CMD_EDITFONT");
    FontRec huge;
    huge.Size = 100000;
    WriteFontXml(&step, huge);
    // The focus is on the worksheet editor, so an accepted font would have changed the document's
    // editor font.
    ASSERT_TRUE(Focus(editor));
    wxCommandEvent event(wxEVT_MENU, wxXmlResource::GetXRCID("CMD_EDITFONT"));
    event.SetClientData(&step);
    view->GetFrame()->GetEventHandler()->ProcessEvent(event);
    EXPECT_EQ(document->EditorFont.Size, before.Size);
    EXPECT_FALSE(document->IsModified());
}

TEST(ViewMacroFont, ReplayedFontSizesAreBounded)
{
    // 1 and 255 are accepted, while 0, -3, 256 and the largest `int` are rejected.
    for (const auto& [size, accepted] : std::vector<std::pair<const wchar_t*, bool>> { { L"12", true }, { L"1", true },
             { L"255", true }, { L"0", false }, { L"-3", false }, { L"256", false }, { L"2147483647", false } }) {
        XmlNodeObj step(XmlNodeObj::kElementNode, L"CMD_EDITFONT");
        FontRec written;
        written.Size = 10;
        // A valid font is written first, and then only the text of its Size element is replaced by
        // the value under test.
        WriteFontXml(&step, written);
        XmlNodeObj* sizeNode = nullptr;
        // The Size element is searched for among the children of the step's first child, and its
        // text is that element's first child.
        for (XmlNodeObj* c = step.GetChildren()->GetChildren(); c != nullptr; c = c->GetNext()) {
            if (c->GetName() == L"Size")
                sizeNode = c;
        }
        ASSERT_NE(sizeNode, nullptr);
        sizeNode->GetChildren()->SetContent(KLPStr(size));
        FontRec font;
        // The preset 99 shows that a rejected step leaves the font untouched, while an accepted
        // one stores the parsed number, for example "255" as 255.
        font.Size = 99;
        EXPECT_EQ(TRVView::ReadMacroFont(step, font), accepted) << size;
        EXPECT_EQ(font.Size, accepted ? std::wcstol(size, nullptr, 10) : 99) << size;
    }
}

} // namespace
} // namespace rv::test
