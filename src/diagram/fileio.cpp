/*
 * Turns wide file names into UTF-8 paths and opens them as C streams. ResolvePath joins a relative
 * name to a base folder. FOpenWide checks the mode, hands plain reads to OpenRegularFile, and
 * opens every other mode itself, keeping the stream only when the descriptor is a regular file.
 */
#include "diagram/fileio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/string.h>

#include "core/fileio.h"

namespace rv {
namespace {

std::string ToUtf8(const wchar_t* text)
{
    if (text == nullptr)
        return std::string();
    return std::string(wxString(text).utf8_str());
}

} // namespace

std::string ResolvePath(const wchar_t* name, const wchar_t* baseFolder)
{
    std::string path = ToUtf8(name);
    // An empty name, an absolute name or a missing folder leaves the name unchanged; "data.txt"
    // with the folder "/tables" gives "/tables/data.txt".
    if (path.empty() || path[0] == '/' || baseFolder == nullptr || baseFolder[0] == 0)
        return path;
    std::string folder = ToUtf8(baseFolder);
    if (folder.back() != '/')
        folder += '/';
    return folder + path;
}

std::FILE* FOpenWide(const wchar_t* path, const wchar_t* mode)
{
    if (path == nullptr || path[0] == 0 || mode == nullptr)
        return nullptr;
    std::string narrowMode;
    bool plus = false;
    // Each of r, w, a, b and + is copied as one byte for fdopen; any other character refuses the
    // whole mode.
    for (const wchar_t* m = mode; *m != 0; ++m) {
        if (*m != L'r' && *m != L'w' && *m != L'a' && *m != L'b' && *m != L'+')
            return nullptr;
        plus = plus || *m == L'+';
        narrowMode += static_cast<char>(*m);
    }
    const std::string file = ResolvePath(path, nullptr);
    // The first character picks the kind, so a mode that begins with b or + reaches no branch
    // below and is refused.
    const wchar_t kind = mode[0];
    if (kind == L'r' && !plus) {
        std::wstring ignored;
        return OpenRegularFile(file, ignored);
    }
    int flags = (plus ? O_RDWR : (kind == L'r' ? O_RDONLY : O_WRONLY)) | O_NONBLOCK | O_CLOEXEC;
    if (kind == L'w')
        flags |= O_CREAT;
    else if (kind == L'a')
        flags |= O_CREAT | O_APPEND;
    else if (kind != L'r')
        return nullptr;
    // Opened before anything is cut, non-blocking so that a FIFO cannot hang the open: the type is
    // checked on the descriptor itself, and only a regular file is truncated.
    const int fd = ::open(file.c_str(), flags, 0666);
    if (fd < 0)
        return nullptr;
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || (kind == L'w' && ::ftruncate(fd, 0) != 0)) {
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* stream = ::fdopen(fd, narrowMode.c_str());
    // The stream owns the descriptor once fdopen succeeds; only a failed fdopen leaves it to be
    // closed here.
    if (stream == nullptr)
        ::close(fd);
    return stream;
}

} // namespace rv
