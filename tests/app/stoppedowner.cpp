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
    ClipboardOffer& offer = ClipboardOffer::Get();
    const unsigned long before = offer.RefreshCount();
    // Its output goes nowhere: a stopped program holding the test's output would hold its reader.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "xclip", &quiet, nullptr, const_cast<char* const*>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0)
        return;
    pid_ = pid;
    if (!WaitFor("the other program's offer",
            [&] { return offer.RefreshCount() > before && !offer.IsAsking() && (offer.*heard)(); }))
        return;
    stopped_ = ::kill(pid_, SIGSTOP) == 0;
}

StoppedClipboardOwner::~StoppedClipboardOwner()
{
    if (pid_ <= 0)
        return;
    // The program takes the clipboard back before the stopped one goes.
    PutOnClipboard(new wxTextDataObject(wxS("-")));
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    Settle();
}

} // namespace rv::test
