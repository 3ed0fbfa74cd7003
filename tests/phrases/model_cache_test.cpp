#include "frequencies/model_cache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/case_names.h"
#include "support/kept_file_damage.h"
#include "support/temporary_home.h"

namespace digilex::words {
namespace {

// Names and their spellings, letters that fold (città, CITTA), a word of one letter, pairs: every
// array of the model holds something.
WordFrequencies smallCounts() {
  WordFrequencies counts;
  for (const auto& [word, count] : std::vector<std::pair<std::string, std::uint64_t>>{{"casa", 6},
                                                                                      {"Casa", 2},
                                                                                      {"CASA", 1},
                                                                                      {"mia", 4},
                                                                                      {"città", 2},
                                                                                      {"di", 3},
                                                                                      {"dì", 1},
                                                                                      {"è", 9},
                                                                                      {"Roma", 5},
                                                                                      {"t'è", 1},
                                                                                      {"tè", 2}}) {
    counts.addWord(word, count);
  }
  counts.addPair("casa", "mia", 3);
  counts.addPair("Casa", "mia", 1);
  counts.addPair("di", "Roma", 2);
  counts.addPair("mia", "città", 1);
  return counts;
}

const std::vector<std::string> kList = {"casa", "Casa", "CASA", "mia",  "CITTA", "di",
                                        "dì",   "è",    "roma", "Roma", "tè",    "mare"};

PhraseWords listOf(const std::vector<std::string>& texts) {
  PhraseWords words;
  for (const std::string& text : texts) words.add(text);
  return words;
}

// Two models give the same scores to the same list, the same counts and the same words known
// well.
void expectSameModel(const FrequencyModel& made, const FrequencyModel& read) {
  EXPECT_EQ(made.total(), read.total());
  EXPECT_EQ(made.unknownCount(), read.unknownCount());
  EXPECT_EQ(made.wellKnownWords(), read.wellKnownWords());
  for (const std::string& word : kList) EXPECT_EQ(made.countOf(word), read.countOf(word)) << word;
  const PhraseWords list = listOf(kList);
  const PhraseScores first = made.scoresFor(list);
  const PhraseScores second = read.scoresFor(list);
  ASSERT_EQ(first.size(), second.size());
  for (std::uint32_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(first.first(i), second.first(i)) << list[i];
    EXPECT_EQ(first.lower(i), second.lower(i)) << list[i];
    EXPECT_EQ(first.backoff(i), second.backoff(i)) << list[i];
  }
  EXPECT_EQ(first.pairs(), second.pairs());
}

// The bytes of a kept file in memory of their own, aligned as a mapped file is.
std::shared_ptr<const std::string> owned(std::string bytes) {
  return std::make_shared<const std::string>(std::move(bytes));
}

KeptModel read(const std::shared_ptr<const std::string>& bytes, std::string_view stamp) {
  return keptModelOf(*bytes, bytes, stamp);
}

constexpr std::string_view kStamp = "program 1 2 3:4\n10 20 30:40 /models/it_IT.lm\n";

TEST(KeptModel, IsTheModelItWasMadeFrom) {
  const FrequencyModel made({smallCounts()});
  const auto bytes = owned(keptModelBytes(made, kStamp));
  const KeptModel kept = read(bytes, kStamp);
  ASSERT_TRUE(kept.model) << kept.problem;
  EXPECT_EQ(kept.problem, "");
  expectSameModel(made, *kept.model);
}

TEST(KeptModel, OfNoWordsIsTakenToo) {
  const FrequencyModel made(std::vector<WordFrequencies>{});
  const auto bytes = owned(keptModelBytes(made, kStamp));
  const KeptModel kept = read(bytes, kStamp);
  ASSERT_TRUE(kept.model) << kept.problem;
  expectSameModel(made, *kept.model);
}

// Whatever the file's state, a model is either the one kept or none, with what is said of it.
struct KeptFileCase {
  const char* name;
  std::string (*change)(std::string bytes);
  const char* problem;  // "": outdated, made anew without a word
};

const KeptFileCase kKeptFileCases[] = {
    {"Empty", [](std::string) { return std::string(); }, "not a model kept by this program"},
    {"AModelInText",
     [](std::string) {
       return std::string("\\data\\\nngram 1=1\n\n\\1-grams:\n1 casa\n\\end\\\n");
     },
     "not a model kept by this program"},
    {"OfAnotherVersion", testing_support::ofAnotherVersion, ""},
    {"OfTheOtherByteOrder", testing_support::ofTheOtherByteOrder, ""},
    {"OfAnotherStamp", testing_support::ofAnotherStamp, ""},
    {"WithAByteOfTheModelChanged",
     [](std::string bytes) {
       bytes[bytes.size() / 2 + 40] ^= 0x10;
       return bytes;
     },
     "its checksum does not match"},
    {"WithTheLastByteChanged",
     [](std::string bytes) {
       bytes.back() ^= 1;
       return bytes;
     },
     "its checksum does not match"},
    {"WithABytePastTheModel", [](std::string bytes) { return bytes + '\0'; },
     "longer than its model"},
    {"CutBeforeItsVersion", [](std::string bytes) { return bytes.substr(0, 10); }, "cut short"},
    {"CutInItsStamp", [](std::string bytes) { return bytes.substr(0, 40); }, "cut short"},
    {"CutInItsModel", [](std::string bytes) { return bytes.substr(0, bytes.size() - 8); },
     "cut short"},
};

class KeptFile : public testing::TestWithParam<KeptFileCase> {};

TEST_P(KeptFile, IsTakenOnlyWhenWholeAndOfTheSameSources) {
  const FrequencyModel made({smallCounts()});
  const auto bytes = owned(GetParam().change(keptModelBytes(made, kStamp)));
  const KeptModel kept = read(bytes, kStamp);
  EXPECT_FALSE(kept.model);
  EXPECT_EQ(kept.problem, GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeptFile, testing::ValuesIn(kKeptFileCases),
                         testing_support::CaseName());

TEST(KeptModel, CutAnywhereIsNotTaken) {
  const FrequencyModel made({smallCounts()});
  const std::string whole = keptModelBytes(made, kStamp);
  for (std::size_t size = 0; size < whole.size(); ++size) {
    const auto bytes = owned(whole.substr(0, size));
    const KeptModel kept = read(bytes, kStamp);
    ASSERT_FALSE(kept.model) << size;
    ASSERT_NE(kept.problem, "") << size;  // a damaged file, said as such
  }
}

// The model's own bytes are checked whole, beyond the file's checksum: a file made by another
// program, or one whose checksum happens to hold, must not lead the model outside its arrays.
TEST(KeptModelBytes, ChangedAnywhereGiveNoModelOrOneThatHoldsTogether) {
  const FrequencyModel made({smallCounts()});
  const std::string whole = made.bytes();
  const PhraseWords list = listOf(kList);
  std::size_t refused = 0;
  for (std::size_t at = 0; at < whole.size(); ++at) {
    for (const int flip : {0x01, 0x80, 0xFF}) {
      auto bytes = std::make_shared<std::string>(whole);
      (*bytes)[at] = static_cast<char>((*bytes)[at] ^ flip);
      const auto model = FrequencyModel::fromBytes(*bytes, bytes);
      if (!model) {
        ++refused;
        continue;
      }
      // Used as a run uses it (under the sanitizers, nothing is read outside the bytes).
      const PhraseScores scores = model->scoresFor(list);
      ASSERT_EQ(scores.size(), list.size());
      for (const std::string& word : model->wellKnownWords()) ASSERT_FALSE(word.empty());
    }
  }
  EXPECT_GT(refused, 0u);
}

struct BodyCase {
  const char* name;
  std::size_t at;  // the byte changed: past the settings (48), the total, the unknown count and
                   // the entries' count, the first entry's fields
  std::uint64_t value;
};

// A count that is not a number, or an entry's group past the groups.
const BodyCase kBodyCases[] = {
    {"ACountNotANumber", 48 + 8 + 8 + 8, 0x7FF8000000000001ull},
    {"ACountInfinite", 48 + 8 + 8 + 8 + 8, 0x7FF0000000000000ull},
    {"ACountBelow0", 48 + 8 + 8 + 8, 0xBFF0000000000000ull},
    {"AGroupOfSpellingsPastTheGroups", 48 + 8 + 8 + 8 + 32, 0x7FFFFFF07FFFFFF0ull},
    {"TheTotalNotANumber", 48, 0x7FF8000000000000ull},
    {"OtherSettings", 0, 0x3FF0000000000000ull},
};

class KeptModelBody : public testing::TestWithParam<BodyCase> {};

TEST_P(KeptModelBody, IsRefused) {
  const FrequencyModel made({smallCounts()});
  auto bytes = std::make_shared<std::string>(made.bytes());
  ASSERT_TRUE(FrequencyModel::fromBytes(*bytes, bytes));
  std::memcpy(bytes->data() + GetParam().at, &GetParam().value, sizeof GetParam().value);
  EXPECT_FALSE(FrequencyModel::fromBytes(*bytes, bytes));
}

INSTANTIATE_TEST_SUITE_P(Cases, KeptModelBody, testing::ValuesIn(kBodyCases),
                         testing_support::CaseName());

TEST(KeptModelBytes, AreNotReadOffTheirAlignment) {
  const FrequencyModel made({smallCounts()});
  auto bytes = std::make_shared<std::string>(" " + made.bytes());
  EXPECT_FALSE(FrequencyModel::fromBytes(std::string_view(*bytes).substr(1), bytes));
}

// A folder of installed models and a cache of its own.
class PreparedModel : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(models());
    writeModel("1 casa\n2 mia\n");
  }
  std::filesystem::path models() const { return home_.path() / "models"; }
  std::filesystem::path cache() const { return home_.path() / "cache"; }
  std::filesystem::path kept() const { return cache() / "xx_XX.model"; }
  void writeModel(const std::string& words) const {
    std::ofstream(models() / "xx_XX.lm")
        << "\\data\\\nngram 1=" << std::count(words.begin(), words.end(), '\n')
        << "\n\n\\1-grams:\n"
        << words << "\\end\\\n";
  }
  FrequencyModel prepared(std::string& note) const {
    return preparedModelOf({"xx_XX"}, cache(), note, models());
  }
  std::string keptBytes() const {
    std::ifstream in(kept(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return std::move(bytes).str();
  }

  testing_support::TemporaryHome home_;
};

TEST_F(PreparedModel, IsKeptAndReadBack) {
  std::string note;
  const FrequencyModel first = prepared(note);
  EXPECT_EQ(note, "");
  ASSERT_TRUE(std::filesystem::exists(kept()));
  const auto written = std::filesystem::last_write_time(kept());
  const FrequencyModel second = prepared(note);
  EXPECT_EQ(note, "");
  EXPECT_EQ(std::filesystem::last_write_time(kept()), written);  // read, not made again
  EXPECT_EQ(second.countOf("mia"), first.countOf("mia"));
  EXPECT_EQ(second.countOf("casa"), 1.0);
}

TEST_F(PreparedModel, IsMadeAnewWhenItsSourceChanges) {
  std::string note;
  EXPECT_EQ(prepared(note).countOf("casa"), 1.0);
  writeModel("7 casa\n2 mia\n3 mare\n");
  const FrequencyModel changed = prepared(note);
  EXPECT_EQ(note, "");
  EXPECT_EQ(changed.countOf("casa") / changed.total(), 7.0 / 12.0);
  EXPECT_EQ(prepared(note).countOf("mare"), changed.countOf("mare"));
}

TEST_F(PreparedModel, DamagedIsSaidAndMadeAnew) {
  std::string note;
  prepared(note);
  std::string bytes = keptBytes();
  bytes[bytes.size() - 20] ^= 0x40;
  std::ofstream(kept(), std::ios::binary | std::ios::trunc) << bytes;
  const FrequencyModel model = prepared(note);
  EXPECT_EQ(note, kept().string() + ": damaged (its checksum does not match): made anew");
  EXPECT_EQ(model.countOf("casa"), 1.0);
  EXPECT_NE(keptBytes(), bytes);
  prepared(note);
  EXPECT_EQ(note, "");
}

TEST_F(PreparedModel, OfAFileNamedElsewhereIsNotKept) {
  std::string note;
  const std::string file = (models() / "xx_XX.lm").string();
  const FrequencyModel model = preparedModelOf({file}, cache(), note, models());
  EXPECT_EQ(model.countOf("mia"), 2.0);
  EXPECT_FALSE(std::filesystem::exists(cache()));
}

TEST_F(PreparedModel, ErrorsAreThoseOfTheSources) {
  std::string note;
  EXPECT_THROW(preparedModelOf({"yy_YY"}, cache(), note, models()), FrequencyError);
  std::ofstream(models() / "xx_XX.lm") << "\\data\\\nngram 1=2\n\n\\1-grams:\n1 casa\n\\end\\\n";
  EXPECT_THROW(prepared(note), FrequencyError);
  EXPECT_FALSE(std::filesystem::exists(kept()));
}

}  // namespace
}  // namespace digilex::words
