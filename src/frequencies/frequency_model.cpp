#include "frequencies/frequency_model.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <type_traits>

#include "text/code_page_437.h"
#include "text/word_characters.h"

namespace digilex::words {

namespace {

double totalOf(const SpellingCounts& counts) {
  double total = 0;
  for (const auto& [text, count] : counts) total += static_cast<double>(count);
  return total;
}

// Whether `spelling` is a word of letters (with their marks), an apostrophe or a hyphen only
// between two of them: not the piece of a word that a count split off (l', 's), nor a number,
// a mark or an abbreviation with its dot.
bool isWholeWord(std::string_view spelling) {
  bool afterLetter = false;
  bool joinerHeld = false;
  for (std::size_t at = 0; at < spelling.size();) {
    const std::optional<char32_t> c = text::nextUtf8(spelling, at);
    if (!c) return false;
    if (text::isLetter(*c) || (text::isMark(*c) && afterLetter && !joinerHeld)) {
      afterLetter = true;
      joinerHeld = false;
    } else if ((*c == '\'' || *c == '-') && afterLetter && !joinerHeld) {
      joinerHeld = true;
    } else {
      return false;
    }
  }
  return afterLetter && !joinerHeld;
}

// The sums of the counts of pairs of entries, in the order first met, found by open addressing.
class EntryPairs {
 public:
  // Room for `room` pairs, `looked` of them added by add().
  EntryPairs(std::size_t room, std::size_t looked) {
    std::size_t slots = 16;
    while (slots < looked * 2) slots *= 2;
    slots_.assign(slots, 0);
    sums_.reserve(room);
  }
  void add(std::uint64_t key, double count) {
    if ((looked_ + 1) * 2 > slots_.size()) grow();
    ++looked_;
    std::uint32_t& slot = slots_[slotFor(key)];
    if (slot != 0) {
      sums_[slot - 1].second += count;
      return;
    }
    sums_.emplace_back(key, count);
    slot = static_cast<std::uint32_t>(sums_.size());
  }
  // A key that no other pair has (none is added after it either).
  void append(std::uint64_t key, double count) { sums_.emplace_back(key, count); }
  const std::vector<std::pair<std::uint64_t, double>>& sums() const { return sums_; }

 private:
  std::size_t slotFor(std::uint64_t key) const {
    std::uint64_t hash = (key ^ (key >> 31)) * 0x9E3779B97F4A7C15ull;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = (hash ^ (hash >> 29)) & mask;; slot = (slot + 1) & mask) {
      if (slots_[slot] == 0 || sums_[slots_[slot] - 1].first == key) return slot;
    }
  }
  // (Every pair is placed again, those appended too: the room is at least twice them all.)
  void grow() {
    std::size_t slots = slots_.size() * 2;
    while (slots < (sums_.size() + 1) * 2) slots *= 2;
    slots_.assign(slots, 0);
    for (std::size_t i = 0; i < sums_.size(); ++i) {
      slots_[slotFor(sums_[i].first)] = static_cast<std::uint32_t>(i + 1);
    }
  }

  std::vector<std::pair<std::uint64_t, double>> sums_;
  std::vector<std::uint32_t> slots_;
  std::size_t looked_ = 0;  // the pairs added by add()
};

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// text::smallLetters and text::composed, at once for the text of ASCII that most words are.
std::string smallLettersOf(std::string_view word) {
  if (!isAscii(word)) return text::smallLetters(word);
  std::string small(word);
  for (char& c : small) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return small;
}

std::string composedOf(std::string_view word) {
  return isAscii(word) ? std::string(word) : text::composed(word);
}

}  // namespace

// The entries and groups as they are made, source by source, before they are kept in one array
// each.
struct FrequencyModel::Making {
  std::vector<Entry> entries;
  PhraseWords bySmall;
  std::vector<std::vector<std::pair<std::string, double>>> spellings;
  std::vector<std::vector<Follower>> followers;
};

struct FrequencyModel::Held {
  std::vector<Entry> entries;
  FlatWords bySmall;
  std::vector<char> spellingText;
  std::vector<SpellingCount> spellings;
  std::vector<std::uint32_t> spellingBegin;
  std::vector<Follower> followers;
  std::vector<std::uint32_t> followerBegin;
  FlatWords byFolded;
  std::vector<std::uint32_t> byFoldedBegin;
  std::vector<std::uint32_t> byFoldedEntries;
};

