// A worksheet the program saved, opened at another zoom, scrolled with the keys and saved again
// with Save as, then opened, scrolled and saved once more: every window keeps its place in the
// worksheet and its size exactly, whatever the zoom and the scroll. At 70 % scrolled, each save
// moved diagrams and pictures by 1/96 inch: the window's place was divided back from its pixels
// and from the scroll's, each rounded on its own.
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <utility>
#include <vector>
#include <wx/docview.h>
#include <wx/window.h>
#include <wx/xrc/xmlres.h>

#include "app/mainframe.h"
#include "app/myapp.h"
#include "apptest.h"
#include "diagram/graphcontrol.h"
#include "document/trvdocument.h"
#include "editor/edit.h"
#include "support/fileselector.h"
#include "support/settle.h"
#include "support/storedlayout.h"
#include "support/support.h"
#include "support/userway.h"
#include "view/trvview.h"
#include "worksheettest.h"

namespace rv::test {
namespace {

// A 4 x 2 XPM picture, as the program stores one.
constexpr char kPictureElement[]
    = "<WinWidth>48</WinWidth><WinHeight>24</WinHeight><Type>XPM</Type><Size>102</Size><DataBase64><![CDATA["
      "LyogWFBNICovCnN0YXRpYyBjb25zdCBjaGFyICpwaWN0dXJlW10gPSB7CiI0IDIgMiAxIiwKInIgYyAjRkYwMDAwIiwKImIgYyAjMDAwMEZG"
      "IiwKInJyYmIiLAoiYmJyciIKfTsK]]></DataBase64>";

// A worksheet of 130 lines with diagrams, pictures and equations windows near its top and its end;
// its last line as wide as `lastTerms` terms make it.
std::string Worksheet(int lastTerms = 1)
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Ravelo_Vektis_Document version=\"6.07\">\n"
           "<Functions count=\"130\">";
    for (int i = 1; i <= 130; ++i) {
        out << "<Function" << i << ">[a" << i << "] = " << i;
        for (int term = 1; i == 130 && term < lastTerms; ++term)
            out << " + " << term;
        out << "</Function" << i << ">\n";
    }
    out << "</Functions>\n<Editor><Zoom>100</Zoom><ScrollLine>0</ScrollLine></Editor>\n";
    const int diagrams[][2] = { { 250, 20 }, { 333, 1517 }, { 41, 2520 } };
    int n = 0;
    for (const auto& d : diagrams) {
        ++n;
        out << "<Diagram" << n << "><Points>20</Points><WinXPos>" << d[0] << "</WinXPos><WinYPos>" << d[1]
            << "</WinYPos><WinWidth>378</WinWidth><WinHeight>267</WinHeight></Diagram" << n << ">\n";
    }
    const int others[][2] = { { 20, 151 }, { 37, 1203 }, { 111, 2571 } };
    n = 0;
    for (const auto& p : others) {
        ++n;
        out << "<Picture" << n << "><WinXPos>" << p[0] << "</WinXPos><WinYPos>" << p[1] << "</WinYPos>"
            << kPictureElement << "</Picture" << n << ">\n";
    }
    n = 0;
    for (const auto& p : others) {
        ++n;
        out << "<Equations" << n << "><WinXPos>" << p[0] + 83 << "</WinXPos><WinYPos>" << p[1] + 41
            << "</WinYPos><WinWidth>203</WinWidth><WinHeight>97</WinHeight><Equations>x = " << n
            << "</Equations></Equations" << n << ">\n";
    }
    out << "</Ravelo_Vektis_Document>\n";
    return out.str();
}

std::string Describe(const StoredLayout& layout)
{
    std::ostringstream out;
    for (std::size_t i = 0; i < layout.names.size(); ++i)
        out << layout.names[i] << " (" << layout.windows[i][0] << ", " << layout.windows[i][1] << ") "
            << layout.windows[i][2] << " x " << layout.windows[i][3] << "\n";
    return out.str();
}

class SaveAtZoomTest : public testing::Test {
protected:
    // Types the zoom into the main tool bar's zoom box and presses Return there. The box lies
    // beyond the right end of the test's narrow frame, out of the pointer's reach: its Return
    // arrives as the toolkit delivers it.
    static bool ZoomTo(TRVView* view, int percent)
    {
        RVZoomBox* box = wxGetApp().GetZoomBox();
        if (box == nullptr)
            return false;
        box->SetValue(wxString::Format("%d%%", percent));
        wxCommandEvent enter(wxEVT_TEXT_ENTER, box->GetId());
        enter.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(enter);
        const std::string what = "the zoom of " + std::to_string(percent) + " percent";
        return WaitFor(what.c_str(), [&] { return view->GetRVDocument()->Zoom == percent; });
    }

