// The diagram window's drop target: graphs dragged from another diagram's legend (or from another
// program in the graph format) are added to the window it serves. A drop whose graphs could not be
// added (a name in use, a damaged payload) is answered as cancelled, so the source keeps them.
#pragma once

#include <wx/dataobj.h>
#include <wx/dnd.h>

#include "core/sharednames.h"

class TRVGraphControl;

class RVGraphDropTarget : public wxDropTarget {
public:
    explicit RVGraphDropTarget(TRVGraphControl* window)
        : wxDropTarget(new wxCustomDataObject(wxDataFormat(rv::kGraphFormatName))),
          window_(window)
    {
    }

    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult suggested) override;

private:
    TRVGraphControl* window_;
};
