// Diagrams as a user reaches them in a worksheet the program opened: a graph file saved over one
// that is there, the wheel and the keys that scroll to a diagram below the text, pastes that keep
// diagrams apart, New graph that shows where the graph went, the messages and questions of the
// graph commands, labels after a zoom, a long legend, and the status bar and caret of the
// worksheet in front.

// The toolkit's caret header uses wxWindow without declaring it: the window header goes first, so
// that this file compiles whatever batch it is built in.
// clang-format off
#include <wx/window.h>
// clang-format on
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>
#include <wx/caret.h>
#include <wx/checkbox.h>
#include <wx/choicdlg.h>
#include <wx/docview.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/uiaction.h>
#include <wx/xrc/xmlres.h>

#include "app/myapp.h"
#include "apptest.h"
#include "controls/clipboardoffer.h"
#include "core/settings.h"
#include "diagram/diagramhost.h"
#include "diagram/graphcontrol.h"
#include "diagram/graphdrag.h"
#include "diagram/graphlabelmoves.h"
#include "dialogs/graphdlg.h"
#include "dialogs/graphfiledlg.h"
#include "dialogsteps.h"
#include "editor/edit.h"
#include "support/support.h"
#include "support/userway.h"
#include "view/trvview.h"
#include "worksheettest.h"

namespace rv::test {
namespace {

// The question for a graph's name answered with `name`, or with Cancel when it is empty.
DialogSteps::Step NameAs(const wxString& name)
{
    return [name](wxDialog& dialog) {
        auto* entry = dynamic_cast<wxTextEntryDialog*>(&dialog);
        EXPECT_NE(entry, nullptr) << "\"" << dialog.GetTitle() << "\"";
        if (entry == nullptr || name.empty())
            return static_cast<int>(wxID_CANCEL);
        entry->SetValue(name);
        return static_cast<int>(wxID_OK);
    };
}

std::string FileText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::vector<TRVGraphControl*> DiagramsOf(TRVEdit* editor)
{
    std::vector<TRVGraphControl*> found;
    for (wxWindow* child : editor->GetChildren())
        if (auto* d = dynamic_cast<TRVGraphControl*>(child))
            found.push_back(d);
    return found;
}

bool Shown(TRVEdit* editor, const wxWindow* window)
{
    return wxRect(editor->GetClientSize()).Intersects(window->GetRect());
}

class DiagramReachUserTest : public NewWorksheetTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(NewWorksheetTest::SetUp());
        ASSERT_NE(diagram, nullptr) << "a new worksheet comes with a diagram";
    }

    // The command's dialogs answered by `steps` in turn, all of them given.
    void Choose(int id, std::vector<DialogSteps::Step> answers, std::vector<wxString>* seen = nullptr)
    {
        DialogSteps steps(std::move(answers));
        ASSERT_TRUE(user::ChooseMenu(frame, id)) << user::MenuPathOf(frame, id);
        ASSERT_TRUE(WaitFor("the dialogs to be answered", [&] { return steps.AllGiven(); }));
        Settle();
        if (seen != nullptr)
            *seen = steps.seen;
    }

    TemporaryDirectory folder;
};

TEST_F(DiagramReachUserTest, SaveGraphsReplacesAnExistingFileOnlyAfterTheUserSaysSo)
{
    GraphFromLine("f = 2", L"f");
    const std::filesystem::path path = folder.Path() / "kept.grd";
    std::ofstream(path) << "a file of the user's\n";
    const int save = wxXmlResource::GetXRCID("ICM_SAVEGRAPH");
    for (const int answer : { wxID_NO, wxID_YES }) {
        SCOPED_TRACE(answer == wxID_NO ? "No" : "Yes");
        ASSERT_TRUE(user::FocusForKeys(diagram));
        TRVGraphspeichernDlg* dialog = nullptr;
        std::vector<wxString> seen;
        // The name typed without its extension: the file it means is there all the same.
        Choose(save,
            { FillAndPress<TRVGraphspeichernDlg>(wxID_OK,
                  [&](TRVGraphspeichernDlg& d) {
                      dialog = &d;
                      d.FindTextCtrl("ID_GRAPHFILE")->SetValue((folder.Path() / "kept").string());
                  }),
                [&, answer](wxDialog& question) {
                    EXPECT_NE(dynamic_cast<wxMessageDialog*>(&question), nullptr);
                    // No leaves the save dialog open for another name; the user gives up.
                    if (answer == wxID_NO && dialog != nullptr)
                        dialog->CallAfter([dialog] { EXPECT_TRUE(PressButton(dialog, wxID_CANCEL)); });
                    return answer;
                } },
            &seen);
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_TRUE(seen[1].Contains("kept.grd")) << seen[1];
        if (answer == wxID_NO)
            EXPECT_EQ(FileText(path), "a file of the user's\n") << "the file stays";
        else
            EXPECT_EQ(FileText(path).find("a file of the user's"), std::string::npos) << "the graph replaced it";
    }
}

