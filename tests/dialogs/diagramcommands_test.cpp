// The diagram window's properties and Fourier commands with the program's own dialogs, each
// answered inside its real modal loop by a pressed button: a refused entry opens the dialog again
// with what the user typed, OK applies in one undo step, Cancel after a refused range leaves the
// auto switches, switching diagram 2 on opens its properties, the Fourier kinds set the diagram
// up and an unusable entry changes nothing; each change records its step against the state before.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include <wx/choice.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "controls/macrorecorder.h"
#include "diagram/diagramdialogs.h"
#include "diagram/diagramxml.h"
#include "diagram/graphcontrol.h"
#include "dialogs/darstellungdlg.h"
#include "dialogs/dialogcontrols.h"
#include "dialogs/fourierdlg.h"
#include "dialogs/solvedialogs_fixture.h"
#include "support/hostframe.h"
#include "support/settle.h"
#include "view/programdialogs.h"
#include "xml/xmltree.h"

namespace rv {
namespace {

using test::PressButton;

// Answers the dialogs the command opens, round by round: each round sets the dialog's controls
// and names the button to press. Message boxes are answered with OK and kept.
class DialogRounds : public wxModalDialogHook {
public:
    using Round = std::function<int(TRVHilfeDlg&)>;

    explicit DialogRounds(std::vector<Round> rounds) : rounds_(std::move(rounds)) { Register(); }
    ~DialogRounds() override { Unregister(); }

    std::vector<std::string> messages;
    std::vector<std::string> captions;
    std::vector<std::string> titles;
    int opened = 0;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
            messages.push_back(box->GetMessage().utf8_string());
            captions.push_back(box->GetTitle().utf8_string());
            return wxID_OK;
        }
        auto* d = dynamic_cast<TRVHilfeDlg*>(dialog);
        if (d == nullptr || opened >= static_cast<int>(rounds_.size())) {
            ADD_FAILURE() << "unexpected dialog \"" << dialog->GetTitle() << "\"";
            // A record that keeps failing its checks brings the dialog back for ever.
            if (++unexpected_ > 3) {
                std::fprintf(stderr, "the dialog keeps coming back: giving up\n");
                std::abort();
            }
            return wxID_CANCEL;
        }
        titles.push_back(d->GetTitle().utf8_string());
        const int button = rounds_[static_cast<std::size_t>(opened++)](*d);
        d->CallAfter([d, button] { PressButton(d, button); });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override { }

private:
    std::vector<Round> rounds_;
    int unexpected_ = 0;
    test::RealModalLoop realLoops_;
};

class Recorder : public MacroRecorder {
public:
    bool IsRecording() const override { return true; }
    bool IsPlaying() const override { return playing; }
    void RecordEvent(const wxEvent&, int) override { }
    void RecordCommand(const wxString& name, int) override
    {
        steps.push_back(std::make_unique<XmlNodeObj>(XmlNodeObj::kElementNode, KLPStr(name.wc_str())));
    }
    XmlNodeObj* GetCurrentStep() override { return steps.empty() ? nullptr : steps.back().get(); }

    // The steps of the commands under test; the window's own moves and resizes are left out.
    std::vector<const XmlNodeObj*> Changes() const
    {
        std::vector<const XmlNodeObj*> changes;
        for (const auto& step : steps)
            if (std::wstring(step->GetName().GetData()).rfind(L"CMD_MODIFY", 0) == 0)
                changes.push_back(step.get());
        return changes;
    }

    std::vector<std::unique_ptr<XmlNodeObj>> steps;
    bool playing = false;
};

class Parent : public wxWindow {
public:
    explicit Parent(wxWindow* parent) : wxWindow(parent, wxID_ANY, wxPoint(0, 0), wxSize(900, 700))
    {
        Bind(
            wxEVT_MENU, [this](wxCommandEvent&) { ++modified; }, wxXmlResource::GetXRCID(icm::kSetModified));
        Bind(
            wxEVT_MENU, [this](wxCommandEvent&) { ++diagramModified; }, wxXmlResource::GetXRCID(icm::kSetDiagModified));
    }
    int modified = 0;
    int diagramModified = 0;
};

// The names of the step's elements.
std::set<std::wstring> Elements(const XmlNodeObj& step)
{
    std::set<std::wstring> names;
    for (const XmlNodeObj* child = step.GetChildren(); child != nullptr; child = child->GetNext())
        names.insert(child->GetName().GetData());
    return names;
}

class DiagramCommandTest : public testing::Test {
protected:
    // The commands open the program's dialogs through the dialogs role, as its main installs them.
    static void SetUpTestSuite() { InstallProgramDialogs(); }

