#include "platform/clipboardask.h"

#include <memory>
#include <optional>
#include <wx/evtloop.h>
#include <wx/utils.h>

#include "platform/processsymbol.h"

namespace rv {
namespace {

// The GTK, GDK and GLib functions used, with their C signatures (pointers stand for the opaque
// types; GdkAtom is a pointer).
using AtomInternFn = void* (*)(const char* name, int onlyIfExists);
using AtomNameFn = char* (*)(void* atom);
using FreeFn = void (*)(void* memory);
using ClipboardGetFn = void* (*)(void* selection);
using TargetsReceived = void (*)(void* clipboard, void** atoms, int count, void* data);
using RequestTargetsFn = void (*)(void* clipboard, TargetsReceived callback, void* data);
using ContentsReceived = void (*)(void* clipboard, void* selectionData, void* data);
using RequestContentsFn = void (*)(void* clipboard, void* target, ContentsReceived callback, void* data);
using SelectionLengthFn = int (*)(const void* selectionData);
using SelectionDataFn = const unsigned char* (*)(const void* selectionData);

struct Gtk {
    AtomInternFn atomIntern = ProcessSymbol<AtomInternFn>("gdk_atom_intern");
    AtomNameFn atomName = ProcessSymbol<AtomNameFn>("gdk_atom_name");
    FreeFn free = ProcessSymbol<FreeFn>("g_free");
    ClipboardGetFn clipboardGet = ProcessSymbol<ClipboardGetFn>("gtk_clipboard_get");
    RequestTargetsFn requestTargets = ProcessSymbol<RequestTargetsFn>("gtk_clipboard_request_targets");
    RequestContentsFn requestContents = ProcessSymbol<RequestContentsFn>("gtk_clipboard_request_contents");
    SelectionLengthFn length = ProcessSymbol<SelectionLengthFn>("gtk_selection_data_get_length");
    SelectionDataFn data = ProcessSymbol<SelectionDataFn>("gtk_selection_data_get_data");

    bool Ok() const
    {
        return atomIntern != nullptr && atomName != nullptr && free != nullptr && clipboardGet != nullptr
            && requestTargets != nullptr && requestContents != nullptr && length != nullptr && data != nullptr;
    }

    void* Clipboard() const
    {
        void* selection = atomIntern("CLIPBOARD", 0);
        return selection != nullptr ? clipboardGet(selection) : nullptr;
    }
};

const Gtk& TheGtk()
{
    static const Gtk gtk;
    return gtk;
}

// One question under way. GTK calls back once, also after the wait has ended (when its own time
// limit passes): the answer then finds the question given up and frees it.
struct Question {
    bool answered = false;
    bool givenUp = false;
    std::vector<std::string> formats;
    std::string bytes;
    bool received = false;
};

void OnTargets(void* /*clipboard*/, void** atoms, int count, void* data)
{
    auto* question = static_cast<Question*>(data);
    if (question->givenUp) {
        delete question;
        return;
    }
    const Gtk& gtk = TheGtk();
    for (int i = 0; atoms != nullptr && i < count; ++i) {
        if (char* name = gtk.atomName(atoms[i])) {
            question->formats.emplace_back(name);
            gtk.free(name);
        }
    }
    question->answered = true;
}

void OnContents(void* /*clipboard*/, void* selectionData, void* data)
{
    auto* question = static_cast<Question*>(data);
    if (question->givenUp) {
        delete question;
        return;
    }
    const Gtk& gtk = TheGtk();
    const int length = selectionData != nullptr ? gtk.length(selectionData) : -1;
    if (length >= 0) {
        const unsigned char* bytes = gtk.data(selectionData);
        question->bytes.assign(reinterpret_cast<const char*>(bytes), bytes != nullptr ? std::size_t(length) : 0);
        question->received = true;
    }
    question->answered = true;
}

// Lets the toolkit deliver the answer (clipboard events, and drawing, but not the user's input)
// until it came or the wait is over. The question is freed here when answered, else given up.
ClipboardReply Await(Question* question, std::chrono::milliseconds wait)
{
    const auto end = std::chrono::steady_clock::now() + wait;
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    std::unique_ptr<wxGUIEventLoop> own;
    std::optional<wxEventLoopActivator> active;
    if (loop == nullptr) {
        own = std::make_unique<wxGUIEventLoop>();
        active.emplace(own.get());
        loop = own.get();
    }
    while (!question->answered && std::chrono::steady_clock::now() < end) {
        loop->YieldFor(wxEVT_CATEGORY_CLIPBOARD | wxEVT_CATEGORY_UI);
        if (!question->answered)
            wxMilliSleep(1);
    }
    if (!question->answered) {
        question->givenUp = true;
        return ClipboardReply::kSilent;
    }
    return ClipboardReply::kAnswered;
}

} // namespace

bool CanAskClipboard() { return TheGtk().Ok(); }

ClipboardReply AskClipboardFormats(std::chrono::milliseconds wait, std::vector<std::string>& formats)
{
    formats.clear();
    const Gtk& gtk = TheGtk();
    void* clipboard = gtk.Ok() ? gtk.Clipboard() : nullptr;
    if (clipboard == nullptr)
        return ClipboardReply::kSilent;
    auto* question = new Question;
    gtk.requestTargets(clipboard, &OnTargets, question);
    const ClipboardReply reply = Await(question, wait);
    if (reply == ClipboardReply::kAnswered) {
        formats = std::move(question->formats);
        delete question;
    }
    return reply;
}

ClipboardReply AskClipboardData(
    const std::string& name, std::chrono::milliseconds wait, std::string& bytes, bool& received)
{
    bytes.clear();
    received = false;
    const Gtk& gtk = TheGtk();
    void* clipboard = gtk.Ok() ? gtk.Clipboard() : nullptr;
    void* target = gtk.Ok() ? gtk.atomIntern(name.c_str(), 0) : nullptr;
    if (clipboard == nullptr || target == nullptr)
        return ClipboardReply::kSilent;
    auto* question = new Question;
    gtk.requestContents(clipboard, target, &OnContents, question);
    const ClipboardReply reply = Await(question, wait);
    if (reply == ClipboardReply::kAnswered) {
        bytes = std::move(question->bytes);
        received = question->received;
        delete question;
    }
    return reply;
}

} // namespace rv
