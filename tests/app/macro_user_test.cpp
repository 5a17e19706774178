// Macros as a user makes and plays them, in worksheets the program opened: "Record macro", "End
// macro recording..." and "Play macro..." chosen through the menu bar; typing into the worksheet and
// into an equations window, and a diagram worked with the mouse and its menus while recording; the
// macro played against the same worksheet opened again in a later round, window by window.
#include <algorithm>
#include <cstddef>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <wx/button.h>
#include <wx/caret.h>
#include <wx/checkbox.h>
#include <wx/docview.h>
#include <wx/eventfilter.h>
#include <wx/mdi.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/window.h>
#include <wx/xrc/xmlres.h>

#include "app/macroobj.h"
#include "app/mainframe.h"
#include "app/myapp.h"
#include "apptest.h"
#include "controls/clipboardoffer.h"
#include "diagram/graphcontrol.h"
#include "dialogs/graphdlg.h"
#include "dialogs/labeldlg.h"
#include "editor/edit.h"
#include "editor/equationsctrl.h"
#include "graphdialoganswer.h"
#include "stoppedowner.h"
#include "support/buttons.h"
#include "support/dialoganswer.h"
#include "support/dialogguard.h"
#include "support/support.h"
#include "support/userway.h"
#include "view/trvview.h"
#include "worksheettest.h"
#include "xml/xmltree.h"

namespace rv::test {
namespace {

// Chooses `path` in the macro file selector. Opened from a menu, the toolkit's selector reads the
// folder while the menu's own activation is still running, which takes more than a few rounds of
// events: the answer waits until the selector holds the path.
int ChooseMacroFile(wxFileDialog& dialog, const wxString& path)
{
    EXPECT_EQ(dialog.GetMessage(), "Select macro name");
    dialog.SetPath(path);
    // The toolkit's yield refuses to run inside the yield that delivered the menu click: the
    // toolkit's own loop is turned instead.
    using Pending = int (*)();
    using Iteration = int (*)(int);
    const auto pending = reinterpret_cast<Pending>(dlsym(RTLD_DEFAULT, "gtk_events_pending"));
    const auto iteration = reinterpret_cast<Iteration>(dlsym(RTLD_DEFAULT, "gtk_main_iteration_do"));
    for (int i = 0; i < 300 && dialog.GetPath() != path && pending != nullptr && iteration != nullptr; ++i) {
        while (pending() != 0)
            iteration(0);
        wxMilliSleep(10);
    }
    EXPECT_EQ(dialog.GetPath(), path);
    return wxID_OK;
}

class MacroFile : public wxExpectModalBase<wxFileDialog, MacroFile> {
public:
    explicit MacroFile(const std::filesystem::path& path) : path_(wxString(path.string())) { }

protected:
    int OnInvoked(wxFileDialog* dialog) const override { return ChooseMacroFile(*dialog, path_); }

private:
    wxString path_;
};

// The boxes of a macro played from the menu, shown for real and answered once their modal loop
// runs as `answer` says (a button pressed, a key, the box closed): the macro file selector gets
// `file`, every other dialog or message box is counted. Their texts: the message of a box, the
// title of a dialog.
class PlayedBoxes : public wxModalDialogHook {
public:
    PlayedBoxes(const std::filesystem::path& file, std::function<void(wxDialog&)> answer)
        : file_(wxString(file.string())),
          answer_(std::move(answer))
    {
        Register();
    }
    ~PlayedBoxes() override { Unregister(); }

    std::vector<wxString> shown;
    int closed = 0;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* selector = dynamic_cast<wxFileDialog*>(dialog))
            return ChooseMacroFile(*selector, file_);
        const auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        shown.push_back(box != nullptr ? box->GetMessage() : dialog->GetTitle());
        wxTheApp->CallAfter([this, dialog] { answer_(*dialog); });
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        if (dynamic_cast<wxFileDialog*>(dialog) == nullptr)
            ++closed;
    }

private:
    wxString file_;
    std::function<void(wxDialog&)> answer_;
    RealModalLoop realLoops_;
};

