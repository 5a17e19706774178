/*
 * Asks GTK for the minimum width of the native widget under a window through a function looked up
 * in the running process, and gives 0 for a null window or handle, a missing GTK function, a
 * non-positive answer or any other toolkit.
 */
#include "platform/nativewidth.h"

#include <wx/window.h>

#include "platform/processsymbol.h"

namespace rv {

int NativeMinimumWidth(wxWindow* window)
{
#if defined(__WXGTK__)
    using PreferredWidthFn = void (*)(void* widget, int* minimum, int* natural);
    const auto preferred = ProcessSymbol<PreferredWidthFn>("gtk_widget_get_preferred_width");
    if (window == nullptr || window->GetHandle() == nullptr || preferred == nullptr)
        return 0;
    int minimum = 0;
    int natural = 0;
    preferred(window->GetHandle(), &minimum, &natural);
    return minimum > 0 ? minimum : 0;
#else
    (void)window;
    return 0;
#endif
}

} // namespace rv
