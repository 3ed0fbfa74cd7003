#include "frequencies/installed_texts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/case_names.h"
#include "support/temporary_home.h"

namespace digilex::words {
namespace {

struct AccentCase {
  const char* name;
  std::string typed;
  std::string read;
};

class TypedAccents : public testing::TestWithParam<AccentCase> {};

TEST_P(TypedAccents, AreReadAsTheAccentedLetters) {
  EXPECT_EQ(accentsTypedAsApostrophes(GetParam().typed), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TypedAccents,
    testing::Values(
        AccentCase{"a grave accent by default", "e' vero, piu' o meno, cosi' sia, puo' darsi",
                   "è vero, più o meno, così sia, può darsi"},
        AccentCase{"an acute one after ch, in ne', se' and -tre'",
                   "perche' ne' se' ventitre' poiche'", "perché né sé ventitré poiché"},
        AccentCase{"capitals keep their case", "E' PERCHE'", "È PERCHÉ"},
        AccentCase{"at the end of the text and before punctuation", "citta'.\nverita'",
                   "città.\nverità"},
        AccentCase{"an apostrophe between letters is no accent", "l'amore dell'anno c'e'",
                   "l'amore dell'anno c'è"},
        AccentCase{"a word that drops its end keeps its apostrophe", "un po' a mo' di va' di'",
                   "un po' a mo' di va' di'"},
        AccentCase{"an apostrophe after a consonant stays", "bell' e quell' altro",
                   "bell' e quell' altro"},
        AccentCase{"a word with letters that are not ASCII is left", "Zurigò' e'", "Zurigò' è"},
        AccentCase{"nothing to read", "", ""}),
    testing_support::CaseName());

TEST(WordnetEntries, AreTheEntriesOfSeveralWords) {
  const struct {
    const char* name;
    std::string data;
    std::string entries;
  } cases[] = {
      {"a synset's words of several parts",
       "07524760 03 n 03 happy_hour 0 cocktail_hour 0 hour 1 000 | a time\n",
       "happy hour.\ncocktail hour.\n"},
      {"a hexadecimal count of words",
       "1 00 n 0a a_b 0 c 0 d 0 e 0 f 0 g 0 h 0 i 0 j 0 k_l 0 000 |\n", "a b.\nk l.\n"},
      {"an adjective's place is no part of it", "1 00 a 01 hot_tub(p) 0 000 | x\n", "hot tub.\n"},
      {"the licence's lines and lines of another shape",
       "  1 This software is provided\nnot a synset\n1 00 n zz a_b 0\n1 00 n 05 a_b 0\n", "a b.\n"},
      {"no text", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(wordnetEntries(c.data), c.entries) << c.name;
}

// Files laid as the packages lay them: the Italian fortunes in it/ with their indices and links,
// the English ones in the folder itself beside links to the Italian ones, WordNet's data files.
class InstalledTexts : public testing::Test {
 protected:
  InstalledTexts() {
    folders_.fortunes = home_.path() / "fortunes";
    folders_.wordnet = home_.path() / "wordnet";
    std::filesystem::create_directories(folders_.fortunes / "it");
    std::filesystem::create_directories(folders_.wordnet);
    write(folders_.fortunes / "it" / "italia",
          "E' vero, e poi e' vero.\n%\nE poi? E' vero!\n%\nUn po' di pane\n%\nRoma, Roma\n");
    write(folders_.fortunes / "it" / "italia.dat", "\x01\x02");
    std::filesystem::create_symlink("italia", folders_.fortunes / "it" / "italia.u8");
    write(folders_.fortunes / "cookie",
          "happy hour\n%\nhappy hour again\n%\nhot soup, a tub\n%\nthe tub is hot\n");
    std::filesystem::create_symlink("it/italia", folders_.fortunes / "italia");
    write(folders_.fortunes / "cookie.dat", "\x01");
    write(folders_.wordnet / "data.noun",
          "  1 This software and database is being provided\n"
          "07524760 03 n 02 happy_hour 0 cocktail_hour 0 000 | a time of day\n"
          "07524761 03 n 01 happy_hour 0 000 | the same again\n"
          "07524762 03 n 01 hour 0 000 | a unit of time\n");
    write(folders_.wordnet / "data.adj",
          "00001740 00 a 03 able(a) 0 hot_tub(p) 0 cold_tub 0 000 | x\n");
  }
  static void write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
  }
  static std::string read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  testing_support::TemporaryHome home_;
  TextFolders folders_;
};

TEST_F(InstalledTexts, AreTheTextFilesOfEachLanguage) {
  EXPECT_EQ(installedTextsOf("it", folders_),
            std::vector<std::filesystem::path>{folders_.fortunes / "it" / "italia"});
  EXPECT_EQ(installedTextsOf("en", folders_),
            (std::vector<std::filesystem::path>{folders_.fortunes / "cookie",
                                                folders_.wordnet / "data.adj",
                                                folders_.wordnet / "data.noun"}));
  EXPECT_TRUE(installedTextsOf("de", folders_).empty());
  TextFolders nowhere{home_.path() / "none", home_.path() / "none"};
  EXPECT_TRUE(installedTextsOf("it", nowhere).empty());
}

TEST_F(InstalledTexts, CountTheirWordsAndThePairsCountedMoreThanOnce) {
  const WordFrequencies italian = countInstalledTexts("it", installedTextsOf("it", folders_));
  // È at a sentence's start is è, E is e: their small letters are written too.
  EXPECT_EQ(italian.words.find("è"), 3u);
  EXPECT_EQ(italian.words.find("È"), std::nullopt);
  EXPECT_EQ(italian.words.find("e"), 2u);
  EXPECT_EQ(italian.words.find("vero"), 3u);
  EXPECT_EQ(italian.words.find("poi"), 2u);
  // A name keeps its capital.
  EXPECT_EQ(italian.words.find("Roma"), 2u);
  // Counted once: left out, the pair as the word.
  EXPECT_EQ(italian.words.find("pane"), std::nullopt);
  EXPECT_EQ(italian.pairs.count(WordFrequencies::pairKey("e", "poi")), 0u);
  EXPECT_EQ(italian.pairs.at(WordFrequencies::pairKey("È", "vero")), 2u);
  const WordFrequencies english = countInstalledTexts("en", installedTextsOf("en", folders_));
  // The fortune's twice and WordNet's twice (two meanings): no pair across two entries.
  EXPECT_EQ(english.pairs.at(WordFrequencies::pairKey("happy", "hour")), 4u);
  EXPECT_EQ(english.pairs.count(WordFrequencies::pairKey("hour", "cocktail")), 0u);
  // An entry listed once is a phrase all the same: its pair is kept, as if counted twice, when
  // its words are kept (cold is counted once); a pair of running text counted once is not.
  EXPECT_EQ(english.pairs.at(WordFrequencies::pairKey("hot", "tub")), 2u);
  EXPECT_EQ(english.pairs.count(WordFrequencies::pairKey("cold", "tub")), 0u);
  EXPECT_EQ(english.pairs.count(WordFrequencies::pairKey("hour", "again")), 0u);
  EXPECT_EQ(english.words.find("tub"), 4u);
  EXPECT_EQ(english.words.find("able"), std::nullopt);  // an entry of one word is no text
}

// A pair counted once is kept when each of its words is written often (here: 10 times at
// least, the texts being short), not when one of them is not (pane, counted three times).
TEST_F(InstalledTexts, KeepAPairCountedOnceOfWordsWrittenOften) {
  std::string text = "casa bella\n%\npane fresco\n%\npane\n";
  for (int i = 0; i < 10; ++i) text += "%\ncasa\n%\nbella\n%\nfresco\n";
  write(folders_.fortunes / "it" / "case", text);
  const WordFrequencies italian = countInstalledTexts("it", installedTextsOf("it", folders_));
  EXPECT_EQ(italian.words.find("casa"), 11u);
  EXPECT_EQ(italian.pairs.at(WordFrequencies::pairKey("casa", "bella")), 1u);
  EXPECT_EQ(italian.words.find("pane"), 3u);  // once more in italia
  EXPECT_EQ(italian.pairs.count(WordFrequencies::pairKey("pane", "fresco")), 0u);
  // Written often at a sentence's start: as the word in small letters.
  write(folders_.fortunes / "it" / "case", "Casa bella\n%\n" + text.substr(11));
  const WordFrequencies capital = countInstalledTexts("it", installedTextsOf("it", folders_));
  EXPECT_EQ(capital.pairs.at(WordFrequencies::pairKey("Casa", "bella")), 1u);
}

TEST_F(InstalledTexts, ArePreparedOnceAndAgainWhenTheyChange) {
  const std::filesystem::path cache = home_.path() / "cache" / "digilex";
  const auto prepared = preparedCounts("it", cache, folders_);
  ASSERT_TRUE(prepared);
  EXPECT_EQ(*prepared, cache / "it.lm");
  const WordFrequencies counted = countInstalledTexts("it", installedTextsOf("it", folders_));
  EXPECT_EQ(read(*prepared), modelText(counted));
  EXPECT_EQ(read(cache / "it.sources"), sourcesStamp(installedTextsOf("it", folders_)));
  // Kept: what is there is used, not counted anew.
  write(*prepared, modelText(WordFrequencies{}));
  EXPECT_EQ(preparedCounts("it", cache, folders_), prepared);
  EXPECT_EQ(read(*prepared), modelText(WordFrequencies{}));
  // A text that changes (another size) is counted anew.
  write(folders_.fortunes / "it" / "italia", "e poi e poi\n");
  EXPECT_EQ(preparedCounts("it", cache, folders_), prepared);
  EXPECT_EQ(read(*prepared),
            modelText(countInstalledTexts("it", installedTextsOf("it", folders_))));
  EXPECT_NE(read(*prepared), modelText(counted));
  // No texts: no counts.
  EXPECT_EQ(preparedCounts("de", cache, folders_), std::nullopt);
}

TEST_F(InstalledTexts, AreNotPreparedWhereTheCacheCannotBeWritten) {
  if (::geteuid() == 0) {
    // root writes anywhere: a file in the way of the folder stands for a folder out of reach.
    write(home_.path() / "file", "");
    EXPECT_EQ(preparedCounts("it", home_.path() / "file" / "digilex", folders_), std::nullopt);
    return;
  }
  const std::filesystem::path locked = home_.path() / "locked";
  std::filesystem::create_directory(locked);
  ::chmod(locked.c_str(), 0500);
  EXPECT_EQ(preparedCounts("it", locked / "digilex", folders_), std::nullopt);
  ::chmod(locked.c_str(), 0700);
}

TEST(PreparedCountsFolder, IsTheUsersCache) {
  const struct {
    const char* cacheHome;
    const char* home;
    std::optional<std::filesystem::path> folder;
  } cases[] = {
      {"/var/cache/me", "/home/me", "/var/cache/me/digilex"},
      {nullptr, "/home/me", "/home/me/.cache/digilex"},
      {"", "/home/me", "/home/me/.cache/digilex"},
      {"relative/cache", "/home/me", "/home/me/.cache/digilex"},  // only an absolute path counts
      {nullptr, nullptr, std::nullopt},
      {nullptr, "", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(preparedCountsFolder(c.cacheHome, c.home), c.folder)
        << (c.cacheHome ? c.cacheHome : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}

}  // namespace
}  // namespace digilex::words
