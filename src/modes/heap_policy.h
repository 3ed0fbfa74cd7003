#pragma once

#include <cstddef>

namespace digilex::words {

// The C library's allocator raises its threshold for large blocks (those it maps on their own
// and hands back to the system when freed) each time one is freed, up to 32 MB, so that the word
// list's lookup, the digit index's working arrays and the model's counts, freed one after
// another while a batch is set up, stayed in the process's memory as free space: the batch's
// peak grew by a quarter on the Italian list. These fix the threshold; elsewhere than in the GNU
// C library they do nothing.

// Large blocks (from 128 KB, the allocator's own start) go back to the system when freed. Called
// as a batch of the phrases begins, before anything large is freed.
void handLargeBlocksBack();

// Blocks up to `bytes` are kept for reuse when freed: for the workers' output once a batch is
// set up, which mapped and unmapped for every batch made the batch half again as slow.
void reuseBlocksUpTo(std::size_t bytes);

// Gives the memory freed in the allocator's pools back to the system (their free pages), after
// a large part of the set-up that is done with.
void handFreedMemoryBack();

}  // namespace digilex::words
