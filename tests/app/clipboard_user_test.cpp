// Diagrams and graphs in and out as a user moves them, in worksheets the program opened: Copy and
// Paste chosen through the menu bar (enabled as the menus show them) with the copy question
// answered by the test, a copied diagram pasted into another worksheet's editor, and the graph
// files loaded and saved through their dialogs from the diagram's menu.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <wx/checkbox.h>
#include <wx/choicdlg.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/docview.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/xrc/xmlres.h>

#include "app/mainframe.h"
#include "app/myapp.h"
#include "apptest.h"
#include "controls/clipboardoffer.h"
#include "core/settings.h"
#include "diagram/graphcontrol.h"
#include "dialogs/graphfiledlg.h"
#include "dialogs/wertedlg.h"
#include "dialogsteps.h"
#include "editor/edit.h"
#include "platform/picturedata.h"
#include "support/dialogguard.h"
#include "support/support.h"
#include "support/userway.h"
#include "view/trvview.h"
#include "worksheettest.h"

namespace rv::test {
namespace {

// Answers the dialogs the commands open, in the order they come: each answer is a function of the
// dialog that returns the button to end it with (or wxID_NONE to press one itself).
using Answers = DialogSteps;

// The copy question answered with an item.
Answers::Step ChooseItem(int item)
{
    return [item](wxDialog& dialog) {
        auto* choice = dynamic_cast<wxSingleChoiceDialog*>(&dialog);
        EXPECT_NE(choice, nullptr);
        if (choice == nullptr)
            return static_cast<int>(wxID_CANCEL);
        EXPECT_EQ(choice->GetTitle(), "Ravelo Vektis");
        choice->SetSelection(item);
        return static_cast<int>(wxID_OK);
    };
}

// The question for another graph name answered with `name`, or with Cancel when it is empty.
Answers::Step NameAs(const wxString& name)
{
    return [name](wxDialog& dialog) {
        auto* entry = dynamic_cast<wxTextEntryDialog*>(&dialog);
        EXPECT_NE(entry, nullptr);
        if (entry == nullptr || name.empty())
            return static_cast<int>(wxID_CANCEL);
        entry->SetValue(name);
        return static_cast<int>(wxID_OK);
    };
}

class ClipboardUserTest : public NewWorksheetTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(NewWorksheetTest::SetUp());
        GraphFromLine("f = 2", L"f");
    }

    static TRVView* NewWorksheet()
    {
        if (wxGetApp().GetDocManager()->CreateDocument(wxEmptyString, wxDOC_NEW) == nullptr)
            return nullptr;
        Settle();
        return ActiveWorksheet();
    }

    static std::vector<TRVGraphControl*> Diagrams(TRVView* v)
    {
        std::vector<TRVGraphControl*> found;
        for (wxWindow* child : v->GetEditor()->GetChildren())
            if (auto* d = dynamic_cast<TRVGraphControl*>(child))
                found.push_back(d);
        return found;
    }

    TemporaryDirectory folder;
};

