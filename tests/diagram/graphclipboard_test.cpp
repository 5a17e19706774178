// The diagram window's copy and paste through the real clipboard, which belongs to the whole
// display: what each copy item puts there, and what a paste takes from it.
#include <wx/choicdlg.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "controls/clipboardoffer.h"
#include "diagram/diagimage.h"
#include "graphwindow_fixture.h"
#include "platform/picturedata.h"

namespace rv {
namespace {

// Cube feeds the red stored graph and Line the blue one; their colours tell the pasted graphs
// apart.
double Cube(double x) { return x * x * x; }
double Line(double x) { return 2 * x; }

// The values are the choice indexes in the copy question, in the order blank diagram, current
// graph, all graphs, diagram with graphs.
enum Item { kBlank, kCurrent, kAll, kWithGraphs };

// The copy command's question, answered with an item (Cancel for a negative one).
test::DialogAnswer<wxSingleChoiceDialog> CopyItem(int item)
{
    // Checks the dialog's title, then answers. A negative item cancels; any other selects that
    // choice and confirms.
    return { [item](wxSingleChoiceDialog& dialog) {
                EXPECT_EQ(dialog.GetTitle(), "Ravelo Vektis");
                if (item < 0)
                    return int(wxID_CANCEL);
                dialog.SetSelection(item);
                return int(wxID_OK);
            },
        "the question what to copy" };
}

// Which of the five formats the clipboard offers after a copy.
struct Offered {
    bool text = false;
    bool png = false;
    bool svg = false;
    bool diagram = false;
    bool graphs = false;
};

// Opens and closes the clipboard around the queries. A clipboard that will not open fails the test
// and reports nothing offered.
Offered WhatIsOffered()
{
    Offered o;
    if (!wxTheClipboard->Open()) {
        ADD_FAILURE() << "the clipboard does not open";
        return o;
    }
    o.text = wxTheClipboard->IsSupported(wxDF_UNICODETEXT);
    o.png = wxTheClipboard->IsSupported(wxDF_BITMAP);
    o.svg = wxTheClipboard->IsSupported(wxDataFormat(kSvgMimeType));
    o.diagram = wxTheClipboard->IsSupported(wxDataFormat(kDiagramFormatName));
    o.graphs = wxTheClipboard->IsSupported(wxDataFormat(kGraphFormatName));
    wxTheClipboard->Close();
    return o;
}

// Returns the raw bytes of one custom format. The vector is empty when the clipboard will not open
// or holds no data in that format.
std::vector<std::uint8_t> Bytes(const char* format)
{
    std::vector<std::uint8_t> bytes;
    if (!wxTheClipboard->Open())
        return bytes;
    wxCustomDataObject data { wxDataFormat(format) };
    if (wxTheClipboard->GetData(data)) {
        const auto* p = static_cast<const std::uint8_t*>(data.GetData());
        bytes.assign(p, p + data.GetSize());
    }
    wxTheClipboard->Close();
    return bytes;
}

void PutBytes(const char* format, const std::vector<std::uint8_t>& bytes)
{
    auto* data = new wxCustomDataObject(wxDataFormat(format));
    data->SetData(bytes.size(), bytes.data());
    // An ASSERT in a void helper ends only this helper, not the test that called it.
    ASSERT_TRUE(PutOnClipboard(data));
}

class GraphClipboardTest : public GraphControlTest {
protected:
    void SetUp() override
    {
        // Each test starts with two stored graphs, cube with 20 points and line with 10, so every
        // window made by Make shows both.
        GraphControlTest::SetUp();
        stored.Graphs.AppendGraph(MakeGraph(L"cube", 20, 0, 2, Cube, kRed), 1);
        stored.Graphs.AppendGraph(MakeGraph(L"line", 10, 0, 3, Line, kBlue), 1);
    }

    static void Command(TRVGraphControl* w, int id)
    {
        // The menu command goes through the window's own event handling, as a menu pick would.
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(w);
        w->ProcessWindowEvent(event);
    }