TEST_F(DiagramReachUserTest, TheWheelPageDownAndCtrlEndScrollToADiagramBelowTheText)
{
    editor->InsertText(L"a = 1\r\nb = 2\r\nc = 3", false, false, false);
    const int height = editor->GetClientSize().y;
    diagram->Move(20, 3 * height);
    editor->UpdateView(false);
    Settle();
    ASSERT_GT(editor->GetVScrollLines(), 3) << "the scroll range takes in the diagram";
    const wxPoint onText(editor->GetClientSize().x - 20, 4);
    const auto diagramShown = [&] { return Shown(editor, diagram); };
    ASSERT_TRUE(user::FocusForKeys(editor));

    for (int i = 0; i < 60 && !diagramShown(); ++i)
        ASSERT_TRUE(user::Wheel(editor, onText, 1));
    EXPECT_TRUE(SettleUntil(diagramShown)) << "the wheel reached the diagram";
    const int top = editor->GetTopLineIndex();
    ASSERT_TRUE(user::Wheel(editor, onText, -1));
    Settle();
    EXPECT_GT(editor->GetTopLineIndex(), 0) << "one notch up jumped to the top";
    EXPECT_GE(editor->GetTopLineIndex(), top - 6) << "one notch up went further than a notch";

    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Press(WXK_HOME, wxMOD_CONTROL);
    ASSERT_TRUE(WaitFor("the worksheet's top", [&] { return editor->GetTopLineIndex() == 0; }));
    ASSERT_FALSE(diagramShown());
    for (int i = 0; i < 10 && !diagramShown(); ++i)
        user::Press(WXK_PAGEDOWN);
    EXPECT_TRUE(SettleUntil(diagramShown)) << "Page Down reached the diagram";

    user::Press(WXK_HOME, wxMOD_CONTROL);
    ASSERT_TRUE(WaitFor("the worksheet's top", [&] { return editor->GetTopLineIndex() == 0; }));
    user::Press(WXK_END, wxMOD_CONTROL);
    EXPECT_TRUE(SettleUntil([&] { return diagramShown() && diagram->GetRect().GetBottom() < height; }))
        << "Ctrl+End shows the worksheet's end";
    EXPECT_EQ(SelectionOf(editor).second, editor->GetTextLength()) << "and the caret at the end of the text";
}

// The wheel and Page Down end where the worksheet ends, with the diagram below the text whole in
// sight: they went a page on, to a window empty but for the diagram's bottom edge.
TEST_F(DiagramReachUserTest, TheWheelAndPageDownEndWhereTheWorksheetEnds)
{
    editor->InsertText(L"a = 1\r\nb = 2\r\nc = 3", false, false, false);
    const int height = editor->GetClientSize().y;
    // Lower than the window by more than a line, so that a scroll by whole lines can show it whole.
    diagram->SetSize(diagram->GetSize().x, height / 2);
    diagram->Move(20, 3 * height);
    editor->UpdateView(false);
    Settle();
    const wxPoint onText(editor->GetClientSize().x - 20, 4);
    const auto endShown = [&] {
        const wxRect r = diagram->GetRect();
        return r.GetTop() >= 0 && r.GetBottom() < height;
    };
    ASSERT_TRUE(user::FocusForKeys(editor));
    for (int i = 0; i < 60 && !endShown(); ++i)
        ASSERT_TRUE(user::Wheel(editor, onText, 1));
    ASSERT_TRUE(SettleUntil(endShown)) << "the wheel reached the end";
    // Notches beyond the end move nothing.
    ASSERT_TRUE(user::Wheel(editor, onText, 3));
    Settle();
    EXPECT_TRUE(endShown()) << "the diagram from " << diagram->GetRect().GetTop() << " to "
                            << diagram->GetRect().GetBottom() << " in a window of " << height;
    const int end = editor->GetTopLineIndex();

    user::Press(WXK_HOME, wxMOD_CONTROL);
    ASSERT_TRUE(WaitFor("the worksheet's top", [&] { return editor->GetTopLineIndex() == 0; }));
    for (int i = 0; i < 12 && editor->GetTopLineIndex() < end; ++i) {
        user::Press(WXK_PAGEDOWN);
        Settle();
    }
    user::Press(WXK_PAGEDOWN);
    Settle();
    EXPECT_TRUE(endShown()) << "the diagram from " << diagram->GetRect().GetTop() << " to "
                            << diagram->GetRect().GetBottom() << " in a window of " << height;
    EXPECT_EQ(editor->GetTopLineIndex(), end) << "Page Down ends where the wheel does";
}

