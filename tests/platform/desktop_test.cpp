// The desktop layers: links and their fake opener, the mail program's argument vector, the search
// path, and the file type as the desktop reads it.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <wx/utils.h>

#include "platform/classesroot.h"
#include "platform/links.h"
#include "platform/mail.h"
#include "support/support.h"

namespace {

using rv::test::ReadAll;

// Stands in for the link opener: Open records each URL it is handed and returns answer, so a test
// can check what reached the opener and that its result comes back to the caller.
class FakeOpener : public LinkOpener {
public:
    bool Open(const wxString& url) override
    {
        opened.push_back(url);
        return answer;
    }
    std::vector<wxString> opened;
    // Defaults to success; a test sets it to false to see a failed open reach the caller.
    bool answer = true;
};

TEST(LinksTest, SubjectsArePercentEncodedAsUtf8)
{
    // Spaces become %20. In the second subject the non-ASCII letter goes out as its two UTF-8
    // bytes, each percent-encoded, and & ? = are encoded so they cannot end the subject inside the
    // link's query.
    EXPECT_EQ(rv::PercentEncode("User feedback Ravelo Vektis 6.07"), "User%20feedback%20Ravelo%20Vektis%206.07");
    EXPECT_EQ(rv::PercentEncode(wxString::FromUTF8("Rückmeldung & ?=")), "R%C3%BCckmeldung%20%26%20%3F%3D");
    EXPECT_EQ(rv::MailtoLink("a@b.c", "x y"), "mailto:a@b.c?subject=x%20y");
}

TEST(LinksTest, TheInstalledOpenerTakesTheLink)
{
    FakeOpener fake;
    fake.answer = false;
    rv::ScopedService<LinkOpener> scope(&fake);
    // The fake answers false, so OpenLink must return false after handing over the URL once and
    // unchanged.
    EXPECT_FALSE(rv::OpenLink("https://example.org/"));
    ASSERT_EQ(fake.opened.size(), 1u);
    EXPECT_EQ(fake.opened[0], "https://example.org/");
}

TEST(MailTest, TheMessageGoesAsOneArgumentPerField)
{
    // The attachment path starts with a dash and holds quotes and a space, so it must pass as one
    // argument and not be split or read as an option.
    const MailMessage message("run 1.kvx", "Jane Doe", wxString(), wxString(), "/data/-run \"1\".kvx", "run 1.kvx");
    MapiMailSession session;
    const std::vector<wxString> args = session.Arguments(message);
    ASSERT_GE(args.size(), 6u);
    const std::vector<wxString> tail(args.begin() + 1, args.end());
    // The user's name is no address: no recipient, the mail program asks for one.
    const std::vector<wxString> expected { "--utf8", "--subject", "run 1.kvx", "--attach", "/data/-run \"1\".kvx" };
    EXPECT_EQ(tail, expected);

    MailMessage addressed("s", "someone@example.org", wxString(), wxString(), wxString(), wxString());
    // A cc entry that starts with a dash must not appear among the arguments at all.
    addressed.cc.Add("-x@evil");
    const std::vector<wxString> withAddress = session.Arguments(addressed);
    // Here the second field is an address, so it becomes the last argument.
    EXPECT_EQ(withAddress.back(), "someone@example.org");
    EXPECT_EQ(std::count(withAddress.begin(), withAddress.end(), wxString("-x@evil")), 0);
    EXPECT_TRUE(addressed.attachmentPaths.empty());
}

TEST(MailTest, TheMailProgramIsFoundOnlyAsAnExecutableFileOnAnAbsolutePath)
{
    rv::test::TemporaryDirectory folder;
    const std::filesystem::path program = folder / "xdg-email";
    std::ofstream(program) << "#!/bin/sh\n";
    wxString previous;
    const bool hadPath = wxGetEnv("PATH", &previous);
    // A relative entry comes first and the temporary folder second; only the absolute entry may be
    // searched.
    wxSetEnv("PATH", "relative:" + wxString(folder.Path().string()));
    // The script was written without execute permission, so the search finds nothing yet.
    EXPECT_EQ(rv::FindProgramOnPath("xdg-email"), "") << "not executable";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    EXPECT_EQ(rv::FindProgramOnPath("xdg-email"), wxString(program.string()));
    EXPECT_TRUE(MapiMailSession().IsInstalled());
    // With only the relative entry left, the program is not found, the session reports itself not
    // installed, and sending fails.
    wxSetEnv("PATH", "relative");
    EXPECT_FALSE(MapiMailSession().IsInstalled());
    EXPECT_FALSE(SendMailMessage(MailMessage("s", "u", "", "", "", ""), wxString()));
    if (hadPath)
        wxSetEnv("PATH", previous);
}

TEST(ClassesRootTest, TheExecLineQuotesThePathByTheDesktopEntryRules)
{
    EXPECT_EQ(rv::DesktopExecLine("/opt/rv/ravelo-vektis"), "\"/opt/rv/ravelo-vektis\" %f");
    EXPECT_EQ(rv::DesktopExecLine("/home/a b/rv"), "\"/home/a b/rv\" %f");
    // Inside the quotes $ and " are escaped by a backslash, which the string type doubles; % doubles.
    EXPECT_EQ(rv::DesktopExecLine("/x/$y\"z%"), "\"/x/\\\\$y\\\\\"z%%\" %f");
}

TEST(ClassesRootTest, KeysLandInTheirFilesAndAreDeletedWithTheKeyTheFileStandsFor)
{
    rv::test::TemporaryDirectory home;
    XdgClassesRoot root(home.Path().string(), "PNG");
    // Deleting a key that was never created returns ENOENT rather than 0.
    EXPECT_EQ(root.DeleteKey(".kvx\\ShellNew"), ENOENT);
    ASSERT_EQ(root.CreateKey("RaveloVektis.Document.6"), 0);
    ASSERT_EQ(root.SetValue("RaveloVektis.Document.6", "", "RaveloVektis Arbeitsblatt"), 0);
    // The extension's default value names the document class and its Content Type gives the MIME
    // type. Together with the class's own default value as the comment, they make one package
    // holding the mime-type, comment and glob.
    ASSERT_EQ(root.SetValue(".kvx", "", "RaveloVektis.Document.6"), 0);
    ASSERT_EQ(root.SetValue(".kvx", "Content Type", "application/RaveloVektis"), 0);
    const std::string package = ReadAll(root.PackagePath().ToStdString());
    EXPECT_NE(package.find("<mime-type type=\"application/RaveloVektis\">"), std::string::npos) << package;
    EXPECT_NE(package.find("<comment>RaveloVektis Arbeitsblatt</comment>"), std::string::npos);
    EXPECT_NE(package.find("<glob pattern=\"*.kvx\"/>"), std::string::npos);

    // Deleting the extension key keeps the package, because the class key still stands for it;
    // deleting the class key then removes the file.
    EXPECT_EQ(root.DeleteKey(".kvx"), 0);
    EXPECT_TRUE(std::filesystem::exists(root.PackagePath().ToStdString()));
    EXPECT_EQ(root.DeleteKey("RaveloVektis.Document.6"), 0);
    EXPECT_FALSE(std::filesystem::exists(root.PackagePath().ToStdString()));
}

TEST(ClassesRootTest, AFolderThatCannotBeWrittenFailsWithItsError)
{
    rv::test::TemporaryDirectory home;
    // A plain file named mime blocks the folder, so CreateKey returns ENOTDIR instead of 0.
    std::ofstream(home / "mime") << "a file where a folder should be";
    XdgClassesRoot root(home.Path().string(), "PNG");
    EXPECT_EQ(root.CreateKey("RaveloVektis.Document.6"), ENOTDIR);
}

} // namespace
