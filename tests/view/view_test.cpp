// The routing of commands through the worksheet view, on the program's first worksheet: which of
// its windows a menu command or an update request reaches with the focus in each of them, what
// goes to the active diagram, what is recorded, and the numbering of the child windows. The
// routing follows the real keyboard focus, so these tests run alone (see CMakeLists.txt).
#include <functional>
#include <wx/xrc/xmlres.h>

#include "app/macroobj.h"
#include "document/rvxmlio.h"
#include "editor/plainview.h"
#include "viewfixture.h"
#include "xml/xmltree.h"

namespace rv::test {
namespace {

class RoutingTest : public ViewTest {
protected:
    void SetUp() override
    {
        view = FirstView();
        ASSERT_NE(view, nullptr);
        editor = view->GetEditor();
        ASSERT_NE(editor, nullptr);
        const auto diagrams = Children<TRVGraphControl>(view);
        ASSERT_EQ(diagrams.size(), 1U); // the new worksheet's default diagram
        diagram = diagrams.front();
        equations = view->CreateEquationsWindow(wxPoint(300, 10), wxSize(150, 80));
        ASSERT_NE(equations, nullptr);
        Settle();
        auto* frame = dynamic_cast<RVMDIChildFrame*>(view->GetFrame());
        ASSERT_NE(frame, nullptr);
        plainView = frame->GetPlainView();
        ASSERT_NE(plainView, nullptr);
    }

    void TearDown() override
    {
        if (MacroObj::Current().IsRecording()) {
            MacroObj::Current().Finish();
        }
        // The first worksheet outlives the test: the next one finds it with its default diagram only.
        if (view != nullptr) {
            for (wxWindow* window : Children<TRVEquationsControl>(view)) {
                window->Destroy();
            }
            for (wxWindow* window : Children<TRVBitmapControl>(view)) {
                window->Destroy();
            }
            Settle();
        }
        ViewTest::TearDown();
    }

    // A menu command or update request as the frame's menus send it.
    bool Send(wxEvent& event) { return view->GetFrame()->GetEventHandler()->ProcessEvent(event); }
    bool Menu(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        return Send(event);
    }
    bool UpdateUI(int id)
    {
        wxUpdateUIEvent event(id);
        return Send(event);
    }

    // Marks `window` as the receiver of `type` with `id` in `hits`.
    template <typename E>
    void Spy(wxWindow* window, const wxEventTypeTag<E>& type, int id, std::vector<wxWindow*>& hits)
    {
        window->Bind(
            type, [window, &hits](E&) { hits.push_back(window); }, id);
    }

