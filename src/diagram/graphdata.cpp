/*
 * Keeps a graph's points in a block shared through a shared pointer and reads and writes the graph
 * image. Copies and SharePoints only add owners of the block; writes go through Own or Reserve,
 * which build a private block first while another graph holds it, and AdoptPoints, MoveFrom and
 * Deserialize replace the block outright. Serialize appends eight 32-bit words, the tag, two name
 * fields and the drawing fields, then the X block and the interleaved Y block, each at least two
 * entries long. Deserialize reads that layout into a temporary graph and moves it in only after
 * every size and read check passes.
 */
#include "diagram/graphdata.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/bytecodec.h"

namespace rv {
namespace {

constexpr std::size_t kImageNameUnits = GraphDataObj::kNameUnits;

// A 300-character name keeps its first 255 characters, leaving room for the terminator of a name
// field.
std::wstring CutName(const wchar_t* name)
{
    if (name == nullptr)
        return std::wstring();
    std::wstring s(name);
    if (s.size() > GraphDataObj::kMaxNameLength)
        s.resize(GraphDataObj::kMaxNameLength);
    return s;
}

// Writes a name field: at most 255 units of text, always a terminating zero unit.
void WriteNameField(ByteWriter& out, const std::wstring& text)
{
    out.WriteUtf16(text, kImageNameUnits - 1);
    out.WriteU16(0);
}

// The fields of a graph image between its names and its points.
template <class Io, class Graph> void ImageTailFields(Io& io, Graph& graph)
{
    // Writing and reading run through this one template, so both follow the same field order, with
    // a two-byte gap between Style and Colour.
    io.Value(graph.Symbol);
    io.Value(graph.Flags);
    io.Value(graph.Style);
    io.Gap(2);
    io.Value(graph.Colour);
    io.Bytes(graph.AxisIndex, sizeof graph.AxisIndex);
}

} // namespace
} // namespace rv

// Two zeroed entries and count 0; points_ is never null from here on.
GraphDataObj::GraphDataObj() : points_(std::make_shared<Points>())
{
    points_->x.resize(kMinEntries, 0.0);
    points_->y.resize(kMinEntries);
}

// With count 0 the other's block is not taken again: SetCount(0) trims it to two entries and takes
// a private copy when the other graph shares it.
GraphDataObj::GraphDataObj(const GraphDataObj& other) : points_(other.points_) { other.CopyTo(*this, true); }

GraphDataObj& GraphDataObj::operator=(const GraphDataObj& other)
{
    if (this != &other)
        other.CopyTo(*this, true);
    return *this;
}

void GraphDataObj::Reserve(int n)
{
    // Fewer than two entries become two, so Reserve(0) leaves two.
    const std::size_t entries = static_cast<std::size_t>(std::max(n, kMinEntries));
    if (points_->x.size() == entries && points_->y.size() == entries)
        return;
    // A shared block is rebuilt here, since resizing it in place would change the other owner's
    // arrays.
    if (points_.use_count() > 1) {
        // Only the entries that stay are copied out of the shared arrays.
        auto own = std::make_shared<Points>();
        const std::size_t kept = std::min(entries, points_->x.size());
        own->x.reserve(entries);
        own->x.assign(points_->x.begin(), points_->x.begin() + static_cast<std::ptrdiff_t>(kept));
        const std::size_t keptY = std::min(entries, points_->y.size());
        own->y.reserve(entries);
        own->y.assign(points_->y.begin(), points_->y.begin() + static_cast<std::ptrdiff_t>(keptY));
        points_ = std::move(own);
    }
    // Arrays always end at exactly this size, so shrinking drops entries; new X entries are 0.0
    // and new Y entries default Cpx values.
    points_->x.resize(entries, 0.0);
    points_->y.resize(entries);
}

void GraphDataObj::SetCount(int n)
{
    if (n < 0)
        n = 0;
    Reserve(n);
    count_ = n;
}

GraphDataObj& GraphDataObj::operator++()
{
    // The arrays grow to the new count at once, so the new last point is writable.
    Reserve(count_ + 1);
    ++count_;
    return *this;
}

GraphDataObj& GraphDataObj::operator--()
{
    // The arrays keep their size; only the count drops.
    if (count_ > 0)
        --count_;
    return *this;
}

void GraphDataObj::SetX(int i, double x)
{
    // Indices outside the count are ignored; Own separates a shared block before the write.
    if (i >= 0 && i < count_)
        Own().x[static_cast<std::size_t>(i)] = x;
}

void GraphDataObj::SetY(int i, const Cpx& y)
{
    if (i >= 0 && i < count_)
        Own().y[static_cast<std::size_t>(i)] = y;
}

