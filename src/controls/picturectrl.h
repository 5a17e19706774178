// Picture controls: resizeable controls that show a picture scaled to their size, offer a context
// menu to copy, cut and reset the size, and hand their data to the worksheet view for saving.
// wxMetafileControl holds an enhanced metafile (kept byte for byte), wxBitmapControl a bitmap
// (saved as a packed device-independent bitmap in the depth it came in).
//
// Picture bytes come from outside (a stored worksheet, the clipboard): they are read with every
// size checked, and bytes that are no readable picture give an empty control and a logged warning.
#pragma once

#include <cstdint>
#include <memory>
#include <wx/bitmap.h>
#include <wx/menu.h>

#include "platform/dib.h"
#include "platform/emf.h"
#include "resizectrl.h"

class wxPictureControl : public wxResizeableControl {
public:
    // The command of "Set to original size" (the toolkit's revert id).
    static constexpr int kIdOriginalSize = wxID_REVERT;

    wxPictureControl() = default;
    wxPictureControl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = wxASCII_STR(wxPanelNameStr))
        : wxResizeableControl(parent, id, pos, size, style, name)
    {
    }

    // The name of the picture's data format: "NOTYPE", "EnhMetaFile" or "Dib".
    virtual const wchar_t* GetPictureType();
    // The byte count of the picture's data.
    virtual int GetDataSize();
    // Copies the picture's data into buffer when it holds `size` bytes; returns the count copied.
    virtual int GetData(void* buffer, int size);
    virtual void CopyToClipboard();

    // The context menu: "Copy", "Cut", "Set to original size".
    static std::unique_ptr<wxMenu> CreateContextMenu();

protected:
    void OnOriginalSize(wxCommandEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnSize(wxSizeEvent& event);
    // The items of the context menu are always there. Set to original size shares its id with
    // the framework's Revert, whose rule greyed it in an unchanged worksheet.
    void OnUpdateCopyCut(wxUpdateUIEvent& event);
    void OnSysColourChanged(wxSysColourChangedEvent& event);

private:
    wxDECLARE_DYNAMIC_CLASS(wxPictureControl);
    wxDECLARE_EVENT_TABLE();
};

class wxMetafileControl : public wxPictureControl {
public:
    wxMetafileControl() = default;
    // Takes the metafile and sizes the control to the picture without moving it.
    wxMetafileControl(wxWindow* parent, wxWindowID id, EnhMetaFileObj metafile, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = wxASCII_STR(wxPanelNameStr));
    // Reads the metafile from its bytes; the control keeps the given size.
    wxMetafileControl(wxWindow* parent, wxWindowID id, const void* bits, int byteCount,
        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
        const wxString& name = wxASCII_STR(wxPanelNameStr));

    using wxResizeableControl::Create;
    void Create(wxWindow* parent, wxWindowID id, EnhMetaFileObj metafile, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = wxASCII_STR(wxPanelNameStr));
    void Create(wxWindow* parent, wxWindowID id, const void* bits, int byteCount,
        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
        const wxString& name = wxASCII_STR(wxPanelNameStr));

    EnhMetaFileObj* GetMetafile() { return &metafile_; }

    const wchar_t* GetPictureType() override;
    int GetDataSize() override;
    int GetData(void* buffer, int size) override;
    void CopyToClipboard() override;
    void DrawContents(wxDC& dc, bool offScreen, const wxSize& size) override;
    wxSize GetOriginalSize() override;
    float GetAspectRatio() override;

protected:
    void OnCopyCut(wxCommandEvent& event);
    void OnCopy(wxCommandEvent& event);

private:
    EnhMetaFileObj metafile_;

    wxDECLARE_DYNAMIC_CLASS(wxMetafileControl);
    wxDECLARE_EVENT_TABLE();
};

class wxBitmapControl : public wxPictureControl {
public:
    wxBitmapControl() = default;
    wxBitmapControl(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = wxASCII_STR(wxPanelNameStr));
    // Reads the bitmap from the `byteCount` bytes of a packed device-independent bitmap.
    wxBitmapControl(wxWindow* parent, wxWindowID id, const void* dib, int byteCount,
        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
        const wxString& name = wxASCII_STR(wxPanelNameStr));
    using wxResizeableControl::Create;
    void Create(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = wxASCII_STR(wxPanelNameStr));
    void Create(wxWindow* parent, wxWindowID id, const void* dib, int byteCount, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = wxASCII_STR(wxPanelNameStr));

    // Replaces the bitmap by the packed DIB in `dib`; false (and an empty bitmap) when the bytes
    // are no readable bitmap.
    bool SetDib(const void* dib, int byteCount);
    wxBitmap* GetBitmap() { return bitmap_.get(); }

    const wchar_t* GetPictureType() override;
    int GetDataSize() override;
    int GetData(void* buffer, int size) override;
    void CopyToClipboard() override;
    void DrawContents(wxDC& dc, bool offScreen, const wxSize& size) override;
    wxSize GetOriginalSize() override;
    float GetAspectRatio() override;

protected:
    void OnCopyCut(wxCommandEvent& event);
    void OnCopy(wxCommandEvent& event);

private:
    std::vector<std::uint8_t> PackedDib();

    std::unique_ptr<wxBitmap> bitmap_;
    DibFormat format_; // the depth and colour table the bitmap came in

    wxDECLARE_DYNAMIC_CLASS(wxBitmapControl);
    wxDECLARE_EVENT_TABLE();
};
