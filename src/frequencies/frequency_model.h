#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "frequencies/flat_words.h"
#include "frequencies/word_frequencies.h"
#include "phrases/phrase_scores.h"
#include "phrases/phrase_words.h"
#include "phrases/phrase_words_passes.h"

namespace digilex::words {

// The settings of the smoothed model, as log10 values where they are costs.
struct ModelSettings {
  // What a word the counts lack is counted as, in parts of the smallest count the counts hold
  // (lists cut below a count leave out words counted fewer times than it).
  double unknownShare = 0.5;
  // The least share of a word's counts that a spelling of it takes (see FrequencyModel).
  double leastSpellingShare = 0.5;
  // A run of digits standing for themselves is a token of its own, a number as people write
  // it: the probability of a number among the tokens, and that of each of its digits (one of
  // ten, and the run going on one time in ten), so that a number written as digits costs a
  // token and two for each digit (help 911), and one that words spell well keeps its words.
  // With a number's own probability 1, the numbers of every length together are one token in
  // nine (the sum over k of 10^k numbers at 10^-2k each): where words spell a number only in
  // part, as a shop's or a service's, the rest is a number (pizza 24, route 66), and at 1 in
  // 100 obscure words and letters took its place (shop ah, taxi KKK).
  double numberLog10 = 0.0;
  // Where the number begins the phrase, words after it: a hundred times less likely. A
  // number's leftover digits are written after the words (taxi 555, help 911), and a digit
  // before words (4 neve for io e te) is seldom meant.
  double numberFirstLog10 = -2.0;
  double digitLog10 = -2.0;
  // Added to every token (a word insertion penalty, as speech recognisers use): a phrase of
  // more tokens must be a hundred times as likely per token added, so that a row of short
  // frequent words (in ten is) does not beat the two words meant (hot dogs).
  double tokenCostLog10 = -2.0;
  // The discount of each pair's count when the counts hold too few pairs seen once and twice to
  // estimate it (D = n1 / (n1 + 2 n2) otherwise).
  double defaultDiscount = 0.75;
};

// Word and pair counts of one or more sources, with the case variants of a word added up
// (Casa and casa), accents kept apart (di and dì), smoothed by interpolated absolute
// discounting:
//   P(w | v) = max(c(v w) - D, 0) / c(v) + lambda(v) P(w),
//   lambda(v) = 1 - sum over w of max(c(v w) - D, 0) / c(v),
//   P(w) = c(w) / N, a word the counts lack counted as unknownShare x the smallest count.
// A word of a list is one spelling of what the counts hold, and takes of them:
// - a word in small letters of two letters or more: its spelling's share of the counts of all
//   the spellings (casa of casa, Casa and CASA), but never less than leastSpellingShare of
//   them, so that of "sera" and "s'era" the spelling written most comes first;
// - a word with a capital (a name, an acronym: Green, NYC) or of one letter (a, A): the counts
//   of its own spelling only, so that names and letters rank below everyday words unless the
//   counts say they are written;
// - a word whose spelling in small letters the counts lack: leastSpellingShare of the counts
//   of the spellings whose letters fold to the same that no other word of the list has as its
//   own (CITTA is città, but t'è is not tè when the list holds tè).
// A list without small letters (the words file of "A") tells no names from words: each of its
// words takes the counts as a word in small letters does (CASA is casa).
// Whatever a word takes, it takes at least what a word the counts lack does.
class FrequencyModel {
 public:
  // The sources mixed, each scaled to the same total of word counts, each pair discounted by
  // the discount of its own source.
  explicit FrequencyModel(const std::vector<WordFrequencies>& sources,
                          const ModelSettings& settings = {});
  // The same, letting each source's pairs go as soon as they are taken (the peak of a large
  // model's making).
  explicit FrequencyModel(std::vector<WordFrequencies>&& sources,
                          const ModelSettings& settings = {});
  ~FrequencyModel();
  FrequencyModel(FrequencyModel&&) noexcept;
  FrequencyModel& operator=(FrequencyModel&&) noexcept;

