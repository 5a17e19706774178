// Registering the worksheet file type with the desktop and removing it again, in a temporary
// data folder: the rows with their failures and log, and the program itself started with a switch.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/utils.h>

#include "app/filetypes.h"
#include "platform/classesroot.h"
#include "support/support.h"

namespace {

using rv::test::ReadAll;

// Collects each message box that registration or unregistration would show, as text and title
// pairs in call order, so a test can count and read them without anyone answering a dialog.
struct Report {
    std::vector<std::pair<wxString, wxString>> boxes;
    // The callback captures this, so the Report must outlive every call that is handed this sink.
    rv::RegistrationReport Sink()
    {
        return [this](const wxString& text, const wxString& title) { boxes.emplace_back(text, title); };
    }
};

// Runs the test in a folder of its own, as "debugreg.txt" goes to the current folder.
class FileTypesTest : public testing::Test {
protected:
    // previous_ is initialized after work_ exists, then the body moves the process into the
    // temporary folder; the destructor body restores the old folder before work_ is destroyed,
    // since members are destroyed after it and in reverse order.
    FileTypesTest() : previous_(std::filesystem::current_path()) { std::filesystem::current_path(work_.Path()); }
    ~FileTypesTest() override { std::filesystem::current_path(previous_); }

    rv::test::TemporaryDirectory work_;
    std::filesystem::path previous_;
};

// The rows show the template rules: $p puts the program's path in quotes, $P puts it bare, $w puts
// /usr/bin/ before the rest, and text without a $ sign, including the empty text, comes back
// unchanged.
TEST(FileTypeTemplateTest, TemplatesExpandAsTheRowsSay)
{
    EXPECT_EQ(rv::ExpandFileTypeTemplate("$p \"%1\"", "/opt/my rv/rv"), "\"/opt/my rv/rv\" \"%1\"");
    EXPECT_EQ(rv::ExpandFileTypeTemplate("$P,1", "/opt/my rv/rv"), "/opt/my rv/rv,1");
    EXPECT_EQ(rv::ExpandFileTypeTemplate("$wnotepad.exe", "x"), "/usr/bin/notepad.exe");
    EXPECT_EQ(rv::ExpandFileTypeTemplate("application/RaveloVektis", "x"), "application/RaveloVektis");
    EXPECT_EQ(rv::ExpandFileTypeTemplate("", "x"), "");
}

// The third argument false means no log, which the missing debugreg.txt below confirms; a second
// identical registration must leave all three files byte for byte as before and show no box.
TEST_F(FileTypesTest, RegisteringTwiceWritesTheSameFilesSilentlyAndUnregisteringRemovesThem)
{
    XdgClassesRoot root((work_ / "data").string(), "PNG-BYTES");
    Report report;
    rv::RegisterFileTypes(root, "/opt/my rv/ravelo-vektis", false, report.Sink());
    const std::string package = ReadAll(root.PackagePath().ToStdString());
    const std::string entry = ReadAll(root.DesktopEntryPath().ToStdString());
    rv::RegisterFileTypes(root, "/opt/my rv/ravelo-vektis", false, report.Sink());
    EXPECT_TRUE(report.boxes.empty());
    EXPECT_EQ(ReadAll(root.PackagePath().ToStdString()), package);
    EXPECT_EQ(ReadAll(root.DesktopEntryPath().ToStdString()), entry);
    EXPECT_EQ(ReadAll(root.IconPath().ToStdString()), "PNG-BYTES");
    EXPECT_NE(entry.find("Exec=\"/opt/my rv/ravelo-vektis\" %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("MimeType=application/RaveloVektis;\n"), std::string::npos);
    EXPECT_NE(package.find("<sub-class-of type=\"application/xml\"/>"), std::string::npos) << package;
    EXPECT_FALSE(std::filesystem::exists(work_ / "debugreg.txt"));

    // A quote in the program's path stays in the path.
    rv::RegisterFileTypes(root, "/opt/say \"hi\"/rv", false, report.Sink());
    // In the written Exec line, each quote of the path appears as two backslashes and then the
    // quote, inside the quotes that enclose the whole path.
    EXPECT_NE(ReadAll(root.DesktopEntryPath().ToStdString()).find("Exec=\"/opt/say \\\\\"hi\\\\\"/rv\" %f\n"),
        std::string::npos)
        << ReadAll(root.DesktopEntryPath().ToStdString());
    rv::RegisterFileTypes(root, "/opt/my rv/ravelo-vektis", false, report.Sink());

    rv::UnregisterFileTypes(root, report.Sink());
    EXPECT_TRUE(report.boxes.empty());
    for (const wxString& path : { root.PackagePath(), root.DesktopEntryPath(), root.IconPath() })
        EXPECT_FALSE(std::filesystem::exists(path.ToStdString())) << path;

    // Nothing registered any more: one box for the first key, and nothing deleted.
    rv::UnregisterFileTypes(root, report.Sink());
    // With nothing left to remove, unregistering fails at its first key with ENOENT and reports
    // exactly one box, so it stops there instead of going on to the other keys.
    ASSERT_EQ(report.boxes.size(), 1u);
    EXPECT_EQ(report.boxes[0].first, wxString::Format("Error %i removing key", ENOENT));
    EXPECT_EQ(report.boxes[0].second, ".kvx\\ShellNew");
}

TEST_F(FileTypesTest, WithoutWriteAccessRegStopsAtTheFirstKeyAndRegdLogsEveryFailure)
{
    // A file where a folder must be refuses even a user who may write anywhere.
    std::filesystem::create_directories(work_ / "data");
    // A plain file standing where a folder must be created makes creation fail with ENOTDIR, which
    // permission bits cannot override, so the test also fails as root.
    for (const char* blocked : { "mime", "applications", "icons" })
        std::ofstream(work_ / "data" / blocked) << "not a folder";
    XdgClassesRoot root((work_ / "data").string(), "PNG");

    Report quiet;
    // Without logging, registration stops at the first failing row and shows one box, titled with
    // that row's key.
    rv::RegisterFileTypes(root, "/p", false, quiet.Sink());
    ASSERT_EQ(quiet.boxes.size(), 1u);
    EXPECT_EQ(quiet.boxes[0].first, wxString::Format("Error %i creating key", ENOTDIR));
    EXPECT_EQ(quiet.boxes[0].second, "RaveloVektis.Document.6");
    EXPECT_FALSE(std::filesystem::exists(work_ / "debugreg.txt"));

    Report logged;
    // With logging, every failing row gets a box and a log line: 9 rows give 9 boxes and 9
    // newlines, and rfind with start 0 checks that the log begins with the first row's line.
    rv::RegisterFileTypes(root, "/p", true, logged.Sink());
    // Every row with a desktop counterpart: 0 and 6 to 13.
    EXPECT_EQ(logged.boxes.size(), 9u);
    const std::string log = ReadAll(work_ / "debugreg.txt");
    EXPECT_EQ(log.rfind("Failed to create key RaveloVektis.Document.6.\n", 0), 0u) << log;
    EXPECT_NE(log.find("Failed to create key .kvx.\n"), std::string::npos);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 9);
}

#ifdef RV_PROGRAM_PATH
TEST_F(FileTypesTest, TheProgramRegistersWithItsOwnPathAndEndsWithoutAWindow)
{
    const std::filesystem::path data = work_ / "data";
    wxString previous;
    // Records whether the variable was set at all, so the end restores either its old value or its
    // absence; the checks in between are EXPECTs only, so the restore always runs.
    const bool had = wxGetEnv("XDG_DATA_HOME", &previous);
    wxSetEnv("XDG_DATA_HOME", data.string());
    // A window would wait for the user: the time limit turns that into a failure.
    const wxString program = RV_PROGRAM_PATH;
    const wxString timeout = "/usr/bin/timeout";
    // The argument list ends with nullptr; timeout ends the program after 60 seconds with a
    // nonzero status, so the EXPECT on 0 fails.
    const wchar_t* reg[] = { timeout.wc_str(), L"60", program.wc_str(), L"/regd", nullptr };
    EXPECT_EQ(wxExecute(reg, wxEXEC_SYNC | wxEXEC_NOEVENTS), 0);
    // The icon bytes are empty because this root is used only to compute paths.
    XdgClassesRoot root(data.string(), std::string());
    const std::string entry = ReadAll(root.DesktopEntryPath().ToStdString());
    // The program registers its own path with links and relative parts resolved, so the
    // expectation uses canonical.
    EXPECT_NE(entry.find("Exec=\"" + std::filesystem::canonical(RV_PROGRAM_PATH).string() + "\" %f"), std::string::npos)
        << entry;
    EXPECT_GT(std::filesystem::file_size(root.IconPath().ToStdString()), 8u);
    EXPECT_TRUE(std::filesystem::exists(work_ / "debugreg.txt"));
    // With /regd, the log file is created even when every row succeeds and nothing is written to
    // it.
    EXPECT_EQ(ReadAll(work_ / "debugreg.txt"), "");

    const wchar_t* unreg[] = { timeout.wc_str(), L"60", program.wc_str(), L"/unreg", nullptr };
    EXPECT_EQ(wxExecute(unreg, wxEXEC_SYNC | wxEXEC_NOEVENTS), 0);
    EXPECT_FALSE(std::filesystem::exists(root.DesktopEntryPath().ToStdString()));
    EXPECT_FALSE(std::filesystem::exists(root.PackagePath().ToStdString()));
    if (had)
        wxSetEnv("XDG_DATA_HOME", previous);
    else
        wxUnsetEnv("XDG_DATA_HOME");
}
#endif

} // namespace
