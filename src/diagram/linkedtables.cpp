#include "diagram/linkedtables.h"

#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <vector>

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
    namespace fs = std::filesystem;
    if (name.empty() || name[0] == L'/')
        return name;
    std::error_code error;
    const auto folderPath = [&error](const std::wstring& folder) {
        std::string text;
        EncodeUtf8(text, folder);
        fs::path p = fs::absolute(fs::path(text), error);
        const fs::path real = fs::weakly_canonical(p, error);
        return error ? p.lexically_normal() : real;
    };
    const fs::path from = folderPath(fromFolder);
    const fs::path to = folderPath(toFolder);
    if (from == to || fs::equivalent(from, to, error))
        return name;
    std::string text;
    EncodeUtf8(text, name);
    const fs::path relative(text);
    // The folders on the way are resolved; the file's own name stays, so that a link stays the link.
    const fs::path leaf = relative.filename();
    fs::path target;
    if (leaf.empty() || leaf == "." || leaf == "..")
        target = fs::weakly_canonical(from / relative, error);
    else
        target = fs::weakly_canonical(from / relative.parent_path(), error) / leaf;
    if (error)
        target = (from / relative).lexically_normal();
    const std::wstring full = DecodeUtf8(target.string());
    // Below the root the two share nothing: the full path says the same and is read the same from
    // wherever the worksheet goes.
    auto t = target.begin();
    auto f = to.begin();
    if (t == target.end() || f == to.end() || ++t == target.end() || ++f == to.end() || *t != *f)
        return full;
    const std::wstring shorter = DecodeUtf8(target.lexically_relative(to).string());
    if (shorter.empty() || shorter.size() > GraphDataObj::kMaxNameLength)
        return full;
    return shorter;
}

} // namespace rv
