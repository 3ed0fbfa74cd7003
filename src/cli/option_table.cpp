/*
 * Keeps the command line's options and modes as constant tables, so that what an option is called,
 * where it belongs, what it prints as help and what it does stand in one row. An option's effect
 * is a small function that writes its value into the `Command` it is handed and returns an empty
 * message, or returns the error text and leaves the command as it was. The functions at the end
 * give views of the tables or search them by id or mode. Nothing here changes after compilation;
 * the only state written is the caller's `Command`.
 */
#include "cli/option_table.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <optional>

#include "frequencies/frequency_sources.h"

namespace digilex::cli {

namespace {

// A value as typed, in quotes.
text::Message inQuotes(std::string_view text) {
  return text::Message("'") << text::shown(text) << "'";
}

// A whole number of at least `least`, or none.
std::optional<std::size_t> wholeNumber(std::string_view text, std::size_t least) {
  // `std::from_chars` skips no blanks and, for an unsigned type, takes no sign, so " 5", "+5" and
  // "-1" all give none rather than a wrapped or trimmed number.
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // `end` must reach the end of the text because parsing stops quietly at the first other
  // character: "12x" reads 12 without an error, with `end` at the "x". A number too large for
  // `std::size_t` comes back as an error, and one below `least` is refused last.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < least) {
    return std::nullopt;
  }
  return value;
}

// Designated initialisers must follow the order of the members in `OptionRow`; a member left out
// keeps its default, so a row without `.effect` has a null one and callers must allow for that.
// The lambdas may capture nothing, since they are stored as plain function pointers. The array's
// size is deduced from the rows.
constexpr std::array kOptions = {
    OptionRow{.id = OptionId::kHelp,
              .longName = "help",
              .shortName = 'h',
              .modes = kEveryMode,
              .help = "show this help and exit"},
    OptionRow{.id = OptionId::kVersion,
              .longName = "version",
              .modes = kEveryMode,
              .help = "show the version and exit"},
    OptionRow{.id = OptionId::kList,
              .longName = "list",
              .modes = kList,
              .selects = kList,
              .help = "print every word of the words file (the one \"A\" reads when none is "
                      "given) that fits NUMBER, one a line: start position, word, the number "
                      "with the word's digits in brackets (3  CIAO  55[2426]0)"},
    OptionRow{.id = OptionId::kLongest,
              .longName = "longest",
              .modes = kList,
              .effect = [](Command& command, const std::string&) -> text::Message {
                command.list.longest = true;
                return {};
              },
              .help = "the longest words first, words of one length in file order"},
    OptionRow{.id = OptionId::kNumber,
              .longName = "number",
              .modes = kNumber,
              .selects = kNumber,
              .help = "print the digits of WORD's letters, small letters and accents taken as "
                      "digilex-words takes them, other characters left out (ciao mondo: "
                      "242666636, where \"N\" takes the blank typed as 0)"},
    OptionRow{.id = OptionId::kPhrases,
              .longName = "phrases",
              .modes = kPhrases,
              .selects = kPhrases,
              .help = "print the phrases of words that spell each NUMBER whole; \"-\" reads "
                      "the numbers from standard input, one a line"},
    OptionRow{.id = OptionId::kWordList,
              .longName = "word-list",
              .value = ValueKind::kFile,
              .valueName = "FILE",
              .modes = kPhrases,
              .effect = [](Command& command, const std::string& value) -> text::Message {
                // Only the path is stored: nothing is opened, so a missing file is not noticed by
                // this effect.
                command.phrases.wordList = std::filesystem::path(value);
                return {};
              },
              .help = "the word list, one word a line in UTF-8 (default: the words file of "
                      "\"A\")"},
    OptionRow{.id = OptionId::kKeymap,
              .longName = "keymap",
              .value = ValueKind::kKeymap,
              .valueName = "NAME|FILE",
              .modes = kPhrases,
              .effect = [](Command& command, const std::string& value) -> text::Message {
                // Kept as typed; whether it is a shipped name or a file is not decided here.
                command.phrases.keymap = value;
                return {};
              },
              .help = "the letters of each key: e161 (the default), phonecode, or a keymap "
                      "file"},
    OptionRow{.id = OptionId::kDigits,
              .longName = "digits",
              .value = ValueKind::kDigitRule,
              .valueName = "RULE",
              .modes = kPhrases,
              .effect = [](Command& command, const std::string& value) -> text::Message {
                // The name is looked up before anything is stored, so an unknown rule leaves the
                // command's earlier one in place.
                const std::optional<words::DigitRule> rule = words::digitRuleNamed(value);
                if (!rule) {
                  return text::Message("invalid argument ")
                         << inQuotes(value) << " for '--digits' (any, none or fallback)";
                }
                command.phrases.digits = *rule;
                return {};
              },
              .help = "where a digit may stand for itself: any (the default), none, or "
                      "fallback (only where no word fits)"},
    OptionRow{.id = OptionId::kMaxDigits,
              .longName = "max-digits",
              .value = ValueKind::kWhole,
              .valueName = "N",
              .modes = kPhrases,
              .effect = [](Command& command, const std::string& value) -> text::Message {
                const std::optional<std::size_t> count = wholeNumber(value, 0);
                // Tests whether there is a number, not whether it is zero: "0" gives an optional
                // holding 0, which passes and allows no digit to stand for itself.
                if (!count) {
                  return text::Message("invalid --max-digits ")
                         << inQuotes(value) << " (a whole number)";
                }
                command.phrases.maxDigits = *count;
                return {};
              },
              .help = "at most N digits standing for themselves in a phrase"},
    OptionRow{.id = OptionId::kTop,
              .longName = "top",
              .value = ValueKind::kWhole,
              .valueName = "N",
              .modes = kPhrases,
              .group = OptionGroup::kListing,
              .batchOnly = true,
              .effect = [](Command& command, const std::string& value) -> text::Message {
                // With a least value of 1, "0" parses but is refused like a text that is no
                // number.
                const std::optional<std::size_t> top = wholeNumber(value, 1);
                if (!top) {
                  // The upper bound is named because a number beyond it fails in `wholeNumber` and
                  // ends in this same message.
                  return text::Message("invalid --top ")
                         << inQuotes(value) << " (a whole number from 1 to "
                         << std::numeric_limits<std::size_t>::max() << ")";
                }
                // `listing` is one field that --top, --all and --count each overwrite. The effects
                // do not look for a conflict; the rows' shared `kListing` group is what marks them
                // as excluding each other.
                command.phrases.listing = words::PhraseListing::kBest;
                command.phrases.top = *top;
                return {};
              },
              .help = "the best N phrases of each number (default 10)"},
    OptionRow{.id = OptionId::kAll,
              .longName = "all",
              .modes = kPhrases,
              .group = OptionGroup::kListing,
              .batchOnly = true,
              .effect = [](Command& command, const std::string&) -> text::Message {
                command.phrases.listing = words::PhraseListing::kAll;
                return {};
              },
              .help = "every phrase of each number, each once"},
    OptionRow{.id = OptionId::kCount,
              .longName = "count",
              .modes = kPhrases,
              .group = OptionGroup::kListing,
              .batchOnly = true,
              .effect = [](Command& command, const std::string&) -> text::Message {
                command.phrases.listing = words::PhraseListing::kCount;
                return {};
              },
              .help = "how many phrases each number has"},
    OptionRow{.id = OptionId::kRank,
              .longName = "rank",
              .modes = kPhrases,
              .batchOnly = true,
              .effect = [](Command& command, const std::string&) -> text::Message {
                // A flag of its own, outside the `kListing` group, so that --rank can be combined
                // with --top, which sets how many numbers are shown.
                command.phrases.rank = true;
                return {};
              },
              .help = "rank the numbers against each other by their best phrase, the best N "
                      "(--top, default 10) first, one line each"},
    OptionRow{.id = OptionId::kScores,
              .longName = "scores",
              .modes = kPhrases,
              .batchOnly = true,
              .effect = [](Command& command, const std::string&) -> text::Message {
                command.phrases.scores = true;
                return {};
              },
              .help = "end each line with a TAB and the phrase's score, the log10 of its "
                      "probability with two decimals"},
    OptionRow{.id = OptionId::kFrequencies,
              .longName = "frequencies",
              .value = ValueKind::kFrequencies,
              .valueName = "NAME|FILE|none",
              .modes = kPhrases,
              .effect = [](Command& command, const std::string& value) -> text::Message {
                // Appends where the other effects assign: each use adds a source, in the order
                // given. "none" is stored as an ordinary entry too.
                command.frequencies.push_back(value);
                return {};
              },
              .help = "rank the phrases by the word frequencies of an installed model (it_IT, "
                      "en_US, ...) or a file; given again, the sources are mixed; none: by the "
                      "phrases' shape (default: DIGILEX_FREQUENCIES, else the model of the word "
                      "list's language mixed with the counts of the texts installed in it)"},
    OptionRow{.id = OptionId::kListWordsOnly,
              .longName = "only-list-words",
              .modes = kPhrases,
              .effect = [](Command& command, const std::string&) -> text::Message {
                command.phrases.listWordsOnly = true;
                return {};
              },
              .help = "spell with the list's words alone (by default, with word frequencies, the "
                      "words they count at least once in 10,000 that the list lacks, as e, a, è, "
                      "join them)"},
    OptionRow{.id = OptionId::kVerbose,
              .longName = "verbose",
              .modes = kPhrases,
              .effect = [](Command& command, const std::string&) -> text::Message {
                command.verbose = true;
                return {};
              },
              .help = "say on standard error which word frequencies are in force and why"},
    OptionRow{.id = OptionId::kLive,
              .longName = "live",
              .modes = kPhrases,
              .selects = kPhrases,
              .effect = [](Command& command, const std::string&) -> text::Message {
                // This row selects `kPhrases` just as --phrases does; the flag is what tells the
                // live view from the batch.
                command.live = true;
                return {};
              },
              .help = "show the best phrases live as a number is typed, on the terminal of "
                      "standard error; Enter prints the selected one (as --phrases with no "
                      "NUMBER on a terminal)"},
};

// The order matters to `homeMode` as well, which takes the first row that shares a bit with the
// option.
constexpr std::array kModes = {
    ModeRow{kInteractive, "", "", "Options:"},
    ModeRow{kList, "list", "[--longest] NUMBER [WORDS-FILE]", "Without a terminal:"},
    ModeRow{kNumber, "number", "WORD", ""},
    ModeRow{kPhrases, "phrases", "[OPTION]... NUMBER...|-", "Phrases:"},
};

// The size is written out, so it has to grow with the list: too small does not compile, too large
// leaves empty names at the end. The help of --keymap repeats these names.
constexpr std::array<std::string_view, 2> kKeymaps = {"e161", "phonecode"};
// These names are also written in the help and the error text of --digits, and
// `words::digitRuleNamed` has to know them; a new rule needs all of these changed together.
constexpr std::array<std::string_view, 3> kDigitRules = {"any", "none", "fallback"};

}  // namespace

