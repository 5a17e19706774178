// The dialogs the diagram window opens (label options now; the graph, values, diagram properties,
// Fourier and graph file dialogs as their commands come). They belong to the dialogs library far
// above this one, which implements this role and is installed by the program at start-up; tests
// install a fake. With nothing installed every dialog answers Cancel and changes nothing, so a
// window without dialogs (a test, a tool) never blocks.
//
// Every dialog follows one protocol: it edits the record it is given, returns kDialogOk after OK
// (the record then holds the edited values) and kDialogCancel otherwise (the record unchanged).
// A dialog this role does not have yet answers kDialogCancel in its default form, so an
// implementation grows one dialog at a time.
#pragma once

#include <wx/string.h>

#include "core/service.h"

class LabelObj;
class wxWindow;

namespace rv {

// The dialog results every dialog of the program returns.
inline constexpr int kDialogOk = 5100;
inline constexpr int kDialogCancel = 5101;

// Help topics of the diagram window's dialogs.
inline constexpr int kHelpLabelDialog = 3017;

} // namespace rv

class DiagramDialogs {
public:
    virtual ~DiagramDialogs() = default;

    // The label options dialog ("dlgLabel") on `label`, modal over parent.
    virtual int EditLabel(wxWindow* parent, LabelObj& label, int helpId, const wxString& title);
};

inline int DiagramDialogs::EditLabel(wxWindow*, LabelObj&, int, const wxString&) { return rv::kDialogCancel; }

namespace rv {

using DiagramDialogsService = Service<DiagramDialogs>;

inline int ShowLabelDialog(wxWindow* parent, LabelObj& label, const wxString& title)
{
    DiagramDialogs* dialogs = DiagramDialogsService::Get();
    return dialogs != nullptr ? dialogs->EditLabel(parent, label, kHelpLabelDialog, title) : kDialogCancel;
}

} // namespace rv
