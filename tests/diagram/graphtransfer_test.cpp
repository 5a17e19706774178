// The diagram window's graphs in and out without the clipboard: graph payloads as a paste or a
// drop hands them over (also damaged ones), the graph files through the load and save dialogs
// (answered by a fake of the dialogs role), and the diagram printed onto a page.
#include <cmath>
#include <fstream>
#include <sstream>
#include <wx/dataobj.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/textdlg.h>

#include "diagram/graphdrop.h"
#include "diagram/graphfiles.h"
#include "graphwindow_fixture.h"
#include "support/support.h"

namespace rv {
namespace {

// y = x², the curve of the fixture's graph sq.
double Square(double x) { return x * x; }

// The graph's serialized image, trimmed to the length Serialize reports.
std::vector<std::uint8_t> ImageOf(const GraphDataObj& graph)
{
    std::vector<std::uint8_t> bytes;
    std::size_t length = 0;
    graph.Serialize(bytes, length);
    bytes.resize(length);
    return bytes;
}

// A one-point graph at (x, y - iy) in the given colour, so each image in a payload can be told
// apart by name, point and colour.
GraphDataObj OnePoint(const wchar_t* name, double x, double y, int colour)
{
    GraphDataObj g;
    g.SetName(name);
    g.SetCount(1);
    g.SetX(0, x);
    g.SetY(0, Cpx(y, -y));
    g.Colour = colour;
    return g;
}

// Wraps the bytes in a data object of the graph format, as a paste or a drop hands them over.
std::unique_ptr<wxCustomDataObject> Payload(const std::vector<std::uint8_t>& bytes)
{
    auto data = std::make_unique<wxCustomDataObject>(wxDataFormat(kGraphFormatName));
    data->SetData(bytes.size(), bytes.data());
    return data;
}

// The graph file dialogs answered by the test.
class FileDialogs : public DiagramDialogs {
public:
    // Counts the call and records the help id and title. With no loadAnswer set it returns
    // kDialogCancel; otherwise it returns what loadAnswer gives after filling in the options.
    int LoadGraphFile(wxWindow*, GraphFileLoadOptions& options, int helpId, const wxString& title) override
    {
        ++opened;
        lastHelpId = helpId;
        lastTitle = title;
        if (!loadAnswer)
            return kDialogCancel;
        return loadAnswer(options);
    }
    // Also records the option bits the dialog opens with, before the answer can change them.
    int SaveGraphFile(wxWindow*, IntStringRec& options, int helpId, const wxString& title) override
    {
        ++opened;
        lastHelpId = helpId;
        lastTitle = title;
        shownBits = options.options;
        if (!saveAnswer)
            return kDialogCancel;
        return saveAnswer(options);
    }
    std::function<int(GraphFileLoadOptions&)> loadAnswer;
    std::function<int(IntStringRec&)> saveAnswer;
    int opened = 0;
    int lastHelpId = 0;
    unsigned shownBits = 0;
    wxString lastTitle;
};

// Settings whose written values the next read sees.
class StoringSettings : public FakeSettings {
public:
    // Only the graph file write format is kept in memory. Every other int comes from FakeSettings,
    // and writes to other paths are dropped.
    int ReadInt(const wchar_t* path, int defaultValue) const override
    {
        if (std::wstring(path) == setting::kGraphFileWriteFormat.path)
            return writeFormat;
        return FakeSettings::ReadInt(path, defaultValue);
    }
    void WriteInt(const wchar_t* path, int value) override
    {
        if (std::wstring(path) == setting::kGraphFileWriteFormat.path)
            writeFormat = value;
    }
    // Fixed separators for loading: '.' for decimals and ',' between values.
    GraphFileLoadOptions GetGraphFileLoadOptions() const override
    {
        GraphFileLoadOptions o;
        o.decimalSeparator = L".";
        o.listSeparator = L",";
        return o;
    }
    int writeFormat = 0;
};

class GraphTransferTest : public GraphControlTest {
protected:
    // Every test starts from one stored graph, sq, 50 points of x² from 0 to 5.
    void SetUp() override
    {
        GraphControlTest::SetUp();
        stored.Graphs.AppendGraph(MakeGraph(L"sq", 50, 0, 5, Square, kRed), 1);
    }

