/*
 * Tests MyAppSettings: its defaults, reading and writing the INI files under the XDG folders, the
 * frame rectangle, font style characters and the repair of stored import separators. It also
 * covers the separators taken from the number locale and the service through which lower libraries
 * read and write settings. The SettingsTest fixture deletes the user files before and after each
 * test and points XDG_CONFIG_DIRS at a fresh temporary folder, then restores the variable. The
 * plain TEST cases need no files. Tests that move the working folder or set locale variables
 * restore them before they end.
 */
#include <clocale>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "app/appsettings.h"
#include "app/configstore.h"
#include "support/support.h"

namespace rv {
namespace {

// Every test starts from an empty user configuration and its own system folder.
class SettingsTest : public ::testing::Test {
protected:
    // Remembers whether XDG_CONFIG_DIRS was set at all, so TearDown can unset it again instead of
    // leaving it empty.
    void SetUp() override
    {
        RemoveUserFiles();
        const char* previous = std::getenv("XDG_CONFIG_DIRS");
        hadDirs_ = previous != nullptr;
        if (hadDirs_)
            previousDirs_ = previous;
        // The third argument 1 overwrites any existing value; system file lookups then land in
        // this test's own folder.
        setenv("XDG_CONFIG_DIRS", system_.Path().c_str(), 1);
    }
    void TearDown() override
    {
        RemoveUserFiles();
        if (hadDirs_)
            setenv("XDG_CONFIG_DIRS", previousDirs_.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_DIRS");
    }

    // Removing a missing file is not an error for std::filesystem::remove, so this also runs on a
    // clean folder.
    static void RemoveUserFiles()
    {
        std::filesystem::remove(test::ConfigHome() / "Ravelo Vektis 6");
        std::filesystem::remove(test::ConfigHome() / "Ravelo Vektis 6 defaults");
    }
    static void WriteFile(const std::filesystem::path& path, const std::string& text)
    {
        // Binary mode writes the text byte for byte, so the "\n" separators the tests search for
        // stay as written.
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string ReadFile(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        // Reads the whole file; a missing file gives an empty string, because the failed stream
        // yields no characters.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static std::filesystem::path UserFile() { return test::ConfigHome() / "Ravelo Vektis 6"; }
    static std::filesystem::path UserDefaultsFile() { return test::ConfigHome() / "Ravelo Vektis 6 defaults"; }
    std::filesystem::path SystemFile() const { return system_ / "Ravelo Vektis 6"; }

    test::TemporaryDirectory system_;
    bool hadDirs_ = false;
    std::string previousDirs_;
};

TEST_F(SettingsTest, FilesLieUnderTheXdgFolders)
{
    // The user file is under ConfigHome, and the defaults file is in the folder that
    // XDG_CONFIG_DIRS names.
    EXPECT_EQ(UserConfigFile(kConfigAppName), wxString::FromUTF8(UserFile().c_str()));
    EXPECT_EQ(
        SystemConfigFile(kConfigDefaultsAppName), wxString::FromUTF8((system_ / "Ravelo Vektis 6 defaults").c_str()));
}

TEST_F(SettingsTest, FreshUserGetsTheDefaults)
{
    MyAppSettings settings;
    // false reads the normal files; ResetReadsTheDefaultsFilesOnly shows that true reads the
    // defaults files.
    settings.ReadConfig(false);
    EXPECT_EQ(settings.numberFormat, 0);
    EXPECT_EQ(settings.winSeparators, 1);
    // The default options value; ExitWritesTheOptionsWithBitOne shows that writing turns it into
    // 1133 | 2 = 1135.
    EXPECT_EQ(settings.options, 1133);
    EXPECT_TRUE(settings.GetFilePath().empty());
    // Font styles are characters: 0x32 is '2' and 0x30 is '0', the form
    // FontStylesAreOneCharacterStrings checks.
    EXPECT_EQ(settings.labelFontStyle, 0x32);
    EXPECT_EQ(settings.commentFontStyle, 0x30);
    EXPECT_EQ(settings.labelFontColour, 0xC00000);
    EXPECT_EQ(settings.commentFontColour, 0x7F00);
    EXPECT_EQ(settings.diagColour, 0xFFFFFF);
    EXPECT_EQ(settings.graphDarst, 1);
    EXPECT_EQ(settings.graphOpt, 1);
    EXPECT_EQ(settings.graphSymb, 0);
    EXPECT_EQ(settings.diagFlags, 7);
    EXPECT_EQ(settings.editFlags, 1);
    EXPECT_EQ(settings.graphFileWriteFormat, 0);
    EXPECT_EQ(settings.frame.x, 0);
    EXPECT_EQ(settings.frame.y, 0);
    EXPECT_EQ(settings.frame.width, 639);
    EXPECT_EQ(settings.frame.height, 479);
    EXPECT_EQ(settings.undoCount, 20);
    EXPECT_EQ(settings.solverDbgOut, 0);
    const GraphFileLoadOptions& load = settings.graphLoadOptions;
    EXPECT_EQ(load.mode, 0);
    EXPECT_TRUE(load.tabSeparator);
    EXPECT_TRUE(load.spaceSeparator);
    EXPECT_TRUE(load.imaginaryDataIncluded);
    EXPECT_FALSE(load.headerIncluded);
    EXPECT_TRUE(load.xValuesIncluded);
    EXPECT_EQ(load.xValuesColumn, 1);
    // Lower-case names, maximised frames, both warnings and the catalogue.
    for (int bit : { kOptLowerCaseNames, kOptFrameMaximised, kOptChildFramesMaximised, kOptWarnBeforeSolve,
             kOptWarnBeforeDelete, kOptShowFunctionCatalogue })
        EXPECT_EQ(settings.options & bit, bit) << bit;
}

TEST_F(SettingsTest, WrittenSettingsReadBack)
{
    MyAppSettings written;
    written.numberFormat = 1;
    written.winSeparators = 0;
    // WriteConfig sets bit 0x2 in the object as well as in the file, so 0x200 becomes 0x202 here
    // and when read back.
    written.options = 0x200;
    written.labelFontStyle = 0x35;
    written.commentFontStyle = 0x31;
    written.labelFontColour = 0x123456;
    written.diagColour = 0;
    written.graphDarst = 2;
    written.diagFlags = 9;
    written.graphFileWriteFormat = 13;
    written.frame = FrameRect { 5, 6, 700, 500 };
    written.undoCount = 0;
    written.solverDbgOut = 1;
    written.graphLoadOptions.mode = 3;
    // A non-ASCII character in the separator checks that wide text survives the write and the
    // read.
    written.graphLoadOptions.decimalSeparator = L"\u00e4,";
    written.graphLoadOptions.listSeparator = L";";
    written.graphLoadOptions.tabSeparator = false;
    written.graphLoadOptions.headerIncluded = true;
    written.graphLoadOptions.xValuesColumn = 4;
    ASSERT_TRUE(written.WriteConfig());
    EXPECT_EQ(written.options, 0x202);

    MyAppSettings read;
    read.ReadConfig(false);
    EXPECT_EQ(read.numberFormat, 1);
    EXPECT_EQ(read.winSeparators, 0);
    EXPECT_EQ(read.options, 0x202);
    EXPECT_EQ(read.labelFontStyle, 0x35);
    EXPECT_EQ(read.commentFontStyle, 0x31);
    EXPECT_EQ(read.labelFontColour, 0x123456);
    EXPECT_EQ(read.diagColour, 0);
    EXPECT_EQ(read.graphDarst, 2);
    EXPECT_EQ(read.diagFlags, 9);
    EXPECT_EQ(read.graphFileWriteFormat, 13);
    EXPECT_EQ(read.frame.x, 5);
    EXPECT_EQ(read.frame.width, 700);
    EXPECT_EQ(read.frame.height, 500);
    EXPECT_EQ(read.undoCount, 0);
    EXPECT_EQ(read.solverDbgOut, 0) << "the debug switch is read, never written";
    EXPECT_EQ(read.graphLoadOptions.mode, 3);
    EXPECT_TRUE(read.graphLoadOptions.decimalSeparator == L"\u00e4,");
    EXPECT_TRUE(read.graphLoadOptions.listSeparator == L";");
    EXPECT_FALSE(read.graphLoadOptions.tabSeparator);
    EXPECT_TRUE(read.graphLoadOptions.headerIncluded);
    EXPECT_EQ(read.graphLoadOptions.xValuesColumn, 4);

    const std::string file = ReadFile(UserFile());
    EXPECT_NE(file.find("[Formats]"), std::string::npos);
    EXPECT_NE(file.find("Numberformat=1"), std::string::npos);
    // 0x35 is stored as its character "5", the form FontStyleToStored produces.
    EXPECT_NE(file.find("LabelFontStyle=5"), std::string::npos);
    EXPECT_EQ(file.find("DbgOut"), std::string::npos);
}

TEST_F(SettingsTest, ExitWritesTheOptionsWithBitOne)
{
    MyAppSettings settings;
    settings.ReadConfig(false);
    ASSERT_TRUE(settings.WriteConfig());
    ConfigStore config(kConfigAppName);
    int options = 0;
    ASSERT_TRUE(config.ReadInt("/Formats/Options", options));
    // 1133 with bit 0x2 set gives 1133 | 2 = 1135.
    EXPECT_EQ(options, 1135);
}

TEST_F(SettingsTest, FrameRectangleIsStoredAsLeftTopRightBottom)
{
    // XMax and YMax are the right and bottom edges: width 650 - 10 = 640, height 500 - 20 = 480,
    // and writing stores the same four numbers again.
    WriteFile(UserFile(), "[Window]\nXMin=10\nYMin=20\nXMax=650\nYMax=500\n");
    MyAppSettings settings;
    settings.ReadConfig(false);
    EXPECT_EQ(settings.frame.x, 10);
    EXPECT_EQ(settings.frame.y, 20);
    EXPECT_EQ(settings.frame.width, 640);
    EXPECT_EQ(settings.frame.height, 480);
    ASSERT_TRUE(settings.WriteConfig());
    const std::string file = ReadFile(UserFile());
    EXPECT_NE(file.find("XMin=10\nYMin=20\nXMax=650\nYMax=500\n"), std::string::npos) << file;
}

TEST_F(SettingsTest, ExtremeFrameValuesSaturate)
{
    // XMax - XMin would overflow int here, so the width saturates at the largest int instead of
    // wrapping.
    WriteFile(UserFile(), "[Window]\nXMin=-2147483648\nXMax=2147483647\n");
    MyAppSettings settings;
    settings.ReadConfig(false);
    EXPECT_EQ(settings.frame.width, 2147483647);
    ASSERT_TRUE(settings.WriteConfig());
    MyAppSettings again;
    again.ReadConfig(false);
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit in an int before the
    // minus is applied.
    EXPECT_EQ(again.frame.x, -2147483647 - 1);
}

TEST_F(SettingsTest, UnreadableValuesTakeTheirDefaults)
{
    // "abc" and a number beyond int fall back to their defaults; " 5 " with blanks still reads as
    // 5; an empty UndoCount takes 20.
    WriteFile(UserFile(),
        "[Formats]\nNumberformat=abc\nOptions=99999999999\nDiagFlags= 5 \n"
        "[Diagram]\nUndoCount=\n");
    MyAppSettings settings;
    settings.ReadConfig(false);
    EXPECT_EQ(settings.numberFormat, 0);
    EXPECT_EQ(settings.options, 1133);
    EXPECT_EQ(settings.diagFlags, 5);
    EXPECT_EQ(settings.undoCount, 20);
}

TEST_F(SettingsTest, StoredValuesAreNeverExpanded)
{
    // "$HOME" comes back as literal text, so no environment-variable expansion happens on reading.
    WriteFile(UserFile(), "[Formats]\nFilePath=\n[Graph-File-Load]\nDecSeparator=$HOME\n");
    MyAppSettings settings;
    settings.ReadConfig(false);
    EXPECT_TRUE(settings.graphLoadOptions.decimalSeparator == L"$HOME");
}

// A decimal separator stored empty or as the list separator (the options dialog took both), or a
// blank one while blanks separate the columns, read no value table, and Load graph offered it. The active decimal
// separator stands in, with the active list separator where the stored one is that too; the other import settings stay.
TEST_F(SettingsTest, StoredImportSeparatorsThatCannotBeToldApartGiveWayToTheActiveOnes)
{
    // Worked case: stored "," and "," with the active point "." gives decimal "." and keeps list
    // ","; with the active point "," the decimal becomes "," and the list, now equal to it,
    // becomes the active list ";".
    struct Case {
        const char* decimal;
        const char* list;
        const char* activePoint; // the desktop's decimal point
        const wchar_t* decimalRead;
        const wchar_t* listRead;
    } cases[] = {
        { "", ";", ".", L".", L";" },
        { ",", ",", ".", L".", L"," },
        { ",", ",", ",", L",", L";" },
        { ";", ";", ",", L",", L";" },
        { "", ".", ".", L".", L"," },
        { ",", ";", ".", L",", L";" }, // told apart: kept as stored
        { "..", "", ".", L"..", L"" },
        // A blank while blanks separate the columns (the default); a tab while tabs do not (the
        // file unticks them), which is told apart.
        { "\" \"", ";", ".", L".", L";" },
        { "\"\\t\"", ";", ".", L"\t", L";" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.decimal) + " " + c.list + " on " + c.activePoint);
        // Each case rewrites the whole file; the other import keys show that only the separators
        // change.
        WriteFile(UserFile(),
            std::string("[Graph-File-Load]\nDecSeparator=") + c.decimal + "\nListSeparator=" + c.list
                + "\nHeaderIncluded=1\nTabSeparator=0\nXValuesColumn=3\nMode=2\n");
        MyAppSettings settings;
        // Set before ReadConfig, because the repair during reading uses the active separators of
        // this case.
        settings.SetRegionalSeparators(RegionalSeparators(c.activePoint, true));
        settings.ReadConfig(false);
        const GraphFileLoadOptions& load = settings.GetGraphFileLoadOptions();
        EXPECT_EQ(std::wstring(load.decimalSeparator.GetData()), c.decimalRead);
        EXPECT_EQ(std::wstring(load.listSeparator.GetData()), c.listRead);
        EXPECT_TRUE(load.headerIncluded);
        EXPECT_FALSE(load.tabSeparator);
        EXPECT_EQ(load.xValuesColumn, 3);
        EXPECT_EQ(load.mode, 2);
    }
}

TEST_F(SettingsTest, FontStylesAreOneCharacterStrings)
{
    struct Case {
        const char* stored;
        int style;
    } cases[] = { { "7", 0x37 }, { "2", 0x32 }, { "", 0 }, { "0", 0x30 }, { "1x", 0x31 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        WriteFile(UserFile(), std::string("[Formats]\nLabelFontStyle=") + c.stored + "\n");
        MyAppSettings settings;
        settings.ReadConfig(false);
        EXPECT_EQ(settings.labelFontStyle, c.style);
    }
    // Style 0 is stored as an empty string, not as "0", which would read back as 0x30.
    EXPECT_EQ(FontStyleToStored(0x37), "7");
    EXPECT_EQ(FontStyleToStored(0), "");
    EXPECT_EQ(FontStyleFromStored(FontStyleToStored(0x33)), 0x33);
}

// What the options dialog writes comes back the same in a fresh settings object, plain style 0
// included (stored as an empty value).
TEST_F(SettingsTest, FontStylesWrittenReadBackTheSame)
{
    // The loop covers 0, stored empty, up to 0x37 with all three bits.
    for (const int style : { 0, 0x31, 0x32, 0x34, 0x37 }) {
        SCOPED_TRACE(style);
        MyAppSettings written;
        written.labelFontStyle = style;
        written.commentFontStyle = style;
        ASSERT_TRUE(written.WriteConfig());
        MyAppSettings read;
        read.ReadConfig(false);
        EXPECT_EQ(read.labelFontStyle, style);
        EXPECT_EQ(read.commentFontStyle, style);
    }
}

TEST_F(SettingsTest, FontStyleBitsAreJoinedNotAdded)
{
    // Bold and italic: the sum 0x31 + 0x32 = 0x63 would lose the bold bit and gain 0x40.
    const int boldItalic = ComposeFontStyle(true, true, false);
    // 0x30 | 0x01 | 0x02 = 0x33.
    EXPECT_EQ(boldItalic, 0x33);
    EXPECT_TRUE(FontStyleHas(boldItalic, kFontStyleBold));
    EXPECT_TRUE(FontStyleHas(boldItalic, kFontStyleItalic));
    EXPECT_FALSE(FontStyleHas(boldItalic, kFontStyleUnderline));
    EXPECT_EQ(ComposeFontStyle(true, true, true), 0x37);
    EXPECT_EQ(ComposeFontStyle(false, false, true), 0x34);
    EXPECT_EQ(ComposeFontStyle(false, false, false), 0);
    // A bit without the '0' base is no style bit.
    EXPECT_FALSE(FontStyleHas(0x01, kFontStyleBold));
}

TEST_F(SettingsTest, UserFileComesBeforeTheSystemFile)
{
    // The system file supplies keys the user file lacks, and the user file wins where both have a
    // key.
    WriteFile(SystemFile(), "[Formats]\nNumberformat=1\nDiagFlags=3\n[Diagram]\nUndoCount=5\n");
    WriteFile(UserFile(), "[Formats]\nNumberformat=0\n");
    MyAppSettings settings;
    settings.ReadConfig(false);
    EXPECT_EQ(settings.numberFormat, 0);
    EXPECT_EQ(settings.diagFlags, 3);
    EXPECT_EQ(settings.undoCount, 5);

    settings.undoCount = 7;
    ASSERT_TRUE(settings.WriteConfig());
    EXPECT_NE(ReadFile(SystemFile()).find("UndoCount=5"), std::string::npos) << "the system file is never written";
    EXPECT_NE(ReadFile(UserFile()).find("UndoCount=7"), std::string::npos);
}

TEST_F(SettingsTest, ResetReadsTheDefaultsFilesOnly)
{
    WriteFile(UserFile(), "[Formats]\nNumberformat=1\nDiagFlags=2\n");
    WriteFile(UserDefaultsFile(), "[Formats]\nDiagFlags=15\n");
    MyAppSettings settings;
    settings.ReadConfig(false);
    EXPECT_EQ(settings.numberFormat, 1);
    EXPECT_EQ(settings.diagFlags, 2);
    // true reads only the defaults files, so values from the normal user file are not kept.
    settings.ReadConfig(true);
    EXPECT_EQ(settings.numberFormat, 0) << "a key missing from the defaults takes the table's default";
    EXPECT_EQ(settings.diagFlags, 15);
    std::filesystem::remove(UserDefaultsFile());
    // With no defaults file, DiagFlags falls to the table default 7, not to the 15 read before, so
    // a reset sets every key.
    settings.ReadConfig(true);
    EXPECT_EQ(settings.diagFlags, 7);

    // Writing after a reset goes to the normal file, never to the defaults.
    ASSERT_TRUE(settings.WriteConfig());
    EXPECT_FALSE(std::filesystem::exists(UserDefaultsFile()));
}

// What the dialogs read and write through the settings role lands in the record's own members,
// and a reset through the role reloads the file history with the rest.
TEST_F(SettingsTest, TheRoleReachesTheRecordsMembers)
{
    MyAppSettings settings;
    AppSettings& role = settings;
    // Pairs each text path with a pointer to the member it must land in, so one loop checks all
    // three.
    const struct {
        const wchar_t* path;
        wxString MyAppSettings::*member;
    } texts[] = {
        { setting::kHomepagePath, &MyAppSettings::homepageAddress },
        { setting::kForumPath, &MyAppSettings::forumAddress },
        { setting::kFeedbackAddressPath, &MyAppSettings::feedbackAddress },
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(wxString(text.path));
        // The value is built from the path, so each member gets distinct text and a mix-up of two
        // paths would show.
        role.WriteText(text.path, L"x-" + std::wstring(text.path));
        EXPECT_EQ(settings.*text.member, L"x-" + std::wstring(text.path));
        EXPECT_EQ(role.ReadText(text.path, L"unused"), settings.*text.member);
    }
    // A path the role does not know returns the caller's fallback.
    EXPECT_EQ(role.ReadText(L"/No/Such", L"fallback"), L"fallback");

    const test::TemporaryDirectory folder;
    const wxString before = wxGetCwd();
    // Writing the file path also changes the working folder; the working folder is read and
    // restored right away so later tests do not stay in a folder that is deleted at scope end.
    role.WriteText(setting::kFilePathPath, folder.Path().wstring());
    const wxString after = wxGetCwd();
    wxSetWorkingDirectory(before);
    EXPECT_EQ(settings.GetFilePath(), folder.Path().wstring());
    EXPECT_TRUE(wxFileName(after + "/").SameAs(wxFileName(wxString(folder.Path().wstring()) + "/")))
        << "the default folder becomes the working folder, not " << after;
    EXPECT_EQ(role.ReadText(setting::kFilePathPath, L""), folder.Path().wstring());

    // Font styles pass through integer paths and land in the style members unchanged.
    role.WriteInt(setting::kLabelFontStyle.path, ComposeFontStyle(true, false, true));
    role.WriteInt(setting::kCommentFontStyle.path, ComposeFontStyle(false, true, false));
    EXPECT_EQ(settings.labelFontStyle, ComposeFontStyle(true, false, true));
    EXPECT_EQ(settings.commentFontStyle, ComposeFontStyle(false, true, false));

    // The load options are copied out, changed and set back, so the set call alone must reach the
    // record.
    GraphFileLoadOptions load = role.GetGraphFileLoadOptions();
    load.xValuesColumn = 4;
    load.headerIncluded = true;
    role.SetGraphFileLoadOptions(load);
    EXPECT_EQ(settings.graphLoadOptions.xValuesColumn, 4);
    EXPECT_TRUE(settings.graphLoadOptions.headerIncluded);

    // The defaults file carries a history entry, and the reset hook must get the configuration
    // read from that file.
    WriteFile(UserDefaultsFile(), "[Formats]\nDiagFlags=15\n[RecentFiles]\nfile1=/d/e.kvx\n");
    wxString history;
    settings.SetResetHistoryHook([&](wxConfigBase& config) { config.Read("/RecentFiles/file1", &history); });
    role.ResetToDefaults();
    EXPECT_EQ(settings.diagFlags, 15);
    EXPECT_EQ(history, "/d/e.kvx");
}

TEST_F(SettingsTest, FileHistoryUsesTheSameConfiguration)
{
    MyAppSettings settings;
    // The hook gets the same wxConfigBase that WriteConfig writes, so the history lands in the
    // user file and ReadConfig's hook can read it back.
    ASSERT_TRUE(settings.WriteConfig([](wxConfigBase& config) { config.Write("/RecentFiles/file1", "/a/b.kvx"); }));
    wxString seen;
    settings.ReadConfig(false, [&](wxConfigBase& config) { config.Read("/RecentFiles/file1", &seen); });
    EXPECT_EQ(seen, "/a/b.kvx");
}

TEST_F(SettingsTest, WritingKeepsEntriesOfOthers)
{
    // A section the settings do not know must survive a write.
    WriteFile(UserFile(), "[Other]\nKey=value\n");
    MyAppSettings settings;
    ASSERT_TRUE(settings.WriteConfig());
    EXPECT_NE(ReadFile(UserFile()).find("Key=value"), std::string::npos);
}

TEST_F(SettingsTest, FilePathBecomesTheWorkingFolder)
{
    const wxString before = wxGetCwd();
    test::TemporaryDirectory folder;
    // Reading FilePath changes the working folder; the test puts it back at the end.
    WriteFile(UserFile(), "[Formats]\nFilePath=" + folder.Path().string() + "\n");
    MyAppSettings settings;
    settings.ReadConfig(false);
    EXPECT_EQ(settings.GetFilePath(), wxString::FromUTF8(folder.Path().c_str()));
    // Compared in canonical form, so a folder reached through a symbolic link still compares
    // equal.
    EXPECT_EQ(std::filesystem::canonical(std::filesystem::current_path()), std::filesystem::canonical(folder.Path()));
    wxSetWorkingDirectory(before);
}

TEST(RegionalSeparators, FollowTheDecimalPoint)
{
    // A point gives the list separator ","; a comma gives ";"; true selects kAddLeadingZero.
    const ZahlFormatRec point = RegionalSeparators(".", true);
    EXPECT_TRUE(point.decimalSeparator == L".");
    EXPECT_TRUE(point.listSeparator == L",");
    EXPECT_EQ(point.leadingZero, ZahlFormatRec::kAddLeadingZero);
    const ZahlFormatRec comma = RegionalSeparators(",", true);
    EXPECT_TRUE(comma.decimalSeparator == L",");
    EXPECT_TRUE(comma.listSeparator == L";");
    // The mode, not the character code '0' or '1' of the regional flag.
    EXPECT_EQ(RegionalSeparators(",", false).leadingZero, ZahlFormatRec::kNoLeadingZero);
    // An empty decimal point falls back to ".".
    EXPECT_TRUE(RegionalSeparators("", true).decimalSeparator == L".");
}

TEST(RegionalSeparators, ComeFromTheLocale)
{
    MyAppSettings settings;
    // Reading the C locale gives "." and "," and leaves the global decimal point at ".".
    settings.ReadRegionalSettings("C");
    EXPECT_TRUE(settings.GetRegionalSeparators().decimalSeparator == L".");
    EXPECT_TRUE(settings.GetRegionalSeparators().listSeparator == L",");
    EXPECT_EQ(settings.GetRegionalSeparators().leadingZero, ZahlFormatRec::kAddLeadingZero);
    EXPECT_TRUE(ZahlFormatObj::GetGlobalDecimalPoint() == L".");

    // An empty result means the system lacks that locale, and this part is left out instead of
    // failing.
    if (!LocaleDecimalPoint("de_DE.UTF-8").empty()) {
        settings.ReadRegionalSettings("de_DE.UTF-8");
        EXPECT_TRUE(settings.GetRegionalSeparators().decimalSeparator == L",");
        EXPECT_TRUE(settings.GetRegionalSeparators().listSeparator == L";");
        EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C") << "the process's numbers stay as they were";
    }
}

// A locale the system does not have (a desktop set up for a language whose locale was never
// made) gives the program's own separators, and nothing else happens.
TEST(RegionalSeparators, ALocaleTheSystemDoesNotHaveGivesTheProgramsOwn)
{
    MyAppSettings settings;
    // Before each name the separators are set to the comma, so the fall back to "." and "," is
    // visible; the names cover a missing locale, an empty name, a bad code set and a file path.
    for (const char* name : { "xx_XX.UTF-8", "", "de_DE.no-such-codeset", "/etc/passwd" }) {
        SCOPED_TRACE(name);
        settings.SetRegionalSeparators(RegionalSeparators(",", true));
        settings.ReadRegionalSettings(name);
        EXPECT_TRUE(settings.GetRegionalSeparators().decimalSeparator == L".");
        EXPECT_TRUE(settings.GetRegionalSeparators().listSeparator == L",");
        EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    }
}

// The number locale is the one the desktop names, LC_ALL before LC_NUMERIC before LANG, an empty
// variable as none; the language of the menus has no say.
TEST(RegionalSeparators, TheNumberLocaleIsTheOneTheEnvironmentNames)
{
    const char* const variables[] = { "LC_ALL", "LC_NUMERIC", "LANG" };
    // Saved as optional, so a variable that was unset is unset again afterwards and not set empty.
    std::vector<std::optional<std::string>> saved;
    for (const char* variable : variables) {
        const char* value = std::getenv(variable);
        saved.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
    struct Case {
        const char* all;
        const char* numeric;
        const char* lang;
        const char* expected;
    };
    // LC_ALL wins over the rest; an empty value counts as unset; with nothing set the name is "C".
    const Case cases[] = {
        { nullptr, nullptr, "de_DE.UTF-8", "de_DE.UTF-8" },
        { nullptr, "de_DE.UTF-8", "en_GB.UTF-8", "de_DE.UTF-8" },
        { "en_US.UTF-8", "de_DE.UTF-8", "de_DE.UTF-8", "en_US.UTF-8" },
        { "", "", "de_AT.UTF-8", "de_AT.UTF-8" },
        { "", nullptr, nullptr, "C" },
        { nullptr, nullptr, nullptr, "C" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.all ? c.all : "-") << " " << (c.numeric ? c.numeric : "-") << " "
                                        << (c.lang ? c.lang : "-"));
        const char* const values[] = { c.all, c.numeric, c.lang };
        for (std::size_t i = 0; i < 3; ++i) {
            if (values[i] != nullptr)
                setenv(variables[i], values[i], 1);
            else
                unsetenv(variables[i]);
        }
        EXPECT_EQ(NumberLocaleName(), c.expected);
    }
    // Restores the three variables as they were before the test.
    for (std::size_t i = 0; i < 3; ++i) {
        if (saved[i])
            setenv(variables[i], saved[i]->c_str(), 1);
        else
            unsetenv(variables[i]);
    }
}

// A locale with the decimal comma, built for the test into `folder`, where LOCPATH finds it as
// "de_DE": the machine may have no locale but C. False when the locale tools or sources are
// missing.
bool MakeCommaLocale(const test::TemporaryDirectory& folder)
{
    // A locale source that copies POSIX for the other categories and sets only the decimal comma
    // in LC_NUMERIC.
    const std::filesystem::path source = folder / "comma";
    std::ofstream(source) << "LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\n"
                             "LC_COLLATE\ncopy \"POSIX\"\nEND LC_COLLATE\n"
                             "LC_MONETARY\ncopy \"POSIX\"\nEND LC_MONETARY\n"
                             "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3;3\nEND LC_NUMERIC\n"
                             "LC_TIME\ncopy \"POSIX\"\nEND LC_TIME\n"
                             "LC_MESSAGES\ncopy \"POSIX\"\nEND LC_MESSAGES\n";
    const std::string input = source.string();
    const std::string output = (folder / "de_DE").string();
    // -c makes localedef write its output despite warnings; -f names the character map for the
    // compiled locale.
    std::vector<char*> argv { const_cast<char*>("localedef"), const_cast<char*>("-c"), const_cast<char*>("-i"),
        const_cast<char*>(input.c_str()), const_cast<char*>("-f"), const_cast<char*>("ANSI_X3.4-1968"),
        const_cast<char*>(output.c_str()), nullptr };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stdout and stderr go to /dev/null, so localedef's messages stay out of the test
    // output.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawnp searches PATH; a failure here means localedef could not start, and the test is
    // skipped.
    const int spawned = posix_spawnp(&pid, "localedef", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0); // warnings about the categories left out give a non-zero status
    // The compiled locale folder, not the exit status, decides whether the locale was made.
    return std::filesystem::exists(output);
}

TEST(RegionalSeparators, ComeFromACommaLocale)
{
    test::TemporaryDirectory folder;
    if (!MakeCommaLocale(folder))
        GTEST_SKIP() << "no locale with a decimal comma can be made here";
    MyAppSettings settings;
    // LOCPATH is set only around this call, so later locale lookups in the process use the
    // system's locales again.
    setenv("LOCPATH", folder.Path().c_str(), 1);
    settings.ReadRegionalSettings("de_DE");
    unsetenv("LOCPATH");
    EXPECT_TRUE(settings.GetRegionalSeparators().decimalSeparator == L",");
    EXPECT_TRUE(settings.GetRegionalSeparators().listSeparator == L";");
    EXPECT_EQ(settings.GetRegionalSeparators().leadingZero, ZahlFormatRec::kAddLeadingZero);
    EXPECT_TRUE(ZahlFormatObj::GetGlobalDecimalPoint() == L".") << "the C library's decimal point stays '.'";
    EXPECT_TRUE(settings.GetSeparators().decimalSeparator == L",");
}

TEST_F(SettingsTest, LoadSeparatorsDefaultToTheActiveSeparators)
{
    MyAppSettings settings;
    settings.ReadRegionalSettings("C");
    // A German system, simulated: the regional record with the comma.
    const_cast<ZahlFormatRec&>(settings.GetRegionalSeparators()) = RegionalSeparators(",", true);
    // With no user file, the import separators take the active regional ones.
    settings.ReadConfig(false);
    EXPECT_TRUE(settings.graphLoadOptions.decimalSeparator == L",");
    EXPECT_TRUE(settings.graphLoadOptions.listSeparator == L";");
    EXPECT_TRUE(settings.GetSeparators().listSeparator == L";");

    // Winseparators=0 switches to the program's own "." and ",", and the leading zero is then kept
    // as typed.
    WriteFile(UserFile(), "[Formats]\nWinseparators=0\n");
    settings.ReadConfig(false);
    EXPECT_TRUE(settings.graphLoadOptions.decimalSeparator == L".");
    EXPECT_TRUE(settings.graphLoadOptions.listSeparator == L",");
    EXPECT_EQ(settings.GetSeparators().leadingZero, ZahlFormatRec::kLeaveAsTyped);
}

TEST_F(SettingsTest, LowerLibrariesReadThroughTheService)
{
    // Nothing installed: a fresh user's values.
    EXPECT_EQ(ReadSetting(setting::kUndoCount), 20);
    EXPECT_TRUE(IsOptionSet(kOptWarnBeforeDelete));
    EXPECT_FALSE(IsOptionSet(kOptRealResultsOnly));
    EXPECT_TRUE(ActiveSeparators().decimalSeparator == L".");
    EXPECT_TRUE(CurrentGraphFileLoadOptions().listSeparator == L",");
    WriteSetting(setting::kGraphFileWriteFormat, 5); // goes nowhere

    MyAppSettings settings;
    settings.undoCount = 3;
    settings.options = kOptRealResultsOnly;
    settings.winSeparators = 0;
    settings.graphLoadOptions.xValuesColumn = 2;
    // Installed only for this scope; from here reads and writes go to this object's members.
    ScopedService<AppSettings> installed(&settings);
    EXPECT_EQ(ReadSetting(setting::kUndoCount), 3);
    EXPECT_TRUE(IsOptionSet(kOptRealResultsOnly));
    EXPECT_FALSE(IsOptionSet(kOptWarnBeforeDelete));
    EXPECT_EQ(CurrentGraphFileLoadOptions().xValuesColumn, 2);
    WriteSetting(setting::kGraphFileWriteFormat, 5);
    EXPECT_EQ(settings.graphFileWriteFormat, 5);
    EXPECT_EQ(ReadSetting(setting::kGraphFileWriteFormat), 5);
    // A key the settings do not know returns the default the key itself carries.
    EXPECT_EQ(ReadSetting(IntSettingKey { L"/No/Such", 42 }), 42);
}

} // namespace
} // namespace rv
