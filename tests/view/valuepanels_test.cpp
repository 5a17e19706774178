// The single-value panel and the submodules panel on the view of a worksheet the program made:
// the result texts as a table, the panel evaluating its own expression and the worksheet's
// functions, inserting, Show all, the view handing it value requests and results, and the
// submodule list edited together with the document's.
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/file.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/tooltip.h>
#include <wx/xrc/xmlres.h>

#include "core/sharednames.h"
#include "dialogs/einzelwertpanel.h"
#include "dialogs/submodulespanel.h"
#include "parser/matherr.h"
#include "parser/parser.h"
#include "support/buttons.h"
#include "support/fileselector.h"
#include "support/support.h"
#include "viewfixture.h"

namespace rv::test {
namespace {

// The number format of a new worksheet: "." and ",".
ZahlFormatObj Format() { return ZahlFormatObj(ZahlFormatObj::GetDefaultFormat()); }

// Each case gives a value, the x it was computed at, a form, a name and a term, and expects the
// panel's two result lines and its insertion text. In these cases form 0 writes real and imaginary
// parts, 1 absolute value and angle, 2 dB and angle; e.g. Cpx(-10, 0) in form 2 has magnitude 10,
// so 20*log10(10) = 20 dB, at angle 180.
TEST(SingleValueTextTest, TheResultLinesAndTheInsertionText)
{
    const ZahlFormatObj format = Format();
    struct Case {
        const char* what;
        Cpx value;
        double x;
        int form;
        const wchar_t* name;
        const wchar_t* term;
        const wchar_t* first;
        const wchar_t* second;
        const wchar_t* insertion;
    };
    // A real value drops the "Real:" prefix and leaves the second line empty; an empty name falls
    // back to the term, and that case's x of 0 is written "0.0".
    const Case cases[] = {
        { "complex", Cpx(3, 4), 2, 0, L"[f]", L"x", L"Real: 3", L"Imag: 4", L"[f](x = 2) = 3+4*j" },
        { "negative imaginary", Cpx(3, -4), 2, 0, L"[f]", L"x", L"Real: 3", L"Imag: -4", L"[f](x = 2) = 3-4*j" },
        { "real: no prefix", Cpx(5, 0), 2, 0, L"[f]", L"x", L"5", L"", L"[f](x = 2) = 5" },
        { "no name: the term", Cpx(6, 0), 0, 0, L"", L"2*3", L"6", L"", L"2*3(x = 0.0) = 6" },
        { "absolute", Cpx(0, 2), 1, 1, L"[g]", L"x", L"Absolute: 2", L"Angle: 90",
            L"[g](x = 1) = \"Absolute:\"2,\"Angle:\"90" },
        { "absolute of a positive real", Cpx(4, 0), 1, 1, L"[g]", L"x", L"4", L"", L"[g](x = 1) = \"Absolute:\"4" },
        { "dB", Cpx(-10, 0), 1, 2, L"[g]", L"x", L"Absolute, dB: 20", L"Angle: 180",
            L"[g](x = 1) = \"Absolute, dB:\"20,\"Angle:\"180" },
        { "negative angle", Cpx(0, -1), 1, 1, L"[g]", L"x", L"Absolute: 1", L"Angle: -90",
            L"[g](x = 1) = \"Absolute:\"1,\"Angle:\"-90" },
    };
    // SCOPED_TRACE labels any failure with the case's description.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Arguments in order: format, number-format setting, value, x, table mode, name, term,
        // form.
        const auto text
            = TRVEinzelwertPanel::FormatResult(format, 0, c.value, c.x, false, KLPStr(c.name), KLPStr(c.term), c.form);
        EXPECT_EQ(std::wstring(text.first.GetData()), c.first);
        EXPECT_EQ(std::wstring(text.second.GetData()), c.second);
        EXPECT_EQ(std::wstring(text.insertion.GetData()), c.insertion);
    }
    // The number-format setting chooses the exponent form; in table mode it is the type itself.
    EXPECT_EQ(
        std::wstring(TRVEinzelwertPanel::FormatResult(format, 1, Cpx(1500, 0), 0, false, KLPStr(L"[a]"), KLPStr(L""), 0)
                         .insertion.GetData()),
        L"[a](x = 0.0) = 1.5E3");
    // In table mode the setting kFormatFixed3 is used as the type itself, so 1500 becomes three
    // significant digits with a K suffix.
    EXPECT_EQ(std::wstring(TRVEinzelwertPanel::FormatResult(
                  format, ZahlFormatObj::kFormatFixed3, Cpx(1500, 0), 0, true, KLPStr(L"[a]"), KLPStr(L""), 0)
                               .first.GetData()),
        L"1.50K");
}

// 3+4j has magnitude 5 and angle atan2(4, 3) = 53.13 degrees; 100j has 20*log10(100) = 40 dB at 90
// degrees; the normal form returns the value unchanged.
TEST(SingleValueTextTest, ConvertGivesMagnitudeAngleAndDecibelsWithoutRaisingAnError)
{
    const Cpx polar = TRVEinzelwertPanel::Convert(Cpx(3, 4), TRVEinzelwertPanel::kFormAbsolute);
    EXPECT_DOUBLE_EQ(polar.re, 5.0);
    EXPECT_NEAR(polar.im, 53.13010235415598, 1e-12);
    const Cpx decibel = TRVEinzelwertPanel::Convert(Cpx(0, 100), TRVEinzelwertPanel::kFormDecibel);
    EXPECT_DOUBLE_EQ(decibel.re, 40.0);
    EXPECT_DOUBLE_EQ(decibel.im, 90.0);
    const Cpx same = TRVEinzelwertPanel::Convert(Cpx(-1, 2), TRVEinzelwertPanel::kFormNormal);
    EXPECT_EQ(same.re, -1.0);
    EXPECT_EQ(same.im, 2.0);
    // The dB of 0: the logarithm's pole, no signal, and the evaluator's pending error untouched.
    rv::ResetMathError();
    const Cpx zero = TRVEinzelwertPanel::Convert(Cpx(0, 0), TRVEinzelwertPanel::kFormDecibel);
    EXPECT_TRUE(std::isinf(zero.re) && zero.re < 0);
    // Convert must not record a math error even though the result is minus infinity.
    EXPECT_EQ(rv::GetMathError(), 0);
}

// Fixture for the single-value tests: a new worksheet in its view, with the number-format setting
// forced to 0 for the test so expected texts such as "18" do not depend on the user's setting, and
// restored afterwards.
class ValuePanelTest : public NewWorksheetViewTest {
protected:
    void SetUp() override
    {
        // A fatal failure in the base setup stops this setup before the setting is touched.
        ASSERT_NO_FATAL_FAILURE(NewWorksheetViewTest::SetUp());
        // Saves the user's setting so TearDown can put it back.
        numberFormat = wxGetApp().Settings().numberFormat;
        wxGetApp().Settings().numberFormat = 0;
    }
    void TearDown() override
    {
        // Restored before the base teardown runs.
        wxGetApp().Settings().numberFormat = numberFormat;
        NewWorksheetViewTest::TearDown();
    }

