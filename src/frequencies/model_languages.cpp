#include "frequencies/model_languages.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "frequencies/cache_file.h"
#include "frequencies/frequency_sources.h"
#include "frequencies/word_frequencies.h"
#include "text/code_page_437.h"
#include "text/message.h"
#include "text/word_characters.h"
#include "words_file/file_descriptor.h"

namespace digilex::words {

namespace {

constexpr std::string_view kCacheHeader = "digilex model words 1\n";
constexpr std::string_view kCacheName = "models.words";
constexpr std::size_t kProbes = 3;

std::uint64_t hashOf(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash;
}

// The bits of a word: double hashing from the two halves of its hash.
template <typename Visit>
void forEachBit(std::string_view folded, Visit visit) {
  const std::uint64_t hash = hashOf(folded);
  const auto first = static_cast<std::uint32_t>(hash);
  const auto step = static_cast<std::uint32_t>(hash >> 32) | 1u;
  constexpr std::uint32_t kBits = ModelWords::kBytes * 8;
  for (std::uint32_t i = 0; i < kProbes; ++i) visit((first + i * step) % kBits);
}

// The words of a block of a list: whole items only (the first and the last of a block may be
// cut, unless the block starts or ends the file).
void addSampleWords(std::string_view block, bool fromStart, bool toEnd, bool wordsFile,
                    std::size_t most, std::vector<std::string>& sample) {
  const auto isEnd = [&](char c) { return c == '\n' || c == '\r' || (wordsFile && c == ','); };
  std::size_t at = 0;
  if (!fromStart) {
    while (at < block.size() && !isEnd(block[at])) ++at;
  }
  while (at < block.size() && sample.size() < most) {
    const std::size_t begin = at;
    while (at < block.size() && !isEnd(block[at])) ++at;
    if (at == block.size() && !toEnd) break;
    const std::string_view item = block.substr(begin, at - begin);
    ++at;
    if (item.empty()) continue;
    std::string utf8;
    if (wordsFile) {
      text::appendCodePage437AsUtf8(utf8, item);
    } else {
      bool wellFormed = true;
      for (std::size_t i = 0; i < item.size() && wellFormed;) {
        if (static_cast<unsigned char>(item[i]) < 0x80) {
          ++i;
        } else {
          wellFormed = text::nextUtf8(item, i).has_value();
        }
      }
      if (!wellFormed) continue;
      utf8 = item;
    }
    std::string folded = text::foldedLetters(utf8);
    if (!folded.empty()) sample.push_back(std::move(folded));
  }
}

std::string modelsStamp(const std::filesystem::path& models,
                        const std::vector<std::string>& names) {
  std::string stamp(kCacheHeader);
  for (const std::string& name : names) {
    const std::filesystem::path file = models / (name + ".lm");
    stamp += fileStamp(file).value_or("0") + ' ' + file.string() + '\n';
  }
  return stamp + '\n';
}

std::optional<std::vector<std::pair<std::string, ModelWords>>> readCache(
    const std::filesystem::path& file, const std::string& stamp,
    const std::vector<std::string>& names) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string head(stamp.size(), '\0');
  if (!in.read(head.data(), static_cast<std::streamsize>(head.size())) || head != stamp) {
    return std::nullopt;
  }
  std::vector<std::pair<std::string, ModelWords>> words;
  for (const std::string& name : names) {
    std::vector<std::uint8_t> bytes(ModelWords::kBytes);
    if (!in.read(reinterpret_cast<char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()))) {
      return std::nullopt;
    }
    words.emplace_back(name, ModelWords::fromBytes(std::move(bytes)));
  }
  return words;
}

void writeCache(const std::filesystem::path& file, const std::string& stamp,
                const std::vector<std::pair<std::string, ModelWords>>& words) {
  std::string text = stamp;
  for (const auto& [name, known] : words) {
    text.append(reinterpret_cast<const char*>(known.bytes().data()), known.bytes().size());
  }
  replaceWhole(file, {text});
}

// How much a model is preferred among those that know as many words: 2 for the locale's, 1 for
// the language's own country, 0 else.
int preference(std::string_view name, std::string_view locale) {
  const std::string_view localeModel = locale.substr(0, locale.find('.'));
  if (!localeModel.empty() && name == localeModel) return 2;
  const std::size_t bar = name.find('_');
  if (bar == std::string_view::npos) return 0;
  const std::string_view language = name.substr(0, bar);
  const std::string_view country = name.substr(bar + 1);
  if (language == "en") return country == "US" ? 1 : 0;
  if (language.size() != country.size()) return 0;
  for (std::size_t i = 0; i < language.size(); ++i) {
    if (language[i] - 'a' + 'A' != country[i]) return 0;
  }
  return 1;
}

}  // namespace