// The view is of an array with static storage, so callers may keep it, and references to its rows,
// for the whole run.
std::span<const OptionRow> optionTable() {
  return kOptions;
}

std::span<const ModeRow> modeTable() {
  return kModes;
}

// Searches by id because the enum and the table are ordered differently: `OptionId::kNumber` has
// the value 3, but index 3 of the table is --longest. The result is dereferenced unchecked, so
// each `OptionId` must have a row.
const OptionRow& optionRow(OptionId id) {
  return *std::find_if(kOptions.begin(), kOptions.end(),
                       [id](const OptionRow& option) { return option.id == id; });
}

// `mode` must be exactly one of the four modes. A combination of bits such as `kEveryMode` equals
// no row's mode, and the search result is dereferenced unchecked.
const ModeRow& modeRow(Mode mode) {
  return *std::find_if(kModes.begin(), kModes.end(),
                       [mode](const ModeRow& row) { return row.mode == mode; });
}

Mode homeMode(const OptionRow& row) {
  if (row.modes == kEveryMode) return kInteractive;
  // A bit test, not equality, so an option of several modes finds one. `kList | kPhrases` is 2 | 8
  // = 10: 10 & 1 is 0, which passes over the interactive row, then 10 & 2 is 2, which gives
  // `kList`.
  const auto home = std::find_if(kModes.begin(), kModes.end(), [&row](const ModeRow& mode) {
    return (row.modes & mode.mode) != 0;
  });
  // Reached without a match when a row leaves `modes` at its default of 0.
  return home != kModes.end() ? home->mode : kInteractive;
}

std::span<const std::string_view> shippedKeymaps() {
  return kKeymaps;
}

// Names only; the --digits effect turns a typed name into its rule through
// `words::digitRuleNamed`.
std::span<const std::string_view> digitRuleNames() {
  return kDigitRules;
}

}  // namespace digilex::cli