TEST_F(ClipboardUserTest, ADiagramWithGraphsCopiedFromTheMenuPastesIntoAnotherWorksheet)
{
    diagram->Data.Graphs.GetEditGraph().Colour = 0x7F007F;
    diagram->Data.Settings[0].Title.Set(L"copied title");
    diagram->Data.Settings[0].Mode |= DiagramSettings::kModeCustomTitle;
    diagram->SetSize(40, 60, 420, 300);
    Settle();
    ASSERT_TRUE(user::FocusForKeys(diagram));
    ASSERT_TRUE(user::IsEnabledInMenu(frame, wxID_COPY));
    {
        Answers answers({ ChooseItem(3) });
        ASSERT_TRUE(user::ChooseMenu(frame, wxID_COPY));
        ASSERT_TRUE(WaitFor("the dialogs to be answered", [&] { return answers.AllGiven(); }));
    }
    ASSERT_TRUE(WaitFor("a diagram on the clipboard", [] { return ClipboardOffer::Get().HasDiagram(); }));

    TRVView* other = NewWorksheet();
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other, view);
    wxFrame* otherFrame = user::MenuFrame();
    const std::size_t diagramsBefore = Diagrams(other).size();
    other->GetDocument()->Modify(false);
    ASSERT_TRUE(user::FocusForKeys(other->GetEditor()));
    ASSERT_TRUE(user::IsEnabledInMenu(otherFrame, wxID_PASTE));
    ASSERT_TRUE(user::ChooseMenu(otherFrame, wxID_PASTE));
    ASSERT_TRUE(WaitFor("the pasted diagram", [&] { return Diagrams(other).size() == diagramsBefore + 1; }));
    TRVGraphControl* pasted = Diagrams(other).back();
    EXPECT_STREQ(pasted->Data.Settings[0].Title.GetText(), L"copied title");
    // The copied place a little off, then down clear of the worksheet's own diagram.
    EXPECT_EQ(pasted->GetPosition().x, 60);
    EXPECT_GE(pasted->GetPosition().y, 80);
    for (TRVGraphControl* there : Diagrams(other))
        EXPECT_TRUE(there == pasted || !there->GetRect().Intersects(pasted->GetRect()));
    EXPECT_EQ(pasted->GetSize(), wxSize(420, 300));
    ASSERT_NE(pasted->FindGraph(L"f"), nullptr);
    EXPECT_EQ(pasted->FindGraph(L"f")->Colour, 0x7F007F);
    EXPECT_EQ(pasted->FindGraph(L"f")->GetCount(), diagram->FindGraph(L"f")->GetCount());
    EXPECT_TRUE(WaitFor("the worksheet to be modified", [&] { return other->GetDocument()->IsModified(); }))
        << "the worksheet is modified";
}

TEST_F(ClipboardUserTest, PasteIsGreyedWhileNothingPasteableIsOffered)
{
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    ASSERT_TRUE(PutOnClipboard(new wxBitmapDataObject(wxBitmap(4, 4))));
    ASSERT_TRUE(user::FocusForKeys(diagram));
    EXPECT_FALSE(user::IsEnabledInMenu(frame, wxID_PASTE)) << "a picture is nothing a diagram pastes";
    ASSERT_TRUE(PutOnClipboard(new wxTextDataObject("1\t5\r\n2\t6\r\n")));
    ASSERT_TRUE(user::FocusForKeys(diagram));
    ASSERT_TRUE(user::IsEnabledInMenu(frame, wxID_PASTE));
    Answers answers({ NameAs("pasted") }); // a table without a header names no graph
    ASSERT_TRUE(user::ChooseMenu(frame, wxID_PASTE));
    EXPECT_TRUE(WaitFor("the table to become a graph", [&] { return diagram->Data.Graphs.GetGraphCount() == 2; }))
        << "the table became a graph";
    EXPECT_NE(diagram->FindGraph(L"pasted"), nullptr);
}

