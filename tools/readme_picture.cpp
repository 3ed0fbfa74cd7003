// readme_picture [OUTPUT]: the README's picture of the screen, as SVG (standard output without
// OUTPUT). It runs the program itself in the headless console: the number 55524260, then "C"
// with the word CIAO, which is found from the fourth digit on and highlighted in the keypad;
// the picture is the screen while the program waits for the key that ends the report.

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <thread>

#include "core/program.h"
#include "screen/console.h"
#include "screen/headless_backend.h"
#include "screen_svg.h"

namespace {

constexpr const char* kNumber = "55524260";
constexpr const char* kWord = "CIAO";

// The screen once the program has used every key of the script and waits for another.
std::string pictureOfAFoundWord() {
  digilex::screen::HeadlessBackend keys;
  digilex::screen::Console console(keys);
  // "C" reads no file: drive C: is never looked at.
  digilex::core::Program program(console, std::filesystem::temp_directory_path());
  keys.type(kNumber).key("\r").key("C").type(kWord).key("\r");
  keys.keepWaitingWhenScriptEnds();
  std::atomic<bool> finished{false};
  std::thread run([&] {
    try {
      program.run();
    } catch (const digilex::screen::ScriptExhausted&) {
    }
    finished.store(true);
    keys.close();
  });
  keys.waitUntilIdle(finished);
  std::string svg = digilex::tools::screenToSvg(console.screen());
  keys.close();
  run.join();
  return svg;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) {
    std::cerr << "usage: readme_picture [OUTPUT]\n";
    return 2;
  }
  const std::string svg = pictureOfAFoundWord();
  return digilex::tools::writeSvg(svg, argc == 2 ? argv[1] : nullptr, "readme_picture");
}
