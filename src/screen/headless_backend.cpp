#include "screen/headless_backend.h"

namespace digilex::screen {

HeadlessBackend& HeadlessBackend::key(std::string code) {
  script_.push_back({InputEvent::keyEvent(std::move(code)), std::nullopt});
  return *this;
}

HeadlessBackend& HeadlessBackend::type(std::string_view text) {
  for (char c : text) key(std::string(1, c));
  return *this;
}

HeadlessBackend& HeadlessBackend::keyAt(Millis at, std::string code) {
  script_.push_back({InputEvent::keyEvent(std::move(code)), at});
  return *this;
}

HeadlessBackend& HeadlessBackend::breakKey(std::optional<Millis> at) {
  script_.push_back({InputEvent::breakEvent(), at});
  return *this;
}

HeadlessBackend& HeadlessBackend::haltKey(std::optional<Millis> at) {
  script_.push_back({InputEvent::haltEvent(), at});
  return *this;
}

void HeadlessBackend::readInput(std::optional<Millis> timeout, const std::atomic<bool>& /*wake*/,
                                std::vector<InputEvent>& events) {
  // Keys whose time has come are waiting already.
  while (!script_.empty() && script_.front().at && *script_.front().at <= now_) {
    events.push_back(script_.front().event);
    script_.pop_front();
  }
  if (!events.empty()) return;
  if (script_.empty()) {
    if (!timeout) throw ScriptExhausted{};
    now_ += *timeout;
    return;
  }
  const Item& next = script_.front();
  if (!next.at) {
    if (timeout && *timeout == Millis(0)) return;  // typed only once the program waits
    events.push_back(next.event);
    script_.pop_front();
    return;
  }
  if (timeout && *next.at > now_ + *timeout) {
    now_ += *timeout;
    return;
  }
  now_ = *next.at;
  while (!script_.empty() && script_.front().at && *script_.front().at <= now_) {
    events.push_back(script_.front().event);
    script_.pop_front();
  }
}

void HeadlessBackend::present(const TextScreen& /*screen*/) {
  ++presentCount_;
}

}  // namespace digilex::screen
