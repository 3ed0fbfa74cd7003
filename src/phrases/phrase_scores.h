#pragma once

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace digilex::words {

// What a language model says of the tokens of the phrases over one list of words, as log10
// probabilities (higher is better), each word by its index in the list (PhraseWords). A phrase's
// score is the sum over its tokens:
// - a word at the start of the phrase, or right after a digit that stands for itself: `first`;
// - a word right after a word: `next(previous, word)`, the pair's own where the model has the
//   pair, else the previous word's backoff weight and the word's `lower`;
// - a digit that stands for itself (a digit of a key without letters too): `digit`.
// Each word's values already hold the model's cost per word, so that the sum is the whole score.
struct PhraseScores {
  std::vector<float> first;    // per word
  std::vector<float> lower;    // per word: the distribution a backoff falls to
  std::vector<float> backoff;  // per word: the weight of the backoff after it
  // log10 P(word | previous) of the pairs the model has, keyed by pairKey(previous, word).
  std::unordered_map<std::uint64_t, float> pairs;
  float digit = -6.0f;

  static std::uint64_t pairKey(std::uint32_t previous, std::uint32_t word) {
    return (std::uint64_t{previous} << 32) | word;
  }
  float next(std::uint32_t previous, std::uint32_t word) const {
    if (!pairs.empty()) {
      const auto pair = pairs.find(pairKey(previous, word));
      if (pair != pairs.end()) return pair->second;
    }
    return backoff[previous] + lower[word];
  }

  // The most a word can add wherever it stands: the highest of its `first`, of every pair that
  // ends in it and of its backoff after any word; the least: the lowest of the same. Whether
  // the scores hold a pair after a word (else its `next` is its backoff and the word's
  // `lower`). For the search's bounds and its quick path; set by finish(), once for the list
  // however many searches share the scores.
  std::vector<float> best;
  std::vector<float> worst;
  std::vector<std::uint8_t> followed;
  void finish() {
    const float mostBackoff =
        backoff.empty() ? 0.0f : *std::max_element(backoff.begin(), backoff.end());
    const float leastBackoff =
        backoff.empty() ? 0.0f : *std::min_element(backoff.begin(), backoff.end());
    best.resize(first.size());
    worst.resize(first.size());
    for (std::size_t word = 0; word < first.size(); ++word) {
      best[word] = std::max(first[word], mostBackoff + lower[word]);
      worst[word] = std::min(first[word], leastBackoff + lower[word]);
    }
    followed.assign(first.size(), 0);
    for (const auto& [key, value] : pairs) {
      const auto previous = static_cast<std::uint32_t>(key >> 32);
      const auto word = static_cast<std::uint32_t>(key & 0xffffffffu);
      if (previous < followed.size()) followed[previous] = 1;
      if (word < best.size()) {
        best[word] = std::max(best[word], value);
        worst[word] = std::min(worst[word], value);
      }
    }
  }
};

}  // namespace digilex::words