FrequencyModel::FrequencyModel(const std::vector<WordFrequencies>& sources,
                               const ModelSettings& settings)
    : settings_(settings) {
  // (Only the pairs are let go, and only when asked: the sources are not changed here.)
  make(std::span(const_cast<WordFrequencies*>(sources.data()), sources.size()), false);
}

FrequencyModel::FrequencyModel(std::vector<WordFrequencies>&& sources,
                               const ModelSettings& settings)
    : settings_(settings) {
  make(sources, true);
}

void FrequencyModel::make(std::span<WordFrequencies> sources, bool release) {
  double common = 0;
  std::size_t words = 0;
  for (const WordFrequencies& source : sources) {
    common = std::max(common, totalOf(source.words));
    words += source.words.size();
  }
  Making making;
  making.entries.reserve(words);
  making.bySmall.reserve(words, 0);
  for (WordFrequencies& source : sources) {
    const double total = totalOf(source.words);
    if (total > 0) addSource(source, common / total, making, release ? &source.pairs : nullptr);
  }
  double smallest = std::numeric_limits<double>::infinity();
  for (const Entry& entry : making.entries) {
    total_ += entry.count;
    if (entry.count > 0) smallest = std::min(smallest, entry.count);
  }
  if (smallest == std::numeric_limits<double>::infinity()) smallest = 1;
  unknownCount_ = settings_.unknownShare * smallest;
  keep(making);
}

FrequencyModel::FrequencyModel() = default;
FrequencyModel::~FrequencyModel() = default;
FrequencyModel::FrequencyModel(FrequencyModel&&) noexcept = default;
FrequencyModel& FrequencyModel::operator=(FrequencyModel&&) noexcept = default;

void FrequencyModel::keep(Making& making) {
  held_ = std::make_unique<Held>();
  Held& held = *held_;
  held.entries = std::move(making.entries);
  for (std::uint32_t entry = 0; entry < making.bySmall.size(); ++entry) {
    held.bySmall.add(making.bySmall[entry]);
  }
  making.bySmall = PhraseWords();
  held.spellingBegin.reserve(making.spellings.size() + 1);
  for (const auto& group : making.spellings) {
    held.spellingBegin.push_back(static_cast<std::uint32_t>(held.spellings.size()));
    for (const auto& [text, count] : group) {
      const auto begin = static_cast<std::uint32_t>(held.spellingText.size());
      held.spellingText.insert(held.spellingText.end(), text.begin(), text.end());
      held.spellings.push_back(
          {begin, static_cast<std::uint32_t>(held.spellingText.size()), count});
    }
  }
  held.spellingBegin.push_back(static_cast<std::uint32_t>(held.spellings.size()));
  held.followerBegin.reserve(making.followers.size() + 1);
  std::size_t followers = 0;
  for (const auto& group : making.followers) followers += group.size();
  held.followers.reserve(followers);
  for (auto& group : making.followers) {
    held.followerBegin.push_back(static_cast<std::uint32_t>(held.followers.size()));
    held.followers.insert(held.followers.end(), group.begin(), group.end());
    std::vector<Follower>().swap(group);  // (so that the pairs are not held twice)
  }
  held.followerBegin.push_back(static_cast<std::uint32_t>(held.followers.size()));
  // The entries that fold to each folded text, in the order of the entries.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> folds;  // folded text, entry
  for (std::uint32_t entry = 0; entry < held.bySmall.size(); ++entry) {
    const std::string_view small = held.bySmall[entry];
    const std::string folded = text::foldedLetters(small);
    if (folded != small) folds.emplace_back(held.byFolded.add(folded), entry);
  }
  held.byFoldedBegin.assign(held.byFolded.size() + 1, 0);
  for (const auto& [folded, entry] : folds) ++held.byFoldedBegin[folded + 1];
  for (std::size_t f = 1; f < held.byFoldedBegin.size(); ++f) {
    held.byFoldedBegin[f] += held.byFoldedBegin[f - 1];
  }
  held.byFoldedEntries.resize(folds.size());
  std::vector<std::uint32_t> filled(held.byFoldedBegin.begin(), held.byFoldedBegin.end() - 1);
  for (const auto& [folded, entry] : folds) held.byFoldedEntries[filled[folded]++] = entry;
  entries_ = held.entries;
  bySmall_ = held.bySmall.view();
  spellingText_ = std::string_view(held.spellingText.data(), held.spellingText.size());
  spellings_ = held.spellings;
  spellingBegin_ = held.spellingBegin;
  followers_ = held.followers;
  followerBegin_ = held.followerBegin;
  byFolded_ = held.byFolded.view();
  byFoldedBegin_ = held.byFoldedBegin;
  byFoldedEntries_ = held.byFoldedEntries;
}

