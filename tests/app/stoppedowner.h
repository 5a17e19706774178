// Other programs that hold the clipboard, for the tests of what a paste does when the clipboard's
// owner does not answer or answers slowly.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

#include "controls/clipboardoffer.h"

namespace rv::test {

// xclip offers `bytes` as `format` (xclip's own text formats when `format` is empty), written to
// `file` first, and is stopped (as `kill -STOP` stops it) once the program's own offer has heard
// of it (`heard`), so that no question of the program's is still under way when the test goes on.
// Going, it gives the clipboard back to the program before the stopped owner is killed.
class StoppedClipboardOwner {
public:
    StoppedClipboardOwner(const std::filesystem::path& file, const std::string& format, const std::string& bytes,
        bool (ClipboardOffer::*heard)());
    ~StoppedClipboardOwner();
    StoppedClipboardOwner(const StoppedClipboardOwner&) = delete;
    StoppedClipboardOwner& operator=(const StoppedClipboardOwner&) = delete;

    // False when xclip did not start or the program never heard of its offer.
    bool Started() const { return stopped_; }

private:
    pid_t pid_ = 0;
    bool stopped_ = false;
};

// The test program clipboard_owner offers `text` (written to `file` first) as text and hands it
// over as a program on a busy machine does: a large text goes in pieces, and it waits `pause`
// before each piece after the first. Ready once the program's own offer has heard of it; going, it
// gives the clipboard back to the program before the owner is ended.
class SlowClipboardOwner {
public:
    SlowClipboardOwner(const std::filesystem::path& file, const std::string& text, std::chrono::milliseconds pause);
    ~SlowClipboardOwner();
    SlowClipboardOwner(const SlowClipboardOwner&) = delete;
    SlowClipboardOwner& operator=(const SlowClipboardOwner&) = delete;

    // False when the owner did not start or the program never heard of its offer.
    bool Started() const { return ready_; }

private:
    pid_t pid_ = 0;
    bool ready_ = false;
};

} // namespace rv::test
