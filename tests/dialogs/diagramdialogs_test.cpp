// The diagram properties dialog and the Fourier options dialog on the program's layouts: each
// opened on its record, its controls set as a user sets them, a button pressed inside the real
// modal loop and the record read back.
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "diagram/diagramdialogs.h"
#include "dialogs/darstellungdlg.h"
#include "dialogs/dialogcontrols.h"
#include "dialogs/dialogparts.h"
#include "dialogs/fourierdlg.h"
#include "dialogs/solvedialogs_fixture.h"

namespace rv {
namespace {

using test::PressButton;
using test::RunModalDriven;

// Answers every message box with OK and keeps its text; the dialog under test runs on.
class MessageAnswer : public wxModalDialogHook {
public:
    // The hook is live from construction to destruction, so each test declares it in the scope
    // whose message boxes it is to answer and count.
    MessageAnswer() { Register(); }
    ~MessageAnswer() override { Unregister(); }
    std::vector<std::string> messages;

protected:
    // Returning wxID_NONE lets any dialog that is not a message box, the dialog under test
    // included, show and run its own loop. A message box is never shown: its text is kept and OK
    // is handed back as its result.
    int Enter(wxDialog* dialog) override
    {
        auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        if (box == nullptr)
            return wxID_NONE;
        messages.push_back(box->GetMessage().utf8_string());
        // Every refusal box must carry the product caption as its title, whichever field it names.
        EXPECT_EQ(box->GetTitle(), kProductCaption);
        return wxID_OK;
    }
    void Exit(wxDialog*) override { }
};

// Cancels every chooser the dialog under test opens and keeps its title.
class ChooserCancel : public wxModalDialogHook {
public:
    ChooserCancel() { Register(); }
    ~ChooserCancel() override { Unregister(); }
    std::vector<std::string> titles;

protected:
    // The dialog under test passes through with wxID_NONE. Every other dialog it opens, such as a
    // font or colour chooser, is cancelled unseen, which leaves the record as it was.
    int Enter(wxDialog* dialog) override
    {
        if (dynamic_cast<TRVHilfeDlg*>(dialog) != nullptr)
            return wxID_NONE;
        titles.push_back(dialog->GetTitle().utf8_string());
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override { }
};

// The number a field shows, read as the dialogs read it.
double Number(TRVHilfeDlg& dialog, const char* name) { return ActiveFormat().ToDouble(Field(dialog, name).wc_str()); }

// Each test gets a fresh record in `data`. Run builds a new dialog on it each time, so what one OK
// writes is what the next Run opens on.
class DiagramPropertiesDialogTest : public testing::Test {
protected:
    // Opens the dialog on the record, lets `set` work on it, presses `button`.
    int Run(int button, const std::function<void(TRVDarstellungDlg&)>& set = nullptr)
    {
        // The dialog works on the fixture's record through a pointer: OK writes the controls back
        // into `data`, and Cancel leaves it untouched, as the first test checks with NumDigits.
        TRVDarstellungDlg dialog(&data);
        EXPECT_TRUE(dialog.Init(wxTheApp->GetTopWindow(), kHelpDiagramDialog, "Diagram properties"));
        // Init makes the help id the dialog's window id.
        EXPECT_EQ(dialog.GetId(), kHelpDiagramDialog);
        if (set)
            set(dialog);
        // The callback runs inside the modal loop once the dialog is shown. A press that is taken
        // ends the loop with that button's id, which Run returns; returning false asks for no
        // further call.
        return RunModalDriven(&dialog, [&] {
            PressButton(&dialog, button);
            return false;
        });
    }