    // Inserts the text and then puts the caret at offset 0, so in the tests the caret's line is
    // the first line.
    void Lines(const wchar_t* text)
    {
        editor->InsertText(text, false, false, false);
        ASSERT_TRUE(editor->SetSelectionOffsets(0, 0, false));
    }

    // Toggles the command only when the panel does not exist yet, since a second toggle would hide
    // a shown panel; returns nullptr if the found panel is of another type.
    TRVEinzelwertPanel* Panel()
    {
        if (view->GetPanels().FindPanel("pnlEinzelwert") == nullptr)
            Command("ICM_SINGLEVALUE");
        return dynamic_cast<TRVEinzelwertPanel*>(view->GetPanels().FindPanel("pnlEinzelwert"));
    }

    // Looks a child up by its XRC name; nullptr when it is absent or of another control type.
    template <typename Control> static Control* Find(wxWindow* panel, const char* name)
    {
        return dynamic_cast<Control*>(panel->FindWindow(wxXmlResource::GetXRCID(name)));
    }

    // The assertion message names the button, as PressButton returns false both for a missing and
    // for a disabled button.
    static void Press(wxWindow* panel, const char* name)
    {
        ASSERT_TRUE(PressButton(panel, name)) << name << ": no such button, or disabled";
    }
    static void Press(wxWindow* panel, int id)
    {
        ASSERT_TRUE(PressButton(panel, id)) << id << ": no such button, or disabled";
    }