// What GTK does with the toolkit's native message box when its button is pressed (GTK_RESPONSE_OK),
// or when Escape or the window's close button closes it (GTK_RESPONSE_DELETE_EVENT).
constexpr int kBoxOk = -5;
constexpr int kBoxClosed = -4;
void AnswerNativeBox(wxDialog& box, int response)
{
    using Response = void (*)(void*, int);
    const auto respond = reinterpret_cast<Response>(dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
    ASSERT_NE(respond, nullptr);
    ASSERT_NE(box.GetHandle(), nullptr);
    respond(box.GetHandle(), response);
}

class LabelAnswer : public wxExpectModalBase<TRVLabelDlg, LabelAnswer> {
protected:
    int OnInvoked(TRVLabelDlg* /*dialog*/) const override { return wxID_OK; }
};

// What the macro is to repeat: the texts, and the diagram's ranges, labels, legend and graphs.
struct State {
    std::wstring text;
    std::wstring equations;
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    int labels = 0;
    int legX = 0, legY = 0;
    std::vector<int> styles;
    std::vector<int> flags;
    int akGraph = 0;

    bool operator==(const State&) const = default;
};

std::ostream& operator<<(std::ostream& out, const State& s)
{
    out << "text \"" << wxString(s.text).utf8_string() << "\" equations \"" << wxString(s.equations).utf8_string()
        << "\" x " << s.xMin << ".." << s.xMax << " y " << s.yMin << ".." << s.yMax << " labels " << s.labels
        << " legend " << s.legX << "," << s.legY << " graph " << s.akGraph << " styles";
    for (std::size_t i = 0; i < s.styles.size(); ++i)
        out << " " << s.styles[i] << "/" << s.flags[i];
    return out;
}

// The steps of a macro file: each step's name with its attributes "window" and "index" and
// "allgraphs" when present.
std::vector<std::wstring> StepsOf(const std::filesystem::path& path)
{
    std::ifstream file(path);
    XmlDocObj doc;
    std::vector<std::wstring> steps;
    if (!doc.Load(file) || doc.GetRoot() == nullptr)
        return steps;
    for (const XmlNodeObj* step = doc.GetRoot()->GetChildren(); step != nullptr; step = step->GetNext()) {
        if (step->GetType() != XmlNodeObj::kElementNode)
            continue;
        std::wstring line = step->GetName().GetData();
        for (const wchar_t* name : { L"window", L"index", L"allgraphs" }) {
            KLPStr value;
            if (step->GetAttribute(name, value))
                line += std::wstring(L" ") + name + L"=" + value.GetData();
        }
        steps.push_back(line);
    }
    return steps;
}

class MacroUserTest : public testing::Test {
protected:
    void SetUp() override { MacroObj::Stop(); }

    void TearDown() override
    {
        MacroObj::Stop();
        made.CloseMade();
        Settle();
    }

    // A new worksheet, made as File > New makes one, becomes the fixture's worksheet.
    void TakeNewWorksheet()
    {
        ASSERT_NE(wxGetApp().GetDocManager()->CreateDocument(wxEmptyString, wxDOC_NEW), nullptr);
        Settle();
        Take(ActiveWorksheet());
    }

    // Plays `file` as the user does (Macro > Play through the menu bar, the file chosen in its
    // dialog) and answers the message boxes it shows until the macro has ended; their texts, each
    // box titled with the program's name.
    std::vector<wxString> PlayRefusedMacro(const std::filesystem::path& file)
    {
        const int play = wxXmlResource::GetXRCID("ICM_PLAYMACRO");
        std::vector<wxString> boxes;
        EXPECT_TRUE(user::FocusForKeys(editor));
        EXPECT_TRUE(user::IsEnabledInMenu(frame, play));
        bool played = false;
        wxTEST_DIALOG(
            {
                played = user::ChooseMenu(frame, play);
                EXPECT_TRUE(WaitFor("the message box and the macro's end", [&] {
                    return !boxes.empty() && !MacroObj::Current().IsPlaying();
                })) << "the macro refused and ended";
                Settle();
            },
            MacroFile(file),
            rv::test::DialogAnswer<wxMessageDialog>(
                [&](wxMessageDialog& box) {
                    boxes.push_back(box.GetMessage());
                    EXPECT_EQ(box.GetCaption(), "Ravelo Vektis");
                    return wxID_OK;
                },
                "the macro refused"));
        EXPECT_TRUE(played);
        return boxes;
    }

    // A worksheet of three functions with their graphs in the diagram and an equations window,
    // saved as `path` and closed again.
    void MakeWorksheet(const wxString& path)
    {
        wxDocument* document = wxGetApp().GetDocManager()->CreateDocument(wxEmptyString, wxDOC_NEW);
        ASSERT_NE(document, nullptr);
        Settle();
        Take(ActiveWorksheet());
        ASSERT_NE(diagram, nullptr);
        // The legend stands at the window's right edge, beyond the small virtual screen.
        diagram->Move(0, diagram->GetPosition().y);
        const char* lines[] = { "f = X", "g = 2*X", "h = 3*X" };
        for (const char* line : lines) {
            ASSERT_TRUE(user::FocusForKeys(editor));
            user::Press(WXK_END, wxMOD_CONTROL);
            if (line != lines[0])
                user::Press(WXK_RETURN);
            user::Type(line);
            const std::wstring name(1, static_cast<wchar_t>(line[0]));
            user::Press('G', wxMOD_CONTROL); // New graph
            ASSERT_TRUE(WaitFor("the graph the line makes", [&] {
                return diagram->FindGraph(name.c_str()) != nullptr;
            })) << line;
        }
        ASSERT_TRUE(user::FocusForKeys(editor));
        ASSERT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("CMD_NEWEQUATIONS")));
        ASSERT_TRUE(WaitFor("the equations window", [&] { return Equations() != nullptr; }));
        // Below the diagram, where clicks on the one do not reach the other.
        Equations()->Move(0, diagram->GetRect().GetBottom() + 20);
        Settle();
        ASSERT_TRUE(document->OnSaveDocument(path));
        view->ClearModified();
        document->Modify(false);
        ASSERT_TRUE(wxGetApp().GetDocManager()->CloseDocument(document, true));
        Settle();
    }

    void Open(const wxString& path)
    {
        TRVView* opened = OpenWorksheet(path);
        ASSERT_NE(opened, nullptr);
        Take(opened);
        ASSERT_NE(diagram, nullptr);
        ASSERT_NE(Equations(), nullptr);
        ASSERT_EQ(diagram->Data.Graphs.GetGraphCount(), 3);
    }

    void Take(TRVView* worksheet)
    {
        view = worksheet;
        ASSERT_NE(view, nullptr);
        editor = view->GetEditor();
        frame = user::MenuFrame();
        ASSERT_NE(frame, nullptr);
        diagram = view->GetActiveDiagram();
    }

    TRVEquationsControl* Equations() const
    {
        for (wxWindow* child : editor->GetChildren())
            if (auto* equations = dynamic_cast<TRVEquationsControl*>(child))
                return equations;
        return nullptr;
    }

    State Current() const
    {
        State s;
        s.text = editor->GetPlainText();
        s.equations = Equations()->GetText().GetData();
        const DiagramSettings& settings = diagram->Data.Settings[0];
        s.xMin = settings.XAxes.Slot(0).Min;
        s.xMax = settings.XAxes.Slot(0).Max;
        s.yMin = settings.YAxes.Slot(0).Min;
        s.yMax = settings.YAxes.Slot(0).Max;
        s.labels = diagram->Data.Labels.GetLastIndex() + 1;
        s.legX = diagram->Data.LegX;
        s.legY = diagram->Data.LegY;
        s.akGraph = diagram->Data.AkGraph;
        DatFeldObj& list = const_cast<TRVGraphControl*>(diagram)->Data.Graphs.GetGraphList();
        const int cursor = list.GetIndex();
        for (int i = 0; list.SetCurrent(i); ++i) {
            s.styles.push_back(list.GetCurrent()->Style);
            s.flags.push_back(list.GetCurrent()->Flags);
        }
        list.SetCurrent(cursor);
        return s;
    }

    wxPoint LegendRow(int n) const
    {
        const FunkMenueObj& legend = diagram->GetLegend();
        const MenueItemObj& row = legend.GetRows().at(static_cast<std::size_t>(n - 1));
        return wxPoint(legend.left + (row.left + row.right) / 2, legend.top + (row.top + row.bottom) / 2);
    }

    // A point of the legend's frame that is on none of its rows.
    wxPoint LegendBox() const
    {
        const wxSize size = diagram->GetClientSize();
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
                if (diagram->GetLegend().LegendHitTest(x, y) == FunkMenueObj::kHitBox)
                    return wxPoint(x + 2, y + 2);
        return wxPoint(-1, -1);
    }

    // The zoom tool of the diagram tool bar pressed in or out. The toolkit does not say where a
    // tool stands on the bar, so the pointer cannot be taken there; the tool is only the mode of
    // the drags that follow.
    static void SetZoomTool(bool on)
    {
        wxToolBar* bar = wxGetApp().GetDiagramToolBar();
        ASSERT_NE(bar, nullptr);
        bar->ToggleTool(wxXmlResource::GetXRCID("CMD_ZOOMIN"), on);
        ASSERT_EQ(wxGetApp().IsZoomInToolChecked(), on);
    }

    static bool PlayedToEnd()
    {
        return WaitFor(
            "the macro to end", [] { return !MacroObj::Current().IsPlaying(); }, std::chrono::milliseconds(60000));
    }

    MadeWorksheets made;
    TRVView* view = nullptr;
    TRVEdit* editor = nullptr;
    wxFrame* frame = nullptr;
    TRVGraphControl* diagram = nullptr;
    TemporaryDirectory folder;
};

