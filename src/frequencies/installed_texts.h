#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frequencies/word_frequencies.h"

namespace digilex::words {

// Texts that Debian packages install, counted into a model of word and pair counts that the
// default frequencies mix with the installed model of the same language: the installed models
// are counted from encyclopedic text and hold few pairs (it_IT 2,682), while everyday writing
// is made of pairs (e poi, a casa, happy hour).
//
// - Italian (it): the fortune cookies of fortunes-it (/usr/share/games/fortunes/it/), typed
//   with the accents of old PCs (e' for è, perche' for perché), read as the accented letters.
// - English (en): the fortune cookies of fortunes (the files of /usr/share/games/fortunes/
//   itself), and the entries of more than one word of WordNet (wordnet-base:
//   /usr/share/wordnet/data.*), each counted as a line of text (happy_hour is "happy hour");
//   the pair of an entry of two words in small letters is kept even when it is listed once
//   (tow_truck), counted twice, when its words are counted twice.

// Where the texts are looked for: the roots of the packages' folders, so that tests can lay
// their own.
struct TextFolders {
  std::filesystem::path fortunes = "/usr/share/games/fortunes";
  std::filesystem::path wordnet = "/usr/share/wordnet";
};

// The Debian packages whose texts a language's counts are made of ("fortunes-it"), for the
// messages and the packages to install; none for a language without texts.
std::vector<std::string_view> textPackagesOf(std::string_view language);

// The installed text files of `language`, in byte order of their paths; none when none is
// installed.
std::vector<std::filesystem::path> installedTextsOf(std::string_view language,
                                                    const TextFolders& folders = {});

// The words and pairs of those texts (see TextWordCounter), but for those counted once: the
// pair of a WordNet entry of two words in small letters, both kept, is kept, counted at least
// twice, and so is a pair of two words each written often (at least once in 1,000 words of the
// texts and 10 times). Throws std::system_error when a file cannot be read.
WordFrequencies countInstalledTexts(std::string_view language,
                                    const std::vector<std::filesystem::path>& files);

// The entries of more than one word of the text of a WordNet data file (data.noun...), each a
// line of its words ending a sentence ("happy hour.\n"): a synset's line is its offset, file
// number, type, the hexadecimal count of its words, then each word (with _ between its parts,
// an adjective's place in brackets after it) and its number; the licence's lines start with a
// blank. Lines of any other shape are passed over.
std::string wordnetEntries(std::string_view data);

// In a text typed with the accents of old PCs, a vowel followed by an apostrophe at a word's end
// is the accented vowel: e' is è, perche' perché (é after ch, in né, sé and -tré), piu' più;
// an apostrophe of a word that drops its end stays (po', mo', va', di', ...).
std::string accentsTypedAsApostrophes(std::string_view text);

// The folder of the prepared counts: $XDG_CACHE_HOME/digilex when that is set to an absolute
// path, else $HOME/.cache/digilex; none without either. `cacheHome` and `home` are those
// variables' values (null when unset).
std::optional<std::filesystem::path> preparedCountsFolder(const char* cacheHome, const char* home);

// The prepared counts of `language` in `folder` (`folder`/LANGUAGE.lm), counted anew when they
// are missing or their sources changed (the files, their sizes and times are kept beside them in
// LANGUAGE.sources): none when the language has no texts installed. When the folder cannot be
// written the counts are not kept, and none is given (the default goes without them).
std::optional<std::filesystem::path> preparedCounts(std::string_view language,
                                                    const std::filesystem::path& folder,
                                                    const TextFolders& folders = {});

// What preparedCounts keeps beside the counts: a line for the way of counting, then one a
// source, its size, its time of change and its path.
std::string sourcesStamp(const std::vector<std::filesystem::path>& files);

}  // namespace digilex::words