    // The caret's line after `key`, pressed in the worksheet's editor.
    static int CaretLineAfter(TRVEdit* editor, int key, int modifiers = wxMOD_NONE)
    {
        const int before = CaretLine(editor);
        user::Press(key, modifiers);
        WaitFor("the caret moved by the key", [&] { return CaretLine(editor) != before; });
        Settle();
        return CaretLine(editor);
    }

    static int CaretLine(TRVEdit* editor) { return editor->GetLineFromOffset(SelectionOf(editor).second); }

    // Save as from the File menu into `path`, then the worksheet closed.
    static void SaveAsAndClose(TRVView* view, const std::string& path)
    {
        wxTEST_DIALOG(
            EXPECT_TRUE(user::ChooseMenu(user::MenuFrame(), "File/Save as..")), ChooseFile(wxString::FromUTF8(path)));
        Settle();
        EXPECT_FALSE(view->GetRVDocument()->IsModified());
        ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), wxID_CLOSE));
        Settle();
    }

    // The worksheet saved by the program at 100 %, at the end of its lines; its path.
    std::string SavedByTheProgram(int lastTerms = 1)
    {
        const std::string made = (folder / "made.kvx").string();
        std::ofstream(made, std::ios::binary) << Worksheet(lastTerms);
        const std::string start = (folder / "start.kvx").string();
        TRVView* view = OpenWorksheet(wxString::FromUTF8(made));
        EXPECT_NE(view, nullptr);
        if (view == nullptr || !user::FocusForKeys(view->GetEditor()))
            return start;
        CaretLineAfter(view->GetEditor(), WXK_END, wxMOD_CONTROL);
        SaveAsAndClose(view, start);
        return start;
    }

    WorksheetsKept kept_;
    TemporaryDirectory folder;
};

TEST_F(SaveAtZoomTest, EveryWindowKeepsItsPlaceOverSavesAtEveryZoomAndScroll)
{
    const std::string start = SavedByTheProgram();
    const StoredLayout truth = ReadLayout(start);
    ASSERT_EQ(truth.names.size(), 9u);
    ASSERT_GT(truth.scrollPosY, 1000) << "saved scrolled down";

    const struct {
        const char* what;
        bool scrolled;
    } scrolls[] = { { "unscrolled", false }, { "scrolled", true } };
    for (const int zoom : { 70, 50, 75, 90, 110, 150, 200 }) {
        for (const auto& scroll : scrolls) {
            SCOPED_TRACE(std::to_string(zoom) + " % " + scroll.what);
            const std::string name = std::to_string(zoom) + (scroll.scrolled ? "s" : "u");
            const std::string first = (folder / (name + "-1.kvx")).string();
            const std::string second = (folder / (name + "-2.kvx")).string();
            TRVView* view = OpenWorksheet(wxString::FromUTF8(start));
            ASSERT_NE(view, nullptr);
            TRVEdit* editor = view->GetEditor();
            ASSERT_TRUE(ZoomTo(view, zoom));
            ASSERT_TRUE(user::FocusForKeys(editor));
            if (scroll.scrolled) {
                CaretLineAfter(editor, WXK_END, wxMOD_CONTROL);
                CaretLineAfter(editor, WXK_UP);
            } else {
                CaretLineAfter(editor, WXK_HOME, wxMOD_CONTROL);
                ASSERT_EQ(editor->GetTopLineIndex(), 0);
            }
            SaveAsAndClose(view, first);

            view = OpenWorksheet(wxString::FromUTF8(first));
            ASSERT_NE(view, nullptr);
            editor = view->GetEditor();
            EXPECT_EQ(view->GetRVDocument()->Zoom, zoom);
            ASSERT_TRUE(user::FocusForKeys(editor));
            if (scroll.scrolled) {
                CaretLineAfter(editor, WXK_PAGEUP);
                CaretLineAfter(editor, WXK_PAGEUP);
            }
            SaveAsAndClose(view, second);

            EXPECT_EQ(Describe(ReadLayout(first)), Describe(truth)) << "saved at the zoom";
            EXPECT_EQ(Describe(ReadLayout(second)), Describe(truth)) << "opened and saved again";
        }
    }
}

