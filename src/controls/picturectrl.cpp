/*
 * Provides picture controls that draw a metafile or a bitmap scaled to their size. They hand the
 * picture's bytes to callers through GetPictureType, GetDataSize and GetData, and put it on the
 * clipboard. The base class holds the shared context menu and its handlers. The two subclasses
 * each keep one picture, build it from an object or from bytes, and override the data, drawing and
 * size queries. A right click runs the menu and dispatches the chosen command afterwards. Cut
 * reaches the subclass's copy handler first, and that handler skips on to the resizeable control's
 * cut, which destroys the control.
 */
#include "picturectrl.h"

#include <algorithm>
#include <cstring>
#include <wx/clipbrd.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "controls/clipboardoffer.h"
#include "platform/picturedata.h"

namespace rv {
namespace {

// A height of 0 gives a ratio of 0, which the resizing code treats as having no fixed ratio.
float RatioOf(wxSize size) { return size.y != 0 ? static_cast<float>(size.x) / size.y : 0.0f; }

// A picture's own size comes from its header, which may be forged; a window is never made larger
// than the display system can take.
constexpr int kMaxWindowSide = 16384;

// Sides of 0 or less become 1, and forged huge sides become kMaxWindowSide; for example, 20000
// becomes 16384.
int FittingSide(int side) { return std::clamp(side, 1, kMaxWindowSide); }

} // namespace
} // namespace rv

// ---------------------------------------------------------------------------------------------
// wxPictureControl

wxIMPLEMENT_DYNAMIC_CLASS(wxPictureControl, wxResizeableControl);

wxBEGIN_EVENT_TABLE(wxPictureControl, wxResizeableControl)
    EVT_MENU(wxPictureControl::kIdOriginalSize, wxPictureControl::OnOriginalSize)
    EVT_RIGHT_DOWN(wxPictureControl::OnRightDown)
    EVT_SIZE(wxPictureControl::OnSize)
    EVT_UPDATE_UI(wxID_COPY, wxPictureControl::OnUpdateCopyCut)
    EVT_UPDATE_UI(wxID_CUT, wxPictureControl::OnUpdateCopyCut)
    EVT_UPDATE_UI(wxPictureControl::kIdOriginalSize, wxPictureControl::OnUpdateCopyCut)
    EVT_SYS_COLOUR_CHANGED(wxPictureControl::OnSysColourChanged)
wxEND_EVENT_TABLE()

const wchar_t* wxPictureControl::GetPictureType() { return L"NOTYPE"; }

// The base control holds no picture: no type name of its own, zero bytes, and nothing for the
// clipboard.
int wxPictureControl::GetDataSize() { return 0; }

int wxPictureControl::GetData(void*, int) { return 0; }

void wxPictureControl::CopyToClipboard() { }

std::unique_ptr<wxMenu> wxPictureControl::CreateContextMenu()
{
    // The ids are the toolkit's copy, cut and revert ids. The subclasses' event tables handle copy
    // and cut, and this class handles revert.
    auto menu = std::make_unique<wxMenu>();
    menu->Append(wxID_COPY, _("Copy"));
    menu->Append(wxID_CUT, _("Cut"));
    menu->Append(kIdOriginalSize, _("Set to original size"));
    return menu;
}

void wxPictureControl::OnOriginalSize(wxCommandEvent&)
{
    const wxSize original = GetOriginalSize();
    const wxSize current = GetClientSize();
    // A side reported as -1 means there is no picture, and the current side is kept. Otherwise the
    // side is clamped, so a 30000 x 200 picture sets the client area to 16384 x 200.
    SetClientSize(original.x == -1 ? current.x : rv::FittingSide(original.x),
        original.y == -1 ? current.y : rv::FittingSide(original.y));
}

