#include "modes/worker_count.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace digilex::words {

namespace {

// The C library's arena of a thread is reserved whole (HEAP_MAX_SIZE: 2 x 32 MB on 64 bits).
constexpr std::size_t kArenaReservation = 2 * 4 * 1024 * 1024 * sizeof(long);
// What a worker's batch and search take besides, with room to spare.
constexpr std::size_t kWorkingMemory = 16 * 1024 * 1024;
// A thread's stack when the C library cannot say.
constexpr std::size_t kUsualStack = 8 * 1024 * 1024;

std::size_t threadStackSize() {
  pthread_attr_t attributes;
  if (pthread_getattr_default_np(&attributes) != 0) return kUsualStack;
  std::size_t size = kUsualStack;
  if (pthread_attr_getstacksize(&attributes, &size) != 0) size = kUsualStack;
  pthread_attr_destroy(&attributes);
  return size;
}

unsigned processorsToUse() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  if (sched_getaffinity(0, sizeof cpus, &cpus) != 0) return 1;
  return static_cast<unsigned>(std::max(CPU_COUNT(&cpus), 1));
}

// The address space the process uses now (/proc/self/statm), or none when it cannot be read.
std::optional<std::size_t> addressSpaceInUse() {
  std::FILE* statm = std::fopen("/proc/self/statm", "re");
  if (statm == nullptr) return std::nullopt;
  unsigned long pages = 0;
  const bool read = std::fscanf(statm, "%lu", &pages) == 1;
  std::fclose(statm);
  if (!read) return std::nullopt;
  return static_cast<std::size_t>(pages) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// The room left under RLIMIT_AS; none when there is no limit. A limit whose use cannot be read
// leaves no room, to be safe.
std::optional<std::size_t> addressSpaceRoom() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
  const std::optional<std::size_t> used = addressSpaceInUse();
  if (!used || *used >= limit.rlim_cur) return 0;
  return static_cast<std::size_t>(limit.rlim_cur) - *used;
}

}  // namespace

std::size_t workerReservation() {
  return threadStackSize() + kArenaReservation + kWorkingMemory;
}

unsigned workersFor(unsigned processors, std::optional<std::size_t> room, std::size_t perWorker) {
  std::size_t workers = processors;
  if (room && perWorker != 0) workers = std::min(workers, *room / perWorker);
  return workers < 2 ? 0 : static_cast<unsigned>(workers);
}

unsigned workersToUse() {
  return workersFor(processorsToUse(), addressSpaceRoom(), workerReservation());
}

bool threadBesideFits() {
  return workersFor(std::min(processorsToUse(), 2u), addressSpaceRoom(), workerReservation()) != 0;
}

}  // namespace digilex::words
