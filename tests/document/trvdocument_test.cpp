// The worksheet document: what it opens (only regular files, XML, empty and older files), the
// messages of failed opens and saves with their reasons, the parser it chooses, the conversion
// between file form and the user's separators, the modified state it shares with its view, and
// the close question.
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "core/settings.h"
#include "core/utf8.h"
#include "diagram/diagdata.h"
#include "document/trvdocument.h"
#include "parser/parser.h"
#include "support/support.h"
#include "xml/xmltree.h"

namespace rv {
namespace {

using rv::test::ReadAll;

class FakeSettings : public AppSettings {
public:
    int ReadInt(const wchar_t* path, int defaultValue) const override
    {
        return std::wstring(path) == setting::kOptions.path ? options : defaultValue;
    }
    void WriteInt(const wchar_t*, int) override { }
    SettingsSeparators GetSeparators() const override { return separators; }
    GraphFileLoadOptions GetGraphFileLoadOptions() const override { return {}; }

    void UseCommas()
    {
        separators.decimalSeparator = L",";
        separators.listSeparator = L";";
    }
    void UsePoints()
    {
        separators.decimalSeparator = L".";
        separators.listSeparator = L",";
    }

    int options = setting::kOptions.defaultValue;
    SettingsSeparators separators;
};

// Answers a message box after checking that its text begins with the expected one (a reason may
// follow) and, when given, contains the expected reason.
class MessageAnswer : public wxExpectModalBase<wxMessageDialog, MessageAnswer> {
public:
    explicit MessageAnswer(wxString text, wxString reason = {}) : text_(std::move(text)), reason_(std::move(reason)) { }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        const wxString message = dialog->GetMessage();
        EXPECT_TRUE(message.StartsWith(text_)) << message;
        EXPECT_TRUE(reason_.empty() || message.Contains(reason_)) << message;
        return wxID_OK;
    }

private:
    wxString text_;
    wxString reason_;
};

// The view as the document sees it: the windows' state it hands over for a save, and the
// modified flag of its editor.
class FakeView : public wxView, public WorksheetViewRole {
public:
    void OnDraw(wxDC*) override { }
    void StoreWindows(DiagDataPtArrObj& diagrams) override
    {
        TRVDocument& document = *static_cast<TRVDocument*>(GetDocument());
        FunctionArrObj& list = *document.FunctionList;
        list.Clear(true);
        list.Append();
        list.GetCurrent()->label = L"[f]";
        list.GetCurrent()->term = L"0,5*x";
        for (const wchar_t* text : equations) {
            document.EquationsWindows->Append();
            document.EquationsWindows->GetCurrent()->text = text;
        }
        diagrams.Append();
        *diagrams.GetCurrent() = &diagram;
        ++stored;
    }
    bool BuildWindows(bool) override { return true; }
    bool IsEditorModified() const override { return editorModified; }
    void ClearModified() override { editorModified = false; }

    std::vector<const wchar_t*> equations { L"a = 2,5", L"b = f(1;0,5)" };
    DiagDataObj diagram { ZahlFormatObj::GetDefaultFormat() };
    bool editorModified = false;
    int stored = 0;
};

wxString Path(const std::filesystem::path& path) { return wxString::FromUTF8(path.string()); }

const wchar_t* Term(TRVDocument& document, int index)
{
    EXPECT_TRUE(document.FunctionList->SetCurrent(index));
    return document.FunctionList->GetCurrent()->term.GetData();
}

const wchar_t* EquationsText(const RVDaten& data, int index)
{
    EXPECT_TRUE(data.EquationsWindows->SetCurrent(index));
    return data.EquationsWindows->GetCurrent()->text.GetData();
}

std::size_t FilesIn(const std::filesystem::path& folder)
{
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++n;
    }
    return n;
}

class DocumentTest : public testing::Test {
protected:
    // A worksheet with a function, two equations windows and approximation points, in display form.
    static void Fill(TRVDocument& document)
    {
        FunctionArrObj& list = *document.FunctionList;
        list.Append();
        list.GetCurrent()->label = L"[f]";
        list.GetCurrent()->term = L"1,5*x+max(2;3)";
        document.EquationsWindows->Append();
        document.EquationsWindows->GetCurrent()->text = L"x = 0,5\r\ny = max(1;2,5)";
        document.EquationsWindows->Append();
        document.EquationsWindows->GetCurrent()->text = L"z = 1,5";
        document.ApproximationData.ParamStr = L"1,5; 2";
    }

    // A view attached to a document on the heap: the framework deletes a document with its last view.
    TRVDocument* Attach(FakeView*& view)
    {
        auto* document = new TRVDocument;
        view = new FakeView;
        view->SetDocument(document);
        return document;
    }
    static void Detach(TRVDocument* document, FakeView* view)
    {
        document->Modify(false);
        delete view;
    }

    FakeSettings settings;
    ScopedService<AppSettings> installed { &settings };
    test::TemporaryDirectory folder;
};

TEST_F(DocumentTest, AnEmptyFileOpensAsAnEmptyWorksheet)
{
    std::ofstream(folder / "empty.kvx").close();
    TRVDocument document;
    EXPECT_FALSE(document.IsLoadedEmpty());
    EXPECT_TRUE(document.LoadFile(Path(folder / "empty.kvx")));
    EXPECT_TRUE(document.IsLoadedEmpty());
}

