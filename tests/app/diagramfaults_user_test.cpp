// Diagram commands as a user meets them in a worksheet the program opened: where the typing goes,
// where pasted windows land, which commands the menus offer while a diagram or the worksheet has
// the keyboard, and what the messages of the diagram dialogs say.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>
#include <wx/choicdlg.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/docview.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/xrc/xmlres.h>

#include "app/myapp.h"
#include "apptest.h"
#include "diagram/diagundo.h"
#include "diagram/graphcontrol.h"
#include "dialogs/graphdlg.h"
#include "dialogs/wertedlg.h"
#include "dialogsteps.h"
#include "editor/edit.h"
#include "platform/picturedata.h"
#include "support/userway.h"
#include "view/trvview.h"
#include "worksheettest.h"

namespace rv::test {
namespace {

// Brings the dialog to the front as the display does for a window that opens, and waits until one
// of its windows has the keyboard; which one is the dialog's own choice.
bool KeysGoTo(wxDialog& dialog)
{
    dialog.Raise();
    return SettleUntil([&] {
        wxWindow* focus = wxWindow::FindFocus();
        return focus != nullptr && wxGetTopLevelParent(focus) == &dialog;
    });
}

// The data points dialog typed into as a user types a table: rows of X and Y apart by a blank,
// each ended by Return but the last, then OK, unless the typing ended the dialog already.
DialogSteps::Step TypeTable(std::vector<wxString> rows)
{
    return [rows](wxDialog& dialog) {
        auto* values = dynamic_cast<TRVWerteDlg*>(&dialog);
        EXPECT_NE(values, nullptr) << "\"" << dialog.GetTitle() << "\"";
        if (values == nullptr)
            return static_cast<int>(wxID_CANCEL);
        values->CallAfter([values, rows] {
            EXPECT_TRUE(KeysGoTo(*values)) << "the data points dialog never had the keyboard";
            EXPECT_EQ(wxWindow::FindFocus(), values->GetEditor()) << "the keyboard is in the table's editor";
            for (std::size_t i = 0; i < rows.size(); ++i) {
                if (i > 0)
                    user::Press(WXK_RETURN);
                user::Type(rows[i]);
            }
            if (values->IsModal()) {
                EXPECT_TRUE(PressButton(values, wxID_OK));
            }
        });
        return static_cast<int>(wxID_NONE);
    };
}

// The list of a choice question: whether it showed every item whole, read once the dialog is on
// the screen; then the question is given up.
DialogSteps::Step CountShownRows(int& shown)
{
    return [&shown](wxDialog& dialog) {
        auto* choice = dynamic_cast<wxSingleChoiceDialog*>(&dialog);
        EXPECT_NE(choice, nullptr) << "\"" << dialog.GetTitle() << "\"";
        if (choice == nullptr)
            return static_cast<int>(wxID_CANCEL);
        choice->CallAfter([choice, &shown] {
            wxListBox* list = nullptr;
            for (wxWindow* child : choice->GetChildren())
                if (auto* l = dynamic_cast<wxListBox*>(child))
                    list = l;
            EXPECT_NE(list, nullptr);
            if (list != nullptr) {
                EXPECT_TRUE(SettleUntil([&] { return list->GetCountPerPage() > 0; })) << "the list laid out its rows";
            }
            shown = list != nullptr ? list->GetCountPerPage() : 0;
            EXPECT_TRUE(PressButton(choice, wxID_CANCEL));
        });
        return static_cast<int>(wxID_NONE);
    };
}

// A line of an SVG picture where it lands on the picture: its ends under the transform of the group
// it stands in.
struct SvgLine {
    double x1, y1, x2, y2;
};

// The lines ("M x y L x y") and the ground rectangle (the first rectangle) of an SVG picture as
// the toolkit's SVG device writes them, each placed by its group's "translate(..) scale(..)".
struct SvgDrawing {
    std::vector<SvgLine> lines;
    double groundWidth = 0.0;
    double groundHeight = 0.0;
};

SvgDrawing ReadSvgDrawing(const std::string& svg)
{
    SvgDrawing drawing;
    const auto number = [&svg](std::size_t& at) {
        double value = 0.0;
        const auto result = std::from_chars(svg.data() + at, svg.data() + svg.size(), value);
        at = static_cast<std::size_t>(result.ptr - svg.data());
        return value;
    };
    double tx = 0.0, ty = 0.0, sx = 1.0, sy = 1.0;
    bool groundSeen = false;
    for (std::size_t at = svg.find('<'); at != std::string::npos; at = svg.find('<', at + 1)) {
        const std::size_t end = svg.find('>', at);
        if (svg.compare(at, 3, "<g ") == 0) {
            const std::size_t translate = svg.find("translate(", at);
            if (translate < end) {
                std::size_t p = translate + 10;
                tx = number(p);
                ty = number(++p);
                p = svg.find("scale(", p) + 6;
                sx = number(p);
                sy = number(++p);
            }
        } else if (svg.compare(at, 9, "<path d=\"") == 0) {
            std::size_t p = at + 9;
            if (svg[p] != 'M')
                continue;
            ++p;
            const double x1 = number(p);
            const double y1 = number(++p);
            if (svg.compare(p, 2, " L") != 0)
                continue;
            p += 2;
            const double x2 = number(p);
            const double y2 = number(++p);
            drawing.lines.push_back({ tx + x1 * sx, ty + y1 * sy, tx + x2 * sx, ty + y2 * sy });
        } else if (svg.compare(at, 9, "<rect x=\"") == 0 && !groundSeen) {
            groundSeen = true;
            std::size_t p = svg.find("width=\"", at) + 7;
            drawing.groundWidth = number(p) * sx;
            p = svg.find("height=\"", at) + 8;
            drawing.groundHeight = number(p) * sy;
        }
    }
    return drawing;
}

constexpr int kLongTable = 5000;

// The long table of the test below gone through as a user does, in its dialog on the screen.
void GoThroughLongTable(TRVWerteDlg& values)
{
    EXPECT_TRUE(KeysGoTo(values)) << "the data points dialog never had the keyboard";
    TRVEdit* table = values.GetEditor();
    EditTextObj& model = table->GetModel();
    // The titles, a row per point and the empty line after the last line end.
    const int last = model.GetLastLine();
    ASSERT_EQ(last, kLongTable + 2);
    EXPECT_FALSE(model.Line(last - 1)->laidOut) << "the rows below the window wait";

    EXPECT_EQ(wxWindow::FindFocus(), table) << "the keyboard is in the table's editor";

    // The scroll bar's thumb let go at the bottom, as the toolkit reports it.
    const int thumb = table->GetScrollThumb(wxVERTICAL);
    ASSERT_GT(thumb, 1);
    table->ScrollVertically(wxEVT_SCROLLWIN_THUMBRELEASE, table->GetScrollRange(wxVERTICAL) - thumb);
    Settle();
    // What the window shows was laid out for it (read before anything asks the editor for lines).
    const int top = table->GetTopLine();
    const auto waitingFrom = [&](int first) {
        std::vector<int> waiting;
        for (int line = first; line <= std::min(first + table->GetLinesPerPage() - 1, last); ++line)
            if (!model.Line(line)->laidOut)
                waiting.push_back(line);
        return waiting;
    };
    EXPECT_EQ(waitingFrom(top), std::vector<int> {}) << "lines shown but not laid out";
    EXPECT_FALSE(model.Line(kLongTable / 2)->laidOut) << "the scroll lays out no row it passed over";
    EXPECT_GT(top, kLongTable / 2);
    EXPECT_GE(table->LastVisibleLine(top), last) << "the end of the table shows";

    // The mouse on the last row of numbers puts the caret there, in its line one line high.
    const int lastRow = last - 1;
    const int rowTop = (lastRow - top) * table->GetLineHeight();
    EXPECT_EQ(table->LineUnderPoint(wxPoint(40, rowTop + table->GetLineHeight() / 2)), lastRow);
    user::Click(table, wxPoint(40, rowTop + table->GetLineHeight() / 2));
    ASSERT_TRUE(SettleUntil([&] { return model.selection.end.line == lastRow; })) << "the click took the caret";
    wxRect caretLine;
    ASSERT_TRUE(table->GetCurrentLineRect(caretLine));
    EXPECT_EQ(caretLine.y, rowTop);
    EXPECT_EQ(caretLine.height, table->GetLineHeight());

    // Page Up: the page above shows, laid out, with the caret in it.
    user::Press(WXK_PAGEUP);
    ASSERT_TRUE(SettleUntil([&] { return table->GetTopLine() < top; })) << "Page Up scrolled";
    Settle();
    EXPECT_EQ(waitingFrom(table->GetTopLine()), std::vector<int> {}) << "lines shown but not laid out";
    EXPECT_TRUE(table->GetCurrentLineRect(caretLine)) << "the caret shows after Page Up";
    EXPECT_FALSE(model.Line(kLongTable / 2)->laidOut);
}

class DiagramFaultsUserTest : public NewWorksheetTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(NewWorksheetTest::SetUp());
        ASSERT_NE(diagram, nullptr) << "a new worksheet comes with a diagram";
    }