void ModelWords::add(std::string_view folded) {
  forEachBit(folded, [&](std::uint32_t bit) { bits_[bit / 8] |= std::uint8_t(1u << (bit % 8)); });
}

bool ModelWords::mayHold(std::string_view folded) const {
  bool all = true;
  forEachBit(folded, [&](std::uint32_t bit) { all = all && (bits_[bit / 8] >> (bit % 8)) & 1u; });
  return all;
}

ModelWords ModelWords::fromBytes(std::vector<std::uint8_t> bytes) {
  ModelWords words;
  if (bytes.size() == kBytes) words.bits_ = std::move(bytes);
  return words;
}

std::vector<std::string> sampleWordsOf(std::string_view text, bool wordsFile, std::size_t count) {
  std::vector<std::string> sample;
  addSampleWords(text, true, true, wordsFile, count, sample);
  return sample;
}

std::vector<std::string> sampleListWords(const std::filesystem::path& list, bool wordsFile,
                                         std::size_t count) {
  std::vector<std::string> sample;
  const FileDescriptor fd = FileDescriptor::openForReading(list);
  if (!fd.open()) return sample;
  std::error_code error;
  const auto size = std::filesystem::file_size(list, error);
  if (error) return sample;
  // Eight blocks spread over the file, a share of the sample each.
  constexpr std::size_t kBlocks = 8;
  constexpr std::size_t kBlock = 8 * 1024;
  std::string block(kBlock, '\0');
  for (std::size_t i = 0; i < kBlocks && sample.size() < count; ++i) {
    const std::uintmax_t offset = size <= kBlock ? 0 : (size - kBlock) / (kBlocks - 1) * i;
    if (i > 0 && size <= kBlock) break;
    const ssize_t got = ::pread(fd.get(), block.data(), kBlock, static_cast<off_t>(offset));
    if (got <= 0) break;
    const std::size_t most = std::min(count, sample.size() + count / kBlocks + 1);
    addSampleWords(std::string_view(block).substr(0, static_cast<std::size_t>(got)), offset == 0,
                   offset + static_cast<std::uintmax_t>(got) >= size, wordsFile, most, sample);
  }
  return sample;
}

ModelWords modelWordsOf(const std::filesystem::path& model) {
  const WordFrequencies counts = readFrequencies(model);
  ModelWords words;
  for (const auto& [spelling, count] : counts.words) words.add(text::foldedLetters(spelling));
  return words;
}

namespace {

std::vector<std::pair<std::string, ModelWords>> installedModelWordsOf(
    const std::filesystem::path& models, const std::vector<std::string>& names,
    const std::string& stamp, const std::optional<std::filesystem::path>& cache) {
  if (cache) {
    if (auto kept = readCache(*cache / kCacheName, stamp, names)) return std::move(*kept);
  }
  std::vector<std::pair<std::string, ModelWords>> words;
  for (const std::string& name : names) {
    try {
      words.emplace_back(name, modelWordsOf(models / (name + ".lm")));
    } catch (const std::exception&) {
      // a model that cannot be read knows no words
      words.emplace_back(name, ModelWords());
    }
  }
  if (cache) writeCache(*cache / kCacheName, stamp, words);
  return words;
}

}  // namespace

std::vector<std::pair<std::string, ModelWords>> installedModelWords(
    const std::filesystem::path& models, const std::optional<std::filesystem::path>& cache) {
  const std::vector<std::string> names = installedModelNames(models);
  return installedModelWordsOf(models, names, modelsStamp(models, names), cache);
}

