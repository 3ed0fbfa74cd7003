#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "phrases/phrase_rank.h"

namespace digilex::words {

// digilex --phrases --rank: the numbers of a run ranked against each other by their best
// phrase (its rank, then its text), numbers that tie in input order. A number given again (the
// same text) is one line, where it first came: it ranks the same, and a list of numbers ranked
// should not give one number two places. Keeps only the best `top`, however many are offered;
// offered from several workers at once, in any order.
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
  // The numbers in the heap, each with the place in the input of the one kept.
  std::unordered_map<std::string, std::pair<std::size_t, std::size_t>> kept_;
};

}  // namespace digilex::words