TEST_F(MacroUserTest, ARecordedMacroRepeatsEveryWindowsWorkInTheWorksheetOpenedAgain)
{
    const wxString worksheet = (folder / "sheet.kvx").string();
    const std::filesystem::path macroFile = folder / "work.xml";
    MakeWorksheet(worksheet);
    if (HasFatalFailure())
        return;
    Open(worksheet);
    if (HasFatalFailure())
        return;
    const State opened = Current();
    const int diagramId = diagram->GetId();
    const int equationsId = Equations()->GetId();

    const int record = wxXmlResource::GetXRCID("ICM_RECORDMACRO");
    const int end = wxXmlResource::GetXRCID("ICM_ENDMACRO");
    const int play = wxXmlResource::GetXRCID("ICM_PLAYMACRO");
    ASSERT_TRUE(user::FocusForKeys(editor));
    EXPECT_FALSE(user::IsEnabledInMenu(frame, end));
    ASSERT_TRUE(user::IsEnabledInMenu(frame, record));
    ASSERT_TRUE(user::ChooseMenu(frame, record));
    ASSERT_TRUE(MacroObj::Current().IsRecording());
    EXPECT_FALSE(user::IsEnabledInMenu(frame, play));

    // Text at the end of the worksheet and in the equations window.
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Press(WXK_END, wxMOD_CONTROL);
    user::Press(WXK_RETURN);
    user::Type("k = 7");
    ASSERT_TRUE(user::FocusForKeys(Equations()->GetEdit()));
    user::Type("a = 1");
    ASSERT_TRUE(
        WaitFor("the text of the equations window", [&] { return Equations()->GetText() == KLPStr(L"a = 1"); }));

    // The diagram: selected by a first click, then graph 2 by its legend row, twice.
    user::Click(diagram, wxPoint(4, 100));
    ASSERT_TRUE(WaitFor("the diagram to be selected", [&] { return diagram->IsSelected(); }));
    user::WaitOutDoubleClick();
    ASSERT_EQ(diagram->Data.AkGraph, 3) << "the graph made last, current when the worksheet was saved";
    user::Click(diagram, LegendRow(2));
    ASSERT_TRUE(WaitFor("graph 2 to be the active graph", [&] { return diagram->Data.AkGraph == 2; }));
    user::WaitOutDoubleClick();
    user::Click(diagram, LegendRow(2));
    user::WaitOutDoubleClick();

    // A zoom box over the middle of the plot.
    ASSERT_TRUE(user::FocusForKeys(diagram));
    SetZoomTool(true);
    const RVDiagObj& d = diagram->GetDiagram(false);
    const int w = d.right - d.left;
    const int h = d.bottom - d.top;
    user::Drag(diagram, wxPoint(d.left + w / 4, d.top + h / 4), wxPoint(d.left + w / 2, d.top + h / 2));
    ASSERT_TRUE(WaitFor(
        "the zoom to change the X range", [&] { return diagram->Data.Settings[0].XAxes.Slot(0).Max != opened.xMax; }));
    user::WaitOutDoubleClick();
    SetZoomTool(false);

    // A label, the properties of all graphs, the legend dragged by its frame.
    ASSERT_TRUE(user::FocusForKeys(diagram));
    bool chosen = false;
    wxTEST_DIALOG(chosen = user::ChooseMenu(frame, wxXmlResource::GetXRCID("ICM_ADDLABEL")), LabelAnswer());
    ASSERT_TRUE(chosen);
    ASSERT_EQ(diagram->Data.Labels.GetLastIndex(), 0);
    ASSERT_TRUE(user::FocusForKeys(diagram));
    {
        // Points marked and joined, bold, applied to all graphs with the button that does so.
        GraphDialogAnswer answer(
            [](TRVGraphDlg& dialog) {
                dialog.FindCheckBox("ID_MARKPOINTS")->SetValue(true);
                dialog.FindCheckBox("ID_GRAPHINTERPOLATE")->SetValue(true);
                dialog.FindCheckBox("ID_GRAPHFETT")->SetValue(true);
            },
            wxID_YES);
        ASSERT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("ICM_GRAPHOPTIONS")));
        ASSERT_TRUE(WaitFor("the dialog to open", [&] { return answer.opened == 1; }));
        Settle();
    }
    const wxPoint box = LegendBox();
    ASSERT_GE(box.x, 0) << "the legend has a frame";
    ASSERT_TRUE(user::FocusForKeys(diagram));
    user::WaitOutDoubleClick();
    user::Drag(diagram, box, box + wxPoint(-60, 40));
    ASSERT_TRUE(WaitFor("the legend to move", [&] { return diagram->Data.LegX != opened.legX; }));

    ASSERT_TRUE(user::FocusForKeys(editor));
    ASSERT_TRUE(user::IsEnabledInMenu(frame, end));
    wxTEST_DIALOG(chosen = user::ChooseMenu(frame, end), MacroFile(macroFile));
    ASSERT_TRUE(chosen);
    ASSERT_FALSE(MacroObj::Current().IsRecording());
    const State recorded = Current();
    ASSERT_EQ(recorded.styles.size(), 3u);
    for (int flags : recorded.flags)
        EXPECT_NE(flags & GraphDataObj::kFlagThick, 0) << "every graph bold";

    // The file holds the steps, each under its window's id.
    const std::vector<std::wstring> steps = StepsOf(macroFile);
    std::wstringstream all;
    for (const std::wstring& step : steps)
        all << step << L"\n";
    SCOPED_TRACE(wxString(all.str()).utf8_string());
    const auto count = [&](const std::wstring& step) { return std::count(steps.begin(), steps.end(), step); };
    const std::wstring inDiagram = L" window=" + std::to_wstring(diagramId);
    EXPECT_EQ(count(L"CMD_SELECTGRAPH" + inDiagram + L" index=2"), 1);
    EXPECT_EQ(count(L"CMD_MODIFYDIAGRAM" + inDiagram), 1);
    EXPECT_EQ(count(L"CMD_ADDLABEL" + inDiagram), 1);
    EXPECT_EQ(count(L"CMD_MODIFYGRAPH" + inDiagram + L" allgraphs=1"), 1);
    EXPECT_EQ(count(L"CMD_MODIFYLEGEND" + inDiagram), 1);
    EXPECT_GE(count(L"CMD_EDITINSERT window=" + std::to_wstring(editor->GetId())), 1);
    EXPECT_GE(count(L"CMD_EDITINSERT window=" + std::to_wstring(Equations()->GetEdit()->GetId())), 1);
    for (std::size_t i = 1; i < steps.size(); ++i)
        EXPECT_FALSE(steps[i] == steps[i - 1] && steps[i].rfind(L"CMD_SETEDITSELECTION", 0) == 0)
            << "the same selection twice: " << wxString(steps[i]).utf8_string();

    // A later round: the worksheet closed without saving and opened again, the macro played.
    view->ClearModified();
    view->GetDocument()->Modify(false);
    ASSERT_TRUE(wxGetApp().GetDocManager()->CloseDocument(view->GetDocument(), true));
    Settle();
    Open(worksheet);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(Current(), opened);
    EXPECT_EQ(diagram->GetId(), diagramId);
    EXPECT_EQ(Equations()->GetId(), equationsId);
    ASSERT_TRUE(user::FocusForKeys(editor));
    ASSERT_TRUE(user::IsEnabledInMenu(frame, play));
    wxTEST_DIALOG(chosen = user::ChooseMenu(frame, play), MacroFile(macroFile));
    ASSERT_TRUE(chosen);
    ASSERT_TRUE(PlayedToEnd());
    EXPECT_EQ(Current(), recorded);
    EXPECT_TRUE(view->GetDocument()->IsModified()) << "the worksheet knows it was changed";

    // Each replayed change of the diagram undoes in one step, the last first.
    EXPECT_EQ(diagram->GetUndoHistory().GetCount(), 4);
    const auto undo = [&] {
        ASSERT_TRUE(user::FocusForKeys(diagram));
        ASSERT_TRUE(user::ChooseMenu(frame, wxID_UNDO));
        Settle();
    };
    undo();
    EXPECT_EQ(diagram->Data.LegX, opened.legX);
    EXPECT_EQ(Current().flags, recorded.flags);
    undo();
    EXPECT_EQ(Current().flags, opened.flags);
    EXPECT_EQ(Current().labels, 1);
    undo();
    EXPECT_EQ(Current().labels, 0);
    EXPECT_EQ(Current().xMax, recorded.xMax);
    undo();
    EXPECT_EQ(Current().xMax, opened.xMax);
    EXPECT_EQ(Current().yMin, opened.yMin);

    // Closing asks whether to save the changes.
    wxTEST_DIALOG(chosen = user::ChooseMenu(frame, wxID_CLOSE), wxExpectModal<wxMessageDialog>(wxNO));
    EXPECT_TRUE(chosen);
}

