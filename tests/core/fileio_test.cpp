#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "core/fileio.h"
#include "support/support.h"

namespace rv {
namespace {

using rv::test::ReadAll;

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

// The message of a failed write names the step, the file and the system's reason, for the one
// box that tells the user.
TEST(AtomicFile, AFailureSaysWhatFailedAndWhy)
{
    test::TemporaryDirectory folder;
    std::filesystem::create_directory(folder / "sub");
    std::ofstream(folder / "plain") << "a file";
    const struct {
        std::filesystem::path path;
        std::wstring says;
    } cases[] = {
        { folder / "sub", L"Not a regular file: '" },
        { folder / "missing" / "f", L"No such file or directory" },
        { folder / "plain" / "f", L"Not a directory" },
    };
    for (const auto& c : cases) {
        std::wstring error;
        EXPECT_FALSE(WriteFileAtomically(c.path, "x", error)) << c.path;
        EXPECT_NE(error.find(c.says), std::wstring::npos) << c.path;
        EXPECT_NE(error.find(c.path.wstring()), std::wstring::npos) << c.path;
    }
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

TEST(AtomicFile, KilledSavesLeaveAtMostOneTemporaryFilePerTarget)
{
    test::TemporaryDirectory folder;
    const auto target = folder / "sheet.kvx";
    ASSERT_TRUE(WriteFileAtomically(target, "old"));
    // Saves killed half way: each child process ends without committing or cleaning up.
    for (int i = 0; i < 5; ++i) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::wstring error;
            auto* writer = new AtomicFileWriter; // never destroyed, as in a killed process
            if (!writer->Open(target, error))
                _exit(1);
            std::fputs("half", writer->Stream());
            std::fflush(writer->Stream());
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(ReadAll(target), "old");
    EXPECT_EQ(EntriesIn(folder.Path()), 2) << "the target and one temporary file";
    ASSERT_TRUE(WriteFileAtomically(target, "new"));
    EXPECT_EQ(ReadAll(target), "new");
    EXPECT_EQ(EntriesIn(folder.Path()), 1) << "the next save replaced the leftover";

    // A leftover that is a link leads nowhere: the temporary file is made afresh.
    std::filesystem::create_symlink(folder / "elsewhere", folder / ".sheet.kvx.saving");
    ASSERT_TRUE(WriteFileAtomically(target, "again"));
    EXPECT_EQ(ReadAll(target), "again");
    EXPECT_FALSE(std::filesystem::exists(folder / "elsewhere"));
}

// Two instances of the program saving one file at once: every save succeeds, and whoever reads the
// file meanwhile finds one whole save or the other, never a mixture or a half-written file.
TEST(AtomicFile, TwoProcessesSavingOneFileInALoopNeverMixTheirSaves)
{
    test::TemporaryDirectory folder;
    const auto target = folder / "sheet.kvx";
    constexpr std::size_t kSize = 200000;
    constexpr int kSaves = 60;
    ASSERT_TRUE(WriteFileAtomically(target, std::string(kSize, 'A')));
    pid_t children[2] = {};
    for (int c = 0; c < 2; ++c) {
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            const std::string content(kSize, static_cast<char>('A' + c));
            int failed = 0;
            for (int i = 0; i < kSaves; ++i)
                failed += WriteFileAtomically(target, content) ? 0 : 1;
            _exit(failed == 0 ? 0 : 1);
        }
    }
    int reads = 0;
    int broken = 0;
    int running = 2;
    while (running > 0) {
        const std::string read = ReadAll(target);
        ++reads;
        if (read.size() != kSize || read.find_first_not_of(read.front()) != std::string::npos)
            ++broken;
        for (pid_t& child : children) {
            int status = 0;
            if (child > 0 && waitpid(child, &status, WNOHANG) == child) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
                child = 0;
                --running;
            }
        }
    }
    EXPECT_EQ(broken, 0) << "of " << reads << " reads";
    EXPECT_EQ(EntriesIn(folder.Path()), 1) << "no temporary file is left";
}

// A save does not touch the temporary file of a save still under way, nor is it blocked by files
// under the temporary names that it may not remove (another user's, in a shared folder).
TEST(AtomicFile, ASaveLeavesAnotherSavesFileAndNamesItCannotTake)
{
    test::TemporaryDirectory folder;
    const auto target = folder / "sheet.kvx";
    ASSERT_TRUE(WriteFileAtomically(target, "old"));
    std::wstring error;
    AtomicFileWriter first;
    ASSERT_TRUE(first.Open(target, error));
    std::fputs("first", first.Stream());
    ASSERT_TRUE(WriteFileAtomically(target, "second"));
    EXPECT_EQ(ReadAll(target), "second");
    ASSERT_TRUE(first.Commit(error)) << std::string(error.begin(), error.end());
    EXPECT_EQ(ReadAll(target), "first");
    EXPECT_EQ(EntriesIn(folder.Path()), 1);

    if (geteuid() != 0)
        return; // another user's files need the rights to make them
    const auto shared = folder / "shared";
    std::filesystem::create_directory(shared);
    chmod(folder.Path().c_str(), 0711);
    chmod(shared.c_str(), 01777);
    for (const char* name : { ".sheet.kvx.saving", ".sheet.kvx.saving-AAAAAAA" }) {
        std::ofstream(shared / name) << "theirs";
        ASSERT_EQ(chown((shared / name).c_str(), 65534, 65534), 0);
        chmod((shared / name).c_str(), 0600);
    }
    ASSERT_EQ(seteuid(65533), 0);
    const bool saved = WriteFileAtomically(shared / "sheet.kvx", "mine");
    ASSERT_EQ(seteuid(0), 0);
    EXPECT_TRUE(saved);
    EXPECT_EQ(ReadAll(shared / "sheet.kvx"), "mine");
    EXPECT_EQ(ReadAll(shared / ".sheet.kvx.saving"), "theirs");
}

TEST(AtomicFile, NamesAtTheLengthLimitCanBeSaved)
{
    test::TemporaryDirectory folder;
    const long maxName = pathconf(folder.Path().c_str(), _PC_NAME_MAX);
    ASSERT_GT(maxName, 20);
    for (const long length : { maxName - 7, maxName - 1, maxName }) {
        SCOPED_TRACE(length);
        const std::string name = std::string(static_cast<std::size_t>(length) - 4, 'n') + ".kvx";
        ASSERT_TRUE(WriteFileAtomically(folder / name, "old"));
        ASSERT_TRUE(WriteFileAtomically(folder / name, "new"));
        EXPECT_EQ(ReadAll(folder / name), "new");
    }
    // Two long names that share their beginning get two temporary files.
    const std::string stem(static_cast<std::size_t>(maxName) - 5, 'n');
    std::wstring error;
    AtomicFileWriter first;
    AtomicFileWriter second;
    ASSERT_TRUE(first.Open(folder / (stem + "1.kvx"), error)) << error;
    ASSERT_TRUE(second.Open(folder / (stem + "2.kvx"), error)) << error;
    std::fputs("one", first.Stream());
    std::fputs("two", second.Stream());
    ASSERT_TRUE(first.Commit(error));
    ASSERT_TRUE(second.Commit(error));
    EXPECT_EQ(ReadAll(folder / (stem + "1.kvx")), "one");
    EXPECT_EQ(ReadAll(folder / (stem + "2.kvx")), "two");
}

TEST(AtomicFile, SavingThroughALinkReplacesTheFileItLeadsTo)
{
    test::TemporaryDirectory folder;
    std::filesystem::create_directory(folder / "real");
    const auto real = folder / "real" / "sheet.kvx";
    ASSERT_TRUE(WriteFileAtomically(real, "old"));
    chmod(real.c_str(), 0604);
    // A relative link, and a link to that link.
    std::filesystem::create_symlink("real/sheet.kvx", folder / "link.kvx");
    std::filesystem::create_symlink(folder / "link.kvx", folder / "link2.kvx");
    std::wstring error;
    AtomicFileWriter writer;
    ASSERT_TRUE(writer.Open(folder / "link2.kvx", error)) << error;
    EXPECT_TRUE(writer.Warning().empty());
    std::fputs("new", writer.Stream());
    ASSERT_TRUE(writer.Commit(error)) << error;
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.kvx"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link2.kvx"));
    EXPECT_EQ(ReadAll(real), "new");
    struct stat info { };
    ASSERT_EQ(stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0604u);
    EXPECT_EQ(EntriesIn(folder / "real"), 1) << "the temporary file was made beside the real file";

    // A link to a file that is not there yet: the file is made where the link leads.
    std::filesystem::create_symlink("real/new.kvx", folder / "dangling.kvx");
    ASSERT_TRUE(WriteFileAtomically(folder / "dangling.kvx", "made"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "dangling.kvx"));
    EXPECT_EQ(ReadAll(folder / "real" / "new.kvx"), "made");

    // A loop of links fails with a message and makes nothing.
    std::filesystem::create_symlink("loop2", folder / "loop1");
    std::filesystem::create_symlink("loop1", folder / "loop2");
    AtomicFileWriter looped;
    EXPECT_FALSE(looped.Open(folder / "loop1", error));
    EXPECT_NE(error.find(L"loop1"), std::wstring::npos);
}

