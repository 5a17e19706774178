// Loading and saving a large worksheet: 10,000 lines and 20 diagrams of 10,000 points each, and
// loading worksheets of 10,000 and 80,000 lines without diagrams (the rows "load/ours" with the
// arguments lines and diagrams). Loading runs side by side with the floor, expat parsing the same
// bytes with empty handlers; the ratio ours/floor is printed in the counter "vs_bare_parse" of our
// row, and saving prints its ratio to the same floor in "vs_bare_parse" of its row. Both sides are
// timed the same way outside the loop, in turn, the best run of each. "faults" counts the pages one
// load took fresh from the kernel in a process that had loaded the same sheet before: each costs
// far more than the bytes on it, and a load that holds less at once takes none. The save row writes
// into a buffer it keeps; the row "ours_fresh_buffer" writes into a new one each time and so also
// measures the C library handing that memory back to the kernel and taking it again.
//
// Run: ./bench.sh --benchmark_filter=Worksheet
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <expat.h>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <sys/resource.h>

#include "diagram/diagdata.h"
#include "document/rvdaten.h"
#include "document/rvxmlio.h"

namespace {

constexpr int kLines = 10000;
constexpr int kDiagrams = 20;
constexpr int kPoints = 10000;
constexpr int kMaxDiagrams = kDiagrams;
constexpr std::size_t kBlock = 65535; // the loader's read block

struct Sheet {
    Sheet(int lines, int diagramCount) : data(ZahlFormatObj::GetDefaultFormat())
    {
        for (int i = 1; i <= lines; ++i) {
            data.FunctionList->Append();
            CpxObj& entry = *data.FunctionList->GetCurrent();
            entry.label = (L"f" + std::to_wstring(i)).c_str();
            entry.parameters = L"(x)";
            entry.term = (L"sin(x*" + std::to_wstring(i) + L")+x^2/3 & \"note\"").c_str();
        }
        for (int d = 0; d < diagramCount; ++d) {
            DiagDataObj& diagram = diagrams[d];
            diagram.Graphs.GetGraphList().Append();
            GraphDataObj& graph = *diagram.Graphs.GetGraphList().GetCurrent();
            graph.SetName(L"f1");
            graph.SetCount(kPoints);
            for (int i = 0; i < kPoints; ++i) {
                graph.SetX(i, i * 0.001 + d);
                graph.SetY(i, Cpx(std::sin(i * 0.001), std::cos(i * 0.001)));
            }
            pointers.Append();
            *pointers.GetCurrent() = &diagram;
        }
        std::ostringstream out;
        rv::WriteWorksheetXml(data, out, pointers);
        file = out.str();
    }

    RVDaten data;
    DiagDataObj diagrams[kMaxDiagrams];
    DiagDataPtArrObj pointers;
    std::string file;
};

// The worksheet of that size, made once.
const Sheet& TheSheet(int lines = kLines, int diagrams = kDiagrams)
{
    static std::map<std::pair<int, int>, std::unique_ptr<Sheet>> sheets;
    std::unique_ptr<Sheet>& sheet = sheets[{ lines, diagrams }];
    if (!sheet)
        sheet = std::make_unique<Sheet>(lines, diagrams);
    return *sheet;
}

int LoadOurs(const Sheet& sheet)
{
    RVDaten data(ZahlFormatObj::GetDefaultFormat());
    std::istringstream in(sheet.file);
    rv::LoadWorksheetXml(data, in);
    return data.FunctionList->GetLastIndex();
}

void XMLCALL NoStart(void*, const XML_Char*, const XML_Char**) { }
void XMLCALL NoEnd(void*, const XML_Char*) { }
void XMLCALL NoText(void*, const XML_Char*, int) { }
void XMLCALL NoCData(void*) { }

// expat over the same bytes in the loader's blocks, every handler empty.
int ParseBare(const Sheet& sheet)
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetElementHandler(parser, NoStart, NoEnd);
    XML_SetCharacterDataHandler(parser, NoText);
    XML_SetCdataSectionHandler(parser, NoCData, NoCData);
    const std::string& file = sheet.file;
    int ok = 1;
    for (std::size_t pos = 0; pos < file.size() || pos == 0; pos += kBlock) {
        const std::size_t n = std::min(kBlock, file.size() - pos);
        const bool final = pos + n >= file.size();
        ok &= XML_Parse(parser, file.data() + pos, static_cast<int>(n), final ? XML_TRUE : XML_FALSE);
        if (final)
            break;
    }
    XML_ParserFree(parser);
    return ok;
}