    void Copy(TRVGraphControl* w, int item)
    {
        // The question is answered while the copy command runs; Settle then lets pending events
        // finish before the test goes on.
        wxTEST_DIALOG(Command(w, wxID_COPY), CopyItem(item));
        Settle();
    }
};

TEST_F(GraphClipboardTest, WithoutGraphsTheBlankDiagramIsCopiedWithoutAQuestion)
{
    // With no graphs, the copy asks nothing and puts only the diagram image.
    stored.Graphs.DeleteAllGraphs();
    TRVGraphControl* w = Make();
    Command(w, wxID_COPY);
    const Offered o = WhatIsOffered();
    EXPECT_TRUE(o.diagram);
    EXPECT_FALSE(o.graphs || o.text || o.png);
    const std::vector<std::uint8_t> image = Bytes(kDiagramFormatName);
    ASSERT_EQ(image.size(), kDiagramImageBytes);
    // The place is where the window stands (the test display has 96 pixels to the inch).
    EXPECT_EQ(image[kImageWinXPos], w->GetPosition().x);
    EXPECT_EQ(image[kImageWinYPos], w->GetPosition().y);
}

TEST_F(GraphClipboardTest, EachItemPutsItsFormats)
{
    TRVGraphControl* w = Make();
    struct Case {
        Item item;
        bool text, picture, diagram, graphs;
        int images;
    };
    // Per item: blank puts only the diagram; the current graph puts its text table and the graph
    // block; all graphs puts only the graph block; diagram with graphs adds PNG and SVG pictures.
    // images is how many graphs the block holds.
    const Case cases[] = {
        { kBlank, false, false, true, false, 0 },
        { kCurrent, true, false, false, true, 1 },
        { kAll, false, false, false, true, 2 },
        { kWithGraphs, false, true, true, true, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.item));
        Copy(w, c.item);
        const Offered o = WhatIsOffered();
        EXPECT_EQ(o.text, c.text);
        EXPECT_EQ(o.png, c.picture);
        EXPECT_EQ(o.svg, c.picture);
        EXPECT_EQ(o.diagram, c.diagram);
        EXPECT_EQ(o.graphs, c.graphs);
        if (c.graphs) {
            // Walked back into a fresh window: as many graphs as images.
            TRVGraphControl* other = Make();
            other->Data.Graphs.DeleteAllGraphs();
            wxCustomDataObject payload { wxDataFormat(kGraphFormatName) };
            const std::vector<std::uint8_t> bytes = Bytes(kGraphFormatName);
            payload.SetData(bytes.size(), bytes.data());
            EXPECT_TRUE(other->AddGraphsFromData(payload, true));
            EXPECT_EQ(other->Data.Graphs.GetGraphCount(), c.images);
            other->Destroy();
        }
        // The clipboard offer tracks whether the last copy held a diagram.
        EXPECT_TRUE(ClipboardOffer::Get().HasDiagram() == c.diagram) << "the offer heard of the copy";
    }
    // The current graph's text is a tab-separated value table of its points.
    Copy(w, kCurrent);
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject text;
    ASSERT_TRUE(wxTheClipboard->GetData(text));
    wxTheClipboard->Close();
    EXPECT_TRUE(text.GetText().StartsWith("X-Werte")) << text.GetText();
    EXPECT_NE(text.GetText().Find('\t'), wxNOT_FOUND);
    // Cancel copies nothing.
    ASSERT_TRUE(PutOnClipboard(new wxTextDataObject("before")));
    wxTEST_DIALOG(Command(w, wxID_COPY), CopyItem(-1));
    EXPECT_FALSE(WhatIsOffered().diagram);
}

TEST_F(GraphClipboardTest, ADiagramWithGraphsPastedTakesTheSettingsThePlaceAndTheGraphs)
{
    // Settings the paste must carry over: the title font size, a Y axis unit and the diagram's
    // colour.
    stored.FontTitle.Size = 31;
    stored.Settings[0].YAxes.Slot(0).Unit.Set(L"volts");
    stored.Colour = 0xEEDDCC;
    TRVGraphControl* source = Make();
    source->SetSize(30, 40, 500, 350);
    Settle();
    Copy(source, kWithGraphs);

    DiagDataObj plain;
    plain.Labels.Append();
    plain.Labels.GetCurrent()->Text = KLPStr(L"own label");
    // The target starts from a plain diagram with one label of its own. This shows the paste
    // keeping the labels and replacing the settings and graphs.
    stored = plain;
    TRVGraphControl* target = Make();
    // Notices are counted from here, so exactly one can be required for the paste.
    const int notices = parent->modified;
    Command(target, wxID_PASTE);
    Settle();
    EXPECT_EQ(target->Data.FontTitle.Size, 31);
    EXPECT_STREQ(target->Data.Settings[0].YAxes.Slot(0).Unit.GetText(), L"volts");
    EXPECT_EQ(target->Data.Colour, 0xEEDDCC);
    // The copied place a little off, where the source still stands: below it instead.
    EXPECT_EQ(target->GetPosition(), wxPoint(50, source->GetRect().GetBottom() + 1));
    EXPECT_EQ(target->GetSize(), wxSize(500, 350));
    ASSERT_EQ(target->Data.Graphs.GetGraphCount(), 2);
    EXPECT_EQ(target->FindGraph(L"cube")->Colour, kRed);
    EXPECT_EQ(target->FindGraph(L"line")->Colour, kBlue);
    EXPECT_EQ(target->Data.Labels.GetLastIndex(), 0) << "the window keeps its own labels";
    EXPECT_EQ(parent->modified - notices, 1);
    // One undo step takes it all back.
    ASSERT_TRUE(target->CanUndo());
    target->DiagramUndoRedo(false);
    EXPECT_EQ(target->Data.Graphs.GetGraphCount(), 0);
    // Undo brings the plain diagram's title size of 24 back, as well as its empty graph list.
    EXPECT_EQ(target->Data.FontTitle.Size, 24);
}

TEST_F(GraphClipboardTest, ARefusedImagePastesNothingAndSaysSo)
{
    TRVGraphControl* w = Make();
    std::vector<std::uint8_t> image = MakeDiagramImage(stored);
    // A conversion setting of 200 makes the image one the paste refuses. The window keeps its
    // rect, graphs and undo state, and sends no modified notice.
    image[kImageSettings1 + kSettingsConversion] = 200;
    PutBytes(kDiagramFormatName, image);
    const wxRect before = w->GetRect();
    const int notices = parent->modified;
    wxTEST_DIALOG(Command(w, wxID_PASTE), wxExpectModal<wxMessageDialog>(wxID_OK).Describe("Invalid entry !"));
    EXPECT_EQ(w->GetRect(), before);
    EXPECT_EQ(w->Data.Graphs.GetGraphCount(), 2);
    EXPECT_EQ(parent->modified, notices);
    EXPECT_FALSE(w->CanUndo());
    // An image cut short is refused the same way.
    image.resize(100);
    PutBytes(kDiagramFormatName, image);
    wxTEST_DIALOG(Command(w, wxID_PASTE), wxExpectModal<wxMessageDialog>(wxID_OK).Describe("Invalid entry !"));
    EXPECT_FALSE(w->CanUndo());
}

// Graphs that cannot be read are not dropped without a word: a block read in part keeps the graphs
// before the damage and says how many, one not read at all says it pastes none.
TEST_F(GraphClipboardTest, DamagedGraphsOnTheClipboardAreNamedAsNotPasted)
{
    Copy(Make(), kAll);
    // The bytes of the two-graph block, copied from a real window.
    const std::vector<std::uint8_t> whole = Bytes(kGraphFormatName);
    ASSERT_GT(whole.size(), 100u);
    stored = DiagDataObj();
    std::vector<std::uint8_t> cut = whole;
    cut.resize(whole.size() - 10); // the second graph cut short
    const struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int pasted;
        const char* message;
    } cases[] = {
        { "cut short", cut, 1, "Only the first 1 graphs on the clipboard could be read" },
        { "no graph at all", { 1, 2, 3 }, 0, "The graphs on the clipboard cannot be read" },
        { "garbage", std::vector<std::uint8_t>(400, 0xFF), 0, "The graphs on the clipboard cannot be read" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TRVGraphControl* w = Make();
        PutBytes(kGraphFormatName, c.bytes);
        wxString said;
        // The message box text is captured and the box closed with OK, so the start of the text
        // can be compared.
        wxTEST_DIALOG(Command(w, wxID_PASTE),
            test::DialogAnswer<wxMessageDialog>(
                [&](wxMessageDialog& box) {
                    said = box.GetMessage();
                    return wxID_OK;
                },
                "the graphs not pasted"));
        EXPECT_TRUE(said.StartsWith(c.message)) << said;
        EXPECT_EQ(w->Data.Graphs.GetGraphCount(), c.pasted);
        EXPECT_EQ(w->CanUndo(), c.pasted > 0) << "no step to undo where nothing changed";
    }
}

TEST_F(GraphClipboardTest, ValueTextFromASpreadsheetBecomesAGraphAndOtherTextIsRefused)
{
    TRVGraphControl* w = Make();
    // Three rows of tab-separated values with CRLF endings and no header line.
    ASSERT_TRUE(PutOnClipboard(new wxTextDataObject("1\t10\r\n2\t20\r\n3\t30\r\n")));
    // A table without a header names no graph: the user gives it one.
    wxTEST_DIALOG(Command(w, wxID_PASTE), NameAnswer("pasted"));
    // The new graph comes third, after cube and line.
    ASSERT_EQ(w->Data.Graphs.GetGraphCount(), 3);
    EXPECT_NE(w->FindGraph(L"pasted"), nullptr);
    ASSERT_TRUE(w->Data.Graphs.SelectGraph(3));
    const GraphDataObj& pasted = w->Data.Graphs.GetCurrentGraph();
    ASSERT_EQ(pasted.GetCount(), 3);
    EXPECT_EQ(pasted.GetY(2).re, 30);

    ASSERT_TRUE(PutOnClipboard(new wxTextDataObject("not a table")));
    // Text that is not a table brings the same refusal as a bad image, and no graph is added.
    wxTEST_DIALOG(Command(w, wxID_PASTE), wxExpectModal<wxMessageDialog>(wxID_OK).Describe("Invalid entry !"));
    EXPECT_EQ(w->Data.Graphs.GetGraphCount(), 3);
}

TEST_F(GraphClipboardTest, PasteIsOfferedForTextGraphsAndDiagramsOnly)
{
    TRVGraphControl* w = Make();
    // Calls the window's update handler directly, as a menu about to be shown would.
    const auto enabled = [w] {
        wxUpdateUIEvent event(wxID_PASTE);
        w->OnUpdatePaste(event);
        return event.GetEnabled();
    };
    // The toolkit hands bitmaps over as PNG.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    ASSERT_TRUE(PutOnClipboard(new wxBitmapDataObject(wxBitmap(8, 8))));
    EXPECT_FALSE(enabled()) << "a picture alone";
    ASSERT_TRUE(PutOnClipboard(new wxTextDataObject("1 2")));
    EXPECT_TRUE(enabled());
    PutBytes(kGraphFormatName, { 1, 2, 3 });
    EXPECT_TRUE(enabled());
    PutBytes(kDiagramFormatName, MakeDiagramImage(stored));
    EXPECT_TRUE(enabled());
}

} // namespace
} // namespace rv
