/*
 * Merges word and pair counts from several sources into one set of entries keyed by small letters,
 * then turns them into log10 scores for a given list of words. The constructor scales and adds
 * each source first, and only then derives the count for unknown words and the index by folded
 * letters, since both need the finished entries. Scoring finds the entries behind each word, works
 * out its probability and its weight as a history, and then interpolates the pairs, which need
 * these figures for both of their words.
 */
#include "phrases/frequency_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "text/word_characters.h"

namespace digilex::words {

namespace {

// Adds up as doubles, so that large counts cannot wrap. An empty map gives 0, by which the
// constructor leaves a source out.
double totalOf(const std::unordered_map<std::string, std::uint64_t>& counts) {
  double total = 0;
  for (const auto& [text, count] : counts) total += static_cast<double>(count);
  return total;
}

// The discount of a source's pairs by the count of counts (Ney, Essen and Kneser):
// D = n1 / (n1 + 2 n2), with n1 and n2 the pairs seen once and twice; the default where those
// are missing (a model cut below some count holds neither).
double discountOf(const std::unordered_map<std::string, double>& pairs, double fallback) {
  double once = 0;
  double twice = 0;
  for (const auto& [key, count] : pairs) {
    if (count == 1) ++once;
    if (count == 2) ++twice;
  }
  if (once == 0 || twice == 0) return fallback;
  // With 60 pairs seen once and 20 seen twice this is 60 / (60 + 40) = 0.6.
  return once / (once + 2 * twice);
}

}  // namespace

FrequencyModel::FrequencyModel(const std::vector<WordFrequencies>& sources,
                               const ModelSettings& settings)
    : settings_(settings) {
  double common = 0;
  // The largest total has to be known before any source is added, as each is scaled up to it and
  // so weighs the same whatever its size: totals of 1000 and 250 give scales of 1 and 4.
  for (const WordFrequencies& source : sources) common = std::max(common, totalOf(source.words));
  for (const WordFrequencies& source : sources) {
    const double total = totalOf(source.words);
    if (total > 0) addSource(source, common / total);
  }
  double smallest = std::numeric_limits<double>::infinity();
  for (const Entry& entry : entries_) {
    total_ += entry.count;
    // An entry can have a count of 0 when a pair named its word but the word counts did not; such
    // entries must not become the smallest.
    if (entry.count > 0) smallest = std::min(smallest, entry.count);
  }
  if (smallest == std::numeric_limits<double>::infinity()) smallest = 1;
  unknownCount_ = settings_.unknownShare * smallest;
  for (const auto& [small, entry] : bySmall_) {
    byFolded_[text::foldedLetters(small)].push_back(entry);
  }
  // The same entries in the same order whatever the hash tables' order.
  for (auto& [folded, entries] : byFolded_) std::sort(entries.begin(), entries.end());
}

// The index of the entry for a key in small letters; a new key gets the index of the empty entry
// appended for it. Appending may move entries_, so no reference into it outlives a call.
std::uint32_t FrequencyModel::entryOf(const std::string& small) {
  const auto [place, added] = bySmall_.try_emplace(small, entries_.size());
  if (added) entries_.emplace_back();
  return place->second;
}

void FrequencyModel::addSource(const WordFrequencies& source, double scale) {
  for (const auto& [word, count] : source.words) {
    const double scaled = static_cast<double>(count) * scale;
    entries_[entryOf(text::smallLetters(word))].count += scaled;
    // Entries merge the case variants of a word, while this count stays with the composed
    // spelling, for spellingShare to divide by the entry's count.
    written_[text::composed(word)] += scaled;
  }
  // Case variants of a pair add up before the discount.
  std::unordered_map<std::string, double> pairs;
  for (const auto& [key, count] : source.pairs) {
    pairs[text::smallLetters(key)] += static_cast<double>(count);
  }
  const double discount = discountOf(pairs, settings_.defaultDiscount);
  for (const auto& [key, count] : pairs) {
    const std::size_t blank = key.find(' ');
    const std::uint32_t first = entryOf(key.substr(0, blank));
    const std::uint32_t second = entryOf(key.substr(blank + 1));
    // Taken only after both calls of entryOf, either of which may move the entries.
    Entry& from = entries_[first];
    // The discount belongs to the source's own counts and so comes off before scaling: a count of
    // 3 with discount 0.6 and scale 4 keeps 9.6 of 12.
    const double kept = std::max(count - discount, 0.0) * scale;
    from.pairTotal += count * scale;
    from.pairDiscounted += kept;
    // Two sources holding the same pair append it twice; scoresFor adds the shares up.
    from.next.emplace_back(second, kept);
  }
}

double FrequencyModel::countOf(std::string_view word) const {
  const auto entry = bySmall_.find(text::smallLetters(word));
  return entry == bySmall_.end() ? 0 : entries_[entry->second].count;
}

// A word with an entry of its own takes that one alone, even where its count is 0. Otherwise it
// takes the entries that share its folded letters, possibly several, or none.
std::vector<std::uint32_t> FrequencyModel::entriesFor(std::string_view word) const {
  if (const auto own = bySmall_.find(text::smallLetters(word)); own != bySmall_.end()) {
    return {own->second};
  }
  const auto folded = byFolded_.find(text::foldedLetters(word));
  if (folded == byFolded_.end()) return {};
  return folded->second;
}

// The part of the entries' counts written just as this word is: 30 of 120 gives 0.25. A spelling
// that was not counted gets the least share, which is also the floor for the others.
double FrequencyModel::spellingShare(std::string_view word,
                                     const std::vector<std::uint32_t>& entries) const {
  if (entries.empty()) return 1;  // a word the counts lack is no spelling of another
  double all = 0;
  for (const std::uint32_t entry : entries) all += entries_[entry].count;
  const auto written = written_.find(text::composed(word));
  if (all <= 0 || written == written_.end()) return settings_.leastSpellingShare;
  return std::max(written->second / all, settings_.leastSpellingShare);
}

PhraseScores FrequencyModel::scoresFor(const PhraseWords& words) const {
  return scoresFor(words.size(), [&](std::uint32_t index) { return words[index]; });
}

PhraseScores FrequencyModel::scoresFor(
    std::size_t count, const std::function<std::string_view(std::uint32_t)>& word) const {
  const double cost = settings_.tokenCostLog10;
  // Without any counts the divisor is 1, which keeps the probabilities finite.
  const double total = total_ > 0 ? total_ : 1;
  PhraseScores scores;
  scores.first.resize(count);
  scores.lower.resize(count);
  scores.backoff.resize(count);
  scores.digit = static_cast<float>(settings_.digitLog10 + cost);
  std::vector<double> spelling(count);       // the word's share of its counts
  std::vector<double> probability(count);    // P(w)
  std::vector<double> history(count);        // c(v) as a history
  std::vector<double> interpolation(count);  // lambda(v)
  std::vector<std::vector<std::uint32_t>> entries(count);
  // The words of the list that take their counts from each entry.
  std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> users;
  for (std::uint32_t i = 0; i < count; ++i) {
    entries[i] = entriesFor(word(i));
    double counted = 0;
    double pairTotal = 0;
    double discounted = 0;
    for (const std::uint32_t entry : entries[i]) {
      counted += entries_[entry].count;
      pairTotal += entries_[entry].pairTotal;
      discounted += entries_[entry].pairDiscounted;
      users[entry].push_back(i);
    }
    spelling[i] = spellingShare(word(i), entries[i]);
    probability[i] = std::max(counted, unknownCount_) / total * spelling[i];
    // The pairs may count a word more often than the word counts do. Taking the larger figure
    // keeps the discounted part within the history it is divided by.
    history[i] = std::max(counted, pairTotal);
    // The weight left to the second word's own probability: a history of 100 with 70 kept by its
    // pairs leaves 0.3, and a word without history leaves all of it.
    interpolation[i] = history[i] > 0 ? 1 - discounted / history[i] : 1;
    scores.lower[i] = static_cast<float>(std::log10(probability[i]) + cost);
    scores.first[i] = scores.lower[i];
    scores.backoff[i] = static_cast<float>(std::log10(interpolation[i]));
  }
  // The pairs the counts hold, between words of the list; a word taking the counts of several
  // spellings takes their pairs added up.
  std::unordered_map<std::uint64_t, double> kept;
  for (std::uint32_t i = 0; i < count; ++i) {
    for (const std::uint32_t entry : entries[i]) {
      for (const auto& [after, share] : entries_[entry].next) {
        const auto following = users.find(after);
        if (following == users.end()) continue;
        for (const std::uint32_t j : following->second) kept[PhraseScores::pairKey(i, j)] += share;
      }
    }
  }
  for (const auto& [key, share] : kept) {
    const auto i = static_cast<std::uint32_t>(key >> 32);
    const auto j = static_cast<std::uint32_t>(key & 0xffffffffu);
    // With a share of 30, a history of 100, a spelling of 1, an interpolation of 0.3 and a
    // probability of 0.01, p is 0.3 + 0.003 = 0.303.
    const double p = share / history[i] * spelling[j] + interpolation[i] * probability[j];
    scores.pairs.emplace(key, static_cast<float>(std::log10(p) + cost));
  }
  scores.finish();
  return scores;
}

}  // namespace digilex::words
