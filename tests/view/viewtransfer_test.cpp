// The view built from worksheet files and stored back: a hand-made worksheet opened as the program
// opens it, its windows at their stored places, an edit saved and reopened, the user's ',' decimals
// in both directions, a damaged file, the new worksheet's default diagram, and a file opened twice.
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <wx/mdi.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/xrc/xmlres.h>

#include "core/settings.h"
#include "document/trvdocument.h"
#include "parser/cpxobj.h"
#include "support/support.h"
#include "viewfixture.h"

namespace rv::test {
namespace {

// The settings of a user whose decimal separator is ',' (and list separator ';').
class CommaSettings : public AppSettings {
public:
    explicit CommaSettings(AppSettings* real) : real_(real) { }
    int ReadInt(const wchar_t* path, int defaultValue) const override { return real_->ReadInt(path, defaultValue); }
    void WriteInt(const wchar_t* path, int value) override { real_->WriteInt(path, value); }
    SettingsSeparators GetSeparators() const override
    {
        SettingsSeparators separators;
        separators.decimalSeparator = L",";
        separators.listSeparator = L";";
        return separators;
    }
    GraphFileLoadOptions GetGraphFileLoadOptions() const override { return real_->GetGraphFileLoadOptions(); }

private:
    AppSettings* real_;
};

// Answers the message box of a failed load, keeping its text.
class FileErrorAnswer : public wxExpectModalBase<wxMessageDialog, FileErrorAnswer> {
public:
    explicit FileErrorAnswer(wxString& message) : message_(message) { }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        message_ = dialog->GetMessage();
        return wxID_OK;
    }

private:
    wxString& message_;
};

class TransferTest : public ViewTest {
protected:
    static std::wstring Text(TRVEquationsControl* window) { return window->GetText().GetData(); }

    // The function lines as the view reads them for a save.
    static std::vector<std::wstring> Functions(TRVView* view)
    {
        FunctionArrObj list;
        view->ReadFunctions(list, true, nullptr);
        std::vector<std::wstring> lines;
        for (bool more = list.SetCurrent(1); more; more = list.MoveNext()) {
            const CpxObj& entry = *list.GetCurrent();
            lines.push_back(
                std::wstring(entry.label.GetData()) + entry.parameters.GetData() + L"|" + entry.term.GetData());
        }
        return lines;
    }

    static wxImage PictureImage(TRVView* view)
    {
        const auto pictures = Children<TRVBitmapControl>(view);
        return pictures.size() == 1 && pictures.front()->GetBitmap() != nullptr
            ? pictures.front()->GetBitmap()->ConvertToImage()
            : wxImage();
    }

    TemporaryDirectory folder;
};

TEST_F(TransferTest, AHandMadeWorksheetGetsEveryWindowAtItsStoredPlace)
{
    TRVView* view = Open(DataFile("worksheet.kvx"));
    ASSERT_NE(view, nullptr);
    TRVEdit* editor = view->GetEditor();
    EXPECT_EQ(Lines(editor),
        (std::vector<std::wstring> { L"f(x) = x^2", L"a = 1.5", L"g(x) = max(x, 0.5)", L"\"a comment\"", L"" }));
    EXPECT_EQ(view->GetFunctionFont().Face.GetText(), std::wstring(L"Liberation Serif"));
    EXPECT_EQ(editor->GetFont().GetPointSize(), 14);
    EXPECT_FALSE(view->GetRVDocument()->IsModified());

    const wxSize ppi = view->GetEditorPPI();
    auto pixels = [&](int x, int y, int width, int height) {
        return wxRect(x * ppi.x / 96, y * ppi.y / 96, width * ppi.x / 96, height * ppi.y / 96);
    };
    const auto diagrams = Children<TRVGraphControl>(view);
    ASSERT_EQ(diagrams.size(), 2U); // none added to a worksheet read from a file
    EXPECT_EQ(diagrams[0]->GetRect(), pixels(40, 120, 192, 144));
    EXPECT_EQ(diagrams[1]->GetRect(), pixels(260, 120, 240, 168));
    EXPECT_EQ(diagrams[0]->Data.Points, 50U);
    EXPECT_EQ(diagrams[1]->Data.Points, 60U);
    EXPECT_EQ(view->GetActiveDiagram(), diagrams[1]); // the last one made
    EXPECT_TRUE(view->GetRVDocument()->Diagrams->GetLastIndex() < 0); // the windows own them

    const auto pictures = Children<TRVBitmapControl>(view);
    ASSERT_EQ(pictures.size(), 1U);
    EXPECT_EQ(pictures[0]->GetRect(), pixels(20, 300, 48, 24));
    const wxImage image = PictureImage(view);
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetSize(), wxSize(4, 2));
    EXPECT_EQ(image.GetRed(0, 0), 255);
    EXPECT_EQ(image.GetBlue(3, 0), 255);

