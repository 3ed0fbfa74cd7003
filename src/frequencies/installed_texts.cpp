#include "frequencies/installed_texts.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <system_error>

#include "frequencies/cache_file.h"
#include "frequencies/text_word_counter.h"
#include "text/word_characters.h"

namespace digilex::words {

namespace {

// Changed whenever the way the texts are counted changes, so that counts kept from before are
// counted anew.
constexpr std::string_view kCountingVersion = "digilex prepared counts 5";

bool isAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Whether a byte may be part of a letter that is not ASCII (UTF-8's lead and continuation
// bytes): an apostrophe before one is inside a word.
bool isWordByte(char c) {
  return isAsciiLetter(c) || static_cast<unsigned char>(c) >= 0x80;
}

std::string lowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  }
  return lower;
}

// The words whose apostrophe stands for letters they drop, not for an accent.
constexpr std::array<std::string_view, 12> kTruncated = {"po", "mo", "to", "va", "fa",  "sta",
                                                         "da", "di", "de", "be", "pie", "ve"};

// The accented vowel an old PC typed as `vowel` and an apostrophe, at the end of `word` (the
// letters before it, the vowel included).
std::string_view accentedVowel(std::string_view word, char vowel) {
  const bool capital = vowel >= 'A' && vowel <= 'Z';
  const std::string lower = lowerAscii(word);
  // é: perché and the other -ché, né, sé, ventitré.
  const bool acute = lower.ends_with('e') && (lower.ends_with("che") || lower == "ne" ||
                                              lower == "se" || lower.ends_with("tre"));
  switch (lower.back()) {
    case 'a':
      return capital ? "À" : "à";
    case 'e':
      if (acute) return capital ? "É" : "é";
      return capital ? "È" : "è";
    case 'i':
      return capital ? "Ì" : "ì";
    case 'o':
      return capital ? "Ò" : "ò";
    default:
      return capital ? "Ù" : "ù";
  }
}

bool isVowel(char c) {
  switch (c) {
    case 'a':
    case 'e':
    case 'i':
    case 'o':
    case 'u':
    case 'A':
    case 'E':
    case 'I':
    case 'O':
    case 'U':
      return true;
    default:
      return false;
  }
}

std::string fileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::system_error(errno, std::generic_category(), file.string());
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw std::system_error(EIO, std::generic_category(), file.string());
  return std::move(text).str();
}

}  // namespace

std::string wordnetEntries(std::string_view data) {
  std::string entries;
  while (!data.empty()) {
    const std::size_t end = std::min(data.find('\n'), data.size());
    const std::string_view line = data.substr(0, end);
    data.remove_prefix(std::min(end + 1, data.size()));
    // The licence's lines start with blanks; a synset's: offset, file, type, count, words.
    if (line.empty() || line.front() == ' ') continue;
    std::istringstream fields{std::string(line)};
    std::string offset, file, type, count;
    if (!(fields >> offset >> file >> type >> count)) continue;
    unsigned long words = 0;
    try {
      words = std::stoul(count, nullptr, 16);
    } catch (const std::exception&) {
      continue;
    }
    for (unsigned long i = 0; i < words; ++i) {
      std::string word, id;
      if (!(fields >> word >> id)) break;
      // An adjective's place (a), (p), (ip) is no part of it.
      if (const std::size_t paren = word.find('('); paren != std::string::npos) word.resize(paren);
      if (word.find('_') == std::string::npos) continue;
      std::replace(word.begin(), word.end(), '_', ' ');
      entries += word;
      entries += ".\n";
    }
  }
  return entries;
}

namespace {

// Of the entries wordnetEntries gives, one a line, those of two words in small letters (tow
// truck, car loan: not New York, nor give up the ghost), as a vanity number spells them.
std::string twoWordEntries(std::string_view entries) {
  std::string kept;
  while (!entries.empty()) {
    const std::size_t end = std::min(entries.find('\n'), entries.size());
    const std::string_view line = entries.substr(0, end);
    entries.remove_prefix(std::min(end + 1, entries.size()));
    const std::string_view words = line.substr(0, line.size() - (line.ends_with('.') ? 1 : 0));
    const bool small = !words.empty() && std::all_of(words.begin(), words.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || c == ' ';
    });
    if (!small || std::count(words.begin(), words.end(), ' ') != 1 || words.front() == ' ' ||
        words.back() == ' ') {
      continue;
    }
    kept += line;
    kept += '\n';
  }
  return kept;
}

