#include "core/fileio.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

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
        // What it is instead, as the user may not see it from the name (a link to a device).
        error += S_ISDIR(info.st_mode)                       ? L" (a folder)"
            : S_ISFIFO(info.st_mode)                         ? L" (a named pipe)"
            : S_ISSOCK(info.st_mode)                         ? L" (a socket)"
            : S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) ? L" (a device)"
                                                             : L"";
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
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

void SyncFolderOf(const std::string& path)
{
    const std::string folder = FolderOf(path);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// A file-size limit (ulimit -f) would otherwise kill the whole program, with every open worksheet,
// in the middle of a save; ignored, the write fails with EFBIG and the save reports it. Set for
// every save, so that nothing that changed the signal since can take it back.
void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

// Whether the link `info` in `folder` is one the kernel would not follow for a plain open: in a
// folder anyone may write to and only owners may delete from (/tmp), another user's link, unless
// that user owns the folder too. Such a link may have been put there to make a save of this user
// replace or create a file elsewhere.
bool IsForeignLinkInSharedFolder(const struct stat& info, const std::string& folder)
{
    struct stat shared { };
    return ::stat(folder.c_str(), &shared) == 0 && (shared.st_mode & S_ISVTX) != 0 && (shared.st_mode & S_IWOTH) != 0
        && info.st_uid != ::geteuid() && info.st_uid != shared.st_uid;
}

// The file a path names after its symbolic links: saving replaces that file, so the link stays a
// link and the file it leads to gets the new content. A link to a missing file leads to where the
// new file is made. The path is walked one name at a time and every link on the way is followed
// here, not by the kernel, so that each is checked where it lies: `foreign` names a link that is
// not followed (see IsForeignLinkInSharedFolder), a folder link as much as the last name.
bool FollowLinks(const std::string& path, std::string& target, std::string& foreign)
{
    constexpr int kMaxLinks = 40; // as the kernel's own bound
    foreign.clear();
    // The names still to walk, the next one last.
    std::vector<std::string> rest;
    const auto push = [&rest](const std::string& names) {
        std::vector<std::string> split;
        std::size_t at = 0;
        while (at <= names.size()) {
            const std::size_t slash = std::min(names.find('/', at), names.size());
            if (slash > at)
                split.push_back(names.substr(at, slash - at));
            at = slash + 1;
        }
        rest.insert(rest.end(), split.rbegin(), split.rend());
    };
    // What is walked so far, free of links: "" is the working folder, "/" the root.
    std::string walked = !path.empty() && path[0] == '/' ? "/" : "";
    const auto join = [](const std::string& folder, const std::string& name) {
        return folder.empty() ? name : folder == "/" ? "/" + name : folder + "/" + name;
    };
    push(path);
    int hops = 0;
    while (!rest.empty()) {
        const std::string name = std::move(rest.back());
        rest.pop_back();
        if (name == ".")
            continue;
        if (name == "..") {
            // What is walked holds no link, so its parent is its text without the last name.
            const std::size_t slash = walked.rfind('/');
            const std::string last = slash == std::string::npos ? walked : walked.substr(slash + 1);
            if (walked.empty() || last == "..")
                walked = join(walked, name);
            else if (walked != "/")
                walked = slash == std::string::npos ? std::string() : slash == 0 ? "/" : walked.substr(0, slash);
            continue;
        }
        const std::string next = join(walked, name);
        struct stat info { };
        if (::lstat(next.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            walked = next;
            continue;
        }
        if (IsForeignLinkInSharedFolder(info, walked.empty() ? "." : walked)) {
            foreign = next;
            errno = EACCES;
            return false;
        }
        if (++hops > kMaxLinks) {
            errno = ELOOP;
            return false;
        }
        std::string link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(next.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= link.size())
            return false;
        link.resize(static_cast<std::size_t>(n));
        if (link[0] == '/')
            walked = "/";
        push(link);
    }
    target = walked.empty() ? "." : walked;
    return true;
}

// The stem of the temporary names of a target, beside it; each save adds a unique part. A name
// too long for the folder keeps a prefix of the target's name and a hash of the whole, so that two
// long names still get two stems.
constexpr char kStemSuffix[] = ".saving";
constexpr char kUniqueLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kUniqueLength = 8; // '-' and seven letters

std::string TemporaryStemFor(const std::string& target)
{
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    long maxName = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    if (maxName <= 0)
        maxName = NAME_MAX;
    const std::size_t room = static_cast<std::size_t>(maxName) - 1 - (sizeof kStemSuffix - 1) - kUniqueLength;
    if (name.size() > room) {
        std::uint32_t hash = 2166136261u; // FNV-1a
        for (const char c : name)
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        char tag[16];
        std::snprintf(tag, sizeof tag, "~%08x", hash);
        std::size_t keep = room - std::strlen(tag);
        while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
            --keep; // not inside a UTF-8 sequence
        name = name.substr(0, keep) + tag;
    }
    return folder + "." + name + kStemSuffix;
}

std::string UniquePart()
{
    unsigned char bytes[kUniqueLength - 1] = {};
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        // Without the kernel's randomness: the process and the clock still differ between saves.
        static std::atomic<unsigned> counter { 0 };
        std::uint64_t mix = (std::uint64_t(::getpid()) << 32) ^ std::uint64_t(std::time(nullptr))
            ^ (std::uint64_t(counter++) * 0x9E3779B97F4A7C15ull) ^ std::uint64_t(std::clock());
        for (unsigned char& b : bytes) {
            mix = mix * 6364136223846793005ull + 1442695040888963407ull;
            b = static_cast<unsigned char>(mix >> 56);
        }
    }
    std::string part = "-";
    for (const unsigned char b : bytes)
        part += kUniqueLetters[b % (sizeof kUniqueLetters - 1)];
    return part;
}

// True when path still names the file open as fd.
bool StillNamed(int fd, const std::string& path)
{
    struct stat opened { };
    struct stat named { };
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev
        && opened.st_ino == named.st_ino;
}

// A save holds a lock on its temporary file until it has renamed it, so a file under the stem that
// can be locked belongs to no running save: a killed one left it, and it goes. Files of other users
// that cannot be opened or removed (a shared folder) are left alone; they block nothing, as every
// save takes a name of its own.
void RemoveStrayTemporaries(const std::string& stem)
{
    const std::size_t slash = stem.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : stem.substr(0, slash);
    const std::string stemName = slash == std::string::npos ? stem : stem.substr(slash + 1);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        // The stem alone is what saves of earlier versions left.
        if (name.substr(0, stemName.size()) != stemName
            || (name.size() != stemName.size() && name.size() != stemName.size() + kUniqueLength))
            continue;
        const std::string path
            = (slash == std::string::npos ? std::string() : stem.substr(0, slash + 1)) + entry->d_name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info { };
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && StillNamed(fd, path))
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(dir);
}

