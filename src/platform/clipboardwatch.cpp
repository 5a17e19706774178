/*
 * Connects a callback to the GTK clipboard's "owner-change" signal, using GTK and GLib functions
 * looked up in the running process. The constructor resolves the functions, interns the CLIPBOARD
 * atom, fetches that clipboard and connects OnOwnerChange with the watch itself as data. The
 * destructor disconnects that same handler.
 */
#include "platform/clipboardwatch.h"

#include <utility>

#include "platform/processsymbol.h"

namespace rv {
namespace {

// The GTK and GLib functions used, with their C signatures (pointers stand for the opaque types).
using AtomInternFn = void* (*)(const char* name, int onlyIfExists);
using ClipboardGetFn = void* (*)(void* selection);
using SignalHandler = void (*)(void* clipboard, void* event, void* data);
using SignalConnectFn = unsigned long (*)(
    void* instance, const char* signal, SignalHandler handler, void* data, void* destroyData, int flags);
using SignalDisconnectFn = void (*)(void* instance, unsigned long handler);

} // namespace

ClipboardWatch::ClipboardWatch(std::function<void()> changed) : changed_(std::move(changed))
{
    const auto atomIntern = ProcessSymbol<AtomInternFn>("gdk_atom_intern");
    const auto clipboardGet = ProcessSymbol<ClipboardGetFn>("gtk_clipboard_get");
    const auto connect = ProcessSymbol<SignalConnectFn>("g_signal_connect_data");
    // The disconnect function is required here too, so any handler that gets connected can be
    // disconnected in the destructor.
    if (atomIntern == nullptr || clipboardGet == nullptr || connect == nullptr
        || ProcessSymbol<SignalDisconnectFn>("g_signal_handler_disconnect") == nullptr)
        return;
    void* selection = atomIntern("CLIPBOARD", 0);
    clipboard_ = selection != nullptr ? clipboardGet(selection) : nullptr;
    // If any step fails, handler_ stays 0, which IsWatching reports as not watching.
    if (clipboard_ != nullptr)
        handler_ = connect(clipboard_, "owner-change", &ClipboardWatch::OnOwnerChange, this, nullptr, 0);
}

ClipboardWatch::~ClipboardWatch()
{
    // Disconnecting here stops GTK from calling OnOwnerChange with a pointer to a destroyed watch.
    if (handler_ != 0)
        ProcessSymbol<SignalDisconnectFn>("g_signal_handler_disconnect")(clipboard_, handler_);
}

void ClipboardWatch::OnOwnerChange(void* /*clipboard*/, void* /*event*/, void* self)
{
    // `self` is the watch passed as data at connect time. An empty changed_ is skipped.
    auto* watch = static_cast<ClipboardWatch*>(self);
    if (watch->changed_)
        watch->changed_();
}

} // namespace rv
