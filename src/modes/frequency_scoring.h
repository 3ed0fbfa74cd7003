#pragma once

#include <cstddef>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "frequencies/frequency_model.h"
#include "phrases/phrase_scores.h"
#include "phrases/phrase_words.h"

namespace digilex::words {

// The word frequencies of `sources`, each the name of an installed model (it_IT) or a file (a
// path with a slash), mixed each scaled to the same total: read and modelled on a thread of
// their own from the start, while the caller reads the word list and makes its index (neither
// needs the other), or on the caller's thread when a thread beside it does not fit (see
// threadBesideFits) or cannot start.
class FrequencyLoading {
 public:
  // `wellKnown`: the words the counts know well will be asked for (wellKnownWords), and are
  // found beside the caller too, as soon as the model is made. The scores of a list of
  // `scoresBesideFrom` words or more are begun beside the index (see beginScores).
  static constexpr std::size_t kScoresBesideFrom = 20'000;
  explicit FrequencyLoading(std::vector<std::string> sources, bool wellKnown = false,
                            std::size_t scoresBesideFrom = kScoresBesideFrom);
  // Waits for the scores begun (they read the words), not for a reading of the model not
  // taken: that goes on to its end on its own thread (its failure, if any, is no one's then), so
  // that a failure of the command is said at once.
  ~FrequencyLoading();
  FrequencyLoading(const FrequencyLoading&) = delete;
  FrequencyLoading& operator=(const FrequencyLoading&) = delete;

  // The words the counts know well (FrequencyModel::wellKnownWords), waiting for the model;
  // none when there are no sources. Throws as scoresFor does.
  std::vector<std::string> wellKnownWords();

  // Begins the scores of `words` on the thread beside, once the model is made, while the caller
  // makes the index of the words (which reads them too, and changes them no more): `words` must
  // stay where they are until scoresFor() gives them. Nothing when the model is read on the
  // caller's thread, or was let go, or for a list too short (see the constructor): scoresFor()
  // makes them there.
  void beginScores(const PhraseWords& words);

  // The scores of the tokens of phrases over `words` (those given to beginScores, if it was
  // called); none when there are no sources. Throws what the frequency reader throws: a
  // FrequencyError ("FILE: line N: ...", or a model name not installed) or a std::system_error
  // ("FILE: <the system's wording>"). Once only: the model is let go.
  std::optional<PhraseScores> scoresFor(const PhraseWords& words);

  // Lets the model go, for a listing that needs no scores (not while scores are begun).
  void release();

 private:
  // The model, waited for or made on the calling thread.
  FrequencyModel& model();
  // The scores of `words` from the model, which is let go.
  PhraseScores lastScores(const PhraseWords& words);

  // What the thread beside makes: the model, and the words it knows well when asked for.
  struct Made {
    FrequencyModel model;
    std::optional<std::vector<std::string>> wellKnown;
  };

  std::vector<std::string> sources_;
  std::size_t scoresBesideFrom_;
  // The thread that reads the model, and what it makes (see the destructor).
  std::thread reader_;
  std::future<Made> model_;
  std::optional<FrequencyModel> made_;
  std::optional<std::vector<std::string>> wellKnown_;
  // The thread that makes the scores begun, and what it makes.
  std::thread scorer_;
  std::future<PhraseScores> scores_;
};

}  // namespace digilex::words