    static wxString Result(wxWindow* panel, const char* name) { return Find<wxStaticText>(panel, name)->GetLabel(); }

    // A value request from the editor, as its tip's timer sends it.
    void Request(TRVEdit* from, int line)
    {
        // The editor travels as the event object and the 1-based line as the int; the event is
        // handed to the editor's parent's handler, not the editor's own.
        wxCommandEvent ask(wxEVT_MENU, XRCID(rv::icm::kWertBerechnen));
        ask.SetEventObject(from);
        ask.SetInt(line);
        from->GetParent()->GetEventHandler()->ProcessEvent(ask);
    }

    int numberFormat = 0;
};

// Before the first toggle the item is unticked; the new panel evaluates its own expression with x
// "0.0", conversion 0, and Insert disabled because nothing has been calculated yet.
TEST_F(ValuePanelTest, TheToggleMakesThePanelInItsOwnExpressionModeAndTicksTheItem)
{
    EXPECT_FALSE(Ticked("ICM_SINGLEVALUE"));
    TRVEinzelwertPanel* panel = Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsShown());
    EXPECT_TRUE(Ticked("ICM_SINGLEVALUE"));
    EXPECT_TRUE(panel->IsOwnFunction());
    EXPECT_EQ(Find<wxTextCtrl>(panel, "ID_X1")->GetValue(), "0.0");
    EXPECT_FALSE(panel->FindWindow(wxID_NO)->IsEnabled());
    EXPECT_EQ(Find<wxChoice>(panel, "ID_CONV")->GetSelection(), 0);
    // Opening the panel marks the worksheet as modified.
    EXPECT_TRUE(document->IsModified());
    // Hidden, it stays in the frame and ticked.
    Command("ICM_SINGLEVALUE");
    EXPECT_FALSE(panel->IsShown());
    // Panel() finds the hidden panel and does not toggle again, so the same object comes back.
    EXPECT_EQ(Panel(), panel);
    EXPECT_TRUE(Ticked("ICM_SINGLEVALUE"));
}

TEST_F(ValuePanelTest, KeysAndATypedExpressionAreCalculatedAndInsertedAsACommentLine)
{
    Lines(L"[a] = 2\r\n");
    TRVEinzelwertPanel* panel = Panel();
    ASSERT_NE(panel, nullptr);
    wxComboBox* field = panel->GetExpressionField();
    // Key presses go in at the caret: "7" then "8" leaves the caret at 2.
    Press(panel, "ID_7");
    Press(panel, "ID_8");
    EXPECT_EQ(field->GetValue(), "78");
    EXPECT_EQ(panel->GetCaretPosition(), 2);
    // The text got shorter behind the panel's back: the next key goes to the end.
    field->ChangeValue(wxT("["));
    Press(panel, "ID_BRUCH");
    EXPECT_EQ(field->GetValue(), "[ \\ ");
    Press(panel, "ID_CE");
    EXPECT_EQ(field->GetValue(), "");
    EXPECT_EQ(panel->GetCaretPosition(), 0);
    for (const char* key : { "ID_LABELANF", "ID_LABELEND", "ID_MAL", "ID_X", "ID_POT", "ID_2" })
        Press(panel, key);
    EXPECT_EQ(field->GetValue(), "[]*X^2");
    // The x field takes an expression: 1+2 = 3, so [a]*X^2 = 2*9 = 18.
    field->ChangeValue(wxT("[a]*X^2"));
    Find<wxTextCtrl>(panel, "ID_X1")->ChangeValue(wxT("1+2"));
    // Cleared so that the check below shows the calculation itself marked the worksheet modified.
    document->Modify(false);
    Press(panel, wxID_YES);
    EXPECT_EQ(Result(panel, "ID_ERGEBNIS"), "18");
    EXPECT_EQ(Result(panel, "ID_ERGEBNIS1"), "");
    // The insertion text starts with a quote, the comment marker, and ends with CRLF.
    EXPECT_EQ(std::wstring(panel->GetInsertionText().GetData()), L"\"[a]*X^2(x = 3) = 18\r\n");
    EXPECT_TRUE(document->IsModified());
    // The expression went into the list and the worksheet's history.
    EXPECT_NE(field->FindString(wxT("[a]*X^2")), wxNOT_FOUND);
    EXPECT_EQ(std::wstring(view->GetRVDocument()->GetSinglevalueHistory().GetItem(0)), L"[a]*X^2");
    // Insert: a comment line of its own behind the caret's line.
    Press(panel, wxID_NO);
    EXPECT_EQ(ViewTest::Lines(editor), (std::vector<std::wstring> { L"[a] = 2\"[a]*X^2(x = 3) = 18", L"", L"" }));
}

