/*
 * Checks how word lists are read into PhraseWords and how that container finds, adds and frees.
 * List text comes in from memory or from a file, the file with several thread counts and block
 * sizes, and each way must give the same words in the same order and the same report of lines that
 * are not UTF-8. Words files go through a byte source instead and come out in UTF-8. Other tests
 * cover the digits a word spells, the lookup after it is freed, slots touched ahead by several
 * threads, and the joining of words that a list lacks. Results are mostly compared as plain
 * vectors in index order.
 */
#include "phrases/phrase_words.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "phrases/digit_index.h"
#include "phrases/phrase_words_passes.h"
#include "support/case_names.h"
#include "support/temporary_home.h"

namespace digilex::words {
namespace {

using namespace std::string_literals;

// Copies the words out in index order, so a comparison checks both which words are held and the
// index each one got.
std::vector<std::string> wordsOf(const PhraseWords& words) {
  std::vector<std::string> list;
  for (std::size_t i = 0; i < words.size(); ++i) list.emplace_back(words[i]);
  return list;
}

struct ListCase {
  const char* name;
  std::string list;
  std::vector<std::string> words;
  // How many lines were left out for not being UTF-8, and the number of the first one. Lines count
  // from 1, so the default 0 means there was none.
  std::size_t notUtf8 = 0;
  std::size_t firstNotUtf8 = 0;
};

class PlainLists : public testing::TestWithParam<ListCase> {};

// The ways a list file may be read: a block at a time on one thread, and side by side on
// several in blocks of the least size and more.
const ListReading kReadings[] = {{}, {4, 1, 1}, {3, 1, 10000}, {2, 1, 1 << 20}};

TEST_P(PlainLists, GiveEachWordOnceAsWritten) {
  const ListCase& c = GetParam();
  PhraseWords words;
  NotUtf8Lines notUtf8;
  addListWords(c.list, words, notUtf8);
  // The text read straight from memory comes first; the file readings below are then held to the
  // very same expectations.
  EXPECT_EQ(wordsOf(words), c.words);
  EXPECT_EQ(notUtf8.count, c.notUtf8);
  EXPECT_EQ(notUtf8.first, c.firstNotUtf8);
  testing_support::TemporaryHome home;
  const std::filesystem::path file = home.path() / "list";
  // Binary mode keeps CR and LF as the case has them. The stream is a temporary that closes at the
  // end of this statement, so the bytes are in the file before it is read.
  std::ofstream(file, std::ios::binary) << c.list;
  for (const ListReading& reading : kReadings) {
    SCOPED_TRACE(testing::Message() << reading.threads << " threads, blocks of " << reading.block);
    PhraseWords fromFile;
    NotUtf8Lines fileNotUtf8;
    // An empty filter keeps all words. The list and the line report are new for each reading, so
    // nothing carries over from the one before.
    addListFileWords(file, fromFile, fileNotUtf8, {}, reading);
    EXPECT_EQ(wordsOf(fromFile), c.words);
    EXPECT_EQ(fileNotUtf8.count, c.notUtf8);
    EXPECT_EQ(fileNotUtf8.first, c.firstNotUtf8);
  }
}

// A long list of every kind of line, each word many times (in one stretch of lines, in others,
// in other blocks), some lines too long by a byte or just short enough: however the file is
// read, its words are the same, in the same order, each found at its index, and so are the
// lines left out for not being UTF-8; with a filter too.
TEST(PlainListFiles, GiveTheSameWordsReadSideBySide) {
  std::mt19937 random(29);
  const std::vector<std::string> kinds{
      "ciao", "citt\xC3\xA0", "citta\xCC\x80", " blank ",       "cr\r",  "",
      "a b",  "bad\xFF",      "x\x01y",        "perch\xC3\xA9", "l'ape", "\xC0\xAF"};
  // The literal is split because a hex escape takes in each hex digit that follows it, and the f
  // of "first" is one.
  std::string list =
      "\xEF\xBB\xBF"
      "first\n";
  for (int i = 0; i < 30000; ++i) {
    // Of the 15 values, 12 pick one of the kinds above, one makes a line near the length limit,
    // and two make a numbered word.
    const std::size_t kind = random() % (kinds.size() + 3);
    if (kind < kinds.size()) {
      list += kinds[kind];
    } else if (kind == kinds.size()) {
      // The length is one byte below the limit, at it, or one byte above it, so both sides of the
      // cut occur.
      list += std::string(kLongestListLine + random() % 3 - 1, 'z');
    } else {
      list += "w" + std::to_string(random() % 9000);
    }
    list += '\n';
  }
  // The last line has no LF, so a reader that takes only lines ended by one would lose it.
  list += "last";
  testing_support::TemporaryHome home;
  const std::filesystem::path file = home.path() / "list";
  std::ofstream(file, std::ios::binary) << list;
  // Depends on the word alone, so the answer is the same whichever thread asks and in whatever
  // order: "w12" has three bytes and is dropped, "w123" has four and is kept.
  const WordFilter someOnly = [](std::string_view word) { return word.size() % 3 != 0; };
  for (const WordFilter& keep : {WordFilter(), someOnly}) {
    PhraseWords expected;
    NotUtf8Lines expectedNotUtf8;
    addListFileWords(file, expected, expectedNotUtf8, keep);
    // Makes sure that there is enough to compare, for two readings that both gave next to nothing
    // would agree as well.
    ASSERT_GT(expected.size(), 1000u);
    ASSERT_GT(expectedNotUtf8.count, 1000u);
    for (const ListReading& reading : kReadings) {
      SCOPED_TRACE(testing::Message()
                   << reading.threads << " threads, blocks of " << reading.block);
      PhraseWords words;
      NotUtf8Lines notUtf8;
      addListFileWords(file, words, notUtf8, keep, reading);
      EXPECT_EQ(wordsOf(words), wordsOf(expected));
      EXPECT_EQ(notUtf8.count, expectedNotUtf8.count);
      EXPECT_EQ(notUtf8.first, expectedNotUtf8.first);
      // Looks each word up by its own text: an index that went wrong when the blocks were put
      // together would show here even if the order of the words were right.
      for (std::uint32_t i = 0; i < words.size(); ++i) ASSERT_EQ(words.find(words[i]), i);
      // The lookup goes on taking words after the reading.
      const std::string some(expected[expected.size() / 2]);
      // Adding a word that the list holds gives back its old index; adding a new one gives the
      // next free index, which is the size before the call.
      EXPECT_EQ(words.add(some), expected.size() / 2);
      EXPECT_EQ(words.add("unseen"), expected.size());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlainLists,
    testing::Values(
        ListCase{"LF", "ciao\ncittà\n", {"ciao", "città"}},
        ListCase{"CR LF and a last line without LF", "ciao\r\ncittà", {"ciao", "città"}},
        ListCase{"empty lines and blanks around", "\n  ciao \t\r\n\r\n\t\n", {"ciao"}},
        ListCase{"a byte order mark at the start only",
                 "\xEF\xBB\xBF"
                 "a\n\xEF\xBB\xBF"
                 "b\n",
                 {"a",
                  "\xEF\xBB\xBF"
                  "b"}},
        ListCase{
            "the same text twice kept once, other cases kept", "Rom\nrom\nRom\n", {"Rom", "rom"}},
        ListCase{"quotes, hyphens and apostrophes kept as written",
                 "O\"l\nx-y\nc'è\n",
                 {"O\"l", "x-y", "c'è"}},
        ListCase{"a blank inside: no single word", "new york\nyork\n", {"york"}},
        ListCase{"NFC and NFD spellings of one word: one word, in NFC",
                 "citt\xC3\xA0\ncitta\xCC\x80\nperche\xCC\x81\n",
                 {"citt\xC3\xA0", "perch\xC3\xA9"}},
        ListCase{"Unicode white space inside: no single word",
                 "new\xC2\xA0york\nem\xE2\x80\x83space\nideo\xE3\x80\x80graphic\n"
                 "thin\xE2\x80\x89space\nline\xE2\x80\xA8sep\nnext\xC2\x85line\nyork\n",
                 {"york"}},
        ListCase{"C1 control characters inside: no word",
                 "a\xC2\x80z\nb\xC2\x9Bz\nc\xC2\x9Fz\nd\xC2\xA1z\n",
                 {"d\xC2\xA1z"}},
        ListCase{"C0 controls and DEL inside: no word", "a\x01z\nb\x7Fz\nc\x1Bz\nc\n", {"c"}},
        ListCase{"not UTF-8: left out, the first named and all counted",
                 "a\ncitt\xE0\nb\n\xC0\xAF\nc\xFF\n",
                 {"a", "b"},
                 3,
                 2},
        ListCase{"not UTF-8 among eight letters or more: left out",
                 "precipitevolissimevolmente\nabcdefgh\xFF\nabcdefghijklmnop\xC3\n"
                 "abcdefghijklmn\xC3\xA0z\nabcdefgh\xE0\xA0\nabcdefghij\xFFklmnopq\n"
                 "ab\xFF"
                 "cdefghijkl\n",
                 {"precipitevolissimevolmente", "abcdefghijklmn\xC3\xA0z"},
                 5,
                 2},
        ListCase{"a NUL byte", "a\0b\nc\n"s, {"c"}},
        ListCase{"many words, each once",
                 [] {
                   std::string list;
                   for (int i = 0; i < 5000; ++i) {
                     list += 'w';
                     // The remainder makes w0 to w2499 come round twice, so the second half of the
                     // 5000 lines must add nothing.
                     list += std::to_string(i % 2500);
                     list += '\n';
                   }
                   return list;
                 }(),
                 [] {
                   std::vector<std::string> words;
                   for (int i = 0; i < 2500; ++i)
                     words.push_back(std::to_string(i).insert(0, 1, 'w'));
                   return words;
                 }()}),
    testing_support::CaseName());

// A list file is read in blocks; it gives what the same bytes give at once.
// The descriptors this process holds open.
std::size_t openDescriptors() {
  std::size_t count = 0;
  // Linux lists the open descriptors of a process in this directory. The iterator has it open
  // while it counts and so adds one of its own, the same in each call, which cancels out when two
  // counts are compared.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
}

// A failure inside the reading (here the filter's) leaves no descriptor of the list open.
TEST(PlainListFiles, CloseTheirFileWhateverEndsTheReading) {
  testing_support::TemporaryHome home;
  const std::filesystem::path file = home.path() / "list";
  std::ofstream(file, std::ios::binary) << "ad\nbe\ncf\n";
  const std::size_t before = openDescriptors();
  // Repeated so that a descriptor left behind each time would raise the count by three.
  for (int i = 0; i < 3; ++i) {
    PhraseWords words;
    NotUtf8Lines notUtf8;
    // Throws at the first word it is shown, while the list is still being read. The return type is
    // written out because the body has no return statement to deduce bool from.
    const WordFilter failing = [](std::string_view word) -> bool {
      throw std::runtime_error("no room for " + std::string(word));
    };
    EXPECT_THROW(addListFileWords(file, words, notUtf8, failing), std::runtime_error);
  }
  EXPECT_EQ(openDescriptors(), before);
}

TEST(PlainListFiles, GiveWhatTheirBytesGive) {
  // As long as the largest block in kReadings, 1 << 20 bytes, so two of these in a row make a line
  // that no single block can hold. In the case with 1024 * 1024 - 3 line ends, "uno" fills the
  // last three bytes of the first such stretch and its LF is the first byte of the next.
  const std::string block(1024 * 1024, 'x');
  const std::string longLine(5000, 'y');
  struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> words;
  } cases[] = {
      {"a byte order mark and CR LF", "\xEF\xBB\xBFuno\r\ndue\r\n", {"uno", "due"}},
      {"a last line without LF", "uno\ndue", {"uno", "due"}},
      {"a line across the end of a block",
       std::string(1024 * 1024 - 3, '\n') + "uno\ndue\n",
       {"uno", "due"}},
      {"a line too long for a word, in the middle", "uno\n" + longLine + "\ndue\n", {"uno", "due"}},
      {"a line of megabytes across blocks", "uno\n" + block + block + "\ndue", {"uno", "due"}},
      {"a line of megabytes at the end, without LF", "uno\n" + block + block, {"uno"}},
      {"nothing", "", {}},
  };
  testing_support::TemporaryHome home;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path file = home.path() / "list";
    // Opening the stream empties the file, so each case replaces the bytes of the one before at
    // the same path.
    std::ofstream(file, std::ios::binary) << c.bytes;
    for (const ListReading& reading : kReadings) {
      PhraseWords fromFile;
      NotUtf8Lines notUtf8;
      addListFileWords(file, fromFile, notUtf8, {}, reading);
      EXPECT_EQ(wordsOf(fromFile), c.words) << reading.threads << " threads";
    }
    NotUtf8Lines notUtf8;
    PhraseWords fromBytes;
    // The same bytes taken at once from memory must give the words that each file reading gave.
    addListWords(c.bytes, fromBytes, notUtf8);
    EXPECT_EQ(wordsOf(fromBytes), c.words);
  }
  // The line numbers go on across blocks.
  const std::filesystem::path file = home.path() / "list";
  std::ofstream(file, std::ios::binary) << std::string(1024 * 1024, '\n') << "a\xff\n"
                                        << longLine << "\nb\xff\n";
  for (const ListReading& reading : kReadings) {
    PhraseWords words;
    NotUtf8Lines notUtf8;
    addListFileWords(file, words, notUtf8, {}, reading);
    EXPECT_EQ(notUtf8.count, 2u) << reading.threads << " threads";
    // The 1024 * 1024 empty lines come first, so the first bad line is number 1048577. The long
    // line after it is valid UTF-8 and is not counted, which leaves a count of 2 with the last
    // line.
    EXPECT_EQ(notUtf8.first, 1024u * 1024u + 1u) << reading.threads << " threads";
  }
}

struct ItemsCase {
  const char* name;
  // The raw bytes of the file, in which letters beyond ASCII are single bytes of code page 437;
  // the words expected from it are in UTF-8.
  std::string file;
  std::vector<std::string> words;
};

class WordsFileItems : public testing::TestWithParam<ItemsCase> {};

TEST_P(WordsFileItems, AreTheWordsOfTheSearchInUtf8) {
  const ItemsCase& c = GetParam();
  MemoryByteSource source(c.file, 7);
  PhraseWords words;
  addWordsFileWords(source, words);
  EXPECT_EQ(wordsOf(words), c.words);
}

// Byte 85 is à and byte 90 is É in code page 437, so each comes out as two bytes of UTF-8. Code 26
// ends the data, so MARE after it is not read. An item of 15 letters is kept, while those of 16
// and 17 are both left out.
INSTANTIATE_TEST_SUITE_P(
    Table, WordsFileItems,
    testing::Values(
        ItemsCase{"lines and commas", "CIAO\r\nCASA,MARE\r\n", {"CIAO", "CASA", "MARE"}},
        ItemsCase{"code page 437 letters", "CITT\x85\r\nPERCH\x90\r\n", {"CITTà", "PERCHÉ"}},
        ItemsCase{"quoted items and blanks trimmed", "\"CIAO\"  , MARE \r\n", {"CIAO", "MARE"}},
        ItemsCase{"the same word twice", "CIAO\r\nCIAO\r\n", {"CIAO"}},
        ItemsCase{"the data ends at code 26",
                  "CIAO\r\n\x1A"
                  "MARE\r\n",
                  {"CIAO"}},
        ItemsCase{"fifteen letters kept, sixteen may have been more",
                  "ABCDEFGHIJKLMNO\r\nABCDEFGHIJKLMNOP\r\nABCDEFGHIJKLMNOPQ\r\n",
                  {"ABCDEFGHIJKLMNO"}}),
    testing_support::CaseName());

struct DigitsCase {
  const char* name;
  std::string word;
  std::string digits;  // empty: left out
};

class WordDigits : public testing::TestWithParam<DigitsCase> {};

TEST_P(WordDigits, SpellTheLettersOnly) {
  EXPECT_EQ(phraseDigitsOf(GetParam().word, Keymap::e161()), GetParam().digits);
}

// In "CittÀ" the letters give 2, 4, 8, 8 and 2, the accented capital counting as a plain a. Signs
// and digits are passed over, so "a1b" gives 22, but a letter that no key carries, such as ß,
// empties the whole result, not just its own place.
INSTANTIATE_TEST_SUITE_P(Table, WordDigits,
                         testing::Values(DigitsCase{"plain", "ciao", "2426"},
                                         DigitsCase{"capitals and accents", "CittÀ", "24882"},
                                         DigitsCase{"apostrophe, hyphen, quote and dot skipped",
                                                    "c'è-\"o.", "236"},
                                         DigitsCase{"a letter on no key", "straße", ""},
                                         DigitsCase{"no letter at all", "-'", ""},
                                         DigitsCase{"digits are no letters", "a1b", "22"}),
                         testing_support::CaseName());

// A list whose lookup was freed still finds its words (by looking through them) and takes new
// ones as before, each once.
TEST(PhraseWordsLookup, WorksAgainAfterItIsFreed) {
  PhraseWords words;
  for (const char* word : {"casa", "mia", "città"}) words.add(word);
  // The words and their indices stay; only the means of finding them quickly goes, so the calls
  // below must give what they would have given before.
  words.freeLookup();
  EXPECT_EQ(words.find("mia"), std::optional<std::uint32_t>(1));
  EXPECT_EQ(words.find("vino"), std::nullopt);
  // The word must be recognised without the lookup: it keeps index 0 and is not appended a second
  // time.
  EXPECT_EQ(words.add("casa"), std::optional<std::uint32_t>(0));
  EXPECT_EQ(words.add("vino"), std::optional<std::uint32_t>(3));
  // Finds both a word added after the freeing and, in the next line, one from before it, so the
  // two groups have to be reachable together.
  EXPECT_EQ(words.find("vino"), std::optional<std::uint32_t>(3));
  EXPECT_EQ(words.find("città"), std::optional<std::uint32_t>(2));
  EXPECT_EQ(wordsOf(words), (std::vector<std::string>{"casa", "mia", "città", "vino"}));
}

// Freeing the lookup gives its memory back: at least two slots a word, of 5 bytes each.
TEST(PhraseWordsLookup, FreeingItGivesItsMemoryBack) {
  PhraseWords words;
  constexpr std::size_t kWords = 10'000;
  // The number in front makes each word different, so all 10,000 are held and take up slots.
  for (std::size_t i = 0; i < kWords; ++i) words.add(std::to_string(i).append("w"));
  const std::size_t held = words.bytesHeld();
  words.freeLookup();
  // For 10,000 words that is at least 100,000 bytes less than before.
  EXPECT_LE(words.bytesHeld(), held - 2 * kWords * 5);
}

// Slots whose pages are taken ahead, on several threads, keep what they hold, whatever their
// size (less than a page, pages and more of them than the threads take at once).
TEST(ZeroedSlots, KeepTheirValuesWhenTheirPagesAreTakenAhead) {
  // Three threads share the touching of the pages, while the slots are written and read by the
  // test alone.
  SideBySide side(3);
  for (const std::size_t size :
       {std::size_t{1}, std::size_t{511}, std::size_t{513}, std::size_t{3 * 512 * 512 + 7}}) {
    ZeroedSlots slots(size);
    // Written values are odd and so never 0, which means a slot that was cleared shows. The step
    // of 97 shares no factor with 512, so the written slots fall at changing places in each run of
    // 512.
    for (std::size_t i = 0; i < size; i += 97) slots[i] = i * 2 + 1;
    slots.touch(side);
    // The second call meets pages that are already taken and hold values, and must leave them
    // alone too.
    slots.touch(side);
    for (std::size_t i = 0; i < size; ++i) {
      // Slot 0 must hold 1 and slot 97 must hold 195, while the slots between them, which were
      // never written, must still read 0.
      ASSERT_EQ(slots[i], i % 97 == 0 ? i * 2 + 1 : 0) << size << " slots, slot " << i;
    }
  }
}

// The words of the counts that join a list: those whose letters no word of the list has.
struct LackedCase {
  const char* name;
  std::vector<std::string> list;
  std::vector<std::string> candidates;
  std::vector<std::string> words;  // the list's words, then those that joined
};

class WordsTheListLacks : public testing::TestWithParam<LackedCase> {};

TEST_P(WordsTheListLacks, JoinItInTheirOrder) {
  const LackedCase& c = GetParam();
  PhraseWords words;
  for (const std::string& word : c.list) words.add(word);
  // The list has to be complete before this call, because the candidates are weighed against the
  // words it holds.
  const std::size_t added = addWordsTheListLacks(words, c.candidates);
  EXPECT_EQ(wordsOf(words), c.words);
  // The difference is the number that joined, as no list in the table repeats a word: with 2 words
  // before and 5 after, 3 were added.
  EXPECT_EQ(added, c.words.size() - c.list.size());
}

// Candidates are weighed by their letters against the list, not against each other: "e" and "è"
// both join in the first case, though one differs from the other only by its accent. The same text
// given twice still joins once. "PERCHE'" keeps "perché" out, as its apostrophe stands for the
// accent. Joined words turn to capitals only when the list has no small letter, so "Roma" alone
// keeps "è" small, and an empty list leaves "e" and "o" as they are.
INSTANTIATE_TEST_SUITE_P(
    Table, WordsTheListLacks,
    testing::Values(
        LackedCase{"words of one letter join a list without them",
                   {"casa", "domani"},
                   {"e", "a", "è", "casa"},
                   {"casa", "domani", "e", "a", "è"}},
        LackedCase{"a word of the list in another case keeps its place",
                   {"Casa", "PANE"},
                   {"casa", "pane", "vino"},
                   {"Casa", "PANE", "vino"}},
        LackedCase{"so does one with other accents or its accent typed as an apostrophe",
                   {"CITTA", "PERCHE'", "là"},
                   {"città", "perché", "la", "più"},
                   {"CITTA", "PERCHE'", "là", "più"}},
        LackedCase{"a list in capitals alone has them joined in capitals",
                   {"CASA", "CITTA", "L'ANNO"},
                   {"e", "è", "città", "perché"},
                   {"CASA", "CITTA", "L'ANNO", "E", "È", "PERCHÉ"}},
        LackedCase{"a list with small letters has them as they are",
                   {"CASA", "Roma", "IBM"},
                   {"è"},
                   {"CASA", "Roma", "IBM", "è"}},
        LackedCase{"a candidate given twice joins once", {}, {"e", "e", "o"}, {"e", "o"}},
        LackedCase{"a candidate that can be no word of a list does not join",
                   {"casa"},
                   {"a b", "", "x\x01"},
                   {"casa"}},
        LackedCase{"nothing to add", {"casa"}, {}, {"casa"}}),
    testing_support::CaseName());

TEST(WordsTheListLacks, AreKeptOnlyWhenTheFilterKeepsThem) {
  PhraseWords words;
  words.add("casa");
  // The filter refuses "a" and the others keep their order. The word "casa" was added directly and
  // stays as it was.
  addWordsTheListLacks(words, {"e", "a", "o"}, [](std::string_view word) { return word != "a"; });
  EXPECT_EQ(wordsOf(words), (std::vector<std::string>{"casa", "e", "o"}));
}

}  // namespace
}  // namespace digilex::words