double GraphDataObj::GetX(int i) const
{
    // After MoveFrom the arrays are empty, so the size check returns 0.0 rather than reading point
    // 0.
    if (i < 0 || i >= count_)
        i = 0;
    const std::vector<double>& x = points_->x;
    return static_cast<std::size_t>(i) < x.size() ? x[static_cast<std::size_t>(i)] : 0.0;
}

Cpx GraphDataObj::GetY(int i) const
{
    if (i < 0 || i >= count_)
        i = 0;
    const std::vector<Cpx>& y = points_->y;
    return static_cast<std::size_t>(i) < y.size() ? y[static_cast<std::size_t>(i)] : Cpx();
}

bool GraphDataObj::operator!=(const GraphDataObj& other) const
{
    // The same count and block mean equal without comparing; otherwise whole arrays are compared,
    // entries beyond the count included.
    return count_ != other.count_
        || (points_ != other.points_ && (points_->x != other.points_->x || points_->y != other.points_->y));
}

void GraphDataObj::CopyTo(GraphDataObj& target, bool withPoints) const
{
    // With points the block is shared, not copied; otherwise SetCount only sizes the target's
    // arrays, keeping its old values up to the count.
    if (withPoints && count_ != 0) {
        target.points_ = points_;
        target.count_ = count_;
    } else {
        target.SetCount(count_);
    }
    CopyPropertiesTo(target);
}

void GraphDataObj::CopyPropertiesTo(GraphDataObj& target) const
{
    target.name_ = name_;
    target.fileName_ = fileName_;
    std::memcpy(target.tag_, tag_, kTagBytes);
    target.Flags = Flags;
    target.Symbol = Symbol;
    target.Style = Style;
    target.Colour = Colour;
    std::memcpy(target.AxisIndex, AxisIndex, sizeof AxisIndex);
}

void GraphDataObj::MoveFrom(GraphDataObj& source)
{
    if (this == &source)
        return;
    // The source gets a fresh empty block, so its points_ stays non-null.
    points_ = std::move(source.points_);
    source.points_ = std::make_shared<Points>();
    count_ = source.count_;
    source.count_ = 0;
    name_ = source.name_;
    fileName_ = source.fileName_;
    std::memcpy(tag_, source.tag_, kTagBytes);
    Symbol = source.Symbol;
    Flags = source.Flags;
    Style = source.Style;
    Colour = source.Colour;
    std::memcpy(AxisIndex, source.AxisIndex, sizeof AxisIndex);
}

void GraphDataObj::AdoptPoints(std::vector<double>&& xs, std::vector<Cpx>&& ys)
{
    // xs of 5 and ys of 3 give count 3, and Reserve(3) then trims both arrays to 3.
    const std::size_t n = std::min(xs.size(), ys.size());
    auto own = std::make_shared<Points>();
    own->x = std::move(xs);
    own->y = std::move(ys);
    points_ = std::move(own);
    count_ = static_cast<std::int32_t>(n);
    Reserve(count_);
}

void GraphDataObj::SharePoints(const GraphDataObj& from, int count)
{
    points_ = from.points_;
    // A count of 10 against a four-point source gives 4; negatives give 0.
    count_ = std::clamp(count, 0, from.count_);
}

void GraphDataObj::SetName(const wchar_t* name) { name_ = rv::CutName(name); }

void GraphDataObj::SetFileName(const wchar_t* name) { fileName_ = rv::CutName(name); }

void GraphDataObj::SetTag(const char* tag, std::size_t length)
{
    ClearTag();
    // At most kTagBytes - 1 bytes are copied, so the last byte keeps the zero from ClearTag.
    std::memcpy(tag_, tag, std::min(length, kTagBytes - 1));
}

void GraphDataObj::ClearTag() { std::memset(tag_, 0, kTagBytes); }

std::size_t GraphDataObj::ImageSize() const
{
    // The sizes Serialize appends: 8 bytes per X entry, 16 per Y entry, at least two entries each.
    return kImageHeaderBytes + 8 * std::max<std::size_t>(points_->x.size(), kMinEntries)
        + 16 * std::max<std::size_t>(points_->y.size(), kMinEntries);
}

