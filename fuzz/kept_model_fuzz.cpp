// The kept model's reader on damaged files: the bytes of a small model with the input's changes
// made to them (each change a place and a byte; the rest of the input, when the first byte is
// odd, given whole in their place), read as a kept model's bytes and as a kept file. The reader
// must refuse them or give a model that holds together: its scores, counts and the words it
// knows well worked out without reading outside the bytes (under the sanitizers).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "frequencies/frequency_model.h"
#include "frequencies/model_cache.h"
#include "phrases/phrase_words.h"

namespace {

using namespace digilex::words;

void check(bool holds) {
  if (!holds) std::abort();
}

WordFrequencies smallCounts() {
  WordFrequencies counts;
  for (const auto& [word, count] : std::vector<std::pair<std::string, std::uint64_t>>{
           {"casa", 6}, {"Casa", 2}, {"mia", 4}, {"città", 2}, {"di", 3}, {"dì", 1}, {"Roma", 5}}) {
    counts.addWord(word, count);
  }
  counts.addPair("casa", "mia", 3);
  counts.addPair("di", "Roma", 2);
  return counts;
}

const PhraseWords& list() {
  static const PhraseWords words = [] {
    PhraseWords made;
    for (const char* word : {"casa", "CASA", "mia", "CITTA", "di", "dì", "roma", "mare"}) {
      made.add(word);
    }
    return made;
  }();
  return words;
}

void use(const FrequencyModel& model) {
  const PhraseScores scores = model.scoresFor(list());
  check(scores.size() == list().size());
  for (const std::string& word : model.wellKnownWords()) check(!word.empty());
  for (std::uint32_t i = 0; i < list().size(); ++i) check(model.countOf(list()[i]) >= 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const FrequencyModel made({smallCounts()});
  static const std::string body = made.bytes();
  constexpr std::string_view kStamp = "program 1 2 3:4\n";
  FuzzedDataProvider input(data, size);
  auto bytes = std::make_shared<std::string>(body);
  if (input.ConsumeIntegral<std::uint8_t>() % 2 == 1) {
    *bytes = input.ConsumeRemainingBytesAsString();
  } else {
    while (input.remaining_bytes() >= 3) {
      const std::size_t at = input.ConsumeIntegralInRange<std::size_t>(0, bytes->size() - 1);
      (*bytes)[at] = static_cast<char>(input.ConsumeIntegral<std::uint8_t>());
    }
  }
  if (const auto model = FrequencyModel::fromBytes(*bytes, bytes)) use(*model);
  const auto file = std::make_shared<std::string>(keptModelBytes(made, kStamp));
  file->replace(file->size() - body.size(), body.size(), *bytes);
  const KeptModel kept = keptModelOf(*file, file, kStamp);
  if (kept.model) {
    use(*kept.model);
  } else {
    check(bytes->size() != body.size() || !kept.problem.empty());
  }
  // The file itself, damaged anywhere.
  const KeptModel whole = keptModelOf(*bytes, bytes, kStamp);
  if (whole.model) use(*whole.model);
  return 0;
}