    // A graph of kLongTable points, current in the diagram; `original` gets a copy of it.
    void LongGraph(GraphDataObj& original)
    {
        GraphFromLine("f = 2", L"f");
        GraphDataObj& points = diagram->Data.Graphs.GetEditGraph();
        points.SetCount(kLongTable);
        for (int i = 0; i < kLongTable; ++i) {
            points.SetX(i, i / 7.0);
            points.SetY(i, Cpx(1e3 * std::sin(i / 3.0), 0.0));
        }
        diagram->Data.Graphs.FetchCurrentGraph();
        points.CopyTo(original, true);
    }
};

TEST_F(DiagramFaultsUserTest, NewGraphFromValuesTakesTheTableTypedIntoItsEditor)
{
    ASSERT_TRUE(user::FocusForKeys(diagram));
    {
        DialogSteps steps({ FillAndPress<TRVGraphDlg>(
                                wxID_NO, [](TRVGraphDlg& d) { d.FindTextCtrl("ID_GRAPHTEXT")->SetValue("typed"); }),
            TypeTable({ "1 10", "2 20" }) });
        ASSERT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("ICM_GRAPHFROMVALUES")));
        ASSERT_TRUE(SettleUntil([&] { return steps.AllGiven(); }));
        Settle();
        EXPECT_EQ(steps.seen.size(), 2u) << "no message after the table: " << steps.seen.back();
    }
    const GraphDataObj* graph = diagram->FindGraph(L"typed");
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetCount(), 2);
}

wxString Joined(const std::vector<wxString>& texts)
{
    wxString all;
    for (const wxString& text : texts)
        all += (all.empty() ? "" : " | ") + text;
    return all;
}

