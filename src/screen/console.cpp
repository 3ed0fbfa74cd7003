/*
 * Puts a step in front of screen changes and key reads, so that breaks, halts and frames take
 * effect at defined points of the program's own flow. Requests only set flags; attention_ sums
 * them up, and serviceAttention then shows the frame, throws BreakRequested or waits out the halt.
 * Input passes through collectInput and absorb, which sort it into the type-ahead buffer or into
 * those flags. The display is redrawn before a wait, since frames are held back during it.
 */
#include "screen/console.h"

#include <algorithm>

#include "screen/fatal_error.h"

namespace digilex::screen {

// A wait for the user: frame requests do not wake it and the frame clock is paused, since the
// wait has shown the screen already. A frame requested meanwhile is shown at the next step after
// the wait. Waits nest (the halt key during a key wait); the outermost one counts.
class Console::KeyWait {
 public:
  explicit KeyWait(Console& console) : console_(console) {
    if (console_.waitDepth_++ > 0) return;
    // From here requestFrame still records the frame in frameDue_ but no longer raises attention_.
    console_.waiting_.store(true);
    if (console_.frameClock_) console_.frameClock_->pause();
  }
  ~KeyWait() {
    if (--console_.waitDepth_ > 0) return;
    console_.waiting_.store(false);
    // A frame requested during the wait left attention_ down; without raising it here, step would
    // pass the frame by.
    if (console_.frameDue_.load(std::memory_order_relaxed))
      console_.attention_.store(true, std::memory_order_relaxed);
    if (console_.frameClock_) console_.frameClock_->resume();
  }
  KeyWait(const KeyWait&) = delete;
  KeyWait& operator=(const KeyWait&) = delete;

