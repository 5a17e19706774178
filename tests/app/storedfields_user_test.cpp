// Every stored number of a worksheet file that steers its window (scroll positions, the caret and
// the selection, zoom and page orientation, the equations window's own scroll and selection, the
// open panels), at each extreme a damaged or hostile file may hold, in both file formats: the
// worksheet opens in the real program, paints, answers a key and comes to rest, and nothing else of
// it is lost. A horizontal scroll position of 2^31 kept the program painting page marks for ever.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "apptest.h"
#include "core/sanitizer.h"
#include "diagram/graphcontrol.h"
#include "editor/edit.h"
#include "support/settle.h"
#include "support/support.h"
#include "support/userway.h"
#include "view/trvview.h"
#include "worksheettest.h"

namespace rv::test {
namespace {

// Below zero, the largest int, and beyond any integer; a zero, a float text or "NaN" read as a
// plain number within these. Under AddressSanitizer, whose window tests run three times slower,
// the largest int alone: the normal build, which CI runs too, takes the whole table.
#if defined(RV_ADDRESS_SANITIZER)
const char* const kExtremes[] = { "2147483647" };
#else
const char* const kExtremes[] = { "-1", "2147483647", "99999999999999999999" };
#endif

// A worksheet with three lines, a diagram and an equations window; `editor` and `equations` go
// into the editor's and the equations window's records.
std::string XmlWorksheet(const std::string& editor, const std::string& equations, const std::string& panels)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Ravelo_Vektis_Document version=\"6.07\">\n"
           "<Functions count=\"3\"><Function1>[a] = 1</Function1><Function2>[b] = 2</Function2>"
           "<Function3>[c] = 3</Function3></Functions>\n"
           "<Editor>"
        + editor
        + "</Editor>\n"
          "<Diagram1><WinXPos>20</WinXPos><WinYPos>80</WinYPos><WinWidth>200</WinWidth><WinHeight>150</WinHeight>"
          "</Diagram1>\n"
          "<Equations1><Equations>x = 1</Equations><WinXPos>250</WinXPos><WinYPos>80</WinYPos>"
          "<WinWidth>150</WinWidth><WinHeight>100</WinHeight>"
        + equations + "</Equations1>\n<OpenPanels>" + panels + "</OpenPanels>\n</Ravelo_Vektis_Document>\n";
}

// The same in the older text format.
std::string OldWorksheet(const std::string& document, const std::string& equations)
{
    return "Ravelo Vektis V 6.07\r\nFunktions_Anz  :3\r\n[a] = 1\r\n[b] = 2\r\n[c] = 3\r\n" + document
        + "[Diagramm #]  :0\r\nWinXPos  :20\r\nWinYPos  :80\r\nWinWidth  :200\r\nWinHeight  :150\r\n"
          "[Equations #]  :1\r\nEquations_Lines  :1\r\nx = 1\r\nEquations_XPos  :250\r\nEquations_YPos  :80\r\n"
          "Equations_Width  :150\r\nEquations_Height  :100\r\n"
        + equations;
}

struct Case {
    std::string name;
    std::string content;
};

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    const auto element
        = [](const char* name, const char* value) { return std::string("<") + name + ">" + value + "</" + name + ">"; };
    const auto key = [](const char* name, const char* value) { return std::string(name) + "  :" + value + "\r\n"; };
    for (const char* value : kExtremes) {
        for (const char* field :
            { "ScrollPosX", "ScrollLine", "ScrollPoxY", "SelStart", "SelEnd", "Zoom", "PageLandscape" })
            cases.push_back(
                { std::string("Editor ") + field + " " + value, XmlWorksheet(element(field, value), "", "") });
        for (const char* field : { "ScrollPosX", "ScrollPosY", "SelStart", "SelEnd", "Options" })
            cases.push_back(
                { std::string("Equations ") + field + " " + value, XmlWorksheet("", element(field, value), "") });
        cases.push_back({ std::string("Panel ") + value, XmlWorksheet("", "", element("Panel1", value)) });
        for (const char* field : { "Editor_ScrollposX", "Editor_ScrollposY", "Editor_Scrollpos", "Editor_SelAnf",
                 "Editor_SelEnde", "Zoom", "SeiteQuer" })
            cases.push_back(
                { std::string("older format ") + field + " " + value, OldWorksheet(key(field, value), "") });
        for (const char* field :
            { "Equations_ScrollPosX", "Equations_ScrollPosY", "Equations_SelAnf", "Equations_SelEnd" })
            cases.push_back(
                { std::string("older format ") + field + " " + value, OldWorksheet("", key(field, value)) });
    }
    return cases;
}

TEST(StoredFieldsTest, EveryStoredNumberThatSteersTheWindowOpensAtItsExtremes)
{
    TemporaryDirectory folder;
    int n = 0;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        MadeWorksheets made;
        const std::filesystem::path file = folder / ("extreme" + std::to_string(++n) + ".kvx");
        std::ofstream(file, std::ios::binary) << c.content;
        TRVView* view = OpenWorksheet(wxString::FromUTF8(file.c_str()));
        ASSERT_NE(view, nullptr);
        TRVEdit* editor = view->GetEditor();

        // The scroll position lies within the worksheet: its text, or as far as its windows may.
        const wxPoint origin = editor->GetScrollOrigin();
        EXPECT_GE(origin.x, 0);
        EXPECT_LE(origin.x, 20000000);
        EXPECT_GE(origin.y, 0);
        int diagrams = 0;
        int others = 0;
        for (wxWindow* child : editor->GetChildren()) {
            if (child->IsTopLevel())
                continue;
            ++(dynamic_cast<TRVGraphControl*>(child) != nullptr ? diagrams : others);
            child->Refresh();
            child->Update();
        }
        EXPECT_EQ(diagrams, 1);
        EXPECT_GE(others, 1) << "the equations window";
        editor->Refresh();
        editor->Update();

        const auto text = [&] {
            std::wstring all;
            for (const std::wstring& line : EditorLines(editor))
                all += line + L'|';
            return all;
        };
        const std::wstring before = text();
        EXPECT_EQ(before.rfind(L"[a] = 1|[b] = 2|[c] = 3|", 0), 0u) << wxString(before);
        // A key typed at the caret, wherever the file put it, lands there and changes nothing else.
        ASSERT_TRUE(user::FocusForKeys(editor));
        user::Type("0");
        EXPECT_TRUE(WaitFor("the typed key in the text", [&] {
            const std::wstring after = text();
            if (after.size() != before.size() + 1)
                return false;
            const auto at = std::mismatch(before.begin(), before.end(), after.begin()).first - before.begin();
            return after[at] == L'0' && after.substr(0, at) + after.substr(at + 1) == before;
        })) << wxString(text());
        made.CloseMade();
    }
}

} // namespace
} // namespace rv::test
