#include "live/live_search.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "live/live_test_support.h"

namespace digilex::live {
namespace {

// Waits, without a deadline of its own (the test's timeout is the limit), for the search's
// signal that an answer is ready.
class Signal {
 public:
  void raise() {
    const std::lock_guard lock(mutex_);
    ++count_;
    raised_.notify_all();
  }
  void waitFor(int count) {
    std::unique_lock lock(mutex_);
    raised_.wait(lock, [&] { return count_ >= count; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable raised_;
  int count_ = 0;
};

TEST(LiveSearch, AnswersTheLastQuestionAskedAndNoneOfThoseItReplaced) {
  const LiveFixture fixture("a\nb\nc\nab\nba\nabc\n");
  Signal signal;
  LiveSearch search(fixture.phrases(), [&] { signal.raise(); });
  EXPECT_FALSE(search.take());
  // A long search, and at once the questions that replace it: only the last is answered.
  search.ask(Question{std::string(64, '2'), words::DigitRule::kAny, {}, 0, 100000});
  search.ask(Question{"2222", words::DigitRule::kAny, {}, 0, 10});
  search.ask(Question{"22", words::DigitRule::kAny, {}, 0, 10});
  signal.waitFor(1);
  EXPECT_TRUE(search.ready().load());
  const std::optional<Answer> answer = search.take();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->question.digits, "22");
  EXPECT_FALSE(answer->cancelled);
  EXPECT_FALSE(search.ready().load());
  EXPECT_FALSE(search.take());  // once
  search.ask(Question{"222", words::DigitRule::kAny, {}, 0, 10});
  signal.waitFor(2);
  const std::optional<Answer> next = search.take();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->question.digits, "222");
}

TEST(LiveSearch, ASearchUnderWayStopsAtTheNextQuestion) {
  const LiveFixture fixture("a\nb\nc\nab\nba\nabc\n");
  std::atomic<int> asked{0};
  const Question question{std::string(64, '2'), words::DigitRule::kAny, {}, 0, 1000000};
  // Cancelled from its third asking on: it stops there, with what it found.
  const Answer answer = fixture.phrases().answer(question, [&] { return asked.fetch_add(1) >= 3; });
  EXPECT_TRUE(answer.cancelled);
  EXPECT_LE(answer.phrases.size(), 3u);
  // Cancelled at its second asking, the first being before the search: while the search weighs
  // the phrases of its first round, before it has given one (that round takes seconds).
  asked = 0;
  const Answer early = fixture.phrases().answer(question, [&] { return asked.fetch_add(1) >= 1; });
  EXPECT_TRUE(early.cancelled);
  EXPECT_TRUE(early.phrases.empty());
  // Leaving the search while a long one runs ends it: the destructor does not wait it out.
  {
    LiveSearch search(fixture.phrases(), [] {});
    search.ask(question);
  }
}

}  // namespace
}  // namespace digilex::live
