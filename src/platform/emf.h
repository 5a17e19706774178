// Enhanced metafiles, the vector picture format of Windows: pictures pasted into a worksheet and
// stored in it are kept in this form. Linux has no such API, so this is our own class written from
// the public record format. It keeps the metafile's bytes exactly as they came (a worksheet saves
// them back unchanged) and plays the common records (lines, polylines, polygons, Bézier curves,
// rectangles, ellipses, arcs, chords, pies, paths, text, pens, brushes, fonts, mapping modes, world
// transforms, clipping regions, stretched bitmaps) onto any wxDC; records it does not know are
// passed over. The dc's own clipping is narrowed, never widened, and given back afterwards.
//
// The bytes come from outside (a worksheet, the clipboard): the header and the framing of every
// record are checked when the bytes are taken, and every count and offset inside a record when it
// is played, so a damaged metafile is refused with a message or loses only its damaged records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>
#include <wx/dc.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class EnhMetaFileObj {
public:
    EnhMetaFileObj() = default;
    // Takes a copy of a metafile's bytes; see SetBits.
    EnhMetaFileObj(const void* data, std::size_t size, wxString* error = nullptr);

    // Takes a copy of the metafile in `data` (the bytes the header counts; anything after them is
    // not part of it). On bytes that are no readable metafile the object becomes empty, `error`
    // gets the reason, and the result is false.
    bool SetBits(const void* data, std::size_t size, wxString* error = nullptr);
    void Clear();

    bool IsOk() const { return !bits_.empty(); }
    // The metafile's bytes, exactly as they were given.
    const std::vector<std::uint8_t>& GetBits() const { return bits_; }
    std::size_t GetDataSize() const { return bits_.size(); }

    // The picture's size in pixels, from its frame and its reference device; (0, 0) when empty.
    wxSize GetSize() const { return size_; }
    int GetWidth() const { return size_.x; }
    int GetHeight() const { return size_.y; }

    // Draws the picture with its frame fitted to `rect`. The dc's pen, brush, font, colours and
    // background mode are as before afterwards.
    void Play(wxDC& dc, const wxRect& rect) const;

    // A rectangle as the format stores it: four edges, right and bottom inclusive.
    struct Edges {
        std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    };
    // The header fields that playing needs, in the metafile's own units.
    struct Header {
        Edges bounds; // reference-device pixels
        Edges frame; // 0.01 mm
        wxSize devicePixels; // the reference device
        wxSize deviceMillimetres;
        int handles = 0; // size of the object table, entry 0 included
    };
    const Header& GetHeader() const { return header_; }

private:
    std::vector<std::uint8_t> bits_;
    Header header_;
    wxSize size_;
};
