#include "picturedata.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <wx/dcmemory.h>
#include <wx/dcsvg.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/mstream.h>

namespace rv {

std::string RenderSvg(const wxSize& size, const std::function<void(wxDC&)>& draw)
{
    // The SVG dc writes only into a file; a private temporary one is read back and removed.
    const wxString path = wxFileName::CreateTempFileName("rvsvg");
    if (path.empty()) {
        return {};
    }
    {
        wxSVGFileDC dc(path, size.x, size.y);
        if (dc.IsOk()) {
            draw(dc);
        }
    }
    std::ifstream in(path.fn_str(), std::ios::binary);
    std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::remove(path.fn_str());
    return svg;
}

double BitmapScale(const wxSize& size)
{
    const double width = std::max(1, size.x);
    const double height = std::max(1, size.y);
    double scale = std::min({ 1.0, kMaxBitmapSide / width, kMaxBitmapSide / height });
    scale = std::min(scale, std::sqrt(static_cast<double>(kMaxBitmapPixels) / (width * height)));
    return scale;
}

namespace {

// GTK hands bitmaps to other programs as PNG; the program registers its image handlers at start-up,
// but a missing PNG handler must not turn a copy into an assertion.
void EnsurePngHandler()
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
}

} // namespace

bool FitsUnscaled(const wxSize& size) { return BitmapScale(size) >= 1.0; }

std::string EncodePng(const wxBitmap& bitmap)
{
    if (!bitmap.IsOk())
        return {};
    EnsurePngHandler();
    wxMemoryOutputStream out;
    if (!bitmap.ConvertToImage().SaveFile(out, wxBITMAP_TYPE_PNG))
        return {};
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

namespace {

class LazyPictureFormat : public wxDataObjectSimple {
public:
    LazyPictureFormat(const wxDataFormat& format, std::function<std::string()> render)
        : wxDataObjectSimple(format),
          render_(std::move(render))
    {
    }

    size_t GetDataSize() const override
    {
        Make();
        return bytes_.size();
    }
    bool GetDataHere(void* buf) const override
    {
        Make();
        if (bytes_.empty())
            return false;
        std::memcpy(buf, bytes_.data(), bytes_.size());
        return true;
    }
    // What the clipboard hands to this program comes in other objects.
    bool SetData(size_t /*len*/, const void* /*buf*/) override { return false; }

    size_t GetDataSize(const wxDataFormat& format) const override { return wxDataObjectSimple::GetDataSize(format); }
    bool GetDataHere(const wxDataFormat& format, void* buf) const override
    {
        return wxDataObjectSimple::GetDataHere(format, buf);
    }
    bool SetData(const wxDataFormat& format, size_t len, const void* buf) override
    {
        return wxDataObjectSimple::SetData(format, len, buf);
    }

private:
    void Make() const
    {
        if (render_) {
            bytes_ = render_();
            render_ = nullptr;
        }
    }

    mutable std::function<std::string()> render_;
    mutable std::string bytes_;
};

} // namespace

wxDataObjectSimple* CreateLazyPictureFormat(const wxDataFormat& format, std::function<std::string()> render)
{
    // The clipboard's own bitmap objects need the handler too, once a picture was offered.
    EnsurePngHandler();
    return new LazyPictureFormat(format, std::move(render));
}

wxBitmap RenderBitmap(const wxSize& size, const std::function<void(wxDC&)>& draw)
{
    const double scale = BitmapScale(size);
    // Rounded down, so that the scaled picture stays within the limits.
    const wxSize scaled(std::max(1, static_cast<int>(std::max(1, size.x) * scale)),
        std::max(1, static_cast<int>(std::max(1, size.y) * scale)));
    wxBitmap bitmap(scaled, 24);
    if (!bitmap.IsOk())
        return wxBitmap();
    wxMemoryDC dc(bitmap);
    if (!dc.IsOk())
        return wxBitmap();
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetUserScale(scale, scale);
    draw(dc);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

wxDataObjectComposite* CreatePictureDataObject(
    const wxBitmap& bitmap, const std::string& svg, const std::vector<std::uint8_t>& emf)
{
    EnsurePngHandler();
    auto* data = new wxDataObjectComposite;
    if (!emf.empty()) {
        auto* bytes = new wxCustomDataObject(wxDataFormat(kEmfMimeType));
        bytes->SetData(emf.size(), emf.data());
        data->Add(bytes);
    }
    if (!svg.empty()) {
        auto* text = new wxCustomDataObject(wxDataFormat(kSvgMimeType));
        text->SetData(svg.size(), svg.data());
        data->Add(text);
    }
    if (bitmap.IsOk()) {
        data->Add(new wxBitmapDataObject(bitmap), true);
    }
    return data;
}

} // namespace rv
