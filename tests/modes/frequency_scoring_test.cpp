#include "modes/frequency_scoring.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "phrases/digit_index.h"
#include "support/case_names.h"
#include "support/temporary_home.h"

namespace digilex::words {
namespace {

using testing_support::TemporaryHome;

// What the scores say of every word and of every pair of the list, to compare two makings.
std::vector<Score> valuesOf(const PhraseScores& scores, std::uint32_t words) {
  std::vector<Score> values{scores.digit()};
  for (std::uint32_t word = 0; word < words; ++word) {
    values.insert(values.end(), {scores.first(word), scores.lower(word), scores.backoff(word),
                                 scores.best(word), scores.worst(word)});
    for (std::uint32_t next = 0; next < words; ++next) values.push_back(scores.next(word, next));
  }
  return values;
}

// The outcome of one making: the scores' values, or the message of what it threw.
struct Made {
  std::vector<Score> values;
  std::string error;
  bool operator==(const Made&) const = default;
};

// The scores begun beside the index's making are those made after it, for every list and
// every source, and a source that cannot be read fails the same way either way, when the
// scores are asked for.
struct ScoringCase {
  const char* name;
  std::string counts;  // the counts file's text; empty: a file that is not there
};

class ScoresBesideTheIndex : public testing::TestWithParam<ScoringCase> {};

TEST_P(ScoresBesideTheIndex, AreThoseMadeAfterIt) {
  const TemporaryHome home;
  const std::string file = (home.path() / "counts.txt").string();
  if (!GetParam().counts.empty()) std::ofstream(file) << GetParam().counts;
  const auto make = [&](bool beside) {
    PhraseWords words;
    for (const char* word : {"casa", "mia", "cara", "Casa", "città", "di", "vino"}) words.add(word);
    Made made;
    try {
      // (The scores of a list of any length begun beside the index.)
      FrequencyLoading frequencies({file}, false, 0);
      const DigitIndex index(std::move(words), Keymap::e161(), [&](const PhraseWords& kept) {
        if (beside) frequencies.beginScores(kept);
      });
      const std::optional<PhraseScores> scores = frequencies.scoresFor(index.words());
      if (scores) made.values = valuesOf(*scores, static_cast<std::uint32_t>(index.words().size()));
    } catch (const std::exception& failure) {
      made.error = failure.what();
    }
    return made;
  };
  const Made after = make(false);
  const Made beside = make(true);
  EXPECT_EQ(beside, after);
  EXPECT_EQ(after.error.empty(),
            GetParam().name != std::string("Missing") && GetParam().name != std::string("BadCount"))
      << after.error;
}

INSTANTIATE_TEST_SUITE_P(Sources, ScoresBesideTheIndex,
                         testing::Values(ScoringCase{"Counts", "casa 50\nmia 20\ncara 5\ndi 100\n"},
                                         ScoringCase{"NoneOfTheWords", "gatto 3\ncane 4\n"},
                                         ScoringCase{"BadCount", "casa 50\nmia x\n"},
                                         ScoringCase{"Missing", ""}),
                         testing_support::CaseName());

// The words known well, found beside the caller as the model is made, are those the model
// gives when asked, or the same failure; and the scores after them are the same either way. A
// loading let go of unasked leaves its reading to end by itself.
class WellKnownBeside : public testing::TestWithParam<ScoringCase> {};

TEST_P(WellKnownBeside, AreThoseOfTheModel) {
  const TemporaryHome home;
  const std::string file = (home.path() / "counts.txt").string();
  if (!GetParam().counts.empty()) std::ofstream(file) << GetParam().counts;
  struct Known {
    std::vector<std::string> words;
    std::vector<Score> values;
    std::string error;
    bool operator==(const Known&) const = default;
  };
  const auto make = [&](bool beside) {
    Known known;
    try {
      FrequencyLoading frequencies({file}, beside);
      known.words = frequencies.wellKnownWords();
      PhraseWords words;
      for (const char* word : {"casa", "mia", "di"}) words.add(word);
      if (const std::optional<PhraseScores> scores = frequencies.scoresFor(words)) {
        known.values = valuesOf(*scores, 3);
      }
    } catch (const std::exception& failure) {
      known.error = failure.what();
    }
    return known;
  };
  const Known asked = make(false);
  EXPECT_EQ(make(true), asked);
  EXPECT_EQ(asked.error.empty(),
            !asked.words.empty() || GetParam().name == std::string("NoneOfTheWords"))
      << asked.error;
  { const FrequencyLoading unasked({file}, true); }
}

INSTANTIATE_TEST_SUITE_P(Sources, WellKnownBeside,
                         testing::Values(ScoringCase{"Counts", "casa 50\nmia 20\ncara 5\ndi 100\n"},
                                         ScoringCase{"NoneOfTheWords", "gatto 3\ncane 4\n"},
                                         ScoringCase{"BadCount", "casa 50\nmia x\n"},
                                         ScoringCase{"Missing", ""}),
                         testing_support::CaseName());

}  // namespace
}  // namespace digilex::words