// In a folder anyone may write to and only owners may delete from (/tmp), another user's link is
// not followed by a save, as the kernel follows none for a plain open: it could make the save
// replace or create a file elsewhere. Run as root, the links get other owners by lchown; a layout
// that cannot be set up is skipped.
TEST(AtomicFile, AnotherUsersLinkInASharedFolderIsNotFollowed)
{
    constexpr uid_t kOther = 54321;
    const uid_t me = geteuid();
    const struct Layout {
        const char* what;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t linkOwner;
        bool followed;
    } layouts[] = {
        { "another user's link in a sticky folder writable by all", 01777, me, kOther, false },
        { "the user's own link there", 01777, me, me, true },
        { "a link of the folder's owner", 01777, kOther, kOther, true },
        { "a folder writable by all, not sticky", 0777, me, kOther, true },
        { "a sticky folder not writable by all", 01755, me, kOther, true },
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.what);
        test::TemporaryDirectory folder;
        const auto shared = folder / "shared";
        std::filesystem::create_directory(shared);
        ASSERT_TRUE(WriteFileAtomically(folder / "victim", "kept"));
        std::filesystem::create_symlink(folder / "victim", shared / "sheet.kvx");
        if (lchown((shared / "sheet.kvx").c_str(), l.linkOwner, static_cast<gid_t>(-1)) != 0
            || chown(shared.c_str(), l.folderOwner, static_cast<gid_t>(-1)) != 0) {
            GTEST_SKIP() << "links of another owner cannot be made here";
        }
        ASSERT_EQ(chmod(shared.c_str(), l.folderMode), 0);
        std::wstring error;
        const bool saved = WriteFileAtomically(shared / "sheet.kvx", "new", error);
        EXPECT_EQ(saved, l.followed) << error;
        EXPECT_EQ(ReadAll(folder / "victim"), l.followed ? "new" : "kept");
        EXPECT_TRUE(std::filesystem::is_symlink(shared / "sheet.kvx"));
        if (!l.followed) {
            EXPECT_EQ(error.rfind(L"Not saved through the link '" + (shared / "sheet.kvx").wstring() + L"'", 0), 0u)
                << error;
            EXPECT_NE(error.find(L"another user"), std::wstring::npos) << error;
        }
        chmod(shared.c_str(), 0755);
    }
}

