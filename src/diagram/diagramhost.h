// What the diagram window needs of the application around it: the main frame's status bar, where
// the active diagram's readout is shown, and the state of the diagram tool bar's zoom-in tool,
// which turns a click into the start of a zoom box instead of a cursor move. The application
// installs its host at start-up; with nothing installed the texts go nowhere and the tool counts
// as not checked, so the window runs alone in tests.
#pragma once

#include <wx/string.h>

#include "core/service.h"

class DiagramHost {
public:
    virtual ~DiagramHost() = default;
    virtual void SetStatusText(const wxString& text, int field) = 0;
    virtual bool IsZoomInToolChecked() const = 0;
};

namespace rv {

using DiagramHostService = Service<DiagramHost>;

// The field of the status bar that shows the readout.
inline constexpr int kReadoutStatusField = 2;

inline void SetDiagramStatusText(const wxString& text, int field)
{
    if (DiagramHost* host = DiagramHostService::Get())
        host->SetStatusText(text, field);
}

inline bool IsZoomInToolChecked()
{
    const DiagramHost* host = DiagramHostService::Get();
    return host != nullptr && host->IsZoomInToolChecked();
}

} // namespace rv
