// The real program read over the accessibility bus again and again while it moves through its
// screens, with readers that come and go as processes of their own: what a desktop with a screen
// reader does to it. The program runs with fatal criticals, so one CRITICAL or a crash fails the
// test.
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/support/accessible_tree.h"
#include "tests/e2e/support/keys.h"
#include "tests/e2e/support/program.h"
#include "tests/support/test_paths.h"

namespace ov {
namespace {

using namespace std::chrono_literals;
using namespace testing::keys;
using testing::AccessibleTree;
using testing::describe;
using testing::Program;
using Node = AccessibleTree::Node;

const std::string kEmail = "demo@orvanta.test";
const std::string kPassword = "OrvantaDemo#2026";
const std::string kGenome = "3f2b8c1e-7a4d-4e6b-9c2a-1d5e8f7a6b01";
const std::string kNutrition = "Omnivex Nutrition Report";
const std::string kSignOut = "Sign Out, Sign out of your account";
constexpr int kReads = 200;

// Readers that come and go as processes of their own: each connects, registers its listeners,
// reads the program's cache and walks its tree, then exits without taking anything back, while
// the program moves on. The bridge in the program sees each one arrive and leave.
class ComingReaders {
 public:
  explicit ComingReaders(const Program& program) : program_(program) {}
  ~ComingReaders() { reap(true); }

  // Starts one more reader (a few run at once).
  void start() {
    reap(false);
    if (running_.size() >= kAtOnce || program_.pid() < 0)
      return;
    const std::string reader = testing::buildDir() / "tests/bin/reader_process";
    const std::string pid = std::to_string(program_.pid());
    const char* argv[] = {reader.c_str(), pid.c_str(), nullptr};
    GPid child = 0;
    GError* error = nullptr;
    if (!g_spawn_async(
            nullptr, const_cast<char**>(argv), nullptr,
            static_cast<GSpawnFlags>(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDOUT_TO_DEV_NULL),
            nullptr, nullptr, &child, &error)) {
      ADD_FAILURE() << error->message;
      g_error_free(error);
      return;
    }
    running_.push_back(child);
    ++started_;
  }
  int started() const { return started_; }

 private:
  static constexpr std::size_t kAtOnce = 3;

  void reap(bool wait) {
    for (auto it = running_.begin(); it != running_.end();) {
      int status = 0;
      if (waitpid(*it, &status, wait ? 0 : WNOHANG) == 0) {
        ++it;
        continue;
      }
      g_spawn_close_pid(*it);
      it = running_.erase(it);
    }
  }

  const Program& program_;
  std::vector<GPid> running_;
  int started_ = 0;
};

// Every read walks the whole tree, rows scrolled out of view included, and asks every node for
// its states, role and name; each also lets the reader come or go.
class Walker {
 public:
  explicit Walker(const Program& program) : program_(program), readers_(program) {}

  int reads() const { return reads_; }
  int readers() const { return readers_.started(); }

  // Reads until the screen meets the condition, as long as the program runs (Program::waitFor);
  // false once it has ended.
  bool until(const std::function<bool(const AccessibleTree&)>& done,
             const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    return program_.waitFor(counted(done), AccessibleTree::Scrolled::included, file, line);
  }
  // As above, but false once the time has passed first: for a step tried again when it did not
  // take.
  bool until(const std::function<bool(const AccessibleTree&)>& done, std::chrono::seconds timeout) {
    return program_.waitFor(counted(done), timeout, AccessibleTree::Scrolled::included);
  }
  AccessibleTree read() {
    ++reads_;
    return program_.screen(AccessibleTree::Scrolled::included);
  }
  // Waits for a push button whose name starts with the text and presses it.
  bool press(const std::string& prefix, const char* file = __builtin_FILE(),
             int line = __builtin_LINE()) {
    const auto button = [&](const AccessibleTree& tree) -> const Node* {
      for (const Node& node : tree.nodes())
        if (node.role == "push button" && node.name.starts_with(prefix))
          return &node;
      return nullptr;
    };
    if (!until([&](const AccessibleTree& tree) { return button(tree) != nullptr; }, file, line))
      return false;
    AccessibleTree tree = read();
    const Node* node = button(tree);
    return node != nullptr && AccessibleTree::press(*node);
  }

