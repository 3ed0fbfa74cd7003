/*
 * Builds the completion scripts of bash, zsh and fish as strings, from the tables of options and
 * modes that the parser's names also come from. The bash script is a template whose @NAME@ marks
 * are replaced by lists made here, while those of zsh and fish are put together from fixed shell
 * text and one line for each option row. The small helpers differ mainly in which rows they pick
 * and in the separator, a blank for word lists and '|' for case patterns. Nothing is kept between
 * calls, so the three functions can be called in any order.
 */
#include "cli/completions.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "cli/bash_completion_template.h"
#include "cli/option_table.h"
#include "frequencies/frequency_sources.h"

namespace digilex::cli {

namespace {

// The words are not quoted, so a name with a blank in it would reach the shell as two words.
std::string joined(std::span<const std::string_view> words) {
  std::string text;
  for (const std::string_view word : words) {
    if (!text.empty()) text += ' ';
    text.append(word);
  }
  return text;
}

std::string longName(const OptionRow& row) {
  std::string name = "--";
  return name.append(row.longName);
}

// The long options of `mode` but the one that selects it, --help and --version included,
// separated by blanks; for the live view, without the batch's own.
std::string optionsOf(Mode mode, bool live = false) {
  std::string text;
  for (const OptionRow& row : optionTable()) {
    // `modes` is a set of bits, so a row that several modes share appears in the list of each.
    // Rows that select a mode are dropped because the mode is already settled when this list is
    // offered.
    if ((row.modes & mode) == 0 || row.selects != Mode{} || (live && row.batchOnly)) continue;
    if (!text.empty()) text += ' ';
    text += longName(row);
  }
  return text;
}

// The options a command line without a mode may go on with: the modes, --help and --version.
std::string modeOptions() {
  std::string text;
  for (const OptionRow& row : optionTable()) {
    // A row stays if it selects a mode or if it belongs to every mode. The options of single modes
    // drop out here, since no mode has been given yet.
    if (row.selects == Mode{} && row.modes != kEveryMode) continue;
    if (!text.empty()) text += ' ';
    text += longName(row);
  }
  return text;
}

// With `value` true, the rows that take a value of whatever kind; with false, those that take
// none. The names are joined with '|' and no blanks, so that they can stand as the alternatives of
// one case pattern.
std::string optionsTaking(bool value) {
  std::string text;
  for (const OptionRow& row : optionTable()) {
    if ((row.value != ValueKind::kNone) != value) continue;
    if (!text.empty()) text += '|';
    text += longName(row);
  }
  return text;
}

// The same form as optionsTaking, but narrowed to one kind of value, so that each kind can have
// its own branch. The result is empty when no row has that kind.
std::string optionsOfKind(ValueKind kind) {
  std::string text;
  for (const OptionRow& row : optionTable()) {
    if (row.value != kind) continue;
    if (!text.empty()) text += '|';
    text += longName(row);
  }
  return text;
}

// The help of an option up to its first aside, for the shells that show one: "print every word
// of the words file".
std::string_view shortHelp(const OptionRow& row) {
  std::string_view help = row.help;
  for (const std::string_view stop : {std::string_view(" ("), std::string_view(";"),
                                      std::string_view(":"), std::string_view(",")}) {
    // Each cut works on what the one before left, so the result ends at the earliest of the four
    // marks, whatever their order. "a, b; c" becomes "a, b" at the semicolon and then "a" at the
    // comma. A mark that is absent gives npos, and substr then keeps the whole text.
    help = help.substr(0, help.find(stop));
  }
  return help;
}

// `text` inside single quotes of zsh's _arguments: the quote closed and reopened, and the
// brackets and colons of the row language escaped.
std::string zshEscaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\'') {
      // The four characters '\'' end the quoted string, add a quote outside it and open a new one,
      // as a backslash does not escape a quote within the shell's single quotes. "it's [x]"
      // becomes it'\''s \[x\].
      out += "'\\''";
    } else if (c == '[' || c == ']' || c == ':' || c == '\\') {
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
  return out;
}

// `text` inside single quotes of fish.
std::string fishEscaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    // Within fish's single quotes the backslash does escape a quote, so unlike in zsh the string
    // need not be closed: "it's" becomes it\'s. The backslash must be doubled too, or one at the
    // end would swallow the closing quote.
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// The name has no dashes, the form that the keys of optionsOfModes and the arguments of
// __fish_contains_opt have.
std::string modeName(Mode mode) {
  return std::string(modeRow(mode).option);
}

// The options that select a mode, as a case pattern: "--list|--number|--phrases".
std::string modeOptionsPattern() {
  std::string text;
  for (const ModeRow& mode : modeTable()) {
    // A mode that is chosen by giving no option would otherwise add a bare "--" to the pattern,
    // which is the end of the options.
    if (mode.option.empty()) continue;
    if (!text.empty()) text += '|';
    text.append("--").append(mode.option);
  }
  return text;
}

// The options each mode may go on with, as the elements of a bash associative array:
// "[list]='--help --version --longest' ... [live]='--help ...' [none]='--help --version
// --list ...'", the live view keyed by its option.
std::string optionsOfModes() {
  std::string text;
  for (const ModeRow& mode : modeTable()) {
    // A mode without an option has no key of its own: a command line that names no mode falls
    // under [none], added last.
    if (mode.option.empty()) continue;
    text.append("[").append(mode.option).append("]='").append(optionsOf(mode.mode)).append("' ");
  }
  text.append("[").append(optionRow(OptionId::kLive).longName).append("]='");
  // The live view starts from the options of --phrases, and the flag then takes out those of the
  // batch.
  text.append(optionsOf(kPhrases, true)).append("' ");
  return text.append("[none]='").append(modeOptions()).append("'");
}

// The options of what the batch prints for each number, which --live refuses, separated by
// blanks.
std::string batchOnlyOptions() {
  std::string text;
  for (const OptionRow& row : optionTable()) {
    if (!row.batchOnly) continue;
    if (!text.empty()) text += ' ';
    text += longName(row);
  }
  return text;
}

// The long options of `row`'s group, `row` included (zsh offers none of them once one is
// given), separated by blanks.
std::string groupOf(const OptionRow& row) {
  std::string text;
  for (const OptionRow& other : optionTable()) {
    // A row whose group is kNone would collect all the ungrouped options here, so the caller has
    // to test for kNone first, as zshCompletion does.
    if (other.group != row.group) continue;
    if (!text.empty()) text += ' ';
    text += longName(other);
  }
  return text;
}

// One replacement for filledTemplate. The name is only a view, so it must outlive the part;
// bashCompletion uses literals for it. The text is owned.
struct TemplatePart {
  std::string_view name;  // as the template writes it between two '@'
  std::string text;
};

// `text` with each @NAME@ of `parts` replaced by its text. A name the parts do not have, or a
// part the template does not use, is a fault of the program: std::logic_error.
std::string filledTemplate(std::string_view text, std::span<const TemplatePart> parts) {
  std::string filled;
  std::vector<bool> used(parts.size(), false);
  // The first character of the template that has not been copied yet. Each turn of the loop moves
  // it forward, and the next search starts from it.
  std::size_t at = 0;
  for (std::size_t start = text.find('@'); start != std::string_view::npos;
       start = text.find('@', at)) {
    // The next '@' may be missing. The name is then taken as empty, and the '@' found is copied as
    // ordinary text.
    const std::size_t end = text.find('@', start + 1);
    const std::string_view name =
        text.substr(start + 1, end == std::string_view::npos ? 0 : end - start - 1);
    const auto part = std::find_if(parts.begin(), parts.end(),
                                   [name](const TemplatePart& p) { return p.name == name; });
    // Only capitals and underscores make a name, which is how the marks are told from the '@' in
    // shell code. In "${a[@]} @LIVE@" the first pair encloses "]} ", so just the text through the
    // first '@' is copied. The second '@' is then tried as an opening one, and LIVE is found.
    if (name.empty() || name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_") != name.npos) {
      filled.append(text.substr(at, start + 1 - at));  // an '@' of the shell's own
      at = start + 1;
      continue;
    }
    if (part == parts.end()) {
      throw std::logic_error("the completion's template names no part @" + std::string(name) + "@");
    }
    // A part may stand in the template several times; once is enough to mark it as used.
    used[static_cast<std::size_t>(part - parts.begin())] = true;
    filled.append(text.substr(at, start - at)).append(part->text);
    // The search goes on after the closing '@' of the template, so the inserted text is not
    // scanned and an '@' within it stays as it is.
    at = end + 1;
  }
  filled.append(text.substr(at));
  // This can only be checked after the whole template has been read, since a part may first appear
  // near its end.
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (!used[i]) {
      throw std::logic_error("the completion's template leaves out @" + std::string(parts[i].name) +
                             "@");
    }
  }
  return filled;
}

}  // namespace

