// Peak memory and time of loading hostile and very large worksheets, one process per case so that
// the peak is the case's own: a 10 MB flood of empty elements (directly under the root, and
// inside one part), 256 diagrams x 1,000 graphs that all link one table of 2,000,000 points, and
// the largest worksheet within every limit of the loader (100,000 lines, 256 diagrams of 1,000
// graphs of 10 points and 256 labels, 1,000 pictures of 1 KB, 1,000 equations windows), and one
// comment or one start tag of attributes of 1, 10 and 50 MB (beyond 16 MB refused as it arrives).
// The time is the load's own, measured in the child; the figures of the long markup give the
// ratio of the 50 MB load to the 1 MB one.
//
// Run: build/release/bench/rv_hostile_figures [folder for the files, default /tmp]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>
#include <wx/log.h>

#include "diagram/diagdata.h"
#include "document/rvdaten.h"
#include "document/rvxmlio.h"

namespace {

const char* const kHead = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Ravelo_Vektis_Document version=\"6.07\">\n";
const char* const kTail = "</Ravelo_Vektis_Document>\n";

void WriteFlood(const std::filesystem::path& path, const std::string& open, const std::string& close)
{
    std::ofstream out(path, std::ios::binary);
    out << kHead << open;
    const std::string block = [] {
        std::string b;
        for (int i = 0; i < 1024; ++i)
            b += "<a/>";
        return b;
    }();
    for (std::size_t written = 0; written < (std::size_t(10) << 20); written += block.size())
        out << block;
    out << close << kTail;
}

void WriteLinking(const std::filesystem::path& path, const std::filesystem::path& table)
{
    {
        std::ofstream out(table, std::ios::binary);
        char line[64];
        for (int i = 0; i < 2000000; ++i) {
            const int n = std::snprintf(line, sizeof line, "%d\t%.6f\n", i, std::sin(i * 0.001));
            out.write(line, n);
        }
    }
    std::ofstream out(path, std::ios::binary);
    out << kHead;
    for (int d = 1; d <= 256; ++d) {
        out << "<Diagram" << d << ">";
        for (int g = 1; g <= 1000; ++g)
            out << "<Graph" << g << "><Name>t</Name><FileName>" << table.filename().string() << "</FileName></Graph"
                << g << ">";
        out << "</Diagram" << d << ">\n";
    }
    out << kTail;
}

void WriteLongComment(const std::filesystem::path& path, std::size_t megabytes)
{
    std::ofstream out(path, std::ios::binary);
    out << kHead << "<!--" << std::string(megabytes << 20, 'c') << "-->\n"
        << "<Functions><Function1>a = 1</Function1></Functions>\n"
        << kTail;
}

void WriteLongTag(const std::filesystem::path& path, std::size_t megabytes)
{
    std::ofstream out(path, std::ios::binary);
    out << kHead << "<Functions";
    std::size_t written = 0;
    for (int i = 0; written < (megabytes << 20); ++i) {
        const std::string attribute = " a" + std::to_string(i) + "=\"0123456789\"";
        out << attribute;
        written += attribute.size();
    }
    out << "><Function1>a = 1</Function1></Functions>\n" << kTail;
}

void WriteLargest(const std::filesystem::path& path)
{
    const ZahlFormatRec separators = ZahlFormatObj::GetDefaultFormat();
    RVDaten data(separators);
    for (int i = 1; i <= rv::kMaxWorksheetFunctions; ++i) {
        data.FunctionList->Append();
        CpxObj& entry = *data.FunctionList->GetCurrent();
        entry.label = (L"f" + std::to_wstring(i)).c_str();
        entry.parameters = L"(x)";
        entry.term = (L"sin(x*" + std::to_wstring(i) + L")+x^2/3").c_str();
    }
    for (int i = 0; i < rv::kMaxWorksheetPictures; ++i) {
        data.Pictures->Append();
        data.Pictures->GetCurrent()->Type = L"Dib";
        data.Pictures->GetCurrent()->SetData(std::vector<std::uint8_t>(1024, static_cast<std::uint8_t>(i)));
    }
    for (int i = 0; i < rv::kMaxEquationsWindows; ++i) {
        data.EquationsWindows->Append();
        data.EquationsWindows->GetCurrent()->text = L"x + y = 1\r\nx - y = 2";
    }
    std::vector<std::unique_ptr<DiagDataObj>> diagrams;
    DiagDataPtArrObj pointers;
    for (int d = 0; d < rv::kMaxWorksheetDiagrams; ++d) {
        auto diagram = std::make_unique<DiagDataObj>();
        for (int g = 0; g < 1000; ++g) {
            GraphDataObj graph;
            graph.SetName(L"f1");
            graph.SetCount(10);
            for (int i = 0; i < 10; ++i) {
                graph.SetX(i, i);
                graph.SetY(i, Cpx(i * 0.5, 0));
            }
            diagram->Graphs.AppendGraph(std::move(graph), 0);
        }
        for (int l = 0; l < 256; ++l) {
            diagram->Labels.Append();
            diagram->Labels.GetCurrent()->Text = L"label";
        }
        pointers.Append();
        *pointers.GetCurrent() = diagram.get();
        diagrams.push_back(std::move(diagram));
    }
    std::ofstream out(path, std::ios::binary);
    if (!rv::WriteWorksheetXml(data, out, pointers))
        std::fprintf(stderr, "the largest worksheet could not be written\n");
}

// The peak resident memory of this process (of this program image: a process started afresh
// counts nothing of the one that started it), in MB.
double PeakMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

int LoadOnly(const char* file)
{
    wxLog::EnableLogging(false);
    const std::filesystem::path path = file;
    bool ok = false;
    const auto start = std::chrono::steady_clock::now();
    {
        RVDaten data(ZahlFormatObj::GetDefaultFormat());
        std::ifstream in(path, std::ios::binary);
        ok = rv::LoadWorksheetXml(data, in, path.parent_path().wstring().c_str());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d %.1f %.6f\n", ok ? 1 : 0, PeakMegabytes(), seconds);
    return 0;
}

// Loads the file in a process of its own, so that the peak is the load's alone; prints the time
// of the load, the peak resident memory and the outcome, and returns the time.
double Measure(const char* self, const char* name, const std::filesystem::path& path)
{
    std::fflush(stdout);
    const std::string command = std::string(self) + " --load '" + path.string() + "'";
    FILE* child = popen(command.c_str(), "r");
    int ok = 0;
    double peak = 0.0;
    double seconds = 0.0;
    if (child == nullptr || std::fscanf(child, "%d %lf %lf", &ok, &peak, &seconds) != 3)
        ok = -1;
    if (child != nullptr)
        pclose(child);
    std::printf("%-62s %7.1f MB file %7.2f s %8.1f MB peak  %s\n", name,
        static_cast<double>(std::filesystem::file_size(path)) / 1e6, seconds, peak,
        ok == 1       ? "loaded"
            : ok == 0 ? "refused"
                      : "crashed");
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--load")
        return LoadOnly(argv[2]);
    const std::string selfPath = std::filesystem::canonical("/proc/self/exe").string();
    const char* self = selfPath.c_str();
    const std::filesystem::path folder = argc > 1 ? argv[1] : "/tmp";
    const auto flat = folder / "rv_flood_flat.kvx";
    const auto nested = folder / "rv_flood_nested.kvx";
    const auto linking = folder / "rv_linking.kvx";
    const auto table = folder / "rv_linked_table.txt";
    const auto largest = folder / "rv_largest.kvx";
    WriteFlood(flat, "", "");
    WriteFlood(nested, "<Functions>", "</Functions>");
    WriteLinking(linking, table);
    WriteLargest(largest);
    Measure(self, "10 MB of empty elements under the root", flat);
    Measure(self, "10 MB of empty elements inside one part", nested);
    Measure(self, "256 diagrams x 1,000 graphs linking a 2,000,000-point table", linking);
    Measure(self, "largest worksheet within every limit", largest);
    for (const auto& path : { flat, nested, linking, table, largest })
        std::filesystem::remove(path);

    const auto markup = folder / "rv_long_markup.kvx";
    for (const bool comment : { true, false }) {
        double first = 0.0;
        for (const std::size_t megabytes : { 1, 10, 50 }) {
            if (comment)
                WriteLongComment(markup, megabytes);
            else
                WriteLongTag(markup, megabytes);
            const std::string name
                = std::to_string(megabytes) + " MB " + (comment ? "comment" : "of attributes in one tag");
            const double seconds = Measure(self, name.c_str(), markup);
            if (megabytes == 1)
                first = seconds;
            else
                std::printf("%62s %.1fx the 1 MB load\n", "", first > 0 ? seconds / first : 0.0);
        }
    }
    std::filesystem::remove(markup);
    return 0;
}
