// Diagram properties and Fourier mode as a user reaches them, in a worksheet the program opened
// from its file: each command chosen through the menu bar, enabled as the menu shows it while the
// diagram has the focus, its dialog answered inside the real modal loop; the diagram changes, the
// worksheet is modified and its file keeps the change. A double click on the diagram's title opens
// the properties at the "Styles" page.
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <vector>
#include <wx/checkbox.h>
#include <wx/docview.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "app/mainframe.h"
#include "app/myapp.h"
#include "apptest.h"
#include "diagram/diagramhost.h"
#include "diagram/diagramtexts.h"
#include "diagram/graphcontrol.h"
#include "dialogs/darstellungdlg.h"
#include "dialogs/fourierdlg.h"
#include "dialogs/graphdlg.h"
#include "dialogs/wertedlg.h"
#include "dialogsteps.h"
#include "editor/edit.h"
#include "parser/zahlformat.h"
#include "support/buttons.h"
#include "support/dialogguard.h"
#include "support/support.h"
#include "support/userway.h"
#include "view/trvview.h"
#include "worksheettest.h"

namespace rv::test {
namespace {

// Answers the one dialog of the command: `answer` sets its controls and names the button pressed.
class DialogAnswer : public wxModalDialogHook {
public:
    explicit DialogAnswer(std::function<int(TRVHilfeDlg&)> answer) : answer_(std::move(answer)) { Register(); }
    ~DialogAnswer() override { Unregister(); }
    int opened = 0;

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* d = dynamic_cast<TRVHilfeDlg*>(dialog);
        if (d == nullptr || opened > 0) {
            ADD_FAILURE() << "unexpected dialog \"" << dialog->GetTitle() << "\"";
            return wxID_CANCEL;
        }
        ++opened;
        const int button = answer_(*d);
        d->CallAfter([d, button] { EXPECT_TRUE(PressButton(d, button)) << "button " << button; });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override { }

private:
    std::function<int(TRVHilfeDlg&)> answer_;
    RealModalLoop realLoops_;
};

// Answers the dialogs of a command in the order they come: a properties dialog by pressing the
// button its answer names, a message box by noting its text and closing it with OK.
class DialogSequence : public wxModalDialogHook {
public:
    explicit DialogSequence(std::vector<std::function<int(TRVHilfeDlg&)>> answers) : answers_(std::move(answers))
    {
        Register();
    }
    ~DialogSequence() override { Unregister(); }
    bool AllGiven() const { return next_ == answers_.size(); }
    std::vector<wxString> messages;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
            messages.push_back(box->GetMessage());
            return wxID_OK;
        }
        auto* d = dynamic_cast<TRVHilfeDlg*>(dialog);
        if (d == nullptr) {
            ADD_FAILURE() << "unexpected dialog \"" << dialog->GetTitle() << "\"";
            return wxID_CANCEL;
        }
        int button = wxID_OK;
        if (next_ < answers_.size()) {
            button = answers_[next_++](*d);
        } else {
            // A dialog that keeps coming back is ended with valid values, so that the test ends.
            ADD_FAILURE() << "the properties dialog came back once more";
            d->FindTextCtrl("ID_PUNKTE")->SetValue("200");
        }
        d->CallAfter([d, button] { EXPECT_TRUE(PressButton(d, button)) << "button " << button; });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override { }

private:
    std::vector<std::function<int(TRVHilfeDlg&)>> answers_;
    std::size_t next_ = 0;
    RealModalLoop realLoops_;
};

TRVGraphControl* FirstDiagram(TRVView* view)
{
    for (wxWindow* child : view->GetEditor()->GetChildren())
        if (auto* diagram = dynamic_cast<TRVGraphControl*>(child))
            return diagram;
    return nullptr;
}

class DiagramPropertiesUserTest : public testing::Test {
protected:
    void SetUp() override
    {
        path = (folder / "diagram.kvx").string();
        view = Reopen(nullptr);
        ASSERT_NE(view, nullptr);
        diagram = FirstDiagram(view);
        ASSERT_NE(diagram, nullptr) << "a new worksheet comes with a diagram";
        frame = user::MenuFrame();
        ASSERT_NE(frame, nullptr);
    }

    void TearDown() override { made.CloseMade(); }

    // Saves the open worksheet (a new one when there is none), closes it and opens its file as
    // the program opens a file.
    TRVView* Reopen(TRVView* open)
    {
        RVDocManager& manager = *wxGetApp().GetDocManager();
        wxDocument* document = open != nullptr ? open->GetDocument() : manager.CreateDocument(wxEmptyString, wxDOC_NEW);
        EXPECT_NE(document, nullptr);
        if (document == nullptr)
            return nullptr;
        Settle();
        EXPECT_TRUE(document->OnSaveDocument(path));
        if (auto* documentView = dynamic_cast<TRVView*>(document->GetFirstView()))
            documentView->ClearModified();
        document->Modify(false);
        manager.CloseDocument(document, true);
        Settle();
        return OpenWorksheet(path);
    }

    // The command chosen through the menu bar while the diagram has the focus, answered.
    void Choose(const char* name, std::function<int(TRVHilfeDlg&)> answer)
    {
        const int id = wxXmlResource::GetXRCID(name);
        ASSERT_TRUE(user::FocusForKeys(diagram));
        ASSERT_TRUE(user::IsEnabledInMenu(frame, id));
        DialogAnswer hook(std::move(answer));
        ASSERT_TRUE(user::FocusForKeys(diagram));
        ASSERT_TRUE(user::ChooseMenu(frame, id));
        ASSERT_TRUE(WaitFor("the dialog to open", [&] { return hook.opened == 1; }));
        Settle();
    }

    // A graph made with New graph from values through the menu, its table typed into the data
    // points dialog a row a line.
    void GraphFromTypedTable(const wxString& name, const std::vector<wxString>& rows)
    {
        ASSERT_TRUE(user::FocusForKeys(diagram));
        DialogSteps steps({ FillAndPress<TRVGraphDlg>(
                                wxID_NO, [name](TRVGraphDlg& d) { d.FindTextCtrl("ID_GRAPHTEXT")->SetValue(name); }),
            [rows](wxDialog& dialog) {
                auto* values = dynamic_cast<TRVWerteDlg*>(&dialog);
                EXPECT_NE(values, nullptr) << "\"" << dialog.GetTitle() << "\"";
                if (values == nullptr)
                    return static_cast<int>(wxID_CANCEL);
                values->CallAfter([values, rows] {
                    values->Raise();
                    EXPECT_TRUE(SettleUntil([values] { return wxWindow::FindFocus() == values->GetEditor(); }))
                        << "the keyboard is in the table's editor";
                    for (std::size_t i = 0; i < rows.size(); ++i) {
                        if (i > 0)
                            user::Press(WXK_RETURN);
                        user::Type(rows[i]);
                    }
                    EXPECT_TRUE(PressButton(values, wxID_OK));
                });
                return static_cast<int>(wxID_NONE);
            } });
        ASSERT_TRUE(user::ChooseMenu(frame, XRCID("ICM_GRAPHFROMVALUES")));
        ASSERT_TRUE(WaitFor(
            "the typed graph", [&] { return steps.AllGiven() && diagram->FindGraph(name.wc_str()) != nullptr; }));
        Settle();
    }

    // The post-processor switched on with `term`, or off, in the diagram properties.
    void PostProcessor(const char* term)
    {
        Choose("ICM_DIAGRAMOPTIONS", [term](TRVHilfeDlg& d) {
            d.FindCheckBox("ID_POSTPROC")->SetValue(term != nullptr);
            d.FindTextCtrl("ID_POSTTERM")->Enable(term != nullptr);
            if (term != nullptr)
                d.FindTextCtrl("ID_POSTTERM")->SetValue(term);
            return int(wxID_OK);
        });
    }

    bool Modified()
    {
        return WaitFor("the worksheet to be modified", [&] { return view->GetDocument()->IsModified(); });
    }

    TemporaryDirectory folder;
    std::string path;
    MadeWorksheets made;
    TRVView* view = nullptr;
    TRVGraphControl* diagram = nullptr;
    wxFrame* frame = nullptr;
};

TEST_F(DiagramPropertiesUserTest, PropertiesFromTheMenuChangeTheDiagramAndItsFile)
{
    Choose("ICM_DIAGRAMOPTIONS", [](TRVHilfeDlg& d) {
        d.FindTextCtrl("ID_PUNKTE")->SetValue("321");
        d.FindTextCtrl("ID_DIAGTEXT")->SetValue("mine");
        d.FindCheckBox("ID_DIAGTITEL")->SetValue(true);
        return int(wxID_OK);
    });
    EXPECT_EQ(diagram->Data.Points, 321);
    EXPECT_STREQ(diagram->Data.Settings[0].Title.GetText(), L"mine");
    EXPECT_TRUE(Modified()) << "the worksheet is modified";

    view = Reopen(view);
    ASSERT_NE(view, nullptr);
    TRVGraphControl* reopened = FirstDiagram(view);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->Data.Points, 321);
    EXPECT_STREQ(reopened->Data.Settings[0].Title.GetText(), L"mine");
    EXPECT_NE(reopened->Data.Settings[0].Mode & DiagramSettings::kModeCustomTitle, 0);
}