std::span<const FrequencyModel::SpellingCount> FrequencyModel::spellingsOf(
    const Entry& entry) const {
  if (entry.spellings == kNone || spellingBegin_.empty()) return {};
  return spellings_.subspan(spellingBegin_[entry.spellings],
                            spellingBegin_[entry.spellings + 1] - spellingBegin_[entry.spellings]);
}

std::span<const FrequencyModel::Follower> FrequencyModel::followersOf(const Entry& entry) const {
  if (entry.next == kNone) return {};
  return followers_.subspan(followerBegin_[entry.next],
                            followerBegin_[entry.next + 1] - followerBegin_[entry.next]);
}

std::optional<std::uint32_t> FrequencyModel::entryOf(const std::string& small, Making& making) {
  const auto index = making.bySmall.add(small);
  if (index && *index == making.entries.size()) making.entries.emplace_back();
  return index;
}

void FrequencyModel::addSource(const WordFrequencies& source, double scale, Making& making,
                               PairCounts* release) {
  for (const auto& [word, count] : source.words) {
    const double scaled = static_cast<double>(count) * scale;
    const std::string small = smallLettersOf(word);
    const auto index = entryOf(small, making);
    if (!index) continue;
    Entry& entry = making.entries[*index];
    entry.count += scaled;
    const std::string spelling = composedOf(word);
    if (spelling == small) {
      entry.asSmall += scaled;
      continue;
    }
    if (entry.spellings == kNone) {
      entry.spellings = static_cast<std::uint32_t>(making.spellings.size());
      making.spellings.emplace_back();
    }
    auto& spellings = making.spellings[entry.spellings];
    const auto other = std::find_if(spellings.begin(), spellings.end(),
                                    [&](const auto& known) { return known.first == spelling; });
    if (other != spellings.end()) {
      other->second += scaled;
    } else {
      spellings.emplace_back(spelling, scaled);
    }
  }
  // Case variants of a pair add up before the discount: keyed by their entries, whose texts are
  // in small letters already. Each word of the pairs is looked up once.
  const PairCounts& given = source.pairs;
  std::vector<std::uint32_t> entryOfWord(given.words().size(), kNone);
  for (std::uint32_t word = 0; word < entryOfWord.size(); ++word) {
    if (const auto entry = entryOf(smallLettersOf(given.words()[word]), making)) {
      entryOfWord[word] = *entry;
    }
  }
  // Pairs of words that share an entry with no other word of the pairs are the only pairs of
  // their entries: they are added without a lookup.
  std::vector<std::uint8_t> words(making.entries.size(), 0);  // of the pairs, up to 2
  for (const std::uint32_t entry : entryOfWord) {
    if (entry != kNone && words[entry] < 2) ++words[entry];
  }
  std::size_t shared = 0;
  for (std::size_t i = 0; i < given.size(); ++i) {
    const std::uint32_t first = entryOfWord[given.first(i)];
    const std::uint32_t second = entryOfWord[given.second(i)];
    if (first != kNone && second != kNone && (words[first] != 1 || words[second] != 1)) ++shared;
  }
  EntryPairs pairs(given.size(), shared);
  for (std::size_t i = 0; i < given.size(); ++i) {
    const std::uint32_t first = entryOfWord[given.first(i)];
    const std::uint32_t second = entryOfWord[given.second(i)];
    if (first == kNone || second == kNone) continue;
    const std::uint64_t key = std::uint64_t{first} << 32 | second;
    const auto count = static_cast<double>(given.countAt(i));
    if (words[first] == 1 && words[second] == 1) {
      pairs.append(key, count);
    } else {
      pairs.add(key, count);
    }
  }
  if (release != nullptr) *release = PairCounts();
  std::vector<std::uint32_t>().swap(entryOfWord);
  // The discount by the count of counts (Ney, Essen and Kneser): D = n1 / (n1 + 2 n2), with n1
  // and n2 the pairs seen once and twice; the default where those are missing (a model cut
  // below some count holds neither).
  double once = 0;
  double twice = 0;
  for (const auto& [key, count] : pairs.sums()) {
    if (count == 1) ++once;
    if (count == 2) ++twice;
  }
  const double discount =
      once == 0 || twice == 0 ? settings_.defaultDiscount : once / (once + 2 * twice);
  for (const auto& [key, count] : pairs.sums()) {
    const auto first = static_cast<std::uint32_t>(key >> 32);
    const auto second = static_cast<std::uint32_t>(key & 0xffffffffu);
    Entry& from = making.entries[first];
    const double kept = std::max(count - discount, 0.0) * scale;
    from.pairTotal += count * scale;
    // (Not the total less what is kept: of a count near 2^64 the discount is lost in rounding.)
    from.pairRemoved += std::min(count, discount) * scale;
    if (from.next == kNone) {
      from.next = static_cast<std::uint32_t>(making.followers.size());
      making.followers.emplace_back();
    }
    making.followers[from.next].push_back({second, 0, kept});
  }
}