bool regularFile(const std::filesystem::directory_entry& entry) {
  std::error_code error;
  return !entry.is_symlink(error) && entry.is_regular_file(error);
}

// The fortune files of a folder: its regular files without an extension (the .dat indices and
// the .u8 links are not texts; a link is another package's file).
void addFortunes(const std::filesystem::path& folder, std::vector<std::filesystem::path>& files) {
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (name.empty() || name.find('.') != std::string::npos || !regularFile(*entry)) continue;
    files.push_back(entry->path());
  }
}

std::optional<std::string> readStamp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return std::move(text).str();
}

}  // namespace

std::string accentsTypedAsApostrophes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t wordStart = 0;  // in `out`: where the letters before the current byte begin
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '\'' && !out.empty() && isVowel(out.back()) && wordStart < out.size() &&
        (at + 1 == text.size() || !isWordByte(text[at + 1]))) {
      const std::string_view word = std::string_view(out).substr(wordStart);
      const bool truncated =
          std::find(kTruncated.begin(), kTruncated.end(), lowerAscii(word)) != kTruncated.end();
      const bool asciiWord = std::all_of(word.begin(), word.end(), isAsciiLetter);
      if (!truncated && asciiWord) {
        const std::string_view accented = accentedVowel(word, out.back());
        out.pop_back();
        out += accented;
        wordStart = out.size();
        continue;
      }
    }
    out += c;
    if (!isWordByte(c)) wordStart = out.size();
  }
  return out;
}

std::vector<std::string_view> textPackagesOf(std::string_view language) {
  if (language == "it") return {"fortunes-it"};
  if (language == "en") return {"fortunes", "wordnet-base"};
  return {};
}