    void SetUp() override
    {
        parent = new Parent(frame);
        frame.ShowAndSettle();
        DiagramSettings& first = stored.Settings[0];
        first.XAxes.Slot(0).Min = 0;
        first.XAxes.Slot(0).Max = 10;
        first.YAxes.Slot(0).Min = 0;
        first.YAxes.Slot(0).Max = 10;
        stored.AutoMode = DiagramOptions::kAutoScaleX | DiagramOptions::kAutoScaleY;
    }

    void TearDown() override { frame.Destroy(); }

    TRVGraphControl* Make()
    {
        auto* w = new TRVGraphControl(parent, 100, stored, ZahlFormatObj(), wxPoint(10, 10), wxSize(600, 424));
        test::Settle();
        return w;
    }

    static void Command(TRVGraphControl* w, const char* name, bool checked = false)
    {
        wxCommandEvent event(wxEVT_MENU, wxXmlResource::GetXRCID(name));
        event.SetEventObject(w);
        event.SetInt(checked ? 1 : 0);
        w->ProcessWindowEvent(event);
    }

    static void Undo(TRVGraphControl* w)
    {
        wxCommandEvent event(wxEVT_MENU, wxID_UNDO);
        event.SetEventObject(w);
        w->ProcessWindowEvent(event);
    }

