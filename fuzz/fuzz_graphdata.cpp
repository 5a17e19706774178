// The readers of graph data on arbitrary bytes; the first byte chooses the reader and its options.
//   0: a graph-format payload walked image by image as the paste command walks it. Every image that
//      reads must occupy at least its header and no more than what is left, and written again it
//      must read back to the same image, byte for byte.
//   1: binary graph records ("RVV1.2"/"RVV1.3") from a stream. Every graph read has a count of 0 to
//      65,535 and is shown in at least one diagram.
//   2: a value table from text, with options from the second byte. A table that reads gives graphs
//      of 2 to 2,000,000 points with the same X values, rising when sorted.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "diagram/graphmanager.h"
#include "fuzz_util.h"

namespace rv {
namespace {

void CheckImages(const std::uint8_t* data, std::size_t size)
{
    std::size_t pos = 0;
    while (size - pos >= GraphDataObj::kImageHeaderBytes) {
        GraphDataObj g;
        const std::size_t used = g.Deserialize(data + pos, size - pos);
        if (used == 0)
            return;
        if (used < GraphDataObj::kImageHeaderBytes || used > size - pos)
            fuzz::Fail("an image claims bytes it does not have", std::to_string(used));
        pos += used;
        std::vector<std::uint8_t> first;
        std::size_t length = 0;
        g.Serialize(first, length);
        GraphDataObj again;
        if (again.Deserialize(first.data(), first.size()) != first.size())
            fuzz::Fail("a written image does not read back");
        std::vector<std::uint8_t> second;
        again.Serialize(second, length);
        if (second != first)
            fuzz::Fail("an image read back differs from the one written");
    }
}

void CheckRecords(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    GraphManagerObj m;
    m.ReadGraphs(in, L"/nonexistent-folder");
    for (bool more = (m.SelectFirstGraph(), m.HasGraphs()); more; more = m.SelectGraph(-1)) {
        const GraphDataObj& g = m.GetCurrentGraph();
        if (g.GetCount() < 0 || g.GetCount() > 0xFFFF)
            fuzz::Fail("a record gave an impossible count", std::to_string(g.GetCount()));
        if ((g.Flags & (GraphDataObj::kFlagDiagram1 | GraphDataObj::kFlagDiagram2)) == 0)
            fuzz::Fail("a record's graph is shown in no diagram");
    }
}

void CheckTable(std::uint8_t options, const std::uint8_t* data, std::size_t size)
{
    const std::wstring text = fuzz::WideText(data, size);
    ValueTableReadOptions o;
    o.sort = (options & 0x01) != 0;
    o.add = true;
    o.imaginary = (options & 0x02) != 0;
    o.header = (options & 0x04) != 0;
    o.xIncluded = (options & 0x08) != 0;
    o.xColumn = 1 + ((options >> 4) & 0x03);
    o.tab = (options & 0x40) != 0;
    o.blank = (options & 0x80) != 0;
    const ZahlFormatObj doubled(ZahlFormatRec(";;", ",", 2));
    if ((options & 0x30) == 0x30)
        o.format = &doubled;
    GraphManagerObj m;
    if (!m.ReadValueTable(nullptr, text.c_str(), o))
        return;
    std::vector<double> xs;
    for (bool more = (m.SelectFirstGraph(), m.HasGraphs()); more; more = m.SelectGraph(-1)) {
        const GraphDataObj& g = m.GetCurrentGraph();
        if (g.GetCount() < 2 || g.GetCount() > GraphManagerObj::kMaxTablePoints)
            fuzz::Fail("a table gave a graph with an impossible count", std::to_string(g.GetCount()));
        std::vector<double> own(g.XData(), g.XData() + g.GetCount());
        if (xs.empty())
            xs = own;
        else if (own != xs)
            fuzz::Fail("the graphs of one table have different X values");
        for (int i = 1; o.sort && i < g.GetCount(); ++i)
            if (g.GetX(i) < g.GetX(i - 1))
                fuzz::Fail("a sorted table is not rising");
    }
}

} // namespace
} // namespace rv

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    switch (data[0] % 3) {
    case 0:
        rv::CheckImages(data + 1, size - 1);
        break;
    case 1:
        rv::CheckRecords(data + 1, size - 1);
        break;
    default:
        rv::CheckTable(data[1], data + 2, size - 2);
        break;
    }
    return 0;
}