std::vector<std::filesystem::path> installedTextsOf(std::string_view language,
                                                    const TextFolders& folders) {
  std::vector<std::filesystem::path> files;
  if (language == "it") {
    addFortunes(folders.fortunes / "it", files);
  } else if (language == "en") {
    addFortunes(folders.fortunes, files);
    for (const char* part : {"data.adj", "data.adv", "data.noun", "data.verb"}) {
      std::error_code error;
      const std::filesystem::directory_entry entry(folders.wordnet / part, error);
      if (!error && regularFile(entry)) files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

WordFrequencies countInstalledTexts(std::string_view language,
                                    const std::vector<std::filesystem::path>& files) {
  TextWordCounter counter;
  // The entries of a lexicon (WordNet's) apart, for their pairs.
  TextWordCounter lexicon;
  for (const std::filesystem::path& file : files) {
    std::string text = fileText(file);
    if (file.filename().string().starts_with("data.")) {
      text = wordnetEntries(text);
      lexicon.add(twoWordEntries(text));
      lexicon.add("\n\n");
    } else if (language == "it") {
      text = accentsTypedAsApostrophes(text);
    }
    counter.add(text);
    // Each file ends its last sentence.
    counter.add("\n\n");
  }
  counter.finish();
  lexicon.finish();
  // A word written with a capital only where a sentence starts is the word in small letters:
  // a spelling whose small letters are written at least a quarter as often is counted as them
  // (E poi, Non è: e, non), while a name (Roma) or I, seldom written small, keep their capital.
  const SpellingCounts& read = counter.counts().words;
  const auto spellingOf = [&](std::string_view spelling) -> std::string {
    const std::string small = text::smallLetters(spelling);
    if (small == spelling) return small;
    const std::uint64_t asWritten = read.find(spelling).value_or(0);
    const std::uint64_t asSmall = read.find(small).value_or(0);
    return asSmall >= asWritten / 4 && asSmall > 0 ? small : std::string(spelling);
  };
  WordFrequencies merged;
  for (const auto& [spelling, count] : read) merged.addWord(spellingOf(spelling), count);
  // A word or a pair counted once is most of them, and weighs little (a pair after its
  // discount, a word against the installed model's): left out, they keep the reading of the
  // default short. But a lexicon's entry of two words in small letters is a phrase people write
  // as one, listed once however often it is written (tow truck, car loan): its pair is kept,
  // counted at least as often as the least pair of running text that is kept, when its words
  // are (each counted twice at least: a pair of rare words would weigh the model down for
  // little).
  // A pair counted once of two words that are each written often (at least once in
  // kOftenWords words of the texts, and kLeastOften times: good food, home loans) is kept too:
  // each of its words is seen often enough that the pair's one count is no accident of a rare
  // word, and few of the pairs counted once are of such words, so the counts grow by little
  // (en.lm from 1.31 to 1.34 MB, it.lm from 416 to 431 KB, the Italian batch's peak within its
  // noise; 1 in 2,000 ranked the same phrases first, and with 1 in 4,000 the Italian default's
  // peak took 0.8 MB more).
  constexpr std::uint64_t kLeastKept = 2;
  constexpr std::uint64_t kOftenWords = 1000;
  constexpr std::uint64_t kLeastOften = 10;
  WordFrequencies counts;
  std::uint64_t total = 0;
  for (const auto& [spelling, count] : merged.words) {
    total += count;
    if (count >= kLeastKept) counts.addWord(spelling, count);
  }
  const std::uint64_t often = std::max(kLeastOften, total / kOftenWords);
  const auto& entries = lexicon.counts().pairs;
  for (const auto& [pair, count] : counter.counts().pairs) {
    const std::size_t blank = pair.find(' ');
    const std::uint64_t first = counts.words.find(spellingOf(pair.substr(0, blank))).value_or(0);
    const std::uint64_t second = counts.words.find(spellingOf(pair.substr(blank + 1))).value_or(0);
    const bool entry = entries.count(pair) > 0 &&
                       counts.words.find(pair.substr(0, blank)).has_value() &&
                       counts.words.find(pair.substr(blank + 1)).has_value();
    if (count >= kLeastKept || entry || (first >= often && second >= often)) {
      counts.pairs.emplace(pair, entry ? std::max(count, kLeastKept) : count);
    }
  }
  return counts;
}

std::optional<std::filesystem::path> preparedCountsFolder(const char* cacheHome, const char* home) {
  if (cacheHome != nullptr && *cacheHome == '/') {
    return std::filesystem::path(cacheHome) / "digilex";
  }
  if (home != nullptr && *home != '\0') return std::filesystem::path(home) / ".cache" / "digilex";
  return std::nullopt;
}

std::string sourcesStamp(const std::vector<std::filesystem::path>& files) {
  std::string stamp(kCountingVersion);
  stamp += '\n';
  for (const std::filesystem::path& file : files) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    const auto time = std::filesystem::last_write_time(file, error);
    stamp += std::to_string(error ? 0 : size);
    stamp += ' ';
    stamp += std::to_string(error ? 0 : time.time_since_epoch().count());
    stamp += ' ';
    stamp += file.string();
    stamp += '\n';
  }
  return stamp;
}

std::optional<std::filesystem::path> preparedCounts(std::string_view language,
                                                    const std::filesystem::path& folder,
                                                    const TextFolders& folders) {
  const std::vector<std::filesystem::path> files = installedTextsOf(language, folders);
  if (files.empty()) return std::nullopt;
  const std::filesystem::path model = folder / (std::string(language) + ".lm");
  const std::filesystem::path sources = folder / (std::string(language) + ".sources");
  const std::string stamp = sourcesStamp(files);
  std::error_code error;
  if (readStamp(sources) == stamp && std::filesystem::is_regular_file(model, error)) return model;
  std::filesystem::create_directories(folder, error);
  if (error) return std::nullopt;
  WordFrequencies counts;
  try {
    counts = countInstalledTexts(language, files);
  } catch (const std::system_error&) {
    return std::nullopt;
  }
  if (!replaceWhole(model, {modelText(counts)}) || !replaceWhole(sources, {stamp})) {
    return std::nullopt;
  }
  return model;
}

}  // namespace digilex::words