// An unknown label raises a message box, which the dialog expectation answers with OK.
TEST_F(ValuePanelTest, AnErrorInTheTypedExpressionPutsTheCaretThereAndInsertsNothing)
{
    Lines(L"[a] = 2\r\n");
    TRVEinzelwertPanel* panel = Panel();
    ASSERT_NE(panel, nullptr);
    wxComboBox* field = panel->GetExpressionField();
    field->ChangeValue(wxT("[nix]+1+2"));
    wxTEST_DIALOG(Press(panel, wxID_YES), wxExpectModal<wxMessageDialog>(wxID_OK));
    // The unknown label is reported behind its name.
    EXPECT_EQ(panel->GetCaretPosition(), 5);
    EXPECT_EQ(field->GetInsertionPoint(), 5);
    EXPECT_EQ(Result(panel, "ID_ERGEBNIS"), "");
    EXPECT_FALSE(panel->FindWindow(wxID_NO)->IsEnabled());
    EXPECT_EQ(panel->GetInsertionText().GetLength(), 0u);
    const std::vector<std::wstring> before = ViewTest::Lines(editor);
    // The event is sent directly because Press would fail on the disabled button; the editor's
    // lines must stay the same.
    wxCommandEvent insert(wxEVT_BUTTON, wxID_NO);
    panel->GetEventHandler()->ProcessEvent(insert);
    EXPECT_EQ(ViewTest::Lines(editor), before);
}

TEST_F(ValuePanelTest, AValueRequestGoesToTheShownPanelAndInsertEndsTheFunctionsLine)
{
    Lines(L"[f] = x^2\r\n[g] = [f]+1\r\n");
    TRVEinzelwertPanel* panel = Panel();
    ASSERT_NE(panel, nullptr);
    Find<wxTextCtrl>(panel, "ID_X1")->ChangeValue(wxT("3"));
    ASSERT_TRUE(editor->SetSelectionOffsets(editor->GetLineStartOffset(1), editor->GetLineStartOffset(1), false));
    Request(editor, 2);
    EXPECT_EQ(panel->GetOwner(), editor);
    EXPECT_FALSE(panel->IsOwnFunction());
    EXPECT_EQ(Result(panel, "ID_ERGEBNIS"), "10");
    EXPECT_EQ(Find<wxRadioButton>(panel, "ID_AKFUNK")->GetLabelText(), "Current function [g]");
    // While the panel shows the value, the editor opens no tip.
    EXPECT_EQ(editor->GetValueTip().GetWindow(), nullptr);
    // Insert goes to the end of the caret's line, whatever the selection.
    ASSERT_TRUE(
        editor->SetSelectionOffsets(editor->GetLineStartOffset(1) + 2, editor->GetLineStartOffset(1) + 2, false));
    Press(panel, wxID_NO);
    EXPECT_EQ(
        ViewTest::Lines(editor), (std::vector<std::wstring> { L"[f] = x^2", L"[g] = [f]+1\"[g](x = 3) = 10", L"" }));

    // Hidden, the panel hears nothing: the editor shows the value in its tip.
    Command("ICM_SINGLEVALUE");
    ASSERT_FALSE(panel->IsShown());
    Find<wxTextCtrl>(panel, "ID_X1")->ChangeValue(wxT("5"));
    ASSERT_TRUE(editor->SetSelectionOffsets(0, 0, false));
    Request(editor, 1);
    // The panel was not asked, so it still shows 10 although x now reads 5.
    EXPECT_EQ(Result(panel, "ID_ERGEBNIS"), "10");
    ASSERT_NE(editor->GetValueTip().GetWindow(), nullptr);
    EXPECT_EQ(editor->GetValueTip().GetWindow()->GetStaticText()->GetLabel(), "Function value (x = 0) : 0");
    // Closed so the tip does not outlive the test.
    editor->GetValueTip().Close();
}

