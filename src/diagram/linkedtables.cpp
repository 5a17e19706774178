#include "diagram/linkedtables.h"

#include <filesystem>
#include <sys/stat.h>
#include <vector>

#include "core/filereference.h"
#include "core/utf8.h"
#include "diagram/fileio.h"
#include "diagram/graphmanager.h"

namespace {

// A name no value file can give a graph (its title line is 8-bit text), so that a read that left
// the name alone is told from one that set it.
constexpr wchar_t kNoTitle[] = L"\uFFFF";

} // namespace

// What one read of a file gave: the points, the name from the file's title line (or kNoTitle),
// and whether the graph stays linked (a table of one graph does) with the file name it keeps.
struct LinkedTableCache::Table {
    bool read = false;
    std::vector<double> xs;
    std::vector<Cpx> ys;
    std::wstring name;
    bool linked = false;
    std::wstring fileName;
    // The graph keeps the name as it wrote it: another graph reaching the file by another name
    // keeps that one.
    bool keepsOwnName = false;
};

LinkedTableCache::LinkedTableCache(const wchar_t* baseFolder, std::size_t maxPoints)
    : baseFolder_(baseFolder != nullptr ? baseFolder : L""),
      hasBaseFolder_(baseFolder != nullptr),
      maxPoints_(maxPoints)
{
}

LinkedTableCache::~LinkedTableCache() = default;

bool LinkedTableCache::Read(GraphManagerObj& m)
{
    GraphDataObj* target = m.GetGraphList().GetCurrent();
    if (target == nullptr || Exceeded())
        return false;
    const std::wstring file = target->GetFileName();
    const wchar_t* folder = hasBaseFolder_ ? baseFolder_.c_str() : nullptr;
    // One file has many names ("./x", "d/../x", links): it is known by its device and inode, so
    // that no spelling of a name reads it again. A name that does not lead to a file keys by itself;
    // its read fails.
    const std::string path = rv::ResolvePath(file.c_str(), folder);
    struct stat info { };
    std::wstring key;
    if (::stat(path.c_str(), &info) == 0)
        key = L"\1" + std::to_wstring(info.st_dev) + L':' + std::to_wstring(info.st_ino);
    else
        key = rv::DecodeUtf8(path);
    // The same file read with other separators may give other numbers.
    key += L'\n';
    key += m.GetSeparators().decimalSeparator.GetData();
    key += L'\n';
    key += m.GetSeparators().listSeparator.GetData();

    auto found = tables_.find(key);
    if (found == tables_.end()) {
        GraphManagerObj scratch;
        scratch.Init(m.GetMode(), m);
        GraphDataObj probe;
        probe.SetName(kNoTitle);
        scratch.AppendGraph(probe, 1);
        auto table = std::make_shared<Table>();
        ++filesRead_;
        table->read = scratch.ReadValueTable(file.c_str(), nullptr, ValueTableReadOptions { .link = true }, folder);
        if (!table->read) {
            const std::wstring looked = rv::DecodeUtf8(std::filesystem::path(path).lexically_normal().string());
            bool known = false;
            for (const std::wstring& m : missing_)
                known = known || m == looked;
            if (!known)
                missing_.push_back(looked);
        }
        if (table->read) {
            const GraphDataObj& g = *scratch.GetGraphList().GetCurrent();
            table->xs.assign(g.XData(), g.XData() + g.GetCount());
            table->ys.assign(g.YData(), g.YData() + g.GetCount());
            table->name = g.GetName();
            table->linked = g.IsLinked();
            table->fileName = g.GetFileName();
            table->keepsOwnName = table->fileName == file;
        }
        found = tables_.emplace(key, std::move(table)).first;
    }
    const Table& table = *found->second;
    if (!table.read)
        return false;
    if (table.xs.size() > maxPoints_ - pointsGiven_) {
        exceeded_ = L"The value files that the graphs of this worksheet link to hold more than "
            + std::to_wstring(maxPoints_) + L" points in all; the file that passed the bound is '" + file + L"'.";
        return false;
    }
    pointsGiven_ += table.xs.size();
    target->AdoptPoints(std::vector<double>(table.xs), std::vector<Cpx>(table.ys));
    if (table.name != kNoTitle)
        target->SetName(table.name.c_str());
    if (table.linked)
        target->Flags |= GraphDataObj::kFlagLinked;
    else
        target->Flags &= static_cast<std::uint16_t>(~GraphDataObj::kFlagLinked);
    target->SetFileName(table.keepsOwnName ? file.c_str() : table.fileName.c_str());
    return true;
}

namespace rv {

std::wstring LinkedNameFor(const std::wstring& name, const std::wstring& fromFolder, const std::wstring& toFolder)
{
    return FileReference(name, fromFolder).NameFrom(toFolder, GraphDataObj::kMaxNameLength);
}

} // namespace rv
