#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "words_file/words_file_reader.h"

namespace digilex::words {

class SideBySide;
struct NotUtf8Lines;

// What a WordFilter is (see addListWords).
using WordFilter = std::function<bool(std::string_view word)>;

// Slots of 8 bytes, each 0 when made, taken from the system as zeroed memory: of a large
// table, only the pages that a slot is written to take room in memory.
class ZeroedSlots {
 public:
  ZeroedSlots() = default;
  // Throws std::bad_alloc when there is no room for them.
  explicit ZeroedSlots(std::size_t count);
  ZeroedSlots(const ZeroedSlots& other);
  ZeroedSlots& operator=(const ZeroedSlots& other);
  ZeroedSlots(ZeroedSlots&& other) noexcept { swap(other); }
  ZeroedSlots& operator=(ZeroedSlots&& other) noexcept {
    ZeroedSlots(std::move(other)).swap(*this);
    return *this;
  }
  ~ZeroedSlots();
  void swap(ZeroedSlots& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(touched_, other.touched_);
  }

  // Takes every page of the slots from the system now (once), on the threads of `side`, each
  // those of a stretch of its own, so that threads that write to them later wait on no one
  // for the system's map of them. Their values stay as they are.
  void touch(SideBySide& side);

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::uint64_t& operator[](std::size_t i) { return data_[i]; }
  std::uint64_t operator[](std::size_t i) const { return data_[i]; }
  const std::uint64_t* begin() const { return data_; }
  const std::uint64_t* end() const { return data_ + size_; }

 private:
  std::uint64_t* data_ = nullptr;
  std::size_t size_ = 0;
  bool touched_ = false;
};

// The words a phrase may use, as written (UTF-8), each text once, in the order first met.
class PhraseWords {
 public:
  // Adds `word` in Normalization Form C (the spellings of città with its à composed and
  // decomposed are one word) unless it is empty, holds a blank (any Unicode white space, such
  // as U+00A0 or U+3000) or a control character (C0, DEL or C1) — in a phrase a blank separates
  // the tokens, so such a text would not read back as one word — or was added before. `word`
  // is well-formed UTF-8. Gives the word's index (its own or that of its earlier spelling), or
  // none when it is left out.
  std::optional<std::uint32_t> add(std::string_view word);

  // The same for each of `words` in turn, their lookups begun ahead of their turns so that they
  // wait on memory side by side.
  void addAll(std::span<const std::string_view> words);

  // Room for `count` words of `bytes` bytes in all, so that adding them grows nothing.
  void reserve(std::size_t count, std::size_t bytes);

  // The index of `word` (in NFC already), if it was added.
  std::optional<std::uint32_t> find(std::string_view word) const;

  // The words of `lines`, whole lines of a plain list (see addListWords), the first of them
  // line `lineNumber` (moved past them), added as add() would add each in turn, on the threads
  // of `side` side by side: the lines are prepared in stretches, and their words added by their
  // hashes, each thread the words of some hashes, in order (a word met twice has one hash).
  void addLinesSideBySide(std::string_view lines, std::size_t& lineNumber, NotUtf8Lines& notUtf8,
                          const WordFilter& keep, SideBySide& side);

  // Frees the lookup of the texts, for a list that takes no more words and whose words are
  // found by index only: it is as large as the texts' offsets and more. find() then looks
  // through every word, and add() makes the lookup anew.
  void freeLookup();

  // The bytes the list holds on the heap (its texts, offsets and lookup, with their room to grow).
  std::size_t bytesHeld() const {
    return text_.capacity() + offsets_.capacity() * sizeof(std::uint32_t) +
           slots_.size() * sizeof(std::uint64_t);
  }

  std::size_t size() const { return offsets_.size() - 1; }
  // Asks the processor to fetch where word i's offset is, or its text from byte `at` on, ahead
  // of their use (for passes over words in no order).
  void prefetchOffset(std::size_t i) const { __builtin_prefetch(&offsets_[i]); }
  void prefetchText(std::size_t i, std::size_t at) const {
    __builtin_prefetch(text_.data() + offsets_[i] + at);
  }
  std::string_view operator[](std::size_t i) const {
    return std::string_view(text_).substr(offsets_[i], offsets_[i + 1] - offsets_[i]);
  }

