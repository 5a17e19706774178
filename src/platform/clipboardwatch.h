// Telling when the clipboard changes hands, whoever copied. wxWidgets 3.2 on GTK sends
// wxEVT_CLIPBOARD_CHANGED only as the answer to wxClipboard::IsSupportedAsync, never by itself when
// another program (or this one) puts something on the clipboard; GTK itself tells through the
// "owner-change" signal of the clipboard selection. This layer connects to that signal.
//
// The toolkit has already loaded GTK into the process, so its few functions are looked up there
// rather than built against its headers; when they are not found (another toolkit underneath),
// the watch is simply not watching and its users ask the clipboard themselves.
#pragma once

#include <functional>

namespace rv {

class ClipboardWatch {
public:
    // `changed` runs on the user-interface thread inside the toolkit's signal: it must not open the
    // clipboard there, only note the change (post an event, set a flag).
    explicit ClipboardWatch(std::function<void()> changed);
    ~ClipboardWatch();
    ClipboardWatch(const ClipboardWatch&) = delete;
    ClipboardWatch& operator=(const ClipboardWatch&) = delete;

    // Whether changes are reported at all.
    bool IsWatching() const { return handler_ != 0; }

private:
    static void OnOwnerChange(void* clipboard, void* event, void* self);

    std::function<void()> changed_;
    void* clipboard_ = nullptr;
    unsigned long handler_ = 0;
};

} // namespace rv
