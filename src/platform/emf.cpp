/*
 * Plays an enhanced metafile onto a wxDC. SetBits checks the header and the framing of every
 * record and keeps a copy of the bytes. Play walks those records again with an EmfPlayer, which
 * keeps a device state like the format's own: mapping, world transform, selected pen, brush and
 * font, clip regions, current position and path. It turns each record type that has a row in its
 * table into wx drawing calls and passes over the rest. Every coordinate goes through the world
 * transform, then the page-to-device mapping, then a scale from the picture's device frame onto
 * the caller's rectangle. On the way out, the player's destructor and then DcStateKeeper give back
 * the caller's clipping, pen, brush, font, colours and background mode.
 */
#include "emf.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <optional>
#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/font.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/pen.h>
#include <wx/region.h>

#include "core/bytecodec.h"
#include "core/cp1252.h"
#include "core/saturate.h"
#include "dib.h"
#include "platform/wxconv.h"

namespace rv {

namespace {

// Record type numbers as the format numbers them. kEmrLastPlayed is the largest type with a row in
// PlayRecord's table and sizes its lookup array, so a row for a higher type needs it moved too.
enum EmfRecordType : std::uint32_t {
    kEmrHeader = 1,
    kEmrPolyBezier = 2,
    kEmrPolygon = 3,
    kEmrPolyline = 4,
    kEmrPolyBezierTo = 5,
    kEmrPolylineTo = 6,
    kEmrPolyPolyline = 7,
    kEmrPolyPolygon = 8,
    kEmrSetWindowExtEx = 9,
    kEmrSetWindowOrgEx = 10,
    kEmrSetViewportExtEx = 11,
    kEmrSetViewportOrgEx = 12,
    kEmrEof = 14,
    kEmrOffsetClipRgn = 26,
    kEmrSetMapMode = 17,
    kEmrSetBkMode = 18,
    kEmrSetPolyFillMode = 19,
    kEmrSetTextAlign = 22,
    kEmrSetTextColor = 24,
    kEmrSetBkColor = 25,
    kEmrMoveToEx = 27,
    kEmrSetMetaRgn = 28,
    kEmrExcludeClipRect = 29,
    kEmrIntersectClipRect = 30,
    kEmrSaveDc = 33,
    kEmrRestoreDc = 34,
    kEmrSetWorldTransform = 35,
    kEmrModifyWorldTransform = 36,
    kEmrSelectObject = 37,
    kEmrCreatePen = 38,
    kEmrCreateBrushIndirect = 39,
    kEmrDeleteObject = 40,
    kEmrAngleArc = 41,
    kEmrEllipse = 42,
    kEmrRectangle = 43,
    kEmrRoundRect = 44,
    kEmrArc = 45,
    kEmrChord = 46,
    kEmrPie = 47,
    kEmrLineTo = 54,
    kEmrArcTo = 55,
    kEmrSetArcDirection = 57,
    kEmrBeginPath = 59,
    kEmrEndPath = 60,
    kEmrCloseFigure = 61,
    kEmrFillPath = 62,
    kEmrStrokeAndFillPath = 63,
    kEmrStrokePath = 64,
    kEmrSelectClipPath = 67,
    kEmrAbortPath = 68,
    kEmrExtSelectClipRgn = 75,
    kEmrBitBlt = 76,
    kEmrStretchBlt = 77,
    kEmrStretchDiBits = 81,
    kEmrExtCreateFontIndirectW = 82,
    kEmrExtTextOutA = 83,
    kEmrExtTextOutW = 84,
    kEmrPolyBezier16 = 85,
    kEmrPolygon16 = 86,
    kEmrPolyline16 = 87,
    kEmrPolyBezierTo16 = 88,
    kEmrPolylineTo16 = 89,
    kEmrPolyPolyline16 = 90,
    kEmrPolyPolygon16 = 91,
    kEmrExtCreatePen = 95,
    kEmrLastPlayed = kEmrExtCreatePen,
};

constexpr std::uint32_t kEmfSignature = 0x464D4520; // " EMF"
// The fixed part of the header record that SetBits reads; a header record that declares fewer
// bytes is rejected.
constexpr std::size_t kEmfHeaderSize = 88;
// Every record starts with a 32-bit type and a 32-bit size in bytes, and that size counts these 8
// bytes too.
constexpr std::size_t kRecordHeaderSize = 8;

// Mapping modes.
enum : std::uint32_t {
    // Numbered from 1 as in the format; PageToDevice indexes its table of units per millimetre by
    // these values, so their order must match that table.
    kMmText = 1,
    kMmLoMetric,
    kMmHiMetric,
    kMmLoEnglish,
    kMmHiEnglish,
    kMmTwips,
    kMmIsotropic,
    kMmAnisotropic
};
// ModifyWorldTransform modes.
enum : std::uint32_t { kMwtIdentity = 1, kMwtLeftMultiply, kMwtRightMultiply, kMwtSet };

// Set in a SelectObject index to name a stock object by the number in the low bits, instead of a
// slot of the object table.
constexpr std::uint32_t kStockObject = 0x80000000;
// The low four bits of a pen style give its line style; kPsGeometric marks an extended pen whose
// width follows the mapping.
constexpr std::uint32_t kPsStyleMask = 0xF;
constexpr std::uint32_t kPsNull = 5;
constexpr std::uint32_t kPsGeometric = 0x10000;
constexpr std::uint32_t kBsSolid = 0;
constexpr std::uint32_t kBsNull = 1;
constexpr std::uint32_t kBsHatched = 2;
// kTransparent is the background mode that leaves the area behind text unpainted. kWinding is the
// fill mode drawn with wx's winding rule; any other value gets the odd-even rule.
constexpr std::uint32_t kTransparent = 1;
constexpr std::uint32_t kWinding = 2;
// Text alignment bits. kTaCenter (6) covers the kTaRight bit, so masking with it gives left (0),
// right (2) or centre (6); kTaBaseline (24) covers kTaBottom (8) in the same way.
constexpr std::uint32_t kTaUpdateCp = 1;
constexpr std::uint32_t kTaRight = 2;
constexpr std::uint32_t kTaCenter = 6;
constexpr std::uint32_t kTaBottom = 8;
constexpr std::uint32_t kTaBaseline = 24;
// ExtTextOut options: paint the clip rectangle first, clip the text to it, or take the characters
// as glyph numbers.
constexpr std::uint32_t kEtoOpaque = 0x2;
constexpr std::uint32_t kEtoClipped = 0x4;
constexpr std::uint32_t kEtoGlyphIndex = 0x10;
// The raster operations Blit acts on when a record carries no bitmap; any other operation without
// a bitmap draws nothing.
constexpr std::uint32_t kRopPatCopy = 0x00F00021;
constexpr std::uint32_t kRopBlackness = 0x00000042;
constexpr std::uint32_t kRopWhiteness = 0x00FF0062;
constexpr std::uint32_t kAdClockwise = 2;
// How a new clipping region combines with the current one.
enum : std::uint32_t { kRgnAnd = 1, kRgnOr, kRgnXor, kRgnDiff, kRgnCopy };
// A region's data header is 32 bytes: header size, kind, rectangle count, size of the rectangles
// and a 16-byte bounding box, all read by RegionOfData.
constexpr std::uint32_t kRgnDataHeaderSize = 32;
constexpr std::uint32_t kRgnRectangles = 1;
// A clipping region of more rectangles is passed over: real pictures have a handful, and each
// rectangle is joined to those before it.
constexpr std::uint32_t kMaxRegionRects = 4096;
// Regions traced from polygons reach this far beyond the dc's edges.
constexpr int kRegionMargin = 16;

// Nested SaveDC calls beyond this are ignored: no real picture comes near it.
constexpr std::size_t kMaxSavedStates = 1024;
// A bitmap record scaled beyond this many pixels on the device is not drawn; it can only be a forged
// destination size asking for gigabytes.
constexpr double kMaxBlitPixels = 1 << 25;
// Curves are flattened into line points: this many segments per cubic Bézier, per whole ellipse
// and per rounded corner; arcs take kEllipseSegments in proportion to their sweep.
constexpr int kCurveSegments = 16;
constexpr int kEllipseSegments = 64;
constexpr int kCornerSegments = 8;
// A font given by its cell height (positive height) has an em about this much smaller.
constexpr double kCellToEm = 0.87;
// The logical text height used when the selected font gives height 0.
constexpr double kDefaultFontHeight = 16;
constexpr double kMillimetresPerInch = 25.4;
// 96 pixels per inch expressed per millimetre, about 3.78; used when the header gives no usable
// device size.
constexpr double kScreenPixelsPerMillimetre = 96 / kMillimetresPerInch;

// The three ways SetBits can refuse a picture, each with its own translated message.
enum EmfMessage { kEmfNotAMetafile, kEmfBadHeader, kEmfBadRecord };

// The final return is reached only for a value outside the enum.
wxString EmfMessageText(EmfMessage message)
{
    switch (message) {
    case kEmfNotAMetafile:
        return _("The picture is not an enhanced metafile.");
    case kEmfBadHeader:
        return _("The picture is damaged: its metafile header is not valid.");
    case kEmfBadRecord:
        return _("The picture is damaged: a metafile record runs past its end.");
    }
    return wxString();
}

// An affine map x' = a x + c y + e, y' = b x + d y + f (the layout of the format's XFORM).
struct Matrix {
    // The identity map by default, so a new state has no world transform.
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    wxPoint2DDouble Apply(double x, double y) const { return { a * x + c * y + e, b * x + d * y + f }; }
    // This map first, then `next`.
    Matrix Then(const Matrix& next) const
    {
        // Composes so that Then(next).Apply(p) equals next.Apply(Apply(p)). Example: a scale by 2
        // (a = d = 2) then a shift by 5 (next.e = 5) gives a = d = 2, e = 5, so (1, 1) maps to (7,
        // 2).
        return { next.a * a + next.c * b, next.b * a + next.d * b, next.a * c + next.c * d, next.b * c + next.d * d,
            next.a * e + next.c * f + next.e, next.b * e + next.d * f + next.f };
    }
};

// A pen as its create record gave it. MakePen turns it into a wxPen only when a figure is stroked,
// so a geometric width follows the mapping in effect at that moment.
struct PenSpec {
    std::uint32_t style = 0;
    double width = 0; // logical units; 0 = one device pixel
    // A cosmetic pen is always drawn one pixel wide, whatever its width.
    bool cosmetic = true;
    // A colour in the format's own layout, handed to ColourFromRef.
    std::uint32_t colour = 0;
};

// The defaults are a solid white brush.
struct BrushSpec {
    std::uint32_t style = kBsSolid;
    std::uint32_t colour = 0xFFFFFF;
    // An index into MakeBrush's table of hatches, used only when style is kBsHatched.
    std::uint32_t hatch = 0;
};

// The font fields Text uses. A negative height is the em height, a positive one a cell height that
// Text shrinks by kCellToEm, zero the default height; escapement is in tenths of a degree; a
// weight of 600 or more is bold.
struct FontSpec {
    std::int32_t height = 0;
    std::int32_t escapement = 0;
    std::int32_t weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    wxString face;
};

// One entry of the object table; only the member that kind names carries data, the other two keep
// their defaults.
struct GdiObject {
    enum Kind { kPen, kBrush, kFont } kind = kPen;
    PenSpec pen;
    BrushSpec brush;
    FontSpec font;
};

// Everything SaveDC keeps and RestoreDC gives back, copied whole; drawing records read it through
// Total, MakePen, MakeBrush and Text.
struct DcState {
    // Text mode maps one logical unit to one device pixel, with no flip.
    std::uint32_t mapMode = kMmText;
    // The extents start at 1, so the isotropic and anisotropic ratio is 1 until set; SetExtent
    // never stores a zero.
    wxPoint2DDouble windowOrigin { 0, 0 }, windowExtent { 1, 1 };
    wxPoint2DDouble viewportOrigin { 0, 0 }, viewportExtent { 1, 1 };
    Matrix world;
    PenSpec pen;
    BrushSpec brush;
    FontSpec font;
    std::uint32_t textColour = 0;
    std::uint32_t backColour = 0xFFFFFF;
    std::uint32_t backMode = 2; // opaque
    std::uint32_t polyFillMode = 1; // alternate
    std::uint32_t textAlign = 0;
    // Only 1 and kAdClockwise are ever stored.
    std::uint32_t arcDirection = 1; // counterclockwise
    // The current position in logical units, moved by MoveToEx, the -To records and text that
    // updates the position.
    wxPoint2DDouble position { 0, 0 };
    // In device pixels of the caller's dc; none means the whole picture may be drawn on.
    std::optional<wxRegion> clip;
    // Set by SetMetaRgn. ApplyClip intersects clip with it, so later clip records only ever narrow
    // the area inside it.
    std::optional<wxRegion> metaRegion;
};

using Figure = std::vector<wxPoint>;

// points are already in the dc's coordinates, mapped through Total when the figure was made;
// closed makes the stroke return to the first point.
struct PathFigure {
    Figure points;
    bool closed = false;
};

// One record as its row in the player's table sees it: its type, its bytes from the record
// header on, and a reader over what follows the header.
struct EmfRecord {
    // A record type that PlayRecord found in its table.
    std::uint32_t type;
    const std::uint8_t* bytes;
    // The whole record, header included; Text and Blit measure offsets from bytes with it.
    std::size_t size;
    // Starts right after the 8-byte record header.
    BufferReader in;
};

// Named here so that RecordPlayer, used by the class, can refer to it.
class EmfPlayer;
using RecordPlayer = void (*)(EmfPlayer& player, EmfRecord& record);

// Draws the records of one metafile onto a dc; one object per Play call.
class EmfPlayer {
public:
    // Works out the map from the picture's device frame onto rect and notes the caller's clipping.
    EmfPlayer(const EnhMetaFileObj& emf, wxDC& dc, const wxRect& rect);
    // Gives back the caller's clipping, if a clip record changed it.
    ~EmfPlayer();
    // The player holds references and changes the dc, so a copy has no meaning.
    EmfPlayer(const EmfPlayer&) = delete;
    EmfPlayer& operator=(const EmfPlayer&) = delete;
    // Plays every record up to the end-of-file record.
    void Run();

private:
    // Finds the record's row in the table and runs it.
    void PlayRecord(std::uint32_t type, const std::uint8_t* record, std::size_t size);

