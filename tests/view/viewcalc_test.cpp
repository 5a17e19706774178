// The calculation commands on the program's first worksheet, as a user runs them: lines typed into
// the worksheet editor, a diagram, "Update graph", "New graph" and "Update all graphs" from the
// menus, the questions and error messages answered, the graphs read back from the diagram.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/progdlg.h>
#include <wx/timer.h>

#include "app/macroobj.h"
#include "calcfixture.h"
#include "core/sharednames.h"
#include "diagram/graphmanager.h"
#include "dialogs/calcprogress.h"
#include "editor/editfind.h"
#include "parser/cpxobj.h"
#include "parser/errorcodes.h"
#include "support/dialoganswer.h"
#include "support/support.h"

namespace rv::test {
namespace {

// The entries of a function list from 1 on, each as its label, parameters, term and flags.
std::vector<std::wstring> EntryTexts(FunctionArrObj& list)
{
    std::vector<std::wstring> out;
    for (int i = 1; i <= list.GetLastIndex() && list.SetCurrent(i); ++i) {
        const CpxObj& entry = *list.GetCurrent();
        out.push_back(std::wstring(entry.label.GetData()) + L"|" + entry.parameters.GetData() + L"|"
            + entry.term.GetData() + L"|" + std::to_wstring(entry.flags));
    }
    return out;
}

class CalcTest : public WorksheetTest {
protected:
    GraphDataObj* Graph(const wchar_t* name) { return diagram->Data.Graphs.FindGraph(name); }

    // The X range 0..10 in steps of 1, so that X meets whole numbers exactly.
    void WholeNumberRange(int points = 11)
    {
        diagram->Data.XMode = 1;
        diagram->Data.XLog = 0;
        diagram->Data.CXMin = 0.0;
        diagram->Data.CXMax = points - 1.0;
        diagram->Data.Points = points;
    }

    // "Update graph" for the function on `line`, answering the question for a graph of a new name.
    void UpdateNew(int line, const wxString& name)
    {
        MoveCaret(line);
        wxTEST_DIALOG(Command("CMD_UPDATEGRAPH"), MessageAnswer("Graph with name '" + name + "' not found", wxID_YES));
    }

    void MoveCaret(int line)
    {
        const int offset = editor->GetLineStartOffset(line);
        editor->SetSelectionOffsets(offset, offset, false);
        editor->SetFocus();
    }
};

TEST_F(CalcTest, UpdateGraphGivesTheFunctionAtTheXStepsAndAFunctionMayReferToAnother)
{
    Type(L"f = SIN(X)\r\ng = 2*[f]+1");
    UpdateNew(0, "f");
    const GraphDataObj* f = Graph(L"f");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->GetCount(), diagram->Data.Points);
    const double step = (f->GetX(f->GetCount() - 1) - f->GetX(0)) / (f->GetCount() - 1);
    ASSERT_GT(step, 0.0);
    for (int i = 0; i < f->GetCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(f->GetX(i), f->GetX(0) + i * step, 1e-9);
        EXPECT_DOUBLE_EQ(f->GetY(i).re, std::sin(f->GetX(i)));
    }
    EXPECT_TRUE(view->GetRVDocument()->IsModified());

    UpdateNew(1, "g");
    const GraphDataObj* g = Graph(L"g");
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->GetCount(), f->GetCount());
    for (int i = 0; i < g->GetCount(); ++i)
        EXPECT_DOUBLE_EQ(g->GetY(i).re, 2.0 * std::sin(g->GetX(i)) + 1.0);

    // Once the graph is there, an update replaces its points without a question.
    Type(L"f = COS(X)\r\ng = 2*[f]+1");
    MoveCaret(0);
    Command("CMD_UPDATEGRAPH");
    EXPECT_EQ(diagram->Data.Graphs.GetGraphCount(), 2);
    f = Graph(L"f");
    EXPECT_DOUBLE_EQ(f->GetY(3).re, std::cos(f->GetX(3)));
    EXPECT_EQ(view->GetCalculation().GetProgressDialog(), nullptr);
}

