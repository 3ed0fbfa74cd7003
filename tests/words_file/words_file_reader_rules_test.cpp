// The reader against a plain reading of the item rules, character by character and with every
// item kept whole, on random data made of the characters the rules care about.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "words_file/plain_item_rules.h"
#include "words_file/words_file_reader.h"

namespace digilex::words {
namespace {

using namespace std::string_literals;

template <class Reader>
std::vector<std::string> readAll(Reader& reader) {
  std::vector<std::string> items;
  std::string item;
  do {
    if (!reader.readItem(item)) break;
    items.push_back(item.substr(0, WordsFileReader::kKeptLength));
  } while (!reader.atEnd());
  return items;
}

TEST(WordsFileReaderRules, AgreeWithAPlainReadingOfTheRules) {
  std::mt19937 random(2001);
  const std::string pieces[] = {"A",    "B",      "AB",   "CIAO", std::string(20, 'X'),
                                " ",    " ",      "\t",   "\"",   ",",
                                "\r",   "\n",     "\r\n", "\0"s,  "\x1a",
                                "\xe8", "\r\0\n"s};
  std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> length(0, 30);
  for (int round = 0; round < 20000; ++round) {
    std::string data;
    for (int n = length(random); n > 0; --n) data += pieces[piece(random)];
    PlainReader plain(data);
    const std::vector<std::string> expected = readAll(plain);
    for (const std::size_t block :
         {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{20}}) {
      MemoryByteSource source(data, block);
      WordsFileReader reader(source);
      ASSERT_EQ(readAll(reader), expected)
          << ::testing::PrintToString(data) << " in blocks of " << block;
    }
  }
}

}  // namespace
}  // namespace digilex::words
