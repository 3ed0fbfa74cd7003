/*
 * Checks that a search over a number gives the right phrases, the right count and the right order
 * of the best ones. Each test builds a DigitIndex from a word list and a keymap, makes a
 * PhraseSearch over it with a digit rule and an optional limit, sets a number, and then reads the
 * listing, the count or the best phrases from that same search. Tables fix the rules and the
 * ranking by hand, and random cases are held against PhraseReference. The remaining tests take
 * numbers of the greatest length, an interrupt, and numbers that must be refused. The index is
 * declared before the search, so it outlives it.
 */
#include "phrases/phrase_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "phrases/phrase_reference.h"
#include "support/case_names.h"

namespace digilex::words {
namespace {

using testing_support::PhraseReference;

// A list may name a word twice: the table below gives "ad" two times and expects it in one phrase
// only. The words are moved into the index, so callers work with the index alone.
DigitIndex indexOf(const std::vector<std::string>& list, const Keymap& keymap) {
  PhraseWords words;
  for (const std::string& word : list) words.add(word);
  return DigitIndex(std::move(words), keymap);
}

std::vector<std::string> allOf(PhraseSearch& search) {
  std::vector<std::string> found;
  // Returning true keeps the listing going to its last phrase. The text is copied into a string
  // because a view does not own its characters, so the result stays valid after the callback
  // returns.
  search.forEachPhrase([&](std::string_view text) {
    found.emplace_back(text);
    return true;
  });
  return found;
}

// Keeps the order in which the search gives the phrases, which is what the ranking tests compare.
// The result is shorter than n when the number has fewer phrases.
std::vector<std::string> bestOf(PhraseSearch& search, std::size_t n) {
  std::vector<std::string> found;
  search.forEachBest(n, [&](std::string_view text) {
    found.emplace_back(text);
    return true;
  });
  return found;
}

// Each line is a key followed by its letters. Torf is t on 4, o on 8, r on 2 and f on 4, so it
// spells 4824, the number of the phonecode case below.
const Keymap kPhonecode =
    Keymap::parse("0 e\n1 jnq\n2 rwx\n3 dsy\n4 ft\n5 am\n6 civ\n7 bku\n8 lop\n9 ghz\n");

struct RuleCase {
  const char* name;
  std::vector<std::string> words;
  // Points at a keymap with static storage in this file, so that many cases share one. The test
  // follows it unchecked, so it must not be null.
  const Keymap* keymap;
  DigitRule rule;
  // Empty means no limit, which is not the same as 0: with 0 no digit may stand for a key with
  // letters, while keys without letters still stand.
  std::optional<std::size_t> maxDigits;
  std::string number;
  // A set, since these cases say nothing about the order of the plain listing; the ranking cases
  // further down do that for the best phrases.
  std::set<std::string> phrases;
};

class PhraseRules : public testing::TestWithParam<RuleCase> {};

TEST_P(PhraseRules, GiveEveryPhraseOnceAndCountThem) {
  const RuleCase& c = GetParam();
  const DigitIndex index = indexOf(c.words, *c.keymap);
  PhraseSearch search(index, {c.rule, c.maxDigits});
  search.setNumber(c.number);
  const std::vector<std::string> all = allOf(search);
  EXPECT_EQ(std::set<std::string>(all.begin(), all.end()), c.phrases);
  // The set above hides repeats, so the sizes are compared too: a phrase listed twice would pass
  // the first check and fail this one.
  EXPECT_EQ(all.size(), c.phrases.size()) << "a phrase given twice";
  EXPECT_EQ(search.count().decimal(), std::to_string(c.phrases.size()));
  EXPECT_EQ(search.any(), !c.phrases.empty());
}

// Keys 2 to 9 carry the letters and keys 0 and 1 carry none, so the cases put 0 and 1 in their
// numbers where a digit has to stand whatever the rule is.
const Keymap kE161 = Keymap::e161();

// For 233 with "a" and "ad" under the fallback rule, a word starts at the 2, so no digit may stand
// there. After "a" the rest is 33, where no word starts and two digits in a row are refused; after
// "ad" a single 3 is left, which gives "ad 3". In 2102 the 1 and 0 do not part the two 2s: the
// token before them is still a digit, so nothing is found. With a limit of 1, 22 loses only "2 2"
// of its four phrases.
INSTANTIATE_TEST_SUITE_P(
    Table, PhraseRules,
    testing::Values(
        RuleCase{"any: digits anywhere, also where a word fits",
                 {"ad", "be"},
                 &kE161,
                 DigitRule::kAny,
                 {},
                 "23",
                 {"ad", "be", "2 3"}},
        RuleCase{"none: words only",
                 {"ad", "be", "a"},
                 &kE161,
                 DigitRule::kNone,
                 {},
                 "23",
                 {"ad", "be"}},
        RuleCase{"none: nothing when a digit has no word",
                 {"a"},
                 &kE161,
                 DigitRule::kNone,
                 {},
                 "23",
                 {}},
        RuleCase{"fallback: a digit only where no word starts",
                 {"a", "ad"},
                 &kE161,
                 DigitRule::kFallback,
                 {},
                 "233",
                 {"ad 3"}},
        RuleCase{"fallback: a word that fits blocks the digit even when the rest cannot be spelled",
                 {"ad", "ddd"},
                 &kE161,
                 DigitRule::kFallback,
                 {},
                 "2333",
                 {}},
        RuleCase{"fallback: never two digits in a row",
                 {"g"},
                 &kE161,
                 DigitRule::kFallback,
                 {},
                 "224",
                 {}},
        RuleCase{"fallback: a digit after a word, then a word",
                 {"g", "h"},
                 &kE161,
                 DigitRule::kFallback,
                 {},
                 "424",
                 {"g 2 g", "g 2 h", "h 2 g", "h 2 h"}},
        RuleCase{"keys without letters always stand, under every rule",
                 {"ad"},
                 &kE161,
                 DigitRule::kNone,
                 {},
                 "10230",
                 {"1 0 ad 0"}},
        RuleCase{"fallback looks past keys without letters to the token before",
                 {"g"},
                 &kE161,
                 DigitRule::kFallback,
                 {},
                 "2102",
                 {}},
        RuleCase{"fallback: a word, keys without letters, a digit",
                 {"g"},
                 &kE161,
                 DigitRule::kFallback,
                 {},
                 "4102",
                 {"g 1 0 2"}},
        RuleCase{"max digits: at most that many stand",
                 {"a"},
                 &kE161,
                 DigitRule::kAny,
                 1,
                 "22",
                 {"a a", "2 a", "a 2"}},
        RuleCase{"max digits: keys without letters not counted",
                 {"a"},
                 &kE161,
                 DigitRule::kAny,
                 0,
                 "1201",
                 {"1 a 0 1"}},
        RuleCase{"words of the same digits, each once",
                 {"ad", "be", "ad", "BE", "bé"},
                 &kE161,
                 DigitRule::kNone,
                 {},
                 "23",
                 {"ad", "be", "BE", "bé"}},
        RuleCase{"phonecode keymap, fallback",
                 {"Tor", "fort", "Torf", "so", "da", "mir", "Mix", "Mir"},
                 &kPhonecode,
                 DigitRule::kFallback,
                 {},
                 "4824",
                 {"Torf", "fort", "Tor 4"}},
        RuleCase{"a word that spells a letter no key carries is left out",
                 {"añ", "ad"},
                 &kE161,
                 DigitRule::kNone,
                 {},
                 "23",
                 {"ad"}}),
    testing_support::CaseName());

struct BestCase {
  const char* name;
  std::vector<std::string> words;
  std::string number;
  // The test asks for as many phrases as stand here, so a case may list just the first few, and
  // whatever follows them goes unchecked.
  std::vector<std::string> best;
};

class PhraseRanking : public testing::TestWithParam<BestCase> {};

TEST_P(PhraseRanking, GivesTheBestFirst) {
  const BestCase& c = GetParam();
  const DigitIndex index = indexOf(c.words, kE161);
  PhraseSearch search(index, {DigitRule::kAny, {}});
  search.setNumber(c.number);
  EXPECT_EQ(bestOf(search, c.best.size()), c.best);
}

// The criteria apply in the order of the cases, each one breaking the ties of those before it. For
// 2222, "a a a a" has four words but no digit, so it comes before "2 abc" with its one digit. For
// 2344 both phrases have two words and no digit, and "b dgg" wins because its longest word has
// three letters against two in "ad gg". For 22, "ab" and "ba" are single words and so come before
// "a a" and "a b", where only the text decides.
INSTANTIATE_TEST_SUITE_P(
    Table, PhraseRanking,
    testing::Values(
        BestCase{"fewer digits first, however many words",
                 {"a", "abc"},
                 "2222",
                 {"a abc", "abc a", "a a a a", "2 abc"}},
        BestCase{"then fewer words", {"a", "ab", "abc"}, "222", {"abc", "a ab", "ab a"}},
        BestCase{
            "then the longer longest word", {"ad", "gg", "b", "dgg"}, "2344", {"b dgg", "ad gg"}},
        BestCase{"then the text in byte order, capitals first",
                 {"bad", "Bad", "cad"},
                 "223",
                 {"Bad", "bad", "cad", "2 2 3"}},
        BestCase{"a shorter word sorts before its extensions (the blank is the least byte)",
                 {"a", "ab", "b", "ba"},
                 "22",
                 {"ab", "ba", "a a", "a b"}}),
    testing_support::CaseName());

// The search against the plain listing on many small random lists, keymaps, rules and numbers:
// every phrase once, the count, and the best in order.
TEST(PhraseSearchAgainstReference, AgreesOnRandomCases) {
  // A fixed seed repeats the same cases from run to run with one standard library; std::shuffle
  // may use the generator differently in another.
  std::mt19937 random(20261224);
  const std::string letters = "abcdefgh";
  for (int round = 0; round < 400; ++round) {
    // A keymap of 2 to 5 keys with letters; the other keys have none.
    std::string text;
    std::vector<int> keys(10);
    for (int d = 0; d < 10; ++d) keys[static_cast<std::size_t>(d)] = d;
    std::shuffle(keys.begin(), keys.end(), random);
    // The keys are shuffled, so the first 2 to 5 of them are a random choice. The number below
    // relies on this split when it picks among the first ones.
    const std::size_t lettered = 2 + random() % 4;
    for (std::size_t k = 0; k < lettered; ++k) text += std::to_string(keys[k]) + " ";
    std::vector<std::string> lines(lettered);
    for (std::size_t k = 0; k < lettered; ++k) lines[k] = std::to_string(keys[k]) + " ";
    // Each of the eight letters lands on a single key, so a word has one spelling in digits. A
    // chosen key may draw no letter at all, and its line is then just the digit and a blank.
    for (const char letter : letters) lines[random() % lettered] += letter;
    std::string keymapText;
    for (const std::string& line : lines) keymapText += line + "\n";
    const Keymap keymap = Keymap::parse(keymapText);

    std::vector<std::string> words;
    // From none to 11 words, so the empty index is covered too. With at most three letters a word,
    // repeats and words of the same digits are frequent.
    const std::size_t wordCount = random() % 12;
    for (std::size_t w = 0; w < wordCount; ++w) {
      std::string word;
      const std::size_t length = 1 + random() % 3;
      for (std::size_t i = 0; i < length; ++i) word += letters[random() % letters.size()];
      if (random() % 5 == 0) word[0] = static_cast<char>(word[0] - 'a' + 'A');
      // An apostrophe spells no digit, so "ab" and "ab'" fit the same keys and must come out as
      // two phrases.
      if (random() % 7 == 0) word += "'";
      words.push_back(word);
    }
    std::string number;
    // At most nine digits keep the full listing small enough for the reference to build and sort
    // in each of the 400 rounds.
    const std::size_t length = 1 + random() % 9;
    for (std::size_t i = 0; i < length; ++i) {
      // Mostly keys with letters, sometimes one without.
      number += std::to_string(random() % 4 == 0 ? keys[random() % 10] : keys[random() % lettered]);
    }
    const DigitRule rule =
        std::array{DigitRule::kAny, DigitRule::kNone, DigitRule::kFallback}[random() % 3];
    std::optional<std::size_t> maxDigits;
    // Two rounds in three have no limit; the others allow 0, 1 or 2 digits.
    if (random() % 3 == 0) maxDigits = random() % 3;

    // A failure prints the keymap, the number and the round, which tell the case apart from the
    // other 399.
    SCOPED_TRACE("keymap:\n" + keymapText + "number " + number + ", round " +
                 std::to_string(round));
    const PhraseReference reference(words, keymap, rule, maxDigits);
    const std::vector<PhraseReference::Phrase> expected = reference.phrases(number);
    const DigitIndex index = indexOf(words, keymap);
    PhraseSearch search(index, {rule, maxDigits});
    search.setNumber(number);

    std::vector<std::string> all = allOf(search);
    std::sort(all.begin(), all.end());
    std::vector<std::string> expectedTexts;
    for (const auto& phrase : expected) expectedTexts.push_back(phrase.text);
    // The reference gives its phrases best first, and that order is needed below, so a copy is
    // sorted for the listing, whose own order is not checked.
    std::vector<std::string> sortedExpected = expectedTexts;
    std::sort(sortedExpected.begin(), sortedExpected.end());
    // Both sides are sorted vectors and not sets, so a phrase given twice fails here as well as
    // one left out.
    ASSERT_EQ(all, sortedExpected);
    ASSERT_EQ(search.count().decimal(), std::to_string(expected.size()));
    const std::size_t n = 1 + random() % 8;
    const std::vector<std::string> best = bestOf(search, n);
    // There may be fewer phrases than the n asked for, even none; the smaller of the two keeps the
    // end of the range inside the vector.
    ASSERT_EQ(best, std::vector<std::string>(
                        expectedTexts.begin(),
                        expectedTexts.begin() +
                            static_cast<std::ptrdiff_t>(std::min(n, expectedTexts.size()))));
  }
}

// 4^n and 3^n in decimal, by hand.
std::string power(unsigned base, unsigned exponent) {
  std::string digits = "1";  // least significant first
  for (unsigned e = 0; e < exponent; ++e) {
    unsigned carry = 0;
    // Multiplies from the lowest digit up, passing the carry on. For 16 times 4 the digits stand
    // as "61": 6 gives 24, so 4 stays and 2 is carried, then 1 gives 4 + 2 = 6, and "46" read
    // backwards is 64.
    for (char& d : digits) {
      const unsigned v = static_cast<unsigned>(d - '0') * base + carry;
      d = static_cast<char>('0' + v % 10);
      carry = v / 10;
    }
    while (carry != 0) {
      digits += static_cast<char>('0' + carry % 10);
      carry /= 10;
    }
  }
  return std::string(digits.rbegin(), digits.rend());
}

TEST(PhraseCount, IsExactFarBeyondSixtyFourBits) {
  // Three words of one letter share key 2, so each position has three choices, and a fourth where
  // the digit itself may stand. The exponents below are written out as 64, so they hold only while
  // kMaxPhraseDigits is 64.
  const DigitIndex index = indexOf({"a", "b", "c"}, kE161);
  const std::string number(kMaxPhraseDigits, '2');
  PhraseSearch any(index, {DigitRule::kAny, {}});
  any.setNumber(number);
  // 2^128 is one more than the largest value an unsigned 128-bit integer holds, so a count kept in
  // one would wrap to 0.
  EXPECT_EQ(any.count().decimal(), power(4, 64));  // 2^128
  PhraseSearch none(index, {DigitRule::kNone, {}});
  none.setNumber(number);
  EXPECT_EQ(none.count().decimal(), power(3, 64));
}

TEST(PhraseBest, ComesQuicklyFromANumberWithBillionsOfPhrases) {
  // 4^64 phrases: listing them all to sort them would never end.
  const DigitIndex index = indexOf({"a", "b", "c", "ab", "abc", "cab"}, kE161);
  PhraseSearch search(index, {DigitRule::kAny, {}});
  search.setNumber(std::string(kMaxPhraseDigits, '2'));
  const std::vector<std::string> best = bestOf(search, 3);
  // Ends the test on a wrong size, since the lines below index into the vector.
  ASSERT_EQ(best.size(), 3u);
  // 64 = 1 + 21 * 3: no phrase has fewer than 22 words. The least text among those puts the
  // word of one letter first ("a " before "ab"), then "abc" before "cab" everywhere.
  std::string abc;
  // Joins 20 of the 21 words of three letters; the last is added apart because it is the only
  // place where the first two phrases differ.
  for (int i = 0; i < 20; ++i) abc += " abc";
  EXPECT_EQ(best[0], "a" + abc + " abc");
  EXPECT_EQ(best[1], "a" + abc + " cab");
}

// A search for many of the best weighs phrases for seconds before it gives the first: one told
// to stop while it weighs ends there, giving none, and one never told gives what it gives alone.
TEST(PhraseBest, EndsWhenInterruptedBeforeItGivesAny) {
  const DigitIndex index = indexOf({"a", "b", "c", "ab", "ba", "abc"}, kE161);
  PhraseSearch search(index, {DigitRule::kAny, {}});
  search.setNumber(std::string(kMaxPhraseDigits, '2'));
  int asked = 0;
  // Says stop at the second question and at no other, so the search has to be asked while it is
  // still weighing.
  search.setInterrupt([&] { return ++asked == 2; });
  EXPECT_TRUE(bestOf(search, 1000000).empty());
  // Exactly 2 shows that the search stopped as soon as it was told to and did not ask again.
  EXPECT_EQ(asked, 2);

  // The first interrupt is still set here, but the counter already stands at 2, so it goes on from
  // 3 and says stop no more. Setting the counter back to 0 before the next listing would cut that
  // listing short.
  search.setNumber("22222222");
  const std::vector<std::string> alone = bestOf(search, 5000);
  asked = 0;
  search.setInterrupt([&] {
    ++asked;
    return false;
  });
  EXPECT_EQ(bestOf(search, 5000), alone);
  // Without this, the equality above would also hold for a search that was never asked anything.
  EXPECT_GT(asked, 0);
}

// The number is checked before the search takes it: one too long for the search's tables, or
// with a character that is no digit, is refused, and the search goes on as before it.
TEST(PhraseSearch, RefusesANumberItCannotSearch) {
  // The word "ciao" spells 2426 and "bi" spells 24, so the number set first has phrases with words
  // in them, and a search that lost its state would show.
  const DigitIndex index = indexOf({"a", "ciao", "bi"}, kE161);
  PhraseSearch search(index, {DigitRule::kAny, {}});
  search.setNumber("2426");
  const std::vector<std::string> before = allOf(search);
  struct Refused {
    const char* name;
    std::string number;
    bool tooLong;  // std::length_error; otherwise std::invalid_argument
  };
  // The string with code 0 is given its length, as a plain literal would end at the zero, and it
  // is split so that the 6 is not read as part of the octal escape. The characters ':' and '/' are
  // the direct neighbours of '9' and '0', so they test both ends of the digit check, and \xff is
  // negative where char is signed.
  const Refused cases[] = {
      {"one digit past the most", std::string(kMaxPhraseDigits + 1, '2'), true},
      {"a thousand digits", std::string(1000, '2'), true},
      {"a letter", "24a6", false},
      {"a blank", "24 6", false},
      {"a sign", "-2", false},
      {"a code 0",
       std::string("2\0"
                   "6",
                   3),
       false},
      {"a byte above 127", "2\xff", false},
      {"the character after 9", "2:", false},
      {"the character before 0", "2/", false},
  };
  for (const Refused& c : cases) {
    // Both exceptions derive from std::logic_error but not from each other, so neither kind of
    // refusal can pass for the other.
    if (c.tooLong) {
      EXPECT_THROW(search.setNumber(c.number), std::length_error) << c.name;
    } else {
      EXPECT_THROW(search.setNumber(c.number), std::invalid_argument) << c.name;
    }
    // The listing is compared after each refusal, so a number half taken before the throw would
    // show at the case that caused it.
    EXPECT_EQ(allOf(search), before) << c.name;
  }
}

}  // namespace
}  // namespace digilex::words