std::vector<std::uint8_t>& GraphDataObj::Serialize(std::vector<std::uint8_t>& buffer, std::size_t& length) const
{
    const std::vector<double>& x = points_->x;
    const std::vector<Cpx>& y = points_->y;
    const std::size_t xEntries = std::max<std::size_t>(x.size(), kMinEntries);
    const std::size_t yEntries = std::max<std::size_t>(y.size(), kMinEntries);
    // Block lengths cover all array entries, those beyond the count included.
    const auto lx = static_cast<std::uint32_t>(8 * xEntries);
    const auto ly = static_cast<std::uint32_t>(16 * yEntries);
    const std::size_t start = buffer.size();
    // Images are appended one after another (all graphs): an exact reserve per image would copy
    // the whole buffer again for each graph.
    const std::size_t needed = start + kImageHeaderBytes + lx + ly;
    // Growth to twice the capacity keeps appending many images from copying the buffer each time.
    if (buffer.capacity() < needed)
        buffer.reserve(std::max(needed, 2 * buffer.capacity()));
    BufferWriter out(buffer);
    // Deserialize takes the X length as word 3 minus word 2 and the Y length as word 6 minus word
    // 5, with the count in word 1.
    out.WriteU32(0);
    out.WriteI32(count_);
    out.WriteU32(0);
    out.WriteU32(lx);
    out.WriteU32(lx);
    out.WriteU32(0);
    out.WriteU32(ly);
    out.WriteU32(ly);
    out.WriteBytes(tag_, kTagBytes);
    rv::WriteNameField(out, name_);
    rv::WriteNameField(out, fileName_);
    rv::FieldWriter fields(out);
    rv::ImageTailFields(fields, *this);
    out.WriteDoubles(x.data(), x.size());
    for (std::size_t i = x.size(); i < xEntries; ++i)
        out.WriteDouble(0.0);
    // Real and imaginary parts are interleaved into a stack block of 256 pairs and written per
    // block.
    constexpr std::size_t kBlock = 256;
    double parts[2 * kBlock];
    for (std::size_t i = 0; i < y.size(); i += kBlock) {
        const std::size_t piece = std::min(kBlock, y.size() - i);
        for (std::size_t k = 0; k < piece; ++k) {
            parts[2 * k] = y[i + k].re;
            parts[2 * k + 1] = y[i + k].im;
        }
        out.WriteDoubles(parts, 2 * piece);
    }
    for (std::size_t i = y.size(); i < yEntries; ++i) {
        out.WriteDouble(0.0);
        out.WriteDouble(0.0);
    }
    // length accumulates, so one counter can total all images appended.
    length += buffer.size() - start;
    return buffer;
}

std::size_t GraphDataObj::Deserialize(const std::uint8_t* bytes, std::size_t size)
{
    if (bytes == nullptr || size < kImageHeaderBytes)
        return 0;
    BufferReader in(bytes, size);
    std::uint32_t words[8] = {};
    for (std::uint32_t& w : words)
        in.ReadU32(w);
    // Sizes in 64 bits: the words are outside input and their sums must not wrap.
    const auto count = static_cast<std::int64_t>(static_cast<std::int32_t>(words[1]));
    const std::int64_t lx = static_cast<std::int64_t>(words[3]) - words[2];
    const std::int64_t ly = static_cast<std::int64_t>(words[6]) - words[5];
    // Each point needs 8 X bytes and 16 Y bytes: count 3 needs lx of at least 24 and ly of at
    // least 48; larger blocks are allowed, and their excess is skipped.
    if (count < 0 || lx < 0 || ly < 0 || count * 8 > lx || count * 16 > ly
        || static_cast<std::int64_t>(kImageHeaderBytes) + lx + ly > static_cast<std::int64_t>(size))
        return 0;

    GraphDataObj g;
    in.ReadBytes(g.tag_, kTagBytes);
    // The last tag byte is forced to zero, so the tag always ends within its field.
    g.tag_[kTagBytes - 1] = 0;
    std::wstring name;
    std::wstring fileName;
    in.ReadUtf16(kNameUnits, name);
    in.ReadUtf16(kNameUnits, fileName);
    rv::FieldReader fields(in);
    rv::ImageTailFields(fields, g);
    // Ok covers the tag, name and field reads together.
    if (!in.Ok())
        return 0;
    g.name_ = rv::CutName(name.c_str());
    g.fileName_ = rv::CutName(fileName.c_str());

    const auto n = static_cast<std::size_t>(count);
    g.count_ = static_cast<std::int32_t>(count);
    g.points_->x.resize(n);
    g.points_->y.resize(n);
    // The X block starts right after the fixed header and the Y block lx bytes later, however long
    // the header reads actually ran.
    const std::uint8_t* xBlock = bytes + kImageHeaderBytes;
    const std::uint8_t* yBlock = xBlock + lx;
    BufferReader xs(xBlock, n * 8);
    for (double& x : g.points_->x)
        xs.ReadDouble(x);
    BufferReader ys(yBlock, n * 16);
    for (Cpx& y : g.points_->y) {
        ys.ReadDouble(y.re);
        ys.ReadDouble(y.im);
    }
    if (!xs.Ok() || !ys.Ok())
        return 0;
    // Only here does this graph change; each earlier return leaves it as it was.
    MoveFrom(g);
    // Header plus both full block lengths, padding included, so a caller can step to the next
    // appended image.
    return kImageHeaderBytes + static_cast<std::size_t>(lx + ly);
}
