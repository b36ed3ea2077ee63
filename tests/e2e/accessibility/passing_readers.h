#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/support/program.h"

namespace ov::testing {

// What one reader saw: the program's shown nodes, and the accessibles the program handed it as
// its cache, how many of them defunct (their widget gone).
struct ReaderView {
  struct Node {
    std::string role;
    std::string name;
    bool focused = false;
  };
  std::vector<Node> nodes;
  int cached = 0;
  int defunct = 0;
  // Scroll bars of a scrolled window that went stay in the bridge's table defunct when the
  // program is slow (they turn defunct unheard), but answer every question: counted apart.
  int defunctScrollBars = 0;

  // The first node of the role (any when empty) whose name starts with the text.
  const Node* find(const std::string& role, const std::string& prefix) const;
  const Node* focused() const;
  std::string describe() const;
};

// Screen readers that come and go, and nothing else reading the program: each read is a new
// reader process that connects to the accessibility bus, reads the program's cache and walks its
// tree, and exits, once no other reader is connected. After each read the program's error output
// (appended to `log`, see Program::Environment::errorLog) is read: a CRITICAL line, a program
// that ended, or a defunct accessible in what the program handed the reader (the program asks it
// for its states, or touches it after it was freed) fails the test, naming the step.
class PassingReaders {
 public:
  explicit PassingReaders(std::filesystem::path log) : log_(std::move(log)) {}

  // One reader after the step: what it saw (no nodes when it could not read the program).
  ReaderView read(const Program& program, const std::string& step);
  // Readers one after another until one sees the condition hold, however long it takes (every
  // async::kWaitNoteAfter the caller's line is named on stderr); false once the program has ended
  // or a read found a fault.
  bool waitFor(const Program& program, const std::string& step,
               const std::function<bool(const ReaderView&)>& done,
               const char* file = __builtin_FILE(), int line = __builtin_LINE());

  int readers() const { return readers_; }
  int steps() const { return static_cast<int>(steps_.size()); }
  // CRITICAL lines the program wrote so far.
  int criticals() const { return criticals_; }
  // Defunct accessibles the readers were handed, summed over the reads.
  int defunct() const { return defunct_; }
  int defunctScrollBars() const { return defunctScrollBars_; }

 private:
  std::vector<std::string> newCriticals();

  std::filesystem::path log_;
  std::size_t logRead_ = 0;
  std::vector<std::string> steps_;
  int readers_ = 0;
  int criticals_ = 0;
  int defunct_ = 0;
  int defunctScrollBars_ = 0;
};

// How the program runs for passing readers: its error output appended to `log` (what
// PassingReaders reads), and freed memory overwritten at once (no slices, no malloc caches), so
// an accessible touched after it was freed ends it or shows as a CRITICAL line there.
Program::Environment passingReadersEnvironment(const std::filesystem::path& log);

// Readers connected to the accessibility bus now: the bus names with event listeners registered
// at its registry; -1 when the registry cannot be asked.
int connectedReaders();

// Keys pressed on the keyboard (xdotool names: "Tab", "Return", "Escape", "shift+Tab"), and a
// text typed, to whatever window has the keyboard; false when xdotool failed.
bool pressKeys(const std::string& keys);
bool typeText(const std::string& text);

}  // namespace ov::testing