TEST_F(DocumentTest, OnlyRegularFilesAreOpenedAndTheMessageSaysWhy)
{
    std::filesystem::create_directory(folder / "folder.kvx");
    ASSERT_EQ(mkfifo((folder / "pipe.kvx").c_str(), 0600), 0);
    const struct {
        const char* name;
        const char* reason;
    } cases[] = { { "folder.kvx", "Not a regular file" }, { "pipe.kvx", "Not a regular file" },
        { "missing.kvx", "No such file" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString path = Path(folder / c.name);
        EXPECT_FALSE(IsRegularFile(path));
        TRVDocument document;
        // A pipe would block the read for ever; it is refused like a missing file.
        wxTEST_DIALOG(EXPECT_FALSE(document.LoadFile(path)), MessageAnswer("Error opening file " + path, c.reason));
    }
    std::ofstream(folder / "file.kvx").close();
    EXPECT_TRUE(IsRegularFile(Path(folder / "file.kvx")));
}

TEST_F(DocumentTest, AFileThatFailsToLoadLeavesTheDocumentAsItWas)
{
    settings.UseCommas();
    const std::filesystem::path good = folder / "good.kvx";
    {
        TRVDocument writer;
        Fill(writer);
        ASSERT_TRUE(writer.SaveFile(Path(good)));
    }
    std::ofstream(folder / "bad.kvx") << "<Ravelo_Vektis_Document><Functions>";
    // The old format's header is there but a count is beyond its bound.
    std::ofstream(folder / "old.kvx", std::ios::binary) << "Ravelo Vektis V 6.07\r\nFunktion_99999999999  :1\r\n";

    TRVDocument document;
    ASSERT_TRUE(document.LoadFile(Path(good)));
    document.Zoom = 150;
    // What the readers found wrong stands in the one message; nothing goes to the log, which the
    // program would show in a second box.
    const std::pair<const char*, const char*> files[]
        = { { "bad.kvx", "XML parsing error" }, { "old.kvx", "damaged" } };
    for (const auto& [name, reason] : files) {
        SCOPED_TRACE(name);
        const wxString path = Path(folder / name);
        test::LogCapture log;
        wxTEST_DIALOG(EXPECT_FALSE(document.LoadFile(path)), MessageAnswer("Error reading file " + path, reason));
        EXPECT_TRUE(log.Messages().empty());
        // Untouched, and not converted a second time ("1,5" would become "1;5").
        EXPECT_EQ(document.Zoom, 150);
        EXPECT_STREQ(Term(document, 1), L"[f] = 1,5*x+max(2;3)");
        EXPECT_STREQ(EquationsText(document, 0), L"x = 0,5\r\ny = max(1;2,5)");
        EXPECT_STREQ(document.ApproximationData.ParamStr.GetData(), L"1,5; 2");
    }
}

// A file beyond the program's limits loads what lies within them and says what it left out, before
// the user can save over the longer file.
TEST_F(DocumentTest, ALoadThatLeavesPartsOutSaysSo)
{
    std::ofstream(folder / "long.kvx") << "<Ravelo_Vektis_Document><Functions><Function1>x</Function1>"
                                          "<Function100001>y</Function100001></Functions>"
                                          "<Diagram257><Points>3</Points></Diagram257></Ravelo_Vektis_Document>";
    const wxString path = Path(folder / "long.kvx");
    TRVDocument document;
    wxTEST_DIALOG(EXPECT_TRUE(document.LoadFile(path)),
        MessageAnswer("Parts of " + path, "lines beyond the 100,000th\n- diagrams beyond the 256th"));
    EXPECT_STREQ(Term(document, 1), L"x");
    EXPECT_EQ(document.FunctionList->GetLastIndex(), 1);
}

// Saving through a file that has further names replaces the one saved to and says so.
TEST_F(DocumentTest, ASaveThatCannotKeepAHardLinkSaysSo)
{
    const std::filesystem::path file = folder / "sheet.kvx";
    std::ofstream(file) << "old";
    std::filesystem::create_hard_link(file, folder / "other.kvx");
    FakeView* view = nullptr;
    TRVDocument* document = Attach(view);
    wxTEST_DIALOG(
        EXPECT_TRUE(document->OnSaveDocument(Path(file))), MessageAnswer("'" + Path(file) + "'", "hard links"));
    EXPECT_EQ(ReadAll(folder / "other.kvx"), "old");
    EXPECT_NE(ReadAll(file), "old");
    Detach(document, view);
}

TEST_F(DocumentTest, OpeningNamesTheDocumentOnlyWhenTheFileWasRead)
{
    settings.UseCommas();
    const std::filesystem::path file = folder / "sheet.kvx";
    {
        TRVDocument writer;
        Fill(writer);
        ASSERT_TRUE(writer.SaveFile(Path(file)));
    }
    std::ofstream(folder / "bad.kvx") << "<Ravelo_Vektis_Document><Functions>";
    FakeView* view = nullptr;
    TRVDocument* document = Attach(view);
    // Unsaved edits are asked about first.
    view->editorModified = true;
    wxTEST_DIALOG(EXPECT_FALSE(document->OnOpenDocument(Path(file))), wxExpectModal<wxMessageDialog>(wxID_CANCEL));
    EXPECT_TRUE(document->GetFilename().empty());
    wxTEST_DIALOG(ASSERT_TRUE(document->OnOpenDocument(Path(file))), wxExpectModal<wxMessageDialog>(wxID_NO));
    EXPECT_EQ(document->GetFilename(), Path(file));
    EXPECT_TRUE(document->GetDocumentSaved());
    EXPECT_FALSE(document->IsModified());

    test::LogCapture log;
    wxTEST_DIALOG(EXPECT_FALSE(document->OnOpenDocument(Path(folder / "bad.kvx"))),
        MessageAnswer("Error reading file " + Path(folder / "bad.kvx")));
    EXPECT_EQ(document->GetFilename(), Path(file));
    EXPECT_STREQ(EquationsText(*document, 1), L"z = 1,5");
    Detach(document, view);
}

TEST_F(DocumentTest, ALoadKeepsTheFunctionListThatTheParserHolds)
{
    settings.UseCommas();
    const std::filesystem::path file = folder / "sheet.kvx";
    {
        TRVDocument writer;
        Fill(writer);
        ASSERT_TRUE(writer.SaveFile(Path(file)));
    }
    TRVDocument document;
    const FunctionArrObj* list = document.FunctionList.get();
    document.GetParser()->SetFunctionList(document.FunctionList.get());
    ASSERT_TRUE(document.LoadFile(Path(file)));
    EXPECT_EQ(document.FunctionList.get(), list);
    EXPECT_EQ(document.GetParser()->GetFunctionList(), list);
    EXPECT_STREQ(Term(document, 1), L"[f] = 1,5*x+max(2;3)");
}

TEST_F(DocumentTest, AnOlderWorksheetOpensInTheUsersForm)
{
    settings.UseCommas();
    std::ofstream(folder / "old.kvx", std::ios::binary)
        << "Ravelo Vektis V 6.07\r\nFunktion_0  :1.5*x\r\nFu.-Name_0  :f\r\nZoom  :150\r\n";
    TRVDocument document;
    ASSERT_TRUE(document.LoadFile(Path(folder / "old.kvx")));
    EXPECT_FALSE(document.IsLoadedEmpty());
    EXPECT_STREQ(Term(document, 1), L"1,5*x");
    EXPECT_EQ(document.Zoom, 150);
}

// The records of one graph of two points with the given name, as the diagrams write them.
std::string GraphRecords(const wchar_t* name)
{
    GraphManagerObj graphs;
    GraphDataObj graph;
    graph.SetCount(2);
    graph.SetX(0, 1.0);
    graph.SetY(0, Cpx(2.0, 0.0));
    graph.SetX(1, 3.0);
    graph.SetY(1, Cpx(4.0, 0.0));
    graph.SetName(name);
    graphs.AppendGraph(graph, 0);
    std::ostringstream records(std::ios::binary);
    EXPECT_TRUE(graphs.WriteGraphs(records));
    return records.str();
}

// An older worksheet with graph records before its function lines, an equations window, a
// picture and a second diagram with records of its own; it ends with a key line shorter than a
// record's tag.
std::string OlderWorksheet(const std::string& picture = "PIC\nDATA")
{
    return "Ravelo Vektis V 6.07\r\n[Diagramm #]  :0\r\nDia-Titel1  :first\r\nGraph-Daten  :\r\n" + GraphRecords(L"g1")
        + "Funktions_Anz  :4\r\nf(x) = x^2\r\n[a] = 1.5\r\n text\r\n[b] = a+1\r\n"
        + "[Equations #]  :2\r\nEquations_Lines  :2\r\nu = v+1\r\nv = 2\r\nEquations_XPos  :7\r\n"
        + "[Picture #]  :0\r\nPicture_Type  :Dib\r\nPicture_Size  :8\r\nPicture_Data  :\r\n" + picture
        + "\r\nPicture_XPos  :11\r\n[Diagramm #]  :1\r\nDia-Titel1  :second\r\nGraph-Daten  :\r\n" + GraphRecords(L"g2")
        + "Zoom  :9\r\n";
}

TEST_F(DocumentTest, AnOlderWorksheetWithGraphRecordsOpensWhole)
{
    std::ofstream(folder / "old.kvx", std::ios::binary) << OlderWorksheet();
    TRVDocument document;
    ASSERT_TRUE(document.LoadFile(Path(folder / "old.kvx")));
    ASSERT_EQ(document.FunctionList->GetLastIndex(), 4);
    EXPECT_STREQ(Term(document, 1), L"x^2");
    EXPECT_STREQ(Term(document, 2), L"1.5");
    EXPECT_STREQ(Term(document, 4), L"a+1");
    EXPECT_STREQ(EquationsText(document, 1), L"u = v+1\r\nv = 2");
    EXPECT_EQ(document.EquationsWindows->GetCurrent()->WinXPos, 7);
    ASSERT_EQ(document.Pictures->GetLastIndex(), 0);
    document.Pictures->SetCurrent(0);
    const PictureObj& picture = *document.Pictures->GetCurrent();
    EXPECT_EQ(std::string(picture.Data.begin(), picture.Data.end()), "PIC\nDATA");
    EXPECT_EQ(picture.WinXPos, 11);
    ASSERT_EQ(document.Diagrams->GetLastIndex(), 1);
    const wchar_t* names[] = { L"g1", L"g2" };
    const wchar_t* titles[] = { L"first", L"second" };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        document.Diagrams->SetCurrent(i);
        DiagDataObj& diagram = *document.Diagrams->GetCurrent();
        EXPECT_STREQ(diagram.Settings[0].Title.GetText(), titles[i]);
        ASSERT_EQ(diagram.Graphs.GetGraphCount(), 1);
        EXPECT_NE(diagram.Graphs.FindGraph(names[i]), nullptr);
    }
    EXPECT_EQ(document.Zoom, 9);
}