    TRVGraphControl* window = nullptr;
    StoringSettings storing;
    // Each ScopedService is declared after the object it installs. So it is built after that
    // object and destroyed before it.
    ScopedService<AppSettings> storingScope { &storing };
    FileDialogs dialogs;
    ScopedService<DiagramDialogs> dialogsScope { &dialogs };
    test::TemporaryDirectory folder;
    wxString Folder() const { return wxString(folder.Path().string()); }
};

TEST_F(GraphTransferTest, APayloadIsReadImageByImageAndNeverPastItsEnd)
{
    window = Make();
    const std::vector<std::uint8_t> a = ImageOf(OnePoint(L"a", 1, 2, kBlue));
    const std::vector<std::uint8_t> b = ImageOf(OnePoint(L"b", 3, 4, 0x00FF00));
    // One one-point image is 1132 bytes, which fixes the offsets below: the second image starts at
    // a.size().
    ASSERT_EQ(a.size(), 1132u);
    std::vector<std::uint8_t> two = a;
    two.insert(two.end(), b.begin(), b.end());

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::vector<const wchar_t*> added;
    };
    // kImageHeaderBytes of zeros after the two images read as a header with 0 points.
    std::vector<std::uint8_t> trailingHeader = two;
    trailingHeader.resize(two.size() + GraphDataObj::kImageHeaderBytes, 0);
    std::vector<std::uint8_t> cutShort = two;
    // Eight bytes short: the second image is incomplete and must not be read.
    cutShort.resize(two.size() - 8);
    std::vector<std::uint8_t> underAHeader = a;
    underAHeader.resize(GraphDataObj::kImageHeaderBytes - 1);
    // An X block that claims more bytes than there are.
    std::vector<std::uint8_t> longBlock = two;
    longBlock[a.size() + 12] = 0xFF;
    longBlock[a.size() + 13] = 0xFF;
    const Case cases[] = {
        { "two one-point images", two, { L"a", L"b" } },
        { "a trailing 0-point header adds nothing", trailingHeader, { L"a", L"b" } },
        { "the second image cut short", cutShort, { L"a" } },
        { "a payload under one header", underAHeader, {} },
        { "a block longer than the payload", longBlock, { L"a" } },
        { "nothing", {}, {} },
    };
    // Each case starts from sq alone. The call returns true only when at least one graph was
    // added, and then exactly one notice is sent for the whole payload.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window->Data.Graphs.DeleteAllGraphs();
        window->Data.Graphs.AppendGraph(MakeGraph(L"sq", 50, 0, 5, Square, kRed), 1);
        const int notices = parent->modified;
        const bool accepted = window->AddGraphsFromData(*Payload(c.bytes), true);
        EXPECT_EQ(accepted, !c.added.empty());
        ASSERT_EQ(window->Data.Graphs.GetGraphCount(), 1 + static_cast<int>(c.added.size()));
        for (const wchar_t* name : c.added)
            EXPECT_NE(window->FindGraph(name), nullptr);
        EXPECT_EQ(parent->modified - notices, c.added.empty() ? 0 : 1);
    }
    // Each keeps its own colour and its point.
    window->Data.Graphs.DeleteAllGraphs();
    ASSERT_TRUE(window->AddGraphsFromData(*Payload(two), true));
    const GraphDataObj* b2 = window->FindGraph(L"b");
    ASSERT_NE(b2, nullptr);
    EXPECT_EQ(b2->Colour, 0x00FF00);
    ASSERT_EQ(b2->GetCount(), 1);
    EXPECT_EQ(b2->GetX(0), 3);
    // OnePoint stores Y as (y, -y), so b's point reads back with imaginary part -4.
    EXPECT_EQ(b2->GetY(0).im, -4);
}

