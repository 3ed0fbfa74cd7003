#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "batch/phrases_command.h"
#include "live/live_phrases.h"
#include "live/live_view.h"
#include "modes/text_writer.h"
#include "screen/grid_backend.h"

namespace digilex::live {

// The exit statuses of the view: Enter printed a line, ESC, Ctrl+C (as a shell reports SIGINT).
inline constexpr int kStatusChosen = 0;
inline constexpr int kStatusCancelled = 1;
inline constexpr int kStatusBreak = 130;

// Runs the view on `backend` until Enter, ESC or Ctrl+C, searching beside the input: gives the
// status, and with Enter the line to print in `chosen`.
int runView(screen::GridBackend& backend, const LivePhrases& phrases, LiveView& view,
            std::string& chosen);

// What `digilex --phrases` without a number (or --live) asks for.
struct LiveRequest {
  words::PhrasesRequest phrases;  // the word list, keymap and digits; numbers: the one typed first
  std::vector<std::string> frequenciesInForce;
  std::vector<std::string> frequenciesGiven;
};

// Loads the words and frequencies (an error goes to `errors` as the batch's do, status 2),
// then opens the terminal with `openTerminal` and runs the view on it; the terminal is given
// back before the chosen line goes to `out`.
int runLive(const LiveRequest& request, const std::filesystem::path& driveC,
            const std::function<std::unique_ptr<screen::GridBackend>()>& openTerminal,
            words::TextWriter& out, std::ostream& errors);

}  // namespace digilex::live
