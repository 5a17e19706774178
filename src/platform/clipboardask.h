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
// it. Each sign of life of the owner (its answer, a piece of a transfer) starts the patience anew,
// and the patience runs only while the program waits for the owner: on a busy machine the
// program's own handling of a piece may take longer than the patience, and is no silence of the
// owner's. A transfer that goes on for more than a moment shows a window with what has come so far
// and a Cancel button, which ends the wait with nothing taken; the window is gone from the screen
// before the caller takes the data. The signs of life are the X events of the transfer, seen by a
// filter of GDK's; where there is none (not X), the wait is from the question.
//
// On X, data from another program is taken by the program itself rather than by GTK, which grows
// its buffer by each piece of a transfer in pieces (on a busy machine that copying, all received so
// far each time, outlasted the patience): each piece costs in proportion to its size, is shown to
// the caller as it comes, and the caller may end the transfer there. A transfer ended or given up
// is let run out without its pieces being read, so that the owner is not left waiting.
//
// Like the clipboard watch, the few GTK functions are looked up in the process; where they are not
// found the questions report no answer at once.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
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

// Sees the pieces of a transfer as they come, in order (where the program takes them itself; else
// not at all): false ends the transfer there, answered with nothing received.
using ClipboardPieces = std::function<bool(std::string_view piece)>;

// The bytes the owner hands over for the format `name`; `received` is false when it refused them
// (or `pieces` ended the transfer).
ClipboardReply AskClipboardData(const std::string& name, ClipboardWait& wait, std::string& bytes, bool& received,
    const ClipboardPieces& pieces = {});

// Tests: `piece` runs first in the program's handling of each piece of a transfer in pieces that
// it takes (a test makes the handling slow with it, or counts the pieces); `in`, once the data of a
// question is in and the window of its transfer gone, before the caller takes it.
struct ClipboardTransferHooks {
    std::function<void()> piece;
    std::function<void()> in;
};
// Returns the hooks before.
ClipboardTransferHooks SetClipboardTransferHooks(ClipboardTransferHooks hooks);

} // namespace rv
