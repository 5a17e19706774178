// One graph of a diagram: real X values, complex Y values, a name, an optional linked value file,
// how it is drawn and on which axes of the two diagrams it lies; and the graph image, the byte
// layout of the graph clipboard format.
//
// The point arrays hold at least `count` entries (two at the least, except after a graph was read
// from an image or moved from); entries at or beyond the count carry no meaning. Reading a point
// beyond the count gives point 0, so a stale index never reads outside the arrays.
//
// Copies of a graph share their point arrays until one of them changes its points: the diagram
// keeps the current graph twice (in the list and as the working graph), and a graph of a million
// points is 24 MB. Graphs belong to the window's thread, so the sharing needs no more care than that.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/kett.h"
#include "parser/cpx.h"

// The automatic graph colours (0x00BBGGRR): red, green, blue, purple, teal, olive.
inline constexpr std::int32_t kGraphColours[6]
    = { 0x000000FF, 0x0000BF00, 0x00FF0000, 0x007F007F, 0x007F7F00, 0x00007F7F };
inline constexpr int kGraphColourCount = 6;

class GraphDataObj {
public:
    // Bits of Flags; other bits are carried unchanged.
    enum : std::uint16_t {
        kFlagThick = 0x0001,
        kFlagNoPostProc = 0x0002,
        kFlagDiagram1 = 0x0004,
        kFlagDiagram2 = 0x0008,
        kFlagLinked = 0x2000, // the points come from the value file named in the graph
    };
    static constexpr std::uint16_t kDefaultFlags = 13;
    static constexpr std::int16_t kDefaultStyle = 1;
    // Names and value-file names are fields of 256 units with a terminator.
    static constexpr std::size_t kNameUnits = 256;
    static constexpr std::size_t kMaxNameLength = kNameUnits - 1;
    static constexpr std::size_t kTagBytes = 12;
    // Fixed part of a graph image, before the X block.
    static constexpr std::size_t kImageHeaderBytes = 1084;
    static constexpr int kMinEntries = 2;

    GraphDataObj();
    GraphDataObj(const GraphDataObj& other);
    GraphDataObj& operator=(const GraphDataObj& other);
    virtual ~GraphDataObj() = default;

    // Both arrays to max(n, 2) entries, new entries 0.
    void Reserve(int n);
    void SetCount(int n);
    GraphDataObj& operator++();
    // Only lowers the count.
    GraphDataObj& operator--();

    // Point i is stored only when i < count; read beyond the count gives point 0.
    void SetX(int i, double x);
    void SetY(int i, const Cpx& y);
    double GetX(int i) const;
    Cpx GetY(int i) const;
    int GetCount() const { return count_; }
    std::size_t GetXDataSize() const { return 8 * points_->x.size(); }
    std::size_t GetYDataSize() const { return 16 * points_->y.size(); }
    // Direct access to the arrays (at least GetCount() entries) for bulk work. The writable arrays
    // are the graph's own (a shared copy is made first) and stay valid until the graph is resized
    // or changes its points as a whole; read through a const graph where nothing is written.
    double* XData() { return Own().x.data(); }
    const double* XData() const { return points_->x.data(); }
    Cpx* YData() { return Own().y.data(); }
    const Cpx* YData() const { return points_->y.data(); }
    // Whether the two graphs share their point arrays (a copy not yet written to).
    bool SharesPointsWith(const GraphDataObj& other) const { return points_ == other.points_; }

    // Counts, X or Y values differ; names and options are not compared.
    bool operator!=(const GraphDataObj& other) const;

    void CopyTo(GraphDataObj& target, bool withPoints) const;
    // Everything but the points and their count: names, tag, options and axis slots.
    void CopyPropertiesTo(GraphDataObj& target) const;
    // Takes the source's arrays; the source is left with empty arrays and count 0.
    void MoveFrom(GraphDataObj& source);
    // Takes the arrays as the points (count = the shorter length); arrays shorter than two entries
    // are padded with zeros.
    void AdoptPoints(std::vector<double>&& xs, std::vector<Cpx>&& ys);
    // Takes the first `count` points of another graph (at most its count), sharing its arrays
    // until one of the two writes.
    void SharePoints(const GraphDataObj& from, int count);

    // Names are cut to kMaxNameLength characters; a null name is the empty name.
    const wchar_t* GetName() const { return name_.c_str(); }
    void SetName(const wchar_t* name);
    const wchar_t* GetFileName() const { return fileName_.c_str(); }
    void SetFileName(const wchar_t* name);
    // The 8-bit tag of the binary record the graph was read from; empty for other graphs.
    const char* GetTag() const { return tag_; }
    void SetTag(const char* tag, std::size_t length);
    void ClearTag();

    bool IsLinked() const { return (Flags & kFlagLinked) != 0; }
    bool IsShownIn(int diagramIndex) const
    {
        return (Flags & (diagramIndex == 1 ? kFlagDiagram2 : kFlagDiagram1)) != 0;
    }
    // The axis slots of a diagram (0 or 1), always within 0..4.
    unsigned GetXAxis(int diagramIndex) const { return BoundSlot(AxisIndex[diagramIndex == 1 ? 1 : 0]); }
    unsigned GetYAxis(int diagramIndex) const { return BoundSlot(AxisIndex[diagramIndex == 1 ? 3 : 2]); }

    // Appends the graph image to buffer and adds its length to `length`; returns the buffer.
    std::vector<std::uint8_t>& Serialize(std::vector<std::uint8_t>& buffer, std::size_t& length) const;
    // The bytes Serialize appends.
    std::size_t ImageSize() const;
    // Reads one image from `size` bytes; the bytes it occupies, or 0 (graph unchanged) when the
    // image is damaged or does not fit.
    std::size_t Deserialize(const std::uint8_t* bytes, std::size_t size);

    std::int16_t Symbol = 0;
    std::uint16_t Flags = kDefaultFlags;
    std::int16_t Style = kDefaultStyle;
    std::int32_t Colour = 0; // 0x00BBGGRR
    // X slot in diagram 1, X slot in diagram 2, Y slot in diagram 1, Y slot in diagram 2.
    std::uint8_t AxisIndex[4] = { 0, 0, 0, 0 };

private:
    static unsigned BoundSlot(std::uint8_t slot) { return slot < 5 ? slot : 0; }

    struct Points {
        std::vector<double> x;
        std::vector<Cpx> y;
    };
    // The arrays to write to, copied first while another graph shares them.
    Points& Own()
    {
        if (points_.use_count() > 1)
            points_ = std::make_shared<Points>(*points_);
        return *points_;
    }

    std::int32_t count_ = 0;
    std::shared_ptr<Points> points_; // never null
    char tag_[kTagBytes] = {};
    std::wstring name_;
    std::wstring fileName_;
};

class DatFeldObj : public ListObj<GraphDataObj> { };