    const auto equations = Children<TRVEquationsControl>(view);
    ASSERT_EQ(equations.size(), 1U);
    EXPECT_EQ(equations[0]->GetRect(), pixels(100, 340, 200, 96));
    EXPECT_EQ(Text(equations[0]), L"x + y = 2.5\r\nz = max(1.5, 2)");
    EXPECT_EQ(equations[0]->GetEdit()->GetFont().GetPointSize(), 11);

    // Child ids in child order: the diagrams, the picture, the equations window.
    EXPECT_EQ(diagrams[0]->GetId(), 2001);
    EXPECT_EQ(diagrams[1]->GetId(), 2002);
    EXPECT_EQ(pictures[0]->GetId(), 4001);
    EXPECT_EQ(equations[0]->GetId(), 3001);
    EXPECT_EQ(equations[0]->GetEdit()->GetId(), 1001);
}

TEST_F(TransferTest, AnEditedWorksheetSavedAndReopenedHoldsTheSameData)
{
    TRVView* view = Open(DataFile("worksheet.kvx"));
    ASSERT_NE(view, nullptr);
    TRVEdit* editor = view->GetEditor();
    const int end = editor->GetLineStartOffset(3) + 11; // after the comment line
    editor->SetSelectionOffsets(end, end, false);
    editor->InsertText(L"\r\nh = 3", false, true, false);
    EXPECT_TRUE(view->GetRVDocument()->IsModified());
    const auto diagrams = Children<TRVGraphControl>(view);
    ASSERT_EQ(diagrams.size(), 2U);
    diagrams[1]->Move(300, 200);

    const std::string saved = (folder / "saved.kvx").string();
    ASSERT_TRUE(view->GetRVDocument()->SaveFile(saved));
    // The save takes over the editor's changes; the document's own mark is cleared by the save
    // command around it.
    EXPECT_FALSE(view->IsEditorModified());
    TRVView* reopened = Open(saved);
    ASSERT_NE(reopened, nullptr);
    ASSERT_NE(reopened, view);

    EXPECT_EQ(Functions(reopened), Functions(view));
    EXPECT_EQ(Functions(view).back(), L"[h]|3");
    const auto before = Children<TRVGraphControl>(view);
    const auto after = Children<TRVGraphControl>(reopened);
    ASSERT_EQ(after.size(), 2U);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(after[i]->GetRect(), before[i]->GetRect());
        EXPECT_EQ(after[i]->Data.Points, before[i]->Data.Points);
    }
    EXPECT_EQ(after[1]->GetPosition(), wxPoint(300, 200));
    const wxImage first = PictureImage(view);
    const wxImage second = PictureImage(reopened);
    ASSERT_TRUE(second.IsOk());
    EXPECT_EQ(second.GetSize(), first.GetSize());
    EXPECT_EQ(0, std::memcmp(second.GetData(), first.GetData(), std::size_t(first.GetWidth()) * first.GetHeight() * 3));
    EXPECT_EQ(
        Children<TRVBitmapControl>(reopened).front()->GetRect(), Children<TRVBitmapControl>(view).front()->GetRect());
    const auto equations = Children<TRVEquationsControl>(reopened);
    ASSERT_EQ(equations.size(), 1U);
    EXPECT_EQ(Text(equations[0]), Text(Children<TRVEquationsControl>(view).front()));
    EXPECT_EQ(equations[0]->GetRect(), Children<TRVEquationsControl>(view).front()->GetRect());
    EXPECT_EQ(reopened->GetFunctionFont().Face.GetText(), std::wstring(L"Liberation Serif"));
    EXPECT_FALSE(reopened->GetRVDocument()->IsModified());
}

