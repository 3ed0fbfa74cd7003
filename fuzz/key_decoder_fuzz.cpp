// The key decoder on any byte stream, split into reads and pauses where the fuzzer chooses, with
// or without the key strings of a terminal's description.
// Input: the stream, then (read from the end) one byte that gives the number of cuts (its value
// modulo 33) and the description (its value divided by 33, modulo 4: none, a VT52's, one that
// clashes with the built-in sequences, or one made of the stream's own ESC sequences), then for
// each cut its place and whether the ESC delay passes there.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "screen/pc_keys.h"
#include "terminal/key_decoder.h"
#include "terminal/key_sequences.h"
#include "text/code_page_437.h"

namespace {

using digilex::screen::InputEvent;
using digilex::terminal::DescribedKey;
using digilex::terminal::KeyDecoder;

void check(bool holds) {
  if (!holds) std::abort();
}

// Every scan code the PC's keyboard gives with character 0, from its tables.
const std::array<bool, 256> kPcScanCodes = [] {
  using namespace digilex::screen;
  std::array<bool, 256> known{};
  for (int key = 0; key <= static_cast<int>(ExtendedKey::F12); ++key) {
    for (int held = 0; held < 8; ++held) {
      known[extendedScanCode(static_cast<ExtendedKey>(key),
                             ShiftKeys{(held & 1) != 0, (held & 2) != 0, (held & 4) != 0})] = true;
    }
  }
  for (int c = 0; c < 128; ++c) known[altScanCode(static_cast<char>(c))] = true;
  for (int c = 0; c <= 0x7F; ++c) {
    if (const auto key = digilex::terminal::altControlKey(static_cast<char>(c))) {
      known[static_cast<unsigned char>((*key)[1])] = true;
    }
  }
  known[0] = false;  // "no code"
  return known;
}();

bool isPcKey(const InputEvent& event) {
  if (event.kind != InputEvent::Kind::Key) return event.key.empty();
  if (event.key.size() == 1) {
    const auto c = static_cast<unsigned char>(event.key[0]);
    return c >= 32 || c == 8 || c == 9 || c == 13 || c == 27;
  }
  return event.key.size() == 2 && event.key[0] == '\0' &&
         kPcScanCodes[static_cast<unsigned char>(event.key[1])];
}

std::string pcKey(int scanCode) {
  return digilex::screen::extendedKey(static_cast<char>(scanCode));
}

// What a VT52's description says of its keys.
const std::vector<DescribedKey> kVt52 = {
    {"\x1b"
     "A",
     pcKey(72)},
    {"\x1b"
     "B",
     pcKey(80)},
    {"\x1b"
     "C",
     pcKey(77)},
    {"\x1b"
     "D",
     pcKey(75)},
    {"\x1bP", pcKey(59)},
    {"\x1bQ", pcKey(60)},
    {"\x1bR", pcKey(61)},
    {"\x1b?t", pcKey(63)},
    {"\x1b?u", pcKey(64)},
};

// Strings that clash with the built-in sequences, with ESC and a letter and with each other, and
// some that cannot be taken.
const std::vector<DescribedKey> kClashing = {
    {"\x1b[A", pcKey(80)}, {"\x1b[A", pcKey(72)},   {"\x1bxy", pcKey(59)}, {"\x1bO", pcKey(63)},
    {"\x1bOP", pcKey(60)}, {"\x1b[1;5", pcKey(61)}, {"\x1b]0", pcKey(62)}, {"\x1b[M", pcKey(64)},
    {"\x1b\r", pcKey(68)}, {"\x1b\x03", pcKey(68)}, {"\x1b", pcKey(68)},   {"\x1b[200~", "\r"},
};

// A description made of the stream's own ESC sequences: each ESC with up to six of the bytes
// after it (as many as the byte after them says), an F key for each.
std::vector<DescribedKey> describedFrom(std::string_view stream) {
  std::vector<DescribedKey> keys;
  for (std::size_t at = stream.find('\x1b'); at != std::string_view::npos;
       at = stream.find('\x1b', at + 1)) {
    const std::size_t end = std::min(stream.size(), at + 7);
    const std::size_t length =
        1 + (end < stream.size() ? static_cast<unsigned char>(stream[end]) % 6 : 6);
    keys.push_back({std::string(stream.substr(at, std::min(length + 1, stream.size() - at))),
                    pcKey(59 + static_cast<int>(keys.size() % 10))});
  }
  return keys;
}

struct Cut {
  std::size_t at;
  bool pause;  // the ESC delay passes here: the decoder is flushed
};

// Decodes `stream` read in the pieces between `cuts`, flushing at each pause and at the end.
std::vector<InputEvent> decode(std::string_view stream, const std::vector<Cut>& cuts,
                               const std::vector<DescribedKey>& described) {
  KeyDecoder decoder(described);
  std::vector<InputEvent> events;
  std::size_t from = 0;
  for (const Cut& cut : cuts) {
    decoder.feed(stream.substr(from, cut.at - from), events);
    from = cut.at;
    if (cut.pause) decoder.flush(events);
  }
  decoder.feed(stream.substr(from), events);
  decoder.flush(events);
  check(!decoder.holding());
  return events;
}

// A plain reading of text without ESC, piece by piece between the pauses (a character cut by a
// pause is lost): each well-formed character or control byte is one key or none.
std::vector<InputEvent> readText(std::string_view stream, const std::vector<std::size_t>& pauses) {
  std::vector<InputEvent> events;
  std::size_t from = 0;
  for (std::size_t p = 0; p <= pauses.size(); ++p) {
    const std::size_t to = p < pauses.size() ? pauses[p] : stream.size();
    const std::string_view piece = stream.substr(from, to - from);
    for (std::size_t at = 0; at < piece.size();) {
      const std::optional<char32_t> glyph = digilex::text::nextUtf8(piece, at);
      if (!glyph) continue;
      switch (*glyph) {
        case 3:
          events.push_back(InputEvent::breakEvent());
          continue;
        case 0x13:
          events.push_back(InputEvent::haltEvent());
          continue;
        case 8:
        case 0x7F:
          events.push_back(InputEvent::keyEvent("\b"));
          continue;
        case 9:
          events.push_back(InputEvent::keyEvent("\t"));
          continue;
        case 10:
        case 13:
          events.push_back(InputEvent::keyEvent("\r"));
          continue;
        default:
          break;
      }
      const std::optional<std::uint8_t> code = digilex::text::codeOf(*glyph);
      if (code && *code >= 32) {
        events.push_back(InputEvent::keyEvent(std::string(1, static_cast<char>(*code))));
      }
    }
    from = to;
  }
  return events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const auto choice = provider.ConsumeIntegral<std::uint8_t>();
  const std::size_t cutCount = choice % 33;
  const int descriptionChoice = choice / 33 % 4;
  std::vector<std::uint16_t> places;
  std::vector<bool> pauses;
  for (std::size_t k = 0; k < cutCount; ++k) {
    places.push_back(provider.ConsumeIntegral<std::uint16_t>());
    pauses.push_back(provider.ConsumeBool());
  }
  const std::string stream = provider.ConsumeRemainingBytesAsString();
  std::vector<Cut> cuts;
  for (std::size_t k = 0; k < cutCount; ++k) {
    cuts.push_back({places[k] % (stream.size() + 1), pauses[k]});
  }
  std::sort(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) { return a.at < b.at; });