// A new temporary file under the stem, locked for this save. O_EXCL with O_NOFOLLOW makes sure
// that what is written is a new file of this process; a name taken is passed over.
int CreateTemporary(const std::string& stem, std::string& temporary)
{
    constexpr int kTries = 100;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        temporary = stem + UniquePart();
        errno = 0;
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        // Another save's clean-up may have taken the file between its making and this lock: it
        // removes it, and this save takes a new name.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(fd, temporary))
            return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// The extended attributes of the file saved over go to the new one: its access control list
// above all, without which the group's entry would take the mask's rights and named users' entries
// would be gone. False when one that matters could not be kept; the labels of security modules
// are the system's business and are given to the new file by it.
bool CopyExtendedAttributes(const std::string& from, int to)
{
    std::vector<char> names(1024);
    ssize_t length = 0;
    for (;;) {
        length = ::listxattr(from.c_str(), names.data(), names.size());
        if (length >= 0)
            break;
        if (errno != ERANGE)
            return errno == ENOTSUP; // nothing to keep where the file system has none
        const ssize_t needed = ::listxattr(from.c_str(), nullptr, 0);
        if (needed < 0)
            return false;
        names.resize(static_cast<std::size_t>(needed) + 1);
    }
    bool kept = true;
    std::vector<char> value;
    for (ssize_t at = 0; at < length;) {
        const char* name = names.data() + at;
        at += static_cast<ssize_t>(std::strlen(name)) + 1;
        const bool matters = std::strncmp(name, "security.", 9) != 0;
        ssize_t size = ::getxattr(from.c_str(), name, nullptr, 0);
        if (size >= 0) {
            value.resize(static_cast<std::size_t>(size) + 1);
            size = ::getxattr(from.c_str(), name, value.data(), value.size());
        }
        if (size < 0 || ::fsetxattr(to, name, value.data(), static_cast<std::size_t>(size), 0) != 0)
            kept = kept && !matters;
    }
    return kept;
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
    std::wstring ignored;
    return ReadRegularFile(path, maxBytes, bytes, ignored);
}

bool ReadRegularFile(
    const std::string& path, std::size_t maxBytes, std::string& bytes, std::wstring& error, FileIdentity* identity)
{
    struct stat info { };
    const int fd = OpenRegularDescriptor(path, info, error);
    if (fd < 0)
        return false;
    const auto tooLarge = [&](unsigned long long size) {
        errno = 0;
        error = Describe(path, L"File") + L" takes " + std::to_wstring(size) + L" bytes, at most "
            + std::to_wstring(maxBytes) + L" are read";
    };
    bool ok = static_cast<unsigned long long>(info.st_size) <= maxBytes;
    if (!ok)
        tooLarge(static_cast<unsigned long long>(info.st_size));
    std::string content;
    if (ok)
        content.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = Describe(path, L"Cannot read file");
            ok = false;
        } else if (n == 0) {
            break;
        } else if (content.size() + static_cast<std::size_t>(n) > maxBytes) {
            tooLarge(content.size() + static_cast<std::size_t>(n)); // grew while read
            ok = false;
        } else {
            content.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    if (ok) {
        bytes = std::move(content);
        if (identity != nullptr)
            *identity = { static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino) };
    }
    return ok;
}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

