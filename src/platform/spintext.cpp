#include "platform/spintext.h"

#include <utility>
#include <wx/spinctrl.h>

#include "platform/processsymbol.h"

namespace rv {
namespace {

// The GTK and GLib functions used, with their C signatures (pointers stand for the opaque types).
using SpinSetNumericFn = void (*)(void* spin, int numeric);
using EntryGetTextFn = const char* (*)(void* entry);
using EntrySetTextFn = void (*)(void* entry, const char* text);
using SpinGetValueFn = double (*)(void* spin);
using TypedTextDestroyFn = void (*)(void* data, void* closure);
using SpinSignalHandler = void (*)();
using SpinConnectFn = unsigned long (*)(void* instance, const char* signal, SpinSignalHandler handler, void* data,
    TypedTextDestroyFn destroyData, int flags);

// GTK's "input" result for a text converted by the handler.
constexpr int kSpinInputConverted = 1;

struct TypedText {
    std::function<bool(const wxString&, double&)> read;
    // The text last read was refused while the control held this value: its output keeps the
    // text until the value changes.
    bool kept = false;
    double value = 0.0;
};

int OnSpinInput(void* spin, double* value, void* data)
{
    auto* typed = static_cast<TypedText*>(data);
    const auto getText = ProcessSymbol<EntryGetTextFn>("gtk_entry_get_text");
    const auto getValue = ProcessSymbol<SpinGetValueFn>("gtk_spin_button_get_value");
    const char* text = getText != nullptr ? getText(spin) : nullptr;
    double read = 0.0;
    if (text != nullptr && typed->read(wxString::FromUTF8(text), read)) {
        typed->kept = false;
        *value = read;
        return kSpinInputConverted;
    }
    typed->kept = true;
    typed->value = getValue != nullptr ? getValue(spin) : 0.0;
    *value = typed->value;
    return kSpinInputConverted;
}

int OnSpinOutput(void* spin, void* data)
{
    auto* typed = static_cast<TypedText*>(data);
    const auto getValue = ProcessSymbol<SpinGetValueFn>("gtk_spin_button_get_value");
    if (typed->kept && getValue != nullptr && getValue(spin) == typed->value)
        return 1; // handled: the text stays
    typed->kept = false;
    return 0;
}

void ReleaseTypedText(void* data, void* /*closure*/) { delete static_cast<TypedText*>(data); }

} // namespace

void KeepTypedSpinText(wxSpinCtrl* spin, std::function<bool(const wxString& text, double& value)> read)
{
    const auto setNumeric = ProcessSymbol<SpinSetNumericFn>("gtk_spin_button_set_numeric");
    const auto connect = ProcessSymbol<SpinConnectFn>("g_signal_connect_data");
    void* widget = spin != nullptr ? static_cast<void*>(spin->GetHandle()) : nullptr;
    if (widget == nullptr || setNumeric == nullptr || connect == nullptr
        || ProcessSymbol<EntryGetTextFn>("gtk_entry_get_text") == nullptr)
        return;
    setNumeric(widget, 0);
    auto* typed = new TypedText { std::move(read) };
    // Connected after the toolkit's own handlers: the last "input" handler gives the number.
    connect(widget, "input", reinterpret_cast<SpinSignalHandler>(&OnSpinInput), typed, &ReleaseTypedText, 0);
    connect(widget, "output", reinterpret_cast<SpinSignalHandler>(&OnSpinOutput), typed, nullptr, 0);
}

void TypeSpinText(wxSpinCtrl* spin, const wxString& text)
{
    const auto setText = ProcessSymbol<EntrySetTextFn>("gtk_entry_set_text");
    if (spin != nullptr && spin->GetHandle() != nullptr && setText != nullptr)
        setText(spin->GetHandle(), text.utf8_str());
}

} // namespace rv
