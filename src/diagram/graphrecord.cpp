// Binary graph records "RVV1.2" and "RVV1.3" of the older worksheet format, read and written field by
// field through the little-endian codec. Names and paths are 8-bit Windows-1252 text.
#include <cstring>
#include <istream>
#include <ostream>
#include <string>

#include "core/bytecodec.h"
#include "core/cp1252.h"
#include "diagram/graphmanager.h"
#include "diagram/linkedtables.h"

namespace rv {
namespace {

constexpr std::size_t kTagLength = 11;
constexpr std::size_t kTagPrefix = 7; // length byte and six characters
constexpr char kTag12[] = "\x06RVV1.2";
constexpr char kTag13[] = "\x06RVV1.3";
constexpr std::size_t kTextField = 255;
constexpr std::uint16_t kBothDiagrams = GraphDataObj::kFlagDiagram1 | GraphDataObj::kFlagDiagram2;

bool IsValidTag(const char* tag)
{
    return tag[0] != 0 && (std::memcmp(tag, kTag12, kTagPrefix) == 0 || std::memcmp(tag, kTag13, kTagPrefix) == 0);
}

// A length byte and 255 bytes of which the first L hold the text.
bool ReadTextField(ByteReader& in, std::wstring& out)
{
    std::uint8_t length = 0;
    char bytes[kTextField] = {};
    if (!in.ReadU8(length) || !in.ReadBytes(bytes, kTextField))
        return false;
    out = cp1252::Decode(std::string_view(bytes, length));
    return true;
}

// False when the text does not fit the field (it is written cut).
bool WriteTextField(ByteWriter& out, const wchar_t* text)
{
    std::string bytes = cp1252::Encode(text);
    const bool fits = bytes.size() <= kTextField;
    if (!fits)
        bytes.resize(kTextField);
    out.WriteU8(static_cast<std::uint8_t>(bytes.size()));
    out.WriteBytes(bytes.data(), bytes.size());
    out.WriteZeros(kTextField - bytes.size());
    return fits;
}

// The fields after the points or the linked file's path and the graph's name; a record of the
// older version ends before the colour.
template <class Io, class Graph> void RecordTailFields(Io& io, Graph& graph, bool withColour)
{
    io.Value(graph.Symbol);
    io.Value(graph.Flags);
    io.Value(graph.Style);
    if (withColour)
        io.Value(graph.Colour);
}

} // namespace
} // namespace rv

bool GraphManagerObj::HasValidRecordTag() const
{
    const GraphDataObj* current = list_->GetCurrent();
    return current != nullptr && rv::IsValidTag(current->GetTag());
}