// A key that leaves the caret at the end of the text, a click there, a second click there after the
// double-click time: one selection step, not the same one again and again.
TEST_F(MacroUserTest, ASelectionMadeAgainInTheSamePlaceIsRecordedOnce)
{
    wxDocument* document = wxGetApp().GetDocManager()->CreateDocument(wxEmptyString, wxDOC_NEW);
    ASSERT_NE(document, nullptr);
    Settle();
    Take(ActiveWorksheet());
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Type("x = 12345");
    ASSERT_TRUE(
        WaitFor("the typed line in the editor", [&] { return std::wstring(editor->GetPlainText()) == L"x = 12345"; }));
    user::Press(WXK_LEFT);
    ASSERT_NE(editor->GetCaret(), nullptr);
    const int record = wxXmlResource::GetXRCID("ICM_RECORDMACRO");
    ASSERT_TRUE(user::ChooseMenu(frame, record));
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Press(WXK_END);
    ASSERT_TRUE(WaitFor("the caret at the end of the line", [&] { return editor->GetSelection().end.column == 9; }));
    const wxPoint end = editor->GetCaret()->GetPosition() + wxPoint(2, editor->GetCaret()->GetSize().y / 2);
    for (int i = 0; i < 2; ++i) {
        user::WaitOutDoubleClick();
        user::Click(editor, end);
        user::WaitOutDoubleClick();
        ASSERT_EQ(editor->GetSelection().end.column, 9);
    }
    const std::filesystem::path macroFile = folder / "select.xml";
    bool chosen = false;
    wxTEST_DIALOG(chosen = user::ChooseMenu(frame, wxXmlResource::GetXRCID("ICM_ENDMACRO")), MacroFile(macroFile));
    ASSERT_TRUE(chosen);
    const std::vector<std::wstring> steps = StepsOf(macroFile);
    SCOPED_TRACE(ReadAll(macroFile));
    EXPECT_EQ(
        std::count(steps.begin(), steps.end(), L"CMD_SETEDITSELECTION window=" + std::to_wstring(editor->GetId())), 1);
    EXPECT_EQ(steps.size(), 1u);
}

// One failure, one message: a macro file that is not well-formed, played from the menu or named as a
// sub-macro by the macro played, is refused in one box that says where the reader stopped; nothing
// else is logged, which the program would show in a box of its own.
TEST_F(MacroUserTest, ADamagedMacroFileGivesOneMessageWithTheReason)
{
    TakeNewWorksheet();
    if (HasFatalFailure())
        return;
    const std::filesystem::path damaged = folder / "damaged.xml";
    std::ofstream(damaged) << "<Ravelo_Vektis_Macro><CMD_MARK>";
    const std::filesystem::path calling = folder / "calling.xml";
    std::ofstream(calling) << "<Ravelo_Vektis_Macro><ICM_SUBMACRO>damaged.xml</ICM_SUBMACRO></Ravelo_Vektis_Macro>";
    for (const std::filesystem::path& chosen : { damaged, calling }) {
        SCOPED_TRACE(chosen.filename().string());
        LogCapture log;
        const std::vector<wxString> boxes = PlayRefusedMacro(chosen);
        ASSERT_EQ(boxes.size(), 1u);
        // The file's name below the message (the title is the program's), then what the reader found.
        EXPECT_TRUE(boxes[0].StartsWith("Error reading macro!\n\n")) << boxes[0];
        EXPECT_TRUE(boxes[0].Contains("damaged.xml\n\nXML parsing error")) << boxes[0];
        EXPECT_TRUE(log.Messages().empty()) << log.Messages().front();
    }
}

// One failure, one message that says why: a macro that fails at a sub-macro step ends there, however
// many such steps follow (a file of thousands of them, or of a macro calling itself, kept the user in
// one box after another until the program was killed), and a file that cannot be a macro says what
// it is instead of playing nothing.
TEST_F(MacroUserTest, AMacroThatCannotGoOnEndsWithOneMessageThatSaysWhy)
{
    wxDocument* document = wxGetApp().GetDocManager()->CreateDocument(wxEmptyString, wxDOC_NEW);
    ASSERT_NE(document, nullptr);
    Settle();
    Take(ActiveWorksheet());
    if (HasFatalFailure())
        return;
    const auto macroOf = [](const std::string& step, int count) {
        std::string text = "<Ravelo_Vektis_Macro>";
        for (int i = 0; i < count; ++i)
            text += step;
        return text + "</Ravelo_Vektis_Macro>";
    };
    const auto sub = [](const std::string& name) { return "<ICM_SUBMACRO>" + name + "</ICM_SUBMACRO>"; };
    std::ofstream(folder / "missing.xml") << macroOf(sub("none.xml"), 4000);
    std::ofstream(folder / "self.xml") << macroOf(sub("self.xml"), 1000);
    // Through another name of itself and through a sub-macro of its own.
    std::ofstream(folder / "linked.xml") << macroOf(sub("link.xml"), 1000);
    std::filesystem::create_symlink("linked.xml", folder / "link.xml");
    std::ofstream(folder / "outer.xml") << macroOf(sub("inner.xml"), 1000);
    std::ofstream(folder / "inner.xml") << macroOf(sub("outer.xml"), 1000);
    std::ofstream(folder / "second.xml") << macroOf(sub("deeper.xml"), 1000);
    std::ofstream(folder / "deeper.xml") << macroOf(sub("missing.xml"), 1000);
    ASSERT_EQ(mkfifo((folder / "pipe.xml").c_str(), 0600), 0);
    std::ofstream(folder / "piped.xml") << macroOf(sub("pipe.xml"), 1000);
    {
        std::ofstream huge(folder / "huge.xml");
        huge << macroOf("<CMD_MARK/>", 1);
    }
    std::filesystem::resize_file(folder / "huge.xml", macro::kMaxFileBytes + 1); // sparse: nothing is written
    std::ofstream(folder / "big.xml") << macroOf(sub("huge.xml"), 1000);
    const std::filesystem::path sheet = folder / "sheet.kvx";
    ASSERT_TRUE(document->OnSaveDocument(wxString(sheet.string())));
    struct Case {
        const char* played;
        const char* title; // the file refused
        const char* reason;
    } cases[] = {
        { "missing.xml", "none.xml", "Cannot open file" },
        { "self.xml", "self.xml", "calls itself" },
        { "linked.xml", "link.xml", "calls itself" },
        { "outer.xml", "outer.xml", "calls itself" },
        { "second.xml", "missing.xml", "A sub-macro cannot play another macro" },
        { "piped.xml", "pipe.xml", "Not a regular file" },
        { "big.xml", "huge.xml", "takes 67108865 bytes, at most 67108864 are read" },
        { "huge.xml", "huge.xml", "takes 67108865 bytes, at most 67108864 are read" },
        { "sheet.kvx", "sheet.kvx", "is not a macro" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.played);
        LogCapture log;
        const std::vector<wxString> boxes = PlayRefusedMacro(folder / c.played);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].StartsWith("Error reading macro!\n\n")) << boxes[0];
        EXPECT_NE(boxes[0].find(c.title), wxString::npos) << boxes[0];
        EXPECT_NE(boxes[0].find(c.reason), wxString::npos) << boxes[0];
        EXPECT_FALSE(MacroObj::Current().IsPlaying());
        EXPECT_TRUE(log.Messages().empty()) << log.Messages().front();
    }
}

