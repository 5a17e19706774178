#include "core/fileio.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/utf8.h"

namespace rv {
namespace {

// The message for a failed step, with the system's reason when errno holds one.
std::wstring Describe(const std::string& path, const wchar_t* what)
{
    const int reason = errno;
    std::wstring message = what;
    message += L" '";
    message += DecodeUtf8(path);
    message += L"'";
    if (reason != 0) {
        message += L": ";
        message += DecodeUtf8(std::strerror(reason));
    }
    return message;
}

// A descriptor of a regular file open for reading, or -1. Non-blocking, so that opening a FIFO
// cannot hang before the type check.
int OpenRegularDescriptor(const std::string& path, struct stat& info, std::wstring& error)
{
    errno = 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = Describe(path, L"Cannot open file");
        return -1;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = 0;
        error = Describe(path, L"Not a regular file:");
        return -1;
    }
    return fd;
}

mode_t NewFileMode()
{
    // umask can only be read by setting it; the program changes it nowhere else.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The rename reaches the disk only with the folder's entry; a failure here loses nothing.
void SyncFolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace

std::FILE* OpenRegularFile(const std::string& path, std::wstring& error)
{
    struct stat info { };
    const int fd = OpenRegularDescriptor(path, info, error);
    if (fd < 0)
        return nullptr;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    errno = 0;
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        error = Describe(path, L"Cannot open file");
        ::close(fd);
    }
    return file;
}

bool ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& bytes)
{
    struct stat info { };
    std::wstring ignored;
    const int fd = OpenRegularDescriptor(path, info, ignored);
    if (fd < 0)
        return false;
    bool ok = static_cast<unsigned long long>(info.st_size) <= maxBytes;
    std::string content;
    if (ok)
        content.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
        } else if (n == 0) {
            break;
        } else if (content.size() + static_cast<std::size_t>(n) > maxBytes) {
            ok = false; // grew while read
        } else {
            content.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    if (ok)
        bytes = std::move(content);
    return ok;
}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

bool AtomicFileWriter::Open(const std::string& path, std::wstring& error)
{
    Discard();
    errno = 0;
    if (path.empty() || path.back() == '/') {
        error = Describe(path, L"Cannot create file");
        return false;
    }
    struct stat existing { };
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        errno = 0;
        error = Describe(path, L"Not a regular file:");
        return false;
    }
    errno = 0;
    // A hidden sibling: the same file system, so that the rename is atomic.
    const std::size_t slash = path.rfind('/');
    std::string pattern = slash == std::string::npos
        ? "." + path + ".XXXXXX"
        : path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        error = Describe(path, L"Cannot create file");
        return false;
    }
    path_ = path;
    tempPath_ = pattern;
    // mkstemp makes the file private; the result gets the target's mode or the usual one.
    const mode_t mode = exists ? (existing.st_mode & 07777) : NewFileMode();
    if (::fchmod(fd, mode) != 0 || (file_ = ::fdopen(fd, "wb")) == nullptr) {
        error = Describe(path, L"Cannot create file");
        ::close(fd);
        Discard();
        return false;
    }
    return true;
}

bool AtomicFileWriter::Commit(std::wstring& error)
{
    if (file_ == nullptr)
        return false;
    errno = 0;
    bool ok = std::fflush(file_) == 0 && !std::ferror(file_) && ::fsync(::fileno(file_)) == 0;
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (ok)
        ok = std::rename(tempPath_.c_str(), path_.c_str()) == 0;
    if (!ok) {
        error = Describe(path_, L"Error writing file");
        Discard();
        return false;
    }
    tempPath_.clear();
    SyncFolderOf(path_);
    return true;
}

void AtomicFileWriter::Discard()
{
    if (file_ != nullptr)
        std::fclose(file_);
    file_ = nullptr;
    if (!tempPath_.empty())
        ::unlink(tempPath_.c_str());
    tempPath_.clear();
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes)
{
    AtomicFileWriter writer;
    std::wstring error;
    if (!writer.Open(path, error))
        return false;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), writer.Stream()) != bytes.size())
        return false; // the writer's destructor removes the temporary file
    return writer.Commit(error);
}

} // namespace rv
