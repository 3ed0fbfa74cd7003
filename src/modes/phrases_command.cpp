#include "modes/phrases_command.h"

#include <sched.h>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "phrases/digit_index.h"
#include "phrases/keymap.h"
#include "phrases/phrase_numbers.h"
#include "phrases/phrase_search.h"
#include "phrases/phrase_words.h"
#include "text/shown_text.h"
#include "words_file/dos_path.h"
#include "words_file/words_file.h"

namespace digilex::words {

namespace {

constexpr int kFound = 0;
constexpr int kNothingFound = 1;
constexpr int kError = 2;
// A batch of numbers handed to a worker: about this many bytes of input or lines.
constexpr std::size_t kBatchBytes = 64 * 1024;
constexpr std::size_t kBatchLines = 2048;
// The output of a batch beyond this is written out before the batch ends (when its turn has
// come), so that a number with billions of phrases needs no memory for them.
constexpr std::size_t kPendingOutput = 1024 * 1024;
// More workers than this gain nothing: the writing is done one batch at a time.
constexpr unsigned kMostWorkers = 4;

// Every piece of the numbers of the command line (their digits from any place to any other), as
// a trie: a word that spells none of them fits nowhere, so it is left out as soon as its first
// letters tell, before it costs anything more.
class NumberPieces {
 public:
  // None when the numbers come from standard input, or are so many that it would not pay.
  static std::optional<NumberPieces> of(const PhrasesRequest& request) {
    constexpr std::size_t kMostNodes = 200'000;
    NumberPieces pieces;
    std::string digits;
    for (const std::string& number : request.numbers) {
      if (number == "-") return std::nullopt;
      if (readNumber(number, digits) != NumberKind::kNumber) continue;
      for (std::size_t from = 0; from < digits.size(); ++from) {
        std::uint32_t node = 0;
        for (std::size_t at = from; at < digits.size(); ++at) {
          const std::size_t slot = node * 10 + static_cast<std::size_t>(digits[at] - '0');
          if (pieces.next_[slot] == 0) {
            pieces.next_[slot] = static_cast<std::uint32_t>(pieces.next_.size() / 10);
            pieces.next_.resize(pieces.next_.size() + 10, 0);
          }
          node = pieces.next_[slot];
        }
        if (pieces.next_.size() / 10 > kMostNodes) return std::nullopt;
      }
    }
    return pieces;
  }

  // Whether `word` spells a piece of a number.
  bool spellsAPiece(std::string_view word, const WordSpeller& speller) const {
    std::uint32_t node = 0;
    for (std::size_t at = 0; at < word.size();) {
      const int digit = speller.digitAt(word, at);
      if (digit == WordSpeller::kOnNoKey) return false;
      if (digit < 0) continue;
      node = next_[node * 10 + static_cast<std::size_t>(digit)];
      if (node == 0) return false;
    }
    return node != 0;
  }

 private:
  NumberPieces() : next_(10, 0) {}
  std::vector<std::uint32_t> next_;  // ten a node, the root first; 0: no such piece
};

std::optional<PhraseWords> readWords(const PhrasesRequest& request, const Keymap& keymap,
                                     const std::filesystem::path& driveC, std::ostream& errors) {
  const std::optional<NumberPieces> pieces = NumberPieces::of(request);
  const WordSpeller speller(keymap);
  WordFilter keep;
  if (pieces) keep = [&](std::string_view word) { return pieces->spellsAPiece(word, speller); };
  PhraseWords words;
  try {
    if (request.wordList) {
      NotUtf8Lines notUtf8;
      addListFileWords(*request.wordList, words, notUtf8, keep);
      if (notUtf8.count != 0) {
        errors << "digilex: " << request.wordList->string() << ": " << notUtf8.count
               << (notUtf8.count == 1 ? " line is" : " lines are")
               << " not UTF-8 and left out (the first: line " << notUtf8.first << ")\n";
      }
    } else {
      const std::unique_ptr<WordsFile> file =
          WordsFile::open(resolveDosPath(kWordsFileDosPath, driveC));
      addWordsFileWords(*file, words, keep);
    }
  } catch (const WordsFileError& error) {
    errors << "digilex: " << error.hostPath() << ": " << systemWording(error) << "\n";
    return std::nullopt;
  } catch (const std::system_error& error) {
    errors << "digilex: " << error.what() << "\n";
    return std::nullopt;
  }
  return words;
}

// Where a number came from, for the messages: the command line, or a line of standard input.
struct Origin {
  std::size_t line = 0;  // 0: the command line
};

// The output of the numbers in their order, from one or more workers: a batch writes when its
// turn has come, the turns in batch order.
class OrderedOutput {
 public:
  OrderedOutput(TextWriter& out, std::ostream& errors) : out_(out), errors_(errors) {}

