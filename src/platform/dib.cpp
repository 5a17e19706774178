/*
 * Converts device-independent bitmaps to and from wxImage. A bitmap is a header, optional masks
 * and colour table, then rows padded to 4 bytes, stored bottom-up or top-down. ParseInfo checks
 * the header and fills a DibLayout. ReadLaidOut then checks that the pixel bytes hold every row,
 * and DecodePixels turns them into RGB plus optional alpha. ReadDib takes the header and the
 * pixels as separate buffers, while ReadPackedDib finds the pixels after the colour table in one
 * buffer. WritePackedDib goes the other way: it keeps a requested palette format only when every
 * pixel is opaque and listed in the table, and otherwise writes 24- or 32-bit rows.
 */
#include "dib.h"

#include <algorithm>
#include <bit>
#include <unordered_map>
#include <wx/intl.h>

#include "core/bytecodec.h"

namespace rv {

namespace {

// Every read failure carries one of these, and it becomes translated text only when a caller asks
// for it.
enum DibMessage { kDibShortHeader, kDibBadHeader, kDibUnsupported, kDibTooLarge, kDibBadColours, kDibShortPixels };

wxString DibMessageText(DibMessage message)
{
    switch (message) {
    case kDibShortHeader:
        return _("The bitmap is damaged: its header is incomplete.");
    case kDibBadHeader:
        return _("The bitmap is damaged: its header is not valid.");
    case kDibUnsupported:
        return _("The bitmap is stored in a form that cannot be read.");
    case kDibTooLarge:
        return _("The bitmap is too large.");
    case kDibBadColours:
        return _("The bitmap is damaged: its colour table does not fit.");
    case kDibShortPixels:
        return _("The bitmap is damaged: its pixel data is incomplete.");
    }
    return wxString();
}

// Always returns false so that a check can return it directly. `error` may be null when the caller
// wants no text.
bool Fail(wxString* error, DibMessage message)
{
    if (error) {
        *error = DibMessageText(message);
    }
    return false;
}

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
// Headers from version 2 on carry the colour masks themselves; version 3 adds an alpha mask.
constexpr std::uint32_t kHeaderWithMasks = 52;
constexpr std::uint32_t kHeaderWithAlphaMask = 56;

// What ParseInfo learns from the header. The height is kept positive, with its sign moved to
// topDown, and colours holds the table only for 1- to 8-bit pixels.
struct DibLayout {
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bitCount = 0;
    bool bitfields = false;
    std::uint32_t masks[4] = { 0, 0, 0, 0 }; // red, green, blue, alpha
    std::vector<std::uint32_t> colours; // 0x00RRGGBB
    std::size_t tableEnd = 0; // offset of the byte after the colour table
};

bool ParseInfo(const void* info, std::size_t infoSize, DibLayout& layout, wxString* error)
{
    BufferReader in(info, infoSize);
    std::uint32_t headerSize = 0;
    if (!in.ReadU32(headerSize)) {
        return Fail(error, kDibShortHeader);
    }
    // Only a size of 12 gets the unsupported message; any other short size is reported as a bad
    // header.
    if (headerSize < kDibInfoHeaderSize) {
        // The old 12-byte core header of OS/2 bitmaps, or garbage.
        return Fail(error, headerSize == 12 ? kDibUnsupported : kDibBadHeader);
    }
    // headerSize must fit in the buffer, because the masks and colour table are located from it.
    if (headerSize > infoSize) {
        return Fail(error, kDibShortHeader);
    }
    std::int32_t width = 0, height = 0, resolution = 0;
    std::uint16_t planes = 0, bitCount = 0;
    std::uint32_t compression = 0, imageSize = 0, coloursUsed = 0, coloursImportant = 0;
    // These reads are not checked one by one; Ok below reports whether any of them ran past the
    // end.
    in.ReadI32(width);
    in.ReadI32(height);
    in.ReadU16(planes);
    in.ReadU16(bitCount);
    in.ReadU32(compression);
    in.ReadU32(imageSize);
    // Both resolutions are read into the same variable and dropped; the reads only move the reader
    // on.
    in.ReadI32(resolution);
    in.ReadI32(resolution);
    in.ReadU32(coloursUsed);
    in.ReadU32(coloursImportant);
    if (!in.Ok()) {
        return Fail(error, kDibShortHeader);
    }
    // INT32_MIN is refused because negating it for a top-down height would overflow int.
    if (width <= 0 || height == 0 || height == INT32_MIN) {
        return Fail(error, kDibBadHeader);
    }
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) {
        return Fail(error, kDibUnsupported);
    }
    // Only uncompressed pixels are read, plus bitfields for 16 and 32 bits; every other
    // compression value fails here.
    if (compression != kBiRgb && !(compression == kBiBitfields && (bitCount == 16 || bitCount == 32))) {
        return Fail(error, kDibUnsupported);
    }
    layout.width = width;
    layout.topDown = height < 0;
    layout.height = height < 0 ? -height : height;
    layout.bitCount = bitCount;
    layout.bitfields = compression == kBiBitfields;
    // The product is taken in 64 bits, so that 100000 by 100000 (10^10) is compared exactly
    // instead of wrapping around.
    if (static_cast<std::uint64_t>(layout.width) * static_cast<std::uint64_t>(layout.height) > kDibMaxPixels) {
        return Fail(error, kDibTooLarge);
    }

