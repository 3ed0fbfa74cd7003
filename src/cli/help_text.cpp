/*
 * Puts together the texts of --help and --version. The synopsis and the option lines come from the
 * tables of modes and options and are wrapped here, while the introduction, the keys and the
 * statuses are fixed text broken by hand. helpText joins the pieces in reading order, and the line
 * on the frequencies in force has to follow the fixed text that ends with the environment.
 */
#include "cli/help_text.h"

#include "cli/option_table.h"

namespace digilex::cli {

namespace {

constexpr std::size_t kWidth = 79;       // a line of an 80-column terminal, without wrapping
constexpr std::size_t kHelpColumn = 26;  // where the text of an option starts

// "  -h, --help", "      --top=N".
std::string optionColumn(const OptionRow& row) {
  // The six blanks are as wide as "  -h, ", so the long names line up whether or not there is a
  // short one.
  std::string column = row.shortName != 0 ? std::string("  -") + row.shortName + ", " : "      ";
  column += "--";
  column += row.longName;
  if (row.value != ValueKind::kNone) {
    column += '=';
    column += row.valueName;
  }
  return column;
}

// This must agree with the hand-made layout of kKeysAndFiles, where "  ESCDELAY" takes 10 columns
// and 7 blanks follow it.
constexpr std::size_t kEnvironmentColumn = 17;  // where the text of a variable starts

// `text` wrapped at kWidth onto `line` (begun, padded to `column`), each further line indented
// to `column`.
std::string wrappedOnto(std::string line, std::size_t column, std::string_view text) {
  std::string out;
  // Whether the current line holds a word yet, apart from its indent. Without it, a word too long
  // for the width would be preceded by a line with nothing but the indent.
  bool lineHasWords = false;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(at, end - at);
    // The 1 is the blank before the word. A line of 70 characters still takes a word of 8, making
    // 79, but one of 9 would make 80 and starts a new line. Sizes are in bytes, so text outside
    // ASCII wraps early.
    if (lineHasWords && line.size() + 1 + word.size() > kWidth) {
      out += line + "\n";
      line.assign(column, ' ');
      lineHasWords = false;
    }
    if (lineHasWords) line += ' ';
    line += word;
    lineHasWords = true;
    // After the last word this lies one past the end of the text, which ends the loop.
    at = end + 1;
  }
  // The last line is still open when the loop ends. For an empty text this gives just the line as
  // it was begun.
  return out + line + "\n";
}

// `text` wrapped at kWidth, each line indented to `column`.
std::string wrappedFrom(std::size_t column, std::string_view text) {
  return wrappedOnto(std::string(column, ' '), column, text);
}

// `text` wrapped at kWidth, each line after `first` indented to kHelpColumn.
std::string wrapped(std::string first, std::string_view text) {
  std::string out;
  std::string line = std::move(first);
  // At least two blanks must part the option from its text, so a column of up to 24 characters
  // shares the line. A longer one stands alone, and the text starts on the next line.
  if (line.size() + 2 > kHelpColumn) {
    out += line + "\n";
    line.clear();
  }
  // Pads with blanks up to the text: "      --top=N" has 13 characters and gets 13 more. After the
  // clear above, the whole indent is made here.
  line.resize(kHelpColumn, ' ');
  return out + wrappedOnto(std::move(line), kHelpColumn, text);
}

// This and the other fixed texts do not pass through the wrapping, so their lines have to be kept
// within 79 columns by hand.
constexpr std::string_view kIntroduction =
    "Relate telephone-keypad numbers to words in an 80 x 25 PC-style text screen.\n"
    "\n"
    "Without an option the program starts in the terminal. Type a number of up to\n"
    "15 digits; it is shown as a keypad, each digit with the letters of its key.\n";

// The entry for DIGILEX_FREQUENCIES must stay last and end with a line end, because helpText adds
// the "in force now" line directly below it.
constexpr std::string_view kKeysAndFiles =
    "Keys:\n"
    "  Up, Down       rotate the letters of the selected digit\n"
    "  Left, Right    move the selection\n"
    "  C              check whether a word can be spelled along the number\n"
    "  N              turn a word into its digits and offer them as the number\n"
    "  M              type a new number\n"
    "  A              check every word of the words file against the number\n"
    "  ESC            end the program (after a message, the next key clears it)\n"
    "  Ctrl+C         break: show the break report, then end at a key (status 130)\n"
    "  Ctrl+S         halt the program until another key\n"
    "  Ctrl+Z         suspend the program; fg brings it back\n"
    "\n"
    "Keys of the live view (--live, or --phrases without a NUMBER on a terminal):\n"
    "  0-9, a-z       type the number; a letter types its digit (ciao is 2426)\n"
    "  Backspace, Delete, Ctrl+U, Left, Right, Home, End\n"
    "                 edit the number\n"
    "  Up, Down, Ctrl+P, Ctrl+N, PgUp, PgDn\n"
    "                 select a phrase; the next best are found on demand\n"
    "  Ctrl+F         the next frequencies: those in force, none, each one given\n"
    "  Ctrl+D         the next digits rule: any, none, fallback\n"
    "  Enter          print the selected line to standard output (status 0)\n"
    "  ESC, Ctrl+C    end printing nothing (status 1; Ctrl+C 130)\n"
    "\n"
    "The words file is c:\\digilex\\parole.txt, where drive C: is your home\n"
    "directory and each name is matched without regard to case:\n"
    "~/digilex/parole.txt (or ~/DIGILEX/PAROLE.TXT). It holds words in capitals,\n"
    "in code page 437, separated by commas or by DOS line ends (CR LF): a file\n"
    "with Unix line ends (LF alone) reads as one long item. digilex-words makes\n"
    "one from a UTF-8 word list.\n"
    "\n"
    "Environment:\n"
    "  ESCDELAY       milliseconds a lone ESC waits for the rest of a key's\n"
    "                 sequence (default 100)\n"
    "  NO_COLOR       when set and not empty, the screen is shown without colours\n"
    "  DIGILEX_FREQUENCIES\n"
    "                 the word frequencies --phrases ranks by without --frequencies:\n"
    "                 an installed model's name, a file or none (default: the\n"
    "                 installed model of the word list's language, it_IT for the\n"
    "                 words file, mixed with the counts of the texts installed in\n"
    "                 that language: fortunes-it; fortunes and wordnet-base)\n";

// It opens with an empty line to set itself off from the wrapped line before it, which ends with a
// single line end.
constexpr std::string_view kStatuses =
    "\n"
    "Exit status without a terminal (--list, --number, --phrases, --help): 0 when\n"
    "something was printed or found, 1 when --list, --number or --phrases found\n"
    "nothing, 2 on any error. In the terminal: 0 when the program ends, 1 when the\n"
    "terminal cannot be used, 2 for a wrong argument, 130 after the break key.\n"
    "The live view: 0 after Enter, 1 after ESC, 2 on an error, 130 after Ctrl+C.\n"
    "See digilex(1) and digilex-words(1) for more.\n";

}  // namespace

