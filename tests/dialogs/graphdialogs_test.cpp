// The diagram window's graph dialogs on the program's layouts: the data points dialog (a text in
// the edit dialog's editor) and the graph properties dialog, each created on its record, its
// controls set, a button pressed and the record read back.
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>

#include "diagram/diagramdialogs.h"
#include "dialogs/graphdlg.h"
#include "dialogs/solvedialogs_fixture.h"
#include "dialogs/wertedlg.h"
#include "editor/edit.h"

namespace rv {
namespace {

using test::PressButton;
using test::RunModalDriven;

constexpr const wchar_t* kTable = L"1 2\r\n3 4\r\n";

class WerteDialogTest : public testing::Test {
protected:
    int Run(int button, const wchar_t* typed)
    {
        TRVWerteDlg dialog(&text);
        EXPECT_TRUE(dialog.Init(wxTheApp->GetTopWindow(), 3015, "Modify data points - g"));
        EXPECT_EQ(dialog.GetTitle(), "Modify data points - g");
        TRVEdit* editor = dialog.GetEditor();
        // The table is in the editor, with the caret at its start.
        shown = editor->GetPlainText();
        editor->ClearTextBuffer();
        if (typed != nullptr) {
            editor->SetSelectionOffsets(0, 0, false);
            editor->InsertText(typed, false, true, false);
        }
        return RunModalDriven(&dialog, [&] {
            PressButton(&dialog, button);
            return false;
        });
    }

    KLPStr text { kTable };
    std::wstring shown;
};

TEST_F(WerteDialogTest, OkHandsTheEditedTextBackAsPlainLines)
{
    EXPECT_EQ(Run(wxID_OK, L"0 9\r\n"), wxID_OK);
    EXPECT_EQ(shown, L"1 2\r\n3 4\r\n");
    EXPECT_STREQ(text.GetData(), L"0 9\r\n1 2\r\n3 4\r\n");
}

TEST_F(WerteDialogTest, CancelLeavesTheCallersText)
{
    EXPECT_EQ(Run(wxID_CANCEL, L"garbage"), wxID_CANCEL);
    EXPECT_STREQ(text.GetData(), kTable);
}

// Tab types a tab where the editor holds a table, whose X and Y a tab may separate; the other
// dialogs on the edit dialog (the solve protocol, a text to read) leave their text alone.
TEST(DialogEditorTab, TypesATabOnlyInTheDataPointsTable)
{
    const auto pressTab = [](TRVEdit* editor) {
        editor->SetSelectionOffsets(1, 1, false);
        wxKeyEvent tab(wxEVT_KEY_DOWN);
        tab.m_keyCode = WXK_TAB;
        tab.SetEventObject(editor);
        editor->GetEventHandler()->ProcessEvent(tab);
        return std::wstring(editor->GetPlainText());
    };
    KLPStr table { L"12" };
    TRVWerteDlg values(&table);
    ASSERT_TRUE(values.Init(wxTheApp->GetTopWindow(), 3015, "Modify data points - g"));
    EXPECT_EQ(pressTab(values.GetEditor()), L"1\t2");

    TRVEditDlg text;
    ASSERT_TRUE(text.Init(wxTheApp->GetTopWindow(), 3015, "Text"));
    text.GetEditor()->InsertText(L"12", false, true, false);
    EXPECT_EQ(pressTab(text.GetEditor()), L"12");
}

class GraphDialogTest : public testing::Test {
protected:
    // Opens the dialog on the record, lets `set` change its controls, presses `button`.
    int Run(int button, const std::function<void(TRVGraphDlg&)>& set = nullptr)
    {
        TRVGraphDlg dialog(&data);
        EXPECT_TRUE(dialog.Init(wxTheApp->GetTopWindow(), kHelpGraphDialog, "Graph properties"));
        EXPECT_EQ(dialog.GetId(), kHelpGraphDialog);
        opened.clear();
        for (const char* name : { "ID_MARKPOINTS", "ID_GRAPHINTERPOLATE", "ID_GRAPHSPLINES", "ID_GRAPHSYMBOL",
                 "ID_GRAPHFETT", "ID_GRAPHPOSTPROC", "ID_GRAPHDIAG1", "ID_GRAPHDIAG2", "ID_RAHMEN" })
            opened += dialog.FindCheckBox(name)->GetValue() ? '1' : '0';
        splinesEnabled = dialog.FindCheckBox("ID_GRAPHSPLINES")->IsEnabled();
        info = dialog.FindStaticText("ID_GRAPHFILE")->GetLabel();
        const wxToolTip* tip = dialog.FindStaticText("ID_GRAPHFILE")->GetToolTip();
        toolTip = tip != nullptr ? tip->GetTip() : wxString();
        if (set)
            set(dialog);
        return RunModalDriven(&dialog, [&] {
            PressButton(&dialog, button);
            return false;
        });
    }