double FrequencyModel::countOf(std::string_view word) const {
  const auto entry = bySmall_.find(text::smallLetters(word));
  return entry ? entries_[*entry].count : 0;
}

std::vector<std::string> FrequencyModel::wellKnownWords() const {
  std::vector<std::pair<double, std::uint32_t>> known;
  const double least = kWellKnownShare * total_;
  for (std::uint32_t at = 0; at < entries_.size(); ++at) {
    if (entries_[at].count > 0 && entries_[at].count >= least)
      known.emplace_back(entries_[at].count, at);
  }
  std::sort(known.begin(), known.end(), [&](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : bySmall_[a.second] < bySmall_[b.second];
  });
  std::vector<std::string> words;
  for (const auto& [count, at] : known) {
    const Entry& entry = entries_[at];
    std::string_view written = bySmall_[at];
    double most = entry.asSmall;
    for (const SpellingCount& spelling : spellingsOf(entry)) {
      if (spelling.count > most) {
        most = spelling.count;
        written = textOf(spelling);
      }
    }
    if (!isWholeWord(written)) continue;
    if (text::foldedLetters(written).size() == 1 && count < kWellKnownLetterShare * total_) {
      continue;
    }
    if (written != bySmall_[at]) continue;
    words.emplace_back(written);
  }
  return words;
}

namespace {

// Whether a word is one character (a letter, most often).
bool isOneCharacter(std::string_view word) {
  if (word.empty()) return false;
  const auto lead = static_cast<unsigned char>(word[0]);
  const std::size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
  return word.size() == length;
}

bool hasSmallLetter(std::string_view word) {
  return std::any_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; }) ||
         (std::any_of(word.begin(), word.end(),
                      [](char c) { return static_cast<unsigned char>(c) >= 0x80; }) &&
          text::smallLetters(word) == text::composed(word));
}

}  // namespace

FrequencyModel::Share FrequencyModel::addEntriesFor(std::string_view word,
                                                    std::optional<std::uint32_t> own, bool caseless,
                                                    const std::vector<bool>& claimed,
                                                    std::vector<std::uint32_t>& entries) const {
  const Share least{settings_.leastSpellingShare, 1};
  const std::string small = text::smallLetters(word);
  if (own) {
    const Entry& entry = entries_[*own];
    entries.push_back(*own);
    if (entry.count <= 0) return Share{};
    const std::string spelling = text::composed(word);
    double written = 0;
    if (spelling == small) {
      written = entry.asSmall;
    } else {
      for (const SpellingCount& other : spellingsOf(entry)) {
        if (textOf(other) == spelling) written = other.count;
      }
    }
    // A name, an acronym or a letter: what its own spelling was counted, but no less than a
    // word the counts lack.
    if (!caseless && (spelling != small || isOneCharacter(spelling))) {
      return Share{std::min(std::max(written, unknownCount_), entry.count), entry.count};
    }
    if (written < settings_.leastSpellingShare * entry.count) return least;
    return Share{written, entry.count};
  }
  const std::string folded = text::foldedLetters(word);
  const std::size_t before = entries.size();
  // (When the folded letters are the small letters, that lookup failed above.)
  if (folded != small) {
    if (const auto same = bySmall_.find(folded); same && !claimed[*same]) entries.push_back(*same);
  }
  if (const auto others = byFolded_.find(folded)) {
    for (std::uint32_t at = byFoldedBegin_[*others]; at < byFoldedBegin_[*others + 1]; ++at) {
      if (!claimed[byFoldedEntries_[at]]) entries.push_back(byFoldedEntries_[at]);
    }
  }
  // A word the counts lack is no spelling of another; one found by folding is not the
  // spelling they hold.
  return entries.size() == before ? Share{} : least;
}

PhraseScores FrequencyModel::scoresFor(const PhraseWords& words) const {
  return scoresFor(words.size(), [&](std::uint32_t index) { return words[index]; });
}