TEST_F(DiagramReachUserTest, PastesIntoTheTextKeepTheKeyboardAndNoPasteCoversADiagram)
{
    GraphFromLine("f = 2", L"f");
    ASSERT_TRUE(user::FocusForKeys(diagram));
    Choose(wxID_COPY, { FillAndPress<wxSingleChoiceDialog>(wxID_OK, [](wxSingleChoiceDialog& d) {
        d.SetSelection(3); // "Diagram with graphs"
    }) });
    ASSERT_TRUE(WaitFor("a diagram on the clipboard", [] { return ClipboardOffer::Get().HasDiagram(); }));
    const auto noneCovered = [&] {
        const std::vector<TRVGraphControl*> all = DiagramsOf(editor);
        for (std::size_t a = 0; a < all.size(); ++a)
            for (std::size_t b = a + 1; b < all.size(); ++b)
                if (all[a]->GetRect().Intersects(all[b]->GetRect()))
                    return false;
        return true;
    };

    ASSERT_TRUE(user::FocusForKeys(editor));
    for (std::size_t pasted = 1; pasted <= 2; ++pasted) {
        SCOPED_TRACE(pasted);
        user::Press('V', wxMOD_CONTROL);
        ASSERT_TRUE(WaitFor("the pasted diagram", [&] { return DiagramsOf(editor).size() == 1 + pasted; }));
        EXPECT_TRUE(SettleUntil([&] { return wxWindow::FindFocus() == editor; })) << "the text keeps the keyboard";
        EXPECT_TRUE(noneCovered());
    }

    // Into the diagram pasted last: it takes the copied place, which another one holds.
    TRVGraphControl* last = DiagramsOf(editor).back();
    ASSERT_TRUE(user::FocusForKeys(last));
    {
        DialogSteps steps({ NameAs("again") }); // "Function name already used !"
        user::Press('V', wxMOD_CONTROL);
        ASSERT_TRUE(WaitFor("the graph pasted again", [&] { return last->FindGraph(L"again") != nullptr; }));
    }
    Settle();
    EXPECT_TRUE(noneCovered()) << "the diagram pasted into went onto another";
    EXPECT_TRUE(Shown(editor, last));
}

TEST_F(DiagramReachUserTest, NewGraphScrollsToTheDiagramThatGotTheGraph)
{
    std::wstring text;
    for (int i = 1; i <= 150; ++i)
        text += L"a" + std::to_wstring(i) + L" = " + std::to_wstring(i) + L"\r\n";
    editor->InsertText(text.c_str(), true, false, false);
    Settle();
    ASSERT_FALSE(Shown(editor, diagram)) << "the diagram lies above the lines in sight";
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Type("g = X");
    user::Press('G', wxMOD_CONTROL); // New graph
    ASSERT_TRUE(WaitFor("the new graph in the diagram", [&] { return diagram->FindGraph(L"g") != nullptr; }));
    EXPECT_TRUE(SettleUntil([&] { return Shown(editor, diagram); })) << "the view stayed where it was";
}