// A typed table that does not read comes back in the data points dialog as it was typed, with the
// line the message names selected; the message names the first line that does not read (not an
// empty one, nor a line that did) and the form that does. Cancel then gives the graph up; the line
// mended, OK makes it. Before, "Invalid entry !" alone, and every typed point was gone.
TEST_F(DiagramFaultsUserTest, ATypedTableThatDoesNotReadComesBackWithTheLineNamed)
{
    struct Case {
        std::vector<wxString> rows;
        int badLine; // 0: no line is at fault, there are too few points
        wxString mended; // the bad line as the user mends it, or empty to cancel
    };
    const Case cases[] = {
        { { "0;0", "100u;0.62", "200u;0.86", "300u;0.95", "400u;0.98", "500u;0.99" }, 1, "" },
        { { "0;0", "1 1" }, 1, "" },
        { { "0 0", "1;1" }, 2, "1 1" },
        { { "0 0", "", "1 x" }, 3, "" },
        { { "0 0 1;2", "1 1 2" }, 1, "0 0 1" },
        { { "5 5" }, 0, "" },
        // A line at fault beside good ones was dropped after the dialog closed, wherever it stood.
        { { "5;6", "1 1", "2 2" }, 1, "5 6" },
        { { "0 0", "1;1", "2 2" }, 2, "1 1" },
        { { "0 0", "1 1", "2;2" }, 3, "2 2" },
        { { "1 2", "100u;0.62", "200u;0.86", "300u;0.95", "3 4" }, 2, "" },
    };
    ASSERT_TRUE(user::FocusForKeys(diagram));
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows.front() + " ...");
        const wxString name = wxString::Format("meas%d", ++made);
        wxString typed;
        for (std::size_t i = 0; i < c.rows.size(); ++i)
            typed += (i > 0 ? "\r\n" : "") + c.rows[i];
        wxString shownAgain;
        TextPos selectedFrom;
        TextPos selectedTo;
        const auto readAgain = [&](TRVWerteDlg& d) {
            shownAgain = d.GetEditor()->GetPlainText();
            selectedFrom = d.GetEditor()->GetSelection().start;
            selectedTo = d.GetEditor()->GetSelection().end;
        };
        const int graphs = diagram->Data.Graphs.GetGraphCount();
        std::vector<DialogSteps::Step> answers
            = { FillAndPress<TRVGraphDlg>(
                    wxID_NO, [name](TRVGraphDlg& d) { d.FindTextCtrl("ID_GRAPHTEXT")->SetValue(name); }),
                  TypeTable(c.rows), Acknowledge() };
        if (c.mended.empty()) {
            answers.push_back(FillAndPress<TRVWerteDlg>(wxID_CANCEL, readAgain));
        } else {
            // The selected line typed over, as a user mends it.
            answers.push_back([&, mended = c.mended](wxDialog& dialog) {
                auto* values = dynamic_cast<TRVWerteDlg*>(&dialog);
                EXPECT_NE(values, nullptr) << "\"" << dialog.GetTitle() << "\"";
                if (values == nullptr)
                    return static_cast<int>(wxID_CANCEL);
                readAgain(*values);
                values->CallAfter([values, mended] {
                    EXPECT_TRUE(KeysGoTo(*values));
                    user::Type(mended);
                    EXPECT_TRUE(PressButton(values, wxID_OK));
                });
                return static_cast<int>(wxID_NONE);
            });
        }
        DialogSteps steps(answers);
        ASSERT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("ICM_GRAPHFROMVALUES")));
        ASSERT_TRUE(SettleUntil([&] { return steps.AllGiven(); })) << "seen: " << Joined(steps.seen);
        Settle();
        ASSERT_EQ(steps.seen.size(), 4u);
        const wxString& message = steps.seen[2];
        EXPECT_TRUE(message.StartsWith("Invalid entry !")) << message;
        EXPECT_TRUE(message.Contains("X and Y apart by a blank, a tab or \",\"")) << message;
        EXPECT_TRUE(message.Contains("the decimal separator is \".\"")) << message;
        if (c.badLine > 0) {
            EXPECT_TRUE(message.Contains(
                wxString::Format("Line %d: \"%s\"", c.badLine, c.rows[static_cast<std::size_t>(c.badLine - 1)])))
                << message;
            EXPECT_EQ(selectedFrom, (TextPos { 0, c.badLine }));
            EXPECT_EQ(selectedTo,
                (TextPos { static_cast<int>(c.rows[static_cast<std::size_t>(c.badLine - 1)].length()), c.badLine }));
        } else {
            EXPECT_TRUE(message.Contains("at least two points")) << message;
        }
        EXPECT_EQ(shownAgain, typed) << "the table comes back as it was typed";
        if (c.mended.empty()) {
            EXPECT_EQ(diagram->Data.Graphs.GetGraphCount(), graphs) << "Cancel gives the new graph up";
            EXPECT_EQ(diagram->FindGraph(name.wc_str()), nullptr);
        } else {
            const GraphDataObj* graph = diagram->FindGraph(name.wc_str());
            ASSERT_NE(graph, nullptr);
            EXPECT_EQ(graph->GetCount(), static_cast<int>(c.rows.size()));
        }
    }
}

// The same for the points of a graph: a line typed above the table that does not read (its Y runs
// into a semicolon, which throws the whole column away) comes back named and selected; Cancel keeps
// the points as they were.
TEST_F(DiagramFaultsUserTest, AnEditedTableThatDoesNotReadComesBackAndCancelKeepsThePoints)
{
    GraphFromLine("p = X", L"p");
    GraphDataObj before;
    diagram->Data.Graphs.GetCurrentGraph().CopyTo(before, true);
    ASSERT_TRUE(user::FocusForKeys(diagram));
    wxString shown;
    wxString shownAgain;
    TextPos selectedTo;
    {
        DialogSteps steps({ [&](wxDialog& dialog) {
                               auto* values = dynamic_cast<TRVWerteDlg*>(&dialog);
                               EXPECT_NE(values, nullptr);
                               if (values == nullptr)
                                   return static_cast<int>(wxID_CANCEL);
                               values->CallAfter([values, &shown] {
                                   EXPECT_TRUE(KeysGoTo(*values));
                                   user::Type("7 8;9");
                                   user::Press(WXK_RETURN);
                                   shown = values->GetEditor()->GetPlainText();
                                   EXPECT_TRUE(PressButton(values, wxID_OK));
                               });
                               return static_cast<int>(wxID_NONE);
                           },
            Acknowledge(), FillAndPress<TRVWerteDlg>(wxID_CANCEL, [&](TRVWerteDlg& d) {
                shownAgain = d.GetEditor()->GetPlainText();
                selectedTo = d.GetEditor()->GetSelection().end;
            }) });
        ASSERT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("ICM_GRAPHVALUETABLE")));
        ASSERT_TRUE(SettleUntil([&] { return steps.AllGiven(); })) << "seen: " << Joined(steps.seen) << shown;
        Settle();
        ASSERT_EQ(steps.seen.size(), 3u) << shown;
        EXPECT_TRUE(shown.StartsWith("7 8;9\r\nX-Werte")) << shown;
        EXPECT_TRUE(steps.seen[1].Contains("Line 1: \"7 8;9\"")) << steps.seen[1];
        EXPECT_EQ(selectedTo, (TextPos { 5, 1 }));
    }
    EXPECT_EQ(shownAgain, shown);
    EXPECT_FALSE(diagram->Data.Graphs.GetCurrentGraph() != before) << "Cancel keeps the points";
}