// Zooms changed while the view is scrolled, before each save: the places are kept through the
// zooms as through the scrolls.
TEST_F(SaveAtZoomTest, ZoomsChangedWhileScrolledKeepEveryPlace)
{
    const std::string start = SavedByTheProgram();
    const StoredLayout truth = ReadLayout(start);
    ASSERT_EQ(truth.names.size(), 9u);
    const std::string first = (folder / "zooms-1.kvx").string();
    const std::string second = (folder / "zooms-2.kvx").string();
    TRVView* view = OpenWorksheet(wxString::FromUTF8(start));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(ZoomTo(view, 150));
    ASSERT_TRUE(user::FocusForKeys(view->GetEditor()));
    CaretLineAfter(view->GetEditor(), WXK_PAGEUP);
    ASSERT_TRUE(ZoomTo(view, 75));
    ASSERT_TRUE(user::FocusForKeys(view->GetEditor()));
    CaretLineAfter(view->GetEditor(), WXK_UP);
    SaveAsAndClose(view, first);

    view = OpenWorksheet(wxString::FromUTF8(first));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(ZoomTo(view, 110));
    ASSERT_TRUE(user::FocusForKeys(view->GetEditor()));
    CaretLineAfter(view->GetEditor(), WXK_PAGEUP);
    ASSERT_TRUE(ZoomTo(view, 90));
    SaveAsAndClose(view, second);

    EXPECT_EQ(Describe(ReadLayout(first)), Describe(truth)) << "saved after 150 % and 75 %";
    EXPECT_EQ(Describe(ReadLayout(second)), Describe(truth)) << "saved after 110 % and 90 %";
}

// The view scrolled across, to the end of a wide last line, at a save: the windows keep their
// places across as well, in that save and in the next one, made with the view back at the left.
TEST_F(SaveAtZoomTest, AViewScrolledAcrossKeepsEveryPlace)
{
    const std::string start = SavedByTheProgram(60);
    const wxPoint onText(60, 100);
    const StoredLayout truth = ReadLayout(start);
    ASSERT_EQ(truth.names.size(), 9u);
    for (const int zoom : { 100, 70 }) {
        SCOPED_TRACE(zoom);
        const std::string first = (folder / ("across-" + std::to_string(zoom) + "-1.kvx")).string();
        const std::string second = (folder / ("across-" + std::to_string(zoom) + "-2.kvx")).string();
        TRVView* view = OpenWorksheet(wxString::FromUTF8(start));
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(ZoomTo(view, zoom));
        TRVEdit* editor = view->GetEditor();
        ASSERT_TRUE(user::FocusForKeys(editor));
        CaretLineAfter(editor, WXK_END, wxMOD_CONTROL);
        // The wheel tilted across, as far as three notches take the view.
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(user::WheelAcross(editor, onText, 1));
        ASSERT_TRUE(WaitFor("the view scrolled across", [&] { return editor->GetScrollOrigin().x > 0; }));
        Settle();
        SaveAsAndClose(view, first);

        view = OpenWorksheet(wxString::FromUTF8(first));
        ASSERT_NE(view, nullptr);
        editor = view->GetEditor();
        ASSERT_GT(editor->GetScrollOrigin().x, 0) << "the scroll across comes back";
        ASSERT_TRUE(user::FocusForKeys(editor));
        user::Press(WXK_HOME); // the caret to the start of its line, and the view with it
        ASSERT_TRUE(WaitFor("the view back at the left", [&] { return editor->GetScrollOrigin().x == 0; }));
        SaveAsAndClose(view, second);

        EXPECT_EQ(Describe(ReadLayout(first)), Describe(truth)) << "saved scrolled across";
        EXPECT_EQ(Describe(ReadLayout(second)), Describe(truth)) << "saved again at the left";
    }
}