    // The record holds X from 0 to 10, Y axis 3 visible on the right with 2 to 20, a title, frame
    // and end values, and a post-processor term that is stored but not switched on. The last two
    // arguments come back as the page and Y axis the dialog opens on: page 2 and axis 3 in the
    // first test.
    DiagramPropertiesData data = [] {
        DiagDataObj diagram;
        diagram.Settings[0].XAxes.Slot(0).Min = 0;
        diagram.Settings[0].XAxes.Slot(0).Max = 10;
        diagram.Settings[0].YAxes.Slot(3).Min = 2;
        diagram.Settings[0].YAxes.Slot(3).Max = 20;
        diagram.Settings[0].YAxes.Slot(3).SetVisible(true).SetRightSide(true);
        diagram.Settings[0].Title.Set(L"title");
        diagram.Settings[0].Mode = DiagramSettings::kModeFrame | DiagramSettings::kModeEndValues;
        diagram.PostProcTerm.Set(L"y*2");
        return DiagramPropertiesFrom(diagram, 0, 2, 3);
    }();
};

// The pages filled from the record: the page and the Y axis asked for, the style bits, the
// calculation and Hi fields, the enabling that follows them.
TEST_F(DiagramPropertiesDialogTest, OpensOnTheRecordsPageAndAxis)
{
    // A resolution beyond the spin control, a Hi sweep labelled k and 321 points; each shows up in
    // its control below.
    data.NumDigits = 15;
    data.Options.Range.Mode = CalcRangeRec::kModeSweep;
    data.Options.Range.Label.Set(L"k");
    data.Options.Points = 321;
    EXPECT_EQ(Run(wxID_CANCEL,
                  [](TRVDarstellungDlg& d) {
                      // Page 2 and axis 3 are the ones the record asked for; the axis choice
                      // offers five Y axes, 0 to 4.
                      EXPECT_EQ(dynamic_cast<wxNotebook*>(d.FindWindow(XRCID("ID_NOTEBOOK")))->GetSelection(), 2);
                      EXPECT_EQ(d.FindChoice("ID_AXISNUMBER")->GetSelection(), 3);
                      EXPECT_EQ(d.FindChoice("ID_AXISNUMBER")->GetCount(), 5U);
                      EXPECT_EQ(Number(d, "ID_Y1"), 2);
                      EXPECT_EQ(Number(d, "ID_Y2"), 20);
                      EXPECT_TRUE(d.FindCheckBox("ID_VISIBLEAXIS")->GetValue());
                      EXPECT_TRUE(d.FindCheckBox("ID_RIGHT")->GetValue());
                      // Axis 3 can be moved to the right, but the conversion is greyed on it.
                      EXPECT_TRUE(Enabled(d, "ID_RIGHT"));
                      EXPECT_FALSE(Enabled(d, "ID_CONVERSION"));
                      EXPECT_EQ(Number(d, "ID_X2"), 10);
                      // A stored resolution beyond the spin control's range shows at its end.
                      EXPECT_EQ(d.FindSpinCtrl("ID_NUMDIGITS")->GetValue(), 10);
                      EXPECT_TRUE(d.FindCheckBox("ID_DIARAHMEN")->GetValue());
                      EXPECT_TRUE(d.FindCheckBox("ID_SW23")->GetValue());
                      // The custom-title box is off, so the title text is filled in but greyed;
                      // the post-processor term is likewise filled in and greyed while
                      // post-processing is off.
                      EXPECT_FALSE(d.FindCheckBox("ID_DIAGTITEL")->GetValue());
                      EXPECT_FALSE(Enabled(d, "ID_DIAGTEXT"));
                      EXPECT_EQ(Field(d, "ID_DIAGTEXT"), "title");
                      EXPECT_FALSE(Enabled(d, "ID_POSTTERM"));
                      EXPECT_EQ(Field(d, "ID_POSTTERM"), "y*2");
                      EXPECT_EQ(Field(d, "ID_PUNKTE"), "321");
                      EXPECT_TRUE(d.FindRadioButton("ID_HIMODE21")->GetValue());
                      EXPECT_EQ(Field(d, "ID_HIBEZEICHNER"), "k");
                      EXPECT_TRUE(d.FindRadioButton("ID_VALUERANGE0")->GetValue());
                      // With value range 0 chosen, the calculation range fields are greyed.
                      EXPECT_FALSE(Enabled(d, "ID_CALCX1"));
                      // Axis 0 is always visible and carries the conversion.
                      Choose(d, "ID_AXISNUMBER", 0);
                      EXPECT_TRUE(d.FindCheckBox("ID_VISIBLEAXIS")->GetValue());
                      EXPECT_FALSE(Enabled(d, "ID_VISIBLEAXIS"));
                      EXPECT_FALSE(Enabled(d, "ID_RIGHT"));
                      EXPECT_TRUE(Enabled(d, "ID_CONVERSION"));
                  }),
        wxID_CANCEL);
    EXPECT_EQ(data.NumDigits, 15) << "Cancel writes nothing";
}

TEST_F(DiagramPropertiesDialogTest, TermsPointsAndTextsAsOkStoresThem)
{
    struct Case {
        const char* points;
        std::int32_t stored;
    };
    // Counts outside the range are clamped rather than refused, to one beyond each end: 10000000
    // is stored as 2000001, and 0 and -7 as 1. 150 passes through unchanged.
    for (const Case& c : { Case { "10000000", 2000001 }, Case { "0", 1 }, Case { "150", 150 }, Case { "-7", 1 } }) {
        SCOPED_TRACE(c.points);
        EXPECT_EQ(Run(wxID_OK,
                      [&](TRVDarstellungDlg& d) {
                          // Number fields take expressions: 2*3 stores 6 as X max, 3-2 stores 1 as
                          // X min, and 2^3 stores 8 as the Hi start.
                          Type(d, "ID_X2", "2*3");
                          Type(d, "ID_X1", "3-2");
                          Type(d, "ID_PUNKTE", c.points);
                          // Texts longer than the record holds are cut to 99 characters; this
                          // applies to the 150 x's for the unit and the 120 h's for the Hi label
                          // alike.
                          Type(d, "ID_X3", wxString('x', 150));
                          Type(d, "ID_HISTARTWERT", "2^3");
                          Type(d, "ID_HIBEZEICHNER", wxString('h', 120));
                          Type(d, "ID_DIAGTEXT", "new title");
                          // Ticking the custom title and clearing ID_SW23 turns frame|end values
                          // into frame|custom title, so ID_SW23 is the end-values bit.
                          Tick(d, "ID_DIAGTITEL", true);
                          Tick(d, "ID_SW23", false);
                          d.FindSpinCtrl("ID_NUMDIGITS")->SetValue(7);
                          // Hi mode 25 makes the range a list, stored as the text typed into
                          // ID_PARAMETER.
                          Select(d, "ID_HIMODE25");
                          Type(d, "ID_PARAMETER", "1, 2, 3");
                      }),
            wxID_OK);
        EXPECT_EQ(data.XAxes.Slot(0).Max, 6);
        EXPECT_EQ(data.XAxes.Slot(0).Min, 1);
        EXPECT_EQ(data.Options.Points, c.stored);
        EXPECT_EQ(std::wstring(data.XAxes.Slot(0).Unit.GetText()), std::wstring(99, L'x'));
        EXPECT_EQ(data.Options.Range.Start, 8);
        EXPECT_EQ(std::wstring(data.Options.Range.Label.GetText()), std::wstring(99, L'h'));
        EXPECT_STREQ(data.Title.GetData(), L"new title");
        EXPECT_EQ(data.Mode, DiagramSettings::kModeFrame | DiagramSettings::kModeCustomTitle);
        EXPECT_EQ(data.NumDigits, 7);
        EXPECT_EQ(data.Options.Range.Mode, CalcRangeRec::kModeList);
        EXPECT_STREQ(data.Options.Range.GetListText(), L"1, 2, 3");
    }
}

// The toggle handler brings the dependent fields in line with the check boxes and radio buttons
// as they stand, whichever of them changed.
TEST_F(DiagramPropertiesDialogTest, OnToggleEnablesTheFieldsThatDependOnTheChoices)
{
    // The handler is called directly with a default wxEVT_CHECKBOX event that has no source
    // control.
    TRVDarstellungDlg dialog(&data);
    ASSERT_TRUE(dialog.Init(wxTheApp->GetTopWindow(), kHelpDiagramDialog, "Diagram properties"));
    const auto enabled = [&](const char* name) { return dialog.FindWindow(XRCID(name))->IsEnabled(); };
    wxCommandEvent toggled(wxEVT_CHECKBOX);
    for (const bool on : { true, false }) {
        // Setting values from code sends no events, so nothing is enabled until OnToggle runs.
        // Each pass flips all three choices at once.
        dialog.FindCheckBox("ID_DIAGTITEL")->SetValue(on);
        dialog.FindCheckBox("ID_POSTPROC")->SetValue(!on);
        dialog.FindRadioButton(on ? "ID_VALUERANGE1" : "ID_VALUERANGE0")->SetValue(true);
        dialog.OnToggle(toggled);
        EXPECT_EQ(enabled("ID_DIAGTEXT"), on);
        EXPECT_EQ(enabled("ID_POSTTERM"), !on);
        EXPECT_EQ(enabled("ID_CALCX1"), on);
        EXPECT_EQ(enabled("ID_CALCXLOG"), on);
    }
    // For each Hi mode: whether the start, end and step fields are enabled, and whether the list
    // field is.
    const struct {
        const char* mode;
        bool steps;
        bool list;
    } modes[] = { { "ID_HIMODE25", false, true }, { "ID_HIMODE24", false, false }, { "ID_HIMODE21", true, false } };
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        dialog.FindRadioButton(m.mode)->SetValue(true);
        dialog.OnToggle(toggled);
        EXPECT_EQ(enabled("ID_HISTARTWERT"), m.steps);
        EXPECT_EQ(enabled("ID_HIENDWERT"), m.steps);
        EXPECT_EQ(enabled("ID_HISCHRITTWEITE"), m.steps);
        EXPECT_EQ(enabled("ID_PARAMETER"), m.list);
        EXPECT_TRUE(enabled("ID_HIBEZEICHNER"));
    }
}

// The conversions read in words of the display's language; the last one's catalogue key is the
// German "Ortskurve", which the English display shows as its English term.
TEST_F(DiagramPropertiesDialogTest, TheConversionsAreNamedInEnglish)
{
    TRVDarstellungDlg dialog(&data);
    ASSERT_TRUE(dialog.Init(wxTheApp->GetTopWindow(), kHelpDiagramDialog, "Diagram properties"));
    const wxChoice* conversion = dialog.FindChoice("ID_CONVERSION");
    ASSERT_NE(conversion, nullptr);
    EXPECT_EQ(conversion->GetStrings(),
        wxArrayString(wxArrayString(7,
            std::array<const char*, 7> {
                "Real part", "Imaginary part", "Absolute", "Absolute, dB", "Phase", "Delay", "Nyquist plot" }
                .data())));
}

// A number field whose text gives no number is refused: OK says so and shows the field's page,
// the dialog stays, and the corrected entry is stored. A field that is greyed is not read.
TEST_F(DiagramPropertiesDialogTest, OkRefusesAFieldThatGivesNoNumberOnItsPage)
{
    // Each case gives the field, the text typed into it, the page and group the refusal reports,
    // an optional step that enables the field first, and the message's first line, which defaults
    // to the generic one.
    const struct {
        const char* field;
        const char* typed;
        int page;
        const char* group;
        std::function<void(TRVDarstellungDlg&)> enable;
        const char* said = "Invalid entry !";
    } cases[] = {
        { "ID_X1", "abc", kPropertiesAxisPage, "X axis", nullptr },
        // A number with the separator that is not the decimal one is said to be so.
        { "ID_X2", "1,5", kPropertiesAxisPage, "X axis", nullptr,
            "\",\" is not the decimal separator here; write 1.5" },
        { "ID_Y2", "1/", kPropertiesAxisPage, "Y axis 3", nullptr },
        { "ID_CALCX2", "", kPropertiesCalculationPage, "Calculation",
            [](TRVDarstellungDlg& d) { Select(d, "ID_VALUERANGE1"); } },
        { "ID_HISCHRITTWEITE", "step", kPropertiesHiPage, "Hi",
            [](TRVDarstellungDlg& d) { Select(d, "ID_HIMODE20"); } },
    };
    // Every case starts on a fresh dialog over the same record, so what an earlier case's second
    // OK stored stays in `data`.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        TRVDarstellungDlg dialog(&data);
        ASSERT_TRUE(dialog.Init(wxTheApp->GetTopWindow(), kHelpDiagramDialog, "Diagram properties"));
        // ID_CALCX2 is read only with value range 1 selected, and the Hi step only in Hi mode 20.
        // Without these steps the field would be greyed and its text ignored.
        if (c.enable)
            c.enable(dialog);
        Type(dialog, c.field, c.typed);
        // Declared after Init and typing, so only the boxes raised while the dialog runs are
        // counted.
        MessageAnswer messages;
        int pressed = 0;
        int pageShown = -1;
        // The first call presses OK, which is refused and its box answered. The second call notes
        // the page now shown, types 7 and presses OK again. pressed goes 0→1, so pressed < 2 is
        // true and a second call is asked for; then 1→2 gives false and the loop ends.
        const int result = RunModalDriven(&dialog, [&] {
            if (pressed == 1) {
                pageShown = dynamic_cast<wxNotebook*>(dialog.FindWindow(XRCID("ID_NOTEBOOK")))->GetSelection();
                Type(dialog, c.field, "7");
            }
            ++pressed;
            PressButton(&dialog, wxID_OK);
            return pressed < 2;
        });
        EXPECT_EQ(result, wxID_OK);
        ASSERT_EQ(messages.messages.size(), 1u) << "the first OK was refused, the second taken";
        // The message is the first line, a blank line, then the group and the typed text in
        // quotes, e.g. "Invalid entry !\n\nX axis: \"abc\"".
        EXPECT_EQ(messages.messages[0], std::string(c.said) + "\n\n" + c.group + ": \"" + c.typed + "\"");
        EXPECT_EQ(pageShown, c.page);
    }
    // X min keeps the 7 from the first case, because later dialogs open on it and their OK writes
    // it back. The Hi step holds the 7 from the last case.
    EXPECT_EQ(data.XAxes.Slot(0).Min, 7);
    EXPECT_EQ(data.Options.Range.Step, 7);
}

// An active post-processor term the parser cannot read is refused at OK with the parser's message,
// on the calculation page; a term that reads is taken, whatever value it gives at the point tried
// (1/Y at Y = 0), and so is any text while the post-processor is off.
TEST_F(DiagramPropertiesDialogTest, OkRefusesAnActivePostProcessorTermTheParserCannotRead)
{
    const struct {
        const char* typed;
        bool active;
        const char* message; // "" when OK takes the term
    } cases[] = {
        { "Y*(", true, "Value invalid !" },
        { "(Y-1)/(Y-1)", true, "" },
        { "2*Y)", true, "Parenthesis error !" },
        { "FOO(Y)", true, "Unknown function !" },
        { "Y*1,5", true, "\",\" is not the decimal separator here; write 1.5" },
        { "[a]*Y", true, "Unknown label !" },
        { "2*Y+X", true, "" },
        { "1/(Y-1)", true, "" },
        { "Y*(", false, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TRVDarstellungDlg dialog(&data);
        ASSERT_TRUE(dialog.Init(wxTheApp->GetTopWindow(), kHelpDiagramDialog, "Diagram properties"));
        // SetValue sends no event, so UpdateEnabling is called to enable or grey the term field to
        // match the box.
        dialog.FindCheckBox("ID_POSTPROC")->SetValue(c.active);
        dialog.UpdateEnabling();
        Type(dialog, "ID_POSTTERM", c.typed);
        MessageAnswer messages;
        int pressed = 0;
        int pageShown = -1;
        // The loop also ends once the dialog is no longer modal; that is how a first OK that is
        // taken stops it after one press.
        const int result = RunModalDriven(&dialog, [&] {
            if (pressed == 1) {
                pageShown = dynamic_cast<wxNotebook*>(dialog.FindWindow(XRCID("ID_NOTEBOOK")))->GetSelection();
                Type(dialog, "ID_POSTTERM", "Y*3");
            }
            ++pressed;
            PressButton(&dialog, wxID_OK);
            return pressed < 2 && dialog.IsModal();
        });
        EXPECT_EQ(result, wxID_OK);
        // A term that is taken is stored exactly as typed after a single press, even with the
        // post-processor off.
        if (*c.message == 0) {
            EXPECT_TRUE(messages.messages.empty());
            EXPECT_EQ(pressed, 1);
            EXPECT_STREQ(data.PostProcTerm.GetData(), wxString(c.typed).wc_str());
            continue;
        }
        ASSERT_EQ(messages.messages.size(), 1u) << "the first OK was refused, the second taken";
        // A refused term is named as the post-processor entry, and the calculation page is brought
        // forward before the second press stores Y*3.
        EXPECT_EQ(messages.messages[0], std::string(c.message) + "\n\nPost processor: \"" + c.typed + "\"");
        EXPECT_EQ(pageShown, kPropertiesCalculationPage);
        EXPECT_STREQ(data.PostProcTerm.GetData(), L"Y*3");
    }
}

// The Y fields belong to the axis shown: choosing another axis stores them into the one shown
// before, and OK stores the fields of the axis chosen last.
TEST_F(DiagramPropertiesDialogTest, EachYAxisKeepsItsOwnEdits)
{
    // The first edits go to axis 3, the one the record opened on. Switching to axis 0 stores them
    // there and loads axis 0's own fields, whose max shows 10.
    EXPECT_EQ(Run(wxID_OK,
                  [](TRVDarstellungDlg& d) {
                      Type(d, "ID_Y1", "5");
                      Type(d, "ID_Y2", "50");
                      Type(d, "ID_Y3", "[V]");
                      Tick(d, "ID_YLOG", true);
                      Tick(d, "ID_RIGHT", false);
                      Choose(d, "ID_AXISNUMBER", 0);
                      EXPECT_EQ(Number(d, "ID_Y2"), 10);
                      Type(d, "ID_Y2", "12");
                  }),
        wxID_OK);
    const AxisRec& three = data.YAxes.Slot(3);
    EXPECT_EQ(three.Min, 5);
    EXPECT_EQ(three.Max, 50);
    EXPECT_STREQ(three.Unit.GetText(), L"[V]");
    EXPECT_TRUE(three.IsLog());
    EXPECT_FALSE(three.IsRightSide());
    // Clearing ID_RIGHT moves axis 3 to the left but leaves it visible.
    EXPECT_TRUE(three.IsVisible());
    EXPECT_EQ(data.YAxes.Slot(0).Max, 12);
    EXPECT_TRUE(data.YAxes.Slot(0).IsVisible());
}

TEST_F(DiagramPropertiesDialogTest, ConversionsShowOneAbsoluteItem)
{
    // `stored` is the record's conversion, `item` the choice shown for it, and `back` what OK
    // writes.
    struct Case {
        std::uint8_t stored;
        int item;
        std::uint8_t back;
    };
    // Stored 2 and 3 both show the single Absolute item (2), and OK writes 2. Above that the items
    // sit one lower: stored 4 shows item 3 and comes back as 4, and stored 7 shows item 6 and
    // comes back as 7.
    for (const Case& c : { Case { 0, 0, 0 }, Case { 2, 2, 2 }, Case { 3, 2, 2 }, Case { 4, 3, 4 }, Case { 7, 6, 7 } }) {
        SCOPED_TRACE(c.stored);
        data.Conversion = c.stored;
        int shown = -1;
        wxString text;
        Run(wxID_OK, [&](TRVDarstellungDlg& d) {
            shown = d.FindChoice("ID_CONVERSION")->GetSelection();
            text = d.FindChoice("ID_CONVERSION")->GetStringSelection();
        });
        EXPECT_EQ(shown, c.item);
        EXPECT_EQ(data.Conversion, c.back);
        // Stored 3 must show the plain "Absolute" text, not "Absolute, dB".
        if (c.stored == 3) {
            EXPECT_EQ(text, "Absolute");
        }
    }
}

TEST_F(DiagramPropertiesDialogTest, TheHiModeEnablesItsFields)
{
    struct Case {
        const char* radio;
        bool range;
        bool list;
    };
    // All cases run in one open dialog; the test expects each Select to bring the fields in line
    // without an explicit toggle call.
    Run(wxID_CANCEL, [](TRVDarstellungDlg& d) {
        for (const Case& c : { Case { "ID_HIMODE25", false, true }, Case { "ID_HIMODE24", false, false },
                 Case { "ID_HIMODE21", true, false }, Case { "ID_HIMODE23", true, false } }) {
            SCOPED_TRACE(c.radio);
            Select(d, c.radio);
            for (const char* name : { "ID_HISTARTWERT", "ID_HIENDWERT", "ID_HISCHRITTWEITE" })
                EXPECT_EQ(Enabled(d, name), c.range) << name;
            // Modes 21 and 23 enable start, end and step; 25 enables only the list; 24 enables
            // neither. Label and unit stay enabled in every mode.
            EXPECT_EQ(Enabled(d, "ID_PARAMETER"), c.list);
            EXPECT_TRUE(Enabled(d, "ID_HIBEZEICHNER"));
            EXPECT_TRUE(Enabled(d, "ID_HIEINHEIT"));
        }
        // Value range 1 enables the calculation range and its log box, and ticking the
        // post-processor enables its term.
        Select(d, "ID_VALUERANGE1");
        EXPECT_TRUE(Enabled(d, "ID_CALCX1"));
        EXPECT_TRUE(Enabled(d, "ID_CALCXLOG"));
        Tick(d, "ID_POSTPROC", true);
        EXPECT_TRUE(Enabled(d, "ID_POSTTERM"));
    });
}

TEST_F(DiagramPropertiesDialogTest, FontAndColourButtonsOpenTheirChoosers)
{
    // Every chooser the buttons open is cancelled by this hook, so the titles show which chooser
    // each button opens.
    ChooserCancel choosers;
    const FontRec title = data.FontTitle;
    Run(wxID_CANCEL, [](TRVDarstellungDlg& d) {
        // The four buttons open, in order, the choosers for axis numbers, title, axis labels and
        // colour; their ids are the layout's and say nothing of their use.
        for (const int id : { int(wxID_YES), int(wxID_NO), XRCID("IDRETRY"), XRCID("ID_COLOUR") })
            PressButton(&d, id);
    });
    EXPECT_EQ(choosers.titles,
        (std::vector<std::string> { "Axis numbers", "Diagram titel", "Axis labels", "Diagram color" }));
    EXPECT_FALSE(data.FontTitle != title) << "a cancelled chooser changes nothing";
}

class FourierDialogTest : public testing::Test {
protected:
    int Run(int button, const std::function<void(TRVFourierDlg&)>& set = nullptr)
    {
        TRVFourierDlg dialog(&data);
        // Constructing the dialog resets the record's result to kFourierUnadjusted alone; the
        // fixture's kFourierValid does not survive it.
        EXPECT_EQ(data.Result, kFourierUnadjusted);
        EXPECT_TRUE(dialog.Init(wxTheApp->GetTopWindow(), kHelpFourierDialog, "Fourier options"));
        EXPECT_EQ(dialog.GetId(), kHelpFourierDialog);
        // The harmonics come from the range as (End - Start) / Step, which is (1050 - 50) / 100 =
        // 10 for the fixture. The fundamental shown is the range's start.
        openedWith = dialog.GetHarmonics();
        shownHarmonics = Field(dialog, "ID_FOUOBW");
        shownFrequency = Number(dialog, "ID_FOUTEXT");
        // adjustOutput is true only when the ID_SW32 radio is not selected.
        adjustOutput = !dialog.FindRadioButton("ID_SW32")->GetValue();
        if (set)
            set(dialog);
        return RunModalDriven(&dialog, [&] {
            PressButton(&dialog, button);
            return false;
        });
    }

    // 10 harmonics of 50 with step 100, which is twice the fundamental, labelled pulse and already
    // marked valid.
    FourierSettings data = [] {
        FourierSettings s;
        s.Range.Start = 50;
        s.Range.End = 1050;
        s.Range.Step = 100;
        s.Range.Label.Set(L"pulse");
        s.Result = kFourierValid;
        return s;
    }();
    int openedWith = -1;
    wxString shownHarmonics;
    double shownFrequency = 0;
    bool adjustOutput = true;
};

TEST_F(FourierDialogTest, OpensWithTheHarmonicsOfTheRangeAndOkWritesThemBack)
{
    EXPECT_EQ(Run(wxID_OK, [](TRVFourierDlg& d) { EXPECT_EQ(Field(d, "ID_FOUDESC"), "pulse"); }), wxID_OK);
    EXPECT_EQ(openedWith, 10);
    EXPECT_EQ(shownHarmonics, "10");
    EXPECT_EQ(shownFrequency, 50);
    EXPECT_FALSE(adjustOutput) << "\"Do not adjust output\" is preselected each time";
    // OK marks the record valid alongside the kind chosen. The range is written back from f = 50
    // and 10 harmonics as Start 50, Step 2f = 100 and End 50 + 10 * 100 = 1050.
    EXPECT_EQ(data.Result, kFourierValid | kFourierUnadjusted);
    EXPECT_EQ(data.Range.Start, 50);
    EXPECT_EQ(data.Range.Step, 100);
    EXPECT_EQ(data.Range.End, 1050);

    // A range without steps opens with one harmonic, a start of 0 with f = 1; the kind chosen
    // is the low bits of the result.
    data.Range.Start = 0;
    // With Start 0 and Step 0, the dialog opens on f = 1 and one harmonic.
    data.Range.Step = 0;
    EXPECT_EQ(Run(wxID_OK,
                  [](TRVFourierDlg& d) {
                      Select(d, "ID_SW31");
                      Type(d, "ID_FOUDESC", "square");
                  }),
        wxID_OK);
    EXPECT_EQ(openedWith, 1);
    EXPECT_EQ(shownFrequency, 1);
    // ID_SW31 sets kFourierPositive in place of kFourierUnadjusted. The range becomes Start 1,
    // Step 2 * 1 = 2 and End 1 + 1 * 2 = 3.
    EXPECT_EQ(data.Result, kFourierValid | kFourierPositive);
    EXPECT_EQ(data.Range.Step, 2);
    EXPECT_EQ(data.Range.End, 3);
    EXPECT_STREQ(data.Range.Label.GetText(), L"square");
}

TEST_F(FourierDialogTest, PulseWidthAndSettlingTimeConvert)
{
    double width = 0;
    double back = 0;
    double settle = 0;
    Run(wxID_OK, [&](TRVFourierDlg& d) {
        // ID_SW11 shows the fundamental as a pulse width, 1 / (2 * 50) = 0.01. ID_SW10 turns it
        // back into 50, and ID_SW21 shows the harmonics field as a settling time.
        Select(d, "ID_SW11");
        width = Number(d, "ID_FOUTEXT");
        Select(d, "ID_SW10");
        back = Number(d, "ID_FOUTEXT");
        Select(d, "ID_SW21");
        settle = Number(d, "ID_FOUOBW");
    });
    EXPECT_DOUBLE_EQ(width, 0.01);
    EXPECT_DOUBLE_EQ(back, 50);
    EXPECT_DOUBLE_EQ(settle, 0.002); // 1 / (50 * 10)
    // After these round trips, OK still writes the range of 10 harmonics.
    EXPECT_EQ(data.Range.End, 1050) << "the settling time gives the 10 harmonics back";
    // Two direct calls pin the static conversion's results: (1, 0, 1e-19) gives 1.0 and (1, 1, 4)
    // gives 4.
    EXPECT_EQ(TRVFourierDlg::ConvertFrequency(1, 0, 1e-19), 1.0);
    EXPECT_EQ(TRVFourierDlg::ConvertFrequency(1, 1, 4), 4);
}

TEST_F(FourierDialogTest, TooManyHarmonicsAreSetToTheMaximumAndNoneAreRefused)
{
    // Both counts lie above 999999. The range is reset on each pass because the previous OK wrote
    // a new end.
    for (const char* typed : { "2000000", "1000000" }) {
        SCOPED_TRACE(typed);
        data.Range.Start = 50;
        data.Range.Step = 100;
        data.Range.End = 1050;
        MessageAnswer messages;
        // Typing into the harmonics field alone runs nothing.
        Run(wxID_OK, [&](TRVFourierDlg& d) {
            Type(d, "ID_FOUOBW", typed);
            EXPECT_TRUE(messages.messages.empty());
        });
        // The box appears at OK, which is still taken: the count is set to 999999 and End becomes
        // 50 + 999999 * 100.
        ASSERT_EQ(messages.messages.size(), 1U);
        EXPECT_EQ(messages.messages[0], "Too many harmonics, set to maximum");
        EXPECT_EQ(data.Result, kFourierValid | kFourierUnadjusted);
        EXPECT_EQ(data.Range.End, 999999 * 100.0 + 50);
    }
}

// An entry the sum cannot be made with is refused where it stands: OK names the field, what was
// typed and what the field takes, and the dialog stays open with the field's text selected, so
// that the description and the other entries typed are not lost. It closed with the record marked
// invalid, and the command said only "Invalid values entered, operation cancelled.".
TEST_F(FourierDialogTest, AnUnusableEntryIsRefusedWithItsFieldNamedAndTheDialogStaysOpen)
{
    // Each case gives a trace label, how the bad entry is made, the field it lands in and the
    // start of the expected message. The settling-time message is matched only up to its varying
    // tail.
    const struct {
        const char* what;
        std::function<void(TRVFourierDlg&)> set;
        const char* field;
        const char* message; // its beginning
    } cases[] = {
        { "no harmonics", [](TRVFourierDlg& d) { Type(d, "ID_FOUOBW", "0"); }, "ID_FOUOBW",
            "Invalid entry !\n\nNumber harmonics: \"0\"\nA whole number from 1 to 999999." },
        { "harmonics below 0", [](TRVFourierDlg& d) { Type(d, "ID_FOUOBW", "-3"); }, "ID_FOUOBW",
            "Invalid entry !\n\nNumber harmonics: \"-3\"\nA whole number from 1 to 999999." },
        { "harmonics that are no number", [](TRVFourierDlg& d) { Type(d, "ID_FOUOBW", "abc"); }, "ID_FOUOBW",
            "Invalid entry !\n\nNumber harmonics: \"abc\"\n\"abc\" is no number. A whole number from 1 to 999999." },
        // A settling time longer than a period gives no harmonic at all.
        { "a settling time beyond a period",
            [](TRVFourierDlg& d) {
                Select(d, "ID_SW21");
                Type(d, "ID_FOUOBW", "1");
            },
            "ID_FOUOBW",
            "Invalid entry !\n\nt(settle) for 5%: \"1\"\nA time above 0 and at most one period of the fundamental, " },
        { "no fundamental", [](TRVFourierDlg& d) { Type(d, "ID_FOUTEXT", "0"); }, "ID_FOUTEXT",
            "Invalid entry !\n\nFundamental f: \"0\"\nA number above 0." },
        { "a fundamental below 0", [](TRVFourierDlg& d) { Type(d, "ID_FOUTEXT", "-5"); }, "ID_FOUTEXT",
            "Invalid entry !\n\nFundamental f: \"-5\"\nA number above 0." },
        { "no pulse width",
            [](TRVFourierDlg& d) {
                Select(d, "ID_SW11");
                Type(d, "ID_FOUTEXT", "0");
            },
            "ID_FOUTEXT", "Invalid entry !\n\nPulse width: \"0\"\nA number above 0." },
        { "a fundamental beyond the numbers read", [](TRVFourierDlg& d) { Type(d, "ID_FOUTEXT", "1E307"); },
            "ID_FOUTEXT", "Invalid entry !\n\nFundamental f: \"1E307\"\nA number above 0." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy of the record taken before the dialog, used afterwards to show that the refused
        // OK wrote nothing.
        const FourierSettings before = data;
        MessageAnswer messages;
        TRVFourierDlg dialog(&data);
        ASSERT_TRUE(dialog.Init(wxTheApp->GetTopWindow(), kHelpFourierDialog, "Fourier options"));
        // A description typed first; it must survive the refusal.
        Type(dialog, "ID_FOUDESC", "typed");
        c.set(dialog);
        const wxString typed = Field(dialog, c.field);
        bool pressed = false;
        bool stayed = false;
        wxString shown;
        long from = -1;
        long to = -1;
        long last = 0;
        wxString description;
        // The first call presses OK and returns true to be called again. Reaching the second call
        // means the dialog stayed open; that call reads the field, its selection and the
        // description, then cancels.
        RunModalDriven(&dialog, [&] {
            if (!pressed) {
                pressed = true;
                EXPECT_TRUE(PressButton(&dialog, wxID_OK));
                return true;
            }
            stayed = true;
            wxTextCtrl* text = dialog.FindTextCtrl(c.field);
            shown = text->GetValue();
            text->GetSelection(&from, &to);
            last = text->GetLastPosition();
            description = Field(dialog, "ID_FOUDESC");
            EXPECT_TRUE(PressButton(&dialog, wxID_CANCEL));
            return false;
        });
        EXPECT_TRUE(stayed) << "the dialog stays open";
        ASSERT_EQ(messages.messages.size(), 1U);
        // rfind at position 0 matches only at the start, so this checks a prefix.
        EXPECT_EQ(messages.messages[0].rfind(c.message, 0), 0U) << messages.messages[0];
        EXPECT_EQ(shown, typed) << "the entry stays as typed";
        EXPECT_EQ(from, 0);
        // The whole text is selected when the selection runs from 0 to the last position.
        EXPECT_EQ(to, last) << "the field's text is selected";
        EXPECT_EQ(description, "typed");
        EXPECT_EQ(data.Range.End, before.Range.End) << "nothing is written";
        EXPECT_STREQ(data.Range.Label.GetText(), before.Range.Label.GetText());
    }

    // Mended in place, OK takes the entries.
    MessageAnswer messages;
    TRVFourierDlg dialog(&data);
    ASSERT_TRUE(dialog.Init(wxTheApp->GetTopWindow(), kHelpFourierDialog, "Fourier options"));
    Type(dialog, "ID_FOUDESC", "kept");
    Type(dialog, "ID_FOUOBW", "0");
    int presses = 0;
    EXPECT_EQ(RunModalDriven(&dialog,
                  [&] {
                      // presses goes 0 then 1: the first call only presses OK, which is refused
                      // for 0 harmonics, and the second mends the field first. presses < 2 is true
                      // after the first call and false after the second.
                      if (presses++ == 1)
                          Type(dialog, "ID_FOUOBW", "3");
                      EXPECT_TRUE(PressButton(&dialog, wxID_OK));
                      return presses < 2;
                  }),
        wxID_OK);
    EXPECT_EQ(messages.messages.size(), 1U);
    EXPECT_EQ(data.Result, kFourierValid | kFourierUnadjusted);
    // Three harmonics on the fixture's range give End = 50 + 3 * 100 = 350, and the description
    // survives the refusal.
    EXPECT_EQ(data.Range.End, 3 * 100.0 + 50);
    EXPECT_STREQ(data.Range.Label.GetText(), L"kept");
}

} // namespace
} // namespace rv