    // The readings of the records that take more than a line in PlayRecord's table.
    void PlayPolyline(EmfRecord& r, bool small, bool closed);
    void PlayPolyBezier(EmfRecord& r, bool small);
    void PlayPolylineTo(EmfRecord& r, bool small);
    void PlayPolyBezierTo(EmfRecord& r, bool small);
    // A zero extent would divide by zero in the mapping; it leaves the extent as it was.
    static void SetExtent(BufferReader& in, wxPoint2DDouble& extent);
    void RestoreDc(BufferReader& in);
    void ModifyWorldTransform(BufferReader& in);
    void CreatePen(BufferReader& in);
    void ExtCreatePen(BufferReader& in);
    void CreateBrush(BufferReader& in);
    void CreateFont(BufferReader& in);
    void ClipRect(BufferReader& in, std::uint32_t mode);
    void ExtSelectClipRgn(BufferReader& in);
    void OffsetClipRgn(BufferReader& in);
    void SetMetaRgn();
    // Fills and strokes the path once it is ended, and starts the next.
    void DrawPath(bool fill, bool stroke);

    // Mapping.
    Matrix PageToDevice() const;
    // World transform first, then page to device, then device to output; worked out afresh on each
    // use, so a change to any part holds from the next record on.
    Matrix Total() const { return state_.world.Then(PageToDevice()).Then(deviceToOut_); }
    // Maps a logical point through m and rounds it to the nearest whole pixel through
    // SaturateToInt.
    wxPoint ToOut(const Matrix& m, wxPoint2DDouble p) const;
    // How many output pixels one logical unit spans, for pen widths.
    double LengthScale() const;

    // Objects.
    void CreateObject(std::uint32_t index, GdiObject object);
    void SelectObject(std::uint32_t index);
    void SelectStockObject(std::uint32_t stock);

    // Drawing.
    wxPen MakePen() const;
    wxBrush MakeBrush() const;
    void Shape(std::vector<PathFigure> figures, bool fill);
    void FillFigures(const std::vector<PathFigure>& figures);
    void StrokeFigures(const std::vector<PathFigure>& figures);
    void AppendToFigure(const std::vector<wxPoint2DDouble>& logical);
    void Polyline(const std::vector<wxPoint2DDouble>& points, bool closed, bool fill);
    void PolyPoly(BufferReader& in, bool small, bool closed);
    void LineTo(const std::vector<wxPoint2DDouble>& points);
    void Box(BufferReader& in, std::uint32_t type);
    std::vector<wxPoint2DDouble> ArcPoints(
        const EnhMetaFileObj::Edges& box, wxPoint2DDouble start, wxPoint2DDouble end) const;
    void Arc(BufferReader& in, std::uint32_t type);
    void AngleArc(BufferReader& in);

    // Clipping. Regions are kept in the caller's device pixels, the unit the dc clips in.
    wxRegion RegionOf(const Figure& out) const;
    wxRegion RegionOfLogicalRect(const EnhMetaFileObj::Edges& r) const;
    std::optional<wxRegion> RegionOfData(BufferReader& in, std::uint32_t size) const;
    wxRegion RegionOfPath() const;
    void CombineClip(const wxRegion& region, std::uint32_t mode);
    // Puts the caller's clipping box and the picture's current region on the dc.
    void ApplyClip();
    void Text(const std::uint8_t* record, std::size_t size, bool wide);
    void Blit(const std::uint8_t* record, std::size_t size, std::uint32_t type);
    void DrawDib(const std::uint8_t* record, std::size_t size, std::uint32_t offInfo, std::uint32_t infoSize,
        std::uint32_t offBits, std::uint32_t bitsSize, wxPoint2DDouble corner, wxPoint2DDouble extent);
    void FillOut(const wxRect& rect, const wxColour& colour);