TEST_F(ClipboardUserTest, GraphFilesFromTheDiagramMenuSaveAndLoadAndAFailedLoadSaysSo)
{
    const std::string base = (folder.Path() / "data").string();
    ASSERT_TRUE(user::FocusForKeys(diagram));
    const int save = wxXmlResource::GetXRCID("ICM_SAVEGRAPH");
    const int load = wxXmlResource::GetXRCID("ICM_LOADGRAPH");
    ASSERT_TRUE(user::IsEnabledInMenu(frame, save));
    {
        Answers answers({ FillAndPress<TRVGraphspeichernDlg>(wxID_OK, [&](TRVGraphspeichernDlg& d) {
            d.FindTextCtrl("ID_GRAPHFILE")->SetValue(base);
            d.FindCheckBox("ID_GRAPHGRD")->SetValue(true);
        }) });
        ASSERT_TRUE(user::ChooseMenu(frame, save));
        ASSERT_TRUE(WaitFor("the dialogs to be answered", [&] { return answers.AllGiven(); }));
    }
    ASSERT_TRUE(WaitFor("the saved data.grd", [&] { return std::filesystem::exists(base + ".grd"); }))
        << "saved as data.grd";
    EXPECT_FALSE(std::filesystem::exists(base));

    // Loaded back twice: the graph "f" of the file asks for a name of its own; a name given is
    // taken, Cancel leaves the loaded graph out.
    ASSERT_TRUE(user::FocusForKeys(diagram));
    ASSERT_TRUE(user::IsEnabledInMenu(frame, load));
    const auto loadFile = FillAndPress<TRVGraphladenDlg>(
        wxID_OK, [&](TRVGraphladenDlg& d) { d.FindTextCtrl("ID_GRAPHFILE")->SetValue(base + ".grd"); });
    {
        Answers answers({ loadFile, NameAs("loaded") });
        ASSERT_TRUE(user::ChooseMenu(frame, load));
        ASSERT_TRUE(WaitFor("the dialogs to be answered", [&] { return answers.AllGiven(); }));
    }
    EXPECT_TRUE(WaitFor("the second graph", [&] { return diagram->Data.Graphs.GetGraphCount() == 2; }));
    ASSERT_NE(diagram->FindGraph(L"loaded"), nullptr);
    EXPECT_EQ(diagram->FindGraph(L"loaded")->GetCount(), diagram->FindGraph(L"f")->GetCount());
    ASSERT_TRUE(user::FocusForKeys(diagram));
    {
        Answers answers({ loadFile, NameAs(wxString()) });
        ASSERT_TRUE(user::ChooseMenu(frame, load));
        ASSERT_TRUE(WaitFor("the dialogs to be answered", [&] { return answers.AllGiven(); }));
    }
    Settle();
    EXPECT_EQ(diagram->Data.Graphs.GetGraphCount(), 2) << "the graph whose name was not given stays out";

    // A file that is not there: the message names it and the graphs stay.
    const std::string missing = (folder.Path() / "missing.grd").string();
    ASSERT_TRUE(user::FocusForKeys(diagram));
    {
        Answers answers({ FillAndPress<TRVGraphladenDlg>(
                              wxID_OK, [&](TRVGraphladenDlg& d) { d.FindTextCtrl("ID_GRAPHFILE")->SetValue(missing); }),
            Acknowledge() });
        ASSERT_TRUE(user::ChooseMenu(frame, load));
        ASSERT_TRUE(WaitFor("the dialogs to be answered", [&] { return answers.AllGiven(); }));
        ASSERT_EQ(answers.seen.size(), 2u);
        EXPECT_NE(answers.seen[1].Find(wxString::FromUTF8(missing)), wxNOT_FOUND) << answers.seen[1];
    }
    EXPECT_EQ(diagram->Data.Graphs.GetGraphCount(), 2);
}

