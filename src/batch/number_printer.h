#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "batch/number_ranking.h"
#include "batch/ordered_output.h"
#include "batch/phrases_command.h"
#include "phrases/digit_index.h"
#include "phrases/phrase_numbers.h"
#include "phrases/phrase_search.h"

namespace digilex::words {

// The output of a batch beyond this is written out before the batch ends (when its turn has
// come), so that a number with billions of phrases needs no memory for them.
inline constexpr std::size_t kPendingOutput = 1024 * 1024;

// Where a number came from, for the messages and the ranking: the command line, or a line of
// standard input.
struct Origin {
  std::size_t line = 0;  // its line in its batch, from 1; 0: the command line
  Turn turn = 0;         // the output's turn of the number's batch
};

// What the numbers of a run gave so far.
struct Outcome {
  bool found = false;
  bool error = false;

  void add(const Outcome& other) {
    found = found || other.found;
    error = error || other.error;
  }
};

// What a batch calls to write out the text it holds, for the time of one call of
// NumberPrinter::print: the callable is not copied (a std::function made of the batch's lambda
// for each number took memory from the heap each time). It gives false to stop.
class Drain {
 public:
  template <typename F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, Drain> && std::is_invocable_r_v<bool, const F&>)
      Drain(const F& drain)  // NOLINT(google-explicit-constructor): passed as the callable it is
      : object_(&drain),
        call_([](const void* object) { return (*static_cast<const F*>(object))(); }) {}
  bool operator()() const { return call_(object_); }

 private:
  const void* object_;
  bool (*call_)(const void*);
};

// Prints the phrases of one number after another, into a batch's text.
class NumberPrinter {
 public:
  // With `ranking` (for --rank) each number's best phrase goes there instead of the text.
  NumberPrinter(const DigitIndex& index, const PhrasesRequest& request, const PhraseScores* scores,
                NumberRanking* ranking)
      : search_(index, PhraseRules{request.digits, request.maxDigits}, scores),
        request_(request),
        ranking_(ranking) {}

  // Prints the phrases of `number` into `text`, or a message about it into `notes`. `drain` is
  // called when `text` grows long; it gives false to stop. Gives false when stopped.
  bool print(std::string_view number, bool tooLong, Origin origin, std::string& text, Notes& notes,
             Outcome& outcome, Drain drain);

 private:
  PhraseSearch search_;
  const PhrasesRequest& request_;
  NumberRanking* ranking_;
  NumberDigits digits_;
};

}  // namespace digilex::words
