#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "phrases/phrase_rank.h"

namespace digilex::words {

// digilex --phrases --rank: the numbers of a run ranked against each other by their best
// phrase (its rank, then its text), numbers that tie in input order. Keeps only the best `top`,
// however many are offered; offered from several workers at once.
class NumberRanking {
 public:
  NumberRanking(PhraseOrder order, std::size_t top) : order_(order), top_(top) {}

  // `turn` and `line` place the number in the input: the output's turn of its batch, its line
  // in standard input (0 on the command line).
  void offer(std::string_view number, std::string_view phrase, const PhraseRank& rank,
             std::size_t turn, std::size_t line);

  // The numbers kept, best first, a line each, "NUMBER: PHRASE", with `scores` a TAB and the
  // phrase's score after it.
  std::string lines(bool scores);

 private:
  struct Entry {
    PhraseRank rank;
    std::string phrase;
    std::string number;
    std::size_t turn;
    std::size_t line;
  };
  bool before(const Entry& a, const Entry& b) const;

  PhraseOrder order_;
  std::size_t top_;
  std::mutex mutex_;
  std::vector<Entry> heap_;  // the worst kept on top
};

}  // namespace digilex::words