TEST_F(ValuePanelTest, InsertResultFillsTheFieldInOwnExpressionModeAndTheEditorOtherwise)
{
    Lines(L"[f] = 1\r\n");
    TRVEinzelwertPanel* panel = Panel();
    ASSERT_NE(panel, nullptr);
    wxComboBox* field = panel->GetExpressionField();
    field->ChangeValue(wxT("2*"));
    // In own-expression mode the text goes into the field at the caret behind "2*", and the given
    // range 4..8 (the "Arg1" inside "sin(Arg1)") is selected shifted by 2, giving 6..10; the
    // editor is left alone.
    view->InsertResult(L"sin(Arg1)", 4, 8);
    EXPECT_EQ(field->GetValue(), "2*sin(Arg1)");
    EXPECT_EQ(panel->GetCaretPosition(), 6);
    long from = 0;
    long to = 0;
    field->GetSelection(&from, &to);
    EXPECT_EQ(std::make_pair(from, to), std::make_pair(6L, 10L));
    EXPECT_EQ(ViewTest::Lines(editor), (std::vector<std::wstring> { L"[f] = 1", L"" }));
    // At most 254 characters: a text that would make it longer is refused whole.
    field->ChangeValue(wxString(250, 'x'));
    // 250 + 5 = 255 exceeds the limit and is refused; 250 + 4 = 254 fits exactly.
    panel->InsertText(L"12345", 0, 0);
    EXPECT_EQ(field->GetValue().length(), 250u);
    panel->InsertText(L"1234", 0, 0);
    EXPECT_EQ(field->GetValue().length(), 254u);

    // A value request switches to the current function: results go to the worksheet again.
    Request(editor, 1);
    ASSERT_FALSE(panel->IsOwnFunction());
    // Offset 7 is the end of "[f] = 1".
    ASSERT_TRUE(editor->SetSelectionOffsets(7, 7, false));
    view->InsertResult(L"+[f]", 4, 4);
    EXPECT_EQ(ViewTest::Lines(editor), (std::vector<std::wstring> { L"[f] = 1+[f]", L"" }));
    // The field kept its 254 characters: the result went to the editor only.
    EXPECT_EQ(field->GetValue().length(), 254u);
}

TEST_F(ValuePanelTest, ShowAllListsTheNamedFunctionsWithoutParameters)
{
    // Expected: [p] is left out for its parameter, the comment line and the unnamed 3+4 are
    // skipped, k is listed as [k], and 1/0 gives 0 with an error comment; numbers appear with five
    // decimals.
    Lines(L"[f] = x^2\r\n[p](y) = y\r\n comment\r\n[h] = 1/0\r\n3+4\r\nk = 2+x\r\n");
    TRVEinzelwertPanel* panel = Panel();
    ASSERT_NE(panel, nullptr);
    Find<wxTextCtrl>(panel, "ID_X1")->ChangeValue(wxT("2"));
    EXPECT_EQ(std::wstring(panel->MakeTable().GetData()),
        L"[f](x = 2.00000) = 4.00000\r\n[h] = 0 \"Error !\r\n[k](x = 2.00000) = 4.00000\r\n");
}

TEST_F(ValuePanelTest, TheTargetEditorAndTheWorksheetMayGoBeforeThePanel)
{
    Lines(L"[a] = 4\r\n");
    TRVEinzelwertPanel* panel = Panel();
    ASSERT_NE(panel, nullptr);
    EquationsContent content;
    content.text = L"[b] = 7";
    // A second editor in its own window beside the worksheet's.
    TRVEquationsControl* window = view->CreateEquationsWindow(wxPoint(10, 200), wxSize(300, 120), content);
    ASSERT_NE(window, nullptr);
    // Settle lets pending events run so the new window is in place before the request.
    Settle();
    Request(window->GetEdit(), 1);
    EXPECT_EQ(Result(panel, "ID_ERGEBNIS"), "7");
    EXPECT_EQ(panel->GetOwner(), window->GetEdit());
    // Destroying the window must clear the panel's owner, or it would point to a dead editor.
    window->Destroy();
    Settle();
    EXPECT_EQ(panel->GetOwner(), nullptr);
    // Without its editor the panel reads the worksheet.
    EXPECT_TRUE(panel->Calculate(false));
    EXPECT_EQ(Result(panel, "ID_ERGEBNIS"), "4");

    // The worksheet closes with the panel open; a calculation afterwards reads nothing.
    const wxWeakRef<TRVEinzelwertPanel> kept(panel);
    // Cleared so closing asks nothing about saving.
    document->Modify(false);
    Manager().CloseDocument(document, true);
    // The fixture's pointer no longer names a live document.
    document = nullptr;
    // The panel may still exist until pending deletions run; while it does, Calculate must return
    // false.
    if (kept != nullptr) {
        EXPECT_FALSE(kept->Calculate(false));
    }
    Settle();
    EXPECT_EQ(kept, nullptr);
}