 private:
  // The word as it is kept (in `composed` when composing changed it), or none when it is left
  // out (see add).
  static std::optional<std::string_view> keptForm(std::string_view word, std::string& composed);
  // Adds `word`, in its kept form, of hash `hash`.
  std::optional<std::uint32_t> addKept(std::string_view word, std::uint32_t hash);
  // The index of `word`, taking its slot for the next index when it is new (`added`).
  std::uint32_t seen(std::string_view word, std::uint32_t hash, bool& added);
  void growSlots(std::size_t size);
  // The first slot of a hash: the slots are as many as the words ask for, not a power of two.
  std::size_t slotOf(std::uint32_t hash) const {
    return static_cast<std::size_t>((std::uint64_t{hash} * slots_.size()) >> 32);
  }

  // The words' texts one after another: word i from offsets_[i] to offsets_[i + 1].
  std::string text_;
  std::vector<std::uint32_t> offsets_{0};
  // Open addressing over the words by the text's hash: a word's index + 1 (0: free) in the low
  // 32 bits, its hash in the high 32, so that a probe reads one place and a text is compared
  // only when the whole hash agrees.
  ZeroedSlots slots_;
};

// No word is this long: a longer line of a word list is left out, the rest of it unread.
inline constexpr std::size_t kLongestListLine = 4096;

// What reading a plain list left out for not being UTF-8.
struct NotUtf8Lines {
  std::size_t count = 0;
  std::size_t first = 0;  // the line number of the first, when count > 0
};

// The words of the lines of a plain UTF-8 list: one word a line, LF or CR LF, blanks around the
// word and a byte order mark at the start ignored, empty lines skipped. Lines that are not UTF-8
// are left out and counted in `notUtf8`.
// `keep`, when given, tells which words are wanted (the others are left out before anything is
// done with them).
void addListWords(std::string_view list, PhraseWords& words, NotUtf8Lines& notUtf8,
                  const WordFilter& keep = {});

// Adds to `words` those of `candidates` (in their order) whose letters no word of `words` has,
// case, accents and apostrophes aside (see text::foldedLetters: CITTA, città and CITTA' have the
// same letters), and that `keep`, when given, keeps; written in capitals when the list has
// capitals and no small letters (the words file of "A"), else as given. Gives how many were
// added. A long list is looked through on the threads of `side`, when given.
std::size_t addWordsTheListLacks(PhraseWords& words, const std::vector<std::string>& candidates,
                                 const WordFilter& keep = {}, SideBySide* side = nullptr);

// How a list file is read: side by side (see PhraseWords::addLinesSideBySide) on the threads of
// `side`, or on `threads` threads in all (the caller's among them) when none is given, when it
// is a regular file of at least `least` bytes, in blocks of `block` bytes of whole lines or more
// (a line is read whole up to the longest a word may be); else a block at a time on the calling
// thread.
struct ListReading {
  unsigned threads = 1;
  std::size_t least = 16 * 1024 * 1024;
  std::size_t block = 384 * 1024;
  SideBySide* side = nullptr;
};

// The same from a file; throws std::system_error when it cannot be read.
void addListFileWords(const std::filesystem::path& file, PhraseWords& words, NotUtf8Lines& notUtf8,
                      const WordFilter& keep = {}, ListReading reading = {});

// The words of the words file of "A", read by its item rules, each converted from code page 437
// to UTF-8. The reader keeps only the first WordsFileReader::kKeptLength characters of an item,
// so an item that long is left out (it may have been longer). Returns how many items were read.
// Throws what the reader throws.
std::size_t addWordsFileWords(ByteSource& source, PhraseWords& words, const WordFilter& keep = {});

}  // namespace digilex::words