// Lines typed below a graph's table that do not read bring the table back as typed, with the first
// of them selected; mended, OK takes every typed point. Before, the dialog closed, the line was
// skipped with a count in the log, and the point was gone.
TEST_F(DiagramFaultsUserTest, LinesTypedBelowAGraphsTableThatDoNotReadComeBackWithTheFirstSelected)
{
    GraphFromLine("p = X", L"p");
    GraphDataObj before;
    diagram->Data.Graphs.GetCurrentGraph().CopyTo(before, true);
    ASSERT_GE(before.GetCount(), 2);
    ASSERT_TRUE(user::FocusForKeys(diagram));
    // The titles, a row per point, and the empty line after the last row's end, where typing goes.
    const int typedLine = before.GetCount() + 2;
    wxString shown;
    wxString shownAgain;
    TextPos selectedFrom;
    TextPos selectedTo;
    {
        DialogSteps steps({ [&](wxDialog& dialog) {
                               auto* values = dynamic_cast<TRVWerteDlg*>(&dialog);
                               EXPECT_NE(values, nullptr);
                               if (values == nullptr)
                                   return static_cast<int>(wxID_CANCEL);
                               values->CallAfter([values, &shown, typedLine] {
                                   EXPECT_TRUE(KeysGoTo(*values));
                                   TRVEdit* table = values->GetEditor();
                                   EXPECT_EQ(table->GetModel().GetLastLine(), typedLine);
                                   table->SetSelection(TextPos { 0, typedLine }, TextPos { 0, typedLine }, true);
                                   user::Type("5;6");
                                   user::Press(WXK_RETURN);
                                   user::Type("7 8");
                                   user::Press(WXK_RETURN);
                                   user::Type("9;10");
                                   shown = table->GetPlainText();
                                   EXPECT_TRUE(PressButton(values, wxID_OK));
                               });
                               return static_cast<int>(wxID_NONE);
                           },
            Acknowledge(),
            [&](wxDialog& dialog) {
                auto* values = dynamic_cast<TRVWerteDlg*>(&dialog);
                EXPECT_NE(values, nullptr);
                if (values == nullptr)
                    return static_cast<int>(wxID_CANCEL);
                shownAgain = values->GetEditor()->GetPlainText();
                selectedFrom = values->GetEditor()->GetSelection().start;
                selectedTo = values->GetEditor()->GetSelection().end;
                values->CallAfter([values] {
                    EXPECT_TRUE(KeysGoTo(*values));
                    user::Type("5 6");
                    EXPECT_TRUE(PressButton(values, wxID_OK));
                });
                return static_cast<int>(wxID_NONE);
            },
            Acknowledge(),
            [&](wxDialog& dialog) {
                auto* values = dynamic_cast<TRVWerteDlg*>(&dialog);
                EXPECT_NE(values, nullptr);
                if (values == nullptr)
                    return static_cast<int>(wxID_CANCEL);
                // The second line at fault, now the first.
                EXPECT_EQ(values->GetEditor()->GetSelection().start, (TextPos { 0, typedLine + 2 }));
                values->CallAfter([values] {
                    EXPECT_TRUE(KeysGoTo(*values));
                    user::Type("9 10");
                    EXPECT_TRUE(PressButton(values, wxID_OK));
                });
                return static_cast<int>(wxID_NONE);
            } });
        ASSERT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("ICM_GRAPHVALUETABLE")));
        ASSERT_TRUE(SettleUntil([&] { return steps.AllGiven(); })) << "seen: " << Joined(steps.seen) << shown;
        Settle();
        ASSERT_EQ(steps.seen.size(), 5u) << Joined(steps.seen);
        EXPECT_TRUE(steps.seen[1].Contains(wxString::Format("Line %d: \"5;6\"", typedLine))) << steps.seen[1];
        EXPECT_TRUE(steps.seen[3].Contains(wxString::Format("Line %d: \"9;10\"", typedLine + 2))) << steps.seen[3];
    }
    EXPECT_TRUE(shown.EndsWith("\r\n5;6\r\n7 8\r\n9;10")) << shown;
    EXPECT_EQ(shownAgain, shown) << "the table comes back as it was typed";
    EXPECT_EQ(selectedFrom, (TextPos { 0, typedLine }));
    EXPECT_EQ(selectedTo, (TextPos { 3, typedLine }));
    const GraphDataObj& after = diagram->Data.Graphs.GetCurrentGraph();
    ASSERT_EQ(after.GetCount(), before.GetCount() + 3) << "every typed point is taken";
    const auto has = [&](double x, double y) {
        for (int i = 0; i < after.GetCount(); ++i)
            if (after.GetX(i) == x && after.GetY(i).re == y)
                return true;
        return false;
    };
    EXPECT_TRUE(has(5, 6));
    EXPECT_TRUE(has(7, 8));
    EXPECT_TRUE(has(9, 10));
}