// A worksheet whose graph "lg" takes its values from `table`.
std::string LinkingWorksheet(const std::string& table)
{
    return "<Ravelo_Vektis_Document><Diagram1><Graph1><Points>3</Points><Name>lg</Name><FileName>" + table
        + "</FileName><Options>8205</Options></Graph1></Diagram1></Ravelo_Vektis_Document>";
}

const GraphDataObj& FirstGraph(TRVDocument& document)
{
    document.Diagrams->MoveFirst();
    return *document.Diagrams->GetCurrent()->Graphs.GetGraphList().ElementAt(0);
}

// A save into another folder names each linked value file as the saved worksheet reaches it (a
// full path as it was), over and over, while the worksheet keeps the names it read, and the saved
// worksheet reads the table from where it lies.
TEST_F(DocumentTest, ASaveElsewhereNamesTheLinkedFilesFromThere)
{
    const std::filesystem::path work = folder / "work";
    std::filesystem::create_directories(work / "tables");
    std::filesystem::create_directories(folder / "beside");
    std::ofstream(work / "tables" / "t.grd") << "1 10\n2 20\n3 30\n";
    const std::string full = (work / "tables" / "t.grd").string();
    const struct {
        std::string name;
        std::string stored;
    } cases[] = { { "tables/t.grd", "../work/tables/t.grd" }, { full, full } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(work / "sheet.kvx") << LinkingWorksheet(c.name);
        TRVDocument document;
        ASSERT_TRUE(document.LoadFile(Path(work / "sheet.kvx")));
        for (int save = 0; save < 2; ++save) {
            ASSERT_TRUE(document.SaveFile(Path(folder / "beside" / "saved.kvx")));
            const std::string saved = ReadAll(folder / "beside" / "saved.kvx");
            EXPECT_NE(saved.find("<FileName>" + c.stored + "</FileName>"), std::string::npos) << saved;
            EXPECT_EQ(std::wstring(FirstGraph(document).GetFileName()), wxString::FromUTF8(c.name).ToStdWstring());
        }
        TRVDocument again;
        ASSERT_TRUE(again.LoadFile(Path(folder / "beside" / "saved.kvx")));
        ASSERT_EQ(FirstGraph(again).GetCount(), 3);
        EXPECT_EQ(FirstGraph(again).GetY(2).re, 30.0);
        EXPECT_STREQ(FirstGraph(again).GetName(), L"lg");
    }
}

