#pragma once

#include <string>
#include <vector>

#include "batch/phrases_command.h"
#include "modes/list_mode.h"
#include "text/message.h"

namespace digilex::cli {

// What the command line asks for.
enum class Action {
  kInteractive,  // the program in the terminal
  kList,
  kNumber,
  kPhrases,
  kLive,  // the live view of the phrases, on a terminal: --live, or --phrases without a number
  kHelp,
  kVersion,
  kUsageError,  // `error` says why
};

struct Command {
  Action action = Action::kInteractive;
  words::ListRequest list;        // kList
  std::string word;               // kNumber
  words::PhrasesRequest phrases;  // kPhrases
  // kPhrases: the values of --frequencies in their order ("none" alone among them); empty: none
  // given, the default in force (frequenciesInForce).
  std::vector<std::string> frequencies;
  // kLive: whether --live asked for it (otherwise --phrases without a number did, which is the
  // usage error "missing operand" without a terminal).
  bool live = false;
  // kPhrases: say which frequencies are in force and why (--verbose).
  bool verbose = false;
  text::Message error;  // kUsageError: "unrecognized option '--foo'"
};

}  // namespace digilex::cli
