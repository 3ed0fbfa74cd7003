// The readers of installed texts and of word lists' samples on any bytes: the accents typed as
// apostrophes keep a text's other bytes and give UTF-8 for UTF-8; WordNet's entries are lines of
// words ending a sentence, without the _ of their parts; a list's sample is of folded letters.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "frequencies/installed_texts.h"
#include "frequencies/model_languages.h"
#include "text/code_page_437.h"

namespace {

using namespace digilex::words;

void check(bool holds) {
  if (!holds) std::abort();
}

bool wellFormed(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
    } else if (!digilex::text::nextUtf8(text, at)) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string read = accentsTypedAsApostrophes(bytes);
  // Each accent takes the place of a vowel and its apostrophe: two bytes for two.
  check(read.size() == bytes.size());
  if (wellFormed(bytes)) check(wellFormed(read));
  const std::string entries = wordnetEntries(bytes);
  check(entries.find('_') == std::string::npos);
  check(entries.empty() || entries.ends_with(".\n"));
  for (const bool wordsFile : {false, true}) {
    for (const std::string& word : sampleWordsOf(bytes, wordsFile, 64)) {
      check(!word.empty() && wellFormed(word));
    }
    check(sampleWordsOf(bytes, wordsFile, 3).size() <= 3);
  }
  return 0;
}