bool GraphManagerObj::ReadGraphRecord(std::istream& in, const wchar_t* baseFolder, LinkedTableCache* links)
{
    GraphDataObj& graph = *list_->GetCurrent();
    const std::streampos start = in.tellg();
    char tag[rv::kTagLength] = {};
    in.read(tag, rv::kTagLength);
    graph.SetTag(tag, rv::kTagLength);
    if (!rv::IsValidTag(graph.GetTag())) {
        // Whatever was read is the start of the next key line, however short the line is.
        if (!in.bad()) {
            in.clear();
            in.seekg(start);
        }
        return false;
    }
    const bool is13 = std::strcmp(graph.GetTag(), rv::kTag13) == 0;
    const int number = list_->GetIndex() + 1;

    StreamReader reader(in);
    std::uint16_t count = 0;
    reader.ReadU16(count);
    graph.SetCount(count);
    std::wstring name;
    if (count > 0) {
        graph.SetFileName(L"");
        double* xs = graph.XData();
        Cpx* ys = graph.YData();
        for (int i = 0; i < count; ++i)
            reader.ReadDouble(xs[i]);
        for (int i = 0; i < count; ++i) {
            reader.ReadDouble(ys[i].re);
            reader.ReadDouble(ys[i].im);
        }
        rv::ReadTextField(reader, name);
    } else {
        std::wstring path;
        if (rv::ReadTextField(reader, path)) {
            graph.SetFileName(path.c_str());
            const bool read = links != nullptr
                ? links->Read(*this)
                : ReadValueTable(graph.GetFileName(), nullptr, ValueTableReadOptions { .link = true }, baseFolder);
            GraphDataObj& linked = *list_->GetCurrent();
            rv::ReadTextField(reader, name);
            if (!read) {
                // Two points at zero stand in for the values; the records go on. The graph keeps
                // its name and its link, so that a save writes them; the load names the file
                // (LinkedTableCache::Missing).
                lastError_ = L"";
                linked.SetCount(2);
                for (int i = 0; i < 2; ++i) {
                    linked.SetX(i, 0.0);
                    linked.SetY(i, Cpx());
                }
            }
        }
    }
    GraphDataObj& target = *list_->GetCurrent();
    target.SetName(name.c_str());
    rv::FieldReader fields(reader);
    rv::RecordTailFields(fields, target, is13);
    if ((target.Flags & rv::kBothDiagrams) == 0)
        target.Flags |= rv::kBothDiagrams;
    if (!is13)
        target.Colour = kGraphColours[list_->GetIndex() % kGraphColourCount];
    if (!reader.Ok()) {
        lastError_ = L"Graph record ";
        lastError_.Append(std::to_wstring(number).c_str());
        lastError_.Append(L" is truncated");
        return false;
    }
    return true;
}

bool GraphManagerObj::ReadGraphs(std::istream& in, const wchar_t* baseFolder, LinkedTableCache* links)
{
    lastError_ = L"";
    list_->Clear();
    if (!in.good())
        return false;
    while (in.peek() != std::char_traits<char>::eof()) {
        list_->Append();
        if (!ReadGraphRecord(in, baseFolder, links)) {
            list_->DeleteCurrent();
            break;
        }
    }
    list_->MoveFirst();
    // A bad tag ends the records quietly; a record cut short is an error.
    return lastError_.GetLength() == 0;
}

void GraphManagerObj::WriteGraphRecord(std::ostream& out, const GraphDataObj& graph) const
{
    StreamWriter writer(out);
    writer.WriteBytes(rv::kTag13, sizeof rv::kTag13);
    writer.WriteZeros(rv::kTagLength - sizeof rv::kTag13);
    if (graph.IsLinked()) {
        writer.WriteU16(0);
        rv::WriteTextField(writer, graph.GetFileName());
    } else {
        const int count = graph.GetCount();
        writer.WriteU16(static_cast<std::uint16_t>(count));
        for (int i = 0; i < count; ++i)
            writer.WriteDouble(graph.GetX(i));
        for (int i = 0; i < count; ++i) {
            writer.WriteDouble(graph.GetY(i).re);
            writer.WriteDouble(graph.GetY(i).im);
        }
    }
    rv::WriteTextField(writer, graph.GetName());
    rv::FieldWriter fields(writer);
    rv::RecordTailFields(fields, graph, true);
}

bool GraphManagerObj::WriteGraphs(std::ostream& out)
{
    lastError_ = L"";
    if (!HasGraphs() || !out.good())
        return false;
    // A record holds at most 65,535 points and a path of 255 bytes: refuse rather than write a
    // record that reads back as a different graph.
    const int cursor = list_->GetIndex();
    bool fits = true;
    list_->MoveFirst();
    do {
        const GraphDataObj& g = *list_->GetCurrent();
        if (g.IsLinked() ? cp1252::Encode(g.GetFileName()).size() > rv::kTextField : g.GetCount() > 0xFFFF)
            fits = false;
    } while (list_->MoveNext());
    list_->SetCurrent(cursor);
    if (!fits) {
        lastError_ = L"A graph does not fit a graph record";
        return false;
    }
    ForEachGraphInWorking([&] { WriteGraphRecord(out, working_); });
    return out.good();
}
