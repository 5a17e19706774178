// Diagrams and graphs in and out as a user moves them, in worksheets the program opened: Copy and
// Paste chosen through the menu bar (enabled as the menus show them) with the copy question
// answered by the test, a copied diagram pasted into another worksheet's editor, and the graph
// files loaded and saved through their dialogs from the diagram's menu.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choicdlg.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/docview.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "app/mainframe.h"
#include "app/myapp.h"
#include "apptest.h"
#include "controls/clipboardoffer.h"
#include "diagram/graphcontrol.h"
#include "dialogs/graphfiledlg.h"
#include "editor/edit.h"
#include "support/dialogguard.h"
#include "support/support.h"
#include "support/userway.h"
#include "view/trvview.h"
#include "worksheettest.h"

namespace rv::test {
namespace {

// Answers the dialogs the commands open, in the order they come: each answer is a function of the
// dialog that returns the button to end it with (or wxID_NONE to press one itself).
class Answers : public wxModalDialogHook {
public:
    using Answer = std::function<int(wxDialog*)>;
    explicit Answers(std::vector<Answer> answers) : answers_(std::move(answers)) { Register(); }
    ~Answers() override { Unregister(); }
    bool AllGiven() const { return next_ == answers_.size(); }
    std::vector<wxString> seen;

protected:
    int Enter(wxDialog* dialog) override
    {
        seen.push_back(dialog->GetTitle());
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog))
            seen.back() = box->GetMessage();
        if (next_ >= answers_.size()) {
            ADD_FAILURE() << "unexpected dialog \"" << seen.back() << "\"";
            return wxID_CANCEL;
        }
        return answers_[next_++](dialog);
    }
    void Exit(wxDialog*) override { }

private:
    std::vector<Answer> answers_;
    std::size_t next_ = 0;
    RealModalLoop realLoops_;
};

// The copy question answered with an item.
Answers::Answer ChooseItem(int item)
{
    return [item](wxDialog* dialog) {
        auto* choice = dynamic_cast<wxSingleChoiceDialog*>(dialog);
        EXPECT_NE(choice, nullptr);
        if (choice == nullptr)
            return static_cast<int>(wxID_CANCEL);
        EXPECT_EQ(choice->GetTitle(), "Ravelo Vektis");
        choice->SetSelection(item);
        return static_cast<int>(wxID_OK);
    };
}

// A graph file dialog: its fields set, then OK pressed as the button sends it.
template <class Dialog> Answers::Answer FillAndOk(std::function<void(Dialog&)> fill)
{
    return [fill](wxDialog* dialog) {
        auto* d = dynamic_cast<Dialog*>(dialog);
        EXPECT_NE(d, nullptr);
        if (d == nullptr)
            return static_cast<int>(wxID_CANCEL);
        fill(*d);
        d->CallAfter([d] {
            wxWindow* button = d->FindWindow(wxID_OK);
            wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
            press.SetEventObject(button);
            button->GetEventHandler()->ProcessEvent(press);
        });
        return static_cast<int>(wxID_NONE);
    };
}