// A linked file that no name of a graph's length reaches from the new folder: the save is refused,
// naming the file, and the file saved to stays as it was.
TEST_F(DocumentTest, ASaveThatCannotNameALinkedFileFromItsFolderIsRefused)
{
    const std::string deep = std::string(120, 'a') + "/" + std::string(120, 'b');
    const std::filesystem::path work = folder / "work";
    std::filesystem::create_directories(work / deep);
    std::filesystem::create_directories(folder / "beside" / "deeper");
    std::ofstream(work / deep / "t.grd") << "1 10\n2 20\n";
    std::ofstream(work / "sheet.kvx") << LinkingWorksheet(deep + "/t.grd");
    const std::filesystem::path target = folder / "beside" / "deeper" / "saved.kvx";
    std::ofstream(target) << "old";
    TRVDocument document;
    ASSERT_TRUE(document.LoadFile(Path(work / "sheet.kvx")));
    wxTEST_DIALOG(EXPECT_FALSE(document.SaveFile(Path(target))),
        MessageAnswer("Sorry, could not save this file.", Path(work / deep / "t.grd")));
    EXPECT_EQ(ReadAll(target), "old");
    EXPECT_EQ(FilesIn(target.parent_path()), 1U);
}

// A linked file missing at open is named; the graph keeps its name and its link, and a save writes
// them, not the two points that stand in for its values.
TEST_F(DocumentTest, ALinkedFileMissingAtOpenIsNamedAndKept)
{
    std::ofstream(folder / "sheet.kvx") << LinkingWorksheet("gone.grd");
    const wxString path = Path(folder / "sheet.kvx");
    TRVDocument document;
    wxTEST_DIALOG(EXPECT_TRUE(document.LoadFile(path)),
        MessageAnswer("Graphs of " + path + " take their values from files that could not be read:",
            "\n- " + Path(folder / "gone.grd") + "\n"));
    EXPECT_STREQ(FirstGraph(document).GetName(), L"lg");
    EXPECT_STREQ(FirstGraph(document).GetFileName(), L"gone.grd");
    ASSERT_TRUE(document.SaveFile(path));
    const std::string saved = ReadAll(folder / "sheet.kvx");
    EXPECT_NE(saved.find("<Name>lg</Name>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<FileName>gone.grd</FileName>"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("ValuesBase64"), std::string::npos) << saved;
}

// A worksheet that uses the worksheet `module` as a submodule.
std::string ModuleWorksheet(const std::string& module)
{
    return "<Ravelo_Vektis_Document><Submodules><Module1>" + module
        + "</Module1></Submodules></Ravelo_Vektis_Document>";
}

std::wstring FirstModule(TRVDocument& document)
{
    EXPECT_TRUE(document.Submodules.SetCurrent(0));
    return document.Submodules.GetCurrent()->GetData();
}

// A save into another folder names each submodule as the saved worksheet reaches it, by the rule
// of the linked files; the worksheet takes the names of the file it was saved to, so that they
// reach the same files from its new folder, and a plain Save there keeps them. Written as read, a
// relative name reached another file of that name from the new folder, or none.
TEST_F(DocumentTest, ASaveElsewhereNamesTheSubmodulesFromThereAndTheWorksheetFollows)
{
    const std::filesystem::path work = folder / "work";
    std::filesystem::create_directories(work / "subs");
    std::filesystem::create_directories(work / "below");
    std::filesystem::create_directories(folder / "beside");
    std::ofstream(work / "subs" / "sub.kvx") << "<Ravelo_Vektis_Document/>";
    const std::string full = (work / "subs" / "sub.kvx").string();
    const struct {
        std::string name;
        std::filesystem::path to;
        std::string stored;
    } cases[] = {
        { "subs/sub.kvx", folder.Path(), "work/subs/sub.kvx" },
        { "subs/sub.kvx", work / "below", "../subs/sub.kvx" },
        { "subs/sub.kvx", folder / "beside", "../work/subs/sub.kvx" },
        { "subs/sub.kvx", work, "subs/sub.kvx" },
        { "./subs/../subs/sub.kvx", folder / "beside", "../work/subs/sub.kvx" },
        { full, folder / "beside", full },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " saved into " + c.to.string());
        std::ofstream(work / "sheet.kvx") << ModuleWorksheet(c.name);
        TRVDocument document;
        document.SetFilename(Path(work / "sheet.kvx"));
        ASSERT_TRUE(document.LoadFile(Path(work / "sheet.kvx")));
        EXPECT_EQ(document.SubmoduleReference(FirstModule(document)).Path(), DecodeUtf8(full));
        const std::filesystem::path saved = c.to / "saved.kvx";
        for (int save = 0; save < 2; ++save) {
            ASSERT_TRUE(document.OnSaveDocument(Path(saved)));
            const std::string text = ReadAll(saved);
            EXPECT_NE(text.find("<Module1>" + c.stored + "</Module1>"), std::string::npos) << text;
            EXPECT_EQ(FirstModule(document), DecodeUtf8(c.stored));
            EXPECT_EQ(document.SubmoduleReference(FirstModule(document)).Path(), DecodeUtf8(full));
        }
    }
}