    // The metafile whose bytes Run walks; they must not change while a Play call runs.
    const EnhMetaFileObj& emf_;
    wxDC& dc_;
    // The caller's destination rectangle, in the dc's logical coordinates.
    wxRect rect_;
    // The recording device's resolution from the header, or the screen default when the header
    // gives none.
    double pixelsPerMmX_ = kScreenPixelsPerMillimetre;
    double pixelsPerMmY_ = kScreenPixelsPerMillimetre;
    // Scales and shifts the picture's device pixels onto rect_; set once in the constructor.
    Matrix deviceToOut_;
    DcState state_;
    // The SaveDC stack, at most kMaxSavedStates deep.
    std::vector<DcState> saved_;
    // Sized by the header's handle count. An empty slot was never created or has been deleted, and
    // selecting it changes nothing.
    std::vector<std::optional<GdiObject>> objects_;
    // Between BeginPath and EndPath, shapes go into path_ instead of onto the dc.
    bool inPath_ = false;
    // Whether the last figure of path_ still takes points from the -To records; MoveToEx, a whole
    // shape and CloseFigure end it.
    bool figureOpen_ = false;
    // The figures of the current path, in output coordinates, kept after EndPath until a fill,
    // stroke or clip uses them.
    std::vector<PathFigure> path_;
    // The caller's clipping, which the picture's regions narrow and which is given back at the end.
    bool callerClipped_ = false;
    // The caller's clipping box, valid only when callerClipped_ is true.
    wxRect callerClip_;
    // Set the first time ApplyClip runs; until then neither the destructor nor RestoreDc touches
    // the dc's clipping.
    bool clipChanged_ = false;
};

// Reads count pairs of 16-bit or 32-bit coordinates. The count is checked against the bytes left
// before the vector grows, so a forged count cannot ask for memory; for example, 100 bytes left
// allow at most 25 small or 12 large points.
bool ReadPoints(BufferReader& in, std::uint32_t count, bool small, std::vector<wxPoint2DDouble>& points)
{
    if (count > in.Remaining() / (small ? 4 : 8)) {
        return false;
    }
    points.resize(count);
    for (wxPoint2DDouble& p : points) {
        if (small) {
            std::int16_t x = 0, y = 0;
            in.ReadI16(x);
            in.ReadI16(y);
            p = { double(x), double(y) };
        } else {
            std::int32_t x = 0, y = 0;
            in.ReadI32(x);
            in.ReadI32(y);
            p = { double(x), double(y) };
        }
    }
    return in.Ok();
}

// A region of its own: the saved states share theirs with the current one, and a region changed in
// place would change them too.
wxRegion CopyOf(const wxRegion& region)
{
    wxRegion copy;
    copy.Union(region);
    return copy;
}

// Left, top, right and bottom as signed 32-bit values; the result says whether all four were
// present.
bool ReadEdges(BufferReader& in, EnhMetaFileObj::Edges& r)
{
    in.ReadI32(r.left);
    in.ReadI32(r.top);
    in.ReadI32(r.right);
    in.ReadI32(r.bottom);
    return in.Ok();
}

// Takes the 32 bits as an IEEE float. The value may be NaN or infinite, so callers check it; a
// failed read leaves 0.
bool ReadFloat(BufferReader& in, double& v)
{
    std::uint32_t raw = 0;
    const bool ok = in.ReadU32(raw);
    v = std::bit_cast<float>(raw);
    return ok;
}

// The six floats in the record's order, a, b, c, d, e, f. A non-finite one makes the whole matrix
// refused, since it would spread into every coordinate drawn later.
bool ReadXform(BufferReader& in, Matrix& m)
{
    ReadFloat(in, m.a);
    ReadFloat(in, m.b);
    ReadFloat(in, m.c);
    ReadFloat(in, m.d);
    ReadFloat(in, m.e);
    ReadFloat(in, m.f);
    return in.Ok() && std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d)
        && std::isfinite(m.e) && std::isfinite(m.f);
}

// True when [offset, offset + length) lies inside a record of `size` bytes.
bool Inside(std::uint64_t offset, std::uint64_t length, std::size_t size) { return offset + length <= size; }

// Fits the picture's frame to rect. The frame is in hundredths of a millimetre, so it is turned
// into device pixels first; a frame 10000 wide at 3.78 pixels per millimetre is 378 pixels, and
// onto a rect 189 wide that gives kx = 0.5.
EmfPlayer::EmfPlayer(const EnhMetaFileObj& emf, wxDC& dc, const wxRect& rect)
    : emf_(emf),
      dc_(dc),
      rect_(rect),
      objects_(emf.GetHeader().handles)
{
    const EnhMetaFileObj::Header& h = emf.GetHeader();
    // The header's resolution is used only when all four of its numbers are positive; otherwise
    // the screen default stays.
    if (h.devicePixels.x > 0 && h.deviceMillimetres.x > 0 && h.devicePixels.y > 0 && h.deviceMillimetres.y > 0) {
        pixelsPerMmX_ = double(h.devicePixels.x) / h.deviceMillimetres.x;
        pixelsPerMmY_ = double(h.devicePixels.y) / h.deviceMillimetres.y;
    }
    double left = h.frame.left * pixelsPerMmX_ / 100;
    double top = h.frame.top * pixelsPerMmY_ / 100;
    double width = (double(h.frame.right) - h.frame.left) * pixelsPerMmX_ / 100;
    double height = (double(h.frame.bottom) - h.frame.top) * pixelsPerMmY_ / 100;
    // An empty frame, or one that gives NaN, falls back to the bounds, which are already in device
    // pixels and include both edges, hence the +1.
    if (!(width > 0 && height > 0)) {
        left = h.bounds.left;
        top = h.bounds.top;
        width = double(h.bounds.right) - h.bounds.left + 1;
        height = double(h.bounds.bottom) - h.bounds.top + 1;
    }
    // If the bounds are empty too, the scale stays 1 in that axis.
    const double kx = width > 0 ? rect.width / width : 1;
    const double ky = height > 0 ? rect.height / height : 1;
    // Scales, then shifts, so the frame's top-left corner lands on rect's top-left corner.
    deviceToOut_ = { kx, 0, 0, ky, rect.x - left * kx, rect.y - top * ky };
    // ApplyClip starts again from this box each time, and the destructor puts it back.
    callerClipped_ = dc.GetClippingBox(callerClip_);
}

EmfPlayer::~EmfPlayer()
{
    // Only when a clip record changed the dc; otherwise the caller's clipping was never touched.
    if (clipChanged_) {
        dc_.DestroyClippingRegion();
        if (callerClipped_) {
            dc_.SetClippingRegion(callerClip_);
        }
    }
}

// Walks the records from the start, the header record included: type 1 has no row, so it is passed
// over. The walk stops at the end-of-file record or when fewer than 8 bytes remain.
void EmfPlayer::Run()
{
    const std::vector<std::uint8_t>& bits = emf_.GetBits();
    std::size_t pos = 0;
    // pos never passes bits.size(), since each step adds a size already checked against the bytes
    // left, so the subtraction cannot wrap.
    while (bits.size() - pos >= kRecordHeaderSize) {
        BufferReader head(bits.data() + pos, kRecordHeaderSize);
        std::uint32_t type = 0, size = 0;
        head.ReadU32(type);
        head.ReadU32(size);
        // SetBits checked the framing; this only guards against a change of that rule.
        if (size < kRecordHeaderSize || size > bits.size() - pos) {
            return;
        }
        if (type == kEmrEof) {
            return;
        }
        PlayRecord(type, bits.data() + pos, size);
        pos += size;
    }
}

// Scale and offset from logical page units to the picture's device pixels. The fixed modes have Y
// growing upwards, hence the negative sy; in high metric at 3.78 pixels per millimetre, 100 units
// are 3.78 pixels. Isotropic mode uses the smaller ratio in both axes, keeping each axis' sign.
Matrix EmfPlayer::PageToDevice() const
{
    double sx = 1, sy = 1;
    // Units per millimetre, indexed by mapping mode; entries 0 and 1 are never read. Low metric
    // has 10 per millimetre, high metric 100, low English 100 per inch, high English 1000 per
    // inch, twips 1440 per inch.
    const double unitsPerMm[]
        = { 0, 0, 10, 100, 100 / kMillimetresPerInch, 1000 / kMillimetresPerInch, 1440 / kMillimetresPerInch };
    switch (state_.mapMode) {
    case kMmLoMetric:
    case kMmHiMetric:
    case kMmLoEnglish:
    case kMmHiEnglish:
    case kMmTwips:
        sx = pixelsPerMmX_ / unitsPerMm[state_.mapMode];
        sy = -pixelsPerMmY_ / unitsPerMm[state_.mapMode];
        break;
    case kMmIsotropic:
    case kMmAnisotropic:
        sx = state_.viewportExtent.m_x / state_.windowExtent.m_x;
        sy = state_.viewportExtent.m_y / state_.windowExtent.m_y;
        if (state_.mapMode == kMmIsotropic) {
            const double m = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(m, sx);
            sy = std::copysign(m, sy);
        }
        break;
    // Text mode, and any mode not listed, keeps one unit per pixel.
    default:
        break;
    }
    // Puts the window origin onto the viewport origin: a logical point at the window origin lands
    // exactly on the viewport origin.
    return { sx, 0, 0, sy, state_.viewportOrigin.m_x - state_.windowOrigin.m_x * sx,
        state_.viewportOrigin.m_y - state_.windowOrigin.m_y * sy };
}

wxPoint EmfPlayer::ToOut(const Matrix& m, wxPoint2DDouble p) const
{
    const wxPoint2DDouble q = m.Apply(p.m_x, p.m_y);
    return { SaturateToInt(std::round(q.m_x)), SaturateToInt(std::round(q.m_y)) };
}

// The average length of the images of the two unit axes; a map that scales x by 2 and y by 3 gives
// 2.5.
double EmfPlayer::LengthScale() const
{
    const Matrix m = Total();
    return (std::hypot(m.a, m.b) + std::hypot(m.c, m.d)) / 2;
}

// Indices outside the table are ignored; creating a second object at an index replaces the first.
void EmfPlayer::CreateObject(std::uint32_t index, GdiObject object)
{
    // Entry 0 stands for the metafile itself and is never created.
    if (index > 0 && index < objects_.size()) {
        objects_[index] = std::move(object);
    }
}

// Stock numbers 0 to 4 are solid brushes from white to black, 5 the null brush, 6 and 7 the white
// and black pens, 8 the null pen, 10 to 17 fonts (all given the default FontSpec), 18 and 19 the
// default brush and pen; 9 and any other number change nothing.
void EmfPlayer::SelectStockObject(std::uint32_t stock)
{
    const std::uint32_t greys[] = { 0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000 };
    if (stock <= 4) {
        state_.brush = { kBsSolid, greys[stock], 0 };
    } else if (stock == 5) {
        state_.brush = { kBsNull, 0, 0 };
    } else if (stock == 6 || stock == 7) {
        state_.pen = { 0, 0, true, stock == 6 ? 0xFFFFFFu : 0u };
    } else if (stock == 8) {
        state_.pen = { kPsNull, 0, true, 0 };
    } else if (stock >= 10 && stock <= 17) {
        state_.font = FontSpec();
    } else if (stock == 18) {
        state_.brush = BrushSpec();
    } else if (stock == 19) {
        state_.pen = PenSpec();
    }
}

// The spec is copied into the state, so deleting or replacing the object later leaves the current
// selection as it is.
void EmfPlayer::SelectObject(std::uint32_t index)
{
    if (index & kStockObject) {
        SelectStockObject(index & ~kStockObject);
        return;
    }
    if (index >= objects_.size() || !objects_[index]) {
        return;
    }
    const GdiObject& object = *objects_[index];
    switch (object.kind) {
    case GdiObject::kPen:
        state_.pen = object.pen;
        break;
    case GdiObject::kBrush:
        state_.brush = object.brush;
        break;
    case GdiObject::kFont:
        state_.font = object.font;
        break;
    }
}

// A cosmetic or zero-width pen is one pixel wide. A geometric width is scaled by LengthScale and
// kept between 1 and 10000: width 10 at a scale of 0.5 gives 5 pixels. Styles 1 to 4 are dash,
// dot, dash-dot and dash-dot-dot, the last drawn as dash-dot; other styles draw solid.
wxPen EmfPlayer::MakePen() const
{
    const PenSpec& spec = state_.pen;
    const std::uint32_t style = spec.style & kPsStyleMask;
    if (style == kPsNull) {
        return *wxTRANSPARENT_PEN;
    }
    int width = 1;
    if (!spec.cosmetic && spec.width > 0) {
        width = std::clamp(SaturateToInt(std::round(spec.width * LengthScale())), 1, 10000);
    }
    wxPenStyle penStyle = wxPENSTYLE_SOLID;
    switch (style) {
    case 1:
        penStyle = wxPENSTYLE_SHORT_DASH;
        break;
    case 2:
        penStyle = wxPENSTYLE_DOT;
        break;
    case 3:
    case 4:
        penStyle = wxPENSTYLE_DOT_DASH;
        break;
    default:
        break;
    }
    return wxPen(ColourFromRef(spec.colour), width, penStyle);
}

// Hatch numbers 0 to 5 pick the wx hatches in the table's order. A hatch outside the table, and
// every style other than null and hatched, falls back to a solid brush in the spec's colour.
wxBrush EmfPlayer::MakeBrush() const
{
    const BrushSpec& spec = state_.brush;
    if (spec.style == kBsNull) {
        return *wxTRANSPARENT_BRUSH;
    }
    if (spec.style == kBsHatched) {
        const wxBrushStyle hatches[]
            = { wxBRUSHSTYLE_HORIZONTAL_HATCH, wxBRUSHSTYLE_VERTICAL_HATCH, wxBRUSHSTYLE_FDIAGONAL_HATCH,
                  wxBRUSHSTYLE_BDIAGONAL_HATCH, wxBRUSHSTYLE_CROSS_HATCH, wxBRUSHSTYLE_CROSSDIAG_HATCH };
        if (spec.hatch < std::size(hatches)) {
            return wxBrush(ColourFromRef(spec.colour), hatches[spec.hatch]);
        }
    }
    // Pattern brushes are shown in their colour: the pattern bitmap is not kept.
    return wxBrush(ColourFromRef(spec.colour));
}

// Fills every figure of three or more points as one polygon set, so a figure inside another makes
// a hole or not according to the fill mode; figures of fewer points are left out. The pen is set
// transparent so that only StrokeFigures draws outlines.
void EmfPlayer::FillFigures(const std::vector<PathFigure>& figures)
{
    wxBrush brush = MakeBrush();
    if (!brush.IsOk() || brush.IsTransparent()) {
        return;
    }
    std::vector<int> counts;
    std::vector<wxPoint> points;
    for (const PathFigure& figure : figures) {
        if (figure.points.size() >= 3) {
            counts.push_back(static_cast<int>(figure.points.size()));
            points.insert(points.end(), figure.points.begin(), figure.points.end());
        }
    }
    if (counts.empty()) {
        return;
    }
    dc_.SetPen(*wxTRANSPARENT_PEN);
    dc_.SetBrush(brush);
    const wxPolygonFillMode rule = state_.polyFillMode == kWinding ? wxWINDING_RULE : wxODDEVEN_RULE;
    if (counts.size() == 1) {
        // A single figure goes through DrawPolygon, several through DrawPolyPolygon.
        dc_.DrawPolygon(counts[0], points.data(), 0, 0, rule);
    } else {
        dc_.DrawPolyPolygon(static_cast<int>(counts.size()), counts.data(), points.data(), 0, 0, rule);
    }
}

// Closed figures get their first point again at the end so the closing edge is drawn; a figure of
// fewer than two points draws nothing.
void EmfPlayer::StrokeFigures(const std::vector<PathFigure>& figures)
{
    wxPen pen = MakePen();
    if (!pen.IsOk() || pen.IsTransparent()) {
        return;
    }
    dc_.SetPen(pen);
    for (const PathFigure& figure : figures) {
        // Copied, so that the added closing point never reaches path_.
        Figure points = figure.points;
        if (figure.closed && points.size() >= 2) {
            points.push_back(points.front());
        }
        if (points.size() >= 2) {
            dc_.DrawLines(static_cast<int>(points.size()), points.data());
        }
    }
}

// Inside a path the figures are only collected, and the open figure is ended so that a later -To
// record starts a new one. Outside a path they are filled when asked, then stroked, so the outline
// lies on top of the fill.
void EmfPlayer::Shape(std::vector<PathFigure> figures, bool fill)
{
    if (inPath_) {
        for (PathFigure& figure : figures) {
            path_.push_back(std::move(figure));
        }
        figureOpen_ = false;
        return;
    }
    if (fill) {
        FillFigures(figures);
    }
    StrokeFigures(figures);
}

// Maps every point through one Total() and hands over a single figure.
void EmfPlayer::Polyline(const std::vector<wxPoint2DDouble>& points, bool closed, bool fill)
{
    const Matrix m = Total();
    PathFigure figure;
    figure.closed = closed;
    figure.points.reserve(points.size());
    for (const wxPoint2DDouble& p : points) {
        figure.points.push_back(ToOut(m, p));
    }
    Shape({ std::move(figure) }, fill);
}

// Lines from the current position through `points`, which then becomes the last of them.
void EmfPlayer::AppendToFigure(const std::vector<wxPoint2DDouble>& logical)
{
    if (logical.empty()) {
        return;
    }
    const Matrix m = Total();
    if (inPath_) {
        // The first -To record after a figure ends starts a new figure at the current position;
        // later ones extend that same figure.
        if (!figureOpen_) {
            path_.push_back({ { ToOut(m, state_.position) }, false });
            figureOpen_ = true;
        }
        for (const wxPoint2DDouble& p : logical) {
            path_.back().points.push_back(ToOut(m, p));
        }
    } else {
        PathFigure figure;
        figure.points.push_back(ToOut(m, state_.position));
        for (const wxPoint2DDouble& p : logical) {
            figure.points.push_back(ToOut(m, p));
        }
        StrokeFigures({ figure });
    }
    // The current position becomes the last logical point given.
    state_.position = logical.back();
}

void EmfPlayer::LineTo(const std::vector<wxPoint2DDouble>& points) { AppendToFigure(points); }

// Cubic Bézier segments (control, control, end) after `start`, flattened into line points.
std::vector<wxPoint2DDouble> FlattenBeziers(wxPoint2DDouble start, const std::vector<wxPoint2DDouble>& points)
{
    std::vector<wxPoint2DDouble> out;
    wxPoint2DDouble p0 = start;
    // Only whole triples are used; points after the last full triple are ignored. Each curve gives
    // kCurveSegments points for t = 1/16 up to 1, its start left out as it is already the previous
    // end; 6 points make 2 curves and 32 points.
    for (std::size_t i = 0; i + 2 < points.size(); i += 3) {
        const wxPoint2DDouble p1 = points[i], p2 = points[i + 1], p3 = points[i + 2];
        for (int s = 1; s <= kCurveSegments; ++s) {
            const double t = double(s) / kCurveSegments, u = 1 - t;
            // The cubic Bernstein weights; at t = 1 only w3 is non-zero, so each curve ends
            // exactly on its end point.
            const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
            out.push_back({ w0 * p0.m_x + w1 * p1.m_x + w2 * p2.m_x + w3 * p3.m_x,
                w0 * p0.m_y + w1 * p1.m_y + w2 * p2.m_y + w3 * p3.m_y });
        }
        // The next curve starts where this one ended.
        p0 = p3;
    }
    return out;
}

// Reads the polygon count, the total point count and then each polygon's own count. The polygon
// count is checked against the bytes left before the vector grows, and the counts must add up to
// the total, which ReadPoints checks against the bytes again.
void EmfPlayer::PolyPoly(BufferReader& in, bool small, bool closed)
{
    std::uint32_t polys = 0, total = 0;
    in.Skip(16); // bounds
    in.ReadU32(polys);
    in.ReadU32(total);
    if (!in.Ok() || polys > in.Remaining() / 4) {
        return;
    }
    std::vector<std::uint32_t> counts(polys);
    // Summed in 64 bits, so that forged counts cannot wrap around to the total.
    std::uint64_t sum = 0;
    for (std::uint32_t& count : counts) {
        in.ReadU32(count);
        sum += count;
    }
    std::vector<wxPoint2DDouble> points;
    if (sum != total || !ReadPoints(in, total, small, points)) {
        return;
    }
    const Matrix m = Total();
    std::vector<PathFigure> figures;
    std::size_t at = 0;
    for (std::uint32_t count : counts) {
        PathFigure figure;
        figure.closed = closed;
        for (std::uint32_t i = 0; i < count; ++i) {
            figure.points.push_back(ToOut(m, points[at++]));
        }
        figures.push_back(std::move(figure));
    }
    // Polygons are filled and stroked, polylines only stroked.
    Shape(std::move(figures), closed);
}

// Rectangle, ellipse and rounded rectangle all become closed polygons in logical units, filled and
// stroked through Polyline. The ellipse takes kEllipseSegments points around its centre.
void EmfPlayer::Box(BufferReader& in, std::uint32_t type)
{
    EnhMetaFileObj::Edges box;
    std::int32_t cornerW = 0, cornerH = 0;
    ReadEdges(in, box);
    if (type == kEmrRoundRect) {
        in.ReadI32(cornerW);
        in.ReadI32(cornerH);
    }
    if (!in.Ok()) {
        return;
    }
    const double l = box.left, t = box.top, r = box.right, b = box.bottom;
    std::vector<wxPoint2DDouble> points;
    if (type == kEmrRectangle) {
        points = { { l, t }, { r, t }, { r, b }, { l, b } };
    } else if (type == kEmrEllipse) {
        const double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
        for (int i = 0; i < kEllipseSegments; ++i) {
            const double angle = 2 * M_PI * i / kEllipseSegments;
            points.push_back({ cx + rx * std::cos(angle), cy + ry * std::sin(angle) });
        }
    } else {
        // A corner's radii are half the corner size, but never more than half the box, so a large
        // corner size gives an ellipse-like outline.
        const double rx = std::min(std::abs(cornerW / 2.0), std::abs(r - l) / 2);
        const double ry = std::min(std::abs(cornerH / 2.0), std::abs(b - t) / 2);
        // Corners run top right, bottom right, bottom left, top left, each swept a quarter turn
        // starting at angle π/2·(corner − 1), so where Y grows downwards the outline runs
        // clockwise on screen.
        const double centres[4][2] = { { r - rx, t + ry }, { r - rx, b - ry }, { l + rx, b - ry }, { l + rx, t + ry } };
        for (int corner = 0; corner < 4; ++corner) {
            for (int i = 0; i <= kCornerSegments; ++i) {
                const double angle = M_PI / 2 * (corner - 1) + M_PI / 2 * i / kCornerSegments;
                points.push_back(
                    { centres[corner][0] + rx * std::cos(angle), centres[corner][1] + ry * std::sin(angle) });
            }
        }
    }
    Polyline(points, true, true);
}

// The points of the arc of the ellipse in `box` from the radial through `start` to the radial
// through `end`, in the arc direction; the same two radials give the whole ellipse.
std::vector<wxPoint2DDouble> EmfPlayer::ArcPoints(
    const EnhMetaFileObj::Edges& box, wxPoint2DDouble start, wxPoint2DDouble end) const
{
    const double cx = (double(box.left) + box.right) / 2, cy = (double(box.top) + box.bottom) / 2;
    const double rx = std::abs(double(box.right) - box.left) / 2, ry = std::abs(double(box.bottom) - box.top) / 2;
    if (!(rx > 0 && ry > 0)) {
        return {};
    }
    // Angles are measured on the ellipse scaled to a unit circle, so any point on the same radial
    // gives the same angle.
    const double from = std::atan2((start.m_y - cy) / ry, (start.m_x - cx) / rx);
    const double to = std::atan2((end.m_y - cy) / ry, (end.m_x - cx) / rx);
    // The direction is the one seen on the device: a mapping that turns the picture over turns
    // the growing angle from clockwise to counterclockwise.
    const Matrix m = Total();
    const bool turnedOver = m.a * m.d - m.b * m.c < 0;
    const bool clockwise = state_.arcDirection == kAdClockwise;
    // A sign of 1 makes the angle grow. A clockwise arc under a mapping with positive determinant
    // gets 1; the same record in a fixed mapping mode, whose negative sy turns the picture over,
    // gets −1.
    const double sign = clockwise != turnedOver ? 1 : -1;
    double sweep = sign * (to - from);
    // The sweep ends up in (0, 2π], so two equal radials give a whole turn.
    while (sweep <= 0) {
        sweep += 2 * M_PI;
    }
    // The segment count follows the sweep: a half turn takes 32 segments, and there are never
    // fewer than 2.
    const int segments = std::max(2, static_cast<int>(std::ceil(kEllipseSegments * sweep / (2 * M_PI))));
    std::vector<wxPoint2DDouble> points;
    points.reserve(segments + 1);
    for (int i = 0; i <= segments; ++i) {
        const double angle = from + sign * sweep * i / segments;
        points.push_back({ cx + rx * std::cos(angle), cy + ry * std::sin(angle) });
    }
    return points;
}

// ArcTo draws a line from the current position to the arc's start and then along it; Arc only
// strokes the curve. Pie puts the centre first so the closing edges run to it, and chord closes
// straight from end to start; both are filled and stroked.
void EmfPlayer::Arc(BufferReader& in, std::uint32_t type)
{
    EnhMetaFileObj::Edges box;
    std::int32_t sx = 0, sy = 0, ex = 0, ey = 0;
    ReadEdges(in, box);
    in.ReadI32(sx);
    in.ReadI32(sy);
    in.ReadI32(ex);
    in.ReadI32(ey);
    if (!in.Ok()) {
        return;
    }
    std::vector<wxPoint2DDouble> points = ArcPoints(box, { double(sx), double(sy) }, { double(ex), double(ey) });
    // A box with no width or no height draws nothing.
    if (points.empty()) {
        return;
    }
    switch (type) {
    case kEmrArcTo:
        LineTo(points);
        break;
    case kEmrArc:
        Polyline(points, false, false);
        break;
    case kEmrPie:
        points.insert(points.begin(), { (double(box.left) + box.right) / 2, (double(box.top) + box.bottom) / 2 });
        Polyline(points, true, true);
        break;
    default: // chord
        Polyline(points, true, true);
        break;
    }
}

// A line from the current position to the start of a circular arc and along it; the angles are in
// degrees, growing counterclockwise as seen where the logical Y axis points down.
void EmfPlayer::AngleArc(BufferReader& in)
{
    std::int32_t cx = 0, cy = 0;
    std::uint32_t radius = 0;
    double start = 0, sweep = 0;
    in.ReadI32(cx);
    in.ReadI32(cy);
    in.ReadU32(radius);
    ReadFloat(in, start);
    ReadFloat(in, sweep);
    if (!in.Ok() || !std::isfinite(start) || !std::isfinite(sweep)) {
        return;
    }
    // More than a few turns draw nothing new.
    sweep = std::clamp(sweep, -4 * 360.0, 4 * 360.0);
    // A sweep of 90 degrees takes 16 segments; the clamp above keeps the count at most 1024.
    const int segments = std::max(2, static_cast<int>(std::ceil(kEllipseSegments * std::abs(sweep) / 360)));
    std::vector<wxPoint2DDouble> points;
    for (int i = 0; i <= segments; ++i) {
        const double angle = (start + sweep * i / segments) * M_PI / 180;
        // Y is subtracted so that a growing angle turns counterclockwise where Y points down.
        points.push_back({ cx + double(radius) * std::cos(angle), cy - double(radius) * std::sin(angle) });
    }
    LineTo(points);
}

// The part of a polygon inside `box` (each edge of the box cut off in turn), so that a region
// is never traced over more than the dc shows: the toolkit traces polygons on a picture of their
// whole extent, which a forged coordinate could make gigabytes large.
Figure CutToBox(const Figure& polygon, const wxRect& box)
{
    std::vector<wxPoint2DDouble> in(polygon.begin(), polygon.end()), out;
    // The right and bottom edges lie one past the box's last pixel, so points on them still count
    // as inside.
    const double edges[4] = { double(box.x), double(box.y), double(box.GetRight()) + 1, double(box.GetBottom()) + 1 };
    // Edges are left, top, right, bottom in turn; once nothing is left, the remaining edges are
    // passed over.
    for (int edge = 0; edge < 4 && !in.empty(); ++edge) {
        const bool vertical = edge % 2 == 0;
        const bool low = edge < 2;
        auto inside = [&](const wxPoint2DDouble& p) {
            const double v = vertical ? p.m_x : p.m_y;
            return low ? v >= edges[edge] : v <= edges[edge];
        };
        out.clear();
        for (std::size_t i = 0; i < in.size(); ++i) {
            // Each edge runs from a point to the next, the last one back to the first.
            const wxPoint2DDouble a = in[i], b = in[(i + 1) % in.size()];
            if (inside(a)) {
                out.push_back(a);
            }
            if (inside(a) != inside(b)) {
                const double av = vertical ? a.m_x : a.m_y, bv = vertical ? b.m_x : b.m_y;
                // The two points lie on opposite sides of the edge, so bv never equals av and t
                // lies between 0 and 1.
                const double t = (edges[edge] - av) / (bv - av);
                out.push_back({ a.m_x + (b.m_x - a.m_x) * t, a.m_y + (b.m_y - a.m_y) * t });
            }
        }
        in.swap(out);
    }
    Figure cut;
    for (const wxPoint2DDouble& p : in) {
        cut.push_back({ SaturateToInt(std::round(p.m_x)), SaturateToInt(std::round(p.m_y)) });
    }
    return cut;
}

// Turns the dc's logical coordinates into its device pixels, the unit SetDeviceClippingRegion
// takes. Fewer than three points give an empty region.
wxRegion EmfPlayer::RegionOf(const Figure& out) const
{
    Figure device;
    device.reserve(out.size());
    for (const wxPoint& p : out) {
        device.push_back({ dc_.LogicalToDeviceX(p.x), dc_.LogicalToDeviceY(p.y) });
    }
    if (device.size() < 3) {
        return wxRegion();
    }
    // An upright rectangle, the usual case, is taken whole instead of as a traced polygon.
    if (device.size() == 4 && device[0].y == device[1].y && device[1].x == device[2].x && device[2].y == device[3].y
        && device[3].x == device[0].x) {
        // Width and height are the corner differences, so the far edges stay outside: corners (0,
        // 0) and (10, 5) cover 10 by 5 pixels.
        return wxRegion(wxRect(wxPoint(std::min(device[0].x, device[2].x), std::min(device[0].y, device[2].y)),
            wxSize(std::abs(device[2].x - device[0].x), std::abs(device[2].y - device[0].y))));
    }
    // The dc's visible area, widened by kRegionMargin on each side, bounds every traced polygon.
    wxRect shown(wxPoint(0, 0), dc_.GetSize());
    device = CutToBox(device, shown.Inflate(kRegionMargin));
    if (device.size() < 3) {
        return wxRegion();
    }
    // Traced with the current fill mode, as the polygon would be filled.
    const wxPolygonFillMode rule = state_.polyFillMode == kWinding ? wxWINDING_RULE : wxODDEVEN_RULE;
    return wxRegion(device.size(), device.data(), rule);
}

// A rectangle in logical units, its right and bottom edges left out.
wxRegion EmfPlayer::RegionOfLogicalRect(const EnhMetaFileObj::Edges& r) const
{
    const Matrix m = Total();
    const double l = r.left, t = r.top, rr = r.right, b = r.bottom;
    return RegionOf({ ToOut(m, { l, t }), ToOut(m, { rr, t }), ToOut(m, { rr, b }), ToOut(m, { l, b }) });
}

// The rectangles of a region record, in the picture's device units.
std::optional<wxRegion> EmfPlayer::RegionOfData(BufferReader& in, std::uint32_t size) const
{
    std::uint32_t headerSize = 0, kind = 0, count = 0;
    in.ReadU32(headerSize);
    in.ReadU32(kind);
    in.ReadU32(count);
    in.Skip(4 + 16); // size of the rectangles, bounds
    wxRegion region;
    // The header must be 32 bytes and of rectangle kind, with at most kMaxRegionRects rectangles
    // that fit both in the declared data size and in the bytes left in the record.
    if (!in.Ok() || headerSize != kRgnDataHeaderSize || kind != kRgnRectangles || count > kMaxRegionRects
        || std::uint64_t { count } * 16 > size - kRgnDataHeaderSize || count * 16 > in.Remaining()) {
        return std::nullopt;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        EnhMetaFileObj::Edges e;
        ReadEdges(in, e);
        // The rectangles are in the picture's device pixels, so only deviceToOut_ applies, not the
        // world or page mapping.
        const wxPoint a = ToOut(deviceToOut_, { double(e.left), double(e.top) });
        const wxPoint b = ToOut(deviceToOut_, { double(e.right), double(e.bottom) });
        const wxRegion part = RegionOf({ a, { b.x, a.y }, b, { a.x, b.y } });
        // Rectangles that end up empty are left out of the union.
        if (!part.IsEmpty()) {
            region.Union(part);
        }
    }
    return region;
}

// In winding mode the figures are united; in alternate mode they are XORed, so a figure inside
// another cuts a hole. Two nested squares give a frame in alternate mode and the outer square in
// winding mode.
wxRegion EmfPlayer::RegionOfPath() const
{
    wxRegion region;
    for (const PathFigure& figure : path_) {
        const wxRegion part = RegionOf(figure.points);
        if (part.IsEmpty()) {
            continue;
        }
        if (state_.polyFillMode == kWinding) {
            region.Union(part);
        } else {
            region.Xor(part);
        }
    }
    return region;
}

// Copy replaces the region. And, or, xor and diff work on a copy of the current one, so states
// saved with it keep theirs. An unknown mode changes nothing and leaves the dc alone.
void EmfPlayer::CombineClip(const wxRegion& region, std::uint32_t mode)
{
    if (mode == kRgnCopy) {
        state_.clip = region;
    } else if (mode >= kRgnAnd && mode <= kRgnDiff) {
        // Without a region of its own the picture may draw everywhere.
        constexpr int kFar = 1 << 22;
        // When the picture has no clip yet, excluding a rectangle gives this large square less
        // that rectangle.
        wxRegion current = state_.clip ? CopyOf(*state_.clip) : wxRegion(wxRect(-kFar, -kFar, 2 * kFar, 2 * kFar));
        if (mode == kRgnAnd) {
            current.Intersect(region);
        } else if (mode == kRgnOr) {
            current.Union(region);
        } else if (mode == kRgnXor) {
            current.Xor(region);
        } else {
            current.Subtract(region);
        }
        state_.clip = current;
    } else {
        return;
    }
    ApplyClip();
}

// Starts again from the caller's box and narrows it by the picture's clip, intersected with the
// meta region when there is one. With neither, only the caller's box remains.
void EmfPlayer::ApplyClip()
{
    // From now on the destructor and RestoreDc know the dc's clipping has been changed.
    clipChanged_ = true;
    dc_.DestroyClippingRegion();
    if (callerClipped_) {
        dc_.SetClippingRegion(callerClip_);
    }
    std::optional<wxRegion> region = state_.clip;
    if (state_.metaRegion) {
        if (region) {
            // A copy, so that intersecting it leaves state_.clip as it was.
            region = CopyOf(*region);
            region->Intersect(*state_.metaRegion);
        } else {
            region = state_.metaRegion;
        }
    }
    if (!region) {
        return;
    }
    if (region->IsEmpty()) {
        // Nothing may be drawn: a pixel far outside any dc stands for the empty region.
        constexpr int kNowhere = -(1 << 22);
        region = wxRegion(wxRect(kNowhere, kNowhere, 1, 1));
    }
    // wx intersects a new clipping region with the one already set, so the caller's box set above
    // still bounds the picture.
    dc_.SetDeviceClippingRegion(*region);
}

// Fills rect in colour with no outline.
void EmfPlayer::FillOut(const wxRect& rect, const wxColour& colour)
{
    dc_.SetPen(*wxTRANSPARENT_PEN);
    dc_.SetBrush(wxBrush(colour));
    dc_.DrawRectangle(rect);
}

// The rectangle between two corners given in any order, both corners included: (0, 0) and (9, 4)
// give 10 by 5 pixels.
wxRect OutRect(wxPoint a, wxPoint b)
{
    return wxRect(wxPoint(std::min(a.x, b.x), std::min(a.y, b.y)), wxPoint(std::max(a.x, b.x), std::max(a.y, b.y)));
}

void EmfPlayer::Text(const std::uint8_t* record, std::size_t size, bool wide)
{
    // The reader starts after the record header; the offsets read below count from the start of
    // the record.
    BufferReader in(record + kRecordHeaderSize, size - kRecordHeaderSize);
    std::int32_t refX = 0, refY = 0;
    std::uint32_t chars = 0, offString = 0, options = 0;
    EnhMetaFileObj::Edges clip;
    // 16 bytes of bounds, then the graphics mode and the two scale factors, 4 bytes each.
    in.Skip(16 + 12); // bounds, graphics mode, two scales
    in.ReadI32(refX);
    in.ReadI32(refY);
    in.ReadU32(chars);
    in.ReadU32(offString);
    in.ReadU32(options);
    ReadEdges(in, clip);
    // The string must lie inside the record: chars bytes for 8-bit text, twice that for UTF-16.
    // Computed in 64 bits, so it cannot wrap.
    if (!in.Ok() || !Inside(offString, std::uint64_t { chars } * (wide ? 2 : 1), size)) {
        return;
    }
    const Matrix m = Total();
    // The record's clip rectangle in the dc's coordinates, used both for the opaque fill and for
    // clipping.
    const wxRect clipRect = OutRect(
        ToOut(m, { double(clip.left), double(clip.top) }), ToOut(m, { double(clip.right), double(clip.bottom) }));
    if (options & kEtoOpaque) {
        FillOut(clipRect, ColourFromRef(state_.backColour));
    }
    if (options & kEtoGlyphIndex) {
        return; // glyph numbers of a font we do not have
    }
    wxString text;
    BufferReader str(record + offString, size - offString);
    if (wide) {
        std::wstring read;
        str.ReadUtf16(chars, read);
        text = read;
    } else {
        // 8-bit text is taken as Windows-1252.
        text = cp1252::Decode(std::string_view(reinterpret_cast<const char*>(record + offString), chars));
    }
    if (text.empty()) {
        return;
    }

    const FontSpec& spec = state_.font;
    // Height −20 gives 20 logical units, height 20 gives 17.4, and height 0 gives
    // kDefaultFontHeight.
    const double logicalHeight
        = spec.height == 0 ? kDefaultFontHeight : std::abs(double(spec.height)) * (spec.height > 0 ? kCellToEm : 1);
    // The vertical scale turns the height into pixels: 20 units at a scale of 0.5 give 10. Text
    // under 1 pixel or over 10000 pixels high is not drawn.
    const int pixels = SaturateToInt(std::round(logicalHeight * std::hypot(m.c, m.d)));
    if (pixels < 1 || pixels > 10000) {
        return;
    }
    wxFontInfo info(wxSize(0, pixels));
    info.Bold(spec.weight >= 600).Italic(spec.italic).Underlined(spec.underline).Strikethrough(spec.strikeOut);
    // Without a face name the font is asked for by the Swiss family alone.
    if (!spec.face.empty()) {
        info.FaceName(spec.face);
    } else {
        info.Family(wxFONTFAMILY_SWISS);
    }
    dc_.SetFont(wxFont(info));
    dc_.SetTextForeground(ColourFromRef(state_.textColour));
    dc_.SetTextBackground(ColourFromRef(state_.backColour));
    dc_.SetBackgroundMode(state_.backMode == kTransparent ? wxBRUSHSTYLE_TRANSPARENT : wxBRUSHSTYLE_SOLID);

    // With update set, the text starts at the current position rather than the record's reference
    // point, and the position moves on afterwards.
    const bool updateCp = state_.textAlign & kTaUpdateCp;
    const wxPoint ref = ToOut(m, updateCp ? state_.position : wxPoint2DDouble(refX, refY));
    wxCoord w = 0, h = 0, descent = 0;
    dc_.GetTextExtent(text, &w, &h, &descent);
    double ox = 0, oy = 0;
    // Right alignment moves the start a whole width to the left, centre half a width; left moves
    // nothing.
    const std::uint32_t horizontal = state_.textAlign & kTaCenter;
    if (horizontal == kTaCenter) {
        ox = -w / 2.0;
    } else if (horizontal == kTaRight) {
        ox = -w;
    }
    // Top alignment moves nothing, baseline moves up by the ascent (height less descent), bottom
    // by the whole height.
    const std::uint32_t vertical = state_.textAlign & kTaBaseline;
    if (vertical == kTaBaseline) {
        oy = -(h - descent);
    } else if (vertical == kTaBottom) {
        oy = -h;
    }
    const double angle = spec.escapement / 10.0;
    const double rad = angle * M_PI / 180;
    // The offset turns with the text: at 90 degrees, right-aligned text of width w starts w pixels
    // below the reference point.
    const wxPoint topLeft(SaturateToInt(std::round(ref.x + ox * std::cos(rad) + oy * std::sin(rad))),
        SaturateToInt(std::round(ref.y - ox * std::sin(rad) + oy * std::cos(rad))));
    if (options & kEtoClipped) {
        // Within the picture's own region, which is put back afterwards.
        ApplyClip();
        // One pixel is added to the inclusive clip rectangle, because RegionOf treats the far
        // corner as just outside.
        const wxPoint a = clipRect.GetTopLeft(), b = clipRect.GetBottomRight() + wxPoint(1, 1);
        const wxRegion box = RegionOf({ a, { b.x, a.y }, b, { a.x, b.y } });
        // An empty box becomes a single pixel far outside any dc, so nothing is drawn.
        dc_.SetDeviceClippingRegion(box.IsEmpty() ? wxRegion(wxRect(-(1 << 22), -(1 << 22), 1, 1)) : box);
    }
    if (angle == 0) {
        dc_.DrawText(text, topLeft);
    } else {
        dc_.DrawRotatedText(text, topLeft, angle);
    }
    if (options & kEtoClipped) {
        // The picture's own region comes back, replacing the text's box.
        ApplyClip();
    }
    // The position moves by the text's width in logical X units; 50 pixels at a horizontal scale
    // of 2 move it 25 units.
    if (updateCp && std::hypot(m.a, m.b) > 0) {
        state_.position.m_x += w / std::hypot(m.a, m.b);
    }
}

void EmfPlayer::DrawDib(const std::uint8_t* record, std::size_t size, std::uint32_t offInfo, std::uint32_t infoSize,
    std::uint32_t offBits, std::uint32_t bitsSize, wxPoint2DDouble corner, wxPoint2DDouble extent)
{
    // Both blocks must lie inside the record; ReadDib then checks the bitmap itself against them.
    if (!Inside(offInfo, infoSize, size) || !Inside(offBits, bitsSize, size)) {
        return;
    }
    wxImage image;
    if (!ReadDib(record + offInfo, infoSize, record + offBits, bitsSize, image, nullptr, nullptr)) {
        return;
    }
    const Matrix m = Total();
    const wxPoint a = ToOut(m, corner);
    const wxPoint b = ToOut(m, { corner.m_x + extent.m_x, corner.m_y + extent.m_y });
    const wxRect out = OutRect(a, b);
    // An empty destination, or one larger than kMaxBlitPixels, is skipped before any scaling.
    if (out.width <= 0 || out.height <= 0 || double(out.width) * out.height > kMaxBlitPixels) {
        return;
    }
    // A mapping that reverses the destination's X or Y flips the bitmap the same way, since
    // OutRect only keeps the rectangle.
    if (b.x < a.x) {
        image = image.Mirror(true);
    }
    if (b.y < a.y) {
        image = image.Mirror(false);
    }
    // Scaled to the destination rectangle and drawn with no mask.
    dc_.DrawBitmap(wxBitmap(image.Scale(out.width, out.height, wxIMAGE_QUALITY_NORMAL)), out.GetTopLeft(), false);
}

// BitBlt and StretchBlt share one layout, StretchDIBits has its own. Source rectangles are not
// read, so the whole bitmap fills the destination, and only records without a bitmap use the
// raster operation.
void EmfPlayer::Blit(const std::uint8_t* record, std::size_t size, std::uint32_t type)
{
    BufferReader in(record + kRecordHeaderSize, size - kRecordHeaderSize);
    std::int32_t x = 0, y = 0, cx = 0, cy = 0;
    std::uint32_t rop = 0, offInfo = 0, infoSize = 0, offBits = 0, bitsSize = 0;
    // The record's bounding box.
    in.Skip(16);
    in.ReadI32(x);
    in.ReadI32(y);
    if (type == kEmrStretchDiBits) {
        in.Skip(16); // source rectangle: the whole bitmap is shown
        in.ReadU32(offInfo);
        in.ReadU32(infoSize);
        in.ReadU32(offBits);
        in.ReadU32(bitsSize);
        std::uint32_t usage = 0;
        in.ReadU32(usage);
        in.ReadU32(rop);
        std::int32_t destW = 0, destH = 0;
        in.ReadI32(destW);
        in.ReadI32(destH);
        if (in.Ok()) {
            DrawDib(record, size, offInfo, infoSize, offBits, bitsSize, { double(x), double(y) },
                { double(destW), double(destH) });
        }
        return;
    }
    in.ReadI32(cx);
    in.ReadI32(cy);
    in.ReadU32(rop);
    in.Skip(8 + 24 + 4 + 4); // source origin, source transform, background colour, usage
    in.ReadU32(offInfo);
    in.ReadU32(infoSize);
    in.ReadU32(offBits);
    in.ReadU32(bitsSize);
    if (!in.Ok()) {
        return;
    }
    // An info size of zero means the record carries no source bitmap.
    if (infoSize != 0) {
        DrawDib(
            record, size, offInfo, infoSize, offBits, bitsSize, { double(x), double(y) }, { double(cx), double(cy) });
        return;
    }
    // Without a bitmap the record fills its rectangle by the raster operation.
    const Matrix m = Total();
    const wxRect out = OutRect(ToOut(m, { double(x), double(y) }), ToOut(m, { double(x) + cx, double(y) + cy }));
    if (rop == kRopPatCopy) {
        wxBrush brush = MakeBrush();
        if (brush.IsOk() && !brush.IsTransparent()) {
            dc_.SetPen(*wxTRANSPARENT_PEN);
            dc_.SetBrush(brush);
            dc_.DrawRectangle(out);
        }
    } else if (rop == kRopBlackness || rop == kRopWhiteness) {
        FillOut(out, rop == kRopBlackness ? *wxBLACK : *wxWHITE);
    }
}

// Skips the bounding box and reads a point count followed by that many points.
bool ReadPointList(BufferReader& in, bool small, std::vector<wxPoint2DDouble>& points)
{
    std::uint32_t count = 0;
    in.Skip(16); // bounds
    in.ReadU32(count);
    return in.Ok() && ReadPoints(in, count, small, points);
}

// Leaves p as it was when the record is too short.
bool ReadPair(BufferReader& in, wxPoint2DDouble& p)
{
    std::int32_t x = 0, y = 0;
    in.ReadI32(x);
    in.ReadI32(y);
    if (in.Ok()) {
        p = { double(x), double(y) };
    }
    return in.Ok();
}

// Finds the handler for a record type in a table built at compile time from kRows. The lambdas
// reach private members because they are written inside a member function, and they convert to
// plain function pointers because they capture nothing.
void EmfPlayer::PlayRecord(std::uint32_t type, const std::uint8_t* record, std::size_t size)
{
    struct Row {
        EmfRecordType type;
        RecordPlayer play;
    };
    static constexpr Row kRows[] = {
        { kEmrPolygon, [](EmfPlayer& p, EmfRecord& r) { p.PlayPolyline(r, false, true); } },
        { kEmrPolygon16, [](EmfPlayer& p, EmfRecord& r) { p.PlayPolyline(r, true, true); } },
        { kEmrPolyline, [](EmfPlayer& p, EmfRecord& r) { p.PlayPolyline(r, false, false); } },
        { kEmrPolyline16, [](EmfPlayer& p, EmfRecord& r) { p.PlayPolyline(r, true, false); } },
        { kEmrPolyBezier, [](EmfPlayer& p, EmfRecord& r) { p.PlayPolyBezier(r, false); } },
        { kEmrPolyBezier16, [](EmfPlayer& p, EmfRecord& r) { p.PlayPolyBezier(r, true); } },
        { kEmrPolylineTo, [](EmfPlayer& p, EmfRecord& r) { p.PlayPolylineTo(r, false); } },
        { kEmrPolylineTo16, [](EmfPlayer& p, EmfRecord& r) { p.PlayPolylineTo(r, true); } },
        { kEmrPolyBezierTo, [](EmfPlayer& p, EmfRecord& r) { p.PlayPolyBezierTo(r, false); } },
        { kEmrPolyBezierTo16, [](EmfPlayer& p, EmfRecord& r) { p.PlayPolyBezierTo(r, true); } },
        { kEmrPolyPolyline, [](EmfPlayer& p, EmfRecord& r) { p.PolyPoly(r.in, false, false); } },
        { kEmrPolyPolyline16, [](EmfPlayer& p, EmfRecord& r) { p.PolyPoly(r.in, true, false); } },
        { kEmrPolyPolygon, [](EmfPlayer& p, EmfRecord& r) { p.PolyPoly(r.in, false, true); } },
        { kEmrPolyPolygon16, [](EmfPlayer& p, EmfRecord& r) { p.PolyPoly(r.in, true, true); } },
        { kEmrSetWindowExtEx, [](EmfPlayer& p, EmfRecord& r) { SetExtent(r.in, p.state_.windowExtent); } },
        { kEmrSetViewportExtEx, [](EmfPlayer& p, EmfRecord& r) { SetExtent(r.in, p.state_.viewportExtent); } },
        { kEmrSetWindowOrgEx, [](EmfPlayer& p, EmfRecord& r) { ReadPair(r.in, p.state_.windowOrigin); } },
        { kEmrSetViewportOrgEx, [](EmfPlayer& p, EmfRecord& r) { ReadPair(r.in, p.state_.viewportOrigin); } },
        { kEmrSetMapMode,
            [](EmfPlayer& p, EmfRecord& r) {
                // Modes outside 1 to 8 are ignored, since PageToDevice indexes its table by the
                // mode.
                std::uint32_t mode = 0;
                if (r.in.ReadU32(mode) && mode >= kMmText && mode <= kMmAnisotropic) {
                    p.state_.mapMode = mode;
                }
            } },
        { kEmrSetBkMode, [](EmfPlayer& p, EmfRecord& r) { r.in.ReadU32(p.state_.backMode); } },
        { kEmrSetPolyFillMode, [](EmfPlayer& p, EmfRecord& r) { r.in.ReadU32(p.state_.polyFillMode); } },
        { kEmrSetTextAlign, [](EmfPlayer& p, EmfRecord& r) { r.in.ReadU32(p.state_.textAlign); } },
        { kEmrSetTextColor, [](EmfPlayer& p, EmfRecord& r) { r.in.ReadU32(p.state_.textColour); } },
        { kEmrSetBkColor, [](EmfPlayer& p, EmfRecord& r) { r.in.ReadU32(p.state_.backColour); } },
        { kEmrMoveToEx,
            [](EmfPlayer& p, EmfRecord& r) {
                if (ReadPair(r.in, p.state_.position)) {
                    // A move ends the open figure, so the next -To record starts a new one at the
                    // new position.
                    p.figureOpen_ = false;
                }
            } },
        { kEmrLineTo,
            [](EmfPlayer& p, EmfRecord& r) {
                wxPoint2DDouble to;
                if (ReadPair(r.in, to)) {
                    p.LineTo({ to });
                }
            } },
        { kEmrSaveDc,
            [](EmfPlayer& p, EmfRecord&) {
                // SaveDC beyond the cap stores nothing.
                if (p.saved_.size() < kMaxSavedStates) {
                    p.saved_.push_back(p.state_);
                }
            } },
        { kEmrRestoreDc, [](EmfPlayer& p, EmfRecord& r) { p.RestoreDc(r.in); } },
        { kEmrSetWorldTransform,
            [](EmfPlayer& p, EmfRecord& r) {
                Matrix m;
                // A matrix with a non-finite entry, or a short record, leaves the world transform
                // as it was.
                if (ReadXform(r.in, m)) {
                    p.state_.world = m;
                }
            } },
        { kEmrModifyWorldTransform, [](EmfPlayer& p, EmfRecord& r) { p.ModifyWorldTransform(r.in); } },
        { kEmrSelectObject,
            [](EmfPlayer& p, EmfRecord& r) {
                std::uint32_t index = 0;
                if (r.in.ReadU32(index)) {
                    p.SelectObject(index);
                }
            } },
        { kEmrDeleteObject,
            [](EmfPlayer& p, EmfRecord& r) {
                std::uint32_t index = 0;
                // Only the table slot is cleared; a pen, brush or font already selected from it
                // stays in use.
                if (r.in.ReadU32(index) && index < p.objects_.size()) {
                    p.objects_[index].reset();
                }
            } },
        { kEmrCreatePen, [](EmfPlayer& p, EmfRecord& r) { p.CreatePen(r.in); } },
        { kEmrExtCreatePen, [](EmfPlayer& p, EmfRecord& r) { p.ExtCreatePen(r.in); } },
        { kEmrCreateBrushIndirect, [](EmfPlayer& p, EmfRecord& r) { p.CreateBrush(r.in); } },
        { kEmrExtCreateFontIndirectW, [](EmfPlayer& p, EmfRecord& r) { p.CreateFont(r.in); } },
        { kEmrEllipse, [](EmfPlayer& p, EmfRecord& r) { p.Box(r.in, r.type); } },
        { kEmrRectangle, [](EmfPlayer& p, EmfRecord& r) { p.Box(r.in, r.type); } },
        { kEmrRoundRect, [](EmfPlayer& p, EmfRecord& r) { p.Box(r.in, r.type); } },
        { kEmrArc, [](EmfPlayer& p, EmfRecord& r) { p.Arc(r.in, r.type); } },
        { kEmrArcTo, [](EmfPlayer& p, EmfRecord& r) { p.Arc(r.in, r.type); } },
        { kEmrChord, [](EmfPlayer& p, EmfRecord& r) { p.Arc(r.in, r.type); } },
        { kEmrPie, [](EmfPlayer& p, EmfRecord& r) { p.Arc(r.in, r.type); } },
        { kEmrAngleArc, [](EmfPlayer& p, EmfRecord& r) { p.AngleArc(r.in); } },
        { kEmrSetArcDirection,
            [](EmfPlayer& p, EmfRecord& r) {
                std::uint32_t direction = 0;
                // Values other than 1 and 2 are ignored.
                if (r.in.ReadU32(direction) && (direction == 1 || direction == kAdClockwise)) {
                    p.state_.arcDirection = direction;
                }
            } },
        { kEmrIntersectClipRect, [](EmfPlayer& p, EmfRecord& r) { p.ClipRect(r.in, kRgnAnd); } },
        { kEmrExcludeClipRect, [](EmfPlayer& p, EmfRecord& r) { p.ClipRect(r.in, kRgnDiff); } },
        { kEmrExtSelectClipRgn, [](EmfPlayer& p, EmfRecord& r) { p.ExtSelectClipRgn(r.in); } },
        { kEmrSelectClipPath,
            [](EmfPlayer& p, EmfRecord& r) {
                std::uint32_t mode = 0;
                // A clip path is taken only once the path has ended; its figures then become the
                // region and the path is cleared.
                if (r.in.ReadU32(mode) && !p.inPath_) {
                    p.CombineClip(p.RegionOfPath(), mode);
                    p.path_.clear();
                }
            } },
        { kEmrOffsetClipRgn, [](EmfPlayer& p, EmfRecord& r) { p.OffsetClipRgn(r.in); } },
        { kEmrSetMetaRgn, [](EmfPlayer& p, EmfRecord&) { p.SetMetaRgn(); } },
        { kEmrBeginPath,
            [](EmfPlayer& p, EmfRecord&) {
                // Starting a path drops any earlier path not yet used.
                p.inPath_ = true;
                p.figureOpen_ = false;
                p.path_.clear();
            } },
        { kEmrEndPath,
            [](EmfPlayer& p, EmfRecord&) {
                // Ending the path keeps its figures for a fill, a stroke or a clip path.
                p.inPath_ = false;
                p.figureOpen_ = false;
            } },
        { kEmrCloseFigure,
            [](EmfPlayer& p, EmfRecord&) {
                // Closes only an open figure of the current path, so a second CloseFigure does
                // nothing.
                if (p.inPath_ && p.figureOpen_ && !p.path_.empty()) {
                    p.path_.back().closed = true;
                    p.figureOpen_ = false;
                }
            } },
        { kEmrFillPath, [](EmfPlayer& p, EmfRecord&) { p.DrawPath(true, false); } },
        { kEmrStrokeAndFillPath, [](EmfPlayer& p, EmfRecord&) { p.DrawPath(true, true); } },
        { kEmrStrokePath, [](EmfPlayer& p, EmfRecord&) { p.DrawPath(false, true); } },
        { kEmrAbortPath,
            [](EmfPlayer& p, EmfRecord&) {
                // Drops the path and leaves path mode without drawing.
                p.inPath_ = false;
                p.figureOpen_ = false;
                p.path_.clear();
            } },
        { kEmrExtTextOutW, [](EmfPlayer& p, EmfRecord& r) { p.Text(r.bytes, r.size, true); } },
        { kEmrExtTextOutA, [](EmfPlayer& p, EmfRecord& r) { p.Text(r.bytes, r.size, false); } },
        { kEmrBitBlt, [](EmfPlayer& p, EmfRecord& r) { p.Blit(r.bytes, r.size, r.type); } },
        { kEmrStretchBlt, [](EmfPlayer& p, EmfRecord& r) { p.Blit(r.bytes, r.size, r.type); } },
        { kEmrStretchDiBits, [](EmfPlayer& p, EmfRecord& r) { p.Blit(r.bytes, r.size, r.type); } },
    };
    // Indexed by type, so a record finds its row at once; a type without a row has no visible
    // effect here (palettes, comments, ...).
    static constexpr std::array<RecordPlayer, kEmrLastPlayed + 1> kByType = [] {
        // Types with no row keep a null entry.
        std::array<RecordPlayer, kEmrLastPlayed + 1> byType {};
        for (const Row& row : kRows) {
            byType[row.type] = row.play;
        }
        return byType;
    }();
    // Types above kEmrLastPlayed, and those without a row, have no effect.
    if (type >= kByType.size() || kByType[type] == nullptr) {
        return;
    }
    // size is at least 8, as Run checked, so the reader's length cannot wrap.
    EmfRecord r { type, record, size, BufferReader(record + kRecordHeaderSize, size - kRecordHeaderSize) };
    kByType[type](*this, r);
}

// Polygons are filled and stroked, polylines only stroked.
void EmfPlayer::PlayPolyline(EmfRecord& r, bool small, bool closed)
{
    std::vector<wxPoint2DDouble> points;
    if (ReadPointList(r.in, small, points)) {
        Polyline(points, closed, closed);
    }
}

// The first point is where the curves start; after it come triples of control, control, end.
void EmfPlayer::PlayPolyBezier(EmfRecord& r, bool small)
{
    std::vector<wxPoint2DDouble> points;
    if (ReadPointList(r.in, small, points) && !points.empty()) {
        std::vector<wxPoint2DDouble> line { points.front() };
        const std::vector<wxPoint2DDouble> rest(points.begin() + 1, points.end());
        const std::vector<wxPoint2DDouble> flat = FlattenBeziers(points.front(), rest);
        line.insert(line.end(), flat.begin(), flat.end());
        Polyline(line, false, false);
    }
}

void EmfPlayer::PlayPolylineTo(EmfRecord& r, bool small)
{
    std::vector<wxPoint2DDouble> points;
    if (ReadPointList(r.in, small, points)) {
        LineTo(points);
    }
}

// The curves start at the current position. end is the last point of the last full triple: with 7
// points, 7 − 1 − 1 gives index 5. At least one triple is needed to draw anything.
void EmfPlayer::PlayPolyBezierTo(EmfRecord& r, bool small)
{
    std::vector<wxPoint2DDouble> points;
    if (ReadPointList(r.in, small, points) && points.size() >= 3) {
        const wxPoint2DDouble end = points[points.size() - points.size() % 3 - 1];
        LineTo(FlattenBeziers(state_.position, points));
        state_.position = end;
    }
}

void EmfPlayer::SetExtent(BufferReader& in, wxPoint2DDouble& extent)
{
    wxPoint2DDouble read;
    if (ReadPair(in, read) && read.m_x != 0 && read.m_y != 0) {
        extent = read;
    }
}

// With three saved states, −1 restores the third and leaves two, and 2 restores the second and
// leaves one. Zero and levels out of range do nothing.
void EmfPlayer::RestoreDc(BufferReader& in)
{
    std::int32_t which = 0;
    if (!in.ReadI32(which)) {
        return;
    }
    // Negative: that many levels back; positive: the level of that number.
    const std::int64_t level = which < 0 ? std::int64_t(saved_.size()) + which : std::int64_t(which) - 1;
    if (which != 0 && level >= 0 && level < std::int64_t(saved_.size())) {
        state_ = saved_[level];
        saved_.resize(level);
        // The restored state may carry another region, so the dc is clipped again, but only if a
        // clip record has changed it before.
        if (clipChanged_) {
            ApplyClip();
        }
    }
}

// LeftMultiply applies the new matrix before the current world transform, RightMultiply after it;
// any other mode, or a refused matrix, changes nothing.
void EmfPlayer::ModifyWorldTransform(BufferReader& in)
{
    Matrix m;
    std::uint32_t mode = 0;
    if (ReadXform(in, m) && in.ReadU32(mode)) {
        if (mode == kMwtIdentity) {
            state_.world = Matrix();
        } else if (mode == kMwtLeftMultiply) {
            state_.world = m.Then(state_.world);
        } else if (mode == kMwtRightMultiply) {
            state_.world = state_.world.Then(m);
        } else if (mode == kMwtSet) {
            state_.world = m;
        }
    }
}

// The record holds the index, style, width as a point whose Y is skipped, then colour. The width's
// sign is dropped, and a width of 1 or less makes the pen cosmetic.
void EmfPlayer::CreatePen(BufferReader& in)
{
    GdiObject pen;
    std::uint32_t index = 0;
    std::int32_t width = 0;
    in.ReadU32(index);
    in.ReadU32(pen.pen.style);
    in.ReadI32(width);
    in.Skip(4);
    in.ReadU32(pen.pen.colour);
    pen.pen.width = std::abs(double(width));
    pen.pen.cosmetic = width <= 1;
    if (in.Ok()) {
        CreateObject(index, pen);
    }
}

// After the index come four numbers about a pattern bitmap, skipped. Whether the pen follows the
// mapping is read from the geometric flag in its style.
void EmfPlayer::ExtCreatePen(BufferReader& in)
{
    GdiObject pen;
    std::uint32_t index = 0;
    std::uint32_t width = 0;
    in.ReadU32(index);
    in.Skip(16); // pattern bitmap
    in.ReadU32(pen.pen.style);
    in.ReadU32(width);
    in.Skip(4);
    in.ReadU32(pen.pen.colour);
    pen.pen.width = width;
    pen.pen.cosmetic = !(pen.pen.style & kPsGeometric);
    if (in.Ok()) {
        CreateObject(index, pen);
    }
}

// Index, style, colour and hatch, each 32 bits; the object is created only when all four are
// present.
void EmfPlayer::CreateBrush(BufferReader& in)
{
    GdiObject brush;
    brush.kind = GdiObject::kBrush;
    std::uint32_t index = 0;
    in.ReadU32(index);
    in.ReadU32(brush.brush.style);
    in.ReadU32(brush.brush.colour);
    in.ReadU32(brush.brush.hatch);
    if (in.Ok()) {
        CreateObject(index, brush);
    }
}

// Reads the font fields Text uses, then a face name of 32 UTF-16 units. A short record creates
// nothing.
void EmfPlayer::CreateFont(BufferReader& in)
{
    GdiObject font;
    font.kind = GdiObject::kFont;
    std::uint32_t index = 0;
    std::uint8_t italic = 0, underline = 0, strikeOut = 0;
    std::int32_t skip = 0;
    in.ReadU32(index);
    in.ReadI32(font.font.height);
    in.ReadI32(skip); // width
    in.ReadI32(font.font.escapement);
    in.ReadI32(skip); // orientation
    in.ReadI32(font.font.weight);
    in.ReadU8(italic);
    in.ReadU8(underline);
    in.ReadU8(strikeOut);
    in.Skip(5); // character set, precisions, quality, pitch and family
    std::wstring face;
    in.ReadUtf16(32, face);
    font.font.italic = italic != 0;
    font.font.underline = underline != 0;
    font.font.strikeOut = strikeOut != 0;
    font.font.face = face;
    if (in.Ok()) {
        CreateObject(index, font);
    }
}

// A rectangle in logical units, intersected with or cut out of the current clip.
void EmfPlayer::ClipRect(BufferReader& in, std::uint32_t mode)
{
    EnhMetaFileObj::Edges r;
    if (ReadEdges(in, r)) {
        CombineClip(RegionOfLogicalRect(r), mode);
    }
}

// The data size must at least hold the region header and must fit in the bytes left; otherwise the
// record changes nothing.
void EmfPlayer::ExtSelectClipRgn(BufferReader& in)
{
    std::uint32_t dataSize = 0, mode = 0;
    in.ReadU32(dataSize);
    in.ReadU32(mode);
    if (!in.Ok()) {
        return;
    }
    if (dataSize == 0) {
        // Without a region only a copy means something: back to no clipping.
        if (mode == kRgnCopy) {
            state_.clip.reset();
            ApplyClip();
        }
    } else if (dataSize >= kRgnDataHeaderSize && dataSize <= in.Remaining()) {
        if (const std::optional<wxRegion> region = RegionOfData(in, dataSize)) {
            CombineClip(*region, mode);
        }
    }
}

// Moves an existing clip region by an offset given in logical units. The offset and the origin are
// both mapped, and their difference is turned into device pixels; without a clip the record does
// nothing.
void EmfPlayer::OffsetClipRgn(BufferReader& in)
{
    wxPoint2DDouble by;
    if (ReadPair(in, by) && state_.clip) {
        const Matrix m = Total();
        const wxPoint origin = ToOut(m, { 0, 0 }), moved = ToOut(m, by);
        wxRegion offset = CopyOf(*state_.clip);
        offset.Offset(dc_.LogicalToDeviceXRel(moved.x - origin.x), dc_.LogicalToDeviceYRel(moved.y - origin.y));
        state_.clip = offset;
        ApplyClip();
    }
}

// Folds the current clip into the meta region and clears the clip, so that later clip records work
// inside the meta region. With no clip there is nothing to fold, and nothing changes.
void EmfPlayer::SetMetaRgn()
{
    if (!state_.clip) {
        return;
    }
    if (state_.metaRegion) {
        wxRegion meta = CopyOf(*state_.metaRegion);
        meta.Intersect(*state_.clip);
        state_.metaRegion = meta;
    } else {
        state_.metaRegion = state_.clip;
    }
    state_.clip.reset();
    ApplyClip();
}

// Works only after EndPath. The path is cleared once drawn, so a second fill or stroke draws
// nothing.
void EmfPlayer::DrawPath(bool fill, bool stroke)
{
    if (inPath_) {
        return;
    }
    if (fill) {
        FillFigures(path_);
    }
    if (stroke) {
        StrokeFigures(path_);
    }
    path_.clear();
}

// Restores what playing changes on the caller's dc.
class DcStateKeeper {
public:
    // Notes the caller's pen, brush, font, text colours and background mode; the destructor sets
    // them all back.
    explicit DcStateKeeper(wxDC& dc)
        : dc_(dc),
          pen_(dc.GetPen()),
          brush_(dc.GetBrush()),
          font_(dc.GetFont()),
          text_(dc.GetTextForeground()),
          back_(dc.GetTextBackground()),
          mode_(dc.GetBackgroundMode())
    {
    }
    ~DcStateKeeper()
    {
        dc_.SetPen(pen_);
        dc_.SetBrush(brush_);
        dc_.SetFont(font_);
        dc_.SetTextForeground(text_);
        dc_.SetTextBackground(back_);
        dc_.SetBackgroundMode(mode_);
    }
    DcStateKeeper(const DcStateKeeper&) = delete;
    DcStateKeeper& operator=(const DcStateKeeper&) = delete;

private:
    wxDC& dc_;
    wxPen pen_;
    wxBrush brush_;
    wxFont font_;
    wxColour text_;
    wxColour back_;
    int mode_;
};

} // namespace

} // namespace rv