bool AtomicFileWriter::Open(const std::string& path, std::wstring& error)
{
    Discard();
    warning_.clear();
    IgnoreFileSizeSignal();
    errno = 0;
    if (path.empty() || path.back() == '/') {
        error = Describe(path, L"Cannot create file");
        return false;
    }
    std::string target;
    std::string foreign;
    if (!FollowLinks(path, target, foreign)) {
        if (foreign.empty()) {
            error = Describe(path, L"Cannot follow the link");
        } else {
            errno = 0;
            error = Describe(foreign, L"Not saved through the link")
                + L": it belongs to another user and lies in a shared folder (writable by all, sticky), where the "
                  L"system follows no such link either";
        }
        return false;
    }
    struct stat existing { };
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        errno = 0;
        error = Describe(path, L"Not a regular file:");
        return false;
    }
    // Two saves of one file (two instances of the program) each write a file of their own; the
    // later rename wins, and neither renames the other's half-written file into place.
    const std::string stem = TemporaryStemFor(target);
    RemoveStrayTemporaries(stem);
    std::string temporary;
    const int fd = CreateTemporary(stem, temporary);
    if (fd < 0) {
        error = Describe(path, L"Cannot create file");
        return false;
    }
    path_ = target;
    tempPath_ = temporary;
    if (exists) {
        struct stat made { };
        // The group is kept where the process may (it may not give the file a group it is no member
        // of); the owner that cannot be kept is said.
        if (::fstat(fd, &made) == 0 && (made.st_uid != existing.st_uid || made.st_gid != existing.st_gid)
            && ::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
            [[maybe_unused]] const int keptGroup = ::fchown(fd, static_cast<uid_t>(-1), existing.st_gid);
            if (made.st_uid != existing.st_uid)
                warning_ = L"The owner of '" + DecodeUtf8(path)
                    + L"' could not be kept: the saved file belongs to the user who saved it.";
        }
        if (existing.st_nlink > 1) {
            if (!warning_.empty())
                warning_ += L"\n";
            warning_ += L"'" + DecodeUtf8(path)
                + L"' had further names (hard links); they keep the content it had before this save.";
        }
    }
    // The result gets the target's mode or the usual one for a new file.
    const mode_t mode = exists ? (existing.st_mode & 07777) : NewFileMode();
    errno = 0;
    if (::fchmod(fd, mode) != 0) {
        error = Describe(path, L"Cannot create file");
        ::close(fd);
        Discard();
        return false;
    }
    // After the mode: an access control list sets the group's bits of the mode to its mask.
    if (exists && !CopyExtendedAttributes(target, fd)) {
        if (!warning_.empty())
            warning_ += L"\n";
        warning_ += L"The access rights (access control list) or other extended attributes of '" + DecodeUtf8(path)
            + L"' could not be kept: the saved file has only its owner's, group's and others' rights.";
    }
    errno = 0;
    if ((file_ = ::fdopen(fd, "wb")) == nullptr) {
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
    // Renamed while still open: the lock tells another save's clean-up that the file is in use.
    if (ok)
        ok = std::rename(tempPath_.c_str(), path_.c_str()) == 0;
    const int renameError = errno;
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (!ok) {
        if (renameError != 0)
            errno = renameError;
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

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::wstring& error)
{
    AtomicFileWriter writer;
    if (!writer.Open(path, error))
        return false;
    errno = 0;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), writer.Stream()) != bytes.size()) {
        error = Describe(path, L"Error writing file");
        return false; // the writer's destructor removes the temporary file
    }
    return writer.Commit(error);
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes)
{
    std::wstring ignored;
    return WriteFileAtomically(path, bytes, ignored);
}

} // namespace rv