  // The scores of the tokens of phrases over `words`, by their indices, with finish() done.
  PhraseScores scoresFor(const PhraseWords& words) const;
  // The same, the words' counts found side by side on `side`'s threads in stretches of
  // `leastStretch` words at least: the same scores however the list is shared out.
  PhraseScores scoresFor(const PhraseWords& words, SideBySide& side,
                         std::size_t leastStretch = kLeastStretch) const;
  // The same, for a model used no more: what finds the words' counts is let go once they are
  // found, before the pairs are worked out (a batch's peak memory). On `side`'s threads, if
  // given, as above, for a list of kShareOutFrom words or more.
  PhraseScores lastScoresFor(const PhraseWords& words, SideBySide* side = nullptr);
  // A shorter list is done on the calling thread alone, in a few milliseconds: other threads
  // would keep memory of their own for little gain. A stretch is kLeastStretch words at least
  // (the Italian list's 117,000 words are two).
  static constexpr std::size_t kShareOutFrom = 100'000;
  static constexpr std::size_t kLeastStretch = 50'000;
  // The same for `count` words given one by one by index.
  PhraseScores scoresFor(std::size_t count,
                         const std::function<std::string_view(std::uint32_t)>& word) const;

  // The count of a word after mixing, its case variants added up (no folding): 0 when absent.
  double countOf(std::string_view word) const;
  // The count a word the counts lack is taken to have.
  double unknownCount() const { return unknownCount_; }
  // The total of the word counts after mixing.
  double total() const { return total_; }

  // The share of all the words counted that a word must have to be well known: one in 10,000.
  static constexpr double kWellKnownShare = 1e-4;
  // A word of one letter must be counted ten times as often: letters are written alone as
  // initials, marks of lists and abbreviations too (s, c, m: 3 in 10,000 of it_IT), while the
  // words of one letter of a language are written far more (è, e, a: near 1 in 100; o: 1 in 800).
  static constexpr double kWellKnownLetterShare = 1e-3;
  // The words the counts know well, most counted first, each as the counts write it most: those
  // counted at least kWellKnownShare of the total (their case variants added up) whose most
  // written spelling is in small letters (a name, Roma, or an acronym, USA, is not an everyday
  // word). A spelling that starts or ends with an apostrophe (l', 's)
  // is a piece of a word the counts split, not a word.
  std::vector<std::string> wellKnownWords() const;

  // The model in a form kept in a file (see model_cache.h): its counts, lookups and pairs as
  // they are held, every number in the byte order of this machine.
  std::string bytes() const;
  // The model of `bytes` (as bytes() gives them), made with `settings`: none when they are not
  // such a model, or one made with other settings. Every index and offset is checked and every
  // count must be finite and not below 0, so that what it gives is safe to use whatever the bytes.
  // The model's arrays are read where they lie in `bytes`, which `owner` keeps (a file mapped,
  // a string), their numbers aligned as bytes() aligns them from a start aligned to 8 bytes.
  static std::optional<FrequencyModel> fromBytes(std::string_view bytes,
                                                 std::shared_ptr<const void> owner,
                                                 const ModelSettings& settings = {});

 private:
  FrequencyModel();
  static constexpr std::uint32_t kNone = UINT32_MAX;
  // What most entries lack (other spellings, pairs from them) is kept apart, for those that
  // have it: 40 bytes an entry.
  struct Entry {
    double count = 0;
    double asSmall = 0;               // the count of the spelling in small letters itself
    double pairTotal = 0;             // sum over the pairs from it of c
    double pairRemoved = 0;           // sum over the pairs from it of min(c, D)
    std::uint32_t spellings = kNone;  // the group of the counts of its other spellings
    std::uint32_t next = kNone;       // the group of the entries after it, max(c - D, 0)
  };
  // The count of another spelling of an entry, its text in spellingText_.
  struct SpellingCount {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    double count = 0;
  };
  struct Follower {
    std::uint32_t entry = 0;
    std::uint32_t filler = 0;  // (0: the bytes kept of a follower are all set)
    double kept = 0;
  };
  std::span<const SpellingCount> spellingsOf(const Entry& entry) const;
  std::string_view textOf(const SpellingCount& spelling) const {
    return std::string_view(spellingText_).substr(spelling.begin, spelling.end - spelling.begin);
  }
  std::span<const Follower> followersOf(const Entry& entry) const;
  // What the model is made with, and let go once it is made.
  struct Making;
  // The entry of a spelling in small letters, added when new; none for a text that can be no
  // word of a list (it holds a blank or a control character).
  static std::optional<std::uint32_t> entryOf(const std::string& small, Making& making);
  // Makes the model of `sources`; their pairs are let go once taken when `release`.
  void make(std::span<WordFrequencies> sources, bool release);
  // Adds a source's counts; its pairs are let go once taken when `release` is given them.
  void addSource(const WordFrequencies& source, double scale, Making& making, PairCounts* release);
  // The arrays of a model made here, which the views below show.
  struct Held;
  // The groups of the making kept in one array each, and the views set on them.
  void keep(Making& making);
  // A word's share of the counts of its entries: written / of.
  struct Share {
    double written = 1;
    double of = 1;
  };
  // Appends to `entries` those a word of a list takes its counts from: its own spelling in
  // small letters (`own`), or else every spelling whose letters fold to the same and that no
  // word of the list claims as its own; none when the counts have neither. Gives the share of
  // their counts that the word takes as a spelling of them.
  Share addEntriesFor(std::string_view word, std::optional<std::uint32_t> own, bool caseless,
                      const std::vector<bool>& claimed, std::vector<std::uint32_t>& entries) const;

