// Graphs in and out of a diagram in bulk, each beside its floor in the same run:
//  - the "All graphs" clipboard payload of 10 graphs of 100,000 points: built from a diagram's
//    graphs, and added back to a diagram window as a paste or a drop adds it, beside a plain copy
//    of the same bytes;
//  - a graph file of 1,000,000 points with its header: saved and loaded as the graph file commands
//    do, beside a plain copy of the same bytes to another file and a plain std::from_chars read of
//    the same file.
// The aim is well under a second for each. The window needs a display: run under xvfb-run when
// there is none (xvfb-run -a ./bench.sh --benchmark_filter=GraphTransfer); without one the window
// benchmark is skipped.
#include <benchmark/benchmark.h>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <wx/app.h>
#include <wx/dataobj.h>
#include <wx/frame.h>

#include "benchtoolkit.h"
#include "diagram/graphcontrol.h"

namespace {

constexpr int kGraphs = 10;
constexpr int kPayloadPoints = 100000;
constexpr int kFilePoints = 1000000;

GraphDataObj MakeGraph(int index, int points)
{
    GraphDataObj g;
    g.SetName((L"g" + std::to_wstring(index)).c_str());
    g.SetCount(points);
    double* x = g.XData();
    Cpx* y = g.YData();
    for (int i = 0; i < points; ++i) {
        x[i] = 0.001 * i;
        y[i] = Cpx(std::sin(0.001 * i * (index + 1)), index % 2 == 0 ? 0.0 : std::cos(0.002 * i));
    }
    return g;
}

GraphManagerObj& PayloadGraphs()
{
    static GraphManagerObj graphs = [] {
        GraphManagerObj m;
        for (int i = 0; i < kGraphs; ++i)
            m.AppendGraph(MakeGraph(i, kPayloadPoints), 1);
        return m;
    }();
    return graphs;
}

const std::vector<std::uint8_t>& Payload()
{
    static const std::vector<std::uint8_t> bytes = [] {
        std::size_t length = 0;
        std::vector<std::uint8_t> b = PayloadGraphs().SerializeAllGraphs(nullptr, length);
        b.resize(length);
        return b;
    }();
    return bytes;
}

void GraphTransfer_PayloadBuild(benchmark::State& state)
{
    GraphManagerObj& graphs = PayloadGraphs();
    for (auto _ : state) {
        std::size_t length = 0;
        std::vector<std::uint8_t> bytes = graphs.SerializeAllGraphs(nullptr, length);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Payload().size()));
}
BENCHMARK(GraphTransfer_PayloadBuild)->Unit(benchmark::kMillisecond);

void GraphTransfer_PayloadAddBack(benchmark::State& state)
{
    if (!rv::bench::StartToolkit(state))
        return;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(800, 600));
    DiagDataObj stored;
    auto* window = new TRVGraphControl(frame, wxID_ANY, stored, ZahlFormatObj(), wxPoint(0, 0), wxSize(600, 424));
    wxCustomDataObject data { wxDataFormat(rv::kGraphFormatName) };
    data.SetData(Payload().size(), Payload().data());
    for (auto _ : state) {
        state.PauseTiming();
        window->Data.Graphs.DeleteAllGraphs();
        state.ResumeTiming();
        if (!window->AddGraphsFromData(data, true))
            state.SkipWithError("the payload was not added");
    }
    if (window->Data.Graphs.GetGraphCount() != kGraphs)
        state.SkipWithError("not every graph was added");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Payload().size()));
    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
}
BENCHMARK(GraphTransfer_PayloadAddBack)->Unit(benchmark::kMillisecond);

