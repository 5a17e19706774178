// The value files that the graphs of one worksheet link to, read once per load.
//
// A worksheet names a linked value file by name in every graph that shows it. Read again for each
// such graph, one small worksheet could make a load read a large table thousands of times; so a
// load reads each file once and gives every graph that names it a copy of what was read, and the
// points that a load creates so are bounded: beyond the bound the load fails with a message that
// names the file, before the memory runs out. A file that cannot be read is noted once, so that
// the user can be told where the program looked for it.
//
// A linked file is named relative to the worksheet's folder where the worksheet names it so; a save
// into another folder names it anew from there (LinkedNameFor, core/filereference.h).
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "diagram/graphdata.h"

class GraphManagerObj;

class LinkedTableCache {
public:
    // All the points that one load may give graphs from linked files: five tables of the largest
    // size a value table may have.
    static constexpr std::size_t kMaxLinkedPoints = 10000000;

    explicit LinkedTableCache(const wchar_t* baseFolder = nullptr, std::size_t maxPoints = kMaxLinkedPoints);
    LinkedTableCache(const LinkedTableCache&) = delete;
    LinkedTableCache& operator=(const LinkedTableCache&) = delete;
    ~LinkedTableCache();

    // The linked file of the manager's current graph into that graph, as a read of the file with
    // the options a worksheet load uses would give it. False when the file cannot be read (the
    // graph is then untouched) or the bound has been passed.
    bool Read(GraphManagerObj& m);

    // The bound was passed: the load must fail, with this message.
    bool Exceeded() const { return !exceeded_.empty(); }
    const std::wstring& ExceededMessage() const { return exceeded_; }
    // How often a file was read, and the points given to graphs, so far.
    int FilesRead() const { return filesRead_; }
    std::size_t PointsGiven() const { return pointsGiven_; }
    // The files that could not be read, each once, as the program looked for them (relative names
    // taken in the base folder).
    const std::vector<std::wstring>& Missing() const { return missing_; }

private:
    struct Table;

    std::wstring baseFolder_;
    bool hasBaseFolder_;
    std::size_t maxPoints_;
    std::map<std::wstring, std::shared_ptr<const Table>> tables_;
    std::wstring exceeded_;
    int filesRead_ = 0;
    std::size_t pointsGiven_ = 0;
    std::vector<std::wstring> missing_;
};

namespace rv {

// The name by which a worksheet in toFolder reaches the value file that `name` reaches from
// fromFolder: the rule every reference of a worksheet is named by in a save (FileReference::NameFrom),
// with a relative name no longer than a graph keeps.
std::wstring LinkedNameFor(const std::wstring& name, const std::wstring& fromFolder, const std::wstring& toFolder);

} // namespace rv