TEST_F(CalcTest, AnUnansweredQuestionForANewGraphStoresNothing)
{
    Type(L"f = X");
    MoveCaret(0);
    wxTEST_DIALOG(Command("CMD_UPDATEGRAPH"), MessageAnswer("Graph with name 'f' not found", wxID_NO));
    EXPECT_FALSE(diagram->Data.Graphs.HasGraphs());
}

// The caret goes to the fault in the line, wherever the term begins: the editor keeps the label f
// as [f], and the head may have a parameter text and any spacing.
TEST_F(CalcTest, TheErrorPositionIsFoundInTheLineText)
{
    const struct {
        const wchar_t* line;
        int position;
        int column;
    } cases[] = {
        { L"f(x) = x^2+[q]", 4, 11 },
        { L"[g](x)=x^2+[q]", 4, 11 },
        { L"h   =   2*X+[q]", 4, 12 },
        { L"k=[q]", 0, 2 },
        { L"3*X+[q]", 4, 4 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << wxString(c.line));
        Type((std::wstring(L"a = 1\r\n") + c.line).c_str());
        view->ReadFunctions(*view->GetCalculation().GetFunctionList(), true, nullptr);
        const ParserFehlerRec error(kErrUnknownLabel, c.position, 2, false, 0.0);
        wxTEST_DIALOG(view->ShowCalcError(error, true, nullptr), MessageAnswer("Unknown label !", wxID_YES));
        EXPECT_EQ(CaretOffset(), 7 + c.column);
        EXPECT_EQ(view->GetCalculation().GetFunctionList()->GetIndex(), 2);
    }
}

TEST_F(CalcTest, TheErrorMessageNamesTheCodeAndTheLastX)
{
    Type(L"a = 1\r\nb = 2");
    MoveCaret(0);
    const struct {
        ParserFehlerRec error;
        bool offer;
        const char* message;
        int answer;
    } cases[] = {
        { ParserFehlerRec(kErrMathUnknown, 0, 2, false, 0.0), true, "Unknown error !\n\nShow error position ?",
            wxID_NO },
        // The X value in the configured number format (a fresh user's: fixed, six digits).
        { ParserFehlerRec(kErrDivisionByZero, 0, 2, true, 2.5), true,
            "Division by zero !\nLast X value was 2.50000.\n\nShow error position ?", wxID_NO },
        // Function index 0 and an entry beyond the editor's lines never offer the position.
        { ParserFehlerRec(kErrOverflow, 3, 0, false, 0.0), true, "Overflow !", wxID_OK },
        { ParserFehlerRec(kErrOverflow, 3, 9, false, 0.0), true, "Overflow !", wxID_OK },
        { ParserFehlerRec(kErrSyntax, 3, 2, false, 0.0), false, "Syntax error occured !", wxID_OK },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        class Exact : public wxExpectModalBase<wxMessageDialog, Exact> {
        public:
            Exact(wxString text, int answer) : text_(std::move(text)), answer_(answer) { }

        protected:
            int OnInvoked(wxMessageDialog* dialog) const override
            {
                EXPECT_EQ(dialog->GetMessage(), text_);
                EXPECT_EQ(dialog->GetCaption(), "Ravelo Vektis");
                return answer_;
            }

        private:
            wxString text_;
            int answer_;
        };
        wxTEST_DIALOG(view->ShowCalcError(c.error, c.offer, nullptr), Exact(c.message, c.answer));
        EXPECT_EQ(CaretOffset(), 0);
    }
}

// A function with a parameter text other than ('graph') is refused before anything is calculated,
// with the caret offered at the start of its term.
TEST_F(CalcTest, AFunctionWithParametersIsASyntaxErrorWithTheCaretAtItsTerm)
{
    for (const wchar_t* line : { L"f(x) = SIN(X)", L"f('')  =SIN(X)", L"f(abc)=   SIN(X)" }) {
        SCOPED_TRACE(testing::Message() << wxString(line));
        Type((std::wstring(L"a = 1\r\n") + line).c_str());
        const int term = static_cast<int>(std::wstring(line).find(L"SIN"));
        MoveCaret(1);
        wxTEST_DIALOG(Command("CMD_UPDATEGRAPH"), MessageAnswer("Syntax error occured !", wxID_YES));
        EXPECT_EQ(CaretOffset(), 7 + term);
        EXPECT_FALSE(diagram->Data.Graphs.HasGraphs());
    }
    Type(L"f('nowhere') = SIN(X)");
    MoveCaret(0);
    wxTEST_DIALOG(Command("CMD_UPDATEGRAPH"),
        MessageAnswer("Graph specified as function parameter not found in current diagram !", wxID_NO));
}