FrequencyModel::WordValues FrequencyModel::valuesOf(Share spelling,
                                                    std::span<const std::uint32_t> entries) const {
  const double total = total_ > 0 ? total_ : 1;
  double counted = 0;
  double pairTotal = 0;
  double removed = 0;
  for (const std::uint32_t at : entries) {
    const Entry& entry = entries_[at];
    counted += entry.count;
    pairTotal += entry.pairTotal;
    removed += entry.pairRemoved;
  }
  WordValues values;
  values.spellingScore = Score::ofRatio(spelling.written, spelling.of);
  const double known = std::max(counted, unknownCount_);
  values.counted = known / total;
  values.countedScore = Score::ofRatio(known, total);
  values.history = std::max(counted, pairTotal);
  // 1 - sum of max(c - D, 0) / c(v), as what the discounts removed and the history holds
  // beyond the pairs: positive, however large the counts.
  const double left = values.history - pairTotal + removed;
  if (values.history > 0 && left > 0) {
    values.interpolation = left / values.history;
    values.interpolationScore = Score::ofRatio(left, values.history);
  }
  return values;
}

namespace {

// Calls each(piece, begin, end) for the `stretches` stretches of 0 to `count`, side by side on
// `side`'s threads if given (else on the calling thread, `stretches` then 1).
void inNumberedStretches(
    SideBySide* side, std::size_t count, std::size_t stretches,
    const std::function<void(std::size_t piece, std::size_t begin, std::size_t end)>& each) {
  const auto stretch = [&](std::size_t piece) {
    each(piece, count * piece / stretches, count * (piece + 1) / stretches);
  };
  if (side == nullptr) {
    stretch(0);
  } else {
    side->run(stretches, stretch);
  }
}

}  // namespace

FrequencyModel::ListWords FrequencyModel::listWordsOf(
    std::size_t count, const std::function<std::string_view(std::uint32_t)>& word, SideBySide* side,
    std::size_t leastStretch) const {
  const std::size_t stretches = side ? side->stretchesFor(count, leastStretch) : 1;
  ListWords words;
  words.unknown = valuesOf(Share{}, {});
  // The entries the words' own spellings claim, which no other spelling takes by folding.
  std::vector<std::uint32_t> own(count, kNone);
  std::atomic<bool> anySmall = false;
  inNumberedStretches(side, count, stretches, [&](std::size_t, std::size_t begin, std::size_t end) {
    bool small = false;
    for (auto i = static_cast<std::uint32_t>(begin); i < end; ++i) {
      const std::string_view text = word(i);
      if (!small && hasSmallLetter(text)) small = true;
      if (const auto entry = bySmall_.find(text::smallLetters(text))) own[i] = *entry;
    }
    if (small) anySmall.store(true, std::memory_order_relaxed);
  });
  const bool caseless = !anySmall.load(std::memory_order_relaxed);
  std::vector<bool> claimed(entries_.size(), false);
  for (const std::uint32_t entry : own) {
    if (entry != kNone) claimed[entry] = true;
  }
  // Each stretch's known words, their entries and their shares of them; then all of them in
  // the order of the list, the first stretch's taken as they are and the others' added on, and
  // last the known words' values, each stretch's in its place.
  struct Part {
    std::vector<std::uint32_t> word;
    std::vector<std::uint32_t> begin;
    std::vector<std::uint32_t> entries;
    std::vector<Share> shares;
    std::size_t firstKnown = 0;  // the place of its first known word among all of them
  };
  std::vector<Part> parts(stretches);
  inNumberedStretches(
      side, count, stretches, [&](std::size_t piece, std::size_t first, std::size_t end) {
        Part& part = parts[piece];
        for (auto i = static_cast<std::uint32_t>(first); i < end; ++i) {
          const auto begin = static_cast<std::uint32_t>(part.entries.size());
          const Share spelling =
              addEntriesFor(word(i), own[i] == kNone ? std::nullopt : std::optional(own[i]),
                            caseless, claimed, part.entries);
          if (part.entries.size() == begin) continue;
          part.word.push_back(i);
          part.begin.push_back(begin);
          part.shares.push_back(spelling);
        }
      });
  std::size_t known = 0;
  std::size_t entries = 0;
  for (Part& part : parts) {
    part.firstKnown = known;
    known += part.word.size();
    entries += part.entries.size();
  }
  words.word = std::move(parts.front().word);
  words.begin = std::move(parts.front().begin);
  words.entries = std::move(parts.front().entries);
  words.word.reserve(known);
  words.begin.reserve(known + 1);
  words.entries.reserve(entries);
  for (Part& part : std::span(parts).subspan(1)) {
    const auto offset = static_cast<std::uint32_t>(words.entries.size());
    words.word.insert(words.word.end(), part.word.begin(), part.word.end());
    words.entries.insert(words.entries.end(), part.entries.begin(), part.entries.end());
    for (const std::uint32_t begin : part.begin) words.begin.push_back(offset + begin);
    std::vector<std::uint32_t>().swap(part.word);
    std::vector<std::uint32_t>().swap(part.begin);
    std::vector<std::uint32_t>().swap(part.entries);
  }
  words.begin.push_back(static_cast<std::uint32_t>(words.entries.size()));
  words.values.resize(known);
  inNumberedStretches(side, count, stretches, [&](std::size_t piece, std::size_t, std::size_t) {
    const Part& part = parts[piece];
    for (std::size_t j = 0; j < part.shares.size(); ++j) {
      const std::size_t k = part.firstKnown + j;
      words.values[k] = valuesOf(
          part.shares[j],
          std::span(words.entries).subspan(words.begin[k], words.begin[k + 1] - words.begin[k]));
    }
  });
  return words;
}