// A refused entry brings the dialog back with the entries kept; Cancel there gives up the command
// and closes the dialog, with the diagram as it was, instead of asking for the refused value again.
TEST_F(DiagramPropertiesUserTest, CancelAfterARefusedEntryClosesTheDialogAndChangesNothing)
{
    const std::int32_t points = diagram->Data.Points;
    view->GetDocument()->Modify(false);
    ASSERT_TRUE(user::FocusForKeys(diagram));
    DialogSequence answers({
        [](TRVHilfeDlg& d) {
            d.FindTextCtrl("ID_PUNKTE")->SetValue("1");
            d.FindTextCtrl("ID_DIAGTEXT")->SetValue("kept for the second round");
            return int(wxID_OK);
        },
        [](TRVHilfeDlg& d) {
            EXPECT_EQ(d.FindTextCtrl("ID_DIAGTEXT")->GetValue(), "kept for the second round");
            return int(wxID_CANCEL);
        },
    });
    ASSERT_TRUE(user::ChooseMenu(frame, XRCID("ICM_DIAGRAMOPTIONS")));
    ASSERT_TRUE(WaitFor("the dialogs to be answered", [&] { return answers.AllGiven(); }));
    Settle();
    ASSERT_EQ(answers.messages.size(), 1u) << "only the refusal of the OK is reported";
    EXPECT_EQ(answers.messages[0], "Number of points must be between 2 and 2000000 !");
    EXPECT_EQ(diagram->Data.Points, points);
    EXPECT_STRNE(diagram->Data.Settings[0].Title.GetText(), L"kept for the second round");
    EXPECT_FALSE(view->GetDocument()->IsModified());
}

TEST_F(DiagramPropertiesUserTest, FourierModeFromTheMenuSetsUpTheSumAndItsFileKeepsIt)
{
    Choose("ICM_FOURDIALOG", [](TRVHilfeDlg& d) {
        d.FindTextCtrl("ID_FOUTEXT")->SetValue("0.5");
        d.FindTextCtrl("ID_FOUOBW")->SetValue("5");
        d.FindRadioButton("ID_SW31")->SetValue(true);
        return int(wxID_OK);
    });
    EXPECT_EQ(diagram->Data.Range.Mode, CalcRangeRec::kModeFourier);
    EXPECT_STREQ(diagram->Data.PostProcTerm.GetText(), L"2\\pi*y+1\\2");
    EXPECT_EQ(diagram->Data.PostProc, 1);
    EXPECT_TRUE(Modified()) << "the worksheet is modified";

    view = Reopen(view);
    ASSERT_NE(view, nullptr);
    TRVGraphControl* reopened = FirstDiagram(view);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->Data.Range.Mode, CalcRangeRec::kModeFourier);
    EXPECT_EQ(reopened->Data.Range.Start, 0.5);
    EXPECT_EQ(reopened->Data.Range.End, 5.5);
    EXPECT_STREQ(reopened->Data.PostProcTerm.GetText(), L"2\\pi*y+1\\2");
    EXPECT_STREQ(reopened->Data.Settings[0].Title.GetText(), L"Fourier summing-Values 0 to 1");
    EXPECT_EQ(reopened->Data.Settings[0].XAxes.Slot(0).Max, 1.5);

    // Fourier mode shows ticked in the menu now.
    diagram = reopened;
    frame = user::MenuFrame();
    ASSERT_TRUE(user::FocusForKeys(diagram));
    const wxString item = user::MenuPathOf(frame, XRCID("ICM_FOURDIALOG"));
    ASSERT_FALSE(item.empty());
    ASSERT_TRUE(user::IsEnabledInMenu(frame, item));
    EXPECT_TRUE(user::FindMenuItem(frame, item)->IsChecked());
}

TEST_F(DiagramPropertiesUserTest, ADoubleClickOnTheTitleOpensTheStylesPage)
{
    // The window moves to the worksheet's left edge, inside the small virtual screen.
    diagram->Move(0, diagram->GetPosition().y);
    Settle();
    const RVDiagObj& first = diagram->GetDiagram(false);
    wxPoint title(-1, -1);
    const wxSize size = diagram->GetClientSize();
    for (int y = 0; y < size.y && title.x < 0; y += 2)
        for (int x = 0; x < size.x; x += 2)
            if (first.HitTitle(x, y) && first.HitTitle(x + 4, y + 4)) {
                title = wxPoint(x + 2, y + 2);
                break;
            }
    ASSERT_GE(title.x, 0) << "the diagram shows its title";
    ASSERT_TRUE(user::FocusForKeys(diagram));
    wxString page;
    DialogAnswer hook([&page](TRVHilfeDlg& d) {
        const auto* book = dynamic_cast<wxNotebook*>(d.FindWindow(XRCID("ID_NOTEBOOK")));
        page = book->GetPageText(static_cast<std::size_t>(book->GetSelection()));
        return int(wxID_CANCEL);
    });
    user::DoubleClick(diagram, title);
    ASSERT_TRUE(WaitFor("the dialog to open", [&] { return hook.opened == 1; }));
    EXPECT_EQ(page, "Styles");
}

// The post-processor switched on in the properties, then the range increased and the increase
// taken back with the undo key and brought again with the redo key: the graph goes on passing
// through the term each time, as it did before.
TEST_F(DiagramPropertiesUserTest, UndoAndRedoKeepThePostProcessorOfTheGraphs)
{
    TRVEdit* editor = view->GetEditor();
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Type("h = X");
    ASSERT_TRUE(WaitFor("the typed line in the editor", [&] { return wxString(editor->GetPlainText()) == "h = X"; }));
    user::Press('G', wxMOD_CONTROL); // New graph
    ASSERT_TRUE(WaitFor("the graph h", [&] { return diagram->FindGraph(L"h") != nullptr; }));
    Choose("ICM_DIAGRAMOPTIONS", [](TRVHilfeDlg& d) {
        d.FindCheckBox("ID_POSTPROC")->SetValue(true);
        d.FindTextCtrl("ID_POSTTERM")->SetValue("2*y");
        return int(wxID_OK);
    });
    ASSERT_EQ(diagram->Data.PostProc, 1);
    // The points the diagram draws and the copies write.
    const auto doubled = [this] {
        const GraphDataObj& shown = diagram->Data.Graphs.GetCurrentGraph();
        if (shown.GetCount() < 2)
            return false;
        for (int i = 0; i < shown.GetCount(); ++i)
            if (shown.GetY(i).re != 2 * shown.GetX(i) || shown.GetX(i) == 0)
                return false;
        return true;
    };
    ASSERT_TRUE(WaitFor("the post-processor to double the graph", doubled)) << "the post-processor doubles the graph";

    const AxisRec& x = diagram->Data.Settings[0].XAxes.Slot(0);
    const double width = x.Max - x.Min;
    ASSERT_TRUE(user::FocusForKeys(diagram));
    ASSERT_TRUE(user::ChooseMenu(frame, XRCID("CMD_INCREASE")));
    ASSERT_TRUE(WaitFor("the increased range", [&] { return x.Max - x.Min < width; })) << "the range is increased";
    ASSERT_TRUE(user::FocusForKeys(diagram));
    user::Press('Z', wxMOD_CONTROL); // Undo
    ASSERT_TRUE(WaitFor("the increase to be taken back", [&] { return x.Max - x.Min == width; }))
        << "the increase is taken back";
    EXPECT_TRUE(doubled()) << "after undo";
    user::Press('Y', wxMOD_CONTROL); // Redo
    ASSERT_TRUE(WaitFor("the increase to come back", [&] { return x.Max - x.Min < width; }))
        << "the increase comes back";
    EXPECT_TRUE(doubled()) << "after redo";
}

// Five digits of resolution write "-500.00m": the numbers get the room they take, on the first
// drawing after the dialog, and the window's texts stay readable and uncovered.
TEST_F(DiagramPropertiesUserTest, AFinerResolutionKeepsEveryNumberInsideTheWindow)
{
    Choose("ICM_DIAGRAMOPTIONS", [](TRVHilfeDlg& d) {
        d.FindSpinCtrl("ID_NUMDIGITS")->SetValue(5);
        d.FindTextCtrl("ID_Y1")->SetValue("-0.5");
        d.FindTextCtrl("ID_Y2")->SetValue("0.5");
        return int(wxID_OK);
    });
    ASSERT_EQ(diagram->Data.Settings[0].NumDigits, 5);
    ASSERT_EQ(diagram->Data.Settings[0].YAxes.Slot(0).Min, -0.5);
    ASSERT_TRUE(WaitFor("a valid layout", [&] { return diagram->IsLayoutValid(); }));
    ExpectTextsReadableAndUncovered(diagram);
}