TEST_F(CalcTest, AFunctionOverTheXValuesOfAGraphNamedInItsParameterText)
{
    WholeNumberRange();
    Type(L"base = X\r\nf('base') = 10*X");
    UpdateNew(0, "base");
    UpdateNew(1, "f");
    const GraphDataObj* f = Graph(L"f");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetCount(), 11);
    EXPECT_DOUBLE_EQ(f->GetY(4).re, 40.0);
}

// An evaluation error half-way leaves the graph as it was and shows the message with the X of the
// fault; the caret goes to the fault.
TEST_F(CalcTest, AnErrorHalfWayKeepsThePreviousGraph)
{
    WholeNumberRange();
    Type(L"f = X");
    UpdateNew(0, "f");
    ASSERT_NE(Graph(L"f"), nullptr);
    const GraphDataObj before = *Graph(L"f");

    Type(L"f =  1/(X-5)");
    MoveCaret(0);
    wxTEST_DIALOG(Command("CMD_UPDATEGRAPH"),
        MessageAnswer("Division by zero !\nLast X value was 5.00000.\n\nShow error position ?", wxID_YES));
    ASSERT_NE(Graph(L"f"), nullptr);
    EXPECT_FALSE(*Graph(L"f") != before);
    // The caret stands where the evaluator found the fault: behind the divisor it had just read,
    // counted from the term's start behind "=" and its two blanks.
    EXPECT_EQ(CaretOffset(), 5 + 7);
}

// Presses Cancel in the progress dialog as soon as it is shown, from a timer that runs while the
// dialog lets the toolkit run its events.
class CancelPresser {
public:
    // With a title, only while the dialog has that title.
    explicit CancelPresser(TRVView* view, const wxString& title = wxString())
    {
        timer_.Bind(wxEVT_TIMER, [this, view, title](wxTimerEvent&) {
            TRVBerechnenDlg* progress = view->GetCalculation().GetProgressDialog();
            if (progress == nullptr || progress->GetDialog() == nullptr || pressed_)
                return;
            wxProgressDialog* dialog = progress->GetDialog();
            if (!title.empty() && dialog->GetTitle() != title)
                return;
            wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
            click.SetEventObject(dialog->FindWindow(wxID_CANCEL));
            title_ = dialog->GetTitle();
            dialog->GetEventHandler()->ProcessEvent(click);
            pressed_ = true;
        });
        timer_.Start(5);
    }
    ~CancelPresser() { timer_.Stop(); }
    bool Pressed() const { return pressed_; }
    const wxString& Title() const { return title_; }

private:
    wxTimer timer_;
    wxString title_;
    bool pressed_ = false;
};

// The progress dialogs shown now, or made since the last idle time (a destroyed one stays listed
// until then).
int ProgressDialogs(bool destroyedToo)
{
    int count = 0;
    for (wxWindow* w : wxTopLevelWindows)
        if (dynamic_cast<wxProgressDialog*>(w) != nullptr && (destroyedToo || !w->IsBeingDeleted()))
            ++count;
    return count;
}

// Cancel during a long calculation: the diagram keeps the graph it had.
TEST_F(CalcTest, CancelDuringALongCalculationKeepsThePreviousGraph)
{
    Type(L"f = SIN(X)");
    UpdateNew(0, "f");
    ASSERT_NE(Graph(L"f"), nullptr);
    const GraphDataObj before = *Graph(L"f");

    diagram->Data.Points = DiagramOptionsBase::kMaxPoints;
    Type(L"f = COS(X)*SIN(X)^2");
    MoveCaret(0);
    // The user presses Cancel while the dialog shows the progress (shown at once here, as the
    // calculation may take less than the usual delay).
    const auto delay = TRVBerechnenDlg::SetShowDelay(std::chrono::milliseconds(0));
    {
        CancelPresser user(view);
        Command("CMD_UPDATEGRAPH");
        EXPECT_TRUE(user.Pressed());
    }
    TRVBerechnenDlg::SetShowDelay(delay);
    ASSERT_NE(Graph(L"f"), nullptr);
    EXPECT_FALSE(*Graph(L"f") != before);
    EXPECT_EQ(view->GetCalculation().GetProgressDialog(), nullptr);
}

