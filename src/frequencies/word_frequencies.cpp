/*
 * Reads counts of words and word pairs from text, keeps them in hashed tables and writes them out
 * as a model. Both reading functions hand a LineReader to FrequencyParser, which settles on a
 * plain list or a model at the first line that is not blank and throws FrequencyError where the
 * format is broken. A pair is two 32-bit word indexes packed in one 64-bit key; keys and counts
 * lie side by side in vectors, and a separate slot table leads from a key's hash to its position,
 * so it must be rebuilt when positions change. The model is written in byte order, whatever order
 * the counts came in.
 */
#include "frequencies/word_frequencies.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "text/code_page_437.h"
#include "text/message.h"
#include "words_file/file_descriptor.h"
#include "words_file/line_reader.h"

namespace digilex::words {

namespace {

// Compares against the room left instead of adding first, since an unsigned sum would wrap round
// to a small count; past the limit the result stays at UINT64_MAX.
std::uint64_t saturatingSum(std::uint64_t a, std::uint64_t b) {
  return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

// Drops carriage returns as well as blanks, so that lines ended by CR LF read like those ended by
// LF. The result is a view into the same bytes.
std::string_view trimmed(std::string_view line) {
  while (!line.empty() && (isBlank(line.front()) || line.front() == '\r')) line.remove_prefix(1);
  while (!line.empty() && (isBlank(line.back()) || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

// The fields of a line, split at runs of blanks and TABs: at most three are kept, and whether
// there were more.
struct Fields {
  std::array<std::string_view, 3> field;
  std::size_t size = 0;  // 4: more than three
  std::string_view operator[](std::size_t i) const { return field[i]; }
};

Fields fieldsOf(std::string_view line) {
  Fields fields;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && isBlank(line[at])) ++at;
    if (at == line.size()) break;
    // A fourth field is only noted, by a size of 4, and the rest of the line is not split: callers
    // compare the size with the number they expect.
    if (fields.size == fields.field.size()) {
      ++fields.size;
      break;
    }
    std::size_t end = at;
    while (end < line.size() && !isBlank(line[end])) ++end;
    fields.field[fields.size++] = line.substr(at, end - at);
    at = end;
  }
  return fields;
}

// What is wrong with the bytes of a line, if anything: not UTF-8, or a control character (C0
// but the TAB that separates fields, DEL or C1).
const char* lineProblem(std::string_view line) {
  for (std::size_t at = 0; at < line.size();) {
    const auto byte = static_cast<unsigned char>(line[at]);
    // Printable ASCII needs no decoding; everything else, the TAB included, goes through nextUtf8,
    // which moves `at` on. The C1 controls take two bytes in UTF-8 and can only be told once
    // decoded.
    if (byte >= 0x20 && byte < 0x7F) {
      ++at;
      continue;
    }
    const auto c = text::nextUtf8(line, at);
    if (!c) return "not UTF-8";
    if ((*c < 0x20 && *c != '\t') || (*c >= 0x7F && *c <= 0x9F)) {
      return "a control character in a word";
    }
  }
  return nullptr;
}

// The markers of a model's sentences and classes, which are no words.
bool isMarker(std::string_view token) {
  return token == "<s>" || token == "</s>" || token == "<unk>" || token == "<num>";
}

// Reads a text line by line, for either format.
class FrequencyParser {
 public:
  // No line of either format is this long; a longer one is refused before it is all read, so
  // that memory stays small whatever the file (a device that never ends a line).
  static constexpr std::size_t kLongestLine = 64 * 1024;

  // `bytes`: the size of the input, when it is known.
  FrequencyParser(std::string_view name, std::uint64_t bytes) : name_(name), bytes_(bytes) {}

  // The counts of the lines of `lines`.
  WordFrequencies read(LineReader& lines) {
    std::string_view text;
    bool tooLong = false;
    while (lines.next(text, tooLong)) {
      ++line_;
      if (tooLong) fail(text::Message("a line longer than ") << kLongestLine << " bytes");
      constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
      if (line_ == 1 && text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
      }
      // Blank lines are skipped in both formats but still counted in line_, so that messages give
      // the line's place in the file.
      const std::string_view line = trimmed(text);
      if (!line.empty()) take(line);
    }
    // Fewer than kPending pairs may still be waiting after the last line; without this call they
    // would be missing from the counts.
    addPending();
    if (model_ && state_ != State::kEnded) fail("the model ends without \\end\\");
    // Frequencies that rank nothing would be taken for some: every phrase scored the same.
    if (frequencies_.words.size() == 0) failWhole("holds no word with its count");
    // Single counts of 0 are accepted; only a file in which every word has 0 is refused.
    bool anyCounted = false;
    for (const auto& [word, count] : frequencies_.words) anyCounted = anyCounted || count != 0;
    if (!anyCounted) failWhole("counts every word 0: there are no frequencies to rank by");
    // The counts are moved out, so a parser serves for one input only.
    return std::move(frequencies_);
  }

 private:
  // States only move forward. A plain list goes from kStart to kWords and stays there; a model
  // goes through kCounts and kWords, then kPairs if it has that section, to kEnded.
  enum class State { kStart, kCounts, kWords, kPairs, kEnded };

  // What is wrong with the file as a whole.
  [[noreturn]] void failWhole(const text::Message& problem) const {
    throw FrequencyError(text::Message() << text::shown(name_) << ": " << problem);
  }

  [[noreturn]] void fail(const text::Message& problem) const {
    throw FrequencyError(text::Message()
                         << text::shown(name_) << ": line " << line_ << ": " << problem);
  }

  void take(std::string_view line) {
    if (const char* problem = lineProblem(line)) fail(text::Message::own(problem));
    if (state_ == State::kStart) {
      model_ = line == "\\data\\";
      if (model_) {
        state_ = State::kCounts;
        return;
      }
      state_ = State::kWords;
    }
    if (!model_) return takePlainLine(line);
    if (line.front() == '\\') return takeHeader(line);
    switch (state_) {
      case State::kCounts:
        return takeDeclaredCount(line);
      case State::kWords:
        return takeModelWord(line);
      case State::kPairs:
        return takeModelPair(line);
      // Of the states left, only kEnded can get here: kStart was left above.
      default:
        fail("text after \\end\\");
    }
  }

  std::uint64_t countOf(std::string_view field) const {
    if (field.empty() ||
        !std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      fail(text::Message("the count ") << text::shown(field, 40) << " is not a whole number");
    }
    std::uint64_t count = 0;
    for (const char c : field) {
      const auto digit = static_cast<std::uint64_t>(c - '0');
      // Checked before multiplying, which could wrap. UINT64_MAX ends in ...1615: after
      // 1844674407370955161 a digit 5 still fits, as (UINT64_MAX - 5) / 10 is that very number,
      // while for a 6 the quotient is one less and the count is refused.
      if (count > (UINT64_MAX - digit) / 10)
        fail(text::Message("the count ") << text::shown(field, 40) << " is too large");
      count = count * 10 + digit;
    }
    return count;
  }

  // A plain line has the word first and the count second, the reverse of a model's line.
  void takePlainLine(std::string_view line) {
    if (line.front() == '\\') fail("a model's header where a word and its count belong");
    const auto fields = fieldsOf(line);
    if (fields.size == 1) fail("a word without its count");
    if (fields.size > 2) fail("more than a word and its count");
    const std::uint64_t count = countOf(fields[1]);
    // A marker's count has been checked like any other by now; the entry is then left out.
    if (!isMarker(fields[0])) frequencies_.addWord(fields[0], count);
  }

  void takeHeader(std::string_view line) {
    if (line == "\\data\\") fail("a second \\data\\");
    if (line == "\\1-grams:") {
      if (state_ != State::kCounts) fail("\\1-grams: out of place");
      if (!declared_[0]) fail("\\1-grams: without its ngram 1= line");
      state_ = State::kWords;
      return;
    }
    if (line == "\\2-grams:") {
      if (state_ != State::kWords) fail("\\2-grams: out of place");
      // The words' section is over, so its lines are checked against the declaration before the
      // next begins. declared_[0] is set here, as \1-grams: was refused without it.
      endSection(0);
      if (!declared_[1]) fail("\\2-grams: without its ngram 2= line");
      state_ = State::kPairs;
      return;
    }
    if (line == "\\end\\") {
      if (state_ != State::kWords && state_ != State::kPairs) fail("\\end\\ out of place");
      endSection(state_ == State::kWords ? 0 : 1);
      if (state_ == State::kWords && declared_[1] && *declared_[1] != 0) {
        fail("the model declares word pairs but has no \\2-grams: section");
      }
      state_ = State::kEnded;
      return;
    }
    // Higher orders from 3 to 9 get a message of their own; \10-grams: ends up as an unknown
    // header.
    if (line.size() > 2 && line[1] >= '3' && line[1] <= '9' && line.ends_with("-grams:")) {
      fail("only words and word pairs (1-grams and 2-grams) are read");
    }
    fail(text::Message("an unknown header ") << text::shown(line, 40));
  }

  void takeDeclaredCount(std::string_view line) {
    const auto fields = fieldsOf(line);
    constexpr std::string_view kNgram = "ngram";
    // Any line not made of "ngram" and one more field leaves this empty, so the search for "="
    // refuses it too: "ngram 1 = 5" fails because of its blanks.
    const std::string_view declaration = fields.size == 2 && fields[0] == kNgram ? fields[1] : "";
    const std::size_t equals = declaration.find('=');
    if (equals == std::string_view::npos) fail("expected a line ngram N=COUNT");
    const std::string_view order = declaration.substr(0, equals);
    if (order != "1" && order != "2") fail("only words and word pairs (ngram 1 and 2) are read");
    auto& declared = declared_[order == "1" ? 0 : 1];
    if (declared) fail(text::Message("a second ngram ") << text::shown(order) << "= line");
    declared = countOf(declaration.substr(equals + 1));
    // Room for what the header declares, up to what the input's size can hold (a line of a
    // word takes 4 bytes at least, one of a pair 6), or else a size that any input may ask for.
    constexpr std::uint64_t kMostRoom = 1 << 18;
    const std::uint64_t most = std::max(kMostRoom, bytes_ / (order == "1" ? 4 : 6));
    // The declared number is not trusted for memory: an input of 1,000 bytes that declares
    // 9,000,000,000 words gets room for 262,144. This is only room to start with; whether the
    // number is true is checked in endSection.
    const auto room = static_cast<std::size_t>(std::min<std::uint64_t>(*declared, most));
    if (order == "1") frequencies_.words.reserve(room);
    if (order == "2") frequencies_.pairs.reserve(room);
  }

  void endSection(std::size_t order) {
    if (*declared_[order] != seen_[order]) {
      fail(text::Message("the \\")
           << order + 1 << "-grams: section has " << seen_[order] << " lines where ngram "
           << order + 1 << "= says " << *declared_[order]);
    }
  }

  // Such a line would fail as an entry as well, "ngram" being no count; testing first gives a
  // message that names the mistake.
  void failOnDeclaredCount(std::string_view line) const {
    if (line.starts_with("ngram ")) fail("an ngram line out of place");
  }

  void takeModelWord(std::string_view line) {
    failOnDeclaredCount(line);
    const auto fields = fieldsOf(line);
    if (fields.size != 2) fail("expected COUNT WORD");
    const std::uint64_t count = countOf(fields[0]);
    // Counted before markers are sorted out, since the declared number includes their lines.
    ++seen_[0];
    if (!isMarker(fields[1])) frequencies_.addWord(fields[1], count);
  }

  void takeModelPair(std::string_view line) {
    failOnDeclaredCount(line);
    const auto fields = fieldsOf(line);
    if (fields.size != 3) fail("expected COUNT WORD WORD");
    const std::uint64_t count = countOf(fields[0]);
    ++seen_[1];
    if (!isMarker(fields[1]) && !isMarker(fields[2])) {
      PairCounts& pairs = frequencies_.pairs;
      // The first word's index fills the high 32 bits and the second's the low ones: words 2 and 5
      // give 2 * 4294967296 + 5 = 8589934597. The indexes are those of the pairs' own word table,
      // so a pair may name a word that the 1-grams lack.
      pending_.push_back(
          {std::uint64_t{pairs.wordIndex(fields[1])} << 32 | pairs.wordIndex(fields[2]), count});
      if (pending_.size() == kPending) addPending();
    }
  }

  // The pairs read and not yet added: added some at a time, so that their places in the
  // lookup are fetched side by side.
  static constexpr std::size_t kPending = 256;
  void addPending() {
    frequencies_.pairs.addIndexed(pending_);
    pending_.clear();
  }

  std::string name_;
  std::uint64_t bytes_ = 0;
  std::size_t line_ = 0;
  bool model_ = false;
  State state_ = State::kStart;
  // Index 0 is for words, 1 for pairs. Empty means that no ngram line was met, which differs from
  // a declared 0.
  std::optional<std::uint64_t> declared_[2];
  std::uint64_t seen_[2] = {0, 0};
  WordFrequencies frequencies_;
  std::vector<PairCounts::IndexedPair> pending_;
};

}  // namespace

void SpellingCounts::add(std::string_view spelling, std::uint64_t count) {
  const auto index = spellings_.add(spelling);
  if (!index) return;
  // counts_ runs parallel to spellings_, so a new spelling's index is just the size of counts_ and
  // its count is appended. A spelling met again has its count added to the one it has.
  if (*index == counts_.size()) {
    counts_.push_back(count);
  } else {
    counts_[*index] = saturatingSum(counts_[*index], count);
  }
}

void SpellingCounts::reserve(std::size_t count) {
  spellings_.reserve(count, count * 8);
  counts_.reserve(count);
}

std::optional<std::uint64_t> SpellingCounts::find(std::string_view spelling) const {
  const auto index = spellings_.find(spelling);
  if (!index) return std::nullopt;
  return counts_[*index];
}

// Compares without regard to the order in which spellings were added: with equal sizes and no
// spelling held twice, finding each one of this side in the other is enough. A missing spelling
// gives an empty optional, which equals no count.
bool SpellingCounts::operator==(const SpellingCounts& other) const {
  if (size() != other.size()) return false;
  for (std::size_t i = 0; i < size(); ++i) {
    if (other.find(spellings_[i]) != counts_[i]) return false;
  }
  return true;
}

namespace {

// Spreads both words over the whole hash, whose low bits choose the slot and whose high 32 bits
// become the tag. Taken raw, the key's low bits are the second word's index, and all pairs ending
// in one word would crowd together.
std::uint64_t hashOfKey(std::uint64_t key) {
  key ^= key >> 31;
  key *= 0x9E3779B97F4A7C15ull;
  key ^= key >> 29;
  key *= 0xBF58476D1CE4E5B9ull;
  return key ^ (key >> 32);
}

}  // namespace

// Finds the slot that holds `key`, or the empty one where it belongs, stepping on from the hash's
// place and wrapping at the end. A slot holds the hash's high half as a tag and the key's position
// plus 1 in its low half; 0 is empty. The number of slots must be a power of two for the mask to
// work, and one must be empty or the search for an absent key would not end.
std::size_t PairCounts::slotFor(std::uint64_t key, std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  const std::uint64_t tag = hash & 0xFFFFFFFF00000000u;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const std::uint64_t taken = slots_[slot];
    if (taken == 0) return slot;
    // The tag spares most reads of keys_ for other pairs' slots; equal tags can still belong to
    // different keys, so the key itself decides.
    if ((taken & 0xFFFFFFFF00000000u) == tag && keys_[(taken & 0xFFFFFFFFu) - 1] == key) {
      return slot;
    }
  }
}

// Rebuilds the slots from keys_, whose order and positions stay as they are. `slots` must be a
// power of two, larger than the number of keys.
void PairCounts::grow(std::size_t slots) {
  slots_.assign(slots, 0);
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    const std::uint64_t hash = hashOfKey(keys_[i]);
    slots_[slotFor(keys_[i], hash)] = (hash & 0xFFFFFFFF00000000u) | (i + 1);
  }
}

void PairCounts::reserve(std::size_t count) {
  keys_.reserve(count);
  counts_.reserve(count);
  // At most half the slots are to be taken: 100 pairs need 200, so 256 are made. A table that is
  // already larger is kept.
  std::size_t slots = 16;
  while (slots < count * 2) slots *= 2;
  if (slots > slots_.size()) grow(slots);
}

void PairCounts::add(std::string_view first, std::string_view second, std::uint64_t count) {
  const std::uint64_t key = std::uint64_t{words_.add(first)} << 32 | words_.add(second);
  // Grown before the key is looked up, even if the pair turns out to be known. With 16 slots, 8
  // pairs fit; the next call finds (8 + 1) * 2 = 18 and doubles them to 32.
  if ((keys_.size() + 1) * 2 > slots_.size()) grow(slots_.empty() ? 16 : slots_.size() * 2);
  addKey(key, hashOfKey(key), count);
}

// Adds pairs whose keys are made of this object's own word indexes. Room is made first as if every
// pair were new, so the slots do not move while prefetched places are in use.
void PairCounts::addIndexed(std::span<const IndexedPair> pairs) {
  std::size_t slots = slots_.empty() ? 16 : slots_.size();
  while ((keys_.size() + pairs.size()) * 2 > slots) slots *= 2;
  if (slots != slots_.size()) grow(slots);
  constexpr std::size_t kMost = 64;
  std::uint64_t hashes[kMost];
  for (std::size_t from = 0; from < pairs.size(); from += kMost) {
    const std::size_t count = std::min(kMost, pairs.size() - from);
    for (std::size_t i = 0; i < count; ++i) {
      hashes[i] = hashOfKey(pairs[from + i].key);
      // Only a hint to the processor: the slots of up to 64 pairs are fetched together while
      // hashing goes on, so that the second loop waits less for memory.
      __builtin_prefetch(&slots_[hashes[i] & (slots_.size() - 1)]);
    }
    for (std::size_t i = 0; i < count; ++i) {
      addKey(pairs[from + i].key, hashes[i], pairs[from + i].count);
    }
  }
}

// Never grows the table: the caller must have made room for one more key.
void PairCounts::addKey(std::uint64_t key, std::uint64_t hash, std::uint64_t count) {
  const std::size_t slot = slotFor(key, hash);
  if (slots_[slot] != 0) {
    std::uint64_t& sum = counts_[(slots_[slot] & 0xFFFFFFFFu) - 1];
    sum = saturatingSum(sum, count);
    return;
  }
  keys_.push_back(key);
  counts_.push_back(count);
  // keys_.size() is read after the push, so it is the new key's position plus 1, as slotFor
  // expects.
  slots_[slot] = (hash & 0xFFFFFFFF00000000u) | keys_.size();
}

void PairCounts::addAll(const PairCounts& other) {
  // Translates the other table's word indexes into this one's: the same word usually has a
  // different number in each, so keys cannot be copied as they are.
  std::vector<std::uint32_t> index(other.words_.size());
  for (std::uint32_t word = 0; word < index.size(); ++word) {
    index[word] = words_.add(other.words_[word]);
  }
  constexpr std::size_t kBatch = 4096;
  std::vector<IndexedPair> batch;
  batch.reserve(kBatch);
  for (std::size_t i = 0; i < other.size(); ++i) {
    batch.push_back(
        {std::uint64_t{index[other.first(i)]} << 32 | index[other.second(i)], other.counts_[i]});
    // The second condition adds the last batch, which is seldom full.
    if (batch.size() == kBatch || i + 1 == other.size()) {
      addIndexed(batch);
      batch.clear();
    }
  }
}

// Moves the kept pairs to the front in their order: counts 1, 4, 1, 2 become 4, 2, and 2 is
// returned. The words stay, so indexes given out before still hold. A dropped pair that comes
// again starts from its new count alone.
std::size_t PairCounts::dropSeenOnce() {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    if (counts_[i] == 1) continue;
    keys_[kept] = keys_[i];
    counts_[kept] = counts_[i];
    ++kept;
  }
  const std::size_t dropped = keys_.size() - kept;
  keys_.resize(kept);
  counts_.resize(kept);
  // The same number of slots, but filled anew: the old ones point to positions that have shifted
  // or are gone.
  grow(slots_.size());
  return dropped;
}