// With five digits of resolution and the range ends shown, the ends carry five digits as the ticks
// do (they kept three: "1.00" and "10.0"), and the X numbers stand a blank apart at any width of the
// window (they touched).
TEST_F(DiagramPropertiesUserTest, EndValuesTakeTheResolutionAndNumbersStayApart)
{
    Choose("ICM_DIAGRAMOPTIONS", [](TRVHilfeDlg& d) {
        d.FindSpinCtrl("ID_NUMDIGITS")->SetValue(5);
        d.FindTextCtrl("ID_X1")->SetValue("1");
        d.FindTextCtrl("ID_X2")->SetValue("10");
        d.FindCheckBox("ID_SW23")->SetValue(true);
        return int(wxID_OK);
    });
    ASSERT_EQ(diagram->Data.Settings[0].NumDigits, 5);
    ASSERT_TRUE(diagram->Data.Settings[0].Mode & DiagramSettings::kModeEndValues);
    const wxSize kept = diagram->GetSize();
    for (const int width : { kept.x, 420, 330, 260 }) {
        SCOPED_TRACE(width);
        diagram->SetSize(wxSize(width, kept.y));
        diagram->InvalidateLayout();
        diagram->Refresh();
        ASSERT_TRUE(WaitFor("a valid layout", [&] { return diagram->IsLayoutValid(); }));
        std::vector<wxRect> numbers;
        std::vector<std::wstring> texts;
        for (const TextBox& box : TextsOf(diagram)) {
            if (box.what.find(L"diagram 1 X number") == 0) {
                numbers.push_back(box.rect);
                texts.push_back(box.what);
            }
        }
        ASSERT_GE(texts.size(), 2u);
        EXPECT_EQ(texts[0], L"diagram 1 X number \"1.0000\"");
        EXPECT_EQ(texts[1], L"diagram 1 X number \"10.000\"");
        RVDiagObj& shown = diagram->GetDiagram(false);
        wxClientDC dc(diagram);
        ScopedDiagramMeasurer measurer(dc);
        const int blank = MeasureText(shown.CreateFont(shown.AxisFont), L" ", 1).width;
        std::sort(numbers.begin(), numbers.end(), [](const wxRect& a, const wxRect& b) { return a.x < b.x; });
        for (std::size_t i = 1; i < numbers.size(); ++i)
            EXPECT_GE(numbers[i].x - numbers[i - 1].GetRight() - 1, blank)
                << "X numbers at " << numbers[i - 1].x << " and " << numbers[i].x;
    }
    diagram->SetSize(kept);
}

// The second diagram shares the window's height: its texts and those of the first stay readable.
TEST_F(DiagramPropertiesUserTest, ASecondDiagramFromTheMenuKeepsTheTextsReadable)
{
    Choose("CMD_SECONDDIAGRAM", [](TRVHilfeDlg& d) {
        d.FindChoice("ID_CONVERSION")->SetSelection(2); // "Absolute"
        return int(wxID_OK);
    });
    ASSERT_TRUE(diagram->IsSecondDiagramShown());
    ASSERT_TRUE(WaitFor("a valid layout", [&] { return diagram->IsLayoutValid(); }));
    for (const int active : { 1, 0 }) {
        SCOPED_TRACE(active);
        diagram->SelectDiagram(active, false);
        ExpectTextsReadableAndUncovered(diagram);
    }
}

// The page the properties dialog shows.
int PageShown(TRVHilfeDlg& d)
{
    const auto* book = dynamic_cast<wxNotebook*>(d.FindWindow(XRCID("ID_NOTEBOOK")));
    return book != nullptr ? book->GetSelection() : -1;
}

// A command of the diagram chosen through the menu bar while the diagram has the focus, its
// dialogs answered in turn; the messages it showed.
std::vector<wxString> ChooseAnswered(
    wxFrame* frame, TRVGraphControl* diagram, const char* name, std::vector<std::function<int(TRVHilfeDlg&)>> answers)
{
    EXPECT_TRUE(user::FocusForKeys(diagram));
    DialogSequence sequence(std::move(answers));
    EXPECT_TRUE(user::ChooseMenu(frame, XRCID(name)));
    EXPECT_TRUE(SettleUntil([&] { return sequence.AllGiven(); }));
    Settle();
    return sequence.messages;
}

// Text that is no number in a number field is refused where it stands: OK says which field it
// is, the dialog stays on that field's page with the entries kept, and the corrected value is
// taken. Before, "abc" in "from" became 0 without a word.
TEST_F(DiagramPropertiesUserTest, TextThatIsNoNumberIsRefusedOnItsPage)
{
    int pageAfterRefusal = -1;
    const std::vector<wxString> messages = ChooseAnswered(frame, diagram, "ICM_DIAGRAMOPTIONS", { [&](TRVHilfeDlg& d) {
        d.FindTextCtrl("ID_X1")->SetValue("abc");
        d.FindTextCtrl("ID_X2")->SetValue("30");
        // Behind the press of OK the answer comes back once more, as the user looks again.
        d.CallAfter([&d, &pageAfterRefusal] {
            d.CallAfter([&d, &pageAfterRefusal] {
                ASSERT_TRUE(d.IsModal()) << "the refused entry closed the dialog";
                pageAfterRefusal = PageShown(d);
                d.FindTextCtrl("ID_X1")->SetValue("5");
                EXPECT_TRUE(PressButton(&d, wxID_OK));
            });
        });
        return int(wxID_OK);
    } });
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Invalid entry !\n\nX axis: \"abc\"");
    EXPECT_EQ(pageAfterRefusal, kPropertiesAxisPage);
    EXPECT_EQ(diagram->Data.Settings[0].XAxes.Slot(0).Min, 5);
    EXPECT_EQ(diagram->Data.Settings[0].XAxes.Slot(0).Max, 30);
}

// A value the command's checks refuse brings the dialog back on the page of that value, not on
// the page the command opened it at; the same for the same scale on ranges too far apart, which
// before did nothing and said nothing.
TEST_F(DiagramPropertiesUserTest, ARefusedValueBringsTheDialogBackOnItsPage)
{
    const struct {
        const char* what;
        std::function<void(TRVHilfeDlg&)> refused;
        std::function<void(TRVHilfeDlg&)> corrected;
        const char* message;
        int page;
    } cases[] = {
        { "one point", [](TRVHilfeDlg& d) { d.FindTextCtrl("ID_PUNKTE")->SetValue("1"); },
            [](TRVHilfeDlg& d) { d.FindTextCtrl("ID_PUNKTE")->SetValue("200"); },
            "Number of points must be between 2 and 2000000 !", kPropertiesCalculationPage },
        { "same scale",
            [](TRVHilfeDlg& d) {
                d.FindTextCtrl("ID_X1")->SetValue("0");
                d.FindTextCtrl("ID_X2")->SetValue("20");
                d.FindTextCtrl("ID_Y1")->SetValue("0");
                d.FindTextCtrl("ID_Y2")->SetValue("1000");
                d.FindCheckBox("ID_SAMEXANDYSCALING")->SetValue(true);
            },
            [](TRVHilfeDlg& d) { d.FindTextCtrl("ID_Y2")->SetValue("100"); },
            "Same X and Y scaling needs X and Y ranges within a factor of ten !", kPropertiesAxisPage },
        // A Fourier counter with Start, End and Step all 0 was refused as "Too many steps".
        { "Fourier counter without a step",
            [](TRVHilfeDlg& d) {
                d.FindRadioButton("ID_HIMODE23")->SetValue(true);
                for (const char* field : { "ID_HISTARTWERT", "ID_HIENDWERT", "ID_HISCHRITTWEITE" })
                    d.FindTextCtrl(field)->SetValue("0");
            },
            [](TRVHilfeDlg& d) { d.FindTextCtrl("ID_HISCHRITTWEITE")->SetValue("1"); }, "The step of 'Hi' is 0 !",
            kPropertiesHiPage },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int reopenedAt = -1;
        const std::vector<wxString> messages = ChooseAnswered(frame, diagram, "ICM_DIAGRAMOPTIONS",
            { [&](TRVHilfeDlg& d) {
                 // Opened from the menu on the first page; the styles page is where the user left it.
                 dynamic_cast<wxNotebook*>(d.FindWindow(XRCID("ID_NOTEBOOK")))->SetSelection(kPropertiesStylesPage);
                 c.refused(d);
                 return int(wxID_OK);
             },
                [&](TRVHilfeDlg& d) {
                    reopenedAt = PageShown(d);
                    c.corrected(d);
                    return int(wxID_OK);
                } });
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], c.message);
        EXPECT_EQ(reopenedAt, c.page);
    }
    EXPECT_EQ(diagram->Data.Points, 200);
    EXPECT_NE(diagram->Data.Settings[0].SameXAndYScale, 0);
}

