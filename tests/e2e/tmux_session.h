#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace digilex::e2e {

// Runs a shell command and gives what it printed.
inline std::string shellOutput(const std::string& command) {
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    ::pclose(pipe);
  }
  return output;
}

inline std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The real program in a real terminal: a tmux server of its own, one window of the given size,
// a home folder of its own. The program runs inside a shell that records the terminal modes
// before and after it and its exit status, then stays open so the last picture can be read.
// `shellSetUp` runs first in that shell (ulimit, trap), so the program inherits what it sets.
// `arguments` follow the program's name as the shell reads them (redirections too); "{dir}" in
// them is the session's folder, quoted.
// Everything of a session is in its own folder, the tmux server's socket too, and goes with it
// when the session ends; what a test process that died left behind, the next session clears.
class TmuxSession {
 public:
  // How long, in seconds, a wait goes on for what should come: long, since only a fault should
  // run it out.
  static constexpr double kPatience = 30;

  explicit TmuxSession(int width = 80, int height = 25, std::string extraEnvironment = "",
                       const std::string& shellSetUp = "", std::string arguments = "") {
    clearSessionsOfEndedProcesses();
    std::string pattern = (std::filesystem::temp_directory_path() /
                           (kFolderPrefix + std::to_string(::getpid()) + "-XXXXXX"))
                              .string();
    dir_ = ::mkdtemp(pattern.data());
    home_ = dir_ / "home";
    std::filesystem::create_directories(home_);
    socket_ = dir_ / "tmux.socket";
    for (std::size_t at; (at = arguments.find("{dir}")) != std::string::npos;) {
      arguments.replace(at, 5, quoted(dir_.string()));
    }
    const std::string inner =
        "echo $$ > " + quoted((dir_ / "shell-pid").string()) + "; " + shellSetUp +
        (shellSetUp.empty() ? "" : "; ") + "stty -g > " + quoted((dir_ / "modes-before").string()) +
        "; (echo $BASHPID > " + quoted((dir_ / "pid").string()) + "; exec " +
        quoted(DIGILEX_BINARY) + (arguments.empty() ? "" : " ") + arguments + "); status=$?; " +
        resumeAfterStops() + "echo $status > " + quoted((dir_ / "status").string()) +
        "; echo \"[exit $status]\"; stty -g > " + quoted((dir_ / "modes-after.part").string()) +
        "; mv " + quoted((dir_ / "modes-after.part").string()) + " " +
        quoted((dir_ / "modes-after").string()) + "; exec sleep 600";
    const std::string command =
        "env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME=" + quoted(home_.string()) +
        " TERM=tmux-256color " + extraEnvironment + " bash --norc --noprofile -c " + quoted(inner);
    const std::filesystem::path config = dir_ / "tmux.conf";
    std::ofstream(config) << "set -g status off\nset -g escape-time 0\nset -g history-limit 0\n";
    tmux("-f " + quoted(config.string()) + " new-session -d -x " + std::to_string(width) + " -y " +
         std::to_string(height) + " -s e2e " + quoted(command));
  }

  ~TmuxSession() {
    tmux("kill-server");
    endLeftOverProcesses();
    std::error_code ignored;
    std::filesystem::remove(socket_, ignored);
    std::filesystem::remove_all(dir_, ignored);
  }

  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  const std::filesystem::path& home() const { return home_; }
  // The tmux server's socket, in the session's folder.
  const std::filesystem::path& socketPath() const { return socket_; }

  // tmux key names (Enter, Escape, Up, C-c) or, with `literal`, text typed as it stands. The
  // keys are written to the terminal when this returns, and the program takes them in that
  // order however they are split into reads: a test waits for what a key shows, not for a time.
  void send(const std::string& keys, bool literal = false) {
    tmux("send-keys -t e2e " + std::string(literal ? "-l " : "") + keys);
  }
  void type(const std::string& text) { send(quoted(text), true); }
  // Bytes in hexadecimal ("1b 5b 41"): `first`, then after `pause` the `second`, timed by the
  // tmux server in one command sequence, so that no client start-up stretches the pause.
  void sendBytesApart(const std::string& first, std::chrono::milliseconds pause,
                      const std::string& second) {
    tmux("send-keys -t e2e -H " + first + " \\; run-shell 'sleep " +
         std::to_string(std::chrono::duration<double>(pause).count()) +
         "' \\; send-keys -t e2e -H " + second);
  }
  void resize(int width, int height) {
    tmux("resize-window -t e2e -x " + std::to_string(width) + " -y " + std::to_string(height));
  }