    std::size_t tableStart = headerSize;
    if (layout.bitfields) {
        // A 40-byte header is followed by the three masks; longer headers hold them at offset 40.
        BufferReader masks(static_cast<const std::uint8_t*>(info) + kDibInfoHeaderSize, infoSize - kDibInfoHeaderSize);
        masks.ReadU32(layout.masks[0]);
        masks.ReadU32(layout.masks[1]);
        masks.ReadU32(layout.masks[2]);
        // Only headers at least kHeaderWithAlphaMask long are read for an alpha mask. With shorter
        // headers masks[3] stays 0, and no alpha is decoded under bitfields.
        if (headerSize >= kHeaderWithAlphaMask) {
            masks.ReadU32(layout.masks[3]);
        }
        if (!masks.Ok()) {
            return Fail(error, kDibShortHeader);
        }
        // With a plain info header the three masks sit where the table would begin, so the table
        // starts 12 bytes later. Longer headers already contain the masks.
        if (headerSize < kHeaderWithMasks) {
            tableStart = kDibInfoHeaderSize + 12;
        }
    }

    // For 16 to 32 bits, coloursUsed is kept as given: such a table must still fit in the buffer
    // but is not stored.
    std::uint64_t entries = coloursUsed;
    if (bitCount <= 8) {
        // For example, 4 bits allow at most 16 entries, and a coloursUsed of 0 means all 16.
        const std::uint64_t most = std::uint64_t { 1 } << bitCount;
        if (entries == 0) {
            entries = most;
        }
        if (entries > most) {
            return Fail(error, kDibBadColours);
        }
    }
    // Dividing instead of multiplying keeps a huge coloursUsed from overflowing. For example, 100
    // bytes after tableStart fit 25 entries.
    if (tableStart > infoSize || entries > (infoSize - tableStart) / 4) {
        return Fail(error, kDibBadColours);
    }
    BufferReader table(static_cast<const std::uint8_t*>(info) + tableStart, infoSize - tableStart);
    if (bitCount <= 8) {
        layout.colours.resize(entries);
        for (std::uint32_t& colour : layout.colours) {
            std::uint32_t quad = 0;
            table.ReadU32(quad);
            // The top byte of each entry is dropped, leaving 0x00RRGGBB.
            colour = quad & 0xFFFFFF;
        }
    }
    // tableEnd counts every entry, including the skipped ones of 16- to 32-bit tables, so
    // ReadPackedDib starts the rows after them.
    layout.tableEnd = tableStart + entries * 4;
    return true;
}

// Rows are padded to whole 32-bit words. For example, width 5 at 24 bits is 120 bits, rounded up
// to 128, giving a stride of 16 bytes.
std::size_t RowStride(int width, int bitCount) { return ((static_cast<std::size_t>(width) * bitCount + 31) / 32) * 4; }

// Scales the bits of `mask` in `pixel` to 0..255.
unsigned char MaskChannel(std::uint32_t pixel, std::uint32_t mask)
{
    if (mask == 0) {
        return 0;
    }
    // The mask's field is shifted down to bit 0 and scaled by its largest value. For 0x7C00 the
    // shift is 10 and top is 31, so a field of 31 becomes 255 and 16 becomes 131.
    const int shift = std::countr_zero(mask);
    const std::uint32_t top = mask >> shift;
    const std::uint64_t value = (pixel & mask) >> shift;
    return static_cast<unsigned char>(value * 255 / top);
}

void DecodePixels(const DibLayout& layout, const std::uint8_t* bits, wxImage& image)
{
    const int w = layout.width;
    const int h = layout.height;
    const std::size_t stride = RowStride(w, layout.bitCount);
    unsigned char* rgb = image.GetData();
    std::vector<unsigned char> alpha;
    bool anyAlpha = false;
    // Alpha is gathered for 32-bit pixels, except when bitfields give no alpha mask.
    const bool alphaChannel = layout.bitCount == 32 && (!layout.bitfields || layout.masks[3] != 0);
    if (alphaChannel) {
        alpha.resize(static_cast<std::size_t>(w) * h);
    }
    const std::uint32_t rgb555[3] = { 0x7C00, 0x03E0, 0x001F };
    for (int row = 0; row < h; ++row) {
        // Bottom-up bitmaps store the image's last row first, so image row 0 comes from the last
        // stored row unless topDown is set.
        const std::uint8_t* src = bits + stride * (layout.topDown ? row : h - 1 - row);
        unsigned char* dst = rgb + static_cast<std::size_t>(row) * w * 3;
        for (int x = 0; x < w; ++x, dst += 3) {
            std::uint32_t colour = 0;
            if (layout.bitCount <= 8) {
                // Pixels narrower than a byte are packed from the high bit down. At 4 bits, x = 3
                // is the low nibble of byte 1 (shift 8 - 4*2 = 0).
                const int perByte = 8 / layout.bitCount;
                const int shift = 8 - layout.bitCount * (x % perByte + 1);
                const std::uint32_t index = (src[x / perByte] >> shift) & ((1u << layout.bitCount) - 1);
                // An index past the table shows black rather than reading beyond it.
                colour = index < layout.colours.size() ? layout.colours[index] : 0;
                dst[0] = colour >> 16 & 0xFF;
                dst[1] = colour >> 8 & 0xFF;
                dst[2] = colour & 0xFF;
                continue;
            }
            if (layout.bitCount == 24) {
                // Stored byte order is blue, green, red; wxImage wants red, green, blue.
                dst[0] = src[x * 3 + 2];
                dst[1] = src[x * 3 + 1];
                dst[2] = src[x * 3];
                continue;
            }
            if (layout.bitCount == 16) {
                const std::uint32_t pixel = src[x * 2] | src[x * 2 + 1] << 8;
                // Without bitfields, a 16-bit pixel is read as 5-5-5, with its top bit ignored.
                const std::uint32_t* masks = layout.bitfields ? layout.masks : rgb555;
                dst[0] = MaskChannel(pixel, masks[0]);
                dst[1] = MaskChannel(pixel, masks[1]);
                dst[2] = MaskChannel(pixel, masks[2]);
                continue;
            }
            const std::uint8_t* p = src + x * 4;
            // The cast keeps the shift of the fourth byte by 24 in unsigned arithmetic.
            const std::uint32_t pixel = p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
            unsigned char a = 0;
            if (layout.bitfields) {
                dst[0] = MaskChannel(pixel, layout.masks[0]);
                dst[1] = MaskChannel(pixel, layout.masks[1]);
                dst[2] = MaskChannel(pixel, layout.masks[2]);
                a = MaskChannel(pixel, layout.masks[3]);
            } else {
                dst[0] = p[2];
                dst[1] = p[1];
                dst[2] = p[0];
                a = p[3];
            }
            if (alphaChannel) {
                alpha[static_cast<std::size_t>(row) * w + x] = a;
                anyAlpha = anyAlpha || a != 0;
            }
        }
    }
    // Plain 32-bit bitmaps usually leave the fourth byte 0 ("reserved"); only when some pixel uses
    // it is it an alpha channel, or every such picture would come out fully transparent.
    if (anyAlpha) {
        image.SetAlpha();
        std::copy(alpha.begin(), alpha.end(), image.GetAlpha());
    }
}

bool ReadLaidOut(
    const DibLayout& layout, const void* bits, std::size_t bitsSize, wxImage& image, DibFormat* format, wxString* error)
{
    const std::size_t stride = RowStride(layout.width, layout.bitCount);
    // Comparing by division avoids overflow in stride * height. Bytes left over after the last row
    // are allowed.
    if (bitsSize / stride < static_cast<std::size_t>(layout.height)) {
        return Fail(error, kDibShortPixels);
    }
    // false skips clearing the pixels, since DecodePixels writes every one. An allocation failure
    // within kDibMaxPixels is still reported as too large.
    wxImage decoded(layout.width, layout.height, false);
    if (!decoded.IsOk()) {
        return Fail(error, kDibTooLarge);
    }
    DecodePixels(layout, static_cast<const std::uint8_t*>(bits), decoded);
    // The caller's image is replaced only after a successful decode, so any failure leaves it as
    // it was.
    image = decoded;
    if (format) {
        format->bitCount = layout.bitCount;
        format->colours = layout.colours;
    }
    return true;
}

std::uint32_t PixelColour(const unsigned char* p) { return std::uint32_t { p[0] } << 16 | p[1] << 8 | p[2]; }

// The palette index of every pixel, or empty when a pixel has no entry (or the table is too big).
std::vector<std::uint8_t> PaletteIndices(const wxImage& image, const DibFormat& format)
{
    // An empty table cannot be written, and neither can one with more entries than bitCount can
    // index.
    if (format.colours.empty() || format.colours.size() > (std::size_t { 1 } << format.bitCount)) {
        return {};
    }
    std::unordered_map<std::uint32_t, std::uint8_t> index;
    // The table is filled from the last entry backward, so for a colour listed twice the earlier
    // index overwrites the later one.
    for (std::size_t i = format.colours.size(); i-- > 0;) {
        index[format.colours[i] & 0xFFFFFF] = static_cast<std::uint8_t>(i); // the first entry wins
    }
    const std::size_t count = static_cast<std::size_t>(image.GetWidth()) * image.GetHeight();
    std::vector<std::uint8_t> result(count);
    const unsigned char* rgb = image.GetData();
    for (std::size_t i = 0; i < count; ++i) {
        auto found = index.find(PixelColour(rgb + i * 3));
        if (found == index.end()) {
            // A single colour missing from the table drops the palette for the whole image.
            return {};
        }
        result[i] = found->second;
    }
    return result;
}

bool HasTranslucentPixel(const wxImage& image)
{
    if (!image.HasAlpha()) {
        return false;
    }
    const unsigned char* alpha = image.GetAlpha();
    const std::size_t count = static_cast<std::size_t>(image.GetWidth()) * image.GetHeight();
    // Any alpha other than 255, even 254, counts as translucent, because a palette or 24-bit row
    // could not keep it.
    return std::any_of(alpha, alpha + count, [](unsigned char a) { return a != 255; });
}

} // namespace

