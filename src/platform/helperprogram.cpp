#include "platform/helperprogram.h"

#include <utility>
#include <wx/process.h>
#include <wx/utils.h>

namespace rv {

namespace {

// Lives until its helper ends; the toolkit tells it on the main thread.
class HelperWatch : public wxProcess {
public:
    explicit HelperWatch(std::function<void()> whenItFails) : whenItFails_(std::move(whenItFails)) { }

    void OnTerminate(int /*pid*/, int status) override
    {
        // Taken out first: what it does (a message box) runs an event loop, and nothing of this
        // object may be touched after it deleted itself.
        std::function<void()> failed = std::move(whenItFails_);
        delete this;
        if (status != 0 && failed)
            failed();
    }

private:
    std::function<void()> whenItFails_;
};

} // namespace

bool StartHelperProgram(const std::vector<wxString>& args, std::function<void()> whenItFails)
{
    if (args.empty() || args.front().empty())
        return false;
    std::vector<const wchar_t*> argv;
    argv.reserve(args.size() + 1);
    for (const wxString& arg : args)
        argv.push_back(arg.wc_str());
    argv.push_back(nullptr);
    auto* watch = new HelperWatch(std::move(whenItFails));
    if (wxExecute(argv.data(), wxEXEC_ASYNC, watch) <= 0) {
        delete watch;
        return false;
    }
    return true;
}

} // namespace rv
