#include "diagram/fileio.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/string.h>

namespace rv {
namespace {

std::string ToUtf8(const wchar_t* text)
{
    if (text == nullptr)
        return std::string();
    return std::string(wxString(text).utf8_str());
}

std::wstring Describe(const std::string& path, const wchar_t* what)
{
    std::wstring message = what;
    message += L" '";
    message += wxString::FromUTF8(path.c_str()).ToStdWstring();
    message += L"'";
    if (errno != 0) {
        message += L": ";
        message += wxString(std::strerror(errno)).ToStdWstring();
    }
    return message;
}

} // namespace

std::string ResolvePath(const wchar_t* name, const wchar_t* baseFolder)
{
    std::string path = ToUtf8(name);
    if (path.empty() || path[0] == '/' || baseFolder == nullptr || baseFolder[0] == 0)
        return path;
    std::string folder = ToUtf8(baseFolder);
    if (folder.back() != '/')
        folder += '/';
    return folder + path;
}

std::FILE* OpenRegularFile(const std::string& path, std::wstring& error)
{
    errno = 0;
    // Non-blocking, so that opening a FIFO cannot hang before the type check.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = Describe(path, L"Cannot open file");
        return nullptr;
    }
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = 0;
        error = Describe(path, L"Not a regular file:");
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        error = Describe(path, L"Cannot open file");
        ::close(fd);
    }
    return file;
}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

bool AtomicFileWriter::Open(const std::string& path, std::wstring& error)
{
    Discard();
    errno = 0;
    struct stat st { };
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        error = Describe(path, L"Not a regular file:");
        return false;
    }
    path_ = path;
    std::string pattern = path + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        error = Describe(path, L"Cannot create file");
        return false;
    }
    tempPath_ = pattern;
    // mkstemp makes the file private; the result gets the target's mode or the usual one.
    mode_t mode = 0;
    if (exists) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    file_ = ::fdopen(fd, "wb");
    if (file_ == nullptr) {
        ::close(fd);
        error = Describe(path, L"Cannot create file");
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
        ok = ::rename(tempPath_.c_str(), path_.c_str()) == 0;
    if (!ok) {
        error = Describe(path_, L"Error writing file");
        Discard();
        return false;
    }
    tempPath_.clear();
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

} // namespace rv