// "Update all graphs" runs its functions under one progress dialog, which a short batch never
// shows; a cancel in the middle of a batch keeps the graph under calculation as it was and
// calculates no function after it.
TEST_F(CalcTest, UpdateAllGraphsShowsOneDialogOnlyForALongBatchAndACancelKeepsThePreviousGraphs)
{
    WholeNumberRange();
    Type(L"f = X\r\ng = 3\r\nh = 4");
    UpdateNew(0, "f");
    UpdateNew(1, "g");
    UpdateNew(2, "h");
    wxTheApp->ProcessIdle();

    Type(L"f = 2*X\r\ng = 5\r\nh = 6");
    editor->SetFocus();
    Command("CMD_UPDATEALLGRAPHS");
    EXPECT_EQ(ProgressDialogs(true), 0);
    EXPECT_DOUBLE_EQ(Graph(L"f")->GetY(4).re, 8.0);
    EXPECT_DOUBLE_EQ(Graph(L"h")->GetY(4).re, 6.0);

    // A long batch: g takes the most points a diagram allows. The dialog is asked for at once,
    // and the user cancels while g is calculated.
    const GraphDataObj gBefore = *Graph(L"g");
    const GraphDataObj hBefore = *Graph(L"h");
    diagram->Data.Points = DiagramOptionsBase::kMaxPoints;
    Type(L"f = 3*X\r\ng = COS(X)*SIN(X)^2\r\nh = 7");
    editor->SetFocus();
    const auto delay = TRVBerechnenDlg::SetShowDelay(std::chrono::milliseconds(0));
    {
        CancelPresser user(view, "Calculate 'g'");
        Command("CMD_UPDATEALLGRAPHS");
        EXPECT_TRUE(user.Pressed());
    }
    TRVBerechnenDlg::SetShowDelay(delay);
    // One dialog served f and g.
    EXPECT_EQ(ProgressDialogs(true), 1);
    EXPECT_EQ(Graph(L"f")->GetCount(), DiagramOptionsBase::kMaxPoints);
    EXPECT_FALSE(*Graph(L"g") != gBefore);
    EXPECT_FALSE(*Graph(L"h") != hBefore);
    EXPECT_EQ(view->GetCalculation().GetProgressDialog(), nullptr);
}

TEST_F(CalcTest, EveryParameterValueGivesAGraphOfItsOwn)
{
    WholeNumberRange();
    diagram->Data.Range.Mode = CalcRangeRec::kModeSweep;
    diagram->Data.Range.Start = 1.0;
    diagram->Data.Range.End = 3.0;
    diagram->Data.Range.Step = 1.0;
    Type(L"f = HI*X");
    MoveCaret(0);
    wxTEST_DIALOG(Command("CMD_UPDATEGRAPH"), MessageAnswer("Graph with name 'f Hi= 1.00 ' not found", wxID_YES),
        MessageAnswer("Graph with name 'f Hi= 2.00 ' not found", wxID_YES),
        MessageAnswer("Graph with name 'f Hi= 3.00 ' not found", wxID_YES));
    ASSERT_EQ(diagram->Data.Graphs.GetGraphCount(), 3);
    for (int a = 1; a <= 3; ++a) {
        const GraphDataObj* g = Graph(wxString::Format("f Hi= %d.00 ", a).wc_str());
        ASSERT_NE(g, nullptr) << a;
        EXPECT_DOUBLE_EQ(g->GetY(2).re, 2.0 * a);
    }
}