// The same for a link that is a folder of the path: another user plants share/d -> ../private/sub,
// and a save to share/d/w.kvx would replace the file in the other folder. Each link on the way is
// checked where it lies, also one reached through a link of the user's own.
TEST(AtomicFile, AnotherUsersFolderLinkInASharedFolderIsNotFollowedAnywhereInThePath)
{
    constexpr uid_t kOther = 54321;
    const uid_t me = geteuid();
    const struct Layout {
        const char* what;
        const char* saved; // below the shared folder
        uid_t linkOwner; // of share/d
        const char* refusedLink; // below the shared folder; empty when the save goes through
    } layouts[] = {
        { "another user's folder link", "d/w.kvx", kOther, "d" },
        { "another user's folder link, reached through the user's own", "e/w.kvx", kOther, "d" },
        { "another user's folder link, and back up", "d/../d/w.kvx", kOther, "d" },
        { "the user's own folder link", "d/w.kvx", me, "" },
        { "the user's own folder link, reached through another", "e/w.kvx", me, "" },
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.what);
        test::TemporaryDirectory folder;
        const auto shared = folder / "share";
        std::filesystem::create_directories(shared);
        std::filesystem::create_directories(folder / "private" / "sub");
        ASSERT_TRUE(WriteFileAtomically(folder / "private" / "sub" / "w.kvx", "kept"));
        std::filesystem::create_directory_symlink("../private/sub", shared / "d");
        std::filesystem::create_directory_symlink("d", shared / "e");
        if (lchown((shared / "d").c_str(), l.linkOwner, static_cast<gid_t>(-1)) != 0) {
            GTEST_SKIP() << "links of another owner cannot be made here";
        }
        ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
        std::wstring error;
        const bool saved = WriteFileAtomically((shared / l.saved).string(), "new", error);
        const bool followed = l.refusedLink[0] == 0;
        EXPECT_EQ(saved, followed) << error;
        EXPECT_EQ(ReadAll(folder / "private" / "sub" / "w.kvx"), followed ? "new" : "kept");
        EXPECT_EQ(EntriesIn(folder / "private" / "sub"), 1) << "nothing else was made there";
        if (!followed) {
            EXPECT_EQ(error.rfind(L"Not saved through the link '" + (shared / l.refusedLink).wstring() + L"'", 0), 0u)
                << error;
        }
        chmod(shared.c_str(), 0755);
    }
}

