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
#include <utility>
#include <vector>

#include "core/utf8.h"

namespace rv {
namespace {

std::function<void(SaveStep)>& StepHook()
{
    static std::function<void(SaveStep)> hook;
    return hook;
}

void Reached(SaveStep step)
{
    if (StepHook())
        StepHook()(step);
}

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

// A descriptor closed with its owner.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) { }
    ~Descriptor() { Reset(); }
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) { }
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        if (this != &other) {
            Reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    int Get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }
    bool Valid() const { return fd_ >= 0; }
    void Reset()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

// A folder held for the names in it, without the right to read it: only the right to pass through
// it is needed to walk it, as for a path.
Descriptor OpenFolderAt(int at, const char* name)
{
    return Descriptor(::openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The rename reaches the disk only with the folder's entry; a failure here loses nothing.
void SyncFolder(int folder)
{
    const Descriptor dir(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Valid())
        ::fsync(dir.Get());
}

// A file-size limit (ulimit -f) would otherwise kill the whole program, with every open worksheet,
// in the middle of a save; ignored, the write fails with EFBIG and the save reports it. Set for
// every save, so that nothing that changed the signal since can take it back.
void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

// Whether the link `info` in `folder` is one the kernel would not follow for a plain open: in a
// folder anyone may write to and only owners may delete from (/tmp), another user's link, unless
// that user owns the folder too. Such a link may have been put there to make a save of this user
// replace or create a file elsewhere.
bool IsForeignLinkInSharedFolder(const struct stat& info, int folder)
{
    struct stat shared { };
    return ::fstat(folder, &shared) == 0 && (shared.st_mode & S_ISVTX) != 0 && (shared.st_mode & S_IWOTH) != 0
        && info.st_uid != ::geteuid() && info.st_uid != shared.st_uid;
}

// Where a path leads for a save: the folder the file lies in, held open, the file's name in it, and
// the path as walked for messages.
struct WalkedPath {
    Descriptor folder;
    std::string name; // empty when the path ends in a folder
    std::string text;
    std::string foreign; // the link not followed, when the walk stopped at one
    bool linkFailed = false; // a loop of links or one that cannot be read
};

// The file a path names after its symbolic links: saving replaces that file, so the link stays a
// link and the file it leads to gets the new content. A link to a missing file leads to where the
// new file is made. The path is walked one name at a time from folders held open, and every link
// on the way is followed here, not by the kernel, so that each is checked where it lies: `foreign`
// names a link that is not followed (see IsForeignLinkInSharedFolder), a folder link as much as
// the last name. The folder reached is held, not named again: a folder of the path that another
// user swaps for a link after the walk cannot turn the save to where that link leads.
bool FollowLinks(const std::string& path, WalkedPath& walk)
{
    constexpr int kMaxLinks = 40; // as the kernel's own bound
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
    // The folders walked so far, free of links, the last the one the walk is in; and their text:
    // "" is the working folder, "/" the root.
    std::vector<Descriptor> folders;
    const bool absolute = !path.empty() && path[0] == '/';
    std::string walked = absolute ? "/" : "";
    const auto join = [](const std::string& folder, const std::string& name) {
        return folder.empty() ? name : folder == "/" ? "/" + name : folder + "/" + name;
    };
    const auto startAt = [&folders](const char* root) {
        folders.clear();
        folders.push_back(OpenFolderAt(AT_FDCWD, root));
        return folders.back().Valid();
    };
    walk.name.clear();
    walk.foreign.clear();
    walk.linkFailed = false;
    if (!startAt(absolute ? "/" : "."))
        return false;
    push(path);
    int hops = 0;
    while (!rest.empty()) {
        const std::string name = std::move(rest.back());
        rest.pop_back();
        walk.name.clear();
        if (name == ".")
            continue;
        if (name == "..") {
            // What is walked holds no link, so its parent is the folder before it, or the text
            // without the last name.
            const std::size_t slash = walked.rfind('/');
            const std::string last = slash == std::string::npos ? walked : walked.substr(slash + 1);
            if (walked.empty() || last == "..")
                walked = join(walked, name);
            else if (walked != "/")
                walked = slash == std::string::npos ? std::string() : slash == 0 ? "/" : walked.substr(0, slash);
            if (folders.size() > 1) {
                folders.pop_back();
            } else {
                folders.back() = OpenFolderAt(folders.back().Get(), "..");
                if (!folders.back().Valid())
                    return false;
            }
            continue;
        }
        const int at = folders.back().Get();
        const std::string next = join(walked, name);
        struct stat info { };
        if (::fstatat(at, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(info.st_mode)) {
            if (rest.empty()) {
                // The last name: the file, made or replaced by a rename in the folder held.
                walked = next;
                walk.name = name;
                break;
            }
            Descriptor folder = OpenFolderAt(at, name.c_str());
            if (!folder.Valid()) {
                // Made a link since it was looked at: walked again as one.
                struct stat now { };
                if ((errno == ELOOP || errno == ENOTDIR) && ++hops <= kMaxLinks
                    && ::fstatat(at, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(now.st_mode)) {
                    rest.push_back(name);
                    continue;
                }
                return false;
            }
            walked = next;
            folders.push_back(std::move(folder));
            continue;
        }
        if (IsForeignLinkInSharedFolder(info, at)) {
            walk.foreign = next;
            errno = EACCES;
            return false;
        }
        if (++hops > kMaxLinks) {
            walk.linkFailed = true;
            walk.text = next;
            errno = ELOOP;
            return false;
        }
        std::string link(PATH_MAX, '\0');
        const ssize_t n = ::readlinkat(at, name.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) {
            walk.linkFailed = true;
            walk.text = next;
            return false;
        }
        link.resize(static_cast<std::size_t>(n));
        if (link[0] == '/') {
            walked = "/";
            if (!startAt("/"))
                return false;
        }
        push(link);
    }
    walk.text = walked.empty() ? "." : walked;
    walk.folder = std::move(folders.back());
    return true;
}

// The stem of the temporary names of a target, beside it; each save adds a unique part. A name
// too long for the folder keeps a prefix of the target's name and a hash of the whole, so that two
// long names still get two stems.
constexpr char kStemSuffix[] = ".saving";
constexpr char kUniqueLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kUniqueLength = 8; // '-' and seven letters

std::string TemporaryStemFor(int folder, const std::string& target)
{
    std::string name = target;
    long maxName = ::fpathconf(folder, _PC_NAME_MAX);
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
    return "." + name + kStemSuffix;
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

// True when `name` in `folder` still names the file open as fd.
bool StillNamed(int fd, int folder, const std::string& name)
{
    struct stat opened { };
    struct stat named { };
    return ::fstat(fd, &opened) == 0 && ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0
        && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// A save holds a lock on its temporary file until it has renamed it, so a file under the stem that
// can be locked belongs to no running save: a killed one left it, and it goes. Files of other users
// that cannot be opened or removed (a shared folder) are left alone; they block nothing, as every
// save takes a name of its own.
void RemoveStrayTemporaries(int folder, const std::string& stem)
{
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0)
        return;
    DIR* dir = ::fdopendir(listed);
    if (dir == nullptr) {
        ::close(listed);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name(entry->d_name);
        // The stem alone is what saves of earlier versions left.
        if (name.compare(0, stem.size(), stem) != 0
            || (name.size() != stem.size() && name.size() != stem.size() + kUniqueLength))
            continue;
        const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info { };
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && StillNamed(fd, folder, name))
            ::unlinkat(folder, name.c_str(), 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// A new temporary file under the stem, locked for this save. O_EXCL with O_NOFOLLOW makes sure
// that what is written is a new file of this process; a name taken is passed over.
int CreateTemporary(int folder, const std::string& stem, std::string& temporary)
{
    constexpr int kTries = 100;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        temporary = stem + UniquePart();
        errno = 0;
        const int fd = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        // Another save's clean-up may have taken the file between its making and this lock: it
        // removes it, and this save takes a new name.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(fd, folder, temporary))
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
bool CopyExtendedAttributes(int folder, const std::string& fromName, const struct stat& from, int to)
{
    // Read from the file itself where it may be opened, else by its name in the folder held (a
    // file without read rights for its owner); never through a link put in its place.
    const Descriptor opened(::openat(folder, fromName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat openedInfo { };
    const bool byDescriptor = opened.Valid() && ::fstat(opened.Get(), &openedInfo) == 0
        && openedInfo.st_dev == from.st_dev && openedInfo.st_ino == from.st_ino;
    const std::string byName = "/proc/self/fd/" + std::to_string(folder) + "/" + fromName;
    const auto list = [&](char* names, std::size_t size) {
        return byDescriptor ? ::flistxattr(opened.Get(), names, size) : ::llistxattr(byName.c_str(), names, size);
    };
    const auto get = [&](const char* name, void* value, std::size_t size) {
        return byDescriptor ? ::fgetxattr(opened.Get(), name, value, size)
                            : ::lgetxattr(byName.c_str(), name, value, size);
    };
    std::vector<char> names(1024);
    ssize_t length = 0;
    for (;;) {
        length = list(names.data(), names.size());
        if (length >= 0)
            break;
        if (errno != ERANGE)
            return errno == ENOTSUP; // nothing to keep where the file system has none
        const ssize_t needed = list(nullptr, 0);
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
        ssize_t size = get(name, nullptr, 0);
        if (size >= 0) {
            value.resize(static_cast<std::size_t>(size) + 1);
            size = get(name, value.data(), value.size());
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
    WalkedPath walk;
    if (!FollowLinks(path, walk)) {
        if (!walk.foreign.empty()) {
            errno = 0;
            error = Describe(walk.foreign, L"Not saved through the link")
                + L": it belongs to another user and lies in a shared folder (writable by all, sticky), where the "
                  L"system follows no such link either";
        } else {
            error = Describe(path, walk.linkFailed ? L"Cannot follow the link" : L"Cannot create file");
        }
        return false;
    }
    Reached(SaveStep::Walked);
    // Everything below happens in the folder walked to, by the name in it, never by the path again.
    const int folder = walk.folder.Get();
    struct stat existing { };
    const bool exists = !walk.name.empty() && ::fstatat(folder, walk.name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (walk.name.empty() || (exists && !S_ISREG(existing.st_mode))) {
        // A link in the file's place now was put there after the walk, which followed it or found
        // none: it is not followed a second time, unchecked.
        errno = 0;
        error = Describe(path, L"Not a regular file:");
        return false;
    }
    // Two saves of one file (two instances of the program) each write a file of their own; the
    // later rename wins, and neither renames the other's half-written file into place.
    const std::string stem = TemporaryStemFor(folder, walk.name);
    RemoveStrayTemporaries(folder, stem);
    std::string temporary;
    const int fd = CreateTemporary(folder, stem, temporary);
    if (fd < 0) {
        error = Describe(path, L"Cannot create file");
        return false;
    }
    path_ = walk.text;
    name_ = walk.name;
    tempName_ = temporary;
    folder_ = walk.folder.Release();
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
    if (exists && !CopyExtendedAttributes(folder_, name_, existing, fd)) {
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
    if (ok) {
        Reached(SaveStep::Renaming);
        ok = ::renameat(folder_, tempName_.c_str(), folder_, name_.c_str()) == 0;
    }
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
    tempName_.clear();
    SyncFolder(folder_);
    Discard();
    return true;
}

void AtomicFileWriter::Discard()
{
    if (file_ != nullptr)
        std::fclose(file_);
    file_ = nullptr;
    if (!tempName_.empty() && folder_ >= 0)
        ::unlinkat(folder_, tempName_.c_str(), 0);
    tempName_.clear();
    if (folder_ >= 0)
        ::close(folder_);
    folder_ = -1;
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

void SetSaveStepHook(std::function<void(SaveStep)> hook) { StepHook() = std::move(hook); }

bool WriteFileAtomically(const std::string& path, std::string_view bytes)
{
    std::wstring ignored;
    return WriteFileAtomically(path, bytes, ignored);
}

} // namespace rv