// A worksheet reopens with the view it was saved with: the same first line in sight, and the same
// `ScrollLine` written by a save right after the reopening, also where the view was scrolled away
// from the caret (the wheel moves the view, not the caret), at any zoom and with a side panel open;
// the caret and the selection come back where they were without pulling the view to them. The
// reopened view was scrolled to a caret out of sight: saved with the caret on line 1 and the view
// at line 25, the worksheet reopened at line 1.
TEST_F(SaveAtZoomTest, AWorksheetReopensWithTheViewItWasSavedWith)
{
    const std::string start = SavedByTheProgram();
    const StoredLayout truth = ReadLayout(start);
    const wxPoint onText(60, 100);
    const struct Case {
        const char* what;
        int zoom;
        const char* panel; // the toggle of a side panel opened before the save, or null
        int caretLine; // 0-based, where the keys put the caret before the wheel turns
        int selected; // lines selected from there with Shift+Down
        int notches; // the wheel, down
        bool caretInSight; // at the save
    } cases[] = {
        { "scrolled down, the caret on line 1", 100, nullptr, 0, 0, 8, false },
        { "at the end, the caret elsewhere", 100, nullptr, 9, 0, 200, false },
        { "at 150 %", 150, nullptr, 0, 0, 8, false },
        { "at 70 %", 70, nullptr, 3, 0, 12, false },
        { "with the value panel open", 100, "ICM_SINGLEVALUE", 0, 0, 8, false },
        { "a selection out of sight", 100, nullptr, 2, 3, 10, false },
        { "the caret in sight", 100, nullptr, 14, 0, 2, true },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string first = (folder / ("view-" + std::to_string(++n) + "-1.kvx")).string();
        const std::string second = (folder / ("view-" + std::to_string(n) + "-2.kvx")).string();
        TRVView* view = OpenWorksheet(wxString::FromUTF8(start));
        ASSERT_NE(view, nullptr);
        if (c.zoom != 100) {
            ASSERT_TRUE(ZoomTo(view, c.zoom));
        }
        if (c.panel != nullptr) {
            ASSERT_TRUE(user::ChooseMenu(user::MenuFrame(), wxXmlResource::GetXRCID(c.panel)));
            Settle();
        }
        TRVEdit* editor = view->GetEditor();
        ASSERT_TRUE(user::FocusForKeys(editor));
        CaretLineAfter(editor, WXK_HOME, wxMOD_CONTROL);
        for (int line = 0; line < c.caretLine; ++line)
            CaretLineAfter(editor, WXK_DOWN);
        for (int line = 0; line < c.selected; ++line)
            CaretLineAfter(editor, WXK_DOWN, wxMOD_SHIFT);
        ASSERT_EQ(CaretLine(editor), c.caretLine + c.selected);
        const int before = editor->GetTopLineIndex();
        ASSERT_TRUE(user::Wheel(editor, onText, c.notches));
        ASSERT_TRUE(WaitFor("the wheel to scroll", [&] { return editor->GetTopLineIndex() > before; }));
        Settle();
        const int top = editor->GetTopLineIndex();
        const std::pair<int, int> selection = SelectionOf(editor);
        wxRect caretLine;
        ASSERT_EQ(editor->GetCurrentLineRect(caretLine), c.caretInSight) << "top line " << top;
        SaveAsAndClose(view, first);
        ASSERT_EQ(ReadLayout(first).scrollLine, top);

        view = OpenWorksheet(wxString::FromUTF8(first));
        ASSERT_NE(view, nullptr);
        editor = view->GetEditor();
        Settle();
        EXPECT_EQ(editor->GetTopLineIndex(), top) << "the first line in sight";
        EXPECT_EQ(SelectionOf(editor), selection) << "the caret and the selection";
        EXPECT_EQ(view->GetRVDocument()->Zoom, c.zoom);
        SaveAsAndClose(view, second);
        EXPECT_EQ(ReadLayout(second).scrollLine, top) << "saved right after the reopening";
        EXPECT_EQ(Describe(ReadLayout(second)), Describe(truth)) << "the windows' places";
    }
}