// A save that is refused leaves the submodules named as they were, from the folder they were.
TEST_F(DocumentTest, ARefusedSaveLeavesTheSubmoduleNames)
{
    const std::string deep = std::string(120, 'a') + "/" + std::string(120, 'b');
    const std::filesystem::path work = folder / "work";
    std::filesystem::create_directories(work / deep);
    std::filesystem::create_directories(folder / "beside" / "deeper");
    std::ofstream(work / deep / "t.grd") << "1 10\n2 20\n";
    std::string sheet = LinkingWorksheet(deep + "/t.grd");
    sheet.insert(sheet.find("</Ravelo_Vektis_Document>"), "<Submodules><Module1>sub.kvx</Module1></Submodules>");
    std::ofstream(work / "sheet.kvx") << sheet;
    TRVDocument document;
    document.SetFilename(Path(work / "sheet.kvx"));
    ASSERT_TRUE(document.LoadFile(Path(work / "sheet.kvx")));
    wxTEST_DIALOG(EXPECT_FALSE(document.OnSaveDocument(Path(folder / "beside" / "deeper" / "saved.kvx"))),
        MessageAnswer("Sorry, could not save this file."));
    EXPECT_EQ(FirstModule(document), L"sub.kvx");
    EXPECT_EQ(document.SubmoduleReference(L"sub.kvx").Path(), DecodeUtf8((work / "sub.kvx").string()));
}

std::string Replaced(std::string text, const std::string& what, const std::string& with)
{
    const std::size_t at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    return at == std::string::npos ? text : text.replace(at, what.size(), with);
}

TEST_F(DocumentTest, AnOlderWorksheetCutInsideItsDataFailsAndLeavesTheDocument)
{
    const std::string whole = OlderWorksheet();
    const std::size_t firstRecords = whole.find("Graph-Daten");
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        { "cut graph record", whole.substr(0, firstRecords + 40) },
        { "cut picture", whole.substr(0, whole.find("Picture_Data") + 20) },
        // Its stated size half its bytes, or no count: the rest of the bytes are no key lines.
        { "picture longer than its size", Replaced(whole, "Picture_Size  :8", "Picture_Size  :4") },
        { "picture size no count", Replaced(whole, "Picture_Size  :8", "Picture_Size  :x8") },
    };
    TRVDocument document;
    document.Zoom = 150;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(folder / "cut.kvx", std::ios::binary | std::ios::trunc) << c.bytes;
        const wxString path = Path(folder / "cut.kvx");
        test::LogCapture log;
        wxTEST_DIALOG(EXPECT_FALSE(document.LoadFile(path)), MessageAnswer("Error reading file " + path, "damaged"));
        EXPECT_TRUE(log.Messages().empty());
        EXPECT_EQ(document.Zoom, 150);
        EXPECT_EQ(document.Diagrams->GetLastIndex(), -1);
    }
}

TEST_F(DocumentTest, TheRealResultsOptionChoosesTheRealParser)
{
    settings.options = kOptRealResultsOnly;
    TRVDocument real;
    EXPECT_NE(dynamic_cast<ParserBaseObj<double>*>(real.GetParser()), nullptr);
    settings.options = 0;
    TRVDocument complex;
    EXPECT_NE(dynamic_cast<ParserBaseObj<Cpx>*>(complex.GetParser()), nullptr);
}

