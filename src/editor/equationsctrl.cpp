#include "editor/equationsctrl.h"

namespace rv {

std::unique_ptr<wxMenu> CreateCalcMenu(bool withEditItems)
{
    CalcMenuRole* role = CalcMenuService::Get();
    wxMenu* menu = role ? role->CreateCalcMenu(withEditItems) : nullptr;
    return std::unique_ptr<wxMenu>(menu ? menu : new wxMenu);
}

} // namespace rv

wxIMPLEMENT_DYNAMIC_CLASS(TRVChildEdit, TRVEdit);
wxIMPLEMENT_DYNAMIC_CLASS(TRVEquationsControl, TRVTabParentControl);

// clang-format off
wxBEGIN_EVENT_TABLE(TRVChildEdit, TRVEdit)
    EVT_SET_FOCUS(TRVChildEdit::OnSetFocus)
    EVT_KILL_FOCUS(TRVChildEdit::OnKillFocus)
    EVT_RIGHT_UP(TRVChildEdit::OnRightUp)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(TRVEquationsControl, TRVTabParentControl)
    EVT_KEY_DOWN(TRVEquationsControl::OnKeyDown)
    EVT_PAINT(TRVEquationsControl::OnPaint)
wxEND_EVENT_TABLE()
    // clang-format on

    TRVChildEdit::TRVChildEdit(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style,
        const wxString& name, const ZahlFormatObj& format, int editMode)
    : TRVEdit(parent, id, position, size, style, name, format, editMode)
{
}

std::unique_ptr<wxMenu> TRVChildEdit::CreateContextMenu() { return rv::CreateCalcMenu(true); }

void TRVChildEdit::TellParent(wxEventType) { }
void TRVChildEdit::OnSetFocus(wxFocusEvent& event) { event.Skip(); }
void TRVChildEdit::OnKillFocus(wxFocusEvent& event) { event.Skip(); }
void TRVChildEdit::OnRightUp(wxMouseEvent&) { }

TRVEquationsControl::TRVEquationsControl(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
    long style, const ZahlFormatRec& separators, bool scrollTracking)
{
    Create(parent, id, position, size, style, separators, scrollTracking);
}

void TRVEquationsControl::Create(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
    long style, const ZahlFormatRec& separators, bool scrollTracking)
{
    wxResizeableControl::Create(parent, id, position, size, style, "panel");
    CreateChildEdit(separators, scrollTracking, size);
}

void TRVEquationsControl::CreateChildEdit(const ZahlFormatRec&, bool, const wxSize&) { }
TRVEdit* TRVEquationsControl::GetEditWindow() const { return dynamic_cast<TRVEdit*>(GetChild()); }
void TRVEquationsControl::GetText(KLPStr& out) const { out = KLPStr(); }
KLPStr TRVEquationsControl::GetText() const
{
    KLPStr out;
    GetText(out);
    return out;
}
void TRVEquationsControl::InsertText(const wchar_t*) { }
void TRVEquationsControl::SetZoom(double) { }
void TRVEquationsControl::DiscardEdits() { }
void TRVEquationsControl::DrawContents(wxDC&, bool, const wxSize&) { }
float TRVEquationsControl::GetAspectRatio() { return 0.0f; }
void TRVEquationsControl::OnKeyDown(wxKeyEvent& event) { event.Skip(); }
void TRVEquationsControl::OnPaint(wxPaintEvent&) { }
