#include "phrases/phrase_words_passes.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <cstddef>
#include <stdexcept>
#include <thread>
#include <vector>

namespace digilex::words {
namespace {

// A thread started at once runs its work, free to run on every processor its creator may use
// (it is kept off its creator's only until it runs), and on a creator held to one processor too.
TEST(ThreadStartedAtOnce, RunsFreeOnTheCreatorsProcessors) {
  const auto affinityIn = [](pthread_t thread) {
    cpu_set_t set;
    CPU_ZERO(&set);
    EXPECT_EQ(::pthread_getaffinity_np(thread, sizeof set, &set), 0);
    return set;
  };
  const cpu_set_t creators = affinityIn(::pthread_self());
  cpu_set_t seen;
  std::thread thread = threadStartedAtOnce([&] { seen = affinityIn(::pthread_self()); });
  thread.join();
  EXPECT_TRUE(CPU_EQUAL(&seen, &creators));
  // Held to the processor it runs on: the thread runs there.
  std::thread held([&] {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(::sched_getcpu(), &one);
    ASSERT_EQ(::pthread_setaffinity_np(::pthread_self(), sizeof one, &one), 0);
    bool ran = false;
    cpu_set_t inner;
    std::thread inside = threadStartedAtOnce([&] {
      ran = true;
      inner = affinityIn(::pthread_self());
    });
    inside.join();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(CPU_EQUAL(&inner, &one));
  });
  held.join();
}

// Every piece of a pass is done once, on the threads there are, pass after pass with the same
// threads, and the pass returns only once all its pieces have.
TEST(SideBySide, DoesEveryPieceOnceEachPass) {
  for (const unsigned threads : {1u, 2u, 5u}) {
    SideBySide side(threads);
    EXPECT_EQ(side.threads(), threads);
    for (const std::size_t pieces : {0u, 1u, 3u, 64u, 1000u}) {
      std::vector<std::atomic<int>> done(pieces);
      side.run(pieces, [&](std::size_t piece) { done[piece].fetch_add(1); });
      for (std::size_t piece = 0; piece < pieces; ++piece) {
        EXPECT_EQ(done[piece].load(), 1)
            << threads << " threads, piece " << piece << " of " << pieces;
      }
    }
  }
}

// The pieces run side by side: two pieces that wait for each other end.
TEST(SideBySide, RunsPiecesOnTwoThreadsAtOnce) {
  SideBySide side(2);
  if (side.threads() < 2) GTEST_SKIP() << "no second thread could start";
  std::atomic<int> arrived = 0;
  side.run(2, [&](std::size_t) {
    arrived.fetch_add(1);
    while (arrived.load() < 2) std::this_thread::yield();
  });
  EXPECT_EQ(arrived.load(), 2);
}

TEST(SideBySide, ThrowsWhatAPieceThrewAndGoesOn) {
  SideBySide side(3);
  EXPECT_THROW(side.run(100,
                        [](std::size_t piece) {
                          if (piece == 40) throw std::runtime_error("piece 40");
                        }),
               std::runtime_error);
  std::atomic<std::size_t> sum = 0;
  side.run(10, [&](std::size_t piece) { sum.fetch_add(piece); });
  EXPECT_EQ(sum.load(), 45u);
}

// Stretches cover the whole once, none shorter than asked for unless the whole is.
TEST(SideBySide, CoversTheWholeInStretches) {
  SideBySide side(4);
  for (const auto& [count, least] : std::vector<std::pair<std::size_t, std::size_t>>{
           {0, 1}, {1, 1}, {10, 3}, {1000, 1}, {1000, 400}, {5, 100}}) {
    std::vector<std::atomic<int>> covered(count);
    std::atomic<std::size_t> shortest = count;
    side.inStretches(count, least, [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) covered[i].fetch_add(1);
      std::size_t was = shortest.load();
      while (end - begin < was && !shortest.compare_exchange_weak(was, end - begin)) {
      }
    });
    for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(covered[i].load(), 1) << count << " " << i;
    if (count >= least) {
      EXPECT_GE(shortest.load(), least) << count;
    }
  }
}

}  // namespace
}  // namespace digilex::words
