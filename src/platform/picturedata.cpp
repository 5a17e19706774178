#include "picturedata.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>
#include <wx/dcmemory.h>
#include <wx/dcsvg.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/mstream.h>

namespace rv {

namespace {

std::string Shortest(double value)
{
    char text[32];
    const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// The number at `at` in the text, `at` moved past it; false where none stands there.
bool ReadNumber(const std::string& text, std::size_t& at, double& value)
{
    const std::from_chars_result result = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (result.ec != std::errc())
        return false;
    at = static_cast<std::size_t>(result.ptr - text.data());
    return true;
}

bool StartsAt(const std::string& text, std::size_t at, std::string_view what)
{
    return text.compare(at, what.size(), what) == 0;
}

// The toolkit's SVG device writes the user scale of each group with two decimals, so that a
// diagram drawn at 0.0756 came out as "scale(0.08 0.08)", 6 % too large and cut at the picture's
// edges; and it writes a clipping rectangle in logical units where the picture applies it in its
// own. Both are written again from the scale and origins the drawing used, which the drawing sets
// before it draws anything.
struct SvgScale {
    double x = 1.0;
    double y = 1.0;
    wxPoint device;
    wxPoint logical;
};

std::string ExactScale(const std::string& svg, const SvgScale& scale)
{
    const double sx = scale.x;
    const double sy = scale.y;
    const wxPoint device = scale.device;
    const wxPoint logical = scale.logical;
    std::string out;
    out.reserve(svg.size() + svg.size() / 16);
    std::size_t copied = 0;
    const auto replace = [&](std::size_t from, std::size_t to, const std::string& by) {
        out.append(svg, copied, from - copied);
        out += by;
        copied = to;
    };
    constexpr double kWrittenStep = 0.005; // half the last place of two decimals
    for (std::size_t at = svg.find('<'); at != std::string::npos; at = svg.find('<', at + 1)) {
        if (StartsAt(svg, at, "<g style=\"")) {
            const std::size_t scale = svg.find("scale(", at);
            const std::size_t end = svg.find('>', at);
            if (end == std::string::npos || scale == std::string::npos || scale > end)
                continue;
            std::size_t p = scale + 6;
            double x = 0.0;
            double y = 0.0;
            if (!ReadNumber(svg, p, x) || svg[p] != ' ' || !ReadNumber(svg, ++p, y) || svg[p] != ')')
                continue;
            if (std::fabs(x - sx) <= kWrittenStep && std::fabs(y - sy) <= kWrittenStep)
                replace(scale, p + 1, "scale(" + Shortest(sx) + " " + Shortest(sy) + ")");
        } else if (StartsAt(svg, at, "<rect id=\"cliprect")) {
            const std::size_t end = svg.find('>', at);
            double values[4] = {};
            std::size_t places[4][2] = {};
            bool read = end != std::string::npos;
            const char* names[] = { " x=\"", " y=\"", " width=\"", " height=\"" };
            for (int i = 0; i < 4 && read; ++i) {
                const std::size_t name = svg.find(names[i], at);
                std::size_t p = name + std::strlen(names[i]);
                read = name != std::string::npos && name < end && ReadNumber(svg, p, values[i]);
                places[i][0] = name + std::strlen(names[i]);
                places[i][1] = p;
            }
            if (!read || !(places[0][0] < places[1][0] && places[1][0] < places[2][0] && places[2][0] < places[3][0]))
                continue;
            const double shown[4] = { (values[0] - logical.x) * sx + device.x, (values[1] - logical.y) * sy + device.y,
                values[2] * sx, values[3] * sy };
            for (int i = 0; i < 4; ++i)
                replace(places[i][0], places[i][1], Shortest(shown[i]));
        }
    }
    out.append(svg, copied, std::string::npos);
    return out;
}

} // namespace

std::string RenderSvg(const wxSize& size, const std::function<void(wxDC&)>& draw)
{
    // The SVG dc writes only into a file; a private temporary one is read back and removed.
    const wxString path = wxFileName::CreateTempFileName("rvsvg");
    if (path.empty()) {
        return {};
    }
    // What the drawing left the device with, for the file read once the device has closed it.
    SvgScale scale;
    {
        wxSVGFileDC dc(path, size.x, size.y);
        if (dc.IsOk()) {
            draw(dc);
        }
        dc.GetUserScale(&scale.x, &scale.y);
        scale.device = dc.GetDeviceOrigin();
        scale.logical = dc.GetLogicalOrigin();
    }
    std::ifstream in(path.fn_str(), std::ios::binary);
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::remove(path.fn_str());
    return ExactScale(svg, scale);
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
