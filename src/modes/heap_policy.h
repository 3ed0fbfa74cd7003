#pragma once

namespace digilex::words {

// Has the C library's allocator hand every large block back to the system when it is freed.
// By default it raises its threshold for such blocks each time one is freed (up to 32 MB), so
// that the word list's lookup, the digit index's working arrays and the workers' output, freed
// one after another, stay in the process's memory as free space: a batch's peak memory grew by
// a quarter on the Italian list. Called first thing, before anything large is freed; elsewhere
// than in the GNU C library it does nothing.
void handLargeBlocksBack();

}  // namespace digilex::words
