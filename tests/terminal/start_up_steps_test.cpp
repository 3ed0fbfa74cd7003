/*
 * Checks that StartUpSteps runs an action as it is taken and undoes the completed ones, newest
 * first, on undoAll or at the end of its scope. The actions write to a string, so their order can
 * be compared.
 */
#include "terminal/start_up_steps.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace digilex::terminal {
namespace {

// Steps "a" to "d"; the one named `failing` throws.
std::string runSteps(const std::string& failing) {
  // Outlives `steps`, whose undo actions still append to it.
  std::string log;
  try {
    StartUpSteps steps;
    for (const std::string name : {"a", "b", "c", "d"}) {
      steps.take(
          [&] {
            if (name == failing) throw std::runtime_error(name);
            log += "+" + name;
          },
          [&log, name] { log += "-" + name; });
    }
    log += " ok ";
  } catch (const std::runtime_error&) {
    log += " failed ";
  }
  return log;
}

TEST(StartUpSteps, TheStepsTakenAreUndoneInReverseWhicheverFailed) {
  EXPECT_EQ(runSteps(""), "+a+b+c+d ok -d-c-b-a");
  EXPECT_EQ(runSteps("a"), " failed ");
  // "c" throws before it logs, so its undo is not run; unwinding undoes b and a before the handler
  // adds " failed ".
  EXPECT_EQ(runSteps("c"), "+a+b-b-a failed ");
  EXPECT_EQ(runSteps("d"), "+a+b+c-c-b-a failed ");
}

TEST(StartUpSteps, UndoneOnceAndAFailingUndoDoesNotStopTheOthers) {
  std::string log;
  {
    StartUpSteps steps;
    steps.take([] {}, [&] { log += "-a"; });
    steps.take([] {}, [] { throw std::runtime_error("b"); });
    steps.take([] {}, [&] { log += "-c"; });
    steps.undoAll();
    log += " then ";
  }
  EXPECT_EQ(log, "-c-a then ");
}

}  // namespace
}  // namespace digilex::terminal