// Answers the modal text-entry dialog inside wxTEST_DIALOG: checks its title, sets the given text
// and returns OK as if the user accepted it.
class EnterText : public wxExpectModalBase<wxTextEntryDialog, EnterText> {
public:
    explicit EnterText(wxString text) : text_(std::move(text)) { }

protected:
    int OnInvoked(wxTextEntryDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetTitle(), "Edit path");
        dialog->SetValue(text_);
        return wxID_OK;
    }

private:
    wxString text_;
};

// Same fixture, with Panel() opening the submodules panel instead.
class SubmodulesPanelTest : public ValuePanelTest {
protected:
    TRVSubmodulesPanel* Panel()
    {
        if (view->GetPanels().FindPanel("pnlSubmodules") == nullptr)
            Command("ICM_SUBMODULES");
        return dynamic_cast<TRVSubmodulesPanel*>(view->GetPanels().FindPanel("pnlSubmodules"));
    }

    // Reads the document's list through its current-item cursor, so calling this moves that
    // cursor.
    std::vector<std::wstring> DocumentPaths()
    {
        std::vector<std::wstring> paths;
        KLStrListObj& list = view->GetRVDocument()->Submodules;
        for (int i = 0; i <= list.GetLastIndex(); ++i) {
            list.SetCurrent(i);
            paths.emplace_back(list.GetCurrent()->GetData());
        }
        return paths;
    }

    static std::vector<std::wstring> Items(wxListBox* list)
    {
        std::vector<std::wstring> items;
        for (unsigned i = 0; i < list->GetCount(); ++i)
            items.push_back(list->GetString(i).ToStdWstring());
        return items;
    }

    // SetSelection sends no event in wxWidgets, so the selection event is sent by hand for the
    // panel to react to.
    static void Select(wxListBox* list, int index)
    {
        list->SetSelection(index);
        wxCommandEvent select(wxEVT_LISTBOX, list->GetId());
        select.SetEventObject(list);
        select.SetInt(index);
        list->GetEventHandler()->ProcessEvent(select);
    }

    // Sends the double click with the current selection, which is wxNOT_FOUND when nothing is
    // selected.
    static void DoubleClick(wxListBox* list)
    {
        wxCommandEvent click(wxEVT_LISTBOX_DCLICK, list->GetId());
        click.SetEventObject(list);
        click.SetInt(list->GetSelection());
        list->GetEventHandler()->ProcessEvent(click);
    }
};

