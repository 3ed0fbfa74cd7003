// The block scan of the words file, with readItem behind it as the search uses them, against the
// plain reading of the item rules and the plain word check, on any bytes.
//
// The input: one byte for the number's length (0 to 15), that many for its digits, one for the
// block size (0: as large as asked), one for how many items a pass may take (even: one, odd: all),
// then the words file.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "../tests/words_file/plain_item_rules.h"
#include "words_file/keypad_letters.h"
#include "words_file/word_match.h"
#include "words_file/words_file_reader.h"

namespace {

using digilex::words::MemoryByteSource;
using digilex::words::PlainReader;
using digilex::words::WordMatcher;
using digilex::words::WordsFileReader;

struct Fit {
  long long item;
  std::string word;
  int start;
  bool operator==(const Fit&) const = default;
};

int plainFirstFit(const std::string& word, const std::string& number) {
  if (number.empty() || word.size() > number.size()) return 0;
  for (std::size_t s = 0; s + word.size() <= number.size(); ++s) {
    bool fits = true;
    for (std::size_t k = 0; k < word.size() && fits; ++k) {
      fits = std::string(digilex::words::kLetterTable[number[s + k] - '0']).find(word[k]) !=
             std::string::npos;
    }
    if (fits) return static_cast<int>(s + 1);
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  auto next = [&]() -> unsigned { return at < size ? data[at++] : 0u; };
  std::string number;
  for (unsigned n = next() % 16; n > 0; --n) number += static_cast<char>('0' + next() % 10);
  const std::size_t block = next() % 64;
  const std::size_t limit = next() % 2 == 0 ? 1 : SIZE_MAX;
  const std::string file(reinterpret_cast<const char*>(data) + at, size - at);

  std::vector<Fit> expected;
  long long expectedItems = 0;
  {
    PlainReader reader(file);
    std::string item;
    do {
      if (!reader.readItem(item)) break;
      ++expectedItems;
      if (const int start = plainFirstFit(item, number); start != 0) {
        expected.push_back({expectedItems, item, start});
      }
    } while (!reader.atEnd());
  }

  std::vector<std::string> columns;
  for (const char digit : number) columns.emplace_back(digilex::words::kLetterTable[digit - '0']);
  const WordMatcher matcher{std::span<const std::string>(columns)};
  MemoryByteSource source(file, block);
  WordsFileReader reader(source);
  std::vector<Fit> fits;
  long long items = 0;
  std::string item;
  for (;;) {
    const std::size_t passed = reader.passUnfittingItems(matcher, limit);
    if (passed != 0) {
      items += static_cast<long long>(passed);
      if (reader.atEnd()) break;
      continue;
    }
    if (!reader.readItem(item)) break;
    ++items;
    if (const int start = matcher.firstFit(item); start != 0) fits.push_back({items, item, start});
    if (reader.atEnd()) break;
  }
  if (items != expectedItems || fits != expected) __builtin_trap();
  return 0;
}
