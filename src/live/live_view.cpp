/*
 * Keeps the state of the live view and turns keys and answers into changes of it. A key may alter
 * the number, the digit rule, the frequency choice or the selection; question() then weighs the
 * result against the last question and the answer held, and asks only when these fall short.
 * onAnswer() stores what comes back even if the number has changed since, and such phrases are
 * drawn faint until a matching answer arrives. The selection may run ahead of the phrases found,
 * so what is shown or printed goes through selected().
 */
#include "live/live_view.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "modes/score_text.h"
#include "screen/pc_keys.h"

namespace digilex::live {

namespace {

using screen::CellGrid;
using screen::Tone;

// The keys of the view besides text, in PC form.
constexpr char kCtrlA = 0x01;
constexpr char kCtrlD = 0x04;
constexpr char kCtrlE = 0x05;
constexpr char kCtrlF = 0x06;
constexpr char kCtrlN = 0x0E;
constexpr char kCtrlP = 0x10;
constexpr char kCtrlU = 0x15;
// The codes from here to kDelete count only after a character 0. Alone, 72 is the letter H and 80
// the letter P, so onKey() must tell the two forms apart by length.
constexpr char kUp = 72;
constexpr char kDown = 80;
constexpr char kLeft = 75;
constexpr char kRight = 77;
constexpr char kHome = 71;
constexpr char kEnd = 79;
constexpr char kPageUp = 73;
constexpr char kPageDown = 81;
constexpr char kDelete = 83;

constexpr const char* kPrompt = "Number: ";
constexpr int kBarCells = 8;
// A phrase this many tenfolds less likely than the best has an empty bar.
constexpr double kBarRange = 8;

const char* ruleName(words::DigitRule rule) {
  switch (rule) {
    case words::DigitRule::kAny:
      break;
    case words::DigitRule::kNone:
      return "none";
    case words::DigitRule::kFallback:
      return "fallback";
  }
  return "any";
}

// The cycle of Ctrl+D: any, none, fallback, then any again.
words::DigitRule nextRule(words::DigitRule rule) {
  switch (rule) {
    case words::DigitRule::kAny:
      return words::DigitRule::kNone;
    case words::DigitRule::kNone:
      return words::DigitRule::kFallback;
    case words::DigitRule::kFallback:
      break;
  }
  return words::DigitRule::kAny;
}

// A count with its thousands apart: 7,603,620.
std::string grouped(const std::string& digits) {
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes where a multiple of three digits is left: in 7603620 before index 1 (six left)
    // and index 4 (three left).
    if (i != 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// Puts `text` right-aligned to end at `end`.
void putRight(CellGrid& grid, int row, int end, const std::string& text, Tone tone) {
  grid.put(row, std::max(end - grid.width(text), 0), text, tone, end);
}

}  // namespace

std::array<std::string, 10> keyLettersOf(const words::Keymap& keymap) {
  std::array<std::string, 10> letters;
  for (char c = 'a'; c <= 'z'; ++c) {
    const int digit = keymap.digitOf(static_cast<char32_t>(c));
    if (digit >= 0 && digit <= 9) letters[static_cast<std::size_t>(digit)] += c;
  }
  return letters;
}

// `rule_` is read from `settings_`, which is declared before it and so already filled; the
// parameter has been moved from by then.
LiveView::LiveView(ViewSettings settings) : settings_(std::move(settings)), rule_(settings_.rule) {
  // At least one name must exist: Ctrl+F takes a remainder by their number, and the status line
  // indexes them.
  if (settings_.choiceNames.empty()) settings_.choiceNames.emplace_back("none");
  entry_.type(settings_.number);
  numberChanged();
}

void LiveView::setWindow(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  // Asks for one page beyond the selection. With 24 rows a page holds 24 - 6 - 1 = 17 phrases, so
  // selection 0 wants 18. A smaller window never lowers the number, which spares a new search.
  wanted_ = std::max(wanted_, selection_ + 1 + static_cast<std::size_t>(pageRows()));
  follow();
}

Question LiveView::current() const {
  return Question{entry_.digits(), rule_, settings_.maxDigits, choice_, wanted_};
}

// A question given out is recorded as asked and is not given again while it stays the same, so the
// caller must pass it on to the search.
std::optional<Question> LiveView::question() {
  Question now = current();
  if (asked_ && *asked_ == now) return std::nullopt;
  // The answer shown holds all that is asked already: no need to search again.
  if (answer_ && answers(*answer_) && answer_->question.wanted >= now.wanted) return std::nullopt;
  if (answer_ && answers(*answer_) && answer_->phrases.size() < answer_->question.wanted) {
    return std::nullopt;  // there are no more than those
  }
  asked_ = now;
  return now;
}

// `wanted` is left out of the comparison: when only more phrases are asked for, those on the
// screen still belong to the number and stay selectable.
bool LiveView::answers(const Answer& answer) const {
  const Question& q = answer.question;
  return q.digits == entry_.digits() && q.rule == rule_ && q.maxDigits == settings_.maxDigits &&
         q.choice == choice_;
}

bool LiveView::answered() const {
  return answer_ && answers(*answer_);
}

// Brings the selection within the phrases there are: selection 20 among 18 phrases gives 17, and
// no phrases give 0.
std::size_t LiveView::selected() const {
  if (!answer_ || answer_->phrases.empty()) return 0;
  return std::min(selection_, answer_->phrases.size() - 1);
}

// Another number, rule or choice has another ranking, so the old place in the list means nothing:
// back to the top, with one page wanted.
void LiveView::numberChanged() {
  selection_ = 0;
  top_ = 0;
  wanted_ = static_cast<std::size_t>(pageRows());
}

// Counts from the phrase shown as selected, so Up works at once after paging too far. Only the
// lower end is limited here; the upper end waits for the search. From 0 with a page of 17, Page
// Down gives selection 17 and wants 17 + 1 + 17 = 35.
void LiveView::moveSelection(long by) {
  const long moved = static_cast<long>(selected()) + by;
  selection_ = static_cast<std::size_t>(std::max(moved, 0L));
  // The next page is found on demand, ahead of the selection.
  wanted_ = std::max(wanted_, selection_ + 1 + static_cast<std::size_t>(pageRows()));
  follow();
}

// Scrolls by the least that shows the selection: with a page of 17 and the top at 0, selection 17
// moves the top to 1.
void LiveView::follow() {
  const std::size_t at = answer_ && !answer_->phrases.empty() ? selected() : selection_;
  const auto page = static_cast<std::size_t>(pageRows());
  if (at < top_) top_ = at;
  if (at >= top_ + page) top_ = at - page + 1;
}

LiveView::Outcome LiveView::enter() {
  if (!answered()) {
    // Enter came before the answer: it is remembered, and onAnswer() calls this method again.
    // Without digits there is nothing to wait for.
    enterWaits_ = !entry_.digits().empty();
    return Outcome::kGoOn;
  }
  enterWaits_ = false;
  if (answer_->phrases.empty()) {
    message_ = entry_.digits().empty() ? "type a number first" : "no phrase to print";
    return Outcome::kGoOn;
  }
  // The number is printed as typed, separators included, not as its bare digits.
  chosen_ = entry_.text() + ": " + answer_->phrases[selected()].text + "\n";
  return Outcome::kChosen;
}

LiveView::Outcome LiveView::onKey(const std::string& key) {
  message_.clear();
  const std::string before = entry_.digits();
  // Tested before the general case of longer keys, which would take the character 0 and its code
  // for text.
  if (key.size() == 2 && key[0] == '\0') {
    switch (key[1]) {
      case kUp:
        moveSelection(-1);
        break;
      case kDown:
        moveSelection(1);
        break;
      case kPageUp:
        moveSelection(-pageRows());
        break;
      case kPageDown:
        moveSelection(pageRows());
        break;
      case kLeft:
        entry_.left();
        break;
      case kRight:
        entry_.right();
        break;
      case kHome:
        entry_.home();
        break;
      case kEnd:
        entry_.end();
        break;
      case kDelete:
        entry_.erase();
        break;
      default:
        break;  // a key the view has no use for
    }
  } else if (key.size() > 1) {
    typeText(key);
  } else if (key.size() == 1) {
    switch (key[0]) {
      case screen::kEnterCode:
        return enter();
      case screen::kEscapeCode:
        return Outcome::kCancelled;
      case screen::kBackspaceCode:
        entry_.backspace();
        break;
      case kCtrlU:
        entry_.eraseToStart();
        break;
      case kCtrlA:
        entry_.home();
        break;
      case kCtrlE:
        entry_.end();
        break;
      case kCtrlN:
        moveSelection(1);
        break;
      case kCtrlP:
        moveSelection(-1);
        break;
      case kCtrlF:
        choice_ = (choice_ + 1) % settings_.choiceNames.size();
        numberChanged();
        break;
      case kCtrlD:
        rule_ = nextRule(rule_);
        numberChanged();
        break;
      default:
        // Control characters other than Tab are dropped. Without the cast, a byte from 0x80 up
        // would be negative where char is signed, and be dropped with them.
        if (static_cast<unsigned char>(key[0]) < 0x20 && key[0] != screen::kTabCode) break;
        typeText(key);
        break;
    }
  }
  // Only the digits count: moving the cursor or typing a separator keeps the selection and a
  // waiting Enter, while a changed digit gives up both.
  if (entry_.digits() != before) {
    numberChanged();
    enterWaits_ = false;
  }
  return Outcome::kGoOn;
}

void LiveView::typeText(std::string_view text) {
  switch (entry_.type(text)) {
    case EntryLine::Typed::kTaken:
      break;
    case EntryLine::Typed::kTooLong:
      message_ = "the number is full: at most 64 digits";
      break;
    case EntryLine::Typed::kNotTaken:
      message_ = "digits, letters and the separators - / . ( ) + only";
      break;
  }
}

LiveView::Outcome LiveView::onAnswer(Answer answer) {
  answer_ = std::move(answer);
  if (answered() && !answer_->phrases.empty()) {
    // Paged past the last phrase there is: the selection stops at it.
    if (selection_ >= answer_->phrases.size() &&
        answer_->phrases.size() < answer_->question.wanted) {
      selection_ = answer_->phrases.size() - 1;
    }
  }
  follow();
  // An answer to an earlier number leaves Enter waiting for the right one.
  if (enterWaits_ && answered()) return enter();
  return Outcome::kGoOn;
}

void LiveView::draw(CellGrid& grid) const {
  if (grid.rows() < kLeastRows || grid.columns() < kLeastColumns) {
    const std::string lines[] = {
        "Please enlarge the", "window to at least",
        std::to_string(kLeastColumns) + " x " + std::to_string(kLeastRows) + " (it is " +
            std::to_string(grid.columns()) + " x " + std::to_string(grid.rows()) + ")"};
    for (int i = 0; i < 3 && i < grid.rows(); ++i) grid.put(i, 0, lines[i], Tone::kWarning);
    return;
  }
  drawEntry(grid);
  drawCount(grid);
  drawPhrases(grid);
  drawStatus(grid);
}

void LiveView::drawEntry(CellGrid& grid) const {
  const int start = grid.put(0, 0, kPrompt, Tone::kFaint);
  // One column is kept free for the cursor after the last character. In 40 columns the prompt
  // takes 8 and room is 31; with the cursor at 35 the text starts from character 4 and the cursor
  // stands in column 39, the last.
  const int room = grid.columns() - start - 1;
  const std::string& text = entry_.text();
  // The line scrolls sideways to keep the cursor in view.
  const std::size_t first =
      entry_.cursor() > static_cast<std::size_t>(room) ? entry_.cursor() - room : 0;
  for (std::size_t i = first; i < text.size() && static_cast<int>(i - first) < room; ++i) {
    const int column = start + static_cast<int>(i - first);
    const char c = text[i];
    const bool digit = c >= '0' && c <= '9';
    grid.put(0, column, std::string_view(&text[i], 1), digit ? Tone::kStrong : Tone::kFaint);
    if (!digit) continue;
    const std::string& letters = settings_.keyLetters[static_cast<std::size_t>(c - '0')];
    // Four letters at most, since row 5 belongs to the count.
    for (std::size_t k = 0; k < letters.size() && k < 4; ++k) {
      grid.put(1 + static_cast<int>(k), column, std::string_view(&letters[k], 1), Tone::kFaint);
    }
  }
  grid.setCursor(0, start + static_cast<int>(entry_.cursor() - first));
}

void LiveView::drawCount(CellGrid& grid) const {
  constexpr int row = 5;
  // The first case that holds takes the row: a message about the last key hides even the count,
  // until the next key clears it.
  if (!message_.empty()) {
    grid.put(row, 0, message_, Tone::kWarning);
    return;
  }
  if (entry_.digits().empty()) {
    grid.put(row, 0, "Type a number, or letters for their digits", Tone::kFaint);
    return;
  }
  if (!answered()) {
    grid.put(row, 0, "searching...", Tone::kFaint);
    return;
  }
  const std::string& count = answer_->count;
  if (count == "0") {
    grid.put(row, 0, "no phrase spells this number", Tone::kWarning);
    return;
  }
  const int end = grid.put(row, 0, grouped(count), Tone::kStrong);
  grid.put(row, end, count == "1" ? " phrase" : " phrases", Tone::kPlain);
  if (!answer_->phrases.empty()) {
    putRight(grid, row, grid.columns(), std::to_string(selected() + 1) + "/" + grouped(count),
             Tone::kFaint);
  }
}

void LiveView::drawPhrases(CellGrid& grid) const {
  if (!answer_ || entry_.digits().empty()) return;
  const std::vector<FoundPhrase>& phrases = answer_->phrases;
  const double best = phrases.empty() ? 0 : phrases.front().score.log10();
  // At least 1, as it divides the longest word's length below.
  const std::size_t digits = std::max<std::size_t>(answer_->question.digits.size(), 1);
  // From the right: the bar, a blank column, then 9 columns for the score. In 80 columns the score
  // ends before column 71 and the text before column 62.
  const int scoreEnd = grid.columns() - kBarCells - 1;
  const int textEnd = scoreEnd - 9;
  const bool fresh = answered();
  for (int row = kFirstPhraseRow; row < grid.rows() - 1; ++row) {
    const std::size_t at = top_ + static_cast<std::size_t>(row - kFirstPhraseRow);
    if (at >= phrases.size()) break;
    const FoundPhrase& phrase = phrases[at];
    const bool chosen = fresh && at == selected();
    int column = grid.put(row, 0, chosen ? "> " : "  ", chosen ? Tone::kSelected : Tone::kPlain);
    std::size_t from = 0;
    // Splits the text at its blanks, counting tokens to look up their digit marks. After the last
    // token `from` is one past the size, which ends the loop.
    for (std::size_t token = 0; from <= phrase.text.size(); ++token) {
      std::size_t end = phrase.text.find(' ', from);
      if (end == std::string::npos) end = phrase.text.size();
      if (token != 0) column = grid.put(row, column, " ", Tone::kPlain, textEnd);
      const bool digit = token < phrase.digitTokens.size() && phrase.digitTokens[token];
      const Tone tone = !fresh ? Tone::kFaint : digit ? Tone::kAccent : Tone::kPlain;
      const int after = grid.put(
          row, column, std::string_view(phrase.text).substr(from, end - from), tone, textEnd);
      // Fewer columns filled than the token needs means that it met the limit.
      if (after < column + grid.width(phrase.text.substr(from, end - from))) {
        grid.put(row, std::max(textEnd - 1, 0), "~", Tone::kFaint);  // cut short
        column = textEnd;
        break;
      }
      column = after;
      from = end + 1;
    }
    double fraction;
    std::string number;
    if (answer_->byScore) {
      number = words::scoreText(phrase.score);
      // Two tenfolds below the best gives 1 - 2 / 8 = 0.75, or 6 of 8 cells.
      fraction = 1 - (best - phrase.score.log10()) / kBarRange;
    } else {
      number = std::to_string(phrase.words) + (phrase.words == 1 ? " word" : " words");
      // Without frequencies the bar shows how much of the number the longest word covers: 4 digits
      // of 7 give 4.57 cells, rounded to 5.
      fraction = static_cast<double>(phrase.longest) / static_cast<double>(digits);
    }
    putRight(grid, row, scoreEnd, number, fresh ? Tone::kPlain : Tone::kFaint);
    // Phrases far below the best give a negative fraction; the clamp still leaves them one cell.
    const int cells = std::clamp(static_cast<int>(std::lround(fraction * kBarCells)), 1, kBarCells);
    const std::string bar = grid.ascii() ? "#" : "\u2588";
    for (int i = 0; i < cells; ++i) {
      grid.put(row, scoreEnd + 1 + i, bar, fresh ? Tone::kAccent : Tone::kFaint);
    }
    if (chosen) grid.paint(row, 0, grid.columns(), Tone::kSelected);
  }
}

void LiveView::drawStatus(CellGrid& grid) const {
  const int row = grid.rows() - 1;
  std::string status = " " + settings_.wordList + " | " + settings_.choiceNames[choice_] +
                       " | digits " + ruleName(rule_);
  if (settings_.maxDigits) status += " <=" + std::to_string(*settings_.maxDigits);
  status += " | " + settings_.keymapName + " ";
  const std::string keys = " ^F ^D Enter ESC ";
  grid.paint(row, 0, grid.columns(), Tone::kStatus);
  grid.put(row, 0, status, Tone::kStatus);
  // The key hints are left out when they would run over the options.
  if (grid.width(status) + grid.width(keys) <= grid.columns()) {
    putRight(grid, row, grid.columns(), keys, Tone::kStatus);
  }
}

}  // namespace digilex::live
