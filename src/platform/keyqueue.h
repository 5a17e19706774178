// Whether a key press from the display waits behind the event being handled: keys that come faster
// than the editor handles them (a fast typist, key repeat on a long line) each cost a layout of the
// line that the next one makes stale, and the screen fell behind the keys by as many layouts. The
// display connection's queue is read as the toolkit reads it, through the functions of the X and
// GDK libraries it loaded (see processsymbol.h), without taking anything from it.
#pragma once

namespace rv {

// True when a key press waits in the toolkit's queue or the display connection's; false when none
// does or it cannot be told (a display that is not an X server).
bool KeyPressWaiting();

} // namespace rv
