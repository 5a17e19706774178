/*
 * Keeps small freed heap blocks on per-thread lists, one list per grain count, so Allocate can
 * reuse one without asking the C library. Release adds a block to its list while the thread's kept
 * bytes stay within kMostKeptBytes. The first block kept on a thread creates a thread_local object
 * whose destructor calls FreeAll when the thread ends. After FreeAll, Prepare refuses, so later
 * blocks are freed at once.
 */
#include "core/keptblocks.h"

#include <cstdlib>
#include <new>

namespace {

// Index is the grain count: 256 / 16 = 16, plus 0, gives 17 lists; Release never keeps zero bytes,
// so list 0 stays empty.
constexpr std::size_t kClasses = KeptBlocks::kLargest / KeptBlocks::kGrain + 1;

// A kept block holds the link to the next one of its class.
struct FreeBlock {
    FreeBlock* next;
};

struct Shelves {
    FreeBlock* first[kClasses];
    std::size_t keptBytes;
    bool ready; // the thread's release is arranged
    bool released; // the thread's release ran
};

thread_local Shelves shelves {};

class ShelvesRelease {
public:
    ShelvesRelease() = default;
    ShelvesRelease(const ShelvesRelease&) = delete;
    ShelvesRelease& operator=(const ShelvesRelease&) = delete;
    ~ShelvesRelease() { KeptBlocks::FreeAll(); }
};

bool Prepare()
{
    if (shelves.released)
        return false;
    thread_local ShelvesRelease release;
    shelves.ready = true;
    return true;
}

} // namespace

void* KeptBlocks::Allocate(std::size_t bytes)
{
    if (kEnabled && bytes <= kLargest) {
        // A class holds blocks of at least its number of grains.
        const std::size_t size = (bytes + kGrain - 1) / kGrain;
        // For example, 40 bytes round up to 3 grains, which takes a 48-byte block from list 3, the
        // size Rounded(40) asked malloc for.
        if (FreeBlock* block = shelves.first[size]) {
            shelves.first[size] = block->next;
            shelves.keptBytes -= size * kGrain;
            return block;
        }
    }
    void* block = std::malloc(bytes == 0 ? 1 : Rounded(bytes));
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void KeptBlocks::Release(void* block, std::size_t bytes)
{
    if (kEnabled && block != nullptr && bytes != 0 && bytes <= kLargest) {
        const std::size_t size = (bytes + kGrain - 1) / kGrain;
        // Once released is set, Prepare fails here and the block is freed.
        if (shelves.keptBytes + size * kGrain <= kMostKeptBytes && (shelves.ready || Prepare())) {
            auto* kept = static_cast<FreeBlock*>(block);
            kept->next = shelves.first[size];
            shelves.first[size] = kept;
            shelves.keptBytes += size * kGrain;
            return;
        }
    }
    std::free(block);
}

void KeptBlocks::FreeAll()
{
    shelves.ready = false;
    shelves.released = true;
    for (FreeBlock*& first : shelves.first) {
        while (first != nullptr) {
            FreeBlock* next = first->next;
            std::free(first);
            first = next;
        }
    }
    shelves.keptBytes = 0;
}