void GraphTransfer_PayloadPlainCopy(benchmark::State& state)
{
    const std::vector<std::uint8_t>& bytes = Payload();
    for (auto _ : state) {
        std::vector<std::uint8_t> copy(bytes);
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(GraphTransfer_PayloadPlainCopy)->Unit(benchmark::kMillisecond);

std::filesystem::path Folder()
{
    static const std::filesystem::path folder = [] {
        std::filesystem::path p = std::filesystem::temp_directory_path() / "rv_graphtransfer_bench";
        std::filesystem::create_directories(p);
        return p;
    }();
    return folder;
}

GraphManagerObj& FileGraphs()
{
    static GraphManagerObj graphs = [] {
        GraphManagerObj m;
        m.AppendGraph(MakeGraph(1, kFilePoints), 1);
        m.FetchCurrentGraph();
        return m;
    }();
    return graphs;
}

// The graph file as the save command writes it (header, blank between columns, plain numbers).
const std::wstring& GraphFile()
{
    static const std::wstring path = [] {
        const std::wstring p = (Folder() / "graph.grd").wstring();
        FileGraphs().WriteValueTable(p.c_str(), nullptr, true, false, false, false);
        return p;
    }();
    return path;
}

std::int64_t FileSize() { return static_cast<std::int64_t>(std::filesystem::file_size(GraphFile())); }

void GraphTransfer_FileSave(benchmark::State& state)
{
    GraphManagerObj& graphs = FileGraphs();
    const std::wstring path = (Folder() / "saved.grd").wstring();
    for (auto _ : state) {
        if (!graphs.WriteValueTable(path.c_str(), nullptr, true, false, false, false))
            state.SkipWithError("not written");
    }
    state.SetBytesProcessed(state.iterations() * FileSize());
}
BENCHMARK(GraphTransfer_FileSave)->Unit(benchmark::kMillisecond);

void GraphTransfer_FileLoad(benchmark::State& state)
{
    const std::wstring& path = GraphFile();
    for (auto _ : state) {
        state.PauseTiming();
        GraphManagerObj graphs;
        state.ResumeTiming();
        // As the load command reads with the default load options.
        if (!graphs.ReadValueTable(path.c_str(), nullptr, ValueTableReadOptions { .add = true, .resetStyle = true }))
            state.SkipWithError("not read");
        if (graphs.GetEditGraph().GetCount() != kFilePoints)
            state.SkipWithError("points lost");
    }
    state.SetBytesProcessed(state.iterations() * FileSize());
}
BENCHMARK(GraphTransfer_FileLoad)->Unit(benchmark::kMillisecond);

// In one read: a character-by-character copy would make the floor slower than the reader it is
// the floor of.
std::string ReadWhole(const std::filesystem::path& path)
{
    std::string bytes(static_cast<std::size_t>(std::filesystem::file_size(path)), '\0');
    std::ifstream in(path, std::ios::binary);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// The floor of saving: the same bytes from memory into a new file.
void GraphTransfer_FilePlainCopy(benchmark::State& state)
{
    const std::string bytes = ReadWhole(GraphFile());
    const std::filesystem::path target = Folder() / "copy.grd";
    for (auto _ : state) {
        std::FILE* out = std::fopen(target.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
    state.SetBytesProcessed(state.iterations() * FileSize());
}
BENCHMARK(GraphTransfer_FilePlainCopy)->Unit(benchmark::kMillisecond);

// The value of a unit prefix letter the writer may put after a number; 0 for any other character.
double PrefixValue(char c)
{
    switch (c) {
    case 'f':
        return 1e-15;
    case 'p':
        return 1e-12;
    case 'n':
        return 1e-9;
    case 'u':
        return 1e-6;
    case 'm':
        return 1e-3;
    case 'k':
        return 1e3;
    case 'M':
        return 1e6;
    case 'G':
        return 1e9;
    case 'T':
        return 1e12;
    default:
        return 0.0;
    }
}

// The floor of loading: the file read whole and every number after the four header lines parsed
// with std::from_chars (and its unit prefix letter applied).
void GraphTransfer_FileFromChars(benchmark::State& state)
{
    const std::filesystem::path path = GraphFile();
    for (auto _ : state) {
        const std::string text = ReadWhole(path);
        const char* p = text.data();
        const char* end = p + text.size();
        for (int line = 0; line < 4 && p < end; ++p)
            if (*p == '\n')
                ++line;
        std::vector<double> values;
        values.reserve(2 * kFilePoints + 16);
        while (p < end) {
            while (p < end && (*p == ' ' || *p == '\n' || *p == '\t'))
                ++p;
            double v = 0;
            const auto [next, error] = std::from_chars(p, end, v);
            if (error != std::errc())
                break;
            p = next;
            if (p < end) {
                if (const double prefix = PrefixValue(*p); prefix != 0.0) {
                    v *= prefix;
                    ++p;
                }
            }
            values.push_back(v);
        }
        if (values.size() < 2 * static_cast<std::size_t>(kFilePoints))
            state.SkipWithError("numbers lost");
        benchmark::DoNotOptimize(values.data());
    }
    state.SetBytesProcessed(state.iterations() * FileSize());
}
BENCHMARK(GraphTransfer_FileFromChars)->Unit(benchmark::kMillisecond);

} // namespace
