// Loading a worksheet with one very long piece of markup: a comment, or a start tag full of
// attributes, of 1, 10 and 50 MB. The loader refuses markup beyond its bound (16 MB) as soon as
// that much of it has arrived, so the 50 MB rows measure the refusal; the rows "whole" raise the
// bound above 50 MB and read the comment to its end, which shows that reading one token costs time
// in proportion to its length (the ratio of the 50 MB row to the 1 MB row, ideally 50). The peak
// memory of the same loads, each in a process of its own, comes from rv_hostile_figures.
//
// Run: ./bench.sh --benchmark_filter=LongMarkup
#include <benchmark/benchmark.h>
#include <istream>
#include <streambuf>
#include <string>
#include <wx/log.h>

#include "document/rvdaten.h"
#include "document/rvxmlio.h"
#include "xml/xmltree.h"

namespace {

// The file's bytes as a stream, without the copy an istringstream would make of 50 MB in every run.
class BytesBuf : public std::streambuf {
public:
    explicit BytesBuf(const std::string& bytes)
    {
        char* begin = const_cast<char*>(bytes.data());
        setg(begin, begin, begin + bytes.size());
    }
};

std::string WithComment(std::size_t megabytes)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Ravelo_Vektis_Document version=\"6.07\">\n<!--"
        + std::string(megabytes << 20, 'c') + "-->\n<Functions><Function1>a = 1</Function1></Functions>\n"
        + "</Ravelo_Vektis_Document>\n";
}

std::string WithAttributes(std::size_t megabytes)
{
    std::string tag = "<Functions";
    const std::size_t size = megabytes << 20;
    tag.reserve(size + 64);
    for (int i = 0; tag.size() < size; ++i)
        tag += " a" + std::to_string(i) + "=\"0123456789\"";
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Ravelo_Vektis_Document version=\"6.07\">\n" + tag
        + "><Function1>a = 1</Function1></Functions>\n</Ravelo_Vektis_Document>\n";
}

void LoadWorksheet(benchmark::State& state, const std::string& file)
{
    wxLogNull quiet;
    bool loaded = false;
    for (auto _ : state) {
        RVDaten data(ZahlFormatObj::GetDefaultFormat());
        BytesBuf bytes(file);
        std::istream in(&bytes);
        loaded = rv::LoadWorksheetXml(data, in, nullptr);
        benchmark::DoNotOptimize(data);
    }
    state.counters["loaded"] = loaded ? 1 : 0;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

void BM_LongComment(benchmark::State& state)
{
    LoadWorksheet(state, WithComment(static_cast<std::size_t>(state.range(0))));
}

void BM_LongTag(benchmark::State& state)
{
    LoadWorksheet(state, WithAttributes(static_cast<std::size_t>(state.range(0))));
}

void BM_LongCommentWhole(benchmark::State& state)
{
    const std::string file = WithComment(static_cast<std::size_t>(state.range(0)));
    XmlLoadLimits limits;
    limits.maxTokenBytes = std::size_t(64) << 20;
    limits.maxTreeBytes = std::size_t(1) << 30; // the comment stays in the tree
    bool loaded = false;
    for (auto _ : state) {
        XmlDocObj doc;
        doc.SetLoadLimits(limits);
        BytesBuf bytes(file);
        std::istream in(&bytes);
        loaded = doc.Load(in);
    }
    state.counters["loaded"] = loaded ? 1 : 0;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

} // namespace

BENCHMARK(BM_LongComment)->Name("LongMarkup/comment")->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongTag)->Name("LongMarkup/attributes")->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongCommentWhole)
    ->Name("LongMarkup/comment_whole")
    ->Arg(1)
    ->Arg(10)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond);