// A post-processor term that the parser cannot read was taken without a word and drew every graph
// as 0: OK refuses it with the parser's message and the dialog stays on its page with the entries
// kept. The status bar's readout then follows the values drawn with the corrected term (it kept
// the value of the term before).
TEST_F(DiagramPropertiesUserTest, AnUnreadablePostProcessorTermIsRefusedAndTheReadoutFollowsTheGraph)
{
    TRVEdit* editor = view->GetEditor();
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Type("h = X");
    ASSERT_TRUE(WaitFor("the typed line in the editor", [&] { return wxString(editor->GetPlainText()) == "h = X"; }));
    user::Press('G', wxMOD_CONTROL); // New graph
    ASSERT_TRUE(WaitFor("the graph h", [&] { return diagram->FindGraph(L"h") != nullptr; }));
    ASSERT_TRUE(user::FocusForKeys(diagram));
    ASSERT_TRUE(user::ChooseMenu(frame, XRCID("CMD_MAX")));
    ASSERT_TRUE(WaitFor("the readout of the graph's point", [&] { return !diagram->GetStatusText().empty(); }));
    const wxString before = diagram->GetStatusText();

    int pageAfterRefusal = -1;
    wxString keptTitle;
    const std::vector<wxString> messages = ChooseAnswered(frame, diagram, "ICM_DIAGRAMOPTIONS", { [&](TRVHilfeDlg& d) {
        d.FindCheckBox("ID_POSTPROC")->SetValue(true);
        d.FindTextCtrl("ID_POSTTERM")->Enable(true);
        d.FindTextCtrl("ID_POSTTERM")->SetValue("Y*(");
        d.FindTextCtrl("ID_DIAGTEXT")->SetValue("kept");
        d.CallAfter([&d, &pageAfterRefusal, &keptTitle] {
            d.CallAfter([&d, &pageAfterRefusal, &keptTitle] {
                ASSERT_TRUE(d.IsModal()) << "the unreadable term closed the dialog";
                pageAfterRefusal = PageShown(d);
                keptTitle = d.FindTextCtrl("ID_DIAGTEXT")->GetValue();
                d.FindTextCtrl("ID_POSTTERM")->SetValue("3*Y");
                EXPECT_TRUE(PressButton(&d, wxID_OK));
            });
        });
        return int(wxID_OK);
    } });
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Value invalid !\n\nPost processor: \"Y*(\"");
    EXPECT_EQ(pageAfterRefusal, kPropertiesCalculationPage);
    EXPECT_EQ(keptTitle, "kept");
    EXPECT_STREQ(diagram->Data.PostProcTerm.GetText(), L"3*Y");
    EXPECT_EQ(diagram->Data.PostProc, 1);
    const GraphDataObj& shown = diagram->Data.Graphs.GetCurrentGraph();
    ASSERT_GT(shown.GetCount(), 1);
    EXPECT_EQ(shown.GetY(1).re, 3 * shown.GetX(1));
    // The readout " X: 10.0000 , Y: 30.0000 " of the point the cursor stands on, now drawn at 3 Y.
    const wxString readout = diagram->GetStatusText();
    EXPECT_NE(readout, before);
    double x = 0;
    double y = 0;
    ASSERT_TRUE(readout.AfterFirst(':').BeforeFirst(',').Strip(wxString::both).ToCDouble(&x)) << readout;
    ASSERT_TRUE(readout.AfterLast(':').Strip(wxString::both).ToCDouble(&y)) << readout;
    EXPECT_NE(x, 0);
    EXPECT_DOUBLE_EQ(y, 3 * x) << readout;
}

// Update graph with a Fourier diagram focused looked the graph's name up as a label, but the name
// carries the diagram's range ("f F Hi=..."): it said "Graph specified as function parameter not
// found" and calculated nothing. The function is found without the range, and its graph is
// calculated again.
TEST_F(DiagramPropertiesUserTest, UpdateGraphRecalculatesAFourierGraph)
{
    Choose("ICM_FOURDIALOG", [](TRVHilfeDlg& d) {
        d.FindTextCtrl("ID_FOUTEXT")->SetValue("0.5");
        d.FindTextCtrl("ID_FOUOBW")->SetValue("5");
        d.FindRadioButton("ID_SW31")->SetValue(true);
        return int(wxID_OK);
    });
    ASSERT_EQ(diagram->Data.Range.Mode, CalcRangeRec::kModeFourier);
    TRVEdit* editor = view->GetEditor();
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Type("f = 1");
    ASSERT_TRUE(WaitFor("the typed line in the editor", [&] { return wxString(editor->GetPlainText()) == "f = 1"; }));
    user::Press('G', wxMOD_CONTROL); // New graph
    ASSERT_TRUE(WaitFor("the Fourier graph of f", [&] { return diagram->Data.Graphs.GetGraphCount() == 1; }));
    const wxString name(diagram->GetCurrentGraphName());
    ASSERT_TRUE(name.StartsWith("f ")) << name;
    const auto points = [this] {
        const GraphDataObj& graph = diagram->Data.Graphs.GetCurrentGraph();
        std::vector<double> ys;
        for (int i = 0; i < graph.GetCount(); ++i)
            ys.push_back(graph.GetY(i).re);
        return ys;
    };
    const std::vector<double> before = points();
    ASSERT_GT(before.size(), 1u);

    // The function changed, the diagram focused, Update graph chosen from the menu.
    ASSERT_TRUE(editor->SetSelectionOffsets(4, 5, false));
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Type("3");
    ASSERT_TRUE(WaitFor("the changed line in the editor", [&] { return wxString(editor->GetPlainText()) == "f = 3"; }));
    ASSERT_TRUE(user::FocusForKeys(diagram));
    const int update = XRCID("CMD_UPDATEGRAPH");
    ASSERT_TRUE(user::IsEnabledInMenu(frame, update));
    ASSERT_TRUE(user::ChooseMenu(frame, update));
    EXPECT_TRUE(WaitFor("the graph calculated again", [&] { return points() != before; }));
    EXPECT_EQ(diagram->Data.Graphs.GetGraphCount(), 1);
    EXPECT_EQ(wxString(diagram->GetCurrentGraphName()), name);
}

// X and Y of the status bar's readout (" X: 1.00000 , Y: 841.470m").
bool ReadoutPoint(const wxString& text, double& x, double& y)
{
    const int xAt = text.Find("X:");
    const int yAt = text.Find(" Y:");
    if (xAt == wxNOT_FOUND || yAt == wxNOT_FOUND || yAt < xAt)
        return false;
    const ZahlFormatObj format;
    const wxString xText = text.Mid(static_cast<std::size_t>(xAt) + 2).BeforeFirst(',').Strip(wxString::both);
    const wxString yText = text.Mid(static_cast<std::size_t>(yAt) + 3).Strip(wxString::both);
    x = format.ToDouble(xText.wc_str());
    y = format.ToDouble(yText.wc_str());
    return !xText.empty() && !yText.empty();
}

// Whether the status bar's readout gives the point the active diagram's cursor stands on, at the
// value `drawn` of its X; without `drawn`, whether it is empty.
bool ReadoutShows(TRVGraphControl* diagram, const std::function<double(double)>& drawn)
{
    const wxString readout = wxGetApp().GetStatusBar()->GetStatusText(kReadoutStatusField);
    if (!drawn)
        return readout.empty();
    double x = 0;
    double y = 0;
    if (!ReadoutPoint(readout, x, y) || !diagram->Data.Graphs.HasGraphs())
        return false;
    const GraphDataObj& graph = diagram->Data.Graphs.GetCurrentGraph();
    const int at = static_cast<int>(diagram->GetActiveDiag().GetCurrentPointIndex());
    const double cursorX = graph.GetX(at);
    const double tolerance = 1e-5;
    return std::abs(x - cursorX) <= tolerance * std::max(1.0, std::abs(cursorX))
        && std::abs(y - drawn(x)) <= tolerance * std::max(1.0, std::abs(drawn(x)));
}