// The data points editor takes the keys of a text field: Tab types the tab that parts X from Y
// (it typed nothing, and "1", Tab, "10" read as 110), Ctrl+A selects the table (it selected
// nothing, so Ctrl+C copied nothing), Ctrl+C and Ctrl+X put it on the clipboard, Ctrl+V brings it
// back; Ctrl+Tab takes the keyboard out of the editor.
TEST_F(DiagramFaultsUserTest, TheDataPointsEditorTakesTabAndTheKeysOfATextField)
{
    ASSERT_TRUE(user::FocusForKeys(diagram));
    const auto clipboardText = [] {
        wxTextDataObject data;
        if (!wxTheClipboard->Open())
            return wxString("(the clipboard did not open)");
        const bool got = wxTheClipboard->GetData(data);
        wxTheClipboard->Close();
        wxString text = got ? data.GetText() : wxString("(no text)");
        text.Replace("\r\n", "\n");
        return text;
    };
    const wxString table = "1\t10\r\n2\t20";
    wxString typed;
    TextPos allFrom;
    TextPos allTo;
    wxString copied;
    wxString afterCut;
    wxString cut;
    wxString pasted;
    bool leftByCtrlTab = false;
    {
        DialogSteps steps({ FillAndPress<TRVGraphDlg>(
                                wxID_NO, [](TRVGraphDlg& d) { d.FindTextCtrl("ID_GRAPHTEXT")->SetValue("tabbed"); }),
            [&](wxDialog& dialog) {
                auto* values = dynamic_cast<TRVWerteDlg*>(&dialog);
                EXPECT_NE(values, nullptr);
                if (values == nullptr)
                    return static_cast<int>(wxID_CANCEL);
                values->CallAfter([&, values] {
                    EXPECT_TRUE(KeysGoTo(*values));
                    TRVEdit* editor = values->GetEditor();
                    EXPECT_EQ(wxWindow::FindFocus(), editor);
                    user::Type("1");
                    user::Press(WXK_TAB);
                    user::Type("10");
                    user::Press(WXK_RETURN);
                    user::Type("2");
                    user::Press(WXK_TAB);
                    user::Type("20");
                    typed = editor->GetPlainText();
                    user::Press('A', wxMOD_CONTROL);
                    allFrom = editor->GetSelection().start;
                    allTo = editor->GetSelection().end;
                    user::Press('C', wxMOD_CONTROL);
                    copied = clipboardText();
                    user::Press('X', wxMOD_CONTROL);
                    afterCut = editor->GetPlainText();
                    cut = clipboardText();
                    user::Press('V', wxMOD_CONTROL);
                    pasted = editor->GetPlainText();
                    user::Press(WXK_TAB, wxMOD_CONTROL);
                    leftByCtrlTab = SettleUntil([&] { return wxWindow::FindFocus() != editor; });
                    EXPECT_TRUE(PressButton(values, wxID_OK));
                });
                return static_cast<int>(wxID_NONE);
            } });
        ASSERT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("ICM_GRAPHFROMVALUES")));
        ASSERT_TRUE(SettleUntil([&] { return steps.AllGiven(); })) << "seen: " << Joined(steps.seen);
        Settle();
        EXPECT_EQ(steps.seen.size(), 2u) << Joined(steps.seen);
    }
    EXPECT_EQ(typed, table);
    EXPECT_EQ(allFrom, (TextPos { 0, 1 }));
    EXPECT_EQ(allTo, (TextPos { 4, 2 }));
    EXPECT_EQ(copied, "1\t10\n2\t20");
    EXPECT_EQ(afterCut, "");
    EXPECT_EQ(cut, "1\t10\n2\t20");
    EXPECT_EQ(pasted, table);
    EXPECT_TRUE(leftByCtrlTab) << "Ctrl+Tab leaves the editor";
    const GraphDataObj* graph = diagram->FindGraph(L"tabbed");
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->GetCount(), 2);
    EXPECT_EQ(graph->GetX(0), 1.0);
    EXPECT_EQ(graph->GetY(0).re, 10.0);
    EXPECT_EQ(graph->GetX(1), 2.0);
    EXPECT_EQ(graph->GetY(1).re, 20.0);
}

// The graph New graph from values made is the current one: Value table opened the graph that was
// current before ("Modify data points - p").
TEST_F(DiagramFaultsUserTest, NewGraphFromValuesBecomesTheCurrentGraph)
{
    GraphFromLine("p = X", L"p");
    ASSERT_TRUE(user::FocusForKeys(diagram));
    {
        DialogSteps steps({ FillAndPress<TRVGraphDlg>(
                                wxID_NO, [](TRVGraphDlg& d) { d.FindTextCtrl("ID_GRAPHTEXT")->SetValue("typed"); }),
            TypeTable({ "1 10", "2 20" }) });
        ASSERT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("ICM_GRAPHFROMVALUES")));
        ASSERT_TRUE(SettleUntil([&] { return steps.AllGiven(); }));
        Settle();
    }
    ASSERT_NE(diagram->FindGraph(L"typed"), nullptr);
    wxString title;
    {
        DialogSteps steps({ FillAndPress<TRVWerteDlg>(wxID_OK, [&](TRVWerteDlg& d) { title = d.GetTitle(); }) });
        ASSERT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("ICM_GRAPHVALUETABLE")));
        ASSERT_TRUE(SettleUntil([&] { return steps.AllGiven(); }));
        Settle();
    }
    EXPECT_EQ(title, "Modify data points - typed");
    EXPECT_EQ(diagram->Data.AkGraph, 2);
}

// Typed decimals read as the doubles nearest to them, and the table shows them back as typed: the
// reader lost the last bit of short texts, so 1.25e-11 came back as 12.499999999999999p, 3e-05
// as 30.000000000000004µ and 0.7000000000000001 as 0.7.
TEST_F(DiagramFaultsUserTest, TypedDecimalsReadAsTheNearestDoublesAndShowBackAsTyped)
{
    // By rising X, as the table keeps its points.
    const std::vector<std::pair<const char*, const char*>> rows = { { "-0", "5e-324" }, { "1.25e-11", "3e-05" },
        { "7e-10", "7e-05" }, { "1e-05", "9.99e-13" }, { "0.7000000000000001", "0.35000000000000003" } };
    std::vector<wxString> typed;
    for (const auto& [x, y] : rows)
        typed.push_back(wxString(x) + " " + y);
    ASSERT_TRUE(user::FocusForKeys(diagram));
    {
        DialogSteps steps({ FillAndPress<TRVGraphDlg>(
                                wxID_NO, [](TRVGraphDlg& d) { d.FindTextCtrl("ID_GRAPHTEXT")->SetValue("typed"); }),
            TypeTable(typed) });
        ASSERT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("ICM_GRAPHFROMVALUES")));
        ASSERT_TRUE(SettleUntil([&] { return steps.AllGiven(); }));
        Settle();
    }
    const GraphDataObj* graph = diagram->FindGraph(L"typed");
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->GetCount(), static_cast<int>(rows.size()));
    const auto nearest = [](const char* text) {
        double value = 0.0;
        std::from_chars(text, text + std::strlen(text), value);
        return value;
    };
    for (int i = 0; i < graph->GetCount(); ++i) {
        const auto& [x, y] = rows[static_cast<std::size_t>(i)];
        EXPECT_EQ(graph->GetX(i), nearest(x)) << x;
        EXPECT_EQ(std::signbit(graph->GetX(i)), x[0] == '-') << x;
        EXPECT_EQ(graph->GetY(i).re, nearest(y)) << y;
    }

    // The table shown again, in engineers' notation, holds the numbers as short as they were typed.
    const int numberFormat = wxGetApp().Settings().numberFormat;
    wxGetApp().Settings().numberFormat = 0;
    wxString shown;
    {
        DialogSteps steps(
            { FillAndPress<TRVWerteDlg>(wxID_OK, [&](TRVWerteDlg& d) { shown = d.GetEditor()->GetPlainText(); }) });
        ASSERT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("ICM_GRAPHVALUETABLE")));
        ASSERT_TRUE(SettleUntil([&] { return steps.AllGiven(); }));
        Settle();
    }
    wxGetApp().Settings().numberFormat = numberFormat;
    // No zeros padded past the digits (10.0000000000E-6, 9.990E-13, 4.941E-324 were written), and a
    // negative zero keeps its sign (it was written  0.0).
    for (const wchar_t* piece : { L" 12.5000p", L" 30.0000\u00B5", L" 700.0000000000001m", L" 350.00000000000003m",
             L" 700.000p", L" 70.0000\u00B5", L" 10.0000\u00B5", L" 9.99E-13", L"-0.00000 ", L" 5E-324" })
        EXPECT_TRUE(shown.Contains(piece)) << wxString(piece) << " in\n" << shown;
}