    Recorder recorder;
    ScopedService<MacroRecorder> recorderScope { &recorder };
    test::HostFrame frame { "diagram", wxSize(900, 700) };
    Parent* parent = nullptr;
    DiagDataObj stored;
};

TEST_F(DiagramCommandTest, ARefusedEntryReopensWithTheUsersValuesAndOkAppliesInOneUndoStep)
{
    TRVGraphControl* w = Make();
    wxString pointsShown;
    wxString rangeShown;
    DialogRounds rounds({
        [](TRVHilfeDlg& d) {
            Type(d, "ID_PUNKTE", "1");
            Type(d, "ID_X2", "20");
            Type(d, "ID_POSTTERM", "y*3");
            return int(wxID_OK);
        },
        [&](TRVHilfeDlg& d) {
            pointsShown = Field(d, "ID_PUNKTE");
            rangeShown = Field(d, "ID_X2");
            Type(d, "ID_PUNKTE", "300");
            return int(wxID_OK);
        },
    });
    Command(w, "ICM_DIAGRAMOPTIONS");
    EXPECT_EQ(rounds.opened, 2);
    EXPECT_EQ(rounds.titles[0], "Diagram properties");
    EXPECT_EQ(rounds.messages, std::vector<std::string> { "Number of points must be between 2 and 2000000 !" });
    EXPECT_EQ(rounds.captions, std::vector<std::string> { "Ravelo Vektis" });
    EXPECT_EQ(pointsShown, "1");
    EXPECT_EQ(ZahlFormatObj().ToDouble(rangeShown.wc_str()), 20);

    EXPECT_EQ(w->Data.Points, 300);
    EXPECT_EQ(w->Data.Settings[0].XAxes.Slot(0).Max, 20);
    EXPECT_EQ(w->Data.AutoMode, DiagramOptions::kAutoScaleY) << "the changed X range is no longer automatic";
    EXPECT_STREQ(w->Data.PostProcTerm.GetText(), L"y*3");
    EXPECT_STREQ(w->Functions.GetCurrent()->term.GetData(), L"y*3");
    EXPECT_EQ(parent->modified, 1);
    EXPECT_EQ(parent->diagramModified, 1);

    // The step holds what changed, written against the state before.
    const std::vector<const XmlNodeObj*> changes = recorder.Changes();
    ASSERT_EQ(changes.size(), 1U);
    EXPECT_STREQ(changes[0]->GetName().GetData(), L"CMD_MODIFYDIAGRAM");
    const std::set<std::wstring> written = Elements(*changes[0]);
    for (const wchar_t* name : { L"Points", L"PostProcTerm", L"AutoMode" })
        EXPECT_EQ(written.count(name), 1U) << std::wstring(name);
    for (const wchar_t* name : { L"CXMin", L"Colour", L"FontTitle" })
        EXPECT_EQ(written.count(name), 0U) << std::wstring(name);
    DiagDataObj replayed = stored;
    ReadDiagramSettingsXml(replayed, const_cast<XmlNodeObj&>(*changes[0]));
    EXPECT_EQ(replayed.Points, 300);
    EXPECT_EQ(replayed.Settings[0].XAxes.Slot(0).Max, 20);
    EXPECT_EQ(replayed.AutoMode, DiagramOptions::kAutoScaleY);

    Undo(w);
    EXPECT_EQ(w->Data.Points, 200);
    EXPECT_EQ(w->Data.Settings[0].XAxes.Slot(0).Max, 10);
    EXPECT_EQ(w->Data.AutoMode, DiagramOptions::kAutoScaleX | DiagramOptions::kAutoScaleY);
    EXPECT_STREQ(w->Data.PostProcTerm.GetText(), L"");
    EXPECT_STREQ(w->Functions.GetCurrent()->term.GetData(), L"");
    EXPECT_FALSE(w->CanUndo()) << "one step";
}

// A Y range the user emptied clears auto-Y only on the working copy. The refusal brings the
// dialog back with the user's values; Cancel there gives the command up: the diagram keeps both
// switches and its range and takes no undo step, and the refused range is not asked for again.
TEST_F(DiagramCommandTest, CancelAfterARefusedRangeLeavesTheAutoSwitches)
{
    TRVGraphControl* w = Make();
    DialogRounds rounds({
        [](TRVHilfeDlg& d) {
            Type(d, "ID_Y1", "5");
            Type(d, "ID_Y2", "5");
            return int(wxID_OK);
        },
        [](TRVHilfeDlg& d) {
            EXPECT_EQ(ZahlFormatObj().ToDouble(Field(d, "ID_Y1").wc_str()), 5);
            return int(wxID_CANCEL);
        },
    });
    Command(w, "ICM_DIAGRAMOPTIONS");
    EXPECT_EQ(rounds.opened, 2);
    // The axis stands above the message; the box is titled with the program's name.
    EXPECT_EQ(rounds.messages, (std::vector<std::string> { "Y axis 0:\nValue range invalid !" }));
    EXPECT_EQ(rounds.captions, (std::vector<std::string> { "Ravelo Vektis" }));
    EXPECT_EQ(w->Data.AutoMode, DiagramOptions::kAutoScaleX | DiagramOptions::kAutoScaleY);
    EXPECT_EQ(w->Data.Settings[0].YAxes.Slot(0).Max, 10);
    EXPECT_FALSE(w->CanUndo());
    EXPECT_EQ(parent->modified, 0);
    EXPECT_TRUE(recorder.Changes().empty());
}

// Values the diagram already holds that fail the checks still keep the dialog coming back after
// Cancel, until the user corrects them.
TEST_F(DiagramCommandTest, CancelKeepsAskingWhileTheStoredValuesFailTheChecks)
{
    stored.CXMin = 3;
    stored.CXMax = 3;
    TRVGraphControl* w = Make();
    DialogRounds rounds({
        [](TRVHilfeDlg&) { return int(wxID_CANCEL); },
        [](TRVHilfeDlg& d) {
            Type(d, "ID_CALCX2", "7");
            return int(wxID_OK);
        },
    });
    Command(w, "ICM_DIAGRAMOPTIONS");
    EXPECT_EQ(rounds.opened, 2);
    EXPECT_EQ(rounds.messages, (std::vector<std::string> { "Invalid X range !" }));
    EXPECT_EQ(w->Data.CXMax, 7);
}

TEST_F(DiagramCommandTest, SwitchingDiagramTwoOnOpensItsProperties)
{
    TRVGraphControl* w = Make();
    {
        // Cancelled: diagram 2 stays off and diagram 1 stays the one the commands work on.
        DialogRounds rounds({ [](TRVHilfeDlg&) { return int(wxID_CANCEL); } });
        Command(w, "CMD_SECONDDIAGRAM", true);
        EXPECT_EQ(rounds.opened, 1);
        EXPECT_FALSE(w->IsSecondDiagramShown());
        EXPECT_EQ(w->GetActiveDiagramIndex(), 0);
    }
    {
        DialogRounds rounds({ [](TRVHilfeDlg& d) {
            EXPECT_EQ(d.FindChoice("ID_CONVERSION")->GetSelection(), 0) << "a diagram that is off shows the real part";
            Type(d, "ID_DIAGTEXT", "second");
            return int(wxID_OK);
        } });
        Command(w, "CMD_SECONDDIAGRAM", true);
        EXPECT_EQ(rounds.titles, std::vector<std::string> { "Diagram properties" });
        EXPECT_TRUE(w->IsSecondDiagramShown());
        EXPECT_EQ(w->GetActiveDiagramIndex(), 1);
        EXPECT_STREQ(w->Data.Settings[1].Title.GetText(), L"second");
        EXPECT_STREQ(w->Data.Settings[0].Title.GetText(), L"");
    }
    {
        // With both shown the title names the diagram.
        DialogRounds rounds(
            { [](TRVHilfeDlg&) { return int(wxID_CANCEL); }, [](TRVHilfeDlg&) { return int(wxID_CANCEL); } });
        Command(w, "ICM_DIAGRAMOPTIONS");
        w->SelectDiagram(0, false);
        Command(w, "ICM_DIAGRAMOPTIONS");
        EXPECT_EQ(rounds.titles, (std::vector<std::string> { "Diagram properties #2", "Diagram properties #1" }));
    }
    // While a macro plays, switching on only makes diagram 2 the active one.
    Command(w, "CMD_SECONDDIAGRAM", false);
    recorder.playing = true;
    Command(w, "CMD_SECONDDIAGRAM", true);
    EXPECT_EQ(w->GetActiveDiagramIndex(), 1);
}

// A double click on the title opens the styles page; on the numbers of a Y axis, that axis.
TEST_F(DiagramCommandTest, ADoubleClickOpensThePropertiesWhereItHit)
{
    stored.Settings[0].YAxes.Slot(2).SetVisible(true);
    TRVGraphControl* w = Make();
    w->Update();
    test::Settle();
    const RVDiagObj& d = w->GetDiagram(false);
    wxPoint title(-1, -1);
    wxPoint axis(-1, -1);
    const wxSize size = w->GetClientSize();
    for (int y = 0; y < size.y; y += 2)
        for (int x = 0; x < size.x; x += 2) {
            if (title.x < 0 && d.HitTitle(x, y))
                title = wxPoint(x, y);
            if (axis.x < 0 && !d.HitTitle(x, y) && d.HitYAxis(x, y) == 2)
                axis = wxPoint(x, y);
        }
    ASSERT_GE(title.x, 0) << "the diagram shows its title";
    ASSERT_GE(axis.x, 0) << "the diagram shows Y axis 2";
    std::vector<std::pair<int, int>> shown;
    const auto note = [&shown](TRVHilfeDlg& dialog) {
        shown.emplace_back(dynamic_cast<wxNotebook*>(dialog.FindWindow(XRCID("ID_NOTEBOOK")))->GetSelection(),
            dialog.FindChoice("ID_AXISNUMBER")->GetSelection());
        return int(wxID_CANCEL);
    };
    DialogRounds rounds({ note, note });
    for (const wxPoint& at : { title, axis }) {
        wxMouseEvent click(wxEVT_LEFT_DCLICK);
        click.SetPosition(at);
        click.SetEventObject(w);
        w->ProcessWindowEvent(click);
    }
    EXPECT_EQ(shown, (std::vector<std::pair<int, int>> { { 1, 0 }, { 0, 2 } }));
}

TEST_F(DiagramCommandTest, FourierKindZeroSetsUpTheSumAndRecordsItsStep)
{
    stored.Settings[0].Mode = DiagramSettings::kModeFrame | DiagramSettings::kModeEndValues;
    TRVGraphControl* w = Make();
    DialogRounds rounds({ [](TRVHilfeDlg& d) {
        Type(d, "ID_FOUTEXT", "0.5");
        Type(d, "ID_FOUOBW", "20");
        Select(d, "ID_SW30");
        return int(wxID_OK);
    } });
    Command(w, "ICM_FOURDIALOG");
    EXPECT_EQ(rounds.titles, std::vector<std::string> { "Fourier options" });
    EXPECT_TRUE(rounds.messages.empty());
    const DiagramSettings& first = w->Data.Settings[0];
    EXPECT_EQ(first.XAxes.Slot(0).Min, -1.5);
    EXPECT_EQ(first.XAxes.Slot(0).Max, 1.5);
    EXPECT_STREQ(first.XAxes.Slot(0).Unit.GetText(), L"[s]");
    EXPECT_EQ(first.YAxes.Slot(0).Min, -1.3);
    EXPECT_EQ(first.YAxes.Slot(0).Max, 1.3);
    EXPECT_STREQ(first.Title.GetText(), L"Fourier summing-Values -1 to 1");
    EXPECT_EQ(first.Mode, DiagramSettings::kModeFrame | DiagramSettings::kModeCustomTitle);
    EXPECT_STREQ(w->Data.PostProcTerm.GetText(), L"4\\pi*y");
    EXPECT_STREQ(w->Functions.GetCurrent()->term.GetData(), L"4\\pi*y");
    EXPECT_EQ(w->Data.PostProc, 1);
    EXPECT_EQ(w->Data.AutoMode, DiagramOptions::kAutoScaleY);
    EXPECT_EQ(w->Data.Range.Mode, CalcRangeRec::kModeFourier);
    EXPECT_EQ(w->Data.Range.Start, 0.5);
    EXPECT_EQ(w->Data.Range.Step, 1);
    EXPECT_EQ(w->Data.Range.End, 20.5);
    EXPECT_EQ(parent->modified, 1);

    const std::vector<const XmlNodeObj*> changes = recorder.Changes();
    ASSERT_EQ(changes.size(), 1U);
    EXPECT_STREQ(changes[0]->GetName().GetData(), L"CMD_MODIFYFOURIERSETTINGS");
    const std::set<std::wstring> written = Elements(*changes[0]);
    EXPECT_EQ(written.count(L"PostProcTerm"), 1U);
    EXPECT_EQ(written.count(L"Points"), 0U);
    DiagDataObj replayed = stored;
    ReadDiagramSettingsXml(replayed, const_cast<XmlNodeObj&>(*changes[0]));
    EXPECT_EQ(replayed.Range.Mode, CalcRangeRec::kModeFourier);
    EXPECT_EQ(replayed.Settings[0].XAxes.Slot(0).Max, 1.5);

    Undo(w);
    EXPECT_EQ(w->Data.Range.Mode, CalcRangeRec::kModeOff);
    EXPECT_EQ(w->Data.PostProc, 0);
    EXPECT_EQ(w->Data.Settings[0].XAxes.Slot(0).Max, 10);
    EXPECT_STREQ(w->Functions.GetCurrent()->term.GetData(), L"");
}

// An entry the sum cannot be made with is refused inside the dialog, which stays open on it: the
// command learns of nothing until the user mends it or gives up, and Cancel then changes nothing,
// not even an undo step or the modified notice.
TEST_F(DiagramCommandTest, AnUnusableFourierEntryIsRefusedInTheDialogAndCancelChangesNothing)
{
    TRVGraphControl* w = Make();
    for (const char* fundamental : { "0", "-2" }) {
        SCOPED_TRACE(fundamental);
        DialogRounds rounds({ [&](TRVHilfeDlg& d) {
            Type(d, "ID_FOUTEXT", fundamental);
            Select(d, "ID_SW30");
            // OK is refused, and the user gives up.
            d.CallAfter([&d] { PressButton(&d, wxID_OK); });
            return int(wxID_CANCEL);
        } });
        Command(w, "ICM_FOURDIALOG");
        EXPECT_EQ(rounds.messages,
            std::vector<std::string> {
                std::string("Invalid entry !\n\nFundamental f: \"") + fundamental + "\"\nA number above 0." });
        EXPECT_EQ(rounds.captions, std::vector<std::string> { "Ravelo Vektis" });
        EXPECT_EQ(w->Data.Range.Mode, CalcRangeRec::kModeOff);
        EXPECT_EQ(w->Data.PostProc, 0);
        EXPECT_EQ(w->Data.Settings[0].XAxes.Slot(0).Max, 10);
    }
    EXPECT_FALSE(w->CanUndo());
    EXPECT_EQ(parent->modified, 0);
    EXPECT_TRUE(recorder.Changes().empty());

    // Mended in the dialog, the entry is taken.
    DialogRounds mended({ [](TRVHilfeDlg& d) {
        Type(d, "ID_FOUTEXT", "0");
        d.CallAfter([&d] {
            PressButton(&d, wxID_OK);
            Type(d, "ID_FOUTEXT", "2");
        });
        return int(wxID_OK);
    } });
    Command(w, "ICM_FOURDIALOG");
    EXPECT_EQ(mended.messages.size(), 1U);
    EXPECT_EQ(w->Data.Range.Mode, CalcRangeRec::kModeFourier);
    EXPECT_EQ(w->Data.Range.Start, 2);
    EXPECT_TRUE(w->CanUndo());
    EXPECT_EQ(parent->modified, 1);
}

} // namespace
} // namespace rv