    TRVView* view = nullptr;
    TRVEdit* editor = nullptr;
    TRVGraphControl* diagram = nullptr;
    TRVEquationsControl* equations = nullptr;
    wxWindow* plainView = nullptr;
};

TEST_F(RoutingTest, CopyGoesToTheWindowWithTheFocusOrElseToTheWorksheetEditor)
{
    std::vector<wxWindow*> hits;
    for (wxWindow* window : { static_cast<wxWindow*>(editor), static_cast<wxWindow*>(diagram),
             static_cast<wxWindow*>(equations->GetEdit()) }) {
        Spy(window, wxEVT_MENU, wxID_COPY, hits);
    }
    const struct {
        wxWindow* focus;
        wxWindow* receiver;
    } cases[] = {
        { equations->GetEdit(), equations->GetEdit() }, { diagram, diagram }, { editor, editor },
        { plainView, editor }, // a window outside the worksheet editor counts as no focus
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Focus(c.focus));
        hits.clear();
        EXPECT_TRUE(Menu(wxID_COPY));
        ASSERT_EQ(hits.size(), 1U);
        EXPECT_EQ(hits.front(), c.receiver);
    }
}

TEST_F(RoutingTest, UpdateRequestsReachTheActiveDiagramAndMenuCommandsNever)
{
    const int id = XRCID("ID_VIEW_TEST_COMMAND");
    std::vector<wxWindow*> updates;
    std::vector<wxWindow*> commands;
    Spy(diagram, wxEVT_UPDATE_UI, id, updates);
    Spy(diagram, wxEVT_MENU, id, commands);
    view->SetActiveDiagram(diagram);
    ASSERT_TRUE(Focus(editor));

    EXPECT_TRUE(UpdateUI(id));
    EXPECT_EQ(updates.size(), 1U);
    Menu(id);
    EXPECT_TRUE(commands.empty());

    // With none active (the active one was deleted) a diagram of the worksheet still answers, by
    // its rules greyed while it lacks the keyboard, so that the frame does not offer a command
    // that some window handles; a command still never goes to it.
    view->SetActiveDiagram(nullptr);
    ASSERT_TRUE(Focus(editor));
    updates.clear();
    commands.clear();
    UpdateUI(id);
    EXPECT_EQ(updates.size(), 1U);
    Menu(id);
    EXPECT_TRUE(commands.empty());
}

TEST_F(RoutingTest, AltKeysAreNeverOfferedToTheEditors)
{
    ASSERT_TRUE(Focus(editor));
    std::vector<wxWindow*> hits;
    Spy(editor, wxEVT_CHAR, wxID_ANY, hits);
    Spy(editor, wxEVT_KEY_DOWN, wxID_ANY, hits);
    for (const wxEventTypeTag<wxKeyEvent>& type : { wxEVT_KEY_DOWN, wxEVT_CHAR }) {
        wxKeyEvent key(type);
        key.m_keyCode = 'X';
        key.SetAltDown(true);
        EXPECT_FALSE(view->ProcessEventLocally(key));
    }
    EXPECT_TRUE(hits.empty());
    EXPECT_TRUE(Lines(editor) == std::vector<std::wstring> { L"" });
}

TEST_F(RoutingTest, EveryRoutedCommandIsRecordedOnce)
{
    std::vector<wxWindow*> hits;
    Spy(editor, wxEVT_MENU, wxID_COPY, hits);
    Spy(diagram, wxEVT_MENU, wxID_CUT, hits);
    view->RenumberChildren();
    MacroObj::Current().StartRecording();

    ASSERT_TRUE(Focus(editor));
    Menu(wxID_COPY); // the worksheet editor's table
    ASSERT_TRUE(Focus(diagram));
    Menu(wxID_CUT); // the diagram's table
    ASSERT_TRUE(Focus(editor));
    Menu(XRCID("CMD_NEWEQUATIONS")); // the view's own table
    Settle();
    EXPECT_EQ(hits.size(), 2U);

    std::vector<std::pair<std::wstring, std::wstring>> steps;
    for (XmlNodeObj* step = MacroObj::Current().GetDocument().GetRoot()->GetChildren(); step != nullptr;
         step = step->GetNext()) {
        if (step->GetType() == XmlNodeObj::kElementNode) {
            steps.emplace_back(step->GetName().GetData(), step->GetAttribute(L"window", L"").GetData());
        }
    }
    // The editor adds steps of its own for the new window's place; the commands come once each.
    std::erase_if(steps, [](const auto& step) { return step.first == L"CMD_RESIZEWINDOW"; });
    const std::vector<std::pair<std::wstring, std::wstring>> expected = {
        { L"wxID_COPY", L"1000" },
        { L"wxID_CUT", L"2001" },
        { L"CMD_NEWEQUATIONS", L"1000" },
    };
    EXPECT_EQ(steps, expected);
}

TEST_F(RoutingTest, ChildWindowsAreNumberedByKindInChildOrder)
{
    TRVEquationsControl* second = view->CreateEquationsWindow(wxPoint(300, 120), wxSize(150, 80));
    auto* picture = new TRVBitmapControl;
    picture->Create(view->GetEditor(), 0, wxBitmap(8, 8), wxPoint(10, 200), wxSize(8, 8));
    view->RenumberChildren();
    EXPECT_EQ(diagram->GetId(), 2001);
    EXPECT_EQ(equations->GetId(), 3001);
    EXPECT_EQ(equations->GetEdit()->GetId(), 1001);
    EXPECT_EQ(second->GetId(), 3002);
    EXPECT_EQ(second->GetEdit()->GetId(), 1002);
    EXPECT_EQ(picture->GetId(), 4001);

    equations->Destroy();
    equations = nullptr;
    Settle(); // the editor asks for the numbering again
    EXPECT_EQ(second->GetId(), 3001);
    EXPECT_EQ(second->GetEdit()->GetId(), 1001);
}

TEST_F(RoutingTest, SetActiveDiagramFromANonDiagramClearsTheActiveDiagram)
{
    view->SetActiveDiagram(diagram);
    EXPECT_TRUE(diagram->IsHighlighted());
    wxCommandEvent request(wxEVT_MENU, XRCID("ICM_SETAKDIAG"));
    request.SetEventObject(editor);
    view->ProcessEvent(request);
    EXPECT_EQ(view->GetActiveDiagram(), nullptr);
    EXPECT_FALSE(diagram->IsHighlighted());
}

TEST_F(RoutingTest, ReplayedFontChangesOnlyAFocusedEditor)
{
    XmlNodeObj step(XmlNodeObj::kElementNode, L"CMD_EDITFONT");
    FontRec font;
    font.Face.Set(L"Liberation Serif");
    font.Size = 17;
    font.Style = FontRec::kBold;
    WriteFontXml(&step, font);
    auto replay = [&] {
        wxCommandEvent event(wxEVT_MENU, XRCID("CMD_EDITFONT"));
        event.SetClientData(&step);
        Send(event);
    };

    view->GetRVDocument()->Modify(false);
    ASSERT_TRUE(Focus(plainView));
    replay();
    EXPECT_EQ(view->GetRVDocument()->EditorFont.Size, FontRec().Size);
    EXPECT_FALSE(view->GetRVDocument()->IsModified());

    ASSERT_TRUE(Focus(editor));
    replay();
    EXPECT_EQ(view->GetRVDocument()->EditorFont.Size, 17);
    EXPECT_EQ(view->GetFunctionFont().Size, 17);
    EXPECT_EQ(editor->GetFont().GetPointSize(), 17);
    EXPECT_EQ(editor->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_TRUE(view->GetRVDocument()->IsModified());
}

TEST_F(RoutingTest, CommandsForTheWorksheetEditorAreEnabledOnlyWithItsFocus)
{
    const int id = XRCID("CMD_NEWDIAGRAM");
    ASSERT_TRUE(Focus(editor));
    wxUpdateUIEvent withFocus(id);
    Send(withFocus);
    EXPECT_TRUE(withFocus.GetEnabled());
    ASSERT_TRUE(Focus(diagram));
    wxUpdateUIEvent elsewhere(id);
    Send(elsewhere);
    EXPECT_FALSE(elsewhere.GetEnabled());
}

} // namespace
} // namespace rv::test