ModelChoice chooseModel(const std::vector<std::string>& sample,
                        const std::vector<std::pair<std::string, ModelWords>>& models,
                        std::string_view locale) {
  ModelChoice choice;
  choice.sampled = sample.size();
  const auto languageOf = [](std::string_view name) { return name.substr(0, name.find('_')); };
  std::vector<std::size_t> known;
  for (const auto& [name, words] : models) {
    std::size_t count = 0;
    for (const std::string& word : sample) count += words.mayHold(word) ? 1 : 0;
    known.push_back(count);
  }
  // The language first: the one whose models know the most words.
  std::size_t best = models.size();
  for (std::size_t m = 0; m < models.size(); ++m) {
    if (best == models.size() || known[m] > known[best] ||
        (known[m] == known[best] && models[m].first < models[best].first)) {
      best = m;
    }
  }
  if (best == models.size()) return choice;
  const std::string_view language = languageOf(models[best].first);
  // Then, of that language's models (en_US, en_GB...), which differ in a few spellings that a
  // sample seldom meets: the locale's, else the language's own country's, else the one that
  // knows the most.
  std::size_t chosen = best;
  for (std::size_t m = 0; m < models.size(); ++m) {
    if (languageOf(models[m].first) != language) continue;
    const int pm = preference(models[m].first, locale);
    const int pc = preference(models[chosen].first, locale);
    if (pm > pc || (pm == pc && known[m] > known[chosen])) chosen = m;
  }
  choice.name = models[chosen].first;
  choice.known = known[chosen];
  // The runner-up of another language says how clear the choice was.
  for (std::size_t m = 0; m < models.size(); ++m) {
    if (languageOf(models[m].first) == language) continue;
    if (choice.runnerUp.empty() || known[m] > choice.runnerUpKnown ||
        (known[m] == choice.runnerUpKnown && models[m].first < choice.runnerUp)) {
      choice.runnerUp = models[m].first;
      choice.runnerUpKnown = known[m];
    }
  }
  return choice;
}

WordListSample WordListSample::ofFile(std::filesystem::path file, bool wordsFile) {
  WordListSample list;
  list.file_ = std::move(file);
  list.wordsFile_ = wordsFile;
  return list;
}

const std::vector<std::string>& WordListSample::words() const {
  if (!words_) words_ = file_ ? sampleListWords(*file_, wordsFile_) : std::vector<std::string>();
  return *words_;
}

namespace {

// The version is raised whenever the choices' bytes change their shape, or the way a model is
// chosen.
constexpr KeptFormat kChoicesFormat{
    "DGLXLANG", 1, false, "not a file of choices kept by this program", "longer than its choices"};
constexpr std::string_view kChoicesName = "lists.choices";
// The lists whose choices are kept, the latest first: the others are forgotten.
constexpr std::size_t kKeptChoices = 64;
// No file of choices is larger (64 choices of long names and a stamp of many models): a larger
// one is not read.
constexpr std::size_t kLargestChoices = std::size_t{1} << 20;

void putText(std::string& bytes, std::string_view text) {
  putNumber(bytes, static_cast<std::uint32_t>(text.size()));
  bytes += text;
}

bool takeText(std::string_view& bytes, std::string& text) {
  std::uint32_t size = 0;
  if (!takeNumber(bytes, size) || size > bytes.size()) return false;
  text.assign(bytes.substr(0, size));
  bytes.remove_prefix(size);
  return true;
}

// What every choice of the file is made by: the program (another build may choose otherwise) and
// the installed models, their names, sizes and times.
std::optional<std::string> choicesStamp(const std::string& modelsStamp) {
  const auto program = fileStamp("/proc/self/exe");
  if (!program) return std::nullopt;
  return "program " + *program + "\n" + modelsStamp;
}

// What identifies a list file as it is now and the locale it is chosen for; none when it is not
// a plain file (a pipe is read once, and is no longer that list after).
std::optional<std::string> listStamp(const std::filesystem::path& file, bool wordsFile,
                                     std::string_view locale) {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  const auto stamp = fileStamp(file);
  if (!stamp) return std::nullopt;
  std::string list = *stamp + (wordsFile ? " words file " : " list ");
  list += locale;
  return list;
}

// The bytes of the file of choices `file`; none when it cannot be read or is too large.
std::optional<std::string> choicesFileBytes(const std::filesystem::path& file) {
  const FileDescriptor fd = FileDescriptor::openForReading(file);
  if (!fd.open()) return std::nullopt;
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
      static_cast<std::uint64_t>(status.st_size) > kLargestChoices) {
    return std::nullopt;
  }
  std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
  std::size_t held = 0;
  while (held < bytes.size()) {
    const ssize_t got =
        ::pread(fd.get(), bytes.data() + held, bytes.size() - held, static_cast<off_t>(held));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    held += static_cast<std::size_t>(got);
  }
  bytes.resize(held);
  return bytes;
}

}  // namespace