TEST_F(GraphTransferTest, ANameInUseEndsADropQuietlyAndAPasteAsksForAnother)
{
    window = Make();
    // Three images in a row: x, then sq, whose name the stored graph already uses, then y.
    std::vector<std::uint8_t> bytes = ImageOf(OnePoint(L"x", 1, 1, kBlue));
    const std::vector<std::uint8_t> sq = ImageOf(OnePoint(L"sq", 2, 2, kBlue));
    const std::vector<std::uint8_t> y = ImageOf(OnePoint(L"y", 3, 3, kBlue));
    bytes.insert(bytes.end(), sq.begin(), sq.end());
    bytes.insert(bytes.end(), y.begin(), y.end());

    // Graphs dragged onto the window reach it through its drop target.
    EXPECT_NE(dynamic_cast<RVGraphDropTarget*>(window->GetDropTarget()), nullptr);
    // The drop: "x" is added, "sq" is in use, and "y" is not read.
    EXPECT_FALSE(window->AddGraphsFromData(*Payload(bytes), true));
    // The drop adds x, stops at sq without asking and returns false, leaving sq and x.
    EXPECT_EQ(window->Data.Graphs.GetGraphCount(), 2);
    EXPECT_EQ(window->FindGraph(L"y"), nullptr);

    // The same payload interactively: both names in use are asked for again.
    window->Data.Graphs.DeleteAllGraphs();
    window->Data.Graphs.AppendGraph(MakeGraph(L"sq", 5, 0, 5, Square, kRed), 1);
    window->Data.Graphs.AppendGraph(MakeGraph(L"x", 5, 0, 5, Square, kRed), 1);
    bool accepted = false;
    // A paste (false) asks for a new name for each name in use, in the order of the images: x
    // first, then sq. y is free and is added under its own name.
    wxTEST_DIALOG(accepted = window->AddGraphsFromData(*Payload(bytes), false),
        NameAnswer("x2").Describe("the name for x"), NameAnswer("sq2").Describe("the name for sq"));
    EXPECT_TRUE(accepted);
    for (const wchar_t* name : { L"x2", L"sq2", L"y" })
        EXPECT_NE(window->FindGraph(name), nullptr) << std::wstring(name);
}