// The names below and the marks in the template must match both ways: adding or renaming one on
// either side alone makes this call throw std::logic_error.
std::string bashCompletion() {
  const TemplatePart parts[] = {
      {"VALUE_OPTIONS", optionsTaking(true)},
      {"FILE_OPTIONS", optionsOfKind(ValueKind::kFile)},
      {"KEYMAP_OPTIONS", optionsOfKind(ValueKind::kKeymap)},
      {"DIGIT_RULE_OPTIONS", optionsOfKind(ValueKind::kDigitRule)},
      {"WHOLE_OPTIONS", optionsOfKind(ValueKind::kWhole)},
      {"FREQUENCY_OPTIONS", optionsOfKind(ValueKind::kFrequencies)},
      {"MODELS_FOLDER", std::string(words::kInstalledModelsFolder)},
      {"NO_FREQUENCIES", std::string(words::kNoFrequencies)},
      {"SHIPPED_KEYMAPS", joined(shippedKeymaps())},
      {"DIGIT_RULES", joined(digitRuleNames())},
      {"MODE_OPTIONS", modeOptionsPattern()},
      {"OPTIONS_OF_MODES", optionsOfModes()},
      {"LIST_MODE", modeName(kList)},
      {"LIVE", std::string(optionRow(OptionId::kLive).longName)},
  };
  return filledTemplate(kBashCompletionTemplate, parts);
}

