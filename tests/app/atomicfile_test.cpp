/*
 * Tests WriteFileAtomically and ReadRegularFile in a temporary folder. A rewritten file keeps its
 * permission bits, and only the target is left in its folder. Failed writes return false and leave
 * the old content. The reader takes only regular files no larger than its limit.
 */
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/atomicfile.h"
#include "support/support.h"

namespace rv {
namespace {

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

wxString Name(const std::filesystem::path& path) { return wxString::FromUTF8(path.c_str()); }

// Counting entries shows whether a temporary file was left behind beside the target.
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
    ASSERT_TRUE(WriteFileAtomically(Name(target), "first"));
    EXPECT_EQ(ReadAll(target), "first");
    // The mode changes between the two writes, so the second write must carry 0640 over to the new
    // file.
    chmod(target.c_str(), 0640);
    ASSERT_TRUE(WriteFileAtomically(Name(target), std::string(100000, 'x')));
    EXPECT_EQ(ReadAll(target).size(), 100000u);
    struct stat info { };
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    // Masking with 07777 drops the file-type bits, leaving only the permission bits to compare.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(EntriesIn(folder.Path()), 1) << "no temporary file is left";
}

TEST(AtomicFile, FailureLeavesTheOldFileAndNoLeftovers)
{
    test::TemporaryDirectory folder;
    // A folder in place of the target, and a target in a missing folder.
    std::filesystem::create_directory(folder / "sub");
    EXPECT_FALSE(WriteFileAtomically(Name(folder / "sub"), "x"));
    EXPECT_FALSE(WriteFileAtomically(Name(folder / "missing" / "f"), "x"));
    EXPECT_FALSE(WriteFileAtomically("", "x"));
    // After three failed writes the folder holds only "sub".
    EXPECT_EQ(EntriesIn(folder.Path()), 1);
    // Root ignores folder permissions, so the read-only case runs only for other users.
    if (geteuid() != 0) {
        const auto target = folder / "sub" / "keep";
        ASSERT_TRUE(WriteFileAtomically(Name(target), "old"));
        // With 0500 no new entry can be made in "sub", so the write must fail and keep "old".
        chmod((folder / "sub").c_str(), 0500);
        EXPECT_FALSE(WriteFileAtomically(Name(target), "new"));
        chmod((folder / "sub").c_str(), 0700);
        EXPECT_EQ(ReadAll(target), "old");
    }
}

TEST(AtomicFile, ReadsOnlyRegularFilesWithinTheLimit)
{
    test::TemporaryDirectory folder;
    std::string bytes;
    ASSERT_TRUE(WriteFileAtomically(Name(folder / "f"), "12345"));
    EXPECT_TRUE(ReadRegularFile(Name(folder / "f"), 5, bytes));
    EXPECT_EQ(bytes, "12345");
    // A 5-byte file is over a limit of 4, so it is refused.
    EXPECT_FALSE(ReadRegularFile(Name(folder / "f"), 4, bytes));
    EXPECT_FALSE(ReadRegularFile(Name(folder.Path()), 100, bytes));
    EXPECT_FALSE(ReadRegularFile(Name(folder / "none"), 100, bytes));
    // Opening a FIFO for reading blocks until a writer appears, so the reader must refuse it
    // without waiting.
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
    EXPECT_FALSE(ReadRegularFile(Name(folder / "fifo"), 100, bytes)) << "a pipe must not block the reader";
    // The failed reads left `bytes` as the last successful read set it.
    EXPECT_EQ(bytes, "12345");
}

} // namespace
} // namespace rv
