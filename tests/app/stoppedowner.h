// Another program that holds the clipboard and answers nothing, for the tests of what a paste does
// when the clipboard's owner does not answer.
#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>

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

} // namespace rv::test
