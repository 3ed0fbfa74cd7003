#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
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
class TmuxSession {
 public:
  explicit TmuxSession(int width = 80, int height = 25, std::string extraEnvironment = "") {
    std::string pattern = (std::filesystem::temp_directory_path() / "digilex-e2e-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
    home_ = dir_ / "home";
    std::filesystem::create_directories(home_);
    socket_ = "digilex-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++);
    const std::string inner = "stty -g > " + quoted((dir_ / "modes-before").string()) +
                              "; (echo $BASHPID > " + quoted((dir_ / "pid").string()) + "; exec " +
                              quoted(DIGILEX_BINARY) + "); echo \"[exit $?]\"; stty -g > " +
                              quoted((dir_ / "modes-after.part").string()) + "; mv " +
                              quoted((dir_ / "modes-after.part").string()) + " " +
                              quoted((dir_ / "modes-after").string()) + "; sleep 600";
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
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  const std::filesystem::path& home() const { return home_; }

  // tmux key names (Enter, Escape, Up, C-c) or, with `literal`, text typed as it stands.
  void send(const std::string& keys, bool literal = false) {
    tmux("send-keys -t e2e " + std::string(literal ? "-l " : "") + keys);
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
  }
  void type(const std::string& text) { send(quoted(text), true); }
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
  std::string screenText() {
    std::string all;
    for (const std::string& line : rows()) all += line + "\n";
    return all;
  }
  // The pane with its colours, as escape sequences.
  std::string screenWithColours() { return tmux("capture-pane -p -e -t e2e"); }

  // Waits until the pane shows `text` somewhere; false after `seconds`.
  bool waitFor(const std::string& text, double seconds = 8) {
    return waitUntil([&] { return screenText().find(text) != std::string::npos; }, seconds);
  }
  bool waitUntil(const std::function<bool()>& condition, double seconds = 8) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
  }

  // Waits for the title and cuts it short with Backspace, which the first number entry then
  // takes and ignores (the field is empty); then waits for that entry. For the tests that have
  // no business with the title's three seconds.
  bool passTitle(double seconds = 6) {
    if (!waitFor("//////   //", seconds)) return false;
    send("BSpace");
    return waitFor("Inserire:", seconds);
  }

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
        5);
    return value > 0 ? value : 0;
  }

  // After the program ended: the terminal modes before and after it (stty -g). The modes after
  // are written aside and renamed, so a file that exists is whole.
  bool modesRestored() {
    waitUntil([&] { return std::filesystem::exists(dir_ / "modes-after"); }, 5);
    return !readFile(dir_ / "modes-before").empty() &&
           readFile(dir_ / "modes-before") == readFile(dir_ / "modes-after");
  }

 private:
  static int& counter() {
    static int value = 0;
    return value;
  }
  static std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  std::string tmux(const std::string& arguments) {
    return shellOutput("tmux -u -L " + socket_ + " " + arguments + " 2>/dev/null");
  }

  std::filesystem::path dir_;
  std::filesystem::path home_;
  std::string socket_;
};

}  // namespace digilex::e2e