  // The pane's rows as plain text, from row 1.
  std::vector<std::string> rows() {
    std::vector<std::string> lines;
    std::istringstream in(tmux("capture-pane -p -t e2e"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  std::string row(int number) {
    const auto lines = rows();
    return number >= 1 && number <= static_cast<int>(lines.size())
               ? lines[static_cast<std::size_t>(number - 1)]
               : std::string();
  }
  // Waits until row `number` shows `text` from byte `column` (0-based: the rows' cells before
  // it are one byte each); false after `seconds`.
  bool waitForAt(int number, std::size_t column, const std::string& text,
                 double seconds = kPatience) {
    return waitUntil(
        [&] {
          const std::string line = row(number);
          return line.size() >= column && line.compare(column, text.size(), text) == 0;
        },
        seconds);
  }
  std::string screenText() {
    std::string all;
    for (const std::string& line : rows()) all += line + "\n";
    return all;
  }
  // The pane with its colours, as escape sequences.
  std::string screenWithColours() { return tmux("capture-pane -p -e -t e2e"); }

  // Waits until the pane shows `text` somewhere; false after `seconds`. The deadline is there
  // for a program that never shows it, and is long, so that a machine busy with other work
  // does not end a wait that would have been met.
  bool waitFor(const std::string& text, double seconds = kPatience) {
    return waitUntil([&] { return screenText().find(text) != std::string::npos; }, seconds);
  }
  bool waitUntil(const std::function<bool()>& condition, double seconds = kPatience) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
  }

  // Types `text` again and again, a second apart, until the pane shows `shown`; false after
  // `seconds`. For a wait whose start drops what is typed (a report that discards the keys typed
  // ahead of it for a while): nothing on the screen shows when that time is over.
  bool typeUntil(const std::string& text, const std::string& shown, double seconds = kPatience) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      type(text);
      if (waitFor(shown, 1)) return true;
    }
    return waitFor(shown, 0);
  }

  // Waits for the title and cuts it short with Backspace, which the first number entry then
  // takes and ignores (the field is empty); then waits for that entry. For the tests that have
  // no business with the title's three seconds.
  bool passTitle(double seconds = kPatience) {
    if (!waitFor("//////   //", seconds)) return false;
    send("BSpace");
    return waitFor("Inserire:", seconds);
  }

  // From now on, every byte the program writes to the terminal is kept (see recordedOutput).
  void recordOutput() {
    tmux("pipe-pane -o -t e2e " + quoted("cat >> " + quoted((dir_ / "output").string())));
  }
  // The bytes written to the terminal since recordOutput.
  std::string recordedOutput() { return readFile(dir_ / "output"); }

  // The program's process, once started.
  // The shell writes the file before it becomes the program, so a whole number in it is enough.
  // 0 when it never came: callers check before signalling it.
  int pid() {
    int value = 0;
    waitUntil(
        [&] {
          std::ifstream in(dir_ / "pid");
          return static_cast<bool>(in >> value) && value > 0;
        },
        kPatience);
    return value > 0 ? value : 0;
  }

