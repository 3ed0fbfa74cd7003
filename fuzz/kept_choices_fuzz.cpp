// The reader of the lists' kept model choices on damaged files: the bytes of a file of two
// choices with the input's changes made to them (each change a place and a byte; the rest of
// the input, when the first byte is odd, given whole in their place). The reader must refuse
// them, saying why, or give choices of installed models that sample no fewer words than they
// know, which written again read back the same.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "frequencies/model_languages.h"

namespace {

using namespace digilex::words;

void check(bool holds) {
  if (!holds) std::abort();
}

constexpr std::string_view kStamp = "program 1 2 3 4:5\n10 20 30 40:50 /models/it_IT.lm\n";
const std::vector<std::string> kInstalled = {"en_US", "it_IT"};

bool installed(const std::string& name) {
  return name == kInstalled[0] || name == kInstalled[1];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string made = keptChoicesBytes(
      kStamp,
      {KeptChoice{"100 1.2 3.4 5:6 list it_IT.UTF-8", ModelChoice{"it_IT", 74, 256, "en_US", 9}},
       KeptChoice{"200 1.2 3.4 5:7 words file ", ModelChoice{"en_US", 30, 40, "", 0}}});
  FuzzedDataProvider input(data, size);
  std::string bytes = made;
  if (input.ConsumeIntegral<std::uint8_t>() % 2 == 1) {
    bytes = input.ConsumeRemainingBytesAsString();
  } else {
    while (input.remaining_bytes() >= 3) {
      const std::size_t at = input.ConsumeIntegralInRange<std::size_t>(0, bytes.size() - 1);
      bytes[at] = static_cast<char>(input.ConsumeIntegral<std::uint8_t>());
    }
  }
  const KeptChoices kept = keptChoicesOf(bytes, kStamp, kInstalled);
  check(kept.problem.empty() || kept.choices.empty());
  for (const KeptChoice& choice : kept.choices) {
    check(installed(choice.choice.name));
    check(choice.choice.runnerUp.empty() || installed(choice.choice.runnerUp));
    check(choice.choice.sampled > 0 && choice.choice.known <= choice.choice.sampled &&
          choice.choice.runnerUpKnown <= choice.choice.sampled);
  }
  if (!kept.choices.empty()) {
    const KeptChoices again =
        keptChoicesOf(keptChoicesBytes(kStamp, kept.choices), kStamp, kInstalled);
    check(again.problem.empty() && again.choices.size() == kept.choices.size());
    for (std::size_t i = 0; i < kept.choices.size(); ++i) {
      check(again.choices[i].list == kept.choices[i].list &&
            again.choices[i].choice.name == kept.choices[i].choice.name &&
            again.choices[i].choice.known == kept.choices[i].choice.known);
    }
  } else if (bytes == made) {
    check(false);  // the file as made is taken
  }
  return 0;
}