void FrequencyModel::addPairs(const ListWords& words, PhraseScores& scores) const {
  const std::size_t known = words.word.size();
  // The known words of the list that take their counts from each entry a pair ends in. Those
  // of a short list's few entries are all kept (an entry no pair ends in is never looked up);
  // a long list's only once a pass over every pair of the model has found the entries pairs end
  // in, which takes longer than the scores of a short list.
  const bool fewEntries = words.entries.size() * 8 < entries_.size();
  std::vector<bool> ends;
  if (!fewEntries) {
    ends.assign(entries_.size(), false);
    for (const Entry& entry : entries_) {
      for (const Follower& follower : followersOf(entry)) ends[follower.entry] = true;
    }
  }
  std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> users;
  for (std::uint32_t k = 0; k < known; ++k) {
    for (std::size_t at = words.begin[k]; at < words.begin[k + 1]; ++at) {
      if (fewEntries || ends[words.entries[at]]) users[words.entries[at]].push_back(k);
    }
  }
  // Keyed by the known words' places, not by their indices in the list.
  std::unordered_map<std::uint64_t, double> kept;
  for (std::uint32_t k = 0; k < known; ++k) {
    for (std::size_t at = words.begin[k]; at < words.begin[k + 1]; ++at) {
      for (const Follower& follower : followersOf(entries_[words.entries[at]])) {
        const auto following = users.find(follower.entry);
        if (following == users.end()) continue;
        for (const std::uint32_t l : following->second) {
          kept[PhraseScores::pairKey(k, l)] += follower.kept;
        }
      }
    }
  }
  for (const auto& [key, share] : kept) {
    const WordValues& from = words.values[key >> 32];
    const WordValues& to = words.values[key & 0xffffffffu];
    // P(w | v) = (max(c(v w) - D, 0) / c(v) + lambda(v) counted(w)) x spelling(w); a pair
    // counted 0 from a word counted 0 keeps the backoff alone.
    const double own = from.history > 0 ? share / from.history : 0;
    const double p = own + from.interpolation * to.counted;
    const std::uint32_t i = words.word[key >> 32];
    const std::uint32_t j = words.word[key & 0xffffffffu];
    scores.addPair(i, j, Score::ofValue(p) + to.spellingScore + tokenCost());
  }
}

PhraseScores FrequencyModel::scoresFor(
    std::size_t count, const std::function<std::string_view(std::uint32_t)>& word) const {
  return scoresOf(count, listWordsOf(count, word));
}

PhraseScores FrequencyModel::scoresFor(const PhraseWords& list, SideBySide& side,
                                       std::size_t leastStretch) const {
  return scoresOf(list.size(), listWordsOf(
                                   list.size(), [&](std::uint32_t index) { return list[index]; },
                                   &side, leastStretch));
}

PhraseScores FrequencyModel::lastScoresFor(const PhraseWords& list, SideBySide* side) {
  const ListWords words = listWordsOf(
      list.size(), [&](std::uint32_t index) { return list[index]; },
      list.size() >= kShareOutFrom ? side : nullptr);
  dropLookups();
  return scoresOf(list.size(), words);
}

void FrequencyModel::dropLookups() {
  bySmall_ = FlatWordsView();
  byFolded_ = FlatWordsView();
  byFoldedBegin_ = {};
  byFoldedEntries_ = {};
  spellingText_ = {};
  spellings_ = {};
  spellingBegin_ = {};
  if (!held_) return;
  // Moved over or swapped out, not cleared: that would keep their room.
  held_->bySmall = FlatWords();
  held_->byFolded = FlatWords();
  std::vector<std::uint32_t>().swap(held_->byFoldedBegin);
  std::vector<std::uint32_t>().swap(held_->byFoldedEntries);
  std::vector<char>().swap(held_->spellingText);
  std::vector<SpellingCount>().swap(held_->spellings);
  std::vector<std::uint32_t>().swap(held_->spellingBegin);
}

