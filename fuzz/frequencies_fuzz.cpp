// The frequency reader and the text counter on any bytes: the reader either says what is wrong
// with the project's error or gives counts that its own model text gives back; the counter
// gives the same counts whatever pieces the text comes in, and the same model on two threads
// in blocks of any size; the model built from the counts
// scores every word with a finite value.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "frequencies/frequency_model.h"
#include "frequencies/text_word_counter.h"
#include "frequencies/word_frequencies.h"
#include "phrases/phrase_words.h"

namespace {

using namespace digilex::words;

void check(bool holds) {
  if (!holds) std::abort();
}

bool wordLooksRead(std::string_view word) {
  if (word.empty()) return false;
  if (word == "<s>" || word == "</s>" || word == "<unk>" || word == "<num>") return false;
  for (const char c : word) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || byte == ' ') return false;
  }
  return true;
}

void checkRead(const std::string& bytes) {
  WordFrequencies read;
  try {
    read = parseFrequencies(bytes, "fuzz");
  } catch (const FrequencyError& error) {
    // A line's fault, or frequencies that count no word above 0.
    const std::string_view what = error.what();
    check(what.starts_with("fuzz: line ") || what == "fuzz: holds no word with its count" ||
          what == "fuzz: counts every word 0: there are no frequencies to rank by");
    return;
  }
  for (const auto& [word, count] : read.words) check(wordLooksRead(word));
  for (const auto& [pair, count] : read.pairs) {
    const std::size_t blank = pair.find(' ');
    check(blank != std::string::npos);
    check(wordLooksRead(pair.substr(0, blank)) && wordLooksRead(pair.substr(blank + 1)));
  }
  check(parseFrequencies(modelText(read), "again") == read);

  PhraseWords words;
  for (const auto& [word, count] : read.words) words.add(word);
  words.add("fuori");
  const FrequencyModel model({read});
  const PhraseScores scores = model.scoresFor(words);
  check(scores.size() == words.size());
  // (A value that no count gives, NaN or infinite, is held at the limit.)
  const Score least = Score::of(-Score::kLimit / 2);
  for (std::uint32_t i = 0; i < scores.size(); ++i) {
    check(scores.lower(i) > least && scores.backoff(i) > least);
    check(scores.backoff(i) <= Score() && scores.best(i) >= scores.lower(i) &&
          scores.worst(i) <= scores.first(i));
  }
  for (const auto& [key, value] : scores.pairs()) check(value > least);
}

void checkCount(const std::string& text, std::size_t piece) {
  TextWordCounter whole;
  whole.add(text);
  whole.finish();
  TextWordCounter pieces;
  for (std::size_t at = 0; at < text.size(); at += piece) pieces.add(text.substr(at, piece));
  pieces.finish();
  check(pieces.counts() == whole.counts() && pieces.notUtf8() == whole.notUtf8());
  // On two threads, in blocks of the pieces' size: the same model.
  CountSettings settings;
  settings.threads = 2;
  settings.block = piece;
  ParallelWordCounter parallel(settings);
  for (std::size_t at = 0; at < text.size(); at += piece) parallel.add(text.substr(at, piece));
  parallel.finish();
  std::string model;
  for (const std::string& part : parallel.model()) model += part;
  check(model == modelText(whole.counts()) && parallel.notUtf8() == whole.notUtf8() &&
        parallel.words() == whole.words());
  // A text without a word gives no frequencies, which the reader refuses.
  if (whole.counts().words.size() > 0) {
    check(parseFrequencies(modelText(whole.counts()), "counted") == whole.counts());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::size_t piece = input.ConsumeIntegralInRange<std::size_t>(1, 16);
  const std::string bytes = input.ConsumeRemainingBytesAsString();
  checkRead(bytes);
  checkCount(bytes, piece);
  return 0;
}
