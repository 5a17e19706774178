// Questions to the program that owns the clipboard, each waited for a bounded time. Any program on
// the desktop can take the clipboard and then not answer (stopped, hung, or so by design); the
// toolkit's own questions wait for GTK's time limit of half a minute each, with the window frozen,
// and a paste asks several. These ask GTK for the answer to come back by itself and wait only for
// the time given, letting the toolkit deliver clipboard and drawing events, but not the user's
// input, meanwhile. An answer that comes after the wait ended is dropped.
//
// Like the clipboard watch, the few GTK functions are looked up in the process; where they are not
// found the questions report no answer at once. The question that reads a payload in pieces talks
// to the X server itself, through Xlib.
#pragma once

#include <chrono>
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
    kSilent, // no answer within the wait
};

// The names of the formats the clipboard offers (empty when nobody owns it).
ClipboardReply AskClipboardFormats(std::chrono::milliseconds wait, std::vector<std::string>& formats);

// The bytes the owner hands over for the format `name`; `received` is false when it refused them.
ClipboardReply AskClipboardData(
    const std::string& name, std::chrono::milliseconds wait, std::string& bytes, bool& received);

// What the owner handed over to AskClipboardPieces.
struct ClipboardPieces {
    bool read = false; // the owner's bytes were read (else they cannot be had here)
    bool whole = false; // up to the last piece, within the wait
};

// The bytes the owner hands over for the format `name`, given to `piece` a piece at a time as they
// come (a megabyte at most each) and kept nowhere, so that a payload can be judged before it is
// asked for whole: the toolkit takes a payload only whole, into memory, however long that takes.
// The owner is asked through a connection of this program's own to the X display the toolkit
// shows on, closed again before this returns. Without an X display, when this program holds the
// clipboard itself, or when the owner refuses the format, `read` stays false. An owner that hands
// a large payload over in pieces is taken to its last piece, within the wait, so that it is free
// to answer the next question; the pieces after one that is not 8-bit text are not read.
ClipboardReply AskClipboardPieces(const std::string& name, std::chrono::milliseconds wait,
    const std::function<void(std::string_view)>& piece, ClipboardPieces& pieces);

} // namespace rv