bool ReadDib(const void* info, std::size_t infoSize, const void* bits, std::size_t bitsSize, wxImage& image,
    DibFormat* format, wxString* error)
{
    DibLayout layout;
    return ParseInfo(info, infoSize, layout, error) && ReadLaidOut(layout, bits, bitsSize, image, format, error);
}

bool ReadPackedDib(const void* data, std::size_t size, wxImage& image, DibFormat* format, wxString* error)
{
    DibLayout layout;
    if (!ParseInfo(data, size, layout, error)) {
        return false;
    }
    // The rows follow the colour table, whatever the header's version: taking the header's own
    // size (not a fixed 40 bytes) keeps the masks and longer headers of clipboard bitmaps apart
    // from the pixels.
    return ReadLaidOut(
        layout, static_cast<const std::uint8_t*>(data) + layout.tableEnd, size - layout.tableEnd, image, format, error);
}

DibFormat DefaultDibFormat(const wxImage& image)
{
    DibFormat format;
    // 32 bits are chosen only when the image carries alpha, so that the alpha survives a write.
    format.bitCount = image.IsOk() && image.HasAlpha() ? 32 : 24;
    return format;
}

std::vector<std::uint8_t> WritePackedDib(const wxImage& image, const DibFormat& requested)
{
    if (!image.IsOk()) {
        return {};
    }
    DibFormat format = requested;
    std::vector<std::uint8_t> indices;
    // A palette format survives only when every pixel is opaque and found in its table; otherwise
    // it falls back to 24 or 32 bits.
    if (format.bitCount == 1 || format.bitCount == 4 || format.bitCount == 8) {
        indices = HasTranslucentPixel(image) ? std::vector<std::uint8_t>() : PaletteIndices(image, format);
        if (indices.empty()) {
            format = DefaultDibFormat(image);
        }
    } else if (format.bitCount != 24 && format.bitCount != 32) {
        // Any other bit count, 16 included, is not written and falls back as well.
        format = DefaultDibFormat(image);
    }
    // A requested 24 bits with translucent pixels becomes 32, so the alpha is kept.
    if (format.bitCount == 24 && HasTranslucentPixel(image)) {
        format.bitCount = 32;
    }
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    const int bitCount = format.bitCount;
    const std::size_t stride = RowStride(w, bitCount);
    const std::size_t imageSize = stride * h;
    // A palette format always writes the full table, for example 16 entries for 4 bits, padding
    // with black past the given colours.
    const std::size_t entries = bitCount <= 8 ? std::size_t { 1 } << bitCount : 0;

    std::vector<std::uint8_t> out;
    out.reserve(kDibInfoHeaderSize + entries * 4 + imageSize);
    BufferWriter writer(out);
    // Always a plain info header with no compression and a positive height, so the rows are
    // bottom-up.
    writer.WriteU32(kDibInfoHeaderSize);
    writer.WriteI32(w);
    writer.WriteI32(h);
    writer.WriteU16(1);
    writer.WriteU16(static_cast<std::uint16_t>(bitCount));
    writer.WriteU32(kBiRgb);
    writer.WriteU32(static_cast<std::uint32_t>(imageSize));
    writer.WriteZeros(16); // resolutions, colours used, colours important
    for (std::size_t i = 0; i < entries; ++i) {
        writer.WriteU32(i < format.colours.size() ? format.colours[i] & 0xFFFFFF : 0);
    }
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    std::vector<std::uint8_t> row(stride);
    // Rows are written from the last image row upward, matching the positive height.
    for (int y = h - 1; y >= 0; --y) {
        // Clearing the row zeroes its padding and lets the packed indices be ORed in.
        std::fill(row.begin(), row.end(), 0);
        for (int x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * w + x;
            const unsigned char* p = rgb + i * 3;
            if (bitCount <= 8) {
                const int perByte = 8 / bitCount;
                // indices is not empty here, because a bit count of 8 or less survives only when
                // PaletteIndices found every pixel.
                row[x / perByte] |= indices[i] << (8 - bitCount * (x % perByte + 1));
            } else {
                const std::size_t at = static_cast<std::size_t>(x) * (bitCount / 8);
                row[at] = p[2];
                row[at + 1] = p[1];
                row[at + 2] = p[0];
                if (bitCount == 32) {
                    // Without alpha the fourth byte is 0, which DecodePixels reads back as no
                    // alpha channel.
                    row[at + 3] = alpha ? alpha[i] : 0;
                }
            }
        }
        writer.WriteBytes(row.data(), row.size());
    }
    return out;
}

} // namespace rv