// A diagram the user drags at 70 % in the view scrolled down is saved where it was dropped, and
// stays there over the next save; the other windows keep their places.
TEST_F(SaveAtZoomTest, AWindowMovedAtAZoomIsSavedWhereItWasDropped)
{
    const std::string start = SavedByTheProgram();
    const StoredLayout truth = ReadLayout(start);
    ASSERT_EQ(truth.names.size(), 9u);
    const std::string first = (folder / "moved-1.kvx").string();
    const std::string second = (folder / "moved-2.kvx").string();
    TRVView* view = OpenWorksheet(wxString::FromUTF8(start));
    ASSERT_NE(view, nullptr);
    TRVEdit* editor = view->GetEditor();
    ASSERT_TRUE(ZoomTo(view, 70));
    ASSERT_TRUE(user::FocusForKeys(editor));
    CaretLineAfter(editor, WXK_END, wxMOD_CONTROL);
    CaretLineAfter(editor, WXK_UP);
    // The diagram whose body shows in the view, where the drag takes it.
    TRVGraphControl* diagram = nullptr;
    std::size_t index = 0;
    std::size_t n = 0;
    for (wxWindow* child : editor->GetChildren()) {
        if (auto* graph = dynamic_cast<TRVGraphControl*>(child)) {
            const wxRect client(editor->GetClientSize());
            const wxPoint at = graph->GetPosition() + wxPoint(4, 100);
            if (client.Contains(at) && client.Contains(at + wxPoint(40, 30)) && diagram == nullptr) {
                diagram = graph;
                index = n;
            }
            ++n;
        }
    }
    std::ostringstream seen;
    for (wxWindow* child : editor->GetChildren())
        seen << " (" << child->GetRect().x << ", " << child->GetRect().y << ")";
    ASSERT_NE(diagram, nullptr) << "no diagram in the view of " << editor->GetClientSize().x << " x "
                                << editor->GetClientSize().y << ":" << seen.str();
    const float ratio = editor->GetZoom();
    const wxPoint body(4, 100);
    const wxPoint was = diagram->GetPosition();
    user::Click(diagram, body);
    ASSERT_TRUE(WaitFor("the diagram to be selected", [&] { return diagram->IsSelected(); }));
    user::WaitOutDoubleClick();
    user::Drag(diagram, body, body + wxPoint(40, 30));
    ASSERT_TRUE(WaitFor("the diagram to follow the drag", [&] { return diagram->GetPosition() != was; }));
    Settle();
    const wxPoint moved = diagram->GetPosition() - was;
    SaveAsAndClose(view, first);

    view = OpenWorksheet(wxString::FromUTF8(first));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(user::FocusForKeys(view->GetEditor()));
    CaretLineAfter(view->GetEditor(), WXK_PAGEUP);
    SaveAsAndClose(view, second);

    StoredLayout saved = ReadLayout(first);
    ASSERT_EQ(saved.names, truth.names);
    EXPECT_NEAR(saved.windows[index][0], truth.windows[index][0] + moved.x / ratio, 1);
    EXPECT_NEAR(saved.windows[index][1], truth.windows[index][1] + moved.y / ratio, 1);
    EXPECT_EQ(Describe(ReadLayout(second)), Describe(saved)) << "opened and saved again";
    saved.windows[index] = truth.windows[index];
    EXPECT_EQ(Describe(saved), Describe(truth)) << "the other windows";
}