// The data points dialog of a long graph lays out the rows it shows and the others as the user goes
// to them (it laid out every row before it showed: a minute for a million points). The scroll bar
// taken to the bottom shows the table's end, the mouse finds the last row there, Page Up shows the
// page above it, the rows between stay waiting, and OK hands back every point exactly as it was.
TEST_F(DiagramFaultsUserTest, ALongValueTableShowsTheRowsTheUserGoesToAndComesBackWhole)
{
    constexpr int n = kLongTable;
    GraphDataObj original;
    ASSERT_NO_FATAL_FAILURE(LongGraph(original));

    const DialogSteps::Step goThroughTable = [](wxDialog& dialog) {
        auto* values = dynamic_cast<TRVWerteDlg*>(&dialog);
        EXPECT_NE(values, nullptr) << "\"" << dialog.GetTitle() << "\"";
        if (values == nullptr)
            return static_cast<int>(wxID_CANCEL);
        values->CallAfter([values] {
            // A check that fails leaves the table with Cancel, so that the dialog always ends.
            GoThroughLongTable(*values);
            EXPECT_TRUE(PressButton(values, testing::Test::HasFailure() ? wxID_CANCEL : wxID_OK));
        });
        return static_cast<int>(wxID_NONE);
    };
    {
        DialogSteps steps({ goThroughTable });
        ASSERT_TRUE(user::FocusForKeys(diagram));
        ASSERT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("ICM_GRAPHVALUETABLE")));
        ASSERT_TRUE(SettleUntil([&] { return steps.AllGiven(); }));
        Settle();
    }
    const GraphDataObj& back = diagram->Data.Graphs.GetCurrentGraph();
    ASSERT_EQ(back.GetCount(), n);
    int differ = 0;
    for (int i = 0; i < n; ++i)
        if (back.GetX(i) != original.GetX(i) || back.GetY(i).re != original.GetY(i).re || back.GetY(i).im != 0.0)
            ++differ;
    EXPECT_EQ(differ, 0) << "points that came back changed";
    // The rows were read from the points they were written from, not from a text of them: the graph
    // holds the very arrays it held before, which the command's undo step keeps.
    DiagUndoHistory& history = diagram->GetUndoHistory();
    bool shared = false;
    for (int i = 0; i < history.GetCount() && !shared; ++i)
        shared = back.SharesPointsWith(history.GetItem(i)->Snapshot.Data.Graphs.GetCurrentGraph());
    EXPECT_TRUE(shared) << "the points were made anew";
}

// A row in the middle of a long table, whose line the editor made only when the user went to it:
// typed into (a third number, the point's imaginary part), and the dialog left with OK or Cancel.
// Only an edit confirmed with OK reaches the graph, and only that row's point.
TEST_F(DiagramFaultsUserTest, ARowEditedInTheMiddleOfALongTableComesBackAsConfirmed)
{
    constexpr int n = kLongTable;
    GraphDataObj original;
    ASSERT_NO_FATAL_FAILURE(LongGraph(original));

    struct Case {
        const char* what;
        int button;
        bool changes;
    };
    for (const Case& c : { Case { "typed, OK", wxID_OK, true }, Case { "typed, Cancel", wxID_CANCEL, false } }) {
        SCOPED_TRACE(c.what);
        int row = 0; // the line typed into
        const DialogSteps::Step editMiddleRow = [&](wxDialog& dialog) {
            auto* values = dynamic_cast<TRVWerteDlg*>(&dialog);
            EXPECT_NE(values, nullptr) << "\"" << dialog.GetTitle() << "\"";
            if (values == nullptr)
                return static_cast<int>(wxID_CANCEL);
            values->CallAfter([&, values] {
                TRVEdit* table = values->GetEditor();
                EditTextObj& model = table->GetModel();
                EXPECT_TRUE(KeysGoTo(*values));
                EXPECT_TRUE(model.lines.IsWaiting(n / 2)) << "a row below the window is made when it is reached";
                // The scroll bar's thumb let go in the middle, then a click on a row there.
                table->ScrollVertically(wxEVT_SCROLLWIN_THUMBRELEASE, table->GetScrollRange(wxVERTICAL) / 2);
                Settle();
                const int top = table->GetTopLine();
                EXPECT_GT(top, n / 4);
                const wxPoint onRow(40, 3 * table->GetLineHeight() + table->GetLineHeight() / 2);
                row = table->LineUnderPoint(onRow);
                user::Click(table, onRow);
                EXPECT_TRUE(SettleUntil([&] { return model.selection.end.line == row; })) << "the click took the caret";
                const wxString before = model.Line(row)->text.GetData();
                user::Press(WXK_END);
                user::Type("1");
                EXPECT_TRUE(SettleUntil([&] { return wxString(model.Line(row)->text.GetData()) == before + "1"; }))
                    << "the row typed into";
                EXPECT_TRUE(PressButton(values, testing::Test::HasFailure() ? wxID_CANCEL : c.button));
            });
            return static_cast<int>(wxID_NONE);
        };
        {
            DialogSteps steps({ editMiddleRow });
            ASSERT_TRUE(user::FocusForKeys(diagram));
            ASSERT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("ICM_GRAPHVALUETABLE")));
            ASSERT_TRUE(SettleUntil([&] { return steps.AllGiven(); }));
            Settle();
        }
        ASSERT_FALSE(HasFailure());
        // Line 1 holds the titles: the row of line k is the point k - 2.
        const int point = row - 2;
        ASSERT_GE(point, 0);
        const GraphDataObj& back = diagram->Data.Graphs.GetCurrentGraph();
        ASSERT_EQ(back.GetCount(), n);
        int differ = 0;
        for (int i = 0; i < n; ++i) {
            const double im = c.changes && i == point ? 1.0 : 0.0;
            if (back.GetX(i) != original.GetX(i) || back.GetY(i).re != original.GetY(i).re || back.GetY(i).im != im)
                ++differ;
        }
        EXPECT_EQ(differ, 0) << "points other than the row's own, or the row's own not as confirmed";
        // The next case starts from the table as it was.
        original.CopyTo(diagram->Data.Graphs.GetEditGraph(), true);
        diagram->Data.Graphs.FetchCurrentGraph();
    }
}

