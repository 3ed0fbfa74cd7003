#pragma once

#include <cstddef>
#include <optional>

namespace digilex::words {

// What one more worker thread takes of the address space beyond its work: its stack, and the
// memory pool (arena) the C library's allocator reserves for a thread, 64 MB on a 64-bit host,
// of which little is used but all of it counts against a limit of the address space.
std::size_t workerReservation();

// How many workers print a long input side by side: one for each processor the process may use
// (`processors`), but no more than the room left under a limit of the address space holds
// (`room`, none when unlimited), each taking `perWorker` of it. Fewer than two: the input is
// printed by the reading thread alone, without workers (0).
unsigned workersFor(unsigned processors, std::optional<std::size_t> room, std::size_t perWorker);

// workersFor the processors of this process's affinity and the room left under its RLIMIT_AS.
unsigned workersToUse();

// Whether a thread beside the caller's is worth starting: the process may use two processors or
// more, and the room left under its RLIMIT_AS holds the thread as it holds a worker.
bool threadBesideFits();

}  // namespace digilex::words