// Splits the key at its first blank; without one, the second word is empty. Unlike a standard
// map's emplace, it adds the count to a pair already there.
void PairCounts::emplace(std::string_view key, std::uint64_t count) {
  const std::size_t blank = key.find(' ');
  add(key.substr(0, blank), blank == std::string_view::npos ? "" : key.substr(blank + 1), count);
}

std::optional<std::uint64_t> PairCounts::find(std::string_view first,
                                              std::string_view second) const {
  const auto a = words_.find(first);
  const auto b = words_.find(second);
  // A word unknown to the table is in no pair. slotFor needs at least one slot, so an empty table
  // is ruled out first.
  if (!a || !b || slots_.empty()) return std::nullopt;
  const std::uint64_t key = std::uint64_t{*a} << 32 | *b;
  const std::uint64_t taken = slots_[slotFor(key, hashOfKey(key))];
  if (taken == 0) return std::nullopt;
  return counts_[(taken & 0xFFFFFFFFu) - 1];
}

std::size_t PairCounts::count(std::string_view key) const {
  const std::size_t blank = key.find(' ');
  if (blank == std::string_view::npos) return 0;
  return find(key.substr(0, blank), key.substr(blank + 1)) ? 1 : 0;
}

std::uint64_t PairCounts::at(std::string_view key) const {
  const std::size_t blank = key.find(' ');
  const auto found = blank == std::string_view::npos
                         ? std::nullopt
                         : find(key.substr(0, blank), key.substr(blank + 1));
  if (!found) throw std::out_of_range("no such pair");
  return *found;
}

