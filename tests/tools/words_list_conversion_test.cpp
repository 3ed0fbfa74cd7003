#include "words_list_conversion.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace digilex::words {
namespace {

struct WordCase {
  const char* utf8;
  std::optional<std::string> form;  // nothing: the word cannot be written
};

TEST(WordsFileWord, Forms) {
  const WordCase cases[] = {
      // Italian accents, typed as an apostrophe after the vowel
      {"città", "CITTA'"},
      {"perché", "PERCHE'"},
      {"così", "COSI'"},
      {"può", "PUO'"},
      {"più", "PIU'"},
      {"caffè", "CAFFE'"},
      {"Forlì", "FORLI'"},
      {"È", "E'"},
      {"perche\u0301", "PERCHE'"},  // the accent as a combining mark
      // every accented vowel alike, wherever it stands
      {"réseau", "RE'SEAU"},
      {"São", "SA'O"},
      {"hôtel", "HO'TEL"},
      // other letters: their capital in code page 437
      {"Müller", "M\x9aLLER"},
      {"garçon", "GAR\x80ON"},
      {"España",
       "ESPA\xa5"
       "A"},
      {"Ångström", "\x8fNGSTR\x99M"},
      {"Straße", "STRASSE"},
      // plain words and the apostrophe
      {"casa", "CASA"},
      {"L'Italia", "L'ITALIA"},
      {"l’anno", "L'ANNO"},
      {"New York", "NEW YORK"},
      {"ABC123", "ABC123"},
      // no form: a capital missing from the code page, a character outside it
      {"Noël", std::nullopt},
      {"naïve", std::nullopt},
      {"Øresund", std::nullopt},
      {"日本", std::nullopt},
      {"a\u0308", std::nullopt},  // a combining mark other than an accent
      {"\u0301a", std::nullopt},  // an accent with no vowel before it
      // characters that would break the item apart, or are control codes in the file
      {"a,b", std::nullopt},
      {"\"casa\"", std::nullopt},
      {"a\tb", std::nullopt},
      {"\u263a", std::nullopt},  // shown by code 1, which is a control code in a file
      {"\u2302", std::nullopt},  // code 127
      // malformed UTF-8
      {"caf\xe9", std::nullopt},
      {"\xc0\xaf", std::nullopt},
      {"\xed\xa0\x80", std::nullopt},
      {"\xe2\x82", std::nullopt},
  };
  for (const WordCase& c : cases) {
    EXPECT_EQ(toWordsFileWord(c.utf8), c.form) << c.utf8;
  }
}

TEST(WordListConverter, ConvertsAListLineByLine) {
  const std::vector<std::string> list = {
      "\xEF\xBB\xBF"
      "casa\r",  // byte order mark and a CR LF line end
      "",        // blank lines are skipped
      "   \t",
      "  città  ",
      "Noël",   // no form
      "CITTÀ",  // the same word again
      "\xEF\xBB\xBF"
      "casa",  // a byte order mark counts only at the start
      "perché",
  };
  WordListConverter converter;
  std::string wordsFile;
  for (const std::string& line : list) {
    if (const auto wordLine = converter.convertLine(line)) wordsFile += *wordLine;
  }
  EXPECT_EQ(wordsFile, "CASA\r\nCITTA'\r\nPERCHE'\r\n");
  EXPECT_EQ(converter.counts().written, 3u);
  EXPECT_EQ(converter.counts().skipped, 2u);
  EXPECT_EQ(converter.counts().duplicates, 1u);
}

}  // namespace
}  // namespace digilex::words
