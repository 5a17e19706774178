// Small heap blocks that a thread keeps after use for the next block of about their size.
//
// Loading a worksheet makes and drops a few small blocks per line by the hundred thousand (the XML
// tree's nodes with their names and texts, handed on and freed a batch at a time, and the lines
// read from them), and the C library, which keeps only a few freed blocks of each size at hand,
// spends more time merging and splitting the rest of them than the parser takes for the bytes.
// The blocks kept here are plain blocks of the C heap, kept by size and never merged: a block taken
// from here may be freed or resized like any other, and any block of the heap of the size that the
// caller states may be handed here. What a thread keeps is bounded and freed when the thread
// ends. Builds with the address sanitizer leave this out, so that it still sees every use of a
// freed block.
#pragma once

#include <cstddef>

#include "core/sanitizer.h"

class KeptBlocks {
public:
#if defined(RV_ADDRESS_SANITIZER)
    static constexpr bool kEnabled = false;
#else
    static constexpr bool kEnabled = true;
#endif
    static constexpr std::size_t kGrain = 16;
    static constexpr std::size_t kLargest = 256; // larger blocks go to the C library
    // About one batch of the tree that a load hands on at a time.
    static constexpr std::size_t kMostKeptBytes = std::size_t(2) << 20;

    // What Allocate asks the C library for `bytes`: whole grains, up to the largest kept size.
    static constexpr std::size_t Rounded(std::size_t bytes)
    {
        return kEnabled && bytes <= kLargest ? (bytes + kGrain - 1) / kGrain * kGrain : bytes;
    }
    // A block of at least Rounded(bytes) from the C heap; throws std::bad_alloc when there is none.
    static void* Allocate(std::size_t bytes);
    // A block of the C heap (or null) with room for at least Rounded(bytes), as Allocate gives for
    // `bytes`, kept for the next Allocate or freed.
    static void Release(void* block, std::size_t bytes);
    // Frees the calling thread's kept blocks; later blocks of the thread are freed at once.
    static void FreeAll();
};