// "Update all graphs" recalculates the graphs named like a function, a label defined twice once
// with its later definition, and leaves graphs of no function alone.
TEST_F(CalcTest, UpdateAllGraphsRecalculatesTheGraphsOfFunctions)
{
    WholeNumberRange();
    Type(L"f = X\r\ng = 3");
    UpdateNew(0, "f");
    UpdateNew(1, "g");
    Type(L"f = X\r\ng = 3\r\nf = 2*X\r\nh = 7");
    editor->SetFocus();
    Command("CMD_UPDATEALLGRAPHS");
    EXPECT_EQ(diagram->Data.Graphs.GetGraphCount(), 2);
    EXPECT_DOUBLE_EQ(Graph(L"f")->GetY(4).re, 8.0);
    EXPECT_DOUBLE_EQ(Graph(L"g")->GetY(4).re, 3.0);
    EXPECT_EQ(Graph(L"h"), nullptr);
    EXPECT_EQ(view->GetActiveDiagram(), diagram);
}

// Each graph's function is found by its last definition however its label is written, a comment
// that reads like a definition is none, and a graph of no function stays as it was.
TEST_F(CalcTest, UpdateAllGraphsTakesEachFunctionsLastDefinition)
{
    struct Case {
        const wchar_t* lines;
        double f; // f at X = 4 after the update
    };
    const Case cases[] = {
        { L"f = X\r\n[f] = 2*X", 8.0 },
        { L"[f] = 3*X\r\ng = 1\r\nf = 4*X\r\n f = a comment", 16.0 },
        { L"f = 5*X\r\n f = 6*X", 20.0 },
        { L"a = 1\r\nf = [a]+X\r\na = 2\r\nf = [a]*X", 8.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.lines)));
        diagram->Data.Graphs.DeleteAllGraphs();
        WholeNumberRange();
        Type(L"f = X\r\nother = 1");
        UpdateNew(0, "f");
        UpdateNew(1, "other");
        Graph(L"other")->SetY(4, Cpx(99.0, 0.0));
        Type(c.lines);
        editor->SetFocus();
        Command("CMD_UPDATEALLGRAPHS");
        ASSERT_NE(Graph(L"f"), nullptr);
        EXPECT_DOUBLE_EQ(Graph(L"f")->GetY(4).re, c.f);
        EXPECT_DOUBLE_EQ(Graph(L"other")->GetY(4).re, 99.0);
    }
}

// With a parameter range every graph name carries the parameter: the update finds the function
// behind such names.
TEST_F(CalcTest, UpdateAllGraphsFindsTheFunctionBehindAParameterGraphName)
{
    WholeNumberRange();
    diagram->Data.Range.Mode = CalcRangeRec::kModeSweep;
    diagram->Data.Range.Start = 1.0;
    diagram->Data.Range.End = 3.0;
    diagram->Data.Range.Step = 1.0;
    Type(L"f = HI*X");
    MoveCaret(0);
    wxTEST_DIALOG(Command("CMD_UPDATEGRAPH"), MessageAnswer("Graph with name 'f Hi= 1.00 ' not found", wxID_YES),
        MessageAnswer("Graph with name 'f Hi= 2.00 ' not found", wxID_YES),
        MessageAnswer("Graph with name 'f Hi= 3.00 ' not found", wxID_YES));
    Type(L"g = 1\r\nf = 2*HI*X");
    editor->SetFocus();
    Command("CMD_UPDATEALLGRAPHS");
    ASSERT_EQ(diagram->Data.Graphs.GetGraphCount(), 3);
    for (int a = 1; a <= 3; ++a) {
        const GraphDataObj* g = Graph(wxString::Format("f Hi= %d.00 ", a).wc_str());
        ASSERT_NE(g, nullptr) << a;
        EXPECT_DOUBLE_EQ(g->GetY(2).re, 4.0 * a);
    }
}