EnhMetaFileObj::EnhMetaFileObj(const void* data, std::size_t size, wxString* error) { SetBits(data, size, error); }

// Leaves no bytes, a default header and a zero size, the state a failed SetBits ends in.
void EnhMetaFileObj::Clear()
{
    bits_.clear();
    header_ = Header();
    size_ = wxSize();
}

// Reads the header record's fixed fields and refuses anything that is not one. It then checks the
// declared total size, walks the framing of every record, and only then keeps the bytes and works
// out the picture's size.
bool EnhMetaFileObj::SetBits(const void* data, std::size_t size, wxString* error)
{
    using namespace rv;
    // Cleared first, so a failure leaves no part of an earlier picture behind.
    Clear();
    auto fail = [error](EmfMessage message) {
        if (error) {
            *error = EmfMessageText(message);
        }
        return false;
    };
    BufferReader in(data, size);
    std::uint32_t type = 0, recordSize = 0, signature = 0, version = 0, bytes = 0, records = 0;
    std::uint16_t handles = 0, reserved = 0;
    Header header;
    in.ReadU32(type);
    in.ReadU32(recordSize);
    ReadEdges(in, header.bounds);
    ReadEdges(in, header.frame);
    in.ReadU32(signature);
    in.ReadU32(version);
    in.ReadU32(bytes);
    in.ReadU32(records);
    in.ReadU16(handles);
    in.ReadU16(reserved);
    in.Skip(12); // description length and offset, palette entries
    std::int32_t devX = 0, devY = 0, mmX = 0, mmY = 0;
    in.ReadI32(devX);
    in.ReadI32(devY);
    in.ReadI32(mmX);
    in.ReadI32(mmY);
    if (!in.Ok() || type != kEmrHeader || signature != kEmfSignature) {
        return fail(kEmfNotAMetafile);
    }
    // The header record must hold its fixed fields and be a multiple of 4 bytes; the declared
    // total must cover it and fit in the data given.
    if (recordSize < kEmfHeaderSize || recordSize % 4 != 0 || bytes < recordSize || bytes > size) {
        return fail(kEmfBadHeader);
    }
    // Every record must lie whole inside the metafile; the walk ends at the end-of-file record.
    const std::uint8_t* p = static_cast<const std::uint8_t*>(data);
    std::size_t pos = 0;
    // Without an end-of-file record the walk must end exactly at the declared total; any bytes
    // after an end-of-file record are kept but never played.
    while (pos < bytes) {
        if (bytes - pos < kRecordHeaderSize) {
            return fail(kEmfBadRecord);
        }
        BufferReader head(p + pos, kRecordHeaderSize);
        std::uint32_t t = 0, s = 0;
        head.ReadU32(t);
        head.ReadU32(s);
        if (s < kRecordHeaderSize || s % 4 != 0 || s > bytes - pos) {
            return fail(kEmfBadRecord);
        }
        pos += s;
        if (t == kEmrEof) {
            break;
        }
    }
    header.devicePixels = wxSize(devX, devY);
    header.deviceMillimetres = wxSize(mmX, mmY);
    header.handles = handles;
    // Only the declared total is kept; any data beyond it is dropped.
    bits_.assign(p, p + bytes);
    header_ = header;

    // The same frame-or-bounds rule as the player's constructor, rounded and never negative: a
    // frame 21000 hundredths of a millimetre wide at about 3.78 pixels per millimetre gives 794
    // pixels.
    double pxX = kScreenPixelsPerMillimetre, pxY = kScreenPixelsPerMillimetre;
    if (devX > 0 && devY > 0 && mmX > 0 && mmY > 0) {
        pxX = double(devX) / mmX;
        pxY = double(devY) / mmY;
    }
    double width = (double(header.frame.right) - header.frame.left) * pxX / 100;
    double height = (double(header.frame.bottom) - header.frame.top) * pxY / 100;
    if (!(width > 0 && height > 0)) {
        width = double(header.bounds.right) - header.bounds.left + 1;
        height = double(header.bounds.bottom) - header.bounds.top + 1;
    }
    size_ = wxSize(std::max(0, SaturateToInt(std::round(width))), std::max(0, SaturateToInt(std::round(height))));
    return true;
}

// Does nothing for a metafile that failed to load or a dc that is not Ok. keep is built before
// player and so outlives it: clipping goes back first, then pen, brush, font and colours.
void EnhMetaFileObj::Play(wxDC& dc, const wxRect& rect) const
{
    if (!IsOk() || !dc.IsOk()) {
        return;
    }
    rv::DcStateKeeper keep(dc);
    rv::EmfPlayer player(*this, dc, rect);
    player.Run();
}
