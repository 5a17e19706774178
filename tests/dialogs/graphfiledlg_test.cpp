// The load and save graph dialogs on the program's own resources: opened on their records, their
// controls set, a button pressed, the records read back; and opened through the dialogs role.
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/msgdlg.h>
#include <wx/spinctrl.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include "core/settings.h"
#include "diagram/diagramdialogs.h"
#include "diagram/graphfiles.h"
#include "dialogs/graphfiledlg.h"
#include "dialogs/solvedialogs_fixture.h"
#include "support/dialoganswer.h"
#include "view/programdialogs.h"

namespace rv {
namespace {

using test::PressButton;
using test::RunModalDriven;

// A dialog of the type answered with a button's id, without its handlers.
template <class T> class Answer : public wxExpectModalBase<T, Answer<T>> {
public:
    explicit Answer(int id) : id_(id) { }

protected:
    // Runs in place of the dialog's modal loop, so the id returned here becomes the result of the
    // modal call and none of the dialog's buttons is ever pressed.
    int OnInvoked(T*) const override { return id_; }
    // Names the expected dialog in the message a failed expectation gives.
    wxString GetDefaultDescription() const override { return wxASCII_STR("a graph file dialog"); }

private:
    int id_;
};

// Sets a load record to values the tests then change: sort mode, a comma decimal, a semicolon
// list, tab on, space off, and X values off with column 3.
GraphFileLoadOptions SomeLoadOptions()
{
    GraphFileLoadOptions o;
    o.mode = GraphFileLoadOptions::kModeSort;
    o.fileName = L"/tmp/in.grd";
    o.decimalSeparator = L",";
    o.listSeparator = L";";
    o.tabSeparator = true;
    o.spaceSeparator = false;
    o.imaginaryDataIncluded = true;
    o.headerIncluded = false;
    o.xValuesIncluded = false;
    o.xValuesColumn = 3;
    return o;
}

// Builds the dialog on the record and checks that Init kept the title. It lets look read and
// change the controls before the dialog is shown, then runs the dialog modally, presses button
// inside its loop and returns the modal result.
template <typename Dialog, typename Record>
int RunDialog(Record& record, int button, const std::function<void(Dialog&)>& look)
{
    Dialog dialog(&record);
    EXPECT_TRUE(dialog.Init(wxTheApp->GetTopWindow(), 3008, "title"));
    EXPECT_EQ(dialog.GetTitle(), "title");
    if (look)
        look(dialog);
    const int result = RunModalDriven(&dialog, [&] {
        PressButton(&dialog, button);
        return false;
    });
    return result;
}

TEST(GraphFileDialogTest, LoadShowsTheRecordAndOkWritesEveryField)
{
    GraphFileLoadOptions options = SomeLoadOptions();
    const int result = RunDialog<TRVGraphladenDlg>(options, wxID_OK, [](TRVGraphladenDlg& d) {
        EXPECT_EQ(d.FindTextCtrl("ID_GRAPHFILE")->GetValue(), "/tmp/in.grd");
        EXPECT_TRUE(d.FindCheckBox("ID_GRAPHSORT")->GetValue());
        EXPECT_FALSE(d.FindCheckBox("ID_GRAPHTEXT")->GetValue());
        EXPECT_EQ(d.FindTextCtrl("ID_DEC_SEPARATOR")->GetValue(), ",");
        EXPECT_EQ(d.FindTextCtrl("ID_LIST_SEPARATOR")->GetValue(), ";");
        EXPECT_TRUE(d.FindCheckBox("ID_TAB")->GetValue());
        EXPECT_FALSE(d.FindCheckBox("ID_SPACE")->GetValue());
        EXPECT_EQ(d.FindSpinCtrl("ID_XCOLUMN")->GetValue(), 3);
        // Opened with X values off, the column is greyed; ticking the box frees it at once.
        EXPECT_FALSE(d.FindSpinCtrl("ID_XCOLUMN")->IsEnabled());
        // Setting the box in code raises no event, so the checkbox event is sent by hand for the
        // dialog's handler to enable the column.
        d.FindCheckBox("ID_XVALUES")->SetValue(true);
        wxCommandEvent tick(wxEVT_CHECKBOX, d.FindCheckBox("ID_XVALUES")->GetId());
        tick.SetInt(1);
        d.FindCheckBox("ID_XVALUES")->GetEventHandler()->ProcessEvent(tick);
        EXPECT_TRUE(d.FindSpinCtrl("ID_XCOLUMN")->IsEnabled());

        // Each control is moved away from SomeLoadOptions' value, so each of the ten fields
        // checked after OK shows that it was written.
        d.FindTextCtrl("ID_GRAPHFILE")->SetValue("/data/run.txt");
        // With sort cleared and ID_GRAPHTEXT ticked, the mode read back is kModeLinkFile.
        d.FindCheckBox("ID_GRAPHSORT")->SetValue(false);
        d.FindCheckBox("ID_GRAPHTEXT")->SetValue(true);
        // Separators go back exactly as typed, longer than one character or (the list) empty.
        d.FindTextCtrl("ID_DEC_SEPARATOR")->SetValue("::");
        d.FindTextCtrl("ID_LIST_SEPARATOR")->SetValue("");
        d.FindCheckBox("ID_TAB")->SetValue(false);
        d.FindCheckBox("ID_SPACE")->SetValue(true);
        d.FindCheckBox("ID_IMG_DATA")->SetValue(false);
        d.FindCheckBox("ID_HEADER")->SetValue(true);
        d.FindSpinCtrl("ID_XCOLUMN")->SetValue(2);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_STREQ(options.fileName.GetData(), L"/data/run.txt");
    EXPECT_EQ(options.mode, GraphFileLoadOptions::kModeLinkFile);
    EXPECT_STREQ(options.decimalSeparator.GetData(), L"::");
    EXPECT_STREQ(options.listSeparator.GetData(), L"");
    EXPECT_FALSE(options.tabSeparator);
    EXPECT_TRUE(options.spaceSeparator);
    EXPECT_FALSE(options.imaginaryDataIncluded);
    EXPECT_TRUE(options.headerIncluded);
    EXPECT_TRUE(options.xValuesIncluded);
    EXPECT_EQ(options.xValuesColumn, 2);
}

// A decimal separator that is empty or the list separator's reads no value table: OK refuses it
// by the field's name, the dialog stays open with the record as it was and the field selected,
// and the pair mended is taken.
TEST(GraphFileDialogTest, LoadRefusesSeparatorsThatCannotBeToldApart)
{
    // A blank or a tab in the decimal separator cannot be told from a column while the blank or
    // the tab separates the columns.
    const struct {
        // The space and tab flags tick the matching separator boxes, and said is how the refusal's
        // message must begin.
        const char* decimal;
        const char* list;
        bool space;
        bool tab;
        const char* said;
    } cases[] = {
        { ",", ",", false, true, "The decimal separator \",\" is the list separator too" },
        { "", ";", false, true, "The decimal separator is empty" },
        { "", "", false, true, "The decimal separator is empty" },
        { "::", "::", false, true, "The decimal separator \"::\" is the list separator too" },
        { " ", ";", true, false, "The decimal separator \" \" holds a blank, and \"Space\" separates the columns" },
        { ", ", ";", true, true, "The decimal separator \", \" holds a blank, and \"Space\" separates the columns" },
        { "\t", ";", false, true, "The decimal separator \"\t\" holds a tab, and \"Tab\" separates the columns" },
    };
    // Each case gets a fresh record and dialog, so a refusal in one case cannot carry into the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.decimal + "\" with \"" + c.list + "\"");
        GraphFileLoadOptions options = SomeLoadOptions();
        TRVGraphladenDlg dialog(&options);
        ASSERT_TRUE(dialog.Init(wxTheApp->GetTopWindow(), 3008, "title"));
        dialog.FindTextCtrl("ID_DEC_SEPARATOR")->SetValue(c.decimal);
        dialog.FindTextCtrl("ID_LIST_SEPARATOR")->SetValue(c.list);
        dialog.FindCheckBox("ID_SPACE")->SetValue(c.space);
        dialog.FindCheckBox("ID_TAB")->SetValue(c.tab);
        // The file name is changed too, so the record check after the refusal shows that no field
        // was written, not only the separators.
        dialog.FindTextCtrl("ID_GRAPHFILE")->SetValue("/data/other.txt");
        // The press must raise the message box; the answer checks how its text begins and closes
        // it with OK, and the dialog stays open behind it.
        wxTEST_DIALOG(test::PressButton(&dialog, wxID_OK),
            test::DialogAnswer<wxMessageDialog>(
                [&](wxMessageDialog& box) {
                    EXPECT_TRUE(box.GetMessage().StartsWith(c.said)) << box.GetMessage();
                    return wxID_OK;
                },
                "the separators refused"));
        EXPECT_STREQ(options.fileName.GetData(), L"/tmp/in.grd") << "the record as it was";
        EXPECT_STREQ(options.decimalSeparator.GetData(), L",");
        long from = 0;
        long to = 0;
        dialog.FindTextCtrl("ID_DEC_SEPARATOR")->GetSelection(&from, &to);
        // The selection spans the whole decimal text: 0 characters for an empty one, 2 for ", "
        // and 1 for the tab.
        EXPECT_EQ(to - from, static_cast<long>(std::strlen(c.decimal))) << "selected, to be typed over";

        // The pair is mended with the case's space and tab boxes unchanged. The same dialog is
        // then run and OK is accepted, which writes every field, including the file name set
        // before the refusal.
        dialog.FindTextCtrl("ID_DEC_SEPARATOR")->SetValue(".");
        dialog.FindTextCtrl("ID_LIST_SEPARATOR")->SetValue(";");
        EXPECT_EQ(RunModalDriven(&dialog,
                      [&] {
                          PressButton(&dialog, wxID_OK);
                          return false;
                      }),
            wxID_OK);
        EXPECT_STREQ(options.decimalSeparator.GetData(), L".");
        EXPECT_STREQ(options.listSeparator.GetData(), L";");
        EXPECT_STREQ(options.fileName.GetData(), L"/data/other.txt");
    }
}

TEST(GraphFileDialogTest, LoadCancelLeavesTheRecord)
{
    GraphFileLoadOptions options = SomeLoadOptions();
    const int result = RunDialog<TRVGraphladenDlg>(options, wxID_CANCEL, [](TRVGraphladenDlg& d) {
        // Both changes stay in the controls, and Cancel writes neither back to the record.
        d.FindTextCtrl("ID_GRAPHFILE")->SetValue("other");
        d.FindCheckBox("ID_HEADER")->SetValue(true);
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_STREQ(options.fileName.GetData(), L"/tmp/in.grd");
    EXPECT_FALSE(options.headerIncluded);
}

TEST(GraphFileDialogTest, SaveReturnsTheBitsOfTheTickedBoxesAndTheNameAsTyped)
{
    // The bits are engineering 1, own format 2, tab 4 and separator 8, added together when
    // combined, so tab with separator gives 12 and all four give 15.
    struct Case {
        bool engineering, own, tab, separator;
        unsigned bits;
    };
    const Case cases[] = {
        { false, false, false, false, 0 },
        { true, false, false, false, 1 },
        { false, true, false, false, 2 },
        { false, false, true, false, 4 },
        { false, false, false, true, 8 },
        { true, true, true, true, 15 },
        { false, false, true, true, 12 },
    };
    for (const Case& c : cases) {
        IntStringRec record;
        // Bits the dialog does not know are cleared by OK.
        record.options = 0x30 | IntStringRec::kHeader;
        // Before its four boxes are set, each case checks the state the dialog opens in on this
        // record: ID_GRAPHGRD ticked and ID_GRAPHTAB cleared.
        const int result = RunDialog<TRVGraphspeichernDlg>(record, wxID_OK, [&c](TRVGraphspeichernDlg& d) {
            EXPECT_TRUE(d.FindCheckBox("ID_GRAPHGRD")->GetValue());
            EXPECT_FALSE(d.FindCheckBox("ID_GRAPHTAB")->GetValue());
            d.FindTextCtrl("ID_GRAPHFILE")->SetValue("data");
            d.FindCheckBox("ID_GRAPHING")->SetValue(c.engineering);
            d.FindCheckBox("ID_GRAPHGRD")->SetValue(c.own);
            d.FindCheckBox("ID_GRAPHTAB")->SetValue(c.tab);
            d.FindCheckBox("ID_GRAPHKOMMA")->SetValue(c.separator);
        });
        EXPECT_EQ(result, wxID_OK);
        EXPECT_EQ(record.options, c.bits);
        EXPECT_STREQ(record.fileName.GetData(), L"data") << "no extension added by the dialog";
    }
    // A record with set options and a name must come through Cancel unchanged, even though x was
    // typed.
    IntStringRec record;
    record.options = 5;
    record.fileName = L"kept";
    EXPECT_EQ(RunDialog<TRVGraphspeichernDlg>(
                  record, wxID_CANCEL, [](TRVGraphspeichernDlg& d) { d.FindTextCtrl("ID_GRAPHFILE")->SetValue("x"); }),
        wxID_CANCEL);
    EXPECT_EQ(record.options, 5);
    EXPECT_STREQ(record.fileName.GetData(), L"kept");
}

TEST(GraphFileDialogTest, TheRoleOpensBothWithTheirResults)
{
    InstallProgramDialogs(); // as the program's main does
    GraphFileLoadOptions options = SomeLoadOptions();
    int result = 0;
    // Answer replaces each dialog's modal run, so this checks only that the role maps wxID_OK to
    // kDialogOk and wxID_CANCEL to kDialogCancel and shows a dialog of the expected type.
    wxTEST_DIALOG(result = ShowLoadGraphDialog(wxTheApp->GetTopWindow(), options, "Load graph"),
        Answer<TRVGraphladenDlg>(wxID_OK));
    EXPECT_EQ(result, kDialogOk);
    IntStringRec record;
    wxTEST_DIALOG(result = ShowSaveGraphDialog(wxTheApp->GetTopWindow(), record, "Save graph"),
        Answer<TRVGraphspeichernDlg>(wxID_CANCEL));
    EXPECT_EQ(result, kDialogCancel);
}

TEST(GraphFileDialogTest, FileTypesSuitTheFileChooser)
{
    // The string takes the file chooser's wildcard form of description and pattern pairs split by
    // bars: the .grd pattern in both letter cases, then every file.
    EXPECT_EQ(GraphFileTypes(), "GRD Files (*.grd)|*.grd;*.GRD|All Files (*.*)|*");
}

} // namespace
} // namespace rv
