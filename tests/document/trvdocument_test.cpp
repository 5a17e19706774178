// The worksheet document: what it opens (only regular files), the messages of failed opens and
// saves, the parser it chooses, and the conversion between file form and the user's separators.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "core/settings.h"
#include "document/trvdocument.h"
#include "parser/parser.h"
#include "support/support.h"

namespace rv {
namespace {

class FakeSettings : public AppSettings {
public:
    int ReadInt(const wchar_t* path, int defaultValue) const override
    {
        return std::wstring(path) == setting::kOptions.path ? options : defaultValue;
    }
    void WriteInt(const wchar_t*, int) override { }
    SettingsSeparators GetSeparators() const override { return separators; }
    GraphFileLoadOptions GetGraphFileLoadOptions() const override { return {}; }

    int options = setting::kOptions.defaultValue;
    SettingsSeparators separators;
};

// Answers a message box after checking its text.
class MessageAnswer : public wxExpectModalBase<wxMessageDialog, MessageAnswer> {
public:
    explicit MessageAnswer(wxString text) : text_(std::move(text)) { }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetMessage(), text_);
        return wxID_OK;
    }

private:
    wxString text_;
};

wxString Path(const std::filesystem::path& path) { return wxString::FromUTF8(path.string()); }

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class DocumentTest : public testing::Test {
protected:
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

TEST_F(DocumentTest, OnlyRegularFilesAreOpened)
{
    std::filesystem::create_directory(folder / "folder.kvx");
    ASSERT_EQ(mkfifo((folder / "pipe.kvx").c_str(), 0600), 0);
    for (const char* name : { "folder.kvx", "pipe.kvx", "missing.kvx" }) {
        SCOPED_TRACE(name);
        const wxString path = Path(folder / name);
        EXPECT_FALSE(IsRegularFile(path));
        TRVDocument document;
        // A pipe would block the read for ever; it is refused like a missing file.
        wxTEST_DIALOG(EXPECT_FALSE(document.LoadFile(path)), MessageAnswer("Error opening file " + path));
    }
    std::ofstream(folder / "file.kvx").close();
    EXPECT_TRUE(IsRegularFile(Path(folder / "file.kvx")));
}

TEST_F(DocumentTest, ADamagedFileIsReportedAndLeavesTheDocumentAsItWas)
{
    std::ofstream(folder / "bad.kvx") << "<Ravelo_Vektis_Document><Functions>";
    TRVDocument document;
    document.Zoom = 150;
    const wxString path = Path(folder / "bad.kvx");
    test::LogCapture log; // the XML tree says what was wrong
    wxTEST_DIALOG(EXPECT_FALSE(document.LoadFile(path)), MessageAnswer("Error reading file " + path));
    EXPECT_EQ(document.Zoom, 150);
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
    settings.separators.decimalSeparator = L",";
    settings.separators.listSeparator = L";";
    const std::filesystem::path file = folder / "comma.kvx";
    {
        TRVDocument document;
        FunctionArrObj& list = *document.FunctionList;
        list.Append();
        list.GetCurrent()->label = L"[f]";
        list.GetCurrent()->term = L"1,5*x+max(2;3)";
        document.EquationsWindows->Append();
        document.EquationsWindows->GetCurrent()->text = L"a = 2,5\r\nb = 0,5";
        document.ApproximationData.ParamStr = L"1,5; 2";
        ASSERT_TRUE(document.SaveFile(Path(file)));
        // The document keeps the display form of what it saved.
        list.SetCurrent(1);
        EXPECT_STREQ(list.GetCurrent()->term.GetData(), L"1,5*x+max(2;3)");
        EXPECT_STREQ(document.ApproximationData.ParamStr.GetData(), L"1,5; 2");
    }
    const std::string saved = ReadAll(file);
    EXPECT_NE(saved.find("1.5*x+max(2,3)"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("1,5"), std::string::npos) << saved;

    TRVDocument reopened;
    ASSERT_TRUE(reopened.LoadFile(Path(file)));
    FunctionArrObj& list = *reopened.FunctionList;
    ASSERT_TRUE(list.SetCurrent(1));
    // The reader keeps the whole line; the editor splits it.
    EXPECT_STREQ(list.GetCurrent()->term.GetData(), L"[f] = 1,5*x+max(2;3)");
    EXPECT_STREQ(reopened.ApproximationData.ParamStr.GetData(), L"1,5; 2");
}

TEST_F(DocumentTest, EveryEquationsWindowIsConvertedTheFirstIncluded)
{
    settings.separators.decimalSeparator = L",";
    settings.separators.listSeparator = L";";
    TRVDocument document;
    KLPStr text(L"a = 2,5\r\nb = f(1;0,5)");
    TRVDocument::ConvertLines(text, *document.GetParser(), false);
    EXPECT_STREQ(text.GetData(), L"a = 2.5\r\nb = f(1,0.5)");
    TRVDocument::ConvertLines(text, *document.GetParser(), true);
    EXPECT_STREQ(text.GetData(), L"a = 2,5\r\nb = f(1;0,5)");

    document.EquationsWindows->Append();
    document.EquationsWindows->GetCurrent()->text = L"x = 0,5";
    document.EquationsWindows->Append();
    document.EquationsWindows->GetCurrent()->text = L"y = 1,5";
    document.EquationsToFileForm();
    document.EquationsWindows->SetCurrent(0);
    EXPECT_STREQ(document.EquationsWindows->GetCurrent()->text.GetData(), L"x = 0.5");
    document.EquationsWindows->SetCurrent(1);
    EXPECT_STREQ(document.EquationsWindows->GetCurrent()->text.GetData(), L"y = 1.5");
}

TEST_F(DocumentTest, PointsTakenFromTheCurrentGraphAreNotStored)
{
    TRVDocument document;
    document.ApproximationData.CurGraph = true;
    document.ApproximationData.ParamStr = L"1, 2";
    const std::filesystem::path file = folder / "graph.kvx";
    ASSERT_TRUE(document.SaveFile(Path(file)));
    EXPECT_STREQ(document.ApproximationData.ParamStr.GetData(), L"1, 2");
    EXPECT_EQ(ReadAll(file).find("1, 2"), std::string::npos);
}

TEST_F(DocumentTest, ASaveThatCannotWriteSaysSoAndLeavesTheOldFile)
{
    if (geteuid() == 0) {
        GTEST_SKIP() << "file permissions do not bind the superuser";
    }
    const std::filesystem::path file = folder / "readonly.kvx";
    std::ofstream(file) << "old";
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    TRVDocument document;
    wxTEST_DIALOG(
        EXPECT_FALSE(document.SaveFile(Path(file))), MessageAnswer("Sorry, could not open this file for saving."));
    EXPECT_EQ(ReadAll(file), "old");
}

TEST_F(DocumentTest, ASaveIntoAMissingFolderSaysSo)
{
    TRVDocument document;
    const wxString path = Path(folder / "no" / "such.kvx");
    wxTEST_DIALOG(EXPECT_FALSE(document.SaveFile(path)), MessageAnswer("Sorry, could not open this file for saving."));
}

} // namespace
} // namespace rv