 private:
  Console& console_;
};

void Console::runFrameClock(Millis period) {
  // The callback only sets flags; the drawing is left to serviceAttention.
  frameClock_ = std::make_unique<FrameClock>([this] { requestFrame(); }, period);
}

void Console::clearScreen() {
  // The step goes before the change, here and in the operations below: a due frame shows the
  // picture as it was, and a break throws with the screen untouched.
  step();
  screen_.clearScreen();
}

void Console::setScreenSize(int columns, int rows) {
  step();
  screen_.setScreenSize(columns, rows);
}

void Console::setVideoMode(int mode, int colourSwitch) {
  step();
  screen_.setVideoMode(mode, colourSwitch);
}

void Console::setColours(int foreground) {
  step();
  screen_.setColours(foreground);
}

void Console::setColours(int foreground, int background) {
  step();
  screen_.setColours(foreground, background);
}

void Console::moveCursor(int row, int column) {
  step();
  screen_.moveCursor(row, column);
}

void Console::printInline(std::string_view text) {
  step();
  screen_.printInline(text);
}

void Console::printLine(std::string_view text) {
  step();
  screen_.printLine(text);
}

void Console::printToZone(std::string_view text) {
  step();
  screen_.printToZone(text);
}

void Console::printNumberInline(long long value) {
  step();
  screen_.printNumberInline(value);
}

void Console::printNumberLine(long long value) {
  step();
  screen_.printNumberLine(value);
}

void Console::printField(std::string_view text) {
  step();
  screen_.printField(text);
}

void Console::lineEnd() {
  screen_.lineEnd();
}

std::string Console::pollKey() {
  step();
  if (typeAhead_.empty()) collectInput(Millis(0));
  // The read may have brought a break or a halt; this second step acts on it before a key is
  // handed out.
  step();
  if (typeAhead_.empty()) return {};
  std::string key = std::move(typeAhead_.front());
  typeAhead_.pop_front();
  return key;
}

std::string Console::waitForKey() {
  step();
  if (typeAhead_.empty()) collectInput(Millis(0));
  step();
  if (typeAhead_.empty()) {
    present();
    const KeyWait wait(*this);
    // A read can end with no key for the caller, for instance when the key only ended a halt, so
    // the buffer decides.
    while (typeAhead_.empty()) {
      collectInput(std::nullopt);
      step();
    }
  }
  std::string key = std::move(typeAhead_.front());
  typeAhead_.pop_front();
  return key;
}

void Console::pauseOrKey(int seconds) {
  step();
  present();
  collectInput(Millis(0));  // typed before the pause: pending, but the pause still runs
  step();
  // Taken after the step, so time spent in a halt there does not shorten the pause.
  const Millis deadline = backend_.now() + Millis(1000LL * seconds);
  const KeyWait wait(*this);
  for (;;) {
    const Millis now = backend_.now();
    if (now >= deadline) return;
    // Each read gets only the time left: if one returns empty after 500 ms of a 2 second pause,
    // the next waits 1500 ms. A halt key also counts as a key, so the pause ends once the step has
    // waited out the halt.
    const bool keyWentDown = collectInput(deadline - now);
    step();
    if (keyWentDown) return;
  }
}

void Console::endProgram() {
  // No step here, so a pending break cannot throw at the end.
  present();
}

void Console::requestBreak() {
  // The flag must be set before the wake-up, because the woken read looks at it to decide whether
  // to return.
  noteBreak();
  backend_.wakeUp();
}

void Console::noteBreak() {
  breakRequested_.store(true, std::memory_order_relaxed);
  attention_.store(true, std::memory_order_relaxed);
}

void Console::requestFrame() {
  frameDue_.store(true, std::memory_order_relaxed);
  if (!waiting_.load(std::memory_order_relaxed)) attention_.store(true, std::memory_order_relaxed);
}

void Console::discardTypeAhead(Millis delay) {
  present();
  backend_.sleepFor(delay);
  // Moves what was typed during the sleep into the buffer, so that the clear drops it too.
  collectInput(Millis(0));
  typeAhead_.clear();
}

void Console::serviceAttention() {
  // Lowered before the causes are examined, so a request that comes in during the work below
  // raises it again for the next step.
  attention_.store(false, std::memory_order_relaxed);
  if (frameDue_.exchange(false, std::memory_order_relaxed)) {
    collectInput(Millis(0));  // the keyboard is watched while the program is busy
    backend_.present(screen_);
    presentedGeneration_ = screen_.generation();
  }
  // Frames are still shown during a report; only the break and the halt are held back.
  if (reporting_) return;
  if (breakRequested_.exchange(false, std::memory_order_relaxed)) {
    typeAhead_.clear();
    throw BreakRequested{};
  }
  if (halted_) waitOutHalt();
}

bool Console::collectInput(std::optional<Millis> timeout) {
  events_.clear();
  // Only the break ends a read early: a frame is not wanted while waiting, and the halt and
  // the keys come through the read itself.
  backend_.readInput(timeout, breakRequested_, events_);
  // Worked out before absorb, which empties events_.
  const bool keyWentDown = std::any_of(events_.begin(), events_.end(), [](const InputEvent& event) {
    return event.kind != InputEvent::Kind::Break;
  });
  absorb(events_);
  return keyWentDown;
}

void Console::absorb(std::vector<InputEvent>& events) {
  for (InputEvent& event : events) {
    switch (event.kind) {
      case InputEvent::Kind::Break:
        if (reporting_) {
          // During a report the break is an ordinary key, so it can satisfy a key wait instead of
          // throwing.
          typeAhead_.emplace_back("\x03");
        } else {
          noteBreak();
        }
        break;
      case InputEvent::Kind::Halt:
        if (reporting_) {
          typeAhead_.emplace_back("\x13");
        } else {
          halted_ = true;
          attention_.store(true, std::memory_order_relaxed);
        }
        break;
      case InputEvent::Kind::Key:
        if (halted_) {
          // Later keys of the same batch are kept: halt, "a", "b" leaves only "b" in the buffer
          // and no halt to wait out.
          halted_ = false;  // the key that ends a halt is used up
        } else {
          typeAhead_.push_back(std::move(event.key));
        }
        break;
    }
  }
  events.clear();
}

void Console::waitOutHalt() {
  present();
  const KeyWait wait(*this);
  while (halted_ && !breakRequested_.load(std::memory_order_relaxed)) collectInput(std::nullopt);
  // Taking the flag down makes the break throw once; halted_ is cleared with it so that later
  // steps do not wait again.
  if (breakRequested_.exchange(false, std::memory_order_relaxed)) {
    halted_ = false;
    typeAhead_.clear();
    throw BreakRequested{};
  }
}

void Console::present() {
  if (screen_.generation() == presentedGeneration_) return;
  backend_.present(screen_);
  presentedGeneration_ = screen_.generation();
}

}  // namespace digilex::screen