TEST_F(GraphTransferTest, SavingWritesTheFileUnderItsNameAndTheFileReadsBack)
{
    window = Make();
    // Four points from 0.001 to 2000, one replaced by values with many digits. Any rounding in the
    // written text would then show in the exact comparisons below.
    GraphDataObj g = MakeGraph(L"mix", 4, 0.001, 2000, Square, kBlue);
    g.SetX(2, 1333.5);
    g.SetY(2, Cpx(1.0 / 3, 2e-6));
    window->Data.Graphs.AppendGraph(g, 1);
    window->Data.Graphs.FetchCurrentGraph();
    // The stored write format that the save dialog opens on.
    storing.writeFormat = IntStringRec::kHeader | IntStringRec::kTab;

    struct Case {
        const char* typed;
        const char* written;
        unsigned bits;
    };
    // A name without a dot in its last part gets .grd. data.txt stays as typed, and .dots/run gets
    // .grd because its only dot is in the folder name.
    const Case cases[] = {
        { "data", "data.grd", IntStringRec::kHeader | IntStringRec::kTab },
        { "data.txt", "data.txt", IntStringRec::kHeader },
        { ".dots/run", ".dots/run.grd", IntStringRec::kHeader | IntStringRec::kEngineering },
        { "plain", "plain.grd", IntStringRec::kListSeparator },
    };
    // The folder for the .dots case must exist before the save.
    ASSERT_TRUE(wxFileName::Mkdir(Folder() + "/.dots"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dialogs.saveAnswer = [&](IntStringRec& r) {
            r.fileName = KLPStr((Folder() + "/" + c.typed).wc_str());
            r.options = static_cast<std::uint16_t>(c.bits);
            return kDialogOk;
        };
        window->SaveGraph();
        EXPECT_EQ(dialogs.lastHelpId, kHelpSaveGraphDialog);
        EXPECT_EQ(dialogs.lastTitle, "Save graph");
        // The bits chosen in the dialog are written to the settings after each save.
        EXPECT_EQ(storing.writeFormat, static_cast<int>(c.bits)) << "the options are stored";
        const wxString path = Folder() + "/" + c.written;
        ASSERT_TRUE(wxFileName::FileExists(path));
        std::ifstream in(path.ToStdString());
        std::stringstream content;
        content << in.rdbuf();
        const bool own = (c.bits & IntStringRec::kHeader) != 0;
        // Only files written with the header bit start with the header text.
        EXPECT_EQ(content.str().rfind("Ravelo Vektis", 0) == 0, own);

        // Read back through the load dialog: the same points, named from the header.
        TRVGraphControl* other = Make();
        other->Data.Graphs.DeleteAllGraphs();
        dialogs.loadAnswer = [&](GraphFileLoadOptions& o) {
            o.fileName = KLPStr(path.wc_str());
            // The load separator matches the file: ',' for the list separator bit, ';' for the
            // other cases.
            o.listSeparator = c.bits & IntStringRec::kListSeparator ? L"," : L";";
            return kDialogOk;
        };
        // Without the header the graph has no name: the user gives it one.
        if (own)
            other->LoadGraph();
        else
            wxTEST_DIALOG(other->LoadGraph(), NameAnswer("read"));
        ASSERT_EQ(other->Data.Graphs.GetGraphCount(), 1);
        const GraphDataObj& read = other->Data.Graphs.GetEditGraph();
        // Count, X and both parts of Y are compared exactly, also for the engineering format.
        ASSERT_EQ(read.GetCount(), g.GetCount());
        for (int i = 0; i < g.GetCount(); ++i) {
            EXPECT_EQ(read.GetX(i), g.GetX(i)) << i;
            EXPECT_EQ(read.GetY(i).re, g.GetY(i).re) << i;
            EXPECT_EQ(read.GetY(i).im, g.GetY(i).im) << i;
        }
        if (own) {
            EXPECT_STREQ(read.GetName(), L"mix");
        }
        // The second window is destroyed on each pass, so no window is left behind per case.
        other->Destroy();
    }
    // A name in use by a folder cannot be written: the message names the file.
    dialogs.saveAnswer = [&](IntStringRec& r) {
        r.fileName = KLPStr((Folder() + "/.dots").wc_str());
        return kDialogOk;
    };
    // The message names the path as typed, which here is a folder.
    const wxString message = wxString::Format("Error during graph %s save !", Folder() + "/.dots");
    wxTEST_DIALOG(window->SaveGraph(), wxExpectModal<wxMessageDialog>(wxID_OK).Describe(message));
    // Cancel and an empty name save nothing and keep the stored options.
    storing.writeFormat = 3;
    dialogs.saveAnswer = [](IntStringRec& r) {
        r.options = 8;
        return kDialogCancel;
    };
    window->SaveGraph();
    dialogs.saveAnswer = [](IntStringRec& r) {
        r.options = 8;
        r.fileName = L"";
        return kDialogOk;
    };
    window->SaveGraph();
    EXPECT_EQ(storing.writeFormat, 3);
    // shownBits is from the last call, which opened on the stored 3 rather than the 8 the previous
    // answer set.
    EXPECT_EQ(dialogs.shownBits, 3u) << "the dialog opens on the stored options";
}

TEST_F(GraphTransferTest, LoadingAFileThatCannotBeReadSaysSoAndKeepsTheGraphs)
{
    window = Make();
    const wxString missing = Folder() + "/missing.grd";
    const wxString damaged = Folder() + "/one.grd";
    // The damaged file holds a single line of values, which the load refuses.
    std::ofstream(damaged.ToStdString()) << "1 2\n";
    for (const wxString& path : { missing, damaged }) {
        SCOPED_TRACE(path.ToStdString());
        const int notices = parent->modified;
        dialogs.loadAnswer = [&](GraphFileLoadOptions& o) {
            o.fileName = KLPStr(path.wc_str());
            return kDialogOk;
        };
        // Each failing load shows one message box, answered with OK.
        wxTEST_DIALOG(window->LoadGraph(), wxExpectModal<wxMessageDialog>(wxID_OK));
        EXPECT_EQ(dialogs.lastHelpId, kHelpLoadGraphDialog);
        EXPECT_EQ(dialogs.lastTitle, "Load graph");
        EXPECT_EQ(window->Data.Graphs.GetGraphCount(), 1);
        EXPECT_NE(window->FindGraph(L"sq"), nullptr);
        EXPECT_EQ(parent->modified - notices, 0) << "nothing was read: the worksheet is as it was";
        EXPECT_FALSE(window->CanUndo()) << "no step to undo";
    }
    // Cancel still rescales and sends the notice.
    dialogs.loadAnswer = nullptr;
    const int notices = parent->modified;
    window->LoadGraph();
    // loadAnswer is null, so the fake cancels, and the window still sends one notice.
    EXPECT_EQ(parent->modified - notices, 1);
}

TEST_F(GraphTransferTest, APrintedPageHoldsTheDrawingAndTheReadoutsOfShownCursors)
{
    window = Make();
    // A page of 1123 by 794 pixels; the margins checked below follow from it.
    const wxSize page(1123, 794);
    // Draws the diagram onto a white bitmap the size of the page. Cursors are either hidden, or
    // graph 1's cursor is moved to its maximum so that a readout exists.
    const auto print = [&](bool cursors) {
        window->ShowCursors(false);
        if (cursors) {
            window->ShowGraphCursors(1);
            window->GetActiveDiag().MoveCursor(GraphCursorObj::kMaximum, 0);
            EXPECT_GT(window->GetActiveDiag().GetReadoutText().GetLength(), 0u);
        }
        wxBitmap bitmap(page);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        window->PrintTo(dc, page.x, page.y);
        // The bitmap is released from the DC before it is converted, so the image holds what was
        // drawn.
        dc.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    };
    // Counts the pixels in r that have any channel below 200, which the white background never
    // has.
    const auto ink = [](const wxImage& image, const wxRect& r) {
        int n = 0;
        for (int y = r.y; y < r.GetBottom(); ++y)
            for (int x = r.x; x < r.GetRight(); ++x)
                if (image.GetRed(x, y) < 200 || image.GetGreen(x, y) < 200 || image.GetBlue(x, y) < 200)
                    ++n;
        return n;
    };
    const wxImage plain = print(false);
    // The drawing starts a tenth of the page in and takes 85 % of it.
    EXPECT_EQ(ink(plain, wxRect(0, 0, page.x / 10 - 2, page.y)), 0);
    EXPECT_EQ(ink(plain, wxRect(0, 0, page.x, page.y / 10 - 2)), 0);
    // The area from (112, 79), 898 by 635 pixels, must hold the drawing.
    EXPECT_GT(ink(plain, wxRect(page.x / 10, page.y / 10, page.x * 8 / 10, page.y * 8 / 10)), 1000);
    // The readout lines stand at the bottom of the page, left of the drawing, only while the
    // cursors show.
    const wxRect bottom(0, page.y - page.y / 50 - 60, page.x / 10 - 4, 60);
    EXPECT_EQ(ink(plain, bottom), 0);
    const wxImage withCursors = print(true);
    EXPECT_GT(ink(withCursors, bottom), 20);
    // After printing, the window must be laid out for its own size again, unless it is not shown.
    EXPECT_TRUE(window->IsLayoutValid() || !window->IsShown()) << "laid out for the screen again";
}

TEST(GraphFileNameTest, OnlyANameWithoutADotOfItsOwnGetsTheExtension)
{
    // A dot in a folder name does not count, a leading dot does, and an existing extension stays
    // whatever its case.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        { L"data", L"data.grd" },
        { L"data.txt", L"data.txt" },
        { L"/home/u/.data/run", L"/home/u/.data/run.grd" },
        { L"a.b/c", L"a.b/c.grd" },
        { L".hidden", L".hidden" },
        { L"x.GRD", L"x.GRD" },
    };
    for (const auto& [in, out] : cases)
        EXPECT_STREQ(GraphFileName(in).GetData(), out) << std::wstring(in);
}

} // namespace
} // namespace rv
