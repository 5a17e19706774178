// Reading the worksheet's lines into function lists (labels, parameter texts, terms, the current
// entry, selections, marked lines), the functions of submodules, writing the list back into the
// editor, and the single value an editor asks for.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "calcfixture.h"
#include "parser/cpxobj.h"
#include "support/support.h"

namespace rv::test {
namespace {

struct Entry {
    std::wstring label;
    std::wstring parameters;
    std::wstring term;
};

Entry Read(const CpxObj& entry) { return { entry.label.GetData(), entry.parameters.GetData(), entry.term.GetData() }; }

std::vector<Entry> Entries(FunctionArrObj& list)
{
    const int current = list.GetIndex();
    std::vector<Entry> out;
    for (int i = 1; i <= list.GetLastIndex(); ++i) {
        list.SetCurrent(i);
        out.push_back(Read(*list.GetCurrent()));
    }
    list.SetCurrent(current);
    return out;
}

// Records whether a message box came up, and answers it.
class SeenMessage : public wxExpectModalBase<wxMessageDialog, SeenMessage> {
public:
    explicit SeenMessage(wxString* text) : text_(text) { }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        *text_ = dialog->GetMessage();
        return wxID_OK;
    }

private:
    wxString* text_;
};

class FunctionsTest : public WorksheetTest { };

TEST_F(FunctionsTest, ALineSplitsIntoLabelParameterTextAndTerm)
{
    // An editor of an equations window keeps the whole head as its label.
    auto* other = new TRVEdit(editor, wxID_ANY, wxPoint(0, 0), wxSize(50, 50), 0, "other", ZahlFormatObj(), 1);
    const struct {
        const wchar_t* text;
        TRVEdit* editor;
        Entry expected;
    } cases[] = {
        { L"f(x) = x^2", nullptr, { L"f", L"(x)", L"x^2" } },
        { L"f(x) = x^2", editor, { L"f", L"(x)", L"x^2" } },
        { L"f(x) = x^2", other, { L"f(x)", L"", L"x^2" } },
        { L"f('Graph 2')   =  x^2", nullptr, { L"f", L"('Graph 2')", L"x^2" } },
        { L"[a(1)](x)=1", nullptr, { L"[a(1)]", L"(x)", L"1" } },
        { L" a comment = 1", nullptr, { L" a comment = 1", L"keep", L"" } },
        { L"\ttab", nullptr, { L"\ttab", L"keep", L"" } },
        { L"3*X+1", nullptr, { L"", L"keep", L"3*X+1" } },
        { L"a =", nullptr, { L"a", L"", L"" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << wxString(c.text));
        CpxObj entry;
        entry.parameters = L"keep";
        view->GetCalculation().SplitFunctionLine(c.text, entry, c.editor);
        const Entry got = Read(entry);
        EXPECT_EQ(got.label, c.expected.label);
        EXPECT_EQ(got.parameters, c.expected.parameters);
        EXPECT_EQ(got.term, c.expected.term);
    }
    other->Destroy();
}

TEST_F(FunctionsTest, TheWorksheetsLinesBecomeEntriesWithBracketedLabels)
{
    Type(L"f(x) = x^2\r\n a comment\r\na =\r\n[b] = 2\r\n3*X\r\n", 2);
    FunctionArrObj& list = *view->GetCalculation().GetFunctionList();
    view->ReadFunctions(list, true, nullptr);
    const std::vector<Entry> entries = Entries(list);
    // The empty last line is no entry.
    ASSERT_EQ(entries.size(), 5U);
    EXPECT_EQ(entries[0].label, L"[f]");
    EXPECT_EQ(entries[0].parameters, L"(x)");
    EXPECT_EQ(entries[1].label, L" a comment");
    EXPECT_EQ(entries[2].label, L"a");
    EXPECT_EQ(entries[3].label, L"[b]");
    EXPECT_EQ(entries[4].term, L"3*X");
    // The caret's line is the current entry.
    EXPECT_EQ(list.GetIndex(), 3);
    // The view's own list is the one the document's parser evaluates.
    EXPECT_EQ(view->GetRVDocument()->GetParser()->GetFunctionList(), &list);
}

TEST_F(FunctionsTest, OnlyTheSelectedLinesAreReadWhenAsked)
{
    Type(L"a = 1\r\nbb = 2\r\nc = 3\r\nd = 4");
    const int line2 = editor->GetLineStartOffset(1);
    const int line4 = editor->GetLineStartOffset(3);
    const struct {
        int from;
        int to;
        std::vector<std::wstring> labels;
    } cases[] = {
        // From the middle of line 2 to the very start of line 4: lines 2 and 3.
        { line2 + 2, line4, { L"[bb]", L"[c]" } },
        // Inside line 2: line 2.
        { line2 + 1, line2 + 3, { L"[bb]" } },
        // Into line 4: up to line 4.
        { line2, line4 + 1, { L"[bb]", L"[c]", L"[d]" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        editor->SetSelectionOffsets(c.from, c.to, false);
        FunctionArrObj list;
        view->ReadFunctions(list, false, nullptr);
        std::vector<std::wstring> labels;
        for (const Entry& e : Entries(list))
            labels.push_back(e.label);
        EXPECT_EQ(labels, c.labels);
    }
}

TEST_F(FunctionsTest, AMarkedLineGivesAChangedEntry)
{
    Type(L"a = 1\r\nb = 2");
    editor->ClearChangedFlags();
    const int b = editor->GetLineStartOffset(1) + 4;
    editor->SetSelectionOffsets(b, b + 1, false);
    editor->InsertText(L"3", false, true, false);
    FunctionArrObj list;
    view->ReadFunctions(list, true, nullptr);
    list.SetCurrent(1);
    EXPECT_EQ(list->flags, 0);
    list.SetCurrent(2);
    EXPECT_EQ(list->flags, CpxObj::kPropagated);
}

TEST_F(FunctionsTest, TheFunctionListIsWrittenBackIntoTheEditor)
{
    Type(L"");
    FunctionArrObj& list = *view->GetCalculation().GetFunctionList();
    list.Clear(true);
    const Entry entries[] = { { L"[f]", L"(x)", L"x^2" }, { L" comment", L"", L"" }, { L"", L"", L"3*X" } };
    for (const Entry& e : entries) {
        list.Append();
        list->label = e.label.c_str();
        list->parameters = e.parameters.c_str();
        list->term = e.term.c_str();
    }
    list.SetCurrent(2);
    view->GetCalculation().WriteFunctionsToEditor();
    EXPECT_EQ(std::wstring(editor->GetPlainText()), L"[f](x) = x^2\r\n comment\r\n3*X\r\n");
    EXPECT_EQ(list.GetIndex(), 2);
    view->ReadFunctions(list, true, nullptr);
    const std::vector<Entry> back = Entries(list);
    ASSERT_EQ(back.size(), 3U);
    EXPECT_EQ(back[0].label, L"[f]");
    EXPECT_EQ(back[0].parameters, L"(x)");
}

class SubmodulesTest : public FunctionsTest {
protected:
    void SetUp() override
    {
        FunctionsTest::SetUp();
        if (view != nullptr) {
            filename = view->GetRVDocument()->GetFilename();
        }
    }
    // The worksheet lives on from test to test: it names no submodules again (their folder is
    // gone), and takes back its own name.
    void TearDown() override
    {
        if (view != nullptr) {
            view->GetRVDocument()->Submodules.Clear();
            view->GetRVDocument()->SetFilename(filename, false);
        }
        FunctionsTest::TearDown();
    }

    // A worksheet file with the functions (label, term) and the submodules given.
    void Write(const std::string& name, const std::vector<std::pair<std::wstring, std::wstring>>& functions,
        const std::vector<std::wstring>& submodules)
    {
        TRVDocument document;
        for (const auto& [label, term] : functions) {
            document.FunctionList->Append();
            (*document.FunctionList)->label = label.c_str();
            (*document.FunctionList)->term = term.c_str();
        }
        for (const std::wstring& module : submodules) {
            document.Submodules.Append();
            document.Submodules.SetCurrentText(module.c_str());
        }
        ASSERT_TRUE(document.SaveFile(wxString((folder / name).string())));
    }

    // The open worksheet as the file A.kvx naming the submodules.
    void Name(const std::vector<std::wstring>& submodules)
    {
        TRVDocument& document = *view->GetRVDocument();
        document.SetFilename(wxString((folder / "A.kvx").string()), false);
        document.Submodules.Clear();
        for (const std::wstring& module : submodules) {
            document.Submodules.Append();
            document.Submodules.SetCurrentText(module.c_str());
        }
    }

    std::vector<std::wstring> ReadLabels(wxString& message)
    {
        FunctionArrObj list;
        wxTEST_DIALOG(
            view->GetCalculation().ReadFunctionsWithSubmodules(list, true, nullptr), SeenMessage(&message).Optional());
        EXPECT_EQ(list.GetIndex(), 1);
        std::vector<std::wstring> labels;
        for (const Entry& e : Entries(list))
            if (!e.label.empty())
                labels.push_back(e.label);
        return labels;
    }

    TemporaryDirectory folder;
    wxString filename;
};

TEST_F(SubmodulesTest, EachFileOfASubmoduleTreeIsReadOnceDepthFirst)
{
    // A names B and C; B names A (a cycle) and C; C names D.
    Write("B.kvx", { { L"[b]", L"2" } }, { L"A.kvx", L"C.kvx" });
    Write("C.kvx", { { L"[c]", L"3" } }, { L"D.kvx" });
    Write("D.kvx", { { L"[d]", L"4" } }, {});
    Type(L"a = [b]+[d]");
    Name({ L"B.kvx", L"C.kvx" });
    wxString message;
    EXPECT_EQ(ReadLabels(message), (std::vector<std::wstring> { L"[a]", L"[b]", L"[c]", L"[d]" }));
    EXPECT_TRUE(message.empty()) << message;
    // The functions of the submodules are there for the evaluation.
    FunctionArrObj& list = *view->GetCalculation().GetFunctionList();
    view->GetCalculation().ReadFunctionsWithSubmodules(list, true, nullptr);
    wxString text;
    EXPECT_TRUE(view->GetCalculation().ComputeValueText(editor, 1, text));
    EXPECT_EQ(text, "Function value (x = 0) : 6");
}

// A rest reads the submodules' functions from their files again, but only a change of them changes
// what a name finds: while the file stays the same, an edit of a comment keeps the functions the
// graph update made, and names (the submodule's too) are found through the index of the labels
// instead of a walk over every line; a changed file is read from the next rest on.
TEST_F(SubmodulesTest, TheSubmodulesFunctionsChangeWhatANameFindsOnlyWhenTheyChange)
{
    Write("B.kvx", { { L"[s]", L"2" } }, {});
    Type(L"a = [s]*10\r\n comment\r\nb = [a]+1");
    Name({ L"B.kvx" });
    ViewCalculation& calculation = view->GetCalculation();
    const auto rest = [&](int index) {
        calculation.ReadFunctionsKept(*editor, true);
        wxString text;
        calculation.ComputeValueText(editor, index, text);
        return text;
    };
    EXPECT_EQ(rest(3), "Function value (x = 0) : 21");
    const std::uint64_t stamp = calculation.GetFunctionLabelsStamp();
    for (int key = 0; key < 3; ++key) {
        SCOPED_TRACE(key);
        const int end = editor->GetLineStartOffset(1) + editor->GetLineLength(1);
        ASSERT_TRUE(editor->SetSelectionOffsets(end, end, false));
        editor->InsertText(L"x", false, true, false);
        EXPECT_EQ(rest(1), "Function value (x = 0) : 20");
        EXPECT_EQ(calculation.GetFunctionLabelsStamp(), stamp);
        calculation.ReadFunctionsKept(*editor, true);
        EXPECT_NE(view->GetRVDocument()->GetParser()->GetLabelIndex(), nullptr);
    }
    Write("B.kvx", { { L"[s]", L"3" } }, {});
    EXPECT_EQ(rest(3), "Function value (x = 0) : 31");
    EXPECT_NE(calculation.GetFunctionLabelsStamp(), stamp);
    // Named no more: [s] is found nowhere.
    Name({});
    EXPECT_EQ(rest(1), wxString());
}

TEST_F(SubmodulesTest, ElevenNestedSubmodulesAreARecursion)
{
    for (int i = 1; i <= 11; ++i) {
        const std::wstring next = i < 11 ? L"M" + std::to_wstring(i + 1) + L".kvx" : L"";
        Write("M" + std::to_string(i) + ".kvx", { { L"[m" + std::to_wstring(i) + L"]", L"1" } },
            next.empty() ? std::vector<std::wstring> {} : std::vector<std::wstring> { next });
    }
    Type(L"a = 1");
    Name({ L"M1.kvx" });
    wxString message;
    const std::vector<std::wstring> labels = ReadLabels(message);
    EXPECT_EQ(message, "Recursive call of submodules !");
    // What was read before stays.
    ASSERT_GE(labels.size(), 2U);
    EXPECT_EQ(labels[1], L"[m1]");

    // Ten levels, the worksheet's own included, are fine.
    Name({ L"M3.kvx" });
    message.clear();
    EXPECT_EQ(ReadLabels(message).size(), 10U);
    EXPECT_TRUE(message.empty()) << message;
}

// Submodules named through folder links: each file is read once however it is named (a chain
// of ten, each naming the next through three links to its own folder, read 29,523 files), and
// the worksheets named in all are bounded, with a message that names the bound.
TEST_F(SubmodulesTest, AFileNamedThroughLinksIsReadOnceAndTheFilesInAllAreBounded)
{
    for (const char* link : { "s1", "s2", "s3" })
        std::filesystem::create_directory_symlink(".", folder / link);
    // Nine files, so that the chain stays within the ten levels the nesting may have.
    for (int i = 1; i <= 9; ++i) {
        std::vector<std::wstring> next;
        if (i < 9)
            for (const wchar_t* link : { L"s1", L"s2", L"s3" })
                next.push_back(std::wstring(link) + L"/f" + std::to_wstring(i + 1) + L".kvx");
        Write("f" + std::to_string(i) + ".kvx", { { L"[f" + std::to_wstring(i) + L"]", L"1" } }, next);
    }
    Type(L"a = 1");
    Name({ L"s1/f1.kvx", L"s2/f1.kvx", L"./f1.kvx" });
    wxString message;
    const std::vector<std::wstring> labels = ReadLabels(message);
    EXPECT_TRUE(message.empty()) << message;
    EXPECT_EQ(labels.size(), 10U) << "the worksheet and each of the nine files once";

    // More files than are read in all: the bound is named.
    std::vector<std::wstring> many;
    for (int i = 0; i < 1001; ++i) {
        const std::string name = "w" + std::to_string(i) + ".kvx";
        Write(name, { { L"[w" + std::to_wstring(i) + L"]", L"1" } }, {});
        many.push_back(std::wstring(name.begin(), name.end()));
    }
    Name(many);
    message.clear();
    const std::vector<std::wstring> bounded = ReadLabels(message);
    EXPECT_TRUE(message.StartsWith("The submodules of this worksheet name more than 1000 worksheets")) << message;
    EXPECT_EQ(bounded.size(), 1000U) << "the worksheet and the first 999 files";
}

// A submodule that cannot be read is named with its reason, not taken for a recursion, and once:
// the readings that follow (a command reads several times, the value tip at every rest) fail the
// same way and say nothing again, until a reading succeeds.
TEST_F(SubmodulesTest, AMissingSubmoduleIsNamedOnceAndEndsTheReading)
{
    Write("B.kvx", { { L"[b]", L"2" } }, {});
    Type(L"a = 1");
    Name({ L"missing.kvx", L"B.kvx" });
    const wxString missing((folder / "missing.kvx").string());
    wxString message;
    EXPECT_EQ(ReadLabels(message), std::vector<std::wstring> { L"[a]" });
    EXPECT_TRUE(message.StartsWith("Error opening file " + missing + "\n\n")) << message;
    message.clear();
    EXPECT_EQ(ReadLabels(message), std::vector<std::wstring> { L"[a]" });
    EXPECT_TRUE(message.empty()) << message;
    wxString text;
    EXPECT_TRUE(view->GetCalculation().ComputeValueText(editor, 1, text)); // says nothing either

    Write("missing.kvx", { { L"[m]", L"3" } }, {});
    EXPECT_EQ(ReadLabels(message), (std::vector<std::wstring> { L"[a]", L"[m]", L"[b]" }));
    EXPECT_TRUE(message.empty()) << message;
    std::filesystem::remove(folder / "missing.kvx");
    EXPECT_EQ(ReadLabels(message), std::vector<std::wstring> { L"[a]" });
    EXPECT_TRUE(message.StartsWith("Error opening file " + missing)) << message;
}

// A submodule is read for its functions at every update and every rest of the value tip: its
// graphs whose linked tables are gone, or whose values do not read, say nothing there.
TEST_F(SubmodulesTest, ASubmodulesGraphsThatCannotBeReadSayNothing)
{
    {
        std::ofstream out(folder / "G.kvx", std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Ravelo_Vektis_Document version=\"6.07\">\n"
               "<Functions count=\"1\"><Function1>[g] = 5</Function1></Functions>\n"
               "<Diagram1><Points>20</Points><WinXPos>20</WinXPos><WinYPos>60</WinYPos>"
               "<WinWidth>300</WinWidth><WinHeight>200</WinHeight>"
               "<Graph1><Points>3</Points><Name>lg</Name><FileName>gone.grd</FileName>"
               "<Symbol>0</Symbol><Options>8205</Options><Style>1</Style><Color>255</Color></Graph1>"
               "<Graph2><Points>2</Points><Name>bad</Name><XValuesBase64>AAAA!AAAAAAAAAAAAAAAAAA</XValuesBase64>"
               "<YValuesBase64>AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=</YValuesBase64></Graph2>"
               "</Diagram1>\n</Ravelo_Vektis_Document>\n";
    }
    Type(L"a = [g]");
    Name({ L"G.kvx" });
    for (int reading = 0; reading < 2; ++reading) {
        wxString message;
        EXPECT_EQ(ReadLabels(message), (std::vector<std::wstring> { L"[a]", L"[g]" }));
        EXPECT_TRUE(message.empty()) << message;
    }
}

TEST_F(FunctionsTest, ASingleValueIsTheFunctionAtXZero)
{
    Type(L"a = 3+4\r\nb = [a]*2+X\r\nc = 1/0\r\nd = COS(X)\r\n\r\n a comment\r\ne = ");
    const struct {
        int index;
        bool ok;
        const char* text;
    } cases[] = {
        { 1, true, "Function value (x = 0) : 7" },
        { 2, true, "Function value (x = 0) : 14" },
        { 3, false, "" },
        { 4, true, "Function value (x = 0) : 1" },
        // No term, no value (the parser takes an empty term as 0).
        { 5, false, "" },
        { 6, false, "" },
        { 7, false, "" },
        { 9, false, "" },
        { 0, false, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        wxString text;
        EXPECT_EQ(view->GetCalculation().ComputeValueText(editor, c.index, text), c.ok);
        EXPECT_EQ(text, c.text);
    }
    // The evaluation leaves the document's parser on the view's list.
    EXPECT_EQ(view->GetRVDocument()->GetParser()->GetFunctionList(), view->GetCalculation().GetFunctionList());
}

// The tip keeps what it read from rest to rest: a rest on an unchanged text reads no line again,
// and an edit makes it read the lines the edit changed, no more, and never shows a value the edit
// made stale (a line that reads a changed one is evaluated anew).
TEST_F(FunctionsTest, AnEditMakesTheTipReadExactlyTheLinesItChanged)
{
    const auto tip = [&](int index) {
        wxString text;
        view->GetCalculation().ComputeValueText(editor, index, text);
        return text;
    };
    const auto value = [](const char* number) { return wxString("Function value (x = 0) : ") + number; };
    Type(L"a = 2\r\nb = [a]*10\r\n c comment\r\nd = [b]+1\r\ne = 7");
    EXPECT_EQ(tip(4), value("21"));
    const long first = view->GetCalculation().GetTipLinesRead();
    EXPECT_EQ(tip(4), value("21"));
    EXPECT_EQ(tip(2), value("20"));
    EXPECT_EQ(view->GetCalculation().GetTipLinesRead(), first) << "a rest on the unchanged text";

    // Each edit: the text selected from `from` to `to` (offsets) replaced, the entry asked for,
    // what it shows and how many lines were read for it.
    const struct {
        const char* what;
        int from;
        int to;
        const wchar_t* text;
        int index;
        const char* shown; // null: no value
        long read;
    } edits[] = {
        { "[a] changed", 4, 5, L"3", 4, "31", 1 },
        { "a line before all", 0, 0, L"z = 1\r\n", 5, "31", 1 },
        { "a line in the middle", 14, 14, L"y = [z]*4\r\n", 3, "4", 1 },
        // [d] reads [b], which reads [a]: none of the values held before holds.
        { "two lines taken out", 0, 14, L"", 4, nullptr, 0 },
        { "[a] back", 0, 0, L"a = 5\r\n", 5, "51", 1 },
        { "a line at the end", 58, 58, L"\r\nf = [e]*[e]", 7, "49", 1 },
        { "the same text typed over itself", 0, 3, L"a =", 5, "51", 0 },
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.what);
        const long before = view->GetCalculation().GetTipLinesRead();
        ASSERT_TRUE(editor->SetSelectionOffsets(edit.from, edit.to, false));
        editor->InsertText(edit.text, false, true, false);
        EXPECT_EQ(tip(edit.index), edit.shown != nullptr ? value(edit.shown) : wxString());
        EXPECT_EQ(view->GetCalculation().GetTipLinesRead() - before, edit.read);
    }
    // Every line as a reading of the whole text shows it.
    const char* const shown[] = { "5", nullptr, "50", nullptr, "51", "7", "49" };
    for (int index = 1; index <= 7; ++index) {
        SCOPED_TRACE(index);
        const char* number = shown[index - 1];
        EXPECT_EQ(tip(index), number != nullptr ? value(number) : wxString());
    }
}

TEST_F(FunctionsTest, TheEditorAskingForAValueBecomesTheTextTarget)
{
    Type(L"a = 2");
    editor->DiscardEdits();
    wxCommandEvent ask(wxEVT_MENU, XRCID("ICM_WERTBERECHNEN"));
    ask.SetEventObject(editor);
    ask.SetInt(1);
    view->ProcessEvent(ask);
    EXPECT_EQ(view->GetCalculation().GetTextTarget(), editor);
}

} // namespace
} // namespace rv::test