// Only indexes are stored, so the key's text is put together at each dereference and returned by
// value.
std::pair<std::string, std::uint64_t> PairCounts::Iterator::operator*() const {
  return {WordFrequencies::pairKey(pairs_->words_[pairs_->first(at_)],
                                   pairs_->words_[pairs_->second(at_)]),
          pairs_->counts_[at_]};
}

bool PairCounts::operator==(const PairCounts& other) const {
  if (size() != other.size()) return false;
  for (std::size_t i = 0; i < size(); ++i) {
    // Compared by the words' text, as their indexes depend on the order in which each side met
    // them.
    if (other.find(words_[first(i)], words_[second(i)]) != counts_[i]) return false;
  }
  return true;
}

void WordFrequencies::addWord(std::string_view word, std::uint64_t count) {
  words.add(word, count);
}

void WordFrequencies::addPair(std::string_view first, std::string_view second,
                              std::uint64_t count) {
  pairs.add(first, second, count);
}

WordFrequencies parseFrequencies(std::string_view text, std::string_view name) {
  LineReader lines(text, FrequencyParser::kLongestLine);
  return FrequencyParser(name, text.size()).read(lines);
}

WordFrequencies readFrequencies(const std::filesystem::path& file) {
  const FileDescriptor fd = FileDescriptor::openForReading(file);
  if (!fd.open()) throw std::system_error(errno, std::generic_category(), file.string());
  LineReader lines(fd.get(), FrequencyParser::kLongestLine, file.string());
  struct stat status {};
  // Only a regular file's size says how much can be read. For a pipe or a device 0 stands for
  // unknown, and the parser's fixed limit alone bounds the room reserved.
  const std::uint64_t bytes =
      ::fstat(fd.get(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0
          ? static_cast<std::uint64_t>(status.st_size)
          : 0;
  return FrequencyParser(file.string(), bytes).read(lines);
}

namespace {

void appendCount(std::string& text, std::uint64_t count) {
  // The largest 64-bit count has 20 digits. to_chars writes no closing zero, so the end it returns
  // gives the length.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, count).ptr;
  text.append(digits, end);
}

}  // namespace

std::string modelText(const WordFrequencies& frequencies) {
  std::string text = "\\data\\\nngram 1=" + std::to_string(frequencies.words.size()) +
                     "\nngram 2=" + std::to_string(frequencies.pairs.size()) + "\n\n\\1-grams:\n";
  std::vector<std::pair<std::string_view, std::uint64_t>> words;
  words.reserve(frequencies.words.size());
  for (const auto& [word, count] : frequencies.words) words.emplace_back(word, count);
  std::sort(words.begin(), words.end());
  for (const auto& [word, count] : words) {
    appendCount(text, count);
    text += ' ';
    text += word;
    text += '\n';
  }
  text += "\n\\2-grams:\n";
  // The pairs in the byte order of their keys: that of their words' places in byte order, as no
  // word holds a byte below the blank between them (the blank and control characters end
  // words).
  const PairCounts& pairs = frequencies.pairs;
  const FlatWords& pairWords = pairs.words();
  std::vector<std::uint32_t> byText(pairWords.size());
  for (std::uint32_t i = 0; i < byText.size(); ++i) byText[i] = i;
  std::sort(byText.begin(), byText.end(),
            [&](std::uint32_t a, std::uint32_t b) { return pairWords[a] < pairWords[b]; });
  // The inverse of byText. For words c, a, b, byText is 1, 2, 0 and place is 2, 0, 1: the pair "a
  // c" sorts by the places 0 and 2.
  std::vector<std::uint32_t> place(pairWords.size());
  for (std::uint32_t at = 0; at < byText.size(); ++at) place[byText[at]] = at;
  std::vector<std::pair<std::uint64_t, std::uint32_t>> order;  // the places of its words, pair
  order.reserve(pairs.size());
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    order.emplace_back(std::uint64_t{place[pairs.first(i)]} << 32 | place[pairs.second(i)],
                       static_cast<std::uint32_t>(i));
  }
  // Sorts by one number a pair instead of comparing two strings; the pair's position travels along
  // to find its count and words again.
  std::sort(order.begin(), order.end());
  for (const auto& [places, i] : order) {
    appendCount(text, pairs.countAt(i));
    text += ' ';
    text += pairWords[pairs.first(i)];
    text += ' ';
    text += pairWords[pairs.second(i)];
    text += '\n';
  }
  // FrequencyParser refuses a model without this last header, so a text cut short is noticed when
  // read back.
  text += "\n\\end\\\n";
  return text;
}

}  // namespace digilex::words
