/*
 * Replaces a file by writing the new bytes into a hidden sibling made by mkstemp, setting its
 * permissions, flushing and closing it, renaming it over the target and then flushing the folder,
 * removing the sibling on any failure. Reading opens the file once, checks through that same
 * descriptor that it is a regular file, and enforces the size limit both before and during the
 * read. A small owner type closes each descriptor on every return path.
 */
#include "app/atomicfile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace rv {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) { }
    ~FileDescriptor() { Close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }
    // Clears the member before closing so the destructor never closes the same number twice; an
    // already closed descriptor counts as success.
    bool Close()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || close(fd) == 0;
    }

private:
    int fd_;
};

bool WriteAll(int fd, std::string_view bytes)
{
    // write may take fewer bytes than asked; the loop drops what was taken and retries an
    // interrupted call, so false means a real error.
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

mode_t NewFileMode()
{
    // umask can only be read by setting it; the program changes it nowhere else.
    const mode_t mask = umask(0);
    umask(mask);
    // With a umask of 022 this yields 0644.
    return 0666 & ~mask;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // "notes.txt" gives ".", "/notes.txt" gives "/", and "/a/b.txt" gives "/a".
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The rename reaches the disk only with the folder's entry; a failure here loses nothing.
void SyncFolder(const std::string& folder)
{
    FileDescriptor dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0)
        fsync(dir.Get());
}

} // namespace

bool WriteFileAtomically(const wxString& path, std::string_view bytes)
{
    const std::string target(path.utf8_str());
    if (target.empty())
        return false;
    struct stat existing { };
    const bool exists = stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode))
        return false;
    const mode_t mode = exists ? (existing.st_mode & 07777) : NewFileMode();

    const std::string folder = FolderOf(target);
    const std::size_t slash = target.rfind('/');
    // "/a/b.txt" becomes "/a/.b.txt.XXXXXX": the sibling stays in the target's folder so the
    // rename replaces the target in place, and mkstemp fills in the six X characters.
    std::string temporary = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + "."
        + target.substr(slash == std::string::npos ? 0 : slash + 1) + ".XXXXXX";
    FileDescriptor file(mkstemp(temporary.data()));
    if (file.Get() < 0)
        return false;
    // mkstemp creates the sibling with owner-only permissions, so fchmod has to set the target's
    // mode before the content is flushed.
    const bool written = WriteAll(file.Get(), bytes) && fchmod(file.Get(), mode) == 0 && fsync(file.Get()) == 0;
    // Close is checked because it can report a failed write; the rename happens only once the
    // content is complete, flushed and closed.
    if (!file.Close() || !written || std::rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    SyncFolder(folder);
    return true;
}

bool ReadRegularFile(const wxString& path, std::size_t maxBytes, std::string& bytes)
{
    const std::string name(path.utf8_str());
    // O_NONBLOCK keeps the open from waiting on a pipe with no writer; fstat on the same
    // descriptor then rejects it, so the file checked is the file read.
    FileDescriptor file(open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info { };
    if (file.Get() < 0 || fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    if (static_cast<unsigned long long>(info.st_size) > maxBytes)
        return false;
    std::string content;
    content.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(file.Get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            break;
        if (content.size() + static_cast<std::size_t>(n) > maxBytes)
            return false; // grew while read
        content.append(buffer, static_cast<std::size_t>(n));
    }
    bytes = std::move(content);
    return true;
}

} // namespace rv