// Another user in a shared folder (writable by all, sticky) swaps a folder of the path for a link
// into a folder of the user's between the save's check of the path and its writing. The hook makes
// the swap at a known step; the save then writes into the folder it checked, or fails and writes
// nothing, never into the folder the link leads to.
TEST(AtomicFile, AFolderSwappedForALinkDuringTheSaveIsNotWrittenThrough)
{
    constexpr uid_t kOther = 54321;
    const struct Race {
        const char* what;
        SaveStep step;
        bool keepChecked; // the checked folder stays under another name (else it is removed)
        const char* swapped; // below the shared folder: what becomes the link
        const char* saved; // below the shared folder
    } races[] = {
        { "the folder moved away after the walk", SaveStep::Walked, true, "d", "d/w.kvx" },
        { "the folder removed after the walk", SaveStep::Walked, false, "d", "d/w.kvx" },
        { "the folder moved away before the rename", SaveStep::Renaming, true, "d", "d/w.kvx" },
        { "a folder above it moved away after the walk", SaveStep::Walked, true, "d", "d/e/w.kvx" },
        { "the folder moved away after a walk through '..'", SaveStep::Walked, true, "d", "d/e/../w.kvx" },
    };
    for (const Race& r : races) {
        SCOPED_TRACE(r.what);
        test::TemporaryDirectory folder;
        const auto shared = folder / "share";
        const auto privateFolder = folder / "private";
        std::filesystem::create_directories(shared / "d" / "e");
        std::filesystem::create_directories(privateFolder / "e");
        const auto checkedFile = shared / r.saved;
        // The files a save through the link would replace.
        ASSERT_TRUE(WriteFileAtomically(privateFolder / "w.kvx", "kept"));
        ASSERT_TRUE(WriteFileAtomically(privateFolder / "e" / "w.kvx", "kept"));
        if (r.keepChecked) {
            ASSERT_TRUE(WriteFileAtomically(checkedFile, "old"));
        }
        ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
        const auto swapped = shared / r.swapped;
        const auto movedAway = shared / "moved";
        int swaps = 0;
        SetSaveStepHook([&](SaveStep step) {
            if (step != r.step || swaps++ > 0)
                return;
            std::error_code failed;
            if (r.keepChecked)
                std::filesystem::rename(swapped, movedAway, failed);
            else
                std::filesystem::remove_all(swapped, failed);
            ASSERT_FALSE(failed) << failed.message();
            std::filesystem::create_directory_symlink(privateFolder, swapped);
            [[maybe_unused]] const int owned = lchown(swapped.c_str(), kOther, static_cast<gid_t>(-1));
        });
        std::wstring error;
        const bool saved = WriteFileAtomically(checkedFile.string(), "new", error);
        SetSaveStepHook({});
        EXPECT_EQ(swaps, 1);
        EXPECT_EQ(ReadAll(privateFolder / "w.kvx"), "kept") << "the save wrote through the link";
        EXPECT_EQ(ReadAll(privateFolder / "e" / "w.kvx"), "kept") << "the save wrote through the link";
        EXPECT_EQ(EntriesIn(privateFolder), 2) << "nothing was made in the private folder";
        EXPECT_EQ(EntriesIn(privateFolder / "e"), 1) << "nothing was made in the private folder";
        if (r.keepChecked) {
            const auto inChecked = (movedAway / checkedFile.lexically_relative(swapped)).lexically_normal();
            EXPECT_EQ(ReadAll(inChecked), saved ? "new" : "old") << error;
            EXPECT_EQ(EntriesIn(inChecked.parent_path()), inChecked.parent_path() == movedAway ? 2 : 1)
                << "no temporary file is left";
        } else {
            EXPECT_FALSE(saved);
        }
        if (!saved) {
            EXPECT_NE(error.find(checkedFile.wstring()), std::wstring::npos) << error;
        }
        chmod(shared.c_str(), 0755);
    }
}