  // Waits for batch `batch`'s turn, then writes `text` and `messages` (and empties them).
  // False once nobody reads any more.
  bool write(std::size_t batch, std::string& text, std::string& messages) {
    std::unique_lock lock(mutex_);
    turnCame_.wait(lock, [&] { return turn_ == batch || stopped_; });
    if (stopped_) return false;
    if (!messages.empty()) {
      errors_ << messages;
      messages.clear();
    }
    if (!text.empty()) {
      guarded([&] { return out_.write(text); });
      text.clear();
    }
    if (stopped_) turnCame_.notify_all();
    return !stopped_;
  }

  // Ends batch `batch`'s turn (after its last write).
  void endTurn(std::size_t batch) {
    std::lock_guard lock(mutex_);
    if (turn_ == batch) ++turn_;
    turnCame_.notify_all();
  }

  bool stopped() {
    std::lock_guard lock(mutex_);
    return stopped_;
  }
  bool failed() {
    std::lock_guard lock(mutex_);
    return failed_;
  }
  // Writes out what the writer holds; false once nobody reads any more.
  bool flush() {
    std::lock_guard lock(mutex_);
    if (stopped_) return false;
    guarded([&] { return out_.flush(); });
    if (stopped_) turnCame_.notify_all();
    return !stopped_;
  }

 private:
  // Runs a write or a flush of the writer (the lock held): nobody reading any more, or a
  // failure (said once), stops the output.
  template <typename Write>
  void guarded(const Write& write) {
    try {
      if (!write()) stopped_ = true;
    } catch (const std::system_error& error) {
      errors_ << "digilex: writing the phrases: " << error.what() << "\n";
      failed_ = true;
      stopped_ = true;
    }
  }

  TextWriter& out_;
  std::ostream& errors_;
  std::mutex mutex_;
  std::condition_variable turnCame_;
  std::size_t turn_ = 0;
  bool stopped_ = false;
  bool failed_ = false;
};

// What the numbers of a run gave so far.
struct Outcome {
  bool found = false;
  bool error = false;

  void add(const Outcome& other) {
    found = found || other.found;
    error = error || other.error;
  }
};

// Prints the phrases of one number after another, into a batch's text.
class NumberPrinter {
 public:
  NumberPrinter(const DigitIndex& index, const PhrasesRequest& request)
      : search_(index, PhraseRules{request.digits, request.maxDigits}), request_(request) {}

