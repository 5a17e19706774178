// The edit dialog's Copy and Paste through the real clipboard, which belongs to the whole display:
// these run alone.
#include <wx/bitmap.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "controls/clipboardoffer.h"
#include "solvedialogs_fixture.h"

namespace rv {
namespace {

// Reads the clipboard's Unicode text and closes the clipboard again before returning, so later
// tests can open it. It returns "(closed)" when the clipboard cannot be opened and "(none)" when
// it holds no text, so a failed expectation shows which of the two happened.
std::wstring ClipboardText()
{
    wxTextDataObject text;
    if (!wxTheClipboard->Open())
        return L"(closed)";
    const bool got = wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && wxTheClipboard->GetData(text);
    wxTheClipboard->Close();
    return got ? std::wstring(text.GetText().wc_str()) : L"(none)";
}

// Each test gets a fresh, shown edit dialog holding " first line" and " second line" joined by CR
// LF. TearDown destroys and settles it, so no window outlives the test.
class EditDialogClipboardTest : public testing::Test {
protected:
    void SetUp() override
    {
        dialog = new TRVEditDlg();
        ASSERT_TRUE(dialog->Init(wxTheApp->GetTopWindow(), 3001, "Edit"));
        dialog->GetEditor()->InsertText(L" first line\r\n second line", false, false, false);
        dialog->Show();
        test::Settle();
    }
    void TearDown() override
    {
        dialog->Destroy();
        test::Settle();
    }
    // The Yes button changes only after the dialog notices the clipboard, so this polls with
    // WaitFor instead of checking once.
    bool PasteEnabledSoon(bool wanted)
    {
        return test::WaitFor(
            "the Yes button to follow the text", [&] { return dialog->FindButton("wxID_YES")->IsEnabled() == wanted; });
    }

    TRVEditDlg* dialog = nullptr;
};

TEST_F(EditDialogClipboardTest, CopyTakesTheSelectionOrElseTheWholeText)
{
    TRVEdit& editor = *dialog->GetEditor();
    // Offsets 1 to 6 skip the leading blank and cover the five letters of "first".
    editor.SetSelectionOffsets(1, 6, false);
    test::PressButton(dialog, wxID_NO);
    EXPECT_EQ(ClipboardText(), L"first");

    // An empty selection at 3 copies the whole text and leaves all of it selected, from 0 to the
    // text length.
    editor.SetSelectionOffsets(3, 3, false);
    test::PressButton(dialog, wxID_NO);
    EXPECT_EQ(ClipboardText(), L" first line\r\n second line");
    int from = 0;
    int to = 0;
    editor.GetSelectionOffsets(from, to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, editor.GetTextLength());
}

TEST_F(EditDialogClipboardTest, PasteFollowsTextOnTheClipboardAndTheReadySwitch)
{
    ASSERT_TRUE(PutOnClipboard(new wxTextDataObject("abc")));
    EXPECT_TRUE(PasteEnabledSoon(true));
    dialog->SetReady(false);
    EXPECT_TRUE(PasteEnabledSoon(false));
    dialog->SetReady(true);
    EXPECT_TRUE(PasteEnabledSoon(true));

    // A picture is not text, so Paste goes off although the dialog stays ready.
    wxBitmap picture(8, 8);
    ASSERT_TRUE(PutOnClipboard(new wxBitmapDataObject(picture)));
    EXPECT_TRUE(PasteEnabledSoon(false));
}

} // namespace
} // namespace rv
