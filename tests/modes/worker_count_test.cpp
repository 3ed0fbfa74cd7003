/*
 * Checks that workersFor gives one worker per processor unless the address space holds fewer of
 * the given size. A count of one comes out as 0, whether the processors or the room set it. The
 * last test sets a floor under workerReservation.
 */
#include "modes/worker_count.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>

#include "support/case_names.h"

namespace digilex::words {
namespace {

constexpr std::size_t kMB = 1024 * 1024;

struct WorkersCase {
  const char* name;
  unsigned processors;
  // nullopt puts no cap on the count, while 0 is a real limit that leaves no worker.
  std::optional<std::size_t> room;
  std::size_t perWorker;
  unsigned workers;
};

class WorkersFor : public testing::TestWithParam<WorkersCase> {};

TEST_P(WorkersFor, AreTheProcessorsThatTheAddressSpaceHasRoomFor) {
  const WorkersCase& c = GetParam();
  EXPECT_EQ(workersFor(c.processors, c.room, c.perWorker), c.workers);
}

// 300 / 88 leaves 3 whole workers; 1024 / 88 would allow 11, so the 8 processors decide; 100 / 88
// allows 1, which becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorkersFor,
    testing::Values(WorkersCase{"one processor", 1, std::nullopt, 88 * kMB, 0},
                    WorkersCase{"two processors", 2, std::nullopt, 88 * kMB, 2},
                    WorkersCase{"many processors, no cap", 64, std::nullopt, 88 * kMB, 64},
                    WorkersCase{"a limit with room for all", 8, 1024 * kMB, 88 * kMB, 8},
                    WorkersCase{"a limit with room for three", 8, 300 * kMB, 88 * kMB, 3},
                    WorkersCase{"a limit with room for one", 8, 100 * kMB, 88 * kMB, 0},
                    WorkersCase{"64 MB", 15, 54 * kMB, 88 * kMB, 0},
                    WorkersCase{"no room", 4, 0, 88 * kMB, 0}),
    testing_support::CaseName());

TEST(WorkerReservation, HoldsAThreadsArenaAndStack) {
  EXPECT_GE(workerReservation(), 64 * kMB + 64 * 1024);
}

}  // namespace
}  // namespace digilex::words