TEST_F(TransferTest, CommaDecimalsAreStoredInFileFormAndReadBackWithPoints)
{
    const std::string saved = (folder / "comma.kvx").string();
    {
        CommaSettings comma(SettingsService::Get());
        ScopedService<AppSettings> scope(&comma);
        TRVView* view = Open(DataFile("worksheet.kvx"));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(Lines(view->GetEditor())[1], L"a = 1,5");
        const auto equations = Children<TRVEquationsControl>(view);
        ASSERT_EQ(equations.size(), 1U);
        EXPECT_EQ(Text(equations[0]), L"x + y = 2,5\r\nz = max(1,5; 2)");
        ASSERT_TRUE(view->GetRVDocument()->SaveFile(saved));
        // What the user sees is not touched by the save.
        EXPECT_EQ(Text(equations[0]), L"x + y = 2,5\r\nz = max(1,5; 2)");
        view->GetDocument()->DeleteAllViews();
        Settle();
    }
    const std::string file = ReadAll(saved);
    EXPECT_NE(file.find("x + y = 2.5"), std::string::npos);
    EXPECT_NE(file.find("max(1.5, 2)"), std::string::npos);
    EXPECT_EQ(file.find("2,5"), std::string::npos);

    TRVView* view = Open(saved);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Lines(view->GetEditor())[1], L"[a] = 1.5");
    const auto equations = Children<TRVEquationsControl>(view);
    ASSERT_EQ(equations.size(), 1U);
    EXPECT_EQ(Text(equations[0]), L"x + y = 2.5\r\nz = max(1.5, 2)");
}

TEST_F(TransferTest, ADamagedFileLeavesNoViewBehindAndSaysWhy)
{
    const std::string damaged = (folder / "damaged.kvx").string();
    std::ofstream(damaged) << "<Ravelo_Vektis_Document><Functions><Function1>f(x) = x</Functi";
    // A worksheet of the user's is open and in front, its menu bar in the main frame.
    TRVView* open = Open(DataFile("worksheet.kvx"));
    ASSERT_NE(open, nullptr);
    const std::size_t documents = Manager().GetDocumentsVector().size();
    wxString message;
    TRVView* view = nullptr;
    wxTEST_DIALOG(view = Open(damaged), FileErrorAnswer(message));
    EXPECT_EQ(view, nullptr);
    EXPECT_EQ(Manager().GetDocumentsVector().size(), documents);
    EXPECT_TRUE(message.Contains("damaged.kvx")) << message;
    Settle();
    std::size_t frames = 0;
    for (wxWindow* window : wxGetApp().GetTopWindow()->GetChildren()) {
        std::function<void(wxWindow*)> count = [&](wxWindow* w) {
            frames += dynamic_cast<RVMDIChildFrame*>(w) != nullptr ? 1 : 0;
            for (wxWindow* child : w->GetChildren()) {
                count(child);
            }
        };
        count(window);
    }
    EXPECT_EQ(frames, documents); // one child frame per worksheet still open, none half-built
    // The worksheet in front keeps its menu bar (the toolkit's assertion about attaching it twice
    // fails the test through the assert handler).
    wxMenuBar* bar = open->GetFrame() != nullptr ? dynamic_cast<wxFrame*>(open->GetFrame())->GetMenuBar() : nullptr;
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->IsAttached());
}

TEST_F(TransferTest, AFailedOpenLeavesTheWorksheetThatWasInFrontInFront)
{
    const std::string damaged = (folder / "damaged.kvx").string();
    std::ofstream(damaged) << "<Ravelo_Vektis_Document><Functions><Function1>f(x) = x</Functi";
    // Two worksheets of the user's, the first one brought back to the front.
    TRVView* front = Open(DataFile("worksheet.kvx"));
    TRVView* behind = NewWorksheet();
    ASSERT_NE(front, nullptr);
    ASSERT_NE(behind, nullptr);
    auto* frontFrame = dynamic_cast<wxMDIChildFrame*>(front->GetFrame());
    auto* behindFrame = dynamic_cast<wxMDIChildFrame*>(behind->GetFrame());
    ASSERT_NE(frontFrame, nullptr);
    ASSERT_NE(behindFrame, nullptr);
    frontFrame->Activate();
    Settle();
    auto* parent = dynamic_cast<wxMDIParentFrame*>(wxGetApp().GetTopWindow());
    ASSERT_NE(parent, nullptr);
    ASSERT_EQ(parent->GetActiveChild(), frontFrame);

    wxString message;
    TRVView* view = nullptr;
    wxTEST_DIALOG(view = Open(damaged), FileErrorAnswer(message));
    EXPECT_EQ(view, nullptr);
    Settle();
    EXPECT_EQ(parent->GetActiveChild(), frontFrame);
    ASSERT_NE(frontFrame->GetMenuBar(), nullptr);
    EXPECT_TRUE(frontFrame->GetMenuBar()->IsAttached());
    ASSERT_NE(behindFrame->GetMenuBar(), nullptr);
    EXPECT_FALSE(behindFrame->GetMenuBar()->IsAttached());
}