TEST_F(SubmodulesPanelTest, AddRemoveAndEditChangeTheDocumentsListAtTheSameIndex)
{
    // Filled before the panel exists, so the panel takes these entries when it is made.
    KLStrListObj& paths = view->GetRVDocument()->Submodules;
    for (const wchar_t* path : { L"a.kvx", L"b.kvx" }) {
        paths.Append();
        paths.SetCurrentText(path);
    }
    TRVSubmodulesPanel* panel = Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(Ticked("ICM_SUBMODULES"));
    auto* list = Find<wxListBox>(panel, "ID_SUBMODULES");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Items(list), (std::vector<std::wstring> { L"a.kvx", L"b.kvx" }));

    // Without a selection Remove, Open and the double click do nothing.
    document->Modify(false);
    Press(panel, "ID_REMOVE");
    Press(panel, "ID_OPEN");
    DoubleClick(list);
    EXPECT_EQ(DocumentPaths(), Items(list));
    EXPECT_FALSE(document->IsModified());

    // Add: the file selector's answer at the end, twice the same file gives two entries.
    TemporaryDirectory folder;
    const std::wstring chosen = (folder.Path() / "c.kvx").wstring();
    // The chosen file is created so the file selector's answer names a real file.
    ASSERT_TRUE(wxFile().Create(wxString(chosen)));
    // ChooseFile answers with the path and checks the selector's title and wildcard.
    for (int i = 0; i < 2; ++i)
        wxTEST_DIALOG(
            Press(panel, "ID_ADD"), ChooseFile(wxString(chosen), wxID_OK, "Pick submodule file", "*.kvx;*.KVX"));
    EXPECT_EQ(Items(list), (std::vector<std::wstring> { L"a.kvx", L"b.kvx", chosen, chosen }));
    EXPECT_EQ(DocumentPaths(), Items(list));
    EXPECT_TRUE(document->IsModified());
    // Cancelled, nothing.
    wxTEST_DIALOG(
        Press(panel, "ID_ADD"), ChooseFile(wxString(chosen), wxID_CANCEL, "Pick submodule file", "*.kvx;*.KVX"));
    EXPECT_EQ(list->GetCount(), 4u);

    // The selection's tool tip; Remove takes the entry out of both lists and empties the tip.
    Select(list, 1);
    ASSERT_NE(list->GetToolTip(), nullptr);
    EXPECT_EQ(list->GetToolTip()->GetTip(), "b.kvx");
    document->Modify(false);
    Press(panel, "ID_REMOVE");
    EXPECT_EQ(Items(list), (std::vector<std::wstring> { L"a.kvx", chosen, chosen }));
    EXPECT_EQ(DocumentPaths(), Items(list));
    EXPECT_TRUE(list->GetToolTip() == nullptr || list->GetToolTip()->GetTip().empty());
    EXPECT_TRUE(document->IsModified());

    // A double click edits the path.
    Select(list, 2);
    document->Modify(false);
    wxTEST_DIALOG(DoubleClick(list), EnterText(wxT("d.kvx")));
    EXPECT_EQ(Items(list), (std::vector<std::wstring> { L"a.kvx", chosen, L"d.kvx" }));
    EXPECT_EQ(DocumentPaths(), Items(list));
    EXPECT_TRUE(document->IsModified());
}

TEST_F(SubmodulesPanelTest, OpenReadsOnlyRegularFilesBesideTheWorksheet)
{
    TemporaryDirectory folder;
    const std::filesystem::path fifo = folder.Path() / "pipe.kvx";
    // Mode 0600 gives the owner read and write; the test stops if the FIFO cannot be made.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A pipe nobody writes to would block a reader for ever: it is refused at once.
    EXPECT_FALSE(TRVSubmodulesPanel::OpenSubmodule(wxT("pipe.kvx"), wxString((folder.Path() / "w.kvx").string())));
    EXPECT_FALSE(TRVSubmodulesPanel::OpenSubmodule(wxT("missing.kvx"), wxString((folder.Path() / "w.kvx").string())));
    // An absolute path to a device is refused even with an empty worksheet path.
    EXPECT_FALSE(TRVSubmodulesPanel::OpenSubmodule(wxT("/dev/zero"), wxString()));
    // A worksheet beside this one opens in a window of its own.
    const wxString other((folder.Path() / "other.kvx").string());
    // A worksheet is saved as other.kvx and closed, so only the open call below can bring it back.
    wxDocument* made = Manager().CreateDocument(wxEmptyString, wxDOC_NEW);
    ASSERT_NE(made, nullptr);
    Settle();
    ASSERT_TRUE(made->OnSaveDocument(other));
    made->Modify(false);
    Manager().CloseDocument(made, true);
    Settle();
    const std::size_t before = Manager().GetDocumentsVector().size();
    // No folder sub exists in the fresh directory, so "sub/.." has to be resolved by name for this
    // to reach other.kvx.
    EXPECT_TRUE(
        TRVSubmodulesPanel::OpenSubmodule(wxT("sub/../other.kvx"), wxString((folder.Path() / "w.kvx").string())));
    Settle();
    ASSERT_EQ(Manager().GetDocumentsVector().size(), before + 1);
    wxDocument* opened = Manager().GetDocumentsVector().back();
    EXPECT_EQ(opened->GetFilename(), other);
    // Closed so the open document does not outlive the test.
    Manager().CloseDocument(opened, true);
    Settle();
}

} // namespace
} // namespace rv::test
