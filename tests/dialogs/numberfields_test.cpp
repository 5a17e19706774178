// Every field of a dialog or panel that takes a number, in one table: each given "1.5", "1,5",
// "2x" and nothing, under the decimal comma and under the decimal point, and OK pressed. A text
// that is no number the field takes keeps the dialog open, the field selected, and the message
// names what could not be read; no field takes the number at the start of what was typed.
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "app/mainframe.h"
#include "core/service.h"
#include "core/settings.h"
#include "diagram/diagprops.h"
#include "diagram/label.h"
#include "dialogs/darstellungdlg.h"
#include "dialogs/dialogcontrols.h"
#include "dialogs/einzelwertpanel.h"
#include "dialogs/fourierdlg.h"
#include "dialogs/graphfiledlg.h"
#include "dialogs/labeldlg.h"
#include "dialogs/naeherungdlg.h"
#include "dialogs/optionendlg.h"
#include "dialogs/solvedialogs_fixture.h"
#include "document/worksheetrecords.h"
#include "platform/spintext.h"
#include "res/xrcnames.h"

namespace rv::numberfields_test {
namespace {

using test::PressButton;
using test::RunModalDriven;

// The separators of a German desktop or of an English one, as the options give them.
class DesktopSettings : public AppSettings {
public:
    // `german` picks every separator this object reports.
    explicit DesktopSettings(bool german) : german_(german) { }
    // Only the number-format setting is answered, with kFormatTrimmed; every other path reads as
    // its given default.
    int ReadInt(const wchar_t* path, int defaultValue) const override
    {
        if (std::wstring(path) == setting::kNumberFormat.path)
            return ZahlFormatObj::kFormatTrimmed;
        return defaultValue;
    }
    // Writes are dropped, so a dialog's OK cannot change what later cases read.
    void WriteInt(const wchar_t*, int) override { }
    // German: decimal "," and list ";". English: decimal "." and list ",".
    SettingsSeparators GetSeparators() const override
    {
        SettingsSeparators separators;
        separators.decimalSeparator = german_ ? L"," : L".";
        separators.listSeparator = german_ ? L";" : L",";
        return separators;
    }
    // The graph-file options always use ";" as the list separator; only the decimal separator
    // follows the desktop.
    GraphFileLoadOptions GetGraphFileLoadOptions() const override
    {
        GraphFileLoadOptions options;
        options.decimalSeparator = german_ ? L"," : L".";
        options.listSeparator = L";";
        return options;
    }

private:
    bool german_;
};

// While it lives, it intercepts every modal dialog. A message box is recorded and answered OK
// without being shown. For any other dialog it returns wxID_NONE, so that dialog runs as usual.
class MessageAnswer : public wxModalDialogHook {
public:
    MessageAnswer() { Register(); }
    ~MessageAnswer() override { Unregister(); }
    std::vector<wxString> messages;

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        if (box == nullptr)
            return wxID_NONE;
        messages.push_back(box->GetMessage());
        return wxID_OK;
    }
    void Exit(wxDialog*) override { }
};

// What a field takes: a number, a whole count, a term (whose numbers are read as a formula reads
// them, but no word after a number), a list of numbers.
enum class Takes { kNumber, kCount, kTerm, kList };

// The records the dialogs edit, fresh for each case.
struct Records {
    LabelObj label;
    // The Fourier range runs from 50 to 1050 in steps of 100.
    FourierSettings fourier = [] {
        FourierSettings s;
        s.Range.Start = 50;
        s.Range.End = 1050;
        s.Range.Step = 100;
        return s;
    }();
    // The approximation starts with the three points (1,2), (2,4) and (3,8), stored as text, and
    // with 10 as its count of points.
    ApproximationData approximation = [] {
        ApproximationData a;
        const wchar_t* xs[] = { L"1", L"2", L"3" };
        const wchar_t* ys[] = { L"2", L"4", L"8" };
        for (int i = 0; i < 3; ++i) {
            a.XStr[i].Assign(xs[i]);
            a.YStr[i].Assign(ys[i]);
        }
        a.NumPts = 10;
        return a;
    }();
    // The diagram properties start with 100 points and 3 digits.
    DiagramPropertiesData properties = [] {
        DiagramPropertiesData d;
        d.Options.Points = 100;
        d.NumDigits = 3;
        return d;
    }();
    // The load options stay default until the "Load graphs" row fills in the separators.
    GraphFileLoadOptions load;
};

// One row per field. `open` builds the dialog on the case's records. `prepare`, if set, shows the
// page or picks the option that makes the field active. `took` reads the stored value back after
// OK; rows that leave it null skip that check.
struct Row {
    const char* dialog;
    const char* field;
    Takes takes;
    std::function<TRVHilfeDlg*(Records&)> open;
    std::function<void(TRVHilfeDlg&)> prepare;
    // The value the record holds after OK with "1,5" (German) or "1.5" (English); none for NaN.
    std::function<double(const Records&)> took;
};

// Every dialog in the table opens with this help id.
constexpr int kHelp = 3100;

// A failed Init is reported, but the dialog is still returned, so the case can go on and be
// destroyed.
template <typename Dialog, typename Record> TRVHilfeDlg* Opened(Record* record)
{
    auto* dialog = new Dialog(record);
    EXPECT_TRUE(dialog->Init(wxTheApp->GetTopWindow(), kHelp, "number fields"));
    return dialog;
}

// For dialogs built without a record, such as the options dialog.
template <typename Dialog> TRVHilfeDlg* OpenedAlone()
{
    auto* dialog = new Dialog();
    EXPECT_TRUE(dialog->Init(wxTheApp->GetTopWindow(), kHelp, "number fields"));
    return dialog;
}

// Switches to the named notebook's page; if no notebook has that name, nothing changes.
void ShowPage(TRVHilfeDlg& dialog, const char* book, int page)
{
    if (auto* notebook = dynamic_cast<wxBookCtrlBase*>(dialog.FindWindow(wxXmlResource::GetXRCID(book))))
        notebook->SetSelection(static_cast<std::size_t>(page));
}

// Built once, on first call. Rows that open the same dialog still get a fresh dialog and fresh
// records for each case.
const std::vector<Row>& Rows()
{
    static const std::vector<Row> rows = {
        { "Label options", "ID_XPOS", Takes::kNumber, [](Records& r) { return Opened<TRVLabelDlg>(&r.label); }, nullptr,
            [](const Records& r) { return r.label.XPos; } },
        { "Label options", "ID_YPOS", Takes::kNumber, [](Records& r) { return Opened<TRVLabelDlg>(&r.label); }, nullptr,
            [](const Records& r) { return r.label.YPos; } },
        { "Fourier options", "ID_FOUTEXT", Takes::kNumber, [](Records& r) { return Opened<TRVFourierDlg>(&r.fourier); },
            nullptr, [](const Records& r) { return r.fourier.Range.Start; } },
        { "Fourier options", "ID_FOUOBW", Takes::kCount, [](Records& r) { return Opened<TRVFourierDlg>(&r.fourier); },
            nullptr, nullptr },
        { "Approximation, three points", "ID_X1", Takes::kNumber,
            [](Records& r) { return Opened<TRVNaeherungDlg>(&r.approximation); },
            [](TRVHilfeDlg& d) { ShowPage(d, "ID_PARAMBK", 1); }, nullptr },
        { "Approximation, three points", "ID_X2", Takes::kNumber,
            [](Records& r) { return Opened<TRVNaeherungDlg>(&r.approximation); },
            [](TRVHilfeDlg& d) { ShowPage(d, "ID_PARAMBK", 1); }, nullptr },
        { "Approximation, three points", "ID_Y3", Takes::kNumber,
            [](Records& r) { return Opened<TRVNaeherungDlg>(&r.approximation); },
            [](TRVHilfeDlg& d) { ShowPage(d, "ID_PARAMBK", 1); }, nullptr },
        { "Approximation, point entry", "ID_NEWLINE", Takes::kNumber,
            [](Records& r) { return Opened<TRVNaeherungDlg>(&r.approximation); }, nullptr, nullptr },
        { "Approximation, number of points", "ID_NUMPTS", Takes::kCount,
            [](Records& r) { return Opened<TRVNaeherungDlg>(&r.approximation); },
            [](TRVHilfeDlg& d) { Tick(d, "ID_CURGRAPH", true); }, nullptr },
        { "Options", "ID_DIAGUNDOCOUNT", Takes::kCount, [](Records&) { return OpenedAlone<TRVOptionenDlg>(); }, nullptr,
            nullptr },
        { "Options", "ID_XCOLUMN", Takes::kCount, [](Records&) { return OpenedAlone<TRVOptionenDlg>(); }, nullptr,
            nullptr },
        { "Load graphs", "ID_XCOLUMN", Takes::kCount,
            [](Records& r) {
                // The load dialog reads its decimal separator from the active separators, which
                // follow the installed desktop settings. The list separator stays ";" as in the
                // file options.
                r.load.decimalSeparator = ActiveSeparators().decimalSeparator;
                r.load.listSeparator = L";";
                return Opened<TRVGraphladenDlg>(&r.load);
            },
            nullptr, nullptr },
        { "Diagram properties", "ID_NUMDIGITS", Takes::kCount,
            [](Records& r) { return Opened<TRVDarstellungDlg>(&r.properties); }, nullptr, nullptr },
        { "Diagram properties", "ID_PUNKTE", Takes::kCount,
            [](Records& r) { return Opened<TRVDarstellungDlg>(&r.properties); }, nullptr, nullptr },
        { "Diagram properties", "ID_X1", Takes::kTerm,
            [](Records& r) { return Opened<TRVDarstellungDlg>(&r.properties); }, nullptr,
            [](const Records& r) { return r.properties.XAxes.Slot(0).Min; } },
        { "Diagram properties", "ID_CALCX1", Takes::kTerm,
            [](Records& r) { return Opened<TRVDarstellungDlg>(&r.properties); },
            [](TRVHilfeDlg& d) { Select(d, "ID_VALUERANGE1"); },
            [](const Records& r) { return r.properties.Options.CXMin; } },
        { "Diagram properties", "ID_HISTARTWERT", Takes::kTerm,
            [](Records& r) { return Opened<TRVDarstellungDlg>(&r.properties); },
            [](TRVHilfeDlg& d) { Select(d, "ID_HIMODE20"); },
            [](const Records& r) { return r.properties.Options.Range.Start; } },
        { "Diagram properties", "ID_PARAMETER", Takes::kList,
            [](Records& r) { return Opened<TRVDarstellungDlg>(&r.properties); },
            [](TRVHilfeDlg& d) { Select(d, "ID_HIMODE25"); }, nullptr },
    };
    return rows;
}

// What the field shows after the text is typed: a point entry is its X with a Y, a list holds it
// between two numbers.
wxString Typed(const Row& row, const wxString& text, bool german)
{
    // A point entry needs a Y after its X, joined by the desktop's list separator: German "1,5"
    // becomes "1,5;2" and English "1.5" becomes "1.5,2". A list field gets the text between two
    // numbers, so "1,5" becomes "1 1,5 3".
    if (std::string(row.field) == "ID_NEWLINE")
        return text + (german ? wxS(";2") : wxS(",2"));
    if (row.takes == Takes::kList)
        return wxS("1 ") + text + wxS(" 3");
    return text;
}

struct Expected {
    bool taken;
    const char* said; // part of the message
};

// Decides each case in order: "2x" always; then empty text; then the desktop's own decimal form;
// then the other separator. Example: German, a count field, "1,5" is the own form, but counts take
// no decimals, so it is refused with "is no whole number". English, a number field, "1,5" is no
// list and no entry, so it falls through to "is not the decimal separator here".
Expected Expect(Takes takes, bool entry, bool german, const std::string& text)
{
    // Only whole counts refuse decimal text.
    const bool decimals = takes != Takes::kCount;
    if (text == "2x")
        return { false, "\"x\" after the number" };
    // An empty list field still holds "1  3", which is taken; an empty point entry is refused as
    // no point.
    if (text.empty()) {
        if (entry)
            return { false, "is no point" };
        if (takes == Takes::kList)
            return { true, "" };
        return { false, takes == Takes::kTerm ? "Invalid entry !" : "The field is empty." };
    }
    const bool own = german ? text == "1,5" : text == "1.5";
    if (own)
        return decimals ? Expected { true, "" } : Expected { false, "is no whole number" };
    // The other separator: where the list separator is the comma a list takes "1,5" as two numbers,
    // and a point "1,5,2" holds three.
    if (takes == Takes::kList && !german)
        return { true, "" };
    if (entry && !german)
        return { false, "is no point" };
    return { false, "is not the decimal separator here" };
}

// A spin control gets the text through TypeSpinText, and any other field through SetValue. If
// neither control exists, the ASSERT ends this helper early with a failure.
void TypeInto(TRVHilfeDlg& dialog, const char* name, const wxString& text)
{
    if (wxSpinCtrl* spin = dialog.FindSpinCtrl(name)) {
        TypeSpinText(spin, text);
        return;
    }
    wxTextCtrl* field = dialog.FindTextCtrl(name);
    ASSERT_NE(field, nullptr) << name;
    field->SetValue(text);
}

// Reads back the text shown, from whichever of the two control kinds the name finds.
wxString Shown(TRVHilfeDlg& dialog, const char* name)
{
    if (const wxSpinCtrl* spin = dialog.FindSpinCtrl(name))
        return spin->GetTextValue();
    return dialog.FindTextCtrl(name)->GetValue();
}

// The bool parameter selects German or English. `settings` is declared before `installed`, so it
// is constructed before its address is installed as the AppSettings service for the whole test.
class NumberFieldsTest : public testing::TestWithParam<bool> {
protected:
    bool German() const { return GetParam(); }
    DesktopSettings settings { GetParam() };
    ScopedService<AppSettings> installed { &settings };
};

TEST_P(NumberFieldsTest, EveryFieldReadsTheWholeTextOrNamesWhatItCannotRead)
{
    for (const Row& row : Rows()) {
        // Each row meets the four texts: point decimal, comma decimal, trailing word, and empty.
        for (const std::string text : { "1.5", "1,5", "2x", "" }) {
            SCOPED_TRACE(std::string(row.dialog) + " " + row.field + " \"" + text + "\"");
            const Expected expected = Expect(row.takes, std::string(row.field) == "ID_NEWLINE", German(), text);
            // Fresh records for every case, so a value stored by an earlier OK cannot affect the
            // next check.
            Records records;
            TRVHilfeDlg* dialog = row.open(records);
            ASSERT_NE(dialog, nullptr);
            if (row.prepare)
                row.prepare(*dialog);
            const wxString typed = Typed(row, wxString::FromUTF8(text), German());
            TypeInto(*dialog, row.field, typed);
            // Made after typing and before the run, so it sees only the messages that pressing OK
            // brings.
            MessageAnswer answers;
            bool stayed = false;
            wxString selected;
            // Presses OK from inside the modal run. If the dialog is still modal afterwards, it
            // refused the text. The field's selection is then saved, and the dialog is ended with
            // Cancel so the run returns.
            const int result = RunModalDriven(dialog, [&] {
                PressButton(dialog, wxID_OK);
                if (dialog->IsModal()) {
                    stayed = true;
                    if (const wxTextCtrl* field = dialog->FindTextCtrl(row.field))
                        selected = field->GetStringSelection();
                    dialog->EndModal(wxID_CANCEL);
                }
                return false;
            });
            if (expected.taken) {
                EXPECT_EQ(result, wxID_OK);
                // The stream after EXPECT is evaluated only when the check fails, and that happens
                // only when a message exists, so front() is never reached on an empty list.
                EXPECT_TRUE(answers.messages.empty()) << answers.messages.front();
                // Empty text can be taken only by a list field, and list rows have no `took`, so
                // this reads 1.5 from the number and term fields that accepted their own decimal
                // form.
                if (row.took && !text.empty()) {
                    EXPECT_EQ(row.took(records), 1.5);
                }
            } else {
                EXPECT_TRUE(stayed) << "the dialog stays open";
                EXPECT_EQ(answers.messages.size(), 1u);
                // The emptiness test comes first, so a missing message fails the check instead of
                // indexing an empty vector.
                EXPECT_TRUE(!answers.messages.empty() && answers.messages[0].Contains(expected.said))
                    << (answers.messages.empty() ? wxString("no message") : answers.messages[0]);
                EXPECT_EQ(Shown(*dialog, row.field), typed) << "what was typed stays";
                // The selection is checked only for text fields; for spin fields `selected` was
                // never filled.
                if (dialog->FindTextCtrl(row.field) != nullptr) {
                    EXPECT_EQ(selected, typed) << "the field is selected";
                }
            }
            // Each case destroys its dialog and lets pending events run before the next one opens.
            dialog->Destroy();
            test::Settle();
        }
    }
}

// The zoom box reads its text as the fields do, a "%" at its end passed over.
TEST_P(NumberFieldsTest, TheZoomBoxReadsItsWholeText)
{
    // The zoom box takes whole numbers only. The desktop's own decimal form is therefore "not
    // whole" ("1.5" in English, "1,5" in German), and the other form is the wrong separator. A
    // trailing "%" is accepted.
    const struct {
        const char* text;
        FieldFault fault;
    } cases[] = { { "1.5", German() ? FieldFault::kOtherSeparator : FieldFault::kNotWhole },
        { "1,5", German() ? FieldFault::kNotWhole : FieldFault::kOtherSeparator }, { "2x", FieldFault::kTrailingText },
        { "", FieldFault::kEmpty }, { "150%", FieldFault::kNone } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadZoomText(c.text).fault, c.fault);
    }
    // A readable "150%" gives 150, while "1.5", which is refused on both desktops, gives 0.
    EXPECT_EQ(ParseZoomText("150%"), 150);
    EXPECT_EQ(ParseZoomText("1.5"), 0);
}

