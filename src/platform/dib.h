// Device-independent bitmaps, the picture format of the Windows clipboard and of the bitmaps
// inside enhanced metafiles and older worksheets. Linux has no such API, so this is our own reader
// and writer of the public layout (an info header, a colour table, the pixel rows), on the byte
// codec, to and from wxImage.
//
// The reader takes bytes from outside (a stored worksheet, the clipboard, a metafile record): every
// size, count and offset is checked against the bytes that are there, and anything it cannot read
// gives false with a message, never a partial picture. The writer produces the canonical packed
// form (40-byte header, bottom-up rows, full colour table), so that a canonical bitmap read and
// written again comes back byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>
#include <wx/image.h>
#include <wx/string.h>

// How a bitmap was stored, so that writing it again keeps its depth and colour table.
struct DibFormat {
    int bitCount = 24;
    // Colour table as 0x00RRGGBB; used for 1, 4 and 8 bits per pixel.
    std::vector<std::uint32_t> colours;
};

namespace rv {

inline constexpr std::size_t kDibInfoHeaderSize = 40;
// Far beyond any picture in a worksheet; keeps a forged header from asking for gigabytes.
inline constexpr std::uint64_t kDibMaxPixels = std::uint64_t { 1 } << 26;

// A packed DIB: the info header, the colour table and the pixel rows in one block.
bool ReadPackedDib(const void* data, std::size_t size, wxImage& image, DibFormat* format, wxString* error);

// The info header with its colour table in one block and the pixel rows in another, as a
// metafile's bitmap records keep them.
bool ReadDib(const void* info, std::size_t infoSize, const void* bits, std::size_t bitsSize, wxImage& image,
    DibFormat* format, wxString* error);

// The packed DIB of `image` in the depth of `format` (1, 4, 8 with its colour table, 24 or 32).
// A palette depth falls back to 24 bits (32 with alpha) when a pixel has no entry in the table,
// as does any other depth. Empty for an image that is not Ok.
std::vector<std::uint8_t> WritePackedDib(const wxImage& image, const DibFormat& format);

// The depth an image is written in when it brings no format of its own.
DibFormat DefaultDibFormat(const wxImage& image);

} // namespace rv
