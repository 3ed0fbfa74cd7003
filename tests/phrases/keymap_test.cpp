/*
 * Checks how a keymap is read from text, from a file and by name, and how letters fold to their
 * base form. The parser's table runs each text through Keymap::parse and compares either the whole
 * message or the digit of every letter from a to z. The later tests compare whole keymaps with ==,
 * taking the built-in e161 as one side. Folding is tested here too because it decides which
 * letters count as the same on a key.
 */
#include "phrases/keymap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/case_names.h"
#include "support/temporary_home.h"
#include "text/letter_folding.h"

namespace digilex::words {
namespace {

using namespace std::string_literals;

// A case with an error must fail with just that message, and its digits and lettered are not
// looked at; an empty error means the text must parse.
struct KeymapCase {
  const char* name;
  std::string text;
  // The digit of each letter of "abcdefghijklmnopqrstuvwxyz" ('.' for none) when it parses;
  // otherwise empty.
  std::string digits;
  std::string error;          // what the message says when it does not
  std::string lettered = "";  // the keys that carry letters, when it parses
};

class KeymapFiles : public testing::TestWithParam<KeymapCase> {};

TEST_P(KeymapFiles, ParseOrNameTheLineAtFault) {
  const KeymapCase& c = GetParam();
  if (!c.error.empty()) {
    try {
      Keymap::parse(c.text);
      FAIL() << "parsed";
    } catch (const KeymapError& error) {
      EXPECT_EQ(std::string(error.what()), c.error);
    }
    return;
  }
  const Keymap keymap = Keymap::parse(c.text);
  std::string digits;
  // digitOf gives a negative number for a letter on no key, written as '.'. With "2 a" and "3 d"
  // the string starts "2..3".
  for (char32_t letter = 'a'; letter <= 'z'; ++letter) {
    const int digit = keymap.digitOf(letter);
    digits += digit < 0 ? '.' : static_cast<char>('0' + digit);
  }
  EXPECT_EQ(digits, c.digits);
  std::string lettered;
  // A key may be listed without letters, as in "0\n2 a\n": it parses, but carriesLetters(0) stays
  // false and only "2" is collected.
  for (int digit = 0; digit < 10; ++digit) {
    if (keymap.carriesLetters(digit)) lettered += static_cast<char>('0' + digit);
  }
  EXPECT_EQ(lettered, c.lettered);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeymapFiles,
    testing::Values(
        KeymapCase{"the phonecode keymap",
                   "0 e\n1 jnq\n2 rwx\n3 dsy\n4 ft\n5 am\n6 civ\n7 bku\n8 lop\n9 ghz\n",
                   "57630499617851881234762239", "", "0123456789"},
        KeymapCase{"comments, blanks, tabs, CR LF, empty lines and a last line without LF",
                   "# mine\r\n\r\n  2\tab c # two\r\n\n3 d", "2223......................", "",
                   "23"},
        KeymapCase{"capitals and accents fold to the base letter", "2 AÉ\n",
                   "2...2.....................", "", "2"},
        KeymapCase{"a byte order mark at the start",
                   "\xEF\xBB\xBF"
                   "2 a\n3 d\n",
                   "2..3......................", "", "23"},
        KeymapCase{"a byte order mark elsewhere is no letter",
                   "2 a\n\xEF\xBB\xBF"
                   "3 d\n",
                   "",
                   "line 2: \"\xEF\xBB\xBF"
                   "3\" is not a digit of the keypad"},
        KeymapCase{"a key without letters", "0\n2 a\n", "2.........................", "", "2"},
        KeymapCase{"a letter on two keys", "2 abc\n3 dea\n", "",
                   "line 2: the letter \"a\" is on key 2 too"},
        KeymapCase{"a letter twice on its key", "2 aba\n", "",
                   "line 1: the letter \"a\" is on key 2 too"},
        KeymapCase{"a letter and its accented form on two keys", "2 e\n3 é\n", "",
                   "line 2: the letter \"é\" is on key 2 too"},
        KeymapCase{"a key given twice", "2 a\n\n2 b\n", "", "line 3: key 2 is given on line 1 too"},
        KeymapCase{"an unknown digit", "2 a\nx bc\n", "",
                   "line 2: \"x\" is not a digit of the keypad"},
        KeymapCase{"two digits", "12 bc\n", "", "line 1: \"12\" is not a digit of the keypad"},
        KeymapCase{"no blank after the digit", "2abc\n", "",
                   "line 1: \"2abc\" is not a digit of the keypad"},
        KeymapCase{"a character that is no letter", "2 a-b\n", "", "line 1: \"-\" is not a letter"},
        KeymapCase{"a digit among the letters", "2 a3\n", "", "line 1: \"3\" is not a letter"},
        KeymapCase{"bytes that are not UTF-8", "2 a\n3 \xE9\n", "",
                   "line 2: bytes that are not UTF-8"},
        KeymapCase{"a NUL byte", "2 a\0b\n"s, "", "line 1: \"\\x00\" is not a letter"},
        KeymapCase{"nothing but comments", "# none\n\n", "", "no key carries a letter"},
        KeymapCase{"keys without letters only", "0\n1\n", "", "no key carries a letter"}),
    testing_support::CaseName());

TEST(Keymap, E161CarriesTheLettersOfTheTelephoneKeypad) {
  const Keymap keymap = Keymap::e161();
  EXPECT_EQ(keymap, Keymap::parse("2 abc\n3 def\n4 ghi\n5 jkl\n6 mno\n7 pqrs\n8 tuv\n9 wxyz\n"));
  EXPECT_FALSE(keymap.carriesLetters(0));
  EXPECT_FALSE(keymap.carriesLetters(1));
}

// A keymap has ten keys: any other digit is refused, not read past them.
TEST(Keymap, RefusesADigitWithoutAKey) {
  // The values lie just outside 0 to 9 on both sides and far from it. The last is the smallest
  // int, written as a subtraction because 2147483648 does not fit an int. The 9 below is the
  // highest digit accepted.
  const Keymap keymap = Keymap::e161();
  for (const int digit : {-1, 10, 49, -2147483647 - 1}) {
    EXPECT_THROW(keymap.carriesLetters(digit), std::out_of_range) << digit;
  }
  EXPECT_TRUE(keymap.carriesLetters(9));
}

TEST(Keymap, TheShippedFilesAreTheKeymapsTheyName) {
  const std::filesystem::path folder = DIGILEX_KEYMAPS_DIR;
  // Joining the folder puts a slash in the argument, so the shipped file itself is read; the bare
  // name e161 would give the built-in keymap and prove nothing about the file.
  EXPECT_EQ(loadKeymap((folder / "e161").string()), Keymap::e161());
  EXPECT_EQ(loadKeymap((folder / "phonecode").string()),
            Keymap::parse("0 e\n1 jnq\n2 rwx\n3 dsy\n4 ft\n5 am\n6 civ\n7 bku\n8 lop\n9 ghz\n"));
}

TEST(Keymap, ANameIsLookedUpBesideTheProgramAndNeverLeavesItsFolder) {
  const std::vector<std::filesystem::path> places = shippedKeymapPlaces("phonecode");
  ASSERT_EQ(places.size(), 2u);
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  // Paths compare part by part without being resolved, so the ".." has to be spelled here just as
  // shippedKeymapPlaces builds it. The share folder is the first place, the one next to the
  // program the second.
  EXPECT_EQ(places[0], self.parent_path() / ".." / "share" / "digilex" / "keymaps" / "phonecode");
  EXPECT_EQ(places[1], self.parent_path() / "keymaps" / "phonecode");
  // None of these has a slash, so each is taken as a name. Joined to a keymap folder, "..", "."
  // and "" would lead to its parent or to the folder itself; they must get the same answer as a
  // name that is not there.
  for (const char* name : {"..", ".", "", ".hidden", "nosuchkeymap"}) {
    try {
      loadKeymap(name);
      ADD_FAILURE() << "found \"" << name << "\"";
    } catch (const KeymapError& error) {
      EXPECT_EQ(std::string(error.what()), "no keymap named \""s + name +
                                               "\" (a keymap file is named by a path with a "
                                               "slash: ./" +
                                               name + ")");
    }
  }
  EXPECT_EQ(loadKeymap("e161"), Keymap::e161());  // built in, whatever is installed
}

// Keymap::parse knows only the line, so loadKeymap has to put the path before its message. A file
// that cannot be opened is reported as a KeymapError too, with the path and the system's own
// reason.
TEST(Keymap, AFileNamesItselfInItsMessages) {
  testing_support::TemporaryHome home;
  const std::filesystem::path file = home.path() / "mine";
  std::ofstream(file) << "2 abc\n3 a\n";
  try {
    loadKeymap(file.string());
    FAIL() << "parsed";
  } catch (const KeymapError& error) {
    EXPECT_EQ(std::string(error.what()),
              file.string() + ": line 2: the letter \"a\" is on key 2 too");
  }
  try {
    loadKeymap((home.path() / "none").string());
    FAIL() << "read";
  } catch (const KeymapError& error) {
    EXPECT_EQ(std::string(error.what()),
              (home.path() / "none").string() + ": No such file or directory");
  }
  std::ofstream(file) << std::string(100 * 1024, '#');
  EXPECT_THROW(loadKeymap(file.string()), KeymapError);
}

struct FoldCase {
  const char* name;
  char32_t c;
  char32_t folded;  // 0: not a letter
};

class LetterFolding : public testing::TestWithParam<FoldCase> {};

TEST_P(LetterFolding, GivesTheBaseLetterInSmallCase) {
  const FoldCase& c = GetParam();
  const std::optional<char32_t> folded = digilex::text::foldedLetter(c.c);
  // An empty result becomes 0 to match the table; no case folds to 0 itself, so the two cannot be
  // confused.
  EXPECT_EQ(folded.value_or(0), c.folded);
}

// ß has no base letter to fall back on and stays itself. A combining accent alone is no letter,
// though the same accent on a vowel is simply dropped.
INSTANTIATE_TEST_SUITE_P(
    Table, LetterFolding,
    testing::Values(FoldCase{"small", U'a', U'a'}, FoldCase{"capital", U'Q', U'q'},
                    FoldCase{"grave", U'à', U'a'}, FoldCase{"capital acute", U'É', U'e'},
                    FoldCase{"cedilla", U'ç', U'c'}, FoldCase{"umlaut", U'Ü', U'u'},
                    FoldCase{"tilde", U'ñ', U'n'}, FoldCase{"no decomposition", U'ß', U'ß'},
                    FoldCase{"greek with tonos", U'Ά', U'α'}, FoldCase{"apostrophe", U'\'', 0},
                    FoldCase{"hyphen", U'-', 0}, FoldCase{"quote", U'"', 0},
                    FoldCase{"dot", U'.', 0}, FoldCase{"digit", U'7', 0},
                    FoldCase{"blank", U' ', 0}, FoldCase{"combining accent alone", U'\u0301', 0},
                    FoldCase{"typographic apostrophe", U'’', 0}),
    testing_support::CaseName());

}  // namespace
}  // namespace digilex::words