// A played macro's text is held to the line bound as typed text is (here 40 bytes; in the program
// the 16 MB of one line): a step whose text would make a line longer than a worksheet file holds
// is turned down with the bound named, and the worksheet keeps its lines and its undo.
TEST_F(MacroUserTest, APlayedTextThatMakesALineLongerThanAWorksheetHoldsIsTurnedDown)
{
    TakeNewWorksheet();
    if (HasFatalFailure())
        return;
    const std::size_t kept = SetPasteLineBytes(40);
    const std::unique_ptr<void, std::function<void(void*)>> restore(
        reinterpret_cast<void*>(1), [kept](void*) { SetPasteLineBytes(kept); });
    const auto insert = [&](const std::string& text, int column) {
        return "<CMD_EDITINSERT window=\"" + std::to_string(editor->GetId()) + "\" startx=\"" + std::to_string(column)
            + "\" starty=\"1\" endx=\"" + std::to_string(column + static_cast<int>(text.size())) + "\" endy=\"1\">"
            + text + "</CMD_EDITINSERT>";
    };
    std::ofstream(folder / "long.xml") << "<Ravelo_Vektis_Macro>" << insert("x = ", 0)
                                       << insert(std::string(37, '7'), 4) << "</Ravelo_Vektis_Macro>";
    const std::vector<wxString> boxes = PlayRefusedMacro(folder / "long.xml");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("a line of 41 bytes"), wxString::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("at most 40 bytes"), wxString::npos) << boxes[0];
    EXPECT_EQ(std::wstring(editor->GetPlainText()), L"x = ");
    EXPECT_EQ(editor->GetUndoList().GetLastIndex(), 1) << "the first step's item alone";
}

// A macro that types one letter many times never shuts the user out: between its steps the
// worksheet takes the pointer and keys, the menus open and show Play greyed, the status bar says
// that a macro plays, and "End macro recording" chosen in the menu bar, or Escape, stops the play
// at once. The steps ran one after another inside one pass of the event loop, and nothing else ran
// until the last: a file that asked for a billion repeats (played a hundred thousand times) had the
// program killed. Twenty thousand make the test's file, which a stop ends long before.
TEST_F(MacroUserTest, AMacroThatRepeatsForEverIsStoppedFromTheMenuOrWithEscape)
{
    TakeNewWorksheet();
    if (HasFatalFailure())
        return;
    const std::filesystem::path file = folder / "forever.xml";
    std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<Ravelo_Vektis_Macro version=\"1.0\" repeatcount=\"20000\">"
                           "<CMD_EDITINSERT window=\""
                        << editor->GetId()
                        << "\" startx=\"0\" starty=\"0\" endx=\"1\" endy=\"0\">r</CMD_EDITINSERT>"
                           "</Ravelo_Vektis_Macro>";
    const int play = wxXmlResource::GetXRCID("ICM_PLAYMACRO");
    const int end = wxXmlResource::GetXRCID("ICM_ENDMACRO");
    const auto typed = [this] { return std::wstring(editor->GetPlainText()).size(); };
    const auto status = [] { return wxGetApp().GetStatusBar()->GetStatusText(0); };
    const struct {
        const char* how;
        std::function<void()> stop;
    } ways[] = {
        { "End macro recording in the menu bar",
            [&] {
                EXPECT_TRUE(user::IsEnabledInMenu(frame, end));
                EXPECT_TRUE(user::ChooseMenu(frame, end));
            } },
        { "Escape", [] { user::Press(WXK_ESCAPE); } },
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        ASSERT_TRUE(user::FocusForKeys(editor));
        bool chosen = false;
        wxTEST_DIALOG(chosen = user::ChooseMenu(frame, play), MacroFile(file));
        ASSERT_TRUE(chosen);
        const std::size_t before = typed();
        ASSERT_TRUE(WaitFor("the macro to type", [&] { return typed() >= before + 10; }));
        ASSERT_TRUE(MacroObj::Current().IsPlaying());
        EXPECT_TRUE(status().StartsWith("Playing macro")) << status();
        EXPECT_FALSE(user::IsEnabledInMenu(frame, play)) << "a second play while one plays";
        // No step starts while a menu is open; once it has closed the play goes on.
        const std::size_t afterMenu = typed();
        ASSERT_TRUE(WaitFor("the play to go on after the menu", [&] { return typed() > afterMenu; }));
        way.stop();
        ASSERT_TRUE(WaitFor("the macro to stop", [] { return !MacroObj::Current().IsPlaying(); }));
        const std::size_t stopped = typed();
        EXPECT_LT(stopped, before + 20001) << "the macro ran to its end";
        Settle();
        EXPECT_EQ(typed(), stopped) << "a step after the stop";
        EXPECT_FALSE(status().StartsWith("Playing macro")) << status();
        EXPECT_TRUE(user::IsEnabledInMenu(frame, play));
    }
}