void wxPictureControl::OnRightDown(wxMouseEvent& event)
{
    std::unique_ptr<wxMenu> menu = CreateContextMenu();
    // The choice is taken first and sent afterwards: "Cut" destroys this control, which must not
    // happen while the menu's own event loop still runs on it. Only an item of this menu is the
    // choice: while the menu shows, the worksheet's own messages pass through this window as
    // commands too (an editor that takes the keyboard back says so), and the toolkit's helper for
    // a choice took the first of them for the user's and dropped the user's.
    int chosen = wxID_NONE;
    menu->Bind(wxEVT_MENU, [&chosen](wxCommandEvent& item) { chosen = item.GetId(); });
    PopupMenu(menu.get(), event.GetPosition());
    // The menu is destroyed before the chosen command runs, so a Cut that destroys this control
    // finds no menu still attached to it.
    menu.reset();
    if (chosen != wxID_NONE) {
        wxCommandEvent command(wxEVT_MENU, chosen);
        command.SetEventObject(this);
        // Dispatched through this control's own handlers: copy and cut go to the subclass's table,
        // and revert goes to OnOriginalSize.
        ProcessWindowEvent(command);
    }
}

void wxPictureControl::OnSize(wxSizeEvent& event)
{
    // The whole area is repainted, because scaled contents change everywhere when the size
    // changes.
    Refresh(true);
    event.Skip();
}

// Enables the three menu items whether or not a picture is present.
void wxPictureControl::OnUpdateCopyCut(wxUpdateUIEvent& event) { event.Enable(true); }

// The handles and the background use system colours, so a colour change repaints the whole
// control.
void wxPictureControl::OnSysColourChanged(wxSysColourChangedEvent&) { Refresh(true); }

// ---------------------------------------------------------------------------------------------
// wxMetafileControl

wxIMPLEMENT_DYNAMIC_CLASS(wxMetafileControl, wxPictureControl);

wxBEGIN_EVENT_TABLE(wxMetafileControl, wxPictureControl)
    EVT_MENU(wxID_CUT, wxMetafileControl::OnCopyCut)
    EVT_MENU(wxID_COPY, wxMetafileControl::OnCopy)
wxEND_EVENT_TABLE()

wxMetafileControl::wxMetafileControl(wxWindow* parent, wxWindowID id, EnhMetaFileObj metafile, const wxPoint& pos,
    const wxSize& size, long style, const wxString& name)
{
    // Creation is done at once, so a control built by this constructor is a live window.
    Create(parent, id, std::move(metafile), pos, size, style, name);
}

wxMetafileControl::wxMetafileControl(wxWindow* parent, wxWindowID id, const void* bits, int byteCount,
    const wxPoint& pos, const wxSize& size, long style, const wxString& name)
{
    Create(parent, id, bits, byteCount, pos, size, style, name);
}

void wxMetafileControl::Create(wxWindow* parent, wxWindowID id, EnhMetaFileObj metafile, const wxPoint& pos,
    const wxSize& size, long style, const wxString& name)
{
    metafile_ = std::move(metafile);
    wxResizeableControl::Create(parent, id, pos, size, style, name);
    if (metafile_.IsOk()) {
        // Default coordinates with wxSIZE_USE_EXISTING keep the position, and only the size
        // follows the picture, clamped by FittingSide. A metafile that is not OK leaves the
        // requested size.
        SetSize(wxDefaultCoord, wxDefaultCoord, rv::FittingSide(metafile_.GetWidth()),
            rv::FittingSide(metafile_.GetHeight()), wxSIZE_USE_EXISTING);
    }
}

void wxMetafileControl::Create(wxWindow* parent, wxWindowID id, const void* bits, int byteCount, const wxPoint& pos,
    const wxSize& size, long style, const wxString& name)
{
    wxString error;
    // A null pointer or a count of 0 or below skips SetBits. In that case `error` stays empty, so
    // the generic warning is logged.
    if (!bits || byteCount <= 0 || !metafile_.SetBits(bits, static_cast<std::size_t>(byteCount), &error)) {
        // A failed read leaves an empty metafile, and every query then reports no picture.
        metafile_.Clear();
        wxLogWarning(error.empty() ? _("The picture is not an enhanced metafile.") : error);
    }
    // The window is created even for bytes that are no picture, so the caller always gets a
    // control, an empty one in that case.
    wxResizeableControl::Create(parent, id, pos, size, style, name);
}

const wchar_t* wxMetafileControl::GetPictureType() { return L"EnhMetaFile"; }