TEST_F(DiagramReachUserTest, TheMessageOfAFailedRangeSaysWhyAndWhatHelps)
{
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Type("f = 1+X/1000");
    DialogSteps steps({ Acknowledge() });
    user::Press('G', wxMOD_CONTROL); // New graph
    ASSERT_TRUE(WaitFor("the message", [&] { return steps.AllGiven(); }));
    ASSERT_TRUE(WaitFor("the new graph", [&] { return diagram->FindGraph(L"f") != nullptr; }));
    ASSERT_EQ(steps.seen.size(), 1u);
    const wxString message = steps.seen[0];
    EXPECT_TRUE(message.StartsWith("Automatic adjustment of value range failed !\n")) << message;
    EXPECT_TRUE(message.Contains("number resolution of 3 digits")) << message;
    EXPECT_TRUE(message.Contains("resolution of 4 digits")) << message;
}

TEST_F(DiagramReachUserTest, CancelInFunctionWithoutNameEndsNewGraph)
{
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Type("X^2");
    DialogSteps steps({ NameAs(wxString()) }); // "Function without name"
    user::Press('G', wxMOD_CONTROL); // New graph
    ASSERT_TRUE(WaitFor("the question", [&] { return steps.AllGiven(); }));
    Settle();
    EXPECT_EQ(steps.seen.size(), 1u) << "a second question: " << steps.seen.back();
    EXPECT_FALSE(diagram->Data.Graphs.HasGraphs());
    EXPECT_EQ(EditorLines(editor), std::vector<std::wstring> { L"X^2" });
}

TEST_F(DiagramReachUserTest, ALabelStaysInsideThePlotAfterAZoom)
{
    GraphFromLine("f = X", L"f");
    diagram->Move(0, 0);
    diagram->Data.Labels.Append();
    *diagram->Data.Labels.GetCurrent() = LabelObj(L"top", LabelObj::kFlagShowText, 5.0, 9.5);
    diagram->InvalidateLayout();
    Settle();
    ASSERT_TRUE(user::FocusForKeys(diagram));
    const int increase = wxXmlResource::GetXRCID("CMD_INCREASE");
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(user::ChooseMenu(frame, increase));
    Settle();
    const RVDiagObj& plot = diagram->GetDiagram(false);
    LabelObj& label = *diagram->Data.Labels.GetCurrent();
    ASSERT_LT(diagram->GetLabelPosition(label, true).y, plot.top) << "the zoom left the anchor above the plot";
    const wxPoint shown = diagram->GetLabelMoves().ShownLabelPosition(label);
    const wxRect box(shown, wxSize(label.Width, label.Height));
    EXPECT_TRUE(wxRect(wxPoint(plot.left, plot.top), wxPoint(plot.right, plot.bottom)).Contains(box))
        << "box " << box.x << "," << box.y << " " << box.width << "x" << box.height << ", plot top " << plot.top;
    // Where the box is drawn, a click takes it.
    user::WaitOutDoubleClick();
    user::Click(diagram, box.GetPosition() + wxSize(2, 2));
    EXPECT_TRUE(SettleUntil([&] { return diagram->GetLabelMoves().GetSelectedLabelNumber() == 1; }));
}

TEST_F(DiagramReachUserTest, GraphsWithoutANameFromAFileOrPastedTextGetNamesOfTheirOwn)
{
    GraphFromLine("f = 2", L"f");
    const std::filesystem::path path = folder.Path() / "columns.txt";
    std::ofstream(path) << "1 10 100\n2 20 200\n3 30 300\n";
    ASSERT_TRUE(user::FocusForKeys(diagram));
    Choose(wxXmlResource::GetXRCID("ICM_LOADGRAPH"),
        { FillAndPress<TRVGraphladenDlg>(wxID_OK,
              [&](TRVGraphladenDlg& d) {
                  d.FindTextCtrl("ID_GRAPHFILE")->SetValue(path.string());
                  d.FindCheckBox("ID_HEADER")->SetValue(false);
                  d.FindCheckBox("ID_XVALUES")->SetValue(true);
                  d.FindCheckBox("ID_SPACE")->SetValue(true);
                  d.FindCheckBox("ID_IMG_DATA")->SetValue(false);
              }),
            NameAs("first"), NameAs("second") });
    EXPECT_EQ(diagram->Data.Graphs.GetGraphCount(), 3);
    EXPECT_NE(diagram->FindGraph(L"first"), nullptr);
    EXPECT_NE(diagram->FindGraph(L"second"), nullptr);

    ASSERT_TRUE(PutOnClipboard(new wxTextDataObject("1\t5\r\n2\t6\r\n")));
    ASSERT_TRUE(WaitFor("text on the clipboard", [] { return ClipboardOffer::Get().HasText(); }));
    ASSERT_TRUE(user::FocusForKeys(diagram));
    Choose(wxID_PASTE, { NameAs("pasted") });
    EXPECT_EQ(diagram->Data.Graphs.GetGraphCount(), 4);
    EXPECT_NE(diagram->FindGraph(L"pasted"), nullptr);
}

