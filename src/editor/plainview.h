// The plain line view: a one-line, read-only strip above a worksheet's editor that shows, at idle
// time, the line of the focused formula editor in which the caret stands, as plain text without
// the typesetting and the format codes, with the caret position or the selection highlighted. It
// lets the user read the exact characters of a formula the editor shows typeset; it never changes
// the editor, and the mouse does nothing in it.
//
// The view follows only editors of its own worksheet: it shows something only while its parent
// child frame is the active one of the main frame, and is blank otherwise.
#pragma once

#include <cstdint>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "core/formatstr.h"
#include "editor/textpos.h"

class TRVEdit;

class TRVEditPlainView : public wxTextCtrl {
public:
    // For creation by class name: no window.
    TRVEditPlainView() = default;
    // An empty control in the view's font, one text line high.
    TRVEditPlainView(wxWindow* parent, int id, const wxPoint& position, const wxSize& size, long style);

    // The editor line as last shown (format codes included) and the selection last shown, as
    // offsets from the line's start in the editor's counting.
    const FormatStrObj& GetShownLine() const { return shownLine; }
    int GetShownSelectionStart() const { return shownSelection[0]; }
    int GetShownSelectionEnd() const { return shownSelection[1]; }

    // One idle step: mirrors `editor` (the focused one, or null) when `active` says this view's
    // worksheet is the active one, else blanks the view. The idle handler calls it.
    void Mirror(TRVEdit* editor, bool active);

protected:
    void OnIdle(wxIdleEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);

private:
    FormatStrObj shownLine;
    int shownSelection[2] = { 0, 0 };
    // The selection's offsets from its line's start, and what they were counted for.
    struct OffsetsFor {
        const void* text = nullptr; // the editor's
        std::uint64_t generation = 0;
        int lines = 0;
        rv::TextPos from;
        rv::TextPos to;
        friend bool operator==(const OffsetsFor&, const OffsetsFor&) = default;
    };
    OffsetsFor offsetsFor_;
    int offsets_[2] = { 0, 0 };
    // The editor's text and selection that the view last showed: while they stay, an idle step
    // does nothing (comparing the line and clamping the selection read the whole line, a
    // worksheet with a line of millions of characters kept a core busy at rest).
    struct MirroredFor {
        std::uint64_t generation = 0;
        rv::TextPos start;
        rv::TextPos end;
        friend bool operator==(const MirroredFor&, const MirroredFor&) = default;
    };
    MirroredFor mirroredFor_;
    wxWeakRef<wxWindow> mirroredEditor_; // null: nothing shown, or the editor is gone

    wxDECLARE_DYNAMIC_CLASS(TRVEditPlainView);
    wxDECLARE_EVENT_TABLE();
};
