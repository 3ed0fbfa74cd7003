#include "modes/heap_policy.h"

#include <cstdlib>  // (which says whether this is the GNU C library)

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace digilex::words {

void handLargeBlocksBack() {
  reuseBlocksUpTo(128 * 1024);
}

void reuseBlocksUpTo(std::size_t bytes) {
#if defined(__GLIBC__)
  // Setting them stops the raising.
  const auto threshold = static_cast<int>(bytes);
  mallopt(M_MMAP_THRESHOLD, threshold);
  mallopt(M_TRIM_THRESHOLD, threshold);
#else
  (void)bytes;
#endif
}

void handFreedMemoryBack() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace digilex::words