// The automatic update after a single value touches only the diagrams that ask for it, and there
// only the graphs whose function depends on a line changed since.
TEST_F(CalcTest, TheAutomaticUpdateRecalculatesOnlyWhatDependsOnAChangedLine)
{
    WholeNumberRange();
    Type(L"f = X\r\nc = 3\r\ng = [c]*X");
    UpdateNew(0, "f");
    UpdateNew(2, "g");
    Graph(L"f")->SetY(4, Cpx(99.0, 0.0));
    Graph(L"g")->SetY(4, Cpx(99.0, 0.0));
    // The user changes c's line.
    const int c = editor->GetLineStartOffset(1) + 4;
    editor->SetSelectionOffsets(c, c + 1, false);
    editor->InsertText(L"5", false, true, false);
    ASSERT_TRUE(editor->IsLineMarked(2));

    diagram->Data.AutoUpdate = 0;
    view->GetCalculation().UpdateGraphs(false);
    EXPECT_DOUBLE_EQ(Graph(L"g")->GetY(4).re, 99.0);

    diagram->Data.AutoUpdate = 1;
    view->GetCalculation().UpdateGraphs(false);
    EXPECT_DOUBLE_EQ(Graph(L"g")->GetY(4).re, 20.0);
    EXPECT_DOUBLE_EQ(Graph(L"f")->GetY(4).re, 99.0);
    // The lines it used count as calculated now.
    EXPECT_FALSE(editor->IsLineMarked(2));
}

// The automatic update keeps the function list it read and reads again only the lines an edit
// changed, and finds what a reading of the whole worksheet finds: a changed definition still
// recalculates what depends on it, a line inserted or taken out moves the entries below it, and a
// new last definition of a function or a comment becoming one is the function from then on.
TEST_F(CalcTest, TheAutomaticUpdateReadsOnlyTheChangedLinesAndFindsWhatAWholeReadingFinds)
{
    WholeNumberRange();
    Type(L"f = X\r\nc = 3\r\n a comment\r\ng = [c]*X");
    UpdateNew(0, "f");
    UpdateNew(3, "g");
    // The update command read the list afresh: the automatic update reads it whole once.
    diagram->Data.AutoUpdate = 0;
    view->GetCalculation().UpdateGraphs(false);
    // Line `line` from column `from` to `to` replaced by `text`.
    const auto replace = [&](int line, int from, int to, const wchar_t* text) {
        const int start = editor->GetLineStartOffset(line);
        editor->SetSelectionOffsets(start + from, start + to, false);
        editor->InsertText(text, false, true, false);
    };
    const struct {
        const char* what;
        std::function<void()> edit;
        double f; // at X = 4 after the update; 99: not calculated again
        double g;
        long read; // lines read for it
    } steps[] = {
        { "a comment's text", [&] { replace(2, 1, 2, L"the"); }, 99.0, 99.0, 1 },
        { "c's definition", [&] { replace(1, 4, 5, L"5"); }, 99.0, 20.0, 1 },
        // The editor marks the line the new one was split from: f is calculated again.
        { "a line inserted above them all", [&] { replace(0, 0, 0, L"z = 1\r\n"); }, 4.0, 99.0, 1 },
        { "c's definition, moved down by it", [&] { replace(2, 4, 5, L"2"); }, 99.0, 8.0, 1 },
        { "that line taken out again", [&] { replace(0, 0, 7, L""); }, 4.0, 99.0, 0 },
        { "a later definition of g", [&] { replace(3, 9, 9, L"\r\ng = 10*X"); }, 99.0, 40.0, 1 },
        { "the comment becoming the last definition of f", [&] { replace(2, 0, 12, L"f = 3*X"); }, 12.0, 99.0, 1 },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        Graph(L"f")->SetY(4, Cpx(99.0, 0.0));
        Graph(L"g")->SetY(4, Cpx(99.0, 0.0));
        const long before = view->GetCalculation().GetGraphLinesRead();
        step.edit();
        // Read without a diagram to update, the list is what a reading of the whole text gives.
        diagram->Data.AutoUpdate = 0;
        view->GetCalculation().UpdateGraphs(false);
        FunctionArrObj whole;
        view->ReadFunctions(whole, true, nullptr);
        EXPECT_EQ(EntryTexts(*view->GetCalculation().GetFunctionList()), EntryTexts(whole));
        diagram->Data.AutoUpdate = 1;
        view->GetCalculation().UpdateGraphs(false);
        EXPECT_EQ(view->GetCalculation().GetGraphLinesRead() - before, step.read);
        EXPECT_DOUBLE_EQ(Graph(L"f")->GetY(4).re, step.f);
        EXPECT_DOUBLE_EQ(Graph(L"g")->GetY(4).re, step.g);
    }
}