// After every change of the values drawn, the status bar's readout gives the value of the graph
// as drawn at the point the cursor stands on, or nothing once there is no graph. It kept the value
// from before the change (with a new post-processor term, the old term's value; with "Y*2", the
// value a third of the function) until the cursor moved.
TEST_F(DiagramPropertiesUserTest, TheReadoutFollowsEveryChangeOfTheValuesDrawn)
{
    TRVEdit* editor = view->GetEditor();
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Type("s = SIN(X)+2");
    ASSERT_TRUE(
        WaitFor("the typed line in the editor", [&] { return wxString(editor->GetPlainText()) == "s = SIN(X)+2"; }));
    user::Press('G', wxMOD_CONTROL); // New graph
    ASSERT_TRUE(WaitFor("the graph s", [&] { return diagram->FindGraph(L"s") != nullptr; }));
    ASSERT_TRUE(user::FocusForKeys(diagram));
    ASSERT_TRUE(user::ChooseMenu(frame, XRCID("CMD_MAX")));

    const auto readout = [] { return wxGetApp().GetStatusBar()->GetStatusText(kReadoutStatusField); };
    const auto shows = [this](const std::function<double(double)>& drawn) { return ReadoutShows(diagram, drawn); };
    ASSERT_TRUE(WaitFor("the readout of the graph", [&] { return shows([](double x) { return std::sin(x) + 2; }); }))
        << readout();

    const auto properties = [this](std::function<void(TRVHilfeDlg&)> set) {
        return [this, set] {
            Choose("ICM_DIAGRAMOPTIONS", [set](TRVHilfeDlg& d) {
                set(d);
                return int(wxID_OK);
            });
        };
    };
    const auto term = [properties](const char* text) {
        return properties([text](TRVHilfeDlg& d) {
            d.FindCheckBox("ID_POSTPROC")->SetValue(true);
            d.FindTextCtrl("ID_POSTTERM")->Enable(true);
            d.FindTextCtrl("ID_POSTTERM")->SetValue(text);
        });
    };
    const auto conversion = [properties](int item) {
        return properties([item](TRVHilfeDlg& d) { d.FindChoice("ID_CONVERSION")->SetSelection(item); });
    };
    const auto key = [this](int code) {
        return [this, code] {
            ASSERT_TRUE(user::FocusForKeys(diagram));
            user::Press(code, wxMOD_CONTROL);
        };
    };
    const auto third = [](double x) { return (std::sin(x) + 2) * 0.3333333333333333; };
    const auto twice = [](double x) { return (std::sin(x) + 2) * 2; };
    const struct {
        const char* what;
        std::function<void()> act;
        std::function<double(double)> drawn;
    } steps[] = {
        { "a third by the post-processor", term("Y*0.3333333333333333"), third },
        { "twice by the post-processor", term("Y*2"), twice },
        { "the change undone", key('Z'), third },
        { "the change redone", key('Y'), twice },
        { "shown in dB", conversion(3), [twice](double x) { return 20 * std::log10(twice(x)); } },
        { "shown as the real part again", conversion(0), twice },
        { "a logarithmic Y axis", properties([](TRVHilfeDlg& d) { d.FindCheckBox("ID_YLOG")->SetValue(true); }),
            twice },
        { "the function changed and its graph updated from its line",
            [&] {
                ASSERT_TRUE(editor->SetSelectionOffsets(4, 10, true));
                ASSERT_TRUE(user::FocusForKeys(editor));
                user::Type("COS(X)");
                ASSERT_TRUE(WaitFor("the changed line in the editor",
                    [&] { return wxString(editor->GetPlainText()) == "s = COS(X)+2"; }));
                user::Press('K', wxMOD_CONTROL); // Update graph
            },
            [](double x) { return (std::cos(x) + 2) * 2; } },
        { "the graph deleted",
            [&] {
                ASSERT_TRUE(user::FocusForKeys(diagram));
                ASSERT_TRUE(user::ChooseMenu(frame, XRCID("CMD_DELETEGRAPH")));
            },
            nullptr },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_NO_FATAL_FAILURE(step.act());
        EXPECT_TRUE(WaitFor("the readout of the values drawn", [&] { return shows(step.drawn); })) << readout();
    }
}

// The second diagram's cursor: its readout follows the values it draws after a change of the
// post-processor and of its display mode; after undo, which makes the first diagram the active one,
// the readout is the first diagram's.
TEST_F(DiagramPropertiesUserTest, TheSecondDiagramsReadoutFollowsItsValuesDrawn)
{
    TRVEdit* editor = view->GetEditor();
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Type("s = SIN(X)-2");
    ASSERT_TRUE(
        WaitFor("the typed line in the editor", [&] { return wxString(editor->GetPlainText()) == "s = SIN(X)-2"; }));
    user::Press('G', wxMOD_CONTROL); // New graph
    ASSERT_TRUE(WaitFor("the graph s", [&] { return diagram->FindGraph(L"s") != nullptr; }));
    Choose("CMD_SECONDDIAGRAM", [](TRVHilfeDlg& d) {
        d.FindChoice("ID_CONVERSION")->SetSelection(2); // "Absolute"
        return int(wxID_OK);
    });
    ASSERT_TRUE(diagram->IsSecondDiagramShown());
    ASSERT_TRUE(user::FocusForKeys(diagram));
    user::Press(WXK_DOWN, wxMOD_SHIFT);
    ASSERT_TRUE(WaitFor("the second diagram active", [&] { return diagram->GetActiveDiagramIndex() == 1; }));
    ASSERT_TRUE(user::ChooseMenu(frame, XRCID("CMD_MAX")));
    const auto readout = [] { return wxGetApp().GetStatusBar()->GetStatusText(kReadoutStatusField); };
    const auto absolute = [](double x) { return 2 - std::sin(x); };
    ASSERT_TRUE(WaitFor("the readout of the second diagram", [&] { return ReadoutShows(diagram, absolute); }))
        << readout();

    const struct {
        const char* what;
        std::function<void(TRVHilfeDlg&)> set; // null: the undo key
        int active; // the diagram whose cursor the readout follows then
        std::function<double(double)> drawn;
    } steps[] = {
        { "three times by the post-processor",
            [](TRVHilfeDlg& d) {
                d.FindCheckBox("ID_POSTPROC")->SetValue(true);
                d.FindTextCtrl("ID_POSTTERM")->Enable(true);
                d.FindTextCtrl("ID_POSTTERM")->SetValue("3*Y");
            },
            1, [absolute](double x) { return 3 * absolute(x); } },
        { "shown in dB", [](TRVHilfeDlg& d) { d.FindChoice("ID_CONVERSION")->SetSelection(3); }, 1,
            [absolute](double x) { return 20 * std::log10(3 * absolute(x)); } },
        // Undo makes the first diagram the active one.
        { "the change undone", nullptr, 0, [](double x) { return 3 * (std::sin(x) - 2); } },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.set) {
            Choose("ICM_DIAGRAMOPTIONS", [&step](TRVHilfeDlg& d) {
                EXPECT_TRUE(d.GetTitle().EndsWith("#2")) << d.GetTitle();
                step.set(d);
                return int(wxID_OK);
            });
        } else {
            ASSERT_TRUE(user::FocusForKeys(diagram));
            user::Press('Z', wxMOD_CONTROL);
        }
        ASSERT_TRUE(WaitFor("the active diagram", [&] { return diagram->GetActiveDiagramIndex() == step.active; }));
        EXPECT_TRUE(WaitFor("the readout of the values drawn", [&] { return ReadoutShows(diagram, step.drawn); }))
            << readout();
    }
}

// A point with a complex Y under the post-processor Y*3, with the cursor moved onto it by the
// keys: the status bar read "Y: 0.00000" and the diagram drew it at 0 (the real parser of the term
// refused the complex value). It reads where each display mode puts (5+2j)*3.
TEST_F(DiagramPropertiesUserTest, AComplexPointUnderThePostProcessorIsReadWhereTheDiagramShowsIt)
{
    ASSERT_NO_FATAL_FAILURE(GraphFromTypedTable("c", { "1 5 2", "1 2", "3 4" }));
    ASSERT_EQ(diagram->FindGraph(L"c")->GetY(0), Cpx(5, 2));
    ASSERT_NO_FATAL_FAILURE(PostProcessor("Y*3"));
    ASSERT_TRUE(user::FocusForKeys(diagram));
    for (int i = 0; i < 3; ++i)
        user::Press(WXK_LEFT);
    const auto readout = [] { return wxGetApp().GetStatusBar()->GetStatusText(kReadoutStatusField); };
    const auto onFirstPointAt = [this](double value) {
        return diagram->GetActiveDiag().GetCurrentPointIndex() == 0
            && ReadoutShows(diagram, [value](double) { return value; });
    };
    ASSERT_TRUE(WaitFor("the readout of the complex point", [&] { return onFirstPointAt(15); })) << readout();

    const double abs = std::hypot(15.0, 6.0);
    const struct {
        const char* what;
        int item; // of "Conversion"
        double shown;
    } modes[] = {
        { "imaginary part", 1, 6 },
        { "absolute value", 2, abs },
        { "absolute value in dB", 3, 20 * std::log10(abs) },
        { "phase", 4, std::atan2(6.0, 15.0) * 180 / std::numbers::pi },
        { "real part", 0, 15 },
    };
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.what);
        Choose("ICM_DIAGRAMOPTIONS", [&mode](TRVHilfeDlg& d) {
            d.FindChoice("ID_CONVERSION")->SetSelection(mode.item);
            return int(wxID_OK);
        });
        EXPECT_TRUE(WaitFor("the readout of the complex point", [&] { return onFirstPointAt(mode.shown); }))
            << readout();
    }
    // The next point is real: 2 * 3.
    ASSERT_TRUE(user::FocusForKeys(diagram));
    user::Press(WXK_RIGHT);
    EXPECT_TRUE(WaitFor("the readout of the real point", [&] {
        return diagram->GetActiveDiag().GetCurrentPointIndex() == 1
            && ReadoutShows(diagram, [](double) { return 6.0; });
    })) << readout();
}

