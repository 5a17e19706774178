// Hand-made pictures for the tests, written field by field from the public formats: enhanced
// metafiles record by record, packed device-independent bitmaps row by row. Shared by the platform
// and the controls tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/bytecodec.h"

namespace rv::test {

// A metafile of `width` x `height` pixels on a reference device of 10 pixels per millimetre, so
// that one logical unit in the default mapping is one pixel of the picture.
class EmfBuilder {
public:
    explicit EmfBuilder(int width, int height, std::uint16_t handles = 8)
    {
        BufferWriter out(bytes_);
        out.WriteU32(1);
        out.WriteU32(88);
        for (std::int32_t v : { 0, 0, width - 1, height - 1, 0, 0, width * 10, height * 10 }) {
            out.WriteI32(v);
        }
        out.WriteU32(0x464D4520);
        out.WriteU32(0x10000);
        out.WriteU32(0); // bytes, patched by Finish
        out.WriteU32(0); // records, patched by Finish
        out.WriteU16(handles);
        out.WriteU16(0);
        out.WriteZeros(12);
        for (std::int32_t v : { 1000, 1000, 100, 100 }) {
            out.WriteI32(v);
        }
        records_ = 1;
    }

    // A record whose fields are all 32-bit words.
    EmfBuilder& Record(std::uint32_t type, std::initializer_list<std::int32_t> words)
    {
        std::vector<std::uint8_t> payload;
        BufferWriter out(payload);
        for (std::int32_t w : words) {
            out.WriteI32(w);
        }
        return Raw(type, payload);
    }

    // A record with its payload as given (padded to a multiple of 4).
    EmfBuilder& Raw(std::uint32_t type, std::vector<std::uint8_t> payload)
    {
        while (payload.size() % 4 != 0) {
            payload.push_back(0);
        }
        BufferWriter out(bytes_);
        out.WriteU32(type);
        out.WriteU32(static_cast<std::uint32_t>(payload.size() + 8));
        out.WriteBytes(payload.data(), payload.size());
        ++records_;
        return *this;
    }

    std::vector<std::uint8_t> Finish()
    {
        Record(14, { 0, 16, 20 });
        std::vector<std::uint8_t> done = bytes_;
        Patch(done, 48, static_cast<std::uint32_t>(done.size()));
        Patch(done, 52, records_);
        return done;
    }

    static void Patch(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i) {
            bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
        }
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::uint32_t records_ = 0;
};

// Record types used by the tests.
enum : std::uint32_t {
    kTestEmrPolygon = 3,
    kTestEmrPolyline = 4,
    kTestEmrSetWindowExtEx = 9,
    kTestEmrSetViewportExtEx = 11,
    kTestEmrSetMapMode = 17,
    kTestEmrSaveDc = 33,
    kTestEmrRestoreDc = 34,
    kTestEmrModifyWorldTransform = 36,
    kTestEmrSelectObject = 37,
    kTestEmrCreatePen = 38,
    kTestEmrCreateBrushIndirect = 39,
    kTestEmrEllipse = 42,
    kTestEmrRectangle = 43,
    kTestEmrStretchDiBits = 81,
    kTestEmrExtTextOutW = 84,
    kTestEmrMoveToEx = 27,
    kTestEmrExcludeClipRect = 29,
    kTestEmrIntersectClipRect = 30,
    kTestEmrArc = 45,
    kTestEmrChord = 46,
    kTestEmrPie = 47,
    kTestEmrArcTo = 55,
    kTestEmrSetArcDirection = 57,
    kTestEmrBeginPath = 59,
    kTestEmrEndPath = 60,
    kTestEmrSelectClipPath = 67,
    kTestEmrExtSelectClipRgn = 75,
};

// A metafile of 80 x 40 pixels: its left half red.
inline std::vector<std::uint8_t> HalfRedMetafile()
{
    EmfBuilder b(80, 40);
    b.Record(kTestEmrCreateBrushIndirect, { 1, 0, 0x0000FF, 0 })
        .Record(kTestEmrSelectObject, { 1 })
        .Record(kTestEmrSelectObject, { std::int32_t(0x80000008) })
        .Record(kTestEmrRectangle, { 0, 0, 40, 40 });
    return b.Finish();
}

// The canonical packed DIB of a 24-bit picture: rows bottom-up, each padded to 4 bytes.
// `rgb` lists the pixels top row first as 0xRRGGBB.
inline std::vector<std::uint8_t> MakeDib24(int width, int height, const std::vector<std::uint32_t>& rgb)
{
    std::vector<std::uint8_t> bytes;
    BufferWriter out(bytes);
    const int stride = (width * 24 + 31) / 32 * 4;
    out.WriteU32(40);
    out.WriteI32(width);
    out.WriteI32(height);
    out.WriteU16(1);
    out.WriteU16(24);
    out.WriteU32(0);
    out.WriteU32(static_cast<std::uint32_t>(stride * height));
    out.WriteZeros(16);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = rgb[static_cast<std::size_t>(y) * width + x];
            out.WriteU8(c & 0xFF);
            out.WriteU8(c >> 8 & 0xFF);
            out.WriteU8(c >> 16 & 0xFF);
        }
        out.WriteZeros(stride - width * 3);
    }
    return bytes;
}

// The canonical packed DIB of a palette picture (1, 4 or 8 bits) with a full colour table.
// `indices` lists the pixels top row first.
inline std::vector<std::uint8_t> MakePaletteDib(int width, int height, int bitCount,
    const std::vector<std::uint32_t>& colours, const std::vector<std::uint8_t>& indices)
{
    std::vector<std::uint8_t> bytes;
    BufferWriter out(bytes);
    const int stride = (width * bitCount + 31) / 32 * 4;
    out.WriteU32(40);
    out.WriteI32(width);
    out.WriteI32(height);
    out.WriteU16(1);
    out.WriteU16(static_cast<std::uint16_t>(bitCount));
    out.WriteU32(0);
    out.WriteU32(static_cast<std::uint32_t>(stride * height));
    out.WriteZeros(16);
    for (int i = 0; i < (1 << bitCount); ++i) {
        out.WriteU32(i < static_cast<int>(colours.size()) ? colours[i] : 0);
    }
    for (int y = height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(stride);
        const int perByte = 8 / bitCount;
        for (int x = 0; x < width; ++x) {
            row[x / perByte] |= indices[static_cast<std::size_t>(y) * width + x] << (8 - bitCount * (x % perByte + 1));
        }
        out.WriteBytes(row.data(), row.size());
    }
    return bytes;
}

} // namespace rv::test