// The ordinary ways to name a file still reach it: relative names from the working folder, "."
// and "..", the user's own links to a folder and to the file, a new file; a folder the user may
// not write to fails and leaves nothing.
TEST(AtomicFile, RelativeNamesDotsAndLinksReachTheFile)
{
    test::TemporaryDirectory folder;
    std::filesystem::create_directories(folder / "sub" / "deep");
    std::filesystem::create_directory_symlink("sub", folder / "ln");
    std::filesystem::create_directory_symlink(folder / "sub" / "deep", folder / "sub" / "abs");
    std::filesystem::create_symlink("../a.kvx", folder / "sub" / "deep" / "toA.kvx");
    // The working folder goes back however the cases end.
    struct WorkingFolder {
        std::filesystem::path before = std::filesystem::current_path();
        ~WorkingFolder() { std::filesystem::current_path(before); }
    } working;
    std::filesystem::current_path(folder / "sub" / "deep");
    const struct {
        std::string path; // from sub/deep
        const char* reached; // below the folder
    } cases[] = {
        { "n.kvx", "sub/deep/n.kvx" },
        { "./n.kvx", "sub/deep/n.kvx" },
        { "../a.kvx", "sub/a.kvx" },
        { "../../sub/./deep/../a.kvx", "sub/a.kvx" },
        { "../../ln/a.kvx", "sub/a.kvx" },
        { "../../ln/../ln/deep/n.kvx", "sub/deep/n.kvx" },
        { "../abs/../a.kvx", "sub/a.kvx" }, // ".." after a link goes up from where it led
        { "toA.kvx", "sub/a.kvx" },
        { "../abs/toA.kvx", "sub/a.kvx" },
        { (folder / "ln" / "deep" / "new.kvx").string(), "sub/deep/new.kvx" },
        { "../../../" + folder.Path().filename().string() + "/sub/a.kvx", "sub/a.kvx" },
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string content = "content " + std::to_string(++n);
        std::wstring error;
        EXPECT_TRUE(WriteFileAtomically(c.path, content, error)) << error;
        EXPECT_EQ(ReadAll(folder / c.reached), content);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "sub" / "deep" / "toA.kvx"));
    EXPECT_EQ(EntriesIn(folder / "sub"), 3) << "a.kvx, deep and the link abs, no temporary file";
    EXPECT_EQ(EntriesIn(folder / "sub" / "deep"), 3) << "n.kvx, new.kvx and the link";

    // A folder the user may not write to; run as root, the save is made by another user.
    const auto locked = folder / "locked";
    std::filesystem::create_directory(locked);
    ASSERT_TRUE(WriteFileAtomically(locked / "r.kvx", "old"));
    chmod(locked.c_str(), 0555);
    chmod((locked / "r.kvx").c_str(), 0666);
    chmod(folder.Path().c_str(), 0755);
    const bool asOther = geteuid() == 0;
    if (asOther) {
        ASSERT_EQ(seteuid(65533), 0);
    }
    std::wstring error;
    const bool saved = WriteFileAtomically(locked / "r.kvx", "new", error);
    const bool madeNew = WriteFileAtomically(locked / "s.kvx", "new");
    if (asOther) {
        ASSERT_EQ(seteuid(0), 0);
    }
    chmod(locked.c_str(), 0755);
    EXPECT_FALSE(saved);
    EXPECT_FALSE(madeNew);
    EXPECT_NE(error.find(L"Permission denied"), std::wstring::npos) << error;
    EXPECT_EQ(ReadAll(locked / "r.kvx"), "old");
    EXPECT_EQ(EntriesIn(locked), 1);
}