PhraseScores FrequencyModel::scoresOf(std::size_t count, const ListWords& words) const {
  PhraseScores scores;
  scores.reserve(count);
  const Score digit = Score::of(settings_.digitLog10);
  const Score number = Score::of(settings_.numberLog10) + digit + tokenCost();
  scores.setDigits(number, digit, number + Score::of(settings_.numberFirstLog10));
  const auto lowerOf = [&](const WordValues& values) {
    return values.countedScore + values.spellingScore + tokenCost();
  };
  const auto backoffOf = [](const WordValues& values) { return values.interpolationScore; };
  // A word's first value is its lower one: the counts hold no pairs from the start.
  const Score unknownLower = lowerOf(words.unknown);
  const Score unknownBackoff = backoffOf(words.unknown);
  std::size_t k = 0;
  std::optional<std::uint32_t> firstUnknown;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (k < words.word.size() && words.word[k] == i) {
      const Score lower = lowerOf(words.values[k]);
      scores.addWord(lower, lower, backoffOf(words.values[k]));
      ++k;
    } else if (firstUnknown) {
      scores.addWordAs(*firstUnknown);
    } else {
      firstUnknown = i;
      scores.addWord(unknownLower, unknownLower, unknownBackoff);
    }
  }
  addPairs(words, scores);
  scores.finish();
  return scores;
}

namespace {

// The numbers and arrays of the model's bytes, one after another, each array's count (a 64-bit
// number) then its items, the next number or count starting at a multiple of 8 bytes.
class ByteWriter {
 public:
  template <typename T>
  void put(const T& value) {
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % 8 == 0);
    bytes_.append(reinterpret_cast<const char*>(&value), sizeof value);
  }
  template <typename T>
  void putAll(std::span<const T> values) {
    static_assert(std::is_trivially_copyable_v<T>);
    put(std::uint64_t{values.size()});
    bytes_.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
    bytes_.append((8 - bytes_.size() % 8) % 8, '\0');
  }
  std::string take() { return std::move(bytes_); }

 private:
  std::string bytes_;
};

// Reads them back where they lie: the start of the bytes must be aligned to 8 bytes.
class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}
  template <typename T>
  bool get(T& value) {
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % 8 == 0);
    if (bytes_.size() < sizeof value) return false;
    std::memcpy(&value, bytes_.data(), sizeof value);
    bytes_.remove_prefix(sizeof value);
    return true;
  }
  // A count, then that many items: none when the bytes are fewer or not aligned for them.
  template <typename T>
  bool getAll(std::span<const T>& values) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::uint64_t count = 0;
    if (!get(count) || count > bytes_.size() / sizeof(T)) return false;
    if (reinterpret_cast<std::uintptr_t>(bytes_.data()) % alignof(T) != 0) return false;
    const std::size_t size = static_cast<std::size_t>(count) * sizeof(T);
    values = std::span(reinterpret_cast<const T*>(bytes_.data()), static_cast<std::size_t>(count));
    const std::size_t padded = std::min(bytes_.size(), size + (8 - size % 8) % 8);
    bytes_.remove_prefix(padded);
    return true;
  }
  bool getText(std::string_view& text) {
    std::span<const char> chars;
    if (!getAll(chars)) return false;
    text = std::string_view(chars.data(), chars.size());
    return true;
  }
  bool atEnd() const { return bytes_.empty(); }

 private:
  std::string_view bytes_;
};

// Whether `begin` is where the groups of `items` items begin and end: 0 first, never going back,
// `items` last.
bool areGroups(std::span<const std::uint32_t> begin, std::size_t items) {
  if (begin.empty() || begin.front() != 0 || begin.back() != items) return false;
  return std::is_sorted(begin.begin(), begin.end());
}

// Whether every text of `words` is UTF-8 without a control character or a blank: what a word
// of a list may be.
bool areWordTexts(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte > 0x20 && byte < 0x7F) {
      ++at;
      continue;
    }
    const auto c = text::nextUtf8(text, at);
    if (!c || *c < 0x20 || (*c >= 0x7F && *c <= 0x9F) || text::isBlank(*c)) return false;
  }
  return true;
}