int wxMetafileControl::GetDataSize() { return static_cast<int>(metafile_.GetDataSize()); }

// A null buffer asks only for the size. Otherwise the copy takes at most `size` bytes, so a
// smaller buffer gets the leading part; for example, 100 of 4000 bytes copies 100.
int wxMetafileControl::GetData(void* buffer, int size)
{
    if (!buffer) {
        return GetDataSize();
    }
    const int count = std::clamp(size, 0, GetDataSize());
    // A negative `size` is clamped to 0 and copies nothing.
    std::memcpy(buffer, metafile_.GetBits().data(), static_cast<std::size_t>(count));
    return count;
}

void wxMetafileControl::CopyToClipboard()
{
    if (!metafile_.IsOk()) {
        return;
    }
    const wxSize size = metafile_.GetSize();
    // One drawing routine feeds both renderings, so the bitmap and the SVG show the same picture
    // at the metafile's own size.
    auto play = [this, size](wxDC& dc) { metafile_.Play(dc, wxRect(size)); };
    rv::PutOnClipboard(
        rv::CreatePictureDataObject(rv::RenderBitmap(size, play), rv::RenderSvg(size, play), metafile_.GetBits()));
}

void wxMetafileControl::DrawContents(wxDC& dc, bool, const wxSize& size)
{
    if (metafile_.IsOk()) {
        // Played into the whole client size, so the picture stretches with the control and ignores
        // its aspect ratio.
        metafile_.Play(dc, wxRect(size));
    }
}

// -1 in both sides means there is no picture; OnOriginalSize and the size rules read it that way.
wxSize wxMetafileControl::GetOriginalSize() { return metafile_.IsOk() ? metafile_.GetSize() : wxSize(-1, -1); }

float wxMetafileControl::GetAspectRatio() { return metafile_.IsOk() ? rv::RatioOf(metafile_.GetSize()) : 0.0f; }

void wxMetafileControl::OnCopyCut(wxCommandEvent& event)
{
    CopyToClipboard();
    // The base control's cut handler then destroys the control: cut is copy and delete.
    event.Skip();
}

// Copy only, with no skip, so the control stays.
void wxMetafileControl::OnCopy(wxCommandEvent&) { CopyToClipboard(); }

// ---------------------------------------------------------------------------------------------
// wxBitmapControl

wxIMPLEMENT_DYNAMIC_CLASS(wxBitmapControl, wxPictureControl);

wxBEGIN_EVENT_TABLE(wxBitmapControl, wxPictureControl)
    EVT_MENU(wxID_CUT, wxBitmapControl::OnCopyCut)
    EVT_MENU(wxID_COPY, wxBitmapControl::OnCopy)
wxEND_EVENT_TABLE()

wxBitmapControl::wxBitmapControl(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap, const wxPoint& pos,
    const wxSize& size, long style, const wxString& name)
{
    Create(parent, id, bitmap, pos, size, style, name);
}

wxBitmapControl::wxBitmapControl(wxWindow* parent, wxWindowID id, const void* dib, int byteCount, const wxPoint& pos,
    const wxSize& size, long style, const wxString& name)
{
    Create(parent, id, dib, byteCount, pos, size, style, name);
}

void wxBitmapControl::Create(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap, const wxPoint& pos,
    const wxSize& size, long style, const wxString& name)
{
    // The bitmap is copied into storage the control owns, and the format is derived from its
    // pixels. An invalid bitmap gives an empty image's default format.
    bitmap_ = std::make_unique<wxBitmap>(bitmap);
    format_ = rv::DefaultDibFormat(bitmap.IsOk() ? bitmap.ConvertToImage() : wxImage());
    wxResizeableControl::Create(parent, id, pos, size, style, name);
}

void wxBitmapControl::Create(wxWindow* parent, wxWindowID id, const void* dib, int byteCount, const wxPoint& pos,
    const wxSize& size, long style, const wxString& name)
{
    // A failed read has already logged a warning and left an empty bitmap; the window is still
    // created.
    SetDib(dib, byteCount);
    wxResizeableControl::Create(parent, id, pos, size, style, name);
}

