#include "modes/heap_policy.h"

#include <cstdlib>  // (which says whether this is the GNU C library)

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace digilex::words {

void handLargeBlocksBack() {
#if defined(__GLIBC__)
  // The allocator's own starting thresholds, fixed: setting them stops the raising.
  constexpr int kThreshold = 128 * 1024;
  mallopt(M_MMAP_THRESHOLD, kThreshold);
  mallopt(M_TRIM_THRESHOLD, kThreshold);
#endif
}

}  // namespace digilex::words
