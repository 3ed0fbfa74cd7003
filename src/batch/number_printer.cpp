/*
 * Turns one number into output: its digits are read and given to the search, whose result becomes
 * a count, an offer to the ranking or a line for each phrase. Text gathers in the batch's string
 * and is drained once it reaches kPendingOutput. A number that cannot be read leaves a note, and
 * the batch goes on with the next.
 */
#include "batch/number_printer.h"

#include <utility>

#include "modes/score_text.h"
#include "phrases/big_count.h"
#include "phrases/phrase_numbers.h"
#include "text/shown_text.h"

namespace digilex::words {

bool NumberPrinter::print(std::string_view number, bool tooLong, Origin origin, std::string& text,
                          Notes& notes, Outcome& outcome, Drain drain) {
  const NumberKind kind = tooLong ? NumberKind::kNotANumber : readNumber(number, digits_);
  // Passed over in silence: no note and no error, and true so that the batch goes on.
  if (kind == NumberKind::kNoDigit) return true;
  if (kind != NumberKind::kNumber) {
    outcome.error = true;
    text::Message reason = text::Message("\"") << text::shown(number, 80) << "\"";
    if (tooLong) {
      reason << " is longer than " << kLongestNumberLine << " bytes: not a number";
    } else if (kind == NumberKind::kTooManyDigits) {
      reason << " has more than " << kMaxPhraseDigits << " digits";
    } else {
      reason << " is not a number (digits, blanks and - / . ( ) + only)";
    }
    notes.push_back({origin.line, std::move(reason)});
    return true;
  }
  search_.setNumber(digits_);
  if (request_.listing == PhraseListing::kCount) {
    const BigCount count = search_.count();
    // Joined with what earlier numbers gave, so that a zero count does not undo their find.
    outcome.found = outcome.found || !count.isZero();
    text.append(number);
    text += ": ";
    text += count.decimal();
    text += '\n';
    return text.size() < kPendingOutput || drain();
  }
  if (ranking_ != nullptr) {
    search_.forEachBest(1, [&](std::string_view phrase, const PhraseRank& rank) {
      outcome.found = true;
      ranking_->offer(number, phrase, rank, origin.turn, origin.line);
      // False ends the search after the best phrase. The text did not grow, so there is nothing to
      // drain here.
      return false;
    });
    return true;
  }
  bool goOn = true;
  const bool scores = request_.scores && search_.order() == PhraseOrder::kByScore;
  const auto found = [&](std::string_view phrase, const PhraseRank& rank) {
    outcome.found = true;
    text.append(number);
    text += ": ";
    text.append(phrase);
    if (scores) {
      text += '\t';
      text += scoreText(rank.score);
    }
    text += '\n';
    // Checked only after the line feed, so that a drain sees whole lines. Its false stops the
    // search through this callback and then becomes the result of print.
    if (text.size() >= kPendingOutput) goOn = drain();
    return goOn;
  };
  if (request_.listing == PhraseListing::kAll) {
    search_.forEachPhrase([&](std::string_view phrase) { return found(phrase, PhraseRank{}); });
  } else {
    search_.forEachBest(request_.top, found);
  }
  return goOn;
}

}  // namespace digilex::words
