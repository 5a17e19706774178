#include "platform/scrollbars.h"

#include <wx/window.h>

#include "platform/processsymbol.h"

namespace rv {
namespace {

// The native widget under the window when it is a GTK scrolled window (the toolkit makes one for a
// window with a scroll style), else null.
void* ScrolledWidget(const wxWindow* window)
{
#if defined(__WXGTK__)
    using TypeFn = unsigned long (*)();
    using IsAFn = int (*)(void* instance, unsigned long type);
    const auto scrolledType = ProcessSymbol<TypeFn>("gtk_scrolled_window_get_type");
    const auto isA = ProcessSymbol<IsAFn>("g_type_check_instance_is_a");
    void* widget = window != nullptr ? window->GetHandle() : nullptr;
    if (widget == nullptr || scrolledType == nullptr || isA == nullptr || isA(widget, scrolledType()) == 0)
        return nullptr;
    return widget;
#else
    (void)window;
    return nullptr;
#endif
}

} // namespace

bool UseClassicScrollbars(wxWindow* window)
{
    using SetFn = void (*)(void* scrolled, int overlay);
    const auto set = ProcessSymbol<SetFn>("gtk_scrolled_window_set_overlay_scrolling");
    void* scrolled = ScrolledWidget(window);
    if (scrolled == nullptr || set == nullptr)
        return false;
    set(scrolled, 0);
    return true;
}

bool HasFadingScrollbars(const wxWindow* window)
{
    using GetFn = int (*)(void* scrolled);
    const auto get = ProcessSymbol<GetFn>("gtk_scrolled_window_get_overlay_scrolling");
    void* scrolled = ScrolledWidget(window);
    return scrolled != nullptr && get != nullptr && get(scrolled) != 0;
}

} // namespace rv
