// A word list's lines read side by side against the same lines read one by one: any bytes, cut
// into two blocks of whole lines where the input says, give the same words in the same order,
// each found at its index, and the same lines left out for not being UTF-8; and the digit index
// made of them on several threads is the one made on one, node for node.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "phrases/digit_index.h"
#include "phrases/keymap.h"
#include "phrases/phrase_words.h"
#include "phrases/phrase_words_passes.h"

namespace {

using namespace digilex::words;

void check(bool holds) {
  if (!holds) std::abort();
}

// The same node of two indices: the same words, and children alike.
void checkAlike(const DigitIndex& one, const DigitIndex& other, DigitIndex::Node a,
                DigitIndex::Node b) {
  const auto wordsA = one.wordsAt(a);
  const auto wordsB = other.wordsAt(b);
  check(std::vector<std::uint32_t>(wordsA.begin(), wordsA.end()) ==
        std::vector<std::uint32_t>(wordsB.begin(), wordsB.end()));
  for (int digit = 0; digit < 10; ++digit) {
    const DigitIndex::Node childA = one.child(a, digit);
    const DigitIndex::Node childB = other.child(b, digit);
    check(childA == childB);
    if (childA != DigitIndex::kNone) checkAlike(one, other, childA, childB);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SideBySide side(3);
  FuzzedDataProvider input(data, size);
  const std::size_t cut = input.ConsumeIntegral<std::uint16_t>();
  const std::string list = input.ConsumeRemainingBytesAsString();

  PhraseWords expected;
  NotUtf8Lines expectedNotUtf8;
  addListWords(list, expected, expectedNotUtf8);

  // The first block ends after a LF at or before the cut (none when there is none).
  const std::size_t lf = list.rfind('\n', cut < list.size() ? cut : list.size());
  const std::size_t firstEnd = lf == std::string::npos ? 0 : lf + 1;
  PhraseWords words;
  NotUtf8Lines notUtf8;
  std::size_t lineNumber = 1;
  const std::string_view lines(list);
  if (firstEnd != 0)
    words.addLinesSideBySide(lines.substr(0, firstEnd), lineNumber, notUtf8, {}, side);
  if (firstEnd != list.size()) {
    words.addLinesSideBySide(lines.substr(firstEnd), lineNumber, notUtf8, {}, side);
  }
  check(words.size() == expected.size());
  for (std::uint32_t i = 0; i < words.size(); ++i) {
    check(words[i] == expected[i]);
    check(words.find(words[i]) == i);
  }
  check(notUtf8.count == expectedNotUtf8.count);
  check(notUtf8.first == expectedNotUtf8.first);

  const DigitIndex alone(std::move(expected), Keymap::e161());
  const DigitIndex shared(std::move(words), Keymap::e161(), {}, IndexMaking{3, 1});
  check(alone.size() == shared.size());
  checkAlike(alone, shared, DigitIndex::kRoot, DigitIndex::kRoot);
  return 0;
}