// The Calculate value panel's X: a term, but no empty one and no word after a number; and its
// separator key shows and types the decimal separator the panel reads with.
TEST_P(NumberFieldsTest, TheCalculateValuePanelReadsItsXWholeAndItsKeyTypesTheSeparator)
{
    // The frame lives on the stack. DestroyChildren at the end removes the panel before the frame
    // itself goes out of scope.
    wxFrame frame(wxTheApp->GetTopWindow(), wxID_ANY, "values");
    EinzelwertContext context;
    // The panel's context gets the installed desktop separators, the same ones the key must show
    // and type.
    const SettingsSeparators separators = settings.GetSeparators();
    context.separators.decimalSeparator = separators.decimalSeparator;
    context.separators.listSeparator = separators.listSeparator;
    auto* panel = new TRVEinzelwertPanel(context);
    ASSERT_TRUE(wxXmlResource::Get()->LoadPanel(panel, &frame, rv::xrc::pnlEinzelwert));
    panel->Init();
    frame.Show();
    test::Settle();
    wxTextCtrl* x = dynamic_cast<wxTextCtrl*>(panel->FindWindow(wxXmlResource::GetXRCID("ID_X1")));
    ASSERT_NE(x, nullptr);
    const wxString own = German() ? wxS(",") : wxS(".");
    const wxString other = German() ? wxS(".") : wxS(",");

    auto* key = dynamic_cast<wxButton*>(panel->FindWindow(wxXmlResource::GetXRCID("ID_SEPARATOR")));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetLabel(), own);
    // With the expression cleared, the presses on 1, the separator key and 5 go through the
    // panel's own handler. They build "1,5" on a German desktop and "1.5" on an English one.
    panel->GetExpressionField()->ChangeValue(wxString());
    for (const char* name : { "ID_1", "ID_SEPARATOR", "ID_5" }) {
        wxCommandEvent press(wxEVT_BUTTON, wxXmlResource::GetXRCID(name));
        panel->GetEventHandler()->ProcessEvent(press);
    }
    EXPECT_EQ(panel->GetExpressionField()->GetValue(), wxS("1") + own + wxS("5"));
    EXPECT_TRUE(panel->Calculate(true)) << "the key typed what the panel reads";

    // The own separator is taken. The other separator is refused, but its message is not checked
    // (said is null). "2x" and empty must each give one message and leave the X field wholly
    // selected.
    const struct {
        wxString text;
        bool taken;
        const char* said; // with the message the panel shows itself
    } cases[] = { { wxS("1") + own + wxS("5"), true, nullptr }, { wxS("1") + other + wxS("5"), false, nullptr },
        { wxS("2x"), false, "\"x\" after the number" }, { wxString(), false, "The field is empty." } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.utf8_string());
        MessageAnswer answers;
        // ChangeValue sets the text without sending a text event.
        x->ChangeValue(c.text);
        EXPECT_EQ(panel->Calculate(true), c.taken);
        if (c.said != nullptr) {
            ASSERT_EQ(answers.messages.size(), 1u);
            EXPECT_TRUE(answers.messages[0].Contains(c.said)) << answers.messages[0];
            EXPECT_EQ(x->GetStringSelection(), c.text);
        }
    }
    frame.DestroyChildren();
}

// Runs every test twice, once with true as "German" and once with false as "English"; the lambda
// turns the parameter into that test name.
INSTANTIATE_TEST_SUITE_P(Desktops, NumberFieldsTest, testing::Values(true, false),
    [](const testing::TestParamInfo<bool>& info) { return info.param ? "German" : "English"; });

} // namespace
} // namespace rv::numberfields_test
