// A C function of a library the toolkit has loaded into the process (GTK, GLib, fontconfig), looked
// up by name: the few calls the toolkit does not pass on are made without linking, and without
// the headers of, those libraries a second time. Null when the process has no such function.
#pragma once

#include <dlfcn.h>

namespace rv {

template <typename Fn> Fn ProcessSymbol(const char* name) { return reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, name)); }

} // namespace rv
