// What the program puts on the clipboard as a picture. Linux clipboards carry no enhanced
// metafiles or device-independent bitmaps as such, so a picture goes there as PNG (the bitmap
// format of the toolkit), as SVG drawn through the toolkit's SVG device context, and, for a
// metafile, its own bytes under the registered media type of enhanced metafiles, so that a paste
// back into a worksheet keeps them unchanged.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include <wx/bitmap.h>
#include <wx/dataobj.h>
#include <wx/dc.h>

namespace rv {

inline constexpr char kEmfMimeType[] = "image/emf";
inline constexpr char kSvgMimeType[] = "image/svg+xml";

// An SVG document of `size` with what `draw` draws on it; empty when it cannot be made.
std::string RenderSvg(const wxSize& size, const std::function<void(wxDC&)>& draw);

// Cairo makes no image surface wider or taller than this, and the toolkit's memory device asserts
// on one it cannot make.
inline constexpr int kMaxBitmapSide = 32767;
// A picture of more pixels than this would hold more memory than a copy is worth (128 MB).
inline constexpr long long kMaxBitmapPixels = 1LL << 25;

// The scale (at most 1) that brings a picture of `size` within both limits.
double BitmapScale(const wxSize& size);

inline constexpr char kPngMimeType[] = "image/png";

// The width and height a PNG's header gives, read without decoding anything (a side beyond the
// largest int reads as that); 0 x 0 when the bytes do not begin as a PNG does.
wxSize PngSize(const void* bytes, std::size_t size);

// Whether a picture of `size` fits into a worksheet: within both limits above, so that the
// worksheet can draw it, store it and load it again.
bool FitsWorksheetPicture(const wxSize& size);

// A bitmap of `size` on a white ground with what `draw` draws on it, scaled down by BitmapScale
// where it would be too large; not IsOk() when the toolkit cannot make it even so.
wxBitmap RenderBitmap(const wxSize& size, const std::function<void(wxDC&)>& draw);

// Whether a picture of `size` is drawn at full size, unscaled by BitmapScale. A picture that would
// have to be scaled down to be made (the text of thousands of lines, some pixels wide and the
// limit tall) is of no use to anyone: it is left out, and the text offered alone.
bool FitsUnscaled(const wxSize& size);

// The PNG bytes of a bitmap, as the clipboard hands a bitmap to other programs; empty when it
// cannot be written.
std::string EncodePng(const wxBitmap& bitmap);

// One picture format of a clipboard offer whose bytes are made only when a program asks for
// them: `render` runs then, once, and its result is kept for later requests. An empty result
// gives the asking program nothing in that format (it takes another one, the text).
wxDataObjectSimple* CreateLazyPictureFormat(const wxDataFormat& format, std::function<std::string()> render);

// The clipboard offer of a picture: the bitmap, the SVG when not empty, and the metafile bytes
// when not empty. The caller hands it to the clipboard, which owns it then.
wxDataObjectComposite* CreatePictureDataObject(
    const wxBitmap& bitmap, const std::string& svg, const std::vector<std::uint8_t>& emf);

} // namespace rv