  // What the scores of a word of a list are worked out from. P(w) is counted x its spelling's
  // share of the counts of its entries: a word's score adds the two factors' logarithms, each
  // rounded on its own, so that two spellings of the same counts differ by their shares
  // exactly.
  struct WordValues {
    double counted = 0;        // the counts of its entries as a part of all the counts
    Score countedScore;        // log10 of counted, by its factors
    Score spellingScore;       // log10 of the spelling's share, by its factors
    Score interpolationScore;  // log10 of interpolation, by its factors
    double history = 0;        // c(v) as the history of a pair
    double interpolation = 1;  // lambda(v), never 0 when it has a history
  };
  // What the scores of a list's words are worked out from. Most words of a big list are not in
  // the counts: they all share `unknown`, and only the others, the known, are kept, in the
  // order of the list.
  struct ListWords {
    WordValues unknown;
    std::vector<std::uint32_t> word;  // per known word: its index in the list
    std::vector<WordValues> values;   // per known word
    // The entries of known word k are entries[begin[k]] to entries[begin[k + 1]].
    std::vector<std::uint32_t> entries;
    std::vector<std::uint32_t> begin;
  };
  // The values of a word that takes `spelling` of the counts of `entries`.
  WordValues valuesOf(Share spelling, std::span<const std::uint32_t> entries) const;
  PhraseScores scoresOf(std::size_t count, const ListWords& words) const;
  // Lets go of what finds a word's entries: only the entries and their pairs stay.
  void dropLookups();
  // On `side`'s threads, if given, in stretches of `leastStretch` words at least.
  ListWords listWordsOf(std::size_t count,
                        const std::function<std::string_view(std::uint32_t)>& word,
                        SideBySide* side = nullptr, std::size_t leastStretch = kLeastStretch) const;
  // The pairs the counts hold between words of the list; a word taking the counts of several
  // spellings takes their pairs added up.
  void addPairs(const ListWords& words, PhraseScores& scores) const;
  Score tokenCost() const { return Score::of(settings_.tokenCostLog10); }

  ModelSettings settings_;
  // What the arrays below lie in: those of a model made here, or the bytes it was read from.
  std::unique_ptr<Held> held_;
  std::shared_ptr<const void> owner_;
  std::span<const Entry> entries_;
  FlatWordsView bySmall_;  // the entries' small letters, by the entries' indices
  // Group g of spellings: spellings_[spellingBegin_[g]] to spellings_[spellingBegin_[g + 1]].
  std::string_view spellingText_;
  std::span<const SpellingCount> spellings_;
  std::span<const std::uint32_t> spellingBegin_;
  // Group g of followers, the same way.
  std::span<const Follower> followers_;
  std::span<const std::uint32_t> followerBegin_;
  // Folded letters -> the entries that fold so (byFoldedEntries_ from byFoldedBegin_[f] to
  // byFoldedBegin_[f + 1]), but for the entry whose small letters are the folded letters
  // themselves (that one is found in bySmall_).
  FlatWordsView byFolded_;
  std::span<const std::uint32_t> byFoldedBegin_;
  std::span<const std::uint32_t> byFoldedEntries_;
  double total_ = 0;
  double unknownCount_ = 0.5;
};

}  // namespace digilex::words