std::string synopsisLines() {
  std::string lines;
  for (const ModeRow& mode : modeTable()) {
    lines += "digilex";
    // The mode that needs no option gives a line with "digilex" and its operands, if it has some.
    if (!mode.option.empty()) lines.append(" --").append(mode.option);
    if (!mode.operands.empty()) lines.append(" ").append(mode.operands);
    lines += "\n";
  }
  // The live view and the last line have no row in the table of modes, so they are written out
  // here.
  lines += "digilex [--phrases] --live [OPTION]... [NUMBER]\n";
  return lines + "digilex -h|--help|--version\n";
}

std::string helpText(std::string_view frequenciesInForce) {
  std::string text;
  const std::string synopsis = synopsisLines();
  std::size_t at = 0;
  for (bool first = true; at < synopsis.size(); first = false) {
    // Every synopsis line ends with '\n', so the search succeeds. Were the last one to lack it,
    // npos + 1 would be 0 and the loop would start over from the top.
    const std::size_t end = synopsis.find('\n', at) + 1;
    // The seven blanks are as wide as "Usage: ", which lines up the commands.
    text += first ? "Usage: " : "       ";
    text += synopsis.substr(at, end - at);
    at = end;
  }
  text += kIntroduction;
  for (const ModeRow& mode : modeTable()) {
    // A mode without a heading gets no empty line either: its options follow straight after what
    // was written before.
    if (!mode.heading.empty()) text.append("\n").append(mode.heading).append("\n");
    for (const OptionRow& row : optionTable()) {
      // An option that several modes share is listed once, under its home mode, in the order of
      // the table.
      if (homeMode(row) == mode.mode) text += wrapped(optionColumn(row), row.help);
    }
  }
  text += "\n";
  text += kKeysAndFiles;
  // This text is known only at run time and can be long, so it is wrapped, with its further lines
  // under the other texts of the variables.
  text += wrappedFrom(kEnvironmentColumn, "in force now: " + std::string(frequenciesInForce));
  text += kStatuses;
  return text;
}

std::string versionText(std::string_view program) {
  // DIGILEX_VERSION has to be a string literal, as it is joined to its neighbours by standing next
  // to them.
  return std::string(program) + " (DIGILEX) " DIGILEX_VERSION
                                "\n"
                                "Copyright (C) 2026 the DIGILEX authors.\n"
                                "License MIT: <https://opensource.org/licenses/MIT>.\n"
                                "This is free software: you are free to change and redistribute "
                                "it.\n"
                                "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace digilex::cli