  // Every time one of the program's threads gave up the processor: each wake-up counts one.
  long contextSwitches() {
    long total = 0;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid()) + "/task";
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
      std::ifstream in(task.path() / "status");
      for (std::string line; std::getline(in, line);) {
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
            line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
          total += std::stol(line.substr(line.find(':') + 1));
      }
    }
    return total;
  }
  // Waits until the program has done what it had to and gone to sleep: for a whole second none
  // of its threads woke. False when it keeps waking.
  bool waitUntilAsleep(double seconds = kPatience) {
    long switches = contextSwitches();
    auto since = std::chrono::steady_clock::now();
    return waitUntil(
        [&] {
          if (std::chrono::steady_clock::now() - since < std::chrono::seconds(1)) return false;
          const long switchesNow = contextSwitches();
          const bool still = switchesNow == switches;
          switches = switchesNow;
          since = std::chrono::steady_clock::now();
          return still;
        },
        seconds);
  }

  // A flag of the pane as tmux sees it (cursor_flag, keypad_flag, alternate_on): "1" or "0".
  std::string paneFlag(const std::string& name) {
    std::string value = tmux("display-message -p -t e2e '#{" + name + "}'");
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }
  // The pane's terminal modes now (stty -g), for a program that is stopped.
  std::string paneModes() {
    std::string tty = tmux("display-message -p -t e2e '#{pane_tty}'");
    while (!tty.empty() && tty.back() == '\n') tty.pop_back();
    return shellOutput("stty -g < " + e2e::quoted(tty) + " > " +
                       quoted((dir_ / "modes-now").string()) + " 2>/dev/null; cat " +
                       quoted((dir_ / "modes-now").string()));
  }
  // The size of the pane's terminal as a program in it reads it: "ROWS COLUMNS" (stty size).
  std::string terminalSize() {
    std::string tty = tmux("display-message -p -t e2e '#{pane_tty}'");
    while (!tty.empty() && tty.back() == '\n') tty.pop_back();
    std::string size = shellOutput("stty size < " + e2e::quoted(tty) + " 2>/dev/null");
    while (!size.empty() && size.back() == '\n') size.pop_back();
    return size;
  }
  // The terminal modes the shell had before the program.
  std::string modesBefore() { return readFile(dir_ / "modes-before"); }
  // Closes the window, the terminal with it, as a click on its close button does.
  void closeWindow() { tmux("kill-pane -t e2e"); }
  // With job control in the shell (`set -m` as its set-up), a stopped program leaves the shell
  // its terminal: its modes then, once it has stopped; empty when it did not stop in time.
  std::string modesWhileStopped() {
    waitUntil([&] { return std::filesystem::exists(dir_ / "stopped"); });
    return readFile(dir_ / "stopped");
  }
  // The shell's `fg`: the stopped program continues in the foreground.
  void continueInForeground() { std::ofstream(dir_ / "resume") << "fg\n"; }

  // A file of the session's folder (one the arguments wrote through "{dir}"); empty when there
  // is none.
  std::string fileText(const std::string& name) { return readFile(dir_ / name); }

  // The program's exit status as the shell saw it; empty until it has ended.
  std::string exitStatus() {
    std::string status = readFile(dir_ / "status");
    while (!status.empty() && status.back() == '\n') status.pop_back();
    return status;
  }

  // After the program ended: the terminal modes before and after it (stty -g). The modes after
  // are written aside and renamed, so a file that exists is whole.
  bool modesRestored() {
    waitUntil([&] { return std::filesystem::exists(dir_ / "modes-after"); });
    return !readFile(dir_ / "modes-before").empty() &&
           readFile(dir_ / "modes-before") == readFile(dir_ / "modes-after");
  }

 private:
  // A session's folder: this prefix, the test process's id, a dash and six characters.
  static constexpr const char* kFolderPrefix = "digilex-e2e-";

  // The folders of sessions whose test process has ended (a crash, a kill at a timeout): their
  // tmux server is ended (which hangs up on the shell and the program in it) and the folder,
  // socket and all, removed. Those of running processes, this one's included, stay.
  static void clearSessionsOfEndedProcesses() {
    static const std::regex name(std::string(kFolderPrefix) + "([0-9]{1,9})-[A-Za-z0-9]{6}");
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error) return;
    std::vector<std::filesystem::path> ended;
    for (std::filesystem::directory_iterator entry(temporary, error), end; !error && entry != end;
         entry.increment(error)) {
      std::smatch match;
      const std::string folder = entry->path().filename().string();
      if (!std::regex_match(folder, match, name)) continue;
      const long pid = std::stol(match[1].str());
      if (pid > 0 && pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        ended.push_back(entry->path());
    }
    for (const std::filesystem::path& folder : ended) {
      const std::filesystem::path socket = folder / "tmux.socket";
      if (std::filesystem::exists(socket, error))
        shellOutput("tmux -S " + quoted(socket.string()) + " kill-server 2>/dev/null");
      std::filesystem::remove_all(folder, error);
    }
  }
  // The shell's part of a stop (status 148, SIGTSTP, seen only with job control): it records
  // its terminal's modes, waits for continueInForeground() and brings the program back with fg.
  std::string resumeAfterStops() const {
    const std::string stopped = quoted((dir_ / "stopped").string());
    const std::string resume = quoted((dir_ / "resume").string());
    return "while [ $status = 148 ]; do stty -g > " + stopped + ".part; mv " + stopped + ".part " +
           stopped + "; until [ -e " + resume + " ]; do sleep 0.05; done; rm -f " + resume + " " +
           stopped + "; fg > /dev/null; status=$?; done; ";
  }
  // A shell that ignores the hang-up outlives its window, and so may a program that does: they
  // are ended here, so that no test leaves processes behind.
  void endLeftOverProcesses() {
    int shell = 0;
    if (std::ifstream(dir_ / "shell-pid") >> shell && shell > 0) ::kill(shell, SIGKILL);
    int program = 0;
    if (exitStatus().empty() && std::ifstream(dir_ / "pid") >> program && program > 0)
      ::kill(program, SIGKILL);
  }
  static std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  std::string tmux(const std::string& arguments) {
    return shellOutput("tmux -u -S " + quoted(socket_.string()) + " " + arguments + " 2>/dev/null");
  }

  std::filesystem::path dir_;
  std::filesystem::path home_;
  std::filesystem::path socket_;
};

}  // namespace digilex::e2e
