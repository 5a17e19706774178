#include "picturedata.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <wx/dcmemory.h>
#include <wx/dcsvg.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/imagpng.h>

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

wxSize PngSize(const void* bytes, std::size_t size)
{
    static constexpr unsigned char kSignature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    static constexpr char kHeaderChunk[] = "IHDR";
    const auto* p = static_cast<const unsigned char*>(bytes);
    if (p == nullptr || size < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), p)
        || !std::equal(kHeaderChunk, kHeaderChunk + 4, p + 12))
        return wxSize(0, 0);
    const auto bigEndian = [](const unsigned char* q) {
        const std::uint32_t value
            = std::uint32_t(q[0]) << 24 | std::uint32_t(q[1]) << 16 | std::uint32_t(q[2]) << 8 | q[3];
        return static_cast<int>(std::min<std::uint32_t>(value, INT_MAX));
    };
    return wxSize(bigEndian(p + 16), bigEndian(p + 20));
}

bool FitsWorksheetPicture(const wxSize& size)
{
    return size.x > 0 && size.y > 0 && size.x <= kMaxBitmapSide && size.y <= kMaxBitmapSide
        && static_cast<long long>(size.x) * size.y <= kMaxBitmapPixels;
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
    // GTK hands bitmaps to other programs as PNG; the program registers its image handlers at
    // start-up, but a missing PNG handler must not turn a copy into an assertion.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) {
        wxImage::AddHandler(new wxPNGHandler);
    }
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