  // Prints the phrases of `number` (or a message) into `text` / `messages`. `drain` is called
  // when `text` grows long; it gives false to stop. Gives false when stopped.
  bool print(std::string_view number, bool tooLong, Origin origin, std::string& text,
             std::string& messages, Outcome& outcome, const std::function<bool()>& drain) {
    const NumberKind kind = tooLong ? NumberKind::kNotANumber : readNumber(number, digits_);
    if (kind == NumberKind::kNoDigit) return true;
    if (kind != NumberKind::kNumber) {
      outcome.error = true;
      messages += "digilex: ";
      if (origin.line != 0) messages += "-: line " + std::to_string(origin.line) + ": ";
      messages += '"';
      messages += text::shownText(number);
      messages += '"';
      if (tooLong) {
        messages +=
            " is longer than " + std::to_string(LineReader::kMaxLine) + " bytes: not a number\n";
      } else if (kind == NumberKind::kTooManyDigits) {
        messages += " has more than " + std::to_string(kMaxPhraseDigits) + " digits\n";
      } else {
        messages += " is not a number (digits, blanks and - / . ( ) + only)\n";
      }
      return true;
    }
    search_.setNumber(digits_);
    if (request_.listing == PhraseListing::kCount) {
      const BigCount count = search_.count();
      outcome.found = outcome.found || !count.isZero();
      text.append(number);
      text += ": ";
      text += count.decimal();
      text += '\n';
      return text.size() < kPendingOutput || drain();
    }
    bool goOn = true;
    const auto found = [&](std::string_view phrase) {
      outcome.found = true;
      text.append(number);
      text += ": ";
      text.append(phrase);
      text += '\n';
      if (text.size() >= kPendingOutput) goOn = drain();
      return goOn;
    };
    if (request_.listing == PhraseListing::kAll) {
      search_.forEachPhrase(found);
    } else {
      search_.forEachBest(request_.top, found);
    }
    return goOn;
  }

 private:
  PhraseSearch search_;
  const PhrasesRequest& request_;
  std::string digits_;
};

// A batch of lines of standard input.
struct Batch {
  std::size_t index = 0;
  std::string bytes;
  struct Line {
    std::size_t offset, length, number;
    bool tooLong;
  };
  std::vector<Line> lines;
  // The input had no more lines at hand: the output is flushed once the batch is written, so
  // that a person typing numbers sees each one's phrases.
  bool flush = false;
};

// Prints a batch, its turn `batch.index`; false when stopped.
bool printBatch(const Batch& batch, NumberPrinter& printer, OrderedOutput& output,
                Outcome& outcome) {
  std::string text;
  std::string messages;
  const auto drain = [&] { return output.write(batch.index, text, messages); };
  bool goOn = true;
  for (const Batch::Line& line : batch.lines) {
    const std::string_view number = std::string_view(batch.bytes).substr(line.offset, line.length);
    if (!printer.print(number, line.tooLong, Origin{line.number}, text, messages, outcome, drain)) {
      goOn = false;
      break;
    }
  }
  if (goOn) goOn = output.write(batch.index, text, messages);
  if (goOn && batch.flush) goOn = output.flush();
  output.endTurn(batch.index);
  return goOn;
}

unsigned workersToUse() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  unsigned count = 1;
  if (sched_getaffinity(0, sizeof cpus, &cpus) == 0)
    count = static_cast<unsigned>(CPU_COUNT(&cpus));
  return std::clamp(count, 1u, kMostWorkers);
}

// The numbers of standard input, in batches printed by workers side by side when the input is
// long and there is more than one processor.
class InputRun {
 public:
  InputRun(const DigitIndex& index, const PhrasesRequest& request, OrderedOutput& output)
      : index_(index), request_(request), output_(output) {}

  // `turn`: the output's turn of the first batch; afterwards the one after the last.
  Outcome run(int input, std::ostream& errors, std::size_t& turn) {
    LineReader lines(input);
    std::size_t lineNumber = 0;
    std::size_t& batchIndex = turn;
    try {
      NumberPrinter printer(index_, request_);
      const unsigned workers = workersToUse();
      for (;;) {
        Batch batch;
        batch.index = batchIndex++;
        const bool more = fillBatch(lines, lineNumber, batch);
        if (workers > 1 && more && threads_.empty()) start(workers);
        if (threads_.empty()) {
          if (!printBatch(batch, printer, output_, outcome_) || !more) break;
        } else {
          if (!hand(std::move(batch)) || !more) break;
        }
      }
    } catch (const std::system_error& error) {
      finish();
      errors << "digilex: " << error.what() << "\n";
      outcome_.error = true;
      return outcome_;
    }
    finish();
    return outcome_;
  }

