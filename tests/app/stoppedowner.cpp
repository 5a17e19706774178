#include "stoppedowner.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <wx/dataobj.h>

#include "support/settle.h"

namespace rv::test {
namespace {

// Starts `argv` (null-terminated, the program found on the path or by its path) with its output
// going nowhere (a stopped program holding the test's output would hold its reader), and waits
// until the program's own offer has heard of what it offers; 0 when it did not start. `heard` is
// false when the offer never came.
pid_t StartOwner(const std::vector<const char*>& argv, bool (ClipboardOffer::*heardOf)(), bool& heard)
{
    ClipboardOffer& offer = ClipboardOffer::Get();
    const unsigned long before = offer.RefreshCount();
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &quiet, nullptr, const_cast<char* const*>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0)
        return 0;
    heard = WaitFor("the other program's offer",
        [&] { return offer.RefreshCount() > before && !offer.IsAsking() && (offer.*heardOf)(); });
    return pid;
}

// The program takes the clipboard back before the other owner goes.
void EndOwner(pid_t pid)
{
    if (pid <= 0)
        return;
    PutOnClipboard(new wxTextDataObject(wxS("-")));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    Settle();
}

} // namespace

StoppedClipboardOwner::StoppedClipboardOwner(const std::filesystem::path& file, const std::string& format,
    const std::string& bytes, bool (ClipboardOffer::*heard)())
{
    std::ofstream(file, std::ios::binary) << bytes;
    const std::string path = file.string();
    std::vector<const char*> argv = { "xclip", "-quiet", "-selection", "clipboard" };
    if (!format.empty()) {
        argv.push_back("-t");
        argv.push_back(format.c_str());
    }
    argv.push_back("-i");
    argv.push_back(path.c_str());
    argv.push_back(nullptr);
    bool offered = false;
    pid_ = StartOwner(argv, heard, offered);
    if (offered)
        stopped_ = ::kill(pid_, SIGSTOP) == 0;
}

StoppedClipboardOwner::~StoppedClipboardOwner() { EndOwner(pid_); }

SlowClipboardOwner::SlowClipboardOwner(
    const std::filesystem::path& file, const std::string& text, std::chrono::milliseconds pause)
{
    std::ofstream(file, std::ios::binary) << text;
    const std::string path = file.string();
    const std::string milliseconds = std::to_string(pause.count());
    const std::vector<const char*> argv
        = { RV_CLIPBOARD_OWNER, "--pause", milliseconds.c_str(), "--file", path.c_str(), nullptr };
    pid_ = StartOwner(argv, &ClipboardOffer::HasText, ready_);
}

SlowClipboardOwner::~SlowClipboardOwner() { EndOwner(pid_); }

} // namespace rv::test
