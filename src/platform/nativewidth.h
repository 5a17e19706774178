// The width the native widget under a window asks for. The toolkit's best size of a notebook on GTK
// counts its pages only: tabs whose labels are wider than the pages were cut off at the dialog's
// edge (and GTK complained of a notebook given less than its tabs need).
#pragma once

class wxWindow;

namespace rv {

// The native widget's minimum width in pixels; 0 where the toolkit has none to ask.
int NativeMinimumWidth(wxWindow* window);

} // namespace rv