std::string keptChoicesBytes(std::string_view stamp, const std::vector<KeptChoice>& choices) {
  std::string body;
  for (const KeptChoice& kept : choices) {
    putText(body, kept.list);
    putText(body, kept.choice.name);
    putText(body, kept.choice.runnerUp);
    putNumber(body, std::uint64_t{kept.choice.known});
    putNumber(body, std::uint64_t{kept.choice.sampled});
    putNumber(body, std::uint64_t{kept.choice.runnerUpKnown});
  }
  return keptHead(kChoicesFormat, stamp, body) + body;
}

KeptChoices keptChoicesOf(std::string_view bytes, std::string_view stamp,
                          const std::vector<std::string>& installed) {
  KeptChoices kept;
  const auto damaged = [&](const char* problem) {
    kept.choices.clear();
    kept.problem = problem;
    return kept;
  };
  const char* problem = nullptr;
  const std::optional<std::string_view> body = keptBody(kChoicesFormat, bytes, stamp, problem);
  if (!body) return problem ? damaged(problem) : kept;
  bytes = *body;
  const auto isInstalled = [&](const std::string& name) {
    return std::find(installed.begin(), installed.end(), name) != installed.end();
  };
  while (!bytes.empty()) {
    KeptChoice choice;
    std::uint64_t known = 0;
    std::uint64_t sampled = 0;
    std::uint64_t runnerUpKnown = 0;
    if (!takeText(bytes, choice.list) || !takeText(bytes, choice.choice.name) ||
        !takeText(bytes, choice.choice.runnerUp) || !takeNumber(bytes, known) ||
        !takeNumber(bytes, sampled) || !takeNumber(bytes, runnerUpKnown)) {
      return damaged("a choice is cut short");
    }
    if (!isInstalled(choice.choice.name) ||
        (!choice.choice.runnerUp.empty() && !isInstalled(choice.choice.runnerUp))) {
      return damaged("a choice names a model not installed");
    }
    if (sampled == 0 || known > sampled || runnerUpKnown > sampled) {
      return damaged("a choice knows more words than it sampled");
    }
    choice.choice.known = static_cast<std::size_t>(known);
    choice.choice.sampled = static_cast<std::size_t>(sampled);
    choice.choice.runnerUpKnown = static_cast<std::size_t>(runnerUpKnown);
    kept.choices.push_back(std::move(choice));
  }
  return kept;
}

std::optional<ModelChoice> modelOfList(const WordListSample& list,
                                       const std::filesystem::path& models,
                                       const std::optional<std::filesystem::path>& cache,
                                       std::string_view locale, std::string& note) {
  note.clear();
  const std::vector<std::string> names = installedModelNames(models);
  const std::string installed = modelsStamp(models, names);
  // The list's stamp is taken before it is sampled: a list that changes meanwhile has another
  // stamp after, and its choice is not found again.
  std::optional<std::string> listKey;
  std::optional<std::string> stamp;
  if (cache && list.file()) {
    listKey = listStamp(*list.file(), list.wordsFile(), locale);
    if (listKey) stamp = choicesStamp(installed);
  }
  const std::filesystem::path file = cache ? *cache / kChoicesName : std::filesystem::path();
  KeptChoices kept;
  if (stamp) {
    if (const std::optional<std::string> bytes = choicesFileBytes(file)) {
      kept = keptChoicesOf(*bytes, *stamp, names);
      for (const KeptChoice& choice : kept.choices) {
        if (choice.list == *listKey) return choice.choice;
      }
    }
  }
  const std::vector<std::string>& sample = list.words();
  if (sample.empty()) return std::nullopt;
  ModelChoice choice =
      chooseModel(sample, installedModelWordsOf(models, names, installed, cache), locale);
  if (stamp && !choice.name.empty()) {
    std::vector<KeptChoice> choices{KeptChoice{*listKey, choice}};
    // (The list is not among them: it would have been taken.)
    for (KeptChoice& other : kept.choices) {
      if (choices.size() == kKeptChoices) break;
      choices.push_back(std::move(other));
    }
    if (!kept.problem.empty()) {
      text::Message message;
      message << text::shown(file.native()) << ": damaged (" << text::Message::own(kept.problem)
              << "): made anew";
      note = message.text();
    }
    replaceWhole(file, {keptChoicesBytes(*stamp, choices)});
  }
  return choice;
}

}  // namespace digilex::words