// The copied diagram's SVG shows what its PNG shows: the toolkit wrote the scale of the drawing
// with two decimals (0.0756 as 0.08), so the SVG drew the diagram 6 % too large and its numbers and
// legend names fell past the picture's edge. Rendered by its transforms beside the PNG: its ground
// covers the picture, and each long line of the plot lies where the PNG shows it.
TEST_F(DiagramFaultsUserTest, TheCopiedDiagramsSvgShowsWhatItsPngShows)
{
    GraphFromLine("f = x^2", L"f");
    ASSERT_TRUE(user::FocusForKeys(diagram));
    {
        DialogSteps steps({ FillAndPress<wxSingleChoiceDialog>(
            wxID_OK, [](wxSingleChoiceDialog& d) { d.SetSelection(3); }) }); // "Diagram with graphs"
        ASSERT_TRUE(user::ChooseMenu(frame, wxID_COPY));
        ASSERT_TRUE(SettleUntil([&] { return steps.AllGiven(); }));
    }
    ASSERT_TRUE(wxTheClipboard->Open());
    wxBitmapDataObject png;
    wxCustomDataObject svgData { wxDataFormat(kSvgMimeType) };
    const bool both = wxTheClipboard->GetData(png) && wxTheClipboard->GetData(svgData);
    wxTheClipboard->Close();
    ASSERT_TRUE(both) << "the copy offers a PNG and an SVG";
    const wxImage image = png.GetBitmap().ConvertToImage();
    const SvgDrawing svg = ReadSvgDrawing(std::string(static_cast<const char*>(svgData.GetData()), svgData.GetSize()));
    EXPECT_NEAR(svg.groundWidth, image.GetWidth(), 1.0);
    EXPECT_NEAR(svg.groundHeight, image.GetHeight(), 1.0);

    // Lines across more than half the picture: the plot's frame and grid.
    const wxColour ground(image.GetRed(0, 0), image.GetGreen(0, 0), image.GetBlue(0, 0));
    const auto inked = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < image.GetWidth() && y < image.GetHeight()
            && wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)) != ground;
    };
    int compared = 0;
    for (const SvgLine& line : svg.lines) {
        const bool across = line.y1 == line.y2 && std::fabs(line.x2 - line.x1) > image.GetWidth() / 2.0;
        const bool down = line.x1 == line.x2 && std::fabs(line.y2 - line.y1) > image.GetHeight() / 2.0;
        if (!across && !down)
            continue;
        ++compared;
        EXPECT_LE(std::max(line.x1, line.x2), image.GetWidth() + 1.0) << "a line past the picture's right edge";
        EXPECT_LE(std::max(line.y1, line.y2), image.GetHeight() + 1.0) << "a line past the picture's foot";
        // Its middle in the PNG, a few pixels along it (a dotted line has gaps) and one beside it.
        const int x = static_cast<int>(std::lround((line.x1 + line.x2) / 2));
        const int y = static_cast<int>(std::lround((line.y1 + line.y2) / 2));
        bool shown = false;
        for (int along = -4; along <= 4 && !shown; ++along)
            for (int beside = -1; beside <= 1 && !shown; ++beside)
                shown = across ? inked(x + along, y + beside) : inked(x + beside, y + along);
        EXPECT_TRUE(shown) << "the SVG's line through (" << x << ", " << y << ") is not in the PNG";
    }
    EXPECT_GT(compared, 2) << "the plot's lines were found in the SVG";
}

TEST_F(DiagramFaultsUserTest, TheCopyQuestionShowsAllFourItems)
{
    GraphFromLine("f = 2", L"f");
    ASSERT_TRUE(user::FocusForKeys(diagram));
    int shown = 0;
    {
        DialogSteps steps({ CountShownRows(shown) });
        ASSERT_TRUE(user::ChooseMenu(frame, wxID_COPY));
        ASSERT_TRUE(SettleUntil([&] { return steps.AllGiven(); }));
        Settle();
    }
    EXPECT_GE(shown, 4) << "\"Diagram with graphs\" is cut off";
}

