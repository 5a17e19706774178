// The equations window: a resizeable child window between the worksheet's lines that holds a
// formula editor of its own, in which the user writes a system of equations for the solver.
// TRVEquationsControl is the frame (selected, moved and resized like every worksheet child, and
// drawn into pictures and printed pages with a thin black border); TRVChildEdit is the editor
// inside it, which reports its focus changes to the frame so the grip handles follow the focus,
// and which pops up the calculation menu with a "Delete Window" item of its own.
//
// The control holds no record: the worksheet view copies an equations window to and from its
// stored form (with the text converted between file and display separators) through GetText,
// InsertText, GetEdit and DiscardEdits, since the stored record lives in a library above this one.
#pragma once

#include <memory>
#include <wx/menu.h>

#include "controls/tabctrl.h"
#include "core/klpstr.h"
#include "editor/edit.h"
#include "parser/zahlformat.h"

namespace rv {

// The inner editor's place in the frame, and the window id and name it is made with (the view
// renumbers the children later).
inline constexpr int kEquationsEditInset = 10;
inline constexpr int kEquationsEditId = 1;
inline constexpr char kEquationsEditName[] = "Equations";

} // namespace rv

class TRVChildEdit : public TRVEdit {
public:
    // For creation by class name: no window.
    TRVChildEdit() = default;
    TRVChildEdit(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style,
        const wxString& name, const ZahlFormatObj& format, int editMode);

    // The context menu as built for a right click: the editor host's menu (the calculation menu
    // with the edit items), a separator and the item that deletes the window (TRVEdit handles it).
    static std::unique_ptr<wxMenu> CreateContextMenu();

protected:
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnRightUp(wxMouseEvent& event);

private:
    // Sends `type` to the parent at once (not queued), so the frame's handles follow the focus.
    void TellParent(wxEventType type);

    wxDECLARE_DYNAMIC_CLASS(TRVChildEdit);
    wxDECLARE_EVENT_TABLE();
};

class TRVEquationsControl : public TRVTabParentControl {
public:
    // For creation by class name; Create makes the window.
    TRVEquationsControl() = default;
    TRVEquationsControl(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style,
        const ZahlFormatRec& separators, bool scrollTracking);

    // The second creation step: the frame, then the inner editor with `separators` as its number
    // format and live scrolling while the thumb is dragged when `scrollTracking` is set.
    void Create(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style,
        const ZahlFormatRec& separators, bool scrollTracking);

    // The inner window when it is a formula editor, else null.
    TRVEdit* GetEditWindow() const;
    TRVEdit* GetEdit() const { return GetEditWindow(); }

    // The editor's lines joined by CR LF (none after the last), format codes included, in the
    // form the editor shows (display separators); empty without an editor.
    void GetText(KLPStr& out) const;
    KLPStr GetText() const;
    // Raw text at the editor's selection (format codes and CR LF kept), without undo or macro
    // step; the caret is scrolled into view.
    void InsertText(const wchar_t* text);
    void SetZoom(double zoom);
    // Clears the editor's modified flag and undo list.
    void DiscardEdits();

    void DrawContents(wxDC& dc, bool offScreen, const wxSize& size) override;
    // Client width over client height, so corner handles keep the proportions; 0 (any ratio) while
    // the window has no height.
    float GetAspectRatio() override;

protected:
    void CreateChildEdit(const ZahlFormatRec& separators, bool scrollTracking, const wxSize& size);

    void OnKeyDown(wxKeyEvent& event);
    void OnPaint(wxPaintEvent& event);

private:
    wxDECLARE_DYNAMIC_CLASS(TRVEquationsControl);
    wxDECLARE_EVENT_TABLE();
};