 private:
  std::function<bool(const AccessibleTree&)> counted(
      const std::function<bool(const AccessibleTree&)>& done) {
    return [this, done](const AccessibleTree& tree) {
      ++reads_;
      readers_.start();
      return done(tree);
    };
  }

  const Program& program_;
  ComingReaders readers_;
  int reads_ = 0;
};

std::function<bool(const AccessibleTree&)> shows(const std::string& name) {
  return [name](const AccessibleTree& tree) { return tree.has(name); };
}

// Signed out to signed out: home, the genome's hub, the nutrition report, a gene's sheet, back
// to the report, the hub and home, then the profile's Sign Out.
void roundTrip(const Program& program, Walker& walk) {
  testing::signIn(program, kEmail, kPassword);
  ASSERT_TRUE(walk.until(shows("Orvanta Dashboard"))) << describe(walk.read());
  ASSERT_TRUE(walk.press("Accounts")) << describe(walk.read());
  ASSERT_TRUE(walk.until(shows(kGenome))) << describe(walk.read());
  {
    AccessibleTree list = walk.read();
    const Node* row = nullptr;
    for (const Node& node : list.nodes())
      if (node.role == "table cell" && node.name == kGenome)
        row = &node;
    ASSERT_NE(row, nullptr) << describe(list);
    ASSERT_TRUE(AccessibleTree::activate(*row));
  }
  ASSERT_TRUE(walk.press(kNutrition)) << describe(walk.read());
  ASSERT_TRUE(walk.until([](const AccessibleTree& t) {
    return t.find("push button", "Back") != nullptr && !t.all("text").empty();
  })) << describe(walk.read());

  // A gene chip of the pathway diagram opens the gene's sheet over the report.
  static const std::regex kGeneChip("([A-Z0-9]+): .*");
  std::string gene;
  ASSERT_TRUE(walk.until([&](const AccessibleTree& t) {
    for (const Node& node : t.nodes()) {
      std::smatch match;
      if (node.role == "push button" && std::regex_match(node.name, match, kGeneChip) &&
          AccessibleTree::press(node)) {
        gene = match[1];
        return true;
      }
    }
    return false;
  })) << describe(walk.read());
  ASSERT_TRUE(walk.until([&](const AccessibleTree& t) { return t.find("label", gene); }))
      << gene << describe(walk.read());
  ASSERT_TRUE(AccessibleTree::pressKey(kEscape));
  ASSERT_TRUE(walk.until([&](const AccessibleTree& t) { return !t.find("label", gene); }))
      << "Escape closes the sheet" << describe(walk.read());

  for (int i = 0; i < 6 && !walk.read().has("Orvanta Dashboard"); ++i) {
    AccessibleTree tree = walk.read();
    if (const Node* back = tree.find("push button", "Back"))
      AccessibleTree::press(*back);
    else
      AccessibleTree::pressKey(kEscape);
    // Limited: an Escape that did not lead home is followed by another.
    walk.until(shows("Orvanta Dashboard"), 3s);
  }
  ASSERT_TRUE(walk.read().has("Orvanta Dashboard")) << describe(walk.read());
  ASSERT_TRUE(walk.press("Profile")) << describe(walk.read());
  ASSERT_TRUE(walk.press(kSignOut)) << describe(walk.read());
}

TEST(AccessibleTreeStressE2eTest, TheWholeTreeReadTwoHundredTimesAcrossScreensAndDialogs) {
  Program program;
  Walker walk(program);
  int trips = 0;
  while (walk.reads() < kReads) {
    ASSERT_NO_FATAL_FAILURE(roundTrip(program, walk)) << "round trip " << trips + 1;
    ++trips;
  }
  EXPECT_GE(walk.reads(), kReads);
  EXPECT_GT(program.pid(), 0) << program.howItEnded();
  std::printf("%d reads and %d readers in %d round trips\n", walk.reads(), walk.readers(), trips);
}

}  // namespace
}  // namespace ov
