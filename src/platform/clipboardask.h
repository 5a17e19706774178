// Questions to the program that owns the clipboard, each waited for a bounded time. Any program on
// the desktop can take the clipboard and then not answer (stopped, hung, or so by design); the
// toolkit's own questions wait for GTK's time limit of half a minute each, with the window frozen,
// and a paste asks several. These ask GTK for the answer to come back by itself and wait only for
// the time given, letting the toolkit deliver clipboard and drawing events, but not the user's
// input, meanwhile. An answer that comes after the wait ended is dropped.
//
// Like the clipboard watch, the few GTK functions are looked up in the process; where they are not
// found the questions report no answer at once.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace rv {

// Whether the questions can be asked here at all (GTK underneath); without, the toolkit's own
// questions are all there is.
bool CanAskClipboard();

enum class ClipboardReply {
    kAnswered, // the owner answered (possibly with nothing)
    kSilent, // no answer within the wait
};

// The names of the formats the clipboard offers (empty when nobody owns it).
ClipboardReply AskClipboardFormats(std::chrono::milliseconds wait, std::vector<std::string>& formats);

// The bytes the owner hands over for the format `name`; `received` is false when it refused them.
ClipboardReply AskClipboardData(
    const std::string& name, std::chrono::milliseconds wait, std::string& bytes, bool& received);

} // namespace rv
