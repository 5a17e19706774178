// The dialog base and the shared dialog helpers under Xvfb, answered with wxTEST_DIALOG; the case
// that needs the keyboard focus is in hilfedlg_focus_test.cpp.
#include <vector>

#include "core/help.h"
#include "dialogbase_fixture.h"
#include "support/hostframe.h"

namespace rv {
namespace {

// Open() loads the layout, and Init's help id becomes the window id. The default-button check is
// paired with a non-null check so that two missing buttons cannot pass as equal. In the second
// half, a layout name the resources lack makes InitDialog return false, and the log names that
// layout.
TEST_F(DialogBaseTest, OpeningLoadsTheLayoutAndTakesHelpIdTitleAndDefaultButton)
{
    Open();
    EXPECT_EQ(dialog->GetId(), kTestHelpId);
    EXPECT_EQ(dialog->GetTitle(), "Test title");
    EXPECT_EQ(dialog->GetDefaultButton(), dialog->FindButton("wxID_OK"));
    EXPECT_NE(dialog->GetDefaultButton(), nullptr);
    EXPECT_TRUE(dialog->FindRadioButton("ID_SW21")->GetValue());

    test::LogCapture log;
    TestDialog missing(&record);
    // The parent is null and the dialog is never shown, so only the failed layout load is
    // exercised here.
    EXPECT_FALSE(missing.InitDialog(nullptr, "dlgNotThere", kTestHelpId, "x"));
    EXPECT_TRUE(log.Contains("dlgNotThere"));
}

// Help and F1 open the dialog's own topic of the help book.
TEST_F(DialogBaseTest, HelpShowsTheTopicOfTheDialog)
{
    // Records every topic asked for instead of opening a page, so the test can count both the
    // button press and the F1 key.
    struct RecordingHelp : HelpBook {
        void ShowTopic(int topic) override { topics.push_back(topic); }
        std::wstring PageFolder() const override { return L"."; }
        std::vector<int> topics;
    } help;
    // Installs the recording book as the HelpBook service while `installed` lives. Open() comes
    // after this line, so the dialog is created with the recorder already in place.
    ScopedService<HelpBook> installed(&help);
    Open();
    test::PressButton(dialog, wxID_HELP);
    // F1 arrives as a char hook event whose source is the OK button. It is handed to the dialog's
    // own handler, so no real keyboard focus is needed; the focus-dependent case runs on its own
    // in the focus test.
    wxKeyEvent f1(wxEVT_CHAR_HOOK);
    f1.m_keyCode = WXK_F1;
    f1.SetEventObject(dialog->FindButton("wxID_OK"));
    dialog->GetEventHandler()->ProcessEvent(f1);
    // Both the Help button and F1 must ask for the dialog's own id, so the recorder holds
    // kTestHelpId twice, in press order.
    EXPECT_EQ(help.topics, (std::vector<int> { kTestHelpId, kTestHelpId }));
}

// SetRadioValue("ID_SW2", 2) checks ID_SW22, and OK stores 2 into the record. The second dialog
// checks value 0 and is cancelled, so the record keeps the 2 from the first run.
TEST_F(DialogBaseTest, OkWritesTheRecordAndCancelLeavesIt)
{
    Open();
    dialog->SetRadioValue("ID_SW2", 2);
    EXPECT_EQ(RunAndPress(wxID_OK), wxID_OK);
    EXPECT_EQ(record, 2);
    // The first dialog is destroyed before Open() builds a second one in the same fixture.
    dialog->Destroy();

    Open();
    dialog->SetRadioValue("ID_SW2", 0);
    EXPECT_EQ(RunAndPress(wxID_CANCEL), wxID_CANCEL);
    EXPECT_EQ(record, 2);
}

// Each row names one control and says which lookup may find it. Every other lookup must answer
// null, so a lookup that ignores the control's class fails here.
TEST_F(DialogBaseTest, LookupsAnswerOnlyForTheControlClassAsked)
{
    Open();
    const struct {
        const char* name;
        bool radio, check, text, combo, button, label;
    } cases[] = {
        { "ID_SW20", true, false, false, false, false, false },
        { "ID_SW30", false, true, false, false, false, false },
        { "ID_TEXT", false, false, true, false, false, false },
        { "ID_COMBO", false, false, false, true, false, false },
        { "ID_OTHER", false, false, false, false, true, false },
        { "ID_LABEL", false, false, false, false, false, true },
        { "ID_MISSING", false, false, false, false, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dialog->FindRadioButton(c.name) != nullptr, c.radio);
        EXPECT_EQ(dialog->FindCheckBox(c.name) != nullptr, c.check);
        EXPECT_EQ(dialog->FindTextCtrl(c.name) != nullptr, c.text);
        EXPECT_EQ(dialog->FindComboBox(c.name) != nullptr, c.combo);
        EXPECT_EQ(dialog->FindButton(c.name) != nullptr, c.button);
        EXPECT_EQ(dialog->FindStaticText(c.name) != nullptr, c.label);
        if (!c.combo) { // the toolkit's combo box is a kind of choice
            EXPECT_EQ(dialog->FindChoice(c.name), nullptr);
        }
        // None of the named controls is a list box or spin control, so these two lookups answer
        // null on every row.
        EXPECT_EQ(dialog->FindListBox(c.name), nullptr);
        EXPECT_EQ(dialog->FindSpinCtrl(c.name), nullptr);
    }
}

// RadioName appends the digit to the group prefix: prefix "ID_SW2" with 0 gives "ID_SW20". The
// loop sets and reads back each of the three radios.
TEST_F(DialogBaseTest, RadioGroupsAreNamedByPrefixAndDigit)
{
    EXPECT_EQ(RadioName("ID_SW2", 0), "ID_SW20");
    EXPECT_EQ(RadioName("ID_SW1", 9), "ID_SW19");
    Open();
    for (int value = 0; value < 3; ++value) {
        dialog->SetRadioValue("ID_SW2", value);
        EXPECT_EQ(dialog->GetRadioValue("ID_SW2", 3), value);
    }
    // Value 7 leaves ID_SW22 checked from the loop's last pass, so the group still reads 2.
    dialog->SetRadioValue("ID_SW2", 7); // no such radio: nothing changes
    EXPECT_EQ(dialog->GetRadioValue("ID_SW2", 3), 2);
    // A prefix with no radios in the layout reads -1.
    EXPECT_EQ(dialog->GetRadioValue("ID_SW9", 3), -1);
}

// Answers the colour dialog after checking what it was given. The platform's dialog reads the
// colour back from its own widget on OK, so the answer keeps the preselected colour.
class ColourAnswer : public wxExpectModalBase<wxColourDialog, ColourAnswer> {
public:
    // Holds the colour the dialog must be opened with and the button result to answer it with.
    ColourAnswer(wxColour expected, int result) : expected_(expected), result_(result) { }

protected:
    // Called in place of showing the colour dialog. It checks the preselected colour, the compact
    // chooser and the title. It changes no colour, so on OK the helper reads back what it
    // preselected.
    int OnInvoked(wxColourDialog* dialog) const override
    {
        const wxColourData& data = dialog->GetColourData();
        EXPECT_EQ(data.GetColour(), expected_);
        EXPECT_FALSE(data.GetChooseFull());
        EXPECT_EQ(dialog->GetTitle(), "Diagram color");
        return result_;
    }

private:
    wxColour expected_;
    int result_;
};

// The packed value keeps red in the low byte. 0x00336699 therefore opens as wxColour(0x99, 0x66,
// 0x33), and OK writes the same packing back unchanged. Cancel must leave 0x00010203 as it was,
// and it opens as (3, 2, 1).
TEST(SharedDialogHelpers, TheColourChooserReadsAndWritesRedInTheLowByte)
{
    unsigned colour = 0x00336699; // blue 0x33, green 0x66, red 0x99
    wxTEST_DIALOG(ChooseColour(nullptr, &colour, L"Diagram color"), ColourAnswer(wxColour(0x99, 0x66, 0x33), wxID_OK));
    EXPECT_EQ(colour, 0x00336699u);

    colour = 0x00010203;
    wxTEST_DIALOG(ChooseColour(nullptr, &colour, L"Diagram color"), ColourAnswer(wxColour(3, 2, 1), wxID_CANCEL));
    EXPECT_EQ(colour, 0x00010203u);
}

// Checks the font the dialog opens with, then sets a chosen font and colour, as a user's pick
// would, before answering.
class FontAnswer : public wxExpectModalBase<wxFontDialog, FontAnswer> {
public:
    FontAnswer(const wxFont& chosen, int result) : chosen_(chosen), result_(result) { }

protected:
    int OnInvoked(wxFontDialog* dialog) const override
    {
        wxFontData& data = dialog->GetFontData();
        // The record's size 14, kBold and kUnderline must arrive as a 14-point, bold, upright,
        // underlined font. Its colour 0x332211 must arrive as red 0x11, green 0x22, blue 0x33.
        const wxFont initial = data.GetInitialFont();
        EXPECT_EQ(initial.GetPointSize(), 14);
        EXPECT_EQ(initial.GetWeight(), wxFONTWEIGHT_BOLD);
        EXPECT_EQ(initial.GetStyle(), wxFONTSTYLE_NORMAL);
        EXPECT_TRUE(initial.GetUnderlined());
        EXPECT_EQ(data.GetColour(), wxColour(0x11, 0x22, 0x33));
        // These are what the helper reads back on OK. Colour (0xAA, 0xBB, 0xCC) packs back as
        // 0xCCBBAA.
        data.SetChosenFont(chosen_);
        data.SetColour(wxColour(0xAA, 0xBB, 0xCC));
        return result_;
    }

private:
    wxFont chosen_;
    int result_;
};

TEST(SharedDialogHelpers, TheFontChooserTakesSizeFaceStyleAndColour)
{
    FontRec font;
    font.Size = 14;
    font.Style = FontRec::kBold | FontRec::kUnderline;
    font.Colour = 0x332211;
    // The chosen font differs from the record in size, face and style, so each field's write-back
    // is visible.
    const wxFont italic = wxFontInfo(9).FaceName("Liberation Serif").Italic();
    wxTEST_DIALOG(ChooseFont(nullptr, &font, L"Font"), FontAnswer(italic, wxID_OK));
    EXPECT_EQ(font.Size, 9);
    EXPECT_STREQ(font.Face.GetText(), L"Liberation Serif");
    // The chosen style replaces the record's flags instead of adding to them: bold and underline
    // are gone, and only kItalic remains.
    EXPECT_EQ(font.Style, FontRec::kItalic);
    EXPECT_EQ(font.Colour, 0xCCBBAA);

    // The record is put back to its opening values, and a copy is handed to the dialog, so Cancel
    // can be checked against the untouched original.
    FontRec before = font;
    before.Size = 14;
    before.Style = FontRec::kBold | FontRec::kUnderline;
    before.Colour = 0x332211;
    FontRec after = before;
    wxTEST_DIALOG(ChooseFont(nullptr, &after, L"Font"), FontAnswer(italic, wxID_CANCEL));
    EXPECT_FALSE(after != before);

    // A face name longer than the record holds is cut to 99 characters.
    const wxFont longFace = wxFontInfo(10).FaceName(wxString('F', 120));
    FontRec cut = before;
    wxTEST_DIALOG(ChooseFont(nullptr, &cut, L"Font"), FontAnswer(longFace, wxID_OK));
    // A face of 120 'F' characters is stored as its first 99.
    EXPECT_EQ(cut.Face.GetLength(), 99u);
}

// Each test gets a fresh combo box on a host frame, and TearDown destroys it.
class ComboHistoryTest : public testing::Test {
protected:
    // The box is created as a child of the fixture's frame.
    void SetUp() override { box = new wxComboBox(frame, wxID_ANY); }
    void TearDown() override { box->Destroy(); }