bool sameSettings(const ModelSettings& a, const ModelSettings& b) {
  const double first[] = {a.unknownShare,     a.leastSpellingShare, a.numberLog10,
                          a.numberFirstLog10, a.digitLog10,         a.tokenCostLog10,
                          a.defaultDiscount};
  const double second[] = {b.unknownShare,     b.leastSpellingShare, b.numberLog10,
                           b.numberFirstLog10, b.digitLog10,         b.tokenCostLog10,
                           b.defaultDiscount};
  return std::memcmp(first, second, sizeof first) == 0;
}

}  // namespace

std::string FrequencyModel::bytes() const {
  static_assert(sizeof(Entry) == 40 && sizeof(SpellingCount) == 16 && sizeof(Follower) == 16,
                "records without padding, kept as they are held");
  ByteWriter out;
  out.put(settings_);
  out.put(total_);
  out.put(unknownCount_);
  out.putAll(entries_);
  out.putAll(std::span(bySmall_.text()));
  out.putAll(bySmall_.offsets());
  out.putAll(bySmall_.slots());
  out.putAll(std::span(spellingText_));
  out.putAll(spellings_);
  out.putAll(spellingBegin_);
  out.putAll(followers_);
  out.putAll(followerBegin_);
  out.putAll(std::span(byFolded_.text()));
  out.putAll(byFolded_.offsets());
  out.putAll(byFolded_.slots());
  out.putAll(byFoldedBegin_);
  out.putAll(byFoldedEntries_);
  return out.take();
}

std::optional<FrequencyModel> FrequencyModel::fromBytes(std::string_view bytes,
                                                        std::shared_ptr<const void> owner,
                                                        const ModelSettings& settings) {
  ByteReader in(bytes);
  FrequencyModel model;
  // Every count and share the model holds is a finite number, never below 0.
  const auto finite = [](double value) { return std::isfinite(value) && value >= 0; };
  if (!in.get(model.settings_) || !sameSettings(model.settings_, settings)) return std::nullopt;
  if (!in.get(model.total_) || !in.get(model.unknownCount_) || !finite(model.total_) ||
      !finite(model.unknownCount_)) {
    return std::nullopt;
  }
  const auto lookup = [&](FlatWordsView& words) {
    std::string_view text;
    std::span<const std::uint32_t> offsets;
    std::span<const std::uint64_t> slots;
    if (!in.getText(text) || !in.getAll(offsets) || !in.getAll(slots)) return false;
    auto read = FlatWordsView::of(text, offsets, slots);
    if (!read || !areWordTexts(read->text())) return false;
    words = *read;
    return true;
  };
  if (!in.getAll(model.entries_) || !lookup(model.bySmall_) ||
      model.bySmall_.size() != model.entries_.size() || !in.getText(model.spellingText_) ||
      !in.getAll(model.spellings_) || !in.getAll(model.spellingBegin_) ||
      !areGroups(model.spellingBegin_, model.spellings_.size()) || !in.getAll(model.followers_) ||
      !in.getAll(model.followerBegin_) ||
      !areGroups(model.followerBegin_, model.followers_.size()) || !lookup(model.byFolded_) ||
      !in.getAll(model.byFoldedBegin_) || !in.getAll(model.byFoldedEntries_) ||
      model.byFoldedBegin_.size() != model.byFolded_.size() + 1 ||
      !areGroups(model.byFoldedBegin_, model.byFoldedEntries_.size()) || !in.atEnd()) {
    return std::nullopt;
  }
  const std::size_t entries = model.entries_.size();
  const auto inGroups = [](std::uint32_t group, std::span<const std::uint32_t> begin) {
    return group == kNone || group + std::size_t{1} < begin.size();
  };
  for (const Entry& entry : model.entries_) {
    if (!finite(entry.count) || !finite(entry.asSmall) || !finite(entry.pairTotal) ||
        !finite(entry.pairRemoved) || !inGroups(entry.spellings, model.spellingBegin_) ||
        !inGroups(entry.next, model.followerBegin_)) {
      return std::nullopt;
    }
  }
  for (const SpellingCount& spelling : model.spellings_) {
    if (spelling.begin > spelling.end || spelling.end > model.spellingText_.size() ||
        !finite(spelling.count)) {
      return std::nullopt;
    }
  }
  for (const Follower& follower : model.followers_) {
    if (follower.entry >= entries || follower.filler != 0 || !finite(follower.kept)) {
      return std::nullopt;
    }
  }
  for (const std::uint32_t entry : model.byFoldedEntries_) {
    if (entry >= entries) return std::nullopt;
  }
  model.owner_ = std::move(owner);
  return model;
}

}  // namespace digilex::words