// Windows that a file gives no size across or down (0), opened and saved with Save as, and the
// saved file opened and saved again: both saves write the same places and sizes, none below the 1
// a window is opened with. A file that holds its sizes at a zoom of 150 % wrote 0 at the first save
// and 1 at the second; at 70 % a window made 1 pixel wide where its record said 0 took its other
// size back from its pixels, 33 becoming 31 and then 32.
TEST_F(SaveAtZoomTest, AWindowStoredWithoutASizeIsSavedTheSameFromTheFirstSave)
{
    const struct {
        const char* what;
        const char* width;
        const char* height;
    } sizes[] = { { "no size", "0", "0" }, { "no width", "0", "33" }, { "no height", "52", "0" } };
    const char* const zooms[]
        = { "<Zoom>100</Zoom>", "<Zoom>150</Zoom>", "<Zoom>70</Zoom><WindowZoom>100</WindowZoom>" };
    for (const char* zoom : zooms) {
        for (const auto& size : sizes) {
            SCOPED_TRACE(std::string(zoom) + " " + size.what);
            const std::string extent
                = std::string("<WinWidth>") + size.width + "</WinWidth><WinHeight>" + size.height + "</WinHeight>";
            const std::string stored = (folder / "sizeless.kvx").string();
            std::ofstream(stored, std::ios::binary | std::ios::trunc)
                << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Ravelo_Vektis_Document version=\"6.07\">\n"
                   "<Functions count=\"1\"><Function1>[a] = 1</Function1></Functions>\n<Editor>"
                << zoom << "</Editor>\n<Diagram1><WinXPos>300</WinXPos><WinYPos>40</WinYPos>" << extent
                << "</Diagram1>\n<Picture1><WinXPos>20</WinXPos><WinYPos>60</WinYPos>" << extent
                << "<Type>XPM</Type><DataBase64><![CDATA["
                   "LyogWFBNICovCnN0YXRpYyBjb25zdCBjaGFyICpwaWN0dXJlW10gPSB7CiI0IDIgMiAxIiwKInIgYyAjRkYwMDAwIiwKImIgYy"
                   "AjMDAwMEZGIiwKInJyYmIiLAoiYmJyciIKfTsK]]></DataBase64></Picture1>\n"
                   "<Equations1><WinXPos>120</WinXPos><WinYPos>80</WinYPos>"
                << extent << "<Equations>x = 1</Equations></Equations1>\n</Ravelo_Vektis_Document>\n";
            const std::string first = (folder / "sizeless-1.kvx").string();
            const std::string second = (folder / "sizeless-2.kvx").string();
            TRVView* view = OpenWorksheet(wxString::FromUTF8(stored));
            ASSERT_NE(view, nullptr);
            SaveAsAndClose(view, first);
            view = OpenWorksheet(wxString::FromUTF8(first));
            ASSERT_NE(view, nullptr);
            SaveAsAndClose(view, second);

            const StoredLayout once = ReadLayout(first);
            ASSERT_EQ(once.names.size(), 3u) << Describe(once);
            EXPECT_EQ(Describe(ReadLayout(second)), Describe(once)) << "opened and saved again";
            for (const std::vector<long>& window : once.windows) {
                EXPECT_GE(window[2], 1) << Describe(once);
                EXPECT_GE(window[3], 1) << Describe(once);
            }
        }
    }
}

} // namespace
} // namespace rv::test