    // Replaces the box's list and then sets its edit text, in that order, so that clearing the
    // list cannot wipe the text.
    void SetList(std::initializer_list<const char*> entries, const char* text)
    {
        box->Clear();
        for (const char* entry : entries) {
            box->Append(entry);
        }
        box->SetValue(text);
    }

    // Copies the history entries out in index order, oldest first, for comparison.
    std::vector<std::wstring> Items() const
    {
        std::vector<std::wstring> items;
        for (int i = 0; i < history.GetCount(); ++i) {
            items.emplace_back(history.GetItem(i));
        }
        return items;
    }

    test::HostFrame frame { "histories", wxSize(300, 200), wxPoint(20, 20) };
    wxComboBox* box = nullptr;
    HistoryArr history;
    // The first string is the list separator and the second the decimal separator. With `comma`,
    // the file form "f(1.5,2)" is shown as "f(1,5;2)".
    const ZahlFormatRec comma { ";", ",", ZahlFormatRec::kLeaveAsTyped };
    const ZahlFormatRec point { ",", ".", ZahlFormatRec::kLeaveAsTyped };
};

// Storing takes the box's list plus its edit text. A text already in the list ("b") is not added
// twice, and an empty text adds nothing. "A" is kept beside "a" because storing compares case.
// With nine entries already, storing "10" drops the oldest, "1", so nine remain.
TEST_F(ComboHistoryTest, StoringAddsANewTextAsTheNewestEntry)
{
    const struct {
        std::initializer_list<const char*> list;
        const char* text;
        std::vector<std::wstring> history;
    } cases[] = {
        { { "a", "b" }, "c", { L"a", L"b", L"c" } },
        { { "a", "b" }, "b", { L"a", L"b" } },
        { { "a", "b" }, "", { L"a", L"b" } },
        { { "a" }, "A", { L"a", L"A" } },
        { { "1", "2", "3", "4", "5", "6", "7", "8", "9" }, "10",
            { L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9", L"10" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The history is reset for each case, so entries from earlier cases cannot carry over.
        history = HistoryArr();
        SetList(c.list, c.text);
        StoreComboHistory(box, &history, point);
        EXPECT_EQ(Items(), c.history);
    }
}

// Under the comma format, the typed "3,25" and the list entry "f(1,5;2)" are stored in file form,
// with "." and ",". Filling converts back to whichever format is passed.
TEST_F(ComboHistoryTest, HistoriesAreStoredInFileFormAndShownWithTheActiveSeparators)
{
    SetList({ "f(1,5;2)" }, "3,25");
    StoreComboHistory(box, &history, comma);
    EXPECT_EQ(Items(), (std::vector<std::wstring> { L"f(1.5,2)", L"3.25" }));

    FillComboHistory(box, &history, comma);
    ASSERT_EQ(box->GetCount(), 2u);
    EXPECT_EQ(box->GetString(0), "f(1,5;2)");
    // Refilling with the point format shows the stored file form as it is.
    FillComboHistory(box, &history, point);
    EXPECT_EQ(box->GetString(1), "3.25");
}

// Filling first removes the stale entry. It keeps "abc", the first of the two texts that differ
// only in case, and drops "ABC".
TEST_F(ComboHistoryTest, FillingShowsTextsThatDifferOnlyInCaseOnce)
{
    history.SetItem(0, L"abc");
    history.SetItem(1, L"ABC");
    history.SetItem(2, L"x");
    box->Append("stale");
    FillComboHistory(box, &history); // the application's separators
    ASSERT_EQ(box->GetCount(), 2u);
    EXPECT_EQ(box->GetString(0), "abc");
    EXPECT_EQ(box->GetString(1), "x");
}

} // namespace
} // namespace rv