// A graph of many points, among them numbers whose short texts read back changed, goes out and
// comes back the three ways a user takes: saved as a graph file with engineering numbers and
// loaded again, copied and its text pasted back, and its value table confirmed unchanged. Every
// number comes back as it was, and each text writes it in its place's form.
TEST_F(ClipboardUserTest, EveryNumberOfAGraphComesBackFromItsFileItsCopiedTextAndItsValueTable)
{
    const int n = SampleSize(100000);
    XorShift next;
    // Seventeen digits from a millionth to a million, where the diagram can still scale to them.
    const auto anyDouble = [&] {
        const std::uint64_t r = next();
        const double v = std::ldexp(static_cast<double>(r >> 11), -53) * std::pow(10.0, static_cast<int>(r % 13) - 6);
        return (r & 0x400) != 0 ? -v : v;
    };
    GraphDataObj& points = diagram->Data.Graphs.GetEditGraph();
    points.SetCount(n);
    for (int i = 0; i < n; ++i) {
        points.SetX(i, i * 0.001 + 1e-7 * static_cast<double>(next() % 1000));
        const double re = i == 0 ? 0.8414709848078965 : i == 1 ? 7379548.999653053E-7 : anyDouble();
        points.SetY(i, Cpx(re, i % 5 == 0 ? anyDouble() : 0.0));
    }
    diagram->Data.Graphs.FetchCurrentGraph();
    GraphDataObj original;
    points.CopyTo(original, true);
    const auto sameAsOriginal = [&original](const GraphDataObj& g) {
        if (g.GetCount() != original.GetCount())
            return false;
        for (int i = 0; i < g.GetCount(); ++i)
            if (g.GetX(i) != original.GetX(i) || g.GetY(i).re != original.GetY(i).re
                || g.GetY(i).im != original.GetY(i).im)
                return false;
        return true;
    };
    const auto choose = [&](int id, std::vector<Answers::Step> answers) {
        ASSERT_TRUE(user::FocusForKeys(diagram));
        Answers given(std::move(answers));
        ASSERT_TRUE(user::ChooseMenu(frame, id)) << user::MenuPathOf(frame, id);
        ASSERT_TRUE(WaitFor("the dialogs to be answered", [&] { return given.AllGiven(); }))
            << user::MenuPathOf(frame, id);
        Settle();
    };
    const auto deleteTheGraph = [&] {
        choose(XRCID("CMD_DELETEGRAPH"), {});
        ASSERT_TRUE(WaitFor("the graphs to be deleted", [&] { return !diagram->Data.Graphs.HasGraphs(); }));
    };
    const int writeFormat = ReadSetting(setting::kGraphFileWriteFormat);

    // The graph file, with engineering numbers: the prefix letters and the digits each needs.
    const std::string path = (folder.Path() / "many.grd").string();
    choose(XRCID("ICM_SAVEGRAPH"), { FillAndPress<TRVGraphspeichernDlg>(wxID_OK, [&](TRVGraphspeichernDlg& d) {
        d.FindTextCtrl("ID_GRAPHFILE")->SetValue(path);
        d.FindCheckBox("ID_GRAPHGRD")->SetValue(true);
        d.FindCheckBox("ID_GRAPHING")->SetValue(true);
        d.FindCheckBox("ID_GRAPHTAB")->SetValue(true);
        d.FindCheckBox("ID_GRAPHKOMMA")->SetValue(false);
    }) });
    WriteSetting(setting::kGraphFileWriteFormat, writeFormat);
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find("\t 841.4709848078965m\t"), std::string::npos);
    EXPECT_NE(bytes.find("\t 737.9548999653053m\n"), std::string::npos);
    deleteTheGraph();
    choose(XRCID("ICM_LOADGRAPH"), { FillAndPress<TRVGraphladenDlg>(wxID_OK, [&](TRVGraphladenDlg& d) {
        d.FindTextCtrl("ID_GRAPHFILE")->SetValue(path);
        for (const char* box : { "ID_TAB", "ID_SPACE", "ID_IMG_DATA", "ID_XVALUES" })
            d.FindCheckBox(box)->SetValue(true);
        d.FindCheckBox("ID_HEADER")->SetValue(false);
    }) });
    ASSERT_TRUE(WaitFor("the pasted graph", [&] { return diagram->Data.Graphs.GetGraphCount() == 1; }));
    EXPECT_TRUE(sameAsOriginal(diagram->Data.Graphs.GetCurrentGraph())) << "the graph file";

    // The current graph copied, its text pasted back as a text from another program comes.
    choose(wxID_COPY, { ChooseItem(1) });
    wxTextDataObject copied;
    ASSERT_TRUE(wxTheClipboard->Open());
    const bool textRead = wxTheClipboard->GetData(copied);
    wxTheClipboard->Close();
    ASSERT_TRUE(textRead);
    const wxString text = copied.GetText();
    EXPECT_NE(text.Find("\t841.4709848078965E-3 "), wxNOT_FOUND);
    ASSERT_TRUE(PutOnClipboard(new wxTextDataObject(text)));
    deleteTheGraph();
    ASSERT_TRUE(WaitFor("text on the clipboard", [] { return ClipboardOffer::Get().HasText(); }));
    choose(wxID_PASTE, { NameAs("pasted") });
    ASSERT_TRUE(WaitFor("the pasted graph", [&] { return diagram->Data.Graphs.GetGraphCount() == 1; }));
    EXPECT_TRUE(sameAsOriginal(diagram->Data.Graphs.GetCurrentGraph())) << "the copied text";

    // The value table shown and confirmed as it is.
    wxString shown;
    choose(XRCID("ICM_GRAPHVALUETABLE"),
        { FillAndPress<TRVWerteDlg>(wxID_OK, [&](TRVWerteDlg& d) { shown = d.GetEditor()->GetPlainText(); }) });
    EXPECT_TRUE(shown.Contains("841.4709848078965")) << "the value table shows every digit";
    EXPECT_TRUE(sameAsOriginal(diagram->Data.Graphs.GetCurrentGraph())) << "the value table";
}

