/*
 * Derives the program's terminal modes from those a shell leaves and checks that taking a terminal
 * over can be fully undone. The first tests work on plain termios values; the later ones apply
 * them to pseudo terminals and read the kernel's settings back. There the order is fixed: note the
 * modes, build the record, set the program's modes, compare, put the old ones back, compare again.
 * The last test covers the padding marks in capability strings.
 */
#include "terminal/terminal_modes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "terminal/fake_terminal.h"
#include "terminal/pseudo_terminal.h"

namespace digilex::terminal {
namespace {

// The modes of a terminal as a shell leaves it: cooked, echoing, with flow control.
termios shellModes() {
  // Zeroed first, so flags and control characters not named below have known values when compared.
  termios modes{};
  modes.c_iflag = ICRNL | IXON | BRKINT | ISTRIP;
  modes.c_oflag = OPOST | ONLCR;
  modes.c_cflag = CS7 | CREAD | PARENB;
  modes.c_lflag = ISIG | ICANON | ECHO | ECHOE | IEXTEN;
  modes.c_cc[VINTR] = 3;
  modes.c_cc[VQUIT] = 28;
  modes.c_cc[VSUSP] = 26;
  // With 0 here, the later expectation of VMIN 1 can hold only if programModes sets it.
  modes.c_cc[VMIN] = 0;
  return modes;
}

TEST(TerminalModes, TheProgramReadsEveryKeyAsTypedButCtrlZStillSuspends) {
  const termios modes = programModes(shellModes());
  EXPECT_FALSE(modes.c_lflag & ICANON) << "key by key";
  EXPECT_FALSE(modes.c_lflag & ECHO);
  EXPECT_FALSE(modes.c_lflag & IEXTEN) << "Ctrl+V and Ctrl+O arrive as bytes";
  EXPECT_TRUE(modes.c_lflag & ISIG) << "Ctrl+Z suspends";
  EXPECT_EQ(modes.c_cc[VSUSP], 26);
  // ISIG stays on for Ctrl+Z, and it would also turn the interrupt and quit characters into
  // signals, so those two are disabled one by one.
  EXPECT_EQ(modes.c_cc[VINTR], _POSIX_VDISABLE) << "Ctrl+C arrives as the break key's byte";
  EXPECT_EQ(modes.c_cc[VQUIT], _POSIX_VDISABLE);
  EXPECT_FALSE(modes.c_iflag & IXON) << "Ctrl+S arrives as the halt key's byte";
  EXPECT_FALSE(modes.c_iflag & ICRNL) << "Enter arrives as CR";
  EXPECT_FALSE(modes.c_iflag & ISTRIP) << "UTF-8 keeps its eighth bit";
  // CSIZE is a field of several bits, so the whole field is compared: CS7 shares bits with CS8,
  // and a test for nonzero would pass for both.
  EXPECT_EQ(modes.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  // Without ICANON these two rule a read: it waits for one byte, with no timer. The shell's VMIN
  // of 0 would let it return at once with nothing.
  EXPECT_EQ(modes.c_cc[VMIN], 1);
  EXPECT_EQ(modes.c_cc[VTIME], 0);
  EXPECT_EQ(modes.c_oflag, shellModes().c_oflag) << "the output as found";
}

TEST(TerminalModes, TheRecordTakesTheTerminalOverAndGivesItBack) {
  const TerminalModes modes = terminalModes(7, shellModes(), testing::xtermLikeTerminal());
  for (const DeviceModes& device : {modes.screen, modes.keyboard}) {
    EXPECT_EQ(device.fd, 7);
    EXPECT_EQ(device.saved.c_lflag, shellModes().c_lflag);
    EXPECT_EQ(device.program.c_lflag, programModes(shellModes()).c_lflag);
  }
  // The alternate screen is entered first and left last, so the changes between fall inside it.
  // Each setting made here, such as the hidden cursor (?25l), has its opposite in giveBack (?25h).
  EXPECT_EQ(modes.takeOver, "\x1b[?1049h\x1b)0\x1b[?1h\x1b=\x1b[?25l");
  EXPECT_EQ(modes.giveBack, "\x1b(B\x1b[0m\x1b[?25h\x1b[?1l\x1b>\x1b[?1049l");
}

bool sameModes(const termios& a, const termios& b) {
  // Compares field by field, since a termios may hold padding bytes; line speeds are not looked
  // at.
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(std::begin(a.c_cc), std::end(a.c_cc), b.c_cc);
}

// The keys read from one terminal, the screen written to another: each gets the modes of its
// part, and both are given back as they were.
TEST(TerminalModes, TheKeyboardAndTheScreenOnTwoTerminalsGetTheirOwnModes) {
  testing::PseudoTerminal keyboard;
  testing::PseudoTerminal screen;
  const termios keyboardBefore = keyboard.modesNow();
  const termios screenBefore = screen.modesNow();
  ASSERT_TRUE(keyboardBefore.c_lflag & ICANON) << "a new terminal edits lines";
  // The screen's descriptor comes first, the keyboard's second; swapped, the two sets of modes
  // would land on the wrong terminals.
  const TerminalModes modes =
      terminalModes(screen.terminal(), keyboard.terminal(), testing::xtermLikeTerminal());
  ASSERT_TRUE(setProgramModes(modes.screen, modes.keyboard));
  const termios keyboardNow = keyboard.modesNow();
  EXPECT_TRUE(sameModes(keyboardNow, programModes(keyboardBefore)));
  EXPECT_FALSE(keyboardNow.c_lflag & (ICANON | ECHO)) << "the keys as typed, without echo";
  const termios screenNow = screen.modesNow();
  EXPECT_FALSE(screenNow.c_lflag & ECHO) << "keys typed at the screen do not draw over it";
  EXPECT_EQ(screenNow.c_oflag, screenBefore.c_oflag) << "the output as found";
  EXPECT_EQ(screenNow.c_iflag, screenBefore.c_iflag) << "its keys are not the program's";
  putBackModes(modes.screen, modes.keyboard);
  EXPECT_TRUE(sameModes(keyboard.modesNow(), keyboardBefore));
  EXPECT_TRUE(sameModes(screen.modesNow(), screenBefore));
}

// Two descriptors of one terminal (standard input and output): the program's modes, set once,
// not undone by the screen's.
TEST(TerminalModes, TwoDescriptorsOfOneTerminalGetTheProgramsModes) {
  testing::PseudoTerminal terminal;
  // A second descriptor for the same device: modes belong to the terminal, so a change through one
  // shows through the other.
  const int output = terminal.openTerminal();
  ASSERT_GE(output, 0);
  const termios before = terminal.modesNow();
  const TerminalModes modes =
      terminalModes(output, terminal.terminal(), testing::xtermLikeTerminal());
  ASSERT_TRUE(setProgramModes(modes.screen, modes.keyboard));
  // The screen's part keeps the input flags as found; applied after the keyboard's to this one
  // device, it would bring them back and break this equality.
  EXPECT_TRUE(sameModes(terminal.modesNow(), programModes(before)));
  putBackModes(modes.screen, modes.keyboard);
  EXPECT_TRUE(sameModes(terminal.modesNow(), before));
  ::close(output);
}

TEST(TerminalModes, ADescriptorThatIsNoTerminalCannotBeTakenOver) {
  testing::PseudoTerminal screen;
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  // The screen is a real terminal, so the exception can come only from the pipe given as keyboard.
  EXPECT_THROW(terminalModes(screen.terminal(), pipeEnds[0], testing::xtermLikeTerminal()),
               std::runtime_error);
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
}

// The padding of slow terminals would reach the terminal as text.
TEST(TerminalCapabilities, SequencesAreSentWithoutTheirPadding) {
  EXPECT_EQ(withoutPadding("\x1b[%i%p1%d;%p2%dH$<5>"), "\x1b[%i%p1%d;%p2%dH");
  EXPECT_EQ(withoutPadding("\x1b[m\x0f$<2>"), "\x1b[m\x0f");
  // Padding is a number, optionally with a fraction or the marks * and /, between $< and >. Both
  // marks go here, wherever they stand, and the text around them closes up.
  EXPECT_EQ(withoutPadding("$<20*/>\x1b[H$<1.5>x"), "\x1b[Hx");
  EXPECT_EQ(withoutPadding("cost $<a> and $<"), "cost $<a> and $<") << "not padding";
}

}  // namespace
}  // namespace digilex::terminal
