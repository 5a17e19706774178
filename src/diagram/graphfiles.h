// The records of the graph file commands: what the save dialog edits (the option bits of the
// value-table writer and the file name; the load dialog edits GraphFileLoadOptions of
// core/settings.h), and the file name a graph is saved under.
#pragma once

#include <cstdint>

#include "core/klpstr.h"

// The save dialog's record. The option word is the setting "/Graph-File/Write-Format".
struct IntStringRec {
    static constexpr std::uint16_t kEngineering = 1; // numbers in engineers' notation
    static constexpr std::uint16_t kHeader = 2; // the program's own file format: the header lines
    static constexpr std::uint16_t kTab = 4; // a tab between columns
    static constexpr std::uint16_t kListSeparator = 8; // the list separator between columns
    static constexpr std::uint16_t kAllBits = 15;

    std::uint16_t options = 0;
    KLPStr fileName;
};

using GraphFileSaveOptions = IntStringRec;

namespace rv {

// A file name without a '.' of its own gets the extension ".grd"; a dot in a folder's name does
// not count.
KLPStr GraphFileName(const wchar_t* name);

} // namespace rv