// A box that a played step opens and the user cancels ends the play: Cancel or Escape in the box
// that asks a function's name (New graph where the function has none), the close of the box that
// says a graph needs the function window, and of the box that a macro played step by step shows
// before each step. A macro of one such step repeated a billion times (a
// hundred thousand here, as the program plays it) showed the next box a moment after each one was
// closed, until the program was killed.
TEST_F(MacroUserTest, ABoxThatAPlayedStepOpensEndsThePlayWhenTheUserCancelsIt)
{
    TakeNewWorksheet();
    if (HasFatalFailure())
        return;
    ASSERT_NE(diagram, nullptr);
    const int play = wxXmlResource::GetXRCID("ICM_PLAYMACRO");
    const struct {
        const char* how;
        wxWindow* focused; // where the step takes the keyboard
        const char* stepping;
        const char* box;
        std::function<void(wxDialog&)> cancel;
    } cases[] = {
        { "Cancel in the name box", editor, "0", "Function without name",
            [](wxDialog& dialog) { EXPECT_TRUE(PressButton(&dialog, wxID_CANCEL)); } },
        { "Escape in the name box", editor, "0", "Function without name",
            [](wxDialog& dialog) {
                for (wxWindow* child : dialog.GetChildren()) {
                    if (dynamic_cast<wxTextCtrl*>(child) != nullptr) {
                        EXPECT_TRUE(user::FocusForKeys(child));
                    }
                }
                user::Press(WXK_ESCAPE);
            } },
        { "the warning box closed", diagram, "0", "Can only calculate graphs in function window !",
            [](wxDialog& dialog) { AnswerNativeBox(dialog, kBoxClosed); } },
        { "the step-by-step box closed", editor, "1", "Press OK for next step",
            [](wxDialog& dialog) { AnswerNativeBox(dialog, kBoxClosed); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const std::filesystem::path file = folder / "asks.xml";
        std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<Ravelo_Vektis_Macro version=\"1.0\" repeatcount=\"1000000000\" stepping=\""
                            << c.stepping << "\"><CMD_NEWGRAPH window=\"" << c.focused->GetId()
                            << "\"/></Ravelo_Vektis_Macro>";
        ASSERT_TRUE(user::FocusForKeys(editor));
        PlayedBoxes boxes(file, c.cancel);
        ASSERT_TRUE(user::ChooseMenu(frame, play));
        ASSERT_TRUE(WaitFor("the first box closed", [&] { return boxes.closed > 0; }));
        EXPECT_TRUE(WaitFor("the play to end", [] { return !MacroObj::Current().IsPlaying(); }));
        Settle();
        ASSERT_EQ(boxes.shown.size(), 1u) << "a box after the cancelled one";
        EXPECT_EQ(boxes.shown[0], c.box);
        EXPECT_FALSE(wxGetApp().GetStatusBar()->GetStatusText(0).StartsWith("Playing macro"));
        EXPECT_TRUE(std::wstring(editor->GetPlainText()).empty()) << "a name entered after Cancel";
        MacroObj::Stop();
    }
}

// A played step whose box the user answers goes on to the next step, but not before Escape in the
// worksheet or End macro recording in the menu bar, chosen once the box has gone, reach the play:
// the next step's box came before the key or the menu was handled, 80 times in a row.
TEST_F(MacroUserTest, AfterABoxTheUserAnsweredEscapeOrEndMacroStopsThePlayBeforeTheNextBox)
{
    TakeNewWorksheet();
    if (HasFatalFailure())
        return;
    ASSERT_NE(diagram, nullptr);
    const std::filesystem::path file = folder / "warns.xml";
    std::ofstream(file) << "<Ravelo_Vektis_Macro repeatcount=\"1000000000\"><CMD_NEWGRAPH window=\"" << diagram->GetId()
                        << "\"/></Ravelo_Vektis_Macro>";
    const int play = wxXmlResource::GetXRCID("ICM_PLAYMACRO");
    const int end = wxXmlResource::GetXRCID("ICM_ENDMACRO");
    const struct {
        const char* how;
        std::function<void()> stop;
    } ways[] = {
        { "Escape in the worksheet",
            [this] {
                EXPECT_TRUE(user::FocusForKeys(editor));
                user::Press(WXK_ESCAPE);
            } },
        { "End macro recording in the menu bar", [&] { EXPECT_TRUE(user::ChooseMenu(frame, end)); } },
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        ASSERT_TRUE(user::FocusForKeys(editor));
        PlayedBoxes boxes(file, [](wxDialog& box) { AnswerNativeBox(box, kBoxOk); });
        ASSERT_TRUE(user::ChooseMenu(frame, play));
        ASSERT_TRUE(WaitFor("the first box answered", [&] { return boxes.closed > 0; }));
        EXPECT_TRUE(MacroObj::Current().IsPlaying()) << "OK goes on";
        way.stop();
        EXPECT_TRUE(WaitFor("the play to end", [] { return !MacroObj::Current().IsPlaying(); }));
        Settle();
        EXPECT_EQ(boxes.shown.size(), 1u) << "a box before the stop was handled";
        EXPECT_FALSE(wxGetApp().GetStatusBar()->GetStatusText(0).StartsWith("Playing macro"));
        MacroObj::Stop();
    }
}

// The same with a macro of pastes while the program that holds the clipboard does not answer: each
// step waits for it (a fraction of a second here, a few seconds in the program) and says so in a
// box. Closing that box ends the play, and so does Escape in the worksheet after OK.
TEST_F(MacroUserTest, AMacroOfPastesFromAClipboardOwnerThatDoesNotAnswerStopsAtItsBox)
{
    TakeNewWorksheet();
    if (HasFatalFailure())
        return;
    const std::chrono::milliseconds kept = SetClipboardPatience(std::chrono::milliseconds(300));
    const std::unique_ptr<void, std::function<void(void*)>> patience(
        reinterpret_cast<void*>(1), [kept](void*) { SetClipboardPatience(kept); });
    const std::filesystem::path file = folder / "pastes.xml";
    std::ofstream(file) << "<Ravelo_Vektis_Macro repeatcount=\"1000000000\"><wxID_PASTE window=\"" << editor->GetId()
                        << "\"/></Ravelo_Vektis_Macro>";
    const int play = wxXmlResource::GetXRCID("ICM_PLAYMACRO");
    const struct {
        const char* how;
        int answer;
        std::function<void()> stop;
    } ways[] = {
        { "the box closed", kBoxClosed, [] {} },
        { "OK, then Escape in the worksheet", kBoxOk,
            [this] {
                EXPECT_TRUE(user::FocusForKeys(editor));
                user::Press(WXK_ESCAPE);
            } },
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        const StoppedClipboardOwner owner(folder.Path() / "offer", "", "a = 1", &ClipboardOffer::HasText);
        ASSERT_TRUE(owner.Started());
        ASSERT_TRUE(user::FocusForKeys(editor));
        const int answer = way.answer;
        PlayedBoxes boxes(file, [answer](wxDialog& box) { AnswerNativeBox(box, answer); });
        ASSERT_TRUE(user::ChooseMenu(frame, play));
        ASSERT_TRUE(WaitFor("the first box answered", [&] { return boxes.closed > 0; }));
        way.stop();
        EXPECT_TRUE(WaitFor("the play to end", [] { return !MacroObj::Current().IsPlaying(); }));
        Settle();
        ASSERT_EQ(boxes.shown.size(), 1u) << "a box after the first";
        EXPECT_TRUE(boxes.shown[0].Contains("does not answer")) << boxes.shown[0];
        EXPECT_TRUE(std::wstring(editor->GetPlainText()).empty());
        MacroObj::Stop();
    }
}

// The pointer's comings and goings over the tools of a tool bar, as the frame hears of them.
class ToolCrossings : public wxEventFilter {
public:
    ToolCrossings() { wxEvtHandler::AddFilter(this); }
    ~ToolCrossings() override { wxEvtHandler::RemoveFilter(this); }
    ToolCrossings(const ToolCrossings&) = delete;
    ToolCrossings& operator=(const ToolCrossings&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_TOOL_ENTER)
            ++(static_cast<wxCommandEvent&>(event).GetInt() >= 0 ? entered : left);
        return Event_Skip;
    }

    int entered = 0;
    int left = 0;
};

// A point in the middle of the first button of `bar`, in screen pixels; (-1, -1) when the bar
// shows none. The toolkit does not say where a tool stands on GTK: GTK's tool items are asked, which
// stand in the order of the bar's tools.
wxPoint OnATool(wxToolBar* bar)
{
    using ItemFn = void* (*)(void*, int);
    using TranslateFn = int (*)(void*, void*, int, int, int*, int*);
    using SizeFn = int (*)(void*);
    const auto nth = reinterpret_cast<ItemFn>(dlsym(RTLD_DEFAULT, "gtk_toolbar_get_nth_item"));
    const auto translate = reinterpret_cast<TranslateFn>(dlsym(RTLD_DEFAULT, "gtk_widget_translate_coordinates"));
    const auto width = reinterpret_cast<SizeFn>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocated_width"));
    const auto height = reinterpret_cast<SizeFn>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocated_height"));
    using TypeFn = unsigned long (*)();
    using IsAFn = int (*)(void*, unsigned long);
    using ChildFn = void* (*)(void*);
    const auto toolbarType = reinterpret_cast<TypeFn>(dlsym(RTLD_DEFAULT, "gtk_toolbar_get_type"));
    const auto isA = reinterpret_cast<IsAFn>(dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a"));
    const auto child = reinterpret_cast<ChildFn>(dlsym(RTLD_DEFAULT, "gtk_bin_get_child"));
    if (nth == nullptr || translate == nullptr || width == nullptr || height == nullptr || toolbarType == nullptr
        || isA == nullptr || child == nullptr || bar->GetHandle() == nullptr)
        return wxPoint(-1, -1);
    // The bar's widget, or the box around it.
    void* toolbar = bar->GetHandle();
    if (isA(toolbar, toolbarType()) == 0)
        toolbar = child(toolbar);
    if (toolbar == nullptr || isA(toolbar, toolbarType()) == 0)
        return wxPoint(-1, -1);
    void* outer = bar->GetHandle();
    for (std::size_t i = 0; i < bar->GetToolsCount(); ++i) {
        const wxToolBarToolBase* tool = bar->GetToolByPos(static_cast<int>(i));
        void* item = nth(toolbar, static_cast<int>(i));
        int x = 0;
        int y = 0;
        if (tool == nullptr || !tool->IsButton() || item == nullptr || translate(item, outer, 0, 0, &x, &y) == 0)
            continue;
        return bar->ClientToScreen(wxPoint(x + width(item) / 2, y + height(item) / 2));
    }
    return wxPoint(-1, -1);
}

// "Playing macro..." goes from the status bar when the play ends, however it ends, also where the
// pointer rested on a tool of the tool bar meanwhile. The frame put back the text the field showed
// when the pointer came onto the tool (the play's) as the pointer left it after the play had ended,
// and each tool the pointer crossed afterwards brought it back again: it stayed through a copy and
// a print dialog.
TEST_F(MacroUserTest, ThePlayingTextGoesWhenThePlayEndsHoweverItEnds)
{
    TakeNewWorksheet();
    if (HasFatalFailure())
        return;
    wxToolBar* bar = wxGetApp().GetMainToolBar();
    ASSERT_NE(bar, nullptr);
    const wxPoint onTool = OnATool(bar);
    ASSERT_NE(onTool, wxPoint(-1, -1)) << "no tool in sight";
    const int play = wxXmlResource::GetXRCID("ICM_PLAYMACRO");
    const int end = wxXmlResource::GetXRCID("ICM_ENDMACRO");
    const auto status = [] { return wxGetApp().GetStatusBar()->GetStatusText(0); };
    const std::filesystem::path file = folder / "types.xml";
    const auto write = [&](bool box) {
        std::ofstream out(file);
        out << "<Ravelo_Vektis_Macro>";
        for (int i = 0; i < 300; ++i)
            out << "<CMD_EDITINSERT window=\"" << editor->GetId() << "\">r</CMD_EDITINSERT>";
        if (box)
            out << "<CMD_NEWGRAPH window=\"" << editor->GetId() << "\"/>";
        out << "</Ravelo_Vektis_Macro>";
    };
    const struct Way {
        const char* how;
        bool box; // the last step opens a box, which the user cancels
        std::function<void()> end;
    } ways[] = {
        { "ran to its end", false, [] {} },
        { "Escape", false, [] { user::Press(WXK_ESCAPE); } },
        { "End macro recording in the menu bar", false, [&] { EXPECT_TRUE(user::ChooseMenu(frame, end)); } },
        { "a box cancelled", true, [] {} },
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.how);
        write(way.box);
        ASSERT_TRUE(user::FocusForKeys(editor));
        PlayedBoxes boxes(file, [](wxDialog& dialog) { EXPECT_TRUE(PressButton(&dialog, wxID_CANCEL)); });
        ASSERT_TRUE(user::ChooseMenu(frame, play));
        ASSERT_TRUE(WaitFor("the play to type", [&] { return !std::wstring(editor->GetPlainText()).empty(); }));
        EXPECT_TRUE(status().StartsWith("Playing macro")) << status();
        ToolCrossings crossings;
        wxUIActionSimulator().MouseMove(onTool);
        ASSERT_TRUE(WaitFor("the pointer on a tool", [&] { return crossings.entered > 0; }));
        ASSERT_TRUE(MacroObj::Current().IsPlaying()) << "the play ended before the pointer reached the tool";
        // The pointer leaves the tool (for the menu bar, the menu takes it), crosses it again, and
        // leaves it once more.
        const int left = crossings.left;
        way.end();
        ASSERT_TRUE(PlayedToEnd());
        Settle();
        EXPECT_EQ(boxes.shown.size(), way.box ? 1u : 0u);
        wxUIActionSimulator().MouseMove(editor->ClientToScreen(wxPoint(60, 60)));
        ASSERT_TRUE(WaitFor("the pointer off the tool", [&] { return crossings.left > left; }));
        Settle();
        EXPECT_FALSE(status().StartsWith("Playing macro")) << "the pointer left the tool";
        const int entered = crossings.entered;
        const int leftOnce = crossings.left;
        wxUIActionSimulator().MouseMove(onTool);
        ASSERT_TRUE(WaitFor("the pointer on the tool again", [&] { return crossings.entered > entered; }));
        wxUIActionSimulator().MouseMove(editor->ClientToScreen(wxPoint(60, 60)));
        ASSERT_TRUE(WaitFor("the pointer off it again", [&] { return crossings.left > leftOnce; }));
        Settle();
        EXPECT_FALSE(status().StartsWith("Playing macro")) << "the pointer crossed the tool again";
        EXPECT_TRUE(user::IsEnabledInMenu(frame, play));
        MacroObj::Stop();
        ASSERT_TRUE(user::FocusForKeys(editor));
        user::Press('A', wxMOD_CONTROL);
        user::Press(WXK_DELETE);
        ASSERT_TRUE(WaitFor("the worksheet emptied", [&] { return std::wstring(editor->GetPlainText()).empty(); }));
    }
}

// A macro plays on in its own worksheet while the user looks at another tab: the status bar keeps
// saying that a macro plays and how to stop it, nothing is typed into the worksheet in front, and
// Escape typed there stops the play. The text went from the status bar at the click, and the
// user was left with a play out of sight and no word of it.
TEST_F(MacroUserTest, AMacroPlayingBehindAnotherTabStillSaysSoAndEscapeStopsItFromThere)
{
    TRVView* other = NewWorksheetFromMenu();
    ASSERT_NE(other, nullptr);
    TakeNewWorksheet();
    if (HasFatalFailure())
        return;
    const std::filesystem::path file = folder / "behind.xml";
    std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<Ravelo_Vektis_Macro version=\"1.0\" repeatcount=\"20000\">"
                           "<CMD_EDITINSERT window=\""
                        << editor->GetId()
                        << "\" startx=\"0\" starty=\"0\" endx=\"1\" endy=\"0\">r</CMD_EDITINSERT>"
                           "</Ravelo_Vektis_Macro>";
    const auto typed = [this] { return std::wstring(editor->GetPlainText()).size(); };
    const auto status = [] { return wxGetApp().GetStatusBar()->GetStatusText(0); };
    ASSERT_TRUE(user::FocusForKeys(editor));
    bool chosen = false;
    wxTEST_DIALOG(chosen = user::ChooseMenu(frame, wxXmlResource::GetXRCID("ICM_PLAYMACRO")), MacroFile(file));
    ASSERT_TRUE(chosen);
    ASSERT_TRUE(WaitFor("the macro to type", [&] { return typed() >= 10; }));

    auto* tabs = dynamic_cast<wxMDIParentFrame*>(wxGetApp().GetTopWindow())->GetClientWindow();
    ASSERT_TRUE(user::ClickTab(tabs, other->GetFrame()));
    ASSERT_TRUE(WaitFor("the other tab in front", [&] { return ActiveWorksheet() == other; }));
    const std::size_t atClick = typed();
    ASSERT_TRUE(WaitFor("the play to go on in its worksheet", [&] { return typed() >= atClick + 10; }));
    // The pointer crosses a tool of the tool bar on its way back, which shows the tool's help.
    wxToolBar* bar = wxGetApp().GetMainToolBar();
    ASSERT_NE(bar, nullptr);
    const wxPoint onTool = OnATool(bar);
    ASSERT_NE(onTool, wxPoint(-1, -1)) << "no tool in sight";
    {
        ToolCrossings crossings;
        wxUIActionSimulator().MouseMove(onTool);
        ASSERT_TRUE(WaitFor("the pointer on a tool", [&] { return crossings.entered > 0; }));
        wxUIActionSimulator().MouseMove(other->GetEditor()->ClientToScreen(wxPoint(60, 60)));
        ASSERT_TRUE(WaitFor("the pointer off the tool", [&] { return crossings.left > 0; }));
    }
    const std::size_t afterTool = typed();
    ASSERT_TRUE(WaitFor("the play to go on", [&] { return typed() >= afterTool + 10; }));
    ASSERT_TRUE(MacroObj::Current().IsPlaying());
    EXPECT_TRUE(status().StartsWith("Playing macro")) << "\"" << status() << "\"";
    EXPECT_EQ(std::wstring(other->GetEditor()->GetPlainText()), L"");

    user::Press(WXK_ESCAPE);
    EXPECT_TRUE(
        WaitFor("Escape in the worksheet in front to stop the play", [] { return !MacroObj::Current().IsPlaying(); }));
    const std::size_t stopped = typed();
    Settle();
    EXPECT_EQ(typed(), stopped) << "a step after the stop";
    EXPECT_FALSE(status().StartsWith("Playing macro")) << status();
    EXPECT_EQ(std::wstring(other->GetEditor()->GetPlainText()), L"");
    EXPECT_EQ(ActiveWorksheet(), other);
}

// A worksheet closed while its macro plays takes the play with it: nothing is played into the
// worksheet that is gone, and the next macro can be played.
TEST_F(MacroUserTest, AWorksheetClosedWhileItsMacroPlaysEndsThePlay)
{
    wxDocument* document = wxGetApp().GetDocManager()->CreateDocument(wxEmptyString, wxDOC_NEW);
    ASSERT_NE(document, nullptr);
    Settle();
    Take(ActiveWorksheet());
    if (HasFatalFailure())
        return;
    const std::filesystem::path file = folder / "long.xml";
    std::ofstream(file) << "<Ravelo_Vektis_Macro repeatcount=\"20000\"><CMD_PAGEBREAK/></Ravelo_Vektis_Macro>";
    bool chosen = false;
    wxTEST_DIALOG(chosen = user::ChooseMenu(frame, wxXmlResource::GetXRCID("ICM_PLAYMACRO")), MacroFile(file));
    ASSERT_TRUE(chosen);
    ASSERT_TRUE(MacroObj::Current().IsPlaying());
    document->Modify(false);
    view->ClearModified();
    ASSERT_TRUE(wxGetApp().GetDocManager()->CloseDocument(document, true));
    Settle();
    EXPECT_FALSE(MacroObj::Current().IsPlaying());
    EXPECT_TRUE(wxGetApp().GetStatusBar()->GetStatusText(0).empty());
}

// One failure, one message: a recorded macro that cannot be written where the user chose is
// refused in one box that says why, and nothing is logged, which the program would show in a box
// of its own. The recording goes on, so that another name can be chosen.
TEST_F(MacroUserTest, AMacroThatCannotBeWrittenGivesOneMessageWithTheReason)
{
    TakeNewWorksheet();
    if (HasFatalFailure())
        return;
    // A name the file selector lists but that is no file to write (a pipe), and, where the test
    // does not run as the superuser, whom no permission stops, a folder the user may only read.
    struct Place {
        std::filesystem::path path;
        const char* reason;
    };
    std::vector<Place> places;
    ASSERT_EQ(::mkfifo((folder / "pipe.xml").c_str(), 0600), 0);
    places.push_back({ folder / "pipe.xml", "Not a regular file" });
    const std::filesystem::path readOnly = folder / "read-only";
    std::filesystem::create_directory(readOnly);
    ::chmod(readOnly.c_str(), 0500);
    if (::geteuid() != 0)
        places.push_back({ readOnly / "macro.xml", "Permission denied" });
    ASSERT_TRUE(user::FocusForKeys(editor));
    ASSERT_TRUE(user::ChooseMenu(frame, wxXmlResource::GetXRCID("ICM_RECORDMACRO")));
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Type("x");
    const int end = wxXmlResource::GetXRCID("ICM_ENDMACRO");
    for (const Place& place : places) {
        SCOPED_TRACE(place.path.string());
        std::vector<wxString> boxes;
        LogCapture log;
        ASSERT_TRUE(user::IsEnabledInMenu(frame, end));
        bool chosen = false;
        wxTEST_DIALOG(
            {
                chosen = user::ChooseMenu(frame, end);
                ASSERT_TRUE(WaitFor("the message box", [&] { return !boxes.empty(); }));
            },
            MacroFile(place.path),
            rv::test::DialogAnswer<wxMessageDialog>(
                [&](wxMessageDialog& box) {
                    boxes.push_back(box.GetMessage());
                    return wxID_OK;
                },
                "the macro not written"));
        EXPECT_TRUE(chosen);
        Settle();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].StartsWith("Error writing macro!\n\n")) << boxes[0];
        EXPECT_TRUE(boxes[0].Contains(place.reason)) << boxes[0];
        EXPECT_TRUE(log.Messages().empty()) << log.Messages().front();
        EXPECT_TRUE(MacroObj::Current().IsRecording());
    }

    const std::filesystem::path written = folder / "written.xml";
    bool chosen = false;
    wxTEST_DIALOG(chosen = user::ChooseMenu(frame, end), MacroFile(written));
    EXPECT_TRUE(chosen);
    EXPECT_FALSE(MacroObj::Current().IsRecording());
    EXPECT_FALSE(StepsOf(written).empty());
}

} // namespace
} // namespace rv::test
