#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/fileio.h"
#include "support/support.h"

namespace rv {
namespace {

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int EntriesIn(const std::filesystem::path& folder)
{
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++n;
    return n;
}

TEST(AtomicFile, ReplacesTheTargetAndKeepsItsPermissions)
{
    test::TemporaryDirectory folder;
    const auto target = folder / "data.xml";
    ASSERT_TRUE(WriteFileAtomically(target, "first"));
    EXPECT_EQ(ReadAll(target), "first");
    chmod(target.c_str(), 0640);
    ASSERT_TRUE(WriteFileAtomically(target, std::string(100000, 'x')));
    EXPECT_EQ(ReadAll(target).size(), 100000u);
    struct stat info { };
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(EntriesIn(folder.Path()), 1) << "no temporary file is left";
}

TEST(AtomicFile, NewFileTakesTheUmask)
{
    test::TemporaryDirectory folder;
    const mode_t old = umask(027);
    const bool written = WriteFileAtomically(folder / "new", "");
    umask(old);
    ASSERT_TRUE(written);
    struct stat info { };
    ASSERT_EQ(stat((folder / "new").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(info.st_size, 0);
}

TEST(AtomicFile, FailureLeavesTheOldFileAndNoLeftovers)
{
    test::TemporaryDirectory folder;
    // A folder in place of the target, and a target in a missing folder.
    std::filesystem::create_directory(folder / "sub");
    EXPECT_FALSE(WriteFileAtomically(folder / "sub", "x"));
    EXPECT_FALSE(WriteFileAtomically(folder / "missing" / "f", "x"));
    EXPECT_FALSE(WriteFileAtomically("", "x"));
    EXPECT_EQ(EntriesIn(folder.Path()), 1);
    if (geteuid() != 0) {
        const auto target = folder / "sub" / "keep";
        ASSERT_TRUE(WriteFileAtomically(target, "old"));
        chmod((folder / "sub").c_str(), 0500);
        EXPECT_FALSE(WriteFileAtomically(target, "new"));
        chmod((folder / "sub").c_str(), 0700);
        EXPECT_EQ(ReadAll(target), "old");
    }
}

TEST(AtomicFile, WriterWithoutCommitLeavesTheTarget)
{
    test::TemporaryDirectory folder;
    const auto target = folder / "data";
    ASSERT_TRUE(WriteFileAtomically(target, "old"));
    std::wstring error;
    {
        AtomicFileWriter writer;
        ASSERT_TRUE(writer.Open(target, error));
        std::fputs("half", writer.Stream());
        std::fflush(writer.Stream());
        EXPECT_EQ(ReadAll(target), "old");
        EXPECT_EQ(EntriesIn(folder.Path()), 2);
    }
    EXPECT_EQ(ReadAll(target), "old");
    EXPECT_EQ(EntriesIn(folder.Path()), 1);

    AtomicFileWriter writer;
    ASSERT_TRUE(writer.Open(target, error));
    std::fputs("new", writer.Stream());
    ASSERT_TRUE(writer.Commit(error));
    EXPECT_EQ(ReadAll(target), "new");
    EXPECT_EQ(EntriesIn(folder.Path()), 1);

    std::filesystem::create_directory(folder / "sub");
    EXPECT_FALSE(writer.Open(folder / "sub", error));
    EXPECT_NE(error.find(L"Not a regular file"), std::wstring::npos);
}

TEST(RegularFile, ReadsOnlyRegularFilesWithinTheLimit)
{
    test::TemporaryDirectory folder;
    std::string bytes;
    ASSERT_TRUE(WriteFileAtomically(folder / "f", "12345"));
    EXPECT_TRUE(ReadRegularFile(folder / "f", 5, bytes));
    EXPECT_EQ(bytes, "12345");
    EXPECT_FALSE(ReadRegularFile(folder / "f", 4, bytes));
    EXPECT_FALSE(ReadRegularFile(folder.Path(), 100, bytes));
    EXPECT_FALSE(ReadRegularFile(folder / "none", 100, bytes));
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
    EXPECT_FALSE(ReadRegularFile(folder / "fifo", 100, bytes)) << "a pipe must not block the reader";
    EXPECT_EQ(bytes, "12345");
}

TEST(RegularFile, OpensOnlyRegularFilesAndSaysWhy)
{
    test::TemporaryDirectory folder;
    ASSERT_TRUE(WriteFileAtomically(folder / "f", "abc"));
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
    std::wstring error;
    std::FILE* file = OpenRegularFile(folder / "f", error);
    ASSERT_NE(file, nullptr);
    char text[8] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof text, file), 3u);
    EXPECT_STREQ(text, "abc");
    std::fclose(file);

    const struct {
        const char* name;
        const wchar_t* message;
    } cases[] = {
        { "fifo", L"Not a regular file:" },
        { "", L"Not a regular file:" }, // the folder itself
        { "none", L"Cannot open file" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        error.clear();
        EXPECT_EQ(OpenRegularFile(folder / c.name, error), nullptr);
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

} // namespace
} // namespace rv