TEST_F(DiagramFaultsUserTest, TheTiltedWheelBringsTheRightEdgeOfADiagramWiderThanTheWindowIntoView)
{
    wxWindow* top = wxTheApp->GetTopWindow();
    const wxRect kept = top->GetRect();
    top->SetSize(10, 20, 320, 400);
    Settle();
    const wxPoint onText(editor->GetClientSize().x / 2, 4);
    const auto rightEdgeShown = [&] {
        const int right = diagram->GetRect().GetRight();
        return right >= 0 && right < editor->GetClientSize().x;
    };
    ASSERT_GT(diagram->GetRect().GetRight(), editor->GetClientSize().x) << "the diagram reaches past the window";
    ASSERT_TRUE(user::FocusForKeys(editor));
    for (int i = 0; i < 40 && !rightEdgeShown(); ++i)
        ASSERT_TRUE(user::WheelAcross(editor, onText, 1));
    EXPECT_TRUE(SettleUntil(rightEdgeShown)) << "the diagram's right edge at " << diagram->GetRect().GetRight();
    for (int i = 0; i < 40 && editor->GetScrollX() > 0; ++i)
        ASSERT_TRUE(user::WheelAcross(editor, onText, -1));
    EXPECT_TRUE(SettleUntil([&] { return editor->GetScrollX() == 0; })) << "and back to the start";
    top->SetSize(kept);
    Settle();
}

TEST_F(DiagramFaultsUserTest, EachPastedDiagramLandsInSightClearOfTheOthers)
{
    GraphFromLine("f = 2", L"f");
    ASSERT_TRUE(user::FocusForKeys(diagram));
    {
        DialogSteps steps({ FillAndPress<wxSingleChoiceDialog>(
            wxID_OK, [](wxSingleChoiceDialog& d) { d.SetSelection(3); }) }); // "Diagram with graphs"
        ASSERT_TRUE(user::ChooseMenu(frame, wxID_COPY));
        ASSERT_TRUE(SettleUntil([&] { return steps.AllGiven(); }));
    }
    const auto diagrams = [&] {
        std::vector<wxWindow*> found;
        for (wxWindow* child : editor->GetChildren())
            if (dynamic_cast<TRVGraphControl*>(child) != nullptr)
                found.push_back(child);
        return found;
    };
    // Two pastes, then two new diagrams.
    for (std::size_t pasted = 1; pasted <= 4; ++pasted) {
        ASSERT_TRUE(user::FocusForKeys(editor));
        ASSERT_TRUE(user::ChooseMenu(frame, pasted <= 2 ? wxID_PASTE : wxXmlResource::GetXRCID("CMD_NEWDIAGRAM")));
        ASSERT_TRUE(SettleUntil([&] { return diagrams().size() == 1 + pasted; }));
        Settle();
        const std::vector<wxWindow*> shown = diagrams();
        const wxRect inSight(editor->GetClientSize());
        EXPECT_TRUE(inSight.Intersects(view->GetActiveDiagram()->GetRect())) << "window " << pasted << " out of sight";
        for (std::size_t a = 0; a < shown.size(); ++a)
            for (std::size_t b = a + 1; b < shown.size(); ++b)
                EXPECT_FALSE(shown[a]->GetRect().Intersects(shown[b]->GetRect()))
                    << "after paste " << pasted << ", diagram " << b << " covers diagram " << a;
    }
}

// The diagram commands of the menu bar and the diagram tool bar, whether each is shown enabled.
std::vector<std::pair<const char*, bool>> DiagramCommandsShown(wxFrame* frame)
{
    std::vector<std::pair<const char*, bool>> shown;
    for (const char* name : { "ICM_DELDIAG", "ICM_DIAGRAMOPTIONS" })
        shown.emplace_back(name, user::IsEnabledInMenu(frame, wxXmlResource::GetXRCID(name)));
    Settle();
    wxToolBar* tools = wxGetApp().GetDiagramToolBar();
    for (const char* name : { "ICM_DIAGRAMOPTIONS", "CMD_AUTOX", "CMD_INCREASE", "CMD_LEGENDONTOP" })
        shown.emplace_back(name, tools != nullptr && tools->GetToolEnabled(wxXmlResource::GetXRCID(name)));
    return shown;
}

TEST_F(DiagramFaultsUserTest, AfterADiagramIsDeletedTheWorksheetHasTheKeyboardAndDiagramCommandsAreGreyed)
{
    for (const bool another : { false, true }) {
        SCOPED_TRACE(another ? "another diagram stays" : "the only diagram");
        NewWorksheetTest::TearDown();
        ASSERT_NO_FATAL_FAILURE(NewWorksheetTest::SetUp());
        // Both within the small virtual screen, side by side.
        diagram->SetSize(0, 0, 250, 150);
        TRVGraphControl* other = nullptr;
        if (another) {
            ASSERT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("CMD_NEWDIAGRAM")));
            ASSERT_TRUE(SettleUntil([&] { return view->GetActiveDiagram() != diagram; }));
            other = view->GetActiveDiagram();
            other->SetSize(260, 0, 250, 150);
        }
        user::Click(diagram, wxPoint(4, 100));
        ASSERT_TRUE(SettleUntil([&] { return diagram->IsSelected(); }));
        ASSERT_TRUE(user::FocusForKeys(diagram));
        {
            DialogSteps steps({ [](wxDialog&) { return static_cast<int>(wxID_YES); } }); // "Delete active window ?"
            ASSERT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("ICM_DELDIAG")));
            ASSERT_TRUE(SettleUntil([&] { return steps.AllGiven(); }));
        }
        ASSERT_TRUE(SettleUntil([&] {
            for (wxWindow* child : editor->GetChildren())
                if (child == diagram)
                    return false;
            return true;
        })) << "the diagram window is gone";
        diagram = nullptr;
        EXPECT_TRUE(SettleUntil([&] { return wxWindow::FindFocus() == editor; })) << "the worksheet has the keyboard";
        user::Type("k");
        EXPECT_TRUE(SettleUntil([&] { return wxString(editor->GetPlainText()) == "k"; })) << "a typed key went nowhere";
        for (const auto& [name, enabled] : DiagramCommandsShown(frame))
            EXPECT_FALSE(enabled) << name << " is offered with no diagram focused";
        if (other != nullptr) {
            user::Click(other, wxPoint(4, 100));
            ASSERT_TRUE(SettleUntil([&] { return other->IsSelected(); }));
            ASSERT_TRUE(user::FocusForKeys(other));
            for (const auto& [name, enabled] : DiagramCommandsShown(frame))
                EXPECT_TRUE(enabled) << name << " is greyed with the other diagram focused";
        }
    }
}

} // namespace
} // namespace rv::test