// The value table of a graph the diagram shows through its post-processor holds the graph's own
// values and said nothing of it (a Fourier graph's table listed 0.9022 where the diagram and the
// readout showed 1.0744): the dialog says that its Y values are before the post-processor, and
// names the term. Without the post-processor it says nothing.
TEST_F(DiagramPropertiesUserTest, TheValueTableSaysItsValuesAreBeforeThePostProcessor)
{
    ASSERT_NO_FATAL_FAILURE(GraphFromTypedTable("p", { "1 5", "2 7" }));
    // The data points dialog from the menu, read once it is on the screen and closed with Cancel:
    // its note (empty without one) and its table.
    const auto table = [this](wxString& note, wxString& text) {
        ASSERT_TRUE(user::FocusForKeys(diagram));
        bool read = false;
        DialogSteps steps({ [&](wxDialog& dialog) {
            auto* d = dynamic_cast<TRVWerteDlg*>(&dialog);
            EXPECT_NE(d, nullptr) << "\"" << dialog.GetTitle() << "\"";
            if (d == nullptr)
                return static_cast<int>(wxID_CANCEL);
            d->CallAfter([&, d] {
                EXPECT_TRUE(SettleUntil([d] { return d->IsShownOnScreen(); })) << "the dialog on the screen";
                text = d->GetEditor()->GetPlainText();
                auto* line = dynamic_cast<wxStaticText*>(d->FindWindow("ID_VALUESNOTE"));
                note = line != nullptr && line->IsShownOnScreen() ? line->GetLabel() : wxString();
                note.Replace("\n", " "); // wrapped to the table's width
                if (line != nullptr) {
                    // Whole, above the table.
                    const wxRect shown = line->GetScreenRect();
                    const wxRect client(d->ClientToScreen(wxPoint(0, 0)), d->GetClientSize());
                    EXPECT_LT(shown.GetBottom(), d->GetEditor()->GetScreenRect().GetTop());
                    EXPECT_TRUE(client.Contains(shown)) << "the note within the dialog";
                    EXPECT_GE(shown.GetHeight(), line->GetBestSize().GetHeight());
                }
                read = true;
                EXPECT_TRUE(PressButton(d, wxID_CANCEL));
            });
            return static_cast<int>(wxID_NONE);
        } });
        ASSERT_TRUE(user::ChooseMenu(frame, XRCID("ICM_GRAPHVALUETABLE")));
        ASSERT_TRUE(WaitFor("the data points dialog read and closed", [&] { return read && steps.AllGiven(); }));
        Settle();
    };
    wxString note;
    wxString text;
    ASSERT_NO_FATAL_FAILURE(table(note, text));
    EXPECT_EQ(note, "");

    ASSERT_NO_FATAL_FAILURE(PostProcessor("Y*3"));
    ASSERT_EQ(diagram->Data.Graphs.GetCurrentGraph().GetY(1), Cpx(21, 0)) << "the diagram shows 7 * 3";
    ASSERT_NO_FATAL_FAILURE(table(note, text));
    EXPECT_EQ(note,
        "The Y values are the graph's own, before the post-processor \"Y*3\" of the diagram; the diagram and "
        "its readout show them after it.");
    // The values stay the graph's own.
    EXPECT_TRUE(text.Contains(" 7")) << text;
    EXPECT_FALSE(text.Contains("21")) << text;

    ASSERT_NO_FATAL_FAILURE(PostProcessor(nullptr));
    ASSERT_NO_FATAL_FAILURE(table(note, text));
    EXPECT_EQ(note, "");
}

// A 50-harmonic unit step at 500 Hz set up in the Fourier options, its graph made from the line
// "f = 1": each point is the exact finite sum of the harmonics at its X, sum of sin(k 2 pi 500 X) / k
// over k = 1, 3, ..., 101, and the readout shows it through the post-processor 2/pi Y + 1/2 where
// the cursor stands. The synthesis was up to 0.014 off (1.07435 for 1.07186 at -1.5 ms).
TEST_F(DiagramPropertiesUserTest, AFourierGraphIsTheExactSumOfItsHarmonics)
{
    Choose("ICM_FOURDIALOG", [](TRVHilfeDlg& d) {
        d.FindTextCtrl("ID_FOUTEXT")->SetValue("500");
        d.FindTextCtrl("ID_FOUOBW")->SetValue("50");
        d.FindRadioButton("ID_SW31")->SetValue(true); // "V_alues from 1 to 0"
        return int(wxID_OK);
    });
    ASSERT_EQ(diagram->Data.Range.Mode, CalcRangeRec::kModeFourier);
    TRVEdit* editor = view->GetEditor();
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Type("f = 1");
    ASSERT_TRUE(WaitFor("the typed line in the editor", [&] { return wxString(editor->GetPlainText()) == "f = 1"; }));
    user::Press('G', wxMOD_CONTROL); // New graph
    ASSERT_TRUE(WaitFor("the Fourier graph of f", [&] { return diagram->Data.Graphs.GetGraphCount() == 1; }));
    const auto exact = [](double x) {
        long double sum = 0;
        for (int k = 1; k <= 101; k += 2)
            sum += std::sin(k * 2 * std::numbers::pi_v<long double> * 500 * static_cast<long double>(x)) / k;
        return static_cast<double>(sum);
    };
    const GraphDataObj& graph = diagram->Data.Graphs.GetEditGraph();
    ASSERT_EQ(graph.GetCount(), 200);
    EXPECT_DOUBLE_EQ(graph.GetX(0), -1.5e-3);
    for (int i = 0; i < graph.GetCount(); ++i)
        EXPECT_NEAR(graph.GetY(i).re, exact(graph.GetX(i)), 1e-12) << "X = " << graph.GetX(i);

    const auto readout = [] { return wxGetApp().GetStatusBar()->GetStatusText(kReadoutStatusField); };
    const auto drawn = [&exact](double x) { return 2 / std::numbers::pi * exact(x) + 0.5; };
    ASSERT_TRUE(user::FocusForKeys(diagram));
    ASSERT_TRUE(user::ChooseMenu(frame, XRCID("CMD_MAX")));
    EXPECT_TRUE(WaitFor("the readout at the highest point", [&] { return ReadoutShows(diagram, drawn); })) << readout();
    // The cursor moved on by the keys.
    ASSERT_TRUE(user::FocusForKeys(diagram));
    for (int i = 0; i < 3; ++i) {
        user::Press(WXK_LEFT);
        EXPECT_TRUE(WaitFor("the readout where the cursor stands", [&] { return ReadoutShows(diagram, drawn); }))
            << readout();
    }
}

// Answers the message boxes of a command, Yes where the box asks, and notes their texts; any
// other dialog is a fault.
class MessageAnswers : public wxModalDialogHook {
public:
    MessageAnswers() { Register(); }
    ~MessageAnswers() override { Unregister(); }
    std::vector<wxString> messages;

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        if (box == nullptr) {
            ADD_FAILURE() << "unexpected dialog \"" << dialog->GetTitle() << "\"";
            return wxID_CANCEL;
        }
        messages.push_back(box->GetMessage());
        return (box->GetMessageDialogStyle() & wxYES_NO) != 0 ? wxID_YES : wxID_OK;
    }
    void Exit(wxDialog*) override { }
};

