// Questions to the program that owns the clipboard, each waited for a bounded time. Any program on
// the desktop can take the clipboard and then not answer (stopped, hung, or so by design); the
// toolkit's own questions wait for GTK's time limit of half a minute each, with the window frozen,
// and a paste asks several. These ask GTK for the answer to come back by itself and wait only for
// the time given, letting the toolkit deliver clipboard and drawing events, but not the user's
// input, meanwhile (a long transfer's window, modal, takes it alone). An answer that comes after
// the wait ended is dropped.
//
// The time given is patience with silence, not a limit on the whole transfer: an owner hands a
// large text over in pieces (on X, each written when the one before is taken), and a busy machine
// may take longer for 100 million digits than any fixed limit, while every piece comes well within
// it. Each sign of life of the owner (its answer, a piece of a transfer) starts the patience anew.
// A transfer that goes on for more than a moment shows a window with what has come so far and a
// Cancel button, which ends the wait with nothing taken. The signs of life are the X events of the
// transfer, seen by a filter of GDK's; where there is none (not X), the wait is from the question.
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
    kSilent, // no sign of life within the patience
    kCancelled, // the user ended the wait
};

// How one question is waited for, and what the wait saw.
struct ClipboardWait {
    // The owner is given up when it shows no sign of life for this long: after the question
    // (`firstPatience`, which a paste that waited already may make shorter), and then between the
    // pieces of a transfer under way (`patience`).
    std::chrono::milliseconds firstPatience { 0 };
    std::chrono::milliseconds patience { 0 };
    // A transfer under way for longer than this shows the window with Cancel.
    std::chrono::milliseconds windowAfter { 0 };
    // Out: how long the owner left the question without any sign of life, up to its first one (the
    // whole wait when it gave none).
    std::chrono::milliseconds silence { 0 };
};

// The names of the formats the clipboard offers (empty when nobody owns it).
ClipboardReply AskClipboardFormats(ClipboardWait& wait, std::vector<std::string>& formats);

// The bytes the owner hands over for the format `name`; `received` is false when it refused them.
ClipboardReply AskClipboardData(const std::string& name, ClipboardWait& wait, std::string& bytes, bool& received);

} // namespace rv