TEST_F(DiagramReachUserTest, ALongLegendEntryLeavesThePlotItsRoom)
{
    GraphFromLine("f = 2", L"f");
    diagram->Move(0, 0);
    Settle();
    const RVDiagObj& plot = diagram->GetDiagram(false);
    const int roomBefore = plot.right - plot.left;
    ASSERT_GT(roomBefore, 0);
    wxString name = "Fourier";
    for (int k = 1; name.length() < 200; ++k)
        name << wxString::Format(" + a%d*cos(%d*X) + b%d*sin(%d*X)", k, k, k, k);
    ASSERT_TRUE(user::FocusForKeys(diagram));
    Choose(wxXmlResource::GetXRCID("ICM_GRAPHOPTIONS"), { FillAndPress<TRVGraphDlg>(wxID_OK, [&](TRVGraphDlg& d) {
        d.FindTextCtrl("ID_GRAPHTEXT")->SetValue(name);
    }) });
    ASSERT_NE(diagram->FindGraph(name.wc_str()), nullptr);
    diagram->Refresh();
    Settle();
    const FunkMenueObj& legend = diagram->GetLegend();
    const int width = diagram->GetClientSize().x;
    EXPECT_LE(legend.right - legend.left, width / 4) << "the legend is cut to a quarter";
    EXPECT_GE(plot.right - plot.left, roomBefore * 2 / 3) << "the plot was " << roomBefore;
    EXPECT_LE(legend.right, width);
}

TEST_F(DiagramReachUserTest, TheStatusBarAndTheCaretBelongToTheWorksheetInFront)
{
    GraphFromLine("f = X", L"f");
    diagram->Move(0, 0);
    Settle();
    wxStatusBar* bar = wxGetApp().GetStatusBar();
    ASSERT_NE(bar, nullptr);
    const RVDiagObj& plot = diagram->GetDiagram(false);
    ASSERT_TRUE(user::FocusForKeys(diagram));
    user::WaitOutDoubleClick();
    user::Click(diagram, wxPoint((plot.left + plot.right) / 2, (plot.top + plot.bottom) / 2));
    ASSERT_TRUE(WaitFor("the cursor readout", [&] { return !bar->GetStatusText(kReadoutStatusField).empty(); }));

    TRVView* other = NewWorksheetFromMenu();
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other, view);
    EXPECT_TRUE(SettleUntil([&] { return bar->GetStatusText(kReadoutStatusField).empty(); }))
        << "another worksheet's readout: " << bar->GetStatusText(kReadoutStatusField);

    // A diagram has the keyboard: no worksheet editor shows its caret beside it.
    TRVGraphControl* otherDiagram = other->GetActiveDiagram();
    ASSERT_NE(otherDiagram, nullptr);
    // Neither the blinking caret nor the grey caret box the text shows while something outside
    // the worksheet has the keyboard.
    const auto caretShown = [](TRVView* v) {
        const wxCaret* caret = v->GetEditor()->GetCaret();
        return (caret != nullptr && caret->IsVisible()) || v->GetEditor()->IsCaretBoxShown();
    };
    user::WaitOutDoubleClick();
    user::Click(otherDiagram, wxPoint(4, otherDiagram->GetClientSize().y / 2));
    ASSERT_TRUE(WaitFor("the diagram to have the keyboard", [&] { return wxWindow::FindFocus() == otherDiagram; }));
    EXPECT_FALSE(caretShown(other)) << "the worksheet's caret is drawn beside the diagram's keyboard";
    EXPECT_FALSE(view->GetEditor()->GetCaret()->IsVisible()) << "the worksheet behind blinks its caret";

    // Back in the first worksheet, its readout; gone with its diagram.
    ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), "Window/Previous"));
    ASSERT_TRUE(WaitFor("the first worksheet in front", [&] { return ActiveWorksheet() == view; }));
    EXPECT_TRUE(SettleUntil([&] { return !bar->GetStatusText(kReadoutStatusField).empty(); }))
        << "the worksheet's own readout";
    ASSERT_TRUE(user::FocusForKeys(diagram));
    {
        DialogSteps steps({ [](wxDialog&) { return static_cast<int>(wxID_YES); } }); // "Delete active window ?"
        ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), wxXmlResource::GetXRCID("ICM_DELDIAG")));
        ASSERT_TRUE(SettleUntil([&] { return steps.AllGiven(); }));
    }
    ASSERT_TRUE(WaitFor("the diagram deleted", [&] { return DiagramsOf(editor).empty(); }));
    diagram = nullptr;
    EXPECT_TRUE(SettleUntil([&] { return bar->GetStatusText(kReadoutStatusField).empty(); }))
        << "a deleted diagram's readout: " << bar->GetStatusText(kReadoutStatusField);
}

