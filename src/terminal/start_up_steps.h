#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace digilex::terminal {

// The terminal's start-up as a list of steps, each of which may fail: every step that was
// taken is undone in reverse order by one routine, whichever step failed, and again on the
// normal way out.
class StartUpSteps {
 public:
  StartUpSteps() = default;
  ~StartUpSteps() { undoAll(); }
  StartUpSteps(const StartUpSteps&) = delete;
  StartUpSteps& operator=(const StartUpSteps&) = delete;

  // Runs `step`; once it has succeeded, `undo` is what takes it back. A step that throws is
  // not taken and has nothing to undo.
  template <class Step>
  void take(Step&& step, std::function<void()> undo) {
    std::forward<Step>(step)();
    undos_.push_back(std::move(undo));
  }

  // Undoes every step taken, the last first; an undo that fails does not stop the others.
  void undoAll() noexcept {
    while (!undos_.empty()) {
      std::function<void()> undo = std::move(undos_.back());
      undos_.pop_back();
      try {
        if (undo) undo();
      } catch (...) {
      }
    }
  }

 private:
  std::vector<std::function<void()>> undos_;
};

}  // namespace digilex::terminal