bool wxBitmapControl::SetDib(const void* dib, int byteCount)
{
    wxImage image;
    wxString error;
    DibFormat format;
    // A null pointer or a count of 0 or below gives the generic warning, since no reader ran to
    // fill `error`.
    if (!dib || byteCount <= 0
        || !rv::ReadPackedDib(dib, static_cast<std::size_t>(byteCount), image, &format, &error)) {
        wxLogWarning(error.empty() ? _("The bitmap is damaged: its header is incomplete.") : error);
        // On failure both the bitmap and the format are reset, so PackedDib and the drawing then
        // see no picture.
        bitmap_ = std::make_unique<wxBitmap>();
        format_ = DibFormat();
        Refresh();
        return false;
    }
    bitmap_ = std::make_unique<wxBitmap>(image);
    format_ = format;
    Refresh();
    return true;
}

std::vector<std::uint8_t> wxBitmapControl::PackedDib()
{
    if (!bitmap_ || !bitmap_->IsOk()) {
        return {};
    }
    // Encoded again on every call, in the depth and colour table the bitmap was read with.
    return rv::WritePackedDib(bitmap_->ConvertToImage(), format_);
}

const wchar_t* wxBitmapControl::GetPictureType() { return L"Dib"; }

// Encodes the whole bitmap only to count its bytes, and caps the count at INT_MAX to fit the int
// result.
int wxBitmapControl::GetDataSize() { return static_cast<int>(std::min<std::size_t>(PackedDib().size(), INT_MAX)); }

int wxBitmapControl::GetData(void* buffer, int size)
{
    // The caller's size is honoured: a buffer too small for the whole bitmap gets nothing.
    const std::vector<std::uint8_t> dib = PackedDib();
    // All or nothing: a null buffer, an empty bitmap, a negative size or a buffer one byte short
    // all return 0. This differs from the metafile's size query and partial copy.
    if (!buffer || dib.empty() || size < 0 || static_cast<std::size_t>(size) < dib.size()) {
        return 0;
    }
    std::memcpy(buffer, dib.data(), dib.size());
    return static_cast<int>(dib.size());
}

void wxBitmapControl::CopyToClipboard()
{
    if (bitmap_ && bitmap_->IsOk()) {
        // Only the bitmap goes to the clipboard, with no SVG form and no raw bytes.
        rv::PutOnClipboard(rv::CreatePictureDataObject(*bitmap_, std::string(), {}));
    }
}

void wxBitmapControl::DrawContents(wxDC& dc, bool, const wxSize& size)
{
    if (!bitmap_ || !bitmap_->IsOk() || size.x <= 0 || size.y <= 0) {
        return;
    }
    // Scaled by the dc rather than into a new image, so that a large control costs no memory.
    double scaleX = 1, scaleY = 1;
    dc.GetUserScale(&scaleX, &scaleY);
    // The existing user scale is multiplied, not replaced, so an outer scale still applies. For
    // example, a 50 x 25 bitmap in a 100 x 100 control draws at 2 x 4.
    dc.SetUserScale(scaleX * size.x / bitmap_->GetWidth(), scaleY * size.y / bitmap_->GetHeight());
    dc.DrawBitmap(*bitmap_, 0, 0, false);
    // Restored so that the handles drawn afterwards are not scaled.
    dc.SetUserScale(scaleX, scaleY);
}

wxSize wxBitmapControl::GetOriginalSize() { return bitmap_ && bitmap_->IsOk() ? bitmap_->GetSize() : wxSize(-1, -1); }

// A 0 from RatioOf, or from an empty bitmap, lets corner handles resize freely.
float wxBitmapControl::GetAspectRatio() { return bitmap_ && bitmap_->IsOk() ? rv::RatioOf(bitmap_->GetSize()) : 0.0f; }

void wxBitmapControl::OnCopyCut(wxCommandEvent& event)
{
    CopyToClipboard();
    // Skipped on to the resizeable control's cut handler, which destroys the control once the copy
    // is made.
    event.Skip();
}

// Handles Copy with no skip, so the control is kept.
void wxBitmapControl::OnCopy(wxCommandEvent&) { CopyToClipboard(); }