// The "#compdef" line has to stay first, as compinit looks for it there. The text ends with an
// _arguments call whose last character before the line end is a backslash, so all the
// specifications added below are its arguments.
std::string zshCompletion() {
  std::string s =
      "#compdef digilex\n"
      "# zsh completion for digilex, made from its table of options when it is built.\n"
      "\n"
      "# A keymap file is named by a path with a slash, which a folder's name leads to; a word\n"
      "# without one is the name of a shipped keymap.\n"
      "_digilex_keymaps() {\n"
      "  if [[ $PREFIX == */* ]]; then\n"
      "    _files\n"
      "  else\n"
      "    _alternative 'names:shipped keymap:(" +
      joined(shippedKeymaps()) +
      ")' 'folders:folder:_files -/'\n"
      "  fi\n"
      "}\n"
      "\n"
      "# A frequency file is named by a path with a slash; a word without one is the name of an\n"
      "# installed model, or none.\n"
      "_digilex_frequencies() {\n"
      "  if [[ $PREFIX == */* ]]; then\n"
      "    _files\n"
      "  else\n"
      "    local -a models=(" +
      std::string(words::kInstalledModelsFolder) +
      "/*.lm(N:t:r))\n"
      "    _alternative \"names:model:(" +
      std::string(words::kNoFrequencies) +
      " $models)\" 'folders:folder:_files -/'\n"
      "  fi\n"
      "}\n"
      "\n"
      "_arguments -s -S \\\n";
  // The same options as in modeOptionsPattern, but separated by blanks, as an exclusion list needs
  // them.
  std::string modes;
  for (const ModeRow& mode : modeTable()) {
    if (!mode.option.empty()) modes += (modes.empty() ? "--" : " --") + std::string(mode.option);
  }
  const std::string live = longName(optionRow(OptionId::kLive));
  for (const OptionRow& row : optionTable()) {
    std::string exclusions;
    if (row.modes == kEveryMode) {
      // Such an option shuts out all other options and the operands, which fits --help and
      // --version: nothing else on the line counts once one is given.
      exclusions = "(- *)";
    } else {
      std::string excluded;
      if (row.selects != Mode{}) {
        // The list includes the row's own option, so a mode is not offered a second time either.
        excluded = modes;
      } else if (row.group != OptionGroup::kNone) {
        excluded = groupOf(row);
      }
      // --live and the options of what the batch prints exclude each other.
      if (row.id == OptionId::kLive) excluded += " " + batchOnlyOptions();
      // The blank is added only when a group or the modes came before, so that the list does not
      // begin with one.
      if (row.batchOnly) excluded += (excluded.empty() ? "" : " ") + live;
      // With nothing to exclude, the parentheses are left out altogether.
      if (!excluded.empty()) exclusions = "(" + excluded + ")";
    }
    std::string names = longName(row);
    if (row.shortName != 0) {
      // The braces are expanded by zsh into one specification for each name, which works only
      // outside quotes. The line written below therefore closes its quotes around them.
      names = "{-" + std::string(1, row.shortName) + "," + names + "}";
    }
    std::string action;
    // The action says how the value is completed: by a function, by a fixed list in parentheses,
    // or, for a whole number, by a lone blank, which shows the value's name but offers no
    // candidates.
    switch (row.value) {
      case ValueKind::kNone:
        break;
      case ValueKind::kFile:
        action = ":" + std::string(row.valueName) + ":_files";
        break;
      case ValueKind::kKeymap:
        action = ":keymap:_digilex_keymaps";
        break;
      case ValueKind::kDigitRule:
        action = ":rule:(" + joined(digitRuleNames()) + ")";
        break;
      case ValueKind::kWhole:
        action = ":" + std::string(row.valueName) + ": ";
        break;
      case ValueKind::kFrequencies:
        action = ":frequencies:_digilex_frequencies";
        break;
    }
    // The sign tells _arguments that the value may follow "=" or be the next argument, the two
    // forms the parser takes.
    const std::string equals = row.value == ValueKind::kNone ? "" : "=";
    const std::string body = equals + "[" + zshEscaped(shortHelp(row)) + "]" + action;
    if (row.shortName != 0) {
      // For a row with a short name, three pieces are joined without blanks, as in '(-
      // *)'{-h,--help}'[...]'. Brace expansion then gives both names the same exclusions and the
      // same help. A blank between the pieces would split them into separate arguments.
      s += "  '" + exclusions + "'" + names + "'" + body + "' \\\n";
    } else {
      s += "  '" + exclusions + names + body + "' \\\n";
    }
  }
  // This line has no backslash at its end and so closes the _arguments command; it must stay after
  // the loop.
  s += "  '*:operand:_files'\n";
  return s;
}

