/*
 * Joins the view, the search thread and the terminal in one loop. Each pass gives the view a
 * changed window size, hands its question to the search, draws, then reads keys until some come or
 * an answer is ready. The view is touched on the caller's thread alone: the search's callback only
 * wakes the backend. Loading comes before the terminal is opened, so a failure there is reported
 * without a view on the screen.
 */
#include "live/live_session.h"

#include <atomic>
#include <vector>

#include "live/live_search.h"
#include "modes/exit_status.h"
#include "modes/mode_error.h"
#include "modes/words_file_hints.h"

namespace digilex::live {

namespace {

ViewSettings settingsOf(const LiveRequest& request, const LivePhrases& phrases) {
  ViewSettings settings;
  const words::PhrasesRequest& phrasesRequest = request.phrases;
  settings.wordList = phrasesRequest.wordList ? phrasesRequest.wordList->filename().string()
                                              : std::string("words file of \"A\"");
  settings.keymapName = phrasesRequest.keymap;
  settings.keyLetters = keyLettersOf(phrases.keymap());
  for (const FrequencyChoice& choice : phrases.choices())
    settings.choiceNames.push_back(choice.name);
  settings.rule = phrasesRequest.digits;
  settings.maxDigits = phrasesRequest.maxDigits;
  if (!phrasesRequest.numbers.empty()) settings.number = phrasesRequest.numbers.front();
  return settings;
}

}  // namespace

int runView(screen::GridBackend& backend, const LivePhrases& phrases, LiveView& view,
            std::string& chosen) {
  // Local to this function, so that every return joins the search's thread while the backend and
  // the phrases it refers to still exist.
  LiveSearch search(phrases, [&backend] { backend.wakeUp(); });
  screen::CellGrid grid;
  std::vector<screen::InputEvent> events;
  // Differs from the backend's count, so the first pass sets the window's size before the first
  // question. A count of 0 wraps to the largest value, which differs too.
  std::uint64_t windowChanges = backend.windowChanges() - 1;
  for (;;) {
    if (backend.windowChanges() != windowChanges) {
      windowChanges = backend.windowChanges();
      view.setWindow(backend.windowRows(), backend.windowColumns());
    }
    // Asked after setWindow(), since a taller window can raise the number of phrases wanted.
    if (const std::optional<Question> question = view.question()) search.ask(*question);
    grid.reset(backend.windowRows(), backend.windowColumns(), !backend.showsUtf8());
    view.draw(grid);
    backend.present(grid);
    events.clear();
    backend.readInput(std::nullopt, search.ready(), events);
    LiveView::Outcome outcome = LiveView::Outcome::kGoOn;
    // The answer goes in before the keys of the same read. If it completes an Enter pressed
    // earlier, the loop below drops those keys.
    if (std::optional<Answer> answer = search.take()) outcome = view.onAnswer(std::move(*answer));
    for (const screen::InputEvent& event : events) {
      if (outcome != LiveView::Outcome::kGoOn) break;
      switch (event.kind) {
        case screen::InputEvent::Kind::Break:
          return kStatusBreak;
        case screen::InputEvent::Kind::Halt:
          break;  // Ctrl+S: the view has nothing to halt
        case screen::InputEvent::Kind::Key:
          outcome = view.onKey(event.key);
          break;
      }
    }
    if (outcome == LiveView::Outcome::kChosen) {
      chosen = view.chosen();
      return kStatusChosen;
    }
    if (outcome == LiveView::Outcome::kCancelled) return kStatusCancelled;
  }
}

int runLive(const LiveRequest& request, const std::filesystem::path& driveC,
            const std::function<std::unique_ptr<screen::GridBackend>()>& openTerminal,
            words::TextWriter& out, std::ostream& errors) {
  std::optional<LivePhrases> phrases;
  try {
    phrases.emplace(request.phrases,
                    frequencyChoices(request.frequenciesInForce, request.frequenciesGiven), driveC,
                    errors);
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    const int status = words::reportFailure(failure, errors);
    // The hint to name a word list helps only a user who named none, and follows the error itself.
    if (!request.phrases.wordList && words::isMissingWordsFile(failure)) {
      words::reportError(words::ModeError(text::Message::own(
                             words::missingWordsFileHint("a word list with --word-list=FILE"))),
                         errors);
    }
    return status;
  }
  LiveView view(settingsOf(request, *phrases));
  std::string chosen;
  int status = kStatusCancelled;
  {
    const std::unique_ptr<screen::GridBackend> terminal = openTerminal();
    status = runView(*terminal, *phrases, view, chosen);
  }
  if (status == kStatusChosen) {
    out.write(chosen);
    out.flush();
  }
  return status;
}

}  // namespace digilex::live