// An output stream over a string that keeps its memory from one save to the next, as a program
// saving again and again keeps its heap: a fresh buffer of this size is handed back to the kernel
// when it goes and faulted in page by page the next time, which costs more than the save itself
// on some machines and nothing on others.
class KeptBuffer : public std::streambuf {
public:
    std::string text;

protected:
    int_type overflow(int_type c) override
    {
        if (c != traits_type::eof())
            text.push_back(static_cast<char>(c));
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        text.append(s, static_cast<std::size_t>(n));
        return n;
    }
};

std::size_t SaveOurs()
{
    static KeptBuffer buffer;
    buffer.text.clear();
    std::ostream out(&buffer);
    rv::WriteWorksheetXml(TheSheet().data, out, TheSheet().pointers);
    return buffer.text.size();
}

// The same into a new buffer each time, with what its memory costs.
std::size_t SaveIntoFreshBuffer()
{
    std::ostringstream out;
    rv::WriteWorksheetXml(TheSheet().data, out, TheSheet().pointers);
    return out.str().size();
}

template <typename F> double Ms(F f)
{
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(f());
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// The best of several runs of each side, taken in turn so that a busy moment
// of the machine falls on both.
template <typename F> double BestRatio(F ours, const Sheet& sheet = TheSheet())
{
    constexpr int kRuns = 7;
    double best = 1e300;
    double bestFloor = 1e300;
    for (int run = 0; run < kRuns; ++run) {
        best = std::min(best, Ms(ours));
        bestFloor = std::min(bestFloor, Ms([&sheet] { return ParseBare(sheet); }));
    }
    return best / bestFloor;
}

// Arguments: lines, diagrams.
void BM_WorksheetLoad(benchmark::State& state)
{
    const Sheet& sheet = TheSheet(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    state.counters["vs_bare_parse"] = BestRatio([&sheet] { return LoadOurs(sheet); }, sheet);
    state.counters["MB"] = static_cast<double>(sheet.file.size()) / 1e6;
    {
        rusage before {};
        getrusage(RUSAGE_SELF, &before);
        LoadOurs(sheet);
        rusage after {};
        getrusage(RUSAGE_SELF, &after);
        state.counters["faults"] = static_cast<double>(after.ru_minflt - before.ru_minflt);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadOurs(sheet));
}
BENCHMARK(BM_WorksheetLoad)
    ->Name("Worksheet/load/ours")
    ->Args({ kLines, kDiagrams })
    ->Args({ kLines, 0 })
    ->Args({ 80000, 0 })
    ->Unit(benchmark::kMillisecond);

void BM_WorksheetBareParse(benchmark::State& state)
{
    const Sheet& sheet = TheSheet(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseBare(sheet));
}
BENCHMARK(BM_WorksheetBareParse)
    ->Name("Worksheet/load/expat_empty_handlers")
    ->Args({ kLines, kDiagrams })
    ->Args({ kLines, 0 })
    ->Args({ 80000, 0 })
    ->Unit(benchmark::kMillisecond);

void BM_WorksheetSave(benchmark::State& state)
{
    state.counters["vs_bare_parse"] = BestRatio(SaveOurs);
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveOurs());
}
BENCHMARK(BM_WorksheetSave)->Name("Worksheet/save/ours")->Unit(benchmark::kMillisecond);

void BM_WorksheetSaveFreshBuffer(benchmark::State& state)
{
    state.counters["vs_bare_parse"] = BestRatio(SaveIntoFreshBuffer);
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveIntoFreshBuffer());
}
BENCHMARK(BM_WorksheetSaveFreshBuffer)->Name("Worksheet/save/ours_fresh_buffer")->Unit(benchmark::kMillisecond);

} // namespace