// The first complete line turns file names off for the whole command, and the options that want
// files turn them on again with -F. The two shell functions strip a leading "--opt=" from the
// current word, so that "--keymap=dir/x" is completed as "dir/x". In what they print, a tab parts
// each candidate from its description.
std::string fishCompletion() {
  std::string s =
      "# fish completion for digilex, made from its table of options when it is built.\n"
      "complete -c digilex -f\n"
      "# A keymap file is named by a path with a slash, which a folder's name leads to; a word\n"
      "# without one is the name of a shipped keymap.\n"
      "function __digilex_keymaps\n"
      "    set -l value (string replace -r -- '^--[^=]*=' '' (commandline -ct))\n"
      "    if string match -q -- '*/*' $value\n"
      "        __fish_complete_path $value\n"
      "    else\n"
      "        printf '%s\\tshipped keymap\\n' " +
      joined(shippedKeymaps()) +
      "\n"
      "        __fish_complete_directories $value\n"
      "    end\n"
      "end\n"
      "# A frequency file is named by a path with a slash; a word without one is the name of an\n"
      "# installed model, or none.\n"
      "function __digilex_frequencies\n"
      "    set -l value (string replace -r -- '^--[^=]*=' '' (commandline -ct))\n"
      "    if string match -q -- '*/*' $value\n"
      "        __fish_complete_path $value\n"
      "    else\n"
      "        printf '%s\\tno frequencies\\n' " +
      std::string(words::kNoFrequencies) +
      "\n"
      "        for model in " +
      std::string(words::kInstalledModelsFolder) +
      "/*.lm\n"
      "            printf '%s\\tinstalled model\\n' (path change-extension '' (path basename "
      "$model))\n"
      "        end\n"
      "        __fish_complete_directories $value\n"
      "    end\n"
      "end\n";
  // The options that select a mode, the live view's included: " list number phrases live".
  const std::string live(optionRow(OptionId::kLive).longName);
  std::string modes;
  for (const ModeRow& mode : modeTable()) {
    // Every name brings its own blank in front, so the list can follow "__fish_contains_opt"
    // directly.
    if (!mode.option.empty()) modes.append(" ").append(mode.option);
  }
  modes.append(" ").append(live);
  for (const OptionRow& row : optionTable()) {
    std::string line = "complete -c digilex";
    if (row.shortName != 0) line += " -s " + std::string(1, row.shortName);
    line += " -l " + std::string(row.longName);
    // The first branch that fits decides when the option is offered. A row of every mode fits none
    // of them, gets no -n condition and is offered throughout.
    if (row.selects != Mode{}) {
      line += " -n 'not __fish_contains_opt" + modes + "'";
    } else if (row.batchOnly) {
      // This branch has to come before the one for kPhrases, which would offer a batch option of
      // that mode after --live as well.
      line += " -n '__fish_contains_opt " + modeName(homeMode(row)) + "; and not " +
              "__fish_contains_opt " + live + "'";
    } else if ((row.modes & kPhrases) != 0 && row.modes != kEveryMode) {
      // Either option will do, because --live can be given without --phrases.
      line += " -n '__fish_contains_opt " + modeName(kPhrases) + " " + live + "'";
    } else if (row.modes != kEveryMode) {
      line += " -n '__fish_contains_opt " + modeName(homeMode(row)) + "'";
    }
    // -r demands a value and -x also keeps file names out. The keymap and frequency functions can
    // therefore use -x and still offer paths, since they list them themselves.
    switch (row.value) {
      case ValueKind::kNone:
        break;
      case ValueKind::kFile:
        line += " -r -F";
        break;
      case ValueKind::kKeymap:
        line += " -x -a '(__digilex_keymaps)'";
        break;
      case ValueKind::kDigitRule:
        line += " -x -a '" + joined(digitRuleNames()) + "'";
        break;
      case ValueKind::kWhole:
        line += " -x";
        break;
      case ValueKind::kFrequencies:
        line += " -x -a '(__digilex_frequencies)'";
        break;
    }
    line += " -d '" + fishEscaped(shortHelp(row)) + "'";
    s += line + "\n";
  }
  // An operand has no option row, so the loop cannot produce this line. The -F is needed against
  // the -f at the top of the script.
  s += "# The WORDS-FILE of --list.\n"
       "complete -c digilex -n '__fish_contains_opt " +
       modeName(kList) + "' -F\n";
  return s;
}

}  // namespace digilex::cli
