/*
 * Writes the closing reports for a fatal error and for the break key; each prints its own opening
 * and hands over to one shared ending.
 */
#include "screen/fatal_report.h"

#include <cstdio>

namespace digilex::screen {

namespace {

constexpr Millis kTypeAheadDelay{300};

void finishReport(Console& console) {
  console.lineEnd();
  console.lineEnd();
  console.printInline("Hit any key to return to system");
  // Comes before the wait, or a key typed earlier would answer the prompt at once.
  console.discardTypeAhead(kTypeAheadDelay);
  console.waitForKey();
  console.lineEnd();
  console.endProgram();
}

}  // namespace

std::string placeText(ErrorPlace place) {
  // Exactly enough: 4 + 1 + 4 characters and the terminating null.
  char address[10];
  std::snprintf(address, sizeof address, "%04X:%04X", place.segment, place.offset);
  return std::string(" in module DIGILEX  at address ") + address;
}

void writeFatalErrorReport(Console& console, const FatalError& error) {
  console.beginReport();
  console.lineEnd();
  console.printInline(error.what());
  console.printInline(placeText(error.place()));
  finishReport(console);
}

void writeBreakReport(Console& console) {
  console.beginReport();
  console.printInline("*Break*");
  finishReport(console);
}

}  // namespace digilex::screen