// Both kept readings (the automatic update's function list and the value tip's) skip the lines
// the editor says an edit left alone: after every kind of edit a user makes, through the keys and
// commands the program takes them by, the update's list is what a whole reading gives and the tip
// shows the value the lines as they stand give. A way of changing lines that the editor did not
// record would leave a line read before the edit in either.
TEST_F(CalcTest, TheKeptReadingsFollowEveryKindOfEdit)
{
    const auto key = [&](wxEventType type, int code, int times = 1) {
        for (int i = 0; i < times; ++i) {
            wxKeyEvent event(type);
            event.m_keyCode = code;
            event.m_uniChar = static_cast<wxChar>(code);
            event.SetEventObject(editor);
            editor->GetEventHandler()->ProcessEvent(event);
        }
    };
    const auto type = [&](const wchar_t* text) {
        for (const wchar_t* c = text; *c != 0; ++c)
            key(wxEVT_CHAR, *c);
    };
    const auto caret = [&](int line, int column) {
        const int offset = editor->GetLineStartOffset(line) + column;
        editor->SetSelectionOffsets(offset, offset, false);
    };
    const auto menu = [&](int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        editor->GetEventHandler()->ProcessEvent(event);
    };
    TemporaryDirectory folder;
    const std::filesystem::path macro = folder / "edit.xml";
    std::ofstream(macro, std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Ravelo_Vektis_Macro version=\"1.0\"><CMD_EDITINSERT window=\""
        << editor->GetId()
        << "\" startx=\"0\" starty=\"2\" endx=\"0\" endy=\"2\">q = 1&#13;&#10;a = 3&#13;&#10;</CMD_EDITINSERT>"
           "</Ravelo_Vektis_Macro>";

    Type(L"a = 2\r\nb = [a]+1\r\n a comment\r\nc = [b]*2");
    diagram->Data.AutoUpdate = 0;
    wxString tip;
    // Both readings are made once whole.
    view->GetCalculation().UpdateGraphs(false);
    ASSERT_TRUE(view->GetCalculation().ComputeValueText(editor, 4, tip));
    EXPECT_EQ(tip, "Function value (x = 0) : 6");
    editor->SetFocus();
    const struct {
        const char* what;
        std::function<void()> edit;
        int line; // the entry of c
        const char* value; // the tip there; null: none
    } steps[] = {
        { "a key typed",
            [&] {
                caret(0, 5);
                type(L"5");
            },
            4, "52" },
        { "Return and a line typed",
            [&] {
                key(wxEVT_KEY_DOWN, WXK_RETURN);
                type(L"d = 1");
            },
            5, "52" },
        { "Backspace over a line and the line break before it", [&] { key(wxEVT_KEY_DOWN, WXK_BACK, 6); }, 4, "52" },
        { "Delete of the line break after a comment",
            [&] {
                caret(2, 10);
                key(wxEVT_KEY_DOWN, WXK_DELETE);
            },
            4, nullptr },
        { "Return that splits it again", [&] { key(wxEVT_KEY_DOWN, WXK_RETURN); }, 4, "52" },
        { "a paste of several lines",
            [&] {
                ASSERT_TRUE(wxTheClipboard->Open());
                wxTheClipboard->SetData(new wxTextDataObject("e = 3\r\nb = [e]*[a]\r\n"));
                wxTheClipboard->Close();
                caret(3, 0);
                menu(wxID_PASTE);
            },
            6, "150" },
        { "Undo", [&] { menu(wxID_UNDO); }, 4, "52" },
        { "Redo", [&] { menu(wxID_REDO); }, 6, "150" },
        // [b] finds the first definition again.
        { "a key typed into a label",
            [&] {
                caret(4, 1);
                type(L"b");
            },
            6, "52" },
        { "Replace all",
            [&] {
                EditFindReplace::Data& find = editor->GetFind().GetData();
                find.findText = "[a]";
                find.replaceText = "([a]+1)";
                find.down = true;
                caret(0, 0);
                editor->GetFind().Step(1);
            },
            6, "54" },
        { "a macro played back",
            [&] {
                ASSERT_TRUE(MacroObj::Current().Load(wxString(macro.string())));
                Command(rv::icm::kMacro);
                for (int i = 0; i < 100 && MacroObj::Current().IsPlaying(); ++i)
                    Settle();
                ASSERT_FALSE(MacroObj::Current().IsPlaying());
            },
            8, "10" },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const std::wstring before = std::wstring(editor->GetPlainText());
        step.edit();
        ASSERT_NE(std::wstring(editor->GetPlainText()), before);
        view->GetCalculation().UpdateGraphs(false);
        FunctionArrObj whole;
        view->ReadFunctions(whole, true, nullptr);
        EXPECT_EQ(EntryTexts(*view->GetCalculation().GetFunctionList()), EntryTexts(whole));
        tip.clear();
        EXPECT_EQ(view->GetCalculation().ComputeValueText(editor, step.line, tip), step.value != nullptr)
            << editor->GetPlainText();
        if (step.value != nullptr) {
            EXPECT_EQ(tip.ToStdString(), std::string("Function value (x = 0) : ") + step.value)
                << editor->GetPlainText();
        }
    }
}

TEST_F(CalcTest, BracketLabelsWrapsNamesButNotCommentsOrBracketedLabels)
{
    FunctionArrObj list;
    for (const wchar_t* label : { L"a", L"[b]", L" comment", L"", L"c" }) {
        list.Append();
        list->label = label;
    }
    list.SetCurrent(2);
    view->GetCalculation().BracketLabels(&list, 0, 0);
    const wchar_t* expected[] = { L"", L"[a]", L"[b]", L" comment", L"", L"[c]" };
    for (int i = 0; i <= list.GetLastIndex(); ++i) {
        list.SetCurrent(i);
        EXPECT_EQ(std::wstring(list->label.GetData()), expected[i]) << i;
    }
    FunctionArrObj part;
    part.Append();
    part->label = L"x";
    part.Append();
    part->label = L"y";
    view->GetCalculation().BracketLabels(&part, 2, 2);
    part.SetCurrent(1);
    EXPECT_EQ(std::wstring(part->label.GetData()), L"x");
}

TEST_F(CalcTest, InsertResultSelectsWithinTheInsertedText)
{
    Type(L"ab");
    editor->SetSelectionOffsets(1, 1, false);
    view->InsertResult(L"SIN(X)", 4, 5);
    EXPECT_EQ(std::wstring(editor->GetPlainText()), L"aSIN(X)b");
    int from = 0;
    int to = 0;
    editor->GetSelectionOffsets(from, to);
    EXPECT_EQ(from, 5);
    EXPECT_EQ(to, 6);
}

// A result put into the worksheet is held to the line bound as typed text is (here 10 bytes; in
// the program the 16 MB of one line): one that would make a longer line is turned down with the
// bound named, and the line and the selection stay as they were.
TEST_F(CalcTest, AResultThatMakesALineLongerThanAWorksheetHoldsIsTurnedDown)
{
    const std::size_t kept = SetPasteLineBytes(10);
    const std::unique_ptr<void, std::function<void(void*)>> restore(
        reinterpret_cast<void*>(1), [kept](void*) { SetPasteLineBytes(kept); });
    Type(L"abcdefgh");
    editor->SetSelectionOffsets(1, 1, false);
    wxString said;
    wxTEST_DIALOG(view->InsertResult(L"SIN(X)", 4, 5),
        DialogAnswer<wxMessageDialog>(
            [&said](wxMessageDialog& box) {
                said = box.GetMessage();
                return static_cast<int>(wxID_OK);
            },
            "the result turned down"));
    EXPECT_NE(said.find("a line of 14 bytes"), wxString::npos) << said;
    EXPECT_NE(said.find("at most 10 bytes"), wxString::npos) << said;
    EXPECT_EQ(std::wstring(editor->GetPlainText()), L"abcdefgh");
    int from = 0;
    int to = 0;
    editor->GetSelectionOffsets(from, to);
    EXPECT_EQ(from, 1);
    EXPECT_EQ(to, 1);
}

} // namespace
} // namespace rv::test
