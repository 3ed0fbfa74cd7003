#include "frequencies/word_frequencies.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "phrases/sorted_counts.h"
#include "support/case_names.h"
#include "support/temporary_home.h"

namespace digilex::words {
namespace {

using namespace std::string_literals;

// Declares three words and one pair and stops right after the \1-grams: header. A text that starts
// with it must go on with exactly three word lines and one pair line, or it is refused for not
// matching its declared numbers.
constexpr const char* kModelHead = "\\data\\\nngram 1=3\nngram 2=1\n\n\\1-grams:\n";

// The expected lists are in the byte order of sorted(), so Casa stands before casa whatever the
// order of the text's lines.
struct ReadCase {
  const char* name;
  std::string text;
  Counts words;
  Counts pairs;
};

class FrequencyTexts : public testing::TestWithParam<ReadCase> {};

TEST_P(FrequencyTexts, GiveTheirCounts) {
  const ReadCase& c = GetParam();
  const WordFrequencies read = parseFrequencies(c.text, "f");
  EXPECT_EQ(sorted(read.words), c.words);
  EXPECT_EQ(sorted(read.pairs), c.pairs);
}

// The numbers on the ngram lines count lines, not the words kept: the row with markers declares 5
// for four markers and Roma, though only Roma remains, and the row with di twice declares 2 for
// one spelling of count 3. A sum that would overflow stays at the largest value, so
// 18446744073709551615 and 1 give UINT64_MAX. A word counted 0 is kept as long as another word has
// a count above 0.
INSTANTIATE_TEST_SUITE_P(
    Table, FrequencyTexts,
    testing::Values(
        ReadCase{"a model",
                 kModelHead + "5 casa\n3 mia\n2 città\n\n\\2-grams:\n4 casa mia\n\n\\end\\\n"s,
                 {{"casa", 5}, {"città", 2}, {"mia", 3}},
                 {{"casa mia", 4}}},
        ReadCase{"a model's markers are no words, nor their pairs",
                 "\\data\\\nngram 1=5\nngram 2=2\n\\1-grams:\n1 <unk>\n1 <s>\n1 </s>\n1 <num>\n"
                 "7 Roma\n\\2-grams:\n3 <s> Roma\n2 Roma </s>\n\\end\\\n",
                 {{"Roma", 7}},
                 {}},
        ReadCase{
            "a model without pairs, CR LF, TABs and a byte order mark",
            "\xEF\xBB\xBF\\data\\\r\nngram 1=2\r\n\\1-grams:\r\n1\tdi\r\n  2  dì \r\n\\end\\\r\n",
            {{"di", 1}, {"dì", 2}},
            {}},
        ReadCase{"a model's spelling met twice adds up",
                 "\\data\\\nngram 1=2\n\\1-grams:\n1 di\n2 di\n\\end\\\n\n\n",
                 {{"di", 3}},
                 {}},
        ReadCase{"a plain list, a blank or a TAB between",
                 "casa 10\nCasa\t4\n\ncittà  2\r\n",
                 {{"Casa", 4}, {"casa", 10}, {"città", 2}},
                 {}},
        ReadCase{"a plain list's spelling met twice adds up", "di 1\ndi 2\n", {{"di", 3}}, {}},
        ReadCase{"NFC and NFD spellings are one, in NFC",
                 "citta\xCC\x80 2\ncitt\xC3\xA0 3\n",
                 {{"citt\xC3\xA0", 5}},
                 {}},
        ReadCase{"a spelling with Unicode white space is no word",
                 "new\xC2\xA0york 5\nyork 1\n",
                 {{"york", 1}},
                 {}},
        ReadCase{"a plain list's markers are no words", "<s> 9\nse 2\n<unk>\t3\n", {{"se", 2}}, {}},
        ReadCase{"counts add up to the largest and stop there",
                 "a 18446744073709551615\na 1\nb 0\n",
                 {{"a", UINT64_MAX}, {"b", 0}},
                 {}}),
    testing_support::CaseName());

// The message is the whole text of the error, from the name given to the parser to the last word,
// so a change of wording in the parser needs the same change here.
struct ErrorCase {
  const char* name;
  std::string text;
  std::string message;
};

class BadFrequencyTexts : public testing::TestWithParam<ErrorCase> {};

TEST_P(BadFrequencyTexts, SayTheLineAndWhatIsWrong) {
  const ErrorCase& c = GetParam();
  try {
    parseFrequencies(c.text, "words.lm");
    // Reached only when nothing is thrown. An exception of an unrelated type passes the catch
    // below, and GoogleTest reports it as a failure of the row.
    ADD_FAILURE() << "no error";
  } catch (const FrequencyError& error) {
    EXPECT_EQ(error.what(), c.message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadFrequencyTexts,
    testing::Values(
        ErrorCase{"a count that is not a whole number", "casa 1.5\n",
                  "words.lm: line 1: the count 1.5 is not a whole number"},
        ErrorCase{"a negative count", "a 1\ncasa -3\n",
                  "words.lm: line 2: the count -3 is not a whole number"},
        ErrorCase{"a count too large", "casa 18446744073709551616\n",
                  "words.lm: line 1: the count 18446744073709551616 is too large"},
        ErrorCase{"a missing count", "casa\n", "words.lm: line 1: a word without its count"},
        ErrorCase{"more than a word and its count", "casa mia 3\n",
                  "words.lm: line 1: more than a word and its count"},
        ErrorCase{"not UTF-8", "casa 1\ncitt\xE0 2\n", "words.lm: line 2: not UTF-8"},
        ErrorCase{"a control character", "ca\x01sa 1\n",
                  "words.lm: line 1: a control character in a word"},
        ErrorCase{"a C1 control character", "ca\xC2\x85sa 1\n",
                  "words.lm: line 1: a control character in a word"},
        ErrorCase{"a header in a plain list", "casa 1\n\\1-grams:\n",
                  "words.lm: line 2: a model's header where a word and its count belong"},
        ErrorCase{"a model's words before its counts", "\\data\\\n\\1-grams:\n",
                  "words.lm: line 2: \\1-grams: without its ngram 1= line"},
        ErrorCase{"a second \\data\\", "\\data\\\nngram 1=1\n\\data\\\n",
                  "words.lm: line 3: a second \\data\\"},
        ErrorCase{"pairs before words", "\\data\\\nngram 1=1\nngram 2=1\n\\2-grams:\n",
                  "words.lm: line 4: \\2-grams: out of place"},
        ErrorCase{"an ngram line among the words", "\\data\\\nngram 1=1\n\\1-grams:\nngram 2=1\n",
                  "words.lm: line 4: an ngram line out of place"},
        ErrorCase{"a word line among the counts", "\\data\\\n5 casa\n",
                  "words.lm: line 2: expected a line ngram N=COUNT"},
        ErrorCase{"triples", "\\data\\\nngram 3=1\n",
                  "words.lm: line 2: only words and word pairs (ngram 1 and 2) are read"},
        ErrorCase{"a section of triples", "\\data\\\nngram 1=1\n\\1-grams:\n1 a\n\\3-grams:\n",
                  "words.lm: line 5: only words and word pairs (1-grams and 2-grams) are read"},
        ErrorCase{
            "an unknown header", "\\data\\\nngram 1=1\n\\1-grams:\n1 a\n\\other\\\n",
            // A backslash is doubled in a message, as a line's \xNN stands apart from its byte.
            "words.lm: line 5: an unknown header \\\\other\\\\"},
        ErrorCase{"fewer words than declared", "\\data\\\nngram 1=2\n\\1-grams:\n1 a\n\\end\\\n",
                  "words.lm: line 5: the \\1-grams: section has 1 lines where ngram 1= says 2"},
        ErrorCase{"more pairs than declared",
                  "\\data\\\nngram 1=1\nngram 2=0\n\\1-grams:\n1 a\n\\2-grams:\n1 a a\n\\end\\\n",
                  "words.lm: line 8: the \\2-grams: section has 1 lines where ngram 2= says 0"},
        ErrorCase{"declared pairs missing",
                  "\\data\\\nngram 1=1\nngram 2=3\n\\1-grams:\n1 a\n\\end\\\n",
                  "words.lm: line 6: the model declares word pairs but has no \\2-grams: section"},
        ErrorCase{"a word line without its word", "\\data\\\nngram 1=1\n\\1-grams:\n1\n",
                  "words.lm: line 4: expected COUNT WORD"},
        ErrorCase{"a pair line of one word",
                  "\\data\\\nngram 1=1\nngram 2=1\n\\1-grams:\n1 a\n\\2-grams:\n1 a\n",
                  "words.lm: line 7: expected COUNT WORD WORD"},
        ErrorCase{"text after the end", "\\data\\\nngram 1=0\n\\1-grams:\n\\end\\\n1 a\n",
                  "words.lm: line 5: text after \\end\\"},
        ErrorCase{"no end", "\\data\\\nngram 1=1\n\\1-grams:\n1 a\n",
                  "words.lm: line 4: the model ends without \\end\\"},
        ErrorCase{"an end out of place", "\\data\\\nngram 1=1\n\\end\\\n",
                  "words.lm: line 3: \\end\\ out of place"},
        ErrorCase{"a line too long for any word", "a 1\n" + std::string(70000, 'x') + " 1\n",
                  "words.lm: line 2: a line longer than 65536 bytes"},
        // Frequencies that rank nothing are refused rather than taken as some.
        ErrorCase{"nothing at all", "", "words.lm: holds no word with its count"},
        ErrorCase{"only blank lines", "\n \r\n\t\n", "words.lm: holds no word with its count"},
        ErrorCase{"a model's markers only",
                  "\\data\\\nngram 1=2\n\\1-grams:\n3 <s>\n4 </s>\n\\end\\\n",
                  "words.lm: holds no word with its count"},
        ErrorCase{"an empty model", "\\data\\\nngram 1=0\n\\1-grams:\n\\end\\\n",
                  "words.lm: holds no word with its count"},
        ErrorCase{"every count 0", "casa 0\nmia 0\ncasa 0\n",
                  "words.lm: counts every word 0: there are no frequencies to rank by"},
        ErrorCase{"a model's every count 0",
                  "\\data\\\nngram 1=2\nngram 2=1\n\\1-grams:\n0 casa\n0 mia\n\\2-grams:\n"
                  "5 casa mia\n\\end\\\n",
                  "words.lm: counts every word 0: there are no frequencies to rank by"},
        ErrorCase{"a control byte shown as such", "\\data\\\nngram 1=1\n\\1-grams:\n\\x\x1b\n",
                  "words.lm: line 4: a control character in a word"}),
    testing_support::CaseName());

TEST(FrequencyFiles, ThatCannotBeReadSayTheSystemsWording) {
  testing_support::TemporaryHome home;
  // On Linux a directory can be opened for reading and fails only when it is read, so the second
  // case covers an error that a check of the opening alone would not meet.
  const struct {
    std::filesystem::path file;
    std::string message;
  } cases[] = {
      {home.path() / "missing.lm",
       (home.path() / "missing.lm").string() + ": No such file or directory"},
      {home.path(), home.path().string() + ": Is a directory"},
  };
  for (const auto& c : cases) {
    try {
      readFrequencies(c.file);
      ADD_FAILURE() << c.file << ": no error";
    } catch (const std::system_error& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

TEST(FrequencyFiles, ThatNeverEndALineAreRefusedAtTheLongestLine) {
  try {
    // The device gives NUL bytes without end and never a newline, so the length has to be checked
    // while reading; a reader that first looked for the end of the line or file would not return.
    // The message speaks of the length although NUL is a control character too, so the length is
    // judged first.
    readFrequencies("/dev/zero");
    ADD_FAILURE() << "no error";
  } catch (const FrequencyError& error) {
    EXPECT_EQ(error.what(), std::string("/dev/zero: line 1: a line longer than 65536 bytes"));
  }
}

TEST(FrequencyFiles, GiveWhatTheirBytesGiveAndNameThemselvesInErrors) {
  testing_support::TemporaryHome home;
  const std::filesystem::path file = home.path() / "counts.txt";
  // Lines across the blocks it is read in, a byte order mark at the start.
  std::string text =
      "\xEF\xBB\xBF"
      "casa 5\n" +
      std::string(200000, '\n') + "mare 2\n";
  // The words end in digits, which a list may hold although TextWordCounter ends a word at a
  // digit. The first has the count 0, which is accepted beside the others.
  for (int i = 0; i < 20000; ++i)
    text += "parola" + std::to_string(i) + " " + std::to_string(i) + "\n";
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before the next line reads it. Binary mode keeps the bytes equal to those of text.
  std::ofstream(file, std::ios::binary) << text;
  // The two names differ on purpose without harm: a name shows only in errors, not in the counts
  // compared.
  EXPECT_EQ(readFrequencies(file), parseFrequencies(text, "other"));
  // Appending keeps the valid lines in front, so the fault comes at the very end of a long file.
  std::ofstream(file, std::ios::binary | std::ios::app) << "bad\n";
  try {
    readFrequencies(file);
    ADD_FAILURE() << "no error";
  } catch (const FrequencyError& error) {
    EXPECT_EQ(error.what(), file.string() + ": line 220003: a word without its count");
  }
}

TEST(ModelText, ReadsBackToTheSameCounts) {
  WordFrequencies counts;
  counts.addWord("casa", 7);
  counts.addWord("Casa", 2);
  counts.addWord("città", 3);
  counts.addWord("\\data\\", 1);  // a word that looks like a header, as the second field
  // The word mia has no count of its own, so ngram 1= says 4 and not 5; a pair may name a word
  // that the word section lacks. Its two additions become one line, 4 + 1 = 5.
  counts.addPair("casa", "mia", 4);
  counts.addPair("casa", "mia", 1);
  counts.addPair("mia", "città", 2);
  const std::string text = modelText(counts);
  // Entries are in byte order, not by count: C comes before the backslash, and the backslash
  // before c.
  EXPECT_EQ(text,
            "\\data\\\nngram 1=4\nngram 2=2\n\n\\1-grams:\n2 Casa\n1 \\data\\\n7 casa\n3 città\n"
            "\n\\2-grams:\n5 casa mia\n2 mia città\n\n\\end\\\n");
  EXPECT_EQ(parseFrequencies(text, "model"), counts);
  try {
    // modelText writes a text even for no counts, but the parser refuses it, so the way there and
    // back needs at least one word counted above 0.
    parseFrequencies(modelText(WordFrequencies{}), "empty");
    ADD_FAILURE() << "the model of no counts is taken";
  } catch (const FrequencyError& error) {
    // what() gives a char pointer; as a std::string it is compared by its characters, not by its
    // address.
    EXPECT_EQ(std::string(error.what()), "empty: holds no word with its count");
  }
}

}  // namespace
}  // namespace digilex::words