// Select all and Copy on a worksheet of 3,000 lines, with its keys in the program's frame: the text
// comes whole, and no picture is offered beside it, since at some 79,000 pixels tall it could only
// be had scaled down to a strip no one can read (42 pixels wide for 10,000 lines), and drawing it
// froze the window for seconds.
TEST_F(NewWorksheetTest, SelectAllAndCopyOfALongWorksheetOffersItsWholeTextAndNoUnreadablePicture)
{
    std::wstring text;
    for (int i = 1; i <= 3000; ++i)
        text += L"a" + std::to_wstring(i) + L" = (" + std::to_wstring(i) + L"+1)\\2\r\n";
    editor->InsertText(text.c_str(), false, false, false);
    Settle();
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Press('A', wxMOD_CONTROL); // Select all
    ASSERT_TRUE(WaitFor("the whole text selected", [&] {
        int from = -1;
        int to = -1;
        editor->GetSelectionOffsets(from, to);
        return from == 0 && to == editor->GetTextLength();
    }));
    PutOnClipboard(new wxTextDataObject("before the copy"));
    user::Press('C', wxMOD_CONTROL); // Copy
    ASSERT_TRUE(WaitFor("the copy to reach the clipboard", [] { return ClipboardOffer::Get().HasTextData(); }))
        << "the copy reached the clipboard";

    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject copied;
    EXPECT_TRUE(wxTheClipboard->GetData(copied));
    EXPECT_FALSE(wxTheClipboard->IsSupported(wxDF_BITMAP)) << "a picture scaled down beyond reading";
    EXPECT_FALSE(wxTheClipboard->IsSupported(wxDataFormat(kSvgMimeType)));
    wxTheClipboard->Close();
    EXPECT_FALSE(ClipboardOffer::Get().HasPicture());
    std::wstring plain = copied.GetText().ToStdWstring();
    std::erase(plain, L'\r');
    std::erase(text, L'\r');
    EXPECT_EQ(plain.size(), text.size());
    EXPECT_TRUE(plain == text) << "the whole text";
}

// Copy of a few lines offers their picture beside the text, drawn when a program asks for it: a
// program that reads the picture gets the lines at full size, in PNG and in SVG.
TEST_F(NewWorksheetTest, CopyOfAFewLinesOffersTheirPictureDrawnWhenAsked)
{
    editor->InsertText(L"a = (1+2)\\3\r\nb = a*2\r\n\"a comment\"", false, false, false);
    Settle();
    ASSERT_TRUE(user::FocusForKeys(editor));
    user::Press('A', wxMOD_CONTROL); // Select all
    PutOnClipboard(new wxTextDataObject("before the copy"));
    user::Press('C', wxMOD_CONTROL); // Copy
    ASSERT_TRUE(WaitFor("the copy to reach the clipboard", [] { return ClipboardOffer::Get().HasTextData(); }));
    EXPECT_TRUE(ClipboardOffer::Get().HasPicture());

    ASSERT_TRUE(wxTheClipboard->Open());
    wxBitmapDataObject picture;
    EXPECT_TRUE(wxTheClipboard->GetData(picture));
    wxCustomDataObject svg { wxDataFormat(kSvgMimeType) };
    EXPECT_TRUE(wxTheClipboard->GetData(svg));
    wxTheClipboard->Close();
    const wxImage image = picture.GetBitmap().ConvertToImage();
    ASSERT_TRUE(image.IsOk());
    EXPECT_GT(image.GetWidth(), image.GetHeight()) << "three short lines at full size";
    EXPECT_GT(image.GetHeight(), 20);
    int ink = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            ink += image.GetRed(x, y) < 200 ? 1 : 0;
    EXPECT_GT(ink, 0) << "the lines drawn into the picture";
    const std::string svgText(static_cast<const char*>(svg.GetData()), svg.GetSize());
    EXPECT_NE(svgText.find("<svg"), std::string::npos);
}

} // namespace
} // namespace rv::test