TEST_F(DocumentTest, FormulasAreStoredInFileFormAndShownWithTheUsersSeparators)
{
    settings.UseCommas();
    const std::filesystem::path file = folder / "comma.kvx";
    {
        TRVDocument document;
        Fill(document);
        ASSERT_TRUE(document.SaveFile(Path(file)));
        // The document keeps the display form of what it saved.
        EXPECT_STREQ(Term(document, 1), L"1,5*x+max(2;3)");
        EXPECT_STREQ(EquationsText(document, 0), L"x = 0,5\r\ny = max(1;2,5)");
        EXPECT_STREQ(document.ApproximationData.ParamStr.GetData(), L"1,5; 2");
    }
    const std::string saved = ReadAll(file);
    EXPECT_NE(saved.find("1.5*x+max(2,3)"), std::string::npos) << saved;
    EXPECT_NE(saved.find("x = 0.5"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("1,5"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("0,5"), std::string::npos) << saved;

    // Read back with the other separators: the same values, the first equations window included.
    settings.UsePoints();
    TRVDocument reopened;
    ASSERT_TRUE(reopened.LoadFile(Path(file)));
    // The reader keeps the whole line; the editor splits it.
    EXPECT_STREQ(Term(reopened, 1), L"[f] = 1.5*x+max(2,3)");
    EXPECT_STREQ(EquationsText(reopened, 0), L"x = 0.5\r\ny = max(1,2.5)");
    EXPECT_STREQ(EquationsText(reopened, 1), L"z = 1.5");
    EXPECT_STREQ(reopened.ApproximationData.ParamStr.GetData(), L"1.5, 2");
}

TEST_F(DocumentTest, EveryEquationsWindowIsConvertedTheFirstIncluded)
{
    settings.UseCommas();
    TRVDocument document;
    KLPStr text(L"a = 2,5\r\nb = f(1;0,5)");
    TRVDocument::ConvertLines(text, *document.GetParser(), false);
    EXPECT_STREQ(text.GetData(), L"a = 2.5\r\nb = f(1,0.5)");
    TRVDocument::ConvertLines(text, *document.GetParser(), true);
    EXPECT_STREQ(text.GetData(), L"a = 2,5\r\nb = f(1;0,5)");

    Fill(document);
    document.EquationsToFileForm();
    EXPECT_STREQ(EquationsText(document, 0), L"x = 0.5\r\ny = max(1,2.5)");
    EXPECT_STREQ(EquationsText(document, 1), L"z = 1.5");
    document.EquationsToDisplayForm();
    EXPECT_STREQ(EquationsText(document, 0), L"x = 0,5\r\ny = max(1;2,5)");
    EXPECT_STREQ(EquationsText(document, 1), L"z = 1,5");
}

TEST_F(DocumentTest, TheWayBackToTheDisplayFormGivesBackWhatTheUserSaw)
{
    settings.UseCommas();
    TRVDocument document;
    Fill(document);
    FunctionArrObj& list = *document.FunctionList;
    list.Append();
    list.GetCurrent()->label = L"[g]";
    list.GetCurrent()->term = L"2.5+1,5"; // a point the user typed, which the conversions there and back would change
    DiagDataObj diagram { ZahlFormatObj::GetDefaultFormat() };
    diagram.PostProcTerm.Set(L"y*0,5");
    DiagDataPtArrObj diagrams;
    diagrams.Append();
    *diagrams.GetCurrent() = &diagram;

    document.FunctionsToFileForm();
    document.EquationsToFileForm();
    document.PostProcTermsToFileForm(diagrams);
    EXPECT_STREQ(Term(document, 1), L"1.5*x+max(2,3)");
    EXPECT_STREQ(EquationsText(document, 1), L"z = 1.5");
    EXPECT_STREQ(diagram.PostProcTerm.GetText(), L"y*0.5");

    // A text changed after the conversion to the file form is converted back like any other.
    list.SetCurrent(1);
    list.GetCurrent()->term = L"0.25*x";
    document.FunctionsToDisplayForm();
    document.EquationsToDisplayForm();
    document.PostProcTermsToDisplayForm(diagrams);
    EXPECT_STREQ(Term(document, 1), L"0,25*x");
    EXPECT_STREQ(Term(document, 2), L"2.5+1,5");
    EXPECT_STREQ(EquationsText(document, 0), L"x = 0,5\r\ny = max(1;2,5)");
    EXPECT_STREQ(EquationsText(document, 1), L"z = 1,5");
    EXPECT_STREQ(diagram.PostProcTerm.GetText(), L"y*0,5");

    // With nothing converted before (a load), the way back converts: the document's own diagrams too.
    list.SetCurrent(2);
    list.GetCurrent()->term = L"2.5+1.5";
    document.FunctionsToDisplayForm();
    EXPECT_STREQ(Term(document, 2), L"2,5+1,5");
    document.Diagrams->Append();
    document.Diagrams->GetCurrent()->PostProcTerm.Set(L"max(y,0.5)");
    document.DiagramTermsToDisplayForm();
    EXPECT_STREQ(document.Diagrams->GetCurrent()->PostProcTerm.GetText(), L"max(y;0,5)");
}

// The points list holds only typed points (a fit from the current graph never writes the graph's
// into it): with "From current graph" ticked it was stored empty, and the typed list was gone when
// the worksheet was opened again.
TEST_F(DocumentTest, TheTypedPointsAreStoredWithAFitFromTheCurrentGraphToo)
{
    TRVDocument document;
    document.ApproximationData.CurGraph = true;
    document.ApproximationData.ParamStr = L"1,2 3,4";
    const std::filesystem::path file = folder / "graph.kvx";
    ASSERT_TRUE(document.SaveFile(Path(file)));
    EXPECT_STREQ(document.ApproximationData.ParamStr.GetData(), L"1,2 3,4");
    EXPECT_NE(ReadAll(file).find("<ParamStr>1,2 3,4</ParamStr>"), std::string::npos);
    TRVDocument reopened;
    ASSERT_TRUE(reopened.LoadFile(Path(file)));
    EXPECT_STREQ(reopened.ApproximationData.ParamStr.GetData(), L"1,2 3,4");
    EXPECT_TRUE(reopened.ApproximationData.CurGraph);
}

TEST_F(DocumentTest, TheViewHandsOverItsWindowsForASaveAndGetsTheirTermsBack)
{
    settings.UseCommas();
    FakeView* view = nullptr;
    TRVDocument* document = Attach(view);
    view->diagram.PostProcTerm.Set(L"y*0,5");
    const std::filesystem::path file = folder / "view.kvx";
    ASSERT_TRUE(document->OnSaveDocument(Path(file)));
    EXPECT_EQ(view->stored, 1);
    // Between saves the windows hold diagrams and equations windows, not the document.
    EXPECT_EQ(document->EquationsWindows->GetLastIndex(), -1);
    EXPECT_EQ(document->Diagrams->GetLastIndex(), -1);
    EXPECT_STREQ(view->diagram.PostProcTerm.GetText(), L"y*0,5");
    EXPECT_STREQ(Term(*document, 1), L"0,5*x");
    EXPECT_EQ(document->GetFilename(), Path(file));
    Detach(document, view);

    const std::string saved = ReadAll(file);
    EXPECT_NE(saved.find("y*0.5"), std::string::npos) << saved;
    EXPECT_NE(saved.find("a = 2.5"), std::string::npos) << saved;
    EXPECT_NE(saved.find("b = f(1,0.5)"), std::string::npos) << saved;

    // Without a view (a submodule) the document's own lists are the worksheet, and a save keeps them.
    TRVDocument hidden;
    ASSERT_TRUE(hidden.LoadFile(Path(file)));
    ASSERT_TRUE(hidden.Diagrams->SetCurrent(0));
    EXPECT_STREQ(hidden.Diagrams->GetCurrent()->PostProcTerm.GetText(), L"y*0,5");
    const std::filesystem::path copy = folder / "copy.kvx";
    ASSERT_TRUE(hidden.SaveFile(Path(copy)));
    EXPECT_STREQ(EquationsText(hidden, 0), L"a = 2,5");
    EXPECT_STREQ(hidden.Diagrams->GetCurrent()->PostProcTerm.GetText(), L"y*0,5");
    TRVDocument reopened;
    ASSERT_TRUE(reopened.LoadFile(Path(copy)));
    EXPECT_STREQ(EquationsText(reopened, 1), L"b = f(1;0,5)");
    ASSERT_TRUE(reopened.Diagrams->SetCurrent(0));
    EXPECT_STREQ(reopened.Diagrams->GetCurrent()->PostProcTerm.GetText(), L"y*0,5");
}

TEST_F(DocumentTest, TheModifiedStateIsSharedWithTheViewsEditor)
{
    FakeView* view = nullptr;
    TRVDocument* document = Attach(view);
    EXPECT_FALSE(document->IsModified());
    view->editorModified = true;
    EXPECT_TRUE(document->IsModified());
    document->Modify(false);
    EXPECT_FALSE(view->editorModified);
    EXPECT_FALSE(document->IsModified());
    document->SetModified(true);
    EXPECT_TRUE(document->IsModified());
    Detach(document, view);
}

// Makes file permissions bind a test run by the superuser: while it lives, the process acts as
// an ordinary user, who owns the files given at the start. Does nothing for an ordinary user.
class OrdinaryUser {
public:
    explicit OrdinaryUser(std::initializer_list<std::filesystem::path> owned)
    {
        if (geteuid() != 0) {
            return;
        }
        for (const auto& path : owned) {
            EXPECT_EQ(chown(path.c_str(), kNobody, kNobody), 0) << path;
        }
        active_ = seteuid(kNobody) == 0;
        EXPECT_TRUE(active_);
    }
    ~OrdinaryUser()
    {
        if (active_) {
            EXPECT_EQ(seteuid(0), 0);
        }
    }
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

private:
    static constexpr uid_t kNobody = 65534;
    bool active_ = false;
};

// A save that cannot finish says why, leaves the old file as it was and no temporary file beside
// it, and the document stays modified.
class FailedSaveTest : public DocumentTest {
protected:
    void SetUp() override
    {
        settings.UseCommas();
        std::filesystem::create_directory(sheets);
        std::ofstream(file) << "old";
        // The folder above is private to its maker; the ordinary user must reach into it.
        std::filesystem::permissions(folder.Path(),
            std::filesystem::perms::owner_all | std::filesystem::perms::group_read | std::filesystem::perms::group_exec
                | std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
        user = std::make_unique<OrdinaryUser>(std::initializer_list<std::filesystem::path> { sheets, file });
        document = Attach(view);
        document->SetFilename(Path(file));
        document->SetDocumentSaved(true);
        document->Modify(true);
    }
    void TearDown() override
    {
        Detach(document, view);
        user.reset();
        std::filesystem::permissions(sheets, std::filesystem::perms::owner_all);
    }
    void ExpectNothingChanged()
    {
        EXPECT_EQ(ReadAll(file), "old");
        EXPECT_EQ(FilesIn(sheets), 1U);
        EXPECT_TRUE(document->IsModified());
    }

    std::filesystem::path sheets = folder / "sheets";
    std::filesystem::path file = sheets / "sheet.kvx";
    std::unique_ptr<OrdinaryUser> user;
    FakeView* view = nullptr;
    TRVDocument* document = nullptr;
};

TEST_F(FailedSaveTest, AReadOnlyFileIsNotReplaced)
{
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    wxTEST_DIALOG(EXPECT_FALSE(document->OnSaveDocument(Path(file))),
        MessageAnswer("Sorry, could not open this file for saving.", "read-only"));
    ExpectNothingChanged();
}

TEST_F(FailedSaveTest, AReadOnlyFolderTakesNoFile)
{
    std::filesystem::permissions(sheets, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    wxTEST_DIALOG(EXPECT_FALSE(document->OnSaveDocument(Path(file))),
        MessageAnswer("Sorry, could not open this file for saving.", "Permission denied"));
    ExpectNothingChanged();
    EXPECT_EQ(view->stored, 0) << "nothing is taken from the windows for a save that cannot start";
}

TEST_F(FailedSaveTest, AWriteErrorOnTheWayLeavesTheOldFile)
{
    // The file-size limit makes writes fail with "File too large" once the file passes it, as a
    // full disk would; the signal that comes with it is ignored so that the write just fails.
    const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit limit = previous;
    limit.rlim_cur = 200;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    wxTEST_DIALOG(EXPECT_FALSE(document->OnSaveDocument(Path(file))),
        MessageAnswer("Sorry, could not save this file.", "File too large"));
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousSignal);
    ExpectNothingChanged();
    // The windows got their state back all the same.
    EXPECT_EQ(document->EquationsWindows->GetLastIndex(), -1);
    EXPECT_STREQ(Term(*document, 1), L"0,5*x");
}

// What a load would not read back is not saved: the save fails before the file is touched, saying
// which limit the worksheet passes.
TEST_F(FailedSaveTest, AWorksheetBeyondTheLoadersLimitsIsNotSaved)
{
    view->equations.assign(1001, L"x");
    wxTEST_DIALOG(EXPECT_FALSE(document->OnSaveDocument(Path(file))),
        MessageAnswer("Sorry, could not save this file.", "1001 equations windows"));
    ExpectNothingChanged();
}

// Nor a text longer than a load takes: the load would refuse the whole worksheet.
TEST_F(FailedSaveTest, ATextLongerThanALoadTakesIsNotSaved)
{
    const std::wstring text(XmlLoadLimits().maxTextBytes + 1, L'x');
    view->equations.assign(1, text.c_str());
    wxTEST_DIALOG(EXPECT_FALSE(document->OnSaveDocument(Path(file))),
        MessageAnswer("Sorry, could not save this file.", "The text of an equations window takes 16.0 MB"));
    ExpectNothingChanged();
}

TEST_F(FailedSaveTest, AMissingFolderSaysSo)
{
    const wxString path = Path(folder / "no" / "such.kvx");
    wxTEST_DIALOG(EXPECT_FALSE(document->OnSaveDocument(path)),
        MessageAnswer("Sorry, could not open this file for saving.", "No such file"));
    ExpectNothingChanged();
}

TEST_F(FailedSaveTest, ClosingAsksAndKeepsAWorksheetWhoseSaveFailed)
{
    // Yes: the save fails, so the worksheet is not closed.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    wxTEST_DIALOG(EXPECT_FALSE(document->Close()), wxExpectModal<wxMessageDialog>(wxID_YES),
        MessageAnswer("Sorry, could not open this file for saving."));
    ExpectNothingChanged();
    // Cancel: nothing happens.
    wxTEST_DIALOG(EXPECT_FALSE(document->Close()), wxExpectModal<wxMessageDialog>(wxID_CANCEL));
    ExpectNothingChanged();
    // No: closed without saving.
    wxTEST_DIALOG(EXPECT_TRUE(document->Close()), wxExpectModal<wxMessageDialog>(wxID_NO));
    EXPECT_EQ(ReadAll(file), "old");
    EXPECT_FALSE(document->IsModified());
}

TEST_F(FailedSaveTest, AnEditInTheViewAloneMakesClosingAsk)
{
    document->Modify(false);
    view->editorModified = true;
    wxTEST_DIALOG(EXPECT_TRUE(document->Close()), wxExpectModal<wxMessageDialog>(wxID_YES));
    EXPECT_NE(ReadAll(file).find("0.5*x"), std::string::npos);
    EXPECT_FALSE(document->IsModified());
}

TEST_F(FailedSaveTest, RevertChangesNothing)
{
    // The framework would only mark the worksheet unchanged; its edits would go at close unasked.
    wxTEST_DIALOG(EXPECT_FALSE(document->Revert()), wxExpectModal<wxMessageDialog>(wxID_YES).Optional());
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(ReadAll(file), "old");
}

} // namespace
} // namespace rv
