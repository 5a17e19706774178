// Opening the files that graph records and value tables name, and writing value-table files.
//
// A file name found inside a worksheet or a record is outside input: it is resolved against the
// worksheet's folder when relative, and only a regular file is opened (a FIFO or a device would block
// or never end). Writing goes to a sibling temporary file that replaces the target only when complete.
#pragma once

#include <cstdio>
#include <string>

namespace rv {

// The path as the file system sees it (UTF-8), relative names joined to baseFolder when given.
std::string ResolvePath(const wchar_t* name, const wchar_t* baseFolder);

// Opens a regular file for reading ("rb"); null and a message in `error` otherwise.
std::FILE* OpenRegularFile(const std::string& path, std::wstring& error);

// A file written to a temporary sibling and renamed over the target by Commit.
class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // False and a message when the temporary file cannot be created.
    bool Open(const std::string& path, std::wstring& error);
    std::FILE* Stream() const { return file_; }
    // Flushes, syncs and renames; false and a message when any of that fails (the target is then
    // untouched). Without Commit the temporary file is removed.
    bool Commit(std::wstring& error);

private:
    void Discard();

    std::string path_;
    std::string tempPath_;
    std::FILE* file_ = nullptr;
};

} // namespace rv
