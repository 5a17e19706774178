// Stamps that tell a cached result whether what it was made from is still the same.
//
// Every change of a watched value takes a stamp that no value had before anywhere in the process
// (the solver's threads keep lists of their own), and a copy keeps the stamp of the value it
// copies. Two equal stamps therefore mean the same value, and comparing them costs one integer
// comparison however long the text behind them.
#pragma once

#include <atomic>
#include <cstdint>

namespace rv {

inline std::uint64_t NewChangeStamp()
{
    static std::atomic<std::uint64_t> last { 0 };
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace rv