 private:
  // Fills `batch` with lines; false when the input has ended.
  static bool fillBatch(LineReader& lines, std::size_t& lineNumber, Batch& batch) {
    std::string_view line;
    bool tooLong = false;
    while (batch.lines.size() < kBatchLines && batch.bytes.size() < kBatchBytes) {
      if (!batch.lines.empty() && !lines.lineAtHand()) {
        batch.flush = true;
        return true;
      }
      if (!lines.next(line, tooLong)) return false;
      ++lineNumber;
      batch.lines.push_back({batch.bytes.size(), line.size(), lineNumber, tooLong});
      batch.bytes.append(line);
    }
    return true;
  }

  void start(unsigned workers) {
    for (unsigned i = 0; i < workers; ++i) {
      threads_.emplace_back([this] { work(); });
    }
  }

  // Queues a batch for the workers, waiting while enough are queued; false when stopped.
  bool hand(Batch batch) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return queue_.size() < 2 * threads_.size() || stopped_; });
    if (stopped_) return false;
    queue_.push_back(std::move(batch));
    changed_.notify_all();
    return true;
  }

  void work() {
    NumberPrinter printer(index_, request_);
    Outcome outcome;
    for (;;) {
      Batch batch;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !queue_.empty() || ended_ || stopped_; });
        if (stopped_ || queue_.empty()) break;
        batch = std::move(queue_.front());
        queue_.pop_front();
        changed_.notify_all();
      }
      if (!printBatch(batch, printer, output_, outcome)) {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        changed_.notify_all();
        break;
      }
    }
    std::lock_guard lock(mutex_);
    outcome_.add(outcome);
  }

  void finish() {
    {
      std::lock_guard lock(mutex_);
      ended_ = true;
      changed_.notify_all();
    }
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
  }

  const DigitIndex& index_;
  const PhrasesRequest& request_;
  OrderedOutput& output_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Batch> queue_;
  bool ended_ = false;
  bool stopped_ = false;
  Outcome outcome_;
};

}  // namespace

std::optional<DigitRule> digitRuleNamed(std::string_view name) {
  if (name == "any") return DigitRule::kAny;
  if (name == "none") return DigitRule::kNone;
  if (name == "fallback") return DigitRule::kFallback;
  return std::nullopt;
}

int runPhrases(const PhrasesRequest& request, const std::filesystem::path& driveC, int input,
               TextWriter& out, std::ostream& errors) {
  std::optional<Keymap> keymap;
  try {
    keymap = loadKeymap(request.keymap);
  } catch (const KeymapError& error) {
    errors << "digilex: " << error.what() << "\n";
    return kError;
  }
  std::optional<PhraseWords> words = readWords(request, *keymap, driveC, errors);
  if (!words) return kError;
  const DigitIndex index(std::move(*words), *keymap);

  OrderedOutput output(out, errors);
  Outcome outcome;
  std::size_t batch = 0;
  for (const std::string& number : request.numbers) {
    if (output.stopped()) break;
    if (number == "-") {
      // The batches of standard input take their turns after those before.
      InputRun run(index, request, output);
      outcome.add(run.run(input, errors, batch));
      continue;
    }
    NumberPrinter printer(index, request);
    std::string text;
    std::string messages;
    const auto drain = [&] { return output.write(batch, text, messages); };
    if (printer.print(number, false, Origin{}, text, messages, outcome, drain)) {
      output.write(batch, text, messages);
    }
    output.endTurn(batch);
    ++batch;
  }
  output.flush();
  if (outcome.error || output.failed()) return kError;
  return outcome.found ? kFound : kNothingFound;
}

}  // namespace digilex::words