// A formula reads a number of any length as the double nearest to it (a tenth digit was refused:
// "Value invalid !" with the X value, the caret after the ninth digit); a number it still cannot
// read is named in the message, which says nothing of X.
TEST_F(DiagramReachUserTest, AFormulaReadsLongNumbersAndAMessageNamesANumberItCannotRead)
{
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Type("v2 = 0.3333333333333333*X+1234567890123456*0");
    {
        DialogSteps none({});
        user::Press('G', wxMOD_CONTROL); // New graph
        ASSERT_TRUE(WaitFor("the new graph", [&] { return diagram->FindGraph(L"v2") != nullptr; }));
        Settle();
        EXPECT_TRUE(none.seen.empty()) << none.seen.front();
    }
    const GraphDataObj* graph = diagram->FindGraph(L"v2");
    ASSERT_GT(graph->GetCount(), 0);
    EXPECT_EQ(graph->GetY(0).re, 0.3333333333333333 * graph->GetX(0));

    user::Press(WXK_END, wxMOD_CONTROL);
    user::Press(WXK_RETURN);
    user::Type("v3 = 2*1e400+X");
    DialogSteps steps({ [](wxDialog&) { return static_cast<int>(wxID_NO); } }); // "Show error position ?"
    user::Press('G', wxMOD_CONTROL);
    ASSERT_TRUE(WaitFor("the message", [&] { return steps.AllGiven(); }));
    Settle();
    ASSERT_EQ(steps.seen.size(), 1u);
    EXPECT_TRUE(steps.seen[0].StartsWith("Overflow !\nThe number 1e400 cannot be read.")) << steps.seen[0];
    EXPECT_FALSE(steps.seen[0].Contains("X value")) << steps.seen[0];
}

// A range too wide for the axis says so, as one too narrow for the resolution does: the bare
// line came back at every edit of a diagram holding values up to 1e300.
TEST_F(DiagramReachUserTest, TheMessageOfARangeTooWideSaysWhy)
{
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Type("w = 1E200*X");
    DialogSteps steps({ Acknowledge() });
    user::Press('G', wxMOD_CONTROL); // New graph
    ASSERT_TRUE(WaitFor("the message", [&] { return steps.AllGiven(); }));
    ASSERT_TRUE(WaitFor("the new graph", [&] { return diagram->FindGraph(L"w") != nullptr; }));
    ASSERT_EQ(steps.seen.size(), 1u);
    const wxString message = steps.seen[0];
    EXPECT_TRUE(message.StartsWith("Automatic adjustment of value range failed !\n")) << message;
    EXPECT_TRUE(message.Contains("too wide for the axis")) << message;
    EXPECT_FALSE(message.Contains("resolution")) << message;
}