    static void Tick(TRVGraphDlg& dialog, const char* name, bool value)
    {
        wxCheckBox* box = dialog.FindCheckBox(name);
        box->SetValue(value);
        wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
        click.SetEventObject(box);
        click.SetInt(value ? 1 : 0);
        box->GetEventHandler()->ProcessEvent(click);
    }

    GraphDialogData data = [] {
        GraphDialogData d;
        d.Name = L"g";
        d.Info = L"Number points:3";
        d.Style = kStyleMarkAndInterpolate;
        d.Symbol = 0x40; // a symbol shown, with a bit the dialog passes through
        d.Flags = GraphDataObj::kFlagThick | GraphDataObj::kFlagDiagram1 | GraphDataObj::kFlagLinked;
        d.AxisIndex[2] = 2;
        d.AxisIndex[3] = 4;
        return d;
    }();
    std::string opened;
    bool splinesEnabled = false;
    wxString info;
    wxString toolTip;
};

// Opened on the record (mark and interpolate, symbol, bold, diagram 1, frame), each of the four
// ways out writes the controls back, the untouched bits kept.
TEST_F(GraphDialogTest, EveryButtonWritesTheRecord)
{
    for (const int button : { wxID_OK, wxID_YES, wxID_NO, wxID_CANCEL }) {
        SCOPED_TRACE(button);
        GraphDialogData start = data;
        EXPECT_EQ(Run(button,
                      [](TRVGraphDlg& d) {
                          d.FindTextCtrl("ID_GRAPHTEXT")->SetValue("renamed");
                          Tick(d, "ID_GRAPHFETT", false);
                          Tick(d, "ID_GRAPHDIAG2", true);
                          Tick(d, "ID_GRAPHSYMBOL", false);
                          Tick(d, "ID_RAHMEN", false);
                          d.FindChoice("ID_YAXIS1")->SetSelection(3);
                      }),
            button);
        EXPECT_EQ(opened, "110110101");
        EXPECT_TRUE(splinesEnabled);
        EXPECT_STREQ(data.Name.GetData(), L"renamed");
        EXPECT_EQ(data.Style, kStyleMarkAndInterpolate);
        EXPECT_EQ(data.Symbol, 0x40 | kSymbolNone);
        EXPECT_EQ(data.Flags, GraphDataObj::kFlagDiagram1 | GraphDataObj::kFlagDiagram2 | GraphDataObj::kFlagLinked);
        EXPECT_EQ(data.Legend.LegendFrame, 0);
        EXPECT_EQ(data.AxisIndex[2], 3);
        EXPECT_EQ(data.AxisIndex[3], 4);
        data = start;
    }
}

TEST_F(GraphDialogTest, StyleNameAndInformationLine)
{
    // Neither box ticked: style 0, which opens again with "Mark points" ticked.
    Run(wxID_OK, [](TRVGraphDlg& d) {
        Tick(d, "ID_MARKPOINTS", false);
        Tick(d, "ID_GRAPHINTERPOLATE", false);
    });
    EXPECT_EQ(data.Style, kStyleMarkPoints);
    Run(wxID_CANCEL);
    EXPECT_EQ(opened.substr(0, 3), "100");
    EXPECT_FALSE(splinesEnabled);

    // Splines ticked, then disabled by clearing "Interpolate points": still 4.
    data.Style = kStyleInterpolate;
    Run(wxID_OK, [](TRVGraphDlg& d) {
        Tick(d, "ID_GRAPHSPLINES", true);
        Tick(d, "ID_GRAPHINTERPOLATE", false);
        EXPECT_FALSE(d.FindCheckBox("ID_GRAPHSPLINES")->IsEnabled());
    });
    EXPECT_EQ(data.Style, kStyleMarkPoints | kStyleSplines);

    // A 300-character name keeps its first 255.
    const std::wstring longName(300, L'n');
    Run(wxID_OK, [&](TRVGraphDlg& d) { d.FindTextCtrl("ID_GRAPHTEXT")->SetValue(longName); });
    EXPECT_EQ(std::wstring(data.Name.GetData()), longName.substr(0, 255));

    // A short line is shown as it is; a long path keeps its tail behind "..." with the name as tip.
    data.Name = L"linked";
    Run(wxID_CANCEL);
    EXPECT_EQ(info, "Number points:3");
    EXPECT_TRUE(toolTip.empty());
    const wxString path = "In File :/" + wxString('d', 400) + "/the-table-file.txt";
    data.Info = path.wc_str();
    Run(wxID_CANCEL);
    EXPECT_TRUE(info.StartsWith("...")) << info;
    EXPECT_TRUE(info.EndsWith("/the-table-file.txt")) << info;
    EXPECT_LT(info.length(), path.length());
    EXPECT_EQ(toolTip, "linked");
}

} // namespace
} // namespace rv