Answers::Answer Acknowledge()
{
    return [](wxDialog* dialog) {
        EXPECT_NE(dynamic_cast<wxMessageDialog*>(dialog), nullptr);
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
        ASSERT_TRUE(SettleUntil([&] { return answers.AllGiven(); }));
    }
    ASSERT_TRUE(SettleUntil([] { return ClipboardOffer::Get().HasDiagram(); }));

    TRVView* other = NewWorksheet();
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other, view);
    wxFrame* otherFrame = user::MenuFrame();
    const std::size_t diagramsBefore = Diagrams(other).size();
    other->GetDocument()->Modify(false);
    ASSERT_TRUE(user::FocusForKeys(other->GetEditor()));
    ASSERT_TRUE(user::IsEnabledInMenu(otherFrame, wxID_PASTE));
    ASSERT_TRUE(user::ChooseMenu(otherFrame, wxID_PASTE));
    ASSERT_TRUE(SettleUntil([&] { return Diagrams(other).size() == diagramsBefore + 1; }));
    TRVGraphControl* pasted = Diagrams(other).back();
    EXPECT_STREQ(pasted->Data.Settings[0].Title.GetText(), L"copied title");
    EXPECT_EQ(pasted->GetPosition(), wxPoint(60, 80));
    EXPECT_EQ(pasted->GetSize(), wxSize(420, 300));
    ASSERT_NE(pasted->FindGraph(L"f"), nullptr);
    EXPECT_EQ(pasted->FindGraph(L"f")->Colour, 0x7F007F);
    EXPECT_EQ(pasted->FindGraph(L"f")->GetCount(), diagram->FindGraph(L"f")->GetCount());
    EXPECT_TRUE(SettleUntil([&] { return other->GetDocument()->IsModified(); })) << "the worksheet is modified";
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
    ASSERT_TRUE(user::ChooseMenu(frame, wxID_PASTE));
    EXPECT_TRUE(SettleUntil([&] { return diagram->Data.Graphs.GetGraphCount() == 2; })) << "the table became a graph";
}

TEST_F(ClipboardUserTest, GraphFilesFromTheDiagramMenuSaveAndLoadAndAFailedLoadSaysSo)
{
    const std::string base = (folder.Path() / "data").string();
    ASSERT_TRUE(user::FocusForKeys(diagram));
    const int save = wxXmlResource::GetXRCID("ICM_SAVEGRAPH");
    const int load = wxXmlResource::GetXRCID("ICM_LOADGRAPH");
    ASSERT_TRUE(user::IsEnabledInMenu(frame, save));
    {
        Answers answers({ FillAndOk<TRVGraphspeichernDlg>([&](TRVGraphspeichernDlg& d) {
            d.FindTextCtrl("ID_GRAPHFILE")->SetValue(base);
            d.FindCheckBox("ID_GRAPHGRD")->SetValue(true);
        }) });
        ASSERT_TRUE(user::ChooseMenu(frame, save));
        ASSERT_TRUE(SettleUntil([&] { return answers.AllGiven(); }));
    }
    ASSERT_TRUE(SettleUntil([&] { return std::filesystem::exists(base + ".grd"); })) << "saved as data.grd";
    EXPECT_FALSE(std::filesystem::exists(base));

    // Loaded back: a second graph "f" asks for no name (a loaded table is appended as it is).
    ASSERT_TRUE(user::FocusForKeys(diagram));
    ASSERT_TRUE(user::IsEnabledInMenu(frame, load));
    {
        Answers answers({ FillAndOk<TRVGraphladenDlg>(
            [&](TRVGraphladenDlg& d) { d.FindTextCtrl("ID_GRAPHFILE")->SetValue(base + ".grd"); }) });
        ASSERT_TRUE(user::ChooseMenu(frame, load));
        ASSERT_TRUE(SettleUntil([&] { return answers.AllGiven(); }));
    }
    EXPECT_TRUE(SettleUntil([&] { return diagram->Data.Graphs.GetGraphCount() == 2; }));

    // A file that is not there: the message names it and the graphs stay.
    const std::string missing = (folder.Path() / "missing.grd").string();
    ASSERT_TRUE(user::FocusForKeys(diagram));
    {
        Answers answers({ FillAndOk<TRVGraphladenDlg>(
                              [&](TRVGraphladenDlg& d) { d.FindTextCtrl("ID_GRAPHFILE")->SetValue(missing); }),
            Acknowledge() });
        ASSERT_TRUE(user::ChooseMenu(frame, load));
        ASSERT_TRUE(SettleUntil([&] { return answers.AllGiven(); }));
        ASSERT_EQ(answers.seen.size(), 2u);
        EXPECT_NE(answers.seen[1].Find(wxString::FromUTF8(missing)), wxNOT_FOUND) << answers.seen[1];
    }
    EXPECT_EQ(diagram->Data.Graphs.GetGraphCount(), 2);
}

} // namespace
} // namespace rv::test