// A change of the Fourier settings changes the range text that every new graph's name carries.
// Update graph with the diagram focused took off only the text of the range as it is now, so the
// function of a graph calculated before the change was not found ("The worksheet has no function
// "p F Hi= 500m- 5.50  d 1.00 "") and nothing was calculated. The function is found whatever range
// its graph's name carries, and Update graph goes on as from the function's line: the graph of the
// range as it is now is not there, and with Yes to the question it is made. A graph whose function
// is gone gets the message, which names the function.
TEST_F(DiagramPropertiesUserTest, UpdateGraphFindsTheFunctionAfterTheFourierSettingsChanged)
{
    const auto fourier = [this](const char* harmonics) {
        Choose("ICM_FOURDIALOG", [harmonics](TRVHilfeDlg& d) {
            d.FindTextCtrl("ID_FOUTEXT")->SetValue("0.5");
            d.FindTextCtrl("ID_FOUOBW")->SetValue(harmonics);
            d.FindRadioButton("ID_SW30")->SetValue(true);
            return int(wxID_OK);
        });
    };
    ASSERT_NO_FATAL_FAILURE(fourier("5"));
    TRVEdit* editor = view->GetEditor();
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Type("p = 1");
    ASSERT_TRUE(WaitFor("the typed line in the editor", [&] { return wxString(editor->GetPlainText()) == "p = 1"; }));
    user::Press('G', wxMOD_CONTROL); // New graph
    ASSERT_TRUE(WaitFor("the Fourier graph of p", [&] { return diagram->Data.Graphs.GetGraphCount() == 1; }));
    const wxString first(diagram->GetCurrentGraphName());
    ASSERT_TRUE(first.StartsWith("p F Hi=")) << first;

    ASSERT_NO_FATAL_FAILURE(fourier("2"));
    const int endOfText = static_cast<int>(editor->GetTextLength());
    ASSERT_TRUE(editor->SetSelectionOffsets(endOfText, endOfText, true));
    {
        MessageAnswers answers;
        ASSERT_TRUE(user::FocusForKeys(diagram));
        ASSERT_EQ(wxString(diagram->GetCurrentGraphName()), first);
        user::Press('K', wxMOD_CONTROL); // Update graph
        ASSERT_TRUE(WaitFor("the graph of the new range", [&] { return diagram->Data.Graphs.GetGraphCount() == 2; }))
            << (answers.messages.empty() ? wxString("no message") : answers.messages.front());
        ASSERT_EQ(answers.messages.size(), 1u);
        EXPECT_TRUE(answers.messages[0].StartsWith("Graph with name 'p F Hi=")) << answers.messages[0];
        EXPECT_TRUE(answers.messages[0].EndsWith("' not found, create new graph ?")) << answers.messages[0];
    }
    const wxString second(diagram->GetCurrentGraphName());
    EXPECT_TRUE(second.StartsWith("p F Hi=")) << second;
    EXPECT_NE(second, first);
    EXPECT_GT(diagram->Data.Graphs.GetCurrentGraph().GetCount(), 1);
    int from = 0;
    int to = 0;
    editor->GetSelectionOffsets(from, to);
    EXPECT_EQ(from, 0) << "the caret goes to the function's line";

    // The function renamed: its graph has none, and the message names the one it lacks.
    ASSERT_TRUE(editor->SetSelectionOffsets(0, 1, true));
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Type("q");
    ASSERT_TRUE(WaitFor("the renamed line in the editor", [&] { return wxString(editor->GetPlainText()) == "q = 1"; }));
    ASSERT_TRUE(user::FocusForKeys(diagram));
    ASSERT_EQ(wxString(diagram->GetCurrentGraphName()), second);
    MessageAnswers answers;
    user::Press('K', wxMOD_CONTROL); // Update graph
    ASSERT_TRUE(WaitFor("the message", [&] { return !answers.messages.empty(); }));
    EXPECT_EQ(answers.messages[0].ToStdString(),
        ("Graph specified as function parameter not found in current diagram !\n\nThe worksheet has no function "
         "\"p\" for the graph \""
            + second + "\".")
            .ToStdString());
    Settle();
    EXPECT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(diagram->Data.Graphs.GetGraphCount(), 2);
}

// Update all graphs right after a switch to Fourier mode passed over the graph made before it: its
// name lacks the text the Fourier range adds to every new graph's name, so no function was found
// for it, and nothing was drawn or said. Its function is found as Update graph finds it, and is
// calculated in the new mode: the graph of the new name is not there, and with Yes to the question
// it is made. That name is the function's and the Fourier description, so a description that
// repeats the function's name shows it twice ("sq sq"). The next Update all graphs updates that
// graph without a question.
TEST_F(DiagramPropertiesUserTest, UpdateAllGraphsAfterASwitchToFourierModeCalculatesInTheNewMode)
{
    TRVEdit* editor = view->GetEditor();
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Type("sq = 1");
    ASSERT_TRUE(WaitFor("the typed line in the editor", [&] { return wxString(editor->GetPlainText()) == "sq = 1"; }));
    user::Press('G', wxMOD_CONTROL); // New graph
    ASSERT_TRUE(WaitFor("the graph sq", [&] { return diagram->FindGraph(L"sq") != nullptr; }));
    Choose("ICM_FOURDIALOG", [](TRVHilfeDlg& d) {
        d.FindTextCtrl("ID_FOUDESC")->SetValue("square");
        d.FindTextCtrl("ID_FOUTEXT")->SetValue("100");
        d.FindTextCtrl("ID_FOUOBW")->SetValue("50");
        d.FindRadioButton("ID_SW30")->SetValue(true);
        return int(wxID_OK);
    });
    ASSERT_EQ(diagram->Data.Range.Mode, CalcRangeRec::kModeFourier);
    ASSERT_TRUE(editor->SetSelectionOffsets(0, 0, true));
    {
        MessageAnswers answers;
        ASSERT_TRUE(user::FocusForKeys(editor));
        user::Press('L', wxMOD_CONTROL); // Update all graphs
        ASSERT_TRUE(WaitFor("the graph in Fourier mode", [&] { return diagram->FindGraph(L"sq square") != nullptr; }))
            << (answers.messages.empty() ? wxString("nothing said") : answers.messages.front());
        ASSERT_EQ(answers.messages.size(), 1u);
        EXPECT_EQ(answers.messages[0], "Graph with name 'sq square' not found, create new graph ?");
    }
    const GraphDataObj* fourier = diagram->FindGraph(L"sq square");
    ASSERT_NE(fourier, nullptr);
    ASSERT_GT(fourier->GetCount(), 1);
    const double first = fourier->GetY(1).re;
    EXPECT_NE(diagram->FindGraph(L"sq"), nullptr) << "the graph of the earlier mode stays";

    // The function changed: Update all graphs updates the Fourier graph, asking nothing.
    ASSERT_TRUE(editor->SetSelectionOffsets(5, 6, true));
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Type("2");
    ASSERT_TRUE(WaitFor("the changed line", [&] { return wxString(editor->GetPlainText()) == "sq = 2"; }));
    MessageAnswers answers;
    user::Press('L', wxMOD_CONTROL);
    ASSERT_TRUE(WaitFor("the Fourier graph updated", [&] {
        const GraphDataObj* g = diagram->FindGraph(L"sq square");
        return g != nullptr && g->GetCount() > 1 && g->GetY(1).re != first;
    }));
    Settle();
    EXPECT_TRUE(answers.messages.empty()) << answers.messages.front();
    EXPECT_EQ(diagram->Data.Graphs.GetGraphCount(), 2);
}