TEST_F(TransferTest, ANewWorksheetGetsOneDefaultDiagramAndStartsUnmodified)
{
    TRVView* view = NewWorksheet();
    ASSERT_NE(view, nullptr);
    const auto diagrams = Children<TRVGraphControl>(view);
    ASSERT_EQ(diagrams.size(), 1U);
    EXPECT_EQ(view->GetActiveDiagram(), diagrams.front());
    EXPECT_EQ(diagrams.front()->GetId(), 2001);
    EXPECT_EQ(diagrams.front()->Data.Colour, wxGetApp().Settings().diagColour);
    EXPECT_FALSE(view->GetRVDocument()->IsModified());
    // A window made by the menu marks the worksheet modified, and leaves nothing to undo.
    view->Activate(true);
    wxCommandEvent command(wxEVT_MENU, XRCID("CMD_NEWDIAGRAM"));
    view->GetFrame()->GetEventHandler()->ProcessEvent(command);
    EXPECT_EQ(Children<TRVGraphControl>(view).size(), 2U);
    EXPECT_TRUE(view->GetRVDocument()->IsModified());
}

TEST_F(TransferTest, OpeningAnOpenWorksheetAgainKeepsItsWindows)
{
    TRVView* view = Open(DataFile("worksheet.kvx"));
    ASSERT_NE(view, nullptr);
    view->CreateDefaultDiagram();
    ASSERT_EQ(Children<TRVGraphControl>(view).size(), 3U);
    const std::size_t documents = Manager().GetDocumentsVector().size();
    EXPECT_EQ(Open(DataFile("worksheet.kvx")), view);
    EXPECT_EQ(Manager().GetDocumentsVector().size(), documents);
    EXPECT_EQ(Children<TRVGraphControl>(view).size(), 3U);
    EXPECT_EQ(Children<TRVEquationsControl>(view).size(), 1U);
}

// A worksheet is settling from its opening until the creation notices of its windows have come: the
// editor's modified flag then tells of them, not of a change. A mouse resting on a line then (the
// value tip's timer can come before the request that ends the settling) shows the value but runs
// no graph update, which read the whole worksheet and could recalculate graphs as the program
// started.
TEST_F(TransferTest, ARestWhileAnOpenedWorksheetSettlesUpdatesNoGraph)
{
    TRVView* view = ViewOf(Manager().CreateDocument(DataFile("worksheet.kvx"), wxDOC_SILENT));
    ASSERT_NE(view, nullptr);
    TRVEdit* editor = view->GetEditor();
    // The first window's creation notice comes; the request behind them all has not.
    editor->GetEventHandler()->ProcessPendingEvents();
    ASSERT_TRUE(editor->IsModified());
    ASSERT_FALSE(view->IsEditorModified());
    const long read = view->GetCalculation().GetGraphLinesRead();
    wxCommandEvent rest(wxEVT_MENU, XRCID("ICM_WERTBERECHNEN"));
    rest.SetEventObject(editor);
    rest.SetInt(2); // a = 1.5
    editor->GetParent()->GetEventHandler()->ProcessEvent(rest);
    ASSERT_NE(editor->GetValueTip().GetWindow(), nullptr);
    editor->GetValueTip().Close();
    EXPECT_EQ(view->GetCalculation().GetGraphLinesRead(), read);
    Settle();
    EXPECT_FALSE(view->IsEditorModified());
    EXPECT_FALSE(view->GetRVDocument()->IsModified());
}

TEST_F(TransferTest, AFontTakenFromAWindowAppliesBackTheSame)
{
    TRVView* view = NewWorksheet();
    ASSERT_NE(view, nullptr);
    FontRec font;
    font.Face.Set(L"Liberation Mono");
    font.Size = 15;
    font.Style = FontRec::kBold | FontRec::kItalic | FontRec::kUnderline;
    TRVView::ApplyFont(view->GetEditor(), font);
    FontRec back;
    TRVView::GetFontFromWindow(view->GetEditor(), back);
    EXPECT_EQ(back.Face.GetText(), std::wstring(L"Liberation Mono"));
    EXPECT_EQ(back.Size, 15);
    EXPECT_EQ(back.Style, font.Style);
}

} // namespace
} // namespace rv::test
