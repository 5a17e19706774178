// Reading and writing whole files safely, for every part of the program that touches the disk.
//
// A file name found inside a worksheet, a record or a macro is outside input: only a regular file is
// opened for reading, since a FIFO or a device would block or never end. A file is replaced by writing
// a temporary file beside it, flushing it to the disk and renaming it over the target, so that a crash
// or a full disk leaves either the old file or the new one, never half of one. The toolkit's own
// temporary-file commit removes the target before renaming and is not used for that reason. Paths are
// UTF-8, as the file system sees them.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace rv {

// Opens a regular file for reading ("rb"); null and a message in `error` otherwise.
std::FILE* OpenRegularFile(const std::string& path, std::wstring& error);

// Reads a whole regular file of at most `maxBytes`; false for anything else (missing, a folder or
// device, too large, unreadable), `bytes` then unchanged.
bool ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& bytes);

// Which file a name led to: two names of one file (links, other spellings) give the same.
struct FileIdentity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// As above, with `error` saying why the file was refused (missing, not a regular file, its size
// against the bound), and the identity of the file read when `identity` is given.
bool ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& bytes, std::wstring& error,
    FileIdentity* identity = nullptr);

// A file written to a temporary sibling and renamed over the target by Commit. A new file gets the
// permissions the process's umask allows; a replaced file keeps its own, and its owner where the
// process may give it. A symbolic link is followed: the file it leads to is replaced, the link
// stays. The temporary file is a hidden ".NAME.saving-XXXXXXX" beside the target, of a name no other
// save holds at the same time, so that two saves of one file never write into one temporary file;
// a save keeps it locked until it is renamed, and the next save removes any that a killed save left.
// The path is walked once, folder by folder from descriptors; the temporary file is made, renamed
// and its folder synced in the folder reached, held open, so that a folder of the path swapped for
// a link after the walk cannot turn the save to where that link leads.
class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // False and a message when the target is no regular file or the temporary file cannot be created.
    bool Open(const std::string& path, std::wstring& error);
    std::FILE* Stream() const { return file_; }
    // Flushes, syncs and renames; false and a message when any of that fails (the target is then
    // untouched). Without Commit the temporary file is removed.
    bool Commit(std::wstring& error);
    // After Open: what the save cannot keep of the old file (its owner, further hard links), for
    // the user to be told; empty when everything is kept.
    const std::wstring& Warning() const { return warning_; }

private:
    void Discard();

    std::string path_; // the target as walked, for messages
    int folder_ = -1; // the target's folder, held from the walk to the rename
    std::string name_;
    std::string tempName_;
    std::FILE* file_ = nullptr;
    std::wstring warning_;
};

// Writes `bytes` to `path` through an AtomicFileWriter; false (the target untouched, no temporary
// file left) when any step fails, with the step and the system's reason in `error`.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::wstring& error);
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

// The steps of a save at which another process may change the folders on the way, for tests that
// make such a race happen at a known point: after the path has been walked to the target's folder
// (before the temporary file is made there), and before the temporary file is renamed.
enum class SaveStep { Walked, Renaming };
// Called at each of those steps of every save in this process until replaced; empty for none.
void SetSaveStepHook(std::function<void(SaveStep)> hook);

} // namespace rv