TEST(AtomicFile, WhatASaveCannotKeepIsSaid)
{
    test::TemporaryDirectory folder;
    const auto target = folder / "sheet.kvx";
    ASSERT_TRUE(WriteFileAtomically(target, "old"));
    std::filesystem::create_hard_link(target, folder / "other.kvx");
    std::wstring error;
    AtomicFileWriter writer;
    ASSERT_TRUE(writer.Open(target, error));
    EXPECT_NE(writer.Warning().find(L"hard links"), std::wstring::npos);
    std::fputs("new", writer.Stream());
    ASSERT_TRUE(writer.Commit(error));
    EXPECT_EQ(ReadAll(target), "new");
    EXPECT_EQ(ReadAll(folder / "other.kvx"), "old");

    if (geteuid() != 0)
        return; // owners can be tried only with the rights to change them
    // Kept where the process may give the file its owner...
    const auto owned = folder / "owned.kvx";
    ASSERT_TRUE(WriteFileAtomically(owned, "old"));
    ASSERT_EQ(chown(owned.c_str(), 65534, 65534), 0);
    ASSERT_TRUE(WriteFileAtomically(owned, "new"));
    struct stat info { };
    ASSERT_EQ(stat(owned.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
    // ... and said where it may not.
    chmod(owned.c_str(), 0666);
    chmod(folder.Path().c_str(), 0777);
    ASSERT_EQ(seteuid(65533), 0);
    AtomicFileWriter other;
    const bool opened = other.Open(owned, error);
    const std::wstring warning = other.Warning();
    if (opened) {
        std::fputs("other", other.Stream());
        other.Commit(error);
    }
    ASSERT_EQ(seteuid(0), 0);
    ASSERT_TRUE(opened);
    EXPECT_NE(warning.find(L"owner"), std::wstring::npos);
    EXPECT_EQ(ReadAll(owned), "other");
}

// The output of a command, and whether it ran and succeeded.
bool RunCommand(const std::string& command, std::string& output)
{
    output.clear();
    std::FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return false;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    return pclose(pipe) == 0;
}

// A file's access control list and other extended attributes stay as they were over a save: without
// them a named user lost his entry and the group got the rights of the mask.
TEST(AtomicFile, ASaveKeepsTheAccessControlListAndExtendedAttributes)
{
    test::TemporaryDirectory folder;
    const auto target = folder / "sheet.kvx";
    ASSERT_TRUE(WriteFileAtomically(target, "old"));
    chmod(target.c_str(), 0640);
    std::string before;
    std::string after;
    if (!RunCommand("setfacl -m u:nobody:rw,g::r '" + target.string() + "'", before))
        GTEST_SKIP() << "no setfacl, or no access control lists on this file system";
    const bool userAttributes = setxattr(target.c_str(), "user.origin", "test", 4, 0) == 0;
    ASSERT_TRUE(RunCommand("getfacl -cp '" + target.string() + "'", before));
    ASSERT_NE(before.find("user:nobody:rw-"), std::string::npos) << before;

    std::wstring error;
    AtomicFileWriter writer;
    ASSERT_TRUE(writer.Open(target, error));
    EXPECT_TRUE(writer.Warning().empty()) << std::string(writer.Warning().begin(), writer.Warning().end());
    std::fputs("new", writer.Stream());
    ASSERT_TRUE(writer.Commit(error));
    EXPECT_EQ(ReadAll(target), "new");
    ASSERT_TRUE(RunCommand("getfacl -cp '" + target.string() + "'", after));
    EXPECT_EQ(after, before);
    struct stat info { };
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0660u) << "the group's bits show the mask, as before";
    if (userAttributes) {
        char value[16] = {};
        EXPECT_EQ(getxattr(target.c_str(), "user.origin", value, sizeof value), 4);
        EXPECT_STREQ(value, "test");
    }
}

// A file-size limit must fail the write, not kill the process (SIGXFSZ).
TEST(AtomicFile, FileSizeLimitFailsTheSaveAndKeepsTheOldFile)
{
    test::TemporaryDirectory folder;
    const auto target = folder / "sheet.kvx";
    ASSERT_TRUE(WriteFileAtomically(target, "old"));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit { 4096, 4096 };
        setrlimit(RLIMIT_FSIZE, &limit);
        const bool written = WriteFileAtomically(target, std::string(100000, 'x'));
        _exit(written ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save reported failure";
    EXPECT_EQ(ReadAll(target), "old");
    EXPECT_EQ(EntriesIn(folder.Path()), 1);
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