  std::vector<DescribedKey> described;
  if (descriptionChoice == 1) described = kVt52;
  if (descriptionChoice == 2) described = kClashing;
  if (descriptionChoice == 3) described = describedFrom(stream);

  const std::vector<InputEvent> events = decode(stream, cuts, described);

  // Every event is a key the PC has, the break key or the halt key.
  for (const InputEvent& event : events) check(isPcKey(event));

  // Each Ctrl+C byte is one break, each Ctrl+S byte one halt, wherever they came.
  const auto count = [&](InputEvent::Kind kind) {
    return std::count_if(events.begin(), events.end(),
                         [&](const InputEvent& e) { return e.kind == kind; });
  };
  check(count(InputEvent::Kind::Break) == std::count(stream.begin(), stream.end(), '\x03'));
  check(count(InputEvent::Kind::Halt) == std::count(stream.begin(), stream.end(), '\x13'));

  // An ESC byte followed by a pause, by Ctrl+C, Ctrl+S or another ESC is always the ESC key, and
  // no other ESC byte is: ESC and another control byte is Alt with that key.
  std::vector<std::size_t> pausesAt;
  for (const Cut& cut : cuts) {
    if (cut.pause) pausesAt.push_back(cut.at);
  }
  pausesAt.push_back(stream.size());
  std::ptrdiff_t lonelyEscapes = 0;
  for (std::size_t i = 0; i < stream.size(); ++i) {
    if (stream[i] != '\x1b') continue;
    const bool pauseNext = std::binary_search(pausesAt.begin(), pausesAt.end(), i + 1);
    if (pauseNext || stream[i + 1] == '\x03' || stream[i + 1] == '\x13' || stream[i + 1] == '\x1b')
      ++lonelyEscapes;
  }
  check(std::count(events.begin(), events.end(), InputEvent::keyEvent("\x1b")) == lonelyEscapes);

  // Only the pauses matter: the same stream read whole between them, or byte by byte, gives the
  // same events.
  std::vector<Cut> onlyPauses;
  std::vector<Cut> everyByte;
  for (std::size_t at = 1; at < stream.size(); ++at) {
    const bool pause = std::binary_search(pausesAt.begin(), pausesAt.end() - 1, at);
    if (pause) onlyPauses.push_back({at, true});
    everyByte.push_back({at, pause});
  }
  check(decode(stream, onlyPauses, described) == events);
  check(decode(stream, everyByte, described) == events);

  // The description's strings one after another are their keys, however the reads are split and
  // whether or not the ESC delay passes between two of them.
  const KeyDecoder describing(described);
  const std::vector<DescribedKey>& taken = describing.describedKeys();
  if (!taken.empty()) {
    std::string strings;
    std::vector<Cut> between;
    std::vector<InputEvent> keys;
    for (std::size_t at = 0; at < stream.size() && at < 64; ++at) {
      const DescribedKey& key = taken[static_cast<unsigned char>(stream[at]) % taken.size()];
      strings += key.sequence;
      between.push_back({strings.size(), (stream[at] & 0x40) != 0});
      keys.push_back(InputEvent::keyEvent(key.key));
    }
    std::vector<Cut> anywhere = between;
    for (const Cut& cut : cuts) anywhere.push_back({cut.at % (strings.size() + 1), false});
    std::sort(anywhere.begin(), anywhere.end(),
              [](const Cut& a, const Cut& b) { return a.at < b.at; });
    check(decode(strings, anywhere, described) == keys);
  }

  // Text without ESC gives the keys of its characters.
  if (stream.find('\x1b') == std::string::npos) {
    pausesAt.pop_back();
    check(readText(stream, pausesAt) == events);
  }
  return 0;
}
