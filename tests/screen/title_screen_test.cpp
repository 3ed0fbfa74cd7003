/*
 * Runs showTitle() on a Console over a headless backend and then reads back the cells, the clock
 * and the keys left over. One test goes through every cell of the screen, one compares the address
 * under the logo with the one drawBanner() writes, and one scripts keys at given times to see when
 * the pause ends.
 */
#include "screen/title_screen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "screen/console.h"
#include "screen/header_banner.h"
#include "screen/headless_backend.h"

namespace digilex::screen {
namespace {

// The logo's rectangle, 1-based with both ends included: 16 rows by 31 columns. Row kBottom holds
// the web address, so the checks on strokes stop one row above it.
constexpr int kTop = 10;
constexpr int kBottom = 25;
constexpr int kLeft = 24;
constexpr int kRight = 54;

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  // A text of blanks alone must end here, since substr() throws when its start is npos.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::vector<std::string> pendingKeys(Console& console) {
  std::vector<std::string> keys;
  // An empty string means that no key is left. An extended key begins with a zero byte but is two
  // long, so it does not stop the loop early.
  for (std::string key = console.pollKey(); !key.empty(); key = console.pollKey()) {
    keys.push_back(key);
  }
  return keys;
}

TEST(TitleTest, DrawsTheLogoCentredOnTheTallTextScreen) {
  HeadlessBackend backend;
  Console console(backend);
  showTitle(console);

  const TextScreen& screen = console.screen();
  ASSERT_EQ(screen.rows(), 43);
  EXPECT_FALSE(screen.inGraphicsMode());
  EXPECT_EQ(screen.rowsInUse(), (RowSpan{kTop, kBottom})) << "a display needs the logo's rows";
  for (int row = 1; row <= screen.rows(); ++row) {
    SCOPED_TRACE(screen.rowText(row));
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      SCOPED_TRACE(column);
      const Cell& cell = screen.cell(row, column);
      EXPECT_EQ(cell.bg, 0);
      const bool inLogo = row >= kTop && row <= kBottom && column >= kLeft && column <= kRight;
      if (!inLogo) {
        EXPECT_EQ(cell, (Cell{' ', 7, 0}));  // as the clear left it
        continue;
      }
      // Blanks inside the rectangle must have colour 12 too, unlike those the clear left, which
      // have 7.
      EXPECT_EQ(cell.fg, cell.ch == '/' ? 4 : 12);
      if (row < kBottom) {
        EXPECT_TRUE(cell.ch == '/' || cell.ch == '\\' || cell.ch == ' ');
      }
    }
  }
  for (int row = kTop; row < kBottom; ++row) {
    EXPECT_NE(screen.rowText(row).find('/'), std::string::npos) << "no stroke in row " << row;
  }
  EXPECT_EQ(screen.foreground(), 12);
  EXPECT_EQ(screen.background(), 0);
}

TEST(TitleTest, ShowsTheBannersWebAddressCentredUnderTheLogo) {
  HeadlessBackend backend;
  Console banner(backend);
  banner.clearScreen();
  drawBanner(banner);
  const std::string bannerAddress = trimmed(banner.screen().rowText(11).substr(39));

  Console console(backend);
  showTitle(console);
  const std::string line = console.screen().rowText(kBottom).substr(kLeft - 1, kRight - kLeft + 1);
  EXPECT_EQ(trimmed(line), bannerAddress);
  const auto leftBlanks = static_cast<int>(line.find_first_not_of(' '));
  const auto rightBlanks = static_cast<int>(line.size() - 1 - line.find_last_not_of(' '));
  // An odd number of spare columns cannot be halved: 20 characters in 31 columns leave 11, so 5
  // and 6 blanks pass.
  EXPECT_LE(std::abs(leftBlanks - rightBlanks), 1) << line;
}

TEST(TitleTest, PauseLastsThreeSecondsOrUntilAKeyThatStaysPending) {
  struct Case {
    const char* name;
    std::vector<std::pair<Millis, std::string>> keys;
    Millis end;
    std::vector<std::string> pending;
  };
  // Keys at time 0 are there before the pause and must not shorten it; a later one ends it, as the
  // key at 2000 does in the fifth case. All of them must still be pending afterwards, in order.
  const Case cases[] = {
      {"no key", {}, Millis(3000), {}},
      {"a key during the pause", {{Millis(1500), "5"}}, Millis(1500), {"5"}},
      {"an extended key during the pause",
       {{Millis(2999), std::string{'\0', 'H'}}},
       Millis(2999),
       {std::string{'\0', 'H'}}},
      {"keys typed while the logo is drawn",
       {{Millis(0), "7"}, {Millis(0), "\r"}},
       Millis(3000),
       {"7", "\r"}},
      {"a key typed early, then one during the pause",
       {{Millis(0), "1"}, {Millis(2000), "\x1b"}},
       Millis(2000),
       {"1", "\x1b"}},
      {"a key as the pause runs out", {{Millis(3000), "9"}}, Millis(3000), {"9"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessBackend backend;
    for (const auto& [at, key] : c.keys) backend.keyAt(at, key);
    Console console(backend);
    showTitle(console);
    EXPECT_EQ(backend.now(), c.end);
    EXPECT_EQ(pendingKeys(console), c.pending);
  }
}

}  // namespace
}  // namespace digilex::screen