// The other way: a graph made in Fourier mode, the Fourier counter then disabled in the diagram
// properties. Update all graphs passed over the graph "env tw" (the function and the Fourier
// description) without a word, where Update graph from the function's line asked for the graph
// "env". Its function is found whichever mode named the graph, and is calculated in the mode as
// it is now, asking before it makes the graph of the new name.
TEST_F(DiagramPropertiesUserTest, UpdateAllGraphsAfterASwitchBackFromFourierModeCalculatesInTheNewMode)
{
    TRVEdit* editor = view->GetEditor();
    Choose("ICM_FOURDIALOG", [](TRVHilfeDlg& d) {
        d.FindTextCtrl("ID_FOUDESC")->SetValue("tw");
        d.FindTextCtrl("ID_FOUTEXT")->SetValue("100");
        d.FindTextCtrl("ID_FOUOBW")->SetValue("50");
        d.FindRadioButton("ID_SW30")->SetValue(true);
        return int(wxID_OK);
    });
    ASSERT_EQ(diagram->Data.Range.Mode, CalcRangeRec::kModeFourier);
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Type("env = 2");
    ASSERT_TRUE(WaitFor("the typed line in the editor", [&] { return wxString(editor->GetPlainText()) == "env = 2"; }));
    user::Press('G', wxMOD_CONTROL); // New graph
    ASSERT_TRUE(WaitFor("the Fourier graph", [&] { return diagram->FindGraph(L"env tw") != nullptr; }));

    Choose("ICM_DIAGRAMOPTIONS", [](TRVHilfeDlg& d) {
        d.FindRadioButton("ID_HIMODE24")->SetValue(true); // disabled
        return int(wxID_OK);
    });
    ASSERT_NE(diagram->Data.Range.Mode, CalcRangeRec::kModeFourier);
    ASSERT_TRUE(editor->SetSelectionOffsets(0, 0, true));
    {
        MessageAnswers answers;
        ASSERT_TRUE(user::FocusForKeys(editor));
        user::Press('L', wxMOD_CONTROL); // Update all graphs
        ASSERT_TRUE(WaitFor("the graph without the Fourier range", [&] {
            return diagram->FindGraph(L"env") != nullptr;
        })) << (answers.messages.empty() ? wxString("nothing said") : answers.messages.front());
        ASSERT_EQ(answers.messages.size(), 1u);
        EXPECT_EQ(answers.messages[0], "Graph with name 'env' not found, create new graph ?");
    }
    const GraphDataObj* swept = diagram->FindGraph(L"env");
    ASSERT_NE(swept, nullptr);
    ASSERT_GT(swept->GetCount(), 1);
    for (int i = 0; i < swept->GetCount(); ++i)
        EXPECT_EQ(swept->GetY(i), Cpx(2.0)) << "point " << i;
    EXPECT_NE(diagram->FindGraph(L"env tw"), nullptr) << "the graph of the earlier mode stays";

    // The function changed: Update all graphs updates the new graph, asking nothing.
    ASSERT_TRUE(editor->SetSelectionOffsets(6, 7, true));
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Type("3");
    ASSERT_TRUE(WaitFor("the changed line", [&] { return wxString(editor->GetPlainText()) == "env = 3"; }));
    MessageAnswers answers;
    user::Press('L', wxMOD_CONTROL);
    ASSERT_TRUE(WaitFor("the graph updated", [&] {
        const GraphDataObj* g = diagram->FindGraph(L"env");
        return g != nullptr && g->GetCount() > 1 && g->GetY(1) == Cpx(3.0);
    }));
    Settle();
    EXPECT_TRUE(answers.messages.empty()) << answers.messages.front();
    EXPECT_EQ(diagram->Data.Graphs.GetGraphCount(), 2);
}

// No harmonics typed is an invalid entry, not too many. OK closed the dialog with "Invalid values
// entered, operation cancelled." and the description and fundamental typed were gone. The box
// names the field and what it takes, the dialog stays open with the field selected for the user
// to mend, and the mended entry is taken with everything else typed.
TEST_F(DiagramPropertiesUserTest, NoHarmonicsAreRefusedAsInvalidNotSetToTheMaximum)
{
    const CalcRangeRec before = diagram->Data.Range;
    bool stayed = false;
    bool selected = false;
    CalcRangeRec whileOpen;
    const std::vector<wxString> messages = ChooseAnswered(frame, diagram, "ICM_FOURDIALOG", { [&](TRVHilfeDlg& d) {
        d.FindTextCtrl("ID_FOUDESC")->SetValue("square");
        d.FindTextCtrl("ID_FOUTEXT")->SetValue("100");
        d.FindTextCtrl("ID_FOUOBW")->SetValue("0");
        // Behind the press of OK the answer comes back once more, as the user looks again.
        d.CallAfter([&] {
            d.CallAfter([&] {
                stayed = d.IsModal();
                if (!stayed)
                    return;
                wxTextCtrl* harmonics = d.FindTextCtrl("ID_FOUOBW");
                long from = -1;
                long to = -1;
                harmonics->GetSelection(&from, &to);
                selected = wxWindow::FindFocus() == harmonics && from == 0 && to == harmonics->GetLastPosition();
                whileOpen = diagram->Data.Range;
                harmonics->SetValue("5");
                EXPECT_TRUE(PressButton(&d, wxID_OK));
            });
        });
        return int(wxID_OK);
    } });
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Invalid entry !\n\nNumber harmonics: \"0\"\nA whole number from 1 to 999999.");
    EXPECT_TRUE(stayed) << "the dialog stays open";
    EXPECT_TRUE(selected) << "the harmonics field has the keyboard, its text selected";
    EXPECT_EQ(whileOpen.Mode, before.Mode) << "nothing is taken while the entry is refused";
    EXPECT_EQ(diagram->Data.Range.Mode, CalcRangeRec::kModeFourier);
    EXPECT_EQ(diagram->Data.Range.Start, 100);
    EXPECT_EQ(diagram->Data.Range.End, 5 * 200 + 100);
    EXPECT_STREQ(diagram->Data.Range.Label.GetText(), L"square");
}

// Cancel in New graph from values gives the new graph up without a message.
TEST_F(DiagramPropertiesUserTest, CancelInNewGraphFromValuesSaysNothing)
{
    const int graphs = diagram->Data.Graphs.GetGraphCount();
    const std::vector<wxString> messages
        = ChooseAnswered(frame, diagram, "ICM_GRAPHFROMVALUES", { [](TRVHilfeDlg&) { return int(wxID_CANCEL); } });
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(diagram->Data.Graphs.GetGraphCount(), graphs);
}

// Diagram properties, Y axis logarithmic, OK, over one graph that reaches below 0 and one that
// lies from 0.02 to 0.12: the message called the range too wide for the axis and the axis kept 1 to
// 10, so that both graphs vanished. The axis takes the positive values, so that the positive graph
// is drawn whole, and a message says that the values at or below 0 were left out; with no value
// above 0 at all the axis keeps its range and the message says that.
TEST_F(DiagramPropertiesUserTest, ALogarithmicYAxisTakesThePositiveValuesAndSaysItLeftTheOthersOut)
{
    TRVEdit* editor = view->GetEditor();
    const auto graphFrom = [&](const wxString& line, const wchar_t* name) {
        ASSERT_TRUE(user::FocusForKeys(editor));
        user::Press(WXK_END, wxMOD_CONTROL);
        if (!wxString(editor->GetPlainText()).empty())
            user::Press(WXK_RETURN);
        user::Type(line);
        ASSERT_TRUE(WaitFor("the typed line", [&] { return wxString(editor->GetPlainText()).Contains(line); }))
            << wxString(editor->GetPlainText());
        user::Press('G', wxMOD_CONTROL); // New graph
        ASSERT_TRUE(WaitFor("the new graph", [&] { return diagram->FindGraph(name) != nullptr; }));
    };
    ASSERT_NO_FATAL_FAILURE(graphFrom("n = X/100-0.036", L"n"));
    ASSERT_NO_FATAL_FAILURE(graphFrom("p = 0.02+X/100", L"p"));
    const GraphDataObj* negative = diagram->FindGraph(L"n");
    ASSERT_LT(negative->GetY(0).re, 0) << "a graph that reaches below 0";

    std::vector<wxString> messages = ChooseAnswered(frame, diagram, "ICM_DIAGRAMOPTIONS", { [](TRVHilfeDlg& d) {
        d.FindCheckBox("ID_YLOG")->SetValue(true);
        return int(wxID_OK);
    } });
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].StartsWith("In logarithmic mode only positive values !")) << messages[0];
    EXPECT_TRUE(messages[0].Contains("left out")) << messages[0];
    EXPECT_FALSE(messages[0].Contains("too wide")) << messages[0];
    const AxisRec& y = diagram->Data.Settings[0].YAxes.Slot(0);
    EXPECT_TRUE(y.IsLog());
    const GraphDataObj* positive = diagram->FindGraph(L"p");
    for (int i = 0; i < positive->GetCount(); ++i) {
        EXPECT_LE(y.Min, positive->GetY(i).re) << "the positive graph is drawn whole";
        EXPECT_GE(y.Max, positive->GetY(i).re) << "the positive graph is drawn whole";
    }
    EXPECT_LT(y.Max, 1.0) << "fitted to the values, not left at 1 to 10";

    // Only values at or below 0: the axis keeps its range, and the message says why.
    ASSERT_TRUE(user::FocusForKeys(diagram));
    ASSERT_TRUE(user::ChooseMenu(frame, XRCID("CMD_DELETEALLGRAPHS"))); // undo is on: no question
    ASSERT_TRUE(WaitFor("the graphs deleted", [&] { return !diagram->Data.Graphs.HasGraphs(); }));
    ASSERT_NO_FATAL_FAILURE(graphFrom("m = -X-1", L"m"));
    const AxisRec kept = diagram->Data.Settings[0].YAxes.Slot(0);
    messages = ChooseAnswered(frame, diagram, "ICM_DIAGRAMOPTIONS", { [](TRVHilfeDlg&) { return int(wxID_OK); } });
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].StartsWith("In logarithmic mode only positive values !")) << messages[0];
    EXPECT_TRUE(messages[0].Contains("keeps its range")) << messages[0];
    EXPECT_EQ(diagram->Data.Settings[0].YAxes.Slot(0).Min, kept.Min);
    EXPECT_EQ(diagram->Data.Settings[0].YAxes.Slot(0).Max, kept.Max);
    view->GetDocument()->Modify(false);
}

} // namespace
} // namespace rv::test
