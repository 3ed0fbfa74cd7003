#include "modes/frequency_scoring.h"

#include <algorithm>
#include <cstdlib>
#include <future>
#include <iostream>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "frequencies/frequency_sources.h"
#include "frequencies/installed_texts.h"
#include "frequencies/model_cache.h"
#include "frequencies/word_frequencies.h"
#include "modes/heap_policy.h"
#include "modes/worker_count.h"
#include "phrases/phrase_words_passes.h"

namespace digilex::words {

namespace {

// The counts as read are let go once the model holds them, and the room they took is given
// back to the system: on a thread of its own it would stay in that thread's pool of memory,
// unused (5 MB of the Italian batch's peak with the prepared counts).
// The default's model is kept ready in the cache folder of the prepared counts (see
// model_cache.h); a damaged one is said on standard error as it is made anew.
FrequencyModel modelOf(const std::vector<std::string>& sources) {
  std::string note;
  FrequencyModel model = preparedModelOf(
      sources, preparedCountsFolder(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME")), note);
  if (!note.empty()) std::cerr << "digilex: " + note + "\n" << std::flush;
  handFreedMemoryBack();
  return model;
}

// What `future` holds, made by `thread`: the thread is joined before what it made, or what it
// threw, is taken on.
template <typename T>
T joinedValue(std::future<T>& future, std::thread& thread) {
  std::optional<T> value;
  try {
    value.emplace(future.get());
  } catch (...) {
    thread.join();
    throw;
  }
  thread.join();
  return std::move(*value);
}

}  // namespace

FrequencyLoading::FrequencyLoading(std::vector<std::string> sources, bool wellKnown,
                                   std::size_t scoresBesideFrom)
    : sources_(std::move(sources)), scoresBesideFrom_(scoresBesideFrom) {
  if (sources_.empty() || !threadBesideFits()) return;
  try {
    // The thread owns what it reads, so that it can be left to itself (see the destructor).
    // Its future alone holds the outcome, and whoever lets go of the future joins the thread
    // first: a failure is let go of on the thread that read it, or on one that joined it. A task
    // left on a detached thread would let go of the failure there after the reader, ordered
    // only by the C++ library's reference count, which ThreadSanitizer does not see.
    auto made = std::make_shared<std::promise<Made>>();
    model_ = made->get_future();
    reader_ = threadStartedAtOnce([made, sources = sources_, wellKnown] {
      try {
        FrequencyModel model = modelOf(sources);
        std::optional<std::vector<std::string>> known;
        if (wellKnown) known = model.wellKnownWords();
        made->set_value(Made{std::move(model), std::move(known)});
      } catch (...) {
        made->set_exception(std::current_exception());
      }
    });
  } catch (const std::system_error&) {
    // no thread could start: the model is made when the scores are asked for
    model_ = {};
  }
}

// The scores' thread reads the words and this loading: it is waited for. A reading of the model
// not yet taken is left to end by itself, unwaited for: the command has failed otherwise (the
// word list's error is said at once, even while a source blocks: a FIFO without a writer), and
// the process ends with it.
FrequencyLoading::~FrequencyLoading() {
  if (scorer_.joinable()) scorer_.join();
  if (!reader_.joinable()) return;
  // Its thread joined, then its outcome let go of, by whoever lets go of it last.
  struct Left {
    std::thread reader;
    std::future<Made> outcome;
    ~Left() { reader.join(); }
  };
  std::shared_ptr<Left> left(new Left{std::move(reader_), std::move(model_)});
  try {
    // A thread of its own holds it, unwaited for by this one.
    std::thread([left = std::move(left)] {}).detach();
  } catch (const std::system_error&) {
    // no thread could start: the reading is waited for here
  }
}

FrequencyModel& FrequencyLoading::model() {
  if (made_) return *made_;
  if (model_.valid()) {
    Made made = joinedValue(model_, reader_);
    made_.emplace(std::move(made.model));
    wellKnown_ = std::move(made.wellKnown);
  } else {
    made_.emplace(modelOf(sources_));
  }
  return *made_;
}

PhraseScores FrequencyLoading::lastScores(const PhraseWords& words) {
  std::optional<PhraseScores> scores;
  {
    // The words' counts are found side by side on the processors the process may use, once
    // the list is long enough to share out, a thread for each stretch of the least length at
    // most (each thread keeps memory of its own); the threads end before the model is let go.
    SideBySide side(static_cast<unsigned>(std::clamp<std::size_t>(
        words.size() / FrequencyModel::kLeastStretch, 1, std::max(workersToUse(), 1u))));
    scores.emplace(model().lastScoresFor(words, &side));
  }
  release();
  return std::move(*scores);
}

std::vector<std::string> FrequencyLoading::wellKnownWords() {
  if (sources_.empty()) return {};
  FrequencyModel& made = model();
  if (wellKnown_) return *std::exchange(wellKnown_, std::nullopt);
  return made.wellKnownWords();
}

void FrequencyLoading::beginScores(const PhraseWords& words) {
  if (sources_.empty() || (!made_ && !model_.valid()) || scores_.valid()) return;
  // A short list's index is made at once, and its scores are then waited for: made on the
  // caller's thread, with no thread to start (which, on a busy machine, may wait for a
  // processor longer than the scores take).
  if (words.size() < scoresBesideFrom_) return;
  try {
    // The model's thread has ended or ends soon: this one takes over from it.
    auto made = std::make_shared<std::promise<PhraseScores>>();
    scores_ = made->get_future();
    scorer_ = threadStartedAtOnce([this, &words, made] {
      try {
        made->set_value(lastScores(words));
      } catch (...) {
        made->set_exception(std::current_exception());
      }
    });
  } catch (const std::system_error&) {
    // no thread could start: the scores are made when they are asked for
    scores_ = {};
  }
}

std::optional<PhraseScores> FrequencyLoading::scoresFor(const PhraseWords& words) {
  if (sources_.empty()) return std::nullopt;
  if (!scores_.valid()) return lastScores(words);
  return joinedValue(scores_, scorer_);
}

void FrequencyLoading::release() {
  if (!made_) return;
  made_.reset();
  handFreedMemoryBack();
}

}  // namespace digilex::words
