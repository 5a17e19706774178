#include "platform/messagebox.h"

#include <wx/app.h>
#include <wx/dcscreen.h>
#include <wx/font.h>
#include <wx/settings.h>
#include <wx/window.h>

#include "core/sharednames.h"
#include "platform/processsymbol.h"

namespace rv {
namespace {

// Room beside the title in a title bar: the window manager's buttons and padding.
constexpr int kTitleBarRoom = 160;

// The GLib and GTK functions used, with their C signatures (pointers stand for the opaque types).
using TypeFn = unsigned long (*)();
using SignalLookupFn = unsigned (*)(const char* name, unsigned long type);
using EmissionHook = int (*)(void* hint, unsigned count, const void* values, void* data);
using AddEmissionHookFn
    = unsigned long (*)(unsigned signal, unsigned detail, EmissionHook hook, void* data, void (*destroy)(void*));
using RemoveEmissionHookFn = void (*)(unsigned signal, unsigned long hook);
using ValueGetObjectFn = void* (*)(const void* value);
using SetSizeRequestFn = void (*)(void* widget, int width, int height);
using ResponseHandler = void (*)(void* dialog, int response, void* data);
using SignalConnectFn = unsigned long (*)(
    void* instance, const char* signal, ResponseHandler handler, void* data, void* destroy, int flags);

// GTK's answers of a dialog (GtkResponseType).
constexpr int kGtkResponseDeleteEvent = -4;
constexpr int kGtkResponseOk = -5;
constexpr int kGtkResponseCancel = -6;
constexpr int kGtkResponseClose = -7;
constexpr int kGtkResponseYes = -8;
constexpr int kGtkResponseNo = -9;
constexpr int kGtkResponseHelp = -11;

// The native dialog exists only inside ShowModal: it is widened as GTK realizes it, before it
// is shown, through a hook on the realize signal that lasts as long as the box. The toolkit's box
// returns the button pressed but leaves its return code unset, so that whoever watches modal
// dialogs as they close (a macro that plays, which ends when its box is cancelled) could not tell
// OK from Escape: the answer is set as GTK reports it, before the box's modal run ends.
class ProgramMessageDialog : public wxMessageDialog {
public:
    ProgramMessageDialog(wxWindow* parent, const wxString& message, long style)
        : wxMessageDialog(parent, message, wxString::FromUTF8(kProductCaption), style)
    {
    }

    int ShowModal() override
    {
#if defined(__WXGTK__)
        const auto widgetType = ProcessSymbol<TypeFn>("gtk_widget_get_type");
        const auto lookup = ProcessSymbol<SignalLookupFn>("g_signal_lookup");
        const auto add = ProcessSymbol<AddEmissionHookFn>("g_signal_add_emission_hook");
        const auto remove = ProcessSymbol<RemoveEmissionHookFn>("g_signal_remove_emission_hook");
        unsigned signal = 0;
        unsigned long hook = 0;
        if (widgetType != nullptr && lookup != nullptr && add != nullptr && remove != nullptr
            && ProcessSymbol<ValueGetObjectFn>("g_value_get_object") != nullptr
            && ProcessSymbol<SetSizeRequestFn>("gtk_widget_set_size_request") != nullptr) {
            width_ = MessageBoxMinimumWidth();
            signal = lookup("realize", widgetType());
            if (signal != 0)
                hook = add(signal, 0, &ProgramMessageDialog::OnRealize, this, nullptr);
        }
        const int answer = wxMessageDialog::ShowModal();
        if (hook != 0)
            remove(signal, hook);
        return answer;
#else
        return wxMessageDialog::ShowModal();
#endif
    }

private:
#if defined(__WXGTK__)
    static int OnRealize(void* /*hint*/, unsigned count, const void* values, void* data)
    {
        auto* self = static_cast<ProgramMessageDialog*>(data);
        if (count == 0 || values == nullptr || self->GetHandle() == nullptr)
            return 1;
        void* widget = ProcessSymbol<ValueGetObjectFn>("g_value_get_object")(values);
        if (widget != static_cast<void*>(self->GetHandle()))
            return 1;
        ProcessSymbol<SetSizeRequestFn>("gtk_widget_set_size_request")(widget, self->width_, -1);
        if (const auto connect = ProcessSymbol<SignalConnectFn>("g_signal_connect_data"))
            connect(widget, "response", &ProgramMessageDialog::OnResponse, self, nullptr, 0);
        return 1;
    }

    static void OnResponse(void* /*dialog*/, int response, void* data)
    {
        auto* self = static_cast<ProgramMessageDialog*>(data);
        switch (response) {
        case kGtkResponseOk:
            self->SetReturnCode(wxID_OK);
            break;
        case kGtkResponseYes:
            self->SetReturnCode(wxID_YES);
            break;
        case kGtkResponseNo:
            self->SetReturnCode(wxID_NO);
            break;
        case kGtkResponseHelp:
            self->SetReturnCode(wxID_HELP);
            break;
        case kGtkResponseCancel:
        case kGtkResponseDeleteEvent:
        case kGtkResponseClose:
            self->SetReturnCode(wxID_CANCEL);
            break;
        default:
            break;
        }
    }
#endif

    int width_ = 0;
};

} // namespace

int MessageBoxMinimumWidth()
{
    // Title bars set their text in the system's font, mostly bold.
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.MakeBold();
    wxScreenDC dc;
    dc.SetFont(font);
    return dc.GetTextExtent(wxString::FromUTF8(kProductCaption)).x + kTitleBarRoom;
}

int ShowMessageBox(const wxString& message, long style, wxWindow* parent)
{
    // As wxMessageBox: an icon unless none was asked for.
    if ((style & wxICON_NONE) == 0 && (style & wxICON_MASK) == 0)
        style |= (style & wxYES) != 0 ? wxICON_QUESTION : wxICON_INFORMATION;
    ProgramMessageDialog dialog(parent, message, style);
    switch (dialog.ShowModal()) {
    case wxID_OK:
        return wxOK;
    case wxID_YES:
        return wxYES;
    case wxID_NO:
        return wxNO;
    case wxID_HELP:
        return wxHELP;
    default:
        return wxCANCEL;
    }
}

} // namespace rv