// Load graph keeps the options chosen for the next load, as Save graph does: a second table of the
// same kind lost its header line and asked for a name.
TEST_F(DiagramReachUserTest, LoadGraphKeepsItsOptionsForTheNextLoad)
{
    const GraphFileLoadOptions before = CurrentGraphFileLoadOptions();
    GraphFromLine("f = 2", L"f");
    const int load = wxXmlResource::GetXRCID("ICM_LOADGRAPH");
    const std::filesystem::path first = folder.Path() / "first.txt";
    const std::filesystem::path second = folder.Path() / "second.txt";
    std::ofstream(first) << "X a b\n1 10 100\n2 20 200\n";
    std::ofstream(second) << "X c d\n1 30 300\n2 40 400\n";
    ASSERT_TRUE(user::FocusForKeys(diagram));
    Choose(load, { FillAndPress<TRVGraphladenDlg>(wxID_OK, [&](TRVGraphladenDlg& d) {
        d.FindTextCtrl("ID_GRAPHFILE")->SetValue(first.string());
        d.FindCheckBox("ID_HEADER")->SetValue(true);
        d.FindCheckBox("ID_XVALUES")->SetValue(true);
        d.FindCheckBox("ID_SPACE")->SetValue(true);
        d.FindCheckBox("ID_IMG_DATA")->SetValue(false);
    }) });
    EXPECT_NE(diagram->FindGraph(L"a"), nullptr);
    bool header = false;
    bool imaginary = true;
    wxString file;
    ASSERT_TRUE(user::FocusForKeys(diagram));
    Choose(load, { FillAndPress<TRVGraphladenDlg>(wxID_OK, [&](TRVGraphladenDlg& d) {
        header = d.FindCheckBox("ID_HEADER")->GetValue();
        imaginary = d.FindCheckBox("ID_IMG_DATA")->GetValue();
        file = d.FindTextCtrl("ID_GRAPHFILE")->GetValue();
        d.FindTextCtrl("ID_GRAPHFILE")->SetValue(second.string());
    }) });
    WriteGraphFileLoadOptions(before);
    EXPECT_TRUE(header);
    EXPECT_FALSE(imaginary);
    EXPECT_TRUE(file.empty()) << "the file is chosen anew: " << file;
    EXPECT_NE(diagram->FindGraph(L"c"), nullptr);
    EXPECT_NE(diagram->FindGraph(L"d"), nullptr);
    EXPECT_EQ(diagram->Data.Graphs.GetGraphCount(), 5);
}

// Move legend with cursors follows the pointer from where it comes over the diagram: measured from
// the menu item chosen, a move of 190 pixels left and 60 up put the legend in the bottom right
// corner, on the X axis's end number.
TEST_F(DiagramReachUserTest, MoveLegendFollowsThePointerFromWhereItComesOverTheDiagram)
{
    GraphFromLine("f = X", L"f");
    ASSERT_TRUE(user::FocusForKeys(diagram));
    ASSERT_TRUE(SettleUntil([&] { return diagram->IsLayoutValid(); }));
    ASSERT_EQ(diagram->Data.LegX, 0);
    ASSERT_EQ(diagram->Data.LegY, 0);
    ASSERT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("ICM_MOVELEGEND")));
    ASSERT_TRUE(WaitFor("the move to start", [&] { return diagram->GetDrag().GetMode() == kHandleLegendMove; }));
    const wxPoint centre(diagram->GetClientSize().x / 2, diagram->GetClientSize().y / 2);
    wxUIActionSimulator pointer;
    for (int step = 0; step <= 6; ++step) {
        const wxPoint at = centre + wxPoint(-10 * step, -5 * step);
        pointer.MouseMove(diagram->ClientToScreen(at));
        ASSERT_TRUE(WaitFor("the pointer's step", [&] { return diagram->GetDrag().GetLastPoint() == at; }));
    }
    user::Press(WXK_RETURN);
    ASSERT_TRUE(WaitFor("the move to end", [&] { return diagram->GetDrag().GetMode() == kHandleIdle; }));
    // (-60, -30) pixels in parts of the drawing, which stands inside the handles' margin.
    const wxSize client = diagram->GetClientSize();
    const wxSize drawing = client - 2 * wxSize(ScreenDrawingInset(client), ScreenDrawingInset(client));
    EXPECT_EQ(diagram->Data.LegX, -60 * kLegendOffsetUnitsX / drawing.x);
    EXPECT_EQ(diagram->Data.LegY, -30 * kLegendOffsetUnitsY / drawing.y);
}

} // namespace
} // namespace rv::test
